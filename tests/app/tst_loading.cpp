/*
 * Checks how the main window takes in files: drops, desktop open requests, command-line arguments
 * and the file dialog all feed the window's model, and the paths a load refuses are gathered into
 * one warning box that names each entry with its reason. Each test gets a fresh temporary folder
 * of tagged photos from init, builds its window through make_window or make_gpx_window, and
 * cleanup destroys the window before the folder. Modal dialogs are answered by polling timers such
 * as when_modal_of, because the click or event that opens a dialog blocks until it closes. Further
 * tests follow the sync-mode radios, typed coordinates, GPX track loading and choice, the warning
 * icon and the sort indicator. Tests that need the corpus of real files skip when it is absent.
 */
#include "startup.h"

#include "drop_files_widget.h"
#include "engine/exif_cache.h"
#include "engine/file_paths.h"
#include "engine/table_data_model.h"
#include "open_paths_event.h"
#include "vtl/button_dark.h"
#include "vtl/exiftool.h"
#include "vtl/exiftool_data.h"
#include "vtl/form_widgets.h"

#include <QDropEvent>
#include <QFileDialog>
#include <QFileOpenEvent>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include "gps_files.h"
#include "modal_dialog.h"
#include "stream_capture.h"
#include "test_main.h"
#include "tool_fixture.h"

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <iostream>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Counts how often a widget was shown.
class show_counter : public QObject
{
public:
    // Counting starts at construction, so a show that happened before the counter existed is not
    // counted.
    explicit show_counter(QWidget* widget) { widget->installEventFilter(this); }
    int shown = 0;

protected:
    // Returns false for every event so the widget still handles it as usual; only Show events
    // raise the count.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            ++shown;
        return false;
    }
};

// The corpus location is fixed at compile time; its folders may be absent, and the tests that need
// them then skip or fall back.
QString corpus_folder()
{
    return QStringLiteral(ORBALIN_TEST_CORPUS);
}

// Reads column 0 in the display role, which holds the bare file name; the tests compare against
// names such as "a.jpg" without folders.
QStringList file_names(const table_data_model* model)
{
    QStringList names;
    for (int row = 0; row < model->rowCount(); ++row)
        names << model->data(model->index(row, 0)).toString();
    return names;
}

// Takes the list by value so the caller's list keeps the model's row order; used where row order
// is not what is being checked.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Same column as file_names but the UserRole, which holds the full path; the duplicate tests
// compare these against the exact spelling they loaded.
QStringList row_paths(const table_data_model* model)
{
    QStringList paths;
    for (int row = 0; row < model->rowCount(); ++row)
        paths << model->data(model->index(row, 0), Qt::UserRole).toString();
    return paths;
}

// The position the model would write into the first row, as "latitude_text latitude_ref longitude_text ...".
QString first_row_position(const table_data_model* model)
{
    const QVariant value = model->data(model->index(0, 2), Qt::UserRole);
    if (!value.canConvert<gps_pos>())
        return QStringLiteral("<none>");
    const gps_pos pos = value.value<gps_pos>();
    // Joined by spaces, so four empty texts give three spaces, the exact value the "both empty
    // clear" row expects.
    return QStringList{pos.latitude_text, pos.latitude_ref, pos.longitude_text, pos.longitude_ref}.join(' ');
}

// QVERIFY and QCOMPARE return only from this helper, so a failure marks the test failed while the
// caller carries on.
void write_file(const QString& path, const QByteArray& content)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), qint64(content.size()));
}

// A GPX track of points "hh:mm lat" on 2023-07-04 in UTC, all at longitude 11.
QByteArray gpx_track(const QString& name, const QStringList& points)
{
    QByteArray xml = "<trk><name>" + name.toUtf8() + "</name><trkseg>";
    for (const QString& point : points) {
        // Each point string splits at its one space: "12:00 20.5" gives the time 12:00 and the
        // latitude 20.5.
        const QStringList parts = point.split(' ');
        // Seconds are always zero and the time is in UTC, so each point falls on a whole minute.
        xml += "<trkpt lat=\"" + parts[1].toUtf8() + "\" lon=\"11\"><time>2023-07-04T" + parts[0].toUtf8() +
               ":00Z</time></trkpt>";
    }
    return xml + "</trkseg></trk>";
}

QByteArray gpx_document(const QByteArray& body)
{
    // Wraps any body in a GPX 1.1 root with its namespace, so tracks, routes and waypoints can be
    // mixed in one body.
    return "<?xml version=\"1.0\"?><gpx version=\"1.1\" creator=\"test\" "
           "xmlns=\"http://www.topografix.com/GPX/1/1\">" +
           body + "</gpx>";
}

// Runs the action on the next modal dialog of type T once it shows; other dialogs are left alone. A check that
// failed inside the action closes the dialog, so the test fails instead of hanging.
template <typename T> [[nodiscard]] std::unique_ptr<QTimer> when_modal_of(std::function<void(T*)> action)
{
    // The timer lives only as long as the returned pointer; a discarded result would destroy it at
    // once and no dialog would be answered, hence nodiscard.
    auto poll = std::make_unique<QTimer>();
    // The raw timer pointer stays valid while the returned unique_ptr lives; the action is copied
    // into the lambda.
    QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), action] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        // Ticks pass while no visible modal widget of type T is up, so pollers for different
        // dialog types can wait side by side without touching each other's dialogs.
        if (!dialog || !dialog->isVisible())
            return;
        // Stops before acting so the action runs only once even if the dialog stays open across
        // later ticks.
        timer->stop();
        action(dialog);
        // A failed check inside the action returns early from it and can leave the dialog open;
        // rejecting it here returns control to the blocking call that opened it.
        if (QTest::currentTestFailed() && dialog->isVisible())
            static_cast<QDialog*>(dialog)->done(QDialog::Rejected);
    });
    // Polling every 5 ms runs inside the modal dialog's own event loop, which is why the action
    // can run while the click that opened the dialog has not returned.
    poll->start(5);
    return poll;
}

// Chooses the file in the next file dialog.
[[nodiscard]] std::unique_ptr<QTimer> choose_in_file_dialog(const QString& path)
{
    // selectFile with a full path points the dialog at that file, so accepting returns that path
    // to the window.
    return when_modal_of<QFileDialog>([path](QFileDialog* files) {
        files->selectFile(path);
        static_cast<QDialog*>(files)->accept();
    });
}

// Names the files in a file dialog and accepts it.
void choose_files(QWidget* dialog, const QStringList& names)
{
    // Fails the check instead of casting blindly when the modal widget is some other dialog.
    auto* files = qobject_cast<QFileDialog*>(dialog);
    QVERIFY(files);
    // A dialog without a line edit of this object name fails the check instead of being accepted
    // with no name typed.
    auto* edit = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('"') + name + QLatin1Char('"');
    // One name goes in bare; several go quoted and space separated, so {"b.jpg", "a.jpg"} becomes
    // "b.jpg" "a.jpg" for a multiple selection.
    edit->setText(names.size() == 1 ? names.first() : quoted.join(' '));
    static_cast<QDialog*>(files)->accept();
}

// The heading of the loading warning and the entries it names, one a line, sorted.
QStringList named_in(const answered_box& box)
{
    // Any other box yields a list starting with a marker and then the box's title and text, so a
    // failed comparison prints what was really shown.
    const QString heading = QStringLiteral("These files were not loaded:\n\n");
    if (box.title != QStringLiteral("Warning") || !box.text.startsWith(heading))
        return {QStringLiteral("<not the loading warning>"), box.title, box.text};
    // Entries come from the detailed text when the box has one, otherwise from the text after the
    // heading, one entry a line; sorting makes the warning's order irrelevant.
    QStringList lines = (box.details.isEmpty() ? box.text.mid(heading.size()) : box.details).split('\n');
    lines.sort();
    return lines;
}

// How the loading warning names an entry.
QString named(const QString& path, const char* reason)
{
    // Builds "escaped path — reason", for example the missing file's escaped path followed by " —
    // it does not exist", matching the warning's lines.
    return escaped_path(path) + QStringLiteral(" \u2014 ") + QString::fromUtf8(reason);
}

// The one reason given for every file whose kind is not writable, whether a text file, a backup
// copy, WebP or MP3.
const char* const cannot_write = "GPS data cannot be written into files of this kind";

// The file at exactly these bytes of a path; a decoded path may reach another file.
QByteArray contents_by_bytes(const QByteArray& path)
{
    QByteArray contents;
    // Opens by raw bytes through POSIX calls, because two byte spellings in these tests decode to
    // the same QString and a QString path would reach only one of them.
    const int fd = ::open(path.constData(), O_RDONLY);
    // A missing file yields a marker text that no photo's bytes can equal.
    if (fd < 0)
        return "<not there>";
    char buffer[65536];
    // Reads until read returns 0 at the end or a negative value on an error, appending only the
    // bytes that arrived.
    for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
        contents.append(buffer, int(got));
    ::close(fd);
    return contents;
}

} // namespace

