// The PARVO and SORNA figures over the configurations their models build:
// squares and cable starts, two-row kinds and cell texts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/wiring_parvo.h"
#include "wiring/wiring_views.h"

namespace {

using platform::Rect;

// Ids run rack by rack, 21 to a rack, from 3001 for the controller's place at rack 0 height 0.
// Rack 1 height 0 is thus 3022, also in figures where rack 0 lays out fewer rows and leaves its
// last ids without a cell.
int cellId(int rack, int height)
{
    return 3001 + 21 * rack + height;
}

// The model code each leaf figure is shown for.
int codeOf(const std::string& className)
{
    static const std::pair<const char*, int> kCodes[] = {
        {"CWiringPARVOM_M2Dlg", 11}, {"CWiringPARVOM_M3Dlg", 12}, {"CWiringPARVOS_S0Dlg", 7},
        {"CWiringPARVOS_S1Dlg", 9},  {"CWiringSORNAM_M3Dlg", 15}, {"CWiringSORNAS_S0Dlg", 20},
        {"CWiringSORNAS_S1Dlg", 18}, {"CWiringSORNAS_S2Dlg", 16}, {"CWiringSORNAS_XSDlg", 22},
        {"CWiringPARVOH_HDlg", 13},  {"CWiringSORNAH_HDlg", 14},
    };
    for (const auto& [name, code] : kCodes)
        if (className == name) return code;
    // A name missing from the table marks the test as failed but does not stop it; the caller goes
    // on with code 0.
    ADD_FAILURE() << className;
    return 0;
}

// Each test calls make first: it builds the model, puts the figure over it and keeps the
// operations of one paint in ops. The helpers below read those three members, so they describe the
// latest make or repaint.
class ParvoFigure : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }
    // The option table is global, so it is put back after each test and one test's DKB setting
    // cannot reach the next.
    void TearDown() override { OptionValue[OPTION_DKB] = "off"; }

    // The figure over the configuration the model of the leaf's code builds:
    // its default one, or Base with the counts.
    wiring::CWiringQZDlg& make(const std::string& className, std::string_view counts = {}, int unitId = 1,
                               int serial = 0, int dkb = 0)
    {
        EXPECT_NE(wiring::findParvoVariant(className), nullptr) << className;
        className_ = className;
        // The model is built before the figure, which gets only a raw pointer to it. A reference
        // returned by an earlier make ends here too, as the old figure is replaced below.
        model = model_testkit::configured(codeOf(className), counts, dkb == 1);
        wiring::ViewSetup setup;
        setup.language = 1;
        setup.modelCode = codeOf(className);
        setup.model = model.get();
        setup.dispUnitId = unitId;
        setup.dispSerial = serial;
        setup.dkb = dkb;
        std::unique_ptr<wiring::WiringView> made = wiring::makeWiringView(className, setup);
        // The cast is unchecked, so className must name a figure derived from CWiringQZDlg; the
        // variant lookup at the top reports names outside this family.
        view.reset(static_cast<wiring::CWiringQZDlg*>(made.release()));
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
        return *view;
    }
    // Needed after a change of mode or selection: ops is a snapshot, and cables would otherwise
    // still show the pens of the previous paint.
    void repaint()
    {
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
    }
    std::vector<std::string> cables() const { return figure_listing::cables(ops); }
    // The OUT squares' corners inside a cell.
    std::vector<std::string> squares(int id) const
    {
        const Rect r = cellRect(id);
        std::vector<std::string> out;
        for (const std::string& m : figure_listing::marks(ops)) {
            if (m.rfind("rect ", 0) != 0) continue;
            // A mark reads like "rect 270,501". What follows the word is the corner, and stoi
            // stops at the comma, giving x = 270 and then y = 501.
            const std::string at = m.substr(5);
            const int x = std::stoi(at), y = std::stoi(at.substr(at.find(',') + 1));
            // The right and bottom edges are excluded. For an id without a cell the rectangle has
            // a negative size, so nothing matches and the result is empty.
            if (x >= r.x && x < r.right() && y >= r.y && y < r.bottom()) out.push_back(at);
        }
        return out;
    }
    Rect cellRect(int id) const
    {
        const wiring::WiringCell* c = view->Cell(id);
        // No real cell has this rectangle, so a missing cell shows up as a failed comparison
        // instead of a null access.
        return c ? c->rect : Rect{-1, -1, -1, -1};
    }
    // The cell of the box at a logical place.
    int boxAt(int path, int height) const
    {
        model::ConstData r;
        r.L_PathNo = path;
        r.L_Height = height;
        // The lookup goes in with path and logical height and fills in the rack and physical
        // height. 0 means no box there; it can't be mistaken for a cell, as ids start at 3001.
        return model->Get_Logical_Data(r) ? cellId(r.P_RackNo, r.P_Height) : 0;
    }
    // A one-row box's IN anchors: the end of its controller-0 and controller-1 cables.
    std::string inAnchor(int id, int side) const
    {
        // For a one-row cell at 5,477 the two ends are 25,484 and 250,490.
        const Rect r = cellRect(id);
        return side == 0 ? std::to_string(r.x + 20) + "," + std::to_string(r.y + 7)
                         : std::to_string(r.x + 245) + "," + std::to_string(r.y + 13);
    }
    int boxes() const
    {
        int n = 0;
        const std::string controller = CtlDispName[wiring::findParvoVariant(className_)->controllerRow];
        // Records with a negative rack are not placed and don't count, nor does the controller.
        // Tests expect two cables for each box counted here, one per controller side.
        for (const model::ConstData& r : model->records()) n += r.P_RackNo >= 0 && r.Kind != controller ? 1 : 0;
        return n;
    }

    // Declared before view on purpose: members are destroyed in reverse order, so the figure goes
    // before the model it points to.
    std::unique_ptr<model::CConstCtrl_Base> model;
    std::unique_ptr<wiring::CWiringQZDlg> view;
    std::vector<std::string> ops;

