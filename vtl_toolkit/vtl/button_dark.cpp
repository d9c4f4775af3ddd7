/*
 * Push buttons for the dark theme, and a helper that merges CSS declarations into a widget's
 * stylesheet. button flashes a click frame for 200 ms after each release, either by swapping its
 * stylesheet border or, when given a rect, by painting a rectangle. button_html renders HTML into
 * its icon, and button_custom paints and takes drops through hooks. button_dark rebuilds its
 * stylesheet from a template and optional rules whenever a setting changes, and paints an icon
 * through img_highlighter, which keeps normal, highlighted and disabled copies of one image.
 * button_dark_flat and button_dark_round replace the template and rules after the base
 * constructor; round then rebuilds.
 */
#include "vtl/button_dark.h"

#include "vtl/dark_palette.h"
#include "vtl/dark_theme.h"
#include "vtl/paint_guard.h"
#include "vtl/toolkit_assert.h"

#include <QAbstractTextDocumentLayout>
#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vtl {

namespace {

// Start of the declaration that holds position pos: just after a "{" or ";" (or the start), blanks skipped.
bool starts_declaration(const QString& sheet, int pos)
{
    // In "a:1; b:2", the position of "b:" passes: stepping back over the blank reaches ';'.
    // "color:" inside "border-color:" fails, since '-' precedes it.
    int i = pos - 1;
    while (i >= 0 && sheet.at(i).isSpace())
        --i;
    return i < 0 || sheet.at(i) == ';' || sheet.at(i) == '{';
}

// Position of the first declaration named by key ("name:"), or -1.
int find_declaration(const QString& sheet, const QString& key)
{
    // The search goes on past each match that does not start a declaration.
    for (int pos = sheet.indexOf(key); pos >= 0; pos = sheet.indexOf(key, pos + 1)) {
        if (starts_declaration(sheet, pos))
            return pos;
    }
    return -1;
}

bool has_marker(const QString& text)
{
    // "%" followed by a digit is a QString::arg placeholder.
    static const QRegularExpression marker(QStringLiteral("%\\d"));
    return text.contains(marker);
}

using dark_palette::rgb;
using dark_palette::rgba;

const QLatin1String half("50%");

// The tooltip of the flat and round buttons: the theme's, with light small text.
QString flat_tooltip_rule()
{
    return QStringLiteral("QToolTip{border:1px solid %1;background-image:none;background-color:%2;color:%3;"
                          "font-size:10px;}")
        .arg(rgb(dark_palette::border), rgb(dark_palette::window), rgb(dark_palette::flat_bright));
}

QString rgb_text(const pixel_argb& c)
{
    return QStringLiteral("%1,%2,%3").arg(c.r).arg(c.g).arg(c.b);
}

std::unique_ptr<QImage> load_argb32(const QString& path)
{
    // Icons may be palette or grey PNGs; the tinting works on 32-bit pixels only.
    return std::make_unique<QImage>(QImage(path).convertToFormat(QImage::Format_ARGB32));
}

std::uint8_t clamp_channel(int value)
{
    return std::uint8_t(std::clamp(value, 0, 255));
}

template <class Visit> void for_each_pixel(QImage& image, Visit&& visit)
{
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<pixel_argb*>(image.scanLine(y));
        std::for_each(line, line + image.width(), visit);
    }
}

pixel_argb nearest_pixel(const QImage& image, const pixel_argb& wanted)
{
    // The start is opaque black at distance 765, the largest possible sum of three channel
    // differences, so any closer pixel replaces it; an exact match ends the search. For wanted
    // (200,200,200), the pixel (190,210,200) has distance 10+10+0=20.
    pixel_argb best(0xff000000);
    int best_distance = 765;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const pixel_argb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const pixel_argb& p = line[x];
            const int distance = std::abs(p.r - wanted.r) + std::abs(p.g - wanted.g) + std::abs(p.b - wanted.b);
            if (distance < best_distance) {
                best_distance = distance;
                best = p;
                if (distance == 0)
                    return best;
            }
        }
    }
    return best;
}

} // namespace

