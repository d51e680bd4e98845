// NELK_KELDA.so on a real display, loaded from the program folder and run
// with the settings of the default ini file as nelk runs it: each variant opens
// its titled dialog and closes back to the host.
#include "model/settings.h"
#include "platform/core/library.h"
#include "plugin/abi/plugin_abi.h"
#include "plugin/common/csv_file.h"
#include "tests/gui/wx_environment.h"
#include "tests/gui/x11_probe.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/plugin/kelda/kelda_bench.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("plugin_kelda_on_screen_test"));

constexpr probe::Rgb background{0x6E, 0x6F, 0x6E};

} // namespace

TEST(KeldaOnScreen, EachVariantOpensItsDialogAndClosesBackToTheHost)
{
    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(settings.OpenIniFile(NELK_BIN_DIR), 0);
    settings.SetLanguage(1);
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

        // Once the dialog is painted: a screenshot, then the close box (16143, OK).
        bool seen = false;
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
            probe::save(probe::capture(*w), c.shot);
            probe::close(*w);
        });
        timer.StartOnce(50);
        lib.function<SetConstFilePathFn>(kSetConstFilePathName)("");
        EXPECT_EQ(lib.function<DoConstDlgFn>(kDoConstDlgName)(c.ctlRow, c.code, &settings, &host), 2) << title;
        timer.Stop();
        EXPECT_TRUE(seen) << title;
        EXPECT_EQ(host.helpIds(), std::vector<unsigned>{16143 | 0x4000}) << title;
        EXPECT_STREQ(lib.function<GetConstFilePathFn>(kGetConstFilePathName)(), "") << title;
        EXPECT_EQ(wxTopLevelWindows.GetCount(), windowsBefore) << title;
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
    ASSERT_EQ(settings.OpenIniFile(NELK_BIN_DIR), 0);
    settings.SetLanguage(1);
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
        const auto chooser = probe::find("Select a file");
        const auto again = [&] {
            if (std::chrono::steady_clock::now() >= end) {
                // Out of time: close what is open, so the run ends and the test fails.
                for (const std::string& t : {std::string("Select a file"), hnTitle, mnTitle})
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
    lib.function<SetConstFilePathFn>(kSetConstFilePathName)("");
    EXPECT_EQ(lib.function<DoConstDlgFn>(kDoConstDlgName)(16, 0x100100, &settings, &host), 0x1000100);
    timer.Stop();
    EXPECT_TRUE(switched);
    EXPECT_EQ(std::string(lib.function<GetConstFilePathFn>(kGetConstFilePathName)()), voks);
    EXPECT_TRUE(host.boxes.shown.empty());
    std::remove(mn.c_str());
    std::remove(voks.c_str());
}
