/*
 * Calls the Unlha entry point with command lines and checks the result code, the report text and
 * what the folders hold afterwards. Work supplies a source folder for the archive and a
 * destination folder: a test builds an archive with archive(), turns its path into a command with
 * cmd() and hands that to run(). Refused commands and broken archives go through tables of cases,
 * and the last test reaches the function through the dynamic loader.
 */
#include "platform/archivers/unlha32/unlha32.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/fixtures/trace/lha.h"
#include "tests/fixtures/trace/trace.h"

using fixtures::trace::lh0Archive;
using fixtures::trace::LhaMember;
using fixtures::trace::readFile;
using fixtures::trace::TempFolder;
using fixtures::trace::writeFile;

namespace {

int run(const std::string& cmd, std::string* report = nullptr)
{
    // Starts as a valid string, so copying it into the report is well defined even when the call
    // writes nothing.
    char out[1024] = "untouched";
    int r = Unlha(nullptr, cmd.c_str(), out, sizeof out);
    if (report) *report = out;
    return r;
}

struct Work {
    TempFolder src, dst;
    // The name is fixed, so a second call on the same Work writes to the same path.
    std::string archive(const std::vector<LhaMember>& members)
    {
        std::string path = src.file("a.lzh");
        writeFile(path, lh0Archive(members));
        return path;
    }
    std::string cmd(const std::string& archivePath, const std::string& members)
    {
        // Nothing is quoted here, so both folder paths must be free of blanks, while members may
        // hold several names parted by blanks.
        return "x -f -n1 " + archivePath + " " + dst.path() + " " + members;
    }
};

TEST(Unlha, ExtractsOnlyTheNamedMemberIntoTheChosenFolder)
{
    Work w;
    // The wanted member stands in the middle: one has to be skipped before it and one ignored
    // after it.
    std::string a = w.archive({{"CHKF100000.dmp", "first"}, {"CHKF100001.dmp", "second piece"}, {"other", "x"}});
    std::string report;
    ASSERT_EQ(run(w.cmd(a, "CHKF100001.dmp"), &report), 0) << report;
    EXPECT_EQ(w.dst.entries(), std::vector<std::string>{"CHKF100001.dmp"});
    EXPECT_EQ(readFile(w.dst.file("CHKF100001.dmp")), "second piece");
    EXPECT_EQ(w.src.entries(), std::vector<std::string>{"a.lzh"});
}

TEST(Unlha, NamesAreMatchedByLastComponentWithoutCaseAndPathsInTheArchiveAreNeverUsed)
{
    Work w;
    std::string a = w.archive({{"..\\..\\escape\\UWWN100000.DMP", "abc"}, {"/abs/BKRT100000.dmp", "def"}});
    ASSERT_EQ(run(w.cmd(a, "UWWN100000.dmp BKRT100000.dmp")), 0);
    // The files take the spelling of the command line: the archive stores UWWN100000.DMP, yet .dmp
    // is what appears.
    EXPECT_EQ(w.dst.entries(), (std::vector<std::string>{"BKRT100000.dmp", "UWWN100000.dmp"}));
    EXPECT_EQ(readFile(w.dst.file("UWWN100000.dmp")), "abc");
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(w.dst.path()).parent_path().parent_path() / "escape"));
}

TEST(Unlha, LargeMemberIsCopiedWhole)
{
    Work w;
    std::string data(300000, '\0');
    // The bytes run 3, 10, 17 and so on modulo 256, so zero bytes and values above 127 occur and
    // text-like handling would show.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + 3);
    std::string a = w.archive({{"BKRT100000.dmp", data}});
    ASSERT_EQ(run(w.cmd(a, "BKRT100000.dmp")), 0);
    EXPECT_EQ(readFile(w.dst.file("BKRT100000.dmp")), data);
}

TEST(Unlha, QuotedTokensMayHoldBlanks)
{
    Work w;
    // The folder has to exist before the call, since a missing one is answered with NO_FOLDER.
    std::filesystem::create_directory(w.dst.file("with blank"));
    std::string a = w.archive({{"N.dmp", "q"}});
    // Without the quotes the destination would fall apart into two tokens at its blank.
    ASSERT_EQ(run("x -n1 \"" + a + "\" \"" + w.dst.file("with blank/") + "\" N.dmp"), 0);
    EXPECT_EQ(readFile(w.dst.file("with blank/N.dmp")), "q");
}

