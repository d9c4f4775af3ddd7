#pragma once

#include "engine/exif_cache.h"
#include "engine/gps_pos.h"
#include "engine/undo_store.h"
#include "vtl/exiftool.h"

#include <QCoreApplication>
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
    Q_DECLARE_TR_FUNCTIONS(gps_edit)

public:
    // Per file path, what undoes the last edit of that file.
    using undo_records = std::map<QString, undo_record>;
    // Gives a file's undo record, taken just before the file is written; empty when it cannot be read.
    using record_source = std::function<undo_record(const QString& path)>;

    gps_edit(const exif_cache& loaded, undo_records& kept, record_source take_record);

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
    // metadata to write it; false, with no record kept, when the write fails or changes nothing, unless the file
    // changed before the write failed (one cut off after the file took its new data): then the record is kept.
    bool edit(const QString& path, const vtl::exif_tag_map& tags);
    // Gives the file back what its record holds and drops the record. A file changed by another program since
    // the edit is left alone and its record dropped; when the write fails and leaves the file as it was, the
    // record stays.
    bool undo(const QString& path);

    const QStringList& failed() const { return failed_paths; }
    // For each path of failed(), in the same order: why, and what became of the file.
    const QStringList& reasons() const { return failure_reasons; }

private:
    bool fail(const QString& path, const QString& why);
    // What a write that failed left: why, and whether the file changed all the same.
    struct write_failure
    {
        QString reason; // empty when the write was done
        vtl::exif_write_outcome::file_state state = vtl::exif_write_outcome::file_state::unchanged;
    };
    // Writes tags without letting the tool drop or repair anything.
    static write_failure write(const QString& path, const vtl::exif_tag_map& tags, bool change_expected);

    const exif_cache& cache;
    undo_records& records;
    record_source record_of;
    QStringList failed_paths;
    QStringList failure_reasons;
};
