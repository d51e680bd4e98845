#include "resources/strings.h"

namespace resources {

const platform::StringTable& strings()
{
    static const platform::StringTable table({detail::stringEntries, detail::stringEntryCount});
    return table;
}

std::string_view text(std::uint32_t id)
{
    return strings().text(id);
}

} // namespace resources
