// The program's string table: every text of resources/strings/*.tsv, Japanese
// and English, under its final message id. A missing id gives an empty text.
#pragma once

#include "platform/core/string_table.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace resources {

const platform::StringTable& strings();
std::string_view text(std::uint32_t id);

namespace detail {
extern const platform::StringEntry STRING_ENTRIES[];
extern const std::size_t STRING_ENTRY_COUNT;
} // namespace detail

} // namespace resources
