// The plug-ins' cable-figure dialogs on a real display, opened by a real click
// on the configuration dialog's Cable Figure button: the enterprise figure in
// both languages with real clicks on DKC-0, a CHB port and a drive box, and
// the newer family's HN, MN, S1N and MH4 figures.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>

#include <X11/keysym.h>

#include <wx/app.h>
#include <wx/display.h>
#include <wx/utils.h>

#include "canvas_checks.h"
#include "platform/wx/canvas_panel.h"
#include "plugin/common/config_views_wx.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/input_dlgs.h"
#include "plugin/common/library.h"
#include "plugin/common/wiring_dlg_wx.h"
#include "plugin/common/wiring_view.h"
#include "plugin/kelda/const_kelda_views.h"
#include "plugin/kelda/kelda_variants.h"
#include "plugin/kelda/wiring_kelda_dlg.h"
#include "plugin/voks/const_ctrl_voks.h"
#include "plugin/voks/const_voks_views.h"
#include "plugin/voks/wiring_voks_dlg.h"
#include "step_script.h"
#include "tests/plugin/common/kit/dialog_kit.h"
#include "tests/support/plugin_screen.h"
#include "wx_environment.h"
#include "x11_probe.h"

using namespace plugin;

namespace {

using probe::pump;

// Registered during static initialization, so it is in place before RUN_ALL_TESTS; GoogleTest
// takes ownership and deletes it, hence no delete here.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_plugin_wiring_test"));

// Handed to the PaintedCheck in Shown, which decides whether a dialog has been drawn yet.
constexpr probe::Rgb background{0x6E, 0x6F, 0x6E};
constexpr probe::Rgb red{0xFF, 0, 0};

// A plain function, so that its address can stand in the model table; each call builds a fresh
// model and hands its ownership to the caller.
std::unique_ptr<CConstCtrl> enterpriseModel()
{
    return std::make_unique<voks::CConstCtrlVOKS>(createLogicalView<CConstLogiVOKSView>,
                                                  createPhysicalView<CConstPhysiVOKSView>);
}

// Differs from the base dialog only in its model table, which ties the one model code to its model
// factory and to the function that runs the wiring dialog.
class EnterpriseDlg : public CConstDlg {
public:
    using CConstDlg::CConstDlg;
    const ModelTableRow* GetModelTable() const override
    {
        // Static, because the caller gets a bare pointer that must outlive the call. The pointer
        // carries no length, so the row with code 0 and null entries marks the end.
        static const ModelTableRow table[] = {
            {voks::VOKS_MODEL_CODE, enterpriseModel, voks::runWiringVOKSDlg, nullptr, nullptr},
            {0, nullptr, nullptr, nullptr, nullptr}};
        return table;
    }
};

// Picks the dialog class by model code: VOKS_MODEL_CODE gives EnterpriseDlg, and any other code
// gives the newer family's dialog. The lambdas capture nothing, so the code itself does not travel
// with the maker; the variant is settled by the same code being passed to start().
ConstDlgMaker makerFor(int code)
{
    if (code == voks::VOKS_MODEL_CODE)
        return [](platform::DialogSurface& s, ConstDlgWindows& w, ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
            return std::make_unique<EnterpriseDlg>(s, w, io);
        };
    return [](platform::DialogSurface& s, ConstDlgWindows& w, ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
        return std::make_unique<kelda::CConstKELDADlg>(
            s, w, io,
            kelda::variantTable<createLogicalView<CConstLogiKELDAView>, createPhysicalView<CConstPhysiKELDAView>,
                                createLogicalView<CConstLogiKELDAMH4View>, kelda::runWiringKELDADlg>());
    };
}

// One test run's surroundings in one language. The name "KVN" set here is what the wiring dialog
// is later expected to show in its KVN field. The destructor puts the global PluginLanguage back
// to 1, so that a Japanese run does not leak into whatever test follows.
struct Screen : testing_support::PluginScreen<> {
    explicit Screen(int language) : PluginScreen(language) { settings.setKvnName("KVN"); }
    ~Screen() { PluginLanguage = 1; }
};

// Finds the open wiring dialog among the application's top-level windows. It gives null both
// before the dialog is opened and after its modal loop has ended, so the scripts use it to wait
// for either.
WiringDlgWindow* wiringDialog()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<WiringDlgWindow*>(top); d && d->IsModal()) return d;
    return nullptr;
}

