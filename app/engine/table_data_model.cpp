#include "engine/table_data_model.h"

#include "engine/coordinates.h"

#include <QFileInfo>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <numeric>

namespace {

using key_map = exif_cache::key_map;

const QString& arrow_own()
{
    static const QString arrow(QChar(0x2190));
    return arrow;
}

const QString& arrow_up()
{
    static const QString arrow(QChar(0x2191));
    return arrow;
}

const QString& arrow_down()
{
    static const QString arrow(QChar(0x2193));
    return arrow;
}

QString key_text(const key_map* keys, const QString& key)
{
    if (!keys)
        return QString();
    const auto it = keys->find(key);
    return it == keys->end() ? QString() : it->second;
}

const key_map* keys_of(const exif_cache& cache, const QString& path)
{
    const auto it = cache.info.find(path);
    return it == cache.info.end() ? nullptr : &it->second;
}

// A zone text such as "+02:00", "-03:30" or "+05" in seconds east of UTC; false for any other shape.
bool parse_zone(const QString& zone, int& seconds)
{
    const QStringList parts = zone.mid(1).split(QLatin1Char(':'));
    if (zone.size() < 2 || (zone[0] != QLatin1Char('+') && zone[0] != QLatin1Char('-')) || parts.size() > 2)
        return false;
    bool hours_ok = false;
    bool minutes_ok = true;
    const int hours = parts[0].toInt(&hours_ok);
    const int minutes = parts.size() == 2 ? parts[1].toInt(&minutes_ok) : 0;
    if (!hours_ok || !minutes_ok || parts[0].size() > 2 || hours > 14 || minutes < 0 || minutes > 59 ||
        parts[0].startsWith(QLatin1Char('+')) || parts[0].startsWith(QLatin1Char('-')))
        return false;
    seconds = (hours * 3600 + minutes * 60) * (zone[0] == QLatin1Char('-') ? -1 : 1);
    return true;
}

QDateTime recording_time(const key_map* keys)
{
    const QDate date(key_text(keys, QStringLiteral("rec_year")).toInt(),
                     key_text(keys, QStringLiteral("rec_month")).toInt(),
                     key_text(keys, QStringLiteral("rec_day")).toInt());
    const QTime time(key_text(keys, QStringLiteral("rec_hour")).toInt(),
                     key_text(keys, QStringLiteral("rec_minute")).toInt(),
                     key_text(keys, QStringLiteral("rec_second")).toInt(), 0);
    // Qt would take an invalid time for midnight; a time that cannot be read is no time at all.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    int offset = 0;
    if (parse_zone(key_text(keys, QStringLiteral("iptc_timezone")), offset))
        return QDateTime(date, time, Qt::OffsetFromUTC, offset);
    return QDateTime(date, time, Qt::LocalTime);
}

QString float_to_timezone_str(float hours)
{
    const float whole = std::trunc(hours);
    return QStringLiteral("%1%2:%3")
        .arg(hours >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(int(std::fabs(whole)), 2, 10, QLatin1Char('0'))
        .arg(int(std::fabs(hours - whole) * 60), 2, 10, QLatin1Char('0'));
}

// A point in time for the sort and the assignment; records without a valid time sort first.
qint64 time_key(const QDateTime& time)
{
    return time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

// Whole seconds between two times, as QDateTime::secsTo counts them.
qint64 distance(qint64 from_ms, qint64 to_ms)
{
    return std::llabs((to_ms - from_ms) / 1000);
}

// One timed record of the assignment: a file (index into the records) or a GPX point (index into the points).
struct timeline_entry
{
    qint64 ms;
    int index;
    bool gpx;
    bool source;
};

} // namespace

table_data_model::table_data_model(QObject* parent) : QAbstractTableModel(parent)
{
    register_gps_pos_metatype();
    header_font = QFont(QStringLiteral("FreeSansBold"));
    header_font.setWeight(75);
    header_font.setPointSize(12);
    cell_font = QFont(QStringLiteral("FreeSans"));
    cell_font.setPointSize(12);
}

void table_data_model::add_file(QString path, bool notify)
{
    add_row(path, notify, true);
}

void table_data_model::add_cached_file(QString path, bool notify)
{
    add_row(path, notify, false);
}

void table_data_model::add_row(const QString& path, bool notify, bool load)
{
    if (file_set.contains(path))
        return;
    const int row = files.size();
    if (notify)
        beginInsertRows(QModelIndex(), row, row);
    files.append(path);
    file_set.insert(path);
    if (load)
        exif_cache::instance()->load(path);
    if (notify)
        endInsertRows();
}

void table_data_model::add_files(QStringList paths)
{
    for (const QString& path : paths)
        add_file(path, true);
    sort(sort_column, Qt::SortOrder(sort_order));
    gps_sync_order_changed(sync_order);
}

void table_data_model::resort()
{
    sort(sort_column, Qt::SortOrder(sort_order));
    gps_sync_order_changed(sync_order);
}

void table_data_model::clear()
{
    beginResetModel();
    files.clear();
    file_set.clear();
    endResetModel();
    cache.clear();
    emit cache_rebuilt(0, 0, 0);
}

void table_data_model::invalidate_cache()
{
    cache.clear();
}

void table_data_model::set_gpx_information(const track_data& track)
{
    has_gpx = true;
    gpx_name = track.name;
    gpx_points = track.points;

    // The points' times never change, so they are ordered once here rather than on every assignment.
    gpx_timeline.clear();
    gpx_timeline.reserve(size_t(gpx_points.size()));
    for (int i = 0; i < gpx_points.size(); ++i) {
        if (gpx_points[i].time.isValid())
            gpx_timeline.emplace_back(gpx_points[i].time.toMSecsSinceEpoch(), i);
    }
    std::stable_sort(gpx_timeline.begin(), gpx_timeline.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    build_cache();
}

QDateTime table_data_model::get_dt(QString path) const
{
    return recording_time(keys_of(*exif_cache::instance(), path));
}

// A flat table: cells have no children, or views would take each row for a subtree.
int table_data_model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : files.size();
}

int table_data_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant table_data_model::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= files.size() || index.column() > 2)
        return QVariant();
    const QString& path = files[index.row()];

