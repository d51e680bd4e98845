/*
 * Exercises edits of a rack layout: checking a cell, inserting, removing, dragging, rebuilding
 * from counts, resetting, switching the edit mode and creating views. Most tests fill a Bench
 * through rebuild, edit its model, then compare the unit list, the message ids recorded by the
 * host and the log of view calls. Because take() hands over the log and empties it, a test that
 * edits twice must take in between to tell the calls apart. Refused edits are expected to leave
 * both the list and the log as they were.
 */
#include "plugin/common/const_ctrl.h"

#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::CallLog;
using plugin_testkit::Column;

namespace {

using plugin_testkit::Counts;
using plugin_testkit::counts;

// ASSERT_TRUE needs a function returning void, and on failure it leaves only rebuild: the calling
// test is marked as failed but still runs on.
void rebuild(Bench& bench, Counts entries)
{
    ASSERT_TRUE(plugin_testkit::build(bench, entries));
}

// Controllers take slots 0 and 1 at 4 units each, so the KVH boxes in slots 2 to 5 start at unit
// 8. A KVH box is two records, one per half: the list holds 2 + 4 * 2 = 10 records, and the first
// record added later gets index 10.
const Counts VOKS_ROW = {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}};

// Sets bit 14 in each id, the form in which the host records them. The ids used here are below
// 16384, so the OR acts as an addition: 16145 becomes 32529.
std::vector<unsigned> ids(std::initializer_list<unsigned> japanese)
{
    std::vector<unsigned> out;
    for (const unsigned id : japanese) out.push_back(id | 0x4000);
    return out;
}

} // namespace

TEST(PluginCellFit, PlacesAndRefusals)
{
    struct Case {
        const char* what;
        const char* height; // of rack 0
        Place place;
        std::uint16_t type;
        int result;
        // The start unit is written back even when an occupied slot or a low rack refuses the box;
        // a group running past the last slot leaves the 0 it came with.
        int upos;
        std::vector<unsigned> shown;
    };
    // An empty slot counts as 2 units. With boxes in slots 2, 3, 4 and 9, slot 5 starts at 8 + 3 *
    // 2 = 14, slot 6 at 16 and slot 10 at 24, too high for a rack of 20. KVH boxes go in by fours:
    // from slot 6 they need 6 to 9 and meet the box in 9, from slot 24 they would need 27, one
    // past the last slot.
    const Case cases[] = {
        {"an empty rack, slot 3", "42", {1, 3, 0}, TYPE_KVB, 0, 6, {}},
        {"a gap below the highest slot, room for four", "42", {0, 5, 0}, TYPE_KVH, 0, 14, {}},
        {"an occupied slot among the group's four", "42", {0, 6, 0}, TYPE_KVH, -1, 16, ids({16145})},
        {"above the highest slot, rack too low", "20", {0, 10, 0}, TYPE_KVH, -1, 24, ids({16155})},
        {"the group would pass the last slot", "42", {1, 24, 0}, TYPE_KVH, -1, 0, ids({16145})},
    };
    for (const Case& c : cases) {
        Bench bench(Column::Voks);
        rebuild(bench, VOKS_ROW);
        for (auto& u : *bench.model.m_pUnitList)
            if (u->m_Slot == 5) u->m_Slot = 9; // the last box of the row stands four slots up
        bench.physical.heights[0] = c.height;
        // CheckCellFit writes to its argument, so the const case is copied first.
        Place place = c.place;
        EXPECT_EQ(bench.model.CheckCellFit(place, c.type), c.result) << c.what;
        EXPECT_EQ(place.upos, c.upos) << c.what;
        EXPECT_EQ(bench.host.helpIds(), c.shown) << c.what;
    }
}

