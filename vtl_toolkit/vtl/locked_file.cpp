/*
 * Opens a path without waiting, checks that the descriptor reaches a regular file, then takes an
 * exclusive flock on it without waiting; each failing step returns a readable reason instead of a
 * file.
 */
#include "vtl/locked_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace vtl {

result<locked_file> locked_file::open(const QString& path, access mode)
{
    const int flags = (mode == access::read ? O_RDONLY : O_RDWR) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = -1;
    // Retried while a signal interrupts the call (EINTR), so only real failures reach the check
    // below.
    do
        fd = ::open(QFile::encodeName(path).constData(), flags);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return fail(errno == ENOENT ? tr("the file is not there any more")
                                    : QString::fromLocal8Bit(std::strerror(errno)));
    locked_file file(fd);
    struct stat info
    {};
    // Checks the opened descriptor rather than the path, so the test covers exactly what was
    // opened.
    if (::fstat(fd, &info) != 0)
        return fail(QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(info.st_mode))
        return fail(tr("it is not a regular file"));
    int locked = -1;
    // LOCK_NB makes a lock held elsewhere fail at once with EWOULDBLOCK instead of waiting for it.
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    if (locked != 0)
        return fail(errno == EWOULDBLOCK ? tr("another program is writing it")
                                         : QString::fromLocal8Bit(std::strerror(errno)));
    return file;
}

file_stamp locked_file::stamp() const
{
    return fd.valid() ? file_stamp::of_descriptor(fd.get()) : file_stamp();
}

} // namespace vtl
