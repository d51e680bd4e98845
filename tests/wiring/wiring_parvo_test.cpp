// The PARVO and SORNA figures: the variant table's controller cells, port
// squares and cable starts, two-row kinds and cell texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/const_ctrl_korin.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/wiring_parvo.h"
#include "wiring/wiring_views.h"

namespace {

using platform::Rect;

int cellId(int rack, int height)
{
    return 3001 + 21 * rack + height;
}

class ParvoFigure : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }

    wiring::CWiringQZDlg& make(const std::string& className, std::string_view description, int unitId = 1,
                               int serial = 0, int dkb = 0)
    {
        const wiring::ParvoVariant* v = wiring::findParvoVariant(className);
        EXPECT_NE(v, nullptr) << className;
        model_testkit::build(model, description, v ? v->controllerRow : 0);
        wiring::ViewSetup setup;
        setup.language = 1;
        setup.model = &model;
        setup.dispUnitId = unitId;
        setup.dispSerial = serial;
        setup.dkb = dkb;
        std::unique_ptr<wiring::WiringView> made = wiring::makeWiringView(className, setup);
        view.reset(static_cast<wiring::CWiringQZDlg*>(made.release()));
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
        return *view;
    }
    void repaint()
    {
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
    }
    std::vector<std::string> cables() const { return figure_listing::cables(ops); }
    // The OUT squares' corners.
    std::vector<std::string> squares() const
    {
        std::vector<std::string> out;
        for (const std::string& m : figure_listing::marks(ops))
            if (m.rfind("rect ", 0) == 0) out.push_back(m.substr(5));
        return out;
    }
    Rect cellRect(int id) const
    {
        const wiring::WiringCell* c = view->Cell(id);
        return c ? c->rect : Rect{-1, -1, -1, -1};
    }

    model::CConstCtrl_KORIN model;
    std::unique_ptr<wiring::CWiringQZDlg> view;
    std::vector<std::string> ops;
};

TEST_F(ParvoFigure, ControllerCellsAndPortSquaresOfEveryVariant)
{
    struct Case {
        const char* name;
        Rect controller;
        std::size_t cells;
        std::vector<std::string> squares;
    };
    const std::vector<std::string> m = {"270,501", "285,501", "270,487", "285,487"};
    const std::vector<std::string> s = {"45,505", "255,505"};
    const Case cases[] = {
        {"CWiringPARVOM_M2Dlg", {5, 478, 300, 42}, 20 + 9 * 21, m},
        {"CWiringPARVOM_M3Dlg", {5, 478, 300, 42}, 20 + 9 * 21, m},
        {"CWiringPARVOS_S0Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringPARVOS_S1Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAM_M3Dlg",
         {5, 478, 300, 42},
         20 + 9 * 21,
         {"235,501", "250,501", "270,501", "285,501", "235,487", "250,487", "270,487", "285,487"}},
        {"CWiringSORNAS_S0Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAS_S1Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAS_S2Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAS_XSDlg", {5, 500, 300, 20}, 42, s},
        {"CWiringPARVOH_HDlg",
         {5, 478, 300, 42},
         20 + 9 * 21,
         {"235,501", "250,501", "270,501", "285,501", "235,487", "250,487", "270,487", "285,487"}},
        {"CWiringSORNAH_HDlg",
         {5, 478, 300, 42},
         20 + 9 * 21,
         {"235,501", "250,501", "270,501", "285,501", "235,487", "250,487", "270,487", "285,487"}},
    };
    ASSERT_EQ(wiring::parvoVariantNames().size(), std::size(cases));
    for (const Case& c : cases) {
        make(c.name, "CTL c 0,0 #00");
        EXPECT_EQ(cellRect(3001), c.controller) << c.name;
        EXPECT_EQ(view->Cells().size(), c.cells) << c.name;
        EXPECT_EQ(squares(), c.squares) << c.name;
        EXPECT_TRUE(cables().empty()) << c.name;
    }
}

TEST_F(ParvoFigure, TwoRackViewStartsItsCablesAtTheVariantsAnchors)
{
    make("CWiringPARVOS_S0Dlg", "CTL c 0,0 #00; KVB 0,0 0,1 #01");
    EXPECT_EQ(cables(), (std::vector<std::string>{"#FF0000 1 dot 45,510 25,484", "#0000FF 1 dot 255,510 250,490"}));
    const std::string ctl = model::PadUnitName(model_testkit::ctlName(4), 0);
    EXPECT_EQ(view->Cell(3001)->text, ctl + " #00");
    EXPECT_EQ(view->Cell(cellId(2, 0)), nullptr);
    EXPECT_LT(view->Extent().w, 700);
}

