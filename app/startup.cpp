#include "startup.h"

#include "engine/undo_copies.h"
#include "file_batch.h"
#include "open_paths_event.h"
#include "quit_signals.h"

#include "vtl/message_handler.h"
#include "vtl/proxy_style.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <iostream>

MainWindow* main_window_factory::operator()() const
{
    auto* window = new MainWindow(nullptr);
    app.main_window = window;
    return window;
}

namespace startup {

void prepare_process()
{
    vtl::install_qt_message_handler(true, false);
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vantorel.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orbalin"));
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
}

quit_signals* quit_on_signals(orbalin_application& app)
{
    auto* bridge = new quit_signals(&app);
    QObject::connect(bridge, &quit_signals::received, &app, [&app](int number) {
        std::cerr << "Received " << quit_signals::name(number) << ": quitting once the file in hand is done."
                  << std::endl;
        QCoreApplication::postEvent(&app, new QEvent(QEvent::Quit));
    });
    return bridge;
}

void install_style()
{
    auto* style = new vtl::proxy_style;
    style->set_tooltip_delay(2000);
    QApplication::setStyle(style);
}

std::vector<QTranslator*> install_translators(const QString& lang)
{
    const std::pair<QString, QString> files[] = {
        {QStringLiteral("qt_") + lang, QLibraryInfo::location(QLibraryInfo::TranslationsPath)},
        {QStringLiteral(":/translations/") + lang, QString()},
        {QStringLiteral(":/translations/toolkit_") + lang, QString()},
    };
    std::vector<QTranslator*> translators;
    for (const auto& [file, folder] : files) {
        auto* translator = new QTranslator;
        translator->load(file, folder);
        QCoreApplication::installTranslator(translator);
        translators.push_back(translator);
    }
    return translators;
}

MainWindow* show_main_window(orbalin_application& app)
{
    MainWindow* window = main_window_factory{app}();
    QGuiApplication::setQuitOnLastWindowClosed(true);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

void settle_abandoned_writes(MainWindow* window)
{
    const QStringList settled = undo_copies::settle_abandoned();
    if (settled.isEmpty())
        return;
    std::cerr << "Writes of an earlier run settled:\n" << settled.join(QLatin1Char('\n')).toStdString() << std::endl;
    QTimer::singleShot(0, window, [window, settled] {
        file_batch::warn_with_file_list(
            window->actions(), window,
            MainWindow::tr("The program ended during a write last time. What became of these files:"), settled);
    });
}

void post_open_request(QCoreApplication& app, const QStringList& arguments)
{
    if (arguments.size() < 2)
        return;
    QStringList paths;
    for (const QString& path : arguments.mid(1))
        paths << QFileInfo(path).absoluteFilePath();
    QCoreApplication::postEvent(&app, new open_paths_event(paths));
}

} // namespace startup
