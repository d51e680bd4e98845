// The search under the tag lookups: words on a 4-byte grid compared with up
// to 16 keys at once, many words per step.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dmpcnv {

constexpr size_t NO_WORD = SIZE_MAX;
constexpr size_t MAX_WORD_KEYS = 16;

// The first position p of at, at + 4, ... below end, with p + 4 <= size (or
// the mask's bytes inside size), whose little-endian word masked by mask
// equals one of keys[0 .. count - 1] (count <= MAX_WORD_KEYS); which tells the
// key. NO_WORD when there is none.
size_t FindGridWord(const uint8_t* data, size_t size, size_t at, size_t end, const uint32_t* keys, size_t count,
                    uint32_t mask, size_t& which);

} // namespace dmpcnv
