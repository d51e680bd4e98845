// The plug-ins' configuration dialog on a real display: its look in both
// languages, the commands by real clicks, and NELK_VOKS.so run by a host that
// loads it from the program folder as nelk does.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <dlfcn.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <functional>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "model/settings.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/dialog_templates.h"
#include "plugin/common/input_dlgs.h"
#include "plugin/common/input_dlgs_wx.h"
#include "plugin/common/library.h"
#include "tests/fixtures/nelktemp/nelktemp.h"
#include "tests/plugin/common/kit/dialog_kit.h"
#include "tests/support/plugin_screen.h"
#include "tests/support/plugin_stand_in_views.h"
#include "tests/support/temp_folder.h"
#include "wx_environment.h"
#include "x11_probe.h"

using namespace plugin;

namespace {

using probe::pump;

// The variable exists only so that its initialiser runs before main; that registers the
// environment ahead of RUN_ALL_TESTS, which calls its SetUp before the first test. GoogleTest
// takes ownership of the pointer, so nothing here deletes it.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_plugin_dialogs_test"));

// The background colour goes to whileShown and to the PaintedCheck objects; the other two are
// counted in the screenshot test. They are compared with real screen pixels, so a change of the
// dialog's palette has to be followed here.
constexpr probe::Rgb background{0x6E, 0x6F, 0x6E};
constexpr probe::Rgb buttonFace{0x40, 0x40, 0x40};
constexpr probe::Rgb checkAccent{0xFF, 0x7F, 0x27};

// The result is the code the dialog ended with, which CommandsByRealClicks compares with 2. The
// lambda runs while the dialog is modal, so an ASSERT inside it leaves only the lambda and the
// dialog still has to be ended.
int whileShown(platform::wx::TemplateDialog& dlg, const std::string& title, const std::function<void()>& look)
{
    return probe::whileShown(dlg, title, background, look);
}

// ASSERT needs a function returning void, and on a null window it returns from here only; the
// caller goes on after the recorded failure. The click lands at the middle in screen pixels: a
// window at x 100 and 75 wide is hit at 100 + 37 = 137.
void clickOn(wxWindow* w)
{
    ASSERT_NE(w, nullptr);
    const wxPoint p = w->GetScreenPosition();
    const wxSize s = w->GetSize();
    probe::click(p.x + s.x / 2, p.y + s.y / 2);
}

// Answers the file dialogs from a queue instead of showing them. Open and save draw on the same
// queue, so the paths must be listed in the order the commands will ask. An empty queue gives
// nullopt, the same result the system chooser is expected to give when cancelled.
class ScriptedChooser : public FileChooser {
public:
    std::optional<std::string> open(wxWindow*, const std::string&, const std::string&) override { return next(); }
    std::optional<std::string> save(wxWindow*, const std::string& folder, const std::string& name) override
    {
        // The two parts are joined without a separator, so the folder has to arrive with its
        // trailing slash. The proposal is noted even when the queue is empty, and it does not
        // influence the path returned.
        proposed = folder + name;
        return next();
    }
    std::optional<std::string> next()
    {
        if (chosen.empty()) return std::nullopt;
        // The copy must be taken before pop_front, which destroys the element that front() refers
        // to.
        auto c = chosen.front();
        chosen.pop_front();
        return c;
    }
    std::deque<std::string> chosen;
    std::string proposed;
};

// The test model of a column with the stand-in diagrams.
template <plugin_testkit::Column column>
std::unique_ptr<CConstCtrl> makeModel()
{
    // The column is a template argument rather than a parameter, so each instance is a plain
    // function without arguments that fits a row of the model table.
    return std::make_unique<plugin_testkit::DialogModel>(createStandInLogicalView, createStandInPhysicalView, column);
}

// The enterprise column has three CBX pairs; the HN column's one pair makes
// Base ask drive-box counts.
template <plugin_testkit::Column column = plugin_testkit::Column::Voks>
class TestDlg : public CConstDlg {
public:
    using CConstDlg::CConstDlg;
    // The row's 0x100 is the model number Screen::start passes, so the two must change together.
    // Only a bare pointer is returned, with no length, so the row of zeros closes the table; the
    // array is static because the pointer outlives the call.
    const ModelTableRow* GetModelTable() const override
    {
        static const ModelTableRow table[] = {{0x100, makeModel<column>, nullptr, nullptr, nullptr},
                                              {0, nullptr, nullptr, nullptr, nullptr}};
        return table;
    }
    void OnInitDialog() override
    {
        // The colour is set first so that the base initialisation already sees it. The three
        // controls are hidden after that call, so it cannot show them again; the look test and the
        // Tab order both count on Create being hidden.
        m_colorEdit = m_colorNormal;
        CConstDlg::OnInitDialog();
        for (int id : {cid::CREATE, cid::LOGI_EDIT, cid::PHYS_EDIT}) m_Surface.show(id, false);
    }
};
using OnePairDlg = TestDlg<plugin_testkit::Column::Hn>;

// The lambda captures nothing; the dialog class is fixed by the template argument. Each dialog
// window made with it gets a controller of its own, handed over by unique_ptr.
template <class Dlg = TestDlg<>>
ConstDlgMaker testMaker()
{
    return [](platform::DialogSurface& s, ConstDlgWindows& w, ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
        return std::make_unique<Dlg>(s, w, io);
    };
}

struct Screen : testing_support::PluginScreen<ScriptedChooser> {
    // The click test expects Save to propose its file in this same folder.
    explicit Screen(int language) : PluginScreen(language) { TheApp.m_HelpFilePath = NELK_BIN_DIR; }
    // This start hides the base's function of the same name, so the call must be qualified;
    // unqualified it would find only this one-argument version and not compile. The empty default
    // path means no start file.
    DialogStart start(std::string path = "") { return PluginScreen::start(0x100, std::move(path)); }
};

} // namespace

