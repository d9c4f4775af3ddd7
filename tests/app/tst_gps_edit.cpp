#include "engine/gps_edit.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include "corpus.h"
#include "gps_files.h"
#include "test_main.h"

#include <cmath>

namespace {

using test_support::copy_corpus_file;
using test_support::corpus_photos;
using test_support::file_contents;
using test_support::gps_state;
using test_support::misplace_ifd0;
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

// Every tag the tool reads from the file, one "Group:Name=value" line each with the value as JSON (so a line
// break or blank in a text shows), sorted: the file-system and tool groups and the tags that only say where a
// block sits in the file are left out, as they follow the layout.
QStringList metadata_lines(const QString& path)
{
    const vtl::exif_command_result read =
        vtl::exiftool::run_arguments({"-j", "-a", "-G1", "-n", "-u", QFileInfo(path).absoluteFilePath()});
    const QJsonObject tags = QJsonDocument::fromJson(read.output).array().at(0).toObject();
    QStringList lines;
    for (auto tag = tags.begin(); tag != tags.end(); ++tag) {
        const QString& name = tag.key();
        if (name == "SourceFile" || name.startsWith("File:") || name.startsWith("System:") ||
            name.startsWith("ExifTool:") || name.contains("Offset") || name.endsWith("Start") ||
            name.endsWith("MediaData"))
            continue;
        const QString value =
            tag.value().isDouble()
                ? QString::number(tag.value().toDouble(), 'g', 17)
                : QString::fromUtf8(QJsonDocument(QJsonArray{tag.value()}).toJson(QJsonDocument::Compact));
        lines << name + QLatin1Char('=') + value;
    }
    lines.sort();
    return lines;
}

// The file's EXIF and XMP blocks as the tool extracts them ("" for an absent one).
QByteArrayList metadata_blocks(const QString& path, const QString& folder)
{
    const QString stem = QDir(folder).filePath("compared");
    QFile::remove(stem + ".EXIF");
    QFile::remove(stem + ".XMP");
    vtl::exiftool::run_arguments({"-b", "-W!", stem + ".%t", "-EXIF", "-XMP", QFileInfo(path).absoluteFilePath()});
    return {file_contents(stem + ".EXIF"), file_contents(stem + ".XMP")};
}

// Two values equal as text, or as numbers within 1e-9 relative, number by number.
bool close_numbers(const QString& a, const QString& b)
{
    const QStringList x = QString(a).remove(QRegularExpression("[\\[\\]\"]")).split(' ', Qt::SkipEmptyParts);
    const QStringList y = QString(b).remove(QRegularExpression("[\\[\\]\"]")).split(' ', Qt::SkipEmptyParts);
    if (x.size() != y.size())
        return false;
    for (int i = 0; i < x.size(); ++i) {
        bool ok_x = false;
        bool ok_y = false;
        const double u = x[i].toDouble(&ok_x);
        const double v = y[i].toDouble(&ok_y);
        if (x[i] != y[i] && !(ok_x && ok_y && std::abs(u - v) <= 1e-9 * std::max(std::abs(u), std::abs(v))))
            return false;
    }
    return true;
}

// The lines of after that differ from before; numbers of a TIFF may differ within the tool's rationals.
QStringList differences(const QStringList& before, const QStringList& after, bool rational_tolerance)
{
    QStringList different;
    for (int i = 0; i < std::max(before.size(), after.size()); ++i) {
        const QString a = before.value(i);
        const QString b = after.value(i);
        if (a == b)
            continue;
        if (rational_tolerance && a.section('=', 0, 0) == b.section('=', 0, 0) &&
            close_numbers(a.section('=', 1), b.section('=', 1)))
            continue;
        different << a + QStringLiteral("  |  ") + b;
    }
    return different;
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
    void file_changed_since_edit_not_restored();
    void file_written_only_by_dropping_metadata_left_alone();
    void file_the_tool_leaves_unchanged_named();
    void undo_blocks_in_private_folder();

private:
    // A copy of the corpus file, or a generated JPEG, with the tool's assignments applied; empty on failure.
    QString prepare(const QString& name, const QString& corpus_file, const QStringList& assignments);
    // A byte copy of the file under a fresh name in the test's folder; empty on failure.
    QString copy_of(const QString& original);
    // A generated JPEG with EXIF GPS, loaded into the cache; empty on failure.
    QString loaded_gps_photo(const QString& name, exif_cache& cache);

    // Takes undo records into the test's own store.
    gps_edit::record_source from_store()
    {
        return [this](const QString& path) { return store.take(path); };
    }

    QTemporaryDir dir;
    undo_store store;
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
        gps_edit edit(cache, records, from_store());
        QVERIFY(edit.edit(path, edit_tags(kind, has_xmp_gps)));
        QCOMPARE(records.size(), std::size_t(1));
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
    gps_edit edit(cache, records, from_store());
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
}

void tst_gps_edit::failed_edit()
{
    QFETCH(QString, failure);
    const QString path =
        prepare("failing.jpg", QString(), {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N", "-XMP-exif:GPSSpeed=3"});
    QVERIFY(!path.isEmpty());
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
    }
    const QByteArray bytes = file_contents(path);

    undo_record other;
    other.restore = {{"GPS:*", ""}};
    gps_edit::undo_records records{{"/elsewhere/other.jpg", other}};
    gps_edit edit(cache, records, from_store());
    for (const vtl::exif_tag_map& tags : {gps_edit::sync_tags(position("1", "2"), false, false),
                                          gps_edit::sync_tags(gps_pos(), true, true), gps_edit::removal_tags()})
        QVERIFY(!edit.edit(path, tags));

    QCOMPARE(edit.failed(), QStringList({path, path, path}));
    QCOMPARE(records.size(), std::size_t(1));
    QCOMPARE(records.count(path), std::size_t(0));
    QCOMPARE(file_contents(path), bytes);
}

void tst_gps_edit::failed_undo_keeps_record()
{
    exif_cache cache;
    const QString path = loaded_gps_photo("undo.jpg", cache);
    QVERIFY(!path.isEmpty());
    const QByteArray before = gps_state(path);
    gps_edit::undo_records records;
    gps_edit edit(cache, records, from_store());
    QVERIFY(edit.edit(path, gps_edit::removal_tags()));
    const gps_edit::undo_records recorded = records;

    read_only_file read_only(path);
    if (!read_only.holds())
        QSKIP("this system lets the test user write into read-only files");
    QVERIFY(!edit.undo(path));
    QCOMPARE(edit.failed(), QStringList{path});
    QCOMPARE(records, recorded);

    read_only.make_writable();
    QVERIFY(edit.undo(path));
    QVERIFY(records.empty());
    QCOMPARE(gps_state(path), before);
}

void tst_gps_edit::file_edited_twice_keeps_first_record()
{
    exif_cache cache;
    const QString path = loaded_gps_photo("twice.jpg", cache);
    QVERIFY(!path.isEmpty());
    const QByteArray before = gps_state(path);
    gps_edit::undo_records records;
    gps_edit edit(cache, records, from_store());
    QVERIFY(edit.edit(path, gps_edit::sync_tags(position("20", "30"), false, false)));
    QVERIFY(edit.edit(path, gps_edit::removal_tags()));
    QVERIFY(edit.undo(path));
    QCOMPARE(gps_state(path), before);
}

void tst_gps_edit::write_cut_off_data()
{
    // The fake tool dies at die_at in the middle of the in-place write of an edit or an undo.
    QTest::addColumn<bool>("undo");
    QTest::addColumn<QByteArray>("die_at");
    QTest::addColumn<bool>("new_version");
    QTest::addColumn<bool>("record_kept");
    QTest::addColumn<QString>("told");
    QTest::newRow("edit, before the copy is complete")
        << false << QByteArray("temporary") << false << false << "the file was left as it was";
    QTest::newRow("edit, in the middle of the copy back")
        << false << QByteArray("copy") << true << true << "the file holds the new data";
    QTest::newRow("undo, before the copy is complete")
        << true << QByteArray("temporary") << false << true << "Undo stays available for it";
    QTest::newRow("undo, in the middle of the copy back")
        << true << QByteArray("copy") << true << false << "the file holds the new data";
}

void tst_gps_edit::write_cut_off()
{
    QFETCH(bool, undo);
    QFETCH(QByteArray, die_at);
    QFETCH(bool, new_version);
    QFETCH(bool, record_kept);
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

    undo_record record;
    record.restore = {{"GPS:*", ""}, {"XMP-exif:GPS*", ""}};
    undo_store::stamp(path, record);
    exif_cache cache;
    gps_edit::undo_records records;
    if (undo)
        records[path] = record;
    gps_edit edit(cache, records, [&](const QString&) { return record; });
    const bool done = undo ? edit.undo(path) : edit.edit(path, gps_edit::removal_tags());

    vtl::exiftool::shutdown();
    for (const char* name : {"VTL_EXIFTOOL_SCRIPT", "FAKE_EXIFTOOL_MODE", "FAKE_EXIFTOOL_NEW", "FAKE_EXIFTOOL_STATE",
                             "FAKE_EXIFTOOL_DIE_AT"})
        qunsetenv(name);
    QVERIFY(!done);
    QVERIFY(file_contents(path) == (new_version ? new_bytes : old_bytes));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"photo.jpg"});
    QCOMPARE(edit.failed(), QStringList{path});
    QVERIFY2(edit.reasons().value(0).contains(told), qPrintable(edit.reasons().value(0)));
    QCOMPARE(records.count(path), std::size_t(record_kept));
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

