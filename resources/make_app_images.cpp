// Draws the program's images in the dark theme's colours. Run by hand after a change, then commit the PNGs:
//   make_app_images <resources>
#include "image_files.h"
#include "vtl/dark_palette.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

#include <cmath>

namespace {

namespace palette = vtl::dark_palette;

// Icons of the dark buttons are tinted by the button: only their alpha counts.
const QColor mask(255, 255, 255);

using image_files::blank_image;

// Draws the program's icons, header pieces and explanatory pictures with QPainter, mostly onto
// canvases from image_files::blank_image, and saves each as a PNG in the images subfolder of the
// folder named on the command line. Helpers for the mark, pin, photo, arrow head and cycle draw
// shared shapes at a given place and scale. Each image function builds and returns one canvas, and
// main saves them in turn. Button icons use the white mask colour because only their alpha is
// used; the other images take dark palette colours. main sets up the GUI application and registers
// the bundled fonts before anything is drawn.
bool save(const QImage& image, const QString& folder, const QString& name)
{
    // The result is image_files::save's success flag, which main collects.
    return image_files::save(image, folder + "/images", name);
}

QFont font(int pixel_size, bool bold)
{
    // The family must be registered by main first; otherwise Qt substitutes another font and the
    // drawn text changes.
    QFont f(QStringLiteral("FreeSans"));
    f.setPixelSize(pixel_size);
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Every image except header_background turns this on; that one only fills axis-aligned rectangles.
void begin(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
}

// The program's mark: a ring with a dot riding on it around a filled centre, scaled into `box`.
void draw_mark(QPainter& p, const QRectF& box, const QColor& ring, const QColor& centre)
{
    // Shapes are laid out on a 100-unit square and s converts units to pixels. A 180 px box gives
    // s = 1.8, so the ring has a radius of 72 px and a stroke 14.4 px thick.
    const double s = box.width() / 100.0;
    const QPointF c = box.center();
    p.setPen(QPen(ring, 8 * s));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, 40 * s, 40 * s);
    p.setPen(Qt::NoPen);
    p.setBrush(centre);
    p.drawEllipse(c, 18 * s, 18 * s);
    // Screen y grows downward, so -π/4 puts the dot up and to the right of the centre.
    const double angle = -M_PI / 4;
    p.setBrush(ring);
    // The dot is centred on the ring line, and its radius of 11 units is wider than the 8-unit
    // stroke.
    p.drawEllipse(c + QPointF(40 * s * std::cos(angle), 40 * s * std::sin(angle)), 11 * s, 11 * s);
}

// A map pin whose tip is at `tip`, `h` pixels tall.
void draw_pin(QPainter& p, const QPointF& tip, double h, const QColor& colour, const QColor& hole)
{
    // The head's centre sits h - r above the tip, so the head's top is exactly h above it. For h =
    // 15, r = 5.4 and the centre is 9.6 px up.
    const double r = h * 0.36;
    const QPointF c(tip.x(), tip.y() - h + r);
    QPainterPath pin;
    pin.moveTo(tip);
    // The arc starts at 215° (lower left) and sweeps 250° clockwise over the top to -35° (lower
    // right). arcTo adds the straight edge from the tip to the arc's start, and closeSubpath adds
    // the edge back to the tip.
    pin.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 215, -250);
    pin.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPath(pin);
    p.setBrush(hole);
    // The hole is painted in the given colour rather than cut out, so it covers whatever lies
    // beneath.
    p.drawEllipse(c, r * 0.42, r * 0.42);
}

