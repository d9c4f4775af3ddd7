/*
 * Starts the program: process setup comes before the application object, then signals, style,
 * translations and log. The window is shown before abandoned writes are settled and command-line
 * files are passed on for the event loop.
 */
#include "startup.h"

#include "vtl/application_log.h"
#include "vtl/language.h"

int main(int argc, char* argv[])
{
    startup::prepare_process();
    orbalin_application app(argc, argv);
    startup::quit_on_signals(app);
    startup::install_style();
    startup::install_translators(vtl::get_language_suffix(QStringLiteral("lang")));
    vtl::application_log::init(&app);
    MainWindow* window = startup::show_main_window(app);
    startup::settle_abandoned_writes(window);
    startup::post_open_request(app, QCoreApplication::arguments());
    return app.exec();
}
