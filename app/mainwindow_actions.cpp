/*
 * Runs the window's actions that change files (sync, undo and GPS removal) along with reset, and
 * the warnings that follow them. Sync and removal keep one order: refuse while another action
 * runs, ask the user, settle writes left by a run that ended, let go of the last undo records,
 * then write each file through a gps_edit that records undo data in undo_info and undo_files. Undo
 * walks the paths of undo_info through the same kind of gps_edit. Each action holds an
 * action_state scope until it returns, so the running() checks at the top of the others refuse
 * them meanwhile.
 */
#include "mainwindow.h"

#include "engine/file_paths.h"
#include "engine/gps_edit.h"
#include "engine/table_data_model.h"
#include "file_batch.h"

#include "vtl/button_dark.h"
#include "vtl/message_box.h"

#include <QMessageBox>

#include <iostream>

#include <optional>
#include <vector>

namespace {

// One row of the table as it stood before the first write, and what is written into its file (nothing when
// the row keeps its own GPS data or got no position).
struct planned_write
{
    QString path;
    // Set only when the row's position column holds a valid value; rows without it are left out of
    // the edit's plan and skip the write.
    std::optional<vtl::exif_tag_map> tags;
};

// Asked before both sync and removal whenever the model holds any QuickTime file.
QString quicktime_text()
{
    return MainWindow::tr("QuickTime GPS coordinates are read only and can't be modified or deleted.\nIf you set "
                          "GPS tags they will be written into EXIF.\nIn most application the EXIF tag is preferred "
                          "over the QuickTime tag.");
}

// One of the questions before a sync: only the relabelled Yes goes on; No and a dismissed box stop.
bool confirm_sync(QWidget* parent, const QString& text, const QString& yes_text, const QString& no_text)
{
    vtl::message_box box(QMessageBox::Question, MainWindow::tr("Continue?"), text, QMessageBox::Yes | QMessageBox::No,
                         parent);
    box.setButtonText(QMessageBox::Yes, yes_text);
    box.setButtonText(QMessageBox::No, no_text);
    // Yes is the default, so pressing Enter continues the sync.
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

// Names the files an action could not change as planned, each with what kept it from that and what became of it.
void report_failures(const action_state& actions, QWidget* parent, const gps_edit& edit, const QString& text)
{
    // failed() and reasons() are paired by index; reasons().value(i) gives an empty string when it
    // holds fewer entries.
    const QStringList& failed = edit.failed();
    if (failed.isEmpty())
        return;
    QStringList lines;
    for (int i = 0; i < failed.size(); ++i)
        lines.append(shown_path(failed.at(i)) + QStringLiteral(" \u2014 ") + edit.reasons().value(i));
    file_batch::warn_with_file_list(actions, parent, text, lines, "Files not changed as planned");
}

// Names the files whose copies from before the last edit were kept where they last, instead of going with the edit.
void report_kept_copies(const action_state& actions, QWidget* parent, const QStringList& kept)
{
    // No box at all when every copy went with its edit.
    if (!kept.isEmpty())
        file_batch::warn_with_file_list(actions, parent,
                                        MainWindow::tr("These files are not as the last edit left them, or its undo "
                                                       "failed. Their copies from before that edit were kept:"),
                                        kept, "Undo copies kept");
}

} // namespace

void MainWindow::on_button_sync_clicked()
{
    // An empty table has nothing to write, and a second action must not start inside the event
    // pumps of one that runs.
    if (model->rowCount() == 0 || running_actions.running())
        return;
    // Files that arrive while the questions are open or the files are written are loaded after the sync.
    action_state::scope running(running_actions);

    // The questions come in this order and any of them can end the sync before anything is settled
    // or released.
    if (!model->all_files_assigned() &&
        !confirm_sync(this, tr("Could not assign a GPS position to all files using the current assignment mode"),
                      tr("Continue anyway"), tr("Select a different assignment mode")))
        return;
    if (model->would_overwrite_data() &&
        !confirm_sync(this, tr("Some loaded images already had GPS data which would be overwritten"), tr("Continue"),
                      tr("Abort")))
        return;
    if (model->has_any_quicktime() && !confirm_sync(this, quicktime_text(), tr("Continue"), tr("Abort")))
        return;

    // Settling comes first, so a write or undo a finished run left behind lands before this sync
    // writes the same files.
    settle_abandoned_writes();
    // The kept copies are only reported after the write, so the warning does not stop the sync
    // before it starts.
    const QStringList kept = release_undo_info();
    // The old records are gone and the new ones are not made yet, so Undo stays off until the
    // write ends.
    button_undo->setEnabled(false);

    // A copy of the cache taken before any write, so every row's has_xmp_gps is read as it stood
    // when the sync began.
    const exif_cache cache = *exif_cache::instance();
    // Read once, so every file in this sync gets the same choice of clearing other GPS tags.
    const bool clear_others = model->remove_gps_except_position();
    std::vector<planned_write> plan;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Column 0 holds the path and column 2 the position, both in the UserRole data.
        const QString path = model->data(model->index(row, 0), Qt::UserRole).toString();
        const QVariant position = model->data(model->index(row, 2), Qt::UserRole);
        std::optional<vtl::exif_tag_map> tags;
        // A row with no valid position keeps its tags empty, so its file is neither planned nor
        // written.
        if (position.isValid())
            tags = gps_edit::sync_tags(position.value<gps_pos>(),
                                       cache.value(path, QStringLiteral("has_xmp_gps")) == QLatin1String("true"),
                                       clear_others);
        plan.push_back({path, std::move(tags)});
    }

