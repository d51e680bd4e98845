#include "dumpconv/word_search.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dmpcnv {
namespace {

// The number of low bytes the mask keeps (1 to 4).
size_t maskBytes(uint32_t mask)
{
    size_t n = 4;
    while (n > 1 && ((mask >> (8 * (n - 1))) & 0xFF) == 0) --n;
    return n;
}

size_t matchKey(uint32_t word, const uint32_t* keys, size_t count, uint32_t mask)
{
    for (size_t k = 0; k < count; ++k)
        if ((word & mask) == keys[k]) return k;
    return NO_WORD;
}

// Word by word from at: the tail of a search, and all of it without vectors.
size_t findScalar(const uint8_t* data, size_t size, size_t at, size_t end, const uint32_t* keys, size_t count,
                  uint32_t mask, size_t& which)
{
    const size_t need = maskBytes(mask);
    for (; at < end && at < size && need <= size - at; at += 4) {
        uint8_t b[4] = {};
        std::memcpy(b, data + at, size - at < 4 ? size - at : 4);
        const uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        const size_t k = matchKey(word, keys, count, mask);
        if (k != NO_WORD) {
            which = k;
            return at;
        }
    }
    return NO_WORD;
}

#if defined(__x86_64__)
// The first of the words at, at + 4, ... whose bits are set in `bits`, with
// its key; past end, the search ends there.
size_t firstHit(const uint8_t* data, size_t& at, size_t end, int bits, const uint32_t* keys, size_t count,
                uint32_t mask, size_t& which)
{
    const size_t p = at + 4 * size_t(__builtin_ctz(unsigned(bits)));
    if (p >= end) {
        at = end; // the hit lies past the search
        return NO_WORD;
    }
    uint32_t word;
    std::memcpy(&word, data + p, 4);
    which = matchKey(word, keys, count, mask);
    return p;
}

// The keys spread over 32 slots by a multiplicative hash of the masked word,
// one key a slot: a word can only be the key of its own slot, so a step
// compares each word once, whatever the number of keys.
struct HashedKeys {
    uint32_t multiplier = 0;
    uint32_t slots[32] = {};
};

uint32_t slotOf(uint32_t word, uint32_t multiplier)
{
    return (word * multiplier) >> 27;
}

// False when no multiplier of the few tried keeps the keys apart.
bool hashKeys(const uint32_t* keys, size_t count, HashedKeys& h)
{
    uint64_t state = 0x9E3779B97F4A7C15ull;
    for (int attempt = 0; attempt < 100000; ++attempt) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        const uint32_t m = uint32_t(state) | 1;
        bool taken[32] = {}, apart = true;
        for (size_t i = 0; i < count && apart; ++i) {
            bool again = false; // a key given twice takes its slot once
            for (size_t j = 0; j < i; ++j) again = again || keys[j] == keys[i];
            const uint32_t s = slotOf(keys[i], m);
            apart = again || !taken[s];
            taken[s] = true;
        }
        if (!apart) continue;
        h.multiplier = m;
        // An empty slot holds a word of another slot, which no word of its own equals.
        for (uint32_t s = 0; s < 32; ++s) {
            h.slots[s] = 0;
            while (slotOf(h.slots[s], m) == s) ++h.slots[s];
        }
        for (size_t i = count; i-- > 0;) h.slots[slotOf(keys[i], m)] = keys[i];
        return true;
    }
    return false;
}

// The hashed keys of the last search on this thread: a walk asks again
// with the same keys after every hit.
const HashedKeys* hashedFor(const uint32_t* keys, size_t count, uint32_t mask)
{
    struct Last {
        size_t count = 0;
        uint32_t mask = 0;
        uint32_t keys[MAX_WORD_KEYS] = {};
        bool hashed = false;
        HashedKeys h;
    };
    thread_local Last last;
    if (last.count != count || last.mask != mask || std::memcmp(last.keys, keys, count * sizeof *keys) != 0) {
        last.count = count;
        last.mask = mask;
        std::memcpy(last.keys, keys, count * sizeof *keys);
        last.hashed = hashKeys(keys, count, last.h);
    }
    return last.hashed ? &last.h : nullptr;
}

