#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <sys/resource.h>
#include <vector>

// The tool's script as the program finds it, beside the benchmark executables.
inline QString tool_script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/exiftool/exiftool");
}

// Writes count 640 x 480 JPEGs into dir and gives them the tags a camera would (a recording time, make and model)
// plus the given assignments; returns their paths in name order.
inline QStringList make_bench_photos(const QString& dir, int count, const QStringList& assignments = {})
{
    QImage image(640, 480, QImage::Format_RGB32);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        image.fill(QColor::fromHsv(i % 360, 160, 200));
        const QString path = QStringLiteral("%1/photo_%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
        image.save(path, "JPG", 85);
        paths << path;
    }
    QProcess tool;
    tool.start("perl", QStringList{tool_script(), "-q", "-overwrite_original", "-DateTimeOriginal=2024:05:06 07:08:09",
                                   "-Make=Bench", "-Model=Camera"} +
                           assignments + QStringList{dir});
    tool.waitForFinished(-1);
    return paths;
}

// CPU time this process has used so far, user and system, in milliseconds.
inline double process_cpu_ms()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// One stay-open tool process driven the least a caller can: write the command, block on the pipe until the
// marker is there.
class direct_tool
{
public:
    direct_tool()
    {
        tool.start("perl", {tool_script(), "-stay_open", "1", "-@", "-", "-common_args", "-charset", "filename=utf8",
                            "-args", "-sort", "-fast"});
        tool.waitForStarted();
        run("-ver\n");
    }
    ~direct_tool()
    {
        tool.write("-stay_open\n0\n");
        tool.waitForFinished();
    }

    // The reply without its marker.
    QByteArray run(const QByteArray& command)
    {
        ++id;
        const QByteArray marker = "{ready" + QByteArray::number(id) + "}\n";
        tool.write(command + "\n-execute" + QByteArray::number(id) + "\n");
        QByteArray reply;
        while (!reply.endsWith(marker)) {
            tool.waitForReadyRead(60000);
            reply += tool.readAllStandardOutput();
        }
        return reply.left(reply.size() - marker.size());
    }

private:
    QProcess tool;
    int id = 0;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}
