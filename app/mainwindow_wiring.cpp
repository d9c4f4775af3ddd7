/*
 * Connects the window's buttons, radio buttons, coordinate and time-limit fields, drop area and
 * model signals to their handlers, and adds keyboard shortcuts that replay button clicks. The last
 * load folders and the sync order are read from QSettings at start, pushed into the radio buttons
 * and the model, and written back on save. A close is refused while an action runs: the action is
 * asked to stop, and the window closes itself once the action reports that it finished.
 */
#include "mainwindow.h"

#include "dialog_settings.h"
#include "drop_files_widget.h"
#include "engine/table_data_model.h"

#include "vtl/application_information_box.h"
#include "vtl/button_dark.h"
#include "vtl/datetime_format_selector.h"
#include "vtl/dialog_about.h"
#include "vtl/form_widgets.h"
#include "vtl/language.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMap>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>

#include <memory>

namespace {

// Reads the text as a base-10 integer. Text that is no number gives -1, and so does zero, so "15"
// gives 15 while "" or "0" gives -1.
int time_limit(const QString& text)
{
    bool ok = false;
    const int minutes = text.toInt(&ok, 10);
    return ok && minutes != 0 ? minutes : -1;
}

} // namespace

void MainWindow::setup_connections()
{
    connect(button_settings, &QAbstractButton::clicked, this, &MainWindow::on_button_settings_clicked);
    connect(button_about, &QAbstractButton::clicked, this, &MainWindow::on_button_about_clicked);
    connect(button_help, &QAbstractButton::clicked, this, &MainWindow::on_button_help_clicked);
    connect(button_load_files, &QAbstractButton::clicked, this, &MainWindow::on_button_load_files_clicked);
    connect(button_load_gpx, &QAbstractButton::clicked, this, &MainWindow::on_button_load_gpx_clicked);
    connect(button_reset, &QAbstractButton::clicked, this, &MainWindow::on_button_reset_clicked);
    connect(button_sync, &QAbstractButton::clicked, this, &MainWindow::on_button_sync_clicked);
    connect(button_undo, &QAbstractButton::clicked, this, &MainWindow::on_button_undo_clicked);
    connect(drop_widget, &drop_files_widget::files_dropped, this, &MainWindow::load_files);
    // Direct connections with the model as context: the handlers run inside the model's emit,
    // before it returns, and each connection ends when the model is destroyed.
    connect(
        model, &table_data_model::sort_order_override, model,
        [this](int column, Qt::SortOrder order) { sort_indicator_handler(column, order); }, Qt::DirectConnection);
    connect(
        model, &table_data_model::cache_rebuilt, model,
        [this](int assigned, int not_assigned, int total) { warning_handler(assigned, not_assigned, total); },
        Qt::DirectConnection);
    connect(radio_previous, &QAbstractButton::clicked, this, &MainWindow::on_radio_gps_use_prev_clicked);
    connect(radio_following, &QAbstractButton::clicked, this, &MainWindow::on_radio_gps_use_next_clicked);
    connect(radio_closest, &QAbstractButton::clicked, this, &MainWindow::on_radio_gps_use_closest_clicked);
    connect(radio_set_position, &QAbstractButton::clicked, this, &MainWindow::on_radio_gps_set);
    connect(radio_gpx, &QAbstractButton::clicked, this, &MainWindow::on_radio_gps_gpx);
    connect(button_delete_gps, &QAbstractButton::clicked, this, &MainWindow::on_button_delete_gps_clicked);
    connect(edit_latitude, &QLineEdit::textChanged, this, &MainWindow::on_lat_lon_text_changed);
    connect(edit_longitude, &QLineEdit::textChanged, this, &MainWindow::on_lat_lon_text_changed);
    connect(edit_max_diff_photos, &QLineEdit::textChanged, this, &MainWindow::on_max_timedelta_changed);
    connect(edit_max_diff_gpx, &QLineEdit::textChanged, this, &MainWindow::on_max_timedelta_changed);
}

void MainWindow::setup_shortcuts()
{
    vtl::application_information_box::install(this, QMap<QString, QString>());
    // Each shortcut is parented to the window, which owns and deletes it. It fires only while this
    // window is the active one, and its activation goes to a member handler that takes no
    // arguments.
    const auto add = [this](const QKeySequence& keys, void (MainWindow::*handler)()) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, handler);
    };
    add(QKeySequence::Open, &MainWindow::shortcut_open_handler);
    add(QKeySequence(Qt::Key_F1), &MainWindow::shortcut_help_handler);
    add(QKeySequence(Qt::CTRL + Qt::Key_Question), &MainWindow::shortcut_help_handler);
    add(QKeySequence(Qt::CTRL + Qt::Key_Q), &MainWindow::shortcut_quit_handler);
}

