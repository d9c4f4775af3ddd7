/*
 * Qt Test suite for the vtl dark button family and its helpers. It checks the `pixel_argb` layout,
 * the style sheet a `button_dark` builds and how setters rewrite it, and `merge_stylesheet`
 * merging. It also covers icon tinting into normal, highlighted and disabled images, icon
 * placement and scaling in grabbed output, exceptions thrown while painting, mouse handling for
 * checking, and the release highlight of `vtl::button`. Anonymous-namespace helpers write PNG
 * icons into a temporary directory shared by the whole test object and locate a colour in a
 * grabbed image. Expectations are exact strings and colours, so any change to sheet text or tint
 * arithmetic must be mirrored here.
 */
#include "message_catcher.h"
#include "test_main.h"
#include "vtl/button_dark.h"
#include "vtl/toolkit_assert.h"

#include <QButtonGroup>
#include <QPainter>
#include <QtTest>

using vtl::pixel_argb;

namespace {

// Exact sheet expected from a fresh `button_dark` and `button_dark_flat`; comparisons use the
// whole string, so spacing matters. The empty slot between the doubled semicolons is where extra
// padding and a text colour are inserted, as the `sheet_composition` rows show.
const QString default_sheet =
    "QPushButton{color:rgb(198,213,210);border-style:none;border-width:3px;border-image:url(:/gui/button/"
    "dark_normal.png) 3 stretch;text-align:center;;background:transparent;padding: 0.25em "
    "1em;}QPushButton::hover{color:#f0f0f0;}QToolTip{border:1px solid "
    "rgb(99,99,99);background-image:none;background-color:rgb(47,47,47);}QPushButton::checked{border-style:none;"
    "border-width:3px;border-image:url(:/gui/button/dark_pressed.png) 3 "
    "stretch;}QPushButton::pressed{border-style:none;border-width:3px;border-image:url(:/gui/button/"
    "dark_pressed.png) 3 stretch;}QPushButton::disabled{color:rgba(129,136,133,50%);}";

// Builds a 16x16 icon. "palette" is indexed, with a transparent border and an opaque white square
// covering 4..11 on both axes. "grey" is all-white grayscale with no alpha channel. Any other kind
// is white ARGB32, opaque except for "gradient", whose alpha rises by 17 per column, from 0 at x 0
// to 255 at x 15.
QImage make_icon(const QString& kind)
{
    if (kind == "palette") {
        QImage image(16, 16, QImage::Format_Indexed8);
        image.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 255, 255, 255)});
        // Index 0 is the transparent table entry, so everything outside the square stays
        // transparent.
        image.fill(0);
        for (int y = 4; y < 12; ++y)
            for (int x = 4; x < 12; ++x)
                image.setPixel(x, y, 1);
        return image;
    }
    if (kind == "grey") {
        QImage image(16, 16, QImage::Format_Grayscale8);
        image.fill(Qt::white);
        return image;
    }
    QImage image(16, 16, QImage::Format_ARGB32);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, kind == "gradient" ? x * 17 : 255));
    return image;
}

// Unions a 1x1 rectangle for every pixel exactly equal to `colour`, alpha included. It returns a
// null `QRect` when nothing matches, which lets tests assert that a colour is absent.
QRect bounding_box(const QImage& image, QRgb colour)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == colour)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Declared in a .cpp file with `Q_OBJECT`, which is why the generated moc file is included at the
// end.
class tst_button_dark : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pixel_layout();
    void default_sheet_and_look();
    void sheet_composition_data();
    void sheet_composition();
    void flat_and_round_sheets();
    void merge_stylesheet_data();
    void merge_stylesheet();
    void tinting_data();
    void tinting();
    void multicolor_tinting();
    void missing_icon();
    void icon_placement();
    void scaled_icon_and_frame_data();
    void scaled_icon_and_frame();
    void throwing_painters_are_contained();
    void press_to_check();
    void old_button_release_data();
    void old_button_release();
    void html_button_icon();

