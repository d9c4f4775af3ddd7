#pragma once

#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>

class QWidget;

namespace vtl {

// The languages the system locale may select, German and English.
extern const QList<QLocale> supported_languages;
// Qt language to the suffix of translation files, images and help pages.
extern const QMap<QLocale::Language, QString> language_suffixes;

// The suffix of the locale's language, or "" when it has none.
QString get_lang_value_for_locale(const QLocale& locale);

// The stored suffix under key when it is two lower-case letters, else that of the system language when it is
// supported, else "en".
QString get_language_suffix(const QString& key);

// Asks to restart when the stored language differs from previous; true when the application is quitting.
bool ask_for_application_restart_if_language_changed(QWidget* parent, const QString& previous);

// Writes the help page of the current language (template with "%1" for the suffix) with the platform's key names
// to the temporary folder and opens it in the browser.
void open_help(const QString& page_template);

} // namespace vtl
