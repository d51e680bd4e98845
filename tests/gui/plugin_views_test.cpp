// The plug-ins' configuration views in the configuration dialog on a real
// display: the enterprise, HN and MH4 dialogs with both views in both
// languages, the CHB dialog over two rows, a real drag of a unit, and the
// enterprise CHB list of three pairs scrolled by its bar and by keys.
#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <set>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "canvas_checks.h"
#include "platform/core/drag_session.h"
#include "platform/wx/painted_button.h"
#include "plugin/common/config_views_wx.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/const_physi_view.h"
#include "plugin/common/library.h"
#include "plugin/common/logi_table_view.h"
#include "plugin/common/view_frame_window_wx.h"
#include "plugin/kelda/const_kelda_views.h"
#include "plugin/kelda/kelda_variants.h"
#include "plugin/voks/const_ctrl_voks.h"
#include "plugin/voks/const_voks_views.h"
#include "tests/plugin/common/kit/dialog_kit.h"
#include "tests/support/plugin_screen.h"
#include "tests/support/recording_canvas.h"
#include "wx_environment.h"
#include "x11_probe.h"

using namespace plugin;

namespace {

using probe::pump;

// Runs the configuration dialog with its physical and logical views on the screen, feeds it real
// input, and checks captures, fitted texts and the state of the model and the CHB list. whileShown
// runs the dialog modally, calls the test's callback once the window is painted, and ends the
// dialog afterwards if the callback has not. Callbacks reach the two views through the
// controller's frames with viewWindow. They run inside a timer event of the modal loop, so waiting
// for input to take effect means yielding to the application, as whileRunning does.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_plugin_views_test"));

constexpr probe::Rgb background{0x6E, 0x6F, 0x6E};
constexpr probe::Rgb cellColour{0xFA, 0xFA, 0xFA};
constexpr probe::Rgb gold{0xFF, 0xD7, 0x00};

std::unique_ptr<CConstCtrl> enterpriseModel()
{
    // The test kit's model joined to the real enterprise views, so the views are exercised without
    // the enterprise model behind them.
    return std::make_unique<plugin_testkit::DialogModel>(createLogicalView<CConstLogiVOKSView>,
                                                         createPhysicalView<CConstPhysiVOKSView>);
}

// Gives code 0x100 the test kit's model. The other three entries of the row stay null, as these
// tests open nothing through them.
class EnterpriseDlg : public CConstDlg {
public:
    using CConstDlg::CConstDlg;
    const ModelTableRow* GetModelTable() const override
    {
        // Static, since a pointer into the table is handed out. The row with code 0 ends it.
        static const ModelTableRow table[] = {{0x100, enterpriseModel, nullptr, nullptr, nullptr},
                                              {0, nullptr, nullptr, nullptr, nullptr}};
        return table;
    }
    void OnInitDialog() override
    {
        // Comes before the base class's initialisation, which then finds the normal colour in
        // m_colorEdit.
        m_colorEdit = m_colorNormal;
        CConstDlg::OnInitDialog();
    }
};

// The enterprise model itself in place of the stand-in.
class RealEnterpriseDlg : public EnterpriseDlg {
public:
    using EnterpriseDlg::EnterpriseDlg;
    // Only the table is replaced. The colour set in OnInitDialog is inherited.
    const ModelTableRow* GetModelTable() const override
    {
        static const ModelTableRow table[] = {
            {voks::VOKS_MODEL_CODE,
             [] {
                 return std::unique_ptr<CConstCtrl>(std::make_unique<voks::CConstCtrlVOKS>(
                     createLogicalView<CConstLogiVOKSView>, createPhysicalView<CConstPhysiVOKSView>));
             },
             nullptr, nullptr, nullptr},
            {0, nullptr, nullptr, nullptr, nullptr}};
        return table;
    }
};

ConstDlgMaker makerFor(int code)
{
    // Code 0x100 gets the enterprise dialog defined above. Any other code goes to the KELDA
    // dialog, whose variant table holds the HN and MH4 models used here.
    if (code == 0x100)
        return [](platform::DialogSurface& s, ConstDlgWindows& w, ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
            return std::make_unique<EnterpriseDlg>(s, w, io);
        };
    return [](platform::DialogSurface& s, ConstDlgWindows& w, ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
        // The first two factories are the common logical and physical views, the third a logical
        // view of MH4's own.
        return std::make_unique<kelda::CConstKELDADlg>(
            s, w, io,
            kelda::variantTable<createLogicalView<CConstLogiKELDAView>, createPhysicalView<CConstPhysiKELDAView>,
                                createLogicalView<CConstLogiKELDAMH4View>>());
    };
}

struct Screen : testing_support::PluginScreen<> {
    // Assigned in the constructor body, so the PluginScreen base is already complete and cannot
    // overwrite the path afterwards.
    explicit Screen(int language) : PluginScreen(language) { TheApp.m_HelpFilePath = NELK_BIN_DIR; }
};

ConfigViewWindow* viewWindow(DiagramFrame* frame)
{
    // Null comes back for a null frame, for a frame of another type and for an active window that
    // is not a ConfigViewWindow, so callers assert on the result.
    auto* f = dynamic_cast<ViewFrameWindow*>(frame);
    return f ? dynamic_cast<ConfigViewWindow*>(f->activeWindow()) : nullptr;
}

// Runs the dialog; `look` runs once it is shown and painted, with its title.
int whileShown(ConstDlgWindow& dlg, const std::function<void(const std::string&)>& look)
{
    wxTimer timer;
    // Lives beside the timer until runModal returns, because the handler holds both by reference.
    probe::PaintedCheck painted(background);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const std::string title = dlg.GetTitle().utf8_string();
        // The window is looked for only while the dialog is modal, so a poll that comes too early
        // simply waits for the next one.
        const auto w = dlg.IsModal() ? probe::find(title) : std::nullopt;
        if (!(w && painted(*w))) {
            // A one-shot timer started again by hand: there is no further tick once the dialog is
            // painted, so the callback runs once even if it yields to the event loop.
            timer.StartOnce(50);
            return;
        }
        look(title);
        // A failed ASSERT inside the callback returns only from the callback, so the dialog is
        // still ended here and the test does not hang. A callback that ended it already is left
        // alone.
        if (dlg.IsModal()) dlg.endDialog(2);
    });
    // Has to be started before runModal, which does not return until the dialog ends.
    timer.StartOnce(50);
    return dlg.runModal();
}

