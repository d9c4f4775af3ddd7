/*
 * Tests a three-column Qt item model (photo name, recording date, GPS tag) that reads a shared
 * metadata cache, orders files by recording time and gives each one a GPS position. That position
 * comes from a tagged neighbour, a GPX track or a typed position, depending on the sync order.
 * Before every test, init empties the cache and builds a fresh model watched by
 * QAbstractItemModelTester. Each test then fills the cache, either directly from text specs or
 * through the external tool reading real and generated files. It drives slots such as
 * gps_sync_order_changed, gps_max_time_difference, set_gpx_information and sort, and checks cell
 * texts, UserRole payloads and the numbers carried by cache_rebuilt. main fixes the local zone
 * before Qt starts, so local times are the same on every machine.
 */
#include "engine/table_data_model.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include "assignment_cases.h"
#include "corpus.h"
#include "gps_fixture.h"
#include "machine_zone.h"
#include "stream_capture.h"
#include "test_main.h"
#include "tool_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace {

// Central European time with summer time, written out so that no zone database is needed.
const char* const test_zone = "CET-1CEST,M3.5.0,M10.5.0/3";

// Builds the path that serves as the key in exif_cache::info and is returned by column 0 under
// UserRole; for example, "P1" becomes "/photos/P1.jpg".
QString photo_path(const QString& name)
{
    return QStringLiteral("/photos/%1.jpg").arg(name);
}

// Puts one file into the metadata cache. A spec is a name, a time on 2023-07-04 ("10:05:00", or "-" for none)
// and flags: "gps" (its position text is its name), "nocoordinates" (GPS without readable coordinates),
// "zone=+02:00", "year=12345", "failed" (the tool could not read it), "qt".
QString cache_file(const QString& spec)
{
    // A trailing space, as in "P3 - ", leaves an empty last part; it matches no flag and is
    // ignored.
    const QStringList parts = spec.split(QLatin1Char(' '));
    const QString path = photo_path(parts[0]);
    // operator[] creates the entry if it is missing, and the clear drops keys left from an earlier
    // spec with the same name.
    exif_cache::key_map& keys = exif_cache::instance()->info[path];
    keys.clear();
    const QStringList time = parts.value(1).split(QLatin1Char(':'));
    // Only an h:m:s time counts as timed. For "-" the split yields one part, so the date becomes 0
    // and rec_hour holds "-". "25:00:00" still counts as timed here, and recording_time shows that
    // the model rejects it. "10:05:30.5" keeps "30.5" as the seconds.
    const bool timed = time.size() == 3;
    keys["rec_year"] = timed ? "2023" : "0";
    keys["rec_month"] = timed ? "07" : "0";
    keys["rec_day"] = timed ? "04" : "0";
    keys["rec_hour"] = time.value(0, "0");
    keys["rec_minute"] = time.value(1, "0");
    keys["rec_second"] = time.value(2, "0");
    keys["has_data"] = "true";
    // Flags are applied after the defaults, so "year=" overrides the "2023" written above.
    for (const QString& flag : parts.mid(2)) {
        if (flag == QLatin1String("gps")) {
            // The number after the first letter sets the coordinates. For P1 this gives lat "1.5"
            // N and lon "-1.25" W, which position_to_write reads back from a copied gps_pos.
            const QString number = QString::number(parts[0].mid(1).toInt());
            keys["has_gps_position"] = "true";
            keys["gps_lat"] = number + ".5";
            keys["gps_lat_ref"] = "N";
            keys["gps_lon"] = "-" + number + ".25";
            keys["gps_lon_ref"] = "W";
            keys["gps_numerical"] = parts[0];
        } else if (flag.startsWith(QLatin1String("zone="))) {
            // Stored without any check, so unreadable and out-of-range zones reach the model as
            // written.
            keys["iptc_timezone"] = flag.mid(5);
        } else if (flag == QLatin1String("nocoordinates")) {
            // Sets only the flag and no coordinates.
            keys["has_gps_position"] = "true";
        } else if (flag.startsWith(QLatin1String("year="))) {
            keys["rec_year"] = flag.mid(5);
        } else if (flag == QLatin1String("failed")) {
            keys["read_failed"] = "true";
        } else if (flag == QLatin1String("qt")) {
            keys["has_quicktime_gps"] = "true";
        }
    }
    return path;
}

// A GPX point "10:03:00 48.5 11.5" (time in UTC, or "-" for none; "_" for an empty coordinate).
track_data make_track(const QStringList& specs)
{
    // Every track gets the same name, and points are added in spec order.
    track_data track;
    track.name = QStringLiteral("walk");
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(QLatin1Char(' '));
        track_point point;
        // The trailing Z makes each point time UTC, so "08:05:00" meets a photo taken at 10:05
        // local summer time (+02:00). A "-" gives an invalid QDateTime.
        point.time = QDateTime::fromString(QStringLiteral("2023-07-04T%1Z").arg(parts[0]), Qt::ISODate);
        point.lat = parts[1] == QLatin1String("_") ? QString() : parts[1];
        point.lon = parts[2] == QLatin1String("_") ? QString() : parts[2];
        track.points.append(point);
    }
    return track;
}

// Reads one column over all rows. An invalid QVariant, such as a missing UserRole payload, becomes
// an empty string.
QStringList column(const QAbstractItemModel& model, int col, int role = Qt::DisplayRole)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, col).data(role).toString();
    return texts;
}

// Returns the three integers of the last cache_rebuilt emission. It returns an empty list if there
// was none, so comparing with {0, 0, 0} tells "emitted with zeros" apart from "not emitted". The
// second number is the count of unassigned files, as assignment checks against all_files_assigned.
QList<int> counts(const QSignalSpy& spy)
{
    if (spy.isEmpty())
        return {};
    const QList<QVariant> last = spy.last();
    return {last[0].toInt(), last[1].toInt(), last[2].toInt()};
}

