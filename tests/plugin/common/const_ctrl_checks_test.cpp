/*
 * Tests the checks that guard a configuration: counts, removal, drops, loaded lists, dumps, CHB
 * pairs and the state before a diagram is drawn. Most tests build a correct list, change one thing
 * in it and compare the outcome. Refusals are reported in two ways: the quiet count check and the
 * loaded-list check leave a code in m_dwErrorCode and show no box, while the others tested for a
 * text show a message. Each table row gets a fresh Bench, so no error code, setting or message
 * carries over.
 */
#include "plugin/common/const_ctrl.h"

#include "plugin/common/dump_analyze.h"
#include "plugin/common/library.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

#include <functional>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::Column;

namespace {

using plugin_testkit::Counts;
using plugin_testkit::counts;

// The list goes into the bench's model. An ASSERT in a helper leaves only the helper: when the
// build fails, the failure is recorded but the calling test goes on.
void rebuild(Bench& bench, Counts entries)
{
    ASSERT_TRUE(plugin_testkit::build(bench, entries));
}

class TestDump : public CDumpAnalyze {
public:
    unsigned long GetModelDigit() const override { return 5; }
};

// Reading the last element of an empty list is undefined, so no message gets a text of its own,
// which the tests can also expect.
std::string lastText(const Bench& bench)
{
    return bench.host.boxes.shown.empty() ? std::string("(none)") : bench.host.boxes.shown.back().text;
}

} // namespace

// Quiet mode stores a code and shows nothing; loud mode shows the text and leaves the code at 0.
// In a code for a total the low byte is the count reached: 32 KVH weigh 64 and 8 KVB add 8, giving
// 72 = 0x48. The digit after 260 is the domain plus one, so the second domain with 32 boxes gives
// 0x26029020.
TEST(PluginCountCheck, QuietCodesAndMessagesPerDomainAndKind)
{
    const std::string tooMany = " has more rack-mountable numbers than allowed.";
    const std::string total = "The total number of drive boxes mountable exceeds its maximum numbers allowed.";
    struct Case {
        const char* what;
        Column column;
        Counts counts;
        std::uint32_t code; // 0: passes
        std::string message;
    };
    const Case cases[] = {
        {"controllers only", Column::Voks, {{UnitMapKey(0, 0, TYPE_DKC), 2}}, 0, ""},
        {"KVH at its maximum, 64 weighted", Column::Voks, {{UnitMapKey(0, 0, TYPE_KVH), 32}}, 0, ""},
        {"KVH one over", Column::Voks, {{UnitMapKey(0, 0, TYPE_KVH), 33}}, 0x26019207, "KVH" + tooMany},
        {"KVH 32 and KVB 8: 72 of 64",
         Column::Voks,
         {{UnitMapKey(0, 0, TYPE_KVH), 32}, {UnitMapKey(0, 0, TYPE_KVB), 8}},
         0x26019048,
         total},
        {"KVK at its maximum", Column::Voks, {{UnitMapKey(1, 0, TYPE_KVK), 16}}, 0, ""},
        {"unweighted halves count once", Column::Hn, {{UnitMapKey(0, 0, TYPE_KVJ), 4}}, 0, ""},
        {"KVJ over", Column::Hn, {{UnitMapKey(0, 0, TYPE_KVJ), 5}}, 0x26019208, "KVJ" + tooMany},
        {"second domain over its 20",
         Column::Mh4,
         {{UnitMapKey(0, 1, TYPE_KVB), 16}, {UnitMapKey(0, 1, TYPE_KVQ), 16}},
         0x26029020,
         total},
        {"other pairs do not count", Column::Voks, {{UnitMapKey(2, 0, TYPE_KVH), 40}}, 0, ""},
    };
    for (const Case& c : cases) {
        // The KVK row has its counts under pair 1 and is picked out by its description, so a
        // change to that text must be made here too. The last row keeps pair 0 although its counts
        // belong to pair 2, which shows that they are ignored.
        const int pair = c.what == std::string("KVK at its maximum") ? 1 : 0;
        Bench quiet(c.column);
        EXPECT_EQ(quiet.model.CheckUnitCounts(pair, counts(c.counts), true), c.code ? -1 : 0) << c.what;
        EXPECT_EQ(quiet.model.m_dwErrorCode, c.code) << c.what << std::hex << " got " << quiet.model.m_dwErrorCode;
        EXPECT_TRUE(quiet.host.boxes.shown.empty()) << c.what;
        Bench loud(c.column);
        EXPECT_EQ(loud.model.CheckUnitCounts(pair, counts(c.counts), false), c.code ? -1 : 0) << c.what;
        EXPECT_EQ(loud.model.m_dwErrorCode, 0u) << c.what;
        EXPECT_EQ(c.code ? lastText(loud) : "(none)", c.code ? c.message : "(none)") << c.what;
    }
}

