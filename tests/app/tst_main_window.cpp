/*
 * Drives the program's main window through Qt Test: each test builds its own MainWindow with
 * make_window, then checks geometry, texts, the mode restored from stored settings, number
 * validation, time limits flowing into the table model, drag and drop, shortcuts, the settings,
 * about and help flows, and closing while an action runs. init wipes QSettings and the
 * process-wide exif_cache before every test, and cleanup puts the default locale back to C, so
 * each test starts only from the stored state it writes itself. Helpers in the anonymous namespace
 * seed the cache with photos that exist only as cache entries, look widgets up by member name,
 * find shortcuts and read the sync order the model prints on standard output. Modal dialogs are
 * answered by when_modal callbacks and message_box_answers, and stream_capture swallows or records
 * console output.
 */
#include "dialog_settings.h"
#include "drop_files_widget.h"
#include "engine/exif_cache.h"
#include "engine/file_paths.h"
#include "engine/table_data_model.h"
#include "mainwindow.h"

#include "vtl/application_log.h"
#include "vtl/button_dark.h"
#include "vtl/datetime_format_selector.h"
#include "vtl/dialog_about.h"
#include "vtl/form_widgets.h"
#include "vtl/layout.h"

#include <QButtonGroup>
#include <QDesktopServices>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressBar>
#include <QProgressDialog>
#include <QSettings>
#include <QShortcut>
#include <QSignalSpy>
#include <QTableView>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include "modal_dialog.h"
#include "stream_capture.h"
#include "test_main.h"

namespace {

// Receives the URLs the program hands to the desktop.
class url_catcher : public QObject
{
    Q_OBJECT

public:
    // Every URL handed to open, in arrival order; tests compare its size with how often the window
    // opened a page.
    QList<QUrl> urls;

public slots:
    // QDesktopServices::setUrlHandler is given the method name "open" as a string and calls the
    // slot by that name, so renaming this slot silently stops the catching.
    void open(const QUrl& url) { urls << url; }
};

// Puts a file into the metadata cache with a recording time on 2023-07-04, with or without a GPS position.
QString cache_photo(const QString& name, const QString& time, bool gps)
{
    // The path never has to exist on disk; the table model is fed from the cache entry stored
    // under this key.
    const QString path = QStringLiteral("/photos/%1.jpg").arg(name);
    // operator[] creates the entry when missing; the clear drops keys left by an earlier call with
    // the same name, so a photo cached first with GPS and then without does not keep the old
    // position keys.
    exif_cache::key_map& keys = exif_cache::instance()->info[path];
    keys.clear();
    // "10:20:30" splits into hour "10", minute "20" and second "30"; value() yields an empty
    // string for a missing part instead of failing.
    const QStringList parts = time.split(QLatin1Char(':'));
    keys["rec_year"] = "2023";
    keys["rec_month"] = "07";
    keys["rec_day"] = "04";
    keys["rec_hour"] = parts.value(0);
    keys["rec_minute"] = parts.value(1);
    keys["rec_second"] = parts.value(2);
    keys["has_data"] = "true";
    if (gps) {
        keys["has_gps_position"] = "true";
        keys["gps_lat"] = "48.5";
        keys["gps_lat_ref"] = "N";
        keys["gps_lon"] = "11.25";
        keys["gps_lon_ref"] = "E";
        // Set to the photo's name, so each cached GPS photo carries its own value under this key.
        keys["gps_numerical"] = name;
    }
    // The returned cache key is what tests pass to add_cached_file.
    return path;
}

// findChildren searches recursively by default, so labels in nested panels count too; duplicates
// are kept, which panel_texts relies on when it counts texts that appear twice.
QStringList label_texts(const QWidget* root)
{
    QStringList texts;
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}

// The window's widgets by member name; the two mode panels by the name of their layout.
QWidget* widget_named(const MainWindow& w, const QString& member)
{
    // The map is rebuilt on each call; at() throws std::out_of_range for a name not listed, so a
    // misspelt data row fails loudly instead of giving a null widget. The two layout rows map to
    // the layouts' parent widgets because placement maps a widget into window coordinates and a
    // layout is not a widget.
    const std::map<QString, QWidget*> widgets{{"button_settings", w.button_settings},
                                              {"button_about", w.button_about},
                                              {"button_help", w.button_help},
                                              {"button_sync", w.button_sync},
                                              {"button_undo", w.button_undo},
                                              {"button_reset", w.button_reset},
                                              {"button_load_files", w.button_load_files},
                                              {"label_warning", w.label_warning},
                                              {"drop_widget", w.drop_widget},
                                              {"layout_sync_left", w.layout_sync_left->parentWidget()},
                                              {"layout_sync_right", w.layout_sync_right->parentWidget()},
                                              {"radio_previous", w.radio_previous},
                                              {"radio_following", w.radio_following},
                                              {"radio_closest", w.radio_closest},
                                              {"radio_set_position", w.radio_set_position},
                                              {"radio_gpx", w.radio_gpx},
                                              {"edit_latitude", w.edit_latitude},
                                              {"edit_longitude", w.edit_longitude},
                                              {"button_load_gpx", w.button_load_gpx},
                                              {"edit_gpx_path", w.edit_gpx_path},
                                              {"edit_max_diff_photos", w.edit_max_diff_photos},
                                              {"edit_max_diff_gpx", w.edit_max_diff_gpx},
                                              {"button_delete_gps", w.button_delete_gps},
                                              {"table_view", w.table_view}};
    // Lookup of a member name taken from a test's data row.
    return widgets.at(member);
}

// Returns the first QShortcut anywhere under window whose key equals keys, or nullptr when none
// matches.
QShortcut* shortcut_for(const QWidget* window, const QKeySequence& keys)
{
    // Recursive search, so shortcuts parented to child widgets are found too.
    for (QShortcut* shortcut : window->findChildren<QShortcut*>())
        if (shortcut->key() == keys)
            return shortcut;
    return nullptr;
}

// The last sync order the model announced on standard output.
int announced_order(const QString& output)
{
    // lastIndexOf picks the final announcement when construction prints the order more than once.
    const int at = output.lastIndexOf(QLatin1String("Sync order changed to "));
    // 22 is the length of "Sync order changed to ", and the number runs to the end of its line, so
    // "Sync order changed to 3\n" yields 3. -100 stands for no announcement at all and equals none
    // of the modes 0 to 4.
    return at < 0 ? -100 : output.mid(at + 22).section(QLatin1Char('\n'), 0, 0).toInt();
}

} // namespace

