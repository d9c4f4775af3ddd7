#include "engine/file_paths.h"

#include "vtl/exiftool_data.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

// Entries of a folder that its listing leaves out but that the user should hear of: names that are not valid
// UTF-8, which Qt cannot spell and skips, and links that loop.
QStringList unlisted_entries(const QString& folder)
{
    QStringList found;
    const QByteArray encoded = QFile::encodeName(folder);
    DIR* listing = opendir(encoded.constData());
    if (!listing)
        return found;
    while (const dirent* entry = readdir(listing)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        const QByteArray full = encoded + '/' + name;
        const QString decoded = QFile::decodeName(name);
        struct stat info
        {};
        const bool found_target = stat(full.constData(), &info) == 0;
        const bool loops = !found_target && errno == ELOOP;
        const bool is_file = found_target && S_ISREG(info.st_mode);
        if (loops || (is_file && QFile::encodeName(decoded) != name))
            found << folder + QLatin1Char('/') + decoded;
    }
    closedir(listing);
    return found;
}

} // namespace

#include <sys/stat.h>

QStringList expand_paths(const QStringList& paths)
{
    QStringList files;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        if (!info.isDir()) {
            files << path;
            continue;
        }
        const QFileInfoList entries =
            QDir(info.absoluteFilePath())
                .entryInfoList(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot, QDir::NoSort);
        for (const QFileInfo& entry : entries)
            files << entry.absoluteFilePath();
        files << unlisted_entries(info.absoluteFilePath());
    }

    QStringList existing;
    for (const QString& file : files)
        if (QFileInfo(file).isFile() || !unusable_file_reason(file).isEmpty())
            existing << file;
    return existing;
}

QString unusable_file_reason(const QString& path)
{
    const QFileInfo info(path);
    if ((path.contains(QLatin1Char('\n')) || path.contains(QLatin1Char('\r'))) && (info.exists() || info.isSymLink()))
        return QCoreApplication::translate("file_paths",
                                           "its name holds a line break, which the metadata tool cannot take");
    if (!info.exists() && !info.isSymLink() && path.contains(QChar::ReplacementCharacter))
        return QCoreApplication::translate("file_paths", "its name is not valid UTF-8");
    struct stat target
    {};
    if (info.isSymLink() && stat(QFile::encodeName(path).constData(), &target) != 0 && errno == ELOOP)
        return QCoreApplication::translate("file_paths", "it is a link that loops");
    return QString();
}

QString escaped_path(const QString& path)
{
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

bool has_writable_extension(const QString& path)
{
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
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) == 0)
        return QStringLiteral("%1:%2").arg(quint64(status.st_dev)).arg(quint64(status.st_ino));
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}
