#include "engine/undo_copies.h"

#include "vtl/file_stamp.h"
#include "vtl/locked_file.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include "child_process.h"
#include "file_size_limit.h"
#include "gps_files.h"
#include "test_main.h"

#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::limit_file_size;

using test_support::file_contents;
using test_support::write_file;

const QString dash = QString::fromUtf8(" \u2014 ");
// Below the size of every version of the photos the tests make, far above that of a journal.
constexpr qint64 small_file_limit = 4096;

// Writes the bytes over the start of the file in place, as a copy back or a restore does; with whole, the file is
// then cut to them, as one that ends does.
bool write_in_place(const QString& path, const QByteArray& bytes, bool whole = true)
{
    QFile out(path);
    return out.open(QIODevice::ReadWrite) && out.write(bytes) == bytes.size() && (!whole || out.resize(bytes.size()));
}

bool append_to(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Append) && out.write(bytes) == bytes.size();
}

// The lines of a journal, written the way the store writes them.
QByteArray stamp_text(const vtl::file_stamp& stamp)
{
    return QByteArray::number(quint64(stamp.device)) + ' ' + QByteArray::number(quint64(stamp.inode)) + ' ' +
           QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.modified_ns) + ' ' +
           QByteArray::number(stamp.changed_ns);
}

QByteArray write_line(const QByteArray& copy, const QByteArray& path, const vtl::file_stamp& before)
{
    return "write " + copy + ' ' + path.toHex() + ' ' + stamp_text(before) + '\n';
}

QByteArray done_line(const QByteArray& copy, const vtl::file_stamp& after)
{
    return "done " + copy + ' ' + stamp_text(after) + '\n';
}

// A folder of undo copies as a program that no longer runs leaves it: its lock, its journal and its copies.
bool make_undo_folder(const QString& folder, const QByteArray& journal, const QMap<QByteArray, QByteArray>& copies,
                      mode_t mode = 0700)
{
    if (!QDir().mkpath(folder))
        return false;
    QMap<QByteArray, QByteArray> files = copies;
    files.insert("lock", QByteArray());
    files.insert("journal", journal);
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString path = folder + '/' + QString::fromLatin1(it.key());
        if (!write_file(path, it.value()) || ::chmod(QFile::encodeName(path).constData(), 0600) != 0)
            return false;
    }
    return ::chmod(QFile::encodeName(folder).constData(), mode) == 0;
}

// Every entry under the folder by its relative path: a file's mode and bytes, a link's target, a folder's mode.
QMap<QString, QByteArray> tree(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat status
        {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            continue;
        QByteArray entry = QByteArray::number(status.st_mode, 8) + ' ';
        if (S_ISLNK(status.st_mode))
            entry += QFile::encodeName(QFileInfo(path).symLinkTarget());
        else if (S_ISREG(status.st_mode))
            entry += file_contents(path);
        entries.insert(QDir(folder).relativeFilePath(path), entry);
    }
    return entries;
}

// The folders of undo copies under the base.
QStringList undo_folders(const QString& base)
{
    return QDir(base).entryList({"undo-*", ".undo-*"}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
}

QStringList entries_of(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Runs the function in a child that ends as a killed program does: with _exit, no destructor run, its descriptors
// (and with them its locks) closed by the kernel. The child's exit code, which the function returns; -1 when it did
// not end by itself within half a minute, and was killed.
template <typename function> int in_killed_child(function run)
{
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(run());
    if (pid < 0)
        return -1;
    int status = 0;
    for (int waited = 0; waited < 3000; ++waited) {
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        QThread::msleep(10);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// What a sync of the photo leaves with the store: its copy made and forced, the new bytes written over the photo in
// place, and the write noted.
vtl::result<undo_record> write_with_copy(undo_copies& store, const QString& photo, const QByteArray& new_bytes)
{
    const vtl::result<vtl::locked_file> file = vtl::locked_file::open(photo, vtl::locked_file::access::read);
    if (!file)
        return vtl::failure{file.reason()};
    vtl::result<undo_record> made = store.make_copy(photo, file.value());
    if (!made)
        return made;
    if (!store.force_copies() || !write_in_place(photo, new_bytes))
        return vtl::fail(QStringLiteral("the copy could not be forced, or the new version not written"));
    undo_record record = std::move(made).value();
    store.written(file.value(), record);
    return record;
}

// How far a program got with a photo before it was killed.
enum class killed_after
{
    copy,      // its copy made and on the disk, the write to come
    undo,      // the new version written and noted, and an undo of it begun
    full_undo, // its copy put back, which failed for lack of room
    restored,  // its copy put back, before the flush that would have let the copy go
};

// In a child: what a program does with the photo up to the step, with a store under base. 0 when all went as
// expected.
int program_killed_after(killed_after step, const QString& base, const QString& photo, const QByteArray& new_bytes)
{
    // Never destroyed: the program is killed.
    auto* store = new undo_copies(base);
    undo_record record;
    {
        const vtl::result<vtl::locked_file> file = vtl::locked_file::open(photo, vtl::locked_file::access::read);
        if (!file)
            return 10;
        vtl::result<undo_record> made = store->make_copy(photo, file.value());
        if (!made || !store->force_copies())
            return 11;
        if (step == killed_after::copy)
            return 0;
        record = std::move(made).value();
        if (!write_in_place(photo, new_bytes))
            return 12;
        store->written(file.value(), record);
    }
    if (!store->begin_undo())
        return 13;
    if (step == killed_after::undo)
        return 0;
    if (step == killed_after::restored)
        return store->put_back(photo, record) ? 0 : 15;
    limit_file_size(small_file_limit);
    const vtl::status restored = store->put_back(photo, record);
    const bool kept = !restored && !record.empty() && restored.reason().contains(record.copy) &&
                      restored.reason().contains("Undo stays available");
    return kept ? 0 : 14;
}

// Settles the folders under the base in a child started anew, as the next start does; with limit, files may grow
// only to that many bytes; with kill_at, the child is killed before its kill_at-th write-like call while it settles.
child_result settle_in_child(const QString& base, qint64 limit = -1, int kill_at = 0,
                             QMap<QString, QString> environment = {}, const QByteArray& scenario = "settle",
                             const QStringList& more_arguments = {})
{
    if (limit >= 0)
        environment.insert("ORBALIN_FILE_SIZE_LIMIT", QString::number(limit));
    if (kill_at > 0) {
        environment.insert("LD_PRELOAD", QStringLiteral(KILL_AT_WRITE));
        environment.insert("ORBALIN_KILL_AT", QString::number(kill_at));
        // Under the address sanitizer, whose runtime would otherwise have to come first.
        const QString asan = qEnvironmentVariable("ASAN_OPTIONS");
        environment.insert("ASAN_OPTIONS",
                           (asan.isEmpty() ? QString() : asan + ':') + QStringLiteral("verify_asan_link_order=0"));
    }
    return run_child(scenario, QStringList{base} + more_arguments, environment);
}

// Every regular file under the folders whose bytes are these.
QStringList files_holding(const QStringList& folders, const QByteArray& bytes)
{
    QStringList found;
    for (const QString& folder : folders) {
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (file_contents(path) == bytes)
                found << path;
        }
    }
    return found;
}

QStringList told_lines(const child_result& child)
{
    return QString::fromUtf8(child.out).split('\n', Qt::SkipEmptyParts);
}

} // namespace

class tst_undo_copies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void hostile_folders_left_alone_data();
    void hostile_folders_left_alone();
    void lasting_folder_of_another_user_left_alone();
    void hostile_journal_lines_data();
    void hostile_journal_lines();
    void many_copies_and_lines_read_at_once_data();
    void many_copies_and_lines_read_at_once();
    void told_paths_shortened_data();
    void told_paths_shortened();
    void undo_without_room_changes_no_byte();
    void settling_without_room_changes_no_byte_data();
    void settling_without_room_changes_no_byte();
    void second_kill_during_settling_data();
    void second_kill_during_settling();
    void settling_killed_as_it_keeps_a_copy_data();
    void settling_killed_as_it_keeps_a_copy();
    void undo_killed_at_each_step_data();
    void undo_killed_at_each_step();
    void undo_not_noted_keeps_the_copy();
    void undo_of_a_copy_cleaned_away_data();
    void undo_of_a_copy_cleaned_away();
    void writes_go_on_after_the_undo_folder_was_removed();
    void file_renamed_onto_the_path_during_a_restore_data();
    void undo_cut_off_told_from_a_later_edit_data();
    void undo_cut_off_told_from_a_later_edit();
    void file_replaced_after_its_undo_keeps_the_copy();
    void undo_into_a_file_of_another_owner();
    void file_given_back_already_is_let_go_unlocked();
    void file_renamed_onto_the_path_during_a_restore();
    void copy_cut_off_by_a_kill();

private:
    // A photo made with the real tool, with a long comment that keeps every version above small_file_limit; empty
    // on failure.
    QString photo(const QString& name);
    // The photo's bytes after a write of GPS tags with the real tool, which leaves the photo as it was.
    QByteArray synced(const QString& path);
    // What a program killed in the middle of a write or an undo of the photo leaves under base, the photo's old and
    // new versions given: the journal and copy of its store, the photo, and the tool's temporary file. The path of
    // the copy; empty on failure.
    QString leave_cut_off(const QString& kind, const QString& base, const QString& path, const QByteArray& old_bytes,
                          const QByteArray& new_bytes);

    QTemporaryDir dir;
    int files_made = 0;
};

void tst_undo_copies::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty());
}

