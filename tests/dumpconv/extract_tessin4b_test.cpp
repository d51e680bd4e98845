// The newer family's files: mirror choice, the 0xFF holes, sections, copy
// pairs, what its readers take from them, and images cut short.
#include "tests/dumpconv/extract_support.h"

#include "dumpconv/extract_copy_pairs.h"

namespace dctest {
namespace {

constexpr size_t kSection1 = 0x100; // RCF_CNFDMP1 in dkcsm05, data at + 24
// The three blocks start 0x80000 apart, past section one, whose data ends at 0x540118. The largest
// block size in CopyPairFixture is 501312, or 0x7A640, which is below that spacing, so no block
// runs into the next one.
constexpr size_t kPairTag = 0x600000, kVolumeTag = 0x680000, kGroupTag = 0x700000;
// Lies past the rcf_actmtt table at 0x100, whose 24-byte header and 0x40 data bytes end at 0x158.
constexpr size_t kActmm = 0x200; // in dkcsm03

struct Placed {
    // Both offsets are past the 24-byte table header, so a test can add a data offset to them
    // directly when it patches a field.
    size_t primary, mirror; // data starts in the image
};

// A table and its mirror right after it; the data of copies 1 and 2.
Placed tableWithMirror(SmImage& sm, size_t at, const char* tag, uint32_t length)
{
    // The last argument is the copy number that wordsFrom later compares against, which is how a
    // check tells whether a file was taken from the table or from its mirror.
    sm.table(at, tag, length, 1);
    const size_t mirror = at + 24 + length;
    sm.table(mirror, tag, length, 2);
    return {at + 24, mirror + 24};
}

// Keeps the images together with the data offsets of their tables, so a test can change single
// bytes before a run without working out the layout again.
struct NewerFamilyDump {
    Images images;
    Placed lmcpt, dkcprp, reseqp, rescnd, abreshv;
    size_t hdevprp;
    size_t section1Data = kSection1 + 24;
};

// Type 31 (fourU) or 32 images holding the tables and sections the checks read.
NewerFamilyDump newerFamilyDump(bool fourU)
{
    NewerFamilyDump d;
    SmImage sm00(0x620000);
    // Each pair names one bit of the bitmap. A set bit makes the step take the mirror (copy 2), a
    // clear one the primary (copy 1). Here (4, 27) selects for lmcpt, (4, 22) for dkcprp, (2, 22),
    // (2, 8) and (17, 16) for parts of reseqp, (0, 1) for part of rescnd, and (1, 0) and (15, 31)
    // for blocks of abreshv.
    sm00.orgBitmap(0, {{4, 27}, {4, 22}, {2, 22}, {2, 8}, {17, 16}, {0, 1}, {15, 31}, {1, 0}});
    d.lmcpt = tableWithMirror(sm00, 0x1000, "rcft_lmcpt  ", 0xC0);
    d.dkcprp = tableWithMirror(sm00, 0x2000, "rcft_fxdkct ", 0x2810);
    // The start offsets leave room for both copies at the larger type 31 lengths. Here two copies
    // of 24 + 0x1E2F0 bytes end at 0x44610, before rescnd at 0x50000. Check this sum again when a
    // length grows.
    d.reseqp = tableWithMirror(sm00, 0x8000, "rcft_eqrest ", fourU ? 0x1E2F0 : 0x182F0);
    d.rescnd = tableWithMirror(sm00, 0x50000, "rcft_phrest ", fourU ? 0xC580 : 0x6580);
    d.abreshv = tableWithMirror(sm00, 0x70000, "RCF ABHDV G0", 0x10020);
    // Has no mirror. Its length is 16 + 32 * 0x28000, a short header and 32 blocks, and it ends at
    // 0x600028, inside the 0x620000-byte image.
    sm00.table(0x100000, "RCF FXHDV G0", 0x500010, 1);
    d.hdevprp = 0x100000 + 24;

    SmImage sm05(0x780000);
    sm05.section(kSection1, "RCF_CNFDMP1", 0x540000, 3);
    SmImage sm03(0x20000);
    // The word at offset 48 is the one expected back as the four bytes of .CopyInfo.
    sm03.u32(48, 0x12345678).table(0x100, "rcf_actmtt", 0x40, 1).text(kActmm, "actmm");
    // Marks all 511 entries as unused. Left at zero they would name index 0. The entry words end
    // at offset 2062, before the first per-index field at 2070, so this fill does not touch those
    // fields.
    for (size_t j = 0; j <= 510; ++j) sm03.u16(kActmm + 20 + 4 * j, 0xFFFF);
    // One pair: entry a = 3, kind 0x51, volume (hi 1, lo 2), pair index (0, 1).
    const size_t e = kActmm + 64 * 3;
    // Entry 7 names index 3, so the entry's position and the index differ and a mix-up of the two
    // would show. The bytes at 2072 and 2079 come back as bytes 5 and 6 of the record.
    sm03.u16(kActmm + 20 + 4 * 7, 3).u16(e + 2070, 0x51).bytes(e + 2072, {0xA5}).bytes(e + 2079, {0x5A});
    // Just the low half, 0x0102, selects the slot; 0xABCD is filler that must not affect it. The
    // word at 2100 is copied into the record at offset 16.
    sm03.u32(e + 2080, 0xABCD0102).u32(e + 2100, 0xCAFEF00D);
    // The row length depends on the type: (208 + 2) * 8 = 1680 for type 31 and (144 + 2) * 8 =
    // 1168 for type 32. A wrong row length would read zeros instead of the values set below.
    const size_t slot = (1 * (fourU ? 208 : 144) + 2) * 8;
    // Pair index (0, 1) is item 1 of 24 bytes, hence the + 24. The numbers 7 and 3 give the ratio
    // 7 * 1000 / 3 = 2333 in the record.
    sm05.text(kPairTag, "drct_cptrr").u32(kPairTag + 24 + 32, 7).u32(kPairTag + 24 + 36, 3);
    sm05.text(kVolumeTag, "VPDV KA").u16(kVolumeTag + slot + 16, 0x1234);
    // The word 0x4321 must not reach the record, because kind 0x51 puts 0xFFFF in its place. The
    // word after it, 0x0001, splits into high byte 0 and low byte 1 and so leads to the pair item
    // above.
    sm05.text(kGroupTag, "radc_ldhkr").u16(kGroupTag + slot + 20, 0x4321).u16(kGroupTag + slot + 22, 0x0001);
    d.images = {{"dkcsm00.dmp", sm00.take()}, {"dkcsm03.dmp", sm03.take()}, {"dkcsm05.dmp", sm05.take()}};
    return d;
}

TEST(NewerFamilyFiles, TaggedTablesHoldTheirCopiesAndHoles)
{
    for (bool fourU : {true, false}) {
        SCOPED_TRACE(fourU ? "type 31" : "type 32");
        NewerFamilyDump d = newerFamilyDump(fourU);
        const auto sink = extractInMemory(fourU ? 31 : 32, d.images);
        auto& files = sink->files;

        EXPECT_EQ(files["lmcpt.dat"].size(), 192u);
        EXPECT_TRUE(wordsFrom(files["lmcpt.dat"], 0, 192, 2, 0));
        EXPECT_EQ(files["dkcprp.dat"].size(), 0x2810u);
        EXPECT_TRUE(wordsFrom(files["dkcprp.dat"], 0, 0x2810, 2, 0));

        const Bytes& reseqp = files["reseqp.dat"];
        // The first 16 bytes come from the primary although (2, 22) is set, since that bit covers
        // a later range.
        EXPECT_TRUE(wordsFrom(reseqp, 0, 16, 1, 0));
        EXPECT_TRUE(wordsFrom(reseqp, 0x10, 0xD0, 1, 0x10));   // (2, 13) clear
        EXPECT_TRUE(wordsFrom(reseqp, 0x160, 0x70, 2, 0x160)); // (2, 22) set
        // The type 32 holes are those of type 31 moved down by 0x6000, the difference between the
        // two table lengths. The four bytes between the first two holes, 0xC220 to 0xC223 for type
        // 31, are not part of a hole and are not checked here.
        const std::vector<std::pair<size_t, size_t>> reseqpHoles =
            fourU ? std::vector<std::pair<size_t, size_t>>{{0xC210, 0xC220},
                                                           {0xC224, 0xC230},
                                                           {0x1C230, 0x1C240},
                                                           {0x1E250, 0x1E2F0}}
                  : std::vector<std::pair<size_t, size_t>>{
                        {0x6210, 0x6220}, {0x6224, 0x6230}, {0x16230, 0x16240}, {0x18250, 0x182F0}};
        for (auto [from, to] : reseqpHoles) EXPECT_TRUE(bytesAre(reseqp, from, to - from, 0xFF));
        // Start of the first hole, from which the copied ranges are measured. For type 31, e +
        // 0x20 is 0xC230, the end of the second hole, and e + 0x10030 is 0x1C240, the end of the
        // third; 0x2010 bytes further on, at 0x1E250, the last hole begins.
        const size_t e = fourU ? 0xC210 : 0x6210;
        EXPECT_TRUE(wordsFrom(reseqp, e + 0x20, 0x1000, 2, e + 0x20));       // (2, 8) set
        EXPECT_TRUE(wordsFrom(reseqp, e + 0x10030, 0x2010, 2, e + 0x10030)); // (17, 16) set

        const Bytes& rescnd = files["rescnd.dat"];
        // Length of the part that depends on the type. For type 31 the tail hole starts at 0x240 +
        // 0xC000 + 0x280 = 0xC4C0, which leaves 0xC0 bytes up to the table length 0xC580; type 32
        // leaves the same 0xC0.
        const size_t h4 = fourU ? 0xC000 : 0x6000;
        EXPECT_TRUE(bytesAre(rescnd, 0x230 + h4, 0x10, 0xFF));
        EXPECT_TRUE(bytesAre(rescnd, 0x240 + h4 + 0x280, rescnd.size() - (0x240 + h4 + 0x280), 0xFF));
        EXPECT_TRUE(wordsFrom(rescnd, 0xA0, 0x40, 2, 0xA0)); // (0, 1) set

        // After a 16-byte header, block k starts at 16 + k * 0x800, so block 31 starts at 0xF810.
        const Bytes& abreshv = files["abreshv00.dat"];
        EXPECT_TRUE(wordsFrom(abreshv, 0, 0x810, 2, 0));         // block 0 by (1, 0), set
        EXPECT_TRUE(wordsFrom(abreshv, 0x810, 0x800, 1, 0x810)); // block 1 by (1, 1), clear
        // These 16 bytes are the end of block 30 and are zeroed in the file. That is why the check
        // for block 30 stops at 0xF800 and the one for block 31 starts at 0xF810.
        EXPECT_TRUE(bytesAre(abreshv, 0xF800, 16, 0));
        EXPECT_TRUE(wordsFrom(abreshv, 0xF810, 0x7F0, 2, 0xF810)); // block 31 by (15, 31), set
        EXPECT_TRUE(wordsFrom(abreshv, 0xF000, 0x800, 1, 0xF000)); // block 30 by (15, 30), clear

        const Bytes& hdevprp = files["hdevprp1a.dat"];
        // The file opens with its own number in 8 little-endian bytes, which the table does not
        // hold, so the file data is shifted by 8 against its source block.
        EXPECT_EQ(Bytes(hdevprp.begin(), hdevprp.begin() + 8), (Bytes{0x1A, 0, 0, 0, 0, 0, 0, 0}));
        // Block 0x1A lies behind the 16-byte table header, at data offset 16 + 0x1A * 0x28000 =
        // 0x410010.
        EXPECT_TRUE(wordsFrom(hdevprp, 8, 0x28000, 1, 16 + 0x1A * 0x28000));
        EXPECT_TRUE(bytesAre(hdevprp, 8 + 0x28000, 0x110, 0));
    }
}

TEST(NewerFamilyFiles, SectionOneGivesChannelExtentsAndSystemOptions)
{
    for (bool fourU : {true, false}) {
        SCOPED_TRACE(fourU ? "type 31" : "type 32");
        const auto sink = extractInMemory(fourU ? 31 : 32, newerFamilyDump(fourU).images);
        const Bytes& chextnt = sink->files["chextnt03.dat"];
        // Block 3 of 0x20020 bytes, found behind 0x140 + 16 bytes. Its last 96 bytes are not
        // copied but filled with 0xFF, and 16 zero bytes follow the block.
        EXPECT_TRUE(wordsFrom(chextnt, 0, 0x20020 - 96, 3, 0x140 + 16 + 3 * 0x20020));
        EXPECT_TRUE(bytesAre(chextnt, 0x20020 - 96, 96, 0xFF));
        EXPECT_TRUE(bytesAre(chextnt, 0x20020, 16, 0));

        // The file joins two separate ranges of section one: 16976 bytes from here and 2032 bytes
        // from 0x8A250 further on, 19008 in total. Both ranges move with the type, but the
        // distance between them does not.
        const size_t sysopt = fourU ? 0x4AAEF0 : 0x4414F0;
        const Bytes& sysopt0 = sink->files["sysopt0.dat"];
        EXPECT_EQ(sysopt0.size(), 19008u);
        EXPECT_TRUE(wordsFrom(sysopt0, 0, 16976, 3, sysopt));
        EXPECT_TRUE(wordsFrom(sysopt0, 16976, 2032, 3, sysopt + 0x8A250));
        EXPECT_TRUE(wordsFrom(sink->files["extconf.dat"], 0, 0x5010, 3, fourU ? 0x3CD9D0 : 0x3B59D0));
    }
}

// Sections at full size: RCF_CNFDMP1 to 3 in dkcsm05 (copies 3, 4, 5),
// RCF_CNFDMP4 in dkcsm01 (copy 6, its first 2 MB), and the abres table.
Images fullSections(bool fourU)
{
    // Each start leaves room for the header and data of the section before it: section two ends at
    // 0x3E538A8, before s3 at 0x3E60000. The image ends exactly with the data of section three.
    const size_t s2 = 0x2A30000, s3 = s2 + 0x1430000;
    SmImage sm05(s3 + 24 + 0xF480D0);
    sm05.section(0, "RCF_CNFDMP1", 0x2A20000, 3).section(s2, "RCF_CNFDMP2", 0x1423890, 4);
    sm05.section(s3, "RCF_CNFDMP3", 0xF480D0, 5);
    SmImage sm01(0x200000);
    sm01.section(0, "RCF_CNFDMP4", 0x200000, 6);
    SmImage sm00(0x200000);
    sm00.orgBitmap(0, {{56, 7}, {78, 12}, {78, 0}, {49, 22}, {1, 31}, {1, 25}});
    // The table length depends on the type, so the images must be built anew for each one.
    const uint32_t abres = fourU ? 0x97200 : 0x62A00;
    sm00.table(0x1000, "rcft_abrest ", abres, 1).table(0x1000 + 24 + abres, "rcft_abrest ", abres, 2);
    return {{"dkcsm00.dmp", sm00.take()}, {"dkcsm01.dmp", sm01.take()}, {"dkcsm05.dmp", sm05.take()}};
}

TEST(NewerFamilyFiles, RegionsComeFromTheirSectionOffsets)
{
    struct Row {
        const char* file;
        size_t at, length;
        uint32_t copy; // 3 to 6: the section; 1 or 2: the abres copies; 0: zero bytes
        size_t from;   // offset in the section's (or table's) data
    };
    // Lengths of the two kinds of cpypnt parts in type 31. The source holds 16 bytes, two parts of
    // H, two of T and 48 bytes. The first file keeps the 16-byte prefix and the second does not,
    // so the same part lies at 16 + H in cpypnt00 and at H in cpypnt01.
    const size_t H = 0x24000, T = 0x300, cpypnt = 0x19547B0;
    // Rows test the edges of joined ranges. For dkacnt the source has 48 leading bytes, then
    // 150848 bytes for each of two files, then one word for each. So dkacnt00 has its last word at
    // 32 + 150848 = 150880, taken from 48 + 2 * 150848 = 301744, and dkacnt01 at 16 + 150848,
    // taken from 301748. An opnpath file holds four slots, so slot 2 of opnpath01 is source slot 1
    // * 4 + 2 = 6.
    const Row type31[] = {
        {"dkacnt00.dat", 32, 16, 3, 0x343DA0 + 48},
        {"dkacnt00.dat", 150880, 4, 3, 0x343DA0 + 301744},
        {"dkacnt01.dat", 0, 16, 3, 0x343DA0 + 32},
        {"dkacnt01.dat", 16, 64, 3, 0x343DA0 + 150896},
        {"dkacnt01.dat", 150864, 4, 3, 0x343DA0 + 301748},
        {"hddcnf.dat", 0, 0x10000, 3, 0x636E40 + 0x4E0},
        {"hddcnf.dat", 0x20000, 0x4E0, 3, 0x636E40},
        {"hddcnf07.dat", 0x10000, 0x10000, 3, 0x636E40 + 0x804E0 + 7 * 0x10000},
        {"hddcnf07.dat", 0x20000, 0x4E0, 0, 0},
        {"extdev7f.dat", 0x10000, 0x12000, 3, 0x737320 + 0x800010 + 127 * 0x12000},
        {"extwwn07.dat", 0, 0x20000, 3, 0x737320 + 0x1100020 + 7 * 0x20000},
        {"cpypnt00.dat", 16 + H, T, 3, cpypnt + 16 + 2 * H},
        {"cpypnt00.dat", 16 + H + T, 48, 3, cpypnt + 16 + 2 * H + 2 * T},
        {"cpypnt01.dat", 0, H, 3, cpypnt + 16 + H},
        {"cpypnt01.dat", H, T, 3, cpypnt + 16 + 2 * H + T},
        {"ldhkt00.dat", 16 + 0x34000, 0x80, 3, 0x536CF0 + 16 + 2 * 0x34000},
        {"pdevcnt01.dat", 0, 0x30000, 3, 0x447A30 + 16 + 0x30000},
        {"pdevcnt00.dat", 16 + 0x30000, 16, 0, 0},
        {"rsgldv01.dat", 0, 0x20000, 3, 0x279CCB0 + 0x10 + 0x20000},     // (56, 6) clear: copy A
        {"rsgldv02.dat", 0, 0x20000, 3, 0x28DD0C0 + 0x10 + 2 * 0x20000}, // (56, 7) set: copy B
        {"rsghstgrp01.dat", 0, 0x20000, 3, 0x279CCB0 + 0x120410},
        {"aluindex2id.dat", 16, 1024, 3, 0x1B18E30 + 0x440040},
        {"alubind07.dat", 0, 0x40000, 3, 0x1B18E30 + 0x240020 + 6 * 0x40000},
        {"weblpr00.dat", 2564, 4, 4, 0x11811D0 + 0x22614},
        {"weblpr02.dat", 0, 0x10E00, 4, 0x11811D0 + 16 + 0x10E00},
        {"weblpr02.dat", 0x10E00, 4, 4, 0x11811D0 + 0x22610},
        {"vtorldev03.dat", 0, 0x40000, 4, 0x11E3870 + 16 + 3 * 0x40000}, // (78, 12) set: copy B
        {"vtorldev04.dat", 0, 0x40000, 4, 0xF811C0 + 16 + 4 * 0x40000},  // (78, 13) clear: copy A
        {"alua00.dat", 0, 0x40000, 4, 0x13E3880 + 16},                   // (78, 0) set: copy B
        {"vidvrmap.dat", 0x1240, 4, 4, 0xF3FF70 + 8},
        {"vidvldev00.dat", 0, 4, 4, 0xE3EF30},
        {"vidvldev04.dat", 0, 0x40000, 4, 0xE3EF30 + 16 + 3 * 0x40000},
        {"ldevnicknamef0.dat", 0x8000, 0x20000, 4, 0x82020 + 15 * 0x20000},
        {"ldevprpf.dat", 0, 0x30000, 4, 0x282020 + 16 + 15 * 0x30000},
        {"opnpath01.dat", 0, 16, 5, 16},
        {"opnpath01.dat", 16 + 2 * 0xC000, 0x6000, 5, 0x20 + 6 * 0xC000},
        {"opnpath01.dat", 16 + 2 * 0xC000 + 0x6000, 0x6000, 0, 0},
        {"opnpath01.dat", 0x30010, 16, 5, 0x600220},
        {"opnpath01.dat", 0x30020 + 2 * 256, 256, 5, 0x600230 + 6 * 256},
        {"opnpath01.dat", 0x30420 + 2 * 0x2000, 0x2000, 5, 0x608230 + 6 * 0x2000},
        {"fport.dat", 0, 0x16020, 5, 0x8892F0},
        {"devgrp00.dat", 0, 82192, 6, 0x114140 + 16},      // (49, 22) set: copy B
        {"cpygrp.dat", 0, 0x1C120, 6, 0x128260},           // (49, 23) clear: copy A
        {"abres00.dat", 0x10030, 0x20, 2, 0x970C0 + 0x10}, // (1, 31) set
        {"abres00.dat", 0x10050, 0x20, 1, 0x970C0 + 0x30}, // (1, 27) clear
        {"abres03.dat", 0x1B010, 0x3000, 2, 0x79080},      // (1, 25) set
        {"abres01.dat", 0xD010 + 0x3400, 0x3400, 1, 0x37040 + 0x3400},
    };
    // Type 32 has its own base offsets and, in some files, smaller blocks: the cpypnt parts are
    // half as long, 0x12000 and 0x180. Inside extdev the arithmetic is the same as for type 31.
    const Row type32[] = {
        {"extdev7f.dat", 0x10000, 0x12000, 3, 0x6A1920 + 0x800010 + 127 * 0x12000},
        {"cpypnt00.dat", 16 + 0x12000, 0x180, 3, 0x18B2DB0 + 16 + 2 * 0x12000},
        {"cpypnt01.dat", 0x12000, 0x180, 3, 0x18B2DB0 + 16 + 2 * 0x12000 + 0x180},
        {"rsgldv02.dat", 0, 0x20000, 3, 0x27B7440 + 0x10 + 2 * 0x20000},
        {"mngvds7.dat", 0, 0x1B000, 3, 0x19090F0 + 16 + 7 * 0x1B000},
        {"abres03.dat", 0xD810, 0x1800, 2, 0x53880},
    };
    for (bool fourU : {true, false}) {
        const auto sink = extractInMemory(fourU ? 31 : 32, fullSections(fourU));
        // The two arrays differ in length, so both are copied into vectors to give the conditional
        // one type.
        for (const Row& r : fourU ? std::vector<Row>(std::begin(type31), std::end(type31))
                                  : std::vector<Row>(std::begin(type32), std::end(type32))) {
            SCOPED_TRACE(std::string(r.file) + " at " + std::to_string(r.at) + (fourU ? " type 31" : " type 32"));
            // A file that is too short is not read past its end: le32 returns 0xDEADBEEF there,
            // and bytesAre reports a failure.
            const Bytes& file = sink->files[r.file];
            if (r.copy)
                EXPECT_TRUE(wordsFrom(file, r.at, r.length, r.copy, r.from));
            else
                EXPECT_TRUE(bytesAre(file, r.at, r.length, 0));
        }
    }
}

TEST(NewerFamilyFiles, CopyPairListAndCopyInformation)
{
    for (bool fourU : {true, false}) {
        SCOPED_TRACE(fourU ? "type 31" : "type 32");
        const auto sink = extractInMemory(fourU ? 31 : 32, newerFamilyDump(fourU).images);
        const Bytes& list = sink->files["ractst.dat"];
        // Must stop the test on a wrong size, because the checks below index single bytes of the
        // list without a bounds check.
        ASSERT_EQ(list.size(), 5156u);
        EXPECT_EQ(le16(list, 4 + 0), 0x1234); // volume
        EXPECT_EQ(le16(list, 4 + 2), 0x51);   // kind
        EXPECT_EQ(list[4 + 4], 0);
        EXPECT_EQ(list[4 + 5], 0xA5);
        EXPECT_EQ(list[4 + 6], 0x5A);
        EXPECT_EQ(le16(list, 4 + 8), 0xFFFF);    // kinds 0x50 and 0x51
        EXPECT_EQ(le16(list, 4 + 10), 0x0001);   // e
        EXPECT_EQ(le16(list, 4 + 12), 7000 / 3); // m
        EXPECT_EQ(le32(list, 4 + 16), 0xCAFEF00Du);
        // The first record fills bytes 4 to 23. Zeros after it show that the 510 unused entries
        // left no record.
        EXPECT_TRUE(bytesAre(list, 24, 5156 - 24, 0));
        EXPECT_EQ(sink->files[".CopyInfo"], (Bytes{0x78, 0x56, 0x34, 0x12}));
    }
}

TEST(NewerFamilyFiles, CopyInformationNeedsActmmAfterItsTable)
{
    NewerFamilyDump d = newerFamilyDump(true);
    Bytes& sm03 = d.images["dkcsm03.dmp"];
    // Spoils the first letter of the tag while the table before it stays whole. Neither file may
    // then be written, not even as an empty one.
    sm03[kActmm] = 'x';
    const auto sink = extractInMemory(31, d.images, false);
    EXPECT_EQ(sink->sizes.count("ractst.dat"), 0u);
    EXPECT_EQ(sink->sizes.count(".CopyInfo"), 0u);
}

// The limits of the 4U class, with blocks of their full sizes.
struct CopyPairFixture {
    // The first three values bound the bytes that select a slot: 208 for the low volume byte, 128
    // and 96 for the high and low byte of e. This member must stay ahead of the blocks below,
    // whose initializers read it.
    dmpcnv::CopyPairLimits limits{208, 128, 96, 501312, 426016, 426128};
    Bytes actmm = Bytes(dmpcnv::ACTMM_BLOCK, 0);
    Bytes pairs = Bytes(limits.pairBlock, 0), volumes = Bytes(limits.volumeBlock, 0),
          groups = Bytes(limits.groupBlock, 0);
    CopyPairFixture()
    {
        // As in the image, an entry is unused until entry() sets it.
        for (size_t j = 0; j <= 510; ++j) put16(actmm, 20 + 4 * j, 0xFFFF);
    }
    static void put16(Bytes& b, size_t at, uint16_t v)
    {
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
    static void put32(Bytes& b, size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
    }
    // Entry j names actmm index a of the given kind and volume word.
    void entry(size_t j, uint16_t a, uint16_t kind, uint32_t volume)
    {
        put16(actmm, 20 + 4 * j, a);
        const size_t e = 64 * size_t(a);
        // The two guards let a test name an index near or past the end of the block without
        // writing outside it.
        if (e + 2072 <= actmm.size()) put16(actmm, e + 2070, kind);
        if (e + 2084 <= actmm.size()) put32(actmm, e + 2080, volume);
    }
    Bytes build() const
    {
        auto v = [](const Bytes& b) { return dmpcnv::ByteView(b.data(), b.size()); };
        return dmpcnv::BuildCopyPairList(v(actmm), v(pairs), v(volumes), v(groups), limits);
    }
};

TEST(CopyPairList, KindsLimitsAndRatio)
{
    struct Case {
        const char* what;
        uint16_t kind;
        uint32_t volume;
        // Split into a high and a low byte, eh and el, which select pair item eh * 96 + el. For
        // 0x0102 that is item 98.
        uint16_t group;    // e of the group block
        uint32_t num, den; // pair block at index (eh, el)
        bool recorded;
        // Expected words at record offsets 8 and 12. The second is num * 1000 / den cut to 16
        // bits: 5 and 2 give 2500, 1 and 3 give 333, and 70000 and 1 give 70000000, of which 7552
        // remains. A zero den gives 0.
        uint16_t at8, m;
    } cases[] = {
        {"kind 0x50", 0x50, 0x0001, 0x0102, 5, 2, true, 0xFFFF, 2500},
        {"kind 0x52 keeps d", 0x52, 0x0001, 0x0102, 5, 2, true, 0x1111, 2500},
        {"kind 0x54", 0x54, 0x0001, 0x0102, 1, 3, true, 0x1111, 333},
        {"kind 0x53 is not a pair", 0x53, 0x0001, 0x0102, 5, 2, false, 0, 0},
        {"zero denominator", 0x52, 0x0001, 0x0102, 5, 0, true, 0x1111, 0},
        {"lo at R is skipped", 0x52, 0x00D0, 0x0102, 5, 2, false, 0, 0},
        {"eh at U gives m 0", 0x52, 0x0001, 0x8001, 5, 2, true, 0x1111, 0},
        {"el at V gives m 0", 0x52, 0x0001, 0x0060, 5, 2, true, 0x1111, 0},
        {"ratio kept to 16 bits", 0x52, 0x0001, 0x0102, 70000, 1, true, 0x1111, uint16_t(70000000u)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CopyPairFixture f;
        f.entry(0, 5, c.kind, c.volume);
        // Volume 0x00D0 gives slot 208 * 8 = 1664, still well inside the block and filled like the
        // others. The record must therefore be dropped because of the limit on the low byte, not
        // for want of data.
        const size_t slot = (size_t(c.volume >> 8) * 208 + (c.volume & 0xFF)) * 8;
        if (slot + 24 <= f.groups.size()) {
            CopyPairFixture::put16(f.groups, slot + 20, 0x1111);
            CopyPairFixture::put16(f.groups, slot + 22, c.group);
        }
        // The numbers are written for out-of-range e as well. With 0x0060 the item is 96, the same
        // as for (1, 0), so code without the limit on el would find 5 and 2 there and give 2500
        // instead of 0.
        const size_t pair = size_t(c.group >> 8) * 96 + (c.group & 0xFF);
        if (24 * pair + 40 <= f.pairs.size()) {
            CopyPairFixture::put32(f.pairs, 24 * pair + 32, c.num);
            CopyPairFixture::put32(f.pairs, 24 * pair + 36, c.den);
        }
        const Bytes list = f.build();
        ASSERT_EQ(list.size(), 5156u);
        // When the entry is dropped, the kind word of the first record stays zero.
        EXPECT_EQ(le16(list, 4 + 2), c.recorded ? c.kind : 0);
        if (c.recorded) {
            EXPECT_EQ(le16(list, 4 + 8), c.at8);
            EXPECT_EQ(le16(list, 4 + 12), c.m);
        }
    }
}

TEST(CopyPairList, AtMost256RecordsAndNoIndexPastTheBlock)
{
    CopyPairFixture f;
    // Index 1024 starts at 65536. Its kind and volume still fit, but the word at 2100 would end at
    // 67640, past 67632. For index 1023 the same word ends at 67576.
    f.entry(0, 1024, 0x52, 1); // its reads would leave the 67,632-byte block
    f.entry(1, 1023, 0x52, 1); // the last index whose reads stay inside
    // Together with index 1023 this makes 510 usable entries for 256 records, so the list must
    // stop early. Record 256 ends at 4 + 20 * 256 = 5124, within the fixed 5156 bytes.
    for (size_t j = 2; j <= 510; ++j) f.entry(j, uint16_t(j), 0x54, 1);
    const Bytes list = f.build();
    ASSERT_EQ(list.size(), 5156u);
    EXPECT_EQ(le16(list, 4 + 2), 0x52);            // index 1023 first
    EXPECT_EQ(le16(list, 4 + 20 * 255 + 2), 0x54); // record 256
}

// What NELK's dump intake and the HN analysis read from the written files.
TEST(NewerFamilyFiles, ReadersTakeTheirFieldsFromTheWrittenFiles)
{
    NewerFamilyDump d = newerFamilyDump(true);
    // A reference, so that the patches below land in the images handed to the run.
    Bytes& sm00 = d.images["dkcsm00.dmp"];
    auto put = [](Bytes& b, size_t at, std::initializer_list<uint8_t> v) {
        for (uint8_t x : v) b[at++] = x;
    };
    // (4, 22), (2, 22) and (4, 27) are set: the readers' fields come from the mirrors.
    put(sm00, d.dkcprp.mirror + 16, {0x78, 0x56, 0x34, 0x12});
    put(sm00, d.dkcprp.mirror + 64, {'9', '3'});
    // Byte 6446 is byte 2 of the little-endian dword at 6444, hence the shift by 16 in the check.
    put(sm00, d.dkcprp.mirror + 6446, {0x40});
    // Stores i in bits 6 and up of four consecutive words. The largest, 3 << 6 = 0xC0, still fits
    // in the low byte.
    for (size_t i = 0; i < 4; ++i) put(sm00, d.dkcprp.mirror + 144 + 2 * i, {uint8_t(i << 6), 0});
    // Offset 352 is 0x160, the start of the range chosen by (2, 22), so the patch must go into the
    // mirror to be seen.
    put(sm00, d.reseqp.mirror + 352, {0, 1});
    put(sm00, d.lmcpt.mirror + 16, {'D', 'D', 'A', 'B'});
    put(sm00, d.lmcpt.mirror + 32, {'A', 'B', 'C', 'D'});
    Bytes& sm05 = d.images["dkcsm05.dmp"];
    // The bytes 00 02 00 00 read as the dword 0x200, the bit tested below. The offset is that of
    // sysopt in type 31, so the patch does not suit a type 32 run.
    put(sm05, d.section1Data + 0x4AAEF0 + 236, {0x00, 0x02, 0, 0});

    const auto sink = extractInMemory(31, d.images);
    auto& files = sink->files;
    const Bytes& dkcprp = files["dkcprp.dat"];
    // Identification: "93", at least 10241 bytes, byte 2 of the dword at 6444.
    ASSERT_GE(dkcprp.size(), 10241u);
    EXPECT_EQ(std::string(dkcprp.begin() + 64, dkcprp.begin() + 66), "93");
    EXPECT_EQ((le32(dkcprp, 6444) >> 16) & 0xFF, 0x40u);
    EXPECT_TRUE(files.count("reseqp.dat") && files.count("lmcpt.dat"));
    EXPECT_EQ(le32(files["sysopt0.dat"], 236) & 0x200, 0x200u);
    // The HN analysis.
    const Bytes& reseqp = files["reseqp.dat"];
    EXPECT_TRUE(reseqp[352] == 1 || reseqp[353] == 1);
    EXPECT_EQ(le32(dkcprp, 16), 0x12345678u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ((le16(dkcprp, 144 + 2 * i) >> 6) & 0xF, i);
    const Bytes& lmcpt = files["lmcpt.dat"];
    EXPECT_EQ(std::string(lmcpt.begin() + 16, lmcpt.begin() + 20), "DDAB");
    EXPECT_EQ(std::string(lmcpt.begin() + 32, lmcpt.begin() + 36), "ABCD");
}

TEST(CutImages, EveryClassGivesCutOrFilledFiles)
{
    const NewerFamilyDump full = newerFamilyDump(true);
    struct Cut {
        const char* what;
        const char* image;
        size_t at;
    } cuts[] = {
        {"inside the lmcpt mirror", "dkcsm00.dmp", 0x1000 + 24 + 0xC0 + 24 + 0x50},
        {"inside a table header", "dkcsm00.dmp", 0x2006},
        {"inside the reseqp primary", "dkcsm00.dmp", 0x8000 + 24 + 0x1000},
        {"inside the reseqp mirror", "dkcsm00.dmp", 0x8000 + 2 * 24 + 0x1E2F0 + 0x777},
        {"inside hdevprp", "dkcsm00.dmp", 0x300001},
        {"inside the bitmap", "dkcsm00.dmp", 0x333},
        {"inside section one", "dkcsm05.dmp", 0x200003},
        {"inside sysopt", "dkcsm05.dmp", kSection1 + 24 + 0x4AAEF0 + 0x100},
        {"inside the pair block", "dkcsm05.dmp", kPairTag + 0x101},
        {"inside the group block", "dkcsm05.dmp", kGroupTag + 0x55},
        {"inside actmm", "dkcsm03.dmp", kActmm + 2100},
        {"inside the actmm tag", "dkcsm03.dmp", kActmm + 3},
    };
    // Leaves 0x100 bytes of the first sysopt range in the image. The second range starts 0x8A250
    // further on and is lost completely.
    const size_t sysoptCut = kSection1 + 24 + 0x4AAEF0 + 0x100;
    // Every extractor class meets the same cut images.
    for (uint32_t type : {1u, 11u, 21u, 31u}) {
        // The sizes from whole images are the measure for the cuts. They are copied, since the
        // sink is destroyed at the end of this statement.
        const FileSizes sizes = extractInMemory(type, full.images, false)->sizes;
        for (const Cut& c : cuts) {
            SCOPED_TRACE(std::string(c.what) + ", type " + std::to_string(type));
            Images images = full.images;
            images[c.image].resize(c.at);
            // File contents are needed for one cut alone; the other runs compare sizes.
            const bool keep = type == 31 && c.at == sysoptCut;
            const auto sink = extractInMemory(type, images, keep);
            for (const auto& [name, size] : sink->sizes) {
                // A cut may make a file disappear but must not produce one that the whole images
                // do not give.
                ASSERT_TRUE(sizes.count(name)) << name;
                // Except in type 1, this file may come out shorter. Any other file that is written
                // has its full size even when its source is cut.
                if (name == "dkcprp.dat" && type != 1) {
                    EXPECT_LE(size, sizes.at(name));
                } else {
                    EXPECT_EQ(size, sizes.at(name)) << name;
                }
            }
            if (keep) {
                const Bytes& sysopt0 = sink->files["sysopt0.dat"];
                // What was left of the source is kept at its place, and the rest of the 19008
                // bytes is filled with zeros.
                EXPECT_TRUE(wordsFrom(sysopt0, 0, 0x100, 3, 0x4AAEF0));
                EXPECT_TRUE(bytesAre(sysopt0, 0x100, 19008 - 0x100, 0));
            }
        }
    }
}

TEST(NewerFamilyFiles, DkcprpIsCutAtTheEndOfItsImage)
{
    for (uint32_t type : {21u, 31u}) {
        SmImage sm(0x1000);
        // The header claims 0xFFFFFF00 bytes while 0x7E8 are present, up to the image end at
        // 0x1000. The claimed end, 0x818 + 0xFFFFFF00, does not fit in 32 bits and would wrap to
        // 0x718, so the length must be limited without such a sum.
        sm.table(0x800, "rcft_fxdkct ", 0xFFFFFF00u, 1, 0x7E8);
        const auto sink = extractInMemory(type, {{"dkcsm02.dmp", sm.take()}});
        EXPECT_EQ(sink->files["dkcprp.dat"].size(), 0x1000u - 0x800 - 24) << type;
    }
}

} // namespace
} // namespace dctest

namespace dctest {
namespace {

// Tagged tables of both families with their mirrors, read back by rows of
// (file, offset, length, copy, data offset).
TEST(TaggedTables, BlocksComeFromTheirOffsetsAndCopies)
{
    struct Table {
        const char* tag;
        uint32_t length;
        // Asks for a second copy right behind the first. Without it, rows for this table can name
        // copy 1 only.
        bool mirror;
    };
    struct Row {
        const char* file;
        size_t at, length;
        uint32_t copy; // 1 primary, 2 mirror, 0 zero bytes, 0xFF bytes of 0xFF
        size_t from;
    };
    struct Family {
        uint32_t type;
        std::vector<Table> tables;
        std::vector<std::pair<int, int>> bits;
        // Rows sit on both sides of block borders and pair a mirror block with a neighbour from
        // the primary. For example, iSCSI_NETINF in type 31 holds 16 bytes, four blocks of 0xEE00
        // and four of 0x4000, 0x4B810 in total. So iscsinetinf03 joins the data at 16 + 3 * 0xEE00
        // with that at 0x3B810 + 3 * 0x4000.
        std::vector<Row> rows;
    } families[] = {
        {31,
         {{"iSCSI_I_TGT", 0x29CB10, true},
          {"iSCSI_INIINF", 0x1401800, true},
          {"iSCSI_NETINF", 0x4B810, false},
          {"vdvtoldvt   ", 0x80040, true},
          {"rcrt_fxpdvt ", 0x600010, true},
          {"sm_ownp", 0x200000, false}},
         {{90, 3}, {84, 0}, {87, 31}, {24, 2}, {9, 21}, {124, 15}},
         {{"iscsiiniport.dat", 0, 0x13110, 1, 0},
          {"iscsiiniport.dat", 0x13110, 16, 0, 0},
          {"iscsiinitarget03.dat", 0, 32, 2, 0x1C910 + 3 * 32},
          {"iscsiinitarget03.dat", 32, 0x28000, 2, 0x1CB10 + 3 * 0x28000},
          {"iscsiinitarget03.dat", 0x28020, 16, 0, 0},
          {"iscsiinitarget02.dat", 32, 0x28000, 1, 0x1CB10 + 2 * 0x28000},
          {"iscsichap00.dat", 0, 0x28020, 2, 16},
          {"iscsichap00.dat", 0x28020, 16, 2, 0},
          {"iscsichap01.dat", 0, 0x28020, 1, 16 + 0x28020},
          {"iscsichap01.dat", 0x28020, 16, 0, 0},
          {"iscsichap7f.dat", 0, 0x28020, 2, 16 + 127 * 0x28020},
          {"iscsinetinf03.dat", 0, 0xEE00, 1, 16 + 3 * 0xEE00},
          {"iscsinetinf03.dat", 0xEE00, 0x4000, 1, 0x3B810 + 3 * 0x4000},
          {"iscsinetinf03.dat", 0x12E00, 16, 0, 0},
          {"iscsinetinf00.dat", 0x12E00, 16, 1, 0},
          {"vdv2hdv2.dat", 0, 0x20000, 2, 16 + 2 * 0x20000},
          {"vdv2hdv1.dat", 0, 0x20000, 1, 16 + 0x20000},
          {"pdevprpf.dat", 0, 0x30000, 2, 16 + 15 * 0x30000},
          {"pdevprp10.dat", 0, 0x30000, 1, 16 + 16 * 0x30000},
          {"pdevprp1f.dat", 0, 0x30000, 2, 16 + 31 * 0x30000},
          {"own05.dat", 0, 0x40000, 1, 5 * 0x40000}}},
        {1,
         {{"iSCSI_I_TGT", 0x293310, true},
          {"RCF HSEM G0 ", 0x80A0, true},
          {"rcft_abrest ", 0x2BE10, true},
          {"iSCSI_NETINF", 0x3F810, false}},
         {{90, 3}, {5, 25}, {20, 4}, {1, 31}},
         {{"iscsiinitarget03.dat", 0, 32, 2, 0x13110 + 3 * 32},
          {"iscsiinitarget03.dat", 32, 0x28000, 2, 0x13310 + 3 * 0x28000},
          {"iscsiiniport.dat", 0, 0x13110, 1, 0},
          {"hsemut.dat", 0, 16, 2, 0},
          {"hsemut.dat", 16, 0x800, 1, 16},
          {"hsemut.dat", 16 + 4 * 0x800, 0x800, 2, 16 + 4 * 0x800}, // block 4 by (20, 4)
          {"hsemut.dat", 16 + 15 * 0x800, 0x800, 1, 16 + 15 * 0x800},
          {"abres.dat", 0, 16, 1, 0},
          {"abres.dat", 0x2BCD0, 0x20, 2, 0x2BCD0},
          {"abres.dat", 0x2BD90, 0x80, 1, 0x2BD90},
          {"abres.dat", 0x8410, 0x10, 0xFF, 0},
          {"iscsinetinf.dat", 0, 0x3F810, 1, 0}}},
        {2,
         {{"rcft_fxdkct ", 0x3000, true},
          {"iSCSI_INIINF", 0x1401800, true},
          {"iSCSI_TGTINF", 0x1101000, true},
          {"rcrt_fxpdvt ", 0x84010, true},
          {"vdvtoldvt   ", 0x20010, true},
          {"rcf_actmtt", 0x10830, true},
          {"sm_ownp", 0x200000, false},
          {"RCF ABHDV G0", 0x4020, true},
          {"rcft_eqrest ", 0x82D0, true}},
         {{4, 22}, {84, 0}, {87, 31}, {80, 1}, {3, 23}, {5, 26}, {127, 1}, {1, 0}, {15, 8}, {2, 22}, {17, 31}},
         {{"dkcprp.dat", 0, 0x2480, 2, 0},
          {"iscsichap00.dat", 0, 0x28020, 2, 16},
          {"iscsichap00.dat", 0x28020, 16, 2, 0},
          {"iscsichap01.dat", 0, 0x28020, 1, 16 + 0x28020},
          {"iscsichap01.dat", 0x28020, 16, 0, 0},
          {"iscsichap7f.dat", 0, 0x28020, 2, 16 + 127 * 0x28020},
          {"iscsitarget01.dat", 0, 0x22010, 2, 16 + 0x22010},
          {"iscsitarget01.dat", 0x22010, 16, 0, 0},
          {"iscsitarget00.dat", 0x22010, 16, 1, 0},
          {"pdevprp2.dat", 0, 0x21000, 2, 16 + 2 * 0x21000},
          {"pdevprp3.dat", 0, 0x21000, 1, 16 + 3 * 0x21000},
          {"pdevprp3.dat", 0x21000, 16, 0, 0},
          {"vdv2hdv0.dat", 0, 0x20000, 2, 16},
          {"vdv2hdv0.dat", 0x20000, 16, 0, 0},
          {"actmn.dat", 0, 0x10830, 2, 0},
          {"own07.dat", 0, 0x40000, 1, 7 * 0x40000},
          {"abreshv00.dat", 0, 0x210, 2, 0},           // block 0 by (1, 0)
          {"abreshv00.dat", 0x210, 0x200, 1, 0x210},   // block 1 by (1, 1)
          {"abreshv00.dat", 0x1010, 0x200, 2, 0x1010}, // block 8 by (15, 8)
          {"abreshv00.dat", 0x1210, 0x200, 1, 0x1210},
          {"abreshv00.dat", 0x3E00, 16, 0, 0},
          {"abreshv00.dat", 0x3E10, 0x200, 1, 0x3E10},
          {"abreshv00.dat", 0x4010, 16, 2, 0x4010},
          {"reseqp.dat", 0, 16, 1, 0},
          {"reseqp.dat", 0x160, 0x50, 2, 0x160}, // (2, 22)
          {"reseqp.dat", 0x1B0, 0x40, 1, 0x1B0},
          {"reseqp.dat", 0x6A10, 0x400, 1, 0x6A10},
          {"reseqp.dat", 0x6E10, 0x400, 2, 0x6E10}, // (17, 31)
          {"reseqp.dat", 0x31F0, 0x10, 0xFF, 0},
          {"reseqp.dat", 0x3204, 0xC, 0xFF, 0},
          {"reseqp.dat", 0x7210, 0x10, 0xFF, 0},
          {"reseqp.dat", 0x8230, 0xA0, 0xFF, 0}}},
    };
    for (const Family& f : families) {
        size_t size = 0x1000;
        // The extra 0x1000 per table pays for the rounding of the next start, and the 0x1000
        // before the loop is the page kept for the bitmap.
        for (const Table& t : f.tables) size += (t.mirror ? 2 : 1) * (24 + size_t(t.length)) + 0x1000;
        SmImage sm(size);
        sm.orgBitmap(0, f.bits);
        size_t at = 0x1000;
        for (const Table& t : f.tables) {
            sm.table(at, t.tag, t.length, 1);
            if (t.mirror) sm.table(at + 24 + t.length, t.tag, t.length, 2);
            // Moves to the next 0x1000 boundary past the end of the table. In type 31 the first
            // two copies end at 0x53A650, so the next table starts at 0x53B000. This must stay in
            // step with the size computed above.
            at = (at + (t.mirror ? 2 : 1) * (24 + size_t(t.length)) + 0x1000) & ~size_t(0xFFF);
        }
        const auto sink = extractInMemory(f.type, {{"dkcsm00.dmp", sm.take()}});
        for (const Row& r : f.rows) {
            SCOPED_TRACE(std::string(r.file) + " at " + std::to_string(r.at) + ", type " + std::to_string(f.type));
            const Bytes& file = sink->files[r.file];
            // For these two values the copy number is itself the byte expected in the file, and
            // the source offset is not used.
            if (r.copy == 0 || r.copy == 0xFF) {
                EXPECT_TRUE(bytesAre(file, r.at, r.length, uint8_t(r.copy)));
            } else {
                EXPECT_TRUE(wordsFrom(file, r.at, r.length, r.copy, r.from));
            }
        }
    }
}

} // namespace
} // namespace dctest
