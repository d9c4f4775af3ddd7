/*
 * Tests vtl::application_log, whose window shows standard output, standard error and Qt messages
 * in tabs per source, filters them, runs typed commands, and saves, clears or reports on them.
 * Capture tests run in a child process: when the scenario variable is set, main calls
 * run_scenario, which builds the application and the global log, runs one scenario and writes what
 * the main tab shows into the file named by TST_RESULT, and run_scenario_child reads that back
 * with the child's exit code and streams. The other tests run in this process, each with a fresh
 * log from init and a temporary HOME that cleanup empties, and answer the log's message boxes
 * through box_answerer.
 */
#include "vtl/application_log.h"
#include "vtl/message_handler.h"

#include "child_process.h"
#include "test_main.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <atomic>
#include <csignal>
#include <iostream>
#include <sys/resource.h>
#include <thread>
#include <vector>

Q_DECLARE_METATYPE(QMessageBox::StandardButton)

namespace {

// Names the environment variable through which the parent gives the child the path of its result
// file.
const char result_variable[] = "TST_RESULT";
// Eighty dashes; the saved document puts this ruler after its report and before each tab, which
// main_tab_text and the expected texts rely on.
const QString ruler(80, QLatin1Char('-'));

// Answers every message box that comes up with the given button and remembers its title and text.
class box_answerer : public QObject
{
public:
    // A timer is used because it keeps firing while a modal box runs its own event loop and blocks
    // the code that showed it.
    explicit box_answerer(QMessageBox::StandardButton button) : answer(button)
    {
        connect(&poll, &QTimer::timeout, this, &box_answerer::answer_boxes);
        poll.start(10);
    }

    QStringList boxes;

private:
    void answer_boxes()
    {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            // The answered property keeps a box that is still visible at the next poll from being
            // recorded and answered twice.
            if (!box || !box->isVisible() || box->property("answered").toBool())
                continue;
            box->setProperty("answered", true);
            boxes << box->windowTitle() + QLatin1Char('|') + box->text();
            // A box without the wanted button is rejected, so the code that showed it is not left
            // waiting.
            if (QAbstractButton* button = box->button(answer))
                button->click();
            else
                box->reject();
        }
    }

    QMessageBox::StandardButton answer;
    QTimer poll;
};

// Found by window title, so the translated title must be passed when a translator is installed;
// returns null when no top-level window has that title.
QWidget* log_window(const QString& title = QStringLiteral("Application Log"))
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() == title)
            return widget;
    return nullptr;
}

QLineEdit* filter_line()
{
    return log_window()->findChild<QLineEdit*>();
}

QTabWidget* tab_widget()
{
    return log_window()->findChild<QTabWidget*>();
}

QTextEdit* tab_view(int index)
{
    return qobject_cast<QTextEdit*>(tab_widget()->widget(index));
}

