/*
 * Checks how the VOKS model counts, stacks, loads and exchanges units, on a VoksBench that
 * supplies faked host settings and records the message boxes shown. Unit counts go into
 * BuildDefault and dumps into BuildFromDump; both return a list of records, or null when the racks
 * run out. A list has to be moved into m_pUnitList before layout() can print it, while
 * CheckLoadedList takes it as an argument and judges it as if it came from a file. Refusals show
 * up as a code in m_dwErrorCode, as a message text with a help id, or as both. Settings that
 * decide which kinds are on offer go into the bench's constructor, since the model takes them in
 * while the bench is built.
 */
#include "plugin/voks/const_ctrl_voks.h"

#include "tests/plugin/voks/voks_bench.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace plugin;
using plugin::voks::CConstCtrlVOKS;
using plugin_testkit::Counts;
using plugin_testkit::counts;
using plugin_testkit::FakeSettings;
using voks_test::StubDump;
using voks_test::VoksBench;

namespace {

// The same header goes into each CheckLoadedList call, so a difference in the resulting code can
// come only from the list or from the bench's settings.
constexpr std::array<int, 7> HEADER = {0x100, 0, 0, 0, 0, 0, 0};

// Builds the default list of `entries` and numbers its records as file lines from 3.
void buildAsFile(VoksBench& bench, Counts entries)
{
    // The helper returns void because ASSERT_TRUE needs that, so the list is handed back through
    // the model. The numbering gives each record the file line that the placement codes report:
    // with the default counts the controllers get 3 and 4, the KVN boxes 5 and 6, and the KVH
    // halves 7 to 14.
    bench.model.m_pUnitList = bench.model.BuildDefault(counts(entries));
    ASSERT_TRUE(bench.model.m_pUnitList);
    int line = 3;
    for (auto& u : *bench.model.m_pUnitList) u->m_Index = line++;
}

// The code CheckLoadedList leaves, 0 when the list passes.
std::uint32_t loadedListCode(VoksBench& bench, UnitList& list)
{
    // The code is cleared first so that one left by an earlier check cannot be taken for this
    // list's. Only UserException counts as a refusal; another exception type escapes and fails the
    // test.
    bench.model.m_dwErrorCode = 0;
    try {
        bench.model.CheckLoadedList(HEADER, list);
        return 0;
    } catch (const UserException&) {
        // A throw that left no code becomes 0xFFFFFFFF, because a plain 0 would read as a list
        // that passed.
        return bench.model.m_dwErrorCode == 0 ? 0xFFFFFFFF : bench.model.m_dwErrorCode;
    }
}

// Searches by the number in m_Index and not by position, so it still finds the right record after
// dropLine has removed others. The list keeps ownership of the result. A line that does not exist
// throws, which ends the test there instead of handing a null pointer to the mutation.
CConstData* lineOf(UnitList& list, int line)
{
    for (auto& u : list)
        if (u->m_Index == line) return u.get();
    throw std::out_of_range("no such line");
}

// Destroys the record, so a pointer taken earlier with lineOf for that line is dead afterwards.
// The remaining records keep their line numbers, which leaves a hole in the numbering just where
// the record was.
void dropLine(UnitList& list, int line)
{
    std::erase_if(list, [&](const std::unique_ptr<CConstData>& u) { return u->m_Index == line; });
}

const Counts DEFAULTS = {
    {UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVN), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}};

} // namespace

