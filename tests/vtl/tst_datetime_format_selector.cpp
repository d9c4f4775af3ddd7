/*
 * Tests vtl::datetime_format_selector, a widget of radio buttons for a date and a time pattern
 * that it reads from and writes to the QSettings keys date_format and time_format. The helpers
 * find its buttons by type and label; each case either seeds the settings and constructs a
 * selector, or clicks a button and inspects the format_changed signal, the stored keys and the
 * getters. initTestCase points QSettings at a temporary directory and init clears the settings
 * before every test function and data row, so no case sees another's values. The full format is
 * the date pattern, " - " and the time pattern.
 */
#include "vtl/datetime_format_selector.h"
#include "vtl/form_widgets.h"

#include "test_main.h"

#include <QGridLayout>
#include <QSettings>
#include <QtTest>

namespace {

// vtl::radio has no meta-object of its own, so the buttons are found as Qt radio buttons.
QList<vtl::radio*> radios(const QWidget& selector)
{
    QList<vtl::radio*> result;
    for (auto* button : selector.findChildren<QRadioButton*>())
        if (auto* r = dynamic_cast<vtl::radio*>(button))
            result << r;
    return result;
}

// Returns the first radio whose text equals the label, or null when none does.
vtl::radio* button_labelled(const QWidget& selector, const QString& label)
{
    for (auto* button : radios(selector))
        if (button->text() == label)
            return button;
    return nullptr;
}

QStringList checked_labels(const QWidget& selector)
{
    QStringList labels;
    for (auto* button : radios(selector))
        if (button->isChecked())
            labels << button->text();
    // Sorted so the comparison does not depend on the order in which findChildren returns the
    // buttons.
    labels.sort();
    return labels;
}

} // namespace

class tst_datetime_format_selector : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void defaults();
    void clicking_stores_and_emits_data();
    void clicking_stores_and_emits();
    void stored_patterns_data();
    void stored_patterns();
    void grid_positions();

private:
    // Must outlive every QSettings use in the test; QTemporaryDir removes its directory when the
    // test object is destroyed.
    QTemporaryDir settings_dir;
};

void tst_datetime_format_selector::initTestCase()
{
    QVERIFY(settings_dir.isValid());
    QCoreApplication::setOrganizationName("Vantorel");
    QCoreApplication::setApplicationName("Orbalin");
    // The organization and application names select the settings file, and setPath directs
    // user-scope native-format settings to the temporary directory where that format uses files.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_dir.path());
}

void tst_datetime_format_selector::init()
{
    // Runs before each test function and before each data row.
    QSettings().clear();
}

void tst_datetime_format_selector::defaults()
{
    vtl::datetime_format_selector selector;
    QCOMPARE(checked_labels(selector), (QStringList{"DD.MM.YYYY", "hh:mm:ss"}));
    QCOMPARE(selector.get_datetime_format(), QString("dd.MM.yyyy - HH:mm:ss"));
    // Showing the defaults does not write them to the settings.
    QVERIFY(!QSettings().contains("date_format"));
    QCOMPARE(radios(selector).size(), 9);
    for (auto* button : radios(selector))
        QCOMPARE(button->spacing, 4);
}

void tst_datetime_format_selector::clicking_stores_and_emits_data()
{
    QTest::addColumn<QString>("stored_date");
    QTest::addColumn<QString>("stored_time");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");

    // Rows give the stored date and time, the label to click, and the date and time expected
    // afterwards in the settings, the getters and the signal.
    const QString d = "dd.MM.yyyy", t = "HH:mm:ss";
    QTest::newRow("DD/MM/YYYY") << d << t << "DD/MM/YYYY"
                                << "dd/MM/yyyy" << t;
    // Clicking the already checked button still emits format_changed once.
    QTest::newRow("DD.MM.YYYY again, already checked") << d << t << "DD.MM.YYYY" << d << t;
    QTest::newRow("DD-MM-YYYY") << d << t << "DD-MM-YYYY"
                                << "dd-MM-yyyy" << t;
    QTest::newRow("YYYY/MM/DD") << d << t << "YYYY/MM/DD"
                                << "yyyy/MM/dd" << t;
    QTest::newRow("YYYY.MM.DD") << d << t << "YYYY.MM.DD"
                                << "yyyy.MM.dd" << t;
    QTest::newRow("YYYY-MM-DD, time kept from settings") << d << "HH:mm"
                                                         << "YYYY-MM-DD"
                                                         << "yyyy-MM-dd"
                                                         << "HH:mm";
    QTest::newRow("MM/DD/YYYY") << d << t << "MM/DD/YYYY"
                                << "MM/dd/yyyy" << t;
    // The label shows lower-case hh, but the stored pattern uses capital H, Qt's 24-hour hour.
    QTest::newRow("hh:mm stores capital H") << "yyyy-MM-dd" << t << "hh:mm"
                                            << "yyyy-MM-dd"
                                            << "HH:mm";
    // Clicking hh:mm:ss over a stored HH:mm stores HH:mm:ss, the default time pattern.
    QTest::newRow("hh:mm:ss") << d << "HH:mm"
                              << "hh:mm:ss" << d << t;
    // A stored date outside the table is replaced by the default dd.MM.yyyy once a time button is
    // clicked, because the click writes the date key as well.
    QTest::newRow("unknown stored date read as the default on a time click")
        << "d/M/yy" << t << "hh:mm" << d << "HH:mm";
}

