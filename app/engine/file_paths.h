#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

// Whether the bytes of a name come back unchanged from decoding and encoding again. A name that is not valid UTF-8
// does not: decoded, it holds replacement characters and may spell the name of another file.
bool survives_decoding(const QByteArray& name);

// Each folder becomes the entries directly inside it, in name order: everything but sub-folders, hidden
// entries and unreadable files, so that loading either lists an entry or names it. Entries whose names do not
// survive decoding are appended, decoded, to undecodable instead, in the same order. Any other path stays as it is.
QStringList expand_paths(const QStringList& paths, QStringList& undecodable);

// Why loading gives the path no row, or empty when it gets one: the name is empty or not valid UTF-8 (a path
// holding replacement characters that reaches no file), nothing is there, the link loops or leads nowhere, it is no
// regular file (a folder, pipe, socket or device), GPS data cannot be written into its kind of file, or its name
// holds a line break (which the metadata tool would read as the end of an argument). A path that does reach a file
// is judged as that file's: where the bytes of the name are known, survives_decoding tells the other case apart.
QString unloadable_reason(const QString& path);

// The reason unloadable_reason gives for a name that is not valid UTF-8.
QString undecodable_reason();

// The path on one line: line breaks and other control characters as C escapes, an empty path as "".
QString escaped_path(const QString& path);

// The path as a message shows it: on one line, as escaped_path gives it, and cut in the middle when it is longer
// than paths of real files get, as one read from damaged or planted data may be.
QString shown_path(const QString& path);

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
