// KVC pairs in the figures: a pair whose "A" half stands on the last path
// and whose "B" half wraps to path 0 one height up, in every figure that
// routes KVC cables; and a KVC record drawn as an ordinary box in the
// figures without pairs (SORNA S, TAVEL XS).
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/wiring_qz.h"
#include "wiring/wiring_views.h"

namespace {

int cellId(int rack, int height)
{
    return 3001 + 21 * rack + height;
}

struct Clicks : wiring::CableSelection {
    void SetSelectCable(int, int) override {}
};

class KvcFigures : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }

    wiring::FigureView& make(int code, const char* className, std::string_view description)
    {
        model = loaded_config::loaded(code, description);
        model->Set_SD_Control(1);
        wiring::ViewSetup setup;
        setup.language = 1;
        setup.modelCode = code;
        setup.model = model.get();
        std::unique_ptr<wiring::WiringView> made = wiring::makeWiringView(className, setup);
        view.reset(dynamic_cast<wiring::FigureView*>(made.release()));
        EXPECT_NE(view, nullptr) << className;
        view->OnInitialUpdate();
        view->SetDialog(&clicks);
        paint();
        return *view;
    }
    void paint()
    {
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
    }
    // The cells in the normal colour while the box of id is selected.
    std::set<int> normalWhileSelected(int id)
    {
        view->SetSelectID(id);
        view->SetLineMode(wiring::MODE_SELECTED);
        std::set<int> out;
        for (const wiring::WiringCell& c : view->Cells())
            if (view->ColorSelect(c.id) == wiring::CELL_COLOUR) out.insert(c.id);
        return out;
    }

    std::unique_ptr<model::CConstCtrl_Base> model;
    Clicks clicks;
    std::unique_ptr<wiring::FigureView> view;
    std::vector<std::string> ops;
};

struct LastPathCase {
    const char* name;
    int code;
    const char* className;
    int lastPath;
    // Path 0's first box in rack 1; the pair in rack 0 with "A" on the last
    // path and "B" on path 0 one height up; after each half a box in rack 1;
    // the paths between with two boxes each in rack 2.
    const char* boxes;
    std::vector<std::string> cables;
    std::string solidWhilePairSelected; // one character per cable, in drawing order
};

const LastPathCase kLastPath[] = {
    {"four-path figure",
     4,
     "CWiringQZDlg",
     3,
     "CTL c 0,0; KVB 0,0 1,0; KVB 1,0 2,0; KVB 2,0 2,1; KVC.A 3,0 0,1; KVC.B 0,1 0,1; KVB 1,1 2,2; KVB 2,1 2,3; "
     "KVB 3,1 1,1; KVB 0,2 1,2",
     {
         "#FF0000 1 dot 35,499 330,507", "#0000FF 1 dot 245,499 555,513",  // path 0's first box
         "#FF0000 1 dot 35,485 635,507", "#0000FF 1 dot 245,485 860,513",  // paths 1 and 2 into rack 2
         "#008000 1 dot 55,499 635,484", "#800080 1 dot 265,499 860,490",  //
         "#008000 1 dot 55,485 249,444", "#800080 1 dot 265,485 277,444",  // path 3 into the A side
         "#FF0000 1 dot 23,438 330,461", "#0000FF 1 dot 51,438 555,467",   // out of the B side on path 0
         "#008000 1 dot 263,444 330,484", "#800080 1 dot 291,444 555,490", // out of the A side on path 3
         "#FF0000 1 dot 355,507 9,438", "#0000FF 1 dot 580,513 37,438",    // path 0 into the B side
         "#FF0000 1 dot 660,507 635,461", "#0000FF 1 dot 885,513 860,467", // on along paths 1 and 2
         "#008000 1 dot 660,484 635,438", "#800080 1 dot 885,490 860,444", //
     },
     "000000111111110000"},
    {"TAVEL MH",
     5,
     "CWiringMH10Dlg",
     3,
     "CTL c 0,0; KVB 0,0 1,0; KVB 1,0 2,0; KVB 2,0 2,1; KVC.A 3,0 0,1; KVC.B 0,1 0,1; KVB 1,1 2,2; KVB 2,1 2,3; "
     "KVB 3,1 1,1; KVB 0,2 1,2",
     {
         "#FF0000 1 dot 32,512 330,507",
         "#0000FF 1 dot 245,512 555,513",
         "#FF0000 1 dot 32,498 635,507",
         "#0000FF 1 dot 245,498 860,513",
         "#008000 1 dot 52,512 635,484",
         "#800080 1 dot 265,512 860,490",
         "#008000 1 dot 52,498 249,467",
         "#800080 1 dot 265,498 277,467",
         "#FF0000 1 dot 23,461 330,461",
         "#0000FF 1 dot 51,461 555,467",
         "#008000 1 dot 263,467 330,484",
         "#800080 1 dot 291,467 555,490",
         "#FF0000 1 dot 355,507 9,461",
         "#0000FF 1 dot 580,513 37,461",
         "#FF0000 1 dot 660,507 635,461",
         "#0000FF 1 dot 885,513 860,467",
         "#008000 1 dot 660,484 635,438",
         "#800080 1 dot 885,490 860,444",
     },
     "000000111111110000"},
    {"TAVEL S",
     2,
     "CWiringSDlg",
     1,
     "CTL 1,0 0,0; KVB 0,1 1,0; KVC.A 1,1 0,1; KVC.B 0,2 0,1; KVB 1,2 1,1; KVB 0,3 1,2",
     {
         "#FF0000 1 dot 32,510 330,507",
         "#0000FF 1 dot 247,510 555,513",
         "#FF0000 1 dot 52,510 249,477",
         "#0000FF 1 dot 267,510 277,477",
         "#FF0000 1 dot 23,471 330,461",
         "#0000FF 1 dot 51,471 555,467",
         "#FF0000 1 dot 263,477 330,484",
         "#0000FF 1 dot 291,477 555,490",
         "#FF0000 1 dot 355,507 9,471",
         "#0000FF 1 dot 580,513 37,471",
     },
     "0011111111"},
};

