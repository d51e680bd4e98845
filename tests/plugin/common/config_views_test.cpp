// What the configuration views share: cell ids and places, the drag payload,
// the function-key routing, the fonts and the logical view base.
#include "plugin/common/const_logi_view.h"
#include "plugin/common/const_physi_view.h"
#include "plugin/common/logi_table_view.h"

#include "plugin/common/const_ctrl.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace plugin;
using plugin_testkit::Bench;
using plugin_testkit::CallLog;
using plugin_testkit::Column;

namespace {

// Both ids are a base plus 32 times the first coordinate plus the second, so the second must stay
// below 32 for the place to be read back. Physical (9, 26) is 6144 + 288 + 26 = 6458. Logical (7,
// 20) is 4352 + 224 + 20 = 4596, below 6144, so the id alone tells which side a cell belongs to.
TEST(UnitCells, IdsAndPlacesBothWays)
{
    EXPECT_EQ(physicalCellId(9, 26), 6144 + 32 * 9 + 26);
    EXPECT_EQ(cellPlace(physicalCellId(9, 26)), (CellPlace{9, 26}));
    EXPECT_EQ(logicalCellId(7, 20), 4352 + 32 * 7 + 20);
    EXPECT_EQ(cellPlace(logicalCellId(7, 20)), (CellPlace{7, 20}));
    EXPECT_TRUE(isPhysicalCellId(6144));
    EXPECT_FALSE(isPhysicalCellId(logicalCellId(7, 20)));
}

// The id is copied as raw memory, so writer and reader must share a byte order. The reader wants
// exactly four bytes: three or five give nullopt instead of a wrong cell.
TEST(UnitCells, PayloadIsTheIdInFourBytesOfMachineOrder)
{
    const std::string bytes = unitDragPayload(physicalCellId(9, 26));
    ASSERT_EQ(bytes.size(), 4u);
    std::int32_t raw = 0;
    std::memcpy(&raw, bytes.data(), 4);
    EXPECT_EQ(raw, physicalCellId(9, 26));
    EXPECT_EQ(unitDragId(bytes), physicalCellId(9, 26));
    EXPECT_EQ(unitDragId(bytes.substr(0, 3)), std::nullopt);
    EXPECT_EQ(unitDragId(bytes + 'x'), std::nullopt);
    EXPECT_STREQ(UNIT_DRAG_FORMAT, "NELKTOOL.UnitCtrlId.Format");
}

// A click on a cell of the side not being edited asks first; taken, that side
// is edited, the other's selection cleared and Create enabled.
TEST(UnitCells, ClickOnTheSideNotEditedAsksThenEnablesCreate)
{
    struct Row {
        ViewKind clicked;
        int answer;
        unsigned question;
        int modeAfter;
        bool createOn;
    };
    // Edit mode 1 is the logical side and 2 the physical one. Each row starts in the mode of the
    // side not clicked, so OK changes the mode and Cancel leaves it as it was.
    const Row rows[] = {
        {ViewKind::Logical, platform::button::OK, 16130, 1, true},
        {ViewKind::Physical, platform::button::OK, 16129, 2, true},
        {ViewKind::Logical, platform::button::CANCEL, 16130, 2, false},
        {ViewKind::Physical, platform::button::CANCEL, 16129, 1, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clicked == ViewKind::Logical ? "logical cell" : "physical cell");
        Bench bench(Column::Voks);
        ASSERT_TRUE(plugin_testkit::build(bench, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}}));
        UnitDragSession session;
        CConstPhysiView physical(bench.model, session);
        CConstLogiView logical(bench.model, session, 12544 + 8); // a form with path cells
        // The clicked view reaches the other one through these model pointers, so real views
        // replace the bench's own for the length of the case.
        bench.model.m_pPhysiView = &physical;
        bench.model.m_pLogiView = &logical;
        physical.OnInitialUpdate();
        logical.OnInitialUpdate();
        const bool onLogical = r.clicked == ViewKind::Logical;
        const int other = onLogical ? physicalCellId(0, 0) : logicalCellId(0, 0);
        const int mine = onLogical ? logicalCellId(0, 0) : physicalCellId(0, 0);
        CConstView& otherView = onLogical ? static_cast<CConstView&>(physical) : logical;
        CConstView& view = onLogical ? static_cast<CConstView&>(logical) : physical;
        bench.model.m_nEditMode = onLogical ? 2 : 1;
        otherView.SetSelectColor(other);
        // Setting up the views and the selection may log calls too; taking the log here leaves
        // only those of the click to be counted.
        bench.take();
        bench.host.boxes.answers = {r.answer};
        // The answer ends the click: even after OK no drag may start, so a call to this runner
        // fails the test.
        struct NoDrag : ICellDragRunner {
            bool run(int) override
            {
                ADD_FAILURE() << "no drag after the question";
                return false;
            }
        } noDrag;
        view.cell(mine)->OnLButtonDown(noDrag);
        ASSERT_EQ(bench.host.boxes.shown.size(), 1u);
        // The mask drops the flag bits above bit 13, such as the 0x4000 that other tests see in a
        // help id; 16129 and 16130 fit below it.
        EXPECT_EQ(bench.host.boxes.shown[0].helpId & 0x3FFF, r.question);
        EXPECT_EQ(bench.model.m_nEditMode, r.modeAfter);
        const CallLog log = bench.take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "create on"), r.createOn ? 1 : 0);
        EXPECT_EQ(otherView.selectedId(), r.createOn ? 0 : other);
        EXPECT_EQ(view.selectedId(), 0) << "the first click only switches sides";
        // The two views are declared after the bench and so are destroyed before it. Giving the
        // model its own views back keeps it from holding pointers to dead objects.
        bench.model.m_pPhysiView = &bench.physical;
        bench.model.m_pLogiView = &bench.logical;
    }
}

