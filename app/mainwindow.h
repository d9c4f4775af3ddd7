#pragma once

#include "action_state.h"
#include "number_validator.h"
#include "pending_files.h"

#include "engine/undo_copies.h"

#include "vtl/exiftool.h"
#include "vtl/main_window.h"

#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class QButtonGroup;
class QEvent;
class QLabel;
class QProgressDialog;
class QTableView;
class dialog_settings;
class drop_files_widget;
class exif_cache;
class gps_edit;
class paint_hold;
class table_data_model;

namespace vtl {
class application_log;
class button_dark;
class lineedit;
class radio;
namespace qt {
class layout;
}
} // namespace vtl

// The tooltip rule put in front of the mode radios' own style sheets.
extern const QString radio_tooltip_style;

class MainWindow : public vtl::main_window
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent);
    ~MainWindow() override;

    action_state& actions() { return running_actions; }
    const action_state& actions() const { return running_actions; }
    // Warns of what settling the undo data of runs that ended before their writes or undos did made of the files,
    // one line a file.
    void warn_settled(const QStringList& settled);

    bool event(QEvent* e) override;

    vtl::button_dark* button_settings = nullptr;
    vtl::button_dark* button_about = nullptr;
    vtl::button_dark* button_help = nullptr;
    vtl::button_dark* button_sync = nullptr;
    vtl::button_dark* button_undo = nullptr;
    vtl::button_dark* button_reset = nullptr;
    vtl::button_dark* button_load_files = nullptr;
    QLabel* label_warning = nullptr;
    vtl::radio* radio_previous = nullptr;
    vtl::radio* radio_following = nullptr;
    vtl::radio* radio_closest = nullptr;
    vtl::radio* radio_set_position = nullptr;
    vtl::radio* radio_gpx = nullptr;
    QButtonGroup* radio_group = nullptr;
    vtl::lineedit* edit_latitude = nullptr;
    vtl::lineedit* edit_longitude = nullptr;
    vtl::lineedit* edit_max_diff_photos = nullptr;
    vtl::lineedit* edit_max_diff_gpx = nullptr;
    vtl::button_dark* button_load_gpx = nullptr;
    vtl::lineedit* edit_gpx_path = nullptr;
    vtl::button_dark* button_delete_gps = nullptr;
    QTableView* table_view = nullptr;
    table_data_model* model = nullptr;
    drop_files_widget* drop_widget = nullptr;
    vtl::qt::layout* layout_root = nullptr;
    vtl::qt::layout* layout_top_buttons = nullptr;
    vtl::qt::layout* layout_header = nullptr;
    vtl::qt::layout* layout_drop = nullptr;
    vtl::qt::layout* layout_sync_left = nullptr;
    vtl::qt::layout* layout_sync_right = nullptr;
    vtl::qt::layout* layout_set_position = nullptr;
    vtl::qt::layout* layout_gpx = nullptr;
    vtl::qt::layout* layout_table = nullptr;
    QProgressDialog* progress_loading = nullptr;
    QProgressDialog* progress_syncing = nullptr;
    std::map<QString, undo_record> undo_info;
    // The copies the undo records give back; removed with the window.
    std::unique_ptr<undo_copies> undo_files = std::make_unique<undo_copies>();
    dialog_settings* settings_dialog = nullptr;
    QString last_image_load_path;
    QString last_gpx_load_path;
    unsigned int sync_order = 0;
    vtl::application_log* app_log = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    // Loads the files and names in one warning those it cannot load: the undecodable names (see expand_paths)
    // first, without looking them up.
    void load_files(QStringList files, QStringList undecodable = QStringList());

private:
    // Construction steps, in the order the constructor runs them.
    void setup_layout_top_buttons(vtl::qt::layout* root);
    void setup_layout_header(vtl::qt::layout* root);
    void setup_layout_drop_widget(vtl::qt::layout* root);
    void setup_layout_sync_left(vtl::qt::layout* root);
    void setup_layout_sync_right(vtl::qt::layout* root);
    void setup_layout_table(vtl::qt::layout* root);
    void setup_load_images_progress_dialog();
    void setup_syncing_progress_dialog();
    void setup_connections();
    void setup_shortcuts();
    void load_application_settings();

    void on_max_timedelta_changed(QString);

    void on_button_settings_clicked();
    void on_button_about_clicked();
    void on_button_help_clicked();
    void shortcut_open_handler();
    void shortcut_help_handler();
    void shortcut_quit_handler();

    // Loading files.
    void on_button_load_files_clicked();
    void load_pending_files();

    // Source choice.
    void on_radio_gps_use_prev_clicked(bool checked);
    void on_radio_gps_use_next_clicked(bool checked);
    void on_radio_gps_use_closest_clicked(bool checked);
    void on_radio_gps_set(bool checked);
    void on_radio_gps_gpx(bool checked);
    void choose_sync_order(bool checked, unsigned int order);
    void update_ui_state();
    void save_application_settings();
    void on_lat_lon_text_changed(QString);
    void on_button_load_gpx_clicked();
    void show_warning(bool visible, const QString& tooltip);
    void sort_indicator_handler(int column, Qt::SortOrder order);
    void warning_handler(int assigned, int not_assigned, int total_entries);

    // Sync, undo, GPS removal and reset.
    void on_button_sync_clicked();
    void on_button_undo_clicked();
    void on_button_delete_gps_clicked();
    void on_button_reset_clicked();
    // Forgets the undo records of the last sync or removal, and lets their copies go, or keeps them where they last
    // when their files do not hold the version written; what the user should hear of those, one line a file.
    QStringList release_undo_info();
    // Before each write: a run that ended since this one started may have left a write or an undo of the same
    // files to settle, which must come before a new write of them.
    void settle_abandoned_writes();
    // Edits files, keeping each changed file's record in undo_info.
    gps_edit edit_recording_undo_info(const exif_cache& cache);

    QProgressDialog* make_progress_dialog(const QString& label);

    action_state running_actions;
    bool close_waiting = false; // a close refused while an action ran, done once it ends
    pending_files pending_loads;
    paint_hold* table_rows_hold = nullptr; // on the table's viewport
};
