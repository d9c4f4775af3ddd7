/*
 * Builds a foldable panel: a two-column layout puts the fold button and a title area on the header
 * row, with a content layout spanning both columns below. Toggling looks up the cell this widget
 * occupies in an enclosing vtl::qt::layout and resizes that row between the header height and the
 * height saved before folding.
 */
#include "vtl/widget_fold.h"

#include "vtl/layout.h"

#include <QLabel>
#include <QTimer>

#include <algorithm>

namespace vtl::qt {

widget_fold::widget_fold(QString title, QPushButton* fold_button, double resize, int header)
    : QWidget(nullptr), header_height(header), resize_value(resize), button(fold_button)
{
    namespace p = vtl::qt::property;

    layout = new vtl::qt::layout(2, false);
    // Only a button created here sets own_button, so toggle rewrites the text of that button
    // alone.
    if (!this->button) {
        this->button = new QPushButton(tr("fold"));
        own_button = true;
    }
    layout->add(
        this->button, [this] { toggle(); }, p::row_height(header_height));

    // A hint narrower than the 20 pixels taken off would give the button a negative column.
    const int hinted_width = this->button->sizeHint().width();
    const int button_width = hinted_width - 20;
    // Example: a hint of 80 gives a column of 60, but a hint of 15 gives -5, so header_height is
    // used instead.
    layout->set_column_width(0, hinted_width == 0 || button_width < 1 ? header_height : button_width);

    auto* title_widget = new QWidget;
    title_layout = new vtl::qt::layout(1, false);
    title_widget->setLayout(title_layout);
    layout->add(title_widget, 1, 0);
    if (!title.isEmpty())
        title_layout->add(new QLabel(title));

    content_layout = new vtl::qt::layout(1, false);
    layout->add(content_layout, p::column_span(2), p::height(400), p::margin_top(0));

    // The calls are deferred to the event loop, since own_cell finds no cell before the widget is
    // placed in a layout.
    QTimer::singleShot(0, this, [this] { adjust_height(); });
    QTimer::singleShot(0, this, [this] { adjust_height(); });

    setLayout(layout);

    relayout_top_level(this, true);
}

vtl::qt::cell* widget_fold::own_cell() const
{
    // A cell set explicitly wins; otherwise the layout's shared widget-to-cell map is searched.
    if (cell)
        return cell;
    const auto found = vtl::qt::layout::widgets_in_cells.find(const_cast<widget_fold*>(this));
    return found == vtl::qt::layout::widgets_in_cells.end() ? nullptr : found->second;
}

void widget_fold::toggle()
{
    vtl::qt::cell* own = own_cell();
    if (!own || !own->layout)
        return;
    is_folded = !is_folded;
    int new_height = unfolded_height;
    if (is_folded) {
        // The row's current height is saved before shrinking so unfolding restores it; before the
        // first fold it is 25.
        unfolded_height = own->layout->row_height(own->row);
        new_height = header_height;
    }
    if (own_button)
        button->setText(is_folded ? tr("unfold") : tr("fold"));
    own->resize_row(new_height, static_cast<float>(resize_value));
    emit folded(!is_folded);
}

void widget_fold::adjust_height()
{
    vtl::qt::cell* own = own_cell();
    if (!own || !own->layout)
        return;
    if (vtl::qt::cell* content_area = layout->cell_at(0, 1))
        content_area->height = static_cast<float>(own->layout->row_height(own->row));
}

} // namespace vtl::qt
