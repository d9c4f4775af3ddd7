#include "vtl/exiftool.h"

#include "vtl/exiftool_data.h"
#include "vtl/exiftool_worker.h"
#include "vtl/in_place_write.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDebug>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <utility>

namespace vtl {

namespace {

// Guards the bridge's state: bringing it up and down, and handing commands to the worker, since commands may come
// from several threads.
std::mutex bridge_mutex;
QThread* worker_thread = nullptr;
exiftool_worker* worker = nullptr;
QMetaObject::Connection quit_connection;
std::atomic<int> command_counter{0};
std::atomic<int> timeout_ms{60000};
std::atomic<int> live_responses{0};

// Reads skip what lies after the metadata, which is what makes loading fast. Writes never do: the tool would then
// copy a PNG's text chunks that stand after its image data once more in front of it.
const QLatin1String fast_read("-fast\n");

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

// One argument as one line. The tool trims a plain line, and white space around its first "=", and a line break
// would end it; such an argument goes as a C string, whose escapes the tool undoes.
QString as_argument_line(const QString& argument)
{
    const int eq = argument.indexOf(QLatin1Char('='));
    const auto blank = [&argument](int i) { return i >= 0 && i < argument.size() && argument.at(i).isSpace(); };
    if (is_single_line(argument) && !blank(0) && !blank(argument.size() - 1) &&
        !(eq >= 0 && (blank(eq - 1) || blank(eq + 1))))
        return argument;
    QString escaped = argument;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
        .replace(QLatin1Char('\r'), QStringLiteral("\\r"));
    return QStringLiteral("#[CSTR]") + escaped;
}

QString reply_text(const QByteArray& reply)
{
    const int nul = reply.indexOf('\0');
    return QString::fromUtf8(reply.constData(), nul < 0 ? reply.size() : nul);
}

// Why a write got no answer, for the recovery of what the tool left.
QString how_the_tool_ended(bool timed_out)
{
    return timed_out ? exiftool::tr("the metadata tool gave no answer in time and was ended")
                     : exiftool::tr("the metadata tool ended during the write");
}

exif_tag_map parse_reply(const QByteArray& reply)
{
    exif_tag_map tags;
    const QString text = reply_text(reply);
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

// With bridge_mutex held.
void bring_up()
{
    if (worker)
        return;
    qRegisterMetaType<vtl::exif_response*>("vtl::exif_response*");
    qRegisterMetaType<vtl::exif_error>("vtl::exif_error");

    worker_thread = new QThread;
    worker_thread->setObjectName(QStringLiteral("Exiftol IO Worker"));
    worker_thread->start(QThread::InheritPriority);

    worker = new exiftool_worker;
    worker->moveToThread(worker_thread);

    bool started = false;
    if (!QMetaObject::invokeMethod(worker, "start", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, started)))
        qWarning("Failed to call start method on exiftool worker");
    qInfo("%s: Worker started: %s", "void vtl::exiftool_worker_init()", started ? "Ok" : "Failed");

    // One connection serves every bring-up. The application object is the context: it outlives the bridge and
    // lives on the thread that emits.
    QCoreApplication* app = QCoreApplication::instance();
    if (app && !quit_connection)
        quit_connection =
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, exiftool_shutdown_on_quit, Qt::DirectConnection);
}

// Hands a command to the worker, bringing the bridge up first when asked. The caller owns the response.
exif_response* launch(const QByteArray& command, bool start_bridge, bool capture_errors = false)
{
    auto* response = new exif_response(command_counter.fetch_add(1));
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (start_bridge)
        bring_up();
    // Posted, not waited for: the worker takes commands in the order they come, and reaches the response only
    // through its link, so the caller goes straight on to its wait.
    if (!worker || !QMetaObject::invokeMethod(
                       worker,
                       [target = worker, link = response->get_link(), id = response->get_id(), command,
                        capture_errors] { target->queue_task(link, id, command, capture_errors); },
                       Qt::QueuedConnection)) {
        qWarning("%s: Failed to invoke add_task method in exiftool worker.",
                 "static vtl::exif_response* vtl::exiftool::start_task(const QByteArray&)");
        response->mark_error(exif_error::failed);
    }
    return response;
}

// A tool that does not answer in time is ended, so that the next command starts a fresh one instead of waiting
// behind the hung command.
void end_hung_command(int id)
{
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (worker)
        QMetaObject::invokeMethod(worker, "end_command", Qt::BlockingQueuedConnection, Q_ARG(int, id));
}

// The reply of a command, or nothing when it failed or timed out (then timed_out, when given, says which); its
// messages too when asked for.
bool run_command(const QByteArray& command, QByteArray* reply, QByteArray* messages = nullptr,
                 bool* timed_out = nullptr)
{
    const std::unique_ptr<exif_response> response(launch(command, true, messages != nullptr));
    if (!response->await(exiftool::command_timeout())) {
        if (timed_out)
            *timed_out = response->timed_out();
        if (response->timed_out())
            end_hung_command(response->get_id());
        return false;
    }
    *reply = response->get_data();
    if (messages)
        *messages = response->get_messages();
    return true;
}

} // namespace