// Each private slot is a test function run by QTest in declaration order; a slot ending in _data
// supplies rows for the slot of the same name without it, which then runs once per row with init
// and cleanup around each row.
class tst_loading : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before all tests; init and cleanup run around each test function or
    // data row.
    void initTestCase();
    void init();
    void cleanup();

    void drop_loads_writable_files_one_level_deep_and_names_the_rest();
    void drop_refused_without_uri_list();
    void empty_drop_shows_no_progress_but_resorts();
    void open_file_requests();
    void command_line_paths_reach_the_window();
    void command_line_entries_named_in_one_warning_data();
    void command_line_entries_named_in_one_warning();
    void file_dialog_filter_and_remembered_folder();
    void cancelled_file_dialog_changes_nothing();
    void duplicates_by_text_link_and_detour();
    void names_the_tool_cannot_take_refused_in_one_message();
    void undecodable_name_beside_its_decoded_spelling_data();
    void undecodable_name_beside_its_decoded_spelling();
    void real_files_of_the_corpus();
    void files_arriving_during_a_load_follow_it();
    void files_arriving_during_another_action_wait_for_it();
    void progress_counts_every_path();

    void modes_data();
    void modes();

    void typed_position_data();
    void typed_position();
    void unreadable_field_marked();

    void gpx_single_track_taken_without_question();
    void gpx_three_tracks_merged_or_chosen();
    void gpx_cancelled_choice_changes_nothing();
    void gpx_without_timed_points_warns_data();
    void gpx_without_timed_points_warns();
    void gpx_lists_without_timed_points_not_offered();
    void gpx_files_of_the_corpus_data();
    void gpx_files_of_the_corpus();

    void warning_icon_follows_the_model();
    void sort_arrow_returns_to_the_sorted_column();

private:
    // Makes a JPEG under the temporary folder tagged with the given recording time, creating
    // folders on the way; a failure only warns and leaves later checks to fail.
    QString make_photo(const QString& relative, const QString& time = QStringLiteral("2023:07:04 12:05:00"));
    // Makes an entry of the kind in the folder (see command_line_entries_named_in_one_warning_data) and gives the
    // bytes of its path, as the program's command line holds them.
    QByteArray make_entry(const QString& kind, const QString& folder);
    // Replaces any earlier window, registers the new one with the application and waits until it
    // is exposed.
    void make_window();
    // A window in GPX mode without a time limit, holding one photo taken at 12:05.
    void make_gpx_window();
    // Calls the window's load_files slot by name, directly in this thread, so the load has
    // finished when this returns.
    void load(const QStringList& files);
    void drop(const QList<QUrl>& urls);

    // Recreated by init for every test so each test writes into an empty folder.
    std::unique_ptr<QTemporaryDir> dir;
    // Reset before dir in cleanup, so the window is destroyed before the folder of its files is
    // removed.
    std::unique_ptr<MainWindow> window;
};

QString tst_loading::make_photo(const QString& relative, const QString& time)
{
    // The relative name may hold folders, as in "folder/sub/deeper.jpg"; mkpath creates them
    // first.
    const QString path = dir->filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    // Only the recording time is tagged; the sort and GPX matching checks rely on it.
    if (!test_support::make_tagged_jpeg(path, {QStringLiteral("-DateTimeOriginal=") + time}))
        qWarning("could not make %s", qPrintable(path));
    return path;
}

QByteArray tst_loading::make_entry(const QString& kind, const QString& folder)
{
    QDir().mkpath(folder);
    // Kept as bytes rather than a QString, so names that are not valid UTF-8 reach the system
    // calls unchanged.
    const QByteArray at = QFile::encodeName(folder) + '/';
    // Returns the path whatever the result and only warns on failure, so a data row still has its
    // expected entry.
    const auto made = [&](const QByteArray& name, int result) {
        if (result != 0)
            qWarning("could not make %s", name.constData());
        return at + name;
    };
    // By the bytes of its name, which need not be valid UTF-8.
    const auto file = [&](const QByteArray& name, const QByteArray& content) {
        // Mode 0644 makes a readable regular file; O_TRUNC lets a second call for the same name
        // start empty.
        const int fd = ::open(at + name, O_CREAT | O_WRONLY | O_TRUNC, 0644);
        // Counts the write as done only when every byte went in with one call.
        const bool written = fd >= 0 && ::write(fd, content.constData(), size_t(content.size())) == content.size();
        if (fd >= 0)
            ::close(fd);
        return made(name, written ? 0 : -1);
    };
    // Nothing is made: the path names a file that does not exist.
    if (kind == QLatin1String("missing path"))
        return at + "missing.jpg";
    // An empty byte array, which the command line carries as an empty argument.
    if (kind == QLatin1String("empty argument"))
        return QByteArray();
    // A relative link target that is never created, so the link dangles wherever the folder lies.
    if (kind == QLatin1String("dangling link"))
        return made("dangling.jpg", ::symlink("gone.jpg", at + "dangling.jpg"));
    // A link to itself, which the system cannot resolve because it loops.
    if (kind == QLatin1String("looping link"))
        return made("loop.jpg", ::symlink("loop.jpg", at + "loop.jpg"));
    // A named pipe exists but is not a regular file; it is only created here, never opened, since
    // opening it would block.
    if (kind == QLatin1String("pipe"))
        return made("pipe.jpg", ::mkfifo(at + "pipe.jpg", 0600));
    // The name's bytes are not valid UTF-8, which is the reason the data row expects.
    if (kind == QLatin1String("name not valid UTF-8"))
        return file("caf\xe9.jpg", "not read");
    // Uses the corpus WebP file when present and a few bytes otherwise; either way the reason
    // expected is cannot_write.
    if (kind == QLatin1String("WebP")) {
        const QString real = corpus_folder() + QStringLiteral("/photos/Nikon_D1X.webp");
        return file("photo.webp", QFileInfo::exists(real) ? test_support::file_contents(real) : QByteArray("RIFF"));
    }
    // Built with an explicit length of 10, because the literal holds zero bytes that would
    // otherwise end it early.
    if (kind == QLatin1String("MP3"))
        return file("song.mp3", QByteArray("ID3\x03\0\0\0\0\0\0", 10));
    // An unknown kind warns and gives an empty path, which would look like the empty argument.
    qWarning("no entry of the kind %s", qPrintable(kind));
    return QByteArray();
}

