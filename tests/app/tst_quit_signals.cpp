// SIGTERM, SIGINT and SIGHUP quit the program the way closing its window does: the bridge from the handlers to the GUI
// thread in this process; the program's start-up, window and actions in a child that the test signals; and the
// built program itself.
#include "action_state.h"
#include "file_batch.h"
#include "quit_signals.h"
#include "startup.h"

#include "engine/table_data_model.h"

#include "vtl/button_dark.h"
#include "vtl/exiftool.h"
#include "vtl/form_widgets.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <memory>
#include <thread>

#include <unistd.h>

#include "child_process.h"
#include "gps_files.h"
#include "modal_dialog.h"
#include "owned_process.h"
#include "test_main.h"

using test_support::children_of;
using test_support::file_contents;
using test_support::process_alive;

namespace {

void say(const QString& key, const QString& value)
{
    std::printf("%s=%s\n", qPrintable(key), qPrintable(value));
    std::fflush(stdout);
}

// Names each modal widget once as it shows (a message box by the first line of its text) and leaves it open.
std::unique_ptr<QTimer> report_modal_widgets()
{
    auto timer = std::make_unique<QTimer>();
    QObject::connect(timer.get(), &QTimer::timeout, [last = QPointer<QWidget>()]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last)
            return;
        last = modal;
        const auto* box = qobject_cast<QMessageBox*>(modal);
        say(QStringLiteral("modal"), box ? box->text().section(QLatin1Char('\n'), 0, 0) : modal->windowTitle());
    });
    timer->start(10);
    return timer;
}

// The program as main starts it, in set-position mode, with the paths of its command line loaded. Once they
// are, it clicks Sync ("sync"), then Undo ("undo"), or it opens the settings dialog at once ("settings"). It
// reports the rows in table order, the start and end of the sync and the undo, every modal widget, and how its
// event loop ended.
int program_scenario(int argc, char** argv, const QByteArray& scenario)
{
    startup::prepare_process();
    orbalin_application app(argc, argv);
    startup::quit_on_signals(app);
    MainWindow* window = startup::show_main_window(app);
    const QPointer<MainWindow> guard(window);
    const auto modal_report = report_modal_widgets();
    window->radio_set_position->click();
    window->edit_latitude->setText(QStringLiteral("7"));
    window->edit_longitude->setText(QStringLiteral("8"));
    startup::post_open_request(app, QByteArrayList(argv, argv + argc));

    // Holds the undo between two files once half of them are back, while the file the test names is there, and
    // reports how many are left.
    QTimer hold;
    int hold_at = 0;
    const QString hold_while = qEnvironmentVariable("HOLD_UNDO_WHILE");
    QObject::connect(&hold, &QTimer::timeout, [&] {
        if (!window->actions().running() || int(window->undo_info.size()) > hold_at)
            return;
        hold.stop();
        say(QStringLiteral("held"), QString::number(window->undo_info.size()));
        if (qEnvironmentVariableIsSet("CLOSE_WHEN_HELD"))
            window->close();
        const QDeadlineTimer deadline(60000);
        while (QFileInfo::exists(hold_while) && !deadline.hasExpired())
            QThread::msleep(5);
    });

    QTimer start;
    QObject::connect(&start, &QTimer::timeout, [&] {
        if (scenario == "settings") {
            start.stop();
            window->button_settings->click();
            return;
        }
        if (window->actions().running() || window->model->rowCount() == 0)
            return;
        start.stop();
        for (int row = 0; row < window->model->rowCount(); ++row)
            say(QStringLiteral("row"), window->model->data(window->model->index(row, 0), Qt::UserRole).toString());
        // Loaded by the real tool, written by the one the test chose.
        const QByteArray write_tool = qgetenv("WRITE_TOOL_SCRIPT");
        if (!write_tool.isEmpty()) {
            vtl::exiftool::shutdown();
            qputenv("VTL_EXIFTOOL_SCRIPT", write_tool);
        }
        say(QStringLiteral("syncing"), QString());
        window->button_sync->click();
        say(QStringLiteral("synced"), QString::number(window->undo_info.size()));
        if (scenario != "undo")
            return;
        hold_at = int(window->undo_info.size()) / 2;
        hold.start(0);
        say(QStringLiteral("undoing"), QString());
        window->button_undo->click();
        say(QStringLiteral("undone"), QString::number(window->undo_info.size()));
    });
    // Ctrl+Q once the file that the test makes when it has looked at the program is there.
    QTimer shortcut;
    const QString quit_when = qEnvironmentVariable("QUIT_BY_SHORTCUT_WHEN");
    QObject::connect(&shortcut, &QTimer::timeout, [&] {
        if (quit_when.isEmpty() || !QFileInfo::exists(quit_when) || start.isActive())
            return;
        shortcut.stop();
        QApplication::setActiveWindow(window);
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
    });
    shortcut.start(10);
    start.start(10);

    const int code = app.exec();
    say(QStringLiteral("exit"), QString::number(code));
    say(QStringLiteral("window_deleted"), guard.isNull() ? QStringLiteral("true") : QStringLiteral("false"));
    return code;
}

