#pragma once

#include "engine/gps_pos.h"

#include <QString>

#include <string>

// Degrees, minutes and seconds such as 19°10'41.5"S (UTF-8, blanks removed) to signed degrees; unreadable parts
// count as 0.
float parse_dms(std::string text);

// Degrees, minutes and seconds text ending in the hemisphere letter; 0 counts as south or west.
QString format_dms(float degrees, bool is_latitude);

// Reads a number with either decimal mark and optional thousands separators; fallback when it holds no digit.
double parse_number(std::string text, double fallback);

bool string_starts_with(std::string text, std::string prefix);

// The position of two signed decimal texts ('.' as decimal mark).
gps_pos make_gps_pos(QString lat, QString lon);
