// Times gpx_parser on a generated track of 100 000 points and reports the peak memory it took. Run by hand.
#include "engine/gpx_parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

long peak_rss_kib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

bool write_track(const QString& path, int points)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<metadata><name>bench</name></metadata>\n"
               "<trk><name>bench</name><trkseg>\n");
    const QDateTime start(QDate(2023, 7, 4), QTime(6, 0), Qt::UTC);
    for (int i = 0; i < points; ++i) {
        file.write(QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><ele>%3</ele><time>%4</time></trkpt>\n")
                       .arg(47.0 + i * 1e-6, 0, 'f', 6)
                       .arg(11.0 + i * 1e-6, 0, 'f', 6)
                       .arg(500 + i % 100)
                       .arg(start.addSecs(i).toString(Qt::ISODate))
                       .toUtf8());
    }
    file.write("</trkseg></trk>\n</gpx>\n");
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.gpx"));
    const int points = 100000;
    if (!write_track(path, points)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return 1;
    }

    const long rss_before = peak_rss_kib();
    std::stringstream silent;
    std::streambuf* console = std::cout.rdbuf(silent.rdbuf());
    QElapsedTimer timer;
    double first_ms = 0;
    double best_ms = 1e9;
    int read_points = 0;
    for (int run = 0; run < 3; ++run) {
        timer.start();
        gpx_parser parser(path, nullptr);
        const double ms = timer.nsecsElapsed() / 1e6;
        first_ms = run == 0 ? ms : first_ms;
        best_ms = std::min(best_ms, ms);
        read_points = parser.tracks.isEmpty() ? 0 : parser.tracks[0].points.size();
    }
    std::cout.rdbuf(console);
    std::printf("gpx_parser   %d points (%.1f MiB file): first run %.0f ms, best of 3 %.0f ms, peak memory +%.1f MiB\n",
                read_points, QFile(path).size() / 1048576.0, first_ms, best_ms, (peak_rss_kib() - rss_before) / 1024.0);
    std::printf("target: parsed in under 1.5 s: %s\n", first_ms < 1500 ? "met" : "MISSED");
    return 0;
}
