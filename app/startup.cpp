#include "startup.h"

#include "engine/file_paths.h"
#include "engine/undo_copies.h"
#include "file_batch.h"
#include "open_paths_event.h"
#include "quit_signals.h"

#include "vtl/application_log.h"
#include "vtl/language.h"
#include "vtl/message_box.h"
#include "vtl/message_handler.h"
#include "vtl/proxy_style.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>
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

settings_repair::settings_repair() = default;
settings_repair::settings_repair(settings_repair&&) noexcept = default;
settings_repair::~settings_repair() = default;

settings_repair repair_settings()
{
    settings_repair repair;
    // Making a settings object reads the file's sections but none of its values. A mended file is shorter, so
    // the next settings object reads it again instead of taking what Qt keeps of the old one.
    repair.file = QSettings().fileName();
    repair.mend = settings_file::mend(repair.file);
    if (repair.mend.result != settings_file::mend_result::outcome::unmended)
        return repair;

    repair.stand_in = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::defaultFormat(), QSettings::UserScope, repair.stand_in->path());
    QSaveFile copy(QSettings().fileName());
    // Without the copy this run starts from the default settings, which is safe as well.
    if (QDir().mkpath(QFileInfo(copy.fileName()).absolutePath()) && copy.open(QIODevice::WriteOnly))
        if (copy.write(repair.mend.safe) == repair.mend.safe.size())
            copy.commit();
    return repair;
}

void tell_settings_repair(QWidget* window, const settings_repair& repair)
{
    using outcome = settings_file::mend_result::outcome;
    if (repair.mend.result == outcome::healthy)
        return;
    QStringList keys;
    for (const QString& key : repair.mend.dropped)
        keys << escaped_path(key.left(100));
    std::cerr << "Settings left out of " << escaped_path(repair.file).toStdString()
              << ", as they are of a kind the program does not store: " << keys.join(QStringLiteral(", ")).toStdString()
              << std::endl;
    const QString text =
        repair.mend.result == outcome::mended
            ? QCoreApplication::translate("startup", "Some stored settings could not be read and were left out. "
                                                     "The settings file as it was is kept as\n%1")
                  .arg(escaped_path(repair.mend.kept_as))
            : QCoreApplication::translate("startup",
                                          "Some stored settings could not be read and were left out for this run. "
                                          "The settings file could not be mended, so changes made now are not "
                                          "kept:\n%1")
                  .arg(escaped_path(repair.file));
    auto* box = new vtl::message_box(QMessageBox::Warning, QCoreApplication::translate("MainWindow", "Warning"), text,
                                     QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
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
    QTimer::singleShot(0, window, [window, settled] {
        file_batch::warn_with_file_list(
            window->actions(), window,
            MainWindow::tr("The program ended during a write last time. What became of these files:"), settled,
            "Writes of an earlier run settled");
    });
}

void post_open_request(QCoreApplication& app, const QByteArrayList& arguments)
{
    if (arguments.size() < 2)
        return;
    QStringList paths;
    QStringList undecodable;
    for (const QByteArray& path : arguments.mid(1))
        (survives_decoding(path) ? paths : undecodable) << QFileInfo(QFile::decodeName(path)).absoluteFilePath();
    QCoreApplication::postEvent(&app, new open_paths_event(paths, undecodable));
}

int run(int argc, char** argv, const std::function<void(MainWindow*)>& on_shown)
{
    prepare_process();
    orbalin_application app(argc, argv);
    quit_on_signals(app);
    const settings_repair settings = repair_settings();
    install_style();
    install_translators(vtl::get_language_suffix(QStringLiteral("lang")));
    vtl::application_log::init(&app);
    MainWindow* window = show_main_window(app);
    settle_abandoned_writes(window);
    tell_settings_repair(window, settings);
    // The application took its own options out of argc and argv; the rest is what arguments() decodes.
    post_open_request(app, QByteArrayList(argv, argv + argc));
    if (on_shown)
        on_shown(window);
    return app.exec();
}

} // namespace startup
