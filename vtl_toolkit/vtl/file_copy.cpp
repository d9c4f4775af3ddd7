/*
 * Copies, moves, compares and hashes regular files through raw Linux descriptors, and reports each
 * failure as a status or result holding a readable reason. Reads and writes go by offset with
 * pread and pwrite, so no descriptor's own position is used or moved, and interrupted calls are
 * retried. Copies try a block-sharing clone or the kernel's copy_file_range first and fall back to
 * plain reading and writing. Moves first try a hard link and then drop the old name. Across file
 * systems they copy, and a copy gets its name only once it is whole and synced.
 */
#include "vtl/file_copy.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace vtl::file_copy {

namespace {

// 64 KiB; the kernel copy asks for up to 16 of these (1 MiB) per call.
constexpr qint64 chunk = 1 << 16;

// The default argument reads errno at the call, so call this before anything else can change
// errno; reserve passes EFBIG and ENOSPC itself.
QString system_error(int number = errno)
{
    return QString::fromLocal8Bit(std::strerror(number));
}

QString translated(const char* text)
{
    return QCoreApplication::translate("vtl::file_copy", text);
}

// O_CLOEXEC keeps the descriptor out of programs started later by exec; O_NOCTTY stops a terminal
// device from becoming the controlling terminal.
int open_at(int dir_fd, const char* path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do
        fd = ::openat(dir_fd, path, flags | O_CLOEXEC | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// -1 when fstat fails; every caller treats a negative size as failure.
qint64 size_of(int fd)
{
    struct stat info
    {};
    return ::fstat(fd, &info) == 0 ? qint64(info.st_size) : -1;
}

// Reads up to size bytes at offset, as many as there are.
qint64 read_at(int fd, char* buffer, qint64 size, qint64 offset)
{
    // Fewer than size bytes only at end of file, 0 when offset is at or past the end, -1 on a read
    // error.
    qint64 done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size_t(size - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

// Copies size bytes from the start of one descriptor to the start of the other, by the kernel where it can.
status copy_bytes(int from, int to, qint64 size)
{
    // copy_file_range advances in and out itself; the plain fallback advances them by hand, so it
    // carries on from where the kernel copy stopped.
    loff_t in = 0, out = 0;
    bool kernel_copy = true;
    while (in < size) {
        if (kernel_copy) {
            const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(std::min(size - in, chunk * 16)), 0);
            if (n > 0)
                continue;
            // The source ended early; the check after the loop turns this into a failure.
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            // These errors mean the kernel cannot copy between this pair, for example across file
            // systems or on an older kernel, so the rest goes by hand.
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF)
                return fail(system_error());
            kernel_copy = false;
        }
        char buffer[chunk];
        const qint64 n = read_at(from, buffer, std::min(size - in, chunk), in);
        if (n <= 0)
            return fail(n < 0 ? system_error() : translated("the file ended early"));
        for (qint64 done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, buffer + done, size_t(n - done), out);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0)
                return fail(system_error());
            done += w;
            out += w;
        }
        in += n;
    }
    // Example: size 100 with a source that ends at 60 gives "60 of 100 bytes copied".
    if (in != size)
        return fail(translated("%1 of %2 bytes copied").arg(in).arg(size));
    return success();
}

// 1 gives the stem unchanged, 2 gives "stem-2".
QString numbered(const QString& stem, int n)
{
    return stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
}

// Moves the file across file systems to the first free name of stem from the nth on, and leaves n past it. The copy
// gets its name only once it is whole and on the disk: made without a name where the file system can, else under a
// hidden name of its own, so that a move cut off never leaves a part of the file under a name that promises all of it.
QString copy_to_free_name(int from_dir, const QByteArray& name, int folder, const QString& stem, int& n)
{
    // O_NOFOLLOW refuses a symbolic link at the name; O_NONBLOCK keeps the open from waiting on a
    // FIFO.
    const unique_fd original(open_at(from_dir, name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK));
    const qint64 size = original.valid() ? size_of(original.get()) : -1;
    if (size < 0)
        return QString();
    // O_TMPFILE makes a file with no name; where the file system lacks it, hidden names with the
    // process id and try number are made with O_EXCL, 100 tries at most.
    unique_fd copy(open_at(folder, ".", O_TMPFILE | O_WRONLY, S_IRUSR | S_IWUSR));
    QByteArray hidden;
    for (int tries = 0; !copy.valid() && tries < 100; ++tries) {
        hidden = '.' + QFile::encodeName(QFileInfo(stem).fileName()) + ".part-" + QByteArray::number(::getpid()) + '-' +
                 QByteArray::number(tries);
        copy =
            unique_fd(open_at(folder, hidden.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    }
    if (!copy.valid())
        return QString();
    // The copy counts only if every byte went over, its size matches and its data reached the
    // disk.
    const bool whole =
        copy_bytes(original.get(), copy.get(), size) && size_of(copy.get()) == size && ::fdatasync(copy.get()) == 0;
    // A file with no name is linked into the folder through its /proc path, which needs
    // AT_SYMLINK_FOLLOW.
    const QByteArray unnamed = "/proc/self/fd/" + QByteArray::number(copy.get());
    for (; whole && n < 1000; ++n) {
        const QString to = numbered(stem, n);
        const QByteArray target = QFile::encodeName(QFileInfo(to).fileName());
        // Both the link and the rename with RENAME_NOREPLACE fail with EEXIST instead of replacing
        // a file, so a taken name moves on to the next number.
        const int named = hidden.isEmpty()
                              ? ::linkat(AT_FDCWD, unnamed.constData(), folder, target.constData(), AT_SYMLINK_FOLLOW)
                              : ::renameat2(folder, hidden.constData(), folder, target.constData(), RENAME_NOREPLACE);
        // The folder is synced so the new name lasts before the original name is removed.
        if (named == 0) {
            ::fsync(folder);
            ::unlinkat(from_dir, name.constData(), 0);
            ++n;
            return to;
        }
        if (errno != EEXIST)
            break;
    }
    // A hidden copy that did not get its name is removed.
    if (!hidden.isEmpty())
        ::unlinkat(folder, hidden.constData(), 0);
    return QString();
}

} // namespace

result<unique_fd> open_regular(const QString& path, int flags)
{
    // O_NONBLOCK so a FIFO does not block the open; the fstat check below then refuses anything
    // but a regular file.
    unique_fd fd(open_at(AT_FDCWD, QFile::encodeName(path).constData(), flags | O_NONBLOCK));
    if (!fd.valid())
        return fail(system_error());
    struct stat info
    {};
    if (::fstat(fd.get(), &info) != 0)
        return fail(system_error());
    if (!S_ISREG(info.st_mode))
        return fail(translated("it is not a regular file"));
    return fd;
}

result<unique_fd> open_checked(const QString& path, const file_stamp& expected)
{
    result<unique_fd> opened = open_regular(path, O_RDWR);
    if (!opened)
        return opened;
    // The stamp is taken from the open descriptor, not the path, so the file later written is the
    // one that was compared.
    const file_stamp now = file_stamp::of_descriptor(opened.value().get());
    if (now != expected)
        return fail(translated("another file took its place, or it was changed, just before it was to be written"));
    return opened;
}

result<file_stamp> copy_to_new(int source_fd, int dir_fd, const QByteArray& name, bool to_disk)
{
    struct stat info
    {};
    if (::fstat(source_fd, &info) != 0)
        return fail(system_error());
    if (!S_ISREG(info.st_mode))
        return fail(translated("it is not a regular file"));
    // O_EXCL makes an existing name fail instead of being overwritten; on any later failure the
    // partly made target is unlinked.
    unique_fd target(open_at(dir_fd, name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, S_IRUSR | S_IWUSR));
    if (!target.valid())
        return fail(system_error());
    const qint64 size = qint64(info.st_size);
    // FICLONE shares the source's blocks where the file system supports it; otherwise the bytes
    // are copied.
    status done =
        ::ioctl(target.get(), FICLONE, source_fd) == 0 ? success() : copy_bytes(source_fd, target.get(), size);
    if (done && size_of(target.get()) != size)
        done = fail(translated("the copy has a size other than the file's"));
    if (done && to_disk && (::fdatasync(target.get()) != 0 || ::fsync(dir_fd) != 0))
        done = fail(system_error());
    // Taken before close, from the finished copy.
    const file_stamp made = file_stamp::of_descriptor(target.get());
    if (!target.close() && done)
        done = fail(system_error());
    if (!done) {
        ::unlinkat(dir_fd, name.constData(), 0);
        return failure{done.reason()};
    }
    return made;
}

status reserve(int fd, qint64 size)
{
    struct rlimit limit
    {};
    // A size beyond the process's file-size limit is refused up front with EFBIG instead of
    // failing partway through the write.
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && rlim_t(size) > limit.rlim_cur)
        return fail(system_error(EFBIG));
    if (size <= 0)
        return success();
    // A reservation changes the file's times even where it allocates nothing; a file that holds the blocks already
    // is left untouched until its first byte is written.
    struct stat held
    {};
    // st_blocks counts 512-byte units; for example, 2048 blocks hold 1 MiB, so a 1 MiB reservation
    // is skipped.
    if (::fstat(fd, &held) == 0 && qint64(held.st_blocks) * 512 >= size)
        return success();
    int reserved = -1;
    // FALLOC_FL_KEEP_SIZE allocates the blocks without changing the file's length.
    do
        reserved = ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(size));
    while (reserved != 0 && errno == EINTR);
    if (reserved == 0)
        return success();
    if (errno != EOPNOTSUPP && errno != ENOSYS)
        return fail(system_error());
    // Without a way to reserve, at least the free space must hold what the file grows by.
    struct stat info
    {};
    struct statvfs space
    {};
    if (::fstat(fd, &info) != 0 || ::fstatvfs(fd, &space) != 0)
        return fail(system_error());
    // Example: size 10000 and 8 blocks held (4096 bytes) means 5904 bytes more are needed.
    const qint64 grows = size - qint64(info.st_blocks) * 512;
    if (grows > 0 && qint64(space.f_bavail) * qint64(space.f_frsize) < grows)
        return fail(system_error(ENOSPC));
    return success();
}