// A typed position with degree-minute-second text in latitude and longitude and decimal text in
// latitude_text and longitude_text. Column 2 shows the decimal pair ("=  -19.178194, 46.501222").
gps_pos typed_position()
{
    return {QStringLiteral("19°10'41.5\"S"), "S", QStringLiteral("46°30'4.4\"E"), "E", "-19.178194", "46.501222"};
}

} // namespace

// Qt Test object: each private slot runs as a test, a *_data slot supplies rows to the test of the
// same name, and init runs before every test.
class tst_table_data_model : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void assignment_data();
    void assignment();
    void position_to_write();
    void set_position_mode();
    void unknown_sync_order();
    void recording_time_data();
    void recording_time();
    void time_zone_minutes_match_the_right_point();
    void sort_and_override();
    void adding_and_clearing();
    void add_file_reads_the_tool();
    void headers_and_roles();
    void slots_and_signals();
    void leaves_the_shared_cache_alone();
    void recording_time_in_utc_data();
    void recording_time_in_utc();
    void xmp_only_position_is_the_files_own_data();
    void xmp_only_position_is_the_files_own();
    void copied_position_keeps_its_precision_data();
    void copied_position_keeps_its_precision();
    void video_among_photos_data();
    void video_among_photos();

private:
    // Recreated by init for each test, so no rows, mode, limits or track carry over between tests.
    std::unique_ptr<table_data_model> model;
    // Points at the current model and fails the running test when the model breaks item-model
    // rules, such as inconsistent row counts or signals.
    std::unique_ptr<QAbstractItemModelTester> tester;
};

void tst_table_data_model::init()
{
    // exif_cache is a singleton shared by all tests, so keys written by one test would otherwise
    // be seen by the next.
    exif_cache::instance()->clear();
    // The tester is dropped first so it never refers to the old model while that model is
    // destroyed on the next line.
    tester.reset();
    model = std::make_unique<table_data_model>(nullptr);
    tester =
        std::make_unique<QAbstractItemModelTester>(model.get(), QAbstractItemModelTester::FailureReportingMode::QtTest);
}

void tst_table_data_model::cleanupTestCase()
{
    tester.reset();
    model.reset();
    // Runs once after the last test, after the tester and model are gone.
    vtl::exiftool::shutdown();
}

void tst_table_data_model::assignment_data()
{
    // The rules themselves are tested on the assignment unit; these cases check what the model brings to it: its
    // sort, its slots and track, and what it reads of the metadata cache.
    const QSet<QString> through_the_model{"previous, descending",
                                          "following, ascending",
                                          "closest, 300 s taken, 301 s refused",
                                          "GPX point nearer than a tagged file",
                                          "GPX limit applies to tagged files too",
                                          "untimed file stays unassigned",
                                          "own position without coordinates ends its side, previous",
                                          "unreadable file is no source"};
    // Takes the shared case table and keeps only the cases named above.
    std::vector<test_support::assignment_case> cases = test_support::assignment_cases();
    cases.erase(std::remove_if(cases.begin(), cases.end(),
                               [&](const auto& c) { return !through_the_model.contains(QString::fromUtf8(c.name)); }),
                cases.end());
    // Guards against a name in the set that matches no shared case, which would otherwise drop
    // that case silently.
    QCOMPARE(int(cases.size()), through_the_model.size());
    test_support::add_assignment_rows(cases);
    // With limits {5, 0} (five minutes), P2 at 10:05:30 is 330 s after P1 and is refused. If the
    // whole seconds field were lost, P2 would sit at 10:05:00, exactly 300 s away, and would take
    // P1's position.
    QTest::newRow("a fraction of a second drops only the fraction")
        << QStringList{"P1 10:00:00 gps", "P2 10:05:30.5"} << QStringList{} << 0 << Qt::AscendingOrder
        << QList<int>{5, 0} << QStringList{"←  P1", "?  -"} << QList<int>{0, 1, 2};
}

void tst_table_data_model::assignment()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, points);
    QFETCH(int, mode);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<int>, limits);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, counts);

    for (const QString& spec : files)
        model->add_cached_file(cache_file(spec), true);
    // Captures the "Sync order changed to N" lines the slots print, keeping them out of the test
    // log.
    stream_capture out(std::cout);
    model->gps_max_time_difference(limits[0], limits[1]);
    model->gps_sync_order_changed(mode);
    if (!points.isEmpty())
        model->set_gpx_information(make_track(points));
    // Created after setup, so only the rebuild caused by the sort is counted; the size check then
    // proves the sort rebuilds exactly once.
    QSignalSpy rebuilt(model.get(), &table_data_model::cache_rebuilt);
    model->sort(1, order);

    QCOMPARE(column(*model, 2), expected);
    QCOMPARE(rebuilt.size(), 1);
    QCOMPARE(::counts(rebuilt), counts);
    QCOMPARE(model->all_files_assigned(), counts[1] == 0);
    // None of the chosen cases replaces a position a file already has.
    QVERIFY(!model->would_overwrite_data());
}

void tst_table_data_model::position_to_write()
{
    for (const char* spec : {"P1 10:00:00 gps", "P2 10:05:00", "P3 - ", "P4 10:06:00 failed"})
        model->add_cached_file(cache_file(spec), true);
    stream_capture out(std::cout);
    // Sorted ascending, the untimed P3 comes first, then P1 (own), P2 (copied from the row above)
    // and the failed P4.
    model->resort();

    const auto position = [this](int row) { return model->index(row, 2).data(Qt::UserRole); };
    QCOMPARE(column(*model, 2), (QStringList{"?  -", "←  P1", "↑  P1", "?  -"}));
    // Only a row that receives a copied position carries a gps_pos. A file's own position, an
    // untimed file and a failed read all give an invalid QVariant.
    QVERIFY(!position(0).isValid());
    QVERIFY(!position(1).isValid());
    QVERIFY(!position(3).isValid());
    QCOMPARE(position(2).userType(), qMetaTypeId<gps_pos>());
    const gps_pos pos = position(2).value<gps_pos>();
    QCOMPARE((QStringList{pos.latitude, pos.latitude_ref, pos.longitude, pos.longitude_ref, pos.latitude_text,
                          pos.longitude_text}),
             (QStringList{"1.5", "N", "-1.25", "W", "1.5", "-1.25"}));

    // 08:05 UTC is 10:05 at +02:00, P2's time. The signs of "-33.5" and "151.25" decide the S and
    // E references.
    model->set_gpx_information(make_track({"08:05:00 -33.5 151.25"}));
    model->gps_sync_order_changed(table_data_model::sync_gpx);
    const gps_pos from_gpx = position(2).value<gps_pos>();
    QCOMPARE((QStringList{from_gpx.latitude, from_gpx.latitude_ref, from_gpx.longitude_text, from_gpx.longitude_ref}),
             (QStringList{"-33.5", "S", "151.25", "E"}));
}

