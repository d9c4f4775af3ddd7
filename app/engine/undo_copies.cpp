#include "engine/undo_copies.h"

#include "vtl/file_copy.h"
#include "vtl/in_place_write.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The folder's journal, appended to and never rewritten, one line a step: "write N PATH STAMP" just before the
// file is written after its copy N was made, "done N STAMP" once the write changed it, "restore N" just before copy
// N is put back and "unrestored N STAMP" when putting it back failed and left the file so. A copy put back is removed,
// so a copy that is still there after "restore N" was cut off. A line cut off when the program ended lacks its line
// break and does not count: the step it notes had not begun.
const QLatin1String journal_name("journal");

// What the journal holds of one copy: the file, as it was copied, and as the write left it (absent while the write
// runs).
struct journal_entry
{
    enum class restore_state
    {
        none,
        begun,
        failed
    };

    QString path;
    vtl::file_stamp before;
    vtl::file_stamp after;
    restore_state restore = restore_state::none;
    vtl::file_stamp left; // as a restore that failed left the file
};

qint64 statvfs_free_space(const QString& folder)
{
    struct statvfs info
    {};
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

QString size_text(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes);
}

QString name_of(const QString& path)
{
    return QFileInfo(path).fileName();
}

QByteArray stamp_text(const vtl::file_stamp& stamp)
{
    return QByteArray::number(quint64(stamp.device)) + ' ' + QByteArray::number(quint64(stamp.inode)) + ' ' +
           QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.modified_ns) + ' ' +
           QByteArray::number(stamp.changed_ns);
}

bool read_stamp(const QList<QByteArray>& fields, int from, vtl::file_stamp* stamp)
{
    if (fields.size() != from + 5)
        return false;
    stamp->exists = true;
    stamp->device = dev_t(fields[from].toULongLong());
    stamp->inode = ino_t(fields[from + 1].toULongLong());
    stamp->size = fields[from + 2].toLongLong();
    stamp->modified_ns = fields[from + 3].toLongLong();
    stamp->changed_ns = fields[from + 4].toLongLong();
    return true;
}

// Reads a journal: its entries by copy name.
std::map<QString, journal_entry> read_journal(const QString& file)
{
    std::map<QString, journal_entry> entries;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return entries;
    QList<QByteArray> lines = in.readAll().split('\n');
    lines.removeLast(); // empty after the last line break, or a line cut off
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields[0] == "write" && fields.size() == 8) {
            journal_entry entry;
            entry.path = QFile::decodeName(QByteArray::fromHex(fields[2]));
            if (read_stamp(fields.mid(3), 0, &entry.before) && !entry.path.isEmpty())
                entries[QString::fromLatin1(fields[1])] = entry;
            continue;
        }
        const auto entry = fields.size() >= 2 ? entries.find(QString::fromLatin1(fields[1])) : entries.end();
        if (entry == entries.end())
            continue;
        if (fields[0] == "done")
            read_stamp(fields, 2, &entry->second.after);
        else if (fields[0] == "restore" && fields.size() == 2)
            entry->second.restore = journal_entry::restore_state::begun;
        else if (fields[0] == "unrestored" && read_stamp(fields, 2, &entry->second.left))
            entry->second.restore = journal_entry::restore_state::failed;
    }
    return entries;
}

// Removes the folder of copies, but for the copies that never settled: they stay for the next start, with the
// journal and the lock that marks the folder as abandoned once its program is gone.
void clear_folder(const QString& folder, QStringList unsettled)
{
    if (!unsettled.isEmpty())
        unsettled << journal_name << QStringLiteral("lock");
    QDir files(folder);
    for (const QString& name : files.entryList(QDir::Files | QDir::Hidden))
        if (!unsettled.contains(name))
            files.remove(name);
    if (unsettled.isEmpty())
        QDir().rmdir(folder);
}

struct settled_entry
{
    bool settled = true; // false when the copy and its note must stay for a later try
    QString told;        // what the user should hear of, without the file's name
};

