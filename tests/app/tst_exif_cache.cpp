/*
 * Tests exif_cache, the shared store that runs exiftool on a file through vtl::exiftool and keeps,
 * per path, derived keys in info, plain tag names in tags and group-prefixed names in
 * tags_grouped. Most tests write a small JPEG with tool arguments, load it through the shared
 * instance with standard output captured, and compare the keys they name; pick reads those keys,
 * and creation_parts supplies the file-system time the date keys fall back on. The parsing steps
 * are also called one by one on local caches with hand-made tag maps. exiftool must be on the
 * path, and vtl::exiftool::shutdown is called after the last test.
 */
#include "engine/exif_cache.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "corpus.h"
#include "gps_fixture.h"
#include "stream_capture.h"
#include "test_main.h"
#include "tool_fixture.h"

namespace {

using key_map = exif_cache::key_map;

// The keys of one path that the test names; a missing key reads as "<missing>".
key_map pick(const exif_cache& cache, const QString& path, const QStringList& names)
{
    key_map picked;
    for (const QString& name : names) {
        const auto keys = cache.info.find(path);
        // A path with no entry and a key the path lacks both read as "<missing>", so an absent key
        // differs from one set to an empty text.
        const bool present = keys != cache.info.end() && keys->second.count(name) == 1;
        picked[name] = present ? keys->second.at(name) : QStringLiteral("<missing>");
    }
    return picked;
}

key_map creation_parts(const QString& path)
{
    const QFileInfo file(path);
    // Birth time is used where the file system reports one, otherwise the metadata change time;
    // this is what the date keys are compared with when a file has no usable recording date.
    const QDateTime created = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
    // Pads to two digits, so month 7 becomes "07"; the year is written without padding.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    return {{"rec_year", QString::number(created.date().year())},
            {"rec_month", two(created.date().month())},
            {"rec_day", two(created.date().day())},
            {"rec_hour", two(created.time().hour())},
            {"rec_minute", two(created.time().minute())},
            {"rec_second", two(created.time().second())}};
}

const QStringList date_keys{"rec_year", "rec_month", "rec_day", "rec_hour", "rec_minute", "rec_second"};

} // namespace

// Lets key_map serve as a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(key_map)

class tst_exif_cache : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void instance_is_shared();
    void load_data();
    void load();
    void load_reads_the_file_twice_data();
    void load_reads_the_file_twice();
    void load_failed_read();
    void load_keeps_keys_it_does_not_set();
    void files_sharing_texts_keep_their_own_values();
    void recording_datetime_data();
    void recording_datetime();
    void recording_zone_data();
    void recording_zone();
    void xmp_only_position();
    void real_files_data();
    void real_files();
    void camera_info_data();
    void camera_info();
    void gps_position_data();
    void gps_position();
    void grouped_keys_data();
    void grouped_keys();
    void strip_enclosing();

private:
    QString make_jpeg(const QString& name, const QStringList& tool_arguments);
    void check_load(const QString& path, const key_map& expected, bool creation_date);

    QTemporaryDir dir;
};

void tst_exif_cache::initTestCase()
{
    QVERIFY(dir.isValid());
    // Every load runs the external exiftool, so the whole case fails at once when it cannot be
    // found.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty());
}

void tst_exif_cache::cleanupTestCase()
{
    // Called once after the last test function, so the tool stays usable across all of them.
    vtl::exiftool::shutdown();
}

QString tst_exif_cache::make_jpeg(const QString& name, const QStringList& tool_arguments)
{
    const QString path = dir.filePath(name);
    // An empty path tells the caller that the tagged file could not be made; callers check for it.
    return test_support::make_tagged_jpeg(path, tool_arguments) ? path : QString();
}

// Loads the file silently and compares the keys named in expected, and the date keys with the creation time.
void tst_exif_cache::check_load(const QString& path, const key_map& expected, bool creation_date)
{
    const auto cache = exif_cache::instance();
    // Anything written to std::cout while this lives is captured; loading a readable file must
    // print nothing.
    stream_capture capture(std::cout);
    cache->load(path);
    QCOMPARE(capture.text(), QString());
    QStringList names;
    // Only the keys the expected map names are compared; any other keys the load sets are ignored.
    for (const auto& entry : expected)
        names << entry.first;
    QCOMPARE(pick(*cache, path, names), expected);
    if (creation_date)
        QCOMPARE(pick(*cache, path, date_keys), creation_parts(path));
}

void tst_exif_cache::instance_is_shared()
{
    const auto first = exif_cache::instance();
    QVERIFY(first);
    // Both calls must hand out the same object.
    QCOMPARE(exif_cache::instance().get(), first.get());
}

