#pragma once

// Style-sheet rules shared by the toolkit's widgets and dialogs.
namespace vtl::dark_theme {

inline constexpr char tooltip_rule[] =
    "QToolTip{border:1px solid rgb(99,99,99);background-image:none;background-color:rgb(47,47,47);}";

// The thin vertical scroll bar of lists and combo boxes.
inline constexpr char scrollbar_rules[] =
    "QScrollBar:vertical{border: none; background-color:rgb(47,47,47); width:11px; margin: 0px 0px 0px 0px; "
    "}QScrollBar::handle:vertical{border: 1px solid black; border-radius: 5px; background: rgb(0,0,0); "
    "min-height: 20px;}QScrollBar::add-line:vertical{background: black; height: 0px; subcontrol-position: bottom; "
    "subcontrol-origin: margin;}QScrollBar::sub-line:vertical{background: black; height: 0px; "
    "subcontrol-position: top; subcontrol-origin: margin;}";

} // namespace vtl::dark_theme
