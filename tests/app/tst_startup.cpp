#include "startup.h"

#include "dialog_settings.h"
#include "engine/table_data_model.h"
#include "open_paths_event.h"

#include "vtl/application_log.h"
#include "vtl/datetime_format_selector.h"
#include "vtl/language.h"
#include "vtl/proxy_style.h"

#include <QElapsedTimer>
#include <QFileOpenEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include "child_process.h"
#include "gps_files.h"
#include "test_main.h"

namespace {

void say(const QString& key, const QVariant& value)
{
    std::printf("%s=%s\n", qPrintable(key), qPrintable(value.toString()));
    std::fflush(stdout);
}

// A main window that reports the open-file requests it is handed.
class probe_window : public MainWindow
{
public:
    probe_window() : MainWindow(nullptr) {}

    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::FileOpen)
            say(QStringLiteral("file_open"), static_cast<QFileOpenEvent*>(e)->file());
        if (e->type() == open_paths_event::type()) {
            const auto* request = static_cast<open_paths_event*>(e);
            say(QStringLiteral("open_paths"), request->paths.join(QLatin1Char('|')));
            say(QStringLiteral("undecodable"), request->undecodable.join(QLatin1Char('|')));
        }
        return MainWindow::event(e);
    }
};

// Reports each message box as it shows, on one line, and answers it with its Ok button.
class box_reporter : public QObject
{
public:
    explicit box_reporter(QObject* parent = nullptr) : QObject(parent)
    {
        connect(&look, &QTimer::timeout, this, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            say(QStringLiteral("box"), box->windowTitle() + QStringLiteral(": ") +
                                           box->text().replace(QLatin1Char('\n'), QStringLiteral(" | ")));
            box->button(QMessageBox::Ok)->click();
            quiet.restart();
        });
        look.start(5);
        quiet.start();
    }

    // Milliseconds since the last box was answered, or since the start.
    qint64 quiet_for() const { return quiet.elapsed(); }

private:
    QTimer look;
    QElapsedTimer quiet;
};

// The start-up of the program up to the main window, reporting what each step left behind.
int startup_steps(int argc, char** argv)
{
    say("log_before", vtl::application_log::instance() != nullptr);
    startup::prepare_process();
    say("organisation", QCoreApplication::organizationName());
    say("application", QCoreApplication::applicationName());
    say("version", QCoreApplication::applicationVersion());
    say("display_name", QGuiApplication::applicationDisplayName());
    say("high_dpi", QCoreApplication::testAttribute(Qt::AA_EnableHighDpiScaling));
    orbalin_application app(argc, argv);
    startup::install_style();
    say("proxy_style", qobject_cast<vtl::proxy_style*>(QApplication::style()) != nullptr);
    say("tooltip_delay", QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay));
    const QString lang = vtl::get_language_suffix(QStringLiteral("lang"));
    say("lang", lang);
    for (const QTranslator* translator : startup::install_translators(lang))
        say("translator",
            QStringLiteral("%1 %2").arg(translator->isEmpty() ? "empty" : "loaded", translator->filePath()));
    say("program_text", QCoreApplication::translate("MainWindow", "Remove GPS data from all files"));
    say("toolkit_text", QCoreApplication::translate("QObject", "Quit now"));
    say("reason_text", QCoreApplication::translate("file_paths", "it does not exist"));
    say("qt_text", QCoreApplication::translate("QPlatformTheme", "Cancel"));
    vtl::application_log::init(&app);
    say("log_parent", vtl::application_log::instance() && vtl::application_log::instance()->parent() == &app);
    say("settings_file", QSettings().fileName());
    return 0;
}

// Paths on the command line reach the shown main window as open-file requests; a hidden window gets none.
int command_line_paths(int argc, char** argv)
{
    orbalin_application app(argc, argv);
    auto* window = new probe_window;
    app.main_window = window;
    window->show();
    box_reporter boxes;
    startup::post_open_request(app, QByteArrayList(argv, argv + argc));
    QCoreApplication::processEvents();
    QStringList rows;
    for (int row = 0; row < window->model->rowCount(); ++row)
        rows << window->model->data(window->model->index(row, 0)).toString();
    say("rows", rows.join(QLatin1Char('|')));
    say("hidden", true);
    window->hide();
    QCoreApplication::postEvent(&app, new QFileOpenEvent(QStringLiteral("/while/hidden")));
    QCoreApplication::processEvents();
    delete window;
    say("pointer_cleared", app.main_window.isNull());
    QCoreApplication::postEvent(&app, new QFileOpenEvent(QStringLiteral("/after/delete")));
    QCoreApplication::processEvents();
    return 0;
}

