#pragma once

#include <QWidget>

class QLayout;

namespace vtl {

// Frames its content with a 3 px border image, optionally without the top edge.
class panel : public QWidget
{
    Q_OBJECT

public:
    explicit panel(QLayout* content, bool topless = false, QWidget* parent = nullptr);

    void init(QWidget* content, bool topless);
};

} // namespace vtl
