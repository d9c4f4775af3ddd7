#pragma once

#include "engine/gps_pos.h"
#include "engine/gpx_parser.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <vector>

// Which position each loaded file should get: from the files before or after it in time that carry GPS, from the
// points of a GPX track, or the position the user typed. Plain values in and out; the table model gathers the
// files from the metadata cache and keeps the results.
namespace gps_assignment {

enum sync_order_value
{
    sync_previous = 0,
    sync_following = 1,
    sync_closest = 2,
    sync_set_position = 3,
    sync_gpx = 4,
};

// What the assignment knows of one loaded file.
struct file_record
{
    QString file;
    QDateTime date_time;      // recording time; invalid when unknown
    bool has_gps = false;     // the file carries a position of its own
    gps_pos pos;              // that position, when has_gps
    QString position_text;    // that position as the table shows it
    bool read_failed = false; // the tool could not read the file, so it may carry GPS nobody has seen
    bool quicktime_gps = false;
};

// The result for one file: what its row shows and the position the sync writes.
struct gps_info
{
    QString direction; // "←" own GPS, "↑"/"↓" row above/below, "G" GPX point, "=" typed, "?" none
    QString file;
    QString position_text;
    gps_pos pos;
    QDateTime date_time; // invalid when unknown
    bool has_gps = false;
    bool from_gpx = false;
};

// The points of a GPX track, the timed ones ordered by time once rather than on every run.
class track
{
public:
    struct timed_point
    {
        qint64 ms;   // since the epoch
        int index;   // into points()
        bool usable; // the coordinates can be written
    };

    track() = default;
    explicit track(const QList<track_point>& points);

    const QList<track_point>& points() const { return all_points; }
    const std::vector<timed_point>& timeline() const { return timed; }

private:
    QList<track_point> all_points;
    std::vector<timed_point> timed;
};

// The inputs of a run besides the files and the track.
struct settings
{
    int sync_order = sync_previous;
    Qt::SortOrder sort_order = Qt::AscendingOrder; // of the table, which the arrows point along
    bool limit_closest = false;                    // the limit of modes 0, 1 and 2
    int max_minutes_closest = -1;
    bool limit_gpx = false; // the limit of mode 4, for files and GPX points alike
    int max_minutes_gpx = -1;
    gps_pos set_pos;         // the typed position; empty clears GPS
    bool has_set_pos = true; // false: the typed position stands for none, and no file gets one
};

struct outcome
{
    std::vector<gps_info> records; // one per file, in the order the files were given
    int assigned = 0;
    int not_assigned = 0;
    int total = 0; // files, and in GPX mode the points of the track
    bool all_assigned = true;
    bool would_overwrite = false; // the typed position covers files that had GPS
    bool any_quicktime = false;
};

// The files come in the order of the table's rows, which config.sort_order tells; files of equal time keep that
// order, so that an arrow points at where its source row lies. The track is used in GPX mode only. An unknown sync
// order leaves every file without GPS as it is and counts nothing.
outcome run(const std::vector<file_record>& files, const settings& config, const track& gpx);

} // namespace gps_assignment
