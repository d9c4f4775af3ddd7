#pragma once

#include "vtl/dark_palette.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>

#include <functional>

class QPainter;

namespace vtl {

class checkbox : public QCheckBox
{
    Q_OBJECT

public:
    explicit checkbox(const QString& text, QWidget* parent = nullptr, bool checked = false);

    // Replaces the sheet: indicator images when given, else a plain indicator colour (fully transparent black
    // selects the toolkit's own indicator images).
    void init(int spacing, const QColor& indicator, const QString& checked_image, const QString& unchecked_image,
              const QColor& text);
};

// A check box that draws one of three images beside its text, scaled to 14 px high.
class checkbox_flat : public checkbox
{
    Q_OBJECT

public:
    checkbox_flat(const QString& text, const QImage& checked, const QImage& unchecked, const QImage& disabled,
                  QWidget* parent = nullptr);

    QImage checked_image;
    QImage unchecked_image;
    QImage disabled_image;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class radio : public QRadioButton
{
public:
    explicit radio(QWidget* parent = nullptr);

    void init();

    int spacing = 4;
};

// Has its own meta-object so that the "vtl--lineedit" rules of its sheet apply to it.
class lineedit : public QLineEdit
{
    Q_OBJECT

public:
    explicit lineedit(QWidget* parent = nullptr);

    void update_style();

    QColor default_border_color = dark_palette::border.qcolor();
    QColor border_color = default_border_color;
};

// The line edit of an editable combo box: selects all its text when it gains the focus.
class combobox_lineedit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* event) override;
};

class combobox : public QComboBox
{
    Q_OBJECT

public:
    explicit combobox(bool no_wheel, QWidget* parent = nullptr);

    bool no_wheel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};

// A combo box drawn by its paint hook that shows the overlay panel below itself instead of a list.
class button_combobox : public QComboBox
{
    Q_OBJECT

public:
    explicit button_combobox(QWidget* parent = nullptr);

    std::function<void(QPainter&)> paint_hook;
    QString text;
    bool skip_next_popup = false;
    QWidget overlay;

    void showPopup() override;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class clickable_label : public QLabel
{
    Q_OBJECT

public:
    clickable_label(const QString& text, bool hover, QWidget* parent = nullptr);

    void apply_style(bool underline);

    bool hover;
    Qt::KeyboardModifiers last_modifiers = Qt::NoModifier;

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// A label that, once its paint hook is set, is drawn by the hook alone.
class label : public QLabel
{
public:
    explicit label(const QString& text, QWidget* parent = nullptr);

    std::function<void(QPainter&)> paint_hook;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class textedit : public QTextEdit
{
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;
};

} // namespace vtl