// A write of the tool cut off: the file is its copy (the tool had not begun to copy back), the tool's complete new
// version, or a mix of the two, which gets its copy back. Anything else is someone else's; the tool's temporary
// file is then set aside.
settled_entry settle_write(const journal_entry& entry, const QString& copy)
{
    settled_entry result;
    const QString temporary = vtl::in_place_write::temporary_path(entry.path);
    struct stat left
    {};
    const bool has_temporary = ::lstat(QFile::encodeName(temporary).constData(), &left) == 0 && S_ISREG(left.st_mode);
    const auto drop_temporary = [&] {
        if (has_temporary)
            QFile::remove(temporary);
    };
    const auto set_temporary_aside = [&](const QString& why) {
        if (!has_temporary) {
            result.told = why;
            return;
        }
        const QString kept = vtl::in_place_write::set_aside(temporary, QStringLiteral("kept"));
        result.told = kept.isEmpty() ? undo_copies::tr("%1; the metadata tool's temporary file %2 lies beside it")
                                           .arg(why, name_of(temporary))
                                     : undo_copies::tr("%1; the metadata tool's temporary file %2 was kept as %3")
                                           .arg(why, name_of(temporary), name_of(kept));
    };

    const vtl::file_stamp now = vtl::file_stamp::of(entry.path);
    if (!now.exists) {
        set_temporary_aside(undo_copies::tr("a write was cut off, and the file is not there any more"));
        return result;
    }
    if (!now.same_file(entry.before)) {
        set_temporary_aside(undo_copies::tr("a write was cut off, and the file was replaced since; it was left as "
                                            "it is"));
        return result;
    }
    if (vtl::file_copy::same_contents(entry.path, copy)) {
        drop_temporary();
        return result;
    }
    if (!has_temporary)
        return result; // the tool finished and removed its temporary file
    if (vtl::file_copy::same_contents(entry.path, temporary)) {
        drop_temporary();
        return result;
    }
    if (vtl::file_copy::cut_off_copy(entry.path, copy, temporary)) {
        QString error;
        if (!vtl::file_copy::copy_over(copy, entry.path, &error, entry.before.modified_ns, true)) {
            result.settled = false;
            result.told = undo_copies::tr("a write was cut off in the middle and left it damaged; giving it back "
                                          "as it was failed (%1)")
                              .arg(error);
            return result;
        }
        drop_temporary();
        result.told = undo_copies::tr("a write was cut off in the middle; the file was given back as it was before");
        return result;
    }
    set_temporary_aside(undo_copies::tr("a write was cut off, and the file was changed since; it was left as it is"));
    return result;
}

// Moves the copy beside the file under a name of its own, so that it outlives the folder of copies. Its new path,
// or an empty text when it could not be moved.
QString move_beside(const QString& copy, const QString& file)
{
    return vtl::file_copy::move_to_free_name(copy, file + QStringLiteral(".undo-copy"));
}

settled_entry keep_copy_beside(const journal_entry& entry, const QString& copy, const QString& why)
{
    settled_entry result;
    const QString kept = move_beside(copy, entry.path);
    result.settled = !kept.isEmpty();
    result.told = undo_copies::tr("%1; the file as it was before the edit is kept as %2")
                      .arg(why, kept.isEmpty() ? copy : name_of(kept));
    return result;
}

// An undo that was cut off: the file is as the edit left it (the undo had not come to it), or the copy's head on
// the rest of the edited file, which the copy then finishes. Anything else is someone else's; the copy is then
// kept beside the file.
settled_entry settle_cut_off_restore(const journal_entry& entry, const QString& copy)
{
    settled_entry result;
    const vtl::file_stamp now = vtl::file_stamp::of(entry.path);
    // Writing moves the modification time, which the restore sets back only once it is done.
    const bool untouched =
        now.same_file(entry.after) && now.size == entry.after.size && now.modified_ns == entry.after.modified_ns;
    if (untouched || (now.same_file(entry.after) && vtl::file_copy::same_contents(entry.path, copy)))
        return result;
    // The restore writes the copy from the start and cuts the file to the copy's size only at the end: until then
    // the file keeps the edited file's size, or, past it, holds the copy's head alone.
    const bool cut_off = now.same_file(entry.after) &&
                         (now.size == entry.after.size ||
                          (now.size > entry.after.size && vtl::file_copy::equal_head(entry.path, copy) == now.size));
    QString error;
    if (cut_off && vtl::file_copy::copy_over(copy, entry.path, &error, entry.before.modified_ns, true)) {
        result.told = undo_copies::tr("an undo was cut off in the middle; it was finished");
        return result;
    }
    return keep_copy_beside(entry, copy,
                            now.exists ? undo_copies::tr("an undo was cut off, and the file was changed since")
                                       : undo_copies::tr("an undo was cut off, and the file is not there any more"));
}

