#pragma once

#include "vtl/exiftool.h"

#include <QDateTime>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <initializer_list>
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

    // Reads the file twice (plain tag names with the coordinates as numbers, and grouped tag names) and derives
    // every key; always reads again. A read that failed or timed out leaves an empty map and marks the
    // file "read_failed", so that a file whose GPS was never seen is not taken for one without GPS.
    void load(const QString& path);
    void clear();

    // The derived key of a path, or an empty text when the path or the key is missing; adds nothing.
    QString value(const QString& path, const QString& key) const;

    // Sets the recording date and time parts, and "rec_timezone" from a zone written after the time; true when
    // the time of day came from the value.
    bool parse_recording_datetime(const QString& path, const QString& value);
    void parse_camera_info(const QString& path, const vtl::exif_tag_map& read);
    void parse_gps_position(const QString& path, const vtl::exif_tag_map& read);
    void parse_iptc_datetime(const QString& path, const vtl::exif_tag_map& read);
    void parse_gps_sources(const QString& path, const vtl::exif_tag_map& read);
    // A position only in XMP counts as the file's own when the plain read gave no coordinates.
    void parse_xmp_position(const QString& path, const vtl::exif_tag_map& grouped);
    // Replaces the coordinates of a position already derived by the numbers the tool reads ("GPSPosition#", or
    // "GPSLatitude#" and "GPSLongitude#" of XMP), keeping the hemisphere letters.
    void parse_numeric_position(const QString& path, const vtl::exif_tag_map& numbers);
    void fallback_recording_date(const QString& path);
    void fallback_recording_time(const QString& path);

    static QString strip_enclosing(QString text, const QString& s);
    static QString strip_enclosing(const QString& text, QChar c);

    // A zone text such as "+02:00", "-03:30", "+05" or "Z" in seconds east of UTC; false for any other shape.
    static bool parse_zone(const QString& zone, int& seconds);

private:
    void parse_recording_time(const QString& path, const vtl::exif_tag_map& plain, const vtl::exif_tag_map& grouped);
    bool set_parts(const QString& path, const QString& text, std::initializer_list<const char*> names);
    void set_position(const QString& path, const QString& lat, const QString& lat_ref, const QString& lon,
                      const QString& lon_ref);
    // Makes the map's names and values share one copy of each text across all files: tag names repeat in every
    // file and many values do too, so the maps then hold little more than their nodes.
    void share_texts(std::map<QString, QString>& map);

    QSet<QString> shared_texts;
    int shared_texts_kept = 0;
};
