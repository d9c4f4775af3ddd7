#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QProcess>

#include <atomic>
#include <memory>

namespace vtl {

class exif_response;
class exif_response_link;

struct exiftool_task
{
    std::shared_ptr<exif_response_link> response; // reaches the response while its owner keeps it
    int id;
    QByteArray command; // argument lines in UTF-8, each ending with a line break
    // Whether the reply also carries what the tool printed on standard error for this command.
    bool capture_errors = false;
};

// Owns the one stay-open process of the metadata tool and runs the commands through it one at a time, in the
// order they arrive. Lives on the bridge's worker thread; other threads reach it by blocking queued calls.
class exiftool_worker : public QObject
{
    Q_OBJECT

public:
    explicit exiftool_worker(QObject* parent = nullptr);
    ~exiftool_worker() override;

    bool write(const QString& text);
    // On the worker thread: append a command whose response is reached through its link.
    void queue_task(std::shared_ptr<exif_response_link> response, int id, QByteArray command,
                    bool capture_errors = false);
    QByteArray gen_execute(int id) const;
    QByteArray gen_marker(int id) const;

    // Set from other threads by the facade.
    std::atomic<bool> verbose_writes{false};
    std::atomic<bool> ping_enabled{false};

public slots:
    bool start();
    bool shutdown();
    // Called blocking, so that the response is alive while the task takes its link.
    void add_task(vtl::exif_response* response, QByteArray data);
    // Gives up a command that got no answer in time: a queued one is dropped, the one in flight ends the tool,
    // which the next command starts again.
    void end_command(int id);
    void verbose(bool value = true);
    void do_ping(bool value = true);

private slots:
    bool send_restart();
    void read_output();
    void execute_task();
    void process_finished();

private:
    bool ensure_running();
    void fail_all_tasks(const char* reason);
    void fail_head_task();
    void read_errors();
    // Hands the head task its reply once the reply and, when it asked for them, its messages are in.
    void complete_head_task();
    void reset_error_capture();

    QProcess* process;
    const QIODevice::OpenMode restart_mode = QIODevice::ReadWrite | QIODevice::Text | QIODevice::Unbuffered;
    QList<exiftool_task*> tasks;
    bool busy = false;
    QByteArray expected_marker;
    QByteArray output_buffer;
    // Standard error of the command in flight, kept only for a command that asked for its messages.
    QByteArray error_buffer;
    QByteArray error_begin_marker;
    QByteArray error_end_marker;
    bool reply_complete = false;
    QByteArray pending_reply;
    bool shutting_down = false;
    bool draining = false;
    bool ending_hung_tool = false;
};

} // namespace vtl
