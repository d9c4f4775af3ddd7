#include "settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace settings_file {

namespace {

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool is_special(char c)
{
    return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\';
}

// One logical line of the INI text: where it starts, how long it is, and where its first '=' outside quotes
// stands (-1 when none).
struct ini_line
{
    int start = 0;
    int length = 0;
    int equals = -1;
};

// Reads the line from pos on the way Qt's INI reader splits the text: blanks and empty lines before it are
// skipped, a backslash takes the next byte with it (a line break too), quotes may span line breaks, and a ';'
// makes the rest of the line a comment when it starts the line and ends the line elsewhere outside quotes.
// False when nothing is left.
bool next_line(const QByteArray& data, int& pos, ini_line& line)
{
    const int size = data.size();
    int start = pos;
    while (start < size && is_blank(data[start]))
        ++start;
    line.equals = -1;
    bool in_quotes = false;
    int i = start;
    while (i < size) {
        const char c = data[i++];
        if (!is_special(c))
            continue;
        if (c == '=') {
            if (!in_quotes && line.equals == -1)
                line.equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!in_quotes) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char escaped = data[i++];
                if (i < size && ((escaped == '\n' && data[i] == '\r') || (escaped == '\r' && data[i] == '\n')))
                    ++i;
            }
        } else if (c == '"') {
            in_quotes = !in_quotes;
        } else if (i == start + 1) { // ';' at the start: a comment up to the end of the line
            while (i < size && data[i] != '\n' && data[i] != '\r')
                ++i;
            while (i < size && is_blank(data[i]))
                ++i;
            start = i;
        } else if (!in_quotes) {
            --i;
            break;
        }
    }
    pos = i;
    line.start = start;
    line.length = i - start;
    return line.length > 0;
}

// The escapes Qt's reader knows by a letter, and the characters they stand for.
constexpr char escape_letters[] = "abfnrtv\"?'\\";
constexpr char escaped_chars[] = "\a\b\f\n\r\t\v\"?'\\";

// The value of a hexadecimal digit, or -1 for any other byte.
int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The items of a value (one for a value that is no list) unescaped as Qt's reader does it, as far as their
// beginnings go: blanks skipped at the start, after a comma and after a closing quote; quotes removed; C escapes,
// hexadecimal and octal ones of any length included (Qt keeps their low 16 bits). Raw bytes are taken one
// character each: whatever the file's encoding, no byte but '@' itself becomes '@'.
QStringList value_items(const QByteArray& data, int from, int to)
{
    QStringList items;
    QString item;
    bool in_quotes = false;
    int i = from;
    const auto skip_blanks = [&] {
        while (i < to && (data[i] == ' ' || data[i] == '\t'))
            ++i;
    };
    skip_blanks();
    while (i < to) {
        const char c = data[i++];
        if (c == '"') {
            in_quotes = !in_quotes;
            if (!in_quotes)
                skip_blanks();
        } else if (c == ',' && !in_quotes) {
            items << item;
            item.clear();
            skip_blanks();
        } else if (c != '\\') {
            item += QLatin1Char(c);
        } else if (i < to) {
            const char escaped = data[i++];
            uint value = 0;
            if (const char* letter = std::strchr(escape_letters, escaped); letter && escaped) {
                item += QLatin1Char(escaped_chars[letter - escape_letters]);
            } else if (escaped == 'x' && i < to && hex_value(data[i]) >= 0) {
                for (; i < to && hex_value(data[i]) >= 0; ++i)
                    value = (value << 4) + uint(hex_value(data[i]));
                item += QChar(ushort(value & 0xffff));
            } else if (escaped >= '0' && escaped <= '7') {
                value = uint(escaped - '0');
                for (; i < to && data[i] >= '0' && data[i] <= '7'; ++i)
                    value = (value << 3) + uint(data[i] - '0');
                item += QChar(ushort(value & 0xffff));
            } else if ((escaped == '\n' || escaped == '\r') && i < to && (data[i] == '\n' || data[i] == '\r') &&
                       data[i] != escaped) {
                ++i;
            }
        }
    }
    items << item;
    return items;
}

bool is_typed(const QString& item)
{
    return item.startsWith(QLatin1Char('@')) && !item.startsWith(QLatin1String("@@"));
}

// The file name for the file as it was: "<path>.bad", or the first of ".bad.2", ".bad.3", ... that is free.
QString free_name(const QString& path)
{
    const QString base = path + QStringLiteral(".bad");
    QString name = base;
    for (int n = 2; QFile::exists(name) || QFileInfo(name).isSymLink(); ++n)
        name = base + QStringLiteral(".%1").arg(n);
    return name;
}

bool is_readable(const struct stat& status)
{
    return S_ISREG(status.st_mode) && status.st_size <= largest_file;
}

