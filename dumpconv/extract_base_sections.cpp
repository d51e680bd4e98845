// The base family's sections RCF_CNFDMP1 to RCF_CNFDMP4 (model types 1 to 3),
// cut into configuration files at offsets from the section's data start.
#include "dumpconv/extract_config.h"

#include "dumpconv/extract_handlers.h"

namespace dmpcnv {
namespace {

// The offsets of section 1 that differ between the three models.
struct BaseSectionLayout {
    // Each end is also the start of the next file, so a changed value moves two files. For model
    // 1, ldhkt.dat runs from the shared offset 0x443FA0 to 0x465030, which makes 0x21090 bytes.
    uint32_t ldhktEnd, acfgtEnd, pdhktEnd, cmptlstEnd;
    uint32_t extdev; // E, the end of hddcnf.dat
    uint32_t cpback, cpypnt;
    // These two lengths do double duty: they are compared with the length in the section header to
    // find the variant, and they serve as file offsets.
    uint32_t length0;    // the data length of variant 0, the end of cpypnt.dat
    uint32_t length1;    // the data length of variant 1, the start of aluasts.dat
    uint32_t alubind;    // A, the end of aluasts.dat
    uint32_t rsgP, rsgQ; // the two copies of the resource-group files
    uint32_t rsgprt;     // the bytes of rsgprt00.dat copied
};

// clang-format off
constexpr BaseSectionLayout BASE_SECTION_LAYOUTS[3] = {
    // ends of ldhkt, acfgt, pdhkt, cmptlst; E; cpback, cpypnt; length0, length1; A; P, Q; rsgprt
    {0x465030, 0x495040, 0x49B0D0, 0x4A40F0, 0x4E1B00, 0x966F40, 0x96CF90, 0x97F150, 0x9E5170, 0x9E9990, 0xC03990, 0xC83DA0, 0x400},
    {0x455030, 0x485040, 0x4880D0, 0x4910F0, 0x4CEB00, 0x953F40, 0x956F90, 0x960090, 0x9C60B0, 0x9CA8D0, 0xBE48D0, 0xC64AE0, 0x200},
    {0x44A830, 0x47A840, 0x47B8D0, 0x4848F0, 0x4C2300, 0x947740, 0x948790, 0x94B810, 0x9B1830, 0x9B6050, 0xBD0050, 0xC500E0, 0x080},
};
// clang-format on

const BaseSectionLayout& layoutOf(uint32_t modelType)
{
    // Model type 1 uses entry 0; a type outside 1 to 3 falls back to entry 0 as well, so the index
    // stays in bounds.
    return BASE_SECTION_LAYOUTS[modelType >= 1 && modelType <= 3 ? modelType - 1 : 0];
}

// Half-open: the byte at "to" belongs to the next range, and the length is to - from.
struct Range {
    const char* name;
    uint32_t from, to;
};

} // namespace

// The section's data, from its start to the end of the image; L its length.
static bool findSection(ByteView image, const char* tag, ByteView& data, uint32_t& length)
{
    size_t at = 0;
    if (!FindTableTag(image, 0, image.size(), tag, at)) return false;
    // The length is handed back separately because the view below is not cut to it: it runs on to
    // the end of the image, and the callers use fixed offsets into it.
    length = image.u32(at + 12);
    data = image.sub(at + TABLE_HEADER, image.size());
    return true;
}

// Writes four files of 0x20030 bytes from consecutive blocks of 0x20020 bytes that begin 16 bytes
// into the region. The last 16 bytes of each file get no data from the image.
bool CExtractConfig::WriteChannelExtents(ByteView region)
{
    bool result = true;
    for (size_t i = 0; i < 4; ++i) {
        // The last three 32-byte slots of the last block are marked unused.
        const size_t copied = i == 3 ? 0x20020 - 96 : 0x20020;
        ConfigFileBuffer file(0x20030);
        file.put(0, region, 16 + i * 0x20020, copied);
        if (i == 3) file.fill(copied, 96, 0xFF);
        result = writeBuffer(IndexedName("chextnt%02x.dat", i), file);
    }
    return result;
}

// Both views begin at the start of their copy and share one inner layout. Each file chooses its
// copy by its own bit of word 56, so one run can mix files from P and Q.
bool CExtractConfig::WriteResourceGroupFiles(ByteView copyP, ByteView copyQ, size_t rsgprtLength)
{
    struct File {
        const char* name;
        size_t size, offset, copied;
        uint8_t bit;
    };
    // The partition bytes vary in length by model and push the two host-group blocks along: with
    // 0x400 bytes rsghstgrp00.dat starts at 0x40410, with 0x80 at 0x40090. The size of
    // rsgprt00.dat itself stays 0x400. For model 1 a copy takes 0x80410 bytes, and P + 0x80410 is
    // exactly Q.
    const File files[] = {
        {"rsgldv00.dat", 0x20000, 0x10, 0x20000, 5},
        {"rsgvdv00.dat", 0x20000, 0x20010, 0x20000, 9},
        {"rsgprt00.dat", 0x400, 0x40010, rsgprtLength, 13},
        {"rsghstgrp00.dat", 0x20000, 0x40010 + rsgprtLength, 0x20000, 14},
        {"rsghstgrp01.dat", 0x20000, 0x60010 + rsgprtLength, 0x20000, 15},
    };
    bool result = true;
    for (const File& f : files) {
        ConfigFileBuffer file(f.size);
        // A set bit selects the second copy, a clear one the first.
        file.put(0, org({56, f.bit}) ? copyQ : copyP, f.offset, f.copied);
        result = writeBuffer(f.name, file);
    }
    return result;
}

// Cuts the first section in offset order. An image without the section counts as success, and a
// failed write does not stop the files after it.
bool CExtractConfig::ExtractCnfDmp1(ByteView image)
{
    ByteView d;
    uint32_t length = 0;
    if (!findSection(image, "RCF_CNFDMP1", d, length)) return true;
    const BaseSectionLayout& l = layoutOf(modelType_);
    // The header length tells how far the section goes. For model 1, 0x97F150 is variant 0 and
    // 0x9E5170 variant 1; any other length is treated as the full section, variant 2.
    const int variant = length == l.length0 ? 0 : length == l.length1 ? 1 : 2;
    auto ranges = [&](std::initializer_list<Range> list) {
        for (const Range& r : list) writeSpan(r.name, d, r.from, r.to - r.from);
    };

    ranges({{"aryunt.dat", 0x0, 0x120}, {"cfrev.dat", 0x120, 0x140}});
    WriteChannelExtents(d.sub(0x140, d.size()));
    // The 32 blocks follow each other without gaps and end at 0x80190 + 32 * 0x161E0 = 0x343D90.
    // Each file is 16 bytes longer than its block.
    for (size_t i = 0; i < 32; ++i) {
        ConfigFileBuffer file(0x161F0);
        file.put(0, d, 0x80190 + i * 0x161E0, 0x161E0);
        writeBuffer(IndexedName("dhchap%02x.dat", i), file);
    }
    ranges({{"dkacnt.dat", 0x343DA0, 0x35CC00}});
    // Unlike the ranges around it, this call takes an offset and a length, not an end: the span
    // stops at 0x36CC20.
    writeSpan("exlut00.dat", d, 0x35CC10, 0x10010);
    ranges({{"extconf.dat", 0x36CCD0, 0x371CE0},
            {"extconf2.dat", 0x371CE0, 0x375CF0},
            {"havolattr.dat", 0x375CF0, 0x376500},
            {"zarpdkc.dat", 0x376500, 0x376620},
            {"zarpvidport.dat", 0x376620, 0x376E30},
            {"maxcnf.dat", 0x376E30, 0x376E50},
            {"mngldv.dat", 0x376E50, 0x37CE70},
            {"mngpdv.dat", 0x37CE70, 0x39EE90},
            {"mngrdv.dat", 0x39EE90, 0x39F0D0},
            {"pdevcnt.dat", 0x39F0D0, 0x3B70F0},
            {"syscst.dat", 0x3B70F0, 0x3B8190}});

    // Start of the system option area. Its order is the first part of sysopt0, the four blocks of
    // sysopt1 to sysopt4, then the rest of sysopt0.
    const size_t b = 0x3B8190;
    ConfigFileBuffer sysopt0(0x4A50);
    sysopt0.put(0, d, b, 0x4250);
    // The tail lies behind the four blocks: 0x4250 + 4 * 0x21800 = 0x8A250. Joined to the first
    // part it fills the file exactly, 0x4250 + 0x800 = 0x4A50, and it ends at 0x442BE0, where
    // tuning.dat begins.
    sysopt0.put(0x4250, d, b + 0x8A250, 0x800);
    writeBuffer("sysopt0.dat", sysopt0);
    for (size_t i = 1; i <= 4; ++i) {
        ConfigFileBuffer file(0x21810);
        file.put(0, d, b + 0x4250 + (i - 1) * 0x21800, 0x21800);
        writeBuffer(IndexedName("sysopt%x.dat", i), file);
    }

    // From ldhkt.dat on, the offsets depend on the model and come from the layout entry.
    ranges({{"tuning.dat", 0x442BE0, 0x443FA0},
            {"ldhkt.dat", 0x443FA0, l.ldhktEnd},
            {"acfgt.dat", l.ldhktEnd, l.acfgtEnd},
            {"pdhkt.dat", l.acfgtEnd, l.pdhktEnd},
            {"cmptlst.dat", l.pdhktEnd, l.cmptlstEnd},
            {"hddcnf.dat", l.cmptlstEnd, l.extdev}});

    // Each extdev file joins one block from each of two arrays that lie one after the other. The
    // first array holds 16 blocks of 0x1C000 bytes, so the second begins at E + 0x10 + 0x1C0000.
    // File 1 takes E + 0x1C010 and E + 0x1E0010.
    const size_t e = l.extdev;
    for (size_t k = 0; k < 16; ++k) {
        ConfigFileBuffer file(0x3C000);
        file.put(0, d, e + 0x10 + k * 0x1C000, 0x1C000);
        file.put(0x1C000, d, e + 0x1C0010 + k * 0x20000, 0x20000);
        writeBuffer(IndexedName("extdev%02x.dat", k), file);
    }
    for (size_t k = 0; k < 8; ++k) writeSpan(IndexedName("extwwn%02x.dat", k), d, e + 0x3C0020 + k * 0x18000, 0x18000);

    ranges({{"cpback.dat", l.cpback, l.cpypnt}, {"cpypnt.dat", l.cpypnt, l.length0}});
    // In variant 0 the data stop at the end of cpypnt.dat, so the offsets below would lie outside
    // the section.
    if (variant == 0) return true;
    for (size_t k = 0; k < 2; ++k)
        writeSpan(IndexedName("mngvds%x.dat", k), d, l.length0 + 0x10 + k * 0x33000, 0x33000);
    // Variant 1 ends where aluasts.dat would start.
    if (variant == 1) return true;

    ranges({{"aluasts.dat", l.length1, l.alubind}});
    const size_t a = l.alubind;
    // Three of these files begin with a 16-byte head and have their data behind it. alubind01.dat
    // has no head: its data start at 0 and the last 16 bytes are left over, though it is as long
    // as alubind00.dat.
    ConfigFileBuffer bind0(0x40010), bind1(0x40010), toIndex(0x10010), toId(0x410);
    bind0.put(0, d, a + 0x80010, 16);
    bind0.put(16, d, a + 0x80020, 0x40000);
    bind1.put(0, d, a + 0xC0020, 0x40000);
    toIndex.put(0, d, a + 0x100020, 16);
    toIndex.put(16, d, a + 0x100030, 0x10000);
    toId.put(0, d, a + 0x110030, 16);
    toId.put(16, d, a + 0x110040, 0x400);
    writeBuffer("alubind00.dat", bind0);
    writeBuffer("alubind01.dat", bind1);
    writeBuffer("aluid2index.dat", toIndex);
    writeBuffer("aluindex2id.dat", toId);

    // The views are open-ended, as the length of one copy depends on the partition bytes passed
    // along.
    WriteResourceGroupFiles(d.sub(l.rsgP, d.size()), d.sub(l.rsgQ, d.size()), l.rsgprt);
    return true;
}

// Works like the first section, but with one fixed set of offsets for all three models; the header
// length does not influence the cutting.
bool CExtractConfig::ExtractCnfDmp2(ByteView image)
{
    ByteView d;
    uint32_t length = 0;
    if (!findSection(image, "RCF_CNFDMP2", d, length)) return true;
    // Gives the view from the start of the chosen copy, so the caller's offsets are relative to
    // that copy. A set bit takes q.
    auto twoCopies = [&](size_t p, size_t q, OrgBit bit) { return d.sub(org(bit) ? q : p, d.size()); };

    writeSpan("ldevnickname_bmp.dat", d, 0x10, 0x810);
    // Joins one 0x8000 block and one 0x20000 block per file. The four small blocks come first in
    // the section and end at 0x20820, where the large ones begin.
    for (size_t k = 0; k < 4; ++k) {
        ConfigFileBuffer file(0x28010);
        file.put(0, d, 0x820 + k * 0x8000, 0x8000);
        file.put(0x8000, d, 0x20820 + k * 0x20000, 0x20000);
        writeBuffer(IndexedName("ldevnickname%x0.dat", k), file);
    }
    for (size_t k = 0; k < 4; ++k) {
        ConfigFileBuffer file(0x30210);
        file.put(0, d, 0xA0830 + k * 0x30000, 0x30000);
        writeBuffer(IndexedName("ldevprp%x.dat", k), file);
    }
    for (size_t k = 0; k < 64; ++k) {
        ConfigFileBuffer file(0x1AA20);
        file.put(0, d, 0x160850 + k * 0x1AA10, 0x1AA10);
        writeBuffer(IndexedName("lunsec%02x.dat", k), file);
    }
    const Range plain[] = {{"policy.dat", 0x808C80, 0x808CA0},
                           {"poolgrpname.dat", 0x808CA0, 0x80A0D0},
                           {"rsginf.dat", 0x80A0D0, 0x818170},
                           {"sfptype.dat", 0x818170, 0x818380},
                           {"unimpuser.dat", 0x818380, 0x8183B0}};
    for (const Range& r : plain) writeSpan(r.name, d, r.from, r.to - r.from);
    for (size_t k = 0; k < 4; ++k) {
        ConfigFileBuffer file(0x20010);
        file.put(0, d, 0x8183C0 + k * 0x20000, 0x20000);
        writeBuffer(IndexedName("vidldev%02x.dat", k), file);
    }
    writeSpan("vidst.dat", d, 0x898BD0, 0x89B500 - 0x898BD0);
    writeSpan("vidvdkcmng.dat", d, 0x89B500, 0x89BF10 - 0x89B500);

    // The first four bytes go alone into file 00, 32 bytes long; the four large blocks behind them
    // are therefore numbered from 01.
    const size_t v = 0x89BF10;
    ConfigFileBuffer head(32);
    head.put(0, d, v, 4);
    writeBuffer("vidvldev00.dat", head);
    for (size_t k = 0; k < 4; ++k) {
        ConfigFileBuffer file(0x40010);
        file.put(0, d, v + 0x10 + k * 0x40000, 0x40000);
        writeBuffer(IndexedName("vidvldev%02x.dat", k + 1), file);
    }

    // The file order differs from the section order: the four bytes at r + 8 stand before the two
    // blocks in the image but go behind them in the file, at 0x1040 + 0x200 = 0x1240.
    const size_t r = 0x99CF50;
    ConfigFileBuffer vrmap(0x1250);
    vrmap.put(0, d, r + 0x10, 0x1040);
    vrmap.put(0x1040, d, r + 0x1050, 0x200);
    vrmap.put(0x1240, d, r + 8, 4);
    writeBuffer("vidvrmap.dat", vrmap);

    for (size_t i = 0; i < 8; ++i) {
        ConfigFileBuffer file(0x40010);
        // Each file has its own bit of word 78, from bit 9 for file 0 to bit 16 for file 7, so
        // neighbouring files can come from different copies.
        file.put(0, twoCopies(0x9AE1A0, 0xBF8250, {78, uint8_t(9 + i)}), 0x10 + i * 0x40000, 0x40000);
        writeBuffer(IndexedName("vtorldev%02x.dat", i), file);
    }

    // One buffer is laid out as the three weblpr files in a row and then split: 0xA80 + 2 * 0x4B10
    // = 0xA0A0. In the image the two large blocks come first and the small block after them, at w
    // + 0x9610.
    const size_t w = 0xBAE1B0;
    ConfigFileBuffer web(0xA0A0);
    web.put(0, d, w + 0x9610, 0xA00);
    web.put(0xA04, d, w + 0xA014, 4);
    for (size_t k = 0; k < 2; ++k) {
        web.put(0xA80 + k * 0x4B10, d, w + 0x10 + k * 0x4B00, 0x4B00);
        // The same four bytes are put behind both large blocks, at 0x5580 and 0xA090 of the
        // buffer.
        web.put(0x5580 + k * 0x4B10, d, w + 0xA010, 4);
    }
    // Points into the buffer, which must stay alive and unchanged until the three spans are
    // written.
    const ByteView webView(web.data(), web.size());
    writeSpan("weblpr00.dat", webView, 0, 0xA80);
    for (size_t k = 0; k < 2; ++k) writeSpan(IndexedName("weblpr%02x.dat", k + 1), webView, 0xA80 + k * 0x4B10, 0x4B10);

    ConfigFileBuffer alua(0x40010);
    alua.put(0, twoCopies(0xBB8240, 0xDF8260, {78, 0}), 0x10, 0x40000);
    writeBuffer("alua00.dat", alua);
    return true;
}

// Regroups 128 records into 16 files of eight. The section keeps three parallel arrays with items
// of 0x6000, 0x100 and 0x1000 bytes, and a file holds its eight items of each array in turn.
bool CExtractConfig::ExtractCnfDmp3(ByteView image)
{
    ByteView d;
    uint32_t length = 0;
    if (!findSection(image, "RCF_CNFDMP3", d, length)) return true;
    for (size_t i = 0; i < 16; ++i) {
        ConfigFileBuffer file(0x38820);
        // The two 16-byte heads exist once in the section and are repeated in each file.
        file.put(0, d, 0x10, 0x10);
        file.put(0x30010, d, 0x300220, 0x10);
        for (size_t j = 0; j < 8; ++j) {
            // Record number over all files. File 1, j = 2 is record 10: its first item is read at
            // 0x20 + 10 * 0x6000 = 0x3C020 and put at 0xC010.
            const size_t n = 8 * i + j;
            file.put(0x10 + j * 0x6000, d, 0x20 + n * 0x6000, 0x6000);
            file.put(0x30020 + j * 0x100, d, 0x300230 + n * 0x100, 0x100);
            file.put(0x30820 + j * 0x1000, d, 0x308230 + n * 0x1000, 0x1000);
        }
        writeBuffer(IndexedName("opnpath%02x.dat", i), file);
    }
    writeSpan("fport.dat", d, 0x5092F0, 0x16020);
    return true;
}

// Two items of this section exist twice, each with its own bit in word 49; the rest has a single
// copy.
bool CExtractConfig::ExtractCnfDmp4(ByteView image)
{
    ByteView d;
    uint32_t length = 0;
    if (!findSection(image, "RCF_CNFDMP4", d, length)) return true;

    ConfigFileBuffer devgrp(0x14120);
    // The copies lie back to back: 0x40020 + 0x14120 = 0x54140. The view is moved to the chosen
    // copy, and its first 16 bytes are skipped.
    devgrp.put(0, d.sub(org({49, 22}) ? 0x54140 : 0x40020, d.size()), 0x10, 0x14110);
    writeBuffer("devgrp00.dat", devgrp);
    // The second copy follows the first here too: 0x68260 + 0x1C120 = 0x84380.
    writeSpan("cpygrp.dat", d, org({49, 23}) ? 0x84380 : 0x68260, 0x1C120);
    for (size_t i = 0; i < 256; ++i)
        writeSpan(IndexedName("snapshotset%02x.dat", i), d, 0xA04A0 + i * 0x40000, 0x40000);
    writeSpan("pdevkey.dat", d, 0x40A04A0, 0x40A4CB0 - 0x40A04A0);
    const size_t g = 0x40A4CB0;
    writeSpan("aluahgentry.dat", d, g + 0x10, 0x200);
    writeSpan("aluahgpthg.dat", d, g + 0x210, 0x4000);
    for (size_t k = 0; k < 4; ++k) writeSpan(IndexedName("aluahglun%02x.dat", k), d, g + 0x4210 + k * 0x40000, 0x40000);
    writeSpan("chipmode.dat", d, 0x41A8EC0, 0x41A9040 - 0x41A8EC0);
    return true;
}

} // namespace dmpcnv
