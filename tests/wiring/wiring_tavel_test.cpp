// The TAVEL MH and TAVEL S figures over the recording canvas: cells stacked
// by rack units, KVC and KVD marks and anchors, cables by display mode,
// texts, colours, hit areas, and places beyond a full rack.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/const_ctrl_tavels.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/wiring_tavel.h"
#include "wiring/wiring_views.h"

namespace {

using platform::Rect;

int cellId(int rack, int height)
{
    return 3001 + 21 * rack + height;
}

struct Clicks : wiring::CableSelection {
    void SetSelectCable(int rack, int height) override { got.push_back({rack, height}); }
    std::vector<std::pair<int, int>> got;
};

template <int Code>
class StackedFigureTest : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }

    // The figure over a configuration loaded from a file.
    wiring::StackedFigure& make(const char* className, std::string_view description, int ctlRow, int unitId = 1,
                                int serial = 0)
    {
        (void)ctlRow;
        return show(className, loaded_config::loaded(Code, description, {}, 1), unitId, serial);
    }
    // The figure over a layout the model refuses (boxes past a full rack):
    // what it draws must still stay inside its cells.
    wiring::StackedFigure& makeRefused(const char* className, std::string_view description, int ctlRow)
    {
        std::unique_ptr<model::CConstCtrl_Base> m = CreateConstCtrl(Code);
        model_testkit::build(*m, description, ctlRow);
        return show(className, std::move(m), 1, 0);
    }
    wiring::StackedFigure& show(const char* className, std::unique_ptr<model::CConstCtrl_Base> shown, int unitId,
                                int serial)
    {
        model = std::move(shown);
        wiring::ViewSetup setup;
        setup.language = 1;
        setup.model = model.get();
        setup.dispUnitId = unitId;
        setup.dispSerial = serial;
        std::unique_ptr<wiring::WiringView> made = wiring::makeWiringView(className, setup);
        EXPECT_NE(made, nullptr) << className;
        view.reset(static_cast<wiring::StackedFigure*>(made.release()));
        view->OnInitialUpdate();
        view->SetDialog(&clicks);
        view->invalidate = [this](bool erase) { invalidations.push_back(erase); };
        paint();
        return *view;
    }
    void paint()
    {
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
    }
    std::vector<std::string> cables() const { return figure_listing::cables(ops); }
    std::string solidPattern() const { return figure_listing::solidPattern(ops); }
    std::vector<std::string> marks() const { return figure_listing::marks(ops); }
    Rect cellRect(int id) const { return figure_listing::cellRect(*view, id); }
    std::string cellText(int id) const { return figure_listing::cellText(*view, id); }
    // Which cells a click hits: rack and height, or -1 -1.
    std::pair<int, int> hit(int x, int y)
    {
        clicks.got.clear();
        const bool selected = view->OnLButtonDown({x, y});
        EXPECT_EQ(selected, !clicks.got.empty());
        return clicks.got.empty() ? std::pair<int, int>{-1, -1} : clicks.got.front();
    }
    // Every cable end lies in a drawn cell.
    void expectCableEndsInCells() const
    {
        const auto inside = [&](int x, int y) {
            for (const wiring::WiringCell& c : view->Cells())
                if (x >= c.rect.x && x <= c.rect.right() && y >= c.rect.y && y <= c.rect.bottom()) return true;
            return false;
        };
        for (const std::string& l : cables()) {
            int x0, y0, x1, y1;
            ASSERT_EQ(std::sscanf(l.c_str() + l.rfind(' ', l.rfind(' ') - 1) + 1, "%d,%d %d,%d", &x0, &y0, &x1, &y1), 4)
                << l;
            EXPECT_TRUE(inside(x0, y0) && inside(x1, y1)) << l;
        }
    }

    std::unique_ptr<model::CConstCtrl_Base> model;
    Clicks clicks;
    std::unique_ptr<wiring::StackedFigure> view;
    std::vector<std::string> ops;
    std::vector<bool> invalidations;
};

// ---------------------------------------------------------------- TAVEL MH

