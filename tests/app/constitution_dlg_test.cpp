// The configuration editor without windows: the serial, the start from
// defaults, what the controls show per model code, the views it creates, the
// result-code messages, the selection hand-over and the launcher.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/base_drive_dlg.h"
#include "app/constitution_dlg.h"
#include "app/max_rack_dlg.h"
#include "app/nelk_tool_dlg.h"
#include "files/file_operation.h"
#include "model/const_ctrl_factory.h"
#include "model/const_ctrl_sorna.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/const_ctrl_tavels.h"
#include "model/settings.h"
#include "resources/strings.h"
#include "tests/fixtures/trace/trace.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/fifo.h"
#include "tests/support/recording_message_host.h"
#include "tests/support/temp_folder.h"
#include "views/config_frame.h"

using testing_support::TempFolder;

namespace {

// Copies a resource text into a std::string so that tests can join and compare it. The tests pass
// the Japanese id for Japanese and that id plus 1024 for English.
std::string text(int id)
{
    return std::string(resources::text(static_cast<std::uint32_t>(id)));
}

// The save dialog answered once with path, then cancelled.
std::function<std::optional<std::string>(const std::string&, const std::string&)> saveOnceTo(const std::string& path)
{
    // The flag lives inside the callable, hence mutable. The second answer is a cancel, so a save
    // that was refused and asks for a file again ends instead of going round for ever.
    return [path, done = false](const std::string&, const std::string&) mutable {
        if (done) return std::optional<std::string>();
        done = true;
        return std::optional<std::string>(path);
    };
}

// Common ground of the editor tests: freshly loaded display names and a message host that records
// its boxes in shown and takes its replies from answers. Once answers is used up a question counts
// as accepted; several tests queue a single CANCEL and rely on this for the next click.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }

    // Gives an editor started from the defaults of one model code, in English. Model and language
    // are set first because Initialize builds the model object from the code. Argument 0 starts
    // from defaults, 1 from a trace file. With an empty maker the editor creates its own views.
    // The check is an EXPECT because an ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<CConstitutionDlg> start(int code, editor::ViewMaker maker = {})
    {
        auto e = std::make_unique<CConstitutionDlg>(&host_, std::move(maker));
        e->Set_Model(code);
        e->Set_Language(1);
        EXPECT_EQ(e->Initialize(0), 0) << code;
        return e;
    }

    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
};

// Short serials are filled with blanks to eight characters. A six-character serial stays as it is
// for codes 4 and 6, yet seven characters are padded even there. An empty serial stays empty, and
// nine characters are not cut.
TEST(EditorSerial, PaddedToEightExceptSixCharactersOfCodesFourAndSix)
{
    struct Case {
        const char* serial;
        int code;
        const char* stored;
    };
    const Case cases[] = {
        {"", 5, ""},
        {"1", 5, "1       "},
        {"12345", 0, "12345   "},
        {"123456", 5, "123456  "},
        {"123456", 4, "123456"},
        {"123456", 6, "123456"},
        {"1234567", 4, "1234567 "},
        {"12345678", 5, "12345678"},
        {"123456789", 6, "123456789"},
    };
    for (const Case& c : cases) {
        CConstitutionDlg e;
        // The code has to be set before the serial, since the padding depends on it.
        e.Set_Model(c.code);
        e.Set_BaseUnit_SN(c.serial);
        EXPECT_EQ(e.serialNo(), c.stored) << c.serial << " code " << c.code;
    }
}