    gps_edit edit = edit_recording_undo_info(cache);
    std::vector<QString> written;
    for (const planned_write& row : plan)
        if (row.tags)
            written.push_back(row.path);
    // Only files with tags are planned, in row order; with three rows and only the second holding
    // a position, the plan names one path.
    edit.plan(std::move(written));
    // The progress counts every row, including the rows with no tags, whose step does nothing.
    file_batch::run_with_progress(running_actions, progress_syncing, int(plan.size()), [&](int i) {
        if (plan[i].tags)
            edit.edit(plan[i].path, *plan[i].tags);
    });
    // Called once, after the last file, so the edit can close what the whole batch shares.
    edit.finish();

    // Undo is offered only when at least one changed file left a record.
    button_undo->setEnabled(!undo_info.empty());
    // The table is emptied after every sync, whether or not each file was written.
    model->clear();
    button_sync->setEnabled(false);
    report_kept_copies(running_actions, this, kept);
    report_failures(running_actions, this, edit, tr("Writing the GPS data of these files did not go as planned:"));
}

void MainWindow::on_button_undo_clicked()
{
    if (running_actions.running())
        return;
    action_state::scope running(running_actions);
    // Kept off while the undo runs; the records left after it decide if it comes back on.
    button_undo->setEnabled(false);

    std::vector<QString> paths;
    // The paths are copied out first, because the undo takes records out of undo_info while it
    // walks these paths.
    for (const auto& record : undo_info)
        paths.push_back(record.first);
    settle_abandoned_writes();
    gps_edit edit = edit_recording_undo_info(*exif_cache::instance());
    // A failure to note the undo is only logged; the undo still goes on.
    if (const vtl::status begun = undo_files->begin_undo(); !begun)
        std::cerr << "The undo could not be noted (" << begun.reason().toStdString()
                  << "); if the program ends in the middle, the next start keeps the copies of the files left."
                  << std::endl;
    // A quit waits for the whole undo: every file back as it was, instead of a part of them.
    file_batch::run_with_progress(
        running_actions, progress_syncing, int(paths.size()), [&](int i) { edit.undo(paths[i]); },
        file_batch::on_stop::finish);

    // A file whose restore failed keeps its record, so Undo can try it again; one changed since by another
    // program does not.
    button_undo->setEnabled(!undo_info.empty());
    report_failures(running_actions, this, edit, tr("Restoring the GPS data of these files did not go as planned:"));
}

void MainWindow::on_button_delete_gps_clicked()
{
    if (model->rowCount() == 0 || running_actions.running())
        return;
    action_state::scope running(running_actions);

    // Names the row count, so the user sees how many files would lose their GPS data.
    if (vtl::message_box::question(
            this, tr("Confirm"),
            tr("Do you really want to delete all GPS information from all currently loaded (%1) images?")
                .arg(model->rowCount())) != QMessageBox::Yes)
        return;
    if (model->has_any_quicktime() && vtl::message_box::question(this, tr("Confirm"), quicktime_text(), tr("Continue"),
                                                                 tr("Abort")) != QMessageBox::Yes)
        return;

    settle_abandoned_writes();
    const QStringList kept = release_undo_info();
    button_undo->setEnabled(false);

    std::vector<QString> paths;
    for (int row = 0; row < model->rowCount(); ++row)
        paths.push_back(model->data(model->index(row, 0), Qt::UserRole).toString());
    // The same removal tags go to every file.
    const vtl::exif_tag_map tags = gps_edit::removal_tags();
    const exif_cache cache = *exif_cache::instance();
    gps_edit edit = edit_recording_undo_info(cache);
    // Unlike a sync, every loaded file is planned, since each one is written.
    edit.plan(paths);
    file_batch::run_with_progress(running_actions, progress_syncing, int(paths.size()),
                                  [&](int i) { edit.edit(paths[i], tags); });
    edit.finish();

    // As after a sync, the table is emptied and Sync is turned off until files are loaded again.
    model->clear();
    button_sync->setEnabled(false);
    button_undo->setEnabled(!undo_info.empty());
    report_kept_copies(running_actions, this, kept);
    report_failures(running_actions, this, edit, tr("Removing the GPS data of these files did not go as planned:"));
}

void MainWindow::on_button_reset_clicked()
{
    if (running_actions.running())
        return;
    // Only the table and the cache are cleared; undo_info stays, so Undo still works after a
    // reset.
    model->clear();
    exif_cache::instance()->clear();
    button_sync->setEnabled(false);
}

void MainWindow::warn_settled(const QStringList& settled)
{
    if (!settled.isEmpty())
        file_batch::warn_with_file_list(
            running_actions, this,
            tr("An earlier run of the program left writes or an undo to settle, or files changed since it wrote "
               "them. What became of these files:"),
            settled, "Writes of an earlier run settled");
}

void MainWindow::settle_abandoned_writes()
{
    // Asks undo_copies itself, not this window's copies, for what ended runs left to settle, and
    // reports it.
    warn_settled(undo_copies::settle_abandoned());
}

QStringList MainWindow::release_undo_info()
{
    // Hands over the window's records; the returned lines name the files whose copies were kept.
    return undo_files->let_go(undo_info);
}

gps_edit MainWindow::edit_recording_undo_info(const exif_cache& cache)
{
    // The edit is given the window's undo_info and undo copies, where it records what each changed
    // file needs for Undo.
    return gps_edit(cache, undo_info, *undo_files);
}