// a where by has its top bit clear, else b.
__attribute__((target("avx2"))) inline __m256i pick(__m256i a, __m256i b, __m256i by)
{
    return _mm256_castps_si256(
        _mm256_blendv_ps(_mm256_castsi256_ps(a), _mm256_castsi256_ps(b), _mm256_castsi256_ps(by)));
}

// Eight words a step, each compared with the key of its slot; a step with a
// hit is finished word by word.
__attribute__((target("avx2"))) size_t findAvx2(const uint8_t* data, size_t size, size_t& at, size_t end,
                                                const HashedKeys& h, const uint32_t* keys, size_t count, uint32_t mask,
                                                size_t& which)
{
    const auto* slots = reinterpret_cast<const __m256i*>(h.slots);
    const __m256i t0 = _mm256_loadu_si256(slots), t1 = _mm256_loadu_si256(slots + 1),
                  t2 = _mm256_loadu_si256(slots + 2), t3 = _mm256_loadu_si256(slots + 3);
    const __m256i m = _mm256_set1_epi32(int(mask)), mul = _mm256_set1_epi32(int(h.multiplier));
    for (; at < end && size - at >= 32; at += 32) {
        const __m256i w = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at)), m);
        const __m256i slot = _mm256_srli_epi32(_mm256_mullo_epi32(w, mul), 27);
        // Slot bits 0-2 pick a lane of each table, bit 3 and bit 4 the table.
        const __m256i bit3 = _mm256_slli_epi32(slot, 28), bit4 = _mm256_slli_epi32(slot, 27);
        const __m256i low = pick(_mm256_permutevar8x32_epi32(t0, slot), _mm256_permutevar8x32_epi32(t1, slot), bit3);
        const __m256i high = pick(_mm256_permutevar8x32_epi32(t2, slot), _mm256_permutevar8x32_epi32(t3, slot), bit3);
        const __m256i hit = _mm256_cmpeq_epi32(w, pick(low, high, bit4));
        const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(hit));
        if (bits != 0) return firstHit(data, at, end, bits, keys, count, mask, which);
    }
    return NO_WORD;
}

// Four words a step, each compared with every key.
size_t findSse2(const uint8_t* data, size_t size, size_t& at, size_t end, const uint32_t* keys, size_t count,
                uint32_t mask, size_t& which)
{
    __m128i k[MAX_WORD_KEYS];
    for (size_t i = 0; i < count; ++i) k[i] = _mm_set1_epi32(int(keys[i]));
    const __m128i m = _mm_set1_epi32(int(mask));
    for (; at < end && size - at >= 16; at += 16) {
        const __m128i w = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), m);
        __m128i hit = _mm_cmpeq_epi32(w, k[0]);
        for (size_t i = 1; i < count; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi32(w, k[i]));
        const int bits = _mm_movemask_ps(_mm_castsi128_ps(hit));
        if (bits != 0) return firstHit(data, at, end, bits, keys, count, mask, which);
    }
    return NO_WORD;
}
#endif

} // namespace

size_t FindGridWord(const uint8_t* data, size_t size, size_t at, size_t end, const uint32_t* keys, size_t count,
                    uint32_t mask, size_t& which)
{
    if (!data || count == 0 || count > MAX_WORD_KEYS || at >= end || at >= size) return NO_WORD;
    uint32_t masked[MAX_WORD_KEYS];
    for (size_t i = 0; i < count; ++i) masked[i] = keys[i] & mask;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const HashedKeys* hashed = avx2 ? hashedFor(masked, count, mask) : nullptr;
    const size_t p = hashed ? findAvx2(data, size, at, end, *hashed, masked, count, mask, which)
                            : findSse2(data, size, at, end, masked, count, mask, which);
    if (p != NO_WORD || at >= end) return p;
#endif
    return findScalar(data, size, at, end, masked, count, mask, which);
}

} // namespace dmpcnv
