// The enterprise model's views over the real model: the physical view's
// cells, colours, group marks and drops, the logical view's tables and the
// CHB setting dialog.
#include "plugin/voks/const_voks_views.h"

#include "platform/core/drag_session.h"
#include "plugin/common/chb_setting_dlg.h"
#include "plugin/common/const_ctrl.h"
#include "tests/plugin/voks/voks_bench.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <set>

using namespace plugin;
using plugin_testkit::Counts;
using voks_test::VoksBench;

namespace {

// BuildDefault places these in rack 0 as controllers in slots 0 and 1, KVN boxes in 2 and 3, KVH
// in 4 to 7 and KVB in 8 to 15. Slots from 16 up stay empty. The drag and colour tests rely on
// these numbers.
const Counts KVH_THEN_KVB = {{UnitMapKey(0, 0, TYPE_DKC), 2},
                             {UnitMapKey(0, 0, TYPE_KVN), 2},
                             {UnitMapKey(0, 0, TYPE_KVH), 4},
                             {UnitMapKey(0, 0, TYPE_KVB), 8}};

// The enterprise model with its own views in place of the recording ones.
struct Views {
    // The list and the 2CTL flag are set before OnInitialUpdate, because the views fill their
    // cells and tables from them there. The model gets both view pointers before either view is
    // initialised.
    explicit Views(Counts entries, std::uint8_t twoCtl = 0)
    {
        bench.model.m_pUnitList = bench.model.BuildDefault(plugin_testkit::counts(entries));
        bench.model.m_b2Ctl = twoCtl;
        physical = std::make_unique<CConstPhysiVOKSView>(bench.model, session);
        logical = std::make_unique<CConstLogiVOKSView>(bench.model, session);
        bench.model.m_pPhysiView = physical.get();
        bench.model.m_pLogiView = logical.get();
        physical->OnInitialUpdate();
        logical->OnInitialUpdate();
    }
    // The model outlives the views, as it is declared first and so destroyed last. Its pointers
    // are cleared here so that it does not hold on to views that are about to go.
    ~Views()
    {
        bench.model.m_pPhysiView = nullptr;
        bench.model.m_pLogiView = nullptr;
    }
    // Counts the marked cells among a group's eight places; a place without a mark reads 0. Group
    // 0 belongs to the selection, group 1 to the target of the last drop.
    int marks(int group) const
    {
        int n = 0;
        for (int p = 0; p < 8; ++p) n += physical->groupMark(group, p) != 0;
        return n;
    }
    // Joins the four columns of a list row so that one comparison covers them all. A row number
    // past the end throws from at() instead of reading outside the list.
    std::string row(int r) const
    {
        const ChbList::Row& x = logical->chbList().rows.at(static_cast<std::size_t>(r));
        return x.text[0] + "|" + x.text[1] + "|" + x.text[2] + "|" + x.text[3];
    }

