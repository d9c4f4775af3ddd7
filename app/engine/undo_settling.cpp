#include "engine/undo_settling.h"

#include "engine/file_paths.h"
#include "engine/undo_folder.h"
#include "engine/undo_journal.h"

#include "vtl/file_copy.h"
#include "vtl/in_place_write.h"
#include "vtl/locked_file.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <iostream>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace undo_settling {

namespace {

using restore_state = journal_entry::restore_state;

// What a restore cut off by a kill has put back, unless the kill came within its first page. A file whose head
// agrees with the copy for less, such as one whose tags another program edited in place since, keeps its copy.
constexpr qint64 restored_first = 4096;

// The texts of settling are those of the store of copies.
struct texts
{
    Q_DECLARE_TR_FUNCTIONS(undo_copies)
};

settled keep_lasting(undo_folder& folder, const QByteArray& name, const journal_entry& entry, const QString& why)
{
    const QString kept = folder.keep_lasting(name, entry.path);
    settled result;
    result.copy_gone = kept != folder.copy_path(name);
    result.told = texts::tr("%1; the file as it was before the edit is kept as %2").arg(why, shown_path(kept));
    return result;
}

// Forces the file to the disk, then lets the copy go.
settled let_go(undo_folder& folder, const QByteArray& name, const journal_entry& entry, int file_fd,
               const QString& told = QString())
{
    folder.let_go_when_flushed(name, entry.path, file_fd);
    settled result;
    result.copy_gone = true;
    result.told = told;
    return result;
}

// Puts the copy back into the file, which must be in the state expected, and forces it to the disk. Noted first,
// and when it fails, the state it left, so that a later start tells its own half-finished restore from a change
// by another program.
vtl::status restore_now(undo_folder& folder, const QByteArray& name, const journal_entry& entry,
                        const vtl::file_stamp& expected)
{
    const vtl::result<vtl::unique_fd> copy = folder.open_copy(name, entry.before.size);
    if (!copy)
        return vtl::failure{copy.reason()};
    const vtl::result<vtl::unique_fd> target = vtl::file_copy::open_checked(entry.path, expected);
    if (!target)
        return vtl::failure{target.reason()};
    if (const vtl::status noted = folder.journal().note_restore(name); !noted)
        return noted;
    vtl::status written = vtl::file_copy::write_over(copy.value().get(), entry.before.size, target.value().get(),
                                                     entry.before.modified_ns);
    if (written)
        written = vtl::file_copy::to_disk(target.value().get());
    if (written && !vtl::file_copy::still_at(entry.path, target.value().get()))
        return vtl::fail(texts::tr("another file took its place meanwhile"));
    if (!written)
        static_cast<void>(folder.journal().note_unrestored(name, vtl::file_stamp::of_descriptor(target.value().get())));
    else
        static_cast<void>(folder.journal().note_restored(name));
    return written;
}

// Where the tool puts its new version of the file: beside it where it lies, as it writes it there.
QString tool_temporary(const QString& path)
{
    return vtl::in_place_write::temporary_path(vtl::in_place_write::where_it_lies(path));
}

// When the copy was made; the tool begins its write only after it. Without a whole copy nothing tells.
qint64 copy_made_ns(undo_folder& folder, const QByteArray& name, const journal_entry& entry)
{
    const vtl::result<vtl::unique_fd> copy = folder.open_copy(name, entry.before.size);
    return copy ? vtl::file_stamp::of_descriptor(copy.value().get()).modified_ns : std::numeric_limits<qint64>::max();
}

// Whether the file under the tool's temporary name may be what the write left: a regular file that came into
// being after the copy was made. One older than that (a file of the user's own, one beside a photo copied ahead of
// its write) is someone else's. Times kept to the second or two are taken as late as they may be.
bool left_by_the_write(const QString& temporary, qint64 copy_made)
{
    struct stat status
    {};
    if (::lstat(QFile::encodeName(temporary).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    const vtl::file_stamp found = vtl::file_stamp::of(temporary);
    const qint64 tick = found.coarse_times() ? qint64(2000000000) : 0;
    return found.changed_ns + tick >= copy_made;
}

// Takes the tool's temporary file out of the way under a name of its own, never deleting it; what to add to the
// user's message.
QString set_temporary_aside(const QString& temporary, qint64 copy_made)
{
    if (!left_by_the_write(temporary, copy_made))
        return QString();
    const QString kept = vtl::in_place_write::set_aside(temporary, QStringLiteral("kept"));
    return kept.isEmpty()
               ? texts::tr("; the metadata tool's temporary file %1 lies beside it").arg(shown_path(temporary))
               : texts::tr("; the metadata tool's temporary file was kept as %1").arg(shown_path(kept));
}

settled keep_with_temporary(undo_folder& folder, const QByteArray& name, const journal_entry& entry, const QString& why)
{
    return keep_lasting(folder, name, entry,
                        why + set_temporary_aside(tool_temporary(entry.path), copy_made_ns(folder, name, entry)));
}

// An undo wanted for the file: the undo of a write that was done had not come to it, was cut off in the middle, or
// failed. Finished when the file is as the write left it, as a failed restore left it, or a plausible restore cut
// off; kept where it lasts when it changed since.
settled finish_undo(undo_folder& folder, const QByteArray& name, const journal_entry& entry)
{
    const vtl::result<vtl::locked_file> file = vtl::locked_file::open(entry.path, vtl::locked_file::access::read);
    if (!file) {
        if (QFile::exists(entry.path))
            return {
                false,
                texts::tr("an undo of it was cut off, and %1; it is tried again at the next start").arg(file.reason())};
        return keep_lasting(folder, name, entry,
                            texts::tr("an undo of it was cut off, and the file is not there any more"));
    }
    const int fd = file.value().descriptor();
    const vtl::result<vtl::unique_fd> copy = folder.open_copy(name, entry.before.size);
    if (!copy)
        return {!folder.has_copy(name), copy.reason()};
    if (vtl::file_copy::same_contents(fd, copy.value().get()))
        return let_go(folder, name, entry, fd);
    if (entry.restore == restore_state::done)
        return keep_lasting(folder, name, entry,
                            texts::tr("an undo gave it back as it was before the edit, and it was changed since; it "
                                      "was left as it is"));
    const vtl::file_stamp now = file.value().stamp();
    // A restore writes the copy from the start and cuts the file to the copy's size only at the end: until then
    // the file keeps the edited file's size or, past it, holds the copy's head alone.
    const auto cut_off_restore = [&] {
        const qint64 head = vtl::file_copy::equal_head(fd, copy.value().get());
        return head >= std::min(now.size, restored_first) &&
               (now.size == entry.after.size || (now.size > entry.after.size && head == now.size));
    };
    const bool plausibly_cut_off =
        entry.restore == restore_state::begun && now.same_file(entry.after) && cut_off_restore();
    const bool as_left = entry.restore == restore_state::failed && now == entry.left;
    if (!plausibly_cut_off && !as_left && !holds_written(fd, entry.after, entry.digest))
        return keep_lasting(
            folder, name, entry,
            texts::tr("an undo of it did not end, and the file was changed since; it was left as it is"));
    if (const vtl::status restored = restore_now(folder, name, entry, now); !restored)
        return {false,
                texts::tr("an undo of it did not end, and finishing it failed (%1); it is tried again at the next "
                          "start; the file as it was before the edit is kept as %2")
                    .arg(restored.reason(), shown_path(folder.copy_path(name)))};
    return let_go(folder, name, entry, fd,
                  entry.restore == restore_state::none
                      ? texts::tr("the program ended during an undo, which was finished for this file")
                      : texts::tr("an undo of it did not end; it was finished"));
}

settled settle_entry(undo_folder& folder, const QByteArray& name, const journal_entry& entry)
{
    // An earlier start decided to keep the copy where it lasts and ended in the middle of the move.
    if (const QString moved = folder.finish_cut_off_move(name, entry.path); !moved.isEmpty())
        return {true, texts::tr("%1; the file as it was before the edit is kept as %2")
                          .arg(texts::tr("an earlier start ended as it set the undo copy aside"), shown_path(moved))};
    if (!entry.after.exists) {
        const vtl::result<vtl::locked_file> file = vtl::locked_file::open(entry.path, vtl::locked_file::access::read);
        if (file)
            return cut_off_write(folder, name, entry, file.value());
        if (other_kind_at(entry.path))
            return keep_with_temporary(
                folder, name, entry,
                texts::tr("a write was cut off, and the file was replaced since; it was left as it is"));
        if (QFile::exists(entry.path))
            return {false, texts::tr("a write was cut off, and %1; it is settled at a later start").arg(file.reason())};
        return keep_with_temporary(folder, name, entry,
                                   texts::tr("a write was cut off, and the file is not there any more"));
    }
    if (entry.undo_asked || entry.restore != restore_state::none) {
        // A folder or pipe in the file's place is a change no later start would undo.
        if (other_kind_at(entry.path))
            return keep_lasting(
                folder, name, entry,
                texts::tr("an undo of it did not end, and the file was changed since; it was left as it is"));
        return finish_undo(folder, name, entry);
    }
    if (entry.doubtful)
        return keep_lasting(folder, name, entry, texts::tr("the metadata tool reported an error as it wrote it"));
    // A write that was done and not undone: the version written is the one the user chose.
    const vtl::result<vtl::unique_fd> file = vtl::file_copy::open_regular(entry.path, O_RDONLY);
    if (file && holds_written(file.value().get(), entry.after, entry.digest))
        return let_go(folder, name, entry, file.value().get());
    return keep_lasting(folder, name, entry,
                        file || QFile::exists(entry.path) ? texts::tr("it was changed or replaced since it was written")
                                                          : texts::tr("it was moved or removed since it was written"));
}

QList<QByteArray> folder_names(int base_fd)
{
    QList<QByteArray> names;
    const int fd = ::dup(base_fd);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith("undo-") || name.startsWith(".undo-"))
            names << name;
    }
    ::closedir(dir);
    return names;
}

} // namespace