TEST(PluginRemovalCheck, OnlyTheLastPairWithoutDriveBoxesGoes)
{
    Bench bench(Column::Voks);
    // Six controllers make the pairs 0/1, 2/3 and 4/5. Only the highest pair may go, so that no
    // gap is left below it, and pair 0 always stays.
    rebuild(bench, {{UnitMapKey(0, 0, TYPE_DKC), 6}, {UnitMapKey(0, 0, TYPE_KVH), 4}});
    CConstCtrl& m = bench.model;
    EXPECT_EQ(m.CheckRemoveDkc(*m.FindController(0)), -1); // the first pair never goes
    EXPECT_EQ(m.CheckRemoveDkc(*m.FindController(1)), -1);
    EXPECT_EQ(m.CheckRemoveDkc(*m.FindController(3)), -1); // pair 2 stands above it
    EXPECT_EQ(m.CheckRemoveDkc(*m.FindController(5)), 0);
    // A copy of a box of pair 0 is enough here: its m_Number of 4 assigns it to controller 4, and
    // so to pair 2. The list then owns the copy.
    auto box = std::make_unique<CConstData>(*m.FindUnitAtPath(0, 0, 0));
    box->m_Number = 4; // a drive box of pair 2
    m.m_pUnitList->push_back(std::move(box));
    EXPECT_EQ(m.CheckRemoveDkc(*m.FindController(5)), -1);
}

TEST(PluginRemovalCheck, OnlyTheLastDriveBoxInFillingOrderGoes)
{
    Bench hn(Column::Hn);
    rebuild(hn, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 3}});
    // Three KVJ boxes take the paths 0/1, 2/3 and 4/5 at depth 0, so the box on path 4 was filled
    // last and the one on path 2 has a box after it.
    EXPECT_EQ(hn.model.CheckRemoveDriveBox(*hn.model.FindUnitAtPath(0, 4, 0)), 0);
    EXPECT_EQ(hn.model.CheckRemoveDriveBox(*hn.model.FindUnitAtPath(0, 2, 0)), -1);

    Bench voks(Column::Voks);
    rebuild(voks, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 8}});
    // Eight KVH boxes fill the paths 0 to 7 at depths 0 and 1. The box on path 0 may go because it
    // stands at the deepest depth, even with others beside it there; path 7 at depth 0 has a box
    // below it and is refused.
    EXPECT_EQ(voks.model.CheckRemoveDriveBox(*voks.model.FindUnitAtPath(0, 0, 1)), 0); // numbered across paths
    EXPECT_EQ(voks.model.CheckRemoveDriveBox(*voks.model.FindUnitAtPath(0, 7, 0)), -1);
    EXPECT_EQ(voks.model.CheckRemoveKvn(CConstData{}), -1);
}

