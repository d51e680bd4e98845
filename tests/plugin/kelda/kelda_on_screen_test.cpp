// NELK_KELDA.so on a real display, loaded from the program folder and run
// with the settings of the default ini file as nelk runs it: each variant opens
// its titled dialog and closes back to the host.
#include "model/settings.h"
#include "platform/core/library.h"
#include "platform/wx/fonts.h"
#include "plugin/abi/plugin_abi.h"
#include "plugin/common/csv_file.h"
#include "plugin/common/library.h"
#include "tests/gui/wx_environment.h"
#include "tests/gui/x11_probe.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/plugin/kelda/kelda_bench.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("plugin_kelda_on_screen_test"));

constexpr probe::Rgb background{0x6E, 0x6F, 0x6E};

// Runs the library's dialog for `code`; once the dialog titled `title` is
// painted, hands its pixels to `look` and closes it by its close box (16143,
// answered OK). The dialog's result; `seen` tells whether it was painted.
int runAndLook(const platform::Library& lib, CAppSettings& settings, PluginHost& host, int ctlRow, int code,
               const std::string& title, const std::function<void(const wxImage&)>& look, bool& seen)
{
    seen = false;
    wxTimer timer;
    probe::PaintedCheck painted(background);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto w = probe::find(title);
        if (!w || !painted(*w)) {
            if (std::chrono::steady_clock::now() < end) timer.StartOnce(50);
            return;
        }
        seen = true;
        look(probe::capture(*w));
        probe::close(*w);
    });
    timer.StartOnce(50);
    lib.function<SetConstFilePathFn>(SET_CONST_FILE_PATH_NAME)("");
    const int result = lib.function<DoConstDlgFn>(DO_CONST_DLG_NAME)(ctlRow, code, &settings, &host);
    timer.Stop();
    return result;
}

// Of the configuration dialog's buttons, those on the screen in the window titled `title`.
std::vector<int> buttonsShown(const std::string& title)
{
    std::vector<int> shown;
    for (wxWindow* top : wxTopLevelWindows) {
        auto* frame = dynamic_cast<wxTopLevelWindow*>(top);
        if (frame == nullptr || frame->GetTitle().utf8_string() != title) continue;
        for (const int id : {4115, 4116, 4117, 4118, 4119, 4120, 4193, 4260, 4261, 4271, 4272, 4273})
            if (wxWindow* w = wxWindow::FindWindowById(id, frame); w != nullptr && w->IsShownOnScreen())
                shown.push_back(id);
    }
    return shown;
}

} // namespace

TEST(KeldaOnScreen, EachVariantOpensItsDialogAndClosesBackToTheHost)
{
    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
    model::SetLanguage(settings, 1);
    struct Case {
        int code;
        int ctlRow;
        const char* titleEnd; // after the series name
        const char* shot;
    };
    const Case cases[] = {
        {0x100100, 16, " Configuration", "plugin_kelda_hn"},
        {0x100101, 17, "", "plugin_kelda_mn"},
        {0x100102, 18, "", "plugin_kelda_sn"},
        {0x100103, 19, "", "plugin_kelda_s1n"},
        {0x100104, 20, " Configuration", "plugin_kelda_mh4"},
    };
    const std::size_t windowsBefore = wxTopLevelWindows.GetCount();
    for (const Case& c : cases) {
        const std::string title = *settings.m_CtlTable[c.ctlRow].DispName + c.titleEnd;
        plugin_testkit::RecordingHost host;
        host.folder = NELK_BIN_DIR;
        const platform::Library lib = platform::Library::loadFrom(NELK_BIN_DIR, "NELK_KELDA.so");
        ASSERT_TRUE(lib.loaded()) << lib.error();

        bool seen = false;
        std::vector<int> buttons;
        const auto shoot = [&](const wxImage& shot) {
            probe::save(shot, c.shot);
            buttons = buttonsShown(title);
        };
        EXPECT_EQ(runAndLook(lib, settings, host, c.ctlRow, c.code, title, shoot, seen), 2) << title;
        EXPECT_TRUE(seen) << title;
        // Load, Save, Base, Reset, End and the cable figure; not Create, the Edit
        // buttons, 2CTL, LAN or SVP.
        EXPECT_EQ(buttons, (std::vector<int>{4115, 4116, 4117, 4118, 4120, 4261})) << title;
        EXPECT_EQ(host.helpIds(), std::vector<unsigned>{16143 | 0x4000}) << title;
        EXPECT_STREQ(lib.function<GetConstFilePathFn>(GET_CONST_FILE_PATH_NAME)(), "") << title;
        EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore) << title;
    }
}