int run_scenario(int argc, char** argv)
{
    const QByteArray scenario = qgetenv(scenario_variable);
    if (scenario == "sync" || scenario == "undo" || scenario == "settings")
        return program_scenario(argc, argv, scenario);
    return 99;
}

// The cache and state folder of a program started with the temporary folder.
QString cache_folder(const QString& temporary_folder)
{
    return temporary_folder + QStringLiteral(".cache");
}

// The test program in a scenario, or the built program, started in a process group of its own so that a signal
// can go to the whole group as Ctrl+C in a terminal sends it. It dies with the test, and its group is killed when
// the object goes while it still runs.
class started_program : public test_support::owned_process
{
public:
    explicit started_program(const QString& temporary_folder, const QMap<QString, QString>& environment = {})
    {
        QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
        variables.insert(QStringLiteral("TMPDIR"), temporary_folder);
        variables.insert(QStringLiteral("XDG_CACHE_HOME"), cache_folder(temporary_folder));
        variables.insert(QStringLiteral("XDG_STATE_HOME"), cache_folder(temporary_folder));
        for (auto it = environment.cbegin(); it != environment.cend(); ++it)
            variables.insert(it.key(), it.value());
        setProcessEnvironment(variables);
    }

    void start_scenario(const QByteArray& scenario, const QStringList& arguments)
    {
        QProcessEnvironment variables = processEnvironment();
        variables.insert(QString::fromLatin1(scenario_variable), QString::fromLatin1(scenario));
        setProcessEnvironment(variables);
        start(QCoreApplication::applicationFilePath(), arguments);
    }

    // The values of the report lines "key=value" so far.
    QStringList values(const QString& key)
    {
        out += readAllStandardOutput();
        QStringList found;
        for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n')))
            if (line.startsWith(key + QLatin1Char('=')))
                found << line.mid(key.size() + 1);
        return found;
    }

    // The value of the first line for the key, waiting for it; null when none comes in time.
    QString wait_for(const QString& key, int ms = 60000)
    {
        const QDeadlineTimer deadline(ms);
        while (values(key).isEmpty() && !deadline.hasExpired() && state() != QProcess::NotRunning)
            waitForReadyRead(20);
        return values(key).value(0);
    }

    QByteArray errors()
    {
        err += readAllStandardError();
        return err;
    }

    QString report()
    {
        values(QString());
        return QString::fromUtf8("The program " + ending() + ".\n" + out + "\n--- standard error:\n" + errors());
    }

    void send(int number, bool to_group = false)
    {
        ::kill(to_group ? -pid_t(processId()) : pid_t(processId()), number);
    }

    // Whether the program ended by itself, in time, with exit code 0.
    bool ended_normally(int ms = 30000)
    {
        return waitForFinished(ms) && exitStatus() == QProcess::NormalExit && exitCode() == 0;
    }

private:
    QByteArray out;
    QByteArray err;
};

// The names of the files, in order.
QStringList names(const QStringList& paths)
{
    QStringList found;
    for (const QString& path : paths)
        found << QFileInfo(path).fileName();
    return found;
}