// A real click in the middle of a window.
void clickOn(wxWindow* w)
{
    // Screen coordinates, since the click goes through the display and not to the window object. A
    // window at x 100 with width 81 is clicked at 100 + 40 = 140.
    const wxRect r = w->GetScreenRect();
    probe::click(r.x + r.width / 2, r.y + r.height / 2);
}

// The dialog's window on the screen: the one of its title where its client
// area is (the configuration dialog of a variant without a title text has the
// same title; a window manager's frame lies around the client area).
std::optional<probe::Window> windowOf(wxDialog& d)
{
    // The client area's origin on the screen is the reference, because the window sought is the
    // one without the frame.
    const wxPoint at = d.ClientToScreen(wxPoint(0, 0));
    const wxSize size = d.GetClientSize();
    // Position and width may each be off by up to 2 pixels; the height is not compared. With a
    // client origin of (300, 200), a window of the same title at (301, 199) matches and one at
    // (310, 200) does not.
    for (const probe::Window& w : probe::findAll(d.GetTitle().utf8_string()))
        if (std::abs(w.x - at.x) <= 2 && std::abs(w.y - at.y) <= 2 && std::abs(w.w - size.x) <= 2) return w;
    return std::nullopt;
}

// Whether a modal dialog's window is on the screen and painted.
struct Shown {
    bool operator()(wxDialog* d)
    {
        // Null is a normal input: the scripts pass the result of wiringDialog() straight in while
        // the dialog is still to come.
        if (d == nullptr || !d->IsModal()) return false;
        const auto w = windowOf(*d);
        return w && painted(*w);
    }
    probe::PaintedCheck painted{background};
};

// The figure's cells as their tool tips tell them: the box around the points
// showing each tip, found on a grid of `step` pixels.
std::map<std::string, platform::Rect> cellsByTip(WiringFigure& figure, int step = 4)
{
    // Keyed by the tip text, so two cells with the same tip would merge into one box; the look-ups
    // by tipOf rely on tips that differ from cell to cell.
    std::map<std::string, platform::Rect> cells;
    const platform::Size d = figure.GetDiagramSize();
    for (int y = 0; y < d.h; y += step)
        for (int x = 0; x < d.w; x += step) {
            const std::string tip = figure.GetToolTipAt({x, y});
            if (tip.empty()) continue;
            auto [it, added] = cells.try_emplace(tip, platform::Rect{x, y, 1, 1});
            platform::Rect& r = it->second;
            if (added) continue;
            // The far edges are worked out before r.x and r.y move, as the width and height are
            // rebuilt from them. A cell covering x 41 to 58, scanned in steps of 4, is hit at 44,
            // 48, 52 and 56 and ends as x 44, width 13: a little smaller than the cell itself.
            const int right = std::max(r.x + r.w, x + 1), bottom = std::max(r.y + r.h, y + 1);
            r.x = std::min(r.x, x);
            r.y = std::min(r.y, y);
            r.w = right - r.x;
            r.h = bottom - r.y;
        }
    return cells;
}

// Rebuilds the text the figure shows as a unit's tool tip, to serve as the key into the cellsByTip
// result. If the view's tip format changes, this must change with it, or no cell is found.
std::string tipOf(const CConstCtrl& model, const CConstData& unit)
{
    return model.GetUnitCaption(unit) + "/" + unit.m_BoxCode;
}

// A point of the figure on the screen, scrolled into sight first.
wxPoint onScreen(WiringDlgWindow& dlg, platform::Point doc)
{
    platform::wx::CanvasPanel& panel = *dlg.viewPanel();
    wxPoint client = panel.CalcScrolledPosition(wxPoint(doc.x, doc.y));
    const wxSize size = panel.GetClientSize();
    // The view is left alone when the point is already visible, so that a click does not
    // needlessly shift the figure.
    if (client.x < 0 || client.y < 0 || client.x >= size.x || client.y >= size.y) {
        // Puts the point near the middle of the view: for doc.y 900 and a view 600 high it scrolls
        // to 600, leaving the point at 300. Scroll counts in scroll units, so passing pixels
        // relies on a unit of one pixel.
        panel.Scroll(std::max(0, doc.x - size.x / 2), std::max(0, doc.y - size.y / 2));
        pump(std::chrono::milliseconds(100));
        // Worked out again because the offset has changed, and near the figure's edge the view may
        // stop short of the position asked for.
        client = panel.CalcScrolledPosition(wxPoint(doc.x, doc.y));
    }
    return panel.ClientToScreen(client);
}

