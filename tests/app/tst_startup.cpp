#include "startup.h"

#include "engine/table_data_model.h"
#include "open_paths_event.h"

#include "vtl/application_log.h"
#include "vtl/language.h"
#include "vtl/proxy_style.h"

#include <QFileOpenEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QTranslator>
#include <QtTest>

#include <cstdio>
#include <memory>
#include <sys/stat.h>

#include "child_process.h"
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
        if (e->type() == open_paths_event::type())
            say(QStringLiteral("open_paths"), static_cast<open_paths_event*>(e)->paths.join(QLatin1Char('|')));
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
        });
        look.start(5);
    }

private:
    QTimer look;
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
    startup::post_open_request(app, QCoreApplication::arguments());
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

QString value(const QStringList& report, const QString& key)
{
    for (const QString& line : report)
        if (line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    return QStringLiteral("<missing>");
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
    void quit_shortcut_quits_when_idle();
    void quit_waits_for_the_running_action_data();
    void quit_waits_for_the_running_action();
};

void tst_startup::init()
{
    QSettings(QStringLiteral("Vantorel"), QStringLiteral("Orbalin")).clear();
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
    // Every argument in order in one request, and one warning naming each one that gives no row, the pipe once
    // although the folder holds it too; nothing reaches a hidden or deleted window.
    const QString dash = QStringLiteral(" \u2014 ");
    QCOMPARE(lines(child.out),
             QStringList({"open_paths=" + QStringList{photo, not_utf8, missing, pipe, dir.path()}.join('|'),
                          "box=Warning: These files were not loaded: |  | " + not_utf8 + dash +
                              "its name is not valid UTF-8 | " + missing + dash + "it does not exist | " + pipe + dash +
                              "it is not a regular file",
                          "rows=photo one.jpg", "hidden=true", "pointer_cleared=true"}));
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