void tst_exif_cache::load_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("tool_arguments");
    QTest::addColumn<key_map>("expected");
    QTest::addColumn<bool>("creation_date");

    // has_data and read_failed belong to every successful load, so they sit in this shared map.
    const key_map date{{"rec_year", "2023"}, {"rec_month", "07"},  {"rec_day", "04"},    {"rec_hour", "12"},
                       {"rec_minute", "34"}, {"rec_second", "56"}, {"has_data", "true"}, {"read_failed", "false"}};
    QTest::newRow("DateTimeOriginal") << "date.jpg" << QStringList{"-DateTimeOriginal=2023:07:04 12:34:56"} << date
                                      << false;
    // A zone after the time leaves the hour as written, so this row expects the same parts as the
    // one above.
    QTest::newRow("DateTimeOriginal with zone")
        << "zone.jpg" << QStringList{"-XMP:DateTimeOriginal=2023:07:04 12:34:56+02:00"} << date << false;
    // The tool composes a DateTimeOriginal from the IPTC date and time when the file has no EXIF one.
    QTest::newRow("IPTC TimeCreated +02:00")
        << "iptc.jpg" << QStringList{"-IPTC:DateCreated=2023:07:04", "-IPTC:TimeCreated=12:00:00+02:00"}
        << key_map{{"has_iptc_date", "true"}, {"has_iptc_time", "true"}, {"iptc_timezone", "+02:00"},
                   {"rec_year", "2023"},      {"rec_hour", "12"},        {"rec_second", "00"}}
        << false;
    // The longitude text takes its minus from the W reference, and gps_numerical joins both values
    // with six decimals.
    QTest::newRow("EXIF GPS") << "exif_gps.jpg"
                              << QStringList{"-GPSLatitude=38.889833", "-GPSLatitudeRef=N", "-GPSLongitude=77.0365",
                                             "-GPSLongitudeRef=W"}
                              << key_map{{"has_gps_position", "true"}, {"gps_lat", "38.889833"},
                                         {"gps_lat_ref", "N"},         {"gps_lon", "-77.036500"},
                                         {"gps_lon_ref", "W"},         {"gps_numerical", "38.889833, -77.036500"},
                                         {"has_xmp_gps", "false"},     {"has_quicktime_gps", "false"}}
                              << true;
    // XMP coordinates carry their own sign; no reference tags are written here.
    QTest::newRow("XMP GPS") << "xmp_gps.jpg" << QStringList{"-XMP:GPSLatitude=48.1", "-XMP:GPSLongitude=-11.5"}
                             << key_map{{"has_gps_position", "true"},
                                        {"gps_lat", "48.100000"},
                                        {"gps_lon", "-11.500000"},
                                        {"has_xmp_gps", "true"}}
                             << true;
    // OffsetTimeOriginal fills rec_timezone, and iptc_timezone stays empty as no IPTC time was
    // written.
    QTest::newRow("OffsetTimeOriginal")
        << "offset.jpg" << QStringList{"-DateTimeOriginal=2023:07:04 12:34:56", "-OffsetTimeOriginal=-05:00"}
        << key_map{{"rec_hour", "12"}, {"rec_second", "56"}, {"rec_timezone", "-05:00"}, {"iptc_timezone", ""}}
        << false;
    // When the XMP time has its own zone and OffsetTimeOriginal is set too, OffsetTimeOriginal
    // decides.
    QTest::newRow("OffsetTimeOriginal before the zone after the time")
        << "offset_first.jpg"
        << QStringList{"-XMP:DateTimeOriginal=2023:07:04 12:34:56+02:00", "-OffsetTimeOriginal=-05:00"}
        << key_map{{"rec_hour", "12"}, {"rec_timezone", "-05:00"}} << false;
    // A trailing Z reads as "+00:00".
    QTest::newRow("zone Z after the time")
        << "utc.jpg" << QStringList{"-XMP:DateTimeOriginal=2013:07:05 03:18:27Z"}
        << key_map{{"rec_year", "2013"}, {"rec_hour", "03"}, {"rec_second", "27"}, {"rec_timezone", "+00:00"}} << false;
    // gps_lon keeps every digit given, while gps_numerical rounds to six decimals: -1.2345678
    // becomes -1.234568.
    QTest::newRow("EXIF GPS at the precision of the numbers")
        << "precise.jpg"
        << QStringList{"-GPSLatitude=51.778615", "-GPSLatitudeRef=N", "-GPSLongitude=1.2345678", "-GPSLongitudeRef=W"}
        << key_map{{"has_gps_position", "true"}, {"gps_lat", "51.778615"}, {"gps_lat_ref", "N"},
                   {"gps_lon", "-1.2345678"},    {"gps_lon_ref", "W"},     {"gps_numerical", "51.778615, -1.234568"}}
        << true;
    // A file without a position leaves has_gps_position empty rather than "false", while the
    // source flags read "false"; the date keys come from the file system.
    QTest::newRow("none") << "none.jpg" << QStringList{}
                          << key_map{{"has_gps_position", ""},       {"gps_lat", ""},
                                     {"has_iptc_date", "false"},     {"has_iptc_time", "false"},
                                     {"iptc_timezone", ""},          {"has_xmp_gps", "false"},
                                     {"has_quicktime_gps", "false"}, {"has_data", "true"},
                                     {"read_failed", "false"},       {"rec_timezone", ""}}
                          << true;
}

