#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace vtl::qt {

class cell;
class layout;

// A panel with a fold button and a title above a content area. Placed in a cell of a vtl::qt::layout, the button
// shrinks that cell's row to the header or gives it back its height.
class widget_fold : public QWidget
{
    Q_OBJECT

public:
    widget_fold(QString title, QPushButton* fold_button, double resize, int header);

signals:
    // True when the panel is open after the toggle.
    void folded(bool open);

public:
    vtl::qt::layout* layout = nullptr;
    bool own_button = false;
    bool is_folded = false;
    int header_height = 0;
    int unfolded_height = 25;
    vtl::qt::cell* cell = nullptr;
    vtl::qt::layout* title_layout = nullptr;
    vtl::qt::layout* content_layout = nullptr;
    double resize_value = 0;
    QPushButton* button = nullptr;

private:
    vtl::qt::cell* own_cell() const;
    void toggle();
    void adjust_height();
};

} // namespace vtl::qt
