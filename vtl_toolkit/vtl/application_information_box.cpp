/*
 * Builds a plain-text report of the operating system, ABI, compiler, application name and version,
 * build time, component versions and caller-given entries, and shows it in an information message
 * box. install creates a Ctrl+Shift+G shortcut as a child of the parent. Its handler holds a moved
 * copy of the extra entries and rebuilds the text on every press.
 */
#include "vtl/application_information_box.h"

#include "vtl/build_info.h"
#include "vtl/git_version.h"
#include "vtl/message_box.h"

#include <QCoreApplication>
#include <QShortcut>
#include <QSysInfo>

namespace vtl {

namespace {

QString information_text(const QMap<QString, QString>& extra)
{
    QString text = QStringLiteral("OS: %1\n").arg(QSysInfo::prettyProductName());
    text += QStringLiteral("ABI: %1\n").arg(QSysInfo::buildAbi());
    text += QStringLiteral("%1 Version: \"%2\"\n")
                .arg(QLatin1String(build_info::compiler_name), QLatin1String(build_info::compiler_version));
    text += QStringLiteral("\nApplication: %1\nVersion: %2\n")
                .arg(QCoreApplication::applicationName(), QCoreApplication::applicationVersion());
    // __DATE__ pads a one-digit day with a blank ("Nov  1 2023").
    text += QStringLiteral("Build: ") + QString::fromLatin1(__DATE__ " " __TIME__).simplified() + QLatin1Char('\n');
    text += QLatin1Char('\n') + QString::fromStdString(git_version::versions_formatted());
    // The extra entries follow a blank line, in QMap key order, one "key:<tab><tab>value" line
    // each.
    if (!extra.isEmpty()) {
        text += QLatin1Char('\n');
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            text += QStringLiteral("%1:\t\t%2\n").arg(it.key(), it.value());
    }
    return text;
}

} // namespace

void application_information_box::install(QWidget* parent, QMap<QString, QString> extra)
{
    auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G), parent);
    // ApplicationShortcut makes the key fire while any window of the application is active;
    // because the parent is the connection's context, the handler is disconnected when the parent
    // goes away.
    shortcut->setContext(Qt::ApplicationShortcut);
    QObject::connect(shortcut, &QShortcut::activated, parent,
                     [parent, extra = std::move(extra)] { show_information(parent, extra); });
}

void application_information_box::show_information(QWidget* parent, const QMap<QString, QString>& extra)
{
    message_box::information(parent, QStringLiteral("Application Information"), information_text(extra),
                             QMessageBox::Ok, QMessageBox::NoButton);
}

} // namespace vtl