// QtTest runs the private slots in declaration order, each *_data slot supplying the rows for the
// test of the same name; initTestCase, init and cleanup are recognised by name.
class tst_main_window : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any test.
    void initTestCase();
    // Runs before each test and each data row.
    void init();
    // Runs after each test and each data row.
    void cleanup();

    void opens_at_its_fixed_size();
    void placement_data();
    void placement();
    void initial_state_data();
    void initial_state();
    void tooltips_data();
    void tooltips();
    void panel_texts();
    void bold_texts_use_the_program_font();
    void german_texts_and_images();
    void validator_data();
    void validator();
    void validator_fixup_data();
    void validator_fixup();
    void validator_refuses_the_locale_digits();
    void time_limits_reach_the_model_data();
    void time_limits_reach_the_model();
    void radio_checked_by_the_program_changes_no_mode_data();
    void radio_checked_by_the_program_changes_no_mode();
    void drop_area_reports_local_files();
    void shortcuts_data();
    void shortcuts();
    void open_and_help_shortcuts_click_their_buttons();
    void settings_dialog_layout();
    void settings_language_is_stored_at_once_and_asks_to_restart();
    void settings_language_changed_back_asks_nothing();
    void settings_format_reaches_the_model_on_close();
    void about_box();
    void help_page_is_written_and_opened();
    void close_waits_for_the_running_action();

private:
    // Builds a top-level window with the model's console output discarded; the caller owns it.
    std::unique_ptr<MainWindow> make_window();

    // One temporary directory for the whole run, removed with all its files when the test object
    // is destroyed.
    QTemporaryDir scratch;
};

void tst_main_window::initTestCase()
{
    // Organisation and application names select where QSettings keeps its values, so the tests'
    // QSettings() calls and the window's read the same store; they must be set before any
    // QSettings object is made.
    QCoreApplication::setOrganizationName(QStringLiteral("Vantorel"));
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    vtl::application_log::init(qApp);
    // isValid is false when the temporary directory could not be created, and
    // drop_area_reports_local_files writes into it.
    QVERIFY(scratch.isValid());
}

void tst_main_window::init()
{
    // Tests that need a stored language or sync order write it after this and before building the
    // window, since the window reads the settings in its constructor.
    QSettings().clear();
    // The cache is a singleton, so without this a photo cached by one test would still be found by
    // the next.
    exif_cache::instance()->clear();
}

void tst_main_window::cleanup()
{
    // validator_refuses_the_locale_digits sets an Arabic default locale; resetting after every
    // test keeps the later ones formatting and parsing with the C locale.
    QLocale::setDefault(QLocale::c());
}

std::unique_ptr<MainWindow> tst_main_window::make_window()
{
    // The model announces its sync order on standard output.
    stream_capture quiet(std::cout);
    // The capture lives until the return statement finishes, so everything the constructor prints
    // is swallowed.
    return std::make_unique<MainWindow>(nullptr);
}

void tst_main_window::opens_at_its_fixed_size()
{
    auto window = make_window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The window comes up at 925 by 600 pixels.
    QCOMPARE(window->size(), QSize(925, 600));
    QCOMPARE(window->minimumSize(), QSize(925, 600));
    // Qt clamps a resize to the minimum size, so asking for less leaves the window at 925 by 600.
    window->resize(600, 400);
    QCOMPARE(window->size(), QSize(925, 600));
}

void tst_main_window::placement_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QRect>("rect");

    // Rows of 37, 66 and 300 pixels, then the table; columns of 300, 220 and the rest.
    QTest::newRow("settings at the top left") << "button_settings" << QRect(5, 5, 27, 27);
    // 861 plus 27 is 888, leaving 5 pixels before the help button at 893.
    QTest::newRow("about in its 32-pixel column") << "button_about" << QRect(861, 5, 27, 27);
    // 893 plus 27 is 920, 5 pixels short of the 925-pixel width.
    QTest::newRow("help at the top right") << "button_help" << QRect(893, 5, 27, 27);
    QTest::newRow("sync 300 pixels in, centred in the header") << "button_sync" << QRect(300, 47, 119, 46);
    QTest::newRow("undo after the 419-pixel column") << "button_undo" << QRect(429, 47, 52, 46);
    QTest::newRow("warning after the 62-pixel column") << "label_warning" << QRect(491, 47, 47, 46);
    // 103 is 37 plus 66, the two header rows.
    QTest::newRow("drop area below the header") << "drop_widget" << QRect(0, 103, 300, 300);
    // The drop area spans 0 to 300, so its middle is 150: reset ends at 145 and load starts at
    // 155, 5 pixels to each side.
    QTest::newRow("reset left of the drop area's middle") << "button_reset" << QRect(120, 148, 25, 24);
    QTest::newRow("load right of the drop area's middle") << "button_load_files" << QRect(155, 148, 25, 24);
    QTest::newRow("left panel") << "layout_sync_left" << QRect(300, 103, 220, 300);
    // 925 minus the 300-pixel drop column minus the 220-pixel left panel leaves 405.
    QTest::newRow("right panel takes the rest") << "layout_sync_right" << QRect(520, 103, 405, 300);
    QTest::newRow("position radio in the 13-pixel column") << "radio_set_position" << QRect(540, 153, 13, 13);
    QTest::newRow("latitude") << "edit_latitude" << QRect(573, 149, 150, 22);
    QTest::newRow("longitude") << "edit_longitude" << QRect(743, 149, 150, 22);
    QTest::newRow("gpx radio below the position rows") << "radio_gpx" << QRect(540, 269, 13, 13);
    QTest::newRow("load gpx in the 47-pixel column") << "button_load_gpx" << QRect(573, 264, 23, 22);
    QTest::newRow("gpx path in the 293-pixel column") << "edit_gpx_path" << QRect(602, 264, 291, 22);
    // 356 plus 30 is 386, 17 pixels above the panel's foot at 403.
    QTest::newRow("remove button 17 pixels above the panel's foot") << "button_delete_gps" << QRect(573, 356, 220, 30);
    // 103 plus 300 is 403, and 600 minus 403 leaves 197 for the table.
    QTest::newRow("table fills the rest") << "table_view" << QRect(0, 403, 925, 197);
}