// Every shown column's heading of the CHB list is fitted inside what the list
// shows, its scroll bars left out, while the list is scrolled to the left.
void expectHeadingsInSight(ConfigViewWindow& logical, const ChbList& list)
{
    // The check compares headings with the visible rectangle, which makes sense only at the left
    // end of the list.
    ASSERT_EQ(list.scrollX, 0);
    const platform::Rect c = list.contentRect();
    for (const ChbList::Column& column : list.columns) {
        // A column of width 0 is not shown and has no heading to look for.
        if (column.width == 0) continue;
        const auto& placed = logical.grid()->placedTexts();
        // A cell may hold the same text as a heading, so the text must also sit at the top edge of
        // the content, where the header row is.
        const auto heading = std::find_if(placed.begin(), placed.end(), [&](const platform::PlacedText& t) {
            return t.text == column.heading && t.room.y == c.y;
        });
        ASSERT_NE(heading, placed.end()) << column.heading;
        EXPECT_TRUE(heading->whole) << column.heading;
        EXPECT_GE(heading->room.x, c.x) << column.heading;
        // Both edges are inclusive: with content from x 10 to 400, a heading whose room ends at
        // 400 still passes.
        EXPECT_LE(heading->room.right(), c.right()) << column.heading << " in " << platform::toString(heading->room)
                                                    << ", the list shows " << platform::toString(c);
    }
}

} // namespace

TEST(PluginViewsOnScreen, EachDialogWithBothViewsInBothLanguages)
{
    struct Case {
        int code;
        const char* name;
        int racks;
    };
    // The last number is how many rack fields the physical view must show: ten for the enterprise
    // model, five for each of the other two.
    const Case cases[] = {{0x100, "enterprise", 10}, {kelda::MODEL_HN, "hn", 5}, {kelda::MODEL_MH4, "mh4", 5}};
    for (const Case& c : cases) {
        for (int language : {1, 0}) {
            SCOPED_TRACE(std::string(c.name) + (language ? " en" : " ja"));
            Screen s(language);
            ConstDlgWindow dlg(nullptr, s.start(c.code), makerFor(c.code), s.io, s.chooser);
            whileShown(dlg, [&](const std::string& title) {
                // Both windows are fetched inside the callback, when the dialog has been
                // initialised and its frames are filled.
                ConfigViewWindow* physical = viewWindow(dlg.controller().m_pPhysiFrame);
                ConfigViewWindow* logical = viewWindow(dlg.controller().m_pLogiFrame);
                ASSERT_NE(physical, nullptr);
                ASSERT_NE(logical, nullptr);
                EXPECT_EQ(static_cast<int>(physical->rackFields().size()), c.racks);
                EXPECT_NE(dynamic_cast<platform::wx::PaintedButton*>(logical->settingButton()), nullptr)
                    << "the owner-drawn push button";
                // The view computes the rectangle and the window places the real button, so
                // comparing the two sizes catches a button that kept a default size of its own.
                const platform::Rect b = dynamic_cast<CConstLogiTableView&>(logical->view()).settingButtonRect();
                EXPECT_EQ(logical->settingButton()->GetSize(), wxSize(b.w, b.h)) << "the form's size";
                pump(std::chrono::milliseconds(150));
                const wxImage shot = probe::capture(*probe::find(title));
                probe::save(shot, std::string("plugin_views_") + c.name + (language ? "_english" : "_japanese"));
                // The capture begins at the dialog's client origin, so the grid's position is
                // turned into an offset from there.
                const wxPoint at = physical->grid()->GetScreenPosition() - dlg.ClientToScreen(wxPoint(0, 0));
                const wxSize size = physical->grid()->GetSize();
                EXPECT_GT(probe::count(shot, at.x, at.y, size.x, size.y, cellColour), 1000) << "cells painted";
                // Every cell and list column shows its text whole, the last column's heading in sight.
                EXPECT_EQ(probe::cutTexts(&dlg), std::vector<std::string>{});
                expectHeadingsInSight(*logical, dynamic_cast<CConstLogiTableView&>(logical->view()).chbList());
            });
        }
    }
}

