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
    if (depth == 0)
        return;
    if (--depth == 0)
        emit finished();
}
