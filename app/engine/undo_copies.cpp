#include "engine/undo_copies.h"

#include "engine/file_paths.h"
#include "engine/undo_folder.h"
#include "engine/undo_settling.h"

#include "vtl/file_copy.h"
#include "vtl/in_place_write.h"
#include "vtl/locked_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

#include <algorithm>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

namespace {

// On file systems with fine times, only files up to this size get a digest: reading a larger one takes longer than
// the tick of the file clock in which a change would not show in the stamp.
constexpr qint64 digested_size = qint64(1) << 20;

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
    return QLocale().formattedDataSize(std::max<qint64>(0, bytes));
}

bool same_device(const QString& a, const QString& b)
{
    struct stat first
    {
    }, second{};
    return ::stat(QFile::encodeName(a).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(b).constData(), &second) == 0 && first.st_dev == second.st_dev;
}

// A digest of the file as a write left it, where its stamp cannot show a later change of the same size: on file
// systems with coarse times (a second on FAT cards), and for a change within the tick of the file clock that the
// write ended in.
QByteArray digest_where_needed(int fd, const vtl::file_stamp& stamp)
{
    if (stamp.coarse_times() || (!stamp.shows_later_changes() && stamp.size <= digested_size))
        return vtl::file_copy::digest(fd);
    return QByteArray();
}

} // namespace

undo_copies::undo_copies(const QString& base_folder) : base(base_folder), free_space(statvfs_free_space) {}

undo_copies::~undo_copies()
{
    if (!dir)
        return;
    static_cast<void>(dir->let_go_flushed());
    undo_settling::at_exit(*dir);
}

QString undo_copies::default_base()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    QString folder = state;
    for (const QString& name : {QCoreApplication::organizationName(), QCoreApplication::applicationName()})
        if (!name.isEmpty())
            folder += QLatin1Char('/') + name;
    return folder;
}

QString undo_copies::former_base()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void undo_copies::set_free_space_probe(free_space_probe probe)
{
    free_space = std::move(probe);
}

undo_folder* undo_copies::open_folder()
{
    // The copies of a folder that was removed are gone with it, and it takes no new one: they go into a new folder.
    std::unique_ptr<undo_folder> removed;
    if (dir && dir->removed())
        removed = std::move(dir);
    if (!dir) {
        auto made = undo_folder::create(base);
        if (made)
            dir = std::move(made).value();
        else
            folder_failure = made.reason();
    }
    if (dir && removed)
        dir->name_after(*removed);
    return dir.get();
}

QString undo_copies::folder()
{
    return open_folder() ? dir->path() : QString();
}

QString undo_copies::name_of(const undo_record& record) const
{
    return QFileInfo(record.copy).fileName();
}

vtl::result<vtl::unique_fd> undo_copies::open_copy(const undo_record& record) const
{
    // A copy of a folder that was removed went with it; its name may stand for another copy of the folder now.
    if (!dir || record.copy != dir->copy_path(QFile::encodeName(name_of(record))))
        return vtl::fail(
            tr("its undo copy %1 is missing or was changed since it was made").arg(shown_path(record.copy)));
    return dir->open_copy(QFile::encodeName(name_of(record)), record.before.size, &record.copy_made);
}

