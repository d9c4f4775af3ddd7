/*
 * Routes each Qt message to a static handler that appends its text, under a mutex, to one list for
 * the whole process while a catcher lives. The list and its lock are function-local statics shared
 * by all instances, so messages and count need no object; the destructor reinstates the earlier
 * handler and then empties the list.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <mutex>

// Collects the Qt messages written while it lives, from any thread, instead of printing them.
class message_catcher
{
public:
    message_catcher() { previous = qInstallMessageHandler(&message_catcher::handle); }
    ~message_catcher()
    {
        qInstallMessageHandler(previous);
        std::lock_guard<std::mutex> lock(mutex());
        list().clear();
    }
    message_catcher(const message_catcher&) = delete;
    message_catcher& operator=(const message_catcher&) = delete;

    static QStringList messages()
    {
        std::lock_guard<std::mutex> lock(mutex());
        return list();
    }

    // How many messages contain the text.
    static int count(const QString& text)
    {
        const QStringList all = messages();
        // Counts by substring: with messages "disk full" and "full stop", count("full") gives 2.
        return int(std::count_if(all.begin(), all.end(), [&](const QString& m) { return m.contains(text); }));
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text)
    {
        std::lock_guard<std::mutex> lock(mutex());
        list() << text;
    }
    static QStringList& list()
    {
        static QStringList captured;
        return captured;
    }
    static std::mutex& mutex()
    {
        static std::mutex m;
        return m;
    }

    QtMessageHandler previous = nullptr;
};