// What the folder holds, hidden entries too, by name.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// The folders of undo copies that programs made under the cache folder.
QStringList undo_folders(const QString& cache)
{
    QStringList found;
    QDirIterator it(cache, {QStringLiteral("undo-*"), QStringLiteral(".undo-*")}, QDir::Dirs | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

QString signal_name(int number)
{
    return QString::fromLatin1(quit_signals::name(number));
}

volatile std::sig_atomic_t earlier_handler_calls = 0;

void earlier_handler(int)
{
    earlier_handler_calls = earlier_handler_calls + 1;
}

// Puts back the actions of SIGTERM, SIGINT and SIGHUP that the test framework installed.
class saved_actions
{
public:
    saved_actions()
    {
        ::sigaction(SIGTERM, nullptr, &term);
        ::sigaction(SIGINT, nullptr, &interrupt);
        ::sigaction(SIGHUP, nullptr, &hangup);
    }
    ~saved_actions()
    {
        ::sigaction(SIGTERM, &term, nullptr);
        ::sigaction(SIGINT, &interrupt, nullptr);
        ::sigaction(SIGHUP, &hangup, nullptr);
    }
    saved_actions(const saved_actions&) = delete;
    saved_actions& operator=(const saved_actions&) = delete;

private:
    struct sigaction term = {};
    struct sigaction interrupt = {};
    struct sigaction hangup = {};
};

struct sigaction action_of(int number)
{
    struct sigaction action = {};
    ::sigaction(number, nullptr, &action);
    return action;
}

// The handler of the signal, as a number that QCOMPARE can show.
quintptr handler_of(int number)
{
    return reinterpret_cast<quintptr>(action_of(number).sa_handler);
}

} // namespace

Q_DECLARE_METATYPE(file_batch::on_stop)

class tst_quit_signals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void handler_hands_the_signal_to_the_thread_data();
    void handler_hands_the_signal_to_the_thread();
    void second_signal_is_one_more_request();
    void earlier_actions_come_back();
    void hangup_ignored_by_nohup_stays_ignored();
    void quit_stops_or_finishes_the_batch_data();
    void quit_stops_or_finishes_the_batch();

    void idle_program_quits_data();
    void idle_program_quits();
    void built_program_quits_data();
    void built_program_quits();
    void open_dialog_dismissed_by_the_quit_data();
    void open_dialog_dismissed_by_the_quit();
    void sync_stops_after_the_file_in_hand();
    void held_write_finished_before_the_end_data();
    void held_write_finished_before_the_end();
    void undo_finished_before_the_end_data();
    void undo_finished_before_the_end();

private:
    // Copies of one photo in a new folder, named so that the table lists them in name order.
    QStringList photos(int count, const QStringList& assignments = {});

    QTemporaryDir dir;
    int folders = 0;
};

void tst_quit_signals::initTestCase()
{
    QVERIFY(dir.isValid());
}

void tst_quit_signals::init()
{
    QSettings(QStringLiteral("Vantorel"), QStringLiteral("Orbalin")).clear();
}

QStringList tst_quit_signals::photos(int count, const QStringList& assignments)
{
    const QString folder = dir.filePath(QStringLiteral("photos%1").arg(++folders));
    const QString original = folder + QStringLiteral(".jpg");
    if (!QDir().mkpath(folder) || !test_support::make_tagged_jpeg(original, assignments))
        return {};
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/photo_%2.jpg").arg(folder).arg(i, 3, 10, QLatin1Char('0'));
        if (!QFile::copy(original, path))
            return {};
        paths << path;
    }
    return paths;
}

void tst_quit_signals::handler_hands_the_signal_to_the_thread_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("other_thread");

    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGTERM handled on another thread") << int(SIGTERM) << true;
}

void tst_quit_signals::handler_hands_the_signal_to_the_thread()
{
    QFETCH(int, number);
    QFETCH(bool, other_thread);
    const saved_actions restore;
    quit_signals bridge;
    QVERIFY(bridge.installed());
    QSignalSpy received(&bridge, &quit_signals::received);

    if (other_thread)
        std::thread([number] { ::raise(number); }).join();
    else
        ::raise(number);
    // Nothing is handed over inside the handler: it reaches the thread through its event loop.
    QCOMPARE(received.count(), 0);
    QVERIFY(received.wait(5000));
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), number);
}

void tst_quit_signals::second_signal_is_one_more_request()
{
    const saved_actions restore;
    quit_signals bridge;
    QSignalSpy received(&bridge, &quit_signals::received);
    for (const int number : {SIGTERM, SIGINT, SIGHUP}) {
        // The handler stays through a signal: neither reset to the default action nor cutting off a system call.
        const struct sigaction action = action_of(number);
        QVERIFY(action.sa_flags & SA_RESTART);
        QVERIFY(!(action.sa_flags & SA_RESETHAND));
    }
    ::raise(SIGTERM);
    ::raise(SIGTERM);
    ::raise(SIGINT);
    ::raise(SIGHUP);
    QTRY_COMPARE(received.count(), 4);
    QCOMPARE(received.at(0).at(0).toInt(), int(SIGTERM));
    QCOMPARE(received.at(1).at(0).toInt(), int(SIGTERM));
    QCOMPARE(received.at(2).at(0).toInt(), int(SIGINT));
    QCOMPARE(received.at(3).at(0).toInt(), int(SIGHUP));
    QCOMPARE(handler_of(SIGTERM), handler_of(SIGINT));
    QCOMPARE(handler_of(SIGTERM), handler_of(SIGHUP));
}