vtl::status undo_copies::room_for_write(const QString& path, const vtl::file_stamp& file)
{
    if (!open_folder())
        return vtl::fail(tr("%1; not written").arg(folder_failure));
    // The tool writes the new version beside the file where it lies (through a link, that may be another file
    // system), then copies it over the file, which grows in place. What each file system involved must take:
    struct need
    {
        QString folder;
        qint64 bytes = 0;
        bool copy = false;
    };
    std::vector<need> needs;
    const auto add = [&needs](const QString& folder, qint64 bytes, bool copy) {
        for (need& known : needs)
            if (same_device(known.folder, folder)) {
                known.bytes += bytes;
                known.copy = known.copy || copy;
                return;
            }
        needs.push_back({folder, bytes, copy});
    };
    const QString copies = dir->path();
    const QString lies = QFileInfo(vtl::in_place_write::where_it_lies(path)).absolutePath();
    add(copies, file.size, true);
    // The temporary file, and the growth in place of the file beside it.
    add(lies, file.size + 2 * growth_allowance, false);
    for (const need& each : needs) {
        const qint64 free = free_space(each.folder);
        if (free - each.bytes >= free_space_margin)
            continue;
        const QString needed = size_text(each.bytes), has = size_text(std::max<qint64>(0, free)),
                      margin = size_text(free_space_margin);
        if (each.copy && each.bytes > file.size)
            return vtl::fail(tr("there is not enough free space for its undo copy and the metadata tool's write in "
                                "%1 (they need %2, %3 are free, of which %4 are kept free); not written")
                                 .arg(shown_path(copies), needed, has, margin));
        if (each.copy)
            return vtl::fail(tr("there is not enough free space for its undo copy in %1 (it needs %2, %3 are free, of "
                                "which %4 are kept free); not written")
                                 .arg(shown_path(copies), needed, has, margin));
        return vtl::fail(tr("there is not enough free space in its folder for the metadata tool's write (it needs "
                            "%1, %2 are free, of which %3 are kept free); not written")
                             .arg(needed, has, margin));
    }
    return vtl::success();
}

vtl::result<undo_record> undo_copies::make_copy(const QString& path, const vtl::locked_file& file)
{
    if (!open_folder())
        return vtl::fail(tr("%1; not written").arg(folder_failure));
    const vtl::file_stamp stamp = file.stamp();
    // A change while the copy is made must show when the stamp is taken again.
    stamp.wait_until_changes_show();
    const QByteArray name = dir->next_name();
    const vtl::result<vtl::file_stamp> made = dir->make_copy(file.descriptor(), name);
    if (!made)
        return vtl::fail(tr("its undo copy could not be made (%1); not written").arg(made.reason()));
    if (file.stamp() != stamp) {
        dir->remove_copy(name);
        return vtl::fail(tr("it changed while its undo copy was made; not written"));
    }
    if (const vtl::status noted = dir->journal().note_write(name, path, stamp); !noted) {
        dir->remove_copy(name);
        return vtl::fail(tr("its undo copy could not be noted in %1 (%2); not written")
                             .arg(shown_path(dir->path()), noted.reason()));
    }
    undo_record record;
    record.copy = dir->copy_path(name);
    record.copy_made = made.value();
    record.before = stamp;
    return record;
}

vtl::status undo_copies::force_copies()
{
    return dir ? dir->force() : vtl::success();
}

vtl::status undo_copies::check_copy(const undo_record& record) const
{
    if (!dir || record.empty())
        return vtl::fail(tr("its undo copy is missing"));
    const vtl::result<vtl::unique_fd> copy = open_copy(record);
    return copy ? vtl::success() : vtl::failure{copy.reason()};
}

void undo_copies::written(const vtl::locked_file& file, undo_record& record)
{
    // A file the write made smaller keeps the blocks its copy needs: putting the copy back then reserves nothing,
    // which would change the file's times before its first byte, and a restore cut off there would look like
    // another program's change to the next start.
    const vtl::result<vtl::unique_fd> writable =
        vtl::file_copy::open_checked(QStringLiteral("/proc/self/fd/%1").arg(file.descriptor()), file.stamp());
    if (writable)
        static_cast<void>(vtl::file_copy::reserve(writable.value().get(), record.before.size));
    record.after = file.stamp();
    record.digest = digest_where_needed(file.descriptor(), record.after);
    // Without this line a later start takes the write for one cut off, and settles it the same.
    const QByteArray name = QFile::encodeName(name_of(record));
    static_cast<void>(dir->journal().note_done(name, record.after, record.digest));
    if (record.doubtful)
        static_cast<void>(dir->journal().note_doubt(name));
}

