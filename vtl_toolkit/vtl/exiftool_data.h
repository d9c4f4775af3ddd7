#pragma once

#include <set>
#include <string_view>
#include <vector>

// Constant knowledge about the metadata tool, built during static initialisation from text in the program.
namespace vtl::exiftool_data {

// Lower-case extensions without the dot that the tool can write, ordered byte by byte.
extern const std::set<std::string_view> writable_file_extensions;

// Tags the tool reports but cannot write, without group prefix, sorted byte by byte.
extern const std::vector<std::string_view> forbidden_tags;

extern const std::vector<std::string_view> filesystem_tags;

} // namespace vtl::exiftool_data
