// The cable-figure dialogs on a real display: every family's figure is
// painted and saved as a picture, and a click on a box selects it.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <wx/app.h>
#include <wx/init.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "canvas_checks.h"
#include "model/const_ctrl_factory.h"
#include "model/messages.h"
#include "model/model_catalogue.h"
#include "model/settings.h"
#include "platform/wx/painted_button.h"
#include "tests/files/loaded_config.h"
#include "tests/model/toolkit/model_testkit.h"
#include "tests/support/recording_message_host.h"
#include "wiring/wiring_dlg_wx.h"
#include "wiring/wiring_qz.h"
#include "wx_environment.h"
#include "x11_probe.h"

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_wiring_test"));

// The dialog's window on the screen, found by its title, else (a title the
// probe cannot read, as the Japanese ones) as the smallest mapped top-level
// window that holds the dialog's client area.
std::optional<probe::Window> onScreen(wxTopLevelWindow& dlg)
{
    if (auto w = probe::find(dlg.GetTitle().utf8_string())) return w;
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) return std::nullopt;
    const wxPoint client = dlg.ClientToScreen(wxPoint(0, 0));
    const wxSize size = dlg.GetClientSize();
    ::Window root = DefaultRootWindow(d), parent = 0, *children = nullptr;
    unsigned n = 0;
    std::optional<probe::Window> best;
    if (XQueryTree(d, root, &root, &parent, &children, &n)) {
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            int x = 0, y = 0;
            ::Window child = 0;
            XTranslateCoordinates(d, children[i], root, 0, 0, &x, &y, &child);
            if (client.x < x || client.y < y || client.x + size.x > x + a.width || client.y + size.y > y + a.height)
                continue;
            if (!best || a.width * a.height < best->w * best->h)
                best = probe::Window{children[i], "", x, y, a.width, a.height};
        }
        XFree(children);
    }
    XCloseDisplay(d);
    return best;
}

// How long a dialog may take to come up and paint, and each wait after it.
constexpr std::chrono::seconds kShowLimit{30};
constexpr std::chrono::seconds kWaitLimit{20};

// Runs the dialog; once it is on the screen and its figure painted, look
// sees it. The dialog ends afterwards, and also when it was never shown or
// painted within the limit, so no case can hang.
void whileShown(wiring::WiringDialogWindow& dlg, const std::function<void(const probe::Window&)>& look)
{
    wxTimer timer;
    probe::PaintedCheck painted({250, 250, 250}); // the cells
    const auto end = std::chrono::steady_clock::now() + kShowLimit;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const bool late = std::chrono::steady_clock::now() >= end;
        if (!dlg.IsModal()) {
            if (late)
                ADD_FAILURE() << dlg.GetTitle().utf8_string() << " did not start";
            else
                timer.StartOnce(20);
            return;
        }
        const auto w = onScreen(dlg);
        if (!(w && painted(*w))) {
            if (!late) {
                timer.StartOnce(50);
                return;
            }
            ADD_FAILURE() << dlg.GetTitle().utf8_string() << " was not painted on the screen";
        } else {
            look(*w);
        }
        if (dlg.IsModal()) dlg.EndModal(2);
    });
    timer.StartOnce(50);
    dlg.runModal();
}

// Waits for condition while the dialog's events go on.
bool seen(const std::function<bool()>& condition)
{
    return probe::eventually(
        [&] {
            wxTheApp->Yield(true);
            return condition();
        },
        kWaitLimit);
}

struct Family {
    const char* name;
    int code;
    int racks;
    const char* boxes; // after the controller, saved and loaded as a file
    int sd = 1;
    int dkb = 0;
    int language = 1;
    const char* counts = nullptr; // what Base builds, instead of the boxes
};

