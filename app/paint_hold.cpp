/*
 * Swallows the held widget's paint events while hold is on, and asks for a repaint on release so
 * that skipped frames are drawn.
 */
#include "paint_hold.h"

#include <QEvent>
#include <QWidget>

paint_hold::paint_hold(QWidget* held_widget) : QObject(held_widget), widget(held_widget)
{
    widget->installEventFilter(this);
}

void paint_hold::hold(bool on)
{
    held = on;
    if (!held)
        widget->update();
}

bool paint_hold::eventFilter(QObject*, QEvent* event)
{
    return held && event->type() == QEvent::Paint;
}
