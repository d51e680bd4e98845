/*
 * Builds unit lists for several models and compares where each unit lands: rack, slot, U position,
 * path, depth and number. AddUnits places one group and carries the rack state, path cursor and
 * number counter from call to call, so the order of calls decides the result. BuildDefault does
 * this for a whole table of counts, BuildFromDump for the contents of a dump. Most results are
 * compared as text of the form "rack/slot@U kind number path/depth", which the test kit makes from
 * the list.
 */
#include "plugin/common/const_ctrl.h"

#include "plugin/common/dump_analyze.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::Column;

namespace {

using plugin_testkit::counts;

// The digit becomes the first character of the controller's box code, so the 4 here is the leading
// 4 in the codes expected below.
class TestDump : public CDumpAnalyze {
public:
    unsigned long GetModelDigit() const override { return 4; }
};

} // namespace

TEST(PluginBuilding, AGroupMovesWholeToTheNextRack)
{
    Bench bench(Column::Voks);
    UnitList list;
    // A controller takes 4 U, so 40 + 4 already passes 42. The pair goes to rack 1 at U 0 and 4,
    // and pair 1 gives the numbers 2 and 3.
    RackState rack{0, 20, 40}; // 40 of 42 U used
    PathCursor cursor;
    std::uint16_t counter = 0;
    ASSERT_EQ(bench.model.AddUnits(list, 2, TYPE_DKC, 1, rack, cursor, counter), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(plugin_testkit::describe(*list[0]), "1/0@0 DKC #2");
    EXPECT_EQ(plugin_testkit::describe(*list[1]), "1/1@4 DKC #3");
    EXPECT_TRUE(bench.host.boxes.shown.empty());
}

TEST(PluginBuilding, AGroupTallerThanEveryRackEndsWith16156)
{
    Bench bench(Column::Voks, 3);
    bench.setHeights({"6", "6", "6"}); // one 4-U controller fits, the pair of two does not
    // The pair needs 4 + 4 = 8 U in one rack and each has 6. The build gives up with a null list
    // and one message, not with a partial list.
    const auto list = bench.model.BuildDefault(counts({{UnitMapKey(0, 0, TYPE_DKC), 2}}));
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(bench.host.helpIds(), std::vector<unsigned>{16156 | 0x4000});
    EXPECT_EQ(bench.host.boxes.shown[0].text, "Rack height or a number of racks is in sufficient.");
}

TEST(PluginBuilding, TallTypedRacksStillStackAtMost54UAnd27Slots)
{
    Bench bench(Column::Mh4, 5);
    // The typed 99 is cut to 54 U. The controller takes 4 U and the boxes 2 U each, so box 24
    // starts at 4 + 24 * 2 = 52 and ends exactly at 54; box 25 opens rack 1.
    bench.setHeights({"99", "99", "99", "99", "99"});
    const auto list = bench.model.BuildDefault(
        counts({{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVQ), 16}, {UnitMapKey(0, 0, TYPE_KVB), 16}}));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 33u);
    for (const auto& u : *list) {
        EXPECT_LT(u->m_Slot, 27) << plugin_testkit::describe(*u);
        EXPECT_LE(u->m_UPos + bench.model.unitHeight(u->m_Type), 54) << plugin_testkit::describe(*u);
    }
    EXPECT_EQ(plugin_testkit::describe(*list->at(25)), "0/25@52 KVB #24 p0/d6 h0 n0");
    EXPECT_EQ(plugin_testkit::describe(*list->at(26)), "1/0@0 KVB #25 p1/d6 h0 n0");
}

TEST(PluginBuilding, HubBoxesLeaveRoomInUButNeverASlotPast26)
{
    Bench bench(Column::Voks, 2);
    bench.setHeights({"54", "54"});
    UnitList list;
    RackState rack;
    PathCursor cursor;
    std::uint16_t counter = 0;
    ASSERT_EQ(bench.model.AddUnits(list, 2, TYPE_KVN, 0, rack, cursor, counter), 0); // 1 U each
    // The drive boxes start from path 0, depth 0, set by hand after the hub boxes. Box 23 then
    // stands at path 7, depth 2, since 23 = 2 * 8 + 7, and at U 2 + 23 * 2 = 48.
    cursor = {0, 0};
    ASSERT_EQ(bench.model.AddUnits(list, 26, TYPE_KVB, 0, rack, cursor, counter), 0);
    ASSERT_EQ(list.size(), 28u);
    // The last group of two would fit the 54 U at slots 26 and 27; slot 27 does not exist.
    EXPECT_EQ(plugin_testkit::describe(*list[25]), "0/25@48 KVB #023 p7/d2 h0 n1");
    EXPECT_EQ(plugin_testkit::describe(*list[26]), "1/0@0 KVB #024 p0/d3 h0 n0");
    EXPECT_EQ(plugin_testkit::describe(*list[27]), "1/1@2 KVB #025 p1/d3 h0 n1");
    EXPECT_TRUE(bench.host.boxes.shown.empty());
}

