#include "engine/gps_edit.h"

#include "engine/file_paths.h"

#include "vtl/in_place_write.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <iostream>
#include <utility>

#include <sys/stat.h>

namespace {

const QString delete_xmp_gps = QStringLiteral("XMP-exif:GPS*");

// A minor error the tool would get past only by deleting or repairing part of the file's metadata: a damaged
// directory (maker notes aside, which the tool keeps as they are) or anything it says it drops.
bool drops_metadata(const QString& message)
{
    if (message.contains(QLatin1String("dropped")) || message.contains(QLatin1String("Deleted")))
        return true;
    return message.contains(QLatin1String("directory"), Qt::CaseInsensitive) &&
           !message.contains(QLatin1String("MakerNote"), Qt::CaseInsensitive) &&
           !message.contains(QLatin1String("maker note"), Qt::CaseInsensitive);
}

QString first_error(const QStringList& messages)
{
    for (const QString& message : messages)
        if (message.startsWith(QLatin1String("Error")))
            return message;
    return messages.isEmpty() ? QString() : messages.first();
}

// The tool signs XMP it writes with its own toolkit name. Where the edit makes the tool write the XMP anyway
// (the file has XMP GPS tags or a JPEG's extended XMP, which every write renews, or has no XMP yet and gets a
// position, which videos keep in XMP), the toolkit name is kept as the file had it, or left out; elsewhere naming
// it would make the tool rewrite XMP it need not touch.
void keep_xmp_toolkit(vtl::exif_tag_map& tags, const vtl::exif_tag_map& grouped, bool sets_value)
{
    bool has_xmp = false;
    bool rewritten = false;
    for (auto tag = grouped.lower_bound(QStringLiteral("XMP:"));
         tag != grouped.end() && tag->first.startsWith(QLatin1String("XMP:")); ++tag) {
        has_xmp = true;
        rewritten = rewritten || tag->first.startsWith(QLatin1String("XMP:GPS")) ||
                    tag->first == QLatin1String("XMP:HasExtendedXMP");
    }
    if (rewritten || (!has_xmp && sets_value)) {
        const auto toolkit = grouped.find(QStringLiteral("XMP:XMPToolkit"));
        tags[QStringLiteral("XMP-x:XMPToolkit")] = toolkit == grouped.end() ? QString() : toolkit->second;
    }
}

} // namespace

gps_edit::gps_edit(const exif_cache& loaded, undo_records& kept, undo_copies& copies)
    : cache(loaded), records(kept), store(copies)
{}

gps_edit::~gps_edit()
{
    finish();
}

void gps_edit::finish()
{
    for (auto& [path, ready] : prepared) {
        if (!ready)
            continue;
        undo_record& record = ready.value().record;
        if (vtl::file_stamp::of(path) == record.before)
            store.forget(record);
        else
            fail(path, tr("it was changed by another program after its undo copy was made; not written; the file as "
                          "it was before is kept as %1")
                           .arg(shown_path(store.keep_lasting(path, record))));
    }
    prepared.clear();
}

const std::vector<QString>& gps_edit::undo_gps_tags()
{
    static const std::vector<QString> tags = {
        "GPSAltitude",         "GPSAltitudeRef",  "GPSAreaInformation",   "GPSDOP",
        "GPSDateStamp",        "GPSDestBearing",  "GPSDestBearingRef",    "GPSDestDistance",
        "GPSDestDistanceRef",  "GPSDestLatitude", "GPSDestLatitudeRef",   "GPSDestLongitude",
        "GPSDestLongitudeRef", "GPSDifferential", "GPSHPositioningError", "GPSImgDirection",
        "GPSImgDirectionRef",  "GPSLatitude",     "GPSLatitudeRef",       "GPSLongitude",
        "GPSLongitudeRef",     "GPSMapDatum",     "GPSMeasureMode",       "GPSProcessingMethod",
        "GPSSatellites",       "GPSSpeed",        "GPSSpeedRef",          "GPSStatus",
        "GPSTimeStamp",        "GPSTrack",        "GPSTrackRef",          "GPSVersionID",
    };
    return tags;
}

const std::vector<QString>& gps_edit::undo_xmp_gps_tags()
{
    static const std::vector<QString> tags = {"XMP:GPSLatitude", "XMP:GPSLongitude", "XMP:GPSAltitude"};
    return tags;
}

const std::vector<QString>& gps_edit::clear_gps_tags()
{
    static const std::vector<QString> tags = [] {
        const QStringList kept = {"GPSLatitude", "GPSLatitudeRef", "GPSLongitude", "GPSLongitudeRef", "GPSVersionID"};
        std::vector<QString> cleared;
        for (const QString& name : undo_gps_tags())
            if (!kept.contains(name))
                cleared.push_back(name);
        return cleared;
    }();
    return tags;
}

