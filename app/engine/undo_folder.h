#pragma once

#include "engine/undo_journal.h"

#include "vtl/result.h"
#include "vtl/unique_fd.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <atomic>
#include <map>
#include <memory>

// One folder of undo copies: its copies, named "1", "2", ..., its journal and its lock, which the program that
// made it holds while it runs. Every file in it is reached through the folder's descriptor, never through a link,
// and settling it deletes nothing but the program's own files in it.
class undo_folder
{
    Q_DECLARE_TR_FUNCTIONS(undo_copies)

public:
    // Makes a new folder for this run under base, readable by the owner alone, and locks it.
    static vtl::result<std::unique_ptr<undo_folder>> create(const QString& base);
    // Opens the folder name under base_fd when it is a real folder (not a link) of the user's own that no one else
    // may enter, and no running program holds its lock; it is locked then. Copies that must outlast it go under
    // lasting_base.
    static vtl::result<std::unique_ptr<undo_folder>>
    open_abandoned(int base_fd, const QString& base, const QByteArray& name, const QString& lasting_base);

    const QString& path() const { return folder_path; }
    undo_journal& journal() { return notes; }
    QString copy_path(const QByteArray& name) const;

    // A name for the next copy.
    QByteArray next_name();
    // Names the next copies after those of the other folder, so that no name stands for copies of both.
    void name_after(const undo_folder& other) { taken = other.taken.load(); }
    // Whether the folder was removed, by a cleaner of the undo data, say: it takes no new file then.
    bool removed() const;
    // What the journal holds of the copies in the folder, read within bounds (undo_journal::read).
    journal_contents contents() const;
    // The copies in the folder: regular files of the program's own names.
    QList<QByteArray> copies() const;
    bool has_copy(const QByteArray& name) const;
    // Ends a move of the copy where it lasts (keep_lasting) that was cut off after the copy got its new name there,
    // before the folder's name was removed. Where the copy is now; empty when no such move was under way.
    QString finish_cut_off_move(const QByteArray& name, const QString& file);

    // Makes copy name of the open file and starts it on its way to the disk; it is there only after force().
    vtl::result<vtl::file_stamp> make_copy(int source_fd, const QByteArray& name);
    // Forces the copies made since the last call, their names in the folder and the journal to the disk.
    vtl::status force();
    // Opens the copy when it is whole: a regular file of the user's own with no other name, holding size bytes (and,
    // when made is given, still the file that was made then).
    vtl::result<vtl::unique_fd> open_copy(const QByteArray& name, qint64 size,
                                          const vtl::file_stamp* made = nullptr) const;
    void remove_copy(const QByteArray& name);
    // Lets the copy go once the file open at file_fd, which file names, is on the disk: at the next
    // let_go_flushed(), which forces all such files there with one flush for each file system, not one for each file.
    void let_go_when_flushed(const QByteArray& name, const QString& file, int file_fd);
    // Forces those files to the disk, then removes their copies; keeps the copies when that fails, and keeps the copy
    // of a file that another took the name of meanwhile where it lasts.
    vtl::status let_go_flushed();
    // What the user should hear of the copies that let_go_flushed() kept, one line a file, since the last call.
    QStringList take_kept_aside();
    // Moves the copy where it outlasts the folder: beside the file as "NAME.undo-copy", or, where that folder does
    // not take it, into lasting_folder() of the lasting base under a free name. Where it is now, its own path when it
    // could not be moved.
    QString keep_lasting(const QByteArray& name, const QString& file);
    // Removes the journal, the lock and the folder once no copy of the program's is left in it; anything else
    // found in it keeps the folder.
    void remove_if_empty();

    // The folder under base for copies that could not be kept beside their file.
    static QString lasting_folder(const QString& base);

private:
    undo_folder(QString base_path, QString lasting_base, QString path, vtl::unique_fd folder, vtl::unique_fd lock_file);

    const QString base;
    const QString lasting;
    const QString folder_path;
    vtl::unique_fd dir;
    vtl::unique_fd lock;
    undo_journal notes;
    std::atomic<quint64> taken{0};
    std::map<dev_t, vtl::unique_fd> unflushed; // a descriptor on each file system with files to force
    std::vector<vtl::unique_fd> unforced;      // the copies made since the last force()
    struct releasable_copy
    {
        QByteArray name;
        QString file;
        dev_t device;
        ino_t inode;
    };
    QList<releasable_copy> releasable;
    QStringList kept_aside;
    // For each name copies were kept under, the first number of it not known to be taken: copies of many files of one
    // name try each of its free names once, not all of them for each copy.
    std::map<QString, int> first_free;
};