// The default argument is evaluated at each call, so it searches the current log window; the text
// must match exactly, translation included.
QPushButton* button(const QString& text, QWidget* window = log_window())
{
    for (QPushButton* button : window->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// The text of the main tab in the saved document, when it is the only tab.
QString main_tab_text(vtl::application_log& log)
{
    const QString document = log.log_text();
    // An empty result means the ruler and blank line were not found; with the ruler at index 100
    // the tab text starts at 100 + 80 + 2 = 182, past both newlines.
    const int end_of_report = document.indexOf(ruler + QLatin1String("\n\n"));
    return end_of_report < 0 ? QString() : document.mid(end_of_report + ruler.size() + 2);
}

// Child scenarios: the tees are process-wide.

void write_result(const QString& text)
{
    // With the variable unset or the file not openable nothing is written, and the parent then
    // sees an empty result.
    QFile result(qEnvironmentVariable(result_variable));
    if (result.open(QIODevice::WriteOnly))
        result.write(text.toUtf8());
}

// Set by any wait that ran out; run_scenario then exits with code 3, which fails the tests' exit
// code checks.
bool timed_out = false;

template <class Predicate> void wait_for(Predicate done)
{
    // Ten seconds for each wait; QTest::qWaitFor processes events while it polls, so queued output
    // can reach the window meanwhile.
    if (!QTest::qWaitFor(done, 10000))
        timed_out = true;
}

void wait_for_main_tab(vtl::application_log& log, const QString& text)
{
    wait_for([&] { return main_tab_text(log).contains(text); });
}

void capture_scenario(vtl::application_log& log)
{
    log.open_log_window();
    // Eight bytes with an embedded NUL, built as a std::string so the NUL is kept; the parent
    // expects it both in the tab and on the real stdout.
    std::cout << std::string("abc\0def\n", 8) << std::flush;
    std::cerr << "to standard error\n";
    qWarning("warned");
    wait_for_main_tab(log, QStringLiteral("Warning: warned\n"));
    write_result(main_tab_text(log));
}

void split_sequence_scenario(vtl::application_log& log)
{
    log.open_log_window();
    std::cout << std::string(1022, 'a') << "\xc3\xa4";
    // Waiting until the a's show before writing the rest makes the last byte of the two-byte
    // sequence arrive in a later chunk.
    wait_for_main_tab(log, QString(1022, QLatin1Char('a')));
    std::cout << "b\n" << std::flush;
    wait_for_main_tab(log, QStringLiteral("b\n"));
    write_result(main_tab_text(log));
}

void threads_scenario(vtl::application_log& log)
{
    log.open_log_window();
    QVector<QThread*> threads;
    // Four threads log through qWarning and two print whole lines to std::cout, 2000 lines each,
    // 12000 in all, so lost or merged lines show in the parent's comparison.
    for (int t = 0; t < 6; ++t)
        threads << QThread::create([t] {
            for (int i = 0; i < 2000; ++i) {
                if (t < 4)
                    qWarning("thread %d line %d", t, i);
                else
                    std::cout << "thread " + std::to_string(t) + " line " + std::to_string(i) + "\n" << std::flush;
            }
        });
    for (QThread* thread : threads)
        thread->start();
    for (QThread* thread : threads) {
        // Waiting in 5 ms steps with event processing in between keeps the main thread's event
        // loop running while the writers finish.
        while (!thread->wait(5))
            QCoreApplication::processEvents();
        delete thread;
    }
    const int lines = 6 * 2000;
    // Newlines are counted rather than text matched, since lines from different threads arrive in
    // any order.
    wait_for([&] { return main_tab_text(log).count(QLatin1Char('\n')) >= lines; });
    write_result(main_tab_text(log));
}

void hidden_limit_scenario(vtl::application_log& log)
{
    // 200000 lines of about forty bytes are written before the window opens, so the tab gets only
    // what the capture buffer kept meanwhile.
    for (int i = 0; i < 200000; ++i)
        std::cout << "line " + std::to_string(i) + " ..............................\n";
    std::cout << std::flush;
    log.open_log_window();
    wait_for_main_tab(log, QStringLiteral("line 199999 ..............................\n"));
    write_result(main_tab_text(log));
}

void help_scenario(vtl::application_log& log)
{
    log.open_log_window();
    // Mixed case checks that command names match without regard to case.
    filter_line()->setText(QStringLiteral("HeLp"));
    QTest::keyClick(filter_line(), Qt::Key_Return);
    wait_for_main_tab(log, QStringLiteral("    help\n"));
    // The filter line's text follows the bar, so nothing after it shows the command cleared the
    // line.
    write_result(main_tab_text(log) + QLatin1Char('|') + filter_line()->text());
}

// The file size limit makes the write or the flush of the saved log fail.
void write_limit_scenario(vtl::application_log& log, int size)
{
    // Exceeding the file size limit raises SIGXFSZ, whose default action ends the process;
    // ignored, the write just fails.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit unlimited{};
    getrlimit(RLIMIT_FSIZE, &unlimited);
    // A 64-byte cap on file size that keeps the hard limit, so the later setrlimit can raise the
    // soft limit back.
    const rlimit limit{64, unlimited.rlim_max};
    // With 100000 bytes the write itself comes up short; with 10 the data stays in QFile's buffer
    // and the failure comes at the flush.
    log.add_data(QCoreApplication::applicationName(), QString(size, QLatin1Char('x')));
    // QFile keeps a write under 16 KiB in its buffer, so only then is it the flush that fails.
    if (size < 100 && log.log_text().toUtf8().size() >= 16384) {
        write_result(QStringLiteral("document too large"));
        return;
    }
    box_answerer answerer(QMessageBox::Ok);
    // The cap is held only around the save, so the scenario's other output is not affected.
    setrlimit(RLIMIT_FSIZE, &limit);
    button(QStringLiteral("Save to disk"))->click();
    setrlimit(RLIMIT_FSIZE, &unlimited);
    // One line per box, title and text joined by a bar.
    write_result(answerer.boxes.join(QLatin1Char('\n')));
}

// Threads print through the tees, several insertions a line, while the log goes away under them.
int print_through_teardown_scenario(vtl::application_log* log)
{
    // Shared by reference with the threads, which are all joined before this frame ends.
    std::atomic<bool> stop{false};
    std::atomic<int> running{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            // Each thread counts itself in before its loop, so the main thread deletes the log
            // only once all eight are writing.
            ++running;
            for (int i = 0; !stop; ++i) {
                // t % 3 picks the stream: threads 0, 3 and 6 use std::cerr, 1, 4 and 7 std::cout
                // with endl, 2 and 5 qWarning, each line taking several insertions.
                if (t % 3 == 0)
                    std::cerr << "err " << t << ' ' << i << '\n';
                else if (t % 3 == 1)
                    std::cout << "out " << t << ' ' << i << std::endl;
                else
                    qWarning("warning %d %d", t, i);
            }
        });
    while (running < 8)
        std::this_thread::yield();
    // Ten milliseconds of output before and after the delete keep the writers busy on both sides
    // of the teardown.
    QThread::msleep(10);
    delete log;
    QThread::msleep(10);
    stop = true;
    for (std::thread& thread : threads)
        thread.join();
    // The parent checks that this line, written once the log is gone, still reaches the real
    // stdout.
    std::cout << "after the log" << std::endl;
    return 0;
}

int run_scenario(int argc, char** argv)
{
    vtl::install_qt_message_handler(true, false);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    // init creates the one log that instance returns; the scenario deletes it below.
    vtl::application_log::init(&app);
    vtl::application_log& log = *vtl::application_log::instance();
    const QByteArray scenario = qgetenv(scenario_variable);
    // This scenario deletes the log itself and returns before the common teardown.
    if (scenario == "print-through-teardown")
        return print_through_teardown_scenario(&log);
    if (scenario == "capture")
        capture_scenario(log);
    else if (scenario == "split-sequence")
        split_sequence_scenario(log);
    else if (scenario == "threads")
        threads_scenario(log);
    else if (scenario == "hidden-limit")
        hidden_limit_scenario(log);
    else if (scenario == "help")
        help_scenario(log);
    else if (scenario == "short-write")
        write_limit_scenario(log, 100000);
    else if (scenario == "failed-flush")
        write_limit_scenario(log, 10);
    // Delivering the deferred deletes after deleting the log removes its window before the final
    // line is printed.
    delete &log;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::cout << "after the log" << std::endl;
    // Exit code 3 marks a wait that ran out; the tests require 0.
    return timed_out ? 3 : 0;
}

struct scenario_result : child_result
{
    // What the scenario wrote into its result file.
    QString result;
};

// The temporary folder and its result file are removed when this returns, after the file has been
// read.
scenario_result run_scenario_child(const QByteArray& scenario)
{
    QTemporaryDir folder;
    const QString result_path = folder.filePath(QStringLiteral("result"));
    scenario_result result;
    // Only the child_result part comes from run_child; the extra environment entry passes the
    // result path under TST_RESULT.
    static_cast<child_result&>(result) = run_child(scenario, {}, {{QString::fromLatin1(result_variable), result_path}});
    QFile file(result_path);
    if (file.open(QIODevice::ReadOnly)) {
        // If the child never wrote the file, result stays empty.
        const QByteArray bytes = without_platform_noise(file.readAll());
        result.result = QString::fromUtf8(bytes.constData(), bytes.size());
    }
    return result;
}

QStringList sorted_lines(const QByteArray& text)
{
    // Empty lines are dropped and the rest sorted, so output of concurrent threads compares
    // whatever its order.
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.sort();
    return lines;
}

} // namespace

