/*
 * Exercises the file helpers on real pipes, descriptors and folders, looking at results, error
 * codes and what is left on disk. The unqualified TempFolder is the tests' own scaffolding, while
 * platform::TempFolder is itself under test. Many checks concern failure: a refused read returns
 * no bytes, a failed replacement leaves the old file alone, and removal does not pass through
 * links.
 */
#include "platform/core/file_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <thread>
#include <type_traits>

#include "tests/support/fifo.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;
using testing_support::readFile;
using testing_support::TempFolder;

namespace {

// Looks at the entry itself, not at a link's target, and drops the file type bits. A missing path
// gives 0.
mode_t modeOf(const std::string& path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

mode_t currentUmask()
{
    // The mask can only be read by setting another, so the old one is put back at once.
    const mode_t mask = ::umask(022); // the tests run on one thread here
    ::umask(mask);
    return mask;
}

// Has nothing to do but exist: without a handler SIGALRM would end the process instead of
// interrupting a write.
void onAlarm(int) {}

} // namespace

// A slow reader fills the pipe, and a timer interrupts the blocked writes:
// the writer sees short writes and EINTR, the reader still gets every byte.
TEST(WriteAll, SurvivesShortAndInterruptedWrites)
{
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // At 4 MiB the data is far larger than a pipe's buffer, so the writer has to block again and
    // again.
    std::string data(4 << 20, '\0');
    // The second term shifts the pattern every 4096 bytes, so a block lost or swapped would not go
    // unnoticed.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 4096);

    struct sigaction action {
    }, old{};
    action.sa_handler = onAlarm; // no SA_RESTART: blocked writes end early
    ::sigaction(SIGALRM, &action, &old);
    // Fires first after 500 microseconds and then every 500 again.
    const itimerval every{{0, 500}, {0, 500}};
    ::setitimer(ITIMER_REAL, &every, nullptr);

    std::string got;
    std::thread reader([&] {
        char chunk[1000];
        for (;;) {
            // The signal may land in this thread too, and any result of zero or less ends the
            // loop, so an interrupted read must not surface here.
            const ssize_t n = platform::readUpTo(pipeFds[0], chunk, sizeof chunk);
            if (n <= 0) break;
            got.append(chunk, static_cast<std::size_t>(n));
            // With full chunks this pauses once in 50000 bytes, long enough for the pipe to fill
            // up.
            if (got.size() % 50000 < sizeof chunk) std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    });
    const bool written = platform::writeAll(pipeFds[1], data);
    ::close(pipeFds[1]);
    // The write end is closed by now, which gives the reader its end of file; otherwise this would
    // wait for ever.
    reader.join();
    // The timer stops before the old handler comes back, since a late signal could otherwise meet
    // the default action and end the process.
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::sigaction(SIGALRM, &old, nullptr);
    ::close(pipeFds[0]);

    EXPECT_TRUE(written);
    EXPECT_EQ(got.size(), data.size());
    // A plain truth check, as a failed EXPECT_EQ would print megabytes of data.
    EXPECT_TRUE(got == data);
}

TEST(WriteAll, ReportsTheSystemsError)
{
    const TempFolder dir;
    // A descriptor opened only for reading makes the write fail with EBADF.
    const int fd = ::open(dir.write("a", "x").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    errno = 0;
    EXPECT_FALSE(platform::writeAll(fd, std::string_view("more")));
    EXPECT_EQ(errno, EBADF);
    ::close(fd);
}

TEST(ReadWholeFile, ReadsUpToTheCapAndNoFurther)
{
    const TempFolder dir;
    const std::string big(200000, 'b');
    dir.write("empty", "");
    dir.write("ten", "0123456789");
    dir.write("big", big);
    fs::create_directory(dir.file("folder"));
    using Status = platform::WholeFile::Status;
    struct Case {
        const char* name;
        std::size_t cap;
        Status status;
        int error;
        std::string bytes;
    } cases[] = {
        {"empty", 0, Status::Read, 0, ""},
        {"ten", 10, Status::Read, 0, "0123456789"}, // exactly the cap
        {"ten", 9, Status::TooLarge, EFBIG, ""},
        {"ten", 0, Status::TooLarge, EFBIG, ""},
        {"big", big.size(), Status::Read, 0, big}, // over several reads
        {"big", big.size() - 1, Status::TooLarge, EFBIG, ""},
        {"absent", 100, Status::CannotOpen, ENOENT, ""},
        {"folder", 100, Status::CannotOpen, EISDIR, ""},
    };
    // Bytes are compared for failures too: a file over the cap gives back nothing, not its first
    // part. A folder can be opened for reading on Linux, yet it has to be reported as CannotOpen
    // with EISDIR.
    for (const Case& c : cases) {
        const platform::WholeFile file = platform::readWholeFile(dir.file(c.name), c.cap);
        EXPECT_EQ(file.status, c.status) << c.name << " cap " << c.cap;
        EXPECT_EQ(file.error, c.error) << c.name << " cap " << c.cap;
        EXPECT_TRUE(file.bytes == c.bytes) << c.name << " cap " << c.cap;
    }
}

// A FIFO would wait for a writer, a device would never end: neither is read.
TEST(ReadWholeFile, RefusesWhatIsNoRegularFileAtOnce)
{
    const TempFolder dir;
    const std::string fifo = testing_support::makeFifo(dir.file("fifo.csv"));
    // Opening /dev/zero succeeds and reading it would run up to the cap, so the refusal has to
    // come from the kind of file.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        platform::WholeFile file;
        EXPECT_TRUE(testing_support::returnsAtOnce(fifo, [&] { file = platform::readWholeFile(path, 1 << 20); }))
            << path;
        EXPECT_EQ(file.status, platform::WholeFile::Status::CannotOpen) << path;
        EXPECT_EQ(file.error, EINVAL) << path;
    }
    const int fd = platform::openRegularFile(dir.write("plain", "abc"), O_NOFOLLOW);
    ASSERT_GE(fd, 0);
    // A non-blocking open is the usual way not to hang on a FIFO; the flag must not stay on the
    // descriptor handed to the caller.
    EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0) << "the descriptor blocks as any other";
    ::close(fd);
    fs::create_symlink(dir.file("plain"), dir.file("link"));
    // The target is a regular file, so it is the caller's O_NOFOLLOW flag that makes this fail.
    EXPECT_EQ(platform::openRegularFile(dir.file("link"), O_NOFOLLOW), -1);
}

// The system gives no size for these files in advance; the cap still holds.
TEST(ReadWholeFile, CapsFilesOfUnknownSize)
{
    // Such files report a size of 0, so a cap checked against the reported size alone would let
    // them through.
    EXPECT_EQ(platform::readWholeFile("/proc/self/status", 1 << 20).status, platform::WholeFile::Status::Read);
    EXPECT_EQ(platform::readWholeFile("/proc/self/status", 10).status, platform::WholeFile::Status::TooLarge);
}

TEST(ReplaceFile, ReplacesInOneStepWithTheUsualMode)
{
    const TempFolder dir;
    const std::string target = dir.write("nelk.csv", "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(platform::replaceFile(target, "new text\r\n"), 0);
    EXPECT_EQ(readFile(target), "new text\r\n");
    // With a mask of 022 this is 0644, which differs from the 0640 set above.
    EXPECT_EQ(modeOf(target), 0666 & ~currentUmask()) << "a new file's mode, not the old file's";
    // The third argument replaces the usual 0666 for files that others must not read.
    ASSERT_EQ(platform::replaceFile(dir.file("private"), "x", 0600), 0);
    EXPECT_EQ(modeOf(dir.file("private")), 0600u);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"nelk.csv", "private"})) << "no temporary file left";
}