// Four KVH boxes give eight entries, one for each half, and two halves share a slot and a U
// position. The link points to the partner's entry: 1 from half 0 to the next, -1 back from half
// 1. The rows start at U 8, above two controllers of 4 U.
TEST(PluginBuilding, DefaultsStackControllersThenRowsAndNumberAcrossPaths)
{
    Bench bench(Column::Voks);
    bench.model.m_pUnitList =
        bench.model.BuildDefault(counts({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}}));
    ASSERT_TRUE(bench.model.m_pUnitList);
    EXPECT_EQ(bench.layout(), "0/0@0 DKC #0\n"
                              "0/1@4 DKC #1\n"
                              "0/2@8 KVH #000 p0/d0 h0 n0\n"
                              "0/2@8 KVH #001 p1/d0 h1 n1\n"
                              "0/3@10 KVH #002 p2/d0 h0 n0\n"
                              "0/3@10 KVH #003 p3/d0 h1 n1\n"
                              "0/4@12 KVH #004 p4/d0 h0 n0\n"
                              "0/4@12 KVH #005 p5/d0 h1 n1\n"
                              "0/5@14 KVH #006 p6/d0 h0 n0\n"
                              "0/5@14 KVH #007 p7/d0 h1 n1\n");
    const UnitList& list = *bench.model.m_pUnitList;
    EXPECT_EQ(list[2]->m_Link, 1);
    EXPECT_EQ(list[3]->m_Link, -1);
    EXPECT_EQ(list[7]->m_Port, 1); // path 5
    EXPECT_EQ(list[7]->m_Ctl, 0);
    EXPECT_EQ(list[9]->m_Ctl, 1); // path 7
    // A half names its own number first and its partner's second, so the two halves of one box
    // have different texts.
    EXPECT_EQ(bench.model.GetUnitIdText(*list[6]), "#004&#005");
    EXPECT_EQ(bench.model.GetUnitIdText(*list[7]), "#005&#004");
    EXPECT_EQ(bench.model.GetUnitCaption(*list[0]), "DKC #0");
    EXPECT_EQ(bench.model.GetUnitCaption(*list[6]), "KVH #004&#005");
    // A line has 15 columns for kind and number, with the number set to the right, then a slash
    // and 8 columns for the box code, set to the left.
    EXPECT_EQ(bench.model.GetUnitLine(*list[6]), "KVH   #004&#005/        ");
    list[0]->m_BoxCode = "400123";
    EXPECT_EQ(bench.model.GetUnitLine(*list[0]), "DKC          #0/400123  ");
}

TEST(PluginBuilding, AnUnweightedModelGivesBothHalvesOneNumber)
{
    Bench bench(Column::Hn, 5);
    bench.model.m_pUnitList =
        bench.model.BuildDefault(counts({{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 2}}));
    ASSERT_TRUE(bench.model.m_pUnitList);
    EXPECT_EQ(bench.layout(), "0/0@0 DKC \n"
                              "0/1@4 KVJ #00 p0/d0 h0 n0\n"
                              "0/1@4 KVJ #00 p1/d0 h1 n0\n"
                              "0/2@6 KVJ #01 p2/d0 h0 n0\n"
                              "0/2@6 KVJ #01 p3/d0 h1 n0\n");
    const UnitList& list = *bench.model.m_pUnitList;
    // With one number for both halves the text holds it once, without the "&" form.
    EXPECT_EQ(bench.model.GetUnitIdText(*list[1]), "#00");
    EXPECT_EQ(bench.model.GetUnitCaption(*list[0]), "JOVA F4");
    EXPECT_EQ(bench.model.GetUnitLine(*list[0]), "JOVA F4        /        ");
    EXPECT_EQ(list[2]->m_Port, 1); // HN ports: path/4 * 2 + path&1
}