void tst_table_data_model::set_position_mode()
{
    for (const char* spec : {"P1 10:00:00 gps", "P2 10:05:00", "P3 -", "P4 10:06:00 failed"})
        model->add_cached_file(cache_file(spec), true);
    stream_capture out(std::cout);
    QSignalSpy rebuilt(model.get(), &table_data_model::cache_rebuilt);
    // With no position typed yet, set-position mode means clearing GPS, and
    // remove_gps_except_position reports that.
    model->gps_sync_order_changed(table_data_model::sync_set_position);
    QVERIFY(model->remove_gps_except_position());

    // Empty typed position: clears GPS everywhere except where the tags were never seen.
    QCOMPARE(column(*model, 2), (QStringList{"=  Clear GPS data", "=  Clear GPS data", "=  Clear GPS data", "?  -"}));
    // True because P1 has its own position, which the clear would remove.
    QVERIFY(model->would_overwrite_data());
    QVERIFY(!model->all_files_assigned());
    // Three rows get a clear, and one, the failed read, is left unassigned.
    QCOMPARE(counts(rebuilt), (QList<int>{3, 1, 4}));
    for (int row = 0; row < 3; ++row) {
        const QVariant value = model->index(row, 2).data(Qt::UserRole);
        QCOMPARE(value.userType(), qMetaTypeId<gps_pos>());
        // An empty gps_pos is the payload that asks for the GPS tags to be removed.
        QVERIFY(value.value<gps_pos>().is_empty());
    }
    QVERIFY(!model->index(3, 2).data(Qt::UserRole).isValid());

    model->gps_set_pos_changed(typed_position());
    QCOMPARE(column(*model, 2).first(), QStringLiteral("=  -19.178194, 46.501222"));
    // The payload keeps the degree-minute-second latitude exactly as typed, while the cell shows
    // the decimal text.
    QCOMPARE(model->index(0, 2).data(Qt::UserRole).value<gps_pos>().latitude, typed_position().latitude);

    // No position (a typed field left empty or unreadable): every row without one, nothing to write, and the
    // position typed before is gone.
    model->gps_set_no_position();
    QCOMPARE(column(*model, 2), (QStringList{"?  -", "?  -", "?  -", "?  -"}));
    QVERIFY(!model->all_files_assigned());
    QVERIFY(!model->would_overwrite_data());
    QCOMPARE(counts(rebuilt), (QList<int>{0, 4, 4}));
    for (int row = 0; row < 4; ++row)
        QVERIFY(!model->index(row, 2).data(Qt::UserRole).isValid());
    // The other orders are not touched by it, and a position typed again takes over.
    model->gps_sync_order_changed(table_data_model::sync_previous);
    // Switching back to previous restores P2's copy from P1, so the no-position state affects only
    // set-position mode.
    QCOMPARE(column(*model, 2).at(1), QStringLiteral("↑  P1"));
    model->gps_sync_order_changed(table_data_model::sync_set_position);
    // The no-position state stays in force until a position is typed again.
    QCOMPARE(column(*model, 2).first(), QStringLiteral("?  -"));
    model->gps_set_pos_changed(typed_position());
    QCOMPARE(column(*model, 2).first(), QStringLiteral("=  -19.178194, 46.501222"));

    // Without a tagged file nothing would be overwritten.
    exif_cache::instance()->info[photo_path("P1")]["has_gps_position"] = "";
    // The model sees edits to the cache only when it rebuilds. With P1 no longer tagged, no row
    // has a position of its own to lose.
    model->build_cache();
    QVERIFY(!model->would_overwrite_data());
}

void tst_table_data_model::unknown_sync_order()
{
    for (const char* spec : {"P1 10:00:00 gps", "P2 10:05:00"})
        model->add_cached_file(cache_file(spec), true);
    stream_capture out(std::cout);
    stream_capture err(std::cerr);
    QSignalSpy rebuilt(model.get(), &table_data_model::cache_rebuilt);
    // An unknown order is still announced on stdout and reported on stderr. Assignments are then
    // emptied: the rebuild reports zeros, and untagged rows show blank text with no payload.
    model->gps_sync_order_changed(7);
    QCOMPARE(err.text(), QStringLiteral("Unknown sync_order 7\n"));
    QCOMPARE(out.text(), QStringLiteral("Sync order changed to 7\n"));
    QCOMPARE(counts(rebuilt), (QList<int>{0, 0, 0}));
    QCOMPARE(column(*model, 2), (QStringList{"←  P1", "  "}));
    QVERIFY(!model->index(1, 2).data(Qt::UserRole).isValid());
}