// The file's text, or nothing when it is no regular file of at most largest_file bytes, which is not even opened:
// Qt's blocking open waits for good on a pipe, and a device's text has no end. A file that is missing or cannot be
// read is empty, as Qt takes it.
std::optional<QByteArray> bounded_text(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status;
    if (::stat(name.constData(), &status) != 0)
        return QByteArray();
    if (!is_readable(status))
        return std::nullopt;
    // Without waiting, should a pipe take the file's place meanwhile.
    const int handle = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (handle < 0)
        return QByteArray();
    QFile file;
    if (::fstat(handle, &status) != 0 || !is_readable(status) ||
        !file.open(handle, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(handle);
        return std::nullopt;
    }
    QByteArray text = file.read(largest_file + 1);
    if (text.size() > largest_file)
        return std::nullopt;
    // The read took room for the largest file.
    text.squeeze();
    return text;
}

// Renames the entry itself, never what a link points to, and never over an entry that took the name meanwhile.
bool rename_entry(const QString& from, const QString& to)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    if (::renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // File systems that do not know the flag, NFS among them, rename only plainly.
    return errno == EINVAL && ::rename(source.constData(), target.constData()) == 0;
}

bool write_whole(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

} // namespace

QByteArray without_typed_values(const QByteArray& ini, QStringList* dropped)
{
    QByteArray kept;
    const bool utf8_mark = ini.startsWith("\xef\xbb\xbf");
    int pos = utf8_mark ? 3 : 0;
    int copied = 0;
    bool left_out = false;
    QString section;
    ini_line line;
    while (next_line(ini, pos, line)) {
        if (ini[line.start] == '[') {
            const QByteArray header = ini.mid(line.start + 1, line.length - 1);
            const QString name = QString::fromUtf8(header.left(header.indexOf(']'))).trimmed();
            section = name.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0 ? QString() : name + '/';
            continue;
        }
        // A line without '=' holds no value: a comment, or nothing Qt reads.
        if (line.equals < 0)
            continue;
        const int end = line.start + line.length;
        bool typed = false;
        for (const QString& item : value_items(ini, line.equals + 1, end))
            typed = typed || is_typed(item);
        if (!typed)
            continue;
        int past = end;
        if (past < ini.size() && ini[past] == '\r')
            ++past;
        if (past < ini.size() && ini[past] == '\n')
            ++past;
        int from = line.start;
        while (from > copied && (ini[from - 1] == ' ' || ini[from - 1] == '\t'))
            --from;
        kept += ini.mid(copied, from - copied);
        copied = past;
        left_out = true;
        if (dropped)
            *dropped << section + QString::fromUtf8(ini.mid(line.start, line.equals - line.start)).trimmed();
    }
    if (!left_out)
        return ini;
    return kept + ini.mid(copied);
}

mend_result check(const QString& path)
{
    mend_result result;
    const std::optional<QByteArray> text = bounded_text(path);
    if (!text) {
        result.result = mend_result::outcome::unread;
        return result;
    }
    result.safe = without_typed_values(*text, &result.dropped);
    if (!result.dropped.isEmpty())
        result.result = mend_result::outcome::unmended;
    return result;
}

mend_result mend(const QString& path)
{
    mend_result result = check(path);
    if (result.result == mend_result::outcome::unread) {
        const QString kept_as = free_name(path);
        if (rename_entry(path, kept_as)) {
            result.result = mend_result::outcome::set_aside;
            result.kept_as = kept_as;
        }
        return result;
    }
    if (result.result == mend_result::outcome::healthy)
        return result;

    const QString kept_as = free_name(path);
    if (!QFile::copy(path, kept_as))
        return result;
    QSaveFile mended(path);
    if (!mended.open(QIODevice::WriteOnly) || mended.write(result.safe) != result.safe.size() || !mended.commit()) {
        // The file is still as it was: its copy would only stand in the way.
        QFile::remove(kept_as);
        return result;
    }
    result.result = mend_result::outcome::mended;
    result.kept_as = kept_as;
    return result;
}

mend_result mend_lock(const QString& lock)
{
    mend_result result;
    const QByteArray name = QFile::encodeName(lock);
    struct stat status;
    if (::lstat(name.constData(), &status) != 0 || (::stat(name.constData(), &status) == 0 && is_readable(status)))
        return result;
    const QString kept_as = free_name(lock);
    result.result = rename_entry(lock, kept_as) ? mend_result::outcome::set_aside : mend_result::outcome::unread;
    if (result.result == mend_result::outcome::set_aside)
        result.kept_as = kept_as;
    return result;
}

QStringList locks_of(const QString& path)
{
    return {path + QStringLiteral(".lock"), path + QStringLiteral(".lock.rmlock")};
}

chain files_read()
{
    chain result;
    // Named the way Qt names them rather than asked of a settings object, which opens every file of the chain as it
    // is made, and waits for good on a pipe among them.
    const QString organisation = QCoreApplication::organizationName();
    result.app_file = organisation + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".conf");
    result.org_file = organisation + QStringLiteral(".conf");
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/');
    result.user << home + result.app_file << home + result.org_file;
    // The first location is the user's folder.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).mid(1);
    for (const QString& folder : folders)
        result.system << folder + QLatin1Char('/') + result.app_file;
    for (const QString& folder : folders)
        result.system << folder + QLatin1Char('/') + result.org_file;
    return result;
}

bool write_stand_in(const chain& names, const QString& folder, const QList<QByteArray>& texts)
{
    QList<QByteArray> present;
    for (const QByteArray& text : texts)
        if (!text.isEmpty())
            present << text;
    const QString app = folder + QLatin1Char('/') + names.app_file;
    if (!QDir().mkpath(QFileInfo(app).path()))
        return false;
    if (present.size() <= 2) {
        const QString files[] = {app, folder + QLatin1Char('/') + names.org_file};
        for (int i = 0; i < present.size(); ++i)
            if (!write_whole(files[i], present[i]))
                return false;
        return true;
    }
    // The last text first, so that a key of an earlier one takes the place of the same key of a later one.
    QSettings merged(app, QSettings::IniFormat);
    for (auto text = present.crbegin(); text != present.crend(); ++text) {
        QTemporaryFile part(folder + QStringLiteral("/part-XXXXXX"));
        if (!part.open() || part.write(*text) != text->size() || !part.flush())
            return false;
        const QSettings source(part.fileName(), QSettings::IniFormat);
        for (const QString& key : source.allKeys())
            merged.setValue(key, source.value(key));
    }
    merged.sync();
    return merged.status() == QSettings::NoError;
}

} // namespace settings_file
