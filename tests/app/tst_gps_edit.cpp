#include "engine/file_paths.h"
#include "engine/gps_edit.h"

#include "vtl/file_copy.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>
#include <QtTest>

#include "child_process.h"
#include "corpus.h"
#include "file_size_limit.h"
#include "gps_files.h"
#include "owned_process.h"
#include "test_main.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using test_support::with_file_size_limit;

using test_support::copy_corpus_file;
using test_support::corpus_photos;
using test_support::file_contents;
using test_support::gps_state;
using test_support::misplace_ifd0;
using test_support::non_gps_changes;
using test_support::non_gps_lines;
using test_support::read_only_file;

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

enum class edit_kind
{
    position,     // sync orders 0, 1, 2 and 4
    set_position, // sync order 3 with both fields filled
    clear,        // sync order 3 with an empty field
    removal,
};

vtl::exif_tag_map edit_tags(edit_kind kind, bool has_xmp_gps)
{
    switch (kind) {
    case edit_kind::position:
        return gps_edit::sync_tags(position("47.5", "-8.25"), has_xmp_gps, false);
    case edit_kind::set_position:
        return gps_edit::sync_tags(position("-33.125", "151.5"), has_xmp_gps, true);
    case edit_kind::clear:
        return gps_edit::sync_tags(gps_pos(), has_xmp_gps, true);
    case edit_kind::removal:
        break;
    }
    return gps_edit::removal_tags();
}

// Sets the seconds of the EXIF GPSLatitude of a JPEG to 0/0, a value the tool prints empty.
bool undefine_latitude_seconds(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const int tiff = bytes.indexOf(QByteArray("Exif\0\0", 6)) + 6;
    if (tiff < 6)
        return false;
    const bool little = bytes.mid(tiff, 2) == "II";
    const auto u16 = [&](int at) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + tiff + at);
        return little ? qFromLittleEndian<quint16>(p) : qFromBigEndian<quint16>(p);
    };
    const auto u32 = [&](int at) {
        const auto* p = reinterpret_cast<const uchar*>(bytes.constData() + tiff + at);
        return little ? qFromLittleEndian<quint32>(p) : qFromBigEndian<quint32>(p);
    };
    // The entry of a tag in the directory at dir: its value field, or -1.
    const auto entry = [&](int dir, int tag) {
        for (int i = 0, n = u16(dir); i < n; ++i)
            if (u16(dir + 2 + 12 * i) == tag)
                return dir + 2 + 12 * i + 8;
        return -1;
    };
    const int gps_pointer = entry(int(u32(4)), 0x8825);
    if (gps_pointer < 0)
        return false;
    const int latitude = entry(int(u32(gps_pointer)), 0x0002);
    if (latitude < 0)
        return false;
    const int denominator = tiff + int(u32(latitude)) + 20;
    bytes.replace(denominator, 4, QByteArray(4, '\0'));
    return file.seek(0) && file.write(bytes) == bytes.size();
}

// Writes the bytes into the file in place, as the tool's copy back and a restore do.
bool write_in_place(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::ReadWrite) && out.write(bytes) == bytes.size() && out.resize(bytes.size());
}

// The copy a write of the file keeps, made as an edit makes it; empty, with why set, when it cannot be made.
undo_record copy_for_write(undo_copies& store, const QString& path, QString* why)
{
    const vtl::result<vtl::locked_file> file = vtl::locked_file::open(path, vtl::locked_file::access::read);
    if (!file) {
        *why = file.reason();
        return undo_record();
    }
    vtl::result<undo_record> made = store.make_copy(path, file.value());
    if (!made) {
        *why = made.reason();
        return undo_record();
    }
    return std::move(made).value();
}

// Notes the file as a write left it; why not, or empty.
QString note_written(undo_copies& store, const QString& path, undo_record& record)
{
    const vtl::result<vtl::locked_file> file = vtl::locked_file::open(path, vtl::locked_file::access::read);
    if (!file)
        return file.reason();
    store.written(file.value(), record);
    return QString();
}

// What a program started in a child process said before it ended, and whether it ended as planned.
struct ended_program
{
    QMap<QString, QString> said;
    QString trouble; // empty when the child ran its steps and ended as planned
};

// The child's side: what it says goes to the test through a pipe, and it ends by SIGKILL, the way a killed program
// ends, without a destructor or exit handler run.
class child_channel
{
public:
    explicit child_channel(int fd) : out(fd) {}
    void say(const QString& key, const QString& value) { text += (key + QLatin1Char('=') + value).toUtf8() + '\n'; }
    [[noreturn]] void die()
    {
        for (qint64 done = 0; done < text.size();) {
            const ssize_t n = ::write(out, text.constData() + done, size_t(text.size() - done));
            if (n <= 0 && errno != EINTR)
                break;
            done += std::max<ssize_t>(n, 0);
        }
        ::kill(::getpid(), SIGKILL);
        ::_exit(1);
    }

private:
    int out;
    QByteArray text;
};

// Runs the steps in a forked child, which ends when they call die(), or else as they return, by SIGKILL in both
// cases: steps that end their store before play a program that quits, the others one that is killed. A child
// that does not end within half a minute is killed and reaped.
ended_program in_child(const std::function<void(child_channel&)>& steps)
{
    ended_program ended;
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) {
        ended.trouble = QStringLiteral("no pipe");
        return ended;
    }
    const pid_t parent = ::getpid();
    const pid_t child = ::fork();
    if (child == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        ::close(channel[0]);
        child_channel said(channel[1]);
        steps(said);
        said.die();
    }
    ::close(channel[1]);
    if (child < 0) {
        ::close(channel[0]);
        ended.trouble = QStringLiteral("no child");
        return ended;
    }
    QByteArray text;
    QElapsedTimer clock;
    clock.start();
    for (bool open = true; open && clock.elapsed() < 30000;) {
        pollfd waiting{channel[0], POLLIN, 0};
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n > 0)
            text.append(buffer, int(n));
        open = n > 0 || (n < 0 && errno == EINTR);
    }
    ::close(channel[0]);
    int status = 0;
    pid_t reaped = 0;
    while (clock.elapsed() < 30000 && (reaped = ::waitpid(child, &status, WNOHANG)) == 0)
        QTest::qSleep(10);
    if (reaped != child) {
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ended.trouble = QStringLiteral("the child did not end in time");
        return ended;
    }
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        ended.trouble = QStringLiteral("the child ended otherwise than planned (status %1)").arg(status);
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty())
            ended.said.insert(QString::fromUtf8(line.left(line.indexOf('='))),
                              QString::fromUtf8(line.mid(line.indexOf('=') + 1)));
    return ended;
}

} // namespace

Q_DECLARE_METATYPE(edit_kind)

class tst_gps_edit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void clear_list_keeps_position_and_version();
    void exact_undo_data();
    void exact_undo();
    void removal_leaves_no_gps_behind();
    void failed_edit_data();
    void failed_edit();
    void failed_undo_keeps_record();
    void file_edited_twice_keeps_first_record();
    void write_cut_off_data();
    void write_cut_off();
    void every_edit_undone_exactly_data();
    void every_edit_undone_exactly();
    void file_changed_since_edit_not_restored_data();
    void file_changed_since_edit_not_restored();
    void file_written_only_by_dropping_metadata_left_alone();
    void file_the_tool_leaves_unchanged_named();
    void files_left_unchanged_keep_no_copy();
    void files_planned_but_not_reached_keep_no_copy();
    void copy_taken_away_before_its_write_data();
    void copy_taken_away_before_its_write();
    void one_file_under_several_names_written_once();
    void copies_in_private_folder();
    void no_write_without_room_for_the_copy_data();
    void no_write_without_room_for_the_copy();
    void undo_cut_off_keeps_the_copy_data();
    void undo_cut_off_keeps_the_copy();
    void write_cut_off_settled_at_the_next_start_data();
    void write_cut_off_settled_at_the_next_start();
    void failed_undo_settled_at_the_next_start_data();
    void failed_undo_settled_at_the_next_start();
    void journal_line_written_in_part_leaves_no_trace();
    void file_replaced_during_the_write_data();
    void file_replaced_during_the_write();
    void own_file_under_the_tool_temporary_name_left_alone_data();
    void own_file_under_the_tool_temporary_name_left_alone();
    void own_file_under_the_tool_temporary_name_outlives_a_kill();
    void checked_open_refuses_what_took_the_path_data();
    void checked_open_refuses_what_took_the_path();
    void no_regular_file_at_the_path_after_the_write_data();
    void no_regular_file_at_the_path_after_the_write();
    void two_programs_sync_the_same_files_data();
    void two_programs_sync_the_same_files();

private:
    // A copy of the corpus file, or a generated JPEG, with the tool's assignments applied; empty on failure.
    QString prepare(const QString& name, const QString& corpus_file, const QStringList& assignments);
    // A byte copy of the file under a fresh name in the test's folder; empty on failure.
    QString copy_of(const QString& original);
    // A generated JPEG with EXIF GPS, loaded into the cache; empty on failure.
    QString loaded_gps_photo(const QString& name, exif_cache& cache);
    // A file made for a case that real cameras make rarely or the corpus lacks, with the tool's assignments
    // applied; empty on failure.
    QString crafted(const QString& kind, const QStringList& assignments);

    QTemporaryDir dir;
    undo_copies store;
    int files_made = 0;
};

void tst_gps_edit::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty());
}

void tst_gps_edit::cleanupTestCase()
{
    vtl::exiftool::shutdown();
}

QString tst_gps_edit::prepare(const QString& name, const QString& corpus_file, const QStringList& assignments)
{
    const QString path = dir.filePath(QString::number(++files_made) + QLatin1Char('_') + name);
    if (corpus_file.isEmpty())
        return test_support::make_tagged_jpeg(path, assignments) ? path : QString();
    if (!copy_corpus_file(corpus_file, path))
        return QString();
    if (!assignments.isEmpty() &&
        !test_support::run_tool(assignments + QStringList{"-overwrite_original", path}).contains("1 image files"))
        return QString();
    return path;
}

QString tst_gps_edit::copy_of(const QString& original)
{
    const QString path = dir.filePath(QString::number(++files_made) + QLatin1Char('_') +
                                      QFileInfo(original).fileName().section(QLatin1Char('_'), 1));
    return QFile::copy(original, path) ? path : QString();
}

