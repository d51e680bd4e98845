#include "plugin/common/texts.h"

#include "platform/core/string_table.h"

#include <cstddef>

// Compiled from resources/strings/plugin/*.tsv into a namespace of its own.
namespace plugin_texts::detail {
extern const platform::StringEntry STRING_ENTRIES[];
extern const std::size_t STRING_ENTRY_COUNT;
} // namespace plugin_texts::detail

namespace plugin {

std::string_view pluginText(std::uint32_t id)
{
    static const platform::StringTable table(
        {plugin_texts::detail::STRING_ENTRIES, plugin_texts::detail::STRING_ENTRY_COUNT});
    return table.text(id);
}

} // namespace plugin
