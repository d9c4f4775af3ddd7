/*
 * Tests the GPX parser by writing small GPX documents into a temporary directory, parsing them,
 * and checking the tracks, points, printed diagnostics and refusals that result. The helpers in
 * the anonymous namespace build the XML text, and write() stores each document under a fresh file
 * name. Each test constructs a gpx_parser on a path and then inspects its tracks and error_text().
 * What the parser writes to std::cout is captured around each parse, so printed lines can be
 * compared or kept out of the test log. Time tests repeat every row for each entry of
 * machine_zones() and create a machine_zone before parsing, so the expected instants must hold
 * whatever that zone is.
 */
#include "engine/gpx_parser.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "corpus.h"
#include "machine_zone.h"
#include "stream_capture.h"
#include "test_main.h"

#include <iostream>

namespace {

// Builds one point element with lat and lon attributes, and adds a time child only when time is
// non-null. For example, point("wpt", "5", "6", nullptr) gives <wpt lat="5" lon="6"></wpt>, which
// is how points without a time are made.
QByteArray point(const char* tag, const char* lat, const char* lon, const char* time)
{
    return QByteArray("<") + tag + " lat=\"" + lat + "\" lon=\"" + lon + "\">" +
           (time ? QByteArray("<time>") + time + "</time>" : QByteArray()) + "</" + tag + ">";
}

// Wraps a body in an XML declaration and a gpx root that declares the GPX 1.1 default namespace,
// so body elements are written without a prefix.
QByteArray gpx(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">" +
           body + "</gpx>\n";
}

// Leaves out the name element when the name is empty, which lets tests check the names the parser
// makes up for unnamed tracks.
QByteArray track(const QByteArray& name, const QByteArray& segments)
{
    return "<trk>" + (name.isEmpty() ? QByteArray() : "<name>" + name + "</name>") + segments + "</trk>";
}

// Seconds and milliseconds default to zero, so utc(2023, 7, 4, 10, 0) is 10:00:00.000 UTC.
QDateTime utc(int year, int month, int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), Qt::UTC);
}

} // namespace

class tst_gpx_parser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void track_names_and_order_data();
    void track_names_and_order();
    void points();
    void diagnostics_data();
    void diagnostics();
    void bad_input_data();
    void bad_input();
    void undeclared_extension_prefixes();
    void times_are_utc_data();
    void times_are_utc();
    void unreadable_zones_data();
    void unreadable_zones();
    void too_large_to_hold_data();
    void too_large_to_hold();
    void sparse_gigabyte();
    void real_files_data();
    void real_files();

private:
    QString write(const QByteArray& content);

    // Lives as long as the test object, so every file written by any test stays readable until the
    // run ends; initTestCase fails early if the directory could not be made.
    QTemporaryDir dir;
    // Incremented before use, so the files are track1.gpx, track2.gpx and so on, and no data row
    // overwrites a file from an earlier row.
    int file_count = 0;
};

void tst_gpx_parser::initTestCase()
{
    QVERIFY(dir.isValid());
}

