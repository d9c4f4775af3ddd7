/*
 * Runs the program's start in a fixed order: the process identity and message handling before the
 * application object exists, then quitting on signals, the settings repair before any settings are
 * read, the style and translators, and then the main window. The warnings and the command-line
 * open request follow the window, and the event loop comes last. The settings repair mends the
 * user's files and their locks and only checks the system files. When a scope still holds a file
 * that must not be read, QSettings::setPath points that scope to a temporary folder of safe
 * copies, and that folder lives as long as the returned settings_repair. run keeps that result
 * until exec returns, and tell_settings_repair reports each file that was not healthy once on
 * stderr, gathered into one warning box.
 */
#include "startup.h"

#include "engine/file_paths.h"
#include "engine/undo_copies.h"
#include "open_paths_event.h"
#include "quit_signals.h"

#include "vtl/application_log.h"
#include "vtl/language.h"
#include "vtl/message_box.h"
#include "vtl/message_handler.h"
#include "vtl/proxy_style.h"

#include <QFileInfo>
#include <QLibraryInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

#include <iostream>

MainWindow* main_window_factory::operator()() const
{
    // Created without a parent, so no other object deletes it; show_main_window lets it delete
    // itself on close.
    auto* window = new MainWindow(nullptr);
    app.main_window = window;
    return window;
}

namespace startup {

void prepare_process()
{
    vtl::install_qt_message_handler(true, false);
    // The organisation and application names decide which files settings_file::files_read lists,
    // so they must be set before repair_settings runs.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("vantorel.com"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    QGuiApplication::setApplicationDisplayName(QStringLiteral("Orbalin"));
    // Qt only honours AA_EnableHighDpiScaling when it is set before the application object is
    // constructed, which is why it belongs here.
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
}

quit_signals* quit_on_signals(orbalin_application& app)
{
    // Parented to the application, which deletes it, so run can ignore the returned pointer.
    auto* bridge = new quit_signals(&app);
    // With the application as context object, the connection ends when the application is
    // destroyed, so the captured reference cannot outlive it.
    QObject::connect(bridge, &quit_signals::received, &app, [&app](int number) {
        std::cerr << "Received " << quit_signals::name(number)
                  << ": quitting; a sync or removal stops after the file in hand, an undo is finished first."
                  << std::endl;
        // Posting a Quit event rather than quitting directly lets the application's own quit
        // handling decide what closes and what finishes first. A posted event is only handled once
        // the event loop runs it.
        QCoreApplication::postEvent(&app, new QEvent(QEvent::Quit));
    });
    return bridge;
}

// Defaulted here rather than in the header, so that std::unique_ptr<QTemporaryDir> is destroyed
// where QTemporaryDir is a complete type; the header only declares it.
settings_repair::settings_repair() = default;
settings_repair::settings_repair(settings_repair&&) noexcept = default;
settings_repair::~settings_repair() = default;

namespace {

// Points the scope to a private folder holding safe copies of its files when one of them would be read with values
// to leave out, or must not be read at all. Without the copies this run goes without the scope's settings, which is
// safe as well.
std::unique_ptr<QTemporaryDir> stand_in(const settings_file::chain& chain, QSettings::Scope scope,
                                        const std::vector<settings_repair::checked_file>& files)
{
    using outcome = settings_file::mend_result::outcome;
    QList<QByteArray> texts;
    bool needed = false;
    for (const settings_repair::checked_file& checked : files) {
        // Every recorded entry adds its safe text in the order it was recorded, so write_stand_in
        // gets the texts in lookup order.
        texts << checked.mend.safe;
        // Only unmended and unread call for copies: a mended or set-aside file no longer leaves
        // anything unsafe at its path.
        needed = needed || checked.mend.result == outcome::unmended || checked.mend.result == outcome::unread;
    }
    if (!needed)
        return nullptr;
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid()) {
        // An empty path would read the files under the root folder; under a file no settings file can exist.
        QSettings::setPath(QSettings::defaultFormat(), scope, QStringLiteral("/dev/null"));
        return folder;
    }
    // From here on, the scope reads only the chain's application and organisation files in this
    // folder, so no original file of the scope is opened again this run.
    QSettings::setPath(QSettings::defaultFormat(), scope, folder->path());
    settings_file::write_stand_in(chain, folder->path(), texts);
    return folder;
}

} // namespace

