/*
 * Builds path strings from text alone, without looking at the disk; joinPath() converts
 * backslashes, entryPath() keeps them.
 */
#include "platform/core/paths.h"

#include <algorithm>

namespace platform {

std::string toSlashes(std::string_view path)
{
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

std::string joinPath(std::string_view folder, std::string_view name)
{
    std::string out = toSlashes(folder);
    // An empty folder gets no separator, so the result stays relative: "" and "/a" give "a".
    if (!out.empty() && out.back() != '/') out += '/';
    while (!name.empty() && (name.front() == '/' || name.front() == '\\')) name.remove_prefix(1);
    out += toSlashes(name);
    return out;
}

std::string entryPath(std::string_view folder, std::string_view name)
{
    std::string out(folder);
    if (!out.empty() && out.back() != '/') out += '/';
    out += name;
    return out;
}

} // namespace platform
