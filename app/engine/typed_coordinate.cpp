/*
 * Turns typed latitude and longitude texts into degrees and then into a gps_pos. Each field is
 * tried first as a plain decimal, then as degrees with optional minutes and seconds; both forms
 * accept '.' or the locale's decimal mark. A value beyond the axis's range is refused.
 * typed_position removes spaces, maps two blank fields to an empty position and builds the degree
 * strings with format_dms.
 */
#include "engine/typed_coordinate.h"

#include "engine/coordinates.h"

#include <QRegularExpression>

#include <cmath>

namespace {

// A character class holding '.' and the locale's decimal mark.
QString decimal_marks(const QLocale& locale)
{
    // Escaped because the locale's mark may be a regex metacharacter.
    return QStringLiteral("[\\.%1]").arg(QRegularExpression::escape(locale.decimalPoint()));
}

// Digits with at most one decimal mark in them, at least one digit.
QString unsigned_number(const QLocale& locale)
{
    const QString mark = decimal_marks(locale);
    // The second alternative admits a leading mark such as ".5"; "5." matches the first.
    return QStringLiteral("(?:[0-9]+(?:%1[0-9]*)?|%1[0-9]+)").arg(mark);
}

double to_double(QString number, const QLocale& locale)
{
    number.replace(locale.decimalPoint(), QLatin1Char('.'));
    return number.isEmpty() ? 0.0 : number.toDouble();
}

std::optional<double> read_decimal(const QString& text, const QLocale& locale)
{
    // \A and \z anchor the match to the whole text, so trailing characters fail.
    const QRegularExpression form(QStringLiteral("\\A[+-]?%1\\z").arg(unsigned_number(locale)));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    return to_double(text, locale);
}

std::optional<double> read_degrees(const QString& text, bool is_latitude, const QLocale& locale)
{
    const QString number = unsigned_number(locale);
    const QString letters = is_latitude ? QStringLiteral("NnSs") : QStringLiteral("EeWw");
    const QRegularExpression form(
        QStringLiteral("\\A([+-]?)(%1)\u00B0(?:(%1)')?(?:(%1)\")?([%2]?)\\z").arg(number, letters));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;

    // For 19°10'41.5"S this is 19 + 10/60 + 41.5/3600 = 19.178194, which the S then negates.
    double value = to_double(match.captured(2), locale) + to_double(match.captured(3), locale) / 60.0 +
                   to_double(match.captured(4), locale) / 3600.0;
    const QString hemisphere = match.captured(5).toUpper();
    if (hemisphere == QLatin1String("S") || hemisphere == QLatin1String("W"))
        value = -value;
    // A minus sign and a southern or western letter cancel out, as the degree reader does everywhere.
    if (match.captured(1) == QLatin1String("-"))
        value = -value;
    return value;
}

} // namespace

std::optional<typed_coordinate> read_typed_coordinate(const QString& text, bool is_latitude, const QLocale& locale)
{
    typed_coordinate coordinate;
    if (const auto decimal = read_decimal(text, locale)) {
        coordinate.degrees = *decimal;
        coordinate.text = QString::number(*decimal, 'f', QLocale::FloatingPointShortest);
    } else if (const auto degrees = read_degrees(text, is_latitude, locale)) {
        coordinate.degrees = *degrees;
        // Six decimals, so the degree form's text always shows a fixed precision.
        coordinate.text = QString::number(*degrees, 'f', 6);
    } else {
        return std::nullopt;
    }
    const double limit = is_latitude ? 90.0 : 180.0;
    // For example, -90.5 fails for a latitude but passes for a longitude.
    if (!(std::fabs(coordinate.degrees) <= limit))
        return std::nullopt;
    return coordinate;
}

std::optional<gps_pos> typed_position(QString latitude, QString longitude, const QLocale& locale)
{
    latitude.remove(QLatin1Char(' '));
    longitude.remove(QLatin1Char(' '));
    if (latitude.isEmpty() && longitude.isEmpty())
        return gps_pos();
    if (latitude.isEmpty() || longitude.isEmpty())
        return std::nullopt;

    const auto lat = read_typed_coordinate(latitude, true, locale);
    const auto lon = read_typed_coordinate(longitude, false, locale);
    if (!lat || !lon)
        return std::nullopt;

    gps_pos pos;
    pos.latitude = format_dms(float(lat->degrees), true);
    // Drops the last character format_dms gives.
    pos.latitude.chop(1);
    // Only a value above zero is north; zero gets S, just as zero longitude gets W.
    pos.latitude_ref = lat->degrees > 0 ? QStringLiteral("N") : QStringLiteral("S");
    pos.longitude = format_dms(float(lon->degrees), false);
    pos.longitude.chop(1);
    pos.longitude_ref = lon->degrees > 0 ? QStringLiteral("E") : QStringLiteral("W");
    pos.latitude_text = lat->text;
    pos.longitude_text = lon->text;
    return pos;
}
