// The LAN connection dialog on a real display, opened by a real click on the
// enterprise configuration dialog's LAN button: two pairs with a duplicated
// SVP and one pair in the 2CBX-2CTL configuration, in both languages, and a
// real click on a hub port that narrows the figure.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/utils.h>

#include "canvas_checks.h"
#include "plugin/common/config_views_wx.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/library.h"
#include "plugin/voks/const_ctrl_voks.h"
#include "plugin/voks/const_voks_views.h"
#include "plugin/voks/lan_dlg_wx.h"
#include "step_script.h"
#include "tests/plugin/common/kit/dialog_kit.h"
#include "tests/support/plugin_screen.h"
#include "tests/support/recording_canvas.h"
#include "wx_environment.h"
#include "x11_probe.h"

using namespace plugin;

namespace {

using probe::pump;

// Opens the LAN connection dialog from a running configuration dialog and checks it through screen
// captures, its controller's state, and real clicks and keys. Each test calls openLan, whose step
// script prepares the pairs, clicks the LAN button and hands the shown LAN dialog to the test's
// callback. The callback runs while the configuration dialog is still modal underneath, so it has
// to close the LAN dialog itself: the last step waits for that before it ends the outer dialog and
// lets openLan return.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_plugin_lan_test"));

constexpr probe::Rgb dialogBackground{0x6E, 0x6F, 0x6E};
constexpr probe::Rgb paneBackground{0x80, 0x80, 0x80};
constexpr probe::Rgb cableEdge{0x00, 0x36, 0x6C};
constexpr probe::Rgb pairLink{0xFA, 0x1E, 0x05};

std::unique_ptr<CConstCtrl> makeModel()
{
    return std::make_unique<voks::CConstCtrlVOKS>(createLogicalView<CConstLogiVOKSView>,
                                                  createPhysicalView<CConstPhysiVOKSView>);
}

// Fills the wiring entry of the model table with a function that leaves the model alone and
// reports 0.
int noWiring(CConstCtrl&, void*)
{
    return 0;
}

// Swaps in a model table of its own, so that code 0x100 leads to the enterprise model and to
// runLanVOKSDialog, the dialog under test.
class EnterpriseDlg : public CConstDlg {
public:
    using CConstDlg::CConstDlg;
    const ModelTableRow* GetModelTable() const override
    {
        // Static, because the caller receives a pointer into the table and uses it after the call.
        // The row with code 0 and null entries closes it.
        static const ModelTableRow table[] = {{0x100, makeModel, noWiring, runLanVOKSDialog, nullptr},
                                              {0, nullptr, nullptr, nullptr, nullptr}};
        return table;
    }
    void OnInitDialog() override
    {
        // Set before the base class initialises, so that its work already finds the normal colour
        // in m_colorEdit.
        m_colorEdit = m_colorNormal;
        CConstDlg::OnInitDialog();
    }
};

using Screen = testing_support::PluginScreen<>;

// Runs the event loop until `condition` holds (true) or 30 s have passed.
bool pumpUntil(const std::function<bool()>& condition)
{
    // The steady clock keeps a change of the system time from cutting the wait short or stretching
    // it.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The condition is tested before the deadline, so one that already holds returns true at once
    // without running the event loop.
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        pump(std::chrono::milliseconds(50));
    }
    return true;
}

void clickOn(wxWindow* w, wxPoint at)
{
    // The point is given in the window's client coordinates, while the probe clicks in screen
    // coordinates.
    const wxPoint p = w->ClientToScreen(at);
    probe::click(p.x, p.y);
}

LanDlgWindow* lanDialog()
{
    // Asking for a modal dialog leaves out a window that has already ended but is still in
    // wxTopLevelWindows until it is destroyed. The script's last step relies on this to see the
    // dialog gone.
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<LanDlgWindow*>(w); d && d->IsModal()) return d;
    return nullptr;
}

// The LAN dialog on the screen and painted, or null.
LanDlgWindow* shownLanDialog(probe::PaintedCheck& painted)
{
    LanDlgWindow* d = lanDialog();
    if (d == nullptr) return nullptr;
    const auto w = probe::find(d->GetTitle().utf8_string());
    // The painted check is consulted only once the window is found on the screen. The caller
    // passes the same check object on each poll.
    return w && painted(*w) ? d : nullptr;
}