void MainWindow::load_application_settings()
{
    QSettings settings;
    last_image_load_path = settings
                               .value(QStringLiteral("last_image_load_path"),
                                      QStandardPaths::writableLocation(QStandardPaths::PicturesLocation))
                               .toString();
    last_gpx_load_path = settings
                             .value(QStringLiteral("last_gpx_load_path"),
                                    QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                             .toString();
    // Without a stored value the default 2 is used. A stored value that does not convert to a
    // number reads as 0.
    sync_order = settings.value(QStringLiteral("sync_order"), 2u).toUInt();
    // An order this program never writes would leave no mode chosen and every source input disabled.
    if (sync_order > table_data_model::sync_gpx) {
        sync_order = table_data_model::sync_closest;
        settings.setValue(QStringLiteral("sync_order"), int(sync_order));
    }

    // This array is indexed by sync_order, so its order must follow the model's sync values, with
    // radio_gpx standing at sync_gpx.
    vtl::radio* const radios[] = {radio_previous, radio_following, radio_closest, radio_set_position, radio_gpx};
    radios[sync_order]->setChecked(true);

    update_ui_state();

    // The model gets the restored order and the dialog's date-time format, so its state matches
    // the controls from the start.
    model->gps_sync_order_changed(int(sync_order));
    model->gps_datetime_format_changed(settings_dialog->format_selector->get_datetime_format());
}

void MainWindow::save_application_settings()
{
    QSettings settings;
    settings.setValue(QStringLiteral("last_image_load_path"), last_image_load_path);
    settings.setValue(QStringLiteral("last_gpx_load_path"), last_gpx_load_path);
    settings.setValue(QStringLiteral("sync_order"), int(sync_order));
}

void MainWindow::on_max_timedelta_changed(QString)
{
    // A change in either field resends both limits, read from the fields rather than from the
    // passed text, so the model always gets the pair together.
    model->gps_max_time_difference(time_limit(edit_max_diff_photos->text()), time_limit(edit_max_diff_gpx->text()));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // Deleting the window while an action pumps events would pull the files and the undo records from under it.
    // The action is asked to stop as a quit asks it (an undo goes on to its end), and the window closes after it.
    if (running_actions.running()) {
        event->ignore();
        running_actions.request_stop();
        // Further close attempts while waiting reuse the one pending connection instead of
        // stacking extra closes.
        if (!close_waiting) {
            close_waiting = true;
            // The connection is held in a shared pointer so the lambda can disconnect itself after
            // its first call. Being queued, the close runs from the event loop after the finished
            // signal's emit has returned.
            auto connection = std::make_shared<QMetaObject::Connection>();
            *connection = connect(
                &running_actions, &action_state::finished, this,
                [this, connection] {
                    disconnect(*connection);
                    // Cleared before close() so that, if an action is running again, this close
                    // can start a fresh wait.
                    close_waiting = false;
                    close();
                },
                Qt::QueuedConnection);
        }
        return;
    }
    vtl::main_window::closeEvent(event);
}

void MainWindow::on_button_settings_clicked()
{
    // The language suffix is taken before the dialog runs so that a change made in it can be
    // detected afterwards.
    const QString previous = vtl::get_language_suffix(QStringLiteral("lang"));
    settings_dialog->exec();
    // Sent after every run of the dialog, whether or not the format changed.
    model->gps_datetime_format_changed(settings_dialog->format_selector->get_datetime_format());
    vtl::ask_for_application_restart_if_language_changed(this, previous);
}

void MainWindow::on_button_about_clicked()
{
    vtl::dialog_about about(this, true, QStringLiteral("#logobg{ background-image:url(:/images/Head.png);}"), 97, 10);
    about.default_3rdparty_libs(true, false);
    about.exec_centered_on(this);
}

void MainWindow::on_button_help_clicked()
{
    vtl::open_help(QStringLiteral(":/help/index_%1.html"));
}

void MainWindow::shortcut_open_handler()
{
    // Emitting the button's clicked signal sends the shortcut through the same slot a mouse click
    // reaches, with checked set to false.
    emit button_load_files->clicked(false);
}

void MainWindow::shortcut_help_handler()
{
    emit button_help->clicked(false);
}

void MainWindow::shortcut_quit_handler()
{
    // The road of a quit from the desktop, where the windows close first (this one deleting itself, which removes
    // its undo folder) or the application waits for the running action; quit() alone would skip the closing.
    QCoreApplication::postEvent(qApp, new QEvent(QEvent::Quit));
}