QString tst_gps_edit::loaded_gps_photo(const QString& name, exif_cache& cache)
{
    const QString path = prepare(name, QString(), {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N"});
    if (!path.isEmpty())
        cache.load(path);
    return path;
}

QString tst_gps_edit::crafted(const QString& kind, const QStringList& assignments)
{
    const QString stem =
        dir.filePath(QString::number(++files_made) + QLatin1Char('_') + QString(kind).replace(' ', '_'));
    QString path = stem + ".jpg";
    if (kind == "extended XMP") {
        // More XMP than one JPEG segment holds: the tool spreads it over extended XMP segments.
        QFile text(stem + ".txt");
        if (!text.open(QIODevice::WriteOnly) || !test_support::make_jpeg(path))
            return QString();
        QByteArray noise(90000, '\0');
        for (int i = 0; i < noise.size(); ++i)
            noise[i] = char((i * 7919 + i / 13) & 0xff);
        text.write(noise.toBase64());
        text.close();
        if (!test_support::run_tool({"-XMP-GDepth:DepthImage<=" + text.fileName(), "-XMP-GDepth:Mime=image/png",
                                     "-overwrite_original", path})
                 .contains("1 image files updated"))
            return QString();
    } else if (kind == "text after IDAT") {
        path = stem + ".png";
        if (!test_support::make_png_with_text_after_image(path, "Datecreate", "2021-03-04T05:06:07"))
            return QString();
    } else if (kind == "large") {
        QImage image(4000, 3000, QImage::Format_RGB32);
        quint32 state = 12345;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = (state = state * 1664525u + 1013904223u) >> 8;
        }
        if (!image.save(path, "JPG", 95))
            return QString();
    } else if (kind == "video") {
        path = stem + ".mov";
        if (!test_support::make_quicktime(path, "+48.1000+011.5000/"))
            return QString();
    }
    if (!assignments.isEmpty() &&
        !test_support::run_tool(assignments + QStringList{"-overwrite_original", path}).contains("1 image files"))
        return QString();
    return path;
}

void tst_gps_edit::clear_list_keeps_position_and_version()
{
    std::vector<QString> expected = gps_edit::undo_gps_tags();
    for (const char* kept : {"GPSLatitude", "GPSLatitudeRef", "GPSLongitude", "GPSLongitudeRef", "GPSVersionID"})
        expected.erase(std::find(expected.begin(), expected.end(), QLatin1String(kept)));
    QCOMPARE(gps_edit::clear_gps_tags(), expected);
    QCOMPARE(expected.size(), std::size_t(27));
}

void tst_gps_edit::exact_undo_data()
{
    QTest::addColumn<QString>("corpus_file");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("suffix");

    const QStringList exif = {"-GPS:GPSLatitude=12 34 56.789012345", "-GPS:GPSLatitudeRef=N",
                              "-GPS:GPSLongitude=98.7654321987", "-GPS:GPSLongitudeRef=W"};
    const QStringList xmp = {"-XMP-exif:GPSLatitude=48.1234567891", "-XMP-exif:GPSLongitude=-11.9876543219"};

    QTest::newRow("EXIF only") << QString() << exif << "jpg";
    QTest::newRow("XMP only") << QString() << xmp << "jpg";
    QTest::newRow("EXIF and XMP") << QString() << exif + xmp << "jpg";
    QTest::newRow("no GPS") << QString() << QStringList() << "jpg";
    QTest::newRow("altitude below sea level")
        << QString()
        << exif + xmp +
               QStringList{"-GPS:GPSAltitude=12.375", "-GPS:GPSAltitudeRef=1", "-XMP-exif:GPSAltitude=99.5",
                           "-XMP-exif:GPSAltitudeRef=1"}
        << "jpg";
    QTest::newRow("time stamp") << QString()
                                << exif + xmp +
                                       QStringList{"-GPS:GPSTimeStamp=10:20:30.5", "-GPS:GPSDateStamp=2020:01:02",
                                                   "-XMP-exif:GPSTimeStamp=2021:03:04 05:06:07Z"}
                                << "jpg";
    QTest::newRow("datum and direction") << QString()
                                         << exif + xmp +
                                                QStringList{"-GPS:GPSMapDatum=WGS-84",
                                                            "-GPS:GPSImgDirection=123.45",
                                                            "-GPS:GPSImgDirectionRef=M",
                                                            "-GPS:GPSProcessingMethod=GPS",
                                                            "-GPS:GPSSpeed=3.5",
                                                            "-GPS:GPSSpeedRef=K",
                                                            "-XMP-exif:GPSMapDatum=WGS-84",
                                                            "-XMP-exif:GPSImgDirection=200.5",
                                                            "-XMP-exif:GPSImgDirectionRef=T",
                                                            "-XMP-exif:GPSSpeed=12",
                                                            "-XMP-exif:GPSSpeedRef=M"}
                                         << "jpg";
    QTest::newRow("camera, south (corpus)") << "Kodak_CX7530.jpg" << QStringList() << "jpg";
    QTest::newRow("camera, west (corpus)") << "FujiFilm_FinePixS1Pro_1.jpg" << QStringList() << "jpg";
    QTest::newRow("phone at 0, 0 (corpus)") << "Samsung_GT-I9000_Galaxy_S.jpg" << QStringList() << "jpg";
    QTest::newRow("video with QuickTime GPS (corpus)") << "with-gps.mp4" << QStringList() << "mp4";
    QTest::newRow("video without GPS (corpus)") << "sample.3gp" << QStringList() << "3gp";
    QTest::newRow("video with XMP GPS (corpus)") << "sample.3gp" << xmp << "3gp";
    QTest::newRow("PNG (corpus)") << "photoshop-8x12-rgb24-all-metadata.png" << QStringList() << "png";
    QTest::newRow("PNG with EXIF and XMP GPS (corpus)")
        << "photoshop-8x12-rgb24-all-metadata.png" << exif + xmp << "png";
}

void tst_gps_edit::exact_undo()
{
    QFETCH(QString, corpus_file);
    QFETCH(QStringList, assignments);
    QFETCH(QString, suffix);
    if (!corpus_file.isEmpty() && !QFile::exists(QDir(corpus_photos()).filePath(corpus_file)))
        QSKIP("the corpus of real files is not there");

    // Each edit starts from a byte copy of one prepared file, so one reading of its GPS serves them all.
    const QString original = prepare(QStringLiteral("file.") + suffix, corpus_file, assignments);
    QVERIFY(!original.isEmpty());
    const QByteArray before = gps_state(original);
    for (const edit_kind kind : {edit_kind::position, edit_kind::set_position, edit_kind::clear, edit_kind::removal}) {
        const QString path = copy_of(original);
        QVERIFY(!path.isEmpty());
        exif_cache cache;
        cache.load(path);
        const bool has_xmp_gps = cache.value(path, "has_xmp_gps") == QLatin1String("true");

        gps_edit::undo_records records;
        gps_edit edit(cache, records, store);
        const QByteArray bytes = file_contents(path);
        QVERIFY(edit.edit(path, edit_tags(kind, has_xmp_gps)));
        // A file the edit did not change keeps no copy.
        QCOMPARE(records.size(), std::size_t(file_contents(path) != bytes));
        if (kind == edit_kind::position || kind == edit_kind::set_position) {
            const QByteArray edited = gps_state(path);
            QVERIFY2(edited != before, edited.constData());
        }

        QVERIFY(edit.undo(path));
        QCOMPARE(edit.failed(), QStringList());
        QVERIFY(records.empty());
        QCOMPARE(QString::fromUtf8(gps_state(path)), QString::fromUtf8(before));
    }
}

void tst_gps_edit::removal_leaves_no_gps_behind()
{
    const QString path =
        prepare("all.jpg", QString(),
                {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=S", "-GPS:GPSAltitude=7", "-XMP-exif:GPSLatitude=1.5",
                 "-XMP-exif:GPSLongitude=2.5", "-XMP-exif:GPSAltitudeRef=0",
                 "-XMP-exif:GPSTimeStamp=2021:03:04 05:06:07Z", "-XMP-exif:GPSMapDatum=WGS-84", "-XMP-exif:GPSSpeed=12",
                 "-XMP-exif:GPSDestBearing=45", "-XMP-exif:GPSProcessingMethod=GPS"});
    QVERIFY(!path.isEmpty());
    exif_cache cache;
    cache.load(path);
    gps_edit::undo_records records;
    gps_edit edit(cache, records, store);
    QVERIFY(edit.edit(path, gps_edit::removal_tags()));
    QCOMPARE(gps_state(path), QByteArray());

    const QString video = QDir(corpus_photos()).filePath("with-gps.mp4");
    if (!QFile::exists(video))
        QSKIP("the corpus of real files is not there");
    const QString copy = prepare("video.mp4", "with-gps.mp4", {"-XMP-exif:GPSLatitude=3.5", "-XMP-exif:GPSSpeed=1"});
    cache.load(copy);
    QVERIFY(edit.edit(copy, gps_edit::removal_tags()));
    // QuickTime coordinates cannot be written; they stay.
    QCOMPARE(gps_state(copy), QByteArray("-UserData:GPSCoordinates=51.4169 -0.0806\n"));
}

void tst_gps_edit::failed_edit_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("read-only file") << "read-only";
    QTest::newRow("file deleted after loading") << "deleted";
    QTest::newRow("damaged file") << "damaged";
    QTest::newRow("metadata unreadable when loaded") << "unread";
    QTest::newRow("text file named as a photo") << "text";
    QTest::newRow("replaced by another photo after loading") << "replaced";
    QTest::newRow("link pointed at another photo after loading") << "re-pointed";
}

void tst_gps_edit::failed_edit()
{
    QFETCH(QString, failure);
    const QString loaded =
        prepare("failing.jpg", QString(), {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N", "-XMP-exif:GPSSpeed=3"});
    QVERIFY(!loaded.isEmpty());
    const QString other_photo = copy_of(loaded);
    QString path = loaded;
    if (failure == "re-pointed") {
        path = loaded + ".link";
        QVERIFY(QFile::link(loaded, path));
    }
    exif_cache cache;
    cache.load(path);

    std::unique_ptr<read_only_file> read_only;
    if (failure == "read-only") {
        read_only = std::make_unique<read_only_file>(path);
        if (!read_only->holds())
            QSKIP("this system lets the test user write into read-only files");
    } else if (failure == "deleted") {
        QVERIFY(QFile::remove(path));
    } else if (failure == "damaged") {
        QFile file(path);
        QVERIFY(file.resize(file.size() * 2 / 3));
    } else if (failure == "unread") {
        cache.info[path]["read_failed"] = "true";
    } else if (failure == "text") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("not a photo\n");
    } else if (failure == "replaced") {
        QCOMPARE(::rename(QFile::encodeName(other_photo).constData(), QFile::encodeName(path).constData()), 0);
    } else if (failure == "re-pointed") {
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(other_photo, path));
    }
    const QByteArray bytes = file_contents(path);

    undo_record other;
    other.copy = "/elsewhere/copy";
    gps_edit::undo_records records{{"/elsewhere/other.jpg", other}};
    gps_edit edit(cache, records, store);
    for (const vtl::exif_tag_map& tags : {gps_edit::sync_tags(position("1", "2"), false, false),
                                          gps_edit::sync_tags(gps_pos(), true, true), gps_edit::removal_tags()})
        QVERIFY(!edit.edit(path, tags));

    QCOMPARE(edit.failed(), QStringList({path, path, path}));
    if (failure == "replaced" || failure == "re-pointed")
        QVERIFY2(edit.reasons().at(0).startsWith("it is not the file that was loaded any more"),
                 qPrintable(edit.reasons().at(0)));
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records.count(path), std::size_t(0));
    QCOMPARE(file_contents(path), bytes);
}

// A restore that fails (another program holds the file's lock here) leaves the file and the record as they were, so
// Undo can try again.
void tst_gps_edit::failed_undo_keeps_record()
{
    exif_cache cache;
    const QString path = loaded_gps_photo("undo.jpg", cache);
    QVERIFY(!path.isEmpty());
    const QByteArray before = file_contents(path);
    gps_edit::undo_records records;
    gps_edit edit(cache, records, store);
    QVERIFY(edit.edit(path, gps_edit::removal_tags()));
    const QByteArray removed = file_contents(path);
    const QString copy = records.at(path).copy;
    {
        const vtl::result<vtl::locked_file> other = vtl::locked_file::open(path, vtl::locked_file::access::read);
        QVERIFY(other);
        QVERIFY(!edit.undo(path));
    }
    QCOMPARE(edit.failed(), QStringList{path});
    QVERIFY2(edit.reasons().at(0).startsWith("another program is writing it") &&
                 edit.reasons().at(0).contains("Undo stays available"),
             qPrintable(edit.reasons().at(0)));
    QCOMPARE(records.count(path), std::size_t(1));
    QCOMPARE(file_contents(path), removed);

    QVERIFY(edit.undo(path));
    edit.finish_undo();
    QVERIFY(records.empty());
    QCOMPARE(file_contents(path), before);
    QVERIFY(!QFileInfo::exists(copy));
}

void tst_gps_edit::file_edited_twice_keeps_first_record()
{
    exif_cache cache;
    const QString path = loaded_gps_photo("twice.jpg", cache);
    QVERIFY(!path.isEmpty());
    const QByteArray before = gps_state(path);
    gps_edit::undo_records records;
    gps_edit edit(cache, records, store);
    QVERIFY(edit.edit(path, gps_edit::sync_tags(position("20", "30"), false, false)));
    QVERIFY(edit.edit(path, gps_edit::removal_tags()));
    QVERIFY(edit.undo(path));
    QCOMPARE(gps_state(path), before);
}

