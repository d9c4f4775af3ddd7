#pragma once

#include "vtl/file_stamp.h"
#include "vtl/result.h"
#include "vtl/unique_fd.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

// Whole-file copies and comparisons for writes that must be able to give a file back exactly. Files are opened
// without waiting, so that a pipe or device put in a file's place never blocks the program, and written through a
// descriptor that was checked, so that a file renamed onto the path in between is never the one written.
namespace vtl::file_copy {

// Opens the path, following links, when it reaches a regular file. flags: O_RDONLY or O_RDWR.
result<unique_fd> open_regular(const QString& path, int flags);
// Opens the path for writing only when it still reaches the file of the stamp, in the state of the stamp.
result<unique_fd> open_checked(const QString& path, const file_stamp& expected);
// Whether the path, following links, still reaches the file open at fd: after a write through fd, whether another
// file was renamed onto the path meanwhile.
bool still_at(const QString& path, int fd);

// Makes a new file under name in the folder (never through a link, never over an existing entry), readable and
// writable by the owner alone, holding the bytes of the source: a reflink where the file system can, a plain copy
// otherwise. With to_disk, its bytes and its folder's entry are on the disk before it returns. The new file's stamp;
// nothing is left under name on failure.
result<file_stamp> copy_to_new(int source_fd, int dir_fd, const QByteArray& name, bool to_disk);

// Makes room for the file to hold size bytes, so that a full disk or a limit on file sizes fails here, before a
// byte changes, and not in the middle of a write. A file whose blocks hold size bytes already is not touched.
status reserve(int fd, qint64 size);

// Puts the first size bytes of the source into the target in place, after reserving the room: the target keeps its
// inode, links and attributes and is cut to size; with modified_ns not negative it then gets that modification time.
// Not forced to the disk: the caller does that, for many files at once where it can. The target may hold part of
// the new bytes after a failure in the middle.
status write_over(int source_fd, qint64 size, int target_fd, qint64 modified_ns = -1);

// Forces the file's bytes to the disk.
status to_disk(int fd);

// Moves the file to the first free name of stem, stem-2, stem-3 ...; never replaces a file. Across file systems
// the file is copied anew, forced to the disk and only then removed. The new path, or an empty text when it could
// not be moved.
QString move_to_free_name(const QString& from, const QString& stem);
// The same for the file name in the folder open at from_dir, never through a link. first_free, when given, holds
// the number to try first (1 for the stem itself), and gets the first number not known to be taken: a caller that
// moves many files to one stem tries each name once.
QString move_to_free_name(int from_dir, const QByteArray& name, const QString& stem, int* first_free = nullptr);

// Whether the two files hold the same bytes.
bool same_contents(int a, int b);
bool same_contents(const QString& a, const QString& b);
// How many bytes at the start of the two files are equal; -1 when one cannot be read.
qint64 equal_head(int a, int b);
// Whether the file holds, at each offset, the byte that older or newer holds there, and has a size from one of
// theirs to the other's: what in-place copies of one over the other leave when they are cut off, however often.
bool mix_of(int file, int older, int newer);

// A digest of the file's bytes, to tell later whether they changed.
QByteArray digest(int fd);

} // namespace vtl::file_copy
