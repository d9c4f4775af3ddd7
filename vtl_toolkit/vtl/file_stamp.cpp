#include "vtl/file_stamp.h"

#include <QFile>
#include <QThread>

#include <ctime>
#include <sys/stat.h>

namespace vtl {

namespace {

qint64 nanoseconds(const timespec& time)
{
    return qint64(time.tv_sec) * 1000000000 + time.tv_nsec;
}

// The clock that file times come from.
qint64 coarse_now()
{
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return nanoseconds(now);
}

file_stamp from_status(const struct stat& status)
{
    file_stamp stamp;
    stamp.exists = true;
    stamp.device = status.st_dev;
    stamp.inode = status.st_ino;
    stamp.size = qint64(status.st_size);
    stamp.modified_ns = nanoseconds(status.st_mtim);
    stamp.changed_ns = nanoseconds(status.st_ctim);
    return stamp;
}

} // namespace

file_stamp file_stamp::of(const QString& path)
{
    struct stat status
    {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return {};
    return from_status(status);
}

file_stamp file_stamp::of_descriptor(int fd)
{
    struct stat status
    {};
    if (::fstat(fd, &status) != 0)
        return {};
    return from_status(status);
}

void file_stamp::wait_until_changes_show() const
{
    if (!exists)
        return;
    for (int i = 0; i < 100; ++i) {
        if (coarse_now() > changed_ns)
            return;
        QThread::usleep(500);
    }
}

bool file_stamp::coarse_times() const
{
    constexpr qint64 millisecond = 1000000;
    return modified_ns % millisecond == 0 && changed_ns % millisecond == 0;
}

bool file_stamp::shows_later_changes() const
{
    return exists && !coarse_times() && coarse_now() > changed_ns;
}

} // namespace vtl
