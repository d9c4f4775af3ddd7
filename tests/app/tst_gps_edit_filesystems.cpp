#include "engine/gps_edit.h"

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include "gps_files.h"
#include "test_main.h"

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

using test_support::file_contents;
using test_support::gps_state;
using test_support::non_gps_changes;
using test_support::non_gps_lines;
using test_support::png_crc32;
using test_support::write_file;

gps_pos position(const QString& latitude, const QString& longitude)
{
    gps_pos pos;
    pos.latitude = latitude;
    pos.latitude_ref = latitude.startsWith('-') ? "S" : "N";
    pos.longitude = longitude;
    pos.longitude_ref = longitude.startsWith('-') ? "W" : "E";
    pos.latitude_text = latitude;
    pos.longitude_text = longitude;
    return pos;
}

const vtl::exif_tag_map& sync_tags()
{
    static const vtl::exif_tag_map tags = gps_edit::sync_tags(position("47.5", "-8.25"), false, false);
    return tags;
}

// A JPEG of noise, which compresses badly: about three bytes a pixel.
bool make_noisy_jpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 state = 2654435761u;
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = (state = state * 1664525u + 1013904223u) >> 8;
    }
    return image.save(path, "JPG", 100);
}

qint64 free_bytes(const QString& folder)
{
    struct statvfs info
    {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

// The file systems here are a few megabytes small, far below the margin a write keeps free on a disk of everyday
// size: the room on them decides, as if the margin were met.
qint64 margin_met(const QString& folder)
{
    return free_bytes(folder) + undo_copies::free_space_margin;
}

// Runs a system command to its end, for a minute at most; its standard error when it failed.
bool run_command(const QString& program, const QStringList& arguments, QString* error = nullptr,
                 QByteArray* output = nullptr)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        if (error)
            *error = program + " did not finish";
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    const bool done = process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!done && error)
        *error = program + ": " + QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    return done;
}

// A file system mounted for one test in a folder of its own: an ext4 image through a loop device, or a tmpfs. It
// is unmounted, and its loop device detached, when the object goes, also when a check failed.
class mounted_folder
{
public:
    // Of an ext4 image with inodes of 128 bytes, which keep file times to the whole second, as FAT and exFAT do.
    static std::unique_ptr<mounted_folder> whole_second_ext4(QString* why)
    {
        std::unique_ptr<mounted_folder> folder(new mounted_folder);
        if (!folder->prepare(why))
            return nullptr;
        folder->image = folder->holder.filePath("ext4.img");
        if (!run_command("mkfs.ext4", {"-q", "-F", "-I", "128", folder->image, "16M"}, why))
            return nullptr;
        if (!folder->mount({"-o", "loop", folder->image}, why))
            return nullptr;
        return folder;
    }
    static std::unique_ptr<mounted_folder> tmpfs(qint64 bytes, QString* why)
    {
        std::unique_ptr<mounted_folder> folder(new mounted_folder);
        if (!folder->prepare(why) ||
            !folder->mount({"-t", "tmpfs", "-o", "size=" + QString::number(bytes), "orbalin-test"}, why))
            return nullptr;
        return folder;
    }

    ~mounted_folder()
    {
        if (mounted && !run_command("umount", {point}) && !run_command("umount", {"-l", point}))
            qWarning("Could not unmount %s", qUtf8Printable(point));
        if (image.isEmpty())
            return;
        // "mount -o loop" lets the device go with the mount; one still attached is detached here.
        QByteArray attached;
        run_command("losetup", {"-j", image}, nullptr, &attached);
        for (const QByteArray& line : attached.split('\n'))
            if (const int colon = line.indexOf(':'); colon > 0)
                run_command("losetup", {"-d", QString::fromLocal8Bit(line.left(colon))});
    }
    mounted_folder(const mounted_folder&) = delete;
    mounted_folder& operator=(const mounted_folder&) = delete;

    QString filePath(const QString& name) const { return point + QLatin1Char('/') + name; }
    QString path() const { return point; }

private:
    mounted_folder() = default;

    bool prepare(QString* why)
    {
        if (::geteuid() != 0) {
            *why = "mounting needs root";
            return false;
        }
        point = holder.filePath("mount");
        if (!holder.isValid() || !QDir().mkpath(point)) {
            *why = "no folder to mount on";
            return false;
        }
        return true;
    }
    bool mount(const QStringList& arguments, QString* why)
    {
        mounted = run_command("mount", arguments + QStringList{point}, why);
        return mounted;
    }

