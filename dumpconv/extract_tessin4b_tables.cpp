// The enterprise model's and the newer family's tagged tables.
#include "dumpconv/extract_tessin4b.h"

namespace dmpcnv {

// --- The enterprise model ---------------------------------------------------

bool CExtractConfigVOKSIAN::LoadOrgBitmap()
{
    return loadOrgWords(256);
}

bool CExtractConfigVOKSIAN::ReadCnfDmp4File()
{
    return readCnfDmp4From("dkcsm01.dmp");
}

// The enterprise model's sections hold nothing it writes.
bool CExtractConfigVOKSIAN::ExtractCnfDmp1(ByteView)
{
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

bool ExtractDkcprp(CExtractConfig& self, int row, ByteView table)
{
    const TableCopies copies = self.findCopies(table, kRowTags[row]);
    const ByteView data = self.choose(copies, {4, 22}).sub(0, copies.length);
    self.WriteConfigFile(data.data(), data.size(), "dkcprp.dat");
    return true;
}

namespace {

const DispatchRow* voksianRows()
{
    static const DispatchRow rows[kDispatchRows] = {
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

const DispatchRow* CExtractConfigVOKSIAN::dispatchRows() const
{
    return voksianRows();
}

// --- The newer family -------------------------------------------------------

namespace {

using T4 = CExtractConfigTessin4B_4U;

template <bool (T4::*Op)(int, ByteView)>
bool forward(CExtractConfig& self, int r, ByteView table)
{
    return (static_cast<T4&>(self).*Op)(r, table);
}

const DispatchRow* tessin4bRows()
{
    static const DispatchRow rows[kDispatchRows] = {
        MakeRow(0, ExtractDkcprp),
        MakeRow(1, forward<&T4::ExtractHdevprp>),
        MakeRow(2, forward<&T4::ExtractHsemut>),
        MakeRow(3, forward<&T4::ExtractIscsiChap>),
        MakeRow(4, forward<&T4::ExtractIscsiInitiator>),
        MakeRow(5, forward<&T4::ExtractIscsiNetInf>),
        MakeRow(6, forward<&T4::ExtractIscsiTarget>),
        MakeRow(7, forward<&T4::ExtractLmcpt>),
        MakeRow(8, forward<&T4::ExtractPdevprp>),
        MakeRow(9, forward<&T4::ExtractPdevTypeBk>),
        MakeRow(10, forward<&T4::ExtractRescnd>),
        MakeRow(11, forward<&T4::ExtractReseqp>),
        MakeRow(12, forward<&T4::ExtractReseqpHv>),
        MakeRow(13, forward<&T4::ExtractVdv2hdv>),
        MakeRow(14, forward<&T4::ExtractAbres>),
        MakeRow(15, forward<&T4::ExtractAbresHv>),
        MakeRow(16, forward<&T4::ExtractActmn>),
        MakeRow(17, forward<&T4::ExtractOwn>),
        MakeRow(18, ExtractNothing),
        MakeRow(19, forward<&T4::ExtractEnvmon>),
    };
    return rows;
}

// Four blocks i = 0..3 of `block` bytes from bit (1, base + i), at file
// offset f + i * block and data offset d + i * block.
void group(std::vector<GatherPiece>& pieces, uint8_t file, size_t f, size_t d, size_t block, uint8_t base)
{
    for (size_t i = 0; i < 4; ++i)
        pieces.push_back({file, f + i * block, d + i * block, block, {1, uint8_t(base + i)}});
}

// Built in place: the descriptors point into the layout itself.
void fillLayout(Tessin4BLayout& l, int v)
{
    const bool u4 = v == 0;
    auto pick = [u4](size_t a, size_t b) { return u4 ? a : b; };
    l.variant = v;
    l.lmcpt = {"lmcpt.dat", MakeOrgPairs({{4, 27, 1}}), 1, 0xC0, 0, 0xC0};
    l.hsemut = {"hsemut.dat", MakeOrgPairs({{5, 21, 1}}), 1, 0x20220, 0, 0x20220};
    l.actmn = {"actmn.dat", MakeOrgPairs({{127, 1, 1}}), 1, 0x10830, 0, 0x10830};
    l.pdevtypebk = {"pdevtypebk.dat", MakeOrgPairs({{127, 7, 1}}), 1, pick(0x610, 0x310), 0, pick(0x610, 0x310)};
    l.pdevtypebk.mirrorTag = "ptypbkvld2r ";
    l.pdevprp = {"pdevprp%x.dat",
                 u4 ? MakeOrgPairs({{3, 21, 4}, {9, 10, 12}, {124, 0, 16}}) : MakeOrgPairs({{3, 21, 4}, {9, 10, 12}}),
                 pick(32, 16),
                 0x30000,
                 16,
                 0x30010};
    l.hdevprp = {"hdevprp%x.dat", MakeOrgPairs({{3, 16, 4}, {2, 28, 4}, {13, 0, 24}}), 32, 0x28000, 16, 0x28118, 8};
    l.hdevprp.headIndex = true;
    l.vdv2hdv = {"vdv2hdv%x.dat", MakeOrgPairs({{5, 26, 1}, {24, 1, 3}}), 4, 0x20000, 16, 0x20010};
    l.vdv2hdv.mirrorFrom = 0x80058;
    l.iscsichap = {"iscsichap%02x.dat",
                   MakeOrgPairs({{84, 0, 32}, {85, 0, 32}, {86, 0, 32}, {87, 0, 32}}),
                   128,
                   0x28020,
                   16,
                   0x28030};
    l.iscsichap.mirrorFrom = 128 * 0x28030 + kTableHeader;
    l.iscsichap.headBytesAt = 0x28020;
    l.iscsitarget = {"iscsitarget%02x.dat",
                     MakeOrgPairs({{80, 0, 32}, {81, 0, 32}, {82, 0, 32}, {83, 0, 32}}),
                     128,
                     0x22010,
                     16,
                     0x22020};
    l.iscsitarget.mirrorFrom = 128 * 0x22020 + kTableHeader;
    l.iscsitarget.headBytesAt = 0x22010;
    l.own = {"own%02x.dat", {}, 8, 0x40000, 0, 0x40000};
    l.own.noMirror = true;

    l.reseqphv = {"reseqphv%02x.dat", 0x10030, {2, 0}, true, 32, 0x2000, 0, MakeOrgPairs({{2, 0, 8}})};
    l.abreshv = {
        "abreshv%02x.dat", 0x10020, {1, 0}, false, 16, 0x800, 1, MakeOrgPairs({{1, 1, 7}, {15, 8, 24}}), 0xF800};

    const size_t h = pick(0x3000, 0x1800);
    const size_t e = 0x210 + 4 * h;
    l.reseqpRegions = {{0x10, 0xD0, {2, 13}},  {0xE0, 0x50, {2, 15}},  {0x130, 0x10, {2, 20}},
                       {0x140, 0x20, {2, 15}}, {0x160, 0x70, {2, 22}}, {0x1D0, 0x40, {2, 14}}};
    for (size_t i = 0; i < 4; ++i) l.reseqpRegions.push_back({0x210 + i * h, h, {2, uint8_t(16 + i)}});
    l.reseqpRegions.push_back({e + 0x10, 4, {2, 12}});
    for (size_t i = 0; i < 4; ++i) l.reseqpRegions.push_back({e + 0x20 + i * 0x1000, 0x1000, {2, uint8_t(8 + i)}});
    for (size_t i = 0; i < 12; ++i) l.reseqpRegions.push_back({e + 0x4020 + i * 0x1000, 0x1000, {17, uint8_t(20 + i)}});
    l.reseqpRegions.push_back({e + 0x10030, 0x2010, {17, 16}});
    l.reseqp = {"reseqp.dat", pick(0x1E2F0, 0x182F0), 0, l.reseqpRegions.data(), l.reseqpRegions.size()};

    l.rescndRegions = {{0x10, 0x90, {0, 0}},   {0xA0, 0x40, {0, 1}},  {0xE0, 0x40, {0, 3}},
                       {0x120, 0x10, {0, 26}}, {0x130, 0x10, {0, 2}}, {0x140, 0x10, {0, 4}},
                       {0x150, 0x70, {0, 15}}, {0x1C0, 0x20, {0, 5}}, {0x1E0, 0x50, {0, 6}}};
    for (size_t i = 0; i < 4; ++i) l.rescndRegions.push_back({0x230 + i * h, h, {0, uint8_t(8 + i)}});
    l.rescndRegions.push_back({0x240 + 4 * h, 0x280, {0, 7}});
    l.rescnd = {"rescnd.dat", pick(0xC580, 0x6580), 0, l.rescndRegions.data(), l.rescndRegions.size()};

    l.abresFiles[0] = {"abres00.dat", 0x10160};
    l.abresFiles[1] = {"abres01.dat", pick(0x340C0, 0x240C0)};
    l.abresFiles[2] = {"abres02.dat", pick(0x1A0A0, 0x120A0)};
    l.abresFiles[3] = {"abres03.dat", pick(0x390C0, 0x1C8C0)};
    auto& p = l.abresPieces;
    p.push_back({0, 0, 0, 16, {kPrimary, 0}});
    for (size_t i = 0; i < 4; ++i) p.push_back({0, 0x10 + i * 0x1000, 0x10 + i * 0x1000, 0x1000, {1, uint8_t(8 + i)}});
    for (size_t k = 0; k < 12; ++k)
        p.push_back({0, 0x4010 + k * 0x1000, 0x4010 + k * 0x1000, 0x1000, {17, uint8_t(4 + k)}});
    const size_t p1 = pick(0x7F0A0, 0x568A0), p2 = pick(0x970C0, 0x628C0);
    p.push_back({0, 0x10010, p1, 0x10, {1, 26}});
    p.push_back({0, 0x10020, p2, 0x10, {1, 26}});
    p.push_back({0, 0x10030, p2 + 0x10, 0x20, {1, 31}});
    p.push_back({0, 0x10050, p2 + 0x30, 0x20, {1, 27}});
    p.push_back({0, 0x10070, p2 + 0x50, 0x40, {1, 30}});
    p.push_back({0, 0x100B0, p2 + 0x90, 0x30, {1, 26}});
    p.push_back({0, 0x100E0, p2 + 0xC0, 0x80, {1, 28}});
    const size_t b1 = pick(0x3400, 0x2400);
    group(p, 1, 0, 0x10010, b1, 16);
    group(p, 1, pick(0xD010, 0x9010), pick(0x37040, 0x2B040), b1, 16);
    group(p, 1, pick(0x1A020, 0x12020), pick(0x44050, 0x34050), b1, 16);
    group(p, 1, pick(0x27020, 0x1B020), pick(0x51050, 0x3D050), b1, 16);
    group(p, 2, 0, pick(0x1D020, 0x19020), b1, 12);
    group(p, 2, pick(0xD010, 0x9010), pick(0x2A030, 0x22030), b1, 12);
    group(p, 3, 0, pick(0x5E070, 0x46070), pick(0x6000, 0x3000), 20);
    group(p, 3, pick(0x1E020, 0xF020), pick(0x7C090, 0x55090), pick(0xC00, 0x600), 20);
    group(p, 3, pick(0x21030, 0x10830), pick(0x7F0B0, 0x568B0), pick(0x6000, 0x3000), 20);
    p.push_back({3, pick(0x18010, 0xC010), pick(0x76080, 0x52080), pick(0x3000, 0x1800), {1, 24}});
    p.push_back({3, pick(0x1B010, 0xD810), pick(0x79080, 0x53880), pick(0x3000, 0x1800), {1, 25}});
    l.abres = {l.abresFiles, 4, l.abresPieces.data(), l.abresPieces.size()};

    l.iscsiInitiator = {0x13110, 0x1C910, 0x1CB10};
    l.copyPairs =
        u4 ? CopyPairLimits{208, 128, 96, 501312, 426016, 426128} : CopyPairLimits{144, 96, 64, 353088, 294944, 295056};
    l.mngpdv = pick(0x34000, 0x24000);
    l.pdevcnt = pick(0x30000, 0x18000);
    l.ldhkt = pick(0x34000, 0x24000);
    l.cpypntH = pick(0x24000, 0x12000);
    l.cpypntT = pick(0x300, 0x180);
    l.mngvds = pick(0x27000, 0x1B000);
}

struct LayoutHolder {
    Tessin4BLayout layout{};
    explicit LayoutHolder(int variant) { fillLayout(layout, variant); }
};

} // namespace

const Tessin4BLayout& Tessin4BLayout4U()
{
    static const LayoutHolder holder(0);
    return holder.layout;
}

const Tessin4BLayout& Tessin4BLayout2U()
{
    static const LayoutHolder holder(1);
    return holder.layout;
}

const DispatchRow* CExtractConfigTessin4B_4U::dispatchRows() const
{
    return tessin4bRows();
}

bool CExtractConfigTessin4B_4U::ExtractIscsiNetInf(int row, ByteView table)
{
    const TableCopies copies = findCopies(table, kRowTags[row], 0, false);
    for (size_t i = 0; i < 4; ++i) {
        ConfigFileBuffer file(0x12E10);
        file.put(0, copies.primary, 16 + i * 0xEE00, 0xEE00);
        file.put(0xEE00, copies.primary, 0x3B810 + i * 0x4000, 0x4000);
        if (i == 0) file.put(0x12E00, copies.primary, 0, 16);
        writeBuffer(IndexedName("iscsinetinf%02x.dat", i), file);
    }
    return true;
}

} // namespace dmpcnv
