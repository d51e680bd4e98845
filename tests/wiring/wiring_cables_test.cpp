// Every family's figure over configurations the model builds itself: each
// box the model counts a cable for has both its cables drawn into it, from
// another box or the controller, and the figure draws as many lines on the
// paths as the model counts.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/figure_view.h"
#include "wiring/wiring_dlg.h"
#include "wiring/wiring_views.h"

namespace {

using platform::Point;

// One cable as drawn. Its end points are canvas coordinates, which cellAt turns into cell ids, so
// a Line can be tied to a box without knowing how the figure placed it.
struct Line {
    int side; // 0 the controller-0 cable, 1 the controller-1 cable
    bool solid;
    Point from, to;
};

// The lines of a listing, their side told by the pen's colour.
std::vector<Line> lines(const std::vector<std::string>& ops)
{
    std::vector<Line> out;
    // Each string holds five blank-separated fields. "#FF0000 1 dot 35,499 25,451" becomes side 0,
    // solid false, from 35,499 and to 25,451; the width is read only to step over it. A point
    // without numbers makes stoi throw, which fails the test.
    for (const std::string& l : figure_listing::cables(ops)) {
        std::istringstream in(l);
        std::string colour, width, style, from, to;
        in >> colour >> width >> style >> from >> to;
        auto point = [](const std::string& xy) {
            return Point{std::stoi(xy.substr(0, xy.find(','))), std::stoi(xy.substr(xy.find(',') + 1))};
        };
        // Just these two colours mean side 0. Every other colour counts as side 1, so a new pen
        // colour for controller 0 has to be added here or its cables are booked on the wrong side.
        const int side = colour == "#FF0000" || colour == "#008000" ? 0 : 1;
        out.push_back({side, style == "solid", point(from), point(to)});
    }
    return out;
}

// The id of the cell a point lies in; 0 for none.
int cellAt(const wiring::FigureView& view, Point p)
{
    // The right and bottom edges don't belong to a cell, so a point on the border between two
    // touching cells falls into one of them only. Should cells overlap, the first in the list
    // wins.
    for (const wiring::WiringCell& c : view.Cells())
        if (p.x >= c.rect.x && p.x < c.rect.right() && p.y >= c.rect.y && p.y < c.rect.bottom()) return c.id;
    return 0;
}

// One row of the parameter table. dkb comes last and has a default, so that rows without the
// option can leave it out.
struct Case {
    int code;
    const char* counts; // Base with these counts
    const char* figure; // the class the cable-figure dialog shows
    bool dkb = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failure would show the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.figure << " with " << c.counts;
}

// Each test gets a freshly configured model and a view that has been through OnInitialUpdate. The
// tests then call paint() as often as they need and compare the listings.
class CablesOfEveryFamily : public ::testing::TestWithParam<Case> {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }
    void SetUp() override
    {
        const Case& c = GetParam();
        // The model comes first because the layout text and the view setup are both made from it.
        model = model_testkit::configured(c.code, c.counts, c.dkb);
        row = model::controllerRowOf(c.code);
        layout = model_testkit::render(*model, row);
        wiring::ViewSetup setup;
        setup.language = 1;
        setup.modelCode = c.code;
        setup.model = model.get();
        setup.dkb = c.dkb ? 1 : 0;
        made = wiring::makeWiringView(c.figure, setup);
        // A fatal failure here leaves SetUp and keeps the test body from running, so the tests can
        // use view without a null check.
        ASSERT_NE(made, nullptr) << c.figure;
        view = &dynamic_cast<wiring::FigureView&>(*made);
        view->OnInitialUpdate();
    }
    // OptionValue is shared by the whole process. Putting the option back to "off" keeps the dkb
    // row from changing the cases that run after it.
    void TearDown() override { OptionValue[OPTION_DKB] = "off"; }
    std::vector<Line> paint()
    {
        // A new canvas for each call, so the listing holds one drawing and not the sum of earlier
        // ones.
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        return lines(canvas.ops());
    }

    // Members are destroyed in reverse order. Declared before made, the model outlives the view
    // that was given a bare pointer to it.
    std::unique_ptr<model::CConstCtrl_Base> model;
    int row = 0;
    std::string layout;
    std::unique_ptr<wiring::WiringView> made;
    wiring::FigureView* view = nullptr;
};

