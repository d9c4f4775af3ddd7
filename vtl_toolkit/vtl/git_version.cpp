/*
 * Serves the build-fixed table of component revision ids: the application's own id, a copy of the
 * whole table, or a text listing each component.
 */
#include "vtl/git_version.h"

namespace git_version {

std::string version()
{
    return _versions.at("application");
}

std::map<std::string, std::string> versions()
{
    return _versions;
}

std::string versions_formatted()
{
    std::string text;
    for (const auto& [component, id] : _versions)
        text += "Component: " + component + "\tVersion: " + id + "\n";
    return text;
}

} // namespace git_version
