/*
 * Builds the string table on first use and answers each text lookup from that one instance.
 */
#include "resources/strings.h"

namespace resources {

const platform::StringTable& strings()
{
    static const platform::StringTable table({detail::STRING_ENTRIES, detail::STRING_ENTRY_COUNT});
    return table;
}

std::string_view text(std::uint32_t id)
{
    return strings().text(id);
}

} // namespace resources