void merge_stylesheet(QWidget* widget, QString& declarations)
{
    // Empty declarations leave the widget's sheet untouched.
    if (declarations.isEmpty())
        return;
    if (!declarations.endsWith(';'))
        declarations += ';';
    QString sheet = widget->styleSheet();
    // Each item runs up to and including its ';'. With sheet "color:red;border:1px;" and
    // declarations "border:none;margin:2px;", "border:" is replaced in place and "margin:2px;" is
    // appended, giving "color:red;border:none;margin:2px;".
    for (int pos = 0; pos < declarations.size();) {
        const int end = declarations.indexOf(';', pos) + 1;
        const QString item = declarations.mid(pos, end - pos);
        const int colon = item.indexOf(':');
        // Blanks after the previous ";" belong to no name.
        const QString key = (colon < 0 ? item : item.left(colon + 1)).trimmed();
        const int found = find_declaration(sheet, key);
        if (found < 0) {
            // Keep the last declaration of the sheet terminated before appending.
            const QString trimmed = sheet.trimmed();
            // "color:red" with "border:none;" becomes "color:red;border:none;".
            if (!trimmed.isEmpty() && !trimmed.endsWith(';') && !trimmed.endsWith('}'))
                sheet = trimmed + ';';
            sheet += item;
        } else {
            int stop = found;
            while (stop < sheet.size() && sheet.at(stop) != ';' && sheet.at(stop) != '}')
                ++stop;
            // A ';' ending the old declaration is replaced together with it, since the item brings
            // its own; a '}' is kept.
            const int length = stop - found + (stop < sheet.size() && sheet.at(stop) == ';' ? 1 : 0);
            sheet.replace(found, length, item);
        }
        pos = end;
    }
    widget->setStyleSheet(sheet);
}

button::button(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    // The released state swaps this 2 px margin for a 0 margin and a 2 px border, so the button's
    // outer size stays the same.
    QString declarations = QStringLiteral("border:none;margin:2px 2px 2px 2px;");
    merge_stylesheet(this, declarations);
    setFocusPolicy(Qt::NoFocus);
}

button::button(QWidget* parent, QRect rect) : button(QString(), parent)
{
    // The rect becomes inset by 4 at the top left and grows by 1 at the bottom right. A default
    // QRect stays invalid after the adjustment (left 4, right 0), so such a button uses the
    // stylesheet frame instead.
    highlight_rect = rect.adjusted(4, 4, 1, 1);
}

void button::deaktivate_highlight()
{
    if (!highlight_rect.isValid()) {
        QString declarations = QStringLiteral("border:none;margin:2px 2px 2px 2px;");
        merge_stylesheet(this, declarations);
    }
    highlighted = false;
    repaint();
}

void button::mouseReleaseEvent(QMouseEvent* event)
{
    if (!highlight_rect.isValid()) {
        QString declarations = QStringLiteral("margin:0px 0px 0px 0px;border:2px solid ") +
                               rgb(dark_palette::click_frame) + QLatin1Char(';');
        merge_stylesheet(this, declarations);
    }
    // Each release schedules its own reset 200 ms later.
    QTimer::singleShot(200, this, &button::deaktivate_highlight);
    highlighted = true;
    repaint();
    // The push button's own release handling is not used, so the down state is cleared here. A release over the
    // button clicks, whatever the mouse button; one elsewhere only ends a press that is still down.
    const bool was_down = isDown();
    // hitButton decides whether the release counts as a click.
    const bool click = hitButton(event->pos());
    setDown(false);
    if (click)
        emit clicked(false);
    if (click || was_down)
        emit released();
    if (click)
        emit toggled(isChecked());
}

void button::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    // The painted frame appears only on buttons given a valid rect, and only during the 200 ms
    // flash.
    if (!highlight_rect.isValid() || !highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(dark_palette::click_frame.qcolor(), 2));
    painter.drawRect(highlight_rect);
}

button_html::button_html(const QString& html, QWidget* parent) : button(parent, QRect())
{
    QTextDocument document;
    document.setHtml(html);
    const QSizeF size = document.size();
    // The pixmap takes the document's laid-out size, with the fractions cut off by the int
    // conversions.
    QPixmap pixmap(int(size.width()), int(size.height()));
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        document.drawContents(&painter, QRectF(pixmap.rect()));
    }
    setIcon(QIcon(pixmap));
    setIconSize(pixmap.size());
}

