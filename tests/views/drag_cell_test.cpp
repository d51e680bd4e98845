// Clicks, drags and drops on the cells of a configuration view, with a
// scripted editor and drag loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/drag_session.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_message_host.h"
#include "views/drag_cell.h"
#include "views/editor_link.h"
#include "views/select_drive_dlg.h"

namespace {

using views::CEditForDaD;
using views::ConfigFrame;
using views::DragOffer;

// Stands in for the editor window: it keeps the mode as a plain value and logs each selection call
// in order. The two view pointers are borrowed from the fixture, which sets them in open().
class FakeEditor : public views::EditorLink {
public:
    int editMode() const override { return mode; }
    void Set_Edit_Mode(int m) override { mode = m; }
    void SetSelectColor(int selectId, int dropId) override { selections.emplace_back(selectId, dropId); }
    views::ConfigView* logicalView() override { return logical; }
    views::ConfigView* physicalView() override { return physical; }

    int mode = 0;
    std::vector<std::pair<int, int>> selections;
    views::ConfigView* logical = nullptr;
    views::ConfigView* physical = nullptr;
};

// A drag loop that moves over one cell and drops there when it accepts.
class ScriptedDrag : public views::DragSession {
public:
    // The default x of 100 is for tests where the pointer position is irrelevant. With no cell
    // given, run() reports a drag that ended without a drop, which suits tests of a bare click.
    explicit ScriptedDrag(CEditForDaD* over = nullptr, int x = 100) : over_(over), x_(x) {}
    bool run(const DragOffer& offer) override
    {
        if (during) during();
        // OnDrop is reached only after OnDragOver answers 1, so a refused hover ends as an
        // undropped drag and the target never sees the data.
        if (!over_ || over_->dropTarget().OnDragOver(offer, x_) != 1) return false;
        return over_->dropTarget().OnDrop(offer);
    }
    std::function<void()> during;

private:
    CEditForDaD* over_;
    int x_;
};

// Cells are addressed by id across both views: ids from 5000 up belong to the physical view, lower
// ones to the logical view. The host and editor outlive repeated open() calls, so tests that loop
// clear what they recorded.
class CellTest : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }
    // The drag context is shared beyond one fixture, so it is emptied here; otherwise a source or
    // target pointer could reach the next test after its cell is destroyed.
    void TearDown() override { views::dragContext() = {}; }

    // The views over the configuration the model of the code builds: its
    // default one, or Base with the counts, after its racks were cut to
    // `racks` (0: its default racks).
    void open(int code, std::string_view counts, int mode, int racks = 0)
    {
        // Racks are cut from the highest index down, before any counts are laid out, so the boxes
        // are placed on the racks that remain.
        model_ = model_testkit::configured(code);
        while (racks != 0 && model_->GetRackCount() > racks) model_->DeleteRack(model_->GetRackCount() - 1);
        if (!counts.empty()) {
            ASSERT_EQ(model_->Create_LP_Data_Base(model_testkit::counts(counts)), 0) << code << " " << counts;
        }
        editor_.mode = mode;
        for (auto* slot : {&logical_, &physical_}) {
            const bool isPhysical = slot == &physical_;
            const bool twoRacks = code <= 1 || (code >= 7 && code <= 10) || code >= 16;
            // This local count picks the physical layout and hides the parameter, which only
            // shortens the model. Codes 0 and 16 give 2, code 2 gives 3, codes 4 and 14 give 10.
            // Code 5 follows the model, so a cut to 3 racks also selects the 3-rack layout.
            const int racks = twoRacks ? 2 : code <= 3 ? 3 : code == 5 ? model_->GetRackCount() : 10;
            // The physical layout is looked up by racks, the logical one by the model's path
            // count. Both lookups are dereferenced at once, so the pair of count and code must
            // have a layout.
            const int count = isPhysical ? racks : model_->GetPathCount();
            auto view = std::make_unique<ConfigFrame>(isPhysical ? *views::physicalViewFor(count, code)
                                                                 : *views::logicalViewFor(count, code));
            view->m_Language = 1;
            view->m_ModelCode = code;
            view->m_cls_ConstCtrl = model_.get();
            view->m_MessageHost = &host_;
            view->OnInitialUpdate();
            // The editor is linked after the initial update, so that update cannot reach the
            // fake's mode or selection log through this pointer.
            view->m_pConstitutionDlg = &editor_;
            *slot = std::move(view);
        }
        editor_.logical = logical_.get();
        editor_.physical = physical_.get();
        logicalCells_ = std::make_unique<views::ViewCells>(*logical_);
        physicalCells_ = std::make_unique<views::ViewCells>(*physical_);
    }

    CEditForDaD& cell(int id) { return *(id >= 5000 ? physicalCells_ : logicalCells_)->cell(id); }
    // The first record of a kind.
    const model::ConstData& recordOf(int boxRow) const
    {
        // The reference points into the current model's records, so fetch it again after another
        // open(). An absent kind throws, since a reference cannot express "none".
        for (const model::ConstData& r : model_->records())
            if (r.Kind == model_testkit::boxName(boxRow)) return r;
        throw std::logic_error("no such record");
    }

    // Declaration order matters: members are destroyed in reverse, so the cells go before their
    // views, and the views before the model, editor and host they point to.
    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
    FakeEditor editor_;
    std::unique_ptr<model::CConstCtrl_Base> model_;
    std::unique_ptr<ConfigFrame> logical_, physical_;
    std::unique_ptr<views::ViewCells> logicalCells_, physicalCells_;
};

