// The program itself on a display: copies of build/bin/nelk in a program
// folder of their own, watched and driven through the X server.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>

#include "tests/support/temp_folder.h"
#include "x11_probe.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using probe::waitExit;

class Program : public ::testing::Test {
protected:
    void SetUp() override
    {
        root_ = dir_.unslashed();
        folder_ = root_ + "/bin/";
        locks_ = root_ + "/run";
        fs::create_directories(folder_);
        fs::create_directories(locks_);
        fs::copy_file(NELK_BIN_DIR "nelk", folder_ + "nelk");
        fs::permissions(folder_ + "nelk", fs::perms::owner_all);
        fs::copy_file(NELK_BIN_DIR "nelk.ini", folder_ + "nelk.ini");
    }
    void TearDown() override
    {
        for (pid_t pid : pids_)
            if (kill(pid, 0) == 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
    }

    // errors: empty, leak checks off; else the program's own sanitizer
    // settings, as when it is started directly, and stderr into that file.
    pid_t start(std::vector<std::string> args, const std::string& errors = {})
    {
        pid_t pid = fork();
        if (pid == 0) {
            setenv("XDG_RUNTIME_DIR", locks_.c_str(), 1);
            if (errors.empty()) {
                setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
            } else {
                unsetenv("ASAN_OPTIONS");
                unsetenv("LSAN_OPTIONS");
                const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
                dup2(fd, 2);
            }
            std::vector<char*> argv;
            const std::string exe = folder_ + "nelk";
            argv.push_back(const_cast<char*>(exe.c_str()));
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(exe.c_str(), argv.data());
            _exit(127);
        }
        pids_.push_back(pid);
        return pid;
    }

    // The windows titled "nelk" once there are `n` of them, each painted
    // (every window of the program shows the dialog grey somewhere).
    std::vector<probe::Window> waitForWindows(std::size_t n)
    {
        probe::PaintedCheck painted({110, 111, 110});
        std::vector<probe::Window> all;
        probe::eventually([&] { // a sanitized start on a busy machine is slow
            all = probe::findAll("nelk");
            bool ready = all.size() >= n;
            for (const auto& w : all) ready = painted(w) && ready;
            return ready;
        });
        return all;
    }

    static bool running(pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == 0; }

    // Once a program has ended, the X server drops its windows soon after.
    static bool noWindowsLeft()
    {
        return probe::eventually([] { return probe::findAll("nelk").empty(); }, 10s);
    }

    static bool isMessageBox(const wxImage& shot)
    {
        return probe::count(shot, 0, 0, shot.GetWidth(), shot.GetHeight() / 3, {150, 160, 150}) > shot.GetWidth() * 5;
    }

    // The rows of the selected list entry (the selection colour across the
    // middle of the window), in window coordinates.
    struct Band {
        int top, bottom;
    };
    static std::optional<Band> selectedBand(const wxImage& shot)
    {
        const int x = shot.GetWidth() / 5, w = shot.GetWidth() * 3 / 5;
        std::optional<Band> band;
        for (int y = 0; y < shot.GetHeight(); ++y) {
            if (probe::count(shot, x, y, w, 1, {53, 132, 228}, 24) < w / 2) {
                if (band) break;
                continue;
            }
            if (!band) band = Band{y, y};
            band->bottom = y;
        }
        if (band && band->bottom - band->top < 8) return std::nullopt; // a line, not a row
        return band;
    }

    probe::DisplayTurn turn_;
    testing_support::TempFolder dir_{"nelk-program-"};
    std::string root_, folder_, locks_;
    std::vector<pid_t> pids_;
    wxInitializer wx_;
};

} // namespace

TEST_F(Program, MainDialogThenASecondCopy)
{
    const pid_t first = start({"-E"});
    auto windows = waitForWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    const probe::Window main = windows[0];
    const wxImage shot = probe::capture(main);
    probe::save(shot, "program_main_dialog");
    EXPECT_GT(main.w, 250);
    EXPECT_GT(main.h, 250);
    EXPECT_FALSE(isMessageBox(shot));

    const pid_t second = start({"-E"});
    windows = waitForWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    const probe::Window box = windows[0].id == main.id ? windows[1] : windows[0];
    const wxImage boxShot = probe::capture(box);
    probe::save(boxShot, "program_already_running");
    EXPECT_TRUE(isMessageBox(boxShot));
    EXPECT_LT(box.w, 300) << "one line: a narrow box";
    probe::close(box);
    EXPECT_EQ(waitExit(second), 1) << "a start that failed";
    EXPECT_TRUE(running(first)) << "the first copy runs on";
    ASSERT_TRUE(probe::eventually([&] { return probe::findAll("nelk").size() == 1; }, 10s));
    EXPECT_EQ(probe::findAll("nelk")[0].id, main.id);

    probe::close(main);
    EXPECT_EQ(waitExit(first), 0);
}

