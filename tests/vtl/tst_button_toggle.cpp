/*
 * Exercises vtl::button_toggle groups and the vtl::button_toggle_switch image button through Qt
 * Test. Most cases build a trio, whose second and third toggles join the first one's shared member
 * list, then drive it by setChecked, group_integrity_check or simulated mouse clicks and read back
 * which members are checked. The keep_one_checked flag, set on every member, decides whether the
 * last checked member may be unchecked; in both modes checking one member unchecks the others.
 * Painting cases grab the widget so that state computed while drawing, such as highlight_rect or
 * the switch's style sheet, is current before it is read.
 */
#include "vtl/button_toggle.h"

#include <QtTest>

#include "test_main.h"

#include <memory>

namespace {

// Three toggles in one group.
struct trio
{
    vtl::button_toggle a{"a"};
    vtl::button_toggle b{"b"};
    // The third toggle lives behind a unique_ptr so a case can destroy it while the other two and
    // the shared group stay alive.
    std::unique_ptr<vtl::button_toggle> c = std::make_unique<vtl::button_toggle>("c");

    explicit trio(bool keep_one)
    {
        // Both joins pass the first toggle, so all three share one member list; group_membership
        // checks that the group pointers compare equal and that the list holds three entries.
        b.join_group(&a);
        c->join_group(&a);
        for (vtl::button_toggle* t : {&a, &b, c.get()})
            t->keep_one_checked = keep_one;
    }
    QString checked() const
    {
        QString names;
        // Names are appended in the fixed order a, b, c, so "b" means only b is checked and an
        // empty string means none is. The cast gives all three pointers one const type so the
        // braced list can deduce its element type, and the null test covers the third toggle after
        // it has been reset.
        for (const vtl::button_toggle* t : {&a, &b, static_cast<const vtl::button_toggle*>(c.get())})
            if (t && t->isChecked())
                names += t->text();
        return names;
    }
};

} // namespace

class tst_button_toggle : public QObject
{
    Q_OBJECT

private slots:
    void group_membership();
    void keep_one_checked();
    void without_keep_one();
    void integrity_check_checks_the_lonely_member();
    void empty_group_list();
    void destroyed_member_leaves_its_group();
    void click_follows_the_group();
    void highlight_frame();
    void switch_sheet_and_press_data();
    void switch_sheet_and_press();
};

void tst_button_toggle::group_membership()
{
    trio t(false);
    QCOMPARE(t.a.group, t.b.group);
    // The count is compared against std::size_t because QCOMPARE needs both sides of one type.
    QCOMPARE(t.a.group->size(), std::size_t(3));
    QVERIFY(t.a.isCheckable());
    vtl::button_toggle alone("d");
    // A toggle that never joins another still has a group: a list holding only itself.
    QCOMPARE(*alone.group, vtl::button_toggle::member_list{&alone});
}

void tst_button_toggle::keep_one_checked()
{
    trio t(true);
    t.a.setChecked(true);
    QCOMPARE(t.checked(), QString("a"));
    t.a.setChecked(false);
    // With keep_one_checked, unchecking the only checked member is refused, so a stays checked.
    QCOMPARE(t.checked(), QString("a"));
    t.b.setChecked(true);
    QCOMPARE(t.checked(), QString("b"));
}

void tst_button_toggle::without_keep_one()
{
    trio t(false);
    t.a.setChecked(true);
    // Without keep_one_checked the group still stays exclusive: checking c unchecks a, but
    // unchecking c is then allowed and leaves none checked.
    t.c->setChecked(true);
    QCOMPARE(t.checked(), QString("c"));
    t.c->setChecked(false);
    QCOMPARE(t.checked(), QString());
}

void tst_button_toggle::integrity_check_checks_the_lonely_member()
{
    trio t(true);
    QSignalSpy toggled(&t.b, &QAbstractButton::toggled);
    // No member is checked beforehand; the call on b checks b, and the spy sees exactly one
    // toggled signal, carrying true.
    t.b.group_integrity_check(false);
    QCOMPARE(t.checked(), QString("b"));
    QCOMPARE(toggled.count(), 1);
    QCOMPARE(toggled.at(0).at(0).toBool(), true);
}

void tst_button_toggle::empty_group_list()
{
    vtl::button_toggle t("t");
    t.keep_one_checked = true;
    t.setChecked(true);
    // Clearing the list leaves the toggle in no list at all, not even its own; the unchecking that
    // follows is still refused.
    t.group->clear();
    t.setChecked(false);
    QVERIFY(t.isChecked());
}

