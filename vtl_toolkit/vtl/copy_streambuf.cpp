#include "vtl/copy_streambuf.h"

#include <algorithm>
#include <ostream>

namespace vtl {

void capture_buffer::append(const char* data, std::size_t size)
{
    bytes.append(data, size);
    if (bytes.size() <= limit)
        return;
    // Drop a quarter more than needed so that trimming stays rare, and cut after a line end (or at least not
    // inside a UTF-8 sequence).
    std::size_t cut = bytes.size() - limit + limit / 4;
    const std::size_t line_end = bytes.find('\n', cut - 1);
    if (line_end != std::string::npos)
        cut = line_end + 1;
    else
        while (cut < bytes.size() && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
            ++cut;
    bytes.erase(0, cut);
    dropped += cut;
}

std::string capture_buffer::take(std::size_t* dropped_bytes)
{
    std::string taken;
    taken.swap(bytes);
    if (dropped_bytes)
        *dropped_bytes = dropped;
    dropped = 0;
    return taken;
}

template <class CharT, class Traits>
copy_streambuf<CharT, Traits>::copy_streambuf(std::basic_ostream<CharT, Traits>& copied, capture_buffer& into)
    : previous_buffer(copied.rdbuf()), stream(&copied), target(&into)
{
    copied.rdbuf(this);
}

template <class CharT, class Traits> copy_streambuf<CharT, Traits>::~copy_streambuf()
{
    detach();
}

template <class CharT, class Traits> void copy_streambuf<CharT, Traits>::detach()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!target)
        return;
    forward();
    target = nullptr;
    if (stream->rdbuf() == this)
        stream->rdbuf(previous_buffer);
}

template <class CharT, class Traits>
typename copy_streambuf<CharT, Traits>::int_type copy_streambuf<CharT, Traits>::overflow(int_type c)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A writer that reached the tee before it was detached writes through: nothing would forward it later.
    if (!target)
        return traits_type::eq_int_type(c, traits_type::eof()) ? traits_type::not_eof(c)
                                                               : previous_buffer->sputc(traits_type::to_char_type(c));
    if (traits_type::eq_int_type(c, traits_type::eof())) {
        forward();
    } else {
        buffer[pending++] = traits_type::to_char_type(c);
        if (pending == chunk_size)
            forward();
    }
    return traits_type::not_eof(c);
}

template <class CharT, class Traits>
std::streamsize copy_streambuf<CharT, Traits>::xsputn(const char_type* s, std::streamsize n)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!target)
        return previous_buffer->sputn(s, n);
    std::size_t left = n > 0 ? std::size_t(n) : 0;
    while (left > 0) {
        const std::size_t part = std::min(left, chunk_size - pending);
        traits_type::copy(buffer + pending, s, part);
        pending += part;
        s += part;
        left -= part;
        if (pending == chunk_size)
            forward();
    }
    return n;
}

template <class CharT, class Traits> int copy_streambuf<CharT, Traits>::sync()
{
    std::lock_guard<std::mutex> lock(mutex);
    forward();
    return 0;
}

// With mutex held. Every pending byte goes out, NUL bytes included; the capture buffer's lock keeps the console
// and the capture in one order across the tees that feed it.
template <class CharT, class Traits> void copy_streambuf<CharT, Traits>::forward()
{
    if (pending == 0)
        return;
    if (!target) {
        previous_buffer->sputn(buffer, std::streamsize(pending));
        previous_buffer->pubsync();
    } else {
        std::lock_guard<std::mutex> lock(target->mutex);
        previous_buffer->sputn(buffer, std::streamsize(pending));
        previous_buffer->pubsync();
        target->append(buffer, pending);
    }
    pending = 0;
}

template class copy_streambuf<char>;

} // namespace vtl
