/*
 * Tests the application information box with a helper built on when_modal that waits for the next
 * modal QMessageBox, copies its title, text, parent, button count and default button into a
 * shown_box, and clicks Ok so the call that showed it can return. The tests check the git version
 * table, the box text assembled from OS, ABI, compiler, application name and version, build time,
 * component versions and sorted extra entries, and that the installed Ctrl+Shift+G shortcut opens
 * the box even when another window is active.
 */
#include "modal_dialog.h"
#include "test_main.h"
#include "vtl/application_information_box.h"
#include "vtl/build_info.h"
#include "vtl/git_version.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSysInfo>
#include <QtTest>

#include <functional>
#include <memory>

using entries = QMap<QString, QString>;

namespace {

// Reads and closes the next modal message box once it shows, while the returned timer lives.
std::unique_ptr<QTimer> read_next_box(std::function<void(QMessageBox*)> read)
{
    // Modal dialogs that are not message boxes are passed over; clicking Ok closes the box so the
    // code that showed it continues.
    return when_modal([read](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            read(box);
            box->button(QMessageBox::Ok)->click();
        }
    });
}

// What capture_next_box saw; it is filled only when a message box appears, so the defaults stay if
// none does.
struct shown_box
{
    QString title;
    QString text;
    QWidget* parent = nullptr;
    int buttons = 0;
    bool ok_is_default = false;
};

std::unique_ptr<QTimer> capture_next_box(shown_box& shown)
{
    return read_next_box([&shown](QMessageBox* box) {
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.parent = box->parentWidget();
        shown.buttons = box->buttons().size();
        // Ok must be the default button; the cast gives both sides of the comparison the same
        // pointer type.
        shown.ok_is_default = box->defaultButton() == qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
    });
}

} // namespace

class tst_application_information_box : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void version_table();
    void text_data();
    void text();
    void shortcut_from_another_window();
};

void tst_application_information_box::initTestCase()
{
    // The head checked in text() expects exactly this name and version.
    QCoreApplication::setApplicationName("Orbalin");
    QCoreApplication::setApplicationVersion("2.1.0");
}

void tst_application_information_box::version_table()
{
    const auto versions = git_version::versions();
    // Three components in the order application, vtl_infrastructure, vtl_toolkit, each with a
    // seven-character lowercase hex hash.
    QCOMPARE(versions.size(), size_t(3));
    auto it = versions.begin();
    for (const char* component : {"application", "vtl_infrastructure", "vtl_toolkit"}) {
        QCOMPARE(it->first, std::string(component));
        QVERIFY2(QRegularExpression("^[0-9a-f]{7}$").match(QString::fromStdString(it->second)).hasMatch(),
                 it->second.c_str());
        ++it;
    }
    QCOMPARE(git_version::version(), versions.at("application"));
    // One line per component, name and hash separated by a tab, each line ending in a newline.
    QCOMPARE(git_version::versions_formatted(),
             "Component: application\tVersion: " + versions.at("application") +
                 "\nComponent: vtl_infrastructure\tVersion: " + versions.at("vtl_infrastructure") +
                 "\nComponent: vtl_toolkit\tVersion: " + versions.at("vtl_toolkit") + "\n");
}

void tst_application_information_box::text_data()
{
    QTest::addColumn<entries>("extra");
    QTest::addColumn<QString>("tail");
    QTest::newRow("no extra entries") << entries() << "";
    // QMap keeps its keys sorted, so the entries come out as Alpha, Mode, Zeta whatever order they
    // were given in; each becomes key, colon, two tabs and value, and the value with % and %1 must
    // come through unchanged.
    QTest::newRow("extra entries sorted by key") << entries{{"Zeta", "last"}, {"Alpha", "first"}, {"Mode", "50% of %1"}}
                                                 << "\nAlpha:\t\tfirst\nMode:\t\t50% of %1\nZeta:\t\tlast\n";
}

void tst_application_information_box::text()
{
    QFETCH(entries, extra);
    QFETCH(QString, tail);

    QWidget window;
    shown_box shown;
    // Set up before the call, since the checks right after it expect the box already read and
    // closed.
    const auto reading = capture_next_box(shown);
    vtl::application_information_box::show_information(&window, extra);

    QCOMPARE(shown.title, QString("Application Information"));
    QCOMPARE(shown.parent, &window);
    QCOMPARE(shown.buttons, 1);
    QVERIFY(shown.ok_is_default);

    // Everything before the build time is known in advance; the build line itself varies and is
    // matched by pattern.
    const QString head = "OS: " + QSysInfo::prettyProductName() + "\nABI: " + QSysInfo::buildAbi() + "\n" +
                         vtl::build_info::compiler_name + " Version: \"" + vtl::build_info::compiler_version +
                         "\"\n\nApplication: Orbalin\nVersion: 2.1.0\nBuild: ";
    QVERIFY2(shown.text.startsWith(head), qPrintable(shown.text));
    const QString build_and_rest = shown.text.mid(head.size());
    const QString build = build_and_rest.section('\n', 0, 0);
    // The build line is a three-letter month, a day, a four-digit year and an hh:mm:ss time.
    QVERIFY2(QRegularExpression("^[A-Z][a-z]{2} \\d{1,2} \\d{4} \\d{2}:\\d{2}:\\d{2}$").match(build).hasMatch(),
             qPrintable(build));
    // After the build line come a blank line, the formatted component versions, and the tail of
    // extra entries from the data row.
    QCOMPARE(build_and_rest.mid(build.size()),
             "\n\n" + QString::fromStdString(git_version::versions_formatted()) + tail);
}

// The shortcut works application-wide: here another window is the active one.
void tst_application_information_box::shortcut_from_another_window()
{
    QWidget installing;
    // The box shown by the shortcut gets this widget as its parent and these entries at its end,
    // as the checks below expect.
    vtl::application_information_box::install(&installing, {{"key", "value"}});
    installing.show();
    QWidget other;
    other.show();
    other.activateWindow();
    // Waiting for activation makes sure the key click goes to a window other than the installing
    // one.
    QVERIFY(QTest::qWaitForWindowActive(&other));

    shown_box shown;
    const auto reading = capture_next_box(shown);
    // Sent to the other window, the key must still reach the shortcut; the reading timer closes
    // the box so this call returns.
    QTest::keyClick(&other, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(shown.title, QString("Application Information"));
    QCOMPARE(shown.parent, &installing);
    QVERIFY(shown.text.endsWith("\nkey:\t\tvalue\n"));
}

ORBALIN_TEST_MAIN(tst_application_information_box)
#include "tst_application_information_box.moc"