// A quit that comes while an action runs waits for the end of the action; the window stays until then.
int quit_during_action(int argc, char** argv, bool by_shortcut)
{
    startup::prepare_process();
    orbalin_application app(argc, argv);
    MainWindow* window = startup::show_main_window(app);
    QPointer<MainWindow> guard(window);
    auto action = std::make_unique<action_state::scope>(window->actions());
    QTimer::singleShot(0, [&] {
        if (by_shortcut) {
            for (QShortcut* shortcut : window->findChildren<QShortcut*>())
                if (shortcut->key() == QKeySequence(Qt::CTRL + Qt::Key_Q))
                    emit shortcut->activated();
        } else {
            QCoreApplication::postEvent(&app, new QEvent(QEvent::Quit));
        }
    });
    QTimer::singleShot(300, [&] {
        say("window_kept", guard && guard->isVisible());
        say("action_end", true);
        action.reset();
    });
    QTimer::singleShot(10000, [] {
        say("timeout", true);
        QCoreApplication::exit(3);
    });
    const int code = app.exec();
    say("exit", code);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    say("window_deleted", guard.isNull());
    return 0;
}

// Without a running action the quit shortcut ends the program at once, closing the window on the way.
int quit_when_idle(int argc, char** argv)
{
    startup::prepare_process();
    orbalin_application app(argc, argv);
    MainWindow* window = startup::show_main_window(app);
    const QPointer<MainWindow> guard(window);
    QTimer::singleShot(0, [window] {
        for (QShortcut* shortcut : window->findChildren<QShortcut*>())
            if (shortcut->key() == QKeySequence(Qt::CTRL + Qt::Key_Q))
                emit shortcut->activated();
    });
    QTimer::singleShot(10000, [] {
        say("timeout", true);
        QCoreApplication::exit(3);
    });
    say("exit", app.exec());
    say("window_deleted", guard.isNull());
    return 0;
}

// The program's start as main runs it, on the settings file the test wrote: reports each message box, answering
// it, and the settings the window took up, then closes the window the way a user does.
int program_start(int argc, char** argv)
{
    const int code = startup::run(argc, argv, [](MainWindow* window) {
        auto* boxes = new box_reporter(window);
        auto* done = new QTimer(window);
        QObject::connect(done, &QTimer::timeout, window, [=] {
            if (boxes->quiet_for() < 300)
                return;
            done->stop();
            say("datetime_format", window->settings_dialog->format_selector->get_datetime_format());
            say("sync_order", window->sync_order);
            say("last_image_load_path", window->last_image_load_path);
            window->close();
        });
        done->start(20);
    });
    say("exit", code);
    return 0;
}

int run_scenario(int argc, char** argv)
{
    const QByteArray scenario = qgetenv(scenario_variable);
    if (scenario == "startup")
        return startup_steps(argc, argv);
    if (scenario == "command line")
        return command_line_paths(argc, argv);
    if (scenario == "quit event")
        return quit_during_action(argc, argv, false);
    if (scenario == "quit shortcut")
        return quit_during_action(argc, argv, true);
    if (scenario == "quit when idle")
        return quit_when_idle(argc, argv);
    if (scenario == "program start")
        return program_start(argc, argv);
    return 99;
}

QStringList lines(const QByteArray& out)
{
    QStringList result;
    for (const QString& line : QString::fromUtf8(out).split(QLatin1Char('\n')))
        if (line.contains(QLatin1Char('=')) && !line.startsWith(QLatin1String("Sync order")))
            result << line;
    return result;
}

// A value Qt reads as a polygon of 2^31 points, which ends it.
const QByteArray unsafe_lang = "lang=@Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)\n";

// Writes the file, and the folders above it.
bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QString value(const QStringList& report, const QString& key)
{
    for (const QString& line : report)
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QStringLiteral("<missing>");
}

// Removes the entry of whatever kind, a folder with what it holds, a link without what it points to.
bool remove_entry(const QString& path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink() ? QDir(path).removeRecursively() : QFile::remove(path);
}

// What the settings start must not read: no regular file, or one larger than any the program writes.
const QStringList unreadable_kinds{"pipe", "folder", "oversized", "link to /dev/zero", "link to /dev/urandom"};

// Makes at path what the kind names; the oversized file holds an order that shows if it is read after all.
bool make_unreadable(const QString& kind, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    if (kind == QLatin1String("pipe"))
        return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
    if (kind == QLatin1String("folder"))
        return QDir().mkdir(path);
    if (kind == QLatin1String("oversized")) {
        const QByteArray ini = "[General]\nsync_order=1\n";
        return write_file(path, ini + QByteArray(int(settings_file::largest_file) + 1 - ini.size(), '\n'));
    }
    return QFile::link(kind.mid(8), path);
}

// The kind of the entry itself, links not followed, and the entry it is: the same after a rename, not after a copy.
QString entry(const QString& path)
{
    struct stat status;
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("none");
    return QStringLiteral("%1 %2:%3").arg(status.st_mode & S_IFMT).arg(status.st_dev).arg(status.st_ino);
}

} // namespace