// The drive-slot counters right after a start from defaults. Codes 0 and 1 put their slots on path
// 0, codes 2 and 3 on path 1, with 24 or 12 slots in total; codes 4 and 13 leave these counters at
// zero but still get racks.
TEST_F(EditorTest, StartFromDefaultsPresetsTheDriveSlotCounters)
{
    struct Case {
        int code;
        int total, usable0, usable1;
    };
    const Case cases[] = {
        {0, 24, 24, 0}, {1, 12, 12, 0}, {2, 24, 0, 24}, {3, 12, 0, 12},
        {5, 24, 24, 0}, {6, 24, 24, 0}, {4, 0, 0, 0},   {13, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto e = start(c.code);
        ASSERT_NE(e->constCtrl(), nullptr);
        const model::SlotMarks& m = e->constCtrl()->m_Marks;
        EXPECT_EQ(m.ArraySlotTotal, c.total) << c.code;
        EXPECT_EQ(m.PathUsable[0], c.usable0) << c.code;
        EXPECT_EQ(m.PathUsable[1], c.usable1) << c.code;
        EXPECT_GT(e->constCtrl()->GetRackCount(), 0) << c.code;
    }
    // Checked once after the loop: none of the starts may have shown a message.
    EXPECT_TRUE(host_.shown.empty());
}

// Walks the model codes and checks what the dialog would show for each: caption, warning, visible
// controls, and the view classes that OnInitDialog creates.
TEST_F(EditorTest, SetupPerModelCode)
{
    // ctlRow picks the controller's display name, and suffixes are Japanese text ids appended to
    // it in order. physical is null where this table makes no statement about the view class; for
    // codes 4, 5 and 13 the rack-count test covers it.
    struct Case {
        int code;
        int ctlRow;
        std::vector<int> suffixes;
        int warning;
        bool counts, rackButtons;
        const char* logical;
        const char* physical;
    };
    // Names from the test kit: KVD, KVF and KVG are shown (not "off").
    const Case cases[] = {
        {0, 0, {6027}, 0, true, false, "CConstLogiXSDlg", "CConstPhysiXSDlg"},
        {1, 0, {6028}, 0, true, false, "CConstLogiXSDlg", "CConstPhysiXSDlg"},
        {2, 1, {6029}, 6103, true, false, "CConstLogiSDlg", "CConstPhysiSDlg"},
        {3, 1, {6030}, 6103, true, false, "CConstLogiSDlg", "CConstPhysiSDlg"},
        {4, 3, {6031}, 6642, false, true, "CConstLogiQZDlg", nullptr},
        {5, 2, {6032}, 6103, true, true, "CConstLogiMHDlg", nullptr},
        {6, 3, {6110, 6031}, 6649, true, true, "CConstLogiQZDlg", nullptr},
        {7, 4, {6027}, 6649, false, false, "CConstLogiPARVOSDlg", "CConstPhysiPARVOSDlg"},
        {10, 5, {6028}, 6649, false, false, "CConstLogiPARVOSDlg", "CConstPhysiPARVOSDlg"},
        {11, 6, {6031}, 6649, false, true, "CConstLogiPARVOMDlg", nullptr},
        {13, 8, {6031}, 6649, false, true, "CConstLogiPARVOHDlg", nullptr},
        {14, 9, {6031}, 6649, false, true, "CConstLogiSORNAHDlg", nullptr},
        {15, 10, {6031}, 6649, false, true, "CConstLogiSORNAMDlg", nullptr},
        {17, 11, {6028}, 6649, false, false, "CConstLogiSORNASDlg", "CConstPhysiSORNASDlg"},
        {21, 13, {6028}, 6649, false, false, "CConstLogiSORNASDlg", "CConstPhysiSORNASDlg"},
        {22, 14, {6027}, 0, false, false, "CConstLogiSORNASDlg", "CConstPhysiSORNASDlg"},
    };
    for (const Case& c : cases) {
        auto e = start(c.code);
        // setup() is asked before OnInitDialog, so its values have to come from the model code and
        // settings alone, without any view.
        const editor::Setup s = e->setup();
        std::string caption = model_testkit::ctlName(c.ctlRow);
        // Code 6 has two suffixes, so its caption is the name of row 3 followed by texts 7134 and
        // 7055 (6110 and 6031 plus 1024).
        for (int id : c.suffixes) caption += text(id + 1024);
        EXPECT_EQ(s.caption, caption) << c.code;
        EXPECT_EQ(s.warningId, c.warning) << c.code;
        // Id and text go together: a warning text is present exactly when the id is not 0.
        EXPECT_EQ(s.warning.empty(), c.warning == 0) << c.code;
        EXPECT_EQ(s.slotCountsShown, c.counts) << c.code;
        EXPECT_EQ(s.rackButtonsShown, c.rackButtons) << c.code;
        ASSERT_TRUE(e->OnInitDialog()) << c.code;
        ASSERT_NE(e->logicalView(), nullptr);
        ASSERT_NE(e->physicalView(), nullptr);
        EXPECT_STREQ(e->logicalView()->className(), c.logical) << c.code;
        if (c.physical != nullptr) {
            EXPECT_STREQ(e->physicalView()->className(), c.physical) << c.code;
        }
        // The links a view needs to work: to the editor's model and back to the editor itself. The
        // load tests check the model link again after the model object has been replaced.
        EXPECT_EQ(e->logicalView()->m_cls_ConstCtrl, e->constCtrl());
        EXPECT_EQ(e->physicalView()->m_pConstitutionDlg, e.get());
    }
    EXPECT_TRUE(host_.shown.empty());
}

// The warning depends on which unit kinds are hidden. With KVD hidden, codes 2 and 5 go from 6103
// to 6642 and code 6 from 6649 to 6642. Code 7 keeps 6649 while KVG is still shown and loses the
// warning once KVF and KVG are both hidden; code 4 stays at 6642 throughout.
TEST_F(EditorTest, WarningFollowsTheHiddenKinds)
{
    struct Case {
        std::vector<int> hidden;
        int code;
        int warning;
    };
    const Case cases[] = {
        {{BOX_KVD}, 2, 6642},       {{BOX_KVD}, 5, 6642},        {{BOX_KVD}, 6, 6642},          {{BOX_KVF}, 7, 6649},
        {{BOX_KVF, BOX_KVG}, 7, 0}, {{BOX_KVF, BOX_KVG}, 21, 0}, {{BOX_KVF, BOX_KVG}, 4, 6642},
    };
    for (const Case& c : cases) {
        // The names are global, so they are loaded anew for each case; otherwise the kinds hidden
        // by one case would still be hidden in the next.
        model_testkit::loadNames({c.hidden, 1});
        auto e = start(c.code);
        EXPECT_EQ(e->setup().warningId, c.warning) << c.code;
    }
    // 6642 names the KVC kind by its display name.
    model_testkit::loadNames();
    auto e = start(4);
    EXPECT_NE(e->setup().warning.find("mounting " + model_testkit::boxName(BOX_KVC) + "."), std::string::npos);
}

// PhysicalScreen takes the current rack count and an operation: 1 adds a rack at the end, 2
// removes the last one. The physical view is replaced when the new count calls for another class.
TEST_F(EditorTest, PhysicalViewFollowsTheRackCount)
{
    // TAVEL MH has a layout per rack count; KORIN keeps its ten-rack view.
    struct Case {
        int code, racks;
        const char* physical;
    };
    const Case cases[] = {
        {5, 3, "CConstPhysiMH3Dlg"}, {5, 5, "CConstPhysiMH5Dlg"}, {5, 10, "CConstPhysiMH10Dlg"},
        {4, 3, "CConstPhysiQZDlg"},  {4, 5, "CConstPhysiQZDlg"},  {13, 4, "CConstPhysiPARVOHDlg"},
    };
    for (const Case& c : cases) {
        auto e = start(c.code);
        ASSERT_TRUE(e->OnInitDialog());
        // The reference stays valid through the rack changes, because they alter this model object
        // and do not make a new one; the pointer check at the end of the loop confirms it.
        model::CConstCtrl_Base& m = *e->constCtrl();
        while (m.GetRackCount() > c.racks) e->PhysicalScreen(m.GetRackCount(), 2);
        while (m.GetRackCount() < c.racks) e->PhysicalScreen(m.GetRackCount(), 1);
        // The two loops above bring the model to the wanted count from either side; one of them
        // does nothing. This check proves that no step was refused on the way.
        ASSERT_EQ(m.GetRackCount(), c.racks);
        EXPECT_STREQ(e->physicalView()->className(), c.physical) << c.code << " " << c.racks;
        EXPECT_EQ(e->physicalView()->m_cls_ConstCtrl, &m);
    }

    auto e = start(4);
    ASSERT_TRUE(e->OnInitDialog());
    model::CConstCtrl_Base& m = *e->constCtrl();
    while (m.GetRackCount() < 10) e->PhysicalScreen(m.GetRackCount(), 1);
    // An eleventh rack is refused: the view stays.
    views::ConfigView* before = e->physicalView();
    e->PhysicalScreen(10, 1);
    EXPECT_EQ(m.GetRackCount(), 10);
    EXPECT_EQ(e->physicalView(), before);
    // Deleting from ten racks leaves racks 0 to 8.
    e->PhysicalScreen(10, 2);
    ASSERT_EQ(m.GetRackCount(), 9);
    // Rack numbers start at 0, so nine racks end at number 8.
    EXPECT_EQ(m.racks().back().RackNo, 8);

    // Codes without rack buttons ignore the operation.
    auto xs = start(0);
    const int racks = xs->constCtrl()->GetRackCount();
    xs->PhysicalScreen(racks, 1);
    EXPECT_EQ(xs->constCtrl()->GetRackCount(), racks);
}

// What the dialog shows as slot counts, derived from the model's marks: a base count, the slots
// over it, and their sum as the third number of each row (24 + 3 = 27). Codes 4 and 13 show no
// counts, so they give zeros whatever the marks say.
TEST_F(EditorTest, ArraySlotDisplay)
{
    // A goes to the slot total, and X, U and O to the three per-path arrays of the marks, as the
    // loop below assigns them.
    struct Case {
        int code;
        int A;
        std::array<int, 4> X, U, O;
        editor::SlotDisplay shown;
    };
    // Code 6 ignores the total of 99 and adds up its usable slots: 5 + 6 + 7 + 8 = 26, plus 1 + 2
    // over, gives 29. In the code-5 row path 0 counts with its X of 2 in place of its O of 9, so
    // the excess is 2 + 1 + 3 = 6.
    const Case cases[] = {
        {0, 24, {}, {}, {3, 0, 0, 0}, {24, 3, 27}},
        {2, 24, {0, 0}, {}, {2, 3, 0, 0}, {24, 5, 29}},
        {2, 24, {4, 0}, {}, {0, 0, 0, 0}, {24, 4, 28}},
        {2, 24, {0, 6}, {}, {0, 0, 0, 0}, {24, 6, 30}},
        {2, 24, {4, 0}, {}, {1, 2, 0, 0}, {24, 3, 27}},
        {2, 24, {4, 0}, {}, {0, 2, 0, 0}, {24, 0, 24}},
        {5, 24, {2, 0, 0, 0}, {}, {9, 1, 3, 0}, {20, 6, 26}},
        {6, 99, {}, {5, 6, 7, 8}, {1, 0, 2, 0}, {26, 3, 29}},
        {4, 24, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0}},
        {13, 24, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        auto e = start(c.code);
        model::SlotMarks& m = e->constCtrl()->m_Marks;
        m.ArraySlotTotal = c.A;
        // All four paths are written, including the zeros from short initialisers, so nothing of
        // what the start had computed remains in these arrays.
        for (int p = 0; p < 4; ++p) {
            m.ArrayOverPerPath[p] = c.X[p];
            m.PathUsable[p] = c.U[p];
            m.PathOver[p] = c.O[p];
        }
        EXPECT_EQ(e->Get_Array_Slot_Disp(), c.shown) << c.code << " X0 " << c.X[0] << " O0 " << c.O[0];
    }
}

// Maps a check's result code to its message. The usual id is 6600 plus the code; 51 to 56 go to
// other ids, with 55 and 56 sharing 6109 and differing in the inserted name. Codes without a
// message of their own, such as 0, 41, 70 or -1, end at the system error 6699.
TEST_F(EditorTest, ErrorMassageMapsEveryCode)
{
    // The messages insert the kinds' display names, so the expected texts are put together from
    // the same test-kit names and not from literals.
    const std::string kvb = model_testkit::boxName(BOX_KVB), kvq = model_testkit::boxName(BOX_KVQ);
    const std::string kvc = model_testkit::boxName(BOX_KVC), kvd = model_testkit::boxName(BOX_KVD);
    const std::string kve = model_testkit::boxName(BOX_KVE), kvf = model_testkit::boxName(BOX_KVF);
    const std::string kvg = model_testkit::boxName(BOX_KVG);
    const std::string more = " has more rack-mountable numbers than allowed.";
    struct Case {
        int code;
        int id;
        std::string shown; // empty: the table's text as it stands
    };
    const Case cases[] = {
        {1, 6601, kvb + more},
        {2, 6602, kvq + more},
        {3, 6603, kvc + more},
        {4, 6604, ""},
        {7, 6607, ""},
        {10, 6610, ""},
        {17, 6617, ""},
        {18, 6618, ""},
        {19, 6619, ""},
        {29, 6629, ""},
        {31, 6631, ""},
        {32, 6632, "Non-exchangeable because of the exchange not between the " + kvc + "'s."},
        {35, 6635, ""},
        {40, 6640, ""},
        {47, 6647, ""},
        {48, 6648, ""},
        {51, 6104, kvd + more},
        {52, 6105, ""},
        {53, 6106, ""},
        {54, 6700, ""},
        {55, 6109, kve + more},
        {56, 6109, kvf + more},
        {57, 6657, ""},
        {66, 6666, ""},
        {67, 6667, ""},
        {68, 6668, kvg + more},
        {69, 6669, "Cannot be mixed with " + kvf + " and " + kvg + "."},
        {0, 6699, ""},
        {41, 6699, ""},
        {45, 6699, ""},
        {46, 6699, ""},
        {49, 6699, ""},
        {50, 6699, ""},
        {70, 6699, ""},
        {99, 6699, ""},
        {-1, 6699, ""},
    };
    // No Initialize here: showing a message needs just the host and the language, not a model
    // object.
    CConstitutionDlg e(&host_);
    e.Set_Language(1);
    for (const Case& c : cases) {
        host_.shown.clear();
        e.ErrorMassage(c.code);
        // ASSERT, because the next line indexes the list.
        ASSERT_EQ(host_.shown.size(), 1u) << c.code;
        const auto& b = host_.shown[0];
        EXPECT_EQ(b.helpId, static_cast<unsigned>(c.id + 1024)) << c.code;
        EXPECT_EQ(b.text, c.shown.empty() ? text(c.id + 1024) : c.shown) << c.code;
        // If a text were absent from the resources, the comparison above would find two empty
        // strings equal; this line catches that.
        EXPECT_FALSE(b.text.empty()) << c.code;
        EXPECT_EQ(b.type, platform::box::OK | platform::box::ICON_STOP) << c.code;
    }
    // Japanese: the id itself, with the names inserted.
    host_.shown.clear();
    e.Set_Language(0);
    e.ErrorMassage(1);
    // at() throws when no box was shown, so the test fails cleanly instead of reading past the
    // end.
    EXPECT_EQ(host_.shown.at(0).helpId, 6601u);
    EXPECT_EQ(host_.shown.at(0).text, kvb + "が搭載可能な台数を超えています。");
}

// A view that records the selection calls it gets.
class RecordingView : public views::ConfigView {
public:
    // Both arguments are kept as references. The log must outlive the view, which the test below
    // ensures by declaring it before the editor that owns the views.
    RecordingView(const views::ViewClass& cls, std::vector<std::string>& log) : cls_(cls), log_(log) {}
    const char* className() const override { return cls_.name; }
    views::Side side() const override { return cls_.side; }
    // Empty, as is invalidate(): there is no window, and anything done here would put extra
    // entries into the log.
    void OnInitialUpdate() override {}
    void SetSelectColor(int s, int d, int a) override
    {
        // One line per call, led by the side, so a log shows both which view was called and in
        // what order: "L sel 4001 0 11".
        log_.push_back(std::string(side() == views::Side::Logical ? "L" : "P") + " sel " + std::to_string(s) + " " +
                       std::to_string(d) + " " + std::to_string(a));
    }
    void SetSelectColor_PathOver(int p0, int p1, int p2, int p3) override
    {
        log_.push_back(std::string(side() == views::Side::Logical ? "L" : "P") + " path " + std::to_string(p0) + " " +
                       std::to_string(p1) + " " + std::to_string(p2) + " " + std::to_string(p3));
    }
    void SetSelectColor_Blue(int b) override
    {
        log_.push_back(std::string(side() == views::Side::Logical ? "L" : "P") + " blue " + std::to_string(b));
    }
    void invalidate() override {}

private:
    const views::ViewClass& cls_;
    std::vector<std::string>& log_;
};

// Selecting a unit passes its id to both views together with the marks each holds. The log must
// match exactly, so a call too many or in another order fails as well.
TEST_F(EditorTest, SelectionGoesToTheViewsWithTheMarksTheyHold)
{
    struct Case {
        int code;
        int racksAfter; // 0: the default rack count
        std::vector<std::string> calls;
    };
    // The numbers tell where a mark came from: 11 and 21 are the views' array marks, 1 to 4 and 5
    // to 8 their path marks, 13 and 23 their blue marks, 31 and 32 the editor's own. Code 0 gets
    // the array mark alone, code 2 adds blue, code 4 the paths, and code 5 both. With five racks
    // the code-5 physical view gets no call at all.
    const Case cases[] = {
        {0, 0, {"L sel 4001 0 11", "P sel 4001 0 21"}},
        {2, 0, {"L sel 4001 0 11", "L blue 13", "P sel 4001 0 21", "P blue 23"}},
        {4, 0, {"L sel 4001 0 11", "L path 1 2 3 4", "P sel 4001 0 21", "P path 5 6 7 8"}},
        {5, 10, {"L sel 4001 0 11", "L path 1 2 3 4", "L blue 13", "P sel 4001 0 21", "P path 5 6 7 8", "P blue 23"}},
        {5, 5, {"L sel 4001 0 11", "L path 1 2 3 4", "L blue 13"}},
        // The H and SORNA M views get the editor's own array marks.
        {13, 0, {"L sel 4001 0 31", "P sel 4001 0 32"}},
        {15, 0, {"L sel 4001 0 31", "P sel 4001 0 32"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        auto e =
            start(c.code, [&log](const views::ViewClass& cls) { return std::make_unique<RecordingView>(cls, log); });
        ASSERT_TRUE(e->OnInitDialog());
        model::CConstCtrl_Base& m = *e->constCtrl();
        // The rack count has to be settled before the views are fetched and marked: a rack change
        // can replace the physical view, and marks set earlier would go with it.
        if (c.racksAfter != 0) {
            while (m.GetRackCount() > c.racksAfter) e->PhysicalScreen(m.GetRackCount(), 2);
            while (m.GetRackCount() < c.racksAfter) e->PhysicalScreen(m.GetRackCount(), 1);
        }
        views::ConfigView* l = e->logicalView();
        views::ConfigView* p = e->physicalView();
        l->m_ArrayOverId = 11;
        p->m_ArrayOverId = 21;
        const int lp[] = {1, 2, 3, 4}, pp[] = {5, 6, 7, 8};
        for (int i = 0; i < 4; ++i) {
            l->m_PathOverId[i] = lp[i];
            p->m_PathOverId[i] = pp[i];
        }
        l->m_BlueId = 13;
        p->m_BlueId = 23;
        e->m_LogiOver = 31;
        e->m_PhysiOver = 32;
        // Drops what the views logged while they were being set up, so that just the selection's
        // calls remain.
        log.clear();
        e->SetSelectColor(4001, 0);
        EXPECT_EQ(log, c.calls) << c.code;
        EXPECT_EQ(e->m_SelectId, 4001);
    }
}

// The launcher creates and prepares the editor, then hands it to a callback that takes the place
// of the modal dialog run. Results 1 and 2 end silently, while -1 and an exception both show the
// system error 6699.
TEST_F(EditorTest, LauncherOpensTheEditorAndReportsWhatCannotRun)
{
    CUnitNameSettings settings;
    struct Case {
        int runResult;
        bool throws;
        bool systemError;
    };
    const Case cases[] = {{1, false, false}, {2, false, false}, {-1, false, true}, {0, true, true}};
    for (const Case& c : cases) {
        host_.shown.clear();
        // Start values the launcher would not pass on, so a callback that was not run, or an
        // editor left unset, shows up in the checks below. The "x" does the same for the serial,
        // which must arrive empty.
        int model = -1, language = -1;
        std::string serial = "x";
        bool viewsMade = false;
        CNELKToolDlg launcher(
            [&](CConstitutionDlg& e) {
                model = e.model();
                language = e.language();
                serial = e.serialNo();
                viewsMade = e.OnInitDialog() && e.logicalView() != nullptr;
                // Thrown after the values were noted, so they are checked for this case too. The
                // exception has to be caught inside OpenModel, or the test itself would abort.
                if (c.throws) throw std::runtime_error("run");
                return c.runResult;
            },
            &host_);
        launcher.OpenModel(7, "entry", settings, 1);
        EXPECT_EQ(model, 7);
        EXPECT_EQ(language, 1);
        EXPECT_EQ(serial, "");
        EXPECT_TRUE(viewsMade);
        if (c.systemError) {
            ASSERT_EQ(host_.shown.size(), 1u) << c.runResult;
            EXPECT_EQ(host_.shown[0].helpId, 6699u + 1024);
            EXPECT_EQ(host_.shown[0].type, platform::box::OK | platform::box::ICON_STOP);
        } else {
            EXPECT_TRUE(host_.shown.empty()) << c.runResult;
        }
    }
}

} // namespace

namespace {

// Counts the units that have a place on the logical side. Together with physicalPlaces it shows
// which side of the configuration currently exists.
int logicalPlaces(const model::CConstCtrl_Base& m)
{
    int n = 0;
    for (const model::ConstData& r : m.records()) n += r.HasLogicalPlace() ? 1 : 0;
    return n;
}

int physicalPlaces(const model::CConstCtrl_Base& m)
{
    int n = 0;
    // Rack numbers start at 0; a negative one marks a unit without a physical place.
    for (const model::ConstData& r : m.records()) n += r.P_RackNo >= 0 ? 1 : 0;
    return n;
}

// The End button and the window's close ask the same question, and the return value says whether
// the dialog may close. The two answers are used in turn: CANCEL for End, OK for the close.
TEST_F(EditorTest, EndAsksBeforeClosing)
{
    auto e = start(5);
    host_.answers = {platform::button::CANCEL, platform::button::OK};
    EXPECT_FALSE(e->OnBnClickedEnd());
    EXPECT_TRUE(e->OnClose());
    ASSERT_EQ(host_.shown.size(), 2u);
    EXPECT_EQ(host_.shown[0].helpId, 6504u + 1024);
    EXPECT_EQ(host_.shown[0].type, platform::box::OK_CANCEL | platform::box::ICON_QUESTION);
}

// Sizes typed into the view are taken over rack by rack until one is refused; earlier ones stay
// stored.
TEST_F(EditorTest, RackSizesTypedIntoThePhysicalView)
{
    struct Case {
        std::vector<std::string> typed;
        int message; // 0: all taken
        std::vector<int> stored;
    };
    // In the first row 40 and 30 are stored, 43 is refused with 6626, and rack 2 keeps its 42. In
    // the second row the very first value is refused with 6627, so the valid 30 and 20 behind it
    // are not stored either. An empty field is accepted and counts as 0.
    const Case cases[] = {
        {{"40", "30", "43"}, 6626, {40, 30, 42}},
        {{"4", "30", "20"}, 6627, {42, 42, 42}},
        {{"40", "", "20"}, 0, {40, 0, 20}},
    };
    for (const Case& c : cases) {
        auto e = start(4);
        ASSERT_TRUE(e->OnInitDialog());
        model::CConstCtrl_Base& m = *e->constCtrl();
        while (m.GetRackCount() > 3) e->PhysicalScreen(m.GetRackCount(), 2);
        // Fetched after the racks were removed, since that can replace the view. The size fields
        // belong to ConfigFrame and not to the common view base, hence the cast, which gives null
        // for any other class.
        auto* view = dynamic_cast<views::ConfigFrame*>(e->physicalView());
        ASSERT_NE(view, nullptr);
        for (std::size_t i = 0; i < c.typed.size(); ++i) view->rackSizeTexts().at(i) = c.typed[i];
        host_.shown.clear();
        // The step returns 0 when the texts were taken over and 1 when a message stopped it.
        EXPECT_EQ(e->rackSizeStep(), c.message == 0 ? 0 : 1) << c.typed[0];
        if (c.message != 0) {
            ASSERT_EQ(host_.shown.size(), 1u);
            EXPECT_EQ(host_.shown[0].helpId, static_cast<unsigned>(c.message + 1024));
        }
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m.GetRackUnitSize(i), c.stored[static_cast<std::size_t>(i)]) << i;
    }
}

// Switching to one side's edit mode discards the places on the other side, after a question. The
// test goes to the physical side (mode 2) and from there to the logical side (mode 1).
TEST_F(EditorTest, EditSwitchesDiscardTheOtherSide)
{
    struct Case {
        int code;
        bool derivesLogical; // the physical side gives the controller its logical place back
    };
    // Codes 4 and 6 end with a logical place even though both sides were discarded in turn,
    // because switching back gives the controller its place again. Codes 0 and 2 end with none on
    // either side.
    for (const Case c : {Case{4, true}, Case{6, true}, Case{0, false}, Case{2, false}}) {
        auto e = start(c.code);
        ASSERT_TRUE(e->OnInitDialog());
        model::CConstCtrl_Base& m = *e->constCtrl();
        ASSERT_GT(logicalPlaces(m), 0) << c.code;

        // One CANCEL in the queue: the first click is refused and must change neither mode nor
        // records, while the second, the same call, goes through.
        host_.answers = {platform::button::CANCEL};
        e->OnBnClicked_P_Edit();
        EXPECT_EQ(e->editMode(), 0);
        EXPECT_GT(logicalPlaces(m), 0);

        e->OnBnClicked_P_Edit();
        EXPECT_EQ(e->editMode(), 2);
        EXPECT_EQ(logicalPlaces(m), 0) << c.code;
        const int physical = physicalPlaces(m);
        EXPECT_GT(physical, 0);

        e->OnBnClicked_L_Edit();
        EXPECT_EQ(e->editMode(), 1);
        EXPECT_EQ(physicalPlaces(m), 0) << c.code;
        EXPECT_EQ(logicalPlaces(m) > 0, c.derivesLogical) << c.code;
        // The last box shown is the question of the switch to the logical side.
        EXPECT_EQ(host_.shown.back().helpId, 6501u + 1024);
    }
}

// For codes 13 and 14, Create in mode 0 checks the configuration and generates nothing. The
// logical side is deleted first so that a generation could not go unnoticed.
TEST_F(EditorTest, CreateOfTheEightPathModelsOnlyChecksInModeZero)
{
    for (int code : {13, 14}) {
        auto e = start(code);
        ASSERT_TRUE(e->OnInitDialog());
        model::CConstCtrl_Base& m = *e->constCtrl();
        // A physical side alone: a generation would derive the logical one.
        m.Delete_Logical_Data();
        const int physical = physicalPlaces(m);
        e->OnBnClickedCreate();
        EXPECT_EQ(logicalPlaces(m), 0) << code;
        EXPECT_EQ(physicalPlaces(m), physical);
        EXPECT_EQ(e->editMode(), 0);
    }
}

// In logical edit mode, Create builds the physical side from the logical one and returns to mode
// 0.
TEST_F(EditorTest, CreateFromTheLogicalSideDerivesThePhysicalOne)
{
    for (int code : {0, 2, 4, 5, 7, 13}) {
        auto e = start(code);
        ASSERT_TRUE(e->OnInitDialog());
        // Switching to the logical side removes the physical places, which leaves Create something
        // to derive.
        e->OnBnClicked_L_Edit();
        model::CConstCtrl_Base& m = *e->constCtrl();
        ASSERT_EQ(physicalPlaces(m), 0);
        // Removes the question of the switch from the record, so the check after Create sees only
        // what Create itself showed.
        host_.shown.clear();
        e->OnBnClickedCreate();
        EXPECT_TRUE(host_.shown.empty()) << code;
        EXPECT_EQ(e->editMode(), 0) << code;
        EXPECT_GT(physicalPlaces(m), 0) << code;
    }
}

} // namespace

namespace {

// A snapshot of the configuration as text, one entry per unit: kind, id, half, then path and
// height, then rack and height. Tests compare two snapshots to prove that a configuration was kept
// or restored.
std::vector<std::string> records(const model::CConstCtrl_Base& m)
{
    std::vector<std::string> out;
    for (const model::ConstData& r : m.records())
        out.push_back(r.Kind + "|" + r.UnitID + "|" + r.KvcHalf + "|" + std::to_string(r.L_PathNo) + "," +
                      std::to_string(r.L_Height) + "|" + std::to_string(r.P_RackNo) + "," + std::to_string(r.P_Height));
    // Sorted, because a rebuilt model may hold the same units in another order, and that must not
    // count as a difference.
    std::sort(out.begin(), out.end());
    return out;
}

// Counts the units of one kind. Records carry the display name as their kind, so the row is turned
// into its name first.
int countKind(const model::CConstCtrl_Base& m, int boxRow)
{
    int n = 0;
    for (const model::ConstData& r : m.records()) n += r.Kind == model_testkit::boxName(boxRow) ? 1 : 0;
    return n;
}

// The Base button opens a dialog for unit counts and rebuilds the configuration from them, but
// only when the dialog ended with OK. A cancel leaves the records alone, and -1 from the run adds
// the system error.
TEST_F(EditorTest, BaseBuildsFromTheCountsTheDialogAccepted)
{
    struct Case {
        int run;         // what the dialog run gives; Ok after the typed counts
        const char* kvq; // typed KVQ count
        bool built;
        bool systemError;
    };
    const Case cases[] = {
        {platform::button::OK, "3", true, false},
        {platform::button::CANCEL, "3", false, false},
        {-1, "3", false, true},
    };
    for (const Case& c : cases) {
        auto e = start(0);
        ASSERT_TRUE(e->OnInitDialog());
        // Starts from mode 2 with the logical side discarded, so a rebuild can be told from no
        // change: it brings the logical places back and returns to mode 0.
        e->OnBnClicked_P_Edit();
        host_.shown.clear();
        model::CConstCtrl_Base& m = *e->constCtrl();
        const std::vector<std::string> before = records(m);
        // Takes the place of the modal run. OnInitDialog goes first because it fills the fields,
        // and a count typed earlier would be overwritten. The OK handler, which takes the typed
        // counts over, is called just for the OK case.
        e->m_RunBaseDrive = [&](CBaseDriveDlg& d) {
            d.OnInitDialog();
            d.m_EditText[BOX_KVQ] = c.kvq;
            if (c.run == platform::button::OK) {
                EXPECT_TRUE(d.OnBnClickedOk());
            }
            return c.run;
        };
        e->OnBnClickedBase();
        if (c.built) {
            EXPECT_EQ(countKind(m, BOX_KVQ), 3);
            EXPECT_EQ(e->editMode(), 0);
            EXPECT_GT(logicalPlaces(m), 0);
            EXPECT_GT(physicalPlaces(m), 0);
        } else {
            // The count typed before a cancel or a failed run must not reach the model.
            EXPECT_EQ(records(m), before);
            EXPECT_EQ(e->editMode(), 2);
        }
        EXPECT_EQ(host_.shown.size(), c.systemError ? 1u : 0u);
        if (c.systemError) {
            EXPECT_EQ(host_.shown[0].helpId, 6699u + 1024);
        }
    }
}

// Clear asks, then returns to the configuration the editor started with: records, rack count,
// physical view class, edit mode and the Dual setting, in the editor as well as in the model.
TEST_F(EditorTest, ClearReturnsToTheStartedConfiguration)
{
    for (int code : {0, 4, 5}) {
        auto e = start(code);
        ASSERT_TRUE(e->OnInitDialog());
        model::CConstCtrl_Base& m = *e->constCtrl();
        const std::vector<std::string> started = records(m);
        const int racks = m.GetRackCount();
        const std::string view = e->physicalView()->className();
        // Two racks fewer puts code 5 at eight, so its ten-rack view has to come back on Clear.
        // Code 0 has no rack buttons and ignores both calls.
        e->PhysicalScreen(m.GetRackCount(), 2);
        e->PhysicalScreen(m.GetRackCount(), 2);
        e->OnBnClicked_L_Edit();
        e->m_Dual = 0;

        // The first Clear is cancelled and the changes stay, seen here by the edit mode. The
        // second finds no queued answer and goes through.
        host_.answers = {platform::button::CANCEL};
        e->OnBnClickedClear();
        EXPECT_EQ(e->editMode(), 1);

        host_.shown.clear();
        e->OnBnClickedClear();
        ASSERT_EQ(host_.shown.size(), 1u) << code;
        EXPECT_EQ(host_.shown[0].helpId, 6503u + 1024);
        EXPECT_EQ(records(m), started) << code;
        EXPECT_EQ(m.GetRackCount(), racks) << code;
        EXPECT_EQ(e->physicalView()->className(), view) << code;
        EXPECT_EQ(e->editMode(), 0);
        EXPECT_EQ(e->m_Dual, 1);
        EXPECT_EQ(m.Get_SD_Control(), 1);
    }
}

} // namespace

namespace {

// The proposed name is the model's display name, an underscore and the serial. Without a serial
// the underscore is left out too, and code 6 takes the name of the KVF kind instead of a
// controller name.
TEST_F(EditorTest, SaveProposesANameFromTheModelAndTheSerial)
{
    struct Case {
        int code;
        const char* serial;
        std::string name;
    };
    const Case cases[] = {
        {5, "1234", model_testkit::ctlName(2) + "_1234.csv"},
        {5, "", model_testkit::ctlName(2) + ".csv"},
        {6, "12345678", model_testkit::boxName(BOX_KVF) + "_12345678.csv"},
        {0, "12", model_testkit::ctlName(0) + "_12.csv"},
        {22, "", model_testkit::ctlName(14) + ".csv"},
    };
    // Four blanks are added because stored serials are padded: "1234" must come out as "_1234",
    // and a serial of blanks alone counts as empty.
    for (const Case& c : cases) EXPECT_EQ(editor::defaultSaveName(c.code, c.serial + std::string("    ")), c.name);
    // Slashes and backslashes in a display name would be read as folders, so they become
    // underscores: "A/B\C" with serial "1" gives "A_B_C_1.csv". The name table is global; SetUp
    // loads it again for the next test.
    CtlDispName[2] = "A/B\\C";
    EXPECT_EQ(editor::defaultSaveName(5, "1"), "A_B_C_1.csv");
}

// A save that does not succeed opens the file choice again. Here the overwrite is declined first,
// then the write into a folder that does not exist fails, and the third choice succeeds.
TEST_F(EditorTest, SaveAsksBeforeOverwritingAndKeepsTheOldFileOnFailure)
{
    TempFolder tmp;
    const std::string target = tmp.path() + "/config.csv";
    {
        // The inner block closes the stream, so "old" is on disk before the editor looks at the
        // file.
        std::ofstream out(target);
        out << "old";
    }
    auto readAll = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    auto e = start(5);
    ASSERT_TRUE(e->OnInitDialog());
    std::vector<std::string> offered;
    // The last entry is a cancel that must not be needed: three offers are expected, since the
    // third one is saved. It is there to end the loop should that save be refused.
    std::vector<std::optional<std::string>> choices = {target, tmp.path() + "/missing/x.csv", target, std::nullopt};
    std::size_t next = 0;
    e->m_ChooseSaveFile = [&](const std::string&, const std::string& name) {
        offered.push_back(name);
        return next < choices.size() ? choices[next++] : std::nullopt;
    };
    // Overwrite? Cancel, then the failed write shows 23, then overwrite: OK.
    host_.answers = {platform::button::CANCEL, platform::button::OK, platform::button::OK};
    e->OnBnClickedSave();
    EXPECT_EQ(offered.size(), 3u);
    std::vector<unsigned> ids;
    for (const auto& b : host_.shown) ids.push_back(b.helpId);
    // The overwrite question, the failed write, and the overwrite question for the second try. The
    // error box uses up the middle answer, which is why three answers are queued for two
    // questions.
    EXPECT_EQ(ids, (std::vector<unsigned>{6506 + 1024, 6623 + 1024, 6506 + 1024}));
    const std::string saved = readAll(target);
    EXPECT_NE(saved, "old");
    EXPECT_FALSE(saved.empty());
}

// Reset gives the TAVEL S 360HDD choice back with the radio: what Save writes
// is what the radio shows, whatever was clicked before.
TEST_F(EditorTest, ResetRestoresThe360HddChoiceThatSaveWrites)
{
    OptionValue[OPTION_360HDD] = "on"; // a file with 360HDD on is refused otherwise
    struct Case {
        int code;
        int loaded;  // 360HDD of the configuration started or loaded
        int clicked; // the radio clicked before Reset
    };
    // The first two rows start with the choice off and click it on. The last row loads a file with
    // the choice on and clicks it off, so Reset is shown to restore the loaded value and not
    // simply 0.
    const Case cases[] = {{2, 0, 1}, {3, 0, 1}, {2, 1, 0}};
    TempFolder tmp;
    auto firstLine = [](const std::string& path) {
        std::ifstream in(path);
        std::string line;
        std::getline(in, line);
        // The files end their lines with CR LF, and getline removes just the LF.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return line;
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.code) + " loaded " + std::to_string(c.loaded);
        auto e = start(c.code);
        ASSERT_TRUE(e->OnInitDialog());
        // A start from defaults has the choice off, so the test writes a file with it on and loads
        // that file to get the other starting point.
        if (c.loaded == 1) {
            const std::string on = tmp.path() + "/on.csv";
            e->On360HDD(1);
            e->m_ChooseSaveFile = saveOnceTo(on);
            e->OnBnClickedSave();
            // The fourth field of the first line is the 360HDD choice, as the check at the end of
            // the loop uses it: "2,0,1,1,0" is code 2 with the choice on.
            ASSERT_EQ(firstLine(on), std::to_string(c.code) + ",0,1,1,0");
            std::optional<std::string> choice = on;
            // Hands out the path once and leaves a cancel behind, so a refused load would end
            // instead of trying the same file again.
            e->m_ChooseOpenFile = [&](const std::string&) { return std::exchange(choice, std::nullopt); };
            e->OnBnClickedLoad();
            ASSERT_EQ(e->m_HDD, 1) << name;
        }
        e->On360HDD(c.clicked);
        host_.answers = {platform::button::OK};
        host_.shown.clear();
        e->OnBnClickedClear();
        ASSERT_EQ(host_.shown.size(), 1u) << name; // the question only
        EXPECT_EQ(e->m_HDD, c.loaded) << name;
        // A name of its own for each case, so no save meets an existing file and asks about
        // overwriting.
        const std::string saved = tmp.path() + "/reset" + std::to_string(c.code) + std::to_string(c.loaded) + ".csv";
        e->m_ChooseSaveFile = saveOnceTo(saved);
        e->OnBnClickedSave();
        EXPECT_EQ(firstLine(saved), std::to_string(c.code) + ",0,1," + std::to_string(c.loaded) + ",0") << name;
    }
}

} // namespace