// Switches drive-box kinds off and reads back the offered rows and the starting counts. The
// default kind falls from KVH to KVK to KVJ as the earlier ones disappear, with a count of 4 in
// each case. The KVN entry is expected in the map only while the host shows KVN boxes; with them
// off it has to be absent, not 0.
TEST(VoksModel, InitializeOffersTheKindsTheHostShowsAndPicksTheDefaultKind)
{
    struct Case {
        const char* what;
        std::vector<int> off; // drive-box rows switched off
        bool kvnOff;
        std::vector<std::uint32_t> rows;
        std::uint16_t defaultKind;
    };
    const Case cases[] = {
        {"all shown", {}, false, {0x04100209, 0x04200207, 0x08200200, 0x04040208}, TYPE_KVH},
        {"KVH off", {7}, false, {0x04100209, 0x08200200, 0x04040208}, TYPE_KVK},
        {"KVH and KVK off", {7, 9}, true, {0x08200200, 0x04040208}, TYPE_KVJ},
    };
    for (const Case& c : cases) {
        VoksBench bench([&](FakeSettings& s) {
            for (int row : c.off) s.switchOffBox(row);
            if (c.kvnOff) s.setKvnName("off");
        });
        std::vector<std::uint32_t> rows;
        for (const DriveBoxInfo& row : bench.model.m_DriveBoxInfo) rows.push_back(row.value);
        EXPECT_EQ(rows, c.rows) << c.what;
        UnitCountMap expected = counts({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, c.defaultKind), 4}});
        if (!c.kvnOff) expected[UnitMapKey(0, 0, TYPE_KVN).value] = 2;
        EXPECT_EQ(bench.model.m_UnitMap, expected) << c.what;
        EXPECT_EQ(bench.model.m_SupportedChb, (std::vector<std::uint8_t>{1, 2, 3})) << c.what;
    }
    // With rows 7, 8 and 9 off, KVB is the one kind left, and it cannot serve as the default. The
    // exception comes out of the bench's constructor, so a model without a usable default kind is
    // never handed to a caller.
    EXPECT_THROW(VoksBench([](FakeSettings& s) {
                     for (int row : {7, 8, 9}) s.switchOffBox(row);
                 }),
                 std::runtime_error);
}

// The language is switched after the bench is built, so the second series name shows that
// GetSeriesName looks the language up at the call. The name itself comes from controller row 15 of
// the settings.
TEST(VoksModel, NamesConstantsAndPortTables)
{
    VoksBench bench([](FakeSettings& s) { s.setCtlName(15, "VX-9"); });
    EXPECT_EQ(bench.model.GetSeriesName(), "VX-9 series");
    bench.settings.setLanguage(0);
    EXPECT_EQ(bench.model.GetSeriesName(), "VX-9シリーズ");
    EXPECT_EQ(bench.model.GetControllerName(), "DKC");
    EXPECT_EQ(bench.model.GetNoteText(), "");
    EXPECT_EQ(bench.model.GetMaxBoxesPerDomain(), 64);
    const std::int32_t* chb = bench.model.GetChbLabelOffsets();
    EXPECT_EQ(std::vector<int>(chb, chb + 5), (std::vector<int>{0, 0, 1, 4, 5}));
    EXPECT_EQ(bench.model.GetBackEndPortPositions()[0], 7);
    EXPECT_EQ(bench.model.GetBackEndPortPositions()[1], 3);
    EXPECT_EQ(bench.model.GetPortPositions2()[0], 6);
    EXPECT_EQ(bench.model.GetPortPositions2()[1], 2);
    const auto dkc = bench.model.FindDriveBoxInfo(TYPE_DKC);
    const auto kvn = bench.model.FindDriveBoxInfo(TYPE_KVN);
    ASSERT_TRUE(dkc && kvn);
    // Packs both values into one number: at most 2 units in groups of 2 gives 2 * 100 + 2 = 202,
    // so a change to either value makes the check fail.
    EXPECT_EQ(dkc->maxCount() * 100 + dkc->groupSize(), 202u);
    EXPECT_EQ(kvn->maxCount() * 100 + kvn->groupSize(), 202u);
}