class tst_startup : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void identity_style_and_log();
    void translators_data();
    void translators();
    void command_line_reaches_the_window_as_one_request();
    void settings_files_data();
    void settings_files();
    void settings_file_that_cannot_be_mended();
    void settings_read_from_other_files_data();
    void settings_read_from_other_files();
    void settings_files_not_read_data();
    void settings_files_not_read();
    void settings_lock_not_usable_data();
    void settings_lock_not_usable();
    void quit_shortcut_quits_when_idle();
    void quit_waits_for_the_running_action_data();
    void quit_waits_for_the_running_action();
};

void tst_startup::init()
{
    // Removed rather than cleared, without a settings object: clearing reads every value, and a crafted file left by
    // a failed row would end the test program itself, as a pipe would hold up the making of the object. The
    // program's file, and the organisation's beside its folder, of any kind.
    const QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QDir::Filters any = QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot;
    const std::pair<QString, QString> places[] = {{home + QStringLiteral("/Vantorel"), QStringLiteral("Orbalin.conf")},
                                                  {home, QStringLiteral("Vantorel.conf")}};
    for (const auto& [path, name] : places) {
        const QDir folder(path);
        for (const QString& found : folder.entryList({name + QStringLiteral("*")}, any))
            QVERIFY2(remove_entry(folder.filePath(found)), qPrintable(found));
    }
}

void tst_startup::identity_style_and_log()
{
    const child_result child = run_child("startup");
    QCOMPARE(child.code, 0);
    const QStringList report = lines(child.out);
    QCOMPARE(value(report, "log_before"), QStringLiteral("false"));
    QCOMPARE(value(report, "organisation"), QStringLiteral("Vantorel"));
    QCOMPARE(value(report, "application"), QStringLiteral("Orbalin"));
    QCOMPARE(value(report, "version"), QStringLiteral("2.1.0"));
    QCOMPARE(value(report, "display_name"), QStringLiteral("Orbalin"));
    QCOMPARE(value(report, "high_dpi"), QStringLiteral("true"));
    QCOMPARE(value(report, "proxy_style"), QStringLiteral("true"));
    QCOMPARE(value(report, "tooltip_delay"), QStringLiteral("2000"));
    QCOMPARE(value(report, "log_parent"), QStringLiteral("true"));
    QVERIFY2(value(report, "settings_file").endsWith(QLatin1String("/Vantorel/Orbalin.conf")),
             qPrintable(value(report, "settings_file")));
}

void tst_startup::translators_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("program_text");
    QTest::addColumn<QString>("toolkit_text");
    QTest::addColumn<QString>("reason_text");

    QTest::newRow("German") << "de"
                            << "de" << QStringLiteral("Alle GPS-Daten entfernen") << "Jetzt beenden"
                            << "es existiert nicht";
    QTest::newRow("English") << "en"
                             << "en"
                             << "Remove GPS data from all files"
                             << "Quit now"
                             << "it does not exist";
}

void tst_startup::translators()
{
    QFETCH(QString, stored);
    QFETCH(QString, lang);
    QFETCH(QString, program_text);
    QFETCH(QString, toolkit_text);
    QFETCH(QString, reason_text);
    QSettings(QStringLiteral("Vantorel"), QStringLiteral("Orbalin")).setValue(QStringLiteral("lang"), stored);
    const child_result child = run_child("startup");
    QCOMPARE(child.code, 0);
    const QStringList report = lines(child.out);
    QCOMPARE(value(report, "lang"), lang);
    QStringList translators = report.filter(QRegularExpression(QStringLiteral("^translator=")));
    QCOMPARE(translators.size(), 3);
    if (lang == QLatin1String("de")) {
        // Qt's own first, then the program's, then the toolkit's, which Qt therefore searches first.
        const QString qt_file = QLibraryInfo::location(QLibraryInfo::TranslationsPath) + "/qt_de.qm";
        if (!QFile::exists(qt_file))
            QSKIP("Qt's German translation is not installed (qttranslations5-l10n)");
        QCOMPARE(translators, QStringList({"translator=loaded " + qt_file, "translator=loaded :/translations/de.qm",
                                           "translator=loaded :/translations/toolkit_de.qm"}));
        QCOMPARE(value(report, "qt_text"), QStringLiteral("Abbrechen"));
    } else {
        // The English texts are the source texts: the program's and the toolkit's files do not exist.
        QCOMPARE(translators.mid(1), QStringList({"translator=empty ", "translator=empty "}));
        QCOMPARE(value(report, "qt_text"), QStringLiteral("Cancel"));
    }
    QCOMPARE(value(report, "program_text"), program_text);
    QCOMPARE(value(report, "toolkit_text"), toolkit_text);
    QCOMPARE(value(report, "reason_text"), reason_text);
}