void tst_exif_cache::load()
{
    QFETCH(QString, name);
    QFETCH(QStringList, tool_arguments);
    QFETCH(key_map, expected);
    QFETCH(bool, creation_date);

    const QString path = make_jpeg(name, tool_arguments);
    QVERIFY(!path.isEmpty());
    check_load(path, expected, creation_date);
    // After a failed comparison the path may have no maps, and at would then throw, so the row
    // stops here.
    if (QTest::currentTestFailed())
        return;
    const auto cache = exif_cache::instance();
    // The plain map keeps tag names without their group and the grouped map with it, as FileName
    // and File:FileName show.
    QVERIFY(cache->tags.at(path).count(QStringLiteral("FileName")));
    QVERIFY(cache->tags_grouped.at(path).count(QStringLiteral("File:FileName")));
}

void tst_exif_cache::load_reads_the_file_twice_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("gps_lat");
    QTest::newRow("no position") << "plain.jpg"
                                 << "";
    QTest::newRow("EXIF position") << "exif_position.jpg"
                                   << "51.778615";
    QTest::newRow("position only in XMP") << "xmp_position.jpg"
                                          << "51.778615";
}

// The coordinates as numbers come with the plain read: a position costs no read of its own.
void tst_exif_cache::load_reads_the_file_twice()
{
    QFETCH(QString, name);
    QFETCH(QString, gps_lat);
    const QString path = dir.filePath(name);
    if (name.startsWith(QLatin1String("xmp")))
        QVERIFY(test_support::make_xmp_only_jpeg(path));
    else
        QVERIFY(test_support::make_tagged_jpeg(
            path, gps_lat.isEmpty() ? QStringList{}
                                    : QStringList{"-GPSLatitude=51.778615", "-GPSLatitudeRef=N",
                                                  "-GPSLongitude=1.2345678", "-GPSLongitudeRef=W"}));
    const auto cache = exif_cache::instance();
    // The probe runs a trivial task and returns its id; the check below takes the ids to rise by
    // one per task, so two probes bracket the tasks that ran between them.
    const auto probe = [] {
        const std::unique_ptr<vtl::exif_response> response(vtl::exiftool::start_task("-ver\n"));
        // Waits for the answer, with the limit 10000, before the id is read; the unique_ptr
        // deletes the response on return.
        response->await(10000);
        return response->get_id();
    };

    const int before = probe();
    cache->load(path);
    // Subtracting one for the second probe leaves the tasks load issued: two for each of the three
    // kinds of file.
    QCOMPARE(probe() - before - 1, 2);
    QCOMPARE(cache->value(path, QStringLiteral("gps_lat")), gps_lat);
    for (const auto& tag : cache->tags.at(path))
        QVERIFY2(!tag.first.endsWith(QLatin1Char('#')), qPrintable(tag.first));
    QVERIFY(cache->tags.at(path).count(QStringLiteral("FileName")));
}

// A file the tool could not read must not look like a file without GPS.
void tst_exif_cache::load_failed_read()
{
    const auto cache = exif_cache::instance();
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    cache->load(missing);
    // The entry exists, so has_data is true, yet read_failed is set and the tag map is empty.
    QCOMPARE(cache->value(missing, QStringLiteral("read_failed")), QStringLiteral("true"));
    QCOMPARE(cache->value(missing, QStringLiteral("has_data")), QStringLiteral("true"));
    QVERIFY(cache->tags.at(missing).empty());

    const QString readable = make_jpeg(QStringLiteral("later.jpg"), {});
    // A readable file at the same path shows that a failed read is not kept: the next load reads
    // the file again.
    QVERIFY(QFile::rename(readable, missing));
    cache->load(missing);
    QCOMPARE(cache->value(missing, QStringLiteral("read_failed")), QStringLiteral("false"));
}

