#pragma once

#include "vtl/file_stamp.h"
#include "vtl/result.h"
#include "vtl/unique_fd.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class undo_folder;
namespace vtl {
class locked_file;
}

// What gives one file back exactly as it was before an edit: a private copy of the whole file.
struct undo_record
{
    QString copy;              // the copy; empty when there is none
    vtl::file_stamp copy_made; // the copy as it was made: one changed or replaced since shows against it
    vtl::file_stamp before;    // the file as it was copied
    vtl::file_stamp after;     // the file as the edit left it; absent when the edit left it as it was
    QByteArray digest;         // of the file as the edit left it, where its stamp alone cannot show a later change
    bool undo_failed = false;  // an undo was asked for and did not give the file back
    vtl::file_stamp left;      // the file as a failed undo left it, which another try takes for its own
    bool doubtful = false;     // the tool reported an error as it wrote the file: the copy is never let go

    bool empty() const { return copy.isEmpty(); }
    bool operator==(const undo_record& other) const
    {
        return copy == other.copy && copy_made == other.copy_made && before == other.before && after == other.after &&
               digest == other.digest && undo_failed == other.undo_failed && left == other.left &&
               doubtful == other.doubtful;
    }
};

// Keeps a copy of each file just before the program writes it, in a folder of its own under the user's state
// folder, with a journal of the writes and restores in flight, so that one cut off at any moment can be settled from
// what is known, also by the next start. One rule holds for every copy: it goes only once the file at its path is
// known, by its content, to hold the version the user chose (the one written, or the one an undo put back), and that
// version is on the disk. Otherwise the copy is kept where it lasts, and the user is told where.
class undo_copies
{
    Q_DECLARE_TR_FUNCTIONS(undo_copies)

public:
    // Bytes of free space each file system involved in a write must keep.
    static constexpr qint64 free_space_margin = qint64(64) << 20;
    // What a write may add to a file: GPS tags, and the padding of an XMP packet the tool writes anew.
    static constexpr qint64 growth_allowance = qint64(1) << 20;
    using free_space_probe = std::function<qint64(const QString& folder)>;
    using records = std::map<QString, undo_record>;

    // base: the folder that holds the copy folder of each running program.
    explicit undo_copies(const QString& base = default_base());
    // Lets go of the copies whose files surely hold the version written; the others stay, with the folder, for the
    // next start to settle and name.
    ~undo_copies();
    undo_copies(const undo_copies&) = delete;
    undo_copies& operator=(const undo_copies&) = delete;

    // "$XDG_STATE_HOME/<organisation>/<application>" ("~/.local/state/..." by default), which cleaners of the cache
    // leave alone.
    static QString default_base();
    // Where earlier versions of the program kept their copies, under the cache.
    static QString former_base();

    // Whether a write of the file has room: its copy here, the tool's temporary file and the file's growth in
    // place where the file lies, each file system keeping the margin free.
    vtl::status room_for_write(const QString& path, const vtl::file_stamp& file);
    // Copies the file, held open and locked, and notes the write to come. Both reach the disk with force_copies(),
    // which must come before the file is overwritten in place: waiting once for many copies, each on its way to the
    // disk since it was made, costs far less than a flush after each.
    vtl::result<undo_record> make_copy(const QString& path, const vtl::locked_file& file);
    vtl::status force_copies();
    // Whether the copy is still there and as it was made: one made ahead of its write can be taken away by a cleaner
    // of the undo data before the write comes to it.
    vtl::status check_copy(const undo_record& record) const;
    // After a write that changed the file, open in file: notes the file as the write left it.
    void written(const vtl::locked_file& file, undo_record& record);
    // Lets the copy of each record go when its file holds the version the user chose, once that is on the disk;
    // keeps every other where it lasts. What the user should hear of each copy kept, one line a file; the records
    // are gone afterwards.
    QStringList let_go(records& kept);
    // Lets the copy go of a write that left the file, locked by the caller, as it was; keeps it where it lasts when
    // the file changed all the same. What the user should hear of; the record is empty afterwards.
    QString drop(const QString& path, undo_record& record);
    // Removes a copy that an earlier one of the same file makes needless.
    void forget(undo_record& record);
    // Puts the copy back into the file open at fd, whatever its name is now, and forces it to the disk: for a file
    // the write left without its name, whose other names would otherwise keep a damaged version.
    vtl::status put_back_into(int fd, const undo_record& record);

    // Notes that an undo begins: if the program ends in the middle, the next start finishes it.
    vtl::status begin_undo();
    // Puts the copy's bytes back into the file in place, with its former modification time, after checking that
    // the copy is whole and the file is as the edit left it. On success the record is empty, and the copy goes once
    // the file is on the disk: with the next flush of let_go() or finish_restores(), or at the end. Waiting for the
    // disk there, not here, keeps an undo as quick as the copies back it makes. A missing copy ends the file's undo
    // (the record is empty); a file changed since keeps its copy where it lasts (the record is empty); any other
    // failure keeps the record for another try.
    vtl::status put_back(const QString& path, undo_record& record);
    // Forces the files put back so far to the disk, then lets their copies go.
    vtl::status finish_restores();
    // Moves the copy where it lasts: beside the file as "NAME.undo-copy", or into the lasting folder of the undo
    // data. The record is empty afterwards when it moved. Where the copy is now.
    QString keep_lasting(const QString& path, undo_record& record);
    // After a write of the file, locked by the caller, that ended without the tool's answer and left it in
    // doubt: gives the file back its copy when it is a cut-off mix of its old and new versions. Empty when the file
    // is whole, otherwise what became of it; the record is empty when the copy was let go or kept elsewhere.
    QString settle(const QString& path, undo_record& record, const vtl::locked_file& file);

    // Settles what programs that no longer run left in the folders under each base: writes and undos cut off,
    // copies whose file holds the version chosen, and the copies of every other file, kept where they last. What
    // the user should hear of, one line a file.
    static QStringList settle_abandoned(const QStringList& bases = {default_base(), former_base()});

    // The folder, made on first use; empty when it cannot be made.
    QString folder();
    void set_free_space_probe(free_space_probe probe);

private:
    undo_folder* open_folder();
    QString name_of(const undo_record& record) const;
    // The record's copy when it is whole (undo_folder::open_copy).
    vtl::result<vtl::unique_fd> open_copy(const undo_record& record) const;

    const QString base;
    std::unique_ptr<undo_folder> dir;
    QString folder_failure;
    free_space_probe free_space;
};