void tst_main_window::placement()
{
    QFETCH(QString, member);
    QFETCH(QRect, rect);
    auto window = make_window();
    window->show();
    // Waiting for exposure lets the layouts activate and place their widgets before any geometry
    // is read.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QWidget* widget = widget_named(*window, member);
    // mapTo turns the widget's top-left corner into window coordinates, so the expected rectangles
    // hold however deeply the widget is nested.
    QCOMPARE(QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size()), rect);
}

void tst_main_window::initial_state_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("order");
    QTest::addColumn<QVariant>("stored_after");

    // Nothing stored: the window starts in the closest-photo mode and writes nothing back.
    QTest::newRow("first start") << QVariant() << 2 << QVariant();
    QTest::newRow("previous") << QVariant(0) << 0 << QVariant(0);
    QTest::newRow("following") << QVariant(1) << 1 << QVariant(1);
    QTest::newRow("closest") << QVariant(2) << 2 << QVariant(2);
    QTest::newRow("set position") << QVariant(3) << 3 << QVariant(3);
    QTest::newRow("gpx") << QVariant(4) << 4 << QVariant(4);
    // 7 lies above the last mode, 4, so the window falls back to 2 and overwrites the stored
    // value.
    QTest::newRow("damaged order above the modes") << QVariant(7) << 2 << QVariant(2);
    // A value beyond the range of int also falls back to 2 and is overwritten.
    QTest::newRow("damaged order far out of range") << QVariant(4000000000u) << 2 << QVariant(2);
    // Text that converts to no number lands on mode 0 and stays stored as it was.
    QTest::newRow("text that is no number")
        << QVariant(QStringLiteral("north")) << 0 << QVariant(QStringLiteral("north"));
}

