#include "engine/table_data_model.h"

#include "engine/coordinates.h"

#include <QFileInfo>
#include <QSize>

#include <algorithm>
#include <array>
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

// The values of names, given in ascending order, in one walk through the keys; a missing key reads as empty
// text. Neighbouring keys cost a step each instead of a search each, and no value is copied.
template <size_t N> std::array<const QString*, N> read_keys(const key_map* keys, const std::array<QString, N>& names)
{
    static const QString empty;
    std::array<const QString*, N> values;
    values.fill(&empty);
    if (!keys)
        return values;
    auto it = keys->lower_bound(names[0]);
    for (size_t i = 0; i < N; ++i) {
        while (it != keys->end() && it->first < names[i])
            ++it;
        if (it != keys->end() && it->first == names[i])
            values[i] = &it->second;
    }
    return values;
}

// What the assignment reads of every file, in the order of read_keys.
enum file_key
{
    key_has_gps_position,
    key_has_quicktime_gps,
    key_iptc_timezone,
    key_read_failed,
    key_rec_day,
    key_rec_hour,
    key_rec_minute,
    key_rec_month,
    key_rec_second,
    key_rec_timezone,
    key_rec_year
};
using file_keys = std::array<const QString*, key_rec_year + 1>;

file_keys read_file_keys(const key_map* keys)
{
    static const std::array<QString, key_rec_year + 1> names{
        QStringLiteral("has_gps_position"), QStringLiteral("has_quicktime_gps"), QStringLiteral("iptc_timezone"),
        QStringLiteral("read_failed"),      QStringLiteral("rec_day"),           QStringLiteral("rec_hour"),
        QStringLiteral("rec_minute"),       QStringLiteral("rec_month"),         QStringLiteral("rec_second"),
        QStringLiteral("rec_timezone"),     QStringLiteral("rec_year")};
    return read_keys(keys, names);
}

const key_map* keys_of(const exif_cache& cache, const QString& path)
{
    const auto it = cache.info.find(path);
    return it == cache.info.end() ? nullptr : &it->second;
}

QDateTime recording_time(const file_keys& keys)
{
    const int year = keys[key_rec_year]->toInt();
    const QDate date(year, keys[key_rec_month]->toInt(), keys[key_rec_day]->toInt());
    // XMP dates carry fractions of a second ("56.789"), which would otherwise read as no seconds at all.
    const int second = keys[key_rec_second]->section(QLatin1Char('.'), 0, 0).toInt();
    const QTime time(keys[key_rec_hour]->toInt(), keys[key_rec_minute]->toInt(), second, 0);
    // Qt would take an invalid time for midnight; a time that cannot be read is no time at all. Years beyond
    // four digits are no recording date either, and would overflow the millisecond arithmetic.
    if (!date.isValid() || !time.isValid() || year < 1 || year > 9999)
        return QDateTime();
    // The IPTC zone comes first; then the zone the recording time itself carries.
    int offset = 0;
    if (exif_cache::parse_zone(*keys[key_iptc_timezone], offset) ||
        exif_cache::parse_zone(*keys[key_rec_timezone], offset))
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

// A position that can be written: two numbers within the ranges of latitude and longitude.
bool usable_position(const QString& lat, const QString& lon)
{
    bool lat_ok = false;
    bool lon_ok = false;
    const double latitude = lat.toDouble(&lat_ok);
    const double longitude = lon.toDouble(&lon_ok);
    return lat_ok && lon_ok && std::fabs(latitude) <= 90 && std::fabs(longitude) <= 180;
}

// One timed record of the assignment: a file (index into the records) or a GPX point (index into the points).
// A source whose position cannot be used is still the nearest on its side, so it ends that side like a source
// beyond the limit.
struct timeline_entry
{
    qint64 ms;
    int index;
    bool gpx;
    bool source;
    bool usable;
};

} // namespace

table_data_model::table_data_model(QObject* parent) : QAbstractTableModel(parent)
{
    register_gps_pos_metatype();
    // Sizes in pixels, as the window's own font: the columns are laid out for 12 points at 72 dots per inch.
    header_font = QFont(QStringLiteral("FreeSansBold"));
    header_font.setWeight(75);
    header_font.setPixelSize(12);
    cell_font = QFont(QStringLiteral("FreeSans"));
    cell_font.setPixelSize(12);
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
    file_set = file_identity_set();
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
        const track_point& point = gpx_points[i];
        if (point.time.isValid())
            gpx_timeline.push_back({point.time.toMSecsSinceEpoch(), i, usable_position(point.lat, point.lon)});
    }
    std::stable_sort(gpx_timeline.begin(), gpx_timeline.end(),
                     [](const timed_point& a, const timed_point& b) { return a.ms < b.ms; });
    build_cache();
}

const table_data_model::gps_info* table_data_model::record_of(int row) const
{
    return size_t(row) < cache.size() ? &cache[size_t(row)] : nullptr;
}