void tst_exif_cache::load_keeps_keys_it_does_not_set()
{
    const auto cache = exif_cache::instance();
    const QString path = make_jpeg(QStringLiteral("reload.jpg"), {});
    cache->info[path][QStringLiteral("own_key")] = QStringLiteral("kept");
    // gps_lat is a key load sets, so this stale value gives way to the file's empty one, while
    // own_key, which load does not touch, stays.
    cache->info[path][QStringLiteral("gps_lat")] = QStringLiteral("1.0");
    cache->load(path);
    QCOMPARE(cache->value(path, QStringLiteral("own_key")), QStringLiteral("kept"));
    QCOMPARE(cache->value(path, QStringLiteral("gps_lat")), QString());
    QCOMPARE(cache->value(path, QStringLiteral("absent_key")), QString());
    // value answers an unknown path with an empty text and, as the next line checks, creates no
    // entry for it.
    QCOMPARE(cache->value(QStringLiteral("/no/such/path"), QStringLiteral("has_data")), QString());
    QCOMPARE(cache->info.count(QStringLiteral("/no/such/path")), size_t(0));

    // clear empties all three maps at once.
    cache->clear();
    QVERIFY(cache->info.empty());
    QVERIFY(cache->tags.empty());
    QVERIFY(cache->tags_grouped.empty());
}

// Names and values that several files hold are kept once for all of them; each file must still read exactly what
// the tool reports for it, and a change to one file's maps or file must not show in another's.
void tst_exif_cache::files_sharing_texts_keep_their_own_values()
{
    const auto cache = exif_cache::instance();
    // Starts from an empty cache so entries from earlier tests cannot share texts with these two
    // files.
    cache->clear();
    const QStringList common{"-Make=Vantorel", "-Model=Bench 1", "-DateTimeOriginal=2023:07:04 12:34:56"};
    const QString first = make_jpeg(QStringLiteral("shared_a.jpg"), common + QStringList{"-Artist=Anna"});
    const QString second = make_jpeg(QStringLiteral("shared_b.jpg"), common + QStringList{"-Artist=Bert"});
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    cache->load(first);
    cache->load(second);
    // As lines, so that a failure names the tag; every read moves the access date.
    const auto lines = [](const vtl::exif_tag_map& tags) {
        QStringList shown;
        for (const auto& tag : tags)
            if (!tag.first.endsWith(QLatin1String("FileAccessDate")))
                shown << tag.first + QLatin1Char('=') + tag.second;
        return shown;
    };
    for (const QString& path : {first, second}) {
        // The cache must match direct tool reads of the same file, the full plain read for tags
        // and the grouped read for tags_grouped.
        QCOMPARE(lines(cache->tags.at(path)), lines(vtl::exiftool::read_specific_tags(path, {QStringLiteral("all")})));
        QCOMPARE(lines(cache->tags_grouped.at(path)), lines(vtl::exiftool::read_tags(path, true, false)));
    }
    QCOMPARE(cache->tags.at(first).at(QStringLiteral("Artist")), QStringLiteral("Anna"));
    QCOMPARE(cache->tags.at(second).at(QStringLiteral("Artist")), QStringLiteral("Bert"));

    // Writing one character through the map changes only the first file's text, since QString
    // copies shared data before a write.
    cache->tags.at(first).at(QStringLiteral("Model"))[0] = QLatin1Char('X');
    QCOMPARE(cache->tags.at(second).at(QStringLiteral("Model")), QStringLiteral("Bench 1"));

    // Rewrites the second file with another artist, so its reload must replace its own maps and
    // leave the first file's, edited Model included, as they were.
    QVERIFY(test_support::make_tagged_jpeg(second, common + QStringList{"-Artist=Carla"}));
    cache->load(second);
    QCOMPARE(cache->tags.at(second).at(QStringLiteral("Artist")), QStringLiteral("Carla"));
    QCOMPARE(cache->tags_grouped.at(second).at(QStringLiteral("EXIF:Artist")), QStringLiteral("Carla"));
    QCOMPARE(cache->tags.at(first).at(QStringLiteral("Artist")), QStringLiteral("Anna"));
    QCOMPARE(cache->tags.at(first).at(QStringLiteral("Model")), QStringLiteral("Xench 1"));
    cache->clear();
}

