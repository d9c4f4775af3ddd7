#pragma once

#include "action_state.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

#include <memory>

namespace vtl {

// The application object: handles each event itself, then lets the main window see it while the window is
// shown, which is how open-file requests reach the window. A quit that the window refuses while one of its
// actions runs stops the action before its next file and is asked for again once the action has finished.
template <typename window_type> class application : public QApplication
{
public:
    application(int& argc, char** argv) : QApplication(argc, argv) {}

    ~application() override { main_window.clear(); }

    bool event(QEvent* e) override
    {
        const bool result = QApplication::event(e);
        if (e->type() == QEvent::Quit)
            retry_quit_after_action();
        if (main_window && main_window->isVisible())
            return static_cast<QObject*>(main_window.data())->event(e);
        return result;
    }

    QPointer<window_type> main_window;

private:
    void retry_quit_after_action()
    {
        if (!main_window || !main_window->actions().running())
            return;
        main_window->actions().request_stop();
        if (quit_waiting)
            return;
        quit_waiting = true;
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(&main_window->actions(), &action_state::finished, this, [this, connection] {
            QObject::disconnect(*connection);
            quit_waiting = false;
            QCoreApplication::postEvent(this, new QEvent(QEvent::Quit));
        });
    }

    bool quit_waiting = false;
};

} // namespace vtl
