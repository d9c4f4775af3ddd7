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
    // Times kept coarser than the clock (to the second on ext4 with small inodes, to two on FAT) show a change only
    // once the clock has left the tick of the last one.
    qint64 tick = 0;
    for (const qint64 coarse : {qint64(2000000000), qint64(1000000000), qint64(10000000), qint64(1000000)})
        if (changed_ns % coarse == 0 && modified_ns % coarse == 0) {
            tick = coarse;
            break;
        }
    const qint64 until = changed_ns + tick;
    // Bounded, should the file's times lie ahead of the clock.
    const qint64 give_up = coarse_now() + tick + 50000000;
    for (qint64 now = coarse_now(); now <= until && now < give_up; now = coarse_now())
        QThread::usleep(500);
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
