// The real plug-ins opened from the main dialog on a real display, with the
// default ini file: the model is picked in the list and "Configuration
// display" clicked through XTest, the plug-in's dialog seen and closed, and a
// file of the other family loaded in a newer-family dialog reopens in the
// enterprise plug-in.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>

#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "app/windows.h"
#include "model/messages.h"
#include "model/settings.h"
#include "platform/wx/application.h"
#include "plugin/common/csv_file.h"
#include "step_script.h"
#include "tests/plugin/voks/voks_bench.h"
#include "tests/support/nelk_hosts.h"
#include "tests/support/temp_folder.h"
#include "wx_environment.h"
#include "x11_probe.h"

namespace fs = std::filesystem;

namespace {

const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_plugin_from_main_test"));

using testing_support::NoEditor;
using Host = testing_support::BoxRecordingHost;

constexpr probe::Rgb band{117, 96, 94};
constexpr probe::Rgb pluginBackground{0x6E, 0x6F, 0x6E};

using Steps = probe::StepScript;

// The modal dialog whose title starts with `prefix`, on the screen and painted.
std::function<wxDialog*()> modalTitled(const std::string& prefix, probe::Rgb colour)
{
    auto painted = std::make_shared<probe::PaintedCheck>(colour);
    return [prefix, painted]() -> wxDialog* {
        for (wxWindow* w : wxTopLevelWindows) {
            auto* d = dynamic_cast<wxDialog*>(w);
            if (d == nullptr || !d->IsModal()) continue;
            const std::string title = d->GetTitle().utf8_string();
            if (title.rfind(prefix, 0) != 0) continue;
            const auto shown = probe::find(title);
            if (shown && (*painted)(*shown)) return d;
        }
        return nullptr;
    };
}

int modalCount()
{
    int n = 0;
    for (wxWindow* w : wxTopLevelWindows)
        if (auto* d = dynamic_cast<wxDialog*>(w); d && d->IsModal()) ++n;
    return n;
}

bool shownIn(wxWindow* parent, int id)
{
    wxWindow* w = wxWindow::FindWindowById(id, parent);
    return w != nullptr && w->IsShownOnScreen();
}

void clickOn(wxWindow* w)
{
    ASSERT_NE(w, nullptr);
    const wxRect r = w->GetScreenRect();
    probe::click(r.x + r.width / 2, r.y + r.height / 2);
}

// The main dialog over the real plug-ins of build/bin, in a program folder of
// its own, with the default ini file.
struct MainDialog {
    MainDialog(const std::string& title, int language) : plugins(program.path())
    {
        for (const char* file : {"NELK_VOKS.so", "NELK_KELDA.so"})
            fs::create_symlink(std::string(NELK_BIN_DIR) + file, program.file(file));
        EXPECT_EQ(model::OpenIniFile(settings, NELK_BIN_DIR), 0);
        model::SetLanguage(settings, language);
        host.folder = program.path();
        SetMessageContext(&host, language);
        dlg = std::make_unique<MainDlgWindow>(&settings, host, title, plugins, editor);
        platform::wx::Application::setMainWindow(dlg.get());
    }
    ~MainDialog()
    {
        platform::wx::Application::setMainWindow(nullptr);
        SetMessageContext(nullptr, 1);
    }
    wxListBox& list() { return *dynamic_cast<wxListBox*>(dlg->window(CNELKDlg::IDC_MODEL_LIST)); }
    // The model's entry picked as a person does: the list scrolled to the
    // entry, its row clicked, and once it is the selection, "Configuration
    // display" clicked. `ready` is what the first step waits on.
    std::vector<probe::StepScript::Step> open(const std::string& entry, std::function<bool()> ready)
    {
        auto at = std::make_shared<int>(-1); // the list is filled once the dialog runs
        auto row = std::make_shared<std::optional<wxPoint>>();
        return {
            {"main dialog before " + entry, std::move(ready),
             [this, at, entry] {
                 *at = list().FindString(entry, true);
                 ASSERT_GE(*at, 0) << entry;
                 list().EnsureVisible(*at);
             }},
            // The row where two looks in a row find it: the list has stopped scrolling.
            {"the row of " + entry,
             [this, at, row] {
                 const auto now = rowOnScreen(*at);
                 const bool settled = now && *row == now;
                 *row = now;
                 return settled;
             },
             [row] { probe::click((*row)->x, (*row)->y); }},
            {entry + " chosen", [this, at] { return list().GetSelection() == *at; },
             [this] { clickOn(dlg->window(CNELKDlg::IDC_DISPLAY)); }},
        };
    }
    // The middle of the list's row `index` on the screen, once it is shown.
    std::optional<wxPoint> rowOnScreen(int index)
    {
        wxListBox& l = list();
        const wxSize size = l.GetClientSize();
        int top = -1, bottom = -1;
        for (int y = 0; y < size.y; ++y)
            if (l.HitTest(wxPoint(size.x / 2, y)) == index) {
                if (top < 0) top = y;
                bottom = y;
            }
        if (top < 0 || bottom - top < 4) return std::nullopt;
        return l.ClientToScreen(wxPoint(size.x / 2, (top + bottom) / 2));
    }

