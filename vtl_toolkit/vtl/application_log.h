#pragma once

#include "vtl/copy_streambuf.h"

#include <QMap>
#include <QNetworkInterface>
#include <QObject>
#include <QShortcut>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextDecoder;
class QTextEdit;

namespace vtl {

struct log_tab
{
    QString name;
    QTextEdit* edit = nullptr;
    // Everything received for this tab since start or the last clear.
    QString text;
    int tab_index = -1;
};

struct log_command
{
    std::function<void(QString)> fn;
    // 0: listed by "help".
    int hidden = 0;
};

// The names of the set flags joined by "|", e.g. IsUp|IsRunning|IsLoopBack.
QString interface_flags_text(QNetworkInterface::InterfaceFlags flags);

// The process-wide application log: captures standard output and standard error and shows them in a window with
// one tab per source, a filter line that doubles as command line, saving to the Desktop and a network report.
class application_log : public QObject
{
    Q_OBJECT

public:
    static void init(QObject* parent);
    static application_log* instance();

    explicit application_log(QObject* parent);
    ~application_log() override;

    // Puts the tees on std::cout and std::cerr, once per process.
    void install();

    Q_INVOKABLE void add_data(QString name, QString data);

    // The first registration of a name stays; hidden commands are not listed by "help".
    void register_command(QString name, std::function<void(QString)> fn, int hidden);
    void print_command_list(QString rest);

    QString log_file_name() const;
    // The document save_log writes.
    QString log_text();
    static QString network_report();

    static void install_log_window_shortcuts(QObject* log, QWidget* widget)
    {
        // Without a log (a window built before the log exists, as in tests) there is nothing to open.
        if (!log)
            return;
        for (const QKeySequence& keys :
             {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R)}) {
            auto* shortcut = new QShortcut(keys, widget);
            shortcut->setContext(Qt::WindowShortcut);
            QObject::connect(shortcut, SIGNAL(activated()), log, SLOT(open_log_window()));
        }
    }

public slots:
    void open_log_window();
    // The path of the written file, or an empty string after a failure (already reported to the user).
    QString save_log();

private:
    log_tab& get_tab(const QString& name);
    QString filter_log_text(const QString& text) const;
    void refresh_current_tab();
    void render_tab(int index);
    void flush_console_buffer();
    void run_command_line();
    void on_save_to_disk();
    void on_clear_log();
    void on_network_report();
    void warn_save_failed(const QString& text);

    QWidget* window = nullptr;
    QLineEdit* filter_edit = nullptr;
    QPushButton* save_button = nullptr;
    QPushButton* clear_button = nullptr;
    QPushButton* network_button = nullptr;
    QTabWidget* tabs = nullptr;
    capture_buffer buffer;
    // Keeps a UTF-8 sequence split between two takes of the buffer.
    std::unique_ptr<QTextDecoder> decoder;
    QTimer timer;
    bool installed = false;
    std::unique_ptr<copy_streambuf<char>> cout_tee;
    std::unique_ptr<copy_streambuf<char>> cerr_tee;
    QMap<QString, log_tab> log_tabs;
    std::map<QString, log_command> commands;
};

} // namespace vtl
