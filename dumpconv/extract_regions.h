// The sections cut region by region (the SORNA and the newer family): each
// region of a section is a kind of cut with one column of offsets per memory
// layout, and each kind one routine over the layout's constants. Every read
// goes through ByteView, so a region cut short by the end of its image leaves
// the fill in its files.
#pragma once

#include "dumpconv/extract_config.h"

#include <cstddef>
#include <cstdint>

namespace dmpcnv {

enum class RegionCut {
    Whole, // [start, end) as one file
    Chextnt,
    Dhchap,
    Dkacnt,
    Exlut,
    Mngpdv,
    Pdevcnt,
    Sysopt,
    Ldhkt,
    Hddcnf,
    Extdev,
    Cpypnt,
    Mngvds,
    Alubind,
    Rsg,
    LdevNickname,
    Ldevprp,
    Lunsec,
    Vidldev,
    Vidvldev,
    Vidvrmap,
    Vtorldev,
    Weblpr,
    Alua,
    Opnpath,
    CnfDmp4Head, // nothing written
    Devgrp,
    Cpygrp,
    Snapshotset,
    Aluahg,
};

constexpr size_t kLayoutColumns = 3;

// A region of a section: its start and end (0: the cut fixes its length) in
// each layout's column, and for the two-copy regions the start of copy B.
struct SectionPiece {
    const char* name;
    RegionCut cut;
    uint32_t start[kLayoutColumns];
    uint32_t end[kLayoutColumns];
    uint32_t startB[kLayoutColumns];
};

struct Span {
    uint32_t offset, length;
};

// The constants of the region cuts in one layout.
struct RegionLayout {
    int column; // of the section tables
    size_t dhchapFiles;
    size_t exlut;  // bytes of exlut00.dat
    size_t mngpdv; // block of each mngpdv file
    size_t pdevcnt;
    bool pdevcntSecond; // pdevcnt01.dat too
    size_t sysoptHead, sysoptTailAt, sysoptTail;
    size_t ldhkt;
    size_t extdevFiles, extdevFirst, extdevSecondAt, extdevSecond;
    size_t wwnAt, wwnSize; // the eight extwwn files inside the extdev region
    size_t cpypntHalf, cpypntTail;
    size_t cpypntOnly; // not 0: cpypnt00.dat alone, the region's first bytes
    size_t mngvds;
    size_t alubindAt, alubind;
    Span rsg[11]; // rsgldv00-03, rsgvdv00-03, rsgprt00, rsghstgrp00-01
    size_t nicknameBitmap, nicknameHead, nicknameBody;
    size_t lunsecFiles;
    size_t vidldev;
    size_t vidvrmap;
    size_t weblpr;
    size_t alua;
    // opnpath files: groups of paths per file, each in a slot of the file.
    size_t opnpathFiles, opnpathGroups, opnpathSlot, opnpathE, opnpathC, opnpathBlock;
    size_t fportAt, fport;
    size_t aluahgLuns;
};

// The section of that tag in the image, each piece in order; a missing tag
// writes nothing. Always true.
bool CutSection(CExtractConfig& x, const RegionLayout& l, ByteView image, const char* tag, const SectionPiece* pieces,
                size_t count);

// One region: from its start to the end of the image, copy B for the
// two-copy cuts, and the region's length (copy A's). The result of the
// region's last write, true for the cuts whose result is not kept.
bool CutRegion(CExtractConfig& x, const RegionLayout& l, RegionCut cut, ByteView region, ByteView copyB = {},
               size_t length = 0);

} // namespace dmpcnv