TEST(PluginDropCheck, TheFirstPlaceNeverMovesAndKindsExchangeOnlyAlike)
{
    Bench bench(Column::Voks);
    CConstData dkc;
    dkc.m_Type = TYPE_DKC;
    dkc.m_Path = 0;
    dkc.m_Depth = 0;
    CConstData box;
    box.m_Type = TYPE_KVH;
    box.m_TypeName = "KVH";
    box.m_Path = 1;
    box.m_Depth = 0;
    CConstData first = box;
    first.m_Path = 0;
    // In these two checks 1 means allowed and 0 refused, unlike the removal and count checks,
    // where 0 passes and -1 refuses. Each refusal shows one message: 16144 when the unit at path
    // 0, depth 0 is dragged, 16145 when a box is dropped on that place, and 16159 when the kinds
    // differ.
    EXPECT_EQ(bench.model.CheckLogicalDrop(dkc, box), 0);
    EXPECT_EQ(bench.model.CheckLogicalDrop(box, first), 0);
    EXPECT_EQ(bench.model.CheckLogicalDrop(box, box), 1);
    EXPECT_EQ(bench.model.CheckExchange(box, first), 1);
    EXPECT_EQ(bench.model.CheckExchange(box, dkc), 0);
    EXPECT_EQ(bench.host.helpIds(), (std::vector<unsigned>{16144 | 0x4000, 16145 | 0x4000, 16159 | 0x4000}));
    EXPECT_EQ(lastText(bench), "It is not possible to exchange it by KVH and DKC.");
}

