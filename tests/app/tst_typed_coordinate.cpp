/*
 * Drives typed_position(latitude, longitude, locale), which returns no value for text it rejects,
 * an empty gps_pos when both fields are blank, or the two texts with their N/S and E/W references.
 * outcome() folds those three cases into one comparable string. A data table covers decimal and
 * degree forms, locale decimal commas, blanks, range limits and the sign rules. A list of
 * unreadable texts is tried on each side in turn. A seeded fuzz of 20000 random pairs checks that
 * anything returned parses back and stays in range with references that match its sign.
 */
#include "engine/typed_coordinate.h"

#include <QRandomGenerator>
#include <QtTest>

#include "test_main.h"

#include <cmath>

class tst_typed_coordinate : public QObject
{
    Q_OBJECT

private slots:
    void position_data();
    void position();
    void unreadable_text_sends_nothing_data();
    void unreadable_text_sends_nothing();
    void whatever_is_sent_is_a_valid_position();
};

namespace {

// Sentinels that cannot collide with a real "text ref text ref" outcome, since those always
// contain spaces.
const QString none = QStringLiteral("<nothing>");
const QString clear = QStringLiteral("<clear>");

// "<nothing>", "<clear>" or "latitude_text latitude_ref longitude_text longitude_ref".
QString outcome(const std::optional<gps_pos>& pos)
{
    if (!pos)
        return none;
    if (pos->is_empty())
        return clear;
    return QStringList{pos->latitude_text, pos->latitude_ref, pos->longitude_text, pos->longitude_ref}.join(' ');
}

} // namespace

void tst_typed_coordinate::position_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("expected");

    // Texts go through fromUtf8 because several rows hold the degree sign.
    const auto row = [](const char* name, const char* locale, const char* latitude, const char* longitude,
                        const QString& expected) {
        QTest::newRow(name) << QString(locale) << QString::fromUtf8(latitude) << QString::fromUtf8(longitude)
                            << expected;
    };
    const char* const c = "C";
    const char* const de = "de_DE";
    // Decimal input is sent as typed; only the references are derived from the sign.
    row("decimal hints as typed", c, "-19.178194", "46.501222", "-19.178194 S 46.501222 E");
    // The plus sign and a bare trailing point are dropped: "+5." becomes "5". Trailing zeros go
    // too, as "-90.000" and "7.50" show below.
    row("plus sign and trailing point", c, "+5.", "12", "5 N 12 E");
    row("leading point", c, ".5", "-.25", "0.5 N -0.25 W");
    row("comma decimal under a comma locale", de, "48,137154", "-11,5", "48.137154 N -11.5 W");
    row("point decimal under a comma locale", de, "48.5", "11.25", "48.5 N 11.25 E");
    row("comma decimal where the locale has none", c, "48,5", "11.5", none);
    row("grouped number under a comma locale", de, "1.234,5", "11", none);
    // Degree forms are converted and printed with six decimals: 19 + 10/60 + 41.5/3600 =
    // 19.1781944, which S negates; 46 + 30/60 + 4.4/3600 = 46.5012222.
    row("degrees minutes seconds S and lower-case e", c, "19°10'41.5\"S", "46°30'4.4\"e", "-19.178194 S 46.501222 E");
    row("degrees minutes seconds S and E", c, "19°10'41.5\"S", "46°30'4.4\"E", "-19.178194 S 46.501222 E");
    row("degrees minutes N and W", c, "48°6'N", "11°30'W", "48.100000 N -11.500000 W");
    row("degrees only", c, "48°", "11.5°", "48.000000 N 11.500000 E");
    row("lower-case s and w", c, "1°30's", "2°w", "-1.500000 S -2.000000 W");
    // A minus and an S negate twice: -19.178194 S becomes 19.178194 N, and -2°E becomes -2 W.
    row("minus and S cancel out", c, "-19°10'41.5\"S", "-2°E", "19.178194 N -2.000000 W");
    row("degree form with a comma locale", de, "48°7,5'", "11°", "48.125000 N 11.000000 E");
    // 179 + 59/60 + 59.99/3600 = 179.999997, negated by W; zero degrees still takes S.
    row("six decimals from the double", c, "0°", "179°59'59.99\"W", "0.000000 S -179.999997 W");
    // Blanks are removed wherever they stand, even inside a number or between a minus and its
    // digits.
    row("blanks anywhere", c, " - 19 . 5 ", " 1 1 ", "-19.5 S 11 E");
    row("blanks inside a number and after a minus", c, " 4 8 . 5 ", "- 1", "48.5 N -1 W");
    row("both blank clears", c, "", "", clear);
    row("both of blanks clear", c, "   ", " ", clear);
    row("blank latitude beside a longitude is no position", c, "", "11", none);
    row("latitude of blanks beside a longitude is no position", c, "   ", "11.5", none);
    row("blank longitude beside a latitude is no position", c, "48.5", "", none);
    row("longitude of blanks beside a latitude is no position", c, "48", " ", none);
    row("unreadable latitude beside a blank longitude is no position", c, "4851'29.6\"N", "", none);
    // Both range ends are inclusive; anything past them, even by 1e-11, is rejected below.
    row("exactly 90 and -180", c, "90", "-180", "90 N -180 W");
    row("-90 and 180", c, "-90.000", "180.0", "-90 S 180 E");
    row("latitude 91", c, "91", "0", none);
    row("longitude -180.5", c, "0", "-180.5", none);
    row("latitude just above 90", c, "90.0000001", "0", none);
    row("longitude just below -180", c, "0", "-180.00000000001", none);
    row("degree latitude just above 90", c, "90°0'0.01\"", "0", none);
    // The references come from a strict "greater than zero" test, so zero gets S and W.
    row("zero gives S and W", c, "0", "0", "0 S 0 W");
    row("lone reference letters are no position", c, "N", "E", none);
    row("reference letters after decimals are no position", c, "33.4489 S", "70.6693 W", none);
    row("digits beyond double precision", c, "48.10000000000000000001", "7.50", "48.1 N 7.5 E");
}