// The pause lets pending repaints reach the display before the capture. The result of windowOf is
// dereferenced unchecked, so the dialog must already be on the screen; the scripts call this only
// after a Shown step has passed.
wxImage shotOf(wxDialog& d)
{
    pump(std::chrono::milliseconds(200));
    return probe::capture(*windowOf(d));
}

// Pixels of one colour inside a figure rectangle of a screenshot of the dialog.
int countIn(WiringDlgWindow& dlg, const wxImage& shot, platform::Rect doc, probe::Rgb colour)
{
    platform::wx::CanvasPanel& panel = *dlg.viewPanel();
    // From figure to screen to the dialog's client area, which is where the screenshot starts: a
    // point at screen (310, 240) in a dialog at (300, 200) is pixel (10, 40) of the shot. The
    // current scroll offset is used, so the view must not have scrolled since the shot was taken.
    const wxPoint at =
        panel.ClientToScreen(panel.CalcScrolledPosition(wxPoint(doc.x, doc.y))) - dlg.ClientToScreen(wxPoint(0, 0));
    return probe::count(shot, at.x, at.y, doc.w, doc.h, colour);
}

} // namespace

// Each script step is a name, a condition to wait for and an action to take once it holds. The
// script is built before runModal, which blocks until the last action ends the configuration
// dialog, so the checks happen inside the modal loop.
TEST(PluginWiringOnScreen, TheEnterpriseFigureAnswersRealClicks)
{
    for (int language : {1, 0}) {
        const std::string lang = language == 1 ? "_english" : "_japanese";
        SCOPED_TRACE(lang);
        Screen s(language);
        ConstDlgWindow dlg(nullptr, s.start(voks::VOKS_MODEL_CODE), makerFor(voks::VOKS_MODEL_CODE), s.io, s.chooser);
        Shown shown;
        // These carry findings from one step to later ones. The lambdas capture them by reference,
        // so they are declared ahead of the script and outlive it.
        WiringDlgWindow* wiring = nullptr;
        CConstCtrl* model = nullptr;
        const CConstData* dkc0 = nullptr;
        const CConstData* box = nullptr;
        std::map<std::string, platform::Rect> cells;
        wxImage before;
        std::string systemTotal;
        int startX = 0, startY = 0;
        wxPoint boxAt;
        wxSize viewBefore;
        probe::StepScript script({
            {"configuration dialog shown", [&] { return shown(&dlg); },
             [&] {
                 model = dlg.controller().m_pConstCtrl.get();
                 // Two kinds of CHB on DKC 0 and its partner, mirrored.
                 for (int dkc : {0, 1}) {
                     // Set before the Cable Figure button is clicked, so that the figure opens
                     // with these CHBs already in place.
                     model->m_ChbKinds[dkc][0][0] = 1;
                     model->m_ChbKinds[dkc][1][0] = 4;
                     model->m_ChbKinds[dkc][0][1] = 2;
                 }
                 clickOn(dlg.window(cid::WIRING));
             }},
            {"wiring dialog shown", [&] { return shown(wiring = wiringDialog()); },
             [&] {
                 probe::save(shotOf(*wiring), "plugin_wiring_enterprise" + lang);
                 EXPECT_EQ(wiring->text(wid::DB_SELECTED_TOTAL), "0");
                 EXPECT_EQ(wiring->text(wid::KVN_SELECTED_TOTAL), "0");
                 // Kept as the upper bound for the selected total once DKC-0 is chosen.
                 systemTotal = wiring->text(wid::DB_SYSTEM_TOTAL);
                 EXPECT_NE(systemTotal, "0");
                 EXPECT_EQ(wiring->text(wid::KVN), "KVN");
                 cells = cellsByTip(*wiring->controller().m_pView);
                 for (const auto& u : *model->m_pUnitList) {
                     if (u->kind() == KIND_DKC && u->m_Number == 0) dkc0 = u.get();
                     // Takes the first drive box that has a cell in the figure; a unit without a
                     // tool tip cell could not be clicked.
                     if (u->isDriveBox() && box == nullptr && cells.count(tipOf(*model, *u)) != 0) box = u.get();
                 }
                 // Keys reach the view, which has the focus: Page Up scrolls it up,
                 // Escape is swallowed.
                 wiring->viewPanel()->GetViewStart(&startX, &startY);
                 // Sent ahead of Page Up on purpose: once the scroll is seen, Escape has been
                 // handled too, so the dialog still being modal shows that it was swallowed. The
                 // view must open scrolled down, or Page Up could not lower its offset.
                 probe::key(XK_Escape);
                 probe::key(XK_Prior);
             }},
            {"Page Up scrolled the view",
             [&] {
                 int x = 0, y = 0;
                 wiring->viewPanel()->GetViewStart(&x, &y);
                 return y < startY;
             },
             [&] {
                 EXPECT_TRUE(wiring->IsModal()) << "Escape ends nothing";
                 probe::key(XK_Next);
                 // Tab plays the same part for Page Down: when the focus has left the view, the
                 // key before it has been dealt with and the scroll position can be checked.
                 probe::key(XK_Tab);
             }},
            {"Tab left the view", [&] { return wxWindow::FindFocus() != wiring->viewPanel(); },
             [&] {
                 int x = 0, y = 0;
                 wiring->viewPanel()->GetViewStart(&x, &y);
                 EXPECT_EQ(y, startY) << "Page Down back to the bottom";
                 clickOn(wiring->window(wid::dkcButton(0)));
             }},
            {"DKC-0 selected", [&] { return wiring->text(wid::DB_SELECTED_TOTAL) != "0"; },
             [&] {
                 EXPECT_EQ(wiring->getCheck(wid::dkcButton(0)), 1);
                 EXPECT_EQ(wiring->getCheck(wid::ALL_DKCS), 0);
                 EXPECT_LE(std::stoi(wiring->text(wid::DB_SELECTED_TOTAL)), std::stoi(systemTotal));
                 probe::save(shotOf(*wiring), "plugin_wiring_enterprise_dkc0" + lang);
                 // A failing ASSERT leaves only this lambda, not the test. The click below is then
                 // skipped, and the next step's condition stays unmet.
                 ASSERT_NE(dkc0, nullptr);
                 ASSERT_EQ(cells.count(tipOf(*model, *dkc0)), 1u);
                 // CTL 0's port cell 0 holds CHB slot 0; its first port.
                 const platform::Rect c = cells[tipOf(*model, *dkc0)];
                 // Offsets from the cell's scanned corner: a corner at (100, 200) gives the point
                 // (150, 288).
                 const wxPoint p = onScreen(*wiring, {c.x + 42 + 8, c.y + 68 + 20});
                 probe::click(p.x, p.y);
             }},
            {"CHB port chosen", [&] { return model->m_Selected.unit == dkc0 && (dkc0->m_Select[1] & 0x20) != 0; },
             [&] {
                 // Choosing a single port replaces the choice of the whole DKC, so its button is
                 // released.
                 EXPECT_EQ(wiring->getCheck(wid::dkcButton(0)), 0);
                 probe::save(shotOf(*wiring), "plugin_wiring_enterprise_chb_port" + lang);
                 // The chosen port's label is fitted to its box and shows whole.
                 const std::unique_ptr<CWiringView> view = voks::CreateWiringVOKSView();
                 // A second view on the same model supplies the expected label, so the test need
                 // not spell it out for each language.
                 view->SetModel(model);
                 const std::string label = view->GetPortLabel(0, 0, 0, 0);
                 ASSERT_FALSE(label.empty());
                 const auto& placed = wiring->viewPanel()->placedTexts();
                 EXPECT_NE(std::find_if(placed.begin(), placed.end(),
                                        [&](const platform::PlacedText& t) { return t.text == label && t.whole; }),
                           placed.end())
                     << label;
                 EXPECT_EQ(probe::cutTexts(wiring), std::vector<std::string>{});
                 ASSERT_NE(box, nullptr);
                 before = shotOf(*wiring);
                 const platform::Rect c = cells[tipOf(*model, *box)];
                 boxAt = onScreen(*wiring, {c.x + c.w / 2, c.y + c.h / 2});
                 // Two moves ensure real pointer motion inside the figure, even if the pointer
                 // already rested on the spot; the tool tip is awaited before the click.
                 probe::moveTo(boxAt.x + 3, boxAt.y);
                 probe::moveTo(boxAt.x, boxAt.y);
             }},
            {"the box's tool tip",
             [&] { return wiring->viewPanel()->GetToolTipText().utf8_string() == tipOf(*model, *box); },
             [&] { probe::click(boxAt.x, boxAt.y); }},
            {"drive box chosen", [&] { return model->m_Selected.unit == box; },
             [&] {
                 const wxImage after = shotOf(*wiring);
                 probe::save(after, "plugin_wiring_enterprise_drive_box" + lang);
                 // The scanned box lies up to a grid step inside the cell's edges.
                 platform::Rect clicked = cells[tipOf(*model, *box)];
                 clicked = {clicked.x - 4, clicked.y - 4, clicked.w + 8, clicked.h + 8};
                 // More red than one full row of the widened rectangle is asked for, so a single
                 // line across the box would not pass. A scanned width of 13 becomes 21, and at
                 // least 22 red pixels are needed.
                 EXPECT_GT(countIn(*wiring, after, clicked, red), clicked.w) << "the red frame";
                 // Every other drive box of the figure is shaded now.
                 int others = 0, changed = 0;
                 for (const auto& u : *model->m_pUnitList) {
                     if (!u->isDriveBox() || u.get() == box || cells.count(tipOf(*model, *u)) == 0) continue;
                     const platform::Rect r = cells[tipOf(*model, *u)];
                     ++others;
                     const wxPoint at = wiring->viewPanel()->ClientToScreen(wiring->viewPanel()->CalcScrolledPosition(
                                            wxPoint(r.x + r.w / 2, r.y + r.h / 2))) -
                                        wiring->ClientToScreen(wxPoint(0, 0));
                     // Boxes scrolled beyond the shot have no pixel to compare. They still count
                     // in others, which is why one changed box is enough below.
                     if (at.x < 0 || at.y < 0 || at.x >= after.GetWidth() || at.y >= after.GetHeight()) continue;
                     const probe::Rgb a = probe::pixel(before, at.x, at.y), b = probe::pixel(after, at.x, at.y);
                     if (a.r != b.r || a.g != b.g || a.b != b.b) ++changed;
                 }
                 EXPECT_GT(others, 0);
                 EXPECT_GT(changed, 0) << others << " other boxes";
                 // The user may size the dialog; the figure takes the room.
                 EXPECT_TRUE(wiring->HasFlag(wxRESIZE_BORDER));
                 viewBefore = wiring->viewPanel()->GetSize();
                 // The next step waits for the view to grow by exactly these 80 by 40 pixels,
                 // which means the other controls take none of the new room.
                 wiring->SetSize(wiring->GetSize() + wxSize(80, 40));
             }},
            {"the view grew with the dialog",
             [&] { return wiring->viewPanel()->GetSize() == viewBefore + wxSize(80, 40); },
             [&] { wiring->endDialog(IDCANCEL); }},
            {"wiring dialog closed", [&] { return wiringDialog() == nullptr; }, [&] { dlg.endDialog(2); }},
        });
        dlg.runModal();
        EXPECT_TRUE(script.done()) << "stopped at: " << script.failed();
        // No message box may have come up along the way.
        EXPECT_TRUE(s.host.boxes.shown.empty());
    }
}

