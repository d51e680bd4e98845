// The failure rule of every view, cell and dialog operation: when the model
// (or the window behind a view) fails inside it, the operation traces its
// name with ", SYSTEM_ERR", shows the system error with the error icon in its
// language (the drop target always in English), still writes its exit line,
// and goes on with its default result.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/const_ctrl_korin.h"
#include "model/const_ctrl_parvo.h"
#include "model/model_catalogue.h"
#include "model/model_guard.h"
#include "model/settings.h"
#include "platform/core/trace.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_message_host.h"
#include "views/config_frame.h"
#include "views/drag_cell.h"
#include "views/drag_rules.h"
#include "views/editor_link.h"
#include "views/select_drive_dlg.h"

namespace {

// A model whose virtual answers fail while `fail` is set.
template <class Base>
class Failing : public Base {
public:
    // Off at first, so that a model can be built and a view filled normally; a case switches it on
    // just before the operation that has to fail.
    bool fail = false;
    // The comma runs check() first, so a set flag throws before the base class is entered;
    // otherwise the base answer is returned unchanged. The other overrides work the same way.
    int GetPathCount() override { return check(), Base::GetPathCount(); }
    int Get_Option_DKB() override { return check(), Base::Get_Option_DKB(); }
    int Create_Logical_Data() override { return check(), Base::Create_Logical_Data(); }
    int GetSelectKindSet(int x, int h, int p, std::string k) override
    {
        return check(), Base::GetSelectKindSet(x, h, p, std::move(k));
    }

private:
    void check() const
    {
        // The exception leaves through the virtual call into the operation under test, which has
        // to catch it; if it escaped, the test itself would fail.
        if (fail) throw model::ModelInternalError("refused");
    }
};

// Stands in for the editor window behind a view. It remembers the mode, so a test can see whether
// a failing click still changed it, and offers no sibling views.
class Editor : public views::EditorLink {
public:
    int editMode() const override { return mode; }
    void Set_Edit_Mode(int m) override { mode = m; }
    void SetSelectColor(int, int) override {}
    views::ConfigView* logicalView() override { return nullptr; }
    views::ConfigView* physicalView() override { return nullptr; }
    int mode = 2;
};

// What one failing operation must leave behind. The id also pins the language: 7723 is the English
// system error, 6699 the one for language 0.
struct Outcome {
    std::string errorLine; // the SYSTEM_ERR line
    std::string exitLine;  // written after it; empty where the operation has none
    unsigned shownId;      // the message shown
};

class FailureRule : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }
    // The drag context outlives a test, and its source may still refer to a cell of a local
    // ViewCells that is already gone.
    void TearDown() override { views::dragContext() = {}; }

    // Builds the caller's model and puts a new view over it without running OnInitialUpdate, so
    // that this step can be the failing one. The previous view is destroyed, which ends the
    // references returned earlier. The view keeps only a pointer to the model, which therefore has
    // to live on in the test.
    template <class Model>
    views::ConfigFrame& open(Failing<Model>& m, int code, const char* cls, int language)
    {
        m.Set_UnitNameSettings_Base(CUnitNameSettings{});
        // Works on the model itself, so fail must still be off here; the cases switch it on after
        // open returns.
        model_testkit::build(m, "", model::controllerRowOf(code));
        view_ = std::make_unique<views::ConfigFrame>(*views::findViewClass(cls));
        view_->m_Language = language;
        view_->m_ModelCode = code;
        view_->m_cls_ConstCtrl = &m;
        view_->m_MessageHost = &host_;
        view_->m_pConstitutionDlg = &editor_;
        return *view_;
    }

    // Runs the failing operation and checks the rule's lines and message.
    void expectRule(const std::function<void()>& operation, const Outcome& o)
    {
        // Messages from building the view or from an earlier case must not be counted for this
        // operation.
        host_.shown.clear();
        // Capturing starts right before the operation, so lines written while the view was
        // prepared cannot satisfy the search.
        platform::trace::Capture trace;
        operation();
        const auto& lines = trace.lines();
        const auto err = std::find(lines.begin(), lines.end(), o.errorLine);
        // An assertion here leaves only this helper, and the calling test goes on with its next
        // step.
        ASSERT_NE(err, lines.end()) << o.errorLine;
        if (!o.exitLine.empty()) {
            // The search starts at the error line, so an exit line written before the error does
            // not count.
            EXPECT_NE(std::find(err, lines.end(), o.exitLine), lines.end()) << o.exitLine;
        }
        // Shown once, last (a question may come before it).
        ASSERT_FALSE(host_.shown.empty());
        EXPECT_EQ(host_.shown.back().helpId, o.shownId);
        // The type is a set of bits, hence the mask instead of a comparison.
        EXPECT_TRUE(host_.shown.back().type & platform::box::ICON_STOP);
        // Counting by id catches an error reported twice, for instance by an inner and an outer
        // operation, and still allows a different message before it.
        EXPECT_EQ(1, std::count_if(host_.shown.begin(), host_.shown.end(),
                                   [&](const auto& m) { return m.helpId == o.shownId; }));
    }

    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
    Editor editor_;
    std::unique_ptr<views::ConfigFrame> view_;
};

