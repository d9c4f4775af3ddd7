#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

// Calls look with each visible modal widget, from inside the widget's own event loop, until the returned timer
// goes or look stops it.
[[nodiscard]] inline std::unique_ptr<QTimer> poll_modal(std::function<void(QTimer*, QWidget*)> look)
{
    auto poll = std::make_unique<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), look] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (dialog && dialog->isVisible())
            look(timer, dialog);
    });
    poll->start(5);
    return poll;
}

// Runs the action on the next modal dialog once it shows, from inside the dialog's own event loop; it stops
// looking when the returned timer goes. A check that failed inside the action closes the dialog, so the test
// fails instead of hanging.
[[nodiscard]] inline std::unique_ptr<QTimer> when_modal(std::function<void(QWidget*)> action)
{
    return poll_modal([action](QTimer* timer, QWidget* dialog) {
        timer->stop();
        action(dialog);
        if (QTest::currentTestFailed() && dialog->isVisible())
            if (auto* modal = qobject_cast<QDialog*>(dialog))
                modal->done(QDialog::Rejected);
    });
}

enum class box_answer
{
    yes,
    no,
    dismiss, // Escape
};

// What a message box showed.
struct answered_box
{
    QString title;
    QString text;
    QString yes_text;
    QString no_text;
    QString details;
    bool yes_is_default = false;
};

// Answers the message boxes as they show, in order, and records what each showed, while it lives. A box beyond
// the given answers is dismissed; other modal dialogs are left alone.
class message_box_answers
{
public:
    explicit message_box_answers(std::deque<box_answer> queue)
        : answers(std::move(queue)), poll(poll_modal([this](QTimer*, QWidget* dialog) {
              if (auto* box = qobject_cast<QMessageBox*>(dialog))
                  answer(box);
          }))
    {}

    const std::vector<answered_box>& seen() const { return shown; }

private:
    void answer(QMessageBox* box)
    {
        if (box == handled)
            return;
        handled = box;
        answered_box seen_box;
        seen_box.title = box->windowTitle();
        seen_box.text = box->text();
        seen_box.details = box->detailedText();
        if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            seen_box.yes_text = yes->text();
            seen_box.yes_is_default = box->defaultButton() == yes;
        }
        if (QAbstractButton* no = box->button(QMessageBox::No))
            seen_box.no_text = no->text();
        shown.push_back(seen_box);

        const box_answer next = answers.empty() ? box_answer::dismiss : answers.front();
        if (!answers.empty())
            answers.pop_front();
        if (next == box_answer::yes && box->button(QMessageBox::Yes))
            box->button(QMessageBox::Yes)->click();
        else if (next == box_answer::no && box->button(QMessageBox::No))
            box->button(QMessageBox::No)->click();
        else
            QTest::keyClick(box, Qt::Key_Escape);
    }

    std::deque<box_answer> answers;
    std::vector<answered_box> shown;
    QPointer<QMessageBox> handled;
    std::unique_ptr<QTimer> poll;
};
