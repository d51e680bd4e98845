#include "dumpconv/extract_regions.h"

#include "dumpconv/extract_handlers.h"

namespace dmpcnv {
namespace {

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
    auto twoCopies = [&](OrgBit bit) { return x.org(bit) ? copyB : region; };
    switch (cut) {
    case RegionCut::Whole:
    case RegionCut::Cpygrp:
    case RegionCut::CnfDmp4Head: return true;
    case RegionCut::Chextnt: return x.WriteChannelExtents(region);
    case RegionCut::Dhchap: return blockFiles(x, "dhchap%02x.dat", l.dhchapFiles, 16, 0x161E0, 0x161F0, region);
    case RegionCut::Dkacnt: {
        ConfigFileBuffer first(150896), second(150880);
        first.put(0, region, 0, 32);
        first.put(32, region, 48, 150848);
        first.put(150880, region, 301744, 4);
        second.put(0, region, 32, 16);
        second.put(16, region, 150896, 150848);
        second.put(150864, region, 301748, 4);
        x.writeBuffer("dkacnt00.dat", first);
        return x.writeBuffer("dkacnt01.dat", second);
    }
    case RegionCut::Exlut: return x.writeSpan("exlut00.dat", region, 16, l.exlut);
    case RegionCut::Mngpdv: return blockFiles(x, "mngpdv%02x.dat", 2, 16, l.mngpdv, l.mngpdv + 16, region);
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
    case RegionCut::Hddcnf: {
        bool result = true;
        for (size_t i = 0; i < 8; ++i) {
            ConfigFileBuffer file(0x204E0);
            file.put(0, region, 0x4E0 + i * 0x10000, 0x10000);
            file.put(0x10000, region, 0x804E0 + i * 0x10000, 0x10000);
            if (i == 0) file.put(0x20000, region, 0, 0x4E0);
            result = x.writeBuffer(i == 0 ? std::string("hddcnf.dat") : IndexedName("hddcnf%02x.dat", i), file);
        }
        return result;
    }
    case RegionCut::Extdev: {
        const bool result = extdev(x, l, region);
        for (size_t i = 0; i < 8; ++i)
            x.writeSpan(IndexedName("extwwn%02x.dat", i), region, l.wwnAt + i * l.wwnSize, l.wwnSize);
        return result;
    }
    case RegionCut::Cpypnt: cpypnt(x, l, region); return true;
    case RegionCut::Mngvds: return mngvds(x, l, region);
    case RegionCut::Alubind: return alubind(x, l, region);
    case RegionCut::Rsg: return rsg(x, l, region, copyB);
    case RegionCut::LdevNickname: return ldevNickname(x, l, region);
    case RegionCut::Ldevprp: return blockFiles(x, "ldevprp%x.dat", 16, 16, 0x30000, 0x30210, region);
    case RegionCut::Lunsec: return blockFiles(x, "lunsec%02x.dat", l.lunsecFiles, 16, 0x1AA10, 0x1AA20, region);
    case RegionCut::Vidldev: return blockFiles(x, "vidldev%02x.dat", 16, 16, l.vidldev, l.vidldev + 16, region);
    case RegionCut::Vidvldev: {
        ConfigFileBuffer head(32);
        head.put(0, region, 0, 4);
        x.writeBuffer("vidvldev00.dat", head);
        return blockFiles(x, "vidvldev%02x.dat", 4, 16, 0x40000, 0x40010, region, 1);
    }
    case RegionCut::Vidvrmap: return vidvrmap(x, l, region);
    case RegionCut::Vtorldev: {
        bool result = true;
        for (size_t i = 0; i < 8; ++i) {
            ConfigFileBuffer file(0x40010);
            file.put(0, twoCopies({78, uint8_t(9 + i)}), 16 + i * 0x40000, 0x40000);
            result = x.writeBuffer(IndexedName("vtorldev%02x.dat", i), file);
        }
        return result;
    }
    case RegionCut::Weblpr: return weblpr(x, l, region);
    case RegionCut::Alua: {
        ConfigFileBuffer file(l.alua + 16);
        file.put(0, twoCopies({78, 0}), 16, l.alua);
        return x.writeBuffer("alua00.dat", file);
    }
    case RegionCut::Opnpath: return opnpath(x, l, region);
    case RegionCut::Devgrp: {
        ConfigFileBuffer file(0x14120);
        file.put(0, twoCopies({49, 22}), 16, 0x14110);
        return x.writeBuffer("devgrp00.dat", file);
    }
    case RegionCut::Snapshotset: {
        bool result = true;
        for (size_t i = 0; i < 256; ++i)
            result = x.writeSpan(IndexedName("snapshotset%02x.dat", i), region, i * 0x40000, 0x40000);
        return result;
    }
    case RegionCut::Aluahg: {
        x.writeSpan("aluahgentry.dat", region, 16, 512);
        x.writeSpan("aluahgpthg.dat", region, 528, 0x4000);
        bool result = true;
        for (size_t i = 0; i < l.aluahgLuns; ++i)
            result = x.writeSpan(IndexedName("aluahglun%02x.dat", i), region, 0x4210 + i * 0x40000, 0x40000);
        return result;
    }
    }
    return true;
}

} // namespace dmpcnv
