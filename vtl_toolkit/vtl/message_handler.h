#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <memory>

namespace vtl {

// A function that any thread may replace or clear while other threads call it: each call runs the function that
// was set when the call began.
class message_hook
{
public:
    using function = std::function<void(QString)>;

    message_hook& operator=(function fn);
    explicit operator bool() const { return bool(get()); }
    // The current function, or null; the caller's copy stays valid while another thread replaces it.
    std::shared_ptr<const function> get() const;

private:
    std::shared_ptr<const function> current;
};

// Receives every message as its prefix, the raw text and a line break; called on the logging thread. Never
// destroyed, so that threads logging while the program exits find it.
extern message_hook& log_message_hook;

// Installs handle_qt_message as Qt's message handler (or Qt's default handler when install is false); with_context
// appends the source position to every line.
void install_qt_message_handler(bool install, bool with_context);

void handle_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& msg);

// Nothing to redirect on this platform.
void install_qsettings_global_redirect();

} // namespace vtl
