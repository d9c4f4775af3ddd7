/*
 * Styled Qt widgets for the toolkit's dark theme. Most of them build a style sheet from
 * dark_palette colours and append dark_theme's tooltip rule, and replace the whole sheet whenever
 * they restyle. checkbox_flat, button_combobox and label also paint by hand: checkbox_flat draws
 * its images over the base painting, and the other two draw through a caller-set paint hook run
 * inside guarded_paint. Several widgets add a clicked signal: combobox emits it on mouse release,
 * button_combobox and clickable_label on mouse press.
 */
#include "vtl/form_widgets.h"

#include "vtl/dark_palette.h"
#include "vtl/dark_theme.h"
#include "vtl/paint_guard.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

namespace vtl {

namespace {

using dark_palette::rgb;

// Size of an image drawn 14 px high, its width capped at 9999 px; empty for an image without area.
QSize indicator_size(const QImage& image)
{
    // An image with no area gets an empty size, and checkbox_flat then draws nothing over the base
    // painting.
    if (image.width() <= 0 || image.height() <= 0)
        return QSize();
    // The width follows the image's aspect ratio at a height of 14 px: a 28×14 image gives 28×14,
    // and a 100×10 image (ratio 10) gives 140×14.
    const double ratio = double(image.width()) / image.height();
    // Past a ratio of 9999/14 (about 714) the width is held at 9999 and the height shrinks
    // instead: a 20000×10 image (ratio 2000) gives 9999×4.
    if (ratio > 9999.0 / 14)
        return QSize(9999, int(9999 / ratio));
    return QSize(int(ratio * 14), 14);
}

} // namespace

checkbox::checkbox(const QString& text, QWidget* parent, bool checked) : QCheckBox(text, parent)
{
    // Transparent black with no image names selects the branch that uses the toolkit's four
    // indicator images.
    init(4, QColor(0, 0, 0, 0), QString(), QString(), dark_palette::text.qcolor());
    setChecked(checked);
}

void checkbox::init(int spacing, const QColor& indicator, const QString& checked_image, const QString& unchecked_image,
                    const QColor& text)
{
    QString sheet = QStringLiteral("QCheckBox{spacing:%1px;color:rgb(%2,%3,%4);margin: 2px 0px 2px 2px;}")
                        .arg(spacing)
                        .arg(text.red())
                        .arg(text.green())
                        .arg(text.blue()) +
                    dark_theme::tooltip_rule;
    // With both images, the checked indicator uses a 3 px border around 10 px and the unchecked
    // one a 1 px border around 14 px. Both come to 16 px, so the box keeps its size when toggled.
    if (!checked_image.isEmpty() && !unchecked_image.isEmpty()) {
        // The multi-argument arg fills the lowest markers first, so %2 gets the checked image, %3
        // the unchecked one, %4 the border colour and %5 the indicator frame.
        sheet +=
            QStringLiteral("QCheckBox::indicator:enabled:unchecked{image:url(%3);border:1px solid "
                           "%4;width:14px;height:14px;}QCheckBox::indicator:enabled:checked{image:url(%2);"
                           "border:3px solid %5;width:10px;height:10px;}QCheckBox::indicator:!enabled:"
                           "unchecked{image:url(%3);border:1px solid "
                           "%4;width:14px;height:14px;}QCheckBox::indicator:!enabled:checked{image:url(%2);"
                           "border:3px solid %5;width:10px;height:10px;}")
                .arg(checked_image, unchecked_image, rgb(dark_palette::border), rgb(dark_palette::indicator_frame));
    } else if (!checked_image.isEmpty()) {
        // With only a checked image, the unchecked states fall back to the toolkit's own unchecked
        // images.
        sheet +=
            QStringLiteral("QCheckBox::indicator:enabled:unchecked{image:url(:/gui/checkbox/unchecked.png);}QCheckBox::"
                           "indicator:enabled:checked{image:url(%1);border:3px solid "
                           "%2;width:10px;height:10px;}QCheckBox::indicator:!enabled:unchecked{image:url(:/"
                           "gui/checkbox/disabled_unchecked.png);}QCheckBox::indicator:!enabled:checked{image:url(%1);"
                           "border:3px solid %2;width:10px;height:10px;}")
                .arg(checked_image, rgb(dark_palette::indicator_frame));
    } else if (indicator == QColor(0, 0, 0, 0)) {
        sheet += QStringLiteral(
            "QCheckBox::indicator:enabled:unchecked{image:url(:/gui/checkbox/unchecked.png);}QCheckBox::indicator:"
            "enabled:checked{image:url(:/gui/checkbox/checked.png);}QCheckBox::indicator:!enabled:unchecked{image:"
            "url(:/gui/checkbox/disabled_unchecked.png);}QCheckBox::indicator:!enabled:checked{image:url(:/gui/"
            "checkbox/disabled_checked.png);}");
    } else {
        // The four single arg calls fill %1–%4 with the indicator's RGBA. The final two-argument
        // arg then fills %5 and %6, the lowest markers left.
        sheet += QStringLiteral("QCheckBox::indicator:unchecked{background-color:rgba(%1,%2,%3,%4);border:1px "
                                "solid %5;width:14px;height:14px;}QCheckBox::indicator:checked{background-"
                                "color:rgba(%1,%2,%3,%4);border:3px solid %6;width:10px;height:10px;}")
                     .arg(indicator.red())
                     .arg(indicator.green())
                     .arg(indicator.blue())
                     .arg(indicator.alpha())
                     .arg(rgb(dark_palette::border), rgb(dark_palette::indicator_frame));
    }
    // setStyleSheet replaces any earlier sheet, so init can be called again to restyle the box
    // completely.
    setStyleSheet(sheet);
}

checkbox_flat::checkbox_flat(const QString& text, const QImage& checked, const QImage& unchecked,
                             const QImage& disabled, QWidget* parent)
    : checkbox(text, parent), checked_image(checked), unchecked_image(unchecked), disabled_image(disabled)
{}

void checkbox_flat::paintEvent(QPaintEvent* event)
{
    // The base class paints the text and the sheet's indicator first, and the image is drawn over
    // them at the left edge.
    QCheckBox::paintEvent(event);
    // The size comes from the checked image alone, and all three images are scaled into that same
    // rectangle.
    const QSize target = indicator_size(checked_image);
    if (target.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QImage& image = !isEnabled() ? disabled_image : isChecked() ? checked_image : unchecked_image;
    // The image is centred vertically: in a 20 px high box, a 14 px image starts at y = 3.
    painter.drawImage(QRect(QPoint(0, height() / 2 - target.height() / 2), target), image, image.rect());
}

radio::radio(QWidget* parent) : QRadioButton(parent)
{
    init();
}

void radio::init()
{
    // spacing is read only here, so a change to it shows only after init is called again.
    setStyleSheet(
        QStringLiteral(
            "QRadioButton{spacing:%1px;}QRadioButton::indicator:enabled:unchecked{image:url(:/gui/radio/"
            "unchecked.png);}QRadioButton::indicator:enabled:checked{image:url(:/gui/radio/checked.png);}"
            "QRadioButton::indicator:!enabled:unchecked{image:url(:/gui/radio/disabled_unchecked.png);}QRadioButton::"
            "indicator:!enabled:checked{image:url(:/gui/radio/disabled_checked.png);}")
            .arg(spacing) +
        dark_theme::tooltip_rule);
}

lineedit::lineedit(QWidget* parent) : QLineEdit(parent)
{
    setAttribute(Qt::WA_MacShowFocusRect, false);
    update_style();
}

void lineedit::update_style()
{
    // The border colour goes into the sheet as "r,g,b" inside rgb(). update_style must run again
    // after border_color changes.
    const QString rgb =
        QStringLiteral("%1,%2,%3").arg(border_color.red()).arg(border_color.green()).arg(border_color.blue());
    // The disabled state always uses the dim border, whatever border_color holds. The selection is
    // drawn in the text colour with selection_text on it.
    setStyleSheet(QStringLiteral("vtl--lineedit{    background:%2;    color:%3;    border: "
                                 "1px solid rgb(%1);    selection-background-color:%3;    "
                                 "selection-color: %7;}vtl--lineedit:disabled{    border: 1px solid "
                                 "%4;    background: %5;    color: %6;}")
                      .arg(rgb, dark_palette::rgb(dark_palette::input), dark_palette::rgb(dark_palette::text),
                           dark_palette::rgb(dark_palette::dim_border), dark_palette::rgb(dark_palette::window),
                           dark_palette::rgb(dark_palette::disabled_text),
                           dark_palette::short_hex(dark_palette::selection_text)) +
                  dark_theme::tooltip_rule);
}

void combobox_lineedit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Deferred to the event loop, so that selectAll runs after the focus change and the click that
    // caused it have been handled.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

combobox::combobox(bool no_wheel_, QWidget* parent) : QComboBox(parent), no_wheel(no_wheel_)
{
    setStyleSheet(
        QStringLiteral(
            "QComboBox{padding-left:0.2em;margin-top:0px;margin-bottom:0px;outline:0px;selection-background-color:%1;"
            "font-size:12px;background-color:%2;border: 1px solid %3;selection-color:%5;}QComboBox "
            "QAbstractItemView{margin-top:0px;margin-bottom:0px;outline:0px;selection-background-color:%1;"
            "background-color:%2;border: 1px solid %3;selection-color:%5;color:%4;"
            "}QComboBox QAbstractItemView::item{padding-left:0.5em;}QComboBox::drop-down{outline:0px;selection-"
            "background-color:%1;border-width:0px;border-left:1px solid "
            "%3;}QComboBox::down-arrow{image:url(:/gui/combobox/arrow.png);width:20;}")
            .arg(rgb(dark_palette::selection), rgb(dark_palette::list), rgb(dark_palette::border),
                 rgb(dark_palette::text), dark_palette::short_hex(dark_palette::selection_text)) +
        dark_theme::tooltip_rule + dark_theme::scrollbar_rules);
}

void combobox::mouseReleaseEvent(QMouseEvent* event)
{
    QComboBox::mouseReleaseEvent(event);
    // Emitted after the base handling, on every release.
    emit clicked();
}

void combobox::wheelEvent(QWheelEvent* event)
{
    // With no_wheel set, the wheel leaves the current item as it is.
    if (no_wheel)
        return;
    QComboBox::wheelEvent(event);
}

button_combobox::button_combobox(QWidget* parent) : QComboBox(parent)
{
    // Starts hidden; showPopup shows and hides it.
    overlay.hide();
}

void button_combobox::mousePressEvent(QMouseEvent* event)
{
    QComboBox::mousePressEvent(event);
    emit clicked();
    // Repainted at once, so the paint hook draws the state the press left.
    repaint();
}

void button_combobox::paintEvent(QPaintEvent*)
{
    // Without a hook nothing is drawn at all, not even the base combo box.
    if (!paint_hook)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    guarded_paint("vtl::button_combobox", [&] { paint_hook(painter); });
}

void button_combobox::showPopup()
{
    // The base popup opens first; the branches below decide whether it stays open.
    QComboBox::showPopup();
    // skip_next_popup swallows a single call: the flag is cleared and the overlay keeps its state.
    if (skip_next_popup) {
        skip_next_popup = false;
        repaint();
        return;
    }
    // Each call toggles the overlay. A second call while it is shown hides both the overlay and
    // the base list.
    if (overlay.isHidden()) {
        // Placed in window coordinates one pixel above the box's bottom edge, so the panel
        // overlaps the box's lower border.
        overlay.move(mapTo(window(), QPoint(0, height() - 1)));
        overlay.show();
    } else {
        overlay.hide();
        hidePopup();
        repaint();
    }
    repaint();
}

clickable_label::clickable_label(const QString& text, bool hover_, QWidget* parent)
    : QLabel(text, parent), hover(hover_)
{
    if (hover) {
        // Only hover labels get the pointing cursor and the underline on enter and leave.
        setAttribute(Qt::WA_MouseTracking);
        setCursor(Qt::PointingHandCursor);
    }
    apply_style(false);
}

void clickable_label::apply_style(bool underline)
{
    // The whole sheet is replaced on every call, tooltip rule included.
    setStyleSheet(QStringLiteral("QLabel { text-decoration: %1; }QToolTip { border:1px solid "
                                 "%2;background-image:none;background-color:%3; }")
                      .arg(underline ? QStringLiteral("underline") : QStringLiteral("none"), rgb(dark_palette::border),
                           rgb(dark_palette::window)));
}

void clickable_label::mousePressEvent(QMouseEvent* event)
{
    // The modifiers are kept from the press, so slots connected to clicked can read them. clicked
    // is emitted on press, and the base press handler is not called.
    last_modifiers = event->modifiers();
    if (event->button() == Qt::LeftButton)
        emit clicked();
}

void clickable_label::mouseReleaseEvent(QMouseEvent* event)
{
    QLabel::mouseReleaseEvent(event);
    // Cleared after release, so a later read does not see the modifiers of a finished click.
    last_modifiers = Qt::NoModifier;
}

void clickable_label::enterEvent(QEvent* event)
{
    QLabel::enterEvent(event);
    if (hover)
        apply_style(true);
}

void clickable_label::leaveEvent(QEvent* event)
{
    QLabel::leaveEvent(event);
    if (hover)
        apply_style(false);
}

label::label(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    setStyleSheet(dark_theme::tooltip_rule);
}

void label::paintEvent(QPaintEvent* event)
{
    // Once a hook is set, the label's own text is no longer drawn; the hook draws everything.
    if (!paint_hook) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    guarded_paint("vtl::label", [&] { paint_hook(painter); });
}

} // namespace vtl