void tst_table_data_model::recording_time_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("offset");
    // The test zone is CET/CEST, so a July date with no zone is local summer time, +02:00 (7200
    // s).
    QTest::newRow("local summer time") << "P1 12:00:00"
                                       << "2023-07-04 12:00:00  UTC+02:00" << 7200;
    QTest::newRow("zone +02:00") << "P1 12:00:00 zone=+02:00"
                                 << "2023-07-04 12:00:00  UTC+02:00" << 7200;
    QTest::newRow("zone -05:00") << "P1 12:00:00 zone=-05:00"
                                 << "2023-07-04 12:00:00  UTC-05:00" << -18000;
    // An offset of +05:30 is 5·3600 + 30·60 = 19800 s; the minutes carry the same sign as the
    // hours.
    QTest::newRow("zone +05:30") << "P1 12:00:00 zone=+05:30"
                                 << "2023-07-04 12:00:00  UTC+05:30" << 19800;
    QTest::newRow("zone -03:30") << "P1 12:00:00 zone=-03:30"
                                 << "2023-07-04 12:00:00  UTC-03:30" << -12600;
    // The sign applies even with zero hours: -00:30 is -1800 s, not +1800 s.
    QTest::newRow("zone -00:30") << "P1 12:00:00 zone=-00:30"
                                 << "2023-07-04 12:00:00  UTC-00:30" << -1800;
    QTest::newRow("zone +05:45") << "P1 12:00:00 zone=+05:45"
                                 << "2023-07-04 12:00:00  UTC+05:45" << 20700;
    // A zone that cannot be read, or that lies outside the valid range, falls back to local time
    // rather than making the date invalid.
    QTest::newRow("unreadable zone is local") << "P1 12:00:00 zone=+ab:cd"
                                              << "2023-07-04 12:00:00  UTC+02:00" << 7200;
    QTest::newRow("zone out of range is local") << "P1 12:00:00 zone=+25:00"
                                                << "2023-07-04 12:00:00  UTC+02:00" << 7200;
    QTest::newRow("year 0") << "P1 -"
                            << "-" << 0;
    // Timed in the cache, but hour 25 gives no valid time, so the cell shows "-".
    QTest::newRow("hour 25") << "P1 25:00:00"
                             << "-" << 0;
}

void tst_table_data_model::recording_time()
{
    QFETCH(QString, spec);
    QFETCH(QString, shown);
    QFETCH(int, offset);
    model->add_cached_file(cache_file(spec), true);
    // Display format for column 1; the model appends the zone as "  UTC±hh:mm".
    model->gps_datetime_format_changed(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QCOMPARE(model->index(0, 1).data().toString(), shown);
    const QDateTime time = model->index(0, 1).data(Qt::UserRole).toDateTime();
    QCOMPARE(time.isValid(), shown != QLatin1String("-"));
    if (time.isValid()) {
        QCOMPARE(time.offsetFromUtc(), offset);
        // The same wall-clock noon moved by the offset: at +05:30, 12:00 is 06:30 UTC, that is
        // 12:00 UTC minus 19800 s.
        QCOMPARE(time, QDateTime(QDate(2023, 7, 4), QTime(12, 0), Qt::UTC).addSecs(-offset));
    }
    // get_dt returns the same time as the UserRole payload, including an invalid time for an
    // untimed file.
    QCOMPARE(model->get_dt(photo_path("P1")), time);
}

// A photo taken at 12:00 in India (+05:30) is 06:30 UTC and takes the point recorded then.
void tst_table_data_model::time_zone_minutes_match_the_right_point()
{
    model->add_cached_file(cache_file("P1 12:00:00 zone=+05:30"), true);
    model->add_cached_file(cache_file("P2 12:00:00 zone=-03:30"), true);
    stream_capture out(std::cout);
    // With a ten-second limit only an exact match counts. Each track point is 30 minutes from the
    // next, so a half-hour error lands on the wrong point: ignoring the minutes would place P1 at
    // 07:00 UTC (point 3) and P2 at 15:00 UTC (point 4).
    model->gps_max_time_difference(0, 10);
    model->set_gpx_information(
        make_track({"06:00:00 1 1", "06:30:00 2 2", "07:00:00 3 3", "15:00:00 4 4", "15:30:00 5 5", "16:00:00 6 6"}));
    model->gps_sync_order_changed(table_data_model::sync_gpx);
    model->resort();
    QCOMPARE(column(*model, 2), (QStringList{"G  2, 2", "G  5, 5"}));
}

void tst_table_data_model::sort_and_override()
{
    for (const char* spec : {"P1 11:00:00", "P2 - ", "P3 09:00:00 zone=-05:00", "P4 12:00:00 zone=+02:00"})
        model->add_cached_file(cache_file(spec), true);
    QCOMPARE(column(*model, 0), (QStringList{"P1.jpg", "P2.jpg", "P3.jpg", "P4.jpg"}));

    stream_capture out(std::cout);
    QSignalSpy override_spy(model.get(), &table_data_model::sort_order_override);
    QSignalSpy layout(model.get(), &QAbstractItemModel::layoutChanged);
    QSignalSpy rebuilt(model.get(), &table_data_model::cache_rebuilt);

    // The persistent index on P3 must follow the row when it moves, which needs sort to use layout
    // signals with persistent index updates.
    const QPersistentModelIndex held = model->index(2, 0);
    model->sort(1, Qt::DescendingOrder);
    // P3 is 14:00 UTC, P4 10:00 UTC, P1 09:00 UTC; the untimed file goes to the end of a descending table.
    QCOMPARE(column(*model, 0), (QStringList{"P3.jpg", "P4.jpg", "P1.jpg", "P2.jpg"}));
    QCOMPARE(held.row(), 0);
    QCOMPARE(layout.size(), 1);
    QCOMPARE(rebuilt.size(), 1);
    QVERIFY(override_spy.isEmpty());

    // Only the date column sorts. A request for column 0 or 2 leaves the rows as they are and
    // emits sort_order_override with the date column and its current order, so the view can show
    // the real sort.
    for (int col : {0, 2}) {
        model->sort(col, Qt::AscendingOrder);
        QCOMPARE(override_spy.size(), 1);
        QCOMPARE(override_spy.takeFirst(), (QList<QVariant>{1, QVariant::fromValue(Qt::DescendingOrder)}));
    }
    QCOMPARE(column(*model, 0), (QStringList{"P3.jpg", "P4.jpg", "P1.jpg", "P2.jpg"}));
    QCOMPARE(layout.size(), 1);
    QCOMPARE(rebuilt.size(), 1);

    // resort repeats the last sort order, descending.
    model->resort();
    QCOMPARE(column(*model, 0), (QStringList{"P3.jpg", "P4.jpg", "P1.jpg", "P2.jpg"}));
    model->sort(1, Qt::AscendingOrder);
    // In ascending order the untimed file comes first.
    QCOMPARE(column(*model, 0), (QStringList{"P2.jpg", "P1.jpg", "P4.jpg", "P3.jpg"}));
}

void tst_table_data_model::adding_and_clearing()
{
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->add_cached_file(cache_file("P1 10:00:00 gps"), true);
    // The exact duplicate path adds no row. The upper-case path is a different string and gets its
    // own row even though it has no cache entry. This makes three rows, but only two rowsInserted
    // emissions.
    model->add_cached_file(photo_path("P1"), true);
    model->add_cached_file(photo_path("P1").toUpper(), true);
    model->add_cached_file(cache_file("P2 10:10:00"), false);
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(inserted.size(), 2);

    stream_capture out(std::cout);
    // A five-minute limit: the 08:09 UTC point is 10:09 local, one minute from P2 at 10:10.
    model->gps_max_time_difference(5, 0);
    model->set_gpx_information(make_track({"08:09:00 7 8"}));
    model->gps_sync_order_changed(table_data_model::sync_gpx);

    QSignalSpy rebuilt(model.get(), &table_data_model::cache_rebuilt);
    model->clear();
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(rebuilt.size(), 1);
    QCOMPARE(rebuilt.takeFirst(), (QList<QVariant>{0, 0, 0}));
    // clear empties only the model; the shared cache keeps its entries.
    QVERIFY(exif_cache::instance()->info.count(photo_path("P1")));

    // The mode, the limits and the track outlive the clear; a cleared path can be added again.
    model->add_cached_file(photo_path("P1"), true);
    model->add_cached_file(photo_path("P2"), true);
    model->resort();
    // Rebuilt from the kept cache entries with the earlier GPX mode, limit and track, P2 again
    // takes the track point.
    QCOMPARE(column(*model, 2), (QStringList{"←  P1", "G  7, 8"}));
    QCOMPARE(counts(rebuilt), (QList<int>{1, 0, 3}));
}

void tst_table_data_model::add_file_reads_the_tool()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("photo.jpg"));
    // A small real JPEG, so add_file runs the external tool on an actual file.
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(path, "JPEG"));

    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);
    model->add_file(path, true);
    model->add_file(path, true);
    // A path that does not exist still gets a row, which is why the count is 2.
    model->add_file(dir.filePath(QStringLiteral("gone.jpg")), true);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(inserted.size(), 2);
    QCOMPARE(exif_cache::instance()->value(path, QStringLiteral("has_data")), QStringLiteral("true"));
    QCOMPARE(exif_cache::instance()->value(path, QStringLiteral("read_failed")), QStringLiteral("false"));

    stream_capture out(std::cout);
    model->gps_sync_order_changed(table_data_model::sync_set_position);
    // The readable file has no GPS and gets a clear, while the missing file is left without an
    // assignment.
    QCOMPARE(column(*model, 2), (QStringList{"=  Clear GPS data", "?  -"}));
}