// The fit check puts unit 16 into the place that InsertUnits then receives. The new row is depth
// 1, and its numbers run on per half: depth 1 * 8 paths + path 7 gives #015. Its last box stands
// three slots further up, at 16 + 3 * 2 = 22. Cells are redrawn once per record, hence twice per
// box.
TEST(PluginInsert, AddsTheNextRowAndRedrawsItsCells)
{
    Bench bench(Column::Voks);
    rebuild(bench, VOKS_ROW);
    Place place{0, 6, 0};
    ASSERT_EQ(bench.model.CheckCellFit(place, TYPE_KVH), 0);
    ASSERT_EQ(bench.model.InsertUnits(place, 0, 0, TYPE_KVH), 0);
    const UnitList& list = *bench.model.m_pUnitList;
    ASSERT_EQ(list.size(), 18u);
    EXPECT_EQ(plugin_testkit::describe(*list[10]), "0/6@16 KVH #008 p0/d1 h0 n0");
    EXPECT_EQ(plugin_testkit::describe(*list[17]), "0/9@22 KVH #015 p7/d1 h1 n1");
    EXPECT_EQ(bench.take(),
              (CallLog{"phys cell 0/6", "phys cell 0/6", "phys cell 0/7", "phys cell 0/7", "phys cell 0/8",
                       "phys cell 0/8", "phys cell 0/9", "phys cell 0/9", "options", "logi update"}));
}

// InsertUnits is called here without a fit check before it, so it has to refuse by itself, and
// before it adds or draws anything. 32 boxes are already eight rows of four, and one more row
// would make 36. A group from slot 25 would need slots 25 to 28.
TEST(PluginInsert, RefusalsChangeNothing)
{
    struct Case {
        const char* what;
        Counts built;
        Place place;
        std::uint16_t type;
        unsigned shown;
    };
    const Case cases[] = {
        {"a ninth KVH row over the maximum",
         {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 32}},
         {1, 0, 0},
         TYPE_KVH,
         16149},
        {"a group that would pass slot 26", VOKS_ROW, {1, 25, 50}, TYPE_KVH, 16145},
    };
    for (const Case& c : cases) {
        Bench bench(Column::Voks);
        rebuild(bench, c.built);
        const std::string before = bench.layout();
        EXPECT_EQ(bench.model.InsertUnits(c.place, 0, 0, c.type), -1) << c.what;
        EXPECT_EQ(bench.layout(), before) << c.what;
        EXPECT_EQ(bench.host.helpIds(), ids({c.shown})) << c.what;
        EXPECT_EQ(bench.take(), CallLog{}) << c.what;
    }
}

// Both halves of a KVJ box share one number, while paths still count per half. Two boxes use paths
// 0 to 3, so the third is #02 on paths 4 and 5. It starts at 4 + 2 * 2 = 8, and the list grows to
// 1 + 3 * 2 = 7 records.
TEST(PluginInsert, AnUnweightedTwoHalfBoxTakesTheNextNumber)
{
    Bench bench(Column::Hn, 5);
    rebuild(bench, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 2}});
    Place place{0, 3, 0};
    ASSERT_EQ(bench.model.CheckCellFit(place, TYPE_KVJ), 0);
    ASSERT_EQ(bench.model.InsertUnits(place, 0, 0, TYPE_KVJ), 0);
    const UnitList& list = *bench.model.m_pUnitList;
    ASSERT_EQ(list.size(), 7u);
    EXPECT_EQ(plugin_testkit::describe(*list[5]), "0/3@8 KVJ #02 p4/d0 h0 n0");
    EXPECT_EQ(plugin_testkit::describe(*list[6]), "0/3@8 KVJ #02 p5/d0 h1 n0");
}

