/*
 * Keeps one program's private folder of undo copies under a base folder, together with a lock
 * file, held while the program runs, and an append-only journal. create() makes a new folder, and
 * open_abandoned() takes over one whose lock no running program holds. make_copy() copies a file
 * into the folder under a numbered name and starts writing it out; force() then waits until the
 * copies, the folder's entries and the journal are on the disk. A copy is let go either at once by
 * remove_copy() or, through let_go_when_flushed() and let_go_flushed(), once the file system of
 * its file has been flushed; a copy whose path now names another file is moved by keep_lasting().
 * remove_if_empty() deletes the folder once only the lock and the journal are left in it.
 */
#include "engine/undo_folder.h"

#include "engine/file_paths.h"

#include "vtl/file_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// The two entries every folder holds besides its copies; remove_if_empty() treats any other entry
// as content that keeps the folder.
const char* const lock_name = "lock";
const char* const journal_name = "journal";

// Retries when a signal interrupts the call, and fails on a symbolic link at name instead of
// following it; returns -1 with errno set on failure.
int open_at(int dir_fd, const char* name, int flags, mode_t mode = 0)
{
    int fd = -1;
    do
        fd = ::openat(dir_fd, name, flags | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, mode);
    while (fd < 0 && errno == EINTR);
    return fd;
}

// Reads errno as it is now, so it must be called before any other call that could change errno.
QString system_error()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

bool owned_regular(int fd)
{
    struct stat status
    {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

// A journal the program made: its own regular file, with no name outside the folder that settling would append to.
bool own_journal(int fd)
{
    struct stat status
    {};
    return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1;
}

// A real folder of the user's own that no one else may enter.
bool private_folder(int fd)
{
    struct stat status
    {};
    // The mode must be exactly 0700: group or other access, or a setuid, setgid or sticky bit,
    // makes the folder be refused.
    return ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() &&
           (status.st_mode & 07777) == 0700;
}

// The names in the folder, but "." and "..".
QList<QByteArray> names_in(int dir_fd)
{
    QList<QByteArray> names;
    // fdopendir() takes over the descriptor it is given and closedir() closes it, so a duplicate
    // is used and dir_fd stays open for the caller.
    const int fd = ::dup(dir_fd);
    if (fd < 0)
        return names;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return names;
    }
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names << name;
    }
    ::closedir(dir);
    return names;
}

// Fails at once instead of waiting when another open file holds the lock; the lock lasts as long
// as fd's open file stays open.
bool take_lock(int fd)
{
    int locked = -1;
    do
        locked = ::flock(fd, LOCK_EX | LOCK_NB);
    while (locked != 0 && errno == EINTR);
    return locked == 0;
}

} // namespace

undo_folder::undo_folder(QString base_path, QString lasting_base, QString path, vtl::unique_fd folder,
                         vtl::unique_fd lock_file)
    : base(std::move(base_path)), lasting(std::move(lasting_base)), folder_path(std::move(path)),
      dir(std::move(folder)), lock(std::move(lock_file))
{}

vtl::result<std::unique_ptr<undo_folder>> undo_folder::create(const QString& base)
{
    // Reads errno only when called, so it reports the failure of the step just tried.
    const auto no_folder = [&base] {
        return vtl::fail(
            tr("no folder for its undo copy could be made in %1 (%2)").arg(shown_path(base), system_error()));
    };
    if (!QDir().mkpath(base))
        return no_folder();
    const vtl::unique_fd base_fd(open_at(AT_FDCWD, QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY));
    if (!base_fd.valid())
        return no_folder();
    // Made under a hidden name and locked before it gets its real one, so that a program starting meanwhile never
    // takes it for the folder of one that ended.
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/.undo-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return no_folder();
    // For "/base/.undo-Ab12Cd", hidden is ".undo-Ab12Cd", and named below drops the dot to give
    // "undo-Ab12Cd".
    const QByteArray hidden = QFile::encodeName(QFileInfo(QFile::decodeName(pattern)).fileName());
    vtl::unique_fd folder(open_at(base_fd.get(), hidden.constData(), O_RDONLY | O_DIRECTORY));
    // O_EXCL: in a folder just made, an existing entry of either name would have been put there by
    // something else.
    vtl::unique_fd lock_file(folder.valid() ? open_at(folder.get(), lock_name, O_RDWR | O_CREAT | O_EXCL, 0600) : -1);
    vtl::unique_fd journal_file(
        folder.valid() ? open_at(folder.get(), journal_name, O_RDWR | O_APPEND | O_CREAT | O_EXCL, 0600) : -1);
    const QByteArray named = hidden.mid(1);
    // The lock is taken before the rename, so any program that finds the visible name also finds
    // the lock held.
    if (!lock_file.valid() || !journal_file.valid() || !take_lock(lock_file.get()) ||
        ::renameat(base_fd.get(), hidden.constData(), base_fd.get(), named.constData()) != 0) {
        // Built before the removals below, whose calls could overwrite the errno that the message
        // reports.
        const auto failed = no_folder();
        if (folder.valid()) {
            ::unlinkat(folder.get(), lock_name, 0);
            ::unlinkat(folder.get(), journal_name, 0);
        }
        ::unlinkat(base_fd.get(), hidden.constData(), AT_REMOVEDIR);
        return failed;
    }
    ::fsync(base_fd.get());
    // A folder made here keeps its lasting copies under its own base.
    std::unique_ptr<undo_folder> made(new undo_folder(base, base, base + QLatin1Char('/') + QFile::decodeName(named),
                                                      std::move(folder), std::move(lock_file)));
    made->notes.attach(std::move(journal_file));
    return made;
}