constexpr int kMhRow = 2;
using MhFigure = StackedFigureTest<5>;

// A KVD first on path 0; a KVC pair first on paths 1 and 2, each half
// followed by a box, the path-2 one in rack 1; path 3's box and path 0's
// second in rack 2.
constexpr const char* kMh = "CTL c 0,0 #00; KVD 0,0 0,1 #01; KVC.A 1,0 0,2 #02; KVC.B 2,0 0,2 #03; "
                            "KVB 3,0 2,0 #06; KVB 0,1 2,1 #07; KVB 1,1 0,3 #04; KVB 2,1 1,0 #05";

TEST_F(MhFigure, CellsStackByRackUnits)
{
    make("CWiringMH10Dlg", kMh, kMhRow);
    // Rack 0 ends at height 18: 14 units of boxes and 14 empty places of 2.
    EXPECT_EQ(view->Cells().size(), 18u + 9u * 21u);
    EXPECT_EQ(view->Cell(cellId(0, 18)), nullptr);
    EXPECT_EQ(cellRect(3001), (Rect{5, 490, 300, 30}));         // controller, 3 units
    EXPECT_EQ(cellRect(cellId(0, 1)), (Rect{5, 434, 300, 53})); // KVD, 5 units
    EXPECT_EQ(cellRect(cellId(0, 2)), (Rect{5, 388, 300, 43})); // KVC, 4 units
    EXPECT_EQ(cellRect(cellId(0, 3)), (Rect{5, 365, 300, 20})); // KVB
    EXPECT_EQ(cellRect(cellId(0, 4)), (Rect{5, 342, 300, 20})); // empty
    EXPECT_EQ(cellRect(cellId(1, 0)), (Rect{310, 500, 300, 20}));
    EXPECT_EQ(cellRect(cellId(9, 20)), (Rect{2750, 40, 300, 20}));
    const std::string pb = model::PadUnitName(model_testkit::boxName(BOX_KVB), 0);
    EXPECT_EQ(cellText(3001), model::PadUnitName(model_testkit::ctlName(kMhRow), 0));
    EXPECT_EQ(cellText(cellId(0, 3)), pb + "    #04");
    EXPECT_EQ(cellText(cellId(0, 4)), model::PadUnitName("", 0) + "    ");
    EXPECT_GE(view->Extent().w, 3050);
}

TEST_F(MhFigure, PortMarksOfTheControllerKvdAndKvc)
{
    make("CWiringMH10Dlg", kMh, kMhRow);
    const std::vector<std::string> m = marks();
    ASSERT_EQ(m.size(), 8u + 6u + 8u + 4u + 4u + 8u);
    EXPECT_EQ(std::vector<std::string>(m.begin(), m.begin() + 8),
              (std::vector<std::string>{"rect 32,507", "rect 32,493", "rect 52,507", "rect 52,493", "rect 245,507",
                                        "rect 245,493", "rect 265,507", "rect 265,493"}));
    EXPECT_EQ(std::vector<std::string>(m.begin() + 8, m.begin() + 14),
              (std::vector<std::string>{"ellipse 12,453", "ellipse 251,459", "rect 31,453", "rect 270,459",
                                        "rect 50,453", "rect 289,459"}));
    EXPECT_EQ(std::vector<std::string>(m.begin() + 14, m.begin() + 22),
              (std::vector<std::string>{"ellipse 9,400", "ellipse 37,400", "ellipse 249,406", "ellipse 277,406",
                                        "rect 23,400", "rect 51,400", "rect 263,406", "rect 291,406"}));
    // The KVD's two ports that are not available are filled black, then the brush is white again.
    const auto at = std::find(ops.begin(), ops.end(), "rect 50,453 10x10");
    ASSERT_NE(at, ops.end());
    EXPECT_EQ(*(at - 1), "brush #000000");
    EXPECT_EQ(*(at + 2), "brush #FFFFFF");
}

