// The plug-in's own string table: its ids overlap nelk's, so only the plug-in
// library links it.
#pragma once

#include <cstdint>
#include <string_view>

namespace plugin {

// The text of a final id (the language bit already in it); empty when missing.
std::string_view pluginText(std::uint32_t id);

} // namespace plugin
