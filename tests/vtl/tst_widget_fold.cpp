/*
 * Exercises vtl::qt::widget_fold, a panel whose grid holds a button and a title in its first row
 * and a content area spanning both columns in its second. Clicking the button shrinks the panel's
 * row in its parent vtl::qt::layout to the header height and remembers the earlier height. The
 * click also swaps the text of a button the panel made itself between fold and unfold. It emits
 * folded with false on folding and true on unfolding, while a panel not placed in any layout
 * ignores the click.
 */
#include "vtl/layout.h"
#include "vtl/widget_fold.h"

#include "test_main.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

namespace p = vtl::qt::property;

namespace {

// A button whose size hint is narrower than the width the panel takes off it.
class narrow_button : public QPushButton
{
public:
    // Ten pixels less the 20 the panel subtracts would leave a negative column, so
    // narrow_button_gets_a_usable_width expects the 30-pixel header height instead.
    QSize sizeHint() const override { return QSize(10, 10); }
};

// A shown window whose one-column layout holds the panel in a row of height 200 above a flexible row.
struct window_with_fold
{
    // The header height is 30, and row height 200 is given at add time, so the panel starts
    // unfolded at 200 pixels while the trailing plain widget takes the rest of the 600.
    explicit window_with_fold(QPushButton* button = nullptr)
        : outer(new vtl::qt::layout(&top, 1, false)), fold(new vtl::qt::widget_fold("Title", button, 1.5, 30))
    {
        top.resize(300, 600);
        outer->add(fold, p::row_height(200));
        outer->add(new QWidget);
    }

    bool show()
    {
        top.show();
        return QTest::qWaitForWindowExposed(&top);
    }

    QWidget top;
    vtl::qt::layout* outer;
    vtl::qt::widget_fold* fold;
};

} // namespace

class tst_widget_fold : public QObject
{
    Q_OBJECT

private slots:
    void builds_header_and_content();
    void empty_title_adds_no_label();
    void folds_and_unfolds();
    void folds_inside_a_grid_of_fixed_size();
    void callers_button_keeps_its_text();
    void unplaced_panel_ignores_clicks();
    void content_area_follows_the_row_height();
    void narrow_button_gets_a_usable_width();
};

void tst_widget_fold::builds_header_and_content()
{
    vtl::qt::widget_fold fold("Title", nullptr, 0, 30);
    QVERIFY(fold.own_button);
    QCOMPARE(fold.button->text(), QStringLiteral("fold"));
    QCOMPARE(fold.button->parentWidget(), &fold);
    QCOMPARE(fold.layout->row_height(0), 30);
    QCOMPARE(fold.layout->column_width(0), fold.button->sizeHint().width() - 20);
    QCOMPARE(fold.layout->cell_at(0, 0)->content, fold.button);
    QCOMPARE(fold.layout->cell_at(1, 0)->content, fold.title_layout->parentWidget());

    vtl::qt::cell* content_area = fold.layout->cell_at(0, 1);
    QCOMPARE(content_area->content, fold.content_layout->parentWidget());
    QCOMPARE(content_area->column_span, 2);
    // The content area starts at 400 before placement; content_area_follows_the_row_height shows
    // that it later tracks the 200-pixel row.
    QCOMPARE(content_area->height, 400.0f);
    QCOMPARE(content_area->margin_top, 0.0f);
    // Cell (1,1) is covered by the span of cell (0,1), so it holds only a placeholder.
    QVERIFY(fold.layout->cell_at(1, 1)->span_placeholder);

    const QList<QLabel*> labels = fold.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first()->text(), QStringLiteral("Title"));
}

void tst_widget_fold::empty_title_adds_no_label()
{
    vtl::qt::widget_fold fold(QString(), nullptr, 0, 30);
    QVERIFY(fold.findChildren<QLabel*>().isEmpty());
}

