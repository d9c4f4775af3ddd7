#pragma once

#include <QtGlobal>

#include <csignal>

#include <sys/resource.h>

namespace test_support {

// Lets this process write files up to bytes long, as a full disk would; a write past that fails instead of ending
// the process.
inline void limit_file_size(qint64 bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit
    {};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

// Runs the function with the size of files this process may write limited to limit bytes, then lifts the limit.
template <typename function> auto with_file_size_limit(qint64 limit, function run)
{
    struct rlimit saved
    {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    limit_file_size(limit);
    const auto result = run();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, old_handler);
    return result;
}

} // namespace test_support
