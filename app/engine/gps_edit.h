#pragma once

#include "engine/exif_cache.h"
#include "engine/gps_pos.h"
#include "engine/undo_copies.h"
#include "vtl/exiftool.h"
#include "vtl/locked_file.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <map>
#include <vector>

// Writes GPS tags into files one at a time and keeps, for every file it changed, an exact copy of the file as it
// was. A file is never written without its copy, nor when its metadata could not be read, when it is no longer
// the file that was loaded, or when the tool could write it only by dropping or repairing a damaged part; every
// file that was not changed as planned is listed in failed(), with the reason in reasons().
class gps_edit
{
    Q_DECLARE_TR_FUNCTIONS(gps_edit)

public:
    // Per file path, what undoes the last edit of that file.
    using undo_records = std::map<QString, undo_record>;

    gps_edit(const exif_cache& loaded, undo_records& kept, undo_copies& copies);
    // Lets go of the copies made ahead for files the action did not come to.
    ~gps_edit();
    gps_edit(const gps_edit&) = delete;
    gps_edit& operator=(const gps_edit&) = delete;

    static const std::vector<QString>& undo_gps_tags();
    static const std::vector<QString>& undo_xmp_gps_tags();
    // undo_gps_tags without the position and GPSVersionID.
    static const std::vector<QString>& clear_gps_tags();

    // What a sync writes for one position; in the set-position order every other GPS tag is removed too.
    static vtl::exif_tag_map sync_tags(const gps_pos& pos, bool has_xmp_gps, bool remove_except_position);
    // What the removal writes: the whole EXIF GPS group and every XMP-exif GPS tag.
    static vtl::exif_tag_map removal_tags();

    // Locks the file, copies it and writes tags into it. False, with nothing written and no record kept, when the
    // cache could not read the file, another program is writing it, it is no longer the file that was loaded,
    // there is no room for the write and its copy, its copy cannot be made or was taken away before the write, it
    // changed after it was copied, or the tool would drop or repair metadata to write it; false, with no record kept,
    // when the write fails or changes nothing. A write that changed the file keeps its record, also when the tool
    // reported an error or was cut off after its copy back. A write that left the file damaged gives it back its copy.
    // False, with no record kept and the copy kept beside the file, when another file took its place during the write.
    bool edit(const QString& path, const vtl::exif_tag_map& tags);
    // The files the action is to edit, in order: their copies are then made a batch at a time, ahead of their
    // writes, and each batch is forced to the disk at once instead of file by file.
    void plan(std::vector<QString> paths);
    // Once the action ends, lets go of the copies of planned files it did not come to (a quit stopped it). One whose
    // file changed since it was copied is kept where it lasts, and the file listed in failed().
    void finish();
    // Gives the file back its copy and drops the record. A file changed since the edit is left alone, its copy kept
    // beside it, and its record dropped, as is the record of a copy that is missing; when putting the copy back
    // fails otherwise, the record stays. The copy of a file given back goes once the file is on the disk: at the
    // next sync or removal, at the end of the program, or at finish_undo().
    bool undo(const QString& path);
    // Forces the files given back to the disk now and lets their copies go.
    void finish_undo();

    const QStringList& failed() const { return failed_paths; }
    // For each path of failed(), in the same order: why, and what became of the file.
    const QStringList& reasons() const { return failure_reasons; }

private:
    bool fail(const QString& path, const QString& why);
    // A file locked and copied ahead of its write.
    struct prepared_write
    {
        vtl::locked_file file;
        undo_record record;
    };
    vtl::result<prepared_write> prepare(const QString& path);
    // Prepares the file and the planned files after it, up to a batch, and forces their copies to the disk.
    void prepare_batch(const QString& path);
    // What a write left: why it failed, and whether the file changed all the same.
    struct write_failure
    {
        QString reason; // empty when the write was done
        vtl::exif_write_outcome::file_state state = vtl::exif_write_outcome::file_state::unchanged;
        bool attempted = false; // the tool was given the write
        bool renamed = false;   // the tool could not write in place and put its new version under the file's name
    };
    // Writes tags without letting the tool drop or repair anything, and only while the file is as expected.
    static write_failure write(const QString& path, const vtl::exif_tag_map& tags, bool change_expected,
                               const vtl::file_stamp& expected);
    // Another file took the path while the tool wrote it: the copy, the only one left of the file as it was, goes
    // beside the path, and no record is kept for the path. original_written: whether the file that was copied got
    // the write.
    bool fail_replaced(const QString& path, undo_record& record, const write_failure& failure, bool original_written);
    // The tool put its new version under the file's name as a new file: the record serves the new file, and the
    // file that was copied, which lost its name, gets its old bytes back for the other names it may have.
    bool renamed_by_tool(const QString& path, const vtl::locked_file& original, undo_record& record,
                         const write_failure& failure);
    // Keeps the record of a write that changed the file open in file; a file edited before in this action keeps
    // the record from before its first edit.
    void record_written(const QString& path, const vtl::locked_file& file, undo_record& record);

    const exif_cache& cache;
    undo_records& records;
    undo_copies& store;
    QStringList failed_paths;
    QStringList failure_reasons;
    std::vector<QString> planned;
    std::size_t next_planned = 0;
    std::map<QString, vtl::result<prepared_write>> prepared;
    // The files this action took, by device and inode: one loaded under two names is written under the first.
    std::map<std::pair<quint64, quint64>, QString> taken;
};