QString tst_undo_copies::photo(const QString& name)
{
    const QString path = dir.filePath(QString::number(++files_made) + '_' + name);
    if (!test_support::make_jpeg(path, 64, 48) ||
        !test_support::run_tool({"-UserComment=" + QString(6000, 'c'), "-DateTimeOriginal=2020:05:01 10:00:00",
                                 "-overwrite_original", path})
             .contains("1 image files updated"))
        return QString();
    return path;
}

QByteArray tst_undo_copies::synced(const QString& path)
{
    const QString edited = path + ".synced";
    if (!QFile::copy(path, edited) ||
        !test_support::run_tool({"-GPSLatitude=47.5", "-GPSLatitudeRef=N", "-GPSLongitude=8.25", "-GPSLongitudeRef=E",
                                 "-overwrite_original", edited})
             .contains("1 image files updated"))
        return QByteArray();
    const QByteArray bytes = file_contents(edited);
    QFile::remove(edited);
    return bytes;
}

QString tst_undo_copies::leave_cut_off(const QString& kind, const QString& base, const QString& path,
                                       const QByteArray& old_bytes, const QByteArray& new_bytes)
{
    if (!write_file(path, old_bytes))
        return QString();
    const killed_after step = kind == "write cut off" ? killed_after::copy
                              : kind == "undo failed" ? killed_after::full_undo
                              : kind == "undo done"   ? killed_after::restored
                                                      : killed_after::undo;
    if (in_killed_child([&] { return program_killed_after(step, base, path, new_bytes); }) != 0)
        return QString();
    const QStringList folders = undo_folders(base);
    if (folders.size() != 1)
        return QString();
    const QString folder = base + '/' + folders.at(0);
    const int middle = old_bytes.size() / 2;
    if (kind == "write cut off") {
        // The tool's copy back of its complete new version over the photo ended halfway.
        if (!write_file(path + "_exiftool_tmp", new_bytes) ||
            !write_in_place(path, new_bytes.left(middle) + old_bytes.mid(middle)))
            return QString();
    } else if (kind == "undo cut off") {
        // The restore, noted first, ended halfway: the photo keeps the new version's size until it is cut at the
        // end.
        if (!append_to(folder + "/journal", "restore 1\n") || !write_in_place(path, old_bytes.left(middle), false))
            return QString();
    } else if (kind == "restore noted") {
        // Killed after noting the restore, before its first byte.
        if (!append_to(folder + "/journal", "restore 1\n"))
            return QString();
    }
    return folder + "/1";
}

void tst_undo_copies::hostile_folders_left_alone_data()
{
    QTest::addColumn<QString>("planted");
    QTest::addColumn<bool>("read");    // the folder is taken for one of the program's own, and its journal read
    QTest::addColumn<bool>("settled"); // the photo gets the copy's bytes
    QTest::addColumn<QString>("told");

    QTest::newRow("a folder of the program's own is settled")
        << "own" << true << true << "the program ended during an undo, which was finished for this file";
    QTest::newRow("undo- entry that links to a folder with a lock and photos")
        << "linked folder" << false << false << QString();
    QTest::newRow("folder of another user") << "other user" << false << false << QString();
    QTest::newRow("lock, journal and copy of another user") << "files of another user" << false << false << QString();
    QTest::newRow("folder the group may enter") << "mode 0750" << false << false << QString();
    QTest::newRow("folder everyone may write") << "mode 0777" << false << false << QString();
    QTest::newRow("copy that links to a private file") << "linked copy" << true << false << QString();
    QTest::newRow("journal with a second name outside the folder")
        << "hard linked journal" << false << false << QString();
    QTest::newRow("copy with a second name outside the folder")
        << "hard linked copy" << true << false << "is missing or was changed since it was made";
}

// A folder under the base that the program did not make, or whose files are not its own, is neither read nor
// settled: its journal asks for the undo of the photo, whose "copy" never reaches the photo, and nothing in it or
// reached through it is changed or deleted. The first row shows that the same folder, made as the program makes it,
// would be.
void tst_undo_copies::hostile_folders_left_alone()
{
    QFETCH(QString, planted);
    QFETCH(bool, read);
    QFETCH(bool, settled);
    QFETCH(QString, told);
    if (planted.contains("other user") && ::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    QTemporaryDir scratch;
    const QString base = scratch.filePath("base"), outside = scratch.filePath("outside");
    QVERIFY(QDir().mkpath(base) && QDir().mkpath(outside));
    const QString path = photo("photo.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray written = file_contents(path);
    QByteArray copy_bytes = written;
    copy_bytes.replace(written.indexOf("cccc"), 4, "COPY");
    // Beside the folder: a private file, and what looks like a folder of copies, with photos.
    const QString private_file = outside + "/private";
    QVERIFY(write_file(private_file, copy_bytes));
    QVERIFY(::chmod(QFile::encodeName(private_file).constData(), 0600) == 0);
    QVERIFY(QFile::copy(path, outside + "/other.jpg"));

    vtl::file_stamp before = vtl::file_stamp::of(path);
    before.size = copy_bytes.size();
    const QByteArray journal =
        write_line("1", QFile::encodeName(path), before) + done_line("1", vtl::file_stamp::of(path)) + "undo\n";
    const QString folder = base + "/undo-planted";
    const QMap<QByteArray, QByteArray> copy = {{"1", copy_bytes}};
    if (planted == "linked folder") {
        QVERIFY(make_undo_folder(outside, journal, copy));
        QVERIFY(QFile::link(outside, folder));
    } else if (planted == "linked copy" || planted == "hard linked copy") {
        QVERIFY(make_undo_folder(folder, journal, {}));
        const QByteArray target = QFile::encodeName(private_file), name = QFile::encodeName(folder + "/1");
        QCOMPARE(planted == "linked copy" ? ::symlink(target.constData(), name.constData())
                                          : ::link(target.constData(), name.constData()),
                 0);
    } else if (planted == "hard linked journal") {
        QVERIFY(make_undo_folder(folder, journal, copy));
        QCOMPARE(::link(QFile::encodeName(folder + "/journal").constData(),
                        QFile::encodeName(outside + "/notes").constData()),
                 0);
    } else {
        QVERIFY(make_undo_folder(folder, journal, copy,
                                 planted.startsWith("mode ") ? planted.mid(5).toUInt(nullptr, 8) : 0700));
        const QStringList others = planted == "other user"              ? QStringList{QString()}
                                   : planted == "files of another user" ? QStringList{"lock", "journal", "1"}
                                                                        : QStringList();
        for (const QString& name : others)
            QCOMPARE(::lchown(QFile::encodeName(folder + '/' + name).constData(), 65534, 65534), 0);
    }
    const QMap<QString, QByteArray> base_before = tree(base), outside_before = tree(outside);
    // Read from now on, the journal gets a new access time (relatime updates one older than the last change).
    const QByteArray journal_path = QFile::encodeName((planted == "linked folder" ? outside : folder) + "/journal");
    const timespec long_ago[2] = {{1000000000, 0}, {0, UTIME_OMIT}};
    QCOMPARE(::utimensat(AT_FDCWD, journal_path.constData(), long_ago, 0), 0);

    // A probe beside it tells whether reads show in access times on this file system (not with noatime).
    const QString probe = scratch.filePath("probe");
    QVERIFY(write_file(probe, "probe"));
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(probe).constData(), long_ago, 0), 0);
    static_cast<void>(file_contents(probe));
    const bool reads_show = QFileInfo(probe).lastRead().toSecsSinceEpoch() != long_ago[0].tv_sec;

    const QStringList settled_lines = undo_copies::settle_abandoned({base});
    struct stat journal_status
    {};
    if (!settled && reads_show) {
        QCOMPARE(::stat(journal_path.constData(), &journal_status), 0);
        QCOMPARE(journal_status.st_atim.tv_sec != long_ago[0].tv_sec, read);
    }
    if (told.isEmpty()) {
        QCOMPARE(settled_lines, QStringList());
    } else {
        QCOMPARE(settled_lines.size(), 1);
        QVERIFY2(settled_lines.at(0).startsWith(path + dash) && settled_lines.at(0).contains(told),
                 qPrintable(settled_lines.at(0)));
    }
    QCOMPARE(file_contents(path), settled ? copy_bytes : written);
    QCOMPARE(tree(outside), outside_before);
    if (settled)
        QCOMPARE(entries_of(base), QStringList());
    else
        QCOMPARE(tree(base), base_before);
}

