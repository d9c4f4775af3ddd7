/*
 * Tests how the toolkit picks the language suffix from a stored setting and the system locale. It
 * also covers the restart question shown when the language changes, and the copying of help pages
 * into the temporary folder with key names rewritten before the file URL goes to the desktop. The
 * system locale is read once per process, so main also has a child mode that prints the suffix for
 * one environment. Modal boxes are answered from a timer set up by when_modal. File URLs are
 * caught by url_catcher. init and cleanup reset the stored language, the temporary folders and
 * TMPDIR around each test function.
 */
#include "message_catcher.h"
#include "modal_dialog.h"
#include "test_main.h"
#include "vtl/language.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstring>
#include <functional>
#include <iostream>
#include <memory>

namespace {

// main compares the first argument with this text using strcmp, so it must match exactly to enter
// child mode.
const char* const print_suffix_argument = "--print-language-suffix";

void set_application_names()
{
    // These names pick the QSettings store, so the parent and its child read the same lang value.
    // The help file's prefix is also taken from the application name.
    QCoreApplication::setOrganizationName("Vantorel");
    QCoreApplication::setApplicationName("Orbalin");
}

// Answers the next modal message box once it shows, while the returned timer lives.
std::unique_ptr<QTimer> answer_next_box(std::function<void(QMessageBox*)> answer)
{
    // Dialogs that are not a QMessageBox are passed over and left open.
    return when_modal([answer](QWidget* dialog) {
        if (auto* box = qobject_cast<QMessageBox*>(dialog))
            answer(box);
    });
}

void write_file(const QString& path, const QByteArray& content)
{
    QFile file(path);
    // A failed open records a failure and returns from this helper only, while the calling test
    // goes on.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Catches the URLs the help page hands to the desktop.
class url_catcher : public QObject
{
    Q_OBJECT

public:
    // Holds every URL handed over, in the order they came.
    QList<QUrl> urls;

public slots:
    // Reached by name through setUrlHandler, so it must stay a slot named open.
    void open(const QUrl& url) { urls << url; }
};

class tst_language : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void suffix_for_locale_data();
    void suffix_for_locale();
    void suffix_in_child_process_data();
    void suffix_in_child_process();

    void restart_not_asked_when_unchanged();
    void restart_question_answers_data();
    void restart_question_answers();
    void restart_question_quit_now();

    void help_page_data();
    void help_page();
    void help_page_missing();
    void help_page_write_fails_data();
    void help_page_write_fails();
    void help_file_name_from_application_name();
    void shipped_help_pages();
    void toolkit_translation();
    void toolkit_texts_in_german_data();
    void toolkit_texts_in_german();

private:
    QString open_help_into(const QString& page_template);

    // Replaced in each init, so every test function gets empty folders. The replaced QTemporaryDir
    // removes its folder when destroyed.
    std::unique_ptr<QTemporaryDir> pages_dir;
    std::unique_ptr<QTemporaryDir> output_dir;
    QString pages;
    QString output;
    url_catcher catcher;
    // Captured when the object is built, before any init changes TMPDIR, and put back in cleanup.
    const QByteArray original_tmpdir = qgetenv("TMPDIR");
};

void tst_language::init()
{
    // Drops any lang value left by an earlier test function or run, so each case starts from the
    // system locale.
    QSettings().remove("lang");
    pages_dir = std::make_unique<QTemporaryDir>();
    output_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(pages_dir->isValid() && output_dir->isValid());
    pages = pages_dir->path();
    output = output_dir->path();
    // open_help writes into the temporary folder that TMPDIR sets, so the page lands where the
    // test can read it and check for leftovers.
    qputenv("TMPDIR", output.toLocal8Bit());
    // File URLs go to catcher.open instead of starting a browser.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    catcher.urls.clear();
}

void tst_language::cleanup()
{
    qputenv("TMPDIR", original_tmpdir);
    QDesktopServices::unsetUrlHandler("file");
    QSettings().remove("lang");
}

void tst_language::suffix_for_locale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("suffix");
    // German maps to de for any country and English to en. French keeps fr, while Korean maps to
    // kr and Spanish to the empty string.
    QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "de";
    QTest::newRow("German, Austria") << QLocale(QLocale::German, QLocale::Austria) << "de";
    QTest::newRow("English, UK") << QLocale(QLocale::English, QLocale::UnitedKingdom) << "en";
    QTest::newRow("French") << QLocale(QLocale::French) << "fr";
    QTest::newRow("Korean is kr") << QLocale(QLocale::Korean) << "kr";
    QTest::newRow("Spanish has none") << QLocale(QLocale::Spanish) << "";
}

