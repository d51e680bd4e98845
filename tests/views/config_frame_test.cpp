// The configuration views as their class rows drive them: numbering, cell
// texts per family, marks taken from the model, counts, sizes and colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_message_host.h"
#include "views/config_frame.h"

namespace {

using views::CellPlace;
using views::ConfigFrame;

// Gives a run of n blanks, so that padding in the expected texts can be counted instead of
// eyeballed. n must not be negative: the cast would turn -1 into a huge length and the string
// constructor would throw.
std::string sp(int n)
{
    return std::string(static_cast<std::size_t>(n), ' ');
}

// Owns one model and one view at a time. The view holds plain pointers to the model and to host_,
// so both must outlive it. A reference returned by open, openDefault or show is good until the
// next such call, which replaces the view behind it.
class ViewTest : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }

    // A view of the class over the described layout of the code, loaded from
    // a configuration file; a layout that names no controller gets the one
    // the model's default configuration places.
    ConfigFrame& open(const char* cls, int code, const std::string& description, int language = 1,
                      const std::vector<int>& racks = {})
    {
        return show(cls, code, loaded_config::loaded(code, loaded_config::withController(code, description), racks),
                    language);
    }
    // A view of the class over the model's default configuration.
    ConfigFrame& openDefault(const char* cls, int code, int language = 1)
    {
        return show(cls, code, model_testkit::configured(code), language);
    }
    // Takes ownership of the model and wires a fresh view to it. Language, code, model and message
    // host are set before OnInitialUpdate, so that the first update already runs on a complete
    // view.
    ConfigFrame& show(const char* cls, int code, std::unique_ptr<model::CConstCtrl_Base> m, int language)
    {
        // The previous model dies here while the previous view still points to it. That is
        // harmless as long as nothing uses the old view before make_unique replaces it below.
        model_ = std::move(m);
        const views::ViewClass* row = views::findViewClass(cls);
        // ASSERT_NE returns without a value and so cannot stand in a function that returns a
        // reference; EXPECT_NE at least logs the class name that was not found.
        EXPECT_NE(row, nullptr) << cls;
        view_ = std::make_unique<ConfigFrame>(*row);
        view_->m_Language = language;
        view_->m_ModelCode = code;
        view_->m_cls_ConstCtrl = model_.get();
        view_->m_MessageHost = &host_;
        view_->OnInitialUpdate();
        return *view_;
    }
    // Members are built in this order and destroyed in reverse: the settings scope comes first and
    // goes last, so it spans the whole life of the model and the view.
    model::ProgramSettingsScope scope_;
    platform::RecordingMessageHost host_;
    std::unique_ptr<model::CConstCtrl_Base> model_;
    // Declared after the model and the host, so it is destroyed before the objects it points to.
    // Keep it last.
    std::unique_ptr<ConfigFrame> view_;
};

TEST(ViewClasses, TwentySevenClassesWithTheirCellCounts)
{
    struct Case {
        const char* cls;
        int cells;
    };
    // The counts are columns times heights: 168 is 8 paths of 21, 210 is 10 racks of 21, while MH3
    // and MH9 have 20 heights a rack, giving 60 and 180. CConstLogiSDlg has 41 rather than 42
    // because path 0 has no cell at height 0.
    const Case cases[] = {
        {"CConstLogiPARVOHDlg", 168}, {"CConstLogiSDlg", 41},        {"CConstLogiXSDlg", 21},
        {"CConstLogiQZDlg", 84},      {"CConstPhysiPARVOHDlg", 210}, {"CConstPhysiMH3Dlg", 60},
        {"CConstPhysiMH9Dlg", 180},   {"CConstPhysiSDlg", 63},       {"CConstPhysiXSDlg", 42},
    };
    EXPECT_EQ(views::viewClasses().size(), 27u);
    for (const Case& c : cases) {
        const views::ViewClass* row = views::findViewClass(c.cls);
        ASSERT_NE(row, nullptr) << c.cls;
        // The temporary view gets no model, so the cell count has to follow from the class row
        // alone.
        EXPECT_EQ(ConfigFrame(*row).cellCount(), c.cells) << c.cls;
    }
}

TEST(ViewClasses, EditorChoosesTheViewByCountAndCode)
{
    // count is the number of paths for a logical view and of racks for a physical one; code is the
    // model code. Neither is enough alone: one path gives three different views for codes 8, 20
    // and 0, and three racks give three for codes 2, 5 and 13.
    struct Case {
        bool physical;
        int count, code;
        const char* cls; // null: no view
    };
    const Case cases[] = {
        {false, 1, 8, "CConstLogiPARVOSDlg"},
        {false, 1, 20, "CConstLogiSORNASDlg"},
        {false, 1, 0, "CConstLogiXSDlg"},
        {false, 2, 12, "CConstLogiPARVOMDlg"},
        {false, 2, 3, "CConstLogiSDlg"},
        {false, 8, 13, "CConstLogiPARVOHDlg"},
        {false, 8, 14, "CConstLogiSORNAHDlg"},
        {false, 8, 4, nullptr},
        {false, 4, 5, "CConstLogiMHDlg"},
        {false, 4, 15, "CConstLogiSORNAMDlg"},
        {false, 4, 6, "CConstLogiQZDlg"},
        {true, 2, 9, "CConstPhysiPARVOSDlg"},
        {true, 2, 17, "CConstPhysiSORNASDlg"},
        {true, 2, 1, "CConstPhysiXSDlg"},
        {true, 3, 2, "CConstPhysiSDlg"},
        {true, 3, 5, "CConstPhysiMH3Dlg"},
        {true, 9, 5, "CConstPhysiMH9Dlg"},
        {true, 10, 5, "CConstPhysiMH10Dlg"},
        // Only TAVEL MH has reduced layouts: the others keep their ten-rack view.
        {true, 5, 4, "CConstPhysiQZDlg"},
        {true, 3, 13, "CConstPhysiPARVOHDlg"},
        {true, 4, 12, "CConstPhysiPARVOMDlg"},
        {true, 6, 15, "CConstPhysiSORNAMDlg"},
        {true, 10, 14, "CConstPhysiSORNAHDlg"},
    };
    for (const Case& c : cases) {
        const views::ViewClass* row =
            c.physical ? views::physicalViewFor(c.count, c.code) : views::logicalViewFor(c.count, c.code);
        // EXPECT_STREQ takes two null pointers as equal and a null against a name as different, so
        // a row that expects no view, such as eight paths with code 4, needs no branch of its own.
        EXPECT_STREQ(row ? row->name : nullptr, c.cls) << c.physical << " " << c.count << " " << c.code;
    }
}