QString tst_gpx_parser::write(const QByteArray& content)
{
    const QString path = dir.filePath(QStringLiteral("track%1.gpx").arg(++file_count));
    QFile file(path);
    // A short or failed write aborts the whole run rather than letting a test parse a partial
    // document and report a misleading result.
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void tst_gpx_parser::track_names_and_order_data()
{
    const QByteArray segment = "<trkseg>" + point("trkpt", "1", "2", "2023-07-04T10:00:00Z") + "</trkseg>";
    const QByteArray waypoint = point("wpt", "5", "6", "2023-07-04T11:00:00Z");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QList<int>>("counts");
    // Unnamed tracks are numbered by their position among all trk elements, so the third one is
    // "Track 3" even though only two are unnamed.
    QTest::newRow("unnamed tracks count every trk")
        << gpx(track("", segment) + track("Alps", segment) + track("", segment))
        << QStringList{"Track 1", "Alps", "Track 3"} << QList<int>{1, 1, 1};
    QTest::newRow("only waypoints") << gpx(waypoint + waypoint) << QStringList{"Waypoints"} << QList<int>{2};
    // Waypoints are gathered into one "Waypoints" entry after all tracks, wherever they appear in
    // the file.
    QTest::newRow("waypoints come last") << gpx(waypoint + track("Walk", segment) + waypoint)
                                         << QStringList{"Walk", "Waypoints"} << QList<int>{1, 2};
    QTest::newRow("trk without trkseg is listed empty")
        << gpx(track("Empty", "")) << QStringList{"Empty"} << QList<int>{0};
    QTest::newRow("two segments in one track")
        << gpx(track("Two", segment + segment)) << QStringList{"Two"} << QList<int>{2};
    // Only points inside a trkseg are read; a trkpt placed directly under trk leaves the track
    // listed with zero points.
    QTest::newRow("points directly under trk are not read")
        << gpx(track("Flat", point("trkpt", "1", "2", "2023-07-04T10:00:00Z"))) << QStringList{"Flat"} << QList<int>{0};
    // Even though the g prefix is bound to the GPX namespace, prefixed elements produce no tracks
    // at all.
    QTest::newRow("prefixed names do not match")
        << QByteArray("<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:trk><g:name>N</g:name></g:trk></g:gpx>")
        << QStringList{} << QList<int>{};
}

void tst_gpx_parser::track_names_and_order()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, counts);
    // Keeps the parser's printed lines out of the test log; this test does not look at them.
    stream_capture capture(std::cout);
    const gpx_parser parser(write(content), nullptr);
    QStringList read_names;
    QList<int> read_counts;
    for (const track_data& t : parser.tracks) {
        read_names << t.name;
        read_counts << t.points.size();
    }
    QCOMPARE(read_names, names);
    QCOMPARE(read_counts, counts);
}

void tst_gpx_parser::points()
{
    stream_capture capture(std::cout);
    // Five points cover an offset time, a missing time, a missing lat with a time that has no
    // zone, and a time that cannot be read; each of them is kept as a point.
    const QByteArray segment = "<trkseg>" + point("trkpt", "48.137154", "11.575382", "2023-07-04T10:00:00Z") +
                               point("trkpt", "-33.9", "151.2", "2023-07-04T12:30:00+02:00") +
                               point("trkpt", "1", "2", nullptr) +
                               "<trkpt lon=\"3\"><time>2023-07-04T10:00:00</time></trkpt>" +
                               point("trkpt", "1", "2", "yesterday") + "</trkseg>";
    const gpx_parser parser(write(gpx(track("T", segment))), nullptr);
    QCOMPARE(parser.tracks.size(), 1);
    const QList<track_point>& points = parser.tracks[0].points;
    QCOMPARE(points.size(), 5);
    QCOMPARE(points[0].lat, QStringLiteral("48.137154"));
    QCOMPARE(points[0].lon, QStringLiteral("11.575382"));
    QCOMPARE(points[0].time, QDateTime(QDate(2023, 7, 4), QTime(10, 0), Qt::UTC));
    // 12:30 at +02:00 is 10:30 UTC, so the instant is compared after toUTC() rather than the
    // stored zone.
    QCOMPARE(points[1].time.toUTC(), QDateTime(QDate(2023, 7, 4), QTime(10, 30), Qt::UTC));
    QVERIFY(!points[2].time.isValid());
    // A missing attribute is read as a null QString, not as zero.
    QCOMPARE(points[3].lat, QString());
    QCOMPARE(points[3].lon, QStringLiteral("3"));
    QCOMPARE(points[3].time, QDateTime(QDate(2023, 7, 4), QTime(10, 0), Qt::UTC));
    QVERIFY(!points[4].time.isValid());
}

void tst_gpx_parser::diagnostics_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("output");
    QTest::newRow("named track") << gpx(track("Alps", "")) << "Track is named Alps\n";
    QTest::newRow("comment") << gpx("<!-- note -->") << "Unknown node type found: 8 node name is: #comment\n";
    QTest::newRow("route") << gpx("<rte/>") << "Unknown element found: rte\n";
    QTest::newRow("metadata is silent") << gpx("<metadata><name>x</name></metadata>") << "";
    QTest::newRow("not XML is silent") << QByteArray("this is not a track") << "";
}