void tst_language::suffix_for_locale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, suffix);
    QCOMPARE(vtl::get_lang_value_for_locale(locale), suffix);
}

void tst_language::suffix_in_child_process_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("suffix");

    // With nothing stored, German systems give de and every other system gives en, including
    // French, although get_lang_value_for_locale maps French to fr. An empty stored value acts
    // like none. A stored de, en or fr wins over the system. DE, deu, d/ and a path are ignored,
    // and the system locale decides.
    QTest::newRow("nothing stored, German system") << QVariant() << "de_DE.UTF-8"
                                                   << "de";
    QTest::newRow("nothing stored, Swiss German system") << QVariant() << "de_CH.UTF-8"
                                                         << "de";
    QTest::newRow("nothing stored, English system") << QVariant() << "en_US.UTF-8"
                                                    << "en";
    QTest::newRow("nothing stored, French system") << QVariant() << "fr_FR.UTF-8"
                                                   << "en";
    QTest::newRow("nothing stored, Korean system") << QVariant() << "ko_KR.UTF-8"
                                                   << "en";
    QTest::newRow("nothing stored, Spanish system") << QVariant() << "es_ES.UTF-8"
                                                    << "en";
    QTest::newRow("nothing stored, C locale") << QVariant() << "C"
                                              << "en";
    QTest::newRow("empty stored, German system") << QVariant("") << "de_DE.UTF-8"
                                                 << "de";
    QTest::newRow("stored de wins over English system") << QVariant("de") << "en_US.UTF-8"
                                                        << "de";
    QTest::newRow("stored en wins over German system") << QVariant("en") << "de_DE.UTF-8"
                                                       << "en";
    QTest::newRow("stored fr returned as it stands") << QVariant("fr") << "de_DE.UTF-8"
                                                     << "fr";
    QTest::newRow("stored path ignored") << QVariant("../../etc/passwd") << "de_DE.UTF-8"
                                         << "de";
    QTest::newRow("stored upper case ignored") << QVariant("DE") << "en_US.UTF-8"
                                               << "en";
    QTest::newRow("stored three letters ignored") << QVariant("deu") << "de_DE.UTF-8"
                                                  << "de";
    QTest::newRow("stored with a slash ignored") << QVariant("d/") << "en_US.UTF-8"
                                                 << "en";
}

// The system locale is read once per process, so each case runs in a child with its own LC_ALL.
void tst_language::suffix_in_child_process()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, locale);
    QFETCH(QString, suffix);

    {
        // Scoped so the settings are synced and destroyed before the child reads the same store.
        // With an invalid QVariant nothing is written, and init has already removed lang.
        QSettings settings;
        if (stored.isValid())
            settings.setValue("lang", stored);
        settings.sync();
    }
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL overrides the other locale variables, so the child sees exactly this locale.
    environment.insert("LC_ALL", locale);
    child.setProcessEnvironment(environment);
    // The child is this same test binary, which main sends into child mode.
    child.start(QCoreApplication::applicationFilePath(), {print_suffix_argument});
    QVERIFY(child.waitForFinished(20000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    // The child prints the suffix with no newline, so the output is compared exactly.
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()), suffix);
}

