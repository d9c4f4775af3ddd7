#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace vtl {

// Sleeps for the whole seconds of the argument; the fraction is dropped.
void sleep_double(double seconds);

// Date text in one of the forms YY-MM-DD, DD.MM.YY, MM/DD/YY, YYYY-MM-DD, DD.MM.YYYY or MM/DD/YYYY to the local
// time of 01:00 on that day. Returns (time_t)-1 when a part of the date is not a number.
time_t timestamp_conversion(const std::string& date);

// Formats the local time (0 for now) with strftime; "" when the result does not fit into 99 characters.
std::string timestamp_conversion(const time_t& time, const std::string& format);

// Slots without a unit or byte hold 0; both slots are 0 for surrogates and for values above 0x10FFFF.
std::array<uint32_t, 2> unicode_character_to_utf16(uint32_t code_point);
std::array<uint8_t, 4> unicode_character_to_utf8(uint32_t code_point);

// Decode one code point and move the cursor past it. Malformed or truncated input returns 0 and leaves the
// cursor where it was.
uint32_t utf8_to_unicode_character(char*& cursor, size_t available);
uint32_t utf16_to_unicode_character(wchar_t*& cursor, size_t available);

// Shares one buffer between callers; when the query fails the previous result is returned.
std::string current_working_dir();

struct dir_entry
{
    std::string name;
    std::string path;
    bool is_directory = false;
};

// The entries of a directory except "." and "..", in the order the system lists them; empty when it cannot be
// opened.
std::vector<dir_entry> read_dir(std::string path);

// printf formatting into at most `size` characters; "" on a formatting error.
std::string snprintf(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));

// MurmurHash3, x86 32-bit variant.
uint32_t hash_murmur3_32(const uint8_t* key, size_t length, uint32_t seed);

} // namespace vtl