void tst_startup::command_line_reaches_the_window_as_one_request()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString photo = dir.filePath(QStringLiteral("photo one.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    const QString pipe = dir.filePath(QStringLiteral("pipe.jpg"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A name that is not valid UTF-8, as the shell hands it over; Qt decodes the byte as a replacement character.
    const QString not_utf8 = dir.filePath(QStringLiteral("caf\ufffd.jpg"));
    const QString missing = dir.filePath(QStringLiteral("missing.jpg"));
    const child_result child =
        run_child("command line", {photo, dir.filePath(QStringLiteral("caf")), missing, pipe, dir.path()}, {}, {},
                  QStringLiteral("exec \"$0\" \"$1\" \"$2$(printf '\\351').jpg\" \"$3\" \"$4\" \"$5\""));
    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
    // Every argument in order in one request, the name that is not valid UTF-8 apart, and one warning naming each
    // one that gives no row, the pipe once although the folder holds it too; nothing reaches a hidden or deleted
    // window.
    const QString dash = QStringLiteral(" \u2014 ");
    QCOMPARE(lines(child.out), QStringList({"open_paths=" + QStringList{photo, missing, pipe, dir.path()}.join('|'),
                                            "undecodable=" + not_utf8,
                                            "box=Warning: These files were not loaded: |  | " + not_utf8 + dash +
                                                "its name is not valid UTF-8 | " + missing + dash +
                                                "it does not exist | " + pipe + dash + "it is not a regular file",
                                            "rows=photo one.jpg", "hidden=true", "pointer_cleared=true"}));
}

void tst_startup::settings_files_data()
{
    // ini: the settings file as the test writes it; healthy: whether the program leaves it as it is.
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<bool>("healthy");
    QTest::addColumn<QString>("datetime_format");
    // said: the start's warning before the path of the file as it was.
    QTest::addColumn<QString>("said");
    const QString english = QStringLiteral("Warning: Some stored settings could not be read and were left out. The "
                                           "settings file as it was is kept as | ");
    const QByteArray keys = "sync_order=4\nlast_image_load_path=/photos/2023\n";
    const QByteArray polygon = "@Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)";
    QTest::newRow("healthy") << QByteArray("[General]\n" + keys + "date_format=yyyy-MM-dd\ntime_format=HH:mm\n") << true
                             << "yyyy-MM-dd - HH:mm" << QString();
    QTest::newRow("a value the program never reads, which Qt took as a polygon of 2^31 points")
        << QByteArray("[General]\n" + keys + "junk=" + polygon + "\n") << false << "dd.MM.yyyy - HH:mm:ss" << english;
    QTest::newRow("a list of 2^31 texts")
        << QByteArray("[General]\n" + keys + "junk=@Variant(\\0\\0\\0\\xb\\x7f\\xff\\xff\\xff)\n") << false
        << "dd.MM.yyyy - HH:mm:ss" << english;
    QTest::newRow("the same behind a quote, an escaped @ and in another section")
        << QByteArray("[General]\n" + keys + "list=a, \"\\x40Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)\"\n" +
                      "[Other]\nx=@DateTime(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)\n")
        << false << "dd.MM.yyyy - HH:mm:ss" << english;
    QTest::newRow("in German") << QByteArray("[General]\nlang=de\n" + keys + "junk=" + polygon + "\n") << false
                               << "dd.MM.yyyy - HH:mm:ss"
                               << QStringLiteral("Warnung: Einige gespeicherte Einstellungen konnten nicht gelesen "
                                                 "werden und wurden weggelassen. Die Einstellungsdatei ist im vorigen "
                                                 "Zustand aufbewahrt als | ");
    QTest::newRow("a date pattern of 1 MB")
        << QByteArray("[General]\n" + keys + "date_format=" + QByteArray(1 << 20, 'd') + "\ntime_format=HH:mm\n")
        << true << "dd.MM.yyyy - HH:mm" << QString();
    QTest::newRow("a time pattern the selector does not offer")
        << QByteArray("[General]\n" + keys + "date_format=yyyy/MM/dd\ntime_format=hh:mm ap\n") << true
        << "yyyy/MM/dd - HH:mm:ss" << QString();
}

void tst_startup::settings_files()
{
    QFETCH(QByteArray, ini);
    QFETCH(bool, healthy);
    QFETCH(QString, datetime_format);
    QFETCH(QString, said);
    const QString path = QSettings(QStringLiteral("Vantorel"), QStringLiteral("Orbalin")).fileName();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(ini), qint64(ini.size()));
    }

    const QStringList kept{"sync_order=4", "last_image_load_path=/photos/2023"};
    const child_result first = run_child("program start");
    QCOMPARE(first.status, QProcess::NormalExit);
    QCOMPARE(first.code, 0);
    QStringList report = lines(first.out);
    QCOMPARE(value(report, "exit"), QStringLiteral("0"));
    QCOMPARE(value(report, "datetime_format"), datetime_format);
    for (const QString& line : kept)
        QVERIFY2(report.contains(line), qPrintable(line));
    const QStringList boxes = report.filter(QRegularExpression(QStringLiteral("^box=")));
    if (healthy) {
        QCOMPARE(boxes, QStringList());
        QCOMPARE(test_support::file_contents(path), ini);
        QVERIFY(!QFile::exists(path + QStringLiteral(".bad")));
        return;
    }
    QCOMPARE(boxes, QStringList{"box=" + said + path + ".bad"});
    QVERIFY(first.err.contains("Settings left out of " + QFile::encodeName(path)));
    QCOMPARE(test_support::file_contents(path + QStringLiteral(".bad")), ini);
    QVERIFY(!test_support::file_contents(path).contains("Variant"));
    QVERIFY(!test_support::file_contents(path).contains("DateTime"));

    // Said once: the next start finds a healthy file and leaves it alone.
    const QByteArray mended = test_support::file_contents(path);
    const child_result second = run_child("program start");
    QCOMPARE(second.code, 0);
    report = lines(second.out);
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))), QStringList());
    for (const QString& line : kept)
        QVERIFY2(report.contains(line), qPrintable(line));
    QCOMPARE(test_support::file_contents(path), mended);
    QVERIFY(!QFile::exists(path + QStringLiteral(".bad.2")));
}