namespace {

constexpr probe::Rgb areaColour{0x82, 0x83, 0x82};
constexpr probe::Rgb white{255, 255, 255};

bool near(probe::Rgb a, probe::Rgb b)
{
    return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
}

// The note's band under the logical view, found from the foot of the dialog:
// the first run of rows in the area colour at the band's left margin (which
// no text reaches), above the buttons.
struct NoteBand {
    int top = 0, bottom = -1; // rows of the band
    int textRows = 0;         // rows holding white text
    bool textAtFoot = false;  // text in the band's last row: a line cut there
};

NoteBand noteBand(const wxImage& shot)
{
    NoteBand band;
    const int margin = 20;
    int y = shot.GetHeight() - 1;
    while (y >= 0 && !near(probe::pixel(shot, margin, y), areaColour)) --y;
    band.bottom = y;
    while (y >= 0 && near(probe::pixel(shot, margin, y), areaColour)) --y;
    band.top = y + 1;
    for (int row = band.top; row <= band.bottom; ++row) {
        const int text = probe::count(shot, 0, row, shot.GetWidth() / 2, 1, white, 8);
        if (text > 0) ++band.textRows;
        if (text > 0 && row == band.bottom) band.textAtFoot = true;
    }
    return band;
}

// The height the note's lines take in its font (7.8 points of the language's face).
int noteTextHeight(int language)
{
    const int before = plugin::PluginLanguage;
    plugin::PluginLanguage = language;
    const std::string text = plugin::loadString(4179);
    const wxFont font = platform::wx::makeFont(plugin::languageFont(78));
    plugin::PluginLanguage = before;
    wxBitmap bitmap(1, 1);
    wxMemoryDC dc(bitmap);
    dc.SetFont(font);
    wxCoord w = 0, h = 0;
    dc.GetMultiLineTextExtent(wxString::FromUTF8(text), &w, &h);
    return h;
}

} // namespace

// MN, SN and S1N show a note of two lines under the logical view; both lines
// are whole in either language.
TEST(KeldaOnScreen, TheKvfNoteShowsBothOfItsLines)
{
    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
    for (const int language : {1, 0}) {
        model::SetLanguage(settings, language);
        const std::string title = *settings.m_CtlTable[17].DispName;
        plugin_testkit::RecordingHost host;
        host.folder = NELK_BIN_DIR;
        const platform::Library lib = platform::Library::loadFrom(NELK_BIN_DIR, "NELK_KELDA.so");
        ASSERT_TRUE(lib.loaded()) << lib.error();
        wxImage shot;
        bool seen = false;
        const auto keep = [&](const wxImage& image) {
            shot = image;
            probe::save(image, language == 1 ? "plugin_kelda_mn_note" : "plugin_kelda_mn_note_ja");
        };
        EXPECT_EQ(runAndLook(lib, settings, host, 17, 0x100101, title, keep, seen), 2) << language;
        ASSERT_TRUE(seen) << language;
        const NoteBand band = noteBand(shot);
        EXPECT_GT(band.textRows, 0) << language;
        EXPECT_GE(band.bottom - band.top + 1, noteTextHeight(language)) << language;
        EXPECT_FALSE(band.textAtFoot) << language;
    }
}

namespace {

// Types a path into the focused window, character by character (lower-case
// letters, digits, '/', '.', '-').
void typeText(const std::string& text)
{
    for (const char c : text) probe::key(static_cast<unsigned char>(c));
}

} // namespace

