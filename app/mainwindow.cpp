/*
 * Builds the main window: embedded fonts and a three-column root layout. The root holds a row of
 * small buttons, the header, the drop area and two panels of sync choices side by side, and the
 * file table under them. Two progress dialogs, one for loading and one for syncing, are made here
 * too. The layouts' add takes no cell coordinates, so the setup methods must run in the order the
 * constructor calls them, and the widths and heights fixed after each add hold the pixel sizes of
 * the artwork. The five mode radios share one button group made in the left panel's setup, so the
 * right panel's setup must come after it.
 */
#include "mainwindow.h"

#include "dialog_settings.h"
#include "drop_files_widget.h"
#include "engine/table_data_model.h"
#include "paint_hold.h"

#include "vtl/application_log.h"
#include "vtl/button_dark.h"
#include "vtl/dark_palette.h"
#include "vtl/dark_theme.h"
#include "vtl/form_widgets.h"
#include "vtl/language.h"
#include "vtl/layout.h"

#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QProgressDialog>
#include <QStyle>
#include <QStyleFactory>
#include <QTableView>

// Given to the mode radios and the warning label, so their tooltips follow the dark theme's rule.
const QString radio_tooltip_style = vtl::dark_theme::tooltip_rule;

namespace {

namespace p = vtl::qt::property;
namespace palette = vtl::dark_palette;

// Icon colours for when the pointer is over a button and for otherwise; set_icon takes both.
constexpr vtl::pixel_argb icon_highlight = palette::hover.argb();
constexpr vtl::pixel_argb icon_normal = palette::dimmed.argb();

// Panel frame: a 3-pixel border drawn from an image without a top edge, its slices stretched along
// each side.
const QString panel_background = QStringLiteral("background-color: ") + palette::rgb(palette::window) +
                                 QStringLiteral("; border-style:solid; border-width:3px; "
                                                "border-image:url(:/gui/panel/border_topless.png) 3 stretch;");
const QString hint_style = QStringLiteral("color: ") + palette::rgb(palette::border) + QLatin1Char(';');

// Fixes the width of the column, or the height of the row, of the cell added last.
void fix_column(vtl::qt::layout* layout, int width)
{
    layout->set_column_width(layout->last_position().column, width);
}

void fix_row(vtl::qt::layout* layout, int height)
{
    layout->set_row_height(layout->last_position().row, height);
}

// No tooltip is set for an empty text, as with the GPX load button.
vtl::button_dark* icon_button(const QString& tooltip, const QString& icon)
{
    auto* button = new vtl::button_dark(QString());
    if (!tooltip.isEmpty())
        button->setToolTip(tooltip);
    button->set_icon(icon, -1, -1, icon_highlight, icon_normal);
    return button;
}

// The theme's tooltip rule goes first, so the radio's own style sheet, coming after it, still wins
// where both set the same property.
vtl::radio* mode_radio(const QString& tooltip)
{
    auto* radio = new vtl::radio(nullptr);
    radio->setToolTip(tooltip);
    radio->setStyleSheet(radio_tooltip_style + radio->styleSheet());
    return radio;
}

// A limit in minutes for a time difference, starting at 5; input is filtered by a number validator
// that the edit owns.
vtl::lineedit* time_limit_edit(const QString& tooltip)
{
    auto* edit = new vtl::lineedit(nullptr);
    edit->setValidator(new number_validator(edit));
    edit->setToolTip(tooltip);
    edit->setFixedWidth(45);
    edit->setText(QStringLiteral("5"));
    return edit;
}

// unit_stretch is 0 in the left panel and 1 in the GPX row, where the row spans two wide columns
// and the unit label takes the spare width.
QHBoxLayout* time_limit_row(vtl::lineedit* edit, int unit_stretch)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addWidget(new QLabel(MainWindow::tr("Max. time diff.")), 0);
    row->addWidget(edit, 1);
    row->addWidget(new QLabel(MainWindow::tr("min.")), unit_stretch);
    return row;
}

