#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C in a terminal, the terminal closed) into a Qt signal on the
// thread that made the object. A SIGHUP that was ignored when the object came (the program started by nohup) stays
// ignored. The handler only writes the signal's number into a socket that a notifier reads, which is all a handler may
// safely do; whatever the program was doing when the signal came goes on undisturbed. The handlers stay while the
// object lives, so a second signal is one more request, not the end of the process; then the actions that were
// there before come back. One object at a time.
class quit_signals : public QObject
{
    Q_OBJECT

public:
    explicit quit_signals(QObject* parent = nullptr);
    ~quit_signals() override;
    quit_signals(const quit_signals&) = delete;
    quit_signals& operator=(const quit_signals&) = delete;

    // Whether the handlers are in place: false only when the socket could not be made.
    bool installed() const;
    // "SIGTERM", "SIGINT" or "SIGHUP".
    static const char* name(int number);

signals:
    void received(int number);

private:
    void read_signals();

    QSocketNotifier* notifier = nullptr;
    struct sigaction previous[3] = {};
};
