/*
 * Fills the per-path key maps from two reads by the metadata tool. load() takes the plain and
 * grouped tag maps and moves the '#' numeric tags aside. It then runs the parse steps in a fixed
 * order: the camera and GPS steps first reset their keys to empty, the XMP step fills a position
 * only when none was found, and the numeric step only refines a position already derived. Last,
 * the strings of every map are interned in shared_texts, so equal texts across files share one
 * copy.
 */
#include "engine/exif_cache.h"

#include "engine/file_paths.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

QString two_digits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Present means the key exists, whatever its value.
bool find(const vtl::exif_tag_map& tags, const char* name, QString& value)
{
    // Looked up by the name exactly as given, so grouped maps need the "Group:Tag" form.
    const auto it = tags.find(QLatin1String(name));
    if (it == tags.end())
        return false;
    value = it->second;
    return true;
}

QString text_of(const vtl::exif_tag_map& tags, const char* name)
{
    QString text;
    find(tags, name, text);
    return text;
}

void report(const QString& path, const QString& text)
{
    // Problems are written to standard output, one line each, and the load carries on.
    std::cout << (QStringLiteral("Error[") + path + QStringLiteral("]: ") + text).toStdString() << std::endl;
}

// The file's creation time as the file system reports it, local time.
QDateTime creation_time(const QString& path)
{
    const QFileInfo file(path);
    const QDateTime birth = file.birthTime();
    // Where the file system reports no birth time, the metadata change time is used instead.
    return birth.isValid() ? birth : file.metadataChangeTime();
}

// Cameras without a clock write blank ("    :  :     :  :  ") or all-zero dates: such a date states no time. Any
// other text is a date, and reported when it cannot be read.
bool states_time(const QString& value)
{
    // E.g. "0000:00:00 00:00:00" and an empty text state no time, while "2001:01:01 00:00:00"
    // does.
    for (const QChar c : value)
        if (c != QLatin1Char('0') && c != QLatin1Char(':') && c != QLatin1Char(' '))
            return true;
    return false;
}

QString zone_text(int seconds)
{
    // Any part of the offset below a minute is dropped; e.g. -19800 seconds gives 330 minutes, so
    // the text is "-05:30".
    const int minutes = std::abs(seconds) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(seconds < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(two_digits(minutes / 60), two_digits(minutes % 60));
}

// Signed degrees with the digits the tool gives, but never fewer than six decimals and never an exponent.
QString degrees_text(double degrees)
{
    // Ten fixed decimals, with trailing zeros then chopped down to six; e.g. 12.5 gives
    // "12.500000". A negative value whose ten decimals are all zero loses its sign.
    QString text = QString::number(degrees, 'f', 10);
    const int point = text.indexOf(QLatin1Char('.'));
    while (text.size() > point + 7 && text.endsWith(QLatin1Char('0')))
        text.chop(1);
    return text == QLatin1String("-0.000000") ? text.mid(1) : text;
}

bool read_degrees(const QString& text, double limit, double& degrees)
{
    bool ok = false;
    // Refuses anything that is not a finite number within ±limit degrees.
    degrees = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(degrees) && std::fabs(degrees) <= limit;
}

// One "38 deg 53' 23.40\" N" piece into signed decimal degrees with six decimals; false when tokens are missing.
bool parse_coordinate(const QString& piece, const QString& positive, QString& value, QString& ref)
{
    // The second token, "deg", is skipped, and any letter other than positive negates the value;
    // e.g. "38 deg 53' 23.40\" S" gives -38.889833.
    const QStringList tokens = piece.trimmed().split(QLatin1Char(' '));
    if (tokens.size() < 5)
        return false;
    double degrees = tokens[0].toDouble() + exif_cache::strip_enclosing(tokens[2], QLatin1Char('\'')).toDouble() / 60.0;
    degrees += exif_cache::strip_enclosing(tokens[3], QLatin1Char('"')).toDouble() / 3600.0;
    ref = tokens[4];
    if (ref != positive)
        degrees = -degrees;
    value = QString::number(degrees, 'f', 6);
    return true;
}

} // namespace