// Pins the cell numbering, which tests below rely on when they write ids as plain numbers. Logical
// ids start at 4000 and physical ones at 5000; how column and height are folded into the rest
// differs between views.
TEST(ViewClasses, CellIdsAndPlacesPerNumbering)
{
    struct Case {
        const char* cls;
        CellPlace place;
        int id; // 0: the view has no cell there
    };
    // Four-path views count across the paths first: QZ {2,5} is 4000 + 4*5 + 2 = 4022. PARVO H
    // starts a second block of four paths at 4084, so {5,2} is 4084 + 4*2 + 1 = 4093. The S places
    // fit 4000 + 2*height + path - 1, which leaves {0,0} without a cell. Physical views count up a
    // rack first, with 21 ids a rack in MH10 and 20 in MH5, hence 5021 against 5020 for {1,0}.
    const Case cases[] = {
        {"CConstLogiPARVOHDlg", {3, 20}, 4083}, {"CConstLogiPARVOHDlg", {4, 0}, 4084},
        {"CConstLogiPARVOHDlg", {5, 2}, 4093},  {"CConstLogiPARVOHDlg", {7, 20}, 4167},
        {"CConstLogiSDlg", {1, 0}, 4000},       {"CConstLogiSDlg", {0, 0}, 0},
        {"CConstLogiSDlg", {0, 1}, 4001},       {"CConstLogiSDlg", {1, 20}, 4040},
        {"CConstLogiQZDlg", {2, 5}, 4022},      {"CConstLogiXSDlg", {0, 20}, 4020},
        {"CConstPhysiMH10Dlg", {1, 0}, 5021},   {"CConstPhysiMH5Dlg", {1, 0}, 5020},
        {"CConstPhysiMH5Dlg", {0, 20}, 0},      {"CConstPhysiXSDlg", {1, 20}, 5041},
        {"CConstPhysiSDlg", {3, 0}, 0},
    };
    for (const Case& c : cases) {
        ConfigFrame view(*views::findViewClass(c.cls));
        EXPECT_EQ(view.cellId(c.place), c.id) << c.cls << " " << c.place.column << "," << c.place.height;
        // An id of 0 stands for no cell and has no place to map back to, so the round trip is
        // checked for real cells alone.
        if (c.id) {
            EXPECT_EQ(view.placeOf(c.id), c.place) << c.cls << " " << c.id;
        }
    }
}

// One cell of one view. In records, units are separated by semicolons: kind, logical path and
// height, physical rack and height, unit id, then serial after sn=. "KVB 0,0 1,2 #05" thus stands
// at path 0, height 0 and in rack 1 at height 2, which is cell 5000 + 21 + 2 = 5023. A controller
// written with c gives its physical place alone.
struct TextCase {
    const char* name;
    const char* cls;
    int code;
    // Null and an empty text are different: null selects openDefault, any other pointer goes
    // through the configuration loader.
    const char* records; // null: the model's default configuration
    int id;
    std::string text;
};

// Joins the fixture with the parameter, so that the test body can call open and openDefault. The
// suite is instantiated twice, once for logical and once for physical views, with the same body.
class CellTexts : public ViewTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(CellTexts, FromTheModel)
{
    const TextCase& c = GetParam();
    ConfigFrame& view = c.records ? open(c.cls, c.code, c.records) : openDefault(c.cls, c.code);
    // The whole text is compared, blanks included, since the padding is part of what a view shows.
    // A KVD serial of 15 characters is cut to five and three dashes, but eight characters followed
    // by blanks are shown in full, and an absent one leaves nothing after the slash, where other
    // units get eight blanks.
    EXPECT_EQ(view.cellText(c.id), c.text);
}

