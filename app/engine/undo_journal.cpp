#include "engine/undo_journal.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

QByteArray stamp_text(const vtl::file_stamp& stamp)
{
    return QByteArray::number(quint64(stamp.device)) + ' ' + QByteArray::number(quint64(stamp.inode)) + ' ' +
           QByteArray::number(stamp.size) + ' ' + QByteArray::number(stamp.modified_ns) + ' ' +
           QByteArray::number(stamp.changed_ns);
}

// The stamp in the five fields from `from` on; one that does not exist when they do not make one.
vtl::file_stamp read_stamp(const QList<QByteArray>& fields, int from)
{
    vtl::file_stamp stamp;
    if (fields.size() < from + 5)
        return stamp;
    bool ok[5] = {};
    stamp.device = dev_t(fields[from].toULongLong(&ok[0]));
    stamp.inode = ino_t(fields[from + 1].toULongLong(&ok[1]));
    stamp.size = fields[from + 2].toLongLong(&ok[2]);
    stamp.modified_ns = fields[from + 3].toLongLong(&ok[3]);
    stamp.changed_ns = fields[from + 4].toLongLong(&ok[4]);
    stamp.exists = ok[0] && ok[1] && ok[2] && ok[3] && ok[4] && stamp.size >= 0;
    return stamp;
}

bool is_hex(const QByteArray& text)
{
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

// The path a write line names: absolute, without a zero byte.
QString read_path(const QByteArray& hex)
{
    if (hex.size() % 2 != 0 || !is_hex(hex))
        return QString();
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (!bytes.startsWith('/') || bytes.contains('\0'))
        return QString();
    return QFile::decodeName(bytes);
}

// Hands the complete lines of the file's first most_bytes to take, one at a time without their line break, until
// take returns false. A line longer than the longest the program writes is handed on empty, unread.
// Whether it read to the end of the journal.
template <typename taker> bool for_each_line(int fd, qint64 most_bytes, taker take)
{
    QByteArray line;
    bool too_long = false;
    char buffer[1 << 16];
    qint64 offset = 0;
    while (true) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, off_t(offset));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0 || offset >= most_bytes)
            return n == 0;
        offset += n;
        for (ssize_t i = 0; i < n;) {
            const char* end = static_cast<const char*>(std::memchr(buffer + i, '\n', size_t(n - i)));
            const ssize_t stop = end ? ssize_t(end - buffer) : n;
            if (!too_long && line.size() + (stop - i) <= undo_journal::longest_line)
                line.append(buffer + i, int(stop - i));
            else
                too_long = true;
            i = stop;
            if (!end)
                break;
            ++i;
            if (too_long)
                line.clear();
            if (!take(line))
                return false;
            line.clear();
            too_long = false;
        }
    }
}

} // namespace

bool undo_journal::is_copy_name(const QByteArray& name)
{
    if (name.isEmpty() || name.size() > 18 || name.startsWith('0'))
        return false;
    for (const char c : name)
        if (c < '0' || c > '9')
            return false;
    return true;
}

vtl::status undo_journal::note_write(const QByteArray& copy, const QString& path, const vtl::file_stamp& before)
{
    return note("write " + copy + ' ' + QFile::encodeName(path).toHex() + ' ' + stamp_text(before), false);
}

vtl::status undo_journal::note_done(const QByteArray& copy, const vtl::file_stamp& after, const QByteArray& digest)
{
    return note("done " + copy + ' ' + stamp_text(after) + (digest.isEmpty() ? QByteArray() : ' ' + digest), false);
}

vtl::status undo_journal::note_undo()
{
    return note("undo", true);
}

vtl::status undo_journal::note_restore(const QByteArray& copy)
{
    return note("restore " + copy, false);
}

vtl::status undo_journal::note_doubt(const QByteArray& copy)
{
    return note("doubt " + copy, false);
}

vtl::status undo_journal::note_restored(const QByteArray& copy)
{
    return note("restored " + copy, false);
}

vtl::status undo_journal::note_unrestored(const QByteArray& copy, const vtl::file_stamp& left)
{
    return note("unrestored " + copy + ' ' + stamp_text(left), true);
}

