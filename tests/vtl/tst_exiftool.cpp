/*
 * Tests vtl::exiftool, which passes commands to a long-running metadata tool process and hands
 * each caller its own reply. It covers reads and writes, how replies are parsed, threads and
 * event-loop quits, and timeouts, deaths and shutdowns of the tool. Many tests swap in
 * fake_exiftool.pl through environment variables and choose its behaviour with FAKE_EXIFTOOL_MODE.
 * A swap only takes effect after vtl::exiftool::shutdown, which is why use_fake_tool and
 * use_real_tool start with it. init goes back to the real tool with a 60 s command limit before
 * each test. main runs child_main instead of the tests when TST_EXIFTOOL_CHILD is set.
 */
#include "gps_files.h"
#include "message_catcher.h"
#include "test_main.h"
#include "tool_fixture.h"
#include "vtl/exiftool.h"
#include "vtl/exiftool_data.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <functional>
#include <mutex>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// Environment variable that tool_dies_with_the_program sets for its child; when it is set, main
// calls child_main instead of running the tests.
constexpr const char* child_variable = "TST_EXIFTOOL_CHILD";

// An unopenable or missing file reads as an empty array. A file that is missing both before and
// after a call therefore compares equal.
QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString fake_tool()
{
    // QFINDTESTDATA resolves the script relative to the test source path set in main.
    return QFINDTESTDATA("fake_exiftool.pl");
}

// Points the bridge at the fake tool for the next command; the real tool comes back with use_real_tool().
void use_fake_tool(const QByteArray& mode)
{
    // The shutdown comes before the variables change, so the next command starts a new tool
    // process, and that process inherits the fake settings.
    vtl::exiftool::shutdown();
    qputenv("VTL_EXIFTOOL_SCRIPT", fake_tool().toUtf8());
    qputenv("FAKE_EXIFTOOL_MODE", mode);
}

void use_real_tool()
{
    vtl::exiftool::shutdown();
    qunsetenv("VTL_EXIFTOOL_SCRIPT");
    qunsetenv("FAKE_EXIFTOOL_MODE");
    // The PID and SEEN files are set by single tests; clearing them keeps a later tool from
    // writing into another test's files.
    qunsetenv("FAKE_EXIFTOOL_PID");
    qunsetenv("FAKE_EXIFTOOL_SEEN");
}

// The lines the fake tool wrote for the commands it read, in order (see fake_exiftool.pl).
QStringList seen_by_tool(const QString& file)
{
    QFile seen(file);
    if (!seen.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline. A file not yet written gives
    // an empty list, which callers poll on.
    return QString::fromUtf8(seen.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Sums user and system time of the whole process across all its threads. For example, 1 s 500000
// µs of user time and 0 s 200000 µs of system time give 1.7.
double cpu_seconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

qint64 read_pid(const QString& path)
{
    // toLongLong gives 0 for a missing, empty or half-written file, so callers treat any value of
    // 0 or less as "not written yet".
    return file_bytes(path).trimmed().toLongLong();
}

// Records every event that reaches an object of the GUI thread from another thread (the application's event
// filters see the events of the GUI thread's objects, whichever thread sends them).
class cross_thread_events : public QObject
{
public:
    // An event filter on the application object sees events for objects in every thread. The
    // filter is removed in the destructor so it never outlives this object.
    cross_thread_events() { QCoreApplication::instance()->installEventFilter(this); }
    ~cross_thread_events() override { QCoreApplication::instance()->removeEventFilter(this); }

    QStringList seen() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return events;
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        // Records only deliveries made from a thread other than the receiver's own, identified by
        // event type number and receiver class.
        if (QThread::currentThread() != receiver->thread()) {
            std::lock_guard<std::mutex> lock(mutex);
            events << QStringLiteral("%1 to %2").arg(int(event->type())).arg(receiver->metaObject()->className());
        }
        // Returning false lets every event through unchanged; the filter only watches.
        return false;
    }

private:
    // Guards events, because eventFilter can run on several sending threads while seen() runs on
    // the test thread.
    mutable std::mutex mutex;
    QStringList events;
};

// Runs body on each of count threads while the calling thread keeps handling its events; false if they hang.
bool run_threads(int count, const std::function<void(int)>& body, int limit_ms = 60000)
{
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < count; ++t)
        threads.emplace_back(QThread::create(body, t));
    for (auto& thread : threads)
        thread->start();
    // One deadline covers all the threads together, not each thread on its own.
    QDeadlineTimer deadline(limit_ms);
    for (auto& thread : threads) {
        // Waiting in 5 ms slices and processing events in between means anything the threads post
        // to this thread is handled while they run.
        while (!thread->wait(5)) {
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents();
        }
    }
    return true;
}

} // namespace

class tst_exiftool : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase();

    void plain_read();
    void grouped_read();
    void write_gps_and_read_back();
    void failed_write_data();
    void failed_write();
    void write_verdict_data();
    void write_verdict();
    void messages_belong_to_their_command();
    void text_reaches_the_tool_exactly_data();
    void text_reaches_the_tool_exactly();
    void non_ascii_path();
    void threads_get_their_own_replies();
    void value_ending_in_marker();
    void line_break_never_reaches_the_tool_data();
    void line_break_never_reaches_the_tool();
    void consecutive_command_numbers();

    void reply_parsing();
    void marker_split_across_reads();
    void zero_byte_reply();
    void silent_tool_times_out_without_spinning();
    void dying_tool_fails_at_once_and_restarts();
    void queued_commands_fail_with_the_dying_tool();
    void missing_tool_fails_at_once_data();
    void missing_tool_fails_at_once();
    void await_returns_with_the_reply();
    void quit_during_a_wait_changes_nothing();
    void shutdown_while_another_thread_waits();
    void shutdown_schedule_data();
    void shutdown_schedule();
    void shutdown_of_a_quiet_tool();
    void tool_dies_with_the_program();
    void no_event_crosses_threads_while_threads_read();
    void responses_are_freed_when_done();
    void deleting_a_pending_response_drops_its_reply();
    void hung_tool_is_ended_after_the_limit_data();
    void hung_tool_is_ended_after_the_limit();
    void commands_behind_a_hung_one_reach_the_next_tool();
    void quit_waits_for_a_shutdown_on_another_thread();
    void quit_and_shutdown_during_traffic();
    void write_cut_off_leaves_the_file_whole_data();
    void write_cut_off_leaves_the_file_whole();
    void cut_off_write_that_cannot_be_finished_keeps_the_copy();
    void copy_left_by_an_earlier_write_data();
    void copy_left_by_an_earlier_write();
    void name_too_long_for_the_temporary_file_data();
    void name_too_long_for_the_temporary_file();
    void written_only_in_the_state_expected_data();
    void written_only_in_the_state_expected();

    void remove_nonwriteable_tags_data();
    void remove_nonwriteable_tags();
    void forbidden_tags_table();

private:
    QTemporaryDir dir;
};

void tst_exiftool::init()
{
    use_real_tool();
    // Some tests lower the command limit to 500, 2000 or 4000 ms; without this reset, the lower
    // limit would carry over to later tests.
    vtl::exiftool::set_command_timeout(60000);
}

void tst_exiftool::cleanupTestCase()
{
    use_real_tool();
}

void tst_exiftool::plain_read()
{
    const QString path = dir.filePath("plain.jpg");
    QVERIFY(test_support::make_tagged_jpeg(
        path, {"-DateTimeOriginal=2021:06:05 10:11:12", "-GPSLatitude=48.1", "-GPSLatitudeRef=N"}));

    const vtl::exif_tag_map tags = vtl::exiftool::read_tags(path);
    QCOMPARE(tags.at("FileName"), QString("plain.jpg"));
    QCOMPARE(tags.at("FileType"), QString("JPEG"));
    QCOMPARE(tags.at("DateTimeOriginal"), QString("2021:06:05 10:11:12"));
    // The ungrouped read gives one formatted value with the reference letter appended: 48.1
    // degrees is 48 degrees and 0.1 × 60 = 6 minutes.
    QCOMPARE(tags.at("GPSLatitude"), QString("48 deg 6' 0.00\" N"));
    // Without the grouped flag, keys carry no group prefix.
    QCOMPARE(tags.count("EXIF:GPSLatitude"), size_t(0));
}