vtl::result<std::unique_ptr<undo_folder>>
undo_folder::open_abandoned(int base_fd, const QString& base, const QByteArray& name, const QString& lasting_base)
{
    vtl::unique_fd folder(open_at(base_fd, name.constData(), O_RDONLY | O_DIRECTORY));
    if (!folder.valid() || !private_folder(folder.get()))
        return vtl::fail(tr("not a folder of the program's own"));
    // O_NONBLOCK keeps the open from waiting when something other than a regular file, such as a
    // pipe, stands at the name; owned_regular() refuses it afterwards.
    vtl::unique_fd lock_file(open_at(folder.get(), lock_name, O_RDWR | O_NONBLOCK));
    // A settling killed after it removed the lock leaves the folder empty. A folder gets its visible name only once
    // it holds its lock, and only an empty one can be removed.
    if (!lock_file.valid() && errno == ENOENT && !name.startsWith('.') && names_in(folder.get()).isEmpty()) {
        ::unlinkat(base_fd, name.constData(), AT_REMOVEDIR);
        return vtl::fail(tr("empty"));
    }
    if (!lock_file.valid() || !owned_regular(lock_file.get()) || !take_lock(lock_file.get()))
        return vtl::fail(tr("in use by a running program"));
    // A missing or foreign journal leaves the folder opened without one, so contents() gives
    // nothing for it.
    vtl::unique_fd journal_file(open_at(folder.get(), journal_name, O_RDWR | O_APPEND | O_NONBLOCK));
    std::unique_ptr<undo_folder> opened(new undo_folder(base, lasting_base,
                                                        base + QLatin1Char('/') + QFile::decodeName(name),
                                                        std::move(folder), std::move(lock_file)));
    if (journal_file.valid() && own_journal(journal_file.get()))
        opened->notes.attach(std::move(journal_file));
    return opened;
}

QString undo_folder::copy_path(const QByteArray& name) const
{
    return folder_path + QLatin1Char('/') + QString::fromLatin1(name);
}

QByteArray undo_folder::next_name()
{
    // Each call gives the next number, so names that one folder object hands out do not repeat.
    return QByteArray::number(++taken);
}

bool undo_folder::removed() const
{
    struct stat status
    {};
    // A folder held open but deleted meanwhile has no links left.
    return ::fstat(dir.get(), &status) == 0 && status.st_nlink == 0;
}

journal_contents undo_folder::contents() const
{
    const int journal_fd = notes.descriptor();
    if (journal_fd < 0 || !own_journal(journal_fd))
        return {};
    return undo_journal::read(journal_fd, copies());
}

QList<QByteArray> undo_folder::copies() const
{
    QList<QByteArray> found;
    for (const QByteArray& name : names_in(dir.get()))
        if (has_copy(name))
            found << name;
    return found;
}