namespace {

// The cable figure first generates the configuration and then opens the wiring dialog with a
// request that describes it. Codes 13 and 14 ask for the eight-path form. A run result of -1 shows
// the system error, while 1 and 2 are silent.
TEST_F(EditorTest, CableFigureGeneratesThenOpensTheWiringDialog)
{
    struct Case {
        int code;
        int run;
        bool eightPath;
        bool systemError;
    };
    const Case cases[] = {{5, 1, false, false}, {13, 1, true, false}, {14, 2, true, false}, {0, -1, false, true}};
    for (const Case& c : cases) {
        auto e = start(c.code);
        ASSERT_TRUE(e->OnInitDialog());
        e->m_DKB = 1;
        std::vector<editor::WiringRequest> asked;
        e->m_RunWiring = [&](const editor::WiringRequest& r) {
            asked.push_back(r);
            return c.run;
        };
        host_.shown.clear();
        e->OnBnClickedWiring();
        ASSERT_EQ(asked.size(), 1u) << c.code;
        EXPECT_EQ(asked[0].eightPath, c.eightPath) << c.code;
        EXPECT_EQ(asked[0].modelCode, c.code);
        EXPECT_EQ(asked[0].dkb, 1);
        // The request carries the editor's model itself, not a copy, so the editor has to live
        // until the wiring run is over.
        EXPECT_EQ(asked[0].model, e->constCtrl());
        // The DKB setting also reaches the model, not just the request.
        EXPECT_EQ(e->constCtrl()->m_DKB_Copy, 1);
        ASSERT_EQ(host_.shown.size(), c.systemError ? 1u : 0u) << c.code;
        if (c.systemError) {
            EXPECT_EQ(host_.shown[0].helpId, 6699u + 1024);
        }
    }
    // A refused generation opens nothing.
    auto e = start(5);
    ASSERT_TRUE(e->OnInitDialog());
    // Going to the logical side drops the physical places, and the next line drops the logical
    // ones, so the generation has nothing to work from and must refuse. The dialog then stays
    // closed and a message is shown.
    e->OnBnClicked_L_Edit();
    e->constCtrl()->Delete_Logical_Data();
    int runs = 0;
    e->m_RunWiring = [&](const editor::WiringRequest&) { return ++runs; };
    host_.shown.clear();
    e->OnBnClickedWiring();
    EXPECT_EQ(runs, 0);
    EXPECT_FALSE(host_.shown.empty());
}

} // namespace

