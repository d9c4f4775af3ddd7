/*
 * Tests the process-wide Qt message handler by starting this same binary again as a child process
 * for each case. The child reads the scenario name from the environment variable named by
 * scenario_variable and does the work in run_scenario. The test slots call run_child with a
 * scenario and key=value arguments, then compare the child's exit status, exit code and captured
 * standard output and error with expected bytes. Child scenarios do one of three things: emit a
 * single message through QMessageLogger; raise qFatal under a running QApplication while
 * watch_message_boxes reports and answers each box; or let threads log while the hook and context
 * flag keep changing.
 */
#include "vtl/message_handler.h"

#include "child_process.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <thread>
#include <vector>

// The handler is process-wide, so every case runs in a child.
namespace {

// Flushes at once so each report line lands on standard error in the order it was written, next to
// the handler's own output, which the tests compare byte for byte.
void write_stderr(const QByteArray& bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

// Arguments "key=value"; "\0" in msg stands for a NUL character.
int emit_message(const QStringList& arguments)
{
    // Splits each argument at its first '=': section(0, 0) gives the key and section(1) gives
    // everything after it, so "msg=a=b" yields msg → "a=b". A repeated key keeps the last value,
    // since QMap::insert overwrites.
    QMap<QString, QString> options;
    for (const QString& argument : arguments)
        options.insert(argument.section(QLatin1Char('='), 0, 0), argument.section(QLatin1Char('='), 1));
    // The hook echoes each line it receives, prefixed with "hook:", so tests can see what the hook
    // gets apart from the console output.
    if (options.value(QStringLiteral("hook")) == QLatin1String("1"))
        vtl::log_message_hook = [](QString line) { write_stderr("hook:" + line.toUtf8()); };
    // install defaults to "1", so only install=0 passes false, which the "Qt's own handler
    // restored" row expects to give Qt's plain output. context=1 asks for the source position
    // suffix.
    vtl::install_qt_message_handler(options.value(QStringLiteral("install"), QStringLiteral("1")) == QLatin1String("1"),
                                    options.value(QStringLiteral("context")) == QLatin1String("1"));

    // These arrays must outlive the logger, which is handed raw pointers into them. An absent key
    // gives a null pointer rather than an empty string, which is what the "without file" and
    // "without function" rows rely on.
    const QByteArray file = options.value(QStringLiteral("file")).toUtf8();
    const QByteArray function = options.value(QStringLiteral("function")).toUtf8();
    // The line number is fixed at 42 so the source position rows can expect ":42".
    const QMessageLogger logger(options.contains(QStringLiteral("file")) ? file.constData() : nullptr, 42,
                                options.contains(QStringLiteral("function")) ? function.constData() : nullptr);
    // Turns the two characters backslash and zero into a real NUL character so the "line ends at a
    // NUL" row can check that output stops there.
    const QString msg = QString(options.value(QStringLiteral("msg"))).replace(QLatin1String("\\0"), QString(QChar(0)));
    const QLoggingCategory category("orbalin.test");
    const QString type = options.value(QStringLiteral("type"));
    // noquote keeps QDebug from wrapping the QString in quotes. An unknown type emits nothing and
    // the child exits with 0.
    if (type == QLatin1String("debug"))
        logger.debug().noquote() << msg;
    else if (type == QLatin1String("info"))
        logger.info().noquote() << msg;
    else if (type == QLatin1String("warning"))
        logger.warning().noquote() << msg;
    else if (type == QLatin1String("category"))
        logger.warning(category).noquote() << msg;
    else if (type == QLatin1String("critical"))
        logger.critical().noquote() << msg;
    else if (type == QLatin1String("fatal"))
        logger.fatal("%s", qUtf8Printable(msg));
    // Reached only for non-fatal types; a fatal message aborts inside the logger call.
    return 0;
}

// Reports every message box that comes up on standard error, then answers it as told.
void watch_message_boxes(std::function<void(QMessageBox*)> answer)
{
    // Parented to qApp so it lives as long as the application. Polling every 10 ms still finds a
    // box while its own event loop is running, because timers keep firing there.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [answer] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // The "seen" property makes each box get reported and answered once, although the
            // timer keeps firing while the box stays up.
            if (!box || !box->isVisible() || box->property("seen").toBool())
                continue;
            box->setProperty("seen", true);
            // Reports title|text|button count; the tests expect a count of 1.
            write_stderr("box:" + box->windowTitle().toUtf8() + '|' + box->text().toUtf8() + '|' +
                         QByteArray::number(box->buttons().size()) + '\n');
            answer(box);
        }
    });
    poll->start(10);
}