TEST_F(CellTest, DragMovesTheUnitAndPaintsBothCells)
{
    open(0, "KVB 1", 2);
    ScriptedDrag drag(&cell(5005));
    cell(5001).OnLButtonDown(drag);
    // Two entries are expected: pressing marks the source with drop id 0, and the completed move
    // then marks source and target together.
    EXPECT_EQ(editor_.selections, (std::vector<std::pair<int, int>>{{5001, 0}, {5001, 5005}}));
    EXPECT_EQ(physical_->cellText(5001), "");
    EXPECT_EQ(physical_->cellText(5005), "kvb     #01/" + std::string(8, ' '));
    EXPECT_EQ(views::dragContext().source, nullptr);
}

TEST_F(CellTest, RefusedMovePaintsOnlyTheSource)
{
    open(0, "", 2); // the controller alone
    ScriptedDrag drag(&cell(5021));
    cell(5000).OnLButtonDown(drag);
    // The missing second pair shows that the target cell 5021 was never painted, unlike in the
    // successful move.
    EXPECT_EQ(editor_.selections, (std::vector<std::pair<int, int>>{{5000, 0}}));
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].helpId, 7657u);
}

TEST_F(CellTest, DropsThatHaveNoEffect)
{
    open(4, "", 2); // the controller and a KVQ box at rack 0, height 1
    const std::string before = model_testkit::describe(*model_, 3);
    // The block is two characters long, with an explicit terminating NUL counted in its length.
    const std::string block = std::string("x") + '\0';
    const DragOffer ours{{views::DRAG_FORMAT}, &block};
    const DragOffer foreign{{"text/plain"}, &block};
    const DragOffer noBlock{{views::DRAG_FORMAT}, nullptr};
    views::DragContext& ctx = views::dragContext();
    CEditForDaD& target = cell(5005);

    // Another program's drag: no source of ours.
    EXPECT_EQ(target.dropTarget().OnDragOver(ours, 100), 0);
    EXPECT_FALSE(target.dropTarget().OnDrop(ours));

    // With a valid source set, each refusal below has to come from the offer or the target cell,
    // not from a missing source.
    ctx.source = &cell(5001);
    EXPECT_EQ(target.dropTarget().OnDragOver(foreign, 100), 0);
    EXPECT_FALSE(target.dropTarget().OnDrop(foreign));
    EXPECT_FALSE(target.dropTarget().OnDrop(noBlock));
    EXPECT_EQ(cell(4001).dropTarget().OnDragOver(ours, 100), 0) << "across sides";
    EXPECT_FALSE(cell(4001).dropTarget().OnDrop(ours));
    EXPECT_EQ(cell(5001).dropTarget().OnDragOver(ours, 100), 0) << "onto itself";
    EXPECT_EQ(ctx.dropTarget, nullptr);

    // A source cell that is gone is no source.
    {
        // This extra cell lives only for the inner block. Its destruction must clear the context,
        // or the source pointer would dangle.
        CEditForDaD gone(*physical_, 5002);
        ctx.source = &gone;
    }
    EXPECT_EQ(ctx.source, nullptr);
    EXPECT_FALSE(target.dropTarget().OnDrop(ours));
    EXPECT_EQ(model_testkit::describe(*model_, 3), before);
}

