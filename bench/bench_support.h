#pragma once

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <algorithm>
#include <ctime>
#include <vector>

// What the benchmarks share: the tool beside the executables, generated photos, a stay-open tool session that
// does the least a caller can do, and the figures they print.
namespace bench {

inline QString tool_script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/exiftool/exiftool");
}

// JPEGs named in order with the tags a camera would write: a recording time, make, model and artist, and GPS on
// every tenth file when with_gps is set.
inline QStringList make_files(const QString& dir, int count, int width = 640, int height = 480, bool with_gps = true)
{
    QImage image(width, height, QImage::Format_RGB32);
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
    if (!with_gps)
        return paths;
    QStringList gps;
    for (int i = 0; i < count; i += 10)
        gps << paths[i];
    tool.start("perl", QStringList{tool_script(), "-q", "-overwrite_original", "-GPSLatitude=48.1", "-GPSLatitudeRef=N",
                                   "-GPSLongitude=11.5", "-GPSLongitudeRef=E"} +
                           gps);
    tool.waitForFinished(-1);
    return paths;
}

// JPEGs of about the size a camera writes (3 MB: noise compresses badly), with a recording time and a camera.
inline QStringList make_camera_files(const QString& dir, int count)
{
    QImage image(2048, 1536, QImage::Format_RGB32);
    quint32 state = 2024;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = (state = state * 1664525u + 1013904223u) >> 8;
    }
    const QString first = dir + QStringLiteral("/camera_0000.jpg");
    image.save(first, "JPG", 92);
    QStringList paths{first};
    for (int i = 1; i < count; ++i) {
        paths << QStringLiteral("%1/camera_%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
        QFile::copy(first, paths.last());
    }
    QProcess tool;
    tool.start("perl", {tool_script(), "-q", "-overwrite_original", "-DateTimeOriginal=2024:05:06 07:08:09",
                        "-Make=Bench", "-Model=Camera", "-Artist=Someone", dir});
    tool.waitForFinished(-1);
    return paths;
}

// The two commands the bridge sends for a plain and a grouped read; reads, unlike writes, skip what lies after
// the metadata.
inline QByteArray plain_read(const QString& path)
{
    return "-fast\n" + path.toUtf8() + "\n";
}

inline QByteArray grouped_read(const QString& path)
{
    return "-fast\n-a\n-G\n" + path.toUtf8() + "\n";
}

// One stay-open tool process started with the bridge's arguments; run() writes a command and blocks on the pipe
// until its marker is there.
class stay_open_tool
{
public:
    explicit stay_open_tool(const QString& script = tool_script())
    {
        tool.start("perl", {script, "-stay_open", "1", "-@", "-", "-common_args", "-charset", "filename=utf8", "-args",
                            "-sort"});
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
        reply.chop(marker.size());
        return reply;
    }

    // The reply of a command that ends by echoing end_marker to standard error, once the tool's messages for it
    // are in as well; the messages go to *messages.
    QByteArray run_with_messages(const QByteArray& command, const QByteArray& end_marker, QByteArray* messages)
    {
        const QByteArray reply = run(command);
        errors += tool.readAllStandardError();
        while (!errors.contains(end_marker)) {
            tool.waitForReadyRead(60000);
            errors += tool.readAllStandardError();
        }
        const int end = errors.indexOf(end_marker) + end_marker.size();
        *messages = errors.left(end);
        errors.remove(0, end);
        return reply;
    }

    // The two reads the metadata cache makes of a file, word for word: the plain one also asks for the
    // coordinates as numbers.
    void read_like_the_cache(const QString& path)
    {
        run("-fast\n-all\n-GPSPosition#\n-XMP:GPSLatitude#\n-XMP:GPSLongitude#\n" + path.toUtf8() + "\n");
        run(grouped_read(path));
    }

private:
    QProcess tool;
    int id = 0;
    QByteArray errors;
};

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Processor time in milliseconds, user and system: of the calling thread, or of the whole program (the tool's
// process not counted).
inline double cpu_ms(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

inline double thread_cpu_ms()
{
    return cpu_ms(CLOCK_THREAD_CPUTIME_ID);
}

inline double process_cpu_ms()
{
    return cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
}

} // namespace bench