void tst_gpx_parser::diagnostics()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, output);
    stream_capture capture(std::cout);
    {
        // The parser is destroyed in this inner scope before the capture is read, so anything it
        // prints up to and including its destruction is part of the compared text.
        const gpx_parser parser(write(content), nullptr);
    }
    QCOMPARE(capture.text(), output);
}

void tst_gpx_parser::bad_input_data()
{
    const QByteArray good = gpx(track("T", "<trkseg>" + point("trkpt", "1", "2", "2023-07-04T10:00:00Z") +
                                               point("trkpt", "3", "4", "2023-07-04T10:01:00Z") + "</trkseg>"));
    // Entity a0 is 23 characters and each of a1 to a11 references the level below ten times, so
    // &a11; would expand to 10^11 copies of a0, about 2.3 trillion characters.
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a0 \"laugh laugh laugh laugh\">\n";
    for (int i = 1; i < 12; ++i)
        laughs += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">\n")
                      .arg(i)
                      .arg(i - 1)
                      .toLatin1();
    laughs += "]>\n<gpx><trk><name>&a11;</name><trkseg>" + point("trkpt", "1", "2", "2023-07-04T10:00:00Z") +
              "</trkseg></trk></gpx>\n";
    // An external entity reference must cause the file to be refused rather than read.
    QByteArray external = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>\n"
                          "<gpx><trk><name>&e;</name></trk></gpx>\n";
    // Each reference stays below the reader's limit for one entity, but 20 000 of them make 80 million characters.
    const QByteArray wide = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY w \"" + QByteArray(4000, 'w') +
                            "\">]>\n<gpx><trk><name>" + QByteArray("&w;").repeated(20000) + "</name></trk></gpx>\n";
    const QByteArray parameter = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY % p \"x\">]>\n"
                                 "<gpx><trk><name>P</name></trk></gpx>\n";

    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("tracks");
    QTest::newRow("empty file") << QByteArray() << 0;
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01<<>>&&", 10) << 0;
    // Half of a valid document is unclosed XML and gives no tracks, even though its first track
    // and point were complete.
    QTest::newRow("cut off") << good.left(good.size() / 2) << 0;
    QTest::newRow("no track") << gpx("") << 0;
    QTest::newRow("entity expansion bomb") << laughs << 0;
    QTest::newRow("many references to a wide entity") << wide << 0;
    QTest::newRow("parameter entity") << parameter << 0;
    QTest::newRow("external entity") << external << 0;
    // 100000 nested unknown elements must be refused without exhausting the stack or the time
    // limit.
    QTest::newRow("deep nesting") << gpx(QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)) << 0;
    const QByteArray extension = "<extensions><gpxdata:hr>140</gpxdata:hr></extensions>";
    QTest::newRow("undeclared prefix does not let an entity through")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [<!ENTITY e \"x\">]>\n" +
               good.mid(good.indexOf("<gpx")).replace("</trkpt>", extension + "</trkpt>")
        << 0;
    QTest::newRow("undeclared prefix does not let deep nesting through")
        << gpx(QByteArray("<x:a>").repeated(100000) + QByteArray("</x:a>").repeated(100000)) << 0;
    // The same undeclared prefix without a DOCTYPE is accepted, as the next row also shows for a
    // DOCTYPE that declares no entities.
    QTest::newRow("undeclared prefix is read") << QByteArray(good).replace("</trkpt>", extension + "</trkpt>") << 1;
    QTest::newRow("document type without entities is read")
        << "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx>\n" + good.mid(good.indexOf("<gpx")) << 1;
}

void tst_gpx_parser::bad_input()
{
    QFETCH(QByteArray, content);
    QFETCH(int, tracks);
    stream_capture capture(std::cout);
    QElapsedTimer timer;
    timer.start();
    const gpx_parser parser(write(content), nullptr);
    // Ten seconds bounds every row, so an expansion or nesting case that is slow but eventually
    // refused still fails.
    QVERIFY2(timer.elapsed() < 10000, "parsing took too long");
    for (const track_data& t : parser.tracks)
        QVERIFY(t.name.size() < 100000);
    QCOMPARE(parser.tracks.size(), tracks);
    // A path that does not exist yields an empty track list rather than failing construction.
    const gpx_parser missing(dir.filePath(QStringLiteral("missing.gpx")), nullptr);
    QVERIFY(missing.tracks.isEmpty());
}

