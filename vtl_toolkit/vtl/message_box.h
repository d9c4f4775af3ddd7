#pragma once

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace vtl {

// The program's message box: Qt's box in the dark theme, with static functions like Qt's.
//
// Dismissing a box (Escape, the title bar's close button, close() or reject()) always ends it with
// QMessageBox::Cancel, from exec() and from every static function alike, whatever buttons the box shows, and
// leaves clickedButton() null. Qt would instead answer with its escape button (No on a Yes/No box, Ok on an Ok
// box) or refuse to close a box without one. Cancel is never an answer to a question: callers act only on the
// button that means consent (Yes, Ok, ...) and treat everything else, Cancel included, as a refusal.
class message_box : public QMessageBox
{
public:
    static bool verbose;

    message_box(QMessageBox::Icon icon, const QString& title, const QString& text,
                QMessageBox::StandardButtons buttons = QMessageBox::NoButton, QWidget* parent = nullptr);

    static QMessageBox::StandardButton information(QWidget* parent, const QString& title, const QString& text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes |
                                                                                       QMessageBox::No,
                                                QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                const QString& yes_text, const QString& no_text,
                                                QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                const QString& yes_text, const QString& no_text,
                                                const QString& cancel_text,
                                                QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton question(QWidget* parent, const QString& title, const QString& text,
                                                const QString& yes_text, const QString& no_text,
                                                const QString& yes_to_all_text, const QString& no_to_all_text,
                                                QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton warning(QWidget* parent, const QString& title, const QString& text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton default_button = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget* parent, const QString& title, const QString& text,
                                                const QString& yes_text, const QString& no_text,
                                                QMessageBox::StandardButton default_button = QMessageBox::NoButton);

    // Adds the standard buttons of the mask in ascending flag order and picks the default: the given one when it
    // is in the mask, else (none given) the first button with the accept role.
    static void add_buttons(QMessageBox& box, QMessageBox::StandardButtons buttons,
                            QMessageBox::StandardButton default_button);
    // Runs the box; a dismissed box gives Cancel.
    static QMessageBox::StandardButton exec_and_log(QMessageBox& box);

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
};

// Static input prompts like Qt's, in the dark theme. Cancelled or dismissed, they give back the value passed in
// (numbers), the initial item (get_item) or a null string (texts), and set *ok to false.
namespace input_dialog {

extern bool new_flat_style;

double get_double(QWidget* parent, const QString& title, const QString& label, double value = 0,
                  double min = -2147483647, double max = 2147483647, int decimals = 1, bool* ok = nullptr,
                  Qt::WindowFlags flags = Qt::WindowFlags());
int get_int(QWidget* parent, const QString& title, const QString& label, int value = 0, int min = -2147483647,
            int max = 2147483647, int step = 1, bool* ok = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
QString get_item(QWidget* parent, const QString& title, const QString& label, const QStringList& items, int current = 0,
                 bool editable = true, bool* ok = nullptr, Qt::WindowFlags flags = Qt::WindowFlags(),
                 Qt::InputMethodHints hints = Qt::ImhNone);
QString get_multi_line_text(QWidget* parent, const QString& title, const QString& label,
                            const QString& text = QString(), bool* ok = nullptr,
                            Qt::WindowFlags flags = Qt::WindowFlags(), Qt::InputMethodHints hints = Qt::ImhNone);
QString get_text(QWidget* parent, const QString& title, const QString& label,
                 QLineEdit::EchoMode mode = QLineEdit::Normal, const QString& text = QString(), bool* ok = nullptr,
                 Qt::WindowFlags flags = Qt::WindowFlags(), Qt::InputMethodHints hints = Qt::ImhNone,
                 const QString& ok_text = QString(), const QString& cancel_text = QString());

} // namespace input_dialog

void style_dialog(QInputDialog& dialog);
void style_dialog_flat(QInputDialog& dialog);

} // namespace vtl