TEST(PluginViewsOnScreen, ChbDialogOverTwoRows)
{
    Screen s(1);
    ConstDlgWindow dlg(nullptr, s.start(0x100), makerFor(0x100), s.io, s.chooser);
    // Shows after the run that the CHB dialog really came up, since its checks sit in a timer
    // handler that might never get that far.
    bool seen = false;
    whileShown(dlg, [&](const std::string&) {
        ConfigViewWindow* logical = viewWindow(dlg.controller().m_pLogiFrame);
        ASSERT_NE(logical, nullptr);
        auto& table = dynamic_cast<CConstLogiTableView&>(logical->view());
        ASSERT_GE(table.chbList().rows.size(), 2u);
        // The first click selects row 0 alone. The second, with true, adds row 1, so the setting
        // dialog opens over both.
        table.chbList().click(0, false);
        table.chbList().click(1, true);
        // Started before the button is pressed, because click() does not return while the CHB
        // dialog is open. The polls then run inside that dialog's own event loop.
        wxTimer look;
        look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            const auto w = probe::find("CHB setting");
            if (!w) {
                look.StartOnce(50);
                return;
            }
            pump(std::chrono::milliseconds(300));
            probe::save(probe::capture(*w), "plugin_chb_dialog_two_rows");
            seen = true;
            // Ending the dialog by its type and title lets click() return, and with it the
            // callback of the outer dialog.
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* d = dynamic_cast<platform::wx::TemplateDialog*>(top); d && d->GetTitle() == "CHB setting")
                    d->endDialog(2);
        });
        look.StartOnce(50);
        auto* setting = dynamic_cast<platform::wx::PaintedButton*>(logical->settingButton());
        ASSERT_NE(setting, nullptr);
        setting->click();
    });
    EXPECT_TRUE(seen);
}

// Waits, letting the application run, until the condition holds.
bool whileRunning(const std::function<bool()>& condition)
{
    return probe::eventually([&] {
        // The argument true makes a nested yield return quietly where wxWidgets would otherwise
        // complain.
        wxTheApp->Yield(true);
        return condition();
    });
}

