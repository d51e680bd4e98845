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

constexpr size_t LAYOUT_COLUMNS = 3;

// A region of a section: its start and end (0: the cut fixes its length) in
// each layout's column, and for the two-copy regions the start of copy B.
struct SectionPiece {
    const char* name;
    RegionCut cut;
    uint32_t start[LAYOUT_COLUMNS];
    uint32_t end[LAYOUT_COLUMNS];
    uint32_t startB[LAYOUT_COLUMNS];
};

// A piece of a cut file: `length` bytes from `from` in the region, put at `to`;
// each further file of a run takes them `step` bytes further on.
struct CutPiece {
    size_t to = 0, from = 0, length = 0, step = 0;
};

// A run of `files` files cut from a region, named by the format `name` with
// index0, index0 + 1, ...: each `size` bytes, its pieces over the fill (size 0:
// the first piece alone, as far as the region holds it). With `fromCopyB`, file
// i is cut from copy B while the org bit copyB + i is set.
struct FileCut {
    const char* name = "";
    size_t files = 1, index0 = 0, size = 0;
    CutPiece pieces[3] = {};
    bool fromCopyB = false;
    OrgBit copyB = {0, 0};
};

// The constants of the region cuts in one layout; a cut of whole files is a
// row (or a few), those the same in every layout standing here as defaults.
struct RegionLayout {
    int column = 0; // of the section tables
    FileCut dhchap;
    FileCut dkacnt[2] = {
        {.name = "dkacnt00.dat",
         .size = 150896,
         .pieces = {{.to = 0, .from = 0, .length = 32},
                    {.to = 32, .from = 48, .length = 150848},
                    {.to = 150880, .from = 301744, .length = 4}}},
        {.name = "dkacnt01.dat",
         .size = 150880,
         .pieces = {{.to = 0, .from = 32, .length = 16},
                    {.to = 16, .from = 150896, .length = 150848},
                    {.to = 150864, .from = 301748, .length = 4}}},
    };
    FileCut exlut;
    FileCut mngpdv;
    FileCut pdevcnt[2]; // the second, pdevcnt01.dat, in layouts of two controllers
    FileCut sysopt[2];  // sysopt0.dat from a head and a tail, then sysopt1-4.dat
    FileCut ldhkt[2];
    // hddcnf.dat, then hddcnf01-07.dat.
    FileCut hddcnf[2] = {
        {.name = "hddcnf.dat",
         .size = 0x204E0,
         .pieces = {{.to = 0, .from = 0x4E0, .length = 0x10000},
                    {.to = 0x10000, .from = 0x804E0, .length = 0x10000},
                    {.to = 0x20000, .from = 0, .length = 0x4E0}}},
        {.name = "hddcnf%02x.dat",
         .files = 7,
         .index0 = 1,
         .size = 0x204E0,
         .pieces = {{.to = 0, .from = 0x104E0, .length = 0x10000, .step = 0x10000},
                    {.to = 0x10000, .from = 0x904E0, .length = 0x10000, .step = 0x10000}}},
    };
    FileCut extdev;
    FileCut extwwn; // the eight extwwn files inside the extdev region
    FileCut cpypnt[2];
    FileCut mngvds;
    FileCut alubind[4];      // alubind00-07.dat, aluid2index.dat, aluindex2id.dat
    FileCut rsg[4];          // rsgldv00-03, rsgvdv00-03, rsgprt00, rsghstgrp00-01, each from either copy
    FileCut ldevnickname[2]; // the bitmap, then ldevnickname00-f0.dat
    FileCut ldevprp = {.name = "ldevprp%x.dat",
                       .files = 16,
                       .size = 0x30210,
                       .pieces = {{.to = 0, .from = 16, .length = 0x30000, .step = 0x30000}}};
    FileCut lunsec;
    FileCut vidldev;
    // The head of vidvldev00.dat, then vidvldev01-04.dat.
    FileCut vidvldev[2] = {
        {.name = "vidvldev00.dat", .size = 32, .pieces = {{.to = 0, .from = 0, .length = 4}}},
        {.name = "vidvldev%02x.dat",
         .files = 4,
         .index0 = 1,
         .size = 0x40010,
         .pieces = {{.to = 0, .from = 16, .length = 0x40000, .step = 0x40000}}},
    };
    FileCut vidvrmap;
    FileCut vtorldev = {.name = "vtorldev%02x.dat",
                        .files = 8,
                        .size = 0x40010,
                        .pieces = {{.to = 0, .from = 16, .length = 0x40000, .step = 0x40000}},
                        .fromCopyB = true,
                        .copyB = {78, 9}};
    FileCut weblpr[2];
    FileCut alua;
    // opnpath files: groups of paths per file, each in a slot of the file.
    size_t opnpathFiles, opnpathGroups, opnpathSlot, opnpathE, opnpathC, opnpathBlock;
    FileCut fport;
    FileCut devgrp = {.name = "devgrp00.dat",
                      .size = 0x14120,
                      .pieces = {{.to = 0, .from = 16, .length = 0x14110}},
                      .fromCopyB = true,
                      .copyB = {49, 22}};
    FileCut snapshotset = {.name = "snapshotset%02x.dat",
                           .files = 256,
                           .pieces = {{.to = 0, .from = 0, .length = 0x40000, .step = 0x40000}}};
    FileCut aluahgHead[2] = {
        {.name = "aluahgentry.dat", .pieces = {{.to = 0, .from = 16, .length = 512}}},
        {.name = "aluahgpthg.dat", .pieces = {{.to = 0, .from = 528, .length = 0x4000}}},
    };
    FileCut aluahgLun;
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