// Each case runs against one pair. A KVH box weighs 2 and a KVB box 1, against a total of 64: 32
// KVH just fit, while 32 KVH with 8 KVB give 72, which is the 0x48 at the end of that case's code.
// Single kinds have limits of their own, so 17 KVK and 5 KVJ are each one too many. KVB passes
// beside KVH but not alone.
TEST(VoksModel, CountRulesPerPairWithMessagesAndQuietCodes)
{
    struct Case {
        const char* what;
        int pair;
        Counts counts;
        std::uint32_t code; // 0: passes
        std::string message;
    };
    const Case cases[] = {
        {"KVH 32 is 64 weighted", 0, {{UnitMapKey(0, 0, TYPE_KVH), 32}}, 0, ""},
        {"KVB 8 with KVH 4", 1, {{UnitMapKey(1, 0, TYPE_KVB), 8}, {UnitMapKey(1, 0, TYPE_KVH), 4}}, 0, ""},
        {"KVK one over",
         2,
         {{UnitMapKey(2, 0, TYPE_KVK), 17}},
         0x26039209,
         "KVK has more rack-mountable numbers than allowed."},
        {"KVJ one over",
         0,
         {{UnitMapKey(0, 0, TYPE_KVJ), 5}},
         0x26019208,
         "KVJ has more rack-mountable numbers than allowed."},
        {"KVH 32 and KVB 8: 72 of 64",
         0,
         {{UnitMapKey(0, 0, TYPE_KVH), 32}, {UnitMapKey(0, 0, TYPE_KVB), 8}},
         0x26019048,
         "The total number of drive boxes mountable exceeds its maximum numbers allowed."},
        {"KVJ 4 with KVH 4",
         1,
         {{UnitMapKey(1, 0, TYPE_KVJ), 4}, {UnitMapKey(1, 0, TYPE_KVH), 4}},
         0x2602A208,
         "KVJ unable to be intermixed with other type of drive boxes."},
        {"KVB 8 alone", 0, {{UnitMapKey(0, 0, TYPE_KVB), 8}}, 0x2601A200, "KVB alone cannot be installed."},
        {"another pair's counts do not count", 0, {{UnitMapKey(1, 0, TYPE_KVB), 8}}, 0, ""},
    };
    for (const Case& c : cases) {
        VoksBench bench;
        bench.model.m_dwErrorCode = 0;
        // The quiet call comes first, so the empty message record below it proves that passing
        // true suppresses the box while the code is still set. The loud call then has to reach the
        // same verdict and show the text. For a passing case lastText() has nothing to give and
        // reads "(none)".
        EXPECT_EQ(bench.model.CheckUnitCounts(c.pair, counts(c.counts), true), c.code == 0 ? 0 : -1) << c.what;
        EXPECT_EQ(bench.model.m_dwErrorCode, c.code) << c.what;
        EXPECT_TRUE(bench.host.boxes.shown.empty()) << c.what;
        EXPECT_EQ(bench.model.CheckUnitCounts(c.pair, counts(c.counts), false), c.code == 0 ? 0 : -1) << c.what;
        EXPECT_EQ(c.code == 0 ? "(none)" : c.message, bench.lastText()) << c.what;
    }
}

