/*
 * Drives a MainWindow through Sync, GPS removal and Undo on real photo copies, and checks each
 * file's bytes and GPS tags, the message boxes shown and how they were answered, and the undo_info
 * map the window keeps. init gives every test function, and every data row, a new window and an
 * empty exif cache, and cleanup deletes it. photo() builds each distinct tagged JPEG once with the
 * metadata tool in `originals` and hands out byte copies under numbered names in `dir`. click()
 * answers the boxes a button opens from a queue and returns what they showed. Some tests bring on
 * failures by making files read-only, holding locks, limiting file sizes, running a scripted tool
 * set through environment variables, or forking a child that leaves a half-written photo.
 */
#include "mainwindow.h"

#include "drop_files_widget.h"
#include "engine/table_data_model.h"
#include "startup.h"

#include "vtl/button_dark.h"
#include "vtl/form_widgets.h"
#include "vtl/locked_file.h"

#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <deque>
#include <map>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "file_size_limit.h"
#include "gps_files.h"
#include "modal_dialog.h"
#include "test_main.h"

using test_support::file_contents;
using test_support::gps_state;
using test_support::read_only_file;

namespace {

using test_support::with_file_size_limit;

// Builds a position as the two typed fields give it: the reference comes from the sign, so
// "-33.25" gives "S" and "151.125" gives "E".
gps_pos typed_position(const QString& latitude, const QString& longitude)
{
    gps_pos pos;
    pos.latitude = latitude;
    pos.longitude = longitude;
    // With either field empty, the references and texts stay at their defaults, so the position
    // carries only the raw field strings.
    if (!latitude.isEmpty() && !longitude.isEmpty()) {
        pos.latitude_ref = latitude.startsWith('-') ? "S" : "N";
        pos.longitude_ref = longitude.startsWith('-') ? "W" : "E";
        pos.latitude_text = latitude;
        pos.longitude_text = longitude;
    }
    return pos;
}

// Warnings name files with native separators, so expected paths are put in that form before they
// are searched for.
QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Text of the first question a sync asks when some row gets no position.
const QString could_not_assign =
    QStringLiteral("Could not assign a GPS position to all files using the current assignment mode");
// The rows of a test run once after a sync and once after a removal.
void sync_and_removal_rows()
{
    // The four tests that use these rows read the column with QFETCH(bool, removal).
    QTest::addColumn<bool>("removal");
    QTest::newRow("sync") << false;
    QTest::newRow("removal") << true;
}

// Text of the question a set-position sync asks when a loaded file already holds GPS tags.
const QString would_overwrite = QStringLiteral("Some loaded images already had GPS data which would be overwritten");

// The path a line of a warning names after "is kept as ".
QString kept_as(const QString& line)
{
    const QString marker = QStringLiteral("is kept as ");
    // lastIndexOf takes the final marker, so "… is kept as /d/x.jpg.undo-copy" gives
    // "/d/x.jpg.undo-copy"; a line without the marker gives a null QString.
    const int at = line.lastIndexOf(marker);
    return at < 0 ? QString() : line.mid(at + marker.size());
}

} // namespace

// Lets box_answer serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(box_answer)

class tst_sync_undo : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls initTestCase once, init and cleanup around each test function and each data
    // row, and cleanupTestCase once at the end.
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // Each *_data slot adds rows, and QtTest runs the slot of the same name without the suffix
    // once for every row.
    void sync_in_each_order_data();
    void sync_in_each_order();
    void typed_fields_then_sync_data();
    void typed_fields_then_sync();
    void sync_questions_data();
    void sync_questions();
    void removal_questions_data();
    void removal_questions();
    void exact_undo_after_sync_and_removal_data();
    void exact_undo_after_sync_and_removal();
    void undo_record_read_just_before_the_edit_data();
    void undo_record_read_just_before_the_edit();
    void failed_writes_named_data();
    void failed_writes_named();
    void failed_undo_stays_undoable();
    void restore_without_room_keeps_the_copy_data();
    void restore_without_room_keeps_the_copy();
    void write_cut_off_in_a_sync_stays_undoable();
    void damaged_and_unchanged_files_named_with_reason();
    void file_changed_after_sync_named_by_undo();
    void hard_link_is_one_row();
    void many_failures_listed_in_short();
    void unreadable_file_never_written_data();
    void unreadable_file_never_written();
    void two_syncs_in_a_row();
    void reset_keeps_undo();
    void files_arriving_during_sync_loaded_afterwards();
    void empty_table_does_nothing();
    void file_without_room_for_its_copy_named();
    void write_cut_off_last_time_told_at_start();
    void write_left_by_a_run_ended_since_settled_first_data();
    void write_left_by_a_run_ended_since_settled_first();

private:
    // Returns the new copy's path, or an empty string if the tool or the copy failed; callers
    // check for the empty string.
    QString photo(const QString& name, const QString& taken, const QStringList& assignments = {});
    // Puts the files straight into the model, as the loading action would leave them.
    void load(const QStringList& paths);
    // The model receives the position even for orders that may not use it; a default gps_pos
    // carries empty fields.
    void set_order(int order, const gps_pos& pos = gps_pos());
    // The answers are given to the boxes in the order they open; the returned list holds what each
    // box showed.
    std::vector<answered_box> click(vtl::button_dark* button, std::deque<box_answer> answers);

    // Lives for the whole test run, so copies from earlier tests stay in it; the numbered names
    // keep new copies apart.
    QTemporaryDir dir;
    // Holds one tool-made photo per distinct tag set, shared by every test.
    QTemporaryDir originals;
    std::map<QString, QString> made; // the tool's arguments to the photo it made with them
    MainWindow* window = nullptr;
    // Counts photos and movies made, so that each name in `dir` is new.
    int files_made = 0;
};

void tst_sync_undo::initTestCase()
{
    QVERIFY(dir.isValid());
    QVERIFY(originals.isValid());
    // Every test makes and reads photos with exiftool, so the run stops here when it cannot be
    // found.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("exiftool")).isEmpty());
}

void tst_sync_undo::init()
{
    // Clears what earlier tests read, so the new window's table loads every file fresh.
    exif_cache::instance()->clear();
    window = new MainWindow(nullptr);
    window->show();
    // The window is on screen before any button is clicked.
    QVERIFY(QTest::qWaitForWindowExposed(window));
}

void tst_sync_undo::cleanup()
{
    // Deleting the window also ends its undo data, which restore_without_room_keeps_the_copy
    // counts on.
    delete window;
    window = nullptr;
}

void tst_sync_undo::cleanupTestCase()
{
    // Ends the tool's process once, after the last test.
    vtl::exiftool::shutdown();
}

QString tst_sync_undo::photo(const QString& name, const QString& taken, const QStringList& assignments)
{
    // The third photo made with name "a.jpg" becomes "3_a.jpg" in `dir`.
    const QString path = dir.filePath(QString::number(++files_made) + QLatin1Char('_') + name);
    QStringList tags = assignments;
    // The taking time joins the tags, so two photos that differ only in time get separate
    // originals.
    if (!taken.isEmpty())
        tags.append(QStringLiteral("-DateTimeOriginal=") + taken);
    // The tool makes each kind of photo once; the tests get byte copies of it.
    const QString key = tags.join(QLatin1Char('\n'));
    auto original = made.find(key);
    if (original == made.end()) {
        // The first original made is "0.jpg", the next "1.jpg", named by how many are already
        // made.
        const QString first = originals.filePath(QString::number(made.size()) + QStringLiteral(".jpg"));
        // A failed build records nothing in `made`, so the next call with the same tags tries
        // again.
        if (!test_support::make_tagged_jpeg(first, tags))
            return QString();
        original = made.emplace(key, first).first;
    }
    // QFile::copy will not overwrite an existing file, so a name already taken gives an empty
    // result.
    return QFile::copy(original->second, path) ? path : QString();
}

