#pragma once

#include <QWidget>

#include <array>
#include <memory>

class QSettings;

namespace vtl {

class radio;

// Lets the user pick the date and the time display pattern; both are stored in the settings ("date_format",
// "time_format") as soon as they change and offered together as "<date> - <time>". A stored pattern that is not
// one of the tables' is read as the default.
class datetime_format_selector : public QWidget
{
    Q_OBJECT

public:
    static const std::array<QString, 7> date_formats;
    static const std::array<QString, 2> time_formats;

    explicit datetime_format_selector(QWidget* parent = nullptr);
    ~datetime_format_selector() override;

    void load_settings();
    void save_settings() const;
    QString get_datetime_format() const;
    QString get_date_format() const { return date_format; }
    QString get_time_format() const { return time_format; }

signals:
    void format_changed(QString datetime_format);

private slots:
    void on_rb_ddmmyyyy_slash_clicked();
    void on_rb_ddmmyyyy_dot_clicked();
    void on_rb_ddmmyyyy_dash_clicked();
    void on_rb_yyyymmdd_slash_clicked();
    void on_rb_yyyymmdd_dot_clicked();
    void on_rb_yyyymmdd_dash_clicked();
    void on_rb_mmddyyyy_slash_clicked();
    void on_rb_hhmmss_clicked();
    void on_rb_hhmm_clicked();

private:
    void select_date(int index);
    void select_time(int index);
    void selection_changed();
    // The radio buttons in the order of the pattern tables.
    std::array<radio*, 7> date_buttons() const;
    std::array<radio*, 2> time_buttons() const;

    QString date_format;
    QString time_format;
    radio* rb_ddmmyyyy_slash;
    radio* rb_ddmmyyyy_dash;
    radio* rb_ddmmyyyy_dot;
    radio* rb_yyyymmdd_dot;
    radio* rb_yyyymmdd_slash;
    radio* rb_yyyymmdd_dash;
    radio* rb_mmddyyyy_slash;
    radio* rb_hhmm;
    radio* rb_hhmmss;
    std::unique_ptr<QSettings> load_store;
    mutable std::unique_ptr<QSettings> save_store;
};

} // namespace vtl