void exif_cache::load(const QString& path)
{
    // The file as it is read: a write goes ahead only while the path still leads to this one.
    const QString identity = file_identity_set::identity(path);
    // The plain read also asks for the coordinates as numbers ("GPSPosition#", and XMP's own), so that a copied
    // position keeps the precision the tool has without a read of its own. They are not kept among the tags.
    vtl::exif_tag_map& plain = tags[path] = vtl::exiftool::read_specific_tags(
        path, {QStringLiteral("all"), QStringLiteral("GPSPosition#"), QStringLiteral("XMP:GPSLatitude#"),
               QStringLiteral("XMP:GPSLongitude#")});
    vtl::exif_tag_map numbers;
    // Numeric tags end in '#' and are moved into numbers, so the plain map holds only named tags;
    // erase returns the next iterator.
    for (auto it = plain.begin(); it != plain.end();) {
        if (it->first.endsWith(QLatin1Char('#'))) {
            numbers.insert(*it);
            it = plain.erase(it);
        } else {
            ++it;
        }
    }
    // The grouped read keys tags as "Group:Tag", the form that the IPTC, GPS-source and XMP steps
    // below look up.
    const vtl::exif_tag_map& grouped = tags_grouped[path] = vtl::exiftool::read_tags(path, true, false);

    parse_recording_time(path, plain, grouped);
    parse_camera_info(path, plain);
    parse_gps_position(path, plain);
    parse_iptc_datetime(path, grouped);
    parse_gps_sources(path, grouped);
    parse_xmp_position(path, grouped);
    // Without a derived latitude there is nothing to refine, so the numeric tags are simply
    // dropped.
    if (!value(path, QStringLiteral("gps_lat")).isEmpty())
        parse_numeric_position(path, numbers);

    key_map& keys = info[path];
    keys[QStringLiteral("has_data")] = QStringLiteral("true");
    // An empty map from either read marks the file as failed, even when the other read succeeded.
    keys[QStringLiteral("read_failed")] = flag(plain.empty() || grouped.empty());
    keys[QStringLiteral("file_identity")] = identity;

    // Runs after every key is set, so the texts written above are interned too.
    share_texts(tags[path]);
    share_texts(tags_grouped[path]);
    share_texts(keys);
}

void exif_cache::clear()
{
    // The interning table is reset as well; with shared_texts_kept back at 0, the next pruning
    // threshold is 4096.
    info.clear();
    tags.clear();
    tags_grouped.clear();
    shared_texts.clear();
    shared_texts_kept = 0;
}

QString exif_cache::value(const QString& path, const QString& key) const
{
    const auto keys = info.find(path);
    if (keys == info.end())
        return QString();
    const auto it = keys->second.find(key);
    return it == keys->second.end() ? QString() : it->second;
}

// DateTimeOriginal with the zone of OffsetTimeOriginal, else the one written after it; a video without it has
// its QuickTime CreateDate, which is UTC; a file that states no time at all has its creation time.
void exif_cache::parse_recording_time(const QString& path, const vtl::exif_tag_map& plain,
                                      const vtl::exif_tag_map& grouped)
{
    const QString original = text_of(plain, "DateTimeOriginal");
    const QString movie = text_of(grouped, "QuickTime:CreateDate");
    if (states_time(original)) {
        int offset = 0;
        // OffsetTimeOriginal overrides a zone written after the time when it parses; when the time
        // itself failed, the zone stays empty.
        if (parse_recording_datetime(path, original) && parse_zone(text_of(plain, "OffsetTimeOriginal"), offset))
            info[path][QStringLiteral("rec_timezone")] = zone_text(offset);
    } else if (states_time(movie)) {
        // QuickTime dates are UTC, so the zone is +00:00 whenever the value parses.
        if (parse_recording_datetime(path, movie))
            info[path][QStringLiteral("rec_timezone")] = zone_text(0);
    } else {
        // An empty value makes parse_recording_datetime fill every part from the file's creation
        // time.
        parse_recording_datetime(path, QString());
    }
}

