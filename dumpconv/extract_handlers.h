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
#include <vector>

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
// block 0's copy at that offset of file 0. Files past the blocks (files more
// than blocks) stay all zero.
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
    size_t files = 0; // 0: one per block
};
bool CutBlockTable(CExtractConfig& x, int row, ByteView table, const BlockTable& d);
// One file, the table's first `size` data bytes.
BlockTable WholeBlockTable(const char* name, OrgPairs pairs, size_t size);
// One file per port: blocks after the 16-byte head, the head's bytes after
// block 0, and the mirror past `files` files.
BlockTable PerPortTable(const char* name, OrgPairs pairs, size_t blocks, size_t blockSize, size_t files);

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

// Files gathered from pieces at other offsets; a piece with the word PRIMARY
// always comes from the primary copy.
constexpr uint16_t PRIMARY = 0xFFFF;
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
// 16 iscsiinitarget files: 32 bytes at headBase + 32 i and blockSize bytes at
// dataBase + i * blockSize from the copy of (90, i), then 16 zero bytes. The
// mirror is searched past the 16 target files.
struct IscsiInitiatorLayout {
    size_t portLength;
    size_t headBase;
    size_t dataBase;
    size_t blockSize = 0x28000;
};
bool CutIscsiInitiator(CExtractConfig& x, int row, ByteView table, const IscsiInitiatorLayout& d);

// "iscsinetinf00.dat" to "03": part i of a bytes at 16 + a i, part i of c
// bytes at 16 + 4 a + c i, then data 0..15 in file 0 and zeros in the others;
// the primary copy only.
bool CutIscsiNetInf(CExtractConfig& x, int row, ByteView table, size_t a, size_t c);

// The four abres files: abres00 of fixed blocks and the pieces at p1 and p2;
// abres01 four groups of four q-byte pieces from v[j]; abres02 two groups from
// w[j]; abres03 three runs of four pieces (r at u[0], r2 at k[0] from u[1], r
// at k[1] from u[2]) and the r3 pieces at k[2] and k[3] from u[3] and u[4].
struct AbresLayout {
    size_t p1, p2, q;
    size_t v[4], w[2];
    size_t r, r2, r3;
    size_t k[4], u[5];
    size_t sizes[4];
};
struct AbresFiles {
    GatherFile files[4];
    std::vector<GatherPiece> pieces;
    Gather gather() const { return {files, 4, pieces.data(), pieces.size()}; }
};
AbresFiles MakeAbresFiles(const AbresLayout& l);

// "dkcprp.dat": the table's L data bytes from the copy of (4, 22), cut at the
// end of the image.
bool ExtractDkcprp(CExtractConfig& self, int row, ByteView table);

// "envmon.dat": the 8 bytes of the tag, then body bytes from table offset
// 32; then "_EnvmonCreated", also when "envmon.dat" failed. The result is
// that of writing "envmon.dat".
bool CutEnvmon(CExtractConfig& x, ByteView table, size_t body);

} // namespace dmpcnv