int run_gui_scenario(int argc, char** argv, const QByteArray& scenario)
{
    // Installed before QApplication exists so messages from its constructor also go through the
    // handler.
    vtl::install_qt_message_handler(true, false);
    QApplication app(argc, argv);
    QApplication::setApplicationDisplayName(QStringLiteral("Orbalin"));
    QTranslator translator;
    // Exit code 2 means the resource translation was not found; the test then fails its CrashExit
    // check instead of showing an English box.
    if (scenario == "fatal-box-german") {
        if (!translator.load(QStringLiteral(":/translations/toolkit_de")))
            return 2;
        QCoreApplication::installTranslator(&translator);
    }
    if (scenario == "fatal-box" || scenario == "fatal-box-german") {
        watch_message_boxes([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        // The zero-delay timer raises the fatal once the event loop is running, so the box comes
        // up on the GUI thread of a live application.
        QTimer::singleShot(0, [] { qFatal("boom"); });
    } else if (scenario == "fatal-in-box") {
        // Answering the box with a second fatal raises it inside the handler;
        // fatal_inside_fatal_box expects only the bare "again" line after the box, then an abort.
        watch_message_boxes([](QMessageBox*) { qFatal("again"); });
        QTimer::singleShot(0, [] { qFatal("boom"); });
    } else if (scenario == "fatal-worker") {
        watch_message_boxes([](QMessageBox* box) { box->button(QMessageBox::Ok)->click(); });
        // The fatal_aborts row for this scenario expects only "Fatal: worker\n" on standard error,
        // with no box line, for a fatal raised off the GUI thread.
        QThread* worker = QThread::create([] { qFatal("worker"); });
        // worker is the context object; the start waits until the event loop runs.
        QTimer::singleShot(0, worker, [worker] { worker->start(); });
    }
    // Every scenario here is expected to abort before the event loop returns.
    return app.exec();
}

// Threads log while the main thread keeps replacing and clearing the hook and switching the source position on
// and off: every hook call finds a whole function, and every line reaches the console.
int change_while_logging()
{
    vtl::install_qt_message_handler(true, false);
    constexpr int threads = 4;
    // Counts finished logger threads; the main loop below keeps changing the hook and context flag
    // until all four are done.
    std::atomic<int> done{0};
    std::vector<std::thread> loggers;
    for (int t = 0; t < threads; ++t)
        loggers.emplace_back([&done] {
            // 4 threads × 3000 lines gives the 12000 lines that
            // hook_and_context_change_while_threads_log counts.
            for (int i = 0; i < 3000; ++i)
                QMessageLogger("a.cpp", 1, "void f()").warning("line");
            ++done;
        });
    std::atomic<int> hook_calls{0};
    const QString padding(64, QLatin1Char('x')); // keeps the hook's captures on the heap
    // An odd i sets a hook and an even i clears it, while the context flag is on when i is
    // divisible by 3. Over i = 0..3 this gives off/on, on/off, off/off and on/on, so every
    // combination comes up.
    for (int i = 0; done < threads; ++i) {
        if (i % 2)
            vtl::log_message_hook = [&hook_calls, padding](QString) { ++hook_calls; };
        else
            vtl::log_message_hook = nullptr;
        vtl::install_qt_message_handler(true, i % 3 == 0);
    }
    for (std::thread& logger : loggers)
        logger.join();
    // Cleared before the locals the hook captured by reference go out of scope, so no later
    // message calls into them.
    vtl::log_message_hook = nullptr;
    return 0;
}

// Its destructor logs during static destruction after main returns; line_after_exit expects that
// line to still be formatted as "Warning: late" on standard output.
struct late_logger
{
    ~late_logger() { qWarning("late"); }
};

int run_scenario(int argc, char** argv)
{
    // Anything not matched below goes to run_gui_scenario; argv[0] is left out of the key=value
    // arguments.
    const QByteArray scenario = qgetenv(scenario_variable);
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromUtf8(argv[i]);
    if (scenario == "emit")
        return emit_message(arguments);
    // Without a display, QApplication's constructor raises Qt's fatal through the handler, so
    // fatal_without_display expects an abort and the return is normally not reached.
    if (scenario == "no-display") {
        vtl::install_qt_message_handler(true, false);
        QApplication app(argc, argv);
        return 0;
    }
    if (scenario == "change-while-logging")
        return change_while_logging();
    if (scenario == "late") {
        vtl::install_qt_message_handler(true, false);
        // A function-local static is built here and destroyed only after main returns, after
        // "early" has been logged.
        static late_logger logger;
        qWarning("early");
        return 0;
    }
    return run_gui_scenario(argc, argv, scenario);
}

} // namespace

class tst_message_handler : public QObject
{
    Q_OBJECT

private slots:
    void line_format_data();
    void line_format();
    void hook_sees_raw_message();
    void fatal_aborts_data();
    void fatal_aborts();
    void fatal_without_display();
    void fatal_box_on_gui_thread_data();
    void fatal_box_on_gui_thread();
    void fatal_inside_fatal_box();
    void line_after_exit();
    void hook_and_context_change_while_threads_log();
};

void tst_message_handler::line_format_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("err");

    // Debug, info and warning go to standard output and critical goes to standard error, each
    // prefixed with the type name and ": ".
    QTest::newRow("debug to standard output")
        << QStringList{"type=debug", "msg=hello"} << QByteArray("Debug: hello\n") << QByteArray();
    QTest::newRow("info to standard output")
        << QStringList{"type=info", "msg=hello"} << QByteArray("Info: hello\n") << QByteArray();
    QTest::newRow("warning to standard output")
        << QStringList{"type=warning", "msg=hello"} << QByteArray("Warning: hello\n") << QByteArray();
    QTest::newRow("critical to standard error")
        << QStringList{"type=critical", "msg=hello"} << QByteArray() << QByteArray("Critical: hello\n");
    QTest::newRow("UTF-8 text") << QStringList{"type=warning", "msg=Grüße 東京"} << QByteArray("Warning: Grüße 東京\n")
                                << QByteArray();
    QTest::newRow("named category") << QStringList{"type=category", "msg=hello"}
                                    << QByteArray("Warning: orbalin.test: hello\n") << QByteArray();
    // With the hook set, the expected standard error is still empty, so this exact libpng text is
    // dropped before the hook as well as before the console.
    QTest::newRow("libpng sRGB text suppressed")
        << QStringList{"type=warning", "msg=libpng warning: iCCP: known incorrect sRGB profile", "hook=1"}
        << QByteArray() << QByteArray();
    // The next row adds one character and the line is written, so only the exact text is dropped.
    QTest::newRow("libpng text with more is written")
        << QStringList{"type=warning", "msg=libpng warning: iCCP: known incorrect sRGB profile!"}
        << QByteArray("Warning: libpng warning: iCCP: known incorrect sRGB profile!\n") << QByteArray();
    QTest::newRow("line ends at a NUL") << QStringList{"type=warning", "msg=before\\0after"}
                                        << QByteArray("Warning: before\n") << QByteArray();
    // The suffix " (file:line, function)" appears only when context=1 and both file and function
    // are present, as the three rows after this one show.
    QTest::newRow("source position") << QStringList{"type=warning", "msg=hello", "context=1", "file=src/a.cpp",
                                                    "function=void f(int)"}
                                     << QByteArray("Warning: hello (src/a.cpp:42, void f(int))\n") << QByteArray();
    QTest::newRow("source position without function")
        << QStringList{"type=warning", "msg=hello", "context=1", "file=src/a.cpp"} << QByteArray("Warning: hello\n")
        << QByteArray();
    QTest::newRow("source position without file")
        << QStringList{"type=warning", "msg=hello", "context=1", "function=void f(int)"}
        << QByteArray("Warning: hello\n") << QByteArray();
    QTest::newRow("no source position when not asked")
        << QStringList{"type=warning", "msg=hello", "file=src/a.cpp", "function=void f(int)"}
        << QByteArray("Warning: hello\n") << QByteArray();
    // Qt's default handler prints the bare message to standard error.
    QTest::newRow("Qt's own handler restored")
        << QStringList{"type=warning", "msg=hello", "install=0"} << QByteArray() << QByteArray("hello\n");
}