private:
    std::string className_;
};

// The squares are compared in drawing order. The tall controller cell takes room from rack 0,
// which then has 20 rows beside nine racks of 21, 209 cells in all; the S figures have two full
// racks, 42 cells.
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
    const std::vector<std::string> eight = {"235,501", "250,501", "270,501", "285,501",
                                            "235,487", "250,487", "270,487", "285,487"};
    const Case cases[] = {
        {"CWiringPARVOM_M2Dlg", {5, 478, 300, 42}, 20 + 9 * 21, m},
        {"CWiringPARVOM_M3Dlg", {5, 478, 300, 42}, 20 + 9 * 21, m},
        {"CWiringPARVOS_S0Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringPARVOS_S1Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAM_M3Dlg", {5, 478, 300, 42}, 20 + 9 * 21, eight},
        {"CWiringSORNAS_S0Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAS_S1Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAS_S2Dlg", {5, 500, 300, 20}, 42, s},
        {"CWiringSORNAS_XSDlg", {5, 500, 300, 20}, 42, s},
        {"CWiringPARVOH_HDlg", {5, 478, 300, 42}, 20 + 9 * 21, eight},
        {"CWiringSORNAH_HDlg", {5, 478, 300, 42}, 20 + 9 * 21, eight},
    };
    // A variant added to the figures without a row in this table fails here.
    ASSERT_EQ(wiring::parvoVariantNames().size(), std::size(cases));
    for (const Case& c : cases) {
        // The default configuration: the controller alone (S) or with one KVQ box.
        make(c.name);
        EXPECT_EQ(cellRect(3001), c.controller) << c.name;
        EXPECT_EQ(view->Cells().size(), c.cells) << c.name;
        EXPECT_EQ(squares(3001), c.squares) << c.name;
        EXPECT_EQ(cables().size(), 2u * static_cast<std::size_t>(boxes())) << c.name;
    }
}

TEST_F(ParvoFigure, TwoRackViewStartsItsCablesAtTheVariantsAnchors)
{
    // The controller stands on the path: its first box is the one above it.
    for (const char* name : {"CWiringPARVOS_S0Dlg", "CWiringSORNAS_S2Dlg"}) {
        make(name, "KVB 1");
        ASSERT_EQ(boxAt(0, 1), cellId(0, 1)) << name;
        // A cable starts 5 pixels below its square's corner, 45,505 giving 45,510, and ends at the
        // IN anchor of the box in row 1, whose top is 500 - 23 = 477.
        EXPECT_EQ(cables(), (std::vector<std::string>{"#FF0000 1 dot 45,510 25,484", "#0000FF 1 dot 255,510 250,490"}))
            << name;
        EXPECT_EQ(view->Cell(cellId(2, 0)), nullptr);
        EXPECT_LT(view->Extent().w, 700);
    }
    make("CWiringPARVOS_S0Dlg", "KVB 1");
    const std::string ctl = model::PadUnitName(model_testkit::ctlName(4), 0);
    EXPECT_EQ(view->Cell(3001)->text, ctl + " #00");
}

