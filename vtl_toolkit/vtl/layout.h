#pragma once

#include <QLayout>
#include <QLayoutItem>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace vtl {

// The toolkit's only exception, thrown on misuse; the message also goes to standard error when it is made.
class exception : public std::exception
{
public:
    explicit exception(const std::string& text);
    const char* what() const noexcept override;

private:
    std::string message;
};

class property;
using property_vector = std::vector<vtl::property*>;

// A named layout setting. Properties are told apart by id alone; every default construction takes a new one.
class property
{
public:
    property();
    property(const property&) = default;
    property& operator=(const property&) = default;

    property_vector operator,(property_vector v);

    int id;

private:
    static int next_id;
};

bool operator==(vtl::property* a, vtl::property b);

// A property with N values of type T. Calling it stores the values in the object itself and returns a vector that
// points at it, so the vector must be applied before the same property is called again.
template <typename T, int N> class property_type : public property
{
public:
    template <typename... A> property_vector operator()(A... given)
    {
        static_assert(sizeof...(A) <= N, "too many values for this property");
        values = {static_cast<T>(given)...};
        values.resize(N);
        return {this};
    }

    std::vector<T> values = std::vector<T>(N);
};

template <typename T> class property_type<T, 1> : public property
{
public:
    property_vector operator()(T given)
    {
        value = std::move(given);
        return {this};
    }

    T value{};
};

// A flag: naming it is enough.
template <> class property_type<void, 1> : public property
{};

using flag_property = property_type<void, 1>;

inline property_vector make_property_vector()
{
    return {};
}

inline property_vector _convert_to_property_vector(flag_property& flag)
{
    return {&flag};
}

inline property_vector _convert_to_property_vector(property_vector v)
{
    return v;
}

template <typename First, typename... Rest> property_vector make_property_vector(First&& first, Rest&&... rest)
{
    property_vector joined = _convert_to_property_vector(std::forward<First>(first));
    property_vector tail = make_property_vector(std::forward<Rest>(rest)...);
    joined.insert(joined.end(), tail.begin(), tail.end());
    return joined;
}

template <typename T>
struct is_property_argument : std::bool_constant<std::is_same_v<std::decay_t<T>, property_vector> ||
                                                 std::is_same_v<std::decay_t<T>, flag_property>>
{};

namespace qt {

namespace property {
extern vtl::property_type<int, 4> margin;
extern vtl::property_type<int, 1> margin_top;
extern vtl::property_type<int, 1> margin_bottom;
extern vtl::property_type<int, 1> margin_left;
extern vtl::property_type<int, 1> margin_right;
extern vtl::property_type<int, 4> padding;
extern vtl::property_type<int, 1> padding_top;
extern vtl::property_type<int, 1> padding_bottom;
extern vtl::property_type<int, 1> padding_left;
extern vtl::property_type<int, 1> padding_right;
extern vtl::property_type<int, 1> width;
extern vtl::property_type<int, 1> height;
extern vtl::property_type<int, 2> size;
extern vtl::property_type<QString, 1> style_sheet;
extern vtl::property_type<QString, 1> background_style_sheet;
extern vtl::flag_property background_disable;
extern vtl::property_type<int, 1> row_height;
extern vtl::property_type<int, 1> row_span;
extern vtl::property_type<int, 1> column_span;
extern vtl::property_type<int, 1> column_width;
extern vtl::flag_property hide;
extern vtl::flag_property disable;
extern vtl::property_type<int, 1> cell_column_width;
extern vtl::flag_property newline;
extern vtl::property_type<int, 1> offset_x;
extern vtl::property_type<int, 1> offset_y;
extern vtl::property_type<int, 2> offset;
extern vtl::flag_property widget_size;
extern vtl::flag_property widget_size_as_cell_column_width;
} // namespace property

class layout;

// Grows the topmost ancestor of widget (or widget itself) by one pixel and back, which makes the layouts whose
// parent changes size with it lay out again at once.
void relayout_top_level(QWidget* widget, bool repaint);

// Grid position; ordered by row, then column, so walks over a grid go in reading order.
struct cell_position
{
    int column = 0;
    int row = 0;
};

bool operator<(const cell_position& a, const cell_position& b);

// One place of a layout's grid: its content widget, the background widget behind it and how both are placed.
// Copies share the background widget; the last copy holding it deletes it.
class cell : public QLayoutItem
{
public:
    cell();
    explicit cell(QWidget* widget);
    cell(const cell&) = default;
    cell& operator=(const cell&) = default;
    ~cell() override = default;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    void setGeometry(const QRect&) override;
    QRect geometry() const override;
    bool isEmpty() const override;
    QWidget* widget() override;