namespace {

// Starts the editor from a trace file: read it, ask for the rack sizes, place the units. The hooks
// take the place of the rack dialog and the timer, so the whole path runs without windows.
TEST_F(EditorTest, TraceStart)
{
    using namespace fixtures::trace;
    struct Case {
        const char* name;
        Trace trace;
        bool dualOff;
        std::vector<std::vector<std::string>> runs; // sizes typed per rack-dialog run; empty run: Cancel
        int result;
        std::vector<unsigned> messages;
        int model;
    };
    // An empty list of runs means the rack dialog must not be reached, as for the trace refused
    // with DUAL off. In the last row 3 units of height in one rack are too few, so message 29
    // appears and the dialog runs again; the second run types 42 and 42 and is accepted.
    const Case cases[] = {
        {"single controller opens with Single", xsNewerTrace(), false, {{"42", "42"}}, 0, {}, 0},
        {"single controller refused with DUAL off", xsNewerTrace(), true, {}, 2, {6620 + 1024}, 0},
        {"Cancel in the rack dialog is silent", mhNewerTrace(), false, {{}}, 1, {}, 5},
        {"racks too small: 29 and the dialog again",
         mhNewerTrace(),
         false,
         {{"3", "0", "0", "0", "0", "0", "0", "0", "0", "0"}, {"42", "42"}},
         0,
         {6629 + 1024},
         5},
    };
    for (const Case& c : cases) {
        // Loaded per case, before the DUAL option is changed for the one case that needs it off.
        model_testkit::loadNames();
        if (c.dualOff) OptionValue[OPTION_DUAL] = "off";
        TempFolder folder;
        // Built by hand instead of with start(): no model code is set, because it comes from the
        // trace, and the path has to be known before Initialize(1).
        auto e = std::make_unique<CConstitutionDlg>(&host_);
        e->Set_Language(1);
        e->Set_TraceFile_Path(writeTrace(folder.path(), c.trace).front());
        std::size_t run = 0;
        e->m_RunMaxRack = [&](CMaxRackDlg& d) {
            d.OnInitDialog();
            // Also cancels when the editor asks more often than the case foresees, so a wrong
            // repeat ends in a failed check and not in an endless loop.
            if (run >= c.runs.size() || c.runs[run].empty()) return platform::button::CANCEL;
            const auto& sizes = c.runs[run++];
            // Fields beyond the typed sizes keep what OnInitDialog put there.
            for (std::size_t i = 0; i < sizes.size(); ++i) d.m_SizeText[i] = sizes[i];
            // The dialog accepts the sizes even where they are too small; that is found
            // afterwards, when the editor places the units.
            EXPECT_TRUE(d.OnBnClickedOk());
            return platform::button::OK;
        };
        int timers = 0;
        e->m_StartTraceTimer = [&] { ++timers; };
        host_.shown.clear();
        // Initialize returns 0 when the editor may open, 1 after a cancel and 2 when the trace was
        // refused. The timer is expected exactly once in all of these cases.
        EXPECT_EQ(e->Initialize(1), c.result) << c.name;
        EXPECT_EQ(timers, 1) << c.name;
        std::vector<unsigned> ids;
        for (const auto& b : host_.shown) ids.push_back(b.helpId);
        EXPECT_EQ(ids, c.messages) << c.name;
        if (c.result != 0) {
            // A start that failed must not leave a model object behind.
            EXPECT_EQ(e->constCtrl(), nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(e->model(), c.model);
        ASSERT_NE(e->constCtrl(), nullptr);
        EXPECT_GT(physicalPlaces(*e->constCtrl()), 0) << c.name;
        ASSERT_TRUE(e->OnInitDialog()) << c.name;
        // The code-0 trace comes from a single controller, so Dual is off in the editor and in the
        // model.
        if (c.model == 0) {
            EXPECT_EQ(e->m_Dual, 0);
            EXPECT_EQ(e->constCtrl()->Get_SD_Control(), 0);
        }
        // Clear returns to the trace's configuration.
        const std::vector<std::string> traced = records(*e->constCtrl());
        // The switch discards the logical side, so Clear has real work to do before the records
        // can match again.
        e->OnBnClicked_P_Edit();
        e->OnBnClickedClear();
        EXPECT_EQ(records(*e->constCtrl()), traced) << c.name;
    }
}

// A trace file that does not exist gives the same result and message as a refused one: 2 and 6620.
TEST_F(EditorTest, TraceThatCannotBeReadShowsTwenty)
{
    auto e = std::make_unique<CConstitutionDlg>(&host_);
    e->Set_Language(1);
    e->Set_TraceFile_Path("/nonexistent/trace.dat");
    EXPECT_EQ(e->Initialize(1), 2);
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].helpId, 6620u + 1024);
}

} // namespace