TEST(PluginDialogOnScreen, LooksInBothLanguages)
{
    // Language 1 is English and 0 Japanese. Screen and dialog are built anew in each pass, and the
    // title, which differs by language, is also how the window is found on the display.
    for (int language : {1, 0}) {
        Screen s(language);
        ConstDlgWindow dlg(nullptr, s.start(), testMaker<>(), s.io, s.chooser);
        const std::string title = language == 1 ? "JOVA D1 Configuration" : "JOVA D1構成図";
        whileShown(dlg, title, [&] {
            auto w = probe::find(title);
            ASSERT_TRUE(w);
            const wxImage shot = probe::capture(*w);
            probe::save(shot, language == 1 ? "plugin_config_dialog_english" : "plugin_config_dialog_japanese");
            const platform::Rect load = dlg.rect(cid::LOAD);
            // The threshold grows with the button: at a width of 75 more than 300 pixels must
            // match, the area of four full rows. A few stray pixels of that colour therefore
            // cannot pass for a drawn button face.
            EXPECT_GT(probe::count(shot, load.x, load.y, load.w, load.h, buttonFace), load.w * 4) << "button face";
            const platform::Rect check = dlg.rect(cid::SVP);
            EXPECT_GT(probe::count(shot, check.x, check.y, check.w, check.h, checkAccent, 40), 2) << "the tick";
            EXPECT_FALSE(dlg.isShown(cid::CREATE));
            EXPECT_TRUE(dlg.isShown(cid::LAN));
        });
    }
}

