/*
 * Tracks a user-initiated and a background process activity, each held as an optional token from
 * an activity backend. A start begins an activity only when none is held for that slot, and a stop
 * ends the held one and forgets its token. A null backend passed to the constructor is replaced by
 * make_platform_activity_backend, which returns a backend that hands out token 0 and ignores ends.
 * The destructor stops both slots.
 */
#include "vtl/app_nap_manager.h"

#include <optional>

namespace vtl {

namespace {

class null_activity_backend : public activity_backend
{
public:
    token begin_activity(uint64_t, const QString&) override { return 0; }
    void end_activity(token) override {}
};

} // namespace

std::unique_ptr<activity_backend> make_platform_activity_backend()
{
    return std::make_unique<null_activity_backend>();
}

struct app_nap_manager::private_data
{
    std::unique_ptr<activity_backend> backend;
    std::optional<activity_backend::token> user_activity;
    std::optional<activity_backend::token> background_activity;

    void start(std::optional<activity_backend::token>& activity, uint64_t options, const QString& reason)
    {
        // The optional, not the token's value, marks an activity as held, so a token of 0 from the
        // backend still counts.
        if (!activity)
            activity = backend->begin_activity(options, reason);
    }

    void stop(std::optional<activity_backend::token>& activity)
    {
        if (!activity)
            return;
        backend->end_activity(*activity);
        // Resetting lets a second stop do nothing and lets a later start begin a new activity.
        activity.reset();
    }
};

app_nap_manager::app_nap_manager() : app_nap_manager(make_platform_activity_backend()) {}

app_nap_manager::app_nap_manager(std::unique_ptr<activity_backend> backend)
    : d(new private_data{backend ? std::move(backend) : make_platform_activity_backend(), {}, {}})
{}

app_nap_manager::~app_nap_manager()
{
    stop_user();
    stop_background();
}

void app_nap_manager::start_user(const QString& reason)
{
    d->start(d->user_activity, activity_backend::user_initiated_allowing_idle_system_sleep, reason);
}

void app_nap_manager::stop_user()
{
    d->stop(d->user_activity);
}

void app_nap_manager::start_background(const QString& reason)
{
    d->start(d->background_activity, activity_backend::background, reason);
}

void app_nap_manager::stop_background()
{
    d->stop(d->background_activity);
}

} // namespace vtl
