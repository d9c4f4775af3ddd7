/*
 * Checks vtl::qt::layout and vtl::qt::cell with Qt Test. Table-driven rows fill a layout on a
 * shown 400 x 300 parent and compare each added widget's geometry. The other slots cover counting,
 * size hints, the pass guard, property parsing and style-sheet merging. They also cover the static
 * widgets_in_cells map and current_cell, background widgets and the resize_row family. Most tests
 * build a fixture or a bare layout, add widgets with add() and a list of properties, then show or
 * lay out and read back geometry or cell fields. Properties in namespace p are shared objects:
 * calling one stores its values in that object, and a property vector holds pointers to them.
 */
#include "vtl/layout.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "test_main.h"

#include <functional>
#include <iostream>
#include <sstream>

namespace p = vtl::qt::property;

// Fills a layout; the widgets it adds, in order, are the ones whose geometry a row of a table checks.
using filler = std::function<void(vtl::qt::layout&, QList<QWidget*>&)>;
// Registering the function type lets QTest carry lambdas as a table column, so each row brings its
// own way of filling the layout.
Q_DECLARE_METATYPE(filler)

using property_builder = std::function<vtl::property_vector()>;
// Properties store their values in shared objects, so building the vector in the data slot would
// let later rows overwrite earlier ones; a builder makes each row evaluate its properties only
// when the test runs.
Q_DECLARE_METATYPE(property_builder)

namespace {

// Creates a parentless widget and records it before it is handed to add(), so the list keeps the
// widgets in the order the expected rectangles are written.
QWidget* added(QList<QWidget*>& widgets)
{
    widgets << new QWidget;
    return widgets.last();
}

// A shown parent of fixed size 400 x 300 with a layout of the given shape.
struct fixture
{
    // parent is declared before grid, so it is already constructed when the layout is created on
    // it.
    fixture(int wrap_count, bool column_major) : grid(new vtl::qt::layout(&parent, wrap_count, column_major))
    {
        // The fixed size is what every worked rectangle in the geometry table counts from.
        parent.setFixedSize(400, 300);
    }

    // Returns false if the window is not exposed in time; callers wrap it in QVERIFY, and geometry
    // is read only after it returns.
    bool show()
    {
        parent.show();
        return QTest::qWaitForWindowExposed(&parent);
    }

    QWidget parent;
    vtl::qt::layout* grid;
};

// Counts every widget the application holds, used to show that backgrounds and placeholders are
// freed.
int all_widgets()
{
    return QApplication::allWidgets().size();
}

} // namespace

class tst_layout : public QObject
{
    Q_OBJECT

private slots:
    void geometry_data();
    void geometry();
    void background_covers_paddings_but_not_offset();
    void count_and_item_at_skip_holes();
    void add_item_is_refused();
    void exception_writes_its_message();
    void size_hints();
    void pass_guard();
    void margins_data();
    void margins();
    void property_effects_on_content();
    void properties_without_content_change_nothing_else();
    void property_ids_and_vectors();
    void style_sheet_merge_data();
    void style_sheet_merge();
    void merged_block_sheet_takes_effect();
    void deleted_content_empties_its_cell();
    void destroyed_layout_leaves_no_entries();
    void background_widgets_are_released();
    void resize_row_without_top_level_does_nothing();
    void resize_row_sets_height_and_lays_out_again();
    void cell_operations_lay_out_a_grid_whose_parent_keeps_its_size();
    void span_replaces_a_placed_cell();
    void push_button_click_sets_current_cell();
};