void tst_loading::make_window()
{
    // No parent: the window is top level and owned only by the unique_ptr.
    window = std::make_unique<MainWindow>(nullptr);
    // Registered with the application so that open requests sent to the application, as in
    // open_file_requests, reach this window.
    static_cast<orbalin_application*>(qApp)->main_window = window.get();
    window->show();
    // Waits until the window is exposed, so visibility checks on it and its children mean
    // something.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void tst_loading::make_gpx_window()
{
    const QString photo = make_photo(QStringLiteral("a.jpg"));
    // Stored before the window is built so it starts in order 4, the row modes_data calls "gpx".
    QSettings().setValue("sync_order", 4);
    make_window();
    // Cleared after construction and before the load, so the photo at 12:05 can take track points
    // hours away, as the "late" track at 18:00 does below.
    window->edit_max_diff_gpx->setText(QString());
    load({photo});
}

void tst_loading::load(const QStringList& files)
{
    // QVERIFY fails the test when the window has no invokable load_files taking a QStringList.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "load_files", Q_ARG(QStringList, files)));
}

void tst_loading::drop(const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    // The event carries a copy action at a fixed point inside the widget; its accepted flag is
    // read after handling.
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // Delivered to the widget's own handler: the application's drop path needs a drag in progress.
    static_cast<QObject*>(window->drop_widget)->event(&event);
    // The drop must be accepted even when nothing in it can be loaded, as the empty drop test
    // relies on.
    QVERIFY(event.isAccepted());
}

void tst_loading::initTestCase()
{
    // The metadata tool's script must exist, or every test would fail for the same reason.
    QVERIFY(QFileInfo(test_support::tool_script()).exists());
    // Without this, closing the window in the command-line tests could end the application in the
    // middle of the run.
    QGuiApplication::setQuitOnLastWindowClosed(false);
}

void tst_loading::init()
{
    // Clears the settings so the remembered folders and sync order of an earlier test cannot leak
    // into this one.
    QSettings().clear();
    // C locale by default; typed_position sets its own locale for each row.
    QLocale::setDefault(QLocale::c());
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    // Emptied so the cache size checked in the duplicate test counts only this test's reads.
    exif_cache::instance()->clear();
}

void tst_loading::cleanup()
{
    window.reset();
    dir.reset();
}

void tst_loading::drop_loads_writable_files_one_level_deep_and_names_the_rest()
{
    // The folder gets one loadable photo, a hidden photo, a photo one level deeper, a text file
    // and a backup copy; only the first may become a row.
    make_photo(QStringLiteral("folder/IMG_0001.JPG"));
    make_photo(QStringLiteral("folder/.hidden.jpg"));
    make_photo(QStringLiteral("folder/sub/deeper.jpg"));
    write_file(dir->filePath(QStringLiteral("folder/notes.txt")), "not a photo");
    make_photo(QStringLiteral("folder/backup.jpg.bak"));
    make_window();
    // The sync button starts disabled with an empty table, so enabling it below is caused by the
    // load.
    QVERIFY(!window->button_sync->isEnabled());

    message_box_answers answers({});
    // The web URL is not local; it adds neither a row nor an entry to the warning.
    drop({QUrl::fromLocalFile(dir->filePath(QStringLiteral("folder"))),
          QUrl(QStringLiteral("https://example.org/x.jpg"))});
    QCOMPARE(file_names(window->model), QStringList{"IMG_0001.JPG"});
    QVERIFY(window->button_sync->isEnabled());
    // The cache holds the recording year afterwards, showing the file's metadata was read during
    // the load.
    QVERIFY(!exif_cache::instance()->value(dir->filePath(QStringLiteral("folder/IMG_0001.JPG")), "rec_year").isEmpty());
    // Dropped with their folder, the files of other kinds are named; the hidden file and the sub-folder are not.
    QCOMPARE(int(answers.seen().size()), 1);
    QCOMPARE(named_in(answers.seen()[0]), (QStringList{named(dir->filePath("folder/backup.jpg.bak"), cannot_write),
                                                       named(dir->filePath("folder/notes.txt"), cannot_write)}));
}

void tst_loading::drop_refused_without_uri_list()
{
    make_window();
    QMimeData data;
    data.setText(dir->filePath(QStringLiteral("x.jpg")));
    // Only the drag-enter event is sent: text without a URL list must be refused before any drop
    // happens.
    QDragEnterEvent event(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(window->drop_widget)->event(&event);
    QVERIFY(!event.isAccepted());
}

void tst_loading::empty_drop_shows_no_progress_but_resorts()
{
    const QString photo = make_photo(QStringLiteral("a.jpg"));
    make_window();
    load({photo});
    // Disabled by hand so the check at the end shows that the drop enabled it again.
    window->button_sync->setEnabled(false);

    show_counter shows(window->progress_loading);
    QSignalSpy rebuilt(window->model, &table_data_model::cache_rebuilt);
    // Only a non-local URL: there is nothing to load, so the progress dialog must never show, yet
    // the model still rebuilds its report.
    drop({QUrl(QStringLiteral("https://example.org/x.jpg"))});
    // Gives a deferred show the chance to happen before the count is read.
    QTest::qWait(20);
    QCOMPARE(shows.shown, 0);
    QVERIFY(!window->progress_loading->isVisible());
    QVERIFY(!rebuilt.isEmpty());
    // The report's arguments are assigned, not assigned and total, so 0, 1, 1 describes the one
    // photo loaded earlier, which has no position.
    QCOMPARE(rebuilt.last(), (QList<QVariant>{0, 1, 1}));
    QVERIFY(window->button_sync->isEnabled());
}

void tst_loading::open_file_requests()
{
    make_photo(QStringLiteral("folder/one.jpg"));
    make_photo(QStringLiteral("folder/TWO.JPEG"));
    make_photo(QStringLiteral("folder/sub/three.jpg"));
    make_window();

    message_box_answers answers({});
    QFileOpenEvent missing(dir->filePath(QStringLiteral("missing.jpg")));
    // Sent to the application, not the window, the way a desktop open request arrives.
    QVERIFY(QCoreApplication::sendEvent(qApp, &missing));
    QCOMPARE(window->model->rowCount(), 0);
    // A refused path alone adds no row and leaves the sync button disabled.
    QVERIFY(!window->button_sync->isEnabled());
    QCOMPARE(int(answers.seen().size()), 1);
    QCOMPARE(named_in(answers.seen()[0]), QStringList{named(dir->filePath("missing.jpg"), "it does not exist")});

    // A folder request loads only its direct photos, so sub/three.jpg stays out and two rows
    // appear.
    QFileOpenEvent folder(dir->filePath(QStringLiteral("folder")));
    QVERIFY(QCoreApplication::sendEvent(qApp, &folder));
    QStringList names = file_names(window->model);
    names.sort();
    // Plain sorting puts uppercase first, so "TWO.JPEG" comes before "one.jpg".
    QCOMPARE(names, (QStringList{"TWO.JPEG", "one.jpg"}));

    // A file inside the skipped sub-folder can still be asked for by its own path, making three
    // rows.
    QFileOpenEvent file(dir->filePath(QStringLiteral("folder/sub/three.jpg")));
    QVERIFY(QCoreApplication::sendEvent(qApp, &file));
    QCOMPARE(window->model->rowCount(), 3);
    QVERIFY(window->button_sync->isEnabled());
    // The warning count stays at one: the folder and file requests raised no box.
    QCOMPARE(int(answers.seen().size()), 1);
}

void tst_loading::command_line_paths_reach_the_window()
{
    const QString photo = make_photo(QStringLiteral("one.jpg"));
    make_photo(QStringLiteral("folder/two.jpg"));
    auto& app = *static_cast<orbalin_application*>(qApp);
    // The QPointer turns null once the window is deleted, which the end of the test waits for.
    QPointer<MainWindow> shown = startup::show_main_window(app);
    message_box_answers answers({});
    // The first argument is the program name and is never treated as a path.
    startup::post_open_request(app,
                               {"orbalin", QFile::encodeName(photo), QFile::encodeName(dir->filePath("missing.jpg")),
                                QFile::encodeName(dir->filePath("folder"))});
    QVERIFY(shown);
    // Set again after show_main_window, so closing the window cannot end the test run.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // The open request arrives as a posted event, so the test waits until two rows exist and no
    // action is still running.
    QTRY_VERIFY(shown->model->rowCount() == 2 && !shown->actions().running());
    QCOMPARE(sorted(file_names(shown->model)), (QStringList{"one.jpg", "two.jpg"}));
    QCOMPARE(int(answers.seen().size()), 1);
    QCOMPARE(named_in(answers.seen()[0]), QStringList{named(dir->filePath("missing.jpg"), "it does not exist")});
    shown->close();
    // Waits until the closed window has been deleted.
    QTRY_VERIFY(!shown);
}

void tst_loading::command_line_entries_named_in_one_warning_data()
{
    QTest::addColumn<QStringList>("kinds");
    QTest::addColumn<QStringList>("reasons");
    // Each kind is paired with the reason the warning must give for it.
    const std::pair<const char*, const char*> entries[] = {
        {"missing path", "it does not exist"},
        {"empty argument", "its name is empty"},
        {"dangling link", "it is a link to a file that does not exist"},
        {"looping link", "it is a link that loops"},
        {"pipe", "it is not a regular file"},
        {"name not valid UTF-8", "its name is not valid UTF-8"},
        {"WebP", cannot_write},
        {"MP3", cannot_write},
    };
    QStringList all_kinds;
    QStringList all_reasons;
    for (const auto& [kind, reason] : entries) {
        // One row per kind, then a row with every kind together, then a row with none, in which no
        // warning may appear at all.
        QTest::newRow(kind) << QStringList{kind} << QStringList{reason};
        all_kinds << kind;
        all_reasons << reason;
    }
    QTest::newRow("every kind at once") << all_kinds << all_reasons;
    QTest::newRow("nothing to name, no warning") << QStringList() << QStringList();
}

void tst_loading::command_line_entries_named_in_one_warning()
{
    QFETCH(QStringList, kinds);
    QFETCH(QStringList, reasons);
    // A healthy photo and a folder beside the entries; the folder holds a healthy photo and an entry of each kind
    // that a folder can hold.
    const QString photo = make_photo(QStringLiteral("photo.jpg"));
    const QString folder = dir->filePath(QStringLiteral("folder"));
    make_photo(QStringLiteral("folder/inside.jpg"));
    QByteArrayList arguments{"orbalin", QFile::encodeName(photo)};
    QStringList expected;
    // Each kind goes beside the photo as its own argument, and again inside the folder, where only
    // the folder load reaches it.
    for (int i = 0; i < kinds.size(); ++i) {
        const QByteArray entry = make_entry(kinds[i], dir->path());
        arguments << entry;
        expected << named(QFile::decodeName(entry), qPrintable(reasons[i]));
        // A missing path and an empty argument cannot be found by listing a folder, so those two
        // are expected only once.
        if (kinds[i] != QLatin1String("missing path") && kinds[i] != QLatin1String("empty argument"))
            expected << named(QFile::decodeName(make_entry(kinds[i], folder)), qPrintable(reasons[i]));
    }
    // The folder goes last, after every entry inside it has been made.
    arguments << QFile::encodeName(folder);
    // named_in sorts the warning's lines too, so the comparison ignores their order.
    expected.sort();

    auto& app = *static_cast<orbalin_application*>(qApp);
    QPointer<MainWindow> shown = startup::show_main_window(app);
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Closes the window even when a check fails early, so the next test starts without a stray
    // window.
    const auto close = qScopeGuard([&] {
        if (shown)
            shown->close();
    });
    message_box_answers answers({});
    // Captures what the load writes to standard error for the length of the test.
    stream_capture log(std::cerr);
    startup::post_open_request(app, arguments);
    // Two rows: the healthy photo beside the entries and the one inside the folder; everything
    // else is refused.
    QTRY_VERIFY(shown->model->rowCount() == 2 && !shown->actions().running());
    QCOMPARE(sorted(file_names(shown->model)), (QStringList{"inside.jpg", "photo.jpg"}));
    // Exactly one warning when any entry is expected, none for the empty row.
    QCOMPARE(int(answers.seen().size()), expected.isEmpty() ? 0 : 1);
    if (!expected.isEmpty())
        QCOMPARE(named_in(answers.seen()[0]), expected);
    shown->close();
    QTRY_VERIFY(!shown);
}

void tst_loading::file_dialog_filter_and_remembered_folder()
{
    make_photo(QStringLiteral("pictures/a.jpg"));
    make_photo(QStringLiteral("pictures/b.jpg"));
    make_window();
    // Builds "All supported files (*.a *.b ...)" from the writable extension list in its stored
    // order, one space between patterns.
    QString expected_filter = QStringLiteral("All supported files (");
    for (const std::string_view extension : vtl::exiftool_data::writable_file_extensions)
        expected_filter += QStringLiteral("*.") + QString::fromLatin1(extension.data(), int(extension.size())) + ' ';
    // Removes the space after the last pattern, so the closing parenthesis follows it directly.
    expected_filter.chop(1);
    expected_filter += ')';

    // Set directly so the dialog's starting folder is known without an earlier choice.
    window->last_image_load_path = dir->filePath(QStringLiteral("pictures"));
    QStringList filters;
    QString opened_in;
    QString name_field = QStringLiteral("<not seen>");
    // when_modal hands over any modal widget; the checks confirm it is the file dialog with the
    // expected title.
    auto answer = when_modal([&](QWidget* dialog) {
        auto* files = qobject_cast<QFileDialog*>(dialog);
        QVERIFY(files);
        QCOMPARE(files->windowTitle(), QStringLiteral("Select files"));
        filters = files->nameFilters();
        opened_in = files->directory().absolutePath();
        name_field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        // The two names are typed in reverse order; the model still ends with both.
        choose_files(dialog, {"b.jpg", "a.jpg"});
    });
    window->button_load_files->click();
    QCOMPARE(filters, QStringList{expected_filter});
    // Checks that jpg sits inside the list and that xmp is last, whatever else the list holds.
    QVERIFY(expected_filter.contains(QStringLiteral(" *.jpg ")));
    QVERIFY(expected_filter.endsWith(QStringLiteral("*.xmp)")));
    QCOMPARE(opened_in, dir->filePath(QStringLiteral("pictures")));
    // Opened in the folder itself, not at a made-up file name in it.
    QCOMPARE(name_field, QString());
    QCOMPARE(sorted(file_names(window->model)), (QStringList{"a.jpg", "b.jpg"}));
    QVERIFY(window->button_sync->isEnabled());

    // The next dialog opens where the files were chosen, and the settings hold that folder.
    const QString other = dir->filePath(QStringLiteral("other"));
    make_photo(QStringLiteral("other/c.jpg"));
    // Pointing the window at the other folder makes the dialog open there, where c.jpg can be
    // chosen by its bare name.
    window->last_image_load_path = other;
    answer = when_modal([&](QWidget* dialog) { choose_files(dialog, {"c.jpg"}); });
    window->button_load_files->click();
    QCOMPARE(window->last_image_load_path, other);
    // The folder of the chosen files is written to the settings as well, without a trailing slash.
    QCOMPARE(QSettings().value("last_image_load_path").toString(), other);
    QVERIFY(!other.endsWith('/'));
    // After init cleared the settings, the stored sync order reads 2, the row modes_data calls
    // "closest".
    QCOMPARE(QSettings().value("sync_order").toInt(), 2);

    opened_in.clear();
    // A rejected third dialog still opens in the remembered folder and adds nothing, leaving 2 + 1
    // = 3 rows.
    answer = when_modal([&](QWidget* dialog) {
        opened_in = qobject_cast<QFileDialog*>(dialog)->directory().absolutePath();
        qobject_cast<QDialog*>(dialog)->reject();
    });
    window->button_load_files->click();
    QCOMPARE(opened_in, other);
    QCOMPARE(window->model->rowCount(), 3);
}

void tst_loading::cancelled_file_dialog_changes_nothing()
{
    make_window();
    const QString before = window->last_image_load_path;
    // Rejecting the very first dialog must neither move the remembered folder nor write it to the
    // settings.
    auto answer = when_modal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
    window->button_load_files->click();
    QCOMPARE(window->last_image_load_path, before);
    QVERIFY(!QSettings().contains("last_image_load_path"));
    QCOMPARE(window->model->rowCount(), 0);
}

void tst_loading::duplicates_by_text_link_and_detour()
{
    const QString photo = make_photo(QStringLiteral("folder/a.jpg"));
    // A link to the photo and a link to its folder give two more roads to the same file.
    QVERIFY(QFile::link(photo, dir->filePath(QStringLiteral("link.jpg"))));
    QVERIFY(QFile::link(dir->filePath(QStringLiteral("folder")), dir->filePath(QStringLiteral("folder_link"))));
    make_window();

    // The same path given twice yields one row.
    load({photo, photo});
    QCOMPARE(window->model->rowCount(), 1);
    // Through the file link and through a path that leaves and re-enters the folder; both resolve
    // to the file already listed.
    load({dir->filePath(QStringLiteral("link.jpg")), dir->filePath(QStringLiteral("folder/../folder/a.jpg"))});
    drop({QUrl::fromLocalFile(dir->filePath(QStringLiteral("folder"))),
          QUrl::fromLocalFile(dir->filePath(QStringLiteral("folder_link")))});
    // Only the spelling loaded first stays in the table.
    QCOMPARE(row_paths(window->model), QStringList{photo});
    // The other roads to the file were never read.
    QCOMPARE(exif_cache::instance()->info.size(), size_t(1));
}

void tst_loading::names_the_tool_cannot_take_refused_in_one_message()
{
    const QString good = make_photo(QStringLiteral("folder/good.jpg"));
    const QByteArray folder = QFile::encodeName(dir->filePath(QStringLiteral("folder")));
    const QByteArray photo = test_support::file_contents(good);
    // Names with line feeds, a carriage return or bytes that are not UTF-8, each holding a real
    // photo's bytes so that only the name can cause a refusal.
    for (const QByteArray& name : {QByteArray("a\n-o\nevil.jpg"), QByteArray("caf\xe9.jpg"), QByteArray("c\rr.jpg"),
                                   QByteArray("notes\n.txt")}) {
        const int fd = ::open((folder + '/' + name).constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, photo.constData(), size_t(photo.size())), ssize_t(photo.size()));
        ::close(fd);
    }
    // A self-link beside them adds the loop reason to the same warning.
    QCOMPARE(::symlink("loop.jpg", (folder + "/loop.jpg").constData()), 0);
    make_window();

    std::vector<QString> texts;
    // A local poller records every message box as "title|text" and presses OK, so the number of
    // boxes the drop raised can be counted.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        texts.push_back(box->windowTitle() + '|' + box->text());
        box->button(QMessageBox::Ok)->click();
    });
    answer.start(5);
    // The drop blocks while a box is open, so the poller runs before it and stops only after it
    // returns.
    drop({QUrl::fromLocalFile(QFile::decodeName(folder))});
    answer.stop();

    QCOMPARE(row_paths(window->model), QStringList{good});
    QVERIFY(window->button_sync->isEnabled());
    // One message after the load, each refused file on a line of its own; the text file by its kind first.
    QCOMPARE(int(texts.size()), 1);
    // Split on line feeds: the heading, a blank line, then one line per refused file; names show
    // their line breaks as backslash sequences, so each entry stays on one line.
    QStringList lines = texts[0].split('\n');
    QCOMPARE(lines.takeFirst(), QStringLiteral("Warning|These files were not loaded:"));
    QCOMPARE(lines.takeFirst(), QString());
    lines.sort();
    const QString at = QFile::decodeName(folder) + '/';
    // Five entries: two for line breaks, one name that is not UTF-8, the loop and the text file.
    QCOMPARE(lines.size(), 5);
    QCOMPARE(lines[0],
             at + "a\\n-o\\nevil.jpg \u2014 its name holds a line break, which the metadata tool cannot take");
    QCOMPARE(lines[1], at + "c\\rr.jpg \u2014 its name holds a line break, which the metadata tool cannot take");
    QCOMPARE(lines[2], at + "caf\ufffd.jpg \u2014 its name is not valid UTF-8");
    QCOMPARE(lines[3], at + "loop.jpg \u2014 it is a link that loops");
    QCOMPARE(lines[4], at + "notes\\n.txt \u2014 " + cannot_write);
}