private:
    // One directory serves every test function, so files such as white.png are simply rewritten by
    // each test that needs them.
    QTemporaryDir dir;
};

// Qt Test runs `init` before every test function, so each test stops early if the temporary
// directory could not be created.
void tst_button_dark::init()
{
    QVERIFY(dir.isValid());
}

void tst_button_dark::pixel_layout()
{
    const pixel_argb grey(0xFF818885);
    QCOMPARE(int(grey.a), 255);
    QCOMPARE(int(grey.r), 0x81);
    QCOMPARE(int(grey.g), 0x88);
    QCOMPARE(int(grey.b), 0x85);
    QCOMPARE(grey.value(), 0xFF818885u);
    QCOMPARE(pixel_argb().value(), 0xFF000000u);
    // Matches a 32-bit ARGB image's pixel in memory.
    QImage image(1, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, 0x80102030);
    // Reading the scanline in place as `pixel_argb` must give back the `QRgb` written, so the
    // struct's field order has to match ARGB32 pixel memory on the build platform.
    QCOMPARE(reinterpret_cast<const pixel_argb*>(image.constScanLine(0))->value(), 0x80102030u);
}

void tst_button_dark::default_sheet_and_look()
{
    // A button built with text starts with the default sheet and takes no keyboard focus.
    vtl::button_dark b("Sync");
    QCOMPARE(b.styleSheet(), default_sheet);
    QCOMPARE(b.focusPolicy(), Qt::NoFocus);

    b.resize(60, 24);
    const QImage image = b.grab().toImage();
    // The nine-slice border from the resources: grey outline, dark face.
    QCOMPARE(image.pixelColor(0, 12), QColor(99, 99, 99));
    QCOMPARE(image.pixelColor(2, 2), QColor(58, 58, 58));
}

// Each row names a setup string interpreted by `sheet_composition`, plus substrings that must and
// must not appear in the resulting sheet.
void tst_button_dark::sheet_composition_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");

    QTest::newRow("extra padding")
        << "padding" << QStringList{"text-align:center;padding-left: 10px; padding-right: 10px;;background"}
        << QStringList{};
    // 0xC80A141E has alpha 0xC8 = 200 and channels 10, 20, 30. It therefore appears as
    // rgba(10,20,30,200) in the normal rule, and its disabled rule replaces the default disabled
    // colour at 50%.
    QTest::newRow("padding then text colour") << "padding+colour"
                                              << QStringList{"text-align:center;padding-left: 10px; padding-right: "
                                                             "10px;color:rgba(10,20,30,200);;background",
                                                             "QPushButton::disabled{color:rgba(10,20,30,50%);}"}
                                              << QStringList{"rgba(129,136,133,50%)"};
    // Resetting removes every trace of the custom colour and restores the default disabled colour.
    QTest::newRow("text colour reset") << "colour+reset"
                                       << QStringList{"QPushButton::disabled{color:rgba(129,136,133,50%);}"}
                                       << QStringList{"rgba(10,20,30"};
    QTest::newRow("no state borders") << "style" << QStringList{"QPushButton::disabled"}
                                      << QStringList{"::checked", "::pressed"};
    // The header type swaps every "dark_" image for a "header_" one, and left alignment replaces
    // center. The absence of "%1" to "%3" shows that every placeholder in the sheet template was
    // filled.
    QTest::newRow("type and alignment fill every marker")
        << "header-left"
        << QStringList{"header_normal.png", "text-align:left;", "border-image:url(:/gui/button/header_pressed.png)"}
        << QStringList{"dark_", "%1", "%2", "%3"};
}