TEST(PluginWiringOnScreen, AFigureWiderThanTheScreenScrollsWithItsCaptions)
{
    Screen s(1);
    ConstDlgWindow dlg(nullptr, s.start(voks::VOKS_MODEL_CODE), makerFor(voks::VOKS_MODEL_CODE), s.io, s.chooser);
    Shown shown;
    WiringDlgWindow* wiring = nullptr;
    int startX = 0;
    probe::StepScript script({
        {"configuration dialog shown", [&] { return shown(&dlg); },
         [&] {
             // A hub box in the sixth rack makes the figure six racks wide.
             CConstCtrl& model = *dlg.controller().m_pConstCtrl;
             for (const auto& u : *model.m_pUnitList)
                 if (u->m_Type == TYPE_KVN) {
                     // Racks count from 0, so 5 is the sixth. Moving one hub box is enough, and it
                     // must happen before the figure is opened.
                     u->m_Rack = 5;
                     u->m_Slot = 0;
                     break;
                 }
             clickOn(dlg.window(cid::WIRING));
         }},
        {"wiring dialog shown", [&] { return shown(wiring = wiringDialog()); },
         [&] {
             const wxRect area = wxDisplay(0u).GetClientArea();
             EXPECT_EQ(wiring->GetSize().x, area.width) << "cut to the work area";
             // Six racks of 333 pixels make 1998, so the check of the dialog's width above needs a
             // work area narrower than that.
             EXPECT_EQ(wiring->controller().m_pView->GetDiagramSize().w, 6 * 333);
             int y = 0;
             wiring->viewPanel()->GetViewStart(&startX, &y);
             EXPECT_EQ(startX, 0);
             for (int i = 0; i < 3; ++i) probe::key(XK_Right);
         }},
        {"scrolled across",
         [&] {
             int x = 0, y = 0;
             wiring->viewPanel()->GetViewStart(&x, &y);
             return x > startX;
         },
         [&] {
             int x = 0, y = 0;
             wiring->viewPanel()->GetViewStart(&x, &y);
             // The captions lie outside the scrolled view and keep an offset of their own, which
             // must equal the view's, or they would stand over the wrong racks.
             EXPECT_EQ(wiring->stripOffset(), x) << "the captions follow";
             probe::key(XK_Next); // Page Down at the bottom keeps the place across
             pump(std::chrono::milliseconds(100));
             probe::save(shotOf(*wiring), "plugin_wiring_enterprise_wide");
             wiring->endDialog(IDCANCEL);
         }},
        {"wiring dialog closed", [&] { return wiringDialog() == nullptr; }, [&] { dlg.endDialog(2); }},
    });
    dlg.runModal();
    EXPECT_TRUE(script.done()) << "stopped at: " << script.failed();
    EXPECT_TRUE(s.host.boxes.shown.empty());
}