void tst_table_data_model::headers_and_roles()
{
    model->add_cached_file(cache_file("P1 10:00:00"), true);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Photo"));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Recording Date"));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QStringLiteral("GPS Tag"));
    QCOMPARE(model->headerData(0, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(300, 30));
    QCOMPARE(model->headerData(1, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(220, 30));
    QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::SizeHintRole).toSize(), QSize(-1, 30));
    QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::InitialSortOrderRole).toInt(), 0);
    // 129 is Qt::AlignLeft (0x01) | Qt::AlignVCenter (0x80).
    QCOMPARE(model->headerData(2, Qt::Horizontal, Qt::TextAlignmentRole).toInt(), 129);
    const QFont header = model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>();
    QCOMPARE(header.family(), QStringLiteral("FreeSansBold"));
    // 75 is QFont::Bold on the Qt 5 weight scale.
    QCOMPARE(header.weight(), 75);
    QCOMPARE(header.pixelSize(), 12);
    // The vertical header shows row numbers starting at 1.
    QCOMPARE(model->headerData(0, Qt::Vertical).toInt(), 1);

    const QFont cell = model->index(0, 1).data(Qt::FontRole).value<QFont>();
    QCOMPARE(cell.family(), QStringLiteral("FreeSans"));
    QCOMPARE(cell.pixelSize(), 12);
    QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("P1.jpg"));
    QCOMPARE(model->index(0, 0).data(Qt::UserRole).toString(), photo_path("P1"));
    QCOMPARE(model->index(0, 2).data().toString(), QStringLiteral("?  -"));
    QVERIFY(!model->index(0, 0).data(Qt::ToolTipRole).isValid());
    // gps_pos must be registered under its name for QVariant payloads to carry it.
    QCOMPARE(QMetaType::type("gps_pos"), qMetaTypeId<gps_pos>());
}

