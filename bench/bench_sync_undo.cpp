// Sync and undo through the main window, offscreen, against the same work done the plainest way: the tool's
// writes sent straight to one stay-open tool process, each after a plain copy of the file, and for undo a plain
// copy of each file back over it. Also prints the bytes the undo copies keep per file, the window's sync against
// the bare tool writes without any copy (the copies are the price of an exact undo), and the plain way again with
// the flushes the window makes: its copies forced to the disk a batch of 16 at a time before the tool writes them,
// and the files put back forced there before their copies go (what the flushes cost). Every side starts with
// nothing waiting to be written, so that none pays for another's writes.
//   bench_sync_undo [small files=1000] [camera-size files=300] [rounds=9]
// An undo of a thousand small files takes some 30 ms through the window, and some rounds take 10 ms more than others
// on both sides: the median wants more rounds than five to settle.
#include "bench_support.h"

#include "engine/gps_edit.h"
#include "engine/table_data_model.h"
#include "mainwindow.h"

#include "vtl/button_dark.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using bench::median;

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
    double after_undo = 0; // the window's flush of the files put back and the removal of their copies
};

// Writes out what the other sides left in the page cache, so that a flush measures only its own side's writes.
void settle_disk()
{
    ::sync();
}

// Forces the file system that holds the path to the disk.
// Starts a file on its way to the disk, as the window does with each copy it makes.
void start_writeback(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        ::close(fd);
    }
}

// Waits for each file to reach the disk, then for their folder.
void force_each(const QStringList& files)
{
    for (const QString& file : files) {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fdatasync(fd);
            ::close(fd);
        }
    }
    if (!files.isEmpty()) {
        const int folder = ::open(QFile::encodeName(QFileInfo(files.first()).path()).constData(), O_RDONLY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }
}

void force(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::syncfs(fd);
        ::close(fd);
    }
}

// What the undo copies keep on disk per file: their bytes and the blocks allocated for them.
void print_copy_cost(const MainWindow& window)
{
    qint64 bytes = 0;
    qint64 allocated = 0;
    for (const auto& record : window.undo_info) {
        struct stat info;
        if (::stat(QFile::encodeName(record.second.copy).constData(), &info) == 0) {
            bytes += info.st_size;
            allocated += qint64(info.st_blocks) * 512;
        }
    }
    const double n = std::max<std::size_t>(1, window.undo_info.size());
    std::printf("  undo copies: %.0f bytes per file (%.0f allocated)\n", double(bytes) / n, double(allocated) / n);
}

round_ms through_window(MainWindow& window, const QStringList& paths, bool print_cost)
{
    window.model->add_files(paths);
    window.model->gps_set_pos_changed(bench_position());
    window.model->gps_sync_order_changed(table_data_model::sync_set_position);
    window.button_sync->setEnabled(true);

    settle_disk();
    QElapsedTimer clock;
    clock.start();
    window.button_sync->click();
    const double sync = clock.nsecsElapsed() / 1e6;
    if (window.undo_info.size() != size_t(paths.size()))
        std::fprintf(stderr, "the window recorded %zu of %d files\n", window.undo_info.size(), int(paths.size()));
    if (print_cost)
        print_copy_cost(window);
    settle_disk();
    clock.restart();
    window.button_undo->click();
    const double undo = clock.nsecsElapsed() / 1e6;
    if (!window.undo_info.empty())
        std::fprintf(stderr, "the window kept %zu undo records\n", window.undo_info.size());
    // Done at the next sync or at the end otherwise; timed here on its own, right after the undo, when the kernel
    // has not yet written any of it.
    clock.restart();
    static_cast<void>(window.undo_files->finish_restores());
    return {sync, undo, clock.nsecsElapsed() / 1e6};
}

// A write as the window sends it: the tool's messages bracketed by echoed markers, minor errors not ignored.
QByteArray write_command(const QString& path, const vtl::exif_tag_map& tags)
{
    QString command = QStringLiteral("-echo2\n{m}\n%1\n-overwrite_original_in_place\n").arg(path);
    for (const auto& [key, value] : tags)
        command += QLatin1Char('-') + key + QLatin1Char('=') + value + QLatin1Char('\n');
    return (command + QStringLiteral("-echo4\n{m_end}\n")).toUtf8();
}

bool plain_copy(const QString& from, const QString& to)
{
    QFile source(from), target(to);
    return source.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly) &&
           target.write(source.readAll()) == source.size();
}

// The tool's writes, each after a plain copy of the file when copies is set; then a plain copy of each file back
// over it, in place. With flushed, as the window does: the copies are made a batch of 16 ahead, each started on
// its way to the disk, and waited for, with their folder, before the tool writes them; the files put back are
// forced once before their copies go.
round_ms straight_to_tool(bench::stay_open_tool& tool, const QString& copies, const QStringList& paths,
                          bool flushed = false)
{
    const vtl::exif_tag_map sync_tags = gps_edit::sync_tags(bench_position(), false, true);
    QByteArray messages;
    settle_disk();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < paths.size(); ++i) {
        if (flushed && i % 16 == 0) {
            QStringList batch;
            for (int j = i; j < std::min<int>(i + 16, paths.size()); ++j) {
                batch << QStringLiteral("%1/%2").arg(copies).arg(j);
                plain_copy(paths[j], batch.last());
                start_writeback(batch.last());
            }
            force_each(batch);
        } else if (!flushed && !copies.isEmpty() && !plain_copy(paths[i], QStringLiteral("%1/%2").arg(copies).arg(i))) {
            std::fprintf(stderr, "copy failed on %s\n", qPrintable(paths[i]));
        }
        if (!tool.run_with_messages(write_command(paths[i], sync_tags), "{m_end}\n", &messages)
                 .contains("1 image files updated"))
            std::fprintf(stderr, "direct sync failed on %s\n", qPrintable(paths[i]));
    }
    const double sync = clock.nsecsElapsed() / 1e6;
    if (copies.isEmpty())
        return {sync, 0};
    settle_disk();
    clock.restart();
    for (int i = 0; i < paths.size(); ++i) {
        const QString copy = QStringLiteral("%1/%2").arg(copies).arg(i);
        QFile source(copy), target(paths[i]);
        const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        if (!target.open(QIODevice::ReadWrite) || target.write(bytes) != bytes.size() || !target.resize(bytes.size()))
            std::fprintf(stderr, "direct undo failed on %s\n", qPrintable(paths[i]));
        target.close();
        if (!flushed)
            QFile::remove(copy);
    }
    if (flushed) {
        force(paths.value(0));
        for (int i = 0; i < paths.size(); ++i)
            QFile::remove(QStringLiteral("%1/%2").arg(copies).arg(i));
    }
    return {sync, clock.nsecsElapsed() / 1e6};
}