QLabel* picture(const QString& path)
{
    auto* label = new QLabel;
    label->setPixmap(QPixmap(path));
    return label;
}

} // namespace

MainWindow::MainWindow(QWidget* parent) : vtl::main_window(parent)
{
    app_log = vtl::application_log::instance();
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/images/icon.png")));
    vtl::application_log::install_log_window_shortcuts(app_log, this);

    QFontDatabase::addApplicationFont(QStringLiteral(":/images/FreeSans.ttf"));
    QFontDatabase::addApplicationFont(QStringLiteral(":/images/FreeSansBold.ttf"));
    // The bold file is the Bold face of the family "FreeSans"; fonts that ask for "FreeSansBold" by name (table
    // header, settings headings, about box) would otherwise fall back to another sans-serif.
    QFont::insertSubstitution(QStringLiteral("FreeSansBold"), QStringLiteral("FreeSans"));
    // The panels' fixed sizes are laid out for a 12-point font at 72 dots per inch; on a 96-dpi desktop 12 points
    // would be 16 pixels and clip the texts, so the size is given in pixels.
    QFont font(QStringLiteral("FreeSans"));
    font.setPixelSize(12);
    QApplication::setFont(font);

    // 925 by 600 is also the smallest size. The panels below fix 300 and 220 pixels of width, and
    // the rows above and beside them fix 37, 66 and 300 pixels of height. That leaves 405 for the
    // third column and 197 for the table.
    resize(925, 600);
    setMinimumSize(925, 600);

    auto* central = new QWidget;
    central->setStyleSheet(QStringLiteral("color: ") + palette::rgb(palette::text) + QLatin1Char(';'));
    setCentralWidget(central);
    layout_root = new vtl::qt::layout(3, false);
    central->setLayout(layout_root);

    // Made without a parent, so the destructor deletes it.
    settings_dialog = new dialog_settings();

    setup_layout_top_buttons(layout_root);
    setup_layout_header(layout_root);
    setup_layout_drop_widget(layout_root);
    setup_layout_sync_left(layout_root);
    setup_layout_sync_right(layout_root);
    setup_layout_table(layout_root);
    setup_load_images_progress_dialog();
    setup_syncing_progress_dialog();
    setup_connections();
    setup_shortcuts();
    load_application_settings();
    // Files kept back while an action runs are loaded once it reports that it has finished.
    connect(&running_actions, &action_state::finished, this, &MainWindow::load_pending_files);

    on_max_timedelta_changed(QString());
    model->resort();
}

MainWindow::~MainWindow()
{
    // Objects made without a parent are freed here. The view lets go of the model before the model
    // is deleted, since the view itself lives on until the window's children are destroyed.
    delete settings_dialog;
    delete radio_group;
    table_view->setModel(nullptr);
    delete model;
}

void MainWindow::setup_layout_top_buttons(vtl::qt::layout* root)
{
    layout_top_buttons = new vtl::qt::layout(3, false);
    root->add(layout_top_buttons, p::column_span(3),
              p::background_style_sheet(QStringLiteral("background-color: ") + palette::rgb(palette::window) +
                                        QLatin1Char(';')),
              p::height(37));
    // Row 0 of the root is 37 pixels high, the same as the button bar's own height.
    fix_row(root, 37);

    button_settings = icon_button(tr("Show settings dialog"), QStringLiteral(":/images/icon_settings.png"));
    button_about = icon_button(tr("Show information about this program"), QStringLiteral(":/images/icon_about.png"));
    button_help = icon_button(tr("Display the help page for this program"), QStringLiteral(":/images/icon_help.png"));

    // Only the about and help columns get a width: 32, the 27-pixel button plus its 5-pixel side
    // margin. The settings column is left to take the rest of the row.
    layout_top_buttons->add(button_settings, p::size(27, 27), p::margin_left(5), p::margin_right(-1), p::margin_top(5));
    layout_top_buttons->add(button_about, p::size(27, 27), p::margin_left(-1), p::margin_right(5), p::margin_top(5));
    fix_column(layout_top_buttons, 32);
    layout_top_buttons->add(button_help, p::size(27, 27), p::margin_left(-1), p::margin_right(5), p::margin_top(5));
    fix_column(layout_top_buttons, 32);
}

