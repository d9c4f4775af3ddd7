#pragma once

#include "engine/exif_cache.h"
#include "engine/gps_pos.h"
#include "engine/undo_store.h"
#include "vtl/exiftool.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <vector>

// Writes GPS tags into files one at a time and keeps, for every file it changed, what gives the file back
// exactly the metadata it had. A file it could not read is never written, nor one the tool could write only by
// dropping or repairing a damaged part; every file that could not be read or written is listed in failed(), with
// the reason in reasons().
class gps_edit
{
public:
    // Per file path, what undoes the last edit of that file.
    using undo_records = std::map<QString, undo_record>;
    // Gives a file's undo record, taken just before the file is written; empty when it cannot be read.
    using record_source = std::function<undo_record(const QString& path)>;

    gps_edit(const exif_cache& cache, undo_records& records, record_source record_of);

    static const std::vector<QString>& undo_gps_tags();
    static const std::vector<QString>& undo_xmp_gps_tags();
    // undo_gps_tags without the position and GPSVersionID.
    static const std::vector<QString>& clear_gps_tags();

    // What a sync writes for one position; in the set-position order every other GPS tag is removed too.
    static vtl::exif_tag_map sync_tags(const gps_pos& pos, bool has_xmp_gps, bool remove_except_position);
    // What the removal writes: the whole EXIF GPS group and every XMP-exif GPS tag.
    static vtl::exif_tag_map removal_tags();

    // Takes the file's undo record from record_of and writes tags into it. False, with nothing written and no
    // record kept, when the cache could not read the file, the record is empty, or the tool would drop or repair
    // metadata to write it; false, with no record kept, when the write fails or changes nothing.
    bool edit(const QString& path, const vtl::exif_tag_map& tags);
    // Gives the file back what its record holds and drops the record. A file changed by another program since
    // the edit is left alone and its record dropped; when the write fails the record stays.
    bool undo(const QString& path);

    const QStringList& failed() const { return failed_paths; }
    // Why each file of failed() failed, in the same order.
    const QStringList& reasons() const { return failure_reasons; }

private:
    bool fail(const QString& path, const QString& why);
    // Writes tags without letting the tool drop or repair anything; the reason it failed, or empty.
    static QString write(const QString& path, const vtl::exif_tag_map& tags, bool change_expected);

    const exif_cache& cache;
    undo_records& records;
    record_source record_of;
    QStringList failed_paths;
    QStringList failure_reasons;
};