TEST(PluginDialogOnScreen, CommandsByRealClicks)
{
    Screen s(1);
    // Load takes the first path and Save the second, so the clicks below must keep that order.
    s.chooser.chosen = {"/data/in.csv", std::string(NELK_BIN_DIR) + "gui_plugin_saved.csv"};
    ConstDlgWindow dlg(nullptr, s.start(), testMaker<>(), s.io, s.chooser);
    CConstDlg& c = dlg.controller();
    std::size_t units = 0;
    const int result = whileShown(dlg, "JOVA D1 Configuration", [&] {
        units = c.m_pConstCtrl->m_pUnitList->size();
        clickOn(dlg.window(cid::LOAD));
        EXPECT_TRUE(probe::eventually([&] {
            // The posted click reaches the dialog only when events are dispatched, and this code
            // holds up the loop that would do so. Passing true makes a nested Yield return quietly
            // instead of asserting.
            wxTheApp->Yield(true);
            return s.io.reads.size() == 1;
        }));
        // The load leaves one unit fewer than the start, which gives Reset something to undo: the
        // count goes from units to units - 1 and must come back to units further down.
        EXPECT_EQ(c.m_pConstCtrl->m_pUnitList->size(), units - 1);
        clickOn(dlg.window(cid::SAVE));
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return s.io.writes.size() == 1;
        }));
        EXPECT_EQ(s.chooser.proposed, std::string(NELK_BIN_DIR) + "JOVA D1.csv");
        clickOn(dlg.window(cid::RESET));
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return c.m_pConstCtrl->m_pUnitList->size() == units;
        }));
        clickOn(dlg.window(cid::PAIR_2CTL));
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return c.m_pConstCtrl->m_b2Ctl == 1;
        }));
        clickOn(dlg.window(cid::SVP));
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return c.m_pConstCtrl->m_bSvp == 1;
        }));
        pump(std::chrono::milliseconds(100));
        probe::save(probe::capture(*probe::find("JOVA D1 Configuration")), "plugin_config_dialog_clicked");
        // One answer for each of the two clicks on Close: 2 is Cancel, which keeps the dialog, and
        // 1 is OK, which ends it.
        s.host.boxes.answers = {2, 1};
        clickOn(dlg.window(cid::CLOSE));
        // A fixed wait, because the expected outcome is that nothing changes and there is no
        // condition to poll for.
        pump(std::chrono::milliseconds(200));
        EXPECT_TRUE(dlg.IsModal()) << "Cancel keeps the dialog";
        clickOn(dlg.window(cid::CLOSE));
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return !dlg.IsModal();
        }));
    });
    EXPECT_EQ(result, 2);
    // The ids are in the order the boxes appeared: one from a command before closing, then the
    // same question for each click on Close. The 0x4000 is the language shifted left by 14, so in
    // English 16143 arrives as 16143 + 16384 = 32527.
    EXPECT_EQ(s.host.helpIds(), (std::vector<unsigned>{16131 | 0x4000, 16143 | 0x4000, 16143 | 0x4000}));
}

TEST(PluginDialogOnScreen, EscapeAndEnterDoNothing)
{
    Screen s(1);
    ConstDlgWindow dlg(nullptr, s.start(), testMaker<>(), s.io, s.chooser);
    whileShown(dlg, "JOVA D1 Configuration", [&] {
        // The focus is put on Load so that an Enter taken as a button press would show up as a
        // read. Without it the empty list of reads would prove little.
        dlg.window(cid::LOAD)->SetFocus();
        pump(std::chrono::milliseconds(100));
        probe::key(XK_Escape);
        probe::key(XK_Return);
        pump(std::chrono::milliseconds(300));
        EXPECT_TRUE(dlg.IsModal());
        EXPECT_TRUE(s.io.reads.empty()) << "Enter pressed no button";
    });
}

TEST(PluginDialogOnScreen, KeysMoveTheFocusBetweenTheButtons)
{
    Screen s(1);
    ConstDlgWindow dlg(nullptr, s.start(), testMaker<>(), s.io, s.chooser);
    whileShown(dlg, "JOVA D1 Configuration", [&] {
        dlg.window(cid::LOAD)->SetFocus();
        // The first move counts from Load, so the focus must really have arrived before a key is
        // sent.
        ASSERT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return wxWindow::FindFocus() == dlg.window(cid::LOAD);
        }));
        // The hidden Create button is passed over; Tab wraps from End to Load.
        const struct {
            unsigned long key;
            bool shift;
            int focus;
        } moves[] = {
            {XK_Tab, false, cid::SAVE},      {XK_Right, false, cid::BASE}, {XK_Down, false, cid::RESET},
            {XK_Tab, false, cid::PAIR_2CTL}, {XK_Tab, false, cid::SVP},    {XK_Right, false, cid::WIRING},
            {XK_Tab, false, cid::LAN},       {XK_Tab, false, cid::CLOSE},  {XK_Tab, false, cid::LOAD},
            {XK_Tab, true, cid::CLOSE},      {XK_Left, false, cid::LAN},   {XK_Up, false, cid::WIRING},
            {XK_Left, true, cid::SVP},
        };
        // Each move starts where the last one ended, so the rows cannot be reordered and one wrong
        // step upsets those after it. Forward the ring is Load, Save, Base, Reset, 2CTL, SVP,
        // Wiring, LAN, Close; Shift+Tab, Left and Up go back through it. Shift does not turn Left
        // round. The last row leaves the focus on SVP, which the Space check below needs.
        for (const auto& m : moves) {
            if (m.shift)
                probe::key(m.key, XK_Shift_L);
            else
                probe::key(m.key);
            EXPECT_TRUE(probe::eventually(
                [&] {
                    wxTheApp->Yield(true);
                    return wxWindow::FindFocus() == dlg.window(m.focus);
                },
                std::chrono::seconds(5)))
                << "to " << m.focus << ", at " << (wxWindow::FindFocus() ? wxWindow::FindFocus()->GetId() : 0);
        }
        // Space on the focused check button: one toggle, one command.
        const int svp = dlg.controller().m_pConstCtrl->m_bSvp;
        probe::key(XK_space);
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return dlg.controller().m_pConstCtrl->m_bSvp != svp;
        }));
        // The tick shows the opposite of m_bSvp, so after one toggle it equals the old model
        // value: if m_bSvp goes from 0 to 1, the check button goes from 1 to 0. A second toggle
        // would break this equality.
        EXPECT_EQ(dlg.getCheck(cid::SVP), svp);
        EXPECT_TRUE(s.host.boxes.shown.empty());
    });
}

