// Path spelling in one place: the program's "\" separators become "/", and a
// folder and a name are joined with exactly one separator.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string toSlashes(std::string_view path);
std::string joinPath(std::string_view folder, std::string_view name);

} // namespace platform
