#include "vtl/language.h"

#include "vtl/message_box.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>
#include <QTextStream>
#include <QUrl>

namespace vtl {

const QList<QLocale> supported_languages = {QLocale(QLocale::German), QLocale(QLocale::English)};

const QMap<QLocale::Language, QString> language_suffixes = {
    {QLocale::English, QStringLiteral("en")},
    {QLocale::French, QStringLiteral("fr")},
    {QLocale::German, QStringLiteral("de")},
    {QLocale::Korean, QStringLiteral("kr")},
};

namespace {

struct key_name
{
    const char* written;
    const char* shown;
};

// Help pages write the command key as "Ctrl" / "Strg", and "StXrg" / "CtXrl" where a literal "Ctrl" must stay.
// Applied in order, so the escaped spellings are turned into "Ctrl" after the command key was rewritten.
#ifdef Q_OS_MACOS
const key_name help_key_names[] = {{"Ctrl", "Cmd"}, {"Strg", "Cmd"}, {"StXrg", "Ctrl"}, {"CtXrl", "Ctrl"}};
#else
const key_name help_key_names[] = {{"StXrg", "Ctrl"}, {"CtXrl", "Ctrl"}};
#endif

// The suffix ends up in file paths, so anything but two lower-case letters counts as no choice.
bool is_valid_suffix(const QString& suffix)
{
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2}$"));
    return pattern.match(suffix).hasMatch();
}

} // namespace

QString get_lang_value_for_locale(const QLocale& locale)
{
    return language_suffixes.value(locale.language());
}

QString get_language_suffix(const QString& key)
{
    const QString stored = QSettings().value(key).toString();
    if (is_valid_suffix(stored))
        return stored;

    const QLocale::Language language = QLocale::system().language();
    if (language_suffixes.contains(language) && supported_languages.contains(QLocale(language)))
        return language_suffixes.value(language);
    return language_suffixes.value(QLocale::English);
}

bool ask_for_application_restart_if_language_changed(QWidget* parent, const QString& previous)
{
    if (get_language_suffix(QStringLiteral("lang")) == previous)
        return false;
    // Only the explicit "Quit now" quits: a dismissed box answers Cancel and the user keeps working.
    const auto answer = message_box::question(
        parent, QObject::tr("Application language changed"),
        QObject::tr("The application language has been changed.\nThe application needs to be restarted to use the "
                    "new language."),
        QObject::tr("Continue working"), QObject::tr("Quit now"), QMessageBox::Yes);
    if (answer != QMessageBox::No)
        return false;
    QCoreApplication::quit();
    return true;
}

void open_help(const QString& page_template)
{
    QString lang = get_language_suffix(QStringLiteral("lang"));
    QString path = page_template.arg(lang);
    if (!QFile::exists(path)) {
        lang = QStringLiteral("en");
        path = page_template.arg(lang);
    }

    QFile page(path);
    if (!page.open(QIODevice::ReadOnly)) {
        qWarning() << "Could not open help file for language" << lang << "with template" << page_template
                   << "resulting in" << path;
        return;
    }
    QString text = QString::fromUtf8(page.readAll());
    page.close();
    for (const key_name& key : help_key_names)
        text.replace(QLatin1String(key.written), QLatin1String(key.shown));

    // QDir::tempPath() is empty when the folder does not exist; the page must not land in "/" then.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty()) {
        qWarning() << "Could not write help file: no temporary folder";
        return;
    }
    const QString prefix = QCoreApplication::applicationName().toLower().remove(QLatin1Char(' '));
    const QString output_path = folder + QStringLiteral("/%1_help_%2.html").arg(prefix, lang);
    QSaveFile output(output_path);
    bool written = output.open(QIODevice::WriteOnly);
    if (written) {
        QTextStream stream(&output);
        stream.setCodec("UTF-8");
        stream << text;
        stream.flush();
        written = output.commit();
    }
    if (!written) {
        qWarning() << "Could not write help file" << output_path << ":" << output.errorString();
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(output_path));
}

} // namespace vtl