// Fitness services and GPX editors write extension prefixes they never declare.
void tst_gpx_parser::undeclared_extension_prefixes()
{
    QByteArray points;
    // For the last point, i = 3999 gives lat "48.3999", minute 3999/60%60 = 6 and second 3999%60 =
    // 39, which is the 10:06:39 checked at the end.
    for (int i = 0; i < 4000; ++i)
        points += QStringLiteral("<trkpt lat=\"48.%1\" lon=\"11.5\"><time>2023-07-04T10:%2:%3Z</time>"
                                 "<extensions><gpxdata:hr>%4</gpxdata:hr><gpxpx:PowerInWatts>210"
                                 "</gpxpx:PowerInWatts></extensions></trkpt>")
                      .arg(i, 4, 10, QLatin1Char('0'))
                      .arg(i / 60 % 60, 2, 10, QLatin1Char('0'))
                      .arg(i % 60, 2, 10, QLatin1Char('0'))
                      .arg(120 + i % 40)
                      .toLatin1();
    stream_capture capture(std::cout);
    const gpx_parser parser(write(gpx(track("Run", "<trkseg>" + points + "</trkseg>"))), nullptr);
    QCOMPARE(parser.tracks.size(), 1);
    QCOMPARE(parser.tracks[0].name, QStringLiteral("Run"));
    QCOMPARE(parser.tracks[0].points.size(), 4000);
    QCOMPARE(parser.tracks[0].points.last().lat, QStringLiteral("48.3999"));
    QCOMPARE(parser.tracks[0].points.last().time, utc(2023, 7, 4, 10, 6, 39));
}

void tst_gpx_parser::times_are_utc_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // Every row is repeated for each machine zone and named "zone, case", so a zone-dependent
    // failure shows which zone caused it.
    for (const auto& zone : machine_zones()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", zone.first, name) << zone.second;
        };
        // A fraction of .25 is a quarter second, so 250 ms is expected.
        row("no zone, hundredths") << "2002-05-25T17:06:21.25" << utc(2002, 5, 25, 17, 6, 21, 250);
        row("no zone, winter") << "2023-01-15T08:00:00" << utc(2023, 1, 15, 8, 0);
        // Times without a zone are taken as UTC; 02:30 on these dates does not exist in the Berlin
        // or New York local time, so reading them as local would move or lose them.
        row("no zone, in the hour Berlin skips") << "2023-03-26T02:30:00" << utc(2023, 3, 26, 2, 30);
        row("no zone, in the hour New York skips") << "2023-03-12T02:30:00" << utc(2023, 3, 12, 2, 30);
        row("Z") << "2023-07-04T10:00:00Z" << utc(2023, 7, 4, 10, 0);
        row("offset") << "2023-07-04T12:30:00+02:00" << utc(2023, 7, 4, 10, 30);
        row("negative offset") << "2023-07-04T05:30:00-05:00" << utc(2023, 7, 4, 10, 30);
        row("line breaks and blanks around") << "\n        2023-07-04T10:00:00Z\n      " << utc(2023, 7, 4, 10, 0);
        row("line breaks around, no zone") << "\r\n\t2023-07-04T10:00:00\r\n" << utc(2023, 7, 4, 10, 0);
        row("no zone, blank between date and time") << "2023-07-04 10:00:00" << utc(2023, 7, 4, 10, 0);
        row("no zone, lower-case t") << "2023-07-04t10:00:00" << utc(2023, 7, 4, 10, 0);
        row("lower-case z") << "2023-07-04t10:00:00z" << utc(2023, 7, 4, 10, 0);
        row("date only: midnight") << "2023-07-04" << utc(2023, 7, 4, 0, 0);
        // 14:00 at +14:00 and 00:00 at -12:00 both map to the UTC instants on the same date,
        // testing the ends of the accepted offset range.
        row("offset at the eastern limit") << "2023-07-04T14:00:00+14:00" << utc(2023, 7, 4, 0, 0);
        row("offset at the western limit") << "2023-07-04T00:00:00-12:00" << utc(2023, 7, 4, 12, 0);
        // An offset without a colon is read as well: 15:30 at +05:30 is 10:00 UTC.
        row("offset without colon") << "2023-07-04T15:30:00+0530" << utc(2023, 7, 4, 10, 0);
    }
}