settings_repair repair_settings()
{
    settings_repair repair;
    const settings_file::chain chain = settings_file::files_read();
    // A user's file can be a system one too: the system files are checked as the user's left them.
    for (const QString& file : chain.user) {
        repair.user.push_back({file, settings_file::mend(file)});
        // Only a lock that needed action is recorded, next to the user's files, so that it is
        // reported; a healthy lock leaves no entry.
        for (const QString& lock : settings_file::locks_of(file))
            if (settings_file::mend_result locked = settings_file::mend_lock(lock);
                locked.result != settings_file::mend_result::outcome::healthy)
                repair.user.push_back({lock, std::move(locked)});
    }
    for (const QString& file : chain.system)
        repair.system.push_back({file, settings_file::check(file)});
    repair.user_stand_in = stand_in(chain, QSettings::UserScope, repair.user);
    repair.system_stand_in = stand_in(chain, QSettings::SystemScope, repair.system);
    return repair;
}

void tell_settings_repair(QWidget* window, const settings_repair& repair)
{
    using outcome = settings_file::mend_result::outcome;
    QStringList kept;
    QStringList set_aside;
    QStringList unmended;
    QStringList unread;
    QStringList shared;
    // User files come before system ones, so the log lines and each list keep that order.
    for (const auto* files : {&repair.user, &repair.system}) {
        for (const settings_repair::checked_file& checked : *files) {
            const outcome result = checked.mend.result;
            if (result == outcome::healthy)
                continue;
            const QString file = escaped_path(checked.file);
            if (result == outcome::set_aside || result == outcome::unread) {
                const QString fate = result == outcome::set_aside
                                         ? QStringLiteral("set aside as ") + escaped_path(checked.mend.kept_as)
                                         : QStringLiteral("left where it is");
                std::cerr << "Settings file " << file.toStdString()
                          << " not read, as it is not a regular file or is larger than " << settings_file::largest_file
                          << " bytes; " << fate.toStdString() << std::endl;
            } else {
                QStringList keys;
                for (const QString& key : checked.mend.dropped)
                    keys << escaped_path(key.left(100));
                std::cerr << "Settings left out of " << file.toStdString()
                          << ", as they are of a kind the program does not store: "
                          << keys.join(QStringLiteral(", ")).toStdString() << std::endl;
            }
            // System files go to one list whatever their outcome, as they are left as they are.
            // User files are sorted by outcome, and the last else takes unmended, the only outcome
            // left after the checks above.
            if (files == &repair.system)
                shared << file;
            else if (result == outcome::mended)
                kept << escaped_path(checked.mend.kept_as);
            else if (result == outcome::set_aside)
                set_aside << QCoreApplication::translate("startup", "%1 was renamed to %2")
                                 .arg(file, escaped_path(checked.mend.kept_as));
            else if (result == outcome::unread)
                unread << file;
            else
                unmended << file;
        }
    }
    const QString line_break = QStringLiteral("\n");
    QStringList paragraphs;
    // Picks the singular text for exactly one path and the plural otherwise, and adds nothing for
    // an empty list. QT_TRANSLATE_NOOP only marks the texts for extraction; translate looks them
    // up here at run time.
    const auto say = [&](const QStringList& paths, const char* one, const char* several) {
        if (!paths.isEmpty())
            paragraphs << QCoreApplication::translate("startup", paths.size() == 1 ? one : several)
                              .arg(paths.join(line_break));
    };
    say(kept,
        QT_TRANSLATE_NOOP("startup", "Some stored settings could not be read and were left out. The settings file "
                                     "as it was is kept as\n%1"),
        QT_TRANSLATE_NOOP("startup", "Some stored settings could not be read and were left out. The settings files "
                                     "as they were are kept as\n%1"));
    say(set_aside,
        QT_TRANSLATE_NOOP("startup", "A settings file was not read, as it is not a regular file or is larger than any "
                                     "settings file the program writes. It was set aside:\n%1"),
        QT_TRANSLATE_NOOP("startup", "Some settings files were not read, as they are not regular files or are larger "
                                     "than any settings file the program writes. They were set aside:\n%1"));
    say(unmended,
        QT_TRANSLATE_NOOP("startup", "Some stored settings could not be read and were left out for this run. The "
                                     "settings file could not be mended, so changes made now are not kept:\n%1"),
        QT_TRANSLATE_NOOP("startup", "Some stored settings could not be read and were left out for this run. The "
                                     "settings files could not be mended, so changes made now are not kept:\n%1"));
    say(unread,
        QT_TRANSLATE_NOOP("startup", "A settings file was not read, as it is not a regular file or is larger than any "
                                     "settings file the program writes. It could not be set aside, so changes made "
                                     "now are not kept:\n%1"),
        QT_TRANSLATE_NOOP("startup", "Some settings files were not read, as they are not regular files or are larger "
                                     "than any settings file the program writes. They could not be set aside, so "
                                     "changes made now are not kept:\n%1"));
    // One text serves any number of system files, so the same string is passed as both forms.
    const char* const for_all = QT_TRANSLATE_NOOP("startup", "Some settings made for all users of this computer could "
                                                             "not be read and were left out for this run. These files "
                                                             "are left as they are:\n%1");
    say(shared, for_all, for_all);
    if (paragraphs.isEmpty())
        return;
    // The paragraphs are separated by a blank line. open() shows the box window-modal and returns
    // at once, so the start goes on to the event loop, and WA_DeleteOnClose frees the box once it
    // is dismissed.
    auto* box = new vtl::message_box(QMessageBox::Warning, QCoreApplication::translate("MainWindow", "Warning"),
                                     paragraphs.join(line_break + line_break), QMessageBox::Ok, window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void install_style()
{
    auto* style = new vtl::proxy_style;
    style->set_tooltip_delay(2000);
    // QApplication::setStyle takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(style);
}

std::vector<QTranslator*> install_translators(const QString& lang)
{
    // Qt's own catalogue is looked up in Qt's translation folder. The other two have no folder, so
    // their names are used as they stand, as resource paths.
    const std::pair<QString, QString> files[] = {
        {QStringLiteral("qt_") + lang, QLibraryInfo::location(QLibraryInfo::TranslationsPath)},
        {QStringLiteral(":/translations/") + lang, QString()},
        {QStringLiteral(":/translations/toolkit_") + lang, QString()},
    };
    std::vector<QTranslator*> translators;
    for (const auto& [file, folder] : files) {
        // Translators have no parent and are never deleted here, so they stay installed for the
        // whole run. Qt searches installed translators from the last installed to the first, so
        // the toolkit's text wins over the program's and Qt's where they share a context and
        // source text.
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
    // A zero-time single shot runs only once the event loop runs, after the window has shown. With
    // the window as context, the call is dropped if the window is deleted first.
    QTimer::singleShot(0, window, [window, settled] { window->warn_settled(settled); });
}

void post_open_request(QCoreApplication& app, const QByteArrayList& arguments)
{
    // arguments[0] is the program name, so with nothing after it no event is posted.
    if (arguments.size() < 2)
        return;
    QStringList paths;
    QStringList undecodable;
    for (const QByteArray& path : arguments.mid(1))
        (survives_decoding(path) ? paths : undecodable) << QFileInfo(QFile::decodeName(path)).absoluteFilePath();
    // Posted rather than sent, so the window handles it from the event loop after it is shown.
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
    // Needs the window as the parent of its box, so it follows show_main_window.
    tell_settings_repair(window, settings);
    // The application took its own options out of argc and argv; the rest is what arguments() decodes.
    post_open_request(app, QByteArrayList(argv, argv + argc));
    if (on_shown)
        on_shown(window);
    return app.exec();
}

} // namespace startup
