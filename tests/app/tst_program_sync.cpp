// Drives the built program on a virtual X server as a user would: files on its command line, a mode click, Sync
// with its question answered, Undo; the files are checked with the tool after each step. Then a typed position
// that cannot be read, a GPX file without times, and the look of the table while a long first load runs.
#include "mainwindow.h"

#include "vtl/button_dark.h"
#include "vtl/form_widgets.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <functional>
#include <memory>

#include "gps_files.h"
#include "test_main.h"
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

// The program's window whose title starts with the text, or 0.
Window window_titled(Display* display, const QString& title)
{
    for (const Window window : program_windows(display, "Orbalin"))
        if (window_title(display, window).startsWith(title))
            return window;
    return 0;
}

// Types text made of digits, lower-case letters, '.' and '_'-free file names, key by key.
void type_text(Display* display, const QString& text)
{
    for (const QChar c : text) {
        const KeySym key = c == QLatin1Char('.') ? XK_period : XStringToKeysym(QString(c).toLatin1().constData());
        press_key(display, key);
        QTest::qWait(20);
    }
}

// The pointer over the middle of the window, so that the keys typed next reach it.
void point_at(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return;
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), attributes.width / 2, attributes.height / 2, &x,
                          &y, &child);
    XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
    XFlush(display);
}

// The window's Motif hints as the program set them: flags, functions, decorations; empty when there are none.
QList<unsigned long> motif_hints(Display* display, Window window)
{
    const Atom hints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, left = 0;
    unsigned char* data = nullptr;
    QList<unsigned long> values;
    if (XGetWindowProperty(display, window, hints, 0, 5, False, AnyPropertyType, &type, &format, &items, &left,
                           &data) != Success ||
        !data)
        return values;
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < items && i < 3; ++i)
        values << longs[i];
    XFree(data);
    return values;
}

// A settings file for the program's run, so that a test chooses its mode and folders as a returning user would.
void write_settings(const QString& config_folder, const QByteArray& general)
{
    QDir().mkpath(config_folder + QStringLiteral("/Vantorel"));
    QFile file(config_folder + QStringLiteral("/Vantorel/Orbalin.conf"));
    if (file.open(QIODevice::WriteOnly))
        file.write("[General]\n" + general);
}

void use_settings_folder(QProcess& program, const QString& config_folder)
{
    QProcessEnvironment environment = program.processEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_folder);
    program.setProcessEnvironment(environment);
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
    void unreadable_latitude_writes_nothing();
    void gpx_without_times_warns();
    void table_dark_while_the_first_load_runs();

private:
    test_support::virtual_x_server server;
    QString display_name;
    // One connection for the whole run, whose X errors are recorded.
    test_support::display_ptr display;
    bool can_click = false;
    // Where the controls lie: the same window, built here on the offscreen platform.
    std::unique_ptr<MainWindow> layout;

    QPoint centre(QWidget* widget) const { return widget->mapTo(layout.get(), widget->rect().center()); }
    QRect table_area() const
    {
        return QRect(layout->table_view->mapTo(layout.get(), QPoint(0, 0)), layout->table_view->size());
    }
    // The program's one main window once it shows; 0 when none does in time.
    Window program_window() const
    {
        QList<Window> windows;
        const bool shown =
            QTest::qWaitFor([&] { return (windows = program_windows(display.get(), "Orbalin")).size() == 1; }, 30000);
        return shown ? windows.first() : 0;
    }
};

void tst_program_sync::initTestCase()
{
    if (!test_support::virtual_x_server::installed())
        QSKIP("Xvfb is not installed (scripts/setup.sh installs it)");
    display_name = server.start();
    QVERIFY(!display_name.isEmpty());
    display = test_support::open_display(display_name);
    QVERIFY2(display, qPrintable(display_name));
    int event_base = 0, error_base = 0, major = 0, minor = 0;
    can_click = XTestQueryExtension(display.get(), &event_base, &error_base, &major, &minor);
    layout = std::make_unique<MainWindow>(nullptr);
    layout->show();
    QVERIFY(QTest::qWaitForWindowExposed(layout.get()));
}