// In most 0x25 codes the low digits are the m_Index of the unit at fault. In a built list this is
// the position plus 3: a change to l[2] gives ...005 and one to l[6] gives ...009. A second digit
// group tells the kind of fault, so rows that share a unit still differ in their code.
TEST(PluginLoadedList, CodesOfTheWholeListCheck)
{
    struct Case {
        const char* what;
        Column column;
        Counts counts;
        std::function<void(UnitList&)> change;
        std::uint32_t code; // 0: accepted
        // Element 5 switches 2CTL on, as the last two rows show. The other rows pass all zeros.
        std::array<int, 7> header = {};
    };
    const Counts hn = {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 2}};
    // The boxes l[1] to l[6] stand on paths 0 to 3 at depth 0 and on paths 0 and 1 at depth 1. The
    // changes below depend on this order.
    const Counts mh4 = {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 6}};
    const Counts voks = {{UnitMapKey(0, 0, TYPE_DKC), 4}, {UnitMapKey(0, 0, TYPE_KVH), 4}};
    const auto none = [](UnitList&) {};
    const Case cases[] = {
        {"as built", Column::Hn, hn, none, 0},
        {"as built, two domains", Column::Mh4, mh4, none, 0},
        {"no unit at all", Column::Hn, hn, [](UnitList& l) { l.clear(); }, 0x2500F100},
        {"a second controller 0", Column::Hn, hn, [](UnitList& l) { l.push_back(std::make_unique<CConstData>(*l[0])); },
         0x250B5003},
        {"a controller number text that differs", Column::Voks, voks, [](UnitList& l) { l[1]->m_UnitNo = "#3"; },
         0x25067004},
        {"a drive box off the paths", Column::Mh4, mh4, [](UnitList& l) { l[2]->m_Path = -1; }, 0x25012005},
        {"two boxes on one place", Column::Mh4, mh4, [](UnitList& l) { l[2]->m_Path = 0; }, 0x25025005},
        {"two one-unit boxes in one slot", Column::Mh4, mh4, [](UnitList& l) { l[2]->m_Slot = l[1]->m_Slot; },
         0x25045005},
        {"a one-unit box paired with a half 1", Column::Mh4, mh4,
         [](UnitList& l) {
             // All three changes are needed: l[2] must share the slot of l[1] and look like a
             // second half. A one-unit box has no half to pair with, so the code is the same as
             // for two one-unit boxes in one slot.
             l[2]->m_Slot = l[1]->m_Slot;
             l[2]->m_Type = TYPE_KVH;
             l[2]->m_Link = -1;
         },
         0x25045005},
        {"a second half not on the next line", Column::Hn, hn, [](UnitList& l) { l[2]->m_Index = 9; }, 0x250AB009},
        {"a two-half box without a link", Column::Hn, hn, [](UnitList& l) { l[1]->m_Link = 0; }, 0x250A6004},
        {"a half 0 where half 1 belongs", Column::Hn, hn, [](UnitList& l) { l[2]->m_Link = 1; }, 0x250AB005},
        {"a lone half 1", Column::Hn, hn, [](UnitList& l) { l[1]->m_Link = -1; }, 0x250AB004},
        {"a half 1 off the place after its half 0", Column::Hn, hn, [](UnitList& l) { l[2]->m_Path = 5; }, 0x2506B005},
        {"a full domain of two-half boxes counts each box once",
         Column::Hn,
         {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 4}},
         none,
         0},
        {"a hub box number text that differs", Column::Voks, voks,
         [](UnitList& l) {
             auto kvn = std::make_unique<CConstData>();
             kvn->m_Type = TYPE_KVN;
             // Number 0 should read "#0", so the text "#1" is the only thing wrong. Rack 1, slot 0
             // is free, which avoids a slot clash, and index 99 comes back as 0x63 at the end of
             // the code.
             kvn->m_Number = 0;
             kvn->m_UnitNo = "#1";
             kvn->m_Rack = 1;
             kvn->m_Slot = 0;
             kvn->m_Index = 99;
             l.push_back(std::move(kvn));
         },
         0x25067063},
        {"a missing path", Column::Mh4, mh4,
         [](UnitList& l) {
             // The later entry goes first, as erasing l[2] would move l[6] down. Both stood on
             // path 1, at depths 0 and 1, so the path is now empty while paths 2 and 3 still hold
             // boxes.
             l.erase(l.begin() + 6);
             l.erase(l.begin() + 2);
         },
         0x26011110},
        {"a deeper path after a shorter one", Column::Mh4, mh4, [](UnitList& l) { l[6]->m_Path = 2; }, 0x2602B009},
        {"a number out of order", Column::Mh4, mh4, [](UnitList& l) { l[3]->m_UnitNo = "#07"; }, 0x25067006},
        {"a port that differs", Column::Mh4, mh4, [](UnitList& l) { l[2]->m_Port = 3; }, 0x250C7005},
        {"a CTL that differs", Column::Mh4, mh4, [](UnitList& l) { l[2]->m_Ctl = 1; }, 0x250D7005},
        {"a deeper first path over a short domain", Column::Mh4, mh4, [](UnitList& l) { l.erase(l.begin() + 4); },
         0x26011130},
        {"a half 1 where half 0 belongs", Column::Hn, hn, [](UnitList& l) { l[1]->m_Half = 1; }, 0x250E7004},
        {"2CTL with a second pair", Column::Voks, voks, none, 0x23066001, {256, 0, 0, 0, 0, 1, 0}},
        {"no 2CTL with a second pair", Column::Voks, voks, none, 0, {256, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        Bench bench(c.column);
        rebuild(bench, c.counts);
        c.change(*bench.model.m_pUnitList);
        // An accepted list must neither throw nor leave a code. A refused one throws UserException
        // after storing its code, so the code can still be read once the exception is caught.
        if (c.code == 0) {
            EXPECT_NO_THROW(bench.model.CheckLoadedList(c.header, *bench.model.m_pUnitList)) << c.what;
        } else {
            EXPECT_THROW(bench.model.CheckLoadedList(c.header, *bench.model.m_pUnitList), UserException) << c.what;
        }
        EXPECT_EQ(bench.model.m_dwErrorCode, c.code)
            << c.what << std::hex << " got " << bench.model.m_dwErrorCode << "\n"
            << bench.layout();
        EXPECT_TRUE(bench.host.boxes.shown.empty()) << c.what;
    }
}

