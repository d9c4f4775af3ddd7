/*
 * Checks that vtl::proxy_style answers a fixed set of style hints itself and passes every other
 * hint to its base style. It also checks that its tooltip delays start at the application style's
 * values, and that a left click on a slider jumps to the clicked position. The tooltip setters are
 * called before the hint is asked for, as hints() does.
 */
#include "vtl/proxy_style.h"

#include "test_main.h"

#include <QApplication>
#include <QSlider>
#include <QTest>

class tst_proxy_style : public QObject
{
    Q_OBJECT

private slots:
    void hints_data();
    void hints();
    void tooltip_delays_start_at_the_platform_values();
    void left_click_moves_slider_to_the_click();
};

void tst_proxy_style::hints_data()
{
    QTest::addColumn<int>("hint");
    QTest::addColumn<QVariant>("expected");

    QTest::newRow("combo box popup") << int(QStyle::SH_ComboBox_Popup) << QVariant(0);
    QTest::newRow("slider absolute set buttons")
        << int(QStyle::SH_Slider_AbsoluteSetButtons) << QVariant(int(Qt::LeftButton));
    QTest::newRow("tooltip wake-up delay") << int(QStyle::SH_ToolTip_WakeUpDelay) << QVariant(2000);
    QTest::newRow("tooltip fall-asleep delay") << int(QStyle::SH_ToolTip_FallAsleepDelay) << QVariant(300);
    // A row with an invalid QVariant means no override, so the expected answer is whatever the
    // base style returns, read at run time.
    QTest::newRow("other hint from the base style") << int(QStyle::SH_ToolTipLabel_Opacity) << QVariant();
    QTest::newRow("another hint from the base style") << int(QStyle::SH_Menu_SubMenuPopupDelay) << QVariant();
}

void tst_proxy_style::hints()
{
    QFETCH(int, hint);
    QFETCH(QVariant, expected);

    vtl::proxy_style style;
    style.set_tooltip_delay(2000);
    style.set_tooltip_cooldown(300);
    const auto asked = QStyle::StyleHint(hint);
    const int base_answer = style.baseStyle()->styleHint(asked);
    // For example, the combo box row expects 0 and the slider row expects the int value of
    // Qt::LeftButton. The two tooltip rows expect the 2000 and 300 set above.
    QCOMPARE(style.styleHint(asked), expected.isValid() ? expected.toInt() : base_answer);
}

void tst_proxy_style::tooltip_delays_start_at_the_platform_values()
{
    const int wake_up = QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay);
    const int fall_asleep = QApplication::style()->styleHint(QStyle::SH_ToolTip_FallAsleepDelay);
    vtl::proxy_style style;
    QCOMPARE(style.styleHint(QStyle::SH_ToolTip_WakeUpDelay), wake_up);
    QCOMPARE(style.styleHint(QStyle::SH_ToolTip_FallAsleepDelay), fall_asleep);
}

void tst_proxy_style::left_click_moves_slider_to_the_click()
{
    vtl::proxy_style style;
    QSlider slider(Qt::Horizontal);
    slider.setStyle(&style);
    slider.setRange(0, 100);
    slider.resize(400, 30);
    slider.show();
    QVERIFY(QTest::qWaitForWindowExposed(&slider));

    // x = 300 on a 400-pixel slider with range 0 to 100 lands near value 75. The open bounds 60
    // and 90 leave room for where the style places the groove.
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, QPoint(300, 15));
    QVERIFY2(slider.value() > 60 && slider.value() < 90, qPrintable(QString::number(slider.value())));
}

ORBALIN_TEST_MAIN(tst_proxy_style)
#include "tst_proxy_style.moc"
