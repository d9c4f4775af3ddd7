#include "engine/gps_edit.h"

#include <QTemporaryDir>
#include <QtTest>

#include "gps_files.h"

namespace {

using test_support::copy_corpus_file;
using test_support::corpus_photos;
using test_support::file_contents;
using test_support::gps_state;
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

private:
    // A copy of the corpus file, or a generated JPEG, with the tool's assignments applied; empty on failure.
    QString prepare(const QString& name, const QString& corpus_file, const QStringList& assignments);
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

    for (const edit_kind kind : {edit_kind::position, edit_kind::set_position, edit_kind::clear, edit_kind::removal}) {
        const QString path = prepare(QStringLiteral("file.") + suffix, corpus_file, assignments);
        QVERIFY(!path.isEmpty());
        exif_cache cache;
        cache.load(path);
        const bool has_xmp_gps = cache.value(path, "has_xmp_gps") == QLatin1String("true");
        const QByteArray before = gps_state(path);

        gps_edit::undo_records records;
        gps_edit edit(cache, records, from_store());
        QVERIFY(edit.edit(path, edit_tags(kind, has_xmp_gps)));
        QCOMPARE(records.size(), std::size_t(1));
        const QByteArray edited = gps_state(path);
        if (kind == edit_kind::position || kind == edit_kind::set_position)
            QVERIFY2(edited != before, edited.constData());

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

QTEST_GUILESS_MAIN(tst_gps_edit)
#include "tst_gps_edit.moc"