class tst_application_log : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void capture_both_streams();
    void split_utf8_sequence();
    void threads_lose_nothing();
    void printing_while_the_log_goes();
    void hidden_text_is_bounded();
    void help_command();
    void failed_save_data();
    void failed_save();

    void filter_data();
    void filter();
    void second_source_gets_tab();
    void markup_shows_as_text();
    void command_line_data();
    void command_line();
    void open_and_shortcuts();
    void save_document();
    void save_keeps_earlier_files();
    void save_with_desktop_blocked();
    void clear_data();
    void clear();
    void interface_flags_data();
    void interface_flags();
    void network_report();
    void german_texts();

private:
    // Made anew in init for each test and destroyed in cleanup.
    std::unique_ptr<vtl::application_log> log;
    // Serves as HOME; emptied and recreated after each test so the next one starts with no
    // Desktop.
    QTemporaryDir home;
};

void tst_application_log::init()
{
    // HOME points at the temporary folder, so saves to the Desktop land there.
    QVERIFY(home.isValid());
    qputenv("HOME", QFile::encodeName(home.path()));
    // No parent: the window is a top-level widget, reached through the helpers above by its title.
    log = std::make_unique<vtl::application_log>(nullptr);
}

void tst_application_log::cleanup()
{
    log.reset();
    // Posted deferred deletes are delivered so the check below sees whether the window is really
    // gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!log_window());
    QDir(home.path()).removeRecursively();
    QDir().mkpath(home.path());
}

void tst_application_log::capture_both_streams()
{
    const scenario_result child = run_scenario_child("capture");
    QCOMPARE(child.code, 0);
    // Forty-two characters with the NUL kept: the tab holds stdout, stderr and the warning in the
    // order written.
    QCOMPARE(child.result, QString::fromUtf8("abc\0def\nto standard error\nWarning: warned\n", 42));
    // The real streams still get their output; the warning goes to stdout, and stderr gets only
    // its own line.
    QCOMPARE(child.out, QByteArray("abc\0def\nWarning: warned\nafter the log\n", 38));
    QCOMPARE(child.err, QByteArray("to standard error\n"));
}

// The first 1023 bytes end inside the two bytes of the "ä" and reach the log one tick before the rest.
void tst_application_log::split_utf8_sequence()
{
    const scenario_result child = run_scenario_child("split-sequence");
    QCOMPARE(child.code, 0);
    // The a's followed by a correct ä show the split sequence was decoded as one character.
    QCOMPARE(child.result, QString(1022, QLatin1Char('a')) + QString::fromUtf8("äb\n"));
}