void MainWindow::setup_layout_header(vtl::qt::layout* root)
{
    layout_header = new vtl::qt::layout(4, false);
    root->add(layout_header, p::column_span(3),
              p::background_style_sheet(
                  QStringLiteral("background-color: ") + palette::rgb(palette::window) +
                  QStringLiteral("; background-image: url(:/images/head_medium_dark_without_shadow.png);")),
              p::style_sheet(QStringLiteral("background-color: none; background-image: none")), p::height(66));
    fix_row(root, 66);

    button_sync = icon_button(tr("Change the GPS coordinates on all loaded images to their preview values"),
                              QStringLiteral(":/images/header_sync.png"));
    button_sync->set_type(QStringLiteral("header"));
    // Sync and undo start disabled, as nothing is loaded or edited yet.
    button_sync->setEnabled(false);

    button_undo =
        icon_button(tr("Undo the last edit of an images GPS coordinates"), QStringLiteral(":/images/header_undo.png"));
    button_undo->set_type(QStringLiteral("header"));
    button_undo->setEnabled(false);

    // The warning sign starts hidden. Its transparent background lets the header image show
    // through, and its tooltip follows the theme's rule.
    label_warning = new QLabel;
    label_warning->setPixmap(QPixmap(QStringLiteral(":/images/warning_yellow.png")));
    label_warning->setFixedSize(47, 41);
    label_warning->hide();
    label_warning->setStyleSheet(QStringLiteral("QLabel{background:none;} ") + radio_tooltip_style);

    auto* logo = new QWidget;

    layout_header->add(button_sync, p::size(119, 46), p::margin_left(300), p::background_disable);
    // Each width is margin plus size: 300 + 119 = 419 for sync, 10 + 52 = 62 for undo, and 217 +
    // 20 = 237 for the logo. The warning sign's column gets no fixed width.
    fix_column(layout_header, 419);
    layout_header->add(button_undo, p::size(52, 46), p::margin_left(10), p::margin_right(-1), p::background_disable);
    fix_column(layout_header, 62);
    layout_header->add(label_warning, p::size(47, 46), p::margin_left(10), p::margin_right(-1), p::background_disable);
    layout_header->add(logo, p::size(217, 46),
                       p::style_sheet(QStringLiteral("background-image: url(:/images/logo_header.png);")),
                       p::margin_right(20), p::background_disable);
    fix_column(layout_header, 237);
}

void MainWindow::setup_layout_drop_widget(vtl::qt::layout* root)
{
    layout_drop = new vtl::qt::layout(2, false);
    drop_widget = new drop_files_widget(nullptr);
    drop_widget->setLayout(layout_drop);
    drop_widget->setAcceptDrops(true);
    // The drop area's picture is picked by the language suffix, one image per language.
    const QString lang = vtl::get_language_suffix(QStringLiteral("lang"));
    root->add(
        drop_widget, p::size(300, 300),
        p::background_style_sheet(QStringLiteral("background-color: ") + palette::rgb(palette::drop_background) +
                                  QStringLiteral(";background-image: "
                                                 "url(:/images/drop_images_gps_%1.png);background-repeat: no-repeat;"
                                                 "background-position: center center;background-origin: content;")
                                      .arg(lang)));
    // These fix column 0 at 300 wide and row 2 at 300 high; the two panels beside the drop area
    // share that row.
    fix_column(root, 300);
    fix_row(root, 300);

    button_reset = icon_button(tr("Clear the list of loaded files"), QStringLiteral(":/images/icon_undo.png"));
    button_load_files = icon_button(tr("Load file(s) from disk"), QStringLiteral(":/images/icon_load.png"));
    // Reset and load sit side by side, 45 pixels below the top of the drop area.
    layout_drop->add(button_reset, p::size(25, 24), p::margin_left(-1), p::margin_right(5), p::margin_top(45),
                     p::margin_bottom(-1));
    layout_drop->add(button_load_files, p::size(25, 24), p::margin_left(5), p::margin_right(-1), p::margin_top(45),
                     p::margin_bottom(-1));
}

