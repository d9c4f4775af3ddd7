#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's settings file (QSettings' INI format), made safe before Qt reads it.
namespace settings_file {

// The INI text without the entries whose value Qt would read as a typed value: a value, or an item of a value
// list, that starts with a single "@" once unescaped (@Variant(...), @DateTime(...), @ByteArray(...), @Rect(...)
// and the like). Qt builds some of them from binary data, and crafted bytes crash it or exhaust the memory. The
// program stores only texts and numbers, which Qt writes without such a mark (a text starting with "@" as "@@").
// Everything else stays byte for byte. The keys of the entries left out go to dropped as written, after
// "<section>/" outside the general section.
QByteArray without_typed_values(const QByteArray& ini, QStringList* dropped);

struct mend_result
{
    enum class outcome
    {
        healthy,  // nothing to leave out, or no file: left as it is
        mended,   // written again without the typed values, the file as it was kept aside
        unmended, // holds typed values but could not be written again (or kept aside)
    };
    outcome result = outcome::healthy;
    QString kept_as;     // the file as it was, when mended
    QStringList dropped; // the keys left out
    QByteArray safe;     // the text without them
};

// Leaves a healthy file as it is. Otherwise copies it to "<path>.bad" (".bad.2", ".bad.3" and so on when taken)
// and writes it again without the typed values, in one step: a reader sees the old file or the new one.
mend_result mend(const QString& path);

} // namespace settings_file