    QTemporaryDir holder;
    QString point;
    QString image;
    bool mounted = false;
};

// The bridge runs the fake tool (tests/vtl/fake_exiftool.pl) with the given settings while the object lives; the
// real tool comes back when it goes, also when a check failed.
class fake_tool
{
public:
    explicit fake_tool(const QMap<QByteArray, QByteArray>& settings) : names(settings.keys())
    {
        vtl::exiftool::shutdown();
        qputenv("VTL_EXIFTOOL_SCRIPT", QFINDTESTDATA("../vtl/fake_exiftool.pl").toUtf8());
        qputenv("FAKE_EXIFTOOL_MODE", "write");
        for (auto setting = settings.cbegin(); setting != settings.cend(); ++setting)
            qputenv(setting.key().constData(), setting.value());
    }
    ~fake_tool()
    {
        vtl::exiftool::shutdown();
        for (const QByteArray& name : names + QList<QByteArray>{"VTL_EXIFTOOL_SCRIPT", "FAKE_EXIFTOOL_MODE"})
            qunsetenv(name.constData());
    }
    fake_tool(const fake_tool&) = delete;
    fake_tool& operator=(const fake_tool&) = delete;

private:
    const QList<QByteArray> names;
};

// Waits until a new second of the clock has begun, so that what follows has most of a second to itself.
void wait_for_next_second()
{
    QThread::msleep(unsigned(1005 - QDateTime::currentMSecsSinceEpoch() % 1000));
}

// Another program changes one byte of the photo's image data, writing in place, and sets its modification time
// back: the size and the time stay as they were.
bool edit_image_data(const QString& path, const vtl::file_stamp& stamp)
{
    const QByteArray bytes = file_contents(path);
    // Within the compressed data, and not where a marker would come of it.
    int at = bytes.size() / 2;
    while (at < bytes.size() - 3 && (uchar(bytes[at - 1]) == 0xff || uchar(bytes[at]) >= 0xfe))
        ++at;
    const char flipped = char(bytes[at] ^ 0x01);
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY);
    if (fd < 0)
        return false;
    const bool written = ::pwrite(fd, &flipped, 1, at) == 1;
    ::close(fd);
    const timespec times[2] = {{0, UTIME_OMIT},
                               {time_t(stamp.modified_ns / 1000000000), long(stamp.modified_ns % 1000000000)}};
    return written && ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// A PNG made with QImage, with a text chunk; the CRC of the named chunk is spoilt, and the end chunk cut off when
// asked.
QByteArray spoilt_png(const QByteArray& chunk, bool cut_end)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setText("Comment", "made for a test");
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return QByteArray();
    for (int at = 8; at + 12 <= png.size();) {
        const int length = int(qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(png.constData() + at)));
        if (png.mid(at + 4, 4) == chunk) {
            const int crc_at = at + 8 + length;
            const quint32 right = png_crc32(png.mid(at + 4, 4 + length));
            qToBigEndian<quint32>(right ^ 0x00010000u, reinterpret_cast<uchar*>(png.data() + crc_at));
            break;
        }
        at += 12 + length;
    }
    if (cut_end)
        png.chop(12);
    return png;
}

} // namespace

class tst_gps_edit_filesystems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void same_second_edit_with_whole_second_times_data();
    void same_second_edit_with_whole_second_times();
    void write_cut_off_within_the_second_of_the_last_change_data();
    void write_cut_off_within_the_second_of_the_last_change();
    void room_for_the_write_data();
    void room_for_the_write();
    void tool_error_after_changing_the_file_data();
    void tool_error_after_changing_the_file();
    void png_with_bad_crc_data();
    void png_with_bad_crc();

private:
    QTemporaryDir dir;
};

void tst_gps_edit_filesystems::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty());
}

void tst_gps_edit_filesystems::cleanupTestCase()
{
    vtl::exiftool::shutdown();
}

