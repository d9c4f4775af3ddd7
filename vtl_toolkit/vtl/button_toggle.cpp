/*
 * Implements toggle buttons that share a heap-held member list through a shared pointer, so any
 * member can reach and change the others' checked states. Each check change, from a click or a
 * call, emits toggled and runs group_integrity_check, which unchecks the other members and, with
 * keep_one_checked, re-checks a button left as the only unchecked one. The highlight frame follows
 * the checked state unless highlight_follows_checked is off. The switch subclass swaps its
 * background image through its style sheet.
 */
#include "vtl/button_toggle.h"

#include "vtl/dark_palette.h"
#include "vtl/dark_theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace vtl {

button_toggle::button_toggle(const QString& text, QWidget* parent)
    : QPushButton(text, parent), group(std::make_shared<member_list>(member_list{this}))
{
    setCheckable(true);
    connect(this, &QAbstractButton::toggled, this, &button_toggle::group_integrity_check);
}

button_toggle::~button_toggle()
{
    leave_group();
}

void button_toggle::leave_group()
{
    group->erase(std::remove(group->begin(), group->end(), this), group->end());
}

void button_toggle::join_group(button_toggle* member)
{
    // A null member or one already in this group changes nothing, so joining twice never adds a
    // duplicate entry.
    if (!member || member->group == group)
        return;
    leave_group();
    group = member->group;
    group->push_back(this);
}

bool button_toggle::other_member_checked() const
{
    return std::any_of(group->begin(), group->end(),
                       [this](const button_toggle* member) { return member != this && member->isChecked(); });
}

void button_toggle::uncheck_others()
{
    // Unchecking may run this group's checks again, so walk a copy of the list.
    const member_list members = *group;
    for (button_toggle* member : members) {
        if (member != this)
            member->setChecked(false);
    }
}

void button_toggle::follow_checked_state()
{
    if (highlight_follows_checked)
        highlighted = isChecked();
}

void button_toggle::setChecked(bool checked)
{
    // With keep_one_checked, a call cannot uncheck the group's only checked member.
    if (keep_one_checked && isChecked() && !other_member_checked())
        return;
    QPushButton::setChecked(checked);
    if (isChecked())
        uncheck_others();
    follow_checked_state();
}

// Clicks toggle through QAbstractButton, not the setChecked above, so the group rule is enforced
// here. Example with A checked and A clicked: A becomes unchecked, no other member is checked, and
// setChecked(true) re-checks it.
void button_toggle::group_integrity_check(bool)
{
    if (keep_one_checked && !isChecked() && !other_member_checked())
        setChecked(true);
    if (isChecked())
        uncheck_others();
}

void button_toggle::mousePressEvent(QMouseEvent* event)
{
    QPushButton::mousePressEvent(event);
    follow_checked_state();
    repaint();
}

void button_toggle::mouseReleaseEvent(QMouseEvent* event)
{
    QPushButton::mouseReleaseEvent(event);
    follow_checked_state();
    repaint();
}

void button_toggle::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void button_toggle::paintEvent(QPaintEvent* event)
{
    // An empty rect falls back to the widget area from (1,1) to (width,height).
    if (highlight_rect.width() == 0 && highlight_rect.height() == 0)
        highlight_rect = QRect(QPoint(1, 1), QPoint(width(), height()));
    follow_checked_state();
    QPushButton::paintEvent(event);
    if (!highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(dark_palette::click_frame.qcolor(), 2));
    painter.drawRect(highlight_rect);
}

bool button_toggle::hitButton(const QPoint& pos) const
{
    // Uses QAbstractButton's own hit test, not QPushButton's.
    return QAbstractButton::hitButton(pos);
}

button_toggle_switch::button_toggle_switch(const QString& unchecked, const QString& checked, QWidget* parent)
    : button_toggle(QString(), parent), unchecked_background(unchecked), checked_background(checked)
{
    highlight_follows_checked = false;
    setStyleSheet(switch_sheet());
}

QString button_toggle_switch::switch_sheet() const
{
    return QStringLiteral("QPushButton{background-image:url(") +
           (isChecked() ? checked_background : unchecked_background) + QStringLiteral(");}") + dark_theme::tooltip_rule;
}

void button_toggle_switch::paintEvent(QPaintEvent* event)
{
    button_toggle::paintEvent(event);
    const QString sheet = switch_sheet();
    // Setting a style sheet restyles the widget, so it is set only when the checked state has
    // changed the image.
    if (sheet != styleSheet())
        setStyleSheet(sheet);
}

void button_toggle_switch::mousePressEvent(QMouseEvent* event)
{
    button_toggle::mousePressEvent(event);
    update();
    setStyleSheet(switch_sheet());
    // For example, a left press on an unchecked switch toggles it at once, while a left press on a
    // checked one does not.
    if (toggle_on_press && !(event->button() == Qt::LeftButton && isChecked()))
        toggle();
}

void button_toggle_switch::mouseReleaseEvent(QMouseEvent* event)
{
    button_toggle::mouseReleaseEvent(event);
    update();
    setStyleSheet(switch_sheet());
}

} // namespace vtl
