/*
 * Tests the vtl form widgets by what they produce. Style sheets built from spacing, colours and
 * image paths are compared as exact strings. Painting is checked by grabbing each widget into an
 * image and reading pixel colours at known points. Wheel, mouse, enter and leave events are sent
 * straight to the widget to check which ones it takes, ignores or turns into signals.
 * message_catcher proves that drawing with null images logs nothing.
 */
#include "message_catcher.h"
#include "test_main.h"
#include "vtl/dark_theme.h"
#include "vtl/form_widgets.h"
#include "vtl/toolkit_assert.h"

#include <QPainter>
#include <QtTest>

namespace {

// The %1 takes the spacing, filled by arg() in radio_sheet.
const QString expected_radio_sheet =
    "QRadioButton{spacing:%1px;}QRadioButton::indicator:enabled:unchecked{image:url(:/gui/radio/unchecked.png);}"
    "QRadioButton::indicator:enabled:checked{image:url(:/gui/radio/checked.png);}"
    "QRadioButton::indicator:!enabled:unchecked{image:url(:/gui/radio/disabled_unchecked.png);}"
    "QRadioButton::indicator:!enabled:checked{image:url(:/gui/radio/disabled_checked.png);}"
    "QToolTip{border:1px solid rgb(99,99,99);background-image:none;background-color:rgb(47,47,47);}";

// The %1 takes the border colour as r,g,b, so one text serves both the default border and a
// changed one.
const QString expected_lineedit_sheet =
    "vtl--lineedit{    background:rgb(38,38,38);    color:rgb(198,213,210);    border: 1px solid rgb(%1);"
    "    selection-background-color:rgb(198,213,210);    selection-color: #000;}"
    "vtl--lineedit:disabled{    border: 1px solid rgb(75,75,75);    background: rgb(47,47,47);"
    "    color: rgb(100,100,100);}QToolTip{border:1px solid rgb(99,99,99);background-image:none;"
    "background-color:rgb(47,47,47);}";

// Followed by the shared tooltip and scroll-bar rules, whose texts the input dialog test pins down.
const QString expected_combobox_rules =
    "QComboBox{padding-left:0.2em;margin-top:0px;margin-bottom:0px;outline:0px;"
    "selection-background-color:rgb(200,210,200);font-size:12px;background-color:rgb(36,36,36);"
    "border: 1px solid rgb(99,99,99);selection-color:#000;}QComboBox QAbstractItemView{margin-top:0px;"
    "margin-bottom:0px;outline:0px;selection-background-color:rgb(200,210,200);background-color:rgb(36,36,36);"
    "border: 1px solid rgb(99,99,99);selection-color:#000;color:rgb(198,213,210);}"
    "QComboBox QAbstractItemView::item{padding-left:0.5em;}QComboBox::drop-down{outline:0px;"
    "selection-background-color:rgb(200,210,200);border-width:0px;border-left:1px solid rgb(99,99,99);}"
    "QComboBox::down-arrow{image:url(:/gui/combobox/arrow.png);width:20;}";

} // namespace

class tst_form_widgets : public QObject
{
    Q_OBJECT

private slots:
    void checkbox_sheets_data();
    void checkbox_sheets();
    void checkbox_defaults();
    void radio_sheet();
    void lineedit_look();
    void combobox_wheel_data();
    void combobox_wheel();
    void combobox_click();
    void flat_checkbox_data();
    void flat_checkbox();
    void clickable_label_data();
    void clickable_label();
    void label_hook();
    void button_combobox_hook();
};