// Runs four models in two languages, each with its own Screen and dialog, so that no selection
// carries over. The name built for a run serves both as the trace text and as the screenshot's
// name.
TEST(PluginWiringOnScreen, NewerFamilyFigures)
{
    struct Case {
        int code;
        const char* name;
    };
    const Case cases[] = {
        {kelda::MODEL_HN, "hn"}, {kelda::MODEL_MN, "mn"}, {kelda::MODEL_S1N, "s1n"}, {kelda::MODEL_MH4, "mh4"}};
    for (const Case& c : cases)
        for (int language : {1, 0}) {
            const std::string name =
                std::string("plugin_wiring_") + c.name + (language == 1 ? "_english" : "_japanese");
            SCOPED_TRACE(name);
            Screen s(language);
            ConstDlgWindow dlg(nullptr, s.start(c.code), makerFor(c.code), s.io, s.chooser);
            Shown shown;
            WiringDlgWindow* wiring = nullptr;
            probe::StepScript script({
                {"configuration dialog shown", [&] { return shown(&dlg); }, [&] { clickOn(dlg.window(cid::WIRING)); }},
                {"wiring dialog shown", [&] { return shown(wiring = wiringDialog()); },
                 [&] {
                     probe::save(shotOf(*wiring), name);
                     // These figures have a single DKC and no KVN field, so the controls for them
                     // must be hidden while the DKC-0 button stays.
                     EXPECT_FALSE(wiring->isShown(wid::KVN));
                     EXPECT_FALSE(wiring->isShown(wid::dkcButton(1)));
                     EXPECT_TRUE(wiring->isShown(wid::dkcButton(0)));
                     EXPECT_NE(wiring->text(wid::DB_SYSTEM_TOTAL), "0");
                     // The next step watches the selected total and not the button, so it passes
                     // only when the click has reached the figure's counts.
                     clickOn(wiring->window(wid::dkcButton(0)));
                 }},
                {"DKC-0 selected", [&] { return wiring->text(wid::DB_SELECTED_TOTAL) != "0"; },
                 [&] { wiring->endDialog(IDCANCEL); }},
                {"wiring dialog closed", [&] { return wiringDialog() == nullptr; }, [&] { dlg.endDialog(2); }},
            });
            dlg.runModal();
            EXPECT_TRUE(script.done()) << "stopped at: " << script.failed();
            EXPECT_TRUE(s.host.boxes.shown.empty());
        }
}