// Each row gives the wrap count, the major order, a filler and the rectangles expected for the
// added widgets in order, all inside the fixture's 400 x 300 parent.
void tst_layout::geometry_data()
{
    QTest::addColumn<int>("wrap_count");
    QTest::addColumn<bool>("column_major");
    QTest::addColumn<filler>("fill");
    QTest::addColumn<QList<QRect>>("expected");

    // Centred: x = (400 - 100) / 2 = 150, y = (300 - 50) / 2 = 125.
    QTest::newRow("fixed size, no margins: centred")
        << 1 << false << filler([](auto& l, auto& w) { l.add(added(w), p::width(100), p::height(50)); })
        << QList<QRect>{{150, 125, 100, 50}};
    // With all four margins set, the content sits at the cell's top left, (0, 0).
    QTest::newRow("fixed size, all margins set: top left corner")
        << 1 << false << filler([](auto& l, auto& w) { l.add(added(w), p::size(100, 50), p::margin(10, 10, 10, 10)); })
        << QList<QRect>{{0, 0, 100, 50}};
    // Only the left margin is set, so x becomes 10 while y stays centred at 125.
    QTest::newRow("fixed width, left margin only") << 1 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::width(100), p::height(50), p::margin_left(10));
    }) << QList<QRect>{{10, 125, 100, 50}};
    // Only the right margin is set, so the content is right-aligned: x = 400 - 10 - 100 = 290.
    QTest::newRow("fixed width, right margin only: right-aligned") << 1 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::width(100), p::height(50), p::margin_right(10));
    }) << QList<QRect>{{290, 125, 100, 50}};
    // Bottom margin 10 with left margin 0 gives y = 300 - 10 - 50 = 240 and x = 0.
    QTest::newRow("fixed height, bottom margin only: bottom-aligned") << 1 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::size(100, 50), p::margin_bottom(10), p::margin_left(0));
    }) << QList<QRect>{{0, 240, 100, 50}};
    // Margins and paddings run top, right, bottom, left: x = 8 + 4 = 12, y = 5 + 1 = 6, width =
    // 400 - 8 - 4 - 6 - 2 = 380, height = 300 - 5 - 1 - 7 - 3 = 284.
    QTest::newRow("flexible size less margins and paddings") << 1 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::margin(5, 6, 7, 8), p::padding(1, 2, 3, 4));
    }) << QList<QRect>{{12, 6, 380, 284}};
    // The 300 pixels left after the fixed 100 go to the two flexible columns, 150 each.
    QTest::newRow("flexible columns share the rest") << 3 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::column_width(100));
        l.add(added(w));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 100, 300}, {100, 0, 150, 300}, {250, 0, 150, 300}};
    // 400 / 3 = 133.33; widths and x positions are cut to 133 and 266, so the last pixel column
    // stays unused.
    QTest::newRow("flexible shares are truncated when applied") << 3 << false << filler([](auto& l, auto& w) {
        l.add(added(w));
        l.add(added(w));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 133, 300}, {133, 0, 133, 300}, {266, 0, 133, 300}};
    // Row 0 takes its fixed 100 and the flexible row the remaining 200.
    QTest::newRow("fixed and flexible rows") << 1 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::row_height(100));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 400, 100}, {0, 100, 400, 200}};
    // The span covers two thirds, 266.67 cut to 266. The placeholder at column 1 is skipped, so
    // the next widget lands in column 2 at x = 266.
    QTest::newRow("column span: the next cell skips its placeholder") << 3 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::column_span(2));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 266, 300}, {266, 0, 133, 300}};
    // There are two columns of 200. The first widget spans both 150-pixel rows for a height of
    // 300, and the second fills row 0 of column 1.
    QTest::newRow("row span") << 2 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::row_span(2));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 200, 300}, {200, 0, 200, 150}};
    // The first widget goes explicitly to column 2 of row 0, and the next add fills column 0.
    // Columns 1 and 2 split the 300 left after the fixed 100, but the empty column 1 takes no x,
    // so column 2 starts at 100 with width 150.
    QTest::newRow("a hole does not advance X") << 3 << false << filler([](auto& l, auto& w) {
        l.add(added(w), 2, 0);
        l.add(added(w), p::column_width(100));
    }) << QList<QRect>{{100, 0, 150, 300}, {0, 0, 100, 300}};
    // Each of the two columns gets 200. The first cell is drawn 50 wide, and the next cell starts
    // right after it at x = 50, keeping its 200.
    QTest::newRow("cell column width replaces the column's width for the cell")
        << 2 << false << filler([](auto& l, auto& w) {
               l.add(added(w), p::cell_column_width(50));
               l.add(added(w));
           })
        << QList<QRect>{{0, 0, 50, 300}, {50, 0, 200, 300}};
    // Zero margins anchor the content at the cell's top left, and offset then moves it: to (5, 7)
    // in row 0, and to (3, 150 + 4) in row 1, since each row is 150 high.
    QTest::newRow("offset moves the content") << 1 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::size(100, 50), p::margin(0, 0, 0, 0), p::offset(5, 7));
        l.add(added(w), p::size(100, 50), p::margin(0, 0, 0, 0), p::offset_x(3), p::offset_y(4));
    }) << QList<QRect>{{5, 7, 100, 50}, {3, 154, 100, 50}};
    // Wrap count 0 means no wrapping, so both widgets share one row at 200 each.
    QTest::newRow("row-major without wrapping stays in one row") << 0 << false << filler([](auto& l, auto& w) {
        l.add(added(w));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 200, 300}, {200, 0, 200, 300}};
    // newline on the first widget ends its row, so the second opens a new one and each row is 150
    // high.
    QTest::newRow("row-major newline starts the next row") << 0 << false << filler([](auto& l, auto& w) {
        l.add(added(w), p::newline);
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 400, 150}, {0, 150, 400, 150}};
    // Column-major order with wrap count 0 stacks every widget in column 0.
    QTest::newRow("column-major without wrapping stays in one column") << 0 << true << filler([](auto& l, auto& w) {
        l.add(added(w));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 400, 150}, {0, 150, 400, 150}};
    // In column-major order newline ends the column, so the two widgets sit side by side.
    QTest::newRow("column-major newline starts the next column") << 0 << true << filler([](auto& l, auto& w) {
        l.add(added(w), p::newline);
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 200, 300}, {200, 0, 200, 300}};
    // With two per row, the third widget wraps to row 1 at y = 150.
    QTest::newRow("row-major wrapping") << 2 << false << filler([](auto& l, auto& w) {
        for (int i = 0; i < 3; ++i)
            l.add(added(w));
    }) << QList<QRect>{{0, 0, 200, 150}, {200, 0, 200, 150}, {0, 150, 200, 150}};
    // With two per column, the third widget opens column 1 at x = 200.
    QTest::newRow("column-major wrapping") << 2 << true << filler([](auto& l, auto& w) {
        for (int i = 0; i < 3; ++i)
            l.add(added(w));
    }) << QList<QRect>{{0, 0, 200, 150}, {0, 150, 200, 150}, {200, 0, 200, 150}};
    // last_position() gives the cell just added, so column 0 becomes 100 and row 0 becomes 50
    // after the fact. Column 1 gets the remaining 300 and row 1 the remaining 250.
    QTest::newRow("column width and row height fixed after the add") << 2 << false << filler([](auto& l, auto& w) {
        l.add(added(w));
        l.set_column_width(l.last_position().column, 100);
        l.set_row_height(l.last_position().row, 50);
        l.add(added(w));
        l.add(added(w));
    }) << QList<QRect>{{0, 0, 100, 50}, {100, 0, 300, 50}, {0, 50, 100, 250}};
    // Adding a layout returns the holder widget, which the filler records. With height 40 the
    // holder is centred at y = (300 - 40) / 2 = 130 across the full 400.
    QTest::newRow("nested layout goes into a holder widget")
        << 1 << false << filler([](auto& l, auto& w) { w << l.add(new vtl::qt::layout(1, false), p::height(40)); })
        << QList<QRect>{{0, 130, 400, 40}};
}