TEST_F(FailureRule, ViewOperations)
{
    // The models are declared outside the blocks because several views are opened over the same
    // one. That is why fail is cleared at the end of a block that set it.
    Failing<model::CConstCtrl_PARVOH_H> parvoH;
    Failing<model::CConstCtrl_KORIN> korin;
    {
        SCOPED_TRACE("OnInitialUpdate");
        views::ConfigFrame& v = open(parvoH, 13, "CConstLogiPARVOHDlg", 0);
        parvoH.fail = true;
        expectRule([&] { v.OnInitialUpdate(); }, {"CConstLogiPARVOHDlg::OnInitialUpdate, SYSTEM_ERR",
                                                  "CConstLogiPARVOHDlg::OnInitialUpdate, FUNC_OUT", 6699});
        parvoH.fail = false;
    }
    {
        SCOPED_TRACE("SetLogiWindowText");
        views::ConfigFrame& v = open(korin, 4, "CConstLogiQZDlg", 1);
        // Must succeed first, so that only the later SetLogiWindowText meets the failing model.
        v.OnInitialUpdate();
        korin.fail = true;
        expectRule([&] { v.SetLogiWindowText(); }, {"CConstLogiQZDlg::SetLogiWindowText, SYSTEM_ERR",
                                                    "CConstLogiQZDlg::SetLogiWindowText, FUNC_OUT", 7723});
        korin.fail = false;
    }
    {
        SCOPED_TRACE("Get_RackUnitSize");
        views::ConfigFrame& v = open(parvoH, 13, "CConstPhysiPARVOHDlg", 1);
        v.OnInitialUpdate();
        // Starts with a value, so the empty result checked below can only come from the call.
        std::optional<int> size = 5;
        // The model's flag stays off here: rack number 10 alone makes the read fail. The exit line
        // reports UnitSize:0 while the caller gets no value, so 0 in the trace is not a size.
        expectRule([&] { size = v.Get_RackUnitSize(10); },
                   {"CConstPhysiPARVOHDlg::Get_RackUnitSize, SYSTEM_ERR, racknum:10",
                    "CConstPhysiPARVOHDlg::Get_RackUnitSize, FUNC_OUT, UnitSize:0", 7723});
        EXPECT_EQ(size, std::nullopt) << "a failure is never a size";
    }
    {
        SCOPED_TRACE("Init_RackUnitSize");
        views::ConfigFrame& v = open(korin, 4, "CConstPhysiQZDlg", 0);
        v.OnInitialUpdate();
        // Throws a plain runtime_error, which shows that the rule also covers failures that do not
        // come from the model.
        v.onRackSizesShown = [] { throw std::runtime_error("field gone"); };
        expectRule([&] { v.Init_RackUnitSize(); }, {"CConstPhysiQZDlg::Init_RackUnitSize, SYSTEM_ERR",
                                                    "CConstPhysiQZDlg::Init_RackUnitSize, FUNC_OUT", 6699});
    }
}