void tst_quit_signals::earlier_actions_come_back()
{
    const saved_actions restore;
    struct sigaction earlier = {};
    earlier.sa_handler = earlier_handler;
    sigemptyset(&earlier.sa_mask);
    ::sigaction(SIGTERM, &earlier, nullptr);
    ::sigaction(SIGINT, &earlier, nullptr);
    ::sigaction(SIGHUP, &earlier, nullptr);
    earlier_handler_calls = 0;
    {
        quit_signals bridge;
        QVERIFY(handler_of(SIGTERM) != reinterpret_cast<quintptr>(earlier_handler));
        ::raise(SIGTERM);
        QCOMPARE(int(earlier_handler_calls), 0);
    }
    QCOMPARE(handler_of(SIGTERM), reinterpret_cast<quintptr>(earlier_handler));
    QCOMPARE(handler_of(SIGINT), reinterpret_cast<quintptr>(earlier_handler));
    QCOMPARE(handler_of(SIGHUP), reinterpret_cast<quintptr>(earlier_handler));
    ::raise(SIGINT);
    QCOMPARE(int(earlier_handler_calls), 1);

    // The signal that reached the first bridge as it went is no request to the next one.
    quit_signals next;
    QSignalSpy received(&next, &quit_signals::received);
    QTest::qWait(50);
    QCOMPARE(received.count(), 0);
}

// Started by nohup, the program outlives its terminal: it leaves an ignored SIGHUP ignored.
void tst_quit_signals::hangup_ignored_by_nohup_stays_ignored()
{
    const saved_actions restore;
    std::signal(SIGHUP, SIG_IGN);
    quit_signals bridge;
    QVERIFY(bridge.installed());
    QSignalSpy received(&bridge, &quit_signals::received);
    QCOMPARE(handler_of(SIGHUP), reinterpret_cast<quintptr>(SIG_IGN));
    QVERIFY(handler_of(SIGTERM) != reinterpret_cast<quintptr>(SIG_DFL));
    ::raise(SIGHUP);
    QTest::qWait(50);
    QCOMPARE(received.count(), 0);
}

void tst_quit_signals::quit_stops_or_finishes_the_batch_data()
{
    QTest::addColumn<file_batch::on_stop>("when_stopped");
    QTest::addColumn<QList<int>>("steps_run");

    QTest::newRow("a batch that stops") << file_batch::on_stop::stop << QList<int>({0, 1});
    QTest::newRow("a batch that finishes, as an undo") << file_batch::on_stop::finish << QList<int>({0, 1, 2, 3, 4});
}

void tst_quit_signals::quit_stops_or_finishes_the_batch()
{
    QFETCH(file_batch::on_stop, when_stopped);
    QFETCH(QList<int>, steps_run);
    QProgressDialog progress;
    action_state actions;
    action_state::scope running(actions);
    QList<int> steps;
    file_batch::run_with_progress(
        actions, &progress, 5,
        [&](int i) {
            steps << i;
            if (i == 1)
                actions.request_stop();
        },
        when_stopped);
    QCOMPARE(steps, steps_run);
    QVERIFY(!progress.isVisible());

    // The warning after the batch would wait for an answer that never comes.
    const message_box_answers boxes({});
    file_batch::warn_with_file_list(actions, nullptr, QStringLiteral("These files:"), {QStringLiteral("a.jpg")},
                                    "Files");
    QTest::qWait(50);
    QVERIFY(boxes.seen().empty());
}

void tst_quit_signals::idle_program_quits_data()
{
    QTest::addColumn<int>("number"); // 0 for Ctrl+Q
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("Ctrl+Q") << 0;
}