vtl::exif_tag_map gps_edit::sync_tags(const gps_pos& pos, bool has_xmp_gps, bool remove_except_position)
{
    vtl::exif_tag_map tags = {
        {"GPSLatitude#", pos.latitude_text},
        {"GPSLatitudeRef", pos.latitude_ref},
        {"GPSLongitude#", pos.longitude_text},
        {"GPSLongitudeRef", pos.longitude_ref},
    };
    if (has_xmp_gps) {
        tags["XMP:GPSLatitude#"] = pos.latitude_text;
        tags["XMP:GPSLongitude#"] = pos.longitude_text;
        if (remove_except_position)
            tags["XMP:GPSAltitude"] = QString();
    }
    if (remove_except_position)
        for (const QString& name : clear_gps_tags())
            tags[name] = QString();
    return tags;
}

vtl::exif_tag_map gps_edit::removal_tags()
{
    vtl::exif_tag_map tags = {{"GPS:all", QString()}, {delete_xmp_gps, QString()}};
    for (const QString& name : undo_xmp_gps_tags())
        tags[name] = QString();
    return tags;
}

namespace {

// A write the tool refused, which leaves the file as it was, with the tool's own word for why.
QString refused(const QString& tool_says)
{
    if (tool_says.isEmpty())
        return QCoreApplication::translate("gps_edit",
                                           "the metadata tool could not write it; the file was left as it was");
    return QCoreApplication::translate("gps_edit",
                                       "the metadata tool could not write it (%1); the file was left as it was")
        .arg(tool_says);
}

// Whether the file's data changed since the stamp. Its change time does not tell: losing its name changes that too.
bool written_since(const vtl::locked_file& file, const vtl::file_stamp& before)
{
    const vtl::file_stamp now = file.stamp();
    return !now.same_file(before) || now.size != before.size || now.modified_ns != before.modified_ns;
}

QString identity_of(const vtl::file_stamp& stamp)
{
    return QStringLiteral("%1:%2").arg(quint64(stamp.device)).arg(quint64(stamp.inode));
}

} // namespace

void gps_edit::plan(std::vector<QString> paths)
{
    planned = std::move(paths);
    next_planned = 0;
}

vtl::result<gps_edit::prepared_write> gps_edit::prepare(const QString& path)
{
    if (cache.value(path, QStringLiteral("read_failed")) == QLatin1String("true"))
        return vtl::fail(tr("its metadata could not be read when it was loaded; not written"));
    const vtl::file_stamp named = vtl::file_stamp::of(path);
    const auto same = taken.find({quint64(named.device), quint64(named.inode)});
    if (named.exists && same != taken.end() && same->second != path)
        return vtl::fail(tr("it is the same file as %1, which this action writes under that name; not written")
                             .arg(shown_path(same->second)));
    // Held through the copy and the write: no other program that writes through this one writes it meanwhile.
    vtl::result<vtl::locked_file> locked = vtl::locked_file::open(path, vtl::locked_file::access::read);
    if (!locked)
        return vtl::fail(tr("%1; not written").arg(locked.reason()));
    const vtl::file_stamp stamp = locked.value().stamp();
    taken.emplace(std::make_pair(quint64(stamp.device), quint64(stamp.inode)), path);
    const QString loaded = cache.value(path, QStringLiteral("file_identity"));
    if (!loaded.isEmpty() && identity_of(stamp) != loaded)
        return vtl::fail(tr("it is not the file that was loaded any more (it was replaced, or the link leads "
                            "elsewhere); not written"));
    // Refused before its copy is made: a copy noted for the file would have a later start take that file for the
    // tool's own leftover, and delete it.
    if (const QString in_the_way = vtl::in_place_write::temporary_in_the_way(vtl::in_place_write::where_it_lies(path));
        !in_the_way.isEmpty())
        return vtl::fail(in_the_way);
    if (const vtl::status room = store.room_for_write(path, stamp); !room)
        return vtl::failure{room.reason()};
    vtl::result<undo_record> made = store.make_copy(path, locked.value());
    if (!made)
        return vtl::failure{made.reason()};
    return prepared_write{std::move(locked).value(), std::move(made).value()};
}

