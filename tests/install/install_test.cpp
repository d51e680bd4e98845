// `cmake --install` into a temporary DESTDIR: the program folder under the
// prefix, tekvorn in its fixed folder with the modes it uses itself, and the
// installed nelk starting from where it was put.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <wx/init.h>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "x11_probe.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const std::string prefix = "/usr/local";

// Runs a program with extra environment settings; its output goes to `log`.
// Returns the exit status, -1 when it did not end normally.
int runProgram(const std::vector<std::string>& argv, const std::vector<std::pair<std::string, std::string>>& env,
               const std::string& log)
{
    const pid_t pid = fork();
    if (pid == 0) {
        for (const auto& [name, value] : env) setenv(name.c_str(), value.c_str(), 1);
        const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 1);
        dup2(fd, 2);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

unsigned modeOf(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0xFFFFFFFF;
}

class Installed : public ::testing::Test {
protected:
    // Each component on its own, so a file that belongs to neither is missed.
    void SetUp() override
    {
        for (const char* component : {"nelk", "tekvorn"}) {
            const std::string log = dest_.file("install.log");
            const int status =
                runProgram({NELK_CMAKE, "--install", NELK_BUILD_DIR, "--prefix", prefix, "--component", component},
                           {{"DESTDIR", dest_.unslashed() + "/root"}}, log);
            ASSERT_EQ(status, 0) << component << "\n" << testing_support::readFile(log);
        }
    }

    std::string root() const { return dest_.path() + "root"; }
    std::string folder() const { return root() + prefix + "/" NELK_INSTALL_DIR "/"; }

    testing_support::TempFolder dest_{"nelk-install-"};
};

} // namespace

TEST_F(Installed, ProgramFolderAndTekvornFolderWithTheirModes)
{
    struct Entry {
        std::string path; // under DESTDIR
        fs::file_type type;
        unsigned mode;
    } expected[] = {
        {prefix + "/" NELK_INSTALL_DIR, fs::file_type::directory, 0755},
        {prefix + "/" NELK_INSTALL_DIR "/nelk", fs::file_type::regular, 0755},
        {prefix + "/" NELK_INSTALL_DIR "/nelk.ini", fs::file_type::regular, 0644},
        {prefix + "/" NELK_INSTALL_DIR "/tar32.so", fs::file_type::regular, 0644},
        {prefix + "/" NELK_INSTALL_DIR "/UNLHA32.so", fs::file_type::regular, 0644},
        {prefix + "/" NELK_INSTALL_DIR "/libdmpcnv.so", fs::file_type::regular, 0644},
        {prefix + "/" NELK_INSTALL_DIR "/include/dmpcnv.h", fs::file_type::regular, 0644},
        {prefix + "/bin/nelk", fs::file_type::symlink, 0777},
        {"/TEKVORN", fs::file_type::directory, 0755},
        {"/TEKVORN/tekvorn", fs::file_type::regular, 0755},
        {"/TEKVORN/log", fs::file_type::directory, 0700},
    };
    for (const auto& e : expected) {
        const std::string path = root() + e.path;
        EXPECT_EQ(fs::symlink_status(path).type(), e.type) << e.path;
        EXPECT_EQ(modeOf(path), e.mode) << std::oct << e.path;
    }
    EXPECT_EQ(fs::read_symlink(root() + prefix + "/bin/nelk"), "../lib/nelk/nelk");
    EXPECT_FALSE(fs::exists(root() + "/TEKVORN/tekvorncer")) << "tekvorn makes its session file itself";

    // Everything the build put into the program folder is installed with it
    // (plug-ins included), tekvorn apart, and no ini file besides the one.
    std::vector<std::string> built, installed;
    for (const auto& e : fs::directory_iterator(NELK_BIN_DIR))
        if (e.path().filename() != "tekvorn") built.push_back(e.path().filename());
    for (const auto& e : fs::directory_iterator(folder()))
        if (e.is_regular_file()) installed.push_back(e.path().filename());
    std::sort(built.begin(), built.end());
    std::sort(installed.begin(), installed.end());
    EXPECT_EQ(installed, built);

    // The log folder has the mode tekvorn gives it when it makes it.
    testing_support::TempFolder own("nelk-tekvorn-");
    const std::string log = dest_.file("tekvorn.log");
    EXPECT_EQ(runProgram({TEKVORN_TESTBIN, "-h"}, {{"TEKVORN_TEST_INSTALL_DIR", own.path()}}, log), 0)
        << testing_support::readFile(log);
    ASSERT_TRUE(fs::is_directory(own.path() + "log"));
    EXPECT_EQ(modeOf(root() + "/TEKVORN/log"), modeOf(own.path() + "log"));
}

TEST_F(Installed, NelkStartsFromTheInstalledFolder)
{
    probe::DisplayTurn turn;
    wxInitializer wx;
    testing_support::TempFolder locks("nelk-locks-");
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_RUNTIME_DIR", locks.path().c_str(), 1);
        // Started through the link on the path, as a user would.
        const std::string exe = root() + prefix + "/bin/nelk";
        execl(exe.c_str(), "nelk", "-E", static_cast<char*>(nullptr));
        _exit(127);
    }
    probe::PaintedCheck painted({110, 111, 110});
    std::optional<probe::Window> main;
    const bool shown = probe::eventually([&] {
        main = probe::find("nelk");
        return main && painted(*main);
    });
    if (shown) {
        EXPECT_GT(main->h, 250) << "the main dialog, not a message";
        probe::save(probe::capture(*main), "installed_main_dialog");
        probe::close(*main);
    } else {
        ADD_FAILURE() << "the installed nelk showed no window";
        kill(pid, SIGKILL);
    }
    int status = -1;
    probe::eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 40s);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
