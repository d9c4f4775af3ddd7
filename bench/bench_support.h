#pragma once

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QProcess>
#include <QStringList>

// What the benchmarks share: the tool beside the executables, generated photos, and a stay-open tool session that
// does the least a caller can do.
namespace bench {

inline QString tool_script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/exiftool/exiftool");
}

// JPEGs with the tags a camera would write: a recording time, and GPS on every tenth file.
inline QStringList make_files(const QString& dir, int count)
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
    tool.start("perl", {tool_script(), "-q", "-overwrite_original", "-DateTimeOriginal=2024:05:06 07:08:09",
                        "-Make=Bench", "-Model=Camera", "-Artist=Someone", dir});
    tool.waitForFinished(-1);
    QStringList gps;
    for (int i = 0; i < count; i += 10)
        gps << paths[i];
    tool.start("perl", QStringList{tool_script(), "-q", "-overwrite_original", "-GPSLatitude=48.1", "-GPSLatitudeRef=N",
                                   "-GPSLongitude=11.5", "-GPSLongitudeRef=E"} +
                           gps);
    tool.waitForFinished(-1);
    return paths;
}

// One stay-open tool process started with the bridge's arguments; run() writes a command and blocks on the pipe
// until its marker is there.
class stay_open_tool
{
public:
    stay_open_tool()
    {
        tool.start("perl", {tool_script(), "-stay_open", "1", "-@", "-", "-common_args", "-charset", "filename=utf8",
                            "-args", "-sort", "-fast"});
        tool.waitForStarted();
        run("-ver\n");
    }

    ~stay_open_tool()
    {
        tool.write("-stay_open\n0\n");
        tool.waitForFinished();
    }

    stay_open_tool(const stay_open_tool&) = delete;
    stay_open_tool& operator=(const stay_open_tool&) = delete;

    // The number of reply lines.
    int run(const QByteArray& command)
    {
        ++id;
        const QByteArray marker = "{ready" + QByteArray::number(id) + "}\n";
        tool.write(command + "\n-execute" + QByteArray::number(id) + "\n");
        QByteArray reply;
        while (!reply.endsWith(marker)) {
            tool.waitForReadyRead(60000);
            reply += tool.readAllStandardOutput();
        }
        return reply.count('\n');
    }

    // The two reads the metadata cache makes of a file: plain and with group names.
    void read_like_the_cache(const QString& path)
    {
        run(path.toUtf8() + "\n");
        run("-a\n-G\n" + path.toUtf8() + "\n");
    }

private:
    QProcess tool;
    int id = 0;
};

} // namespace bench
