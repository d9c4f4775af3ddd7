#pragma once

#include <QMetaType>
#include <QString>

// A GPS position as the table shows it and the sync writes it. All fields empty stands for no position.
struct gps_pos
{
    QString latitude;       // as displayed or typed; only tested for emptiness
    QString latitude_ref;   // "N" or "S"
    QString longitude;      // as displayed or typed; only tested for emptiness
    QString longitude_ref;  // "E" or "W"
    QString latitude_text;  // signed decimal degrees, written as GPSLatitude
    QString longitude_text; // signed decimal degrees, written as GPSLongitude

    bool is_empty() const
    {
        return latitude.isEmpty() && latitude_ref.isEmpty() && longitude.isEmpty() && longitude_ref.isEmpty() &&
               latitude_text.isEmpty() && longitude_text.isEmpty();
    }
};

Q_DECLARE_METATYPE(gps_pos)

// Registers gps_pos under the name "gps_pos" for variants and queued connections; safe to call repeatedly.
int register_gps_pos_metatype();