void tst_application_log::threads_lose_nothing()
{
    const scenario_result child = run_scenario_child("threads");
    QCOMPARE(child.code, 0);
    QStringList expected;
    for (int t = 0; t < 6; ++t)
        for (int i = 0; i < 2000; ++i)
            expected << QStringLiteral("%1thread %2 line %3").arg(t < 4 ? "Warning: " : "").arg(t).arg(i);
    expected.sort();
    QCOMPARE(sorted_lines(child.result.toUtf8()), expected);
    // The real stdout carries the same 12000 lines, warnings with their prefix, plus the line
    // printed after the log.
    expected << QStringLiteral("after the log");
    expected.sort();
    QCOMPARE(sorted_lines(child.out), expected);
}

void tst_application_log::printing_while_the_log_goes()
{
    // Run six times, since the thread timing differs from run to run.
    for (int run = 0; run < 6; ++run) {
        const scenario_result child = run_scenario_child("print-through-teardown");
        // A child that crashes would end with an abnormal exit status; the tail of its stdout goes
        // into the failure message.
        QCOMPARE(child.status, QProcess::NormalExit);
        QCOMPARE(child.code, 0);
        QVERIFY2(child.out.endsWith("\nafter the log\n"), child.out.right(300).constData());
    }
}

void tst_application_log::hidden_text_is_bounded()
{
    const scenario_result child = run_scenario_child("hidden-limit");
    QCOMPARE(child.code, 0);
    // All 200000 lines plus the one printed after the log reach the real stdout.
    QCOMPARE(child.out.count('\n'), 200001);
    // The oldest lines went, the notice says how many bytes, and what is left runs to the end.
    const QRegularExpressionMatch notice =
        QRegularExpression(QStringLiteral("^\\[(\\d+) bytes of older console output were dropped\\]\n"))
            .match(child.result);
    QVERIFY2(notice.hasMatch(), qPrintable(child.result.left(200)));
    const QString kept = child.result.mid(notice.capturedLength());
    QVERIFY(kept.size() <= int(vtl::capture_buffer::default_limit));
    // Dropped bytes plus kept characters must equal all stdout bytes but the final line; the lines
    // are ASCII, so characters and bytes count alike.
    QCOMPARE(notice.captured(1).toInt() + kept.size(), child.out.size() - int(strlen("after the log\n")));
    const QStringList lines = kept.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first kept line's number is its second word; if it is 120000, exactly 80000 lines,
    // numbered up to 199999, must follow in order.
    const int first = lines.first().section(QLatin1Char(' '), 1, 1).toInt();
    QVERIFY(first > 0);
    QCOMPARE(lines.size(), 200000 - first);
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines.at(i), QStringLiteral("line %1 ..............................").arg(first + i));
}

void tst_application_log::help_command()
{
    const scenario_result child = run_scenario_child("help");
    QCOMPARE(child.code, 0);
    // The help command lists the commands, itself indented four spaces, and clears the filter
    // line, so nothing follows the bar.
    QCOMPARE(child.result, QStringLiteral("List of commands:\n    help\n|"));
}

void tst_application_log::failed_save_data()
{
    QTest::addColumn<QByteArray>("scenario");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("out");
    // Short write: 100000 bytes under a 64-byte cap fail during the write; failed flush: the small
    // document fails when QFile flushes, and stdout also gets a debug line about it.
    QTest::newRow("short write") << QByteArray("short-write")
                                 << QStringLiteral("Failed to write the complete application logs to\n")
                                 << QByteArray("after the log\n");
    QTest::newRow("failed flush") << QByteArray("failed-flush")
                                  << QStringLiteral("Can't save the application logs to\n")
                                  << QByteArray("Debug: Failed to flush logfile QFile instance.\nafter the log\n");
}

// A save that could not write everything shows one warning and no success box.
void tst_application_log::failed_save()
{
    QFETCH(QByteArray, scenario);
    QFETCH(QString, text);
    QFETCH(QByteArray, out);
    const scenario_result child = run_scenario_child(scenario);
    QCOMPARE(child.code, 0);
    // The child skips the save when its document alone reaches QFile's buffer size, because a
    // flush failure could not be forced then.
    if (child.result == QLatin1String("document too large"))
        QSKIP("This machine's network report alone exceeds QFile's write buffer.");
    QCOMPARE(child.out, out);
    // A success box would add a second line mentioning the logs, so exactly one shows that only
    // the warning appeared.
    const QStringList boxes = child.result.split(QLatin1Char('\n')).filter(QLatin1String("application logs"));
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(child.result.startsWith(QLatin1String("Failed to save application logs|") + text),
             qPrintable(child.result));
}

void tst_application_log::filter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("shown");
    // The test feeds this same text in two parts.
    const QString text = QStringLiteral("an error\nAn Error here\nfine\n\nERROR x\nerr\n");
    QTest::newRow("no filter") << QString() << text;
    QTest::newRow("any case, no empty lines")
        << QStringLiteral("error") << QStringLiteral("an error\nAn Error here\nERROR x\n");
    // ERR also matches err and Error, so case is ignored in both directions.
    QTest::newRow("upper-case filter") << QStringLiteral("ERR")
                                       << QStringLiteral("an error\nAn Error here\nERROR x\nerr\n");
    QTest::newRow("nothing matches") << QStringLiteral("warning") << QString();
}