    VoksBench bench;
    UnitDragSession session;
    std::unique_ptr<CConstPhysiVOKSView> physical;
    std::unique_ptr<CConstLogiVOKSView> logical;
};

// A drag that drops on one cell through the view's drop target, as the native loop would.
struct DropOn : ICellDragRunner {
    DropOn(CConstView& view, int target) : view(view), target(target) {}
    bool run(int source) override
    {
        platform::drag::Session s(UNIT_DRAG_FORMAT, unitDragPayload(source), &view);
        return view.dropTarget().OnDrop({{0, 0}, &s, &s.payload()}, target);
    }
    CConstView& view;
    int target;
};

// Expected colours, in falling priority: GOLD for a selected or dragged cell, MARK for the rest of
// its group, then the plain colour of the slot, which is UPPER in the high slots and NORMAL below.
constexpr platform::Rgb GOLD{0xFF, 0xD7, 0x00}, MARK{0xFF, 0xF4, 0xB9}, UPPER{0xEB, 0xE6, 0xE6},
    NORMAL{0xFA, 0xFA, 0xFA};

// Selects one cell of each sort and counts the marks around it. The selected cell is not among
// them: a group of 4 KVH boxes gives 3 marks and a group of 8 KVB gives 7. Controllers and KVN
// boxes have no group to mark.
TEST(PhysicalView, ColoursBySelectionGroupMarksAndSlot)
{
    Views v(KVH_THEN_KVB);
    CConstPhysiVOKSView& p = *v.physical;
    EXPECT_EQ(p.cellText(physicalCellId(0, 8)), v.bench.model.GetUnitLine(*v.bench.model.FindUnitAtCell(0, 8)));
    struct Case {
        const char* what;
        int slot;
        int marks;
    };
    const Case cases[] = {{"controller", 0, 0}, {"KVN box", 2, 0}, {"KVH (two-half)", 4, 3}, {"KVB", 8, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        p.SetSelectColor(physicalCellId(0, c.slot));
        EXPECT_EQ(v.marks(0), c.marks);
        EXPECT_EQ(v.marks(1), 0);
        EXPECT_EQ(p.cellColour(physicalCellId(0, c.slot)), GOLD);
        for (int q = 0; q < 8; ++q)
            if (const int id = p.groupMark(0, q)) {
                EXPECT_EQ(p.cellColour(id), MARK) << id;
            }
    }
    // Slot 9 belongs to the same KVB row as the selected slot 8 and is marked, while slot 16 is
    // the first empty one and keeps its plain colour.
    p.SetSelectColor(physicalCellId(0, 8));
    EXPECT_EQ(p.cellColour(physicalCellId(0, 9)), MARK);
    EXPECT_EQ(p.cellColour(physicalCellId(0, 16)), NORMAL);
    EXPECT_EQ(p.cellColour(physicalCellId(0, 21)), UPPER);
    EXPECT_EQ(p.cellColour(physicalCellId(3, 26)), UPPER);
    p.SetSelectColor(physicalCellId(0, 21)); // an upper cell selected: gold wins
    EXPECT_EQ(p.cellColour(physicalCellId(0, 21)), GOLD);
    // The painted grid carries the same colours.
    platform::RecordingCanvas canvas;
    // The grid takes its colours over during paint, so it has to be painted before the cells are
    // read from it.
    p.paint(canvas);
    EXPECT_EQ(p.grid().find(physicalCellId(0, 21))->background, GOLD);
    EXPECT_EQ(p.grid().background, (platform::Rgb{0x82, 0x83, 0x82}));
    v.bench.model.m_nEditMode = 2;
    p.paint(canvas);
    EXPECT_EQ(p.grid().background, (platform::Rgb{0x82, 0x83, 0x82})) << "never the active colour";
}

// Pressing the button runs the whole drag, because DropOn delivers the drop from inside
// OnLButtonDown. Afterwards the session still knows the dragged and the target cell, which keeps
// both gold, but its sourceId is back to 0, so no drag counts as running.
TEST(PhysicalView, DragMovesTheUnitAndBothCellsAreGold)
{
    Views v(KVH_THEN_KVB);
    CConstPhysiVOKSView& p = *v.physical;
    // The KVN box at slot 2 onto the empty slot 20.
    DropOn drag(p, physicalCellId(0, 20));
    p.cell(physicalCellId(0, 2))->OnLButtonDown(drag);
    EXPECT_EQ(v.bench.model.m_nEditMode, 2);
    ASSERT_NE(v.bench.model.FindUnitAtCell(0, 20), nullptr);
    EXPECT_EQ(v.bench.model.FindUnitAtCell(0, 20)->m_Type, TYPE_KVN);
    EXPECT_EQ(p.cellText(physicalCellId(0, 2)), "");
    EXPECT_EQ(p.cellColour(physicalCellId(0, 2)), GOLD);
    EXPECT_EQ(p.cellColour(physicalCellId(0, 20)), GOLD);
    EXPECT_EQ(v.session.draggedId, physicalCellId(0, 2));
    EXPECT_EQ(v.session.targetId, physicalCellId(0, 20));
    EXPECT_EQ(v.session.sourceId, 0);
    // A KVB exchanged with another KVB row: the group now at the target is marked.
    DropOn rows(p, physicalCellId(1, 0));
    p.cell(physicalCellId(0, 8))->OnLButtonDown(rows);
    EXPECT_EQ(v.bench.model.FindUnitAtCell(1, 0)->m_Type, TYPE_KVB);
    // The dropped unit keeps its row, so the 7 other KVB boxes are marked in group 1 around the
    // new place. Compare the plain selection, which leaves group 1 empty.
    EXPECT_EQ(v.marks(1), 7);
    EXPECT_EQ(p.cellColour(physicalCellId(1, 0)), GOLD);
    EXPECT_EQ(p.cellColour(physicalCellId(0, 8)), GOLD);
    EXPECT_EQ(p.cellColour(p.groupMark(1, 3)), MARK);
    EXPECT_TRUE(v.bench.host.boxes.shown.empty());
}

// Changes one condition of a valid drop at a time: whose drag it is, its bytes, its source, its
// target and the side being edited. The payload is exactly four bytes long. A refused drop must
// leave the layout as it was, and neither outcome may show a message box.
TEST(PhysicalView, DropRuleRefusesAllButThisProgramsOwnDragOntoAShownCell)
{
    const int source = physicalCellId(0, 2), target = physicalCellId(0, 20);
    struct Case {
        const char* what;
        bool session;        // a drag of this program is open
        std::string payload; // empty: the session's own
        // Set separately from the payload, so a case can let the two disagree. A payload for slot
        // 4 is refused while the view's drag runs from slot 2, although both are valid cells.
        int sourceId;        // the cell the view's drag runs from
        int targetId;
        int mode;
        bool taken;
    };
    const std::string own = unitDragPayload(source);
    const Case cases[] = {
        {"our own drag", true, "", source, target, 2, true},
        {"another program's drag", false, own, source, target, 2, false},
        {"three bytes", true, own.substr(0, 3), source, target, 2, false},
        {"five bytes", true, own + '\0', source, target, 2, false},
        {"id 0", true, unitDragPayload(0), 0, target, 2, false},
        {"a logical id", true, unitDragPayload(logicalCellId(0, 2)), logicalCellId(0, 2), target, 2, false},
        {"a rack past the shown ones", true, unitDragPayload(physicalCellId(10, 0)), physicalCellId(10, 0), target, 2,
         false},
        {"slot 27", true, unitDragPayload(PHYSICAL_CELL_BASE + 27), PHYSICAL_CELL_BASE + 27, target, 2, false},
        {"onto itself", true, "", source, source, 2, false},
        {"onto slot 27", true, "", source, PHYSICAL_CELL_BASE + 27, 2, false},
        {"onto a rack not shown", true, "", source, physicalCellId(10, 1), 2, false},
        {"bytes of another cell than the drag's", true, unitDragPayload(physicalCellId(0, 4)), source, target, 2,
         false},
        {"the logical side being edited", true, "", source, target, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Views v(KVH_THEN_KVB);
        // Taken before the drop so that a refusal which still moved something would be noticed.
        // Views are built anew for each case, since the accepted one changes the list.
        const std::string before = v.bench.layout();
        v.bench.model.m_nEditMode = c.mode;
        v.session.sourceId = c.sourceId;
        std::optional<platform::drag::Session> s;
        if (c.session) s.emplace(UNIT_DRAG_FORMAT, own, v.physical.get());
        // What the drop site hands on: the payload only when the bytes are the session's.
        const std::string bytes = c.payload.empty() ? own : c.payload;
        // Payloads of three or five bytes do not match the session, so they reach the view as a
        // null pointer. A wrong payload of four bytes is passed on through `forged`, which keeps
        // the bytes alive until OnDrop returns.
        const std::string* payload = s && s->matches(bytes) ? &s->payload() : nullptr;
        std::optional<std::string> forged;
        // As if the site had passed these bytes on: the view's own checks refuse them.
        if (s && !payload && c.payload.size() == 4) payload = &forged.emplace(bytes);
        const bool taken = v.physical->dropTarget().OnDrop({{0, 0}, s ? &*s : nullptr, payload}, c.targetId);
        EXPECT_EQ(taken, c.taken);
        if (!c.taken) {
            EXPECT_EQ(v.bench.layout(), before);
        } else {
            EXPECT_NE(v.bench.layout(), before);
        }
        EXPECT_TRUE(v.bench.host.boxes.shown.empty());
    }
}

// The first 75 pixels at either side scroll. In a width of 600, x = 74 scrolls left and 75 does
// not; 525 does not and 526 scrolls right. A position outside the view, such as -3, is still
// accepted but does not scroll.
TEST(PhysicalView, DragOverScrollsAtTheEdgesOnlyWhileEditingThePhysicalSide)
{
    Views v(KVH_THEN_KVB);
    const int w = 600;
    using D = CConstView::DragOver;
    v.bench.model.m_nEditMode = 1;
    EXPECT_EQ(v.physical->dragOver(300, w), D{});
    v.bench.model.m_nEditMode = 2;
    EXPECT_EQ(v.physical->dragOver(74, w), (D{true, -1}));
    EXPECT_EQ(v.physical->dragOver(75, w), (D{true, 0}));
    EXPECT_EQ(v.physical->dragOver(w - 75, w), (D{true, 0}));
    EXPECT_EQ(v.physical->dragOver(w - 74, w), (D{true, 1}));
    EXPECT_EQ(v.physical->dragOver(-3, w), (D{true, 0}));
    // Another program's drag is never taken.
    const int cell = physicalCellId(0, 20);
    // Without a session the drag comes from elsewhere and is refused even over a free cell. The
    // payload stays null in the calls below as well: a hover is judged by the session and the
    // source cell, and only the drop needs the bytes.
    EXPECT_FALSE(v.physical->dropTarget().OnDragOver({{300, 5}, nullptr, nullptr}, cell, w));
    // Ours is, except over the cell it runs from.
    v.session.sourceId = physicalCellId(0, 2);
    const platform::drag::Session ours(UNIT_DRAG_FORMAT, unitDragPayload(v.session.sourceId), v.physical.get());
    EXPECT_TRUE(v.physical->dropTarget().OnDragOver({{300, 5}, &ours, nullptr}, cell, w));
    EXPECT_FALSE(v.physical->dropTarget().OnDragOver({{300, 5}, &ours, nullptr}, v.session.sourceId, w))
        << "onto itself";
}

// Starts on the logical side, so the press has to switch the mode to 2 as well as select the cell.
// The runner reports that no drag took place, which leaves a plain click.
TEST(PhysicalView, ClickOnTheOtherSideSwitchesWithoutAQuestionAndDoubleClickOpensTheDialog)
{
    Views v(KVH_THEN_KVB);
    v.bench.model.m_nEditMode = 1;
    struct NoDrag : ICellDragRunner {
        bool run(int) override { return false; }
    } none;
    v.physical->cell(physicalCellId(0, 8))->OnLButtonDown(none);
    EXPECT_EQ(v.bench.model.m_nEditMode, 2);
    EXPECT_EQ(v.physical->selectedId(), physicalCellId(0, 8));
    EXPECT_TRUE(v.bench.host.boxes.shown.empty());
    // The optional tells a dialog that did not open from one opened with a null unit. The runner
    // is reached through OnRButtonDown here, and the cell is selected too, even though it is
    // empty.
    std::optional<std::pair<Place, CConstData*>> opened;
    const UnitDialogRunner dialog = [&](const Place& p, CConstData* u) { opened.emplace(p, u); };
    v.physical->cell(physicalCellId(2, 5))->OnRButtonDown(dialog);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->first.rack, 2);
    EXPECT_EQ(opened->first.slot, 5);
    EXPECT_EQ(opened->second, nullptr) << "an empty place";
    EXPECT_EQ(v.physical->selectedId(), physicalCellId(2, 5));
}

// Typing keeps the leading digits, at most two: "123" becomes 12 and "4x" becomes 4. An empty box
// stays empty on screen but counts as height 0 in the model. The cases share one view, so each
// entry also has to replace the previous one.
TEST(PhysicalView, RackHeightBoxesTakeTwoDigitsAndAnEmptyBoxReadsZero)
{
    Views v(KVH_THEN_KVB);
    EXPECT_EQ(v.physical->rackHeightText(3), "42");
    struct Case {
        const char* typed;
        const char* shown;
        int height;
    };
    for (const Case& c : {Case{"123", "12", 12}, Case{"4x", "4", 4}, Case{"", "", 0}, Case{"38", "38", 38}}) {
        SCOPED_TRACE(c.typed);
        v.physical->typeRackHeight(3, c.typed);
        EXPECT_EQ(v.physical->rackHeightText(3), c.shown);
        EXPECT_EQ(v.bench.model.typedRackHeight(3), c.height);
    }
    EXPECT_EQ(v.physical->scrollWidth(), CConstPhysiView::FORM_WIDTH);
}

// ---- Logical view ----

TEST(LogicalView, ChbRowsOfTwoPairsWithoutAndWith2Ctl)
{
    // Four controllers under the key of pair 0 make two pairs. Each pair has 2 CTLs with 4 slots,
    // so the list gets 2 * 2 * 4 = 16 rows. In "21A" the 2 is the controller, the 1 stands for CTL
    // 0 and the A for slot 0.
    Views v({{UnitMapKey(0, 0, TYPE_DKC), 4}, {UnitMapKey(0, 0, TYPE_KVH), 4}});
    v.bench.model.m_ChbKinds[2][0][0] = 2;
    v.logical->UpdateView();
    ASSERT_EQ(v.logical->chbList().rows.size(), 16u);
    EXPECT_EQ(v.row(0), "       1|DKC-0/1|01A/11A|-");
    EXPECT_EQ(v.row(1), "       2|DKC-2/3|21A/31A|8PV52K");
    EXPECT_EQ(v.row(2), "       3|DKC-0/1|02A/12A|-");
    EXPECT_EQ(v.row(3), "       4|DKC-2/3|22A/32A|-");
    EXPECT_EQ(v.row(4), "       5|DKC-0/1|01B/11B|-");
    // A row remembers its place as controller << 16 | CTL << 8 | slot. For row 1 that is
    // controller 2, CTL 0, slot 0, the entry set to kind 2 above and so shown as "8PV52K".
    EXPECT_EQ(v.logical->chbList().rows[1].itemData, 2u << 16 | 0u << 8 | 0u);

    // With 2CTL each controller stands in a row of its own and has a single CTL: even ones CTL 0,
    // odd ones CTL 1. That gives 4 controllers * 4 slots, again 16 rows, but row 1 now means
    // controller 1, CTL 1.
    Views two({{UnitMapKey(0, 0, TYPE_DKC), 4}, {UnitMapKey(0, 0, TYPE_KVH), 4}}, 1);
    two.logical->UpdateView();
    // Per slot: CTL 0 of each pair gives two rows, CTL 1 none.
    ASSERT_EQ(two.logical->chbList().rows.size(), 16u);
    EXPECT_EQ(two.row(0), "       1|DKC-0|01A|-");
    EXPECT_EQ(two.row(1), "       2|DKC-1|12A|-");
    EXPECT_EQ(two.row(2), "       3|DKC-2|21A|-");
    EXPECT_EQ(two.row(3), "       4|DKC-3|32A|-");
    EXPECT_EQ(two.row(4), "       5|DKC-0|01B|-");
    EXPECT_EQ(two.logical->chbList().rows[1].itemData, 1u << 16 | 1u << 8 | 0u);
}

TEST(LogicalView, CountsPerKindAndPair)
{
    Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}, {UnitMapKey(0, 0, TYPE_KVB), 8}});
    CConstLogiVOKSView& l = *v.logical;
    int kvh = -1, kvb = -1;
    // The kinds are looked up by name because their order in the table comes from the model. The
    // loop covers the form's four rows, whose names start at id 12573.
    for (int r = 0; r < 4; ++r) {
        if (l.staticText(12573 + r) == "KVH") kvh = r;
        if (l.staticText(12573 + r) == "KVB") kvb = r;
    }
    ASSERT_GE(kvh, 0);
    ASSERT_GE(kvb, 0);
    EXPECT_EQ(l.staticText(CConstLogiVOKSView::countId(0, kvh)), "4") << "each two-half box once";
    EXPECT_EQ(l.staticText(CConstLogiVOKSView::countId(0, kvb)), "8");
    // A pair without boxes shows "0" for a kind on offer. That differs from a row with no kind at
    // all, whose count stays blank.
    for (int p = 1; p < 3; ++p) EXPECT_EQ(l.staticText(CConstLogiVOKSView::countId(p, kvh)), "0");
    EXPECT_EQ(l.staticText(12572), "\nDrive Box");
    EXPECT_EQ(l.staticText(12566), "Drive Box Information");

    // Without a controller there is no pair and therefore no CHB row, yet the count table still
    // reads 0 instead of going blank.
    Views none({{UnitMapKey(0, 0, TYPE_KVB), 0}});
    EXPECT_TRUE(none.logical->chbList().rows.empty());
    for (int p = 0; p < 3; ++p) EXPECT_EQ(none.logical->staticText(CConstLogiVOKSView::countId(p, 0)), "0");
}

