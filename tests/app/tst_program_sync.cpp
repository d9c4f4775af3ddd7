// Drives the built program on a virtual X server as a user would: files on its command line, a mode click, Sync
// with its question answered, Undo; the files are checked with the tool after each step.
#include "mainwindow.h"

#include "vtl/button_dark.h"
#include "vtl/form_widgets.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>

#include "gps_files.h"
#include "x_session.h"

using test_support::file_contents;
using test_support::gps_state;
using test_support::program_windows;
using test_support::window_title;

namespace {

// Whether the program shows a window with the title (the platform adds the program's name after it).
bool shows_window(Display* display, const QString& title)
{
    for (const Window window : program_windows(display, "Orbalin"))
        if (window_title(display, window).startsWith(title))
            return true;
    return false;
}

// A click of the left button at the point of the window, through the server's input path.
void click_at(Display* display, Window window, QPoint point)
{
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), point.x(), point.y(), &x, &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent(display, 1, True, CurrentTime);
    XTestFakeButtonEvent(display, 1, False, 20);
    XFlush(display);
}

void press_key(Display* display, KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    XTestFakeKeyEvent(display, code, True, CurrentTime);
    XTestFakeKeyEvent(display, code, False, 20);
    XFlush(display);
}

// Polls the condition until it holds or the time is up; unlike QTRY_*, the time the condition itself takes (a run
// of the tool) counts.
bool within(int ms, const std::function<bool()>& condition)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(100);
    }
    return true;
}

} // namespace

class tst_program_sync : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sync_and_undo_as_a_user();
    void removal_and_undo_as_a_user();

private:
    test_support::virtual_x_server server;
    QString display_name;
};

void tst_program_sync::initTestCase()
{
    if (!test_support::virtual_x_server::installed())
        QSKIP("Xvfb is not installed (scripts/setup.sh installs it)");
    display_name = server.start();
    QVERIFY(!display_name.isEmpty());
}

void tst_program_sync::sync_and_undo_as_a_user()
{
    test_support::display_ptr display(XOpenDisplay(display_name.toLatin1().constData()));
    QVERIFY2(display, qPrintable(display_name));
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor))
        QSKIP("the X server has no XTEST extension to click with");

    // Where the controls lie: the same window, built here on the offscreen platform.
    MainWindow layout(nullptr);
    layout.show();
    QVERIFY(QTest::qWaitForWindowExposed(&layout));
    const auto centre = [&layout](QWidget* widget) { return widget->mapTo(&layout, widget->rect().center()); };
    const QPoint radio_previous = centre(layout.radio_previous);
    const QPoint sync = centre(layout.button_sync);
    const QPoint undo = centre(layout.button_undo);
    const QRect table(layout.table_view->mapTo(&layout, QPoint(0, 0)), layout.table_view->size());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath("1_own.jpg"), near = dir.filePath("2_near.jpg"), far = dir.filePath("3_far.jpg");
    QVERIFY(test_support::make_tagged_jpeg(own, {"-DateTimeOriginal=2020:05:01 10:00:00", "-GPS:GPSLatitude=10.5",
                                                 "-GPS:GPSLatitudeRef=S", "-GPS:GPSLongitude=20.25",
                                                 "-GPS:GPSLongitudeRef=W"}));
    QVERIFY(test_support::make_tagged_jpeg(near, {"-DateTimeOriginal=2020:05:01 10:01:00"}));
    QVERIFY(test_support::make_tagged_jpeg(far, {"-DateTimeOriginal=2020:05:02 10:00:00"}));
    const QByteArray own_bytes = file_contents(own), far_bytes = file_contents(far), near_before = gps_state(near);
    const QByteArray near_exif = test_support::run_tool({"-b", "-EXIF", near});
    QVERIFY(!near_exif.isEmpty());

    test_support::program_on_display program(display_name);
    program.start(QStringLiteral(ORBALIN_PROGRAM), {own, near, far});
    QVERIFY(program.waitForStarted(10000));

    QList<Window> windows;
    QTRY_VERIFY_WITH_TIMEOUT((windows = program_windows(display.get(), "Orbalin")).size() == 1, 30000);
    const Window window = windows.first();

    // The files are listed once the table's second row shows its alternate background, rgb(68,68,68); a click
    // before that would find Sync still disabled.
    QVERIFY(within(30000, [&] { return test_support::count_pixels(display.get(), window, table, 0x444444) > 5000; }));

    // The previous-photo mode: the file a minute after the tagged one gets its position, the one a day later none.
    click_at(display.get(), window, radio_previous);
    // The rows show once loading has ended and Sync is enabled: one click brings the first question, "Could not
    // assign a GPS position to all files...".
    click_at(display.get(), window, sync);
    QVERIFY(within(10000, [&] { return shows_window(display.get(), "Continue?"); }));
    // Return takes the default answer, "Continue anyway"; the box takes the keyboard once it has been activated.
    QVERIFY(within(10000, [&] {
        press_key(display.get(), XK_Return);
        QTest::qWait(200);
        return !shows_window(display.get(), "Continue?");
    }));

    QVERIFY(within(30000, [&] { return gps_state(near).contains("-GPS:GPSLatitude=10.5\n"); }));
    const QByteArray synced = gps_state(near);
    QVERIFY2(synced.contains("-GPS:GPSLatitudeRef=S\n") && synced.contains("-GPS:GPSLongitude=20.25\n") &&
                 synced.contains("-GPS:GPSLongitudeRef=W\n"),
             synced.constData());
    QCOMPARE(file_contents(own), own_bytes);
    QCOMPARE(file_contents(far), far_bytes);

    click_at(display.get(), window, undo);
    QVERIFY(within(30000, [&] { return gps_state(near) == near_before; }));
    QCOMPARE(test_support::run_tool({"-b", "-EXIF", near}), near_exif);
    QCOMPARE(file_contents(own), own_bytes);
    QCOMPARE(file_contents(far), far_bytes);

    test_support::send_close(display.get(), window);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
}

