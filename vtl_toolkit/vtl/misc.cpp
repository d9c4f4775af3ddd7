/*
 * Small utilities: sleeping, date text to and from time_t, code points to and from UTF-8 or
 * UTF-16, directory listing, printf into a string and a 32-bit hash. Date parsing picks the first
 * entry of date_forms whose length and separator positions match, reads each field with
 * read_number and hands the fields to mktime. The encoders return fixed arrays padded with zeros,
 * and the decoders move the caller's cursor only on success. The only shared state is
 * current_working_dir's cached result, guarded by its mutex.
 */
#include "vtl/misc.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vtl {

namespace {

// Keeps digits and "-", blanks out the rest, then parses like strtol. A part without digits or "-" is 0; a part
// that holds no number or one out of int range is an error.
std::optional<int> read_number(const std::string& part)
{
    // Each character other than a digit or '-' becomes a space, where strtol stops, so "12a" reads
    // as 12 and "0x" as 0.
    std::string cleaned = part;
    bool has_number_chars = false;
    for (char& c : cleaned) {
        if ((c >= '0' && c <= '9') || c == '-')
            has_number_chars = true;
        else
            c = ' ';
    }
    // Text with no digit and no '-', such as "ab", counts as 0 rather than as an error.
    if (!has_number_chars)
        return 0;
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(cleaned.c_str(), &end, 10);
    // A lone "-" or "- 5" converts nothing and leaves end at the start; ERANGE catches values
    // beyond long, and the comparisons catch those beyond int where long is wider.
    if (end == cleaned.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX)
        return std::nullopt;
    return int(value);
}

// A date form: text length, separator and its two positions, then where year, month and day start.
struct date_form
{
    size_t length;
    char separator;
    size_t first_separator, second_separator;
    size_t year, month, day, year_length;
};

// Length and separator tell the forms apart. Tracing "31.12.99": length 8 with '.' at 2 and 5
// picks the second form, giving year "99" from 6, month "12" from 3 and day "31" from 0.
const date_form date_forms[] = {
    {8, '-', 2, 5, 0, 3, 6, 2},  // YY-MM-DD
    {8, '.', 2, 5, 6, 3, 0, 2},  // DD.MM.YY
    {8, '/', 2, 5, 6, 0, 3, 2},  // MM/DD/YY
    {10, '-', 4, 7, 0, 5, 8, 4}, // YYYY-MM-DD
    {10, '.', 2, 5, 6, 3, 0, 4}, // DD.MM.YYYY
    {10, '/', 2, 5, 6, 0, 3, 4}, // MM/DD/YYYY
};

// The pivot is 70: 69 becomes 2069 and 70 becomes 1970.
int expand_two_digit_year(int year)
{
    return year < 70 ? 2000 + year : 1900 + year;
}

// Joins the ten payload bits of each unit and adds the offset back: 0xD83D with 0xDE00 gives
// 0xF600 + 0x10000 = 0x1F600.
uint32_t surrogate_pair(uint32_t high, uint32_t low)
{
    return ((high & 0x3FF) << 10 | (low & 0x3FF)) + 0x10000;
}

} // namespace

void sleep_double(double seconds)
{
    // Casting a double beyond the range of the integer is undefined, so huge values (and infinity) are capped.
    constexpr double longest = 1e15;
    // The negated test turns away NaN, which compares false with everything, as well as anything
    // under one second.
    if (!(seconds >= 1))
        return;
    std::this_thread::sleep_for(std::chrono::seconds(static_cast<long long>(std::min(seconds, longest))));
}

