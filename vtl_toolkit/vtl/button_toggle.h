#pragma once

#include <QPushButton>

#include <memory>
#include <vector>

namespace vtl {

// A checkable push button in a group of toggles that share one member list: checking one unchecks the others,
// and with keep_one_checked the group keeps one member checked. A new toggle forms a group of its own;
// join_group() moves it into another toggle's group. A destroyed toggle leaves its group.
class button_toggle : public QPushButton
{
    Q_OBJECT

public:
    using member_list = std::vector<button_toggle*>;

    explicit button_toggle(const QString& text, QWidget* parent = nullptr);
    ~button_toggle() override;

    void join_group(button_toggle* member);
    void setChecked(bool checked);

    std::shared_ptr<member_list> group;
    bool keep_one_checked = false;
    QRect highlight_rect;
    bool highlighted = false;
    bool highlight_follows_checked = true;

public slots:
    void group_integrity_check(bool);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    bool other_member_checked() const;
    void uncheck_others();
    void follow_checked_state();
    void leave_group();
};

// A toggle drawn as a switch: one background image per state.
class button_toggle_switch : public button_toggle
{
    Q_OBJECT

public:
    button_toggle_switch(const QString& unchecked_background, const QString& checked_background,
                         QWidget* parent = nullptr);

    QString unchecked_background;
    QString checked_background;
    bool toggle_on_press = false;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString switch_sheet() const;
};

} // namespace vtl