void tst_button_dark::sheet_composition()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);

    vtl::button_dark b;
    // Setups are matched by prefix and substring, so "padding+colour" runs both steps in that
    // order and "colour+reset" sets a colour and then resets it.
    if (setup.startsWith("padding"))
        b.set_extra_padding(10);
    if (setup.contains("colour"))
        b.set_text_color(pixel_argb(0xC80A141E));
    if (setup.contains("reset"))
        b.reset_text_color();
    if (setup == "style")
        b.set_style(false, false, true, false);
    if (setup == "header-left") {
        b.set_type("header");
        b.set_text_align("left");
    }
    for (const QString& text : present)
        QVERIFY2(b.styleSheet().contains(text), qPrintable(text));
    for (const QString& text : absent)
        QVERIFY2(!b.styleSheet().contains(text), qPrintable(text));
}

void tst_button_dark::flat_and_round_sheets()
{
    // The final check expects no collected Qt messages at all while the flat and round sheets are
    // built and modified.
    message_catcher catcher;
    vtl::button_dark_flat flat("Flat");
    QCOMPARE(flat.styleSheet(), default_sheet);
    flat.set_text_color(pixel_argb(0xFF102030));
    // For the flat variant, the normal rule keeps a fixed colour rather than the one given. The
    // given colour shows up only in the disabled rule, as rgba(16,32,48,50%), and never at full
    // alpha.
    QVERIFY(flat.styleSheet().startsWith("QPushButton{color:rgb(146,152,148);"));
    QVERIFY(flat.styleSheet().endsWith("QPushButton::disabled{color:rgba(16,32,48,50%);}"));
    QVERIFY(!flat.styleSheet().contains("rgba(16,32,48,255)"));

    vtl::button_dark_round round("Round");
    QVERIFY(round.styleSheet().contains("border-radius:5px;"));
    round.set_extra_padding(4);
    // Sheets without markers are filled without Qt's "argument missing" warnings.
    QCOMPARE(message_catcher::messages(), QStringList());
}

// Rows show that a declaration replaces an existing one with exactly the same property name, in
// place, and is otherwise appended. A name only matches after the start of the sheet, a semicolon,
// a brace or a blank, so margin never matches margin-left and color never matches
// background-color. A missing trailing semicolon on either side is supplied.
void tst_button_dark::merge_stylesheet_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("declarations");
    QTest::addColumn<QString>("expected");

    QTest::newRow("append without trailing semicolon") << "margin:2px;"
                                                       << "border:none"
                                                       << "margin:2px;border:none;";
    // Replacement keeps the sheet's own order: border stays first even though the declarations
    // list margin first.
    QTest::newRow("replace in place") << "border:none;margin:2px 2px 2px 2px;"
                                      << "margin:0px 0px 0px 0px;border:2px solid rgb(222,222,222);"
                                      << "border:2px solid rgb(222,222,222);margin:0px 0px 0px 0px;";
    QTest::newRow("margin does not match margin-left") << "margin-left:1px;"
                                                       << "margin:2px;"
                                                       << "margin-left:1px;margin:2px;";
    QTest::newRow("color does not match background-color") << "background-color:red;"
                                                           << "color:blue;"
                                                           << "background-color:red;color:blue;";
    QTest::newRow("color replaced behind background-color") << "background-color:red;color:green;"
                                                            << "color:blue;"
                                                            << "background-color:red;color:blue;";
    QTest::newRow("key after a blank and inside a rule") << "QLabel{ color:green;}"
                                                         << "color:blue;"
                                                         << "QLabel{ color:blue;}";
    QTest::newRow("last declaration without semicolon replaced") << "border:none;margin:2px"
                                                                 << "margin:0px;"
                                                                 << "border:none;margin:0px;";
    QTest::newRow("appended after a declaration without semicolon") << "margin:2px"
                                                                    << "border:none;"
                                                                    << "margin:2px;border:none;";
    QTest::newRow("declaration after a blank replaces its namesake") << "border:none;margin:2px;"
                                                                     << "border:1px; margin:0px;"
                                                                     << "border:1px; margin:0px;";
    // Empty declarations leave the sheet untouched, even when it lacks a trailing semicolon.
    QTest::newRow("empty declarations") << "margin:2px"
                                        << ""
                                        << "margin:2px";
}