void tst_loading::undecodable_name_beside_its_decoded_spelling_data()
{
    // given: the entries the command line or the drop carries: "undecodable" (x\xff.jpg), "decoded spelling"
    // (x\xef\xbf\xbd.jpg, the name the other decodes to, a file of its own) and "folder" (the folder of both);
    // both: whether the undecodable file is there beside the other; listed: whether the file of the decoded spelling
    // gets a row; refused: whether the warning names the undecodable one.
    QTest::addColumn<bool>("dropped");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<bool>("both");
    QTest::addColumn<bool>("listed");
    QTest::addColumn<bool>("refused");
    // Every case runs twice, once as a drop and once as a command line.
    for (const bool dropped : {false, true}) {
        const auto row = [dropped](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable((dropped ? QStringLiteral("drop: ") : QStringLiteral("command line: ")) +
                                            QString::fromUtf8(name)));
        };
        // The undecodable file alone gets no row and is named in the warning; its decoded spelling
        // exists but was not given.
        row("undecodable name") << dropped << QStringList{"undecodable"} << true << false << true;
        row("both names") << dropped << QStringList{"undecodable", "decoded spelling"} << true << true << true;
        row("decoded spelling beside the undecodable name")
            << dropped << QStringList{"decoded spelling"} << true << true << false;
        // Loading the folder of both lists the decoded-spelling file and names the undecodable
        // one.
        row("folder of both") << dropped << QStringList{"folder"} << true << true << true;
        row("folder of both and both names, each named once")
            << dropped << QStringList{"folder", "undecodable", "decoded spelling"} << true << true << true;
        // Without the undecodable file beside it, the decoded spelling loads and nothing is
        // refused.
        row("decoded spelling alone") << dropped << QStringList{"decoded spelling"} << false << true << false;
        row("folder of the decoded spelling alone") << dropped << QStringList{"folder"} << false << true << false;
    }
}