// Compares whole layouts, each line starting with rack/slot@height. Controllers take 4 U, KVN
// boxes 1 U and drive boxes 2 U, so the first drive box of a rack starts at 4 + 4 + 2 = 10. That
// start stays at 10 when the KVN boxes are missing: one slot number is skipped and their 2 U stay
// free. BuildDefault does not apply the count rules, which is why a pair with KVB alone can be
// built here.
TEST(VoksModel, DefaultBuildStacksPairsIntoRacksWithKvnBoxesOrTheirGap)
{
    struct Case {
        const char* what;
        std::function<void(FakeSettings&)> names;
        // In the KVJ case pair 0 ends at 12 U, within the 26 U limit, so pair 1 continues in the
        // same rack at slot 5 and without the 2 U gap. That brings the rack to 28 U, so pair 2
        // starts a new one.
        Counts counts; // empty: the model's own defaults
        std::string layout;
    };
    const Case cases[] = {
        {"the model's defaults",
         {},
         {},
         "0/0@0 DKC #0\n0/1@4 DKC #1\n0/2@8 KVN #0\n0/3@9 KVN #1\n"
         "0/4@10 KVH #000 p0/d0 h0 n0\n0/4@10 KVH #001 p1/d0 h1 n1\n0/5@12 KVH #002 p2/d0 h0 n0\n"
         "0/5@12 KVH #003 p3/d0 h1 n1\n0/6@14 KVH #004 p4/d0 h0 n0\n0/6@14 KVH #005 p5/d0 h1 n1\n"
         "0/7@16 KVH #006 p6/d0 h0 n0\n0/7@16 KVH #007 p7/d0 h1 n1\n"},
        {"hub boxes off leave their 2 U free",
         [](FakeSettings& s) { s.setKvnName("off"); },
         {},
         "0/0@0 DKC #0\n0/1@4 DKC #1\n"
         "0/3@10 KVH #000 p0/d0 h0 n0\n0/3@10 KVH #001 p1/d0 h1 n1\n0/4@12 KVH #002 p2/d0 h0 n0\n"
         "0/4@12 KVH #003 p3/d0 h1 n1\n0/5@14 KVH #004 p4/d0 h0 n0\n0/5@14 KVH #005 p5/d0 h1 n1\n"
         "0/6@16 KVH #006 p6/d0 h0 n0\n0/6@16 KVH #007 p7/d0 h1 n1\n"},
        {"every pair in a rack of its own, numbered from 64 per pair",
         {},
         {{UnitMapKey(0, 0, TYPE_DKC), 2},
          {UnitMapKey(0, 0, TYPE_KVN), 2},
          {UnitMapKey(1, 0, TYPE_DKC), 2},
          {UnitMapKey(1, 0, TYPE_KVB), 8},
          {UnitMapKey(2, 0, TYPE_DKC), 2}},
         "0/0@0 DKC #0\n0/1@4 DKC #1\n0/2@8 KVN #0\n0/3@9 KVN #1\n"
         "1/0@0 DKC #2\n1/1@4 DKC #3\n"
         "1/3@10 KVB #064 p0/d0 h0 n2\n1/4@12 KVB #065 p1/d0 h0 n3\n1/5@14 KVB #066 p2/d0 h0 n2\n"
         "1/6@16 KVB #067 p3/d0 h0 n3\n1/7@18 KVB #068 p4/d0 h0 n2\n1/8@20 KVB #069 p5/d0 h0 n3\n"
         "1/9@22 KVB #070 p6/d0 h0 n2\n1/10@24 KVB #071 p7/d0 h0 n3\n"
         "2/0@0 DKC #4\n2/1@4 DKC #5\n"},
        {"KVJ-only pairs share a rack while it uses at most 26 U",
         {},
         {{UnitMapKey(0, 0, TYPE_DKC), 2},
          {UnitMapKey(0, 0, TYPE_KVN), 2},
          {UnitMapKey(0, 0, TYPE_KVJ), 1},
          {UnitMapKey(1, 0, TYPE_DKC), 2},
          {UnitMapKey(1, 0, TYPE_KVJ), 4},
          {UnitMapKey(2, 0, TYPE_DKC), 2}},
         "0/0@0 DKC #0\n0/1@4 DKC #1\n0/2@8 KVN #0\n0/3@9 KVN #1\n"
         "0/4@10 KVJ #000 p0/d0 h0 n0\n0/4@10 KVJ #001 p1/d0 h1 n1\n"
         "0/5@12 DKC #2\n0/6@16 DKC #3\n"
         "0/7@20 KVJ #064 p0/d0 h0 n2\n0/7@20 KVJ #065 p1/d0 h1 n3\n0/8@22 KVJ #066 p2/d0 h0 n2\n"
         "0/8@22 KVJ #067 p3/d0 h1 n3\n0/9@24 KVJ #068 p4/d0 h0 n2\n0/9@24 KVJ #069 p5/d0 h1 n3\n"
         "0/10@26 KVJ #070 p6/d0 h0 n2\n0/10@26 KVJ #071 p7/d0 h1 n3\n"
         "1/0@0 DKC #4\n1/1@4 DKC #5\n"},
    };
    for (const Case& c : cases) {
        VoksBench bench(c.names);
        // An empty list of counts selects the model's own map, so a case in this table cannot ask
        // for a build from no counts at all.
        const UnitCountMap map = c.counts.size() == 0 ? bench.model.m_UnitMap : counts(c.counts);
        bench.model.m_pUnitList = bench.model.BuildDefault(map);
        ASSERT_TRUE(bench.model.m_pUnitList) << c.what;
        EXPECT_EQ(bench.layout(), c.layout) << c.what;
    }
}

// Three pairs without drive boxes need a rack each, and the bench is limited to 2. Running out
// gives a null list and a message, not an exception, so callers have to test the result before
// using it.
TEST(VoksModel, DefaultBuildOutOfRacksGivesNoList)
{
    VoksBench bench({}, 2);
    auto list = bench.model.BuildDefault(
        counts({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(1, 0, TYPE_DKC), 2}, {UnitMapKey(2, 0, TYPE_DKC), 2}}));
    EXPECT_FALSE(list);
    EXPECT_EQ(bench.lastText(), "Rack height or a number of racks is in sufficient.");
}