void tst_gps_edit::write_cut_off_data()
{
    // The fake tool dies at die_at in the middle of the in-place write of an edit.
    QTest::addColumn<QByteArray>("die_at");
    QTest::addColumn<bool>("new_version");
    QTest::addColumn<QString>("told");
    QTest::newRow("before the copy is complete") << QByteArray("temporary") << false << "the file was left as it was";
    QTest::newRow("in the middle of the copy back") << QByteArray("copy") << true << "the file holds the new data";
    QTest::newRow("copy back done, temporary file left")
        << QByteArray("copied") << true << "the file holds the new data";
}

void tst_gps_edit::write_cut_off()
{
    QFETCH(QByteArray, die_at);
    QFETCH(bool, new_version);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg");
    const QByteArray old_bytes(90000, 'o'), new_bytes(60000, 'n');
    for (const auto& [file, bytes] : {std::pair(path, old_bytes), std::pair(dir.filePath("new"), new_bytes)}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    QFile::remove(dir.filePath("died"));
    vtl::exiftool::shutdown();
    qputenv("VTL_EXIFTOOL_SCRIPT", QFINDTESTDATA("../vtl/fake_exiftool.pl").toUtf8());
    qputenv("FAKE_EXIFTOOL_MODE", "write");
    qputenv("FAKE_EXIFTOOL_NEW", dir.filePath("new").toUtf8());
    qputenv("FAKE_EXIFTOOL_STATE", dir.filePath("died").toUtf8());
    qputenv("FAKE_EXIFTOOL_DIE_AT", die_at);

    exif_cache cache;
    gps_edit::undo_records records;
    undo_copies copies(folder.filePath("copies"));
    gps_edit edit(cache, records, copies);
    const bool done = edit.edit(path, gps_edit::removal_tags());

    vtl::exiftool::shutdown();
    for (const char* name : {"VTL_EXIFTOOL_SCRIPT", "FAKE_EXIFTOOL_MODE", "FAKE_EXIFTOOL_NEW", "FAKE_EXIFTOOL_STATE",
                             "FAKE_EXIFTOOL_DIE_AT"})
        qunsetenv(name);
    QVERIFY(!done);
    QVERIFY(file_contents(path) == (new_version ? new_bytes : old_bytes));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
    QCOMPARE(edit.failed(), QStringList{path});
    QVERIFY2(edit.reasons().value(0).contains(told), qPrintable(edit.reasons().value(0)));
    // A file that holds the new data can be undone; one left as it was keeps no copy.
    QCOMPARE(records.count(path), std::size_t(new_version));
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files),
             new_version ? QStringList({"1", "journal", "lock"}) : QStringList({"journal", "lock"}));
    if (new_version) {
        QVERIFY(edit.undo(path));
        QVERIFY(file_contents(path) == old_bytes);
    }
}

void tst_gps_edit::every_edit_undone_exactly_data()
{
    QTest::addColumn<QString>("corpus_file");
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QString>("crafting");
    QTest::addColumn<QString>("suffix");

    const QStringList exif = {"-GPS:GPSLatitude=12 34 56.789012345", "-GPS:GPSLatitudeRef=N",
                              "-GPS:GPSLongitude=98.7654321987", "-GPS:GPSLongitudeRef=W"};
    QTest::newRow("made JPEG without metadata") << QString() << QStringList() << QString() << "jpg";
    QTest::newRow("seconds of 0/0") << QString()
                                    << QStringList{"-GPS:GPSLatitude=48 53.32358 0.5", "-GPS:GPSLatitudeRef=N"}
                                    << "undefined seconds"
                                    << "jpg";
    QTest::newRow("line break and blanks in GPS text")
        << QString()
        << exif + QStringList{"-GPS:GPSProcessingMethod=first line\nsecond line", "-GPS:GPSAreaInformation= padded ",
                              "-XMP-exif:GPSMapDatum=  WGS-84  ", "-XMP-exif:GPSLatitude=1.5"}
        << QString() << "jpg";
    QTest::newRow("XMP altitude with many digits, maker's XMP position")
        << QString()
        << QStringList{"-XMP-exif:GPSAltitude=1875.25598144531", "-XMP-exif:GPSLatitude=47.25",
                       "-XMP-drone-dji:GPSLatitude=47.2500001", "-XMPToolkit=Camera 1.0"}
        << QString() << "jpg";
    QTest::newRow("GPS tag the tool does not know") << QString() << exif << "unknown tag"
                                                    << "jpg";
    QTest::newRow("extended XMP over several segments") << QString() << QStringList() << "extended XMP"
                                                        << "jpg";
    QTest::newRow("PNG with text after its image data") << QString() << QStringList() << "text after IDAT"
                                                        << "png";
    QTest::newRow("large photo") << QString() << exif << "large"
                                 << "jpg";
    QTest::newRow("made video") << QString() << QStringList() << "video"
                                << "mov";

    // Every photo and video of the corpus that the program lists.
    const QDir corpus(corpus_photos());
    for (const QString& name : corpus.entryList(QDir::Files, QDir::Name))
        if (has_writable_extension(name))
            QTest::newRow(qPrintable(name + " (corpus)"))
                << name << QStringList() << QString() << QFileInfo(name).suffix().toLower();
    QTest::newRow("TIFF with a line break and blanks in GPS text (corpus)")
        << "Issue_151.tif"
        << QStringList{"-GPS:GPSProcessingMethod=first line\nsecond line", "-GPS:GPSAreaInformation= padded ",
                       "-GPS:GPSAltitude=244927/940"}
        << QString() << "tif";
}

// Each edit an action makes, then its undo: the edit changes no tag but GPS ones, and the undo gives the file
// back byte for byte.
void tst_gps_edit::every_edit_undone_exactly()
{
    QFETCH(QString, corpus_file);
    QFETCH(QStringList, assignments);
    QFETCH(QString, crafting);
    QFETCH(QString, suffix);
    if (!corpus_file.isEmpty())
        SKIP_WITHOUT_CORPUS();

    QString config;
    if (crafting == "unknown tag") {
        // Written through a definition the program does not have: it reads the tag as unknown.
        config = dir.filePath("gps_tag.config");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%Image::ExifTool::UserDefined = ('Image::ExifTool::GPS::Main' => {\n"
                   "  0xd000 => { Name => 'GPSTestPrivate', Writable => 'int16u' } });\n1;\n");
    }

    // Each edit starts from a byte copy of one prepared file, so one reading of its tags serves them all.
    const QString original = crafting.isEmpty() || crafting == "undefined seconds" || crafting == "unknown tag"
                                 ? prepare(QStringLiteral("exact.") + suffix, corpus_file, assignments)
                                 : crafted(crafting, assignments);
    QVERIFY(!original.isEmpty());
    if (crafting == "undefined seconds")
        QVERIFY(undefine_latitude_seconds(original));
    if (!config.isEmpty())
        QVERIFY(test_support::run_tool({"-config", config, "-GPSTestPrivate=7", "-overwrite_original", original})
                    .contains("1 image files updated"));
    const QByteArray bytes = file_contents(original);
    const QStringList before = non_gps_lines(original);

    for (const edit_kind kind : {edit_kind::position, edit_kind::set_position, edit_kind::clear, edit_kind::removal}) {
        const QString path = copy_of(original);
        QVERIFY(!path.isEmpty());
        exif_cache cache;
        cache.load(path);
        const bool has_xmp_gps = cache.value(path, "has_xmp_gps") == QLatin1String("true");

        gps_edit::undo_records records;
        gps_edit edit(cache, records, store);
        QVERIFY(edit.edit(path, edit_tags(kind, has_xmp_gps)));
        QCOMPARE(edit.failed(), QStringList());
        const QStringList changes = non_gps_changes(before, non_gps_lines(path));
        QVERIFY2(changes.isEmpty(), qPrintable(QString::number(int(kind)) + ": " + changes.join('\n')));
        if (records.empty()) {
            // Only a file the edit did not change keeps no copy.
            QVERIFY(file_contents(path) == bytes);
            continue;
        }

        QCOMPARE(records.size(), std::size_t(1));
        QVERIFY(edit.undo(path));
        QCOMPARE(edit.failed(), QStringList());
        QVERIFY2(file_contents(path) == bytes, qPrintable(QString::number(int(kind))));
        QVERIFY(records.empty());
    }
}

void tst_gps_edit::file_changed_since_edit_not_restored_data()
{
    // How another program changes the file between the edit and Undo.
    QTest::addColumn<QString>("change");
    QTest::newRow("a tag written by the tool") << "tool";
    QTest::newRow("a byte changed, size and modification time kept") << "touch -r";
    QTest::newRow("a file of the same size and time renamed over it") << "renamed over";
    QTest::newRow("a file of the same bytes and time renamed over it") << "same bytes renamed over";
    QTest::newRow("its permissions changed") << "chmod";
}

void tst_gps_edit::file_changed_since_edit_not_restored()
{
    QFETCH(QString, change);
    exif_cache cache;
    const QString path = loaded_gps_photo("changed.jpg", cache);
    QVERIFY(!path.isEmpty());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, store);
    const QByteArray before = file_contents(path);
    QVERIFY(edit.edit(path, gps_edit::sync_tags(position("20", "30"), false, false)));
    const QString copy = records.at(path).copy;
    const QByteArray written = file_contents(path);
    const QString edited_link = path + ".edited";
    const QDateTime modified = QFileInfo(path).lastModified();
    // The clock moves past the edit's change time, so that whatever follows shows in the file's times.
    QTest::qWait(20);

    if (change == "tool") {
        QVERIFY(test_support::run_tool({"-Artist=Someone else", "-overwrite_original_in_place", path})
                    .contains("1 image files updated"));
    } else if (change == "touch -r") {
        QByteArray bytes = file_contents(path);
        bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x5a);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(bytes), qint64(bytes.size()));
        QVERIFY(file.setFileTime(modified, QFileDevice::FileModificationTime));
    } else if (change == "renamed over" || change == "same bytes renamed over") {
        QByteArray bytes = written;
        if (change == "renamed over")
            bytes[bytes.size() - 3] = char(bytes[bytes.size() - 3] ^ 0x5a);
        // The edited file stays reachable under another name, to show that Undo writes nothing into it either.
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(edited_link).constData()), 0);
        struct stat edited
        {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &edited), 0);
        QFile other(path + ".other");
        QVERIFY(other.open(QIODevice::WriteOnly));
        QCOMPARE(other.write(bytes), qint64(bytes.size()));
        QVERIFY(other.flush());
        const timespec times[2] = {edited.st_atim, edited.st_mtim};
        QCOMPARE(::futimens(other.handle(), times), 0);
        other.close();
        QCOMPARE(::rename(QFile::encodeName(other.fileName()).constData(), QFile::encodeName(path).constData()), 0);
        QCOMPARE(vtl::file_stamp::of(path).modified_ns, records.at(path).after.modified_ns);
        QCOMPARE(vtl::file_stamp::of(path).size, records.at(path).after.size);
    } else if (change == "chmod") {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
    }
    const QByteArray changed = file_contents(path);

    QVERIFY(!edit.undo(path));
    QCOMPARE(edit.failed(), QStringList{path});
    // The copy, the only version of the file from before the edit, is kept beside it.
    const QString kept = path + ".undo-copy";
    QCOMPARE(edit.reasons().at(0), "it was changed by another program since the edit; not restored; the file as it "
                                   "was before the edit is kept as " +
                                       kept);
    QCOMPARE(file_contents(path), changed);
    QCOMPARE(file_contents(kept), before);
    QVERIFY(records.empty());
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(QFile::remove(kept));
    if (QFileInfo::exists(edited_link)) {
        QCOMPARE(file_contents(edited_link), written);
        QVERIFY(QFile::remove(edited_link));
    }
}

