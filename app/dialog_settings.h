#pragma once

#include <QDialog>

namespace vtl {
class combobox;
class datetime_format_selector;
} // namespace vtl

// The settings dialog: date and time display formats and the interface language. Every choice is stored as it
// is made; the dialog has no OK or Cancel button and is kept for every opening.
class dialog_settings : public QDialog
{
    Q_OBJECT

public:
    dialog_settings();

    vtl::combobox* language_combobox;
    vtl::datetime_format_selector* format_selector;

private:
    void language_changed_handler(int index);
};
