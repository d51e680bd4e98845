/*
 * Cuts tagged tables into configuration files, one routine per table shape, driven by the
 * descriptors a family fills in. A routine typically locates the primary and mirror copies, picks
 * one of them per block by its organisation bit, gathers the bytes in a buffer of the file's full
 * size and writes it. Except for the envmon routine, the results of writes are dropped and true is
 * returned, so one failed file does not hold back the next.
 */
#include "dumpconv/extract_handlers.h"

#include <cstdio>
#include <iterator>

namespace dmpcnv {

size_t OrgPairs::count() const
{
    size_t c = 0;
    for (size_t r = 0; r < n; ++r) c += runs[r].count;
    return c;
}

// Counts k down through the runs in order. With runs {1, 16, 4} and {17, 4, 12}, k = 5 passes the
// first run, leaves 1 and gives word 17, bit 5. A k past the last run gives {0, 0}, which is
// itself a valid bit, so callers keep k below count().
OrgBit OrgPairs::at(size_t k) const
{
    for (size_t r = 0; r < n; ++r) {
        if (k < runs[r].count) return {runs[r].word, uint8_t(runs[r].first + k)};
        k -= runs[r].count;
    }
    return {0, 0};
}

OrgPairs MakeOrgPairs(std::initializer_list<OrgRun> runs)
{
    OrgPairs p;
    // Only four runs fit; later ones are dropped, which lowers count().
    for (const OrgRun& r : runs)
        if (p.n < std::size(p.runs)) p.runs[p.n++] = r;
    return p;
}

std::string IndexedName(const char* format, size_t index)
{
    char name[64];
    // The cast matches the unsigned int that %x reads; a name over 63 characters is cut.
    std::snprintf(name, sizeof name, format, unsigned(index));
    return name;
}

bool CutBlockTable(CExtractConfig& x, int row, ByteView table, const BlockTable& d)
{
    const char* tag = d.mirrorTag ? d.mirrorTag : ROW_TAGS[row];
    const TableCopies copies = x.findCopies(table, tag, d.mirrorFrom, !d.noMirror);
    // The larger number counts, so a descriptor that leaves files at 0 still gets one file per
    // block.
    const size_t files = d.files > d.blocks ? d.files : d.blocks;
    for (size_t j = 0; j < files; ++j) {
        ConfigFileBuffer file(d.fileSize);
        // Written before the block, so a block placed below offset 4 would overwrite the index.
        if (d.headIndex) file.putU32(0, uint32_t(j));
        if (j < d.blocks) {
            const ByteView from = d.noMirror ? copies.primary : x.choose(copies, d.pairs.at(j));
            file.put(d.place, from, d.source + j * d.blockSize, d.blockSize);
            if (j == 0 && d.headBytesAt) file.put(d.headBytesAt, from, 0, 16);
        }
        x.writeBuffer(IndexedName(d.name, j), file);
    }
    return true;
}

BlockTable WholeBlockTable(const char* name, OrgPairs pairs, size_t size)
{
    return {.name = name, .pairs = pairs, .blocks = 1, .blockSize = size, .source = 0, .fileSize = size};
}

BlockTable PerPortTable(const char* name, OrgPairs pairs, size_t blocks, size_t blockSize, size_t files)
{
    return {.name = name,
            .pairs = pairs,
            .blocks = blocks,
            .blockSize = blockSize,
            .source = 16,
            .fileSize = blockSize + 16,
            .mirrorFrom = files * (blockSize + 16) + TABLE_HEADER,
            .headBytesAt = blockSize,
            .files = files};
}

bool CutHeadBlocks(CExtractConfig& x, int row, ByteView table, const HeadBlocks& d)
{
    const TableCopies copies = x.findCopies(table, ROW_TAGS[row]);
    ConfigFileBuffer file(d.fileSize);
    // The head's copy fills the whole file first, so ranges outside the blocks below keep its
    // bytes.
    file.put(0, x.choose(copies, d.head), 0, d.fileSize);
    if (d.clearHead) file.fill(0, 16, 0);
    for (size_t k = 0; k < d.pairs.count(); ++k) {
        // The same offset serves file and data: base 16, first 2 and blockSize 0x1000 put pair 0
        // at 0x2010.
        const size_t at = d.base + (d.first + k) * d.blockSize;
        file.put(at, x.choose(copies, d.pairs.at(k)), at, d.blockSize);
    }
    // Clearing comes after the blocks, since one of them may cover these 16 bytes; the u32 at 16
    // goes last for the same reason.
    if (d.clearAt) file.fill(d.clearAt, 16, 0);
    if (d.tailU32) file.put(16, x.choose(copies, d.tailBit), 16, 4);
    x.writeBuffer(IndexedName(d.name, 0), file);
    return true;
}

bool CutRegionMap(CExtractConfig& x, int row, ByteView table, const RegionMap& d)
{
    const TableCopies copies = x.findCopies(table, ROW_TAGS[row]);
    // With a single copy there is nothing to choose, so the regions and their bits are not
    // consulted.
    if (!copies.hasMirror) {
        ConfigFileBuffer file(d.fileSize, d.noMirrorFill);
        file.put(0, copies.primary, 0, d.fileSize);
        x.writeBuffer(d.name, file);
        return true;
    }
    ConfigFileBuffer file(d.fileSize, 0xFF);
    file.put(0, copies.primary, 0, 16);
    for (size_t i = 0; i < d.count; ++i) {
        const Region& r = d.regions[i];
        file.put(r.offset, x.choose(copies, r.bit), r.offset, r.length);
    }
    x.writeBuffer(d.name, file);
    return true;
}

bool CutGather(CExtractConfig& x, int row, ByteView table, const Gather& d)
{
    const TableCopies copies = x.findCopies(table, ROW_TAGS[row]);
    for (size_t f = 0; f < d.fileCount; ++f) {
        ConfigFileBuffer file(d.files[f].size);
        // Pieces are placed in list order, so where two overlap in a file the later one stands.
        for (size_t i = 0; i < d.count; ++i) {
            const GatherPiece& p = d.pieces[i];
            if (p.file != f) continue;
            // PRIMARY lies far beyond the 256 words of the bitmap, so it must be caught before a
            // bit is looked up.
            const ByteView from = p.bit.word == PRIMARY ? copies.primary : x.choose(copies, p.bit);
            file.put(p.dst, from, p.src, p.length);
        }
        x.writeBuffer(d.files[f].name, file);
    }
    return true;
}

bool CutIscsiInitiator(CExtractConfig& x, int row, ByteView table, const IscsiInitiatorLayout& d)
{
    const size_t fileSize = d.blockSize + 48;
    // fileSize counts the 32-byte head, the block and 16 closing bytes; with the default block the
    // search starts at 16 * 163888 + 24 = 2622232.
    const TableCopies copies = x.findCopies(table, ROW_TAGS[row], 16 * fileSize + TABLE_HEADER);
    ConfigFileBuffer port(d.portLength + 16);
    port.put(0, copies.primary, 0, d.portLength);
    x.writeBuffer("iscsiiniport.dat", port);
    for (size_t i = 0; i < 16; ++i) {
        const ByteView from = x.choose(copies, {90, uint8_t(i)});
        ConfigFileBuffer file(fileSize);
        file.put(0, from, d.headBase + 32 * i, 32);
        file.put(32, from, d.dataBase + i * d.blockSize, d.blockSize);
        x.writeBuffer(IndexedName("iscsiinitarget%02x.dat", i), file);
    }
    return true;
}

bool CutIscsiNetInf(CExtractConfig& x, int row, ByteView table, size_t a, size_t c)
{
    const ByteView data = x.findCopies(table, ROW_TAGS[row], 0, false).primary;
    for (size_t i = 0; i < 4; ++i) {
        ConfigFileBuffer file(a + c + 16);
        file.put(0, data, 16 + i * a, a);
        // The second parts start behind all four first parts: with a = 256 and c = 64, file 2
        // takes its parts from 528 and 1168.
        file.put(a, data, 16 + 4 * a + i * c, c);
        if (i == 0) file.put(a + c, data, 0, 16);
        x.writeBuffer(IndexedName("iscsinetinf%02x.dat", i), file);
    }
    return true;
}

namespace {

// Four pieces i = 0..3 of `block` bytes from bit (1, base + i), at file
// offset f + i * block and data offset d + i * block.
void group(std::vector<GatherPiece>& pieces, uint8_t file, size_t f, size_t d, size_t block, uint8_t base)
{
    // Piece i of every group in a file shares one bit, so base 16 spreads each group over bits 16
    // to 19 of word 1.
    for (size_t i = 0; i < 4; ++i)
        pieces.push_back({file, f + i * block, d + i * block, block, {1, uint8_t(base + i)}});
}

} // namespace

// Lists the pieces for CutGather. The view from gather() points into the returned object, which
// must therefore outlive the cut.
AbresFiles MakeAbresFiles(const AbresLayout& l)
{
    AbresFiles a;
    const char* const names[4] = {"abres00.dat", "abres01.dat", "abres02.dat", "abres03.dat"};
    for (size_t f = 0; f < 4; ++f) a.files[f] = {names[f], l.sizes[f]};
    auto& p = a.pieces;
    p.push_back({0, 0, 0, 16, {PRIMARY, 0}});
    for (size_t i = 0; i < 4; ++i) p.push_back({0, 0x10 + i * 0x1000, 0x10 + i * 0x1000, 0x1000, {1, uint8_t(8 + i)}});
    // Continues the four blocks above without a gap: sixteen blocks of 0x1000 from 0x10 end at
    // 0x10010, where the small pieces begin.
    for (size_t k = 0; k < 12; ++k)
        p.push_back({0, 0x4010 + k * 0x1000, 0x4010 + k * 0x1000, 0x1000, {17, uint8_t(4 + k)}});
    p.push_back({0, 0x10010, l.p1, 0x10, {1, 26}});
    p.push_back({0, 0x10020, l.p2, 0x10, {1, 26}});
    p.push_back({0, 0x10030, l.p2 + 0x10, 0x20, {1, 31}});
    p.push_back({0, 0x10050, l.p2 + 0x30, 0x20, {1, 27}});
    p.push_back({0, 0x10070, l.p2 + 0x50, 0x40, {1, 30}});
    p.push_back({0, 0x100B0, l.p2 + 0x90, 0x30, {1, 26}});
    p.push_back({0, 0x100E0, l.p2 + 0xC0, 0x80, {1, 28}});
    const size_t g = 4 * l.q + 16;
    // Groups are 16 bytes apart except the last, which follows the third directly: q = 0x100 gives
    // 0, 0x410, 0x820 and 0xC20.
    const size_t groups[4] = {0, g, 2 * g, 3 * g - 16};
    for (size_t j = 0; j < 4; ++j) group(p, 1, groups[j], l.v[j], l.q, 16);
    for (size_t j = 0; j < 2; ++j) group(p, 2, groups[j], l.w[j], l.q, 12);
    group(p, 3, 0, l.u[0], l.r, 20);
    group(p, 3, l.k[0], l.u[1], l.r2, 20);
    group(p, 3, l.k[1], l.u[2], l.r, 20);
    p.push_back({3, l.k[2], l.u[3], l.r3, {1, 24}});
    p.push_back({3, l.k[3], l.u[4], l.r3, {1, 25}});
    return a;
}

bool ExtractDkcprp(CExtractConfig& self, int row, ByteView table)
{
    const TableCopies copies = self.findCopies(table, ROW_TAGS[row]);
    // The size comes from the table itself, so no fixed-size buffer is used and a table cut short
    // gives a shorter file, not a zero-filled one.
    const ByteView data = self.choose(copies, {4, 22}).sub(0, copies.length);
    self.WriteConfigFile(data.data(), data.size(), "dkcprp.dat");
    return true;
}

bool CutEnvmon(CExtractConfig& x, ByteView table, size_t body)
{
    ConfigFileBuffer file(8 + body);
    file.put(0, table, 0, 8);
    // Offsets here count from the tag, not from the data behind the header, so table bytes 8 to 31
    // are left out.
    file.put(8, table, 32, body);
    const bool written = x.writeBuffer("envmon.dat", file);
    x.WriteConfigFile(nullptr, 0, "_EnvmonCreated"); // whether or not envmon.dat was written
    return written;
}

} // namespace dmpcnv
