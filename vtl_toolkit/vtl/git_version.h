#pragma once

#include <map>
#include <string>

// Short source-revision ids of the program's components, fixed by the build.
namespace git_version {

extern const std::map<std::string, std::string> _versions;

// The application's own revision id.
std::string version();
std::map<std::string, std::string> versions();
// "Component: <name>\tVersion: <id>\n" per component, in name order.
std::string versions_formatted();

} // namespace git_version