TEST(PluginPlacement, EveryDomainThatHoldsABoxIsCheckedAndCounted)
{
    struct Case {
        const char* what;
        Counts counts;
        std::function<void(UnitList&)> change;
        std::uint32_t code;
    };
    // The list is the controller, two boxes of the first domain and one of the second. l[2] is
    // therefore in the first domain and has index 5, the last digit of its code.
    const Counts both = {
        {UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}, {UnitMapKey(0, 1, TYPE_KVB), 1}};
    // The faults are put in the first domain while the second is in order, so a check that looked
    // at the last domain alone would miss them. The 17 boxes are one over the 16 allowed. An empty
    // first domain is no fault: its paths don't count as missing.
    const Case cases[] = {
        {"both domains as built", both, [](UnitList&) {}, 0},
        {"a number out of order in the first domain", both, [](UnitList& l) { l[2]->m_UnitNo = "#05"; }, 0x25067005},
        {"too many boxes in the first domain",
         {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 17}, {UnitMapKey(0, 1, TYPE_KVB), 1}},
         [](UnitList&) {},
         0x26019200},
        {"only the second domain",
         {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 1, TYPE_KVB), 3}},
         [](UnitList&) {},
         0},
    };
    for (const Case& c : cases) {
        Bench bench(Column::Mh4);
        rebuild(bench, c.counts);
        c.change(*bench.model.m_pUnitList);
        // Rows that pass and rows that fail run the same way: the exception is dropped and the
        // stored code alone decides.
        try {
            bench.model.CheckLoadedList({}, *bench.model.m_pUnitList);
        } catch (const UserException&) {}
        EXPECT_EQ(bench.model.m_dwErrorCode, c.code)
            << c.what << std::hex << " got " << bench.model.m_dwErrorCode << "\n"
            << bench.layout();
    }
}

// The controllers present must run from 0 without a gap and end with a full pair, so {0, 2} and
// {0, 1, 2} get the same message. A CHB byte of 0 is an empty slot, 3 is a kind this model takes,
// 4 a known kind it doesn't take, and 5 has no name.
TEST(PluginDumpCheck, ControllersPresentInFullPairsWithKnownChbs)
{
    struct Case {
        const char* what;
        std::vector<int> present;
        int chb; // put at DKC 1, CTL 1, slot 3
        int result;
        std::string message;
    };
    const Case cases[] = {
        {"one full pair", {0, 1}, 0, 0, ""},
        {"no DKC", {}, 0, -1, "There is no DKC."},
        {"a DKC missing before the last", {0, 2}, 0, -1, "It is not a composition of recommended CBX."},
        {"half a pair", {0, 1, 2}, 0, -1, "It is not a composition of recommended CBX."},
        {"an unknown CHB", {0, 1}, 5, -1, "There is an unknown CHB."},
        {"an unsupported CHB", {0, 1}, 4, -1, "There is a CHB(8PV52D) of non-support."},
        {"a supported CHB", {0, 1}, 3, 0, ""},
    };
    for (const Case& c : cases) {
        Bench bench(Column::Voks);
        TestDump dump;
        for (const int i : c.present) dump.m_DkcPresent[i] = 1;
        // DKC 1, CTL 1 and slot 3 are away from the start of each dimension, so a scan that
        // stopped at the first DKC, CTL or slot would miss the bad byte.
        dump.m_ChbTypes[1][1][3] = static_cast<std::uint8_t>(c.chb);
        EXPECT_EQ(bench.model.CheckDumpControllers(dump), c.result) << c.what;
        EXPECT_EQ(c.result ? lastText(bench) : "", c.message) << c.what;
    }
}

