#include "engine/gps_edit.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <iostream>
#include <utility>

namespace {

// Both wildcards sort before every tag name of their group ('*' comes before 'G'), so in a write the tool gets
// the deletions first and the restored values after them, and applies both.
const QString delete_exif_gps = QStringLiteral("GPS:*");
const QString delete_xmp_gps = QStringLiteral("XMP-exif:GPS*");

// Read options passed as tag names: read_specific_tags puts a "-" in front of each. File:FileType is in every
// reply the tool gives for a file it could read.
const std::vector<QString> record_read = {QStringLiteral("a"),
                                          QStringLiteral("G1"),
                                          QStringLiteral("n"),
                                          QStringLiteral("GPS:all"),
                                          delete_xmp_gps,
                                          QStringLiteral("File:FileType"),
                                          QStringLiteral("ExifTool:Error")};

} // namespace

gps_edit::gps_edit(const exif_cache& cache, undo_records& records, record_source record_of)
    : cache(cache), records(records), record_of(std::move(record_of))
{}

const std::vector<QString>& gps_edit::undo_gps_tags()
{
    static const std::vector<QString> tags = {
        "GPSAltitude",         "GPSAltitudeRef",  "GPSAreaInformation",   "GPSDOP",
        "GPSDateStamp",        "GPSDestBearing",  "GPSDestBearingRef",    "GPSDestDistance",
        "GPSDestDistanceRef",  "GPSDestLatitude", "GPSDestLatitudeRef",   "GPSDestLongitude",
        "GPSDestLongitudeRef", "GPSDifferential", "GPSHPositioningError", "GPSImgDirection",
        "GPSImgDirectionRef",  "GPSLatitude",     "GPSLatitudeRef",       "GPSLongitude",
        "GPSLongitudeRef",     "GPSMapDatum",     "GPSMeasureMode",       "GPSProcessingMethod",
        "GPSSatellites",       "GPSSpeed",        "GPSSpeedRef",          "GPSStatus",
        "GPSTimeStamp",        "GPSTrack",        "GPSTrackRef",          "GPSVersionID",
    };
    return tags;
}

const std::vector<QString>& gps_edit::undo_xmp_gps_tags()
{
    static const std::vector<QString> tags = {"XMP:GPSLatitude", "XMP:GPSLongitude", "XMP:GPSAltitude"};
    return tags;
}

const std::vector<QString>& gps_edit::clear_gps_tags()
{
    static const std::vector<QString> tags = [] {
        const QStringList kept = {"GPSLatitude", "GPSLatitudeRef", "GPSLongitude", "GPSLongitudeRef", "GPSVersionID"};
        std::vector<QString> cleared;
        for (const QString& name : undo_gps_tags())
            if (!kept.contains(name))
                cleared.push_back(name);
        return cleared;
    }();
    return tags;
}

vtl::exif_tag_map gps_edit::sync_tags(const gps_pos& pos, bool has_xmp_gps, bool remove_except_position)
{
    vtl::exif_tag_map tags = {
        {"GPSLatitude#", pos.latitude_text},
        {"GPSLatitudeRef", pos.latitude_ref},
        {"GPSLongitude#", pos.longitude_text},
        {"GPSLongitudeRef", pos.longitude_ref},
    };
    if (has_xmp_gps) {
        tags["XMP:GPSLatitude#"] = pos.latitude_text;
        tags["XMP:GPSLongitude#"] = pos.longitude_text;
        if (remove_except_position)
            tags["XMP:GPSAltitude"] = QString();
    }
    if (remove_except_position)
        for (const QString& name : clear_gps_tags())
            tags[name] = QString();
    return tags;
}

vtl::exif_tag_map gps_edit::removal_tags()
{
    vtl::exif_tag_map tags = {{"GPS:all", QString()}, {delete_xmp_gps, QString()}};
    for (const QString& name : undo_xmp_gps_tags())
        tags[name] = QString();
    return tags;
}

vtl::exif_tag_map gps_edit::undo_record(const QString& path)
{
    vtl::exif_tag_map read = vtl::exiftool::read_specific_tags(path, record_read);
    if (read.erase(QStringLiteral("File:FileType")) == 0 || read.count(QStringLiteral("ExifTool:Error")) != 0)
        return {};

    vtl::exif_tag_map record = {{delete_exif_gps, QString()}, {delete_xmp_gps, QString()}};
    for (const auto& [name, value] : read)
        record[name + QLatin1Char('#')] = value;
    return record;
}

bool gps_edit::edit(const QString& path, const vtl::exif_tag_map& tags)
{
    if (cache.value(path, QStringLiteral("read_failed")) == QLatin1String("true"))
        return fail(path, QCoreApplication::translate(
                              "gps_edit", "its metadata could not be read when it was loaded; not written"));
    vtl::exif_tag_map record = record_of(path);
    if (record.empty())
        return fail(path, QFileInfo::exists(path)
                              ? QCoreApplication::translate("gps_edit", "its GPS data could not be read; not written")
                              : QCoreApplication::translate("gps_edit", "the file is not there any more"));
    vtl::exif_write_outcome outcome;
    if (!vtl::exiftool::write_tags(path, tags, &outcome)) {
        // A write that changed the file before it failed (cut off once the file held its new data, say) can be
        // undone like any other.
        if (outcome.state != vtl::exif_write_outcome::file_state::unchanged)
            records.emplace(path, std::move(record));
        return fail(path, outcome.reason);
    }
    // A file edited twice in one action keeps the record of its state before the first edit.
    records.emplace(path, std::move(record));
    return true;
}

bool gps_edit::undo(const QString& path)
{
    const auto record = records.find(path);
    if (record == records.end())
        return true;
    vtl::exif_write_outcome outcome;
    if (!vtl::exiftool::write_tags(path, record->second, &outcome)) {
        if (outcome.state != vtl::exif_write_outcome::file_state::changed)
            return fail(path,
                        outcome.reason + QCoreApplication::translate("gps_edit", "; Undo stays available for it"));
        // Cut off once the file held the restored data: it is undone all the same.
        records.erase(record);
        return fail(path, outcome.reason);
    }
    records.erase(record);
    return true;
}

bool gps_edit::fail(const QString& path, const QString& why)
{
    failed_paths.append(path);
    failure_reasons.append(why);
    std::cerr << "Error[" << path.toStdString() << "]: " << why.toStdString() << std::endl;
    return false;
}