time_t timestamp_conversion(const std::string& date)
{
    const auto form = std::find_if(std::begin(date_forms), std::end(date_forms), [&date](const date_form& f) {
        return date.size() == f.length && date[f.first_separator] == f.separator &&
               date[f.second_separator] == f.separator;
    });
    const bool recognised = form != std::end(date_forms);

    // Text matching no form is not rejected: it keeps these defaults, month and day 0 included,
    // and mktime normalises them.
    int year = date.size() == 8 ? 2000 : 0;
    int month = 0;
    int day = 0;
    if (recognised) {
        const auto y = read_number(date.substr(form->year, form->year_length));
        const auto m = read_number(date.substr(form->month, 2));
        const auto d = read_number(date.substr(form->day, 2));
        if (!y || !m || !d)
            return time_t(-1);
        year = form->year_length == 2 ? expand_two_digit_year(*y) : *y;
        month = *m;
        day = *d;
    }

    std::tm broken_down{};
    broken_down.tm_year = year - 1900;
    broken_down.tm_mon = month - 1;
    broken_down.tm_mday = day;
    broken_down.tm_hour = 1;
    // Let mktime decide whether summer time applies on that day.
    broken_down.tm_isdst = -1;
    return std::mktime(&broken_down);
}

std::string timestamp_conversion(const time_t& time, const std::string& format)
{
    const time_t when = time == 0 ? std::time(nullptr) : time;
    std::tm broken_down{};
    if (!localtime_r(&when, &broken_down))
        return {};
    char buffer[100];
    // strftime returns 0 both when the text does not fit and when the format yields nothing;
    // either way the result is empty.
    const size_t length = std::strftime(buffer, sizeof buffer, format.c_str(), &broken_down);
    return std::string(buffer, length);
}

std::array<uint32_t, 2> unicode_character_to_utf16(uint32_t v)
{
    if (v < 0xD800 || (v >= 0xE000 && v <= 0xFFFF))
        return {v, 0};
    // Tracing 0x1F600: minus 0x10000 leaves 0xF600, whose top ten bits 0x3D give 0xD83D and low
    // ten bits 0x200 give 0xDE00.
    if (v >= 0x10000 && v <= 0x10FFFF)
        return {0xD800 | ((v - 0x10000) >> 10), 0xDC00 | (v & 0x3FF)};
    return {0, 0};
}

std::array<uint8_t, 4> unicode_character_to_utf8(uint32_t v)
{
    if (v < 0x80)
        return {uint8_t(v), 0, 0, 0};
    if (v < 0x800)
        return {uint8_t(0xC0 | (v >> 6)), uint8_t(0x80 | (v & 0x3F)), 0, 0};
    if (v <= 0xFFFF)
        return {uint8_t(0xE0 | (v >> 12)), uint8_t(0x80 | ((v >> 6) & 0x3F)), uint8_t(0x80 | (v & 0x3F)), 0};
    if (v <= 0x10FFFF)
        return {uint8_t(0xF0 | (v >> 18)), uint8_t(0x80 | ((v >> 12) & 0x3F)), uint8_t(0x80 | ((v >> 6) & 0x3F)),
                uint8_t(0x80 | (v & 0x3F))};
    return {0, 0, 0, 0};
}

uint32_t utf8_to_unicode_character(char*& cursor, size_t available)
{
    // A NUL byte also decodes to 0, so callers tell it from failure only by whether the cursor
    // moved.
    if (available == 0)
        return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(cursor);
    const unsigned char first = bytes[0];
    size_t length = 0;
    uint32_t value = 0;
    if (first < 0x80) {
        length = 1;
        value = first;
    } else if ((first & 0xE0) == 0xC0) {
        length = 2;
        value = first & 0x1F;
    } else if ((first & 0xF0) == 0xE0) {
        length = 3;
        value = first & 0x0F;
    } else if ((first & 0xF8) == 0xF0) {
        length = 4;
        value = first & 0x07;
    } else {
        return 0;
    }
    // No byte past available is read; each continuation byte must start with the bits 10 and adds
    // six bits to the value.
    if (available < length)
        return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80)
            return 0;
        value = (value << 6) + (bytes[i] & 0x3F);
    }
    cursor += length;
    return value;
}