void tst_button_dark::merge_stylesheet()
{
    QFETCH(QString, sheet);
    QFETCH(QString, declarations);
    QFETCH(QString, expected);

    QWidget widget;
    widget.setStyleSheet(sheet);
    vtl::merge_stylesheet(&widget, declarations);
    QCOMPARE(widget.styleSheet(), expected);
    // Checks the caller's declarations string after the call. The first row passes "border:none",
    // so this asserts that `merge_stylesheet` leaves its argument ending in a semicolon.
    QVERIFY(declarations.isEmpty() || declarations.endsWith(';'));
}

void tst_button_dark::tinting_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("opaque white") << "white";
    QTest::newRow("alpha gradient") << "gradient";
    QTest::newRow("palette PNG") << "palette";
    QTest::newRow("grey PNG") << "grey";
}

// The icon is saved and reloaded as ARGB32 to get each pixel's alpha after the PNG round trip.
// Every output image must be ARGB32 whatever the source format. The normal image takes the fifth
// argument's colour and the highlighted image the fourth's, both with the source alpha. The
// disabled image uses the normal colour at half alpha, for example 255 to 127 and 17 to 8.
void tst_button_dark::tinting()
{
    QFETCH(QString, kind);
    const QImage source = make_icon(kind);
    const QString path = dir.filePath(kind + ".png");
    QVERIFY(source.save(path));
    const QImage mask = QImage(path).convertToFormat(QImage::Format_ARGB32);

    vtl::button_dark b;
    // The -1, -1 position centres the icon, as `icon_placement` shows; explicit values place its
    // top-left corner.
    b.set_icon(path, -1, -1, 0xFFF0F0F0, 0xFF818885);
    const auto& icon = b.normal_icon;
    QCOMPARE(icon.width, 16);
    for (const QImage* image : {icon.normal_image.get(), icon.highlighted_image.get(), icon.disabled_image.get()}) {
        QVERIFY(image);
        QCOMPARE(image->format(), QImage::Format_ARGB32);
        QCOMPARE(image->size(), QSize(16, 16));
    }
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const int alpha = qAlpha(mask.pixel(x, y));
            QCOMPARE(icon.normal_image->pixel(x, y), qRgba(0x81, 0x88, 0x85, alpha));
            QCOMPARE(icon.highlighted_image->pixel(x, y), qRgba(0xF0, 0xF0, 0xF0, alpha));
            QCOMPARE(icon.disabled_image->pixel(x, y), qRgba(0x81, 0x88, 0x85, alpha >> 1));
        }
    }
}

// In multicolour mode, the normal image keeps the source colours. The highlighted image adds, per
// channel, the highlighted colour minus the normal one (F0-81, F0-88, F0-85), clamped at 255, and
// the disabled image keeps the colour at half alpha.
void tst_button_dark::multicolor_tinting()
{
    QImage source(3, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, qRgba(10, 250, 100, 255));
    source.setPixel(1, 0, qRgba(0x81, 0x88, 0x85, 200)); // exactly the normal colour
    source.setPixel(2, 0, qRgba(0x81, 0x88, 0x86, 255));
    const QString path = dir.filePath("multi.png");
    QVERIFY(source.save(path));

    vtl::button_dark b;
    b.set_multicolor_icon(path, -1, -1, 0xFFF0F0F0, 0xFF818885);
    const auto& icon = b.normal_icon;
    QVERIFY(icon.multicolor);
    QCOMPARE(icon.normal_image->pixel(1, 0), qRgba(0x81, 0x88, 0x85, 200));
    QCOMPARE(icon.highlighted_image->pixel(1, 0), qRgba(0xF0, 0xF0, 0xF0, 200));
    // Shift (+111, +104, +107) clamped per channel.
    QCOMPARE(icon.highlighted_image->pixel(0, 0), qRgba(121, 255, 207, 255));
    // The blue channel 0x86 plus 107 gives 0xF1, one above the highlighted colour, because the
    // offset is added rather than the colour replaced.
    QCOMPARE(icon.highlighted_image->pixel(2, 0), qRgba(0xF0, 0xF0, 0xF1, 255));
    // Alpha 255 shifted right once gives 127, while the RGB values stay as in the source.
    QCOMPARE(icon.disabled_image->pixel(0, 0), qRgba(10, 250, 100, 127));
}

