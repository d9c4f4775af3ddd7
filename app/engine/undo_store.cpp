#include "engine/undo_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <optional>

#include <sys/stat.h>

namespace {

// The file's GPS tags as numbers with their groups, in JSON, which keeps text values exact (line breaks and
// blanks at either end included), and two IFD0 tags that show whether EXIF is the file's own structure.
const QStringList tag_record_read = {"-j",        "-a", "-G1", "-n", "-GPS:all", "-XMP-exif:GPS*", "-IFD0:ImageWidth",
                                     "-IFD0:Make"};

QString json_text(const QJsonValue& value)
{
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return value.toVariant().toString();
}

bool stat_file(const QString& path, struct stat* info)
{
    return ::stat(QFile::encodeName(path).constData(), info) == 0;
}

qint64 modified_ns(const struct stat& info)
{
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

} // namespace

QString undo_store::folder()
{
    if (!dir) {
        // QTemporaryDir makes its folder readable and writable by the owner alone. The tool reads "%" in the
        // names it writes blocks to as the start of a code, so the folder's path must not hold one.
        const QString base = QDir::tempPath().contains(QLatin1Char('%')) ? QStringLiteral("/tmp") : QDir::tempPath();
        dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/undo-XXXXXX"));
        if (!dir->isValid()) {
            dir.reset();
            return {};
        }
    }
    return dir->path();
}

undo_record undo_store::take(const QString& path)
{
    const QString blocks = folder();
    const QFileInfo file(path);
    if (blocks.isEmpty() || !file.isFile())
        return {};
    const QString stem = blocks + QLatin1Char('/') + QString::number(++taken);
    const vtl::exif_command_result extracted =
        vtl::exiftool::run_arguments({QStringLiteral("-b"), QStringLiteral("-W!"), stem + QStringLiteral(".%t"),
                                      QStringLiteral("-EXIF"), QStringLiteral("-XMP"), file.absoluteFilePath()});
    undo_record record;
    const QString exif_block = stem + QStringLiteral(".EXIF");
    const QString xmp_block = stem + QStringLiteral(".XMP");
    for (const QString& block : {exif_block, xmp_block})
        if (QFileInfo::exists(block))
            record.block_files << block;
    if (!extracted.answered || extracted.messages.contains("Error")) {
        release(record);
        return {};
    }
    const bool has_xmp = record.block_files.contains(xmp_block);

    if (!record.block_files.contains(exif_block)) {
        const std::optional<vtl::exif_tag_map> tags = tag_record(path, has_xmp ? xmp_block : QString());
        if (!tags) {
            release(record);
            return {};
        }
        if (!tags->empty()) {
            record.restore = *tags;
            return record;
        }
    }
    // A block the file did not have is deleted: the edit may have made it.
    if (record.block_files.contains(exif_block))
        record.restore[QStringLiteral("EXIF<")] = exif_block;
    else
        record.restore[QStringLiteral("EXIF")] = QString();
    if (has_xmp)
        record.restore[QStringLiteral("XMP<")] = xmp_block;
    else
        record.restore[QStringLiteral("XMP")] = QString();
    return record;
}

std::optional<vtl::exif_tag_map> undo_store::tag_record(const QString& path, const QString& xmp_block)
{
    const vtl::exif_command_result reply =
        vtl::exiftool::run_arguments(tag_record_read + QStringList{QFileInfo(path).absoluteFilePath()});
    // Every file the tool reads gives one object, holding at least the file's name.
    const QJsonObject read = QJsonDocument::fromJson(reply.output).array().at(0).toObject();
    if (!reply.answered || read.isEmpty())
        return std::nullopt;
    const QStringList names = read.keys();
    const bool own_structure = std::any_of(names.begin(), names.end(),
                                           [](const QString& name) { return name.startsWith(QLatin1String("IFD0:")); });
    if (!own_structure)
        return vtl::exif_tag_map();

    // Wildcards sort before every tag name of their group, so the tool deletes first and sets after. The tool
    // adds a GPSVersionID to a GPS group it creates unless told to delete it.
    vtl::exif_tag_map record = {{QStringLiteral("GPS:*"), QString()}};
    if (!read.contains(QStringLiteral("GPS:GPSVersionID")))
        record[QStringLiteral("GPS:GPSVersionID")] = QString();
    bool xmp_gps = false;
    for (const QString& name : names) {
        if (name.startsWith(QLatin1String("GPS:")))
            record[name + QLatin1Char('#')] = json_text(read.value(name));
        xmp_gps = xmp_gps || name.startsWith(QLatin1String("XMP-exif:"));
    }
    // An edit changes the XMP of such a file only when it holds GPS tags; rewriting it otherwise would change
    // how the packet is wrapped.
    if (xmp_gps && !xmp_block.isEmpty())
        record[QStringLiteral("XMP<")] = xmp_block;
    return record;
}

void undo_store::release(const undo_record& record)
{
    for (const QString& block : record.block_files)
        QFile::remove(block);
}

void undo_store::stamp(const QString& path, undo_record& record)
{
    struct stat info;
    if (!stat_file(path, &info))
        return;
    record.size = qint64(info.st_size);
    record.modified_ns = modified_ns(info);
}

bool undo_store::unchanged_since_stamp(const QString& path, const undo_record& record)
{
    struct stat info;
    return stat_file(path, &info) && qint64(info.st_size) == record.size && modified_ns(info) == record.modified_ns;
}