void tst_language::restart_not_asked_when_unchanged()
{
    QSettings().setValue("lang", "de");
    bool asked = false;
    // Clicking Yes keeps the application running, so every call here returns false whether or not
    // a box appeared. Only asked tells the cases apart. The qWait calls give the timer time to
    // fire if a box had shown.
    const auto answering = answer_next_box([&](QMessageBox* box) {
        asked = true;
        box->done(QMessageBox::Yes);
    });
    QCOMPARE(vtl::ask_for_application_restart_if_language_changed(nullptr, "de"), false);
    QTest::qWait(50);
    QVERIFY(!asked);
    QSettings().setValue("lang", "en");
    QCOMPARE(vtl::ask_for_application_restart_if_language_changed(nullptr, "en"), false);
    QTest::qWait(50);
    QVERIFY(!asked);
    // The comparison is exact: another spelling of the same language counts as a change.
    QCOMPARE(vtl::ask_for_application_restart_if_language_changed(nullptr, "EN"), false);
    QVERIFY(asked);
}

void tst_language::restart_question_answers_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Continue working") << "continue";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("title bar close") << "close";
}

// Every answer but "Quit now" keeps the application running.
void tst_language::restart_question_answers()
{
    QFETCH(QString, how);
    QSettings().setValue("lang", "de");
    QString title, text, yes_label, no_label;
    bool yes_is_default = false;
    // Records the box's texts and default button, then answers in the row's way.
    const auto answering = answer_next_box([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        yes_label = box->button(QMessageBox::Yes)->text();
        no_label = box->button(QMessageBox::No)->text();
        yes_is_default = box->defaultButton() == box->button(QMessageBox::Yes);
        if (how == "continue")
            box->button(QMessageBox::Yes)->click();
        else if (how == "escape")
            QTest::keyClick(box, Qt::Key_Escape);
        else
            box->close();
    });
    // Counts aboutToQuit to show that no answer but Quit now starts a quit.
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    QCOMPARE(vtl::ask_for_application_restart_if_language_changed(nullptr, "en"), false);
    QCOMPARE(title, QString("Application language changed"));
    QCOMPARE(text, QString("The application language has been changed.\nThe application needs to be restarted to "
                           "use the new language."));
    QCOMPARE(yes_label, QString("Continue working"));
    QCOMPARE(no_label, QString("Quit now"));
    QVERIFY(yes_is_default);

    // A quit request would end this loop at once instead of after the timer.
    QEventLoop loop;
    // Exit code 7 can only come from this timer, so exec returning 7 proves it ran out.
    QTimer::singleShot(50, &loop, [&loop] { loop.exit(7); });
    QCOMPARE(loop.exec(), 7);
    QCOMPARE(quitting.count(), 0);
}