void tst_button_dark::missing_icon()
{
    vtl::button_dark b;
    // The expected debug message must name the missing path. After the failure the icon record
    // keeps width 0, and painting still produces an image.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Can't open icon " + dir.filePath("none.png")));
    b.set_icon(dir.filePath("none.png"), -1, -1, 0xFFF0F0F0, 0xFF818885);
    QCOMPARE(b.normal_icon.width, 0);
    b.resize(40, 30);
    QVERIFY(!b.grab().isNull());
}

void tst_button_dark::icon_placement()
{
    const QString path = dir.filePath("white.png");
    QVERIFY(make_icon("white").save(path));
    vtl::button_dark b;
    b.resize(40, 30);
    b.set_icon(path, -1, -1, 0xFFF0F0F0, 0xFF818885);
    // On a 40x30 button a centred 16x16 icon starts at (40-16)/2 = 12 and (30-16)/2 = 7.
    QCOMPARE(bounding_box(b.grab().toImage(), 0xFF818885), QRect(12, 7, 16, 16));

    b.set_icon(path, 3, 2, 0xFFF0F0F0, 0xFF818885);
    QCOMPARE(bounding_box(b.grab().toImage(), 0xFF818885), QRect(3, 2, 16, 16));

    b.setEnabled(false);
    // A disabled button shows no pixel in the normal colour.
    QCOMPARE(bounding_box(b.grab().toImage(), 0xFF818885), QRect());

    b.setEnabled(true);
    b.setCheckable(true);
    b.set_checked_icon(path, -1, -1, 0xFFFF0000, 0xFF00FF00);
    // Setting a checked icon changes nothing while the button is unchecked; the normal icon stays
    // at the centred spot.
    QCOMPARE(bounding_box(b.grab().toImage(), 0xFF818885), QRect(12, 7, 16, 16));
    b.setChecked(true);
    // Checked: the checked record, highlighted because highlight_icon_when_checked is on.
    QCOMPARE(bounding_box(b.grab().toImage(), 0xFFFF0000), QRect(12, 7, 16, 16));
}

void tst_button_dark::scaled_icon_and_frame_data()
{
    QTest::addColumn<int>("scaled_width");
    QTest::addColumn<QRect>("expected");
    // 10 wide on a 40x20 button: round(20 * 10 / 40) = 5 high, centred with truncating halves.
    QTest::newRow("scaled to a width") << 10 << QRect(15, 8, 10, 5);
    // round(20 * 7 / 40) = round(3.5) = 4 high. The position is 40/2 - 7/2 = 20 - 3 = 17 across
    // and 20/2 - 4/2 = 8 down.
    QTest::newRow("odd sizes truncate") << 7 << QRect(17, 8, 7, 4);
    QTest::newRow("no width fills the button") << 0 << QRect(0, 0, 40, 20);
}