// Generated names: "kvb" (row width 4), "ctl0" (6), "ctl4" (8); SORNA views pad drive boxes to 5.
INSTANTIATE_TEST_SUITE_P(
    Logical, CellTexts,
    ::testing::Values(
        TextCase{"ParvoH", "CConstLogiPARVOHDlg", 13, "KVB 0,0 0,1 #05 sn=AB120000", 4000, "kvb  #05/AB120000"},
        TextCase{"SornaHPadsToFive", "CConstLogiSORNAHDlg", 14, "KVB 0,0 0,1 #02 sn=X0000001", 4000,
                 "kvb   #02/X0000001"},
        TextCase{"QzEmptySerial", "CConstLogiQZDlg", 4, "KVQ 0,0 0,1 #01", 4000, "kvq   #01/" + sp(8)},
        TextCase{"ParvoSController", "CConstLogiPARVOSDlg", 7, "CTL 0,0 0,0 #00 sn=S0000001", 4000,
                 "ctl4     #00/S0000001"},
        TextCase{"ParvoSOther", "CConstLogiPARVOSDlg", 7, "KVB 0,1 0,1 #01 sn=S0000001", 4001, "kvb      #01/S0000001"},
        TextCase{"XsOther", "CConstLogiXSDlg", 0, "KVB 0,1 0,1 #01 sn=S0000001", 4001, "kvb   #01  /S0000001"},
        TextCase{"SControllerInTheWideBottomCell", "CConstLogiSDlg", 2, "CTL 1,0 0,0 #00 sn=S0000001; KVB 0,1 0,1 #01",
                 4000, "ctl1   #00/S0000001"},
        TextCase{"SOther", "CConstLogiSDlg", 2, "KVB 0,1 0,1 #01 sn=S0000001", 4001, "kvb   #01  /S0000001"},
        TextCase{"MhLoneHalfOwnCell", "CConstLogiMHDlg", 5, "KVC.a 0,0 0,1 #03 sn=K0000001", 4000,
                 "kvc   #03-A/K0000001"},
        TextCase{"MhLoneHalfNextCell", "CConstLogiMHDlg", 5, "KVC.a 0,0 0,1 #03 sn=K0000001", 4001,
                 "kvc   #03-B/K0000001"},
        TextCase{"MhLaterUnitReplacesB", "CConstLogiMHDlg", 5,
                 "KVC.a 0,0 0,1 #03 sn=K0000001; KVB 1,0 0,2 #04 sn=Q0000001", 4001, "kvb   #04  /Q0000001"},
        TextCase{"MhKvdLongCode", "CConstLogiMHDlg", 5, "KVD 0,0 0,1 #04 sn=ABCDEFGHIJKLMNO", 4000,
                 "kvd   #04  /ABCDE---"},
        TextCase{"MhKvdEightWithTrailingBlanks", "CConstLogiMHDlg", 5, "KVD 0,0 0,1 #04 sn=ABCDEFGH       ", 4000,
                 "kvd   #04  /ABCDEFGH"},
        TextCase{"MhKvdNoCode", "CConstLogiMHDlg", 5, "KVD 0,0 0,1 #04", 4000, "kvd   #04  /"},
        TextCase{"ParvoM", "CConstLogiPARVOMDlg", 11, "KVB 0,0 0,1 #05 sn=S0000001", 4000, "kvb  #05/S0000001"},
        TextCase{"SornaMPadsToFive", "CConstLogiSORNAMDlg", 15, "KVB 0,0 0,1 #02 sn=X0000001", 4000,
                 "kvb   #02/X0000001"},
        TextCase{"SornaSController", "CConstLogiSORNASDlg", 16, "CTL 0,0 0,0 #00 sn=S0000001", 4000,
                 "ctl11    #00/S0000001"},
        TextCase{"SornaSOther", "CConstLogiSORNASDlg", 16, "KVB 0,1 0,1 #01 sn=S0000001", 4001,
                 "kvb      #01/S0000001"},
        TextCase{"XsController", "CConstLogiXSDlg", 0, "CTL 0,0 0,0 #00 sn=S0000001", 4000, "ctl0   #00/S0000001"},
        TextCase{"SLoneHalfNextCell", "CConstLogiSDlg", 2, "KVC.a 0,1 0,1 #03 sn=K0000001", 4002,
                 "kvc   #03-B/K0000001"}),
    [](const auto& info) { return std::string(info.param.name); });

