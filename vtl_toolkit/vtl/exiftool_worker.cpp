#include "vtl/exiftool_worker.h"

#include "vtl/exiftool.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace vtl {

namespace {

// Lets the test suite put a misbehaving stand-in where the tool's script would be.
constexpr const char* script_override_variable = "VTL_EXIFTOOL_SCRIPT";

QString tool_script_path()
{
    const QString override_path = qEnvironmentVariable(script_override_variable);
    if (!override_path.isEmpty())
        return override_path;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../Resources/exiftool/exiftool");
}

// The tool keeps running when its standard input closes, so a crashed or killed program would leave it
// behind: the child asks the kernel to kill it when the thread that started it goes away.
class tool_process : public QProcess
{
public:
    using QProcess::QProcess;

protected:
    void setupChildProcess() override
    {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent_pid)
            ::_exit(127);
        // Ctrl+C in a terminal signals the whole foreground process group; in a group of its own the tool is
        // left to finish its write, which the program waits for before it quits.
        ::setpgid(0, 0);
    }

private:
    const pid_t parent_pid = ::getpid();
};

// Where a line that starts with text begins, at or after from; -1 when there is none yet.
int line_index(const QByteArray& buffer, const QByteArray& text, int from)
{
    int p = buffer.indexOf(text, from);
    while (p > 0 && buffer.at(p - 1) != '\n')
        p = buffer.indexOf(text, p + 1);
    return p;
}

} // namespace

exiftool_worker::exiftool_worker(QObject* parent) : QObject(parent), process(new tool_process(this))
{
    process->setReadChannel(QProcess::StandardOutput);
    connect(process, &QProcess::readyReadStandardOutput, this, &exiftool_worker::read_output);
    connect(process, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), this,
            &exiftool_worker::process_finished);

    const QString owner = QStringLiteral("processOwner=%1").arg(QCoreApplication::applicationName());
    process->setProgram(QStringLiteral("perl"));
    process->setArguments({tool_script_path(), "-stay_open", "1", "-@", "-", "-common_args", "-charset",
                           "filename=utf8", "-args", "-sort", "-userParam", owner});

    connect(process, &QProcess::readyReadStandardError, this, &exiftool_worker::read_errors);
}

exiftool_worker::~exiftool_worker()
{
    shutdown();
    fail_all_tasks("the worker is going away");
}

bool exiftool_worker::start()
{
    process->start(QIODevice::ReadWrite);
    if (!process->waitForStarted(2000)) {
        qWarning("%s: Could not start exiftool: %s (%d).", Q_FUNC_INFO, qUtf8Printable(process->errorString()),
                 int(process->error()));
        return false;
    }
    return true;
}

bool exiftool_worker::ensure_running()
{
    if (process->state() == QProcess::Running)
        return true;
    if (shutting_down)
        return false;
    qInfo("%s: exiftool is not running, starting it again.", Q_FUNC_INFO);
    output_buffer.clear();
    error_buffer.clear();
    return start();
}

