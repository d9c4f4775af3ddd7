/*
 * Runs the window's actions over many files: a loop that calls one step per file, checks at each
 * file whether the program asks to stop, and moves a progress dialog about ten times a second. It
 * also has a warning that logs every file that went wrong before showing a shortened list.
 */
#include "file_batch.h"

#include "action_state.h"
#include "mainwindow.h"

#include "vtl/message_box.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProgressDialog>

#include <iostream>

namespace file_batch {

void run_with_progress(const action_state& actions, QProgressDialog* progress, int count,
                       const std::function<void(int)>& step, on_stop when_stopped)
{
    if (count == 0)
        return;
    progress->setRange(0, count);
    progress->setValue(0);
    // One pass of non-input events before the first step, so the dialog is painted at 0 before a
    // step that may take long.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer since_shown;
    since_shown.start();
    bool told = false;
    for (int i = 0; i < count; ++i) {
        // With on_stop::stop the loop ends before step i, so files 0 .. i-1 are done. With finish,
        // the request is noted once below and the loop goes on to the last file.
        if (actions.stop_requested() && when_stopped == on_stop::stop) {
            std::cerr << "Stopped after " << i << " of " << count << " files: the program is quitting." << std::endl;
            progress->reset();
            return;
        }
        if (actions.stop_requested() && !told) {
            std::cerr << "Going on with the " << count - i << " of " << count
                      << " files left: this action is finished before the program quits." << std::endl;
            told = true;
        }
        step(i);
        // Drawing the dialog costs as much as putting back a camera's photo: the count moves on ten times a second.
        if (i + 1 == count || since_shown.elapsed() >= 100) {
            progress->setValue(i + 1);
            since_shown.restart();
        }
        // At most 50 ms of events between steps, so a burst of events cannot hold the batch up.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 50);
    }
}

void warn_with_file_list(const action_state& actions, QWidget* parent, const QString& text, const QStringList& lines,
                         const char* log_heading)
{
    std::cerr << log_heading << ":\n" << lines.join(QLatin1Char('\n')).toStdString() << std::endl;
    if (actions.stop_requested())
        return;
    // With 25 lines, the text lists the first 10 and "and 15 more", and the details hold all 25.
    constexpr int listed = 10;
    QString shown = text + QStringLiteral("\n\n") + QStringList(lines.mid(0, listed)).join(QLatin1Char('\n'));
    if (lines.size() > listed)
        shown += QLatin1Char('\n') + MainWindow::tr("and %1 more").arg(lines.size() - listed);
    vtl::message_box box(QMessageBox::Warning, MainWindow::tr("Warning"), shown, QMessageBox::Ok, parent);
    if (lines.size() > listed)
        box.setDetailedText(lines.join(QLatin1Char('\n')));
    box.exec();
}

} // namespace file_batch