// Each row gives the indicator colour, the checked and unchecked image paths, and the rules
// expected after the shared checkbox and tooltip rules. A checked image wins even over an opaque
// colour and falls back to built-in unchecked images when no unchecked path is given. An unchecked
// path alone is dropped, and built-in images are used throughout. A colour with alpha and no
// images gives background-color rules written as rgba.
void tst_form_widgets::checkbox_sheets_data()
{
    QTest::addColumn<QColor>("indicator");
    QTest::addColumn<QString>("checked");
    QTest::addColumn<QString>("unchecked");
    QTest::addColumn<QString>("rules");

    QTest::newRow("both images")
        << QColor(0, 0, 0, 0) << ":/c.png"
        << ":/u.png"
        << "QCheckBox::indicator:enabled:unchecked{image:url(:/u.png);border:1px solid "
           "rgb(99,99,99);width:14px;height:14px;}QCheckBox::indicator:enabled:checked{image:url(:/c.png);border:3px "
           "solid rgb(255,255,255);width:10px;height:10px;}QCheckBox::indicator:!enabled:unchecked{image:url(:/"
           "u.png);border:1px solid "
           "rgb(99,99,99);width:14px;height:14px;}QCheckBox::indicator:!enabled:checked{image:url(:/c.png);border:3px "
           "solid rgb(255,255,255);width:10px;height:10px;}";
    QTest::newRow("checked image only")
        << QColor(1, 2, 3) << ":/c.png"
        << ""
        << "QCheckBox::indicator:enabled:unchecked{image:url(:/gui/checkbox/unchecked.png);}QCheckBox::indicator:"
           "enabled:checked{image:url(:/c.png);border:3px solid "
           "rgb(255,255,255);width:10px;height:10px;}QCheckBox::indicator:!enabled:unchecked{image:url(:/gui/"
           "checkbox/disabled_unchecked.png);}QCheckBox::indicator:!enabled:checked{image:url(:/c.png);border:3px "
           "solid rgb(255,255,255);width:10px;height:10px;}";
    QTest::newRow("unchecked image alone is not used")
        << QColor(0, 0, 0, 0) << ""
        << ":/u.png"
        << "QCheckBox::indicator:enabled:unchecked{image:url(:/gui/checkbox/unchecked.png);}QCheckBox::indicator:"
           "enabled:checked{image:url(:/gui/checkbox/checked.png);}QCheckBox::indicator:!enabled:unchecked{image:"
           "url(:/gui/checkbox/disabled_unchecked.png);}QCheckBox::indicator:!enabled:checked{image:url(:/gui/"
           "checkbox/disabled_checked.png);}";
    QTest::newRow("indicator colour with alpha")
        << QColor(10, 20, 30, 40) << ""
        << ""
        << "QCheckBox::indicator:unchecked{background-color:rgba(10,20,30,40);border:1px solid "
           "rgb(99,99,99);width:14px;height:14px;}QCheckBox::indicator:checked{background-color:rgba(10,20,30,40);"
           "border:3px solid rgb(255,255,255);width:10px;height:10px;}";
}

void tst_form_widgets::checkbox_sheets()
{
    QFETCH(QColor, indicator);
    QFETCH(QString, checked);
    QFETCH(QString, unchecked);
    QFETCH(QString, rules);

    vtl::checkbox box("Text");
    // Arguments: spacing 7, indicator colour, checked path, unchecked path, then the text colour
    // that appears as color:rgb(1,2,3) in the base rule.
    box.init(7, indicator, checked, unchecked, QColor(1, 2, 3));
    QCOMPARE(box.styleSheet(), "QCheckBox{spacing:7px;color:rgb(1,2,3);margin: 2px 0px 2px "
                               "2px;}QToolTip{border:1px solid "
                               "rgb(99,99,99);background-image:none;background-color:rgb(47,47,47);}" +
                                   rules);
}

void tst_form_widgets::checkbox_defaults()
{
    // The third argument makes the box start checked. The defaults give spacing 4, text colour
    // 198,213,210 and the built-in images.
    vtl::checkbox box("Text", nullptr, true);
    QVERIFY(box.isChecked());
    QVERIFY(box.styleSheet().startsWith("QCheckBox{spacing:4px;color:rgb(198,213,210);"));
    QVERIFY(box.styleSheet().contains("image:url(:/gui/checkbox/checked.png)"));
}

void tst_form_widgets::radio_sheet()
{
    vtl::radio r;
    QVERIFY(r.text().isEmpty());
    // The default spacing is 4, and the sheet is rebuilt from it.
    QCOMPARE(r.spacing, 4);
    QCOMPARE(r.styleSheet(), expected_radio_sheet.arg(4));
}

void tst_form_widgets::lineedit_look()
{
    vtl::lineedit edit;
    // The sheet's vtl--lineedit selector is how Qt style sheets spell the namespaced class
    // vtl::lineedit. It only matches while the meta object reports that exact class name.
    QCOMPARE(edit.metaObject()->className(), "vtl::lineedit");
    QCOMPARE(edit.styleSheet(), expected_lineedit_sheet.arg("99,99,99"));
    edit.resize(80, 24);
    QImage image = edit.grab().toImage();
    // At 40,12 the pixel lies inside the field, at 38,38,38. Column 0 at 12 lies on the one-pixel
    // border.
    QCOMPARE(image.pixelColor(40, 12), QColor(38, 38, 38));
    QCOMPARE(image.pixelColor(0, 12), QColor(99, 99, 99));

    edit.border_color = QColor(200, 10, 10);
    // update_style rebuilds the sheet with the new border_color before the next grab.
    edit.update_style();
    image = edit.grab().toImage();
    QCOMPARE(image.pixelColor(0, 12), QColor(200, 10, 10));

    // The :disabled rule in the same sheet switches the background to 47,47,47 without another
    // update_style.
    edit.setEnabled(false);
    image = edit.grab().toImage();
    QCOMPARE(image.pixelColor(40, 12), QColor(47, 47, 47));
}

