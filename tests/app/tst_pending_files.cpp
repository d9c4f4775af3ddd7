/*
 * Tests pending_files, which keeps file lists handed to add() and gives them to a load callback
 * when drain() is called and its first callback reports nothing busy. Each add() takes files and,
 * optionally, a second list of undecodable names. The tests expect that everything kept since the
 * last load reaches one load call in the order added, and that a busy check returning true leaves
 * the files kept. They also expect that files added during a load reach a later, separate call.
 */
#include "pending_files.h"
#include "test_main.h"

#include <QtTest>

class tst_pending_files : public QObject
{
    Q_OBJECT

private slots:
    void nothing_kept_loads_nothing();
    void kept_files_load_once_in_order();
    void empty_arrival_still_loads();
    void files_arriving_during_the_load_follow_it();
    void another_action_stops_the_drain_until_it_ends();
};

void tst_pending_files::nothing_kept_loads_nothing()
{
    pending_files pending;
    QVERIFY(pending.empty());
    int loads = 0;
    // With nothing added, load is never called even though the busy check says idle.
    pending.drain([] { return false; }, [&](const QStringList&, const QStringList&) { ++loads; });
    QCOMPARE(loads, 0);
}

void tst_pending_files::kept_files_load_once_in_order()
{
    pending_files pending;
    pending.add({"a.jpg", "b.jpg"}, {"x\ufffd.jpg"});
    pending.add({"c.jpg"});
    pending.add({}, {"y\ufffd.jpg"});
    QVERIFY(!pending.empty());
    QList<QStringList> loads;
    QList<QStringList> refused_unseen;
    const auto load = [&](const QStringList& files, const QStringList& undecodable) {
        loads << files;
        refused_unseen << undecodable;
    };
    pending.drain([] { return false; }, load);
    // Three adds merge into one call, files and undecodable names each concatenated in add order.
    QCOMPARE(loads, (QList<QStringList>{{"a.jpg", "b.jpg", "c.jpg"}}));
    QCOMPARE(refused_unseen, (QList<QStringList>{{"x\ufffd.jpg", "y\ufffd.jpg"}}));
    QVERIFY(pending.empty());
    pending.drain([] { return false; }, load);
    // Once drained, the kept state is empty, so a second drain loads nothing.
    QCOMPARE(loads.size(), 1);
}

void tst_pending_files::empty_arrival_still_loads()
{
    pending_files pending;
    // An add with no files still counts as pending, so load runs once with an empty list.
    pending.add({});
    QList<QStringList> loads;
    pending.drain([] { return false; }, [&](const QStringList& files, const QStringList&) { loads << files; });
    QCOMPARE(loads, QList<QStringList>{QStringList()});
}

void tst_pending_files::files_arriving_during_the_load_follow_it()
{
    pending_files pending;
    pending.add({"a.jpg"});
    QList<QStringList> loads;
    bool loading = false;
    std::function<void(const QStringList&, const QStringList&)> load = [&](const QStringList& files,
                                                                           const QStringList&) {
        // QVERIFY here fails the test if load is ever entered while a load is still running.
        QVERIFY(!loading);
        loading = true;
        loads << files;
        if (loads.size() == 1) {
            // A drop that comes in while the first load runs, and the end of that load asking for more.
            pending.add({"b.jpg"});
            // This drain sees loading true and must not load; b.jpg is expected only after the
            // outer load returns, as a second call.
            pending.drain([&] { return loading; }, load);
        }
        loading = false;
    };
    pending.drain([&] { return loading; }, load);
    QCOMPARE(loads, (QList<QStringList>{{"a.jpg"}, {"b.jpg"}}));
    QVERIFY(pending.empty());
}

void tst_pending_files::another_action_stops_the_drain_until_it_ends()
{
    pending_files pending;
    pending.add({"a.jpg"});
    bool busy = true;
    QList<QStringList> loads;
    pending.drain([&] { return busy; }, [&](const QStringList& files, const QStringList&) { loads << files; });
    QVERIFY(loads.isEmpty());
    QVERIFY(!pending.empty());
    busy = false;
    pending.drain([&] { return busy; }, [&](const QStringList& files, const QStringList&) { loads << files; });
    QCOMPARE(loads, QList<QStringList>{{"a.jpg"}});
}

ORBALIN_TEST_GUILESS_MAIN(tst_pending_files)
#include "tst_pending_files.moc"