void exif_response_link::deliver(QByteArray data, QByteArray messages)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!response)
        return;
    response->set_data(std::move(data));
    response->set_messages(std::move(messages));
    response->mark_ready();
}

void exif_response_link::fail(exif_error e)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (response)
        response->mark_error(e);
}

exif_response::exif_response(int command_id)
    : id(command_id), link(std::make_shared<exif_response_link>(this)), created_ms(QDateTime::currentMSecsSinceEpoch())
{
    ++live_responses;
}

exif_response::~exif_response()
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    link->response = nullptr;
    --live_responses;
}

int exif_response::live_count()
{
    return live_responses;
}

bool exif_response::is_ready() const
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    return ready_flag && !aborted_flag;
}

bool exif_response::is_aborted() const
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    return aborted_flag;
}

bool exif_response::is_answered() const
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    return ready_flag || failed_flag || aborted_flag;
}

bool exif_response::timed_out() const
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    return timeout_flag;
}

QByteArray exif_response::get_data() const
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    return data;
}

void exif_response::set_data(QByteArray bytes)
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    data = std::move(bytes);
}

QByteArray exif_response::get_messages() const
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    return messages;
}

void exif_response::set_messages(QByteArray bytes)
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    messages = std::move(bytes);
}

void exif_response::abort()
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    aborted_flag = true;
    wake_waiter();
}

void exif_response::wake_waiter()
{
    if (waiting_dispatcher)
        waiting_dispatcher->wakeUp();
}

void exif_response::mark_ready()
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    if (aborted_flag)
        return;
    ready_flag = true;
    emit ready(this);
    emit finished();
    wake_waiter();
}

void exif_response::mark_error(exif_error e)
{
    std::lock_guard<std::recursive_mutex> lock(link->mutex);
    if (aborted_flag)
        return;
    ready_flag = false;
    failed_flag = true;
    emit error(e);
    emit finished();
    wake_waiter();
}

bool exif_response::await(int ms)
{
    {
        std::lock_guard<std::recursive_mutex> lock(link->mutex);
        if (ready_flag || failed_flag || aborted_flag)
            return ready_flag && !aborted_flag;
    }
    // Sleeps in the thread's event dispatcher, handling events other than user input, until the answer or the
    // deadline wakes it. Unlike a nested event loop this keeps waiting when the application is asked to quit
    // meanwhile, so a command never looks failed while the tool still carries it out.
    QEventLoop loop;
    {
        std::lock_guard<std::recursive_mutex> lock(link->mutex);
        waiting_dispatcher = QAbstractEventDispatcher::instance();
    }
    const QDeadlineTimer deadline(qMax(0, ms), Qt::PreciseTimer);
    QTimer wake_at_deadline;
    wake_at_deadline.setSingleShot(true);
    wake_at_deadline.setTimerType(Qt::PreciseTimer);
    wake_at_deadline.start(qMax(0, ms));
    while (!is_answered() && !deadline.hasExpired())
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    {
        std::lock_guard<std::recursive_mutex> lock(link->mutex);
        waiting_dispatcher = nullptr;
        if (ready_flag || failed_flag || aborted_flag)
            return ready_flag && !aborted_flag;
        timeout_flag = true;
    }
    emit error(exif_error::timeout);
    emit finished();
    return false;
}