void tst_main_window::initial_state()
{
    QFETCH(QVariant, stored);
    QFETCH(int, order);
    QFETCH(QVariant, stored_after);
    // An invalid QVariant marks the first-start row, for which no key is written at all.
    if (stored.isValid())
        QSettings().setValue(QStringLiteral("sync_order"), stored);

    std::unique_ptr<MainWindow> window;
    QString output;
    {
        // The capture ends before the window is examined, so output holds only what construction
        // printed.
        stream_capture capture(std::cout);
        window = std::make_unique<MainWindow>(nullptr);
        output = capture.text();
    }
    const MainWindow& w = *window;

    vtl::radio* const radios[] = {w.radio_previous, w.radio_following, w.radio_closest, w.radio_set_position,
                                  w.radio_gpx};
    // Exactly one radio is checked, the one whose index equals the expected order.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(radios[i]->isChecked(), i == order);
    QCOMPARE(w.radio_group->buttons().size(), 5);
    QVERIFY(w.radio_group->exclusive());
    QCOMPARE(w.sync_order, unsigned(order));
    // Also proves the model was told the mode: with no announcement announced_order returns -100.
    QCOMPARE(announced_order(output), order);
    // The model removes GPS data except the position only in mode 3, set position.
    QCOMPARE(w.model->remove_gps_except_position(), order == 3);
    QCOMPARE(QSettings().value(QStringLiteral("sync_order")), stored_after);

    // Coordinates are editable only in mode 3, the photo time limit only in modes 0 to 2, and the
    // GPX limit, path and load button only in mode 4.
    QCOMPARE(w.edit_latitude->isEnabled(), order == 3);
    QCOMPARE(w.edit_longitude->isEnabled(), order == 3);
    QCOMPARE(w.edit_max_diff_photos->isEnabled(), order < 3);
    QCOMPARE(w.edit_max_diff_gpx->isEnabled(), order == 4);
    QCOMPARE(w.edit_gpx_path->isEnabled(), order == 4);
    QCOMPARE(w.button_load_gpx->isEnabled(), order == 4);

    // With no files loaded and no undo records, sync and undo start disabled while removing,
    // resetting and loading stay available.
    QVERIFY(!w.button_sync->isEnabled());
    QVERIFY(!w.button_undo->isEnabled());
    QVERIFY(w.button_delete_gps->isEnabled());
    QVERIFY(w.button_reset->isEnabled());
    QVERIFY(w.button_load_files->isEnabled());
    QVERIFY(w.label_warning->isHidden());
    // The rebuilds of construction have run the warning handler, which always sets its text.
    QCOMPARE(w.label_warning->toolTip(),
             QStringLiteral("There are no images with assigned GPS coordinate.\n\nIf you are sure the GPS source "
                            "belongs to the loaded photos,please consult the manual."));
    // Both time limits start at 5 minutes.
    QCOMPARE(w.edit_max_diff_photos->text(), QStringLiteral("5"));
    QCOMPARE(w.edit_max_diff_gpx->text(), QStringLiteral("5"));
    QVERIFY(w.edit_gpx_path->isReadOnly());
    QVERIFY(w.edit_gpx_path->text().isEmpty());
    QVERIFY(w.edit_latitude->text().isEmpty());
    QVERIFY(w.progress_loading->isHidden());
    QVERIFY(w.progress_syncing->isHidden());
    QCOMPARE(w.model->rowCount(), 0);
    QVERIFY(w.undo_info.empty());
    QVERIFY(!w.actions().running());
    // The load dialogs start in the user's pictures folder for images and documents folder for GPX
    // files.
    QCOMPARE(w.last_image_load_path, QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
    QCOMPARE(w.last_gpx_load_path, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

void tst_main_window::tooltips_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QString>("tooltip");

    QTest::newRow("settings") << "button_settings"
                              << "Show settings dialog";
    QTest::newRow("about") << "button_about"
                           << "Show information about this program";
    QTest::newRow("help") << "button_help"
                          << "Display the help page for this program";
    QTest::newRow("sync") << "button_sync"
                          << "Change the GPS coordinates on all loaded images to their preview values";
    QTest::newRow("undo") << "button_undo"
                          << "Undo the last edit of an images GPS coordinates";
    QTest::newRow("reset") << "button_reset"
                           << "Clear the list of loaded files";
    QTest::newRow("load files") << "button_load_files"
                                << "Load file(s) from disk";
    QTest::newRow("previous") << "radio_previous"
                              << "Obtain data from the previous GPS-Tagged photo";
    QTest::newRow("following") << "radio_following"
                               << "Obtain data from the following GPS-Tagged photo";
    QTest::newRow("closest") << "radio_closest"
                             << "Obtain data from the closest GPS-Tagged photo";
    QTest::newRow("set position") << "radio_set_position"
                                  << "Set GPS position of all photos to user specified value";
    // The GPX radio and its load button have no tooltip, so the style check below is skipped for
    // them.
    QTest::newRow("gpx radio has none") << "radio_gpx"
                                        << "";
    QTest::newRow("load gpx has none") << "button_load_gpx"
                                       << "";
    QTest::newRow("photo limit") << "edit_max_diff_photos"
                                 << "If time difference in minutes between two images is greater than this number no "
                                    "GPS position will be assigned";
    QTest::newRow("gpx limit") << "edit_max_diff_gpx"
                               << "If time difference in minutes between the image an the nearest gpx data point is "
                                  "greater than this number no GPS position will be assigned";
}

void tst_main_window::tooltips()
{
    QFETCH(QString, member);
    QFETCH(QString, tooltip);
    auto window = make_window();
    QWidget* widget = widget_named(*window, member);
    // Compared exactly, so a trailing space or changed wording fails.
    QCOMPARE(widget->toolTip(), tooltip);
    // The tooltip rule goes in front of a mode radio's own sheet, so the radio's rules still win.
    if (member.startsWith(QLatin1String("radio_")) && !tooltip.isEmpty())
        QVERIFY(widget->styleSheet().startsWith(radio_tooltip_style));
}

void tst_main_window::panel_texts()
{
    auto window = make_window();
    const QStringList texts = label_texts(window.get());
    // Each coordinate and GPX label appears exactly once.
    for (const char* text : {"Latitude", "Longitude", "Load GPX"})
        QCOMPARE(texts.count(QLatin1String(text)), 1);
    // Two limit fields, each with its own caption and unit label.
    QCOMPARE(texts.count(QStringLiteral("Max. time diff.")), 2);
    QCOMPARE(texts.count(QStringLiteral("min.")), 2);
    QVERIFY(texts.contains(QStringLiteral("e.g. -19.178194\nor 19\u00b010'41.5\"S")));
    QVERIFY(texts.contains(QStringLiteral("e.g. 46.501221\nor 46\u00b030'4.4\"E")));
    QCOMPARE(window->button_delete_gps->text(), QStringLiteral("Remove GPS data from all files"));
    QVERIFY(window->button_sync->text().isEmpty());
    // The table starts sorted ascending on column 1.
    QCOMPARE(window->table_view->horizontalHeader()->sortIndicatorSection(), 1);
    QCOMPARE(window->table_view->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(window->table_view->verticalHeader()->isHidden());
    QCOMPARE(window->table_view->selectionMode(), QAbstractItemView::NoSelection);
    QCOMPARE(window->progress_loading->labelText(), QStringLiteral("Loading files"));
    QCOMPARE(window->progress_syncing->labelText(), QStringLiteral("Syncing GPS data"));
    // Equal minimum and maximum sizes fix the syncing dialog's size.
    QCOMPARE(window->progress_syncing->minimumSize(), window->progress_syncing->maximumSize());
    QVERIFY(!(window->progress_syncing->windowFlags() & Qt::WindowCloseButtonHint));
    QVERIFY(!(window->progress_syncing->windowFlags() & Qt::WindowContextHelpButtonHint));
    // Under X11 only a customised title bar without any button keeps the window manager's buttons away: without
    // the customise flag every window function goes into the Motif hints.
    for (QProgressDialog* dialog : {window->progress_loading, window->progress_syncing})
        QCOMPARE(dialog->windowFlags(), Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // The loading dialog has no push button at all, not even the progress dialog's usual cancel
    // button.
    QVERIFY(window->progress_loading->findChildren<QPushButton*>().isEmpty());
    // Qt replaces %v with the value and %m with the maximum, so the bar reads for example "3 of
    // 10".
    QCOMPARE(window->progress_loading->findChild<QProgressBar*>()->format(), QStringLiteral("%v of %m"));
}

void tst_main_window::bold_texts_use_the_program_font()
{
    auto window = make_window();
    // The table header, the settings headings and the about box ask for the bold face by the name "FreeSansBold",
    // which no font family carries: the face is "FreeSans" Bold.
    const QFontInfo header(window->model->headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>());
    // QFontInfo reports the face actually matched, not the family that was asked for.
    QCOMPARE(header.family(), QStringLiteral("FreeSans"));
    QVERIFY(header.bold());
    QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("FreeSans"));

    // A local about box, examined only for its label fonts.
    const vtl::dialog_about about(window.get(), true, QString(), 97, 10);
    for (const QWidget* root :
         {static_cast<const QWidget*>(window->settings_dialog), static_cast<const QWidget*>(&about)}) {
        int bold_labels = 0;
        for (const QLabel* label : root->findChildren<QLabel*>()) {
            // Only labels asking for the bold family by name are checked.
            if (label->font().family() != QLatin1String("FreeSansBold"))
                continue;
            ++bold_labels;
            const QFontInfo shown(label->font());
            QVERIFY2(shown.family() == QLatin1String("FreeSans") && shown.bold(), qPrintable(label->text()));
        }
        // Each root must hold at least one such label, so the loop cannot pass without checking
        // anything.
        QVERIFY2(bold_labels > 0, qPrintable(root->objectName()));
    }
}

void tst_main_window::german_texts_and_images()
{
    // The language must be stored before construction, because the window picks its images by it
    // when built.
    QSettings().setValue(QStringLiteral("lang"), QStringLiteral("de"));
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/de")));
    // The translator is installed only while the window is built, so its texts come out in German
    // while later tests see English again.
    QCoreApplication::installTranslator(&translator);
    auto window = make_window();
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(window->button_delete_gps->text(), QStringLiteral("Alle GPS-Daten entfernen"));
    QCOMPARE(window->button_settings->toolTip(), QStringLiteral("Einstellungsdialog anzeigen"));
    QCOMPARE(window->progress_loading->labelText(), QStringLiteral("Dateien werden geladen"));
    QVERIFY(label_texts(window.get()).contains(QStringLiteral("Breitengrad")));

    // Cell (0, 2) of the root layout holds the drop area; its background sheet names the German
    // image.
    vtl::qt::cell* drop = window->layout_root->cell_at(0, 2);
    QVERIFY(drop);
    QCOMPARE(drop->content, window->drop_widget);
    QVERIFY(drop->background()->styleSheet().contains(QLatin1String("drop_images_gps_de.png")));
    // The texts a later part of the window shows are translated already.
    QCOMPARE(translator.translate("MainWindow", "Merged Track"), QStringLiteral("Zusammengef\u00fchrter Track"));
    // Context "dialog_settings" must match the class name the settings dialog translates under.
    QCOMPARE(translator.translate("dialog_settings", "Language"), QStringLiteral("Sprache"));
}

void tst_main_window::validator_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");

    QTest::newRow("zero") << "0" << int(QValidator::Acceptable);
    QTest::newRow("two hours") << "120" << int(QValidator::Acceptable);
    // Empty input is only intermediate; the row name records that an empty field is read as no
    // limit.
    QTest::newRow("empty, read as no limit") << "" << int(QValidator::Intermediate);
    // 2147483647 is the largest int and still accepted, while one more is refused.
    QTest::newRow("largest int") << "2147483647" << int(QValidator::Acceptable);
    QTest::newRow("beyond int") << "2147483648" << int(QValidator::Invalid);
    // Points, commas, signs, blanks, apostrophes, non-ASCII digits and letters are all refused
    // while typing.
    QTest::newRow("group point") << "1.000" << int(QValidator::Invalid);
    QTest::newRow("decimal comma") << "1,5" << int(QValidator::Invalid);
    QTest::newRow("minus") << "-5" << int(QValidator::Invalid);
    QTest::newRow("plus") << "+5" << int(QValidator::Invalid);
    QTest::newRow("blank inside") << "1 000" << int(QValidator::Invalid);
    QTest::newRow("apostrophe group") << "1'000" << int(QValidator::Invalid);
    QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662\u0660") << int(QValidator::Invalid);
    QTest::newRow("fullwidth digits") << QStringLiteral("\uff11\uff12") << int(QValidator::Invalid);
    QTest::newRow("letters") << "5m" << int(QValidator::Invalid);
}

void tst_main_window::validator()
{
    QFETCH(QString, input);
    QFETCH(int, state);
    number_validator validator;
    // The cursor sits at the end of the text, as after typing it.
    int pos = input.size();
    QCOMPARE(int(validator.validate(input, pos)), state);
    // What the field accepts is read back as the same number.
    if (state == QValidator::Acceptable) {
        bool ok = false;
        // The accepted text converts to an int and prints back unchanged, so the field and the
        // value it yields agree.
        QCOMPARE(QString::number(input.toInt(&ok, 10)), input);
        QVERIFY(ok);
    }
}

void tst_main_window::validator_fixup_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("fixed");

    QTest::newRow("group point") << "1.000"
                                 << "1000";
    QTest::newRow("group comma") << "1,000"
                                 << "1000";
    // Both marks are dropped, so the digits after the comma join the number: "1.000,5" becomes
    // 10005.
    QTest::newRow("both marks") << "1.000,5"
                                << "10005";
    QTest::newRow("plain number unchanged") << "42"
                                            << "42";
}

void tst_main_window::validator_fixup()
{
    QFETCH(QString, input);
    QFETCH(QString, fixed);
    number_validator validator;
    validator.fixup(input);
    QCOMPARE(input, fixed);
}

void tst_main_window::validator_refuses_the_locale_digits()
{
    // Egyptian Arabic writes its own digits, which the locale's integer validator would take.
    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    auto window = make_window();
    vtl::lineedit* edit = window->edit_max_diff_photos;
    edit->clear();
    for (const QChar digit : QStringLiteral("\u0661\u0662")) {
        // Qt has no key code for these digits, so each goes in as event text under Key_unknown, as
        // a keyboard with Arabic-Indic digits would send it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(digit));
        QApplication::sendEvent(edit, &press);
    }
    // Both digits were refused.
    QVERIFY(edit->text().isEmpty());
    // ASCII digits are still accepted under the Arabic locale.
    QTest::keyClicks(edit, QStringLiteral("12"));
    QCOMPARE(edit->text(), QStringLiteral("12"));
    QVERIFY(edit->hasAcceptableInput());
}

void tst_main_window::time_limits_reach_the_model_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("limit");
    QTest::addColumn<int>("assigned");

    // The photo without GPS is 10 minutes from the one with GPS, or from the track point.
    const int photos = table_data_model::sync_closest;
    const int gpx = table_data_model::sync_gpx;
    QTest::newRow("photos: default 5 minutes") << photos << "5" << 0;
    QTest::newRow("photos: 15 minutes") << photos << "15" << 1;
    // Exactly 10 minutes still assigns a position, so the limit is inclusive.
    QTest::newRow("photos: exactly 10 minutes") << photos << "10" << 1;
    QTest::newRow("photos: 9 minutes") << photos << "9" << 0;
    // Both 0 and an empty field lift the limit: the 10-minute gap is accepted.
    QTest::newRow("photos: 0 means no limit") << photos << "0" << 1;
    QTest::newRow("photos: empty means no limit") << photos << "" << 1;
    QTest::newRow("gpx: default 5 minutes") << gpx << "5" << 0;
    QTest::newRow("gpx: 15 minutes") << gpx << "15" << 1;
    QTest::newRow("gpx: exactly 10 minutes") << gpx << "10" << 1;
    QTest::newRow("gpx: 9 minutes") << gpx << "9" << 0;
    QTest::newRow("gpx: 0 means no limit") << gpx << "0" << 1;
    QTest::newRow("gpx: empty means no limit") << gpx << "" << 1;
}