void tst_button_dark::scaled_icon_and_frame()
{
    QFETCH(int, scaled_width);
    QFETCH(QRect, expected);

    const QString path = dir.filePath("white.png");
    QVERIFY(make_icon("white").save(path));
    vtl::button_dark b;
    // With the base not drawn, only the icon carries the normal colour. The 3, 3 position passed
    // below does not apply, since the expected rectangles come from scaling and centring.
    b.draw_base = false;
    b.resize(40, 20);
    b.scale_icon = true;
    b.scaled_icon_width = scaled_width;
    b.set_icon(path, 3, 3, 0xFFF0F0F0, 0xFF102030);
    QCOMPARE(bounding_box(b.grab().toImage(), 0xFF102030), expected);

    // A checked button with the frame switch gets a 2 px grey frame on its edge.
    b.scaled_icon_width = 1;
    b.setCheckable(true);
    b.setChecked(true);
    b.set_style(true, true, false, true);
    const QImage framed = b.grab().toImage();
    QCOMPARE(framed.pixelColor(0, 10), QColor(129, 136, 133));
    QCOMPARE(framed.pixelColor(20, 0), QColor(129, 136, 133));
    // (10,10) lies outside both the edge frame and the 1-pixel-wide icon centred near x 20, so
    // with the base off it stays fully transparent.
    QCOMPARE(framed.pixelColor(10, 10).alpha(), 0);
}

void tst_button_dark::throwing_painters_are_contained()
{
    // The icon painter insists on a dark button.
    vtl::button_dark dark;
    QPushButton plain;
    // The returned callable checks that its button is a `button_dark`; `toolkit_assert` reports a
    // failure by throwing a `std::string`. The expected text embeds the assert's source location
    // and function signature, so it changes if that callable moves.
    auto painter_function = dark.normal_icon.get_custom_paint_ex(0, 0);
    QImage canvas(10, 10, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    QString message;
    try {
        painter_function(painter, &plain);
    } catch (const std::string& thrown) {
        message = QString::fromStdString(thrown);
    }
    QCOMPARE(message, QString("assert \"bd\" failed at vtl_toolkit/vtl/button_dark:351 in auto "
                              "vtl::button_dark::img_highlighter::get_custom_paint_ex(int, int)::(anonymous "
                              "class)::operator()(QPainter &, QPushButton *) const\n"));

    // Thrown inside a paint event, it is reported and the drawing skipped.
    dark.resize(40, 30);
    // The hook and the icon painter both throw during one grab. Each failure must produce its own
    // "drawing skipped" warning, and the grab must still return an image.
    dark.paint_hook = [](QPainter&) { vtl::toolkit_assert(false, "file", 1, "hook", "false"); };
    dark.icon_painter = [&plain, painter_function](QPainter& p, QPushButton*) { painter_function(p, &plain); };
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("vtl::button_dark: drawing skipped: assert \"bd\""));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("vtl::button_dark: drawing skipped: assert \"false\""));
    QVERIFY(!dark.grab().isNull());

    vtl::button_custom custom;
    custom.resize(10, 10);
    // `button_custom` reports a thrown `std::exception` by its `what()` text.
    custom.paint_hook = [](QPainter&) { throw std::runtime_error("broken"); };
    QTest::ignoreMessage(QtWarningMsg, "vtl::button_custom: drawing skipped: broken");
    QVERIFY(!custom.grab().isNull());
}

void tst_button_dark::press_to_check()
{
    vtl::button_dark b("x");
    b.resize(40, 20);
    b.setCheckable(true);
    b.press_to_check = true;
    // With `press_to_check`, a left press checks the button and records the modifiers, and the
    // left release unchecks it and clears them.
    QTest::mousePress(&b, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(b.isChecked());
    QCOMPARE(b.modifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier));
    QTest::mouseRelease(&b, Qt::LeftButton);
    QVERIFY(!b.isChecked());
    QCOMPARE(b.modifiers(), Qt::KeyboardModifiers());

    // A right press checks the button, but the right release leaves it checked.
    QTest::mousePress(&b, Qt::RightButton);
    QVERIFY(b.isChecked());
    QTest::mouseRelease(&b, Qt::RightButton);
    QVERIFY(b.isChecked());

    // Released on the checked member of an exclusive group, it may uncheck itself.
    QButtonGroup group;
    vtl::button_dark other("y");
    other.setCheckable(true);
    group.addButton(&b);
    group.addButton(&other);
    b.press_to_check = false;
    // `b` is still checked from the right press. A full left click unchecks it even though the
    // group stays exclusive, leaving no member checked, and the release hook runs once for the
    // click.
    b.allow_uncheck_in_group = true;
    int hook_calls = 0;
    b.release_hook = [&](QMouseEvent*) { ++hook_calls; };
    QTest::mouseClick(&b, Qt::LeftButton);
    QVERIFY(!b.isChecked());
    QVERIFY(!other.isChecked());
    QVERIFY(group.exclusive());
    QCOMPARE(hook_calls, 1);
}