// One box on each of four paths gives eight cables, two per path in path order, so path 2 holds
// indexes 4 and 5 and path 3 holds 6 and 7.
TEST_F(ParvoFigure, SornaM3PathsTwoAndThreeAndTheSelectedController)
{
    make("CWiringSORNAM_M3Dlg", "KVB 4");
    const std::vector<std::string> lines = cables();
    ASSERT_EQ(lines.size(), 8u);
    const int first2 = boxAt(2, 0), first3 = boxAt(3, 0);
    EXPECT_EQ(lines[4], "#008000 1 dot 270,506 " + inAnchor(first2, 0));
    EXPECT_EQ(lines[5], "#800080 1 dot 270,492 " + inAnchor(first2, 1));
    EXPECT_EQ(lines[6], "#008000 1 dot 285,506 " + inAnchor(first3, 0));
    EXPECT_EQ(lines[7], "#800080 1 dot 285,492 " + inAnchor(first3, 1));
    EXPECT_TRUE(view->OnLButtonDown({100, 480}));
    // The cell spans y 478 to 519, so this is its last row of pixels.
    EXPECT_TRUE(view->OnLButtonDown({100, 519})); // the 42-pixel cell answers to its foot
    EXPECT_EQ(view->SelectId(), 3001);
    // With the controller selected, the first box of each path counts as its neighbour and keeps
    // the normal colour.
    for (int path = 0; path < 4; ++path) EXPECT_EQ(view->ColorSelect(boxAt(path, 0)), wiring::CELL_COLOUR) << path;
    repaint();
    for (const std::string& l : cables()) EXPECT_NE(l.find(" 2 solid "), std::string::npos) << l;
}

TEST_F(ParvoFigure, RackZeroRisesByTheControllersExtraHeight)
{
    // Enough boxes to fill rack 0 and go on in rack 1.
    make("CWiringPARVOM_M3Dlg", "KVB 24");
    ASSERT_NE(view->Cell(cellId(1, 1)), nullptr) << model_testkit::render(*model, 7);
    // The controller cell is 42 pixels high instead of 20, which lifts the rows above it by 22:
    // row 1 has its top at 455 in rack 0 and at 477 in rack 1.
    EXPECT_EQ(cellRect(cellId(0, 1)).y, cellRect(cellId(1, 1)).y - 22);
    EXPECT_EQ(view->Cell(cellId(0, 20)), nullptr); // rack 0 lays out 20 rows
}

// A two-row cell is 20 + 23 = 43 pixels high and pushes the next box up a row. In an M figure a
// KVF at height 1 fills rows 1 and 2, so the box at height 2 lands in row 3, at 478 - 69 = 409;
// after a one-row KVE it stays in row 2, at 432.
TEST_F(ParvoFigure, TwoRowKindsByFamily)
{
    struct Case {
        const char* name;
        const char* counts; // the first box (rack 0, height 1) is of the kind counted first
        int height;         // of its cell
        int nextY;          // top of the box above it: one row higher after a two-row box
    };
    // Rack 0's rows: 478 - 23 * row in the M figures (their controller cell is
    // 22 pixels taller), 500 - 23 * row in the S figures.
    const Case cases[] = {
        {"CWiringPARVOM_M2Dlg", "KVF 1 KVB 1", 43, 409}, {"CWiringPARVOM_M2Dlg", "KVE 1 KVB 1", 20, 432},
        {"CWiringPARVOS_S1Dlg", "KVF 1 KVB 1", 43, 431}, {"CWiringSORNAM_M3Dlg", "KVF 1 KVB 1", 43, 409},
        {"CWiringSORNAM_M3Dlg", "KVG 1 KVB 1", 43, 409}, {"CWiringSORNAS_S2Dlg", "KVG 1 KVB 1", 43, 431},
        {"CWiringSORNAS_S2Dlg", "KVQ 1 KVB 1", 20, 454},
    };
    for (const Case& c : cases) {
        make(c.name, c.counts);
        // Stops before the rectangles are compared and prints the model's layout, which shows
        // where the boxes went.
        ASSERT_NE(view->Cell(cellId(0, 2)), nullptr) << c.name << "\n" << model_testkit::render(*model, 0);
        EXPECT_EQ(cellRect(cellId(0, 1)).h, c.height) << c.name << " " << c.counts;
        EXPECT_EQ(cellRect(cellId(0, 2)).y, c.nextY) << c.name << " " << c.counts;
    }
}

