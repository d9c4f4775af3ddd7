#pragma once

#include <QProcess>

#include <csignal>
#include <cstring>
#include <sys/prctl.h>
#include <unistd.h>

namespace test_support {

// A process that cannot outlive the test: it leads a process group of its own, ended with the object, and the
// kernel kills it when the test process dies, even by SIGKILL, when no destructor runs.
class owned_process : public QProcess
{
public:
    owned_process() = default;
    owned_process(const owned_process&) = delete;
    owned_process& operator=(const owned_process&) = delete;
    ~owned_process() override { end(); }

    // Ends the process and whatever it started in its group: asked to terminate, then killed after the grace. The
    // group is signalled only while its leader is not reaped, so that its number cannot belong to another group.
    void end(int grace_ms = 5000)
    {
        if (state() == QProcess::NotRunning)
            return;
        const pid_t group = pid_t(processId());
        ::kill(-group, SIGTERM);
        terminate();
        if (waitForFinished(grace_ms))
            return;
        ::kill(-group, SIGKILL);
        kill();
        waitForFinished();
    }

    // How the process ended, for a check's message.
    QByteArray ending() const
    {
        if (state() != QProcess::NotRunning)
            return "has not ended";
        if (exitStatus() == QProcess::CrashExit)
            return QByteArray("crashed: signal ") + QByteArray::number(exitCode()) + " (" +
                   QByteArray(strsignal(exitCode())) + ")";
        return "exited with code " + QByteArray::number(exitCode());
    }

protected:
    void setupChildProcess() override
    {
        ::setpgid(0, 0);
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The test may have died before the line above.
        if (::getppid() != parent_pid)
            ::_exit(127);
    }

private:
    const pid_t parent_pid = ::getpid();
};

} // namespace test_support