void tst_main_window::time_limits_reach_the_model()
{
    QFETCH(int, order);
    QFETCH(QString, limit);
    QFETCH(int, assigned);
    const bool gpx = order == table_data_model::sync_gpx;
    // Stored before construction so the window starts in this mode and the limit field under test
    // is enabled.
    QSettings().setValue(QStringLiteral("sync_order"), order);
    auto window = make_window();
    {
        stream_capture quiet(std::cout);
        if (gpx) {
            track_data track;
            track.name = QStringLiteral("walk");
            track_point point;
            // The track point lies 10 minutes after the photo's 10:00.
            point.time = QDateTime(QDate(2023, 7, 4), QTime(10, 10), Qt::UTC);
            point.lat = QStringLiteral("48.5");
            point.lon = QStringLiteral("11.25");
            track.points << point;
            const QString photo = cache_photo("P1", "10:00:00", false);
            // A zero zone offset puts the photo's recording time in UTC, the zone of the track
            // point.
            exif_cache::instance()->info[photo]["iptc_timezone"] = "+00:00";
            window->model->add_cached_file(photo, false);
            window->model->set_gpx_information(track);
        } else {
            // One photo with GPS at 10:00 and one without at 10:10.
            window->model->add_cached_file(cache_photo("P1", "10:00:00", true), false);
            window->model->add_cached_file(cache_photo("P2", "10:10:00", false), false);
        }
        window->model->resort();
    }
    vtl::lineedit* const field = gpx ? window->edit_max_diff_gpx : window->edit_max_diff_photos;
    vtl::lineedit* const other = gpx ? window->edit_max_diff_photos : window->edit_max_diff_gpx;
    // Spy created after the setup, so only rebuilds caused by the fields are recorded.
    QSignalSpy rebuilt(window->model, &table_data_model::cache_rebuilt);
    // Setting "7" first makes sure the next setText changes the text, so a rebuild follows even
    // for the rows whose limit equals the default "5".
    field->setText(QStringLiteral("7"));
    field->setText(limit);
    QVERIFY(!rebuilt.isEmpty());
    // Argument 0 of cache_rebuilt is the number of photos that got a position.
    QCOMPARE(rebuilt.last().at(0).toInt(), assigned);
    // Two photos, or in GPX mode the photo and the track's point.
    QCOMPARE(rebuilt.last().at(2).toInt(), 2);

    // Either field sends both limits: a change of the other field keeps this one's limit in force.
    rebuilt.clear();
    // Any text different from the other field's current one triggers a rebuild; in GPX mode "1"
    // would refuse the 10-minute gap in photo mode, so keeping the assignment shows that limit is
    // not applied there.
    other->setText(gpx ? QStringLiteral("1") : QString());
    QCOMPARE(rebuilt.size(), 1);
    // The count is unchanged, so this field's limit was sent again with the other one.
    QCOMPARE(rebuilt.last().at(0).toInt(), assigned);
}

