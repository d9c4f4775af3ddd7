#pragma once

// Facts about the build that made this program, written by the build.
namespace vtl::build_info {

// Lower-case name of the compiler, e.g. "gcc" or "clang".
extern const char* const compiler_name;
// The compiler's own version text.
extern const char* const compiler_version;

} // namespace vtl::build_info
