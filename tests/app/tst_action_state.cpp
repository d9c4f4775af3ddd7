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

ORBALIN_TEST_GUILESS_MAIN(tst_action_state)
#include "tst_action_state.moc"
