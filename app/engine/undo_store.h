#pragma once

#include "vtl/exiftool.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <optional>

// What gives one file its metadata back after an edit, and how the edit left the file.
struct undo_record
{
    // The write that restores the file: its EXIF and XMP blocks as they were, or, where EXIF is the file's own
    // structure (TIFF and raw formats), its GPS tags one by one.
    vtl::exif_tag_map restore;
    // Files of the store that restore reads.
    QStringList block_files;
    // The file as the edit left it; a file changed since then by another program is not restored.
    qint64 size = -1;
    qint64 modified_ns = -1;

    bool empty() const { return restore.empty(); }
    bool operator==(const undo_record& other) const
    {
        return restore == other.restore && block_files == other.block_files && size == other.size &&
               modified_ns == other.modified_ns;
    }
};

// Keeps the metadata blocks of files about to be edited in a private folder (owner-only, removed with the
// store), so that an undo record costs a few hundred bytes of memory whatever the blocks weigh.
class undo_store
{
public:
    // The record of the file as it stands now; empty when the tool cannot read the file.
    undo_record take(const QString& path);
    // Forgets the record's blocks.
    static void release(const undo_record& record);
    // Notes the size and modification time the file has now.
    static void stamp(const QString& path, undo_record& record);
    // Whether the file still has the size and modification time noted.
    static bool unchanged_since_stamp(const QString& path, const undo_record& record);

    // The folder, made on first use; empty when it cannot be made.
    QString folder();

private:
    // The record of a file whose EXIF is its own structure; empty when the file is not of that kind, nothing
    // when the tool could not read it.
    static std::optional<vtl::exif_tag_map> tag_record(const QString& path, const QString& xmp_block);

    std::unique_ptr<QTemporaryDir> dir;
    quint64 taken = 0;
};