// Pixels of a colour inside a pane of a capture of the dialog.
int inPane(const wxImage& shot, LanDlgWindow& dlg, int placeholder, probe::Rgb colour)
{
    wxWindow* pane = dlg.pane(placeholder);
    // The capture starts at the dialog's client origin, so the pane's screen position is made
    // relative to it. A pane at screen x 340 in a dialog whose client area starts at 300 is
    // counted from column 40.
    const wxPoint at = pane->GetScreenPosition() - dlg.ClientToScreen(wxPoint(0, 0));
    const wxSize size = pane->GetSize();
    return probe::count(shot, at.x, at.y, size.x, size.y, colour, 8);
}

// Opens the configuration dialog, clicks its LAN button, and runs `look` on the
// shown LAN dialog; the step that never came, or empty.
std::string openLan(int language, int pairs, bool twoCtl, const std::function<void(LanDlgWindow&)>& look)
{
    // Declared before the dialog, so the settings, io and chooser it lends are destroyed after it.
    Screen s(language);
    ConstDlgWindow dlg(
        nullptr, {0x100, s.settings.get(), "", nullptr},
        [](platform::DialogSurface& surface, ConstDlgWindows& w, ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
            return std::make_unique<EnterpriseDlg>(surface, w, io);
        },
        s.io, s.chooser);
    // Each dialog has its own check and colour: the dialog background for the configuration
    // dialog, the pane grey for the LAN dialog.
    auto configPainted = std::make_shared<probe::PaintedCheck>(dialogBackground);
    auto lanPainted = std::make_shared<probe::PaintedCheck>(paneBackground);
    probe::StepScript script({
        {"the configuration dialog is shown",
         [&] {
             const auto w = dlg.IsModal() ? probe::find(dlg.GetTitle().utf8_string()) : std::nullopt;
             return w && (*configPainted)(*w);
         },
         [&] {
             // The pairs as Base builds them from the counts; one pair is the default.
             if (pairs > 1) {
                 CConstCtrl& model = *dlg.controller().m_pConstCtrl;
                 // For pairs = 3 this asks for 6 DKC and 4 KVH, and passes the model's present KVN
                 // count back unchanged.
                 const UnitCountMap counts =
                     plugin_testkit::counts({{UnitMapKey(0, 0, TYPE_DKC), 2 * pairs},
                                             {UnitMapKey(0, 0, TYPE_KVH), 4},
                                             {UnitMapKey(0, 0, TYPE_KVN), model.GetKvnCount()}});
                 // A failed assertion leaves only this lambda, so the LAN button is then not
                 // clicked.
                 ASSERT_EQ(model.ApplyUnitCounts(counts, pairs), 0);
             }
             if (twoCtl) {
                 // The box is set first because the handler called next is to find the new state.
                 dlg.setCheck(cid::PAIR_2CTL, 1);
                 dlg.controller().OnPair2Ctl();
             }
             // The middle of the button in screen coordinates: a left edge at 100 and a width of
             // 60 give a click at x 130.
             const wxRect r = dlg.window(cid::LAN)->GetScreenRect();
             probe::click(r.x + r.width / 2, r.y + r.height / 2);
         }},
        {"the LAN dialog is shown", [&] { return shownLanDialog(*lanPainted) != nullptr; },
         [&] {
             // The check above can pass on the first painted pixels, so the figure gets a little
             // longer to finish before it is captured.
             pump(std::chrono::milliseconds(200));
             look(*lanDialog());
         }},
        {"the LAN dialog is gone", [&] { return lanDialog() == nullptr; }, [&] { dlg.endDialog(2); }},
    });
    // Blocks until the last step ends the dialog. The steps run meanwhile, inside the modal loop.
    dlg.runModal();
    return script.failed();
}

std::string languageName(int language)
{
    return language == 1 ? "english" : "japanese";
}

void closeWithEnd(LanDlgWindow& lan)
{
    // A callback calls this last, as the dialog it was given goes away after the click.
    wxWindow* end = lan.window(lanid::CLOSE);
    clickOn(end, wxPoint(end->GetSize().x / 2, end->GetSize().y / 2));
}

} // namespace