void tst_startup::settings_file_that_cannot_be_mended()
{
    if (geteuid() == 0)
        QSKIP("root writes into every folder, so a settings folder that refuses it cannot be made");
    const QString path = QSettings(QStringLiteral("Vantorel"), QStringLiteral("Orbalin")).fileName();
    const QString folder = QFileInfo(path).absolutePath();
    QVERIFY(QDir().mkpath(folder));
    // An order the program mends and writes back at once, which must not reach the file.
    const QByteArray ini = "[General]\nsync_order=9\nlast_image_load_path=/photos/2023\n"
                           "junk=@Variant(\\0\\0\\0\\x47\\x7f\\xff\\xff\\xff)\n";
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(ini), qint64(ini.size()));
    }
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const child_result child = run_child("program start");
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

    QCOMPARE(child.status, QProcess::NormalExit);
    QCOMPARE(child.code, 0);
    const QStringList report = lines(child.out);
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))),
             QStringList{"box=Warning: Some stored settings could not be read and were left out for this run. The "
                         "settings file could not be mended, so changes made now are not kept: | " +
                         path});
    QVERIFY(report.contains(QStringLiteral("last_image_load_path=/photos/2023")));
    QVERIFY(report.contains(QStringLiteral("sync_order=2")));
    QCOMPARE(test_support::file_contents(path), ini);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(path).fileName()});
}

void tst_startup::settings_read_from_other_files_data()
{
    // files: where each text goes, below "home" (the user's settings folder) or the test's folder, whose folders
    // "one" and "two" make XDG_CONFIG_DIRS. said: the warning, "{home}" and "{dirs}" standing for those folders;
    // said_again: the next start's, about the files left as they were.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QList<QByteArray>>("texts");
    QTest::addColumn<QString>("said");
    QTest::addColumn<QString>("said_again");
    QTest::addColumn<QString>("sync_order");
    QTest::addColumn<QString>("datetime_format");

    const QByteArray crash = unsafe_lang;
    const QString kept = QStringLiteral("Some stored settings could not be read and were left out. The settings "
                                        "file as it was is kept as | ");
    const QString shared = QStringLiteral("Some settings made for all users of this computer could not be read and "
                                          "were left out for this run. These files are left as they are: | ");
    QTest::newRow("the organisation's file in the user's folder")
        << QStringList{"home/Vantorel.conf", "home/Vantorel/Orbalin.conf"}
        << QList<QByteArray>{"[General]\n" + crash + "sync_order=4\n", "[General]\nlast_image_load_path=/photos/2023\n"}
        << "Warning: " + kept + "{home}/Vantorel.conf.bad" << QString() << "4"
        << "dd.MM.yyyy - HH:mm:ss";
    QTest::newRow("both of the user's files")
        << QStringList{"home/Vantorel/Orbalin.conf", "home/Vantorel.conf"}
        << QList<QByteArray>{"[General]\nlast_image_load_path=/photos/2023\n" + crash,
                             "[General]\n" + crash + "sync_order=4\n"}
        << "Warning: Some stored settings could not be read and were left out. The settings files as they were are "
           "kept as | {home}/Vantorel/Orbalin.conf.bad | {home}/Vantorel.conf.bad"
        << QString() << "4"
        << "dd.MM.yyyy - HH:mm:ss";
    QTest::newRow("the program's file in a system folder")
        << QStringList{"one/Vantorel/Orbalin.conf"}
        << QList<QByteArray>{"[General]\n" + crash + "sync_order=4\nlast_image_load_path=/photos/2023\n"}
        << "Warning: " + shared + "{dirs}/one/Vantorel/Orbalin.conf"
        << "Warning: " + shared + "{dirs}/one/Vantorel/Orbalin.conf"
        << "4"
        << "dd.MM.yyyy - HH:mm:ss";
    const QString german = QStringLiteral("Warnung: Einige f\u00fcr alle Benutzer dieses Computers festgelegte "
                                          "Einstellungen konnten nicht gelesen werden und wurden f\u00fcr diesen "
                                          "Start weggelassen. Diese Dateien bleiben unver\u00e4ndert: | ");
    QTest::newRow("the organisation's file in a system folder, the language of the next file read")
        << QStringList{"one/Vantorel.conf", "two/Vantorel.conf"}
        << QList<QByteArray>{"[General]\n" + crash + "sync_order=4\n",
                             "[General]\nlang=de\nlast_image_load_path=/photos/2023\n"}
        << german + "{dirs}/one/Vantorel.conf" << german + "{dirs}/one/Vantorel.conf"
        << "4"
        << "dd.MM.yyyy - HH:mm:ss";
    // Qt reads the program's file of every system folder before the organisation's of any.
    QTest::newRow("every file of two system folders, in Qt's order")
        << QStringList{"one/Vantorel/Orbalin.conf", "two/Vantorel/Orbalin.conf", "one/Vantorel.conf",
                       "two/Vantorel.conf"}
        << QList<QByteArray>{"date_format=yyyy-MM-dd\n", "sync_order=4\ntime_format=HH:mm\n",
                             "sync_order=3\nlast_image_load_path=/photos/2023\n",
                             "[General]\n" + crash + "[Other]\nx=1\n"}
        << "Warning: " + shared + "{dirs}/two/Vantorel.conf"
        << "Warning: " + shared + "{dirs}/two/Vantorel.conf"
        << "4"
        << "yyyy-MM-dd - HH:mm";
    QTest::newRow("the user's and a system folder's at once, said in one warning")
        << QStringList{"home/Vantorel.conf", "one/Vantorel/Orbalin.conf", "two/Vantorel.conf"}
        << QList<QByteArray>{"[General]\n" + crash + "sync_order=4\n", "[General]\n" + crash,
                             "last_image_load_path=/photos/2023\n"}
        << "Warning: " + kept + "{home}/Vantorel.conf.bad |  | " + shared + "{dirs}/one/Vantorel/Orbalin.conf"
        << "Warning: " + shared + "{dirs}/one/Vantorel/Orbalin.conf"
        << "4"
        << "dd.MM.yyyy - HH:mm:ss";
}

