#include "engine/gpx_parser.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QtTest>

#include "stream_capture.h"

#include <iostream>

namespace {

QByteArray point(const char* tag, const char* lat, const char* lon, const char* time)
{
    return QByteArray("<") + tag + " lat=\"" + lat + "\" lon=\"" + lon + "\">" +
           (time ? QByteArray("<time>") + time + "</time>" : QByteArray()) + "</" + tag + ">";
}

QByteArray gpx(const QByteArray& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">" +
           body + "</gpx>\n";
}

QByteArray track(const QByteArray& name, const QByteArray& segments)
{
    return "<trk>" + (name.isEmpty() ? QByteArray() : "<name>" + name + "</name>") + segments + "</trk>";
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

private:
    QString write(const QByteArray& content);

    QTemporaryDir dir;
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
    QTest::newRow("unnamed tracks count every trk")
        << gpx(track("", segment) + track("Alps", segment) + track("", segment))
        << QStringList{"Track 1", "Alps", "Track 3"} << QList<int>{1, 1, 1};
    QTest::newRow("only waypoints") << gpx(waypoint + waypoint) << QStringList{"Waypoints"} << QList<int>{2};
    QTest::newRow("waypoints come last") << gpx(waypoint + track("Walk", segment) + waypoint)
                                         << QStringList{"Walk", "Waypoints"} << QList<int>{1, 2};
    QTest::newRow("trk without trkseg is listed empty")
        << gpx(track("Empty", "")) << QStringList{"Empty"} << QList<int>{0};
    QTest::newRow("two segments in one track")
        << gpx(track("Two", segment + segment)) << QStringList{"Two"} << QList<int>{2};
    QTest::newRow("points directly under trk are not read")
        << gpx(track("Flat", point("trkpt", "1", "2", "2023-07-04T10:00:00Z"))) << QStringList{"Flat"} << QList<int>{0};
    QTest::newRow("prefixed names do not match")
        << QByteArray("<g:gpx xmlns:g=\"http://www.topografix.com/GPX/1/1\"><g:trk><g:name>N</g:name></g:trk></g:gpx>")
        << QStringList{} << QList<int>{};
}

void tst_gpx_parser::track_names_and_order()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, names);
    QFETCH(QList<int>, counts);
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
    QCOMPARE(points[1].time.toUTC(), QDateTime(QDate(2023, 7, 4), QTime(10, 30), Qt::UTC));
    QVERIFY(!points[2].time.isValid());
    QCOMPARE(points[3].lat, QString());
    QCOMPARE(points[3].lon, QStringLiteral("3"));
    QCOMPARE(points[3].time.timeSpec(), Qt::LocalTime);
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
        const gpx_parser parser(write(content), nullptr);
    }
    QCOMPARE(capture.text(), output);
}

void tst_gpx_parser::bad_input_data()
{
    const QByteArray good = gpx(track("T", "<trkseg>" + point("trkpt", "1", "2", "2023-07-04T10:00:00Z") +
                                               point("trkpt", "3", "4", "2023-07-04T10:01:00Z") + "</trkseg>"));
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a0 \"laugh laugh laugh laugh\">\n";
    for (int i = 1; i < 12; ++i)
        laughs += QStringLiteral("<!ENTITY a%1 \"&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;&a%2;\">\n")
                      .arg(i)
                      .arg(i - 1)
                      .toLatin1();
    laughs += "]>\n<gpx><trk><name>&a11;</name><trkseg>" + point("trkpt", "1", "2", "2023-07-04T10:00:00Z") +
              "</trkseg></trk></gpx>\n";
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
    QTest::newRow("cut off") << good.left(good.size() / 2) << 0;
    QTest::newRow("no track") << gpx("") << 0;
    QTest::newRow("entity expansion bomb") << laughs << 0;
    QTest::newRow("many references to a wide entity") << wide << 0;
    QTest::newRow("parameter entity") << parameter << 0;
    QTest::newRow("external entity") << external << 0;
    QTest::newRow("deep nesting") << gpx(QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)) << 0;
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
    QVERIFY2(timer.elapsed() < 10000, "parsing took too long");
    for (const track_data& t : parser.tracks)
        QVERIFY(t.name.size() < 100000);
    QCOMPARE(parser.tracks.size(), tracks);
    const gpx_parser missing(dir.filePath(QStringLiteral("missing.gpx")), nullptr);
    QVERIFY(missing.tracks.isEmpty());
}

QTEST_GUILESS_MAIN(tst_gpx_parser)
#include "tst_gpx_parser.moc"
