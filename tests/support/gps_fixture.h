#pragma once

#include "tool_fixture.h"

#include <QFile>
#include <QtEndian>

namespace test_support {

// A JPEG as some cameras leave it: an EXIF GPS block whose coordinates are empty (0/0 rationals) and the
// position in XMP only. The tool writes EXIF coordinates, which are then blanked in place.
inline bool make_xmp_only_jpeg(const QString& path, const QStringList& assignments = {})
{
    if (!make_tagged_jpeg(path,
                          assignments + QStringList{"-EXIF:GPSLatitude=11.5", "-EXIF:GPSLatitudeRef=N",
                                                    "-EXIF:GPSLongitude=22.5", "-EXIF:GPSLongitudeRef=E",
                                                    "-XMP:GPSLatitude=51.778615", "-XMP:GPSLongitude=-1.2345678"}))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    QByteArray bytes = file.readAll();
    // Degrees/1 30/1 0/1 as the tool stores the rationals, in either byte order.
    int blanked = 0;
    for (const quint32 degrees : {11u, 22u}) {
        for (const bool big_endian : {true, false}) {
            QByteArray rationals;
            for (const quint32 number : {degrees, 1u, 30u, 1u, 0u, 1u}) {
                char word[4];
                if (big_endian)
                    qToBigEndian(number, word);
                else
                    qToLittleEndian(number, word);
                rationals.append(word, 4);
            }
            const int at = bytes.indexOf(rationals);
            if (at >= 0) {
                bytes.replace(at, rationals.size(), QByteArray(rationals.size(), '\0'));
                ++blanked;
            }
        }
    }
    return blanked == 2 && file.seek(0) && file.write(bytes) == bytes.size();
}

} // namespace test_support