// One call adds two units in neighbouring slots. The controllers continue the numbering at #2
// although they stand in another rack, while the hub boxes start at #0. A hub box is 1 unit high,
// so the second one follows at 9. The list grows to 10 + 2 + 2 = 14.
TEST(PluginInsert, AControllerPairAndTheHubBoxes)
{
    Bench bench(Column::Voks);
    rebuild(bench, VOKS_ROW);
    ASSERT_EQ(bench.model.InsertUnits({1, 0, 0}, 1, 0, TYPE_DKC), 0);
    ASSERT_EQ(bench.model.InsertUnits({1, 2, 8}, 0, 0, TYPE_KVN), 0);
    const UnitList& list = *bench.model.m_pUnitList;
    ASSERT_EQ(list.size(), 14u);
    EXPECT_EQ(plugin_testkit::describe(*list[10]), "1/0@0 DKC #2");
    EXPECT_EQ(plugin_testkit::describe(*list[11]), "1/1@4 DKC #3");
    EXPECT_EQ(plugin_testkit::describe(*list[12]), "1/2@8 KVN #0");
    EXPECT_EQ(plugin_testkit::describe(*list[13]), "1/3@9 KVN #1");
}

// Naming one half is enough to remove all eight records of its depth, here 18 - 8 = 10 left. Path
// 3 at depth 1 is the second half of the box in slot 7. Each box clears its physical cell once and
// then its two logical cells, written as path/depth.
TEST(PluginRemove, ADriveBoxTakesItsWholeDepthRow)
{
    Bench bench(Column::Voks);
    rebuild(bench, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 8}});
    bench.model.RemoveUnit(*bench.model.FindUnitAtPath(0, 3, 1));
    EXPECT_EQ(bench.model.m_pUnitList->size(), 10u);
    EXPECT_EQ(bench.model.FindUnitAtPath(0, 0, 1), nullptr);
    EXPECT_NE(bench.model.FindUnitAtPath(0, 7, 0), nullptr);
    EXPECT_EQ(bench.take(),
              (CallLog{"phys cell 0/6", "logi cell 0/1", "logi cell 1/1", "phys cell 0/7", "logi cell 2/1",
                       "logi cell 3/1", "phys cell 0/8", "logi cell 4/1", "logi cell 5/1", "phys cell 0/9",
                       "logi cell 6/1", "logi cell 7/1", "logi update"}));
}

// The table is filled with 1 beforehand so that both a missed and an excess clearing show.
// Removing controller 3 also takes its partner 2, and only those two rows become 0.
TEST(PluginRemove, AControllerPairClearsItsChbKinds)
{
    Bench bench(Column::Voks);
    rebuild(bench, {{UnitMapKey(0, 0, TYPE_DKC), 4}});
    for (auto& dkc : bench.model.m_ChbKinds)
        for (auto& ctl : dkc) ctl.fill(1);
    bench.model.RemoveUnit(*bench.model.FindController(3));
    EXPECT_EQ(bench.layout(), "0/0@0 DKC #0\n0/1@4 DKC #1\n");
    for (int dkc = 0; dkc < 6; ++dkc)
        for (int ctl = 0; ctl < 2; ++ctl)
            for (int slot = 0; slot < 4; ++slot)
                EXPECT_EQ(bench.model.m_ChbKinds[dkc][ctl][slot], dkc == 2 || dkc == 3 ? 0 : 1) << dkc;
    EXPECT_EQ(bench.take(), (CallLog{"phys cell 0/2", "phys cell 0/3", "options", "logi update"}));
}

// Index 0 is the controller and indexes 1 and 2 are the halves of the first box, so removing index
// 2 must take index 1 along. The remaining box keeps its number, slot and paths but moves down to
// indexes 1 and 2. After the second removal the list has one record, and index 1 throws.
TEST(PluginRemove, AtAHalfOneTakesExactlyItsBox)
{
    Bench bench(Column::Hn);
    rebuild(bench, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVJ), 2}});
    bench.model.RemoveUnitAt(2);
    EXPECT_EQ(bench.layout(), "0/0@0 DKC \n0/2@6 KVJ #01 p2/d0 h0 n0\n0/2@6 KVJ #01 p3/d0 h1 n0\n");
    bench.model.RemoveUnitAt(1);
    EXPECT_EQ(bench.layout(), "0/0@0 DKC \n");
    EXPECT_THROW(bench.model.RemoveUnitAt(1), std::out_of_range);
}

