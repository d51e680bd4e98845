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
    for (const OrgRun& r : runs)
        if (p.n < std::size(p.runs)) p.runs[p.n++] = r;
    return p;
}

std::string IndexedName(const char* format, size_t index)
{
    char name[64];
    std::snprintf(name, sizeof name, format, unsigned(index));
    return name;
}

bool CutBlockTable(CExtractConfig& x, int row, ByteView table, const BlockTable& d)
{
    const char* tag = d.mirrorTag ? d.mirrorTag : kRowTags[row];
    const TableCopies copies = x.findCopies(table, tag, d.mirrorFrom, !d.noMirror);
    for (size_t j = 0; j < d.blocks; ++j) {
        const ByteView from = d.noMirror ? copies.primary : x.choose(copies, d.pairs.at(j));
        ConfigFileBuffer file(d.fileSize);
        if (d.headIndex) file.putU32(0, uint32_t(j));
        file.put(d.place, from, d.source + j * d.blockSize, d.blockSize);
        if (j == 0 && d.headBytesAt) file.put(d.headBytesAt, from, 0, 16);
        x.writeBuffer(IndexedName(d.name, j), file);
    }
    return true;
}

bool CutHeadBlocks(CExtractConfig& x, int row, ByteView table, const HeadBlocks& d)
{
    const TableCopies copies = x.findCopies(table, kRowTags[row]);
    ConfigFileBuffer file(d.fileSize);
    file.put(0, x.choose(copies, d.head), 0, d.fileSize);
    if (d.clearHead) file.fill(0, 16, 0);
    for (size_t k = 0; k < d.pairs.count(); ++k) {
        const size_t at = d.base + (d.first + k) * d.blockSize;
        file.put(at, x.choose(copies, d.pairs.at(k)), at, d.blockSize);
    }
    if (d.clearAt) file.fill(d.clearAt, 16, 0);
    if (d.tailU32) file.put(16, x.choose(copies, d.tailBit), 16, 4);
    x.writeBuffer(IndexedName(d.name, 0), file);
    return true;
}

bool CutRegionMap(CExtractConfig& x, int row, ByteView table, const RegionMap& d)
{
    const TableCopies copies = x.findCopies(table, kRowTags[row]);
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
    const TableCopies copies = x.findCopies(table, kRowTags[row]);
    for (size_t f = 0; f < d.fileCount; ++f) {
        ConfigFileBuffer file(d.files[f].size);
        for (size_t i = 0; i < d.count; ++i) {
            const GatherPiece& p = d.pieces[i];
            if (p.file != f) continue;
            const ByteView from = p.bit.word == kPrimary ? copies.primary : x.choose(copies, p.bit);
            file.put(p.dst, from, p.src, p.length);
        }
        x.writeBuffer(d.files[f].name, file);
    }
    return true;
}

bool CutIscsiInitiator(CExtractConfig& x, int row, ByteView table, const IscsiInitiatorLayout& d)
{
    const TableCopies copies = x.findCopies(table, kRowTags[row], 16 * 0x28030 + kTableHeader);
    ConfigFileBuffer port(d.portLength + 16);
    port.put(0, copies.primary, 0, d.portLength);
    x.writeBuffer("iscsiiniport.dat", port);
    for (size_t i = 0; i < 16; ++i) {
        const ByteView from = x.choose(copies, {90, uint8_t(i)});
        ConfigFileBuffer file(0x28030);
        file.put(0, from, d.headBase + 32 * i, 32);
        file.put(32, from, d.dataBase + i * 0x28000, 0x28000);
        x.writeBuffer(IndexedName("iscsiinitarget%02x.dat", i), file);
    }
    return true;
}

bool CutEnvmon(CExtractConfig& x, ByteView table, size_t body)
{
    ConfigFileBuffer file(8 + body);
    file.put(0, table, 0, 8);
    file.put(8, table, 32, body);
    const bool written = x.writeBuffer("envmon.dat", file);
    x.WriteConfigFile(nullptr, 0, "_EnvmonCreated"); // whether or not envmon.dat was written
    return written;
}

} // namespace dmpcnv