void tst_program_sync::removal_and_undo_as_a_user()
{
    test_support::display_ptr display(XOpenDisplay(display_name.toLatin1().constData()));
    QVERIFY2(display, qPrintable(display_name));
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor))
        QSKIP("the X server has no XTEST extension to click with");

    MainWindow layout(nullptr);
    layout.show();
    QVERIFY(QTest::qWaitForWindowExposed(&layout));
    const auto centre = [&layout](QWidget* widget) { return widget->mapTo(&layout, widget->rect().center()); };
    const QPoint remove = centre(layout.button_delete_gps);
    const QPoint undo = centre(layout.button_undo);
    const QRect table(layout.table_view->mapTo(&layout, QPoint(0, 0)), layout.table_view->size());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("1_first.jpg"), second = dir.filePath("2_second.jpg");
    for (const QString& path : {first, second})
        QVERIFY(test_support::make_tagged_jpeg(path, {"-DateTimeOriginal=2020:05:01 10:00:00", "-GPS:GPSLatitude=10.5",
                                                      "-GPS:GPSLatitudeRef=S", "-GPS:GPSAltitude=244927/940",
                                                      "-XMP-exif:GPSLatitude=-10.5",
                                                      "-XMP-exif:GPSAltitude=1875.25598144531"}));
    const QByteArray exif_before = test_support::run_tool({"-b", "-EXIF", first});
    const QByteArray xmp_before = test_support::run_tool({"-b", "-XMP", first});
    const QByteArray second_before = gps_state(second);

    test_support::program_on_display program(display_name);
    program.start(QStringLiteral(ORBALIN_PROGRAM), {first, second});
    QVERIFY(program.waitForStarted(10000));
    QList<Window> windows;
    QTRY_VERIFY_WITH_TIMEOUT((windows = program_windows(display.get(), "Orbalin")).size() == 1, 30000);
    const Window window = windows.first();
    QVERIFY(within(30000, [&] { return test_support::count_pixels(display.get(), window, table, 0x444444) > 5000; }));

    click_at(display.get(), window, remove);
    QVERIFY(within(10000, [&] { return shows_window(display.get(), "Confirm"); }));
    // Return takes the focused answer, Yes.
    QVERIFY(within(10000, [&] {
        press_key(display.get(), XK_Return);
        QTest::qWait(200);
        return !shows_window(display.get(), "Confirm");
    }));
    QVERIFY(within(30000, [&] { return gps_state(first).isEmpty() && gps_state(second).isEmpty(); }));

    click_at(display.get(), window, undo);
    QVERIFY(within(30000, [&] { return gps_state(second) == second_before; }));
    QCOMPARE(test_support::run_tool({"-b", "-EXIF", first}), exif_before);
    QCOMPARE(test_support::run_tool({"-b", "-XMP", first}), xmp_before);

    test_support::send_close(display.get(), window);
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_MAIN(tst_program_sync)
#include "tst_program_sync.moc"