bool exiftool_worker::write(const QString& text)
{
    if (process->state() != QProcess::Running) {
        qWarning("%s: Not writing: Process is not running.", Q_FUNC_INFO);
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    if (verbose_writes)
        qDebug("%s: Writing '%s' to process.", Q_FUNC_INFO, bytes.constData());

    qint64 written = 0;
    int attempts = 0;
    while (written < bytes.size() && attempts < 11) {
        ++attempts;
        const qint64 n = process->write(bytes.constData() + written, bytes.size() - written);
        if (n < 0) {
            qWarning("%s: Failed to write to process: %s (%d).", Q_FUNC_INFO, qUtf8Printable(process->errorString()),
                     int(process->error()));
            continue;
        }
        written += n;
    }
    if (written != bytes.size()) {
        qCritical("%s: Couldn't write all data. Wrote %lld/%lld bytes after %d attempts.", Q_FUNC_INFO, written,
                  qint64(bytes.size()), attempts);
        return false;
    }
    return true;
}

QByteArray exiftool_worker::gen_execute(int id) const
{
    return "\n-execute" + QByteArray::number(id) + "\n";
}

QByteArray exiftool_worker::gen_marker(int id) const
{
    return "{ready" + QByteArray::number(id) + "}\n";
}

void exiftool_worker::add_task(vtl::exif_response* response, QByteArray data)
{
    queue_task(response->get_link(), response->get_id(), std::move(data));
}

void exiftool_worker::queue_task(std::shared_ptr<exif_response_link> response, int id, QByteArray command,
                                 bool capture_errors)
{
    tasks.append(new exiftool_task{std::move(response), id, std::move(command), capture_errors});
    execute_task();
}

void exiftool_worker::end_command(int id)
{
    const int index =
        int(std::find_if(tasks.cbegin(), tasks.cend(), [id](const exiftool_task* task) { return task->id == id; }) -
            tasks.cbegin());
    if (index == tasks.size())
        return;
    delete tasks.takeAt(index);
    if (index > 0 || !busy)
        return;
    qWarning("%s: exiftool gave no answer to command %d in time; ending it.", Q_FUNC_INFO, id);
    busy = false;
    expected_marker.clear();
    output_buffer.clear();
    reset_error_capture();
    ending_hung_tool = true;
    process->kill();
    process->waitForFinished(5000);
    ending_hung_tool = false;
    execute_task();
}

void exiftool_worker::verbose(bool value)
{
    verbose_writes = value;
}

void exiftool_worker::do_ping(bool value)
{
    ping_enabled = value;
}

void exiftool_worker::execute_task()
{
    while (!busy && !draining && !tasks.isEmpty()) {
        if (!ensure_running()) {
            fail_all_tasks("exiftool is not running");
            return;
        }
        exiftool_task* task = tasks.first();
        busy = true;
        expected_marker = gen_marker(task->id);
        QByteArray command = task->command;
        if (task->capture_errors) {
            // The tool echoes the first text as it reads the command and the second once the command is done,
            // both to standard error: what lies between is this command's own messages, whatever an earlier
            // command printed late.
            error_begin_marker = "{messages" + QByteArray::number(task->id) + "}\n";
            error_end_marker = "{messages_end" + QByteArray::number(task->id) + "}\n";
            command = "-echo2\n" + error_begin_marker + command + "\n-echo4\n" + error_end_marker;
        }
        if (!write(QString::fromUtf8(command + gen_execute(task->id)))) {
            qWarning("%s: Command %d could not be sent to exiftool.", Q_FUNC_INFO, task->id);
            fail_head_task();
        } else {
            // Into the pipe now rather than on the next turn of the event loop.
            process->waitForBytesWritten(0);
        }
    }
}

void exiftool_worker::read_output()
{
    char chunk[2048];
    while (process->bytesAvailable() > 0) {
        const qint64 n = process->read(chunk, sizeof chunk);
        if (n < 0) {
            qWarning("%s: Reading process output failed: %s (%d).", Q_FUNC_INFO, qUtf8Printable(process->errorString()),
                     int(process->error()));
            break;
        }
        // Only the bytes just read can complete a marker that was not in the buffer before.
        int from = qMax(0, output_buffer.size() - expected_marker.size());
        output_buffer.append(chunk, int(n));

        while (busy && !expected_marker.isEmpty()) {
            // The tool prints its marker at the start of a line; the same text inside a tag value is data.
            int p = output_buffer.indexOf(expected_marker, from);
            while (p > 0 && output_buffer.at(p - 1) != '\n')
                p = output_buffer.indexOf(expected_marker, p + 1);
            if (p < 0)
                break;
            if (tasks.isEmpty()) {
                qCritical("%s: Got expected output marker but the command queue is empty?", Q_FUNC_INFO);
                return;
            }
            QByteArray reply;
            // Usually the marker ends the buffer: the reply then takes the buffer over instead of a copy.
            if (p + expected_marker.size() == output_buffer.size()) {
                reply = std::move(output_buffer);
                reply.truncate(p);
                output_buffer = QByteArray();
            } else {
                reply = output_buffer.left(p);
                output_buffer.remove(0, p + expected_marker.size());
            }
            expected_marker.clear();
            from = 0;
            pending_reply = std::move(reply);
            reply_complete = true;
            complete_head_task();
        }
    }
}

void exiftool_worker::read_errors()
{
    const QByteArray text = process->readAllStandardError();
    if (error_end_marker.isEmpty()) {
        qDebug("exiftool cerr: '%s'", text.constData());
        return;
    }
    error_buffer.append(text);
    complete_head_task();
}

void exiftool_worker::complete_head_task()
{
    if (!reply_complete || tasks.isEmpty())
        return;
    QByteArray messages;
    if (tasks.first()->capture_errors) {
        // Both markers stand at the start of a line; text before the first belongs to earlier commands.
        const int begin = line_index(error_buffer, error_begin_marker, 0);
        const int end = begin < 0 ? -1 : line_index(error_buffer, error_end_marker, begin);
        if (end < 0)
            return;
        const int from = begin + error_begin_marker.size();
        messages = error_buffer.mid(from, end - from);
    }
    exiftool_task* task = tasks.takeFirst();
    QByteArray reply = std::move(pending_reply);
    busy = false;
    reset_error_capture();
    task->response->deliver(std::move(reply), std::move(messages));
    delete task;
    execute_task();
}

void exiftool_worker::reset_error_capture()
{
    reply_complete = false;
    pending_reply = QByteArray();
    error_buffer.clear();
    error_begin_marker.clear();
    error_end_marker.clear();
}

void exiftool_worker::process_finished()
{
    // The commands behind a hung one go to the next process.
    if (ending_hung_tool)
        return;
    // A reply that arrived together with the end of the process still counts, but nothing more is sent to a
    // process that has ended.
    draining = true;
    read_output();
    draining = false;
    if (!shutting_down)
        qWarning("%s: exiftool ended (exit code %d).", Q_FUNC_INFO, process->exitCode());
    busy = false;
    expected_marker.clear();
    output_buffer.clear();
    reset_error_capture();
    fail_all_tasks("exiftool ended before answering");
}

void exiftool_worker::fail_head_task()
{
    exiftool_task* task = tasks.takeFirst();
    busy = false;
    expected_marker.clear();
    reset_error_capture();
    task->response->fail(exif_error::failed);
    delete task;
}

void exiftool_worker::fail_all_tasks(const char* reason)
{
    if (tasks.isEmpty())
        return;
    qWarning("%s: %d command(s) failed: %s.", Q_FUNC_INFO, int(tasks.size()), reason);
    busy = false;
    expected_marker.clear();
    while (!tasks.isEmpty())
        fail_head_task();
}

bool exiftool_worker::shutdown()
{
    shutting_down = true;
    const bool was_busy = busy;
    const int wait_ms = was_busy ? 1000 : 200;
    const int most = was_busy ? 5 : 25;

    int iteration = 0;
    while (process->state() != QProcess::NotRunning && iteration < most) {
        if (!write(QStringLiteral("-stay_open\n0\n")))
            qDebug("%s: Failed to write close command.", Q_FUNC_INFO);
        if (process->waitForFinished(wait_ms)) {
            qDebug("%s: Process finished on iteration %d", Q_FUNC_INFO, iteration);
            break;
        }
        if (iteration < most - 1) {
            qDebug("%s: Sending termination signal to process.", Q_FUNC_INFO);
            process->terminate();
        } else {
            qDebug("%s: Sending kill signal to process.", Q_FUNC_INFO);
            process->kill();
            process->waitForFinished(wait_ms);
        }
        ++iteration;
    }
    qDebug("%s: Did %d iterations, state: %d", Q_FUNC_INFO, iteration, int(process->state()));
    fail_all_tasks("exiftool was shut down");
    return process->state() == QProcess::NotRunning;
}

bool exiftool_worker::send_restart()
{
    while (process->state() != QProcess::NotRunning) {
        write(QStringLiteral("-stay_open\n0\n"));
        if (!process->waitForFinished(500)) {
            process->kill();
            process->waitForFinished(500);
        }
    }
    shutting_down = false;
    process->start(restart_mode);
    qDebug("%s: Waiting for exiftool to start.", Q_FUNC_INFO);
    if (!process->waitForStarted(5000)) {
        qWarning("%s: Could not start exiftool: %s (%d).", Q_FUNC_INFO, qUtf8Printable(process->errorString()),
                 int(process->error()));
        return false;
    }
    return true;
}

} // namespace vtl