// A row in the dump is eight entries. One KVH row therefore gives 4 two-half boxes, and two KVK
// rows give 8, with the second row at depth 1 and numbered from #072, which is 64 + 8. In the last
// case a single KVH entry lacks its other half, so the pair ends with no drive box and the list is
// still returned.
TEST(VoksModel, DumpBuildTakesPresentPairsControllersSerialAndRows)
{
    struct Case {
        const char* what;
        std::function<void(FakeSettings&)> names;
        std::function<void(StubDump&)> dump;
        std::string layout;
    };
    const Case cases[] = {
        {"two pairs, KVH and two KVK rows",
         {},
         [](StubDump& d) {
             d.pairs(2);
             d.rows(0, TYPE_KVH, 1);
             d.rows(1, TYPE_KVK, 2);
         },
         "0/0@0 DKC #0\n0/1@4 DKC #1\n0/2@8 KVN #0\n0/3@9 KVN #1\n"
         "0/4@10 KVH #000 p0/d0 h0 n0\n0/4@10 KVH #001 p1/d0 h1 n1\n0/5@12 KVH #002 p2/d0 h0 n0\n"
         "0/5@12 KVH #003 p3/d0 h1 n1\n0/6@14 KVH #004 p4/d0 h0 n0\n0/6@14 KVH #005 p5/d0 h1 n1\n"
         "0/7@16 KVH #006 p6/d0 h0 n0\n0/7@16 KVH #007 p7/d0 h1 n1\n"
         "1/0@0 DKC #2\n1/1@4 DKC #3\n"
         "1/3@10 KVK #064 p0/d0 h0 n2\n1/3@10 KVK #065 p1/d0 h1 n3\n1/4@12 KVK #066 p2/d0 h0 n2\n"
         "1/4@12 KVK #067 p3/d0 h1 n3\n1/5@14 KVK #068 p4/d0 h0 n2\n1/5@14 KVK #069 p5/d0 h1 n3\n"
         "1/6@16 KVK #070 p6/d0 h0 n2\n1/6@16 KVK #071 p7/d0 h1 n3\n"
         "1/7@18 KVK #072 p0/d1 h0 n2\n1/7@18 KVK #073 p1/d1 h1 n3\n1/8@20 KVK #074 p2/d1 h0 n2\n"
         "1/8@20 KVK #075 p3/d1 h1 n3\n1/9@22 KVK #076 p4/d1 h0 n2\n1/9@22 KVK #077 p5/d1 h1 n3\n"
         "1/10@24 KVK #078 p6/d1 h0 n2\n1/10@24 KVK #079 p7/d1 h1 n3\n"},
        {"pair mode 0: one controller per pair; hub boxes off keep their gap",
         [](FakeSettings& s) { s.setKvnName("off"); },
         [](StubDump& d) {
             d.pairs(1);
             d.m_nPairMode = 0;
         },
         "0/0@0 DKC #0\n"},
        {"a two-half run of one ends the pair",
         {},
         [](StubDump& d) {
             d.pairs(1);
             d.m_UnitTypes[0] = TYPE_KVH;
         },
         "0/0@0 DKC #0\n0/1@4 DKC #1\n0/2@8 KVN #0\n0/3@9 KVN #1\n"},
    };
    for (const Case& c : cases) {
        VoksBench bench(c.names);
        StubDump dump;
        dump.m_nSerial = 123;
        c.dump(dump);
        auto list = bench.model.BuildFromDump(dump);
        ASSERT_TRUE(list) << c.what;
        // layout() prints the model's own list, so the result has to be moved in first. Only
        // controllers carry the serial: 123 in the dump becomes "500123", and other records must
        // have an empty code.
        bench.model.m_pUnitList = std::move(list);
        EXPECT_EQ(bench.layout(), c.layout) << c.what;
        for (const auto& u : *bench.model.m_pUnitList)
            EXPECT_EQ(u->m_BoxCode, u->kind() == KIND_DKC ? "500123" : "") << c.what;
    }
}