// True only when the path still names the same device and inode as fd; any failing stat gives
// false.
bool still_at(const QString& path, int fd)
{
    struct stat named
    {
    }, open{};
    return ::stat(QFile::encodeName(path).constData(), &named) == 0 && ::fstat(fd, &open) == 0 &&
           named.st_dev == open.st_dev && named.st_ino == open.st_ino;
}

status write_over(int source_fd, qint64 size, int target_fd, qint64 modified_ns)
{
    // Space is checked before the target is touched, so running out of room leaves it unchanged.
    if (const status room = reserve(target_fd, size); !room)
        return room;
    // A clone is tried only when the source holds exactly size bytes.
    const bool cloned = size_of(source_fd) == size && ::ioctl(target_fd, FICLONE, source_fd) == 0;
    if (!cloned) {
        if (const status copied = copy_bytes(source_fd, target_fd, size); !copied)
            return copied;
    }
    // Cuts off the tail that is left when the target was longer than the new contents.
    if (::ftruncate(target_fd, off_t(size)) != 0)
        return fail(system_error());
    if (modified_ns >= 0) {
        // UTIME_OMIT keeps the access time; for example, modified_ns 1500000000250 sets 1500 s and
        // 250 ns. A negative value leaves both times alone.
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(modified_ns / 1000000000), long(modified_ns % 1000000000)}};
        // Only the owner may set a file's times: a file of someone else's that the user may write gets its bytes
        // back, with the time of now.
        if (::futimens(target_fd, times) != 0 && errno != EPERM)
            return fail(system_error());
    }
    return success();
}