const Family kFamilies[] = {
    {"qz", 4, 10, "KVB 0,0 0,1 #01; KVF 1,0 0,2 #02; KVC.A 2,0 1,0 #03; KVC.B 3,0 1,0 #04; KVB 0,1 1,1 #05"},
    {"qz_ja", 6, 10, "KVB 0,0 0,1 #01; KVF 1,0 0,2 #02; KVB 2,0 1,0 #03; KVB 3,0 1,1 #04", 1, 0, 0},
    {"parvo_m", 11, 10, "KVB 0,0 0,1 #01; KVF 1,0 0,2 #02; KVB 0,1 1,0 #03"},
    {"parvo_s", 7, 2, "KVB 0,1 0,1 #01; KVB 0,2 1,0 #02"},
    {"sorna_m", 15, 10, "KVB 0,0 0,1 #01; KVG 1,0 0,2 #02; KVB 2,0 1,0 #03; KVB 3,0 1,1 #04"},
    {"sorna_s", 16, 2, "KVB 0,1 0,1 #01; KVB 0,2 1,0 #02"},
    {"sorna_s_ja", 20, 2, "KVB 0,1 0,1 #01; KVF 0,2 0,2 #02; KVB 0,3 1,0 #03", 1, 0, 0},
    {.name = "parvo_h_dkb", .code = 13, .racks = 10, .boxes = nullptr, .dkb = 1, .counts = "KVB 8"},
    {.name = "parvo_h", .code = 13, .racks = 10, .boxes = nullptr, .counts = "KVB 3"},
    {.name = "parvo_h_ja", .code = 13, .racks = 10, .boxes = nullptr, .language = 0, .counts = "KVB 3"},
    {.name = "sorna_h", .code = 14, .racks = 10, .boxes = nullptr, .dkb = 1, .counts = "KVB 6 KVG 1"},
    {"xs_single", 0, 2, "KVB 0,1 0,1 #01; KVB 0,2 1,0 #02", 0},
    {"xs_dual", 0, 2, "KVB 0,1 0,1 #01; KVB 0,2 1,0 #02", 1},
    {"xs_dual_ja", 1, 2, "KVB 0,1 0,1 #01; KVB 0,2 1,0 #02", 1, 0, 0},
    {.name = "tavel_mh", .code = 5, .racks = 10, .boxes = nullptr, .counts = "KVD 1 KVC 1 KVB 2 KVE 1"},
    {"tavel_mh_ja", 5, 10, "KVD 0,0 0,1 #01; KVC.A 1,0 0,2 #02; KVC.B 2,0 0,2 #03; KVB 3,0 1,0 #04", 1, 0, 0},
    {.name = "tavel_s", .code = 2, .racks = 3, .boxes = nullptr, .counts = "KVC 1 KVB 2"},
    {.name = "tavel_s_ja", .code = 3, .racks = 3, .boxes = nullptr, .language = 0, .counts = "KVB 3"},
};

class WiringOnScreen : public ::testing::TestWithParam<Family> {
protected:
    void SetUp() override
    {
        const Family& f = GetParam();
        model_testkit::loadNames({{}, f.language});
        SetMessageContext(&messages, f.language);
        // The boxes after the model's own controller, saved and loaded as a
        // file, or what Base builds from the counts.
        if (f.counts != nullptr)
            model = model_testkit::configured(f.code, f.counts, f.dkb == 1);
        else
            model = loaded_config::loaded(f.code, loaded_config::withController(f.code, f.boxes),
                                          std::vector<int>(static_cast<std::size_t>(f.racks), 42), 0, f.dkb == 1);
        model->Set_SD_Control(f.sd);
        OptionValue[OPTION_DKB] = f.dkb == 1 ? "on" : "off";
    }

    platform::RecordingMessageHost messages;
    std::unique_ptr<model::CConstCtrl_Base> model;
};

