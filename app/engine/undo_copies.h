#pragma once

#include "vtl/file_stamp.h"

#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

// What gives one file back exactly as it was before an edit: a private copy of the whole file.
struct undo_record
{
    QString copy;           // the copy; empty when there is none
    vtl::file_stamp before; // the file as it was copied
    vtl::file_stamp after;  // the file as the edit left it: a change by another program since shows against it

    bool empty() const { return copy.isEmpty(); }
    bool operator==(const undo_record& other) const
    {
        return copy == other.copy && before == other.before && after == other.after;
    }
};

// Keeps a copy of each file just before the program writes it, in a folder of its own under the user's cache
// (readable by the owner alone), with a journal of the writes and restores in flight, so that one cut off at any
// moment can be settled from what is known, also by the next start. The folder goes with the store unless a
// write or restore in it never settled; folders of programs that ended without cleaning up are settled and
// removed by settle_abandoned.
class undo_copies
{
    Q_DECLARE_TR_FUNCTIONS(undo_copies)

public:
    // Bytes of free space a copy must leave on the cache's file system.
    static constexpr qint64 free_space_margin = qint64(64) << 20;
    using free_space_probe = std::function<qint64(const QString& folder)>;

    // base: the folder that holds the copy folder of each running program.
    explicit undo_copies(const QString& base = default_base());
    ~undo_copies();
    undo_copies(const undo_copies&) = delete;
    undo_copies& operator=(const undo_copies&) = delete;

    static QString default_base();

    // Copies the whole file and notes its write as in flight. An empty record, with why set, when the copy
    // cannot be made: no folder, too little free space, a read error, or the file changed while it was copied.
    undo_record keep(const QString& path, QString* why);
    // After a write that changed the file: notes the file as the write left it, and the write as done.
    void written(const QString& path, undo_record& record);
    // Removes the copy; the record is empty afterwards.
    void release(undo_record& record);
    // Puts the copy's bytes back into the file in place, with its former modification time, then lets the copy
    // go; the caller has made sure that the file is as the edit left it. False with why set when the restore
    // failed: the copy stays, and the record serves another try.
    bool restore(const QString& path, undo_record& record, QString* why);
    // Moves the copy out of the folder of copies, beside the file as "NAME.undo-copy" (or, where that cannot be,
    // into the folder that holds the folders of copies), so that it outlives the store; the record is empty
    // afterwards. Where the copy now is; the copy's own path, with the record kept, when it could not be moved.
    QString keep_beside(const QString& path, undo_record& record);
    // After a write of the file that ended without the tool's answer and left it damaged: gives the file back its
    // copy when it is a cut-off mix of its old and new versions. Empty when the file is whole, otherwise what
    // became of it; the record stays in flight when the file could not be settled.
    QString settle(const QString& path, undo_record& record);

    // Settles the writes in flight in the folders of programs that no longer run, and removes the folders.
    // What the user should hear of, one line a file.
    static QStringList settle_abandoned(const QString& base = default_base());

    // The folder, made on first use; empty when it cannot be made.
    QString folder();
    void set_free_space_probe(free_space_probe probe);

private:
    // Appends a line to the journal; false when it could not be written whole, and then the journal holds nothing of
    // it.
    bool note(const QByteArray& line);

    const QString base;
    QString dir;
    int lock_fd = -1;
    int journal_fd = -1;
    quint64 taken = 0;
    free_space_probe free_space;
    // Names of the copies whose write or restore never settled, which outlive the store.
    QSet<QString> unsettled;
};