TEST(PluginBuilding, ControllerNumberTextsByModel)
{
    struct Case {
        Column column;
        const char* text;
    };
    const Case cases[] = {{Column::Voks, "#0"}, {Column::Hn, ""}, {Column::Mn, "#00"}};
    for (const Case& c : cases) {
        Bench bench(c.column);
        UnitList list;
        bench.model.AddControllerUnit(list, TYPE_DKC, {}, 0);
        EXPECT_EQ(list[0]->m_UnitNo, c.text);
        // Controllers stand on no path; -2 marks them apart from the -1 that a drive box off the
        // paths has in the list checks.
        EXPECT_EQ(list[0]->m_Path, -2);
    }
    Bench hn(Column::Hn);
    UnitList list;
    hn.model.AddKvnUnit(list, TYPE_KVN, {}, 1);
    EXPECT_EQ(list[0]->m_UnitNo, "#1");
}

// The cursor moves in place, through the paths of the domain first and then one depth down. Voks
// has paths 0 to 7, so step nine is 0/1; domain 1 of Mh4 has paths 4 to 7, so step five is 4/1. A
// default cursor stands before the first place.
TEST(PluginBuilding, NextSlotPositionWalksDepthByDepthWithinTheDomain)
{
    struct Case {
        Column column;
        int domain;
        const char* walk;
    };
    const Case cases[] = {
        {Column::Voks, 0, "0/0 1/0 2/0 3/0 4/0 5/0 6/0 7/0 0/1 1/1 "},
        {Column::Mh4, 1, "4/0 5/0 6/0 7/0 4/1 5/1 "},
    };
    for (const Case& c : cases) {
        Bench bench(c.column);
        PathCursor cursor;
        std::string walk;
        for (int i = 0; i < (c.column == Column::Voks ? 10 : 6); ++i) {
            bench.model.NextSlotPosition(c.domain, cursor, *bench.model.m_pUnitList);
            walk += std::to_string(cursor.path) + "/" + std::to_string(cursor.depth) + " ";
        }
        EXPECT_EQ(walk, c.walk);
    }
}

// The number depends on the domain's start, not on how many boxes stand before it: the first
// domain is empty, yet the first box is #50 on path 4.
TEST(PluginBuilding, TheSecondDomainNumbersFromItsStart)
{
    Bench bench(Column::Mh4, 5);
    bench.model.m_pUnitList =
        bench.model.BuildDefault(counts({{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 1, TYPE_KVB), 2}}));
    ASSERT_TRUE(bench.model.m_pUnitList);
    EXPECT_EQ(bench.layout(), "0/0@0 DKC \n"
                              "0/1@4 KVB #50 p4/d0 h0 n0\n"
                              "0/2@6 KVB #51 p5/d0 h0 n0\n");
}

TEST(PluginBuilding, FromADumpTheControllerCarriesTheSerial)
{
    Bench bench(Column::Hn, 5);
    TestDump dump;
    // The code is the model digit and the serial padded to five digits: 4 and 00123. A longer
    // serial is not cut, as the ten digits of 4294967295 show below.
    dump.m_nSerial = 123;
    auto list = bench.model.BuildFromDump(dump);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 1u); // the first drive-box entry is 0
    EXPECT_EQ(list->front()->m_BoxCode, "400123");

    dump.m_nSerial = 4294967295u;
    dump.m_UnitTypes[0] = TYPE_KVJ;
    dump.m_UnitTypes[1] = TYPE_KVJ;
    list = bench.model.BuildFromDump(dump);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->front()->m_BoxCode, "44294967295");
    // One controller and two boxes of two halves make 5 entries; entry 3 is the first half of the
    // second box and so has number 01.
    ASSERT_EQ(list->size(), 5u); // two KVJ boxes of two halves, one entry each
    EXPECT_EQ(list->at(3)->m_UnitNo, "#01");
}

TEST(PluginBuilding, ClonesAreDeepCopies)
{
    Bench bench(Column::Voks);
    auto list = bench.model.BuildDefault(counts({{UnitMapKey(0, 0, TYPE_DKC), 2}}));
    ASSERT_NE(list, nullptr);
    // The clone owns its own units: a change to the original doesn't reach it, and it outlives the
    // original. DestroyUnitList takes the pointer by reference and leaves it null.
    auto copy = CConstCtrl::CloneUnitList(*list);
    (*list)[0]->m_BoxCode = "changed";
    EXPECT_EQ((*copy)[0]->m_BoxCode, "");
    CConstCtrl::DestroyUnitList(list);
    EXPECT_EQ(list, nullptr);
    ASSERT_EQ(copy->size(), 2u);
}
