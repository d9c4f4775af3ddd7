/*
 * Tests vtl::message_box and vtl::input_dialog. It checks which standard buttons and default a
 * mask gives, the exact style sheets and window flags, the answers of the static helpers, and how
 * each way of dismissing a dialog becomes Cancel. It also checks the verbose log line and the
 * values and ok flag that input dialogs return. Because the dialogs run modally, each test first
 * calls when_modal with a callback that receives the open dialog and answers it. The returned
 * timer is kept in a local until the blocking call returns, and the test then checks what the
 * callback saw and what the call gave back.
 */
#include "vtl/message_box.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include "modal_dialog.h"
#include "test_main.h"

#include <functional>

using Button = QMessageBox::StandardButton;
using Buttons = QMessageBox::StandardButtons;
// Registered so QTest tables can hold standard buttons.
Q_DECLARE_METATYPE(Button)

namespace {

// The exact sheet a message box must carry. The comparison is textual, so spacing and the
// commented-out block count.
const QString expected_message_box_sheet =
    "* {background-color: rgb(47,47,47);color: rgb(198,213,210); }"
    "/*QAbstractButton { background-color: rgb(36,36,36);background-image: none;border-image: none; }"
    "*/QAbstractButton{padding-left:0.5em; padding-top: 0.5ex; padding-right: 0.5em; padding-bottom: 0.25ex;"
    " border-style:none;border-width:3px;border-image:url(:/gui/button/dark_normal.png) 3 stretch;}"
    "QAbstractButton::pressed{border-style:none;border-width:3px;"
    "border-image:url(:/gui/button/dark_pressed.png) 3 stretch;}QAbstractButton::hover{color:#f0f0f0;}"
    "QAbstractButton::disabled{color:rgba(129,136,133,50%);}";

// The exact sheet of an input dialog in the framed style.
const QString expected_input_dialog_sheet =
    "* {background: none;background-color: rgb(47,47,47);border-image: none;color: rgb(198,213,210); }"
    "/*QAbstractButton { background-color: rgb(99,99,99); }*/QAbstractButton{padding-left:0.5em;"
    " padding-top: 0.5ex; padding-right: 0.5em; padding-bottom: 0.25ex; border-style:none;border-width:3px;"
    "border-image:url(:/gui/button/dark_normal.png) 3 stretch;}QAbstractButton::pressed{border-style:none;"
    "border-width:3px;border-image:url(:/gui/button/dark_pressed.png) 3 stretch;}"
    "QAbstractButton::hover{color:#f0f0f0;}QAbstractButton::disabled{color:rgba(129,136,133,50%);}"
    "QLineEdit { border: 1px solid rgb(99,99,99); background-color: rgb(38,38,38); }QComboBox{padding-left:0.2em;"
    "margin-top:0px;margin-bottom:0px;outline:0px;selection-background-color:rgb(200,210,200);font-size:12px;"
    "background-color:rgb(36,36,36);border: 1px solid rgb(99,99,99);selection-color:#000;}"
    "QComboBox QAbstractItemView{margin-top:0px;margin-bottom:0px;outline:0px;"
    "selection-background-color:rgb(200,210,200);background-color:rgb(36,36,36);border: 1px solid rgb(99,99,99);"
    "selection-color:#000;}QComboBox QAbstractItemView::item{padding-left:0.5em;}"
    "QComboBox::drop-down{outline:0px;selection-background-color:rgb(200,210,200);border-width:0px;"
    "border-left:1px solid rgb(99,99,99);}QComboBox::down-arrow{image:url(:/gui/combobox/arrow.png);width:20;}"
    "QToolTip{border:1px solid rgb(99,99,99);background-image:none;background-color:rgb(47,47,47);}"
    "QScrollBar:vertical{border: none; background-color:rgb(47,47,47); width:11px; margin: 0px 0px 0px 0px; }"
    "QScrollBar::handle:vertical{border: 1px solid black; border-radius: 5px; background: rgb(0,0,0);"
    " min-height: 20px;}QScrollBar::add-line:vertical{background: black; height: 0px;"
    " subcontrol-position: bottom; subcontrol-origin: margin;}QScrollBar::sub-line:vertical{background: black;"
    " height: 0px; subcontrol-position: top; subcontrol-origin: margin;}";

// The exact sheet of an input dialog when new_flat_style is set.
const QString expected_flat_input_dialog_sheet =
    "* {background: none;background-color: rgb(47,47,47);border-image: none;color: rgb(198,213,210); }"
    "QAbstractButton{padding-left:0.5em; padding-top: 0.5ex; padding-right: 0.5em; padding-bottom: 0.25ex;"
    " border:none;}QAbstractButton::pressed{border-style:none;border:none;}QAbstractButton::hover{color:#f0f0f0;}"
    "QAbstractButton::disabled{color:rgba(129,136,133,50%);}QLineEdit {background:rgb(38,38,38);"
    "color:rgb(220,220,220);border:none;selection-background-color:rgb(198,213,210);selection-color:#000;}"
    "QComboBox{padding-left:0.2em;margin-top:0px;margin-bottom:0px;outline:0px;"
    "selection-background-color:rgb(200,210,200);font-size:12px;background-color:rgb(36,36,36);border:none;"
    "selection-color:#000;color:rgb(160,160,160);}QComboBox QAbstractItemView{margin-top:0px;margin-bottom:0px;"
    "outline:0px;selection-background-color:rgb(200,210,200);background-color:rgb(36,36,36);border:none;"
    "selection-color:#000;color:rgb(198,213,210);}QComboBox QAbstractItemView::item{padding-left:0.5em;}"
    "QComboBox::drop-down{outline:0px;selection-background-color:rgb(200,210,200);border:none;}"
    "QComboBox::down-arrow{image:url(:/gui/combobox/arrow.png);width:20;}QToolTip{border:1px solid rgb(99,99,99);"
    "background-image:none;background-color:rgb(47,47,47);}QScrollBar:vertical{border: none;"
    " background-color:rgb(47,47,47); width:11px; margin: 0px 0px 0px 0px; }"
    "QScrollBar::handle:vertical{border: 1px solid black; border-radius: 5px; background: rgb(0,0,0);"
    " min-height: 20px;}QScrollBar::add-line:vertical{background: black; height: 0px;"
    " subcontrol-position: bottom; subcontrol-origin: margin;}QScrollBar::sub-line:vertical{background: black;"
    " height: 0px; subcontrol-position: top; subcontrol-origin: margin;}";

// Clicks the given standard button once a modal message box opens. QVERIFY fails inside the
// callback if the dialog is not a message box or lacks that button.
std::unique_ptr<QTimer> click_standard_button(Button which)
{
    return when_modal([which](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box);
        QVERIFY(box->button(which));
        box->button(which)->click();
    });
}

