// The copy-pair list "ractst.dat": up to 256 records of 20 bytes after a
// 4-byte head, built from the actmm block and the pair, volume and group
// blocks. The limits are the extractor class's.
#pragma once

#include "dumpconv/bytes.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dmpcnv {

constexpr size_t ACTMM_BLOCK = 67632;
constexpr size_t COPY_PAIR_LIST_SIZE = 5156;
constexpr size_t COPY_PAIR_RECORDS = 256;

struct CopyPairLimits {
    uint32_t R, U, V;
    size_t pairBlock, volumeBlock, groupBlock; // bytes taken from each tag
};

std::vector<uint8_t> BuildCopyPairList(ByteView actmm, ByteView pairBlock, ByteView volumeBlock, ByteView groupBlock,
                                       const CopyPairLimits& limits);

} // namespace dmpcnv
