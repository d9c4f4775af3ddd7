/*
 * Tests gps_assignment::run, which takes the table's files, settings and a GPX track and returns
 * one gps_info per file (a direction mark and a position text) plus counts. Compact specs become
 * inputs: "P3 10:05:00 gps" becomes a file_record, "08:00:00 1 1" a track point, and a mode, an
 * order and a pair of minute limits become settings. shown() renders each result as "direction
 * text", so expected table rows compare as plain strings. The cases cover shared data rows, a
 * brute-force reference on random data, typed positions, translation, an unknown mode, QuickTime
 * flags and reuse of one track. main fixes the time zone before QCoreApplication starts, so local
 * times here mean Central European time.
 */
#include "engine/gps_assignment.h"

#include "engine/coordinates.h"

#include <QRandomGenerator>
#include <QTranslator>
#include <QtTest>

#include "assignment_cases.h"
#include "stream_capture.h"
#include "test_main.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iostream>

using gps_assignment::file_record;
using gps_assignment::gps_info;

namespace {

// Central European time with summer time, written out so that no zone database is needed.
const char* const test_zone = "CET-1CEST,M3.5.0,M10.5.0/3";

QString photo_path(const QString& name)
{
    return QStringLiteral("/photos/%1.jpg").arg(name);
}

// The own position of a tagged file "Pn": latitude n.5 N, longitude -n.25 W; its text is its name.
gps_pos own_position(const QString& name)
{
    // The leading letter is dropped and the rest read as a number, so "P07" gives "7": latitude
    // "7.5", longitude "-7.25"; a name without digits gives 0.
    const QString number = QString::number(name.mid(1).toInt());
    const QString lat = number + ".5";
    const QString lon = "-" + number + ".25";
    // Field order is latitude, latitude_ref, longitude, longitude_ref, latitude_text,
    // longitude_text, the same order fields() lists them in for comparisons.
    return {lat, "N", lon, "W", lat, lon};
}

// One file from a spec: a name, a local time on 2023-07-04 ("10:05:00", or "-" for none) and flags: "gps",
// "nocoordinates" (GPS without readable coordinates), "failed" (the tool could not read it), "qt".
file_record make_file(const QString& spec)
{
    const QStringList parts = spec.split(QLatin1Char(' '));
    file_record file;
    file.file = photo_path(parts[0]);
    // A time of "-", or a missing time, does not parse, so date_time stays null: a file without a
    // time.
    const QTime time = QTime::fromString(parts.value(1), QStringLiteral("HH:mm:ss"));
    if (time.isValid())
        file.date_time = QDateTime(QDate(2023, 7, 4), time, Qt::LocalTime);
    // Flags are the words after the time; unknown words are ignored. "nocoordinates" sets has_gps
    // but leaves pos and position_text empty.
    for (const QString& flag : parts.mid(2)) {
        if (flag == QLatin1String("gps")) {
            file.has_gps = true;
            file.pos = own_position(parts[0]);
            file.position_text = parts[0];
        } else if (flag == QLatin1String("nocoordinates")) {
            file.has_gps = true;
        } else if (flag == QLatin1String("failed")) {
            file.read_failed = true;
        } else if (flag == QLatin1String("qt")) {
            file.quicktime_gps = true;
        }
    }
    return file;
}

// The files in the order of the table: the specs are listed from the earliest row of an ascending table.
std::vector<file_record> make_files(const QStringList& specs, Qt::SortOrder order)
{
    std::vector<file_record> files;
    for (const QString& spec : specs)
        files.push_back(make_file(spec));
    // Reversing makes the latest row come first, as a descending table shows it, so results can be
    // checked index by index against the files given.
    if (order == Qt::DescendingOrder)
        std::reverse(files.begin(), files.end());
    return files;
}

// A GPX point "10:03:00 48.5 11.5" (time in UTC, or "-" for none; "_" for an empty coordinate).
QList<track_point> make_points(const QStringList& specs)
{
    QList<track_point> points;
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(QLatin1Char(' '));
        track_point point;
        // A time that does not parse, such as "-", leaves the point's time invalid.
        point.time = QDateTime::fromString(QStringLiteral("2023-07-04T%1Z").arg(parts[0]), Qt::ISODate);
        point.lat = parts[1] == QLatin1String("_") ? QString() : parts[1];
        point.lon = parts[2] == QLatin1String("_") ? QString() : parts[2];
        points.append(point);
    }
    return points;
}