status to_disk(int fd)
{
    int synced = -1;
    do
        synced = ::fdatasync(fd);
    while (synced != 0 && errno == EINTR);
    return synced == 0 ? success() : fail(system_error());
}

QString move_to_free_name(const QString& from, const QString& stem)
{
    // Relative paths in from resolve against the current directory.
    return move_to_free_name(AT_FDCWD, QFile::encodeName(from), stem);
}

QString move_to_free_name(int from_dir, const QByteArray& name, const QString& stem, int* first_free)
{
    unique_fd folder(open_at(AT_FDCWD, QFile::encodeName(QFileInfo(stem).path()).constData(), O_RDONLY | O_DIRECTORY));
    if (!folder.valid())
        return QString();
    int unused = 1;
    // Numbering starts at *first_free, at least 1, so repeated moves skip numbers already found
    // taken; on success it ends one past the number used. Numbers stop below 1000.
    int& n = first_free ? *first_free : unused;
    for (n = std::max(n, 1); n < 1000; ++n) {
        const QString to = numbered(stem, n);
        const QByteArray target = QFile::encodeName(QFileInfo(to).fileName());
        // A hard link under the new name first: unlike a rename, it never replaces a file of that name.
        if (::linkat(from_dir, name.constData(), folder.get(), target.constData(), 0) == 0) {
            ::fsync(folder.get());
            // If the old name cannot be removed, the new link is taken back so the file does not
            // stay under two names.
            if (::unlinkat(from_dir, name.constData(), 0) == 0) {
                ++n;
                return to;
            }
            ::unlinkat(folder.get(), target.constData(), 0);
            return QString();
        }
        if (errno == EEXIST)
            continue;
        // EXDEV means the folder is on another file system, where a link cannot reach, so the file
        // is copied; other errors give up with an empty string.
        if (errno != EXDEV)
            return QString();
        return copy_to_free_name(from_dir, name, folder.get(), stem, n);
    }
    return QString();
}

