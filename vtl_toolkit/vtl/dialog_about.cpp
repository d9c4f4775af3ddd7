/*
 * Builds the application's about box and the list of the libraries it uses. The about dialog lays
 * out a header with the logo, a grid for version and web site, a link and a notice, then fixes its
 * own size. The link calls a stored provider, which default_3rdparty_libs sets to build and run a
 * fresh library list on each click. The list dialog starts with a Qt entry, stacks one block per
 * add_library call in call order, and sizes itself only when run.
 */
#include "vtl/dialog_about.h"

#include "vtl/dark_palette.h"
#include "vtl/form_widgets.h"
#include "vtl/git_version.h"
#include "vtl/global_storage.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QTextEdit>
#include <QVBoxLayout>

namespace vtl {

namespace {

QString dialog_sheet()
{
    // The selector matches the object name set in the about dialog's constructor, so renaming
    // either breaks the background; the "*" rule colours the text of every child.
    return QStringLiteral("#dialog_about{ background-color:%1; }*{ color:%2; }")
        .arg(dark_palette::rgb(dark_palette::window), dark_palette::rgb(dark_palette::text));
}

const char* const logo_label_sheet = "background-image:none; background-color:none;";

QString list_dialog_sheet()
{
    return QStringLiteral("QDialog{background-color:%1; color:%2;}")
        .arg(dark_palette::rgb(dark_palette::window), dark_palette::rgb(dark_palette::text));
}

const QImage& logo_image()
{
    // Loaded once per process, from the path stored under "image_logo" or else the built-in
    // resource; being static, the reference the logo's paint hook keeps stays valid after the
    // dialog is gone.
    static const QImage image(global_storage::value(QStringLiteral("image_logo"), QStringLiteral(":/images/logo.png")));
    return image;
}

// The logo fills the header's height less the margin, keeping its ratio, but never grows beyond 999999 pixels
// wide; a logo that did not load has no ratio and takes no room.
QSize logo_size(const QImage& image, int header_height, int logo_margin)
{
    const int height = header_height - logo_margin;
    if (image.isNull() || height <= 0)
        return QSize(0, 0);
    // Example: header 100 with margin 20 gives height 80; a 400×200 image has ratio 2 and gets
    // 160×80. A 2000000×10 image has ratio 200000, above 999999/80, so it gets 999999×4.
    const double ratio = double(image.width()) / double(image.height());
    if (ratio > 999999.0 / height)
        return QSize(999999, int(999999.0 / ratio));
    return QSize(int(height * ratio), height);
}

} // namespace

dialog_3rd_part_lib_info::dialog_3rd_part_lib_info(QWidget* parent) : QDialog(parent), layout(new QVBoxLayout(this))
{
    setWindowTitle(tr("About 3rd party libraries"));
    setStyleSheet(list_dialog_sheet());
    layout->setContentsMargins(20, 10, 20, 10);
    layout->setSpacing(10);

    auto* heading = new QLabel(tr("%1 uses the following open source and/or 3rd party libraries:")
                                   .arg(QGuiApplication::applicationDisplayName()),
                               this);
    heading->setStyleSheet(QStringLiteral("font-size:16px;"));
    layout->addWidget(heading);

    // Every list shows this entry first; its empty licence path means no licence text view.
    add_library({QStringLiteral("Qt ") + QStringLiteral(QT_VERSION_STR),
                 tr("This software dynamically links to Qt which is licensed under the LGPL license.") +
                     QLatin1Char('\n') + tr("The source code for the Qt SDK can be found at https://download.qt.io."),
                 QString()});
}

void dialog_3rd_part_lib_info::add_library(const library_entry& entry)
{
    auto* block = new QVBoxLayout;
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(5);

    auto* name = new QLabel(entry.name, this);
    name->setStyleSheet(QStringLiteral("font-size:14px; font-weight:bold;"));
    block->addWidget(name);
    auto* description = new QLabel(entry.description, this);
    description->setStyleSheet(QStringLiteral("font-size:12px;"));
    block->addWidget(description);

    // A readable licence is shown whole as UTF-8; one that cannot be opened puts the reason and
    // path in the same read-only view instead.
    if (!entry.license_path.isEmpty()) {
        QString text;
        QFile license(entry.license_path);
        if (license.open(QIODevice::ReadOnly))
            text = QString::fromUtf8(license.readAll());
        else
            text = QStringLiteral("Could not open license text resource at ") + entry.license_path;
        auto* license_view = new QTextEdit(this);
        license_view->setReadOnly(true);
        license_view->setPlainText(text);
        block->addWidget(license_view);
    }
    // Blocks are appended below earlier ones, so call order is display order.
    layout->addLayout(block);
}

int dialog_3rd_part_lib_info::exec()
{
    // The size is taken when the dialog runs, so libraries added after construction but before
    // this call are counted.
    setFixedSize(sizeHint());
    return QDialog::exec();
}

dialog_about::dialog_about(QWidget* parent, bool, const QString& header_style_sheet, int header_height, int logo_margin)
    : QDialog(parent), main_layout(new QVBoxLayout(this))
{
    QFont font(QStringLiteral("FreeSans"), 12);
    setFont(font);
    // Weight 75 is Qt's bold weight.
    QFont bold(QStringLiteral("FreeSansBold"), 14, 75);

    setObjectName(QStringLiteral("dialog_about"));
    setStyleSheet(dialog_sheet());
    setWindowTitle(tr("About"));
    // Leaves only the close button among these title-bar buttons.
    setWindowFlags(windowFlags() &
                   ~(Qt::WindowContextHelpButtonHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    main_layout->setContentsMargins(0, 0, 0, 0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("logobg"));
    // The same header_height drives the logo size below, so header and logo stay in step.
    header->setFixedHeight(header_height);
    header->setStyleSheet(header_style_sheet);
    auto* header_layout = new QHBoxLayout(header);
    header_layout->setContentsMargins(0, 0, 0, 0);
    header_layout->setSpacing(0);

    auto* logo = new label(QString(), header);
    const QImage& image = logo_image();
    logo->setFixedSize(logo_size(image, header_height, logo_margin));
    // Draws the image scaled to the label's fixed size; smooth transform avoids jagged scaling
    // when the ratio-kept size differs from the image's.
    logo->paint_hook = [logo, &image](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, logo->width(), logo->height()), image);
    };
    logo->setStyleSheet(QString::fromLatin1(logo_label_sheet));
    // Equal stretches on both sides centre the logo in the header.
    header_layout->addStretch(1);
    header_layout->addWidget(logo);
    header_layout->addStretch(1);
    main_layout->addWidget(header);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 0, 20, 0);
    // Stretch 1 gives any spare height to the grid rather than to the link or notice.
    main_layout->addLayout(grid, 1);