// After a sync the window holds an undo folder and a running tool; the normal teardown removes both, whether a
// signal or the quit shortcut ends the program.
void tst_quit_signals::idle_program_quits()
{
    QFETCH(int, number);
    const QStringList paths = photos(3);
    QVERIFY(!paths.isEmpty());
    QTemporaryDir temporary(dir.filePath(QStringLiteral("tmp-XXXXXX")));
    const QString quit_when = temporary.path() + QStringLiteral(".quit");
    started_program program(temporary.path(), {{"QUIT_BY_SHORTCUT_WHEN", number == 0 ? quit_when : QString()}});
    program.start_scenario("sync", {QFileInfo(paths.first()).path()});
    QVERIFY2(program.wait_for(QStringLiteral("synced")) == QLatin1String("3"), qPrintable(program.report()));
    const QList<qint64> tools = children_of(program.processId());
    QCOMPARE(tools.size(), 1);
    // The window's folder of undo copies.
    QCOMPARE(undo_folders(cache_folder(temporary.path())).size(), 1);
    if (number != 0)
        program.send(number);
    else
        QVERIFY(QFile(quit_when).open(QIODevice::WriteOnly));
    QVERIFY2(program.ended_normally(), qPrintable(program.report()));
    QCOMPARE(program.values(QStringLiteral("exit")), QStringList({"0"}));
    QCOMPARE(program.values(QStringLiteral("window_deleted")), QStringList({"true"}));
    QCOMPARE(program.values(QStringLiteral("modal")), QStringList());
    if (number != 0)
        QVERIFY2(program.errors().contains("Received " + signal_name(number).toLatin1()), program.errors().constData());
    QVERIFY(!process_alive(tools.first()));
    QCOMPARE(entries(temporary.path()), QStringList());
    QCOMPARE(undo_folders(cache_folder(temporary.path())), QStringList());
}

void tst_quit_signals::built_program_quits_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("count");

    QTest::newRow("SIGTERM") << int(SIGTERM) << 1;
    QTest::newRow("SIGINT") << int(SIGINT) << 1;
    QTest::newRow("SIGHUP: the terminal closed") << int(SIGHUP) << 1;
    // Loading a thousand photos takes seconds; the signal comes as the first is read.
    QTest::newRow("SIGTERM while a long load runs") << int(SIGTERM) << 1000;
}

// The program as it is installed, with the folder of the photos on its command line, so that its tool runs.
void tst_quit_signals::built_program_quits()
{
    QFETCH(int, number);
    QFETCH(int, count);
    const QStringList paths = photos(count);
    QVERIFY(!paths.isEmpty());
    const QString folder = QFileInfo(paths.first()).path();
    QTemporaryDir temporary(dir.filePath(QStringLiteral("tmp-XXXXXX")));
    started_program program(temporary.path());
    program.start(QStringLiteral(ORBALIN_PROGRAM), {folder});
    QVERIFY(program.waitForStarted(10000));
    QList<qint64> tools;
    QTRY_VERIFY_WITH_TIMEOUT(!(tools = children_of(program.processId())).isEmpty(), 30000);

    program.send(number);
    QVERIFY2(program.ended_normally(), qPrintable(program.report()));
    QVERIFY2(program.errors().contains("Received " + signal_name(number).toLatin1()), program.errors().constData());
    if (count > 1)
        QVERIFY2(program.errors().contains("Stopped after "), program.errors().constData());
    for (const qint64 tool : tools)
        QVERIFY(!process_alive(tool));
    QCOMPARE(file_contents(paths.first()), file_contents(folder + QStringLiteral(".jpg")));
    QCOMPARE(entries(temporary.path()), QStringList());
    QCOMPARE(undo_folders(cache_folder(temporary.path())), QStringList());
}

void tst_quit_signals::open_dialog_dismissed_by_the_quit_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("dialog");

    const QString overwrite = QStringLiteral("Some loaded images already had GPS data which would be overwritten");
    QTest::newRow("question before a sync, SIGTERM") << QByteArray("sync") << int(SIGTERM) << overwrite;
    QTest::newRow("question before a sync, SIGINT") << QByteArray("sync") << int(SIGINT) << overwrite;
    QTest::newRow("settings dialog, SIGTERM") << QByteArray("settings") << int(SIGTERM) << QStringLiteral("Settings");
}

