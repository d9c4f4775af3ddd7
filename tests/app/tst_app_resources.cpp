/*
 * Checks the compiled-in resources and the desktop entry against the code that uses them. Images
 * must have sizes within bounds, button icons must work as alpha masks, per-language images must
 * differ, help pages must parse as XML and match each other, and the desktop entry's MIME types
 * must agree with the file extensions listed as writable. Each data-driven slot gets its rows from
 * its _data partner. read_help_page and desktop_entry report problems as an error string or an
 * empty map instead of failing, and the slots give the verdict.
 */
#include "vtl/exiftool_data.h"

#include <QFile>
#include <QImage>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QtTest>

#include "test_main.h"

#include <string>

// The images, help pages and desktop entry the main window and the desktop rely on.
class tst_app_resources : public QObject
{
    Q_OBJECT

private slots:
    void image_sizes_data();
    void image_sizes();
    void button_icons_are_masks_data();
    void button_icons_are_masks();
    void language_images_differ_data();
    void language_images_differ();
    void help_pages_data();
    void help_pages();
    void help_pages_match();
    void desktop_entry_names_the_program();
    void desktop_entry_mime_types();

private:
    static QMap<QString, QString> desktop_entry();
};

namespace {

// This bound stands for no limit, used for images that tile.
constexpr int any = 100000;

// Text and element counts of a help page, read as XML so a broken page fails here and not in the browser.
struct help_page
{
    // language holds the lang attribute of the html element.
    QString language;
    // text joins all character data with runs of whitespace collapsed, so text split across markup
    // still matches as one string.
    QString text;
    // sections counts h2 elements.
    int sections = 0;
    // table_rows counts tr elements.
    int table_rows = 0;
    // error stays empty when the file opened and parsed cleanly.
    QString error;
};

help_page read_help_page(const QString& path)
{
    help_page page;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        page.error = file.errorString();
        return page;
    }
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("html"))
                page.language = xml.attributes().value("lang").toString();
            else if (xml.name() == QLatin1String("h2"))
                ++page.sections;
            else if (xml.name() == QLatin1String("tr"))
                ++page.table_rows;
        } else if (xml.isCharacters()) {
            page.text += xml.text();
        }
    }
    if (xml.hasError())
        page.error = xml.errorString();
    // For example, "Ctrl +\n    Q" becomes "Ctrl + Q", so line breaks in the page source do not
    // break the key searches.
    page.text.replace(QRegularExpression("\\s+"), " ");
    return page;
}

bool is_writable_extension(const QString& suffix)
{
    // The check passes when the suffix is in writable_file_extensions.
    return vtl::exiftool_data::writable_file_extensions.count(suffix.toStdString()) > 0;
}

} // namespace

// The smallest and largest size each image may have: fixed sizes where a widget shows the picture as it is, the
// room of its button or cell otherwise.
void tst_app_resources::image_sizes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QSize>("smallest");
    QTest::addColumn<QSize>("largest");
    auto row = [](const char* path, QSize smallest, QSize largest) {
        QTest::newRow(path) << QString(path) << smallest << largest;
    };
    row(":/images/icon.png", QSize(128, 128), QSize(512, 512));
    row(":/images/icon_settings.png", QSize(8, 8), QSize(27, 27));
    row(":/images/icon_about.png", QSize(8, 8), QSize(27, 27));
    row(":/images/icon_help.png", QSize(8, 8), QSize(27, 27));
    row(":/images/header_sync.png", QSize(16, 16), QSize(119, 46));
    row(":/images/header_undo.png", QSize(16, 16), QSize(52, 46));
    row(":/images/warning_yellow.png", QSize(47, 41), QSize(47, 41));
    // A style-sheet background tiles: the header image must fill the row's height, the logo its whole cell.
    row(":/images/head_medium_dark_without_shadow.png", QSize(1, 66), QSize(any, 66));
    row(":/images/logo_header.png", QSize(217, 46), QSize(217, 46));
    row(":/images/Head.png", QSize(1, 97), QSize(any, 97));
    row(":/images/icon_undo.png", QSize(8, 8), QSize(25, 24));
    row(":/images/icon_load.png", QSize(8, 8), QSize(23, 22));
    row(":/images/mode_1.png", QSize(60, 20), QSize(160, 46));
    row(":/images/mode_2.png", QSize(60, 20), QSize(160, 46));
    row(":/images/mode_3.png", QSize(60, 20), QSize(160, 46));
    row(":/images/drop_images_gps_en.png", QSize(150, 150), QSize(300, 300));
    row(":/images/drop_images_gps_de.png", QSize(150, 150), QSize(300, 300));
    row(":/images/time_arrow_en.png", QSize(60, 10), QSize(160, 20));
    row(":/images/time_arrow_de.png", QSize(60, 10), QSize(160, 20));
    row(":/gui/panel/border.png", QSize(3, 3), QSize(any, any));
    row(":/gui/panel/border_topless.png", QSize(3, 3), QSize(any, any));
}

