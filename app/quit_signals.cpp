#include "quit_signals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <iterator>

#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};

// Both ends stay open until the process ends: a handler running on another thread may still write while the
// object goes away.
volatile std::sig_atomic_t write_end = -1;
int read_end = -1;

bool open_socket()
{
    static const bool opened = [] {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ends) != 0)
            return false;
        read_end = ends[0];
        write_end = ends[1];
        return true;
    }();
    return opened;
}

void write_signal_number(int number)
{
    const int saved = errno;
    const char byte = char(number);
    // A full socket already holds requests enough.
    [[maybe_unused]] const ssize_t written = ::write(write_end, &byte, 1);
    errno = saved;
}

// Reads what the socket holds without waiting.
QByteArray drain()
{
    QByteArray bytes;
    char buffer[64];
    ssize_t n = 0;
    while ((n = ::read(read_end, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
        if (n > 0)
            bytes.append(buffer, int(n));
    return bytes;
}

} // namespace

quit_signals::quit_signals(QObject* parent) : QObject(parent)
{
    if (!open_socket()) {
        qWarning("Quitting on SIGTERM, SIGINT and SIGHUP is not possible: no socket (%s).", std::strerror(errno));
        return;
    }
    drain(); // signals that reached the handlers of an earlier object as it went away
    notifier = new QSocketNotifier(read_end, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &quit_signals::read_signals);

    static_assert(std::size(handled) == sizeof previous / sizeof previous[0]);
    struct sigaction action = {};
    action.sa_handler = write_signal_number;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(handled); ++i) {
        ::sigaction(handled[i], nullptr, &previous[i]);
        // Started by nohup: the program is to outlive its terminal.
        if (handled[i] == SIGHUP && previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(handled[i], &action, nullptr);
    }
}

quit_signals::~quit_signals()
{
    if (!installed())
        return;
    for (std::size_t i = 0; i < std::size(handled); ++i)
        ::sigaction(handled[i], &previous[i], nullptr);
}

bool quit_signals::installed() const
{
    return notifier != nullptr;
}

const char* quit_signals::name(int number)
{
    switch (number) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    case SIGHUP:
        return "SIGHUP";
    default:
        return "a signal";
    }
}

void quit_signals::read_signals()
{
    for (const char number : drain())
        emit received(int(number));
}
