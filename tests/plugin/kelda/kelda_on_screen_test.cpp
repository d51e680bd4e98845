// NELK_KELDA.so on a real display, loaded from the program folder and run
// with the settings of the default ini file as nelk runs it: each variant opens
// its titled dialog and closes back to the host.
#include "model/settings.h"
#include "platform/core/library.h"
#include "plugin/abi/plugin_abi.h"
#include "tests/gui/wx_environment.h"
#include "tests/gui/x11_probe.h"
#include "tests/plugin/common/kit/plugin_testkit.h"

#include <gtest/gtest.h>

#include <chrono>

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
