#pragma once

#include <unistd.h>

namespace vtl {

// A file descriptor that is closed when the object goes.
class unique_fd
{
public:
    explicit unique_fd(int value = -1) : fd(value) {}
    unique_fd(unique_fd&& other) noexcept : fd(other.fd) { other.fd = -1; }
    unique_fd& operator=(unique_fd&& other) noexcept
    {
        if (this != &other) {
            reset();
            fd = other.fd;
            other.fd = -1;
        }
        return *this;
    }
    ~unique_fd() { reset(); }
    unique_fd(const unique_fd&) = delete;
    unique_fd& operator=(const unique_fd&) = delete;

    int get() const { return fd; }
    bool valid() const { return fd >= 0; }
    void reset()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    // Closes now, so that an error the close reports (a write back that failed) shows.
    bool close()
    {
        const int result = fd >= 0 ? ::close(fd) : 0;
        fd = -1;
        return result == 0;
    }

private:
    int fd;
};

} // namespace vtl