TEST(PluginDrop, MovesAndExchanges)
{
    struct Case {
        const char* what;
        Column column;
        Counts built;
        Place from, to;
        bool moved;
        const char* after; // the rack/slot of every unit, or "" when nothing changes
        std::vector<unsigned> shown;
    };
    const Counts mh4Mix = {
        {UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVH), 1}, {UnitMapKey(0, 0, TYPE_KVB), 1}};
    const Counts mh4Pair = {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}};
    // The occupied cell supplies what moves, whichever end the drag began at, and the whole row
    // shifts by the same distance. Dropping empty slot 12 on the box in slot 3 shifts by 9, so
    // slots 2 to 5 become 11 to 14. Dragging slot 5 to 10 shifts by 5 and would need 7 to 10,
    // where the second row stands. A controller moves alone. Two empty cells, or boxes that cannot
    // be exchanged, are refused without a message.
    const Case cases[] = {
        {"a row onto an empty cell",
         Column::Voks,
         VOKS_ROW,
         {0, 2},
         {0, 10},
         true,
         "0/0 0/1 0/10 0/10 0/11 0/11 0/12 0/12 0/13 0/13",
         {}},
        {"an empty cell onto a row",
         Column::Voks,
         VOKS_ROW,
         {0, 12},
         {0, 3},
         true,
         "0/0 0/1 0/11 0/11 0/12 0/12 0/13 0/13 0/14 0/14",
         {}},
        {"a row onto cells of another row",
         Column::Voks,
         {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 8}},
         {0, 5},
         {0, 10},
         false,
         "",
         ids({16145})},
        {"a row past half the rack", Column::Voks, VOKS_ROW, {0, 2}, {0, 18}, false, "", ids({16145})},
        {"a row onto a rack not shown", Column::Voks, VOKS_ROW, {0, 2}, {10, 0}, false, "", ids({16145})},
        {"a controller onto the last slot",
         Column::Voks,
         VOKS_ROW,
         {0, 0},
         {0, 26},
         true,
         "0/26 0/1 0/2 0/2 0/3 0/3 0/4 0/4 0/5 0/5",
         {}},
        {"a controller past the last slot", Column::Voks, VOKS_ROW, {0, 0}, {0, 27}, false, "", ids({16145})},
        {"a controller onto a box", Column::Voks, VOKS_ROW, {0, 0}, {0, 3}, false, "", ids({16159})},
        {"two empty cells", Column::Voks, VOKS_ROW, {0, 9}, {0, 10}, false, "", {}},
        {"one-unit boxes exchange", Column::Mh4, mh4Pair, {0, 1}, {0, 2}, true, "0/0 0/2 0/1", {}},
        {"a one-unit box and a two-half box do not", Column::Mh4, mh4Mix, {0, 2}, {0, 1}, false, "", {}},
    };
    for (const Case& c : cases) {
        Bench bench(c.column);
        rebuild(bench, c.built);
        const auto places = [&] {
            std::string text;
            for (const auto& u : *bench.model.m_pUnitList)
                text += (text.empty() ? "" : " ") + std::to_string(u->m_Rack) + "/" + std::to_string(u->m_Slot);
            return text;
        };
        const std::string before = places();
        EXPECT_EQ(bench.model.DropOnCell(c.from, c.to), c.moved) << c.what;
        EXPECT_EQ(places(), *c.after ? std::string(c.after) : before) << c.what;
        EXPECT_EQ(bench.host.helpIds(), c.shown) << c.what;
        if (!c.moved) {
            EXPECT_EQ(bench.take(), CallLog{}) << c.what;
        }
    }
}