TEST(ViewKeys, FunctionKeysRoutedPerPane)
{
    using K = KeyTarget;
    using A = KeyAction;
    struct Row {
        int key;
        ViewKeyRoute logical, physical;
    };
    // An empty route means the key does nothing in that pane. A key for the other pane is posted
    // to it, while a pane handles its own key directly: F8 and F12 repaint, F9 refills the
    // physical view from the model. F13 stands for a key outside the table.
    const Row rows[] = {
        {1, {K::Dialog, A::Post}, {K::Dialog, A::Post}},
        {4, {K::Dialog, A::Post}, {K::Dialog, A::Post}},
        {5, {}, {K::Logical, A::Post}},
        {7, {}, {K::Logical, A::Post}},
        {8, {K::Logical, A::Repaint}, {K::Logical, A::Post}},
        {9, {K::Physical, A::Post}, {K::Physical, A::Refill}},
        {10, {K::Physical, A::Post}, {}},
        {11, {K::Physical, A::Post}, {}},
        {12, {K::Physical, A::Post}, {K::Physical, A::Repaint}},
        {13, {}, {}},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(routeFunctionKey(ViewKind::Logical, r.key), r.logical) << "F" << r.key;
        EXPECT_EQ(routeFunctionKey(ViewKind::Physical, r.key), r.physical) << "F" << r.key;
    }
}

TEST(ViewKeys, F9InTheLogicalViewRefillsThePhysicalViewAndF1GoesToTheDialog)
{
    Bench bench(Column::Voks);
    ASSERT_TRUE(plugin_testkit::build(bench, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}}));
    UnitDragSession session;
    CConstPhysiView physical(bench.model, session);
    CConstLogiView logical(bench.model, session, 12544, 0);
    bench.model.m_pPhysiView = &physical;
    bench.model.m_pLogiView = &logical;
    physical.OnInitialUpdate();
    logical.OnInitialUpdate();
    // An inconsistent cell: F9 restores it from the model.
    physical.emptyCellText(0, 0);
    std::vector<int> posted;
    logical.postToDialog = [&](int key) { posted.push_back(key); };
    int repaints = 0;
    physical.onInvalidate = [&] { ++repaints; };
    // F5 has no route from the logical view, so the emptied cell must stay empty; this proves that
    // the refill below comes from F9.
    logical.handleKey(5);
    EXPECT_EQ(physical.cellText(physicalCellId(0, 0)), "");
    logical.handleKey(9);
    EXPECT_NE(physical.cellText(physicalCellId(0, 0)), "");
    logical.handleKey(1);
    EXPECT_EQ(posted, std::vector<int>{1});
    // The refill may have invalidated the view as well, so the count restarts before F12 is
    // tested.
    repaints = 0;
    physical.handleKey(12);
    EXPECT_EQ(repaints, 1);
    bench.model.m_pPhysiView = &bench.physical;
    bench.model.m_pLogiView = &bench.logical;
}

