/*
 * Converts between degree-minute-second text and signed degrees, and reads numbers written with
 * either decimal mark. parse_dms takes each unit part with take_part, which uses parse_number.
 * format_dms rounds to tenths of a second before it splits the value. make_gps_pos pairs decimal
 * texts with their hemisphere letters.
 */
#include "engine/coordinates.h"

#include <algorithm>
#include <cmath>

namespace {

QString hemisphere_letter(float degrees, bool is_latitude)
{
    if (is_latitude)
        return degrees > 0 ? QStringLiteral("N") : QStringLiteral("S");
    return degrees > 0 ? QStringLiteral("E") : QStringLiteral("W");
}

// Reads the text before the first occurrence of mark and drops it together with the mark; 0 when absent.
double take_part(std::string& text, char mark)
{
    const auto at = text.find(mark);
    if (at == std::string::npos)
        return 0;
    const double value = parse_number(text.substr(0, at), 0);
    text.erase(0, at + 1);
    return value;
}

} // namespace

float parse_dms(std::string text)
{
    while (string_starts_with(text, " "))
        text.erase(0, 1);
    const bool leading_minus = !text.empty() && text.front() == '-';
    if (leading_minus)
        text.erase(0, 1);

    // 0xB0 is the degree sign in Latin-1 and the last byte of it in UTF-8; the UTF-8 lead byte reads as nothing.
    double value = take_part(text, '\xB0');
    value += take_part(text, '\'') / 60.0;
    value += take_part(text, '"') / 3600.0;

    // Whatever is left after the seconds mark, such as the hemisphere letter, is compared
    // case-insensitively; any other leftover text is ignored.
    const QString rest = QString::fromUtf8(text.data(), int(std::min<size_t>(text.size(), INT32_MAX))).toUpper();
    // A leading minus and a trailing W or S each negate the value, so "-10°W" gives +10.
    if (rest == QLatin1String("W") || rest == QLatin1String("S"))
        value = -value;
    if (leading_minus)
        value = -value;
    return float(value);
}

QString format_dms(float degrees, bool is_latitude)
{
    double magnitude = std::fabs(double(degrees));
    // NaN or infinite input prints as zero degrees, while the letter still follows the sign of the
    // input.
    if (!std::isfinite(magnitude))
        magnitude = 0;
    // Whole tenths of a second, so that rounding carries into the minutes and degrees.
    const double tenths = std::round(magnitude * 36000.0);
    // E.g. 10.99999° gives 396000 tenths, so the text is 11°0'0.0" rather than 10°59'60.0".
    const double whole_degrees = std::floor(tenths / 36000.0);
    const double rest = tenths - whole_degrees * 36000.0;
    const double minutes = std::floor(rest / 600.0);
    const double seconds = (rest - minutes * 600.0) / 10.0;
    return QStringLiteral("%1%2%3'%4\"%5")
        .arg(QString::number(whole_degrees, 'f', 0))
        .arg(QChar(0x00B0))
        .arg(QString::number(minutes, 'f', 0))
        .arg(QString::number(seconds, 'f', 1))
        .arg(hemisphere_letter(degrees, is_latitude));
}

double parse_number(std::string text, double fallback)
{
    // The text is read from its last character. d places the decimal point at the first mark met,
    // which is the rightmost one; c ignores every mark; a repeat of that same mark switches the
    // result to c, treating the mark as grouping. E.g. "1.234,5" gives d = 1234.5, and "1,234,567"
    // repeats ',' and gives c = 1234567. A lone mark is always decimal, so "1,234" gives 1.234.
    enum class mark_state
    {
        none,
        decimal,
        grouping
    };

    bool negative = false;
    double exponent = 0;
    char first_mark = 0;
    mark_state marks = mark_state::none;
    double d = 0;
    double c = 0;
    double kd = 1;
    double kc = 1;
    bool no_digit = true;

    for (auto it = text.rbegin(); it != text.rend(); ++it) {
        const char ch = *it;
        // The digits read so far were the exponent, signed by any minus just seen, and both sums
        // restart; so "1.5e3" gives 1.5 × 10^3 = 1500.
        if (ch == 'e' || ch == 'E') {
            exponent = negative ? -std::trunc(d) : std::trunc(d);
            negative = false;
            d = c = 0;
            kd = kc = 1;
        } else if (ch == '.' || ch == ',') {
            if (first_mark == 0)
                first_mark = ch;
            else if (ch == first_mark)
                marks = mark_state::grouping;
            if (marks == mark_state::none) {
                d /= std::pow(10.0, kd - 1);
                marks = mark_state::decimal;
                kd = 1;
            }
        } else if (ch == '-') {
            // A minus anywhere to the left of the exponent makes the number negative; any other
            // non-digit character is skipped.
            negative = true;
        } else if (ch >= '0' && ch <= '9') {
            const int v = ch - '0';
            d += v * std::pow(10.0, kd - 1);
            c += v * std::pow(10.0, kc - 1);
            ++kd;
            ++kc;
            no_digit = false;
        }
    }

    double value = marks == mark_state::grouping ? c : d;
    if (negative)
        value = -value;
    if (exponent != 0)
        return value * std::pow(10.0, exponent);
    if (marks != mark_state::grouping && no_digit)
        return fallback;
    return value;
}

bool string_starts_with(std::string text, std::string prefix)
{
    // An empty prefix always matches.
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

gps_pos make_gps_pos(QString lat, QString lon)
{
    // The letter is the one format_dms ends with; building the whole text is not needed here.
    gps_pos pos;
    pos.latitude_ref = hemisphere_letter(lat.toFloat(), true);
    pos.longitude_ref = hemisphere_letter(lon.toFloat(), false);
    pos.latitude = pos.latitude_text = lat;
    pos.longitude = pos.longitude_text = lon;
    return pos;
}