button_html::button_html(QWidget* parent) : button_html(QString(), parent) {}

void button_custom::paintEvent(QPaintEvent*)
{
    // Without a hook nothing is painted at all, not even the push button base.
    if (!paint_hook)
        return;
    QPainter painter(this);
    guarded_paint("vtl::button_custom", [&] { paint_hook(painter); });
}

void button_custom::dragEnterEvent(QDragEnterEvent* event)
{
    // Every drag is accepted, so a drop always reaches dropEvent.
    event->acceptProposedAction();
}

void button_custom::dropEvent(QDropEvent* event)
{
    if (drop_hook)
        drop_hook(event);
    else
        QWidget::dropEvent(event);
}

// The flag is read only in the constructor, so a change affects only buttons created afterwards.
bool button_dark::enable_padding = true;

// In the template, %1 is the type that picks the border images (dark, header, blank), %2 is the
// text alignment and %3 receives the extra declarations built in update_stylesheet.
button_dark::button_dark(const QString& text, QWidget* parent)
    : QPushButton(text, parent),
      style_template(QStringLiteral("QPushButton{color:") + rgb(dark_palette::text) +
                     QStringLiteral(";border-style:none;border-width:3px;border-"
                                    "image:url(:/gui/button/%1_normal.png) 3 "
                                    "stretch;text-align:%2;%3;background:transparent;") +
                     (enable_padding ? QStringLiteral("padding: 0.25em 1em;") : QString()) +
                     QStringLiteral("}QPushButton::hover{color:") + dark_palette::hex(dark_palette::hover) +
                     QStringLiteral(";}") + dark_theme::tooltip_rule),
      disabled_rule(QStringLiteral("QPushButton::disabled{color:") + rgba(dark_palette::dimmed, half) +
                    QStringLiteral(";}")),
      colored_disabled_rule(QStringLiteral("QPushButton::disabled{color:rgba(%1,%2,%3,50%);}")),
      checked_rule(QStringLiteral("QPushButton::checked{border-style:none;border-width:3px;border-image:url(:/gui/"
                                  "button/%1_pressed.png) 3 stretch;}")),
      pressed_rule(QStringLiteral("QPushButton::pressed{border-style:none;border-width:3px;border-image:url(:/gui/"
                                  "button/%1_pressed.png) 3 stretch;}")),
      padding_rule(QStringLiteral("padding-left: %1px; padding-right: %1px;")), default_type(QStringLiteral("dark")),
      default_align(QStringLiteral("center")), type(default_type), align(default_align)
{
    update_stylesheet();
    setFocusPolicy(Qt::NoFocus);
}

button_dark::button_dark(QWidget* parent) : button_dark(QString(), parent) {}

void button_dark::update_stylesheet()
{
    QString sheet = style_template;
    if (border_when_checked)
        sheet += checked_rule;
    if (border_when_pressed)
        sheet += pressed_rule;
    // The flat and round sheets hold no markers; filling them anyway makes Qt warn on every rebuild.
    if (has_marker(sheet))
        sheet = sheet.arg(type, align);
    QString extra;
    if (extra_padding != 0)
        extra += padding_rule.arg(extra_padding);
    if (use_text_color) {
        // The colour (255,128,0,200) gives "color:rgba(255,128,0,200);".
        extra += QStringLiteral("color:rgba(%1,%2);").arg(rgb_text(text_color)).arg(text_color.a);
        sheet += colored_disabled_rule.arg(text_color.r).arg(text_color.g).arg(text_color.b);
    } else {
        sheet += disabled_rule;
    }
    // After the first fill, %3 is the lowest marker left, so this call puts the extra declarations
    // there; a sheet without %3 does not take them in.
    if (has_marker(sheet))
        sheet = sheet.arg(extra);
    setStyleSheet(sheet);
}

void button_dark::set_type(const QString& new_type)
{
    type = new_type;
    update_stylesheet();
}

