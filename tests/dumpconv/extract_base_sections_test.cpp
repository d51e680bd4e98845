// The base family's section files (model types 1 to 3): the offsets of each
// model, the section-1 variant by data length, the two-copy choices, and
// sections cut short or missing.
#include "tests/dumpconv/extract_support.h"

namespace dctest {
namespace {

// The offsets keep the sections apart in one image: section 1 takes a 24-byte header and 0xD04200
// bytes of data, so it ends at 0xD04218, below kS2, and section 2 ends at 0x1B50018, below kS3.
constexpr size_t kS1 = 0, kS2 = 0xD10000, kS3 = 0x1B60000;
constexpr size_t kD1 = kS1 + 24, kD2 = kS2 + 24, kD3 = kS3 + 24;

// The organisation bits the choices read: rsgprt00 (56, 13), vtorldev00
// (78, 9), devgrp00 (49, 22); every other choice stays on the primary copy.
Bytes orgImage()
{
    SmImage sm00(0x10000);
    // Each pair is a word and a bit, with bit 0 the most significant one. A set bit sends that
    // file to the second copy of its table.
    sm00.orgBitmap(0, {{56, 13}, {78, 9}, {49, 22}});
    return sm00.take();
}

// Sections 1 to 3 at full size (copies 3, 4, 5); section 1 of data length L.
Images fullSections(uint32_t length)
{
    SmImage sm05(kS3 + 24 + 0x520000);
    // Byte 12 of the header holds the data length. It is written after the section is laid, so the
    // header can claim any length, 0 included, while the data stay at full size.
    sm05.section(kS1, "RCF_CNFDMP1", 0xD04200, 3).u32(kS1 + 12, length);
    sm05.section(kS2, "RCF_CNFDMP2", 0xE40000, 4).section(kS3, "RCF_CNFDMP3", 0x520000, 5);
    return {{"dkcsm00.dmp", orgImage()}, {"dkcsm05.dmp", sm05.take()}};
}

// A piece of a file: its size, and `length` bytes at `at` from data offset
// `source` of copy `copy`, or zero when copy is 0.
struct Piece {
    const char* file;
    size_t size, at, length;
    uint32_t copy;
    size_t source;
};

template <size_t N>
void expectPieces(std::map<std::string, Bytes>& files, const Piece (&pieces)[N])
{
    for (const Piece& p : pieces) {
        SCOPED_TRACE(p.file);
        // Checked before files[...] so that a missing name does not become an empty entry. A
        // failed ASSERT returns from this helper only: the remaining pieces go unchecked, but the
        // calling test runs on.
        ASSERT_TRUE(files.count(p.file));
        const Bytes& file = files[p.file];
        EXPECT_EQ(file.size(), p.size);
        if (p.copy)
            EXPECT_TRUE(wordsFrom(file, p.at, p.length, p.copy, p.source));
        else
            EXPECT_TRUE(bytesAre(file, p.at, p.length, 0));
    }
}

TEST(BaseSectionFiles, SectionOneFollowsTheOffsetsOfEachModel)
{
    // ldhkt.dat ends at ldhktEnd, hddcnf.dat at e, cpypnt.dat at length0 and aluasts.dat at a. The
    // rsg tables start at p, and their second copy at q = p + 0x80010 + rsgprt, right behind the
    // first. For type 2 that is 0xBE48D0 + 0x80010 + 0x200 = 0xC64AE0. rsgprt is the number of
    // bytes the dump holds for rsgprt00.dat.
    struct Model {
        uint32_t type;
        size_t ldhktEnd, e, length0, length1, a, p, q, rsgprt;
    };
    const Model models[] = {
        {1, 0x465030, 0x4E1B00, 0x97F150, 0x9E5170, 0x9E9990, 0xC03990, 0xC83DA0, 0x400},
        {2, 0x455030, 0x4CEB00, 0x960090, 0x9C60B0, 0x9CA8D0, 0xBE48D0, 0xC64AE0, 0x200},
        {3, 0x44A830, 0x4C2300, 0x94B810, 0x9B1830, 0x9B6050, 0xBD0050, 0xC500E0, 0x80},
    };
    for (const Model& m : models) {
        SCOPED_TRACE("type " + std::to_string(m.type));
        // A length of 0 equals neither length0 nor length1, so the mngvds, alu and rsg files are
        // written too.
        auto sink = extractInMemory(m.type, fullSections(0));
        auto& files = sink->files;

        const Bytes& ldhkt = files["ldhkt.dat"];
        EXPECT_EQ(ldhkt.size(), m.ldhktEnd - 0x443FA0);
        EXPECT_TRUE(wordsFrom(ldhkt, 0, ldhkt.size(), 3, 0x443FA0));
        const Bytes& hddcnf = files["hddcnf.dat"];
        EXPECT_TRUE(wordsFrom(hddcnf, hddcnf.size() - 16, 16, 3, m.e - 16));
        const Bytes& extdev = files["extdev0f.dat"];
        // Each extdev file joins an entry of 0x1C000 bytes from one table with an entry of 0x20000
        // from the next. The first table has 16 entries from e + 0x10, so the second starts at e +
        // 0x10 + 0x1C0000 = e + 0x1C0010.
        EXPECT_EQ(extdev.size(), 0x3C000u);
        EXPECT_TRUE(wordsFrom(extdev, 0, 0x1C000, 3, m.e + 0x10 + 15 * 0x1C000));
        EXPECT_TRUE(wordsFrom(extdev, 0x1C000, 0x20000, 3, m.e + 0x1C0010 + 15 * 0x20000));
        EXPECT_TRUE(wordsFrom(files["extwwn07.dat"], 0, 0x18000, 3, m.e + 0x3C0020 + 7 * 0x18000));
        const Bytes& cpypnt = files["cpypnt.dat"];
        EXPECT_TRUE(wordsFrom(cpypnt, cpypnt.size() - 16, 16, 3, m.length0 - 16));
        EXPECT_EQ(files["mngvds1.dat"].size(), 0x33000u);
        EXPECT_TRUE(wordsFrom(files["mngvds1.dat"], 0, 0x33000, 3, m.length0 + 0x10 + 0x33000));

        const Bytes& aluasts = files["aluasts.dat"];
        EXPECT_EQ(aluasts.size(), m.a - m.length1);
        EXPECT_TRUE(wordsFrom(aluasts, 0, aluasts.size(), 3, m.length1));
        const Bytes& bind0 = files["alubind00.dat"];
        EXPECT_TRUE(wordsFrom(bind0, 0, 16, 3, m.a + 0x80010));
        EXPECT_TRUE(wordsFrom(bind0, 16, 0x40000, 3, m.a + 0x80020));
        // Both alubind files are 0x40010 bytes long, but only the first opens with the 16 bytes
        // that precede the table. The second starts straight with its data and is padded with 16
        // zero bytes at its end.
        const Bytes& bind1 = files["alubind01.dat"];
        EXPECT_TRUE(wordsFrom(bind1, 0, 0x40000, 3, m.a + 0xC0020));
        EXPECT_TRUE(bytesAre(bind1, 0x40000, 16, 0));
        const Bytes& toId = files["aluindex2id.dat"];
        EXPECT_EQ(toId.size(), 0x410u);
        EXPECT_TRUE(wordsFrom(toId, 0, 16, 3, m.a + 0x110030));
        EXPECT_TRUE(wordsFrom(toId, 16, 0x400, 3, m.a + 0x110040));

        // Only rsgprt00 has its bit set: it alone comes from Q.
        const Bytes& rsgprt = files["rsgprt00.dat"];
        EXPECT_EQ(rsgprt.size(), 0x400u);
        // The file has 0x400 bytes for every model, while the dump holds fewer for types 2 and 3:
        // type 3 copies 0x80 bytes and leaves 0x380 zero. The same width shifts the rsghstgrp
        // tables, which lie behind this one.
        EXPECT_TRUE(wordsFrom(rsgprt, 0, m.rsgprt, 3, m.q + 0x40010));
        EXPECT_TRUE(bytesAre(rsgprt, m.rsgprt, 0x400 - m.rsgprt, 0));
        EXPECT_TRUE(wordsFrom(files["rsgldv00.dat"], 0, 0x20000, 3, m.p + 0x10));
        EXPECT_TRUE(wordsFrom(files["rsgvdv00.dat"], 0, 0x20000, 3, m.p + 0x20010));
        EXPECT_TRUE(wordsFrom(files["rsghstgrp00.dat"], 0, 0x20000, 3, m.p + 0x40010 + m.rsgprt));
        EXPECT_TRUE(wordsFrom(files["rsghstgrp01.dat"], 0, 0x20000, 3, m.p + 0x60010 + m.rsgprt));
    }
}

TEST(BaseSectionFiles, FixedOffsetsOfTheSections)
{
    auto sink = extractInMemory(2, fullSections(0));
    auto& files = sink->files;
    // Rows that repeat a file check it piece by piece where its parts come from different places.
    // The tail of sysopt0.dat lies behind the four larger sysopt bodies, at 0x4250 + 4 * 0x21800 =
    // 0x8A250 from its start, and the last word of vidvrmap.dat is taken from 8 bytes before its
    // body. An opnpath file groups eight entries, so 0f ends with entry 15 * 8 + 7 = 127 in each
    // of its three tables.
    const Piece pieces[] = {
        {"aryunt.dat", 0x120, 0, 0x120, 3, 0},
        {"dhchap1f.dat", 0x161F0, 0, 0x161E0, 3, 0x80190 + 31 * 0x161E0},
        {"dhchap1f.dat", 0x161F0, 0x161E0, 16, 0, 0},
        {"exlut00.dat", 0x10010, 0, 0x10010, 3, 0x35CC10},
        {"syscst.dat", 0x10A0, 0, 0x10A0, 3, 0x3B70F0},
        {"sysopt0.dat", 0x4A50, 0, 0x4250, 3, 0x3B8190},
        {"sysopt0.dat", 0x4A50, 0x4250, 0x800, 3, 0x3B8190 + 0x8A250},
        {"sysopt4.dat", 0x21810, 0, 0x21800, 3, 0x3B8190 + 0x4250 + 3 * 0x21800},
        {"ldevnickname_bmp.dat", 0x810, 0, 0x810, 4, 0x10},
        {"ldevnickname30.dat", 0x28010, 0, 0x8000, 4, 0x820 + 3 * 0x8000},
        {"ldevnickname30.dat", 0x28010, 0x8000, 0x20000, 4, 0x20820 + 3 * 0x20000},
        {"ldevprp3.dat", 0x30210, 0, 0x30000, 4, 0xA0830 + 3 * 0x30000},
        {"lunsec3f.dat", 0x1AA20, 0, 0x1AA10, 4, 0x160850 + 63 * 0x1AA10},
        {"unimpuser.dat", 0x30, 0, 0x30, 4, 0x818380},
        {"vidldev03.dat", 0x20010, 0, 0x20000, 4, 0x8183C0 + 3 * 0x20000},
        {"vidvdkcmng.dat", 0xA10, 0, 0xA10, 4, 0x89B500},
        {"vidvldev00.dat", 32, 0, 4, 4, 0x89BF10},
        {"vidvldev00.dat", 32, 4, 28, 0, 0},
        {"vidvldev04.dat", 0x40010, 0, 0x40000, 4, 0x89BF20 + 3 * 0x40000},
        {"vidvrmap.dat", 0x1250, 0, 0x1240, 4, 0x99CF60},
        {"vidvrmap.dat", 0x1250, 0x1240, 4, 4, 0x99CF58},
        {"vtorldev00.dat", 0x40010, 0, 0x40000, 4, 0xBF8250 + 0x10}, // (78, 9) set
        {"vtorldev07.dat", 0x40010, 0, 0x40000, 4, 0x9AE1A0 + 0x10 + 7 * 0x40000},
        {"weblpr00.dat", 0xA80, 0, 0xA00, 4, 0xBAE1B0 + 0x9610},
        {"weblpr00.dat", 0xA80, 0xA00, 4, 0, 0},
        {"weblpr00.dat", 0xA80, 0xA04, 4, 4, 0xBAE1B0 + 0xA014},
        {"weblpr02.dat", 0x4B10, 0, 0x4B00, 4, 0xBAE1B0 + 0x10 + 0x4B00},
        {"weblpr02.dat", 0x4B10, 0x4B00, 4, 4, 0xBAE1B0 + 0xA010},
        {"alua00.dat", 0x40010, 0, 0x40000, 4, 0xBB8240 + 0x10}, // (78, 0) clear
        {"opnpath0f.dat", 0x38820, 0, 16, 5, 0x10},
        {"opnpath0f.dat", 0x38820, 0x10 + 7 * 0x6000, 0x6000, 5, 0x20 + 127 * 0x6000},
        {"opnpath0f.dat", 0x38820, 0x30010, 16, 5, 0x300220},
        {"opnpath0f.dat", 0x38820, 0x30020 + 7 * 0x100, 0x100, 5, 0x300230 + 127 * 0x100},
        {"opnpath0f.dat", 0x38820, 0x30820 + 7 * 0x1000, 0x1000, 5, 0x308230 + 127 * 0x1000},
        {"fport.dat", 0x16020, 0, 0x16020, 5, 0x5092F0},
    };
    expectPieces(files, pieces);

    // The last chextnt file stops 96 bytes short and is filled with 0xFF. A full 0x20020 bytes
    // from 0x150 + 3 * 0x20020 would run to 0x801D0, past 0x80190 where the dhchap entries begin.
    const Bytes& chextnt = files["chextnt03.dat"];
    EXPECT_EQ(chextnt.size(), 0x20030u);
    EXPECT_TRUE(wordsFrom(chextnt, 0, 0x20020 - 96, 3, 0x150 + 3 * 0x20020));
    EXPECT_TRUE(bytesAre(chextnt, 0x20020 - 96, 96, 0xFF));
    EXPECT_TRUE(bytesAre(chextnt, 0x20020, 16, 0));
    EXPECT_TRUE(wordsFrom(files["chextnt00.dat"], 0, 0x20020, 3, 0x150));
    EXPECT_TRUE(bytesAre(files["chextnt00.dat"], 0x20020, 16, 0));
}

TEST(BaseSectionFiles, SectionOneVariantByExactDataLength)
{
    struct Row {
        uint32_t type, length;
        bool mngvds, aluAndRsg;
    };
    // The length must match exactly and for the model at hand: 0x960091 is one more than type 2's
    // variant 0 and gives the full set, and so does type 1's length under type 2.
    const Row rows[] = {
        {2, 0x960090, false, false}, {2, 0x9C60B0, true, false}, {2, 0x960091, true, true},
        {2, 0x97F150, true, true}, // type 1's variant-0 length
        {1, 0x97F150, false, false}, {1, 0x9E5170, true, false}, {3, 0x94B810, false, false},
        {3, 0x9B1830, true, false},  {3, 0, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE("type " + std::to_string(r.type) + " length " + std::to_string(r.length));
        // A section cut short: every file keeps its size, the missing bytes zero.
        SmImage sm05(0x1000);
        sm05.section(0, "RCF_CNFDMP1", 0x1000, 3).u32(12, r.length);
        auto sink = extractInMemory(r.type, {{"dkcsm00.dmp", orgImage()}, {"dkcsm05.dmp", sm05.take()}});
        auto& files = sink->files;
        // The start of the section lies inside the image, so real data must still arrive. The
        // rsgprt and extdev files checked below come from far past its end.
        EXPECT_TRUE(wordsFrom(files["aryunt.dat"], 0, 0x120, 3, 0));
        EXPECT_EQ(files.count("cpypnt.dat"), 1u);
        EXPECT_EQ(files.count("mngvds0.dat") + files.count("mngvds1.dat"), r.mngvds ? 2u : 0u);
        for (const char* name : {"aluasts.dat", "alubind00.dat", "aluindex2id.dat", "rsgprt00.dat", "rsghstgrp01.dat"})
            EXPECT_EQ(files.count(name), r.aluAndRsg ? 1u : 0u) << name;
        if (r.aluAndRsg) {
            EXPECT_EQ(files["rsgprt00.dat"].size(), 0x400u);
            EXPECT_TRUE(bytesAre(files["rsgprt00.dat"], 0, 0x400, 0));
        }
        EXPECT_EQ(files["extdev0f.dat"].size(), 0x3C000u);
        EXPECT_TRUE(bytesAre(files["extdev0f.dat"], 0, 0x3C000, 0));
    }
}

TEST(BaseSectionFiles, MissingSectionTwoLeavesSectionsOneAndThree)
{
    SmImage sm05(0x4000);
    // Section 1's length of 0x1000 is neither variant, which is why rsghstgrp01.dat is expected
    // although its data lie past the image. fport.dat likewise exists without its data.
    sm05.section(0, "RCF_CNFDMP1", 0x1000, 3).section(0x2000, "RCF_CNFDMP3", 0x2000, 5);
    auto sink = extractInMemory(1, {{"dkcsm00.dmp", orgImage()}, {"dkcsm05.dmp", sm05.take()}});
    auto& files = sink->files;
    EXPECT_TRUE(wordsFrom(files["cfrev.dat"], 0, 0x20, 3, 0x120));
    EXPECT_EQ(files.count("rsghstgrp01.dat"), 1u);
    EXPECT_TRUE(wordsFrom(files["opnpath00.dat"], 0, 0x10, 5, 0x10));
    EXPECT_EQ(files.count("fport.dat"), 1u);
    // A section that is not found leaves its files out altogether, unlike a section cut short,
    // whose files are written with zeros.
    for (const char* name : {"ldevnickname_bmp.dat", "ldevprp0.dat", "lunsec00.dat", "vtorldev00.dat", "alua00.dat"})
        EXPECT_EQ(files.count(name), 0u) << name;
}

TEST(BaseSectionFiles, SectionFourChoosesItsCopiesAndKeepsSizesPastTheEnd)
{
    SmImage sm09(0x100000);
    sm09.section(0, "RCF_CNFDMP4", 0x100000, 6);
    auto sink = extractInMemory(3, {{"dkcsm00.dmp", orgImage()}, {"dkcsm09.dmp", sm09.take()}});
    auto& files = sink->files;
    // Data bytes that fit in the image behind the header: 0xFFFE8. snapshotset01.dat starts at
    // 0xE04A0, so it gets 0x1FB48 bytes from the dump and 0x204B8 zero bytes.
    const size_t inside = 0x100000 - 24;
    const Piece pieces[] = {
        {"devgrp00.dat", 0x14120, 0, 0x14110, 6, 0x54140 + 0x10}, // (49, 22) set
        {"devgrp00.dat", 0x14120, 0x14110, 16, 0, 0},
        {"cpygrp.dat", 0x1C120, 0, 0x1C120, 6, 0x68260}, // (49, 23) clear
        {"snapshotset00.dat", 0x40000, 0, 0x40000, 6, 0xA04A0},
        {"snapshotset01.dat", 0x40000, 0, inside - 0xE04A0, 6, 0xE04A0},
        {"snapshotset01.dat", 0x40000, inside - 0xE04A0, 0x40000 - (inside - 0xE04A0), 0, 0},
        {"snapshotsetff.dat", 0x40000, 0, 0x40000, 0, 0},
        {"pdevkey.dat", 0x4810, 0, 0x4810, 0, 0},
        {"aluahgentry.dat", 0x200, 0, 0x200, 0, 0},
        {"aluahgpthg.dat", 0x4000, 0, 0x4000, 0, 0},
        {"aluahglun03.dat", 0x40000, 0, 0x40000, 0, 0},
        {"chipmode.dat", 0x180, 0, 0x180, 0, 0},
    };
    expectPieces(files, pieces);
    EXPECT_EQ(files.count("aluahglun04.dat"), 0u);
}

} // namespace
} // namespace dctest
