#pragma once

#include "vtl/file_stamp.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct journal_entry;
class undo_folder;
namespace vtl {
class locked_file;
}

// What settling made of one copy.
struct settled
{
    bool copy_gone = false; // let go or kept elsewhere; otherwise it stays in its folder for a later start
    QString told;           // what the user should hear of, without the file's name; empty for nothing
};

// How the writes and undos that did not end as they should are settled, from a folder of copies and its journal:
// at the start, for the folders of programs that no longer run, and during a run, for a write whose tool ended in
// the middle. Each file is locked while it is settled, and each byte written into it goes through a descriptor
// checked to reach the file in the state that was judged.
namespace undo_settling {

// A write of the tool cut off; the file at the entry's path is locked by the caller. The file is its copy (the tool
// had not begun to copy back), the tool's complete new version, or a mix of the two, which gets its copy back.
// Anything else is someone else's: the tool's temporary file is set aside and the copy kept where it lasts.
settled cut_off_write(undo_folder& folder, const QByteArray& name, const journal_entry& entry,
                      const vtl::locked_file& file);

// Whether the file holds the version a write left: its stamp, and its digest where the stamp cannot tell.
bool holds_written(int fd, const vtl::file_stamp& after, const QByteArray& digest);
// Whether something else than a regular file (a folder, a pipe, a device) is at the path: no version of the file,
// and nothing to give a copy back into.
bool other_kind_at(const QString& path);

// Settles the folders of copies under each base whose program no longer runs; copies that must outlast them go
// under the first base. What the user should hear of, one line a file.
QStringList abandoned(const QStringList& bases);

// At the end of a run: lets go of the copies whose file holds the version chosen, once on the disk; every other
// copy stays, with the folder, for the next start to settle and name.
void at_exit(undo_folder& folder);

} // namespace undo_settling