void tst_loading::undecodable_name_beside_its_decoded_spelling()
{
    QFETCH(bool, dropped);
    QFETCH(QStringList, given);
    QFETCH(bool, both);
    QFETCH(bool, listed);
    QFETCH(bool, refused);
    const QByteArray folder = QFile::encodeName(dir->filePath(QStringLiteral("names")));
    QVERIFY(QDir().mkpath(QFile::decodeName(folder)));
    const QByteArray undecodable = folder + "/x\xff.jpg";
    const QByteArray spelled = folder + "/x\xef\xbf\xbd.jpg";
    // Both byte spellings must decode to the same QString; that collision is what these cases
    // exercise.
    QCOMPARE(QFile::decodeName(undecodable), QFile::decodeName(spelled));
    const QByteArray photo = test_support::file_contents(make_photo(QStringLiteral("photo.jpg")));
    QVERIFY(!photo.isEmpty());
    // Writes the photo's bytes by raw path to both names or only the decoded spelling, because a
    // QString path could not tell them apart.
    for (const QByteArray& path : both ? QByteArrayList{undecodable, spelled} : QByteArrayList{spelled}) {
        const int fd = ::open(path.constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QCOMPARE(::write(fd, photo.constData(), size_t(photo.size())), ssize_t(photo.size()));
        ::close(fd);
    }
    const std::map<QString, QByteArray> paths{
        {"undecodable", undecodable}, {"decoded spelling", spelled}, {"folder", folder}};
    make_window();

    {
        message_box_answers answers({});
        if (dropped) {
            QList<QUrl> urls;
            for (const QString& entry : given)
                urls << QUrl::fromEncoded("file://" + paths.at(entry).toPercentEncoding("/"));
            drop(urls);
        } else {
            QByteArrayList arguments{"orbalin"};
            for (const QString& entry : given)
                arguments << paths.at(entry);
            // Posted to the application, then delivered at once by sending only events of this
            // type, so the checks below see the finished load.
            startup::post_open_request(*qApp, arguments);
            QCoreApplication::sendPostedEvents(qApp, open_paths_event::type());
        }
        QCOMPARE(window->model->rowCount(), listed ? 1 : 0);
        QCOMPARE(int(answers.seen().size()), refused ? 1 : 0);
        if (refused)
            QCOMPARE(named_in(answers.seen()[0]),
                     QStringList{named(QFile::decodeName(undecodable), "its name is not valid UTF-8")});
    }

    // A sync writes the file of the decoded spelling when it is listed, and nothing else.
    window->radio_set_position->click();
    window->edit_latitude->setText(QStringLiteral("7"));
    window->edit_longitude->setText(QStringLiteral("8"));
    if (listed) {
        // Answers yes to up to two boxes the sync raises.
        message_box_answers answers({box_answer::yes, box_answer::yes});
        window->button_sync->click();
        // After the sync the table holds no rows.
        QCOMPARE(window->model->rowCount(), 0);
        // Read by bytes, so this sees the decoded-spelling file and never the undecodable one.
        QVERIFY(contents_by_bytes(spelled) != photo);
        QVERIFY(test_support::gps_state(QFile::decodeName(spelled)).contains("GPSLatitude=7\n"));
    } else {
        // With no row the sync cannot start, and the decoded-spelling file keeps its bytes.
        QVERIFY(!window->button_sync->isEnabled());
        QCOMPARE(contents_by_bytes(spelled), photo);
    }
    // Whenever the undecodable file exists, it keeps its original bytes.
    if (both)
        QCOMPARE(contents_by_bytes(undecodable), photo);
}

void tst_loading::real_files_of_the_corpus()
{
    const QDir photos(corpus_folder() + QStringLiteral("/photos"));
    if (!photos.exists())
        QSKIP("the corpus of real files is absent, see tests/CMakeLists.txt");
    const QString copy = dir->filePath(QStringLiteral("corpus"));
    QVERIFY(QDir().mkpath(copy));
    QStringList names;
    // Copies only the top-level files, so the test writes into its own folder and never into the
    // corpus.
    for (const QFileInfo& entry : photos.entryInfoList(QDir::Files)) {
        QVERIFY(QFile::copy(entry.absoluteFilePath(), copy + '/' + entry.fileName()));
        names << entry.fileName();
    }
    make_window();
    message_box_answers answers({});
    QFileOpenEvent request(copy);
    QVERIFY(QCoreApplication::sendEvent(qApp, &request));

    QStringList writable;
    QStringList other_kinds;
    for (const QString& name : names)
        if (vtl::exiftool_data::writable_file_extensions.count(QFileInfo(name).suffix().toLower().toStdString()))
            writable << name;
        else
            other_kinds << named(copy + '/' + name, cannot_write);
    // Guards that the corpus holds a file of each group, so the comparisons below test something.
    QVERIFY(writable.contains(QStringLiteral("Kodak_CX7530.jpg")));
    QVERIFY(other_kinds.contains(named(copy + QStringLiteral("/Nikon_D1X.webp"), cannot_write)));
    QStringList loaded = file_names(window->model);
    loaded.sort();
    writable.sort();
    QCOMPARE(loaded, writable);
    // The files of kinds the tool cannot write are named in one warning.
    QCOMPARE(int(answers.seen().size()), 1);
    other_kinds.sort();
    QCOMPARE(named_in(answers.seen()[0]), other_kinds);
    QVERIFY(window->button_sync->isEnabled());
    // Sorted by recording time: the oldest dated photo of the set comes before the newest.
    const QStringList order = file_names(window->model);
    QVERIFY(order.indexOf(QStringLiteral("FujiFilm_FinePixS1Pro_1.jpg")) <
            order.indexOf(QStringLiteral("Samsung_GT-I9000_Galaxy_S.jpg")));
}

void tst_loading::files_arriving_during_a_load_follow_it()
{
    QStringList first;
    for (int i = 0; i < 4; ++i)
        first << make_photo(QStringLiteral("first/%1.jpg").arg(i));
    const QString late = make_photo(QStringLiteral("late.jpg"));
    make_window();

    QStringList inserted;
    // Records names in insertion order, showing whether the posted request is handled after the
    // load's files or among them.
    connect(window->model, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int row) {
        inserted << window->model->data(window->model->index(row, 0)).toString();
    });
    // Arrives through the pumps of the load below, as a desktop request would.
    QCoreApplication::postEvent(qApp, new QFileOpenEvent(late));
    // Nothing runs before the load, and the posted request is still waiting in the queue.
    QVERIFY(!window->actions().running());
    load(first);
    // The four files first, then late.jpg: the request joins the end of the running load.
    QCOMPARE(inserted, (QStringList{"0.jpg", "1.jpg", "2.jpg", "3.jpg", "late.jpg"}));
    QCOMPARE(window->model->rowCount(), 5);
    QVERIFY(!window->actions().running());
    QVERIFY(window->button_sync->isEnabled());
}