    testing_support::TempFolder program{"nelk-gui-plugins-"};
    model::ProgramSettingsScope fresh;
    CAppSettings settings;
    Host host;
    LibraryPluginCaller plugins;
    NoEditor editor;
    std::unique_ptr<MainDlgWindow> dlg;
};

// The configuration dialog's buttons the newer family hides: Create, both
// Edit buttons, "CBX Pair 2CTL" and "Single SVP".
constexpr int kHidden[] = {4119, 4193, 4260, 4271, 4273};
constexpr int kLoad = 4115;

} // namespace

TEST(PluginsFromTheMainDialog, EachNewerFamilyModelOpensItsDialogAndClosesBackToTheMainDialog)
{
    struct Case {
        int ctlRow;
        const char* titleEnd; // after the series name
        const char* shot;
        bool note; // the KVF note (MN, SN and S1N)
    };
    const Case cases[] = {
        {16, " Configuration", "main_kelda_hn", false},
        {17, "", "main_kelda_mn", true},
        {18, "", "main_kelda_sn", true},
        {19, "", "main_kelda_s1n", true},
        {20, " Configuration", "main_kelda_mh4", false},
    };
    for (int language : {1, 0}) {
        SCOPED_TRACE(language);
        const std::string title = "gui-plugin-main-" + std::to_string(language);
        MainDialog main(title, language);
        MainDlgWindow& dlg = *main.dlg;
        std::vector<Steps::Step> script;
        auto mainPainted = std::make_shared<probe::PaintedCheck>(band);
        for (const Case& c : cases) {
            const std::string name = *main.settings.m_CtlTable[c.ctlRow].DispName;
            const std::string configuration = name + c.titleEnd;
            const std::string shot = std::string(c.shot) + (language == 1 ? "" : "_ja");
            auto shown = std::make_shared<wxDialog*>(nullptr);
            for (auto& step : main.open(name, [&, mainPainted] {
                     return modalCount() == 1 && dlg.IsEnabled() && probe::find(title) &&
                            (*mainPainted)(*probe::find(title));
                 }))
                script.push_back(std::move(step));
            script.push_back(
                {configuration,
                 [shown, check = modalTitled(name, pluginBackground)] { return (*shown = check()) != nullptr; },
                 [shown, configuration, shotName = shot, c, language] {
                     wxDialog* d = *shown;
                     const std::string title = d->GetTitle().utf8_string();
                     if (language == 1) {
                         EXPECT_EQ(title, configuration);
                     }
                     EXPECT_TRUE(shownIn(d, kLoad)) << title;
                     const auto w = probe::find(title);
                     const wxImage shot = probe::capture(*w);
                     probe::save(shot, shotName);
                     const int width = shot.GetWidth(), height = shot.GetHeight();
                     // Both views show their white cells: the logical one its tables,
                     // the physical one the racks.
                     for (int half : {0, 1})
                         EXPECT_GT(
                             probe::count(shot, half * width / 2, 0, width / 2, height * 9 / 10, {255, 255, 255}, 8),
                             width * 10)
                             << configuration << " view " << half;
                     // The note lies in a light band under the logical view.
                     const int noteTop = height * 900 / 1000, noteHeight = height * 20 / 1000;
                     const int dialogGrey =
                         probe::count(shot, 20, noteTop, width / 2 - 40, noteHeight, pluginBackground, 8);
                     EXPECT_EQ(dialogGrey < (width / 2 - 40) * noteHeight / 2, c.note) << configuration;
                     probe::close(*w); // the closing question is answered OK
                 }});
        }
        script.push_back({"main dialog at the end", [&] { return modalCount() == 1 && dlg.IsEnabled(); },
                          [&] {
                              probe::save(probe::capture(*probe::find(title)), "main_kelda_closed");
                              dlg.EndModal(1);
                          }});
        Steps steps(std::move(script));
        dlg.runModal();
        EXPECT_TRUE(steps.failed().empty()) << "waiting for " << steps.failed();
        // Only the five closing questions were asked.
        EXPECT_EQ(main.host.boxes.size(), 5u);
    }
}

