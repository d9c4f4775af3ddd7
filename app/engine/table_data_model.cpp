/*
 * Serves the table of loaded files to Qt views and reruns the GPS assignment whenever one of its
 * inputs changes. Rows live in files, which gives their order, and in file_set, which is used for
 * the duplicate test. Metadata comes from the shared exif_cache through read_file_keys, a single
 * forward walk over a fixed list of key names. build_cache turns each row into a
 * gps_assignment::file_record, runs the assignment with the current settings and keeps one
 * gps_info per row in cache, which data() reads by row. The slots store a setting and rebuild
 * between layout signals; sort reorders files and cache together, then rebuilds.
 */
#include "engine/table_data_model.h"

#include <QFileInfo>
#include <QSize>

#include <algorithm>
#include <array>
#include <cmath>
#include <iostream>
#include <limits>
#include <numeric>

namespace {

using key_map = exif_cache::key_map;

// The values of names, given in ascending order, in one walk through the keys; a missing key reads as empty
// text. Neighbouring keys cost a step each instead of a search each, and no value is copied.
template <size_t N> std::array<const QString*, N> read_keys(const key_map* keys, const std::array<QString, N>& names)
{
    // Every missing key points at this one lasting empty text, so the returned pointers stay valid
    // after the call returns.
    static const QString empty;
    std::array<const QString*, N> values;
    values.fill(&empty);
    if (!keys)
        return values;
    // Needs names in ascending order and at least one name, since the iterator only moves forward.
    // For example, with names a and c and keys a, b and c, it matches a, steps past b, then
    // matches c.
    auto it = keys->lower_bound(names[0]);
    for (size_t i = 0; i < N; ++i) {
        while (it != keys->end() && it->first < names[i])
            ++it;
        // A match does not advance the iterator, so the next name starts its walk from there; an
        // absent name keeps its pointer on empty.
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
    // Must stay ascending and in the order of file_key, because each enumerator indexes the array
    // read_keys fills.
    static const std::array<QString, key_rec_year + 1> names{
        QStringLiteral("has_gps_position"), QStringLiteral("has_quicktime_gps"), QStringLiteral("iptc_timezone"),
        QStringLiteral("read_failed"),      QStringLiteral("rec_day"),           QStringLiteral("rec_hour"),
        QStringLiteral("rec_minute"),       QStringLiteral("rec_month"),         QStringLiteral("rec_second"),
        QStringLiteral("rec_timezone"),     QStringLiteral("rec_year")};
    return read_keys(keys, names);
}

// Null when the cache has no entry for the path; read_keys then gives empty text for every name.
const key_map* keys_of(const exif_cache& cache, const QString& path)
{
    const auto it = cache.info.find(path);
    return it == cache.info.end() ? nullptr : &it->second;
}

QDateTime recording_time(const file_keys& keys)
{
    const int year = keys[key_rec_year]->toInt();
    // Empty texts read as zero, so a file without a date gets month 0, an invalid QDate, and no
    // time.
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
    // The || stops at the first zone parse_zone accepts, so a readable IPTC zone wins over
    // rec_timezone.
    if (exif_cache::parse_zone(*keys[key_iptc_timezone], offset) ||
        exif_cache::parse_zone(*keys[key_rec_timezone], offset))
        return QDateTime(date, time, Qt::OffsetFromUTC, offset);
    // With no zone at all, the time is taken as the machine's local time.
    return QDateTime(date, time, Qt::LocalTime);
}

QString float_to_timezone_str(float hours)
{
    // Whole hours, then the rest as truncated minutes: 5.5 gives +05:30 and -3.5 gives -03:30.
    const float whole = std::trunc(hours);
    return QStringLiteral("%1%2:%3")
        .arg(hours >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(int(std::fabs(whole)), 2, 10, QLatin1Char('0'))
        .arg(int(std::fabs(hours - whole) * 60), 2, 10, QLatin1Char('0'));
}

// A point in time for the sort and the assignment; records without a valid time sort first.
qint64 time_key(const QDateTime& time)
{
    // The smallest qint64 stays below any real time, including times before the epoch.
    return time.isValid() ? time.toMSecsSinceEpoch() : std::numeric_limits<qint64>::min();
}

} // namespace

table_data_model::table_data_model(QObject* parent) : QAbstractTableModel(parent)
{
    // Done before any row is served, since data() wraps gps_pos in a QVariant.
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
    // A repeated path returns before any row signal, which leaves the model untouched.
    if (file_set.contains(path))
        return;
    // The new row always goes last and has no record until the next build_cache, so record_of
    // returns null for it in the meantime.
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
    // One sort and one rebuild for the whole batch; gps_sync_order_changed then reruns the
    // assignment with the current order, even when sort returned early.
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
    // A fresh set drops every identity, so the same paths can be added again.
    file_set = file_identity_set();
    endResetModel();
    cache.clear();
    // Reports zero assigned, zero not assigned and zero total.
    emit cache_rebuilt(0, 0, 0);
}

void table_data_model::invalidate_cache()
{
    // Until build_cache runs, every row reads as "?  -" because record_of finds no record.
    cache.clear();
}

void table_data_model::set_gpx_information(const track_data& track)
{
    has_gpx = true;
    gpx_name = track.name;
    gpx_points = track.points;

    // The points' times never change, so they are ordered once here rather than on every assignment.
    timed_gpx_track = gps_assignment::track(gpx_points);
    // Rebuilds at once, so every row is matched against the new track.
    build_cache();
}

const table_data_model::gps_info* table_data_model::record_of(int row) const
{
    // The size_t cast turns a negative row into a huge value, so it fails the bound test too.
    return size_t(row) < cache.size() ? &cache[size_t(row)] : nullptr;
}

QDateTime table_data_model::get_dt(QString path) const
{
    // Reads the shared cache afresh on each call; a file the cache does not know gives an invalid
    // time.
    return recording_time(read_file_keys(keys_of(*exif_cache::instance(), path)));
}

// A flat table: cells have no children, or views would take each row for a subtree.
int table_data_model::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : files.size();
}

int table_data_model::columnCount(const QModelIndex& parent) const
{
    // File name, recording time and GPS tag; data() checks its column bound against this.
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
            // An invalid time converts to empty text and shows as "-". A time 19800 seconds ahead
            // of UTC gets "  UTC+05:30" added, since 19800 / 3600 = 5.5.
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
            // A "?" direction marks a row the assignment could not place.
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
        // The first two columns get fixed widths; the third keeps Qt's width, or -1 when there is
        // none. All are 30 pixels high.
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
    // Only the time column sorts; a click on any other column sends sort_order_override so the
    // view shows the current sort again.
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
    // A stable sort keeps files of equal time, such as all files without a time, in their current
    // relative order, in both directions.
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
        // Maps each old row to its new one for the persistent indexes; rows {2,0,1} give new_row
        // {1,2,0}.
        new_row[size_t(rows[i])] = int(i);
    }
    files = sorted;
    // When the records did not match the rows, cache becomes empty, and every row reads as
    // unassigned until build_cache below.
    cache.swap(sorted_cache);

