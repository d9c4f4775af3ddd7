/*
 * Keeps a nesting count that scope objects raise and lower; the outermost end() emits finished()
 * and then clears any stop request.
 */
#include "action_state.h"

action_state::scope::scope(action_state& running) : state(running)
{
    running.begin();
}

action_state::scope::~scope()
{
    state.end();
}

action_state::action_state(QObject* parent) : QObject(parent) {}

bool action_state::running() const
{
    return depth > 0;
}

void action_state::begin()
{
    ++depth;
}

void action_state::end()
{
    if (depth == 0 || --depth > 0)
        return;
    ++finishing;
    emit finished();
    // Handlers may start actions or re-enter end(); stopping is cleared only once every emission
    // has returned with nothing running.
    if (--finishing == 0 && depth == 0)
        stopping = false;
}

void action_state::request_stop()
{
    if (depth > 0)
        stopping = true;
}

bool action_state::stop_requested() const
{
    return stopping;
}