void tst_application_log::filter()
{
    QFETCH(QString, filter);
    QFETCH(QString, shown);
    log->add_data(QCoreApplication::applicationName(), QStringLiteral("an error\nAn Error here\nfine\n"));
    // The filter is set between the two additions, so it must apply both to text already shown and
    // to text that arrives later.
    filter_line()->setText(filter);
    log->add_data(QCoreApplication::applicationName(), QStringLiteral("\nERROR x\nerr\n"));
    QCOMPARE(tab_view(0)->toPlainText(), shown);
    filter_line()->clear();
    // Clearing the filter brings back every line, the empty one included, so filtering hides lines
    // without removing them.
    QCOMPARE(tab_view(0)->toPlainText(), QStringLiteral("an error\nAn Error here\nfine\n\nERROR x\nerr\n"));
}

void tst_application_log::second_source_gets_tab()
{
    log->open_log_window();
    // One source gives one tab with the tab bar hidden; the second source below adds a tab and
    // shows the bar.
    QCOMPARE(tab_widget()->count(), 1);
    QVERIFY(!tab_widget()->tabBar()->isVisible());
    log->add_data(QStringLiteral("Other"), QStringLiteral("other error\nother line\n"));
    log->add_data(QStringLiteral("Other"), QStringLiteral("more\n"));
    QCOMPARE(tab_widget()->count(), 2);
    QCOMPARE(tab_widget()->tabText(1), QStringLiteral("Other"));
    QVERIFY(tab_widget()->tabBar()->isVisible());
    QCOMPARE(tab_view(1)->toPlainText(), QStringLiteral("other error\nother line\nmore\n"));

    // The filter set while tab 0 is current also applies after switching to tab 1.
    filter_line()->setText(QStringLiteral("error"));
    tab_widget()->setCurrentIndex(1);
    QCOMPARE(tab_view(1)->toPlainText(), QStringLiteral("other error\n"));
}

void tst_application_log::markup_shows_as_text()
{
    log->add_data(QCoreApplication::applicationName(), QStringLiteral("<b>bold</b> & <i>x\n"));
    // The text shows literally, so markup characters are not read as rich text.
    QCOMPARE(tab_view(0)->toPlainText(), QStringLiteral("<b>bold</b> & <i>x\n"));
}

void tst_application_log::command_line_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("left");
    // Commands ab, AbC, AB, secret and nop are registered in command_line; each row gives the
    // typed line, the expected calls as name:rest, and the text left in the line.
    QTest::newRow("longest match wins") << QStringLiteral("abcdef") << QStringList{"abc:def"} << QString();
    QTest::newRow("shorter match") << QStringLiteral("abx") << QStringList{"ab:x"} << QString();
    QTest::newRow("any case, rest as typed") << QStringLiteral("ABC Rest") << QStringList{"abc: Rest"} << QString();
    // AB has the same name as ab ignoring case and is registered later, so only the first handler
    // runs.
    QTest::newRow("first registration stays") << QStringLiteral("ab") << QStringList{"ab:"} << QString();
    // secret is registered with 1 as its last argument, yet typing it still runs it.
    QTest::newRow("hidden command runs") << QStringLiteral("secret") << QStringList{"secret:"} << QString();
    // nop has no function: the line is cleared and nothing is called.
    QTest::newRow("empty function clears the line") << QStringLiteral("nop") << QStringList() << QString();
    QTest::newRow("unknown text stays") << QStringLiteral("a") << QStringList() << QStringLiteral("a");
    // Names match only at the start of the input.
    QTest::newRow("match only at the start") << QStringLiteral("xabc") << QStringList() << QStringLiteral("xabc");
}

void tst_application_log::command_line()
{
    QFETCH(QString, input);
    QFETCH(QStringList, calls);
    QFETCH(QString, left);
    QStringList called;
    // Each handler records its registered name and the rest after the matched command; "ABC Rest"
    // gives "abc: Rest", leading space kept.
    const auto record = [&called](const char* name) {
        return [&called, name](QString rest) { called << QLatin1String(name) + QLatin1Char(':') + rest; };
    };
    log->register_command(QStringLiteral("ab"), record("ab"), 0);
    log->register_command(QStringLiteral("AbC"), record("abc"), 0);
    log->register_command(QStringLiteral("AB"), record("second ab"), 0);
    log->register_command(QStringLiteral("secret"), record("secret"), 1);
    log->register_command(QStringLiteral("nop"), {}, 0);
    // A line in the main tab lets the last check see whether leftover text filters it.
    log->add_data(QCoreApplication::applicationName(), QStringLiteral("a line\n"));

    filter_line()->setText(input);
    QTest::keyClick(filter_line(), Qt::Key_Return);
    QCOMPARE(called, calls);
    QCOMPARE(filter_line()->text(), left);
    // Text left in the line keeps filtering the view.
    const QString line = QStringLiteral("a line\n");
    // Leftover "a" keeps "a line" visible, while leftover "xabc" hides it.
    QCOMPARE(tab_view(0)->toPlainText(), line.contains(left, Qt::CaseInsensitive) ? line : QString());
}