void button_dark::set_text_align(const QString& new_align)
{
    align = new_align;
    update_stylesheet();
}

void button_dark::set_style(bool frame_checked, bool border_checked, bool highlight_checked, bool border_pressed)
{
    frame_when_checked = frame_checked;
    border_when_checked = border_checked;
    highlight_icon_when_checked = highlight_checked;
    border_when_pressed = border_pressed;
    update_stylesheet();
}

void button_dark::set_extra_padding(int px)
{
    extra_padding = px;
    update_stylesheet();
}

void button_dark::set_text_color(const pixel_argb& color)
{
    text_color = color;
    use_text_color = true;
    update_stylesheet();
}

void button_dark::reset_text_color()
{
    use_text_color = false;
    update_stylesheet();
}

void button_dark::load_icon(img_highlighter& icon, const QString& path, const pixel_argb& highlight,
                            const pixel_argb& normal)
{
    icon.normal_color = normal;
    icon.highlight_color = highlight;
    // update runs with the new colours before set_path, re-tinting any image already loaded;
    // set_path then loads the new file and tints it again.
    icon.update();
    icon.set_path(path);
}

void button_dark::set_icon(const QString& path, int x, int y, const pixel_argb& highlight, const pixel_argb& normal)
{
    load_icon(normal_icon, path, highlight, normal);
    // The painter refers to normal_icon itself, so later changes to that icon show at the next
    // paint.
    icon_painter = normal_icon.get_custom_paint_ex(x, y);
    repaint();
}

void button_dark::set_multicolor_icon(const QString& path, int x, int y, const pixel_argb& highlight,
                                      const pixel_argb& normal)
{
    normal_icon.multicolor = true;
    normal_icon.update();
    set_icon(path, x, y, highlight, normal);
}

void button_dark::set_state_icon(img_highlighter& icon, const QString& path, int x, int y, const pixel_argb& highlight,
                                 const pixel_argb& normal, bool (QAbstractButton::*state)() const)
{
    load_icon(icon, path, highlight, normal);
    auto state_painter = icon.get_custom_paint_ex(x, y);
    auto normal_painter = normal_icon.get_custom_paint_ex(x, y);
    // The state is read from the button at paint time. Each state icon replaces the whole icon
    // painter, so only the last one set is drawn, against the normal icon.
    icon_painter = [state, state_painter, normal_painter](QPainter& painter, QPushButton* b) {
        if ((b->*state)())
            state_painter(painter, b);
        else
            normal_painter(painter, b);
    };
    repaint();
}

void button_dark::set_checked_icon(const QString& path, int x, int y, const pixel_argb& highlight,
                                   const pixel_argb& normal)
{
    // The flag is applied at the next update_stylesheet.
    border_when_checked = false;
    set_state_icon(checked_icon, path, x, y, highlight, normal, &QAbstractButton::isChecked);
}

void button_dark::set_multicolor_checked_icon(const QString& path, int x, int y, const pixel_argb& highlight,
                                              const pixel_argb& normal)
{
    checked_icon.multicolor = true;
    set_checked_icon(path, x, y, highlight, normal);
}

void button_dark::set_pressed_icon(const QString& path, int x, int y, const pixel_argb& highlight,
                                   const pixel_argb& normal)
{
    set_state_icon(pressed_icon, path, x, y, highlight, normal, &QAbstractButton::isDown);
}

void button_dark::set_multicolor_pressed_icon(const QString& path, int x, int y, const pixel_argb& highlight,
                                              const pixel_argb& normal)
{
    pressed_icon.multicolor = true;
    set_pressed_icon(path, x, y, highlight, normal);
}

void button_dark::adjust_width_to_icon(int a, int b)
{
    // With margins a=8 and b=8 and a 16 px icon, the button is fixed at 32 px wide.
    setFixedWidth(a + b + normal_icon.width);
}

void button_dark::img_highlighter::set_path(const QString& new_path)
{
    // A missing file is only reported; its path is still stored and loaded.
    if (!QFileInfo::exists(new_path))
        qDebug("Can't open icon %s", qUtf8Printable(new_path));
    path = new_path;
    update();
}