// The kind column's heading: every line it draws lies inside its cell, in both languages.
TEST(LogicalView, DriveBoxHeadingFitsItsCell)
{
    struct Case {
        int language;
        int charWidth; // of the table font's glyphs
        std::vector<std::string> lines;
    };
    for (const Case& c : {Case{1, 7, {"Drive", "Box"}}, Case{0, 14, {"ドライブ", "筐体"}}}) {
        SCOPED_TRACE(c.language);
        Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}});
        // The language is a global that other tests expect to be 1. It can be put back before
        // painting because the heading's text is fixed in OnInitialUpdate.
        PluginLanguage = c.language;
        v.logical->OnInitialUpdate();
        PluginLanguage = 1;
        const platform::Rect cell = v.logical->grid().find(12572)->rect;
        platform::RecordingCanvas canvas(c.charWidth, 15);
        v.logical->paint(canvas);
        std::vector<std::string> lines;
        bool inCell = false; // between the cell's clip and the next one
        for (const std::string& op : canvas.ops()) {
            // A cell's text follows its own clip operation, so the flag goes on at the heading's
            // clip and off at the next different one. Text drawn for other cells is skipped that
            // way.
            if (op.rfind("clip ", 0) == 0) inCell = op == "clip " + platform::toString(cell);
            int x = 0, y = 0;
            if (!inCell || std::sscanf(op.c_str(), "text %d,%d", &x, &y) != 2) continue;
            EXPECT_GE(x, cell.x);
            EXPECT_GE(y, cell.y);
            const std::string text = op.substr(op.find('"') + 1, op.rfind('"') - op.find('"') - 1);
            // Width is counted in characters and not bytes, since each Japanese character takes
            // several bytes in UTF-8. "ドライブ" is 4 characters, so 56 pixels at 14 each.
            EXPECT_LE(x + static_cast<int>(platform::utf8Length(text)) * c.charWidth, cell.right()) << text;
            EXPECT_LE(y + 15, cell.bottom()) << text;
            lines.push_back(text);
        }
        EXPECT_EQ(lines, c.lines);
    }
}