TEST_F(FailureRule, CellAndDialogOperations)
{
    Failing<model::CConstCtrl_KORIN> korin;
    {
        SCOPED_TRACE("OnLButtonDown");
        views::ConfigFrame& v = open(korin, 4, "CConstLogiQZDlg", 1);
        v.OnInitialUpdate();
        views::ViewCells cells(v);
        // Queued for the question that the click asks before it reaches the model; the system
        // error then has to be the last message.
        host_.answers = {platform::button::OK};
        // OnLButtonDown needs a drag session; this one reports that no drag took place.
        struct NoDrag : views::DragSession {
            bool run(const views::DragOffer&) override { return false; }
        } none;
        // Switched on after the view and its cells exist, so the first failure comes from the
        // click.
        korin.fail = true;
        expectRule([&] { cells.cell(4001)->OnLButtonDown(none); },
                   {"CEditForDaD::OnLButtonDown, SYSTEM_ERR", "CEditForDaD::OnLButtonDown, FUNC_OUT", 7723});
        // The question came first; the switch stopped where the model failed.
        korin.fail = false;
        EXPECT_EQ(editor_.mode, 2);
    }
    {
        SCOPED_TRACE("OnRButtonDown and OnInitDialog");
        views::ConfigFrame& v = open(korin, 4, "CConstPhysiQZDlg", 1);
        v.OnInitialUpdate();
        views::ViewCells cells(v);
        korin.fail = true;
        // Preset to the opposite of what is expected, so the check also fails if the dialog
        // callback is not run.
        bool closed = true;
        expectRule(
            [&] {
                cells.cell(5003)->OnRButtonDown([&](views::CSelectDriveDlg& dlg) {
                    // The failure leaves the dialog without rows, and OK is then pressed on it.
                    // That click must not show a second system error, as the helper accepts just
                    // one.
                    dlg.OnInitDialog();
                    closed = dlg.OnBnClickedOk();
                    return closed ? platform::button::OK : platform::button::CANCEL;
                });
            },
            {"CSelectDriveDlg::OnInitDialog, SYSTEM_ERR", "CSelectDriveDlg::OnInitDialog, FUNC_OUT", 7723});
        korin.fail = false;
        EXPECT_FALSE(closed) << "without rows OK changes nothing";
    }
    {
        SCOPED_TRACE("OnBnClickedOk");
        views::ConfigFrame& v = open(korin, 4, "CConstLogiQZDlg", 0);
        v.OnInitialUpdate();
        // Created directly over the model with language 0, so its messages do not depend on the
        // view opened above.
        views::CSelectDriveDlg dlg(korin, 4, 0, host_);
        dlg.Initalize(1, 2, 0, model_testkit::boxName(BOX_KVC), "", "");
        // Fills the rows while the model still answers; the failure then meets a dialog that is
        // ready for OK.
        dlg.OnInitDialog();
        korin.fail = true;
        bool closed = true;
        expectRule([&] { closed = dlg.OnBnClickedOk(); },
                   {"CSelectDriveDlg::OnBnClickedOk, SYSTEM_ERR", "CSelectDriveDlg::OnBnClickedOk, FUNC_OUT", 6699});
        korin.fail = false;
        EXPECT_FALSE(closed) << "the dialog stays open";
    }
    {
        SCOPED_TRACE("a rule without a controller set");
        // No model flag is needed: code 99 by itself makes the drop fail inside the rule.
        views::ConfigFrame& v = open(korin, 99, "CConstPhysiQZDlg", 1);
        v.OnInitialUpdate();
        views::DragRules rules(korin, 99, 1, host_);
        // Starts at 0, the value of an applied move, so the 1 expected below has to come from the
        // failed call.
        int result = 0;
        expectRule([&] { result = rules.DragAndDrop(5001, 5005); },
                   {"CEditForDaD::DragAndDropMH, SYSTEM_ERR", "CEditForDaD::DragAndDropMH, FUNC_OUT", 7723});
        EXPECT_EQ(result, 1);
    }
    {
        SCOPED_TRACE("CDropTarget::OnDragOver");
        views::ConfigFrame& v = open(korin, 4, "CConstPhysiQZDlg", 0);
        v.OnInitialUpdate();
        views::ViewCells cells(v);
        // Stands for a window that fails while the drag scrolls it.
        v.onDragScroll = [](int) { throw std::runtime_error("window gone"); };
        // The zero character is appended as a char, since a literal "x\0" passed as a C string
        // would end after the x.
        const std::string block = std::string("x") + '\0';
        cells.cell(5001)->OnRButtonDown([](views::CSelectDriveDlg&) { return platform::button::CANCEL; });
        // Set by hand, because the drag-over is called directly and no drag was started.
        views::dragContext().source = cells.cell(5001);
        int effect = 1;
        expectRule(
            [&] {
                // The view's language is 0, yet the English id is expected. The exit line is left
                // empty in the outcome, so only the error line is looked for.
                effect = cells.cell(5002)->dropTarget().OnDragOver({{views::DRAG_FORMAT}, &block}, 10);
            },
            {"CDropTarget::OnDragOver, SYSTEM_ERR", "", 7723});
        EXPECT_EQ(effect, 0);
    }
}

} // namespace
