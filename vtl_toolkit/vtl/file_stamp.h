#pragma once

#include <QString>

#include <sys/types.h>

namespace vtl {

// What tells a file apart from another and from an earlier state of itself: the device and inode it lives at
// (through any link), its size, and when its data and its inode last changed, to the nanosecond.
struct file_stamp
{
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    qint64 size = -1;
    qint64 modified_ns = -1;
    qint64 changed_ns = -1;

    // The stamp of the file the path reaches, following links; one that does not exist when stat fails.
    static file_stamp of(const QString& path);
    static file_stamp of_descriptor(int fd);

    // File times come from a clock that advances in ticks, and some file systems keep them coarser still: a change
    // within the tick of the last one could leave the stamp as it was. Returns once the clock has left that tick, so
    // that every later change shows: at once for a stamp taken a tick or more after the last change, after up to a
    // second or two on file systems with coarse times.
    void wait_until_changes_show() const;
    // Whether the file system keeps the times to a millisecond or coarser (FAT, exFAT, ext4 with small inodes): a
    // change soon after another can then leave the stamp as it was, however long one waits.
    bool coarse_times() const;
    // Whether every later change of the file will show in its stamp: the times are fine and the clock has passed
    // the last change.
    bool shows_later_changes() const;

    // The same file, whatever its state.
    bool same_file(const file_stamp& other) const
    {
        return exists && other.exists && device == other.device && inode == other.inode;
    }
    // The same file in the same state.
    bool operator==(const file_stamp& other) const
    {
        return exists == other.exists && device == other.device && inode == other.inode && size == other.size &&
               modified_ns == other.modified_ns && changed_ns == other.changed_ns;
    }
    bool operator!=(const file_stamp& other) const { return !(*this == other); }
};

} // namespace vtl
