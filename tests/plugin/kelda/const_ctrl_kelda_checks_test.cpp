// The newer family's count rules and the placement check of loaded files.
#include "plugin/kelda/const_ctrl_kelda.h"

#include "plugin/common/dump_analyze.h"
#include "plugin/common/library.h"
#include "tests/plugin/kelda/kelda_bench.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plugin;
using namespace plugin::kelda;
using kelda_test::KeldaBench;
using plugin_testkit::Counts;

namespace {

// The text starts with a blank because the name of the box type is put in front of it.
const std::string TOO_MANY = " has more rack-mountable numbers than allowed.";
const std::string TOTAL = "The total number of drive boxes mountable exceeds its maximum numbers allowed.";
const std::string TWO_KVH = "This combination requires two KVHs in the first stage.";

// The code CheckLoadedList leaves for the current list read as a file; 0 when it passes.
std::uint32_t loadedListCode(KeldaBench& bench)
{
    // The code is cleared first so that one left by an earlier check cannot be taken for this one.
    bench.model->m_dwErrorCode = 0;
    try {
        bench.model->CheckLoadedList({bench.model->spec().modelCode, 0, 0, 0, 0, 0, 0}, *bench.model->m_pUnitList);
    } catch (const UserException&) {
        // A refusal that set no code becomes 0xFFFFFFFF, because 0 would read as accepted.
        return bench.model->m_dwErrorCode != 0 ? bench.model->m_dwErrorCode : 0xFFFFFFFF;
    }
    return 0;
}

// The reference points into the model's list, so changes made through it are what the later check
// sees. A line that does not exist throws, which keeps a test from passing without its change.
CConstData& unitAtLine(KeldaBench& bench, int line)
{
    for (auto& u : *bench.model->m_pUnitList)
        if (u->m_Index == line) return *u;
    throw std::out_of_range("no such line");
}

} // namespace