TEST_F(Program, IniProblemsShowTheirMessage)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&)> arrange;
    } cases[] = {
        {"program_no_ini", [](const std::string& f) { fs::remove(f + "nelk.ini"); }},
        {"program_two_ini", [](const std::string& f) { fs::copy_file(f + "nelk.ini", f + "other.ini"); }},
        {"program_bad_value",
         [](const std::string& f) {
             std::ifstream in(NELK_BIN_DIR "nelk.ini");
             std::ofstream out(f + "nelk.ini");
             for (std::string line; std::getline(in, line);)
                 out << (line.rfind("SHOWE=", 0) == 0 ? "SHOWE=On" : line) << "\n";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(folder_ + "other.ini");
        fs::copy_file(NELK_BIN_DIR "nelk.ini", folder_ + "nelk.ini", fs::copy_options::overwrite_existing);
        c.arrange(folder_);
        const pid_t pid = start({"-J"});
        auto windows = waitForWindows(1);
        ASSERT_EQ(windows.size(), 1u);
        const wxImage shot = probe::capture(windows[0]);
        probe::save(shot, c.name);
        EXPECT_TRUE(isMessageBox(shot));
        probe::close(windows[0]);
        EXPECT_EQ(waitExit(pid), 1);
        EXPECT_TRUE(noWindowsLeft()) << "no main dialog after the message";
    }
}

TEST_F(Program, CancelInTheLanguageDialogEndsSilently)
{
    const pid_t pid = start({"-Japan"});
    auto windows = waitForWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    const probe::Window w = windows[0];
    const wxImage shot = probe::capture(w);
    probe::save(shot, "program_language_dialog");
    EXPECT_GT(probe::count(shot, 0, 0, w.w, w.h / 2, {110, 111, 110}), w.w * 5);
    probe::raise(w);
    // "Close" sits at the bottom right: 148,84 28 x 10 of 180 x 96 dialog units.
    probe::click(w.x + w.w * 162 / 180, w.y + w.h * 89 / 96);
    EXPECT_EQ(waitExit(pid), 0);
    EXPECT_TRUE(noWindowsLeft());
}

TEST_F(Program, StartedDirectlyAndClosedItSaysNothing)
{
    const std::string firstErrors = root_ + "/first.err", secondErrors = root_ + "/second.err";
    auto read = [](const std::string& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    };
    const pid_t first = start({"-E"}, firstErrors);
    auto windows = waitForWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    const probe::Window main = windows[0];
    const pid_t second = start({"-E"}, secondErrors);
    windows = waitForWindows(2);
    ASSERT_EQ(windows.size(), 2u);
    probe::close(windows[0].id == main.id ? windows[1] : windows[0]);
    EXPECT_NE(waitExit(second), 0) << "already running";
    EXPECT_EQ(read(secondErrors), "");
    probe::close(main);
    EXPECT_EQ(waitExit(first), 0);
    EXPECT_EQ(read(firstErrors), "");
}

TEST_F(Program, OpensTheChosenModelsEditorAndClosesItAfterTheQuestion)
{
    const std::string errors = root_ + "/editor.err";
    const pid_t pid = start({"-E"}, errors);
    auto windows = waitForWindows(1);
    ASSERT_EQ(windows.size(), 1u);
    const probe::Window main = windows[0];
    // The list starts with the six plug-in models, the first of them selected; the seventh is SORNA XS.
    // A window manager passes a click on once it has looked at it, while keys go straight through, so
    // the keys wait until the clicked row shows selected: the third row, never the one selected before.
    ASSERT_TRUE(probe::activate(main)) << "the keys go to the main dialog";
    std::optional<Band> first;
    ASSERT_TRUE(probe::eventually([&] { return (first = selectedBand(probe::capture(main))).has_value(); }))
        << "the first entry starts selected: " << probe::save(probe::capture(main), "program_main_unselected");
    const int row = first->bottom - first->top + 1;
    probe::click(main.x + main.w / 2, main.y + first->top + row * 5 / 2);
    ASSERT_TRUE(probe::eventually([&] {
        const auto now = selectedBand(probe::capture(main));
        return now && std::abs(now->top - (first->top + 2 * row)) <= 2;
    })) << "the third entry shows selected";
    for (int i = 0; i < 4; ++i) probe::key(XK_Down);
    // "Configuration display" (13,109 160 x 16 of 187 x 175 dialog units).
    probe::click(main.x + main.w * 93 / 187, main.y + main.h * 117 / 175);
    const std::string caption = "SORNA XS(2.5\" drive deployment) Configuration";
    std::optional<probe::Window> editor;
    probe::PaintedCheck painted({240, 240, 240});
    const bool opened = probe::eventually([&] {
        editor = probe::find(caption);
        return editor && painted(*editor);
    });
    std::string titles;
    for (const auto& w : probe::windows()) {
        titles += "\"" + w.title + "\" ";
        if (!opened) probe::save(probe::capture(w), "program_editor_failed_" + std::to_string(w.id));
    }
    ASSERT_TRUE(opened) << titles;
    probe::save(probe::capture(*editor), "program_editor");

    // The close box asks 6504 in the standard box, titled with the program's name; Enter answers OK.
    probe::close(*editor);
    ASSERT_TRUE(probe::eventually([] { return probe::findAll("nelk").size() == 2; }));
    windows = probe::findAll("nelk");
    const probe::Window box = windows[0].id == main.id ? windows[1] : windows[0];
    // Painted once two looks see the same pixels.
    std::string last;
    probe::eventually(
        [&] {
            const wxImage shot = probe::capture(box);
            std::string pixels(reinterpret_cast<const char*>(shot.GetData()),
                               static_cast<std::size_t>(shot.GetWidth() * shot.GetHeight() * 3));
            const bool same = pixels == last;
            last = std::move(pixels);
            return same;
        },
        5s);
    probe::save(probe::capture(box), "program_editor_question");
    probe::moveTo(box.x + box.w / 2, box.y + box.h / 2);
    probe::key(XK_Return);
    EXPECT_TRUE(probe::eventually([&] { return !probe::find(caption) && probe::findAll("nelk").size() == 1; }));
    EXPECT_TRUE(running(pid)) << "the main dialog stays";

    probe::close(main);
    EXPECT_EQ(waitExit(pid), 0);
    std::ifstream in(errors);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "") << "nothing reported, no leak of the editor's";
}