void tst_startup::settings_read_from_other_files()
{
    QFETCH(QStringList, files);
    QFETCH(QList<QByteArray>, texts);
    QFETCH(QString, said);
    QFETCH(QString, said_again);
    QFETCH(QString, sync_order);
    QFETCH(QString, datetime_format);
    QTemporaryDir dirs;
    QVERIFY(dirs.isValid());
    const QString home =
        QFileInfo(QFileInfo(QSettings(QStringLiteral("Vantorel"), QStringLiteral("Orbalin")).fileName()).path()).path();
    QStringList paths;
    for (int i = 0; i < files.size(); ++i) {
        paths << (files[i].startsWith(QLatin1String("home/")) ? home + files[i].mid(4) : dirs.filePath(files[i]));
        QVERIFY(write_file(paths.last(), texts[i]));
    }
    const QMap<QString, QString> environment{
        {"XDG_CONFIG_DIRS", dirs.filePath(QStringLiteral("one")) + ':' + dirs.filePath(QStringLiteral("two"))}};
    for (QString* text : {&said, &said_again})
        text->replace(QStringLiteral("{home}"), home).replace(QStringLiteral("{dirs}"), dirs.path());

    const child_result first = run_child("program start", {}, environment);
    QCOMPARE(first.status, QProcess::NormalExit);
    QCOMPARE(first.code, 0);
    QStringList report = lines(first.out);
    QCOMPARE(value(report, "exit"), QStringLiteral("0"));
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))), QStringList{"box=" + said});
    QCOMPARE(value(report, "sync_order"), sync_order);
    QCOMPARE(value(report, "last_image_load_path"), QStringLiteral("/photos/2023"));
    QCOMPARE(value(report, "datetime_format"), datetime_format);
    // The user's files are mended, the file as it was kept beside; the system ones are left as they are.
    QStringList after;
    for (int i = 0; i < files.size(); ++i) {
        const bool mended = texts[i].contains("@Variant") && files[i].startsWith(QLatin1String("home/"));
        QVERIFY(first.err.contains("Settings left out of " + QFile::encodeName(paths[i]) + ", ") ==
                texts[i].contains("@Variant"));
        QCOMPARE(test_support::file_contents(paths[i] + QStringLiteral(".bad")), mended ? texts[i] : QByteArray());
        if (mended)
            QCOMPARE(test_support::file_contents(paths[i]), QByteArray(texts[i]).replace(unsafe_lang, ""));
        else
            QCOMPARE(test_support::file_contents(paths[i]), texts[i]);
    }

    const child_result second = run_child("program start", {}, environment);
    QCOMPARE(second.code, 0);
    report = lines(second.out);
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))),
             said_again.isEmpty() ? QStringList() : QStringList{"box=" + said_again});
    QCOMPARE(value(report, "sync_order"), sync_order);
    QCOMPARE(value(report, "last_image_load_path"), QStringLiteral("/photos/2023"));
    for (const QString& path : paths)
        QVERIFY(!QFile::exists(path + QStringLiteral(".bad.2")));
}

