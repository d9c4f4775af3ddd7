/*
 * Checks that the toolkit's bundled resources can be reached from a test executable. Every button,
 * radio, checkbox, combobox and panel image under :/gui must load with an alpha channel. The two
 * FreeSans files must register as one family in Regular and Bold. Each translation file must load
 * and supply the texts shown by widget_fold, datetime_format_selector and plain tr() calls.
 */
#include "vtl/datetime_format_selector.h"
#include "vtl/widget_fold.h"

#include "test_main.h"

#include <QFontDatabase>
#include <QImage>
#include <QLabel>
#include <QTranslator>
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
    void translations_data();
    void translations();
};

void tst_toolkit_resources::images_data()
{
    QTest::addColumn<QString>("path");
    // Each name becomes both the row tag and the path :/gui/<name>.png.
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
    // The path is the failure message, so a missing image names itself.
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
    // Both files must report the same family, so that styles() lists Regular and Bold under one
    // name.
    QCOMPARE(QFontDatabase::applicationFontFamilies(id), QStringList{"FreeSans"});
    QVERIFY(QFontDatabase().styles("FreeSans").contains(style));
}

void tst_toolkit_resources::translations_data()
{
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QStringList>("expected"); // fold, unfold, a dialog text, a context-free text, a plural-free %1
    QTest::newRow("German") << "de"
                            << QStringList{"einklappen", "ausklappen", "Datumsformat", "Jetzt beenden",
                                           "Die Anwendungsprotokolle wurden gespeichert unter\n%1"};
    QTest::newRow("Spanish") << "es"
                             << QStringList{"plegar", "desplegar", "Formato de fecha", "Salir ahora",
                                            "Los registros de la aplicación se guardaron en\n%1"};
    QTest::newRow("French") << "fr"
                            << QStringList{"replier", "déplier", "Format de date", "Quitter maintenant",
                                           "Les journaux de l'application ont été enregistrés dans\n%1"};
    QTest::newRow("Italian") << "it"
                             << QStringList{"comprimi", "espandi", "Formato data", "Esci ora",
                                            "I registri dell'applicazione sono stati salvati in\n%1"};
}

// Each language of the bundle loads, and the widgets show its texts: the contexts are the classes' own names.
void tst_toolkit_resources::translations()
{
    QFETCH(QString, lang);
    QFETCH(QStringList, expected);
    QTranslator translator;
    // The name is given without an extension; QTranslator::load adds the .qm suffix itself.
    QVERIFY(translator.load(QStringLiteral(":/translations/toolkit_") + lang));
    // Installed before the widgets are built so that their texts come out translated, and removed
    // at the end so that data rows do not stack translators.
    QVERIFY(QCoreApplication::installTranslator(&translator));

    vtl::qt::widget_fold fold(QStringLiteral("title"), nullptr, 0, 20);
    // The "fold" text is read from a live widget. "unfold" is looked up directly in the
    // widget_fold context, because an unfolded panel never shows it.
    QCOMPARE(fold.button->text(), expected[0]);
    QCOMPARE(translator.translate("vtl::qt::widget_fold", "unfold"), expected[1]);
    vtl::datetime_format_selector selector(nullptr);
    QStringList labels;
    for (const QLabel* label : selector.findChildren<QLabel*>())
        labels << label->text();
    QVERIFY2(labels.contains(expected[2]), qPrintable(labels.join(", ")));
    // QObject::tr looks the text up in the QObject context, so this checks a text stored under
    // that context.
    QCOMPARE(QObject::tr("Quit now"), expected[3]);
    // The %1 must survive translation so that a later arg() call can fill it.
    QCOMPARE(translator.translate("vtl::application_log", "The application logs were saved to\n%1"), expected[4]);
    QCoreApplication::removeTranslator(&translator);
}

ORBALIN_TEST_MAIN(tst_toolkit_resources)
#include "tst_toolkit_resources.moc"
