// Starts the built program on a virtual X server and looks at its real window.
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xproto.h>

#include "test_main.h"
#include "tool_fixture.h"
#include "x_session.h"

using test_support::children_of;

// Shares one virtual X server across its tests: initTestCase starts it once and stores its display
// name, and each test opens its own connection to that display.
class tst_program_window : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opens_dark_window_and_quits_cleanly();
    void closed_window_is_no_match();

private:
    test_support::virtual_x_server server;
    QString display_name;
};

void tst_program_window::initTestCase()
{
    // Skips the whole test case when Xvfb is missing, rather than failing it.
    if (!test_support::virtual_x_server::installed())
        QSKIP("Xvfb is not installed (scripts/setup.sh installs it)");
    display_name = server.start();
    // An empty name means the server did not come up.
    QVERIFY(!display_name.isEmpty());
}

void tst_program_window::opens_dark_window_and_quits_cleanly()
{
    const test_support::display_ptr display = test_support::open_display(display_name);
    QVERIFY2(display, qPrintable(display_name));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QVERIFY(test_support::make_tagged_jpeg(photo, {"-DateTimeOriginal=2023:07:04 10:00:00"}));

    test_support::program_on_display program(display_name);
    program.start(QStringLiteral(ORBALIN_PROGRAM), {photo});
    QVERIFY(program.waitForStarted(10000));

    Window window = 0;
    // Polls for the first window whose class is "Orbalin"; value(0) gives 0 while the list is
    // empty, so the loop keeps retrying for up to 30 s.
    QTRY_VERIFY_WITH_TIMEOUT((window = test_support::program_windows(display.get(), "Orbalin").value(0)) != 0, 30000);
    XWindowAttributes attributes;
    QVERIFY(XGetWindowAttributes(display.get(), window, &attributes));
    QCOMPARE(attributes.width, 925);
    QCOMPARE(attributes.height, 600);

    // Drawn in the theme: a good part of the window has the panel colour, and it is not a white window.
    const int area = attributes.width * attributes.height;
    const QRect whole(0, 0, attributes.width, attributes.height);
    // Retried because painting can lag behind mapping; for 925 × 600 = 555000 pixels, more than
    // 55500 must have the panel colour.
    QTRY_VERIFY_WITH_TIMEOUT(test_support::count_pixels(display.get(), window, whole, 0x2F2F2F) > area / 10, 20000);
    QVERIFY(test_support::count_pixels(display.get(), window, whole, 0xFFFFFF) < area / 10);

    // Read before the close, because a process id only names the program while it still runs.
    const QList<qint64> helpers = children_of(program.processId());

    test_support::send_close(display.get(), window);

    QVERIFY(program.waitForFinished(30000));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, program.ending());
    QCOMPARE(program.exitCode(), 0);
    // Each helper the program had must also be gone within 10 s of its exit.
    for (const qint64 helper : helpers)
        QTRY_VERIFY_WITH_TIMEOUT(!test_support::process_alive(helper), 10000);
}

// A window may close between two looks at it: the requests on it fail, the test goes on.
void tst_program_window::closed_window_is_no_match()
{
    const test_support::display_ptr display = test_support::open_display(display_name);
    QVERIFY2(display, qPrintable(display_name));
    const Window window = XCreateSimpleWindow(display.get(), DefaultRootWindow(display.get()), 0, 0, 40, 30, 0, 0, 0);
    char name[] = "probe", window_class[] = "Probe";
    XClassHint hint{name, window_class};
    // The class hint is what program_windows matches on, so "Probe" finds only this window.
    XSetClassHint(display.get(), window, &hint);
    XMapWindow(display.get(), window);
    // Syncs so that the server has mapped the window before it is looked up.
    XSync(display.get(), False);
    QCOMPARE(test_support::program_windows(display.get(), "Probe"), QList<Window>{window});

    XDestroyWindow(display.get(), window);
    XSync(display.get(), False);
    // Counts only the errors that the requests below cause.
    const int errors_before = test_support::x_errors().size();
    QCOMPARE(test_support::program_windows(display.get(), "Probe"), QList<Window>());
    QCOMPARE(test_support::window_title(display.get(), window), QString());
    QCOMPARE(test_support::count_pixels(display.get(), window, QRect(0, 0, 40, 30), 0), 0);
    XWindowAttributes attributes;
    // Xlib returns zero when the request fails on the destroyed window.
    QVERIFY(!XGetWindowAttributes(display.get(), window, &attributes));
    // Syncs so that the error reply has reached the error handler before the list is read.
    XSync(display.get(), False);

    QVERIFY(test_support::x_errors().size() > errors_before);
    // Checks that the last error names this request and this window.
    const test_support::x_error last = test_support::x_errors().last();
    QCOMPARE(last.error_code, int(BadWindow));
    QCOMPARE(last.request_code, int(X_GetWindowAttributes));
    QCOMPARE(last.resource, XID(window));
}

ORBALIN_TEST_GUILESS_MAIN(tst_program_window)
#include "tst_program_window.moc"