namespace {

// Finds the wx object behind a title, where probe::find gives only the window on the display; the
// object is needed to reach controls by id. Hidden dialogs are skipped, the first match wins, and
// the caller does not own the pointer.
platform::wx::TemplateDialog* topDialog(const std::string& title)
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* d = dynamic_cast<platform::wx::TemplateDialog*>(top);
            d && d->IsShown() && d->GetTitle().utf8_string() == title)
            return d;
    return nullptr;
}

} // namespace

TEST(PluginDialogOnScreen, BaseOpensItsCountDialogAndItsOkRebuilds)
{
    // One row per kind of count dialog. The type and count are used twice: to choose the list
    // entry and, after OK, to look up the result in the model's unit map, so list and type must
    // belong together.
    struct Case {
        bool onePair;
        const char* english;
        const char* japanese;
        const char* shot;
        std::uint16_t type;
        int list; // the count list of that type in pair 0 (domain 0)
        std::uint32_t count;
    };
    const Case cases[] = {
        {false, "Number of Unit", "筐体数入力", "plugin_base_unit_from_dialog", TYPE_KVH, CBaseUnitDlg::listId(0, 1),
         8},
        {true, "Number of Drive Box", "ドライブ筐体数入力", "plugin_base_drive_from_dialog", TYPE_KVJ,
         CBaseDriveDlg::listId(0, 0), 4},
    };
    for (const Case& c : cases)
        for (int language : {1, 0}) {
            SCOPED_TRACE(std::string(c.shot) + (language ? " en" : " ja"));
            Screen s(language);
            ConstDlgWindow dlg(nullptr, s.start(), c.onePair ? testMaker<OnePairDlg>() : testMaker<>(), s.io,
                               s.chooser);
            const std::string title = language ? c.english : c.japanese;
            const std::string suffix = language ? "_english" : "_japanese";
            const UnitMapKey key(0, 0, c.type);
            whileShown(dlg, language ? "JOVA D1 Configuration" : "JOVA D1構成図", [&] {
                CConstCtrl& model = *dlg.controller().m_pConstCtrl;
                const std::size_t before = model.m_pUnitList->size();
                bool pressed = false;
                // The count dialog runs a modal loop of its own inside the Yield below, so the
                // code after the click cannot act while it is open. The timer fires inside that
                // loop and does the work there, which is why it is started before Base is clicked.
                wxTimer timer;
                probe::PaintedCheck painted(background);
                timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                    platform::wx::TemplateDialog* base = topDialog(title);
                    const auto w = probe::find(title);
                    // Three things must hold: the wx object exists, its window is on the display,
                    // and it has been painted. Until then the one-shot timer is armed again; after
                    // OK it is not, so the button is clicked once.
                    if (!(base && w && painted(*w))) {
                        timer.StartOnce(50);
                        return;
                    }
                    probe::save(probe::capture(*w), c.shot + suffix);
                    // The entry is found by the number stored with it and not by its position, so
                    // the list may start at any count.
                    for (int i = 0; i < base->itemCount(c.list); ++i)
                        if (base->itemData(c.list, i) == static_cast<long>(c.count)) base->select(c.list, i);
                    clickOn(base->window(IDOK));
                    pressed = true;
                });
                timer.StartOnce(50);
                clickOn(dlg.window(cid::BASE));
                // Both halves are needed. Before the dialog opens no such window exists either,
                // and right after the click on OK pressed is already true while the dialog may
                // still be up.
                EXPECT_TRUE(probe::eventually([&] {
                    wxTheApp->Yield(true);
                    return pressed && topDialog(title) == nullptr;
                }));
                EXPECT_EQ(countOf(model.m_UnitMap, key), c.count);
                EXPECT_GT(model.m_pUnitList->size(), before) << "OK built the new counts";
                EXPECT_TRUE(s.host.boxes.shown.empty());
            });
        }
}

