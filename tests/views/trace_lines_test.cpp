// The trace lines of the views, cells and the drive-kind dialog that carry
// values, as the trace sink receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/trace.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_message_host.h"
#include "views/config_frame.h"
#include "views/drag_cell.h"
#include "views/drag_rules.h"
#include "views/editor_link.h"
#include "views/select_drive_dlg.h"

namespace {

using Lines = std::vector<std::string>;

// The captured lines that begin with the prefix, in order.
Lines linesOf(const platform::trace::Capture& capture, const std::string& prefix)
{
    // Collected as copies, so lines traced later do not change a result already taken.
    Lines out;
    // rfind with start 0 can match only at the very beginning, so a line that merely mentions the
    // prefix further on is left out.
    for (const auto& l : capture.lines())
        if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
}

class TraceLines : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }
    // The drag context is shared by the whole program, so what a click left in it must not reach
    // the next test.
    void TearDown() override { views::dragContext() = {}; }

    // A view of the class over the model's default configuration, or what
    // Base builds from the counts.
    views::ConfigFrame& open(const char* cls, int code, std::string_view counts)
    {
        // The old model is released here while view_ still points to it; the view is replaced
        // right after and must not be used in between.
        model_ = model_testkit::configured(code, counts);
        view_ = std::make_unique<views::ConfigFrame>(*views::findViewClass(cls));
        view_->m_Language = 1;
        view_->m_ModelCode = code;
        view_->m_cls_ConstCtrl = model_.get();
        view_->m_MessageHost = &host_;
        // Writes trace lines of its own. A test that wants only later lines starts its capture
        // after open, one that checks these lines starts it before.
        view_->OnInitialUpdate();
        return *view_;
    }

    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
    // Declared before view_, so the view is destroyed first and its model pointer stays valid
    // until then.
    std::unique_ptr<model::CConstCtrl_Base> model_;
    std::unique_ptr<views::ConfigFrame> view_;
};