    auto* version_heading = new QLabel(tr("Version:"), this);
    version_heading->setFont(bold);
    grid->addWidget(version_heading, 0, 0);
    grid->addWidget(new QLabel(QCoreApplication::applicationVersion() + QStringLiteral(" - 64 Bit"), this), 0, 1,
                    Qt::AlignLeft);

    // Added to the main layout, so the gap falls between the grid and the library link, not
    // between grid rows.
    main_layout->addSpacing(20);

    auto* site_heading = new QLabel(tr("Webseite:"), this);
    site_heading->setFont(bold);
    grid->addWidget(site_heading, 1, 0);
    auto* site =
        new QLabel(QStringLiteral("<a style=\"color:%1;\" href=\"https://www.vantorel.com\">www.vantorel.com</a>")
                       .arg(dark_palette::hex(dark_palette::accent)),
                   this);
    site->setOpenExternalLinks(true);
    grid->addWidget(site, 1, 1);

    auto* library_link = new clickable_label(tr("Click here for 3rd party library information"), true, this);
    // Clicking does nothing until a provider is set; the provider gets this dialog as parent.
    connect(library_link, &clickable_label::clicked, this, [this] {
        if (provider)
            provider(this);
    });
    main_layout->addWidget(library_link, 0, Qt::AlignCenter);

    // Taken from the UTC date when the dialog is built, so the notice's end year is fixed from
    // then on.
    const int year = QDateTime::currentDateTimeUtc().date().year();
    auto* notice = new QLabel(QStringLiteral("© 2016-%1 Vantorel. All rights reserved. (%2)")
                                  .arg(year)
                                  .arg(QString::fromStdString(git_version::version())),
                              this);
    main_layout->addWidget(notice, 0, Qt::AlignCenter);

    // Size is frozen here from the finished layout; example: a hint width of 400 becomes 480.
    setFixedHeight(sizeHint().height());
    setFixedWidth(int(sizeHint().width() * 1.2));
}

void dialog_about::default_3rdparty_libs(bool metadata_tool, bool image_libraries)
{
    // Flags are captured by value; each click builds a new list, adds the chosen entries after Qt,
    // and returns its exec result.
    provider = [metadata_tool, image_libraries](QWidget* parent) {
        auto* list = new dialog_3rd_part_lib_info(parent);
        if (metadata_tool)
            list->add_library({QStringLiteral("Exiftool"),
                               QStringLiteral("This application uses Exiftool by Phil Harvey\n"
                                              "For more information see https://exiftool.org."),
                               QString()});
        if (image_libraries) {
            list->add_library({QStringLiteral("FreeImage"),
                               QStringLiteral("This software uses the FreeImage open source image library.\n"
                                              "See https://freeimage.sourceforge.io for details.\n"
                                              "FreeImage is used under the FIPL, version 1.0."),
                               QString()});
            list->add_library({QStringLiteral("Little CMS"),
                               QStringLiteral("This software uses the Little CMS open source color management "
                                              "library.\nSee https://www.littlecms.com for details."),
                               QString()});
        }
        return list->exec();
    };
}

int dialog_about::exec_centered_on(QWidget* widget)
{
    if (widget) {
        // Keeps the dialog's current size and only moves its centre onto the widget's geometry
        // centre; if that rectangle is not wholly inside the primary screen, or there is no
        // screen, the position is left as it was.
        QRect target = geometry();
        target.moveCenter(widget->geometry().center());
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (screen && screen->geometry().contains(target))
            setGeometry(target);
    }
    // Set before exec so the dialog blocks input to every window of the application.
    setWindowModality(Qt::ApplicationModal);
    return exec();
}

} // namespace vtl