// Loads the files as the loading action leaves them: rows in the table, Sync enabled.
void tst_sync_undo::load(const QStringList& paths)
{
    // add_files skips the loading action, which would enable Sync itself, so the button is enabled
    // here.
    window->model->add_files(paths);
    window->button_sync->setEnabled(true);
}

void tst_sync_undo::set_order(int order, const gps_pos& pos)
{
    // The position goes in before the order; both only reach the model, no file is touched yet.
    window->model->gps_set_pos_changed(pos);
    window->model->gps_sync_order_changed(order);
}

std::vector<answered_box> tst_sync_undo::click(vtl::button_dark* button, std::deque<box_answer> answers)
{
    // The answers object lives across the click, so every box opened while the click runs is
    // answered from the queue.
    const message_box_answers boxes(std::move(answers));
    button->click();
    return boxes.seen();
}

// Runs one sync in each assignment order over the same three files, then Undo.
void tst_sync_undo::sync_in_each_order_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QStringList>("expected"); // the GPS latitude of each file after the sync, in file order

    // Files in time order: one with its own GPS at 10:00, one without at 10:02, one without a day later.
    QTest::newRow("previous") << int(table_data_model::sync_previous) << QString() << QString()
                              << QStringList{"10.5", "10.5", ""};
    // near.jpg, at 10:02, has no later file with GPS, and far.jpg a day after has none either, so
    // only own.jpg keeps a latitude.
    QTest::newRow("following") << int(table_data_model::sync_following) << QString() << QString()
                               << QStringList{"10.5", "", ""};
    // near.jpg is two minutes from own.jpg's position and takes it; far.jpg, a day away, stays
    // without.
    QTest::newRow("closest") << int(table_data_model::sync_closest) << QString() << QString()
                             << QStringList{"10.5", "10.5", ""};
    // "-33.25" is written as the latitude 33.25 with reference S, and all three files get it,
    // own.jpg included.
    QTest::newRow("set position") << int(table_data_model::sync_set_position) << "-33.25"
                                  << "151.125" << QStringList{"33.25", "33.25", "33.25"};
    // Empty fields in the set-position order clear GPS in every file.
    QTest::newRow("set position, empty fields")
        << int(table_data_model::sync_set_position) << QString() << QString() << QStringList{"", "", ""};
}

void tst_sync_undo::sync_in_each_order()
{
    QFETCH(int, order);
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QStringList, expected);

    // own.jpg also holds an altitude and a map datum, which lets the checks below tell whether
    // every other GPS tag went.
    const QStringList paths = QStringList{
        photo("own.jpg", "2020:05:01 10:00:00",
              {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLongitude=20.5", "-GPS:GPSLongitudeRef=E",
               "-GPS:GPSAltitude=300", "-GPS:GPSMapDatum=WGS-84"}),
        photo("near.jpg", "2020:05:01 10:02:00"),
        photo("far.jpg", "2020:05:02 10:00:00"),
    };
    // A failed photo() shows as an empty path.
    QVERIFY(!paths.contains(QString()));
    // before keeps each file's GPS tags for the Undo check, bytes keeps its whole content for the
    // unchanged-file checks.
    std::vector<QByteArray> before, bytes;
    for (const QString& path : paths) {
        before.push_back(gps_state(path));
        bytes.push_back(file_contents(path));
    }
    load(paths);
    set_order(order, typed_position(latitude, longitude));

    // Three yes answers, enough for every question a sync may ask here.
    click(window->button_sync, {box_answer::yes, box_answer::yes, box_answer::yes});
    // A finished sync empties the table and turns Sync off.
    QCOMPARE(window->model->rowCount(), 0);
    QVERIFY(!window->button_sync->isEnabled());

    const bool set_position = order == table_data_model::sync_set_position;
    for (int i = 0; i < paths.size(); ++i) {
        const QByteArray after = gps_state(paths[i]);
        // The set-position order writes every file; the others write only rows after own.jpg that
        // expect a latitude, so in "previous" near.jpg is written and far.jpg is not.
        const bool written = set_position || (i > 0 && !expected[i].isEmpty());
        // Only a file the write changed keeps a copy for Undo.
        QCOMPARE(window->undo_info.count(paths[i]), std::size_t(file_contents(paths[i]) != bytes[i]));
        if (!written) {
            // Own GPS and "?" rows: not a byte changed.
            QCOMPARE(file_contents(paths[i]), bytes[i]);
            continue;
        }
        // The "set position, empty fields" row expects no latitude or longitude at all.
        if (expected[i].isEmpty())
            QVERIFY2(!after.contains("GPSLatitude") && !after.contains("GPSLongitude"), after.constData());
        else
            QVERIFY2(after.contains("-GPS:GPSLatitude=" + expected[i].toUtf8() + "\n"), after.constData());
        // The set-position order removes every other GPS tag.
        QCOMPARE(after.contains("GPSAltitude"), false);
        QCOMPARE(after.contains("GPSMapDatum"), false);
    }
    // Undo is enabled exactly when there is a record to undo.
    QCOMPARE(window->button_undo->isEnabled(), !window->undo_info.empty());

    // Undo asks nothing; afterwards every file's GPS tags match what they were before the sync.
    click(window->button_undo, {});
    QVERIFY(window->undo_info.empty());
    QVERIFY(!window->button_undo->isEnabled());
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(gps_state(paths[i]), before[i]);
}

// Each row types a latitude and longitude into the set-position fields and syncs two files, one
// with GPS and one without.
void tst_sync_undo::typed_fields_then_sync_data()
{
    QTest::addColumn<QString>("latitude");
    QTest::addColumn<QString>("longitude");
    QTest::addColumn<QString>("written"); // the latitude both files hold after the sync, "" cleared, "-" unchanged

    // fromUtf8 keeps the degree sign in the typed text.
    const auto row = [](const char* name, const char* latitude, const char* longitude, const char* written) {
        QTest::newRow(name) << QString::fromUtf8(latitude) << QString::fromUtf8(longitude) << QString(written);
    };
    row("readable pair", "-33.25", "151.125", "33.25");
    // 33°15'S is 33 + 15/60 = 33.25 south, and 151°7'30"E is 151 + 7/60 + 30/3600 = 151.125 east.
    row("readable in degrees", "33°15'S", "151°7'30\"E", "33.25");
    row("both empty clear", "", "", "");
    row("both blank clear", "  ", " ", "");
    // One field alone, an unreadable field, a latitude beyond 90 or a longitude beyond 180 all
    // leave both files as they were.
    row("latitude alone", "-33.25", "", "-");
    row("longitude alone", "", "151.125", "-");
    row("unreadable latitude, empty longitude", "4851'29.6\"N", "", "-");
    row("unreadable latitude", "33.4489 S", "151.125", "-");
    row("unreadable longitude", "-33.25", "70.6693 W", "-");
    row("both unreadable", "33.4489 S", "70.6693 W", "-");
    row("latitude out of range", "90.5", "151.125", "-");
    row("longitude out of range", "-33.25", "-180.5", "-");
}

