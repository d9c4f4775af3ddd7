#pragma once

#include <cstddef>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>

namespace vtl {

// Console bytes gathered by the tees until the application log takes them. Past the limit the oldest lines are
// dropped and counted, so output written while nobody looks cannot eat the memory.
class capture_buffer
{
public:
    static constexpr std::size_t default_limit = 4 * 1024 * 1024;

    explicit capture_buffer(std::size_t most = default_limit) : limit(most) {}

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
// buffer, in chunks of up to 1023 characters or at each flush. Safe to write from several threads at once; it keeps
// no put area, so every write comes through its lock. Console output is bytes, so only char is instantiated.
// Another thread may still be inside a tee after the stream got its previous buffer back: a tee that such a
// thread can reach is detached and kept, never deleted.
template <class CharT, class Traits = std::char_traits<CharT>>
class copy_streambuf : public std::basic_streambuf<CharT, Traits>
{
public:
    using typename std::basic_streambuf<CharT, Traits>::int_type;
    using typename std::basic_streambuf<CharT, Traits>::char_type;
    using typename std::basic_streambuf<CharT, Traits>::traits_type;

    static constexpr std::size_t chunk_size = 1023;

    // Installs itself as the buffer of stream; the destructor forwards what is pending and puts the previous
    // buffer back.
    copy_streambuf(std::basic_ostream<CharT, Traits>& copied, capture_buffer& into);
    ~copy_streambuf() override;

    copy_streambuf(const copy_streambuf&) = delete;
    copy_streambuf& operator=(const copy_streambuf&) = delete;

    // Forwards what is pending, puts the previous buffer back and stops capturing: from then on the capture buffer
    // may go, and a writer still holding the tee writes straight to the previous buffer.
    void detach();

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char_type* s, std::streamsize n) override;
    int sync() override;

private:
    void forward();

    // Guards everything below; target->mutex is taken inside it.
    std::mutex mutex;
    char_type buffer[chunk_size];
    std::size_t pending = 0;
    std::basic_streambuf<CharT, Traits>* previous_buffer;
    std::basic_ostream<CharT, Traits>* stream;
    capture_buffer* target; // null once detached
};

extern template class copy_streambuf<char>;

} // namespace vtl