void tst_layout::geometry()
{
    QFETCH(int, wrap_count);
    QFETCH(bool, column_major);
    QFETCH(filler, fill);
    QFETCH(QList<QRect>, expected);

    fixture f(wrap_count, column_major);
    QList<QWidget*> widgets;
    fill(*f.grid, widgets);
    // Geometry is read only after the window is exposed, when the layout has run with the fixed
    // size.
    QVERIFY(f.show());

    QCOMPARE(widgets.size(), expected.size());
    for (int i = 0; i < widgets.size(); ++i) {
        // Every added widget, including a nested layout's holder, must end up as a direct child of
        // the fixture's parent.
        QCOMPARE(widgets[i]->parentWidget(), &f.parent);
        QCOMPARE(widgets[i]->geometry(), expected[i]);
    }
}

void tst_layout::background_covers_paddings_but_not_offset()
{
    fixture f(1, false);
    // The margins and paddings match the flexible geometry row, and an offset and a background
    // sheet are added.
    auto* content = f.grid->add(new QWidget, p::margin(5, 6, 7, 8), p::padding(1, 2, 3, 4), p::offset(9, 9),
                                p::background_style_sheet("background-color: red;"));
    QVERIFY(f.show());

    QWidget* back = f.grid->cell_at(0, 0)->background();
    // The content sits at (12, 6) plus the offset (9, 9), giving (21, 15). The background starts
    // at the margins, (8, 5), and spans 400 - 8 - 6 = 386 by 300 - 5 - 7 = 288, so it covers the
    // paddings and ignores the offset.
    QCOMPARE(content->geometry(), QRect(21, 15, 380, 284));
    // The background is a sibling of the content under the fixture's parent and carries the given
    // sheet unchanged.
    QCOMPARE(back->parentWidget(), &f.parent);
    QCOMPARE(back->geometry(), QRect(8, 5, 386, 288));
    QCOMPARE(back->styleSheet(), QStringLiteral("background-color: red;"));
    QVERIFY(back->isVisible());
}