void exiftool_worker_init()
{
    std::lock_guard<std::mutex> lock(bridge_mutex);
    bring_up();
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
    const QString command =
        fast_read + (group_names ? QStringLiteral("-a\n-G\n") : QString()) + file + QLatin1Char('\n');
    QByteArray reply;
    exif_tag_map tags;
    if (run_command(command.toUtf8(), &reply))
        tags = parse_reply(reply);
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
    QString command(fast_read);
    for (const QString& tag : tags) {
        if (!is_single_line(tag)) {
            qWarning("%s: Refusing a tag name holding a line break.", Q_FUNC_INFO);
            return {};
        }
        command += QLatin1Char('-') + tag + QLatin1Char('\n');
    }
    QByteArray reply;
    if (!run_command((command + file + QLatin1Char('\n')).toUtf8(), &reply))
        return {};
    return parse_reply(reply);
}

bool exiftool::write_tags(const QString& path, const exif_tag_map& tags, exif_write_outcome* outcome)
{
    exif_write_outcome result = write_file(path, tags);
    const bool written = result.written;
    if (outcome)
        *outcome = std::move(result);
    return written;
}

exif_write_outcome exiftool::write_file(const QString& path, const exif_tag_map& tags)
{
    exif_write_outcome outcome;
    exiftool_worker_init();
    const QString file = tool_path(Q_FUNC_INFO, path);
    if (file.isEmpty()) {
        outcome.reason = tr("the metadata tool cannot take this path; not written");
        return outcome;
    }
    QString command = QStringLiteral("\n%1\n-overwrite_original_in_place\n-m\n").arg(file);
    for (const auto& [key, value] : tags) {
        if (!is_single_line(key) || !is_single_line(value)) {
            qWarning("%s: Not writing '%s': the tag %s holds a line break.", Q_FUNC_INFO, qUtf8Printable(file),
                     qUtf8Printable(key));
            outcome.reason = tr("a value to write holds a line break; not written");
            return outcome;
        }
        command += QLatin1Char('-') + key + QLatin1Char('=') + value + QLatin1Char('\n');
    }

    in_place_write guard(file);
    outcome.reason = guard.prepare();
    if (!outcome.reason.isEmpty())
        return outcome;

    QByteArray raw;
    bool timed_out = false;
    if (!run_command(command.toUtf8(), &raw, nullptr, &timed_out))
        return guard.recover(how_the_tool_ended(timed_out));
    const QString reply = reply_text(raw);
    // Success needs the tool's own word that the file was written (or needed no change): a reply that
    // says neither is not taken for success.
    const bool failed = reply.contains(QLatin1String("files weren't updated due to errors")) ||
                        (!tags.empty() && !reply.contains(QLatin1String("1 image files updated")) &&
                         !reply.contains(QLatin1String("1 image files unchanged")));
    if (failed) {
        qWarning("%s: Failed to execute command on '%s': '%s'.", Q_FUNC_INFO, qUtf8Printable(file),
                 qUtf8Printable(reply));
        if (!QFileInfo::exists(file)) {
            outcome.reason = tr("the file is not there any more");
        } else if (guard.changed()) {
            outcome.state = exif_write_outcome::file_state::incomplete;
            outcome.reason = tr("the metadata tool reported an error, but changed the file; it may be damaged");
        } else {
            outcome.reason = tr("the metadata tool could not write it; the file was left as it was");
        }
        return outcome;
    }
    outcome.written = true;
    outcome.state =
        guard.changed() ? exif_write_outcome::file_state::changed : exif_write_outcome::file_state::unchanged;
    return outcome;
}