    const char* corpus_files[][2] = {
        {"Apple_iPhone_6.jpg", "jpg"},
        {"HTC_Desire.jpg", "jpg"},
        {"Kodak_CX7530.jpg", "jpg"},
        {"Canon_40D.jpg", "jpg"},
        {"Samsung_GT-I9000_Galaxy_S.jpg", "jpg"},
        {"FujiFilm_DX-5.jpg", "jpg"},
        {"xmp_BlueSquare.jpg", "jpg"},
        {"photoshop-8x12-rgb24-all-metadata.png", "png"},
        {"exif-at-eof.heic", "heic"},
        {"with-gps.mp4", "mp4"},
        {"Issue_515.mp4", "mp4"},
        {"sample.3gp", "3gp"},
        {"Issue_151.tif", "tif"},
        {"Arbitro.tiff", "tiff"},
    };
    for (const auto& [name, suffix] : corpus_files)
        QTest::newRow(name) << QString(name) << QStringList() << QString() << suffix;
    QTest::newRow("TIFF with a line break and blanks in GPS text")
        << "Issue_151.tif"
        << QStringList{"-GPS:GPSProcessingMethod=first line\nsecond line", "-GPS:GPSAreaInformation= padded ",
                       "-GPS:GPSAltitude=244927/940"}
        << QString() << "tif";
}

