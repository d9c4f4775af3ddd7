/*
 * Builds dark-styled message boxes and input dialogs. Every static message helper goes through
 * run_box, which makes a message_box without buttons, adds them through add_buttons so a default
 * can be chosen, relabels them and hands the box to exec_and_log, which runs it and maps the click
 * back to a standard button. Input dialog helpers share prepare_dialog and run_dialog, and the
 * style sheet is chosen by input_dialog::new_flat_style at each call. The sheets are assembled
 * from dark_palette colours by the helpers in the anonymous namespace.
 */
#include "vtl/message_box.h"

#include "vtl/dark_palette.h"
#include "vtl/dark_theme.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace vtl {

// Process-wide switches read at each call: verbose turns on exec_and_log's debug line, and
// new_flat_style makes prepare_dialog use the flat sheet. Both start off.
bool message_box::verbose = false;
bool input_dialog::new_flat_style = false;

namespace {

using dark_palette::rgb;

QString hover_text()
{
    return dark_palette::hex(dark_palette::hover);
}

// The dimmed colour at half opacity, used for disabled button text in all three sheets.
QString disabled_text()
{
    return dark_palette::rgba(dark_palette::dimmed, QLatin1String("50%"));
}

// Used as the selection-color in both input dialog sheets.
QString selection_text()
{
    return dark_palette::short_hex(dark_palette::selection_text);
}

QString message_box_sheet()
{
    // Placeholders: %1 window background, %2 text, %3 hover text, %4 disabled text. Buttons are
    // drawn from a 3-pixel border image stretched out of the resources, swapped for another image
    // while pressed.
    return QStringLiteral(
               "* {background-color: %1;color: %2; }/*QAbstractButton { background-color: "
               "rgb(36,36,36);background-image: none;border-image: none; }*/QAbstractButton{padding-left:0.5em; "
               "padding-top: 0.5ex; padding-right: 0.5em; padding-bottom: 0.25ex; "
               "border-style:none;border-width:3px;border-image:url(:/gui/button/dark_normal.png) 3 "
               "stretch;}QAbstractButton::pressed{border-style:none;border-width:3px;border-image:url(:/gui/button/"
               "dark_pressed.png) 3 stretch;}QAbstractButton::hover{color:%3;}QAbstractButton::disabled{color:%4;}")
        .arg(rgb(dark_palette::window), rgb(dark_palette::text), hover_text(), disabled_text());
}

// Gives the label that holds the icon the message icon colour over the window colour, with no
// background image.
QString icon_label_sheet()
{
    return QStringLiteral("background: none; background-color: %1; color: %2;")
        .arg(rgb(dark_palette::window), rgb(dark_palette::message_icon_text));
}

QString input_dialog_sheet()
{
    // Adds line edit and combo box rules to the button rules. %5 fills every border, so
    // dark_palette::border alone sets edits, combo boxes, their drop-down lists and the drop-down
    // divider; %7 is the selection background, %8 the list background and %9 the selection text.
    return QStringLiteral(
               "* {background: none;background-color: %1;border-image: none;color: %2; "
               "}/*QAbstractButton { background-color: rgb(99,99,99); }*/QAbstractButton{padding-left:0.5em; "
               "padding-top: 0.5ex; padding-right: 0.5em; padding-bottom: 0.25ex; "
               "border-style:none;border-width:3px;border-image:url(:/gui/button/dark_normal.png) 3 "
               "stretch;}QAbstractButton::pressed{border-style:none;border-width:3px;border-image:url(:/gui/button/"
               "dark_pressed.png) 3 stretch;}QAbstractButton::hover{color:%3;}QAbstractButton::disabled{color:%4;}"
               "QLineEdit { border: 1px solid %5; background-color: %6; "
               "}QComboBox{padding-left:0.2em;margin-top:0px;margin-bottom:0px;outline:0px;selection-background-"
               "color:%7;font-size:12px;background-color:%8;border: 1px solid %5;selection-color:%9;}QComboBox "
               "QAbstractItemView{margin-top:0px;margin-bottom:0px;outline:0px;selection-background-color:%7;"
               "background-color:%8;border: 1px solid %5;selection-color:%9;}QComboBox "
               "QAbstractItemView::item{padding-left:0.5em;}QComboBox::drop-down{outline:0px;selection-background-"
               "color:%7;border-width:0px;border-left:1px solid %5;}QComboBox::down-arrow{image:url(:/gui/combobox/"
               "arrow.png);width:20;}")
        .arg(rgb(dark_palette::window), rgb(dark_palette::text), hover_text(), disabled_text(),
             rgb(dark_palette::border), rgb(dark_palette::input), rgb(dark_palette::selection), rgb(dark_palette::list),
             selection_text());
}

QString flat_input_dialog_sheet()
{
    // Flat variant with no button images and no borders. It takes ten colours, so %10 is the
    // selection text; %2, the text colour, also serves as the line edit's selection background and
    // as the drop-down list's text colour.
    return QStringLiteral(
               "* {background: none;background-color: %1;border-image: none;color: %2; "
               "}QAbstractButton{padding-left:0.5em; padding-top: 0.5ex; padding-right: 0.5em; padding-bottom: "
               "0.25ex; border:none;}QAbstractButton::pressed{border-style:none;border:none;}"
               "QAbstractButton::hover{color:%3;}QAbstractButton::disabled{color:%4;}QLineEdit "
               "{background:%5;color:%6;border:none;selection-background-color:%2;selection-color:%10;}"
               "QComboBox{padding-left:0.2em;margin-top:0px;margin-bottom:0px;outline:0px;selection-"
               "background-color:%7;font-size:12px;background-color:%8;border:none;selection-color:%10;"
               "color:%9;}QComboBox QAbstractItemView{margin-top:0px;margin-bottom:0px;outline:0px;selection-"
               "background-color:%7;background-color:%8;border:none;selection-color:%10;color:%2;}QComboBox "
               "QAbstractItemView::item{padding-left:0.5em;}QComboBox::drop-down{outline:0px;selection-"
               "background-color:%7;border:none;}QComboBox::down-arrow{image:url(:/gui/combobox/arrow.png);"
               "width:20;}")
        .arg(rgb(dark_palette::window), rgb(dark_palette::text), hover_text(), disabled_text(),
             rgb(dark_palette::input), rgb(dark_palette::flat_input_text), rgb(dark_palette::selection),
             rgb(dark_palette::list), rgb(dark_palette::flat_combo_text), selection_text());
}

// Buttons are added after construction rather than passed to the constructor, so that add_buttons
// can choose the default; any labels then rename the buttons that are present.
QMessageBox::StandardButton run_box(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& text,
                                    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button,
                                    const QStringList& labels = {})
{
    message_box box(icon, title, text, QMessageBox::NoButton, parent);
    message_box::add_buttons(box, buttons, default_button);
    // The labels go to the buttons present, in the order Yes, No, YesToAll, NoToAll, Cancel.
    const QMessageBox::StandardButton relabelled[] = {QMessageBox::Yes, QMessageBox::No, QMessageBox::YesToAll,
                                                      QMessageBox::NoToAll, QMessageBox::Cancel};
    int next = 0;
    // Example: Yes|No|Cancel with labels {yes, no, cancel}: Yes takes the first label and No the
    // second, YesToAll and NoToAll are absent and use none, and Cancel takes the third.
    for (const QMessageBox::StandardButton which : relabelled) {
        // Stops once every label is used, so with no labels the loop ends at once and every button
        // keeps its standard text.
        if (next == labels.size())
            break;
        if (QAbstractButton* button = box.button(which))
            button->setText(labels.at(next++));
    }
    // The result is the standard button of the click, not the relabelled text.
    return message_box::exec_and_log(box);
}

void prepare_dialog(QInputDialog& dialog, const QString& title, const QString& label)
{
    // The flag is read at each call, so changing it affects only dialogs opened afterwards.
    if (input_dialog::new_flat_style)
        style_dialog_flat(dialog);
    else
        style_dialog(dialog);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
}

bool run_dialog(QInputDialog& dialog, bool* ok)
{
    // Runs modally. The same accepted flag is both stored in ok (when given) and returned, so
    // callers can choose between the entered value and their fallback.
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (ok)
        *ok = accepted;
    return accepted;
}

void style_dialog_with(QInputDialog& dialog, const QString& sheet)
{
    // Clears the context help hint, which removes the '?' button from the title bar.
    dialog.setWindowFlags(dialog.windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // The shared tooltip and scroll bar rules come after the dialog's own rules in one sheet, so
    // where both set the same property with equal specificity, the shared rules win.
    dialog.setStyleSheet(sheet + dark_theme::tooltip_rule + dark_theme::scrollbar_rules);
}

} // namespace

message_box::message_box(QMessageBox::Icon icon, const QString& title, const QString& text,
                         QMessageBox::StandardButtons buttons, QWidget* parent)
    : QMessageBox(icon, title, text, buttons, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    // Set here rather than in run_box, so every message_box gets the dark sheet, including boxes
    // built directly.
    setStyleSheet(message_box_sheet());
}

void message_box::reject()
{
    // Every dismissal goes through here (Escape, window close), so each of them ends the box with
    // Cancel as its result code.
    done(QMessageBox::Cancel);
}

void message_box::keyPressEvent(QKeyEvent* event)
{
    // Handled before QMessageBox sees the key, so Escape cancels instead of going to QMessageBox's
    // own escape-button handling.
    if (event->matches(QKeySequence::Cancel)) {
        reject();
        return;
    }
    QMessageBox::keyPressEvent(event);
}

void message_box::closeEvent(QCloseEvent* event)
{
    // Only a visible box is rejected, so closing one that has already finished does not call done
    // a second time; the close event itself is always accepted.
    if (isVisible())
        reject();
    event->accept();
}

QMessageBox::StandardButton message_box::information(QWidget* parent, const QString& title, const QString& text,
                                                     QMessageBox::StandardButtons buttons,
                                                     QMessageBox::StandardButton default_button)
{
    return run_box(QMessageBox::Information, parent, title, text, buttons, default_button);
}

QMessageBox::StandardButton message_box::question(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton default_button)
{
    return run_box(QMessageBox::Question, parent, title, text, buttons, default_button);
}

// Labels follow run_box's fixed order, so yes_text goes to Yes and no_text to No.
QMessageBox::StandardButton message_box::question(QWidget* parent, const QString& title, const QString& text,
                                                  const QString& yes_text, const QString& no_text,
                                                  QMessageBox::StandardButton default_button)
{
    return run_box(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No, default_button,
                   {yes_text, no_text});
}

QMessageBox::StandardButton message_box::question(QWidget* parent, const QString& title, const QString& text,
                                                  const QString& yes_text, const QString& no_text,
                                                  const QString& cancel_text,
                                                  QMessageBox::StandardButton default_button)
{
    return run_box(QMessageBox::Question, parent, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                   default_button, {yes_text, no_text, cancel_text});
}

QMessageBox::StandardButton message_box::question(QWidget* parent, const QString& title, const QString& text,
                                                  const QString& yes_text, const QString& no_text,
                                                  const QString& yes_to_all_text, const QString& no_to_all_text,
                                                  QMessageBox::StandardButton default_button)
{
    // The flags list YesToAll before No, but the labels are given in run_box's walk order (Yes,
    // No, YesToAll, NoToAll), so each text reaches its own button.
    return run_box(QMessageBox::Question, parent, title, text,
                   QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll, default_button,
                   {yes_text, no_text, yes_to_all_text, no_to_all_text});
}

QMessageBox::StandardButton message_box::warning(QWidget* parent, const QString& title, const QString& text,
                                                 QMessageBox::StandardButtons buttons,
                                                 QMessageBox::StandardButton default_button)
{
    return run_box(QMessageBox::Warning, parent, title, text, buttons, default_button);
}

QMessageBox::StandardButton message_box::critical(QWidget* parent, const QString& title, const QString& text,
                                                  QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton default_button)
{
    return run_box(QMessageBox::Critical, parent, title, text, buttons, default_button);
}

QMessageBox::StandardButton message_box::critical(QWidget* parent, const QString& title, const QString& text,
                                                  const QString& yes_text, const QString& no_text,
                                                  QMessageBox::StandardButton default_button)
{
    return run_box(QMessageBox::Critical, parent, title, text, QMessageBox::Yes | QMessageBox::No, default_button,
                   {yes_text, no_text});
}

// Adds each requested standard button and makes the first suitable one the default: the one equal
// to default_button, or, when that is NoButton, the first one with AcceptRole.
void message_box::add_buttons(QMessageBox& box, QMessageBox::StandardButtons buttons,
                              QMessageBox::StandardButton default_button)
{
    // Found by Qt's internal object name; when no such label exists the restyling is skipped.
    if (auto* icon_label = box.findChild<QLabel*>(QStringLiteral("qt_msgboxex_icon_label")))
        icon_label->setStyleSheet(icon_label_sheet());
    const auto* button_box = box.findChild<QDialogButtonBox*>();
    // Doubles through the single-bit values from FirstButton to LastButton, so buttons are added
    // in ascending enum order whatever order the caller's flags were written in; Yes, for
    // instance, is always added before No.
    for (unsigned v = QMessageBox::FirstButton; v <= QMessageBox::LastButton; v <<= 1) {
        if (!(buttons & v))
            continue;
        QPushButton* added = box.addButton(QMessageBox::StandardButton(v));
        // Once a default exists, later buttons are only added; a button that could not be made is
        // skipped too.
        if (box.defaultButton() || !added)
            continue;
        // Example: Ok|Cancel with NoButton picks Ok, since it is the first with AcceptRole;
        // without a button box no default is set this way.
        const bool is_default = default_button != QMessageBox::NoButton
                                    ? v == unsigned(default_button)
                                    : button_box && button_box->buttonRole(added) == QDialogButtonBox::AcceptRole;
        if (is_default)
            box.setDefaultButton(added);
    }
}

QMessageBox::StandardButton message_box::exec_and_log(QMessageBox& box)
{
    // The return value of exec is ignored; the answer is read from the clicked button instead.
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // The debug line shows the title, the text and the clicked button's possibly relabelled text,
    // or "Cancel" when nothing was clicked.
    if (verbose)
        qDebug("MessageBox \"%s\" \"%s\": %s", qUtf8Printable(box.windowTitle()), qUtf8Printable(box.text()),
               clicked ? qUtf8Printable(clicked->text()) : "Cancel");
    // A box that ended without a clicked button reports Cancel, the same code reject passes to
    // done.
    return clicked ? box.standardButton(clicked) : QMessageBox::Cancel;
}

double input_dialog::get_double(QWidget* parent, const QString& title, const QString& label, double value, double min,
                                double max, int decimals, bool* ok, Qt::WindowFlags flags)
{
    QInputDialog dialog(parent, flags);
    prepare_dialog(dialog, title, label);
    dialog.setInputMode(QInputDialog::DoubleInput);
    // Decimals and range are set before the value, so the value is held to the caller's bounds
    // rather than to the dialog's defaults.
    dialog.setDoubleDecimals(decimals);
    dialog.setDoubleRange(min, max);
    dialog.setDoubleValue(value);
    // A rejected dialog returns the value passed in, not the one that was edited.
    return run_dialog(dialog, ok) ? dialog.doubleValue() : value;
}

int input_dialog::get_int(QWidget* parent, const QString& title, const QString& label, int value, int min, int max,
                          int step, bool* ok, Qt::WindowFlags flags)
{
    QInputDialog dialog(parent, flags);
    prepare_dialog(dialog, title, label);
    dialog.setInputMode(QInputDialog::IntInput);
    // Range first, then value, for the same reason as in get_double; a rejected dialog returns the
    // starting value.
    dialog.setIntRange(min, max);
    dialog.setIntValue(value);
    dialog.setIntStep(step);
    return run_dialog(dialog, ok) ? dialog.intValue() : value;
}

QString input_dialog::get_item(QWidget* parent, const QString& title, const QString& label, const QStringList& items,
                               int current, bool editable, bool* ok, Qt::WindowFlags flags, Qt::InputMethodHints hints)
{
    // A current index outside the list, whether negative or too large, starts with empty text; for
    // items {a, b} and current 2, the text is empty, and on cancel that empty text is returned.
    const QString initial = current >= 0 && current < items.size() ? items.at(current) : QString();
    QInputDialog dialog(parent, flags);
    prepare_dialog(dialog, title, label);
    dialog.setComboBoxItems(items);
    dialog.setTextValue(initial);
    // An editable combo box lets the user return text that is not one of the items.
    dialog.setComboBoxEditable(editable);
    dialog.setInputMethodHints(hints);
    return run_dialog(dialog, ok) ? dialog.textValue() : initial;
}

QString input_dialog::get_multi_line_text(QWidget* parent, const QString& title, const QString& label,
                                          const QString& text, bool* ok, Qt::WindowFlags flags,
                                          Qt::InputMethodHints hints)
{
    QInputDialog dialog(parent, flags);
    prepare_dialog(dialog, title, label);
    // Uses a plain text edit so the entry can span several lines.
    dialog.setOptions(QInputDialog::UsePlainTextEditForTextInput);
    dialog.setTextValue(text);
    dialog.setInputMethodHints(hints);
    // Unlike the numeric helpers, a rejected dialog yields an empty string rather than the
    // starting text.
    return run_dialog(dialog, ok) ? dialog.textValue() : QString();
}

QString input_dialog::get_text(QWidget* parent, const QString& title, const QString& label, QLineEdit::EchoMode mode,
                               const QString& text, bool* ok, Qt::WindowFlags flags, Qt::InputMethodHints hints,
                               const QString& ok_text, const QString& cancel_text)
{
    QInputDialog dialog(parent, flags);
    prepare_dialog(dialog, title, label);
    dialog.setTextValue(text);
    dialog.setTextEchoMode(mode);
    dialog.setInputMethodHints(hints);
    // An empty ok_text or cancel_text keeps the dialog's standard button text.
    if (!ok_text.isEmpty())
        dialog.setOkButtonText(ok_text);
    if (!cancel_text.isEmpty())
        dialog.setCancelButtonText(cancel_text);
    // A rejected dialog yields an empty string, whatever text it started with.
    return run_dialog(dialog, ok) ? dialog.textValue() : QString();
}

// Both styling functions add the same shared tooltip and scroll bar rules; they differ only in the
// base sheet.
void style_dialog(QInputDialog& dialog)
{
    style_dialog_with(dialog, input_dialog_sheet());
}

void style_dialog_flat(QInputDialog& dialog)
{
    style_dialog_with(dialog, flat_input_dialog_sheet());
}

} // namespace vtl
