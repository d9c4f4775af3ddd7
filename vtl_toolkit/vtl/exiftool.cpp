#include "vtl/exiftool.h"

#include "vtl/exiftool_data.h"
#include "vtl/exiftool_worker.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

namespace vtl {

namespace {

QThread* worker_thread = nullptr;
exiftool_worker* worker = nullptr;
std::atomic<int> command_counter{0};
// Guards bringing the bridge up and down and the worker thread object's list of responses, since commands may
// come from several threads.
std::mutex bridge_mutex;

constexpr int command_timeout_ms = 60000;

void exiftool_shutdown_on_quit()
{
    exiftool::shutdown();
}

// The tool reads one argument per line; a line break inside an argument would start a new argument.
bool is_single_line(const QString& argument)
{
    return !argument.contains(QLatin1Char('\n')) && !argument.contains(QLatin1Char('\r')) &&
           !argument.contains(QChar(0));
}

// The path as the tool gets it: absolute, so that it never reads as an option, and on one line. A folder
// would make the tool work on every file inside it. Empty when the path cannot be sent.
QString tool_path(const char* function, const QString& path)
{
    if (path.isEmpty() || !is_single_line(path)) {
        qWarning("%s: Refusing a path the metadata tool cannot take safely: '%s'.", function, qUtf8Printable(path));
        return {};
    }
    const QFileInfo info(path);
    if (info.isDir()) {
        qWarning("%s: Refusing a folder: '%s'.", function, qUtf8Printable(path));
        return {};
    }
    return info.absoluteFilePath();
}

exif_tag_map parse_reply(const QByteArray& reply)
{
    exif_tag_map tags;
    const int nul = reply.indexOf('\0');
    const QString text = QString::fromUtf8(nul < 0 ? reply : reply.left(nul));
    for (const QStringRef& line : text.splitRef(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        // The name follows the tool's leading "-"; the value runs to the end of the line.
        const QString key = line.left(eq).mid(1).trimmed().toString();
        tags[key] = line.mid(eq + 1).trimmed().toString();
    }
    return tags;
}

} // namespace

// Keeps a response alive while a caller uses it: a bridge shutdown in the meantime hands the response over to
// its last user instead of deleting it.
class response_lease
{
public:
    enum adopt_t
    {
        adopt
    };

    explicit response_lease(exif_response* response) : response(response)
    {
        std::lock_guard<std::mutex> lock(bridge_mutex);
        ++response->leases;
    }
    // Takes over a lease counted when the response was made.
    response_lease(exif_response* response, adopt_t) : response(response) {}
    ~response_lease()
    {
        bool last_user = false;
        {
            std::lock_guard<std::mutex> lock(bridge_mutex);
            last_user = --response->leases == 0 && response->orphaned;
        }
        if (last_user)
            delete response;
    }
    response_lease(const response_lease&) = delete;
    response_lease& operator=(const response_lease&) = delete;

    exif_response* operator->() const { return response; }