TEST(PluginDumpCheck, DriveBoxesWithoutGapsOfKnownKindsWithinTheCounts)
{
    struct Case {
        const char* what;
        std::function<void(TestDump&, plugin_testkit::FakeSettings&)> fill;
        int result;
        std::string message;
    };
    // Fills n entries from a given one with one type; the others keep the dump's default, which
    // counts as no box.
    const auto run = [](TestDump& d, int from, int n, std::uint16_t type) {
        for (int i = from; i < from + n; ++i) d.m_UnitTypes[i] = type;
    };
    // KVK takes two entries for each box, so 32 entries are the 16 allowed and 34 are one box too
    // many. The gap row leaves entry 8 empty and fills entry 9. The same KVQ entry gives the text
    // without a name once its kind is switched off, so the switch is tested before the model's own
    // kinds. Entries 64 and up belong to pair 1 and are read only when that pair is present.
    const Case cases[] = {
        {"eight KVH halves", [&](TestDump& d, auto&) { run(d, 0, 8, TYPE_KVH); }, 0, ""},
        {"a box after a gap",
         [&](TestDump& d, auto&) {
             run(d, 0, 8, TYPE_KVH);
             run(d, 9, 1, TYPE_KVH);
         },
         -1, "It is not arrangement of drive boxes."},
        {"an unknown box", [&](TestDump& d, auto&) { run(d, 0, 1, TYPE_UNKNOWN); }, -1,
         "There is an unknown drive boxes."},
        {"a kind the model lacks", [&](TestDump& d, auto&) { run(d, 0, 1, TYPE_KVQ); }, -1,
         "There is a drive boxes(KVQ) of non-support."},
        {"a kind switched off",
         [&](TestDump& d, auto& s) {
             run(d, 0, 1, TYPE_KVQ);
             s.switchOffBox(1);
         },
         -1, "There is a drive boxes of non-support."},
        {"16 KVK boxes, two entries each", [&](TestDump& d, auto&) { run(d, 0, 32, TYPE_KVK); }, 0, ""},
        {"17 KVK boxes, two entries each", [&](TestDump& d, auto&) { run(d, 0, 34, TYPE_KVK); }, -1,
         "KVK has more rack-mountable numbers than allowed."},
        {"an absent pair is not read", [&](TestDump& d, auto&) { run(d, 64, 1, TYPE_UNKNOWN); }, 0, ""},
        {"pair 1 is read from unit 64",
         [&](TestDump& d, auto&) {
             // One DKC of the pair is enough to have its boxes read; whether pairs are full is for
             // CheckDumpControllers to tell.
             d.m_DkcPresent[2] = 1;
             run(d, 64, 1, TYPE_UNKNOWN);
         },
         -1, "There is an unknown drive boxes."},
    };
    for (const Case& c : cases) {
        Bench bench(Column::Voks);
        TestDump dump;
        dump.m_DkcPresent[0] = dump.m_DkcPresent[1] = 1;
        c.fill(dump, bench.settings);
        EXPECT_EQ(bench.model.CheckDumpDriveBoxes(dump), c.result) << c.what;
        EXPECT_EQ(c.result ? lastText(bench) : "", c.message) << c.what;
    }
}

// The CHB of DKC 0, CTL 0, slot 2 has kind 1. The facing one may be empty or of the same kind;
// kind 2 is refused. Which one faces it depends on the model: DKC 1 with the same CTL, DKC 1 with
// the other CTL under 2CTL, or the other CTL of the same DKC when there is just one.
TEST(PluginChbMirror, FacingCtlsCarryOneKindOrNone)
{
    struct Case {
        Column column;
        bool twoCtl;
        int dkc, ctl; // the facing CHB
        int kind;
        int result;
    };
    const Case cases[] = {
        {Column::Voks, false, 1, 0, 0, 0},  {Column::Voks, false, 1, 0, 1, 0},
        {Column::Voks, false, 1, 0, 2, -1}, {Column::Voks, false, 1, 1, 2, 0}, // not facing without 2CTL
        {Column::Voks, true, 1, 1, 2, -1},                                     // with 2CTL the other CTL faces it
        {Column::Hn, false, 0, 1, 2, -1},                                      // one DKC: its two CTLs face each other
    };
    for (const Case& c : cases) {
        Bench bench(c.column);
        bench.model.m_b2Ctl = c.twoCtl;
        bench.model.m_ChbKinds[0][0][2] = 1;
        bench.model.m_ChbKinds[c.dkc][c.ctl][2] = static_cast<std::uint8_t>(c.kind);
        EXPECT_EQ(bench.model.CheckChbMirror(0, 0, 2), c.result) << c.dkc << "/" << c.ctl << " kind " << c.kind;
        // Slot 1 is empty on both sides, so the mismatch in slot 2 must not spread to it.
        EXPECT_EQ(bench.model.CheckChbMirror(0, 0, 1), 0);
    }
}

