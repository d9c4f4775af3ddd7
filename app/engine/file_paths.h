#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Each folder becomes the files directly inside it (no sub-folders, hidden or unreadable files) in listing order;
// any other path stays as it is. Of the result only existing regular files remain, a link counting by its target.
QStringList expand_paths(const QStringList& paths);

// Whether the metadata tool can write a file of this name, judged by its last extension in any letter case.
bool has_writable_extension(const QString& path);

// "*.ext" for every extension the metadata tool can write, in ascending order, separated by single blanks.
QString writable_file_patterns();

// Paths of loaded files, told apart by the file they reach: a link, a hard link or a detour through ".." to a
// file already inserted is not inserted again.
class file_identity_set
{
public:
    // False when the same file was inserted before, under this path or another.
    bool insert(const QString& path);
    bool contains(const QString& path) const;

    // The device and inode of the file, or the cleaned absolute path of a file that does not exist.
    static QString identity(const QString& path);

private:
    QSet<QString> identities;
};