void tst_exiftool::grouped_read()
{
    const QString path = dir.filePath("grouped.jpg");
    QVERIFY(test_support::make_tagged_jpeg(path, {"-IPTC:DateCreated=2020:01:02", "-IPTC:TimeCreated=10:11:12+02:00",
                                                  "-EXIF:GPSLatitude=48.1", "-EXIF:GPSLatitudeRef=N",
                                                  "-XMP:GPSLatitude=48.2N", "-XMP:GPSLongitude=11.5E"}));

    // The second argument asks for group-qualified keys such as "IPTC:DateCreated".
    const vtl::exif_tag_map tags = vtl::exiftool::read_tags(path, true);
    QCOMPARE(tags.at("IPTC:DateCreated"), QString("2020:01:02"));
    QCOMPARE(tags.at("IPTC:TimeCreated"), QString("10:11:12+02:00"));
    // The EXIF latitude has no "N", because in EXIF the reference is a separate tag; the XMP value
    // carries it itself.
    QCOMPARE(tags.at("EXIF:GPSLatitude"), QString("48 deg 6' 0.00\""));
    // The XMP copy is listed beside the EXIF one.
    QCOMPARE(tags.at("XMP:GPSLatitude"), QString("48 deg 12' 0.00\" N"));
    QCOMPARE(tags.at("File:FileName"), QString("grouped.jpg"));

    const QString movie = dir.filePath("clip.mov");
    // The QuickTime location is the compact signed form: +48.1000 becomes 48 deg 6' N, and
    // +011.5000 becomes 11 deg 30' E.
    QVERIFY(test_support::make_quicktime(movie, "+48.1000+011.5000/"));
    QCOMPARE(vtl::exiftool::read_tags(movie, true).at("QuickTime:GPSCoordinates"),
             QString("48 deg 6' 0.00\" N, 11 deg 30' 0.00\" E"));
}

void tst_exiftool::write_gps_and_read_back()
{
    const QString path = dir.filePath("write.jpg");
    QVERIFY(test_support::make_jpeg(path));

    QVERIFY(vtl::exiftool::write_tags(
        path,
        {{"GPSLatitude#", "-33.5"}, {"GPSLatitudeRef", "S"}, {"GPSLongitude#", "151.25"}, {"GPSLongitudeRef", "E"}}));
    vtl::exif_tag_map tags = vtl::exiftool::read_tags(path);
    QCOMPARE(tags.at("GPSLatitude"), QString("33 deg 30' 0.00\" S"));
    QCOMPARE(tags.at("GPSLongitude"), QString("151 deg 15' 0.00\" E"));

    // An empty value removes the tag again.
    QVERIFY(vtl::exiftool::write_tags(path, {{"GPS:all", ""}}));
    tags = vtl::exiftool::read_tags(path);
    QCOMPARE(tags.count("GPSLatitude"), size_t(0));
    // Deleting the GPS group leaves the other tags, such as FileName, readable.
    QCOMPARE(tags.at("FileName"), QString("write.jpg"));
}

void tst_exiftool::failed_write_data()
{
    // content "<jpeg>" makes a valid JPEG, "<folder>" a folder with a JPEG inside.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("warning");
    // Four of the five rows expect this one warning prefix; only the folder is refused with its
    // own message.
    const QString failed = "Failed to execute command on";
    QTest::newRow("missing file") << "missing.jpg" << QByteArray() << "GPSLatitude" << failed;
    QTest::newRow("garbage named jpg") << "garbage.jpg" << QByteArray("no picture here\n") << "GPSLatitude" << failed;
    QTest::newRow("text file") << "notes.txt" << QByteArray("hello\n") << "GPSLatitude" << failed;
    QTest::newRow("tag the tool does not know") << "unknown.jpg" << QByteArray("<jpeg>") << "NoSuchTag" << failed;
    QTest::newRow("folder") << "folder" << QByteArray("<folder>") << "GPSLatitude"
                            << "Refusing a folder";
}

void tst_exiftool::failed_write()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, tag);
    QFETCH(QString, warning);
    const QString path = dir.filePath(name);
    // For the folder row, the JPEG inside is what must stay unchanged, since the folder itself has
    // no bytes to compare.
    const QString inside = path + "/inside.jpg";
    if (content == "<folder>") {
        QVERIFY(QDir(dir.path()).mkpath(name));
        QVERIFY(test_support::make_jpeg(inside));
    } else if (content == "<jpeg>") {
        QVERIFY(test_support::make_jpeg(path));
    } else if (!content.isEmpty()) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Captured before the write so the check after it proves the failed write left the target
    // byte-for-byte the same.
    const QByteArray before = file_bytes(content == "<folder>" ? inside : path);

    // The warning must appear; Qt Test fails the test if an ignored message never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(warning)));
    QVERIFY(!vtl::exiftool::write_tags(path, {{tag, "1"}}));
    QCOMPARE(file_bytes(content == "<folder>" ? inside : path), before);
}

void tst_exiftool::write_verdict_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("ignore_minor_errors");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("message");
    using verdict = vtl::exif_write_result::verdict;
    QTest::newRow("written") << "jpeg"
                             << "GPSLatitude#"
                             << "1.5" << false << int(verdict::updated) << QString();
    QTest::newRow("nothing to delete") << "jpeg"
                                       << "GPS:all"
                                       << "" << false << int(verdict::unchanged) << QString();
    QTest::newRow("tag the format cannot hold") << "ppm"
                                                << "GPSLatitude#"
                                                << "1.5" << true << int(verdict::unchanged) << QString();
    QTest::newRow("missing file") << "missing"
                                  << "GPSLatitude#"
                                  << "1.5" << true << int(verdict::failed) << "Error: File not found";
    QTest::newRow("minor error refused") << "bad IFD0"
                                         << "GPSLatitude#"
                                         << "1.5" << false << int(verdict::failed)
                                         << "Error: [minor] Bad IFD0 directory";
    QTest::newRow("minor error ignored when asked")
        << "bad IFD0"
        << "GPSLatitude#"
        << "1.5" << true << int(verdict::updated) << "Warning: Deleted bad IFD0 directory";
}

// The tool's verdict and its own words for the one file, without the file name it appends.
void tst_exiftool::write_verdict()
{
    QFETCH(QString, setup);
    QFETCH(QString, tag);
    QFETCH(QString, value);
    QFETCH(bool, ignore_minor_errors);
    QFETCH(int, outcome);
    QFETCH(QString, message);
    // The path is named after the data row, so every row works on its own file; the ppm row
    // replaces it with a .ppm path.
    QString path = dir.filePath(QTest::currentDataTag() + QStringLiteral(".jpg"));
    if (setup == "jpeg") {
        QVERIFY(test_support::make_jpeg(path));
    } else if (setup == "ppm") {
        path = dir.filePath("picture.ppm");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A 2x2 binary PPM needs 2 × 2 pixels × 3 bytes = 12 bytes of pixel data after the header.
        file.write(QByteArray("P6\n2 2\n255\n") + QByteArray(12, '\x7f'));
    } else if (setup == "bad IFD0") {
        QVERIFY(test_support::make_tagged_jpeg(path, {"-Make=Maker"}));
        QVERIFY(test_support::misplace_ifd0(path));
    }
    const vtl::exif_write_result result = vtl::exiftool::write_tags_verdict(path, {{tag, value}}, ignore_minor_errors);
    QCOMPARE(int(result.outcome), outcome);
    if (message.isEmpty())
        QCOMPARE(result.messages, QStringList());
    else
        QVERIFY2(!result.messages.isEmpty() && result.messages.first().startsWith(message),
                 qPrintable(result.messages.join('\n')));
    // No message may contain the file's name, since the bridge strips the name the tool appends.
    for (const QString& line : result.messages)
        QVERIFY2(!line.contains(QFileInfo(path).fileName()), qPrintable(line));
}

// A read whose error arrives late does not slip into the messages of the write after it.
void tst_exiftool::messages_belong_to_their_command()
{
    const QString path = dir.filePath("clean.jpg");
    QVERIFY(test_support::make_jpeg(path));
    for (int i = 0; i < 5; ++i) {
        // A read of a missing file makes the tool report an error, which the write right after it
        // must not pick up.
        vtl::exiftool::read_tags(dir.filePath(QStringLiteral("absent%1.jpg").arg(i)));
        const vtl::exif_write_result result =
            vtl::exiftool::write_tags_verdict(path, {{"GPSLatitude#", QString::number(i + 1)}}, false);
        QCOMPARE(int(result.outcome), int(vtl::exif_write_result::verdict::updated));
        QCOMPARE(result.messages, QStringList());
    }
    const vtl::exif_command_result run = vtl::exiftool::run_arguments({"-echo2", "said", "-ver"});
    QVERIFY(run.answered);
    // -echo2 prints to the tool's error stream, so "said" arrives in messages, while the -ver
    // output arrives in output.
    QCOMPARE(run.messages, QByteArray("said\n"));
    // The output is checked only for the major version the test expects, "12.", not for the full
    // version.
    QVERIFY(run.output.startsWith("12."));
}