namespace {

// A code-5 configuration file whose rack line names an eleventh rack.
std::string elevenRackFile(const TempFolder& tmp)
{
    model::ProgramSettingsScope scope;
    platform::RecordingMessageHost host;
    CConstitutionDlg mh(&host);
    mh.Set_Model(5);
    mh.Set_Language(1);
    // An empty path tells the caller that the file could not be made; the tests assert on it, so
    // they do not go on with a wrong file.
    if (mh.Initialize(0) != 0 || !mh.OnInitDialog()) return {};
    const std::string plain = tmp.path() + "/mh.csv";
    mh.m_ChooseSaveFile = saveOnceTo(plain);
    mh.OnBnClickedSave();
    // Binary, so the line ends stay as the editor wrote them.
    std::ifstream in(plain, std::ios::binary);
    std::string text(std::istreambuf_iterator<char>(in), {});
    // If there is no line end at all, firstLine is npos and npos + 1 wraps to 0; the second search
    // then finds nothing either and the check below returns.
    const std::size_t firstLine = text.find('\n'), secondLine = text.find('\n', firstLine + 1);
    if (secondLine == std::string::npos) return {};
    // The extra rack goes in front of the line end: with CR LF that is before the CR, otherwise
    // the new value would land between the two and break the line.
    const std::size_t end = text[secondLine - 1] == '\r' ? secondLine - 1 : secondLine;
    text.insert(end, ",42");
    const std::string eleven = tmp.path() + "/eleven.csv";
    // The temporary stream is destroyed at the end of the statement, so the file is complete
    // before its path is returned.
    std::ofstream(eleven, std::ios::binary) << text;
    return eleven;
}

// Four loads on one editor, so each starts from what the one before left: a refused file, a good
// one of another model, a check that saving reproduces it, and a file that is refused only when
// the model takes it in.
TEST_F(EditorTest, LoadReplacesTheModelOrLeavesEverythingAsItWas)
{
    OptionValue[OPTION_DKB] = "on"; // a file with DKB on is refused otherwise
    TempFolder tmp;
    const std::string saved = tmp.path() + "/sorna.csv";
    {
        // The source editor lives in its own block and is gone before the file is loaded, so the
        // loading editor can depend on nothing but the file.
        auto source = start(14);
        ASSERT_TRUE(source->OnInitDialog());
        source->m_DKB = 1;
        source->m_ChooseSaveFile = saveOnceTo(saved);
        source->OnBnClickedSave();
        ASSERT_TRUE(std::filesystem::exists(saved));
    }
    const std::string garbage = tmp.path() + "/garbage.csv";
    {
        std::ofstream out(garbage);
        out << "not,a\nconfiguration\n";
    }

    // A refused file: 22, the dialog again, then Cancel; nothing changed.
    auto e = start(5);
    ASSERT_TRUE(e->OnInitDialog());
    // Edit mode and the 360HDD choice are moved away from their defaults, so the checks after the
    // refused load can tell kept state from reset state.
    e->OnBnClicked_L_Edit();
    e->m_HDD = 1;
    const std::vector<std::string> before = records(*e->constCtrl());
    std::vector<std::optional<std::string>> choices = {garbage, std::nullopt};
    std::size_t next = 0;
    // Reads choices and next by reference. Later loads assign a new list and set next back to 0
    // instead of installing another hook.
    e->m_ChooseOpenFile = [&](const std::string&) { return next < choices.size() ? choices[next++] : std::nullopt; };
    host_.shown.clear();
    e->OnBnClickedLoad();
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].helpId, 6622u + 1024);
    EXPECT_EQ(records(*e->constCtrl()), before);
    EXPECT_NE(dynamic_cast<model::CConstCtrl_TAVELMH*>(e->constCtrl()), nullptr);
    EXPECT_EQ(e->model(), 5);
    EXPECT_EQ(e->editMode(), 1);
    EXPECT_EQ(e->m_HDD, 1);
    EXPECT_EQ(e->logicalView()->m_cls_ConstCtrl, e->constCtrl());

    // The code-14 file: its class, DKB, views and caption.
    choices = {saved};
    next = 0;
    host_.shown.clear();
    e->OnBnClickedLoad();
    EXPECT_TRUE(host_.shown.empty());
    EXPECT_EQ(e->model(), 14);
    // The load changed from code 5 to code 14, so the model has to be an object of another class,
    // and both views have to be rebuilt for it.
    EXPECT_NE(dynamic_cast<model::CConstCtrl_SORNAH_H*>(e->constCtrl()), nullptr);
    EXPECT_EQ(e->m_DKB, 1);
    EXPECT_EQ(e->constCtrl()->m_DKB_Copy, 1);
    EXPECT_EQ(e->editMode(), 0);
    ASSERT_NE(e->logicalView(), nullptr);
    EXPECT_STREQ(e->logicalView()->className(), "CConstLogiSORNAHDlg");
    EXPECT_STREQ(e->physicalView()->className(), "CConstPhysiSORNAHDlg");
    EXPECT_EQ(e->physicalView()->m_cls_ConstCtrl, e->constCtrl());
    EXPECT_EQ(e->setup().caption, model_testkit::ctlName(9) + text(6031 + 1024));
    EXPECT_GT(physicalPlaces(*e->constCtrl()), 0);

    // Saving it again gives the same bytes.
    const std::string again = tmp.path() + "/again.csv";
    e->m_ChooseSaveFile = saveOnceTo(again);
    e->OnBnClickedSave();
    auto readAll = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Compared in binary: a difference in the line ends or in a single setting would show.
    EXPECT_EQ(readAll(again), readAll(saved));

    // A file the model cannot take (an eleventh rack): 22, and the code-14
    // configuration stays, in a model object the views point at.
    const std::string eleven = elevenRackFile(tmp);
    ASSERT_FALSE(eleven.empty());
    const std::vector<std::string> loaded = records(*e->constCtrl());
    // Changed after the load, so a rollback that reads the file again or starts from defaults
    // would be noticed: both would lose this 0.
    e->m_Dual = 0;
    choices = {eleven, std::nullopt};
    next = 0;
    host_.shown.clear();
    e->OnBnClickedLoad();
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].helpId, 6622u + 1024);
    EXPECT_EQ(e->model(), 14);
    EXPECT_NE(dynamic_cast<model::CConstCtrl_SORNAH_H*>(e->constCtrl()), nullptr);
    // The refused file has code 5 and the editor is at 14, so the code-14 units are restored into
    // a model object of their own class, and the views are pointed at it.
    EXPECT_EQ(records(*e->constCtrl()), loaded);
    EXPECT_EQ(e->constCtrl()->GetRackCount(), 10);
    EXPECT_EQ(e->m_Dual, 0);
    EXPECT_EQ(e->m_DKB, 1);
    EXPECT_EQ(e->editMode(), 0);
    EXPECT_EQ(e->logicalView()->m_cls_ConstCtrl, e->constCtrl());
    EXPECT_EQ(e->physicalView()->m_cls_ConstCtrl, e->constCtrl());
    e->WindowTextAll();
}

} // namespace

