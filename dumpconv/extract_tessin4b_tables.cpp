// The enterprise model's and the newer family's tagged tables.
#include "dumpconv/extract_tessin4b.h"

namespace dmpcnv {

// --- The enterprise model ---------------------------------------------------

bool CExtractConfigVOKSIAN::LoadOrgBitmap()
{
    // The count is in words, and the pairs used with these tables index by word; the highest index
    // in the newer family's layouts below is 127.
    return loadOrgWords(256);
}

bool CExtractConfigVOKSIAN::ReadCnfDmp4File()
{
    // Only the file name is particular to this model; the reading itself is left to the shared
    // helper.
    return readCnfDmp4From("dkcsm01.dmp");
}

// The enterprise model's sections hold nothing it writes.
bool CExtractConfigVOKSIAN::ExtractCnfDmp1(ByteView)
{
    // Reports success without looking at the section, which is why the parameter has no name. The
    // same holds for the three methods that follow.
    return true;
}
bool CExtractConfigVOKSIAN::ExtractCnfDmp2(ByteView)
{
    return true;
}
bool CExtractConfigVOKSIAN::ExtractCnfDmp3(ByteView)
{
    return true;
}
bool CExtractConfigVOKSIAN::ExtractCnfDmp4(ByteView)
{
    return true;
}

namespace {

// Row 0 is the only one with work to do, the table behind dkcprp.dat; the other 19 do nothing.
// Each row number passed to MakeRow equals its position, and a new row has to keep that up.
const DispatchRow* voksianRows()
{
    // Static, so the pointer returned below outlives the call and all extractors share one table.
    // The array's length is fixed by DISPATCH_ROWS, and more rows than that would not compile.
    static const DispatchRow rows[DISPATCH_ROWS] = {
        MakeRow(0, ExtractDkcprp),   MakeRow(1, ExtractNothing),  MakeRow(2, ExtractNothing),
        MakeRow(3, ExtractNothing),  MakeRow(4, ExtractNothing),  MakeRow(5, ExtractNothing),
        MakeRow(6, ExtractNothing),  MakeRow(7, ExtractNothing),  MakeRow(8, ExtractNothing),
        MakeRow(9, ExtractNothing),  MakeRow(10, ExtractNothing), MakeRow(11, ExtractNothing),
        MakeRow(12, ExtractNothing), MakeRow(13, ExtractNothing), MakeRow(14, ExtractNothing),
        MakeRow(15, ExtractNothing), MakeRow(16, ExtractNothing), MakeRow(17, ExtractNothing),
        MakeRow(18, ExtractNothing), MakeRow(19, ExtractNothing),
    };
    return rows;
}

} // namespace

// The table is the same for each object of the class. A derived class wanting other rows has to
// override this method.
const DispatchRow* CExtractConfigVOKSIAN::dispatchRows() const
{
    return voksianRows();
}

// --- The newer family -------------------------------------------------------

namespace {

// The abres pieces of each layout, by column.
// clang-format off
const AbresLayout ABRES[] = {
    {.p1 = 0x7F0A0, .p2 = 0x970C0, .q = 0x3400, .v = {0x10010, 0x37040, 0x44050, 0x51050}, .w = {0x1D020, 0x2A030},
     .r = 0x6000, .r2 = 0xC00, .r3 = 0x3000, .k = {0x1E020, 0x21030, 0x18010, 0x1B010},
     .u = {0x5E070, 0x7C090, 0x7F0B0, 0x76080, 0x79080}, .sizes = {0x10160, 0x340C0, 0x1A0A0, 0x390C0}},
    {.p1 = 0x568A0, .p2 = 0x628C0, .q = 0x2400, .v = {0x10010, 0x2B040, 0x34050, 0x3D050}, .w = {0x19020, 0x22030},
     .r = 0x3000, .r2 = 0x600, .r3 = 0x1800, .k = {0xF020, 0x10830, 0xC010, 0xD810},
     .u = {0x46070, 0x55090, 0x568B0, 0x52080, 0x53880}, .sizes = {0x10160, 0x240C0, 0x120A0, 0x1C8C0}},
};
// clang-format on

// The region cuts' constants of a layout.
RegionLayout regionLayout(int v)
{
    // Here `v` is a plain number: 0 is 4U and any other value takes the second argument. The
    // capture stores the result of the test, so `v` itself is not needed inside.
    auto pick = [u4 = v == 0](size_t a, size_t b) { return u4 ? a : b; };
    // Block sizes that differ by class. Each of these regions has a 16-byte head and two blocks,
    // so the second block starts at 16 + size: 0x34010 for 4U's mngpdv and 0x24010 for 2U's.
    const size_t mngpdv = pick(0x34000, 0x24000), pdevcnt = pick(0x30000, 0x18000), ldhkt = pick(0x34000, 0x24000);
    // For 2U the cpypnt block and its tail are both half of 4U's. The pieces below are computed
    // from them, so the second block, the two tails and the 48-byte end move along by themselves.
    const size_t cpypnt = pick(0x24000, 0x12000), cpypntTail = pick(0x300, 0x180), mngvds = pick(0x27000, 0x1B000);
    // These hold for both classes. The first alubind file takes the 16-byte head and block 0, the
    // next seven start at 0x240020, aluid2index.dat at 0x400020, and that one's 0x40010 bytes end
    // at 0x440030, where aluindex2id.dat begins.
    const size_t sysopt = 0x4250, alubindAt = 0x200010, alubind = 0x40000;
    // Sixteen heads from 0x2020, then sixteen bodies from 0x82020, the last ending at 0x282020.
    // That is also the end of the ldevnickname piece in the section table, so these sizes cannot
    // grow alone.
    const size_t bitmap = 0x2010, head = 0x8000, body = 0x20000;
    // The two large blocks end at `weblprAt`, 0x21C10. Of the bytes there, weblpr00.dat takes 2560
    // and the 4 at +2564, while the 4 at +2560 in between go behind the block in the other weblpr
    // files.
    const size_t vidvrmap = 0x1240, weblpr = 0x10E00, weblprAt = 16 + 2 * weblpr;
    // Several literal offsets close a run and change with its file count or step. The 128 extdev
    // pieces of 0x10000 end at 0x800010, where the second pieces start; those end at 0x1100010,
    // and extwwn begins 16 bytes later. Likewise 32 files of 4 groups with slots of 0xC000 take
    // 0x600000 bytes, and `opnpathE` lies 0x220 past that. In sysopt the four blocks from 0x4250
    // end at 0x8A250, the source of sysopt0.dat's second piece.
    RegionLayout r{
        .column = v,
        .dhchap = {.name = "dhchap%02x.dat",
                   .files = 32,
                   .size = 0x161F0,
                   .pieces = {{.to = 0, .from = 16, .length = 0x161E0, .step = 0x161E0}}},
        .exlut = {.name = "exlut00.dat", .pieces = {{.to = 0, .from = 16, .length = 0x40010}}},
        .mngpdv = {.name = "mngpdv%02x.dat",
                   .files = 2,
                   .size = mngpdv + 16,
                   .pieces = {{.to = 0, .from = 16, .length = mngpdv, .step = mngpdv}}},
        .pdevcnt = {{.name = "pdevcnt00.dat",
                     .size = pdevcnt + 32,
                     .pieces = {{.to = 0, .from = 0, .length = 16 + pdevcnt}}},
                    {.name = "pdevcnt01.dat",
                     .size = pdevcnt + 16,
                     .pieces = {{.to = 0, .from = 16 + pdevcnt, .length = pdevcnt}}}},
        .sysopt = {{.name = "sysopt0.dat",
                    .size = sysopt + 0x7F0,
                    .pieces = {{.to = 0, .from = 0, .length = sysopt},
                               {.to = sysopt, .from = 0x8A250, .length = 0x7F0}}},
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
                   .files = 128,
                   .size = 0x10000 + 0x12000,
                   .pieces = {{.to = 0, .from = 16, .length = 0x10000, .step = 0x10000},
                              {.to = 0x10000, .from = 0x800010, .length = 0x12000, .step = 0x12000}}},
        .extwwn = {.name = "extwwn%02x.dat",
                   .files = 8,
                   .pieces = {{.to = 0, .from = 0x1100020, .length = 0x20000, .step = 0x20000}}},
        .cpypnt =
            {{.name = "cpypnt00.dat",
              .size = cpypnt + cpypntTail + 64,
              .pieces = {{.to = 0, .from = 0, .length = 16 + cpypnt},
                         {.to = 16 + cpypnt, .from = 16 + 2 * cpypnt, .length = cpypntTail},
                         {.to = 16 + cpypnt + cpypntTail, .from = 16 + 2 * cpypnt + 2 * cpypntTail, .length = 48}}},
             {.name = "cpypnt01.dat",
              .size = cpypnt + cpypntTail + 16,
              .pieces = {{.to = 0, .from = 16 + cpypnt, .length = cpypnt},
                         {.to = cpypnt, .from = 16 + 2 * cpypnt + cpypntTail, .length = cpypntTail}}}},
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
                 .pieces = {{.to = 0, .from = 0x10, .length = 0x20000, .step = 0x20000}},
                 .fromCopyB = true,
                 .copyB = {56, 5}},
                {.name = "rsgvdv%02x.dat",
                 .files = 4,
                 .pieces = {{.to = 0, .from = 0x80010, .length = 0x20000, .step = 0x20000}},
                 .fromCopyB = true,
                 .copyB = {56, 9}},
                {.name = "rsgprt00.dat",
                 .pieces = {{.to = 0, .from = 0x100010, .length = 1024}},
                 .fromCopyB = true,
                 .copyB = {56, 13}},
                {.name = "rsghstgrp%02x.dat",
                 .files = 2,
                 .pieces = {{.to = 0, .from = 0x100410, .length = 0x20000, .step = 0x20000}},
                 .fromCopyB = true,
                 .copyB = {56, 14}}},
        .ldevnickname = {{.name = "ldevnickname_bmp.dat", .pieces = {{.to = 0, .from = 16, .length = bitmap}}},
                         {.name = "ldevnickname%x0.dat",
                          .files = 16,
                          .size = head + body + 16,
                          .pieces = {{.to = 0, .from = 16 + bitmap, .length = head, .step = head},
                                     {.to = head, .from = 16 + bitmap + 16 * head, .length = body, .step = body}}}},
        .lunsec = {.name = "lunsec%02x.dat",
                   .files = 64,
                   .size = 0x1AA20,
                   .pieces = {{.to = 0, .from = 16, .length = 0x1AA10, .step = 0x1AA10}}},
        .vidldev = {.name = "vidldev%02x.dat",
                    .files = 16,
                    .size = 0x20010,
                    .pieces = {{.to = 0, .from = 16, .length = 0x20000, .step = 0x20000}}},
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
                 .size = 0x40010,
                 .pieces = {{.to = 0, .from = 16, .length = 0x40000}},
                 .fromCopyB = true,
                 .copyB = {78, 0}},
        .opnpathFiles = 32,
        .opnpathGroups = 4,
        .opnpathSlot = 0xC000,
        .opnpathE = 0x600220,
        .opnpathC = 0x608230,
        .opnpathBlock = 0x2000,
        .fport = {.name = "fport.dat", .pieces = {{.to = 0, .from = 0x8892F0, .length = 0x16020}}},
        .aluahgLun = {.name = "aluahglun%02x.dat",
                      .files = 8,
                      .pieces = {{.to = 0, .from = 0x4210, .length = 0x40000, .step = 0x40000}}}};
    return r;
}

