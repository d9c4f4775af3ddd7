#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Runs the action on the next modal dialog once it shows, from inside the dialog's own event loop; it stops
// looking when the returned timer goes. A check that failed inside the action closes the dialog, so the test
// fails instead of hanging.
[[nodiscard]] inline std::unique_ptr<QTimer> when_modal(std::function<void(QWidget*)> action)
{
    auto poll = std::make_unique<QTimer>();
    QObject::connect(poll.get(), &QTimer::timeout, [timer = poll.get(), action] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        action(dialog);
        if (QTest::currentTestFailed() && dialog->isVisible())
            if (auto* modal = qobject_cast<QDialog*>(dialog))
                modal->done(QDialog::Rejected);
    });
    poll->start(5);
    return poll;
}