// Builds its own bench because the kinds have to be switched off through the bench's constructor,
// which Views gives no access to. Rows past the last kind must lose both name and count, so
// nothing stays behind that could be read as a kind with 0 boxes.
TEST(LogicalView, KindsSwitchedOffLeaveFewerRows)
{
    VoksBench probe;
    const std::size_t all = probe.model.m_DriveBoxInfo.size();
    VoksBench off([](plugin_testkit::FakeSettings& s) { s.switchOffBox(9); });
    ASSERT_LT(off.model.m_DriveBoxInfo.size(), all);
    UnitDragSession session;
    off.model.m_pUnitList = off.model.BuildDefault(plugin_testkit::counts({{UnitMapKey(0, 0, TYPE_DKC), 2}}));
    CConstLogiVOKSView l(off.model, session);
    off.model.m_pLogiView = &l;
    l.OnInitialUpdate();
    const int rows = static_cast<int>(off.model.m_DriveBoxInfo.size());
    for (int r = rows; r < 4; ++r) {
        EXPECT_EQ(l.staticText(12573 + r), "");
        EXPECT_EQ(l.staticText(CConstLogiVOKSView::countId(0, r)), "");
    }
    EXPECT_NE(l.staticText(12573), "");
    // The view is destroyed before the bench, so the model has to let go of it here, as the
    // destructor of Views does elsewhere.
    off.model.m_pLogiView = nullptr;
}

