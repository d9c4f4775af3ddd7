#pragma once

#include <QEvent>
#include <QStringList>

// A request to open several paths at once, as one command line names them: the window loads them in one go and
// names every path it cannot load in one warning, where one open-file request per path would bring one each.
class open_paths_event : public QEvent
{
public:
    explicit open_paths_event(QStringList requested) : QEvent(type()), paths(std::move(requested)) {}

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    const QStringList paths;
};