void tst_layout::count_and_item_at_skip_holes()
{
    // The grid is row-major and 3 wide. a spans (0,0) and (1,0), b takes (2,0), c is placed
    // explicitly at column 1 of row 2, and d continues the automatic order at (0,1), as the first
    // check confirms.
    vtl::qt::layout grid(3, false);
    auto* a = grid.add(new QWidget, p::column_span(2));
    auto* b = grid.add(new QWidget);
    auto* c = grid.add(new QWidget, 1, 2);
    auto* d = grid.add(new QWidget);

    QCOMPARE(grid.cell_at(0, 1)->content, d);
    // Explicit placement leaves a hole cell at (2, 2), which exists but reports isEmpty().
    QVERIFY(grid.cell_at(2, 2));
    QVERIFY(grid.cell_at(2, 2)->isEmpty());
    // count() covers a, the span placeholder, b, d and c, and leaves the holes out.
    QCOMPARE(grid.count(), 5);
    // itemAt walks the cells row by row. The span placeholder appears as a non-empty item whose
    // widget is null.
    const QList<QWidget*> in_order{a, nullptr, b, d, c};
    for (int i = 0; i < in_order.size(); ++i) {
        QVERIFY(grid.itemAt(i));
        QCOMPARE(grid.itemAt(i)->widget(), in_order[i]);
        QVERIFY(!grid.itemAt(i)->isEmpty());
    }
    // Indexes outside 0 to count() - 1 give null.
    QVERIFY(!grid.itemAt(5));
    QVERIFY(!grid.itemAt(-1));
    // takeAt gives nothing back and leaves the count unchanged.
    QVERIFY(!grid.takeAt(0));
    QCOMPARE(grid.count(), 5);
    // The grid has no parent widget, and the test deletes the contents itself.
    for (QWidget* w : {a, b, c, d})
        delete w;
}

void tst_layout::add_item_is_refused()
{
    QWidget parent;
    auto* grid = new vtl::qt::layout(&parent, 1, false);
    auto* label = new QLabel(&parent);
    try {
        // The inherited addWidget path is turned away with a vtl::exception carrying this exact
        // message, and the refused label is not counted.
        grid->addWidget(label);
        QFAIL("addWidget was accepted");
    } catch (const vtl::exception& error) {
        QCOMPARE(QString(error.what()), QStringLiteral("This layout works different. Use add() instead."));
    }
    QCOMPARE(grid->count(), 0);
}

void tst_layout::exception_writes_its_message()
{
    std::ostringstream captured;
    // cerr is pointed at a string buffer so the message can be read back.
    std::streambuf* previous = std::cerr.rdbuf(captured.rdbuf());
    {
        // The exception is only constructed and destroyed, never thrown; the expected output shows
        // that it writes its message and a newline anyway.
        vtl::exception unthrown("something went wrong");
    }
    // The buffer is restored before comparing. A failing QCOMPARE returns at once, and cerr would
    // otherwise keep pointing at the destroyed string buffer.
    std::cerr.rdbuf(previous);
    QCOMPARE(captured.str(), std::string("something went wrong\n"));
}

void tst_layout::size_hints()
{
    vtl::qt::layout grid(2, false);
    QList<QWidget*> widgets;
    // The grid is two wide, so the fixed 100-pixel column and a flexible column fill row 0, and
    // the third widget opens row 1.
    grid.add(added(widgets), p::column_width(100));
    grid.add(added(widgets));
    grid.add(added(widgets));

    // The minimum is the fixed width alone, 100 by 0, and the layout may grow both ways.
    QCOMPARE(grid.sizeHint(), QSize(120, 40));
    QCOMPARE(grid.minimumSize(), QSize(100, 0));
    QCOMPARE(grid.expandingDirections(), Qt::Horizontal | Qt::Vertical);
    // The grid has no parent widget, so the test deletes the contents itself.
    qDeleteAll(widgets);
}

void tst_layout::pass_guard()
{
    QWidget parent;
    parent.resize(300, 200);
    auto* grid = new vtl::qt::layout(&parent, 1, false);
    auto* content = grid->add(new QWidget);

    // For passes 1 to 5 at one parent size, the layout runs again and moves the content from (7,
    // 7) back to (0, 0). The sixth pass at the same size leaves it where it was.
    for (int pass = 1; pass <= 6; ++pass) {
        content->move(7, 7);
        grid->setGeometry(QRect());
        QCOMPARE(content->pos(), pass <= 5 ? QPoint(0, 0) : QPoint(7, 7));
    }
    // A new parent size lets the layout run again. The content fills 310 x 200 even though an
    // empty rectangle is passed, so the area comes from the parent.
    parent.resize(310, 200);
    grid->setGeometry(QRect());
    QCOMPARE(content->geometry(), QRect(0, 0, 310, 200));
}