void tst_loading::files_arriving_during_another_action_wait_for_it()
{
    const QString photo = make_photo(QStringLiteral("a.jpg"));
    const QString other = make_photo(QStringLiteral("b.jpg"));
    make_window();
    {
        // While this scope is held the window is busy; the drop and the open request made inside
        // it add no rows yet.
        action_state::scope sync(window->actions());
        drop({QUrl::fromLocalFile(photo)});
        QFileOpenEvent request(other);
        QVERIFY(QCoreApplication::sendEvent(qApp, &request));
        QCOMPARE(window->model->rowCount(), 0);
        QVERIFY(!window->button_sync->isEnabled());
    }
    // Leaving the scope loads both held requests.
    QCOMPARE(sorted(file_names(window->model)), (QStringList{"a.jpg", "b.jpg"}));
    QVERIFY(window->button_sync->isEnabled());
}

void tst_loading::progress_counts_every_path()
{
    const QString photo = make_photo(QStringLiteral("a.jpg"));
    write_file(dir->filePath(QStringLiteral("b.txt")), "text");
    write_file(dir->filePath(QStringLiteral("c.jpg.bak")), "backup");
    // A file named just "jpg" has no dot and so no extension, and is refused like the text file
    // and the backup.
    write_file(dir->filePath(QStringLiteral("jpg")), "no dot");
    make_window();
    auto* bar = window->progress_loading->findChild<QProgressBar*>();
    QVERIFY(bar);
    QList<int> values;
    connect(bar, &QProgressBar::valueChanged, this, [&](int value) { values << value; });
    message_box_answers answers({});
    // Four paths with one loadable: three warning entries, yet the bar counts all four.
    load({dir->filePath(QStringLiteral("b.txt")), photo, dir->filePath(QStringLiteral("c.jpg.bak")),
          dir->filePath(QStringLiteral("jpg"))});
    QCOMPARE(int(answers.seen().size()), 1);
    QCOMPARE(named_in(answers.seen()[0]).size(), 3);
    // The maximum is the number of paths, 4, not the number of loadable files, 1.
    QCOMPARE(window->progress_loading->maximum(), 4);
    QCOMPARE(values.first(), 0);
    QCOMPARE(values.last(), 4);
    // The bar's values rise from 0 to 4 and never go back.
    QVERIFY(std::is_sorted(values.begin(), values.end()));
    QTRY_VERIFY(!window->progress_loading->isVisible());
    QCOMPARE(row_paths(window->model), QStringList{photo});
    // Table updates are enabled again once the load ends.
    QVERIFY(window->table_view->updatesEnabled());
}

void tst_loading::modes_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("coordinates");
    QTest::addColumn<bool>("photo_limit");
    QTest::addColumn<bool>("gpx_inputs");
    // Columns are the order number, whether the coordinate fields are enabled, the photo time
    // limit, and the GPX inputs.
    QTest::newRow("previous") << 0 << false << true << false;
    QTest::newRow("following") << 1 << false << true << false;
    QTest::newRow("closest") << 2 << false << true << false;
    QTest::newRow("set position") << 3 << true << false << false;
    QTest::newRow("gpx") << 4 << false << false << true;
}

void tst_loading::modes()
{
    QFETCH(int, order);
    QFETCH(bool, coordinates);
    QFETCH(bool, photo_limit);
    QFETCH(bool, gpx_inputs);
    // Start from another order so that the click really changes it.
    QSettings().setValue("sync_order", order == 4 ? 0 : 4);
    make_window();
    const QString image_folder = window->last_image_load_path;

    // Indexed by the order number, matching the rows of modes_data.
    vtl::radio* const radios[] = {window->radio_previous, window->radio_following, window->radio_closest,
                                  window->radio_set_position, window->radio_gpx};
    // Captures standard output so the change message can be read.
    stream_capture out(std::cout);
    radios[order]->click();
    QVERIFY(radios[order]->isChecked());
    QCOMPARE(window->sync_order, unsigned(order));
    QCOMPARE(QSettings().value("sync_order").toInt(), order);
    // Changing the mode must not touch the remembered image folder.
    QCOMPARE(QSettings().value("last_image_load_path").toString(), image_folder);
    QVERIFY(out.text().endsWith(QStringLiteral("Sync order changed to %1\n").arg(order)));
    // remove_gps_except_position reports true only for order 3, the set position mode.
    QCOMPARE(window->model->remove_gps_except_position(), order == 3);

    QCOMPARE(window->edit_latitude->isEnabled(), coordinates);
    QCOMPARE(window->edit_longitude->isEnabled(), coordinates);
    QCOMPARE(window->edit_max_diff_photos->isEnabled(), photo_limit);
    QCOMPARE(window->edit_max_diff_gpx->isEnabled(), gpx_inputs);
    QCOMPARE(window->edit_gpx_path->isEnabled(), gpx_inputs);
    QCOMPARE(window->button_load_gpx->isEnabled(), gpx_inputs);
}

void tst_loading::typed_position_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char* name, const char* locale, const char* latitude, const char* longitude,
                        const QString& expected) {
        QTest::newRow(name) << QString(locale) << QString::fromUtf8(latitude) << QString::fromUtf8(longitude)
                            << expected;
    };
    const char* const c = "C";
    // How the texts are read stands in the typed coordinate's own test; these rows follow them through the window.
    row("readable decimals", c, "-19.178194", "46.501221", "-19.178194 S 46.501221 E");
    // A comma locale reads "-19,5" and "46,25", yet the stored texts use dots.
    row("comma decimals under a comma locale", "de_DE", "-19,5", "46,25", "-19.5 S 46.25 E");
    row("degree mark forgotten, longitude empty is no position", c, "4851'29.6\"N", "", "<none>");
    // Both fields empty clears the position to four empty texts, joined as three spaces.
    row("both empty clear", c, "", "", "   ");
}

void tst_loading::typed_position()
{
    QFETCH(QString, locale);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, expected);
    // Set before the window exists, so its fields read numbers in this locale.
    QLocale::setDefault(QLocale(locale));
    const QString photo = make_photo(QStringLiteral("a.jpg"));
    make_window();
    load({photo});
    window->radio_set_position->click();
    window->edit_latitude->setText(QStringLiteral("1.5"));
    window->edit_longitude->setText(QStringLiteral("2.5"));
    // Positive 1.5 and 2.5 come back with N and E.
    QCOMPARE(first_row_position(window->model), QStringLiteral("1.5 N 2.5 E"));
    window->edit_latitude->setText(QStringLiteral("3.5"));
    // A change of the latitude alone updates the row at once and keeps the longitude.
    QCOMPARE(first_row_position(window->model), QStringLiteral("3.5 N 2.5 E"));

    // Both texts change before the handler reads them, as if typed into one field after the other had it.
    {
        // Blocks the latitude's signals, so only the longitude change triggers the handler, which
        // then reads both new texts.
        const QSignalBlocker quiet(window->edit_latitude);
        window->edit_latitude->setText(latitude);
    }
    window->edit_longitude->setText(longitude);
    QCOMPARE(first_row_position(window->model), expected);
    // No position: the row says so, and the sync asks before it goes on without one.
    const QString shown = window->model->data(window->model->index(0, 2)).toString();
    // The displayed position starts with a question mark exactly when there is none.
    QCOMPARE(shown.startsWith(QStringLiteral("?")), expected == QStringLiteral("<none>"));
    QCOMPARE(window->model->all_files_assigned(), expected != QStringLiteral("<none>"));
}