// limits needs two entries: minutes for the closest-file modes, then for GPX; a value of 0 or less
// turns that limit off.
gps_assignment::settings make_settings(int mode, Qt::SortOrder order, const QList<int>& limits)
{
    gps_assignment::settings settings;
    settings.sync_order = mode;
    settings.sort_order = order;
    settings.limit_closest = limits[0] > 0;
    settings.max_minutes_closest = limits[0];
    settings.limit_gpx = limits[1] > 0;
    settings.max_minutes_gpx = limits[1];
    return settings;
}

// What the table shows of each result, in the order of the files given.
QStringList shown(const gps_assignment::outcome& result)
{
    QStringList texts;
    for (const gps_info& record : result.records)
        texts << QStringLiteral("%1  %2").arg(record.direction, record.position_text);
    return texts;
}

QList<int> counts(const gps_assignment::outcome& result)
{
    // Ordered as the data rows' counts column: assigned, not assigned, total.
    return {result.assigned, result.not_assigned, result.total};
}

QStringList fields(const gps_pos& pos)
{
    return {pos.latitude, pos.latitude_ref, pos.longitude, pos.longitude_ref, pos.latitude_text, pos.longitude_text};
}

gps_pos user_position()
{
    // The text fields hold the decimal values, which is why a typed row shows "=  -19.178194,
    // 46.501222".
    return {QStringLiteral("19°10'41.5\"S"), "S", QStringLiteral("46°30'4.4\"E"), "E", "-19.178194", "46.501222"};
}

} // namespace

class tst_gps_assignment : public QObject
{
    Q_OBJECT

private slots:
    void assignment_data();
    void assignment();
    void same_as_neighbour_scans_data();
    void same_as_neighbour_scans();
    void typed_position_data();
    void typed_position();
    void clearing_text_is_translated();
    void unknown_sync_order();
    void quicktime_files();
    void track_is_reused();
};

void tst_gps_assignment::assignment_data()
{
    test_support::add_assignment_rows(test_support::assignment_cases());
}

void tst_gps_assignment::assignment()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, points);
    QFETCH(int, mode);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QList<int>, limits);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, counts);

    // The files are built in table order, so record i belongs to given[i].
    const std::vector<file_record> given = make_files(files, order);
    const gps_assignment::track track(make_points(points));
    const gps_assignment::outcome result = gps_assignment::run(given, make_settings(mode, order, limits), track);

    QCOMPARE(shown(result), expected);
    QCOMPARE(::counts(result), counts);
    // all_assigned must hold exactly when no file was left unassigned.
    QCOMPARE(result.all_assigned, counts[1] == 0);
    QVERIFY(!result.would_overwrite);
    QVERIFY(!result.any_quicktime);

    // Each result belongs to the file given at its place, and carries the position its text names.
    QCOMPARE(result.records.size(), given.size());
    // "←" means the file keeps its own GPS. "?" means no position. "G" means a GPX point, and its
    // "lat, lon" text is rebuilt with make_gps_pos. Any other arrow names a neighbour file, and
    // own_position derives that file's position from its name.
    for (size_t i = 0; i < given.size(); ++i) {
        const gps_info& record = result.records[i];
        const file_record& file = given[i];
        QCOMPARE(record.file, file.file);
        QCOMPARE(record.date_time, file.date_time);
        const bool own = record.direction == QStringLiteral("←");
        QCOMPARE(record.has_gps, own);
        QCOMPARE(record.from_gpx, record.direction == QLatin1String("G"));
        if (own)
            QCOMPARE(fields(record.pos), fields(file.pos));
        else if (record.direction == QLatin1String("?"))
            QVERIFY(record.pos.is_empty());
        else if (record.from_gpx)
            QCOMPARE(fields(record.pos), fields(make_gps_pos(record.position_text.section(", ", 0, 0),
                                                             record.position_text.section(", ", 1, 1))));
        else
            QCOMPARE(fields(record.pos), fields(own_position(record.position_text)));
    }
}

void tst_gps_assignment::same_as_neighbour_scans_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<int>("limit");
    // 4 modes × 2 orders × 2 limits gives 16 rows; mode 3 is not among them.
    for (int mode : {0, 1, 2, 4})
        for (Qt::SortOrder order : {Qt::AscendingOrder, Qt::DescendingOrder})
            for (int limit : {0, 3})
                QTest::addRow("mode %d, %s, limit %d", mode, order == Qt::AscendingOrder ? "asc" : "desc", limit)
                    << mode << order << limit;
}