TEST(PluginDialogOnScreen, StartFileIsReadOnceTheWindowShows)
{
    Screen s(1);
    ConstDlgWindow dlg(nullptr, s.start("/data/start.csv"), testMaker<>(), s.io, s.chooser);
    whileShown(dlg, "JOVA D1 Configuration", [&] {
        // The read is waited for because it comes through the event loop once the dialog is up.
        // The controller's file path is expected to stay empty even though a file was read.
        EXPECT_TRUE(probe::eventually([&] {
            wxTheApp->Yield(true);
            return s.io.reads.size() == 1;
        }));
        EXPECT_EQ(s.io.reads, std::vector<std::string>{"/data/start.csv"});
        EXPECT_TRUE(dlg.controller().m_strFilePath.empty());
    });
}

namespace {

// Notes the system's file dialog, which is no listed top-level window, from its events.
struct FileDialogSpy : wxEventFilter {
    // wxWidgets keeps the bare pointer of a filter, so adding in the constructor and removing in
    // the destructor must stay paired. The filter sees events before their handlers do; Event_Skip
    // lets them go on as usual.
    FileDialogSpy() { wxEvtHandler::AddFilter(this); }
    ~FileDialogSpy() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent& e) override
    {
        if (auto* d = dynamic_cast<wxFileDialog*>(e.GetEventObject())) dialog = d;
        return Event_Skip;
    }
    // Not owned. The test reads it only from its timer, which fires while the file dialog's own
    // loop is running.
    wxFileDialog* dialog = nullptr;
};

} // namespace

TEST(PluginDialogOnScreen, LoadsFileDialogProposesTheStartFile)
{
    testing_support::TempFolder folder;
    // A second file that sorts ahead of start.csv, so a dialog that merely selected its first
    // entry would not pass.
    folder.write("another.csv", "256\r\n");
    const std::string start = folder.write("start.csv", "256\r\n");
    FileDialogSpy spy;
    std::string proposed;
    wxTimer timer;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (spy.dialog != nullptr && spy.dialog->IsModal()) {
            proposed = spy.dialog->GetPath().utf8_string();
            // The system dialog may select the file some time after it opens, so the path is
            // polled. After 20 seconds an open dialog is cancelled anyway, and the last path seen
            // then fails the comparison below instead of leaving the test hanging.
            if (proposed == start || std::chrono::steady_clock::now() > end) {
                spy.dialog->EndModal(wxID_CANCEL);
                return;
            }
        }
        timer.StartOnce(50);
    });
    timer.StartOnce(50);
    EXPECT_FALSE(systemFileChooser().open(nullptr, folder.path(), "start.csv"));
    timer.Stop();
    EXPECT_EQ(proposed, start) << "the file of that name is selected";
}

namespace {

// nelk's side of a plug-in call: loads the library by absolute path, runs it, unloads it.
struct LoadedPlugin {
    // RTLD_NOW resolves the library's functions at once, so a missing one fails the load here and
    // not in the middle of a dialog. RTLD_LOCAL keeps its symbols from serving libraries loaded
    // later. On failure the three function pointers stay null.
    explicit LoadedPlugin(const std::string& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr) return;
        set = reinterpret_cast<SetConstFilePathFn>(dlsym(handle, SET_CONST_FILE_PATH_NAME));
        run = reinterpret_cast<DoConstDlgFn>(dlsym(handle, DO_CONST_DLG_NAME));
        get = reinterpret_cast<GetConstFilePathFn>(dlsym(handle, GET_CONST_FILE_PATH_NAME));
    }
    // After this the function pointers must not be used. The tests declare settings and host
    // before the library, so it is unloaded first, while both still exist.
    ~LoadedPlugin()
    {
        if (handle != nullptr) dlclose(handle);
    }
    void* handle;
    SetConstFilePathFn set = nullptr;
    DoConstDlgFn run = nullptr;
    GetConstFilePathFn get = nullptr;
};

} // namespace

// A window whose title ends in `suffix`, once it is painted.
std::optional<probe::Window> shownEndingIn(const std::string& suffix, probe::PaintedCheck& painted)
{
    // The length is checked first because the subtraction is unsigned: a shorter title would wrap
    // round to a huge position and compare would throw. For " Configuration", 14 characters, the
    // 28 of "JOVA D1 series Configuration" are compared from position 14. The paint check comes
    // last, so only windows with a fitting title reach it.
    for (const probe::Window& w : probe::windows())
        if (w.title.size() >= suffix.size() &&
            w.title.compare(w.title.size() - suffix.size(), suffix.size(), suffix) == 0 && painted(w))
            return w;
    return std::nullopt;
}