void MainWindow::setup_layout_sync_left(vtl::qt::layout* root)
{
    layout_sync_left = new vtl::qt::layout(1, false);
    root->add(layout_sync_left, p::size(220, 300), p::background_style_sheet(panel_background));
    // Column 1 of the root is 220 wide; column 2, the right panel's, gets whatever width the
    // window leaves.
    fix_column(root, 220);

    radio_previous = mode_radio(tr("Obtain data from the previous GPS-Tagged photo"));
    radio_following = mode_radio(tr("Obtain data from the following GPS-Tagged photo"));
    radio_closest = mode_radio(tr("Obtain data from the closest GPS-Tagged photo"));
    // The group has no parent, so the destructor deletes it. All five mode radios join it,
    // including the right panel's, so checking any one of them unchecks the other four.
    radio_group = new QButtonGroup;
    radio_group->setExclusive(true);
    radio_group->addButton(radio_following);
    radio_group->addButton(radio_previous);
    radio_group->addButton(radio_closest);
    edit_max_diff_photos = time_limit_edit(tr("If time difference in minutes between two images is greater than "
                                              "this number no GPS position will be assigned"));
    // Previous is the mode checked before the settings are loaded.
    radio_previous->setChecked(true);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(10);
    grid->setHorizontalSpacing(20);
    // Row k pairs a radio with picture mode_(k+1): previous, following, closest. Row 3 puts the
    // language's time arrow under the pictures.
    vtl::radio* const radios[] = {radio_previous, radio_following, radio_closest};
    for (int row = 0; row < 3; ++row) {
        QLabel* mode = picture(QStringLiteral(":/images/mode_%1.png").arg(row + 1));
        mode->setStyleSheet(QStringLiteral("margin-bottom: 13px;"));
        mode->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
        grid->addWidget(radios[row], row, 0);
        grid->addWidget(mode, row, 1);
    }
    QLabel* arrow =
        picture(QStringLiteral(":/images/time_arrow_%1.png").arg(vtl::get_language_suffix(QStringLiteral("lang"))));
    arrow->setFixedHeight(20);
    grid->addWidget(arrow, 3, 1);
    grid->setColumnStretch(1, 1);
    layout_sync_left->add(grid, p::height(227), p::margin_top(25), p::margin_left(25));
    // 252 is the grid's 227 pixels plus its 25-pixel top margin.
    fix_row(layout_sync_left, 252);

    QHBoxLayout* limit = time_limit_row(edit_max_diff_photos, 0);
    limit->setContentsMargins(25, 0, 0, 0);
    layout_sync_left->add(limit, p::height(22), p::margin_bottom(15));
    fix_row(layout_sync_left, 48);
}