// The temporary file beside the target is named short: a target of the
// longest name the system takes is written too.
TEST(ReplaceFile, WritesATargetOfTheLongestLegalName)
{
    const TempFolder dir;
    // 255 bytes is the usual limit for one name on Linux, so a temporary name made by adding to
    // the target's would be refused. The first call creates the file and the second replaces it.
    for (const std::size_t length : {std::size_t{254}, std::size_t{255}}) {
        const std::string target = dir.file(std::string(length, 'n'));
        ASSERT_EQ(platform::replaceFile(target, "first"), 0) << length;
        ASSERT_EQ(platform::replaceFile(target, "second"), 0) << length;
        EXPECT_EQ(readFile(target), "second") << length;
    }
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{std::string(254, 'n'), std::string(255, 'n')}))
        << "no temporary file left";
    platform::ReplacingFile f(dir.file(std::string(255, 'n')));
    ASSERT_TRUE(f.ok());
    EXPECT_EQ(f.tempPath().rfind(dir.path(), 0), 0u) << "in the target's folder";
    // What follows the folder stays within 16 characters although the target's name has 255.
    EXPECT_LE(f.tempPath().size() - dir.path().size(), 16u) << f.tempPath();
}

// Every way a replacement can fail leaves the previous file as it was and
// no temporary file behind.
TEST(ReplaceFile, KeepsThePreviousFileOnEveryFailure)
{
    struct Case {
        const char* what;
        std::function<bool(const TempFolder&)> replace; // false when the replacement failed
    } cases[] = {
        {"a write fails",
         [](const TempFolder& d) {
             platform::ReplacingFile f(d.file("keep"));
             f.write("half");
             // Stands for a full disk. From here on both writing and committing are refused, and
             // the error stays the one given.
             f.fail(ENOSPC);
             return !f.write("rest") && !f.commit() && f.error() == ENOSPC;
         }},
        {"never committed",
         [](const TempFolder& d) {
             platform::ReplacingFile f(d.file("keep"));
             // The object goes out of scope without a commit, so its destructor has to discard the
             // finished temporary file.
             return f.write("new") && f.finish();
         }},
        {"the rename fails",
         [](const TempFolder& d) {
             // A file cannot be renamed over a folder, so the write succeeds and only the last
             // step fails.
             fs::create_directory(d.file("folder"));
             d.write("folder/inside", "x");
             platform::ReplacingFile f(d.file("folder"));
             return f.write("new") && !f.commit() && f.error() != 0;
         }},
        {"the folder is missing",
         [](const TempFolder& d) { return platform::replaceFile(d.file("absent/keep"), "new") == ENOENT; }},
    };
    for (const Case& c : cases) {
        const TempFolder dir;
        dir.write("keep", "previous");
        // True means that the failure showed itself as the case expects. The replacing object is
        // gone by now, so the checks below see the state after its cleanup.
        EXPECT_TRUE(c.replace(dir)) << c.what;
        EXPECT_EQ(readFile(dir.file("keep")), "previous") << c.what;
        std::vector<std::string> left = dir.entries();
        // The folder belongs to the rename case itself and is taken out before the listing is
        // compared.
        std::erase_if(left, [](const std::string& n) { return n.rfind("folder", 0) == 0; });
        EXPECT_EQ(left, std::vector<std::string>{"keep"}) << c.what;
    }
}

