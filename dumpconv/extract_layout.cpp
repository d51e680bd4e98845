/*
 * Sets the descriptors of three tables that do not differ between layouts, so that their constants
 * are written only once.
 */
#include "dumpconv/extract_layout.h"

namespace dmpcnv {

void FillSharedTables(TableLayout& l)
{
    // A file is one block plus 16 bytes: 0x20000 + 0x10 = 0x20010.
    l.vdv2hdv = {.name = "vdv2hdv%x.dat",
                 .pairs = MakeOrgPairs({{5, 26, 1}, {24, 1, 3}}),
                 .blocks = 4,
                 .blockSize = 0x20000,
                 .source = 16,
                 .fileSize = 0x20010,
                 .mirrorFrom = 0x80058};
    l.actmn = WholeBlockTable("actmn.dat", MakeOrgPairs({{127, 1, 1}}), 0x10830);
    l.own = {.name = "own%02x.dat",
             .pairs = {},
             .blocks = 8,
             .blockSize = 0x40000,
             .source = 0,
             .fileSize = 0x40000,
             .noMirror = true};
}

} // namespace dmpcnv