void tst_language::restart_question_quit_now()
{
    QSettings().setValue("lang", "de");
    const auto answering = answer_next_box([](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
    bool result = false;
    // Deferred with a 0 ms timer, so the call runs inside exec and the quit that Quit now asks for
    // ends that exec with 0.
    QTimer::singleShot(0, [&result] { result = vtl::ask_for_application_restart_if_language_changed(nullptr, "en"); });
    // Without a quit the safety timer ends the loop with 1.
    QTimer::singleShot(10000, [] { QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(result);
}

QString tst_language::open_help_into(const QString& page_template)
{
    vtl::open_help(page_template);
    // Returns the expected output path with %1 left open for the language. The prefix follows the
    // application name set by set_application_names.
    return output + "/orbalin_help_%1.html";
}

void tst_language::help_page_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::newRow("English") << "en"
                             << "en";
    QTest::newRow("German") << "de"
                            << "de";
    QTest::newRow("French falls back to English") << "fr"
                                                  << "en";
}

void tst_language::help_page()
{
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    // By the expected texts, CtXrl and StXrg both become Ctrl in either language. Plain Ctrl and
    // Strg stay as written, and the Ü must survive the round trip as UTF-8.
    write_file(pages + "/index_en.html", "<p>en: Ctrl + O, Ctrl + Q or Alt + F4, literal CtXrl and StXrg</p>");
    write_file(pages + "/index_de.html",
               QString("<p>de: Strg + O, Strg + Q oder Alt + F4, Übersicht, StXrg</p>").toUtf8());
    QSettings().setValue("lang", stored);

    // A stored fr has no page of its own, so shown is en for that row.
    const QString written = open_help_into(pages + "/index_%1.html").arg(shown);
    QFile file(written);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // On Linux the command key is Ctrl / Strg as written; only the escaped spellings change.
    if (shown == "en")
        QCOMPARE(text, QString("<p>en: Ctrl + O, Ctrl + Q or Alt + F4, literal Ctrl and Ctrl</p>"));
    else
        QCOMPARE(text, QString("<p>de: Strg + O, Strg + Q oder Alt + F4, Übersicht, Ctrl</p>"));

    // There must be exactly one URL, a local file with the written path. Three slashes mean an
    // absolute path with an empty host, while four would mean a doubled slash.
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(written)});
    QVERIFY(catcher.urls.first().isLocalFile());
    QCOMPARE(catcher.urls.first().toLocalFile(), written);
    QVERIFY(catcher.urls.first().toString().startsWith("file:///"));
    QVERIFY(!catcher.urls.first().toString().startsWith("file:////"));
}

void tst_language::help_page_missing()
{
    QSettings().setValue("lang", "de");
    const QString page_template = pages + "/missing_%1.html";
    // With de stored and no pages at all, the single warning names en and the English file name.
    // Nothing is written or opened.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(QString("Could not open help file for language \"en\" with template "
                                                          "\"%1\" resulting in \"%2\"")
                                                      .arg(page_template, page_template.arg("en"))));
    vtl::open_help(page_template);
    QVERIFY(catcher.urls.isEmpty());
    QVERIFY(QDir(output).isEmpty());
}

void tst_language::help_page_write_fails_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("warning");
    // A folder named like the page blocks the write. A TMPDIR that does not exist gives its own
    // warning before any write. In both, %1 is the output folder.
    QTest::newRow("folder in the way of the page")
        << ""
        << "Could not write help file \"%1/orbalin_help_en.html\" : \"Filename refers to a directory\"";
    QTest::newRow("temporary folder missing") << "/missing"
                                              << "Could not write help file: no temporary folder";
}

// One warning of our own, and nothing is written elsewhere or opened.
void tst_language::help_page_write_fails()
{
    QFETCH(QString, folder);
    QFETCH(QString, warning);
    write_file(pages + "/index_en.html", "<p>page</p>");
    if (folder.isEmpty()) {
        // Even root cannot write a file where a folder is.
        QVERIFY(QDir(output).mkdir("orbalin_help_en.html"));
    } else {
        qputenv("TMPDIR", (output + folder).toLocal8Bit());
    }
    QStringList messages;
    {
        message_catcher catching;
        vtl::open_help(pages + "/index_%1.html");
        messages = message_catcher::messages();
    }
    // Exactly one message, the row's warning with the output path filled in.
    QCOMPARE(messages, QStringList{warning.arg(output)});
    QCOMPARE(QDir(output).entryList(QDir::Files), QStringList());
    // Checks that the page was not written into the root folder instead.
    QVERIFY(!QFile::exists("/orbalin_help_en.html"));
    QVERIFY(catcher.urls.isEmpty());
}

void tst_language::help_file_name_from_application_name()
{
    write_file(pages + "/index_en.html", "<p>page</p>");
    // The expected file name shows the prefix built from the application name with spaces dropped
    // and letters lower-cased.
    QCoreApplication::setApplicationName("Orbalin Geo Tagger");
    vtl::open_help(pages + "/index_%1.html");
    // Restores the usual names at once, so the later checks and test functions use the usual
    // settings store.
    set_application_names();
    QVERIFY(QFile::exists(output + "/orbalingeotagger_help_en.html"));
    QCOMPARE(catcher.urls.size(), 1);
}