namespace {

// Removing a rack asks first when the last rack holds a unit, and does so silently otherwise.
TEST_F(EditorTest, DelRackAsksWhenTheLastRackHoldsAUnit)
{
    struct Case {
        int racks;
        bool unitInLast;
        int answer;
        int racksAfter;
        bool asked;
    };
    // Three racks is the lower limit here: the click changes nothing and shows nothing. Five go to
    // four without a question. With ten racks and a unit in the last one the answer decides.
    const Case cases[] = {
        {3, false, platform::button::OK, 3, false},
        {5, false, platform::button::OK, 4, false},
        {10, true, platform::button::CANCEL, 10, true},
        {10, true, platform::button::OK, 9, true},
    };
    for (const Case& c : cases) {
        auto e = start(4);
        ASSERT_TRUE(e->OnInitDialog());
        model::CConstCtrl_Base& m = *e->constCtrl();
        while (m.GetRackCount() > c.racks) e->PhysicalScreen(m.GetRackCount(), 2);
        model::ConstData unit;
        unit.Kind = model_testkit::boxName(BOX_KVB);
        unit.UnitID = "#05";
        // The index of the last rack: with ten racks it is 9, which the message shows as rack 10.
        unit.P_RackNo = c.racks - 1;
        unit.P_Height = 3;
        if (c.unitInLast) m.Set_Physical_Data(unit);
        const std::size_t records = m.records().size();
        host_.shown.clear();
        host_.answers = {c.answer};
        e->OnBnClickedDelRack();
        EXPECT_EQ(m.GetRackCount(), c.racksAfter) << c.racks;
        ASSERT_EQ(host_.shown.size(), c.asked ? 1u : 0u) << c.racks;
        if (c.asked) {
            EXPECT_EQ(host_.shown[0].text, "A unit is configured in the removal target rack 10.  Continue to delete?");
            EXPECT_EQ(host_.shown[0].type, platform::box::OK_CANCEL | platform::box::ICON_QUESTION);
        }
        // Deleting the rack does not delete the unit's record, even after OK; the number of
        // records stays the same.
        EXPECT_EQ(m.records().size(), records);
    }
}

} // namespace

