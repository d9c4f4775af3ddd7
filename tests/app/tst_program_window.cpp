// Starts the built program on a virtual X server and looks at its real window.
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "tool_fixture.h"

namespace {

struct display_closer
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};

using display_ptr = std::unique_ptr<Display, display_closer>;

// The viewable top-level window of the program with the class, or 0.
Window find_window(Display* display, const char* program_class)
{
    Window root_return = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &count))
        return 0;
    for (unsigned i = 0; i < count && !found; ++i) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable)
            continue;
        // Qt leaves WM_NAME empty without a window manager; the class hint names the program.
        XClassHint hint{};
        if (XGetClassHint(display, children[i], &hint)) {
            if (qstrcmp(hint.res_class, program_class) == 0)
                found = children[i];
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
    }
    if (children)
        XFree(children);
    return found;
}

// How many pixels of the window have the colour (0xRRGGBB).
int count_pixels(Display* display, Window window, int width, int height, unsigned long rgb)
{
    XImage* image = XGetImage(display, window, 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image)
        return 0;
    int count = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFF) == rgb)
                ++count;
    XDestroyImage(image);
    return count;
}

// The processes whose parent is pid.
QList<qint64> children_of(qint64 pid)
{
    QList<qint64> children;
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 child = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (comm) state ppid ...": the name may hold blanks, so read after its closing parenthesis.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid)
            children << child;
    }
    return children;
}

} // namespace

class tst_program_window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void opens_dark_window_and_quits_cleanly();

private:
    QProcess server;
    QString display_name;
};

void tst_program_window::initTestCase()
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        QSKIP("Xvfb is not installed (scripts/setup.sh installs it)");
    // The server picks a free display and writes its number to standard output.
    server.start(xvfb, {"-displayfd", "1", "-screen", "0", "1280x800x24", "-nolisten", "tcp"});
    QVERIFY(server.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(server.canReadLine(), 15000);
    const QByteArray number = server.readLine().trimmed();
    QVERIFY(!number.isEmpty());
    display_name = QStringLiteral(":") + QString::fromLatin1(number);
}

void tst_program_window::cleanupTestCase()
{
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        server.waitForFinished();
    }
}

void tst_program_window::opens_dark_window_and_quits_cleanly()
{
    display_ptr display(XOpenDisplay(display_name.toLatin1().constData()));
    QVERIFY2(display, qPrintable(display_name));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(test_support::make_tagged_jpeg(photo, {"-DateTimeOriginal=2023:07:04 10:00:00"}));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display_name);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess program;
    // A failed check must not leave the program running.
    const auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(ORBALIN_PROGRAM), {photo});
    QVERIFY(program.waitForStarted(10000));

    Window window = 0;
    QTRY_VERIFY_WITH_TIMEOUT((window = find_window(display.get(), "Orbalin")) != 0, 30000);
    XWindowAttributes attributes;
    QVERIFY(XGetWindowAttributes(display.get(), window, &attributes));
    QCOMPARE(attributes.width, 925);
    QCOMPARE(attributes.height, 600);

    // Drawn in the theme: a good part of the window has the panel colour, and it is not a white window.
    const int area = attributes.width * attributes.height;
    QTRY_VERIFY_WITH_TIMEOUT(
        count_pixels(display.get(), window, attributes.width, attributes.height, 0x2F2F2F) > area / 10, 20000);
    QVERIFY(count_pixels(display.get(), window, attributes.width, attributes.height, 0xFFFFFF) < area / 10);

    const QList<qint64> helpers = children_of(program.processId());

    // The close a desktop sends when its close button is pressed.
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = long(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display.get(), window, False, NoEventMask, &close);
    XFlush(display.get());

    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    for (const qint64 helper : helpers)
        QTRY_VERIFY_WITH_TIMEOUT(!test_support::process_alive(helper), 10000);
}

QTEST_GUILESS_MAIN(tst_program_window)
#include "tst_program_window.moc"