// An undo that failed and left the file as the journal says. The user was told that Undo stays available for it:
// a file the failure left untouched keeps its copy beside it; one it left part restored is finished.
settled_entry settle_failed_restore(const journal_entry& entry, const QString& copy)
{
    const vtl::file_stamp now = vtl::file_stamp::of(entry.path);
    if (now.same_file(entry.after) && vtl::file_copy::same_contents(entry.path, copy))
        return {};
    if (now != entry.left)
        return keep_copy_beside(entry, copy,
                                now.exists ? undo_copies::tr("an undo failed, and the file was changed since")
                                           : undo_copies::tr("an undo failed, and the file is not there any more"));
    if (now == entry.after)
        return keep_copy_beside(entry, copy,
                                undo_copies::tr("an undo failed, and the file was left as the edit left it"));
    settled_entry result;
    QString error;
    if (vtl::file_copy::copy_over(copy, entry.path, &error, entry.before.modified_ns, true)) {
        result.told = undo_copies::tr("an undo was cut off in the middle; it was finished");
        return result;
    }
    return keep_copy_beside(entry, copy,
                            undo_copies::tr("an undo failed in the middle, and finishing it failed (%1)").arg(error));
}

} // namespace

undo_copies::undo_copies(const QString& base_folder) : base(base_folder), free_space(statvfs_free_space) {}

undo_copies::~undo_copies()
{
    if (dir.isEmpty())
        return;
    clear_folder(dir, QStringList(unsettled.begin(), unsettled.end()));
    ::close(journal_fd);
    ::close(lock_fd);
}

QString undo_copies::default_base()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void undo_copies::set_free_space_probe(free_space_probe probe)
{
    free_space = std::move(probe);
}