void tst_program_sync::sync_and_undo_as_a_user()
{
    if (!can_click)
        QSKIP("the X server has no XTEST extension to click with");

    const QPoint radio_previous = centre(layout->radio_previous);
    const QPoint sync = centre(layout->button_sync);
    const QPoint undo = centre(layout->button_undo);
    const QRect table = table_area();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath("1_own.jpg"), near = dir.filePath("2_near.jpg"), far = dir.filePath("3_far.jpg");
    QVERIFY(test_support::make_tagged_jpeg(own, {"-DateTimeOriginal=2020:05:01 10:00:00", "-GPS:GPSLatitude=10.5",
                                                 "-GPS:GPSLatitudeRef=S", "-GPS:GPSLongitude=20.25",
                                                 "-GPS:GPSLongitudeRef=W"}));
    QVERIFY(test_support::make_tagged_jpeg(near, {"-DateTimeOriginal=2020:05:01 10:01:00"}));
    QVERIFY(test_support::make_tagged_jpeg(far, {"-DateTimeOriginal=2020:05:02 10:00:00"}));
    const QByteArray own_bytes = file_contents(own), far_bytes = file_contents(far), near_bytes = file_contents(near);

    test_support::program_on_display program(display_name);
    program.start(QStringLiteral(ORBALIN_PROGRAM), {own, near, far});
    QVERIFY(program.waitForStarted(10000));

    const Window window = program_window();
    QVERIFY(window);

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

    // The copy Undo puts back lives in the program's state folder.
    const QDir copies(QFile::decodeName(qgetenv("XDG_STATE_HOME")) + QStringLiteral("/Vantorel/Orbalin"));
    QCOMPARE(copies.entryList({QStringLiteral("undo-*")}, QDir::Dirs).size(), 1);

    click_at(display.get(), window, undo);
    // Undo gives the file back byte for byte.
    QVERIFY(within(30000, [&] { return file_contents(near) == near_bytes; }));
    QCOMPARE(file_contents(own), own_bytes);
    QCOMPARE(file_contents(far), far_bytes);

    test_support::send_close(display.get(), window);
    QVERIFY(program.waitForFinished(30000));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, program.ending());
    QCOMPARE(program.exitCode(), 0);
    // The folder of undo copies went with the program.
    QCOMPARE(copies.entryList({QStringLiteral("*undo-*")}, QDir::Dirs | QDir::Hidden), QStringList());
}

void tst_program_sync::unreadable_latitude_writes_nothing()
{
    if (!can_click)
        QSKIP("the X server has no XTEST extension to click with");

    const QPoint latitude = centre(layout->edit_latitude);
    const QPoint sync = centre(layout->button_sync);
    const QRect table = table_area();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString own = dir.filePath("1_own.jpg"), none = dir.filePath("2_none.jpg");
    QVERIFY(test_support::make_tagged_jpeg(own, {"-DateTimeOriginal=2020:05:01 10:00:00", "-GPS:GPSLatitude=10.5",
                                                 "-GPS:GPSLatitudeRef=S", "-GPS:GPSLongitude=20.25",
                                                 "-GPS:GPSLongitudeRef=W"}));
    QVERIFY(test_support::make_tagged_jpeg(none, {"-DateTimeOriginal=2020:05:01 10:01:00"}));
    const QByteArray own_bytes = file_contents(own), none_bytes = file_contents(none);
    const QString config = dir.filePath("config");
    write_settings(config, "sync_order=3\n");

    test_support::program_on_display program(display_name);
    use_settings_folder(program, config);
    program.start(QStringLiteral(ORBALIN_PROGRAM), {own, none});
    QVERIFY(program.waitForStarted(10000));
    const Window window = program_window();
    QVERIFY(window);
    QVERIFY(within(30000, [&] { return test_support::count_pixels(display.get(), window, table, 0x444444) > 5000; }));

    // A latitude the reader refuses, the longitude not typed yet: no position, not "clear the GPS data".
    click_at(display.get(), window, latitude);
    type_text(display.get(), QStringLiteral("48.5x"));
    QTest::qWait(300);

    // Every question answered with its default, the going-on answer; the sync ends by emptying the table.
    click_at(display.get(), window, sync);
    QVERIFY(within(10000, [&] { return shows_window(display.get(), "Continue?"); }));
    QVERIFY(within(30000, [&] {
        if (shows_window(display.get(), "Continue?"))
            press_key(display.get(), XK_Return);
        QTest::qWait(200);
        return !shows_window(display.get(), "Continue?") &&
               test_support::count_pixels(display.get(), window, table, 0x444444) == 0;
    }));
    QCOMPARE(file_contents(own), own_bytes);
    QCOMPARE(file_contents(none), none_bytes);

    test_support::send_close(display.get(), window);
    QVERIFY(program.waitForFinished(30000));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, program.ending());
    QCOMPARE(program.exitCode(), 0);
}