// The linear passes give what the scans of each record towards both ends give, on random data with distinct times.
void tst_gps_assignment::same_as_neighbour_scans()
{
    QFETCH(int, mode);
    QFETCH(Qt::SortOrder, order);
    QFETCH(int, limit);

    struct record
    {
        qint64 time; // ms
        QString name;
        QString text; // position text of a source
        bool source;
        bool usable; // a source whose position can be written
    };
    // The seed comes from the row, so each row is reproducible: mode 2, descending (1), limit 3
    // gives seed 213.
    QRandomGenerator random(uint(mode * 100 + order * 10 + limit));
    QSet<qint64> used;
    // Every file and track point gets a distinct whole second within four hours, so no two records
    // tie and "nearest" is never ambiguous.
    const auto fresh_time = [&] {
        qint64 t;
        do
            t = random.bounded(4 * 3600);
        while (used.contains(t));
        used.insert(t);
        return t;
    };
    const QDateTime start(QDate(2023, 7, 4), QTime(0, 0), Qt::UTC);
    std::vector<record> records;
    std::vector<file_record> files;
    // About one file in five is tagged, and about 7 in 8 of those are usable. A tagged but
    // unusable file is still a source, so it blocks a neighbour search without giving a position.
    for (int i = 0; i < 300; ++i) {
        const bool tagged = random.bounded(5) == 0;
        const bool usable = tagged && random.bounded(8) != 0;
        const qint64 t = fresh_time();
        const QString name = QStringLiteral("P%1").arg(i);
        const QString path = photo_path(name);
        file_record file;
        file.file = path;
        file.date_time = start.addSecs(t).toLocalTime();
        file.has_gps = tagged;
        if (usable) {
            file.pos.latitude = file.pos.latitude_text = QString::number(i * 0.25);
            file.pos.longitude = file.pos.longitude_text = QString::number(i * 0.5);
            file.position_text = name;
        }
        files.push_back(file);
        // The reference keeps time in milliseconds from start; the file itself holds the same
        // instant in local time.
        records.push_back({t * 1000, path, usable ? name : QString(), tagged, usable});
    }
    QList<track_point> points;
    // Only mode 4 reads the track; about one point in eight gets the latitude "north", which
    // cannot be written.
    if (mode == 4) {
        for (int i = 0; i < 200; ++i) {
            const qint64 t = fresh_time();
            const bool usable = random.bounded(8) != 0;
            const QString lat = usable ? QString::number(i * 0.25) : QStringLiteral("north");
            // Track times carry milliseconds; distances count whole seconds, as QDateTime::secsTo does.
            const qint64 ms = t * 1000 + random.bounded(1000);
            points.append({lat, QStringLiteral("7"), start.addMSecs(ms)});
            // Track points have no name: the expectation loop skips them as files, and shows "G"
            // when one wins.
            records.push_back({ms, QString(), lat + ", 7", true, usable});
        }
    }
    // Files and track points are merged into one timeline.
    std::sort(records.begin(), records.end(), [](const record& a, const record& b) { return a.time < b.time; });

    const bool ascending = order == Qt::AscendingOrder;
    const QString prev_arrow = ascending ? "↑" : "↓";
    const QString next_arrow = ascending ? "↓" : "↑";
    // Division truncates, so 1999 ms counts as 1 s, as the run counts whole seconds.
    const auto seconds = [](const record& a, const record& b) { return std::llabs(b.time - a.time) / 1000; };
    const auto within = [&](const record& a, const record& b) {
        // The limit is in minutes, so limit 3 allows up to 180 s; limit 0 allows any distance.
        return b.usable && (limit <= 0 || seconds(a, b) <= qint64(limit) * 60);
    };
    QMap<QString, QString> expected;
    const int n = int(records.size());
    // Tagged files expect "←" with their own text, which is empty when unusable. Each untagged
    // file looks for the nearest source on each side.
    for (int i = 0; i < n; ++i) {
        const record& r = records[size_t(i)];
        if (r.name.isEmpty())
            continue;
        if (r.source) {
            expected[r.name] = "←  " + r.text;
            continue;
        }
        const record* before = nullptr;
        const record* after = nullptr;
        // Each scan stops at the first source, usable or not; an unusable nearest source is then
        // dropped by within(), not skipped over.
        for (int j = i - 1; j >= 0 && !before; --j)
            if (records[size_t(j)].source)
                before = &records[size_t(j)];
        for (int j = i + 1; j < n && !after; ++j)
            if (records[size_t(j)].source)
                after = &records[size_t(j)];
        if (before && !within(r, *before))
            before = nullptr;
        if (after && !within(r, *after))
            after = nullptr;
        // Mode 0 may use only the earlier source and mode 1 only the later one; other modes take
        // the closer of the two.
        if (mode == 0)
            after = nullptr;
        if (mode == 1)
            before = nullptr;
        const record* winner = before;
        // Ties go to the later source: at 120 s before and 120 s after, the after source wins.
        if (!before || (after && seconds(r, *after) <= seconds(r, *before)))
            winner = after;
        // In an ascending table the earlier row lies above, so it is "↑"; a descending table flips
        // both arrows.
        const QString arrow = winner == before ? prev_arrow : next_arrow;
        // With no winner the row shows "?  -".
        expected[r.name] = !winner ? "?  -" : (winner->name.isEmpty() ? "G" : arrow) + "  " + winner->text;
    }

    // The files as the table holds them: by time, in its order.
    std::sort(files.begin(), files.end(), [ascending](const file_record& a, const file_record& b) {
        // The run receives the files sorted as the table holds them.
        return ascending ? a.date_time < b.date_time : b.date_time < a.date_time;
    });
    // One limit serves both the closest-file and the GPX distance.
    const gps_assignment::outcome result =
        gps_assignment::run(files, make_settings(mode, order, {limit, limit}), gps_assignment::track(points));

    QMap<QString, QString> shown;
    for (const gps_info& info : result.records)
        shown[info.file] = QStringLiteral("%1  %2").arg(info.direction, info.position_text);
    // Keying by path makes the comparison independent of row order.
    QCOMPARE(shown, expected);
}