void gps_edit::prepare_batch(const QString& path)
{
    // Enough files that one flush serves many, few enough that a stop leaves little to let go again.
    constexpr int batch_files = 16;
    constexpr qint64 batch_bytes = qint64(256) << 20;
    std::vector<QString> batch = {path};
    prepared.emplace(path, prepare(path));
    const auto at = std::find(planned.begin() + qint64(next_planned), planned.end(), path);
    if (at != planned.end())
        next_planned = std::size_t(at - planned.begin()) + 1;
    qint64 bytes = prepared.at(path) ? prepared.at(path).value().record.before.size : 0;
    while (at != planned.end() && next_planned < planned.size() && int(batch.size()) < batch_files &&
           bytes < batch_bytes) {
        const QString& next = planned[next_planned++];
        // A file planned twice is locked by its first preparation; its second edit prepares it again.
        if (prepared.count(next))
            continue;
        const auto made = prepared.emplace(next, prepare(next)).first;
        if (made->second)
            bytes += made->second.value().record.before.size;
        batch.push_back(next);
    }
    const vtl::status forced = store.force_copies();
    if (forced)
        return;
    for (const QString& file : batch) {
        vtl::result<prepared_write>& ready = prepared.at(file);
        if (!ready)
            continue;
        store.forget(ready.value().record);
        ready = vtl::fail(tr("its undo copy could not be forced to the disk (%1); not written").arg(forced.reason()));
    }
}

bool gps_edit::edit(const QString& path, const vtl::exif_tag_map& tags)
{
    if (prepared.find(path) == prepared.end())
        prepare_batch(path);
    const auto found = prepared.find(path);
    vtl::result<prepared_write> ready = std::move(found->second);
    prepared.erase(found);
    if (!ready)
        return fail(path, ready.reason());
    const vtl::locked_file& file = ready.value().file;
    undo_record record = std::move(ready.value().record);
    if (const vtl::status copy = store.check_copy(record); !copy) {
        store.forget(record);
        return fail(path, tr("%1; not written").arg(copy.reason()));
    }
    // A write that sets a value must change the file; one that only deletes may find nothing to delete.
    const bool sets_value =
        std::any_of(tags.begin(), tags.end(), [](const auto& tag) { return !tag.second.isEmpty(); });
    vtl::exif_tag_map written = tags;
    const auto grouped = cache.tags_grouped.find(path);
    if (grouped != cache.tags_grouped.end())
        keep_xmp_toolkit(written, grouped->second, sets_value);
    // Written where it lies: the tool's temporary file goes beside the file, and a tool that cannot write in place
    // puts its new version under the file's own name, never over a link that leads to it.
    write_failure failure = write(vtl::in_place_write::where_it_lies(path), written, sets_value, record.before);
    const vtl::file_stamp now = vtl::file_stamp::of(path);
    if (failure.attempted && !now.same_file(record.before)) {
        if (failure.renamed && now.exists)
            return renamed_by_tool(path, file, record, failure);
        return fail_replaced(path, record, failure, written_since(file, record.before));
    }
    if (failure.state == vtl::exif_write_outcome::file_state::incomplete) {
        const QString settled = store.settle(path, record, file);
        if (!settled.isEmpty())
            failure.reason += QStringLiteral("; ") + settled;
        return fail(path, failure.reason);
    }
    if (failure.state != vtl::exif_write_outcome::file_state::changed) {
        const QString kept = store.drop(path, record);
        if (!kept.isEmpty())
            return fail(path, failure.reason.isEmpty() ? kept : failure.reason + QStringLiteral("; ") + kept);
        return failure.reason.isEmpty() || fail(path, failure.reason);
    }
    // The tool said it failed, yet the file changed: what it holds now may not be what was meant. Undo gives the
    // file back as it was, and without an undo the copy is kept where it lasts.
    record.doubtful = !failure.reason.isEmpty();
    record_written(path, file, record);
    return failure.reason.isEmpty() ||
           fail(path, tr("%1; Undo gives it back as it was before the edit").arg(failure.reason));
}

void gps_edit::record_written(const QString& path, const vtl::locked_file& file, undo_record& record)
{
    const auto earlier = records.find(path);
    if (earlier == records.end()) {
        store.written(file, record);
        records.emplace(path, std::move(record));
        return;
    }
    store.forget(record);
    earlier->second.doubtful = earlier->second.doubtful || record.doubtful;
    store.written(file, earlier->second);
}

bool gps_edit::undo(const QString& path)
{
    const auto record = records.find(path);
    if (record == records.end())
        return true;
    const vtl::status restored = store.put_back(path, record->second);
    if (record->second.empty())
        records.erase(record);
    return restored || fail(path, restored.reason());
}

void gps_edit::finish_undo()
{
    if (const vtl::status flushed = store.finish_restores(); !flushed)
        std::cerr << "The files given back could not be forced to the disk (" << flushed.reason().toStdString()
                  << "); their undo copies are kept until the next start settles them." << std::endl;
}

