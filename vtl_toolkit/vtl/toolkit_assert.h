#pragma once

#include <string>

namespace vtl {

// Throws a plain std::string (not an exception class) describing the broken precondition when ok is false.
inline void toolkit_assert(bool ok, const char* file, unsigned long line, const char* function, const char* expression)
{
    if (ok)
        return;
    throw std::string("assert \"") + expression + "\" failed at " + file + ":" + std::to_string(line) + " in " +
        function + "\n";
}

} // namespace vtl