void tst_form_widgets::combobox_wheel_data()
{
    QTest::addColumn<bool>("no_wheel");
    QTest::addColumn<int>("expected");
    // With no_wheel the index stays at 1. The event stays unaccepted, so it can travel on to a
    // parent. Otherwise one notch moves 1 to 2.
    QTest::newRow("wheel ignored") << true << 1;
    QTest::newRow("wheel moves") << false << 2;
}

void tst_form_widgets::combobox_wheel()
{
    QFETCH(bool, no_wheel);
    QFETCH(int, expected);

    vtl::combobox combo(no_wheel);
    combo.addItems({"a", "b", "c"});
    combo.setCurrentIndex(1);
    combo.resize(80, 24);
    // An angle delta of 0,-120 is one downward wheel notch, which moves a QComboBox to the next
    // item.
    QWheelEvent wheel(QPointF(10, 10), QPointF(combo.mapToGlobal(QPoint(10, 10))), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&combo, &wheel);
    QCOMPARE(combo.currentIndex(), expected);
    QCOMPARE(wheel.isAccepted(), !no_wheel);
}

void tst_form_widgets::combobox_click()
{
    vtl::combobox combo(true);
    combo.resize(80, 24);
    QSignalSpy clicked(&combo, &vtl::combobox::clicked);
    // A release on its own, with no press before it, is enough to emit clicked once.
    QTest::mouseRelease(&combo, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // The sheet is the combobox rules, then the theme's tooltip rule, then its scroll-bar rules,
    // in that order.
    QCOMPARE(combo.styleSheet(),
             expected_combobox_rules + vtl::dark_theme::tooltip_rule + vtl::dark_theme::scrollbar_rules);
}

void tst_form_widgets::flat_checkbox_data()
{
    QTest::addColumn<QSize>("checked_size");
    QTest::addColumn<QSize>("other_size");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QRect>("expected");
    // Rows expect the drawn image in a 60x30 widget. It sits at x 0, is scaled to 14 high with its
    // aspect kept, and is centred vertically at (30-14)/2 = 8. So 56x28 becomes 28x14. The
    // unchecked and disabled images take the checked image's size, so 14x14 is stretched to 28x14.
    // A null checked image draws nothing at all.
    QTest::newRow("checked 28x14 at the left, centred")
        << QSize(28, 14) << QSize(28, 14) << "checked" << QRect(0, 8, 28, 14);
    QTest::newRow("56x28 scaled to 14 high") << QSize(56, 28) << QSize(56, 28) << "checked" << QRect(0, 8, 28, 14);
    QTest::newRow("unchecked image at the checked image's size")
        << QSize(28, 14) << QSize(14, 14) << "unchecked" << QRect(0, 8, 28, 14);
    QTest::newRow("disabled image while disabled")
        << QSize(28, 14) << QSize(14, 14) << "disabled" << QRect(0, 8, 28, 14);
    QTest::newRow("null checked image draws nothing") << QSize() << QSize(14, 14) << "unchecked" << QRect();
    QTest::newRow("null images draw nothing") << QSize() << QSize() << "checked" << QRect();
}

void tst_form_widgets::flat_checkbox()
{
    QFETCH(QSize, checked_size);
    QFETCH(QSize, other_size);
    QFETCH(QString, state);
    QFETCH(QRect, expected);

    // Each image in a colour of its own, so the grab shows which one was drawn and where.
    const QMap<QString, QColor> colours{
        {"checked", QColor(255, 0, 255)}, {"unchecked", QColor(0, 255, 255)}, {"disabled", QColor(255, 255, 0)}};
    // An empty size gives a null QImage, which the rows use to pass no image.
    auto image = [&](const QString& which, const QSize& size) {
        QImage result;
        if (!size.isEmpty()) {
            result = QImage(size, QImage::Format_ARGB32);
            result.fill(colours[which]);
        }
        return result;
    };
    message_catcher catcher;
    vtl::checkbox_flat box("", image("checked", checked_size), image("unchecked", other_size),
                           image("disabled", other_size));
    box.setChecked(state == "checked");
    // The disabled state is also unchecked, since setChecked got false.
    box.setEnabled(state != "disabled");
    box.resize(60, 30);
    const QImage shot = box.grab().toImage();
    QMap<QString, QRect> found;
    // Builds each colour's bounding box as the union of the 1x1 rects of its pixels.
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            for (auto it = colours.cbegin(); it != colours.cend(); ++it)
                if (shot.pixelColor(x, y) == it.value())
                    found[it.key()] |= QRect(x, y, 1, 1);
    // For a null expectation, value() of a missing key is the null QRect, so rows that draw
    // nothing pass only if that colour never appears.
    QCOMPARE(found.value(state), expected);
    found.remove(state);
    // No other image's colour may show anywhere in the grab.
    QCOMPARE(found.values(), QList<QRect>());
    QCOMPARE(message_catcher::messages(), QStringList());
}

void tst_form_widgets::clickable_label_data()
{
    QTest::addColumn<bool>("hover");
    QTest::newRow("hover") << true;
    QTest::newRow("no hover") << false;
}

void tst_form_widgets::clickable_label()
{
    QFETCH(bool, hover);

    vtl::clickable_label label("Link", hover);
    const QString plain = label.styleSheet();
    QCOMPARE(plain, QString("QLabel { text-decoration: none; }QToolTip { border:1px solid "
                            "rgb(99,99,99);background-image:none;background-color:rgb(47,47,47); }"));
    // Mouse tracking is switched on only in hover mode.
    QCOMPARE(label.testAttribute(Qt::WA_MouseTracking), hover);

    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&label, &enter);
    // Enter adds an underline rule only in hover mode. Leave must restore the exact plain sheet.
    QCOMPARE(label.styleSheet().contains("underline"), hover);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    QCOMPARE(label.styleSheet(), plain);

    QSignalSpy clicked(&label, &vtl::clickable_label::clicked);
    // A right press records the modifiers without emitting clicked. The release then clears them,
    // and a left press emits on the press itself.
    QTest::mousePress(&label, Qt::RightButton, Qt::ControlModifier);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(label.last_modifiers, Qt::KeyboardModifiers(Qt::ControlModifier));
    QTest::mouseRelease(&label, Qt::RightButton);
    QCOMPARE(label.last_modifiers, Qt::KeyboardModifiers());
    QTest::mousePress(&label, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
}

void tst_form_widgets::label_hook()
{
    vtl::label label("Text");
    label.resize(20, 20);
    // Appending a background rule gives a known colour at 2,2 before any hook is set.
    label.setStyleSheet(label.styleSheet() + "QLabel{background-color:rgb(47,47,47);}");
    QCOMPARE(label.grab().toImage().pixelColor(2, 2), QColor(47, 47, 47));

    // The hook runs on the next grab, and filling the whole rect makes 2,2 show its colour.
    label.paint_hook = [&label](QPainter& p) { p.fillRect(label.rect(), QColor(1, 2, 3)); };
    QCOMPARE(label.grab().toImage().pixelColor(2, 2), QColor(1, 2, 3));

    // A hook that fails its assertion skips the drawing instead of ending the program.
    label.paint_hook = [](QPainter&) { vtl::toolkit_assert(false, "f", 1, "hook", "x"); };
    // The warning names the class, says drawing was skipped, and quotes the expression, then
    // file:line, then the function.
    QTest::ignoreMessage(QtWarningMsg, "vtl::label: drawing skipped: assert \"x\" failed at f:1 in hook\n");
    // The grab still returns an image after the failed hook.
    QVERIFY(!label.grab().isNull());
}

void tst_form_widgets::button_combobox_hook()
{
    vtl::button_combobox combo;
    combo.resize(40, 20);
    QSignalSpy clicked(&combo, &vtl::button_combobox::clicked);
    // Unlike combobox, which emits clicked on release, this one emits on the press.
    QTest::mousePress(&combo, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    combo.paint_hook = [](QPainter& p) { p.fillRect(0, 0, 40, 20, QColor(4, 5, 6)); };
    QCOMPARE(combo.grab().toImage().pixelColor(5, 5), QColor(4, 5, 6));
}

ORBALIN_TEST_MAIN(tst_form_widgets)
#include "tst_form_widgets.moc"
