#pragma once

#include <QImage>
#include <QPushButton>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QDropEvent;
class QMouseEvent;
class QPainter;

namespace vtl {

// A 32-bit colour with alpha, laid out in memory as blue, green, red, alpha: the value 0xAARRGGBB read as a
// little-endian word, the order of a 32-bit ARGB image's pixels.
struct pixel_argb
{
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
    std::uint8_t a = 255;

    constexpr pixel_argb() = default;
    constexpr pixel_argb(std::uint32_t argb)
        : b(argb & 0xff), g((argb >> 8) & 0xff), r((argb >> 16) & 0xff), a((argb >> 24) & 0xff)
    {}
    constexpr std::uint32_t value() const
    {
        return std::uint32_t(a) << 24 | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | b;
    }
    friend constexpr bool operator==(const pixel_argb& x, const pixel_argb& y) { return x.value() == y.value(); }
    friend constexpr bool operator!=(const pixel_argb& x, const pixel_argb& y) { return !(x == y); }
};
static_assert(sizeof(pixel_argb) == 4, "pixel_argb must match a 32-bit image pixel");

// Merges "name:value;" declarations into the widget's own style sheet: a declaration whose name already starts a
// declaration there replaces it, any other is appended. Adds a trailing ";" to declarations when missing.
void merge_stylesheet(QWidget* widget, QString& declarations);

// An older button that flashes a frame for 200 ms after every release.
class button : public QPushButton
{
    Q_OBJECT

public:
    explicit button(const QString& text, QWidget* parent = nullptr);
    button(QWidget* parent, QRect rect);

    bool highlighted = false;
    QRect highlight_rect;

public slots:
    void deaktivate_highlight();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A flashing button whose face is an HTML text rendered into its icon.
class button_html : public button
{
public:
    explicit button_html(const QString& html, QWidget* parent = nullptr);
    explicit button_html(QWidget* parent = nullptr);
};

// A push button drawn only by its paint hook.
class button_custom : public QPushButton
{
public:
    using QPushButton::QPushButton;

    std::function<void(QPainter&)> paint_hook;
    std::function<void(QDropEvent*)> drop_hook;

protected:
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// The button of every window: drawn from a nine-slice border image, with tinted icons.
class button_dark : public QPushButton
{
public:
    // One icon file tinted into a normal, a highlighted and a disabled image.
    struct img_highlighter
    {
        pixel_argb normal_color;
        pixel_argb highlight_color;
        QString path;
        std::unique_ptr<QImage> normal_image;
        std::unique_ptr<QImage> highlighted_image;
        std::unique_ptr<QImage> disabled_image;
        int width = 0;
        bool multicolor = false;

        void update();
        void set_path(const QString& path);
        void create_images(QImage& normal, QImage& highlighted, QImage& disabled) const;
        std::function<void(QPainter&, QPushButton*)> get_custom_paint_ex(int x, int y);
    };

    static bool enable_padding;

    explicit button_dark(const QString& text, QWidget* parent = nullptr);
    explicit button_dark(QWidget* parent = nullptr);

    void update_stylesheet();
    void set_type(const QString& type);
    void set_text_align(const QString& align);
    void set_style(bool frame_when_checked, bool border_when_checked, bool highlight_icon_when_checked,
                   bool border_when_pressed);
    void set_extra_padding(int px);
    void set_text_color(const pixel_argb& color);
    void reset_text_color();

    void set_icon(const QString& path, int x, int y, const pixel_argb& highlight, const pixel_argb& normal);
    void set_multicolor_icon(const QString& path, int x, int y, const pixel_argb& highlight, const pixel_argb& normal);
    void set_checked_icon(const QString& path, int x, int y, const pixel_argb& highlight, const pixel_argb& normal);
    void set_multicolor_checked_icon(const QString& path, int x, int y, const pixel_argb& highlight,
                                     const pixel_argb& normal);
    void set_pressed_icon(const QString& path, int x, int y, const pixel_argb& highlight, const pixel_argb& normal);
    void set_multicolor_pressed_icon(const QString& path, int x, int y, const pixel_argb& highlight,
                                     const pixel_argb& normal);
    void adjust_width_to_icon(int a, int b);
    Qt::KeyboardModifiers modifiers() const { return last_modifiers; }

    QString style_template;
    QString disabled_rule;
    QString colored_disabled_rule;
    QString checked_rule;
    QString pressed_rule;
    QString padding_rule;
    QString default_type;
    QString default_align;
    QString type;
    QString align;
    img_highlighter normal_icon;
    img_highlighter checked_icon;
    img_highlighter pressed_icon;
    bool frame_when_checked = false;
    bool highlight_icon_when_checked = true;
    bool border_when_checked = true;
    bool border_when_pressed = true;
    bool allow_uncheck_in_group = false;
    int extra_padding = 0;
    pixel_argb text_color;
    bool use_text_color = false;
    bool press_to_check = false;
    Qt::KeyboardModifiers last_modifiers = Qt::NoModifier;
    std::function<void(QPainter&)> paint_hook;
    std::function<void(QPainter&, QPushButton*)> icon_painter;
    std::function<void(QDropEvent*)> drop_hook;
    std::function<void(QMouseEvent*)> release_hook;
    bool scale_icon = false;
    int scaled_icon_width = 0;
    bool draw_base = true;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Fills the record's colours and images; the painter choosing between it and the normal icon is the caller's.
    static void load_icon(img_highlighter& icon, const QString& path, const pixel_argb& highlight,
                          const pixel_argb& normal);
    void set_state_icon(img_highlighter& icon, const QString& path, int x, int y, const pixel_argb& highlight,
                        const pixel_argb& normal, bool (QAbstractButton::*state)() const);
};

// A borderless variant with grey text; its sheet shows after the first rebuild.
class button_dark_flat : public button_dark
{
public:
    explicit button_dark_flat(const QString& text, QWidget* parent = nullptr);
};

// A rounded variant of the flat button.
class button_dark_round : public button_dark_flat
{
public:
    explicit button_dark_round(const QString& text, QWidget* parent = nullptr);
};

} // namespace vtl