void tst_button_toggle::destroyed_member_leaves_its_group()
{
    trio t(true);
    vtl::button_toggle* dead = t.c.get();
    // c is checked when it is destroyed, so a must still be able to take the check after the group
    // loses its only checked member.
    t.c->setChecked(true);
    t.c.reset();
    QCOMPARE(t.a.group->size(), std::size_t(2));
    QVERIFY(std::find(t.a.group->begin(), t.a.group->end(), dead) == t.a.group->end());
    // Would touch the destroyed toggle if it were still listed.
    t.a.setChecked(true);
    t.a.group_integrity_check(true);
    QCOMPARE(t.checked(), QString("a"));
}

void tst_button_toggle::click_follows_the_group()
{
    trio t(true);
    // Resizing gives the widgets an area; QTest::mouseClick presses at the widget's centre by
    // default.
    t.a.resize(30, 20);
    t.b.resize(30, 20);
    QTest::mouseClick(&t.a, Qt::LeftButton);
    QCOMPARE(t.checked(), QString("a"));
    QTest::mouseClick(&t.b, Qt::LeftButton);
    QCOMPARE(t.checked(), QString("b"));
    // Clicking the only checked member cannot uncheck it.
    QTest::mouseClick(&t.b, Qt::LeftButton);
    QCOMPARE(t.checked(), QString("b"));
    // highlighted moves with the check: it is set on b and cleared on a.
    QVERIFY(t.b.highlighted);
    QVERIFY(!t.a.highlighted);
}

void tst_button_toggle::highlight_frame()
{
    vtl::button_toggle t("");
    // A borderless black background leaves the frame drawn by the toggle as the only non-black
    // pixels.
    t.setStyleSheet("QPushButton{border:none;background:rgb(0,0,0);}");
    t.resize(40, 20);
    t.setChecked(true);
    QImage image = t.grab().toImage();
    // The rect spans (1,1) to (40,20), which is 40 by 20 pixels on the 40x20 widget; pixel (1,10)
    // on its left edge takes the frame grey 222, while the centre (20,10) keeps the black
    // background.
    QCOMPARE(t.highlight_rect, QRect(QPoint(1, 1), QPoint(40, 20)));
    QCOMPARE(image.pixelColor(1, 10), QColor(222, 222, 222));
    QCOMPARE(image.pixelColor(20, 10), QColor(0, 0, 0));
    t.resize(60, 30);
    t.grab();
    // After resizing to 60x30 and repainting, the test expects the rect still to be the one
    // computed at 40x20.
    QCOMPARE(t.highlight_rect, QRect(QPoint(1, 1), QPoint(40, 20)));
}

void tst_button_toggle::switch_sheet_and_press_data()
{
    QTest::addColumn<bool>("toggle_on_press");
    QTest::addColumn<bool>("double_click");
    QTest::addColumn<bool>("expected");
    // Each row sets toggle_on_press and whether a double click follows the first click, and gives
    // the checked state expected at the end.
    QTest::newRow("plain click") << false << false << true;
    QTest::newRow("toggle on press, press and release") << true << false << false;
    QTest::newRow("toggle on press, double click toggles again") << true << true << true;
}

void tst_button_toggle::switch_sheet_and_press()
{
    QFETCH(bool, toggle_on_press);
    QFETCH(bool, double_click);
    QFETCH(bool, expected);

    vtl::button_toggle_switch s(":/off.png", ":/on.png");
    s.resize(40, 20);
    s.toggle_on_press = toggle_on_press;
    // The style sheet names the off image from construction on, before any click or paint.
    QVERIFY(s.styleSheet().startsWith("QPushButton{background-image:url(:/off.png);}QToolTip{"));
    // Unchecked: the press inverts (toggle on press), the release clicks back.
    QTest::mouseClick(&s, Qt::LeftButton);
    if (double_click)
        QTest::mouseDClick(&s, Qt::LeftButton);
    QCOMPARE(s.isChecked(), expected);
    // Grabbing repaints the switch; the sheet is read afterwards and names the on image exactly
    // when the switch ended checked.
    s.grab();
    QCOMPARE(s.styleSheet().contains(":/on.png"), expected);
}

ORBALIN_TEST_MAIN(tst_button_toggle)
#include "tst_button_toggle.moc"
