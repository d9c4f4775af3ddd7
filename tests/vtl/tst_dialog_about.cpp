/*
 * Tests the about box vtl::dialog_about and the library list vtl::dialog_3rd_part_lib_info under
 * Qt Test. initTestCase sets the version and display name the box shows and writes a red 400x100
 * logo, whose path goes into global_storage under "image_logo". Tests that open a modal dialog arm
 * handle_next_dialog first. Its callback copies what it sees into locals and rejects the dialog,
 * so the blocking call returns and the locals can be checked. main also serves as a child process
 * for the missing-logo case, chosen by its first argument, because only a fresh process loads a
 * different logo.
 */
#include "modal_dialog.h"
#include "test_main.h"
#include "vtl/dialog_about.h"
#include "vtl/form_widgets.h"
#include "vtl/git_version.h"
#include "vtl/global_storage.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

namespace {

// First argument that turns main into the missing-logo child instead of running the tests; the
// parent test passes it when it starts this same executable.
const char* const missing_logo_argument = "--logo-size-with-missing-logo";
// Style sheet given to every about box here; construction checks that it lands unchanged on the
// "logobg" header widget.
const char* const header_sheet = "#logobg{ background-image:url(:/images/Head.png);}";

// Runs read on the next modal dialog once it shows and then closes it, while the returned timer lives.
std::unique_ptr<QTimer> handle_next_dialog(std::function<void(QDialog*)> read)
{
    // The returned timer must stay alive until the dialog has opened, so callers keep it in a
    // local declared before the call that opens the dialog.
    return when_modal([read](QWidget* widget) {
        if (auto* dialog = qobject_cast<QDialog*>(widget)) {
            read(dialog);
            dialog->reject();
        }
    });
}

// Finds the logo as the vtl::label inside the "logobg" header widget; this assumes the header
// exists, since findChild returns null otherwise.
vtl::label* logo_of(QWidget& about)
{
    return about.findChild<QWidget*>("logobg")->findChild<vtl::label*>();
}

// Library names are told apart from the other labels only by their exact bold 14px style sheet, so
// any change to that style string breaks this lookup.
QStringList library_names(QDialog* list)
{
    QStringList names;
    for (auto* label : list->findChildren<QLabel*>())
        if (label->styleSheet() == "font-size:14px; font-weight:bold;")
            names << label->text();
    return names;
}

} // namespace

class tst_dialog_about : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void construction();
    void logo_fits_the_header();
    void missing_logo_takes_no_room();
    void library_list_data();
    void library_list();
    void library_link_without_provider();
    void license_text();
    void centred_on_widget();
    void keeps_position_data();
    void keeps_position();

private:
    // Temporary folder holding the generated logo and license files; it and its contents are
    // removed when the test object is destroyed.
    QTemporaryDir images;
};

// Must run before any about box is built, since the version, the display name and the logo path
// are all read when the box is constructed.
void tst_dialog_about::initTestCase()
{
    QCoreApplication::setApplicationVersion("2.1.0");
    QGuiApplication::setApplicationDisplayName("Orbalin");
    // The logo is loaded once per process, by the first about box.
    QImage logo(400, 100, QImage::Format_ARGB32);
    logo.fill(Qt::red);
    // The logo is 400x100, a ratio of 4 to 1, which logo_fits_the_header relies on.
    QVERIFY(logo.save(images.path() + "/logo.png"));
    vtl::global_storage::set_value("image_logo", images.path() + "/logo.png");
}

void tst_dialog_about::construction()
{
    QWidget parent;
    vtl::dialog_about about(&parent, true, header_sheet, 97, 10);
    QCOMPARE(about.objectName(), QString("dialog_about"));
    QCOMPARE(about.windowTitle(), QString("About"));
    // The help, minimise and maximise buttons must all be off; masking the flags with those three
    // hints must leave no flags at all.
    QCOMPARE(about.windowFlags() &
                 (Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint),
             Qt::WindowFlags());
    QCOMPARE(about.findChild<QWidget*>("logobg")->height(), 97);
    QCOMPARE(about.findChild<QWidget*>("logobg")->styleSheet(), QString(header_sheet));

    // Collects the text of every label, so the checks below do not depend on the order or layout
    // of the labels.
    QStringList texts;
    for (auto* label : about.findChildren<QLabel*>())
        texts << label->text();
    QVERIFY(texts.contains("Version:"));
    // The version line is the application version set in initTestCase, followed by " - 64 Bit".
    QVERIFY(texts.contains("2.1.0 - 64 Bit"));
    QVERIFY(texts.contains("Webseite:"));
    QVERIFY(texts.contains("Click here for 3rd party library information"));
    const QString year = QString::number(QDateTime::currentDateTimeUtc().date().year());
    const QString revision = " (" + QString::fromStdString(git_version::version()) + ")";
    // Exactly one label must hold the current year and end with the git revision in brackets;
    // escape keeps the brackets and dots of the revision from acting as regex syntax.
    QCOMPARE(texts.filter(QRegularExpression(year + ".*" + QRegularExpression::escape(revision) + "$")).size(), 1);
    // Equal minimum and maximum sizes mean the box cannot be resized.
    QCOMPARE(about.minimumSize(), about.maximumSize());
}

