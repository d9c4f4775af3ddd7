/*
 * Shows the dark-themed panel of radio buttons for picking a date and a time pattern. The
 * constructor builds the buttons, wires each one's clicked signal to a slot that passes a fixed
 * index into date_formats or time_formats, puts them in two exclusive groups and finally loads the
 * stored choice. A click stores the new pattern in QSettings, then emits the combined "<date> -
 * <time>" string; loading only checks buttons and neither saves nor emits.
 */
#include "vtl/datetime_format_selector.h"

#include "vtl/dark_palette.h"
#include "vtl/form_widgets.h"
#include "vtl/panel.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QSettings>

#include <algorithm>

namespace vtl {

namespace {

// The stored pattern when the selector offers it, else the table's default: a pattern from elsewhere cannot be
// chosen again here, and a long one made every table row slow to draw.
template <std::size_t n>
QString offered_or_default(const std::array<QString, n>& patterns, const QString& stored, std::size_t fallback)
{
    // A missing key reads as an empty string, which no table holds, so it also yields the fallback
    // entry.
    return std::find(patterns.begin(), patterns.end(), stored) != patterns.end() ? stored : patterns[fallback];
}

} // namespace

// Order matters: date_buttons lists its buttons in this order and load_settings pairs them by
// index, and each slot hard-codes its index here.
const std::array<QString, 7> datetime_format_selector::date_formats = {
    QStringLiteral("dd/MM/yyyy"), QStringLiteral("dd.MM.yyyy"), QStringLiteral("dd-MM-yyyy"),
    QStringLiteral("yyyy/MM/dd"), QStringLiteral("yyyy.MM.dd"), QStringLiteral("yyyy-MM-dd"),
    QStringLiteral("MM/dd/yyyy")};
const std::array<QString, 2> datetime_format_selector::time_formats = {QStringLiteral("HH:mm:ss"),
                                                                       QStringLiteral("HH:mm")};

datetime_format_selector::datetime_format_selector(QWidget* parent) : QWidget(parent)
{
    QFont heading_font(QStringLiteral("FreeSansBold"));
    heading_font.setWeight(75);
    heading_font.setPointSize(14);
    setStyleSheet(QStringLiteral("color: ") + dark_palette::rgb(dark_palette::text) + QLatin1Char(';'));

    using slot = void (datetime_format_selector::*)();
    auto make_radio = [this](const QString& text, slot on_clicked) {
        auto* button = new radio;
        button->setText(text);
        // clicked, unlike toggled, is not emitted by setChecked, so the checks made in
        // load_settings do not save or signal back.
        connect(button, &QAbstractButton::clicked, this, on_clicked);
        return button;
    };
    rb_ddmmyyyy_slash = make_radio(tr("DD/MM/YYYY"), &datetime_format_selector::on_rb_ddmmyyyy_slash_clicked);
    rb_ddmmyyyy_dash = make_radio(tr("DD-MM-YYYY"), &datetime_format_selector::on_rb_ddmmyyyy_dash_clicked);
    rb_ddmmyyyy_dot = make_radio(tr("DD.MM.YYYY"), &datetime_format_selector::on_rb_ddmmyyyy_dot_clicked);
    rb_yyyymmdd_slash = make_radio(tr("YYYY/MM/DD"), &datetime_format_selector::on_rb_yyyymmdd_slash_clicked);
    rb_yyyymmdd_dash = make_radio(tr("YYYY-MM-DD"), &datetime_format_selector::on_rb_yyyymmdd_dash_clicked);
    rb_yyyymmdd_dot = make_radio(tr("YYYY.MM.DD"), &datetime_format_selector::on_rb_yyyymmdd_dot_clicked);
    rb_mmddyyyy_slash = make_radio(tr("MM/DD/YYYY"), &datetime_format_selector::on_rb_mmddyyyy_slash_clicked);
    rb_hhmm = make_radio(tr("hh:mm"), &datetime_format_selector::on_rb_hhmm_clicked);
    rb_hhmmss = make_radio(tr("hh:mm:ss"), &datetime_format_selector::on_rb_hhmmss_clicked);

    // Two separate groups keep one date and one time checked independently.
    auto* date_group = new QButtonGroup(this);
    for (radio* button : date_buttons())
        date_group->addButton(button);
    auto* time_group = new QButtonGroup(this);
    for (radio* button : time_buttons())
        time_group->addButton(button);

    auto* date_heading = new QLabel(tr("Date Format"));
    date_heading->setFont(heading_font);
    auto* time_heading = new QLabel(tr("Time Format"));
    time_heading->setFont(heading_font);

    auto* inner = new QGridLayout;
    inner->setContentsMargins(20, 20, 20, 20);
    inner->setHorizontalSpacing(20);
    inner->setVerticalSpacing(10);
    inner->addWidget(date_heading, 0, 0, 1, 2);
    inner->addWidget(time_heading, 0, 2);
    inner->addWidget(rb_ddmmyyyy_slash, 1, 0);
    inner->addWidget(rb_yyyymmdd_slash, 1, 1);
    inner->addWidget(rb_hhmmss, 1, 2);
    inner->addWidget(rb_ddmmyyyy_dot, 2, 0);
    inner->addWidget(rb_yyyymmdd_dot, 2, 1);
    inner->addWidget(rb_hhmm, 2, 2);
    inner->addWidget(rb_ddmmyyyy_dash, 3, 0);
    inner->addWidget(rb_yyyymmdd_dash, 3, 1);
    inner->addWidget(new QWidget, 4, 0);
    inner->addWidget(rb_mmddyyyy_slash, 4, 1);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new panel(inner, false));