    if (role == Qt::FontRole)
        return cell_font;

    if (role == Qt::DisplayRole) {
        switch (index.column()) {
        case 0:
            return QFileInfo(path).fileName();
        case 1: {
            const QDateTime time = get_dt(path);
            const QString text = time.toString(datetime_format);
            if (text.isEmpty())
                return QStringLiteral("-");
            return text + QStringLiteral("  UTC") + float_to_timezone_str(float(time.offsetFromUtc() / 3600.0));
        }
        default: {
            const auto it = cache.constFind(path);
            if (it == cache.constEnd())
                return QStringLiteral("?  -");
            return QStringLiteral("%1  %2").arg(it->direction, it->position_text);
        }
        }
    }

    if (role == Qt::UserRole) {
        switch (index.column()) {
        case 0:
            return path;
        case 1:
            return get_dt(path);
        default: {
            // Only a position the assignment produced is written: never over a file's own GPS, and never an
            // empty one for a row that got none ("?"), which would delete GPS tags in every group.
            const auto it = cache.constFind(path);
            if (it == cache.constEnd() || it->has_gps || it->direction.isEmpty() || it->direction == QLatin1String("?"))
                return QVariant();
            return QVariant::fromValue(it->pos);
        }
        }
    }
    return QVariant();
}

QVariant table_data_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);

    switch (role) {
    case Qt::DisplayRole:
        switch (section) {
        case 0:
            return tr("Photo");
        case 1:
            return tr("Recording Date");
        case 2:
            return tr("GPS Tag");
        default:
            return QAbstractTableModel::headerData(section, orientation, role);
        }
    case Qt::SizeHintRole: {
        if (section == 0)
            return QSize(300, 30);
        if (section == 1)
            return QSize(220, 30);
        const QSize base = QAbstractTableModel::headerData(section, orientation, role).toSize();
        return QSize(base.isValid() ? base.width() : -1, 30);
    }
    case Qt::InitialSortOrderRole:
        return int(Qt::AscendingOrder);
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        return header_font;
    default:
        return QAbstractTableModel::headerData(section, orientation, role);
    }
}

void table_data_model::sort(int column, Qt::SortOrder order)
{
    if (column != 1) {
        emit sort_order_override(sort_column, Qt::SortOrder(sort_order));
        return;
    }

    emit layoutAboutToBeChanged();
    const auto shared = exif_cache::instance();
    std::vector<qint64> keys;
    keys.reserve(size_t(files.size()));
    for (const QString& path : qAsConst(files))
        keys.push_back(time_key(recording_time(keys_of(*shared, path))));
    std::vector<int> rows(keys.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&keys, order](int a, int b) {
        return order == Qt::AscendingOrder ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
    });

    QStringList sorted;
    sorted.reserve(files.size());
    std::vector<int> new_row(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        sorted.append(files[rows[i]]);
        new_row[size_t(rows[i])] = int(i);
    }
    files = sorted;

    const QModelIndexList old_indexes = persistentIndexList();
    QModelIndexList new_indexes;
    for (const QModelIndex& index : old_indexes)
        new_indexes.append(this->index(new_row[size_t(index.row())], index.column()));
    changePersistentIndexList(old_indexes, new_indexes);
    emit layoutChanged();

    sort_column = 1;
    sort_order = order;
    build_cache();
}