void tst_exif_cache::recording_datetime_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("output");
    QTest::addColumn<bool>("creation_date");
    QTest::addColumn<bool>("creation_time");
    // Columns: the text parsed, what must be printed with %1 for the path, and whether the date
    // half and the time half fall back to the file's creation time.
    QTest::newRow("plain") << "2023:07:04 12:34:56"
                           << "" << false << false;
    // A zone after the time is dropped without changing the date or the time.
    QTest::newRow("zone +02:00 dropped") << "2023:07:04 12:34:56+02:00"
                                         << "" << false << false;
    QTest::newRow("zone -05:00 dropped") << "2023:07:04 12:34:56-05:00"
                                         << "" << false << false;
    QTest::newRow("absent: creation time, silent") << ""
                                                   << "" << true << true;
    // Blank and all-zero values count as absent and fall back without a message.
    QTest::newRow("blank: creation time, silent") << "    :  :     :  :  "
                                                  << "" << true << true;
    QTest::newRow("all zero: creation time, silent") << "0000:00:00 00:00:00"
                                                     << "" << true << true;
    // Text of another shape is reported and both halves fall back.
    QTest::newRow("words: reported") << "unknown"
                                     << "Error[%1]: Can't parse exif recording date/time 'unknown'\n"
                                     << true << true;
    QTest::newRow("zone Z keeps the seconds") << "2023:07:04 12:34:56Z"
                                              << "" << false << false;
    // The value splits at its one blank; an unreadable date half falls back on its own, and the
    // readable time stays.
    QTest::newRow("empty date section") << "2023::04 12:34:56"
                                        << "Error[%1]: Can't parse exif recording date '2023::04'\n"
                                        << true << false;
    QTest::newRow("empty time section") << "2023:07:04 12::56"
                                        << "Error[%1]: Can't parse exif recording time '12::56'\n"
                                        << false << true;
    QTest::newRow("date of another shape") << "2023-07-04 12:34:56"
                                           << "Error[%1]: Can't parse exif recording date '2023-07-04'\n"
                                           << true << false;
    // Without exactly one blank the text cannot split, so the whole value is reported and both
    // halves fall back.
    QTest::newRow("no blank") << "2023:07:04T12:34:56"
                              << "Error[%1]: Can't parse exif recording date/time '2023:07:04T12:34:56'\n"
                              << true << true;
    QTest::newRow("two blanks") << "2023:07:04 12:34:56 x"
                                << "Error[%1]: Can't parse exif recording date/time '2023:07:04 12:34:56 x'\n"
                                << true << true;
}

void tst_exif_cache::recording_datetime()
{
    QFETCH(QString, value);
    QFETCH(QString, output);
    QFETCH(bool, creation_date);
    QFETCH(bool, creation_time);

    const QString path = make_jpeg(QStringLiteral("datetime.jpg"), {});
    // A local cache, not the shared instance, so nothing from other tests shows in the result.
    exif_cache cache;
    stream_capture capture(std::cout);
    cache.parse_recording_datetime(path, value);
    QCOMPARE(capture.text(), output.isEmpty() ? output : output.arg(path));

    // Starts from the parts written in value and swaps in the creation parts for each half the row
    // says falls back.
    key_map expected{{"rec_year", "2023"}, {"rec_month", "07"},  {"rec_day", "04"},
                     {"rec_hour", "12"},   {"rec_minute", "34"}, {"rec_second", "56"}};
    const key_map created = creation_parts(path);
    for (const char* key : {"rec_year", "rec_month", "rec_day"})
        if (creation_date)
            expected[key] = created.at(key);
    for (const char* key : {"rec_hour", "rec_minute", "rec_second"})
        if (creation_time)
            expected[key] = created.at(key);
    QCOMPARE(pick(cache, path, date_keys), expected);
}

void tst_exif_cache::recording_zone_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("zone");
    QTest::newRow("none") << "2023:07:04 12:34:56"
                          << "";
    QTest::newRow("Z") << "2013:07:05 03:18:27Z"
                       << "+00:00";
    // A fraction of a second before Z still gives UTC.
    QTest::newRow("Z after a fraction") << "2013:07:05 03:18:27.25Z"
                                        << "+00:00";
    QTest::newRow("+02:00") << "2023:07:04 12:34:56+02:00"
                            << "+02:00";
    QTest::newRow("-07:00") << "2005:09:07 15:07:40-07:00"
                            << "-07:00";
    QTest::newRow("+05:30") << "2023:07:04 12:34:56+05:30"
                            << "+05:30";
    // A zone that is not a readable offset gives no zone.
    QTest::newRow("unreadable zone") << "2023:07:04 12:34:56+ab"
                                     << "";
    // When the time half is unreadable and comes from the file system, the zone in the text is not
    // used either.
    QTest::newRow("time from the file system has none") << "2023:07:04 12::56+02:00"
                                                        << "";
    QTest::newRow("no time has none") << ""
                                      << "";
}

void tst_exif_cache::recording_zone()
{
    QFETCH(QString, value);
    QFETCH(QString, zone);
    const QString path = make_jpeg(QStringLiteral("zone.jpg"), {});
    exif_cache cache;
    // Seeded with another zone so each row proves the parse overwrites it, down to an empty text
    // when the value has no zone.
    cache.info[path][QStringLiteral("rec_timezone")] = QStringLiteral("+09:00");
    stream_capture capture(std::cout);
    cache.parse_recording_datetime(path, value);
    QCOMPARE(cache.value(path, QStringLiteral("rec_timezone")), zone);
}