// Without KVN boxes the build skips a slot and leaves a gap, and the loader has to accept just
// that arrangement. The lines are numbered here by hand because the list comes from a dump and not
// from buildAsFile.
TEST(VoksModel, DumpBuildWithHubBoxesOffLoadsBackFromItsList)
{
    VoksBench bench([](FakeSettings& s) { s.setKvnName("off"); });
    StubDump dump;
    dump.pairs(1);
    dump.rows(0, TYPE_KVH, 1);
    auto list = bench.model.BuildFromDump(dump);
    ASSERT_TRUE(list);
    int line = 3;
    for (auto& u : *list) u->m_Index = line++;
    EXPECT_EQ(loadedListCode(bench, *list), 0u);
}

// KVH and KVK may be exchanged because both come in groups of 4, while KVB comes in groups of 8.
// The result is 1 for allowed and 0 for refused. Type names are set on just the two records whose
// names appear in a refusal text.
TEST(VoksModel, ExchangeNeedsTheSameKindAndPartCount)
{
    VoksBench bench;
    CConstData dkc, kvh, kvk, kvb;
    dkc.m_Type = TYPE_DKC;
    kvh.m_Type = TYPE_KVH;
    kvh.m_TypeName = "KVH";
    kvk.m_Type = TYPE_KVK;
    kvb.m_Type = TYPE_KVB;
    kvb.m_TypeName = "KVB";
    EXPECT_EQ(bench.model.CheckExchange(kvh, kvk), 1);
    EXPECT_EQ(bench.model.CheckExchange(dkc, kvh), 0);
    EXPECT_EQ(bench.lastText(), "Non-exchangeable because of the exchange not between the DKC's.");
    EXPECT_EQ(bench.model.CheckExchange(kvh, kvb), 0);
    EXPECT_EQ(bench.lastText(), "It is not possible to exchange it by KVH and KVB.");
}

TEST(VoksModel, LoadedListPlacementCodesFromOneFieldMutations)
{
    const Counts kvhThenKvb = {{UnitMapKey(0, 0, TYPE_DKC), 2},
                               {UnitMapKey(0, 0, TYPE_KVN), 2},
                               {UnitMapKey(0, 0, TYPE_KVH), 4},
                               {UnitMapKey(0, 0, TYPE_KVB), 8}};
    const Counts kvbFirst = {
        {UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVN), 2}, {UnitMapKey(0, 0, TYPE_KVB), 8}};
    const Counts kvjMixed = {{UnitMapKey(0, 0, TYPE_DKC), 2},
                             {UnitMapKey(0, 0, TYPE_KVN), 2},
                             {UnitMapKey(0, 0, TYPE_KVH), 4},
                             {UnitMapKey(0, 0, TYPE_KVJ), 4}};
    struct Case {
        const char* what;
        Counts counts;
        std::function<void(UnitList&)> mutate;
        std::uint32_t code;
    };
    // Lines: 3-4 DKCs, 5-6 KVN boxes, 7-14 the KVH row, 15-22 a KVB row.
    const Case cases[] = {
        {"as built", kvhThenKvb, [](UnitList&) {}, 0},
        {"DKC #1 missing", DEFAULTS, [](UnitList& l) { dropLine(l, 4); }, 0x2500F101},
        {"KVN #1 missing", DEFAULTS, [](UnitList& l) { dropLine(l, 6); }, 0x2500F401},
        {"the last box's two paths missing", DEFAULTS,
         [](UnitList& l) {
             dropLine(l, 13);
             dropLine(l, 14);
         },
         0x26011160},
        {"a KVB row at depth 0", kvbFirst, [](UnitList&) {}, 0x2602B007},
        {"one box of another kind in a row", kvhThenKvb, [](UnitList& l) { lineOf(l, 18)->m_Type = TYPE_KVE; },
         0x2609B012},
        {"a path one box short", kvhThenKvb, [](UnitList& l) { dropLine(l, 22); }, 0x26021171},
        {"half 0 on an odd path", DEFAULTS, [](UnitList& l) { lineOf(l, 8)->m_Half = 0; }, 0x250E7008},
        {"wrong back-end port", DEFAULTS, [](UnitList& l) { lineOf(l, 7)->m_Port = 1; }, 0x250C7007},
        {"wrong back-end CTL", DEFAULTS, [](UnitList& l) { lineOf(l, 7)->m_Ctl = 1; }, 0x250D7007},
        {"wrong DKC number", DEFAULTS, [](UnitList& l) { lineOf(l, 7)->m_Number = 1; }, 0x250B7007},
        {"a number out of sequence", DEFAULTS, [](UnitList& l) { lineOf(l, 7)->m_UnitNo = "#009"; }, 0x25067007},
        {"KVJ mixed with KVH", kvjMixed, [](UnitList&) {}, 0x2601A208},
    };
    for (const Case& c : cases) {
        // Each case gets its own bench, because the mutation changes or destroys records in the
        // model's list and would spoil the next case.
        VoksBench bench;
        buildAsFile(bench, c.counts);
        UnitList& list = *bench.model.m_pUnitList;
        c.mutate(list);
        EXPECT_EQ(loadedListCode(bench, list), c.code) << c.what << "\n" << bench.layout();
    }
}