TEST(PluginLibraryOnScreen, RunsAndUnloadsWithNothingLeft)
{
    const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
    // The library is loaded and unloaded afresh in each round, so something left over from one
    // round can show up in the next.
    for (int round = 0; round < 3; ++round) {
        plugin_testkit::FakeSettings settings(1);
        plugin_testkit::RecordingHost host;
        host.folder = NELK_BIN_DIR;
        LoadedPlugin lib(std::string(NELK_BIN_DIR) + "NELK_VOKS.so");
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        ASSERT_NE(lib.run, nullptr);

        // "": the titled defaults; the close box asks 16143, OK ends with 2.
        std::string title;
        wxTimer timer;
        probe::PaintedCheck painted(background);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // Only the ending is searched for, so a window with a wrong beginning is still closed
            // and its full title fails the comparison after the run.
            const auto w = shownEndingIn(" Configuration", painted);
            if (!w) {
                if (std::chrono::steady_clock::now() < end) timer.StartOnce(50);
                return;
            }
            title = w->title;
            if (round == 0) probe::save(probe::capture(*w), "plugin_voks_defaults");
            probe::close(*w);
        });
        timer.StartOnce(50);
        // The path must be set before run, which blocks until the dialog is closed; the timer
        // started above is what closes it.
        lib.set("");
        EXPECT_EQ(lib.run(0, 0x100, settings.get(), &host), 2);
        timer.Stop();
        EXPECT_EQ(title, "JOVA D1 series Configuration");
        EXPECT_EQ(host.helpIds(), std::vector<unsigned>{16143 | 0x4000});
        EXPECT_STREQ(lib.get(), "");

        // "*" without a dump folder: refused before anything is mapped.
        host.boxes.shown.clear();
        const std::size_t mappedBefore = probe::windows().size();
        lib.set("*");
        EXPECT_EQ(lib.run(0, 0x100, settings.get(), &host), 4);
        EXPECT_EQ(host.helpIds(), std::vector<unsigned>{16176 | 0x4000});
        EXPECT_EQ(probe::windows().size(), mappedBefore);

        EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore);
        // An event still queued for an object of the library would run code that is no longer
        // mapped once lib goes out of scope at the end of the round.
        EXPECT_FALSE(wxTheApp->HasPendingEvents());
    }
}

namespace {

// Runs `run` (which shows a modal dialog); once a window titled `title` is
// painted, `look` sees it, then its close box is pressed.
void whileModal(const std::string& title, const std::function<void(const probe::Window&)>& look,
                const std::function<void()>& run)
{
    // The timer is armed before run, which does not return while the dialog is up. Nothing here
    // ends the dialog: look has to do so, by closing the window, a click or a key. It is called
    // once, as the timer is not armed again after it.
    wxTimer timer;
    probe::PaintedCheck painted(background);
    bool seen = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto w = probe::find(title);
        if (!(w && painted(*w))) {
            if (std::chrono::steady_clock::now() < end) timer.StartOnce(50);
            return;
        }
        seen = true;
        look(*w);
    });
    timer.StartOnce(50);
    run();
    timer.Stop();
    EXPECT_TRUE(seen) << title << " was not painted on the screen";
}

// The screen place of a control of a template the way the dialog lays it out.
wxPoint centreOf(const probe::Window& w, const platform::DialogTemplate& t, int id)
{
    // The real dialog may live inside the plug-in library, out of reach by control id, so a second
    // one is built from the same template, never shown, and measured. With the window at x 200 and
    // a control at 10, 75 wide, the result is 200 + 10 + 37 = 247.
    platform::wx::TemplateDialog measure(nullptr, t);
    const platform::Rect r = measure.rect(id);
    return {w.x + r.x + r.w / 2, w.y + r.y + r.h / 2};
}

} // namespace