void MainWindow::setup_layout_sync_right(vtl::qt::layout* root)
{
    layout_sync_right = new vtl::qt::layout(1, false);
    root->add(layout_sync_right, p::height(300), p::background_style_sheet(panel_background));

    radio_set_position = mode_radio(tr("Set GPS position of all photos to user specified value"));
    radio_group->addButton(radio_set_position);
    edit_latitude = new vtl::lineedit(nullptr);
    edit_longitude = new vtl::lineedit(nullptr);
    radio_gpx = new vtl::radio(nullptr);
    radio_group->addButton(radio_gpx);
    button_load_gpx = icon_button(QString(), QStringLiteral(":/images/icon_load.png"));
    edit_gpx_path = new vtl::lineedit(nullptr);
    // Read-only, so a path cannot be typed in; only the program sets it.
    edit_gpx_path->setReadOnly(true);
    edit_max_diff_gpx = time_limit_edit(tr("If time difference in minutes between the image an the nearest gpx "
                                           "data point is greater than this number no GPS position will be assigned"));
    button_delete_gps = new vtl::button_dark(tr("Remove GPS data from all files"));

    // An empty widget fills the 25-pixel row above the position fields.
    layout_sync_right->add(new QWidget);
    fix_row(layout_sync_right, 25);
    layout_set_position = new vtl::qt::layout(3, false);
    layout_sync_right->add(layout_set_position, p::margin_left(20), p::margin_right(20));
    fix_row(layout_sync_right, 105);
    layout_gpx = new vtl::qt::layout(3, false);
    layout_sync_right->add(layout_gpx, p::margin_left(20), p::margin_right(20));
    layout_sync_right->add(button_delete_gps, p::height(30), p::width(220), p::margin_bottom(17), p::margin_top(-1),
                           p::margin_left(53));

    // Three columns: 13 for the radio, whose size is 13 by 13, and 170 each for latitude and
    // longitude. The rows are 20 high for the headings, 24 for the fields and 45 for the two-line
    // examples.
    vtl::qt::layout* position = layout_set_position;
    position->add(new QWidget);
    fix_column(position, 13);
    position->add(new QLabel(tr("Latitude")), p::margin_left(20));
    fix_column(position, 170);
    position->add(new QLabel(tr("Longitude")), p::margin_left(20));
    fix_column(position, 170);
    fix_row(position, 20);
    position->add(radio_set_position, p::size(13, 13));
    position->add(edit_latitude, p::height(22), p::margin_left(20));
    position->add(edit_longitude, p::height(22), p::margin_left(20));
    fix_row(position, 24);
    position->add(new QWidget);
    position->add(new QLabel(tr("e.g. -19.178194\nor 19°10'41.5\"S")), p::margin_left(20), p::style_sheet(hint_style));
    position->add(new QLabel(tr("e.g. 46.501221\nor 46°30'4.4\"E")), p::margin_left(20), p::style_sheet(hint_style));
    fix_row(position, 45);

    vtl::qt::layout* gpx = layout_gpx;
    gpx->add(new QWidget);
    fix_column(gpx, 13);
    gpx->add(new QLabel(tr("Load GPX")), p::column_span(2), p::margin_left(20));
    // Column 1, which holds the load button, is set to 47 by index, while the heading above it
    // spans columns 1 and 2.
    gpx->set_column_width(1, 47);
    fix_row(gpx, 25);
    gpx->add(radio_gpx, p::size(13, 13));
    gpx->add(button_load_gpx, p::size(23, 22), p::margin_left(20));
    gpx->add(edit_gpx_path, p::margin_left(2), p::height(22));
    // The path field's column is 293 wide; the three rows of this block are 25, 35 and 20 high.
    fix_column(gpx, 293);
    fix_row(gpx, 35);
    gpx->add(new QWidget);
    fix_column(gpx, 13);
    QHBoxLayout* limit = time_limit_row(edit_max_diff_gpx, 1);
    limit->setContentsMargins(0, 0, 0, 0);
    gpx->add(limit, p::height(22), p::column_span(2), p::margin_left(20));
    fix_row(gpx, 20);
}