// A row move empties the old cells once per record, then draws the new ones once per box. An
// exchange leaves no cell empty, so it only draws both units. The unit positions change along with
// the slots: the box now in slot 1 starts at 4, right above the controller.
TEST(PluginDrop, ARowMoveEmptiesTheOldCellsThenDrawsTheNewOnes)
{
    Bench bench(Column::Voks);
    rebuild(bench, VOKS_ROW);
    ASSERT_TRUE(bench.model.DropOnCell({0, 2}, {0, 10}));
    EXPECT_EQ(bench.take(), (CallLog{"phys empty 0/2", "phys empty 0/2", "phys empty 0/3", "phys empty 0/3",
                                     "phys empty 0/4", "phys empty 0/4", "phys empty 0/5", "phys empty 0/5",
                                     "phys unit 0/10", "phys unit 0/11", "phys unit 0/12", "phys unit 0/13"}));
    Bench mh4(Column::Mh4);
    rebuild(mh4, {{UnitMapKey(0, 0, TYPE_DKC), 1}, {UnitMapKey(0, 0, TYPE_KVB), 2}});
    ASSERT_TRUE(mh4.model.DropOnCell({0, 1}, {0, 2}));
    EXPECT_EQ(mh4.take(), (CallLog{"phys unit 0/2", "phys unit 0/1"}));
    EXPECT_EQ(mh4.model.FindUnitAtCell(0, 1)->m_UPos, 4);
}

TEST(PluginCounts, ApplyRebuildsClearsUnusedChbsAndEndsTheEditMode)
{
    Bench bench(Column::Voks);
    rebuild(bench, VOKS_ROW);
    for (auto& dkc : bench.model.m_ChbKinds) dkc[0][0] = 2;
    bench.model.m_nEditMode = 1;
    ASSERT_EQ(
        bench.model.ApplyUnitCounts(counts({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVK), 4}}), 1), 0);
    EXPECT_EQ(plugin_testkit::describe(*bench.model.m_pUnitList->at(2)), "0/2@8 KVK #000 p0/d0 h0 n0");
    for (int dkc = 0; dkc < 6; ++dkc) EXPECT_EQ(bench.model.m_ChbKinds[dkc][0][0], dkc < 2 ? 2 : 0) << dkc;
    EXPECT_EQ(bench.model.m_nEditMode, 0);
    EXPECT_EQ(bench.take(), (CallLog{"logi select 0", "repaint", "options", "logi update", "phys update"}));

    // Two controllers need 4 + 4 = 8 units, more than a rack of 6 offers. The failed call must
    // keep the current list and stay silent towards the views.
    bench.setHeights({"6", "6", "6", "6", "6", "6", "6", "6", "6", "6"});
    const std::string before = bench.layout();
    EXPECT_EQ(bench.model.ApplyUnitCounts(counts({{UnitMapKey(0, 0, TYPE_DKC), 2}}), 1), -1);
    EXPECT_EQ(bench.layout(), before);
    EXPECT_EQ(bench.take(), CallLog{});
}

// Only two racks are shown, so only two heights are written back to the view. The snapshot differs
// from the live state in every restored field, and the log is emptied just before the reset so
// that the removal's calls do not count.
TEST(PluginReset, RestoresTheSnapshot)
{
    Bench bench(Column::Voks, 2);
    rebuild(bench, VOKS_ROW);
    bench.model.m_pBaseList = CConstCtrl::CloneUnitList(*bench.model.m_pUnitList);
    bench.model.m_BaseChbKinds[1][1][2] = 3;
    bench.model.m_nRackHeight[0] = 30;
    bench.model.m_bBase2Ctl = 1;
    bench.model.m_bBaseSvp = 1;
    bench.model.m_nBaseEditMode = 2;
    const std::string base = bench.layout();

    bench.model.RemoveUnit(*bench.model.FindUnitAtPath(0, 0, 0));
    bench.model.m_ChbKinds[0][0][0] = 1;
    bench.model.m_nEditMode = 1;
    bench.take();
    bench.model.ResetToBase();
    EXPECT_EQ(bench.layout(), base);
    EXPECT_EQ(bench.model.m_ChbKinds, bench.model.m_BaseChbKinds);
    EXPECT_EQ(bench.model.m_b2Ctl, 1);
    EXPECT_EQ(bench.model.m_bSvp, 1);
    EXPECT_EQ(bench.model.m_nEditMode, 2);
    EXPECT_EQ(bench.physical.heights[0], "30");
    EXPECT_EQ(bench.take(), (CallLog{"phys height 0=30", "phys height 1=42", "logi select 0", "repaint", "repaint",
                                     "options", "logi update", "phys update"}));
    // The restored list must be a copy: if it shared units with the snapshot, later edits would
    // alter what the next reset brings back.
    bench.model.m_pUnitList->front()->m_BoxCode = "changed";
    EXPECT_EQ(bench.model.m_pBaseList->front()->m_BoxCode, "");
}