void tst_dialog_about::logo_fits_the_header()
{
    vtl::dialog_about about(nullptr, true, header_sheet, 97, 10);
    vtl::label* logo = logo_of(about);
    // 87 is 97 minus 10, and 348 is 87 times the 4:1 ratio of the logo written in initTestCase.
    QCOMPARE(logo->size(), QSize(348, 87));
    QVERIFY(logo->paint_hook);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Grabbing after the window is exposed checks that the logo is actually drawn through the
    // paint hook; the centre pixel must be the logo's red.
    const QImage painted = logo->grab().toImage();
    QCOMPARE(painted.pixelColor(painted.width() / 2, painted.height() / 2), QColor(Qt::red));
}

// A logo that does not load has no ratio: its label takes no room instead of an undefined size.
void tst_dialog_about::missing_logo_takes_no_room()
{
    QProcess child;
    // A child process is needed because this process has already loaded the valid logo; the child
    // points "image_logo" at a resource that does not exist.
    child.start(QCoreApplication::applicationFilePath(), {missing_logo_argument});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The child prints the logo label's size as WIDTHxHEIGHT. A normal exit with code 0 also shows
    // that showing and painting the box with no logo did not crash.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), QString("0x0"));
}

void tst_dialog_about::library_list_data()
{
    QTest::addColumn<bool>("metadata_tool");
    QTest::addColumn<bool>("image_libraries");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("first_lines");
    // Qt always comes first, followed by the version Qt was built with; the other rows add their
    // libraries after it in a fixed order.
    const QString qt = "Qt " QT_VERSION_STR;
    const QString exiftool = "This application uses Exiftool by Phil Harvey";
    const QString freeimage = "This software uses the FreeImage open source image library.";
    const QString lcms = "This software uses the Little CMS open source color management library.";
    QTest::newRow("metadata tool") << true << false << QStringList{qt, "Exiftool"} << QStringList{exiftool};
    QTest::newRow("image libraries") << false << true << QStringList{qt, "FreeImage", "Little CMS"}
                                     << QStringList{freeimage, lcms};
    QTest::newRow("both") << true << true << QStringList{qt, "Exiftool", "FreeImage", "Little CMS"}
                          << QStringList{exiftool, freeimage, lcms};
    // With both flags off, only Qt is listed, and no extra first lines are expected.
    QTest::newRow("neither") << false << false << QStringList{qt} << QStringList();
}

void tst_dialog_about::library_list()
{
    QFETCH(bool, metadata_tool);
    QFETCH(bool, image_libraries);
    QFETCH(QStringList, names);

    vtl::dialog_about about(nullptr, true, header_sheet, 97, 10);
    // Picks which libraries the list will show; without this call, the link opens nothing (see
    // library_link_without_provider).
    about.default_3rdparty_libs(metadata_tool, image_libraries);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    QStringList shown;
    QStringList descriptions;
    QString title;
    QWidget* parent = nullptr;
    QString heading;
    // Arm the handler before the click. The checks below expect the handler to have already run
    // when mouseClick returns.
    const auto handling = handle_next_dialog([&](QDialog* list) {
        shown = library_names(list);
        title = list->windowTitle();
        parent = list->parentWidget();
        for (auto* label : list->findChildren<QLabel*>()) {
            if (label->styleSheet() == "font-size:16px;")
                heading = label->text();
            if (label->styleSheet() == "font-size:12px;")
                descriptions << label->text();
        }
    });
    QTest::mouseClick(about.findChild<vtl::clickable_label*>(), Qt::LeftButton);
    QCOMPARE(shown, names);
    // Each library has exactly one 12px description label, in the same order as its name.
    QCOMPARE(descriptions.size(), names.size());
    QCOMPARE(descriptions.first().split('\n').first(),
             QString("This software dynamically links to Qt which is licensed under the LGPL license."));
    QFETCH(QStringList, first_lines);
    // Index 0 is Qt, whose first line is checked above, so descriptions[i] is matched with
    // first_lines[i - 1].
    for (int i = 1; i < names.size(); ++i)
        QCOMPARE(descriptions[i].split('\n').first(), first_lines[i - 1]);
    QCOMPARE(title, QString("About 3rd party libraries"));
    // The list must be parented to the about box, not shown as a free-standing window.
    QCOMPARE(parent, &about);
    QCOMPARE(heading, QString("Orbalin uses the following open source and/or 3rd party libraries:"));
}