void tst_layout::margins_data()
{
    using builder = property_builder;
    QTest::addColumn<builder>("properties");
    QTest::addColumn<QList<float>>("top_right_bottom_left");

    // Expected values are top, right, bottom, left; -1 marks a margin that no property set.
    QTest::newRow("margin in CSS order") << builder([] { return p::margin(1, 2, 3, 4); }) << QList<float>{1, 2, 3, 4};
    // A single side given after margin overrides that side only.
    QTest::newRow("margin then margin_top")
        << builder([] { return vtl::make_property_vector(p::margin(1, 2, 3, 4), p::margin_top(9)); })
        << QList<float>{9, 2, 3, 4};
    // margin given last sets all four sides, replacing the earlier top.
    QTest::newRow("margin_top then margin")
        << builder([] { return vtl::make_property_vector(p::margin_top(9), p::margin(1, 2, 3, 4)); })
        << QList<float>{1, 2, 3, 4};
    // Both calls store into the one shared margin_left object. The vector holds it twice, and both
    // entries read the 9 stored last, so the other sides stay -1.
    QTest::newRow("same property twice reads the value given last") << builder([] {
        auto first = p::margin_left(3);
        auto second = p::margin_left(9);
        return vtl::make_property_vector(first, second);
    }) << QList<float>{-1, -1, -1, 9};
    QTest::newRow("single margins") << builder([] {
        return vtl::make_property_vector(p::margin_top(1), p::margin_right(2), p::margin_bottom(3), p::margin_left(4));
    }) << QList<float>{1, 2, 3, 4};
    // The property is static because the vector keeps a pointer to it, which must outlive the
    // lambda. The cell does not handle its type, so all margins keep -1.
    QTest::newRow("unknown property is ignored") << builder([] {
        static vtl::property_type<int, 1> stranger;
        return stranger(5);
    }) << QList<float>{-1, -1, -1, -1};
}

void tst_layout::margins()
{
    QFETCH(property_builder, properties);
    QFETCH(QList<float>, top_right_bottom_left);

    // The cell has no content, so only its own fields change.
    vtl::qt::cell c;
    c.apply_properties(properties());
    QCOMPARE((QList<float>{c.margin_top, c.margin_right, c.margin_bottom, c.margin_left}), top_right_bottom_left);
}

void tst_layout::property_effects_on_content()
{
    QWidget content;
    content.resize(70, 30);
    vtl::qt::cell sized(&content);
    // widget_size copies the content's 70 x 30 into the cell, and padding_left after padding
    // replaces only the left side, giving 1, 2, 3, 7.
    sized.apply_properties(vtl::make_property_vector(p::widget_size, p::padding(1, 2, 3, 4), p::padding_left(7)));
    QCOMPARE(sized.width, 70.0f);
    QCOMPARE(sized.height, 30.0f);
    QCOMPARE((QList<float>{sized.padding_top, sized.padding_right, sized.padding_bottom, sized.padding_left}),
             (QList<float>{1, 2, 3, 7}));

    vtl::qt::cell column(&content);
    // This property copies the content's width into both cell_column_width and width.
    column.apply_properties(vtl::make_property_vector(p::widget_size_as_cell_column_width));
    QCOMPARE(column.cell_column_width, 70);
    QCOMPARE(column.width, 70.0f);

    vtl::qt::cell fixed(&content);
    // size fixes both the minimum and maximum size of the content, and hide and disable act on the
    // content. background_disable puts declarations that clear the background colour and image in
    // front of the given background sheet.
    fixed.apply_properties(vtl::make_property_vector(p::size(40, 20), p::hide, p::disable, p::background_disable,
                                                     p::background_style_sheet("color:red;")));
    QCOMPARE(content.minimumSize(), QSize(40, 20));
    QCOMPARE(content.maximumSize(), QSize(40, 20));
    QCOMPARE(fixed.width, 40.0f);
    QVERIFY(content.isHidden());
    QVERIFY(!content.isEnabled());
    QCOMPARE(fixed.background()->styleSheet(),
             QStringLiteral("background-color:none;background-image:none;color:red;"));
}

void tst_layout::properties_without_content_change_nothing_else()
{
    vtl::qt::cell empty;
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.widget());
    // With no content, sizes, spans and newline are still stored, while style_sheet, hide and
    // widget_size have nothing to act on.
    empty.apply_properties(vtl::make_property_vector(p::size(40, 20), p::style_sheet("color:red"), p::hide,
                                                     p::widget_size, p::row_span(2), p::newline));
    QCOMPARE(empty.width, 40.0f);
    QCOMPARE(empty.height, 20.0f);
    QCOMPARE(empty.row_span, 2);
    QVERIFY(empty.newline);
    QVERIFY(empty.isEmpty());
    // The empty cell keeps a 100 x 100 hint and geometry even though its width and height fields
    // read 40 and 20.
    QCOMPARE(empty.sizeHint(), QSize(100, 100));
    QCOMPARE(empty.geometry(), QRect(0, 0, 100, 100));
}

