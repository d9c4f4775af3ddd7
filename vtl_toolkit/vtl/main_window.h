#pragma once

#include <QMainWindow>

class QAbstractScrollArea;

namespace vtl {

// Base of an application's main window.
class main_window : public QMainWindow
{
    Q_OBJECT

public:
    explicit main_window(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
};

// Gives both scroll bars of the view the dark, thin look: a fusion style owned by the view, black handles on the
// panel colour and no arrow buttons.
void style_scrollbars(QAbstractScrollArea* view);

} // namespace vtl
