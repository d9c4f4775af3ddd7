/*
 * While an instance lives, Qt messages go into one static list shared by all instances instead of
 * the previous handler; destruction restores that handler and empties the list, so read it first.
 */
#pragma once

#include <QStringList>
#include <QtGlobal>

// Collects the Qt messages written while it lives, instead of printing them.
class message_catcher
{
public:
    message_catcher() { previous = qInstallMessageHandler(&message_catcher::handle); }
    ~message_catcher()
    {
        qInstallMessageHandler(previous);
        messages().clear();
    }
    message_catcher(const message_catcher&) = delete;
    message_catcher& operator=(const message_catcher&) = delete;

    static QStringList& messages()
    {
        static QStringList list;
        return list;
    }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { messages() << text; }

    QtMessageHandler previous = nullptr;
};
