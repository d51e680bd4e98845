/*
 * Finds texts by binary search over a sorted span that is not copied, so the entries must outlive
 * the table.
 */
#include "platform/core/string_table.h"

#include <algorithm>

namespace platform {
namespace {

const StringEntry* findEntry(std::span<const StringEntry> entries, std::uint32_t id)
{
    const auto it = std::lower_bound(entries.begin(), entries.end(), id,
                                     [](const StringEntry& e, std::uint32_t key) { return e.id < key; });
    // The search stops at the first id not below the wanted one: with ids 10 and 20, 15 lands on
    // 20, hence the equality test.
    return it != entries.end() && it->id == id ? &*it : nullptr;
}

} // namespace

std::string_view StringTable::text(std::uint32_t id) const
{
    const StringEntry* e = findEntry(entries_, id);
    return e != nullptr ? std::string_view(e->text) : std::string_view();
}

bool StringTable::contains(std::uint32_t id) const
{
    return findEntry(entries_, id) != nullptr;
}

} // namespace platform
