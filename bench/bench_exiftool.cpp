// Load-like reads through the bridge against the same reads sent straight to one stay-open tool process, on small
// (24 x 16) and larger (640 x 480) JPEGs; each file gets a plain and a grouped read. A first case with a stand-in
// tool that answers at once shows the bridge's own cost per command.
//   bench_exiftool [files=300] [rounds=5]
#include "vtl/exiftool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <memory>

namespace {

QString tool_script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/exiftool/exiftool");
}

// The test suite's stand-in tool, which answers at once: with it, what remains is the bridge's own cost.
QString instant_tool_script()
{
    return QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../tests/vtl/fake_exiftool.pl"));
}

double cpu_ms(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Milliseconds summed over the commands: wall time, processor time of the calling thread and of the whole program.
struct timing
{
    double wall = 0;
    double caller_cpu = 0;
    double process_cpu = 0;

    template <class Body> auto add(Body body)
    {
        const double caller = cpu_ms(CLOCK_THREAD_CPUTIME_ID);
        const double process = cpu_ms(CLOCK_PROCESS_CPUTIME_ID);
        QElapsedTimer clock;
        clock.start();
        const auto result = body();
        wall += clock.nsecsElapsed() / 1e6;
        caller_cpu += cpu_ms(CLOCK_THREAD_CPUTIME_ID) - caller;
        process_cpu += cpu_ms(CLOCK_PROCESS_CPUTIME_ID) - process;
        return result;
    }
};

QStringList make_files(const QString& dir, int count, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        image.fill(QColor::fromHsv(i % 360, 160, 200));
        const QString path = QStringLiteral("%1/photo_%2.jpg").arg(dir).arg(i, 4, 10, QLatin1Char('0'));
        image.save(path, "JPG", 85);
        paths << path;
    }
    // Give them the tags a camera would: a recording time, and GPS on every tenth.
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

// The two commands the bridge sends for a plain and a grouped read.
QByteArray plain_command(const QString& path)
{
    return path.toUtf8() + "\n";
}

QByteArray grouped_command(const QString& path)
{
    return "-a\n-G\n" + path.toUtf8() + "\n";
}

// The least a caller can do: write the command, block on the pipe until the marker is there.
class bare_tool
{
public:
    explicit bare_tool(const QString& script)
    {
        tool.start("perl", {script, "-stay_open", "1", "-@", "-", "-common_args", "-charset", "filename=utf8", "-args",
                            "-sort", "-fast"});
        tool.waitForStarted();
        run("-ver\n");
    }
    ~bare_tool()
    {
        tool.write("-stay_open\n0\n");
        tool.waitForFinished();
    }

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

private:
    QProcess tool;
    int id = 0;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One round: all commands to the bare tool, all through read_tags, all through the bridge step by step. The three
// take turns in blocks of files, so that drift in the machine's load reaches them alike; finer turns would slow
// both tool processes, which then keep evicting each other from the caches.
struct round_result
{
    timing direct, bridge, steps;
    double hand_over = 0, wait = 0;
};

round_result run_round(bare_tool& tool, const QStringList& paths, int round)
{
    round_result r;
    size_t tags = 0;
    QElapsedTimer clock;
    const auto direct = [&](const QStringList& block) {
        for (const QString& path : block)
            for (const bool grouped : {false, true})
                r.direct.add([&] { return tool.run(grouped ? grouped_command(path) : plain_command(path)); });
    };
    const auto bridge = [&](const QStringList& block) {
        for (const QString& path : block)
            for (const bool grouped : {false, true})
                tags += r.bridge.add([&] { return vtl::exiftool::read_tags(path, grouped).size(); });
    };
    const auto steps = [&](const QStringList& block) {
        for (const QString& path : block) {
            for (const bool grouped : {false, true}) {
                const QByteArray command = grouped ? grouped_command(path) : plain_command(path);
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
    const QStringList paths = make_files(dir.path(), count, width, height);
    if (instant) {
        qputenv("VTL_EXIFTOOL_SCRIPT", instant_tool_script().toUtf8());
        qputenv("FAKE_EXIFTOOL_MODE", "echo");
    }
    bare_tool tool(instant ? instant_tool_script() : tool_script());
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