void tst_exiftool::text_reaches_the_tool_exactly_data()
{
    QTest::addColumn<QString>("value");
    // Each row is a value that would be trimmed, split or escaped if it were passed as a plain
    // argument line.
    QTest::newRow("line break") << "first\nsecond";
    QTest::newRow("carriage return") << "first\r\nsecond";
    QTest::newRow("blanks at both ends") << "  padded  ";
    QTest::newRow("backslashes and escapes") << "C:\\new\\table \\n \\\\";
    QTest::newRow("quotes, dollar and at") << "say \"$HOME\" @ 5";
    QTest::newRow("equals sign with blanks") << "a = b";
}

// Values the tool would trim or split as plain argument lines arrive as they are.
void tst_exiftool::text_reaches_the_tool_exactly()
{
    QFETCH(QString, value);
    const QString path = dir.filePath("text.jpg");
    QVERIFY(test_support::make_jpeg(path));
    QCOMPARE(int(vtl::exiftool::write_tags_verdict(path, {{"EXIF:ImageDescription", value}}, false).outcome),
             int(vtl::exif_write_result::verdict::updated));
    // The JSON output (-j) returns the stored value without print formatting, so it can be
    // compared with the input exactly.
    const vtl::exif_command_result read = vtl::exiftool::run_arguments({"-j", "-EXIF:ImageDescription", path});
    QCOMPARE(QJsonDocument::fromJson(read.output).array().at(0).toObject().value("ImageDescription").toString(), value);
}

void tst_exiftool::non_ascii_path()
{
    QVERIFY(QDir(dir.path()).mkpath("Fotos Ünïcødé"));
    // Both the folder and the file name hold non-ASCII letters, blanks and an en dash, so the path
    // must pass to the tool intact both ways.
    const QString path = dir.filePath("Fotos Ünïcødé/Straße 1 – 東京.jpg");
    QVERIFY(test_support::make_jpeg(path));

    QVERIFY(vtl::exiftool::write_tags(path, {{"Comment", "Grüße aus 東京"}}));
    const vtl::exif_tag_map tags = vtl::exiftool::read_tags(path);
    QCOMPARE(tags.at("FileName"), QString("Straße 1 – 東京.jpg"));
    QCOMPARE(tags.at("Comment"), QString("Grüße aus 東京"));
}

void tst_exiftool::threads_get_their_own_replies()
{
    constexpr int files = 4;
    for (int i = 0; i < files; ++i)
        QVERIFY(test_support::make_jpeg(dir.filePath(QString("thread%1.jpg").arg(i))));

    std::atomic<int> mismatches{0};
    // Two threads each do 15 reads. Because the file index is (round + t) % 4, the two threads
    // read different files in the same round, and grouped and plain reads alternate.
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back(QThread::create([&, t] {
            for (int round = 0; round < 15; ++round) {
                const QString name = QString("thread%1.jpg").arg((round + t) % files);
                const vtl::exif_tag_map tags = vtl::exiftool::read_tags(dir.filePath(name), round % 2 == 0);
                const auto it = tags.find(round % 2 == 0 ? "File:FileName" : "FileName");
                // A missing key also counts as a mismatch, so a reply that went to the wrong
                // thread or got lost is caught.
                if (it == tags.end() || it->second != name)
                    ++mismatches;
            }
        }));
    }
    for (auto& thread : threads)
        thread->start();
    for (auto& thread : threads)
        QVERIFY(thread->wait(60000));
    QCOMPARE(mismatches.load(), 0);
}

void tst_exiftool::value_ending_in_marker()
{
    const QString first = dir.filePath("marker.jpg");
    const QString second = dir.filePath("after_marker.jpg");
    QVERIFY(test_support::make_jpeg(first));
    QVERIFY(test_support::make_jpeg(second));

    // The next three commands: a probe, the write, then the read whose reply holds its own marker text.
    vtl::exiftool_worker_init();
    // The response is deleted as soon as its id is read. The write then gets id probe + 1 and the
    // read gets probe + 2, so the comment holds the read's own marker text.
    const int probe = std::unique_ptr<vtl::exif_response>(vtl::exiftool::start_task("-ver\n"))->get_id();
    QVERIFY(vtl::exiftool::write_tags(first, {{"Comment", QString("tail {ready%1}").arg(probe + 2)}}));
    const vtl::exif_tag_map tags = vtl::exiftool::read_tags(first);
    // The reply must not end early where the marker text appears inside a value; the full comment
    // and the tags after it must arrive.
    QCOMPARE(tags.at("Comment"), QString("tail {ready%1}").arg(probe + 2));
    QCOMPARE(tags.at("FileName"), QString("marker.jpg"));
    // A read of another file proves the stream stayed in step after the reply that contained
    // marker text.
    QCOMPARE(vtl::exiftool::read_tags(second).at("FileName"), QString("after_marker.jpg"));
}

void tst_exiftool::line_break_never_reaches_the_tool_data()
{
    QTest::addColumn<QString>("path_suffix");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    // Each %1 is replaced with the victim's path. A line break passed on could let the tool take
    // that path as an argument of its own.
    QTest::newRow("line feed in the path") << "\n%1"
                                           << "Comment"
                                           << "pwned";
    QTest::newRow("carriage return in the path") << "\r%1"
                                                 << "Comment"
                                                 << "pwned";
    QTest::newRow("line feed in a value") << ""
                                          << "Comment"
                                          << "x\n%1";
    QTest::newRow("line feed in a name") << ""
                                         << "Comment=x\n%1\n-Comment"
                                         << "x";
}

void tst_exiftool::line_break_never_reaches_the_tool()
{
    QFETCH(QString, path_suffix);
    QFETCH(QString, key);
    QFETCH(QString, value);
    const QString target = dir.filePath("target.jpg");
    const QString victim = dir.filePath("victim.jpg");
    QVERIFY(test_support::make_jpeg(target));
    QVERIFY(test_support::make_jpeg(victim));
    const QByteArray victim_before = file_bytes(victim);
    const QByteArray target_before = file_bytes(target);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("line break|cannot take safely"));
    // A path suffix makes a path such as "<dir>/none\n<victim>". Rows without one write to the
    // target and put the line break in the key or the value.
    const QString path = path_suffix.isEmpty() ? target : dir.filePath("none") + QString(path_suffix).arg(victim);
    const auto with_victim = [&](const QString& text) { return text.contains("%1") ? text.arg(victim) : text; };
    // Every row must be refused with a warning, and neither the victim nor the target may change.
    QVERIFY(!vtl::exiftool::write_tags(path, {{with_victim(key), with_victim(value)}}));
    QCOMPARE(file_bytes(victim), victim_before);
    QCOMPARE(file_bytes(target), target_before);
}

void tst_exiftool::consecutive_command_numbers()
{
    vtl::exiftool_worker_init();
    const std::unique_ptr<vtl::exif_response> first(vtl::exiftool::start_task("-ver\n"));
    const std::unique_ptr<vtl::exif_response> second(vtl::exiftool::start_task("-ver\n"));
    // Ids come from one counter, so two commands started in a row get consecutive numbers.
    QCOMPARE(second->get_id(), first->get_id() + 1);
    // The second reply is awaited before the first; the order of the waits does not matter, and
    // both get the same version output.
    QVERIFY(second->await(30000));
    QVERIFY(first->await(30000));
    QCOMPARE(first->get_data(), second->get_data());
    QVERIFY(first->get_data().startsWith("12."));
}

void tst_exiftool::reply_parsing()
{
    const QString reply = dir.filePath("reply.txt");
    QFile file(reply);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The canned reply covers the edge cases: an empty value, a line without '=', an empty line,
    // an empty name, a duplicate name, blanks around the name and value, extra '=' signs, and a
    // group-qualified name.
    file.write("-Empty=\n"
               "no equals sign\n"
               "\n"
               "=orphan value\n"
               "-Twice=first\n"
               "-Twice=second\n"
               "-Spaced  =  padded value  \n"
               "-Formula=a=b=c\n"
               "-IPTC:TimeCreated=10:11:12+02:00\n");
    file.close();
    use_fake_tool("canned");
    qputenv("FAKE_EXIFTOOL_REPLY", reply.toUtf8());

    // Lines without '=' and empty lines are dropped. The leading '-' is removed, blanks on both
    // sides are trimmed, the last duplicate wins, only the first '=' splits, and a line starting
    // with '=' gives an empty key.
    const vtl::exif_tag_map expected = {{"Empty", ""},        {"", "orphan value"},
                                        {"Twice", "second"},  {"Spaced", "padded value"},
                                        {"Formula", "a=b=c"}, {"IPTC:TimeCreated", "10:11:12+02:00"}};
    QCOMPARE(vtl::exiftool::read_tags(dir.filePath("any.jpg")), expected);
}

