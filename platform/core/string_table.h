// A table of UTF-8 texts keyed by their final message id (the language already
// in the id); looking up an id that is not there gives an empty text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform {

struct StringEntry {
    std::uint32_t id;
    const char* text;
};

class StringTable {
public:
    // `entries` must be sorted by id without repeats (the build guarantees it).
    explicit StringTable(std::span<const StringEntry> entries) : entries_(entries) {}

    std::string_view text(std::uint32_t id) const;
    bool contains(std::uint32_t id) const;
    std::size_t size() const { return entries_.size(); }

private:
    std::span<const StringEntry> entries_;
};

} // namespace platform
