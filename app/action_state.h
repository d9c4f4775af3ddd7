#pragma once

#include <QObject>

// Whether a long user action (loading, sync, undo, removal) is running. Actions may nest; the end of the
// outermost one emits finished(), which is where a refused quit or close can go ahead. A quit that has to wait
// asks the running actions to stop: they finish the file in hand and leave the rest, except an undo, which goes on
// to its end.
class action_state : public QObject
{
    Q_OBJECT

public:
    // Marks an action as running for the lifetime of the scope object.
    class scope
    {
    public:
        explicit scope(action_state& running);
        ~scope();
        scope(const scope&) = delete;
        scope& operator=(const scope&) = delete;

    private:
        action_state& state;
    };

    explicit action_state(QObject* parent = nullptr);

    bool running() const;
    void begin();
    void end();

    // Asks the running actions to stop before their next file. The request holds until the outermost action
    // and the handlers of its finished() are done, so an action one of them starts stops at once; without a
    // running action it does nothing.
    void request_stop();
    bool stop_requested() const;

signals:
    void finished();

private:
    int depth = 0;
    int finishing = 0; // nested emissions of finished()
    bool stopping = false;
};