void tst_gps_edit_filesystems::same_second_edit_with_whole_second_times_data()
{
    QTest::addColumn<bool>("large"); // past the size up to which files on fine-time file systems get a digest
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("undone"); // by Undo, or else the copies are let go, as the next sync does
    QTest::newRow("no other edit: undone exactly") << false << false << true;
    QTest::newRow("no other edit, large photo: undone exactly") << true << false << true;
    QTest::newRow("no other edit, large photo: its copy goes") << true << false << false;
    QTest::newRow("same-size edit within the write's second: left alone by Undo") << false << true << true;
    QTest::newRow("same-size edit of a large photo within the write's second: left alone by Undo")
        << true << true << true;
    QTest::newRow("same-size edit of a large photo within the write's second: its copy kept") << true << true << false;
}

// On a file system that keeps times to the whole second, another program's edit of the same size within the second
// of the write leaves the file's stamp as the write left it. Undo must still see it and keep the copy instead of
// writing over that edit, and so must the next sync, which lets the copies of the files written go.
void tst_gps_edit_filesystems::same_second_edit_with_whole_second_times()
{
    QFETCH(bool, large);
    QFETCH(bool, edited);
    QFETCH(bool, undone);
    QString why;
    const std::unique_ptr<mounted_folder> mounted = mounted_folder::whole_second_ext4(&why);
    if (!mounted)
        QSKIP(qPrintable("no ext4 image could be mounted: " + why));

    const QString original = dir.filePath(large ? "large.jpg" : "small.jpg");
    if (!QFileInfo::exists(original))
        QVERIFY(large ? make_noisy_jpeg(original, 1000, 800)
                      : test_support::make_tagged_jpeg(original, {"-Artist=Someone", "-GPSAltitude=12"}));
    if (large)
        QVERIFY(QFileInfo(original).size() > qint64(1) << 20);
    const QByteArray before = file_contents(original);
    const QStringList before_tags = non_gps_lines(original);

    QTemporaryDir base;
    undo_copies copies(base.path());
    copies.set_free_space_probe(margin_met);
    gps_edit::undo_records records;
    exif_cache cache;
    std::unique_ptr<gps_edit> edit;
    QString path;
    QByteArray other_version;
    // The other program's edit must fall into the second of the write; a write that ends just past a second's turn
    // is tried again with another photo.
    bool same_second = false;
    for (int attempt = 1; attempt <= 5 && !same_second; ++attempt) {
        if (!path.isEmpty()) {
            copies.forget(records.at(path));
            records.erase(path);
        }
        path = mounted->filePath(QStringLiteral("photo%1.jpg").arg(attempt));
        QVERIFY(QFile::copy(original, path));
        QCOMPARE(vtl::file_stamp::of(path).modified_ns % 1000000000, qint64(0));
        QVERIFY(vtl::file_stamp::of(path).coarse_times());
        cache.load(path);
        edit = std::make_unique<gps_edit>(cache, records, copies);
        wait_for_next_second();
        QVERIFY(edit->edit(path, sync_tags()));
        QCOMPARE(edit->failed(), QStringList());
        const vtl::file_stamp written = records.at(path).after;
        if (!edited) {
            same_second = true;
            break;
        }
        QVERIFY(edit_image_data(path, written));
        same_second = vtl::file_stamp::of(path) == written;
        other_version = file_contents(path);
    }
    QVERIFY(same_second);
    QCOMPARE(non_gps_changes(before_tags, non_gps_lines(path)), QStringList());
    QVERIFY(gps_state(path).contains("GPSLatitude=47.5"));
    QVERIFY(file_contents(records.at(path).copy) == before);
    const QByteArray now = file_contents(path);
    const QString kept = path + ".undo-copy";
    const QString told = edited ? "; the file as it was before the edit is kept as " + kept : QString();

    if (!undone) {
        const QStringList let_go = copies.let_go(records);
        QCOMPARE(let_go, edited ? QStringList{path + QString::fromUtf8(" \u2014 ") +
                                              "it was changed, moved or replaced since it was written" + told}
                                : QStringList());
    } else if (!edited) {
        QVERIFY(edit->undo(path));
        edit->finish_undo();
        QCOMPARE(edit->failed(), QStringList());
    } else {
        QVERIFY(!edit->undo(path));
        QCOMPARE(edit->failed(), QStringList{path});
        QCOMPARE(edit->reasons().at(0), "it was changed by another program since the edit; not restored" + told);
    }
    QVERIFY(records.empty());
    QVERIFY(file_contents(path) == (undone && !edited ? before : now));
    if (edited)
        QVERIFY(file_contents(kept) == before);
    QCOMPARE(QDir(mounted->path()).entryList({"photo*"}, QDir::Files | QDir::Hidden),
             edited ? QStringList({QFileInfo(path).fileName(), QFileInfo(kept).fileName()})
                    : QStringList(QFileInfo(path).fileName()));
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
}

