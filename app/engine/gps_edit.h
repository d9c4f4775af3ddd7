#pragma once

#include "engine/exif_cache.h"
#include "engine/gps_pos.h"
#include "vtl/exiftool.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

// Writes GPS tags into files one at a time and keeps, for every file it changed, the write that gives the file
// back exactly the GPS tags it had. A file it could not read is never written; every file that could not be read
// or written is listed in failed().
class gps_edit
{
public:
    // Per file path, the write that undoes the last edit of that file.
    using undo_records = std::map<QString, vtl::exif_tag_map>;
    // Gives a file's undo record, read just before the file is written; empty when it cannot be read.
    using record_source = std::function<vtl::exif_tag_map(const QString& path)>;

    gps_edit(const exif_cache& cache, undo_records& records, record_source record_of);

    static const std::vector<QString>& undo_gps_tags();
    static const std::vector<QString>& undo_xmp_gps_tags();
    // undo_gps_tags without the position and GPSVersionID.
    static const std::vector<QString>& clear_gps_tags();

    // What a sync writes for one position; in the set-position order every other GPS tag is removed too.
    static vtl::exif_tag_map sync_tags(const gps_pos& pos, bool has_xmp_gps, bool remove_except_position);
    // What the removal writes: the whole EXIF GPS group and every XMP-exif GPS tag.
    static vtl::exif_tag_map removal_tags();
    // A fresh, exact read of the file's GPS tags, shaped as the write that restores them: first delete every EXIF
    // and XMP-exif GPS tag, then set each tag the file holds now, group-qualified, to its numeric value. Empty
    // when the file cannot be read.
    static vtl::exif_tag_map undo_record(const QString& path);

    // Takes the file's undo record from record_of and writes tags into it. False, with nothing written and no
    // record kept, when the cache could not read the file or the record is empty; false, with no record kept,
    // when the write fails, unless the file changed before it failed (a write cut off after the file took its new
    // data): then the record is kept.
    bool edit(const QString& path, const vtl::exif_tag_map& tags);
    // Writes the file's undo record back and drops it; the record stays when the write fails and leaves the
    // file as it was.
    bool undo(const QString& path);

    const QStringList& failed() const { return failed_paths; }
    // For each path of failed(), in the same order: why, and what became of the file.
    const QStringList& reasons() const { return failure_reasons; }

private:
    bool fail(const QString& path, const QString& why);

    const exif_cache& cache;
    undo_records& records;
    record_source record_of;
    QStringList failed_paths;
    QStringList failure_reasons;
};
