#pragma once

#include "application.h"
#include "mainwindow.h"

#include <QStringList>

#include <vector>

class QTranslator;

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
// The proxy style with the tooltip delay of the whole program.
void install_style();
// Qt's own, the program's and the toolkit's translators for the language, in that order; each is installed even
// when its file is missing.
std::vector<QTranslator*> install_translators(const QString& lang);
// Creates, marks and shows the main window, then hands the existing paths among the arguments (the program name
// first) to it as open-file requests, the way a desktop asks to open files.
MainWindow* show_main_window(orbalin_application& app, const QStringList& arguments);

} // namespace startup