bool exif_cache::parse_recording_datetime(const QString& path, const QString& value)
{
    // Cleared first, so a failed parse leaves no zone behind from an earlier load.
    info[path][QStringLiteral("rec_timezone")] = QString();
    // Exactly one blank must separate date and time; blank or all-zero dates fall back without a
    // report, and unreadable ones fall back with one.
    if (!states_time(value) || value.count(QLatin1Char(' ')) != 1) {
        if (states_time(value))
            report(path, QStringLiteral("Can't parse exif recording date/time '%1'").arg(value));
        fallback_recording_date(path);
        fallback_recording_time(path);
        return false;
    }
    const QString date = value.section(QLatin1Char(' '), 0, 0);
    QString time = value.section(QLatin1Char(' '), 1, 1);
    // A bad date falls back on its own; the time is still read from the value.
    if (!set_parts(path, date, {"rec_year", "rec_month", "rec_day"})) {
        report(path, QStringLiteral("Can't parse exif recording date '%1'").arg(date));
        fallback_recording_date(path);
    }

    // XMP and PNG dates end in their zone: "+02:00", "-05:00" or "Z".
    int zone_start = time.indexOf(QLatin1Char('+'));
    if (zone_start < 0)
        zone_start = time.indexOf(QLatin1Char('-'));
    if (zone_start < 0 && time.endsWith(QLatin1Char('Z')))
        zone_start = time.size() - 1;
    const QString zone = zone_start < 0 ? QString() : time.mid(zone_start);
    // Without a zone, zone_start is -1 and left() returns the whole text.
    time = time.left(zone_start);
    // Only the colons are split, so fractional seconds stay in rec_second.
    if (!set_parts(path, time, {"rec_hour", "rec_minute", "rec_second"})) {
        report(path, QStringLiteral("Can't parse exif recording time '%1'").arg(time));
        fallback_recording_time(path);
        return false;
    }
    int offset = 0;
    // An unreadable zone leaves rec_timezone empty, but the parse still counts as a success.
    if (parse_zone(zone, offset))
        info[path][QStringLiteral("rec_timezone")] = zone_text(offset);
    return true;
}

void exif_cache::parse_camera_info(const QString& path, const vtl::exif_tag_map& read)
{
    key_map& keys = info[path];
    // Every camera key is reset to empty first, so a tag that is absent on reload leaves no stale
    // value.
    for (const char* key : {"fstop", "iso", "focal_length", "lens", "camera", "image_w", "image_h", "rating",
                            "shutter_speed_decimal", "shutter_speed_fractional", "orientation"})
        keys[QLatin1String(key)] = QString();

    QString text;
    if (find(read, "FNumber", text))
        keys[QStringLiteral("fstop")] = strip_enclosing(
            strip_enclosing(strip_enclosing(text, QLatin1Char('f')), QLatin1Char('F')), QLatin1Char(' '));
    if (find(read, "ISO", text))
        keys[QStringLiteral("iso")] = text;
    if (find(read, "FocalLength", text))
        keys[QStringLiteral("focal_length")] =
            strip_enclosing(strip_enclosing(text, QStringLiteral("mm")), QLatin1Char(' '));
    if (find(read, "Model", text))
        keys[QStringLiteral("camera")] = text;
    // LensModel takes priority; Lens is looked up only when LensModel is absent.
    if (find(read, "LensModel", text) || find(read, "Lens", text))
        keys[QStringLiteral("lens")] = text;

    // If either EXIF dimension is non-empty, ImageWidth and ImageHeight are not used, not even for
    // the other dimension.
    bool exif_size = false;
    if (find(read, "ExifImageWidth", text) && !text.isEmpty()) {
        keys[QStringLiteral("image_w")] = text;
        exif_size = true;
    }
    if (find(read, "ExifImageHeight", text) && !text.isEmpty()) {
        keys[QStringLiteral("image_h")] = text;
        exif_size = true;
    }
    if (!exif_size) {
        if (find(read, "ImageWidth", text))
            keys[QStringLiteral("image_w")] = text;
        if (find(read, "ImageHeight", text))
            keys[QStringLiteral("image_h")] = text;
    }

    if (find(read, "Rating", text))
        keys[QStringLiteral("rating")] = text;
    if (find(read, "ShutterSpeed", text)) {
        keys[QStringLiteral("shutter_speed_fractional")] = text;
        const QStringList pieces = text.split(QLatin1Char('/'));
        // E.g. "1/250" gives 0.004, while a plain "2" or "1/0" leaves the decimal form empty; the
        // division runs in float.
        const float denominator = float(pieces.value(1).toInt());
        if (pieces.size() > 1 && denominator != 0)
            keys[QStringLiteral("shutter_speed_decimal")] =
                QString::number(double(float(pieces[0].toInt()) / denominator), 'g', 6);
    }
    if (find(read, "Orientation", text))
        keys[QStringLiteral("orientation")] = text;
}