// A small landscape photo: frame, hill and sun.
void draw_photo(QPainter& p, const QRectF& r, const QColor& line, const QColor& fill)
{
    p.setPen(QPen(line, 1.5));
    p.setBrush(fill);
    p.drawRoundedRect(r, 2, 2);
    QPainterPath hill;
    hill.moveTo(r.left() + 2, r.bottom() - 2);
    // The hill has a peak at 38% of the width, a dip at 60% and a second peak at 75%, with its
    // feet 2 px inside the frame's lower corners.
    hill.lineTo(r.left() + r.width() * 0.38, r.top() + r.height() * 0.45);
    hill.lineTo(r.left() + r.width() * 0.6, r.top() + r.height() * 0.7);
    hill.lineTo(r.left() + r.width() * 0.75, r.top() + r.height() * 0.55);
    hill.lineTo(r.right() - 2, r.bottom() - 2);
    hill.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(line);
    p.drawPath(hill);
    p.drawEllipse(QPointF(r.right() - r.width() * 0.22, r.top() + r.height() * 0.3), r.height() * 0.12,
                  r.height() * 0.12);
}

void draw_arrow_head(QPainter& p, const QPointF& tip, double angle, double size, const QColor& colour)
{
    // angle is the direction the head points. The back corners lie size behind the tip at ±0.55
    // rad from that line, so the base is about 1.05 × size wide.
    const QPointF a = tip - QPointF(std::cos(angle - 0.55), std::sin(angle - 0.55)) * size;
    const QPointF b = tip - QPointF(std::cos(angle + 0.55), std::sin(angle + 0.55)) * size;
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({tip, a, b}));
}

QImage app_icon()
{
    QImage image = blank_image(256, 256);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(palette::border.qcolor(), 4));
    p.setBrush(palette::window.qcolor());
    // The 10 px inset keeps the 4 px border inside the 256 px canvas, and the mark fills the
    // middle 180 px.
    p.drawRoundedRect(QRectF(10, 10, 236, 236), 44, 44);
    draw_mark(p, QRectF(38, 38, 180, 180), palette::text.qcolor(), palette::accent.qcolor());
    return image;
}

QImage settings_icon()
{
    QImage image = blank_image(17, 17);
    QPainter p(&image);
    begin(p);
    const QPointF c(8.5, 8.5);
    QPainterPath gear;
    gear.addEllipse(c, 5.6, 5.6);
    for (int i = 0; i < 8; ++i) {
        QPainterPath tooth;
        // Each tooth spans 8.3 to 4.3 px above the centre. Its inner end lies inside the 5.6 px
        // disc, so the union joins it to the disc, and its outer end stops 0.2 px from the canvas
        // edge.
        tooth.addRect(QRectF(-1.6, -8.3, 3.2, 4));
        QTransform t;
        t.translate(c.x(), c.y());
        t.rotate(i * 45.0);
        gear = gear.united(t.map(tooth));
    }
    QPainterPath hole;
    hole.addEllipse(c, 2.4, 2.4);
    p.setPen(Qt::NoPen);
    p.setBrush(mask);
    // The hole is subtracted from the path rather than painted over, so it stays see-through in
    // the mask.
    p.drawPath(gear.subtracted(hole));
    return image;
}

// A ring with one character in it, for the about and help buttons.
QImage ring_icon(const QString& character)
{
    QImage image = blank_image(17, 17);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(mask, 1.6));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1, 1, 15, 15));
    p.setFont(font(12, true));
    p.drawText(QRectF(0, 0.5, 17, 17), Qt::AlignCenter, character);
    return image;
}

// Two arrows chasing each other round a circle.
void draw_cycle(QPainter& p, const QPointF& c, double r, double width)
{
    const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
    for (int half = 0; half < 2; ++half) {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(mask, width, Qt::SolidLine, Qt::FlatCap));
        // The arcs start at 20° and 200° and each spans 130°, leaving two 50° gaps. drawArc takes
        // sixteenths of a degree.
        const double start = 20 + half * 180;
        const double span = 130;
        p.drawArc(box, int(start * 16), int(span * 16));
        const double end = (start + span) * M_PI / 180.0;
        // Qt's arc angles run counter-clockwise on screen, so sin is subtracted. For the first
        // half, end = 150°, which places the tip up and to the left of c.
        const QPointF tip(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
        // The tangent of a counter-clockwise arc, in screen coordinates.
        const double heading = std::atan2(-std::cos(end), -std::sin(end));
        // The head is pushed 4.5 px forward along the tangent. For width 2.6 the head is 8.3 px
        // long, so its base falls about 2.6 px back over the arc's flat end.
        draw_arrow_head(p, tip + QPointF(std::cos(heading), std::sin(heading)) * 4.5, heading, width * 3.2, mask);
    }
}

