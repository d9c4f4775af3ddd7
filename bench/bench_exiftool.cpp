// Load-like reads through the bridge against the same reads sent straight to one stay-open tool process.
//   bench_exiftool [files=500] [rounds=3]
#include "bench_support.h"

#include "vtl/exiftool.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct timing
{
    double wall_ms_per_file;
    double cpu_ms_per_file;
};

timing through_bridge(const QStringList& paths)
{
    const double cpu = cpu_seconds();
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
    return {clock.nsecsElapsed() / 1e6 / n, (cpu_seconds() - cpu) * 1000 / n};
}

// The least a caller can do: write the command, block on the pipe until the marker is there.
timing straight_to_tool(const QStringList& paths)
{
    bench::stay_open_tool tool;
    const double cpu = cpu_seconds();
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : paths)
        tool.read_like_the_cache(path);
    const double n = paths.size();
    return {clock.nsecsElapsed() / 1e6 / n, (cpu_seconds() - cpu) * 1000 / n};
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
    const QStringList paths = bench::make_files(dir.path(), count);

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
