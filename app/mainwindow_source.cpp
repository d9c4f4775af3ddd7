/*
 * Handles where the GPS positions come from: the five mode radios, the typed latitude and
 * longitude, and a GPX track, passing each choice on to the table model. Each radio goes through
 * choose_sync_order, which stores the mode, saves the settings and enables only the fields the
 * chosen mode uses. Typed coordinates are checked field by field and passed as one position only
 * when both can be read. A GPX file is parsed, its untimed tracks dropped, and one track (or all
 * of them merged) handed to the model. The model's signals come back through the sort indicator
 * and warning handlers.
 */
#include "mainwindow.h"

#include "engine/gpx_parser.h"
#include "engine/table_data_model.h"
#include "engine/track_merge.h"
#include "engine/typed_coordinate.h"

#include "vtl/button_dark.h"
#include "vtl/form_widgets.h"
#include "vtl/message_box.h"

#include <QColor>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>

#include <optional>

namespace {

// A coordinate field that holds text it cannot read gets a warning colour and says which forms it takes; an
// empty field is no error, as clearing both fields clears the position.
void mark_coordinate_field(vtl::lineedit* edit, bool is_latitude)
{
    // Spaces are removed before reading, so a value typed with spaces reads as it would without
    // them.
    QString text = edit->text();
    text.remove(QLatin1Char(' '));
    const bool unreadable = !text.isEmpty() && !read_typed_coordinate(text, is_latitude);
    // A field is unreadable only when it has text that read_typed_coordinate rejects.
    const QColor border = unreadable ? QColor(224, 82, 64) : edit->default_border_color;
    // Nothing is restyled when the field stays on the same side of readable, so typing within a
    // valid value leaves the style alone.
    if (edit->border_color == border)
        return;
    edit->border_color = border;
    edit->update_style();
    if (unreadable)
        edit->setStyleSheet(edit->styleSheet() + QStringLiteral("vtl--lineedit{color:rgb(224,82,64);}"));
    edit->setToolTip(!unreadable ? QString()
                     : is_latitude
                         ? MainWindow::tr("This latitude cannot be read. Type degrees from -90 to 90 as a decimal "
                                          "number (-19.178194) or in degrees, minutes and seconds with N or S "
                                          "(19°10'41.5\"S).")
                         : MainWindow::tr("This longitude cannot be read. Type degrees from -180 to 180 as a decimal "
                                          "number (46.501222) or in degrees, minutes and seconds with E or W "
                                          "(46°30'4.4\"E)."));
}

} // namespace

void MainWindow::on_radio_gps_use_prev_clicked(bool checked)
{
    // Each radio maps to one order of table_data_model.
    choose_sync_order(checked, table_data_model::sync_previous);
}

void MainWindow::on_radio_gps_use_next_clicked(bool checked)
{
    choose_sync_order(checked, table_data_model::sync_following);
}

void MainWindow::on_radio_gps_use_closest_clicked(bool checked)
{
    choose_sync_order(checked, table_data_model::sync_closest);
}

void MainWindow::on_radio_gps_set(bool checked)
{
    choose_sync_order(checked, table_data_model::sync_set_position);
}

void MainWindow::on_radio_gps_gpx(bool checked)
{
    choose_sync_order(checked, table_data_model::sync_gpx);
}

void MainWindow::choose_sync_order(bool checked, unsigned int order)
{
    // A radio losing its check also calls in; only the checked one changes the model, the mode and
    // the saved settings.
    if (checked) {
        model->gps_sync_order_changed(int(order));
        sync_order = order;
        save_application_settings();
    }
    // Runs for both calls, so the fields always match the current sync_order.
    update_ui_state();
}

void MainWindow::update_ui_state()
{
    // The typed coordinates are used only when a fixed position is set.
    edit_latitude->setEnabled(sync_order == table_data_model::sync_set_position);
    edit_longitude->setEnabled(sync_order == table_data_model::sync_set_position);
    // Enabled for every order numbered below sync_set_position.
    edit_max_diff_photos->setEnabled(sync_order < table_data_model::sync_set_position);
    // The GPX fields and button only matter in GPX mode.
    edit_max_diff_gpx->setEnabled(sync_order == table_data_model::sync_gpx);
    edit_gpx_path->setEnabled(sync_order == table_data_model::sync_gpx);
    button_load_gpx->setEnabled(sync_order == table_data_model::sync_gpx);
}

void MainWindow::on_lat_lon_text_changed(QString)
{
    mark_coordinate_field(edit_latitude, true);
    mark_coordinate_field(edit_longitude, false);
    // A position reaches the model only when both fields read; otherwise, for example with a
    // single field cleared, the model is told there is no position.
    if (const std::optional<gps_pos> position = typed_position(edit_latitude->text(), edit_longitude->text()))
        model->gps_set_pos_changed(*position);
    else
        model->gps_set_no_position();
}

void MainWindow::on_button_load_gpx_clicked()
{
    const QString path =
        QFileDialog::getOpenFileName(this, tr("Select gpx file"), last_gpx_load_path, tr("GPX files (*.gpx)"));
    if (path.isEmpty())
        return;
    last_gpx_load_path = QFileInfo(path).absolutePath();
    save_application_settings();

    // The parser is given no parent.
    const gpx_parser parser(path, nullptr);
    // A track without a single timed point cannot place any file: such a track is not offered.
    const QList<track_data> tracks = timed_tracks(parser.tracks);
    if (tracks.isEmpty()) {
        // The parser's own error is shown when it has one; otherwise the generic no-tracks text.
        const QString reason = parser.error_text();
        vtl::message_box::warning(
            this, tr("Error"),
            reason.isEmpty()
                ? tr("It looks like there are no tracks in the selected gpx file. Please select a different one.")
                : reason,
            QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }

    track_data track = tracks.first();
    if (tracks.size() > 1) {
        // Index 0 is the merge choice, so track i sits at index i + 1 of items.
        QStringList items{tr("Load all tracks")};
        for (const track_data& each : tracks)
            items << each.name + tr(" (%1 Points)").arg(each.points.size());
        bool ok = false;
        const QString choice = vtl::input_dialog::get_item(
            this, tr("Select track"), tr("There are multiple tracks inside the selected gpx file. Please select one."),
            items, 0, false, &ok);
        // The choice is found by its text; two tracks with the same name and point count give the
        // same text, and indexOf picks the first.
        const int index = items.indexOf(choice);
        // A cancelled dialog, or a text not in the list, leaves the current track and path as they
        // were.
        if (!ok || index < 0)
            return;
        track = index == 0 ? merge_tracks(tracks, tr("Merged Track")) : tracks.at(index - 1);
    }

    // The path field changes only once a track has been chosen, so it always names the file the
    // model's track came from.
    edit_gpx_path->setText(path);
    model->set_gpx_information(track);
}

void MainWindow::show_warning(bool visible, const QString& tooltip)
{
    label_warning->setVisible(visible);
    label_warning->setToolTip(tooltip);
}

void MainWindow::sort_indicator_handler(int column, Qt::SortOrder order)
{
    table_view->horizontalHeader()->setSortIndicator(column, order);
}

void MainWindow::warning_handler(int assigned, int not_assigned, int total_entries)
{
    // Shown only when there are entries, some unassigned and none assigned: 5 entries with 0
    // assigned shows it, and 1 assigned hides it.
    show_warning(total_entries != 0 && not_assigned > 0 && assigned == 0,
                 tr("There are no images with assigned GPS coordinate.\n\nIf you are sure the GPS source belongs "
                    "to the loaded photos,please consult the manual."));
}