// The pages the application ships: both languages, UTF-8, with the table of shortcuts.
void tst_language::shipped_help_pages()
{
    const struct
    {
        const char* lang;
        const char* quit_keys;
    } shipped_pages[] = {{"en", "Ctrl + Q or Alt + F4"}, {"de", "Strg + Q oder Alt + F4"}};
    // Each page must read to its end as well-formed XML without error. Then it must hold a table,
    // the F1 key, its own language's quit keys and a background style.
    for (const auto& shipped : shipped_pages) {
        QFile page(QString(":/help/index_%1.html").arg(shipped.lang));
        QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(page.fileName()));
        const QByteArray bytes = page.readAll();
        QXmlStreamReader xhtml(bytes);
        while (!xhtml.atEnd())
            xhtml.readNext();
        QVERIFY2(!xhtml.hasError(), qPrintable(xhtml.errorString()));
        const QString text = QString::fromUtf8(bytes);
        QVERIFY(text.contains("<table"));
        QVERIFY(text.contains("F1"));
        QVERIFY(text.contains(shipped.quit_keys));
        QVERIFY(text.contains("background"));
    }
}

// The build compiles the toolkit's German texts into the resources; the restart question then speaks German.
void tst_language::toolkit_translation()
{
    QTranslator translator;
    QVERIFY(translator.load(":/translations/toolkit_de"));
    // Installing the translator makes the dialog's texts German.
    QCoreApplication::installTranslator(&translator);
    QSettings().setValue("lang", "de");
    QString title, no_label;
    const auto answering = answer_next_box([&](QMessageBox* box) {
        title = box->windowTitle();
        no_label = box->button(QMessageBox::No)->text();
        box->button(QMessageBox::Yes)->click();
    });
    const bool quitting = vtl::ask_for_application_restart_if_language_changed(nullptr, "en");
    // Removed before the checks, since a failed QCOMPARE returns at once and would otherwise leave
    // German installed for later tests.
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(!quitting);
    QCOMPARE(title, QString("Sprache der Anwendung geändert"));
    QCOMPARE(no_label, QString("Jetzt beenden"));
}

void tst_language::toolkit_texts_in_german_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("german");
    const struct
    {
        const char *context, *source, *german;
    } rows[] = {
        {"vtl::dialog_about", "About", "Über"},
        {"vtl::dialog_about", "Click here for 3rd party library information",
         "Hier klicken für Informationen zu Bibliotheken von Drittanbietern"},
        {"vtl::dialog_3rd_part_lib_info", "About 3rd party libraries", "Über Bibliotheken von Drittanbietern"},
        {"vtl::datetime_format_selector", "Date Format", "Datumsformat"},
        {"vtl::datetime_format_selector", "Time Format", "Zeitformat"},
        {"vtl::datetime_format_selector", "DD.MM.YYYY", "TT.MM.JJJJ"},
        {"vtl::datetime_format_selector", "MM/DD/YYYY", "MM/TT/JJJJ"},
        {"vtl::datetime_format_selector", "YYYY-MM-DD", "JJJJ-MM-TT"},
    };
    // Each row is named by its source text.
    for (const auto& row : rows)
        QTest::newRow(row.source) << row.context << row.source << row.german;
}

// The compiled file holds the texts of every toolkit class that translates them.
void tst_language::toolkit_texts_in_german()
{
    QFETCH(QString, context);
    QFETCH(QString, source);
    QFETCH(QString, german);
    QTranslator translator;
    QVERIFY(translator.load(":/translations/toolkit_de"));
    // The context is the class name with its namespace. A missing entry makes translate return an
    // empty string, so the compare fails.
    QCOMPARE(translator.translate(qPrintable(context), qPrintable(source)), german);
}

int main(int argc, char* argv[])
{
    // Child mode builds only a QCoreApplication and prints the suffix for the lang key. It then
    // returns 0 without running any tests.
    if (argc > 1 && std::strcmp(argv[1], print_suffix_argument) == 0) {
        QCoreApplication app(argc, argv);
        set_application_names();
        std::cout << vtl::get_language_suffix("lang").toStdString() << std::flush;
        return 0;
    }
    test_support::prepare_environment();
    QApplication app(argc, argv);
    set_application_names();
    tst_language test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