TEST_F(CellTest, ViewGoingEndsItsOpenDrag)
{
    open(0, "KVB 1", 2);
    // The session is owned by the physical view and stays in scope to the end of the test, so a
    // null open() can only result from that view's destruction.
    platform::drag::Session session(views::DRAG_FORMAT, physical_->cellText(5001) + '\0', physical_.get());
    logicalCells_.reset();
    logical_.reset();
    EXPECT_EQ(platform::drag::Session::open(), &session) << "another view's drag";
    physicalCells_.reset();
    physical_.reset();
    EXPECT_EQ(platform::drag::Session::open(), nullptr);
}

TEST_F(CellTest, WideViewsScrollWhileDragging)
{
    for (int code : {4, 0}) {
        open(code, "", 2);
        std::vector<int> scrolls;
        // Each open() builds a new view, so the hook has to be installed again for every code.
        physical_->onDragScroll = [&](int step) { scrolls.push_back(step); };
        // Three pointer positions are tried: x 10 near the left edge gives step -1, x 400 gives +1
        // and x 200 gives none. The ten-rack layout of code 4 scrolls; the two-rack layout of code
        // 0 never does.
        ScriptedDrag left(&cell(5005), 10), right(&cell(5006), 400), middle(&cell(5007), 200);
        for (ScriptedDrag* d : {&left, &right, &middle}) cell(5001).OnLButtonDown(*d);
        const std::vector<int> expected = code == 4 ? std::vector<int>{-1, 1} : std::vector<int>{};
        EXPECT_EQ(scrolls, expected) << code;
    }
}

TEST_F(CellTest, ClickOnTheOtherSideAsksAndSwitches)
{
    struct Case {
        int mode, clicked, answer;
        unsigned question;
        int newMode;
        bool physicalKept, logicalKept;
    };
    // In the second row, mode 0 with a confirmed click on logical cell 4001 raises question 7525,
    // moves to mode 1 and drops the physical place. Cancelling the same click leaves the mode and
    // both places alone.
    const Case cases[] = {
        {0, 4001, platform::button::CANCEL, 7525, 0, true, true},
        {0, 4001, platform::button::OK, 7525, 1, false, true},
        {1, 5001, platform::button::OK, 7526, 2, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clicked);
        open(0, "KVB 1", c.mode);
        host_.shown.clear();
        host_.answers = {c.answer};
        editor_.selections.clear();
        ScriptedDrag none;
        cell(c.clicked).OnLButtonDown(none);
        ASSERT_EQ(host_.shown.size(), 1u);
        EXPECT_EQ(host_.shown[0].helpId, c.question);
        EXPECT_EQ(editor_.mode, c.newMode);
        // The record is looked up after the click. It must still exist in every case, because one
        // of its places survives the switch.
        const model::ConstData& r = recordOf(BOX_KVB);
        EXPECT_EQ(r.HasPhysicalPlace(), c.physicalKept);
        EXPECT_EQ(r.HasLogicalPlace(), c.logicalKept);
        if (c.newMode != c.mode) {
            EXPECT_EQ(editor_.selections, (std::vector<std::pair<int, int>>{{0, 0}}));
        }
    }
}

