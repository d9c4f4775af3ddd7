#include "engine/file_paths.h"

#include "vtl/exiftool_data.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <string>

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
    }

    QStringList existing;
    for (const QString& file : files)
        if (QFileInfo(file).isFile())
            existing << file;
    return existing;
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