// Some cameras leave an EXIF GPS block with empty coordinates and write the position into XMP only.
void tst_exif_cache::xmp_only_position()
{
    const QString path = dir.filePath(QStringLiteral("xmp_only.jpg"));
    QVERIFY(test_support::make_xmp_only_jpeg(path));
    const auto cache = exif_cache::instance();
    cache->load(path);
    QCOMPARE(
        pick(*cache, path,
             {"has_gps_position", "gps_lat", "gps_lat_ref", "gps_lon", "gps_lon_ref", "gps_numerical", "has_xmp_gps"}),
        (key_map{{"has_gps_position", "true"},
                 {"gps_lat", "51.778615"},
                 {"gps_lat_ref", "N"},
                 {"gps_lon", "-1.2345678"},
                 {"gps_lon_ref", "W"},
                 {"gps_numerical", "51.778615, -1.234568"},
                 {"has_xmp_gps", "true"}}));
    // The plain tags hold no GPSPosition for this file, yet the position keys above are filled.
    QCOMPARE(cache->tags.at(path).count(QStringLiteral("GPSPosition")), size_t(0));
}

void tst_exif_cache::real_files_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<key_map>("expected");
    QTest::addColumn<bool>("creation_date");

    // The southern latitude carries a minus along with S, and the longitude keeps all the digits
    // the tool reports.
    QTest::newRow("camera, GPS south")
        << "photos/Kodak_CX7530.jpg"
        << key_map{{"rec_year", "2005"}, {"rec_month", "08"},          {"rec_day", "13"},
                   {"rec_hour", "09"},   {"rec_minute", "47"},         {"rec_second", "23"},
                   {"rec_timezone", ""}, {"has_gps_position", "true"}, {"gps_lat", "-0.371300"},
                   {"gps_lat_ref", "S"}, {"gps_lon", "36.0564166667"}, {"gps_lon_ref", "E"}}
        << false;
    QTest::newRow("camera, GPS west") << "photos/FujiFilm_FinePixS1Pro_1.jpg"
                                      << key_map{{"gps_lat", "54.9896666667"},
                                                 {"gps_lon", "-1.9141666667"},
                                                 {"gps_numerical", "54.989667, -1.914167"},
                                                 {"has_iptc_date", "true"},
                                                 {"iptc_timezone", ""}}
                                      << false;
    // The references come from the file: at exactly zero they read N and E, where make_gps_pos
    // would give S and W.
    QTest::newRow("phone, GPS exactly 0, 0") << "photos/Samsung_GT-I9000_Galaxy_S.jpg"
                                             << key_map{{"has_gps_position", "true"},
                                                        {"gps_lat", "0.000000"},
                                                        {"gps_lat_ref", "N"},
                                                        {"gps_lon", "0.000000"},
                                                        {"gps_lon_ref", "E"}}
                                             << false;
    // A GPS block without coordinates leaves has_gps_position empty, as a file without GPS does.
    QTest::newRow("GPS block without coordinates")
        << "photos/Canon_40D.jpg" << key_map{{"has_gps_position", ""}, {"gps_lat", ""}, {"rec_second", "01"}} << false;
    QTest::newRow("EXIF date without zone beside XMP dates with one")
        << "photos/Pentax_K10D.jpg" << key_map{{"rec_day", "04"}, {"rec_hour", "16"}, {"rec_timezone", ""}} << false;
    // Both video rows expect rec_timezone "+00:00" for their QuickTime dates.
    QTest::newRow("video with GPS: QuickTime CreateDate in UTC")
        << "photos/with-gps.mp4"
        << key_map{{"rec_year", "2017"},         {"rec_month", "02"},      {"rec_day", "22"},
                   {"rec_hour", "08"},           {"rec_minute", "20"},     {"rec_second", "28"},
                   {"rec_timezone", "+00:00"},   {"gps_lat", "51.416900"}, {"gps_lon", "-0.080600"},
                   {"has_quicktime_gps", "true"}}
        << false;
    QTest::newRow("video without GPS") << "photos/sample.3gp"
                                       << key_map{{"rec_year", "2005"},
                                                  {"rec_hour", "17"},
                                                  {"rec_second", "40"},
                                                  {"rec_timezone", "+00:00"},
                                                  {"has_gps_position", ""}}
                                       << false;
    // Dates that are all zero or blank fall back to the file system, which the true column checks.
    QTest::newRow("all-zero date") << "photos/Issue_609.jpg" << key_map{{"rec_timezone", ""}} << true;
    QTest::newRow("blank date") << "photos/FujiFilm_DX-5.jpg" << key_map{{"rec_timezone", ""}} << true;
}

void tst_exif_cache::real_files()
{
    SKIP_WITHOUT_CORPUS();
    QFETCH(QString, file);
    QFETCH(key_map, expected);
    QFETCH(bool, creation_date);
    check_load(test_support::corpus_path(file), expected, creation_date);
}