TEST(LogicalView, AMismatchColoursOnlyTheTypeCellAndOddKindsShowAQuestionMark)
{
    Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 4}});
    // Kinds 1 and 2 face each other in slot 1 of CTL 0, so "01B/11B" is a mismatch. The 9 also
    // differs from the 0 in its mirror, but that row is expected to show "?" and not to count as a
    // mismatch. UpdateView has to follow, because the rows are filled there.
    v.bench.model.m_ChbKinds[0][0][1] = 1;
    v.bench.model.m_ChbKinds[1][0][1] = 2; // the mirror of row "01B/11B" differs
    v.bench.model.m_ChbKinds[0][1][0] = 9; // a byte no kind has
    v.logical->UpdateView();
    const ChbList& list = v.logical->chbList();
    int mismatched = -1;
    for (int r = 0; r < static_cast<int>(list.rows.size()); ++r)
        if (v.logical->typeMismatch(r)) {
            EXPECT_EQ(mismatched, -1);
            mismatched = r;
        }
    ASSERT_GE(mismatched, 0);
    EXPECT_EQ(list.rows[static_cast<std::size_t>(mismatched)].text[2], "01B/11B");
    // The first three columns must keep their usual colour, so the warning stays on the type, the
    // one cell the user can correct through the dialog.
    for (int c = 0; c < 3; ++c) EXPECT_NE(v.logical->listCellColour(mismatched, c), (platform::Rgb{0xFF, 0xC8, 0xC8}));
    EXPECT_EQ(v.logical->listCellColour(mismatched, 3), (platform::Rgb{0xFF, 0xC8, 0xC8}));
    EXPECT_EQ(v.row(1), "       2|DKC-0/1|02A/12A|?");
}