void tst_message_handler::line_format()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, err);
    const child_result child = run_child("emit", arguments);
    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
    QCOMPARE(child.out, out);
    QCOMPARE(child.err, err);
}

void tst_message_handler::hook_sees_raw_message()
{
    // The pattern changes only the console text after the "Warning: " prefix; the hook receives
    // the line built from the plain message.
    const child_result child =
        run_child("emit", {"type=warning", "msg=hello", "hook=1"}, {{"QT_MESSAGE_PATTERN", "[%{type}] %{message}"}});
    QCOMPARE(child.code, 0);
    QCOMPARE(child.out, QByteArray("Warning: [warning] hello\n"));
    QCOMPARE(child.err, QByteArray("hook:Warning: hello\n"));
}

void tst_message_handler::fatal_aborts_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("err");
    // A fatal before any application object is written and aborts, with nothing on standard output
    // and no box.
    QTest::newRow("before the application object")
        << QByteArray("emit") << QStringList{"type=fatal", "msg=boom"} << QByteArray("Fatal: boom\n");
    QTest::newRow("from a worker thread")
        << QByteArray("fatal-worker") << QStringList() << QByteArray("Fatal: worker\n");
}

void tst_message_handler::fatal_aborts()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, err);
    const child_result child = run_child(scenario, arguments);
    // An abort shows as a crash exit whose code is compared with the signal number SIGABRT.
    QCOMPARE(child.status, QProcess::CrashExit);
    QCOMPARE(child.code, SIGABRT);
    QCOMPARE(child.err, err);
    QCOMPARE(child.out, QByteArray());
}

