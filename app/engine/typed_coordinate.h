#pragma once

#include "engine/gps_pos.h"

#include <QLocale>
#include <QString>

#include <optional>

// A latitude or longitude the user typed, read in double precision.
struct typed_coordinate
{
    double degrees = 0;
    QString text; // signed decimal degrees with '.' as decimal mark, the value that passed the range check
};

// Reads a field whose blanks are already removed. Accepted are a whole decimal number with '.' or the locale's
// decimal mark, or degrees with their mark, optional minutes and seconds with theirs and an optional hemisphere
// letter of the field's axis (19°10'41.5"S). Anything else, or a value beyond 90 (180 for a longitude) degrees,
// gives nothing.
std::optional<typed_coordinate> read_typed_coordinate(const QString& text, bool is_latitude,
                                                      const QLocale& locale = QLocale());

// The position that the two typed fields stand for: an empty position (clear the GPS data) when both fields are
// blank, nothing when only one is blank or either cannot be read or is out of range.
std::optional<gps_pos> typed_position(QString latitude, QString longitude, const QLocale& locale = QLocale());
