/*
 * Defines the main-window base, which adds nothing to QMainWindow, and a helper that restyles both
 * scroll bars of a scroll area with colours taken from the dark palette.
 */
#include "vtl/main_window.h"

#include "vtl/dark_palette.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>

namespace vtl {

main_window::main_window(QWidget* parent, Qt::WindowFlags flags) : QMainWindow(parent, flags) {}

void style_scrollbars(QAbstractScrollArea* view)
{
    // One fusion style instance serves both bars; parenting it to the view means Qt deletes it
    // along with the view, since QStyleFactory::create leaves it to the caller otherwise.
    QStyle* style = QStyleFactory::create(QStringLiteral("fusion"));
    style->setParent(view);
    view->verticalScrollBar()->setStyle(style);
    view->horizontalScrollBar()->setStyle(style);
    // Both sheets take the same two colours: %1 fills the groove and %2 the handle. The 11px width
    // or height sets the bar's thickness, and the 20px minimum keeps the handle large enough to
    // grab in long views.
    const QString groove = dark_palette::rgb(dark_palette::window);
    const QString handle = dark_palette::rgb(dark_palette::scrollbar_handle);
    view->verticalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:vertical {    border: none;    background-color:%1;    width:11px;        margin: 0px "
            "0px 0px 0px;}QScrollBar::handle:vertical {    border: 1px solid black;    border-radius: 5px;    "
            "background: %2;    min-height: 20px;}QScrollBar::add-line:vertical {    background: black;    "
            "height: 0px;    subcontrol-position: bottom;    subcontrol-origin: margin;}QScrollBar::sub-line:vertical "
            "{    background: black;    height: 0px;    subcontrol-position: top;    subcontrol-origin: margin;}")
            .arg(groove, handle));
    view->horizontalScrollBar()->setStyleSheet(
        QStringLiteral(
            "QScrollBar:horizontal {    border: none;    background-color:%1;    height:11px;        margin: "
            "0px 0px 0px 0px;}QScrollBar::handle:horizontal {    border: 1px solid black;    border-radius: 5px;    "
            "background: %2;    min-width: 20px;}QScrollBar::add-line:horizontal {    background: black;    "
            "width: 0px;    subcontrol-position: left;    subcontrol-origin: margin;}QScrollBar::sub-line:horizontal { "
            " "
            "  background: black;    width: 0px;    subcontrol-position: right;    subcontrol-origin: margin;}")
            .arg(groove, handle));
}

} // namespace vtl
