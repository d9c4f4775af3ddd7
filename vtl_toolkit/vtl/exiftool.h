#pragma once

#include "vtl/file_stamp.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

class QAbstractEventDispatcher;

namespace vtl {

// Tag name to value text. Names carry the group ("IPTC:TimeCreated") when group names were asked for; for a
// write, a trailing "#" asks for the plain number and an empty value deletes the tag.
using exif_tag_map = std::map<QString, QString>;

enum class exif_error
{
    timeout = 0, // no reply within the wait
    failed = 1,  // the command could not be sent, or the tool ended before answering it
};

// What a write did to its file, told apart because a write cut off in the middle may still leave the file changed.
struct exif_write_outcome
{
    enum class file_state
    {
        unchanged,  // the file is as it was before the write
        changed,    // the file holds the new data
        incomplete, // the file may be damaged; the reason says more, and where its complete new version is
    };

    bool written = false; // the tool wrote the file (or found nothing to change) and said so
    file_state state = file_state::unchanged;
    QString reason; // why the file was not written, and what became of it; empty when written
};

class exif_response;

// The worker's way to a response that its owner may delete at any time: every use goes through the link's lock,
// and a deleted response leaves the link empty.
class exif_response_link
{
public:
    explicit exif_response_link(exif_response* target) : response(target) {}

    // Hand the reply or the failure over unless the response is gone.
    void deliver(QByteArray data, QByteArray messages = QByteArray());
    void fail(exif_error e);

private:
    friend class exif_response;

    std::recursive_mutex mutex;
    exif_response* response;
};

// The handle of one command sent to the metadata tool. Its owner (the caller of exiftool::start_task) deletes it
// when done with it, also while the command is still running: the worker then drops the reply. Written on the
// worker thread, read by the owner; never deleted from within one of its own signals.
class exif_response : public QObject
{
    Q_OBJECT

public:
    explicit exif_response(int command_id);
    ~exif_response() override;

    int get_id() const { return id; }
    bool is_ready() const;
    bool is_aborted() const;
    QByteArray get_data() const;
    // What the tool printed on standard error for this command, when the command asked for it.
    QByteArray get_messages() const;
    void abort();
    // Waits for the reply for at most ms milliseconds, handling the thread's events other than user input
    // meanwhile; true when the reply arrived and the response was not aborted.
    bool await(int ms);
    // True once await gave up waiting for the reply.
    bool timed_out() const;

    // Called by the worker thread.
    void set_data(QByteArray bytes);
    void set_messages(QByteArray bytes);
    void mark_ready();
    void mark_error(vtl::exif_error e);

    // Responses alive in the process.
    static int live_count();

    std::shared_ptr<exif_response_link> get_link() const { return link; }

signals:
    void ready(vtl::exif_response* request);
    void error(vtl::exif_error e);
    void finished();

private:
    bool is_answered() const;
    // With the link's lock held, so that the waiter cannot leave await and end its thread meanwhile.
    void wake_waiter();

    const int id;
    const std::shared_ptr<exif_response_link> link;
    // The rest is guarded by the link's lock.
    bool ready_flag = false;
    bool aborted_flag = false;
    bool failed_flag = false;
    bool timeout_flag = false;
    QByteArray data;
    QByteArray messages;
    const qint64 created_ms;
    // The event dispatcher of the thread inside await.
    QAbstractEventDispatcher* waiting_dispatcher = nullptr;
};

// The tool's answer to one write.
struct exif_write_result
{
    enum class verdict
    {
        updated,   // the tool wrote the file
        unchanged, // the tool left the file as it was, finding nothing to change
        failed,    // the tool refused or could not write the file, or gave no answer
    };
    verdict outcome = verdict::failed;
    // The tool's errors and warnings for this file, one per line, without the file name it appends.
    QStringList messages;
    // What became of the file: a write cut off in the middle may leave it changed all the same.
    exif_write_outcome::file_state state = exif_write_outcome::file_state::unchanged;
    // Why the write was not done, when the tool had no say: a path it cannot take, or the tool ended meanwhile.
    // Also set when the tool reported an error but changed the file all the same (state changed, outcome failed).
    QString reason;
    // Whether the tool was given the write; false when it was refused before (the reason says why).
    bool attempted = false;
};

// The tool's answer to a command given as arguments.
struct exif_command_result
{
    bool answered = false;
    bool timed_out = false; // no answer in time, and the tool was ended
    QByteArray output;
    QByteArray messages; // standard error of this command alone
};

// Blocking calls into the one stay-open metadata tool process, which runs on the worker thread.
class exiftool : public QObject
{
    Q_OBJECT

public:
    static exif_response* start_task(const QByteArray& command);
    static exif_tag_map read_tags(const QString& path, bool group_names = false, bool debug_dump = false);
    static exif_tag_map read_specific_tags(const QString& path, const std::vector<QString>& tags);
    // When given, outcome receives what became of the file, with the reason for a failure.
    static bool write_tags(const QString& path, const exif_tag_map& tags, exif_write_outcome* outcome = nullptr);
    // Writes like write_tags and tells what the tool did and said. Minor errors are ignored only when asked:
    // otherwise the tool refuses a file it could write only by ignoring them, and leaves it untouched. expected:
    // when given, the file is written only if it is still in that state just before the tool runs.
    static exif_write_result write_tags_verdict(const QString& path, const exif_tag_map& tags, bool ignore_minor_errors,
                                                const file_stamp* expected = nullptr);
    // Runs one command of arguments (none may hold a line break), with the tool's messages for it.
    static exif_command_result run_arguments(const QStringList& arguments);
    static void set_application_info(exif_tag_map& tags);
    static bool write_application_info_to_exif(const QString& path);
    static exif_tag_map remove_nonwriteable_tags(const exif_tag_map& tags, bool keep_file_location);
    static void shutdown();
    static void verbose(bool value);
    static void do_ping(bool value);
    // How long a read or write waits for the tool; after that the tool is ended and started again for the next
    // command. 60000 ms unless set.
    static void set_command_timeout(int ms);
    static int command_timeout();

private:
    static exif_write_outcome write_file(const QString& path, const exif_tag_map& tags);
};

// Brings up the worker thread, the worker and the tool process on first use.
void exiftool_worker_init();

} // namespace vtl

Q_DECLARE_METATYPE(vtl::exif_error)