void tst_table_data_model::slots_and_signals()
{
    model->add_cached_file(cache_file("P1 10:00:00 gps qt"), true);
    model->add_cached_file(cache_file("P2 10:05:00"), true);
    // The QuickTime flag in the cache becomes visible only after a rebuild, which the next slot
    // call triggers.
    QVERIFY(!model->has_any_quicktime());

    QSignalSpy about(model.get(), &QAbstractItemModel::layoutAboutToBeChanged);
    QSignalSpy layout(model.get(), &QAbstractItemModel::layoutChanged);
    QSignalSpy changed(model.get(), &QAbstractItemModel::dataChanged);
    QSignalSpy rebuilt(model.get(), &table_data_model::cache_rebuilt);
    QSignalSpy inserted(model.get(), &QAbstractItemModel::rowsInserted);

    stream_capture out(std::cout);
    model->gps_sync_order_changed(table_data_model::sync_closest);
    QCOMPARE(out.text(), QStringLiteral("Sync order changed to 2\n"));
    QCOMPARE(about.size(), 1);
    QCOMPARE(layout.size(), 1);
    // One dataChanged covers the whole table, from (0, 0) to the last row of column 2.
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed[0][0].toModelIndex(), model->index(0, 0));
    QCOMPARE(changed[0][1].toModelIndex(), model->index(1, 2));
    QCOMPARE(rebuilt.takeFirst(), (QList<QVariant>{1, 0, 2}));
    QVERIFY(model->has_any_quicktime());
    QVERIFY(model->all_files_assigned());

    // A limit of four minutes refuses P2, which is five minutes from P1.
    model->gps_max_time_difference(4, 0);
    QCOMPARE(rebuilt.takeFirst(), (QList<QVariant>{0, 1, 2}));
    QVERIFY(!model->all_files_assigned());
    QCOMPARE(layout.size(), 2);

    // A format change re-lays out the view but does not rebuild the assignments.
    model->gps_datetime_format_changed(QStringLiteral("HH:mm"));
    QCOMPARE(layout.size(), 3);
    QVERIFY(rebuilt.isEmpty());
    QCOMPARE(model->index(1, 1).data().toString(), QStringLiteral("10:05  UTC+02:00"));

    // A typed position triggers a rebuild even in closest mode, and it adds no rows.
    model->gps_set_pos_changed(typed_position());
    QCOMPARE(rebuilt.size(), 1);
    QVERIFY(inserted.isEmpty());

    // With no rows there is no range to announce.
    model->clear();
    changed.clear();
    // A rebuild on an empty model must not emit dataChanged with an invalid range.
    model->build_cache();
    QVERIFY(changed.isEmpty());
}

void tst_table_data_model::leaves_the_shared_cache_alone()
{
    model->add_cached_file(photo_path("never_loaded"), true);
    model->add_cached_file(cache_file("P1 10:00:00 gps"), true);
    // A full copy of the cache, compared after every mode has run, proves the model only reads it;
    // reading a missing entry such as "never_loaded" must not create one.
    const auto before = exif_cache::instance()->info;
    stream_capture out(std::cout);
    for (int mode = 0; mode <= 4; ++mode)
        model->gps_sync_order_changed(mode);
    model->resort();
    QCOMPARE(exif_cache::instance()->info, before);
    QCOMPARE(column(*model, 2), (QStringList{"?  -", "←  P1"}));
}

namespace {

// A file made for a test, or a real one from the corpus ("corpus:photos/NAME"); empty when it cannot be had.
QString fixture(const QTemporaryDir& dir, const QString& spec, const QStringList& assignments)
{
    // Corpus files are used in place, so no tags are written to them.
    if (spec.startsWith(QLatin1String("corpus:")))
        return test_support::corpus_path(spec.mid(7));
    const QString path = dir.filePath(spec);
    // A video starts empty, and the tool writes its tags. The path counts only if tags were given
    // and the tool reports exactly one file updated.
    if (spec.endsWith(QLatin1String(".mov"))) {
        if (!test_support::make_quicktime(path, QByteArray()))
            return QString();
        return assignments.isEmpty() || !test_support::run_tool(assignments + QStringList{"-overwrite_original", path})
                                             .contains("1 image files updated")
                   ? QString()
                   : path;
    }
    // Names starting with "xmp_only" get an XMP-only JPEG. "xmp.jpg" falls through to a normal
    // tagged JPEG, with its XMP tags passed in by the caller.
    if (spec.startsWith(QLatin1String("xmp_only")))
        return test_support::make_xmp_only_jpeg(path, assignments) ? path : QString();
    return test_support::make_tagged_jpeg(path, assignments) ? path : QString();
}

QDateTime creation_time(const QString& path)
{
    const QFileInfo file(path);
    // Uses the birth time where the file system records one, otherwise the metadata change time.
    const QDateTime time = file.birthTime().isValid() ? file.birthTime() : file.metadataChangeTime();
    // Drops the milliseconds, so the millisecond comparison in recording_time_in_utc is against a
    // whole-second time.
    return time.addMSecs(-time.time().msec());
}

double degrees(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    // NaN makes every later "< 1e-7" check fail, so an unreadable text cannot pass by accident.
    return ok ? value : qQNaN();
}

} // namespace