void tst_gps_edit_filesystems::write_cut_off_within_the_second_of_the_last_change_data()
{
    // Where the fake tool dies in the middle of its in-place write of a new version of the same size.
    QTest::addColumn<QByteArray>("die_at");
    QTest::addColumn<bool>("new_version");
    QTest::addColumn<QString>("told");
    QTest::newRow("before the copy back") << QByteArray("temporary") << false << "the file was left as it was";
    QTest::newRow("in the middle of the copy back") << QByteArray("copy") << true << "the file holds the new data";
}

// A photo written to a card and synced at once: the tool is cut off while it copies a new version of the same size
// over it, within the second of the photo's last change. The file's times alone cannot show the change there; the
// write must still be told from one that had not begun, and the file must not be left a mix of both versions.
void tst_gps_edit_filesystems::write_cut_off_within_the_second_of_the_last_change()
{
    QFETCH(QByteArray, die_at);
    QFETCH(bool, new_version);
    QFETCH(QString, told);
    QString why;
    const std::unique_ptr<mounted_folder> mounted = mounted_folder::whole_second_ext4(&why);
    if (!mounted)
        QSKIP(qPrintable("no ext4 image could be mounted: " + why));
    QTemporaryDir scratch;
    const QString path = mounted->filePath("photo.jpg");
    const QByteArray old_bytes(90000, 'o'), new_bytes(90000, 'n');
    QVERIFY(write_file(scratch.filePath("new"), new_bytes));

    auto tool = std::make_unique<fake_tool>(
        QMap<QByteArray, QByteArray>{{"FAKE_EXIFTOOL_NEW", scratch.filePath("new").toUtf8()},
                                     {"FAKE_EXIFTOOL_STATE", scratch.filePath("died").toUtf8()},
                                     {"FAKE_EXIFTOOL_DIE_AT", die_at}});
    // The tool is running before the second begins, so that the photo's arrival and the write share it.
    vtl::exiftool::read_tags(scratch.filePath("new"));
    exif_cache cache;
    QTemporaryDir base;
    undo_copies copies(base.path());
    copies.set_free_space_probe(margin_met);
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    wait_for_next_second();
    QVERIFY(write_file(path, old_bytes));
    const bool done = edit.edit(path, sync_tags());
    tool.reset();

    QVERIFY(!done);
    QCOMPARE(edit.failed(), QStringList{path});
    QVERIFY2(edit.reasons().at(0).contains(told), qPrintable(edit.reasons().at(0)));
    QVERIFY(file_contents(path) == (new_version ? new_bytes : old_bytes));
    QCOMPARE(QDir(mounted->path()).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
    QCOMPARE(records.size(), std::size_t(new_version));
    if (!new_version)
        return;
    QVERIFY(edit.undo(path));
    edit.finish_undo();
    QVERIFY(file_contents(path) == old_bytes);
}

void tst_gps_edit_filesystems::room_for_the_write_data()
{
    QTest::addColumn<bool>("tight");     // the file system keeps room for the tool's temporary file only
    QTest::addColumn<bool>("fills");     // it fills after the check for room: the check finds plenty
    QTest::addColumn<bool>("twin");      // the photo has a second name, a hard link
    QTest::addColumn<QString>("result"); // "refused", "in place" or "renamed"
    QTest::addColumn<bool>("linked");    // the photo is loaded through a link from a folder with plenty of room
    QTest::newRow("room for the temporary file only: not written") << true << false << true << "refused" << false;
    QTest::newRow("room for the write and its growth: written in place")
        << false << false << true << "in place" << false;
    QTest::newRow("full after the check: renamed by the tool, the twin keeps the old version")
        << true << true << true << "renamed" << false;
    QTest::newRow("full after the check, no other name: renamed by the tool")
        << true << true << false << "renamed" << false;
    // The tool's temporary file goes beside the link, but the photo grows where it lies.
    QTest::newRow("through a link, no room where the photo lies: not written")
        << true << false << false << "refused" << true;
    QTest::newRow("through a link, full after the check: renamed by the tool where the photo lies, the link kept")
        << true << true << false << "renamed" << true;
}

// A photo whose growth crosses a page of a small tmpfs. With room for the tool's temporary file but not for the
// photo to grow in place, the check for room refuses it; should the disk fill after the check, the tool writes
// its new version under the photo's name as a new file, which is no other file taking its place. A photo loaded
// through a link is written where it lies: the link stays, and leads to the new version.
void tst_gps_edit_filesystems::room_for_the_write()
{
    QFETCH(bool, tight);
    QFETCH(bool, fills);
    QFETCH(bool, twin);
    QFETCH(QString, result);
    QFETCH(bool, linked);
    QString why;
    const std::unique_ptr<mounted_folder> mounted = mounted_folder::tmpfs(qint64(4) << 20, &why);
    if (!mounted)
        QSKIP(qPrintable("no tmpfs could be mounted: " + why));

    // A comment pads the photo to just below the end of a page, the unit tmpfs gives files room in.
    const qint64 page = ::sysconf(_SC_PAGESIZE);
    const QString original = dir.filePath("paged.jpg");
    QVERIFY(test_support::make_tagged_jpeg(original, {"-Comment=x", "-Artist=Someone"}));
    const qint64 padding = (2 * page - 40 - QFileInfo(original).size() % page) % page;
    QVERIFY(test_support::run_tool({"-Comment=" + QString(int(padding) + 1, 'x'), "-overwrite_original", original})
                .contains("1 image files updated"));
    const qint64 size = QFileInfo(original).size();
    QCOMPARE(size % page, page - 40);
    const QByteArray before = file_contents(original);
    const QStringList before_tags = non_gps_lines(original);

    // The same write elsewhere tells what the new version takes.
    const QString elsewhere = dir.filePath("paged_elsewhere.jpg");
    QFile::remove(elsewhere);
    QVERIFY(QFile::copy(original, elsewhere));
    {
        exif_cache cache;
        cache.load(elsewhere);
        QTemporaryDir base;
        undo_copies copies(base.path());
        gps_edit::undo_records records;
        gps_edit edit(cache, records, copies);
        QVERIFY(edit.edit(elsewhere, sync_tags()));
    }
    const QByteArray written = file_contents(elsewhere);
    const qint64 new_pages = (written.size() + page - 1) / page;
    QVERIFY(new_pages > (size + page - 1) / page);

    const QString path = mounted->filePath("photo.jpg"), twin_path = mounted->filePath("twin.jpg");
    QVERIFY(QFile::copy(original, path));
    if (twin)
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(twin_path).constData()), 0);
    if (tight) {
        QVERIFY(
            write_file(mounted->filePath("filler"), QByteArray(free_bytes(mounted->path()) - new_pages * page, 'f')));
        QCOMPARE(free_bytes(mounted->path()), new_pages * page);
    }
    const vtl::file_stamp stamp = vtl::file_stamp::of(path);
    QTemporaryDir roomy;
    const QString loaded = linked ? roomy.filePath("photo.jpg") : path;
    if (linked)
        QVERIFY(QFile::link(path, loaded));

    exif_cache cache;
    cache.load(loaded);
    QTemporaryDir base;
    undo_copies copies(base.path());
    if (fills)
        copies.set_free_space_probe([](const QString&) { return qint64(1) << 40; });
    else
        copies.set_free_space_probe(margin_met);
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    const bool done = edit.edit(loaded, sync_tags());

    QStringList files = {"photo.jpg"};
    if (twin)
        files << "twin.jpg";
    if (tight)
        files << "filler";
    files.sort();
    QCOMPARE(QDir(mounted->path()).entryList(QDir::Files | QDir::Hidden), files);
    if (result == "refused") {
        QVERIFY(!done);
        QCOMPARE(edit.failed(), QStringList{loaded});
        if (linked)
            QCOMPARE(QFileInfo(loaded).symLinkTarget(), path);
        QVERIFY2(edit.reasons().at(0).startsWith("there is not enough free space in its folder for the metadata "
                                                 "tool's write") &&
                     edit.reasons().at(0).endsWith("not written"),
                 qPrintable(edit.reasons().at(0)));
        QVERIFY(file_contents(path) == before);
        QCOMPARE(vtl::file_stamp::of(path), stamp);
        QVERIFY(records.empty());
        QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
        return;
    }

    QVERIFY(file_contents(path) == written);
    QCOMPARE(non_gps_changes(before_tags, non_gps_lines(path)), QStringList());
    QCOMPARE(records.size(), std::size_t(1));
    if (result == "in place") {
        QVERIFY(done);
        QCOMPARE(edit.failed(), QStringList());
        QVERIFY(vtl::file_stamp::of(path).same_file(stamp));
    } else {
        QVERIFY(!done);
        QCOMPARE(edit.failed(), QStringList{loaded});
        QString told = "the metadata tool could not write it in place, for lack of room, and put its new version in "
                       "its place as a new file";
        if (twin)
            told += "; its other names (hard links) keep the file as it was before the edit";
        QCOMPARE(edit.reasons().at(0), told + "; Undo gives it back as it was before the edit");
        QVERIFY(!vtl::file_stamp::of(path).same_file(stamp));
    }
    if (twin)
        QVERIFY(file_contents(twin_path) == (result == "in place" ? written : before));
    if (linked)
        QCOMPARE(QFileInfo(loaded).symLinkTarget(), path);

    QVERIFY(edit.undo(loaded));
    edit.finish_undo();
    QCOMPARE(edit.failed().size(), result == "in place" ? 0 : 1);
    QVERIFY(file_contents(path) == before);
    if (twin)
        QVERIFY(file_contents(twin_path) == before);
    if (linked)
        QCOMPARE(QFileInfo(loaded).symLinkTarget(), path);
    QVERIFY(records.empty());
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
}

