// Sync and undo through the main window, offscreen, against the same tool work sent straight to one stay-open
// tool process: before each write the file's EXIF and XMP blocks are extracted, and the undo writes them back.
// Also prints what the undo records take on disk and in memory per file.
//   bench_sync_undo [files=1000] [rounds=5]
#include "bench_support.h"

#include "engine/gps_edit.h"
#include "engine/table_data_model.h"
#include "mainwindow.h"

#include "vtl/button_dark.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <sys/stat.h>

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

// Bytes of a text in memory: its header and UTF-16 payload.
std::size_t text_bytes(const QString& text)
{
    return sizeof(QString) + 24 + std::size_t(text.capacity()) * 2;
}

// What the window's undo records take: in memory (the map nodes, the record and its texts) and on disk (the
// blocks, as allocated by the file system).
void print_record_cost(const MainWindow& window)
{
    constexpr std::size_t map_node = 32; // colour, parent and two child pointers of a tree node
    std::size_t memory = 0;
    qint64 disk = 0;
    qint64 allocated = 0;
    for (const auto& [path, record] : window.undo_info) {
        memory += map_node + text_bytes(path) + sizeof(undo_record);
        for (const auto& [key, value] : record.restore)
            memory += map_node + text_bytes(key) + text_bytes(value);
        for (const QString& block : record.block_files) {
            memory += text_bytes(block);
            struct stat info;
            if (::stat(QFile::encodeName(block).constData(), &info) == 0) {
                disk += info.st_size;
                allocated += qint64(info.st_blocks) * 512;
            }
        }
    }
    const double n = std::max<std::size_t>(1, window.undo_info.size());
    std::printf("undo records: %.0f bytes of memory per file; blocks on disk %.0f bytes per file (%.0f allocated)\n",
                double(memory) / n, double(disk) / n, double(allocated) / n);
}

round_ms through_window(MainWindow& window, const QStringList& paths, bool print_cost)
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
    if (print_cost)
        print_record_cost(window);
    cpu = process_cpu_ms();
    clock.restart();
    window.button_undo->click();
    const double undo = clock.nsecsElapsed() / 1e6;
    const double undo_cpu = process_cpu_ms() - cpu;
    if (!window.undo_info.empty())
        std::fprintf(stderr, "the window kept %zu undo records\n", window.undo_info.size());
    return {sync, undo, sync_cpu, undo_cpu};
}

// A write as the window sends it: the tool's messages bracketed by echoed markers, minor errors not ignored.
QByteArray write_command(const QString& path, const vtl::exif_tag_map& tags)
{
    QString command = QStringLiteral("-echo2\n{m}\n%1\n-overwrite_original_in_place\n").arg(path);
    for (const auto& [key, value] : tags)
        command += QLatin1Char('-') + key + QLatin1Char('=') + value + QLatin1Char('\n');
    return (command + QStringLiteral("-echo4\n{m_end}\n")).toUtf8();
}

round_ms straight_to_tool(bench::stay_open_tool& tool, const QString& blocks, const QStringList& paths)
{
    const vtl::exif_tag_map sync_tags = gps_edit::sync_tags(bench_position(), false, true);
    // Like the window, every command waits for the tool's messages too.
    QByteArray messages;
    const auto run = [&tool, &messages](const QByteArray& command) {
        return tool.run_with_messages(command, "{m_end}\n", &messages);
    };
    std::vector<vtl::exif_tag_map> records;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < paths.size(); ++i) {
        const QString stem = QStringLiteral("%1/%2").arg(blocks).arg(i);
        run("-echo2\n{m}\n-b\n-W!\n" + stem.toUtf8() + ".%t\n-EXIF\n-XMP\n" + paths[i].toUtf8() +
            "\n-echo4\n{m_end}\n");
        vtl::exif_tag_map record;
        for (const QString& block : {QStringLiteral("EXIF"), QStringLiteral("XMP")}) {
            const QString file = stem + QLatin1Char('.') + block;
            if (QFileInfo::exists(file))
                record[block + QLatin1Char('<')] = file;
            else
                record[block] = QString();
        }
        records.push_back(std::move(record));
        if (!run(write_command(paths[i], sync_tags)).contains("1 image files updated"))
            std::fprintf(stderr, "direct sync failed on %s\n", qPrintable(paths[i]));
        QFileInfo(paths[i]).size();
    }
    const double sync = clock.nsecsElapsed() / 1e6;
    clock.restart();
    for (int i = 0; i < paths.size(); ++i) {
        QFileInfo(paths[i]).size();
        if (!run(write_command(paths[i], records[size_t(i)])).contains("1 image files updated"))
            std::fprintf(stderr, "direct undo failed on %s\n", qPrintable(paths[i]));
        for (const auto& [key, value] : records[size_t(i)])
            if (!value.isEmpty())
                QFile::remove(value);
    }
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
    QTemporaryDir blocks;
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
            direct = straight_to_tool(tool, blocks.path(), paths);
            through = through_window(window, paths, round == 0);
        } else {
            through = through_window(window, paths, false);
            direct = straight_to_tool(tool, blocks.path(), paths);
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