// Each edit an action makes, then its undo: the file reads back as before, tag by tag, and its EXIF and XMP
// blocks byte for byte. A TIFF's EXIF is the file's own structure; there only the tool's re-encoding of
// rationals may move a number, within 1e-9.
void tst_gps_edit::every_edit_undone_exactly()
{
    QFETCH(QString, corpus_file);
    QFETCH(QStringList, assignments);
    QFETCH(QString, crafting);
    QFETCH(QString, suffix);
    if (!corpus_file.isEmpty())
        SKIP_WITHOUT_CORPUS();
    const bool own_structure = suffix.startsWith("tif");

    QString config;
    if (crafting == "unknown tag") {
        // Written through a definition the program does not have: it reads the tag as unknown.
        config = dir.filePath("gps_tag.config");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("%Image::ExifTool::UserDefined = ('Image::ExifTool::GPS::Main' => {\n"
                   "  0xd000 => { Name => 'GPSTestPrivate', Writable => 'int16u' } });\n1;\n");
    }

    // Each edit starts from a byte copy of one prepared file, so one reading of its tags and blocks serves them all.
    const QString original = prepare(QStringLiteral("exact.") + suffix, corpus_file, assignments);
    QVERIFY(!original.isEmpty());
    if (crafting == "undefined seconds")
        QVERIFY(undefine_latitude_seconds(original));
    if (!config.isEmpty())
        QVERIFY(test_support::run_tool({"-config", config, "-GPSTestPrivate=7", "-overwrite_original", original})
                    .contains("1 image files updated"));
    const QStringList before = metadata_lines(original);
    const QByteArrayList blocks = metadata_blocks(original, dir.path());

    for (const edit_kind kind : {edit_kind::position, edit_kind::set_position, edit_kind::clear, edit_kind::removal}) {
        const QString path = copy_of(original);
        QVERIFY(!path.isEmpty());
        exif_cache cache;
        cache.load(path);
        const bool has_xmp_gps = cache.value(path, "has_xmp_gps") == QLatin1String("true");

        gps_edit::undo_records records;
        gps_edit edit(cache, records, from_store());
        QVERIFY(edit.edit(path, edit_tags(kind, has_xmp_gps)));
        QVERIFY(edit.undo(path));
        QCOMPARE(edit.failed(), QStringList());

        const QStringList changed = differences(before, metadata_lines(path), own_structure);
        QVERIFY2(changed.isEmpty(), qPrintable(QString::number(int(kind)) + ": " + changed.join('\n')));
        const QByteArrayList blocks_after = metadata_blocks(path, dir.path());
        QVERIFY2(blocks_after.at(0) == blocks.at(0), "EXIF block");
        QVERIFY2(blocks_after.at(1) == blocks.at(1), "XMP block");
    }
}