void tst_dialog_about::library_link_without_provider()
{
    vtl::dialog_about about(nullptr, true, header_sheet, 97, 10);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QTest::mouseClick(about.findChild<vtl::clickable_label*>(), Qt::LeftButton);
    // No modal widget and no library list child prove that the click with no libraries configured
    // did nothing.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(about.findChildren<vtl::dialog_3rd_part_lib_info*>().isEmpty());
}

void tst_dialog_about::license_text()
{
    QFile license(images.path() + "/license.txt");
    QVERIFY(license.open(QIODevice::WriteOnly));
    // Non-ASCII text written as UTF-8 checks that the license file is decoded as UTF-8 when it is
    // shown.
    license.write(QString("Lizenz für alle").toUtf8());
    license.close();

    vtl::dialog_3rd_part_lib_info list(nullptr);
    list.add_library({"Found", "with a licence", license.fileName()});
    // A path that cannot be opened does not throw or skip the library: its box shows a fixed
    // message naming the path.
    list.add_library({"Missing", "licence gone", ":/licenses/missing.txt"});
    const auto boxes = list.findChildren<QTextEdit*>();
    QCOMPARE(boxes.size(), 2);
    QVERIFY(boxes[0]->isReadOnly() && boxes[1]->isReadOnly());
    QCOMPARE(boxes[0]->toPlainText(), QString("Lizenz für alle"));
    QCOMPARE(boxes[1]->toPlainText(), QString("Could not open license text resource at :/licenses/missing.txt"));
    // mid(1) drops the first entry the list holds before any add_library call, leaving just the
    // two added names in the order they were added.
    QCOMPARE(library_names(&list).mid(1), QStringList({"Found", "Missing"}));
}

void tst_dialog_about::centred_on_widget()
{
    QWidget widget;
    widget.setGeometry(100, 100, 600, 400);
    // The widget is 600x400 at (100, 100), so the dialog must end up centred on (399, 299), the
    // centre Qt gives that geometry.
    vtl::dialog_about about(&widget, true, header_sheet, 97, 10);
    QPoint centre;
    Qt::WindowModality modality = Qt::NonModal;
    const auto handling = handle_next_dialog([&](QDialog* dialog) {
        centre = dialog->geometry().center();
        modality = dialog->windowModality();
    });
    // Blocks in the modal dialog until the handler rejects it, so centre and modality are filled
    // in when this returns.
    about.exec_centered_on(&widget);
    QCOMPARE(centre, widget.geometry().center());
    QCOMPARE(modality, Qt::ApplicationModal);
}

void tst_dialog_about::keeps_position_data()
{
    QTest::addColumn<bool>("with_widget");
    QTest::newRow("centred rectangle would leave the screen") << true;
    QTest::newRow("no widget to centre on") << false;
}

void tst_dialog_about::keeps_position()
{
    QFETCH(bool, with_widget);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget widget;
    // A 40x40 widget straddling the bottom-right corner of the primary screen, so a dialog centred
    // on it would stick out past the screen edge.
    widget.setGeometry(screen.right() - 20, screen.bottom() - 20, 40, 40);
    vtl::dialog_about about(nullptr, true, header_sheet, 97, 10);
    about.move(30, 40);
    QPoint position;
    Qt::WindowModality modality = Qt::NonModal;
    const auto handling = handle_next_dialog([&](QDialog* dialog) {
        position = dialog->pos();
        modality = dialog->windowModality();
    });
    // Whether the centred rectangle would leave the screen, or there is no widget at all, the
    // dialog must stay at the position set by move(30, 40).
    about.exec_centered_on(with_widget ? &widget : nullptr);
    QCOMPARE(position, QPoint(30, 40));
    QCOMPARE(modality, Qt::ApplicationModal);
}

int main(int argc, char* argv[])
{
    // Runs before QApplication is created, so whatever it prepares is in place for both the test
    // run and the child run.
    test_support::prepare_environment();
    QApplication app(argc, argv);
    // The child branch must come before QTest::qExec, so the child prints its one line and exits
    // without running any test.
    if (argc > 1 && std::strcmp(argv[1], missing_logo_argument) == 0) {
        vtl::global_storage::set_value("image_logo", ":/images/no_such_logo.png");
        vtl::dialog_about about(nullptr, true, header_sheet, 97, 10);
        const QSize size = logo_of(about)->size();
        about.show();
        // grab forces the box to render once before the size is reported, so painting with no logo
        // is exercised as well.
        about.grab();
        std::cout << size.width() << "x" << size.height() << std::flush;
        return 0;
    }
    tst_dialog_about test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialog_about.moc"