void tst_application_log::open_and_shortcuts()
{
    QWidget main_window;
    // Installs the two shortcuts as children of main_window; both open the log window.
    vtl::application_log::install_log_window_shortcuts(log.get(), &main_window);
    const QList<QShortcut*> shortcuts = main_window.findChildren<QShortcut*>();
    QCOMPARE(shortcuts.size(), 2);
    QCOMPARE(shortcuts.at(0)->key(), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    QCOMPARE(shortcuts.at(1)->key(), QKeySequence(QStringLiteral("Ctrl+Shift+R")));
    QCOMPARE(shortcuts.at(0)->context(), Qt::WindowShortcut);

    QVERIFY(!log_window()->isVisible());
    emit shortcuts.at(1)->activated();
    QVERIFY(log_window()->isVisible());
    // With WA_QuitOnClose off, this window is not counted when deciding whether closing the last
    // window quits the application.
    QVERIFY(!log_window()->testAttribute(Qt::WA_QuitOnClose));
    log_window()->close();
    QVERIFY(!log_window()->isVisible());
    emit shortcuts.at(0)->activated();
    QVERIFY(log_window()->isVisible());
}

void tst_application_log::save_document()
{
    log->add_data(QCoreApplication::applicationName(), QStringLiteral("main line\n"));
    log->add_data(QStringLiteral("Zeta"), QStringLiteral("z text\n"));
    log->add_data(QStringLiteral("Alpha"), QStringLiteral("a text\n"));
    box_answerer answerer(QMessageBox::Ok);
    // Saving creates the Desktop folder under HOME when needed, writes the document there and
    // reports the path in a box.
    button(QStringLiteral("Save to disk"))->click();

    const QDir desktop(home.filePath(QStringLiteral("Desktop")));
    const QStringList files = desktop.entryList(QDir::Files);
    QCOMPARE(files.size(), 1);
    // The name is the application name, Log and at least ten digits of seconds since the epoch.
    QVERIFY2(QRegularExpression(QStringLiteral("^Orbalin Log \\d{10,}\\.log$")).match(files.first()).hasMatch(),
             qPrintable(files.first()));
    const QString path = desktop.filePath(files.first());
    QCOMPARE(answerer.boxes,
             QStringList{QStringLiteral("Application logs saved|The application logs were saved to\n") + path});

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(file.readAll());
    QStringList lines = document.split(QLatin1Char('\n'));
    // The date varies, so it is checked for a valid time and then replaced before the comparison.
    QVERIFY(lines.at(2).startsWith(QLatin1String("Date: ")));
    QVERIFY(QDateTime::fromString(lines.at(2).mid(6), Qt::TextDate).isValid());
    lines[2] = QStringLiteral("Date: -");
    // Header, ruler, network report, then each tab after a ruler: the main tab first without a
    // heading, the others sorted by name, Alpha before Zeta though added later, each after an
    // Application: line.
    QCOMPARE(lines.join(QLatin1Char('\n')), QStringLiteral("Application: Orbalin (2.1.0)\nInstalled at: ") +
                                                QCoreApplication::applicationDirPath() + QStringLiteral("\nDate: -\n") +
                                                ruler + QLatin1Char('\n') + vtl::application_log::network_report() +
                                                ruler + QStringLiteral("\n\nmain line\n\n\n") + ruler +
                                                QStringLiteral("\nApplication: Alpha\na text\n\n\n") + ruler +
                                                QStringLiteral("\nApplication: Zeta\nz text\n"));
}

// Saves within one second get numbered names instead of replacing the earlier file.
void tst_application_log::save_keeps_earlier_files()
{
    const QDir desktop(home.filePath(QStringLiteral("Desktop")));
    QVERIFY(desktop.mkpath(QStringLiteral(".")));
    // Files for this second and the next four are made first, so any save in that span finds its
    // plain name taken.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    QStringList earlier;
    for (qint64 second = now; second < now + 5; ++second) {
        QFile file(desktop.filePath(QStringLiteral("Orbalin Log %1.log").arg(second)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("earlier");
        earlier << file.fileName();
    }
    box_answerer answerer(QMessageBox::Ok);
    // On success save_log returns the saved path and shows no box, as the last check expects; on
    // failure it shows a warning, as save_with_desktop_blocked shows.
    const QString first = log->save_log();
    const QString second = log->save_log();
    QVERIFY(!first.isEmpty());
    QVERIFY(!second.isEmpty());
    QVERIFY(first != second);
    // The plain name is taken, so the first save gets the " (2)" suffix and the second another
    // name.
    QVERIFY2(first.endsWith(QLatin1String(" (2).log")), qPrintable(first));
    for (const QString& path : earlier) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("earlier"));
    }
    QCOMPARE(answerer.boxes, QStringList());
}

void tst_application_log::save_with_desktop_blocked()
{
    // A plain file named Desktop keeps the log from creating the folder, so the save must fail.
    QFile blocker(home.filePath(QStringLiteral("Desktop")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    box_answerer answerer(QMessageBox::Ok);
    button(QStringLiteral("Save to disk"))->click();
    QCOMPARE(answerer.boxes.size(), 1);
    // The path in the warning is the blocked Desktop with the log's file name appended.
    const QRegularExpression warning(
        QStringLiteral(
            "^Failed to save application logs\\|Can't save the application logs to\n%1/Orbalin Log \\d+\\.log\n\n"
            "You might not have write permission or the disk might be full\\.$")
            .arg(QRegularExpression::escape(blocker.fileName())));
    QVERIFY2(warning.match(answerer.boxes.first()).hasMatch(), qPrintable(answerer.boxes.first()));
    // A direct save_log fails the same way, returns an empty path and shows the warning again.
    QCOMPARE(log->save_log(), QString());
    QCOMPARE(answerer.boxes.size(), 2);
}

void tst_application_log::clear_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("other");
    // No keeps every tab's text; Yes empties every tab but keeps the tabs.
    QTest::newRow("no keeps everything") << QMessageBox::No << QStringLiteral("main\n") << QStringLiteral("other\n");
    QTest::newRow("yes empties every tab") << QMessageBox::Yes << QString() << QString();
}

void tst_application_log::clear()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, main);
    QFETCH(QString, other);
    log->add_data(QCoreApplication::applicationName(), QStringLiteral("main\n"));
    log->add_data(QStringLiteral("Other"), QStringLiteral("other\n"));
    box_answerer answerer(answer);
    button(QStringLiteral("Clear log"))->click();
    QCOMPARE(answerer.boxes,
             QStringList{QStringLiteral("Clear application logs|Do you really want to clear the application logs?")});
    // The tabs stay even when emptied.
    QCOMPARE(tab_widget()->count(), 2);
    QCOMPARE(tab_view(0)->toPlainText(), main);
    QCOMPARE(tab_view(1)->toPlainText(), other);
    // The saved document follows the views: with Yes it ends in the blank lines, ruler and Other
    // heading with nothing after them.
    QVERIFY(log->log_text().endsWith(main + QStringLiteral("\n\n") + ruler + QStringLiteral("\nApplication: Other\n") +
                                     other));
}