// The families differ in the name's padding and in the blanks before the unit id. A box without a
// serial still gets eight blanks in its place, so the text keeps its length.
TEST_F(ParvoFigure, CellTextsByFamilyAndSwitches)
{
    struct Case {
        const char* name;
        int unitId, serial;
        std::string box;
    };
    const std::string kvb = model_testkit::boxName(BOX_KVB);
    const std::string p4 = model::PadUnitName(kvb, 0), p5 = model::PadUnitName(kvb, 5);
    const std::string none(8, ' '); // a box without a serial
    const Case cases[] = {
        {"CWiringPARVOM_M2Dlg", 1, 1, p4 + "     #00/" + none}, {"CWiringPARVOM_M2Dlg", 1, 0, p4 + "     #00"},
        {"CWiringPARVOM_M2Dlg", 0, 1, p4 + "      " + none},    {"CWiringPARVOM_M2Dlg", 0, 0, p4},
        {"CWiringSORNAM_M3Dlg", 1, 1, p5 + "    #00/" + none},  {"CWiringSORNAM_M3Dlg", 1, 0, p5 + "    #00"},
        {"CWiringSORNAM_M3Dlg", 0, 1, p5 + "     " + none},     {"CWiringSORNAM_M3Dlg", 0, 0, p5},
    };
    for (const Case& c : cases) {
        make(c.name, "KVB 1");
        // The switches come first, because the rewrite composes the texts from them.
        view->SetDispSwitches(c.unitId, c.serial);
        view->SetStaticWindowText();
        EXPECT_EQ(view->Cell(cellId(0, 1))->text, c.box) << c.name << " " << c.unitId << c.serial;
    }
    make("CWiringPARVOM_M2Dlg");
    EXPECT_EQ(view->Cell(cellId(1, 0))->text, std::string(9, ' ')); // an empty place
    view->SetDispSwitches(1, 1);
    view->SetStaticWindowText();
    // With both switches on, the controller shows its serial but no unit id.
    EXPECT_EQ(view->Cell(3001)->text, model::PadUnitName(model_testkit::ctlName(6), 0) + "     SN1");
}

// One box on each of the eight paths, all in rack 0, path p at height p + 1.
constexpr const char* kEightPaths = "KVB 8";

TEST_F(ParvoFigure, EightPathPortsWithAndWithoutDkb)
{
    make("CWiringPARVOH_HDlg", kEightPaths, 1, 0, 1);
    // The indexes below rely on one box per path, so the test stops here if the model placed them
    // otherwise.
    ASSERT_EQ(boxes(), 8) << model_testkit::render(*model, 8);
    const std::vector<std::string> sq = squares(3001);
    ASSERT_EQ(sq.size(), 16u);
    // The first eight squares belong to paths 0 to 3. Paths 4 to 7 follow, and these four are
    // their upper row.
    EXPECT_EQ(std::vector<std::string>(sq.begin() + 8, sq.begin() + 12),
              (std::vector<std::string>{"15,501", "30,501", "50,501", "65,501"}));
    const std::vector<std::string> lines = cables();
    ASSERT_EQ(lines.size(), 16u);
    const int path4 = boxAt(4, 0), path7 = boxAt(7, 0);
    // With two cables per path, path 4 starts at index 8 and path 7 at index 14.
    EXPECT_EQ(lines[8], "#FF0000 1 dot 15,506 " + inAnchor(path4, 0)); // path 4: red and blue again
    EXPECT_EQ(lines[9], "#0000FF 1 dot 15,492 " + inAnchor(path4, 1));
    EXPECT_EQ(lines[14], "#008000 1 dot 65,506 " + inAnchor(path7, 0)); // path 7: green and purple
    EXPECT_EQ(lines[15], "#800080 1 dot 65,492 " + inAnchor(path7, 1));
    // Without the option the configuration keeps to paths 0 to 3.
    make("CWiringPARVOH_HDlg", kEightPaths, 1, 0, 0);
    EXPECT_EQ(squares(3001).size(), 8u);
    EXPECT_EQ(cables().size(), 2u * static_cast<std::size_t>(boxes()));
}

