#include "engine/track_merge.h"

#include <algorithm>

track_data merge_tracks(const QList<track_data>& tracks, const QString& name)
{
    track_data merged;
    merged.name = name;
    for (const track_data& track : tracks)
        merged.points += track.points;
    std::sort(merged.points.begin(), merged.points.end(),
              [](const track_point& a, const track_point& b) { return a.time < b.time; });
    return merged;
}