// Makes the files, then measures in rounds, alternating which side goes first so that neither always meets a
// warmer disk cache or a busier machine.
void measure(const char* what, const QStringList& paths, int rounds)
{
    QTemporaryDir copies, bare;
    QStringList bare_paths;
    for (const QString& path : paths)
        bare_paths << bare.filePath(QFileInfo(path).fileName());
    MainWindow window(nullptr);
    window.show();
    bench::stay_open_tool tool;
    std::vector<double> window_sync, window_undo, window_after_undo, direct_sync, direct_undo, bare_sync, flushed_sync,
        flushed_undo;
    const double n = paths.size();
    std::printf("%s: %d files of %.0f bytes on average\n", what, int(paths.size()), [&] {
        qint64 total = 0;
        for (const QString& path : paths)
            total += QFileInfo(path).size();
        return double(total) / n;
    }());
    for (int round = 0; round < rounds; ++round) {
        round_ms direct, through;
        if (round % 2 == 0) {
            direct = straight_to_tool(tool, copies.path(), paths);
            through = through_window(window, paths, round == 0);
        } else {
            through = through_window(window, paths, false);
            direct = straight_to_tool(tool, copies.path(), paths);
        }
        // The bare tool on copies of the files as they were: the same writes, no copies kept.
        for (int i = 0; i < paths.size(); ++i)
            plain_copy(paths[i], bare_paths[i]);
        const round_ms bare_tool = straight_to_tool(tool, QString(), bare_paths);
        const round_ms flushed = straight_to_tool(tool, copies.path(), paths, true);
        std::printf("  round %d: sync %.3f vs %.3f ms/file, undo %.3f vs %.3f ms/file (window vs direct); bare tool "
                    "%.3f ms/file; direct with the window's flushes: sync %.3f, undo %.3f ms/file\n",
                    round + 1, through.sync / n, direct.sync / n, through.undo / n, direct.undo / n, bare_tool.sync / n,
                    flushed.sync / n, flushed.undo / n);
        flushed_sync.push_back(flushed.sync / n);
        flushed_undo.push_back(flushed.undo / n);
        window_sync.push_back(through.sync / n);
        window_undo.push_back(through.undo / n);
        window_after_undo.push_back(through.after_undo / n);
        direct_sync.push_back(direct.sync / n);
        direct_undo.push_back(direct.undo / n);
        bare_sync.push_back(bare_tool.sync / n);
    }
    const double ws = median(window_sync), wu = median(window_undo), ds = median(direct_sync), du = median(direct_undo),
                 bs = median(bare_sync);
    std::printf("  median of %d rounds, ms per file\n", rounds);
    std::printf("  sync: window %.3f, tool writes and plain copies %.3f, ratio %.3f (target <= 1.25)\n", ws, ds,
                ws / ds);
    std::printf("  undo: window %.3f, plain copies back %.3f, ratio %.3f (target <= 1.25)\n", wu, du, wu / du);
    std::printf("  for the record: sync through the window against the bare tool without copies (%.3f): %.3f\n", bs,
                ws / bs);
    const double fs = median(flushed_sync), fu = median(flushed_undo), wa = median(window_after_undo);
    std::printf("  what the flushes cost, the plain way: sync %.3f ms/file (+%.3f), undo %.3f ms/file (+%.3f); the "
                "window against it: sync %.3f, undo %.3f\n",
                fs, fs - ds, fu, fu - du, ws / fs, (wu + wa) / fu);
    std::printf("  the window's undo leaves the flush of the files put back and the removal of their copies to the "
                "next sync or the end: %.3f ms/file, undo with it %.3f ms/file, ratio %.3f\n\n",
                wa, wu + wa, (wu + wa) / du);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
    QApplication app(argc, argv);
    const int small = argc > 1 ? std::max(0, atoi(argv[1])) : 1000;
    const int camera = argc > 2 ? std::max(0, atoi(argv[2])) : 300;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 9;

    // No GPS yet: the sync gives every file its first position.
    if (small > 0) {
        QTemporaryDir dir;
        std::printf("making %d small JPEGs...\n", small);
        measure("small JPEGs", bench::make_files(dir.path(), small, 640, 480, false), rounds);
    }
    if (camera > 0) {
        QTemporaryDir dir;
        std::printf("making %d JPEGs of a camera's size...\n", camera);
        measure("camera-size JPEGs", bench::make_camera_files(dir.path(), camera), rounds);
    }
    vtl::exiftool::shutdown();
    return 0;
}