// Returns the box's standard buttons, sorted so the order they were added in does not matter.
QList<Button> standard_buttons(const QMessageBox& box)
{
    QList<Button> result;
    for (QAbstractButton* b : box.buttons())
        result << box.standardButton(b);
    std::sort(result.begin(), result.end());
    return result;
}

// Each button as "<standard button>=<label>", sorted, so a label on the wrong button shows.
QStringList labelled_buttons(const QMessageBox& box)
{
    // The StandardButton enum's key names turn each button into text such as Ok.
    const QMetaObject& meta = QMessageBox::staticMetaObject;
    const QMetaEnum names = meta.enumerator(meta.indexOfEnumerator("StandardButton"));
    QStringList result;
    for (QAbstractButton* b : box.buttons())
        result << QString("%1=%2").arg(names.valueToKey(box.standardButton(b)), b->text());
    result.sort();
    return result;
}

// Returns the labels of the dialog's button box, sorted; the dialog must contain a
// QDialogButtonBox.
QStringList button_texts(QWidget* dialog)
{
    QStringList texts;
    for (QAbstractButton* b : dialog->findChild<QDialogButtonBox*>()->buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

// The three ways a test closes a dialog without choosing a button.
enum class dismissal
{
    escape_key,
    title_bar,
    reject_call
};

void dismiss(QWidget* dialog, dismissal how)
{
    switch (how) {
    case dismissal::escape_key:
        QTest::keyClick(dialog, Qt::Key_Escape);
        break;
    case dismissal::title_bar:
        // close() sends the dialog a close event, as a title bar close button does.
        dialog->close();
        break;
    case dismissal::reject_call:
        static_cast<QDialog*>(dialog)->reject();
        break;
    }
    // A box that ignored the dismissal would block the test: answer it with a real button instead.
    if (auto* box = qobject_cast<QMessageBox*>(dialog); box && box->isVisible())
        box->buttons().constFirst()->click();
}

} // namespace

Q_DECLARE_METATYPE(dismissal)

class tst_message_box : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void buttons_and_default_data();
    void buttons_and_default();
    void look();
    void static_functions_answer_with_the_clicked_button_data();
    void static_functions_answer_with_the_clicked_button();
    void dismissal_gives_cancel_data();
    void dismissal_gives_cancel();
    void dismissal_of_a_box_run_by_its_caller();
    void verbose_logs_the_answer();
    void input_dialogs_data();
    void input_dialogs();
    void input_dialog_look_data();
    void input_dialog_look();
    void text_button_labels();
};