void tst_layout::property_ids_and_vectors()
{
    // The ids are compared as fixed numbers, so renumbering the properties fails here.
    QCOMPARE(p::margin.id, 0);
    QCOMPARE(p::newline.id, 23);
    QCOMPARE(p::widget_size_as_cell_column_width.id, 28);

    // A vtl::property compares equal to the address of the property object it came from, and not
    // to that of width.
    const vtl::property copy = p::height;
    QVERIFY(&p::height == copy);
    QVERIFY(!(&p::width == copy));

    // The comma operator builds a vector from two properties, with the right operand first and the
    // left one appended after it.
    const vtl::property_vector appended = (p::newline, p::margin_top(1));
    QCOMPARE(appended, (vtl::property_vector{&p::margin_top, &p::newline}));
    // make_property_vector keeps argument order, and with no arguments it gives an empty vector.
    QCOMPARE(vtl::make_property_vector(p::hide, p::width(3), p::disable),
             (vtl::property_vector{&p::hide, &p::width, &p::disable}));
    QVERIFY(vtl::make_property_vector().empty());

    // size with one value stores 5 and fills the second slot with 0. The call's result is
    // discarded; only the values stored in the shared object are checked.
    p::size(5);
    QCOMPARE(p::size.values, (std::vector<int>{5, 0}));
}

void tst_layout::style_sheet_merge_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("addition");
    QTest::addColumn<QString>("merged");

    // Declarations merge by name, with the addition winning. They come out sorted by name, each
    // ended by a semicolon.
    QTest::newRow("later declaration wins, names sorted") << "color:red;"
                                                          << "color:blue;border:1px solid"
                                                          << "border:1px solid;color:blue;";
    QTest::newRow("empty sheet") << ""
                                 << "color: rgb(99,99,99);"
                                 << "color: rgb(99,99,99);";
    QTest::newRow("missing final separator is supplied") << "color:red"
                                                         << "border:0"
                                                         << "border:0;color:red;";
    // Trailing blanks stay part of the value, and the added separator goes after them.
    QTest::newRow("missing final separator before trailing blanks") << "color:red  "
                                                                    << "border:0"
                                                                    << "border:0;color:red  ;";
    // A sheet holding a block is kept as is. Plain declarations added to it are wrapped in a
    // universal selector block, with no separator added inside.
    QTest::newRow("block sheet is kept intact") << "QToolTip{border:1px solid rgb(99,99,99);}"
                                                << "color:blue"
                                                << "QToolTip{border:1px solid rgb(99,99,99);}*{color:blue}";
    // When the addition is a block, the current declarations move into a universal selector block
    // placed ahead of it.
    QTest::newRow("block addition after declarations") << "color:red;"
                                                       << "QToolTip{color:blue;}"
                                                       << "*{color:red;}QToolTip{color:blue;}";
}

void tst_layout::style_sheet_merge()
{
    QFETCH(QString, current);
    QFETCH(QString, addition);
    QFETCH(QString, merged);

    QLabel label;
    label.setStyleSheet(current);
    // Merging happens when a style_sheet property is applied to a cell holding the label, and the
    // result is read back from the label.
    vtl::qt::cell c(&label);
    c.apply_properties(p::style_sheet(addition));
    QCOMPARE(label.styleSheet(), merged);
}

void tst_layout::merged_block_sheet_takes_effect()
{
    QLabel label(QStringLiteral("text"));
    label.setStyleSheet(QStringLiteral("QToolTip{color:red;}"));
    vtl::qt::cell c(&label);
    // Plain declarations added to a block sheet must still reach the label itself, which the
    // universal-selector wrapping makes possible.
    c.apply_properties(p::style_sheet(QStringLiteral("color: rgb(0,0,255);")));
    // ensurePolished applies the style sheet now, so the palette already shows the blue text
    // colour.
    label.ensurePolished();
    QCOMPARE(label.palette().color(QPalette::WindowText), QColor(0, 0, 255));
}