TEST(PluginViewsOnScreen, ThreePairChbListReachesItsLastRowByTheBarAndByKeys)
{
    for (int language : {1, 0}) {
        SCOPED_TRACE(language ? "en" : "ja");
        Screen s(language);
        const ConstDlgMaker maker = [](platform::DialogSurface& surface, ConstDlgWindows& w,
                                       ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
            // This test needs the real enterprise model, as it applies unit counts and relies on
            // the CHB list growing from them.
            return std::make_unique<RealEnterpriseDlg>(surface, w, io);
        };
        ConstDlgWindow dlg(nullptr, s.start(voks::VOKS_MODEL_CODE), maker, s.io, s.chooser);
        whileShown(dlg, [&](const std::string& title) {
            ConfigViewWindow* logical = viewWindow(dlg.controller().m_pLogiFrame);
            ASSERT_NE(logical, nullptr);
            ChbList& list = dynamic_cast<CConstLogiTableView&>(logical->view()).chbList();
            // Three pairs through the Base counts.
            const UnitCountMap counts =
                plugin_testkit::counts({{UnitMapKey(0, 0, TYPE_DKC), 6}, {UnitMapKey(0, 0, TYPE_KVH), 4}});
            // Six DKC are two for each of the three pairs. The list is expected to have 24 rows
            // afterwards, the number the rest of the test builds on.
            ASSERT_EQ(dlg.controller().m_pConstCtrl->ApplyUnitCounts(counts, 3), 0);
            ASSERT_EQ(list.rows.size(), 24u);
            wxScrollBar* vertical = logical->listBar(true);
            wxScrollBar* horizontal = logical->listBar(false);
            // The bars appear only when the application has handled the new layout, and the
            // measurements below need them in place.
            ASSERT_TRUE(whileRunning([&] { return vertical->IsShownOnScreen() && horizontal->IsShownOnScreen(); }));
            EXPECT_EQ(vertical->GetRange(), 24);
            // The bar counts in rows: its range is the whole list and its thumb the rows in sight,
            // so its furthest position equals lastFirstRow().
            EXPECT_EQ(vertical->GetThumbSize(), list.visibleRows());
            const std::string lang = language ? "english" : "japanese";
            pump(std::chrono::milliseconds(150));
            probe::save(probe::capture(*probe::find(title)), "plugin_chb_list_three_pairs_" + lang);
            EXPECT_EQ(probe::cutTexts(&dlg), std::vector<std::string>{});
            expectHeadingsInSight(*logical, list);

            // The bar: a click at the bottom of its trough reaches the end, row 24 in sight.
            const wxPoint bar = vertical->GetScreenPosition();
            const wxSize size = vertical->GetSize();
            // The condition also does the work: each poll that finds the list short of its end
            // clicks the trough once more. How many clicks it takes depends on the visible rows,
            // so no number is fixed.
            EXPECT_TRUE(whileRunning([&] {
                if (list.firstRow == list.lastFirstRow()) return true;
                probe::click(bar.x + size.x / 2, bar.y + size.y - 3);
                return false;
            }));
            // For example, with 10 visible rows the first one must now be 14, which puts the last
            // row at the bottom.
            EXPECT_EQ(list.firstRow + list.visibleRows(), 24);
            const wxPoint hbar = horizontal->GetScreenPosition();
            // The same for the sideways bar, with clicks three pixels from its right end until the
            // list is scrolled as far as it goes.
            EXPECT_TRUE(whileRunning([&] {
                if (list.scrollX == list.maxScrollX()) return true;
                probe::click(hbar.x + horizontal->GetSize().x - 3, hbar.y + horizontal->GetSize().y / 2);
                return false;
            }));
            pump(std::chrono::milliseconds(150));
            probe::save(probe::capture(*probe::find(title)), "plugin_chb_list_scrolled_by_the_bar_" + lang);

            // The keys: a click on the first row, Home, then pages down to row 24; Shift+Up extends.
            vertical->SetThumbPosition(0);
            // Setting the thumb from code sends no scroll event, so the list's first row is put
            // back by hand as well and the grid told to repaint.
            list.firstRow = 0;
            logical->grid()->Refresh();
            const platform::Rect c = list.contentRect();
            // Half a row below the header is the middle of row 0. The point is corrected for the
            // grid's own scrolling before it becomes a screen position.
            const wxPoint first = logical->grid()->ClientToScreen(
                logical->grid()->CalcScrolledPosition(wxPoint(c.x + 20, c.y + list.headerHeight + list.rowHeight / 2)));
            probe::click(first.x, first.y);
            // Waiting for exactly row 0 makes sure the click has arrived before keys are sent, so
            // that they start from a known row.
            ASSERT_TRUE(whileRunning([&] { return list.selected == std::set<int>{0}; }));
            for (int i = 0; i < 3; ++i) probe::key(XK_Page_Down);
            // Rows count from 0, so 23 is the 24th. Three pages have to be enough to get there.
            EXPECT_TRUE(whileRunning([&] { return list.current == 23; }));
            EXPECT_EQ(list.selected, std::set<int>{23});
            EXPECT_EQ(list.firstRow, list.lastFirstRow());
            // Waited for separately, because the bar may be brought up to date after the list has
            // already moved.
            EXPECT_TRUE(whileRunning([&] { return vertical->GetThumbPosition() == list.lastFirstRow(); }))
                << "the bar follows the keys";
            probe::key(XK_Up, XK_Shift_L);
            probe::key(XK_Up, XK_Shift_L);
            // From row 23, two steps up with Shift reach row 21 and keep the rows passed on the
            // way: 22, then 21, join 23.
            EXPECT_TRUE(whileRunning([&] { return list.selected == std::set<int>{21, 22, 23}; }));
            probe::key(XK_Home);
            // Home without Shift moves the current row and also brings the top of the list back
            // into sight.
            EXPECT_TRUE(whileRunning([&] { return list.firstRow == 0 && list.current == 0; }));
            EXPECT_EQ(logical->grid()->GetViewStart(), wxPoint(0, 0)) << "the keys move the list, not the view";
            probe::key(XK_End);
            EXPECT_TRUE(whileRunning([&] { return list.current == 23; }));
            pump(std::chrono::milliseconds(150));
            probe::save(probe::capture(*probe::find(title)), "plugin_chb_list_row_24_by_keys_" + lang);
        });
    }
}

