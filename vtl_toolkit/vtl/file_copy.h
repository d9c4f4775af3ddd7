#pragma once

#include <QString>

// Whole-file copies and comparisons for writes that must be able to give a file back exactly.
namespace vtl::file_copy {

// Copies the file to a new file at to (which must not exist), readable and writable by the owner alone: a
// reflink that shares the blocks where the file system can, a plain copy otherwise. False with error set on
// failure; nothing is left at to then.
bool clone(const QString& from, const QString& to, QString* error);

// Puts the bytes of from into the file at to in place: the file keeps its inode, links and attributes, and is
// cut to the new size; with to_disk, the bytes are on the disk before it returns. When modified_ns is not
// negative, the file then gets that modification time. False with error set when a step failed; the file may
// then hold part of the new bytes.
bool copy_over(const QString& from, const QString& to, QString* error, qint64 modified_ns = -1, bool to_disk = false);

// Moves the file to the first free name of stem, stem-2, stem-3 ...; never replaces a file. Across file systems
// the file is copied anew and then removed. The new path, or an empty text when it could not be moved.
QString move_to_free_name(const QString& from, const QString& stem);

// Whether the two files hold the same bytes.
bool same_contents(const QString& a, const QString& b);
// How many bytes at the start of the two files are equal; -1 when one cannot be read.
qint64 equal_head(const QString& a, const QString& b);

// Whether the file is what an in-place copy of newer over older leaves when it is cut off: the head of newer on
// the rest of older (not yet cut to the new size when newer is shorter).
bool cut_off_copy(const QString& file, const QString& older, const QString& newer);

} // namespace vtl::file_copy
