#pragma once

#include <cstddef>
#include <mutex>
#include <streambuf>
#include <string>

namespace vtl {

// Console bytes gathered by the tees until the application log takes them. Past the limit the oldest lines are
// dropped and counted, so output written while nobody looks cannot eat the memory.
class capture_buffer
{
public:
    static constexpr std::size_t default_limit = 4 * 1024 * 1024;

    explicit capture_buffer(std::size_t limit = default_limit) : limit(limit) {}

    // Guards the bytes and the console writes of every tee feeding this buffer, so both see one order.
    std::mutex mutex;

    // Both with mutex held.
    void append(const char* data, std::size_t size);
    std::string take(std::size_t* dropped);

private:
    std::string bytes;
    std::size_t dropped = 0;
    std::size_t limit;
};

// Tee on a standard stream: everything written to it goes to the stream's previous buffer and to a capture
// buffer, in chunks of up to 1023 bytes or at each flush. Safe to write from several threads at once; it keeps no
// put area, so every write comes through its lock.
class copy_streambuf : public std::streambuf
{
public:
    static constexpr std::size_t chunk_size = 1023;

    // Installs itself as the buffer of stream; the destructor forwards what is pending and puts the previous
    // buffer back.
    copy_streambuf(std::ostream& stream, capture_buffer& target);
    ~copy_streambuf() override;

    copy_streambuf(const copy_streambuf&) = delete;
    copy_streambuf& operator=(const copy_streambuf&) = delete;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* s, std::streamsize n) override;
    int sync() override;

private:
    void forward();

    char buffer[chunk_size];
    std::size_t pending = 0;
    std::streambuf* previous_buffer;
    std::ostream* stream;
    capture_buffer* target;
};

} // namespace vtl