QString undo_copies::drop(const QString& path, undo_record& record)
{
    if (record.empty())
        return QString();
    if (vtl::file_stamp::of(path) == record.before) {
        forget(record);
        return QString();
    }
    return tr("it was changed by another program while it was being written; the file as it was before is kept as %1")
        .arg(shown_path(keep_lasting(path, record)));
}

void undo_copies::forget(undo_record& record)
{
    if (dir && !record.empty())
        dir->remove_copy(QFile::encodeName(name_of(record)));
    record = undo_record();
}

QStringList undo_copies::let_go(records& kept)
{
    QStringList told;
    for (auto& [path, record] : kept) {
        const QByteArray name = QFile::encodeName(name_of(record));
        // A copy that is not there any more has nothing left to keep.
        if (record.empty() || !dir || !dir->has_copy(name))
            continue;
        const vtl::result<vtl::unique_fd> file = vtl::file_copy::open_regular(path, O_RDONLY);
        bool chosen = false;
        if (file && record.undo_failed) {
            const vtl::result<vtl::unique_fd> copy = open_copy(record);
            chosen = copy && vtl::file_copy::same_contents(file.value().get(), copy.value().get());
        } else if (file && !record.doubtful) {
            chosen = undo_settling::holds_written(file.value().get(), record.after, record.digest);
        }
        if (chosen) {
            dir->let_go_when_flushed(name, path, file.value().get());
            continue;
        }
        const QString why = record.undo_failed ? tr("an undo of it failed")
                            : record.doubtful  ? tr("the metadata tool reported an error as it wrote it")
                                               : tr("it was changed, moved or replaced since it was written");
        told << shown_path(path) + QStringLiteral(" \u2014 ") +
                    tr("%1; the file as it was before the edit is kept as %2")
                        .arg(why, shown_path(keep_lasting(path, record)));
    }
    if (dir) {
        static_cast<void>(dir->let_go_flushed());
        told << dir->take_kept_aside();
    }
    kept.clear();
    return told;
}

vtl::status undo_copies::begin_undo()
{
    if (!open_folder())
        return vtl::fail(folder_failure);
    return dir->journal().note_undo();
}

