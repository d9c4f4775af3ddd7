#pragma once

// What the image generators share: a transparent canvas and writing it out as PNG.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QTextStream>

namespace image_files {

inline QImage blank_image(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Writes `image` to folder/name, making the folders on the way; says on stderr what could not be written.
inline bool save(const QImage& image, const QString& folder, const QString& name)
{
    const QString path = folder + '/' + name;
    QDir().mkpath(QFileInfo(path).path());
    if (image.save(path, "PNG"))
        return true;
    QTextStream(stderr) << "cannot write " << path << '\n';
    return false;
}

} // namespace image_files
