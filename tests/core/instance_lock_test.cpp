/*
 * Checks the lock that lets one process at a time hold a name, using forked children as the
 * rivals. The lock is a file in a given folder, or in the runtime folder by default. The tests
 * cover release by call, by destructor and by the death of the holder, and the refusal of a
 * symbolic link.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/instance_lock.h"
#include "tests/support/temp_folder.h"

using platform::InstanceLock;

namespace {

// What a second process gets when it tries the lock.
InstanceLock::Result tryInChild(const std::string& folder)
{
    // The child reports its result through its exit status, so the values of Result must fit in 0
    // to 255. _exit ends it at once, without running the destructors or exit handlers copied from
    // the test process.
    pid_t pid = fork();
    if (pid == 0) {
        InstanceLock lock("Nelk Layout Desk", folder);
        _exit(static_cast<int>(lock.acquire()));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return static_cast<InstanceLock::Result>(WEXITSTATUS(status));
}

} // namespace

TEST(InstanceLock, SecondProcessFindsTheLockUntilReleased)
{
    const testing_support::TempFolder dir("nelk-lock-");
    const std::string folder = dir.unslashed();
    ASSERT_FALSE(folder.empty());
    {
        InstanceLock lock("Nelk Layout Desk", folder);
        EXPECT_EQ(lock.path(), folder + "/Nelk Layout Desk.lock");
        ASSERT_EQ(lock.acquire(), InstanceLock::Result::acquired);
        EXPECT_EQ(tryInChild(folder), InstanceLock::Result::alreadyHeld);
        lock.release();
        EXPECT_EQ(tryInChild(folder), InstanceLock::Result::acquired);
        ASSERT_EQ(lock.acquire(), InstanceLock::Result::acquired);
    } // the destructor releases
    EXPECT_EQ(tryInChild(folder), InstanceLock::Result::acquired);
}

TEST(InstanceLock, DiesWithItsProcess)
{
    const testing_support::TempFolder dir("nelk-lock-");
    const std::string folder = dir.unslashed();
    // The pipe tells the parent when the child has tried the lock; without it the parent could try
    // first and win.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t holder = fork();
    if (holder == 0) {
        InstanceLock lock("Nelk Layout Desk", folder);
        char ok = lock.acquire() == InstanceLock::Result::acquired ? 'y' : 'n';
        (void)!write(ready[1], &ok, 1);
        // Keeps the child alive, and the lock held, until the signal comes.
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 'y');
    EXPECT_EQ(tryInChild(folder), InstanceLock::Result::alreadyHeld);
    // SIGKILL cannot be caught, so no destructor runs in the child and the lock has to go with the
    // process itself.
    kill(holder, SIGKILL);
    // Waits until the child is really gone; before that the lock could still be found held.
    waitpid(holder, nullptr, 0);
    EXPECT_EQ(tryInChild(folder), InstanceLock::Result::acquired);
    close(ready[0]);
    close(ready[1]);
}

TEST(InstanceLock, RefusesALinkInPlaceOfTheFile)
{
    const testing_support::TempFolder dir("nelk-lock-");
    const std::string folder = dir.unslashed();
    std::filesystem::create_symlink("/tmp/elsewhere", folder + "/Nelk Layout Desk.lock");
    InstanceLock lock("Nelk Layout Desk", folder);
    EXPECT_EQ(lock.acquire(), InstanceLock::Result::failed);
}

TEST(InstanceLock, DefaultsToTheRuntimeFolder)
{
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // Copied before setenv, which may make the pointer from getenv invalid.
    const std::string saved = old ? old : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/4242", 1);
    EXPECT_EQ(InstanceLock("Nelk Layout Desk").path(), "/run/user/4242/Nelk Layout Desk.lock");
    unsetenv("XDG_RUNTIME_DIR");
    // Without a runtime folder the file name carries the user id, so different users get different
    // lock files.
    EXPECT_NE(InstanceLock("Nelk Layout Desk").path().find("-" + std::to_string(getuid()) + ".lock"),
              std::string::npos);
    if (old) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}