void tst_program_sync::gpx_without_times_warns()
{
    if (!can_click)
        QSKIP("the X server has no XTEST extension to click with");

    const QPoint load_gpx = centre(layout->button_load_gpx);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile gpx(dir.filePath("untimed.gpx"));
    QVERIFY(gpx.open(QIODevice::WriteOnly));
    gpx.write("<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
              "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><name>power</name><trkseg>"
              "<trkpt lat=\"48.1\" lon=\"11.5\"/><trkpt lat=\"48.2\" lon=\"11.6\"/></trkseg></trk></gpx>");
    gpx.close();
    const QString config = dir.filePath("config");
    write_settings(config, "sync_order=4\nlast_gpx_load_path=" + dir.path().toUtf8() + "\n");

    test_support::program_on_display program(display_name);
    use_settings_folder(program, config);
    program.start(QStringLiteral(ORBALIN_PROGRAM), QStringList());
    QVERIFY(program.waitForStarted(10000));
    const Window window = program_window();
    QVERIFY(window);
    QTRY_VERIFY_WITH_TIMEOUT(test_support::count_pixels(display.get(), window, QRect(0, 0, 925, 600), 0x2F2F2F) > 0,
                             20000);

    // The file dialog opens in the remembered folder with an empty name field: the name alone picks the file.
    click_at(display.get(), window, load_gpx);
    Window files = 0;
    QVERIFY(within(10000, [&] { return (files = window_titled(display.get(), "Select gpx file")) != 0; }));
    point_at(display.get(), files);
    QTest::qWait(500);
    type_text(display.get(), QStringLiteral("untimed.gpx"));
    press_key(display.get(), XK_Return);

    QVERIFY(within(10000, [&] { return shows_window(display.get(), "Error"); }));
    QVERIFY(within(10000, [&] {
        if (const Window box = window_titled(display.get(), "Error"))
            point_at(display.get(), box);
        press_key(display.get(), XK_Return);
        QTest::qWait(200);
        return !shows_window(display.get(), "Error");
    }));

    test_support::send_close(display.get(), window);
    QVERIFY(program.waitForFinished(30000));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, program.ending());
    QCOMPARE(program.exitCode(), 0);
}

void tst_program_sync::table_dark_while_the_first_load_runs()
{
    const QRect table = table_area();

    // Enough files that the load lasts well beyond the first frames.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("photo_000.jpg");
    QVERIFY(test_support::make_tagged_jpeg(first, {"-DateTimeOriginal=2020:05:01 10:00:00"}));
    QStringList paths{first};
    for (int i = 1; i < 400; ++i) {
        paths << dir.filePath(QStringLiteral("photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        QVERIFY(QFile::copy(first, paths.last()));
    }

    test_support::program_on_display program(display_name);
    use_settings_folder(program, dir.filePath("config"));
    program.start(QStringLiteral(ORBALIN_PROGRAM), paths);
    QVERIFY(program.waitForStarted(10000));

    // While the progress dialog shows, the table area holds its dark background and none of the light grey of an
    // undrawn widget; the dialog asks the window manager for a title bar without buttons.
    constexpr unsigned long functions_flag = 1, function_all = 1, function_close = 32;
    int looks = 0;
    int light_pixels = 0;
    QList<unsigned long> hints;
    Window main = 0;
    QVERIFY(within(60000, [&] {
        const QList<Window> windows = program_windows(display.get(), "Orbalin");
        for (const Window window : windows) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display.get(), window, &attributes) && attributes.width == 925)
                main = window;
        }
        if (main && windows.size() == 2) {
            const Window dialog = windows.first() == main ? windows.last() : windows.first();
            if (hints.isEmpty())
                hints = motif_hints(display.get(), dialog);
            if (test_support::count_pixels(display.get(), main, table, 0x262626) > table.width() * table.height() / 4) {
                light_pixels += test_support::count_pixels(display.get(), main, table, 0xEFEFEF);
                ++looks;
            }
        }
        return looks > 0 && windows.size() == 1;
    }));
    QCOMPARE(light_pixels, 0);
    QCOMPARE(hints.size(), 3);
    QVERIFY(hints[0] & functions_flag);
    QVERIFY(!(hints[1] & function_all));
    QVERIFY(!(hints[1] & function_close));

    test_support::send_close(display.get(), main);
    QVERIFY(program.waitForFinished(30000));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, program.ending());
    QCOMPARE(program.exitCode(), 0);
}

void tst_program_sync::removal_and_undo_as_a_user()
{
    if (!can_click)
        QSKIP("the X server has no XTEST extension to click with");

    const QPoint remove = centre(layout->button_delete_gps);
    const QPoint undo = centre(layout->button_undo);
    const QRect table = table_area();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString first = dir.filePath("1_first.jpg"), second = dir.filePath("2_second.jpg");
    for (const QString& path : {first, second})
        QVERIFY(test_support::make_tagged_jpeg(path, {"-DateTimeOriginal=2020:05:01 10:00:00", "-GPS:GPSLatitude=10.5",
                                                      "-GPS:GPSLatitudeRef=S", "-GPS:GPSAltitude=244927/940",
                                                      "-XMP-exif:GPSLatitude=-10.5",
                                                      "-XMP-exif:GPSAltitude=1875.25598144531"}));
    const QByteArray first_bytes = file_contents(first), second_bytes = file_contents(second);

    test_support::program_on_display program(display_name);
    program.start(QStringLiteral(ORBALIN_PROGRAM), {first, second});
    QVERIFY(program.waitForStarted(10000));
    const Window window = program_window();
    QVERIFY(window);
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
    QVERIFY(within(30000, [&] { return file_contents(second) == second_bytes; }));
    QVERIFY(file_contents(first) == first_bytes);

    test_support::send_close(display.get(), window);
    QVERIFY(program.waitForFinished(30000));
    QVERIFY2(program.exitStatus() == QProcess::NormalExit, program.ending());
    QCOMPARE(program.exitCode(), 0);
}

ORBALIN_TEST_MAIN(tst_program_sync)
#include "tst_program_sync.moc"