// Inside the application's constructor, without a display: Qt's own fatal message, a clean abort, no box.
void tst_message_handler::fatal_without_display()
{
    // Asks for the xcb platform and lists the display variables, so the child has no display to
    // connect to.
    const child_result child =
        run_child("no-display", {}, {{"QT_QPA_PLATFORM", "xcb"}}, {"DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY"});
    QCOMPARE(child.status, QProcess::CrashExit);
    QCOMPARE(child.code, SIGABRT);
    // Qt may print other lines first, so the fatal line is accepted at the start or after a
    // newline.
    QVERIFY2(child.err.contains("\nFatal: This application failed to start") ||
                 child.err.startsWith("Fatal: This application failed to start"),
             child.err.constData());
}

void tst_message_handler::fatal_box_on_gui_thread_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QByteArray>("box");
    // Expected title|text; the test appends "|1" for the single button.
    QTest::newRow("English") << QByteArray("fatal-box")
                             << QByteArray(
                                    "Fatal error|Orbalin encountered a fatal error and must be terminated:\nboom");
    QTest::newRow("German") << QByteArray("fatal-box-german")
                            << QByteArray(
                                   "Schwerwiegender Fehler|Orbalin ist auf einen schwerwiegenden Fehler gestoßen "
                                   "und muss beendet werden:\nboom");
}

void tst_message_handler::fatal_box_on_gui_thread()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QByteArray, box);
    const child_result child = run_child(scenario, {});
    QCOMPARE(child.status, QProcess::CrashExit);
    QCOMPARE(child.code, SIGABRT);
    // The line is flushed before the box comes up.
    QCOMPARE(child.err, "Fatal: boom\nbox:" + box + "|1\n");
}

// Qt hands a message raised inside the handler to its own default handler, which aborts: no second box.
void tst_message_handler::fatal_inside_fatal_box()
{
    const child_result child = run_child("fatal-in-box", {});
    QCOMPARE(child.status, QProcess::CrashExit);
    QCOMPARE(child.code, SIGABRT);
    // The box from the first fatal is reported, then the nested fatal prints only "again" through
    // Qt's default handler.
    QCOMPARE(child.err, QByteArray("Fatal: boom\n"
                                   "box:Fatal error|Orbalin encountered a fatal error and must be terminated:\nboom|1\n"
                                   "again\n"));
}

void tst_message_handler::line_after_exit()
{
    const child_result child = run_child("late", {});
    QCOMPARE(child.code, 0);
    // Both lines come out through the handler, the second after main has returned.
    QCOMPARE(child.out, QByteArray("Warning: early\nWarning: late\n"));
}

void tst_message_handler::hook_and_context_change_while_threads_log()
{
    // Three runs give the race more chances to show up.
    for (int run = 0; run < 3; ++run) {
        const child_result child = run_child("change-while-logging", {});
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        const QList<QByteArray> lines = child.out.split('\n');
        // Splitting after the final newline leaves one empty piece, hence the +1. A torn or
        // interleaved line fails the check on each line below.
        QCOMPARE(lines.size(), 4 * 3000 + 1);
        for (const QByteArray& line : lines.mid(0, lines.size() - 1))
            QVERIFY2(line == "Warning: line" || line == "Warning: line (a.cpp:1, void f())", line.constData());
    }
}

int main(int argc, char** argv)
{
    // A child started by run_child carries the scenario variable and skips the test runner.
    if (qEnvironmentVariableIsSet(scenario_variable))
        return run_scenario(argc, argv);
    test_support::prepare_environment();
    QCoreApplication app(argc, argv);
    tst_message_handler test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_message_handler.moc"
