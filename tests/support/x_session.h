#pragma once

#include <QList>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QString>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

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
    virtual_x_server() = default;
    virtual_x_server(const virtual_x_server&) = delete;
    virtual_x_server& operator=(const virtual_x_server&) = delete;
    ~virtual_x_server()
    {
        if (server.state() == QProcess::NotRunning)
            return;
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished();
    }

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
    QProcess server;
};

// A program started on a display with its output forwarded; killed with the object if it still runs, so that a
// failed check does not leave it behind.
class program_on_display : public QProcess
{
public:
    explicit program_on_display(const QString& display_name)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display_name);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        setProcessEnvironment(environment);
        setProcessChannelMode(QProcess::ForwardedChannels);
    }
    program_on_display(const program_on_display&) = delete;
    program_on_display& operator=(const program_on_display&) = delete;
    ~program_on_display() override
    {
        if (state() == QProcess::NotRunning)
            return;
        kill();
        waitForFinished();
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