    // Must come after the groups are set up, since load_settings reaches them through each
    // button's group().
    load_settings();
}

datetime_format_selector::~datetime_format_selector() = default;

std::array<radio*, 7> datetime_format_selector::date_buttons() const
{
    return {rb_ddmmyyyy_slash, rb_ddmmyyyy_dot,  rb_ddmmyyyy_dash, rb_yyyymmdd_slash,
            rb_yyyymmdd_dot,   rb_yyyymmdd_dash, rb_mmddyyyy_slash};
}

std::array<radio*, 2> datetime_format_selector::time_buttons() const
{
    return {rb_hhmmss, rb_hhmm};
}

void datetime_format_selector::load_settings()
{
    // Created on first use with the application's default settings scope and kept for the widget's
    // life.
    if (!load_store)
        load_store = std::make_unique<QSettings>();
    // Fallback 1 gives "dd.MM.yyyy" and fallback 0 gives "HH:mm:ss"; for example a stored
    // "yyyy-MM-dd HH" is not in the table and becomes "dd.MM.yyyy".
    date_format = offered_or_default(date_formats, load_store->value(QStringLiteral("date_format")).toString(), 1);
    time_format = offered_or_default(time_formats, load_store->value(QStringLiteral("time_format")).toString(), 0);
    // The buttons sit in exclusive groups, which refuse to uncheck their checked button directly.
    for (QButtonGroup* group : {date_buttons()[0]->group(), time_buttons()[0]->group()})
        group->setExclusive(false);
    const auto dates = date_buttons();
    for (std::size_t i = 0; i < dates.size(); ++i)
        dates[i]->setChecked(date_format == date_formats[i]);
    const auto times = time_buttons();
    for (std::size_t i = 0; i < times.size(); ++i)
        times[i]->setChecked(time_format == time_formats[i]);
    for (QButtonGroup* group : {date_buttons()[0]->group(), time_buttons()[0]->group()})
        group->setExclusive(true);
}

void datetime_format_selector::save_settings() const
{
    if (!save_store)
        save_store = std::make_unique<QSettings>();
    save_store->setValue(QStringLiteral("date_format"), date_format);
    save_store->setValue(QStringLiteral("time_format"), time_format);
}

QString datetime_format_selector::get_datetime_format() const
{
    // For example "dd.MM.yyyy - HH:mm:ss".
    return QStringLiteral("%1 - %2").arg(date_format, time_format);
}

void datetime_format_selector::select_date(int index)
{
    // index is unchecked; the slots only pass 0 to 6 here and 0 or 1 for times.
    date_format = date_formats[index];
    selection_changed();
}

void datetime_format_selector::select_time(int index)
{
    time_format = time_formats[index];
    selection_changed();
}

void datetime_format_selector::selection_changed()
{
    // Saving before the signal lets a listener that reads the settings see the new pattern.
    save_settings();
    emit format_changed(get_datetime_format());
}

void datetime_format_selector::on_rb_ddmmyyyy_slash_clicked()
{
    // Each date slot's index names its row in date_formats; the dot button, for example, passes 1
    // for "dd.MM.yyyy".
    select_date(0);
}

void datetime_format_selector::on_rb_ddmmyyyy_dot_clicked()
{
    select_date(1);
}

void datetime_format_selector::on_rb_ddmmyyyy_dash_clicked()
{
    select_date(2);
}

void datetime_format_selector::on_rb_yyyymmdd_slash_clicked()
{
    select_date(3);
}

void datetime_format_selector::on_rb_yyyymmdd_dot_clicked()
{
    select_date(4);
}

void datetime_format_selector::on_rb_yyyymmdd_dash_clicked()
{
    select_date(5);
}

void datetime_format_selector::on_rb_mmddyyyy_slash_clicked()
{
    select_date(6);
}

void datetime_format_selector::on_rb_hhmmss_clicked()
{
    select_time(0);
}

void datetime_format_selector::on_rb_hhmm_clicked()
{
    select_time(1);
}

} // namespace vtl
