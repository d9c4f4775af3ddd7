// Load-like reads through the bridge against the same reads sent straight to one stay-open tool process, on small
// (24 x 16) and larger (640 x 480) JPEGs; each file gets a plain and a grouped read. A first case with a stand-in
// tool that answers at once shows the bridge's own cost per command.
//   bench_exiftool [files=300] [rounds=5]
#include "bench_support.h"

#include "vtl/exiftool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using bench::grouped_read;
using bench::median;
using bench::plain_read;

// The test suite's stand-in tool, which answers at once: with it, what remains is the bridge's own cost.
QString instant_tool_script()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../tests/vtl/fake_exiftool.pl"));
}

// Milliseconds summed over the commands: wall time, processor time of the calling thread and of the whole program.
struct timing
{
    double wall = 0;
    double caller_cpu = 0;
    double process_cpu = 0;

    template <class Body> auto add(Body body)
    {
        const double caller = bench::thread_cpu_ms();
        const double process = bench::process_cpu_ms();
        QElapsedTimer clock;
        clock.start();
        const auto result = body();
        wall += clock.nsecsElapsed() / 1e6;
        caller_cpu += bench::thread_cpu_ms() - caller;
        process_cpu += bench::process_cpu_ms() - process;
        return result;
    }
};

// One round: all commands to the bare tool, all through read_tags, all through the bridge step by step. The three
// take turns in blocks of files, so that drift in the machine's load reaches them alike; finer turns would slow
// both tool processes, which then keep evicting each other from the caches.
struct round_result
{
    timing direct, bridge, steps;
    double hand_over = 0, wait = 0;
};

round_result run_round(bench::stay_open_tool& tool, const QStringList& paths, int round)
{
    round_result r;
    size_t tags = 0;
    QElapsedTimer clock;
    const auto direct = [&](const QStringList& block) {
        for (const QString& path : block)
            for (const bool grouped : {false, true})
                r.direct.add([&] { return tool.run(grouped ? grouped_read(path) : plain_read(path)).count('\n'); });
    };
    const auto bridge = [&](const QStringList& block) {
        for (const QString& path : block)
            for (const bool grouped : {false, true})
                tags += r.bridge.add([&] { return vtl::exiftool::read_tags(path, grouped).size(); });
    };
    const auto steps = [&](const QStringList& block) {
        for (const QString& path : block) {
            for (const bool grouped : {false, true}) {
                const QByteArray command = grouped ? grouped_read(path) : plain_read(path);
                r.steps.add([&] {
                    clock.start();
                    const std::unique_ptr<vtl::exif_response> response(vtl::exiftool::start_task(command));
                    r.hand_over += clock.nsecsElapsed() / 1e6;
                    clock.start();
                    response->await(60000);
                    r.wait += clock.nsecsElapsed() / 1e6;
                    return response->get_data().size();
                });
            }
        }
    };
    // Blocks alternate between the orders direct, bridge, steps and steps, bridge, direct: the bare tool and
    // read_tags each start half their blocks right after the other tool process ran.
    constexpr int block_size = 25;
    for (int first = 0, turn = round; first < paths.size(); first += block_size, ++turn) {
        const QStringList block = paths.mid(first, block_size);
        const bool forward = turn % 2 == 0;
        if (forward)
            direct(block);
        else
            steps(block);
        bridge(block);
        if (forward)
            steps(block);
        else
            direct(block);
    }
    if (tags == 0)
        std::fprintf(stderr, "the bridge read nothing\n");
    return r;
}

void run_case(const char* name, int width, int height, int count, int rounds, double target, bool instant = false)
{
    QTemporaryDir dir;
    const QStringList paths = bench::make_files(dir.path(), count, width, height);
    if (instant) {
        qputenv("VTL_EXIFTOOL_SCRIPT", instant_tool_script().toUtf8());
        qputenv("FAKE_EXIFTOOL_MODE", "echo");
    }
    bench::stay_open_tool tool(instant ? instant_tool_script() : bench::tool_script());
    vtl::exiftool::read_tags(paths.first()); // starts the worker and the tool

    const double commands = 2 * count;
    std::vector<double> ratio, bridge, direct, caller_cpu, hop, wake, map;
    for (int i = 0; i < rounds; ++i) {
        const round_result r = run_round(tool, paths, i);
        std::printf("  round %d: bridge %.3f ms, direct %.3f ms, ratio %.3f\n", i + 1, r.bridge.wall / commands,
                    r.direct.wall / commands, r.bridge.wall / r.direct.wall);
        ratio.push_back(r.bridge.wall / r.direct.wall);
        bridge.push_back(r.bridge.wall / commands);
        direct.push_back(r.direct.wall / commands);
        caller_cpu.push_back(r.bridge.caller_cpu / r.bridge.wall);
        hop.push_back(r.hand_over / commands);
        wake.push_back((r.wait - r.direct.wall) / commands);
        // Processor time, which waiting does not inflate: read_tags does what the steps do, plus the map.
        map.push_back((r.bridge.caller_cpu - r.steps.caller_cpu) / commands);
    }
    const double best_bridge = *std::min_element(bridge.begin(), bridge.end());
    const double best_direct = *std::min_element(direct.begin(), direct.end());

    std::printf("%s: %d files, %d commands a round, %d rounds, per command (median; best round):\n", name, count,
                2 * count, rounds);
    std::printf("  bridge  %.3f ms; %.3f ms\n  direct  %.3f ms; %.3f ms\n", median(bridge), best_bridge, median(direct),
                best_direct);
    if (target > 0)
        std::printf("  ratio   %.3f; %.3f (target <= %.2f)\n", median(ratio), best_bridge / best_direct, target);
    else
        std::printf("  the bridge's own cost: %.3f ms\n", median(bridge) - median(direct));
    std::printf("  caller cpu %.1f %% of wall%s\n", 100 * median(caller_cpu), target > 0 ? " (target < 10 %)" : "");
    std::printf("  where the bridge's %.3f ms over the bare tool go (medians):\n", median(bridge) - median(direct));
    std::printf("    hand-over to the worker (caller's side of the thread hop)   %.3f ms\n", median(hop));
    std::printf("    wait beyond the bare tool (worker and caller wake-ups)      %.3f ms\n", median(wake));
    std::printf("    building the tag map (caller cpu)                           %.3f ms\n", median(map));
    vtl::exiftool::shutdown();
    qunsetenv("VTL_EXIFTOOL_SCRIPT");
    qunsetenv("FAKE_EXIFTOOL_MODE");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 300;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");

    if (QFileInfo::exists(instant_tool_script()))
        run_case("instant replies (stand-in tool)", 24, 16, count, rounds, 0, true);
    run_case("small files (24 x 16)", 24, 16, count, rounds, 1.10);
    run_case("larger files (640 x 480)", 640, 480, count, rounds, 1.05);
    return 0;
}
