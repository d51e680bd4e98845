// Path spelling in one place: the program's "\" separators become "/", and a
// folder and a name are joined with exactly one separator.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string toSlashes(std::string_view path);
std::string joinPath(std::string_view folder, std::string_view name);

// The path of an entry of a folder on disk (such as a listed file name), both
// taken as spelled: a backslash is an ordinary character in them.
std::string entryPath(std::string_view folder, std::string_view name);

} // namespace platform