// Ids here are 5000 + 21 * rack + height, so 5022 is rack 1, height 1, and 5020 is the top of rack
// 0. Padding can depend on the rack: SORNA S puts one more blank before #01 in rack 1 than in rack
// 0. A KVC pair in one cell reads "#01&#02" with the second half's serial in QZ, but S shows the
// first half alone, and a lone half leaves the QZ cell empty. QZ without a controller serial gives
// 17 blanks, 9 of padding and 8 for the serial.
INSTANTIATE_TEST_SUITE_P(
    Physical, CellTexts,
    ::testing::Values(
        TextCase{"ParvoHController", "CConstPhysiPARVOHDlg", 13, nullptr, 5000, "ctl8    " + sp(5) + "SN1"},
        TextCase{"ParvoHOther", "CConstPhysiPARVOHDlg", 13, "KVB 0,0 1,2 #05", 5023, "kvb " + sp(5) + "#05/" + sp(8)},
        TextCase{"SornaH", "CConstPhysiSORNAHDlg", 14, "KVB 0,0 0,1 #05 sn=S0000001", 5001, "kvb      #05/S0000001"},
        TextCase{"SornaSRackZero", "CConstPhysiSORNASDlg", 16, "KVB 0,1 0,1 #01 sn=S0000001", 5001,
                 "kvb      #01/S0000001"},
        TextCase{"SornaSRackOne", "CConstPhysiSORNASDlg", 16, "KVB 0,1 1,1 #01 sn=S0000001", 5022,
                 "kvb       #01/S0000001"},
        TextCase{"QzControllerNoSerial", "CConstPhysiQZDlg", 4, "CTL c 0,0; KVB 0,0 0,1 #01", 5000, "ctl3  " + sp(17)},
        TextCase{"QzControllerSixChars", "CConstPhysiQZDlg", 4, "CTL c 0,0 sn=ABCDEF; KVB 0,0 0,1 #01", 5000,
                 "ctl3  " + sp(9) + "ABCDEF  "},
        TextCase{"QzLumisControllerOther", "CConstPhysiQZDlg", 6, "CTL c 0,0 sn=ABC00000; KVB 0,0 0,1 #01", 5000,
                 "ctl3  " + sp(10) + "ABC00000"},
        TextCase{"QzPairFirstHalfFirst", "CConstPhysiQZDlg", 4, "KVC.A 0,0 0,3 #01; KVC.B 1,0 0,3 #02 sn=P0000001",
                 5003, "kvc     #01&#02/P0000001"},
        TextCase{"QzLoneHalfLeavesTheCellEmpty", "CConstPhysiQZDlg", 4, "KVC.a 0,0 0,3 #01", 5003, ""},
        TextCase{"QzOther", "CConstPhysiQZDlg", 4, "KVB 0,0 0,3 #01 sn=S0000001", 5003, "kvb     #01    /S0000001"},
        TextCase{"XsControllerKindInRackOne", "CConstPhysiXSDlg", 0, "CTL 0,0 1,0 #00 sn=S0000001", 5021,
                 "ctl0      #00/S0000001"},
        TextCase{"XsControllerRackZero", "CConstPhysiXSDlg", 0, "CTL 0,0 0,0 #00 sn=S0000001", 5000,
                 "ctl0   #00/S0000001"},
        TextCase{"Mh10Controller", "CConstPhysiMH10Dlg", 5, "CTL c 0,0 sn=S0000001; KVB 0,0 0,1 #01", 5000,
                 "ctl2  " + sp(5) + "S0000001"},
        TextCase{"Mh10TopOfFirstRack", "CConstPhysiMH10Dlg", 5, "KVB 0,0 0,20 #01 sn=S0000001", 5020,
                 "kvb     #01/S0000001"},
        TextCase{"ParvoMController", "CConstPhysiPARVOMDlg", 11, "CTL c 0,0 #00 sn=S0000001; KVB 0,0 0,1 #01", 5000,
                 "ctl6    " + sp(5) + "S0000001"},
        TextCase{"SornaMController", "CConstPhysiSORNAMDlg", 15, "CTL c 0,0 #00 sn=S0000001; KVB 0,0 0,1 #01", 5000,
                 "ctl10   " + sp(5) + "S0000001"},
        TextCase{"SornaMOther", "CConstPhysiSORNAMDlg", 15, "KVB 0,0 0,1 #05 sn=S0000001", 5001,
                 "kvb      #05/S0000001"},
        TextCase{"ParvoSRackZeroController", "CConstPhysiPARVOSDlg", 7, "CTL 0,0 0,0 #00 sn=S0000001", 5000,
                 "ctl4     #00/S0000001"},
        TextCase{"ParvoSRackZeroOther", "CConstPhysiPARVOSDlg", 7, "KVB 0,1 0,1 #01 sn=S0000001", 5001,
                 "kvb " + sp(5) + "#01/S0000001"},
        TextCase{"ParvoSControllerKindInRackOne", "CConstPhysiPARVOSDlg", 7, "CTL 0,0 1,0 #00 sn=S0000001", 5021,
                 "ctl4    " + sp(5) + "#00/S0000001"},
        TextCase{"SornaSRackZeroController", "CConstPhysiSORNASDlg", 16, "CTL 0,0 0,0 #00 sn=S0000001", 5000,
                 "ctl11    #00/S0000001"},
        TextCase{"QzPairWithoutUnitIds", "CConstPhysiQZDlg", 4, "KVC.A 0,0 0,3; KVC.B 1,0 0,3 sn=P0000001", 5003,
                 "kvc " + sp(8) + "/P0000001"},
        TextCase{"XsOtherRackZero", "CConstPhysiXSDlg", 0, "KVB 0,1 0,1 #01 sn=S0000001", 5001, "kvb     #01/S0000001"},
        TextCase{"SController", "CConstPhysiSDlg", 2, "CTL 1,0 0,0 #00 sn=S0000001", 5000, "ctl1   #00/S0000001"},
        TextCase{"SOther", "CConstPhysiSDlg", 2, "KVB 0,1 1,2 #01 sn=S0000001", 5023, "kvb     #01/S0000001"},
        TextCase{"SKvcPairShowsTheFirstHalfFound", "CConstPhysiSDlg", 2,
                 "KVC.A 0,1 0,3 #01; KVC.B 1,1 0,3 #02 sn=P0000001", 5003, "kvc     #01/" + sp(8)},
        TextCase{"ReducedMhController", "CConstPhysiMH3Dlg", 5, "CTL c 0,0 sn=S0000001; KVB 0,0 0,1 #01", 5000,
                 "ctl2  " + sp(5) + "S0000001"},
        TextCase{"Mh10KvdShortCode", "CConstPhysiMH10Dlg", 5, "KVD 0,0 0,2 #04 sn=ABCDEFGHIJKLMNO", 5002,
                 "kvd     #04/ABCDE---"},
        TextCase{"Mh10KvdNoCode", "CConstPhysiMH10Dlg", 5, "KVD 0,0 0,2 #04", 5002, "kvd     #04/"}),
    [](const auto& info) { return std::string(info.param.name); });

// With DKB on, Base puts boxes on the upper paths of PARVO H: each shows in
// its own cell there.
TEST_F(ViewTest, UpperPathsShowTheirBoxesWithDkb)
{
    // The last argument of configured switches DKB on; without it paths 4 to 7 are hidden and the
    // cellHidden check below would fail.
    ConfigFrame& view = show("CConstLogiPARVOHDlg", 13, model_testkit::configured(13, "KVB 16", true), 1);
    int upper = 0;
    for (const model::ConstData& r : model_->records()) {
        // Records on the lower paths are passed over; other tests cover their cells.
        if (r.L_PathNo < 4 || r.L_PathNo > 7) continue;
        ++upper;
        const int id = view.cellId({r.L_PathNo, r.L_Height});
        EXPECT_FALSE(view.cellHidden(id)) << id;
        // Compares up to and including the slash and leaves the serial out: "kvb  " is 5
        // characters, the id follows, and the slash adds 1, so "#05" gives the first 9 characters.
        EXPECT_EQ(view.cellText(id).substr(0, 5 + r.UnitID.size() + 1), "kvb  " + r.UnitID + "/") << id;
    }
    // Guards against an empty pass: if Base put nothing on the upper paths, the loop would have
    // checked nothing. The rendered layout is printed to show where the boxes went instead.
    EXPECT_GT(upper, 0) << model_testkit::render(*model_, model::controllerRowOf(13));
}