void tst_sync_undo::typed_fields_then_sync()
{
    QFETCH(QString, latitude);
    QFETCH(QString, longitude);
    QFETCH(QString, written);

    const QStringList paths = QStringList{
        photo("own.jpg", "2020:05:01 10:00:00",
              {"-GPS:GPSLatitude=10.5", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLongitude=20.5", "-GPS:GPSLongitudeRef=E"}),
        photo("none.jpg", "2020:05:01 10:02:00"),
    };
    QVERIFY(!paths.contains(QString()));
    std::vector<QByteArray> bytes;
    for (const QString& path : paths)
        bytes.push_back(file_contents(path));
    load(paths);
    // Chooses the set-position order through its radio button rather than through set_order.
    window->radio_set_position->click();
    // A readable position first: no later text may leave it in force.
    window->edit_latitude->setText(QStringLiteral("1.5"));
    window->edit_longitude->setText(QStringLiteral("2.5"));
    window->edit_latitude->setText(latitude);
    window->edit_longitude->setText(longitude);

    // "-" in the written column stands for no change to either file.
    const bool unchanged = written == QLatin1String("-");
    // Column 2 of every row starts with '?' exactly when the typed text gives no position.
    for (int row = 0; row < window->model->rowCount(); ++row)
        QCOMPARE(window->model->data(window->model->index(row, 2)).toString().startsWith('?'), unchanged);

    const std::vector<answered_box> boxes =
        click(window->button_sync, {box_answer::yes, box_answer::yes, box_answer::yes});
    // With no position the sync first asks about unassigned files; with one, even an empty one
    // that clears, it first asks about overwriting own.jpg's GPS.
    QVERIFY(!boxes.empty());
    QCOMPARE(boxes.front().text, unchanged ? could_not_assign : would_overwrite);
    // The table is emptied even when the sync, answered yes, wrote nothing.
    QCOMPARE(window->model->rowCount(), 0);

    for (int i = 0; i < paths.size(); ++i) {
        if (unchanged) {
            QCOMPARE(file_contents(paths[i]), bytes[i]);
            continue;
        }
        const QByteArray after = gps_state(paths[i]);
        if (written.isEmpty())
            QVERIFY2(!after.contains("GPSLatitude") && !after.contains("GPSLongitude"), after.constData());
        else
            QVERIFY2(after.contains("-GPS:GPSLatitude=" + written.toUtf8() + "\n") &&
                         after.contains("-GPS:GPSLatitudeRef=S\n"),
                     after.constData());
    }
    // Undo data exists only after a sync that wrote.
    QCOMPARE(window->undo_info.empty(), unchanged);
}

void tst_sync_undo::sync_questions_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<box_answer>("reply");

    // Three questions, each answered yes, no and dismissed: nine rows.
    for (const char* question : {"not assigned", "overwrite", "quicktime"}) {
        QTest::addRow("%s, yes", question) << question << box_answer::yes;
        QTest::addRow("%s, no", question) << question << box_answer::no;
        QTest::addRow("%s, dismissed", question) << question << box_answer::dismiss;
    }
}

// Each question the sync can ask, answered three ways; only yes goes on, and the other answers
// leave files, table and the earlier undo data untouched.
void tst_sync_undo::sync_questions()
{
    QFETCH(QString, question);
    QFETCH(box_answer, reply);

    const QStringList own_gps = {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLongitude=2.5",
                                 "-GPS:GPSLongitudeRef=E"};
    QStringList paths;
    QString text, yes_text, no_text;
    // Index of the file that a sync which goes on changes, checked after a yes.
    int written = 1; // the file a sync that goes on writes
    if (question == "not assigned") {
        // b.jpg, a minute after a.jpg, can take its position; c.jpg, a month after, is the file
        // left without one, which brings on the question.
        paths = QStringList{photo("a.jpg", "2020:05:01 10:00:00", own_gps), photo("b.jpg", "2020:05:01 10:01:00"),
                            photo("c.jpg", "2020:06:01 10:00:00")};
        set_order(table_data_model::sync_previous);
        text = could_not_assign;
        yes_text = "Continue anyway";
        no_text = "Select a different assignment mode";
    } else if (question == "overwrite") {
        // One file with its own GPS and a set position: the overwrite question.
        paths = QStringList{photo("a.jpg", "2020:05:01 10:00:00", own_gps)};
        set_order(table_data_model::sync_set_position, typed_position("5", "6"));
        text = would_overwrite;
        written = 0;
        yes_text = "Continue";
        no_text = "Abort";
    } else {
        // The movie path is made by hand because photo() only makes JPEGs; files_made still
        // numbers it.
        paths = QStringList{dir.filePath(QString::number(++files_made) + "_movie.mov"),
                            photo("b.jpg", "2020:05:01 10:01:00")};
        QVERIFY(test_support::make_quicktime(paths[0], "+48.1000+011.5000/"));
        // The movie gets a taking time a minute before b.jpg, so in the previous order b.jpg is
        // the file written.
        QVERIFY(test_support::run_tool({"-overwrite_original", "-DateTimeOriginal=2020:05:01 10:00:00", paths[0]})
                    .contains("1 image files updated"));
        set_order(table_data_model::sync_previous);
        text = "QuickTime GPS coordinates are read only and can't be modified or deleted.\nIf you set GPS tags they "
               "will be written into EXIF.\nIn most application the EXIF tag is preferred over the QuickTime tag.";
        yes_text = "Continue";
        no_text = "Abort";
    }
    QVERIFY(!paths.contains(QString()));
    std::vector<QByteArray> bytes;
    for (const QString& path : paths)
        bytes.push_back(file_contents(path));
    load(paths);
    // An undo record from an earlier edit, for a path that is not loaded; a sync that goes on
    // replaces it, the other answers keep it.
    undo_record earlier_edit;
    earlier_edit.copy = "/earlier/copy";
    window->undo_info = {{"/earlier/edit.jpg", earlier_edit}};
    window->button_undo->setEnabled(true);
    const auto earlier = window->undo_info;

    // Only one answer is queued, and exactly one box is expected.
    const std::vector<answered_box> seen = click(window->button_sync, {reply});
    QCOMPARE(int(seen.size()), 1);
    QCOMPARE(seen[0].title, QStringLiteral("Continue?"));
    QCOMPARE(seen[0].text, text);
    QCOMPARE(seen[0].yes_text, yes_text);
    QCOMPARE(seen[0].no_text, no_text);
    // These questions default to yes, unlike the removal confirmation checked further down.
    QVERIFY(seen[0].yes_is_default);

    if (reply == box_answer::yes) {
        QCOMPARE(window->model->rowCount(), 0);
        QVERIFY(!window->undo_info.empty());
        QVERIFY(window->undo_info.count("/earlier/edit.jpg") == 0);
        QVERIFY(file_contents(paths[written]) != bytes[written]);
        return;
    }
    // Refused or dismissed, the sync leaves the rows loaded and both Sync and Undo enabled.
    QCOMPARE(window->model->rowCount(), paths.size());
    QCOMPARE(window->undo_info, earlier);
    QVERIFY(window->button_undo->isEnabled());
    QVERIFY(window->button_sync->isEnabled());
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(file_contents(paths[i]), bytes[i]);
}

void tst_sync_undo::removal_questions_data()
{
    QTest::addColumn<bool>("quicktime");
    QTest::addColumn<box_answer>("first");
    QTest::addColumn<box_answer>("second");
    QTest::addColumn<bool>("removed");

    // Without a movie no second box opens, so the second answer is never used.
    QTest::newRow("yes") << false << box_answer::yes << box_answer::dismiss << true;
    QTest::newRow("no") << false << box_answer::no << box_answer::dismiss << false;
    QTest::newRow("dismissed") << false << box_answer::dismiss << box_answer::dismiss << false;
    QTest::newRow("quicktime, yes and continue") << true << box_answer::yes << box_answer::yes << true;
    QTest::newRow("quicktime, yes and abort") << true << box_answer::yes << box_answer::no << false;
    QTest::newRow("quicktime, yes and dismissed") << true << box_answer::yes << box_answer::dismiss << false;
}

// The removal confirmation and, when a movie is loaded, its QuickTime warning, with the answers
// that remove or keep GPS.
void tst_sync_undo::removal_questions()
{
    QFETCH(bool, quicktime);
    QFETCH(box_answer, first);
    QFETCH(box_answer, second);
    QFETCH(bool, removed);

    // b.jpg holds GPS only in XMP tags, so removal has to reach both the EXIF and the XMP groups.
    QStringList paths = QStringList{
        photo("a.jpg", "2020:05:01 10:00:00", {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=N"}),
        photo("b.jpg", "2020:05:01 10:05:00", {"-XMP-exif:GPSLatitude=2.5", "-XMP-exif:GPSSpeed=3"}),
    };
    if (quicktime) {
        paths.append(dir.filePath(QString::number(++files_made) + "_movie.mov"));
        QVERIFY(test_support::make_quicktime(paths.back(), "+48.1000+011.5000/"));
    }
    QVERIFY(!paths.contains(QString()));
    load(paths);

    const std::vector<answered_box> seen = click(window->button_delete_gps, {first, second});
    // The second box appears only when the first is answered yes and a movie is loaded.
    QCOMPARE(int(seen.size()), first == box_answer::yes && quicktime ? 2 : 1);
    QCOMPARE(seen[0].title, QStringLiteral("Confirm"));
    // With the movie loaded the count in the text is 3, otherwise 2.
    QCOMPARE(seen[0].text, QStringLiteral("Do you really want to delete all GPS information from all currently "
                                          "loaded (%1) images?")
                               .arg(paths.size()));
    // The removal confirmation does not default to yes.
    QVERIFY(!seen[0].yes_is_default);
    if (seen.size() > 1) {
        QVERIFY(seen[1].text.startsWith("QuickTime GPS coordinates are read only"));
        QCOMPARE(seen[1].yes_text, QStringLiteral("Continue"));
        QCOMPARE(seen[1].no_text, QStringLiteral("Abort"));
    }

    // A removal clears the table, turns Sync off and Undo on, and leaves no GPS tags in either
    // photo.
    QCOMPARE(window->model->rowCount(), removed ? 0 : paths.size());
    QCOMPARE(window->button_sync->isEnabled(), !removed);
    QCOMPARE(window->button_undo->isEnabled(), removed);
    QCOMPARE(gps_state(paths[0]).isEmpty(), removed);
    QCOMPARE(gps_state(paths[1]).isEmpty(), removed);
}

void tst_sync_undo::exact_undo_after_sync_and_removal_data()
{
    sync_and_removal_rows();
}

// Checks that Undo after a full sync or a full removal gives back every byte of files holding
// EXIF, XMP, both or no GPS, with extra GPS tags and long fractions.
void tst_sync_undo::exact_undo_after_sync_and_removal()
{
    QFETCH(bool, removal);
    // Many digits in the values make any rounding on the way back show in the comparison.
    const QStringList exif = {"-GPS:GPSLatitude=12 34 56.789012345", "-GPS:GPSLatitudeRef=S",
                              "-GPS:GPSLongitude=98.7654321987", "-GPS:GPSLongitudeRef=W"};
    const QStringList xmp = {"-XMP-exif:GPSLatitude=48.1234567891", "-XMP-exif:GPSLongitude=-11.9876543219"};
    QStringList paths = QStringList{
        photo("exif.jpg", "2020:05:01 10:00:00", exif),
        photo("xmp.jpg", "2020:05:01 10:01:00", xmp),
        photo("both.jpg", "2020:05:01 10:02:00", exif + xmp),
        photo("none.jpg", "2020:05:01 10:03:00"),
        photo("altitude.jpg", "2020:05:01 10:04:00",
              exif + xmp + QStringList{"-GPS:GPSAltitude=12.375", "-GPS:GPSAltitudeRef=1", "-XMP-exif:GPSAltitude=9"}),
        photo("time.jpg", "2020:05:01 10:05:00",
              exif + xmp +
                  QStringList{"-GPS:GPSTimeStamp=10:20:30.5", "-GPS:GPSDateStamp=2020:01:02",
                              "-XMP-exif:GPSTimeStamp=2021:03:04 05:06:07Z"}),
        photo("datum.jpg", "2020:05:01 10:06:00",
              exif + xmp +
                  QStringList{"-GPS:GPSMapDatum=WGS-84", "-GPS:GPSImgDirection=123.45", "-GPS:GPSImgDirectionRef=M",
                              "-XMP-exif:GPSMapDatum=WGS-84", "-XMP-exif:GPSImgDirection=200.5"}),
    };
    // Two real files from a corpus join the list when the corpus is there; without it they are
    // left out with a warning and the test still runs.
    for (const char* name : {"with-gps.mp4", "photoshop-8x12-rgb24-all-metadata.png"}) {
        const QString copy = dir.filePath(QString::number(++files_made) + '_' + name);
        if (test_support::copy_corpus_file(name, copy))
            paths.append(copy);
        else
            qWarning("%s is left out: the corpus of real files is not there", name);
    }
    QVERIFY(!paths.contains(QString()));
    std::vector<QByteArray> before, bytes;
    for (const QString& path : paths) {
        before.push_back(gps_state(path));
        bytes.push_back(file_contents(path));
    }
    load(paths);

    if (removal) {
        // Two yes answers: the confirmation and the QuickTime warning the corpus movie may bring.
        click(window->button_delete_gps, {box_answer::yes, box_answer::yes});
        for (const QString& path : paths) {
            const QByteArray removed = gps_state(path);
            // After the removal no file holds a tag of the EXIF GPS or the XMP exif group.
            QVERIFY2(!removed.contains("-GPS:") && !removed.contains("-XMP-exif:"), qPrintable(path));
        }
    } else {
        set_order(table_data_model::sync_set_position, typed_position("-1.25", "2.5"));
        click(window->button_sync, {box_answer::yes, box_answer::yes, box_answer::yes});
        for (const QString& path : paths)
            QVERIFY2(gps_state(path).contains("GPSLongitude=2.5\n"), qPrintable(path));
    }
    // Files the removal found nothing to remove in keep no copy.
    for (int i = 0; i < paths.size(); ++i)
        QCOMPARE(window->undo_info.count(paths[i]), std::size_t(file_contents(paths[i]) != bytes[i]));

    // Undo must give back both the same tag values and the same bytes.
    click(window->button_undo, {});
    for (int i = 0; i < paths.size(); ++i) {
        QCOMPARE(QString::fromUtf8(gps_state(paths[i])), QString::fromUtf8(before[i]));
        QVERIFY2(file_contents(paths[i]) == bytes[i], qPrintable(paths[i]));
    }
}

void tst_sync_undo::undo_record_read_just_before_the_edit_data()
{
    sync_and_removal_rows();
}

// The file changes in place after it was loaded: the record holds the file as it was right before the edit, not
// what the table read at load time.
void tst_sync_undo::undo_record_read_just_before_the_edit()
{
    QFETCH(bool, removal);
    const QString path = photo("changed.jpg", "2020:05:01 10:00:00", {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=S"});
    QVERIFY(!path.isEmpty());
    load({path});
    // The tool changes the loaded file in place, after the table read it and before the edit.
    QVERIFY(test_support::run_tool(
                {"-GPS:GPSLatitude=3.25", "-XMP-exif:GPSLongitude=-4.125", "-overwrite_original_in_place", path})
                .contains("1 image files updated"));
    const QByteArray changed = file_contents(path);

    if (removal) {
        click(window->button_delete_gps, {box_answer::yes});
    } else {
        set_order(table_data_model::sync_set_position, typed_position("7", "8"));
        click(window->button_sync, {box_answer::yes});
    }
    // One file loaded, so one record.
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    // The record's copy holds the bytes after the change by the tool, not those the table saw at
    // load time.
    QCOMPARE(file_contents(window->undo_info.at(path).copy), changed);
    click(window->button_undo, {});
    // Undo puts back the changed version, the one the edit started from.
    QCOMPARE(file_contents(path), changed);
}

void tst_sync_undo::failed_writes_named_data()
{
    sync_and_removal_rows();
}

// Four files that cannot be written, each for its own reason, beside one that can; the warning
// names each failure, and only the good file is written and recorded for Undo.
void tst_sync_undo::failed_writes_named()
{
    QFETCH(bool, removal);
    const QStringList gps = {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=N"};
    const QString good = photo("good.jpg", "2020:05:01 10:00:00", gps);
    const QString locked = photo("locked.jpg", "2020:05:01 10:01:00", gps);
    const QString gone = photo("gone.jpg", "2020:05:01 10:02:00", gps);
    const QString damaged = photo("damaged.jpg", "2020:05:01 10:03:00", gps);
    // Readable, but the tool's temporary file would need a name beyond the 255 bytes a name may have.
    const QString long_name = dir.filePath(QString(243, QLatin1Char('n')) + ".jpg");
    // QFile::rename fails when the target exists, so any file by that name goes first.
    QFile::remove(long_name);
    QVERIFY(QFile::rename(photo("long.jpg", "2020:05:01 10:04:00", gps), long_name));
    QVERIFY(!good.isEmpty() && !locked.isEmpty() && !gone.isEmpty() && !damaged.isEmpty() && !long_name.isEmpty());
    load({good, locked, gone, damaged, long_name});

    // Makes locked.jpg read-only for the rest of the test; holds() is false where the user can
    // still write into it.
    read_only_file read_only(locked);
    if (!read_only.holds())
        QSKIP("this system lets the test user write into read-only files");
    // gone.jpg is deleted after it was loaded.
    QVERIFY(QFile::remove(gone));
    QFile cut(damaged);
    // damaged.jpg keeps two thirds of its bytes, so a 9000-byte file becomes 6000 bytes.
    QVERIFY(cut.resize(cut.size() * 2 / 3));
    const QByteArray locked_bytes = file_contents(locked), damaged_bytes = file_contents(damaged),
                     long_name_bytes = file_contents(long_name);

    std::vector<answered_box> seen;
    if (removal) {
        seen = click(window->button_delete_gps, {box_answer::yes, box_answer::yes});
    } else {
        set_order(table_data_model::sync_set_position, typed_position("7", "8"));
        seen = click(window->button_sync, {box_answer::yes, box_answer::yes});
    }
    QVERIFY(!seen.empty());
    // The warning is the last box the click showed.
    const answered_box& warning = seen.back();
    QCOMPARE(warning.title, QStringLiteral("Warning"));
    // Each file on a line of its own, with the reason.
    const QStringList lines = warning.text.split('\n');
    const std::vector<std::pair<QString, QString>> reasons = {{locked, "could not write it"},
                                                              {gone, "not there any more"},
                                                              {damaged, "could not write it"},
                                                              {long_name, "name is too long"}};
    for (const auto& [path, reason] : reasons) {
        // Each failed file appears on exactly one line of the warning, which also gives its
        // reason.
        const QStringList line = lines.filter(native(path));
        QCOMPARE(line.size(), 1);
        QVERIFY2(line.first().contains(reason), qPrintable(line.first()));
    }
    QVERIFY(!warning.text.contains(native(good)));

    // Only good.jpg was written, so it holds the only record and Undo is enabled.
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    QCOMPARE(window->undo_info.count(good), std::size_t(1));
    QVERIFY(window->button_undo->isEnabled());
    QCOMPARE(file_contents(locked), locked_bytes);
    QCOMPARE(file_contents(damaged), damaged_bytes);
    QCOMPARE(file_contents(long_name), long_name_bytes);
}

// The first file has no GPS and the second only a latitude; the set position writes both, so both
// get records.
void tst_sync_undo::failed_undo_stays_undoable()
{
    const QString first = photo("first.jpg", "2020:05:01 10:00:00");
    const QString second = photo("second.jpg", "2020:05:01 10:01:00", {"-GPS:GPSLatitude=1.5"});
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const QByteArray first_before = file_contents(first), second_before = file_contents(second);
    load({first, second});
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    click(window->button_sync, {box_answer::yes});
    QCOMPARE(window->undo_info.size(), std::size_t(2));

    // Another program writes it: putting it back waits for another Undo.
    const auto second_record = window->undo_info.at(second);
    const QByteArray second_synced = file_contents(second);
    std::vector<answered_box> seen;
    {
        // Holding a read lock on the second file while Undo runs makes its restore fail; the lock
        // ends with this block.
        const vtl::result<vtl::locked_file> other = vtl::locked_file::open(second, vtl::locked_file::access::read);
        QVERIFY(other);
        seen = click(window->button_undo, {});
    }
    QCOMPARE(int(seen.size()), 1);
    // The one box names the second file and says Undo stays available; the first file, put back,
    // is not named.
    QVERIFY2(seen[0].text.contains(native(second)) && seen[0].text.contains("Undo stays available"),
             qPrintable(seen[0].text));
    QVERIFY(!seen[0].text.contains(native(first)));
    QCOMPARE(file_contents(first), first_before);
    QCOMPARE(file_contents(second), second_synced);
    // The first file's record goes with its restore, and the second keeps its record with the same
    // copy.
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    QCOMPARE(window->undo_info.at(second).copy, second_record.copy);
    QVERIFY(window->button_undo->isEnabled());

    // Without the lock the next Undo restores the second file and shows no box.
    QVERIFY(click(window->button_undo, {}).empty());
    QVERIFY(window->undo_info.empty());
    QVERIFY(!window->button_undo->isEnabled());
    QCOMPARE(file_contents(second), second_before);
}

void tst_sync_undo::restore_without_room_keeps_the_copy_data()
{
    QTest::addColumn<bool>("sync_after"); // a sync follows; otherwise the program ends and starts again
    QTest::newRow("a sync after it keeps the copy where it lasts") << true;
    QTest::newRow("the end keeps the copy, the next start finishes the undo") << false;
}

// Putting a photo back fails for want of room (a limit on file sizes here, which binds root too, as a full disk
// would), before a byte changes: Undo stays available and the copy stays. A sync after it lets the copy outlast the
// undo data, beside the photo, and says where; the end of the program leaves it for the next start, which finishes
// the undo once there is room.
void tst_sync_undo::restore_without_room_keeps_the_copy()
{
    QFETCH(bool, sync_after);
    // The 3000-character tag makes the file large, so removing GPS shrinks it and putting the
    // original back needs more room than the limit below allows.
    const QString path = photo("no_room.jpg", "2020:05:01 10:00:00",
                               {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=N",
                                "-GPS:GPSProcessingMethod=" + QString(3000, QLatin1Char('x'))});
    QVERIFY(!path.isEmpty());
    const QByteArray before = file_contents(path);
    load({path});
    click(window->button_delete_gps, {box_answer::yes});
    const QByteArray removed = file_contents(path);
    QVERIFY(removed.size() < before.size());
    // Path of the copy that Undo would put back.
    const QString copy = window->undo_info.at(path).copy;

    const std::vector<answered_box> seen =
        with_file_size_limit(removed.size(), [&] { return click(window->button_undo, {}); });
    QCOMPARE(int(seen.size()), 1);
    // Each line names the file, then an em dash, then what happened.
    QVERIFY2(seen[0].text.contains(native(path) + QString::fromUtf8(" \u2014 putting its copy back failed")) &&
                 seen[0].text.contains("Undo stays available"),
             qPrintable(seen[0].text));
    // The failed restore changed neither the photo nor its copy, and the record stays.
    QCOMPARE(file_contents(path), removed);
    QCOMPARE(file_contents(copy), before);
    QCOMPARE(window->undo_info.count(path), std::size_t(1));
    QVERIFY(window->button_undo->isEnabled());

    if (sync_after) {
        const QString other = photo("other.jpg", "2020:05:01 10:01:00");
        QVERIFY(!other.isEmpty());
        load({other});
        set_order(table_data_model::sync_set_position, typed_position("7", "8"));
        // Syncing another file replaces the undo data; the failed record's copy is moved next to
        // its photo, and the single box says where.
        const std::vector<answered_box> kept = click(window->button_sync, {box_answer::yes});
        QCOMPARE(int(kept.size()), 1);
        const QStringList lines = kept[0].text.split(QLatin1Char('\n')).filter(native(path));
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(native(path) + QString::fromUtf8(" \u2014 an undo of it failed; ")),
                 qPrintable(lines.first()));
        // The copy now lies beside the photo, named with ".undo-copy" appended.
        QCOMPARE(kept_as(lines.first()), native(path + QStringLiteral(".undo-copy")));
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(window->undo_info.count(path), std::size_t(0));
        // Deleting the window ends this run's undo data; the copy beside the photo outlasts it.
        delete window;
        window = nullptr;
        QCOMPARE(file_contents(path + QStringLiteral(".undo-copy")), before);
        QCOMPARE(file_contents(path), removed);
        return;
    }
    // Without a sync, the end of the window leaves the copy in place, still holding the original
    // bytes.
    delete window;
    window = nullptr;
    QCOMPARE(file_contents(copy), before);
    QCOMPARE(file_contents(path), removed);

    window = new MainWindow(nullptr);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // One yes answer for the box the start-up pass shows.
    const message_box_answers boxes({box_answer::yes});
    // The box may open later from the event loop, so the count is awaited with QTRY_COMPARE.
    startup::settle_abandoned_writes(window);
    QTRY_COMPARE(int(boxes.seen().size()), 1);
    QVERIFY2(boxes.seen()[0].text.contains(native(path) +
                                           QString::fromUtf8(" \u2014 an undo of it did not end; it was finished")),
             qPrintable(boxes.seen()[0].text));
    // Now without the limit, the start-up pass finishes the undo: the photo holds the original
    // again and the copy and its directory are gone.
    QCOMPARE(file_contents(path), before);
    QVERIFY(!QFileInfo::exists(copy));
    QVERIFY(!QFileInfo::exists(QFileInfo(copy).path()));
}

void tst_sync_undo::write_cut_off_in_a_sync_stays_undoable()
{
    const QString path = photo("cut.jpg", "2020:05:01 10:00:00");
    QVERIFY(!path.isEmpty());
    load({path});
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    // A tool that dies in the middle of copying its new version of the file over the old one.
    const QByteArray new_bytes(5000, 'n');
    QFile replacement(dir.filePath("new_version"));
    QVERIFY(replacement.open(QIODevice::WriteOnly));
    replacement.write(new_bytes);
    replacement.close();
    // The script leaves this file when it dies, so an old one is removed first and its presence
    // proves a death in this test.
    QFile::remove(dir.filePath("died"));
    // The tool's process ends so the next write starts one with the environment below.
    vtl::exiftool::shutdown();
    qputenv("VTL_EXIFTOOL_SCRIPT", QFINDTESTDATA("../vtl/fake_exiftool.pl").toUtf8());
    qputenv("FAKE_EXIFTOOL_MODE", "write");
    qputenv("FAKE_EXIFTOOL_NEW", replacement.fileName().toUtf8());
    qputenv("FAKE_EXIFTOOL_STATE", dir.filePath("died").toUtf8());
    qputenv("FAKE_EXIFTOOL_DIE_AT", "copy");

    // The photo has no GPS, so no question is asked and the click gets no answers.
    const std::vector<answered_box> seen = click(window->button_sync, {});

    // The scripted tool's process ends and the variables go, so later tests use the real tool
    // again.
    vtl::exiftool::shutdown();
    for (const char* name : {"VTL_EXIFTOOL_SCRIPT", "FAKE_EXIFTOOL_MODE", "FAKE_EXIFTOOL_NEW", "FAKE_EXIFTOOL_STATE",
                             "FAKE_EXIFTOOL_DIE_AT"})
        qunsetenv(name);
    QVERIFY(QFile::exists(dir.filePath("died")));
    // The cut-off copy still left the whole new version in the photo and no temporary file beside
    // it.
    QVERIFY(file_contents(path) == new_bytes);
    QVERIFY(!QFile::exists(path + "_exiftool_tmp"));
    QCOMPARE(int(seen.size()), 1);
    QVERIFY2(seen[0].text.contains(native(path) + QString::fromUtf8(" \u2014 ")) &&
                 seen[0].text.contains("the file holds the new data"),
             qPrintable(seen[0].text));
    // The warning names the file and says it holds the new data, and its record stays so Undo can
    // give it back.
    QCOMPARE(window->undo_info.count(path), std::size_t(1));
    QVERIFY(window->button_undo->isEnabled());
}

// A file the tool would write only by deleting its unreadable IFD0, and one it takes for writable but puts no GPS
// into: neither is written, and the warning gives the reason for each.
void tst_sync_undo::damaged_and_unchanged_files_named_with_reason()
{
    const QString good = photo("good.jpg", "2020:05:01 10:00:00");
    const QString damaged = photo("bad_ifd0.jpg", "2020:05:01 10:01:00", {"-Make=Maker", "-Model=Camera"});
    QVERIFY(!good.isEmpty() && !damaged.isEmpty());
    // Damages the IFD0 of the photo tagged with a maker and a model.
    QVERIFY(test_support::misplace_ifd0(damaged));
    const QString ppm = dir.filePath("picture.ppm");
    QFile file(ppm);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A 2×2 PPM: the header, then 2 × 2 pixels of 3 bytes each, 12 bytes in all.
    file.write(QByteArray("P6\n2 2\n255\n") + QByteArray(12, '\x7f'));
    file.close();
    const QByteArray damaged_bytes = file_contents(damaged), ppm_bytes = file_contents(ppm);
    load({good, damaged, ppm});

    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    // Two yes answers for the questions the sync may ask before it writes.
    const std::vector<answered_box> seen = click(window->button_sync, {box_answer::yes, box_answer::yes});
    QVERIFY(!seen.empty());
    const QString warning = seen.back().text;
    QVERIFY2(warning.contains(native(damaged) + QString::fromUtf8(" \u2014 ") +
                              "the metadata tool could not write it (Error: [minor] Bad IFD0 directory)"),
             qPrintable(warning));
    QVERIFY2(warning.contains(native(ppm) + QString::fromUtf8(" \u2014 the metadata tool wrote nothing into it")),
             qPrintable(warning));
    QVERIFY(!warning.contains(native(good)));
    QCOMPARE(file_contents(damaged), damaged_bytes);
    QCOMPARE(file_contents(ppm), ppm_bytes);
    // Only good.jpg was written and recorded.
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    QCOMPARE(window->undo_info.count(good), std::size_t(1));
}

// A file changed by another program after the sync is named by Undo and left as it is, while the
// other file is put back.
void tst_sync_undo::file_changed_after_sync_named_by_undo()
{
    const QString kept = photo("kept.jpg", "2020:05:01 10:00:00", {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=N"});
    const QString changed = photo("changed.jpg", "2020:05:01 10:01:00");
    QVERIFY(!kept.isEmpty() && !changed.isEmpty());
    const QByteArray kept_before = file_contents(kept);
    load({kept, changed});
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    click(window->button_sync, {box_answer::yes, box_answer::yes});
    QCOMPARE(window->undo_info.size(), std::size_t(2));

    // Another program writes into changed.jpg in place after the sync.
    QVERIFY(test_support::run_tool({"-Artist=Another program", "-overwrite_original_in_place", changed})
                .contains("1 image files updated"));
    const QByteArray changed_bytes = file_contents(changed);
    const std::vector<answered_box> seen = click(window->button_undo, {});
    QCOMPARE(seen.size(), std::size_t(1));
    QVERIFY2(
        seen.front().text.contains(native(changed) + QString::fromUtf8(" \u2014 it was changed by another program")),
        qPrintable(seen.front().text));
    QVERIFY(!seen.front().text.contains(native(kept)));
    // The changed file keeps the other program's bytes, the kept file is back as before, and no
    // record is left.
    QCOMPARE(file_contents(changed), changed_bytes);
    QCOMPARE(file_contents(kept), kept_before);
    QVERIFY(window->undo_info.empty());
}

// Two names of one inode are one file: loaded once, written once, and Undo gives it back.
void tst_sync_undo::hard_link_is_one_row()
{
    const QString path = photo("linked.jpg", "2020:05:01 10:00:00");
    QVERIFY(!path.isEmpty());
    const QString second = dir.filePath("second_name.jpg");
    // link returns 0 when the second name for the same inode is made.
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()), 0);
    const QByteArray before = file_contents(path);
    // load_files is the window's own loading path, which finds both names to be one file and adds
    // one row.
    QVERIFY(QMetaObject::invokeMethod(window, "load_files", Q_ARG(QStringList, QStringList({path, second}))));
    QCOMPARE(window->model->rowCount(), 1);

    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    click(window->button_sync, {box_answer::yes, box_answer::yes});
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    // Reading through the second name shows the write.
    QVERIFY(gps_state(second).contains("GPSLatitude=7\n"));
    click(window->button_undo, {});
    QCOMPARE(file_contents(second), before);
}

// Twelve files deleted after they were loaded, so the removal fails for each one.
void tst_sync_undo::many_failures_listed_in_short()
{
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths.append(photo(QStringLiteral("gone_%1.jpg").arg(i), "2020:05:01 10:00:00"));
    QVERIFY(!paths.contains(QString()));
    load(paths);
    for (const QString& path : paths)
        QVERIFY(QFile::remove(path));

    const std::vector<answered_box> seen = click(window->button_delete_gps, {box_answer::yes});

    // The confirmation, then the failure box.
    QCOMPARE(int(seen.size()), 2);
    const QString text = seen[1].text;
    // The text lists ten names and sums up the other two as "and 2 more"; the details list all
    // twelve.
    QCOMPARE(text.count(QStringLiteral("gone_")), 10);
    QVERIFY2(text.endsWith(QStringLiteral("\nand 2 more")), qPrintable(text));
    for (const QString& path : paths)
        QVERIFY2(seen[1].details.contains(native(path)), qPrintable(seen[1].details));
    // Nothing was written, so there is no record and Undo stays off.
    QVERIFY(window->undo_info.empty());
    QVERIFY(!window->button_undo->isEnabled());
}

void tst_sync_undo::unreadable_file_never_written_data()
{
    sync_and_removal_rows();
}

// A file the cache marks as failed to read is never written by a sync or a removal, while the
// readable file beside it is.
void tst_sync_undo::unreadable_file_never_written()
{
    QFETCH(bool, removal);
    const QString good = photo("good.jpg", "2020:05:01 10:00:00", {"-GPS:GPSLatitude=1.5"});
    const QString unread = photo("unread.jpg", "2020:05:01 10:01:00", {"-GPS:GPSLatitude=1.5"});
    QVERIFY(!good.isEmpty() && !unread.isEmpty());
    load({good, unread});
    // As the cache leaves a file whose read failed or timed out.
    exif_cache::instance()->info[unread]["read_failed"] = "true";
    const QByteArray bytes = file_contents(unread);

    std::vector<answered_box> seen;
    if (removal) {
        seen = click(window->button_delete_gps, {box_answer::yes});
        QVERIFY(!seen.empty());
        // The removal names the unread file in its last box.
        QVERIFY2(seen.back().text.contains(native(unread)), qPrintable(seen.back().text));
    } else {
        set_order(table_data_model::sync_set_position, typed_position("7", "8"));
        click(window->button_sync, {box_answer::yes});
    }
    QCOMPARE(file_contents(unread), bytes);
    QCOMPARE(window->undo_info.count(unread), std::size_t(0));
    QCOMPARE(window->undo_info.count(good), std::size_t(1));
}

// A second sync replaces the first one's undo data: Undo then gives back only the second file, and
// the first keeps its sync.
void tst_sync_undo::two_syncs_in_a_row()
{
    const QString first = photo("first.jpg", "2020:05:01 10:00:00");
    const QString second = photo("second.jpg", "2020:05:01 10:01:00");
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    const QByteArray second_before = gps_state(second);
    // The order and position are set before anything is loaded.
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    load({first});
    // Neither file holds GPS, so no question is asked.
    click(window->button_sync, {});
    const QByteArray first_synced = gps_state(first);
    load({second});
    click(window->button_sync, {});
    QCOMPARE(window->undo_info.size(), std::size_t(1));

    click(window->button_undo, {});
    QCOMPARE(gps_state(first), first_synced);
    QCOMPARE(gps_state(second), second_before);
}

// Reset empties the table and the exif cache and turns Sync off, but keeps the undo data of the
// sync before it.
void tst_sync_undo::reset_keeps_undo()
{
    const QString path = photo("file.jpg", "2020:05:01 10:00:00", {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=S"});
    QVERIFY(!path.isEmpty());
    const QByteArray before = gps_state(path);
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    load({path});
    click(window->button_sync, {box_answer::yes});
    // A second file is loaded so that Reset has a row to clear.
    load({photo("other.jpg", "2020:05:01 10:00:00")});

    window->button_reset->click();
    QCOMPARE(window->model->rowCount(), 0);
    QVERIFY(exif_cache::instance()->info.empty());
    QVERIFY(!window->button_sync->isEnabled());
    QVERIFY(window->button_undo->isEnabled());

    click(window->button_undo, {});
    QCOMPARE(gps_state(path), before);
}

// Files dropped while a sync runs are loaded after it ends, not written by it.
void tst_sync_undo::files_arriving_during_sync_loaded_afterwards()
{
    const QString synced = photo("synced.jpg", "2020:05:01 10:00:00");
    const QString arriving = photo("arriving.jpg", "2020:05:01 09:00:00");
    QVERIFY(!synced.isEmpty() && !arriving.isEmpty());
    const QByteArray arriving_bytes = file_contents(arriving);
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    load({synced});

    bool running = false;
    // The timer fires from the event loop during the sync, notes whether the action is running and
    // drops a file.
    QTimer::singleShot(0, window, [&] {
        running = window->actions().running();
        emit window->drop_widget->files_dropped({arriving}, {});
    });
    click(window->button_sync, {});
    // The drop happened while the sync was running.
    QVERIFY(running);
    // Loaded once the sync has ended, into the table the sync emptied, and not written.
    QTRY_COMPARE(window->model->rowCount(), 1);
    // Column 0 holds the file's path under Qt::UserRole.
    QCOMPARE(window->model->data(window->model->index(0, 0), Qt::UserRole).toString(), arriving);
    QCOMPARE(file_contents(arriving), arriving_bytes);
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    QCOMPARE(window->undo_info.count(synced), std::size_t(1));
    // The sync disabled Sync for its emptied table; the load after it enables Sync for the new row, and Undo
    // still undoes the sync.
    QVERIFY(window->button_sync->isEnabled());
    QVERIFY(window->button_undo->isEnabled());
}

// With no rows, Sync shows no box and the removal leaves the earlier record in place.
void tst_sync_undo::empty_table_does_nothing()
{
    undo_record earlier_edit;
    earlier_edit.copy = "/earlier/copy";
    window->undo_info = {{"/earlier/edit.jpg", earlier_edit}};
    QVERIFY(click(window->button_sync, {}).empty());
    window->button_delete_gps->click();
    QCOMPARE(window->undo_info.size(), std::size_t(1));
}

// Too little free space for a file's copy: the file is not written, and the warning says why.
void tst_sync_undo::file_without_room_for_its_copy_named()
{
    const QString small = photo("small.jpg", "2020:05:01 10:00:00");
    const QString large = photo("large.jpg", "2020:05:01 10:01:00", {"-Comment=" + QString(20000, 'x')});
    QVERIFY(!small.isEmpty() && !large.isEmpty());
    const QByteArray large_bytes = file_contents(large);
    // Room for the small file's write only: its copy, the tool's temporary file and the growth of the file.
    window->undo_files->set_free_space_probe([&](const QString&) {
        return undo_copies::free_space_margin + 2 * QFileInfo(small).size() + 2 * undo_copies::growth_allowance + 100;
    });
    load({small, large});
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    const std::vector<answered_box> seen = click(window->button_sync, {box_answer::yes});

    // The one box is the warning naming the large file; the small file is written and recorded.
    QCOMPARE(int(seen.size()), 1);
    QVERIFY2(seen[0].text.contains(native(large) + QString::fromUtf8(" \u2014 there is not enough free space for its "
                                                                     "undo copy")),
             qPrintable(seen[0].text));
    QVERIFY(!seen[0].text.contains(native(small)));
    QCOMPARE(file_contents(large), large_bytes);
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    QCOMPARE(window->undo_info.count(small), std::size_t(1));
}

// A program that ended in the middle of a write left its copy and journal; the next start gives the photo back and
// says so once the window shows.
void tst_sync_undo::write_cut_off_last_time_told_at_start()
{
    const QString path = photo("cut_last_time.jpg", "2020:05:01 10:00:00");
    QVERIFY(!path.isEmpty());
    const QByteArray before = file_contents(path);
    {
        // This undo_copies is dropped at the end of the block, leaving its copy and journal as a
        // killed run would.
        undo_copies earlier_run;
        const vtl::result<vtl::locked_file> file = vtl::locked_file::open(path, vtl::locked_file::access::read);
        QVERIFY(file);
        // The copy is made from the file opened and locked for reading.
        const vtl::result<undo_record> copy = earlier_run.make_copy(path, file.value());
        QVERIFY2(copy, qPrintable(copy.reason()));
        // The tool had copied half of its new version over the photo when the program was killed.
        const QByteArray new_version(before.size() + 5000, 'n');
        // The tool's temporary file holds the whole new version, 5000 bytes longer than the photo.
        QFile temporary(path + "_exiftool_tmp");
        QVERIFY(temporary.open(QIODevice::WriteOnly));
        temporary.write(new_version);
        QFile photo_file(path);
        QVERIFY(photo_file.open(QIODevice::ReadWrite));
        // Half as many bytes as the photo had are overwritten with the new version.
        photo_file.write(new_version.left(before.size() / 2));
    }
    QVERIFY(file_contents(path) != before);

    const message_box_answers boxes({box_answer::yes});
    // The start-up pass finds the copy and journal, gives the photo back and tells the user with
    // one warning once the window shows.
    startup::settle_abandoned_writes(window);
    QTRY_COMPARE(int(boxes.seen().size()), 1);
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("Warning"));
    QVERIFY2(
        boxes.seen()[0].text.contains(native(path) + QString::fromUtf8(" \u2014 a write was cut off in the middle; the "
                                                                       "file was given back as it was before")),
        qPrintable(boxes.seen()[0].text));
    QCOMPARE(file_contents(path), before);
    // The temporary file is gone too.
    QVERIFY(!QFileInfo::exists(path + "_exiftool_tmp"));
}

void tst_sync_undo::write_left_by_a_run_ended_since_settled_first_data()
{
    sync_and_removal_rows();
}

// Another run of the program, killed while the tool copied its new version over a photo, leaves the photo half
// written and the tool's file beside it. The open window's next sync or removal settles that first (the photo is
// given back and the user told), then writes the photo, and its Undo gives the photo back as the user had it.
void tst_sync_undo::write_left_by_a_run_ended_since_settled_first()
{
    QFETCH(bool, removal);
    const QString path = photo("left_by_another_run.jpg", "2020:05:01 10:00:00", {"-GPS:GPSLatitude=1.5"});
    QVERIFY(!path.isEmpty());
    const QByteArray before = file_contents(path);
    set_order(table_data_model::sync_set_position, typed_position("7", "8"));
    load({path});

    // The child process plays the other run, so the copy and journal belong to a process other
    // than this window.
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        undo_copies other_run;
        const vtl::result<vtl::locked_file> file = vtl::locked_file::open(path, vtl::locked_file::access::read);
        // With no file opened there is no copy, and the child exits with status 2 below.
        const vtl::result<undo_record> copy = file ? other_run.make_copy(path, file.value()) : vtl::fail(QString());
        // force_copies is called only after a copy was made; either failing ends the child with
        // status 2.
        if (!copy || !other_run.force_copies())
            ::_exit(2);
        const QByteArray new_version(before.size() + 5000, 'n');
        QFile temporary(path + "_exiftool_tmp");
        QFile photo_file(path);
        // Unbuffered writes reach the files before _exit, which skips the buffers; status 3 means
        // a write fell short.
        const bool written = temporary.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                             temporary.write(new_version) == new_version.size() &&
                             photo_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered) &&
                             photo_file.write(new_version.left(before.size() / 2)) == before.size() / 2;
        ::_exit(written ? 0 : 3);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    // Only status 0 means the child left the half-written photo.
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY(file_contents(path) != before);

    // One yes for the sync's or the removal's question.
    const std::vector<answered_box> boxes =
        removal ? click(window->button_delete_gps, {box_answer::yes}) : click(window->button_sync, {box_answer::yes});
    QVERIFY(!boxes.empty());
    // The last box is the warning that the cut-off write was settled and the photo given back.
    QCOMPARE(boxes.back().title, QStringLiteral("Warning"));
    QVERIFY2(boxes.back().text.contains(native(path) + QString::fromUtf8(" \u2014 a write was cut off in the middle; "
                                                                         "the file was given back as it was before")),
             qPrintable(boxes.back().text));
    QVERIFY(!QFileInfo::exists(path + "_exiftool_tmp"));
    // The action then wrote the photo, so it differs from before and holds the only record.
    QCOMPARE(window->undo_info.size(), std::size_t(1));
    QVERIFY(file_contents(path) != before);

    click(window->button_undo, {});
    // Undo gives back the photo as it was before the other run.
    QCOMPARE(file_contents(path), before);
}

ORBALIN_TEST_MAIN(tst_sync_undo)
#include "tst_sync_undo.moc"