bool undo_folder::has_copy(const QByteArray& name) const
{
    struct stat status
    {};
    // A symbolic link or a subfolder with a copy's name is not counted.
    return undo_journal::is_copy_name(name) &&
           ::fstatat(dir.get(), name.constData(), &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(status.st_mode);
}

// A move cut off after the copy got its new name but before it lost the old one leaves the copy
// with two or more links; this finds the new name, fsyncs its folder and removes the old name.
QString undo_folder::finish_cut_off_move(const QByteArray& name, const QString& file)
{
    struct stat copy
    {};
    if (!undo_journal::is_copy_name(name) || ::fstatat(dir.get(), name.constData(), &copy, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(copy.st_mode) || copy.st_nlink < 2)
        return QString();
    // The names keep_lasting() gives, in the order it tries them: the move took the first one free.
    const QString beside = file + QStringLiteral(".undo-copy");
    const QString lasting_stem =
        lasting_folder(lasting) + QLatin1Char('/') + QFileInfo(file).fileName() + QStringLiteral(".undo-copy");
    for (const QString& stem : {beside, lasting_stem})
        for (int n = 1; n < 1000; ++n) {
            const QString to = stem + (n > 1 ? QStringLiteral("-%1").arg(n) : QString());
            struct stat named
            {};
            // The search of a stem stops at its first free name: a move takes the first free one,
            // so no later name can be the copy.
            if (::lstat(QFile::encodeName(to).constData(), &named) != 0)
                break;
            // Only a name for the copy itself, with the same device and inode, counts; for "a.jpg"
            // with "a.jpg.undo-copy" holding another file, "a.jpg.undo-copy-2" is checked next.
            if (!S_ISREG(named.st_mode) || named.st_dev != copy.st_dev || named.st_ino != copy.st_ino)
                continue;
            const vtl::unique_fd folder(
                open_at(AT_FDCWD, QFile::encodeName(QFileInfo(to).path()).constData(), O_RDONLY | O_DIRECTORY));
            // The new name must be on the disk before the old one goes, or a crash could leave the
            // copy with no name.
            if (!folder.valid() || ::fsync(folder.get()) != 0)
                return QString();
            remove_copy(name);
            return to;
        }
    return QString();
}

vtl::result<vtl::file_stamp> undo_folder::make_copy(int source_fd, const QByteArray& name)
{
    vtl::result<vtl::file_stamp> made = vtl::file_copy::copy_to_new(source_fd, dir.get(), name, false);
    if (made) {
        // Its way to the disk begins now, while the tool writes; force() waits for it.
        vtl::unique_fd copy(open_at(dir.get(), name.constData(), O_RDONLY | O_NONBLOCK));
        if (copy.valid())
            ::sync_file_range(copy.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        // Stored even when invalid, so that force() reports the copy it could not open again.
        unforced.push_back(std::move(copy));
    }
    return made;
}

vtl::status undo_folder::force()
{
    // Each copy, then the folder's entries and the journal: the photos the tool wrote meanwhile, which a flush of
    // the whole file system would take along, need not wait.
    std::vector<vtl::unique_fd> copies = std::exchange(unforced, {});
    for (const vtl::unique_fd& copy : copies)
        if (!copy.valid() || !vtl::file_copy::to_disk(copy.get()))
            return vtl::fail(copy.valid() ? system_error() : tr("a copy could not be opened again"));
    if (::fsync(dir.get()) != 0 || (notes.is_open() && ::fdatasync(notes.descriptor()) != 0))
        return vtl::fail(system_error());
    return vtl::success();
}

vtl::result<vtl::unique_fd> undo_folder::open_copy(const QByteArray& name, qint64 size,
                                                   const vtl::file_stamp* made) const
{
    const auto not_whole = [this, &name] {
        return vtl::fail(
            tr("its undo copy %1 is missing or was changed since it was made").arg(shown_path(copy_path(name))));
    };
    if (!undo_journal::is_copy_name(name))
        return not_whole();
    vtl::unique_fd copy(open_at(dir.get(), name.constData(), O_RDONLY | O_NONBLOCK));
    struct stat status
    {};
    // A copy with a second name, another owner or a size other than the recorded one is not taken
    // as whole.
    if (!copy.valid() || ::fstat(copy.get(), &status) != 0 || !S_ISREG(status.st_mode) ||
        status.st_uid != ::geteuid() || status.st_nlink != 1 || qint64(status.st_size) != size)
        return not_whole();
    if (made) {
        const vtl::file_stamp now = vtl::file_stamp::of_descriptor(copy.get());
        // A change in place shows in the change time, also when the size and the modification time were kept.
        if (!now.same_file(*made) || now.modified_ns != made->modified_ns || now.changed_ns != made->changed_ns)
            return not_whole();
    }
    return copy;
}

void undo_folder::remove_copy(const QByteArray& name)
{
    // The name check keeps the lock and the journal from being removed through this method.
    if (undo_journal::is_copy_name(name))
        ::unlinkat(dir.get(), name.constData(), 0);
}

void undo_folder::let_go_when_flushed(const QByteArray& name, const QString& file, int file_fd)
{
    struct stat status
    {};
    if (::fstat(file_fd, &status) != 0)
        return;
    // One descriptor for each file system: three files on the same disk share a single syncfs() in
    // let_go_flushed().
    if (unflushed.find(status.st_dev) == unflushed.end()) {
        // A descriptor of its own: a duplicate would hold the file's lock, if file_fd holds it, until the flush.
        const QByteArray reopened = "/proc/self/fd/" + QByteArray::number(file_fd);
        vtl::unique_fd fd(::open(reopened.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        unflushed.emplace(status.st_dev,
                          fd.valid() ? std::move(fd) : vtl::unique_fd(::fcntl(file_fd, F_DUPFD_CLOEXEC, 0)));
    }
    // Device and inode let let_go_flushed() tell whether the path still names this file.
    releasable << releasable_copy{name, file, status.st_dev, status.st_ino};
    // Bounds the copies that wait, the descriptors held and the work a kill would leave for the next start.
    if (releasable.size() >= 512)
        static_cast<void>(let_go_flushed());
}

vtl::status undo_folder::let_go_flushed()
{
    vtl::status flushed = vtl::success();
    // Flushing stops at the first failure; then no copy is removed, yet both lists are cleared, so
    // those copies stay in the folder.
    for (const auto& [device, fd] : unflushed)
        if (flushed && (!fd.valid() || ::syncfs(fd.get()) != 0))
            flushed = vtl::fail(system_error());
    if (flushed)
        for (const releasable_copy& copy : releasable) {
            struct stat now
            {};
            // stat() follows a link at the path, so only the file itself, still at the same device
            // and inode, lets its copy be removed.
            if (::stat(QFile::encodeName(copy.file).constData(), &now) == 0 && now.st_dev == copy.device &&
                now.st_ino == copy.inode)
                remove_copy(copy.name);
            else
                kept_aside << shown_path(copy.file) + QStringLiteral(" \u2014 ") +
                                  tr("another file took its place; the file as it was before the edit is kept as %1")
                                      .arg(shown_path(keep_lasting(copy.name, copy.file)));
        }
    unflushed.clear();
    releasable.clear();
    return flushed;
}

QStringList undo_folder::take_kept_aside()
{
    return std::exchange(kept_aside, QStringList());
}

QString undo_folder::lasting_folder(const QString& base)
{
    return base + QStringLiteral("/kept");
}

QString undo_folder::keep_lasting(const QByteArray& name, const QString& file)
{
    // The file's own folder is tried first; an empty result means that move failed and the lasting
    // folder is tried next.
    const QString beside = file + QStringLiteral(".undo-copy");
    QString kept = vtl::file_copy::move_to_free_name(dir.get(), name, beside, &first_free[beside]);
    if (!kept.isEmpty())
        return kept;
    const QString kept_folder = lasting_folder(lasting);
    QDir().mkpath(kept_folder);
    const vtl::unique_fd lasting_fd(
        open_at(AT_FDCWD, QFile::encodeName(kept_folder).constData(), O_RDONLY | O_DIRECTORY));
    // Made with the mode the user's mask gives; only the user's own folder is taken, and only its mode is changed.
    struct stat status
    {};
    // Only a folder the user owns has its mode changed; the check below still refuses one that did
    // not become private.
    if (lasting_fd.valid() && !private_folder(lasting_fd.get()) && ::fstat(lasting_fd.get(), &status) == 0 &&
        status.st_uid == ::geteuid())
        ::fchmod(lasting_fd.get(), 0700);
    const QString lasting_stem =
        kept_folder + QLatin1Char('/') + QFileInfo(file).fileName() + QStringLiteral(".undo-copy");
    if (lasting_fd.valid() && private_folder(lasting_fd.get()))
        kept = vtl::file_copy::move_to_free_name(dir.get(), name, lasting_stem, &first_free[lasting_stem]);
    // When both moves fail the copy stays in this folder, and its path here is returned.
    return kept.isEmpty() ? copy_path(name) : kept;
}

void undo_folder::remove_if_empty()
{
    // Any entry besides the lock and the journal keeps the folder.
    for (const QByteArray& name : names_in(dir.get()))
        if (name != lock_name && name != journal_name)
            return;
    ::unlinkat(dir.get(), journal_name, 0);
    ::unlinkat(dir.get(), lock_name, 0);
    const vtl::unique_fd base_fd(open_at(AT_FDCWD, QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY));
    if (base_fd.valid())
        ::unlinkat(base_fd.get(), QFile::encodeName(QFileInfo(folder_path).fileName()).constData(), AT_REMOVEDIR);
}
