#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <atomic>
#include <map>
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

// The handle of one command sent to the metadata tool. Written on the tool's worker thread, read by the waiter.
class exif_response : public QObject
{
    Q_OBJECT

public:
    explicit exif_response(int id);

    int get_id() const { return id; }
    bool is_ready() const;
    bool is_aborted() const { return aborted_flag; }
    QByteArray get_data() const;
    void abort();
    // Waits for the reply for at most ms milliseconds, handling the thread's events other than user input
    // meanwhile; true when the reply arrived and the response was not aborted.
    bool await(int ms);

    // Called by the worker thread.
    void set_data(QByteArray bytes);
    void mark_ready();
    void mark_error(vtl::exif_error e);

signals:
    void ready(vtl::exif_response* request);
    void error(vtl::exif_error e);
    void finished();

private:
    friend class response_lease;

    bool is_answered() const { return ready_flag || failed_flag || aborted_flag; }
    void wake_waiter();

    const int id;
    std::atomic<bool> ready_flag{false};
    std::atomic<bool> aborted_flag{false};
    std::atomic<bool> failed_flag{false};
    mutable std::mutex data_mutex;
    QByteArray data;
    const qint64 created_ms;
    // The event dispatcher of the thread inside await, woken when the response is answered or aborted.
    std::atomic<QAbstractEventDispatcher*> waiting_dispatcher{nullptr};
    // Guarded by the bridge's lock: a response still in use when the bridge shuts down is handed to its user,
    // who deletes it when done.
    int leases = 0;
    bool orphaned = false;
};

// Blocking calls into the one stay-open metadata tool process, which runs on the worker thread.
class exiftool : public QObject
{
    Q_OBJECT

public:
    static exif_response* start_task(const QByteArray& command);
    static exif_tag_map read_tags(const QString& path, bool group_names = false, bool debug_dump = false);
    static exif_tag_map read_specific_tags(const QString& path, const std::vector<QString>& tags);
    static bool write_tags(const QString& path, const exif_tag_map& tags);
    static void set_application_info(exif_tag_map& tags);
    static bool write_application_info_to_exif(const QString& path);
    static exif_tag_map remove_nonwriteable_tags(const exif_tag_map& tags, bool keep_file_location);
    static void shutdown();
    static void verbose(bool value);
    static void do_ping(bool value);
};

// Brings up the worker thread, the worker and the tool process on first use.
void exiftool_worker_init();

} // namespace vtl

Q_DECLARE_METATYPE(vtl::exif_error)