void tst_layout::deleted_content_empties_its_cell()
{
    fixture f(2, false);
    auto* doomed = f.grid->add(new QWidget);
    auto* kept = f.grid->add(new QWidget);
    QVERIFY(f.show());

    // Deleting a content widget must clear its cell, drop it from count() and remove its entry in
    // the static map.
    delete doomed;
    QVERIFY(!f.grid->cell_at(0, 0)->content);
    QCOMPARE(f.grid->count(), 1);
    QCOMPARE(vtl::qt::layout::widgets_in_cells.count(doomed), size_t(0));

    // The emptied cell is a hole now, which takes no room in its row.
    f.parent.setFixedSize(300, 300);
    // QTRY_COMPARE gives the event loop time to run the layout pass the resize causes.
    QTRY_COMPARE(kept->geometry(), QRect(0, 0, 150, 300));
}

void tst_layout::destroyed_layout_leaves_no_entries()
{
    // widgets_in_cells is static and shared by all tests, so the checks compare against its size
    // beforehand.
    const size_t before = vtl::qt::layout::widgets_in_cells.size();
    QWidget survivor;
    {
        auto* parent = new QWidget;
        auto* grid = new vtl::qt::layout(parent, 1, false);
        grid->add(new QWidget);
        // survivor lives on the stack; it is placed explicitly at row 3 and becomes a child of
        // parent.
        grid->add(&survivor, 0, 3);
        QCOMPARE(vtl::qt::layout::widgets_in_cells.size(), before + 2);
        // Deleting the layout alone removes both map entries.
        delete grid;
        QCOMPARE(vtl::qt::layout::widgets_in_cells.size(), before);
        QCOMPARE(vtl::qt::layout::widgets_in_cells.count(&survivor), size_t(0));
        // survivor is taken out of parent first, because parent deletes its children and would
        // otherwise destroy a stack object.
        survivor.setParent(nullptr);
        delete parent;
    }
    QCOMPARE(vtl::qt::layout::widgets_in_cells.size(), before);
}

void tst_layout::background_widgets_are_released()
{
    // Counting widgets before and after shows any background or placeholder a cell leaves behind.
    const int before = all_widgets();
    {
        fixture f(3, false);
        f.grid->add(new QWidget, 2, 0);
        f.grid->setGeometry(QRect());
        QVERIFY2(!f.grid->cell_at(0, 0), "a layout pass made a cell");
        f.grid->add(new QWidget, p::column_span(2), p::row_span(2));
        f.grid->add(new QWidget, p::newline);
        f.grid->add(new QWidget);
        QVERIFY(f.show());
        // The parent, four contents and five backgrounds: one for each cell with content and one that the three
        // placeholders of the span share. The unused placeholder templates and the hole at (2, 1), which the
        // third widget replaced, left nothing behind.
        QCOMPARE(all_widgets() - before, 1 + 4 + 5);
    }
    // Leaving the scope deletes the parent, and with it every content and every background
    // parented to it.
    QCOMPARE(all_widgets(), before);

    {
        // A cell never placed in a layout still owns one widget, its background, and frees it when
        // destroyed.
        vtl::qt::cell unplaced;
        QCOMPARE(all_widgets(), before + 1);
    }
    QCOMPARE(all_widgets(), before);
}

void tst_layout::resize_row_without_top_level_does_nothing()
{
    // This grid has no parent widget and so no top-level window. The resize calls must be accepted
    // and leave every row height and column width at 0.
    vtl::qt::layout grid(1, false);
    auto* content = grid.add(new QWidget);
    vtl::qt::cell* placed = grid.cell_at(0, 0);
    placed->resize_row(50, 0);
    placed->resize_column(60, 0);
    placed->resize_row_column(60, 50, 0);
    QCOMPARE(grid.row_height(0), 0);
    QCOMPARE(grid.column_width(0), 0);

    // A cell outside any layout must tolerate resize_row too.
    vtl::qt::cell loose;
    loose.resize_row(50, 0);
    // The parentless grid leaves deleting the content to the test.
    delete content;
}

void tst_layout::resize_row_sets_height_and_lays_out_again()
{
    QWidget top;
    top.resize(400, 300);
    auto* inner_holder = new QWidget;
    auto* outer = new vtl::qt::layout(&top, 1, false);
    auto* inner = new vtl::qt::layout(inner_holder, 1, false);
    auto* content = inner->add(new QWidget);
    // The inner layout's holder goes into the outer layout. With one column and two rows, it first
    // gets 150 of the 300 height.
    outer->add(inner_holder);
    outer->add(new QWidget);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    QCOMPARE(inner_holder->height(), 150);

    // resize_row sets row 0 of the outer layout to 100 while the window keeps 400 x 300. The
    // holder and the inner content follow in a later layout pass, hence QTRY.
    outer->cell_at(0, 0)->resize_row(100, 0);
    QCOMPARE(outer->row_height(0), 100);
    QCOMPARE(top.size(), QSize(400, 300));
    QTRY_COMPARE(inner_holder->height(), 100);
    QTRY_COMPARE(content->height(), 100);

    // resize_row_column sets column 0 to 200 and row 1 to 50 in one call.
    outer->cell_at(0, 1)->resize_row_column(200, 50, 0);
    QCOMPARE(outer->column_width(0), 200);
    QCOMPARE(outer->row_height(1), 50);
    // A second call asking for 300 leaves the column at 200.
    outer->cell_at(0, 1)->resize_row_column(300, 50, 0);
    QCOMPARE(outer->column_width(0), 200);
}