bool holds_written(int fd, const vtl::file_stamp& after, const QByteArray& digest)
{
    return vtl::file_stamp::of_descriptor(fd) == after && (digest.isEmpty() || vtl::file_copy::digest(fd) == digest);
}

bool other_kind_at(const QString& path)
{
    struct stat status
    {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && !S_ISREG(status.st_mode);
}

settled cut_off_write(undo_folder& folder, const QByteArray& name, const journal_entry& entry,
                      const vtl::locked_file& file)
{
    const QString temporary = tool_temporary(entry.path);
    const int fd = file.descriptor();
    const vtl::file_stamp now = file.stamp();
    if (!now.same_file(entry.before))
        return keep_with_temporary(
            folder, name, entry,
            texts::tr("a write was cut off, and the file was replaced since; it was left as it is"));
    const vtl::result<vtl::unique_fd> copy = folder.open_copy(name, entry.before.size);
    if (!copy)
        return {!folder.has_copy(name), copy.reason()};
    const qint64 copy_made = vtl::file_stamp::of_descriptor(copy.value().get()).modified_ns;
    const auto drop_temporary = [&temporary, copy_made] {
        if (left_by_the_write(temporary, copy_made))
            QFile::remove(temporary);
    };
    if (vtl::file_copy::same_contents(fd, copy.value().get())) {
        drop_temporary();
        return let_go(folder, name, entry, fd);
    }
    const vtl::result<vtl::unique_fd> new_version = vtl::file_copy::open_regular(temporary, O_RDONLY);
    if (!new_version)
        return keep_lasting(
            folder, name, entry,
            texts::tr("a write was cut off as it ended, or the file was changed since; it was left as it is"));
    if (vtl::file_copy::same_contents(fd, new_version.value().get())) {
        drop_temporary();
        return let_go(folder, name, entry, fd);
    }
    if (!vtl::file_copy::mix_of(fd, copy.value().get(), new_version.value().get()))
        return keep_with_temporary(
            folder, name, entry,
            texts::tr("a write was cut off, and the file was changed since; it was left as it is"));
    if (const vtl::status restored = restore_now(folder, name, entry, now); !restored)
        return {false,
                texts::tr("a write was cut off in the middle and left it damaged; giving it back as it was failed "
                          "(%1); it is tried again at the next start; the file as it was before is kept as %2")
                    .arg(restored.reason(), shown_path(folder.copy_path(name)))};
    drop_temporary();
    return let_go(folder, name, entry, fd,
                  texts::tr("a write was cut off in the middle; the file was given back as it was before"));
}

QStringList abandoned(const QStringList& bases)
{
    QStringList told;
    for (const QString& base : bases) {
        const vtl::unique_fd base_fd(
            ::open(QFile::encodeName(base).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK));
        if (!base_fd.valid())
            continue;
        for (const QByteArray& name : folder_names(base_fd.get())) {
            const auto opened = undo_folder::open_abandoned(base_fd.get(), base, name, bases.value(0));
            if (!opened)
                continue;
            undo_folder& folder = *opened.value();
            const journal_contents contents = folder.contents();
            for (const auto& [copy, entry] : contents.entries) {
                if (!folder.has_copy(copy))
                    continue;
                const settled result = settle_entry(folder, copy, entry);
                if (!result.told.isEmpty())
                    told << shown_path(entry.path) + QStringLiteral(" \u2014 ") + result.told;
            }
            // A run killed as it copied files ahead of their writes: their files were never written.
            for (const QByteArray& copy : contents.unwritten)
                folder.remove_copy(copy);
            static_cast<void>(folder.let_go_flushed());
            told << folder.take_kept_aside();
            folder.remove_if_empty();
        }
    }
    return told;
}

void at_exit(undo_folder& folder)
{
    for (const auto& [name, entry] : folder.contents().entries) {
        if (!folder.has_copy(name) || !entry.after.exists)
            continue;
        vtl::result<vtl::unique_fd> file = vtl::file_copy::open_regular(entry.path, O_RDONLY);
        if (!file)
            continue;
        const int fd = file.value().get();
        bool chosen = false;
        if (entry.undo_asked || entry.restore != restore_state::none) {
            const vtl::result<vtl::unique_fd> copy = folder.open_copy(name, entry.before.size);
            chosen = copy && vtl::file_copy::same_contents(fd, copy.value().get());
        } else {
            chosen = !entry.doubtful && holds_written(fd, entry.after, entry.digest);
        }
        if (chosen)
            folder.let_go_when_flushed(name, entry.path, fd);
    }
    static_cast<void>(folder.let_go_flushed());
    // No one is left to tell but the log.
    for (const QString& line : folder.take_kept_aside())
        std::cerr << "Undo copy kept: " << line.toStdString() << std::endl;
    folder.remove_if_empty();
}

} // namespace undo_settling