void tst_exiftool::marker_split_across_reads()
{
    use_fake_tool("split");
    vtl::exiftool_worker_init();
    const std::unique_ptr<vtl::exif_response> response(vtl::exiftool::start_task("x\n"));
    QVERIFY(response->await(10000));
    // The fake answers with the command's own id, so an answer from the wrong command cannot pass.
    QCOMPARE(response->get_data(), "-Answer=" + QByteArray::number(response->get_id()) + "\n");
    // The next command is not disturbed by the first one's marker.
    const std::unique_ptr<vtl::exif_response> next(vtl::exiftool::start_task("y\n"));
    QVERIFY(next->await(10000));
    QCOMPARE(next->get_data(), "-Answer=" + QByteArray::number(next->get_id()) + "\n");
}

void tst_exiftool::zero_byte_reply()
{
    const QString reply = dir.filePath("empty.txt");
    QFile file(reply);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    use_fake_tool("canned");
    qputenv("FAKE_EXIFTOOL_REPLY", reply.toUtf8());

    vtl::exiftool_worker_init();
    const std::unique_ptr<vtl::exif_response> response(vtl::exiftool::start_task("x\n"));
    QVERIFY(response->await(10000));
    // An empty reply must still count as ready, not as a timeout.
    QVERIFY(response->is_ready());
    QVERIFY(response->get_data().isEmpty());
    // The marker at the very start of the buffer completed this command, and the next one still works.
    QVERIFY(std::unique_ptr<vtl::exif_response>(vtl::exiftool::start_task("y\n"))->await(10000));
}

void tst_exiftool::silent_tool_times_out_without_spinning()
{
    use_fake_tool("silent");
    vtl::exiftool_worker_init();
    const std::unique_ptr<vtl::exif_response> response(vtl::exiftool::start_task("x\n"));
    // The spies are created before the wait, so the signals sent during await are counted.
    QSignalSpy error(response.get(), &vtl::exif_response::error);
    QSignalSpy finished(response.get(), &vtl::exif_response::finished);

    const double cpu_before = cpu_seconds();
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!response->await(600));
    const qint64 waited = clock.elapsed();
    const double cpu = cpu_seconds() - cpu_before;

    // At least 590 of the 600 ms must pass, allowing 10 ms for timer granularity; await must not
    // return early.
    QVERIFY2(waited >= 590, qPrintable(QString::number(waited)));
    QCOMPARE(error.count(), 1);
    // A timeout emits error once, with exif_error::timeout, and finished once, but never marks the
    // response ready.
    QCOMPARE(error.at(0).at(0).value<vtl::exif_error>(), vtl::exif_error::timeout);
    QCOMPARE(finished.count(), 1);
    QVERIFY(!response->is_ready());
    // A wait that polled would burn the whole time on a core.
    QVERIFY2(cpu < 0.3, qPrintable(QString("%1 s of processor time").arg(cpu)));
}

void tst_exiftool::dying_tool_fails_at_once_and_restarts()
{
    use_fake_tool("die_once");
    qputenv("FAKE_EXIFTOOL_STATE", dir.filePath("died").toUtf8());
    // The fake leaves this state file behind when it dies, as write_cut_off_leaves_the_file_whole
    // checks. Removing it first gives this test a fresh start.
    QFile::remove(dir.filePath("died"));

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exiftool ended"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("command\\(s\\) failed"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(vtl::exiftool::read_tags(dir.filePath("a.jpg")).empty());
    // The read is allowed up to 60 s, so failing within 10 s shows the bridge noticed the death
    // instead of waiting out the limit.
    QVERIFY2(clock.elapsed() < 10000, "a dead tool must not be waited for");

    // The next command brings up a new process, which answers.
    const vtl::exif_tag_map tags = vtl::exiftool::read_tags(dir.filePath("b.jpg"));
    QCOMPARE(tags.count("Answer"), size_t(1));
}

void tst_exiftool::queued_commands_fail_with_the_dying_tool()
{
    use_fake_tool("die_once");
    qputenv("FAKE_EXIFTOOL_STATE", dir.filePath("died_queued").toUtf8());
    QFile::remove(dir.filePath("died_queued"));
    vtl::exiftool_worker_init();

    QElapsedTimer clock;
    clock.start();
    const std::unique_ptr<vtl::exif_response> in_flight(vtl::exiftool::start_task("a\n"));
    const std::unique_ptr<vtl::exif_response> queued(vtl::exiftool::start_task("b\n"));
    // Both the command in flight and the one queued behind it fail, each well before its 30 s
    // limit.
    QVERIFY(!in_flight->await(30000));
    QVERIFY(!queued->await(30000));
    QVERIFY2(clock.elapsed() < 10000, "commands behind a dead tool must not be waited for");
    // A third command starts a new tool and is answered.
    QVERIFY(std::unique_ptr<vtl::exif_response>(vtl::exiftool::start_task("c\n"))->await(30000));
}

void tst_exiftool::missing_tool_fails_at_once_data()
{
    QTest::addColumn<bool>("without_perl");
    QTest::addColumn<QString>("warning");
    QTest::newRow("script missing") << false << "command(s) failed: exiftool ended before answering";
    QTest::newRow("perl missing") << true << "command(s) failed: exiftool is not running";
}

void tst_exiftool::missing_tool_fails_at_once()
{
    QFETCH(bool, without_perl);
    QFETCH(QString, warning);
    vtl::exiftool::shutdown();
    const QByteArray path = qgetenv("PATH");
    // With PATH pointing at an empty temporary folder, the interpreter cannot be found and the
    // tool never starts.
    if (without_perl)
        qputenv("PATH", dir.path().toUtf8());
    else
        qputenv("VTL_EXIFTOOL_SCRIPT", dir.filePath("no-such-script").toUtf8());

    message_catcher log;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 3; ++i)
        QVERIFY(!vtl::exiftool::write_tags(dir.filePath("x.jpg"), {{"Comment", "x"}}));
    const qint64 elapsed = clock.elapsed();
    // PATH is restored before any check, so a failed check cannot leave it broken for later tests.
    qputenv("PATH", path);
    QVERIFY2(elapsed < 10000, "a missing tool must not be waited for");
    QCOMPARE(log.count(warning), 3);
}

void tst_exiftool::await_returns_with_the_reply()
{
    use_fake_tool("split"); // answers after about 100 ms
    vtl::exiftool_worker_init();
    const std::unique_ptr<vtl::exif_response> response(vtl::exiftool::start_task("x\n"));
    QElapsedTimer clock;
    clock.start();
    QVERIFY(response->await(20000));
    // The reply takes about 100 ms, so await must return soon after it arrives, well within 5 s,
    // not at the 20 s limit.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void tst_exiftool::quit_during_a_wait_changes_nothing()
{
    const QString path = dir.filePath("quit.jpg");
    QVERIFY(test_support::make_jpeg(path));
    bool written = false;
    vtl::exif_tag_map tags;
    // A quit request arrives while the program is in the middle of its commands.
    QTimer::singleShot(0, [&] {
        QCoreApplication::quit();
        written = vtl::exiftool::write_tags(path, {{"Comment", "written after quit"}});
        tags = vtl::exiftool::read_tags(path);
    });
    QCoreApplication::exec();
    QVERIFY(written);
    QCOMPARE(tags.at("Comment"), QString("written after quit"));
}

void tst_exiftool::shutdown_while_another_thread_waits()
{
    use_fake_tool("silent");
    const QString seen = dir.filePath("silent.seen");
    QFile::remove(seen);
    qputenv("FAKE_EXIFTOOL_SEEN", seen.toUtf8());
    vtl::exiftool_worker_init();
    std::atomic<int> result{-1};
    // result stays -1 until the thread finishes, then becomes 0 for an empty reply and 1 for any
    // tags.
    std::unique_ptr<QThread> waiter(
        QThread::create([&] { result = vtl::exiftool::read_tags(dir.filePath("never.jpg")).empty() ? 0 : 1; }));
    waiter->start();
    // The shutdown comes once the tool holds the waiter's command.
    QTRY_COMPARE_WITH_TIMEOUT(seen_by_tool(seen).size(), 1, 30000);
    vtl::exiftool::shutdown();
    QVERIFY(waiter->wait(10000));
    // The shutdown makes the blocked read return empty within 10 s instead of waiting out the 60 s
    // limit.
    QCOMPARE(result.load(), 0);
}

void tst_exiftool::shutdown_schedule_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("terminations");
    // Each row gives the expected termination signals before the single kill; 24 × 200 ms and 4 ×
    // 1000 ms are both about 4 to 5 s.
    QTest::newRow("idle: 24 polite tries of 200 ms") << false << 24;
    QTest::newRow("busy: 4 polite tries of 1000 ms") << true << 4;
}

