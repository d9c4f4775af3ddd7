/*
 * Wraps content in a frame widget whose object name selects a style sheet rule that draws a 3 px
 * border image. The constructor turns a layout into a content widget and passes it to init, which
 * builds the frame; the topless variant changes the object name, the image and the top margin
 * together.
 */
#include "vtl/panel.h"

#include <QVBoxLayout>

namespace vtl {

panel::panel(QLayout* content, bool topless, QWidget* parent) : QWidget(parent)
{
    auto* content_widget = new QWidget;
    content_widget->setLayout(content);
    init(content_widget, topless);
}

void panel::init(QWidget* content, bool topless)
{
    // The suffix appears in both the object name and the image path, so each frame variant matches
    // only its own rule.
    const QString suffix = topless ? QStringLiteral("_topless") : QString();
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("vtl--panel") + suffix);
    auto* frame_layout = new QVBoxLayout(frame);
    frame_layout->setSpacing(0);
    // Margins equal to the border width keep the content off the border; topless drops the top
    // one.
    frame_layout->setContentsMargins(3, topless ? 0 : 3, 3, 3);
    frame_layout->addWidget(content, 1);

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(0);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame, 1);

    setStyleSheet(QStringLiteral("#vtl--panel%1 {border-style:solid; border-width:3px; "
                                 "border-image:url(:/gui/panel/border%1.png) 3 stretch;}")
                      .arg(suffix));
}

} // namespace vtl