// With nothing selected, the button must not open the dialog, and neither must a double click on
// row -1, which means no row. After row 2 is clicked both ways open it, so the count ends at 2.
TEST(LogicalView, SettingButtonAndDoubleClickOpenTheDialogOnlyWithARow)
{
    Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}});
    int opened = 0;
    v.logical->runChbDialog = [&](CCHBSettingDlg&) { return ++opened, 2; };
    v.logical->onSettingButton();
    v.logical->onListDoubleClick(-1);
    EXPECT_EQ(opened, 0);
    v.logical->chbList().click(2, false);
    v.logical->onSettingButton();
    v.logical->onListDoubleClick(2);
    EXPECT_EQ(opened, 2);
}

// ---- CHB setting dialog ----

TEST(ChbSettingDialog, MirrorRulesOfTheEnterpriseModel)
{
    struct Case {
        const char* what;
        std::uint8_t twoCtl;
        int row; // the selected list row
        std::vector<std::array<int, 3>> set;
    };
    // Rows without 2CTL: 0 "01A/11A" (DKC 0 CTL 0 slot 0). With 2CTL: 1 "12A" (DKC 1 CTL 1 slot 0).
    const Case cases[] = {
        {"without 2CTL the other DKC of the pair", 0, 0, {{0, 0, 0}, {1, 0, 0}}},
        {"with 2CTL only the row's own slot", 1, 1, {{1, 1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}}, c.twoCtl);
        ChbList& list = v.logical->chbList();
        list.click(c.row, false);
        CCHBSettingDlg dlg(v.bench.model, list);
        dlg.OnInitDialog(100, 20, 16);
        // The three supported kinds are followed by "Empty". Entry 1 is the second supported kind,
        // which is why the expected table holds 2 and not 1.
        ASSERT_EQ(dlg.kinds.size(), 4u);
        EXPECT_EQ(dlg.kinds[1].first, "8PV52K");
        EXPECT_TRUE(dlg.OnOK(1));
        ChbKinds expected{};
        for (const auto& [d, t, s] : c.set) expected[d][t][s] = 2;
        EXPECT_EQ(v.bench.model.m_ChbKinds, expected);
        EXPECT_EQ(list.rows[static_cast<std::size_t>(c.row)].text[3], "8PV52K");
    }
}