void tst_gpx_parser::times_are_utc()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QString path = write(
        gpx(track("T", "<trkseg><trkpt lat=\"1\" lon=\"2\"><time>" + text.toUtf8() + "</time></trkpt></trkseg>")));
    // The file is written before the zone object is created, so only the parse runs under the
    // chosen machine zone.
    const machine_zone machine(zone);
    stream_capture capture(std::cout);
    const gpx_parser parser(path, nullptr);
    QCOMPARE(parser.tracks.size(), 1);
    // value(0) returns a default point with an invalid time if the track is empty, so the next
    // check fails cleanly instead of indexing out of range.
    const QDateTime time = parser.tracks[0].points.value(0).time;
    QVERIFY(time.isValid());
    // Comparing milliseconds since the epoch accepts any zone representation of the same instant.
    QCOMPARE(time.toMSecsSinceEpoch(), expected.toMSecsSinceEpoch());
}

// A zone no place on earth has, or one that cannot be read, leaves the time unreadable instead of taking it for
// UTC: the point then counts as one without a time.
void tst_gpx_parser::unreadable_zones_data()
{
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("text");
    for (const auto& zone : machine_zones()) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", zone.first, name) << zone.second;
        };
        row("west of -14:00") << "2023-07-04T10:00:00-99:00";
        row("east of +14:00") << "2023-07-04T10:00:00+15:00";
        row("just beyond the limit") << "2023-07-04T10:00:00+14:01";
        row("sixty minutes") << "2023-07-04T10:00:00+02:60";
        row("letters in the offset") << "2023-07-04T10:00:00+ab:cd";
        row("sign without offset") << "2023-07-04T10:00:00-";
    }
}

void tst_gpx_parser::unreadable_zones()
{
    QFETCH(QByteArray, zone);
    QFETCH(QString, text);
    // A second point with a readable time follows the bad one, to show that a bad offset only
    // affects its own point and not the points after it.
    const QByteArray timed = "<trkpt lat=\"3\" lon=\"4\"><time>2023-07-04T10:00:00Z</time></trkpt>";
    const QString path = write(gpx(track("T", "<trkseg><trkpt lat=\"1\" lon=\"2\"><time>" + text.toUtf8() +
                                                  "</time></trkpt>" + timed + "</trkseg>")));
    const machine_zone machine(zone);
    stream_capture capture(std::cout);
    const gpx_parser parser(path, nullptr);
    QCOMPARE(parser.tracks.size(), 1);
    QCOMPARE(parser.tracks[0].points.size(), 2);
    QCOMPARE(parser.tracks[0].points[0].lat, QStringLiteral("1"));
    // The point with the unreadable time is kept with its coordinates, and its time is left
    // invalid.
    QVERIFY(!parser.tracks[0].points[0].time.isValid());
    QCOMPARE(parser.tracks[0].points[1].time, utc(2023, 7, 4, 10, 0));
}