void table_data_model::gps_sync_order_changed(int order)
{
    std::cout << "Sync order changed to " << order << std::endl;
    emit layoutAboutToBeChanged();
    sync_order = order;
    build_cache();
    emit layoutChanged();
}

void table_data_model::gps_set_pos_changed(gps_pos set_pos)
{
    this->set_pos = set_pos;
    emit layoutAboutToBeChanged();
    build_cache();
    emit layoutChanged();
}

void table_data_model::gps_max_time_difference(int minutes_closest, int minutes_gpx)
{
    max_minutes_closest = minutes_closest;
    limit_closest = minutes_closest > 0;
    max_minutes_gpx = minutes_gpx;
    limit_gpx = minutes_gpx > 0;
    emit layoutAboutToBeChanged();
    build_cache();
    emit layoutChanged();
}

void table_data_model::gps_datetime_format_changed(QString format)
{
    datetime_format = format;
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void table_data_model::build_cache()
{
    cache.clear();
    all_assigned = true;
    would_overwrite = false;
    any_quicktime = false;

    // Read-only look-ups in the shared cache: nothing is copied, and a missing key reads as empty text.
    const auto shared = exif_cache::instance();
    const QString true_text = QStringLiteral("true");

    std::vector<gps_info> records(size_t(files.size()));
    std::vector<bool> read_failed(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        gps_info& record = records[i];
        record.file = files[int(i)];
        const key_map* keys = keys_of(*shared, record.file);
        record.date_time = recording_time(keys);
        read_failed[i] = key_text(keys, QStringLiteral("read_failed")) == true_text;
        if (!read_failed[i] && key_text(keys, QStringLiteral("has_gps_position")) == true_text) {
            record.has_gps = true;
            record.direction = arrow_own();
            const QString lat = key_text(keys, QStringLiteral("gps_lat"));
            const QString lon = key_text(keys, QStringLiteral("gps_lon"));
            record.pos = {lat, key_text(keys, QStringLiteral("gps_lat_ref")),
                          lon, key_text(keys, QStringLiteral("gps_lon_ref")),
                          lat, lon};
            record.position_text = key_text(keys, QStringLiteral("gps_numerical"));
        }
        if (key_text(keys, QStringLiteral("has_quicktime_gps")) == true_text)
            any_quicktime = true;
    }

    const bool ascending = sort_order == Qt::AscendingOrder;
    const QString& prev_arrow = ascending ? arrow_up() : arrow_down();
    const QString& next_arrow = ascending ? arrow_down() : arrow_up();
    const bool with_gpx = sync_order == sync_gpx && has_gpx;

    int assigned = 0;
    int not_assigned = 0;
    int total = 0;

    const auto unassign = [&](gps_info& record) {
        record.direction = QStringLiteral("?");
        record.position_text = QStringLiteral("-");
        all_assigned = false;
        ++not_assigned;
    };

    if (sync_order == sync_set_position) {
        const QString text = set_pos.latitude.isEmpty() && set_pos.longitude.isEmpty()
                                 ? tr("Clear GPS data")
                                 : set_pos.latitude_text + QStringLiteral(", ") + set_pos.longitude_text;
        for (size_t i = 0; i < records.size(); ++i) {
            gps_info& record = records[i];
            // A file whose tags could not be read may carry GPS that was never seen; it is left alone.
            if (read_failed[i]) {
                record.has_gps = false;
                record.pos = gps_pos();
                unassign(record);
                continue;
            }
            if (record.has_gps) {
                record.has_gps = false;
                would_overwrite = true;
            }
            record.direction = QStringLiteral("=");
            record.pos = set_pos;
            record.position_text = text;
            ++assigned;
        }
        total = int(records.size());
    } else if (sync_order >= sync_previous && sync_order <= sync_gpx) {
        // The timed records from the earliest to the latest. Ties keep the table order, so that an arrow always
        // points at where its source row lies. Records without a time neither serve as a source nor get one.
        std::vector<timeline_entry> timeline;
        timeline.reserve(records.size() + (with_gpx ? gpx_timeline.size() : 0));
        for (size_t i = 0; i < records.size(); ++i) {
            const size_t row = ascending ? i : records.size() - 1 - i;
            if (records[row].date_time.isValid() && !read_failed[row])
                timeline.push_back({records[row].date_time.toMSecsSinceEpoch(), int(row), false, records[row].has_gps});
        }
        std::stable_sort(timeline.begin(), timeline.end(),
                         [](const timeline_entry& a, const timeline_entry& b) { return a.ms < b.ms; });
        if (with_gpx) {
            std::vector<timeline_entry> merged;
            merged.reserve(timeline.capacity());
            auto file = timeline.begin();
            for (const auto& point : gpx_timeline) {
                for (; file != timeline.end() && file->ms <= point.first; ++file)
                    merged.push_back(*file);
                merged.push_back({point.first, point.second, true, true});
            }
            merged.insert(merged.end(), file, timeline.end());
            timeline.swap(merged);
        }

        const bool gpx_mode = sync_order == sync_gpx;
        const bool limit_on = gpx_mode ? limit_gpx : limit_closest;
        const qint64 limit = qint64(gpx_mode ? max_minutes_gpx : max_minutes_closest) * 60;
        const auto within_limit = [&](const timeline_entry& record, const timeline_entry& source) {
            return !limit_on || distance(record.ms, source.ms) <= limit;
        };
        const auto take = [&](gps_info& record, const timeline_entry& source, const QString& arrow) {
            if (source.gpx) {
                const track_point& point = gpx_points[source.index];
                record.pos = make_gps_pos(point.lat, point.lon);
                record.position_text = point.lat + QStringLiteral(", ") + point.lon;
                record.from_gpx = true;
                record.direction = QStringLiteral("G");
            } else {
                const gps_info& from = records[size_t(source.index)];
                record.pos = from.pos;
                record.position_text = from.position_text;
                record.direction = arrow;
            }
            ++assigned;
        };

        if (sync_order == sync_previous || sync_order == sync_following) {
            // Walk towards later times for the previous source, towards earlier times for the following one.
            const bool forward = sync_order == sync_previous;
            const QString& arrow = forward ? prev_arrow : next_arrow;
            const timeline_entry* kept = nullptr;
            for (size_t n = 0; n < timeline.size(); ++n) {
                const timeline_entry& entry = timeline[forward ? n : timeline.size() - 1 - n];
                if (entry.source)
                    kept = &entry;
                else if (kept && within_limit(entry, *kept))
                    take(records[size_t(entry.index)], *kept, arrow);
                else
                    unassign(records[size_t(entry.index)]);
            }
        } else {
            // Nearest source on each side in two linear passes; a source beyond the limit ends that side.
            const int none = -1;
            std::vector<int> earlier(timeline.size(), none);
            int last = none;
            for (size_t n = 0; n < timeline.size(); ++n) {
                if (timeline[n].source)
                    last = int(n);
                else
                    earlier[n] = last;
            }
            int later = none;
            for (size_t n = timeline.size(); n-- > 0;) {
                const timeline_entry& entry = timeline[n];
                if (entry.source) {
                    later = int(n);
                    continue;
                }
                const timeline_entry* before = earlier[n] == none ? nullptr : &timeline[size_t(earlier[n])];
                const timeline_entry* after = later == none ? nullptr : &timeline[size_t(later)];
                if (before && !within_limit(entry, *before))
                    before = nullptr;
                if (after && !within_limit(entry, *after))
                    after = nullptr;
                gps_info& record = records[size_t(entry.index)];
                if (before && (!after || distance(entry.ms, before->ms) < distance(entry.ms, after->ms)))
                    take(record, *before, prev_arrow);
                else if (after)
                    take(record, *after, next_arrow);
                else
                    unassign(record);
            }
        }

        // Files left out of the timeline: unreadable, or without a recording time.
        for (size_t i = 0; i < records.size(); ++i) {
            if (read_failed[i] || (!records[i].date_time.isValid() && !records[i].has_gps))
                unassign(records[i]);
        }
        total = int(records.size()) + (with_gpx ? gpx_points.size() : 0);
    } else {
        std::cerr << "Unknown sync_order " << sync_order << std::endl;
    }

    for (gps_info& record : records)
        cache.insert(record.file, std::move(record));

    if (!files.isEmpty())
        emit dataChanged(index(0, 0), index(files.size() - 1, 2));
    emit cache_rebuilt(assigned, not_assigned, total);
}
