// The SORNA family's tagged tables and the constants of its three layouts.
#include "dumpconv/extract_sorna.h"

namespace dmpcnv {
namespace {

// Builds the three sets of constants that say where each SORNA output file's bytes lie in the
// dump, and cuts one table, cvdevprp, in code of its own. Each accessor at the end keeps a static
// LayoutHolder whose constructor runs fillLayout: shared tables first, then the tagged tables, the
// region vectors with the descriptors pointing at them, and last the cuts from regionLayout. The
// enumerator's value doubles as the column number and as the index into ABRES, so the order HMEM,
// MMEM, SMEM must match the rows there. CutCvdevprp leads from a free function to the member
// ExtractCvdevprp, which uses no layout constants.
enum Layout { HMEM, MMEM, SMEM };

// rescnd.dat: nine ranges ending at the given bounds (bits 0, 1, 3, 26, 2, 4,
// 15, 5, 6 of word 0), four blocks from the last bound (bits 8 to 11) and the
// range of bit 7.
std::vector<Region> rescndRegions(std::initializer_list<uint32_t> bounds, size_t block, size_t last, size_t lastEnd)
{
    // One bit per range, in file order rather than bit order. The loop below indexes it by range,
    // so `bounds` may hold at most ten values: nine ranges need ten edges.
    static const uint8_t bits[] = {0, 1, 3, 26, 2, 4, 15, 5, 6};
    std::vector<Region> r;
    const uint32_t* b = bounds.begin();
    // Neighbouring bounds give offset and length, so the ranges touch. The HMEM list begins 16,
    // 160, which makes the first range 144 bytes at offset 16, governed by bit 0.
    for (size_t i = 0; i + 1 < bounds.size(); ++i) r.push_back({b[i], b[i + 1] - b[i], {0, bits[i]}});
    // The last bound has two uses: it ends the ninth range and starts the first block. The cast is
    // needed because braces reject narrowing from size_t to uint8_t.
    for (size_t i = 0; i < 4; ++i) r.push_back({b[bounds.size() - 1] + i * block, block, {0, uint8_t(8 + i)}});
    // `last` is given apart because it does not follow the blocks directly. For HMEM they end at
    // 544 + 4 * 12288 = 49696, while this range starts at 49712 and runs 640 bytes.
    r.push_back({last, lastEnd - last, {0, 7}});
    return r;
}

// reseqp.dat: six ranges ending at the given bounds, four blocks from the last
// bound, the 4 bytes at `word`, four blocks of 4096 from `second`, twelve from
// `third` and 8208 bytes at `tail`.
std::vector<Region> reseqpRegions(std::initializer_list<uint32_t> bounds, size_t block, size_t word, size_t second,
                                  size_t third, size_t tail)
{
    // Six entries for six ranges, so `bounds` may hold at most seven values. {2, 15} stands twice
    // on purpose of the data: the second and fourth ranges follow the same bit although another
    // range lies between them.
    static const OrgBit bits[] = {{2, 13}, {2, 15}, {2, 20}, {2, 15}, {2, 22}, {2, 14}};
    std::vector<Region> r;
    const uint32_t* b = bounds.begin();
    for (size_t i = 0; i + 1 < bounds.size(); ++i) r.push_back({b[i], b[i + 1] - b[i], bits[i]});
    // Bits 16 to 19 of word 2, one for each block.
    for (size_t i = 0; i < 4; ++i) r.push_back({b[bounds.size() - 1] + i * block, block, {2, uint8_t(16 + i)}});
    r.push_back({word, 4, {2, 12}});
    // Bits 8 to 11 of word 2. In the three layouts `second` is `word` + 16 and `third` is `second`
    // + 16384, so these blocks run straight into the next twelve.
    for (size_t i = 0; i < 4; ++i) r.push_back({second + i * 4096, 4096, {2, uint8_t(8 + i)}});
    // From here on the bits come from word 17: 20 to 31 for the twelve blocks, then 16 for the
    // tail.
    for (size_t i = 0; i < 12; ++i) r.push_back({third + i * 4096, 4096, {17, uint8_t(20 + i)}});
    r.push_back({tail, 8208, {17, 16}});
    return r;
}

// The abres pieces of each layout, by column.
// clang-format off
const AbresLayout ABRES[] = {
    {.p1 = 520352, .p2 = 618688, .q = 0x3400, .v = {65552, 225344, 278608, 331856}, .w = {118816, 172080},
     .r = 0x6000, .r2 = 3072, .r3 = 0x3000, .k = {122912, 135216, 98320, 110608},
     .u = {385136, 508048, 520368, 483456, 495744}, .sizes = {65888, 213184, 106656, 233664}},
    {.p1 = 302240, .p2 = 400576, .q = 0x1080, .v = {65552, 116288, 133200, 150096}, .w = {82464, 99376},
     .r = 0x6000, .r2 = 3072, .r3 = 0x3000, .k = {122912, 135216, 98320, 110608},
     .u = {167024, 289936, 302256, 265344, 277632}, .sizes = {65888, 67776, 33952, 233664}},
    {.p1 = 200864, .p2 = 225472, .q = 0x1080, .v = {65552, 116288, 133200, 150096}, .w = {82464, 99376},
     .r = 6144, .r2 = 768, .r3 = 3072, .k = {30752, 33840, 24592, 27664},
     .u = {167024, 197776, 200880, 191616, 194688}, .sizes = {65888, 67776, 33952, 58560}},
};
// clang-format on

// The region cuts' constants of a layout.
RegionLayout regionLayout(Layout v)
{
    // Any value other than HMEM and MMEM takes the third argument. Where two layouts share a
    // number, the code below uses `h` or a test for SMEM instead.
    auto pick = [v](size_t h, size_t m, size_t s) { return v == HMEM ? h : v == MMEM ? m : s; };
    const bool h = v == HMEM;
    const size_t mngpdv = h ? 0x34000 : 0x10800, vidldev = h ? 0x20000 : 0x8000, alua = pick(0x40000, 0x8000, 0x4000);
    const size_t pdevcnt = v == SMEM ? 0x18000 : 0x30000, sysopt = h ? 16976 : 16960, ldhkt = h ? 0x34000 : 0x10800;
    // The region holds a 16-byte head, two blocks of `cpypnt` bytes, two tails of `cpypntTail`
    // bytes and a 48-byte end. Both blocks come before both tails, which is why each file below
    // needs separate pieces.
    const size_t cpypnt = 0x24000, cpypntTail = 0x300, mngvds = h ? 0x27000 : 0xC600;
    // Offset of the 16-byte head before the alubind blocks. Block 0 follows at +16, and the
    // aluid2index piece starts after eight blocks, at alubindAt + 16 + 8 * alubind.
    const size_t alubindAt = h ? 0x200010 : 0x80010, alubind = h ? 0x40000 : 0x10000;
    // Sizes of the rsg runs, which lie end to end. For HMEM four pieces of 0x20000 from 0x10 end
    // at 0x80010, four more end at 0x100010, then come 1024 bytes and the two host-group pieces.
    // Changing one size moves the literal offsets of the runs behind it.
    const size_t ldv = h ? 0x20000 : 0x8000, prt = pick(1024, 128, 64), hstgrp = pick(0x20000, 0x4000, 8192);
    // After a 16-byte head and the bitmap come sixteen heads, then sixteen bodies. File i joins
    // head i to body i, so with HMEM's sizes file 1 takes 0x8000 bytes from 0xA020 and 0x20000
    // bytes from 0xA2020.
    const size_t bitmap = h ? 0x2010 : 0x810, head = h ? 0x8000 : 0x2000, body = h ? 0x20000 : 0x8000;
    // `weblprAt` is the offset just past the 16-byte head and the two large blocks: 16 + 2 * 69120
    // = 138256 for HMEM.
    const size_t vidvrmap = pick(4672, 4224, 4192), weblpr = h ? 69120 : 19200, weblprAt = 16 + 2 * weblpr;
    // cpypnt00.dat takes the head, the first block, the first tail and the 48-byte end: 16 +
    // 0x24000 + 0x300 + 48 bytes, exactly its size. cpypnt01.dat takes the second block and tail,
    // and its size leaves 16 bytes that no piece covers.
    const FileCut cpypntPair[2] = {
        {.name = "cpypnt00.dat",
         .size = cpypnt + cpypntTail + 64,
         .pieces = {{.to = 0, .from = 0, .length = 16 + cpypnt},
                    {.to = 16 + cpypnt, .from = 16 + 2 * cpypnt, .length = cpypntTail},
                    {.to = 16 + cpypnt + cpypntTail, .from = 16 + 2 * cpypnt + 2 * cpypntTail, .length = 48}}},
        {.name = "cpypnt01.dat",
         .size = cpypnt + cpypntTail + 16,
         .pieces = {{.to = 0, .from = 16 + cpypnt, .length = cpypnt},
                    {.to = cpypnt, .from = 16 + 2 * cpypnt + cpypntTail, .length = cpypntTail}}},
    };
    // The small layout: cpypnt00.dat alone, the region's first bytes.
    const FileCut cpypntAlone[2] = {{.name = "cpypnt00.dat", .pieces = {{.to = 0, .from = 0, .length = 0x121C0}}},
                                    {.files = 0}};
    // Arrays cannot be assigned, so a pointer picks between them. Both need two elements because
    // `r` reads [0] and [1]; for SMEM the second one has a file count of 0.
    const FileCut* const cpypntRows = v == SMEM ? cpypntAlone : cpypntPair;
    // Offsets in `from` count from the region's start and those in `to` from the file's start,
    // while `step` moves the source on for each further file. Many literals are the end of the run
    // before them: 64 extdev pieces of 0x1C000 from 16 end at 0x700010, where the second pieces
    // begin. The copyB start bits 5, 9, 13 and 14 are spaced by the file counts 4, 4 and 1, so
    // adding a file would run into the next group's bits.
    RegionLayout r{
        .column = v,
        .dhchap = {.name = "dhchap%02x.dat",
                   .files = pick(32, 4, 2),
                   .size = 0x161F0,
                   .pieces = {{.to = 0, .from = 16, .length = 0x161E0, .step = 0x161E0}}},
        .exlut = {.name = "exlut00.dat", .pieces = {{.to = 0, .from = 16, .length = h ? 0x40010u : 0x10010u}}},
        .mngpdv = {.name = "mngpdv%02x.dat",
                   .files = 2,
                   .size = mngpdv + 16,
                   .pieces = {{.to = 0, .from = 16, .length = mngpdv, .step = mngpdv}}},
        .pdevcnt = {{.name = "pdevcnt00.dat",
                     .size = pdevcnt + 32,
                     .pieces = {{.to = 0, .from = 0, .length = 16 + pdevcnt}}},
                    {.name = "pdevcnt01.dat",
                     .files = v == SMEM ? 0u : 1u,
                     .size = pdevcnt + 16,
                     .pieces = {{.to = 0, .from = 16 + pdevcnt, .length = pdevcnt}}}},
        .sysopt = {{.name = "sysopt0.dat",
                    .size = sysopt + 2048,
                    .pieces = {{.to = 0, .from = 0, .length = sysopt},
                               {.to = sysopt, .from = h ? 565840u : 565824u, .length = 2048}}},
                   {.name = "sysopt%x.dat",
                    .files = 4,
                    .index0 = 1,
                    .size = 0x21810,
                    .pieces = {{.to = 0, .from = sysopt, .length = 0x21800, .step = 0x21800}}}},
        .ldhkt = {{.name = "ldhkt00.dat",
                   .size = ldhkt + 0x90,
                   .pieces = {{.to = 0, .from = 0, .length = 16 + ldhkt},
                              {.to = 16 + ldhkt, .from = 16 + 2 * ldhkt, .length = 0x80}}},
                  {.name = "ldhkt01.dat",
                   .size = ldhkt + 16,
                   .pieces = {{.to = 0, .from = 16 + ldhkt, .length = ldhkt}}}},
        .extdev = {.name = "extdev%02x.dat",
                   .files = 64,
                   .size = 0x1C000 + 0x20000,
                   .pieces = {{.to = 0, .from = 16, .length = 0x1C000, .step = 0x1C000},
                              {.to = 0x1C000, .from = 0x700010, .length = 0x20000, .step = 0x20000}}},
        .extwwn = {.name = "extwwn%02x.dat",
                   .files = 8,
                   .pieces = {{.to = 0, .from = 0xF00020, .length = 0x18000, .step = 0x18000}}},
        .cpypnt = {cpypntRows[0], cpypntRows[1]},
        .mngvds = {.name = "mngvds%x.dat",
                   .files = 8,
                   .pieces = {{.to = 0, .from = 16, .length = mngvds, .step = mngvds}}},
        .alubind = {{.name = "alubind00.dat", .pieces = {{.to = 0, .from = alubindAt, .length = alubind + 16}}},
                    {.name = "alubind%02x.dat",
                     .files = 7,
                     .index0 = 1,
                     .size = alubind + 16,
                     .pieces = {{.to = 0, .from = alubindAt + 16 + alubind, .length = alubind, .step = alubind}}},
                    {.name = "aluid2index.dat",
                     .pieces = {{.to = 0, .from = alubindAt + 16 + 8 * alubind, .length = alubind + 16}}},
                    {.name = "aluindex2id.dat",
                     .pieces = {{.to = 0, .from = alubindAt + 32 + 9 * alubind, .length = 1040}}}},
        .rsg = {{.name = "rsgldv%02x.dat",
                 .files = 4,
                 .pieces = {{.to = 0, .from = 0x10, .length = ldv, .step = ldv}},
                 .fromCopyB = true,
                 .copyB = {56, 5}},
                {.name = "rsgvdv%02x.dat",
                 .files = 4,
                 .pieces = {{.to = 0, .from = h ? 0x80010u : 0x20010u, .length = 0x20000, .step = 0x20000}},
                 .fromCopyB = true,
                 .copyB = {56, 9}},
                {.name = "rsgprt00.dat",
                 .pieces = {{.to = 0, .from = h ? 0x100010u : 0xA0010u, .length = prt}},
                 .fromCopyB = true,
                 .copyB = {56, 13}},
                {.name = "rsghstgrp%02x.dat",
                 .files = 2,
                 .pieces = {{.to = 0, .from = (h ? 0x100010 : 0xA0010) + prt, .length = hstgrp, .step = hstgrp}},
                 .fromCopyB = true,
                 .copyB = {56, 14}}},
        .ldevnickname = {{.name = "ldevnickname_bmp.dat", .pieces = {{.to = 0, .from = 16, .length = bitmap}}},
                         {.name = "ldevnickname%x0.dat",
                          .files = 16,
                          .size = head + body + 16,
                          .pieces = {{.to = 0, .from = 16 + bitmap, .length = head, .step = head},
                                     {.to = head, .from = 16 + bitmap + 16 * head, .length = body, .step = body}}}},
        .lunsec = {.name = "lunsec%02x.dat",
                   .files = pick(64, 8, 4),
                   .size = 0x1AA20,
                   .pieces = {{.to = 0, .from = 16, .length = 0x1AA10, .step = 0x1AA10}}},
        .vidldev = {.name = "vidldev%02x.dat",
                    .files = 16,
                    .size = vidldev + 16,
                    .pieces = {{.to = 0, .from = 16, .length = vidldev, .step = vidldev}}},
        .vidvrmap = {.name = "vidvrmap.dat",
                     .size = vidvrmap + 16,
                     .pieces = {{.to = 0, .from = 16, .length = vidvrmap}, {.to = vidvrmap, .from = 8, .length = 4}}},
        .weblpr = {{.name = "weblpr00.dat",
                    .size = 2688,
                    .pieces = {{.to = 0, .from = weblprAt, .length = 2560},
                               {.to = 2564, .from = weblprAt + 2564, .length = 4}}},
                   {.name = "weblpr%02x.dat",
                    .files = 2,
                    .index0 = 1,
                    .size = weblpr + 16,
                    .pieces = {{.to = 0, .from = 16, .length = weblpr, .step = weblpr},
                               {.to = weblpr, .from = weblprAt + 2560, .length = 4}}}},
        .alua = {.name = "alua00.dat",
                 .size = alua + 16,
                 .pieces = {{.to = 0, .from = 16, .length = alua}},
                 .fromCopyB = true,
                 .copyB = {78, 0}},
        .opnpathFiles = pick(16, 2, 1),
        .opnpathGroups = 8,
        .opnpathSlot = 0x6000,
        .opnpathE = pick(0x300220, 0x60060, 0x30040),
        .opnpathC = pick(0x308230, 0x61070, 0x30850),
        .opnpathBlock = 0x1000,
        .fport = {.name = "fport.dat",
                  .pieces = {{.to = 0, .from = pick(0x5092F0, 0xA1330, 0x50A10), .length = pick(90144, 11296, 5664)}}},
        .aluahgLun = {.name = "aluahglun%02x.dat",
                      .files = 4,
                      .pieces = {{.to = 0, .from = 0x4210, .length = 0x40000, .step = 0x40000}}}};
    return r;
}

// Built in place: the descriptors point into the layout itself.
void fillLayout(SornaLayout& l, Layout v)
{
    auto pick = [v](size_t h, size_t m, size_t s) { return v == HMEM ? h : v == MMEM ? m : s; };
    const bool h = v == HMEM;
    // Runs first so that the assignments below win over any value it sets in the same fields.
    FillSharedTables(l);
    l.sections = SornaSections();

    // The triples are word, first bit and bit count. Their counts must add up to `blocks`, here 4
    // + 4 + 24 = 32, so that each block has its own bit.
    l.hdevprp = {.name = "hdevprp%x.dat",
                 .pairs = MakeOrgPairs({{3, 16, 4}, {2, 28, 4}, {13, 0, 24}}),
                 .blocks = 32,
                 .blockSize = pick(0x28000, 0xA000, 0xA000),
                 .source = 16,
                 .fileSize = pick(0x28118, 0xA058, 0xA058),
                 .place = 8,
                 .headIndex = true};
    // Only SMEM has the smaller block. The 16 blocks match the 4 + 12 bits listed, and each file
    // is 16 bytes longer than its block.
    const size_t pdevprp = pick(0x21000, 0x21000, 0x8400);
    l.pdevprp = {.name = "pdevprp%x.dat",
                 .pairs = MakeOrgPairs({{3, 21, 4}, {9, 10, 12}}),
                 .blocks = 16,
                 .blockSize = pdevprp,
                 .source = 16,
                 .fileSize = pdevprp + 16};
    l.lmcpt = WholeBlockTable("lmcpt.dat", MakeOrgPairs({{4, 27, 1}}), h ? 0xC0 : 0x40);
    l.pdevtypebk = WholeBlockTable("pdevtypebk.dat", MakeOrgPairs({{127, 7, 1}}), pick(0x610, 0x610, 0x190));
    // Has to follow the assignment above, which replaces the whole descriptor. The space at the
    // end of the string belongs to the tag.
    l.pdevtypebk.mirrorTag = "ptypbkvld2r ";
    // HMEM needs four words of 32 bits for its 128 ports, while 16 or 8 bits of word 84 do for the
    // others. The 0 inside `pick` is never used, since HMEM takes the other branch. MMEM's two
    // counts differ, 16 and 128, so they cannot be merged into one variable.
    l.iscsichap = PerPortTable("iscsichap%02x.dat",
                               h ? MakeOrgPairs({{84, 0, 32}, {85, 0, 32}, {86, 0, 32}, {87, 0, 32}})
                                 : MakeOrgPairs({{84, 0, uint8_t(pick(0, 16, 8))}}),
                               pick(128, 16, 8), 0x28020, pick(128, 128, 8));
    l.iscsitarget = PerPortTable("iscsitarget%02x.dat",
                                 h ? MakeOrgPairs({{80, 0, 32}, {81, 0, 32}, {82, 0, 32}, {83, 0, 32}})
                                   : MakeOrgPairs({{80, 0, uint8_t(pick(0, 16, 8))}}),
                                 pick(128, 16, 8), 0x22010, pick(128, 128, 8));

    // Sixteen blocks, one for each of the 4 + 12 bits. For HMEM they fill 16 * 0x2000 = 0x20000
    // bytes after `base`, and the file size leaves room behind them.
    l.hsemut = {.name = "hsemut.dat",
                .fileSize = h ? 0x20220u : 0x80A0u,
                .head = {5, 25},
                .clearHead = false,
                .base = 16,
                .blockSize = h ? 0x2000u : 0x800u,
                .first = 0,
                .pairs = MakeOrgPairs({{5, 21, 4}, {20, 4, 12}})};
    // Bytes of block data in one reseqphv or abreshv file. Both split it into 32 parts: 0x800
    // bytes each for HMEM, 0x200 for the others.
    const size_t hv = h ? 0x10000 : 0x4000;
    l.reseqphv = {.name = "reseqphv%02x.dat",
                  .fileSize = hv + 0x30,
                  .head = {2, 0},
                  .clearHead = true,
                  .base = 32,
                  .blockSize = hv / 32,
                  .first = 0,
                  .pairs = MakeOrgPairs({{2, 0, 8}, {18, 8, 24}}),
                  .clearAt = 0,
                  .tailU32 = true,
                  .tailBit = {11, 4}};
    // Only 31 bits are listed, 7 + 24, and `first` is 1 to match. `clearAt` is 31 parts in, which
    // is 0xF800 for HMEM.
    l.abreshv = {.name = "abreshv%02x.dat",
                 .fileSize = hv + 0x20,
                 .head = {1, 0},
                 .clearHead = false,
                 .base = 16,
                 .blockSize = hv / 32,
                 .first = 1,
                 .pairs = MakeOrgPairs({{1, 1, 7}, {15, 8, 24}}),
                 .clearAt = 31 * (hv / 32)};

    // The vectors must be complete before the descriptors below take data() and size() from them.
    // Adding a region later could move the storage and leave those pointers dangling.
    if (h) {
        l.rescndRegions = rescndRegions({16, 160, 224, 288, 304, 320, 336, 448, 480, 544}, 0x3000, 49712, 50352);
        l.reseqpRegions = reseqpRegions({16, 224, 304, 320, 352, 464, 528}, 0x3000, 49696, 49712, 66096, 115264);
    } else {
        // MMEM and SMEM share their bounds and differ in block size and in what lies behind the
        // blocks. For SMEM the rescnd blocks end at 336 + 4 * 0xC00 = 12624, and the last range
        // starts 16 bytes on, at 12640. The zeros given to `pick` are unused in this branch.
        const size_t block = v == MMEM ? 0x3000 : 0xC00;
        l.rescndRegions = rescndRegions({16, 48, 64, 128, 144, 160, 176, 240, 272, 336}, block, pick(0, 49504, 12640),
                                        pick(0, 49584, 12688));
        l.reseqpRegions = reseqpRegions({16, 64, 144, 160, 192, 256, 320}, block, pick(0, 49488, 12624),
                                        pick(0, 49504, 12640), pick(0, 65888, 29024), pick(0, 115056, 78192));
    }
    // The file is longer than its last region: in each layout 192 bytes follow it, for HMEM from
    // 50352 to 50544.
    l.rescnd = {.name = "rescnd.dat",
                .fileSize = pick(50544, 49776, 12880),
                .noMirrorFill = 0xFF,
                .regions = l.rescndRegions.data(),
                .count = l.rescndRegions.size()};
    // Here 160 bytes follow the last region. For HMEM the tail ends at 115264 + 8208 = 123472 and
    // the file at 123632.
    l.reseqp = {.name = "reseqp.dat",
                .fileSize = pick(123632, 123424, 86560),
                .noMirrorFill = 0xFF,
                .regions = l.reseqpRegions.data(),
                .count = l.reseqpRegions.size()};
    l.abres = MakeAbresFiles(ABRES[v]);

    // Grows with the port counts 128, 16 and 8 used above: 0x110 + 0x260 * 16 = 0x2710 for MMEM.
    // `netinfA` keeps step at 0x1DC a port.
    const size_t port = pick(0x13110, 0x2710, 0x1410);
    l.iscsiInitiator = {
        .portLength = port, .headBase = port, .dataBase = port + 0x200, .blockSize = h ? 0x28000u : 0x27000u};
    l.netinfA = pick(0xEE00, 0x1DC0, 0xEE0);
    l.netinfC = h ? 0x4000 : 0x1000;
    l.envmon = v == SMEM ? 768 : 2304;

    // `groupBlock` is 112 more than `volumeBlock` in both cases, so a change to one calls for a
    // look at the other.
    l.copyPairs = {.R = uint32_t(h ? 208 : 66),
                   .U = uint32_t(v == SMEM ? 32 : 128),
                   .V = 96,
                   .pairBlock = pick(296512, 296512, 74176),
                   .volumeBlock = h ? 426016u : 135200u,
                   .groupBlock = h ? 426128u : 135312u};
    // Count and stride are common to the layouts, spanning 0x10000 * 64 = 0x400000 bytes; only the
    // limit and the directory offset depend on the layout.
    l.volumeMap = {.count = 0x10000,
                   .stride = 64,
                   .field = 40,
                   .limit = h ? 0x10000u : 0x4000u,
                   .directory = h ? 0x300060u : 0x240060u};
    l.regions = regionLayout(v);
}

// Lets a static object be filled where it will stay. A copied layout would own new vectors, while
// its `rescnd.regions` and `reseqp.regions` still pointed into the old ones.
struct LayoutHolder {
    SornaLayout layout{};
    explicit LayoutHolder(Layout v) { fillLayout(layout, v); }
};

} // namespace

const SornaLayout& SornaLayoutHMEM()
{
    // Built on the first call only, under the language's guard for local statics, so concurrent
    // first calls are fine and a layout nobody asks for costs nothing. The returned reference
    // stays valid until the program ends.
    static const LayoutHolder holder(HMEM);
    return holder.layout;
}

const SornaLayout& SornaLayoutMMEM()
{
    static const LayoutHolder holder(MMEM);
    return holder.layout;
}

const SornaLayout& SornaLayoutSMEM()
{
    static const LayoutHolder holder(SMEM);
    return holder.layout;
}

bool CutCvdevprp(CExtractConfig& self, int row, ByteView table)
{
    // The cast is not checked at run time: `self` must really be a CExtractConfigSORNA, so only
    // that class's dispatch may lead here.
    return static_cast<CExtractConfigSORNA&>(self).ExtractCvdevprp(row, table);
}

// Splits the table into 16 files of one 0x40000-byte block each. The blocks follow a 16-byte head,
// so a full table spans 16 + 16 * 0x40000 = 0x400010 bytes.
bool CExtractConfigSORNA::ExtractCvdevprp(int row, ByteView table)
{
    const TableCopies copies = findCopies(table, ROW_TAGS[row]);
    for (size_t k = 0; k < 16; ++k) {
        // The copy is chosen afresh for each block by bit k of word 38, so files from one table
        // may come from different copies. The head in file 0 comes from the copy chosen for block
        // 0.
        const ByteView from = choose(copies, {38, uint8_t(k)});
        // The same size for all 16 files: file 0 fills 0x40010 bytes of it and the others 0x40000,
        // leaving 16 and 32 bytes unwritten by the puts below.
        ConfigFileBuffer file(0x40020);
        // File 0 also holds the table's 16-byte head, before its block.
        const size_t at = k == 0 ? 16 : 0;
        if (k == 0) file.put(0, from, 0, 16);
        // The source offset skips the head for each k, not just for 0: block 1 is read from
        // 0x40010 and block 15 from 0x3C0010.
        file.put(at, from, 16 + k * 0x40000, 0x40000);
        writeBuffer(IndexedName("cvdevprp%02x.dat", k), file);
    }
    return true;
}

} // namespace dmpcnv