void tst_exiftool::shutdown_schedule()
{
    QFETCH(bool, busy);
    QFETCH(int, terminations);
    const QString pidfile = dir.filePath("stubborn.pid");
    QFile::remove(pidfile);
    use_fake_tool("ignore_close");
    qputenv("FAKE_EXIFTOOL_PID", pidfile.toUtf8());
    vtl::exiftool_worker_init();
    // The fake writes its pid once it runs; QTRY polls until it appears.
    QTRY_VERIFY(read_pid(pidfile) > 0);
    const qint64 pid = read_pid(pidfile);
    std::unique_ptr<vtl::exif_response> pending;
    // A pending, never-answered command makes the tool count as busy, which selects the longer
    // schedule.
    if (busy)
        pending.reset(vtl::exiftool::start_task("never answered\n"));

    message_catcher log;
    vtl::exiftool::shutdown();
    // shutdown must not return until the process is gone.
    QVERIFY(!test_support::process_alive(pid));
    QCOMPARE(log.count("Sending termination signal to process."), terminations);
    QCOMPARE(log.count("Sending kill signal to process."), 1);
    // The loop count is the termination tries plus the one kill: 25 iterations for the idle row
    // and 5 for the busy row.
    QCOMPARE(log.count(QString("Did %1 iterations, state: 0").arg(terminations + 1)), 1);
}

void tst_exiftool::shutdown_of_a_quiet_tool()
{
    // The real tool leaves on the close command at once once it reads its input; a tool that never ran needs
    // nothing at all. One answered command shows that the tool has finished starting, however loaded the machine.
    vtl::exiftool_worker_init();
    QVERIFY(vtl::exiftool::read_tags(dir.filePath("absent.jpg")).empty());
    {
        message_catcher log;
        vtl::exiftool::shutdown();
        QCOMPARE(log.count("Process finished on iteration 0"), 1);
        QCOMPARE(log.count("Did 0 iterations, state: 0"), 2); // the slot, then the worker's destructor
        QCOMPARE(log.count("Worker shutdown: Ok"), 1);
    }
    const QByteArray path = qgetenv("PATH");
    // With PATH emptied only while the bridge is set up, its tool cannot start; PATH is restored
    // right after.
    qputenv("PATH", dir.path().toUtf8());
    vtl::exiftool_worker_init();
    qputenv("PATH", path);
    message_catcher log;
    vtl::exiftool::shutdown();
    // A tool that never ran has no process to finish, so shutdown only tears down the worker.
    QCOMPARE(log.count("Process finished"), 0);
    QCOMPARE(log.count("Did 0 iterations, state: 0"), 2);
    QCOMPARE(log.count("Worker shutdown: Ok"), 1);
}

void tst_exiftool::tool_dies_with_the_program()
{
    const QString pidfile = dir.filePath("orphan.pid");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child runs child_main and uses the silent fake, which never answers but writes its pid.
    env.insert(child_variable, "1");
    env.insert("VTL_EXIFTOOL_SCRIPT", fake_tool());
    env.insert("FAKE_EXIFTOOL_MODE", "silent");
    env.insert("FAKE_EXIFTOOL_PID", pidfile);
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    // CrashExit shows the child really died from SIGKILL and got no chance to clean up.
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const qint64 pid = read_pid(pidfile);
    QVERIFY(pid > 0);
    // Polls until the orphaned fake is gone, which shows it ends with the program and is not left
    // running.
    QTRY_VERIFY(!test_support::process_alive(pid));
}

void tst_exiftool::no_event_crosses_threads_while_threads_read()
{
    use_fake_tool("echo");
    cross_thread_events events;
    std::atomic<int> mismatches{0};
    // Eight threads each do 40 reads, alternating grouped and plain. The echo fake answers each
    // with the path it was given.
    QVERIFY(run_threads(8, [&](int t) {
        const QString path = dir.filePath(QString("reader%1.jpg").arg(t));
        for (int i = 0; i < 40; ++i) {
            const vtl::exif_tag_map tags = vtl::exiftool::read_tags(path, i % 2 == 0);
            if (tags != vtl::exif_tag_map{{"Echo", path}})
                ++mismatches;
        }
    }));
    QCOMPARE(mismatches.load(), 0);
    // No event may be sent from a reader thread to an object of this thread during the reads.
    QCOMPARE(events.seen(), QStringList());
}

void tst_exiftool::responses_are_freed_when_done()
{
    const QString reply = dir.filePath("large_reply.txt");
    QFile file(reply);
    QVERIFY(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 2000; ++i)
        file.write(QByteArray("-Tag") + QByteArray::number(i) + '=' + QByteArray(40, 'v') + '\n');
    file.close();
    use_fake_tool("canned");
    qputenv("FAKE_EXIFTOOL_REPLY", reply.toUtf8());

    // live_count is measured relative to the responses already alive, so other live responses do
    // not skew the numbers.
    const int before = vtl::exif_response::live_count();
    std::atomic<int> most_alive{0};
    std::atomic<int> incomplete{0};
    QVERIFY(run_threads(8, [&](int t) {
        for (int i = 0; i < 25; ++i) {
            if (vtl::exiftool::read_tags(dir.filePath(QString("large%1.jpg").arg(t))).size() != 2000)
                ++incomplete;
            int alive = vtl::exif_response::live_count() - before;
            int most = most_alive;
            // compare_exchange_weak reloads most when it fails, so the loop raises most_alive to
            // alive unless another thread has already stored a larger value.
            while (alive > most && !most_alive.compare_exchange_weak(most, alive)) {
            }
        }
    }));
    QCOMPARE(incomplete.load(), 0);
    // At most one response per reading thread at any time, none once they are done.
    QVERIFY2(most_alive <= 8, qPrintable(QString::number(most_alive)));
    QCOMPARE(vtl::exif_response::live_count(), before);
}

void tst_exiftool::deleting_a_pending_response_drops_its_reply()
{
    use_fake_tool("split"); // answers after about 100 ms
    vtl::exiftool_worker_init();
    const int before = vtl::exif_response::live_count();
    // Deleting the first and third responses while they are pending must not disturb the second,
    // which is still waited on.
    delete vtl::exiftool::start_task("first\n");
    std::unique_ptr<vtl::exif_response> queued(vtl::exiftool::start_task("second\n"));
    delete vtl::exiftool::start_task("third\n");
    QVERIFY(queued->await(10000));
    // The queued command still receives exactly its own answer, not the reply of a deleted one.
    QCOMPARE(queued->get_data(), "-Answer=" + QByteArray::number(queued->get_id()) + "\n");
    queued.reset();
    const vtl::exif_tag_map tags = vtl::exiftool::read_tags(dir.filePath("after.jpg"));
    QCOMPARE(tags.count("Answer"), size_t(1));
    // Back to the starting count means no reply kept a deleted response's record alive.
    QCOMPARE(vtl::exif_response::live_count(), before);
}

void tst_exiftool::hung_tool_is_ended_after_the_limit_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("read") << false;
    QTest::newRow("write") << true;
}

void tst_exiftool::hung_tool_is_ended_after_the_limit()
{
    QFETCH(bool, write);
    const QString pidfile = dir.filePath("hung.pid");
    QFile::remove(pidfile);
    use_fake_tool("hang");
    // The fake hangs on any command naming hung.jpg and echoes all others.
    qputenv("FAKE_EXIFTOOL_HANG", "hung.jpg");
    qputenv("FAKE_EXIFTOOL_PID", pidfile.toUtf8());
    vtl::exiftool::set_command_timeout(500);
    const QString hung = dir.filePath("hung.jpg");
    const QString fine = dir.filePath("fine.jpg");
    // The answered read proves the tool is up and has written its pid before the hang.
    QCOMPARE(vtl::exiftool::read_tags(fine), (vtl::exif_tag_map{{"Echo", fine}}));
    const qint64 pid = read_pid(pidfile);
    QVERIFY(pid > 0);

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gave no answer to command \\d+ in time; ending it"));
    QElapsedTimer clock;
    clock.start();
    if (write)
        QVERIFY(!vtl::exiftool::write_tags(hung, {{"Comment", "x"}}));
    else
        QCOMPARE(vtl::exiftool::read_tags(hung), vtl::exif_tag_map());
    // The limit is 500 ms, so a failure within 10 s shows the hung tool was ended instead of
    // waited on.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!test_support::process_alive(pid));

    // The next command meets a new tool instead of waiting behind the hung one.
    QCOMPARE(vtl::exiftool::read_tags(fine), (vtl::exif_tag_map{{"Echo", fine}}));
    // A different pid shows the next command started a new process.
    QVERIFY(read_pid(pidfile) != pid);
}