namespace {

// The labels of the side being edited get the edit colour and those of the other side the plain
// one; in mode 0 both are plain. Controls outside the two groups give no colour, which leaves them
// to their default.
TEST_F(EditorTest, SideColoursAndEditModeHandOver)
{
    struct Case {
        int mode;
        int control;
        std::optional<platform::Rgb> colour;
    };
    const Case cases[] = {
        {1, 1000, views::colours::EDIT}, {1, 1031, views::colours::EDIT}, {1, 1002, views::colours::FACE},
        {2, 1033, views::colours::EDIT}, {2, 1013, views::colours::FACE}, {0, 1006, views::colours::FACE},
        {0, 1014, views::colours::FACE}, {1, 1001, std::nullopt},         {2, 1020, std::nullopt},
    };
    auto e = start(5);
    ASSERT_TRUE(e->OnInitDialog());
    for (const Case& c : cases) {
        e->Set_Edit_Mode(c.mode);
        EXPECT_EQ(e->staticBackground(c.control), c.colour) << c.mode << " " << c.control;
    }
    e->Set_Edit_Mode(2);
    // True means that a view had to be updated. The second call finds both views already in mode 2
    // and returns false.
    EXPECT_TRUE(e->syncEditMode());
    EXPECT_EQ(e->logicalView()->m_Edit_Mode, 2);
    EXPECT_EQ(e->physicalView()->m_Edit_Mode, 2);
    EXPECT_FALSE(e->syncEditMode());
}

} // namespace

namespace {

// One of two ways in which making a model can fail: no object. failingModel below is the other, an
// exception; the editor has to treat both alike.
std::unique_ptr<model::CConstCtrl_Base> noModel(int)
{
    return nullptr;
}

std::unique_ptr<model::CConstCtrl_Base> failingModel(int)
{
    throw std::runtime_error("model");
}

// Without a model object the launcher shows the system error and does not start the dialog run.
// The second half calls Initialize directly and expects its own result for this, 99.
TEST_F(EditorTest, WithoutAModelObjectTheEditorDoesNotOpen)
{
    for (editor::ModelMaker maker : {editor::ModelMaker(noModel), editor::ModelMaker(failingModel)}) {
        host_.shown.clear();
        int runs = 0;
        CNELKToolDlg launcher(
            [&](CConstitutionDlg&) {
                ++runs;
                return 1;
            },
            &host_);
        int initialised = -1;
        // The launcher creates the editor itself, so this hook is the place to give it another
        // model maker before it is initialised.
        launcher.m_PrepareEditor = [&](CConstitutionDlg& e) { e.setModelMaker(maker); };
        launcher.OpenModel(5, "entry", CUnitNameSettings{}, 1);
        EXPECT_EQ(runs, 0) << "no modal run without a model";
        ASSERT_EQ(host_.shown.size(), 1u);
        EXPECT_EQ(host_.shown[0].helpId, 6699u + 1024);

        CConstitutionDlg e(&host_);
        e.setModelMaker(maker);
        e.Set_Model(5);
        initialised = e.Initialize(0);
        EXPECT_EQ(initialised, 99);
        EXPECT_EQ(e.constCtrl(), nullptr);
    }
}

// The trace is read without trouble but names a model code. Just codes 0 to 6 go on to the rack
// dialog; 7, 23 and -1 end with 99 and the system error before it.
TEST_F(EditorTest, TraceOfAModelTheTraceStartDoesNotServe)
{
    struct Case {
        int code;
        int result;
        std::vector<unsigned> messages;
    };
    // Codes 0 to 6 go on to the rack dialog (Cancel here); any other is a system error.
    const Case cases[] = {{6, 1, {}}, {7, 99, {6699 + 1024}}, {23, 99, {6699 + 1024}}, {-1, 99, {6699 + 1024}}};
    for (const Case& c : cases) {
        host_.shown.clear();
        auto e = std::make_unique<CConstitutionDlg>(&host_);
        e->Set_Language(1);
        e->Set_TraceFile_Path("/forged/T0.dat");
        // Takes the place of reading a file: it sets the code under test and reports success with
        // 0, so the path need not exist.
        e->m_ReadTrace = [&](CFileOperation& file, const std::string& path) {
            EXPECT_EQ(path, "/forged/T0.dat");
            file.Set_Model(c.code);
            return 0;
        };
        int rackRuns = 0;
        e->m_RunMaxRack = [&](CMaxRackDlg&) {
            ++rackRuns;
            return platform::button::CANCEL;
        };
        int timers = 0;
        e->m_StartTraceTimer = [&] { ++timers; };
        EXPECT_EQ(e->Initialize(1), c.result) << c.code;
        EXPECT_EQ(timers, 1) << c.code;
        // The dialog must run for the served code alone; its cancel is what gives result 1.
        EXPECT_EQ(rackRuns, c.result == 1 ? 1 : 0) << c.code;
        std::vector<unsigned> ids;
        for (const auto& b : host_.shown) ids.push_back(b.helpId);
        EXPECT_EQ(ids, c.messages) << c.code;
        EXPECT_EQ(e->constCtrl(), nullptr) << c.code;
    }
}

// The worst case of a load: the new model cannot be made, and neither can the one the rollback
// needs. The editor must still end up with a usable model of the code it had before.
TEST_F(EditorTest, RollbackThatFailsKeepsADefaultModelOfThePreviousCode)
{
    TempFolder tmp;
    const std::string saved = tmp.path() + "/sorna.csv";
    {
        auto source = start(14);
        ASSERT_TRUE(source->OnInitDialog());
        source->m_ChooseSaveFile = saveOnceTo(saved);
        source->OnBnClickedSave();
        ASSERT_TRUE(std::filesystem::exists(saved));
    }
    // After the editor's own model, no model object can be made: neither the
    // file's nor the one the rollback rebuilds.
    int made = 0;
    auto e = std::make_unique<CConstitutionDlg>(&host_);
    // Counts the calls: the first one, from Initialize, gets a real model, and those after it get
    // null.
    e->setModelMaker(
        [&](int code) { return ++made == 1 ? CreateConstCtrl(code) : std::unique_ptr<model::CConstCtrl_Base>(); });
    e->Set_Model(5);
    e->Set_Language(1);
    ASSERT_EQ(e->Initialize(0), 0);
    ASSERT_TRUE(e->OnInitDialog());
    // Mode 1 before the load. The state cannot be put back here, so the editor ends in mode 0 with
    // the defaults, unlike the other refused loads, which keep their mode.
    e->OnBnClicked_L_Edit();
    std::vector<std::optional<std::string>> choices = {saved, std::nullopt};
    std::size_t next = 0;
    e->m_ChooseOpenFile = [&](const std::string&) { return next < choices.size() ? choices[next++] : std::nullopt; };
    host_.shown.clear();
    e->OnBnClickedLoad();
    std::vector<unsigned> ids;
    for (const auto& b : host_.shown) ids.push_back(b.helpId);
    // First the system error for the model that could not be made, then 6622 for the file; after
    // that the file choice opens again and is cancelled.
    EXPECT_EQ(ids, (std::vector<unsigned>{6699 + 1024, 6622 + 1024}));
    EXPECT_EQ(e->model(), 5);
    // The previous code's class with its default records, whichever object holds them.
    ASSERT_NE(e->constCtrl(), nullptr);
    EXPECT_NE(dynamic_cast<model::CConstCtrl_TAVELMH*>(e->constCtrl()), nullptr);
    EXPECT_EQ(e->editMode(), 0);
    EXPECT_EQ(e->constCtrl()->GetRackCount(), 10);
    EXPECT_EQ(records(*e->constCtrl()), records(*start(5)->constCtrl())) << "the default configuration";
    // No view points at a deleted model (ASan reads through them here).
    EXPECT_EQ(e->logicalView()->m_cls_ConstCtrl, e->constCtrl());
    EXPECT_EQ(e->physicalView()->m_cls_ConstCtrl, e->constCtrl());
    e->WindowTextAll();
    // Create has to work on the model that was kept, which shows that it is more than a pointer
    // that is not null.
    e->OnBnClickedCreate();
}

} // namespace

namespace {

// Every mark the editor holds: the current ones, then the ones Clear gives back.
std::vector<int> editorMarks(const CConstitutionDlg& e)
{
    // The tests want all of these to be zero after a load. A new mark in the editor has to be
    // added here, or it would go unchecked.
    std::vector<int> marks = {e.m_LogiOver, e.m_PhysiOver, e.m_LogiBlue, e.m_PhysiBlue};
    marks.insert(marks.end(), std::begin(e.m_LogiPathOver), std::end(e.m_LogiPathOver));
    marks.insert(marks.end(), std::begin(e.m_PhysiPathOver), std::end(e.m_PhysiPathOver));
    marks.insert(marks.end(), {e.m_LoadLogiOver, e.m_LoadPhysiOver, e.m_LoadLogiBlue, e.m_LoadPhysiBlue});
    marks.insert(marks.end(), std::begin(e.m_LoadLogiPathOver), std::end(e.m_LoadLogiPathOver));
    marks.insert(marks.end(), std::begin(e.m_LoadPhysiPathOver), std::end(e.m_LoadPhysiPathOver));
    return marks;
}

std::vector<int> viewMarks(const views::ConfigView& v)
{
    // Six values: the array mark, the blue mark and four path marks. The load test compares with
    // six zeros.
    std::vector<int> marks = {v.m_ArrayOverId, v.m_BlueId};
    marks.insert(marks.end(), std::begin(v.m_PathOverId), std::end(v.m_PathOverId));
    return marks;
}

// The marks of the previous configuration belong to nothing in a loaded one:
// a file saved in an edit mode carries none, and a file of a model whose
// views take no marks from the model (or of TAVEL MH in a layout that shows
// none) brings none either. Neither the editor, nor what Clear returns to,
// nor the rebuilt views keep the old ones.
TEST_F(EditorTest, LoadRefusesAFifoAtOnceAndKeepsTheConfiguration)
{
    TempFolder tmp;
    // Opening a FIFO for reading blocks until someone opens it for writing. An editor that simply
    // opened the chosen path would hang here, so it has to find out first that this is not a
    // regular file.
    const std::string fifo = testing_support::makeFifo(tmp.file("pipe.csv"));
    auto e = start(5);
    ASSERT_TRUE(e->OnInitDialog());
    const std::vector<std::string> before = records(*e->constCtrl());
    std::vector<std::optional<std::string>> choices = {fifo, std::nullopt};
    std::size_t next = 0;
    e->m_ChooseOpenFile = [&](const std::string&) { return next < choices.size() ? choices[next++] : std::nullopt; };
    host_.shown.clear();
    EXPECT_TRUE(testing_support::returnsAtOnce(fifo, [&] { e->OnBnClickedLoad(); }));
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].helpId, 6622u + 1024);
    EXPECT_EQ(records(*e->constCtrl()), before);
    // Both answers were used: the FIFO was refused with a message, and the choice was offered once
    // more and cancelled.
    EXPECT_EQ(next, 2u) << "the file choice opens again";
}

