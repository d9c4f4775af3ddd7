#pragma once

#include <QEvent>
#include <QStringList>

// A request to open several paths at once, as one command line names them: the window loads them in one go and
// names every path it cannot load in one warning, where one open-file request per path would bring one each.
// Names that do not survive decoding come apart from the paths, as expand_paths gives them.
class open_paths_event : public QEvent
{
public:
    explicit open_paths_event(QStringList requested, QStringList requested_undecodable = QStringList())
        : QEvent(type()), paths(std::move(requested)), undecodable(std::move(requested_undecodable))
    {}

    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    const QStringList paths;
    const QStringList undecodable;
};
