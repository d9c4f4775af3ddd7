#include "vtl/file_copy.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl::file_copy {

namespace {

constexpr qint64 chunk = 1 << 16;

QString system_error()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Closes the descriptor when it goes out of scope.
class descriptor
{
public:
    explicit descriptor(int value) : fd(value) {}
    ~descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;

    int get() const { return fd; }
    bool valid() const { return fd >= 0; }
    // Closes now, so that a failure to write back shows.
    bool close()
    {
        const int result = ::close(fd);
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

int open_path(const QString& path, int flags, mode_t mode = 0)
{
    int fd = -1;
    do
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Copies size bytes from the start of one descriptor to the start of the other, by the kernel where it can.
bool copy_bytes(int from, int to, qint64 size, QString* error)
{
    loff_t in = 0, out = 0;
    bool kernel_copy = true;
    while (in < size) {
        if (kernel_copy) {
            const ssize_t n = ::copy_file_range(from, &in, to, &out, size_t(std::min(size - in, chunk * 16)), 0);
            if (n > 0)
                continue;
            if (n == 0)
                break;
            if (errno == EINTR)
                continue;
            if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP && errno != EBADF) {
                *error = system_error();
                return false;
            }
            kernel_copy = false;
        }
        char buffer[chunk];
        const ssize_t n = ::pread(from, buffer, size_t(std::min(size - in, chunk)), in);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *error = n < 0 ? system_error() : QStringLiteral("the file ended early");
            return false;
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::pwrite(to, buffer + done, size_t(n - done), out);
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                *error = system_error();
                return false;
            }
            done += w;
            out += w;
        }
        in += n;
    }
    if (in != size) {
        *error = QStringLiteral("%1 of %2 bytes copied").arg(in).arg(size);
        return false;
    }
    return true;
}

qint64 size_of(int fd)
{
    struct stat status
    {};
    return ::fstat(fd, &status) == 0 ? qint64(status.st_size) : -1;
}

} // namespace

bool clone(const QString& from, const QString& to, QString* error)
{
    // Opened without waiting, so that a pipe put where the file was does not block the program.
    descriptor source(open_path(from, O_RDONLY | O_NONBLOCK));
    if (!source.valid()) {
        *error = system_error();
        return false;
    }
    struct stat status
    {};
    if (::fstat(source.get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = QStringLiteral("not a regular file");
        return false;
    }
    descriptor target(open_path(to, O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR));
    if (!target.valid()) {
        *error = system_error();
        return false;
    }
    const qint64 size = qint64(status.st_size);
    bool done =
        ::ioctl(target.get(), FICLONE, source.get()) == 0 || copy_bytes(source.get(), target.get(), size, error);
    if (done && size_of(target.get()) != size) {
        *error = QStringLiteral("the copy has a size other than the file's");
        done = false;
    }
    if (!target.close() && done) {
        *error = system_error();
        done = false;
    }
    if (!done)
        ::unlink(QFile::encodeName(to).constData());
    return done;
}

bool copy_over(const QString& from, const QString& to, QString* error, qint64 modified_ns, bool to_disk)
{
    descriptor source(open_path(from, O_RDONLY));
    if (!source.valid()) {
        *error = system_error();
        return false;
    }
    descriptor target(open_path(to, O_WRONLY));
    if (!target.valid()) {
        *error = system_error();
        return false;
    }
    const qint64 size = size_of(source.get());
    if (size < 0) {
        *error = system_error();
        return false;
    }
    if (::ioctl(target.get(), FICLONE, source.get()) != 0 && !copy_bytes(source.get(), target.get(), size, error))
        return false;
    if (::ftruncate(target.get(), size) != 0 || (to_disk && ::fdatasync(target.get()) != 0)) {
        *error = system_error();
        return false;
    }
    if (modified_ns >= 0) {
        const timespec times[2] = {{0, UTIME_OMIT}, {time_t(modified_ns / 1000000000), long(modified_ns % 1000000000)}};
        if (::futimens(target.get(), times) != 0) {
            *error = system_error();
            return false;
        }
    }
    if (!target.close()) {
        *error = system_error();
        return false;
    }
    return true;
}

QString move_to_free_name(const QString& from, const QString& stem)
{
    const QByteArray source = QFile::encodeName(from);
    for (int n = 1; n < 1000; ++n) {
        const QString to = stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
        const QByteArray target = QFile::encodeName(to);
        // A hard link under the new name first: unlike a rename, it never replaces a file of that name.
        if (::link(source.constData(), target.constData()) == 0) {
            if (::unlink(source.constData()) == 0)
                return to;
            ::unlink(target.constData());
            return QString();
        }
        if (errno == EEXIST)
            continue;
        QString error;
        if (errno != EXDEV)
            return QString();
        if (clone(from, to, &error)) {
            ::unlink(source.constData());
            return to;
        }
        if (!QFile::exists(to))
            return QString();
    }
    return QString();
}

namespace {

// Reads both files from their positions on, chunk by chunk; the number of equal bytes before the first that
// differs (or the end of the shorter).
qint64 equal_run(QFile& a, QFile& b)
{
    qint64 equal = 0;
    while (true) {
        const QByteArray x = a.read(chunk);
        const QByteArray y = b.read(chunk);
        const int n = std::min(x.size(), y.size());
        int i = 0;
        while (i < n && x.at(i) == y.at(i))
            ++i;
        equal += i;
        if (i < n || x.size() != y.size() || x.isEmpty())
            return equal;
    }
}

} // namespace

bool same_contents(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    return equal_run(first, second) == first.size();
}

qint64 equal_head(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly))
        return -1;
    return equal_run(first, second);
}

bool cut_off_copy(const QString& file, const QString& older, const QString& newer)
{
    QFile mixed(file), before(older), after(newer);
    if (!mixed.open(QIODevice::ReadOnly) || !before.open(QIODevice::ReadOnly) || !after.open(QIODevice::ReadOnly))
        return false;
    // The copy writes the new bytes from the start and cuts the file only at the end: up to where it stopped the
    // file holds the head of newer, after it the rest of older.
    const qint64 head = equal_run(mixed, after);
    if (head == mixed.size())
        return head == after.size() || head >= before.size();
    if (mixed.size() != before.size() || !mixed.seek(head) || !before.seek(head))
        return false;
    return equal_run(mixed, before) == mixed.size() - head;
}

} // namespace vtl::file_copy