TEST(PluginLanOnScreen, TwoPairsWithSvpDuplicationInBothLanguages)
{
    for (int language : {1, 0}) {
        SCOPED_TRACE(languageName(language));
        // Set inside the callback and checked after openLan, because the expectations in the
        // callback would prove nothing if it never ran.
        bool seen = false;
        const std::string failed = openLan(language, 2, false, [&](LanDlgWindow& lan) {
            seen = true;
            const wxImage shot = probe::capture(*probe::find(lan.GetTitle().utf8_string()));
            probe::save(shot, "plugin_lan_two_pairs_svp_" + languageName(language));
            EXPECT_EQ(lan.controller().growth(), 333);
            // The 2CTL box is greyed with two pairs. The one-pair test below expects it enabled.
            EXPECT_FALSE(lan.window(lanid::TWO_CTL)->IsEnabled());
            EXPECT_EQ(lan.getCheck(lanid::SVP), 1);
            EXPECT_GT(inPane(shot, lan, lanid::FRONT_PLACE, cableEdge), 400) << "cables leave both hub boxes";
            EXPECT_GT(inPane(shot, lan, lanid::REAR_PLACE, cableEdge), 400) << "cables leave every CTL";
            // The link colour has to be missing to the last pixel here, while the one-pair 2CTL
            // test wants more than 40 pixels of it in the same pane.
            EXPECT_EQ(inPane(shot, lan, lanid::REAR_PLACE, pairLink), 0) << "no pair link";
            closeWithEnd(lan);
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(failed, "");
    }
}

TEST(PluginLanOnScreen, ThreePairsLabelsStayApartAndWholeInBothLanguages)
{
    for (int language : {1, 0}) {
        SCOPED_TRACE(languageName(language));
        bool seen = false;
        const std::string failed = openLan(language, 3, false, [&](LanDlgWindow& lan) {
            seen = true;
            const wxImage shot = probe::capture(*probe::find(lan.GetTitle().utf8_string()));
            probe::save(shot, "plugin_lan_three_pairs_" + languageName(language));
            EXPECT_EQ(lan.controller().pairsInUse(), 3);
            // The texts that did not fit come back as a list, so comparing with an empty one makes
            // a failure print which labels were cut.
            EXPECT_EQ(probe::cutTexts(&lan), std::vector<std::string>{});
            // The labels of each pane are fitted, every CTL's on the rear, and no two share a pixel.
            int dkcs = 0;
            for (const auto& u : *lan.controller().m_Model.m_pUnitList)
                if (u->kind() == KIND_DKC) ++dkcs;
            // Two DKC for each of the three pairs. The smallest label count below, 2 * 6 = 12,
            // rests on this number.
            EXPECT_EQ(dkcs, 6);
            for (const auto& [place, prefix, least] : {std::tuple{lanid::FRONT_PLACE, " DKC #", 2 * dkcs},
                                                       std::tuple{lanid::REAR_PLACE, "KVN #", 2 * dkcs}}) {
                std::vector<platform::PlacedText> labels;
                // Only texts that begin with the prefix are compared, and the leading space in "
                // DKC #" is part of the match.
                for (const platform::PlacedText& t : lan.pane(place)->placedTexts())
                    if (t.text.starts_with(prefix)) labels.push_back(t);
                EXPECT_GE(static_cast<int>(labels.size()), least) << prefix;
                // Starting k after i compares each pair of labels once and no label with itself:
                // 12 labels make 66 comparisons.
                for (std::size_t i = 0; i < labels.size(); ++i)
                    for (std::size_t k = i + 1; k < labels.size(); ++k) {
                        const platform::Rect a = labels[i].room, b = labels[k].room;
                        // Two rooms overlap only if they do so in both directions. The comparisons
                        // are strict, so a label ending at x 50 beside one starting at x 50
                        // passes.
                        EXPECT_FALSE(a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom())
                            << labels[i].text << " " << platform::toString(a) << " and " << labels[k].text << " "
                            << platform::toString(b);
                    }
            }
            closeWithEnd(lan);
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(failed, "");
    }
}

TEST(PluginLanOnScreen, OnePairWithTwoCtlInBothLanguages)
{
    for (int language : {1, 0}) {
        SCOPED_TRACE(languageName(language));
        bool seen = false;
        const std::string failed = openLan(language, 1, true, [&](LanDlgWindow& lan) {
            seen = true;
            const wxImage shot = probe::capture(*probe::find(lan.GetTitle().utf8_string()));
            probe::save(shot, "plugin_lan_one_pair_2ctl_" + languageName(language));
            EXPECT_TRUE(lan.window(lanid::TWO_CTL)->IsEnabled());
            EXPECT_EQ(lan.getCheck(lanid::TWO_CTL), 1);
            // The callback gets here only after OnPair2Ctl ran in the configuration dialog, so the
            // link shows that the setting reached this figure.
            EXPECT_GT(inPane(shot, lan, lanid::REAR_PLACE, pairLink), 40) << "the pair link is drawn";
            closeWithEnd(lan);
        });
        EXPECT_TRUE(seen);
        EXPECT_EQ(failed, "");
    }
}

TEST(PluginLanOnScreen, ARealClickOnAHubPortNarrowsTheFigure)
{
    bool seen = false;
    const std::string failed = openLan(1, 2, false, [&](LanDlgWindow& lan) {
        seen = true;
        const std::string title = lan.GetTitle().utf8_string();
        const wxImage before = probe::capture(*probe::find(title));
        // Counts of the whole figure, taken before the click as the yardstick for the narrowed
        // one.
        const int frontBefore = inPane(before, lan, lanid::FRONT_PLACE, cableEdge);
        const int rearBefore = inPane(before, lan, lanid::REAR_PLACE, cableEdge);
        // DKC 0's port on the lower hub box's panel: upper row, column 1.
        const CUnitStatic& cell = lan.controller().m_pFrontView->m_Cells[0];
        clickOn(lan.pane(lanid::FRONT_PLACE), wxPoint(cell.m_Rect.x + 292, cell.m_Rect.y + 12));
        // The click travels through the X server and the event loop, so the selection is waited
        // for and not read at once.
        ASSERT_TRUE(pumpUntil([&] { return lan.controller().m_Model.m_Selected.unit != nullptr; }));
        // The model's selection changes before the panes are redrawn, hence the pause before the
        // capture.
        pump(std::chrono::milliseconds(300));
        const wxImage after = probe::capture(*probe::find(title));
        probe::save(after, "plugin_lan_hub_port_chosen");
        // Less than a third must remain: with 900 edge pixels before the click, at most 299 after
        // it.
        EXPECT_LT(inPane(after, lan, lanid::FRONT_PLACE, cableEdge), frontBefore / 3);
        EXPECT_LT(inPane(after, lan, lanid::REAR_PLACE, cableEdge), rearBefore / 3);
        EXPECT_GT(inPane(after, lan, lanid::REAR_PLACE, cableEdge), 0) << "DKC 0's cable stays";
        // F1 from the clicked pane reaches the dialog, which clears the selection.
        probe::key(XK_F1);
        ASSERT_TRUE(pumpUntil([&] { return lan.controller().m_Model.m_Selected.unit == nullptr; }));
        // A click on a DKC, then on the dialog beside the panes, brings the whole figure back.
        const CUnitStatic& dkc = lan.controller().m_pRearView->m_Cells[0][0];
        // Ten pixels inside the DKC's top left corner, to make a new selection that the next click
        // can clear.
        clickOn(lan.pane(lanid::REAR_PLACE), wxPoint(dkc.m_Rect.x + 10, dkc.m_Rect.y + 10));
        ASSERT_TRUE(pumpUntil([&] { return lan.controller().m_Model.m_Selected.unit != nullptr; }));
        // Four pixels in from the top right corner of the client area, which hits the dialog
        // itself and not a pane.
        clickOn(&lan, wxPoint(lan.GetClientSize().x - 4, 4));
        ASSERT_TRUE(pumpUntil([&] { return lan.controller().m_Model.m_Selected.unit == nullptr; }));
        probe::key(XK_Escape);
        // A swallowed key changes nothing that could be waited for, so the dialog gets a fixed
        // time in which it would have closed.
        pump(std::chrono::milliseconds(200));
        EXPECT_TRUE(lan.IsModal()) << "Escape is swallowed";
        closeWithEnd(lan);
    });
    EXPECT_TRUE(seen);
    EXPECT_EQ(failed, "");
}