void button_dark::img_highlighter::update()
{
    // Without a path, the previous images and width stay as they are.
    if (path.isEmpty())
        return;
    // Three separate copies are loaded because each is tinted in place.
    normal_image = load_argb32(path);
    highlighted_image = load_argb32(path);
    disabled_image = load_argb32(path);
    create_images(*normal_image, *highlighted_image, *disabled_image);
    width = normal_image->width();
}

void button_dark::img_highlighter::create_images(QImage& normal, QImage& highlighted, QImage& disabled) const
{
    // Single-colour icons get every pixel's RGB replaced and their alpha kept, so the shape comes
    // from the alpha; the disabled copy also halves the alpha, 200 becoming 100.
    if (!multicolor) {
        auto paint = [](const pixel_argb& colour) {
            return [colour](pixel_argb& p) {
                p.r = colour.r;
                p.g = colour.g;
                p.b = colour.b;
            };
        };
        for_each_pixel(normal, paint(normal_color));
        for_each_pixel(highlighted, paint(highlight_color));
        for_each_pixel(disabled, [&](pixel_argb& p) {
            paint(normal_color)(p);
            p.a >>= 1;
        });
        return;
    }
    // Multicolour icons keep their normal copy. The highlighted copy is shifted by the difference
    // between the highlight colour and the image pixel nearest the normal colour: with reference
    // (100,100,100) and highlight (150,120,90), the pixel (230,10,5) becomes (255,30,0) after
    // clamping.
    const pixel_argb reference = nearest_pixel(normal, normal_color);
    const int dr = highlight_color.r - reference.r;
    const int dg = highlight_color.g - reference.g;
    const int db = highlight_color.b - reference.b;
    for_each_pixel(highlighted, [&](pixel_argb& p) {
        p.r = clamp_channel(p.r + dr);
        p.g = clamp_channel(p.g + dg);
        p.b = clamp_channel(p.b + db);
    });
    for_each_pixel(disabled, [](pixel_argb& p) { p.a >>= 1; });
}