// Saves a file per case, plants marks in a second editor of the same code, loads the file there
// and expects the planted marks to be gone from the editor, its Clear copies and both views.
TEST_F(EditorTest, LoadDropsThePreviousMarks)
{
    struct Case {
        int code;
        int editMode; // of the saved file
        int racks;    // of the saved file; 0: the default
    };
    // Rows with edit mode 1 save from the logical side. The row with three racks brings code 5
    // into its small layout; the other rows keep their default rack count.
    const Case cases[] = {
        {0, 1, 0}, {2, 1, 0},  {5, 1, 0},  {4, 0, 0},  {5, 0, 3},
        {7, 0, 0}, {11, 0, 0}, {13, 0, 0}, {15, 0, 0}, {16, 0, 0},
    };
    TempFolder tmp;
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.code) + " mode " + std::to_string(c.editMode);
        const std::string saved =
            tmp.path() + "/marks" + std::to_string(c.code) + "_" + std::to_string(c.editMode) + ".csv";
        {
            auto source = start(c.code);
            ASSERT_TRUE(source->OnInitDialog());
            model::CConstCtrl_Base& m = *source->constCtrl();
            while (c.racks != 0 && m.GetRackCount() > c.racks) source->PhysicalScreen(m.GetRackCount(), 2);
            if (c.editMode == 1) source->OnBnClicked_L_Edit();
            source->m_ChooseSaveFile = saveOnceTo(saved);
            source->OnBnClickedSave();
            ASSERT_TRUE(std::filesystem::exists(saved)) << name;
        }
        auto e = start(c.code);
        ASSERT_TRUE(e->OnInitDialog());
        // The current mark and the copy Clear returns to are set together, with values that differ
        // from mark to mark, so a failure message shows which one survived.
        e->m_LogiOver = e->m_LoadLogiOver = 4001;
        e->m_PhysiOver = e->m_LoadPhysiOver = 5001;
        for (int p = 0; p < views::ConfigView::PATHS; ++p) {
            e->m_LogiPathOver[p] = e->m_LoadLogiPathOver[p] = 4002 + p;
            e->m_PhysiPathOver[p] = e->m_LoadPhysiPathOver[p] = 5002 + p;
        }
        e->m_LogiBlue = e->m_LoadLogiBlue = 4010;
        e->m_PhysiBlue = e->m_LoadPhysiBlue = 5010;
        std::vector<std::optional<std::string>> choices = {saved};
        std::size_t next = 0;
        e->m_ChooseOpenFile = [&](const std::string&) {
            return next < choices.size() ? choices[next++] : std::nullopt;
        };
        host_.shown.clear();
        e->OnBnClickedLoad();
        ASSERT_TRUE(host_.shown.empty()) << name;
        // The edit mode is stored in the file and comes back with it, as the rows with mode 1
        // show.
        ASSERT_EQ(e->editMode(), c.editMode) << name;
        if (c.racks != 0) {
            ASSERT_EQ(e->constCtrl()->GetRackCount(), c.racks) << name;
        }
        const std::vector<int> marks = editorMarks(*e);
        // Compared with a list of zeros of the same length, so one check covers all the marks and
        // prints them when it fails.
        EXPECT_EQ(marks, std::vector<int>(marks.size(), 0)) << name;
        for (const views::ConfigView* v : {e->logicalView(), e->physicalView()})
            EXPECT_EQ(viewMarks(*v), std::vector<int>(6, 0)) << name << " " << v->className();

        // Clear shows the loaded configuration: no marks in the views.
        host_.answers = {platform::button::OK};
        e->OnBnClickedClear();
        for (const views::ConfigView* v : {e->logicalView(), e->physicalView()})
            EXPECT_EQ(viewMarks(*v), std::vector<int>(6, 0)) << name << " " << v->className() << " after Clear";
    }
}

} // namespace

namespace {

// A refused file puts the previous configuration back in a new model object;
// Clear still returns to the configuration the editor started with.
TEST_F(EditorTest, ClearAfterARefusedFileReturnsToTheStartedConfiguration)
{
    TempFolder tmp;
    const std::string eleven = elevenRackFile(tmp);
    ASSERT_FALSE(eleven.empty());
    // The refused file is of code 5, so one case is refused over another model's configuration and
    // one over its own.
    for (int code : {0, 5}) {
        auto e = start(code);
        ASSERT_TRUE(e->OnInitDialog());
        const std::vector<std::string> started = records(*e->constCtrl());
        const int racks = e->constCtrl()->GetRackCount();
        // Makes the configuration differ from the started one before the load. The refused load
        // must bring back this edited state, and only Clear the started one.
        e->OnBnClicked_L_Edit();
        std::vector<std::optional<std::string>> choices = {eleven, std::nullopt};
        std::size_t next = 0;
        e->m_ChooseOpenFile = [&](const std::string&) {
            return next < choices.size() ? choices[next++] : std::nullopt;
        };
        host_.shown.clear();
        e->OnBnClickedLoad();
        ASSERT_EQ(host_.shown.size(), 1u) << code;
        EXPECT_EQ(host_.shown[0].helpId, 6622u + 1024);
        EXPECT_EQ(e->editMode(), 1) << code;

        host_.answers = {platform::button::OK};
        host_.shown.clear();
        e->OnBnClickedClear();
        ASSERT_EQ(host_.shown.size(), 1u) << code; // the question only
        EXPECT_EQ(records(*e->constCtrl()), started) << code;
        EXPECT_EQ(e->constCtrl()->GetRackCount(), racks) << code;
        EXPECT_EQ(e->editMode(), 0) << code;
    }
}

// A TAVEL S model whose after-load drive-slot check refuses what its own
// check of the logical side let through.
class RefusingTavelS : public model::CConstCtrl_TAVELS {
public:
    // A result other than 0 counts as refused. It is returned whatever the model holds, so the
    // load gets as far as this last check and fails there.
    int Check_Drive_Num_1Path_OFFHDD() override { return 5; }
};

// The file is good and passes until the check after loading, when the editor has already taken
// over the new model. Model, views, caption, edit mode and Dual must all go back to the previous
// configuration.
TEST_F(EditorTest, LoadThatFailsTheAfterLoadCheckLeavesEverythingAsItWas)
{
    TempFolder tmp;
    const std::string saved = tmp.path() + "/tavels.csv";
    {
        auto source = start(2);
        ASSERT_TRUE(source->OnInitDialog());
        source->m_ChooseSaveFile = saveOnceTo(saved);
        source->OnBnClickedSave();
        ASSERT_TRUE(std::filesystem::exists(saved));
    }
    auto e = std::make_unique<CConstitutionDlg>(&host_);
    // Just code 2 gets the refusing class; the editor's own start with code 5, and the rollback to
    // it, use the normal factory.
    e->setModelMaker([](int code) -> std::unique_ptr<model::CConstCtrl_Base> {
        if (code != 2) return CreateConstCtrl(code);
        auto c = std::make_unique<RefusingTavelS>();
        c->Set_BaseUnit_DriveType(0);
        return c;
    });
    e->Set_Model(5);
    e->Set_Language(1);
    ASSERT_EQ(e->Initialize(0), 0);
    ASSERT_TRUE(e->OnInitDialog());
    e->OnBnClicked_L_Edit();
    // Another setting moved away from its default, so that its return can be checked after the
    // rollback.
    e->m_Dual = 0;
    const std::vector<std::string> before = records(*e->constCtrl());
    std::vector<std::optional<std::string>> choices = {saved, std::nullopt};
    std::size_t next = 0;
    e->m_ChooseOpenFile = [&](const std::string&) { return next < choices.size() ? choices[next++] : std::nullopt; };
    host_.shown.clear();
    e->OnBnClickedLoad();
    // Loading has failed: the previous configuration is back, not the file's behind the message.
    ASSERT_EQ(host_.shown.size(), 1u);
    EXPECT_EQ(host_.shown[0].helpId, 6622u + 1024);
    EXPECT_EQ(e->model(), 5);
    EXPECT_NE(dynamic_cast<model::CConstCtrl_TAVELMH*>(e->constCtrl()), nullptr);
    EXPECT_EQ(records(*e->constCtrl()), before);
    EXPECT_EQ(e->editMode(), 1);
    EXPECT_EQ(e->m_Dual, 0);
    // Caption and view class are those of code 5 again: the name of row 2 with its suffix, and the
    // MH view instead of that of the file's model.
    EXPECT_EQ(e->setup().caption, model_testkit::ctlName(2) + text(6032 + 1024));
    EXPECT_STREQ(e->logicalView()->className(), "CConstLogiMHDlg");
    EXPECT_EQ(e->logicalView()->m_cls_ConstCtrl, e->constCtrl());
    EXPECT_EQ(e->physicalView()->m_cls_ConstCtrl, e->constCtrl());
    // Uses the editor once more after the rollback, so a view that still pointed at the discarded
    // model would have a chance to show it.
    e->WindowTextAll();
}

} // namespace