TEST(ChbSettingDialog, StartPreselectsAndLaysOutAndOkWithoutAnEntryStays)
{
    Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}});
    v.bench.model.m_ChbKinds[0][0][1] = 3;
    v.logical->UpdateView();
    ChbList& list = v.logical->chbList();
    // Selects two rows that disagree: row 0 is still "-", while row 2 holds kind 3. The dialog
    // takes its preselection from the first of them.
    list.click(0, false);
    list.click(2, true);
    CCHBSettingDlg dlg(v.bench.model, list);
    dlg.OnInitDialog(100, 20, 16);
    EXPECT_EQ(dlg.rows.size(), 2u);
    EXPECT_EQ(dlg.rows[0][1], "01A/11A");
    EXPECT_EQ(dlg.preselected, 0) << "a '-' row preselects the first supported kind";
    EXPECT_EQ(dlg.kinds.back().first, "Empty");
    // Two rows of 16 make 32, and the header is 4 more than the 20 passed in. The widths follow
    // the first argument: 91 at 100 becomes 136 at 150, with the half pixel dropped.
    EXPECT_EQ(dlg.headerHeight, 24);
    EXPECT_EQ(dlg.rowsHeight, 32);
    EXPECT_EQ(dlg.rowsRect.h, 24 + 32);
    EXPECT_EQ(dlg.typeRect.h, 24);
    EXPECT_EQ(dlg.kindsRect.y, dlg.typeRect.y + 24 - 3);
    ASSERT_EQ(dlg.rowColumns.size(), 2u);
    EXPECT_EQ(dlg.rowColumns[0].width, 91);
    EXPECT_EQ(dlg.rowColumns[1].width, 91);
    CCHBSettingDlg wide(v.bench.model, list);
    wide.OnInitDialog(150, 20, 16);
    EXPECT_EQ(wide.rowColumns[0].width, 136);

    // "Empty" stores 0, shown "-".
    EXPECT_TRUE(dlg.OnOK(static_cast<int>(dlg.kinds.size()) - 1));
    EXPECT_EQ(list.rows[2].text[3], "-");
    EXPECT_EQ(v.bench.model.m_ChbKinds[0][0][1], 0);

    // A row of a kind the list does not offer: nothing preselected, OK changes nothing.
    v.bench.model.m_ChbKinds[0][0][0] = 4;
    v.logical->UpdateView();
    list.click(0, false);
    CCHBSettingDlg odd(v.bench.model, list);
    odd.OnInitDialog(100, 20, 16);
    EXPECT_EQ(odd.preselected, -1);
    const ChbKinds before = v.bench.model.m_ChbKinds;
    EXPECT_FALSE(odd.OnOK(odd.preselected));
    EXPECT_EQ(v.bench.model.m_ChbKinds, before);
    EXPECT_EQ(list.rows[0].text[3], "8PV52D");
}

// Three pairs give 24 rows, more than the list shows: a vertical bar, keys
// that move (and with Shift extend) the selection and scroll to it, and a
// horizontal bar for columns wider than the list.
TEST(LogicalView, ThreePairListScrollsAndTakesKeys)
{
    Views v({{UnitMapKey(0, 0, TYPE_DKC), 6}, {UnitMapKey(0, 0, TYPE_KVH), 4}});
    ChbList& list = v.logical->chbList();
    ASSERT_EQ(list.rows.size(), 24u);
    // The bar size is set by the test, so the rectangles below can be worked out: each bar takes
    // 17 pixels from the content, and the corner where they meet belongs to neither.
    list.barSize = 17;
    ASSERT_TRUE(list.hasVerticalBar());
    ASSERT_TRUE(list.hasHorizontalBar()) << "columns of 298 pixels in a list of " << list.rect.w;
    const platform::Rect content = list.contentRect();
    EXPECT_EQ(content, (platform::Rect{list.rect.x, list.rect.y, list.rect.w - 17, list.rect.h - 17}));
    EXPECT_EQ(list.verticalBarRect(), (platform::Rect{content.right(), list.rect.y, 17, content.h}));
    EXPECT_EQ(list.horizontalBarRect(), (platform::Rect{list.rect.x, content.bottom(), content.w, 17}));
    const int page = list.visibleRows();
    ASSERT_EQ(page, (content.h - list.headerHeight) / list.rowHeight);
    ASSERT_LT(page, 23);

    using K = ChbList::Key;
    // The steps build on one another, each starting from the selection and scroll position the
    // previous one left, so their order cannot be changed. As an example, with 10 rows to a page
    // the first page down would go to row 9 and the second to row 18, with row 9 then at the top.
    struct Step {
        K key;
        bool shift;
        int current, from, to, firstRow; // the selection is the rows from..to
    };
    // The highest value firstRow can take: with it the last of the 24 rows is the bottom one
    // shown.
    const int last = 24 - page;
    const Step steps[] = {
        {K::down, false, 1, 1, 1, 0},
        {K::pageDown, false, page - 1, page - 1, page - 1, 0}, // the last row shown
        {K::pageDown, false, std::min(23, 2 * page - 2), std::min(23, 2 * page - 2), std::min(23, 2 * page - 2),
         std::min(last, page - 1)}, // then a page on
        {K::end, false, 23, 23, 23, last},
        {K::up, true, 22, 22, 23, last},
        {K::pageUp, true, last, last, 23, last}, // the first row shown
        {K::pageUp, false, 0, 0, 0, 0},
        {K::down, true, 1, 0, 1, 0},
        {K::end, true, 23, 0, 23, last},
        {K::home, false, 0, 0, 0, 0},
        {K::up, false, 0, 0, 0, 0},
    };
    list.click(0, false);
    for (const Step& s : steps) {
        ASSERT_TRUE(list.key(s.key, s.shift));
        std::set<int> expected;
        for (int r = s.from; r <= s.to; ++r) expected.insert(r);
        EXPECT_EQ(list.current, s.current) << "after key " << static_cast<int>(s.key) << (s.shift ? " with Shift" : "");
        EXPECT_EQ(list.selected, expected) << "after key " << static_cast<int>(s.key);
        EXPECT_EQ(list.firstRow, s.firstRow) << "after key " << static_cast<int>(s.key);
    }

    // Shift+click takes the range from the last plain or Ctrl click.
    list.click(3, false);
    list.click(5, false, true);
    EXPECT_EQ(list.selected, (std::set<int>{3, 4, 5}));
    list.click(8, true);
    list.click(10, true, true);
    EXPECT_EQ(list.selected, (std::set<int>{3, 4, 5, 8, 9, 10})) << "Ctrl+Shift adds the range";
    list.click(12, false, true);
    EXPECT_EQ(list.selected, (std::set<int>{8, 9, 10, 11, 12}));

    // Scrolled to its ends, the list paints row 24 and the right edge of "Type" inside it.
    list.scrollRows(100);
    list.scrollColumns(1000);
    EXPECT_EQ(list.firstRow, last);
    EXPECT_EQ(list.scrollX, list.columnsWidth() - content.w);
    platform::RecordingCanvas canvas;
    v.logical->paint(canvas);
    // Matching the clip as well as the text limits the search to cells drawn inside the list's
    // content area. The pointer refers to the grid's own cells, so it is good only until the view
    // is laid out or painted again.
    const auto cellWith = [&](const std::string& text) -> const platform::GridCell* {
        for (const platform::GridCell& c : v.logical->grid().cells())
            if (c.text == text && c.clip == content) return &c;
        return nullptr;
    };
    const platform::GridCell* row24 = cellWith("      24");
    ASSERT_NE(row24, nullptr);
    EXPECT_LE(row24->rect.bottom(), content.bottom() + 1);
    const platform::GridCell* type = cellWith("Type");
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->rect.right(), content.right());
    EXPECT_EQ(list.rowAt({content.x + 5, row24->rect.y + 2}), 23);
    EXPECT_EQ(list.rowAt({content.right() + 2, content.y + 30}), -1) << "the vertical bar is no row";
    v.logical->UpdateView();
    EXPECT_EQ(list.firstRow, 0) << "a refill starts at the top";
    EXPECT_EQ(list.scrollX, 0);
}

