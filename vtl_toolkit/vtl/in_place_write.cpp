/*
 * Guards a metadata tool's in-place rewrite of a file. Before the tool runs, prepare checks that
 * the tool's temporary name fits, that no entry already sits under it, and that the file still
 * matches the expected stamp. It then stamps the file and waits until later changes will show in
 * that stamp. After a failed run, recover compares the file with that stamp to tell whether the
 * tool had begun copying. It then removes the unused temporary, reports what was lost, or finishes
 * the interrupted copy through finish_copy. recover relies on prepare having stamped the file
 * first.
 */
#include "vtl/in_place_write.h"

#include "vtl/file_copy.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

const char* const suffix = "_exiftool_tmp";

// pathconf gives the longest name the folder's file system allows. When it fails or reports no
// limit (a value of 0 or less), 255 is used.
qint64 name_limit(const QString& folder)
{
    const long limit = pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return limit > 0 ? limit : 255;
}

} // namespace

in_place_write::in_place_write(const QString& file) : path(file), temporary(temporary_path(file)) {}

QString in_place_write::temporary_path(const QString& path)
{
    return path + QLatin1String(suffix);
}

QString in_place_write::where_it_lies(const QString& path)
{
    // canonicalFilePath is empty when the path does not exist; the path is then returned as given.
    const QString lies = QFileInfo(path).canonicalFilePath();
    return lies.isEmpty() ? path : lies;
}

QString in_place_write::set_aside(const QString& file, const QString& label)
{
    // "a.jpg" with label "kept" moves to "a.jpg.kept", or to "a.jpg.kept-2" when that name is
    // taken. The result is empty when the file could not be moved.
    return file_copy::move_to_free_name(file, file + QLatin1Char('.') + label);
}

QString in_place_write::temporary_in_the_way(const QString& path)
{
    const QString temporary = temporary_path(path);
    struct stat in_the_way
    {};
    // lstat counts any entry, including a link whose target is gone; the result is empty only when
    // lstat finds nothing.
    if (lstat(QFile::encodeName(temporary).constData(), &in_the_way) != 0)
        return QString();
    return tr("%1 lies beside it, left by another program's write or by one that was cut off; not written, so that "
              "neither is lost")
        .arg(QFileInfo(temporary).fileName());
}

QString in_place_write::prepare(const file_stamp* expected)
{
    const QFileInfo info(path);
    const qint64 name_bytes = QFile::encodeName(info.fileName()).size();
    const qint64 limit = name_limit(info.absolutePath());
    // The suffix adds 13 bytes: with a limit of 255, a 243-byte name makes 256 and is refused, and
    // the message gives 242 as the longest name allowed.
    if (name_bytes + qint64(std::strlen(suffix)) > limit)
        return tr("its name is too long for the metadata tool's temporary file (%1 bytes; the tool can write names "
                  "of at most %2 bytes here); not written")
            .arg(name_bytes)
            .arg(limit - qint64(std::strlen(suffix)));

    if (const QString in_the_way = temporary_in_the_way(path); !in_the_way.isEmpty())
        return in_the_way;

    // Without a stamp (no such file, say) the tool says what is wrong, and nothing it leaves is touched.
    stamp = file_stamp::of(path);
    // The whole stamp is compared, so the same inode with another size or other times is refused
    // as well. The stamp is reset, so that recover then reports only the reason and touches
    // nothing.
    if (expected && stamp != *expected) {
        stamp = file_stamp();
        return tr("it was changed or replaced just before the metadata tool was to write it; not written");
    }
    // Without this wait, a write by the tool within the same clock tick could leave the stamp
    // unchanged, and changed() would miss it.
    stamp.wait_until_changes_show();
    return QString();
}

bool in_place_write::changed() const
{
    // false whenever prepare found no file or refused to go on.
    return stamp.exists && file_stamp::of(path) != stamp;
}