QString undo_copies::folder()
{
    if (!dir.isEmpty())
        return dir;
    if (!QDir().mkpath(base))
        return QString();
    // Made under a hidden name and locked before it gets its real one, so that a program starting meanwhile never
    // takes it for the folder of one that ended.
    QByteArray pattern = QFile::encodeName(base + QStringLiteral("/.undo-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return QString();
    const QString made = QFile::decodeName(pattern);
    const auto open_new = [&made](const QString& name, int flags) {
        return ::open(QFile::encodeName(made + QLatin1Char('/') + name).constData(),
                      flags | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    };
    lock_fd = open_new(QStringLiteral("lock"), O_RDWR);
    journal_fd = open_new(journal_name, O_WRONLY | O_APPEND);
    const QString named = base + QLatin1Char('/') + name_of(made).mid(1);
    if (lock_fd < 0 || journal_fd < 0 || ::flock(lock_fd, LOCK_EX | LOCK_NB) != 0 ||
        ::rename(pattern.constData(), QFile::encodeName(named).constData()) != 0) {
        for (int* fd : {&lock_fd, &journal_fd}) {
            if (*fd >= 0)
                ::close(*fd);
            *fd = -1;
        }
        QFile::remove(made + QStringLiteral("/lock"));
        QFile::remove(made + QLatin1Char('/') + journal_name);
        QDir().rmdir(made);
        return QString();
    }
    dir = named;
    return dir;
}

bool undo_copies::note(const QByteArray& line)
{
    if (journal_fd < 0)
        return false;
    const QByteArray text = line + '\n';
    struct stat before
    {};
    if (::fstat(journal_fd, &before) != 0)
        return false;
    ssize_t written = -1;
    do
        written = ::write(journal_fd, text.constData(), size_t(text.size()));
    while (written < 0 && errno == EINTR);
    if (written == text.size())
        return true;
    // A line written in part would run into the next one, which would then not count. Without the cut the
    // journal can no longer be trusted, and nothing more is written through it.
    if (written > 0 && ::ftruncate(journal_fd, before.st_size) != 0) {
        ::close(journal_fd);
        journal_fd = -1;
    }
    return false;
}

undo_record undo_copies::keep(const QString& path, QString* why)
{
    const QString folder_path = folder();
    if (folder_path.isEmpty()) {
        *why = tr("no folder for its undo copy could be made in %1; not written").arg(base);
        return {};
    }
    const vtl::file_stamp stamp = vtl::file_stamp::of(path);
    if (!stamp.exists) {
        *why = tr("the file is not there any more");
        return {};
    }
    // A change while the copy is made must show when the stamp is taken again.
    stamp.wait_until_changes_show();
    const qint64 free = free_space(folder_path);
    if (free - stamp.size < free_space_margin) {
        *why = tr("there is not enough free space for its undo copy in %1 (it needs %2, %3 are free, of which %4 are "
                  "kept free); not written")
                   .arg(folder_path, size_text(stamp.size), size_text(std::max<qint64>(0, free)),
                        size_text(free_space_margin));
        return {};
    }

    undo_record record;
    const QByteArray name = QByteArray::number(++taken);
    record.copy = folder_path + QLatin1Char('/') + QString::fromLatin1(name);
    record.before = stamp;
    QString error;
    if (!vtl::file_copy::clone(path, record.copy, &error)) {
        *why = tr("its undo copy could not be made (%1); not written").arg(error);
        return {};
    }
    if (vtl::file_stamp::of(path) != stamp) {
        QFile::remove(record.copy);
        *why = tr("it changed while its undo copy was made; not written");
        return {};
    }
    if (!note("write " + name + ' ' + QFile::encodeName(path).toHex() + ' ' + stamp_text(stamp))) {
        QFile::remove(record.copy);
        *why = tr("its undo copy could not be noted in %1; not written").arg(folder_path);
        return {};
    }
    unsettled << QString::fromLatin1(name);
    return record;
}

void undo_copies::written(const QString& path, undo_record& record)
{
    record.after = vtl::file_stamp::of(path);
    // Without this line a later start takes the write for one cut off, and settles it the same.
    const QString name = name_of(record.copy);
    note("done " + name.toLatin1() + ' ' + stamp_text(record.after));
    unsettled.remove(name);
}

void undo_copies::release(undo_record& record)
{
    unsettled.remove(name_of(record.copy));
    if (!record.copy.isEmpty())
        QFile::remove(record.copy);
    record = undo_record();
}

bool undo_copies::restore(const QString& path, undo_record& record, QString* why)
{
    const QByteArray name = name_of(record.copy).toLatin1();
    if (!note("restore " + name)) {
        *why = tr("the undo could not be noted in %1; not restored; Undo stays available for it").arg(dir);
        return false;
    }
    QString error;
    if (!vtl::file_copy::copy_over(record.copy, path, &error, record.before.modified_ns)) {
        record.after = vtl::file_stamp::of(path);
        unsettled << QString::fromLatin1(name);
        // What the failure left tells a later start whether to finish the restore or keep the copy.
        note("unrestored " + name + ' ' + stamp_text(record.after));
        *why = tr("putting its copy back failed (%1); the copy is kept as %2; Undo stays available for it")
                   .arg(error, record.copy);
        return false;
    }
    release(record);
    return true;
}

QString undo_copies::keep_beside(const QString& path, undo_record& record)
{
    QString kept = move_beside(record.copy, path);
    if (kept.isEmpty())
        kept = move_beside(record.copy, base + QLatin1Char('/') + name_of(path));
    if (kept.isEmpty())
        return record.copy;
    release(record);
    return kept;
}

QString undo_copies::settle(const QString& path, undo_record& record)
{
    journal_entry entry;
    entry.path = path;
    entry.before = record.before;
    const settled_entry result = settle_write(entry, record.copy);
    if (result.settled)
        release(record);
    return result.told;
}

QStringList undo_copies::settle_abandoned(const QString& base)
{
    QStringList told;
    const QDir folders(base);
    for (const QString& name : folders.entryList({QStringLiteral("undo-*")}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString folder = folders.filePath(name);
        const int lock = ::open(QFile::encodeName(folder + QStringLiteral("/lock")).constData(), O_RDWR | O_CLOEXEC);
        // A lock still held is that of a running program.
        if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            if (lock >= 0)
                ::close(lock);
            continue;
        }
        QDir copies(folder);
        QStringList unsettled_here;
        for (const auto& [copy, entry] : read_journal(copies.filePath(journal_name))) {
            // A copy already let go settled; one of a write that was done waits only for an undo of that file.
            if (!copies.exists(copy) || (entry.after.exists && entry.restore == journal_entry::restore_state::none))
                continue;
            const QString copy_path = copies.filePath(copy);
            const settled_entry result = !entry.after.exists ? settle_write(entry, copy_path)
                                         : entry.restore == journal_entry::restore_state::failed
                                             ? settle_failed_restore(entry, copy_path)
                                             : settle_cut_off_restore(entry, copy_path);
            if (!result.told.isEmpty())
                told << QDir::toNativeSeparators(entry.path) + QStringLiteral(" \u2014 ") + result.told;
            if (!result.settled)
                unsettled_here << copy;
        }
        clear_folder(folder, unsettled_here);
        ::close(lock);
    }
    return told;
}
