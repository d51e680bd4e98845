#include "dumpconv/extract_regions.h"

#include "dumpconv/extract_handlers.h"

#include <span>

namespace dmpcnv {
namespace {

// The files of the rows, in order: the result of the last write, true when
// there is none.
bool cutFiles(CExtractConfig& x, std::span<const FileCut> rows, ByteView region, ByteView copyB)
{
    bool result = true;
    for (const FileCut& c : rows)
        for (size_t i = 0; i < c.files; ++i) {
            const bool b = c.fromCopyB && x.org({c.copyB.word, uint8_t(c.copyB.bit + i)});
            const ByteView from = b ? copyB : region;
            const std::string name = IndexedName(c.name, c.index0 + i);
            if (c.size == 0) {
                const CutPiece& p = c.pieces[0];
                result = x.writeSpan(name, from, p.from + i * p.step, p.length);
                continue;
            }
            ConfigFileBuffer file(c.size);
            for (const CutPiece& p : c.pieces)
                if (p.length != 0) file.put(p.to, from, p.from + i * p.step, p.length);
            result = x.writeBuffer(name, file);
        }
    return result;
}

bool cutFiles(CExtractConfig& x, const FileCut& row, ByteView region, ByteView copyB)
{
    return cutFiles(x, std::span(&row, 1), region, copyB);
}

// count files of fileSize: block i (block bytes at `first` + i * block).
bool blockFiles(CExtractConfig& x, const char* format, size_t count, size_t first, size_t block, size_t fileSize,
                ByteView region, size_t index0 = 0)
{
    bool result = true;
    for (size_t i = 0; i < count; ++i) {
        ConfigFileBuffer file(fileSize);
        file.put(0, region, first + i * block, block);
        result = x.writeBuffer(IndexedName(format, index0 + i), file);
    }
    return result;
}

// The two-controller split: file 00 the header and the first half, file 01
// the second half, each with room for its trailing parts.
void splitTwoControllers(CExtractConfig& x, ByteView region, const char* name, size_t half, size_t size0, size_t size1)
{
    ConfigFileBuffer first(size0), second(size1);
    first.put(0, region, 0, 16 + half);
    second.put(0, region, 16 + half, half);
    x.writeBuffer(IndexedName(name, 0), first);
    x.writeBuffer(IndexedName(name, 1), second);
}

bool sysopt(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    ConfigFileBuffer first(l.sysoptHead + l.sysoptTail);
    first.put(0, region, 0, l.sysoptHead);
    first.put(l.sysoptHead, region, l.sysoptTailAt, l.sysoptTail);
    x.writeBuffer("sysopt0.dat", first);
    return blockFiles(x, "sysopt%x.dat", 4, l.sysoptHead, 0x21800, 0x21810, region, 1);
}

void ldhkt(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    const size_t h = l.ldhkt;
    ConfigFileBuffer first(h + 0x90), second(h + 16);
    first.put(0, region, 0, 16 + h);
    first.put(16 + h, region, 16 + 2 * h, 0x80);
    second.put(0, region, 16 + h, h);
    x.writeBuffer("ldhkt00.dat", first);
    x.writeBuffer("ldhkt01.dat", second);
}

bool extdev(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    bool result = true;
    for (size_t i = 0; i < l.extdevFiles; ++i) {
        ConfigFileBuffer file(l.extdevFirst + l.extdevSecond);
        file.put(0, region, 16 + i * l.extdevFirst, l.extdevFirst);
        file.put(l.extdevFirst, region, l.extdevSecondAt + i * l.extdevSecond, l.extdevSecond);
        result = x.writeBuffer(IndexedName("extdev%02x.dat", i), file);
    }
    return result;
}

void cpypnt(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    if (l.cpypntOnly) {
        x.writeSpan("cpypnt00.dat", region, 0, l.cpypntOnly);
        return;
    }
    const size_t h = l.cpypntHalf, t = l.cpypntTail;
    ConfigFileBuffer first(h + t + 64), second(h + t + 16);
    first.put(0, region, 0, 16 + h);
    first.put(16 + h, region, 16 + 2 * h, t);
    first.put(16 + h + t, region, 16 + 2 * h + 2 * t, 48);
    second.put(0, region, 16 + h, h);
    second.put(h, region, 16 + 2 * h + t, t);
    x.writeBuffer("cpypnt00.dat", first);
    x.writeBuffer("cpypnt01.dat", second);
}

bool mngvds(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    bool result = true;
    for (size_t i = 0; i < 8; ++i)
        result = x.writeSpan(IndexedName("mngvds%x.dat", i), region, 16 + i * l.mngvds, l.mngvds);
    return result;
}

bool alubind(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    const size_t a = l.alubindAt, b = l.alubind;
    x.writeSpan("alubind00.dat", region, a, b + 16);
    blockFiles(x, "alubind%02x.dat", 7, a + 16 + b, b, b + 16, region, 1);
    x.writeSpan("aluid2index.dat", region, a + 16 + 8 * b, b + 16);
    return x.writeSpan("aluindex2id.dat", region, a + 32 + 9 * b, 1040);
}

bool rsg(CExtractConfig& x, const RegionLayout& l, ByteView copyA, ByteView copyB)
{
    bool result = true;
    for (size_t k = 0; k < 11; ++k) {
        const std::string name = k < 4    ? IndexedName("rsgldv%02x.dat", k)
                                 : k < 8  ? IndexedName("rsgvdv%02x.dat", k - 4)
                                 : k == 8 ? std::string("rsgprt00.dat")
                                          : IndexedName("rsghstgrp%02x.dat", k - 9);
        const ByteView from = x.org({56, uint8_t(5 + k)}) ? copyB : copyA;
        result = x.writeSpan(name, from, l.rsg[k].offset, l.rsg[k].length);
    }
    return result;
}

bool ldevNickname(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    const size_t m = l.nicknameBitmap, p = l.nicknameHead, q = l.nicknameBody;
    x.writeSpan("ldevnickname_bmp.dat", region, 16, m);
    bool result = true;
    for (size_t i = 0; i < 16; ++i) {
        ConfigFileBuffer file(p + q + 16);
        file.put(0, region, 16 + m + i * p, p);
        file.put(p, region, 16 + m + 16 * p + i * q, q);
        result = x.writeBuffer(IndexedName("ldevnickname%x0.dat", i), file);
    }
    return result;
}

bool vidvrmap(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    ConfigFileBuffer file(l.vidvrmap + 16);
    file.put(0, region, 16, l.vidvrmap);
    file.put(l.vidvrmap, region, 8, 4);
    return x.writeBuffer("vidvrmap.dat", file);
}

bool weblpr(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    const size_t y = l.weblpr, at = 16 + 2 * y;
    ConfigFileBuffer first(2688);
    first.put(0, region, at, 2560);
    first.put(2564, region, at + 2564, 4);
    x.writeBuffer("weblpr00.dat", first);
    bool result = true;
    for (size_t k = 1; k <= 2; ++k) {
        ConfigFileBuffer file(y + 16);
        file.put(0, region, 16 + (k - 1) * y, y);
        file.put(y, region, at + 2560, 4);
        result = x.writeBuffer(IndexedName("weblpr%02x.dat", k), file);
    }
    return result;
}

bool opnpath(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    const size_t groups = l.opnpathGroups, slot = l.opnpathSlot, block = l.opnpathBlock;
    const size_t heads = 16 + groups * slot + 16; // the head of the second part
    const size_t blocks = heads + groups * 256;
    for (size_t i = 0; i < l.opnpathFiles; ++i) {
        ConfigFileBuffer file(blocks + groups * block);
        file.put(0, region, 16, 16);
        file.put(heads - 16, region, l.opnpathE, 16);
        for (size_t j = 0; j < groups; ++j) {
            const size_t g = groups * i + j;
            // Each slot takes the first 0x6000 bytes of its path block.
            file.put(16 + j * slot, region, 0x20 + g * slot, 0x6000);
            file.put(heads + j * 256, region, l.opnpathE + 16 + g * 256, 256);
            file.put(blocks + j * block, region, l.opnpathC + g * block, block);
        }
        x.writeBuffer(IndexedName("opnpath%02x.dat", i), file);
    }
    return x.writeSpan("fport.dat", region, l.fportAt, l.fport);
}

} // namespace

bool CutSection(CExtractConfig& x, const RegionLayout& l, ByteView image, const char* tag, const SectionPiece* pieces,
                size_t count)
{
    size_t at = 0;
    if (!FindTableTag(image, 0, image.size(), tag, at)) return true;
    const ByteView data = image.sub(at + kTableHeader, image.size());
    const int c = l.column;
    for (size_t i = 0; i < count; ++i) {
        const SectionPiece& p = pieces[i];
        const size_t start = p.start[c];
        const size_t length = p.end[c] > start ? p.end[c] - start : 0;
        const ByteView region = data.sub(start, data.size());
        const ByteView copyB = data.sub(p.startB[c], data.size());
        switch (p.cut) {
        case RegionCut::Whole: x.writeSpan(p.name, data, start, length); break;
        case RegionCut::Cpygrp: x.writeSpan(p.name, x.org({49, 23}) ? copyB : region, 0, p.startB[c] - start); break;
        default: CutRegion(x, l, p.cut, region, copyB, length); break;
        }
    }
    return true;
}

bool CutRegion(CExtractConfig& x, const RegionLayout& l, RegionCut cut, ByteView region, ByteView copyB, size_t)
{
    switch (cut) {
    case RegionCut::Whole:
    case RegionCut::Cpygrp:
    case RegionCut::CnfDmp4Head: return true;
    case RegionCut::Chextnt: return x.WriteChannelExtents(region);
    case RegionCut::Dhchap: return cutFiles(x, l.dhchap, region, copyB);
    case RegionCut::Dkacnt: return cutFiles(x, l.dkacnt, region, copyB);
    case RegionCut::Exlut: return cutFiles(x, l.exlut, region, copyB);
    case RegionCut::Mngpdv: return cutFiles(x, l.mngpdv, region, copyB);
    case RegionCut::Pdevcnt:
        if (l.pdevcntSecond) {
            splitTwoControllers(x, region, "pdevcnt%02x.dat", l.pdevcnt, l.pdevcnt + 32, l.pdevcnt + 16);
        } else {
            ConfigFileBuffer file(l.pdevcnt + 32);
            file.put(0, region, 0, 16 + l.pdevcnt);
            x.writeBuffer("pdevcnt00.dat", file);
        }
        return true;
    case RegionCut::Sysopt: return sysopt(x, l, region);
    case RegionCut::Ldhkt: ldhkt(x, l, region); return true;
    case RegionCut::Hddcnf: return cutFiles(x, l.hddcnf, region, copyB);
    case RegionCut::Extdev: {
        const bool result = extdev(x, l, region);
        cutFiles(x, l.extwwn, region, copyB);
        return result;
    }
    case RegionCut::Cpypnt: cpypnt(x, l, region); return true;
    case RegionCut::Mngvds: return mngvds(x, l, region);
    case RegionCut::Alubind: return alubind(x, l, region);
    case RegionCut::Rsg: return rsg(x, l, region, copyB);
    case RegionCut::LdevNickname: return ldevNickname(x, l, region);
    case RegionCut::Ldevprp: return cutFiles(x, l.ldevprp, region, copyB);
    case RegionCut::Lunsec: return cutFiles(x, l.lunsec, region, copyB);
    case RegionCut::Vidldev: return cutFiles(x, l.vidldev, region, copyB);
    case RegionCut::Vidvldev: return cutFiles(x, l.vidvldev, region, copyB);
    case RegionCut::Vidvrmap: return vidvrmap(x, l, region);
    case RegionCut::Vtorldev: return cutFiles(x, l.vtorldev, region, copyB);
    case RegionCut::Weblpr: return weblpr(x, l, region);
    case RegionCut::Alua: return cutFiles(x, l.alua, region, copyB);
    case RegionCut::Opnpath: return opnpath(x, l, region);
    case RegionCut::Devgrp: return cutFiles(x, l.devgrp, region, copyB);
    case RegionCut::Snapshotset: return cutFiles(x, l.snapshotset, region, copyB);
    case RegionCut::Aluahg: cutFiles(x, l.aluahgHead, region, copyB); return cutFiles(x, l.aluahgLun, region, copyB);
    }
    return true;
}

} // namespace dmpcnv
