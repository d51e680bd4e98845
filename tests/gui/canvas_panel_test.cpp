// The painted canvas panel on a real display: a text that fits nowhere is
// the tooltip over its room, and only there.
#include "platform/wx/canvas_panel.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>

#include "wx_environment.h"
#include "x11_probe.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_canvas_panel_test"));

TEST(CanvasPanelOnScreen, ATextCutEvenAtTheSmallestSizeIsTheTooltipOverItsRoom)
{
    const std::string whole = "KVB-0001-0002-0003-0004-0005";
    auto* frame = new wxFrame(nullptr, wxID_ANY, "gui-canvas-panel", wxPoint(1200, 1000), wxSize(300, 120));
    auto* panel = new platform::wx::CanvasPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(300, 120));
    panel->onPaint = [&](platform::Canvas& c) {
        c.fillRect({0, 0, 300, 120}, {255, 255, 255});
        c.drawTextFitted(whole, {10, 10, 40, 16}, {"Arial", 90}, platform::TextAlign::left);
        c.drawTextFitted("KVB", {10, 60, 40, 16}, {"Arial", 90}, platform::TextAlign::left);
    };
    frame->Show();
    ASSERT_TRUE(probe::eventually([&] {
        wxTheApp->Yield(true);
        return probe::find("gui-canvas-panel").has_value() && panel->placedTexts().size() == 2;
    }));
    // Above any window another test program may have left there.
    probe::raise(*probe::find("gui-canvas-panel"));
    ASSERT_FALSE(panel->placedTexts()[0].whole);
    EXPECT_TRUE(panel->placedTexts()[1].whole);
    struct Case {
        wxPoint at;
        std::string tip;
    };
    // The panel's own motion events, so that no other window on the display
    // (a tooltip popup, a window manager's frame) can take the pointer's.
    for (const Case& c : {Case{{200, 100}, ""}, Case{{20, 15}, whole}, Case{{20, 65}, ""}, Case{{200, 15}, ""},
                          Case{{45, 20}, whole}}) {
        wxMouseEvent motion(wxEVT_MOTION);
        motion.SetPosition(c.at);
        motion.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(motion);
        wxTheApp->Yield(true);
        EXPECT_EQ(panel->GetToolTipText().utf8_string(), c.tip) << c.at.x << "," << c.at.y;
    }
    frame->Destroy();
    wxTheApp->Yield(true);
}

} // namespace