    QWidget* background() const;
    void margin(float m);
    void padding(float p);

    // The float argument is accepted for callers that pass one; it has no effect.
    void resize_row(int height, float);
    void resize_column(int width, float);
    void resize_row_column(int width, int height, float);

    void apply_properties(const property_vector& properties);

    bool span_placeholder = false;

private:
    void lay_out_again(bool repaint);

    std::shared_ptr<QPointer<QWidget>> background_widget;

public:
    QWidget* content = nullptr;
    float margin_left = -1;
    float margin_right = -1;
    float margin_top = -1;
    float margin_bottom = -1;
    float padding_left = 0;
    float padding_right = 0;
    float padding_top = 0;
    float padding_bottom = 0;
    float width = -1;
    float height = -1;
    int row_span = 1;
    int column_span = 1;
    int column_width = -1;
    int row_height = -1;
    int cell_column_width = 0;
    int offset_x = 0;
    int offset_y = 0;
    bool newline = false;
    int row = 0;
    int column = 0;
    qt::layout* layout = nullptr;
};

// A grid of cells filled at a cursor in reading order (or column by column). Columns and rows have fixed sizes
// or share what is left; widgets are placed by the layout itself, not through Qt's item interface.
class layout : public QLayout
{
public:
    layout(int wrap, bool by_column);
    layout(QWidget* parent, int wrap, bool by_column);
    ~layout() override;

    template <typename T, typename... P,
              typename = std::enable_if_t<std::is_base_of_v<QWidget, T> &&
                                          std::conjunction_v<vtl::is_property_argument<P>...>>>
    T* add(T* widget, P&&... properties)
    {
        cell c(widget);
        c.apply_properties(vtl::make_property_vector(std::forward<P>(properties)...));
        add_(c);
        return widget;
    }

    QPushButton* add(QPushButton* button, const std::function<void()>& on_click, vtl::property_vector properties = {});

    template <typename L, typename... P,
              typename = std::enable_if_t<std::is_base_of_v<QLayout, L> &&
                                          std::conjunction_v<vtl::is_property_argument<P>...>>>
    QWidget* add(L* inner, P&&... properties)
    {
        auto* holder = new QWidget;
        holder->setLayout(inner);
        return add(holder, std::forward<P>(properties)...);
    }

    QWidget* add(QWidget* widget, int column, int row);

    void add_(const cell& c);
    void add_(const cell& c, unsigned column, unsigned row, bool skip_recalc);
    void recalc_spannings();

    // Fixed sizes set after placement, and the look-up of a placed cell (nullptr where the grid has none).
    void set_column_width(int column, int width);
    void set_row_height(int row, int height);
    int column_width(int column) const;
    int row_height(int row) const;
    cell* cell_at(int column, int row);
    cell_position last_position() const;

    void addItem(QLayoutItem* item) override;
    Qt::Orientations expandingDirections() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect&) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int) override;
    int count() const override;
    QSize sizeHint() const override;

    static std::map<QWidget*, cell*> widgets_in_cells;
    static cell* current_cell;

private:
    friend class cell;

    bool occupied(const cell_position& position) const;
    void advance_cursor();
    cell* store(const cell& c, const cell_position& position);
    void forget_content(QWidget* gone);
    void lay_out_again();
    int& row_height_entry(int row);
    int& column_width_entry(int column);

    std::map<cell_position, cell> cells;
    std::vector<int> row_heights;
    std::vector<int> column_widths;
    cell_position last_placed;
    cell_position cursor;
    int last_parent_width = -1;
    int last_parent_height = -1;
    int pass_count = 0;
    bool column_major = false;
    int wrap_count = 0;
};

} // namespace qt
} // namespace vtl