// The widths at 150 are not one and a half times those at 100: 75 would give 112, but 105 is
// expected. Each scale therefore has its own row of numbers here. The heading loses its leading
// line break at the larger scale.
TEST(LogicalView, ColumnWidthsByDisplayScale)
{
    for (const auto& [scale, widths] : {std::pair{100, std::array{70, 75, 75, 78}}, {150, {105, 105, 105, 109}}}) {
        SCOPED_TRACE(scale);
        // Set before the views are built, since they take the scale while initialising. It is a
        // global, so it goes back to 100 after the loop for the tests that follow.
        PluginScalePercent = scale;
        Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}});
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(v.logical->chbList().columns[static_cast<std::size_t>(c)].width, widths[c]);
        EXPECT_EQ(v.logical->staticText(12572), scale == 100 ? "\nDrive Box" : "Drive Box");
    }
    PluginScalePercent = 100;
}

} // namespace

namespace {

// Records the tables could not hold: their rows are left out, never written past.
TEST(LogicalView, UnitsOutsideTheTablesAreLeftOut)
{
    Views v({{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVB), 8}});
    CConstCtrl& m = v.bench.model;
    // The row count and the drive-box counts are recorded before the odd records go in, so the
    // comparison below needs no fixed numbers.
    v.logical->UpdateView();
    const std::size_t rows = v.logical->chbList().rows.size();
    std::string counts;
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 4; ++r) counts += v.logical->staticText(CConstLogiVOKSView::countId(p, r)) + ",";
    // A drive box numbered as a new record (pair 32767) counts nowhere.
    auto stray = std::make_unique<CConstData>(*m.m_pUnitList->back());
    stray->m_Number = 0xFFFF;
    m.m_pUnitList->push_back(std::move(stray));
    // A controller numbered past the CHB kinds' six DKCs gives no rows past them.
    auto far = std::make_unique<CConstData>(*m.m_pUnitList->front());
    far->m_Number = 11;
    m.m_pUnitList->push_back(std::move(far));
    // A fifth kind row has no place in the form.
    m.m_DriveBoxInfo.push_back(DriveBoxInfo::make(TYPE_KVE, 8, 1));
    v.logical->UpdateView();
    std::string after;
    for (int p = 0; p < 3; ++p)
        for (int r = 0; r < 4; ++r) after += v.logical->staticText(CConstLogiVOKSView::countId(p, r)) + ",";
    EXPECT_EQ(after, counts);
    // Three pairs at most: each CHB slot and CTL gives one row per pair.
    EXPECT_EQ(v.logical->chbList().rows.size(), rows * 3);
    for (const ChbList::Row& r : v.logical->chbList().rows) EXPECT_LT(r.itemData >> 16, 6u);
}

} // namespace