TEST(PluginInputDialogsOnScreen, LookInBothLanguages)
{
    for (int language : {1, 0}) {
        const bool en = language == 1;
        plugin_testkit::Bench bench(plugin_testkit::Column::Voks);
        PluginLanguage = language;
        bench.settings.setLanguage(language);
        ASSERT_TRUE(plugin_testkit::build(bench, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 8}}));
        const std::string suffix = en ? "_english" : "_japanese";
        auto shoot = [&](const std::string& name) {
            // The returned lambda is called after shoot has returned, so name must be captured by
            // value; a reference to the parameter would dangle.
            return [name, suffix](const probe::Window& w) {
                probe::save(probe::capture(w), name + suffix);
                probe::close(w);
            };
        };
        whileModal(en ? "JOVA D1 Rack size" : "JOVA D1用ラックサイズ", shoot("plugin_rack_size"),
                   [&] { EXPECT_EQ(runRackSizeDialog(nullptr, bench.model, 7690), IDCANCEL); });
        whileModal(en ? "Number of Unit" : "筐体数入力", shoot("plugin_base_unit"),
                   [&] { EXPECT_EQ(runBaseUnitDialog(nullptr, bench.model, 1), IDCANCEL); });
        // The same place serves both calls. The first passes no box and gives the empty look; the
        // second passes the unit the build put at cell (0, 4).
        Place place{0, 14, 0};
        whileModal(en ? "Select Box" : "筐体選択", shoot("plugin_unit_select_empty"),
                   [&] { runUnitSelectDialog(nullptr, bench.model, place, nullptr); });
        CConstData* box = bench.model.FindUnitAtCell(0, 4);
        ASSERT_NE(box, nullptr);
        whileModal(en ? "Select Box" : "筐体選択", shoot("plugin_unit_select_box"),
                   [&] { runUnitSelectDialog(nullptr, bench.model, place, box); });
        // Closing the rack size dialog asks 16178, and the other three ask nothing. The language
        // is shifted into bit 14, so the id is 16178 in Japanese and 16178 + 16384 = 32562 in
        // English.
        EXPECT_EQ(bench.host.helpIds(), std::vector<unsigned>{16178u | static_cast<unsigned>(language) << 14});
    }
    // PluginLanguage is shared by the tests of this program and the last pass left it at 0, so
    // English is put back.
    PluginLanguage = 1;
}

TEST(PluginInputDialogsOnScreen, RackSizeTakesEnterAsOkAndEscapeAsCancel)
{
    plugin_testkit::Bench bench(plugin_testkit::Column::Voks);
    PluginLanguage = 1;
    ASSERT_TRUE(plugin_testkit::build(bench, {{UnitMapKey(0, 0, TYPE_DKC), 2}, {UnitMapKey(0, 0, TYPE_KVH), 8}}));
    // The single answer, 2, is Cancel to the question that Escape raises, so the dialog stays open
    // for Enter.
    bench.host.boxes.answers = {2};
    int result = 0;
    whileModal(
        "JOVA D1 Rack size",
        [&](const probe::Window&) {
            if (platform::wx::TemplateDialog* d = topDialog("JOVA D1 Rack size"))
                d->window(CRackSizeDlg::fieldId(0))->SetFocus();
            pump(std::chrono::milliseconds(100));
            probe::key(XK_Escape);
            // Enter may be sent only after the question has been asked and answered; otherwise it
            // could not show that the dialog survived Escape. The short pump after this lets the
            // handling of Escape finish.
            EXPECT_TRUE(probe::eventually([&] {
                wxTheApp->Yield(true);
                return !bench.host.boxes.shown.empty();
            }));
            pump(std::chrono::milliseconds(100));
            probe::key(XK_Return);
        },
        [&] { result = runRackSizeDialog(nullptr, bench.model, 7690); });
    EXPECT_EQ(result, IDOK) << "Cancel to the question kept the dialog; Enter is OK";
    EXPECT_EQ(bench.host.helpIds(), std::vector<unsigned>{16178 | 0x4000});
}

