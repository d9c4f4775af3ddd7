#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace vtl {

// Receives every message as its prefix, the raw text and a line break; called on the logging thread.
extern std::function<void(QString)> log_message_hook;

// Installs handle_qt_message as Qt's message handler (or Qt's default handler when install is false); with_context
// appends the source position to every line.
void install_qt_message_handler(bool install, bool with_context);

void handle_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& msg);

// Nothing to redirect on this platform.
void install_qsettings_global_redirect();

} // namespace vtl