// A file whose IFD0 the tool cannot read would be written only by deleting IFD0 (make, model, orientation);
// one whose maker notes it cannot parse is written as it stands.
void tst_gps_edit::file_written_only_by_dropping_metadata_left_alone()
{
    SKIP_WITHOUT_CORPUS();
    const QString damaged = prepare("damaged.jpg", "Canon_40D.jpg", {});
    QVERIFY(!damaged.isEmpty());
    QVERIFY(misplace_ifd0(damaged));
    const QString maker_notes = prepare("maker_notes.jpg", "Samsung_GT-I9000_Galaxy_S.jpg", {});
    QVERIFY(!maker_notes.isEmpty());
    exif_cache cache;
    cache.load(damaged);
    cache.load(maker_notes);
    const QByteArray bytes = file_contents(damaged);

    gps_edit::undo_records records;
    gps_edit edit(cache, records, store);
    for (const vtl::exif_tag_map& tags :
         {gps_edit::sync_tags(position("1", "2"), false, false), gps_edit::removal_tags()}) {
        QVERIFY(!edit.edit(damaged, tags));
        QVERIFY(edit.edit(maker_notes, tags));
    }
    QCOMPARE(edit.failed(), QStringList({damaged, damaged}));
    QCOMPARE(edit.reasons().at(0),
             QStringLiteral("the metadata tool could not write it (Error: [minor] Bad IFD0 directory); the file was "
                            "left as it was"));
    QCOMPARE(file_contents(damaged), bytes);
    QCOMPARE(records.count(damaged), std::size_t(0));
    QCOMPARE(records.count(maker_notes), std::size_t(1));
}

// The tool takes a PPM for writable but puts no GPS into it.
void tst_gps_edit::file_the_tool_leaves_unchanged_named()
{
    const QString path = dir.filePath("picture.ppm");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("P6\n2 2\n255\n") + QByteArray(12, '\x7f'));
    file.close();
    const QByteArray bytes = file_contents(path);
    exif_cache cache;
    cache.load(path);

    gps_edit::undo_records records;
    gps_edit edit(cache, records, store);
    QVERIFY(!edit.edit(path, gps_edit::sync_tags(position("1", "2"), false, false)));
    QCOMPARE(edit.failed(), QStringList{path});
    QCOMPARE(edit.reasons().at(0), QStringLiteral("the metadata tool wrote nothing into it"));
    QVERIFY(records.empty());
    QCOMPARE(file_contents(path), bytes);
}

// Files the action did not change keep no copy: one the tool found nothing to change in, and one it could not
// write.
void tst_gps_edit::files_left_unchanged_keep_no_copy()
{
    const QString plain = prepare("plain.jpg", QString(), {});
    const QString locked = prepare("locked.jpg", QString(), {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N"});
    QVERIFY(!plain.isEmpty() && !locked.isEmpty());
    const QByteArray plain_bytes = file_contents(plain);
    exif_cache cache;
    cache.load(plain);
    cache.load(locked);
    read_only_file read_only(locked);
    if (!read_only.holds())
        QSKIP("this system lets the test user write into read-only files");

    QTemporaryDir base;
    undo_copies copies(base.path());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    QVERIFY(edit.edit(plain, gps_edit::removal_tags()));
    QVERIFY(!edit.edit(locked, gps_edit::removal_tags()));
    QCOMPARE(edit.failed(), QStringList{locked});
    QVERIFY(records.empty());
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
    QCOMPARE(file_contents(plain), plain_bytes);
}

// A sync that a quit stopped before it came to files it had copied ahead lets their copies go; one whose file
// another program changed since it was copied is kept beside it, and the file named.
void tst_gps_edit::files_planned_but_not_reached_keep_no_copy()
{
    // Photos without GPS, which the removal leaves as they are.
    const QString first = prepare("first.jpg", QString(), {});
    const QString untouched = prepare("untouched.jpg", QString(), {});
    const QString changed = prepare("changed.jpg", QString(), {});
    QVERIFY(!first.isEmpty() && !untouched.isEmpty() && !changed.isEmpty());
    exif_cache cache;
    for (const QString& path : {first, untouched, changed})
        cache.load(path);
    const QByteArray changed_before = file_contents(changed);

    QTemporaryDir base;
    undo_copies copies(base.path());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    edit.plan({first, untouched, changed});
    QVERIFY(edit.edit(first, gps_edit::removal_tags()));
    // Another program that does not take the lock writes into the file while it waits, copied, for its turn.
    QByteArray edited = changed_before;
    edited[edited.size() - 10] = char(edited[edited.size() - 10] ^ 0x01);
    {
        QFile file(changed);
        QVERIFY(file.open(QIODevice::ReadWrite) && file.write(edited) == edited.size());
    }
    edit.finish();

    QCOMPARE(edit.failed(), QStringList{changed});
    QCOMPARE(edit.reasons().at(0),
             "it was changed by another program after its undo copy was made; not written; the file as it was before "
             "is kept as " +
                 changed + ".undo-copy");
    QCOMPARE(file_contents(changed + ".undo-copy"), changed_before);
    QCOMPARE(file_contents(changed), edited);
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
    QVERIFY(records.empty());
}

void tst_gps_edit::copy_taken_away_before_its_write_data()
{
    QTest::addColumn<QString>("cleaned");
    QTest::addColumn<QList<int>>("unwritten"); // of the second and third file

    QTest::newRow("copy of the second file removed") << "copy" << QList<int>{1};
    QTest::newRow("copy of the second file cut short") << "cut" << QList<int>{1};
    QTest::newRow("undo folder removed") << "folder" << QList<int>{1, 2};
}

// The copies of a batch are made ahead of their writes. A cleaner of the undo data that takes one away while the
// files before it are written leaves that file unwritten and named, never written without its copy.
void tst_gps_edit::copy_taken_away_before_its_write()
{
    QFETCH(QString, cleaned);
    QFETCH(QList<int>, unwritten);
    std::vector<QString> paths;
    std::vector<QByteArray> before;
    exif_cache cache;
    for (const char* name : {"first.jpg", "second.jpg", "third.jpg"}) {
        paths.push_back(prepare(name, QString(), {}));
        QVERIFY(!paths.back().isEmpty());
        before.push_back(file_contents(paths.back()));
        cache.load(paths.back());
    }
    const vtl::exif_tag_map tags = gps_edit::sync_tags(position("20", "30"), false, false);

    QTemporaryDir base;
    undo_copies copies(base.path());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    edit.plan(paths);
    QVERIFY(edit.edit(paths[0], tags));
    const QString folder = copies.folder();
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"1", "2", "3", "journal", "lock"}));
    if (cleaned == "copy")
        QVERIFY(QFile::remove(folder + "/2"));
    else if (cleaned == "cut")
        QCOMPARE(::truncate(QFile::encodeName(folder + "/2").constData(), 100), 0);
    else
        QVERIFY(QDir(folder).removeRecursively());
    for (std::size_t i = 1; i < paths.size(); ++i)
        QCOMPARE(edit.edit(paths[i], tags), !unwritten.contains(int(i)));
    edit.finish();

    QStringList named, reasons;
    for (const int i : unwritten) {
        named << paths[std::size_t(i)];
        reasons << "its undo copy " + folder + QLatin1Char('/') + QString::number(i + 1) +
                       " is missing or was changed since it was made; not written";
    }
    QCOMPARE(edit.failed(), named);
    QCOMPARE(edit.reasons(), reasons);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        QCOMPARE(file_contents(paths[i]) == before[i], unwritten.contains(int(i)));
        QCOMPARE(records.count(paths[i]), std::size_t(unwritten.contains(int(i)) ? 0 : 1));
    }
}

// A photo loaded under its name, a link to it and a second hard link is written once, under the first name; the
// others are named as that same file, and Undo gives it back exactly.
void tst_gps_edit::one_file_under_several_names_written_once()
{
    const QString path = prepare("named.jpg", QString(), {});
    QVERIFY(!path.isEmpty());
    const QString link = path + ".link.jpg", twin = path + ".twin.jpg";
    QVERIFY(QFile::link(path, link));
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(twin).constData()), 0);
    const QByteArray before = file_contents(path);
    exif_cache cache;
    for (const QString& name : {path, link, twin})
        cache.load(name);

    QTemporaryDir base;
    undo_copies copies(base.path());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    const vtl::exif_tag_map tags = gps_edit::sync_tags(position("47.5", "-8.25"), false, false);
    edit.plan({path, link, twin});
    QVERIFY(edit.edit(path, tags));
    QVERIFY(!edit.edit(link, tags));
    QVERIFY(!edit.edit(twin, tags));
    QCOMPARE(edit.failed(), QStringList({link, twin}));
    const QString same = "it is the same file as " + path + ", which this action writes under that name; not written";
    QCOMPARE(edit.reasons(), QStringList({same, same}));
    QCOMPARE(records.size(), std::size_t(1));

    QVERIFY(edit.undo(path));
    edit.finish_undo();
    QCOMPARE(file_contents(path), before);
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
}

