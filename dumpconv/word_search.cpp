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
    return kNoWord;
}

// Word by word from at: the tail of a search, and all of it without vectors.
size_t findScalar(const uint8_t* data, size_t size, size_t at, size_t end, const uint32_t* keys, size_t count,
                  uint32_t mask, size_t& which)
{
    const size_t need = maskBytes(mask);
    for (; at < end && need <= size - at; at += 4) {
        uint8_t b[4] = {};
        std::memcpy(b, data + at, size - at < 4 ? size - at : 4);
        const uint32_t word = uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        const size_t k = matchKey(word, keys, count, mask);
        if (k != kNoWord) {
            which = k;
            return at;
        }
    }
    return kNoWord;
}

#if defined(__x86_64__)
// Eight words a step; a step with a hit is finished word by word.
__attribute__((target("avx2"))) size_t findAvx2(const uint8_t* data, size_t size, size_t& at, size_t end,
                                                const uint32_t* keys, size_t count, uint32_t mask, size_t& which)
{
    __m256i k[kMaxWordKeys];
    for (size_t i = 0; i < count; ++i) k[i] = _mm256_set1_epi32(int(keys[i]));
    const __m256i m = _mm256_set1_epi32(int(mask));
    for (; at < end && size - at >= 32; at += 32) {
        const __m256i w = _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(data + at)), m);
        __m256i hit = _mm256_cmpeq_epi32(w, k[0]);
        for (size_t i = 1; i < count; ++i) hit = _mm256_or_si256(hit, _mm256_cmpeq_epi32(w, k[i]));
        const int bits = _mm256_movemask_ps(_mm256_castsi256_ps(hit));
        if (bits == 0) continue;
        const size_t p = at + 4 * size_t(__builtin_ctz(unsigned(bits)));
        if (p >= end) {
            at = end; // the hit lies past the search
            return kNoWord;
        }
        uint32_t word;
        std::memcpy(&word, data + p, 4);
        which = matchKey(word, keys, count, mask);
        return p;
    }
    return kNoWord;
}

// Four words a step.
size_t findSse2(const uint8_t* data, size_t size, size_t& at, size_t end, const uint32_t* keys, size_t count,
                uint32_t mask, size_t& which)
{
    __m128i k[kMaxWordKeys];
    for (size_t i = 0; i < count; ++i) k[i] = _mm_set1_epi32(int(keys[i]));
    const __m128i m = _mm_set1_epi32(int(mask));
    for (; at < end && size - at >= 16; at += 16) {
        const __m128i w = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at)), m);
        __m128i hit = _mm_cmpeq_epi32(w, k[0]);
        for (size_t i = 1; i < count; ++i) hit = _mm_or_si128(hit, _mm_cmpeq_epi32(w, k[i]));
        const int bits = _mm_movemask_ps(_mm_castsi128_ps(hit));
        if (bits == 0) continue;
        const size_t p = at + 4 * size_t(__builtin_ctz(unsigned(bits)));
        if (p >= end) {
            at = end; // the hit lies past the search
            return kNoWord;
        }
        uint32_t word;
        std::memcpy(&word, data + p, 4);
        which = matchKey(word, keys, count, mask);
        return p;
    }
    return kNoWord;
}
#endif

} // namespace

size_t FindGridWord(const uint8_t* data, size_t size, size_t at, size_t end, const uint32_t* keys, size_t count,
                    uint32_t mask, size_t& which)
{
    if (!data || count == 0 || count > kMaxWordKeys || at >= end || at >= size) return kNoWord;
    uint32_t masked[kMaxWordKeys];
    for (size_t i = 0; i < count; ++i) masked[i] = keys[i] & mask;
#if defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const size_t p = avx2 ? findAvx2(data, size, at, end, masked, count, mask, which)
                          : findSse2(data, size, at, end, masked, count, mask, which);
    if (p != kNoWord || at >= end) return p;
#endif
    return findScalar(data, size, at, end, masked, count, mask, which);
}

} // namespace dmpcnv
