// The log input from the main dialog on a real display: while a dump archive
// unpacks, the main window is disabled and "Being analyzing..." blinks; then
// the stub plug-in is called with the unpacked folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include <wx/app.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "app/windows.h"
#include "model/messages.h"
#include "model/settings.h"
#include "platform/wx/application.h"
#include "platform/wx/worker_run.h"
#include "tests/fixtures/tgz/tgz.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "wx_environment.h"
#include "x11_probe.h"

namespace fs = std::filesystem;

namespace {

const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_log_input_test"));

struct NoEditor : EditorLauncher {
    void OpenModel(int, const std::string&, const CUnitNameSettings&, int) override {}
};

struct Host : NelkHost {
    int DoMessageBox(std::string_view text, unsigned, unsigned) override
    {
        boxes.emplace_back(text);
        return 1;
    }
    std::string programFolder() const override { return folder; }
    void* mainWindow() const override { return platform::wx::Application::mainWindow(); }
    std::string folder;
    std::vector<std::string> boxes;
};

constexpr probe::Rgb band{117, 96, 94};
constexpr probe::Rgb white{255, 255, 255};

} // namespace

TEST(LogInputOnScreen, AnArchiveUnpacksWhileTheStatusBlinksAndOpensThePlugIn)
{
    testing_support::TempFolder program("nelk-gui-prog-");
    testing_support::TempFolder input("nelk-gui-input-");
    fs::create_symlink(std::string(NELK_TEST_BIN_DIR) + "waiting/tar32.so", program.file("tar32.so"));
    fs::create_symlink(std::string(NELK_TEST_BIN_DIR) + "stub/NELK_STUB.so", program.file("NELK_VOKS.so"));
    const std::string archive = input.file("enterprise.tgz");
    std::string prp(4096, '\0');
    prp.replace(64, 2, "90");
    fixtures::tgz::writeTgz(archive, {{"dkc200/config/dkcprp.dat", prp},
                                      {"dkc200/config/reseqp.dat", "eqp"},
                                      {"dkc200/config/lmcpt.dat", "cpt"},
                                      {"dkc200/others/svpinfo.dat", "svp"}});
    const std::string gate = input.file("gate");
    ::setenv("NELK_TEST_TAR_GATE", gate.c_str(), 1);

    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    ASSERT_EQ(settings.OpenIniFile(NELK_BIN_DIR), 0);
    settings.SetLanguage(1);
    Host host;
    host.folder = program.path();
    SetMessageContext(&host, 1);
    LibraryPluginCaller plugins(program.path());
    NoEditor editor;
    platform::wx::WxWorkerRunner worker;
    int choices = 0;
    LogInputServices io{[&](const std::string&, const std::string&, const std::string&) {
                            return ++choices == 1 ? std::optional<std::string>(archive) : std::nullopt;
                        },
                        linkedDumpConverter(),
                        worker,
                        {},
                        {},
                        {}};
    MainDlgWindow dlg(&settings, host, "gui-log-input", plugins, editor, &io);
    platform::wx::Application::setMainWindow(&dlg);

    // While Tar waits: what the screen shows, looked at every 100 ms for 2.5 s.
    struct Seen {
        int looks = 0, disabled = 0, shown = 0, hidden = 0;
        bool busyCursor = true;
        bool saved = false;
    } seen;
    wxTimer look;
    const auto lookStart = std::chrono::steady_clock::now();
    look.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto w = probe::find("gui-log-input");
        if (w) {
            ++seen.looks;
            if (!dlg.IsEnabled()) ++seen.disabled;
            seen.busyCursor = seen.busyCursor && wxIsBusy();
            const wxImage shot = probe::capture(*w);
            const platform::Rect s = dlg.rect(CNELKDlg::IDC_STATUS);
            const bool text = probe::count(shot, s.x, s.y, s.w, s.h, white, 60) > 20;
            if (text) {
                ++seen.shown;
                if (!seen.saved) probe::save(shot, "log_input_busy");
                seen.saved = true;
                // The screen may still show a text the blink has just cleared.
                const std::string status = dlg.text(CNELKDlg::IDC_STATUS);
                EXPECT_TRUE(status == "Being analyzing..." || status.empty()) << status;
            } else {
                ++seen.hidden;
                probe::save(shot, "log_input_busy_blink_off");
            }
        }
        if (std::chrono::steady_clock::now() - lookStart > std::chrono::milliseconds(2500))
            testing_support::writeFile(gate, "go");
        else
            look.StartOnce(100);
    });

    wxTimer start;
    probe::PaintedCheck painted(band);
    start.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto w = probe::find("gui-log-input");
        if (!dlg.IsModal() || !(w && painted(*w))) {
            start.StartOnce(50);
            return;
        }
        look.StartOnce(100);
        dlg.controller().OnLogInput();
        dlg.EndModal(1);
    });
    start.StartOnce(50);
    dlg.runModal();
    platform::wx::Application::setMainWindow(nullptr);
    SetMessageContext(nullptr, 1);
    ::unsetenv("NELK_TEST_TAR_GATE");

    EXPECT_GE(seen.looks, 10);
    EXPECT_EQ(seen.disabled, seen.looks) << "the main window is disabled while the worker runs";
    EXPECT_TRUE(seen.busyCursor);
    EXPECT_GT(seen.shown, 0);
    EXPECT_GT(seen.hidden, 0) << "the status text blinks";
    EXPECT_TRUE(dlg.IsEnabled());
    EXPECT_TRUE(host.boxes.empty()) << host.boxes.front();
    EXPECT_EQ(choices, 1);
    EXPECT_EQ(testing_support::readFile(program.file("stub_calls.txt")),
              "code=0x100 path=* language=1 files=dkcprp.dat,lmcpt.dat,reseqp.dat,svpinfo.dat\n");
    EXPECT_FALSE(fs::exists(program.file("nelktemp")));
}