TEST_F(ParvoFigure, SornaM3PathsTwoAndThreeAndTheSelectedController)
{
    make("CWiringSORNAM_M3Dlg", "CTL c 0,0; KVB 0,0 0,1; KVB 1,0 0,2; KVB 2,0 1,0; KVB 3,0 1,1");
    const std::vector<std::string> lines = cables();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "#008000 1 dot 270,506 330,507");
    EXPECT_EQ(lines[5], "#800080 1 dot 270,492 555,513");
    EXPECT_EQ(lines[6], "#008000 1 dot 285,506 330,484");
    EXPECT_EQ(lines[7], "#800080 1 dot 285,492 555,490");
    EXPECT_TRUE(view->OnLButtonDown({100, 480}));
    EXPECT_TRUE(view->OnLButtonDown({100, 519})); // the 42-pixel cell answers to its foot
    EXPECT_EQ(view->SelectId(), 3001);
    for (int first : {cellId(0, 1), cellId(0, 2), cellId(1, 0), cellId(1, 1)})
        EXPECT_EQ(view->ColorSelect(first), wiring::kCellColour);
    repaint();
    for (const std::string& l : cables()) EXPECT_NE(l.find(" 2 solid "), std::string::npos) << l;
}

TEST_F(ParvoFigure, RackZeroRisesByTheControllersExtraHeight)
{
    make("CWiringPARVOM_M2Dlg", "CTL c 0,0; KVB 0,0 0,1; KVB 1,0 1,1");
    EXPECT_EQ(cellRect(cellId(0, 1)).y, cellRect(cellId(1, 1)).y - 22);
    EXPECT_EQ(view->Cell(cellId(0, 20)), nullptr); // rack 0 lays out 20 rows
}

TEST_F(ParvoFigure, TwoRowKindsByFamily)
{
    struct Case {
        const char* name;
        int kind;
        int height; // of the cell of the box at rack 1 height 0
    };
    const Case cases[] = {
        {"CWiringPARVOM_M2Dlg", BOX_KVF, 43}, {"CWiringPARVOM_M2Dlg", BOX_KVG, 20},
        {"CWiringPARVOM_M2Dlg", BOX_KVC, 20}, {"CWiringSORNAM_M3Dlg", BOX_KVF, 43},
        {"CWiringSORNAM_M3Dlg", BOX_KVG, 43}, {"CWiringSORNAM_M3Dlg", BOX_KVC, 20},
    };
    for (const Case& c : cases) {
        const std::string kind = model_testkit::boxName(c.kind);
        make(c.name, "CTL c 0,0; " +
                         std::string(c.kind == BOX_KVF   ? "KVF"
                                     : c.kind == BOX_KVG ? "KVG"
                                                         : "KVC") +
                         " 0,0 1,0; KVB 0,1 1,1");
        EXPECT_EQ(cellRect(cellId(1, 0)).h, c.height) << c.name << " " << kind;
        EXPECT_EQ(cellRect(cellId(1, 1)).y, c.height == 43 ? 454 : 477) << c.name << " " << kind;
    }
}

TEST_F(ParvoFigure, CellTextsByFamilyAndSwitches)
{
    struct Case {
        const char* name;
        int unitId, serial;
        std::string box;
    };
    const std::string kvb = model_testkit::boxName(BOX_KVB);
    const std::string p4 = model::PadUnitName(kvb, 0), p5 = model::PadUnitName(kvb, 5);
    const Case cases[] = {
        {"CWiringPARVOM_M2Dlg", 1, 1, p4 + "     #01/SN1"}, {"CWiringPARVOM_M2Dlg", 1, 0, p4 + "     #01"},
        {"CWiringPARVOM_M2Dlg", 0, 1, p4 + "      SN1"},    {"CWiringPARVOM_M2Dlg", 0, 0, p4},
        {"CWiringSORNAM_M3Dlg", 1, 1, p5 + "    #01/SN1"},  {"CWiringSORNAM_M3Dlg", 1, 0, p5 + "    #01"},
        {"CWiringSORNAM_M3Dlg", 0, 1, p5 + "     SN1"},     {"CWiringSORNAM_M3Dlg", 0, 0, p5},
    };
    for (const Case& c : cases) {
        make(c.name, "CTL c 0,0 sn=CSN; KVB 0,0 1,0 #01 sn=SN1");
        view->SetDispSwitches(c.unitId, c.serial);
        view->SetStaticWindowText();
        EXPECT_EQ(view->Cell(cellId(1, 0))->text, c.box) << c.name << " " << c.unitId << c.serial;
    }
    make("CWiringPARVOM_M2Dlg", "CTL c 0,0 sn=CSN");
    EXPECT_EQ(view->Cell(cellId(1, 0))->text, std::string(9, ' ')); // an empty place
    view->SetDispSwitches(1, 1);
    view->SetStaticWindowText();
    EXPECT_EQ(view->Cell(3001)->text, model::PadUnitName(model_testkit::ctlName(6), 0) + "     CSN");
}