void MainWindow::setup_layout_table(vtl::qt::layout* root)
{
    layout_table = new vtl::qt::layout(1, false);
    root->add(layout_table, p::column_span(3));

    // The table only shows data: no focus, selection, editing or drop indicator; a header click
    // sorts it.
    table_view = new QTableView;
    model = new table_data_model(nullptr);
    table_view->setModel(model);
    table_view->setShowGrid(false);
    table_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_view->setSortingEnabled(true);
    table_view->setFocusPolicy(Qt::NoFocus);
    table_view->setFrameShape(QFrame::NoFrame);
    table_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_view->setTabKeyNavigation(false);
    table_view->setDropIndicatorShown(false);
    table_view->setAlternatingRowColors(true);
    table_view->setCornerButtonEnabled(false);
    table_view->setSelectionMode(QAbstractItemView::NoSelection);
    table_view->verticalHeader()->hide();
    table_view->setStyleSheet(
        QStringLiteral("*{  alternate-background-color: %1;  background-color: %2;}QTableView::item {  "
                       "padding-left: 1em;  border: 0px;  border-right: 1px solid black;}")
            .arg(palette::rgb(palette::raised, QLatin1String(", ")),
                 palette::rgb(palette::input, QLatin1String(", "))));

    // Columns 0 and 1 keep the widths fitted to their contents at this point, and column 2
    // stretches to fill the view.
    table_view->resizeColumnsToContents();
    QHeaderView* header = table_view->horizontalHeader();
    // At start the table is sorted by column 1, ascending.
    header->setSortIndicator(1, Qt::AscendingOrder);
    header->setSectionResizeMode(0, QHeaderView::Fixed);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(2, QHeaderView::Stretch);
    QStyle* header_style = QStyleFactory::create(QStringLiteral("fusion"));
    // The header owns its style, so the style is freed along with the header.
    header_style->setParent(header);
    header->setStyle(header_style);
    header->setStyleSheet(QStringLiteral("QHeaderView::section {border-width: 3;border-style: solid;border-image:"
                                         "url(:/gui/panel/border.png) 3 stretch;padding-left: 1em;}"));
    vtl::style_scrollbars(table_view);
    table_rows_hold = new paint_hold(table_view->viewport());

    layout_table->add(table_view, p::margin_left(0), p::margin_right(0));
}

QProgressDialog* MainWindow::make_progress_dialog(const QString& label)
{
    // The window is the dialog's parent and frees it.
    auto* dialog = new QProgressDialog(this);
    // A widget does not own the style it is given.
    QStyle* style = QStyleFactory::create(QStringLiteral("fusion"));
    style->setParent(dialog);
    dialog->setStyle(style);
    // A title bar without buttons. Only this combination does it under X11: a dialog whose flags merely lack the
    // close button gets every window function in its Motif hints, and window managers draw close, minimise and
    // maximise buttons for them.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dialog->setLabelText(label);
    // No cancel button: a batch ends only by finishing or through the stop request that
    // run_with_progress checks.
    dialog->setCancelButton(nullptr);
    // With a minimum duration of 0, the dialog appears at the first value a batch sets rather than
    // after a delay.
    dialog->setMinimumDuration(0);
    dialog->setMinimum(1);
    // The size is frozen at what the dialog has now, so longer labels or counts do not resize it.
    dialog->setFixedSize(dialog->size());
    dialog->setStyleSheet(QStringLiteral("* {    background-color: %1;    color: %2;}QProgressBar {    color: "
                                         "%2;    background-color: %1;    border: 2px solid %3;    "
                                         "border-radius: 4px;    text-align: center;}QProgressBar::chunk {    "
                                         "background-color: %4;    width: 5px}")
                              .arg(palette::rgb(palette::window), palette::rgb(palette::text),
                                   palette::rgb(palette::progress_border), palette::rgb(palette::progress_chunk)));
    auto* bar = new QProgressBar(dialog);
    // With 12 files the bar reads "3 of 12"; the dialog takes ownership of the bar.
    bar->setFormat(tr("%v of %m"));
    dialog->setBar(bar);
    // The dialog stays hidden until a batch uses it.
    dialog->hide();
    dialog->close();
    return dialog;
}

void MainWindow::setup_load_images_progress_dialog()
{
    progress_loading = make_progress_dialog(tr("Loading files"));
}

void MainWindow::setup_syncing_progress_dialog()
{
    progress_syncing = make_progress_dialog(tr("Syncing GPS data"));
}