void tst_typed_coordinate::position()
{
    QFETCH(QString, locale);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, expected);

    // The locale is built from its name, so de_DE rows accept a comma as the decimal point.
    const std::optional<gps_pos> pos = typed_position(latitude, longitude, QLocale(locale));
    QCOMPARE(outcome(pos), expected);
    // A position that is sent must fill its latitude and longitude fields as well, not only the
    // texts.
    if (pos && !pos->is_empty()) {
        QVERIFY(!pos->latitude.isEmpty());
        QVERIFY(!pos->longitude.isEmpty());
    }
}

void tst_typed_coordinate::unreadable_text_sends_nothing_data()
{
    QTest::addColumn<QString>("text");
    for (const char* text : {"abc",   "12x",      "N/A",       "N",    "x12",   "°",   "°N",   "x°",  "12°x", "12°5'N5",
                             "1.2.3", "--5",      "+-5",       "-",    ".",     "nan", "inf",  "1e1", "0x10", "12'",
                             "30\"",  "12'30\"N", "12°30\"5'", "48°E", "12°NS", "١٢",  "12\t", "1,5"})
        QTest::newRow(text) << QString::fromUtf8(text);
}

void tst_typed_coordinate::unreadable_text_sends_nothing()
{
    QFETCH(QString, text);
    // The longitude "11" is valid, so only the latitude text decides the outcome.
    QCOMPARE(outcome(typed_position(text, QStringLiteral("11"), QLocale::c())), none);
    // On the longitude side a latitude letter is as wrong as garbage.
    QString as_longitude = text;
    // "48°E" on the latitude side becomes "48°N" here, which must fail as a longitude; the
    // lower-case e of "1e1" stays as it is.
    as_longitude.replace(QLatin1Char('E'), QLatin1Char('N'));
    QCOMPARE(outcome(typed_position(QStringLiteral("48"), as_longitude, QLocale::c())), none);
}

void tst_typed_coordinate::whatever_is_sent_is_a_valid_position()
{
    const QString alphabet = QStringLiteral("0123456789.,-+°'\"NSEWx ");
    // A fixed seed makes every run try the same 20000 pairs, so a failure repeats.
    QRandomGenerator random(12);
    for (int round = 0; round < 20000; ++round) {
        QString texts[2];
        for (QString& text : texts)
            for (int n = random.bounded(1, 12); n > 0; --n)
                text += alphabet.at(random.bounded(alphabet.size()));
        // Under a comma locale, comma decimals can be accepted, which widens what the fuzz
        // reaches.
        const std::optional<gps_pos> pos = typed_position(texts[0], texts[1], QLocale(QLocale::German));
        if (!pos || pos->is_empty())
            continue;
        bool lat_ok = false;
        bool lon_ok = false;
        const double lat = pos->latitude_text.toDouble(&lat_ok);
        const double lon = pos->longitude_text.toDouble(&lon_ok);
        const QString context = texts[0] + QLatin1String(" | ") + texts[1];
        QVERIFY2(lat_ok && lon_ok, qPrintable(context));
        QVERIFY2(std::fabs(lat) <= 90 && std::fabs(lon) <= 180, qPrintable(context));
        // Same sign rule as the "zero gives S and W" row: only a value above zero is N or E.
        QCOMPARE(pos->latitude_ref, lat > 0 ? QStringLiteral("N") : QStringLiteral("S"));
        QCOMPARE(pos->longitude_ref, lon > 0 ? QStringLiteral("E") : QStringLiteral("W"));
    }
}

ORBALIN_TEST_GUILESS_MAIN(tst_typed_coordinate)
#include "tst_typed_coordinate.moc"