void tst_table_data_model::recording_time_in_utc_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("expected"); // ISO time with its zone, local without one, "created" for the file's

    // Every case runs once per machine zone, and the zone name prefixes the row name, so a result
    // that depends on the machine's zone shows up as a failure in that zone only.
    for (const auto& zone : machine_zones()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", zone.first, name) << zone.second;
        };
        row("IPTC zone first") << "iptc.jpg"
                               << QStringList{"-DateTimeOriginal=2023:07:04 12:00:00",
                                              "-IPTC:TimeCreated=12:00:00+05:30", "-OffsetTimeOriginal=-05:00"}
                               << "2023-07-04T12:00:00+05:30";
        row("OffsetTimeOriginal without IPTC")
            << "offset.jpg" << QStringList{"-DateTimeOriginal=2023:07:04 12:00:00", "-OffsetTimeOriginal=-05:00"}
            << "2023-07-04T12:00:00-05:00";
        row("zone Z after the time") << "utc.jpg" << QStringList{"-XMP:DateTimeOriginal=2013:07:05 03:18:27Z"}
                                     << "2013-07-05T03:18:27Z";
        row("zone after the time") << "after.jpg" << QStringList{"-XMP:DateTimeOriginal=2005:09:07 15:07:40-07:00"}
                                   << "2005-09-07T15:07:40-07:00";
        row("no zone: local time") << "local.jpg" << QStringList{"-DateTimeOriginal=2023:01:15 12:00:00"}
                                   << "2023-01-15T12:00:00";
        row("video: QuickTime CreateDate is UTC")
            << "movie.mov" << QStringList{"-QuickTime:CreateDate=2023:07:04 10:00:00"} << "2023-07-04T10:00:00Z";
        row("blank OffsetTimeOriginal: zone after the time")
            << "blank_offset.jpg"
            << QStringList{"-XMP:DateTimeOriginal=2023:07:04 12:00:00+02:00", "-OffsetTimeOriginal#=   :  "}
            << "2023-07-04T12:00:00+02:00";
        row("unreadable OffsetTimeOriginal: zone after the time")
            << "bad_offset.jpg"
            << QStringList{"-XMP:DateTimeOriginal=2023:07:04 12:00:00-07:00", "-OffsetTimeOriginal#=abc"}
            << "2023-07-04T12:00:00-07:00";
        row("OffsetTimeOriginal of a half hour")
            << "half_hour.jpg" << QStringList{"-DateTimeOriginal=2023:07:04 12:00:00", "-OffsetTimeOriginal=+05:30"}
            << "2023-07-04T12:00:00+05:30";
        row("negative OffsetTimeOriginal of a half hour")
            << "negative_half_hour.jpg"
            << QStringList{"-DateTimeOriginal=2023:07:04 12:00:00", "-OffsetTimeOriginal=-03:30"}
            << "2023-07-04T12:00:00-03:30";
        row("fraction before the zone") << "fraction.jpg"
                                        << QStringList{"-XMP:DateTimeOriginal=2023:07:04 12:34:27.25+02:00"}
                                        << "2023-07-04T12:34:27+02:00";
        row("video: DateTimeOriginal before CreateDate")
            << "both.mov"
            << QStringList{"-XMP:DateTimeOriginal=2023:07:04 12:00:00+02:00",
                           "-QuickTime:CreateDate=2023:07:04 08:00:00"}
            << "2023-07-04T12:00:00+02:00";
        row("video: all-zero CreateDate: creation time")
            << "zero.mov" << QStringList{"-QuickTime:CreateDate=1904:01:01 00:00:00"} << "created";
        row("no date: creation time") << "none.jpg" << QStringList{} << "created";
        row("real camera, no zone") << "corpus:photos/Canon_40D.jpg" << QStringList{} << "2008-05-30T15:56:01";
        row("real video") << "corpus:photos/with-gps.mp4" << QStringList{} << "2017-02-22T08:20:28Z";
        row("real video without GPS") << "corpus:photos/sample.3gp" << QStringList{} << "2005-10-28T17:36:40Z";
        row("real blank date: creation time") << "corpus:photos/FujiFilm_DX-5.jpg" << QStringList{} << "created";
        row("real all-zero date: creation time") << "corpus:photos/Issue_609.jpg" << QStringList{} << "created";
    }
}

void tst_table_data_model::recording_time_in_utc()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, file);
    QFETCH(QStringList, tags);
    QFETCH(QString, expected);
    if (file.startsWith(QLatin1String("corpus:")))
        SKIP_WITHOUT_CORPUS();
    QTemporaryDir dir;
    const QString path = fixture(dir, file, tags);
    QVERIFY(!path.isEmpty());

    // Created before the expected time is parsed, so an expected value without a zone is read as
    // local time in the same machine zone the model uses.
    const machine_zone machine(zone);
    model->add_file(path, true);
    const QDateTime wanted =
        expected == QLatin1String("created") ? creation_time(path) : QDateTime::fromString(expected, Qt::ISODate);
    QVERIFY(wanted.isValid());
    const QDateTime time = model->get_dt(path);
    // Compares instants, not offsets, so an answer in UTC and the same moment with a zone both
    // match.
    QCOMPARE(time.toMSecsSinceEpoch(), wanted.toMSecsSinceEpoch());
    QCOMPARE(model->index(0, 1).data(Qt::UserRole).toDateTime().toMSecsSinceEpoch(), wanted.toMSecsSinceEpoch());
}

void tst_table_data_model::xmp_only_position_is_the_files_own_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("EXIF coordinates empty") << "xmp_only.jpg";
    QTest::newRow("no EXIF GPS at all") << "xmp.jpg";
}

// A file whose position is only in XMP keeps it, gives it to its neighbours and counts as overwritten.
void tst_table_data_model::xmp_only_position_is_the_files_own()
{
    QFETCH(QString, file);
    QTemporaryDir dir;
    const QStringList xmp{"-XMP:GPSLatitude=51.778615", "-XMP:GPSLongitude=-1.2345678"};
    // Only "xmp.jpg" gets XMP coordinates written; "xmp_only.jpg" gets them from
    // make_xmp_only_jpeg.
    const QString own = fixture(
        dir, file, QStringList{"-DateTimeOriginal=2023:07:04 10:00:00"} + (file == "xmp.jpg" ? xmp : QStringList{}));
    const QString later = fixture(dir, "later.jpg", {"-DateTimeOriginal=2023:07:04 10:05:00"});
    QVERIFY(!own.isEmpty() && !later.isEmpty());
    model->add_file(own, true);
    model->add_file(later, true);
    stream_capture out(std::cout);
    model->gps_sync_order_changed(table_data_model::sync_previous);
    model->resort();

    QCOMPARE(column(*model, 2), (QStringList{"←  51.778615, -1.234568", "↑  51.778615, -1.234568"}));
    // The file's own position carries no payload because nothing is written to it.
    QVERIFY(!model->index(0, 2).data(Qt::UserRole).isValid());
    const gps_pos copied = model->index(1, 2).data(Qt::UserRole).value<gps_pos>();
    QCOMPARE((QStringList{copied.latitude_text, copied.latitude_ref, copied.longitude_text, copied.longitude_ref}),
             (QStringList{"51.778615", "N", "-1.2345678", "W"}));
    QVERIFY(model->all_files_assigned());
    // Under previous, the source keeps its own position and the neighbour had none, so nothing is
    // lost.
    QVERIFY(!model->would_overwrite_data());

    model->gps_sync_order_changed(table_data_model::sync_set_position);
    // In set-position mode, the XMP position would be replaced, so it counts as data that already
    // exists.
    QVERIFY(model->would_overwrite_data());
}