void tst_gps_edit_filesystems::tool_error_after_changing_the_file_data()
{
    QTest::addColumn<QByteArray>("error");
    QTest::addColumn<QByteArray>("error_at"); // "copy": half of the copy back done
    QTest::addColumn<QString>("then");        // "undo", "next sync" or "next start"
    QTest::newRow("error after the whole copy back")
        << QByteArray("Error: Error renaming temporary file") << QByteArray() << "undo";
    QTest::newRow("minor error after the whole copy back")
        << QByteArray("Error: [minor] Bad PreviewImage directory") << QByteArray() << "undo";
    QTest::newRow("error in the middle of the copy back")
        << QByteArray("Error: Error writing output file") << QByteArray("copy") << "undo";
    QTest::newRow("error after the whole copy back, no undo before the next sync")
        << QByteArray("Error: Error renaming temporary file") << QByteArray() << "next sync";
    QTest::newRow("error after the whole copy back, no undo before the end")
        << QByteArray("Error: Error renaming temporary file") << QByteArray() << "next start";
}

// A tool that reports an error after it changed the file: the file is named, keeps its copy and its Undo, and
// Undo gives it back byte for byte. Without an undo the copy is never let go, as what the tool left may be damaged:
// the next sync, or the next start, keeps it beside the file and names it.
void tst_gps_edit_filesystems::tool_error_after_changing_the_file()
{
    QFETCH(QByteArray, error);
    QFETCH(QByteArray, error_at);
    QFETCH(QString, then);
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg"), new_version = folder.filePath("new.jpg");
    QVERIFY(test_support::make_tagged_jpeg(path, {"-Artist=Someone"}));
    QVERIFY(QFile::copy(path, new_version));
    QVERIFY(test_support::run_tool({"-GPSLatitude=47.5", "-GPSLatitudeRef=N", "-overwrite_original", new_version})
                .contains("1 image files updated"));
    const QByteArray before = file_contents(path), after = file_contents(new_version);
    exif_cache cache;
    cache.load(path);

    auto tool = std::make_unique<fake_tool>(QMap<QByteArray, QByteArray>{{"FAKE_EXIFTOOL_NEW", new_version.toUtf8()},
                                                                         {"FAKE_EXIFTOOL_ERROR", error},
                                                                         {"FAKE_EXIFTOOL_ERROR_AT", error_at}});
    QTemporaryDir base;
    undo_copies copies(base.path());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    const bool done = edit.edit(path, sync_tags());
    tool.reset();

    QVERIFY(!done);
    QVERIFY(file_contents(path) == (error_at == "copy" ? after.left(after.size() / 2) : after));
    QCOMPARE(edit.failed(), QStringList{path});
    QCOMPARE(edit.reasons().at(0), QStringLiteral("the metadata tool reported an error, but changed the file; Undo "
                                                  "gives it back as it was before the edit"));
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"new.jpg", "photo.jpg"}));

    if (then != "undo") {
        const QString kept = path +
                             " \u2014 the metadata tool reported an error as it wrote it; the file as it was "
                             "before the edit is kept as " +
                             path + ".undo-copy";
        QStringList told;
        if (then == "next sync") {
            told = copies.let_go(records);
        } else {
            std::unique_ptr<undo_copies> ended(new undo_copies(base.path()));
            gps_edit::undo_records again;
            // The same write in a store that ends as the program does, settled by the next start.
            QVERIFY(write_file(path, before));
            tool = std::make_unique<fake_tool>(QMap<QByteArray, QByteArray>{{"FAKE_EXIFTOOL_NEW", new_version.toUtf8()},
                                                                            {"FAKE_EXIFTOOL_ERROR", error}});
            QVERIFY(!gps_edit(cache, again, *ended).edit(path, sync_tags()));
            tool.reset();
            ended.reset();
            told = undo_copies::settle_abandoned({base.path()});
        }
        QCOMPARE(told, QStringList(kept));
        QVERIFY(file_contents(path + ".undo-copy") == before);
        QVERIFY(file_contents(path) == after);
        return;
    }
    QVERIFY(edit.undo(path));
    edit.finish_undo();
    QCOMPARE(edit.failed().size(), 1);
    QVERIFY(file_contents(path) == before);
    QVERIFY(records.empty());
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
}

