#include "vtl/in_place_write.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace vtl {

namespace {

const char* const suffix = "_exiftool_tmp";

bool same_time(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool after(const timespec& a, const timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// File times come from a clock that advances in ticks: a change within the tick of the last one could leave
// the change time as it was. Once the clock has passed the stamp, every later change shows.
void wait_for_clock_past(const timespec& time)
{
    for (int i = 0; i < 100; ++i) {
        timespec now{};
        clock_gettime(CLOCK_REALTIME_COARSE, &now);
        if (after(now, time))
            return;
        QThread::usleep(500);
    }
}

bool same_contents(const QString& a, const QString& b)
{
    QFile first(a), second(b);
    if (!first.open(QIODevice::ReadOnly) || !second.open(QIODevice::ReadOnly) || first.size() != second.size())
        return false;
    while (!first.atEnd()) {
        const QByteArray chunk = first.read(1 << 16);
        if (chunk.isEmpty() || second.read(chunk.size()) != chunk)
            return false;
    }
    return true;
}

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

QString in_place_write::prepare()
{
    const QFileInfo info(path);
    const qint64 name_bytes = QFile::encodeName(info.fileName()).size();
    const qint64 limit = name_limit(info.absolutePath());
    if (name_bytes + qint64(std::strlen(suffix)) > limit)
        return tr("its name is too long for the metadata tool's temporary file (%1 bytes; the tool can write names "
                  "of at most %2 bytes here); not written")
            .arg(name_bytes)
            .arg(limit - qint64(std::strlen(suffix)));

    const QString in_the_way = settle_leftover();
    if (!in_the_way.isEmpty())
        return in_the_way;

    // Without a stamp (no such file, say) the tool says what is wrong, and nothing it leaves is touched.
    stamped = stat(QFile::encodeName(path).constData(), &stamp) == 0;
    if (!stamped)
        return QString();
    wait_for_clock_past(stamp.st_ctim);
    return QString();
}

QString in_place_write::settle_leftover() const
{
    const QByteArray temporary_name = QFile::encodeName(temporary);
    struct stat leftover
    {};
    struct stat original
    {};
    if (lstat(temporary_name.constData(), &leftover) != 0)
        return QString();
    const QString refusal = tr("%1 lies beside it, left by an earlier write that was cut off; not written, so that "
                               "neither is lost (keep the one that is whole)")
                                .arg(QFileInfo(temporary).fileName());
    if (!S_ISREG(leftover.st_mode) || stat(QFile::encodeName(path).constData(), &original) != 0)
        return refusal;

    if (same_contents(path, temporary)) {
        if (!QFile::remove(temporary))
            return refusal;
        qInfo("%s: Removed '%s', a finished copy of the file left by an earlier write.", Q_FUNC_INFO,
              temporary_name.constData());
        return QString();
    }
    // The tool changes the file only after its copy is complete: a file changed before the copy was last written
    // is as it was, and the copy may be unfinished.
    if (after(leftover.st_mtim, original.st_ctim)) {
        if (!QFile::remove(temporary))
            return refusal;
        qWarning("%s: Removed '%s', left unfinished by an earlier write.", Q_FUNC_INFO, temporary_name.constData());
        return QString();
    }
    // Changed since: the copy back had begun, so the file starts as the copy does; the tool's first block of the
    // copy back is larger than what is compared.
    QFile file(path), copy(temporary);
    if (!file.open(QIODevice::ReadOnly) || !copy.open(QIODevice::ReadOnly))
        return refusal;
    const QByteArray head = copy.read(64);
    if (file.read(head.size()) != head)
        return refusal;
    file.close();
    copy.close();
    QString error;
    if (!finish_copy(&error) || !QFile::remove(temporary)) {
        qCritical("%s: Could not finish copying '%s' over '%s': %s", Q_FUNC_INFO, temporary_name.constData(),
                  qUtf8Printable(path), qUtf8Printable(error));
        return refusal;
    }
    qWarning("%s: Finished copying '%s' over '%s', cut off in an earlier write.", Q_FUNC_INFO,
             temporary_name.constData(), qUtf8Printable(path));
    return QString();
}

bool in_place_write::changed() const
{
    if (!stamped)
        return false;
    struct stat now
    {};
    if (stat(QFile::encodeName(path).constData(), &now) != 0)
        return true;
    return now.st_dev != stamp.st_dev || now.st_ino != stamp.st_ino || now.st_size != stamp.st_size ||
           !same_time(now.st_ctim, stamp.st_ctim) || !same_time(now.st_mtim, stamp.st_mtim);
}

exif_write_outcome in_place_write::recover(const QString& why) const
{
    exif_write_outcome outcome;
    if (!stamped) {
        outcome.reason = why;
        return outcome;
    }
    struct stat left
    {};
    const bool has_temporary = lstat(QFile::encodeName(temporary).constData(), &left) == 0;
    const QString temporary_name = QFileInfo(temporary).fileName();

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
    if (!has_temporary) {
        // The copy was done and the temporary file deleted before the tool ended.
        outcome.state = exif_write_outcome::file_state::changed;
        outcome.reason = tr("%1 after it had written the file; the file holds the new data").arg(why);
        return outcome;
    }

    QString error;
    if (!finish_copy(&error)) {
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
    if (!QFile::remove(temporary))
        outcome.reason += tr(" (the copy %1 could not be removed)").arg(temporary_name);
    return outcome;
}

bool in_place_write::finish_copy(QString* error) const
{
    // As the tool copies: over the original in place, so that the file keeps its inode, links and attributes.
    QFile source(temporary), target(path);
    if (!source.open(QIODevice::ReadOnly)) {
        *error = source.errorString();
        return false;
    }
    if (!target.open(QIODevice::ReadWrite)) {
        *error = target.errorString();
        return false;
    }
    qint64 copied = 0;
    while (!source.atEnd()) {
        const QByteArray chunk = source.read(1 << 16);
        if (chunk.isEmpty()) {
            if (source.error() == QFileDevice::NoError)
                break;
            *error = source.errorString();
            return false;
        }
        if (target.write(chunk) != chunk.size()) {
            *error = target.errorString();
            return false;
        }
        copied += chunk.size();
    }
    if (copied != source.size()) {
        *error = QStringLiteral("%1 of %2 bytes read").arg(copied).arg(source.size());
        return false;
    }
    if (!target.resize(copied) || !target.flush()) {
        *error = target.errorString();
        return false;
    }
    if (fsync(target.handle()) != 0) {
        *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    target.close();
    if (target.error() != QFileDevice::NoError) {
        *error = target.errorString();
        return false;
    }
    return true;
}

} // namespace vtl