vtl::status undo_copies::put_back(const QString& path, undo_record& record)
{
    if (!dir || record.empty()) {
        record = undo_record();
        return vtl::fail(tr("its undo copy is missing; not restored"));
    }
    const QByteArray name = QFile::encodeName(name_of(record));
    const vtl::result<vtl::unique_fd> copy = open_copy(record);
    if (!copy) {
        record = undo_record();
        return vtl::fail(tr("%1; not restored").arg(copy.reason()));
    }
    record.undo_failed = true;
    const auto stays_available = [](const QString& why) {
        return vtl::fail(tr("%1; not restored; Undo stays available for it").arg(why));
    };
    // Another try would find it so again.
    const auto changed_since = [&] {
        record.undo_failed = false;
        const QString kept = keep_lasting(path, record);
        return vtl::fail(tr("it was changed by another program since the edit; not restored; the file as it was "
                            "before the edit is kept as %1")
                             .arg(shown_path(kept)));
    };
    const vtl::result<vtl::locked_file> file = vtl::locked_file::open(path, vtl::locked_file::access::read);
    // A folder or pipe in the file's place is a change another try would not undo.
    if (!file && !undo_settling::other_kind_at(path))
        return stays_available(file.reason());
    // Taken before the file is judged: open_checked() then refuses a change made while it was.
    const vtl::file_stamp now = file ? file.value().stamp() : vtl::file_stamp();
    if (file && vtl::file_copy::same_contents(file.value().descriptor(), copy.value().get())) {
        // Already given back, by a try whose last step failed.
        static_cast<void>(dir->journal().note_restored(name));
        dir->let_go_when_flushed(name, path, file.value().descriptor());
        record = undo_record();
        return vtl::success();
    }
    const bool as_left = record.left.exists && now == record.left;
    if (!file || (!as_left && !undo_settling::holds_written(file.value().descriptor(), record.after, record.digest)))
        return changed_since();
    if (const vtl::status noted = dir->journal().note_restore(name); !noted) {
        // Nothing in the journal may say that an undo was asked for, and the end of the program would let the copy
        // go with the file as the edit left it.
        const QString why = tr("the undo could not be noted in %1 (%2)").arg(shown_path(dir->path()), noted.reason());
        const QString kept = keep_lasting(path, record);
        if (!record.empty())
            return stays_available(why);
        return vtl::fail(
            tr("%1; not restored; the file as it was before the edit is kept as %2").arg(why, shown_path(kept)));
    }
    const vtl::result<vtl::unique_fd> target = vtl::file_copy::open_checked(path, now);
    if (!target && vtl::file_stamp::of(path) != now)
        return changed_since();
    if (!target)
        return stays_available(target.reason());
    const vtl::status written = vtl::file_copy::write_over(copy.value().get(), record.before.size, target.value().get(),
                                                           record.before.modified_ns);
    if (!written) {
        // What the failure left tells another try, and a later start, whether it is its own half-finished restore.
        record.left = vtl::file_stamp::of_descriptor(target.value().get());
        static_cast<void>(dir->journal().note_unrestored(name, record.left));
        return vtl::fail(tr("putting its copy back failed (%1); the copy is kept as %2; Undo stays available for it")
                             .arg(written.reason(), shown_path(record.copy)));
    }
    if (!vtl::file_copy::still_at(path, target.value().get())) {
        // The copy went into a file that lost its name meanwhile: it is no longer the one at the path.
        static_cast<void>(vtl::file_copy::to_disk(target.value().get()));
        record.undo_failed = false;
        const QString kept = keep_lasting(path, record);
        return vtl::fail(tr("another file took its place while it was being put back; not restored; the file as it "
                            "was before the edit is kept as %1")
                             .arg(shown_path(kept)));
    }
    static_cast<void>(dir->journal().note_restored(name));
    dir->let_go_when_flushed(name, path, target.value().get());
    record = undo_record();
    return vtl::success();
}

vtl::status undo_copies::finish_restores()
{
    return dir ? dir->let_go_flushed() : vtl::success();
}

vtl::status undo_copies::put_back_into(int fd, const undo_record& record)
{
    if (!dir || record.empty())
        return vtl::fail(tr("its undo copy is missing"));
    const vtl::result<vtl::unique_fd> copy = open_copy(record);
    if (!copy)
        return vtl::failure{copy.reason()};
    // Opened anew for writing through the descriptor, which reaches the file whatever name it has now.
    const vtl::result<vtl::unique_fd> target =
        vtl::file_copy::open_checked(QStringLiteral("/proc/self/fd/%1").arg(fd), vtl::file_stamp::of_descriptor(fd));
    if (!target)
        return vtl::failure{target.reason()};
    if (const vtl::status written = vtl::file_copy::write_over(copy.value().get(), record.before.size,
                                                               target.value().get(), record.before.modified_ns);
        !written)
        return written;
    return vtl::file_copy::to_disk(target.value().get());
}

QString undo_copies::keep_lasting(const QString& path, undo_record& record)
{
    if (!dir || record.empty() || record.copy != dir->copy_path(QFile::encodeName(name_of(record))))
        return record.copy;
    const QByteArray name = QFile::encodeName(name_of(record));
    const QString kept = dir->keep_lasting(name, path);
    if (kept != dir->copy_path(name))
        record = undo_record();
    return kept;
}

QString undo_copies::settle(const QString& path, undo_record& record, const vtl::locked_file& file)
{
    if (!dir || record.empty())
        return QString();
    journal_entry entry;
    entry.path = path;
    entry.before = record.before;
    const settled result = undo_settling::cut_off_write(*dir, QFile::encodeName(name_of(record)), entry, file);
    static_cast<void>(dir->let_go_flushed());
    if (result.copy_gone)
        record = undo_record();
    return result.told;
}

QStringList undo_copies::settle_abandoned(const QStringList& bases)
{
    return undo_settling::abandoned(bases);
}