    // Called with the bridge's lock held.
    static void count_new(exif_response* response) { ++response->leases; }
    static void orphan_if_leased(exif_response* response)
    {
        if (response->leases == 0)
            return;
        response->setParent(nullptr);
        response->orphaned = true;
    }

private:
    exif_response* response;
};

namespace {

// Hands a command to the worker. The response belongs to the worker thread object; with `leased` the caller
// holds a lease on it from the start.
exif_response* launch(const QByteArray& command, bool leased)
{
    auto* response = new exif_response(command_counter.fetch_add(1));
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (leased)
        response_lease::count_new(response);
    if (worker_thread) {
        response->moveToThread(worker_thread->thread());
        response->setParent(worker_thread);
    }
    if (!worker || !QMetaObject::invokeMethod(worker, "add_task", Qt::BlockingQueuedConnection,
                                              Q_ARG(vtl::exif_response*, response), Q_ARG(QByteArray, command))) {
        qWarning("%s: Failed to invoke add_task method in exiftool worker.",
                 "static vtl::exif_response* vtl::exiftool::start_task(const QByteArray&)");
        response->mark_error(exif_error::failed);
    }
    return response;
}

exif_tag_map run_read(const QByteArray& command)
{
    response_lease response(launch(command, true), response_lease::adopt);
    if (!response->await(command_timeout_ms))
        return {};
    return parse_reply(response->get_data());
}

} // namespace

exif_response::exif_response(int id) : id(id), created_ms(QDateTime::currentMSecsSinceEpoch()) {}

bool exif_response::is_ready() const
{
    return ready_flag && !aborted_flag;
}

QByteArray exif_response::get_data() const
{
    std::lock_guard<std::mutex> lock(data_mutex);
    return data;
}

void exif_response::set_data(QByteArray bytes)
{
    std::lock_guard<std::mutex> lock(data_mutex);
    data = std::move(bytes);
}

void exif_response::abort()
{
    aborted_flag = true;
    wake_waiter();
}

void exif_response::wake_waiter()
{
    if (QAbstractEventDispatcher* dispatcher = waiting_dispatcher.load())
        dispatcher->wakeUp();
}

void exif_response::mark_ready()
{
    if (aborted_flag)
        return;
    ready_flag = true;
    wake_waiter();
    emit ready(this);
    emit finished();
}

void exif_response::mark_error(exif_error e)
{
    if (aborted_flag)
        return;
    ready_flag = false;
    failed_flag = true;
    wake_waiter();
    emit error(e);
    emit finished();
}

bool exif_response::await(int ms)
{
    response_lease lease(this);
    if (!is_answered()) {
        // Sleeps in the thread's event dispatcher, handling events other than user input, until the answer or
        // the deadline wakes it. Unlike a nested event loop this keeps waiting when the application is asked to
        // quit meanwhile, so a command never looks failed while the tool still carries it out.
        QEventLoop loop;
        waiting_dispatcher = QAbstractEventDispatcher::instance();
        const QDeadlineTimer deadline(qMax(0, ms), Qt::PreciseTimer);
        QTimer wake_at_deadline;
        wake_at_deadline.setSingleShot(true);
        wake_at_deadline.setTimerType(Qt::PreciseTimer);
        wake_at_deadline.start(qMax(0, ms));
        while (!is_answered() && !deadline.hasExpired())
            loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
        waiting_dispatcher = nullptr;
    }
    if (is_answered())
        return is_ready();
    ready_flag = false;
    emit error(exif_error::timeout);
    emit finished();
    return false;
}

void exiftool_worker_init()
{
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (worker)
        return;
    qRegisterMetaType<vtl::exif_response*>("vtl::exif_response*");
    qRegisterMetaType<vtl::exif_error>("vtl::exif_error");

    worker_thread = new QThread;
    worker_thread->setObjectName(QStringLiteral("Exiftol IO Worker"));
    worker_thread->start(QThread::InheritPriority);
    // The thread object (and with it every response) must outlive a short-lived thread that happened to come
    // first.
    if (QCoreApplication* app = QCoreApplication::instance())
        worker_thread->moveToThread(app->thread());

    worker = new exiftool_worker;
    worker->moveToThread(worker_thread);

    bool started = false;
    if (!QMetaObject::invokeMethod(worker, "start", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, started)))
        qWarning("Failed to call start method on exiftool worker");
    qInfo("%s: Worker started: %s", Q_FUNC_INFO, started ? "Ok" : "Failed");