void tst_loading::unreadable_field_marked()
{
    make_window();
    window->radio_set_position->click();
    vtl::lineedit* latitude = window->edit_latitude;
    vtl::lineedit* longitude = window->edit_longitude;
    // The default border colour is the unmarked look; a marked field differs from it and carries a
    // tooltip.
    const QColor normal = latitude->default_border_color;
    const auto marked = [](vtl::lineedit* edit) {
        return edit->border_color != edit->default_border_color && !edit->toolTip().isEmpty();
    };
    const QString unmarked_style = latitude->styleSheet();

    // Without a degree mark the text cannot be read; the tooltip then holds the two sample
    // spellings checked below.
    latitude->setText(QStringLiteral("4851'29.6\"N"));
    QVERIFY(marked(latitude));
    QVERIFY(!marked(longitude));
    QVERIFY(latitude->toolTip().contains(QStringLiteral("-19.178194")));
    QVERIFY(latitude->toolTip().contains(QStringLiteral("19°10'41.5\"S")));
    QVERIFY(latitude->styleSheet() != unmarked_style);

    // 200 lies outside the longitude range that the tooltip states.
    longitude->setText(QStringLiteral("200"));
    QVERIFY(marked(longitude));
    QVERIFY(longitude->toolTip().contains(QStringLiteral("-180 to 180")));

    // Mended or emptied, a field looks as it did.
    latitude->setText(QStringLiteral("48°51'29.6\"N"));
    QVERIFY(!marked(latitude));
    QCOMPARE(latitude->border_color, normal);
    QCOMPARE(latitude->toolTip(), QString());
    QCOMPARE(latitude->styleSheet(), unmarked_style);
    // An emptied field is not marked either.
    longitude->setText(QString());
    QVERIFY(!marked(longitude));
    QCOMPARE(longitude->styleSheet(), unmarked_style);
}

void tst_loading::gpx_single_track_taken_without_question()
{
    const QString gpx = dir->filePath(QStringLiteral("tracks/one.gpx"));
    QVERIFY(QDir().mkpath(QFileInfo(gpx).absolutePath()));
    // One track of two points, 12:00 at 20.5 and 13:00 at 21.5; the photo at 12:05 gets 20.5.
    write_file(gpx, gpx_document(gpx_track("walk", {"12:00 20.5", "13:00 21.5"})));
    make_gpx_window();
    // Points the dialog at the temporary root so the folder it opens in can be checked.
    window->last_gpx_load_path = dir->path();

    QString opened_in;
    QStringList filters;
    QString name_field = QStringLiteral("<not seen>");
    auto answer = when_modal_of<QFileDialog>([&](QFileDialog* files) {
        QCOMPARE(files->windowTitle(), QStringLiteral("Select gpx file"));
        opened_in = files->directory().absolutePath();
        filters = files->nameFilters();
        name_field = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        files->selectFile(gpx);
        static_cast<QDialog*>(files)->accept();
    });
    window->button_load_gpx->click();
    QCOMPARE(opened_in, dir->path());
    QCOMPARE(name_field, QString());
    QCOMPARE(filters, QStringList{"GPX files (*.gpx)"});
    // A single track loads without a question, and its path fills the field.
    QCOMPARE(window->edit_gpx_path->text(), gpx);
    // The folder of the chosen file is remembered in the member and in the settings.
    QCOMPARE(window->last_gpx_load_path, QFileInfo(gpx).absolutePath());
    QCOMPARE(QSettings().value("last_gpx_load_path").toString(), QFileInfo(gpx).absolutePath());
    QCOMPARE(first_row_position(window->model), QStringLiteral("20.5 N 11 E"));
}

void tst_loading::gpx_three_tracks_merged_or_chosen()
{
    const QString gpx = dir->filePath(QStringLiteral("three.gpx"));
    // Three tracks: early with 2 points, noon with 1 and late with 3; these counts appear in the
    // offered items.
    write_file(gpx, gpx_document(gpx_track("early", {"06:00 10.5", "07:00 10.25"}) + gpx_track("noon", {"12:00 20.5"}) +
                                 gpx_track("late", {"18:00 30.5", "19:00 30.25", "20:00 31"})));
    make_gpx_window();

    QStringList offered;
    // Each pick opens the file dialog on the three-track file and answers the track question with
    // the given item.
    const auto pick = [&](const QString& item) {
        auto file = choose_in_file_dialog(gpx);
        auto track = when_modal_of<QInputDialog>([&](QInputDialog* input) {
            offered = input->comboBoxItems();
            QCOMPARE(input->windowTitle(), QStringLiteral("Select track"));
            QCOMPARE(input->labelText(),
                     QStringLiteral("There are multiple tracks inside the selected gpx file. Please select one."));
            // The first item, "Load all tracks", is preselected.
            QCOMPARE(input->textValue(), offered.first());
            input->setTextValue(item);
            input->accept();
        });
        window->button_load_gpx->click();
    };

    pick(QStringLiteral("late (3 Points)"));
    QCOMPARE(offered, (QStringList{"Load all tracks", "early (2 Points)", "noon (1 Points)", "late (3 Points)"}));
    // Only the late track: of its points, 18:00 at 30.5 lies closest to the photo at 12:05.
    QCOMPARE(first_row_position(window->model), QStringLiteral("30.5 N 11 E"));

    pick(QStringLiteral("Load all tracks"));
    // All tracks merged: the noon point at 12:00 is nearest, giving 20.5.
    QCOMPARE(first_row_position(window->model), QStringLiteral("20.5 N 11 E"));
    QCOMPARE(window->edit_gpx_path->text(), gpx);
}

void tst_loading::gpx_cancelled_choice_changes_nothing()
{
    const QString one = dir->filePath(QStringLiteral("one.gpx"));
    const QString three = dir->filePath(QStringLiteral("three.gpx"));
    write_file(one, gpx_document(gpx_track("only", {"12:00 40.5"})));
    write_file(three, gpx_document(gpx_track("a", {"12:00 10.5"}) + gpx_track("b", {"12:01 11.5"}) +
                                   gpx_track("c", {"12:02 12.5"})));
    make_gpx_window();

    // First a one-track file, taken without a question, giving 40.5.
    auto first = choose_in_file_dialog(one);
    window->button_load_gpx->click();
    QCOMPARE(first_row_position(window->model), QStringLiteral("40.5 N 11 E"));

    auto second = choose_in_file_dialog(three);
    bool asked = false;
    // Then a three-track file whose track question is cancelled.
    auto cancel = when_modal_of<QInputDialog>([&](QInputDialog* input) {
        asked = true;
        input->reject();
    });
    window->button_load_gpx->click();
    QVERIFY(asked);
    // Cancelling keeps the earlier path and position.
    QCOMPARE(window->edit_gpx_path->text(), one);
    QCOMPARE(first_row_position(window->model), QStringLiteral("40.5 N 11 E"));
}

void tst_loading::gpx_without_timed_points_warns_data()
{
    QTest::addColumn<QByteArray>("body");
    // Each body lacks any point with a readable time, so the file must be refused with an error.
    QTest::newRow("only a route") << QByteArray("<rte><rtept lat=\"1\" lon=\"2\"/></rte>");
    QTest::newRow("a track of points without times")
        << QByteArray("<trk><name>power</name><trkseg><trkpt lat=\"1\" lon=\"2\"/><trkpt lat=\"3\" lon=\"4\"/>"
                      "</trkseg></trk>");
    QTest::newRow("a single waypoint without a time") << QByteArray("<wpt lat=\"1\" lon=\"2\"><name>x</name></wpt>");
    // A time text that cannot be read counts as none, and a track without segments adds nothing.
    QTest::newRow("tracks and waypoints, none timed, one time unreadable")
        << QByteArray("<wpt lat=\"1\" lon=\"2\"/><trk><name>a</name><trkseg><trkpt lat=\"1\" lon=\"2\">"
                      "<time>noon</time></trkpt></trkseg></trk><trk><name>b</name></trk>");
}

