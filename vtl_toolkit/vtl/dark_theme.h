/*
 * Builds style-sheet fragments once, as inline globals shared by all translation units, from the
 * dark palette's colours so the rules follow any palette change.
 */
#pragma once

#include "vtl/dark_palette.h"

#include <QString>

// Style-sheet rules shared by the toolkit's widgets and dialogs.
namespace vtl::dark_theme {

// With the default "," separator, window {47,47,47} yields "rgb(47,47,47)"; the rule gives
// tooltips the border colour and the window background, with no background image.
inline const QString tooltip_rule = QStringLiteral("QToolTip{border:1px solid ") +
                                    dark_palette::rgb(dark_palette::border) +
                                    QStringLiteral(";background-image:none;background-color:") +
                                    dark_palette::rgb(dark_palette::window) + QStringLiteral(";}");

// The thin vertical scroll bar of lists and combo boxes.
inline const QString scrollbar_rules =
    QStringLiteral("QScrollBar:vertical{border: none; background-color:%1; width:11px; margin: 0px 0px 0px 0px; "
                   "}QScrollBar::handle:vertical{border: 1px solid black; border-radius: 5px; background: %2; "
                   "min-height: 20px;}QScrollBar::add-line:vertical{background: black; height: 0px; "
                   "subcontrol-position: bottom; subcontrol-origin: margin;}QScrollBar::sub-line:vertical{background: "
                   "black; height: 0px; subcontrol-position: top; subcontrol-origin: margin;}")
        .arg(dark_palette::rgb(dark_palette::window), dark_palette::rgb(dark_palette::scrollbar_handle));

} // namespace vtl::dark_theme