void tst_main_window::radio_checked_by_the_program_changes_no_mode_data()
{
    QTest::addColumn<int>("radio");
    QTest::addColumn<int>("order");

    QTest::newRow("previous") << 0 << 2;
    QTest::newRow("following") << 1 << 2;
    // Closest is checked from the stored order 0, since storing 2 would leave that radio checked
    // already.
    QTest::newRow("closest") << 2 << 0;
    QTest::newRow("set position") << 3 << 2;
    QTest::newRow("gpx") << 4 << 2;
}

void tst_main_window::radio_checked_by_the_program_changes_no_mode()
{
    QFETCH(int, radio);
    QFETCH(int, order);
    QSettings().setValue(QStringLiteral("sync_order"), order);
    auto window = make_window();
    vtl::radio* const radios[] = {window->radio_previous, window->radio_following, window->radio_closest,
                                  window->radio_set_position, window->radio_gpx};
    // Snapshot of the enabled states before the programmatic check.
    const bool coordinates = window->edit_latitude->isEnabled();
    const bool photo_limit = window->edit_max_diff_photos->isEnabled();
    const bool gpx_inputs = window->button_load_gpx->isEnabled();

    // Only a click chooses a mode; a radio checked from the code leaves the mode, the model and the settings.
    stream_capture out(std::cout);
    // setChecked emits toggled but not clicked, and only a click is meant to switch the mode.
    radios[radio]->setChecked(true);
    QVERIFY(radios[radio]->isChecked());
    QCOMPARE(window->sync_order, unsigned(order));
    QCOMPARE(QSettings().value(QStringLiteral("sync_order")).toInt(), order);
    // The whole captured output is printed on failure.
    QVERIFY2(!out.text().contains(QLatin1String("Sync order changed")), qPrintable(out.text()));
    QCOMPARE(window->model->remove_gps_except_position(), order == 3);
    QCOMPARE(window->edit_latitude->isEnabled(), coordinates);
    QCOMPARE(window->edit_max_diff_photos->isEnabled(), photo_limit);
    QCOMPARE(window->button_load_gpx->isEnabled(), gpx_inputs);
}