void tst_table_data_model::copied_position_keeps_its_precision_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QString>("neighbour_time");
    QTest::newRow("EXIF, north west") << "exif.jpg"
                                      << QStringList{"-DateTimeOriginal=2023:07:04 10:00:00", "-GPSLatitude=51.778615",
                                                     "-GPSLatitudeRef=N", "-GPSLongitude=1.2345678",
                                                     "-GPSLongitudeRef=W"}
                                      << "2023:07:04 10:01:00";
    QTest::newRow("EXIF, south east") << "south.jpg"
                                      << QStringList{"-DateTimeOriginal=2023:07:04 10:00:00", "-GPSLatitude=33.8688197",
                                                     "-GPSLatitudeRef=S", "-GPSLongitude=151.2092955",
                                                     "-GPSLongitudeRef=E"}
                                      << "2023:07:04 10:01:00";
    QTest::newRow("XMP only") << "xmp_only.jpg" << QStringList{"-DateTimeOriginal=2023:07:04 10:00:00"}
                              << "2023:07:04 10:01:00";
    QTest::newRow("real camera") << "corpus:photos/FujiFilm_FinePixS1Pro_1.jpg" << QStringList{}
                                 << "2002:07:13 16:00:00";
    QTest::newRow("real camera, south") << "corpus:photos/Kodak_CX7530.jpg" << QStringList{} << "2005:08:13 09:50:00";
}

// The copy written to a neighbour is the source's position as the tool reads it in numbers, not the rounded
// degrees-minutes-seconds text.
void tst_table_data_model::copied_position_keeps_its_precision()
{
    QFETCH(QString, source);
    QFETCH(QStringList, tags);
    QFETCH(QString, neighbour_time);
    if (source.startsWith(QLatin1String("corpus:")))
        SKIP_WITHOUT_CORPUS();
    QTemporaryDir dir;
    const QString from = fixture(dir, source, tags);
    const QString to = fixture(dir, "neighbour.jpg", {"-DateTimeOriginal=" + neighbour_time});
    QVERIFY(!from.isEmpty() && !to.isEmpty());
    // -n gives signed decimal degrees and -s3 gives bare values, so the output is "lat lon".
    QByteArray tool_numbers = test_support::run_tool({"-s3", "-n", "-GPSPosition", from});
    if (tool_numbers.isEmpty())
        tool_numbers = test_support::run_tool({"-s3", "-n", "-XMP:GPSLatitude", "-XMP:GPSLongitude", from});
    const QList<QByteArray> numbers = tool_numbers.simplified().split(' ');
    QCOMPARE(numbers.size(), 2);

    model->add_file(from, true);
    model->add_file(to, true);
    stream_capture out(std::cout);
    // resort with the default mode puts the neighbour on row 1 with a copy of the source's
    // position.
    model->resort();
    QCOMPARE(model->index(1, 0).data(Qt::UserRole).toString(), to);
    const gps_pos copied = model->index(1, 2).data(Qt::UserRole).value<gps_pos>();
    QVERIFY2(std::fabs(degrees(copied.latitude_text) - numbers[0].toDouble()) < 1e-7, qPrintable(copied.latitude_text));
    QVERIFY2(std::fabs(degrees(copied.longitude_text) - numbers[1].toDouble()) < 1e-7,
             qPrintable(copied.longitude_text));
    // The reference follows the sign of the tool's number: negative latitude means S, and negative
    // longitude means W.
    QCOMPARE(copied.latitude_ref, QString(numbers[0].startsWith('-') ? "S" : "N"));
    QCOMPARE(copied.longitude_ref, QString(numbers[1].startsWith('-') ? "W" : "E"));
}

void tst_table_data_model::video_among_photos_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QStringList>("tags");
    QTest::newRow("made movie") << "movie.mov" << QStringList{"-QuickTime:CreateDate=2005:10:28 17:36:40"};
    QTest::newRow("real 3GP") << "corpus:photos/sample.3gp" << QStringList{};
}

// The video was recorded at 17:36:40 UTC, six minutes after the first photo and hours before the second; by its
// copy date it would be nearest to the later one.
void tst_table_data_model::video_among_photos()
{
    QFETCH(QString, video);
    QFETCH(QStringList, tags);
    if (video.startsWith(QLatin1String("corpus:")))
        SKIP_WITHOUT_CORPUS();
    QTemporaryDir dir;
    const QString movie = fixture(dir, video, tags);
    const QString near =
        fixture(dir, "near.jpg",
                {"-DateTimeOriginal=2005:10:28 19:30:00", "-OffsetTimeOriginal=+02:00", "-GPSLatitude=48.5",
                 "-GPSLatitudeRef=N", "-GPSLongitude=11.5", "-GPSLongitudeRef=E"});
    const QString far = fixture(dir, "far.jpg",
                                {"-DateTimeOriginal=2005:10:28 20:00:00", "-OffsetTimeOriginal=+00:00",
                                 "-GPSLatitude=40.5", "-GPSLatitudeRef=N", "-GPSLongitude=3.5", "-GPSLongitudeRef=W"});
    QVERIFY(!movie.isEmpty() && !near.isEmpty() && !far.isEmpty());
    // Added out of time order, so the resort has to place the video between the photos.
    for (const QString& path : {far, movie, near})
        model->add_file(path, true);
    stream_capture out(std::cout);
    model->gps_sync_order_changed(table_data_model::sync_closest);
    model->resort();

    QCOMPARE(column(*model, 0, Qt::UserRole), (QStringList{near, movie, far}));
    QCOMPARE(model->get_dt(movie), QDateTime(QDate(2005, 10, 28), QTime(17, 36, 40), Qt::UTC));
    QCOMPARE(column(*model, 2),
             (QStringList{"←  48.500000, 11.500000", "↑  48.500000, 11.500000", "←  40.500000, -3.500000"}));
}

int main(int argc, char* argv[])
{
    // Local times in the tests are Central European; set before Qt reads the zone.
    test_support::prepare_environment(test_zone);
    QCoreApplication app(argc, argv);
    // QSignalSpy needs these layout signal argument types registered to record them.
    qRegisterMetaType<QList<QPersistentModelIndex>>();
    qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    tst_table_data_model test;
    // Lets the test locate data files relative to this source file.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_table_data_model.moc"