// The copies live in a folder of the state location, which cache cleaners leave alone, that only the owner can
// enter, and go with the store once their files hold what was written; the folder of a program that ended without
// cleaning up is settled at the next start, that of a running one stays.
void tst_gps_edit::copies_in_private_folder()
{
    exif_cache cache;
    const QString path = loaded_gps_photo("private.jpg", cache);
    const QString ended_path = loaded_gps_photo("ended.jpg", cache);
    QVERIFY(!path.isEmpty() && !ended_path.isEmpty());
    const QString base = undo_copies::default_base();
    QVERIFY(base.startsWith(QFile::decodeName(qgetenv("XDG_STATE_HOME")) + '/'));
    QString folder, ended_folder;
    {
        undo_copies copies;
        QString why;
        undo_record record = copy_for_write(copies, path, &why);
        QVERIFY2(!record.empty(), qPrintable(why));
        folder = copies.folder();
        QVERIFY(folder.startsWith(base + '/'));
        const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                            QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(folder).permissions() & others, QFile::Permissions());
        QCOMPARE(QFileInfo(record.copy).permissions() & others, QFile::Permissions());
        QVERIFY(record.copy.startsWith(folder + '/'));
        QCOMPARE(file_contents(record.copy), file_contents(path));
        QVERIFY(write_in_place(path, file_contents(path) + "more"));
        QCOMPARE(note_written(copies, path, record), QString());

        // A program that was killed after its write: its folder and copy stay, no lock held.
        const ended_program ended = in_child([&](child_channel& channel) {
            undo_copies killed(base);
            QString failure;
            undo_record ended_record = copy_for_write(killed, ended_path, &failure);
            if (!ended_record.empty() && write_in_place(ended_path, file_contents(ended_path) + "more"))
                failure = note_written(killed, ended_path, ended_record);
            channel.say("failure", failure);
            channel.say("folder", killed.folder());
            channel.die();
        });
        QVERIFY2(ended.trouble.isEmpty(), qPrintable(ended.trouble));
        QCOMPARE(ended.said.value("failure"), QString());
        ended_folder = ended.said.value("folder");
        QVERIFY(QFileInfo::exists(ended_folder));

        QCOMPARE(undo_copies::settle_abandoned({base}), QStringList());
        QVERIFY(!QFileInfo::exists(ended_folder));
        QVERIFY(QFileInfo::exists(record.copy));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_gps_edit::no_write_without_room_for_the_copy_data()
{
    QTest::addColumn<QString>("shortage");
    QTest::addColumn<QString>("told");
    QTest::newRow("too little free space") << "space"
                                           << "there is not enough free space for its undo copy";
    QTest::newRow("no folder for the copies") << "folder"
                                              << "no folder for its undo copy could be made";
}

void tst_gps_edit::no_write_without_room_for_the_copy()
{
    QFETCH(QString, shortage);
    QFETCH(QString, told);
    exif_cache cache;
    const QString path = loaded_gps_photo("room.jpg", cache);
    QVERIFY(!path.isEmpty());
    const QByteArray bytes = file_contents(path);
    QTemporaryDir base;
    QString copies_base = base.filePath("copies");
    if (shortage == "folder") {
        // A plain file where the folder should go.
        QFile blocker(copies_base);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    }
    undo_copies copies(copies_base);
    // The margin and the file, less one byte.
    copies.set_free_space_probe([&](const QString&) {
        return shortage == "space" ? undo_copies::free_space_margin + QFileInfo(path).size() - 1 : qint64(1) << 40;
    });
    gps_edit::undo_records records;
    gps_edit edit(cache, records, copies);
    QVERIFY(!edit.edit(path, gps_edit::sync_tags(position("20", "30"), false, false)));
    QCOMPARE(edit.failed(), QStringList{path});
    QVERIFY2(edit.reasons().at(0).startsWith(told) && edit.reasons().at(0).endsWith("not written"),
             qPrintable(edit.reasons().at(0)));
    QVERIFY(records.empty());
    QCOMPARE(file_contents(path), bytes);
}

void tst_gps_edit::undo_cut_off_keeps_the_copy_data()
{
    QTest::addColumn<bool>("program_ends");
    QTest::newRow("Undo tried again") << false;
    QTest::newRow("the program ends, the next start finishes it") << true;
}

// A restore without room (here by a limit on file sizes, as a full disk would) fails before it changes a byte,
// keeps the copy and names the file; a later Undo, or else the next start, finishes it once there is room.
void tst_gps_edit::undo_cut_off_keeps_the_copy()
{
    QFETCH(bool, program_ends);
    exif_cache cache;
    const QString path =
        prepare("cut.jpg", QString(),
                {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N", "-GPS:GPSProcessingMethod=" + QString(3000, 'x')});
    QVERIFY(!path.isEmpty());
    cache.load(path);
    const QByteArray before = file_contents(path);
    QTemporaryDir base;
    auto copies = std::make_unique<undo_copies>(base.path());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, *copies);
    QVERIFY(edit.edit(path, gps_edit::removal_tags()));
    const QByteArray removed = file_contents(path);
    QVERIFY(removed.size() < before.size());
    const QString copy = records.at(path).copy;

    QVERIFY(copies->begin_undo());
    const bool undone = with_file_size_limit(removed.size(), [&] { return edit.undo(path); });
    QVERIFY(!undone);
    QCOMPARE(edit.failed(), QStringList{path});
    QVERIFY2(edit.reasons().at(0).contains(copy) && edit.reasons().at(0).contains("Undo stays available"),
             qPrintable(edit.reasons().at(0)));
    QCOMPARE(file_contents(path), removed);
    QCOMPARE(file_contents(copy), before);
    QCOMPARE(records.count(path), std::size_t(1));

    if (!program_ends) {
        QVERIFY(edit.undo(path));
        edit.finish_undo();
        QCOMPARE(file_contents(path), before);
        QVERIFY(!QFileInfo::exists(copy));
        return;
    }
    const QString folder = copies->folder();
    copies.reset();
    QVERIFY(QFileInfo::exists(copy));
    const QStringList told = undo_copies::settle_abandoned({base.path()});
    QCOMPARE(told, QStringList(path + QString::fromUtf8(" \u2014 ") + "an undo of it did not end; it was finished"));
    QCOMPARE(file_contents(path), before);
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_gps_edit::write_cut_off_settled_at_the_next_start_data()
{
    // What the program that ended in the middle of a write left: the photo and the tool's temporary file beside it.
    QTest::addColumn<QString>("photo");     // "old", "new", "mixed", "edited", "replaced" or "gone"
    QTest::addColumn<QString>("temporary"); // "none", "new head" or "new"
    QTest::addColumn<QString>("photo_after");
    QTest::addColumn<bool>("temporary_kept");
    QTest::addColumn<bool>("copy_kept"); // beside the photo, as the only version from before the write
    QTest::addColumn<QString>("told");   // what the start says of the photo; empty for nothing
    // The program wrote the photo through a link, beside which the journal names it; the tool wrote where it lies.
    QTest::addColumn<bool>("linked");

    QTest::newRow("temporary file unfinished, photo untouched") << "old"
                                                                << "new head"
                                                                << "old" << false << false << QString() << false;
    QTest::newRow("temporary file complete, copy back not begun") << "old"
                                                                  << "new"
                                                                  << "old" << false << false << QString() << false;
    QTest::newRow("copy back cut off in the middle")
        << "mixed"
        << "new"
        << "old" << false << false << "a write was cut off in the middle; the file was given back as it was before"
        << false;
    QTest::newRow("copy back done, temporary file not yet removed") << "new"
                                                                    << "new"
                                                                    << "new" << false << false << QString() << false;
    // Without the new version the file cannot be told from one another program changed.
    QTest::newRow("write done, its answer lost")
        << "new"
        << "none"
        << "new" << false << true
        << "a write was cut off as it ended, or the file was changed since; it was left as it is" << false;
    QTest::newRow("photo edited by another program since")
        << "edited"
        << "new"
        << "edited" << true << true << "a write was cut off, and the file was changed since; it was left as it is"
        << false;
    QTest::newRow("partial temporary file, photo edited since")
        << "edited"
        << "new head"
        << "edited" << true << true << "a write was cut off, and the file was changed since; it was left as it is"
        << false;
    QTest::newRow("photo replaced since")
        << "replaced"
        << "new"
        << "replaced" << true << true << "a write was cut off, and the file was replaced since; it was left as it is"
        << false;
    QTest::newRow("photo gone") << "gone"
                                << "new"
                                << "gone" << true << true << "a write was cut off, and the file is not there any more"
                                << false;
    QTest::newRow("copy back cut off in the middle, photo loaded through a link")
        << "mixed"
        << "new"
        << "old" << false << false << "a write was cut off in the middle; the file was given back as it was before"
        << true;
}

// The journal of the writes in flight tells the next start what the photo was before the write; from it and the
// tool's temporary file the start settles the photo, and never copies the temporary file over it. A copy goes only
// when the photo holds its old or its complete new version; otherwise it is kept beside the photo.
void tst_gps_edit::write_cut_off_settled_at_the_next_start()
{
    QFETCH(QString, photo);
    QFETCH(QString, temporary);
    QFETCH(QString, photo_after);
    QFETCH(bool, temporary_kept);
    QFETCH(bool, copy_kept);
    QFETCH(QString, told);
    QFETCH(bool, linked);
    const QString path = prepare("settled.jpg", QString(), {"-DateTimeOriginal=2020:05:01 10:00:00"});
    QVERIFY(!path.isEmpty());
    const QString edited_path = copy_of(path);
    QVERIFY(test_support::run_tool({"-GPSLatitude=5", "-GPSLatitudeRef=S", "-overwrite_original", edited_path})
                .contains("1 image files updated"));
    const QByteArray old_bytes = file_contents(path), new_bytes = file_contents(edited_path);
    QVERIFY(test_support::run_tool({"-Artist=Someone else", "-overwrite_original", edited_path})
                .contains("1 image files updated"));
    const QByteArray edited_bytes = file_contents(edited_path);
    QVERIFY(new_bytes.size() > old_bytes.size());

    QTemporaryDir links;
    const QString loaded = linked ? links.filePath("link.jpg") : path;
    if (linked)
        QVERIFY(QFile::link(path, loaded));

    QTemporaryDir base;
    // The program ends in the middle of the write: its copy and journal stay.
    const ended_program killed = in_child([&](child_channel& channel) {
        undo_copies copies(base.path());
        QString why;
        const undo_record record = copy_for_write(copies, loaded, &why);
        channel.say("why", why);
        channel.say("copy", record.copy);
        channel.say("folder", copies.folder());
        channel.die();
    });
    QVERIFY2(killed.trouble.isEmpty(), qPrintable(killed.trouble));
    QVERIFY2(!killed.said.value("copy").isEmpty(), qPrintable(killed.said.value("why")));
    const QString folder = killed.said.value("folder");
    QVERIFY(QFileInfo::exists(killed.said.value("copy")));

    const QByteArray head = new_bytes.left(old_bytes.size() / 2);
    const QMap<QString, QByteArray> contents = {{"old", old_bytes},       {"new", new_bytes},
                                                {"new head", head},       {"mixed", head + old_bytes.mid(head.size())},
                                                {"edited", edited_bytes}, {"replaced", edited_bytes}};
    if (photo == "replaced")
        QCOMPARE(::rename(QFile::encodeName(edited_path).constData(), QFile::encodeName(path).constData()), 0);
    else if (photo == "gone")
        QVERIFY(QFile::remove(path));
    else
        QVERIFY(write_in_place(path, contents[photo]));
    const QString temporary_path = path + "_exiftool_tmp";
    if (temporary != "none")
        QVERIFY(write_in_place(temporary_path, contents[temporary]));

    const QStringList settled = undo_copies::settle_abandoned({base.path()});
    if (told.isEmpty()) {
        QCOMPARE(settled, QStringList());
    } else {
        QCOMPARE(settled.size(), 1);
        QVERIFY2(settled.at(0).startsWith(loaded + QString::fromUtf8(" \u2014 ") + told), qPrintable(settled.at(0)));
    }
    if (photo_after == "gone")
        QVERIFY(!QFileInfo::exists(path));
    else
        QVERIFY(file_contents(path) == contents[photo_after]);
    QVERIFY(!QFileInfo::exists(temporary_path));
    QCOMPARE(QFileInfo::exists(temporary_path + ".kept"), temporary_kept);
    if (temporary_kept) {
        QVERIFY(file_contents(temporary_path + ".kept") == contents[temporary]);
        QVERIFY2(settled.at(0).contains("the metadata tool's temporary file was kept as " + temporary_path + ".kept"),
                 qPrintable(settled.at(0)));
    }
    QCOMPARE(QFileInfo::exists(path + ".undo-copy"), copy_kept);
    if (copy_kept) {
        QVERIFY(file_contents(path + ".undo-copy") == old_bytes);
        QVERIFY2(settled.at(0).endsWith("the file as it was before the edit is kept as " + path + ".undo-copy"),
                 qPrintable(settled.at(0)));
        QVERIFY(QFile::remove(path + ".undo-copy"));
    }
    QFile::remove(temporary_path + ".kept");
    QCOMPARE(QDir(links.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             linked ? QStringList{"link.jpg"} : QStringList());
    QVERIFY(!QFileInfo::exists(folder));
}

void tst_gps_edit::failed_undo_settled_at_the_next_start_data()
{
    QTest::addColumn<bool>("killed");       // the program is killed, or ends as it should
    QTest::addColumn<bool>("edited_since"); // another program edits the photo whose undo failed
    QTest::addColumn<QStringList>("told");

    const QString finished = "1_failed.jpg \u2014 an undo of it did not end; it was finished";
    const QString later_kept = "2_later.jpg \u2014 it was changed or replaced since it was written; the file as it "
                               "was before the edit is kept as 2_later.jpg.undo-copy";
    QTest::newRow("program ends") << false << false << QStringList{finished};
    QTest::newRow("program killed after a later sync") << true << false << QStringList{finished, later_kept};
    QTest::newRow("photo edited after the failed undo")
        << true << true
        << QStringList{"1_failed.jpg \u2014 an undo of it did not end, and the file was changed since; it was left "
                       "as it is; the file as it was before the edit is kept as 1_failed.jpg.undo-copy",
                       later_kept};
}

// An undo that failed for lack of room, without touching the photo, is finished by the next start; a later sync's
// photo, which no undo was asked for and another program changed since, keeps its copy beside it.
void tst_gps_edit::failed_undo_settled_at_the_next_start()
{
    QFETCH(bool, killed);
    QFETCH(bool, edited_since);
    QFETCH(QStringList, told);
    QTemporaryDir folder;
    const QString failed = folder.filePath("1_failed.jpg"), later = folder.filePath("2_later.jpg");
    QVERIFY(test_support::make_tagged_jpeg(failed, {}) && QFile::copy(failed, later));
    const QByteArray old_bytes = file_contents(failed);
    QByteArray new_bytes = old_bytes;
    new_bytes.insert(2, QByteArray("\xff\xfe\x00\x06GPS!", 8));

    QTemporaryDir base;
    const ended_program ended = in_child([&](child_channel& channel) {
        undo_copies copies(base.path());
        QString why;
        undo_record record = copy_for_write(copies, failed, &why);
        if (record.empty() || !write_in_place(failed, new_bytes) ||
            !(why = note_written(copies, failed, record)).isEmpty()) {
            channel.say("failure", "the failed undo's write: " + why);
            channel.die();
        }
        if (!copies.begin_undo())
            channel.say("failure", "no undo noted");
        const vtl::status restored =
            with_file_size_limit(old_bytes.size() - 1, [&] { return copies.put_back(failed, record); });
        channel.say("restored", restored ? QStringLiteral("yes") : restored.reason());
        undo_record later_record = copy_for_write(copies, later, &why);
        if (later_record.empty() || !write_in_place(later, new_bytes) ||
            !(why = note_written(copies, later, later_record)).isEmpty())
            channel.say("failure", "the later write: " + why);
        if (killed)
            channel.die();
    });
    QVERIFY2(ended.trouble.isEmpty(), qPrintable(ended.trouble));
    QCOMPARE(ended.said.value("failure"), QString());
    QVERIFY2(ended.said.value("restored").contains("Undo stays available"), qPrintable(ended.said.value("restored")));
    QCOMPARE(file_contents(failed), new_bytes);

    // Edits of the same size as the write, which the size alone cannot tell from a restore cut off.
    QByteArray edited = new_bytes;
    edited[6] = 'g';
    QVERIFY(write_in_place(later, edited));
    if (edited_since)
        QVERIFY(write_in_place(failed, edited));

    QStringList settled = undo_copies::settle_abandoned({base.path()});
    settled.replaceInStrings(folder.path() + '/', QString());
    QCOMPARE(settled, told);
    QCOMPARE(file_contents(later), edited);
    QCOMPARE(file_contents(failed), edited_since ? edited : old_bytes);
    if (edited_since)
        QCOMPARE(file_contents(failed + ".undo-copy"), old_bytes);
    if (killed)
        QCOMPARE(file_contents(later + ".undo-copy"), old_bytes);
    QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// A journal line that could be written only in part (a full disk, a limit on file sizes) is taken back: the next
// write's line stands on its own, and a later start settles that write from it.
void tst_gps_edit::journal_line_written_in_part_leaves_no_trace()
{
    QTemporaryDir folder;
    const QString tiny = folder.filePath("tiny.jpg"), photo = folder.filePath("photo.jpg");
    QVERIFY(test_support::make_tagged_jpeg(photo, {}));
    {
        QFile out(tiny);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write("tiny") == 4);
    }
    QTemporaryDir base;
    const QByteArray old_bytes = file_contents(photo);
    const ended_program killed = in_child([&](child_channel& channel) {
        undo_copies copies(base.path());
        const QString journal = copies.folder() + "/journal";
        // Room for the tiny file's copy and a few bytes of its line.
        QString why;
        const undo_record refused =
            with_file_size_limit(QFileInfo(journal).size() + 16, [&] { return copy_for_write(copies, tiny, &why); });
        channel.say("refused", refused.empty() ? why : QStringLiteral("no"));
        channel.say("journal", QString::number(QFileInfo(journal).size()));
        const undo_record record = copy_for_write(copies, photo, &why);
        channel.say("copied", record.empty() ? why : QStringLiteral("yes"));
        channel.die();
    });
    QVERIFY2(killed.trouble.isEmpty(), qPrintable(killed.trouble));
    QVERIFY2(killed.said.value("refused").contains("could not be noted"), qPrintable(killed.said.value("refused")));
    QCOMPARE(killed.said.value("journal"), "0");
    QCOMPARE(killed.said.value("copied"), "yes");
    // The write is cut off as the tool copies its new version back.
    QByteArray mixed = old_bytes;
    mixed.replace(2, 4, QByteArray("\xff\xfe\x00\x02", 4));
    QVERIFY(write_in_place(photo, mixed));
    QVERIFY(write_in_place(photo + "_exiftool_tmp", mixed.left(6) + QByteArray(200, 'x') + old_bytes.mid(6)));

    const QStringList settled = undo_copies::settle_abandoned({base.path()});
    QCOMPARE(settled, QStringList(photo + QString::fromUtf8(" \u2014 ") +
                                  "a write was cut off in the middle; the file was given back as it was before"));
    QCOMPARE(file_contents(photo), old_bytes);
}

void tst_gps_edit::file_replaced_during_the_write_data()
{
    // Where the fake tool holds its write while another program renames a file over the photo (or removes it).
    QTest::addColumn<QByteArray>("hold_at");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<int>("edits");      // of the photo in one action; the last one is held
    QTest::addColumn<bool>("tool_dies"); // killed while it holds, instead of going on
    QTest::addColumn<QString>("told");
    const QString into_newcomer =
        "another file took its place while it was being written, and the write went into that file";
    const QString into_original = "another file took its place while it was being written; the write went into the "
                                  "file it replaced, and the file there now was left as it is";
    QTest::newRow("replaced while the tool made its temporary file")
        << QByteArray("temporary") << true << 1 << false << into_newcomer;
    QTest::newRow("replaced in the middle of the copy back")
        << QByteArray("copy") << true << 1 << false << into_original;
    QTest::newRow("removed in the middle of the copy back")
        << QByteArray("copy") << false << 1 << false << "it was removed or renamed while it was being written";
    QTest::newRow("replaced during the second edit in one action")
        << QByteArray("temporary") << true << 2 << false << into_newcomer;
    // The copy back is not finished into the newcomer: the new version is set aside.
    QTest::newRow("replaced in the middle of the copy back, the tool killed")
        << QByteArray("copy") << true << 1 << true << into_original;
}

// A save by rename or a sync client puts another file at the photo's path while the tool writes it. The edit is no
// success, no undo record points at the file there now, and the copy, the only one of the photo as it was, is kept
// beside it. A tool that reopens the path after making its temporary file writes into the newcomer; that cannot be
// helped from outside the tool, and the warning says so.
void tst_gps_edit::file_replaced_during_the_write()
{
    QFETCH(QByteArray, hold_at);
    QFETCH(bool, replaced);
    QFETCH(int, edits);
    QFETCH(bool, tool_dies);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg");
    const QString newcomer = folder.filePath("photo.jpg.part");
    const QByteArray old_bytes(90000, 'o'), new_bytes(60000, 'n'), newcomer_bytes(70000, 'r');
    for (const auto& [file, bytes] :
         {std::pair(path, old_bytes), std::pair(dir.filePath("new"), new_bytes), std::pair(newcomer, newcomer_bytes)}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    const QString hold = folder.filePath("hold");
    vtl::exiftool::shutdown();
    qputenv("VTL_EXIFTOOL_SCRIPT", QFINDTESTDATA("../vtl/fake_exiftool.pl").toUtf8());
    qputenv("FAKE_EXIFTOOL_MODE", "write");
    qputenv("FAKE_EXIFTOOL_NEW", dir.filePath("new").toUtf8());
    qputenv("FAKE_EXIFTOOL_HOLD", hold.toUtf8());
    qputenv("FAKE_EXIFTOOL_HOLD_AT", hold_at);
    qputenv("FAKE_EXIFTOOL_HOLD_WRITE", QByteArray::number(edits));
    const QString tool_pid = folder.filePath("tool.pid");
    qputenv("FAKE_EXIFTOOL_PID", tool_pid.toUtf8());

    // The other program, while the tool holds its write.
    std::atomic<bool> held{false}, moved{false};
    std::thread other([&] {
        for (int i = 0; i < 6000 && !held; ++i) {
            held = QFile::exists(hold);
            if (!held)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (!held)
            return;
        moved = replaced ? ::rename(QFile::encodeName(newcomer).constData(), QFile::encodeName(path).constData()) == 0
                         : QFile::remove(path);
        if (tool_dies) {
            QFile pid(tool_pid);
            if (pid.open(QIODevice::ReadOnly))
                ::kill(pid_t(pid.readAll().trimmed().toInt()), SIGKILL);
        }
        QFile::remove(hold);
    });
    exif_cache cache;
    gps_edit::undo_records records;
    undo_copies copies(folder.filePath("copies"));
    gps_edit edit(cache, records, copies);
    bool done = true;
    for (int i = 0; i < edits; ++i)
        done = edit.edit(path, gps_edit::removal_tags());
    other.join();
    vtl::exiftool::shutdown();
    for (const char* name : {"VTL_EXIFTOOL_SCRIPT", "FAKE_EXIFTOOL_MODE", "FAKE_EXIFTOOL_NEW", "FAKE_EXIFTOOL_HOLD",
                             "FAKE_EXIFTOOL_HOLD_AT", "FAKE_EXIFTOOL_HOLD_WRITE", "FAKE_EXIFTOOL_PID"})
        qunsetenv(name);
    QFile::remove(tool_pid);
    QVERIFY(held);
    QVERIFY(moved);

    QVERIFY(!done);
    QCOMPARE(edit.failed(), QStringList{path});
    const QString copy = path + ".undo-copy";
    const QString reason = edit.reasons().value(0);
    QVERIFY2(reason.startsWith(told) &&
                 reason.contains("the file as it was before the edit is kept as " + QDir::toNativeSeparators(copy)),
             qPrintable(reason));
    QVERIFY(file_contents(copy) == old_bytes);
    QStringList left = {replaced ? "photo.jpg" : "photo.jpg.part", "photo.jpg.undo-copy"};
    if (tool_dies) {
        left << "photo.jpg_exiftool_tmp.kept";
        QVERIFY2(reason.contains("the complete new version is kept as photo.jpg_exiftool_tmp.kept"),
                 qPrintable(reason));
        QVERIFY(file_contents(path + "_exiftool_tmp.kept") == new_bytes);
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), left);
    if (replaced) {
        // Written into by the tool when it reopened the path after the newcomer came, untouched otherwise.
        QVERIFY(file_contents(path) == (hold_at == "temporary" ? new_bytes : newcomer_bytes));
    }
    QVERIFY(records.empty());
    const QByteArray now = file_contents(path);
    QVERIFY(edit.undo(path));
    QVERIFY(file_contents(path) == now);
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files), QStringList({"journal", "lock"}));
}

void tst_gps_edit::own_file_under_the_tool_temporary_name_left_alone_data()
{
    QTest::addColumn<bool>("same_as_photo");
    // The program was killed once it had copied the photo ahead of its write, the next start settles what it left.
    QTest::addColumn<bool>("killed_ahead");
    QTest::newRow("equal to the photo") << true << false;
    QTest::newRow("different from the photo") << false << false;
    QTest::newRow("equal to the photo, program killed with the photo copied ahead") << true << true;
    QTest::newRow("different from the photo, program killed with the photo copied ahead") << false << true;
}

// A file of the user's own under the name the tool gives its new version: the photo is not written, so that
// neither the tool nor a later settling takes that file for its own, and the warning names it. The other photo of
// the sync is written, and its Undo leaves that file alone too. A start that settles a run killed after it copied
// the photo ahead of its write takes that file neither for the tool's.
void tst_gps_edit::own_file_under_the_tool_temporary_name_left_alone()
{
    QFETCH(bool, same_as_photo);
    QFETCH(bool, killed_ahead);
    exif_cache cache;
    const QString photo = loaded_gps_photo("own.jpg", cache);
    const QString other = loaded_gps_photo("other.jpg", cache);
    QVERIFY(!photo.isEmpty() && !other.isEmpty());
    const QByteArray photo_bytes = file_contents(photo), other_bytes = file_contents(other);
    const QString own = photo + "_exiftool_tmp";
    const QByteArray own_bytes = same_as_photo ? photo_bytes : QByteArray("notes of the user's own\n");
    {
        QFile out(own);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(own_bytes), qint64(own_bytes.size()));
    }
    const vtl::file_stamp own_stamp = vtl::file_stamp::of(own);
    own_stamp.wait_until_changes_show();

    QTemporaryDir base;
    if (killed_ahead) {
        const ended_program killed = in_child([&](child_channel& channel) {
            undo_copies copies(base.path());
            QString why;
            channel.say("copy", copy_for_write(copies, photo, &why).copy);
            channel.say("why", why);
            channel.die();
        });
        QVERIFY2(killed.trouble.isEmpty(), qPrintable(killed.trouble));
        QVERIFY2(!killed.said.value("copy").isEmpty(), qPrintable(killed.said.value("why")));
        QCOMPARE(undo_copies::settle_abandoned({base.path()}), QStringList());
        QCOMPARE(file_contents(photo), photo_bytes);
        QCOMPARE(file_contents(own), own_bytes);
        QVERIFY(vtl::file_stamp::of(own) == own_stamp);
        QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
    undo_copies copies(base.path());
    gps_edit::undo_records records;
    {
        gps_edit edit(cache, records, copies);
        edit.plan({photo, other});
        QVERIFY(!edit.edit(photo, gps_edit::sync_tags(position("20", "30"), false, false)));
        QVERIFY(edit.edit(other, gps_edit::sync_tags(position("20", "30"), false, false)));
        QCOMPARE(edit.failed(), QStringList{photo});
        QCOMPARE(edit.reasons().at(0), QFileInfo(own).fileName() +
                                           " lies beside it, left by another program's write or by one that was cut "
                                           "off; not written, so that neither is lost");
    }
    QCOMPARE(file_contents(photo), photo_bytes);
    QCOMPARE(records.count(photo), std::size_t(0));
    QCOMPARE(records.count(other), std::size_t(1));
    QCOMPARE(QDir(copies.folder()).entryList(QDir::Files),
             QStringList({QFileInfo(records.at(other).copy).fileName(), "journal", "lock"}));
    {
        gps_edit undo(cache, records, copies);
        QVERIFY(copies.begin_undo());
        QVERIFY(undo.undo(other));
        undo.finish_undo();
    }
    QCOMPARE(file_contents(other), other_bytes);
    QCOMPARE(file_contents(own), own_bytes);
    QVERIFY(vtl::file_stamp::of(own) == own_stamp);
    QVERIFY(QFile::remove(own));
}

void tst_gps_edit::checked_open_refuses_what_took_the_path_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("told"); // empty where the system's word says it
    const QString another = "another file took its place, or it was changed, just before it was to be written";
    QTest::newRow("a file of the same bytes, size and time renamed onto the path") << "renamed" << another;
    QTest::newRow("the file changed in place, size and time kept") << "changed" << another;
    QTest::newRow("a named pipe") << "pipe"
                                  << "it is not a regular file";
    QTest::newRow("a folder") << "folder" << QString();
}

// Between the check of a file and the write into it another program puts something at the path: the write's
// descriptor is refused, and what is there now is neither written nor waited on.
void tst_gps_edit::checked_open_refuses_what_took_the_path()
{
    QFETCH(QString, change);
    QFETCH(QString, told);
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg"), newcomer = folder.filePath("photo.jpg.part");
    const QByteArray bytes(5000, 'p');
    for (const QString& file : {path, newcomer}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    struct stat checked_status
    {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &checked_status), 0);
    const timespec times[2] = {checked_status.st_atim, checked_status.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(newcomer).constData(), times, 0), 0);
    const vtl::file_stamp checked = vtl::file_stamp::of(path);
    checked.wait_until_changes_show();

    if (change == "renamed") {
        QCOMPARE(::rename(QFile::encodeName(newcomer).constData(), QFile::encodeName(path).constData()), 0);
        QCOMPARE(vtl::file_stamp::of(path).modified_ns, checked.modified_ns);
    } else if (change == "changed") {
        QVERIFY(write_in_place(path, QByteArray(5000, 'q')));
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    } else {
        QVERIFY(QFile::remove(path));
        if (change == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkdir(path));
    }
    const QByteArray there = change == "renamed" || change == "changed" ? file_contents(path) : QByteArray();

    const vtl::result<vtl::unique_fd> opened = vtl::file_copy::open_checked(path, checked);
    QVERIFY(!opened);
    if (!told.isEmpty())
        QCOMPARE(opened.reason(), told);
    if (!there.isEmpty())
        QCOMPARE(file_contents(path), there);
    else if (change == "folder")
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

void tst_gps_edit::no_regular_file_at_the_path_after_the_write_data()
{
    QTest::addColumn<QString>("kind"); // what is put at the photo's path: "pipe" or "folder"
    // "undo", or the next start after a killed program's write "cut off", "write" done or "undo asked" for
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("told");
    const QString changed = "it was changed by another program since the edit; not restored";
    const QString cut_off = "a write was cut off, and the file was replaced since; it was left as it is";
    const QString written = "it was changed or replaced since it was written";
    const QString undo_asked = "an undo of it did not end, and the file was changed since; it was left as it is";
    for (const QString kind : {"pipe", "folder"}) {
        const QString name = kind == "pipe" ? "a named pipe" : "a folder";
        QTest::newRow(qPrintable(name + ", Undo")) << kind << "undo" << changed;
        QTest::newRow(qPrintable(name + ", the next start after a killed program's write was cut off"))
            << kind << "cut off" << cut_off;
        QTest::newRow(qPrintable(name + ", the next start after a killed program's write"))
            << kind << "write" << written;
        QTest::newRow(qPrintable(name + ", the next start after a killed program's undo asked for"))
            << kind << "undo asked" << undo_asked;
    }
}

// A pipe or a folder put at the photo's path after the write: Undo, and the next start's settling, neither wait on
// it nor write into it, and keep the copy beside it, named. Each runs in a child that must end in time.
void tst_gps_edit::no_regular_file_at_the_path_after_the_write()
{
    QFETCH(QString, kind);
    QFETCH(QString, when);
    QFETCH(QString, told);
    QTemporaryDir folder, base;
    const QString path = folder.filePath("photo.jpg");
    QVERIFY(test_support::make_tagged_jpeg(path, {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N"}));
    const QByteArray before = file_contents(path);
    const auto take_path = [&] {
        if (!QFile::remove(path))
            return false;
        return kind == "pipe" ? ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 : QDir().mkdir(path);
    };

    ended_program ended;
    if (when == "undo") {
        exif_cache cache;
        cache.load(path);
        undo_copies copies(base.path());
        gps_edit::undo_records records;
        gps_edit edit(cache, records, copies);
        QVERIFY(edit.edit(path, gps_edit::sync_tags(position("20", "30"), false, false)));
        QVERIFY(copies.begin_undo());
        QVERIFY(take_path());
        ended = in_child([&](child_channel& channel) {
            channel.say("undone", edit.undo(path) ? "yes" : "no");
            channel.say("reason", edit.reasons().value(0));
            channel.say("record", QString::number(records.size()));
        });
        QVERIFY2(ended.trouble.isEmpty(), qPrintable(ended.trouble));
        QCOMPARE(ended.said.value("undone"), "no");
        QCOMPARE(ended.said.value("record"), "0");
        QCOMPARE(ended.said.value("reason"),
                 told + "; the file as it was before the edit is kept as " + path + ".undo-copy");
        records.clear();
    } else {
        const ended_program killed = in_child([&](child_channel& channel) {
            undo_copies copies(base.path());
            QString why;
            undo_record record = copy_for_write(copies, path, &why);
            if (record.empty() || !write_in_place(path, before + "GPS") ||
                (when != "cut off" && !(why = note_written(copies, path, record)).isEmpty()) ||
                (when == "undo asked" && !copies.begin_undo()))
                channel.say("failure", why.isEmpty() ? QStringLiteral("failed") : why);
            channel.die();
        });
        QVERIFY2(killed.trouble.isEmpty(), qPrintable(killed.trouble));
        QCOMPARE(killed.said.value("failure"), QString());
        QVERIFY(take_path());
        ended = in_child([&](child_channel& channel) {
            channel.say("told", undo_copies::settle_abandoned({base.path()}).join('|'));
        });
        QVERIFY2(ended.trouble.isEmpty(), qPrintable(ended.trouble));
        QCOMPARE(ended.said.value("told"), path + QString::fromUtf8(" \u2014 ") + told +
                                               "; the file as it was before the edit is kept as " + path +
                                               ".undo-copy");
        QCOMPARE(QDir(base.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
    QCOMPARE(file_contents(path + ".undo-copy"), before);
    struct stat there
    {};
    QCOMPARE(::lstat(QFile::encodeName(path).constData(), &there), 0);
    if (kind == "pipe") {
        QVERIFY(S_ISFIFO(there.st_mode));
        const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        QVERIFY(fd >= 0);
        char byte = 0;
        const ssize_t got = ::read(fd, &byte, 1);
        ::close(fd);
        QCOMPARE(got, ssize_t(0));
    } else {
        QVERIFY(S_ISDIR(there.st_mode));
        QCOMPARE(QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}

namespace {

const QByteArray sync_scenario = "two programs sync";

QString md5_of(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// The program of two_programs_sync_the_same_files, started twice: it loads the files, syncs them to one position
// when told "sync", undoes what it wrote when told "undo", and says on its output what became of each file: its
// path, whether it was done, the digest of its undo copy, and why not.
int run_sync_scenario(int argc, char** argv)
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // base, "plan" or "each", latitude, longitude, the files
    const QString base = arguments.value(1);
    const bool planned = arguments.value(2) == QLatin1String("plan");
    const vtl::exif_tag_map tags = gps_edit::sync_tags(position(arguments.value(3), arguments.value(4)), false, false);
    const QStringList files = arguments.mid(5);
    const auto tell = [](const QString& line) { std::cout << line.toStdString() << std::endl; };
    const auto told = [](const char* word) {
        std::string line;
        return std::getline(std::cin, line) && line == word;
    };
    int code = 1;
    {
        exif_cache cache;
        for (const QString& file : files)
            cache.load(file);
        undo_copies copies(base);
        gps_edit::undo_records records;
        gps_edit edit(cache, records, copies);
        tell(QStringLiteral("ready"));
        if (told("sync")) {
            if (planned)
                edit.plan(std::vector<QString>(files.begin(), files.end()));
            for (const QString& file : files) {
                const int failures = edit.failed().size();
                const bool done = edit.edit(file, tags);
                const auto record = records.find(file);
                tell(QStringLiteral("edited\t%1\t%2\t%3\t%4")
                         .arg(file, done ? "yes" : "no",
                              record == records.end() ? "-" : md5_of(file_contents(record->second.copy)),
                              edit.reasons().value(failures)));
            }
            tell(QStringLiteral("synced"));
        }
        if (told("undo") && copies.begin_undo()) {
            for (const QString& file : files) {
                if (!records.count(file))
                    continue;
                // Another program holding the file for a moment keeps the record; Undo is tried again then.
                bool undone = false;
                QString why;
                for (int tries = 0; tries < 400 && !undone && records.count(file); ++tries) {
                    if (tries > 0)
                        QThread::msleep(25);
                    const int failures = edit.failed().size();
                    undone = edit.undo(file);
                    why = edit.reasons().value(failures);
                }
                tell(QStringLiteral("undone\t%1\t%2\t%3").arg(file, undone ? "yes" : "no", why));
            }
            edit.finish_undo();
            tell(QStringLiteral("done"));
            code = 0;
        }
    }
    vtl::exiftool::shutdown();
    return code;
}

// What one of the two programs said of one file.
struct said_of_file
{
    bool done = false;
    QString copy_digest;
    QString reason;
};

// The next line the child writes, without its line break; empty when none came within a minute.
QByteArray next_line(QProcess& child)
{
    QElapsedTimer clock;
    clock.start();
    while (!child.canReadLine() && child.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        child.waitForReadyRead(100);
    QByteArray line = child.canReadLine() ? child.readLine() : QByteArray();
    if (line.endsWith('\n'))
        line.chop(1);
    return line;
}

// Hands the child the word at once, not at the next turn of an event loop.
bool tell(QProcess& child, const QByteArray& word)
{
    return child.write(word + '\n') == word.size() + 1 && child.waitForBytesWritten(10000);
}

// Reads what the child says of each file up to the closing word.
bool read_files(QProcess& child, const QByteArray& first_word, const QByteArray& last_word,
                std::map<QString, said_of_file>& said)
{
    for (QByteArray line = next_line(child); !line.isEmpty(); line = next_line(child)) {
        if (line == last_word)
            return true;
        const QList<QByteArray> fields = line.split('\t');
        if (fields.value(0) != first_word)
            return false;
        said_of_file& file = said[QString::fromUtf8(fields.value(1))];
        file.done = fields.value(2) == "yes";
        if (first_word == "edited")
            file.copy_digest = QString::fromLatin1(fields.value(3));
        file.reason = QString::fromUtf8(fields.value(first_word == "edited" ? 4 : 3));
    }
    return false;
}

} // namespace

void tst_gps_edit::two_programs_sync_the_same_files_data()
{
    QTest::addColumn<bool>("planned");         // each locks and copies a batch of files ahead of their writes
    QTest::addColumn<bool>("opposite_orders"); // the second syncs the files in the opposite order
    QTest::addColumn<bool>("second_later");    // the second starts once the first has written its first file
    QTest::addColumn<QString>("undo_order");   // "at once", "first, second" or "second, first"
    QTest::newRow("at once, in opposite orders, batches locked ahead; undone at once")
        << true << true << false << "at once";
    QTest::newRow("the second once the first wrote a file, batches locked ahead; undone first, then second")
        << true << false << true << "first, second";
    QTest::newRow("at once, in the same order, file by file; undone second, then first")
        << false << false << false << "second, first";
}

// A photographer started the program twice and syncs the same photos in both. Each file is written by one program
// at a time: the other refuses it and says why, or writes it after the first. Every photo stays whole, nothing of
// either write is left beside it, and each program's Undo gives back the file it was the last to write, byte for
// byte; one the other wrote since keeps its copy beside it, named.
void tst_gps_edit::two_programs_sync_the_same_files()
{
    QFETCH(bool, planned);
    QFETCH(bool, opposite_orders);
    QFETCH(bool, second_later);
    QFETCH(QString, undo_order);
    QTemporaryDir folder;
    const QString base = folder.filePath("state"), photos = folder.filePath("photos");
    QVERIFY(QDir().mkpath(photos));
    // Large enough that each write takes a while.
    const QString original = folder.filePath("original.jpg");
    {
        QImage image(640, 480, QImage::Format_RGB32);
        quint32 state = 4711;
        for (int y = 0; y < image.height(); ++y) {
            auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
            for (int x = 0; x < image.width(); ++x)
                line[x] = (state = state * 1664525u + 1013904223u) >> 8;
        }
        QVERIFY(image.save(original, "JPG", 95));
    }
    QVERIFY(test_support::run_tool({"-Artist=Photographer", "-DateTimeOriginal=2021:06:07 08:09:10",
                                    "-XMP-dc:Title=Lake", "-overwrite_original", original})
                .contains("1 image files updated"));
    QVERIFY(QFileInfo(original).size() > 300 * 1024);
    const QStringList tags = non_gps_lines(original);
    QStringList files, names;
    std::map<QString, QByteArray> at_start;
    for (int i = 1; i <= 8; ++i) {
        names << QStringLiteral("photo%1.jpg").arg(i);
        files << QDir(photos).filePath(names.last());
        QVERIFY(QFile::copy(original, files.last()));
        at_start[files.last()] = file_contents(original);
    }
    for (int round = 1; round <= 2; ++round) {
        const QString in_round = QStringLiteral("round %1: ").arg(round);
        // Each round writes positions of its own, so that every write changes the file.
        const QStringList latitudes = {QString::number(46.5 + round), QString::number(-32.125 - round)};
        const QStringList longitudes = {"8.25", "-70.75"};
        const QStringList latitude_lines = {"-GPS:GPSLatitude=" + latitudes[0] + "\n-GPS:GPSLatitudeRef=N\n",
                                            "-GPS:GPSLatitude=" + latitudes[1].mid(1) + "\n-GPS:GPSLatitudeRef=S\n"};
        std::unique_ptr<test_support::owned_process> programs[2];
        for (int p = 0; p < 2; ++p) {
            programs[p] = std::make_unique<test_support::owned_process>();
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QString::fromLatin1(scenario_variable), QString::fromLatin1(sync_scenario));
            programs[p]->setProcessEnvironment(environment);
            QStringList order = files;
            if (p == 1 && opposite_orders)
                std::reverse(order.begin(), order.end());
            programs[p]->start(QCoreApplication::applicationFilePath(),
                               QStringList{base, planned ? "plan" : "each", latitudes[p], longitudes[p]} + order);
        }
        for (auto& program : programs)
            QCOMPARE(next_line(*program), QByteArray("ready"));
        std::map<QString, said_of_file> edited[2];
        QVERIFY(tell(*programs[0], "sync"));
        if (second_later) {
            const QList<QByteArray> first = next_line(*programs[0]).split('\t');
            QCOMPARE(first.value(0), QByteArray("edited"));
            QCOMPARE(first.value(2), QByteArray("yes"));
            edited[0][QString::fromUtf8(first.value(1))] = {true, QString::fromLatin1(first.value(3)), QString()};
        }
        QVERIFY(tell(*programs[1], "sync"));
        for (int p = 0; p < 2; ++p)
            QVERIFY2(read_files(*programs[p], "edited", "synced", edited[p]),
                     qPrintable(in_round + programs[p]->readAllStandardError()));

        // Which program wrote each file last, and which one before it, if any.
        std::map<QString, int> last, earlier;
        for (const QString& file : files) {
            const QString where = in_round + file;
            for (int p = 0; p < 2; ++p) {
                QVERIFY2(edited[p].count(file), qPrintable(where));
                if (!edited[p].at(file).done)
                    QCOMPARE(edited[p].at(file).reason, "another program is writing it; not written");
            }
            const bool both = edited[0].at(file).done && edited[1].at(file).done;
            QVERIFY2(both || edited[0].at(file).done || edited[1].at(file).done, qPrintable(where));
            const QString start_digest = md5_of(at_start.at(file));
            int first = edited[0].at(file).done ? 0 : 1;
            if (both) {
                // The second copied what the first wrote.
                first = edited[0].at(file).copy_digest == start_digest ? 0 : 1;
                QVERIFY2(edited[1 - first].at(file).copy_digest != start_digest, qPrintable(where));
                earlier[file] = first;
                last[file] = 1 - first;
            } else {
                last[file] = first;
            }
            QCOMPARE(edited[first].at(file).copy_digest, start_digest);
            const QByteArray gps = test_support::run_tool({"-a", "-G1", "-n", "-args", "-sort", "-GPS:GPSLatitude*",
                                                           "-ExifTool:Error", "-ExifTool:Warning", file});
            QCOMPARE(gps, latitude_lines[last[file]].toUtf8());
            QCOMPARE(non_gps_lines(file), tags);
        }
        if (second_later)
            QVERIFY2(earlier.count(files.first()), "the first photo was written by both");
        QCOMPARE(QDir(photos).entryList(QDir::Files | QDir::Hidden | QDir::System), names);

        std::map<QString, said_of_file> undone[2];
        const QList<int> order = undo_order == "second, first" ? QList<int>{1, 0} : QList<int>{0, 1};
        for (const int p : order) {
            QVERIFY(tell(*programs[p], "undo"));
            if (undo_order != "at once")
                QVERIFY2(read_files(*programs[p], "undone", "done", undone[p]),
                         qPrintable(in_round + programs[p]->readAllStandardError()));
        }
        if (undo_order == "at once")
            for (int p = 0; p < 2; ++p)
                QVERIFY2(read_files(*programs[p], "undone", "done", undone[p]),
                         qPrintable(in_round + programs[p]->readAllStandardError()));
        for (auto& program : programs) {
            QVERIFY(program->waitForFinished(60000));
            QCOMPARE(program->ending(), QByteArray("exited with code 0"));
        }

        QStringList left = names;
        for (const QString& file : files) {
            const QString where = in_round + file;
            const int l = last.at(file);
            QVERIFY2(undone[l].count(file) && undone[l].at(file).done, qPrintable(where));
            QCOMPARE(md5_of(file_contents(file)), edited[l].at(file).copy_digest);
            if (!earlier.count(file)) {
                QVERIFY2(!undone[1 - l].count(file), qPrintable(where));
                continue;
            }
            const int e = earlier.at(file);
            const QString kept = file + ".undo-copy";
            QVERIFY2(undone[e].count(file) && !undone[e].at(file).done, qPrintable(where));
            QCOMPARE(undone[e].at(file).reason, "it was changed by another program since the edit; not restored; the "
                                                "file as it was before the edit is kept as " +
                                                    kept);
            QCOMPARE(md5_of(file_contents(kept)), edited[e].at(file).copy_digest);
            left << QFileInfo(kept).fileName();
        }
        left.sort();
        QCOMPARE(QDir(photos).entryList(QDir::Files | QDir::Hidden | QDir::System), left);
        // Nothing is left for the next start to settle.
        QCOMPARE(QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System),
                 QStringList());
        for (const QString& file : files) {
            QFile::remove(file + ".undo-copy");
            at_start[file] = file_contents(file);
        }
    }
}

// The program killed while the tool writes the first file of a batch, whose copies it made ahead of the writes: the
// file of the user's own under the tool's temporary name beside a later photo of the batch is no leftover of a
// write, and the next start leaves it, and that photo, alone. The photo cut off halfway gets its copy back.
void tst_gps_edit::own_file_under_the_tool_temporary_name_outlives_a_kill()
{
    QTemporaryDir folder;
    const QString base = folder.filePath("state");
    const QString first = folder.filePath("first.jpg"), second = folder.filePath("second.jpg");
    const QString own = second + "_exiftool_tmp";
    const QByteArray first_bytes(90000, 'f'), second_bytes(80000, 's'), new_bytes(60000, 'n');
    for (const auto& [file, bytes] : {std::pair(first, first_bytes), std::pair(second, second_bytes),
                                      std::pair(own, second_bytes), std::pair(folder.filePath("new"), new_bytes)}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    const QString hold = folder.filePath("hold"), tool_pid = folder.filePath("tool.pid");
    test_support::owned_process program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(scenario_variable), QString::fromLatin1(sync_scenario));
    environment.insert("VTL_EXIFTOOL_SCRIPT", QFINDTESTDATA("../vtl/fake_exiftool.pl"));
    environment.insert("FAKE_EXIFTOOL_MODE", "write");
    environment.insert("FAKE_EXIFTOOL_NEW", folder.filePath("new"));
    environment.insert("FAKE_EXIFTOOL_HOLD", hold);
    environment.insert("FAKE_EXIFTOOL_PID", tool_pid);
    program.setProcessEnvironment(environment);
    program.start(QCoreApplication::applicationFilePath(), {base, "plan", "20", "30", first, second});
    QCOMPARE(next_line(program), QByteArray("ready"));
    QVERIFY(tell(program, "sync"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(hold), 30000);
    ::kill(pid_t(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished(10000));
    QFile pid(tool_pid);
    if (pid.open(QIODevice::ReadOnly))
        ::kill(pid_t(pid.readAll().trimmed().toInt()), SIGKILL);
    QFile::remove(hold);

    const QStringList told = undo_copies::settle_abandoned({base});
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.at(0).startsWith(first), qPrintable(told.at(0)));
    QVERIFY(file_contents(first) == first_bytes);
    QVERIFY(file_contents(second) == second_bytes);
    QVERIFY(file_contents(own) == second_bytes);
}

int main(int argc, char* argv[])
{
    if (qgetenv(scenario_variable) == sync_scenario)
        return run_sync_scenario(argc, argv);
    test_support::prepare_environment();
    QCoreApplication app(argc, argv);
    tst_gps_edit test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_gps_edit.moc"
