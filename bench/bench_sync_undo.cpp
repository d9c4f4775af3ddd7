// Sync and undo through the main window, offscreen, against the same reads and writes sent straight to one
// stay-open tool process.
//   bench_sync_undo [files=1000] [rounds=5]
#include "bench_support.h"

#include "engine/gps_edit.h"
#include "engine/table_data_model.h"
#include "mainwindow.h"

#include "vtl/button_dark.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;
using bench::process_cpu_ms;

gps_pos bench_position()
{
    gps_pos pos;
    pos.latitude = pos.latitude_text = QStringLiteral("48.123456");
    pos.longitude = pos.longitude_text = QStringLiteral("11.654321");
    pos.latitude_ref = QStringLiteral("N");
    pos.longitude_ref = QStringLiteral("E");
    return pos;
}

struct round_ms
{
    double sync = 0;
    double undo = 0;
    double sync_cpu = 0; // the program's own share, the tool not counted
    double undo_cpu = 0;
};

round_ms through_window(MainWindow& window, const QStringList& paths)
{
    window.model->add_files(paths);
    window.model->gps_set_pos_changed(bench_position());
    window.model->gps_sync_order_changed(table_data_model::sync_set_position);
    window.button_sync->setEnabled(true);

    double cpu = process_cpu_ms();
    QElapsedTimer clock;
    clock.start();
    window.button_sync->click();
    const double sync = clock.nsecsElapsed() / 1e6;
    const double sync_cpu = process_cpu_ms() - cpu;
    if (window.undo_info.size() != size_t(paths.size()))
        std::fprintf(stderr, "the window recorded %zu of %d files\n", window.undo_info.size(), int(paths.size()));
    cpu = process_cpu_ms();
    clock.restart();
    window.button_undo->click();
    const double undo = clock.nsecsElapsed() / 1e6;
    const double undo_cpu = process_cpu_ms() - cpu;
    if (!window.undo_info.empty())
        std::fprintf(stderr, "the window kept %zu undo records\n", window.undo_info.size());
    return {sync, undo, sync_cpu, undo_cpu};
}

QByteArray write_command(const QString& path, const vtl::exif_tag_map& tags)
{
    QString command = QStringLiteral("\n%1\n-overwrite_original_in_place\n-m\n").arg(path);
    for (const auto& [key, value] : tags)
        command += QLatin1Char('-') + key + QLatin1Char('=') + value + QLatin1Char('\n');
    return command.toUtf8();
}

round_ms straight_to_tool(bench::stay_open_tool& tool, const QStringList& paths)
{
    const vtl::exif_tag_map sync_tags = gps_edit::sync_tags(bench_position(), false, true);
    std::vector<vtl::exif_tag_map> records;
    QElapsedTimer clock;
    clock.start();
    for (const QString& path : paths) {
        const QByteArray reply =
            tool.run("-a\n-G1\n-n\n-GPS:all\n-XMP-exif:GPS*\n-File:FileType\n-ExifTool:Error\n" + path.toUtf8() + "\n");
        vtl::exif_tag_map record = {{"GPS:*", ""}, {"XMP-exif:GPS*", ""}};
        for (const QByteArray& line : reply.split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 1 && !line.startsWith("-File:"))
                record[QString::fromUtf8(line.mid(1, eq - 1)) + '#'] = QString::fromUtf8(line.mid(eq + 1));
        }
        records.push_back(std::move(record));
        if (!tool.run(write_command(path, sync_tags)).contains("1 image files updated"))
            std::fprintf(stderr, "direct sync failed on %s\n", qPrintable(path));
    }
    const double sync = clock.nsecsElapsed() / 1e6;
    clock.restart();
    for (int i = 0; i < paths.size(); ++i)
        if (!tool.run(write_command(paths[i], records[size_t(i)])).contains("1 image files updated"))
            std::fprintf(stderr, "direct undo failed on %s\n", qPrintable(paths[i]));
    return {sync, clock.nsecsElapsed() / 1e6, 0, 0};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 1000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

    QTemporaryDir dir;
    std::printf("making %d JPEGs...\n", count);
    // No GPS yet: the sync gives every file its first position.
    const QStringList paths = bench::make_files(dir.path(), count, 640, 480, false);

    MainWindow window(nullptr);
    window.show();
    bench::stay_open_tool tool;
    std::vector<double> window_sync, window_undo, direct_sync, direct_undo;
    for (int round = 0; round < rounds; ++round) {
        // Alternate which side goes first, so neither always meets a warmer disk cache or a busier machine.
        round_ms direct, through;
        if (round % 2 == 0) {
            direct = straight_to_tool(tool, paths);
            through = through_window(window, paths);
        } else {
            through = through_window(window, paths);
            direct = straight_to_tool(tool, paths);
        }
        const double n = count;
        std::printf("round %d: sync %.3f vs %.3f ms/file, undo %.3f vs %.3f ms/file (window vs direct); window cpu "
                    "%.3f and %.3f ms/file\n",
                    round + 1, through.sync / n, direct.sync / n, through.undo / n, direct.undo / n,
                    through.sync_cpu / n, through.undo_cpu / n);
        window_sync.push_back(through.sync / n);
        window_undo.push_back(through.undo / n);
        direct_sync.push_back(direct.sync / n);
        direct_undo.push_back(direct.undo / n);
    }
    vtl::exiftool::shutdown();

    const double ws = median(window_sync), wu = median(window_undo), ds = median(direct_sync), du = median(direct_undo);
    std::printf("\n%d files, median of %d rounds, ms per file\n", count, rounds);
    std::printf("sync:  window %.3f, direct %.3f, ratio %.3f (target <= 1.25)\n", ws, ds, ws / ds);
    std::printf("undo:  window %.3f, direct %.3f, ratio %.3f (target <= 1.25)\n", wu, du, wu / du);
    return 0;
}