void tst_exiftool::commands_behind_a_hung_one_reach_the_next_tool()
{
    use_fake_tool("hang");
    qputenv("FAKE_EXIFTOOL_HANG", "hung.jpg");
    const QString seen = dir.filePath("hang.seen");
    QFile::remove(seen);
    qputenv("FAKE_EXIFTOOL_SEEN", seen.toUtf8());
    // The 2000 ms limit is shorter than the 30 s the second command waits, so the stuck tool is
    // ended while that command is still queued.
    vtl::exiftool::set_command_timeout(2000);
    vtl::exiftool_worker_init();
    QByteArray behind;
    // The second command is queued once the tool is stuck in the first, and waits longer than the first's limit,
    // which ends the stuck tool.
    std::unique_ptr<QThread> other(QThread::create([&] {
        QDeadlineTimer deadline(30000);
        // Waits until the fake has the hung command before queuing, so the second command is
        // surely behind it.
        while (seen_by_tool(seen).isEmpty() && !deadline.hasExpired())
            QThread::msleep(10);
        const std::unique_ptr<vtl::exif_response> response(
            vtl::exiftool::start_task(dir.filePath("behind.jpg").toUtf8() + '\n'));
        if (response->await(30000))
            behind = response->get_data();
    }));
    other->start();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("gave no answer to command \\d+ in time; ending it"));
    QCOMPARE(vtl::exiftool::read_tags(dir.filePath("hung.jpg")), vtl::exif_tag_map());
    QVERIFY(other->wait(30000));
    // The queued command, sent as the path and a newline, is answered by the next tool with its
    // echo.
    QCOMPARE(behind, "-Echo=" + dir.filePath("behind.jpg").toUtf8() + '\n');
}

void tst_exiftool::quit_waits_for_a_shutdown_on_another_thread()
{
    const QString pidfile = dir.filePath("slow.pid");
    QFile::remove(pidfile);
    use_fake_tool("slow_close"); // takes one polite try of 200 ms, then a termination signal
    qputenv("FAKE_EXIFTOOL_PID", pidfile.toUtf8());
    const QString seen = dir.filePath("slow.seen");
    QFile::remove(seen);
    qputenv("FAKE_EXIFTOOL_SEEN", seen.toUtf8());
    vtl::exiftool_worker_init();
    QTRY_VERIFY(read_pid(pidfile) > 0);
    const qint64 pid = read_pid(pidfile);

    // The shutdown runs on a thread of its own, while the quit below starts a second shutdown on
    // this thread.
    std::unique_ptr<QThread> other(QThread::create([] { vtl::exiftool::shutdown(); }));
    QTimer::singleShot(0, [&] {
        other->start();
        // The quit comes while the other thread's shutdown is under way: the tool has its close command.
        QDeadlineTimer deadline(30000);
        // Quits only once the fake has read "close", so the other thread's shutdown is surely
        // under way.
        while (!seen_by_tool(seen).contains(QStringLiteral("close")) && !deadline.hasExpired())
            QThread::msleep(10);
        QCoreApplication::quit();
    });
    // Declared before exec so the other thread is joined even if a later check leaves the test
    // early.
    const auto join = qScopeGuard([&] { other->wait(10000); });
    QCoreApplication::exec();
    // The quit's own shutdown came back only once the bridge was down.
    QVERIFY(!test_support::process_alive(pid));
}

// Readers on long- and short-lived threads, other threads shutting the bridge down, and quits of the event
// loop (which shut it down on the GUI thread), all at once. Replies go to their own callers or the call fails;
// nothing hangs, and under the sanitizers nothing touches freed memory.
void tst_exiftool::quit_and_shutdown_during_traffic()
{
    use_fake_tool("echo");
    message_catcher quiet; // failed commands at shutdown are expected here
    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::atomic<int> answered{0};
    // An empty result is a failed call and is not counted. A non-empty result must be this
    // caller's own echo, or it counts as a mismatch.
    const auto read_own = [&](const QString& path) {
        const vtl::exif_tag_map tags = vtl::exiftool::read_tags(path);
        if (tags.empty())
            return;
        if (tags != vtl::exif_tag_map{{"Echo", path}})
            ++mismatches;
        ++answered;
    };

    // Ten rounds, each starting from a fresh bridge.
    for (int round = 0; round < 10; ++round) {
        vtl::exiftool_worker_init();
        stop = false;
        std::vector<std::unique_ptr<QThread>> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back(QThread::create([&, t] {
                const QString path = dir.filePath(QString("traffic%1.jpg").arg(t));
                while (!stop)
                    read_own(path);
            }));
        // Starts one short-lived thread at a time and joins it, so every read also meets a thread
        // that ends right after it.
        threads.emplace_back(QThread::create([&] {
            for (int i = 0; !stop; ++i) {
                std::unique_ptr<QThread> one_read(
                    QThread::create([&, i] { read_own(dir.filePath(QString("short%1.jpg").arg(i))); }));
                one_read->start();
                one_read->wait();
            }
        }));
        for (int t = 0; t < 2; ++t)
            threads.emplace_back(QThread::create([&, t] {
                while (!stop) {
                    // The two shutdown threads sleep 5 and 12 ms between shutdowns, so they keep
                    // falling out of step.
                    QThread::msleep(5 + 7 * t);
                    vtl::exiftool::shutdown();
                }
            }));
        for (auto& thread : threads)
            thread->start();
        for (int quit = 0; quit < 20; ++quit) {
            // Quits come after delays of 0 to 6 ms (quit % 7), each ending an exec that has just
            // set up a new bridge.
            QTimer::singleShot(quit % 7, [] { QCoreApplication::quit(); });
            vtl::exiftool_worker_init(); // a fresh bridge for the quit to shut down
            QCoreApplication::exec();
        }
        // stop is set only after all 20 quits, so the readers and shutdown threads run through
        // every one of them.
        stop = true;
        for (auto& thread : threads)
            QVERIFY(thread->wait(60000));
    }
    vtl::exiftool::shutdown();
    QCOMPARE(mismatches.load(), 0);
    // At least one read must have been answered, or the run would prove nothing about replies.
    QVERIFY(answered > 0);
}

void tst_exiftool::write_cut_off_leaves_the_file_whole_data()
{
    // die_at: the moment of the fake tool's in-place write at which it dies (or hangs until it is ended).
    QTest::addColumn<QByteArray>("die_at");
    QTest::addColumn<bool>("hangs");
    QTest::addColumn<bool>("new_version");
    QTest::addColumn<QString>("told");
    QTest::newRow("dies writing its copy") << QByteArray("temporary") << false << false << "left as it was";
    QTest::newRow("hangs writing its copy") << QByteArray("temporary") << true << false << "no answer in time";
    QTest::newRow("dies in the middle of the copy back")
        << QByteArray("copy") << false << true << "the copy was finished";
    QTest::newRow("hangs in the middle of the copy back") << QByteArray("copy") << true << true << "no answer in time";
    QTest::newRow("dies after the copy back, before deleting its copy")
        << QByteArray("copied") << false << true << "the copy was finished";
    QTest::newRow("dies after deleting its copy, before answering")
        << QByteArray("deleted") << false << true << "after it had written the file";
}

