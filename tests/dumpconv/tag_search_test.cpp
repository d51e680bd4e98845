// The tag search: the fast walk and the index give the first match the
// word-by-word walk gives, on images full of near misses.
#include "dumpconv/extract_config.h"
#include "dumpconv/tag_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace dctest {
namespace {

using dmpcnv::ByteView;
using Bytes = std::vector<uint8_t>;

// The walk as the converter has always done it: a word at a time, the tag
// chunk by chunk, a mismatch starting the tag again at the next word.
bool walk(ByteView image, size_t start, size_t end, const char* tag, size_t& offset)
{
    const size_t length = std::strlen(tag);
    if (length == 0) return false;
    end = std::min(end, image.size());
    size_t p = 0;
    for (size_t at = start; at < end; at += 4) {
        const size_t n = std::min<size_t>(4, length - p);
        if (image.contains(at, n) && std::memcmp(image.data() + at, tag + p, n) == 0) {
            p += 4;
            if (p >= length) {
                offset = at - (p - 4);
                return true;
            }
        } else {
            p = 0;
        }
    }
    return false;
}

// An image of pieces of the tags, whole and cut, at random places and off
// the grid, over noise of the tags' own letters.
Bytes nearMisses(size_t size, const std::vector<std::string>& tags, std::mt19937& rng)
{
    const std::string letters = "rcft_xdkRCF DMP1ENVMOiSCS";
    Bytes image(size);
    for (uint8_t& b : image) b = uint8_t(letters[rng() % letters.size()]);
    for (size_t k = 0; k < size / 24; ++k) {
        const std::string& tag = tags[rng() % tags.size()];
        // Often on the grid, whole, or after a first chunk of its own.
        std::string piece = tag.substr(0, rng() % 2 ? tag.size() : 1 + rng() % tag.size());
        if (rng() % 3 == 0) piece = tag.substr(0, std::min<size_t>(4, tag.size())) + piece;
        const size_t at = rng() % 2 ? rng() % size : (rng() % size) & ~size_t(3);
        for (size_t i = 0; i < piece.size() && at + i < size; ++i) image[at + i] = uint8_t(piece[i]);
    }
    return image;
}

const std::vector<std::string> kTags = {"rcft",        "rcft_fxdkct ", "RCF_CNFDMP1", "ENVMON  ",
                                        "iSCSI_I_TGT", "RCF",          "actmm",       "rcftrcft"};

void expectSameAsWalk(ByteView image, std::mt19937& rng, int searches)
{
    for (int s = 0; s < searches; ++s) {
        const std::string& tag = kTags[rng() % kTags.size()];
        const size_t start = rng() % (image.size() + 8);
        const size_t end = rng() % 4 ? image.size() + rng() % 8 : rng() % (image.size() + 1);
        size_t want = 0, got = 0;
        const bool expected = walk(image, start, end, tag.c_str(), want);
        ASSERT_EQ(dmpcnv::FindTableTag(image, start, end, tag.c_str(), got), expected)
            << tag << " from " << start << " to " << end;
        if (expected) {
            ASSERT_EQ(got, want) << tag << " from " << start << " to " << end;
        }
    }
}

TEST(TagSearch, FindsTheFirstMatchTheWalkFinds)
{
    std::mt19937 rng(7);
    for (size_t size : {0, 3, 31, 64, 257, 4096, 70001}) {
        SCOPED_TRACE(size);
        const Bytes image = nearMisses(size, kTags, rng);
        const ByteView whole(image.data(), image.size());
        expectSameAsWalk(whole, rng, 400);
        // The same with the image indexed, and through views inside it.
        dmpcnv::TagIndexScope scope;
        scope.add(whole);
        expectSameAsWalk(whole, rng, 400);
        for (size_t from : {size_t(1), size_t(4), size / 3}) {
            if (from >= size) continue;
            expectSameAsWalk(whole.sub(from, size - from), rng, 100);
            expectSameAsWalk(whole.sub(from, (size - from) / 2), rng, 100);
        }
    }
}

TEST(TagSearch, LongSearchesAndCrowdedImagesGiveTheSameAnswer)
{
    // Past the search window (4 MiB), and so full of one first word that the
    // index gives up on it.
    Bytes image(9u << 20, 0);
    for (size_t at = 0; at + 4 <= image.size(); at += 4) std::memcpy(image.data() + at, "rcft", 4);
    const size_t late = image.size() - 64;
    std::memcpy(image.data() + late - 4, "\0\0\0\0rcft_fxdkct ", 16); // a word before it that is no "rcft"
    std::memcpy(image.data() + (4u << 20) - 4, "ENVMON  ", 8);        // across the first window's end
    const ByteView whole(image.data(), image.size());
    for (bool indexed : {false, true}) {
        SCOPED_TRACE(indexed);
        dmpcnv::TagIndexScope scope;
        if (indexed) scope.add(whole);
        size_t at = 0, want = 0;
        EXPECT_TRUE(walk(whole, 0, whole.size(), "rcft_fxdkct ", want));
        EXPECT_TRUE(dmpcnv::FindTableTag(whole, 0, whole.size(), "rcft_fxdkct ", at));
        EXPECT_EQ(at, want);
        EXPECT_TRUE(dmpcnv::FindTableTag(whole, 0, whole.size(), "ENVMON  ", at));
        EXPECT_EQ(at, (4u << 20) - 4);
        EXPECT_FALSE(dmpcnv::FindTableTag(whole, 0, whole.size(), "iSCSI_I_TGT", at));
    }
}

} // namespace
} // namespace dctest
