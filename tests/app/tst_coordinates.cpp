/*
 * Exercises the coordinate helpers with QtTest: reading numbers from loosely written text, reading
 * and writing degrees-minutes-seconds with a hemisphere letter, a prefix check, and building a GPS
 * position from two decimal texts. The formatting test reads its own output back through
 * parse_dms, so the writer and the reader are checked against each other. A last test feeds
 * thousands of random texts to the parsers and passes as long as each call returns, then checks a
 * few overflowing and non-finite inputs.
 */
#include "engine/coordinates.h"

#include <QRandomGenerator>
#include <QtTest>

#include "test_main.h"

#include <cmath>

// Each slot ending in _data fills a table that QtTest runs the slot of the same name against, once
// per row.
class tst_coordinates : public QObject
{
    Q_OBJECT

private slots:
    void number_data();
    void number();
    void dms_data();
    void dms();
    void format_round_trip_data();
    void format_round_trip();
    void starts_with();
    void gps_pos_of_decimal_texts_data();
    void gps_pos_of_decimal_texts();
    void any_bytes_never_crash();
};

void tst_coordinates::number_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("fallback");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain integer") << QByteArray("42") << 0.0 << 42.0;
    QTest::newRow("negative") << QByteArray("-3") << 0.0 << -3.0;
    QTest::newRow("decimal point") << QByteArray("12.5") << 0.0 << 12.5;
    QTest::newRow("decimal comma") << QByteArray("1,5") << 0.0 << 1.5;
    // A mark that repeats is read as a thousands separator, and when both marks occur the last one
    // is the decimal mark, as the next two rows show.
    QTest::newRow("comma thousands") << QByteArray("1,234,567") << 0.0 << 1234567.0;
    QTest::newRow("point thousands") << QByteArray("1.234.567") << 0.0 << 1234567.0;
    QTest::newRow("point thousands, comma decimal") << QByteArray("1.234,5") << 0.0 << 1234.5;
    QTest::newRow("comma thousands, point decimal") << QByteArray("1,234.5") << 0.0 << 1234.5;
    QTest::newRow("exponent") << QByteArray("1.5e-3") << 0.0 << 0.0015;
    // The value is beyond a 32-bit integer, yet a double holds it exactly, so the comparison can
    // be exact.
    QTest::newRow("twelve digits keep their place") << QByteArray("123456789012") << 0.0 << 123456789012.0;
    // Characters that are not part of a number are skipped and the digits around them join, so
    // "ab4x2" reads as 42.
    QTest::newRow("letters around digits") << QByteArray("ab4x2") << 0.0 << 42.0;
    QTest::newRow("only a minus gives the fallback") << QByteArray("-") << 7.0 << 7.0;
    QTest::newRow("empty gives the fallback") << QByteArray("") << 7.0 << 7.0;
    QTest::newRow("a lone mark gives the fallback") << QByteArray(".") << 7.0 << 7.0;
}

void tst_coordinates::number()
{
    QFETCH(QByteArray, text);
    QFETCH(double, fallback);
    QFETCH(double, expected);
    QCOMPARE(parse_number(text.toStdString(), fallback), expected);
}

void tst_coordinates::dms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<float>("expected");
    // 19 + 10/60 + 41.5/3600 = 19 + 0.166667 + 0.011528, negated for the south.
    const float south = -19.178194f;
    QTest::newRow("hint with S") << QByteArray("19°10'41.5\"S") << south;
    QTest::newRow("leading minus, no letter") << QByteArray("-19°10'41.5\"") << south;
    // A leading minus and a southern letter each flip the sign, so together they cancel and the
    // result is positive.
    QTest::newRow("leading minus and S") << QByteArray("-19°10'41.5\"S") << -south;
    QTest::newRow("lower-case s") << QByteArray("19°10'41.5\"s") << south;
    QTest::newRow("lower-case e") << QByteArray("46°30'4.4\"e") << 46.501222f;
    QTest::newRow("lower-case w") << QByteArray("46°30'4.4\"w") << -46.501222f;
    // Only a lone hemisphere letter at the end counts; longer words leave the value positive.
    QTest::newRow("SW is no letter") << QByteArray("19°10'41.5\"SW") << -south;
    QTest::newRow("South is no letter") << QByteArray("19°10'41.5\"South") << -south;
    // Without a degree sign the first number is taken as minutes: 10/60 + 30/3600 = 0.1667 +
    // 0.0083 = 0.175.
    QTest::newRow("no degree sign: minutes and seconds") << QByteArray("10'30\"N") << 0.175f;
    QTest::newRow("Latin-1 degree sign") << QByteArray("19\xB0 10'41.5\"S") << south;
    QTest::newRow("leading blanks") << QByteArray("   19°10'41.5\"S") << south;
    QTest::newRow("degrees only") << QByteArray("48°N") << 48.0f;
    QTest::newRow("empty") << QByteArray("") << 0.0f;
}

void tst_coordinates::dms()
{
    QFETCH(QByteArray, text);
    QFETCH(float, expected);
    QVERIFY2(std::fabs(parse_dms(text.toStdString()) - expected) < 1e-5f, text.constData());
}

