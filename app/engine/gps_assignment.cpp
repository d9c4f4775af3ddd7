#include "engine/gps_assignment.h"

#include "engine/coordinates.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

namespace gps_assignment {

namespace {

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

// One run over prepared records: the files' own positions are in place, the rule of the sync order is applied.
class run_state
{
public:
    run_state(const std::vector<file_record>& given, const settings& inputs, const track& points, outcome& out)
        : files(given), config(inputs), gpx(points), result(out), records(out.records),
          ascending(inputs.sort_order == Qt::AscendingOrder), prev_arrow(ascending ? arrow_up() : arrow_down()),
          next_arrow(ascending ? arrow_down() : arrow_up())
    {}

    void assign_typed_position();
    void assign_from_neighbours();

private:
    void unassign(gps_info& record);
    void take(gps_info& record, const timeline_entry& source, const QString& arrow);
    bool acceptable(const timeline_entry& record, const timeline_entry& source) const;
    std::vector<timeline_entry> timed_files() const;
    void walk(const std::vector<timeline_entry>& timeline);
    void nearest(const std::vector<timeline_entry>& timeline);

    const std::vector<file_record>& files;
    const settings& config;
    const track& gpx;
    outcome& result;
    std::vector<gps_info>& records;
    const bool ascending;
    const QString& prev_arrow;
    const QString& next_arrow;
    bool limit_on = false;
    qint64 limit = 0;
};

void run_state::unassign(gps_info& record)
{
    record.direction = QStringLiteral("?");
    record.position_text = QStringLiteral("-");
    result.all_assigned = false;
    ++result.not_assigned;
}

void run_state::take(gps_info& record, const timeline_entry& source, const QString& arrow)
{
    if (source.gpx) {
        const track_point& point = gpx.points()[source.index];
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
    ++result.assigned;
}

bool run_state::acceptable(const timeline_entry& record, const timeline_entry& source) const
{
    return source.usable && (!limit_on || distance(record.ms, source.ms) <= limit);
}

void run_state::assign_typed_position()
{
    const gps_pos& set_pos = config.set_pos;
    // The row text belongs to the table, and is translated with the table's own texts.
    const QString text = set_pos.latitude.isEmpty() && set_pos.longitude.isEmpty()
                             ? QCoreApplication::translate("table_data_model", "Clear GPS data")
                             : set_pos.latitude_text + QStringLiteral(", ") + set_pos.longitude_text;
    for (size_t i = 0; i < records.size(); ++i) {
        gps_info& record = records[i];
        // A file whose tags could not be read may carry GPS that was never seen; it is left alone, as is every
        // file while the typed position stands for none.
        if (files[i].read_failed || !config.has_set_pos) {
            unassign(record);
            continue;
        }
        if (record.has_gps) {
            record.has_gps = false;
            result.would_overwrite = true;
        }
        record.direction = QStringLiteral("=");
        record.pos = set_pos;
        record.position_text = text;
        ++result.assigned;
    }
    result.total = int(records.size());
}

// The timed files from the earliest to the latest. Ties keep the table order, so that an arrow always points at
// where its source row lies. Files without a time neither serve as a source nor get one.
std::vector<timeline_entry> run_state::timed_files() const
{
    std::vector<timeline_entry> timeline;
    timeline.reserve(records.size());
    for (size_t i = 0; i < records.size(); ++i) {
        const size_t row = ascending ? i : records.size() - 1 - i;
        const gps_info& record = records[row];
        // A file whose own position could not be read keeps it, but has none to give.
        const bool usable = record.has_gps && usable_position(record.pos.latitude_text, record.pos.longitude_text);
        if (record.date_time.isValid() && !files[row].read_failed)
            timeline.push_back({record.date_time.toMSecsSinceEpoch(), int(row), false, record.has_gps, usable});
    }
    // Usually the table is sorted by time already, and the check costs less than the sort.
    const auto earlier_time = [](const timeline_entry& a, const timeline_entry& b) { return a.ms < b.ms; };
    if (!std::is_sorted(timeline.begin(), timeline.end(), earlier_time))
        std::stable_sort(timeline.begin(), timeline.end(), earlier_time);
    return timeline;
}

// Walk towards later times for the previous source, towards earlier times for the following one.
void run_state::walk(const std::vector<timeline_entry>& timeline)
{
    const bool forward = config.sync_order == sync_previous;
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
}

// Nearest source on each side in two linear passes over the files, with a cursor into the time-ordered GPX
// points; a GPX point at the time of a file counts as later than the file. A source beyond the limit, or without
// a usable position, ends that side.
void run_state::nearest(const std::vector<timeline_entry>& timeline)
{
    const std::vector<track::timed_point>& points = gpx.timeline();
    const timeline_entry none{0, -1, false, false, false};
    const auto point = [&points](size_t n) {
        return timeline_entry{points[n].ms, points[n].index, true, true, points[n].usable};
    };
    const size_t point_count = config.sync_order == sync_gpx ? points.size() : 0;

    std::vector<timeline_entry> earlier(timeline.size(), none);
    timeline_entry last_file = none;
    size_t points_before = 0;
    for (size_t n = 0; n < timeline.size(); ++n) {
        const timeline_entry& entry = timeline[n];
        if (entry.source) {
            last_file = entry;
            continue;
        }
        while (points_before < point_count && points[points_before].ms < entry.ms)
            ++points_before;
        earlier[n] = last_file;
        if (points_before > 0 && (last_file.index == none.index || points[points_before - 1].ms >= last_file.ms))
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
        while (first_point_after > 0 && points[first_point_after - 1].ms >= entry.ms)
            --first_point_after;
        timeline_entry later = next_file;
        if (first_point_after < point_count &&
            (next_file.index == none.index || points[first_point_after].ms < next_file.ms))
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

void run_state::assign_from_neighbours()
{
    const bool gpx_mode = config.sync_order == sync_gpx;
    limit_on = gpx_mode ? config.limit_gpx : config.limit_closest;
    limit = qint64(gpx_mode ? config.max_minutes_gpx : config.max_minutes_closest) * 60;

    const std::vector<timeline_entry> timeline = timed_files();
    if (config.sync_order == sync_previous || config.sync_order == sync_following)
        walk(timeline);
    else
        nearest(timeline);

    // Files left out of the timeline: unreadable, or without a recording time.
    for (size_t i = 0; i < records.size(); ++i) {
        if (files[i].read_failed || (!records[i].date_time.isValid() && !records[i].has_gps))
            unassign(records[i]);
    }
    result.total = int(records.size()) + (gpx_mode ? gpx.points().size() : 0);
}

} // namespace

track::track(const QList<track_point>& points) : all_points(points)
{
    timed.reserve(size_t(points.size()));
    for (int i = 0; i < points.size(); ++i) {
        const track_point& point = points[i];
        if (point.time.isValid())
            timed.push_back({point.time.toMSecsSinceEpoch(), i, usable_position(point.lat, point.lon)});
    }
    std::stable_sort(timed.begin(), timed.end(),
                     [](const timed_point& a, const timed_point& b) { return a.ms < b.ms; });
}

outcome run(const std::vector<file_record>& files, const settings& config, const track& gpx)
{
    outcome result;
    result.records.resize(files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        const file_record& file = files[i];
        gps_info& record = result.records[i];
        record.file = file.file;
        record.date_time = file.date_time;
        // What an unreadable file holds was never seen, so it has no position of its own either.
        if (file.has_gps && !file.read_failed) {
            record.has_gps = true;
            record.direction = arrow_own();
            record.pos = file.pos;
            record.position_text = file.position_text;
        }
        if (file.quicktime_gps)
            result.any_quicktime = true;
    }

    run_state state(files, config, gpx, result);
    if (config.sync_order == sync_set_position)
        state.assign_typed_position();
    else if (config.sync_order >= sync_previous && config.sync_order <= sync_gpx)
        state.assign_from_neighbours();
    else
        std::cerr << "Unknown sync_order " << config.sync_order << std::endl;
    return result;
}

} // namespace gps_assignment