// One box on each of the eight paths: paths 0 to 3 in rack 1, 4 to 7 in rack 2.
constexpr const char* kEightPaths = "CTL c 0,0; KVB 0,0 1,0; KVB 1,0 1,1; KVB 2,0 1,2; KVB 3,0 1,3; "
                                    "KVB 4,0 2,0; KVB 5,0 2,1; KVB 6,0 2,2; KVB 7,0 2,3";

TEST_F(ParvoFigure, EightPathPortsWithAndWithoutDkb)
{
    make("CWiringPARVOH_HDlg", kEightPaths, 1, 0, 1);
    const std::vector<std::string> sq = squares();
    ASSERT_EQ(sq.size(), 16u + 8u * 2u); // the controller's, then two OUT squares per box
    EXPECT_EQ(std::vector<std::string>(sq.begin() + 8, sq.begin() + 12),
              (std::vector<std::string>{"15,501", "30,501", "50,501", "65,501"}));
    const std::vector<std::string> lines = cables();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[8], "#FF0000 1 dot 15,506 635,507"); // path 4: red and blue again
    EXPECT_EQ(lines[9], "#0000FF 1 dot 15,492 860,513");
    EXPECT_EQ(lines[14], "#008000 1 dot 65,506 635,438"); // path 7: green and purple
    EXPECT_EQ(lines[15], "#800080 1 dot 65,492 860,444");
    make("CWiringPARVOH_HDlg", kEightPaths, 1, 0, 0);
    EXPECT_EQ(squares().size(), 8u + 8u * 2u);
    EXPECT_EQ(cables().size(), 16u); // the cables do not depend on the option
}

TEST_F(ParvoFigure, EightPathPensByMode)
{
    struct Case {
        int mode;
        std::string solid; // one character per cable, paths 0 to 7, CTL0 then CTL1
    };
    const Case cases[] = {
        {0, "0000000000000000"},  {1, "1010101010101010"},  {2, "0101010101010101"}, {3, "1100000000000000"},
        {6, "0000001100000000"},  {7, "1111111111111111"},  {8, "1111111111111111"}, {10, "0000000011000000"},
        {13, "0000000000000011"}, {14, "0000000000000000"},
    };
    make("CWiringSORNAH_HDlg", kEightPaths);
    for (const Case& c : cases) {
        view->SetLineMode(c.mode);
        repaint();
        EXPECT_EQ(figure_listing::solidPattern(ops), c.solid) << "mode " << c.mode;
    }
}

TEST_F(ParvoFigure, EightPathTextsKeepTheirBlanks)
{
    const std::string kvb = model_testkit::boxName(BOX_KVB);
    struct Case {
        const char* name;
        int ctlRow;
        std::string box, controller;
    };
    const Case cases[] = {
        {"CWiringPARVOH_HDlg", 8, model::PadUnitName(kvb, 0) + "     #01/SN1", "     CSN"},
        {"CWiringSORNAH_HDlg", 9, model::PadUnitName(kvb, 5) + "   #01/SN1", "    CSN"},
    };
    for (const Case& c : cases) {
        make(c.name, "CTL c 0,0 sn=CSN; KVB 0,0 1,0 #01 sn=SN1", 1, 1);
        view->SetStaticWindowText();
        EXPECT_EQ(view->Cell(cellId(1, 0))->text, c.box) << c.name;
        EXPECT_EQ(view->Cell(3001)->text, model::PadUnitName(model_testkit::ctlName(c.ctlRow), 0) + c.controller)
            << c.name;
    }
}

} // namespace