// What a file holds is counted as it is read; past the limit the file is refused with a reason, whatever part of
// it takes the memory.
void tst_gpx_parser::too_large_to_hold_data()
{
    QByteArray points;
    for (int i = 0; i < 20000; ++i)
        points += point("trkpt", "48.137154", "11.575382", "2023-07-04T10:00:00+02:00");
    QByteArray waypoints;
    for (int i = 0; i < 20000; ++i)
        waypoints += point("wpt", "48.137154", "11.575382", "2023-07-04T10:00:00Z");

    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("tracks");
    QTest::newRow("track points within the limit")
        << gpx(track("T", "<trkseg>" + points + "</trkseg>")) << qint64(64 << 20) << 1;
    QTest::newRow("track points beyond the limit")
        << gpx(track("T", "<trkseg>" + points + "</trkseg>")) << qint64(1 << 20) << 0;
    QTest::newRow("waypoints beyond the limit") << gpx(waypoints) << qint64(1 << 20) << 0;
    QTest::newRow("a name beyond the limit")
        << gpx(track(QByteArray(2 << 20, 'n'),
                     "<trkseg>" + point("trkpt", "1", "2", "2023-07-04T10:00:00Z") + "</trkseg>"))
        << qint64(1 << 20) << 0;
    // Unknown elements count against the limit too, and the track after them is not returned once
    // the limit is passed.
    QTest::newRow("unknown elements beyond the limit")
        << gpx(QByteArray("<rte/>").repeated(200000) + track("T", "")) << qint64(1 << 20) << 0;
    // A 4 MiB time text far exceeds the 1 MiB limit, yet the track is kept, because a time that
    // cannot be read is not stored.
    QTest::newRow("a long time text is not held")
        << gpx(track("T", "<trkseg><trkpt lat=\"1\" lon=\"2\"><time>" + QByteArray(4 << 20, '9') +
                              "</time></trkpt></trkseg>"))
        << qint64(1 << 20) << 1;
}

void tst_gpx_parser::too_large_to_hold()
{
    QFETCH(QByteArray, content);
    QFETCH(qint64, limit);
    QFETCH(int, tracks);
    const QString path = write(content);
    stream_capture capture(std::cout);
    const gpx_parser parser(path, limit, nullptr);
    QCOMPARE(parser.tracks.size(), tracks);
    // The error text is empty exactly when the file was accepted, so every refusal carries a
    // reason.
    QCOMPARE(parser.error_text().isEmpty(), tracks > 0);
    if (tracks == 0)
        QCOMPARE(capture.text(), QString());
}

// A file of a gigabyte of nothing is not read into memory: it is not XML from its first byte.
void tst_gpx_parser::sparse_gigabyte()
{
    const QString path = dir.filePath(QStringLiteral("sparse.gpx"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 1 << 30 is one GiB of zero bytes; the first byte already cannot start XML.
    QVERIFY(file.resize(qint64(1) << 30));
    file.close();
    stream_capture capture(std::cout);
    const gpx_parser parser(path, nullptr);
    QVERIFY(parser.tracks.isEmpty());
    // This is not a refusal for size: the error text stays empty and there are no tracks, as for
    // any non-XML input.
    QCOMPARE(parser.error_text(), QString());
    // Removes the gigabyte file at once rather than leaving it in the temporary directory until
    // the run ends.
    QVERIFY(file.remove());
}

void tst_gpx_parser::real_files_data()
{
    QTest::addColumn<QByteArray>("zone");
    for (const auto& zone : machine_zones())
        QTest::newRow(zone.first) << zone.second;
}

// A waypoint whose time has no zone, and points with one-digit fractions.
void tst_gpx_parser::real_files()
{
    SKIP_WITHOUT_CORPUS();
    QFETCH(QByteArray, zone);
    const machine_zone machine(zone);
    stream_capture capture(std::cout);

    const gpx_parser cache(test_support::corpus_path(QStringLiteral("gpx/GCGCA8.gpx")), nullptr);
    QCOMPARE(cache.tracks.size(), 1);
    QCOMPARE(cache.tracks[0].name, QStringLiteral("Waypoints"));
    QCOMPARE(cache.tracks[0].points.size(), 1);
    // The single waypoint's time has no zone, so it must come out as midnight UTC under every
    // machine zone.
    QCOMPARE(cache.tracks[0].points[0].time.toMSecsSinceEpoch(), utc(2003, 6, 29, 0, 0).toMSecsSinceEpoch());

    const gpx_parser subsecond(test_support::corpus_path(QStringLiteral("gpx/gpx_subsecond-sample.gpx")), nullptr);
    QVERIFY(!subsecond.tracks.isEmpty());
    for (const track_data& t : subsecond.tracks)
        for (const track_point& p : t.points)
            QVERIFY2(p.time.isValid(), qPrintable(t.name));
}

ORBALIN_TEST_GUILESS_MAIN(tst_gpx_parser)
#include "tst_gpx_parser.moc"
