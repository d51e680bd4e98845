/*
 * Finds where a text tag first stands on the 4-byte grid of an image. FindTableTag asks the
 * indexes of the thread's current TagIndexScope first and reads the image itself when none of them
 * can answer. Both routes look up the tag's first chunk as one word, then leave the rest to
 * RestOfTag, which also says where to resume after a failed match, so both give the same answer.
 * An index holds raw addresses, so an image must be removed from the scope before its memory moves
 * or goes away.
 */
#include "dumpconv/tag_search.h"

#include "dumpconv/extract_config.h"
#include "dumpconv/mapped_file.h"
#include "dumpconv/word_search.h"

#include <algorithm>
#include <cstring>

namespace dmpcnv {

const char* const INDEXED_WORDS[] = {"rcft", "rcrt", "rcf_", "RCF ", "iSCS", "ptyp", "vdvt", "sm_o",
                                     "ENVM", "RCF_", "drct", "VPDV", "radc", "VFSP", "CVDE", "actm"};
const size_t INDEXED_WORD_COUNT = std::size(INDEXED_WORDS);
// build() fills an array of MAX_WORD_KEYS keys, and FindGridWord answers NO_WORD for a longer
// list, which would look like an image without tags.
static_assert(std::size(INDEXED_WORDS) <= MAX_WORD_KEYS);

namespace {

// A search past this many bytes gives the pages it has passed back.
constexpr size_t SEARCH_WINDOW = 4u << 20;
// Index entries of all images together (8 bytes each).
constexpr size_t INDEX_ROOM = 1u << 19;

// The innermost living scope of this thread, or null; a scope opened on one thread is not seen by
// another.
thread_local TagIndexScope* t_scope = nullptr;

// The indexed word of a tag's first chunk, or INDEXED_WORD_COUNT.
size_t indexedWord(const char* tag, size_t length)
{
    // A shorter tag can match words that are not in the list, so the index could not prove it
    // absent.
    if (length < 4) return INDEXED_WORD_COUNT;
    for (size_t k = 0; k < INDEXED_WORD_COUNT; ++k)
        if (std::memcmp(tag, INDEXED_WORDS[k], 4) == 0) return k;
    return INDEXED_WORD_COUNT;
}

} // namespace

void FirstChunk(const char* tag, size_t length, uint32_t& key, uint32_t& mask)
{
    key = mask = 0;
    for (size_t i = 0; i < 4 && i < length; ++i) {
        // The first character lands in the lowest byte, matching a little-endian word: "AB" gives
        // key 0x4241 and mask 0xFFFF, so the two bytes after it in the image are not compared.
        key |= uint32_t(uint8_t(tag[i])) << (8 * i);
        mask |= 0xFFu << (8 * i);
    }
}

size_t NextGridWord(ByteView image, size_t at, size_t end, const uint32_t* keys, size_t count, uint32_t mask,
                    size_t& which)
{
    while (at < end) {
        const size_t windowEnd = end - at > SEARCH_WINDOW ? at + SEARCH_WINDOW : end;
        const size_t hit = FindGridWord(image.data(), image.size(), at, windowEnd, keys, count, mask, which);
        const size_t passed = (hit == NO_WORD ? windowEnd : hit) - at;
        // Only a pass of at least 2 MiB is given back, so a run of close hits does not cost a
        // release for each one.
        if (passed >= SEARCH_WINDOW / 2) ReleaseMappedPages(image.data() + at, passed);
        if (hit != NO_WORD) return hit;
        // The window is a multiple of four bytes, so the next one stays on the grid of the
        // caller's start.
        at = windowEnd;
    }
    return NO_WORD;
}

bool RestOfTag(ByteView image, size_t q, size_t end, const char* tag, size_t length, size_t& next)
{
    // With q at 100 and an eight-character tag, the second chunk is compared at 104; if it
    // differs, next becomes 108. TagIndex::find and FindTableTag both resume there, which keeps
    // their answers equal.
    for (size_t p = 4, at = q + 4; p < length; p += 4, at += 4) {
        if (at >= end) {
            next = end;
            return false;
        }
        // The last chunk may be short: a tag of six characters compares two bytes here. Only the
        // start of a chunk is held against end; its bytes need only lie inside the image.
        const size_t n = std::min<size_t>(4, length - p);
        if (!image.contains(at, n) || std::memcmp(image.data() + at, tag + p, n) != 0) {
            next = at + 4; // the word that failed is not compared with the first chunk again
            return false;
        }
    }
    return true;
}

bool TagIndex::build(ByteView image, size_t limit)
{
    uint32_t keys[MAX_WORD_KEYS], mask = 0;
    // Each call overwrites mask, which is harmless because the indexed words all have four
    // characters and so share one mask.
    for (size_t k = 0; k < INDEXED_WORD_COUNT; ++k) FirstChunk(INDEXED_WORDS[k], 4, keys[k], mask);
    std::vector<std::vector<uint64_t>> positions(INDEXED_WORD_COUNT);
    size_t total = 0, which = 0;
    for (size_t at = 0; at < image.size(); at += 4) {
        at = NextGridWord(image, at, image.size(), keys, INDEXED_WORD_COUNT, mask, which);
        if (at == NO_WORD) break;
        // The positions are still local here, so giving up leaves the object as it was.
        if (++total > limit) return false;
        // The walk moves forward, so each list is ascending, as the binary search in find()
        // requires.
        positions[which].push_back(at);
    }
    base_ = image.data();
    size_ = image.size();
    positions_ = std::move(positions);
    return true;
}

size_t TagIndex::entries() const
{
    size_t n = 0;
    for (const auto& p : positions_) n += p.size();
    return n;
}

bool TagIndex::find(ByteView view, size_t start, size_t end, const char* tag, size_t& offset, bool& known) const
{
    known = false;
    // The view must lie wholly inside the indexed image; an index that was never built has no base
    // and answers nothing.
    if (!base_ || view.data() < base_ || view.data() > base_ + size_ ||
        view.size() > size_t(base_ + size_ - view.data()))
        return false;
    const size_t length = std::strlen(tag);
    const size_t k = indexedWord(tag, length);
    const size_t rel = size_t(view.data() - base_);
    // Entries are multiples of four from the image's start. A view beginning at byte 6 can be
    // answered for start 2 (6 + 2 = 8) but not for start 0.
    if (k == INDEXED_WORD_COUNT || (rel + start) % 4 != 0) return false;
    // From here on, false means the tag is absent, and the caller will not read the image to make
    // sure.
    known = true;
    end = std::min(end, view.size());
    const std::vector<uint64_t>& at = positions_[k];
    for (size_t from = start; from < end;) {
        auto it = std::lower_bound(at.begin(), at.end(), uint64_t(rel + from));
        if (it == at.end()) return false;
        // lower_bound gives an entry of at least rel + from, so the subtraction cannot wrap.
        const size_t q = size_t(*it) - rel;
        if (q >= end || !view.contains(q, 4)) return false;
        if (RestOfTag(view, q, end, tag, length, from)) {
            offset = q;
            return true;
        }
    }
    return false;
}

// Scopes nest by remembering the one before, so they must end in reverse order on the thread that
// opened them.
TagIndexScope::TagIndexScope() : previous_(t_scope)
{
    t_scope = this;
}

TagIndexScope::~TagIndexScope()
{
    t_scope = previous_;
}

const TagIndexScope* TagIndexScope::current()
{
    return t_scope;
}

void TagIndexScope::add(ByteView image)
{
    // Images are told apart by start address alone; a second one at the same address is not
    // indexed again.
    if (image.empty() || std::find(starts_.begin(), starts_.end(), image.data()) != starts_.end()) return;
    size_t used = 0;
    for (const TagIndex& i : indexes_) used += i.entries();
    TagIndex index;
    // Each build is held to the room left, so the sum stays within INDEX_ROOM and the subtraction
    // cannot wrap. An image that does not fit is simply searched by reading it.
    if (!index.build(image, INDEX_ROOM - used)) return;
    indexes_.push_back(std::move(index));
    starts_.push_back(image.data());
}

void TagIndexScope::remove(const uint8_t* data)
{
    for (size_t i = 0; i < starts_.size(); ++i) {
        if (starts_[i] != data) continue;
        // starts_ and indexes_ are parallel, so both lose the same position.
        starts_.erase(starts_.begin() + long(i));
        indexes_.erase(indexes_.begin() + long(i));
        return;
    }
}

bool TagIndexScope::find(ByteView view, size_t start, size_t end, const char* tag, size_t& offset, bool& known) const
{
    known = false;
    for (const TagIndex& i : indexes_) {
        const bool found = i.find(view, start, end, tag, offset, known);
        if (known) return found;
    }
    return false;
}

bool FindTableTag(ByteView image, size_t start, size_t end, const char* tag, size_t& offset)
{
    const size_t length = std::strlen(tag);
    if (length == 0) return false;
    if (const TagIndexScope* scope = TagIndexScope::current()) {
        bool known = false;
        const bool found = scope->find(image, start, end, tag, offset, known);
        if (known) return found;
    }
    end = std::min(end, image.size());
    uint32_t key = 0, mask = 0;
    FirstChunk(tag, length, key, mask);
    size_t which = 0;
    for (size_t at = start; at < end;) {
        const size_t q = NextGridWord(image, at, end, &key, 1, mask, which);
        if (q == NO_WORD) return false;
        // On a mismatch RestOfTag moves at forward, which is what advances this loop.
        if (RestOfTag(image, q, end, tag, length, at)) {
            offset = q;
            return true;
        }
    }
    return false;
}

} // namespace dmpcnv