TEST(KeldaCountCheck, MessagesAndQuietCodesPerVariant)
{
    struct Case {
        const char* what;
        int code;
        Counts counts;
        std::uint32_t quiet; // 0: passes
        std::string message;
    };
    const auto k = [](unsigned domain, std::uint16_t type) { return UnitMapKey(0, domain, type); };
    // On MH4 a KVF takes two places of 16 in a loop: 8 KVF and 1 KVB need 17. On MN it takes one
    // of 8, so 4 KVF with 4 KVB pass and 5 KVB are too many, while the two KVH add nothing to 8
    // KVB. Nine KVF on MH4 would need 18 places, yet they give the message for the type, so that
    // rule comes before the total. A single KVH is refused only beside other boxes, and each loop
    // is judged by itself.
    const Case cases[] = {
        {"MH4: 1 KVH and 2 KVQ", MODEL_MH4, {{k(0, TYPE_KVH), 1}, {k(0, TYPE_KVQ), 2}}, 0x2601A207, TWO_KVH},
        {"MH4: 2 KVH and 16 KVQ", MODEL_MH4, {{k(0, TYPE_KVH), 2}, {k(0, TYPE_KVQ), 16}}, 0, ""},
        {"MH4: 9 KVF", MODEL_MH4, {{k(0, TYPE_KVF), 9}}, 0x26019205, "KVF" + TOO_MANY},
        {"MH4: 8 KVF and 1 KVB take 17 places",
         MODEL_MH4,
         {{k(0, TYPE_KVF), 8}, {k(0, TYPE_KVB), 1}},
         0x26019009,
         TOTAL},
        {"MH4: 1 KVH alone", MODEL_MH4, {{k(0, TYPE_KVH), 1}}, 0, ""},
        {"MH4: 16 places in each loop", MODEL_MH4, {{k(0, TYPE_KVQ), 16}, {k(1, TYPE_KVB), 16}}, 0, ""},
        {"MH4: the option loop has its own rule",
         MODEL_MH4,
         {{k(0, TYPE_KVH), 2}, {k(1, TYPE_KVH), 1}, {k(1, TYPE_KVB), 1}},
         0x2601A207,
         TWO_KVH},
        {"MN: 8 KVB and 2 KVH", MODEL_MN, {{k(0, TYPE_KVB), 8}, {k(0, TYPE_KVH), 2}}, 0, ""},
        {"MN: 9 KVQ", MODEL_MN, {{k(0, TYPE_KVQ), 9}}, 0x26019201, "KVQ" + TOO_MANY},
        {"MN: 4 KVF and 5 KVB", MODEL_MN, {{k(0, TYPE_KVF), 4}, {k(0, TYPE_KVB), 5}}, 0x26019009, TOTAL},
        {"MN: KVF counts once", MODEL_MN, {{k(0, TYPE_KVF), 4}, {k(0, TYPE_KVB), 4}}, 0, ""},
        {"MN: 1 KVH with a KVF", MODEL_SN, {{k(0, TYPE_KVH), 1}, {k(0, TYPE_KVF), 1}}, 0x2601A207, TWO_KVH},
        {"S1N: 3 KVH", MODEL_S1N, {{k(0, TYPE_KVH), 3}}, 0x26019207, "KVH" + TOO_MANY},
        {"HN: 4 KVJ", MODEL_HN, {{k(0, TYPE_KVJ), 4}}, 0, ""},
        {"HN: 5 KVJ", MODEL_HN, {{k(0, TYPE_KVJ), 5}}, 0x26019208, "KVJ" + TOO_MANY},
    };
    // Each row asks twice on a bench of its own, first aloud and then quietly. Both ways must give
    // the same result, but the message box belongs to the first and the error code to the second.
    for (const Case& c : cases) {
        KeldaBench bench(c.code);
        const UnitCountMap map = plugin_testkit::counts(c.counts);
        const int expected = c.quiet == 0 ? 0 : -1;
        EXPECT_EQ(bench.model->CheckUnitCounts(0, map, false), expected) << c.what;
        EXPECT_EQ(bench.host.boxes.shown.size(), c.quiet == 0 ? 0u : 1u) << c.what;
        if (c.quiet != 0) {
            EXPECT_EQ(bench.lastText(), c.message) << c.what;
        }
        // Clearing the code here makes the comparison below show what the quiet call alone has
        // set.
        bench.model->m_dwErrorCode = 0;
        EXPECT_EQ(bench.model->CheckUnitCounts(0, map, true), expected) << c.what;
        EXPECT_EQ(bench.model->m_dwErrorCode, c.quiet) << std::hex << c.what;
        EXPECT_EQ(bench.host.boxes.shown.size(), c.quiet == 0 ? 0u : 1u) << c.what; // quiet shows nothing
    }
}

TEST(KeldaCountCheck, TheMessagesExistInBothLanguages)
{
    KeldaBench bench(MODEL_MN);
    const UnitCountMap map = plugin_testkit::counts({{UnitMapKey(0, 0, TYPE_KVH), 1}, {UnitMapKey(0, 0, TYPE_KVB), 1}});
    PluginLanguage = 0;
    EXPECT_EQ(bench.model->CheckUnitCounts(0, map, false), -1);
    // The language is a global that other tests rely on, so it is set back before the ASSERT,
    // which would leave the test at once on failure.
    PluginLanguage = 1;
    ASSERT_EQ(bench.host.boxes.shown.size(), 1u);
    EXPECT_EQ(bench.host.boxes.shown[0].text, "この組み合わせには初段にKVHが2台必要です。");
    EXPECT_EQ(bench.host.boxes.shown[0].helpId, 16208u);
    EXPECT_EQ(bench.host.boxes.shown[0].type, STYLE_ERROR);
}

