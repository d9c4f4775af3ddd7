/*
 * Makes test inputs and inspects processes. Images come from QImage, and tags from the metadata
 * tool run as a perl script found relative to the application directory; run_tool returns empty
 * output on any failure, which make_tagged_jpeg then reads as no update. make_quicktime assembles
 * its boxes by hand, and process_alive and children_of parse /proc/<pid>/stat.
 */
#include "tool_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QtEndian>
#include <QtTest>

namespace test_support {

QString tool_script()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/exiftool/exiftool");
}

QByteArray run_tool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("perl"), QStringList{tool_script()} + arguments);
    // A timeout, a crash or a non-zero exit each give an empty result after a warning, so callers
    // see the same thing as no output.
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        qWarning("exiftool %s failed: %s", qUtf8Printable(arguments.join(' ')),
                 tool.readAllStandardError().constData());
        return {};
    }
    return tool.readAllStandardOutput();
}

bool make_jpeg(const QString& path, int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image.save(path, "JPG");
}

bool make_tagged_jpeg(const QString& path, const QStringList& assignments)
{
    if (!make_jpeg(path))
        return false;
    if (assignments.isEmpty())
        return true;
    // Success is judged by the tool's summary line, so a run that exits zero but updates no file
    // still returns false.
    return run_tool(assignments + QStringList{"-overwrite_original", path}).contains("1 image files updated");
}

namespace {

QByteArray box(const char type[4], const QByteArray& payload)
{
    QByteArray bytes(4, '\0');
    // The size field counts its own 8-byte header: a 10-byte payload gives 18.
    qToBigEndian<quint32>(quint32(8 + payload.size()), bytes.data());
    return bytes + QByteArray(type, 4) + payload;
}

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

} // namespace

bool make_quicktime(const QString& path, const QByteArray& iso6709)
{
    const QByteArray ftyp = box("ftyp", "qt  " + be32(0) + "qt  ");
    // Version and flags, two zero times, time scale 600, zero duration and rate 1.0 in 16.16; then
    // volume, reserved bytes, the identity matrix, zero fields and next track 2.
    QByteArray mvhd_payload = be32(0) + be32(0) + be32(0) + be32(600) + be32(0) + be32(0x00010000);
    mvhd_payload += QByteArray::fromHex("0100") + QByteArray(10, '\0');
    for (quint32 m : {0x10000u, 0u, 0u, 0u, 0x10000u, 0u, 0u, 0u, 0x40000000u})
        mvhd_payload += be32(m);
    mvhd_payload += QByteArray(24, '\0') + be32(2);
    QByteArray text_header(4, '\0');
    // The text entry begins with the text's length in bytes and a two-byte language code.
    qToBigEndian<quint16>(quint16(iso6709.size()), text_header.data());
    qToBigEndian<quint16>(quint16(0x15c7), text_header.data() + 2);
    const QByteArray xyz = box("\xa9xyz", text_header + iso6709);
    const QByteArray moov = box("moov", box("mvhd", mvhd_payload) + box("udta", xyz));

    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(ftyp + moov) == ftyp.size() + moov.size();
}

bool process_alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    // The state letter sits two bytes after the last ")", so a name holding parentheses or blanks
    // cannot shift it; 'Z' marks a zombie, which counts as gone.
    return close > 0 && line.size() > close + 2 && line.at(close + 2) != 'Z';
}

QList<qint64> children_of(qint64 pid)
{
    QList<qint64> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so read after its closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children << child;
    }
    return children;
}

} // namespace test_support
