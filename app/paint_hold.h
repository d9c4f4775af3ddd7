#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Keeps a widget (a child of it) from drawing its contents while held. Unlike a widget whose updates are off, one
// that fills its background automatically still does, so a repaint of the window never shows the window's own
// light background in its place.
class paint_hold : public QObject
{
public:
    explicit paint_hold(QWidget* held_widget);
    void hold(bool on);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* widget;
    bool held = false;
};
