#pragma once

#include "vtl/exiftool.h"

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <iostream>
#include <map>
#include <memory>

// What the metadata tool reported about each loaded file, keyed by the path as passed in: both tag maps and the
// derived keys the engine works with. One instance for the whole process; GUI thread only.
class exif_cache
{
public:
    using key_map = std::map<QString, QString>;

    std::map<QString, key_map> info;
    std::map<QString, vtl::exif_tag_map> tags;
    std::map<QString, vtl::exif_tag_map> tags_grouped;

    static std::shared_ptr<exif_cache> instance()
    {
        static std::shared_ptr<exif_cache> _cache = std::make_shared<exif_cache>();
        return _cache;
    }

    // Reads the file twice (plain and grouped tag names) and derives every key; always reads again. A read that
    // failed or timed out leaves an empty map and marks the file "read_failed", so that a file whose GPS was
    // never seen is not taken for one without GPS.
    void load(const QString& path)
    {
        const vtl::exif_tag_map& plain = tags[path] = vtl::exiftool::read_tags(path, false, false);
        const auto date_time = plain.find(QStringLiteral("DateTimeOriginal"));
        parse_recording_datetime(path, date_time == plain.end() ? QString() : date_time->second);
        parse_camera_info(path, plain);
        parse_gps_position(path, plain);

        const vtl::exif_tag_map& grouped = tags_grouped[path] = vtl::exiftool::read_tags(path, true, false);
        parse_iptc_datetime(path, grouped);
        parse_gps_sources(path, grouped);

        key_map& keys = info[path];
        keys[QStringLiteral("has_data")] = QStringLiteral("true");
        keys[QStringLiteral("read_failed")] = flag(plain.empty() || grouped.empty());
    }

    void clear()
    {
        info.clear();
        tags.clear();
        tags_grouped.clear();
    }

    // The derived key of a path, or an empty text when the path or the key is missing; adds nothing.
    QString value(const QString& path, const QString& key) const
    {
        const auto keys = info.find(path);
        if (keys == info.end())
            return QString();
        const auto it = keys->second.find(key);
        return it == keys->second.end() ? QString() : it->second;
    }