void tst_main_window::drop_area_reports_local_files()
{
    // The subfolder checks that a dropped folder is read only one level deep.
    QDir(scratch.path()).mkpath(QStringLiteral("drop/sub"));
    const QString folder = scratch.filePath(QStringLiteral("drop"));
    // Files the program cannot write, so the window's load that follows the report has nothing to read.
    for (const char* name : {"a.bmp", ".hidden.bmp", "notes.txt"}) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    auto window = make_window();
    QObject* const area = window->drop_widget;
    QVERIFY(window->drop_widget->acceptDrops());

    QMimeData data;
    // A folder, a file in it, a path that does not exist and a remote URL.
    data.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(folder + QStringLiteral("/notes.txt")),
                  QUrl::fromLocalFile(folder + QStringLiteral("/missing.jpg")),
                  QUrl(QStringLiteral("https://example.org/x.jpg"))});
    // Delivered straight to the area's event(), without a real drag; it must be accepted for a
    // drop to follow.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    area->event(&enter);
    QVERIFY(enter.isAccepted());

    QSignalSpy dropped(window->drop_widget, &drop_files_widget::files_dropped);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // The window's report of unloadable files is dismissed once it appears.
    message_box_answers answers({box_answer::dismiss});
    {
        stream_capture quiet(std::cout);
        // Log output is captured so it does not reach the test's stderr.
        stream_capture log(std::cerr);
        area->event(&drop);
    }
    QVERIFY(drop.isAccepted());
    QCOMPARE(dropped.size(), 1);
    // The signal's first argument is the expanded list of local paths.
    const QStringList expanded = dropped.at(0).at(0).toStringList();
    QStringList expected{folder + QStringLiteral("/a.bmp"), folder + QStringLiteral("/notes.txt")};
    // The folder's own files come first, in no fixed order, hence the sort; the hidden file and
    // the subfolder are left out.
    QStringList sorted = expanded.mid(0, 2);
    sorted.sort();
    QCOMPARE(sorted, expected);
    // Then the dropped files in drop order, the missing one included; the remote URL is left out.
    QCOMPARE(expanded.mid(2), (QStringList{folder + QStringLiteral("/notes.txt"), folder + "/missing.jpg"}));
    // Nothing could be loaded, so the table stays empty.
    QCOMPARE(window->model->rowCount(), 0);
    // The window names what it got and could not load, the text file once although it came twice.
    QCOMPARE(int(answers.seen().size()), 1);
    // The named files start on the message's third line.
    QStringList named = answers.seen()[0].text.split('\n').mid(2);
    named.sort();
    const QString kind = QStringLiteral(" \u2014 GPS data cannot be written into files of this kind");
    QCOMPARE(named, (QStringList{folder + "/a.bmp" + kind, folder + "/missing.jpg \u2014 it does not exist",
                                 folder + "/notes.txt" + kind}));
}

void tst_main_window::shortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("context");

    QTest::newRow("open") << QKeySequence(QKeySequence::Open) << int(Qt::WindowShortcut);
    QTest::newRow("help F1") << QKeySequence(Qt::Key_F1) << int(Qt::WindowShortcut);
    QTest::newRow("help Ctrl+?") << QKeySequence(Qt::CTRL + Qt::Key_Question) << int(Qt::WindowShortcut);
    QTest::newRow("quit") << QKeySequence(Qt::CTRL + Qt::Key_Q) << int(Qt::WindowShortcut);
    QTest::newRow("log window") << QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_L) << int(Qt::WindowShortcut);
    QTest::newRow("log window too") << QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_R) << int(Qt::WindowShortcut);
    // Only the information box shortcut works in any window of the application.
    QTest::newRow("information box") << QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_G) << int(Qt::ApplicationShortcut);
}

void tst_main_window::shortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, context);
    auto window = make_window();
    QShortcut* shortcut = shortcut_for(window.get(), keys);
    QVERIFY(shortcut);
    QCOMPARE(int(shortcut->context()), context);
    // disconnect with null receiver and slot returns true only if something was connected to
    // activated, proving the shortcut does something.
    QVERIFY(QObject::disconnect(shortcut, SIGNAL(activated()), nullptr, nullptr));
    // The open row was written for Ctrl+O, so the platform's standard Open sequence must be that.
    QCOMPARE(QKeySequence(QKeySequence::Open), QKeySequence(Qt::CTRL + Qt::Key_O));
}

void tst_main_window::open_and_help_shortcuts_click_their_buttons()
{
    auto window = make_window();
    window->show();
    // Window shortcuts fire only while the window is active.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QSignalSpy load(window->button_load_files, &QAbstractButton::clicked);
    QSignalSpy help(window->button_help, &QAbstractButton::clicked);
    url_catcher catcher;
    // file: URLs go to catcher instead of opening a browser.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    // Whatever modal dialog the load click opens is rejected at once.
    auto dismiss = when_modal([](QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); });
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(load.size(), 1);
    // clicked(false): the button is not checkable.
    QCOMPARE(load.at(0).at(0).toBool(), false);
    QCOMPARE(help.size(), 0);

    // The file dialog the click opened took the activation with it.
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_F1);
    // Ctrl+? is emitted directly instead of typed; with F1 that makes two help clicks.
    emit shortcut_for(window.get(), QKeySequence(Qt::CTRL + Qt::Key_Question))->activated();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(help.size(), 2);
    QCOMPARE(help.at(1).at(0).toBool(), false);
    // Each help click opened one page.
    QCOMPARE(catcher.urls.size(), 2);
    QCOMPARE(load.size(), 1);

    // The log shortcut opens the process-wide log window.
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget* log_window = nullptr;
    // The log window is the other visible top-level widget holding a QTabWidget.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window.get() && top->isVisible() && top->findChild<QTabWidget*>())
            log_window = top;
    QVERIFY(log_window);
    // Closed so it does not stay open into later tests.
    log_window->close();
}

void tst_main_window::settings_dialog_layout()
{
    auto window = make_window();
    dialog_settings* dialog = window->settings_dialog;
    // The settings dialog is a top-level window of its own.
    QVERIFY(dialog->parent() == nullptr);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Settings"));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QVERIFY(!(dialog->windowFlags() & Qt::WindowContextHelpButtonHint));
    QCOMPARE(dialog->language_combobox->count(), 2);
    QCOMPARE(dialog->language_combobox->itemText(0), QStringLiteral("English"));
    QCOMPARE(dialog->language_combobox->itemData(0).toString(), QStringLiteral("en"));
    QCOMPARE(dialog->language_combobox->itemText(1), QStringLiteral("Deutsch"));
    QCOMPARE(dialog->language_combobox->itemData(1).toString(), QStringLiteral("de"));
    // The combo box ignores the mouse wheel.
    QVERIFY(dialog->language_combobox->no_wheel);
    QVERIFY(label_texts(dialog).contains(QStringLiteral("Language")));
    // Building the dialog stores nothing.
    QVERIFY(!QSettings().contains(QStringLiteral("lang")));
}

