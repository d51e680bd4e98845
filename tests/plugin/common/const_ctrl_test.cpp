/*
 * Checks what a model answers without being edited: its starting state, box data by type, path and
 * domain formulas, names, rack heights and look-ups. Pure formulas run on a bare TestModel, while
 * answers that depend on host settings or view sizes use a Bench. Settings and height texts are
 * changed after the Bench is built, so the model has to read them at the time of the call.
 */
#include "plugin/common/const_ctrl.h"

#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::Column;
using plugin_testkit::TestModel;

TEST(PluginModel, StartsEmptyWithTenRacksOf42)
{
    TestModel model(Column::Voks);
    for (int r = 0; r < RACK_LIMIT; ++r) EXPECT_EQ(model.m_nRackHeight[r], 42);
    EXPECT_TRUE(model.m_pUnitList->empty());
    EXPECT_TRUE(model.m_pBaseList->empty());
    EXPECT_EQ(model.m_nEditMode, 0);
    EXPECT_EQ(model.m_b2Ctl, 0);
    EXPECT_EQ(model.m_bSvp, 0);
    EXPECT_EQ(model.m_Selected.kind, SelectedUnit::Kind::None);
    EXPECT_EQ(model.m_dwErrorCode, 0u);
}

// Being found and having a count are separate answers: Mn finds the hub type with maximum and
// group 0, while a drive box the model lacks gives no value at all. That is why the loop skips the
// counts when the optional is empty.
TEST(PluginModel, DriveBoxRowsAnswerForControllersAndHubBoxes)
{
    struct Case {
        Column column;
        std::uint32_t type;
        bool found;
        unsigned max, group;
    };
    const Case cases[] = {
        {Column::Voks, 0x100, true, 2, 2},  {Column::Hn, 0x100, true, 1, 1},
        {Column::Voks, 0x400, true, 2, 2},  {Column::Mn, 0x400, true, 0, 0},
        {Column::Voks, 0x207, true, 32, 4}, {Column::Voks, 0x10207, true, 32, 4}, // only the low 16 bits count
        {Column::Voks, 0x201, false, 0, 0}, {Column::Hn, 0x207, false, 0, 0},
    };
    for (const Case& c : cases) {
        Bench bench(c.column);
        const auto info = bench.model.FindDriveBoxInfo(c.type);
        ASSERT_EQ(info.has_value(), c.found) << std::hex << c.type;
        if (!info) continue;
        EXPECT_EQ(info->maxCount(), c.max) << std::hex << c.type;
        EXPECT_EQ(info->groupSize(), c.group) << std::hex << c.type;
    }
}

// Parts are the records one box takes in the unit list. Controllers (0x100) and hub boxes (0x400)
// answer -1 instead of 0 or 1, yet they still have a height for stacking.
TEST(PluginModel, PartCountsAndHeightsByType)
{
    struct Case {
        std::uint16_t type;
        int parts, height;
    };
    const Case cases[] = {
        {0x200, 1, 2}, {0x201, 1, 2}, {0x202, 2, 4}, {0x203, 1, 5},  {0x205, 1, 4},  {0x206, 1, 4},
        {0x207, 2, 2}, {0x208, 2, 2}, {0x209, 2, 2}, {0x100, -1, 4}, {0x400, -1, 1},
    };
    TestModel model(Column::Voks);
    for (const Case& c : cases) {
        EXPECT_EQ(CConstCtrl::GetPartCount(c.type), c.parts) << std::hex << c.type;
        EXPECT_EQ(model.unitHeight(c.type), c.height) << std::hex << c.type;
    }
}

// Paths change controller every two and pair every four: path 6 gives pair 6 / 4 = 1 and
// controller 6 / 2 % 2 = 1. A domain starts at its index times the capacity, so domain 1 begins at
// 64 for Voks; Mn adds one more capacity, giving 50 and 100.
TEST(PluginModel, BaseFormulasOfPathsCapacityAndDomains)
{
    TestModel voks(Column::Voks);
    voks.m_nModelCode = 0x100;
    const int ports[] = {0, 0, 0, 0, 1, 1, 1, 1};
    const int ctls[] = {0, 0, 1, 1, 0, 0, 1, 1};
    for (int path = 0; path < 8; ++path) {
        EXPECT_EQ(voks.PairFromIndex(path), ports[path]) << path;
        EXPECT_EQ(voks.ControllerFromIndex(path), ctls[path]) << path;
    }
    struct Case {
        Column column;
        int capacity, domain0, domain1;
    };
    const Case cases[] = {
        {Column::Voks, 64, 0, 64}, // weighted: each half counts
        {Column::Hn, 4, 0, 4},     // two-half boxes count once: half the paths
        {Column::Mh4, 50, 0, 50},
        {Column::Mn, 50, 50, 100}, // title variant: numbers start one domain on
    };
    for (const Case& c : cases) {
        Bench bench(c.column);
        EXPECT_EQ(bench.model.GetMaxBoxesPerDomain(), c.capacity);
        EXPECT_EQ(bench.model.GetDomainStart(0), c.domain0);
        EXPECT_EQ(bench.model.GetDomainStart(1), c.domain1);
    }
}

