/*
 * Turns the paths a user gives into the files that loading lists or names, gives the reason a path
 * gets no row, and formats paths for messages. expand_paths swaps each folder for its entries
 * through folder_entries, and sends names that do not survive decoding to a separate list.
 * unloadable_reason then judges each path in turn, ending with the extension check that
 * has_writable_extension shares with writable_file_patterns. file_identity_set keys files by
 * device and inode, so one file reached by two paths is inserted once.
 */
#include "engine/file_paths.h"

#include "vtl/exiftool_data.h"
#include "vtl/file_stamp.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entries of a folder that loading lists or names, as expand_paths describes them. Read with readdir, since a
// QDir listing leaves out names Qt cannot spell and, without its System filter, pipes and links that lead nowhere.
QStringList folder_entries(const QString& folder, QStringList& undecodable)
{
    QStringList found;
    QStringList failed;
    const QDir dir(folder);
    // These bytes are joined with each raw entry name, so stat sees exactly the name readdir gave,
    // even one that does not decode.
    const QByteArray encoded = QFile::encodeName(dir.path());
    DIR* listing = opendir(encoded.constData());
    if (!listing)
        return found;
    while (const dirent* entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        // Skips ".", ".." and hidden entries alike.
        if (name.startsWith('.'))
            continue;
        const QByteArray full = encoded + '/' + name;
        struct stat info
        {};
        // An entry whose stat fails, such as a link that leads nowhere, is still kept, so that
        // unloadable_reason can name why it gets no row.
        const bool found_target = stat(full.constData(), &info) == 0;
        if (found_target && S_ISDIR(info.st_mode))
            continue;
        // Only regular files are dropped for being unreadable; pipes, sockets and devices stay in
        // the list for unloadable_reason to reject.
        if (found_target && S_ISREG(info.st_mode) && access(full.constData(), R_OK) != 0)
            continue;
        (survives_decoding(name) ? found : failed) << QFile::decodeName(name);
    }
    closedir(listing);
    for (QStringList* names : {&found, &failed}) {
        // In name order, letter case aside, as a QDir listing gives them.
        std::sort(names->begin(), names->end(), [](const QString& a, const QString& b) {
            const int folded = a.compare(b, Qt::CaseInsensitive);
            // Names equal apart from case fall back to an exact comparison, so "A.jpg" sorts
            // before "a.jpg" and the order is fixed.
            return folded != 0 ? folded < 0 : a < b;
        });
        for (QString& name : *names)
            name = dir.filePath(name);
    }
    // Appended only after sorting, so the names keep name order and follow any names from earlier
    // folders.
    undecodable << failed;
    return found;
}

} // namespace

bool survives_decoding(const QByteArray& name)
{
    return QFile::encodeName(QFile::decodeName(name)) == name;
}

QStringList expand_paths(const QStringList& paths, QStringList& undecodable)
{
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // isDir follows links, so a link to a folder is expanded too. A folder opendir cannot open
        // adds nothing.
        if (info.isDir())
            files << folder_entries(info.absoluteFilePath(), undecodable);
        else
            files << path;
    }
    return files;
}

QString unloadable_reason(const QString& path)
{
    if (path.isEmpty())
        return QCoreApplication::translate("file_paths", "its name is empty");
    const QFileInfo info(path);
    // A replacement character in a path that reaches nothing is taken as a name lost in decoding.
    // A dangling link is excluded here and is reported as a link instead.
    if (!info.exists() && !info.isSymLink() && path.contains(QChar::ReplacementCharacter))
        return undecodable_reason();
    struct stat target
    {};
    if (stat(QFile::encodeName(path).constData(), &target) != 0) {
        // errno is copied at once, before a later call can overwrite it.
        const int error = errno;
        if (error == ELOOP)
            return QCoreApplication::translate("file_paths", "it is a link that loops");
        // ENOENT and ENOTDIR mean nothing is there. Any other error, such as a denied permission,
        // is reported with the system's own text.
        if (error != ENOENT && error != ENOTDIR)
            return QCoreApplication::translate("file_paths", "it cannot be reached: %1")
                .arg(QString::fromLocal8Bit(std::strerror(error)));
        if (info.isSymLink())
            return QCoreApplication::translate("file_paths", "it is a link to a file that does not exist");
        return QCoreApplication::translate("file_paths", "it does not exist");
    }
    if (!S_ISREG(target.st_mode))
        return QCoreApplication::translate("file_paths", "it is not a regular file");
    if (!has_writable_extension(path))
        return QCoreApplication::translate("file_paths", "GPS data cannot be written into files of this kind");
    if (path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r')))
        return QCoreApplication::translate("file_paths",
                                           "its name holds a line break, which the metadata tool cannot take");
    return QString();
}

QString undecodable_reason()
{
    return QCoreApplication::translate("file_paths", "its name is not valid UTF-8");
}

QString escaped_path(const QString& path)
{
    if (path.isEmpty())
        return QStringLiteral("\"\"");
    QString shown;
    for (const QChar c : QDir::toNativeSeparators(path)) {
        if (c == QLatin1Char('\n'))
            shown += QLatin1String("\\n");
        else if (c == QLatin1Char('\r'))
            shown += QLatin1String("\\r");
        else if (c == QLatin1Char('\t'))
            shown += QLatin1String("\\t");
        else if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

QString shown_path(const QString& path)
{
    // Longer than real paths get, short enough that a message box lays it out at once.
    constexpr int longest = 480, head = 160;
    const QString shown = escaped_path(path);
    if (shown.size() <= longest)
        return shown;
    // For example, a 600-character path becomes its first 160 characters, the ellipsis and its
    // last 319 characters, 480 in all.
    return shown.left(head) + QChar(0x2026) + shown.right(longest - head - 1);
}

bool has_writable_extension(const QString& path)
{
    // suffix is the text after the last dot, so "a.tar.JPG" is judged by "jpg". A name without a
    // dot has an empty suffix.
    const std::string suffix = QFileInfo(path).suffix().toLower().toStdString();
    return vtl::exiftool_data::writable_file_extensions.count(suffix) != 0;
}

QString writable_file_patterns()
{
    QStringList patterns;
    for (const std::string_view extension : vtl::exiftool_data::writable_file_extensions)
        patterns << QStringLiteral("*.%1").arg(QString::fromUtf8(extension.data(), int(extension.size())));
    return patterns.join(QLatin1Char(' '));
}

bool file_identity_set::insert(const QString& path)
{
    const QString key = identity(path);
    if (identities.contains(key))
        return false;
    identities.insert(key);
    return true;
}

bool file_identity_set::contains(const QString& path) const
{
    return identities.contains(identity(path));
}

QString file_identity_set::identity(const QString& path)
{
    // Device and inode name the file itself, whatever link, hard link or detour reaches it.
    const vtl::file_stamp stamp = vtl::file_stamp::of(path);
    if (stamp.exists)
        return QStringLiteral("%1:%2").arg(quint64(stamp.device)).arg(quint64(stamp.inode));
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist. cleanPath then resolves "." and
    // ".." in the text, so two spellings of the same missing file still give one key.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
