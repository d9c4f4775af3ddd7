#pragma once

#include "application.h"
#include "mainwindow.h"

#include <QStringList>

#include <vector>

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
// SIGTERM and SIGINT then quit the way a quit from the desktop does: the windows close, or a running action
// finishes the file in hand, stops, and the program ends after it.
quit_signals* quit_on_signals(orbalin_application& app);
// The proxy style with the tooltip delay of the whole program.
void install_style();
// Qt's own, the program's and the toolkit's translators for the language, in that order; each is installed even
// when its file is missing.
std::vector<QTranslator*> install_translators(const QString& lang);
// Creates the main window through the factory, lets it delete itself on close and shows it.
MainWindow* show_main_window(orbalin_application& app);
// Settles the writes that a run of the program which ended without cleaning up left in flight, and tells the user
// once the window shows what became of each file.
void settle_abandoned_writes(MainWindow* window);
// Hands every path among the arguments (the program name first) to the application as one request to open them,
// made absolute; the window names those it cannot load.
void post_open_request(QCoreApplication& app, const QStringList& arguments);

} // namespace startup