TEST_F(KvcFigures, PairAcrossTheLastPath)
{
    for (const LastPathCase& c : kLastPath) {
        auto& figure = static_cast<wiring::CWiringQZDlg&>(make(c.code, c.className, c.boxes));
        const int pair = cellId(0, 1);
        // The A side serves the last path, the B side path 0, no side any other.
        EXPECT_EQ(figure.SelectKVCPath(pair, c.lastPath), wiring::SIDE_A) << c.name;
        EXPECT_EQ(figure.SelectKVCPath(pair, 0), wiring::SIDE_B) << c.name;
        for (int p = 1; p < c.lastPath; ++p) EXPECT_EQ(figure.SelectKVCPath(pair, p), wiring::SIDE_NONE) << c.name;
        // Each half leads on along its own path.
        EXPECT_EQ(figure.GetCtrlLine(pair, c.lastPath, 0), cellId(1, 1)) << c.name;
        EXPECT_EQ(figure.GetCtrlLine(pair, 0, 0), cellId(1, 2)) << c.name;
        EXPECT_EQ(figure.GetCtrlLine(cellId(1, 0), 0, 0), pair) << c.name;
        EXPECT_EQ(figure_listing::cables(ops), c.cables) << c.name;
        // Selected: the controller below the A half, the boxes before and
        // after the B half and the box after the A half.
        EXPECT_EQ(normalWhileSelected(pair), (std::set<int>{3001, cellId(1, 0), cellId(1, 1), cellId(1, 2)})) << c.name;
        paint();
        EXPECT_EQ(figure_listing::solidPattern(ops), c.solidWhilePairSelected) << c.name;
    }
}

TEST_F(KvcFigures, OrdinaryBoxesWhereAFigureHasNoPairs)
{
    struct Case {
        const char* name;
        int code;
        const char* className;
        const char* boxes;
    };
    const Case cases[] = {
        {"SORNA S", 16, "CWiringSORNAS_S2Dlg", "CTL 0,0 0,0; KVC.A 0,1 0,1 #01; KVC.B 0,2 0,2 #02"},
        {"TAVEL XS", 0, "CWiringXSDlg", "CTL 0,0 0,0; KVC.A 0,1 0,1 #01; KVC.B 0,2 0,2 #02"},
    };
    const std::string kvc = model::PadUnitName(model_testkit::boxName(BOX_KVC), 0);
    for (const Case& c : cases) {
        make(c.code, c.className, c.boxes);
        for (int h : {1, 2}) {
            const wiring::WiringCell* cell = view->Cell(cellId(0, h));
            ASSERT_NE(cell, nullptr) << c.name;
            EXPECT_EQ(cell->rect, (platform::Rect{5, 500 - 23 * h, 300, 20})) << c.name;
            EXPECT_EQ(cell->text.find('&'), std::string::npos) << c.name << ": " << cell->text;
        }
        // One-row marks for each half and one cable after another along path 0.
        const std::vector<std::string> marks = figure_listing::marks(ops);
        ASSERT_EQ(marks.size(), 2u * 4u + 2u) << c.name; // both halves and the controller's two squares
        const std::vector<std::string> cables = figure_listing::cables(ops);
        ASSERT_EQ(cables.size(), 4u) << c.name;
        EXPECT_NE(cables[2].find(" 50,484 25,461"), std::string::npos) << c.name << ": " << cables[2];
        EXPECT_NE(cables[3].find(" 275,490 250,467"), std::string::npos) << c.name << ": " << cables[3];
    }
}

} // namespace
