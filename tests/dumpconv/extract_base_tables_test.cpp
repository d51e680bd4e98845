// The base family's tables: segment maps with their 0xFF fill, the block
// files and the volume map.
#include "tests/dumpconv/extract_support.h"

namespace dctest {
namespace {

TEST(BaseTables, SegmentMapsKeep0xFFWhereNoSegmentLies)
{
    struct Case {
        const char* what;
        bool mirror;
        size_t cut; // the image size, 0 for whole
    } cases[] = {
        {"with a mirror", true, 0}, {"without a mirror", false, 0}, {"cut short", false, 0x1000 + 24 + 0x2000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SmImage sm(0x10000);
        sm.orgBitmap(0, {{0, 7}});
        sm.table(0x1000, "rcft_phrest ", 0x3550, 1);
        if (c.mirror) sm.table(0x1000 + 24 + 0x3550, "rcft_phrest ", 0x3550, 2);
        if (c.cut) sm.resize(c.cut);
        const auto sink = extractInMemory(1, {{"dkcsm00.dmp", sm.take()}});
        const Bytes& rescnd = sink->files["rescnd.dat"];
        ASSERT_EQ(rescnd.size(), 0x3550u);
        if (c.mirror) {
            EXPECT_TRUE(bytesAre(rescnd, 0x3200, 0x10, 0xFF));
            EXPECT_TRUE(bytesAre(rescnd, 0x3490, 0xC0, 0xFF));
            EXPECT_TRUE(wordsFrom(rescnd, 0x3210, 0x280, 2, 0x3210)); // (0, 7) set
            EXPECT_TRUE(wordsFrom(rescnd, 0x200, 0xC00, 1, 0x200));   // (0, 8) clear
        } else if (c.cut) {
            EXPECT_TRUE(wordsFrom(rescnd, 0, 0x2000, 1, 0));
            EXPECT_TRUE(bytesAre(rescnd, 0x2000, 0x1550, 0xFF));
        } else {
            EXPECT_TRUE(wordsFrom(rescnd, 0, 0x3550, 1, 0));
        }
    }
}

TEST(BaseTables, BlockFilesTakeEachBlockFromItsCopy)
{
    SmImage sm(0x210000);
    sm.orgBitmap(0, {{2, 31}, {11, 4}, {2, 3}});
    sm.table(0x1000, "RCF FXHDV G0", 0x100010, 1);
    sm.table(0x1000 + 24 + 0x100010, "RCF FXHDV G0", 0x100010, 2);
    sm.table(0x202000, "RCF EQHDV G0", 0x4030, 1);
    sm.table(0x202000 + 24 + 0x4030, "RCF EQHDV G0", 0x4030, 2);
    const auto sink = extractInMemory(3, {{"dkcsm00.dmp", sm.take()}});

    const Bytes& hdevprp7 = sink->files["hdevprp7.dat"]; // (2, 31) set
    EXPECT_EQ(le32(hdevprp7, 0), 7u);
    EXPECT_TRUE(wordsFrom(hdevprp7, 4, 0x20000, 2, 16 + 7 * 0x20000));
    EXPECT_TRUE(bytesAre(hdevprp7, 0x20004, 0x110, 0));
    const Bytes& hdevprp6 = sink->files["hdevprp6.dat"]; // (2, 30) clear
    EXPECT_TRUE(wordsFrom(hdevprp6, 4, 0x20000, 1, 16 + 6 * 0x20000));

    const Bytes& reseqphv = sink->files["reseqphv00.dat"];
    EXPECT_TRUE(bytesAre(reseqphv, 0, 16, 0));
    EXPECT_TRUE(wordsFrom(reseqphv, 16, 4, 2, 16));                             // (11, 4) set
    EXPECT_TRUE(wordsFrom(reseqphv, 20, 12, 1, 20));                            // block 0's copy, (2, 0) clear
    EXPECT_TRUE(wordsFrom(reseqphv, 32 + 3 * 0x800, 0x800, 2, 32 + 3 * 0x800)); // (2, 3) set
}

// dkcsm00 with "VFSPPDIR" at kV and dkcsm04 with the two "CVDEVINF" tables.
constexpr size_t kV = 0x100, kC1 = 0x100, kC2 = 0x80000;

struct VolumeMapImages {
    SmImage a{kV + 0x300060 + 16 * 8}; // entries 0 to 7 have their h inside
    SmImage b{0x200000};
    VolumeMapImages()
    {
        a.table(kV, "VFSPPDIR", 0x100, 1);
        b.table(kC1, "CVDEVINF", 0x100, 1).table(kC2, "CVDEVINF", 0x100, 1);
    }
    // Entry i maps to buffer entry g (in both tables) through h, with the flag word and the value.
    void entry(size_t i, uint32_t g, uint32_t h, uint32_t flags, uint16_t value)
    {
        b.u32(kC1 + 32 + 48 * i, g).u32(kC2 + 32 + 48 * i, g);
        a.u32(kV + 0x300060 + 16 * i, h);
        if (kV + 32 * size_t(h) + 64 <= a.image().size())
            a.u32(kV + 32 * size_t(h) + 60, flags).u16(kV + 32 * size_t(h) + 36, value);
    }
};

TEST(BaseTables, VolumeMapStoresMappedVolumesAndKeepsTheRest)
{
    VolumeMapImages v;
    v.entry(1, 5, 7, 0, 0x8123);          // stored without bit 15
    v.entry(2, 6, 8, 0x40000000, 0x0456); // flagged: not stored
    v.entry(3, 0x4000, 9, 0, 0x0789);     // g out of range
    v.entry(4, 12, 0x10000, 0, 0x0789);   // h out of range
    v.entry(5, 11, 20, 0, 0x0111);        // word 38 bit 0 chooses the table
    v.b.u32(kC2 + 32 + 48 * 5, 13);
    v.b.u32(kC1 + 32 + 48 * 8, 10).u32(kC2 + 32 + 48 * 8, 10); // entry 8's h lies past the image
    v.a.u32(kV + 60, 0).u16(kV + 36, 0x0ABC);                  // what a zero h would store
    for (bool bit : {false, true}) {
        SCOPED_TRACE(bit);
        SmImage a = v.a;
        a.orgBitmap(0x8000, bit ? std::vector<std::pair<int, int>>{{38, 0}} : std::vector<std::pair<int, int>>{});
        const auto sink = extractInMemory(2, {{"dkcsm00.dmp", a.image()}, {"dkcsm04.dmp", v.b.image()}});
        ASSERT_EQ(sink->sizes["aouvolcnct00.dat"], 0x80000u);
        const Bytes& map = sink->files["aouvolcnct00.dat"];
        auto initial = [&](uint32_t g) { return le32(map, 32 * g) == 0xFFFFFFFFu && le32(map, 32 * g + 4) == g; };
        EXPECT_EQ(le32(map, 32 * 5), 0x0123u);
        EXPECT_EQ(le32(map, 32 * 5 + 4), 5u);
        EXPECT_TRUE(initial(6));
        EXPECT_TRUE(initial(10));
        EXPECT_TRUE(initial(12));
        EXPECT_EQ(le32(map, 32 * 11), bit ? 0xFFFFFFFFu : 0x0111u);
        EXPECT_EQ(le32(map, 32 * 13), bit ? 0x0111u : 0xFFFFFFFFu);
        const Bytes& last = sink->files["aouvolcnct03.dat"];
        EXPECT_EQ(le32(last, 0x80000 - 32), 0xFFFFFFFFu);
        EXPECT_EQ(le32(last, 0x80000 - 28), 0xFFFFu);
    }
}

TEST(BaseTables, NoVolumeMapWithoutItsTags)
{
    VolumeMapImages v;
    Bytes b = v.b.image();
    b.resize(kC2); // one "CVDEVINF" only
    const auto sink = extractInMemory(1, {{"dkcsm00.dmp", v.a.image()}, {"dkcsm04.dmp", b}}, false);
    EXPECT_EQ(sink->sizes.count("aouvolcnct00.dat"), 0u);
}

} // namespace
} // namespace dctest