void tst_main_window::settings_language_is_stored_at_once_and_asks_to_restart()
{
    QSettings().setValue(QStringLiteral("lang"), QStringLiteral("en"));
    auto window = make_window();
    QCOMPARE(window->settings_dialog->language_combobox->currentText(), QStringLiteral("English"));
    bool stored_at_once = false;
    QString question;
    std::unique_ptr<QTimer> restart;
    // The callback runs once the settings dialog has gone modal; a second when_modal answers the
    // restart question the close brings up.
    auto settings = when_modal([&](QWidget* dialog) {
        QCOMPARE(dialog, window->settings_dialog);
        window->settings_dialog->language_combobox->setCurrentIndex(1);
        // Checked while the dialog is still open: the choice is stored as soon as it is made.
        stored_at_once = QSettings().value(QStringLiteral("lang")).toString() == QLatin1String("de");
        restart = when_modal([&](QWidget* box) {
            question = qobject_cast<QMessageBox*>(box) ? qobject_cast<QMessageBox*>(box)->text() : QString();
            // "Continue working": the program goes on.
            static_cast<QMessageBox*>(box)->button(QMessageBox::Yes)->click();
        });
        // Closing asks whether to restart, answered by the callback above.
        dialog->close();
    });
    QTest::mouseClick(window->button_settings, Qt::LeftButton);
    QVERIFY(stored_at_once);
    QVERIFY2(question.contains(QLatin1String("restarted")), qPrintable(question));
    QCOMPARE(QSettings().value(QStringLiteral("lang")).toString(), QStringLiteral("de"));
    // Choosing to continue leaves the window usable.
    QVERIFY(window->isEnabled());
}

void tst_main_window::settings_language_changed_back_asks_nothing()
{
    QSettings().setValue(QStringLiteral("lang"), QStringLiteral("en"));
    auto window = make_window();
    int modal_boxes = 0;
    std::unique_ptr<QTimer> after;
    auto settings = when_modal([&](QWidget* dialog) {
        // Switching away and back before closing leaves the stored language as it was.
        window->settings_dialog->language_combobox->setCurrentIndex(1);
        window->settings_dialog->language_combobox->setCurrentIndex(0);
        after = when_modal([&](QWidget* box) {
            ++modal_boxes;
            static_cast<QDialog*>(box)->reject();
        });
        dialog->close();
    });
    QTest::mouseClick(window->button_settings, Qt::LeftButton);
    // No restart question or other modal box appeared.
    QCOMPARE(modal_boxes, 0);
    QCOMPARE(QSettings().value(QStringLiteral("lang")).toString(), QStringLiteral("en"));
}

void tst_main_window::settings_format_reaches_the_model_on_close()
{
    auto window = make_window();
    {
        stream_capture quiet(std::cout);
        window->model->add_cached_file(cache_photo("P1", "10:20:30", false), true);
    }
    const QModelIndex date = window->model->index(0, 1);
    const QString before = date.data().toString();
    QString chosen;
    QString shown_while_open;
    auto settings = when_modal([&](QWidget* dialog) {
        vtl::datetime_format_selector* selector = window->settings_dialog->format_selector;
        // Clicks the format radios in turn and stops at the first that changes the format and
        // whose label lacks "mm:ss".
        for (vtl::radio* radio : selector->findChildren<vtl::radio*>()) {
            const QString previous = selector->get_datetime_format();
            radio->click();
            if (selector->get_datetime_format() != previous && !radio->text().contains(QLatin1String("mm:ss")))
                break;
        }
        chosen = selector->get_datetime_format();
        // Read while the dialog is still open.
        shown_while_open = window->model->index(0, 1).data().toString();
        dialog->close();
    });
    QTest::mouseClick(window->button_settings, Qt::LeftButton);
    // The table keeps its old text while the dialog is open; the format is applied on close.
    QCOMPARE(shown_while_open, before);
    const QString after = window->model->index(0, 1).data().toString();
    QVERIFY(after != before);
    // The zone follows the date and time.
    const QString expected = QDateTime(QDate(2023, 7, 4), QTime(10, 20, 30)).toString(chosen);
    QVERIFY2(after.startsWith(expected), qPrintable(after + " / " + expected));
}

void tst_main_window::about_box()
{
    auto window = make_window();
    bool about_shown = false;
    auto about = when_modal([&](QWidget* dialog) {
        // The box must be an about dialog parented to the main window.
        about_shown = qobject_cast<vtl::dialog_about*>(dialog) && dialog->parentWidget() == window.get();
        static_cast<QDialog*>(dialog)->reject();
    });
    QTest::mouseClick(window->button_about, Qt::LeftButton);
    QVERIFY(about_shown);
    // No about dialog remains under the window after it was rejected.
    QVERIFY(window->findChildren<vtl::dialog_about*>().isEmpty());
}

void tst_main_window::help_page_is_written_and_opened()
{
    // With German stored, the help page written is the German one.
    QSettings().setValue(QStringLiteral("lang"), QStringLiteral("de"));
    auto window = make_window();
    url_catcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QTest::mouseClick(window->button_help, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    // Exactly one page was opened, as a local file.
    QCOMPARE(catcher.urls.size(), 1);
    QVERIFY(catcher.urls[0].isLocalFile());
    QFile page(catcher.urls[0].toLocalFile());
    QVERIFY(page.open(QIODevice::ReadOnly));
    QVERIFY(page.fileName().endsWith(QLatin1String("_de.html")));
    // The page contains the application name set in initTestCase.
    QVERIFY(page.readAll().contains("Orbalin"));
}

// A close while an action runs asks it to stop, as a quit does, and closes the window once it has ended; deleting
// the window at once would pull the files and undo records from under the action.
void tst_main_window::close_waits_for_the_running_action()
{
    auto window = make_window();
    // The window deletes itself once a close goes through.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Ownership passes to the window itself; the QPointer becomes null when it is deleted, and
    // keeping the unique_ptr would delete it a second time.
    QPointer<MainWindow> guard(window.release());
    {
        // The scope marks an action as running for as long as it lives.
        action_state::scope action(guard->actions());
        // Both closes are refused while the action runs, and the first already requests a stop.
        QVERIFY(!guard->close());
        QVERIFY(!guard->close());
        QVERIFY(guard->actions().stop_requested());
        QVERIFY(guard->isVisible());
        // Flushing deferred deletions shows that no deletion was queued by the refused closes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard);
    }
    // After the scope ends the window closes and deletes itself; QTRY_VERIFY keeps processing
    // events until the pointer is null or the timeout passes.
    QTRY_VERIFY(!guard);
}

ORBALIN_TEST_MAIN(tst_main_window)
#include "tst_main_window.moc"