void tst_gps_edit::file_changed_since_edit_not_restored()
{
    exif_cache cache;
    const QString path = loaded_gps_photo("changed.jpg", cache);
    QVERIFY(!path.isEmpty());
    gps_edit::undo_records records;
    gps_edit edit(cache, records, from_store());
    QVERIFY(edit.edit(path, gps_edit::sync_tags(position("20", "30"), false, false)));
    QVERIFY(test_support::run_tool({"-Artist=Someone else", "-overwrite_original_in_place", path})
                .contains("1 image files updated"));
    const QByteArray changed = file_contents(path);

    QVERIFY(!edit.undo(path));
    QCOMPARE(edit.failed(), QStringList{path});
    QVERIFY2(edit.reasons().at(0).contains("changed by another program"), qPrintable(edit.reasons().at(0)));
    QCOMPARE(file_contents(path), changed);
    QVERIFY(records.empty());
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
    gps_edit edit(cache, records, from_store());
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
    gps_edit edit(cache, records, from_store());
    QVERIFY(!edit.edit(path, gps_edit::sync_tags(position("1", "2"), false, false)));
    QCOMPARE(edit.failed(), QStringList{path});
    QCOMPARE(edit.reasons().at(0), QStringLiteral("the metadata tool wrote nothing into it"));
    QVERIFY(records.empty());
    QCOMPARE(file_contents(path), bytes);
}

void tst_gps_edit::undo_blocks_in_private_folder()
{
    exif_cache cache;
    const QString path = loaded_gps_photo("private.jpg", cache);
    QVERIFY(!path.isEmpty());
    QString folder;
    {
        undo_store blocks;
        const undo_record record = blocks.take(path);
        folder = blocks.folder();
        QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                                    QFile::ReadOther | QFile::WriteOther | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(record.block_files.size(), 1);
        QVERIFY(record.block_files.at(0).startsWith(folder + '/'));
        undo_store::release(record);
        QVERIFY(!QFile::exists(record.block_files.at(0)));
    }
    QVERIFY(!QFileInfo::exists(folder));
}

ORBALIN_TEST_GUILESS_MAIN(tst_gps_edit)
#include "tst_gps_edit.moc"