void tst_exif_cache::camera_info_data()
{
    QTest::addColumn<vtl::exif_tag_map>("tags");
    QTest::addColumn<key_map>("expected");
    // Units and prefixes around the numbers are stripped: "f2.8" gives 2.8 and "50.0 mm" gives
    // 50.0.
    QTest::newRow("stripped units")
        << vtl::exif_tag_map{{"FNumber", "f2.8"}, {"FocalLength", "50.0 mm"}, {"ISO", "200"}, {"Model", "X100"}}
        << key_map{{"fstop", "2.8"}, {"focal_length", "50.0"}, {"iso", "200"}, {"camera", "X100"}};
    // 1/250 = 0.004; the fraction text is kept as given beside it.
    QTest::newRow("shutter 1/250") << vtl::exif_tag_map{{"ShutterSpeed", "1/250"}}
                                   << key_map{{"shutter_speed_fractional", "1/250"},
                                              {"shutter_speed_decimal", "0.004"}};
    // The decimal is written with six places: 1/3 gives 0.333333.
    QTest::newRow("shutter 1/3") << vtl::exif_tag_map{{"ShutterSpeed", "1/3"}}
                                 << key_map{{"shutter_speed_decimal", "0.333333"}};
    // Only a fraction yields a decimal; "0.5" stays as the fractional text and the decimal is left
    // empty.
    QTest::newRow("shutter 0.5 has no decimal")
        << vtl::exif_tag_map{{"ShutterSpeed", "0.5"}}
        << key_map{{"shutter_speed_fractional", "0.5"}, {"shutter_speed_decimal", ""}};
    // A zero denominator leaves the decimal empty instead of dividing.
    QTest::newRow("shutter 1/0 has no decimal")
        << vtl::exif_tag_map{{"ShutterSpeed", "1/0"}} << key_map{{"shutter_speed_decimal", ""}};
    // A LensModel tag wins as soon as it is present, even when empty.
    QTest::newRow("empty LensModel wins over Lens")
        << vtl::exif_tag_map{{"LensModel", ""}, {"Lens", "35mm"}} << key_map{{"lens", ""}};
    QTest::newRow("Lens without LensModel") << vtl::exif_tag_map{{"Lens", "35mm"}} << key_map{{"lens", "35mm"}};
    // The EXIF width wins, and the height is then not taken from ImageHeight, so with no
    // ExifImageHeight it stays empty.
    QTest::newRow("EXIF size wins") << vtl::exif_tag_map{{"ExifImageWidth", "640"},
                                                         {"ImageWidth", "16"},
                                                         {"ImageHeight", "12"}}
                                    << key_map{{"image_w", "640"}, {"image_h", ""}};
    // Unlike the lens, an empty EXIF width falls back, and width and height both come from the
    // plain tags.
    QTest::newRow("empty EXIF size falls back")
        << vtl::exif_tag_map{{"ExifImageWidth", ""}, {"ImageWidth", "16"}, {"ImageHeight", "12"}}
        << key_map{{"image_w", "16"}, {"image_h", "12"}};
}

void tst_exif_cache::camera_info()
{
    QFETCH(vtl::exif_tag_map, tags);
    QFETCH(key_map, expected);
    exif_cache cache;
    // Seeded so that a row without ISO proves the stale iso is cleared.
    cache.info[QStringLiteral("p")][QStringLiteral("iso")] = QStringLiteral("old");
    cache.parse_camera_info(QStringLiteral("p"), tags);
    QStringList names;
    for (const auto& entry : expected)
        names << entry.first;
    QCOMPARE(pick(cache, QStringLiteral("p"), names), expected);
    if (!tags.count(QStringLiteral("ISO")))
        QCOMPARE(cache.value(QStringLiteral("p"), QStringLiteral("iso")), QString());
}

void tst_exif_cache::gps_position_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QStringList>("expected"); // has_gps_position, lat, lat_ref, lon, lon_ref, numerical
    // 38 + 53/60 + 23.4/3600 = 38 + 0.883333 + 0.0065 = 38.889833; W makes the longitude negative.
    QTest::newRow("north west") << "38 deg 53' 23.40\" N, 77 deg 2' 11.40\" W"
                                << QStringList{"true", "38.889833", "N", "-77.036500", "W", "38.889833, -77.036500"};
    QTest::newRow("south east") << "33 deg 52' 0.00\" S, 151 deg 12' 36.00\" E"
                                << QStringList{"true", "-33.866667", "S", "151.210000", "E", "-33.866667, 151.210000"};
    // A dash means no position, so even has_gps_position stays empty.
    QTest::newRow("dash") << "-" << QStringList{"", "", "", "", "", ""};
    // Any other text marks a position as present, but without exactly two comma-separated parts of
    // enough tokens the coordinates stay empty.
    QTest::newRow("no comma") << "38 deg 53' 23.40\" N" << QStringList{"true", "", "", "", "", ""};
    QTest::newRow("too few tokens") << "38 deg, 77 deg" << QStringList{"true", "", "", "", "", ""};
    QTest::newRow("three pieces") << "1 deg 0' 0\" N, 2 deg 0' 0\" E, x" << QStringList{"true", "", "", "", "", ""};
}

