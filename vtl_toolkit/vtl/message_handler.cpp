#include "vtl/message_handler.h"

#include <QApplication>
#include <QBasicMutex>
#include <QMessageBox>
#include <QMutexLocker>
#include <QThread>

#include <atomic>
#include <iostream>

namespace vtl {

message_hook& log_message_hook = *new message_hook;

message_hook& message_hook::operator=(function fn)
{
    std::shared_ptr<const function> next;
    if (fn)
        next = std::make_shared<const function>(std::move(fn));
    std::atomic_store(&current, std::move(next));
    return *this;
}

std::shared_ptr<const message_hook::function> message_hook::get() const
{
    return std::atomic_load(&current);
}

namespace {

// Read by every logging thread.
std::atomic<bool> with_context{false};

// Constant-initialised and never destroyed, so lines written by exit handlers and late threads stay whole.
QBasicMutex console_mutex;

const char* prefix_of(QtMsgType type)
{
    switch (type) {
    case QtDebugMsg:
        return "Debug: ";
    case QtInfoMsg:
        return "Info: ";
    case QtWarningMsg:
        return "Warning: ";
    case QtCriticalMsg:
        return "Critical: ";
    case QtFatalMsg:
        return "Fatal: ";
    }
    return nullptr;
}

// A widget may only be created by a finished QApplication on its own thread; anywhere else (no application yet,
// inside its constructor, while it is torn down, a worker thread) the flushed line is all there is and Qt aborts.
// A fatal message raised while the box is up never gets here: Qt passes messages raised inside a handler to its
// default handler.
bool can_show_fatal_box()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app || QCoreApplication::startingUp() || QCoreApplication::closingDown())
        return false;
    return QThread::currentThread() == app->thread();
}

void show_fatal_box(const QString& msg)
{
    QMessageBox box(QMessageBox::Critical, QObject::tr("Fatal error"),
                    QObject::tr("%1 encountered a fatal error and must be terminated:\n%2")
                        .arg(QGuiApplication::applicationDisplayName(), msg),
                    QMessageBox::Ok);
    box.exec();
}

} // namespace

void install_qt_message_handler(bool install, bool context)
{
    with_context = context;
    qInstallMessageHandler(install ? handle_qt_message : nullptr);
}

void handle_qt_message(QtMsgType type, const QMessageLogContext& context, const QString& msg)
{
    if (msg == QLatin1String("libpng warning: iCCP: known incorrect sRGB profile"))
        return;
    const char* prefix = prefix_of(type);
    if (!prefix)
        return;

    QByteArray line = prefix + qFormatLogMessage(type, context, msg).toUtf8();
    const int nul = line.indexOf('\0');
    if (nul >= 0)
        line.truncate(nul);
    if (with_context && context.file && context.function)
        line += " (" + QByteArray(context.file) + ':' + QByteArray::number(context.line) + ", " +
                QByteArray(context.function) + ')';
    line += '\n';

    if (const auto hook = log_message_hook.get())
        (*hook)(QLatin1String(prefix) + msg + QLatin1Char('\n'));

    {
        std::ostream& stream = type == QtCriticalMsg || type == QtFatalMsg ? std::cerr : std::cout;
        QMutexLocker lock(&console_mutex);
        // One insertion, so that the tee never puts another thread's output inside the line.
        stream.write(line.constData(), line.size()).flush();
    }

    if (type == QtFatalMsg && can_show_fatal_box())
        show_fatal_box(msg);
}

void install_qsettings_global_redirect() {}

} // namespace vtl