// A confirmed switch empties the side left behind, and the marks the views
// hold: every view of the small families; for TAVEL MH the logical view and
// the ten-rack layout, the logical marks staying only when a layout for 3 to
// 9 racks is shown and the engineer turns to the logical side.
TEST_F(CellTest, SwitchEmptiesTheSideLeftAndItsMarks)
{
    struct Case {
        int code, racks, mode, clicked;
        bool logicalMarksKept, physicalMarksKept;
    };
    const Case cases[] = {
        {0, 2, 1, 5001, false, false},  {0, 2, 2, 4001, false, false}, {5, 10, 1, 5001, false, false},
        {5, 10, 2, 4001, false, false}, {5, 3, 1, 5001, false, false}, {5, 3, 2, 4001, true, false},
        {14, 10, 1, 5001, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.racks) + " " + std::to_string(c.clicked));
        open(c.code, "KVB 1", c.mode, c.racks);
        for (ConfigFrame* v : {logical_.get(), physical_.get()}) {
            // Nonzero marks are planted first, so a cleared mark can be told from one that was
            // never set.
            std::fill(std::begin(v->m_PendingOverId), std::end(v->m_PendingOverId), 4100);
            v->m_PendingBlueId = 4200;
        }
        model_->m_Marks.array().PhysiCellId = 5001;
        host_.answers = {platform::button::OK};
        ScriptedDrag none;
        cell(c.clicked).OnLButtonDown(none);
        const bool toPhysical = c.clicked >= 5000;
        // Here "left" means the side being left, opposite to the clicked cell, not a direction.
        ConfigFrame& left = toPhysical ? *logical_ : *physical_;
        for (int id = left.firstCellId(); id < left.firstCellId() + left.cellCount(); ++id)
            ASSERT_EQ(left.cellText(id), "") << id;
        for (auto [view, kept] :
             {std::pair{logical_.get(), c.logicalMarksKept}, std::pair{physical_.get(), c.physicalMarksKept}}) {
            if (!view->viewClass().traced) continue; // the reduced layouts hold no marks
            EXPECT_EQ(view->m_PendingOverId[0], kept ? 4100 : 0) << view->className();
            EXPECT_EQ(view->m_PendingBlueId, kept ? 4200 : 0) << view->className();
        }
        // The model's own mark is cleared in every row, even for code 14, where the marks held by
        // the views stay.
        EXPECT_EQ(model_->m_Marks.array().PhysiCellId, 0);
    }
}

TEST_F(CellTest, TurningToTheLogicalSideKeepsOnlyTheController)
{
    // The physical side edited: the model holds no logical places any more.
    open(11, "KVB 1", 2);
    model_->Delete_Logical_Data();
    host_.answers = {platform::button::OK};
    ScriptedDrag none;
    cell(4001).OnLButtonDown(none);
    EXPECT_EQ(editor_.mode, 1);
    EXPECT_EQ(model_->m_CtlOnlyFlag, 0);
    // The switch removes the physical places while the logical ones are already gone, so the KVB
    // box has no place left and its record disappears.
    ASSERT_EQ(model_->records().size(), 1u) << model_testkit::describe(*model_, 6);
    EXPECT_EQ(model_->records()[0].Kind, model_testkit::ctlName(6));
}

TEST_F(CellTest, RightClickOpensTheKindDialogOnTheEditedSide)
{
    open(0, "", 2); // the controller alone, at rack 0, height 0
    std::vector<std::string> offered;
    // Replaces the modal loop: it initialises the dialog, notes the rows on offer and confirms
    // without changing the selection. The list stays empty if the cell never opens the dialog.
    auto chooseFirst = [&](views::CSelectDriveDlg& dlg) {
        dlg.OnInitDialog();
        for (const auto& r : dlg.rows()) offered.push_back(r.text);
        return dlg.OnBnClickedOk() ? platform::button::OK : platform::button::CANCEL;
    };
    cell(4003).OnRButtonDown(chooseFirst);
    EXPECT_TRUE(offered.empty()) << "the other side";
    cell(5000).OnRButtonDown(chooseFirst);
    EXPECT_EQ(offered, std::vector<std::string>{model_testkit::ctlName(0)});
    EXPECT_EQ(physical_->cellText(5000), "ctl0   /SN1     "); // the place keeps its serial
    // The callback returns -1 instead of a button code, which must raise message 7723. Exactly one
    // message in total also shows that the two earlier clicks raised none.
    cell(5001).OnRButtonDown([](views::CSelectDriveDlg&) { return -1; });
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].helpId, 7723u);
}

} // namespace
