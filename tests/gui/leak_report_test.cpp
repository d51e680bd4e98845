// The sanitized programs' leak report: silent about what system libraries
// keep, complete about leaks of our own code.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Outcome {
    int status = -1;
    std::string err;
};

// Forks, and the child sends its standard error into the temporary file before it becomes the
// leaky program. The parent reads the file only after waitpid, so the report is complete and no
// pipe can fill up and block the child.
Outcome runLeaky()
{
    char path[] = "/tmp/nelk-leaks-XXXXXX";
    const int fd = mkstemp(path);
    const pid_t pid = fork();
    if (pid == 0) {
        unsetenv("ASAN_OPTIONS"); // the test runner's own turns leak checks off
        unsetenv("LSAN_OPTIONS");
        dup2(fd, 2);
        execl(NELK_TEST_BIN_DIR "leaky_program", "leaky_program", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fd);
    Outcome r;
    int status = 0;
    waitpid(pid, &status, 0);
    // A death by signal becomes 128 plus the signal number, so an abort (6) gives 134 and cannot
    // pass for an exit with 0 or 3.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    r.err = text.str();
    unlink(path);
    return r;
}

} // namespace

TEST(LeakReport, NamesOurLeaksAndNoneOfTheSystemLibraries)
{
#ifndef NELK_SANITIZED
    GTEST_SKIP() << "leak checks exist in the sanitized build only";
#endif
    const Outcome r = runLeaky();
    EXPECT_NE(r.status, 0) << r.err;
    // The leaky program returns 3 when its queued handler was not called within 500 rounds. A
    // failed exec gives 127, which passes here but fails at the report texts below.
    EXPECT_NE(r.status, 3) << "the handler never ran";
    EXPECT_NE(r.err.find("LeakSanitizer: detected memory leaks"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Direct leak of 4001 byte(s)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("leakInHandler"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Direct leak of 4002 byte(s)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("leakInRoutine"), std::string::npos) << r.err;
    for (const char* quiet : {"libfontconfig", "libdbus", "g_malloc", "Suppressions used"})
        EXPECT_EQ(r.err.find(quiet), std::string::npos) << quiet << "\n" << r.err;
}