// The same counts without KVN boxes pass or fail by the host's setting alone. The refusal names
// the first missing box: ...F400 for KVN #0, against ...F401 in the mutation table, where just #1
// is gone.
TEST(VoksModel, HubBoxesAreDemandedOnlyWhileTheHostShowsThem)
{
    VoksBench off([](FakeSettings& s) { s.setKvnName("off"); });
    buildAsFile(off, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}});
    EXPECT_EQ(loadedListCode(off, *off.model.m_pUnitList), 0u);
    VoksBench on;
    buildAsFile(on, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}});
    EXPECT_EQ(loadedListCode(on, *on.model.m_pUnitList), 0x2500F400u);
}

TEST(VoksModel, TwoHalfCellPassCodes)
{
    VoksBench bench;
    buildAsFile(bench, DEFAULTS);
    UnitList& list = *bench.model.m_pUnitList;
    CConstData other = *lineOf(list, 8);
    other.m_Number = 2; // a DKC of pair 1
    CConstData shifted = *lineOf(list, 8);
    shifted.m_Path = 3;
    struct Case {
        const char* what;
        CConstData* second;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"no second half", nullptr, 0x2500B007},
        {"second half of another pair", &other, 0x25045008},
        {"second half not on the next path", &shifted, 0x2506B008},
    };
    for (const Case& c : cases) {
        CConstCtrl::Placement placement;
        auto module = std::make_unique<CConstCtrl::ModuleInfo>();
        for (auto& u : list) {
            if (u->kind() == KIND_DKC) module->controllers.push_back(u.get());
            if (u->kind() == KIND_KVN) placement.kvns.push_back(u.get());
            if (!u->isDriveBox()) continue;
            // The default list has a single row, so each drive record is the one unit of its own
            // path. Records arrive in line order, which puts half 0 in the first place of the cell
            // and half 1 in the second. The placement borrows its pointers from the list, which
            // has to outlive it.
            module->paths.push_back(std::make_unique<CConstCtrl::PathInfo>());
            module->paths.back()->units.push_back(u.get());
            auto& cell = placement.cells[u->m_Rack][u->m_Slot];
            cell[cell[0] == nullptr ? 0 : 1] = u.get();
        }
        placement.modules.push_back(std::move(module));
        // The untouched placement must pass first; otherwise the failure below could not be put
        // down to the swapped half. Rack 0, slot 4 is the first KVH box, after two controllers and
        // two KVN boxes.
        ASSERT_EQ(bench.model.CheckPlacement(placement), 0) << c.what;
        placement.cells[0][4][1] = c.second;
        EXPECT_EQ(bench.model.CheckPlacement(placement), -1) << c.what;
        EXPECT_EQ(bench.model.m_dwErrorCode, c.code) << c.what;
    }
}

