#pragma once

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <unistd.h>

#include "tool_fixture.h"

// Files for tests of the actions that change GPS data, checked with the real tool on its own.
namespace test_support {

// The folder of real sample photos and videos; tests skip when it is absent.
inline QString corpus_photos()
{
    return QStringLiteral(ORBALIN_TEST_CORPUS "/photos");
}

// Every GPS tag of the file as the tool reads it: exact groups, numbers, QuickTime coordinates too.
inline QByteArray gps_state(const QString& path)
{
    return run_tool({"-a", "-G1", "-n", "-args", "-sort", "-GPS:all", "-XMP:GPS*", "-QuickTime:GPSCoordinates", path});
}

inline QByteArray file_contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile out(path);
    return out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(bytes) == bytes.size();
}

// Every tag line of the tool's plain listing ("[Group] Name : value"), duplicates counted, sorted; none of GPS,
// of the file system and the tool, of the composite tags the tool derives, or of where a block lies in the file
// (offsets, a JPEG's checksum of its extended XMP), which follow the layout.
inline QStringList non_gps_lines(const QString& path)
{
    const QByteArray listing = test_support::run_tool({"-a", "-G1", "-s", "-u", path});
    static const QRegularExpression line("^\\[([^\\]]+)\\]\\s+(\\S+)\\s*:");
    QStringList lines;
    for (const QByteArray& bytes : listing.split('\n')) {
        const QString text = QString::fromUtf8(bytes);
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch())
            continue;
        const QString group = match.captured(1), name = match.captured(2);
        if (group == "File" || group == "System" || group == "ExifTool" || group == "Composite" ||
            name.contains("GPS") || name.contains("Offset") || name.startsWith("MediaData") || name == "HasExtendedXMP")
            continue;
        lines << text.simplified();
    }
    lines.sort();
    return lines;
}

// What a write did to tags other than GPS: lines it dropped or changed, and lines it added. A block that GPS
// brings or takes along is no change: the tags the tool must put into a new EXIF block come and go with the GPS
// data they were made for, and an XMP packet's toolkit name goes with the last XMP tag.
inline QStringList non_gps_changes(const QStringList& before, const QStringList& after)
{
    QStringList lost = before, added = after;
    for (const QString& line : before)
        if (added.removeOne(line))
            lost.removeOne(line);
    const auto has_block = [](const QStringList& lines, const char* pattern) {
        return !lines.filter(QRegularExpression(pattern)).isEmpty();
    };
    const auto brought_along = [&](const QString& line, const QStringList& without) {
        static const QStringList new_block = {"XResolution", "YResolution", "ResolutionUnit", "YCbCrPositioning"};
        if (line.startsWith("[IFD0]"))
            return new_block.contains(line.section(' ', 1, 1)) && !has_block(without, "^\\[IFD0\\]");
        return line.startsWith("[XMP-x] XMPToolkit") && !has_block(without, "^\\[XMP-");
    };
    QStringList changes;
    for (const QString& line : lost)
        if (!brought_along(line, after))
            changes << "lost: " + line;
    for (const QString& line : added)
        if (!brought_along(line, before))
            changes << "added: " + line;
    return changes;
}

// The CRC a PNG chunk ends with, of its type and data.
inline quint32 png_crc32(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Copies a corpus file to path, writable; false when the corpus or the file is missing.
inline bool copy_corpus_file(const QString& name, const QString& path)
{
    if (!QFile::copy(QDir(corpus_photos()).filePath(name), path))
        return false;
    return QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
}

// Makes a file impossible to open for writing while it lives, also for root (through the immutable flag).
class read_only_file
{
public:
    explicit read_only_file(const QString& file) : path(file)
    {
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (geteuid() == 0)
            immutable = QProcess::execute(QStringLiteral("chattr"), {"+i", file}) == 0;
    }
    ~read_only_file() { make_writable(); }
    read_only_file(const read_only_file&) = delete;
    read_only_file& operator=(const read_only_file&) = delete;

    bool holds() const
    {
        QFile file(path);
        return !file.open(QIODevice::ReadWrite);
    }

    void make_writable()
    {
        if (immutable)
            QProcess::execute(QStringLiteral("chattr"), {"-i", path});
        immutable = false;
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    }

private:
    QString path;
    bool immutable = false;
};

// A PNG made with QImage whose text chunk stands after its image data, as some programs write it.
inline bool make_png_with_text_after_image(const QString& path, const QByteArray& keyword, const QByteArray& text)
{
    QImage image(16, 12, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG"))
        return false;
    const QByteArray body = "tEXt" + keyword + '\0' + text;
    QByteArray chunk(4, '\0');
    qToBigEndian<quint32>(quint32(body.size() - 4), chunk.data());
    chunk += body + QByteArray(4, '\0');
    qToBigEndian<quint32>(png_crc32(body), chunk.data() + chunk.size() - 4);
    // IEND, the last chunk, is twelve bytes long.
    png.insert(png.size() - 12, chunk);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(png) == png.size();
}

// Moves the IFD0 pointer of a JPEG's EXIF past the end of its block.
inline bool misplace_ifd0(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    const int exif = bytes.indexOf(QByteArray("Exif\0\0", 6));
    if (exif < 2)
        return false;
    const quint16 segment = qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(bytes.constData() + exif - 2));
    const int tiff = exif + 6;
    QByteArray pointer(4, '\0');
    if (bytes.mid(tiff, 2) == "II")
        qToLittleEndian<quint32>(segment + 100, reinterpret_cast<uchar*>(pointer.data()));
    else
        qToBigEndian<quint32>(segment + 100, reinterpret_cast<uchar*>(pointer.data()));
    bytes.replace(tiff + 4, 4, pointer);
    return file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace test_support
