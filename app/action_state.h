#pragma once

#include <QObject>

// Whether a long user action (loading, sync, undo, removal) is running. Actions may nest; the end of the
// outermost one emits finished(), which is where a refused quit or close can go ahead.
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

signals:
    void finished();

private:
    int depth = 0;
};