// Both dump checks run in the order the cases rely on: the controllers first, then the drive
// boxes. Faults in a row's arrangement share one text, so the help id tells them apart: 1 for a
// KVB first row, 2 for an incomplete row, 3 for mixed kinds. Entry 128 opens pair 2, at 64 entries
// per pair, which shows that absent pairs are examined as well.
TEST(VoksModel, DumpChecksShowTheirMessagesAndArrangementCodes)
{
    const unsigned plain = 16186 | 0x4000;
    struct Case {
        const char* what;
        std::function<void(StubDump&)> dump;
        std::string message; // empty: passes
        unsigned helpId;
    };
    const Case cases[] = {
        {"two pairs of KVH and KVK",
         [](StubDump& d) {
             d.pairs(2);
             d.rows(0, TYPE_KVH, 2);
             d.rows(1, TYPE_KVK, 1);
         },
         "", 0},
        {"pair mode 0",
         [](StubDump& d) {
             d.pairs(1);
             d.m_nPairMode = 0;
         },
         "Single CBX is unsupport.", 16181 | 0x4000},
        {"DKCs 0 and 2",
         [](StubDump& d) {
             d.m_DkcPresent[0] = d.m_DkcPresent[2] = 1;
             d.m_nPairMode = 2;
         },
         "It is not a composition of recommended CBX.", 16180 | 0x4000},
        {"CHB 8PV52D",
         [](StubDump& d) {
             d.pairs(1);
             d.m_ChbTypes[1][1][3] = 4;
         },
         "There is a CHB(8PV52D) of non-support.", 16182 | 0x4000},
        {"unknown CHB",
         [](StubDump& d) {
             d.pairs(1);
             d.m_ChbTypes[0][0][0] = 5;
         },
         "There is an unknown CHB.", 16183 | 0x4000},
        {"first row KVB",
         [](StubDump& d) {
             d.pairs(1);
             d.rows(0, TYPE_KVB, 1);
             d.rows(0, TYPE_KVH, 1);
         },
         "It is not arrangement of drive boxes.", 1},
        {"first row KVB in an absent pair",
         [](StubDump& d) {
             d.pairs(1);
             d.m_UnitTypes[128] = TYPE_KVB;
         },
         "It is not arrangement of drive boxes.", 1},
        {"a row of seven",
         [](StubDump& d) {
             d.pairs(1);
             d.rows(0, TYPE_KVK, 1);
             d.m_UnitTypes[7] = 0;
         },
         "It is not arrangement of drive boxes.", 2},
        {"a row of two kinds",
         [](StubDump& d) {
             d.pairs(1);
             d.rows(0, TYPE_KVK, 1);
             for (int i = 4; i < 8; ++i) d.m_UnitTypes[i] = TYPE_KVH;
         },
         "It is not arrangement of drive boxes.", 3},
        {"a box after a gap",
         [](StubDump& d) {
             d.pairs(1);
             d.rows(0, TYPE_KVH, 1);
             d.m_UnitTypes[20] = TYPE_KVH;
         },
         "It is not arrangement of drive boxes.", plain},
        {"unknown box type",
         [](StubDump& d) {
             d.pairs(1);
             d.m_UnitTypes[0] = TYPE_UNKNOWN;
         },
         "There is an unknown drive boxes.", 16185 | 0x4000},
        {"KVQ is not offered",
         [](StubDump& d) {
             d.pairs(1);
             d.rows(0, TYPE_KVQ, 1);
         },
         "There is a drive boxes(KVQ) of non-support.", 16184 | 0x4000},
        {"two rows of KVJ",
         [](StubDump& d) {
             d.pairs(1);
             d.rows(0, TYPE_KVJ, 2);
         },
         "KVJ has more rack-mountable numbers than allowed.", 16149 | 0x4000},
        {"KVJ with KVH",
         [](StubDump& d) {
             d.pairs(1);
             d.rows(0, TYPE_KVH, 1);
             d.rows(0, TYPE_KVJ, 1);
         },
         "KVJ unable to be intermixed with other type of drive boxes.", 16157 | 0x4000},
    };
    for (const Case& c : cases) {
        VoksBench bench;
        StubDump dump;
        c.dump(dump);
        // The drive boxes are checked only when the controllers passed, so a refused dump shows
        // exactly one message box. The count asserted below depends on this short circuit.
        const bool passes = bench.model.CheckDumpControllers(dump) == 0 && bench.model.CheckDumpDriveBoxes(dump) == 0;
        EXPECT_EQ(passes, c.message.empty()) << c.what;
        ASSERT_EQ(bench.host.boxes.shown.size(), c.message.empty() ? 0u : 1u) << c.what;
        if (c.message.empty()) continue;
        EXPECT_EQ(bench.lastText(), c.message) << c.what;
        EXPECT_EQ(bench.lastHelpId(), c.helpId) << c.what;
    }
}