void tst_layout::cell_operations_lay_out_a_grid_whose_parent_keeps_its_size()
{
    // Neither the window nor the inner grid's holder can take the pixel the operations add to the window.
    QWidget top;
    top.setFixedSize(400, 300);
    auto* outer = new vtl::qt::layout(&top, 1, false);
    auto* inner = new vtl::qt::layout(1, false);
    // add() with a nested layout returns its holder, fixed at 200 x 200, so the inner rows start
    // at 100 each.
    QWidget* holder = outer->add(inner, p::size(200, 200));
    auto* first = inner->add(new QWidget);
    auto* second = inner->add(new QWidget);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    QCOMPARE(holder->size(), QSize(200, 200));
    QCOMPARE(first->geometry(), QRect(0, 0, 200, 100));

    // Row 0 shrinks to 50, and the flexible row 1 takes the other 150.
    inner->cell_at(0, 0)->resize_row(50, 0);
    QCOMPARE(first->geometry(), QRect(0, 0, 200, 50));
    QCOMPARE(second->geometry(), QRect(0, 50, 200, 150));

    // resize_column narrows column 0 to 120, and the first widget follows.
    inner->cell_at(0, 0)->resize_column(120, 0);
    QCOMPARE(first->geometry(), QRect(0, 0, 120, 50));

    // resize_row_column gives the second cell 80 x 60, still at its row's top, y = 50.
    inner->cell_at(0, 1)->resize_row_column(80, 60, 0);
    QCOMPARE(second->geometry(), QRect(0, 50, 80, 60));

    // Each operation is a new geometry, so the pass guard does not stop a run of them at one window size.
    for (int height : {10, 20, 30, 40, 50, 60, 70})
        inner->cell_at(0, 0)->resize_row(height, 0);
    QCOMPARE(first->height(), 70);
}

void tst_layout::span_replaces_a_placed_cell()
{
    fixture f(3, false);
    // covered is placed explicitly at (1, 0). The next widget is added at (0, 0), and its span
    // reaches over it.
    auto* covered = f.grid->add(new QWidget, 1, 0);
    auto* spanning = f.grid->add(new QWidget, p::column_span(2));
    auto* next = f.grid->add(new QWidget);
    QVERIFY(f.show());

    // The covered cell becomes a span placeholder, losing its content and its map entry, while
    // spanning maps to the cell at (0, 0).
    QVERIFY(f.grid->cell_at(1, 0)->span_placeholder);
    QVERIFY(!f.grid->cell_at(1, 0)->content);
    QCOMPARE(vtl::qt::layout::widgets_in_cells.count(covered), size_t(0));
    QCOMPARE(vtl::qt::layout::widgets_in_cells.at(spanning), f.grid->cell_at(0, 0));
    // count() includes spanning, the placeholder and next.
    QCOMPARE(f.grid->count(), 3);
    // Three columns of 133.33 give the span 266, so next starts at 266.
    QCOMPARE(spanning->geometry(), QRect(0, 0, 266, 300));
    QCOMPARE(next->geometry(), QRect(266, 0, 133, 300));
}

void tst_layout::push_button_click_sets_current_cell()
{
    fixture f(2, false);
    int clicks = 0;
    f.grid->add(new QWidget);
    // add() with a callback ties the button's click to it. row_height applies to row 0, where the
    // button lands as the second of two columns.
    auto* button = f.grid->add(
        new QPushButton, [&clicks] { ++clicks; }, p::row_height(20));
    // An empty function gives a button whose click neither counts nor moves current_cell.
    auto* silent = f.grid->add(new QPushButton, std::function<void()>());
    QCOMPARE(f.grid->row_height(0), 20);

    button->click();
    QCOMPARE(clicks, 1);
    // A click sets the static current_cell to the button's cell, (1, 0).
    QCOMPARE(vtl::qt::layout::current_cell, f.grid->cell_at(1, 0));
    silent->click();
    QCOMPARE(clicks, 1);
    QCOMPARE(vtl::qt::layout::current_cell, f.grid->cell_at(1, 0));
}

ORBALIN_TEST_MAIN(tst_layout)
#include "tst_layout.moc"