TEST(PluginsFromTheMainDialog, AnEnterpriseFileLoadedInHnReopensInTheEnterprisePlugIn)
{
    // A path the probe can type: lower case, no random part.
    const std::string voks = std::string(NELK_TEST_BIN_DIR) + "mainvoks.csv";
    {
        voks_test::VoksBench writer;
        writer.model.m_pUnitList = writer.model.BuildDefault(writer.model.m_UnitMap);
        plugin::CCsvFileOperation file(writer.model);
        ASSERT_EQ(file.WriteFile(voks), 0);
    }
    const std::string title = "gui-plugin-main-switch";
    MainDialog main(title, 1);
    MainDlgWindow& dlg = *main.dlg;
    const std::string hn = *main.settings.m_CtlTable[16].DispName;
    const std::string hnTitle = hn + " Configuration";
    const std::string voksTitle = "JOVA D1 series Configuration";
    wxDialog* shown = nullptr;
    int chooserLooks = 0;
    bool typed = false;
    auto mainPainted = std::make_shared<probe::PaintedCheck>(band);
    std::vector<Steps::Step> script =
        main.open(hn, [&] { return dlg.IsModal() && probe::find(title) && (*mainPainted)(*probe::find(title)); });
    script.insert(
        script.end(),
        {
            {hnTitle, [&, check = modalTitled(hnTitle, pluginBackground)] { return (shown = check()) != nullptr; },
             [&] { clickOn(wxWindow::FindWindowById(kLoad, shown)); }},
            // The toolkit's file dialog takes keys a moment after it maps; the
            // typed path is taken by its Open button.
            {"file dialog", [&] { return probe::find("Open") && ++chooserLooks > 5; },
             [&] {
                 for (const char ch : voks) probe::key(static_cast<unsigned char>(ch));
                 typed = true;
             }},
            {"Open",
             [&] {
                 const auto chooser = probe::find("Open");
                 if (chooser && ++chooserLooks > 12) {
                     chooserLooks = 6;
                     probe::click(chooser->x + chooser->w - 50, chooser->y + chooser->h - 24);
                 }
                 return !chooser;
             },
             [] {}},
            {voksTitle, [&, check = modalTitled(voksTitle, pluginBackground)] { return (shown = check()) != nullptr; },
             [&] {
                 EXPECT_EQ(modalCount(), 2) << "the newer-family dialog has ended";
                 const auto w = probe::find(voksTitle);
                 probe::save(probe::capture(*w), "main_kelda_switch_to_voks");
                 probe::close(*w);
             }},
            {"main dialog at the end", [&] { return modalCount() == 1 && dlg.IsEnabled(); }, [&] { dlg.EndModal(1); }},
        });
    Steps steps(std::move(script));
    dlg.runModal();
    EXPECT_TRUE(steps.failed().empty()) << "waiting for " << steps.failed();
    EXPECT_TRUE(typed);
    // The enterprise plug-in read the file without complaint; only its closing
    // question was asked.
    ASSERT_EQ(main.host.boxes.size(), 1u);
    EXPECT_NE(main.host.boxes[0].find("Continue to close the screen?"), std::string::npos) << main.host.boxes[0];
    fs::remove(voks);
}