void tst_app_resources::image_sizes()
{
    QFETCH(QString, path);
    QFETCH(QSize, smallest);
    QFETCH(QSize, largest);
    // The image is null when the resource is missing or cannot be decoded.
    const QImage image(path);
    QVERIFY2(!image.isNull(), qPrintable(path));
    QVERIFY2(image.width() >= smallest.width() && image.height() >= smallest.height(),
             qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
    QVERIFY2(image.width() <= largest.width() && image.height() <= largest.height(),
             qPrintable(QString("%1 x %2").arg(image.width()).arg(image.height())));
}

void tst_app_resources::button_icons_are_masks_data()
{
    QTest::addColumn<QString>("path");
    for (const char* name :
         {"icon_settings", "icon_about", "icon_help", "header_sync", "header_undo", "icon_undo", "icon_load"})
        QTest::newRow(name) << QString(":/images/%1.png").arg(name);
}

// The dark buttons tint their icons, keeping only the alpha: an icon needs both see-through and covered pixels.
void tst_app_resources::button_icons_are_masks()
{
    QFETCH(QString, path);
    // Converting to ARGB32 makes qAlpha read a real alpha channel whatever format is stored.
    const QImage image = QImage(path).convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!image.isNull());
    int clear = 0;
    int covered = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            clear += alpha == 0;
            covered += alpha > 200;
        }
    }
    const int pixels = image.width() * image.height();
    // For a 17×17 icon (289 pixels), more than 57 pixels must be fully clear and more than 14 must
    // have alpha above 200.
    QVERIFY2(clear > pixels / 5, qPrintable(QString::number(clear)));
    QVERIFY2(covered > pixels / 20, qPrintable(QString::number(covered)));
}

void tst_app_resources::language_images_differ_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("drop area") << "drop_images_gps";
    QTest::newRow("time arrow") << "time_arrow";
}

// Each language's picture carries its own words, drawn at the same size.
void tst_app_resources::language_images_differ()
{
    QFETCH(QString, name);
    const QImage english(QString(":/images/%1_en.png").arg(name));
    const QImage german(QString(":/images/%1_de.png").arg(name));
    QVERIFY(!english.isNull());
    QVERIFY(!german.isNull());
    QCOMPARE(german.size(), english.size());
    // QImage comparison looks at pixel data, so identical drawings would fail here.
    QVERIFY(german != english);
}

void tst_app_resources::help_pages_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("quit_keys");
    QTest::addColumn<QString>("foreign_key");
    QTest::newRow("English") << "en"
                             << "Ctrl + Q or Alt + F4"
                             << "Strg";
    QTest::newRow("German") << "de"
                            << "Strg + Q oder Alt + F4"
                            << "Ctrl";
}

void tst_app_resources::help_pages()
{
    QFETCH(QString, language);
    QFETCH(QString, quit_keys);
    QFETCH(QString, foreign_key);
    const help_page page = read_help_page(QString(":/help/index_%1.html").arg(language));
    QVERIFY2(page.error.isEmpty(), qPrintable(page.error));
    QCOMPARE(page.language, language);
    QVERIFY(page.text.contains("Orbalin"));
    QVERIFY2(page.text.contains(quit_keys), qPrintable(quit_keys));
    // The help opener rewrites key names per platform; a page must write the command key in its own language.
    QVERIFY(!page.text.contains(foreign_key));
    // The leading " + " matches each shortcut whatever modifier name the language uses.
    for (const char* key : {"F1", " + O", " + ?", " + L", " + R", " + G"})
        QVERIFY2(page.text.contains(key), key);
}