TEST(TempFolder, IsPrivateAndGoesWithoutFollowingLinks)
{
    // Two copies would both own the folder, and the first to go would remove it under the other.
    static_assert(!std::is_copy_constructible_v<platform::TempFolder>);
    static_assert(!std::is_copy_assignable_v<platform::TempFolder>);
    const TempFolder outside;
    outside.write("precious", "x");
    fs::create_directory(outside.file("tree"));
    outside.write("tree/leaf", "y");
    std::string path;
    {
        const platform::TempFolder folder("nelk-io-", outside.path());
        ASSERT_TRUE(folder.made()) << folder.error();
        path = folder.path();
        EXPECT_EQ(path.rfind(outside.path() + "nelk-io-", 0), 0u) << path;
        EXPECT_EQ(path.back(), '/');
        EXPECT_EQ(modeOf(path), 0700u);
        // The links sit at different depths and point to a folder and a file outside, so removal
        // has to unlink them wherever it meets them.
        fs::create_directories(folder.file("a/b/c"));
        testing_support::writeFile(folder.file("a/b/c/file"), "z");
        fs::create_symlink(outside.file("tree"), folder.file("a/linked-folder"));
        fs::create_symlink(outside.file("precious"), folder.file("a/b/linked-file"));
    }
    EXPECT_FALSE(fs::exists(fs::symlink_status(path)));
    // The tree behind the link still has its leaf, and the temporary folder made in here is gone.
    EXPECT_EQ(outside.entries(), (std::vector<std::string>{"precious", "tree", "tree/leaf"}));

    // A parent that does not exist leaves an object with an empty path and the system's error.
    const platform::TempFolder nowhere("nelk-io-", outside.file("absent"));
    EXPECT_FALSE(nowhere.made());
    EXPECT_EQ(nowhere.path(), "");
    EXPECT_EQ(nowhere.error(), ENOENT);
}

TEST(RemoveTree, TakesALinkForTheLinkItself)
{
    const TempFolder dir;
    fs::create_directory(dir.file("real"));
    dir.write("real/file", "x");
    fs::create_directory_symlink(dir.file("real"), dir.file("link"));
    EXPECT_FALSE(platform::removeTree(dir.file("link")));
    // With a trailing slash the system resolves the link to its folder, so this form has to be
    // refused as well.
    EXPECT_FALSE(platform::removeTree(dir.file("link/")));
    EXPECT_TRUE(fs::exists(dir.file("real/file")));
    EXPECT_TRUE(platform::removeTree(dir.file("absent"))) << "nothing to remove is no failure";
    // On a real folder the trailing slash changes nothing.
    EXPECT_TRUE(platform::removeTree(dir.file("real/")));
    EXPECT_FALSE(fs::exists(dir.file("real")));
}