void tst_application_log::interface_flags_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("text");
    using I = QNetworkInterface;
    QTest::newRow("none") << 0 << QString();
    // Flags appear in a fixed order joined by bars, whatever order they were combined in; no flags
    // give an empty string.
    QTest::newRow("loopback") << int(I::IsUp | I::IsRunning | I::IsLoopBack)
                              << QStringLiteral("IsUp|IsRunning|IsLoopBack");
    QTest::newRow("fixed order") << int(I::CanMulticast | I::IsPointToPoint | I::IsUp)
                                 << QStringLiteral("IsUp|IsPointToPoint|CanMulticast");
    QTest::newRow("all") << int(I::IsUp | I::IsRunning | I::CanBroadcast | I::IsLoopBack | I::IsPointToPoint |
                                I::CanMulticast)
                         << QStringLiteral("IsUp|IsRunning|CanBroadcast|IsLoopBack|IsPointToPoint|CanMulticast");
}

void tst_application_log::interface_flags()
{
    QFETCH(int, flags);
    QFETCH(QString, text);
    QCOMPARE(vtl::interface_flags_text(QNetworkInterface::InterfaceFlags(flags)), text);
}

// The machine's interfaces vary, so the report is checked line by line against the format, and the loopback
// interface, where there is one, in full.
void tst_application_log::network_report()
{
    // Each interface is a header line, a tab-indented flags line and any number of tab-indented
    // Address lines, and the report ends with a newline.
    const QString report = vtl::application_log::network_report();
    const QRegularExpression header(QStringLiteral("^Interface: (\\S+) \\((.*)\\) HW: (.*)$"));
    const QString flag = QStringLiteral("(IsUp|IsRunning|CanBroadcast|IsLoopBack|IsPointToPoint|CanMulticast)");
    const QRegularExpression flags(QStringLiteral("^\t(%1(\\|%1)*)?$").arg(flag));
    const QRegularExpression address(QStringLiteral("^\tAddress: [^/\\s]+/\\d+$"));
    QStringList names;
    QString loopback_block;
    const QStringList lines = report.split(QLatin1Char('\n'));
    // The closing newline leaves an empty last element after the split.
    QCOMPARE(lines.last(), QString());
    for (int i = 0; i + 1 < lines.size(); ++i) {
        const QRegularExpressionMatch match = header.match(lines.at(i));
        QVERIFY2(match.hasMatch(), qPrintable(lines.at(i)));
        names << match.captured(1);
        // value rather than at, so reading past the end gives an empty string instead of
        // asserting.
        QVERIFY2(flags.match(lines.value(++i)).hasMatch(), qPrintable(lines.value(i)));
        QString block = lines.at(i - 1) + QLatin1Char('\n') + lines.at(i) + QLatin1Char('\n');
        // Address lines are read only while a later line remains, so the closing empty element is
        // never taken for an address.
        while (i + 2 < lines.size() && address.match(lines.at(i + 1)).hasMatch())
            block += lines.at(++i) + QLatin1Char('\n');
        if (match.captured(1) == QLatin1String("lo"))
            loopback_block = block;
    }
    QStringList expected_names;
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces())
        expected_names << interface.name();
    // Interfaces must appear in the order QNetworkInterface::allInterfaces lists them.
    QCOMPARE(names, expected_names);

    const QNetworkInterface loopback = QNetworkInterface::interfaceFromName(QStringLiteral("lo"));
    if (loopback.isValid()) {
        // The loopback block starts with its name, all-zero hardware address and its flags as
        // interface_flags_text writes them.
        QVERIFY2(loopback_block.startsWith(QStringLiteral("Interface: lo (lo) HW: 00:00:00:00:00:00\n\t") +
                                           vtl::interface_flags_text(loopback.flags()) + QLatin1Char('\n')),
                 qPrintable(loopback_block));
        for (const QNetworkAddressEntry& entry : loopback.addressEntries())
            if (entry.ip() == QHostAddress(QHostAddress::LocalHost))
                QVERIFY2(loopback_block.contains(QLatin1String("\tAddress: 127.0.0.1/8\n")),
                         qPrintable(loopback_block));
    }

    // The button opens the report as its own read-only, application-modal top-level window.
    button(QStringLiteral("Network report"))->click();
    QTextEdit* shown = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowTitle() == QLatin1String("Network report"))
            shown = qobject_cast<QTextEdit*>(widget);
    QVERIFY(shown);
    QVERIFY(shown->isVisible());
    QVERIFY(shown->isReadOnly());
    QCOMPARE(shown->windowModality(), Qt::ApplicationModal);
    QCOMPARE(shown->lineWrapMode(), QTextEdit::NoWrap);
    QCOMPARE(shown->font().family(), QStringLiteral("monospace"));
    QCOMPARE(shown->toPlainText(), vtl::application_log::network_report());
    // The QPointer turns null once the window is deleted, which shows that closing it deletes it.
    const QPointer<QTextEdit> guard(shown);
    shown->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard.isNull());
}