void tst_widget_fold::folds_and_unfolds()
{
    window_with_fold w;
    QVERIFY(w.show());
    QSignalSpy folded(w.fold, &vtl::qt::widget_fold::folded);
    QCOMPARE(w.fold->height(), 200);

    QTest::mouseClick(w.fold->button, Qt::LeftButton);
    QCOMPARE(folded.count(), 1);
    QCOMPARE(folded.takeFirst().at(0).toBool(), false);
    QVERIFY(w.fold->is_folded);
    // unfolded_height keeps the 200 so the second click can restore it.
    QCOMPARE(w.fold->unfolded_height, 200);
    QCOMPARE(w.outer->row_height(0), 30);
    QCOMPARE(w.fold->button->text(), QStringLiteral("unfold"));
    // The parent's row height changes at once, but the widget's geometry follows later, hence
    // QTRY_COMPARE.
    QTRY_COMPARE(w.fold->height(), 30);

    QTest::mouseClick(w.fold->button, Qt::LeftButton);
    QCOMPARE(folded.count(), 1);
    QCOMPARE(folded.takeFirst().at(0).toBool(), true);
    QVERIFY(!w.fold->is_folded);
    QCOMPARE(w.outer->row_height(0), 200);
    QCOMPARE(w.fold->button->text(), QStringLiteral("fold"));
    QTRY_COMPARE(w.fold->height(), 200);
}

void tst_widget_fold::folds_inside_a_grid_of_fixed_size()
{
    // The panel's grid sits in a cell of fixed size, which the window's one-pixel resize does not change.
    QWidget top;
    top.resize(300, 600);
    auto* outer = new vtl::qt::layout(&top, 1, false);
    auto* inner = new vtl::qt::layout(1, false);
    outer->add(inner, p::size(250, 400));
    // Made before the add: its constructor calls row_height too, which would overwrite the value given here.
    auto* fold = new vtl::qt::widget_fold("Title", nullptr, 0, 30);
    inner->add(fold, p::row_height(200));
    auto* below = inner->add(new QWidget);
    top.show();
    QVERIFY(QTest::qWaitForWindowExposed(&top));
    QCOMPARE(fold->height(), 200);

    // Here the heights are checked right after the click. The 400-pixel cell splits into 30 plus
    // 370, then back into 200 plus 200.
    fold->button->click();
    QCOMPARE(fold->height(), 30);
    QCOMPARE(below->geometry(), QRect(0, 30, 250, 370));
    fold->button->click();
    QCOMPARE(fold->height(), 200);
    QCOMPARE(below->geometry(), QRect(0, 200, 250, 200));
}

void tst_widget_fold::callers_button_keeps_its_text()
{
    window_with_fold w(new QPushButton("More"));
    QVERIFY(w.show());
    // A button passed in by the caller is not owned by the panel, so its text is left as given
    // while folding still works.
    QVERIFY(!w.fold->own_button);
    QSignalSpy folded(w.fold, &vtl::qt::widget_fold::folded);

    w.fold->button->click();
    QCOMPARE(folded.count(), 1);
    QCOMPARE(w.outer->row_height(0), 30);
    QCOMPARE(w.fold->button->text(), QStringLiteral("More"));
}

void tst_widget_fold::unplaced_panel_ignores_clicks()
{
    vtl::qt::widget_fold fold("Title", nullptr, 0, 30);
    QSignalSpy folded(&fold, &vtl::qt::widget_fold::folded);
    // With no parent layout there is no row to resize, so the click changes nothing and emits no
    // signal.
    fold.button->click();
    QVERIFY(!fold.is_folded);
    QCOMPARE(fold.button->text(), QStringLiteral("fold"));
    QCOMPARE(folded.count(), 0);
}

void tst_widget_fold::content_area_follows_the_row_height()
{
    window_with_fold w;
    QTRY_COMPARE(w.fold->layout->cell_at(0, 1)->height, 200.0f);
}

void tst_widget_fold::narrow_button_gets_a_usable_width()
{
    vtl::qt::widget_fold fold("Title", new narrow_button, 0, 30);
    QCOMPARE(fold.layout->column_width(0), 30);
}

ORBALIN_TEST_MAIN(tst_widget_fold)
#include "tst_widget_fold.moc"
