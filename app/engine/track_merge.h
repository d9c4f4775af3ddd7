#pragma once

#include "engine/gpx_parser.h"

// One track holding the points of all tracks, ordered by time; points of equal time keep no particular order.
track_data merge_tracks(const QList<track_data>& tracks, const QString& name);

// The tracks that hold at least one point with a time, in their order; only such a track can place a file.
QList<track_data> timed_tracks(const QList<track_data>& tracks);