TEST(Unlha, RefusedCommandLines)
{
    Work w;
    std::string a = w.archive({{"N.dmp", "q"}});
    const struct {
        std::string cmd;
        int expected;
    } cases[] = {
        {"", unlha32::BAD_COMMAND},
        {"a " + a + " N.dmp", unlha32::BAD_COMMAND},
        {"x -f -n1", unlha32::BAD_COMMAND},
        {"x " + a, unlha32::BAD_COMMAND},
        {"x " + a + " " + w.dst.path(), unlha32::BAD_COMMAND},
        {"x " + a + " " + w.dst.path() + " ../N.dmp", unlha32::BAD_COMMAND},
        {"x " + a + " " + w.dst.path() + " /tmp/N.dmp", unlha32::BAD_COMMAND},
        {"x " + a + " " + w.dst.path() + " sub\\N.dmp", unlha32::BAD_COMMAND},
        {"x " + a + " " + w.dst.path() + " ..", unlha32::BAD_COMMAND},
        {"x " + a + " " + w.dst.file("missing/") + " N.dmp", unlha32::NO_FOLDER},
        {"x " + w.src.file("none.lzh") + " " + w.dst.path() + " N.dmp", unlha32::CANNOT_OPEN},
        {"x " + w.src.path() + " " + w.dst.path() + " N.dmp", unlha32::CANNOT_OPEN},
    };
    // The table goes from incomplete commands (no archive, no folder, no member) through member
    // names that carry a path or are "..", to a missing folder and to archives that cannot be
    // opened, among them a folder in the archive's place.
    for (const auto& c : cases) {
        std::string report;
        EXPECT_EQ(run(c.cmd, &report), c.expected) << c.cmd << " -> " << report;
        EXPECT_FALSE(report.empty());
    }
    EXPECT_TRUE(w.dst.entries().empty());
    // A null command with a null buffer of size zero still has to come back with a result code.
    EXPECT_EQ(Unlha(nullptr, nullptr, nullptr, 0), unlha32::BAD_COMMAND);
}

TEST(Unlha, BrokenArchivesWriteNothing)
{
    // In a member's braces the third value is the method character, the fourth spoils the CRC and
    // the fifth is the mode, where 0120777 marks a symbolic link. The truncated case keeps 1000
    // bytes of an archive whose member claims 5000.
    const struct {
        const char* what;
        std::string bytes;
        int expected;
    } cases[] = {
        {"not an archive", std::string(200, 'z'), unlha32::NOT_ARCHIVE},
        {"empty file", "", unlha32::NOT_ARCHIVE},
        {"member absent", lh0Archive({{"other.dmp", "x"}}), unlha32::NOT_FOUND},
        {"bad CRC", lh0Archive({{"N.dmp", "payload", '0', true}}), unlha32::BROKEN_DATA},
        {"truncated data", lh0Archive({{"N.dmp", std::string(5000, 'p')}}).substr(0, 1000), unlha32::BROKEN_DATA},
        {"undecodable method", lh0Archive({{"N.dmp", std::string(64, '\x55'), '5'}}), unlha32::BROKEN_DATA},
        {"folder entry", lh0Archive({{"N.dmp", "", 'd'}}), unlha32::NOT_FOUND},
        {"link entry", lh0Archive({{"N.dmp|/etc/passwd", "", '0', false, 0120777}}), unlha32::NOT_FOUND},
    };
    for (const auto& c : cases) {
        Work w;
        writeFile(w.dst.file("N.dmp"), "kept"); // a failed extraction leaves an existing file as it was
        writeFile(w.src.file("a.lzh"), c.bytes);
        std::string report;
        EXPECT_EQ(run(w.cmd(w.src.file("a.lzh"), "N.dmp"), &report), c.expected) << c.what << ": " << report;
        // Comparing the whole listing also catches a partly written or temporary file left beside
        // the old one.
        EXPECT_EQ(w.dst.entries(), std::vector<std::string>{"N.dmp"}) << c.what;
        EXPECT_EQ(readFile(w.dst.file("N.dmp")), "kept") << c.what;
    }
}

TEST(Unlha, ALinkAtTheDestinationIsReplacedNotFollowed)
{
    Work w;
    writeFile(w.src.file("target"), "outside");
    ASSERT_EQ(symlink(w.src.file("target").c_str(), w.dst.file("N.dmp").c_str()), 0);
    std::string a = w.archive({{"N.dmp", "inside"}});
    ASSERT_EQ(run(w.cmd(a, "N.dmp")), 0);
    struct stat st;
    // lstat looks at the entry itself; stat would follow a surviving link and report a regular
    // file either way.
    ASSERT_EQ(lstat(w.dst.file("N.dmp").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(readFile(w.dst.file("N.dmp")), "inside");
    EXPECT_EQ(readFile(w.src.file("target")), "outside");
}

TEST(Unlha, ReportIsCutToTheBufferAndAlwaysTerminated)
{
    char out[4] = {'a', 'b', 'c', 'd'};
    EXPECT_EQ(Unlha(nullptr, "bogus", out, sizeof out), unlha32::BAD_COMMAND);
    // Four bytes hold three letters of the message and the terminator.
    EXPECT_EQ(std::string(out), "unk");
    // With size zero there is no room even for a terminator, but the result code stays the same.
    EXPECT_EQ(Unlha(nullptr, "bogus", out, 0), unlha32::BAD_COMMAND);
}

TEST(Unlha, LoadsFromTheProgramFolderByFileName)
{
    // The literals are joined without a separator, so NELK_BIN_DIR has to end in a slash. RTLD_NOW
    // resolves the symbols at load time, so an unresolved one fails here and not at the call.
    void* lib = dlopen(NELK_BIN_DIR "UNLHA32.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    // The lookup uses the plain name, so the library has to export the function with C linkage.
    auto fn = reinterpret_cast<UnlhaFunction>(dlsym(lib, "Unlha"));
    ASSERT_NE(fn, nullptr);
    EXPECT_EQ(fn(nullptr, "x", nullptr, 0), unlha32::BAD_COMMAND);
    dlclose(lib);
}

} // namespace
