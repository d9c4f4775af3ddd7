#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace vtl {

// The platform's process activity service: begins an activity that keeps the system from throttling or
// suspending the process, and ends it again.
class activity_backend
{
public:
    // The option values of the macOS NSActivityOptions the manager asks for.
    enum options : uint64_t
    {
        user_initiated_allowing_idle_system_sleep = 0x00EFFFFFULL,
        background = 0xFFULL,
    };
    using token = std::uintptr_t;

    virtual ~activity_backend() = default;
    virtual token begin_activity(uint64_t options, const QString& reason) = 0;
    virtual void end_activity(token activity) = 0;
};

// The backend of the running platform; on Linux it has nothing to do.
std::unique_ptr<activity_backend> make_platform_activity_backend();

// Holds up to two independent activities, a user-initiated and a background one. Starting a held activity or
// stopping an idle one does nothing; activities still held end with the manager.
class app_nap_manager
{
public:
    app_nap_manager();
    // A null backend means the platform's.
    explicit app_nap_manager(std::unique_ptr<activity_backend> backend);
    ~app_nap_manager();

    app_nap_manager(const app_nap_manager&) = delete;
    app_nap_manager& operator=(const app_nap_manager&) = delete;

    void start_user(const QString& reason);
    void stop_user();
    void start_background(const QString& reason);
    void stop_background();

private:
    struct private_data;
    std::unique_ptr<private_data> d;
};

} // namespace vtl
