// The two-rack figure: single and dual controllers, Rack To Rack, texts,
// colours and clicks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/const_ctrl_tavelxs.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/wiring_xs.h"

namespace {

using wiring::CWiringXSDlg;

// Keeps the reported selections in order, so a test can check how many clicks got through as well
// as their rack and height.
struct Clicks : wiring::CableSelection {
    void SetSelectCable(int rack, int height) override { got.push_back({rack, height}); }
    std::vector<std::pair<int, int>> got;
};

class XsFigure : public ::testing::Test {
protected:
    static void SetUpTestSuite() { model_testkit::loadNames(); }

    // Builds a new model and view on each call, so one test can compare several setups. Clicks
    // already recorded are kept. The paint comes last, so that ops shows the mode just set.
    void make(std::string_view description, int sd, int mode = 0)
    {
        model = loaded_config::loaded(0, description);
        model->Set_SD_Control(sd);
        wiring::ViewSetup setup;
        setup.language = 1;
        setup.model = model.get();
        view = std::make_unique<CWiringXSDlg>(setup);
        view->OnInitialUpdate();
        view->SetDialog(&clicks);
        view->SetLineMode(mode);
        paint();
    }
    void paint()
    {
        // A new canvas for each paint leaves only the latest drawing in ops.
        platform::RecordingCanvas canvas;
        view->OnDraw(canvas);
        ops = canvas.ops();
    }

    std::unique_ptr<model::CConstCtrl_Base> model;
    Clicks clicks;
    // Declared after model and clicks, whose addresses it is given, so it is destroyed before
    // them.
    std::unique_ptr<CWiringXSDlg> view;
    std::vector<std::string> ops;
};

// The controller, two boxes in rack 0, the third in rack 1.
constexpr const char* kChain = "CTL 0,0 0,0 #00; KVB 0,1 0,1 #01; KVB 0,2 0,2 #02; KVB 0,3 1,0 #03";

TEST_F(XsFigure, SingleAndDualControllers)
{
    make(kChain, 0);
    EXPECT_EQ(figure_listing::marks(ops).front(), "rect 45,505");
    // One mark for the controller and four for each of the three boxes make 13; the dual setup
    // below adds one controller mark and gives 14.
    EXPECT_EQ(figure_listing::marks(ops).size(), 1u + 3u * 4u);
    const std::vector<std::string> single = figure_listing::cables(ops);
    EXPECT_EQ(single, (std::vector<std::string>{
                          "#FF0000 1 dot 45,510 25,484", // no CTL1 cable from the controller
                          "#FF0000 1 dot 50,484 25,461",
                          "#0000FF 1 dot 275,490 250,467",
                          "#FF0000 1 dot 50,461 330,507",
                          "#0000FF 1 dot 275,467 555,513",
                      }));
    make(kChain, 1);
    EXPECT_EQ(figure_listing::marks(ops).size(), 2u + 3u * 4u);
    const std::vector<std::string> dual = figure_listing::cables(ops);
    ASSERT_EQ(dual.size(), 6u);
    EXPECT_EQ(dual[1], "#0000FF 1 dot 255,510 250,490");
}

TEST_F(XsFigure, HighlightByMode)
{
    struct Case {
        int mode;
        std::string solid; // controller CTL0, CTL1, then two lines per cable
    };
    // Mode 1 makes the even positions solid, mode 2 the odd ones and mode 3 both. The modes are
    // not independent bits: 6 gives no solid line although 2 does. Mode 8 leaves two lines, those
    // of the one link between racks.
    const Case cases[] = {
        {0, "000000"}, {1, "101010"}, {2, "010101"}, {3, "111111"},  {4, "000000"},
        {6, "000000"}, {7, "111111"}, {8, "11"},     {12, "000000"},
    };
    for (const Case& c : cases) {
        make(kChain, 1, c.mode);
        EXPECT_EQ(figure_listing::solidPattern(ops), c.solid) << "mode " << c.mode;
    }
    make("CTL 0,0 0,0; KVB 0,1 0,1; KVB 0,2 0,2", 1, 8); // every box in rack 0
    EXPECT_TRUE(figure_listing::cables(ops).empty());
}

TEST_F(XsFigure, SelectingTheController)
{
    make(kChain, 1);
    EXPECT_FALSE(view->OnLButtonDown({320, 480})); // an empty cell
    EXPECT_TRUE(view->OnLButtonDown({5, 520}));    // bounds included
    // The single entry also proves that the click on the empty cell reported nothing.
    EXPECT_EQ(clicks.got, (std::vector<std::pair<int, int>>{{0, 0}}));
    EXPECT_EQ(view->ColorSelect(3001), wiring::SELECT_COLOUR);
    EXPECT_EQ(view->ColorSelect(3002), wiring::CELL_COLOUR);
    EXPECT_EQ(view->ColorSelect(3003), wiring::FACE_COLOUR);
    // ops still holds the paint from before the click, so the two solid controller lines show only
    // after another one.
    paint();
    EXPECT_EQ(figure_listing::solidPattern(ops), "110000");
}

TEST_F(XsFigure, CellTexts)
{
    make("CTL 0,0 0,0 #00 sn=CSN123; KVB 0,1 1,0 #01", 1);
    const std::string ctl = model::PadUnitName(model_testkit::ctlName(0), 0);
    const std::string box = model::PadUnitName(model_testkit::boxName(BOX_KVB), 0);
    EXPECT_EQ(view->Cell(3001)->text, ctl + "  #00");
    // Rack 1, height 0 is cell 3022, which is 21 ids after 3001 for rack 0, height 0.
    EXPECT_EQ(view->Cell(3022)->text, box + "     #01");
    view->SetDispSwitches(1, 1);
    view->SetStaticWindowText();
    EXPECT_EQ(view->Cell(3001)->text, ctl + " #00/CSN123");
    // A box without a serial number keeps eight blanks after the slash.
    EXPECT_EQ(view->Cell(3022)->text, box + "    #01/        ");
    view->SetDispSwitches(0, 1);
    view->SetStaticWindowText();
    // Without the unit id the slash goes too: four blanks of gap and eight for the serial number
    // make twelve.
    EXPECT_EQ(view->Cell(3022)->text, box + "            ");
}

} // namespace