void tst_startup::settings_files_not_read_data()
{
    // files: where each goes, below "home" (the user's settings folder) or the test's folder, whose folders "one"
    // and "two" make XDG_CONFIG_DIRS; contents: one of unreadable_kinds, or the text of a settings file. deep_home:
    // the user's settings folder so deep that the name set aside would be longer than any path, so that even root
    // cannot rename the file. said: the warning, "{home}" and "{dirs}" standing for the folders; said_again: whether
    // the next start says the same, the files being left where they are.
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("contents");
    QTest::addColumn<bool>("deep_home");
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("said_again");

    const QStringList user_and_system{"home/Vantorel/Orbalin.conf", "home/Vantorel.conf", "two/Vantorel/Orbalin.conf"};
    const QString path = QStringLiteral("last_image_load_path=/photos/2023\n");
    const QString order = QStringLiteral("sync_order=4\n");
    const QString set_aside = QStringLiteral(
        "Warning: A settings file was not read, as it is not a regular file or is larger than any settings file the "
        "program writes. It was set aside: | {home}/Vantorel/Orbalin.conf was renamed to "
        "{home}/Vantorel/Orbalin.conf.bad");
    for (const QString kind : {"pipe", "link to /dev/zero", "folder"})
        QTest::addRow("the user's file as a %s", qPrintable(kind))
            << user_and_system << QStringList{kind, path, order} << false << set_aside << false;
    QTest::newRow("the user's file larger than any the program writes")
        << user_and_system << QStringList{"oversized", path, order} << false << set_aside << false;
    QTest::newRow("both of the user's files, said in one paragraph")
        << QStringList{"home/Vantorel/Orbalin.conf", "home/Vantorel.conf", "two/Vantorel/Orbalin.conf",
                       "two/Vantorel.conf"}
        << QStringList{"folder", "link to /dev/zero", order, path} << false
        << "Warning: Some settings files were not read, as they are not regular files or are larger than any settings "
           "file the program writes. They were set aside: | {home}/Vantorel/Orbalin.conf was renamed to "
           "{home}/Vantorel/Orbalin.conf.bad | {home}/Vantorel.conf was renamed to {home}/Vantorel.conf.bad"
        << false;
    QTest::newRow("the user's file as a pipe that cannot be set aside")
        << user_and_system << QStringList{"pipe", path, order} << true
        << "Warning: A settings file was not read, as it is not a regular file or is larger than any settings file "
           "the program writes. It could not be set aside, so changes made now are not kept: | "
           "{home}/Vantorel/Orbalin.conf"
        << true;
    const QString shared = QStringLiteral("Warning: Some settings made for all users of this computer could not be "
                                          "read and were left out for this run. These files are left as they are: | ");
    QTest::newRow("a file of all users as a pipe")
        << QStringList{"one/Vantorel/Orbalin.conf", "home/Vantorel.conf", "two/Vantorel/Orbalin.conf"}
        << QStringList{"pipe", path, order} << false << shared + "{dirs}/one/Vantorel/Orbalin.conf" << true;
    QTest::newRow("a file of all users as a link to /dev/urandom")
        << QStringList{"one/Vantorel.conf", "home/Vantorel.conf", "two/Vantorel/Orbalin.conf"}
        << QStringList{"link to /dev/urandom", path, order} << false << shared + "{dirs}/one/Vantorel.conf" << true;
}

