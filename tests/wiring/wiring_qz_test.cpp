// The four-path figure over the recording canvas: cells, texts, port marks,
// cables and their pens by display mode, KVC routing, colours and hit areas.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/const_ctrl_korin.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/wiring_qz.h"

namespace {

using platform::Rect;
using wiring::CWiringQZDlg;

constexpr int kCtlRow = 3;

int cellId(int rack, int height)
{
    return 3001 + 21 * rack + height;
}

struct Clicks : wiring::CableSelection {
    void SetSelectCable(int rack, int height) override { got.push_back({rack, height}); }
    std::vector<std::pair<int, int>> got;
};

class QzFigure : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }

    // The figure over a configuration loaded from a file.
    CWiringQZDlg& make(std::string_view description, int unitId = 1, int serial = 0, int code = 4)
    {
        return show(loaded_config::loaded(code, description), unitId, serial, code);
    }
    // The figure over a layout the model's checks refuse: what it draws must
    // still stay inside its cells.
    CWiringQZDlg& makeRefused(std::string_view description)
    {
        auto m = std::make_unique<model::CConstCtrl_KORIN>();
        model_testkit::build(*m, description, kCtlRow);
        return show(std::move(m), 1, 0, 4);
    }
    CWiringQZDlg& show(std::unique_ptr<model::CConstCtrl_Base> shown, int unitId, int serial, int code)
    {
        model = std::move(shown);
        wiring::ViewSetup setup;
        setup.language = 1;
        setup.modelCode = code;
        setup.model = model.get();
        setup.dispUnitId = unitId;
        setup.dispSerial = serial;
        view = std::make_unique<CWiringQZDlg>(setup);
        view->OnInitialUpdate();
        view->SetDialog(&clicks);
        view->invalidate = [this](bool erase) { invalidations.push_back(erase); };
        paint();
        return *view;
    }
    std::vector<std::string> paint()
    {
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
        return ops;
    }
    std::vector<std::string> cables() const { return figure_listing::cables(ops); }
    std::string solidPattern() const { return figure_listing::solidPattern(ops); }
    std::vector<std::string> marks() const { return figure_listing::marks(ops); }
    Rect cellRect(int id) const
    {
        const wiring::WiringCell* c = view->Cell(id);
        return c ? c->rect : Rect{-1, -1, -1, -1};
    }
    std::string cellText(int id) const
    {
        const wiring::WiringCell* c = view->Cell(id);
        return c ? c->text : "<no cell>";
    }

    std::unique_ptr<model::CConstCtrl_Base> model;
    Clicks clicks;
    std::unique_ptr<CWiringQZDlg> view;
    std::vector<std::string> ops;
    std::vector<bool> invalidations;
};

TEST_F(QzFigure, DefaultConfiguration)
{
    // The controller and one KVQ box above it.
    show(model_testkit::configured(4), 1, 0, 4);
    EXPECT_EQ(view->Cells().size(), 19u + 9u * 21u);
    EXPECT_EQ(cellRect(3001), (Rect{5, 467, 300, 53}));
    EXPECT_EQ(cellRect(cellId(0, 1)), (Rect{5, 444, 300, 20})); // above the controller: raised rows
    EXPECT_EQ(cellRect(cellId(0, 18)), (Rect{5, 53, 300, 20}));
    EXPECT_EQ(view->Cell(cellId(0, 19)), nullptr);
    EXPECT_EQ(cellRect(cellId(1, 0)), (Rect{310, 500, 300, 20}));
    EXPECT_EQ(cellRect(cellId(9, 20)), (Rect{2750, 40, 300, 20}));
    EXPECT_EQ(marks(), (std::vector<std::string>{"rect 35,494", "rect 35,480", "rect 55,494", "rect 55,480",
                                                 "rect 245,494", "rect 245,480", "rect 265,494", "rect 265,480",
                                                 "ellipse 25,446", "ellipse 250,452", "rect 50,446", "rect 275,452"}));
    EXPECT_EQ(cables(), (std::vector<std::string>{"#FF0000 1 dot 35,499 25,451", "#0000FF 1 dot 245,499 250,457"}));
    EXPECT_EQ(view->PaintFlags() & 0xE0000000u, 0xE0000000u);
    EXPECT_GE(view->Extent().w, 3050);
}

