// The base family's twenty tagged tables (model types 1 to 3).
#include "dumpconv/extract_config.h"
#include "dumpconv/extract_handlers.h"

#include <vector>

namespace dmpcnv {
namespace {

// Sets the two fields that a short initialiser list leaves out. A zero mirrorFrom makes findCopies
// start the mirror search behind the length given in the table header.
BlockTable blockTable(BlockTable t, size_t mirrorFrom = 0, size_t headBytesAt = 0)
{
    t.mirrorFrom = mirrorFrom;
    t.headBytesAt = headBytesAt;
    return t;
}

const BlockTable DKCPRP{"dkcprp.dat", MakeOrgPairs({{4, 22, 1}}), 1, 0x2480, 0, 0x2480};
// Built by a lambda because headIndex is set after the initialiser list. The bit lists add up to
// the file count: four bits of word 3 and four of word 2 for eight files.
const BlockTable HDEVPRP = [] {
    BlockTable t{"hdevprp%x.dat", MakeOrgPairs({{3, 16, 4}, {2, 28, 4}}), 8, 0x20000, 16, 0x20114, 4};
    t.headIndex = true;
    return t;
}();
// Four words of 32 bits give one bit for each of the 128 files. The mirror search starts behind
// 128 blocks of 0x28030 bytes plus the header, a fixed distance instead of one taken from the
// header length.
const BlockTable ISCSI_CHAP =
    blockTable({"iscsichap%02x.dat", MakeOrgPairs({{84, 0, 32}, {85, 0, 32}, {86, 0, 32}, {87, 0, 32}}), 128, 0x28020,
                16, 0x28030},
               128 * 0x28030 + TABLE_HEADER, 0x28020);
const BlockTable ISCSI_TARGET =
    blockTable({"iscsitarget%02x.dat", MakeOrgPairs({{80, 0, 32}, {81, 0, 32}, {82, 0, 32}, {83, 0, 32}}), 128, 0x22010,
                16, 0x22020},
               128 * 0x22020 + TABLE_HEADER, 0x22010);
const BlockTable LMCPT{"lmcpt.dat", MakeOrgPairs({{4, 27, 1}}), 1, 0xC0, 0, 0xC0};
const BlockTable PDEVPRP{"pdevprp%x.dat", MakeOrgPairs({{3, 21, 4}}), 4, 0x21000, 16, 0x21010};
// The mirror has a tag of its own, different from the row's tag, so it has to be given here.
const BlockTable PDEV_TYPE_BK = [] {
    BlockTable t{"pdevtypebk.dat", MakeOrgPairs({{127, 7, 1}}), 1, 0x190, 0, 0x190};
    t.mirrorTag = "ptypbkvld2r ";
    return t;
}();
const BlockTable VDV2_HDV{"vdv2hdv%x.dat", MakeOrgPairs({{5, 26, 1}}), 1, 0x20000, 16, 0x20010};
const BlockTable ACTMN{"actmn.dat", MakeOrgPairs({{127, 1, 1}}), 1, 0x10830, 0, 0x10830};
// There are no bits to choose by, which fits a table handled without a mirror.
const BlockTable OWN = [] {
    BlockTable t{"own%02x.dat", {}, 8, 0x40000, 0, 0x40000};
    t.noMirror = true;
    return t;
}();

const HeadBlocks HSEMUT{"hsemut.dat", 0x80A0, {5, 25}, false, 16, 0x800, 0, MakeOrgPairs({{5, 21, 4}, {20, 4, 12}})};
const HeadBlocks RESEQP_HV{"reseqphv%02x.dat",        0x4030, {2, 0}, true,   32, 0x800, 0,
                           MakeOrgPairs({{2, 0, 8}}), 0,      true,   {11, 4}};
const HeadBlocks ABRES_HV{
    "abreshv%02x.dat", 0x4020, {1, 0}, false, 16, 0x200, 1, MakeOrgPairs({{1, 1, 7}, {15, 8, 24}}), 0x3E00};

const IscsiInitiatorLayout ISCSI_INITIATOR{0x13110, 0x13110, 0x13310};

// Segment maps: the buffers start as 0xFF, with or without a mirror.
const Region RESCND_REGIONS[] = {
    {0x10, 0x90, {0, 0}},     {0xA0, 0x40, {0, 1}},    {0xE0, 0x40, {0, 3}},   {0x120, 0x10, {0, 26}},
    {0x130, 0x10, {0, 2}},    {0x140, 0x10, {0, 4}},   {0x150, 0x50, {0, 15}}, {0x1A0, 0x20, {0, 5}},
    {0x1C0, 0x40, {0, 6}},    {0x200, 0xC00, {0, 8}},  {0xE00, 0xC00, {0, 9}}, {0x1A00, 0xC00, {0, 10}},
    {0x2600, 0xC00, {0, 11}}, {0x3210, 0x280, {0, 7}},
};
// The count comes from the array, so a region can be added there alone. Bytes that no region
// covers keep the fill, such as the 16 from 0x3200 to 0x3210 and the tail from 0x3490.
const RegionMap RESCND{"rescnd.dat", 0x3550, 0xFF, RESCND_REGIONS, std::size(RESCND_REGIONS)};

const std::vector<Region>& reseqpRegions()
{
    // Built once, on first use, and kept for the life of the process; the region map made from it
    // holds a bare pointer into this vector, so it must not be a temporary or change later.
    static const std::vector<Region> regions = [] {
        std::vector<Region> r = {
            {0x10, 0xD0, {2, 13}},    {0xE0, 0x50, {2, 15}},    {0x130, 0x10, {2, 20}},   {0x140, 0x20, {2, 15}},
            {0x160, 0x50, {2, 22}},   {0x1B0, 0x40, {2, 14}},   {0x1F0, 0xC00, {2, 16}},  {0xDF0, 0xC00, {2, 17}},
            {0x19F0, 0xC00, {2, 18}}, {0x25F0, 0xC00, {2, 19}}, {0x3200, 4, {2, 12}},     {0x3210, 0x400, {2, 8}},
            {0x3610, 0x400, {2, 9}},  {0x3A10, 0x400, {2, 10}}, {0x3E10, 0x400, {2, 11}},
        };
        // Twelve regions, each with its own bit of word 17: the last one, j = 11, lies at 0x6E10
        // and uses bit 31.
        for (size_t j = 0; j < 12; ++j) r.push_back({0x4210 + 0x400 * j, 0x400, {17, uint8_t(20 + j)}});
        r.push_back({0x7220, 0x1010, {17, 16}});
        return r;
    }();
    return regions;
}

const std::vector<Region>& abresRegions()
{
    static const std::vector<Region> regions = [] {
        std::vector<Region> r;
        // Each run of regions here ends where the next begins: these four end at 0x1010, and the
        // twelve below end at 0x4010.
        for (size_t i = 0; i < 4; ++i) r.push_back({0x10 + 0x400 * i, 0x400, {1, uint8_t(8 + i)}});
        for (size_t j = 0; j < 12; ++j) r.push_back({0x1010 + 0x400 * j, 0x400, {17, uint8_t(4 + j)}});
        // Quarter i of each of the four areas depends on the same bit, so the areas switch copies
        // together. With base 0x10C40 and i = 2 the region is at 0x12E40 and uses bit 18.
        for (size_t base : {0x4010, 0x10C40, 0x15050, 0x19450})
            for (size_t i = 0; i < 4; ++i) r.push_back({base + 0x1100 * i, 0x1100, {1, uint8_t(16 + i)}});
        for (size_t base : {0x8420, 0xC830})
            for (size_t i = 0; i < 4; ++i) r.push_back({base + 0x1100 * i, 0x1100, {1, uint8_t(12 + i)}});
        for (size_t base : {0x1D870, 0x25CB0})
            for (size_t i = 0; i < 4; ++i) r.push_back({base + 0x1800 * i, 0x1800, {1, uint8_t(20 + i)}});
        // Uses bits 20 to 23 again, so these small regions switch together with the 0x1800-byte
        // ones above.
        for (size_t i = 0; i < 4; ++i) r.push_back({0x25090 + 0x300 * i, 0x300, {1, uint8_t(20 + i)}});
        // These entries are not sorted by offset. No two regions in the list overlap, so their
        // order does not affect the result. The one at 0x2BD90 ends at 0x2BE10, the length of the
        // file.
        r.insert(r.end(), {{0x23880, 0xC00, {1, 24}},
                           {0x24480, 0xC00, {1, 25}},
                           {0x25CA0, 0x10, {1, 26}},
                           {0x2BCC0, 0x10, {1, 26}},
                           {0x2BD60, 0x30, {1, 26}},
                           {0x2BCD0, 0x20, {1, 31}},
                           {0x2BCF0, 0x20, {1, 27}},
                           {0x2BD10, 0x50, {1, 30}},
                           {0x2BD90, 0x80, {1, 28}}});
        return r;
    }();
    return regions;
}

// Passing the description as a template argument turns each table into a plain function with the
// handler signature, which the dispatch rows can point to. The description must therefore be an
// object with static storage.
template <const BlockTable& D>
bool blocks(CExtractConfig& x, int row, ByteView table)
{
    return CutBlockTable(x, row, table, D);
}
template <const HeadBlocks& D>
bool headBlocks(CExtractConfig& x, int row, ByteView table)
{
    return CutHeadBlocks(x, row, table, D);
}

bool iscsiInitiator(CExtractConfig& x, int row, ByteView table)
{
    return CutIscsiInitiator(x, row, table, ISCSI_INITIATOR);
}
bool iscsiNetInf(CExtractConfig& x, int row, ByteView table)
{
    // Reads the primary copy without looking for a mirror. The row counts as done whatever the
    // write returns.
    x.writeSpan("iscsinetinf.dat", x.findCopies(table, ROW_TAGS[row], 0, false).primary, 0, 0x3F810);
    return true;
}
bool rescnd(CExtractConfig& x, int row, ByteView table)
{
    return CutRegionMap(x, row, table, RESCND);
}
bool reseqp(CExtractConfig& x, int row, ByteView table)
{
    // A reference, not a copy: the map below points into the vector while it is being cut.
    const auto& r = reseqpRegions();
    return CutRegionMap(x, row, table, {"reseqp.dat", 0x82D0, 0xFF, r.data(), r.size()});
}
bool abres(CExtractConfig& x, int row, ByteView table)
{
    const auto& r = abresRegions();
    return CutRegionMap(x, row, table, {"abres.dat", 0x2BE10, 0xFF, r.data(), r.size()});
}
bool envmon(CExtractConfig& x, int, ByteView table)
{
    return CutEnvmon(x, table, 1024);
}

} // namespace

// The number given to each row must equal its position: the dispatcher passes the position to the
// handler and marks it as done, and handlers look up their tag with it.
const DispatchRow BASE_DISPATCH_ROWS[DISPATCH_ROWS] = {
    MakeRow(0, blocks<DKCPRP>),         MakeRow(1, blocks<HDEVPRP>),   MakeRow(2, headBlocks<HSEMUT>),
    MakeRow(3, blocks<ISCSI_CHAP>),     MakeRow(4, iscsiInitiator),    MakeRow(5, iscsiNetInf),
    MakeRow(6, blocks<ISCSI_TARGET>),   MakeRow(7, blocks<LMCPT>),     MakeRow(8, blocks<PDEVPRP>),
    MakeRow(9, blocks<PDEV_TYPE_BK>),   MakeRow(10, rescnd),           MakeRow(11, reseqp),
    MakeRow(12, headBlocks<RESEQP_HV>), MakeRow(13, blocks<VDV2_HDV>), MakeRow(14, abres),
    MakeRow(15, headBlocks<ABRES_HV>),  MakeRow(16, blocks<ACTMN>),    MakeRow(17, blocks<OWN>),
    MakeRow(18, ExtractNothing),        MakeRow(19, envmon),
};

} // namespace dmpcnv