// `vtl::button` clicks on release of either button inside it, emitting clicked, released and
// toggled in that order. Outside, a left release gives only released. A right press never sets the
// button down, so a right release outside emits nothing.
void tst_button_dark::old_button_release_data()
{
    QTest::addColumn<int>("button_value");
    QTest::addColumn<QPoint>("release_at");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("left release inside clicks")
        << int(Qt::LeftButton) << QPoint(10, 10) << QStringList{"clicked(false)", "released", "toggled(false)"};
    QTest::newRow("right release inside clicks too")
        << int(Qt::RightButton) << QPoint(10, 10) << QStringList{"clicked(false)", "released", "toggled(false)"};
    QTest::newRow("left release outside does not click")
        << int(Qt::LeftButton) << QPoint(200, 10) << QStringList{"released"};
    QTest::newRow("right release outside does nothing") << int(Qt::RightButton) << QPoint(200, 10) << QStringList{};
}

void tst_button_dark::old_button_release()
{
    QFETCH(int, button_value);
    const auto mouse_button = Qt::MouseButton(button_value);
    QFETCH(QPoint, release_at);
    QFETCH(QStringList, expected);

    vtl::button b("Old");
    b.resize(50, 30);
    QStringList order;
    connect(&b, &QAbstractButton::clicked, [&](bool c) { order << QString("clicked(%1)").arg(c ? "true" : "false"); });
    connect(&b, &QAbstractButton::released, [&] { order << "released"; });
    connect(&b, &QAbstractButton::toggled, [&](bool c) { order << QString("toggled(%1)").arg(c ? "true" : "false"); });
    // The press lands at (10,10); only a left press makes the button report down.
    QTest::mousePress(&b, mouse_button, {}, QPoint(10, 10));
    QCOMPARE(b.isDown(), mouse_button == Qt::LeftButton);
    QTest::mouseRelease(&b, mouse_button, {}, release_at);
    QCOMPARE(order, expected);
    QVERIFY(!b.isDown());
    // Every row ends with the highlight on. The 2 px border with zero margin takes the same space
    // as no border with a 2 px margin, so the button does not shift. `QTRY_VERIFY` then waits for
    // the highlight to clear and the sheet to return.
    QVERIFY(b.highlighted);
    QCOMPARE(b.styleSheet(), QString("border:2px solid rgb(222,222,222);margin:0px 0px 0px 0px;"));
    QTRY_VERIFY(!b.highlighted);
    QCOMPARE(b.styleSheet(), QString("border:none;margin:2px 2px 2px 2px;"));
}

void tst_button_dark::html_button_icon()
{
    // The HTML text is drawn into an icon with a non-zero size instead of being set as plain text,
    // and no highlight rectangle is set.
    vtl::button_html b("<b>Bold</b>");
    QVERIFY(b.text().isEmpty());
    QVERIFY(!b.icon().isNull());
    QVERIFY(b.iconSize().width() > 0);
    QVERIFY(!b.highlight_rect.isValid());

    // Built with a rectangle, the button's highlight rectangle runs from (4,4) to (20,10).
    vtl::button framed(nullptr, QRect(0, 0, 20, 10));
    QCOMPARE(framed.highlight_rect, QRect(QPoint(4, 4), QPoint(20, 10)));
}

ORBALIN_TEST_MAIN(tst_button_dark)
#include "tst_button_dark.moc"