TEST(KeldaOnScreen, HnTakesOverAnMnFileAndHandsBackAnEnterpriseOne)
{
    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
    model::SetLanguage(settings, 1);
    const std::string mn = std::string(NELK_TEST_BIN_DIR) + "keldamn.csv";
    const std::string voks = std::string(NELK_TEST_BIN_DIR) + "keldavoks.csv";
    {
        std::ofstream(voks, std::ios::binary) << "256,0,0,0,0,0,0\r\n";
        kelda_test::KeldaBench writer(0x100101);
        writer.model->m_pSettings = &settings;
        writer.model->m_pUnitList = writer.model->BuildDefault(writer.model->m_UnitMap);
        plugin::CCsvFileOperation file(*writer.model);
        ASSERT_EQ(file.WriteFile(mn), 0);
    }
    const std::string hnTitle = *settings.m_CtlTable[16].DispName + " Configuration";
    const std::string mnTitle = *settings.m_CtlTable[17].DispName;
    plugin_testkit::RecordingHost host;
    host.folder = NELK_BIN_DIR;
    const platform::Library lib = platform::Library::loadFrom(NELK_BIN_DIR, "NELK_KELDA.so");
    ASSERT_TRUE(lib.loaded()) << lib.error();

    // HN painted: Load, the MN file; MN painted: Load, the enterprise file.
    enum class Step { hn, mnChooser, mn, voksChooser, done } step = Step::hn;
    bool switched = false;
    wxTimer timer;
    probe::PaintedCheck painted(background);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    const auto clickLoad = [](const probe::Window& w) { probe::click(w.x + 60, w.y + w.h - 30); };
    int chooserTicks = 0;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const auto chooser = probe::find("Open");
        const auto again = [&] {
            if (std::chrono::steady_clock::now() >= end) {
                // Out of time: close what is open, so the run ends and the test fails.
                for (const std::string& t : {std::string("Open"), hnTitle, mnTitle})
                    if (const auto w = probe::find(t)) probe::close(*w);
                if (std::chrono::steady_clock::now() >= end + std::chrono::seconds(10)) return;
            }
            timer.StartOnce(100);
        };
        // A typed path is taken by the chooser's Open button.
        if ((step == Step::mn || step == Step::done) && chooser && ++chooserTicks > 5) {
            chooserTicks = 0;
            probe::click(chooser->x + chooser->w - 50, chooser->y + chooser->h - 24);
        }
        switch (step) {
        case Step::hn:
            if (const auto w = probe::find(hnTitle); w && painted(*w)) {
                clickLoad(*w);
                step = Step::mnChooser;
            }
            break;
        case Step::mnChooser:
        case Step::voksChooser:
            // The file dialog is the toolkit's own: it takes keys a moment after it maps.
            if (chooser && ++chooserTicks > 5) {
                chooserTicks = 0;
                typeText(step == Step::mnChooser ? mn : voks);
                step = step == Step::mnChooser ? Step::mn : Step::done;
            }
            break;
        case Step::mn:
            if (const auto w = probe::find(mnTitle); w && !chooser && painted(*w)) {
                switched = true;
                probe::save(probe::capture(*w), "plugin_kelda_hn_took_mn");
                clickLoad(*w);
                step = Step::voksChooser;
            }
            break;
        case Step::done:
            if (!chooser) return;
            break;
        }
        again();
    });
    timer.StartOnce(100);
    lib.function<SetConstFilePathFn>(SET_CONST_FILE_PATH_NAME)("");
    EXPECT_EQ(lib.function<DoConstDlgFn>(DO_CONST_DLG_NAME)(16, 0x100100, &settings, &host), 0x1000100);
    timer.Stop();
    EXPECT_TRUE(switched);
    EXPECT_EQ(std::string(lib.function<GetConstFilePathFn>(GET_CONST_FILE_PATH_NAME)()), voks);
    EXPECT_TRUE(host.boxes.shown.empty());
    std::remove(mn.c_str());
    std::remove(voks.c_str());
}