void tst_gps_edit_filesystems::png_with_bad_crc_data()
{
    QTest::addColumn<QByteArray>("chunk"); // whose CRC is wrong
    QTest::addColumn<bool>("cut_end");
    QTest::addColumn<QString>("told"); // empty when written
    QTest::newRow("bad CRC of a text chunk, file whole: written as it stands")
        << QByteArray("tEXt") << false << QString();
    QTest::newRow("bad CRC of the image data, file whole: written as it stands")
        << QByteArray("IDAT") << false << QString();
    QTest::newRow("bad CRC of a text chunk, end cut off: refused with the first error")
        << QByteArray("tEXt") << true
        << "the metadata tool could not write it (Error: [minor] Bad CRC for tEXt chunk; Error: Error writing output "
           "file); the file was left as it was";
    QTest::newRow("bad CRC of the image data, end cut off: refused with the first error")
        << QByteArray("IDAT") << true
        << "the metadata tool could not write it (Error: [minor] Bad CRC for IDAT chunk; Error: Error writing output "
           "file); the file was left as it was";
}

// The tool refuses a PNG with a bad CRC unless minor errors are ignored, and writes it then when nothing else is
// wrong; when that second try fails too, what the tool found first is what names the damage.
void tst_gps_edit_filesystems::png_with_bad_crc()
{
    QFETCH(QByteArray, chunk);
    QFETCH(bool, cut_end);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    const QByteArray before = spoilt_png(chunk, cut_end);
    QVERIFY(!before.isEmpty() && write_file(path, before));
    const QStringList before_tags = non_gps_lines(path);
    exif_cache cache;
    cache.load(path);

    QTemporaryDir base;
    undo_copies copies(base.path());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    const bool done = edit.edit(path, sync_tags());
    if (!told.isEmpty()) {
        QVERIFY(!done);
        QCOMPARE(edit.failed(), QStringList{path});
        QCOMPARE(edit.reasons().at(0), told);
        QVERIFY(file_contents(path) == before);
        QVERIFY(records.empty());
        return;
    }
    QVERIFY(done);
    QCOMPARE(edit.failed(), QStringList());
    QVERIFY(gps_state(path).contains("GPSLatitude=47.5"));
    QCOMPARE(non_gps_changes(before_tags, non_gps_lines(path)), QStringList());
    QVERIFY(edit.undo(path));
    edit.finish_undo();
    QVERIFY(file_contents(path) == before);
}

ORBALIN_TEST_GUILESS_MAIN(tst_gps_edit_filesystems)
#include "tst_gps_edit_filesystems.moc"