// Sizes are in tenths of a point, 70 being 7 pt. They don't shrink in proportion to the scale: 70
// at 100 % becomes 62 at 125 %, not 56, so the sizes can't be replaced by one division.
TEST(ViewFonts, CellFontByLanguageAndScale)
{
    EXPECT_EQ(viewCellFont(1, 100), (platform::FontSpec{"Courier New", 70}));
    EXPECT_EQ(viewCellFont(0, 100), (platform::FontSpec{"MS Gothic", 75}));
    EXPECT_EQ(viewCellFont(1, 125), (platform::FontSpec{"Courier New", 62}));
    EXPECT_EQ(viewCellFont(0, 150), (platform::FontSpec{"MS Gothic", 74}));
    EXPECT_EQ(viewLabelFont(1).tenthsOfPoint, 78);
}

TEST(LogicalViewBase, PathGridDragOverAndScrollWidth)
{
    Bench bench(Column::Voks, 10, 8);
    ASSERT_TRUE(plugin_testkit::build(bench, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}}));
    UnitDragSession session;
    // A form with eight path columns.
    CConstLogiView view(bench.model, session, 12544 + 8);
    EXPECT_EQ(view.GetPathCount(), 8);
    bench.model.m_pLogiView = &view;
    view.OnInitialUpdate();
    EXPECT_EQ(view.cellText(logicalCellId(1, 0)), bench.model.GetUnitLine(*bench.model.FindUnitAtPath(0, 1, 0)));
    EXPECT_EQ(view.scrollWidth(), -1) << "every path shown: the form's own width";
    using D = CConstView::DragOver;
    // Mode 2 edits the physical side, so the logical view refuses the drop and doesn't scroll
    // either.
    bench.model.m_nEditMode = 2;
    EXPECT_EQ(view.dragOver(100, 900), D{});
    bench.model.m_nEditMode = 1;
    // The second value is the scroll direction: -1 to the left, 0 for none, 1 to the right. In a
    // view 900 wide, 380 is still inside and 381 already scrolls.
    EXPECT_EQ(view.dragOver(74, 900), (D{true, -1}));
    EXPECT_EQ(view.dragOver(380, 900), (D{true, 0}));
    EXPECT_EQ(view.dragOver(381, 900), (D{true, 1})) << "the fixed edge, whatever the width";
    view.SetSelectColor(logicalCellId(0, 0));
    EXPECT_EQ(view.cellColour(logicalCellId(0, 0)), CELL_SELECTED);
    EXPECT_EQ(view.cellColour(logicalCellId(0, 1)), CELL_NORMAL);
    bench.model.m_pLogiView = &bench.logical;

    // Four paths on a form with eight columns: paths 0 to 3 have cells to show, and the cell of
    // path 4 exists in the grid but is hidden.
    Bench four(Column::Mn); // four paths
    CConstLogiView narrow(four.model, session, 12544 + 8);
    four.model.m_pLogiView = &narrow;
    narrow.OnInitialUpdate();
    EXPECT_EQ(narrow.scrollWidth(), 0);
    EXPECT_FALSE(narrow.grid().find(logicalCellId(4, 0))->shown);
    four.model.m_pLogiView = &four.logical;
}

// Byte 0 is an empty place and 4 the highest kind with a name; from 5 up to 255 the text is a
// question mark, so an unknown byte can't index past the names.
TEST(ViewKinds, ChbKindTextOfEveryByte)
{
    EXPECT_EQ(chbKindText(0), "-");
    EXPECT_EQ(chbKindText(1), "6TN48W");
    EXPECT_EQ(chbKindText(4), "8PV52D");
    EXPECT_EQ(chbKindText(5), "?");
    EXPECT_EQ(chbKindText(255), "?");
}

} // namespace