// A modal dialog runs an event loop of its own, within a sync's questions or outside any action: the quit
// dismisses it and still ends the program; a dismissed question writes nothing.
void tst_quit_signals::open_dialog_dismissed_by_the_quit()
{
    QFETCH(QByteArray, scenario);
    QFETCH(int, number);
    QFETCH(QString, dialog);
    const QStringList paths =
        photos(3, {"-GPS:GPSLatitude=1.5", "-GPS:GPSLatitudeRef=N", "-GPS:GPSLongitude=2.5", "-GPS:GPSLongitudeRef=E"});
    QVERIFY(!paths.isEmpty());
    const QByteArray before = file_contents(paths.first());
    QTemporaryDir temporary(dir.filePath(QStringLiteral("tmp-XXXXXX")));
    started_program program(temporary.path());
    program.start_scenario(scenario, scenario == "sync" ? QStringList{QFileInfo(paths.first()).path()} : QStringList());

    const QString shown = program.wait_for(QStringLiteral("modal"));
    QVERIFY2(shown.startsWith(dialog), qPrintable(program.report()));
    program.send(number);
    QVERIFY2(program.ended_normally(), qPrintable(program.report()));
    QCOMPARE(program.values(QStringLiteral("exit")), QStringList({"0"}));
    QCOMPARE(program.values(QStringLiteral("window_deleted")), QStringList({"true"}));
    QCOMPARE(program.values(QStringLiteral("modal")).size(), 1);
    for (const QString& path : paths)
        QCOMPARE(file_contents(path), before);
    QCOMPARE(entries(temporary.path()), QStringList());
    QCOMPARE(undo_folders(cache_folder(temporary.path())), QStringList());
}

// A logout during a sync of many files with the real tool: the file being written when the signal comes is
// finished, the rest stay as they were, and the program ends as if its window had been closed. The first photo
// cannot be written: the failure goes to standard error, without a box that nobody would answer.
void tst_quit_signals::sync_stops_after_the_file_in_hand()
{
    const int count = 200;
    const QStringList paths = photos(count);
    QVERIFY(!paths.isEmpty());
    const QString folder = QFileInfo(paths.first()).path();
    const QByteArray before = file_contents(paths.first());
    test_support::read_only_file locked(paths.first());
    if (!locked.holds())
        QSKIP("this system lets the test user write into read-only files");
    QTemporaryDir temporary(dir.filePath(QStringLiteral("tmp-XXXXXX")));
    started_program program(temporary.path());
    program.start_scenario("sync", {folder});
    QVERIFY2(!program.wait_for(QStringLiteral("syncing")).isNull(), qPrintable(program.report()));
    const QStringList rows = program.values(QStringLiteral("row"));
    QCOMPARE(rows, paths);
    const QList<qint64> tools = children_of(program.processId());

    QVERIFY(QTest::qWaitFor([&] { return file_contents(rows.at(1)) != before; }, 30000));
    program.send(SIGTERM);
    QVERIFY2(program.ended_normally(), qPrintable(program.report()));
    QCOMPARE(program.values(QStringLiteral("exit")), QStringList({"0"}));
    QCOMPARE(program.values(QStringLiteral("window_deleted")), QStringList({"true"}));
    QCOMPARE(program.values(QStringLiteral("modal")), QStringList());
    QVERIFY2(program.errors().contains("Stopped after "), program.errors().constData());
    QVERIFY2(program.errors().contains("Files not changed as planned:\n" + rows.first().toUtf8() + " \u2014 "),
             program.errors().constData());

    // Written files first, in table order, each whole: it decodes and holds the position; then untouched ones.
    QCOMPARE(file_contents(rows.first()), before);
    int written = 1;
    while (written < count && file_contents(rows.at(written)) != before)
        ++written;
    QVERIFY2(written > 1 && written < count, qPrintable(QString::number(written)));
    for (int i = written; i < count; ++i)
        QCOMPARE(file_contents(rows.at(i)), before);
    for (int i = 1; i < written; ++i) {
        QVERIFY2(!QImage(rows.at(i)).isNull(), qPrintable(rows.at(i)));
        const QByteArray gps = test_support::gps_state(rows.at(i));
        QVERIFY2(gps.contains("-GPS:GPSLatitude=7\n") && gps.contains("-GPS:GPSLongitude=8\n"), gps.constData());
    }
    for (const qint64 tool : tools)
        QVERIFY(!process_alive(tool));
    QCOMPARE(entries(folder), names(paths));
    QCOMPARE(entries(temporary.path()), QStringList());
    QCOMPARE(undo_folders(cache_folder(temporary.path())), QStringList());
}

void tst_quit_signals::held_write_finished_before_the_end_data()
{
    QTest::addColumn<QList<int>>("numbers");
    QTest::addColumn<bool>("to_group");

    QTest::newRow("SIGTERM") << QList<int>{SIGTERM} << false;
    QTest::newRow("SIGINT") << QList<int>{SIGINT} << false;
    QTest::newRow("SIGTERM, then SIGINT while the write goes on") << QList<int>{SIGTERM, SIGINT} << false;
    QTest::newRow("Ctrl+C in a terminal: SIGINT to the process group") << QList<int>{SIGINT} << true;
}

