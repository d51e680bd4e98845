// The failure rule of the figures: a paint, a click or a text rewrite that
// fails inside traces the figure's class and operation with ", SYSTEM_ERR",
// shows the system error with the error icon in the figure's language, and
// the figure goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/core/canvas.h"
#include "platform/core/message_host.h"
#include "platform/core/trace.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_message_host.h"
#include "tests/wiring/figure_listing.h"
#include "wiring/figure_view.h"
#include "wiring/wiring_views.h"

namespace {

// A window behind the figure that fails at the first cable.
class FailingCanvas : public platform::RecordingCanvas {
public:
    void drawLine(platform::Point, platform::Point) override { throw std::runtime_error("canvas"); }
};

class FailingDialog : public wiring::CableSelection {
public:
    void SetSelectCable(int, int) override { throw std::runtime_error("dialog"); }
};

struct Case {
    int code;
    const char* className;
    const char* traceName;
    const char* boxes; // the controller, then a box at rack 0 height 1
    int language;
};

const Case kCases[] = {
    {4, "CWiringQZDlg", "CWiringQZDlg", "CTL c 0,0 #00; KVB 0,0 0,1 #01", 1},
    {11, "CWiringPARVOM_M2Dlg", "CWiringPARVODlg", "CTL c 0,0 #00; KVB 0,0 0,1 #01", 0},
    {13, "CWiringPARVOH_HDlg", "CWiringPARVOHDlg", "CTL c 0,0 #00; KVB 0,0 0,1 #01", 1},
    {5, "CWiringMH10Dlg", "CWiringMH10Dlg", "CTL c 0,0 #00; KVB 0,0 0,1 #01", 1},
    {2, "CWiringSDlg", "CWiringSDlg", "CTL 1,0 0,0 #00; KVB 0,1 0,1 #01", 0},
    {0, "CWiringXSDlg", "CWiringXSDlg", "CTL 0,0 0,0 #00; KVB 0,1 0,1 #01", 1},
};

class FigureFailure : public ::testing::Test {
protected:
    void SetUp() override { model_testkit::loadNames(); }

    // Runs operation and checks the rule's line and its one message.
    void expectRule(const Case& c, const char* operation, const std::function<void()>& run)
    {
        host.shown.clear();
        platform::trace::Capture trace;
        EXPECT_NO_THROW(run()) << c.className << " " << operation;
        const std::string line = std::string(c.traceName) + "::" + operation + ", SYSTEM_ERR";
        EXPECT_NE(std::find(trace.lines().begin(), trace.lines().end(), line), trace.lines().end()) << line;
        ASSERT_EQ(host.shown.size(), 1u) << line;
        EXPECT_EQ(host.shown[0].helpId, 6699u + (c.language == 1 ? 1024u : 0u)) << line;
        EXPECT_TRUE(host.shown[0].type & platform::box::ICON_STOP) << line;
    }

    platform::RecordingMessageHost host;
};

TEST_F(FigureFailure, PaintClickAndRewriteTraceShowTheErrorAndGoOn)
{
    for (const Case& c : kCases) {
        std::unique_ptr<model::CConstCtrl_Base> model = loaded_config::loaded(c.code, c.boxes);
        model->Set_SD_Control(1);
        wiring::ViewSetup setup;
        setup.language = c.language;
        setup.modelCode = c.code;
        setup.model = model.get();
        setup.messages = &host;
        std::unique_ptr<wiring::WiringView> made = wiring::makeWiringView(c.className, setup);
        auto* figure = dynamic_cast<wiring::FigureView*>(made.get());
        ASSERT_NE(figure, nullptr) << c.className;
        figure->OnInitialUpdate();

        // The cables fail; the cells and marks before them stay drawn.
        FailingCanvas failing;
        expectRule(c, "LineCableFigure", [&] { figure->OnDraw(failing); });
        EXPECT_FALSE(figure_listing::marks(failing.ops()).empty()) << c.className;
        // The next paint draws the whole figure.
        platform::RecordingCanvas canvas;
        figure->OnDraw(canvas);
        EXPECT_FALSE(figure_listing::cables(canvas.ops()).empty()) << c.className;

        const wiring::WiringCell* box = figure->Cell(3002);
        ASSERT_NE(box, nullptr) << c.className;
        FailingDialog dialog;
        figure->SetDialog(&dialog);
        expectRule(c, "PreTranslateMessage", [&] {
            EXPECT_FALSE(figure->OnLButtonDown({box->rect.x + 100, box->rect.y + 5}));
        });

        figure->invalidate = [](bool) { throw std::runtime_error("window"); };
        figure->SetDispSwitches(0, 1);
        expectRule(c, "SetStaticWindowText", [&] { figure->SetStaticWindowText(); });
        EXPECT_EQ(host.shown.size(), 1u);
    }
}

} // namespace