// Leaving mode 1 clears the logical selection, leaving mode 2 the physical one; mode 0 has none to
// clear. Setting the current mode again must not even repaint.
TEST(PluginEditMode, TheOldSideLosesItsSelection)
{
    struct Case {
        int from, to;
        CallLog calls;
    };
    const Case cases[] = {
        {0, 1, {"repaint"}},
        {2, 1, {"phys select 0", "repaint"}},
        {1, 2, {"logi select 0", "repaint"}},
        {1, 0, {"logi select 0", "repaint"}},
        {2, 0, {"phys select 0", "repaint"}},
        {1, 1, {}},
        {0, 0, {}},
    };
    for (const Case& c : cases) {
        Bench bench(Column::Voks);
        bench.model.m_nEditMode = c.from;
        bench.model.SetEditMode(c.to);
        EXPECT_EQ(bench.model.m_nEditMode, c.to);
        EXPECT_EQ(bench.take(), c.calls) << c.from << " -> " << c.to;
    }
}

namespace {

// Owns the views its factories make; the model only gets a raw pointer to them.
struct RecordingFrame : IViewFrame {
    void activateView() override { ++activated; }
    int activated = 0;
    std::unique_ptr<ILogicalView> logical;
    std::unique_ptr<IPhysicalView> physical;
    CallLog log;
};

// The cast is unchecked, so this factory may only be used with a RecordingFrame.
ILogicalView* makeLogical(IViewFrame& frame, CConstCtrl&)
{
    auto& f = static_cast<RecordingFrame&>(frame);
    f.logical = std::make_unique<plugin_testkit::RecordingLogicalView>(f.log, 8);
    return f.logical.get();
}

IPhysicalView* makePhysical(IViewFrame& frame, CConstCtrl&)
{
    auto& f = static_cast<RecordingFrame&>(frame);
    f.physical = std::make_unique<plugin_testkit::RecordingPhysicalView>(f.log, 3);
    return f.physical.get();
}

} // namespace

// A null second argument marks the first model, whose two views each activate their frame. The
// view's 3 racks limit the shown count. A model created after another still gets its view, but
// leaves the frame inactive.
TEST(PluginViews, FactoriesCreateTheViewsAndOnlyTheFirstModelActivatesThem)
{
    plugin_testkit::TestModel first(Column::Voks);
    first.m_LogiViewFactory = makeLogical;
    first.m_PhysiViewFactory = makePhysical;
    RecordingFrame logiFrame;
    RecordingFrame physiFrame;
    first.CreateLogicalView(logiFrame, nullptr);
    first.CreatePhysicalView(physiFrame, nullptr);
    EXPECT_EQ(first.GetLogicalView(), logiFrame.logical.get());
    EXPECT_EQ(first.GetShownRackCount(), 3);
    EXPECT_EQ(first.GetShownPathCount(), 8);
    EXPECT_EQ(logiFrame.activated + physiFrame.activated, 2);

    plugin_testkit::TestModel next(Column::Voks);
    next.m_LogiViewFactory = makeLogical;
    RecordingFrame other;
    next.CreateLogicalView(other, &first);
    EXPECT_NE(next.GetLogicalView(), nullptr);
    EXPECT_EQ(other.activated, 0);
}