TEST(PluginBeforeDiagram, RestacksUPositionsAndEndsTheEditMode)
{
    Bench bench(Column::Voks);
    UnitList& list = *bench.model.m_pUnitList;
    RackState rack;
    PathCursor cursor;
    std::uint16_t counter = 0;
    ASSERT_EQ(bench.model.AddUnits(list, 2, TYPE_DKC, 0, rack, cursor, counter), 0);
    ASSERT_EQ(bench.model.AddUnits(list, 1, TYPE_KVN, 0, rack, cursor, counter), 0); // one hub box alone
    // Only the slot moves on and not the U position, so AddUnits counts no room for the gap; the
    // restacking has to find it from the slot numbers.
    ++rack.slot;                                                                     // an empty slot
    cursor = {0, 0};
    ASSERT_EQ(bench.model.AddUnits(list, 4, TYPE_KVH, 0, rack, cursor, counter), 0);
    // With all positions at 0, the U values expected below can come only from CheckBeforeDiagram.
    for (auto& u : list) u->m_UPos = 0;
    bench.model.m_nEditMode = 2;
    EXPECT_EQ(bench.model.CheckBeforeDiagram(), 0);
    // The hub box starts at U 8 and takes 1 U. With 1 U left beside it and 2 U for empty slot 3,
    // slot 4 starts at 8 + 1 + 1 + 2 = 12.
    EXPECT_EQ(bench.layout(),
              "0/0@0 DKC #0\n"
              "0/1@4 DKC #1\n"
              "0/2@8 KVN #0\n"
              "0/4@12 KVH #000 p0/d0 h0 n0\n" // 1 U left beside the hub box, 2 U for the empty slot
              "0/4@12 KVH #001 p1/d0 h1 n1\n"
              "0/5@14 KVH #002 p2/d0 h0 n0\n"
              "0/5@14 KVH #003 p3/d0 h1 n1\n"
              "0/6@16 KVH #004 p4/d0 h0 n0\n"
              "0/6@16 KVH #005 p5/d0 h1 n1\n"
              "0/7@18 KVH #006 p6/d0 h0 n0\n"
              "0/7@18 KVH #007 p7/d0 h1 n1\n");
    EXPECT_EQ(bench.model.m_nEditMode, 0);
    EXPECT_EQ(bench.take(), (plugin_testkit::CallLog{"phys select 0", "repaint"}));
    EXPECT_TRUE(bench.host.boxes.shown.empty());

    // The last row starts at U 18 and is 2 U high, so the stack ends at 20: a height of 19 is one
    // short and 20 fits exactly.
    bench.physical.heights[0] = "19";
    EXPECT_EQ(bench.model.CheckBeforeDiagram(), -1);
    EXPECT_EQ(lastText(bench), "Rack height is insufficient.");
    bench.physical.heights[0] = "20";
    EXPECT_EQ(bench.model.CheckBeforeDiagram(), 0);
    // Rack 9 holds no unit, yet its height is checked against the limit of 54. Setting it back to
    // 54 afterwards leaves the CHB kinds as the only fault in the last call.
    bench.physical.heights[9] = "55";
    EXPECT_EQ(bench.model.CheckBeforeDiagram(), -1);
    EXPECT_EQ(lastText(bench), "The rack size exceeds the maximum value 54.");
    bench.physical.heights[9] = "54";
    // DKC 2 and 3 face each other on CTL 1, slot 3 with kinds 1 and 2. The list has just the
    // controllers 0 and 1, so the CHB check doesn't depend on which controllers are placed.
    bench.model.m_ChbKinds[2][1][3] = 1;
    bench.model.m_ChbKinds[3][1][3] = 2;
    EXPECT_EQ(bench.model.CheckBeforeDiagram(), -1);
    EXPECT_EQ(lastText(bench), "The mistake is found in CHB information.");
    EXPECT_EQ(bench.take(), plugin_testkit::CallLog{}); // the edit mode was already 0
}

// The result is 0 for a good text and -1 for a bad one, so it must not be used as a truth value.
// An empty text passes; a hyphen or a space is refused.
TEST(PluginChecks, AlphanumericTexts)
{
    EXPECT_EQ(CConstCtrl::IsAlphanumeric(""), 0);
    EXPECT_EQ(CConstCtrl::IsAlphanumeric("AB12az"), 0);
    EXPECT_EQ(CConstCtrl::IsAlphanumeric("AB-1"), -1);
    EXPECT_EQ(CConstCtrl::IsAlphanumeric("AB 1"), -1);
}
