/*
 * Joins GPX tracks into one time-ordered track, and keeps only those tracks that have at least one
 * timed point.
 */
#include "engine/track_merge.h"

#include <algorithm>

track_data merge_tracks(const QList<track_data>& tracks, const QString& name)
{
    track_data merged;
    merged.name = name;
    for (const track_data& track : tracks)
        merged.points += track.points;
    // std::sort is not stable, which is why points of equal time lose their order.
    std::sort(merged.points.begin(), merged.points.end(),
              [](const track_point& a, const track_point& b) { return a.time < b.time; });
    return merged;
}

QList<track_data> timed_tracks(const QList<track_data>& tracks)
{
    QList<track_data> timed;
    for (const track_data& track : tracks)
        if (std::any_of(track.points.begin(), track.points.end(),
                        [](const track_point& point) { return point.time.isValid(); }))
            timed.append(track);
    return timed;
}