// Modes 1 and 2 pick one controller's cables and mode 7 picks all. Single paths come in two runs:
// mode 3 is path 0 and mode 6 path 3, then mode 10 is path 4 and mode 13 path 7, whose cables are
// the last two characters.
TEST_F(ParvoFigure, EightPathPensByMode)
{
    struct Case {
        int mode;
        std::string solid; // one character per cable, paths 0 to 7, CTL0 then CTL1
    };
    const Case
        cases
            [] =
                {
                    {0, "0000000000000000"},  {1, "1010101010101010"},  {2, "0101010101010101"},
                    {3, "1100000000000000"},  {6, "0000001100000000"},  {7, "1111111111111111"},
                    {8, "0000000000000000"}, // every box in the controller's rack
                    {10, "0000000011000000"}, {13, "0000000000000011"}, {14, "0000000000000000"},
                };
    make("CWiringSORNAH_HDlg", kEightPaths, 1, 0, 1);
    for (const Case& c : cases) {
        view->SetLineMode(c.mode);
        repaint();
        EXPECT_EQ(figure_listing::solidPattern(ops), c.solid) << "mode " << c.mode;
    }
    // Rack To Rack: solid exactly the cables whose ends lie in different racks.
    make("CWiringSORNAH_HDlg", "KVB 24", 1, 0, 1);
    view->SetLineMode(wiring::MODE_RACK_TO_RACK);
    repaint();
    const std::vector<std::string> lines = cables();
    int crossing = 0;
    for (const std::string& l : lines) {
        // Steps back over the last two blanks, so "#FF0000 1 dot 15,506 25,484" leaves "15,506
        // 25,484", the start and the end of the cable.
        const std::string ends = l.substr(l.rfind(' ', l.rfind(' ') - 1) + 1);
        const int fromX = std::stoi(ends), toX = std::stoi(ends.substr(ends.find(' ') + 1));
        // Racks stand 305 pixels apart, a 300-pixel cell and a gap of 5, so the division gives the
        // rack: 285 is in rack 0 and 330 in rack 1.
        const bool across = fromX / 305 != toX / 305;
        crossing += across ? 1 : 0;
        EXPECT_EQ(l.find(" 2 solid ") != std::string::npos, across) << l;
    }
    // Both kinds of cable must occur, or the loop above would have tested only one side of the
    // rule.
    EXPECT_GT(crossing, 0) << model_testkit::render(*model, 9);
    EXPECT_LT(crossing, static_cast<int>(lines.size()));
}

// The blanks are particular to each figure: before the unit id PARVO H has five and SORNA H three,
// one fewer than SORNA M3. The controller's serial follows five blanks in the one and four in the
// other.
TEST_F(ParvoFigure, EightPathTextsKeepTheirBlanks)
{
    const std::string kvb = model_testkit::boxName(BOX_KVB);
    const std::string none(8, ' ');
    struct Case {
        const char* name;
        int ctlRow;
        std::string box, controller;
    };
    const Case cases[] = {
        {"CWiringPARVOH_HDlg", 8, model::PadUnitName(kvb, 0) + "     #00/" + none, "     SN1"},
        {"CWiringSORNAH_HDlg", 9, model::PadUnitName(kvb, 5) + "   #00/" + none, "    SN1"},
    };
    for (const Case& c : cases) {
        make(c.name, "KVB 1", 1, 1);
        view->SetStaticWindowText();
        EXPECT_EQ(view->Cell(cellId(0, 1))->text, c.box) << c.name;
        EXPECT_EQ(view->Cell(3001)->text, model::PadUnitName(model_testkit::ctlName(c.ctlRow), 0) + c.controller)
            << c.name;
    }
}

} // namespace