    if (QCoreApplication* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, worker_thread, exiftool_shutdown_on_quit,
                         Qt::DirectConnection);
}

exif_response* exiftool::start_task(const QByteArray& command)
{
    return launch(command, false);
}

exif_tag_map exiftool::read_tags(const QString& path, bool group_names, bool debug_dump)
{
    exiftool_worker_init();
    const QString file = tool_path(Q_FUNC_INFO, path);
    if (file.isEmpty())
        return {};
    // Every tag with its family-0 group ("IPTC:TimeCreated", "XMP:GPSLatitude"), duplicates included, so the
    // XMP copy of a tag that EXIF also holds is there too.
    const QString command = (group_names ? QStringLiteral("-a\n-G\n") : QString()) + file + QLatin1Char('\n');
    exif_tag_map tags = run_read(command.toUtf8());
    if (debug_dump)
        qDebug() << path << tags;
    return tags;
}

exif_tag_map exiftool::read_specific_tags(const QString& path, const std::vector<QString>& tags)
{
    exiftool_worker_init();
    const QString file = tool_path(Q_FUNC_INFO, path);
    if (file.isEmpty())
        return {};
    QString command;
    for (const QString& tag : tags) {
        if (!is_single_line(tag)) {
            qWarning("%s: Refusing a tag name holding a line break.", Q_FUNC_INFO);
            return {};
        }
        command += QLatin1Char('-') + tag + QLatin1Char('\n');
    }
    return run_read((command + file + QLatin1Char('\n')).toUtf8());
}

bool exiftool::write_tags(const QString& path, const exif_tag_map& tags)
{
    exiftool_worker_init();
    const QString file = tool_path(Q_FUNC_INFO, path);
    if (file.isEmpty())
        return false;
    QString command = QStringLiteral("\n%1\n-overwrite_original_in_place\n-m\n").arg(file);
    for (const auto& [key, value] : tags) {
        if (!is_single_line(key) || !is_single_line(value)) {
            qWarning("%s: Not writing '%s': the tag %s holds a line break.", Q_FUNC_INFO, qUtf8Printable(file),
                     qUtf8Printable(key));
            return false;
        }
        command += QLatin1Char('-') + key + QLatin1Char('=') + value + QLatin1Char('\n');
    }

    response_lease response(launch(command.toUtf8(), true), response_lease::adopt);
    if (!response->await(command_timeout_ms))
        return false;
    const QByteArray raw = response->get_data();
    const int nul = raw.indexOf('\0');
    const QString reply = QString::fromUtf8(nul < 0 ? raw : raw.left(nul));
    // Success needs the tool's own word that the file was written (or needed no change): a reply that
    // says neither is not taken for success.
    const bool failed = reply.contains(QLatin1String("files weren't updated due to errors")) ||
                        (!tags.empty() && !reply.contains(QLatin1String("1 image files updated")) &&
                         !reply.contains(QLatin1String("1 image files unchanged")));
    if (failed) {
        qWarning("%s: Failed to execute command on '%s': '%s'.", Q_FUNC_INFO, qUtf8Printable(file),
                 qUtf8Printable(reply));
        return false;
    }
    return true;
}

void exiftool::set_application_info(exif_tag_map& tags)
{
    const QString info =
        QStringLiteral("%1 - %2").arg(QCoreApplication::organizationName(), QCoreApplication::applicationName());
    tags[QStringLiteral("Software")] = info;
    tags[QStringLiteral("CreatorTool")] = info;
}

bool exiftool::write_application_info_to_exif(const QString& path)
{
    exif_tag_map tags;
    set_application_info(tags);
    return write_tags(path, tags);
}

exif_tag_map exiftool::remove_nonwriteable_tags(const exif_tag_map& tags, bool keep_file_location)
{
    static const QStringList look_tags = {
        "LookAmount",
        "LookGroup",
        "LookName",
        "LookParametersCameraProfile",
        "LookParametersConvertToGrayscale",
        "LookParametersLookTable",
        "LookParametersProcessVersion",
        "LookParametersToneCurvePV2012",
        "LookParametersToneCurvePV2012Blue",
        "LookParametersToneCurvePV2012Green",
        "LookParametersToneCurvePV2012Red",
        "LookParametersVersion",
        "LookSupportsAmount",
        "LookSupportsMonochrome",
        "LookSupportsOutputReferred",
        "LookUuid",
        "OverrideLookVignette",
    };
    static const QStringList file_location_tags = {"FileName", "Directory"};
    static const QStringList structure_tags = {"SamplesPerPixel",   "Compression",     "RowsPerStrip",
                                               "BitsPerSample",     "ThumbnailLength", "ThumbnailOffset",
                                               "PhotoshopThumbnail"};

    exif_tag_map cleaned = tags;
    for (std::string_view name : exiftool_data::forbidden_tags)
        cleaned.erase(QString::fromLatin1(name.data(), int(name.size())));
    for (const QString& name : look_tags)
        cleaned.erase(name);
    if (!keep_file_location)
        for (const QString& name : file_location_tags)
            cleaned.erase(name);
    for (const QString& name : structure_tags)
        cleaned.erase(name);
    return cleaned;
}

void exiftool::shutdown()
{
    QThread* thread = nullptr;
    exiftool_worker* old_worker = nullptr;
    {
        std::lock_guard<std::mutex> lock(bridge_mutex);
        if (!worker_thread)
            return;
        thread = worker_thread;
        old_worker = worker;
        worker_thread = nullptr;
        worker = nullptr;
    }
    bool stopped = false;
    if (!QMetaObject::invokeMethod(old_worker, "shutdown", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, stopped)))
        qWarning("Failed to call shutdown method on exiftool worker");
    qInfo("%s: Worker shutdown: %s", Q_FUNC_INFO, stopped ? "Ok" : "Failed");

    old_worker->deleteLater();
    thread->quit();
    if (!thread->wait(10000)) {
        qWarning("%s: The worker thread did not stop; leaving it.", Q_FUNC_INFO);
        return;
    }
    std::lock_guard<std::mutex> lock(bridge_mutex);
    const QObjectList children = thread->children();
    for (QObject* child : children) {
        if (auto* response = qobject_cast<exif_response*>(child))
            response_lease::orphan_if_leased(response);
    }
    delete thread;
}

void exiftool::verbose(bool value)
{
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (worker)
        worker->verbose_writes = value;
}

void exiftool::do_ping(bool value)
{
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (worker)
        worker->ping_enabled = value;
}

} // namespace vtl