QDateTime table_data_model::get_dt(QString path) const
{
    return recording_time(read_file_keys(keys_of(*exif_cache::instance(), path)));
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
            const gps_info* record = record_of(index.row());
            if (!record)
                return QStringLiteral("?  -");
            return QStringLiteral("%1  %2").arg(record->direction, record->position_text);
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
            const gps_info* record = record_of(index.row());
            if (!record || record->has_gps || record->direction.isEmpty() || record->direction == QLatin1String("?"))
                return QVariant();
            return QVariant::fromValue(record->pos);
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
        keys.push_back(time_key(recording_time(read_file_keys(keys_of(*shared, path)))));
    std::vector<int> rows(keys.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&keys, order](int a, int b) {
        return order == Qt::AscendingOrder ? keys[size_t(a)] < keys[size_t(b)] : keys[size_t(b)] < keys[size_t(a)];
    });

    QStringList sorted;
    sorted.reserve(files.size());
    // The records move with their rows; records of a shorter file list are dropped until the assignment below.
    const bool move_records = cache.size() == rows.size();
    std::vector<gps_info> sorted_cache(move_records ? rows.size() : 0);
    std::vector<int> new_row(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        sorted.append(files[rows[i]]);
        if (move_records)
            sorted_cache[i] = std::move(cache[size_t(rows[i])]);
        new_row[size_t(rows[i])] = int(i);
    }
    files = sorted;
    cache.swap(sorted_cache);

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
        const file_keys values = read_file_keys(keys);
        record.date_time = recording_time(values);
        read_failed[i] = *values[key_read_failed] == true_text;
        if (!read_failed[i] && *values[key_has_gps_position] == true_text) {
            static const std::array<QString, 5> gps_names{QStringLiteral("gps_lat"), QStringLiteral("gps_lat_ref"),
                                                          QStringLiteral("gps_lon"), QStringLiteral("gps_lon_ref"),
                                                          QStringLiteral("gps_numerical")};
            const auto gps = read_keys(keys, gps_names);
            record.has_gps = true;
            record.direction = arrow_own();
            record.pos = {*gps[0], *gps[1], *gps[2], *gps[3], *gps[0], *gps[2]};
            record.position_text = *gps[4];
        }
        if (*values[key_has_quicktime_gps] == true_text)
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
        // The timed files from the earliest to the latest. Ties keep the table order, so that an arrow always
        // points at where its source row lies. Files without a time neither serve as a source nor get one.
        std::vector<timeline_entry> timeline;
        timeline.reserve(records.size());
        for (size_t i = 0; i < records.size(); ++i) {
            const size_t row = ascending ? i : records.size() - 1 - i;
            const gps_info& record = records[row];
            // A file whose own position could not be read keeps it, but has none to give.
            const bool usable = record.has_gps && usable_position(record.pos.latitude_text, record.pos.longitude_text);
            if (record.date_time.isValid() && !read_failed[row])
                timeline.push_back({record.date_time.toMSecsSinceEpoch(), int(row), false, record.has_gps, usable});
        }
        // Usually the table is sorted by time already, and the check costs less than the sort.
        const auto earlier_time = [](const timeline_entry& a, const timeline_entry& b) { return a.ms < b.ms; };
        if (!std::is_sorted(timeline.begin(), timeline.end(), earlier_time))
            std::stable_sort(timeline.begin(), timeline.end(), earlier_time);

        const bool gpx_mode = sync_order == sync_gpx;
        const bool limit_on = gpx_mode ? limit_gpx : limit_closest;
        const qint64 limit = qint64(gpx_mode ? max_minutes_gpx : max_minutes_closest) * 60;
        const auto acceptable = [&](const timeline_entry& record, const timeline_entry& source) {
            return source.usable && (!limit_on || distance(record.ms, source.ms) <= limit);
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
                else if (kept && acceptable(entry, *kept))
                    take(records[size_t(entry.index)], *kept, arrow);
                else
                    unassign(records[size_t(entry.index)]);
            }
        } else {
            // Nearest source on each side in two linear passes over the files, with a cursor into the time-ordered
            // GPX points; a GPX point at the time of a file counts as later than the file. A source beyond the
            // limit, or without a usable position, ends that side.
            const timeline_entry none{0, -1, false, false, false};
            const auto point = [this](size_t n) {
                return timeline_entry{gpx_timeline[n].ms, gpx_timeline[n].index, true, true, gpx_timeline[n].usable};
            };
            const size_t point_count = with_gpx ? gpx_timeline.size() : 0;

            std::vector<timeline_entry> earlier(timeline.size(), none);
            timeline_entry last_file = none;
            size_t points_before = 0;
            for (size_t n = 0; n < timeline.size(); ++n) {
                const timeline_entry& entry = timeline[n];
                if (entry.source) {
                    last_file = entry;
                    continue;
                }
                while (points_before < point_count && gpx_timeline[points_before].ms < entry.ms)
                    ++points_before;
                earlier[n] = last_file;
                if (points_before > 0 &&
                    (last_file.index == none.index || gpx_timeline[points_before - 1].ms >= last_file.ms))
                    earlier[n] = point(points_before - 1);
            }

            timeline_entry next_file = none;
            size_t first_point_after = point_count;
            for (size_t n = timeline.size(); n-- > 0;) {
                const timeline_entry& entry = timeline[n];
                if (entry.source) {
                    next_file = entry;
                    continue;
                }
                while (first_point_after > 0 && gpx_timeline[first_point_after - 1].ms >= entry.ms)
                    --first_point_after;
                timeline_entry later = next_file;
                if (first_point_after < point_count &&
                    (next_file.index == none.index || gpx_timeline[first_point_after].ms < next_file.ms))
                    later = point(first_point_after);

                const timeline_entry* before = earlier[n].index == none.index ? nullptr : &earlier[n];
                const timeline_entry* after = later.index == none.index ? nullptr : &later;
                if (before && !acceptable(entry, *before))
                    before = nullptr;
                if (after && !acceptable(entry, *after))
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

    cache.swap(records);

    if (!files.isEmpty())
        emit dataChanged(index(0, 0), index(files.size() - 1, 2));
    emit cache_rebuilt(assigned, not_assigned, total);
}