void tst_gps_assignment::typed_position_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<bool>("typed"); // the typed position, or the empty one that clears GPS
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QList<int>>("counts");
    QTest::addColumn<bool>("would_overwrite");

    // P1 is tagged, P2 plain, P3 without time, and P4 unreadable; so three are assigned, one is
    // not, four in total.
    const QStringList mixed{"P1 10:00:00 gps", "P2 10:05:00", "P3 -", "P4 10:06:00 failed"};
    const QString clear = QStringLiteral("=  Clear GPS data");
    const QString typed = QStringLiteral("=  -19.178194, 46.501222");
    // A file whose tags could not be read may carry GPS that was never seen: it is left alone.
    QTest::newRow("empty position clears every readable file")
        << mixed << false << QStringList{clear, clear, clear, "?  -"} << QList<int>{3, 1, 4} << true;
    QTest::newRow("typed position covers tagged files too")
        << mixed << true << QStringList{typed, typed, typed, "?  -"} << QList<int>{3, 1, 4} << true;
    QTest::newRow("nothing tagged, nothing overwritten")
        << QStringList{"P1 10:00:00", "P2 -"} << true << QStringList{typed, typed} << QList<int>{2, 0, 2} << false;
    QTest::newRow("unreadable tagged file is not overwritten")
        << QStringList{"P1 10:00:00 gps failed", "P2 10:01:00"} << false << QStringList{"?  -", clear}
        << QList<int>{1, 1, 2} << false;
}

void tst_gps_assignment::typed_position()
{
    QFETCH(QStringList, files);
    QFETCH(bool, typed);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, counts);
    QFETCH(bool, would_overwrite);

    gps_assignment::settings settings = make_settings(gps_assignment::sync_set_position, Qt::AscendingOrder, {0, 0});
    // Limits do not apply to a typed position.
    settings.limit_closest = settings.limit_gpx = true;
    settings.max_minutes_closest = settings.max_minutes_gpx = 1;
    // An empty gps_pos asks for GPS to be cleared.
    settings.set_pos = typed ? user_position() : gps_pos();
    const gps_assignment::outcome result = gps_assignment::run(make_files(files, Qt::AscendingOrder), settings,
                                                               gps_assignment::track(make_points({"08:00:00 1 1"})));

    QCOMPARE(shown(result), expected);
    QCOMPARE(::counts(result), counts);
    QCOMPARE(result.would_overwrite, would_overwrite);
    QCOMPARE(result.all_assigned, counts[1] == 0);
    for (const gps_info& record : result.records) {
        // A typed or cleared result never counts as the file's own GPS or as GPX.
        QVERIFY(!record.has_gps);
        QVERIFY(!record.from_gpx);
        if (record.direction == QLatin1String("="))
            QCOMPARE(fields(record.pos), fields(settings.set_pos));
        else
            QVERIFY(record.pos.is_empty());
    }
}