TEST(PluginLibraryOnScreen, DumpStartAsksRackSizesAndBuildsTheDumpConfiguration)
{
    testing_support::TempFolder program;
    nelktemp_fixture::Dump dump;
    dump.dkcs = {0, 1};
    nelktemp_fixture::addRows(dump, 0, TYPE_KVH, 2);
    dump.serial = 4321;
    nelktemp_fixture::write(program.path(), dump);

    plugin_testkit::FakeSettings settings(1);
    plugin_testkit::RecordingHost host;
    host.folder = program.path();
    LoadedPlugin lib(std::string(NELK_BIN_DIR) + "NELK_VOKS.so");
    ASSERT_NE(lib.handle, nullptr) << dlerror();
    lib.set("*");
    int result = 0;
    PluginLanguage = 1;
    whileModal(
        "JOVA D1 series Rack size",
        [&](const probe::Window& w) {
            probe::save(probe::capture(w), "plugin_voks_rack_size");
            const wxPoint ok = centreOf(w, rackSizeDlgTemplate(7690), IDOK);
            probe::click(ok.x, ok.y);
        },
        [&] {
            // One call of run shows two dialogs in turn. The timer in whileModal deals with the
            // rack size dialog and this one with the configuration that follows, so both must be
            // armed before run is called.
            wxTimer closer;
            probe::PaintedCheck painted(background);
            closer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
                const auto w = probe::find("JOVA D1 series Configuration");
                if (!(w && painted(*w))) {
                    closer.StartOnce(50);
                    return;
                }
                probe::save(probe::capture(*w), "plugin_voks_from_dump");
                probe::close(*w);
            });
            closer.StartOnce(50);
            result = lib.run(0, 0x100, settings.get(), &host);
        });
    EXPECT_EQ(result, 2);
    EXPECT_EQ(host.helpIds(), std::vector<unsigned>{16143 | 0x4000});
    EXPECT_FALSE(std::filesystem::exists(program.path() + "nelktemp")) << "the dump folder is gone";
}

TEST(PluginLibraryOnScreen, StartFilesGoodAndRefused)
{
    testing_support::TempFolder program;
    const std::string good = "256,0,0,0,0,0,0\r\n"
                             "42,42,42,42,42,42,42,42,42,42\r\n"
                             "-2,-2,0,0,JOVA D1,#0,,,256,0,0,0,0,0,0,0,0,0,0\r\n"
                             "-2,-2,0,1,JOVA D1,#1,,,256,0,1,0,0,0,0,0,0,0,0\r\n"
                             "-2,-2,0,2,KVN,#0,,,1024,0,0\r\n"
                             "-2,-2,0,3,KVN,#1,,,1024,0,1\r\n"
                             "0,0,0,4,KVH,#000,,,519,1,0,0,0,0\r\n"
                             "1,0,0,4,KVH,#001,,,519,-1,1,0,0,1\r\n"
                             "2,0,0,5,KVH,#002,,,519,1,0,0,1,0\r\n"
                             "3,0,0,5,KVH,#003,,,519,-1,1,0,1,1\r\n"
                             "4,0,0,6,KVH,#004,,,519,1,0,1,0,0\r\n"
                             "5,0,0,6,KVH,#005,,,519,-1,1,1,0,1\r\n"
                             "6,0,0,7,KVH,#006,,,519,1,0,1,1,0\r\n"
                             "7,0,0,7,KVH,#007,,,519,-1,1,1,1,1\r\n";
    const std::string goodPath = program.write("good.csv", good);
    std::string bad = good;
    // Changes only the first 42 of the second row, giving "100,42,42,...". The rest stays as in
    // the good file, so the refusal can come from this one value.
    bad.replace(bad.find("42,42,42"), 2, "100");
    const std::string badPath = program.write("bad.csv", bad);

    for (const auto& [path, shown] : {std::pair{goodPath, std::vector<unsigned>{16143 | 0x4000}},
                                      std::pair{badPath, std::vector<unsigned>{0x24012002, 16143 | 0x4000}}}) {
        plugin_testkit::FakeSettings settings(1);
        plugin_testkit::RecordingHost host;
        host.folder = program.path();
        LoadedPlugin lib(std::string(NELK_BIN_DIR) + "NELK_VOKS.so");
        ASSERT_NE(lib.handle, nullptr) << dlerror();
        lib.set(path.c_str());
        wxTimer timer;
        probe::PaintedCheck painted(background);
        timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            // The file dialog after a refused start file is cancelled.
            for (const probe::Window& w : probe::windows())
                if (w.title == "Open") {
                    probe::close(w);
                    timer.StartOnce(300);
                    return;
                }
            const auto w = probe::find("JOVA D1 series Configuration");
            // Waits until all expected boxes but the closing question have been shown. For the
            // good file 0 + 1 < 1 is false and the painted dialog is closed at once; for the bad
            // one 0 + 1 < 2 holds it open until the refusal has been recorded.
            if (!(w && painted(*w)) || host.boxes.shown.size() + 1 < shown.size()) {
                timer.StartOnce(50);
                return;
            }
            probe::close(*w);
        });
        timer.StartOnce(50);
        EXPECT_EQ(lib.run(0, 0x100, settings.get(), &host), 2) << path;
        EXPECT_EQ(host.helpIds(), shown) << path;
    }
}