namespace {

// build/bin/nelk copied into a program folder of its own with the default ini
// file and the enterprise plug-in, started with `args`.
pid_t startProgram(const std::string& root, const std::vector<std::string>& args)
{
    const std::string folder = root + "/bin/", locks = root + "/run";
    fs::create_directories(folder);
    fs::create_directories(locks);
    for (const char* file : {"nelk", "nelk.ini", "NELK_VOKS.so"})
        fs::copy_file(std::string(NELK_BIN_DIR) + file, folder + file);
    fs::permissions(folder + "nelk", fs::perms::owner_all);
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", locks.c_str(), 1);
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        const std::string exe = folder + "nelk";
        std::vector<char*> argv{const_cast<char*>(exe.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    return pid;
}

using probe::waitExit;

} // namespace

TEST(PluginsFromTheMainDialog, TheProgramInEnglishOpensTheEnterpriseModelsDialog)
{
    testing_support::TempFolder root("nelk-program-plugin-");
    const pid_t pid = startProgram(root.unslashed(), {"-E"});
    std::optional<probe::Window> main;
    probe::PaintedCheck mainPainted(band);
    ASSERT_TRUE(probe::eventually([&] {
        const auto all = probe::findAll("nelk");
        if (all.size() == 1) main = all[0];
        return all.size() == 1 && mainPainted(all[0]);
    }));
    // The list (13,14 160 x 93 of the 187 x 175 dialog units) starts with the
    // enterprise model: its first entry clicked, then "Configuration display"
    // (13,109 160 x 16).
    ASSERT_TRUE(probe::activate(*main));
    probe::click(main->x + main->w * 60 / 187, main->y + main->h * 18 / 175);
    probe::click(main->x + main->w * 93 / 187, main->y + main->h * 117 / 175);
    const std::string caption = "JOVA D1 series Configuration";
    std::optional<probe::Window> configuration;
    probe::PaintedCheck painted(pluginBackground);
    const bool opened = probe::eventually([&] {
        configuration = probe::find(caption);
        return configuration && painted(*configuration);
    });
    std::string titles;
    for (const auto& w : probe::windows()) titles += "\"" + w.title + "\" ";
    ASSERT_TRUE(opened) << titles;
    probe::save(probe::capture(*configuration), "program_enterprise_dialog");

    // The close box asks the closing question in the program's box.
    probe::close(*configuration);
    ASSERT_TRUE(probe::eventually([] { return probe::findAll("nelk").size() == 2; }));
    std::optional<probe::Window> box;
    for (const auto& w : probe::findAll("nelk"))
        if (w.id != main->id) box = w;
    ASSERT_TRUE(box);
    probe::PaintedCheck boxPainted({240, 240, 240});
    probe::eventually([&] { return boxPainted(*box); }, std::chrono::seconds(5));
    probe::save(probe::capture(*box), "program_enterprise_question");
    // OK sits left of Cancel at the bottom right of the box.
    probe::click(box->x + box->w * 319 / 482, box->y + box->h * 112 / 170);
    EXPECT_TRUE(probe::eventually([&] { return !probe::find(caption) && probe::findAll("nelk").size() == 1; }));
    EXPECT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "the main dialog stays";

    probe::close(*main);
    EXPECT_EQ(waitExit(pid), 0);
    if (kill(pid, 0) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}