// The type name of a controller follows the series name, not the controller name. Types without a
// row, and a controller row outside the known ones, give an empty string rather than an error.
TEST(PluginModel, NamesComeFromTheHostRows)
{
    Bench voks(Column::Voks);
    voks.settings.setCtlName(15, "VOKS E");
    EXPECT_EQ(voks.model.GetSeriesName(), "VOKS E"); // the controller name of the model class is "DKC"
    EXPECT_EQ(voks.model.GetControllerName(), "DKC");
    EXPECT_EQ(voks.model.GetTypeDisplayName(TYPE_DKC), "VOKS E");
    voks.settings.setBoxName(7, "KVH-X");
    EXPECT_EQ(voks.model.GetTypeDisplayName(TYPE_KVH), "KVH-X");
    EXPECT_EQ(voks.model.GetTypeDisplayName(TYPE_KVN), "KVN");
    EXPECT_EQ(voks.model.GetTypeDisplayName(0x20A), "");
    EXPECT_EQ(voks.model.GetTypeDisplayName(0x300), "");
    voks.model.m_nCtlRow = 21; // a code no model has
    EXPECT_EQ(voks.model.GetTypeDisplayName(TYPE_DKC), "");
}

TEST(PluginModel, HubBoxesOnlyWhenTheModelHasThemAndTheNameIsNotOff)
{
    Bench voks(Column::Voks);
    EXPECT_TRUE(voks.model.HasKvnBox());
    voks.settings.setKvnName("off");
    EXPECT_FALSE(voks.model.HasKvnBox());
    voks.settings.setKvnName("Hub");
    EXPECT_TRUE(voks.model.HasKvnBox());
    Bench hn(Column::Hn);
    EXPECT_FALSE(hn.model.HasKvnBox());
}

// Leading blanks are skipped, reading stops at the first character that is no digit, and text
// without a number gives 0. Too large a number stops at 2147483647 instead of wrapping. The usable
// height is cut to 54 but has no lower bound, so -3 stays -3.
TEST(PluginModel, RackHeightBoxesReadAsADialogIntegerCappedForStacking)
{
    struct Case {
        const char* text;
        int typed, usable;
    };
    const Case cases[] = {
        {"42", 42, 42}, {"", 0, 0},     {"ab", 0, 0},   {"7x", 7, 7},
        {" 9", 9, 9},   {"-3", -3, -3}, {"99", 99, 54}, {"99999999999", 2147483647, 54},
    };
    Bench bench(Column::Voks);
    for (const Case& c : cases) {
        bench.physical.heights[3] = c.text;
        EXPECT_EQ(bench.model.typedRackHeight(3), c.typed) << '"' << c.text << '"';
        EXPECT_EQ(bench.model.usableRackHeight(3), c.usable) << '"' << c.text << '"';
    }
}

// The two numbers are the racks and paths of the view. Voks is limited by its view, down to 0
// paths, while Hn stops at its own 5 racks and 8 paths.
TEST(PluginModel, ShownRacksAndPathsAreTheSmallerOfModelAndView)
{
    Bench voks(Column::Voks, 4, 0);
    EXPECT_EQ(voks.model.GetShownRackCount(), 4);
    EXPECT_EQ(voks.model.GetShownPathCount(), 0);
    Bench hn(Column::Hn, 10, 20);
    EXPECT_EQ(hn.model.GetShownRackCount(), 5);
    EXPECT_EQ(hn.model.GetShownPathCount(), 8);
}

// Four controllers fill indexes and slots 0 to 3 and count as two pairs. The box in slot 4 has its
// halves at indexes 4 and 5, and the cell look-up must return the first. Look-ups also store the
// list position in m_Index, which the checks read right after each call. A miss returns null.
TEST(PluginModel, LookUpsFindTheFirstMatchAndRefreshListIndexes)
{
    Bench bench(Column::Voks);
    bench.model.m_pUnitList =
        bench.model.BuildDefault({{UnitMapKey(0, 0, TYPE_DKC).value, 4}, {UnitMapKey(0, 0, TYPE_KVH).value, 4}});
    ASSERT_TRUE(bench.model.m_pUnitList);
    CConstData* dkc3 = bench.model.FindController(3);
    ASSERT_NE(dkc3, nullptr);
    EXPECT_EQ(dkc3->m_Index, 3);
    EXPECT_EQ(bench.model.FindController(4), nullptr);
    EXPECT_EQ(bench.model.GetPairsInUse(), 2);

    CConstData* cell = bench.model.FindUnitAtCell(0, 4); // the first record of the cell: half 0
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->m_Half, 0);
    EXPECT_EQ(cell->m_Index, 4);
    CConstData* placed = bench.model.FindUnitAtPath(0, 5, 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->m_UnitNo, "#005");
    EXPECT_EQ(bench.model.FindUnitAtPath(1, 5, 0), nullptr);
    EXPECT_EQ(bench.model.GetUnitDomain(*placed), 0);
}