TEST(PluginViewsOnScreen, RealDragMovesAnEnterpriseUnitToAnEmptyCell)
{
    Screen s(1);
    ConstDlgWindow dlg(nullptr, s.start(0x100), makerFor(0x100), s.io, s.chooser);
    whileShown(dlg, [&](const std::string& title) {
        ConfigViewWindow* physical = viewWindow(dlg.controller().m_pPhysiFrame);
        ASSERT_NE(physical, nullptr);
        CConstCtrl& model = *dlg.controller().m_pConstCtrl;
        const CConstData* kvn = nullptr;
        // The unit to drag is the first of kind KIND_DKC in the model's list.
        for (const auto& u : *model.m_pUnitList)
            if (u->kind() == KIND_DKC && kvn == nullptr) kvn = u.get();
        ASSERT_NE(kvn, nullptr);
        // Cell ids are built from rack and slot, so the same numbers address the cell in the view
        // and the unit in the model.
        const int from = physicalCellId(kvn->m_Rack, kvn->m_Slot), to = physicalCellId(0, 20);
        // The target must start empty. Otherwise a DKC found there later would not prove that the
        // drag moved one.
        ASSERT_EQ(model.FindUnitAtCell(0, 20), nullptr);
        auto centre = [&](int id) {
            const wxRect r = physical->grid()->clientRect(id);
            return physical->grid()->ClientToScreen(wxPoint(r.x + r.width / 2, r.y + r.height / 2));
        };
        using S = probe::PointerScript;
        // Both points are fixed before the pointer is pressed, so later changes in the views
        // cannot shift the path.
        const wxPoint a = centre(from), b = centre(to);
        // The conditions tie the path to what the program has done: the pressed cell is selected,
        // then a drag session is open. The last moves stay within a pixel of the target, so there
        // is motion over it before the button is released.
        probe::PointerScript script(
            {{a, S::Press},
             {wxPoint(a.x, a.y - 20), S::Move, [&] { return physical->view().selectedId() == from; }},
             {wxPoint((a.x + b.x) / 2, (a.y + b.y) / 2), S::Move,
              [] { return platform::drag::Session::open() != nullptr; }},
             {b, S::Move},
             {wxPoint(b.x + 1, b.y), S::Move},
             {b, S::Release}});
        // The drop is judged by the model and not by the picture. Yielding lets the application
        // handle the scripted pointer events meanwhile.
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            const CConstData* there = model.FindUnitAtCell(0, 20);
            return there != nullptr && there->kind() == KIND_DKC;
        }));
        pump(std::chrono::milliseconds(300));
        const wxImage shot = probe::capture(*probe::find(title));
        probe::save(shot, "plugin_views_drag");
        const wxPoint origin = physical->grid()->GetScreenPosition() - dlg.ClientToScreen(wxPoint(0, 0));
        for (int id : {from, to}) {
            const wxRect c = physical->grid()->clientRect(id);
            // The limit grows with the cell: one 80 pixels wide needs more than 320 gold pixels,
            // in the source cell as well as in the target.
            EXPECT_GT(probe::count(shot, origin.x + c.x, origin.y + c.y, c.width, c.height, gold), c.width * 4) << id;
        }
        // F9 handed to the logical pane reaches the physical view, which refills its cells.
        auto& view = dynamic_cast<CConstPhysiView&>(physical->view());
        // The text is wiped on purpose and checked to be empty, so that text found after F9 can
        // only come from the refill.
        view.emptyCellText(0, 20);
        ASSERT_EQ(view.cellText(to), "");
        ConfigViewWindow* logical = viewWindow(dlg.controller().m_pLogiFrame);
        ASSERT_NE(logical, nullptr);
        // This key is built by hand and given straight to the logical pane's handler, so the
        // outcome does not depend on which window has the keyboard focus.
        wxKeyEvent f9(wxEVT_KEY_DOWN);
        f9.m_keyCode = WXK_F9;
        f9.SetEventObject(logical);
        logical->GetEventHandler()->ProcessEvent(f9);
        EXPECT_NE(view.cellText(to), "");
    });
}
