// The shapes of the tagged-table handlers, as data: each family describes its
// tables with these descriptors and one routine per shape cuts them. Every
// read goes through ByteView and every write through ConfigFileBuffer, so a
// table cut short by the end of its image leaves the fill in its files.
#pragma once

#include "dumpconv/extract_config.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>

namespace dmpcnv {

// Organisation bits of consecutive blocks: runs of bits in a word.
struct OrgRun {
    uint16_t word;
    uint8_t first;
    uint8_t count;
};

struct OrgPairs {
    OrgRun runs[4] = {};
    size_t n = 0;
    size_t count() const;
    OrgBit at(size_t k) const;
};
OrgPairs MakeOrgPairs(std::initializer_list<OrgRun> runs);

// A name with an index: the format holds one %x or %02x, or none.
std::string IndexedName(const char* format, size_t index);

// One block per file: block j (blockSize bytes at data offset source + j *
// blockSize, from the copy of pair j) at offset place of file j. headIndex puts
// the file's index as a u32 at its offset 0; headBytesAt puts data 0..15 of
// block 0's copy at that offset of file 0. Without pairs there is no mirror.
struct BlockTable {
    const char* name;
    OrgPairs pairs;
    size_t blocks;
    size_t blockSize;
    size_t source;
    size_t fileSize;
    size_t place = 0;
    size_t mirrorFrom = 0; // from the table start; 0: L + 24
    const char* mirrorTag = nullptr;
    bool headIndex = false;
    size_t headBytesAt = 0; // 0: none
    bool noMirror = false;
};
bool CutBlockTable(CExtractConfig& x, int row, ByteView table, const BlockTable& d);

// One file: fileSize bytes from data offset 0 of the copy of `head`; then
// optionally data 0..15 cleared; then blocks k = first .. first + count - 1 of
// blockSize at base + k * blockSize from the copy of pair k - first, at the
// same offset; then 16 bytes cleared at clearAt; then optionally the u32 at 16
// from the copy of tailBit.
struct HeadBlocks {
    const char* name;
    size_t fileSize;
    OrgBit head;
    bool clearHead;
    size_t base;
    size_t blockSize;
    size_t first;
    OrgPairs pairs;
    size_t clearAt = 0; // 0: none
    bool tailU32 = false;
    OrgBit tailBit = {0, 0};
};
bool CutHeadBlocks(CExtractConfig& x, int row, ByteView table, const HeadBlocks& d);

// One file assembled region by region at the same offsets. With a mirror the
// buffer starts as 0xFF, bytes 0..15 come from the primary and each region
// from the copy of its bit; without one the file is the primary's first
// fileSize bytes over a buffer of noMirrorFill.
struct Region {
    size_t offset;
    size_t length;
    OrgBit bit;
};
struct RegionMap {
    const char* name;
    size_t fileSize;
    uint8_t noMirrorFill;
    const Region* regions;
    size_t count;
};
bool CutRegionMap(CExtractConfig& x, int row, ByteView table, const RegionMap& d);

// Files gathered from pieces at other offsets; a piece with the word kPrimary
// always comes from the primary copy.
constexpr uint16_t kPrimary = 0xFFFF;
struct GatherPiece {
    uint8_t file;
    size_t dst;
    size_t src;
    size_t length;
    OrgBit bit;
};
struct GatherFile {
    const char* name;
    size_t size;
};
struct Gather {
    const GatherFile* files;
    size_t fileCount;
    const GatherPiece* pieces;
    size_t count;
};
bool CutGather(CExtractConfig& x, int row, ByteView table, const Gather& d);

// iscsiiniport.dat (portLength bytes of the primary, then 16 zero bytes) and
// 16 iscsiinitarget files: 32 bytes at headBase + 32 i and 0x28000 bytes at
// dataBase + i * 0x28000 from the copy of (90, i), then 16 zero bytes.
struct IscsiInitiatorLayout {
    size_t portLength;
    size_t headBase;
    size_t dataBase;
};
bool CutIscsiInitiator(CExtractConfig& x, int row, ByteView table, const IscsiInitiatorLayout& d);

// "envmon.dat": the 8 bytes of the tag, then body bytes from table offset
// 32; then "_EnvmonCreated", also when "envmon.dat" failed. The result is
// that of writing "envmon.dat".
bool CutEnvmon(CExtractConfig& x, ByteView table, size_t body);

} // namespace dmpcnv