void tst_exiftool::write_cut_off_leaves_the_file_whole()
{
    QFETCH(QByteArray, die_at);
    QFETCH(bool, hangs);
    QFETCH(bool, new_version);
    QFETCH(QString, told);
    QTemporaryDir folder, scratch;
    const QString path = folder.filePath("photo.jpg");
    // The old version is the longer one, so that a copy cut off in the middle, or not yet truncated, leaves a
    // mix of both behind.
    QByteArray old_bytes, new_bytes;
    // The old version is 300000 lowercase bytes and the new one 200000 uppercase bytes. A copy cut
    // off at 100000 bytes would be new head plus old tail.
    for (int i = 0; i < 300000; ++i)
        old_bytes += char('a' + i % 26);
    for (int i = 0; i < 200000; ++i)
        new_bytes += char('A' + i % 23);
    for (const auto& [file, bytes] : {std::pair(path, old_bytes), std::pair(scratch.filePath("new"), new_bytes)}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    struct stat before
    {};
    // The inode is taken before the write, so the check after it proves the file was written in
    // place and not replaced.
    QCOMPARE(stat(QFile::encodeName(path).constData(), &before), 0);

    use_fake_tool("write");
    qputenv("FAKE_EXIFTOOL_NEW", scratch.filePath("new").toUtf8());
    qputenv("FAKE_EXIFTOOL_STATE", scratch.filePath("died").toUtf8());
    qputenv("FAKE_EXIFTOOL_DIE_AT", die_at);
    qputenv("FAKE_EXIFTOOL_DIE_HOW", hangs ? "hang" : "exit");
    if (hangs)
        vtl::exiftool::set_command_timeout(4000); // long enough for a slow start to reach the moment

    vtl::exif_write_outcome outcome;
    QVERIFY(!vtl::exiftool::write_tags(path, {{"GPSLatitude#", "1"}}, &outcome));
    QVERIFY(QFile::exists(scratch.filePath("died")));
    // After the cut-off, the file must be either entirely old or entirely new, never a mix.
    QVERIFY(file_bytes(path) == (new_version ? new_bytes : old_bytes));
    // Only photo.jpg may remain: no temporary copy is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             QStringList{"photo.jpg"});
    QCOMPARE(outcome.state, new_version ? vtl::exif_write_outcome::file_state::changed
                                        : vtl::exif_write_outcome::file_state::unchanged);
    QVERIFY2(outcome.reason.contains(told), qPrintable(outcome.reason));
    struct stat after
    {};
    QCOMPARE(stat(QFile::encodeName(path).constData(), &after), 0);
    QCOMPARE(after.st_ino, before.st_ino);

    // The tool that comes up next finds nothing in its way.
    QVERIFY(vtl::exiftool::write_tags(path, {{"GPSLatitude#", "1"}}, &outcome));
    QVERIFY(file_bytes(path) == new_bytes);
    QVERIFY(outcome.reason.isEmpty());
    for (const char* name :
         {"FAKE_EXIFTOOL_NEW", "FAKE_EXIFTOOL_STATE", "FAKE_EXIFTOOL_DIE_AT", "FAKE_EXIFTOOL_DIE_HOW"})
        qunsetenv(name);
}

void tst_exiftool::cut_off_write_that_cannot_be_finished_keeps_the_copy()
{
    QTemporaryDir folder, scratch;
    const QString path = folder.filePath("photo.jpg");
    // The old version is 30000 'o's and the new one 20000 'n's, so a half-done copy back is easy
    // to compare.
    const QByteArray old_bytes(30000, 'o'), new_bytes(20000, 'n');
    for (const auto& [file, bytes] : {std::pair(path, old_bytes), std::pair(scratch.filePath("new"), new_bytes)}) {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        QCOMPARE(out.write(bytes), qint64(bytes.size()));
    }
    use_fake_tool("write");
    qputenv("FAKE_EXIFTOOL_NEW", scratch.filePath("new").toUtf8());
    qputenv("FAKE_EXIFTOOL_STATE", scratch.filePath("died").toUtf8());
    qputenv("FAKE_EXIFTOOL_DIE_AT", "copy_locked");
    const auto unlock = [&] {
        // Undoes the immutable flag and restores owner read and write, so the temporary folder can
        // be removed. It runs before any check, so an early exit cannot skip it.
        QProcess::execute("chattr", {"-i", path});
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        for (const char* name : {"FAKE_EXIFTOOL_NEW", "FAKE_EXIFTOOL_STATE", "FAKE_EXIFTOOL_DIE_AT"})
            qunsetenv(name);
    };

    vtl::exif_write_outcome outcome;
    const bool written = vtl::exiftool::write_tags(path, {{"GPSLatitude#", "1"}}, &outcome);
    // If the file could still be opened for writing, the lock did not take, for example without
    // the rights for chattr; the test is then skipped.
    const bool locked = !QFile(path).open(QIODevice::ReadWrite);
    unlock();
    if (!locked)
        QSKIP("the file could not be made read-only here");
    QVERIFY(!written);

    // The copy is the only complete new version: it stays, and the user is told where.
    QCOMPARE(outcome.state, vtl::exif_write_outcome::file_state::incomplete);
    QVERIFY2(outcome.reason.contains("photo.jpg_exiftool_tmp"), qPrintable(outcome.reason));
    QVERIFY(file_bytes(path + "_exiftool_tmp") == new_bytes);
    // The expected content is the first 10000 bytes of the new version followed by the old bytes
    // from offset 10000 on, 30000 bytes in all.
    QVERIFY(file_bytes(path) == new_bytes.left(new_bytes.size() / 2) + old_bytes.mid(new_bytes.size() / 2));
}

void tst_exiftool::copy_left_by_an_earlier_write_data()
{
    // What lies beside the file as NAME_exiftool_tmp: what a write that ended in the middle left (the file old, new,
    // or the new head on the old tail), another program's write in progress, or a file of the user's own. Which of
    // the two is whole cannot be told from the files alone, nor whose the other file is: both are left as they are,
    // and the file is not written.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("copy");
    QTest::newRow("copy back done, copy not yet deleted") << "new"
                                                          << "new";
    QTest::newRow("copy unfinished, file untouched") << "old"
                                                     << "new head";
    QTest::newRow("copy complete, copy back not begun") << "old"
                                                        << "new";
    QTest::newRow("copy back cut off in the middle") << "mixed"
                                                     << "new";
    QTest::newRow("file changed since, unlike the copy") << "other"
                                                         << "new";
    QTest::newRow("a file of the user's own, equal to the file") << "old"
                                                                 << "old";
    QTest::newRow("folder in the way") << "old"
                                       << "folder";
}

void tst_exiftool::copy_left_by_an_earlier_write()
{
    QFETCH(QString, file);
    QFETCH(QString, copy);
    QTemporaryDir folder;
    const QString path = folder.filePath("left.jpg");
    const QString copy_path = path + "_exiftool_tmp";
    QVERIFY(test_support::make_tagged_jpeg(folder.filePath("old.jpg"), {"-Comment=old"}));
    // The new JPEG is written at 48x40 with the real bridge, so its bytes are a genuine result of
    // a write.
    QVERIFY(test_support::make_jpeg(folder.filePath("new.jpg"), 48, 40));
    QVERIFY(vtl::exiftool::write_tags(folder.filePath("new.jpg"), {{"Comment", "new"}}));
    const QByteArray old_bytes = file_bytes(folder.filePath("old.jpg"));
    const QByteArray new_bytes = file_bytes(folder.filePath("new.jpg"));
    // The old file must be longer than half of the new one, so the "mixed" row really has an old
    // tail after the new head.
    QVERIFY(old_bytes.size() > new_bytes.size() / 2);
    QFile::remove(folder.filePath("old.jpg"));
    QFile::remove(folder.filePath("new.jpg"));

    const QByteArray half = new_bytes.left(new_bytes.size() / 2);
    const QMap<QString, QByteArray> contents = {{"old", old_bytes},
                                                {"new", new_bytes},
                                                {"new head", half},
                                                {"mixed", half + old_bytes.mid(half.size())},
                                                {"other", "not a photo at all"}};
    for (const auto& [target, what] : {std::pair(path, file), std::pair(copy_path, copy)}) {
        // "folder" has no entry in contents; a folder is created at the target instead of file
        // bytes.
        if (what == "folder") {
            QVERIFY(QDir().mkpath(target));
            continue;
        }
        QFile out(target);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(contents[what]);
    }
    const QByteArray file_before = file_bytes(path);

    const vtl::exif_write_result result =
        vtl::exiftool::write_tags_verdict(path, {{"GPSLatitude#", "1"}, {"GPSLatitudeRef", "N"}}, false);
    QCOMPARE(result.outcome, vtl::exif_write_result::verdict::failed);
    // attempted false shows the tool was never asked; the bridge refused on seeing the copy.
    QVERIFY(!result.attempted);
    QVERIFY2(result.reason.contains("left.jpg_exiftool_tmp") && result.reason.endsWith("not written, so that neither "
                                                                                       "is lost"),
             qPrintable(result.reason));
    QCOMPARE(file_bytes(path), file_before);
    if (copy == "folder")
        QVERIFY(QFileInfo(copy_path).isDir());
    else
        QCOMPARE(file_bytes(copy_path), contents[copy]);
    // Exactly the two files must remain, with nothing added or removed beside them.
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList({"left.jpg", "left.jpg_exiftool_tmp"}));
}

