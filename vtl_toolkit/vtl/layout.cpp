/*
 * Builds a grid of Qt widgets placed either by a moving cursor or at a given column and row, each
 * styled by a comma-joined list of global property objects that are told apart by ids handed out
 * in order of definition. The layout keeps its cells in a map ordered by row then column, together
 * with span placeholders, empty filler cells and tables of column widths and row heights, where 0
 * means sharing what the fixed sizes leave. setGeometry then moves and sizes each content widget
 * and its background widget directly, not through QLayoutItem geometry. A map shared by all
 * layouts finds a widget's cell, and current_cell tells a button's click handler which cell it
 * sits in; both are cleaned when a widget or layout goes away. A cell's resize methods change the
 * tables, lay its grid out again and nudge the top-level window so every layout runs again.
 */
#include "vtl/layout.h"

#include "vtl/stylesheet.h"

#include <algorithm>
#include <iostream>
#include <numeric>

namespace vtl {

// The message goes to standard error as soon as the exception is made, so it shows even when
// nobody catches the exception and prints it.
exception::exception(const std::string& text) : message(text)
{
    std::cerr << this->message << std::endl;
}

const char* exception::what() const noexcept
{
    return message.c_str();
}

// Shared counter: each property constructed takes the next id, so ids follow the order of
// construction.
int property::next_id = 0;

property::property() : id(next_id++) {}

// Appends this property to the end of v and returns the lengthened copy; v is taken by value, so
// the caller's vector is not touched.
property_vector property::operator,(property_vector v)
{
    v.push_back(this);
    return v;
}

// Properties are matched by id, not by value, so a property stands for itself whatever value it
// currently holds.
bool operator==(vtl::property* a, vtl::property b)
{
    return a->id == b.id;
}

// Defined in this order so that they take the ids 0 to 28.
namespace qt::property {
vtl::property_type<int, 4> margin;
vtl::property_type<int, 1> margin_top;
vtl::property_type<int, 1> margin_bottom;
vtl::property_type<int, 1> margin_left;
vtl::property_type<int, 1> margin_right;
vtl::property_type<int, 4> padding;
vtl::property_type<int, 1> padding_top;
vtl::property_type<int, 1> padding_bottom;
vtl::property_type<int, 1> padding_left;
vtl::property_type<int, 1> padding_right;
vtl::property_type<int, 1> width;
vtl::property_type<int, 1> height;
vtl::property_type<int, 2> size;
vtl::property_type<QString, 1> style_sheet;
vtl::property_type<QString, 1> background_style_sheet;
vtl::flag_property background_disable;
vtl::property_type<int, 1> row_height;
vtl::property_type<int, 1> row_span;
vtl::property_type<int, 1> column_span;
vtl::property_type<int, 1> column_width;
vtl::flag_property hide;
vtl::flag_property disable;
vtl::property_type<int, 1> cell_column_width;
vtl::flag_property newline;
vtl::property_type<int, 1> offset_x;
vtl::property_type<int, 1> offset_y;
vtl::property_type<int, 2> offset;
vtl::flag_property widget_size;
vtl::flag_property widget_size_as_cell_column_width;
} // namespace qt::property

namespace qt {

// Shared by all layouts: for each content widget, the cell that holds it; entries go when the
// widget is destroyed or its layout is deleted.
std::map<QWidget*, cell*> layout::widgets_in_cells;
// Set to a button's cell just before its click handler runs, so the handler can act on that cell,
// e.g. through resize_row; cleared when that layout is destroyed.
cell* layout::current_cell = nullptr;

namespace {

// Copies of a cell share this pointer, so the background widget is deleted together with the last
// copy that refers to it.
std::shared_ptr<QPointer<QWidget>> new_background()
{
    // The background may also be deleted by the widget it was given to; the pointer then reads null.
    return std::shared_ptr<QPointer<QWidget>>(new QPointer<QWidget>(new QWidget), [](QPointer<QWidget>* widget) {
        delete widget->data();
        delete widget;
    });
}

// Any brace counts as a selector block.
bool has_rules(const QString& sheet)
{
    return sheet.contains(QLatin1Char('{'));
}

// Qt reads a sheet of bare declarations as the rule "*{...}"; written so, it can stand beside other rules.
QString as_rules(const QString& sheet)
{
    // "color:red;" becomes "*{color:red;}"; an empty sheet or one that already has rules is
    // returned unchanged.
    if (sheet.trimmed().isEmpty() || has_rules(sheet))
        return sheet;
    return QStringLiteral("*{") + sheet + QStringLiteral("}");
}

// Later declarations replace earlier ones of the same name. Sheets with selector blocks cannot be read as one
// declaration list, so they are kept as they are and the new declarations follow as a rule of their own.
QString merged_style_sheet(const QString& current, const QString& addition)
{
    if (has_rules(current) || has_rules(addition))
        return as_rules(current) + as_rules(addition);
    QString joined = current;
    // Without the semicolon, "color:red" and "margin:0" would run together as "color:redmargin:0".
    if (!joined.trimmed().isEmpty() && !joined.trimmed().endsWith(QLatin1Char(';')))
        joined += QLatin1Char(';');
    joined += addition;
    return QString::fromStdString(stylesheet(joined).to_string());
}

// Walks up the parents; a null widget gives null.
QWidget* top_level_of(QWidget* widget)
{
    while (widget && widget->parentWidget())
        widget = widget->parentWidget();
    return widget;
}

} // namespace

void relayout_top_level(QWidget* widget, bool repaint)
{
    QWidget* top = top_level_of(widget);
    if (!top)
        return;
    // Growing by one pixel and shrinking back is a real change of size, which makes Qt lay out the
    // window again; resizing to the current size would not.
    const QSize size = top->size();
    top->resize(size.width(), size.height() + 1);
    top->resize(size);
    if (repaint)
        top->repaint();
}

// Row first, then column: the map of cells is walked row by row, left to right, which fixes the
// order used by itemAt and recalc_spannings.
bool operator<(const cell_position& a, const cell_position& b)
{
    if (a.row != b.row)
        return a.row < b.row;
    return a.column < b.column;
}

cell::cell() : background_widget(new_background()) {}

cell::cell(QWidget* widget) : background_widget(new_background()), content(widget) {}

// layout::setGeometry places the content and background widgets itself and does not read these
// values, so they are fixed.
QSize cell::sizeHint() const
{
    return QSize(100, 100);
}

QSize cell::minimumSize() const
{
    return QSize(100, 100);
}

QSize cell::maximumSize() const
{
    return QSize(100, 100);
}

Qt::Orientations cell::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

// Ignored for the same reason: the layout moves the widgets, not the item.
void cell::setGeometry(const QRect&) {}

QRect cell::geometry() const
{
    return QRect(0, 0, 100, 100);
}

// The same test as layout::occupied and count: a span placeholder counts as filled even without
// content.
bool cell::isEmpty() const
{
    return !span_placeholder && !content;
}

QWidget* cell::widget()
{
    return content;
}

QWidget* cell::background() const
{
    // Null when the cell has no background pointer or the background widget is gone.
    return background_widget ? background_widget->data() : nullptr;
}

void cell::margin(float m)
{
    margin_left = margin_right = margin_top = margin_bottom = m;
}

void cell::padding(float p)
{
    padding_left = padding_right = padding_top = padding_bottom = p;
}

// The float argument is unused. Nothing happens while the layout has no parent widget; a negative
// row means the row of the last placed cell; an unchanged height returns early so no layout pass
// starts.
void cell::resize_row(int new_height, float)
{
    if (!layout || !top_level_of(layout->parentWidget()))
        return;
    int& entry = layout->row_height_entry(row);
    if (entry == new_height)
        return;
    entry = new_height;
    lay_out_again(true);
}

// Like resize_row, for the column width, but the window is not repainted.
void cell::resize_column(int new_width, float)
{
    if (!layout || !top_level_of(layout->parentWidget()))
        return;
    int& entry = layout->column_width_entry(column);
    if (entry == new_width)
        return;
    entry = new_width;
    lay_out_again(false);
}

// Changes both or, when either already has its size, nothing.
void cell::resize_row_column(int new_width, int new_height, float)
{
    if (!layout || !top_level_of(layout->parentWidget()))
        return;
    int& width_entry = layout->column_width_entry(column);
    int& height_entry = layout->row_height_entry(row);
    if (width_entry == new_width || height_entry == new_height)
        return;
    width_entry = new_width;
    height_entry = new_height;
    lay_out_again(false);
}

// The one-pixel resize of the top level only reaches layouts whose parent changes size with it; a grid in a cell
// of fixed size would keep its old rows, so it is laid out itself first.
void cell::lay_out_again(bool repaint)
{
    layout->lay_out_again();
    relayout_top_level(layout->parentWidget(), repaint);
}

// Each entry is recognised by its id, and its values are read from the matching global property
// object at the time of the call, so those must be set first. Entries apply in order: margin
// followed by margin_top takes the top from margin_top.
void cell::apply_properties(const property_vector& properties)
{
    namespace p = qt::property;
    for (vtl::property* entry : properties) {
        QWidget* back = background();
        if (entry == p::margin) {
            // The four values are top, right, bottom, left, in the CSS order.
            margin_top = p::margin.values[0];
            margin_right = p::margin.values[1];
            margin_bottom = p::margin.values[2];
            margin_left = p::margin.values[3];
        } else if (entry == p::margin_top) {
            margin_top = p::margin_top.value;
        } else if (entry == p::margin_bottom) {
            margin_bottom = p::margin_bottom.value;
        } else if (entry == p::margin_left) {
            margin_left = p::margin_left.value;
        } else if (entry == p::margin_right) {
            margin_right = p::margin_right.value;
        } else if (entry == p::padding) {
            padding_top = p::padding.values[0];
            padding_right = p::padding.values[1];
            padding_bottom = p::padding.values[2];
            padding_left = p::padding.values[3];
        } else if (entry == p::padding_top) {
            padding_top = p::padding_top.value;
        } else if (entry == p::padding_bottom) {
            padding_bottom = p::padding_bottom.value;
        } else if (entry == p::padding_left) {
            padding_left = p::padding_left.value;
        } else if (entry == p::padding_right) {
            padding_right = p::padding_right.value;
        } else if (entry == p::width) {
            width = p::width.value;
        } else if (entry == p::height) {
            height = p::height.value;
        } else if (entry == p::size) {
            // Also fixes the content's size at once, ahead of the next layout pass.
            width = p::size.values[0];
            height = p::size.values[1];
            if (content)
                content->setFixedSize(p::size.values[0], p::size.values[1]);
        } else if (entry == p::style_sheet) {
            if (content)
                content->setStyleSheet(merged_style_sheet(content->styleSheet(), p::style_sheet.value));
        } else if (entry == p::background_style_sheet) {
            // Appended without merging, so a later declaration of the same name simply follows the
            // earlier one in the sheet.
            if (back)
                back->setStyleSheet(back->styleSheet() + p::background_style_sheet.value);
        } else if (entry == p::background_disable) {
            if (back)
                back->setStyleSheet(back->styleSheet() +
                                    QStringLiteral("background-color:none;background-image:none;"));
        } else if (entry == p::row_height) {
            row_height = p::row_height.value;
        } else if (entry == p::row_span) {
            row_span = p::row_span.value;
        } else if (entry == p::column_span) {
            column_span = p::column_span.value;
        } else if (entry == p::column_width) {
            column_width = p::column_width.value;
        } else if (entry == p::hide) {
            if (content)
                content->setVisible(false);
        } else if (entry == p::disable) {
            if (content)
                content->setEnabled(false);
        } else if (entry == p::cell_column_width) {
            cell_column_width = p::cell_column_width.value;
        } else if (entry == p::newline) {
            newline = true;
        } else if (entry == p::offset_x) {
            offset_x = p::offset_x.value;
        } else if (entry == p::offset_y) {
            offset_y = p::offset_y.value;
        } else if (entry == p::offset) {
            offset_x = p::offset.values[0];
            offset_y = p::offset.values[1];
        } else if (entry == p::widget_size || entry == p::widget_size_as_cell_column_width) {
            // Copies the content's current size; without content the entry is skipped.
            if (!content)
                continue;
            width = content->width();
            height = content->height();
            if (entry == p::widget_size_as_cell_column_width)
                cell_column_width = content->width();
        }
    }
}

// wrap 0 means the cursor never wraps; by_column fills down a column before moving to the next.
layout::layout(int wrap, bool by_column) : layout(nullptr, wrap, by_column) {}

layout::layout(QWidget* parent, int wrap, bool by_column) : QLayout(parent), column_major(by_column), wrap_count(wrap)
{}

layout::~layout()
{
    // The shared table is cleaned first so that no entry keeps pointing into cells that are about
    // to be destroyed.
    for (auto it = widgets_in_cells.begin(); it != widgets_in_cells.end();) {
        if (it->second->layout == this)
            it = widgets_in_cells.erase(it);
        else
            ++it;
    }
    if (current_cell && current_cell->layout == this)
        current_cell = nullptr;
    // Deleting a background widget tells its parent, whose layout (this one) is then asked for its items: the
    // grid must be empty by then.
    auto doomed = std::move(cells);
    // A moved-from map is not guaranteed to be empty, hence the clear; the cells themselves are
    // destroyed when doomed leaves scope at the end.
    cells.clear();
}

QPushButton* layout::add(QPushButton* button, const std::function<void()>& on_click, vtl::property_vector properties)
{
    // The button goes to the cursor position, like every cell added without a position.
    cell c(button);
    c.apply_properties(properties);
    add_(c);
    if (on_click) {
        // Map nodes do not move, so this pointer stays valid until the position is erased; a later
        // store at the same position changes the cell it points to. The connection has this as
        // context, so it ends with the layout.
        cell* placed = &cells.find(last_placed)->second;
        connect(button, &QPushButton::clicked, this, [placed, on_click] {
            current_cell = placed;
            on_click();
        });
    }
    return button;
}

QWidget* layout::add(QWidget* widget, int column, int row)
{
    // Placed at the given position, replacing any cell there, without moving the cursor.
    add_(cell(widget), static_cast<unsigned>(column), static_cast<unsigned>(row), false);
    return widget;
}

// Empty filler cells count as free, so the cursor may put content over them.
bool layout::occupied(const cell_position& position) const
{
    const auto found = cells.find(position);
    return found != cells.end() && (found->second.span_placeholder || found->second.content);
}

// Example, by rows with wrap 3: column 2 row 0 becomes column 3, which reaches 3, so the cursor
// moves to column 0 row 1.
void layout::advance_cursor()
{
    if (column_major) {
        ++cursor.row;
        if (wrap_count != 0 && cursor.row >= wrap_count) {
            ++cursor.column;
            cursor.row = 0;
        }
    } else {
        ++cursor.column;
        if (wrap_count != 0 && cursor.column >= wrap_count) {
            ++cursor.row;
            cursor.column = 0;
        }
    }
}

// Puts a copy of c at the position, replacing whatever cell stood there, and keeps the look-up table and the
// watch on the content widget in step.
cell* layout::store(const cell& c, const cell_position& position)
{
    auto found = cells.find(position);
    if (found == cells.end()) {
        found = cells.emplace(position, c).first;
    } else {
        // The replaced cell may hold the last reference to its background; it is released only after the grid
        // is consistent again.
        cell replaced = found->second;
        found->second = c;
        if (replaced.content && replaced.content != c.content) {
            const auto entry = widgets_in_cells.find(replaced.content);
            if (entry != widgets_in_cells.end() && entry->second == &found->second)
                widgets_in_cells.erase(entry);
        }
    }
    cell* placed = &found->second;
    placed->column = position.column;
    placed->row = position.row;
    placed->layout = this;
    if (QWidget* content = placed->content) {
        auto& entry = widgets_in_cells[content];
        // A widget already watched by this layout is not connected again, so its destruction runs
        // forget_content only once.
        const bool watched = entry && entry->layout == this;
        entry = placed;
        if (!watched)
            connect(content, &QObject::destroyed, this, [this, content] { forget_content(content); });
    }
    return placed;
}

void layout::forget_content(QWidget* gone)
{
    // Clears every cell still pointing at the destroyed widget, so placement and itemAt never
    // touch it; the shared entry is removed only when it belongs to this layout.
    for (auto& [position, c] : cells) {
        if (c.content == gone)
            c.content = nullptr;
    }
    const auto entry = widgets_in_cells.find(gone);
    if (entry != widgets_in_cells.end() && entry->second->layout == this)
        widgets_in_cells.erase(entry);
}

// Places c at the first free position from the cursor on, then moves the cursor past it. Example,
// by rows without wrap: a cell at column 0 row 0 with column_span 2 gets a placeholder at column
// 1, so the next cell lands in column 2.
void layout::add_(const cell& c)
{
    // The content is moved into the layout's parent widget.
    if (c.content)
        c.content->setParent(parentWidget());
    while (occupied(cursor))
        advance_cursor();
    store(c, cursor);
    recalc_spannings();
    last_placed = cursor;
    if (static_cast<int>(column_widths.size()) < cursor.column + 1)
        column_widths.resize(cursor.column + 1, 0);
    if (static_cast<int>(row_heights.size()) < cursor.row + 1)
        row_heights.resize(cursor.row + 1, 0);
    // Only positive values overwrite; 0 leaves the column as it was, flexible or set earlier.
    if (c.column_width > 0)
        column_widths[cursor.column] = c.column_width;
    if (c.row_height > 0)
        row_heights[cursor.row] = c.row_height;
    // A newline starts the next row at column 0, or, when filling by columns, the next column at
    // row 0.
    if (c.newline) {
        if (column_major)
            cursor = {cursor.column + 1, 0};
        else
            cursor = {0, cursor.row + 1};
    } else {
        advance_cursor();
    }
    // Skips positions already covered, e.g. by span placeholders, so the cursor always rests on a
    // free position.
    while (occupied(cursor))
        advance_cursor();
}

// skip_recalc is true only for the placeholders that recalc_spannings places while it walks the
// map.
void layout::add_(const cell& c, unsigned column, unsigned row, bool skip_recalc)
{
    if (c.content)
        c.content->setParent(parentWidget());
    const cell_position position{static_cast<int>(column), static_cast<int>(row)};
    store(c, position);
    if (!skip_recalc)
        recalc_spannings();
    // column and row are unsigned here, so these comparisons are made without casts.
    if (column_widths.size() < column + 1)
        column_widths.resize(column + 1, 0);
    if (row_heights.size() < row + 1)
        row_heights.resize(row + 1, 0);
    last_placed = position;
}

// For each cell, every other position its spans cover gets a placeholder copy: a cell at column 1
// row 0 spanning two columns and two rows fills column 2 of row 0 and columns 1 and 2 of row 1.
// Then every position inside the column and row tables that lacks a cell gets an empty one.
void layout::recalc_spannings()
{
    cell placeholder;
    placeholder.span_placeholder = true;
    for (auto& [position, spanning] : cells) {
        const int columns = spanning.column_span;
        const int rows = spanning.row_span;
        const cell_position origin = position;
        for (int i = 0; i < columns; ++i) {
            for (int j = 0; j < rows; ++j) {
                if (i == 0 && j == 0)
                    continue;
                // Inserting into a std::map while walking it keeps the iterators valid; the
                // placeholder replaces any cell that stood at that position.
                add_(placeholder, origin.column + i, origin.row + j, true);
            }
        }
    }
    for (int c = 0; c < static_cast<int>(column_widths.size()); ++c) {
        for (int r = 0; r < static_cast<int>(row_heights.size()); ++r) {
            if (cells.find({c, r}) == cells.end())
                add_(cell(), c, r, false);
        }
    }
}

// A negative row means the row of the last placed cell. The table grows with 0, a flexible row,
// and the returned reference is valid only until it grows again.
int& layout::row_height_entry(int row)
{
    if (row < 0)
        row = last_placed.row;
    if (row >= static_cast<int>(row_heights.size()))
        row_heights.resize(row + 1, 0);
    return row_heights[row];
}

int& layout::column_width_entry(int column)
{
    if (column < 0)
        column = last_placed.column;
    if (column >= static_cast<int>(column_widths.size()))
        column_widths.resize(column + 1, 0);
    return column_widths[column];
}

// Negative columns are ignored here, unlike in column_width_entry; no layout pass is started.
void layout::set_column_width(int column, int width)
{
    if (column >= 0)
        column_width_entry(column) = width;
}

void layout::set_row_height(int row, int height)
{
    if (row >= 0)
        row_height_entry(row) = height;
}

// 0 for a column out of range, the same as a flexible one.
int layout::column_width(int column) const
{
    return column >= 0 && column < static_cast<int>(column_widths.size()) ? column_widths[column] : 0;
}

int layout::row_height(int row) const
{
    return row >= 0 && row < static_cast<int>(row_heights.size()) ? row_heights[row] : 0;
}

void layout::lay_out_again()
{
    // Changed rows or columns count as a new size for the pass guard.
    last_parent_width = -1;
    last_parent_height = -1;
    setGeometry(QRect());
}

cell* layout::cell_at(int column, int row)
{
    const auto found = cells.find({column, row});
    return found == cells.end() ? nullptr : &found->second;
}

cell_position layout::last_position() const
{
    return last_placed;
}

void layout::addItem(QLayoutItem* item)
{
    // Qt hands the item over with this call, so it must not be leaked by the refusal.
    delete item;
    throw vtl::exception("This layout works different. Use add() instead.");
}

Qt::Orientations layout::expandingDirections() const
{
    return Qt::Horizontal | Qt::Vertical;
}

// Flexible rows and columns count 0 here and 20 in sizeHint: column widths 100, 0, 0 give 100 here
// and 140 there.
QSize layout::minimumSize() const
{
    return QSize(std::accumulate(column_widths.begin(), column_widths.end(), 0),
                 std::accumulate(row_heights.begin(), row_heights.end(), 0));
}

QSize layout::sizeHint() const
{
    const auto hinted = [](int sum, int entry) { return sum + (entry == 0 ? 20 : entry); };
    return QSize(std::accumulate(column_widths.begin(), column_widths.end(), 0, hinted),
                 std::accumulate(row_heights.begin(), row_heights.end(), 0, hinted));
}

namespace {

// Start and length along one axis.
struct placement
{
    float position;
    float extent;
};

// Where content of a fixed or free extent goes within a span, given the two margins and paddings on its sides.
placement place(float start, float span, float fixed, float margin_before, float margin_after, float padding_before,
                float padding_after)
{
    // With a fixed extent, negative margins choose the alignment: both negative centres it (span
    // 100, fixed 40 gives start + 30); only the first negative puts it at the end, margin_after
    // from it; only the second negative puts it margin_before from the start; neither negative
    // puts it at the start, adding no margin or padding.
    if (fixed > 0) {
        if (margin_before < 0 && margin_after < 0)
            return {start + span / 2 - fixed / 2, fixed};
        if (margin_before < 0)
            return {start + span - fixed - margin_after, fixed};
        return {margin_after < 0 ? start + margin_before : start, fixed};
    }
    // With a free extent, negative margins count as 0 and the paddings shrink it further: start 0,
    // span 100, margins 5 and 5, paddings 2 and 3 give position 7 and length 85.
    return {start + std::max(margin_before, 0.0f) + padding_before,
            span - std::max(margin_before, 0.0f) - std::max(margin_after, 0.0f) - (padding_before + padding_after)};
}

// Entries of 0 share what the fixed ones leave: a total of 500 with sizes 100, 0, 0 gives 200
// each; with no 0 entry the share is 0, and it is negative when fixed sizes exceed the total.
float flexible_share(int total, const std::vector<int>& sizes)
{
    const auto flexible = std::count(sizes.begin(), sizes.end(), 0);
    return flexible == 0 ? 0 : float(total - std::accumulate(sizes.begin(), sizes.end(), 0)) / float(flexible);
}

} // namespace

void layout::setGeometry(const QRect&)
{
    QWidget* parent = parentWidget();
    if (!parent)
        return;
    const int parent_width = parent->width();
    const int parent_height = parent->height();
    // Moving and resizing children can call this again at the same parent size; the guard allows
    // four such repeats and then stops, and a new size resets it.
    if (parent_width == last_parent_width && parent_height == last_parent_height) {
        if (pass_count > 3)
            return;
        ++pass_count;
    } else {
        pass_count = 0;
    }
    last_parent_width = parent_width;
    last_parent_height = parent_height;

    const float flex_width = flexible_share(parent_width, column_widths);
    const float flex_height = flexible_share(parent_height, row_heights);
    const auto column_extent = [&](int k) {
        return k < static_cast<int>(column_widths.size()) && column_widths[k] != 0 ? float(column_widths[k])
                                                                                   : flex_width;
    };
    const auto row_extent = [&](int k) {
        return k < static_cast<int>(row_heights.size()) && row_heights[k] != 0 ? float(row_heights[k]) : flex_height;
    };

    float y = 0;
    for (int i = 0; i < static_cast<int>(row_heights.size()); ++i) {
        float x = 0;
        for (int j = 0; j < static_cast<int>(column_widths.size()); ++j) {
            const auto found = cells.find({j, i});
            if (found == cells.end())
                continue;
            const cell& c = found->second;

            float span = 0;
            if (c.column_span > 0) {
                // cell_column_width replaces the width of the cell's own first column only; the
                // further spanned columns add their own extents. A column span of 0 leaves the
                // cell no width.
                span = c.cell_column_width > 0 ? float(c.cell_column_width) : column_extent(j);
                for (int k = j + 1; k < j + c.column_span; ++k)
                    span += column_extent(k);
            }
            float span_height = 0;
            for (int k = i; k < i + c.row_span; ++k)
                span_height += row_extent(k);

            const placement across =
                place(x, span, c.width, c.margin_left, c.margin_right, c.padding_left, c.padding_right);
            const placement down =
                place(y, span_height, c.height, c.margin_top, c.margin_bottom, c.padding_top, c.padding_bottom);

            if (c.content) {
                // The offsets shift only the content, not the background.
                c.content->move(int(across.position + c.offset_x), int(down.position + c.offset_y));
                c.content->setFixedSize(int(std::max(0.0f, across.extent)), int(std::max(0.0f, down.extent)));
            }
            if (QWidget* back = c.background()) {
                // The background encloses the content together with its padding.
                back->move(int(across.position - c.padding_left), int(down.position - c.padding_top));
                back->setFixedSize(int(std::max(0.0f, across.extent + c.padding_left + c.padding_right)),
                                   int(std::max(0.0f, down.extent + c.padding_top + c.padding_bottom)));
                // The background is reparented before the content is raised, so the content stays
                // above it.
                back->setParent(parent);
            }
            if (c.content) {
                c.content->setParent(parent);
                c.content->raise();
                // x moves on only past cells with content, by their whole span, so the
                // placeholders of a spanned cell do not add their columns a second time.
                x += span;
            }
        }
        // Each row advances y by its own extent; a row span only makes the cell taller.
        y += row_extent(i);
    }
}

// Counts only cells with content or span placeholders, in map order, the same cells that count
// includes.
QLayoutItem* layout::itemAt(int index) const
{
    if (index < 0)
        return nullptr;
    for (const auto& [position, c] : cells) {
        if (!c.span_placeholder && !c.content)
            continue;
        if (index-- == 0)
            return const_cast<cell*>(&c);
    }
    return nullptr;
}

QLayoutItem* layout::takeAt(int)
{
    // No item is ever handed out; the cells stay owned by the map.
    return nullptr;
}

int layout::count() const
{
    return static_cast<int>(std::count_if(cells.begin(), cells.end(), [](const auto& entry) {
        return entry.second.span_placeholder || entry.second.content;
    }));
}

} // namespace qt
} // namespace vtl