exif_write_outcome in_place_write::recover(const QString& why) const
{
    exif_write_outcome outcome;
    // With no stamp, neither the file nor a temporary is touched; only the reason is passed on.
    if (!stamp.exists) {
        outcome.reason = why;
        return outcome;
    }
    struct stat left
    {};
    const bool has_temporary = lstat(QFile::encodeName(temporary).constData(), &left) == 0;
    const QString temporary_name = QFileInfo(temporary).fileName();

    // An unchanged stamp means the copy into the file never started, so the file is whole and only
    // the leftover temporary needs handling.
    if (!changed()) {
        // The tool had not begun to copy: whatever it wrote beside the file is of no use.
        if (has_temporary && !QFile::remove(temporary)) {
            outcome.reason = tr("%1; the file was left as it was, but its unfinished copy %2 could not be removed")
                                 .arg(why, temporary_name);
            return outcome;
        }
        if (has_temporary)
            qWarning("%s: Removed the unfinished '%s'.", Q_FUNC_INFO, qUtf8Printable(temporary));
        outcome.reason = tr("%1; the file was left as it was").arg(why);
        return outcome;
    }
    if (!QFileInfo::exists(path)) {
        outcome.state = exif_write_outcome::file_state::incomplete;
        outcome.reason = tr("%1; the file is not there any more").arg(why);
        if (has_temporary)
            outcome.reason += tr(", its new version is kept as %1").arg(temporary_name);
        return outcome;
    }
    // A changed file with no temporary means the copy had finished; only the tool's exit failed.
    if (!has_temporary) {
        // The copy was done and the temporary file deleted before the tool ended.
        outcome.state = exif_write_outcome::file_state::changed;
        outcome.reason = tr("%1 after it had written the file; the file holds the new data").arg(why);
        return outcome;
    }

    const file_stamp now = file_stamp::of(path);
    // same_file compares only device and inode. Another inode under the name means the half-done
    // copy belongs to a file no longer there, so the temporary is kept aside under a free ".kept"
    // name and never copied over the newcomer.
    if (!now.same_file(stamp)) {
        // Another file took the name meanwhile: the new version belongs to the file that was stamped, not to it.
        const QString kept = set_aside(temporary, QStringLiteral("kept"));
        outcome.state = exif_write_outcome::file_state::incomplete;
        outcome.reason = tr("%1 while copying the new data into the file, and another file took its place meanwhile, "
                            "which was left as it is; the complete new version is kept as %2")
                             .arg(why, QFileInfo(kept.isEmpty() ? temporary : kept).fileName());
        return outcome;
    }
    // finish_copy is passed the stamp just taken, so open_checked refuses if the file changes
    // again before it is opened.
    if (const status finished = finish_copy(now); !finished) {
        const QString error = finished.reason();
        qCritical("%s: Could not finish copying '%s' over '%s': %s", Q_FUNC_INFO, qUtf8Printable(temporary),
                  qUtf8Printable(path), qUtf8Printable(error));
        outcome.state = exif_write_outcome::file_state::incomplete;
        outcome.reason = tr("%1 while copying the new data into the file, and finishing that copy failed (%2); the "
                            "file may be damaged, its complete new version is kept as %3")
                             .arg(why, error, temporary_name);
        return outcome;
    }
    qWarning("%s: Finished copying '%s' over '%s'.", Q_FUNC_INFO, qUtf8Printable(temporary), qUtf8Printable(path));
    outcome.state = exif_write_outcome::file_state::changed;
    outcome.reason = tr("%1 while copying the new data into the file; the copy was finished, the file holds the new "
                        "data")
                         .arg(why);
    // The temporary is removed only after a finished copy. A failed removal is added to the reason
    // but leaves the state as changed.
    if (!QFile::remove(temporary))
        outcome.reason += tr(" (the copy %1 could not be removed)").arg(temporary_name);
    return outcome;
}

status in_place_write::finish_copy(const file_stamp& found) const
{
    // As the tool copies: over the original in place, so that the file keeps its inode, links and attributes; into
    // the file as it was found, not one that took its name or changed since.
    const result<unique_fd> from = file_copy::open_regular(temporary, O_RDONLY);
    if (!from)
        return failure{from.reason()};
    const result<unique_fd> into = file_copy::open_checked(path, found);
    if (!into)
        return failure{into.reason()};
    // The temporary's whole size is copied, and write_over cuts the target to that size.
    const qint64 size = file_stamp::of_descriptor(from.value().get()).size;
    if (const status written = file_copy::write_over(from.value().get(), size, into.value().get()); !written)
        return written;
    // write_over leaves the bytes unforced, so they are forced to the disk here before the copy
    // counts as finished.
    return file_copy::to_disk(into.value().get());
}

} // namespace vtl
