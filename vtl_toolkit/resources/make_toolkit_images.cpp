// Draws the toolkit's images in the dark theme's colours. Run by hand after a change, then commit the PNGs:
//   make_toolkit_images <vtl_toolkit/resources>
#include "image_files.h"
#include "vtl/dark_palette.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>

#include <optional>

namespace {

using image_files::blank_image;
using image_files::save;

namespace palette = vtl::dark_palette;
using palette::colour;

// A 12x12 nine-slice image with a 3 px border: a one-pixel outline with clipped corners around a filled middle.
QImage button_image(colour outline, colour fill)
{
    // The fill stops one pixel short of every edge and each outline line runs only from 1 to 10,
    // so the four corner pixels (0,0), (11,0), (0,11) and (11,11) stay transparent.
    QImage image = blank_image(12, 12);
    QPainter p(&image);
    p.fillRect(1, 1, 10, 10, fill.qcolor());
    p.setPen(outline.qcolor());
    p.drawLine(1, 0, 10, 0);
    p.drawLine(1, 11, 10, 11);
    p.drawLine(0, 1, 0, 10);
    p.drawLine(11, 1, 11, 10);
    return image;
}

// A 14x14 antialiased circle in the outline and fill colours; when a dot colour is given, a filled
// dot is drawn in its middle, and without one the circle stays empty.
QImage radio_image(colour outline, colour fill, std::optional<colour> dot = std::nullopt)
{
    QImage image = blank_image(14, 14);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(outline.qcolor(), 1.0));
    p.setBrush(fill.qcolor());
    // The half-pixel offset puts the 1 px pen on pixel centres, so the outline runs from 0.5 to
    // 13.5 and stays inside the 14 px image.
    p.drawEllipse(QRectF(0.5, 0.5, 13, 13));
    if (dot) {
        p.setPen(Qt::NoPen);
        p.setBrush(dot->qcolor());
        // The dot spans 4 to 10, centred at 7, the middle of the 14 px image.
        p.drawEllipse(QRectF(4, 4, 6, 6));
    }
    return image;
}

// A square box: the outline colour fills the whole image and the fill covers all but a one-pixel
// frame; an optional tick is stroked over it.
QImage checkbox_image(colour outline, colour fill, std::optional<colour> tick = std::nullopt)
{
    QImage image = blank_image(14, 14);
    QPainter p(&image);
    p.fillRect(0, 0, 14, 14, outline.qcolor());
    p.fillRect(1, 1, 12, 12, fill.qcolor());
    if (tick) {
        // Only the tick is antialiased; the frame was filled before the hint was set, so its edges
        // stay sharp.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(tick->qcolor(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPainterPath path(QPointF(3.5, 7.0));
        path.lineTo(6.0, 10.0);
        path.lineTo(10.5, 3.5);
        p.drawPath(path);
    }
    return image;
}

// A downward-pointing triangle, 10 px wide and 6 px tall, in the palette's text colour.
QImage arrow_image()
{
    QImage image = blank_image(10, 6);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(palette::text.qcolor());
    p.drawPolygon(QPolygonF({QPointF(0, 0), QPointF(10, 0), QPointF(5, 6)}));
    return image;
}

// A 9x9 nine-slice frame with a 3 px border: dark shadow, grey line, then a step towards the window colour.
// The topless variant continues the sides through the top row instead of closing it.
QImage panel_image(bool topless)
{
    QImage image = blank_image(9, 9);
    QPainter p(&image);
    const QColor bands[] = {palette::panel_shadow.qcolor(), palette::border.qcolor(), palette::panel_step.qcolor()};
    // Each band is inset by i on the left, right and bottom, and later bands paint over the inner
    // part of earlier ones, leaving a 1 px ring of each colour.
    for (int i = 0; i < 3; ++i) {
        const int top = topless ? 0 : i;
        // Closed frame: i=0 fills (0,0,9,9), i=1 fills (1,1,7,7), i=2 fills (2,2,5,5). Topless:
        // the top is 0 and the height is 9-i, e.g. i=1 fills (1,0,7,8), so every band reaches the
        // top row.
        p.fillRect(i, top, 9 - 2 * i, 9 - i - top, bands[i]);
    }
    // The middle is the part the nine-slice stretches: 3x3 at (3,3) for the closed frame, and 3 px
    // wide from row 0 to row 5 for the topless one.
    p.fillRect(3, topless ? 0 : 3, 3, topless ? 6 : 3, palette::window.qcolor());
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Exactly one argument, the output folder, is required; otherwise the program prints usage and
    // exits with 2.
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_toolkit_images <output folder>\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    bool ok = true;
    // `&=` keeps going after a failed save, so every image is attempted and the exit code is 1 if
    // any of them could not be written.
    ok &= save(button_image(palette::border, palette::button), out, "gui/button/dark_normal.png");
    ok &= save(button_image(palette::dimmed, palette::input), out, "gui/button/dark_pressed.png");
    ok &= save(button_image(palette::dim_border, palette::raised), out, "gui/button/header_normal.png");
    ok &= save(button_image(palette::border, palette::list), out, "gui/button/header_pressed.png");
    // The blank button's normal state is an entirely transparent image.
    ok &= save(blank_image(12, 12), out, "gui/button/blank_normal.png");
    ok &= save(button_image(palette::input, palette::input), out, "gui/button/blank_pressed.png");
    ok &= save(radio_image(palette::border, palette::input), out, "gui/radio/unchecked.png");
    ok &= save(radio_image(palette::border, palette::input, palette::text), out, "gui/radio/checked.png");
    ok &= save(radio_image(palette::dim_border, palette::window), out, "gui/radio/disabled_unchecked.png");
    ok &= save(radio_image(palette::dim_border, palette::window, palette::disabled_text), out,
               "gui/radio/disabled_checked.png");
    ok &= save(checkbox_image(palette::border, palette::input), out, "gui/checkbox/unchecked.png");
    ok &= save(checkbox_image(palette::border, palette::input, palette::text), out, "gui/checkbox/checked.png");
    ok &= save(checkbox_image(palette::dim_border, palette::window), out, "gui/checkbox/disabled_unchecked.png");
    ok &= save(checkbox_image(palette::dim_border, palette::window, palette::disabled_text), out,
               "gui/checkbox/disabled_checked.png");
    ok &= save(arrow_image(), out, "gui/combobox/arrow.png");
    ok &= save(panel_image(false), out, "gui/panel/border.png");
    ok &= save(panel_image(true), out, "gui/panel/border_topless.png");
    return ok ? 0 : 1;
}
