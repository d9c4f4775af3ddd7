/*
 * Runs the process-wide log window. Tees copy std::cout and std::cerr into a shared capture
 * buffer, and a 100 ms timer drains that buffer into the main tab while the window is visible;
 * add_data appends text to any named tab. Each tab keeps its full text in log_tabs. Its edit shows
 * either that text or, while the filter line holds text, only the matching lines, rebuilt on every
 * filter change or tab switch. Enter in the filter line runs the registered command with the
 * longest matching prefix. init creates the one instance that instance() returns and installs its
 * tees.
 */
#include "vtl/application_log.h"

#include "vtl/message_box.h"
#include "vtl/qstring_ostream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTextCodec>
#include <QTextCursor>
#include <QTextEdit>

#include <iostream>
#include <vector>

namespace vtl {

namespace {

QPointer<application_log>& singleton()
{
    // QPointer turns null when the log is deleted, so instance() then returns null and init may
    // create a new one.
    static QPointer<application_log> log;
    return log;
}

std::unique_ptr<QTextDecoder> new_utf8_decoder()
{
    // Each decoder keeps the state of an unfinished sequence; a fresh one starts with none.
    return std::unique_ptr<QTextDecoder>(QTextCodec::codecForName("UTF-8")->makeDecoder());
}

void scroll_to_end(QTextEdit* edit)
{
    edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
}

// Plain text only: a log line that looks like markup must show as written.
void append_plain_text(QTextEdit* edit, const QString& text)
{
    QTextCursor cursor(edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// The Desktop folder need not exist on Linux; without any Desktop location the home folder serves.
QString desktop_folder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    // The folder is created if missing, so the later open in save_log does not fail for want of
    // it.
    QDir().mkpath(folder);
    return folder;
}

// A second save within the same second gets a numbered name instead of replacing the first file.
QString unused_path(const QString& base)
{
    QString path = base + QLatin1String(".log");
    // The symlink test also catches a dangling link, for which exists() is false; "name.log" taken
    // gives "name (2).log", then "name (3).log", and so on.
    for (int n = 2; QFileInfo(path).exists() || QFileInfo(path).isSymLink(); ++n)
        path = base + QStringLiteral(" (%1).log").arg(n);
    return path;
}

} // namespace

QString interface_flags_text(QNetworkInterface::InterfaceFlags flags)
{
    // The table's order is the order of the names in the text; flags not listed are never shown.
    static const std::pair<QNetworkInterface::InterfaceFlag, const char*> names[] = {
        {QNetworkInterface::IsUp, "IsUp"},
        {QNetworkInterface::IsRunning, "IsRunning"},
        {QNetworkInterface::CanBroadcast, "CanBroadcast"},
        {QNetworkInterface::IsLoopBack, "IsLoopBack"},
        {QNetworkInterface::IsPointToPoint, "IsPointToPoint"},
        {QNetworkInterface::CanMulticast, "CanMulticast"},
    };
    QStringList set;
    for (const auto& [flag, name] : names)
        if (flags.testFlag(flag))
            set << QLatin1String(name);
    return set.join(QLatin1Char('|'));
}

void application_log::init(QObject* parent)
{
    // A second init does nothing while the first log is alive.
    if (singleton())
        return;
    singleton() = new application_log(parent);
    singleton()->install();
}

application_log* application_log::instance()
{
    return singleton();
}

application_log::application_log(QObject* parent) : QObject(parent), decoder(new_utf8_decoder()), timer(this)
{
    // The timer is a member parented to this object and runs from construction on;
    // flush_console_buffer itself skips its work while the window is hidden.
    timer.setInterval(100);
    connect(&timer, &QTimer::timeout, this, &application_log::flush_console_buffer);
    timer.start();

    auto* grid = new QGridLayout;
    // The window has no parent, so it is a top-level window; the destructor deletes it.
    window = new QWidget;
    window->resize(800, 300);
    window->setWindowTitle(tr("Application Log"));
    // Closing the log window never counts toward quitting the application.
    window->setAttribute(Qt::WA_QuitOnClose, false);
    window->setLayout(grid);

    filter_edit = new QLineEdit(window);
    filter_edit->setPlaceholderText(QStringLiteral("Filter..."));
    filter_edit->setClearButtonEnabled(true);
    grid->addWidget(filter_edit, 0, 0);

    save_button = new QPushButton(QIcon::fromTheme(QStringLiteral("document-save")), tr("Save to disk"), window);
    grid->addWidget(save_button, 0, 2);
    clear_button = new QPushButton(QIcon::fromTheme(QStringLiteral("edit-delete")), tr("Clear log"), window);
    grid->addWidget(clear_button, 0, 3);
    network_button = new QPushButton(tr("Network report"), window);
    grid->addWidget(network_button, 0, 4);

    tabs = new QTabWidget(window);
    // The tab bar stays hidden while there is only one tab.
    tabs->setTabBarAutoHide(true);
    grid->addWidget(tabs, 1, 0, 1, 5);

    connect(filter_edit, &QLineEdit::textChanged, this, &application_log::refresh_current_tab);
    connect(filter_edit, &QLineEdit::returnPressed, this, &application_log::run_command_line);
    connect(save_button, &QPushButton::clicked, this, &application_log::on_save_to_disk);
    connect(clear_button, &QPushButton::clicked, this, &application_log::on_clear_log);
    connect(network_button, &QPushButton::clicked, this, &application_log::on_network_report);
    connect(tabs, &QTabWidget::currentChanged, this, &application_log::render_tab);

    // The main tab, named after the application, is created first and so gets index 0.
    get_tab(QCoreApplication::applicationName());
}

application_log::~application_log()
{
    // Only an instance whose install ran owns tees; one that never installed just drops its
    // window.
    if (installed) {
        // Another thread may be inside a tee right now: the tees let go of the buffer and stay for the rest of the
        // process, passing output straight to the console.
        static auto* retired_tees = new std::vector<std::unique_ptr<copy_streambuf<char>>>;
        // Detaching comes before the move so the tees stop writing into buffer, which is destroyed
        // with this object, while the retired list keeps them alive.
        for (std::unique_ptr<copy_streambuf<char>>* tee : {&cout_tee, &cerr_tee}) {
            (*tee)->detach();
            retired_tees->push_back(std::move(*tee));
        }
        window->close();
        timer.stop();
    }
    // deleteLater lets events already queued for the window finish first.
    window->deleteLater();
}

void application_log::install()
{
    static bool any_installed = false;
    // any_installed is per process, so once one log has installed, no other instance ever
    // installs, even after the first is destroyed.
    if (installed || any_installed)
        return;
    installed = true;
    any_installed = true;
    cout_tee = std::make_unique<copy_streambuf<char>>(std::cout, buffer);
    cerr_tee = std::make_unique<copy_streambuf<char>>(std::cerr, buffer);
    // "help" is registered with hidden 0, so it lists itself.
    register_command(
        QStringLiteral("help"), [this](QString rest) { print_command_list(rest); }, 0);
}

void application_log::open_log_window()
{
    if (window->isVisible()) {
        window->raise();
        window->activateWindow();
    } else {
        window->show();
    }
}

void application_log::add_data(QString name, QString data)
{
    log_tab& tab = get_tab(name);
    tab.text += data;
    // With a filter, the whole tab text is filtered again, because the new data may hold both
    // matching and non-matching lines; without one, only the new data is appended.
    if (!filter_edit->text().isEmpty())
        tab.edit->setPlainText(filter_log_text(tab.text));
    else
        append_plain_text(tab.edit, data);
    // While the edit has focus, the view is left where it is, so reading or selecting is not
    // disturbed.
    if (!tab.edit->hasFocus())
        scroll_to_end(tab.edit);
}

log_tab& application_log::get_tab(const QString& name)
{
    auto it = log_tabs.find(name);
    if (it != log_tabs.end())
        return *it;
    // A new tab gets a read-only edit parented to the window; tab_index is the index addTab
    // returned at that time.
    log_tab& tab = *log_tabs.insert(name, log_tab{});
    tab.name = name;
    tab.edit = new QTextEdit(window);
    tab.edit->setReadOnly(true);
    tab.tab_index = tabs->addTab(tab.edit, name);
    return tab;
}

QString application_log::filter_log_text(const QString& text) const
{
    const QString filter = filter_edit->text();
    if (filter.isEmpty())
        return text;
    QString kept;
    // Empty lines are dropped and each kept line ends with a newline: "a\nB\n\nc" filtered by "b"
    // gives "B\n", since matching ignores case.
    for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (line.contains(filter, Qt::CaseInsensitive))
            kept += line + QLatin1Char('\n');
    return kept;
}

void application_log::refresh_current_tab()
{
    render_tab(tabs->currentIndex());
}

void application_log::render_tab(int index)
{
    QWidget* page = tabs->widget(index);
    if (!page)
        return;
    // A linear search finds the tab whose edit is the page at the given index; an index with no
    // page does nothing.
    for (log_tab& tab : log_tabs) {
        if (tab.edit != page)
            continue;
        tab.edit->setPlainText(filter_log_text(tab.text));
        scroll_to_end(tab.edit);
        return;
    }
}

void application_log::flush_console_buffer()
{
    // While the window is hidden, output waits in the buffer.
    if (!window->isVisible())
        return;
    std::string bytes;
    std::size_t dropped = 0;
    {
        // The lock is held only for the take; decoding and display happen after it is released.
        std::lock_guard<std::mutex> lock(buffer.mutex);
        bytes = buffer.take(&dropped);
    }
    QString text;
    if (dropped > 0) {
        // The sequence the decoder holds the start of went with the dropped bytes.
        decoder = new_utf8_decoder();
        text = tr("[%1 bytes of older console output were dropped]\n").arg(dropped);
    }
    // A UTF-8 sequence cut at the end of the bytes stays in the decoder and is finished by the
    // next flush.
    text += decoder->toUnicode(bytes.data(), int(bytes.size()));
    if (!text.isEmpty())
        add_data(QCoreApplication::applicationName(), text);
}

void application_log::register_command(QString name, std::function<void(QString)> fn, int hidden)
{
    // emplace keeps an existing entry, and names are stored lower-case, so matching against the
    // lowered input ignores case.
    commands.emplace(name.toLower(), log_command{std::move(fn), hidden});
}

void application_log::run_command_line()
{
    if (tabs->currentIndex() < 0)
        return;
    const QString input = filter_edit->text();
    const QString lower = input.toLower();
    const std::pair<const QString, log_command>* winner = nullptr;
    // The longest registered prefix wins: with "help" and "helpme" registered, "helpme x" runs
    // "helpme" with " x".
    for (const auto& command : commands)
        if (lower.startsWith(command.first) && (!winner || command.first.size() > winner->first.size()))
            winner = &command;
    if (!winner)
        return;
    const std::function<void(QString)> fn = winner->second.fn;
    // The command receives the rest of the input in its original case; clearing the line
    // afterwards also clears the filter, through textChanged.
    if (fn)
        fn(input.mid(winner->first.size()));
    filter_edit->clear();
}

void application_log::print_command_list(QString)
{
    // The list goes to std::cout, so through the tee it reaches the main tab at the next flush.
    std::cout << "List of commands:\n" << std::flush;
    for (const auto& [name, command] : commands)
        if (command.hidden == 0)
            std::cout << "    " << name << "\n" << std::flush;
}

void application_log::on_save_to_disk()
{
    const QString path = save_log();
    // An empty path means save_log has already shown a warning.
    if (path.isEmpty())
        return;
    message_box::information(window, tr("Application logs saved"),
                             tr("The application logs were saved to\n%1").arg(path), QMessageBox::Ok,
                             QMessageBox::NoButton);
}

QString application_log::log_file_name() const
{
    // The seconds since the epoch make names differ from second to second; unused_path handles
    // repeats within a second.
    return QCoreApplication::applicationName() + QLatin1String(" Log ") +
           QString::number(QDateTime::currentSecsSinceEpoch());
}

void application_log::warn_save_failed(const QString& text)
{
    message_box::warning(window, tr("Failed to save application logs"), text, QMessageBox::Ok, QMessageBox::NoButton);
}

QString application_log::save_log()
{
    const QString name = log_file_name();
    const QByteArray document = log_text().toUtf8();
    // The extension is added by unused_path, which also picks a free name.
    const QString path = unused_path(desktop_folder() + QLatin1Char('/') + name);
    const QString cannot_save =
        tr("Can't save the application logs to\n%1\n\nYou might not have write permission or the disk might be full.")
            .arg(path);

    QFile file(path);
    // NewOnly makes the open fail rather than overwrite a file that appeared after unused_path
    // checked; Text converts line ends for the platform.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::NewOnly)) {
        warn_save_failed(cannot_save);
        return QString();
    }
    const qint64 written = file.write(document);
    // A short write reports how many of the UTF-8 bytes reached the file.
    if (written != document.size()) {
        warn_save_failed(tr("Failed to write the complete application logs to\n%1\n\nCould only write %2/%3 bytes. "
                            "The disk might be full.")
                             .arg(path, QString::number(written), QString::number(document.size())));
        return QString();
    }
    if (!file.flush()) {
        qDebug("Failed to flush logfile QFile instance.");
        warn_save_failed(cannot_save);
        return QString();
    }
    file.close();
    // Errors that appear only on close are reported with the same message as a failed open.
    if (file.error() != QFileDevice::NoError) {
        warn_save_failed(cannot_save);
        return QString();
    }
    return path;
}

QString application_log::log_text()
{
    const QString ruler(80, QLatin1Char('-'));
    const QString main_name = QCoreApplication::applicationName();
    QString document = QLatin1String("Application: ") + main_name + QLatin1String(" (") +
                       QCoreApplication::applicationVersion() + QLatin1String(")\n");
    document += QLatin1String("Installed at: ") + QCoreApplication::applicationDirPath() + QLatin1Char('\n');
    document += QLatin1String("Date: ") + QDateTime::currentDateTime().toString(Qt::TextDate) + QLatin1Char('\n');
    document += ruler + QLatin1Char('\n');
    // A network report sits between rulers after the header lines.
    document += network_report();
    document += ruler + QLatin1String("\n\n");
    // The main tab's text comes first; get_tab creates that tab if it is missing. The other tabs
    // follow in key order, each under its own ruler and name.
    document += get_tab(main_name).text;
    for (auto it = log_tabs.cbegin(); it != log_tabs.cend(); ++it)
        if (it.key() != main_name)
            document += QLatin1String("\n\n") + ruler + QLatin1String("\nApplication: ") + it.key() +
                        QLatin1Char('\n') + it->text;
    return document;
}

QString application_log::network_report()
{
    QString report;
    // For each interface: one line with its names and hardware address, one line with its flags,
    // and one line per address with its prefix length.
    for (const QNetworkInterface& interface : QNetworkInterface::allInterfaces()) {
        report += QLatin1String("Interface: ") + interface.name() + QLatin1String(" (") +
                  interface.humanReadableName() + QLatin1String(") HW: ") + interface.hardwareAddress() +
                  QLatin1Char('\n');
        report += QLatin1Char('\t') + interface_flags_text(interface.flags()) + QLatin1Char('\n');
        for (const QNetworkAddressEntry& entry : interface.addressEntries())
            report += QLatin1String("\tAddress: ") + entry.ip().toString() + QLatin1Char('/') +
                      QString::number(entry.prefixLength()) + QLatin1Char('\n');
    }
    return report;
}

void application_log::on_network_report()
{
    // The report has no parent: WA_DeleteOnClose frees it on close, and application modality
    // blocks the other windows while it is open.
    auto* report = new QTextEdit;
    report->setReadOnly(true);
    report->setWindowTitle(tr("Network report"));
    report->setWindowModality(Qt::ApplicationModal);
    report->setAttribute(Qt::WA_DeleteOnClose);
    report->setLineWrapMode(QTextEdit::NoWrap);
    QFont font = report->font();
    font.setFamily(QStringLiteral("monospace"));
    report->setFont(font);
    report->setPlainText(network_report());
    report->setMinimumSize(report->sizeHint());
    report->show();
}

void application_log::on_clear_log()
{
    const auto answer = message_box::question(window, tr("Clear application logs"),
                                              tr("Do you really want to clear the application logs?"),
                                              QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
    if (answer != QMessageBox::Yes)
        return;
    // Clearing empties every tab's text and edit, but the tabs themselves stay.
    for (log_tab& tab : log_tabs) {
        tab.text.clear();
        tab.edit->clear();
    }
}

} // namespace vtl