exif_write_result exiftool::write_tags_verdict(const QString& path, const exif_tag_map& tags, bool ignore_minor_errors,
                                               const file_stamp* expected)
{
    exif_write_result result;
    exiftool_worker_init();
    const QString file = tool_path(Q_FUNC_INFO, path);
    if (file.isEmpty()) {
        result.reason = tr("the metadata tool cannot take this path; not written");
        return result;
    }
    QStringList arguments = {file, QStringLiteral("-overwrite_original_in_place")};
    if (ignore_minor_errors)
        arguments << QStringLiteral("-m");
    for (const auto& [key, value] : tags)
        arguments << QLatin1Char('-') + key + QLatin1Char('=') + value;

    in_place_write guard(file);
    result.reason = guard.prepare(expected);
    if (!result.reason.isEmpty())
        return result;
    result.attempted = true;
    const exif_command_result run = run_arguments(arguments);
    if (!run.answered) {
        const exif_write_outcome recovered = guard.recover(how_the_tool_ended(run.timed_out));
        result.state = recovered.state;
        result.reason = recovered.reason;
        return result;
    }
    // The tool ends each message with " - " and the file name.
    const QString suffix = QStringLiteral(" - ") + file;
    for (QString line : reply_text(run.messages).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (line.endsWith(suffix))
            line.chop(suffix.size());
        result.messages << line.trimmed();
    }
    const QString reply = reply_text(run.output);
    if (reply.contains(QLatin1String("1 image files updated")))
        result.outcome = exif_write_result::verdict::updated;
    else if (reply.contains(QLatin1String("1 image files unchanged")))
        result.outcome = exif_write_result::verdict::unchanged;
    if (result.outcome == exif_write_result::verdict::failed && result.messages.isEmpty())
        result.messages << reply.simplified();
    if (!guard.changed())
        return result;
    result.state = exif_write_outcome::file_state::changed;
    if (result.outcome == exif_write_result::verdict::failed)
        result.reason = tr("the metadata tool reported an error, but changed the file");
    return result;
}

exif_command_result exiftool::run_arguments(const QStringList& arguments)
{
    exif_command_result result;
    exiftool_worker_init();
    QString command;
    for (const QString& argument : arguments) {
        if (argument.contains(QChar(0))) {
            qWarning("%s: Refusing an argument holding a zero character.", Q_FUNC_INFO);
            return result;
        }
        command += as_argument_line(argument) + QLatin1Char('\n');
    }
    result.answered = run_command(command.toUtf8(), &result.output, &result.messages, &result.timed_out);
    return result;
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
    // Held throughout, so that a shutdown on another thread (the GUI thread on quit, say) returns only once the
    // bridge is down, and a command from another thread waits for a fresh bridge instead of meeting a dying one.
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (!worker_thread)
        return;
    bool stopped = false;
    if (!QMetaObject::invokeMethod(worker, "shutdown", Qt::BlockingQueuedConnection, Q_RETURN_ARG(bool, stopped)))
        qWarning("Failed to call shutdown method on exiftool worker");
    qInfo("%s: Worker shutdown: %s", Q_FUNC_INFO, stopped ? "Ok" : "Failed");

    // The worker goes with its thread's event loop, on that thread; the thread object once the thread has ended.
    worker->deleteLater();
    worker = nullptr;
    QThread* thread = std::exchange(worker_thread, nullptr);
    thread->quit();
    if (!thread->wait(10000)) {
        qWarning("%s: The worker thread did not stop; leaving it.", Q_FUNC_INFO);
        return;
    }
    delete thread;
}

void exiftool::verbose(bool value)
{
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (worker)
        worker->verbose_writes = value;
}

void exiftool::set_command_timeout(int ms)
{
    timeout_ms = ms;
}

int exiftool::command_timeout()
{
    return timeout_ms;
}

void exiftool::do_ping(bool value)
{
    std::lock_guard<std::mutex> lock(bridge_mutex);
    if (worker)
        worker->ping_enabled = value;
}

} // namespace vtl
