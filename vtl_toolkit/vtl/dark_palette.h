#pragma once

// The dark theme's colours, named by what they paint. Style sheets, painted widgets and the image generators all
// take them from here, so the look changes in one place.
#include <QColor>
#include <QLatin1String>
#include <QString>

#include <cstdint>

namespace vtl::dark_palette {

struct colour
{
    int r;
    int g;
    int b;

    // 0xAARRGGBB, opaque, as 32-bit image pixels hold it.
    constexpr std::uint32_t argb() const
    {
        return 0xff000000u | std::uint32_t(r) << 16 | std::uint32_t(g) << 8 | std::uint32_t(b);
    }
    QColor qcolor() const { return QColor(r, g, b); }
};

// The theme's own colours.
inline constexpr colour window{47, 47, 47};
inline constexpr colour text{198, 213, 210};
inline constexpr colour input{38, 38, 38};
inline constexpr colour list{36, 36, 36};
inline constexpr colour border{99, 99, 99};

// Frames of disabled inputs and boxes, of the round and the header buttons.
inline constexpr colour dim_border{75, 75, 75};
// Text of disabled inputs, the marks of disabled boxes.
inline constexpr colour disabled_text{100, 100, 100};
// Text of disabled buttons, icons at rest, the frame of a pressed button.
inline constexpr colour dimmed{129, 136, 133};
// Button text and icons under the mouse.
inline constexpr colour hover{240, 240, 240};
// Links and the parts of the pictures that carry a position.
inline constexpr colour accent{114, 138, 132};
inline constexpr colour selection{200, 210, 200};
inline constexpr colour selection_text{0, 0, 0};
// Every other table row, the round buttons and the header buttons.
inline constexpr colour raised{68, 68, 68};
// The frame a button shows for a moment after a click.
inline constexpr colour click_frame{222, 222, 222};
// The frame of a checked check box that shows its own images.
inline constexpr colour indicator_frame{255, 255, 255};
inline constexpr colour message_icon_text{184, 196, 191};

// The flat and round buttons.
inline constexpr colour flat_text{146, 152, 148};
inline constexpr colour flat_hover{208, 208, 208};
// Checked text and tooltip text.
inline constexpr colour flat_bright{228, 228, 228};
inline constexpr colour flat_checked_hover{255, 255, 255};
inline constexpr colour round_checked_border{120, 120, 120};
inline constexpr colour round_checked{113, 113, 113};
inline constexpr colour round_hover{133, 133, 133};

// The borderless input dialog.
inline constexpr colour flat_input_text{220, 220, 220};
inline constexpr colour flat_combo_text{160, 160, 160};

inline constexpr colour progress_border{55, 63, 61};
inline constexpr colour progress_chunk{91, 91, 91};
inline constexpr colour scrollbar_handle{0, 0, 0};
inline constexpr colour drop_background{0, 0, 0};

// Only drawn into the images.
inline constexpr colour button{58, 58, 58};
inline constexpr colour panel_shadow{30, 30, 30};
inline constexpr colour panel_step{56, 56, 56};
inline constexpr colour header_top{60, 63, 62};
inline constexpr colour header_bottom{44, 46, 45};
inline constexpr colour header_edge{72, 76, 75};
inline constexpr colour back_photo{20, 20, 20};
inline constexpr colour hint_text{150, 162, 160};
inline constexpr colour warning_outline{150, 115, 10};
inline constexpr colour warning_fill{240, 192, 40};

// "rgb(r,g,b)", as the style sheets write a colour; some sheets put ", " between the numbers.
inline QString rgb(colour c, QLatin1String separator = QLatin1String(","))
{
    return QStringLiteral("rgb(") + QString::number(c.r) + separator + QString::number(c.g) + separator +
           QString::number(c.b) + QLatin1Char(')');
}

// "rgba(r,g,b,alpha)" with the alpha as the sheet writes it, "50%" say.
inline QString rgba(colour c, QLatin1String alpha)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(QString::number(c.r), QString::number(c.g), QString::number(c.b), alpha);
}

// "#rrggbb".
inline QString hex(colour c)
{
    return c.qcolor().name();
}

// "#rgb", the short form, for a colour whose channels are each two equal hex digits (0x00, 0x11 ... 0xff).
inline QString short_hex(colour c)
{
    return QStringLiteral("#%1%2%3").arg(QString::number(c.r / 17, 16), QString::number(c.g / 17, 16),
                                         QString::number(c.b / 17, 16));
}

} // namespace vtl::dark_palette