// One box per path: path 0 and 1 in rack 0, paths 2 and 3 in rack 1.
constexpr const char* kFourPaths =
    "CTL c 0,0; KVB 0,0 0,1 #01; KVB 1,0 0,2 #02; KVB 2,0 1,0 #03; KVB 3,0 1,1 #04; KVB 0,1 1,2 #05";

TEST_F(QzFigure, FirstBoxesHangOnTheControllersPorts)
{
    make(kFourPaths);
    EXPECT_EQ(cables(), (std::vector<std::string>{
                            "#FF0000 1 dot 35,499 25,451", // path 0: rack 0 row 1
                            "#0000FF 1 dot 245,499 250,457",
                            "#FF0000 1 dot 35,485 25,428", // path 1: row 2
                            "#0000FF 1 dot 245,485 250,434",
                            "#008000 1 dot 55,499 330,507", // path 2: rack 1 row 0
                            "#800080 1 dot 265,499 555,513",
                            "#008000 1 dot 55,485 330,484", // path 3: rack 1 row 1
                            "#800080 1 dot 265,485 555,490",
                            "#FF0000 1 dot 50,451 330,461", // path 0 on to rack 1 row 2
                            "#0000FF 1 dot 275,457 555,467",
                        }));
    // One-row boxes: IN circles and OUT squares.
    const std::vector<std::string> m = marks();
    ASSERT_EQ(m.size(), 8u + 5u * 4u);
    EXPECT_EQ(std::vector<std::string>(m.begin() + 8, m.begin() + 12),
              (std::vector<std::string>{"ellipse 25,446", "ellipse 250,452", "rect 50,446", "rect 275,452"}));
}

TEST_F(QzFigure, PensOfEveryDisplayMode)
{
    // Solid lines of the ten cables above, in order, by mode (1 = solid).
    struct Case {
        int mode;
        std::string solid;
    };
    const Case cases[] = {
        {0, "0000000000"}, {1, "1010101010"},  {2, "0101010101"},  {3, "1100000011"},
        {4, "0011000000"}, {5, "0000110000"},  {6, "0000001100"},  {7, "1111111111"},
        {8, "0000111111"}, {10, "0000000000"}, {12, "0000000000"}, {-1, "0000000000"},
    };
    make(kFourPaths);
    for (const Case& c : cases) {
        view->SetLineMode(c.mode);
        paint();
        for (const std::string& l : cables())
            EXPECT_TRUE(l.find(" 2 solid ") != std::string::npos || l.find(" 1 dot ") != std::string::npos) << l;
        EXPECT_EQ(solidPattern(), c.solid) << "mode " << c.mode;
    }
}

TEST_F(QzFigure, ColoursByMode)
{
    make(kFourPaths);
    const int box = cellId(0, 1), empty = cellId(2, 0);
    EXPECT_EQ(view->ColorSelect(empty), wiring::CELL_COLOUR); // Standard
    view->SetLineMode(3);
    EXPECT_EQ(view->ColorSelect(box), wiring::CELL_COLOUR);
    EXPECT_EQ(view->ColorSelect(empty), wiring::FACE_COLOUR);
    view->SetLineMode(12); // above 9: coloured as modes 1 to 8
    EXPECT_EQ(view->ColorSelect(empty), wiring::FACE_COLOUR);
    view->SetLineMode(9); // no selection
    EXPECT_EQ(view->ColorSelect(empty), wiring::CELL_COLOUR);
}