void exif_cache::parse_gps_position(const QString& path, const vtl::exif_tag_map& read)
{
    key_map& keys = info[path];
    // All GPS keys start empty; without a GPSPosition tag they stay empty, and the XMP step may
    // fill them.
    for (const char* key : {"gps_lat", "gps_lat_ref", "gps_lon", "gps_lon_ref", "has_gps_position", "gps_numerical"})
        keys[QLatin1String(key)] = QString();

    QString text;
    if (!find(read, "GPSPosition", text))
        return;
    // A "-" value means no position, and it also fails the two-piece split below.
    if (text != QLatin1String("-"))
        keys[QStringLiteral("has_gps_position")] = QStringLiteral("true");

    // E.g. "38 deg 53' 23.40\" N, 77 deg 2' 9.60\" W"; both pieces must parse, or no position is
    // set.
    const QStringList pieces = text.split(QLatin1Char(','));
    if (pieces.size() != 2)
        return;
    QString lat, lat_ref, lon, lon_ref;
    if (parse_coordinate(pieces[0], QStringLiteral("N"), lat, lat_ref) &&
        parse_coordinate(pieces[1], QStringLiteral("E"), lon, lon_ref))
        set_position(path, lat, lat_ref, lon, lon_ref);
}

void exif_cache::parse_xmp_position(const QString& path, const vtl::exif_tag_map& grouped)
{
    if (!value(path, QStringLiteral("gps_lat")).isEmpty())
        return;
    QString lat, lat_ref, lon, lon_ref;
    if (parse_coordinate(text_of(grouped, "XMP:GPSLatitude"), QStringLiteral("N"), lat, lat_ref) &&
        parse_coordinate(text_of(grouped, "XMP:GPSLongitude"), QStringLiteral("E"), lon, lon_ref)) {
        // Unlike the plain read, has_gps_position is set here only after both coordinates have
        // parsed.
        info[path][QStringLiteral("has_gps_position")] = QStringLiteral("true");
        set_position(path, lat, lat_ref, lon, lon_ref);
    }
}