uint32_t utf16_to_unicode_character(wchar_t*& cursor, size_t available)
{
    if (available == 0)
        return 0;
    const auto unit = uint32_t(cursor[0]);
    // Any unit outside the high-surrogate range, low surrogates included, is returned as it
    // stands.
    if (unit < 0xD800 || unit > 0xDBFF) {
        cursor += 1;
        return unit;
    }
    if (available < 2)
        return 0;
    const auto low = uint32_t(cursor[1]);
    if (low < 0xDC00 || low > 0xDFFF)
        return 0;
    cursor += 2;
    return surrogate_pair(unit, low);
}

std::string current_working_dir()
{
    // The mutex guards last; when the path is longer than the buffer getcwd fails, and the
    // previous result, empty before any success, comes back.
    static std::mutex mutex;
    static std::string last;
    char buffer[1024];
    std::lock_guard<std::mutex> lock(mutex);
    if (getcwd(buffer, sizeof buffer))
        last = buffer;
    return last;
}

std::vector<dir_entry> read_dir(std::string path)
{
    // The slash is dropped so entry paths get no double slash; "/" itself is kept and serves as
    // its own prefix.
    if (path.size() > 1 && path.back() == '/')
        path.pop_back();
    std::vector<dir_entry> entries;
    std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(path.c_str()), closedir);
    if (!dir)
        return entries;
    const std::string prefix = path == "/" ? path : path + "/";
    while (const dirent* entry = readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        dir_entry result{name, prefix + name, false};
        struct stat status;
        // stat follows symbolic links, so a link to a directory counts as one; an entry stat
        // cannot read is reported on stderr and kept as a non-directory.
        if (stat(result.path.c_str(), &status) == 0)
            result.is_directory = S_ISDIR(status.st_mode);
        else
            std::perror(("The following error occurred with " + result.path).c_str());
        entries.push_back(std::move(result));
    }
    return entries;
}

std::string snprintf(size_t size, const char* format, ...)
{
    // Measure first, so the buffer is no larger than the text even when size is huge.
    va_list arguments;
    va_start(arguments, format);
    va_list measuring;
    // vsnprintf consumes its va_list, so the measuring pass uses a copy and the original stays
    // usable for the second call.
    va_copy(measuring, arguments);
    const int needed = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    std::string text;
    if (needed >= 0) {
        // Example: "%d" with 12345 and size 3 gives needed 5 and a 4-byte buffer, into which
        // vsnprintf writes "123" and a NUL.
        std::vector<char> buffer(std::min(size_t(needed), size) + 1);
        if (std::vsnprintf(buffer.data(), buffer.size(), format, arguments) >= 0)
            text.assign(buffer.data(), buffer.size() - 1);
    }
    va_end(arguments);
    return text;
}

uint32_t hash_murmur3_32(const uint8_t* key, size_t length, uint32_t seed)
{
    constexpr uint32_t c1 = 0xcc9e2d51;
    constexpr uint32_t c2 = 0x1b873593;
    const auto rotl = [](uint32_t x, int r) { return (x << r) | (x >> (32 - r)); };
    const auto scramble = [&](uint32_t k) { return rotl(k * c1, 15) * c2; };

    uint32_t h = seed;
    // Blocks are assembled byte by byte as little-endian, so the hash does not depend on host byte
    // order or on key alignment.
    const size_t blocks = length / 4;
    for (size_t i = 0; i < blocks; ++i) {
        const uint8_t* b = key + i * 4;
        const uint32_t k = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        h ^= scramble(k);
        h = rotl(h, 13) * 5 + 0xe6546b64;
    }
    const uint8_t* tail = key + blocks * 4;
    uint32_t k = 0;
    // The one to three leftover bytes are gathered into k by falling through the cases and mixed
    // once; a length divisible by four skips this.
    switch (length & 3) {
    case 3:
        k ^= uint32_t(tail[2]) << 16;
        [[fallthrough]];
    case 2:
        k ^= uint32_t(tail[1]) << 8;
        [[fallthrough]];
    case 1:
        k ^= tail[0];
        h ^= scramble(k);
    }
    h ^= uint32_t(length);
    h ^= h >> 16;
    h *= 0x85ebca6b;
    h ^= h >> 13;
    h *= 0xc2b2ae35;
    h ^= h >> 16;
    return h;
}

} // namespace vtl