// The reduced TAVEL MH layout numbers twenty heights a rack: every unit Base
// places stands in its cell, and no other cell shows anything.
TEST_F(ViewTest, ReducedLayoutShowsTwentyHeights)
{
    std::unique_ptr<model::CConstCtrl_Base> m = model_testkit::configured(5);
    // Removing the last of the ten racks must come before the units are placed, so that Base
    // spreads them over the nine racks that the MH9 view has. Both calls report success with a
    // zero or false result.
    ASSERT_FALSE(m->DeleteRack(9));
    ASSERT_EQ(m->Create_LP_Data_Base(model_testkit::counts("KVB 30")), 0);
    ConfigFrame& view = show("CConstPhysiMH9Dlg", 5, std::move(m), 1);
    std::set<int> taken;
    int top = 0;
    for (const model::ConstData& r : model_->records()) {
        // A negative rack number means the record has no physical place and so no cell to look
        // for.
        if (r.P_RackNo < 0) continue;
        // Worked out here rather than taken from cellId, so that the view is held to twenty ids a
        // rack: rack 2, height 3 is 5000 + 40 + 3 = 5043. With 21 a rack it would be 5045.
        const int id = 5000 + 20 * r.P_RackNo + r.P_Height;
        taken.insert(id);
        top = std::max(top, r.P_Height);
        EXPECT_NE(view.cellText(id), "") << r.P_RackNo << "," << r.P_Height;
    }
    // Without a full rack the test would miss the boundary: height 19 of one rack and height 0 of
    // the next have adjacent ids, such as 5019 and 5020.
    EXPECT_EQ(top, 19) << "a rack filled to its last height";
    // Walks the 180 ids from 5000 to 5179; an id not taken by a record must be blank, which
    // catches a unit drawn in a neighbouring cell or twice.
    for (int id = 5000; id < 5000 + view.cellCount(); ++id)
        if (!taken.count(id)) {
            EXPECT_EQ(view.cellText(id), "") << id;
        }
}

// Marks: the model's cell ids, taken into the pending marks and cleared in the model.
TEST_F(ViewTest, RefillTakesTheMarksItsClassTakes)
{
    struct Case {
        const char* cls;
        int code;
        int taken;   // pending marks that receive the model's ids
        int cleared; // model marks that are 0 afterwards
        bool blue;
    };
    // taken and cleared are separate because some views clear marks they do not keep. Physical
    // SORNA M takes ids 4100 to 4102 but clears five, so 4103 and 4104 are dropped. XS takes and
    // clears two and leaves the other three in the model. Physical MH4 touches none.
    const Case cases[] = {
        {"CConstLogiPARVOHDlg", 13, 0, 3, false},  {"CConstLogiSORNAMDlg", 15, 0, 5, false},
        {"CConstLogiPARVOMDlg", 11, 3, 3, false},  {"CConstLogiQZDlg", 4, 5, 5, false},
        {"CConstLogiXSDlg", 0, 2, 2, false},       {"CConstLogiSDlg", 2, 3, 3, true},
        {"CConstLogiMHDlg", 5, 5, 5, true},        {"CConstPhysiPARVOHDlg", 13, 0, 5, false},
        {"CConstPhysiSORNAMDlg", 15, 3, 5, false}, {"CConstPhysiQZDlg", 6, 5, 5, false},
        {"CConstPhysiSORNASDlg", 16, 2, 2, false}, {"CConstPhysiSDlg", 2, 3, 3, true},
        {"CConstPhysiMH10Dlg", 5, 5, 5, true},     {"CConstPhysiMH4Dlg", 5, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        // A bare model without a configuration is enough, since the marks are written by hand. The
        // view below is local to the loop body and gone before the next round replaces the model.
        model_ = CreateConstCtrl(c.code);
        // "CConst" fills indexes 0 to 5, so index 6 is the L of Logi or the P of Physi.
        const bool logical = c.cls[6] == 'L';
        // A reference, not a copy: the refill has to clear the marks in the model itself, and the
        // checks read them back through it. Ids 4100 to 4104 and 4200 serve as distinct non-zero
        // markers for either side.
        model::SlotMarks& m = model_->m_Marks;
        for (int i = 0; i < 5; ++i) (logical ? m.Over[i].LogiCellId : m.Over[i].PhysiCellId) = 4100 + i;
        (logical ? m.HalfAPartnerCellId : m.HalfAPhysiCellId) = 4200;
        ConfigFrame view(*views::findViewClass(c.cls));
        view.m_ModelCode = c.code;
        view.m_cls_ConstCtrl = model_.get();
        logical ? view.SetLogiWindowText() : view.SetPhysiWindowText();
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(view.m_PendingOverId[i], i < c.taken ? 4100 + i : 0) << i;
            EXPECT_EQ(logical ? m.Over[i].LogiCellId : m.Over[i].PhysiCellId, i < c.cleared ? 0 : 4100 + i) << i;
        }
        // The KVC mark moves as a unit: a view either takes 4200 and leaves 0 in the model, or
        // leaves it where it was.
        EXPECT_EQ(view.m_PendingBlueId, c.blue ? 4200 : 0);
        EXPECT_EQ(logical ? m.HalfAPartnerCellId : m.HalfAPhysiCellId, c.blue ? 0 : 4200);
    }
}