void exif_cache::parse_numeric_position(const QString& path, const vtl::exif_tag_map& numbers)
{
    double lat = 0;
    double lon = 0;
    // GPSPosition# holds two numbers separated by blanks; the separate latitude and longitude tags
    // are tried only when it is missing or out of range.
    const QStringList position = text_of(numbers, "GPSPosition#").split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const bool from_position =
        position.size() == 2 && read_degrees(position[0], 90, lat) && read_degrees(position[1], 180, lon);
    if (!from_position && !(read_degrees(text_of(numbers, "GPSLatitude#"), 90, lat) &&
                            read_degrees(text_of(numbers, "GPSLongitude#"), 180, lon)))
        return;

    // The numbers must be the position already derived, not another group's.
    key_map& keys = info[path];
    const double shown_lat = keys[QStringLiteral("gps_lat")].toDouble();
    const double shown_lon = keys[QStringLiteral("gps_lon")].toDouble();
    // The shown values have six decimals, so a tolerance of 1e-5 degrees accepts their rounding
    // (at most 5e-7) but no other position.
    if (std::fabs(lat - shown_lat) > 1e-5 || std::fabs(lon - shown_lon) > 1e-5)
        return;
    const QString lat_ref = keys[QStringLiteral("gps_lat_ref")];
    const QString lon_ref = keys[QStringLiteral("gps_lon_ref")];
    set_position(path, degrees_text(lat), lat_ref, degrees_text(lon), lon_ref);
    // Overwrites the long form that set_position just wrote, so gps_numerical keeps six decimals
    // while gps_lat and gps_lon keep the longer digits.
    keys[QStringLiteral("gps_numerical")] =
        QString::number(lat, 'f', 6) + QStringLiteral(", ") + QString::number(lon, 'f', 6);
}

void exif_cache::parse_iptc_datetime(const QString& path, const vtl::exif_tag_map& read)
{
    key_map& keys = info[path];
    // Both flags default to false and the zone to empty; the mere presence of a tag sets its flag,
    // even with an empty value.
    keys[QStringLiteral("has_iptc_date")] = QStringLiteral("false");
    keys[QStringLiteral("has_iptc_time")] = QStringLiteral("false");
    keys[QStringLiteral("iptc_timezone")] = QString();

    QString text;
    if (find(read, "IPTC:DateCreated", text))
        keys[QStringLiteral("has_iptc_date")] = QStringLiteral("true");
    if (find(read, "IPTC:TimeCreated", text)) {
        keys[QStringLiteral("has_iptc_time")] = QStringLiteral("true");
        // The zone is everything from the first '+' on, or from the first '-' when there is no
        // '+'; e.g. "14:30:00-05:00" gives "-05:00".
        int zone = text.indexOf(QLatin1Char('+'));
        if (zone < 0)
            zone = text.indexOf(QLatin1Char('-'));
        if (zone >= 0)
            keys[QStringLiteral("iptc_timezone")] = text.mid(zone);
    }
}

void exif_cache::parse_gps_sources(const QString& path, const vtl::exif_tag_map& read)
{
    key_map& keys = info[path];
    QString text;
    // Each flag needs the tag to exist with a non-empty value.
    keys[QStringLiteral("has_xmp_gps")] = flag(find(read, "XMP:GPSLatitude", text) && !text.isEmpty());
    keys[QStringLiteral("has_quicktime_gps")] = flag(find(read, "QuickTime:GPSCoordinates", text) && !text.isEmpty());
}

void exif_cache::fallback_recording_date(const QString& path)
{
    const QDate date = creation_time(path).date();
    key_map& keys = info[path];
    keys[QStringLiteral("rec_year")] = QString::number(date.year());
    // Month and day are zero-padded to two digits, as in the EXIF form; the year is not padded.
    keys[QStringLiteral("rec_month")] = two_digits(date.month());
    keys[QStringLiteral("rec_day")] = two_digits(date.day());
}

void exif_cache::fallback_recording_time(const QString& path)
{
    const QTime time = creation_time(path).time();
    key_map& keys = info[path];
    keys[QStringLiteral("rec_hour")] = two_digits(time.hour());
    keys[QStringLiteral("rec_minute")] = two_digits(time.minute());
    keys[QStringLiteral("rec_second")] = two_digits(time.second());
}

QString exif_cache::strip_enclosing(QString text, const QString& s)
{
    // Removes one copy of s from each end, if present; e.g. "mm50mm" gives "50".
    if (text.startsWith(s))
        text.remove(0, s.size());
    if (text.endsWith(s))
        text.chop(s.size());
    return text;
}

QString exif_cache::strip_enclosing(const QString& text, QChar c)
{
    return strip_enclosing(text, QString(c));
}

