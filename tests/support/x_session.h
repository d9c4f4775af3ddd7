#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>
#include <QtTest>

#include "owned_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <unistd.h>

// A virtual X server and a look at the windows a program shows on it, for the tests that start the built program.
namespace test_support {

struct display_closer
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

using display_ptr = std::unique_ptr<Display, display_closer>;

struct x_error
{
    int error_code = 0;
    int request_code = 0;
    XID resource = 0;
};

// The X errors the test's own connection got, oldest first.
inline QList<x_error>& x_errors()
{
    static QList<x_error> errors;
    return errors;
}

// Xlib's default handler ends the process; a window that closes between two requests is normal here, and the
// request that failed reports it by its return value.
inline int record_x_error(Display*, XErrorEvent* event)
{
    x_errors() << x_error{event->error_code, event->request_code, event->resourceid};
    return 0;
}

// A connection to the display whose X errors are recorded instead of ending the test.
inline display_ptr open_display(const QString& display_name)
{
    XSetErrorHandler(record_x_error);
    return display_ptr(XOpenDisplay(display_name.toLocal8Bit().constData()));
}

// Xvfb on a display it picks itself, ended with the object. It does not reset when its last client leaves: a reset
// refuses the connections that come meanwhile.
class virtual_x_server
{
public:
    static bool installed() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // The display name (":N") once the server is up, or an empty text.
    QString start()
    {
        server.start(QStandardPaths::findExecutable(QStringLiteral("Xvfb")),
                     {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset"});
        if (!server.waitForStarted(10000))
            return QString();
        // The server writes the number of the display it took to standard output.
        while (!server.canReadLine())
            if (!server.waitForReadyRead(15000))
                return QString();
        const QByteArray number = server.readLine().trimmed();
        return number.isEmpty() ? QString() : QStringLiteral(":") + QString::fromLatin1(number);
    }

private:
    owned_process server;
};

// The built program started on a display, with an environment of its own: no OpenGL integration (the program
// draws none, and the GLX one loads a driver whose allocations the leak checker cannot account for) and no session
// bus (none is started for the test's display). Its output is kept and shown, with how it ended, when a check of the
// test failed.
class program_on_display : public owned_process
{
public:
    explicit program_on_display(const QString& display_name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("none"));
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        setProcessEnvironment(environment);
        setProcessChannelMode(QProcess::MergedChannels);
    }
    ~program_on_display() override
    {
        const bool was_running = state() != QProcess::NotRunning;
        end();
        if (!QTest::currentTestFailed())
            return;
        qInfo().noquote() << "The program" << (was_running ? QByteArray("was still running") : ending())
                          << "and wrote:\n" + QString::fromLocal8Bit(readAll());
        for (const x_error& error : x_errors())
            qInfo("X error %d on request %d for 0x%lx", error.error_code, error.request_code, error.resource);
    }
};

// The viewable top-level windows of the program with the class, in stacking order.
inline QList<Window> program_windows(Display* display, const char* program_class)
{
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    QList<Window> found;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
        return found;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        // The class hint names the program whatever title a window has.
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint)) {
            if (qstrcmp(hint.res_class, program_class) == 0)
                found << children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// The window's title as the program set it (_NET_WM_NAME, UTF-8).
inline QString window_title(Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    if (XGetWindowProperty(display, window, name, 0, 1024, False, utf8, &type, &format, &items, &left, &data) !=
            Success ||
        !data)
        return QString();
    const QString title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(items));
    XFree(data);
    return title;
}

// How many pixels of the window's area have the colour (0xRRGGBB).
inline int count_pixels(Display* display, Window window, const QRect& area, unsigned long rgb)
{
    XImage* image = XGetImage(display, window, area.x(), area.y(), unsigned(area.width()), unsigned(area.height()),
                              AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int count = 0;
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == rgb)
                ++count;
    XDestroyImage(image);
    return count;
}

// The close a desktop sends when the window's close button is pressed.
inline void send_close(Display* display, Window window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

} // namespace test_support