TEST_F(MhFigure, CablesFromThePortsThroughTheKvcSides)
{
    make("CWiringMH10Dlg", kMh, kMhRow);
    EXPECT_EQ(cables(), (std::vector<std::string>{
                            "#FF0000 1 dot 32,512 12,458", // path 0 into the KVD
                            "#0000FF 1 dot 245,512 251,464",
                            "#FF0000 1 dot 32,498 249,411", // path 1 into the A side
                            "#0000FF 1 dot 245,498 277,411",
                            "#008000 1 dot 52,512 9,405", // path 2 into the B side
                            "#800080 1 dot 265,512 37,405",
                            "#008000 1 dot 52,498 635,507", // path 3 into rack 2
                            "#800080 1 dot 265,498 860,513",
                            "#FF0000 1 dot 31,458 635,484", // out of the KVD into rack 2
                            "#0000FF 1 dot 270,464 860,490",
                            "#FF0000 1 dot 263,411 25,372", // out of the A side
                            "#0000FF 1 dot 291,411 250,378",
                            "#008000 1 dot 23,405 330,507", // out of the B side into rack 1
                            "#800080 1 dot 51,405 555,513",
                        }));
}

TEST_F(MhFigure, PensOfEveryDisplayMode)
{
    struct Case {
        int mode;
        std::string solid;
    };
    const Case cases[] = {
        {0, "00000000000000"}, {1, "10101010101010"}, {2, "01010101010101"},  {3, "11000000110000"},
        {4, "00110000001100"}, {5, "00001100000011"}, {6, "00000011000000"},  {7, "11111111111111"},
        {8, "00000011110011"}, {9, "00000000000000"}, {10, "00000000000000"}, {13, "00000000000000"},
    };
    make("CWiringMH10Dlg", kMh, kMhRow);
    for (const Case& c : cases) {
        view->SetLineMode(c.mode);
        paint();
        EXPECT_EQ(solidPattern(), c.solid) << "mode " << c.mode;
    }
}

TEST_F(MhFigure, HitAreasAndTheColoursOfASelectedKvc)
{
    make("CWiringMH10Dlg", kMh, kMhRow);
    struct Case {
        int x, y;
        std::pair<int, int> place;
    };
    const Case cases[] = {
        {5, 490, {0, 0}},     {305, 520, {0, 0}}, {100, 434, {0, 1}},   {100, 487, {0, 1}}, // the KVD's full 53 rows
        {100, 388, {0, 2}},   {100, 428, {0, 2}}, {100, 429, {-1, -1}},                     // not the KVC's lowest rows
        {100, 342, {-1, -1}}, {4, 500, {-1, -1}}, // empty place, left of rack 0
    };
    for (const Case& c : cases) EXPECT_EQ(hit(c.x, c.y), c.place) << c.x << "," << c.y;

    hit(100, 400);
    EXPECT_EQ(view->SelectId(), cellId(0, 2));
    EXPECT_EQ(view->ColorSelect(cellId(0, 2)), wiring::SELECT_COLOUR);
    for (int normal : {3001, cellId(0, 3), cellId(1, 0)}) // below, above each half
        EXPECT_EQ(view->ColorSelect(normal), wiring::CELL_COLOUR) << normal;
    for (int face : {cellId(0, 1), cellId(0, 4)}) EXPECT_EQ(view->ColorSelect(face), wiring::FACE_COLOUR) << face;
    paint();
    EXPECT_EQ(solidPattern(), "00111100001111");
}