// The tool holds the third write halfway through copying its new version over the photo while the signals come:
// the program waits for that write, writes nothing after it, and closes the tool as it quits.
void tst_quit_signals::held_write_finished_before_the_end()
{
    QFETCH(QList<int>, numbers);
    QFETCH(bool, to_group);
    const QStringList paths = photos(5);
    QVERIFY(!paths.isEmpty());
    const QByteArray before = file_contents(paths.first());
    const QString new_version = dir.filePath(QStringLiteral("new%1.jpg").arg(folders));
    QVERIFY(test_support::make_jpeg(new_version, 64, 48));
    const QByteArray after = file_contents(new_version);
    const QString hold = dir.filePath(QStringLiteral("hold%1").arg(folders));
    const QString seen = dir.filePath(QStringLiteral("seen%1").arg(folders));

    QTemporaryDir temporary(dir.filePath(QStringLiteral("tmp-XXXXXX")));
    started_program program(temporary.path(), {{"WRITE_TOOL_SCRIPT", QFINDTESTDATA("../vtl/fake_exiftool.pl")},
                                               {"FAKE_EXIFTOOL_MODE", "write"},
                                               {"FAKE_EXIFTOOL_NEW", new_version},
                                               {"FAKE_EXIFTOOL_HOLD", hold},
                                               {"FAKE_EXIFTOOL_HOLD_WRITE", "3"},
                                               {"FAKE_EXIFTOOL_SEEN", seen}});
    program.start_scenario("sync", {QFileInfo(paths.first()).path()});
    QVERIFY2(!program.wait_for(QStringLiteral("syncing")).isNull(), qPrintable(program.report()));
    const QStringList rows = program.values(QStringLiteral("row"));
    QCOMPARE(rows.size(), paths.size());
    QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(hold); }, 30000), qPrintable(program.report()));
    QCOMPARE(file_contents(hold), rows.at(2).toUtf8() + '\n');
    const QList<qint64> tools = children_of(program.processId());
    QCOMPARE(tools.size(), 1);

    for (const int number : numbers) {
        program.send(number, to_group);
        QTest::qWait(100);
    }
    QTest::qWait(200);
    QCOMPARE(program.state(), QProcess::Running);
    QVERIFY(process_alive(tools.first()));
    QVERIFY(QFile::remove(hold));

    QVERIFY2(program.ended_normally(), qPrintable(program.report()));
    QCOMPARE(program.values(QStringLiteral("exit")), QStringList({"0"}));
    QCOMPARE(program.values(QStringLiteral("window_deleted")), QStringList({"true"}));
    QCOMPARE(program.values(QStringLiteral("modal")), QStringList());
    for (int i = 0; i < rows.size(); ++i)
        QVERIFY2(file_contents(rows.at(i)) == (i <= 2 ? after : before), qPrintable(rows.at(i)));
    QVERIFY(file_contents(seen).endsWith("close\n"));
    QVERIFY(!process_alive(tools.first()));
    QCOMPARE(entries(QFileInfo(paths.first()).path()), names(paths));
    QCOMPARE(entries(temporary.path()), QStringList());
    QCOMPARE(undo_folders(cache_folder(temporary.path())), QStringList());
}

void tst_quit_signals::undo_finished_before_the_end_data()
{
    QTest::addColumn<int>("number");

    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGKILL: the next start finishes it") << int(SIGKILL);
    QTest::newRow("the window closed") << 0;
}