// Each list is first built from counts and then spoiled by one change, so the check meets a list
// that is right in all else. Two limits are seen from both sides: four KVJ pass and five do not,
// and a KVH passes only with both halves in place.
TEST(KeldaPlacement, LoadedFilesOfEachVariant)
{
    using Change = std::function<void(KeldaBench&)>;
    const auto k = [](unsigned domain, std::uint16_t type) { return UnitMapKey(0, domain, type); };
    const Counts mnDefault = {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVH), 2}, {k(0, TYPE_KVB), 8}};
    const Counts mh4BothLoops = {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVB), 2}, {k(1, TYPE_KVQ), 3}};
    struct Case {
        const char* what;
        int code;
        Counts counts;
        Change change;
        std::uint32_t code_; // 0: accepted
    };
    const Case cases[] = {
        {"MN: 2 KVH and 8 KVB", MODEL_MN, mnDefault, {}, 0},
        // The loaded boxes are counted against the count rules (16134 shows the code).
        {"MN: 9 KVQ", MODEL_MN, {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVQ), 9}}, {}, 0x26019201},
        {"MN: 4 KVF and 5 KVB",
         MODEL_S1N,
         {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVF), 4}, {k(0, TYPE_KVB), 5}},
         {},
         0x26019009},
        {"MN: boxes out of filling order", MODEL_MN, mnDefault,
         [](KeldaBench& b) {
             // Swapped unit numbers and paths on neighbouring lines are accepted here, so the
             // order of the lines in a file is not itself a rule on MN. The HN and MH4 rows below
             // show that wrong unit numbers are refused there.
             std::swap(unitAtLine(b, 8).m_UnitNo, unitAtLine(b, 9).m_UnitNo);
             std::swap(unitAtLine(b, 10).m_Path, unitAtLine(b, 11).m_Path);
         },
         0},
        {"MN: a KVH whose halves are apart", MODEL_SN, mnDefault, [](KeldaBench& b) { unitAtLine(b, 5).m_Depth = 5; },
         0x2506B005},
        {"MN: a KVH without its second half", MODEL_MN, mnDefault,
         [](KeldaBench& b) {
             CConstData& half1 = unitAtLine(b, 5);
             half1.m_Rack = 1; // then half 1 stands alone in its cell
             half1.m_Link = 1;
         },
         0x2500B004},
        {"HN: four KVJ", MODEL_HN, {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVJ), 4}}, {}, 0},
        // A file that names DKC 0 for all five (the builder would number the fifth for the next pair).
        {"HN: five KVJ",
         MODEL_HN,
         {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVJ), 5}},
         [](KeldaBench& b) {
             // Giving every unit number 0 puts all five boxes under one DKC, which the limit of
             // four then refuses.
             for (auto& u : *b.model->m_pUnitList) u->m_Number = 0;
         },
         0x26019208},
        {"HN: numbers out of order",
         MODEL_HN,
         {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVJ), 2}},
         [](KeldaBench& b) { unitAtLine(b, 4).m_UnitNo = unitAtLine(b, 5).m_UnitNo = "#01"; },
         0x25067004},
        {"MH4: boxes in both loops", MODEL_MH4, mh4BothLoops, {}, 0},
        // Every loop is checked, not only the last.
        {"MH4: a wrong number in the basic loop", MODEL_MH4, mh4BothLoops,
         [](KeldaBench& b) { unitAtLine(b, 4).m_UnitNo = "#07"; }, 0x25067004},
        {"MH4: a gap in the basic loop", MODEL_MH4, mh4BothLoops, [](KeldaBench& b) { unitAtLine(b, 5).m_Path = 2; },
         0x26011110},
        {"MH4: 17 KVQ in the basic loop",
         MODEL_MH4,
         {{k(0, TYPE_DKC), 1}, {k(0, TYPE_KVQ), 17}, {k(1, TYPE_KVB), 1}},
         {},
         0x26019201},
    };
    for (const Case& c : cases) {
        KeldaBench bench(c.code);
        ASSERT_TRUE(bench.build(c.counts)) << c.what;
        // Rows without a change hold an empty function, and calling that would throw.
        if (c.change) c.change(bench);
        EXPECT_EQ(loadedListCode(bench), c.code_) << std::hex << c.what << "\n" << bench.boxes();
        // A loaded file is refused through the exception and its code alone; the check itself must
        // not open a message box.
        EXPECT_TRUE(bench.host.boxes.shown.empty()) << c.what;
    }
}

