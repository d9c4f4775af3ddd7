#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Each folder becomes the files directly inside it (no sub-folders, hidden or unreadable files) in listing order;
// any other path stays as it is. Of the result only existing regular files remain, a link counting by its target,
// and the files that unusable_file_reason refuses, so that loading can name them.
QStringList expand_paths(const QStringList& paths);

// Why the file cannot be loaded although it is there, or empty when it can: its name holds a line break (which
// the metadata tool would read as the end of an argument), its name is not valid UTF-8 (the path then holds
// replacement characters and reaches no file), or it is a link that loops.
QString unusable_file_reason(const QString& path);

// The path on one line: line breaks and other control characters as C escapes.
QString escaped_path(const QString& path);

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
