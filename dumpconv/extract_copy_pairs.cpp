/*
 * Builds the copy-pair list in one pass over an index table in the actmm block. An index picks a
 * 64-byte entry there, and a number inside the entry picks an 8-byte slot that is read from both
 * the group and the volume block. A value from the group slot then leads to two counters in the
 * pair block, which give a per-mille ratio. Candidates that fail a check take up no record, so the
 * records lie without gaps.
 */
#include "dumpconv/extract_copy_pairs.h"

#include "dumpconv/util.h"

namespace dmpcnv {

std::vector<uint8_t> BuildCopyPairList(ByteView actmm, ByteView pairBlock, ByteView volumeBlock, ByteView groupBlock,
                                       const CopyPairLimits& limits)
{
    std::vector<uint8_t> list(COPY_PAIR_LIST_SIZE, 0);
    size_t records = 0;
    // Ends at 256 records even if indexes remain; a further record would run into the bytes kept
    // zero behind the last one.
    for (size_t j = 0; j <= 510 && records < COPY_PAIR_RECORDS; ++j) {
        const size_t a = actmm.u16(20 + 4 * j);
        if (a == 0xFFFF) continue;
        // An entry's reads reach 64 a + 2104; past the block they would leave it.
        if (a > 1023) continue;
        const size_t entry = 64 * a;
        const uint16_t kind = actmm.u16(entry + 2070);
        if (kind != 0x50 && kind != 0x51 && kind != 0x52 && kind != 0x54) continue;
        const uint32_t v = actmm.u32(entry + 2080) & 0xFFFF;
        const uint32_t hi = v >> 8, lo = v & 0xFF;
        // A low byte of R or more would land in the next high byte's row of slots.
        if (lo >= limits.R) continue;
        const size_t slot = (size_t(hi) * limits.R + lo) * 8;
        const uint16_t d = groupBlock.u16(slot + 20);
        const uint16_t e = groupBlock.u16(slot + 22);
        const uint16_t h = volumeBlock.u16(slot + 16);

        uint16_t m = 0;
        const uint32_t eh = e >> 8, el = e & 0xFF;
        if (eh < limits.U && el < limits.V) {
            const size_t c = size_t(eh) * limits.V + el;
            // 64 bits keep the product by 1000 from wrapping; counters 1 and 3 give 333, and a
            // zero divisor gives 0.
            const uint64_t num = pairBlock.u32(24 * c + 32);
            const uint64_t den = pairBlock.u32(24 * c + 36);
            m = den ? uint16_t(num * 1000 / den) : 0;
        }

        uint8_t* r = list.data() + 4 + 20 * records;
        PutU16(r + 0, h);
        PutU16(r + 2, kind);
        r[4] = 0;
        uint8_t b[1] = {};
        actmm.copy(entry + 2072, b, 1);
        r[5] = b[0];
        actmm.copy(entry + 2079, b, 1);
        r[6] = b[0];
        PutU16(r + 8, kind == 0x50 || kind == 0x51 ? 0xFFFF : d);
        PutU16(r + 10, e);
        PutU16(r + 12, m);
        PutU32(r + 16, actmm.u32(entry + 2100));
        ++records;
    }
    return list;
}

} // namespace dmpcnv