// Every refill and clear repaints the view; the reduced TAVEL MH layouts have
// no selection setters to do it for them after a move.
TEST_F(ViewTest, RefillsAndClearsRepaintTheView)
{
    struct Case {
        const char* cls;
        // The number of racks the view is made for. Surplus racks are deleted from the highest
        // number down before any units are placed, so the model matches the view.
        int code, racks;
    };
    const Case cases[] = {
        {"CConstPhysiMH3Dlg", 5, 3}, {"CConstPhysiMH9Dlg", 5, 9},     {"CConstPhysiMH10Dlg", 5, 10},
        {"CConstLogiMHDlg", 5, 10},  {"CConstPhysiSORNASDlg", 16, 2}, {"CConstLogiPARVOHDlg", 13, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        model_ = model_testkit::configured(c.code);
        while (model_->GetRackCount() > c.racks) model_->DeleteRack(model_->GetRackCount() - 1);
        ASSERT_EQ(model_->Create_LP_Data_Base(model_testkit::counts("KVB 2")), 0);
        ConfigFrame view(*views::findViewClass(c.cls));
        view.m_ModelCode = c.code;
        view.m_cls_ConstCtrl = model_.get();
        view.m_MessageHost = &host_;
        view.OnInitialUpdate();
        int repaints = 0;
        // Hooked up after OnInitialUpdate, so repaints from the first update are not counted and
        // the expected totals of 1 and then 2 belong to the two calls below.
        view.onInvalidate = [&] { ++repaints; };
        const bool logical = view.side() == views::Side::Logical;
        logical ? view.SetLogiWindowText() : view.SetPhysiWindowText();
        EXPECT_EQ(repaints, 1);
        logical ? view.ClearLogiWindowText() : view.ClearPhysiWindowText();
        EXPECT_EQ(repaints, 2);
    }
}

// A selected or dropped-on cell wins over an "over" mark, which wins over the KVC mark, which wins
// over the plain cell colour. A mark that a view does not paint is skipped and the next one
// applies.
TEST_F(ViewTest, CellColourPrecedence)
{
    struct Case {
        const char* cls;
        int select, drop, array, path1, blue; // as the editor hands them to the setters
        int id;
        platform::Rgb colour;
    };
    using namespace views::colours;
    // Cell 4008 of the logical S view carries a path mark and the KVC mark and comes out BLUE, as
    // that view paints no path marks; in MH10 the same pair gives OVER. Physical XS paints
    // neither, so 5008 stays CELL, and MH4 ignores even the selection, so 5005 stays CELL.
    const Case cases[] = {
        {"CConstPhysiMH10Dlg", 5005, 5006, 5005, 0, 5005, 5005, SELECT}, // selected, "over" and KVC mark
        {"CConstPhysiMH10Dlg", 5005, 5006, 0, 5006, 0, 5006, SELECT},    // drop target and a path's "over"
        {"CConstPhysiMH10Dlg", 5005, 5006, 5007, 0, 5007, 5007, OVER},   // array "over" and KVC mark
        {"CConstPhysiMH10Dlg", 5005, 5006, 0, 5008, 5008, 5008, OVER},   // path "over" and KVC mark
        {"CConstPhysiMH10Dlg", 5005, 5006, 5007, 0, 5009, 5009, BLUE},
        {"CConstPhysiMH10Dlg", 5005, 5006, 5007, 0, 5009, 5010, CELL},
        {"CConstPhysiMH10Dlg", 0, 0, 0, 0, 0, 5000, CELL}, // ids of 0 name no cell
        {"CConstLogiMHDlg", 4005, 0, 4007, 4007, 4007, 4007, OVER},
        {"CConstLogiSDlg", 4005, 0, 4007, 0, 4007, 4007, OVER},
        {"CConstLogiSDlg", 4005, 0, 0, 4008, 4008, 4008, BLUE}, // no path marks painted
        {"CConstLogiPARVOMDlg", 0, 0, 0, 4006, 0, 4006, OVER},  // path 1 of two
        {"CConstPhysiSORNAMDlg", 5005, 0, 5007, 0, 0, 5007, CELL},
        {"CConstPhysiSORNASDlg", 5005, 0, 5007, 0, 0, 5007, CELL},
        {"CConstPhysiXSDlg", 5005, 0, 0, 5008, 5008, 5008, CELL},
        {"CConstPhysiSDlg", 5005, 0, 5007, 0, 5007, 5007, OVER},
        {"CConstPhysiSDlg", 5005, 0, 0, 0, 5009, 5009, BLUE},
        {"CConstLogiPARVOHDlg", 4005, 0, 4007, 0, 0, 4007, CELL},
        {"CConstPhysiMH4Dlg", 5005, 0, 5005, 0, 0, 5005, CELL},
    };
    for (const Case& c : cases) {
        ConfigFrame view(*views::findViewClass(c.cls));
        // The PARVO M view's path marks come only from the editor at creation.
        view.m_PathOverId[1] = c.path1;
        // The three setters are called on every view, also on those that ignore some marks, so the
        // table tests what is painted and not which setter was called.
        view.SetSelectColor(c.select, c.drop, c.array);
        view.SetSelectColor_PathOver(0, c.path1, 0, 0);
        view.SetSelectColor_Blue(c.blue);
        EXPECT_EQ(view.cellColour(c.id), c.colour) << c.cls << " " << c.id;
    }
}

// In the wide views x from 0 to 74 scrolls left, 75 to 380 does nothing and 381 upwards scrolls
// right, with both edges pinned from either side. A negative x gives 0 and not -1. MH4 scrolls
// while MH3 does not.
TEST(ViewClasses, DragNearTheEdgesScrollsTheWideViews)
{
    struct Case {
        const char* cls;
        int x, scroll;
    };
    const Case cases[] = {
        {"CConstPhysiQZDlg", 0, -1},     {"CConstPhysiQZDlg", 74, -1},  {"CConstPhysiQZDlg", 75, 0},
        {"CConstPhysiQZDlg", 380, 0},    {"CConstPhysiQZDlg", 381, 1},  {"CConstPhysiQZDlg", -5, 0},
        {"CConstLogiSORNAHDlg", 10, -1}, {"CConstPhysiMH4Dlg", 400, 1}, {"CConstPhysiMH3Dlg", 10, 0},
        {"CConstPhysiSDlg", 400, 0},     {"CConstLogiQZDlg", 10, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConfigFrame(*views::findViewClass(c.cls)).dragScroll(c.x), c.scroll) << c.cls << " " << c.x;
}

TEST_F(ViewTest, PaintShowsTextsInTheirCellColours)
{
    ConfigFrame& view = open("CConstPhysiXSDlg", 0, "KVB 0,1 0,1 #01 sn=S0000001; KVQ 0,2 0,2 #02 sn=T0000001");
    // Gives three neighbouring cells three colours: 5001 selected, 5002 with the array "over"
    // mark, 5003 unmarked.
    view.SetSelectColor(5001, 0, 5002);
    // Mode 2 means the physical side is being edited, which is what makes the EDIT colour appear
    // behind the cells of this view.
    view.m_Edit_Mode = 2;
    platform::RecordingCanvas canvas;
    view.paint(canvas, {});
    const std::string listing = canvas.listing();
    // Builds two consecutive lines of the listing, the brush and the rectangle filled with it.
    // Searching for them as one string ties the colour to that cell; two separate searches would
    // pass with the colours swapped.
    auto cellFill = [&](int id, platform::Rgb colour) {
        return "brush " + platform::toString(colour) + "\nrect " + platform::toString(view.cellRect(id, {}));
    };
    EXPECT_NE(listing.find("fill 0,0 "), std::string::npos);
    EXPECT_NE(listing.find(platform::toString(views::colours::EDIT)), std::string::npos);
    for (const auto& [id, colour] : {std::pair{5001, views::colours::SELECT}, std::pair{5002, views::colours::OVER},
                                     std::pair{5003, views::colours::CELL}})
        EXPECT_NE(listing.find(cellFill(id, colour)), std::string::npos) << id << "\n" << listing.substr(0, 600);
    EXPECT_NE(listing.find("kvb     #01/S0000001"), std::string::npos);
    EXPECT_NE(listing.find("Rack2"), std::string::npos);
}

// A change of the marks repaints the cells whose colour differs from the last
// paint; before a first paint, or when more than cell colours differs from it,
// everything.
TEST_F(ViewTest, MarksRepaintWhatTheyRecolour)
{
    ConfigFrame& view = open("CConstPhysiXSDlg", 0, "KVB 0,1 0,1 #01 sn=S0000001; KVQ 0,2 0,2 #02 sn=T0000001");
    int everything = 0;
    // Three outcomes must be told apart: empty when the callback was not called, an engaged but
    // empty vector when it was called with no cells, and a list of ids. Setting the same marks
    // again is expected to give the second.
    std::optional<std::vector<int>> cells;
    view.onInvalidate = [&] { ++everything; };
    view.onCellsRecoloured = [&](const std::vector<int>& ids) { cells = ids; };
    struct Step {
        const char* what;
        std::function<void()> change;
        bool everything;
        std::vector<int> cells;
    };
    // The steps build on one another. The view starts with 5001 selected, so selecting 5002
    // recolours both cells; adding the drop target then changes 5003 alone. Reordering the steps
    // would change the expected ids.
    const Step steps[] = {
        {"a selection", [&] { view.SetSelectColor(5002, 0, 0); }, false, {5001, 5002}},
        {"a drop target beside it", [&] { view.SetSelectColor(5002, 5003, 0); }, false, {5003}},
        {"the same marks again", [&] { view.SetSelectColor(5002, 5003, 0); }, false, {}},
        {"the other side edited",
         [&] {
             // Editing the other side changes the background as well as the cells, so a list of
             // cells would not be enough and the whole view is repainted.
             view.m_Edit_Mode = 2;
             view.SetSelectColor(0, 0, 0);
         },
         true,
         {}},
        {"texts written before the marks",
         [&] {
             // Inside a lambda ASSERT_EQ leaves just the lambda, and the loop goes on to its own
             // checks.
             ASSERT_EQ(model_->Create_LP_Data_Base(model_testkit::counts("KVB 3")), 0);
             view.SetPhysiWindowText();
             view.SetSelectColor(5001, 0, 0);
         },
         true,
         {}},
    };
    // Before the first paint nothing is known to be on the screen.
    view.SetSelectColor(5001, 0, 0);
    // The mark set before any paint must ask for everything and must not name cells.
    EXPECT_GT(everything, 0);
    EXPECT_FALSE(cells);
    for (const Step& step : steps) {
        platform::RecordingCanvas canvas;
        // The paint fixes what is on the screen and is the baseline for the next change. The
        // counters are reset after it and before the change, so they record the change alone.
        view.paint(canvas, {});
        everything = 0;
        cells.reset();
        step.change();
        // Tested as more than zero rather than equal to one, because the step that rewrites the
        // texts asks for a repaint in the refill before the marks are set.
        EXPECT_EQ(everything > 0, step.everything) << step.what;
        if (step.everything)
            EXPECT_FALSE(cells) << step.what;
        else
            EXPECT_EQ(cells, std::optional(step.cells)) << step.what;
    }
}

TEST_F(ViewTest, BackgroundFollowsTheEditedSide)
{
    ConfigFrame logi(*views::findViewClass("CConstLogiQZDlg"));
    ConfigFrame physi(*views::findViewClass("CConstPhysiQZDlg"));
    // Mode 1 edits the logical side, 2 the physical side and 0 neither, so at most one of the two
    // views has the EDIT background at a time.
    for (int mode : {0, 1, 2}) {
        logi.m_Edit_Mode = physi.m_Edit_Mode = mode;
        EXPECT_EQ(logi.background(), mode == 1 ? views::colours::EDIT : views::colours::FACE) << mode;
        EXPECT_EQ(physi.background(), mode == 2 ? views::colours::EDIT : views::colours::FACE) << mode;
    }
}

TEST_F(ViewTest, PathSlotCounts)
{
    struct Case {
        const char* cls;
        int code;
        // u is the usable count of the path, o the path's own "over" count and x the array's
        // "over" count per path.
        int u, o, x;
        std::array<std::string, 3> shown;
    };
    // With a path "over" count the view shows u, o and their sum: 40, 3, 43. Without one the
    // array's count is taken out of the usable slots: 40 - 2 = 38, then 2, and 40 in total. The S
    // view uses the second form even when o is 3.
    const Case cases[] = {
        {"CConstLogiSDlg", 2, 40, 3, 2, {"38", "2", "40"}},  {"CConstLogiMHDlg", 5, 40, 3, 2, {"40", "3", "43"}},
        {"CConstLogiMHDlg", 5, 40, 0, 2, {"38", "2", "40"}}, {"CConstLogiQZDlg", 6, 40, 3, 2, {"40", "3", "43"}},
        {"CConstLogiXSDlg", 0, 10, 3, 2, {"10", "3", "13"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        ConfigFrame& view = openDefault(c.cls, c.code);
        // The counts are written after the view is opened, and Get_Path_Slot_Disp must then be
        // called again for the view to pick them up.
        model_->m_Marks.PathUsable[0] = c.u;
        model_->m_Marks.PathOver[0] = c.o;
        model_->m_Marks.ArrayOverPerPath[0] = c.x;
        view.Get_Path_Slot_Disp();
        ASSERT_FALSE(view.slotCounts().empty());
        EXPECT_EQ(view.slotCounts()[0], c.shown);
    }
    // The same class shows counts for code 6 above but not for code 4, so this depends on the
    // model code as well as the class.
    EXPECT_FALSE(openDefault("CConstLogiQZDlg", 4).showsSlotCounts());
}

TEST_F(ViewTest, RackSizeFields)
{
    struct Case {
        const char* cls;
        int code;
        int rack;
        std::optional<int> size;
    };
    // Rack r holds the text 10 + r, so rack 9 reads 19. An index past the end differs by view:
    // PARVO H fails for rack 10, QZ and XS give their last field (19 and 11), and S gives 0 for
    // rack 4.
    const Case cases[] = {
        {"CConstPhysiPARVOHDlg", 13, 9, 19}, {"CConstPhysiPARVOHDlg", 13, 10, std::nullopt},
        {"CConstPhysiQZDlg", 4, 10, 19},     {"CConstPhysiQZDlg", 4, 1, 0},
        {"CConstPhysiXSDlg", 0, 5, 11},      {"CConstPhysiSDlg", 2, 2, 12},
        {"CConstPhysiSDlg", 2, 4, 0},        {"CConstPhysiMH10Dlg", 5, 0, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cls) + " " + std::to_string(c.rack));
        ConfigFrame& view = openDefault(c.cls, c.code);
        auto& fields = view.rackSizeTexts();
        for (std::size_t r = 0; r < fields.size(); ++r) fields[r] = std::to_string(10 + r);
        fields[0] = "-3";
        // "4x" checks that a text that is not a whole number counts as 0 and not as 4. Two-rack
        // views get a valid 11 instead, since the XS row expects to read that field. A negative
        // text such as "-3" is returned as it stands.
        if (fields.size() > 1) fields[1] = fields.size() == 2 ? "11" : "4x";
        // host_ belongs to the fixture and collects messages over all rows, so the count of one
        // checked after the loop matches the single row that expects no size.
        EXPECT_EQ(view.Get_RackUnitSize(c.rack), c.size);
    }
    // A failure is reported as the system error, never as a size.
    EXPECT_EQ(host_.shown.size(), 1u);
}

TEST_F(ViewTest, InitShowsFortyTwoForMissingRacks)
{
    // Just two rack sizes are given, 30 and 20, so field 9 below belongs to a rack without a size
    // and must show 42.
    ConfigFrame& view = open("CConstPhysiQZDlg", 4, "KVB 0,0 0,1 #01", 1, {30, 20});
    view.Init_RackUnitSize();
    EXPECT_EQ(view.rackSizeTexts()[0], "30");
    EXPECT_EQ(view.rackSizeTexts()[1], "20");
    EXPECT_EQ(view.rackSizeTexts()[9], "42");
}

TEST_F(ViewTest, LabelsInBothLanguagesAndHiddenUpperPaths)
{
    // Checked before the next openDefault, which destroys this view. Rack labels count from 1,
    // while the path labels below count from 0.
    ConfigFrame& en = openDefault("CConstPhysiPARVOSDlg", 7, 1);
    EXPECT_EQ(en.labels(), (std::vector<std::string>{"Rack1", "Rack2"}));
    ConfigFrame& ja = openDefault("CConstLogiPARVOHDlg", 13, 0);
    EXPECT_EQ(ja.labels()[0], "ﾊﾟｽ0");
    EXPECT_EQ(ja.labels()[7], "ﾊﾟｽ7");
    // With DKB off paths 4 to 7 are hidden.
    EXPECT_TRUE(ja.cellHidden(4085));
    // 4083 is path 3 at height 20, the last cell before the upper block that starts at 4084; 4085
    // is path 5 at height 0.
    EXPECT_FALSE(ja.cellHidden(4083));
    // Aims at the middle of the rectangle, so the result does not hang on which cell owns a shared
    // border.
    auto centre = [&](int id) {
        const platform::Rect r = ja.cellRect(id, {});
        return platform::Point{r.x + r.w / 2, r.y + r.h / 2};
    };
    EXPECT_EQ(ja.cellAt(centre(4083), {}), 4083);
    // A hidden cell still has a rectangle, but a point inside it must hit nothing, or a hidden
    // path could be picked with the mouse.
    EXPECT_EQ(ja.cellAt(centre(4085), {}), 0);
}

} // namespace
