/*
 * Tests action_state as a nesting counter. begin and end may nest, and running() stays true until
 * the outermost end, which emits finished() once with no arguments. A scope ties one begin/end
 * pair to its lifetime. A stop request only takes effect while an action runs, and it stays
 * visible to actions started by finished() handlers until those finish too.
 */
#include "action_state.h"
#include "test_main.h"

#include <QSignalSpy>
#include <QtTest>

class tst_action_state : public QObject
{
    Q_OBJECT

private slots:
    void idle_at_start();
    void nested_actions_finish_once_at_the_outermost_end();
    void scope_runs_for_its_lifetime();
    void unmatched_end_is_ignored();
    void stop_needs_a_running_action();
    void stop_lasts_until_the_outermost_action_is_done();
};

void tst_action_state::idle_at_start()
{
    action_state state;
    QVERIFY(!state.running());
}

void tst_action_state::nested_actions_finish_once_at_the_outermost_end()
{
    action_state state;
    QSignalSpy finished(&state, &action_state::finished);
    state.begin();
    state.begin();
    state.end();
    QVERIFY(state.running());
    QCOMPARE(finished.count(), 0);
    state.end();
    QVERIFY(!state.running());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(finished.at(0).count(), 0);
}

void tst_action_state::scope_runs_for_its_lifetime()
{
    action_state state;
    QSignalSpy finished(&state, &action_state::finished);
    {
        action_state::scope outer(state);
        {
            action_state::scope inner(state);
            QVERIFY(state.running());
        }
        QVERIFY(state.running());
        QCOMPARE(finished.count(), 0);
    }
    QVERIFY(!state.running());
    QCOMPARE(finished.count(), 1);
}

void tst_action_state::unmatched_end_is_ignored()
{
    action_state state;
    QSignalSpy finished(&state, &action_state::finished);
    state.end();
    QVERIFY(!state.running());
    QCOMPARE(finished.count(), 0);
    // A stray end must not swallow the next action's begin.
    state.begin();
    QVERIFY(state.running());
}

void tst_action_state::stop_needs_a_running_action()
{
    action_state state;
    // With nothing running the request is dropped, and it does not carry over into the next begin.
    state.request_stop();
    QVERIFY(!state.stop_requested());
    state.begin();
    QVERIFY(!state.stop_requested());
    state.end();
}

void tst_action_state::stop_lasts_until_the_outermost_action_is_done()
{
    action_state state;
    // What the actions that handlers of finished() start see. The first handler's action ends inside the
    // outer emission and emits finished() itself; the second handler acts on its call by the outer emission,
    // which comes after that nested one.
    QList<bool> seen;
    int first_calls = 0, second_calls = 0;
    connect(&state, &action_state::finished, &state, [&] {
        if (++first_calls > 1)
            return;
        action_state::scope running(state);
        seen << state.stop_requested();
    });
    connect(&state, &action_state::finished, &state, [&] {
        if (++second_calls != 2)
            return;
        action_state::scope running(state);
        seen << state.stop_requested();
    });

    state.begin();
    state.begin();
    state.request_stop();
    state.end();
    QVERIFY(state.stop_requested());
    // The depth drops to zero here and finished() is emitted. Each handler's scope ends inside
    // that emission and emits finished() again, so stop_requested must still read true in both
    // scopes.
    state.end();
    QCOMPARE(seen, QList<bool>({true, true}));
    QVERIFY(!state.stop_requested());
    QVERIFY(!state.running());

    // Once everything is done the stop is cleared, so a fresh action starts without it.
    state.begin();
    QVERIFY(!state.stop_requested());
    state.end();
}

ORBALIN_TEST_GUILESS_MAIN(tst_action_state)
#include "tst_action_state.moc"