TEST_P(WiringOnScreen, PaintsItsFigureAndSelectsAClickedBox)
{
    const Family& f = GetParam();
    wiring::WiringDialogWindow dlg(nullptr, f.code == 13 || f.code == 14, model.get(), f.code, f.language,
                                   CUnitNameSettings(), f.dkb, &messages);
    bool looked = false;
    whileShown(dlg, [&](const probe::Window& w) {
        looked = true;
        probe::save(probe::capture(w), "wiring_" + std::string(f.name));
        wiring::WiringView* view = dlg.Controller().View();
        ASSERT_NE(view, nullptr);
        auto* figure = dynamic_cast<wiring::FigureView*>(view);
        ASSERT_NE(figure, nullptr);
        // The first box of path 0 is at rack 0 height 1 in every fixture.
        const wiring::WiringCell* cell = figure->Cell(3002);
        ASSERT_NE(cell, nullptr);
        const wxPoint at = dlg.Figure()->CalcScrolledPosition(wxPoint(cell->rect.x + 100, cell->rect.y + 5));
        const wxPoint screen = dlg.Figure()->ClientToScreen(at);
        const auto red = [&] { return probe::count(probe::capture(w), 0, 0, w.w, w.h, {255, 0, 0}, 8); };
        const int dotted = red();
        probe::click(screen.x, screen.y);
        EXPECT_TRUE(seen([&] { return figure->SelectId() == 3002; })) << f.name;
        EXPECT_EQ(dlg.text(1014), std::to_string(model->GetENC_SelectDrive_Cable_Path(0, 1, 0)));
        EXPECT_EQ(dlg.text(1022), std::to_string(model->GetENC_SelectDrive_Cable_Rack(0, 1, 0)));
        // The highlighted cell on the screen: most of its 300 x 20 pixels orange.
        EXPECT_TRUE(seen([&] {
            return probe::count(probe::capture(w), 0, 0, w.w, w.h, {255, 165, 0}, 8) > 4000;
        })) << f.name;
        // Its controller-0 cable from the controller is drawn solid, 2 pixels wide.
        EXPECT_TRUE(seen([&] { return red() > dotted + 40; })) << f.name << ": " << dotted << " red pixels before";
        probe::save(probe::capture(w), "wiring_" + std::string(f.name) + "_selected");

        // Every control shown lies inside the dialog, Path4 to Path7 too
        // when the DKB option is on.
        const platform::Size client = dlg.clientSize();
        for (int id : dlg.controlIds()) {
            const platform::Rect r = dlg.rect(id);
            if (id > 0 && dlg.isShown(id)) {
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.right() <= client.w && r.bottom() <= client.h)
                    << f.name << " control " << id;
            }
        }
        if (f.code == 13) {
            EXPECT_EQ(dlg.isShown(1034), f.dkb == 1) << f.name;
        }

        // The serial check box, a push button that stays pressed while
        // checked: a real click rewrites the cell texts.
        auto* serial = dynamic_cast<platform::wx::PaintedButton*>(dlg.window(1026));
        ASSERT_NE(serial, nullptr);
        EXPECT_FALSE(serial->isLatched());
        const wxPoint button = serial->ClientToScreen(wxPoint(serial->GetSize().x / 2, serial->GetSize().y / 2));
        probe::click(button.x, button.y);
        EXPECT_TRUE(seen([&] {
            return serial->isLatched() && figure->Cell(3002)->text.find('/') != std::string::npos;
        })) << f.name
            << ": " << figure->Cell(3002)->text;
        EXPECT_TRUE(dlg.Controller().IsChecked(1026));
        probe::save(probe::capture(w), "wiring_" + std::string(f.name) + "_serials");
        // With the serials, the longest texts: every one shows whole; a
        // figure wider than its window has a bar of full thickness.
        dlg.Figure()->Refresh();
        dlg.Figure()->Update();
        EXPECT_EQ(probe::cutTexts(&dlg), std::vector<std::string>{}) << f.name;
        for (int thickness : probe::horizontalBarThicknesses(&dlg)) EXPECT_GE(thickness, 10) << f.name;
        if (f.racks == 10) {
            EXPECT_EQ(probe::horizontalBarThicknesses(&dlg).size(), 1u) << f.name;
        }

        // Esc and Enter do nothing, also with the focus on a check box;
        // End closes the dialog.
        EXPECT_TRUE(seen([&] { return wxWindow::FindFocus() == serial; })) << f.name;
        probe::key(XK_Escape);
        probe::key(XK_Return);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(400);
        while (std::chrono::steady_clock::now() < until) wxTheApp->Yield(true);
        EXPECT_TRUE(dlg.IsModal()) << f.name;
        EXPECT_TRUE(dlg.Controller().IsChecked(1026)) << f.name;
        EXPECT_TRUE(serial->isLatched()) << f.name;
        wxWindow* end = dlg.window(1024);
        ASSERT_NE(end, nullptr);
        const wxPoint endAt = end->ClientToScreen(wxPoint(end->GetSize().x / 2, end->GetSize().y / 2));
        probe::click(endAt.x, endAt.y);
        EXPECT_TRUE(seen([&] { return !dlg.IsModal(); })) << f.name;
    });
    EXPECT_TRUE(looked);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
}

INSTANTIATE_TEST_SUITE_P(Families, WiringOnScreen, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
