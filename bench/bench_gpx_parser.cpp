// Times gpx_parser on a generated track of 1 000 000 points (a multi-week trip logged every second), reports the
// peak memory it took against the file's size, and the memory held once the track is replaced by a small one.
// Run by hand.
#include "engine/gpx_parser.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <sstream>

namespace {

// Turns ru_maxrss, which Linux gives in kilobytes, into MiB. It is the highest resident size the
// process has reached so far and never falls, so main subtracts the baseline taken before the
// first parse.
double peak_rss_mib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Reads the second field of /proc/self/statm (resident pages) and multiplies it by the page size.
// It returns 0 when the file cannot be opened or its two fields cannot be parsed.
double rss_mib()
{
    long pages = 0;
    long resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// Returns false only when the file cannot be opened. Points are one second apart, and latitude and
// longitude each advance by 1e-6 per point. Elevation cycles through 500..599, satellites through
// 4..12 and hdop through 0.7..1.6. For example, i = 12 gives lat 47.000012, ele 512, sat 7 and
// hdop 0.9.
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
        file.write(QStringLiteral("<trkpt lat=\"%1\" lon=\"%2\"><ele>%3</ele><time>%4</time><sat>%5</sat>"
                                  "<hdop>%6</hdop></trkpt>\n")
                       .arg(47.0 + i * 1e-6, 0, 'f', 6)
                       .arg(11.0 + i * 1e-6, 0, 'f', 6)
                       .arg(500 + i % 100)
                       .arg(start.addSecs(i).toString(Qt::ISODate))
                       .arg(4 + i % 9)
                       .arg(0.7 + (i % 10) / 10.0, 0, 'f', 1)
                       .toUtf8());
    }
    file.write("</trkseg></trk>\n</gpx>\n");
    return true;
}

// Counts only the first track's points and gives 0 when the parser produced no track.
int point_count(const gpx_parser& parser)
{
    return parser.tracks.isEmpty() ? 0 : parser.tracks[0].points.size();
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bench.gpx"));
    const QString small_path = dir.filePath(QStringLiteral("small.gpx"));
    const int points = 1000000;
    if (!write_track(path, points) || !write_track(small_path, 100)) {
        std::printf("cannot write %s\n", qPrintable(path));
        return 1;
    }
    const double file_mib = QFile(path).size() / 1048576.0;

    std::stringstream silent;
    // Swallows anything written to std::cout during the parses; the real buffer comes back before
    // the figures are printed.
    std::streambuf* console = std::cout.rdbuf(silent.rdbuf());
    // Hands freed heap back to the system so the baseline does not include memory left over from
    // writing the two files.
    malloc_trim(0);
    const double rss_before = rss_mib();
    QElapsedTimer timer;

    // The first read, its peak, and the memory still held once the window's track is replaced by another.
    QList<track_data> shown;
    timer.start();
    {
        const gpx_parser parser(path, nullptr);
        shown = parser.tracks;
    }
    const double first_ms = timer.nsecsElapsed() / 1e6;
    int read_points = shown.isEmpty() ? 0 : shown[0].points.size();
    const double peak = peak_rss_mib() - rss_before;
    const double holding = rss_mib() - rss_before;
    // Replacing the big list frees it to the allocator. malloc_trim then returns it to the system,
    // and given_back requires what is left to be under a tenth of holding.
    shown = gpx_parser(small_path, nullptr).tracks;
    const double replaced = rss_mib() - rss_before;
    malloc_trim(0);
    const double trimmed = rss_mib() - rss_before;

    double best_ms = first_ms;
    // Together with the first read this makes three runs. If any run counts differently,
    // read_points becomes -1 and the speed target fails.
    for (int run = 0; run < 2; ++run) {
        timer.start();
        const gpx_parser parser(path, nullptr);
        best_ms = std::min(best_ms, timer.nsecsElapsed() / 1e6);
        if (point_count(parser) != read_points)
            read_points = -1;
    }
    std::cout.rdbuf(console);

    std::printf("gpx_parser   %d points (%.1f MiB file): first run %.0f ms, best of 3 %.0f ms\n", read_points, file_mib,
                first_ms, best_ms);
    std::printf("memory       peak +%.1f MiB (%.2f times the file), holding the track +%.1f MiB\n", peak,
                peak / file_mib, holding);
    std::printf("             after the track is replaced +%.1f MiB, after malloc_trim +%.1f MiB\n", replaced, trimmed);
    const bool fast = read_points == points && first_ms <= 4000;
    // A 150 MiB file, for example, allows a peak of up to 600 MiB.
    const bool lean = peak < 4 * file_mib;
    const bool given_back = trimmed < 0.1 * holding;
    std::printf("target: 1 000 000 points read in at most 4 s: %s\n", fast ? "met" : "MISSED");
    std::printf("target: peak below 4 times the file's size: %s\n", lean ? "met" : "MISSED");
    std::printf("target: memory given back after the track is replaced: %s\n", given_back ? "met" : "MISSED");
    return 0;
}