// A quit during an undo, held between two files with half of them back, waits for the whole undo: every photo is
// back byte for byte and no copy is left, but for the last photo, which another program changed meanwhile: its copy
// is kept beside it, and the warning that names it goes to standard error alone. A killed program leaves the rest
// to the next start, which names them.
void tst_quit_signals::undo_finished_before_the_end()
{
    QFETCH(int, number);
    const int count = 40;
    const QStringList paths = photos(count);
    QVERIFY(!paths.isEmpty());
    const QString folder = QFileInfo(paths.first()).path();
    const QByteArray before = file_contents(paths.first());
    QTemporaryDir temporary(dir.filePath(QStringLiteral("tmp-XXXXXX")));
    const QString hold = temporary.path() + QStringLiteral(".hold");
    QVERIFY(QFile(hold).open(QIODevice::WriteOnly));
    QMap<QString, QString> environment{{"HOLD_UNDO_WHILE", hold}};
    if (number == 0)
        environment.insert(QStringLiteral("CLOSE_WHEN_HELD"), QStringLiteral("1"));
    started_program program(temporary.path(), environment);
    program.start_scenario("undo", {folder});
    const QString held = program.wait_for(QStringLiteral("held"));
    QVERIFY2(!held.isNull(), qPrintable(program.report()));
    const QStringList rows = program.values(QStringLiteral("row"));
    QCOMPARE(rows, paths);
    QCOMPARE(program.values(QStringLiteral("synced")), QStringList({QString::number(count)}));
    // The files not back yet are the last ones.
    const int left = held.toInt();
    QVERIFY2(left > 1 && left <= count / 2, qPrintable(held));
    for (int i = 0; i < count; ++i)
        QVERIFY2((file_contents(rows.at(i)) == before) == (i < count - left), qPrintable(rows.at(i)));
    const QList<qint64> tools = children_of(program.processId());
    const QString changed = rows.last();
    {
        QFile file(changed);
        QVERIFY(file.open(QIODevice::Append));
        QCOMPARE(file.write("changed"), qint64(7));
    }
    const QByteArray changed_bytes = file_contents(changed);
    const QString kept = changed + QStringLiteral(".undo-copy");

    if (number != 0)
        program.send(number);
    QVERIFY(QFile::remove(hold));
    if (number == SIGKILL) {
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::CrashExit);
        for (const qint64 tool : tools)
            QTRY_VERIFY_WITH_TIMEOUT(!process_alive(tool), 30000);
        for (int i = count - left; i < count; ++i)
            QVERIFY2(file_contents(rows.at(i)) != before, qPrintable(rows.at(i)));

        started_program next(temporary.path());
        next.start(QStringLiteral(ORBALIN_PROGRAM), QStringList());
        const QByteArray heading = "Writes of an earlier run settled:\n";
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         next.waitForReadyRead(20);
                         return next.errors().contains(heading) && next.errors().endsWith('\n');
                     },
                     30000),
                 qPrintable(next.report()));
        QStringList told;
        for (int i = count - left; i < count - 1; ++i)
            told << rows.at(i) + QString::fromUtf8(" \u2014 ") +
                        QStringLiteral("the program ended during an undo, which was finished for this file");
        told << changed + QString::fromUtf8(" \u2014 ") +
                    QStringLiteral("an undo of it did not end, and the file was changed since; it was left as it is; "
                                   "the file as it was before the edit is kept as ") +
                    kept;
        const QByteArray errors = next.errors();
        QCOMPARE(QString::fromUtf8(errors.mid(errors.indexOf(heading) + heading.size())).trimmed(),
                 told.join(QLatin1Char('\n')));
        next.send(SIGTERM);
        QVERIFY2(next.ended_normally(), qPrintable(next.report()));
    } else {
        QVERIFY2(program.ended_normally(), qPrintable(program.report()));
        QCOMPARE(program.values(QStringLiteral("undone")), QStringList({"0"}));
        QCOMPARE(program.values(QStringLiteral("exit")), QStringList({"0"}));
        QCOMPARE(program.values(QStringLiteral("window_deleted")), QStringList({"true"}));
        QCOMPARE(program.values(QStringLiteral("modal")), QStringList());
        const QByteArray errors = program.errors();
        if (number != 0)
            QVERIFY2(errors.contains("Received " + signal_name(number).toLatin1()), errors.constData());
        QVERIFY2(errors.contains("files left: this action is finished before the program quits."), errors.constData());
        QVERIFY2(!errors.contains("Stopped after "), errors.constData());
        QVERIFY2(errors.contains("Files not changed as planned:\n" + changed.toUtf8() +
                                 " \u2014 it was changed by another program since the edit; not restored; the file "
                                 "as it was before the edit is kept as " +
                                 kept.toUtf8() + '\n'),
                 errors.constData());
        for (const qint64 tool : tools)
            QVERIFY(!process_alive(tool));
    }
    for (const QString& path : paths)
        QVERIFY2(file_contents(path) == (path == changed ? changed_bytes : before), qPrintable(path));
    QCOMPARE(file_contents(kept), before);
    QCOMPARE(entries(folder), names(paths + QStringList(kept)));
    QCOMPARE(entries(temporary.path()), QStringList());
    QCOMPARE(undo_folders(cache_folder(temporary.path())), QStringList());
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(scenario_variable))
        return run_scenario(argc, argv);
    test_support::prepare_environment();
    QApplication app(argc, argv);
    tst_quit_signals test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit_signals.moc"