TEST_F(TraceLines, RackSizeReadNamesTheRackAndTheSize)
{
    // An empty list of lines is a valid expectation: it says that the view traces nothing for this
    // call.
    struct Case {
        const char* cls;
        int code;
        int rack;
        Lines expected;
    };
    // The families differ in more than the name. Two views add the rack number to the entry line,
    // and one of them rejects rack 10 with an error and size 0. The MH10 view takes rack 12 and
    // reads the last of its ten fields, hence 19. The MH3 view writes no line at all.
    const Case cases[] = {
        {"CConstPhysiPARVOHDlg",
         13,
         3,
         {"CConstPhysiPARVOHDlg::Get_RackUnitSize, FUNC_IN, racknum:3",
          "CConstPhysiPARVOHDlg::Get_RackUnitSize, FUNC_OUT, UnitSize:13"}},
        {"CConstPhysiSORNAHDlg",
         14,
         10,
         {"CConstPhysiSORNAHDlg::Get_RackUnitSize, FUNC_IN, racknum:10",
          "CConstPhysiSORNAHDlg::Get_RackUnitSize, SYSTEM_ERR, racknum:10",
          "CConstPhysiSORNAHDlg::Get_RackUnitSize, FUNC_OUT, UnitSize:0"}},
        {"CConstPhysiQZDlg",
         4,
         2,
         {"CConstPhysiQZDlg::Get_RackUnitSize, FUNC_IN", "CConstPhysiQZDlg::Get_RackUnitSize, FUNC_OUT, UnitSize:12"}},
        {"CConstPhysiMH10Dlg",
         5,
         12,
         {"CConstPhysiMH10Dlg::Get_RackUnitSize, FUNC_IN",
          "CConstPhysiMH10Dlg::Get_RackUnitSize, FUNC_OUT, UnitSize:19"}},
        {"CConstPhysiXSDlg",
         0,
         1,
         {"CConstPhysiXSDlg::Get_RackUnitSize, FUNC_IN", "CConstPhysiXSDlg::Get_RackUnitSize, FUNC_OUT, UnitSize:11"}},
        {"CConstPhysiMH3Dlg", 5, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        views::ConfigFrame& view = open(c.cls, c.code, "");
        // A reference to the view's own fields, so the loop below changes what Get_RackUnitSize
        // reads.
        auto& fields = view.rackSizeTexts();
        // Field r gets 10 + r, so the size in the trace tells which field was read: 13 is rack 3,
        // 11 is rack 1.
        for (std::size_t r = 0; r < fields.size(); ++r) fields[r] = std::to_string(10 + r);
        // Started after the fields are filled, so the lines of opening the view stay out.
        platform::trace::Capture capture;
        view.Get_RackUnitSize(c.rack);
        EXPECT_EQ(linesOf(capture, std::string(c.cls) + "::Get_RackUnitSize"), c.expected);
    }
}

TEST_F(TraceLines, SwapNamesBothRecordsWithTheirPlaces)
{
    // A KVQ box at height 1 and a KVB box at height 2 of rack 0.
    open("CConstPhysiXSDlg", 0, "KVB 1 KVQ 1");
    // The rules are used without a view or a cell, so the ids 5001 and 5002 are plain input: rack
    // 0, heights 1 and 2.
    views::DragRules rules(*model_, 0, 1, host_);
    platform::trace::Capture capture;
    EXPECT_EQ(rules.DragAndDrop(5001, 5002), 0) << model_testkit::describe(*model_, 0);
    // The records are traced as they stand after the exchange: the drag line has the source's
    // place, height 1, with the kvb box #02 that came from the target, and the drop line has
    // height 2 with the kvq box #01. The logical coordinates are -1 as this is a physical move.
    // The list is in parentheses because the macro would otherwise split it at its commas.
    EXPECT_EQ(linesOf(capture, "CEditForDaD::SetDataDaD"),
              (Lines{"CEditForDaD::SetDataDaD, FUNC_DRAG, Logipath:-1, Logiheight:-1, Physirack:0, Physiheight:1, "
                     "Unit:kvb, Serial:, DriveID:#02, KVC-ID,",
                     "CEditForDaD::SetDataDaD, FUNC_DROP, Logipath:-1, Logiheight:-1, Physirack:0, Physiheight:2, "
                     "Unit:kvq, Serial:, DriveID:#01, KVC-ID,",
                     "CEditForDaD::SetDataDaD, FUNC_OUT"}));
}

TEST_F(TraceLines, KvcPairMoveEntersEachStep)
{
    // The pair on paths 0 and 1 at height 0, moved to height 2.
    open("CConstLogiMHDlg", 5, "KVC 1");
    views::DragRules rules(*model_, 5, 1, host_);
    platform::trace::Capture capture;
    // With four paths, 4008 is slot 8 = 2*4 + 0, so path 0, height 2; the second half follows to
    // path 1.
    EXPECT_EQ(rules.DragAndDrop(4000, 4008), 0) << model_testkit::describe(*model_, 2);
    // The SetDataDaD lines carry whole records and are left out, so only the nesting of the steps
    // is compared. SetLogicalDataKVCDaD does not contain that text and stays in.
    Lines steps;
    for (const auto& l : capture.lines())
        if (l.find("SetDataDaD") == std::string::npos) steps.push_back(l);
    // Entries and exits have to nest: the drop enters the pair move, which enters the logical
    // write, and they leave in reverse order.
    EXPECT_EQ(steps, (Lines{"CEditForDaD::DragAndDropMH, FUNC_IN", "CEditForDaD::Drag_KVC, FUNC_IN",
                            "CEditForDaD::SetLogicalDataKVCDaD, FUNC_IN", "CEditForDaD::SetLogicalDataKVCDaD, FUNC_OUT",
                            "CEditForDaD::Drag_KVC, FUNC_OUT", "CEditForDaD::DragAndDropMH, FUNC_OUT"}));
}

// Answers a fixed mode and ignores changes, so a click in one case cannot influence the next.
class NoEditor : public views::EditorLink {
public:
    int editMode() const override { return 2; }
    void Set_Edit_Mode(int) override {}
    void SetSelectColor(int, int) override {}
    views::ConfigView* logicalView() override { return nullptr; }
    views::ConfigView* physicalView() override { return nullptr; }
};

TEST_F(TraceLines, ClickNamesTheRacksOfTheWideView)
{
    struct Case {
        const char* cls;
        int code;
        std::string expected;
    };
    // The number at the end is what the click finds out about the view's racks: 10 and 4 for the
    // two wide views, 0 for the narrow one.
    const Case cases[] = {
        {"CConstPhysiQZDlg", 4, "CEditForDaD::GetParentsPoint, FUNC_OUT, rackPhysiNumber:10"},
        {"CConstPhysiMH4Dlg", 5, "CEditForDaD::GetParentsPoint, FUNC_OUT, rackPhysiNumber:4"},
        {"CConstPhysiXSDlg", 0, "CEditForDaD::GetParentsPoint, FUNC_OUT, rackPhysiNumber:0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // The four-rack view needs a model with four racks, so for code 5 the surplus is deleted
        // after opening. Deleting from the highest index down leaves racks 0 to 3 with their
        // numbers unchanged.
        views::ConfigFrame& view = open(c.cls, c.code, "");
        while (c.code == 5 && model_->GetRackCount() > 4) model_->DeleteRack(model_->GetRackCount() - 1);
        // Local to the loop, as are the cells; the view points to it only until the next open
        // replaces the view.
        NoEditor editor;
        view.m_pConstitutionDlg = &editor;
        // Created after the racks are deleted, so the cells are set up over the reduced model.
        views::ViewCells cells(view);
        platform::trace::Capture capture;
        // Cancelling keeps the model as it is; only the line written on the way to the dialog
        // matters.
        cells.cell(5003)->OnRButtonDown([](views::CSelectDriveDlg&) { return platform::button::CANCEL; });
        // Compared with a list of one, so a second such line for the same click would fail too.
        EXPECT_EQ(linesOf(capture, "CEditForDaD::GetParentsPoint"), Lines{c.expected});
    }
}

TEST_F(TraceLines, KindDialogNamesThePlaceAndTheUnitWritten)
{
    open("CConstPhysiXSDlg", 0, "");
    // Started before the dialog exists, because Initalize already writes a line that is checked.
    platform::trace::Capture capture;
    views::CSelectDriveDlg dlg(*model_, 0, 1, host_);
    // The code arrives with trailing blanks, as a padded code would be stored. They are cut off
    // for editing and put back on OK: "AB12   " becomes "AB12", then "AB12" with four blanks.
    dlg.Initalize(1, 3, 1, "kvb", "", "AB12   ");
    dlg.OnInitDialog();
    ASSERT_TRUE(dlg.OnBnClickedOk());
    EXPECT_EQ(linesOf(capture, "CSelectDriveDlg::Initalize"),
              Lines{"CSelectDriveDlg::Initalize, FUNC_INI, m_Width:1, m_Height:3, m_ConstKind:1, m_UnitData:kvb, "
                    "m_KVC_id:, m_AUT_EDTInputUnitNum:AB12"});
    // The written record names the physical place only, so its logical coordinates are -1, and its
    // unit number is still empty at this point.
    EXPECT_EQ(linesOf(capture, "CSelectDriveDlg::OnBnClickedOk"),
              (Lines{"CSelectDriveDlg::OnBnClickedOk, FUNC_IN",
                     "CSelectDriveDlg::OnBnClickedOk, FUNC_OK, Logipath:-1, Logiheight:-1, Physirack:1, "
                     "Physiheight:3, Unit:kvb, Serial:AB12    , DriveID:, KVC-ID,",
                     "CSelectDriveDlg::OnBnClickedOk, FUNC_OUT"}));
}

TEST_F(TraceLines, KindDialogCancelClosesBetweenItsLines)
{
    open("CConstPhysiXSDlg", 0, "KVB 1");
    // Taken before the dialog is created, so any change made by opening or cancelling would show.
    const std::string before = model_testkit::describe(*model_, 0);
    views::CSelectDriveDlg dlg(*model_, 0, 1, host_);
    dlg.Initalize(1, 3, 1, "kvb", "", "");
    dlg.OnInitDialog();
    // Typed but not confirmed; the comparison at the end shows that cancelling drops it.
    dlg.m_AUT_EDTInputUnitNum = "ZZ";
    platform::trace::Capture capture;
    Lines seen;
    // The callback stands for closing the window. Copying the lines inside it proves that the
    // entry line is already written and the exit line is not.
    dlg.OnBnClickedCancel([&] { seen = capture.lines(); });
    EXPECT_EQ(seen, Lines{"CSelectDriveDlg::OnBnClickedCancel, FUNC_IN"});
    EXPECT_EQ(capture.lines(),
              (Lines{"CSelectDriveDlg::OnBnClickedCancel, FUNC_IN", "CSelectDriveDlg::OnBnClickedCancel, FUNC_OUT"}));
    EXPECT_EQ(model_testkit::describe(*model_, 0), before);
}

// The two- and three-rack views show their sizes inline before the fill; the
// ten-rack views fill and then call Init_RackUnitSize.
TEST_F(TraceLines, InitialUpdateShowsTheRackSizesInItsOrder)
{
    // The flag marks the views that trace a separate Init_RackUnitSize; the others have no line
    // for showing their sizes.
    struct Case {
        const char* cls;
        int code;
        bool initCalled;
    };
    const Case cases[] = {
        {"CConstPhysiXSDlg", 0, false}, {"CConstPhysiPARVOSDlg", 7, false}, {"CConstPhysiSORNASDlg", 16, false},
        {"CConstPhysiSDlg", 2, false},  {"CConstPhysiQZDlg", 4, true},      {"CConstPhysiMH10Dlg", 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // Has to come before open, which runs OnInitialUpdate.
        platform::trace::Capture capture;
        views::ConfigFrame& view = open(c.cls, c.code, "");
        const std::string name = c.cls;
        // Window text comes first in both groups. All lines of the class are compared, so an
        // additional step that traces itself would fail the test.
        Lines expected{name + "::OnInitialUpdate, FUNC_IN", name + "::SetPhysiWindowText, FUNC_IN",
                       name + "::SetPhysiWindowText, FUNC_OUT"};
        if (c.initCalled) {
            // Added between the window text and the exit line, the place where the ten-rack views
            // report it.
            expected.push_back(name + "::Init_RackUnitSize, FUNC_IN");
            expected.push_back(name + "::Init_RackUnitSize, FUNC_OUT");
        }
        expected.push_back(name + "::OnInitialUpdate, FUNC_OUT");
        EXPECT_EQ(linesOf(capture, name), expected);
        // Both groups must end with the sizes shown, whichever way they take; the last field
        // stands for the rest.
        EXPECT_EQ(view.rackSizeTexts().back(), "42");
    }
}

TEST_F(TraceLines, KvcNoteNamesTheKvcButStaysHidden)
{
    views::ConfigFrame& view = open("CConstLogiMHDlg", 5, "");
    const std::string kvc = model_testkit::boxName(BOX_KVC);
    // Guards the next check: if the loaded name were "KVC" itself, a note with a fixed text would
    // pass unnoticed.
    ASSERT_NE(kvc, "KVC");
    EXPECT_NE(view.noteText().find("Restrictions apply to mounting " + kvc + "."), std::string::npos)
        << view.noteText();
    // Records what is painted, so the test can look for text that must not appear.
    platform::RecordingCanvas canvas;
    view.paint(canvas, {});
    // The note is complete in the view but does not reach the canvas; both checks together tell a
    // hidden note from a missing one.
    EXPECT_EQ(canvas.listing().find("Restrictions"), std::string::npos);
}

} // namespace
