#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The program's settings files (QSettings' INI format), made safe before Qt reads them.
namespace settings_file {

// The INI text without the entries whose value Qt would read as a typed value: a value, or an item of a value
// list, that starts with a single "@" once unescaped (@Variant(...), @DateTime(...), @ByteArray(...), @Rect(...)
// and the like). Qt builds some of them from binary data, and crafted bytes crash it or exhaust the memory. The
// program stores only texts and numbers, which Qt writes without such a mark (a text starting with "@" as "@@").
// Everything else stays byte for byte. The keys of the entries left out go to dropped as written, after
// "<section>/" outside the general section.
QByteArray without_typed_values(const QByteArray& ini, QStringList* dropped);

// The largest settings file read: well above the few kilobytes the program writes, small enough to read at once.
constexpr qint64 largest_file = 16 * 1024 * 1024;

struct mend_result
{
    enum class outcome
    {
        healthy,   // nothing to leave out, or no file: left as it is
        mended,    // written again without the typed values, the file as it was kept aside
        unmended,  // holds typed values, and was only checked or could not be written again (or kept aside)
        set_aside, // not a regular file once links are followed, or larger than largest_file: renamed unread
        unread,    // the same, only checked or could not be renamed: left where it is, unread
    };
    outcome result = outcome::healthy;
    QString kept_as;     // the file as it was, when mended or set aside
    QStringList dropped; // the keys left out
    QByteArray safe;     // the text without them
};

// What mend would do, without writing anything: healthy, unmended with the keys to leave out, or unread. Only a
// regular file of at most largest_file bytes is opened, so that a pipe or a device neither blocks nor floods it.
mend_result check(const QString& path);

// Leaves a healthy file as it is. Otherwise copies it to "<path>.bad" (".bad.2", ".bad.3" and so on when taken)
// and writes it again without the typed values, in one step: a reader sees the old file or the new one. A file
// check leaves unread is renamed to that name as it is, a link rather than what it points to.
mend_result mend(const QString& path);

// Qt takes a lock beside a settings file as it writes it ("<path>.lock", and "<path>.lock.rmlock" to remove a stale
// one), and waits for good on one it can neither read nor remove, or reads one without bound. Renames such an entry
// (not a regular file once links are followed, or larger than largest_file) to a free "<lock>.bad" name, as mend does
// with a file it must not read: set_aside with the new name, unread when it could not be renamed, otherwise healthy.
mend_result mend_lock(const QString& lock);
// The locks Qt may take beside the settings file.
QStringList locks_of(const QString& path);

// The files QSettings reads the program's settings from, in the order it looks a key up, as measured with Qt 5.15
// on Linux: in the user's folder "<org>/<app>.conf", where writes go, then "<org>.conf"; then the "<org>/<app>.conf"
// of every folder in XDG_CONFIG_DIRS (/etc/xdg when unset or empty; an empty entry stands for the root, a relative
// one for a folder below the working one), and only after all of them the "<org>.conf" of each. Qt's own settings
// path is no further link. Once QSettings::setPath sets the system scope, the two files in its folder take the
// place of all the system ones.
struct chain
{
    QString app_file; // "<org>/<app>.conf", below a folder of the chain
    QString org_file; // "<org>.conf"
    QStringList user;
    QStringList system;
};

// The chain of the organisation and application names set now, for the native format. No file is opened.
chain files_read();

// Writes the files that a scope set to folder (QSettings::setPath) reads, so that it answers every key as the INI
// texts do when looked up first to last. Two texts or fewer go there byte for byte, the first as the application's
// file; more are merged into the application's file. False when a file could not be written.
bool write_stand_in(const chain& names, const QString& folder, const QList<QByteArray>& texts);

} // namespace settings_file
