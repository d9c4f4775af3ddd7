#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <unistd.h>

#include "tool_fixture.h"

// Files for tests of the actions that change GPS data, checked with the real tool on its own.
namespace test_support {

// The folder of real sample photos and videos; tests skip when it is absent.
inline QString corpus_photos()
{
    return QStringLiteral(ORBALIN_TEST_CORPUS "/photos");
}

// Every GPS tag of the file as the tool reads it: exact groups, numbers, QuickTime coordinates too.
inline QByteArray gps_state(const QString& path)
{
    return run_tool({"-a", "-G1", "-n", "-args", "-sort", "-GPS:all", "-XMP:GPS*", "-QuickTime:GPSCoordinates", path});
}

inline QByteArray file_contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Copies a corpus file to path, writable; false when the corpus or the file is missing.
inline bool copy_corpus_file(const QString& name, const QString& path)
{
    if (!QFile::copy(QDir(corpus_photos()).filePath(name), path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// Makes a file impossible to open for writing while it lives, also for root (through the immutable flag).
class read_only_file
{
public:
    explicit read_only_file(const QString& file) : path(file)
    {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (geteuid() == 0)
            immutable = QProcess::execute(QStringLiteral("chattr"), {"+i", file}) == 0;
    }
    ~read_only_file() { make_writable(); }
    read_only_file(const read_only_file&) = delete;
    read_only_file& operator=(const read_only_file&) = delete;

    bool holds() const
    {
        QFile file(path);
        return !file.open(QIODevice::ReadWrite);
    }

    void make_writable()
    {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {"-i", path});
        immutable = false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

private:
    QString path;
    bool immutable = false;
};

} // namespace test_support