void tst_loading::gpx_without_timed_points_warns()
{
    QFETCH(QByteArray, body);
    const QString timed = dir->filePath(QStringLiteral("timed.gpx"));
    write_file(timed, gpx_document(gpx_track("walk", {"12:00 40.5"})));
    const QString gpx = dir->filePath(QStringLiteral("empty/untimed.gpx"));
    QVERIFY(QDir().mkpath(QFileInfo(gpx).absolutePath()));
    write_file(gpx, gpx_document(body));
    make_gpx_window();
    {
        // The timed file loads first inside a scope, so its poller is gone before the second
        // click.
        auto choose = choose_in_file_dialog(timed);
        window->button_load_gpx->click();
    }
    QCOMPARE(window->edit_gpx_path->text(), timed);

    auto choose = choose_in_file_dialog(gpx);
    QString title;
    QString text;
    // Pollers for a message box and for a track question wait together; only the box may appear.
    auto warning = when_modal_of<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        box->button(QMessageBox::Ok)->click();
    });
    bool asked = false;
    auto question = when_modal_of<QInputDialog>([&](QInputDialog* input) {
        asked = true;
        input->reject();
    });
    window->button_load_gpx->click();
    // A file with nothing to offer asks no question.
    QVERIFY(!asked);
    QCOMPARE(title, QStringLiteral("Error"));
    QCOMPARE(text, QStringLiteral("It looks like there are no tracks in the selected gpx file. Please select a "
                                  "different one."));
    // The track in use and its path stay; only the folder is remembered.
    QCOMPARE(window->edit_gpx_path->text(), timed);
    QCOMPARE(first_row_position(window->model), QStringLiteral("40.5 N 11 E"));
    QCOMPARE(QSettings().value("last_gpx_load_path").toString(), QFileInfo(gpx).absolutePath());
}

void tst_loading::gpx_lists_without_timed_points_not_offered()
{
    // An untimed track and waypoint are placed around the timed tracks and must not be offered.
    const QByteArray untimed = "<trk><name>untimed</name><trkseg><trkpt lat=\"5\" lon=\"6\"/></trkseg></trk>";
    const QByteArray untimed_waypoint = "<wpt lat=\"7\" lon=\"8\"/>";
    const QString three = dir->filePath(QStringLiteral("three.gpx"));
    write_file(three, gpx_document(untimed_waypoint + gpx_track("early", {"06:00 10.5"}) + untimed +
                                   gpx_track("late", {"18:00 30.5", "19:00 30.25"})));
    // A point without a time inside a timed track is left out; the track is still taken.
    const QString two = dir->filePath(QStringLiteral("two.gpx"));
    write_file(two, gpx_document(untimed + "<trk><name>mixed</name><trkseg><trkpt lat=\"50.5\" lon=\"11\"/>" +
                                 "<trkpt lat=\"60.5\" lon=\"11\"><time>2023-07-04T12:30:00Z</time></trkpt>" +
                                 "</trkseg></trk>"));
    make_gpx_window();

    QStringList offered;
    {
        auto file = choose_in_file_dialog(three);
        auto track = when_modal_of<QInputDialog>([&](QInputDialog* input) {
            offered = input->comboBoxItems();
            input->setTextValue(QStringLiteral("early (1 Points)"));
            input->accept();
        });
        window->button_load_gpx->click();
    }
    // The untimed waypoint and track are left out, leaving the all item, early and late.
    QCOMPARE(offered, (QStringList{"Load all tracks", "early (1 Points)", "late (2 Points)"}));
    // Early's one point at 06:00 gives latitude 10.5.
    QCOMPARE(first_row_position(window->model), QStringLiteral("10.5 N 11 E"));

    offered.clear();
    auto file = choose_in_file_dialog(two);
    auto track = when_modal_of<QInputDialog>([&](QInputDialog* input) {
        offered = input->comboBoxItems();
        input->reject();
    });
    window->button_load_gpx->click();
    // The two-track file has one usable track, mixed, so no question is asked and nothing is
    // offered.
    QCOMPARE(offered, QStringList());
    QCOMPARE(window->edit_gpx_path->text(), two);
    // 60.5 comes from the timed point; the untimed 50.5 point of the same track is dropped.
    QCOMPARE(first_row_position(window->model), QStringLiteral("60.5 N 11 E"));
}

void tst_loading::gpx_files_of_the_corpus_data()
{
    QTest::addColumn<QString>("file");
    // items 0 means a warning and no path, 1 a track taken without a question, more than 1 the
    // number of offered items including "Load all tracks".
    QTest::addColumn<int>("items");
    QTest::newRow("only a route: the warning") << "route.gpx" << 0;
    QTest::newRow("one track: taken without a question") << "gpx_subsecond-sample.gpx" << 1;
    QTest::newRow("one waypoint without a time: the warning") << "unicode_with_bom_noencoding.gpx" << 0;
    QTest::newRow("tracks without times beside timed waypoints: the waypoints taken") << "garmin_extensions.gpx" << 1;
    QTest::newRow("two tracks and waypoints: three and all offered") << "timezero.gpx" << 4;
}

void tst_loading::gpx_files_of_the_corpus()
{
    QFETCH(QString, file);
    QFETCH(int, items);
    const QString original = corpus_folder() + QStringLiteral("/gpx/") + file;
    if (!QFileInfo::exists(original))
        QSKIP("the corpus of real files is absent, see tests/CMakeLists.txt");
    const QString gpx = dir->filePath(file);
    QVERIFY(QFile::copy(original, gpx));
    make_gpx_window();

    auto choose = choose_in_file_dialog(gpx);
    int warnings = 0;
    auto warning = when_modal_of<QMessageBox>([&](QMessageBox* box) {
        ++warnings;
        box->button(QMessageBox::Ok)->click();
    });
    QStringList offered;
    auto question = when_modal_of<QInputDialog>([&](QInputDialog* input) {
        offered = input->comboBoxItems();
        // Takes the last item offered, whatever it is.
        input->setTextValue(offered.last());
        input->accept();
    });
    window->button_load_gpx->click();

    // Exactly one warning when nothing usable is in the file, none otherwise.
    QCOMPARE(warnings, items == 0 ? 1 : 0);
    QCOMPARE(offered.size(), items > 1 ? items : 0);
    // A refused file leaves the path field empty, since no earlier file was loaded.
    QCOMPARE(window->edit_gpx_path->text(), items == 0 ? QString() : gpx);
    // The chosen file's folder is remembered even when the file is refused.
    QCOMPARE(QSettings().value("last_gpx_load_path").toString(), dir->path());
}

void tst_loading::warning_icon_follows_the_model()
{
    make_window();
    QLabel* icon = window->label_warning;
    QVERIFY(!icon->isVisible());

    // One report of the model: counts of assigned, not assigned and total, with whether the icon
    // must show.
    struct report
    {
        int assigned, not_assigned, total;
        bool shown;
    };
    // The icon shows only when none are assigned and some are not: 0/2/2 and 0/3/3 show it, while
    // 1/1/2, 0/0/0 and 0/0/2 hide it.
    for (const report& r : {report{0, 2, 2, true}, report{1, 1, 2, false}, report{0, 0, 0, false},
                            report{0, 3, 3, true}, report{0, 0, 2, false}}) {
        emit window->model->cache_rebuilt(r.assigned, r.not_assigned, r.total);
        QCOMPARE(icon->isVisible(), r.shown);
        // The tooltip text is the same in every state.
        QCOMPARE(icon->toolTip(), QStringLiteral("There are no images with assigned GPS coordinate.\n\nIf you are sure "
                                                 "the GPS source belongs to the loaded photos,please consult the "
                                                 "manual."));
    }

    // Files loaded, none of them with GPS and none assigned: the icon shows; a reset's report hides it.
    const QString photo = make_photo(QStringLiteral("a.jpg"));
    load({photo});
    // One loaded photo without a position reports 0 assigned and 1 not assigned, so the icon
    // shows.
    QVERIFY(icon->isVisible());
    window->model->clear();
    QVERIFY(!icon->isVisible());
}

void tst_loading::sort_arrow_returns_to_the_sorted_column()
{
    make_window();
    QHeaderView* header = window->table_view->horizontalHeader();
    // Column 1 is the sorted column from the start.
    QCOMPARE(header->sortIndicatorSection(), 1);

    // A request for another column snaps the indicator back to column 1, ascending.
    header->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);

    // Column 1 descending is taken; the following move to column 2 is undone while the descending
    // order stays.
    header->setSortIndicator(1, Qt::DescendingOrder);
    header->setSortIndicator(2, Qt::AscendingOrder);
    QCOMPARE(header->sortIndicatorSection(), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

    // The model's sort_order_override signal sets the indicator's order directly.
    emit window->model->sort_order_override(1, Qt::AscendingOrder);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
}

int main(int argc, char** argv)
{
    // Prepared before the application object exists.
    test_support::prepare_environment();
    // The organization and application names decide where QSettings keeps its values for every
    // test.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    // The program's own application class, so tests can register the window with it and send it
    // open requests.
    orbalin_application app(argc, argv);
    QTEST_DISABLE_KEYPAD_NAVIGATION
    tst_loading test;
    const int result = QTest::qExec(&test, argc, argv);
    // Shuts the metadata tool down after all tests, while the application object still exists.
    vtl::exiftool::shutdown();
    return result;
}

#include "tst_loading.moc"