void tst_coordinates::format_round_trip_data()
{
    QTest::addColumn<float>("degrees");
    QTest::addColumn<bool>("latitude");
    QTest::addColumn<QString>("letter");
    QTest::newRow("north") << 48.137154f << true << "N";
    QTest::newRow("south") << -19.178194f << true << "S";
    QTest::newRow("east") << 11.575382f << false << "E";
    QTest::newRow("west") << -77.0365f << false << "W";
    // Zero takes the negative letters, the same rule make_gps_pos follows below.
    QTest::newRow("zero latitude is south") << 0.0f << true << "S";
    QTest::newRow("zero longitude is west") << 0.0f << false << "W";
    // 9.99999 degrees is 9°59'59.964"; at a tenth of a second that rounds to 60.0", which must
    // carry into 10°0'0.0" and still read back within the tolerance.
    QTest::newRow("seconds round up into the next degree") << 9.99999f << true << "N";
}

void tst_coordinates::format_round_trip()
{
    QFETCH(float, degrees);
    QFETCH(bool, latitude);
    QFETCH(QString, letter);
    const QString text = format_dms(degrees, latitude);
    QVERIFY(text.endsWith(letter));
    QVERIFY(text.size() > 1);
    // A tenth of a second is about 3 m; the text reads back to the value within that.
    QVERIFY2(std::fabs(parse_dms(text.toStdString()) - degrees) < 0.1f / 3600 + 1e-5f, qPrintable(text));
}

void tst_coordinates::starts_with()
{
    QVERIFY(string_starts_with("abc", "ab"));
    QVERIFY(string_starts_with("abc", ""));
    QVERIFY(string_starts_with("abc", "abc"));
    QVERIFY(!string_starts_with("ab", "abc"));
    QVERIFY(!string_starts_with("Abc", "ab"));
}

void tst_coordinates::gps_pos_of_decimal_texts_data()
{
    QTest::addColumn<QString>("lat");
    QTest::addColumn<QString>("lon");
    QTest::addColumn<QString>("lat_ref");
    QTest::addColumn<QString>("lon_ref");
    // The reference letters follow the sign: above zero N or E, zero and below S or W.
    QTest::newRow("north west") << "48.137154"
                                << "-11.575382"
                                << "N"
                                << "W";
    QTest::newRow("south east") << "-33.9"
                                << "151.2"
                                << "S"
                                << "E";
    QTest::newRow("zero is south and west") << "0"
                                            << "0"
                                            << "S"
                                            << "W";
    // Text that is not a number, and empty text, count as zero and so take S and W, while the
    // texts themselves are kept as given.
    QTest::newRow("unreadable counts as zero") << "abc"
                                               << ""
                                               << "S"
                                               << "W";
}

void tst_coordinates::gps_pos_of_decimal_texts()
{
    QFETCH(QString, lat);
    QFETCH(QString, lon);
    QFETCH(QString, lat_ref);
    QFETCH(QString, lon_ref);
    const gps_pos pos = make_gps_pos(lat, lon);
    QCOMPARE(pos.latitude, lat);
    QCOMPARE(pos.latitude_ref, lat_ref);
    QCOMPARE(pos.longitude, lon);
    QCOMPARE(pos.longitude_ref, lon_ref);
    QCOMPARE(pos.latitude_text, lat);
    QCOMPARE(pos.longitude_text, lon);
    // format_dms must pick the same letter for the value as make_gps_pos did.
    QCOMPARE(format_dms(lat.toFloat(), true).right(1), lat_ref);
}

void tst_coordinates::any_bytes_never_crash()
{
    // A fixed seed makes every run draw the same texts, so a crash can be repeated.
    QRandomGenerator random(20240611);
    const char alphabet[] = "0123456789.,-eE'\"\xB0\xC2 NSEWnsew";
    for (int round = 0; round < 20000; ++round) {
        std::string text(random.bounded(40), '\0');
        for (char& ch : text)
            ch = round % 2 ? char(random.bounded(256)) : alphabet[random.bounded(int(sizeof alphabet - 1))];
        parse_dms(text);
        parse_number(text, 0);
        // The latitude keeps every byte, embedded zeros included, while the UTF-8 overload used
        // for the longitude stops at the first zero byte.
        make_gps_pos(QString::fromLatin1(text.data(), int(text.size())), QString::fromUtf8(text.data()));
    }
    const std::string long_digits(5000, '9');
    // Five thousand nines overflow a double, which must give infinity rather than the fallback.
    QVERIFY(std::isinf(parse_number(long_digits, 0)));
    // Only returning is required here; the value of a number with a five-thousand-digit exponent
    // is not checked.
    parse_number(long_digits + "e" + long_digits, 0);
    QVERIFY(!format_dms(std::nanf(""), true).isEmpty());
    QVERIFY(!format_dms(INFINITY, false).isEmpty());
    QVERIFY(!format_dms(-3e38f, false).isEmpty());
}

ORBALIN_TEST_GUILESS_MAIN(tst_coordinates)
#include "tst_coordinates.moc"