void tst_startup::settings_files_not_read()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, contents);
    QFETCH(bool, deep_home);
    QFETCH(QString, said);
    QFETCH(bool, said_again);
    QTemporaryDir dirs;
    QVERIFY(dirs.isValid());
    QMap<QString, QString> environment{
        {"XDG_CONFIG_DIRS", dirs.filePath(QStringLiteral("one")) + ':' + dirs.filePath(QStringLiteral("two"))}};
    QString home = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (deep_home) {
        // The program's file takes 4094 or 4095 of the 4095 bytes a path may have: ".bad" does not fit.
        home = dirs.filePath(QStringLiteral("deep"));
        const int room = 4095 - int(std::strlen("/Vantorel/Orbalin.conf"));
        while (room - home.size() >= 2)
            home += QLatin1Char('/') + QString(std::min(200, room - int(home.size()) - 1), QLatin1Char('d'));
        QVERIFY(QDir().mkpath(home));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home);
    }
    QStringList paths;
    QStringList before;
    for (int i = 0; i < files.size(); ++i) {
        paths << (files[i].startsWith(QLatin1String("home/")) ? home + files[i].mid(4) : dirs.filePath(files[i]));
        if (unreadable_kinds.contains(contents[i]))
            QVERIFY(make_unreadable(contents[i], paths.last()));
        else
            QVERIFY(write_file(paths.last(), contents[i].toUtf8()));
        before << entry(paths.last());
    }
    said.replace(QStringLiteral("{home}"), home).replace(QStringLiteral("{dirs}"), dirs.path());

    // A start that waits on a pipe is ended by the deadline of run_child.
    const child_result first = run_child("program start", {}, environment);
    QCOMPARE(first.status, QProcess::NormalExit);
    QCOMPARE(first.code, 0);
    QStringList report = lines(first.out);
    QCOMPARE(value(report, "exit"), QStringLiteral("0"));
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))), QStringList{"box=" + said});
    // Read from the other files; the order of the oversized file is not.
    QCOMPARE(value(report, "sync_order"), QStringLiteral("4"));
    QCOMPARE(value(report, "last_image_load_path"), QStringLiteral("/photos/2023"));
    // The user's files are set aside as they are, the link and not what it points to; the others stay in place.
    for (int i = 0; i < files.size(); ++i) {
        if (!unreadable_kinds.contains(contents[i]))
            continue;
        const bool set_aside = files[i].startsWith(QLatin1String("home/")) && !deep_home;
        const QByteArray fate = set_aside ? "set aside as " + QFile::encodeName(paths[i]) + ".bad" : "left where it is";
        QVERIFY2(first.err.contains("Settings file " + QFile::encodeName(paths[i]) +
                                    " not read, as it is not a regular file or is larger than " +
                                    QByteArray::number(settings_file::largest_file) + " bytes; " + fate + '\n'),
                 first.err.constData());
        QCOMPARE(entry(set_aside ? paths[i] + QStringLiteral(".bad") : paths[i]), before[i]);
        if (set_aside)
            QVERIFY(entry(paths[i]) != before[i]);
    }

    const child_result second = run_child("program start", {}, environment);
    QCOMPARE(second.status, QProcess::NormalExit);
    QCOMPARE(second.code, 0);
    report = lines(second.out);
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))),
             said_again ? QStringList{"box=" + said} : QStringList());
    QCOMPARE(value(report, "sync_order"), QStringLiteral("4"));
    QCOMPARE(value(report, "last_image_load_path"), QStringLiteral("/photos/2023"));
    for (const QString& path : paths)
        QCOMPARE(entry(path + QStringLiteral(".bad.2")), QStringLiteral("none"));
}

void tst_startup::settings_lock_not_usable_data()
{
    QTest::addColumn<QString>("kind"); // of the lock beside the user's file: one of unreadable_kinds, or a link
    for (const QString kind : {"pipe", "folder", "link to /dev/zero", "link to /nowhere"})
        QTest::addRow("the lock beside the user's file as a %s", qPrintable(kind)) << kind;
}

// As Qt writes the user's settings file, here the order the start puts right, it locks it with a file beside it,
// and waits for good on a lock it can neither read nor remove, or reads one without end. The start sets such a lock
// aside as it does a settings file it must not read, says so once, and writes the file.
void tst_startup::settings_lock_not_usable()
{
    QFETCH(QString, kind);
    const QString file = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Vantorel/Orbalin.conf");
    const QString lock = file + QStringLiteral(".lock");
    QVERIFY(write_file(file, "[General]\nsync_order=9\n"));
    QVERIFY(make_unreadable(kind, lock));
    const QString before = entry(lock);

    // A start that waits for good is ended by the deadline of run_child.
    const child_result first = run_child("program start");
    QCOMPARE(first.status, QProcess::NormalExit);
    QCOMPARE(first.code, 0);
    QStringList report = lines(first.out);
    QCOMPARE(value(report, "exit"), QStringLiteral("0"));
    QCOMPARE(value(report, "sync_order"), QStringLiteral("2"));
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))),
             QStringList{"box=Warning: A settings file was not read, as it is not a regular file or is larger than "
                         "any settings file the program writes. It was set aside: | " +
                         lock + " was renamed to " + lock + ".bad"});
    QCOMPARE(entry(lock + QStringLiteral(".bad")), before);
    QVERIFY(lines(test_support::file_contents(file)).contains(QStringLiteral("sync_order=2")));

    const child_result second = run_child("program start");
    QCOMPARE(second.code, 0);
    report = lines(second.out);
    QCOMPARE(report.filter(QRegularExpression(QStringLiteral("^box="))), QStringList());
    QCOMPARE(value(report, "sync_order"), QStringLiteral("2"));
}

void tst_startup::quit_shortcut_quits_when_idle()
{
    const child_result child = run_child("quit when idle");
    QCOMPARE(child.code, 0);
    QCOMPARE(lines(child.out), QStringList({"exit=0", "window_deleted=true"}));
}

void tst_startup::quit_waits_for_the_running_action_data()
{
    QTest::addColumn<QByteArray>("scenario");

    QTest::newRow("quit request from the desktop") << QByteArray("quit event");
    QTest::newRow("quit shortcut") << QByteArray("quit shortcut");
}

void tst_startup::quit_waits_for_the_running_action()
{
    QFETCH(QByteArray, scenario);
    const child_result child = run_child(scenario);
    QCOMPARE(child.code, 0);
    QCOMPARE(lines(child.out), QStringList({"window_kept=true", "action_end=true", "exit=0", "window_deleted=true"}));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(scenario_variable))
        return run_scenario(argc, argv);
    test_support::prepare_environment();
    QApplication app(argc, argv);
    tst_startup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
