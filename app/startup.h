#pragma once

#include "application.h"
#include "mainwindow.h"
#include "settings_file.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;
class QTranslator;
class quit_signals;

using orbalin_application = vtl::application<MainWindow>;

// Creates the main window and makes it the one the application object hands its events to.
struct main_window_factory
{
    orbalin_application& app;

    MainWindow* operator()() const;
};

namespace startup {

// Message handler, identity and high-DPI scaling: what must be in place before the application object exists.
void prepare_process();
// SIGTERM, SIGINT and SIGHUP then quit the way a quit from the desktop does: the windows close, or a running sync or
// removal finishes the file in hand and stops, or a running undo goes on to its end, and the program ends after it.
quit_signals* quit_on_signals(orbalin_application& app);
// What the start did about the settings files.
struct settings_repair
{
    settings_repair();
    settings_repair(settings_repair&&) noexcept;
    ~settings_repair();

    // A file the settings are read from, and what became of it.
    struct checked_file
    {
        QString file;
        settings_file::mend_result mend;
    };
    // The user's own files, mended; the files set for all users, only checked (settings_file::files_read).
    std::vector<checked_file> user;
    std::vector<checked_file> system;
    // This run's folders for the user's and the system settings, holding safe copies of the scope's files when one
    // of them holds values left out and was not mended, or was left unread in its place; they go with the object.
    std::unique_ptr<QTemporaryDir> user_stand_in;
    std::unique_ptr<QTemporaryDir> system_stand_in;
};

// Mends the user's settings files before anything reads them (settings_file::mend), setting aside unread those that
// are no regular files or too large. When one cannot be written again or set aside, or a file set for all users
// holds values to leave out or is such a file, this run reads that scope's settings from safe copies in a private
// folder instead, so that nothing reads the values left out or opens such a file; writes to such copies are lost.
// Call once, after the application identity is set and before the first settings are read.
settings_repair repair_settings();
// Says once, after the window shows, what repair_settings did about the files that needed it: a log line for each
// and one warning on the window.
void tell_settings_repair(QWidget* window, const settings_repair& repair);
// The proxy style with the tooltip delay of the whole program.
void install_style();
// Qt's own, the program's and the toolkit's translators for the language, in that order; each is installed even
// when its file is missing.
std::vector<QTranslator*> install_translators(const QString& lang);
// Creates the main window through the factory, lets it delete itself on close and shows it.
MainWindow* show_main_window(orbalin_application& app);
// Settles what runs of the program that no longer run left in their undo data (writes and undos cut off, copies of
// files changed since), and tells the user once the window shows what became of each file.
void settle_abandoned_writes(MainWindow* window);
// Hands every path among the arguments (the program name first, each as the bytes it was given) to the application
// as one request to open them, made absolute; the window names those it cannot load, names that do not survive
// decoding without looking them up.
void post_open_request(QCoreApplication& app, const QByteArrayList& arguments);

// The program: the steps above in their order, the settings repaired before the first is read and the command line
// handed to the shown window, then the event loop, whose exit code it returns. on_shown runs with the window just
// before the event loop starts; a test watches the program through it.
int run(int argc, char** argv, const std::function<void(MainWindow*)>& on_shown = {});

} // namespace startup