qint64 equal_head(int a, int b)
{
    // Counts leading equal bytes. Example: "abc" against "abd" gives 2. A read error gives -1.
    qint64 equal = 0;
    char x[chunk], y[chunk];
    while (true) {
        const qint64 n = read_at(a, x, chunk, equal);
        const qint64 m = read_at(b, y, chunk, equal);
        if (n < 0 || m < 0)
            return -1;
        const qint64 both = std::min(n, m);
        qint64 i = 0;
        while (i < both && x[i] == y[i])
            ++i;
        equal += i;
        // Stops at the first difference, when one file ends inside this chunk, or when both have
        // ended.
        if (i < both || n != m || n == 0)
            return equal;
    }
}

bool same_contents(int a, int b)
{
    const qint64 size = size_of(a);
    // Equal sizes and an equal prefix as long as the file; a size that cannot be read gives false.
    return size >= 0 && size == size_of(b) && equal_head(a, b) == size;
}

bool same_contents(const QString& a, const QString& b)
{
    const result<unique_fd> first = open_regular(a, O_RDONLY);
    const result<unique_fd> second = open_regular(b, O_RDONLY);
    return first && second && same_contents(first.value().get(), second.value().get());
}

bool mix_of(int file, int older, int newer)
{
    // True when every byte of file equals the byte at the same offset in older or in newer, with
    // file's size between theirs. Example: older "AAAA", newer "BBBBBB", file "BBAA" gives true.
    const qint64 size = size_of(file), older_size = size_of(older), newer_size = size_of(newer);
    if (size < 0 || older_size < 0 || newer_size < 0 || size < std::min(older_size, newer_size) ||
        size > std::max(older_size, newer_size))
        return false;
    char f[chunk], o[chunk], n[chunk];
    for (qint64 at = 0; at < size; at += chunk) {
        const qint64 length = std::min(chunk, size - at);
        if (read_at(file, f, length, at) != length)
            return false;
        const qint64 from_older = at < older_size ? read_at(older, o, std::min(length, older_size - at), at) : 0;
        const qint64 from_newer = at < newer_size ? read_at(newer, n, std::min(length, newer_size - at), at) : 0;
        if (from_older < 0 || from_newer < 0)
            return false;
        // Past the end of the shorter file, a byte must match the other file.
        for (qint64 i = 0; i < length; ++i)
            if (!(i < from_older && f[i] == o[i]) && !(i < from_newer && f[i] == n[i]))
                return false;
    }
    return true;
}

QByteArray digest(int fd)
{
    // Hex MD5 of the whole file; an empty array on a read error. A short read means end of file
    // and stops the loop.
    QCryptographicHash hash(QCryptographicHash::Md5);
    char buffer[chunk];
    for (qint64 at = 0;; at += chunk) {
        const qint64 n = read_at(fd, buffer, chunk, at);
        if (n < 0)
            return QByteArray();
        if (n == 0)
            break;
        hash.addData(buffer, int(n));
        if (n < chunk)
            break;
    }
    return hash.result().toHex();
}

} // namespace vtl::file_copy
