#include "mainwindow.h"

#include "engine/file_paths.h"
#include "engine/table_data_model.h"
#include "file_batch.h"
#include "open_paths_event.h"
#include "paint_hold.h"

#include "vtl/button_dark.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFileOpenEvent>

bool MainWindow::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        QStringList undecodable;
        const QStringList files = expand_paths({static_cast<QFileOpenEvent*>(e)->file()}, undecodable);
        load_files(files, undecodable);
    } else if (e->type() == open_paths_event::type()) {
        const auto* request = static_cast<open_paths_event*>(e);
        QStringList undecodable = request->undecodable;
        const QStringList files = expand_paths(request->paths, undecodable);
        load_files(files, undecodable);
    } else {
        return vtl::main_window::event(e);
    }
    return true;
}

void MainWindow::load_files(QStringList files, QStringList undecodable)
{
    // Drops and open-file requests pass the event pumps of a running action; loading them there would add rows
    // under a sync that reads rows by index, or start a second load inside the first.
    if (running_actions.running()) {
        pending_loads.add(files, undecodable);
        return;
    }
    action_state::scope running(running_actions);

    // Repainting the table for every added row took a fifth of a fast load: its rows are drawn again once sorted.
    table_rows_hold->hold(true);
    QStringList refused;
    // Named by their text alone: looked up, a decoded name may reach another file.
    undecodable.removeDuplicates();
    for (const QString& path : qAsConst(undecodable))
        refused.append(escaped_path(path) + QStringLiteral(" \u2014 ") + undecodable_reason());
    file_identity_set named; // a file dropped with its folder is named once
    file_batch::run_with_progress(running_actions, progress_loading, files.size(), [&](int i) {
        const QString& path = files.at(i);
        const QString reason = unloadable_reason(path);
        if (!reason.isEmpty()) {
            if (named.insert(path))
                refused.append(escaped_path(path) + QStringLiteral(" \u2014 ") + reason);
        } else {
            model->add_file(path, true); // a file already listed, by this path or another, is not read again
        }
    });
    table_rows_hold->hold(false);

    model->resort();
    button_sync->setEnabled(model->rowCount() > 0);
    if (!refused.isEmpty()) {
        file_batch::warn_with_file_list(running_actions, this, tr("These files were not loaded:"), refused,
                                        "Files not loaded");
    }
}

void MainWindow::load_pending_files()
{
    pending_loads.drain(
        [this] { return running_actions.running(); },
        [this](const QStringList& files, const QStringList& undecodable) { load_files(files, undecodable); });
}

void MainWindow::on_button_load_files_clicked()
{
    const QString filter = tr("All supported files ") + QLatin1Char('(') + writable_file_patterns() + QLatin1Char(')');
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Select files"), last_image_load_path, filter);
    if (files.isEmpty())
        return;
    last_image_load_path = QFileInfo(files.first()).absolutePath();
    save_application_settings();
    load_files(files);
}