void tst_exiftool::name_too_long_for_the_temporary_file_data()
{
    // The tool writes NAME_exiftool_tmp beside the file: 13 bytes more than the name, within the 255 bytes the
    // file system allows.
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("writable");
    // "_exiftool_tmp" adds 13 bytes, so a 242-byte name gives a 255-byte copy name, and 243 bytes
    // gives 256, which is too long.
    QTest::newRow("longest name the tool can write") << 242 << true;
    QTest::newRow("one byte longer") << 243 << false;
    QTest::newRow("longest name the file system allows") << 255 << false;
}

void tst_exiftool::name_too_long_for_the_temporary_file()
{
    QFETCH(int, bytes);
    QFETCH(bool, writable);
    QTemporaryDir folder;
    // bytes - 4 'n's plus ".jpg" make a name of exactly bytes bytes.
    const QString path = folder.filePath(QString(bytes - 4, QLatin1Char('n')) + ".jpg");
    QVERIFY(test_support::make_jpeg(path));
    const QByteArray before = file_bytes(path);

    // Reading works at every length; only writing needs the longer copy name.
    QCOMPARE(vtl::exiftool::read_tags(path).at("FileType"), QString("JPEG"));
    vtl::exif_write_outcome outcome;
    QCOMPARE(vtl::exiftool::write_tags(path, {{"GPSLatitude#", "1"}, {"GPSLatitudeRef", "N"}}, &outcome), writable);
    if (!writable) {
        QVERIFY2(outcome.reason.contains("too long"), qPrintable(outcome.reason));
        QCOMPARE(file_bytes(path), before);
    }
    // One file afterwards shows no temporary copy was left, whether or not the write succeeded.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void tst_exiftool::written_only_in_the_state_expected_data()
{
    QTest::addColumn<QString>("since");
    QTest::newRow("nothing happened to it") << "nothing";
    QTest::newRow("another file renamed over it") << "replaced";
    QTest::newRow("rewritten in place, same size") << "rewritten";
    QTest::newRow("only its times changed") << "touched";
    QTest::newRow("removed") << "removed";
}

// A write given the state its caller last saw of the file leaves any other state alone, the tool never asked.
void tst_exiftool::written_only_in_the_state_expected()
{
    QFETCH(QString, since);
    QTemporaryDir folder;
    const QString path = folder.filePath("photo.jpg");
    const QString other = folder.filePath("other.jpg");
    QVERIFY(test_support::make_tagged_jpeg(path, {"-Artist=First"}));
    QVERIFY(test_support::make_tagged_jpeg(other, {"-Artist=Other"}));
    // The stamp taken here is the state the caller last saw; each row then changes the file in a
    // different way before the write.
    const vtl::file_stamp expected = vtl::file_stamp::of(path);
    if (since == "replaced") {
        // rename puts the other file, with another inode, at the same path.
        QCOMPARE(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
    } else if (since == "rewritten") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // readAll leaves the position at the end, so the write doubles the file; the resize then
        // cuts it back to its old size, keeping the same bytes and size with a new modification
        // time.
        QVERIFY(file.write(file.readAll()) > 0 && file.resize(expected.size));
    } else if (since == "touched") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Only the modification time moves, an hour back; the content stays the same.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600), QFileDevice::FileModificationTime));
    } else if (since == "removed") {
        QVERIFY(QFile::remove(path));
    }
    const QByteArray before = file_bytes(path);

    const vtl::exif_write_result result =
        vtl::exiftool::write_tags_verdict(path, {{"GPSLatitude#", "1"}, {"GPSLatitudeRef", "N"}}, false, &expected);
    if (since == "nothing") {
        QCOMPARE(int(result.outcome), int(vtl::exif_write_result::verdict::updated));
        QVERIFY(file_bytes(path) != before);
        return;
    }
    QCOMPARE(int(result.outcome), int(vtl::exif_write_result::verdict::failed));
    QCOMPARE(int(result.state), int(vtl::exif_write_outcome::file_state::unchanged));
    QCOMPARE(result.reason,
             QString("it was changed or replaced just before the metadata tool was to write it; not written"));
    // No messages from the tool shows it was never asked to write.
    QCOMPARE(result.messages, QStringList());
    QCOMPARE(file_bytes(path), before);
    QCOMPARE(QFileInfo::exists(path), since != "removed");
    QVERIFY(!QFileInfo::exists(path + "_exiftool_tmp"));
}

void tst_exiftool::remove_nonwriteable_tags_data()
{
    QTest::addColumn<bool>("keep_file_location");
    QTest::addColumn<vtl::exif_tag_map>("expected");
    const vtl::exif_tag_map written = {{"GPSLatitude", "1"}, {"DateTimeOriginal", "x"}, {"Software", "y"}};
    vtl::exif_tag_map with_location = written;
    with_location["FileName"] = "a.jpg";
    with_location["Directory"] = "/tmp";
    // The group-qualified GPSPosition is kept, while the plain one is dropped as a value the tool
    // computes itself.
    with_location["EXIF:GPSPosition"] = "kept, qualified";
    vtl::exif_tag_map without_location = written;
    without_location["EXIF:GPSPosition"] = "kept, qualified";
    // FileName and Directory survive only when the file location is to be kept.
    QTest::newRow("file location dropped") << false << without_location;
    QTest::newRow("file location kept") << true << with_location;
}

void tst_exiftool::remove_nonwriteable_tags()
{
    QFETCH(bool, keep_file_location);
    QFETCH(vtl::exif_tag_map, expected);
    // Besides the three tags the tool can write, the input holds file-location tags, a plain and a
    // qualified GPSPosition, and read-only values the function must drop.
    const vtl::exif_tag_map read = {
        {"GPSLatitude", "1"},
        {"DateTimeOriginal", "x"},
        {"Software", "y"},
        {"FileName", "a.jpg"},
        {"Directory", "/tmp"},
        {"GPSPosition", "1, 2"},
        {"EXIF:GPSPosition", "kept, qualified"},
        {"FileSize", "3 kB"},
        {"ExifToolVersion", "12.57"},
        {"LookName", "z"},
        {"Compression", "JPEG"},
        {"PhotoshopThumbnail", "(binary)"},
    };
    QCOMPARE(vtl::exiftool::remove_nonwriteable_tags(read, keep_file_location), expected);
}

void tst_exiftool::forbidden_tags_table()
{
    const auto& tags = vtl::exiftool_data::forbidden_tags;
    QVERIFY(tags.size() > 5000);
    // No adjacent pair a >= b means the table is strictly ascending with no duplicates, which
    // binary_search below relies on.
    QVERIFY(std::adjacent_find(tags.begin(), tags.end(), std::greater_equal<>()) == tags.end());
    for (const char* name :
         {"ExifToolVersion", "FileSize", "FileType", "FileTypeExtension", "MIMEType", "FileAccessDate", "GPSPosition",
          "Megapixels", "ShutterSpeed", "Aperture", "Error", "Warning"})
        QVERIFY2(std::binary_search(tags.begin(), tags.end(), std::string_view(name)), name);
    // Names the tool can write, including FileModifyDate, FileName and Directory, must not be in
    // the table.
    for (const char* name :
         {"DateTimeOriginal", "GPSLatitude", "FileModifyDate", "FileName", "Directory", "Software", "CreatorTool"})
        QVERIFY2(!std::binary_search(tags.begin(), tags.end(), std::string_view(name)), name);
}

// In the child run the bridge starts the tool, then the program dies without any chance to clean up.
static int child_main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The bridge starts the fake tool named in the environment that tool_dies_with_the_program set
    // up.
    vtl::exiftool_worker_init();
    // Dies once the tool runs for sure: it has written its process id.
    const QString pidfile = qEnvironmentVariable("FAKE_EXIFTOOL_PID");
    QDeadlineTimer deadline(30000);
    // Waits up to 30 s for the fake's pid, so the tool surely runs before the process dies.
    while (read_pid(pidfile) <= 0 && !deadline.hasExpired())
        QThread::msleep(10);
    ::raise(SIGKILL);
    return 0;
}

int main(int argc, char** argv)
{
    // Checked before any QCoreApplication exists, so the child builds its own application and
    // never runs the tests.
    if (qEnvironmentVariableIsSet(child_variable))
        return child_main(argc, argv);
    test_support::prepare_environment();
    QCoreApplication app(argc, argv);
    tst_exiftool test;
    // Records the source path that QFINDTESTDATA uses to find fake_exiftool.pl.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_exiftool.moc"
