#pragma once

#include "vtl/file_stamp.h"
#include "vtl/result.h"
#include "vtl/unique_fd.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <map>
#include <mutex>

// What the journal of a folder of undo copies holds of one copy.
struct journal_entry
{
    enum class restore_state
    {
        none,
        begun,  // an undo or a settling began to put the copy back
        failed, // putting it back failed and left the file as `left` says
        done,   // the copy was put back whole
    };

    QString path;
    vtl::file_stamp before;  // the file as it was copied
    vtl::file_stamp after;   // as the write left it; absent while the write runs
    QByteArray digest;       // of the file as the write left it, where its stamp alone cannot show a later change
    bool undo_asked = false; // an undo began once the write was done
    bool doubtful = false;   // the tool reported an error as it wrote the file
    restore_state restore = restore_state::none;
    vtl::file_stamp left;
};

// What the journal of a folder holds of its copies.
struct journal_contents
{
    std::map<QByteArray, journal_entry> entries;
    // Copies that no write line names, numbered above every copy that one does, in a journal read to its end: made
    // ahead of a write that never began, since a copy's write line reaches the disk before its file is written.
    QList<QByteArray> unwritten;
};

// The journal of a folder of undo copies, appended to and never rewritten, one line a step:
//   write N PATH STAMP         copy N of PATH (hex) was made; the write of the file to come
//   done N STAMP [DIGEST]      the write changed the file to STAMP
//   doubt N                    the tool reported an error as it wrote it: what it holds may not be what was meant
//   undo                       an undo began: every write done before this line is to be taken back
//   restore N                  copy N is about to be put back
//   unrestored N STAMP         putting it back failed and left the file at STAMP
//   restored N                 it was put back whole: a later change of the file is no restore cut off
// STAMP is device, inode, size, modification and change time in nanoseconds. A copy that is gone settled. A line
// cut off when the program ended lacks its line break and does not count: the step it notes had not begun.
class undo_journal
{
public:
    // Lines of a hostile or damaged journal that are longer than any the program writes are dropped unread.
    static constexpr int longest_line = 2 * 4096 + 512;

    void attach(vtl::unique_fd file) { fd = std::move(file); }
    bool is_open() const { return fd.valid(); }
    int descriptor() const { return fd.get(); }

    // Each fails when the line could not be written whole; the journal then holds nothing of it. The undo and
    // unrestored lines are on the disk before they return; the write lines go there with their copies
    // (undo_folder::force), before the file is overwritten in place.
    vtl::status note_write(const QByteArray& copy, const QString& path, const vtl::file_stamp& before);
    vtl::status note_done(const QByteArray& copy, const vtl::file_stamp& after, const QByteArray& digest);
    vtl::status note_undo();
    vtl::status note_restore(const QByteArray& copy);
    vtl::status note_unrestored(const QByteArray& copy, const vtl::file_stamp& left);
    vtl::status note_restored(const QByteArray& copy);
    vtl::status note_doubt(const QByteArray& copy);

    // Reads the journal open at fd: the entries of the copies the folder holds, by name. Reading stops once it met
    // more entries of them than there are copies, or far more lines than the copies made so far could have left.
    static journal_contents read(int fd, const QList<QByteArray>& copies);

    // Whether the name is one the program gives its copies.
    static bool is_copy_name(const QByteArray& name);

private:
    vtl::status note(const QByteArray& line, bool to_disk);

    vtl::unique_fd fd;
    // Copies are made on a thread of their own while the tool writes the file before.
    std::mutex mutex;
};
