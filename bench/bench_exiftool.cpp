// Load-like reads through the bridge against the same reads sent straight to one stay-open tool process.
//   bench_exiftool [files=500] [rounds=3]
#include "bench_support.h"
#include "vtl/exiftool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

struct timing
{
    double wall_ms_per_file;
    double cpu_ms_per_file;
};

QStringList make_files(const QString& dir, int count)
{
    const QStringList paths = make_bench_photos(dir, count, {"-Artist=Someone"});
    // GPS on every tenth.
    QProcess tool;
    QStringList gps;
    for (int i = 0; i < count; i += 10)
        gps << paths[i];
    tool.start("perl", QStringList{tool_script(), "-q", "-overwrite_original", "-GPSLatitude=48.1", "-GPSLatitudeRef=N",
                                   "-GPSLongitude=11.5", "-GPSLongitudeRef=E"} +
                           gps);
    tool.waitForFinished(-1);
    return paths;
}

timing through_bridge(const QStringList& paths)
{
    const double cpu = process_cpu_ms();
    QElapsedTimer clock;
    clock.start();
    size_t tags = 0;
    for (const QString& path : paths) {
        tags += vtl::exiftool::read_tags(path).size();
        tags += vtl::exiftool::read_tags(path, true).size();
    }
    const double n = paths.size();
    if (tags == 0)
        std::fprintf(stderr, "the bridge read nothing\n");
    return {clock.nsecsElapsed() / 1e6 / n, (process_cpu_ms() - cpu) / n};
}

// The least a caller can do: write the command, block on the pipe until the marker is there.
timing straight_to_tool(const QStringList& paths)
{
    direct_tool tool;

    const double cpu = process_cpu_ms();
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : paths) {
        tool.run(path.toUtf8() + "\n");
        tool.run("-a\n-G\n" + path.toUtf8() + "\n");
    }
    const double n = paths.size();
    return {clock.nsecsElapsed() / 1e6 / n, (process_cpu_ms() - cpu) / n};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 500;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 3;
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");

    QTemporaryDir dir;
    std::printf("making %d JPEGs...\n", count);
    const QStringList paths = make_files(dir.path(), count);

    vtl::exiftool::read_tags(paths.first()); // starts the worker and the tool
    std::vector<double> bridge_wall, bridge_cpu, direct_wall;
    for (int round = 0; round < rounds; ++round) {
        const timing direct = straight_to_tool(paths);
        const timing bridge = through_bridge(paths);
        std::printf("round %d: bridge %.3f ms/file (cpu %.3f ms/file), direct %.3f ms/file\n", round + 1,
                    bridge.wall_ms_per_file, bridge.cpu_ms_per_file, direct.wall_ms_per_file);
        bridge_wall.push_back(bridge.wall_ms_per_file);
        bridge_cpu.push_back(bridge.cpu_ms_per_file);
        direct_wall.push_back(direct.wall_ms_per_file);
    }
    vtl::exiftool::shutdown();

    const double wall = median(bridge_wall), cpu = median(bridge_cpu), direct = median(direct_wall);
    std::printf("\n%d files, a plain and a grouped read each, median of %d rounds\n", count, rounds);
    std::printf("bridge:  %.3f ms per file\n", wall);
    std::printf("direct:  %.3f ms per file\n", direct);
    std::printf("ratio:   %.3f (target <= 1.15)\n", wall / direct);
    std::printf("caller cpu: %.3f ms per file = %.1f %% of wall (target < 10 %%)\n", cpu, 100 * cpu / wall);
    return 0;
}