bool gps_edit::renamed_by_tool(const QString& path, const vtl::locked_file& original, undo_record& record,
                               const write_failure& failure)
{
    const vtl::result<vtl::locked_file> renamed = vtl::locked_file::open(path, vtl::locked_file::access::read);
    if (!renamed)
        return fail_replaced(path, record, failure, written_since(original, record.before));
    QString why = tr("the metadata tool could not write it in place, for lack of room, and put its new version in "
                     "its place as a new file");
    struct stat status
    {};
    if (::fstat(original.descriptor(), &status) == 0 && status.st_nlink > 0) {
        // Hard links to the file still reach what the tool left of it in the middle of its copy.
        const vtl::status mended = store.put_back_into(original.descriptor(), record);
        why += mended ? tr("; its other names (hard links) keep the file as it was before the edit")
                      : tr("; its other names (hard links) reach a damaged version (%1)").arg(mended.reason());
    }
    record_written(path, renamed.value(), record);
    return fail(path, tr("%1; Undo gives it back as it was before the edit").arg(why));
}

bool gps_edit::fail_replaced(const QString& path, undo_record& record, const write_failure& failure,
                             bool original_written)
{
    QString why;
    if (!QFileInfo::exists(path))
        why = tr("it was removed or renamed while it was being written");
    else if (original_written && failure.reason.isEmpty())
        why = tr("another file took its place while it was being written; the write went into the file it "
                 "replaced, and the file there now was left as it is");
    else if (original_written)
        why = tr("another file took its place while it was being written; the write went into the file it "
                 "replaced, and the file there now was left as it is; %1")
                  .arg(failure.reason);
    else if (failure.reason.isEmpty())
        why = tr("another file took its place while it was being written, and the write went into that file");
    else
        why = tr("another file took its place while it was being written; %1").arg(failure.reason);
    // A file edited before in this action keeps the copy from before its first edit, the one Undo would put back.
    const auto earlier = records.find(path);
    undo_record& before = earlier == records.end() ? record : earlier->second;
    const QString kept = store.keep_lasting(path, before);
    if (earlier != records.end()) {
        store.forget(record);
        records.erase(earlier);
    }
    why += tr("; the file as it was before the edit is kept as %1; Undo leaves this file alone").arg(shown_path(kept));
    return fail(path, why);
}

gps_edit::write_failure gps_edit::write(const QString& path, const vtl::exif_tag_map& tags, bool change_expected,
                                        const vtl::file_stamp& expected)
{
    // First as the tool stands: it refuses a file with a minor error and leaves it untouched. Only when every
    // such error is harmless is the file written again with minor errors ignored.
    vtl::exif_write_result result = vtl::exiftool::write_tags_verdict(path, tags, false, &expected);
    bool attempted = result.attempted;
    QString first_says;
    if (result.outcome == vtl::exif_write_result::verdict::failed && result.reason.isEmpty()) {
        QStringList errors;
        for (const QString& message : result.messages)
            if (message.startsWith(QLatin1String("Error")))
                errors << message;
        const bool only_minor = !errors.isEmpty() && std::all_of(errors.begin(), errors.end(), [](const QString& e) {
            return e.startsWith(QLatin1String("Error: [minor]"));
        });
        if (!only_minor || std::any_of(errors.begin(), errors.end(), drops_metadata))
            return {refused(first_error(result.messages)), result.state, attempted};
        // What the tool found first names the damage; the second try may only say that it could not write.
        first_says = first_error(result.messages);
        result = vtl::exiftool::write_tags_verdict(path, tags, true, &expected);
        attempted = attempted || result.attempted;
    }
    const bool renamed = std::any_of(result.messages.begin(), result.messages.end(), [](const QString& message) {
        return message.contains(QLatin1String("Couldn't overwrite in place"));
    });
    if (!result.reason.isEmpty())
        return {result.reason, result.state, attempted, renamed};
    switch (result.outcome) {
    case vtl::exif_write_result::verdict::updated:
        return {QString(), vtl::exif_write_outcome::file_state::changed, attempted, renamed};
    case vtl::exif_write_result::verdict::unchanged:
        return {change_expected ? tr("the metadata tool wrote nothing into it") : QString(), result.state, attempted,
                renamed};
    case vtl::exif_write_result::verdict::failed:
        break;
    }
    QString says = first_error(result.messages);
    if (!first_says.isEmpty() && first_says != says)
        says = says.isEmpty() ? first_says : first_says + QStringLiteral("; ") + says;
    return {refused(says), result.state, attempted, renamed};
}

bool gps_edit::fail(const QString& path, const QString& why)
{
    failed_paths.append(path);
    failure_reasons.append(why);
    std::cerr << "Error[" << path.toStdString() << "]: " << why.toStdString() << std::endl;
    return false;
}