// Built in place: the descriptors point into the layout itself.
void fillLayout(Tessin4BLayout& l, int v)
{
    const bool u4 = v == 0;
    auto pick = [u4](size_t a, size_t b) { return u4 ? a : b; };
    // Comes before the family's own values so that these replace whatever it sets in the same
    // fields.
    FillSharedTables(l);
    l.sections = Tessin4BSections();
    l.lmcpt = WholeBlockTable("lmcpt.dat", MakeOrgPairs({{4, 27, 1}}), 0xC0);
    // Taken as one whole block under a single bit, word 5 bit 21, where the SORNA layouts assemble
    // the file from sixteen blocks.
    l.hsemut = WholeBlockTable("hsemut.dat", MakeOrgPairs({{5, 21, 1}}), 0x20220);
    l.pdevtypebk = WholeBlockTable("pdevtypebk.dat", MakeOrgPairs({{127, 7, 1}}), pick(0x610, 0x310));
    // Set after the assignment above, which would otherwise overwrite it. The trailing space is
    // part of the tag.
    l.pdevtypebk.mirrorTag = "ptypbkvld2r ";
    // 4U's extra triple adds 16 bits from word 124, giving 4 + 12 + 16 = 32 bits for its 32
    // blocks; 2U has 16 of each. The pairs and `blocks` must change together.
    l.pdevprp = {.name = "pdevprp%x.dat",
                 .pairs = u4 ? MakeOrgPairs({{3, 21, 4}, {9, 10, 12}, {124, 0, 16}})
                             : MakeOrgPairs({{3, 21, 4}, {9, 10, 12}}),
                 .blocks = pick(32, 16),
                 .blockSize = 0x30000,
                 .source = 16,
                 .fileSize = 0x30010};
    l.hdevprp = {.name = "hdevprp%x.dat",
                 .pairs = MakeOrgPairs({{3, 16, 4}, {2, 28, 4}, {13, 0, 24}}),
                 .blocks = 32,
                 .blockSize = 0x28000,
                 .source = 16,
                 .fileSize = 0x28118,
                 .place = 8,
                 .headIndex = true};
    // Four words of 32 bits, one bit for each of the 128 ports.
    l.iscsichap = PerPortTable("iscsichap%02x.dat", MakeOrgPairs({{84, 0, 32}, {85, 0, 32}, {86, 0, 32}, {87, 0, 32}}),
                               128, 0x28020, 128);
    l.iscsitarget = PerPortTable("iscsitarget%02x.dat",
                                 MakeOrgPairs({{80, 0, 32}, {81, 0, 32}, {82, 0, 32}, {83, 0, 32}}), 128, 0x22010, 128);
    // Eight blocks of 0x2000 under the first eight bits of word 2 fill 0x10000 bytes. With `base`
    // at 32, the file size of 0x10030 leaves 16 bytes behind them.
    l.reseqphv = {.name = "reseqphv%02x.dat",
                  .fileSize = 0x10030,
                  .head = {2, 0},
                  .clearHead = true,
                  .base = 32,
                  .blockSize = 0x2000,
                  .first = 0,
                  .pairs = MakeOrgPairs({{2, 0, 8}})};
    // The bits are 7 + 24 = 31, counted from `first` = 1. `clearAt` equals 31 * 0x800, so it has
    // to follow a change of the block size.
    l.abreshv = {.name = "abreshv%02x.dat",
                 .fileSize = 0x10020,
                 .head = {1, 0},
                 .clearHead = false,
                 .base = 16,
                 .blockSize = 0x800,
                 .first = 1,
                 .pairs = MakeOrgPairs({{1, 1, 7}, {15, 8, 24}}),
                 .clearAt = 0xF800};

    const size_t h = pick(0x3000, 0x1800);
    // Offset just past the four blocks of `h` bytes: 0xC210 for 4U, 0x6210 for 2U. The later
    // regions of reseqp.dat are placed relative to it, so one set of offsets serves both classes.
    const size_t e = 0x210 + 4 * h;
    // These six touch one another from 0x10 to 0x210, where the first block starts. The second and
    // fourth share {2, 15}, so one bit decides both.
    l.reseqpRegions = {{0x10, 0xD0, {2, 13}},  {0xE0, 0x50, {2, 15}},  {0x130, 0x10, {2, 20}},
                       {0x140, 0x20, {2, 15}}, {0x160, 0x70, {2, 22}}, {0x1D0, 0x40, {2, 14}}};
    for (size_t i = 0; i < 4; ++i) l.reseqpRegions.push_back({0x210 + i * h, h, {2, uint8_t(16 + i)}});
    // Four bytes with a bit of their own, set 16 bytes past the blocks; the next group starts
    // another 16 bytes on, at e + 0x20.
    l.reseqpRegions.push_back({e + 0x10, 4, {2, 12}});
    for (size_t i = 0; i < 4; ++i) l.reseqpRegions.push_back({e + 0x20 + i * 0x1000, 0x1000, {2, uint8_t(8 + i)}});
    // 0x4020 is 0x20 plus the four 0x1000-byte blocks before it. The twelve blocks use bits 20 to
    // 31 of word 17, the top of a 32-bit word, so a thirteenth would need another word.
    for (size_t i = 0; i < 12; ++i) l.reseqpRegions.push_back({e + 0x4020 + i * 0x1000, 0x1000, {17, uint8_t(20 + i)}});
    // The blocks end at e + 0x10020 and 16 bytes are skipped. For 4U the tail runs from 0x1C240 to
    // 0x1E250, and the file ends 0xA0 bytes later.
    l.reseqpRegions.push_back({e + 0x10030, 0x2010, {17, 16}});
    // Taken only after the last push_back, since growing the vector may move its storage and would
    // leave `regions` pointing at freed memory.
    l.reseqp = {.name = "reseqp.dat",
                .fileSize = pick(0x1E2F0, 0x182F0),
                .noMirrorFill = 0,
                .regions = l.reseqpRegions.data(),
                .count = l.reseqpRegions.size()};

    // Nine touching ranges from 0x10 to 0x230. The bits are not in rising order: bit 26 governs
    // the fourth range, and bits 2 and 4 come after it.
    l.rescndRegions = {{0x10, 0x90, {0, 0}},   {0xA0, 0x40, {0, 1}},  {0xE0, 0x40, {0, 3}},
                       {0x120, 0x10, {0, 26}}, {0x130, 0x10, {0, 2}}, {0x140, 0x10, {0, 4}},
                       {0x150, 0x70, {0, 15}}, {0x1C0, 0x20, {0, 5}}, {0x1E0, 0x50, {0, 6}}};
    for (size_t i = 0; i < 4; ++i) l.rescndRegions.push_back({0x230 + i * h, h, {0, uint8_t(8 + i)}});
    // Starts 16 bytes past the blocks: 0xC240 for 4U and 0x6240 for 2U. It ends 0xC0 bytes before
    // the end of the file in both.
    l.rescndRegions.push_back({0x240 + 4 * h, 0x280, {0, 7}});
    l.rescnd = {.name = "rescnd.dat",
                .fileSize = pick(0xC580, 0x6580),
                .noMirrorFill = 0,
                .regions = l.rescndRegions.data(),
                .count = l.rescndRegions.size()};
    // `v` is an array index here, so unlike in `pick` only 0 and 1 are valid.
    l.abres = MakeAbresFiles(ABRES[v]);

    // The head base is not the port length here, as it is in the SORNA layouts, but the data still
    // starts 0x200 after it. The block size is left at its default.
    l.iscsiInitiator = {.portLength = 0x13110, .headBase = 0x1C910, .dataBase = 0x1CB10};
    l.netinfA = 0xEE00;
    l.netinfC = 0x4000;
    l.envmon = 2324;
    // The two sets are written out in full because no common factor links them; 2U's `pairBlock`,
    // for example, is not a fixed share of 4U's. In both, `groupBlock` is `volumeBlock` + 112.
    l.copyPairs =
        u4 ? CopyPairLimits{.R = 208,
                            .U = 128,
                            .V = 96,
                            .pairBlock = 501312,
                            .volumeBlock = 426016,
                            .groupBlock = 426128}
           : CopyPairLimits{
                 .R = 144, .U = 96, .V = 64, .pairBlock = 353088, .volumeBlock = 294944, .groupBlock = 295056};
    l.regions = regionLayout(v);
}

// Fills the layout inside the static object that keeps it, because `rescnd` and `reseqp` hold
// pointers into its own vectors. The braces clear the fields that fillLayout leaves alone.
struct LayoutHolder {
    Tessin4BLayout layout{};
    explicit LayoutHolder(int variant) { fillLayout(layout, variant); }
};

} // namespace

const Tessin4BLayout& Tessin4BLayout4U()
{
    // 0 selects the first column of the section tables and the first row of ABRES. Built once, on
    // the first call, and kept until the program ends, so callers may hold on to the reference.
    static const LayoutHolder holder(0);
    return holder.layout;
}

const Tessin4BLayout& Tessin4BLayout2U()
{
    // A separate static with variant 1, so both layouts can exist side by side and neither call
    // disturbs the other.
    static const LayoutHolder holder(1);
    return holder.layout;
}

} // namespace dmpcnv