namespace {

// What an HN dump analysis leaves: DKC 0, the serial, box types by position and CHB kinds.
class HnDump : public CDumpAnalyze {
public:
    // This digit leads the serial of the built DKC: 4 followed by 123 padded to five digits makes
    // 400123.
    unsigned long GetModelDigit() const override { return 4; }
};

} // namespace

// Both checks have to pass before the list is built from the same dump. Every KVJ found becomes
// two units, one for each half, on neighbouring paths: box n takes paths 2n and 2n + 1, so box 2
// stands on paths 4 and 5.
TEST(KeldaDump, HnBuildsFromTheAnalysis)
{
    KeldaBench bench(MODEL_HN);
    HnDump dump;
    dump.m_DkcPresent[0] = 1;
    dump.m_nSerial = 123;
    dump.m_UnitTypes[0] = dump.m_UnitTypes[1] = dump.m_UnitTypes[2] = TYPE_KVJ;
    dump.m_ChbTypes[0][0][0] = 4; // 8PV52D is one of the family's kinds
    dump.m_ChbTypes[0][1][3] = 2;
    ASSERT_EQ(bench.model->CheckDumpControllers(dump), 0);
    ASSERT_EQ(bench.model->CheckDumpDriveBoxes(dump), 0);
    bench.model->m_pUnitList = bench.model->BuildFromDump(dump);
    ASSERT_TRUE(bench.model->m_pUnitList);
    EXPECT_EQ(bench.model->m_pUnitList->front()->m_BoxCode, "400123");
    EXPECT_EQ(bench.boxes(), "0/1@4 KVJ #00 p0/d0 h0 n0\n0/1@4 KVJ #00 p1/d0 h1 n0\n"
                             "0/2@6 KVJ #01 p2/d0 h0 n0\n0/2@6 KVJ #01 p3/d0 h1 n0\n"
                             "0/3@8 KVJ #02 p4/d0 h0 n0\n0/3@8 KVJ #02 p5/d0 h1 n0\n");
    EXPECT_TRUE(bench.host.boxes.shown.empty());
}

TEST(KeldaDump, HnRefusesWhatTheFamilyDoesNotHave)
{
    struct Case {
        const char* what;
        std::function<void(HnDump&)> change;
        std::string message;
    };
    // Each change spoils one thing in a dump that is otherwise valid, with a DKC and one KVJ at
    // position 0. In the last row position 2 is filled while position 1 stays empty, so the type
    // is allowed and only the gap is at fault.
    const Case cases[] = {
        {"no DKC", [](HnDump& d) { d.m_DkcPresent[0] = 0; }, "There is no DKC."},
        {"CHB kind 3", [](HnDump& d) { d.m_ChbTypes[0][1][2] = 3; }, "There is a CHB(8Jw72) of non-support."},
        {"an unknown CHB", [](HnDump& d) { d.m_ChbTypes[0][0][1] = 5; }, "There is an unknown CHB."},
        {"a KVB", [](HnDump& d) { d.m_UnitTypes[1] = TYPE_KVB; }, "There is a drive boxes(KVB) of non-support."},
        {"a box after a gap", [](HnDump& d) { d.m_UnitTypes[2] = TYPE_KVJ; }, "It is not arrangement of drive boxes."},
    };
    for (const Case& c : cases) {
        KeldaBench bench(MODEL_HN);
        HnDump dump;
        dump.m_DkcPresent[0] = 1;
        dump.m_UnitTypes[0] = TYPE_KVJ;
        c.change(dump);
        // The drive boxes are looked at only when the controllers have passed, so the last text
        // shown comes from the first check that failed.
        const int result = bench.model->CheckDumpControllers(dump) != 0 ? -1 : bench.model->CheckDumpDriveBoxes(dump);
        EXPECT_EQ(result, -1) << c.what;
        EXPECT_EQ(bench.lastText(), c.message) << c.what;
    }
}