vtl::status undo_journal::note(const QByteArray& line, bool to_disk)
{
    const std::lock_guard<std::mutex> lock(mutex);
    if (!fd.valid())
        return vtl::fail(QCoreApplication::translate("undo_copies", "the journal of the undo copies is closed"));
    const QByteArray text = line + '\n';
    struct stat before
    {};
    if (::fstat(fd.get(), &before) != 0)
        return vtl::fail(QString::fromLocal8Bit(std::strerror(errno)));
    ssize_t written = -1;
    do
        written = ::write(fd.get(), text.constData(), size_t(text.size()));
    while (written < 0 && errno == EINTR);
    const int error = errno;
    if (written == text.size()) {
        if (!to_disk || ::fdatasync(fd.get()) == 0)
            return vtl::success();
        return vtl::fail(QString::fromLocal8Bit(std::strerror(errno)));
    }
    // A line written in part would run into the next one, which would then not count. Without the cut the
    // journal can no longer be trusted, and nothing more is written through it.
    if (written > 0 && ::ftruncate(fd.get(), before.st_size) != 0)
        fd.reset();
    return vtl::fail(QString::fromLocal8Bit(std::strerror(written < 0 ? error : ENOSPC)));
}

journal_contents undo_journal::read(int fd, const QList<QByteArray>& copies)
{
    std::map<QByteArray, journal_entry> entries;
    // Copies are numbered as they are made, and each leaves a few lines: a write, its done line, an undo, a
    // restore, and a failure at each start that could not put it back.
    // A hostile name could make that bound, and the bytes it allows, unbounded: both have a ceiling, far above the
    // copies of any run, that keeps the read of a hostile journal to a second or so.
    qint64 made = 0;
    for (const QByteArray& name : copies)
        made = std::max(made, std::min(name.toLongLong(), qint64(1) << 18));
    const qint64 most_lines = made * 64 + 4096;
    const qint64 most_bytes = std::min(most_lines * (longest_line + 1), qint64(1) << 30);
    const std::set<QByteArray> present(copies.begin(), copies.end());
    // The entries done and not yet put back, which the next undo line asks to undo: each line costs the same
    // however many entries and undo lines came before it.
    std::vector<journal_entry*> undoable;
    qint64 lines = 0;
    int writes = 0;
    // Whether every line is one the program writes, and the highest copy a write line names.
    bool all_known = true;
    qint64 last_written = 0;
    const bool to_the_end = for_each_line(fd, most_bytes, [&](const QByteArray& line) {
        if (++lines > most_lines)
            return false;
        const QList<QByteArray> fields = line.split(' ');
        const QByteArray& step = fields[0];
        if (step == "undo" && fields.size() == 1) {
            for (journal_entry* entry : undoable)
                if (entry->after.exists && entry->restore == journal_entry::restore_state::none)
                    entry->undo_asked = true;
            undoable.clear();
            return true;
        }
        all_known = all_known && fields.size() >= 2 && is_copy_name(fields[1]);
        if (fields.size() < 2 || !is_copy_name(fields[1]))
            return true;
        const QByteArray& name = fields[1];
        if (step == "write" && fields.size() == 8) {
            last_written = std::max(last_written, name.toLongLong());
            if (present.count(name) == 0)
                return true;
            if (++writes > copies.size())
                return false;
            journal_entry entry;
            entry.path = read_path(fields[2]);
            entry.before = read_stamp(fields, 3);
            if (!entry.path.isEmpty() && entry.before.exists)
                entries[name] = entry;
            all_known = all_known && entries.count(name) == 1;
            return true;
        }
        const auto found = entries.find(name);
        if (found == entries.end())
            return true;
        journal_entry& entry = found->second;
        if (step == "done" && (fields.size() == 7 || fields.size() == 8)) {
            if (!entry.after.exists && !entry.undo_asked && entry.restore == journal_entry::restore_state::none)
                undoable.push_back(&entry);
            entry.after = read_stamp(fields, 2);
            entry.digest = fields.size() == 8 && fields[7].size() == 32 && is_hex(fields[7]) ? fields[7] : QByteArray();
        } else if (step == "restore" && fields.size() == 2) {
            entry.restore = journal_entry::restore_state::begun;
        } else if (step == "doubt" && fields.size() == 2) {
            entry.doubtful = true;
        } else if (step == "restored" && fields.size() == 2) {
            entry.restore = journal_entry::restore_state::done;
        } else if (step == "unrestored" && fields.size() == 7) {
            // A file that was not there left no stamp.
            entry.left = read_stamp(fields, 2);
            entry.restore = journal_entry::restore_state::failed;
        } else {
            all_known = false;
        }
        return true;
    });
    QList<QByteArray> unwritten;
    if (to_the_end && all_known)
        for (const QByteArray& name : copies)
            if (name.toLongLong() > last_written)
                unwritten << name;
    return {std::move(entries), unwritten};
}