TEST_F(MhFigure, SelectedControllerKeepsTheFirstBoxOfEveryPathNormal)
{
    make("CWiringMH10Dlg", kMh, kMhRow);
    EXPECT_EQ(hit(100, 500), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(view->ColorSelect(3001), wiring::SELECT_COLOUR);
    // Path 0's KVD, the pair that starts paths 1 and 2, path 3's box.
    for (int normal : {cellId(0, 1), cellId(0, 2), cellId(2, 0)})
        EXPECT_EQ(view->ColorSelect(normal), wiring::CELL_COLOUR) << normal;
    for (int face : {cellId(0, 3), cellId(1, 0), cellId(0, 4), cellId(2, 1)})
        EXPECT_EQ(view->ColorSelect(face), wiring::FACE_COLOUR) << face;
    paint();
    EXPECT_EQ(solidPattern(), "11111111000000");
}

TEST_F(MhFigure, RowOffsetCountsOnlyKvcBoxes)
{
    // A KVD and a KVC below the box at height 3; every place has its own
    // cell, and only the KVC halves count.
    make("CWiringMH10Dlg", kMh, kMhRow);
    EXPECT_EQ(view->GetKVCCnt(cellId(0, 3)), 1);
    EXPECT_EQ(view->GetKVCCnt(cellId(0, 2)), 0);
}

TEST_F(MhFigure, CellTextsForTheFourSwitchCombinations)
{
    const std::string ctl = model::PadUnitName(model_testkit::ctlName(kMhRow), 0);
    const std::string pb = model::PadUnitName(model_testkit::boxName(BOX_KVB), 0);
    const std::string sn = "SN000001" + std::string(7, ' '), none(15, ' ');
    struct Case {
        int unitId, serial;
        std::string controller, box, noSerial;
    };
    const Case cases[] = {
        {1, 1, ctl + "     " + sn, pb + "    #01/" + sn, pb + "    #02/" + none},
        {1, 0, ctl, pb + "    #01", pb + "    #02"},
        {0, 1, ctl + " " + sn, pb + "    " + sn, pb + "    " + none},
        {0, 0, ctl, pb, pb},
    };
    for (const Case& c : cases) {
        make("CWiringMH10Dlg", "CTL c 0,0 sn=SN000001; KVB 0,0 0,1 #01 sn=SN000001; KVB 1,0 0,2 #02", kMhRow);
        view->SetDispSwitches(c.unitId, c.serial);
        view->SetStaticWindowText();
        const std::string at = std::to_string(c.unitId) + std::to_string(c.serial);
        EXPECT_EQ(cellText(3001), c.controller) << at;
        EXPECT_EQ(cellText(cellId(0, 1)), c.box) << at;
        EXPECT_EQ(cellText(cellId(0, 2)), c.noSerial) << at;
    }
}

TEST_F(MhFigure, HiddenKvdKindNarrowsTheSerialColumn)
{
    model_testkit::loadNames({{BOX_KVD}, 1});
    const std::string pb = model::PadUnitName(model_testkit::boxName(BOX_KVB), 0);
    make("CWiringMH10Dlg", "CTL c 0,0; KVB 0,0 0,1 #01 sn=SN000001; KVB 1,0 0,2 #02", kMhRow, 1, 1);
    view->SetStaticWindowText();
    EXPECT_EQ(cellText(cellId(0, 1)), pb + "    #01/SN000001");
    EXPECT_EQ(cellText(cellId(0, 2)), pb + "    #02/        ");
}

TEST_F(MhFigure, ARackEndsWhereItPasses42Units)
{
    // Rack 1: eight KVD boxes (40 units), an empty place (42), then a box
    // on path 0 with no cell.
    std::string d = "CTL c 0,0; KVB 0,0 0,1";
    for (int h = 0; h < 8; ++h) d += "; KVD - 1," + std::to_string(h);
    d += "; KVB 0,1 1,9; KVB - 2,0 #09";
    makeRefused("CWiringMH10Dlg", d, kMhRow);
    EXPECT_EQ(cellRect(cellId(1, 7)), (Rect{310, 75, 300, 53}));
    EXPECT_EQ(cellRect(cellId(1, 8)), (Rect{310, 52, 300, 20}));
    for (int h : {9, 10, 20}) EXPECT_EQ(view->Cell(cellId(1, h)), nullptr) << h;
    // No marks, no cable end and no hit area for the box without a cell.
    EXPECT_EQ(marks().size(), 8u + 4u + 8u * 6u + 4u);
    EXPECT_EQ(cables().size(), 2u);
    expectCableEndsInCells();
    EXPECT_EQ(hit(320, 50), (std::pair<int, int>{-1, -1}));
    // The text rewrite passes it by and goes on to rack 2.
    view->SetDispSwitches(0, 0);
    view->SetStaticWindowText();
    EXPECT_EQ(cellText(cellId(2, 0)), model::PadUnitName(model_testkit::boxName(BOX_KVB), 0));
}

// ---------------------------------------------------------------- TAVEL S

constexpr int kSRow = 1;
using SFigure = StackedFigureTest<2>;

// The controller on path 1; a KVC pair at height 1 with its A half on
// path 0, then a KVD after it on path 0 and a box in rack 1 on path 1.
constexpr const char* kS = "CTL 1,0 0,0 #00; KVC.A 0,1 0,1 #01; KVC.B 1,1 0,1 #02; KVD 0,2 0,2 #03; KVB 1,2 1,0 #04";

TEST_F(SFigure, CellsMarksAndCables)
{
    make("CWiringSDlg", kS, kSRow);
    EXPECT_EQ(view->Cells().size(), 18u + 2u * 21u); // rack 0: 11 units of boxes, 15 empty places
    EXPECT_EQ(view->Cell(cellId(0, 18)), nullptr);
    EXPECT_EQ(cellRect(3001), (Rect{5, 500, 300, 20}));
    EXPECT_EQ(cellRect(cellId(0, 1)), (Rect{5, 454, 300, 43}));
    EXPECT_EQ(cellRect(cellId(0, 2)), (Rect{5, 398, 300, 53}));
    EXPECT_EQ(cellRect(cellId(0, 3)), (Rect{5, 375, 300, 20}));
    EXPECT_EQ(cellRect(cellId(2, 0)), (Rect{615, 500, 300, 20}));
    const std::string pb = model::PadUnitName(model_testkit::boxName(BOX_KVB), 0);
    EXPECT_EQ(cellText(3001), model::PadUnitName(model_testkit::ctlName(kSRow), 0) + "  #00");
    EXPECT_EQ(cellText(cellId(1, 0)), pb + "     #04");

    const std::vector<std::string> m = marks();
    ASSERT_EQ(m.size(), 4u + 8u + 6u + 4u);
    EXPECT_EQ(std::vector<std::string>(m.begin(), m.begin() + 4),
              (std::vector<std::string>{"rect 32,505", "rect 52,505", "rect 247,505", "rect 267,505"}));
    // Path 0 ends at the pair's A side (right), path 1 at its B side (left).
    EXPECT_EQ(cables(), (std::vector<std::string>{
                            "#FF0000 1 dot 32,510 249,477",
                            "#0000FF 1 dot 247,510 277,477",
                            "#FF0000 1 dot 52,510 9,471",
                            "#0000FF 1 dot 267,510 37,471",
                            "#FF0000 1 dot 263,477 12,422", // A side into the KVD
                            "#0000FF 1 dot 291,477 251,428",
                            "#FF0000 1 dot 23,471 330,507", // B side into rack 1
                            "#0000FF 1 dot 51,471 555,513",
                        }));
}

TEST_F(SFigure, PensOfEveryDisplayMode)
{
    struct Case {
        int mode;
        std::string solid;
    };
    const Case cases[] = {
        {0, "00000000"}, {1, "10101010"}, {2, "01010101"}, {3, "11001100"},  {4, "00110011"},  {5, "00000000"},
        {6, "00000000"}, {7, "11111111"}, {8, "00000011"}, {10, "00000000"}, {-1, "00000000"},
    };
    make("CWiringSDlg", kS, kSRow);
    for (const Case& c : cases) {
        view->SetLineMode(c.mode);
        paint();
        EXPECT_EQ(solidPattern(), c.solid) << "mode " << c.mode;
    }
}

TEST_F(SFigure, SelectionNeighboursAndHitAreas)
{
    make("CWiringSDlg", kS, kSRow);
    EXPECT_EQ(hit(100, 510), (std::pair<int, int>{0, 0}));
    EXPECT_EQ(view->LineMode(), 9);
    // The controller: the first boxes of path 0 and of path 1 (here one pair) stay normal.
    EXPECT_EQ(view->ColorSelect(3001), wiring::SELECT_COLOUR);
    EXPECT_EQ(view->ColorSelect(cellId(0, 1)), wiring::CELL_COLOUR);
    for (int face : {cellId(0, 2), cellId(1, 0), cellId(0, 3)})
        EXPECT_EQ(view->ColorSelect(face), wiring::FACE_COLOUR) << face;
    paint();
    EXPECT_EQ(solidPattern(), "11110000");

    EXPECT_EQ(hit(100, 494), (std::pair<int, int>{0, 1})); // the pair, down to its 40th row
    EXPECT_EQ(hit(100, 495), (std::pair<int, int>{-1, -1}));
    for (int normal : {3001, cellId(0, 2), cellId(1, 0)})
        EXPECT_EQ(view->ColorSelect(normal), wiring::CELL_COLOUR) << normal;
    EXPECT_EQ(hit(100, 450), (std::pair<int, int>{0, 2})); // the KVD's lowest row
    EXPECT_EQ(hit(100, 380), (std::pair<int, int>{-1, -1}));
    EXPECT_EQ(hit(320, 505), (std::pair<int, int>{1, 0}));
    EXPECT_EQ(view->ColorSelect(cellId(0, 1)), wiring::CELL_COLOUR); // upstream on path 1
    EXPECT_EQ(view->ColorSelect(cellId(0, 2)), wiring::FACE_COLOUR);
}

TEST_F(SFigure, CellTextsForTheFourSwitchCombinations)
{
    const std::string ctl = model::PadUnitName(model_testkit::ctlName(kSRow), 0);
    const std::string pc = model::PadUnitName(model_testkit::boxName(BOX_KVC), 0);
    const std::string sn = "SN000001" + std::string(7, ' '), none(15, ' ');
    struct Case {
        int unitId, serial;
        std::string controller, pair;
    };
    const Case cases[] = {
        {1, 1, ctl + " #00/" + none, pc + "    #01/" + sn},
        {1, 0, ctl + " #00", pc + "    #01"},
        {0, 1, ctl + " " + none, pc + "    " + sn},
        {0, 0, ctl, pc},
    };
    for (const Case& c : cases) {
        make("CWiringSDlg", "CTL 1,0 0,0 #00; KVC.A 0,1 0,1 #01 sn=SN000001; KVC.B 1,1 0,1 #02 sn=SN000002", kSRow);
        view->SetDispSwitches(c.unitId, c.serial);
        view->SetStaticWindowText();
        const std::string at = std::to_string(c.unitId) + std::to_string(c.serial);
        EXPECT_EQ(cellText(3001), c.controller) << at;
        EXPECT_EQ(cellText(cellId(0, 1)), c.pair) << at;
    }
}

TEST_F(SFigure, FullRacks)
{
    // Rack 0: the controller and 20 boxes fill 42 units. Rack 1: two KVC
    // boxes and 17 more fill 42; the box at height 19 has no cell, and the
    // chain of path 1 that reaches it draws nothing to it.
    std::string d = "CTL 1,0 0,0";
    for (int h = 1; h <= 20; ++h) d += "; KVB 0," + std::to_string(h) + " 0," + std::to_string(h);
    d += "; KVC.A - 1,0; KVC.A - 1,1";
    for (int h = 2; h <= 18; ++h) d += "; KVB - 1," + std::to_string(h);
    d += "; KVB 1,1 1,19; KVB - 2,0 #09";
    makeRefused("CWiringSDlg", d, kSRow);
    EXPECT_EQ(cellRect(cellId(0, 20)), (Rect{5, 40, 300, 20}));
    EXPECT_NE(view->Cell(cellId(1, 18)), nullptr);
    for (int h : {19, 20}) EXPECT_EQ(view->Cell(cellId(1, h)), nullptr) << h;
    EXPECT_EQ(cables().size(), 2u * 20u);
    expectCableEndsInCells();
    EXPECT_EQ(marks().size(), 4u + 20u * 4u + 2u * 8u + 17u * 4u + 4u);
    view->SetDispSwitches(0, 0);
    view->SetStaticWindowText();
    EXPECT_EQ(cellText(cellId(2, 0)), model::PadUnitName(model_testkit::boxName(BOX_KVB), 0));
}

} // namespace
