// The grid word search against a plain word-by-word walk, for key sets of
// every size the callers use, short masks and keys given twice.
#include "dumpconv/word_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace dctest {
namespace {

// Steps by four from at, so the grid is counted from at and not from a multiple of four. When two
// keys match the same word the lower index wins; which stays untouched when NO_WORD comes back.
size_t walk(const std::vector<uint8_t>& data, size_t at, size_t end, const std::vector<uint32_t>& keys, uint32_t mask,
            size_t& which)
{
    // Bytes up to the highest one the mask looks at: 0xFF needs 1, 0xFFFFFF needs 3. A word cut
    // short by the end of the data can therefore still match under a short mask.
    size_t need = 4;
    while (need > 1 && ((mask >> (8 * (need - 1))) & 0xFF) == 0) --need;
    for (; at < end && at + need <= data.size(); at += 4) {
        uint8_t b[4] = {};
        std::memcpy(b, data.data() + at, std::min<size_t>(4, data.size() - at));
        const uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        for (size_t k = 0; k < keys.size(); ++k)
            if ((word & mask) == (keys[k] & mask)) {
                which = k;
                return at;
            }
    }
    return dmpcnv::NO_WORD;
}

TEST(WordSearch, FindsTheFirstWordAnyKeyMatches)
{
    std::mt19937 rng(11);
    for (size_t count : {1, 2, 5, 16}) {
        for (uint32_t mask : {0xFFu, 0xFFFFFFu, 0xFFFFFFFFu}) {
            SCOPED_TRACE(testing::Message() << count << " keys, mask " << std::hex << mask);
            // Keys over few letters, one given twice, words of the same letters around them.
            std::vector<uint32_t> keys;
            for (size_t k = 0; k < count; ++k) keys.push_back(0x61616161u + (rng() & 0x03030303u));
            // The copy sits behind keys[0], so a search that answers with the later index is
            // caught.
            if (count > 2) keys[count - 1] = keys[0];
            std::vector<uint8_t> data(1000 + rng() % 200);
            for (uint8_t& b : data) b = uint8_t(0x61 + rng() % 5);
            for (int s = 0; s < 300; ++s) {
                // Both may lie past the data, and end may lie below at. An empty range must give
                // NO_WORD.
                const size_t at = rng() % (data.size() + 8), end = rng() % (data.size() + 40);
                size_t want = 0, got = 0;
                const size_t expected = walk(data, at, end, keys, mask, want);
                ASSERT_EQ(dmpcnv::FindGridWord(data.data(), data.size(), at, end, keys.data(), count, mask, got),
                          expected)
                    << at << " to " << end;
                if (expected != dmpcnv::NO_WORD) {
                    ASSERT_EQ(got, want);
                }
            }
        }
    }
}

} // namespace
} // namespace dctest