// The two pages cover the same ground: a section or table row added to one only is a missing translation.
void tst_app_resources::help_pages_match()
{
    const help_page english = read_help_page(":/help/index_en.html");
    const help_page german = read_help_page(":/help/index_de.html");
    QVERIFY(english.sections > 0);
    QCOMPARE(german.sections, english.sections);
    QCOMPARE(german.table_rows, english.table_rows);
}

QMap<QString, QString> tst_app_resources::desktop_entry()
{
    QMap<QString, QString> entry;
    // If the file cannot be opened, the empty map makes the callers fail.
    QFile file(ORBALIN_DESKTOP_ENTRY);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return entry;
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // The first line must be exactly the group header; otherwise the map stays empty.
    if (lines.value(0) != "[Desktop Entry]")
        return entry;
    for (const QString& line : lines) {
        const int equals = line.indexOf('=');
        // Lines are split at the first '='. Lines without a key and comment lines are skipped, and
        // a repeated key keeps its last value.
        if (equals > 0 && !line.startsWith('#'))
            entry.insert(line.left(equals), line.mid(equals + 1));
    }
    return entry;
}

void tst_app_resources::desktop_entry_names_the_program()
{
    const QMap<QString, QString> entry = desktop_entry();
    QVERIFY2(!entry.isEmpty(), ORBALIN_DESKTOP_ENTRY);
    QCOMPARE(entry.value("Type"), "Application");
    QCOMPARE(entry.value("Name"), "Orbalin");
    // %F is the desktop entry field code for a list of files.
    QCOMPARE(entry.value("Exec"), "orbalin %F");
    QCOMPARE(entry.value("Icon"), "orbalin");
    QCOMPARE(entry.value("Terminal"), "false");
}

// The entry offers the program for exactly the image and video types whose files it loads.
void tst_app_resources::desktop_entry_mime_types()
{
    QMimeDatabase mime;
    // The test is skipped when the MIME database here does not know a camera raw type.
    if (!mime.mimeTypeForName("image/x-canon-cr3").isValid())
        QSKIP("the MIME database here does not know the camera raw types");

    const QString listed = desktop_entry().value("MimeType");
    // The list must end with ';'.
    QVERIFY(listed.endsWith(';'));
    const QStringList names = listed.split(';', Qt::SkipEmptyParts);
    // Duplicates are ruled out because the set of names must be as large as the list.
    QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
    for (const QString& name : names) {
        const QMimeType type = mime.mimeTypeForName(name);
        QVERIFY2(type.isValid(), qPrintable(name));
        // mimeTypeForName resolves aliases, so this requires each name to be the canonical one.
        QCOMPARE(type.name(), name);
        QVERIFY2(name.startsWith("image/") || name.startsWith("video/"), qPrintable(name));
        const QStringList suffixes = type.suffixes();
        // Each listed type needs at least one suffix in writable_file_extensions.
        QVERIFY2(std::any_of(suffixes.begin(), suffixes.end(), is_writable_extension), qPrintable(name));
    }

    // In the other direction, every image or video type matched by a writable extension's file
    // name must be in the list; other types are ignored.
    for (const std::string_view extension : vtl::exiftool_data::writable_file_extensions) {
        const QString file_name = "x." + QString::fromLatin1(extension.data(), int(extension.size()));
        for (const QMimeType& type : mime.mimeTypesForFileName(file_name)) {
            if (type.name().startsWith("image/") || type.name().startsWith("video/"))
                QVERIFY2(names.contains(type.name()), qPrintable(file_name + ": " + type.name()));
        }
    }
}

ORBALIN_TEST_MAIN(tst_app_resources)
#include "tst_app_resources.moc"