// The text is the table's, and is translated with the table's other texts.
void tst_gps_assignment::clearing_text_is_translated()
{
    QTranslator translator;
    // Loads the German translation from resources; the test fails if it is missing.
    QVERIFY(translator.load(QStringLiteral(":/translations/de")));
    QCoreApplication::installTranslator(&translator);
    const gps_assignment::outcome result = gps_assignment::run(
        make_files({"P1 10:00:00 gps"}, Qt::AscendingOrder),
        make_settings(gps_assignment::sync_set_position, Qt::AscendingOrder, {0, 0}), gps_assignment::track());
    // The translator is removed before the comparison, so the text shown was fixed during the run.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(shown(result), QStringList{QStringLiteral("=  GPS-Daten l\u00f6schen")});
}

void tst_gps_assignment::unknown_sync_order()
{
    // Captures std::cerr so the warning for the unknown mode can be checked.
    stream_capture err(std::cerr);
    const gps_assignment::outcome result =
        gps_assignment::run(make_files({"P1 10:00:00 gps", "P2 10:05:00"}, Qt::AscendingOrder),
                            make_settings(7, Qt::AscendingOrder, {0, 0}), gps_assignment::track());
    QCOMPARE(err.text(), QStringLiteral("Unknown sync_order 7\n"));
    // An unknown mode assigns nothing and counts nothing. The tagged file still shows its own
    // position, and the other gets an empty mark and text.
    QCOMPARE(counts(result), (QList<int>{0, 0, 0}));
    QCOMPARE(shown(result), (QStringList{"←  P1", "  "}));
    QVERIFY(result.all_assigned);
}

// A file with QuickTime GPS is reported in every mode, whether it could be read in full or not.
void tst_gps_assignment::quicktime_files()
{
    // Each mode value from sync_previous to sync_gpx is tried with the same three file sets.
    for (int mode = gps_assignment::sync_previous; mode <= gps_assignment::sync_gpx; ++mode) {
        const auto settings = make_settings(mode, Qt::AscendingOrder, {0, 0});
        QVERIFY(!gps_assignment::run(make_files({"P1 10:00:00 gps", "P2 10:05:00"}, Qt::AscendingOrder), settings,
                                     gps_assignment::track())
                     .any_quicktime);
        QVERIFY(gps_assignment::run(make_files({"P1 10:00:00 gps", "P2 10:05:00 qt"}, Qt::AscendingOrder), settings,
                                    gps_assignment::track())
                    .any_quicktime);
        QVERIFY(gps_assignment::run(make_files({"P1 10:00:00 failed qt"}, Qt::AscendingOrder), settings,
                                    gps_assignment::track())
                    .any_quicktime);
    }
}

// A track is ordered once and serves any number of runs, with other files each time.
void tst_gps_assignment::track_is_reused()
{
    // Points are given out of time order, and one has no valid time; the track still holds all
    // three.
    const gps_assignment::track track(make_points({"08:20:00 2 2", "- 9 9", "08:00:00 1 1"}));
    QCOMPARE(track.points().size(), 3);
    const auto settings = make_settings(gps_assignment::sync_gpx, Qt::AscendingOrder, {0, 0});
    // 10:01 summer time is 08:01 UTC, nearest to the 08:00 point, so "1, 1". The total counts the
    // file and the three points: 1 + 3 = 4.
    const auto first = gps_assignment::run(make_files({"P1 10:01:00"}, Qt::AscendingOrder), settings, track);
    // 10:19 and 10:30 local are 08:19 and 08:30 UTC, both nearest to 08:20, so both show "2, 2";
    // the total is 2 + 3 = 5.
    const auto second =
        gps_assignment::run(make_files({"P1 10:19:00", "P2 10:30:00"}, Qt::AscendingOrder), settings, track);
    QCOMPARE(shown(first), (QStringList{"G  1, 1"}));
    QCOMPARE(counts(first), (QList<int>{1, 0, 4}));
    QCOMPARE(shown(second), (QStringList{"G  2, 2", "G  2, 2"}));
    QCOMPARE(counts(second), (QList<int>{2, 0, 5}));
}

int main(int argc, char* argv[])
{
    // Local times in the tests are Central European; set before Qt reads the zone.
    test_support::prepare_environment(test_zone);
    QCoreApplication app(argc, argv);
    tst_gps_assignment test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_gps_assignment.moc"