// A copy that cannot lie beside its file goes to the lasting folder of the undo data only when that folder is the
// user's own: one of another user's is neither used nor changed, and the copy stays where it is, and is named there.
void tst_undo_copies::lasting_folder_of_another_user_left_alone()
{
    if (::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    QTemporaryDir scratch;
    const QString base = scratch.filePath("base"), lasting = base + "/kept";
    QVERIFY(QDir().mkpath(lasting));
    QCOMPARE(::chmod(QFile::encodeName(lasting).constData(), 0755), 0);
    QCOMPARE(::chown(QFile::encodeName(lasting).constData(), 65534, 65534), 0);
    const QString gone = scratch.filePath("gone/photo.jpg");
    vtl::file_stamp stamp;
    stamp.exists = true;
    stamp.device = 1;
    stamp.inode = 2;
    stamp.size = 4;
    stamp.modified_ns = stamp.changed_ns = 1000000000;
    QVERIFY(make_undo_folder(base + "/undo-1", write_line("1", QFile::encodeName(gone), stamp) + done_line("1", stamp),
                             {{"1", "copy"}}));

    QCOMPARE(undo_copies::settle_abandoned({base}),
             QStringList{gone + dash +
                         "it was moved or removed since it was written; the file as it was before the edit is kept "
                         "as " +
                         base + "/undo-1/1"});
    QCOMPARE(file_contents(base + "/undo-1/1"), QByteArray("copy"));
    struct stat status
    {};
    QCOMPARE(::stat(QFile::encodeName(lasting).constData(), &status), 0);
    QCOMPARE(status.st_mode & 07777, mode_t(0755));
    QCOMPARE(entries_of(lasting), QStringList());
}

void tst_undo_copies::hostile_journal_lines_data()
{
    // The journal, in which A and B stand for the photos' paths, BEFORE for the stamp of the copy's file when it was
    // made, AFTER_A and AFTER_B for the photos' stamps now, and LONG for a path of five million characters.
    QTest::addColumn<QByteArray>("journal");
    QTest::addColumn<QByteArrayList>("copies"); // in the folder, each of the copy's bytes
    QTest::addColumn<bool>("a_settled");        // photo A gets the copy's bytes
    QTest::addColumn<QStringList>("told");      // A for photo A's path
    QTest::addColumn<QStringList>("left");      // in the folder afterwards

    const QStringList none;
    const QString finished = "A" + dash + "the program ended during an undo, which was finished for this file";
    QTest::newRow("copy named ../other") << QByteArray("write ../other A BEFORE\ndone ../other AFTER_A\nundo\n")
                                         << QByteArrayList() << false << none << none;
    QTest::newRow("copy named 1/../2") << QByteArray("write 1/../2 A BEFORE\ndone 1/../2 AFTER_A\nundo\n")
                                       << QByteArrayList{"2"} << false << none
                                       << QStringList{"1", "2", "journal", "lock"};
    QTest::newRow("line of ten million characters before the entry of a copy")
        << QByteArray("write 1 LONG BEFORE\nwrite 2 A BEFORE\ndone 2 AFTER_A\nundo\n") << QByteArrayList{"1", "2"}
        << true << QStringList{finished} << QStringList{"1", "journal", "lock"};
    QTest::newRow("more entries than the folder holds copies")
        << QByteArray("write 1 A BEFORE\ndone 1 AFTER_A\nwrite 1 B BEFORE\ndone 1 AFTER_B\nundo\n")
        << QByteArrayList{"1"} << false << none << none;
    QTest::newRow("copy made ahead of a write that never began")
        << QByteArray("write 1 A BEFORE\ndone 1 AFTER_A\n") << QByteArrayList{"1", "2"} << false << none << none;
    QTest::newRow("copy made ahead, its write line cut off")
        << QByteArray("write 1 A BEFORE\ndone 1 AFTER_A\nwrite 2 B BEF") << QByteArrayList{"1", "2"} << false << none
        << none;
    QTest::newRow("copy no line names, below one that a line does")
        << QByteArray("write 2 A BEFORE\ndone 2 AFTER_A\n") << QByteArrayList{"1", "2"} << false << none
        << QStringList{"1", "journal", "lock"};
    QTest::newRow("copy no line names, in a journal read no further")
        << QByteArray("write 1 A BEFORE\ndone 1 AFTER_A\n" + QByteArray("noise\n").repeated(5000))
        << QByteArrayList{"1", "2"} << false << none << QStringList{"2", "journal", "lock"};
    QTest::newRow("copy no line names, in a journal with a line the program never writes")
        << QByteArray("write 1 A BEFORE\ndone 1 AFTER_A\nnoise\n") << QByteArrayList{"1", "2"} << false << none
        << QStringList{"2", "journal", "lock"};
    // Named as if the run had made that many copies, and left as many lines, the copy would make the start read
    // for a minute through a gigabyte of empty lines.
    QTest::newRow("copy named 16777216, then seventeen million empty lines before the entry of a copy")
        << QByteArray((1 << 24) + 8192, '\n') + "write 1 A BEFORE\ndone 1 AFTER_A\nundo\n"
        << QByteArrayList{"1", "16777216"} << false << none << QStringList{"1", "16777216", "journal", "lock"};
    // Read to its end, the hole would keep the start for minutes.
    QTest::newRow("entry of a copy, then a hole of 256 GiB")
        << QByteArray("write 1 A BEFORE\ndone 1 AFTER_A\nundo\nHOLE") << QByteArrayList{"1"} << true
        << QStringList{finished} << none;
}

// Lines of a journal that the program never writes are not followed: a copy name that leads out of the folder or
// to another copy, a line too long to be the program's own, which is dropped while the rest of the journal counts,
// and entries past the copies the folder holds, which the journal is read no further for. Nothing outside the
// folder is changed or deleted. A copy made ahead of its write goes with the folder when the journal shows, read
// whole, that its write never began.
void tst_undo_copies::hostile_journal_lines()
{
    QFETCH(QByteArray, journal);
    QFETCH(QByteArrayList, copies);
    QFETCH(bool, a_settled);
    QFETCH(QStringList, told);
    QFETCH(QStringList, left);
    QTemporaryDir scratch;
    const QString base = scratch.filePath("base");
    QVERIFY(QDir().mkpath(base));
    const QString a = photo("a.jpg"), b = photo("b.jpg");
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    const QByteArray a_written = file_contents(a), b_written = file_contents(b);
    QByteArray copy_bytes = a_written;
    copy_bytes.replace(a_written.indexOf("cccc"), 4, "COPY");
    // What "../other" reaches from the folder.
    QVERIFY(write_file(base + "/other", copy_bytes));

    vtl::file_stamp before = vtl::file_stamp::of(a);
    before.size = copy_bytes.size();
    journal.replace("AFTER_A", stamp_text(vtl::file_stamp::of(a)))
        .replace("AFTER_B", stamp_text(vtl::file_stamp::of(b)))
        .replace("BEFORE", stamp_text(before))
        .replace("LONG", ('/' + QByteArray(5000000, 'l')).toHex())
        .replace(" A ", ' ' + QFile::encodeName(a).toHex() + ' ')
        .replace(" B ", ' ' + QFile::encodeName(b).toHex() + ' ');
    const bool hole = journal.endsWith("HOLE");
    if (hole)
        journal.chop(4);
    QMap<QByteArray, QByteArray> copy_files;
    for (const QByteArray& name : copies)
        copy_files.insert(name, copy_bytes);
    const QString folder = base + "/undo-planted";
    QVERIFY(make_undo_folder(folder, journal, copy_files));
    // With a folder named 1 beside it, "1/../2" reaches copy 2.
    if (copy_files.contains("2") && !copy_files.contains("1"))
        QVERIFY(QDir(folder).mkdir("1"));
    if (hole)
        QVERIFY(::truncate(QFile::encodeName(folder + "/journal").constData(), off_t(256) << 30) == 0);

    // The start with a hole in its journal runs in a child, which a deadline ends.
    const child_result child = hole ? settle_in_child(base) : child_result();
    const QStringList settled = hole ? told_lines(child) : undo_copies::settle_abandoned({base});
    if (hole)
        QCOMPARE(child.code, 0);
    QCOMPARE(settled, told.replaceInStrings(QRegularExpression("^A"), a));
    QCOMPARE(file_contents(a), a_settled ? copy_bytes : a_written);
    QCOMPARE(file_contents(b), b_written);
    QCOMPARE(file_contents(base + "/other"), copy_bytes);
    QCOMPARE(entries_of(folder), left);
    const QStringList base_left = left.isEmpty() ? QStringList{"other"} : QStringList{"other", "undo-planted"};
    QCOMPARE(entries_of(base), base_left);
}

void tst_undo_copies::many_copies_and_lines_read_at_once_data()
{
    QTest::addColumn<int>("copies"); // empty ones named 2, 3, ... beside copy 1, that of photo A
    // The journal's lines for each, N for its name, GONE for a path that is gone, SAME for one that is gone too, in a
    // folder of its own under the same name as the others.
    QTest::addColumn<QByteArray>("each");
    QTest::addColumn<QByteArray>("then"); // the lines after them, before those of copy 1

    QTest::newRow("forty thousand copies, then two and a half million write lines of a copy not there")
        << 40000 << QByteArray("write N 78 1 2 3 4 5\n") << QByteArray("write 99999 78 1 2 3 4 5\n").repeated(2500000);
    QTest::newRow("twenty thousand copies written, then a million undo lines")
        << 20000 << QByteArray("write N GONE 1 2 3 4 5\ndone N 1 2 3 4 5\n") << QByteArray("undo\n").repeated(1000000);
    // Kept under the name of the file, the copies take each free name of it once, not all of them each.
    QTest::newRow("forty thousand copies of photos that are gone, all of one name")
        << 40000 << QByteArray("write N SAME 1 2 3 4 5\ndone N 1 2 3 4 5\n") << QByteArray();
}

// Each line of a journal costs the same, however many copies and lines came before it: with a cost that grew with
// them, the start would settle these folders after minutes, and the child that does it is ended long before.
void tst_undo_copies::many_copies_and_lines_read_at_once()
{
    QFETCH(int, copies);
    QFETCH(QByteArray, each);
    QFETCH(QByteArray, then);
    QTemporaryDir scratch;
    const QString base = scratch.filePath("base"), folder = base + "/undo-planted";
    const QString a = photo("a.jpg");
    QVERIFY(!a.isEmpty());
    QByteArray copy_bytes = file_contents(a);
    copy_bytes.replace(copy_bytes.indexOf("cccc"), 4, "COPY");
    vtl::file_stamp before = vtl::file_stamp::of(a);
    before.size = copy_bytes.size();
    QByteArray journal;
    for (int n = 2; n < copies + 2; ++n) {
        const QByteArray name = QByteArray::number(n);
        journal += QByteArray(each)
                       .replace("GONE", QFile::encodeName(scratch.filePath("gone/" + name + ".jpg")).toHex())
                       .replace("SAME", QFile::encodeName(scratch.filePath("gone/" + name + "/photo.jpg")).toHex())
                       .replace('N', name);
    }
    journal += then + write_line("1", QFile::encodeName(a), before) + done_line("1", vtl::file_stamp::of(a)) + "undo\n";
    QVERIFY(make_undo_folder(folder, journal, {{"1", copy_bytes}}));
    for (int n = 2; n < copies + 2; ++n) {
        const int fd = ::open(QFile::encodeName(folder + '/' + QString::number(n)).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        QVERIFY(fd >= 0);
        ::close(fd);
    }

    const child_result child = settle_in_child(base);
    QCOMPARE(child.code, 0);
    QVERIFY(
        told_lines(child).contains(a + dash + "the program ended during an undo, which was finished for this file"));
    QCOMPARE(file_contents(a), copy_bytes);
}

void tst_undo_copies::told_paths_shortened_data()
{
    QTest::addColumn<QString>("name"); // of the photo the journal names, under the test's folder
    QTest::addColumn<QString>("undo"); // the folder of the undo data, under the test's folder
    QTest::addColumn<QString>("told");

    const QString moved = "it was moved or removed since it was written";
    QTest::newRow("path of four thousand characters") << QString("d/").repeated(2000) + "photo.jpg"
                                                      << "base" << moved;
    QTest::newRow("path with a line break and a tab") << QString("new\nline\t.jpg") << "base" << moved;
    QTest::newRow("undo data four thousand characters deep, with a copy of two names, asked to be undone")
        << "photo.jpg" << QString("u/").repeated(1950) + "base"
        << "is missing or was changed since it was made";
}

// A path read from a journal is shown on one line, and cut to a length a message can show.
void tst_undo_copies::told_paths_shortened()
{
    QFETCH(QString, name);
    QFETCH(QString, undo);
    QFETCH(QString, told);
    QTemporaryDir scratch;
    const QString base = scratch.filePath(undo);
    const QString path = scratch.filePath(name);
    const bool undone = told != "it was moved or removed since it was written";
    vtl::file_stamp stamp;
    stamp.exists = true;
    stamp.device = 1;
    stamp.inode = 2;
    stamp.size = 4;
    stamp.modified_ns = stamp.changed_ns = 1000000000;
    QVERIFY(make_undo_folder(base + "/undo-1",
                             write_line("1", QFile::encodeName(path), stamp) + done_line("1", stamp) +
                                 (undone ? "undo\n" : ""),
                             {{"1", "copy"}}));
    if (undone) {
        QVERIFY(write_file(path, "photo"));
        QCOMPARE(::link(QFile::encodeName(base + "/undo-1/1").constData(),
                        QFile::encodeName(scratch.filePath("second")).constData()),
                 0);
    }

    const QStringList settled = undo_copies::settle_abandoned({base});
    QCOMPARE(settled.size(), 1);
    const QString line = settled.at(0);
    QVERIFY2(line.contains(told), qPrintable(line));
    QVERIFY2(line.size() < 1200, qPrintable(line));
    for (const QChar c : line)
        QVERIFY2(c.category() != QChar::Other_Control, qPrintable(line));
    QVERIFY2(line.startsWith(scratch.path()), qPrintable(line));
}

// A restore that runs out of room (here by a limit on file sizes, as a full disk would) fails before it changes a
// byte of the file, keeps the copy and notes what it left in the journal; a start without room leaves it all so
// again, and the first start with room finishes the undo, and only then lets the copy go.
void tst_undo_copies::undo_without_room_changes_no_byte()
{
    const QString path = photo("undone.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray old_bytes = file_contents(path), new_bytes = synced(path);
    QVERIFY(old_bytes.size() > small_file_limit && new_bytes.size() > old_bytes.size());
    QTemporaryDir base;
    const QString copy = leave_cut_off("undo failed", base.path(), path, old_bytes, new_bytes);
    QVERIFY(!copy.isEmpty());
    QCOMPARE(file_contents(path), new_bytes);
    QCOMPARE(file_contents(copy), old_bytes);
    const QString journal = QFileInfo(copy).path() + "/journal";
    QVERIFY2(file_contents(journal).contains("\nunrestored 1 "), file_contents(journal).constData());

    const child_result without_room = settle_in_child(base.path(), small_file_limit);
    QCOMPARE(without_room.code, 0);
    const QStringList told = told_lines(without_room);
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.at(0).startsWith(path + dash) && told.at(0).contains("it is tried again at the next start") &&
                 told.at(0).endsWith(copy),
             qPrintable(told.at(0)));
    QCOMPARE(file_contents(path), new_bytes);
    QCOMPARE(file_contents(copy), old_bytes);

    QCOMPARE(undo_copies::settle_abandoned({base.path()}),
             QStringList(path + dash + "an undo of it did not end; it was finished"));
    QCOMPARE(file_contents(path), old_bytes);
    QCOMPARE(entries_of(base.path()), QStringList());
}

void tst_undo_copies::settling_without_room_changes_no_byte_data()
{
    QTest::addColumn<QString>("cut_off");
    QTest::addColumn<QString>("told");

    QTest::newRow("write cut off in the middle of its copy back")
        << "write cut off"
        << "a write was cut off in the middle and left it damaged; giving it back as it was failed";
    QTest::newRow("undo cut off before its restore") << "undo begun"
                                                     << "an undo of it did not end, and finishing it failed";
    QTest::newRow("undo cut off in the middle of its restore") << "undo cut off"
                                                               << "an undo of it did not end, and finishing it failed";
}

// The settling of a start that runs out of room leaves the photo as it found it and the copy for the next start,
// which finishes it once there is room.
void tst_undo_copies::settling_without_room_changes_no_byte()
{
    QFETCH(QString, cut_off);
    QFETCH(QString, told);
    const QString path = photo("settled.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray old_bytes = file_contents(path), new_bytes = synced(path);
    QVERIFY(old_bytes.size() > small_file_limit && new_bytes.size() > old_bytes.size());
    QTemporaryDir base;
    const QString copy = leave_cut_off(cut_off, base.path(), path, old_bytes, new_bytes);
    QVERIFY(!copy.isEmpty());
    const QByteArray found = file_contents(path);

    const child_result without_room = settle_in_child(base.path(), small_file_limit);
    QCOMPARE(without_room.code, 0);
    const QStringList lines = told_lines(without_room);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.at(0).startsWith(path + dash + told) &&
                 lines.at(0).contains("it is tried again at the next start") && lines.at(0).endsWith(copy),
             qPrintable(lines.at(0)));
    QCOMPARE(file_contents(path), found);
    QCOMPARE(file_contents(copy), old_bytes);
    const QByteArray journal = file_contents(QFileInfo(copy).path() + "/journal");
    QVERIFY2(journal.endsWith('\n') && journal.mid(journal.lastIndexOf('\n', -2) + 1).startsWith("unrestored 1 "),
             journal.constData());

    const QStringList finished = undo_copies::settle_abandoned({base.path()});
    QCOMPARE(finished.size(), 1);
    QCOMPARE(file_contents(path), old_bytes);
    QCOMPARE(entries_of(base.path()), QStringList());
    QVERIFY(!QFileInfo::exists(path + "_exiftool_tmp"));
}

void tst_undo_copies::second_kill_during_settling_data()
{
    QTest::addColumn<QString>("cut_off");

    QTest::newRow("write cut off in the middle of its copy back") << "write cut off";
    QTest::newRow("undo cut off in the middle of its restore") << "undo cut off";
}

// A start that settles a write or an undo cut off is killed in turn before each of its steps that change a file
// or a folder. After each kill the photo holds its old or new version whole, or its copy is still there as it was
// made; the next start then gives the photo its old version back, and only then lets the copy go.
void tst_undo_copies::second_kill_during_settling()
{
    QFETCH(QString, cut_off);
    const QString path = photo("killed.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray old_bytes = file_contents(path), new_bytes = synced(path);
    QVERIFY(!new_bytes.isEmpty() && new_bytes != old_bytes);
    int steps = -1;
    for (int kill_at = 1; kill_at <= 100 && steps < 0; ++kill_at) {
        QTemporaryDir base;
        const QString copy = leave_cut_off(cut_off, base.path(), path, old_bytes, new_bytes);
        QVERIFY(!copy.isEmpty());

        const child_result child = settle_in_child(base.path(), -1, kill_at);
        if (child.status == QProcess::NormalExit) {
            QCOMPARE(child.code, 0);
            steps = kill_at - 1;
        } else {
            const QByteArray now = file_contents(path);
            const bool copy_kept = QFileInfo::exists(copy);
            QVERIFY2(now == old_bytes || now == new_bytes || copy_kept, qPrintable(QString::number(kill_at)));
            if (copy_kept)
                QCOMPARE(file_contents(copy), old_bytes);
            else
                QCOMPARE(now, old_bytes);
            static_cast<void>(undo_copies::settle_abandoned({base.path()}));
        }
        QCOMPARE(file_contents(path), old_bytes);
        QCOMPARE(entries_of(base.path()), QStringList());
        QVERIFY(!QFileInfo::exists(path + "_exiftool_tmp"));
    }
    // Each of restoring, forcing it to the disk, letting the copy go and removing the folder is a step of its own.
    QVERIFY2(steps >= 5, qPrintable(QString::number(steps)));
}

void tst_undo_copies::settling_killed_as_it_keeps_a_copy_data()
{
    QTest::addColumn<QString>("photos_under"); // the folder the photo's folder is made in; empty for the tests' own

    QTest::newRow("photo on the file system of the undo data") << QString();
    // /dev/shm is a tmpfs: the copy is copied there, not linked.
    QTest::newRow("photo on another file system") << "/dev/shm";
}

// A start that keeps the copy of a photo another program changed since its write was cut off is killed before each
// of its steps. The next start ends what it began: the copy beside the photo, whole under every name it has there,
// and no undo folder left behind that each later start would name again. On the same file system the copy has one
// name, the one it was given.
void tst_undo_copies::settling_killed_as_it_keeps_a_copy()
{
    QFETCH(QString, photos_under);
    const QString made = photo("kept_when_killed.jpg");
    QVERIFY(!made.isEmpty());
    const QByteArray old_bytes = file_contents(made), new_bytes = synced(made);
    QVERIFY(!new_bytes.isEmpty() && new_bytes != old_bytes);
    QByteArray edited = new_bytes;
    edited[20] = char(~(old_bytes[20] | new_bytes[20]));
    int steps = -1;
    for (int kill_at = 1; kill_at <= 40 && steps < 0; ++kill_at) {
        QTemporaryDir base;
        QTemporaryDir photos(photos_under.isEmpty() ? QDir::tempPath() + "/photos-XXXXXX"
                                                    : photos_under + "/tst_undo_copies-XXXXXX");
        const bool elsewhere =
            photos.isValid() && vtl::file_stamp::of(photos.path()).device != vtl::file_stamp::of(base.path()).device;
        if (!photos_under.isEmpty() && !elsewhere)
            QSKIP("no folder on another file system than the tests' own");
        QVERIFY(photos.isValid());
        const QString path = photos.filePath("photo.jpg"), kept = path + ".undo-copy";
        QVERIFY(!leave_cut_off("write cut off", base.path(), path, old_bytes, new_bytes).isEmpty());
        QVERIFY(write_file(path, edited));

        const child_result child = settle_in_child(base.path(), -1, kill_at);
        if (child.status == QProcess::NormalExit) {
            QCOMPARE(child.code, 0);
            steps = kill_at - 1;
        }
        const QString at = QStringLiteral("killed before step %1: ").arg(kill_at);
        const QStringList told = undo_copies::settle_abandoned({base.path()});
        QCOMPARE(file_contents(path), edited);
        // The tool's temporary file, set aside, holds the new version; every other file is the copy.
        QStringList copies;
        for (const QString& name : entries_of(photos.path()))
            if (name != "photo.jpg" && file_contents(photos.filePath(name)) != new_bytes)
                copies << photos.filePath(name);
        QVERIFY2(!copies.isEmpty(), qPrintable(at));
        for (const QString& copy : copies)
            QVERIFY2(file_contents(copy) == old_bytes, qPrintable(at + copy));
        if (photos_under.isEmpty())
            QCOMPARE(copies, QStringList(kept));
        for (const QString& line : told)
            QVERIFY2(line.startsWith(path + dash) && copies.contains(line.mid(line.lastIndexOf(' ') + 1)),
                     qPrintable(at + line));
        QVERIFY2(entries_of(base.path()).isEmpty(), qPrintable(at + entries_of(base.path()).join(' ')));
    }
    QVERIFY2(steps >= 3, qPrintable(QString::number(steps)));
}

void tst_undo_copies::undo_killed_at_each_step_data()
{
    QTest::addColumn<bool>("write_added"); // the write made the photo larger, as a sync does, or smaller

    QTest::newRow("undo of a write that made the photo larger") << true;
    QTest::newRow("undo of a write that made the photo smaller") << false;
}

// An undo killed before each of its steps that change a file or a folder: the next start finishes it, whatever
// the step, and never takes the photo, which nothing but the undo touched, for one another program changed.
void tst_undo_copies::undo_killed_at_each_step()
{
    QFETCH(bool, write_added);
    const QString made = photo("undo_killed.jpg");
    QVERIFY(!made.isEmpty());
    const QByteArray bare = file_contents(made), with_gps = synced(made);
    QVERIFY(!with_gps.isEmpty() && with_gps.size() > bare.size());
    const QByteArray old_bytes = write_added ? bare : with_gps, new_bytes = write_added ? with_gps : bare;
    bool killed = true;
    for (int kill_at = 1; killed && kill_at <= 40; ++kill_at) {
        QTemporaryDir base, photos;
        const QString path = photos.filePath("photo.jpg");
        QVERIFY(write_file(path, old_bytes) && write_file(path + ".new", new_bytes));
        const child_result child = settle_in_child(base.path(), -1, kill_at, {}, "undo", {path, path + ".new"});
        killed = child.status != QProcess::NormalExit;
        if (!killed)
            QVERIFY2(child.code == 0 && child.out == "restored\n", child.out.constData());
        const QString at = QStringLiteral("killed before step %1: ").arg(kill_at);
        const QStringList told = undo_copies::settle_abandoned({base.path()});
        QVERIFY2(told.size() <= 1, qPrintable(at + told.join('\n')));
        if (!told.isEmpty())
            QVERIFY2(told.at(0) == path + dash + "the program ended during an undo, which was finished for this file" ||
                         told.at(0) == path + dash + "an undo of it did not end; it was finished",
                     qPrintable(at + told.at(0)));
        QVERIFY2(file_contents(path) == old_bytes, qPrintable(at));
        QCOMPARE(entries_of(photos.path()), QStringList({"photo.jpg", "photo.jpg.new"}));
        QCOMPARE(entries_of(base.path()), QStringList());
    }
    QVERIFY2(!killed, "the undo had more steps than the test tries");
}

// An undo that cannot even be noted in the journal (its file system full, here by a limit on file sizes that the
// journal has reached) puts nothing back. The copy then outlasts the end of the program, which finds nothing in the
// journal that says an undo was asked for, and the user is told where it is.
void tst_undo_copies::undo_not_noted_keeps_the_copy()
{
    const QString made = photo("not_noted.jpg");
    QVERIFY(!made.isEmpty());
    const QByteArray old_bytes = file_contents(made), new_bytes = synced(made);
    QVERIFY(!new_bytes.isEmpty() && new_bytes != old_bytes);
    QTemporaryDir base, photos;
    const QString path = photos.filePath("photo.jpg");
    QVERIFY(write_file(path, old_bytes));
    QTemporaryFile said;
    QVERIFY(said.open());
    const int code = in_killed_child([&] {
        undo_copies store(base.path());
        vtl::result<undo_record> written = write_with_copy(store, path, new_bytes);
        if (!written)
            return 10;
        undo_record record = std::move(written).value();
        const QString journal = QFileInfo(record.copy).path() + "/journal";
        limit_file_size(QFileInfo(journal).size());
        // As the program does, the undo goes on when its mark could not be noted.
        static_cast<void>(store.begin_undo());
        const vtl::status restored = store.put_back(path, record);
        if (restored)
            return 11;
        said.write(restored.reason().toUtf8());
        said.flush();
        return 0;
    });
    QCOMPARE(code, 0);
    QCOMPARE(file_contents(path), new_bytes);
    const QStringList holding = files_holding({base.path(), photos.path()}, old_bytes);
    QCOMPARE(holding.size(), 1);
    const QString told = QString::fromUtf8(file_contents(said.fileName()));
    QVERIFY2(told.contains(holding.at(0)), qPrintable(told));
}

void tst_undo_copies::undo_of_a_copy_cleaned_away_data()
{
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("copy removed") << "copy";
    QTest::newRow("undo folder removed") << "folder";
    QTest::newRow("copy replaced by another file of its size") << "replaced";
    QTest::newRow("copy changed in place, its size and times kept") << "changed";
}

// Undo of a file whose copy a cleaner took away names the copy and ends that file's undo, without a byte written.
void tst_undo_copies::undo_of_a_copy_cleaned_away()
{
    QFETCH(QString, cleaned);
    const QString path = photo("cleaned.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray new_bytes = synced(path);
    QVERIFY(!new_bytes.isEmpty());
    QTemporaryDir base;
    undo_copies store(base.path());
    vtl::result<undo_record> made = write_with_copy(store, path, new_bytes);
    QVERIFY2(made, qPrintable(made.reason()));
    undo_record record = std::move(made).value();
    const QString copy = record.copy;
    if (cleaned == "copy") {
        QVERIFY(QFile::remove(copy));
    } else if (cleaned == "folder") {
        QVERIFY(QDir(store.folder()).removeRecursively());
    } else if (cleaned == "replaced") {
        QByteArray other = file_contents(copy);
        other[other.size() / 2] = char(other[other.size() / 2] ^ 1);
        QVERIFY(write_file(copy + ".other", other) && QFile::remove(copy) && QFile::rename(copy + ".other", copy));
    } else {
        struct stat status
        {};
        QCOMPARE(::stat(QFile::encodeName(copy).constData(), &status), 0);
        // Past the tick of the copy's last change, so that the change in place shows in its change time.
        vtl::file_stamp::of(copy).wait_until_changes_show();
        const char zero = 0;
        const int fd = ::open(QFile::encodeName(copy).constData(), O_WRONLY);
        QVERIFY(fd >= 0);
        const bool changed = ::pwrite(fd, &zero, 1, status.st_size / 2) == 1;
        const timespec times[2] = {status.st_atim, status.st_mtim};
        const bool timed = ::futimens(fd, times) == 0;
        ::close(fd);
        QVERIFY(changed && timed);
    }
    const vtl::file_stamp written = vtl::file_stamp::of(path);

    QVERIFY(store.begin_undo());
    const vtl::status restored = store.put_back(path, record);
    QVERIFY(!restored);
    QVERIFY2(restored.reason().contains(copy) && restored.reason().contains("not restored"),
             qPrintable(restored.reason()));
    QVERIFY(record.empty());
    QCOMPARE(file_contents(path), new_bytes);
    QCOMPARE(vtl::file_stamp::of(path), written);
}

// A cleaner of the undo data that removes the folder of a running program takes its copies, whose undo is then
// named, but not the next writes: their copies go into a new folder, under names no copy taken away had.
void tst_undo_copies::writes_go_on_after_the_undo_folder_was_removed()
{
    const QString first = photo("first.jpg"), second = photo("second.jpg");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const QByteArray second_before = file_contents(second);
    const QByteArray first_synced = synced(first), second_synced = synced(second);
    QVERIFY(!first_synced.isEmpty() && !second_synced.isEmpty());
    QTemporaryDir base;
    undo_copies store(base.path());
    vtl::result<undo_record> taken_away = write_with_copy(store, first, first_synced);
    QVERIFY2(taken_away, qPrintable(taken_away.reason()));
    const QString removed = store.folder();
    QVERIFY(QDir(removed).removeRecursively());

    QVERIFY(store.room_for_write(second, vtl::file_stamp::of(second)));
    vtl::result<undo_record> made = write_with_copy(store, second, second_synced);
    QVERIFY2(made, qPrintable(made.reason()));
    QVERIFY(store.folder() != removed);
    QCOMPARE(QFileInfo(store.folder()).dir(), QDir(base.path()));
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files), QStringList({"2", "journal", "lock"}));

    QVERIFY(store.begin_undo());
    const vtl::status missing = store.put_back(first, taken_away.value());
    QVERIFY(!missing && missing.reason().contains(removed + "/1"));
    QCOMPARE(file_contents(first), first_synced);
    QVERIFY(store.put_back(second, made.value()));
    QVERIFY(store.finish_restores());
    QCOMPARE(file_contents(second), second_before);
    QCOMPARE(QDir(store.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
}

void tst_undo_copies::file_renamed_onto_the_path_during_a_restore_data()
{
    QTest::addColumn<bool>("undo"); // an undo of the running program, or the next start's settling of one cut off

    QTest::newRow("undo") << true;
    QTest::newRow("settling of an undo cut off") << false;
}

// Another program renames a file onto the photo's path just before each step of a restore that changes a file.
// Whatever the step, the file that took the path is never written, and the old version stays in some file: one
// put back after the file was checked went into a file without a name, and its copy is kept all the same.
void tst_undo_copies::file_renamed_onto_the_path_during_a_restore()
{
    QFETCH(bool, undo);
    const QString made = photo("renamed.jpg");
    QVERIFY(!made.isEmpty());
    const QByteArray old_bytes = file_contents(made), new_bytes = synced(made);
    QVERIFY(!new_bytes.isEmpty() && new_bytes != old_bytes);
    QByteArray newcomer_bytes = new_bytes;
    newcomer_bytes[newcomer_bytes.size() / 2] = char(newcomer_bytes[newcomer_bytes.size() / 2] ^ 0x5a);
    // A file that takes the path once the old version is back, as the copy goes, is a later change like any other:
    // only the steps before the copy's removal count.
    int copy_removed_at = 0;
    bool renamed = true;
    for (int rename_at = 0; renamed && rename_at <= 40; ++rename_at) {
        QTemporaryDir base, photos;
        const QString path = photos.filePath("photo.jpg"), newcomer = photos.filePath("newcomer.jpg");
        QVERIFY(write_file(path + ".new", new_bytes) && write_file(newcomer, newcomer_bytes));
        // The first run only names the steps.
        QMap<QString, QString> environment{{"ORBALIN_RENAME_FROM", newcomer}, {"ORBALIN_RENAME_TO", path}};
        if (rename_at == 0)
            environment = {{"ORBALIN_TRACE_WRITES", "1"}};
        child_result child;
        if (undo) {
            QVERIFY(write_file(path, old_bytes));
            child = settle_in_child(base.path(), -1, rename_at == 0 ? 1000 : rename_at, environment, "undo",
                                    {path, path + ".new"});
        } else {
            QVERIFY(!leave_cut_off("undo", base.path(), path, old_bytes, new_bytes).isEmpty());
            child = settle_in_child(base.path(), -1, rename_at == 0 ? 1000 : rename_at, environment);
        }
        QCOMPARE(child.status, QProcess::NormalExit);
        QVERIFY2(child.code == 0, child.err.constData());
        if (rename_at == 0) {
            const QRegularExpressionMatch removal =
                QRegularExpression("^step (\\d+): unlink", QRegularExpression::MultilineOption)
                    .match(QString::fromUtf8(child.err));
            QVERIFY2(removal.hasMatch(), child.err.constData());
            copy_removed_at = removal.captured(1).toInt();
            QCOMPARE(file_contents(path), old_bytes);
            continue;
        }
        renamed = !QFileInfo::exists(newcomer);
        if (!renamed)
            break;
        const QString at = QStringLiteral("rename before step %1: ").arg(rename_at) + QString::fromUtf8(child.out);
        QVERIFY2(file_contents(path) == newcomer_bytes, qPrintable(at));
        if (rename_at < copy_removed_at)
            QVERIFY2(!files_holding({base.path(), photos.path()}, old_bytes).isEmpty(), qPrintable(at));
    }
    QVERIFY2(!renamed, "the restore had more steps than the test tries");
    QVERIFY2(copy_removed_at >= 5, qPrintable(QString::number(copy_removed_at)));
}

// The program is killed in the middle of a copy, as its size limit ends it: the photo was never written, and the
// next start removes what there is of the copy, with its folder, and says nothing.
void tst_undo_copies::copy_cut_off_by_a_kill()
{
    QTemporaryDir scratch;
    const QString base = scratch.filePath("base");
    const QString path = photo("cut.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray old_bytes = file_contents(path);
    QVERIFY(old_bytes.size() > small_file_limit);
    const pid_t child = ::fork();
    if (child == 0) {
        auto* store = new undo_copies(base);
        const vtl::result<vtl::locked_file> file = vtl::locked_file::open(path, vtl::locked_file::access::read);
        if (!file || store->folder().isEmpty())
            ::_exit(10);
        limit_file_size(small_file_limit);
        std::signal(SIGXFSZ, SIG_DFL);
        static_cast<void>(store->make_copy(path, file.value()));
        ::_exit(11);
    }
    QVERIFY(child > 0);
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ, qPrintable(QString::number(status)));
    const QStringList folders = undo_folders(base);
    QCOMPARE(folders.size(), 1);
    QCOMPARE(QFileInfo(base + '/' + folders.at(0) + "/1").size(), small_file_limit);

    QCOMPARE(undo_copies::settle_abandoned({base}), QStringList());
    QCOMPARE(file_contents(path), old_bytes);
    QCOMPARE(entries_of(base), QStringList());
}

void tst_undo_copies::undo_cut_off_told_from_a_later_edit_data()
{
    QTest::addColumn<QString>("cut_off");
    QTest::addColumn<bool>("edited");  // another program edits a byte of the photo in place, keeping its size
    QTest::addColumn<bool>("at_head"); // in its first segment, as an edit of a tag does, or in its image data

    QTest::newRow("restore cut off halfway") << "undo cut off" << false << true;
    QTest::newRow("restore cut off halfway, then edited") << "undo cut off" << true << true;
    QTest::newRow("restore noted, then edited") << "restore noted" << true << true;
    // The head is the copy's then: only the journal's word that the restore ended tells the edit apart.
    QTest::newRow("restore done, then edited past the head") << "undo done" << true << false;
}

// An undo killed in the middle of its restore leaves the photo with the copy's head and the written version's size,
// which the next start finishes. The same size after an edit by another program since is no such restore: the
// photo stays as the other program left it, and the copy is kept beside it.
void tst_undo_copies::undo_cut_off_told_from_a_later_edit()
{
    QFETCH(QString, cut_off);
    QFETCH(bool, edited);
    QFETCH(bool, at_head);
    const QString path = photo("edited_later.jpg");
    // A position already there, which the sync replaces by one of the same size.
    QVERIFY(!path.isEmpty() && test_support::run_tool({"-GPSLatitude=12.5", "-GPSLatitudeRef=S", "-GPSLongitude=3.75",
                                                       "-GPSLongitudeRef=W", "-overwrite_original", path})
                                   .contains("1 image files updated"));
    const QByteArray old_bytes = file_contents(path), new_bytes = synced(path);
    QVERIFY(!new_bytes.isEmpty() && new_bytes != old_bytes);
    QCOMPARE(new_bytes.size(), old_bytes.size());
    QTemporaryDir base;
    QVERIFY(!leave_cut_off(cut_off, base.path(), path, old_bytes, new_bytes).isEmpty());
    QByteArray left = file_contents(path);
    if (edited) {
        const int at = at_head ? 20 : left.size() - 10;
        left[at] = char(left[at] ^ 0x01);
        QVERIFY(write_in_place(path, left));
    }

    const QStringList told = undo_copies::settle_abandoned({base.path()});
    QCOMPARE(told.size(), 1);
    if (!edited) {
        QCOMPARE(told.at(0), path + dash + "an undo of it did not end; it was finished");
        QCOMPARE(file_contents(path), old_bytes);
    } else {
        const QString why = cut_off == "undo done"
                                ? "an undo gave it back as it was before the edit, and it was changed since"
                                : "an undo of it did not end, and the file was changed since";
        QCOMPARE(told.at(0), path + dash + why +
                                 "; it was left as it is; the file as it was before the edit is kept as " + path +
                                 ".undo-copy");
        QCOMPARE(file_contents(path), left);
        QCOMPARE(file_contents(path + ".undo-copy"), old_bytes);
    }
    QCOMPARE(entries_of(base.path()), QStringList());
}

// A file put back by an undo, whose copy waits for the next flush, and replaced meanwhile: the copy goes beside it,
// and the next sync's warning names it.
void tst_undo_copies::file_replaced_after_its_undo_keeps_the_copy()
{
    const QString path = photo("replaced_after_undo.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray old_bytes = file_contents(path), new_bytes = synced(path);
    QVERIFY(!new_bytes.isEmpty());
    QTemporaryDir base;
    undo_copies store(base.path());
    vtl::result<undo_record> made = write_with_copy(store, path, new_bytes);
    QVERIFY2(made, qPrintable(made.reason()));
    undo_record record = std::move(made).value();
    QVERIFY(store.begin_undo());
    QVERIFY(store.put_back(path, record));
    QCOMPARE(file_contents(path), old_bytes);
    QVERIFY(write_file(path + ".new", "another photo"));
    QVERIFY(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()) == 0);

    undo_copies::records none;
    QCOMPARE(store.let_go(none), QStringList(path + dash +
                                             "another file took its place; the file as it was before the edit is kept "
                                             "as " +
                                             path + ".undo-copy"));
    QCOMPARE(file_contents(path + ".undo-copy"), old_bytes);
    QCOMPARE(file_contents(path), QByteArray("another photo"));
}

// A user may write a file of someone else's (a shared folder) but not set its times: Undo gives its bytes back all the
// same, rather than stopping after them and calling the file changed at the next try.
void tst_undo_copies::undo_into_a_file_of_another_owner()
{
    if (::geteuid() != 0)
        QSKIP("needs root, to act as another user");
    const QString made = photo("shared.jpg");
    QVERIFY(!made.isEmpty());
    const QByteArray old_bytes = file_contents(made), new_bytes = synced(made);
    QVERIFY(!new_bytes.isEmpty());
    // Outside the test's own temporary folder, which only root may enter.
    QTemporaryDir shared(QStringLiteral("/tmp/tst_undo_copies-shared-XXXXXX"));
    QVERIFY(shared.isValid());
    const QString base = shared.filePath("state"), path = shared.filePath("shared.jpg");
    QVERIFY(QDir().mkpath(base) && write_file(path, old_bytes));
    QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0 &&
            ::chmod(QFile::encodeName(path).constData(), 0666) == 0 &&
            ::chown(QFile::encodeName(base).constData(), 65534, 65534) == 0);
    const int code = in_killed_child([&] {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            return 20;
        undo_copies store(base);
        vtl::result<undo_record> written = write_with_copy(store, path, new_bytes);
        if (!written)
            return 22;
        undo_record record = std::move(written).value();
        if (!store.begin_undo())
            return 23;
        const vtl::status restored = store.put_back(path, record);
        if (!restored)
            std::fprintf(stderr, "%s\n", restored.reason().toUtf8().constData());
        return restored && store.finish_restores() ? 0 : 24;
    });
    QCOMPARE(code, 0);
    QCOMPARE(file_contents(path), old_bytes);
    QCOMPARE(QFileInfo(path).ownerId(), 0u);
}

// Undo of a file that already holds its old version (given back by hand, or by a try whose last step failed) lets
// the copy go, and leaves the file free for the next write: no lock of its stays behind until the copy goes.
void tst_undo_copies::file_given_back_already_is_let_go_unlocked()
{
    const QString path = photo("given_back.jpg");
    QVERIFY(!path.isEmpty());
    const QByteArray old_bytes = file_contents(path), new_bytes = synced(path);
    QVERIFY(!new_bytes.isEmpty());
    QTemporaryDir base;
    undo_copies store(base.path());
    vtl::result<undo_record> made = write_with_copy(store, path, new_bytes);
    QVERIFY2(made, qPrintable(made.reason()));
    undo_record record = std::move(made).value();
    QVERIFY(write_in_place(path, old_bytes));
    const QString copy = record.copy;

    QVERIFY(store.begin_undo());
    QVERIFY(store.put_back(path, record));
    QVERIFY(record.empty());
    const vtl::result<vtl::locked_file> next = vtl::locked_file::open(path, vtl::locked_file::access::read);
    QVERIFY2(next, qPrintable(next.reason()));
    QVERIFY(store.finish_restores());
    QVERIFY(!QFileInfo::exists(copy));
    QCOMPARE(file_contents(path), old_bytes);
}

namespace {

// The undo of a running program, in a child: writes the new version given by the third argument over the photo
// named by the second, with a store under the base named by the first, undoes it, and prints what Undo says.
int undo_scenario(int argc, char** argv, void (*arm)(int))
{
    if (argc < 4)
        return 2;
    const QString photo = QFile::decodeName(argv[2]);
    undo_copies store(QFile::decodeName(argv[1]));
    vtl::result<undo_record> made = write_with_copy(store, photo, file_contents(QFile::decodeName(argv[3])));
    if (!made)
        return 4;
    undo_record record = std::move(made).value();
    if (!store.begin_undo())
        return 5;
    if (arm)
        arm(1);
    const vtl::status restored = store.put_back(photo, record);
    const vtl::status finished = store.finish_restores();
    if (arm)
        arm(0);
    std::printf("%s\n", restored ? "restored" : restored.reason().toUtf8().constData());
    return finished ? 0 : 6;
}

// The next start, in a child: settles the folders under the base given as the argument and prints what the user
// is told, one line each. ORBALIN_FILE_SIZE_LIMIT limits the size of the files it writes; kill_at_write, when
// preloaded, counts only the settling.
int run_scenario(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    using arm_function = void (*)(int);
    const auto arm = reinterpret_cast<arm_function>(::dlsym(RTLD_DEFAULT, "kill_at_write_arm"));
    if (qgetenv(scenario_variable) == "undo")
        return undo_scenario(argc, argv, arm);
    if (qgetenv(scenario_variable) != "settle" || argc < 2)
        return 2;
    if (qEnvironmentVariableIsSet("ORBALIN_FILE_SIZE_LIMIT"))
        limit_file_size(qEnvironmentVariable("ORBALIN_FILE_SIZE_LIMIT").toLongLong());
    if (arm)
        arm(1);
    const QStringList told = undo_copies::settle_abandoned({QFile::decodeName(argv[1])});
    if (arm)
        arm(0);
    for (const QString& line : told)
        std::printf("%s\n", line.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(scenario_variable))
        return run_scenario(argc, argv);
    test_support::prepare_environment();
    QCoreApplication app(argc, argv);
    tst_undo_copies test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_undo_copies.moc"
