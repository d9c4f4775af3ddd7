#include "test_main.h"

#include <QFontDatabase>
#include <QImage>
#include <QtTest>

// The resources live in an OBJECT library; a path that resolves here shows its objects reach executables.
class tst_toolkit_resources : public QObject
{
    Q_OBJECT

private slots:
    void images_data();
    void images();
    void fonts_data();
    void fonts();
};

void tst_toolkit_resources::images_data()
{
    QTest::addColumn<QString>("path");
    for (const char* name :
         {"button/dark_normal", "button/dark_pressed", "button/header_normal", "button/header_pressed",
          "button/blank_normal", "button/blank_pressed", "radio/unchecked", "radio/checked", "radio/disabled_unchecked",
          "radio/disabled_checked", "checkbox/unchecked", "checkbox/checked", "checkbox/disabled_unchecked",
          "checkbox/disabled_checked", "combobox/arrow", "panel/border", "panel/border_topless"})
        QTest::newRow(name) << QString(":/gui/%1.png").arg(name);
}

void tst_toolkit_resources::images()
{
    QFETCH(QString, path);
    QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY(image.hasAlphaChannel());
}

void tst_toolkit_resources::fonts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("style");
    QTest::newRow("FreeSans") << ":/images/FreeSans.ttf"
                              << "Regular";
    QTest::newRow("FreeSansBold") << ":/images/FreeSansBold.ttf"
                                  << "Bold";
}

void tst_toolkit_resources::fonts()
{
    QFETCH(QString, path);
    QFETCH(QString, style);
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY(id >= 0);
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"FreeSans"});
    QVERIFY(QFontDatabase().styles("FreeSans").contains(style));
}

ORBALIN_TEST_MAIN(tst_toolkit_resources)
#include "tst_toolkit_resources.moc"