void tst_exif_cache::gps_position()
{
    QFETCH(QString, value);
    QFETCH(QStringList, expected);
    exif_cache cache;
    // The stale gps_lat must be cleared by every row, whether the value parses or not.
    cache.info[QStringLiteral("p")][QStringLiteral("gps_lat")] = QStringLiteral("stale");
    cache.parse_gps_position(QStringLiteral("p"), {{QStringLiteral("GPSPosition"), value}});
    QStringList read;
    for (const char* key : {"has_gps_position", "gps_lat", "gps_lat_ref", "gps_lon", "gps_lon_ref", "gps_numerical"})
        read << cache.value(QStringLiteral("p"), QLatin1String(key));
    QCOMPARE(read, expected);
}

void tst_exif_cache::grouped_keys_data()
{
    QTest::addColumn<vtl::exif_tag_map>("tags");
    QTest::addColumn<key_map>("expected");
    // A GPS tag counts only with a value, but an IPTC date counts even when empty.
    QTest::newRow("empty values")
        << vtl::exif_tag_map{{"XMP:GPSLatitude", ""}, {"IPTC:DateCreated", ""}, {"QuickTime:GPSCoordinates", ""}}
        << key_map{{"has_xmp_gps", "false"}, {"has_iptc_date", "true"}, {"has_quicktime_gps", "false"}};
    QTest::newRow("QuickTime GPS") << vtl::exif_tag_map{{"QuickTime:GPSCoordinates", "48 deg 6' 0.00\" N"}}
                                   << key_map{{"has_quicktime_gps", "true"}, {"has_xmp_gps", "false"}};
    // The zone is taken from the end of IPTC:TimeCreated.
    QTest::newRow("time +02:00") << vtl::exif_tag_map{{"IPTC:TimeCreated", "12:00:00+02:00"}}
                                 << key_map{{"has_iptc_time", "true"}, {"iptc_timezone", "+02:00"}};
    QTest::newRow("time -05:00") << vtl::exif_tag_map{{"IPTC:TimeCreated", "12:00:00-05:00"}}
                                 << key_map{{"iptc_timezone", "-05:00"}};
    QTest::newRow("time without zone") << vtl::exif_tag_map{{"IPTC:TimeCreated", "12:00:00"}}
                                       << key_map{{"has_iptc_time", "true"}, {"iptc_timezone", ""}};
    // Only names under the XMP: and IPTC: prefixes count; family-1 group names such as XMP-exif or
    // Application Record do not.
    QTest::newRow("family-1 names do not count")
        << vtl::exif_tag_map{{"XMP-exif:GPSLatitude", "1"}, {"Application Record:TimeCreated", "1"}}
        << key_map{{"has_xmp_gps", "false"}, {"has_iptc_time", "false"}};
}

void tst_exif_cache::grouped_keys()
{
    QFETCH(vtl::exif_tag_map, tags);
    QFETCH(key_map, expected);
    exif_cache cache;
    cache.parse_iptc_datetime(QStringLiteral("p"), tags);
    cache.parse_gps_sources(QStringLiteral("p"), tags);
    QStringList names;
    for (const auto& entry : expected)
        names << entry.first;
    QCOMPARE(pick(cache, QStringLiteral("p"), names), expected);
}

void tst_exif_cache::strip_enclosing()
{
    // The text is removed once from each end: "mm50mm" gives "50", and "ff2ff" with 'f' keeps the
    // inner f's.
    QCOMPARE(exif_cache::strip_enclosing(QStringLiteral("mm50mm"), QStringLiteral("mm")), QStringLiteral("50"));
    QCOMPARE(exif_cache::strip_enclosing(QStringLiteral("ff2ff"), QLatin1Char('f')), QStringLiteral("f2f"));
    // The match is case-sensitive, so an upper-case F is left in place.
    QCOMPARE(exif_cache::strip_enclosing(QStringLiteral("F2"), QLatin1Char('f')), QStringLiteral("F2"));
    // A single matching character counts as both ends and leaves an empty text.
    QCOMPARE(exif_cache::strip_enclosing(QStringLiteral("f"), QLatin1Char('f')), QString());
}

ORBALIN_TEST_GUILESS_MAIN(tst_exif_cache)
#include "tst_exif_cache.moc"