    const QModelIndexList old_indexes = persistentIndexList();
    QModelIndexList new_indexes;
    for (const QModelIndex& index : old_indexes)
        new_indexes.append(this->index(new_row[size_t(index.row())], index.column()));
    // Selections and the current item must follow their files between the layout signals, or views
    // would point at other files.
    changePersistentIndexList(old_indexes, new_indexes);
    emit layoutChanged();

    sort_column = 1;
    sort_order = order;
    // The assignment gets the rows in their new order and the new sort_order, so it reruns after
    // each sort.
    build_cache();
}

void table_data_model::gps_sync_order_changed(int order)
{
    std::cout << "Sync order changed to " << order << std::endl;
    // build_cache runs between the layout signals, so views re-read every row together.
    emit layoutAboutToBeChanged();
    sync_order = order;
    build_cache();
    emit layoutChanged();
}

void table_data_model::gps_set_pos_changed(gps_pos position)
{
    set_pos = position;
    has_set_pos = true;
    emit layoutAboutToBeChanged();
    build_cache();
    emit layoutChanged();
}

void table_data_model::gps_set_no_position()
{
    set_pos = gps_pos();
    has_set_pos = false;
    emit layoutAboutToBeChanged();
    build_cache();
    emit layoutChanged();
}

void table_data_model::gps_max_time_difference(int minutes_closest, int minutes_gpx)
{
    max_minutes_closest = minutes_closest;
    // A value of zero or less turns the limit off; the minutes are still passed on as they are.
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
    // Only the text of the time column changes, so there is a relayout but no rebuild.
    emit layoutAboutToBeChanged();
    emit layoutChanged();
}

void table_data_model::build_cache()
{
    // Read-only look-ups in the shared cache: nothing is copied, and a missing key reads as empty text.
    const auto shared = exif_cache::instance();
    // Flags are stored as the text "true"; anything else, including a missing key, counts as
    // false.
    const QString true_text = QStringLiteral("true");

    // One record per row in row order; after the swap below, cache[i] belongs to files[i].
    std::vector<gps_assignment::file_record> records(size_t(files.size()));
    for (size_t i = 0; i < records.size(); ++i) {
        gps_assignment::file_record& record = records[i];
        record.file = files[int(i)];
        const key_map* keys = keys_of(*shared, record.file);
        const file_keys values = read_file_keys(keys);
        record.date_time = recording_time(values);
        record.read_failed = *values[key_read_failed] == true_text;
        if (*values[key_has_gps_position] == true_text) {
            // Read only for files that report a position, in the ascending order read_keys
            // requires.
            static const std::array<QString, 5> gps_names{QStringLiteral("gps_lat"), QStringLiteral("gps_lat_ref"),
                                                          QStringLiteral("gps_lon"), QStringLiteral("gps_lon_ref"),
                                                          QStringLiteral("gps_numerical")};
            const auto gps = read_keys(keys, gps_names);
            record.has_gps = true;
            // gps_lat and gps_lon are each used twice, following the order of gps_pos's members.
            record.pos = {*gps[0], *gps[1], *gps[2], *gps[3], *gps[0], *gps[2]};
            record.position_text = *gps[4];
        }
        record.quicktime_gps = *values[key_has_quicktime_gps] == true_text;
    }

    gps_assignment::settings settings;
    settings.sync_order = sync_order;
    settings.sort_order = Qt::SortOrder(sort_order);
    settings.limit_closest = limit_closest;
    settings.max_minutes_closest = max_minutes_closest;
    settings.limit_gpx = limit_gpx;
    settings.max_minutes_gpx = max_minutes_gpx;
    settings.set_pos = set_pos;
    settings.has_set_pos = has_set_pos;
    gps_assignment::outcome result = gps_assignment::run(records, settings, timed_gpx_track);

    cache.swap(result.records);
    all_assigned = result.all_assigned;
    would_overwrite = result.would_overwrite;
    any_quicktime = result.any_quicktime;

    // dataChanged needs a valid range, so it is skipped for an empty table; cache_rebuilt is sent
    // either way.
    if (!files.isEmpty())
        emit dataChanged(index(0, 0), index(files.size() - 1, 2));
    emit cache_rebuilt(result.assigned, result.not_assigned, result.total);
}