TEST_F(QzFigure, SelectingTheController)
{
    make(kFourPaths);
    EXPECT_TRUE(view->OnLButtonDown({100, 470}));
    EXPECT_EQ(clicks.got, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(view->SelectId(), 3001);
    EXPECT_EQ(view->LineMode(), 9);
    EXPECT_EQ(invalidations, (std::vector<bool>{false}));
    EXPECT_EQ(view->ColorSelect(3001), wiring::SELECT_COLOUR);
    for (int first : {cellId(0, 1), cellId(0, 2), cellId(1, 0), cellId(1, 1)})
        EXPECT_EQ(view->ColorSelect(first), wiring::CELL_COLOUR) << first;
    EXPECT_EQ(view->ColorSelect(cellId(1, 2)), wiring::FACE_COLOUR);
    paint();
    EXPECT_EQ(solidPattern(), "1111111100");
}

TEST_F(QzFigure, SelectingABoxHighlightsItsCablesAndNeighbours)
{
    make(kFourPaths);
    EXPECT_TRUE(view->OnLButtonDown({20, 450})); // rack 0 height 1, path 0 height 0
    EXPECT_EQ(clicks.got, (std::vector<std::pair<int, int>>{{0, 1}}));
    EXPECT_EQ(view->ColorSelect(cellId(1, 2)), wiring::CELL_COLOUR); // above it on path 0
    EXPECT_EQ(view->ColorSelect(3001), wiring::CELL_COLOUR);         // below: the controller
    EXPECT_EQ(view->ColorSelect(cellId(0, 2)), wiring::FACE_COLOUR);
    paint();
    EXPECT_EQ(solidPattern(), "1100000011");
}

TEST_F(QzFigure, PendingRepaintDoesNotSwallowTheClick)
{
    make(kFourPaths);
    view->SetPaintFlag(wiring::REPAINT_PENDING);
    EXPECT_TRUE(view->OnLButtonDown({20, 450}));
    EXPECT_EQ(invalidations, (std::vector<bool>{true, false}));
    EXPECT_EQ(view->PaintFlags() & wiring::REPAINT_PENDING, 0u);
    EXPECT_EQ(clicks.got.size(), 1u);
}

TEST_F(QzFigure, TwoRowBoxesAndTheirHitAreas)
{
    make("CTL c 0,0; KVF 0,0 1,0 #01; KVB 0,1 1,1 #02; KVC.A 1,0 1,2 #03; KVC.B 2,0 1,2 #04; KVB 1,1 1,3 #05; "
         "KVB 3,0 2,0 #06");
    EXPECT_EQ(cellRect(cellId(1, 0)), (Rect{310, 477, 300, 43})); // KVF: rows 0 and 1
    EXPECT_EQ(cellRect(cellId(1, 1)), (Rect{310, 454, 300, 20})); // moved one row up
    EXPECT_EQ(cellRect(cellId(1, 2)), (Rect{310, 408, 300, 43})); // KVC: rows 2 and 3
    EXPECT_EQ(cellRect(cellId(1, 3)), (Rect{310, 385, 300, 20})); // moved two rows up
    struct Case {
        int x, y;
        int height; // -1: nothing hit
    };
    const Case cases[] = {
        {320, 477, 0}, {320, 516, 0},  {320, 517, -1}, {320, 519, -1}, // the KVF cell's lowest three rows
        {320, 408, 2}, {600, 450, 2},                                  // all of the KVC cell
        {320, 454, 1}, {320, 474, -1}, {309, 460, -1},
    };
    for (const Case& c : cases) {
        clicks.got.clear();
        const bool hit = view->OnLButtonDown({c.x, c.y});
        EXPECT_EQ(hit, c.height >= 0) << c.x << "," << c.y;
        if (hit) {
            EXPECT_EQ(clicks.got, (std::vector<std::pair<int, int>>{{1, c.height}})) << c.x << "," << c.y;
        }
    }
}

TEST_F(QzFigure, KvcRoutingThroughItsSides)
{
    // A pair first on paths 0 and 1 of rack 0, then a box after each half;
    // paths 2 and 3 start in rack 1.
    make("CTL c 0,0; KVC.A 0,0 0,1 #01; KVC.B 1,0 0,1 #02; KVB 2,0 1,0 #05; KVB 3,0 1,1 #06; KVB 0,1 0,2 #03; "
         "KVB 1,1 0,3 #04");
    const int pair = cellId(0, 1);
    EXPECT_EQ(view->SelectKVCPath(pair, 0), wiring::SIDE_A);
    EXPECT_EQ(view->SelectKVCPath(pair, 1), wiring::SIDE_B);
    EXPECT_EQ(view->SelectKVCPath(pair, 2), wiring::SIDE_NONE);
    EXPECT_EQ(view->SelectKVCPath(cellId(0, 2), 0), wiring::SIDE_NOT_KVC);
    EXPECT_EQ(view->SelectKVCPath(cellId(5, 5), 0), wiring::SIDE_NONE);
    EXPECT_EQ(cellRect(pair), (Rect{5, 421, 300, 43}));
    EXPECT_EQ(cellText(pair), model::PadUnitName(model_testkit::boxName(BOX_KVC), 0) + "    #01&#02");
    EXPECT_EQ(cables(), (std::vector<std::string>{
                            "#FF0000 1 dot 35,499 249,444", // into the A side
                            "#0000FF 1 dot 245,499 277,444",
                            "#FF0000 1 dot 35,485 9,438", // into the B side
                            "#0000FF 1 dot 245,485 37,438",
                            "#008000 1 dot 55,499 330,507", // paths 2 and 3: rack 1 rows 0 and 1
                            "#800080 1 dot 265,499 555,513",
                            "#008000 1 dot 55,485 330,484",
                            "#800080 1 dot 265,485 555,490",
                            "#FF0000 1 dot 263,444 25,405", // out of the A side, row 3
                            "#0000FF 1 dot 291,444 250,411",
                            "#FF0000 1 dot 23,438 25,382", // out of the B side, row 4
                            "#0000FF 1 dot 51,438 250,388",
                        }));
    const std::vector<std::string> m = marks();
    EXPECT_EQ(std::vector<std::string>(m.begin() + 8, m.begin() + 16),
              (std::vector<std::string>{"ellipse 9,433", "ellipse 37,433", "ellipse 249,439", "ellipse 277,439",
                                        "rect 23,433", "rect 51,433", "rect 263,439", "rect 291,439"}));
}

TEST_F(QzFigure, CellTextsForTheFourSwitchCombinations)
{
    const std::string kvb = model_testkit::boxName(BOX_KVB);
    const std::string kvc = model_testkit::boxName(BOX_KVC);
    const std::string ctl = model::PadUnitName(model_testkit::ctlName(kCtlRow), 0);
    const std::string pb = model::PadUnitName(kvb, 0), pc = model::PadUnitName(kvc, 0);
    struct Case {
        int unitId, serial;
        std::string controller, box, emptySerial, pair;
    };
    const Case cases[] = {
        {1, 1, ctl + "         ABC123  ", pb + "    #01    /SN000001", pb + "    #02    /        ",
         pc + "    #03&#04/SN000004"},
        {1, 0, ctl, pb + "    #01", pb + "    #02", pc + "    #03&#04"},
        {0, 1, ctl + " ABC123  ", pb + "    SN000001", pb + "            ", pc + "    SN000004"},
        {0, 0, ctl, pb, pb, pc},
    };
    for (const Case& c : cases) {
        make("CTL c 0,0 sn=ABC123; KVB 0,0 0,1 #01 sn=SN000001; KVB 0,1 0,2 #02; KVC.A 1,0 1,0 #03 sn=SN000003; "
             "KVC.B 2,0 1,0 #04 sn=SN000004; KVB 3,0 3,0 #05");
        view->SetDispSwitches(c.unitId, c.serial);
        view->SetStaticWindowText();
        const std::string at = std::to_string(c.unitId) + std::to_string(c.serial);
        EXPECT_EQ(cellText(3001), c.controller) << at;
        EXPECT_EQ(cellText(cellId(0, 1)), c.box) << at;
        EXPECT_EQ(cellText(cellId(0, 2)), c.emptySerial) << at;
        EXPECT_EQ(cellText(cellId(1, 0)), c.pair) << at;
        EXPECT_EQ(cellText(cellId(2, 0)), "    " + std::string(4, ' ')) << at; // an empty place keeps its text
    }
}

TEST_F(QzFigure, ControllerSerialLayouts)
{
    const std::string ctl = model::PadUnitName(model_testkit::ctlName(kCtlRow), 0);
    struct Case {
        int code;
        const char* serial;
        std::string text;
    };
    const Case cases[] = {
        {4, "", ctl + std::string(17, ' ')},
        {6, "", ctl + std::string(17, ' ')},
        {4, "ABCDEFGH", ctl + std::string(9, ' ') + "ABCDEFGH"},
        {6, "ABCDEFGH", ctl + std::string(10, ' ') + "ABCDEFGH"},
        {6, "ABCDEF", ctl + std::string(9, ' ') + "ABCDEF  "},
    };
    for (const Case& c : cases) {
        make(std::string("CTL c 0,0") + (*c.serial ? std::string(" sn=") + c.serial : "") + "; KVB 0,0 0,1", 1, 1,
             c.code);
        view->SetStaticWindowText();
        EXPECT_EQ(cellText(3001), c.text) << c.code << " " << c.serial;
    }
}

TEST_F(QzFigure, BoxesBeyondTheirRacksRowsDrawNothing)
{
    // Rack 0 has rows 0 to 18; rack 1 ends at row 20, so the box at height 20
    // above a KVF has no row. Both still chain on path 0. The model refuses
    // such a layout; the figure still draws nothing outside its cells.
    std::string d = "CTL c 0,0";
    for (int h = 1; h <= 20; ++h) d += "; KVB 0," + std::to_string(h - 1) + " 0," + std::to_string(h);
    d += "; KVF 1,0 1,0; KVB 0,20 1,20";
    makeRefused(d);
    for (int id : {cellId(0, 19), cellId(0, 20), cellId(1, 20)}) EXPECT_EQ(view->Cell(id), nullptr) << id;
    ASSERT_NE(view->Cell(cellId(0, 18)), nullptr);
    // Every cable end and mark lies inside the drawn cells.
    const auto inside = [&](int x, int y) {
        for (const wiring::WiringCell& c : view->Cells())
            if (x >= c.rect.x && x <= c.rect.right() && y >= c.rect.y - 23 && y <= c.rect.bottom()) return true;
        return false;
    };
    for (const std::string& l : cables()) {
        int x0, y0, x1, y1;
        ASSERT_EQ(std::sscanf(l.c_str() + l.rfind(' ', l.rfind(' ') - 1) + 1, "%d,%d %d,%d", &x0, &y0, &x1, &y1), 4)
            << l;
        EXPECT_TRUE(inside(x0, y0) && inside(x1, y1)) << l;
        EXPECT_GT(y1, 0) << l;
    }
    // Heights 19 and 20 of rack 0 get no marks: 8 controller squares, 18 boxes, the KVF.
    EXPECT_EQ(marks().size(), 8u + 18u * 4u + 4u);
    EXPECT_FALSE(view->OnLButtonDown({1, 1}));
    // The text rewrite passes the places without a cell and reaches rack 1.
    view->SetDispSwitches(1, 1);
    view->SetStaticWindowText();
    EXPECT_NE(cellText(cellId(1, 0)).find('/'), std::string::npos);
}

TEST_F(QzFigure, Rack0PlaceBelowTheControllerHasOnePosition)
{
    // Refused by the model's checks, but a figure must still be consistent.
    makeRefused("KVB 0,0 0,0 #01; CTL c 0,1");
    EXPECT_EQ(cellRect(3001), (Rect{5, 500, 300, 20})); // the unraised row 0
    EXPECT_EQ(marks().at(0), "ellipse 25,502");
    EXPECT_TRUE(view->OnLButtonDown({10, 505}));
    EXPECT_EQ(clicks.got, (std::vector<std::pair<int, int>>{{0, 0}}));
}

} // namespace
