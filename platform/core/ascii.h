// Small byte-text helpers shared by the core services: ASCII case folding
// and comparisons that ignore case (names in ini files and on disk are ASCII).
#pragma once

#include <string>
#include <string_view>

namespace platform {

bool equalsNoCase(std::string_view a, std::string_view b);
bool endsWithNoCase(std::string_view text, std::string_view suffix);
std::string toLowerAscii(std::string_view text);

} // namespace platform
