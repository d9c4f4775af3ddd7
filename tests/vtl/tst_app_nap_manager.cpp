/*
 * Checks vtl::app_nap_manager through recording_backend, which turns each begin and end call into
 * a line of text, so each test compares the exact calls made. The manager holds at most one user
 * and one background activity: a start while one is held and a stop while none is held reach no
 * backend, and whatever is still held ends when the manager is destroyed. The last test runs the
 * default and null-backend managers and expects no Qt message from them.
 */
#include "vtl/app_nap_manager.h"

#include <QtTest>

#include "message_catcher.h"
#include "test_main.h"

#include <type_traits>

namespace {

// Records every call the manager makes to the platform.
class recording_backend : public vtl::activity_backend
{
public:
    explicit recording_backend(QStringList& calls) : log(calls) {}

    // Tokens count up from 1 for each backend, so begin and end lines pair by number; flags print
    // in hex, so a second activity begun with flags 255 and reason x logs "begin 2 0xff x".
    token begin_activity(uint64_t flags, const QString& reason) override
    {
        ++next;
        log << QString("begin %1 0x%2 %3").arg(next).arg(flags, 0, 16).arg(reason);
        return next;
    }
    void end_activity(token activity) override { log << QString("end %1").arg(activity); }

private:
    QStringList& log;
    token next = 0;
};

} // namespace

class tst_app_nap_manager : public QObject
{
    Q_OBJECT

private slots:
    void repeated_start_and_stop();
    void independent_activities();
    void held_activities_end_with_the_manager();
    void platform_backend();
};

void tst_app_nap_manager::repeated_start_and_stop()
{
    QStringList log;
    vtl::app_nap_manager manager(std::make_unique<recording_backend>(log));
    // Nothing is held yet, so this stop makes no call; later the second start is ignored while
    // "import" is held, and the second stop finds nothing to end.
    manager.stop_user();
    manager.start_user("import");
    manager.start_user("again");
    manager.stop_user();
    manager.stop_user();
    QCOMPARE(log, QStringList({"begin 1 0xefffff import", "end 1"}));
}

void tst_app_nap_manager::independent_activities()
{
    QStringList log;
    vtl::app_nap_manager manager(std::make_unique<recording_backend>(log));
    manager.start_user("user");
    manager.start_background("background");
    // Ending the background activity leaves the user one held, and the next background start gets
    // the fresh token 3.
    manager.stop_background();
    manager.start_background("second");
    QCOMPARE(log, QStringList({"begin 1 0xefffff user", "begin 2 0xff background", "end 2", "begin 3 0xff second"}));
    log.clear();
    manager.stop_user();
    QCOMPARE(log, QStringList({"end 1"}));
}

void tst_app_nap_manager::held_activities_end_with_the_manager()
{
    // Copying is ruled out at compile time, so a change there fails the build rather than a run.
    static_assert(!std::is_copy_constructible_v<vtl::app_nap_manager>);
    static_assert(!std::is_copy_assignable_v<vtl::app_nap_manager>);

    QStringList log;
    {
        vtl::app_nap_manager manager(std::make_unique<recording_backend>(log));
        manager.start_user("user");
        manager.start_background("background");
        log.clear();
    }
    // Which activity the destructor ends first is left open, so the log is sorted before
    // comparing.
    log.sort();
    QCOMPARE(log, QStringList({"end 1", "end 2"}));
}

// Without a backend of its own the manager uses the platform's, which on Linux has nothing to do.
void tst_app_nap_manager::platform_backend()
{
    const std::unique_ptr<vtl::activity_backend> backend = vtl::make_platform_activity_backend();
    QVERIFY(backend);
#ifndef Q_OS_MACOS
    // Nothing is held here: every activity gets the same empty token, and ending it is harmless.
    QCOMPARE(backend->begin_activity(vtl::activity_backend::user_initiated_allowing_idle_system_sleep, "user"),
             vtl::activity_backend::token(0));
    QCOMPARE(backend->begin_activity(vtl::activity_backend::background, "background"), vtl::activity_backend::token(0));
    backend->end_activity(0);
#endif

    // Used without a backend of its own, from start to end with activities still held, the manager is silent.
    QStringList messages;
    {
        message_catcher catching;
        {
            vtl::app_nap_manager platform;
            vtl::app_nap_manager given_none(nullptr);
            // Each manager ends this sequence with both activities held, so its destructor ends
            // them while the catcher is still installed.
            for (auto* manager : {&platform, &given_none}) {
                manager->start_user("user");
                manager->start_background("background");
                manager->stop_user();
                manager->start_user("user");
            }
        }
        // Copied before the catcher goes, because its destructor empties the shared list.
        messages = message_catcher::messages();
    }
    QCOMPARE(messages, QStringList());
}

ORBALIN_TEST_GUILESS_MAIN(tst_app_nap_manager)
#include "tst_app_nap_manager.moc"
