// Loading files through the main window against the same reads sent straight to one stay-open tool process.
//   bench_load_files [files=1000] [rounds=5]
#include "bench_support.h"
#include "startup.h"

#include "engine/exif_cache.h"
#include "engine/table_data_model.h"

#include "vtl/exiftool.h"

#include <QElapsedTimer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <vector>

namespace {

using bench::median;

// Holds the mean time per file and the slowest single file, both in milliseconds.
struct direct_timing
{
    double ms_per_file;
    double slowest_file_ms;
};

// The least a caller can do: write the two reads of each file, block on the pipe until the marker is there.
direct_timing straight_to_tool(const QStringList& paths)
{
    // The tool is started before the clock, so its start-up and version query are not timed. The
    // figures are computed before its destructor ends the session.
    bench::stay_open_tool tool;
    QElapsedTimer clock;
    clock.start();
    double slowest = 0;
    for (const QString& path : paths) {
        const qint64 start = clock.nsecsElapsed();
        tool.read_like_the_cache(path);
        slowest = std::max(slowest, (clock.nsecsElapsed() - start) / 1e6);
    }
    // Divides by the number of files; main keeps count at least 1, so paths is never empty.
    return {clock.nsecsElapsed() / 1e6 / paths.size(), slowest};
}

struct window_timing
{
    double ms_per_file;
    double longest_gap_ms;
    int rows;
};

window_timing through_window(orbalin_application& app, const QStringList& paths)
{
    // Emptying the cache makes the window's load read every file anew, as the direct side does.
    exif_cache::instance()->clear();
    MainWindow window(nullptr);
    // Cleared at 383 before the window, a local, goes out of scope.
    app.main_window = &window;
    window.show();
    // Lets the window finish showing before the clock starts.
    QCoreApplication::processEvents();

    auto* bar = window.progress_loading->findChild<QProgressBar*>();
    QElapsedTimer clock;
    qint64 last_update = -1;
    double longest_gap = 0;
    // Records the longest interval between successive progress updates. The first update, with
    // last_update still -1, only sets the starting point.
    QObject::connect(bar, &QProgressBar::valueChanged, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last_update >= 0)
            longest_gap = std::max(longest_gap, (now - last_update) / 1e6);
        last_update = now;
    });

    clock.start();
    // A direct connection runs load_files synchronously, so the clock covers the whole load. The
    // slot is found by name, so the string must match an invokable method of MainWindow.
    QMetaObject::invokeMethod(&window, "load_files", Qt::DirectConnection, Q_ARG(QStringList, paths));
    const double ms_per_file = clock.nsecsElapsed() / 1e6 / paths.size();
    // A complete load gives one row per file.
    const int rows = window.model->rowCount();
    app.main_window.clear();
    return {ms_per_file, longest_gap, rows};
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the bench runs without a display, while an explicit
    // setting is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin bench"));
    orbalin_application app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    std::printf("making %d JPEGs...\n", count);
    const QStringList paths = bench::make_files(dir.path(), count);

    // The model announces its sync order on standard output; keep the figures readable.
    std::ostringstream quiet;
    std::streambuf* const out = std::cout.rdbuf(quiet.rdbuf());

    // Starts the worker and the tool so the first round does not pay their start-up.
    vtl::exiftool::read_tags(paths.first()); // starts the worker and the tool
    std::vector<double> window_ms, direct_ms, ratios;
    double gap = 0;
    double slowest_file = 0;
    for (int round = 0; round < rounds; ++round) {
        // The machine's load drifts; the direct reads before and after the window's load bracket it.
        const direct_timing before = straight_to_tool(paths);
        const window_timing loaded = through_window(app, paths);
        const direct_timing after = straight_to_tool(paths);
        // For example, 2.0 before and 2.4 after give 2.2 ms; a window load of 2.6 ms then gives a
        // ratio of about 1.18.
        const double direct = (before.ms_per_file + after.ms_per_file) / 2;
        std::printf("round %d: window %.3f ms/file (%d rows), direct %.3f ms/file, ratio %.3f, longest progress gap "
                    "%.1f ms, slowest file %.1f ms\n",
                    round + 1, loaded.ms_per_file, loaded.rows, direct, loaded.ms_per_file / direct,
                    loaded.longest_gap_ms, std::max(before.slowest_file_ms, after.slowest_file_ms));
        window_ms.push_back(loaded.ms_per_file);
        direct_ms.push_back(direct);
        ratios.push_back(loaded.ms_per_file / direct);
        gap = std::max(gap, loaded.longest_gap_ms);
        slowest_file = std::max({slowest_file, before.slowest_file_ms, after.slowest_file_ms});
    }
    vtl::exiftool::shutdown();
    std::cout.rdbuf(out);

    std::printf("\n%d files, a plain and a grouped read each, median of %d rounds\n", count, rounds);
    std::printf("window (load_files): %.3f ms per file\n", median(window_ms));
    std::printf("direct:              %.3f ms per file\n", median(direct_ms));
    std::printf("ratio:               %.3f (median of the rounds' ratios; target <= 1.25)\n", median(ratios));
    std::printf("longest gap between progress updates: %.1f ms; slowest single file read directly: %.1f ms\n", gap,
                slowest_file);
    // A progress gap cannot be shorter than one slow file read, so the target applies only to the
    // time beyond the slowest direct read.
    std::printf("gap beyond the slowest file: %.1f ms (target < 100 ms)\n", gap - slowest_file);
    return 0;
}