bool exif_cache::parse_zone(const QString& zone, int& seconds)
{
    if (zone == QLatin1String("Z")) {
        seconds = 0;
        return true;
    }
    if (zone.size() < 2 || (zone[0] != QLatin1Char('+') && zone[0] != QLatin1Char('-')))
        return false;
    const int colon = zone.indexOf(QLatin1Char(':'));
    // E.g. for "-03:30" the colon at 3 gives hours "03" and minutes "30", so -12600 seconds; "+05"
    // has no colon and gives 18000.
    const QStringRef hours_text = zone.midRef(1, colon < 0 ? -1 : colon - 1);
    const QStringRef minutes_text = colon < 0 ? QStringRef() : zone.midRef(colon + 1);
    bool hours_ok = false;
    bool minutes_ok = colon < 0;
    const int hours = hours_text.toInt(&hours_ok);
    const int minutes = colon < 0 ? 0 : minutes_text.toInt(&minutes_ok);
    // Each part must start with a digit and have at most two characters, so "+-5" and "+5:" are
    // refused, as are hours above 14 and minutes above 59.
    if (!hours_ok || !minutes_ok || hours_text.size() > 2 || minutes_text.size() > 2 || !hours_text[0].isDigit() ||
        (colon >= 0 && (minutes_text.isEmpty() || !minutes_text[0].isDigit())) || hours > 14 || minutes > 59)
        return false;
    seconds = (hours * 3600 + minutes * 60) * (zone[0] == QLatin1Char('-') ? -1 : 1);
    return true;
}

// Three ":"-separated, non-empty sections into the three keys; false when the text has another shape.
bool exif_cache::set_parts(const QString& path, const QString& text, std::initializer_list<const char*> names)
{
    // E.g. "12:30:05" fills the three names in order, while "12:30" or "12::05" is refused and
    // writes nothing.
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() != 3 || parts.contains(QString()))
        return false;
    key_map& keys = info[path];
    auto part = parts.begin();
    for (const char* name : names)
        keys[QLatin1String(name)] = *part++;
    return true;
}

void exif_cache::set_position(const QString& path, const QString& lat, const QString& lat_ref, const QString& lon,
                              const QString& lon_ref)
{
    key_map& keys = info[path];
    keys[QStringLiteral("gps_lat")] = lat;
    keys[QStringLiteral("gps_lat_ref")] = lat_ref;
    keys[QStringLiteral("gps_lon")] = lon;
    keys[QStringLiteral("gps_lon_ref")] = lon_ref;
    // gps_numerical restates the two coordinates joined by ", ".
    keys[QStringLiteral("gps_numerical")] = lat + QStringLiteral(", ") + lon;
}

void exif_cache::share_texts(std::map<QString, QString>& map)
{
    // Returns the table's copy of text, inserting it first when it is missing; the returned
    // QString shares that copy's data.
    const auto shared = [this](const QString& text) {
        const auto it = shared_texts.constFind(text);
        return it != shared_texts.constEnd() ? *it : *shared_texts.insert(text);
    };
    // The nodes are moved, not copied: only the strings change, for equal ones, so the order holds.
    std::map<QString, QString> sharing;
    while (!map.empty()) {
        // A map key cannot be written in place; extracting the node makes it writable, and
        // inserting at end() takes constant time because the keys stay in order.
        auto node = map.extract(map.begin());
        node.key() = shared(node.key());
        node.mapped() = shared(node.mapped());
        sharing.insert(sharing.end(), std::move(node));
    }
    map.swap(sharing);

    // Texts of files loaded again or of values since replaced are held by the table alone; drop them now and
    // then, so that the table stays in proportion to what the maps hold.
    if (shared_texts.size() > 2 * shared_texts_kept + 4096) {
        for (auto it = shared_texts.begin(); it != shared_texts.end();)
            it = it->isDetached() ? shared_texts.erase(it) : std::next(it);
        shared_texts_kept = shared_texts.size();
    }
}
