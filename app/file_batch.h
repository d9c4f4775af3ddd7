#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class QProgressDialog;
class QWidget;
class action_state;

// What the window's actions over many files share: running them under a progress dialog, and naming the files
// that went wrong.
namespace file_batch {

// What a batch does when the actions are asked to stop: the program is quitting.
enum class on_stop
{
    stop,  // no further step runs
    finish // every step runs: a batch that must not be left half done, such as an undo
};

// Runs step for 0 .. count-1 under the progress dialog; no dialog for nothing, as a range of 0..0 would show a
// busy bar that never completes. Between files only events other than user input go through, so the dialog
// repaints and dropped files are kept for later while clicks and keys wait for the end.
void run_with_progress(const action_state& actions, QProgressDialog* progress, int count,
                       const std::function<void(int)>& step, on_stop when_stopped = on_stop::stop);

// Writes the lines under the heading to standard error, so that the log keeps them, and shows a warning listing
// them, one a line: the first ten in the text, all of them in the details when there are more. No warning while
// the actions are asked to stop: the program is quitting and nobody would answer it.
void warn_with_file_list(const action_state& actions, QWidget* parent, const QString& text, const QStringList& lines,
                         const char* log_heading);

} // namespace file_batch
