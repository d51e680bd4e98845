/*
 * Cuts a tagged section of an image into configuration files, driven by two tables: the section's
 * pieces say where each region starts in the chosen column, and the layout's FileCut rows say
 * which bytes of it go into which file. CutSection finds the tag and walks the pieces in order,
 * writing plain spans itself and handing the rest to CutRegion, which picks the rows for the kind
 * of cut. Offsets in the rows count from the region's start, not from the image's.
 */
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
            // Copy A or B is chosen for each file by itself, so one run can mix them: for
            // vtorldev, with {78, 9}, file 0 follows bit 9 of word 78 and file 3 bit 12.
            const bool b = c.fromCopyB && x.org({c.copyB.word, uint8_t(c.copyB.bit + i)});
            const ByteView from = b ? copyB : region;
            const std::string name = IndexedName(c.name, c.index0 + i);
            if (c.size == 0) {
                const CutPiece& p = c.pieces[0];
                result = x.writeSpan(name, from, p.from + i * p.step, p.length);
                continue;
            }
            ConfigFileBuffer file(c.size);
            // Example: hddcnf%02x.dat has index0 1, so i = 2 writes hddcnf03.dat, its first piece
            // from 0x104E0 + 2 * 0x10000 = 0x304E0 and its second from 0xB04E0. Unused piece slots
            // have length 0.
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

bool opnpath(CExtractConfig& x, const RegionLayout& l, ByteView region)
{
    const size_t groups = l.opnpathGroups, slot = l.opnpathSlot, block = l.opnpathBlock;
    // Each file is a 16-byte head, one slot per group, a second 16-byte head, 256 bytes per group,
    // then one block per group.
    const size_t heads = 16 + groups * slot + 16; // the head of the second part
    const size_t blocks = heads + groups * 256;
    for (size_t i = 0; i < l.opnpathFiles; ++i) {
        ConfigFileBuffer file(blocks + groups * block);
        file.put(0, region, 16, 16);
        file.put(heads - 16, region, l.opnpathE, 16);
        for (size_t j = 0; j < groups; ++j) {
            // Groups are numbered on across the files: with 8 per file, j = 3 of file 2 is group
            // 19.
            const size_t g = groups * i + j;
            // Each slot takes the first 0x6000 bytes of its path block.
            file.put(16 + j * slot, region, 0x20 + g * slot, 0x6000);
            file.put(heads + j * 256, region, l.opnpathE + 16 + g * 256, 256);
            file.put(blocks + j * block, region, l.opnpathC + g * block, block);
        }
        x.writeBuffer(IndexedName("opnpath%02x.dat", i), file);
    }
    return cutFiles(x, l.fport, region, {});
}

} // namespace

bool CutSection(CExtractConfig& x, const RegionLayout& l, ByteView image, const char* tag, const SectionPiece* pieces,
                size_t count)
{
    size_t at = 0;
    if (!FindTableTag(image, 0, image.size(), tag, at)) return true;
    const ByteView data = image.sub(at + TABLE_HEADER, image.size());
    const int c = l.column;
    for (size_t i = 0; i < count; ++i) {
        const SectionPiece& p = pieces[i];
        const size_t start = p.start[c];
        // An end of 0 gives length 0 here instead of wrapping round to a huge unsigned value.
        const size_t length = p.end[c] > start ? p.end[c] - start : 0;
        const ByteView region = data.sub(start, data.size());
        const ByteView copyB = data.sub(p.startB[c], data.size());
        switch (p.cut) {
        case RegionCut::Whole: x.writeSpan(p.name, data, start, length); break;
        // Copy A ends where copy B starts, which gives the length used for both: 0x144380 -
        // 0x128260 = 0x1C120 in column 0.
        case RegionCut::Cpygrp: x.writeSpan(p.name, x.org({49, 23}) ? copyB : region, 0, p.startB[c] - start); break;
        default: CutRegion(x, l, p.cut, region, copyB, length); break;
        }
    }
    return true;
}

bool CutRegion(CExtractConfig& x, const RegionLayout& l, RegionCut cut, ByteView region, ByteView copyB, size_t)
{
    switch (cut) {
    // Whole and Cpygrp need the piece's name, which CutSection has and this function is not given,
    // so they write nothing here.
    case RegionCut::Whole:
    case RegionCut::Cpygrp:
    case RegionCut::CnfDmp4Head: return true;
    case RegionCut::Chextnt: return x.WriteChannelExtents(region);
    case RegionCut::Dhchap: return cutFiles(x, l.dhchap, region, copyB);
    case RegionCut::Dkacnt: return cutFiles(x, l.dkacnt, region, copyB);
    case RegionCut::Exlut: return cutFiles(x, l.exlut, region, copyB);
    case RegionCut::Mngpdv: return cutFiles(x, l.mngpdv, region, copyB);
    case RegionCut::Pdevcnt: cutFiles(x, l.pdevcnt, region, copyB); return true;
    case RegionCut::Sysopt: return cutFiles(x, l.sysopt, region, copyB);
    case RegionCut::Ldhkt: cutFiles(x, l.ldhkt, region, copyB); return true;
    case RegionCut::Hddcnf: return cutFiles(x, l.hddcnf, region, copyB);
    case RegionCut::Extdev: {
        // The extwwn files are cut from the same region, but their result is dropped and that of
        // extdev returned.
        const bool result = cutFiles(x, l.extdev, region, copyB);
        cutFiles(x, l.extwwn, region, copyB);
        return result;
    }
    case RegionCut::Cpypnt: cutFiles(x, l.cpypnt, region, copyB); return true;
    case RegionCut::Mngvds: return cutFiles(x, l.mngvds, region, copyB);
    case RegionCut::Alubind: return cutFiles(x, l.alubind, region, copyB);
    case RegionCut::Rsg: return cutFiles(x, l.rsg, region, copyB);
    case RegionCut::LdevNickname: return cutFiles(x, l.ldevnickname, region, copyB);
    case RegionCut::Ldevprp: return cutFiles(x, l.ldevprp, region, copyB);
    case RegionCut::Lunsec: return cutFiles(x, l.lunsec, region, copyB);
    case RegionCut::Vidldev: return cutFiles(x, l.vidldev, region, copyB);
    case RegionCut::Vidvldev: return cutFiles(x, l.vidvldev, region, copyB);
    case RegionCut::Vidvrmap: return cutFiles(x, l.vidvrmap, region, copyB);
    case RegionCut::Vtorldev: return cutFiles(x, l.vtorldev, region, copyB);
    case RegionCut::Weblpr: return cutFiles(x, l.weblpr, region, copyB);
    case RegionCut::Alua: return cutFiles(x, l.alua, region, copyB);
    case RegionCut::Opnpath: return opnpath(x, l, region);
    case RegionCut::Devgrp: return cutFiles(x, l.devgrp, region, copyB);
    case RegionCut::Snapshotset: return cutFiles(x, l.snapshotset, region, copyB);
    case RegionCut::Aluahg: cutFiles(x, l.aluahgHead, region, copyB); return cutFiles(x, l.aluahgLun, region, copyB);
    }
    return true;
}

} // namespace dmpcnv
