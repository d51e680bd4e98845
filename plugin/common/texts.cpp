#include "plugin/common/texts.h"

#include "platform/core/string_table.h"

#include <cstddef>

// Compiled from resources/strings/plugin/*.tsv into a namespace of its own.
namespace plugin_texts::detail {
extern const platform::StringEntry stringEntries[];
extern const std::size_t stringEntryCount;
} // namespace plugin_texts::detail

namespace plugin {

std::string_view pluginText(std::uint32_t id)
{
    static const platform::StringTable table(
        {plugin_texts::detail::stringEntries, plugin_texts::detail::stringEntryCount});
    return table.text(id);
}

} // namespace plugin