QImage header_sync_icon()
{
    QImage image = blank_image(86, 28);
    QPainter p(&image);
    begin(p);
    draw_cycle(p, QPointF(14, 14), 9.5, 2.6);
    p.setPen(mask);
    p.setFont(font(20, true));
    p.drawText(QRectF(33, 0, 53, 28), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("Sync"));
    return image;
}

// A hooked arrow on a canvas of `size`: along the top to the left, its tail bending down and back under itself.
QImage back_arrow(QSize size, double left, double top, double bottom, double width)
{
    QImage image = blank_image(size.width(), size.height());
    QPainter p(&image);
    begin(p);
    // right keeps the outer half of the stroke inside the canvas.
    const double right = size.width() - width / 2;
    const double head = width * 3.2;
    const double radius = (bottom - top) / 2;
    QPainterPath path;
    // The shaft starts 0.8 head lengths right of the tip, so its flat end hides under the head.
    path.moveTo(left + head * 0.8, top);
    path.lineTo(right - radius, top);
    path.arcTo(QRectF(right - 2 * radius, top, 2 * radius, 2 * radius), 90, -180);
    // For header_undo (28×24, width 3): right = 26.5, head = 9.6 and radius = 7. The shaft runs
    // from x 8.68 to 19.5 at y 5, the turn spans x 12.5 to 26.5, and the tail stops at x 9.925 on
    // y 19.
    path.lineTo(left + (right - left) * 0.35, bottom);
    p.setPen(QPen(mask, width, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    draw_arrow_head(p, QPointF(left, top), M_PI, head, mask);
    return image;
}

// An open folder.
QImage load_icon()
{
    QImage image = blank_image(16, 13);
    QPainter p(&image);
    begin(p);
    p.setPen(Qt::NoPen);
    p.setBrush(mask);
    p.drawPolygon(QPolygonF({{0.5, 12.5}, {0.5, 1.5}, {5.5, 1.5}, {7, 3}, {13, 3}, {13, 5}, {2.5, 5}, {0.5, 11}}));
    p.drawPolygon(QPolygonF({{0.5, 12.5}, {3.2, 6.2}, {15.8, 6.2}, {13, 12.5}}));
    return image;
}

QImage warning_icon()
{
    QImage image = blank_image(47, 41);
    QPainter p(&image);
    begin(p);
    p.setPen(QPen(palette::warning_outline.qcolor(), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(palette::warning_fill.qcolor());
    p.drawPolygon(QPolygonF({{23.5, 2.5}, {45, 38.5}, {2, 38.5}}));
    p.setPen(Qt::NoPen);
    p.setBrush(palette::window.qcolor());
    // The exclamation mark is painted in the window colour over the fill, not cut out to
    // transparency.
    p.drawPolygon(QPolygonF({{21.2, 13}, {25.8, 13}, {24.8, 28}, {22.2, 28}}));
    p.drawEllipse(QPointF(23.5, 33), 2.4, 2.4);
    return image;
}

// The header row's background; it repeats sideways, so it only changes from top to bottom.
QImage header_background()
{
    // blank_image is not needed here because the gradient covers every pixel.
    QImage image(8, 66, QImage::Format_ARGB32);
    QPainter p(&image);
    QLinearGradient shade(0, 0, 0, 66);
    shade.setColorAt(0, palette::header_top.qcolor());
    shade.setColorAt(1, palette::header_bottom.qcolor());
    p.fillRect(image.rect(), shade);
    // The one-pixel edge line is painted after the gradient so it lies on top.
    p.fillRect(0, 0, 8, 1, palette::header_edge.qcolor());
    return image;
}

QImage header_logo()
{
    QImage image = blank_image(217, 46);
    QPainter p(&image);
    begin(p);
    p.setFont(font(30, true));
    const QString name = QStringLiteral("Orbalin");
    const int text_width = p.fontMetrics().horizontalAdvance(name);
    const double mark = 36;
    // The mark, a 10 px gap and the text are placed so the text ends at x 217. A name wider than
    // 171 px makes left negative and pushes the mark off the canvas.
    const double left = 217 - text_width - mark - 10;
    draw_mark(p, QRectF(left, 5, mark, mark), palette::dimmed.qcolor(), palette::text.qcolor());
    p.setPen(palette::text.qcolor());
    p.drawText(QRectF(left + mark + 10, 0, text_width + 1, 46), Qt::AlignVCenter | Qt::AlignLeft, name);
    return image;
}

// source gets an accent pin, target gets no pin, and unused is drawn in the border colour with a
// border-coloured pin.
enum class photo_role
{
    source,
    target,
    unused
};

struct photo_spot
{
    double x;
    photo_role role;
};

// A timeline with photos on it; the arrow runs from the photo the position is taken from to the one receiving it.
QImage mode_picture(std::initializer_list<photo_spot> photos, double from_x, double to_x)
{
    QImage image = blank_image(150, 40);
    QPainter p(&image);
    begin(p);
    // The half-pixel y places the 1 px timeline on a single pixel row.
    const double line_y = 37.5;
    p.setPen(QPen(palette::border.qcolor(), 1));
    p.drawLine(QPointF(2, line_y), QPointF(148, line_y));
    const QSizeF size(24, 17);
    // The photo's top is at 17.5 and its bottom at 34.5, 3 px above the line, with a stem joining
    // each photo to the line.
    const double photo_top = line_y - 3 - size.height();
    for (const photo_spot& spot : photos) {
        const QRectF frame(spot.x - size.width() / 2, photo_top, size.width(), size.height());
        const QColor line = spot.role == photo_role::unused ? palette::border.qcolor() : palette::text.qcolor();
        p.setPen(QPen(line, 1));
        p.drawLine(QPointF(spot.x, frame.bottom()), QPointF(spot.x, line_y));
        draw_photo(p, frame, line, palette::input.qcolor());
        // The pin's tip sits at y 23.5 on the photo, and its 15 px height brings the head up to y
        // 8.5.
        if (spot.role != photo_role::target)
            draw_pin(p, QPointF(spot.x, photo_top + 6), 15,
                     spot.role == photo_role::source ? palette::accent.qcolor() : palette::border.qcolor(),
                     palette::input.qcolor());
    }
    // The arc leaves the source's pin sideways and comes down onto the receiving photo.
    const double side = to_x > from_x ? 1 : -1;
    QPainterPath arc;
    arc.moveTo(from_x + side * 6, 4);
    // The curve ends at y 9.5. The head drawn next points down to y 16.5, and its base at about y
    // 9.7 meets the curve's end.
    arc.cubicTo(from_x + side * 20, 1, to_x - side * 6, 0, to_x, photo_top - 8);
    p.setPen(QPen(palette::accent.qcolor(), 2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    draw_arrow_head(p, QPointF(to_x, photo_top - 1), M_PI / 2, 8, palette::accent.qcolor());
    return image;
}

struct wording
{
    QString lang;
    QString time;
    QString drop;
    QString drop_hint;
};

QImage time_arrow(const wording& words)
{
    QImage image = blank_image(150, 20);
    QPainter p(&image);
    begin(p);
    p.setFont(font(13, false));
    // The line starts 8 px after the measured word, so the arrow's length adapts to each language.
    const int text_width = p.fontMetrics().horizontalAdvance(words.time);
    p.setPen(palette::text.qcolor());
    p.drawText(QRectF(2, 0, text_width + 1, 20), Qt::AlignVCenter | Qt::AlignLeft, words.time);
    const double y = 10.5;
    p.setPen(QPen(palette::text.qcolor(), 1.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(text_width + 10, y), QPointF(142, y));
    draw_arrow_head(p, QPointF(148, y), 0, 8, palette::text.qcolor());
    return image;
}

QImage drop_picture(const wording& words)
{
    QImage image = blank_image(300, 300);
    QPainter p(&image);
    begin(p);
    // The dash pattern is 4 on and 4 off, in units of the 2 px pen width.
    QPen dashes(palette::border.qcolor(), 2, Qt::CustomDashLine, Qt::RoundCap);
    dashes.setDashPattern({4, 4});
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(18, 18, 264, 264), 14, 14);

    // The back photo is drawn first, so the front one, 20 px right and 14 px down, covers part of
    // it.
    draw_photo(p, QRectF(86, 108, 84, 62), palette::border.qcolor(), palette::back_photo.qcolor());
    draw_photo(p, QRectF(106, 122, 96, 70), palette::text.qcolor(), palette::input.qcolor());
    draw_pin(p, QPointF(196, 168), 46, palette::accent.qcolor(), palette::input.qcolor());

    p.setPen(palette::text.qcolor());
    p.setFont(font(21, true));
    p.drawText(QRectF(20, 206, 260, 30), Qt::AlignCenter, words.drop);
    p.setPen(palette::hint_text.qcolor());
    p.setFont(font(14, false));
    p.drawText(QRectF(20, 236, 260, 22), Qt::AlignCenter, words.drop_hint);
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Draws without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The application object must exist before fonts are registered or text is drawn.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: make_app_images <resources folder>\n";
        return 2;
    }
    if (QFontDatabase::addApplicationFont(":/images/FreeSans.ttf") < 0 ||
        QFontDatabase::addApplicationFont(":/images/FreeSansBold.ttf") < 0) {
        QTextStream(stderr) << "cannot load the FreeSans fonts\n";
        return 1;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    // &= keeps going after a failed save so every image is still tried; any failure gives exit
    // code 1.
    bool ok = true;
    ok &= save(app_icon(), out, "icon.png");
    ok &= save(settings_icon(), out, "icon_settings.png");
    ok &= save(ring_icon(QStringLiteral("i")), out, "icon_about.png");
    ok &= save(ring_icon(QStringLiteral("?")), out, "icon_help.png");
    ok &= save(header_sync_icon(), out, "header_sync.png");
    ok &= save(back_arrow(QSize(28, 24), 1, 5, 19, 3.0), out, "header_undo.png");
    ok &= save(warning_icon(), out, "warning_yellow.png");
    ok &= save(header_background(), out, "head_medium_dark_without_shadow.png");
    ok &= save(header_logo(), out, "logo_header.png");
    ok &= save(back_arrow(QSize(15, 14), 0.5, 3, 11, 1.8), out, "icon_undo.png");
    ok &= save(load_icon(), out, "icon_load.png");
    // In mode_1 the left photo passes its position to the right one, mode_2 mirrors this, and
    // mode_3 adds an unused photo on the left. from_x and to_x must repeat the source's and
    // target's x.
    ok &= save(mode_picture({{25, photo_role::source}, {110, photo_role::target}}, 25, 110), out, "mode_1.png");
    ok &= save(mode_picture({{40, photo_role::target}, {125, photo_role::source}}, 125, 40), out, "mode_2.png");
    ok &= save(mode_picture({{18, photo_role::unused}, {82, photo_role::target}, {130, photo_role::source}}, 130, 82),
               out, "mode_3.png");
    const wording languages[] = {
        {"en", "Time", "Drop images here", "or load them with the button above"},
        {"de", "Zeit", "Bilder hier ablegen", "oder oben per Schaltfläche laden"},
    };
    for (const wording& words : languages) {
        ok &= save(time_arrow(words), out, QStringLiteral("time_arrow_%1.png").arg(words.lang));
        ok &= save(drop_picture(words), out, QStringLiteral("drop_images_gps_%1.png").arg(words.lang));
    }
    return ok ? 0 : 1;
}