TEST_P(CablesOfEveryFamily, EveryCountedBoxHasBothCablesDrawnIntoIt)
{
    const Case& c = GetParam();
    // Figures with "_HDlg" in their name are made directly by name. For the others the row must
    // also agree with what viewClassFor picks for the model's rack count.
    if (std::string(c.figure).find("_HDlg") == std::string::npos) {
        EXPECT_EQ(wiring::viewClassFor(model->GetRackCount(), c.code), c.figure);
    }
    const std::vector<Line> drawn = paint();

    // Lines into each cell by side; every line runs from one cell into another.
    std::map<int, int> into[2];
    for (const Line& l : drawn) {
        const int from = cellAt(*view, l.from), to = cellAt(*view, l.to);
        EXPECT_NE(from, 0) << "line from outside every cell to " << to << "\n" << layout;
        EXPECT_NE(from, to) << "a line back into its own cell " << from << "\n" << layout;
        ++into[l.side][to];
    }
    const std::string controller = CtlDispName[row];
    int boxes = 0;
    for (const model::ConstData& r : model->records()) {
        // Records with a negative rack number are passed over, and so is the controller itself,
        // where cables start.
        if (r.P_RackNo < 0 || r.Kind == controller) continue;
        ++boxes;
        // Cell ids run through the heights of one rack before the next: rack 0, height 0 is
        // FIRST_CELL_ID, and rack 2, height 3 is FIRST_CELL_ID + 2 * HEIGHTS + 3. An id no line
        // leads to reads as 0 from the map and fails the check below.
        const int id = wiring::FIRST_CELL_ID + wiring::HEIGHTS * r.P_RackNo + r.P_Height;
        for (int side = 0; side < 2; ++side)
            EXPECT_GT(into[side][id], 0) << r.Kind << " at " << r.P_RackNo << "," << r.P_Height << " has no CTL" << side
                                         << " cable\n"
                                         << layout;
    }
    // Keeps the loop above from passing on a model with no boxes to check.
    EXPECT_GE(boxes, 3) << layout;
    int counted = 0;
    for (int p = 0; p < model->GetPathCount(); ++p) counted += model->GetENC_CableNum(p);
    // Compares totals over all paths, so a line missing on one path and an extra one on another
    // would cancel out here; the check per box covers the missing one.
    EXPECT_EQ(static_cast<int>(drawn.size()), counted) << layout;
}

// A click on the controller box: the first box of each of its paths keeps
// the cell colour, and the cables into them are drawn solid.
TEST_P(CablesOfEveryFamily, SelectedControllerLeadsToTheFirstBoxOfEachPath)
{
    // The standard figure has to be painted before the selection is set. It gives the number of
    // lines that the selected figure must still have, since selecting may restyle cables but not
    // drop them.
    const std::vector<Line> standard = paint();
    view->SetSelectID(wiring::FIRST_CELL_ID);
    view->SetLineMode(wiring::MODE_SELECTED);
    const std::vector<Line> selected = paint();
    ASSERT_EQ(selected.size(), standard.size());
    int fromController = 0;
    for (const Line& l : selected) {
        if (cellAt(*view, l.from) != wiring::FIRST_CELL_ID) continue;
        ++fromController;
        const int first = cellAt(*view, l.to);
        EXPECT_TRUE(l.solid) << "into " << first << "\n" << layout;
        EXPECT_EQ(view->ColorSelect(first), wiring::CELL_COLOUR) << "first box " << first << "\n" << layout;
    }
    // Without a lower bound the checks in the loop would pass when no line starts at the
    // controller.
    EXPECT_GE(fromController, 2) << layout;
    EXPECT_EQ(view->ColorSelect(wiring::FIRST_CELL_ID), wiring::SELECT_COLOUR);
}

// Code 13 is listed twice, once with dkb, so both of its path layouts are drawn.
INSTANTIATE_TEST_SUITE_P(
    Families, CablesOfEveryFamily,
    ::testing::Values(Case{0, "KVB 3 KVQ 2", "CWiringXSDlg"}, Case{1, "KVB 3", "CWiringXSDlg"},
                      Case{2, "KVB 3 KVQ 2 KVC 1", "CWiringSDlg"}, Case{3, "KVB 2 KVC 1", "CWiringSDlg"},
                      Case{4, "KVB 4 KVQ 2 KVC 2", "CWiringQZDlg"},
                      Case{5, "KVB 4 KVQ 2 KVC 2 KVD 1", "CWiringMH10Dlg"},
                      Case{6, "KVB 3 KVF 2 KVC 1", "CWiringQZDlg"}, Case{7, "KVB 2 KVF 1", "CWiringPARVOS_S0Dlg"},
                      Case{10, "KVB 3 KVQ 1", "CWiringPARVOS_S1Dlg"},
                      Case{11, "KVB 3 KVF 1 KVE 1", "CWiringPARVOM_M2Dlg"}, Case{12, "KVB 3", "CWiringPARVOM_M3Dlg"},
                      Case{13, "KVB 6 KVF 2", "CWiringPARVOH_HDlg"}, Case{13, "KVB 10", "CWiringPARVOH_HDlg", true},
                      Case{14, "KVB 6 KVG 2", "CWiringSORNAH_HDlg"}, Case{15, "KVB 4 KVF 1", "CWiringSORNAM_M3Dlg"},
                      Case{16, "KVB 3 KVG 1", "CWiringSORNAS_S2Dlg"}, Case{19, "KVB 3 KVF 1", "CWiringSORNAS_S1Dlg"},
                      Case{20, "KVB 3", "CWiringSORNAS_S0Dlg"}, Case{23, "KVB 3", "CWiringSORNAS_XSDlg"}),
    [](const ::testing::TestParamInfo<Case>& info) {
        // Test names must be unique within the suite. The suffix tells the two rows of code 13
        // apart, as "code13" and "code13_dkb".
        return "code" + std::to_string(info.param.code) + (info.param.dkb ? "_dkb" : "");
    });

} // namespace