    void parse_recording_datetime(const QString& path, const QString& value)
    {
        if (value.count(QLatin1Char(' ')) != 1) {
            if (!value.isEmpty())
                report(path, QStringLiteral("Can't parse exif recording date/time '%1'").arg(value));
            fallback_recording_date(path);
            fallback_recording_time(path);
            return;
        }
        const QString date = value.section(QLatin1Char(' '), 0, 0);
        QString time = value.section(QLatin1Char(' '), 1, 1);
        if (!set_parts(path, date, {"rec_year", "rec_month", "rec_day"})) {
            report(path, QStringLiteral("Can't parse exif recording date '%1'").arg(date));
            fallback_recording_date(path);
        }
        // The zone after the time is dropped; the engine uses only the IPTC zone.
        time = time.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0);
        if (!set_parts(path, time, {"rec_hour", "rec_minute", "rec_second"})) {
            report(path, QStringLiteral("Can't parse exif recording time '%1'").arg(time));
            fallback_recording_time(path);
        }
    }

    void parse_camera_info(const QString& path, const vtl::exif_tag_map& tags)
    {
        key_map& keys = info[path];
        for (const char* key : {"fstop", "iso", "focal_length", "lens", "camera", "image_w", "image_h", "rating",
                                "shutter_speed_decimal", "shutter_speed_fractional", "orientation"})
            keys[QLatin1String(key)] = QString();

        QString text;
        if (find(tags, "FNumber", text))
            keys[QStringLiteral("fstop")] = strip_enclosing(
                strip_enclosing(strip_enclosing(text, QLatin1Char('f')), QLatin1Char('F')), QLatin1Char(' '));
        if (find(tags, "ISO", text))
            keys[QStringLiteral("iso")] = text;
        if (find(tags, "FocalLength", text))
            keys[QStringLiteral("focal_length")] =
                strip_enclosing(strip_enclosing(text, QStringLiteral("mm")), QLatin1Char(' '));
        if (find(tags, "Model", text))
            keys[QStringLiteral("camera")] = text;
        if (find(tags, "LensModel", text) || find(tags, "Lens", text))
            keys[QStringLiteral("lens")] = text;

        bool exif_size = false;
        if (find(tags, "ExifImageWidth", text) && !text.isEmpty()) {
            keys[QStringLiteral("image_w")] = text;
            exif_size = true;
        }
        if (find(tags, "ExifImageHeight", text) && !text.isEmpty()) {
            keys[QStringLiteral("image_h")] = text;
            exif_size = true;
        }
        if (!exif_size) {
            if (find(tags, "ImageWidth", text))
                keys[QStringLiteral("image_w")] = text;
            if (find(tags, "ImageHeight", text))
                keys[QStringLiteral("image_h")] = text;
        }

        if (find(tags, "Rating", text))
            keys[QStringLiteral("rating")] = text;
        if (find(tags, "ShutterSpeed", text)) {
            keys[QStringLiteral("shutter_speed_fractional")] = text;
            const QStringList pieces = text.split(QLatin1Char('/'));
            const float denominator = float(pieces.value(1).toInt());
            if (pieces.size() > 1 && denominator != 0)
                keys[QStringLiteral("shutter_speed_decimal")] =
                    QString::number(double(float(pieces[0].toInt()) / denominator), 'g', 6);
        }
        if (find(tags, "Orientation", text))
            keys[QStringLiteral("orientation")] = text;
    }

    void parse_gps_position(const QString& path, const vtl::exif_tag_map& tags)
    {
        key_map& keys = info[path];
        for (const char* key :
             {"gps_lat", "gps_lat_ref", "gps_lon", "gps_lon_ref", "has_gps_position", "gps_numerical"})
            keys[QLatin1String(key)] = QString();

        QString text;
        if (!find(tags, "GPSPosition", text))
            return;
        if (text != QLatin1String("-"))
            keys[QStringLiteral("has_gps_position")] = QStringLiteral("true");

        const QStringList pieces = text.split(QLatin1Char(','));
        if (pieces.size() != 2)
            return;
        QString lat, lat_ref, lon, lon_ref;
        if (!parse_coordinate(pieces[0], QStringLiteral("N"), lat, lat_ref) ||
            !parse_coordinate(pieces[1], QStringLiteral("E"), lon, lon_ref))
            return;
        keys[QStringLiteral("gps_lat")] = lat;
        keys[QStringLiteral("gps_lat_ref")] = lat_ref;
        keys[QStringLiteral("gps_lon")] = lon;
        keys[QStringLiteral("gps_lon_ref")] = lon_ref;
        keys[QStringLiteral("gps_numerical")] = lat + QStringLiteral(", ") + lon;
    }

    void parse_iptc_datetime(const QString& path, const vtl::exif_tag_map& tags)
    {
        key_map& keys = info[path];
        keys[QStringLiteral("has_iptc_date")] = QStringLiteral("false");
        keys[QStringLiteral("has_iptc_time")] = QStringLiteral("false");
        keys[QStringLiteral("iptc_timezone")] = QString();

        QString text;
        if (find(tags, "IPTC:DateCreated", text))
            keys[QStringLiteral("has_iptc_date")] = QStringLiteral("true");
        if (find(tags, "IPTC:TimeCreated", text)) {
            keys[QStringLiteral("has_iptc_time")] = QStringLiteral("true");
            int zone = text.indexOf(QLatin1Char('+'));
            if (zone < 0)
                zone = text.indexOf(QLatin1Char('-'));
            if (zone >= 0)
                keys[QStringLiteral("iptc_timezone")] = text.mid(zone);
        }
    }

    void parse_gps_sources(const QString& path, const vtl::exif_tag_map& tags)
    {
        key_map& keys = info[path];
        QString text;
        keys[QStringLiteral("has_xmp_gps")] = flag(find(tags, "XMP:GPSLatitude", text) && !text.isEmpty());
        keys[QStringLiteral("has_quicktime_gps")] =
            flag(find(tags, "QuickTime:GPSCoordinates", text) && !text.isEmpty());
    }

    void fallback_recording_date(const QString& path)
    {
        const QDate date = creation_time(path).date();
        key_map& keys = info[path];
        keys[QStringLiteral("rec_year")] = QString::number(date.year());
        keys[QStringLiteral("rec_month")] = two_digits(date.month());
        keys[QStringLiteral("rec_day")] = two_digits(date.day());
    }

    void fallback_recording_time(const QString& path)
    {
        const QTime time = creation_time(path).time();
        key_map& keys = info[path];
        keys[QStringLiteral("rec_hour")] = two_digits(time.hour());
        keys[QStringLiteral("rec_minute")] = two_digits(time.minute());
        keys[QStringLiteral("rec_second")] = two_digits(time.second());
    }

    static QString strip_enclosing(QString text, const QString& s)
    {
        if (text.startsWith(s))
            text.remove(0, s.size());
        if (text.endsWith(s))
            text.chop(s.size());
        return text;
    }

    static QString strip_enclosing(const QString& text, QChar c) { return strip_enclosing(text, QString(c)); }

private:
    static QString flag(bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); }

    static QString two_digits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

    // Present means the key exists, whatever its value.
    static bool find(const vtl::exif_tag_map& tags, const char* name, QString& value)
    {
        const auto it = tags.find(QLatin1String(name));
        if (it == tags.end())
            return false;
        value = it->second;
        return true;
    }

    static void report(const QString& path, const QString& text)
    {
        std::cout << (QStringLiteral("Error[") + path + QStringLiteral("]: ") + text).toStdString() << std::endl;
    }

    // The file's creation time as the file system reports it, local time.
    static QDateTime creation_time(const QString& path)
    {
        const QFileInfo file(path);
        const QDateTime birth = file.birthTime();
        return birth.isValid() ? birth : file.metadataChangeTime();
    }

    // Three ":"-separated, non-empty sections into the three keys; false when the text has another shape.
    bool set_parts(const QString& path, const QString& text, std::initializer_list<const char*> names)
    {
        const QStringList parts = text.split(QLatin1Char(':'));
        if (parts.size() != 3 || parts.contains(QString()))
            return false;
        key_map& keys = info[path];
        auto part = parts.begin();
        for (const char* name : names)
            keys[QLatin1String(name)] = *part++;
        return true;
    }

    // One "38 deg 53' 23.40\" N" piece into signed decimal degrees with six decimals; false when tokens are missing.
    static bool parse_coordinate(const QString& piece, const QString& positive, QString& value, QString& ref)
    {
        const QStringList tokens = piece.trimmed().split(QLatin1Char(' '));
        if (tokens.size() < 5)
            return false;
        double degrees = tokens[0].toDouble() + strip_enclosing(tokens[2], QLatin1Char('\'')).toDouble() / 60.0;
        degrees += strip_enclosing(tokens[3], QLatin1Char('"')).toDouble() / 3600.0;
        ref = tokens[4];
        if (ref != positive)
            degrees = -degrees;
        value = QString::number(degrees, 'f', 6);
        return true;
    }
};