// With the toolkit's German translation the window and its boxes speak German.
void tst_application_log::german_texts()
{
    QTranslator translator;
    // Loads the toolkit's German catalogue from the resources.
    QVERIFY(translator.load(QStringLiteral(":/translations/toolkit_de")));
    QCoreApplication::installTranslator(&translator);
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&translator); });
    // A new log is made after the translator is installed, so its window is built with the
    // translator in place.
    log = std::make_unique<vtl::application_log>(nullptr);
    QWidget* window = log_window(QStringLiteral("Anwendungsprotokoll"));
    QVERIFY(window);
    for (const char* text : {"Auf Datenträger speichern", "Protokoll leeren", "Netzwerkbericht"})
        QVERIFY2(button(QString::fromUtf8(text), window), text);

    // Boxes without a No button are closed by reject, so one answerer serves all three boxes.
    box_answerer answerer(QMessageBox::No);
    button(QStringLiteral("Auf Datenträger speichern"), window)->click();
    button(QStringLiteral("Protokoll leeren"), window)->click();
    // The Desktop folder from the first save is replaced by a file, so the second save fails.
    QVERIFY(QDir(home.filePath(QStringLiteral("Desktop"))).removeRecursively());
    QFile blocker(home.filePath(QStringLiteral("Desktop")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    button(QStringLiteral("Auf Datenträger speichern"), window)->click();

    QCOMPARE(answerer.boxes.size(), 3);
    QVERIFY2(answerer.boxes.at(0).startsWith(QStringLiteral(
                 "Anwendungsprotokolle gespeichert|Die Anwendungsprotokolle wurden gespeichert unter\n")),
             qPrintable(answerer.boxes.at(0)));
    QCOMPARE(answerer.boxes.at(1),
             QStringLiteral("Anwendungsprotokolle leeren|Möchten Sie die Anwendungsprotokolle wirklich leeren?"));
    QVERIFY2(answerer.boxes.at(2).startsWith(QStringLiteral(
                 "Anwendungsprotokolle konnten nicht gespeichert werden|Die Anwendungsprotokolle können nicht "
                 "gespeichert werden unter\n")),
             qPrintable(answerer.boxes.at(2)));
    QVERIFY(answerer.boxes.at(2).endsWith(
        QStringLiteral("\n\nMöglicherweise fehlt die Schreibberechtigung oder der Datenträger ist voll.")));
}

int main(int argc, char** argv)
{
    // A child started for a scenario runs only that scenario; otherwise the test object runs.
    if (qEnvironmentVariableIsSet(scenario_variable))
        return run_scenario(argc, argv);
    test_support::prepare_environment();
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Orbalin"));
    QCoreApplication::setApplicationVersion(QStringLiteral("2.1.0"));
    tst_application_log test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_application_log.moc"