std::function<void(QPainter&, QPushButton*)> button_dark::img_highlighter::get_custom_paint_ex(int x, int y)
{
    return [this, x, y](QPainter& painter, QPushButton* target) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        auto* bd = dynamic_cast<button_dark*>(target);
        // Fixed texts: the message names the painter the same way on every build and holds no build path.
        toolkit_assert(bd, "vtl_toolkit/vtl/button_dark", 351,
                       "auto vtl::button_dark::img_highlighter::get_custom_paint_ex(int, int)::(anonymous "
                       "class)::operator()(QPainter &, QPushButton *) const",
                       "bd");
        // Before any image is loaded, nothing is drawn.
        if (!normal_image)
            return;
        const bool highlight =
            bd->underMouse() || (bd->highlight_icon_when_checked && bd->isCheckable() && bd->isChecked());
        const QImage& image = !bd->isEnabled() ? *disabled_image : highlight ? *highlighted_image : *normal_image;
        const int w = bd->width();
        const int h = bd->height();
        if (!bd->scale_icon) {
            // -1 centres the image: a 40 px button with a 16 px image puts it at 12.
            const int left = x == -1 ? (w - normal_image->width()) / 2 : x;
            const int top = y == -1 ? (h - normal_image->height()) / 2 : y;
            painter.drawImage(QPoint(left, top), image);
        } else if (bd->scaled_icon_width > 0 && w > 0) {
            const int n = bd->scaled_icon_width;
            // The icon keeps the button's aspect ratio at width n: for w=100, h=40 and n=50, it is
            // 20 tall, drawn at (25,10).
            const int target_height = int(std::lround(float(h) * float(n) / float(w)));
            painter.drawImage(QRect(w / 2 - n / 2, h / 2 - target_height / 2, n, target_height), image, image.rect());
        } else {
            // scale_icon without a positive width stretches the image over the whole button.
            painter.drawImage(QRect(0, 0, w, h), image, image.rect());
        }
        if (bd->frame_when_checked && bd->isCheckable() && bd->isChecked()) {
            painter.setPen(QPen(dark_palette::dimmed.qcolor(), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.drawRect(QRect(0, 0, w, h));
        }
    };
}

void button_dark::mousePressEvent(QMouseEvent* event)
{
    last_modifiers = event->modifiers();
    // With press_to_check, the base press handling is skipped: the right button toggles the check,
    // and the left button checks, with the left release unchecking again, so a left-button check
    // holds only while the button is held.
    if (isCheckable() && press_to_check) {
        if (event->button() == Qt::RightButton) {
            setChecked(!isChecked());
            return;
        }
        if (event->button() == Qt::LeftButton) {
            setChecked(true);
            return;
        }
    }
    QPushButton::mousePressEvent(event);
}

void button_dark::mouseReleaseEvent(QMouseEvent* event)
{
    QButtonGroup* buttons = group();
    // An exclusive group refuses to uncheck its checked button, so exclusivity is turned off
    // around the release and the uncheck, then restored.
    if (buttons && buttons->exclusive() && allow_uncheck_in_group && buttons->checkedButton() == this && isChecked()) {
        buttons->setExclusive(false);
        QPushButton::mouseReleaseEvent(event);
        setChecked(false);
        buttons->setExclusive(true);
        if (release_hook)
            release_hook(event);
        return;
    }
    if (isCheckable() && isChecked() && press_to_check && event->button() == Qt::LeftButton)
        setChecked(false);
    if (release_hook)
        release_hook(event);
    // The base release runs after the hook, so the hook still sees last_modifiers from the press.
    QPushButton::mouseReleaseEvent(event);
    last_modifiers = Qt::NoModifier;
}

void button_dark::paintEvent(QPaintEvent* event)
{
    // With draw_base off, the QPushButton painting, stylesheet included, is skipped and only the
    // icon and hook draw.
    if (draw_base)
        QPushButton::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (icon_painter)
        guarded_paint("vtl::button_dark", [&] { icon_painter(painter, this); });
    if (paint_hook)
        guarded_paint("vtl::button_dark", [&] { paint_hook(painter); });
}

void button_dark::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void button_dark::dropEvent(QDropEvent* event)
{
    if (drop_hook)
        drop_hook(event);
    else
        QWidget::dropEvent(event);
}

button_dark_flat::button_dark_flat(const QString& text, QWidget* parent) : button_dark(text, parent)
{
    // The flat template has no markers left, so update_stylesheet skips its type and alignment
    // fill; its checked and pressed rules only change the text colour.
    style_template = QStringLiteral("QPushButton{color:%1;border-style:none;border-width:3px;border-image:url(:/gui/"
                                    "button/blank_normal.png) 3 stretch;font-size:12px;}QPushButton::hover{color:%2;}")
                         .arg(rgb(dark_palette::flat_text), dark_palette::hex(dark_palette::flat_hover)) +
                     flat_tooltip_rule();
    checked_rule = QStringLiteral("QPushButton::checked      {color:%1;}QPushButton::checked:hover{color:%2;}")
                       .arg(rgb(dark_palette::flat_bright), rgb(dark_palette::flat_checked_hover));
    pressed_rule = QStringLiteral("QPushButton::checked      {color:%1;}").arg(rgb(dark_palette::flat_bright));
    setContentsMargins(0, 0, 0, 0);
}

button_dark_round::button_dark_round(const QString& text, QWidget* parent) : button_dark_flat(text, parent)
{
    // %4 and %5 appear twice each, and arg fills every occurrence of a marker.
    style_template = QStringLiteral("QPushButton{color:%1;border:1px solid %2;background-color:%3;border-radius:5px;"
                                    "font-size:12px;}QPushButton::checked{color:%4;border:1px solid "
                                    "%5;background-color:%6;}QPushButton::hover{color:%4;border:1px solid "
                                    "%5;background-color:%7;}")
                         .arg(rgb(dark_palette::flat_text), rgb(dark_palette::dim_border), rgb(dark_palette::raised),
                              dark_palette::hex(dark_palette::flat_hover), rgb(dark_palette::round_checked_border),
                              rgb(dark_palette::round_checked), rgb(dark_palette::round_hover)) +
                     flat_tooltip_rule();
    update_stylesheet();
}

} // namespace vtl