void tst_datetime_format_selector::clicking_stores_and_emits()
{
    QFETCH(QString, stored_date);
    QFETCH(QString, stored_time);
    QFETCH(QString, label);
    QFETCH(QString, date);
    QFETCH(QString, time);

    QSettings().setValue("date_format", stored_date);
    QSettings().setValue("time_format", stored_time);
    vtl::datetime_format_selector selector;
    QSignalSpy changed(&selector, &vtl::datetime_format_selector::format_changed);
    vtl::radio* button = button_labelled(selector, label);
    QVERIFY(button);
    // Sizing to the hint gives the unshown button a geometry, so the click at x 5 and half its
    // height lands inside it.
    button->resize(button->sizeHint());
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, button->height() / 2));

    QCOMPARE(changed.count(), 1);
    // One emission per click, carrying the whole joined format.
    QCOMPARE(changed.at(0).at(0).toString(), date + " - " + time);
    QCOMPARE(QSettings().value("date_format").toString(), date);
    QCOMPARE(QSettings().value("time_format").toString(), time);
    QCOMPARE(selector.get_date_format(), date);
    QCOMPARE(selector.get_time_format(), time);
    QVERIFY(button->isChecked());
}

void tst_datetime_format_selector::stored_patterns_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("time");
    QTest::addColumn<QStringList>("checked");
    QTest::addColumn<QString>("format");
    const QStringList defaults{"DD.MM.YYYY", "hh:mm:ss"};
    const QString default_format = "dd.MM.yyyy - HH:mm:ss";
    // Each row stores raw patterns and lists the labels expected to be checked and the resulting
    // format; patterns that match no button show the defaults.
    QTest::newRow("yyyy.MM.dd and HH:mm") << "yyyy.MM.dd"
                                          << "HH:mm" << QStringList{"YYYY.MM.DD", "hh:mm"} << "yyyy.MM.dd - HH:mm";
    QTest::newRow("date pattern outside the table read as the default")
        << "d.M.yyyy"
        << "HH:mm" << QStringList{"DD.MM.YYYY", "hh:mm"} << "dd.MM.yyyy - HH:mm";
    QTest::newRow("time pattern outside the table read as the default")
        << "yyyy-MM-dd"
        << "h:m" << QStringList{"YYYY-MM-DD", "hh:mm:ss"} << "yyyy-MM-dd - HH:mm:ss";
    // Matching compares stored patterns, not labels, and is case-sensitive, so label text stored
    // as a pattern matches nothing.
    QTest::newRow("labels are not patterns: case matters") << "DD.MM.YYYY"
                                                           << "hh:mm:ss" << defaults << default_format;
    // Strings of 1 << 20 = 1048576 characters each; they match no button and show the defaults.
    QTest::newRow("a pattern of 1 MB, which made every row slow to draw")
        << QString(1 << 20, 'd') << QString(1 << 20, 'H') << defaults << default_format;
    QTest::newRow("empty patterns") << ""
                                    << "" << defaults << default_format;
}

void tst_datetime_format_selector::stored_patterns()
{
    QFETCH(QString, date);
    QFETCH(QString, time);
    QFETCH(QStringList, checked);
    QFETCH(QString, format);

    QSettings().setValue("date_format", date);
    QSettings().setValue("time_format", time);
    vtl::datetime_format_selector selector;
    QCOMPARE(checked_labels(selector), checked);
    QCOMPARE(selector.get_datetime_format(), format);
    // Read, not written: the stored patterns stay until a choice is made.
    QCOMPARE(QSettings().value("date_format").toString(), date);

    // Reloading after a change elsewhere unchecks what no longer matches.
    QSettings().setValue("date_format", "yyyy-MM-dd");
    // load_settings rereads the keys on the existing selector; only the date changed, so its check
    // moves to YYYY-MM-DD.
    selector.load_settings();
    QVERIFY(button_labelled(selector, "YYYY-MM-DD")->isChecked());
    QVERIFY(!button_labelled(selector, "YYYY.MM.DD")->isChecked());
}

void tst_datetime_format_selector::grid_positions()
{
    vtl::datetime_format_selector selector;
    QGridLayout* inner = nullptr;
    // The inner grid is the one with margins of 20 on every side; if several matched, the last one
    // found would be kept.
    for (auto* grid : selector.findChildren<QGridLayout*>())
        if (grid->contentsMargins() == QMargins(20, 20, 20, 20))
            inner = grid;
    QVERIFY(inner);
    const QStringList expected[] = {{"DD/MM/YYYY", "YYYY/MM/DD", "hh:mm:ss"},
                                    {"DD.MM.YYYY", "YYYY.MM.DD", "hh:mm"},
                                    {"DD-MM-YYYY", "YYYY-MM-DD", ""},
                                    {"", "MM/DD/YYYY", ""}};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Buttons start at grid row 1, so table row r is looked up at row r + 1, and a cell
            // without a radio compares as an empty string.
            QLayoutItem* item = inner->itemAtPosition(row + 1, column);
            auto* button = item ? dynamic_cast<vtl::radio*>(item->widget()) : nullptr;
            QCOMPARE(button ? button->text() : QString(), expected[row][column]);
        }
    }
    // Columns are 20 pixels apart and rows 10.
    QCOMPARE(inner->horizontalSpacing(), 20);
    QCOMPARE(inner->verticalSpacing(), 10);
}

ORBALIN_TEST_MAIN(tst_datetime_format_selector)
#include "tst_datetime_format_selector.moc"
