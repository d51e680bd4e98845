// The SORNA family's files in its three layouts: tables with their copies
// and holes, section regions, copy pairs, the volume map, and images cut short.
#include "tests/dumpconv/extract_support.h"

#include "dumpconv/extract_sorna.h"

namespace dctest {
namespace {

// The offsets a layout's checks read, written out by hand.
struct Layout {
    const char* name;
    // The number handed to extractInMemory, which chooses the layout the extractor works with.
    uint32_t type;
    size_t hdevprp, hv;                      // hdevprp block; H of abreshv
    size_t rescnd, rescndHole, rescndTail;   // file size; the 0xFF hole after the blocks; the 0xFF tail
    // chapFiles may exceed chapBlocks: MMEM has 16 blocks but 128 files, and the files without a
    // block are expected to be all zero bytes.
    size_t chapBlocks, chapFiles, envmon;    // iSCSI_INIINF blocks and files; envmon bytes after the tag
    size_t mngvdsAt, mngvds, rsgA, rsgB;     // RCF_CNFDMP1
    // Counted from rsgA or rsgB. Four rsgldv blocks and four rsgvdv blocks of 0x20000 come first,
    // after 16 bytes, so in MMEM rsgprtAt is 0x10 + 4 * 0x8000 + 4 * 0x20000 = 0xA0010.
    size_t rsgprtAt, rsgprt, rsgldv;         // inside the rsg copies
    // Four blocks of 0x21800 lie between head and tail, so sysoptTail is sysoptHead + 4 * 0x21800;
    // for HMEM 16976 + 548864 = 565840.
    size_t sysoptAt, sysoptHead, sysoptTail; // sysopt region, H and J
    // end1 is the whole section's length. It ends with the second rsg copy, so it equals rsgB +
    // (rsgB - rsgA): for HMEM 0x253E178 + 0x140410 = 0x267E588.
    size_t extdevAt, alubindAt, alubindA, alubindB, cpypntAt, pdevcntAt, pdevcnt, end1;
    // end2 is where the second alua copy stops, aluaB + 16 + alua: for SMEM 0x9BDB50 + 0x10 +
    // 0x4000 = 0x9C1B60.
    size_t vtorA, vtorB, nickM, nickP, nickQ, aluaA, aluaB, alua, weblprAt, weblpr, vidvrmapAt, vidvrmap, end2;
    // Two devgrp copies of 0x14120 bytes are followed by two cpygrp copies of 0x1C120 up to end4.
    // For MMEM that gives 0x40020 + 0x28240 = 0x68260, and 0x68260 + 0x38240 = 0xA04A0.
    size_t devgrpA, cpygrpA, end4; // RCF_CNFDMP4
    // Block regions: start and block (or bytes) of ldhkt, mngpdv, exlut, vidldev; file counts.
    size_t ldhktAt, ldhkt, mngpdvAt, mngpdv, exlutAt, exlut, vidldevAt, vidldev, vidvldevAt, lunsecAt;
    size_t dhchapFiles, lunsecFiles;
};

// clang-format off
const Layout kLayouts[] = {
    {.name = "HMEM", .type = 11, .hdevprp = 0x28000, .hv = 0x10000, .rescnd = 50544, .rescndHole = 49696,
     .rescndTail = 50352, .chapBlocks = 128, .chapFiles = 128, .envmon = 2304, .mngvdsAt = 0x162FE30,
     .mngvds = 0x27000, .rsgA = 0x23FDD68, .rsgB = 0x253E178, .rsgprtAt = 0x100010, .rsgprt = 1024,
     .rsgldv = 0x20000, .sysoptAt = 0x4861F0, .sysoptHead = 16976, .sysoptTail = 565840, .extdevAt = 0x60A360,
     .alubindAt = 0x1779E70, .alubindA = 0x200010, .alubindB = 0x40000, .cpypntAt = 0x15E77F0,
     .pdevcntAt = 0x422D30, .pdevcnt = 0x30000, .end1 = 0x267E588, .vtorA = 0xF811C0, .vtorB = 0x11E3870,
     .nickM = 0x2010, .nickP = 0x8000, .nickQ = 0x20000, .aluaA = 0x11A3860, .aluaB = 0x13E3880, .alua = 0x40000,
     .weblprAt = 0x11811D0, .weblpr = 69120, .vidvrmapAt = 0xF3FF70, .vidvrmap = 4672, .end2 = 0x1423890,
     .devgrpA = 0x100020, .cpygrpA = 0x128260, .end4 = 0x1604A0, .ldhktAt = 0x512000, .ldhkt = 0x34000,
     .mngpdvAt = 0x3BA670, .mngpdv = 0x34000, .exlutAt = 0x368C00, .exlut = 0x40010, .vidldevAt = 0xC39BD0,
     .vidldev = 0x20000, .vidvldevAt = 0xE3EF30, .lunsecAt = 0x582040, .dhchapFiles = 32, .lunsecFiles = 64},
    {.name = "MMEM", .type = 14, .hdevprp = 0xA000, .hv = 0x4000, .rescnd = 49776, .rescndHole = 49488,
     .rescndTail = 49584, .chapBlocks = 16, .chapFiles = 128, .envmon = 2304, .mngvdsAt = 0x13042B0,
     .mngvds = 0xC600, .rsgA = 0x1CBE8E8, .rsgB = 0x1D66978, .rsgprtAt = 0xA0010, .rsgprt = 128, .rsgldv = 0x8000,
     .sysoptAt = 0x1A1A00, .sysoptHead = 16960, .sysoptTail = 565824, .extdevAt = 0x2DEB60, .alubindAt = 0x136BAF0,
     .alubindA = 0x80010, .alubindB = 0x10000, .cpypntAt = 0x12BBC70, .pdevcntAt = 0x13E540, .pdevcnt = 0x30000,
     .end1 = 0x1E0EA08, .vtorA = 0x61A390, .vtorB = 0x82C440, .nickM = 0x810, .nickP = 0x2000, .nickQ = 0x8000,
     .aluaA = 0x824430, .aluaB = 0xA2C450, .alua = 0x8000, .weblprAt = 0x81A3A0, .weblpr = 19200,
     .vidvrmapAt = 0x609300, .vidvrmap = 4224, .end2 = 0xA34460, .devgrpA = 0x40020, .cpygrpA = 0x68260,
     .end4 = 0xA04A0, .ldhktAt = 0x22D800, .ldhkt = 0x10800, .mngpdvAt = 0x11D2F0, .mngpdv = 0x10800,
     .exlutAt = 0xFD780, .exlut = 0x10010, .vidldevAt = 0x484E60, .vidldev = 0x8000, .vidvldevAt = 0x5082C0,
     .lunsecAt = 0x3A0840, .dhchapFiles = 4, .lunsecFiles = 8},
    {.name = "SMEM", .type = 15, .hdevprp = 0xA000, .hv = 0x4000, .rescnd = 12880, .rescndHole = 12624,
     .rescndTail = 12688, .chapBlocks = 8, .chapFiles = 8, .envmon = 768, .mngvdsAt = 0x12335B0, .mngvds = 0xC600,
     .rsgA = 0x1BEDA68, .rsgB = 0x1C91AB8, .rsgprtAt = 0xA0010, .rsgprt = 64, .rsgldv = 0x8000,
     .sysoptAt = 0x12B1C0, .sysoptHead = 16960, .sysoptTail = 565824, .extdevAt = 0x256320, .alubindAt = 0x129ADF0,
     .alubindA = 0x80010, .alubindB = 0x10000, .cpypntAt = 0x12213F0, .pdevcntAt = 0x112100, .pdevcnt = 0x18000,
     .end1 = 0x1D35B08, .vtorA = 0x5AFA90, .vtorB = 0x7BDB40, .nickM = 0x810, .nickP = 0x2000, .nickQ = 0x8000,
     .aluaA = 0x7B9B30, .aluaB = 0x9BDB50, .alua = 0x4000, .weblprAt = 0x7AFAA0, .weblpr = 19200,
     .vidvrmapAt = 0x59EA20, .vidvrmap = 4192, .end2 = 0x9C1B60, .devgrpA = 0x40020, .cpygrpA = 0x68260,
     .end4 = 0xA04A0, .ldhktAt = 0x1B6FC0, .ldhkt = 0x10800, .mngpdvAt = 0xF0EB0, .mngpdv = 0x10800,
     .exlutAt = 0xD13C0, .exlut = 0x10010, .vidldevAt = 0x41A600, .vidldev = 0x8000, .vidvldevAt = 0x49D9E0,
     .lunsecAt = 0x3A0840, .dhchapFiles = 2, .lunsecFiles = 4},
};
// clang-format on

constexpr size_t kHdevprpTag = 0x10000;

// Copies: 1 and 2 the tables' primary and mirror in dkcsm00, 3 to 5 sections
// 1 to 3 in dkcsm05, 6 section 4 in dkcsm09.
Images sornaDump(const Layout& l)
{
    // 16 leading bytes and 32 blocks, one of which is checked: hdevprp1a.dat comes from block
    // 0x1A, which is 26.
    const size_t hdevprpLength = 16 + 32 * l.hdevprp;
    // The first multiple of 0x10000 behind the table, counting the 24 bytes that precede its data.
    // For SMEM 0x10000 + 24 + 0x140010 = 0x150028 goes up to 0x160000.
    const size_t tables = (kHdevprpTag + 24 + hdevprpLength + 0xFFFF) & ~size_t(0xFFFF);
    const size_t chapLength = 16 + l.chapBlocks * 0x28020;
    // The iSCSI table is the last in this image and is written twice, so the size allows for two
    // copies, each with its 24 bytes.
    SmImage sm00(tables + 0x100000 + 2 * (24 + chapLength));
    // These pairs are the set bits; a pair that is not listed stays clear. spotChecks depends on
    // both kinds: (78, 9) is set and selects copy B, while (78, 10) is clear and selects copy A. A
    // pair added here can therefore change which copy an existing row must expect.
    sm00.orgBitmap(0, {{78, 9}, {56, 13}, {0, 1}, {1, 0}, {15, 31}, {84, 3}});
    sm00.table(kHdevprpTag, "RCF FXHDV G0", uint32_t(hdevprpLength), 1);
    // Both copies must fit before the next table at + 0x40000. The largest case, HMEM, needs 2 *
    // (24 + 0x10020) = 0x20070 bytes.
    sm00.mirrored(tables, "RCF ABHDV G0", uint32_t(l.hv + 0x20));
    sm00.mirrored(tables + 0x40000, "rcft_phrest ", uint32_t(l.rescnd));
    sm00.table(tables + 0x80000, "ENVMON  ", 0x1000, 1);
    // The second copy right after the table is no mirror: that is searched
    // only past the 128 files of 0x28030 bytes (8 in SMEM).
    sm00.mirrored(tables + 0x100000, "iSCSI_INIINF", uint32_t(chapLength));

    // Each section starts on a multiple of 0x10000 past the end of the one before. For SMEM the
    // first ends at 0x1D35B20, so s2 is 0x1D40000; the second takes 0x9D0000 after rounding, which
    // puts s3 at 0x2710000.
    const size_t s2 = (24 + l.end1 + 0xFFFF) & ~size_t(0xFFFF), s3 = s2 + ((24 + l.end2 + 0xFFFF) & ~size_t(0xFFFF));
    SmImage sm05(s3 + 0x10000);
    sm05.section(0, "RCF_CNFDMP1", l.end1, 3).section(s2, "RCF_CNFDMP2", l.end2, 4);
    // At 0x1000 bytes this section reaches only the start of opnpath00.dat.
    // OpnpathFilesGatherTheirPathGroups builds it at full length.
    sm05.section(s3, "RCF_CNFDMP3", 0x1000, 5);
    SmImage sm09(24 + l.end4);
    sm09.section(0, "RCF_CNFDMP4", l.end4, 6);
    return {{"dkcsm00.dmp", sm00.take()}, {"dkcsm05.dmp", sm05.take()}, {"dkcsm09.dmp", sm09.take()}};
}

// One expectation: the bytes of the file from at, length of them, equal those at offset from in
// the given copy. With copy 0 or 0xFF the bytes are a constant fill and from is not used.
struct Row {
    std::string file;
    size_t at, length;
    uint32_t copy; // 1 to 6 as in sornaDump; 0 zero bytes; 0xFF bytes of 0xFF
    size_t from;
};

// Rows aim at the places where a wrong offset, block size or copy would show: the first or last
// block of a table, the seam between two joined pieces, and the fill right behind the data. The
// expected offsets are worked out from the hand-written Layout, not asked of the extractor, so an
// error in the extractor's own constants cannot cancel itself out.
std::vector<Row> spotChecks(const Layout& l)
{
    // abreshv has 32 blocks of this size after 16 bytes. For HMEM b is 2048: block 30 starts at
    // 61456, its last 16 bytes from 63488 are zero in the file, and block 31 starts at 63504.
    const size_t b = l.hv / 32;
    // A table's first 16 bytes often go into file 00 alone. So ldhkt00.dat has its second piece at
    // 16 + ldhkt, while ldhkt01.dat is already zero at ldhkt; iscsichap00.dat has those 16 bytes
    // at its end instead. In sysopt, weblpr and vidvldev, file 0 holds other data, so file n takes
    // block n - 1. For extdev, 64 blocks of 0x1C000 after 16 bytes end at 0x700010, where the
    // blocks of 0x20000 begin; extdev3f.dat joins block 63 of both.
    std::vector<Row> rows = {
        {"hdevprp1a.dat", 8, l.hdevprp, 1, 16 + 26 * l.hdevprp},
        {"abreshv00.dat", 0, 16 + b, 2, 0},                     // block 0 by (1, 0), set
        {"abreshv00.dat", 16 + 30 * b, b - 16, 1, 16 + 30 * b}, // block 30 by (15, 30), clear
        {"abreshv00.dat", 31 * b, 16, 0, 0},                    // cleared inside block 30
        {"abreshv00.dat", 16 + 31 * b, b, 2, 16 + 31 * b},      // block 31 by (15, 31), set
        {"rescnd.dat", 0, 16, 1, 0},
        {"rescnd.dat", l.rescndHole, 16, 0xFF, 0},
        {"rescnd.dat", l.rescndTail, l.rescnd - l.rescndTail, 0xFF, 0},
        {"envmon.dat", 8, l.envmon, 1, 8},
        {"iscsichap03.dat", 0, 0x28020, 1, 16 + 3 * 0x28020},
        {"iscsichap00.dat", 0x28020, 16, 1, 0},
        {"iscsichap00.dat", 0, 0x28020, 1, 16},
        {dmpcnv::IndexedName("iscsichap%02x.dat", l.chapBlocks - 1), 0, 0x28020, 1, 16 + (l.chapBlocks - 1) * 0x28020},
        // RCF_CNFDMP1
        {"mngvds7.dat", 0, l.mngvds, 3, l.mngvdsAt + 16 + 7 * l.mngvds}, // to its last byte
        {"rsgldv01.dat", 0, l.rsgldv, 3, l.rsgA + 0x10 + l.rsgldv},      // (56, 6) clear: copy A
        {"rsgprt00.dat", 0, l.rsgprt, 3, l.rsgB + l.rsgprtAt},           // (56, 13) set: copy B
        {"rsgvdv03.dat", 0, 0x20000, 3, l.rsgA + 0x10 + 4 * l.rsgldv + 3 * 0x20000},
        {"chextnt03.dat", 0, 0x20020 - 96, 3, 0x150 + 3 * 0x20020},
        {"chextnt03.dat", 0x20020 - 96, 96, 0xFF, 0},
        {"chextnt03.dat", 0x20020, 16, 0, 0},
        {"chextnt02.dat", 0x20020, 16, 0, 0},
        {"sysopt0.dat", 0, l.sysoptHead, 3, l.sysoptAt},
        {"sysopt0.dat", l.sysoptHead, 2048, 3, l.sysoptAt + l.sysoptTail},
        {"sysopt4.dat", 0, 0x21800, 3, l.sysoptAt + l.sysoptHead + 3 * 0x21800},
        {"sysopt4.dat", 0x21800, 16, 0, 0},
        {"extdev3f.dat", 0, 0x1C000, 3, l.extdevAt + 16 + 63 * 0x1C000},
        {"extdev3f.dat", 0x1C000, 0x20000, 3, l.extdevAt + 0x700010 + 63 * 0x20000},
        {"extwwn07.dat", 0, 0x18000, 3, l.extdevAt + 0xF00020 + 7 * 0x18000},
        {"alubind00.dat", 0, 16 + l.alubindB, 3, l.alubindAt + l.alubindA},
        {"alubind07.dat", 0, l.alubindB, 3, l.alubindAt + l.alubindA + 16 + 7 * l.alubindB},
        {"alubind07.dat", l.alubindB, 16, 0, 0},
        {"aluindex2id.dat", 0, 1040, 3, l.alubindAt + l.alubindA + 32 + 9 * l.alubindB},
        {"pdevcnt00.dat", 0, 16 + l.pdevcnt, 3, l.pdevcntAt},
        {"pdevcnt00.dat", 16 + l.pdevcnt, 16, 0, 0},
        {"ldhkt00.dat", 0, 16 + l.ldhkt, 3, l.ldhktAt},
        {"ldhkt00.dat", 16 + l.ldhkt, 128, 3, l.ldhktAt + 16 + 2 * l.ldhkt},
        {"ldhkt01.dat", 0, l.ldhkt, 3, l.ldhktAt + 16 + l.ldhkt},
        {"ldhkt01.dat", l.ldhkt, 16, 0, 0},
        {"mngpdv01.dat", 0, l.mngpdv, 3, l.mngpdvAt + 16 + l.mngpdv},
        {"mngpdv01.dat", l.mngpdv, 16, 0, 0},
        {"exlut00.dat", 0, l.exlut, 3, l.exlutAt + 16},
        {dmpcnv::IndexedName("dhchap%02x.dat", l.dhchapFiles - 1), 0, 0x161E0, 3,
         0x80180 + 16 + (l.dhchapFiles - 1) * 0x161E0},
        {dmpcnv::IndexedName("dhchap%02x.dat", l.dhchapFiles - 1), 0x161E0, 16, 0, 0},
        // RCF_CNFDMP2
        {"vtorldev00.dat", 0, 0x40000, 4, l.vtorB + 16},           // (78, 9) set: copy B
        {"vtorldev01.dat", 0, 0x40000, 4, l.vtorA + 16 + 0x40000}, // (78, 10) clear: copy A
        {"ldevnicknamea0.dat", 0, l.nickP, 4, 16 + l.nickM + 10 * l.nickP},
        {"ldevnicknamea0.dat", l.nickP, l.nickQ, 4, 16 + l.nickM + 16 * l.nickP + 10 * l.nickQ},
        {"ldevprpa.dat", 0, 0x30000, 4, (l.type == 11 ? 0x282020u : 0xA0820u) + 16 + 10 * 0x30000},
        {"alua00.dat", 0, l.alua, 4, l.aluaA + 16}, // (78, 0) clear: copy A
        {"alua00.dat", l.alua, 16, 0, 0},
        {"weblpr02.dat", 0, l.weblpr, 4, l.weblprAt + 16 + l.weblpr},
        {"weblpr02.dat", l.weblpr, 4, 4, l.weblprAt + 16 + 2 * l.weblpr + 2560},
        {"weblpr00.dat", 0, 2560, 4, l.weblprAt + 16 + 2 * l.weblpr},
        {"weblpr00.dat", 2564, 4, 4, l.weblprAt + 16 + 2 * l.weblpr + 2564},
        {"vidvrmap.dat", 0, l.vidvrmap, 4, l.vidvrmapAt + 16},
        {"vidvrmap.dat", l.vidvrmap, 4, 4, l.vidvrmapAt + 8},
        {"vidvrmap.dat", l.vidvrmap + 4, 12, 0, 0},
        {dmpcnv::IndexedName("lunsec%02x.dat", l.lunsecFiles - 1), 0, 0x1AA10, 4,
         l.lunsecAt + 16 + (l.lunsecFiles - 1) * 0x1AA10},
        {"vidldev0f.dat", 0, l.vidldev, 4, l.vidldevAt + 16 + 15 * l.vidldev},
        {"vidldev0f.dat", l.vidldev, 16, 0, 0},
        {"vidvldev00.dat", 0, 4, 4, l.vidvldevAt},
        {"vidvldev00.dat", 4, 28, 0, 0},
        {"vidvldev04.dat", 0, 0x40000, 4, l.vidvldevAt + 16 + 3 * 0x40000},
        // RCF_CNFDMP3 and 4
        {"opnpath00.dat", 0, 16, 5, 16},
        {"devgrp00.dat", 0, 0x14110, 6, l.devgrpA + 16}, // (49, 22) clear: copy A
        {"cpygrp.dat", 0, 0x1C120, 6, l.cpygrpA},        // (49, 23) clear: copy A
    };
    // True for MMEM only. Its 16 blocks fill files 00 to 0f, so the first file without a block is
    // iscsichap10.dat and the last iscsichap7f.dat.
    if (l.chapFiles > l.chapBlocks) {
        rows.push_back({dmpcnv::IndexedName("iscsichap%02x.dat", l.chapBlocks), 0, 0x28030, 0, 0});
        rows.push_back({"iscsichap7f.dat", 0, 0x28030, 0, 0});
    }
    if (l.type == 15) {
        rows.push_back({"cpypnt00.dat", 0, 0x121C0, 3, l.cpypntAt});
    } else {
        // The two files' pieces are interleaved in the section: 16 bytes, two blocks of 0x24000,
        // two of 0x300 from 0x48010, then a piece of 0x30 at 0x48010 + 2 * 0x300 = 0x48610. File
        // 00 also keeps the leading 16 bytes, which is why its second piece is at 0x24010 and that
        // of file 01 at 0x24000.
        rows.push_back({"cpypnt00.dat", 0x24010, 0x300, 3, l.cpypntAt + 0x48010});
        rows.push_back({"cpypnt00.dat", 0x24310, 0x30, 3, l.cpypntAt + 0x48610});
        rows.push_back({"cpypnt01.dat", 0x24000, 0x300, 3, l.cpypntAt + 0x48310});
        rows.push_back({"cpypnt01.dat", 0x24300, 16, 0, 0});
        // The second block follows the first directly. SMEM has no such row.
        rows.push_back({"pdevcnt01.dat", 0, l.pdevcnt, 3, l.pdevcntAt + 16 + l.pdevcnt});
    }
    return rows;
}

TEST(SornaFiles, EveryLayoutTakesItsPiecesFromTheirOffsetsAndCopies)
{
    for (const Layout& l : kLayouts) {
        const auto sink = extractInMemory(l.type, sornaDump(l));
        auto& files = sink->files;
        const Bytes& hdevprp = files["hdevprp1a.dat"];
        // Looking up a missing file with [] gives empty bytes, so the size is checked before the
        // first eight are read.
        ASSERT_GE(hdevprp.size(), 8u) << l.name;
        // These eight bytes are not taken from the table: they hold the file's own index, 0x1A,
        // lowest byte first. The block's data starts at 8, where the matching row in spotChecks
        // begins.
        EXPECT_EQ(Bytes(hdevprp.begin(), hdevprp.begin() + 8), (Bytes{0x1A, 0, 0, 0, 0, 0, 0, 0})) << l.name;
        const Bytes& envmon = files["envmon.dat"];
        EXPECT_EQ(std::string(envmon.begin(), envmon.begin() + 8), "ENVMON  ") << l.name;
        EXPECT_EQ(files.count("_EnvmonCreated"), 1u) << l.name;
        for (const Row& r : spotChecks(l)) {
            SCOPED_TRACE(std::string(l.name) + " " + r.file + " at " + std::to_string(r.at));
            // This has to come before the lookup with [], which would itself add an empty file. A
            // failure ends the whole test, so the remaining rows and layouts are not tried.
            ASSERT_TRUE(files.count(r.file));
            const Bytes& file = files[r.file];
            // 0 and 0xFF stand for fill bytes here; the other values are copy numbers for
            // wordsFrom.
            if (r.copy == 0 || r.copy == 0xFF)
                EXPECT_TRUE(bytesAre(file, r.at, r.length, uint8_t(r.copy)));
            else
                EXPECT_TRUE(wordsFrom(file, r.at, r.length, r.copy, r.from));
        }
    }
}

// The tagged tables of each layout with a mirror copy, and the constants
// their checks read, written out by hand.
struct TableLayout {
    const char* name;
    uint32_t type;
    size_t hsemut, hsemutBlock, hv;
    size_t reseqpRange3, reseqpWord, reseqpTail, reseqp;
    size_t p1, p2, q, v3, w1, r, r2, r3, k1, k2, k3, k4, u1, u2, u3, u4, u5;
    // target, pdevprp, netinfA and netinfC are sizes of single blocks, the others of whole parts.
    // The iSCSI target table holds port bytes, 16 entries of 32 bytes (0x200) and 16 target
    // blocks; the netinf table holds 16 bytes, four A blocks and four C blocks.
    size_t port, target, netinfA, netinfC, pdevprp, typebk, lmcpt;
};

// clang-format off
const TableLayout kTableLayouts[] = {
    {.name = "HMEM", .type = 11, .hsemut = 0x20220, .hsemutBlock = 0x2000, .hv = 0x10000, .reseqpRange3 = 304,
     .reseqpWord = 49696, .reseqpTail = 115264, .reseqp = 123632, .p1 = 520352, .p2 = 618688, .q = 0x3400,
     .v3 = 331856, .w1 = 172080, .r = 0x6000, .r2 = 3072, .r3 = 0x3000, .k1 = 122912, .k2 = 135216, .k3 = 98320,
     .k4 = 110608, .u1 = 385136, .u2 = 508048, .u3 = 520368, .u4 = 483456, .u5 = 495744, .port = 0x13110,
     .target = 0x28000, .netinfA = 0xEE00, .netinfC = 0x4000, .pdevprp = 0x21000, .typebk = 0x610, .lmcpt = 0xC0},
    {.name = "MMEM", .type = 14, .hsemut = 0x80A0, .hsemutBlock = 0x800, .hv = 0x4000, .reseqpRange3 = 144,
     .reseqpWord = 49488, .reseqpTail = 115056, .reseqp = 123424, .p1 = 302240, .p2 = 400576, .q = 0x1080,
     .v3 = 150096, .w1 = 99376, .r = 0x6000, .r2 = 3072, .r3 = 0x3000, .k1 = 122912, .k2 = 135216, .k3 = 98320,
     .k4 = 110608, .u1 = 167024, .u2 = 289936, .u3 = 302256, .u4 = 265344, .u5 = 277632, .port = 0x2710,
     .target = 0x27000, .netinfA = 0x1DC0, .netinfC = 0x1000, .pdevprp = 0x21000, .typebk = 0x610, .lmcpt = 0x40},
    {.name = "SMEM", .type = 15, .hsemut = 0x80A0, .hsemutBlock = 0x800, .hv = 0x4000, .reseqpRange3 = 144,
     .reseqpWord = 12624, .reseqpTail = 78192, .reseqp = 86560, .p1 = 200864, .p2 = 225472, .q = 0x1080,
     .v3 = 150096, .w1 = 99376, .r = 6144, .r2 = 768, .r3 = 3072, .k1 = 30752, .k2 = 33840, .k3 = 24592,
     .k4 = 27664, .u1 = 167024, .u2 = 197776, .u3 = 200880, .u4 = 191616, .u5 = 194688, .port = 0x1410,
     .target = 0x27000, .netinfA = 0xEE0, .netinfC = 0x1000, .pdevprp = 0x8400, .typebk = 0x190, .lmcpt = 0x40},
};
// clang-format on

// Each table with its mirror (copy 2); the set bits pick single blocks of
// them from the mirror.
Images mirroredTables(const TableLayout& l)
{
    // Describes one table to write twice. The position of the second copy matters, because the
    // extractor looks for some mirrors only in a certain range or under another tag.
    struct Table {
        const char* tag;
        size_t length, mirrorGap; // the mirror at length + 24 + gap from the tag
        // Null leaves the table's own tag on the mirror.
        const char* mirrorTag = nullptr;
    };
    // For HMEM the iSCSI target table comes to 0x13110 + 0x200 + 16 * 0x28000 = 0x293310 bytes.
    const Table tables[] = {
        {"rcft_fxdkct ", 0x40, 0},
        {"RCF HSEM G0 ", l.hsemut, 0},
        {"iSCSI_I_TGT", l.port + 0x200 + 16 * l.target, 0},
        {"iSCSI_NETINF", 16 + 4 * l.netinfA + 4 * l.netinfC, 0},
        {"rcft_lmcpt  ", l.lmcpt, 0},
        {"rcrt_fxpdvt ", 16 + 16 * l.pdevprp, 0},
        {"ptypbkvldr  ", l.typebk, 0, "ptypbkvld2r "},
        {"rcft_eqrest ", l.reseqp, 0},
        {"RCF EQHDV G0", l.hv + 0x30, 0},
        {"vdvtoldvt   ", 16 + 4 * 0x20000, 0x38}, // searched from 0x80058 only
        {"rcft_abrest ", l.p2 + 320, 0},
        {"rcf_actmtt", 0x10830, 0},
    };
    size_t size = 0x10000;
    // The extra 0x1000 for each table pays for rounding the next one up to a multiple of 0x1000,
    // so the last mirror still lies inside the image.
    for (const Table& t : tables) size += 2 * (24 + t.length) + t.mirrorGap + 0x1000;
    SmImage sm(size);
    // Set pairs select the mirror. Their neighbours are left clear on purpose of the checks: (5,
    // 21), (2, 12) and (2, 13) must give copy 1 within files that also hold pieces of copy 2. A
    // table read wholly from one copy would fail.
    sm.orgBitmap(0, {{4, 22},
                     {5, 25},
                     {20, 4},
                     {90, 3},
                     {4, 27},
                     {9, 10},
                     {127, 7},
                     {2, 20},
                     {17, 16},
                     {18, 8},
                     {11, 4},
                     {24, 2},
                     {17, 4},
                     {1, 17},
                     {1, 13},
                     {1, 22},
                     {1, 25},
                     {1, 26},
                     {127, 1}});
    size_t at = 0x10000;
    for (const Table& t : tables) {
        const size_t mirrorAt = at + 24 + t.length + t.mirrorGap;
        sm.mirrored(at, t.tag, uint32_t(t.length), mirrorAt);
        // Written after mirrored(), so that it replaces the tag placed there. Both tags are 12
        // characters long, which leaves the bytes behind the tag as they were.
        if (t.mirrorTag) sm.text(mirrorAt, std::string(t.mirrorTag));
        // With the first table, of 0x40 bytes at 0x10000, the mirror is at 0x10058 and ends at
        // 0x100B0, so the next table starts at 0x11000.
        at = (mirrorAt + 24 + t.length + 0xFFF) & ~size_t(0xFFF);
    }
    return {{"dkcsm00.dmp", sm.take()}};
}

// The expectations for mirroredTables: copy 1 where a piece's bit is clear or it has to come from
// the primary, copy 2 where its bit is set. Where possible a piece from the mirror stands next to
// one from the primary, so that a block boundary that is off by a little shows as well.
std::vector<Row> tableChecks(const TableLayout& l)
{
    // g is the distance between groups in abres01.dat and abres02.dat: four blocks of q and 16
    // bytes. For HMEM it is 4 * 0x3400 + 16 = 0xD010. The offset 3 * g - 16 equals 2 * g + 4 * q,
    // which is directly behind the third group's blocks, without the 16 bytes between.
    const size_t b = l.hsemutBlock, hb = l.hv / 32, g = 4 * l.q + 16, a = l.netinfA, c = l.netinfC;
    // Several files are pieced together from distant parts. For HMEM iscsiinitarget03.dat takes
    // its 32-byte entry from 0x13110 + 96 = 0x13170 and its block from 0x13310 + 3 * 0x28000 =
    // 0x8B310, both under bit (90, 3). hsemut.dat picks blocks 0 to 15 one by one; the 0x210 bytes
    // from 0x20010 on follow the copy that also gave its first 16 bytes.
    return {
        {"dkcprp.dat", 0, 0x40, 2, 0},                // (4, 22)
        {"hsemut.dat", 0, 16, 2, 0},                  // the file starts from the copy of (5, 25)
        {"hsemut.dat", 16, b, 1, 16},                 // block 0 by (5, 21)
        {"hsemut.dat", 16 + 4 * b, b, 2, 16 + 4 * b}, // block 4 by (20, 4)
        {"hsemut.dat", 16 + 16 * b, l.hsemut - 16 - 16 * b, 2, 16 + 16 * b},
        {"iscsiiniport.dat", 0, l.port, 1, 0},
        {"iscsiiniport.dat", l.port, 16, 0, 0},
        {"iscsiinitarget03.dat", 0, 32, 2, l.port + 3 * 32}, // (90, 3)
        {"iscsiinitarget03.dat", 32, l.target, 2, l.port + 0x200 + 3 * l.target},
        {"iscsiinitarget03.dat", 32 + l.target, 16, 0, 0},
        {"iscsiinitarget02.dat", 32, l.target, 1, l.port + 0x200 + 2 * l.target},
        {"iscsinetinf01.dat", 0, a, 1, 16 + a},
        {"iscsinetinf01.dat", a, c, 1, 16 + 4 * a + c},
        {"iscsinetinf01.dat", a + c, 16, 0, 0},
        {"iscsinetinf00.dat", a + c, 16, 1, 0},
        {"lmcpt.dat", 0, l.lmcpt, 2, 0},                       // (4, 27)
        {"pdevprp4.dat", 0, l.pdevprp, 2, 16 + 4 * l.pdevprp}, // (9, 10)
        {"pdevprp4.dat", l.pdevprp, 16, 0, 0},
        {"pdevprp3.dat", 0, l.pdevprp, 1, 16 + 3 * l.pdevprp},
        {"pdevtypebk.dat", 0, l.typebk, 2, 0}, // the copy tagged "ptypbkvld2r " by (127, 7)
        {"reseqp.dat", 0, 16, 1, 0},
        {"reseqp.dat", 16, 16, 1, 16},                         // by (2, 13)
        {"reseqp.dat", l.reseqpRange3, 16, 2, l.reseqpRange3}, // by (2, 20)
        {"reseqp.dat", l.reseqpWord, 4, 1, l.reseqpWord},      // by (2, 12)
        {"reseqp.dat", l.reseqpWord + 4, 12, 0xFF, 0},
        {"reseqp.dat", l.reseqpTail, 8208, 2, l.reseqpTail}, // by (17, 16)
        {"reseqp.dat", l.reseqpTail + 8208, 160, 0xFF, 0},
        {"reseqphv00.dat", 0, 16, 0, 0},
        {"reseqphv00.dat", 16, 4, 2, 16}, // by (11, 4)
        {"reseqphv00.dat", 20, 12, 1, 20},
        {"reseqphv00.dat", 32 + 7 * hb, hb, 1, 32 + 7 * hb},
        {"reseqphv00.dat", 32 + 8 * hb, hb, 2, 32 + 8 * hb}, // block 8 by (18, 8)
        {"reseqphv00.dat", 32 + 32 * hb, 16, 1, 32 + 32 * hb},
        {"vdv2hdv2.dat", 0, 0x20000, 2, 16 + 2 * 0x20000}, // (24, 2)
        {"vdv2hdv2.dat", 0x20000, 16, 0, 0},
        {"vdv2hdv1.dat", 0, 0x20000, 1, 16 + 0x20000},
        {"abres00.dat", 0, 16, 1, 0},
        {"abres00.dat", 16400, 4096, 2, 16400}, // (17, 4)
        {"abres00.dat", 20496, 4096, 1, 20496},
        {"abres00.dat", 65552, 16, 2, l.p1}, // (1, 26)
        {"abres00.dat", 65568, 16, 2, l.p2},
        {"abres00.dat", 65584, 32, 1, l.p2 + 16},
        {"abres00.dat", 65712, 48, 2, l.p2 + 144},
        {"abres00.dat", 65760, 128, 1, l.p2 + 192},
        {"abres01.dat", 3 * g - 16, l.q, 1, l.v3},
        {"abres01.dat", 3 * g - 16 + l.q, l.q, 2, l.v3 + l.q}, // (1, 17)
        {"abres01.dat", 4 * l.q, 16, 0, 0},
        {"abres02.dat", g, l.q, 1, l.w1},
        {"abres02.dat", g + l.q, l.q, 2, l.w1 + l.q},     // (1, 13)
        {"abres03.dat", 2 * l.r, l.r, 2, l.u1 + 2 * l.r}, // (1, 22)
        {"abres03.dat", l.k1 + l.r2, l.r2, 1, l.u2 + l.r2},
        {"abres03.dat", l.k1 + 2 * l.r2, l.r2, 2, l.u2 + 2 * l.r2},
        {"abres03.dat", l.k2 + 2 * l.r, l.r, 2, l.u3 + 2 * l.r},
        {"abres03.dat", l.k3, l.r3, 1, l.u4},
        {"abres03.dat", l.k4, l.r3, 2, l.u5}, // (1, 25)
        {"actmn.dat", 0, 0x10830, 2, 0},      // (127, 1)
    };
}

TEST(SornaFiles, MirroredTablesTakeEachPartFromTheCopyOfItsBit)
{
    for (const TableLayout& l : kTableLayouts) {
        // Not const, because the lookup with [] below needs a sink that can be changed.
        auto sink = extractInMemory(l.type, mirroredTables(l));
        for (const Row& r : tableChecks(l)) {
            SCOPED_TRACE(std::string(l.name) + " " + r.file + " at " + std::to_string(r.at));
            ASSERT_TRUE(sink->files.count(r.file));
            const Bytes& file = sink->files[r.file];
            if (r.copy == 0 || r.copy == 0xFF)
                EXPECT_TRUE(bytesAre(file, r.at, r.length, uint8_t(r.copy)));
            else
                EXPECT_TRUE(wordsFrom(file, r.at, r.length, r.copy, r.from));
        }
    }
}

// A second table where the row's own rule finds no mirror: pdevtypebk looks
// only under "ptypbkvld2r ", vdv2hdv only from 0x80058 past its tag.
TEST(SornaFiles, SecondCopiesOutsideTheMirrorSearchAreNotUsed)
{
    struct Case {
        const char* tag;
        uint32_t length;
        const char* file;
        size_t from, bytes;
    } cases[] = {{"ptypbkvldr  ", 0x610, "pdevtypebk.dat", 0, 0x610},
                 {"vdvtoldvt   ", 16 + 4 * 0x20000, "vdv2hdv2.dat", 16 + 2 * 0x20000, 0x20000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SmImage sm(0x10000 + 2 * (24 + c.length) + 0x100);
        // Both bits ask for the mirror. As none is found, the data must still come from the
        // primary, copy 1.
        sm.orgBitmap(0, {{127, 7}, {24, 2}});
        // For vdvtoldvt the second copy's tag is 24 + 16 + 0x80000 = 0x80028 past the first, short
        // of 0x80058. For ptypbkvldr it carries the primary's tag, not the one that is searched
        // for.
        sm.mirrored(0x10000, c.tag, c.length); // the copy right after the table
        auto sink = extractInMemory(11, {{"dkcsm00.dmp", sm.take()}});
        EXPECT_TRUE(wordsFrom(sink->files[c.file], 0, c.bytes, 1, c.from));
    }
}

TEST(SornaFiles, OpnpathFilesGatherTheirPathGroups)
{
    struct Case {
        uint32_t type;
        // The parts follow each other: c is e + 16 + 256 bytes for each of the 8 * files groups.
        // For type 14 that is 0x60060 + 0x10 + 0x1000 = 0x61070.
        size_t files, e, c, fportAt, fport, length; // N, E, C, FP, FS; the section's length
    } cases[] = {{11, 16, 0x300220, 0x308230, 0x5092F0, 90144, 0xBC80D0},
                 {14, 2, 0x60060, 0x61070, 0xA1330, 11296, 0x179990},
                 {15, 1, 0x30040, 0x30850, 0x50A10, 5664, 0xBD230}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        SmImage sm05(24 + c.length);
        sm05.section(0, "RCF_CNFDMP3", c.length, 5);
        auto sink = extractInMemory(c.type, {{"dkcsm05.dmp", sm05.take()}});
        auto& files = sink->files;
        // The index one past the last must not exist, so for type 11 there is no opnpath10.dat.
        EXPECT_EQ(files.count(dmpcnv::IndexedName("opnpath%02x.dat", c.files)), 0u);
        const Bytes& last = files[dmpcnv::IndexedName("opnpath%02x.dat", c.files - 1)];
        // Every part counts eight groups: 16 + 8 * 0x6000 = 0x30010, 16 more bytes and 8 * 256
        // make 0x30820, and 8 * 0x1000 end at 0x38820. Stopping here on another size keeps the
        // reads below in range.
        ASSERT_EQ(last.size(), 0x38820u);
        // Groups are numbered through all files, eight to a file. For type 14 the last file is 1
        // and g is 15, so its 0x6000 bytes come from 32 + 15 * 0x6000 = 0x5A020.
        const size_t g = 8 * (c.files - 1) + 7; // the file's last path group
        EXPECT_TRUE(wordsFrom(last, 0, 16, 5, 16));
        EXPECT_TRUE(wordsFrom(last, 16 + 7 * 0x6000, 0x6000, 5, 32 + 0x6000 * g));
        EXPECT_TRUE(wordsFrom(last, 0x30010, 16, 5, c.e));
        EXPECT_TRUE(wordsFrom(last, 0x30020 + 7 * 256, 256, 5, c.e + 16 + 256 * g));
        EXPECT_TRUE(wordsFrom(last, 0x30820 + 7 * 0x1000, 0x1000, 5, c.c + 0x1000 * g));
        EXPECT_TRUE(wordsFrom(files["fport.dat"], 0, c.fport, 5, c.fportAt));
    }
}

// Without a mirror the table goes out unchanged. The places at 49696 and 50352, which are filled
// with 0xFF when there is a mirror, keep the table's own bytes.
TEST(SornaFiles, RescndWithoutAMirrorIsThePrimarysBytes)
{
    const Layout& l = kLayouts[0];
    SmImage sm(0x20000);
    sm.table(0x1000, "rcft_phrest ", uint32_t(l.rescnd), 1);
    const auto sink = extractInMemory(l.type, {{"dkcsm00.dmp", sm.take()}});
    EXPECT_TRUE(wordsFrom(sink->files["rescnd.dat"], 0, l.rescnd, 1, 0));
}

// Pair entries for the layout's limits: entry 0 of kind 83, entry 1 with the
// low volume byte at R, then 300 valid ones; entry j names actmm index j and
// carries j in its byte at 2072.
Images copyPairDump(uint32_t r)
{
    constexpr size_t kActmm = 0x200;
    SmImage sm03(0x20000);
    // The value at 48 comes back lowest byte first as .CopyInfo.
    sm03.u32(48, 0xA1B2C3D4).table(0x100, "rcf_actmtt", 0x40, 1).text(kActmm, "actmm");
    // The index slots run from kActmm + 20 in steps of 4, the last one ending at + 2062, so they
    // stay clear of the entry fields that start at + 2070.
    for (size_t j = 0; j <= 510; ++j) {
        const size_t e = kActmm + 64 * j;
        // Slots 302 to 510 hold 0xFFFF and name no entry. That leaves entries 0 and 1, which are
        // to be rejected, and 2 to 301, which are valid.
        sm03.u16(kActmm + 20 + 4 * j, j < 302 ? uint16_t(j) : 0xFFFF);
        sm03.u16(e + 2070, j == 0 ? 0x53 : 0x52).bytes(e + 2072, {uint8_t(j)});
        // 0x0100 is the volume (1, 0). Entry 1 has a low byte equal to the limit r, which is one
        // too high: usable low bytes end at r - 1.
        sm03.u32(e + 2080, j == 1 ? r : 0x0100);
    }
    SmImage sm05(0x400000);
    sm05.text(0x100000, "drct_cptrr").text(0x200000, "VPDV KA").text(0x300000, "radc_ldhkr");
    // Slots are 8 bytes each after the first 16, numbered high * r + low, so (1, 0) is slot r: at
    // 1680 for 208 and at 544 for 66. An extractor using the other layout's limit would read a
    // different slot and miss 0x4242.
    sm05.u16(0x200000 + r * 8 + 16, 0x4242); // the volume at the slot of (1, 0)
    return {{"dkcsm03.dmp", sm03.take()}, {"dkcsm05.dmp", sm05.take()}};
}

TEST(SornaFiles, CopyPairListKeepsTheFirst256UsablePairs)
{
    for (auto [type, r] : {std::pair{11u, 208u}, std::pair{14u, 66u}, std::pair{15u, 66u}}) {
        SCOPED_TRACE(type);
        const auto sink = extractInMemory(type, copyPairDump(r));
        const Bytes& list = sink->files["ractst.dat"];
        // 4 bytes, 256 records of 20 bytes and 32 more bytes. The 300 valid entries exceed the
        // room, so the list ends with entry 257 and entries 258 to 301 are dropped.
        ASSERT_EQ(list.size(), 5156u);
        EXPECT_EQ(le32(list, 0), 0u);
        EXPECT_EQ(list[4 + 5], 2);            // entries 0 (kind 83) and 1 (lo at R) make no record
        EXPECT_EQ(le16(list, 4 + 0), 0x4242); // the volume at the slot of (1, 0)
        EXPECT_EQ(list[4 + 20 * 255 + 5], 1); // record 256 is entry 257 (0x101)
        EXPECT_EQ(le16(list, 4 + 20 * 255 + 2), 0x52);
        EXPECT_EQ(sink->files[".CopyInfo"], (Bytes{0xD4, 0xC3, 0xB2, 0xA1}));
    }
}

// The volume map: entry 0 maps to volume 0x5000, entry 1 to 0x10; the
// directory of each layout's X points them at volumes whose numbers tell X.
Images volumeMapDump(bool secondCvdevinf)
{
    constexpr size_t v = 0x1000;
    SmImage sm00(v + 0x300060 + 0x100);
    sm00.text(v, "VFSPPDIR");
    // Both directories are in the image at once, with different volume numbers: 1 and 2 at
    // 0x300060, 3 and 4 at 0x240060. The result thus shows which of the two a layout has read.
    for (auto [x, base] : {std::pair<size_t, uint32_t>{0x300060, 1}, {0x240060, 3}}) {
        sm00.u32(v + x, base).u32(v + x + 16, base + 1);
        // The stored value has its top bit set, and the test expects it without: 0x8101 in the
        // image becomes 0x101 in the file.
        for (uint32_t g = base; g <= base + 1; ++g) sm00.u16(v + 32 * g + 36, uint16_t(0x8100 + g));
    }
    SmImage sm04(0xC0);
    // The entries are 64 bytes apart, at 40, 104 and 168; the third holds no volume number but
    // 0xFFFFFFFF.
    sm04.text(0, "CVDEVINF").u32(40, 0x5000).u32(104, 0x10).u32(168, 0xFFFFFFFF);
    // Placed between the values at 104 and 168, so neither is overwritten. Without this second tag
    // no volume map file is written, which the test checks too.
    if (secondCvdevinf) sm04.text(0x80, "CVDEVINF");
    return {{"dkcsm00.dmp", sm00.take()}, {"dkcsm04.dmp", sm04.take()}};
}

TEST(SornaFiles, VolumeMapTakesEachLayoutsLimitAndDirectory)
{
    struct Case {
        uint32_t type;
        // 0x5000 is beyond the limit of types 14 and 15, which leaves 0xFFFFFFFF there. Volume
        // 0x10 is entry 1, so it gets the second number of its directory: 0x102 or 0x104.
        uint32_t at5000, at10; // the first u32 of entries 0x5000 and 0x10
    } cases[] = {{11, 0x101, 0x102}, {13, 0x101, 0x102}, {14, 0xFFFFFFFF, 0x104}, {15, 0xFFFFFFFF, 0x104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        auto sink = extractInMemory(c.type, volumeMapDump(true));
        // Each file covers 0x4000 volumes of 32 bytes, so volume 0x5000 is entry 0x1000 of file
        // 01.
        EXPECT_EQ(le32(sink->files["aouvolcnct01.dat"], 0x1000 * 32), c.at5000);
        // The second word is the volume's own number, and it is there for all types, even where
        // the first word says unmapped.
        EXPECT_EQ(le32(sink->files["aouvolcnct01.dat"], 0x1000 * 32 + 4), 0x5000u);
        EXPECT_EQ(le32(sink->files["aouvolcnct00.dat"], 0x10 * 32), c.at10);
        EXPECT_EQ(le32(sink->files["aouvolcnct00.dat"], 0x11 * 32), 0xFFFFFFFFu);
        sink = extractInMemory(c.type, volumeMapDump(false));
        EXPECT_EQ(sink->files.count("aouvolcnct00.dat"), 0u);
    }
}

TEST(SornaFiles, TheCvdevprpRowWritesOnlyWhenCalled)
{
    SmImage sm(0x1000 + 2 * (24 + 16 + 16 * 0x40000));
    sm.orgBitmap(0, {{38, 1}});
    sm.mirrored(0x1000, "cvdevinf    ", 16 + 16 * 0x40000);
    dmpcnv::DmpcnvOptions options;
    options.switches = dmpcnv::kSwSharedMemory;
    options.makeConfig = true;
    dmpcnv::MemoryImageSource source;
    // image() is used and not take(), since the view made further down still points into the bytes
    // that sm holds.
    source.images["dkcsm00.dmp"] = sm.image();
    dmpcnv::MemoryConfigSink sink;
    auto x = dmpcnv::CreateExtractConfig(options, 14);
    x->setIo(&sink, &source);
    x->MakeConfigFiles();
    // The table is in the image with a matching tag, yet the normal run must neither mark row 18
    // as done nor write its files.
    EXPECT_FALSE(x->rowDone(18));
    EXPECT_EQ(sink.files.count("cvdevprp00.dat"), 0u);

    // The view runs from the tag to the end of the image, so it contains the second copy as well
    // as the table.
    const dmpcnv::ByteView table(sm.image().data() + 0x1000, sm.image().size() - 0x1000);
    // The cast is not checked at run time; it relies on CreateExtractConfig giving a
    // CExtractConfigSORNA for type 14.
    EXPECT_TRUE(static_cast<dmpcnv::CExtractConfigSORNA&>(*x).ExtractCvdevprp(18, table));
    // All 16 files have one size, 0x40000 + 32. File 00 has the table's 16 bytes in front and 16
    // zero bytes behind; file 01 starts with its block and has 32 zero bytes behind.
    for (size_t k = 0; k < 16; ++k) EXPECT_EQ(sink.sizes[dmpcnv::IndexedName("cvdevprp%02x.dat", k)], 0x40020u) << k;
    const Bytes& first = sink.files["cvdevprp00.dat"];
    EXPECT_TRUE(wordsFrom(first, 0, 16 + 0x40000, 1, 0));
    EXPECT_TRUE(bytesAre(first, 16 + 0x40000, 16, 0));
    EXPECT_TRUE(wordsFrom(sink.files["cvdevprp01.dat"], 0, 0x40000, 2, 16 + 0x40000)); // (38, 1) set
    EXPECT_TRUE(bytesAre(sink.files["cvdevprp01.dat"], 0x40000, 32, 0));
}

TEST(CutImages, SornaLayoutsGiveCutOrFilledFiles)
{
    for (const Layout& l : {kLayouts[1], kLayouts[2]}) {
        const Images full = sornaDump(l);
        // The sizes from the uncut images are the reference for every cut run of this layout.
        const FileSizes sizes = extractInMemory(l.type, full, false)->sizes;
        // Each run cuts several images at once: lengths of dkcsm00, 05 and 09 (0: whole).
        const size_t cuts[][3] = {
            {kHdevprpTag + 24 + 5 * l.hdevprp + 3, l.sysoptAt + 24 + 0x101, l.devgrpA + 0x55},
            {0x21, l.rsgA + 24 + 0x7, 0},
            {0, l.mngvdsAt + 24 + l.mngvds, 0x30},
            {0, 13, 0},
        };
        // The cuts fall inside pieces, not between them. The first leaves hdevprp block 4 short by
        // 13 bytes, as that block ends at 16 + 5 * hdevprp; the third leaves the first mngvds
        // block short by 16. With 13 bytes, dkcsm05 does not even hold the 24 bytes before a
        // section's data.
        for (const auto& c : cuts) {
            SCOPED_TRACE(std::string(l.name) + " cut at " + std::to_string(c[0]) + ", " + std::to_string(c[1]) + ", " +
                         std::to_string(c[2]));
            Images images = full;
            const char* names[] = {"dkcsm00.dmp", "dkcsm05.dmp", "dkcsm09.dmp"};
            for (size_t i = 0; i < 3; ++i)
                if (c[i]) images[names[i]].resize(c[i]);
            const auto sink = extractInMemory(l.type, images, false);
            // A cut image may yield fewer files, and that is accepted. A file that is written must
            // be one the whole images give too, and must have its full size.
            for (const auto& [name, size] : sink->sizes) {
                ASSERT_TRUE(sizes.count(name)) << name;
                EXPECT_EQ(size, sizes.at(name)) << name;
            }
        }
    }
}

} // namespace
} // namespace dctest
