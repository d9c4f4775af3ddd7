#pragma once

#include "engine/gpx_parser.h"

// One track holding the points of all tracks, ordered by time; points of equal time keep no particular order.
track_data merge_tracks(const QList<track_data>& tracks, const QString& name);