// Runs after every test function, so the static switches set by verbose_logs_the_answer and
// input_dialog_look do not reach later tests.
void tst_message_box::cleanup()
{
    vtl::message_box::verbose = false;
    vtl::input_dialog::new_flat_style = false;
}

void tst_message_box::buttons_and_default_data()
{
    // The mask is an int so rows can also carry bits that name no standard button.
    QTest::addColumn<int>("mask");
    QTest::addColumn<Button>("given_default");
    QTest::addColumn<QList<Button>>("expected_buttons");
    QTest::addColumn<Button>("expected_default");

    // A single button becomes the default on its own.
    QTest::newRow("Ok alone becomes the default")
        << int(QMessageBox::Ok) << QMessageBox::NoButton << QList<Button>{QMessageBox::Ok} << QMessageBox::Ok;
    // Yes and No give no default unless one is named.
    QTest::newRow("Yes/No without default has none")
        << int(QMessageBox::Yes | QMessageBox::No) << QMessageBox::NoButton
        << QList<Button>{QMessageBox::Yes, QMessageBox::No} << QMessageBox::NoButton;
    QTest::newRow("Yes/No with default Yes") << int(QMessageBox::Yes | QMessageBox::No) << QMessageBox::Yes
                                             << QList<Button>{QMessageBox::Yes, QMessageBox::No} << QMessageBox::Yes;
    // With Ok and Cancel, the accepting Ok is chosen.
    QTest::newRow("Ok/Cancel picks the accept button")
        << int(QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::NoButton
        << QList<Button>{QMessageBox::Ok, QMessageBox::Cancel} << QMessageBox::Ok;
    // Both are accepting buttons, so the one with the lower flag value, Ok, wins.
    QTest::newRow("Save/Ok picks the lower flag")
        << int(QMessageBox::Save | QMessageBox::Ok) << QMessageBox::NoButton
        << QList<Button>{QMessageBox::Ok, QMessageBox::Save} << QMessageBox::Ok;
    // A named default that is not in the mask is dropped, and no other default takes its place.
    QTest::newRow("default outside the mask is ignored")
        << int(QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Yes
        << QList<Button>{QMessageBox::Ok, QMessageBox::Cancel} << QMessageBox::NoButton;
    QTest::newRow("given default beats the accept button")
        << int(QMessageBox::Ok | QMessageBox::Cancel) << QMessageBox::Cancel
        << QList<Button>{QMessageBox::Ok, QMessageBox::Cancel} << QMessageBox::Cancel;
    // The extra bits make no button, and Retry, standing alone, becomes the default.
    QTest::newRow("bits outside the standard buttons add nothing")
        << int(0x200 | QMessageBox::Retry | 0x10000000) << QMessageBox::NoButton << QList<Button>{QMessageBox::Retry}
        << QMessageBox::Retry;
}

void tst_message_box::buttons_and_default()
{
    QFETCH(int, mask);
    QFETCH(Button, given_default);
    QFETCH(QList<Button>, expected_buttons);
    QFETCH(Button, expected_default);

    vtl::message_box box(QMessageBox::Question, "Title", "Text");
    vtl::message_box::add_buttons(box, Buttons(mask), given_default);
    // Sorted like standard_buttons() so only the set of buttons is compared.
    std::sort(expected_buttons.begin(), expected_buttons.end());
    QCOMPARE(standard_buttons(box), expected_buttons);
    // defaultButton() is null when there is no default, which the test maps to NoButton.
    QCOMPARE(box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton, expected_default);
}

void tst_message_box::look()
{
    vtl::message_box box(QMessageBox::Warning, "Title", "Some text", QMessageBox::Ok);
    QCOMPARE(box.styleSheet(), expected_message_box_sheet);
    // The context help hint is removed and the fixed-size hint is set.
    QCOMPARE(box.windowFlags() & Qt::WindowContextHelpButtonHint, Qt::WindowFlags());
    QCOMPARE(box.windowFlags() & Qt::MSWindowsFixedSizeDialogHint, Qt::MSWindowsFixedSizeDialogHint);

    auto* icon_label = box.findChild<QLabel*>("qt_msgboxex_icon_label");
    QVERIFY(icon_label);
    // The icon label gets its own sheet only once add_buttons runs.
    QVERIFY(icon_label->styleSheet().isEmpty());
    vtl::message_box::add_buttons(box, QMessageBox::Ok, QMessageBox::NoButton);
    QCOMPARE(icon_label->styleSheet(),
             QString("background: none; background-color: rgb(47,47,47); color: rgb(184,196,191);"));

    box.show();
    // A grabbed pixel near the corner shows the background colour the sheet sets.
    const QImage image = box.grab().toImage();
    QCOMPARE(image.pixelColor(1, 1), QColor(47, 47, 47));
}

void tst_message_box::static_functions_answer_with_the_clicked_button_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<Button>("click");
    QTest::addColumn<QStringList>("expected_buttons");

    // Expected labels take the form key=text; the default question shows the Yes and No labels
    // with mnemonics.
    QTest::newRow("information Ok") << "information" << QMessageBox::Ok << QStringList{"Ok=OK"};
    QTest::newRow("warning Ok") << "warning" << QMessageBox::Ok << QStringList{"Ok=OK"};
    QTest::newRow("critical Ok") << "critical" << QMessageBox::Ok << QStringList{"Ok=OK"};
    QTest::newRow("question Yes/No, No") << "question" << QMessageBox::No << QStringList{"No=&No", "Yes=&Yes"};
    // With two texts, the first labels Yes and the second labels No.
    QTest::newRow("two texts, first is Yes")
        << "question2" << QMessageBox::Yes << QStringList{"No=Quit now", "Yes=Continue working"};
    QTest::newRow("two texts, second is No")
        << "question2" << QMessageBox::No << QStringList{"No=Quit now", "Yes=Continue working"};
    // Three texts label Yes, No and Cancel, in that order.
    QTest::newRow("three texts, Cancel") << "question3" << QMessageBox::Cancel
                                         << QStringList{"Cancel=C", "No=B", "Yes=A"};
    // Four texts label Yes, No, YesToAll and NoToAll, in that order.
    QTest::newRow("four texts, YesToAll")
        << "question4" << QMessageBox::YesToAll
        << QStringList{"NoToAll=All no", "No=One no", "YesToAll=All yes", "Yes=One yes"};
    QTest::newRow("critical two texts, No") << "critical2" << QMessageBox::No << QStringList{"No=Stop", "Yes=Go"};
}

void tst_message_box::static_functions_answer_with_the_clicked_button()
{
    QFETCH(QString, kind);
    QFETCH(Button, click);
    QFETCH(QStringList, expected_buttons);

    QStringList shown_buttons;
    // The callback records the labelled buttons before clicking, because the box is gone once the
    // call returns.
    const auto answering = when_modal([&](QWidget* dialog) {
        auto* box = qobject_cast<QMessageBox*>(dialog);
        QVERIFY(box && box->button(click));
        shown_buttons = labelled_buttons(*box);
        box->button(click)->click();
    });
    // NoButton stays if the kind matches no branch, so such a row fails the answer check.
    Button answer = QMessageBox::NoButton;
    if (kind == "information")
        answer = vtl::message_box::information(nullptr, "T", "Text");
    else if (kind == "warning")
        answer = vtl::message_box::warning(nullptr, "T", "Text");
    else if (kind == "critical")
        answer = vtl::message_box::critical(nullptr, "T", "Text");
    else if (kind == "question")
        answer = vtl::message_box::question(nullptr, "T", "Text");
    else if (kind == "question2")
        answer = vtl::message_box::question(nullptr, "T", "Text", "Continue working", "Quit now", QMessageBox::Yes);
    else if (kind == "question3")
        answer = vtl::message_box::question(nullptr, "T", "Text", "A", "B", "C");
    else if (kind == "question4")
        answer = vtl::message_box::question(nullptr, "T", "Text", "One yes", "One no", "All yes", "All no");
    else if (kind == "critical2")
        answer = vtl::message_box::critical(nullptr, "T", "Text", "Go", "Stop");
    QCOMPARE(answer, click);
    // The table lists labels in mapping order; sorting matches labelled_buttons().
    expected_buttons.sort();
    QCOMPARE(shown_buttons, expected_buttons);
}

void tst_message_box::dismissal_gives_cancel_data()
{
    QTest::addColumn<int>("mask");
    QTest::addColumn<dismissal>("how");

    // Every mask is crossed with every way of dismissing, twelve rows in all; even a box without
    // Cancel must answer Cancel.
    const QPair<const char*, int> masks[] = {
        {"Ok", QMessageBox::Ok},
        {"Yes/No", QMessageBox::Yes | QMessageBox::No},
        {"Yes/No/Cancel", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
        {"Yes/YesToAll/No/NoToAll", QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll},
    };
    const QPair<const char*, dismissal> ways[] = {
        {"Escape", dismissal::escape_key}, {"title bar", dismissal::title_bar}, {"reject", dismissal::reject_call}};
    for (const auto& m : masks)
        for (const auto& w : ways)
            QTest::addRow("%s box, %s", m.first, w.first) << m.second << w.second;
}

void tst_message_box::dismissal_gives_cancel()
{
    QFETCH(int, mask);
    QFETCH(dismissal, how);

    const auto answering = when_modal([how](QWidget* dialog) { dismiss(dialog, how); });
    QCOMPARE(vtl::message_box::question(nullptr, "T", "Text", Buttons(mask), QMessageBox::NoButton),
             QMessageBox::Cancel);
}

void tst_message_box::dismissal_of_a_box_run_by_its_caller()
{
    vtl::message_box box(QMessageBox::Question, "Continue?", "Text", QMessageBox::Yes | QMessageBox::No);
    // Even with Yes as the default, Escape on a box run through exec() must give Cancel and report
    // no clicked button.
    box.setDefaultButton(QMessageBox::Yes);
    // The spy confirms that no buttonClicked signal fires.
    QSignalSpy clicked(&box, &QMessageBox::buttonClicked);
    const auto answering = when_modal([](QWidget* dialog) { dismiss(dialog, dismissal::escape_key); });
    QCOMPARE(box.exec(), int(QMessageBox::Cancel));
    QCOMPARE(box.clickedButton(), nullptr);
    QCOMPARE(clicked.count(), 0);
}

void tst_message_box::verbose_logs_the_answer()
{
    vtl::message_box::verbose = true;
    // ignoreMessage expects exactly this debug line, so a different answer text or format fails;
    // the clicked button's text includes its mnemonic.
    QTest::ignoreMessage(QtDebugMsg, "MessageBox \"Confirm\" \"Really?\": &Yes");
    const auto clicking = click_standard_button(QMessageBox::Yes);
    QCOMPARE(vtl::message_box::question(nullptr, "Confirm", "Really?"), QMessageBox::Yes);

    // A dismissed box logs Cancel.
    QTest::ignoreMessage(QtDebugMsg, "MessageBox \"Confirm\" \"Really?\": Cancel");
    const auto answering = when_modal([](QWidget* dialog) { dismiss(dialog, dismissal::escape_key); });
    QCOMPARE(vtl::message_box::question(nullptr, "Confirm", "Really?"), QMessageBox::Cancel);
}

void tst_message_box::input_dialogs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QVariant>("expected");

    // Each callback sets 7.5, 9 and a text before answering. Cancelled double and int rows expect
    // the value passed in instead.
    QTest::newRow("double accepted") << "double" << 0 << true << QVariant(7.5);
    QTest::newRow("double cancelled keeps the value passed in") << "double" << 0 << false << QVariant(2.25);
    QTest::newRow("int accepted") << "int" << 0 << true << QVariant(9);
    QTest::newRow("int cancelled keeps the value passed in") << "int" << 0 << false << QVariant(3);
    // The items are a, b and c. Current 1 starts on b, and accepting after setting the text to c
    // gives c.
    QTest::newRow("item accepted") << "item" << 1 << true << QVariant("c");
    QTest::newRow("item cancelled gives the initial item") << "item" << 1 << false << QVariant("b");
    // An index of -1, or 3, which is past the last of three items, starts empty, and cancelling
    // gives a null string.
    QTest::newRow("item -1 starts empty, cancelled") << "item" << -1 << false << QVariant(QString());
    QTest::newRow("item past the end starts empty, cancelled") << "item" << 3 << false << QVariant(QString());
    QTest::newRow("text accepted") << "text" << 0 << true << QVariant("typed");
    QTest::newRow("text cancelled is null") << "text" << 0 << false << QVariant(QString());
    QTest::newRow("multi-line accepted") << "multi" << 0 << true << QVariant("typed");
    QTest::newRow("multi-line cancelled is null") << "multi" << 0 << false << QVariant(QString());
}

void tst_message_box::input_dialogs()
{
    QFETCH(QString, kind);
    QFETCH(int, current);
    QFETCH(bool, accept);
    QFETCH(QVariant, expected);

    const auto answering = when_modal([&](QWidget* widget) {
        auto* dialog = qobject_cast<QInputDialog*>(widget);
        QVERIFY(dialog);
        // The dialog's value changes before a cancel, which must not leak into the result.
        dialog->setDoubleValue(7.5);
        dialog->setIntValue(9);
        dialog->setTextValue(kind == "item" ? "c" : "typed");
        if (accept)
            dialog->accept();
        else
            dismiss(dialog, dismissal::escape_key);
    });
    // ok starts as the opposite of the expected value, so the check shows that the call wrote it.
    bool ok = !accept;
    QVariant result;
    if (kind == "double")
        result = vtl::input_dialog::get_double(nullptr, "T", "L", 2.25, 0, 10, 2, &ok);
    else if (kind == "int")
        result = vtl::input_dialog::get_int(nullptr, "T", "L", 3, 0, 10, 1, &ok);
    else if (kind == "item")
        result = vtl::input_dialog::get_item(nullptr, "T", "L", {"a", "b", "c"}, current, false, &ok);
    else if (kind == "text")
        result = vtl::input_dialog::get_text(nullptr, "T", "L", QLineEdit::Normal, "start", &ok);
    else if (kind == "multi")
        result = vtl::input_dialog::get_multi_line_text(nullptr, "T", "L", "start", &ok);
    QCOMPARE(ok, accept);
    QCOMPARE(result, expected);
    // QVariant equality treats a null and an empty string alike, so nullness is compared on its
    // own.
    QCOMPARE(result.toString().isNull(), expected.toString().isNull());
}

void tst_message_box::input_dialog_look_data()
{
    QTest::addColumn<bool>("flat");
    QTest::addColumn<QString>("expected_sheet");
    QTest::newRow("framed") << false << expected_input_dialog_sheet;
    QTest::newRow("flat") << true << expected_flat_input_dialog_sheet;
}

void tst_message_box::input_dialog_look()
{
    QFETCH(bool, flat);
    QFETCH(QString, expected_sheet);

    // The static switch picks the flat or the framed sheet; cleanup resets it.
    vtl::input_dialog::new_flat_style = flat;
    QString sheet;
    Qt::WindowFlags flags;
    bool multi_line = false;
    const auto answering = when_modal([&](QWidget* dialog) {
        sheet = dialog->styleSheet();
        flags = dialog->windowFlags();
        // Multi-line input must show a visible plain text editor.
        multi_line = dialog->findChild<QPlainTextEdit*>() && dialog->findChild<QPlainTextEdit*>()->isVisible();
        static_cast<QDialog*>(dialog)->reject();
    });
    // The context help hint is passed in to show that the dialog drops it. The callback rejects,
    // so the return value is not needed.
    vtl::input_dialog::get_multi_line_text(nullptr, "T", "L", "", nullptr, Qt::WindowContextHelpButtonHint);
    QCOMPARE(sheet, expected_sheet);
    QCOMPARE(flags & Qt::WindowContextHelpButtonHint, Qt::WindowFlags());
    QVERIFY(multi_line);
}

void tst_message_box::text_button_labels()
{
    QStringList labels;
    QLineEdit::EchoMode mode = QLineEdit::Normal;
    // Captures the button labels and echo mode, then rejects.
    auto capture = [&](QWidget* dialog) {
        labels = button_texts(dialog);
        mode = static_cast<QInputDialog*>(dialog)->textEchoMode();
        static_cast<QDialog*>(dialog)->reject();
    };
    auto answering = when_modal(capture);
    // The last two arguments replace the default OK and Cancel labels, and Password echo mode must
    // reach the dialog.
    vtl::input_dialog::get_text(nullptr, "T", "L", QLineEdit::Password, "x", nullptr, {}, Qt::ImhNone, "Use", "Drop");
    QCOMPARE(labels, (QStringList{"Drop", "Use"}));
    QCOMPARE(mode, QLineEdit::Password);

    // Assigning the new timer to answering deletes the previous one.
    answering = when_modal(capture);
    // Without label arguments, the default OK and Cancel labels appear.
    vtl::input_dialog::get_text(nullptr, "T", "L");
    QCOMPARE(labels, (QStringList{"Cancel", "OK"}));
}

ORBALIN_TEST_MAIN(tst_message_box)
#include "tst_message_box.moc"
