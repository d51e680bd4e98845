// The run: options, library bindings, the configuration step, archives and the log.
#include "tests/dumpconv/support.h"

#include "dumpconv/archive.h"
#include "dumpconv/bytes.h"
#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/util.h"

#include <archive.h>
#include <archive_entry.h>

#include <cstring>
#include <unistd.h>

namespace dctest {
namespace {

using dumpgen::Dump;
using dumpgen::Record;

// Entry names of an archive file, or of an archive held in memory.
std::vector<std::string> archiveEntries(const Bytes& data)
{
    std::vector<std::string> names;
    archive* a = archive_read_new();
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    // If the data cannot be opened as an archive, the list stays empty and the caller's comparison
    // with the expected names fails. The reader is freed on both paths.
    if (archive_read_open_memory(a, data.data(), data.size()) == ARCHIVE_OK) {
        archive_entry* e = nullptr;
        while (archive_read_next_header(a, &e) == ARCHIVE_OK) names.push_back(archive_entry_pathname(e));
    }
    archive_read_free(a);
    // Sorting drops the order in which the archive stores its entries, so callers must write their
    // expected lists in sorted order.
    std::sort(names.begin(), names.end());
    return names;
}

// Scans to the end of the archive for entries with exactly this name. An absent name gives empty
// content, and if a name occurred twice the later entry would win.
Bytes archiveMember(const Bytes& data, const std::string& name)
{
    Bytes content;
    archive* a = archive_read_new();
    archive_read_support_filter_all(a);
    archive_read_support_format_all(a);
    archive_read_open_memory(a, data.data(), data.size());
    archive_entry* e = nullptr;
    while (archive_read_next_header(a, &e) == ARCHIVE_OK) {
        if (name != archive_entry_pathname(e)) continue;
        content.resize(size_t(archive_entry_size(e)));
        archive_read_data(a, content.data(), content.size());
    }
    archive_read_free(a);
    return content;
}

// A scripted archiver: records its command lines and answers with results[call].
struct ScriptedTar {
    // Static because Tar is called through a plain function pointer with no object. The values
    // therefore outlive a test and must be cleared before each scripted run.
    static inline std::vector<std::string> commands;
    static inline std::vector<int> results;
    static int Tar(void*, const char* line, char* output, unsigned int size)
    {
        // The index is taken before the line is stored, so the first call answers with results[0].
        // Calls beyond the end of results succeed with 0.
        size_t call = commands.size();
        commands.push_back(line);
        int r = call < results.size() ? results[call] : 0;
        // The text ends in a newline, while the log line expected later closes its bracket
        // straight after the number, so the newline must not reach the log.
        if (r != 0) std::snprintf(output, size, "scripted failure %d\n", r);
        return r;
    }
};

class RunTest : public ConverterTest {
protected:
    void SetUp() override
    {
        ConverterTest::SetUp();
        ScriptedTar::commands.clear();
        ScriptedTar::results.clear();
    }
    // Works through the loader, so it must be called before convert(). A null version leaves the
    // lookup of tar32FileVersion as it was. The loader keeps the bare pointer, so the text must
    // outlive the run; callers pass literals.
    void scriptTar(std::vector<int> results, const char* version = nullptr)
    {
        ScriptedTar::results = std::move(results);
        loader.replaced["Tar"] = reinterpret_cast<void*>(&ScriptedTar::Tar);
        if (version) loader.replaced["tar32FileVersion"] = const_cast<char*>(version);
    }
    // Gives three outputs to archive: dkcsm01.dmp with ten bytes of 1, dkcsm05.dmp with ten bytes
    // of 5, and wevdump1.tar from the record with the other apid. It also creates out(), so loops
    // that delete that folder call this afterwards.
    void writeSmallDump()
    {
        Record wevRecord = smRecord(1, 0, 20);
        wevRecord.apid = dumpgen::APID_WEV;
        writeDump(Dump(4, 5).add(smRecord(1, 1, 10, 1, true)).add(smRecord(1, 5, 10, 5, true)).add(wevRecord));
    }
};

TEST_F(RunTest, ArchivesHoldTheDumpsAndTheConfigurationFolder)
{
    writeSmallDump();
    char before[4096];
    ASSERT_TRUE(getcwd(before, sizeof before));
    // 0x1000000 asks for the archive and 0x10000 for the configuration step. The relative name
    // result.tgz is resolved against out(), not against the current folder.
    ASSERT_EQ(convert(0x1010003, "result.tgz"), 0) << code;
    char after[4096];
    ASSERT_TRUE(getcwd(after, sizeof after));
    EXPECT_STREQ(before, after) << "the current folder is never changed";

    // The run packs twice: first the .dmp files into dump.tgz, then dump.tgz, the wevdump tar and
    // the config folder into the caller's archive. The inner file is still on disk afterwards,
    // which lets it be compared byte for byte with the packed copy.
    const Bytes inner = outFile("dkc200/dump/dump.tgz");
    EXPECT_EQ(archiveEntries(inner), (std::vector<std::string>{"dkc200/dump/dkcsm01.dmp", "dkc200/dump/dkcsm05.dmp"}));
    EXPECT_EQ(archiveMember(inner, "dkc200/dump/dkcsm05.dmp"), Bytes(10, 5));
    const Bytes outer = outFile("result.tgz");
    EXPECT_EQ(archiveEntries(outer), (std::vector<std::string>{"dkc200/config/", "dkc200/config/_MadeFromSystemDump",
                                                               "dkc200/dump/dump.tgz", "dkc200/dump/wevdump1.tar"}));
    EXPECT_EQ(archiveMember(outer, "dkc200/dump/dump.tgz"), inner);
    const auto lines = log();
    EXPECT_TRUE(hasLine(lines, "Making the tgz file."));
    // The base folder is passed with -o and the members are named relative to it, which gives
    // entries such as dkc200/dump/dkcsm01.dmp without changing the current folder.
    EXPECT_TRUE(hasLine(lines, "tar32.dll API Start. Option=--display-dialog=0 -c -z \"" + out() +
                                   "/dkc200/dump/dump.tgz\" -o \"" + out() + "\" dkc200/dump/*.dmp"));
    EXPECT_TRUE(hasLine(lines, "tar32.dll API End. ret=0"));
}

TEST_F(RunTest, AnAbsoluteArchivePathIsTakenAsItIs)
{
    writeSmallDump();
    // Lies beside out(), not in it, so joining the path to the output folder would leave this file
    // missing.
    const std::string target = dir / "elsewhere.tgz";
    ASSERT_EQ(convert(0x1000002, target.c_str()), 0);
    EXPECT_TRUE(fs::exists(target));
}

TEST_F(RunTest, TheArchiverVersionChoosesTheCommandForm)
{
    const std::pair<const char*, const char*> cases[] = {{"0.9.9.1", "--display-dialog=0 cvfZ \""},
                                                         {"2.3.0.0", "--display-dialog=0 -c -z \""},
                                                         {"", "--display-dialog=0 -c -z \""}};
    for (const auto& [version, prefix] : cases) {
        SCOPED_TRACE(version);
        // SetUp runs once for the whole test, so each pass has to reset the process-wide state and
        // the recorded commands itself.
        dmpcnv::resetProcessStateForTest();
        ScriptedTar::commands.clear();
        writeSmallDump();
        scriptTar({0, 0}, version);
        ASSERT_EQ(convert(0x1000002, "a.tgz"), 0);
        ASSERT_EQ(ScriptedTar::commands.size(), 2u);
        EXPECT_EQ(ScriptedTar::commands[0],
                  prefix + out() + "/dkc200/dump/dump.tgz\" -o \"" + out() + "\" dkc200/dump/*.dmp");
        EXPECT_EQ(ScriptedTar::commands[1], prefix + out() + "/a.tgz\" -o \"" + out() +
                                                "\" dkc200/dump/dump.tgz dkc200/dump/wevdump*.tar dkc200/config");
    }
}

TEST_F(RunTest, AFailedArchiveStepIsNeverReportedAsNormalEnd)
{
    struct Case {
        const char* what;
        std::vector<int> results;
        // Calls expected to reach Tar. A failure in the first step must stop the run before the
        // caller's archive is tried, hence 1 and then 2.
        size_t calls;
        const char* line;
    } cases[] = {
        {"dump.tgz fails", {5}, 1, "!!! Error !!! Failed in the making of the dump.tgz file."},
        {"the caller's archive fails",
         {0, 7},
         2,
         "!!! Error !!! Failed in the making of fenu.tgz file or the specified file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dmpcnv::resetProcessStateForTest();
        ScriptedTar::commands.clear();
        writeSmallDump();
        scriptTar(c.results);
        EXPECT_EQ(convert(0x1000002, "a.tgz"), -1);
        EXPECT_EQ(code, dmpcnv::kWriteFile);
        EXPECT_EQ(ScriptedTar::commands.size(), c.calls);
        const auto lines = log();
        EXPECT_TRUE(hasLine(lines, c.line));
        // The last scripted result is the failing one in both cases: {0, 7} must log ret=7 with
        // the message "scripted failure 7".
        EXPECT_TRUE(hasLine(lines, "!!! compress Error !!! ret=" + std::to_string(c.results.back()) +
                                       "(msg=scripted failure " + std::to_string(c.results.back()) + ")"));
    }
    // A code set earlier in the run is what the caller gets.
    dmpcnv::resetProcessStateForTest();
    ScriptedTar::commands.clear();
    loader.missing = {"inflateEnd"};
    writeDump(Dump(4, 5).add(smRecord(1, 1)));
    // On its own this failure would give kWriteFile, as in the cases above, but the code for the
    // missing inflateEnd has to survive it.
    scriptTar({3});
    EXPECT_EQ(convert(0x1000002, "a.tgz"), -1);
    EXPECT_EQ(code, dmpcnv::kZlibInflateEndMissing);
}

TEST_F(RunTest, AnArchiveWithoutTheArchiverFailsBeforeAnyFile)
{
    const std::pair<const char*, bool> cases[] = {{"library absent", true}, {"Tar missing", false}};
    for (const auto& [what, absent] : cases) {
        SCOPED_TRACE(what);
        dmpcnv::resetProcessStateForTest();
        // Removes what the previous pass's last conversion wrote, since the check below expects an
        // empty tree.
        fs::remove_all(out());
        loader.absent.clear();
        loader.missing.clear();
        if (absent)
            loader.absent = {"tar32.dll"};
        else
            loader.missing = {"Tar"};
        writeSmallDump();
        EXPECT_EQ(convert(0x1000002, "a.tgz"), -1);
        EXPECT_EQ(code, dmpcnv::kTar32Load);
        EXPECT_EQ(tree(out()), std::vector<std::string>{});
        // A library that does not load leaves this value at 0; only a missing entry point sets its
        // own code.
        EXPECT_EQ(dmpcnv::DmpcnvGetLastError(), absent ? 0 : dmpcnv::kTar32TarMissing);
        // Without the archive flag the archiver is not needed.
        EXPECT_EQ(convert(0x2), 0);
    }
}

TEST_F(RunTest, PathsTheQuotingCannotCarryOrNullPathsAreRefused)
{
    writeSmallDump();
    // Paths stand between double quotes on the archiver's command line, so a quote inside the name
    // would end the path early and turn the rest into options.
    EXPECT_EQ(convert(0x1000002, "a\" -x \"b.tgz"), -1);
    EXPECT_EQ(code, dmpcnv::kIllegalOption);
    EXPECT_EQ(tree(out()), std::vector<std::string>{});
    EXPECT_TRUE(hasLine(log(), "!!! Error !!! Illegal option set.(archive=a\" -x \"b.tgz)"));

    // The last two rows set the archive flag 0x1000000 and the log flag 0x2000000 without the path
    // each one needs. The converter is called directly because convert() always supplies a log
    // path.
    struct Case {
        const char* dump;
        const char* folder;
        int flags;
        const char* archive;
        const char* logFile;
    } cases[] = {{nullptr, "x", 2, nullptr, nullptr},
                 {"x", nullptr, 2, nullptr, nullptr},
                 {"x", "x", 0x1000002, nullptr, nullptr},
                 {"x", "x", 0x2000002, nullptr, nullptr}};
    for (const Case& c : cases) {
        code = -99;
        EXPECT_EQ(dmpcnv::RunConvertSystemDump(c.dump, c.folder, c.flags, c.archive, c.logFile, &code, loader), -1);
        EXPECT_EQ(code, dmpcnv::kEssentialOption);
        // The code pointer is optional: with null the refusal must still come back as -1.
        EXPECT_EQ(dmpcnv::RunConvertSystemDump(c.dump, c.folder, c.flags, c.archive, c.logFile, nullptr, loader), -1);
    }
}

TEST_F(RunTest, TheConfigurationStepRunsOnlyForFullSharedMemoryDumps)
{
    // The step needs 0x10000 together with 0x2 and without 0x1000. When it is requested but not
    // possible, the skip is logged; when it is not requested, neither message appears.
    const std::tuple<int, bool, const char*> cases[] = {
        {0x10002, true, "Making the configuration files."},
        {0x10000, false, "Skip the making of the configuration files."},
        {0x11002, false, "Skip the making of the configuration files."},
        {0x2, false, nullptr},
    };
    for (const auto& [flags, made, line] : cases) {
        SCOPED_TRACE(flags);
        dmpcnv::resetProcessStateForTest();
        fs::remove_all(out());
        writeSmallDump();
        ASSERT_EQ(convert(flags), 0);
        EXPECT_EQ(fs::exists(out() + "/dkc200/config/_MadeFromSystemDump"), made);
        // The folder does not depend on the step itself: it exists for 0x10002 and 0x2, but not
        // for 0x10000 or 0x11002, where the masked value is 0 or 0x1002.
        EXPECT_EQ(fs::exists(out() + "/dkc200/config"), (flags & 0x1002) == 0x2);
        if (line) {
            EXPECT_TRUE(hasLine(log(), line));
        } else {
            EXPECT_FALSE(hasLine(log(), "Making the configuration files."));
            EXPECT_FALSE(hasLine(log(), "Skip the making of the configuration files."));
        }
    }
}

// Builds the instant from local time, so the expected stamp 2024/01/02 03:04:05.678 does not
// depend on the machine's time zone. The -1 lets mktime work out daylight saving.
timespec fixedClock()
{
    tm t{};
    t.tm_year = 2024 - 1900;
    t.tm_mon = 0;
    t.tm_mday = 2;
    t.tm_hour = 3;
    t.tm_min = 4;
    t.tm_sec = 5;
    t.tm_isdst = -1;
    return timespec{mktime(&t), 678000000};
}

TEST_F(RunTest, TheLogIsEmptiedOncePerProcessThenAppended)
{
    dmpcnv::setLogClockForTest(&fixedClock);
    writeSmallDump();
    std::ofstream(logPath()) << "old content\n";
    ASSERT_EQ(convert(0x2), 0);
    const std::string first = readText(logPath());
    // rfind with position 0 matches only at the very start, which proves that nothing precedes the
    // first message.
    EXPECT_EQ(first.rfind("2024/01/02 03:04:05.678  - Making the dump files.\n", 0), 0u) << first;
    EXPECT_EQ(first.find("old content"), std::string::npos);

    // Another path later in the process keeps its content and is appended to.
    const std::string other = dir / "other.log";
    std::ofstream(other) << "kept\n";
    code = -99;
    // No reset comes between the runs, so this is still the same process. convert() is bypassed
    // because it would log to logPath() again.
    ASSERT_EQ(dmpcnv::RunConvertSystemDump(dumpPath().c_str(), out().c_str(), 0x2000002, nullptr, other.c_str(), &code,
                                           loader),
              0);
    EXPECT_EQ(readText(other).rfind("kept\n2024/01/02 03:04:05.678  - Making the dump files.\n", 0), 0u);

    // Without the log flag nothing is written anywhere.
    const std::string sizeBefore = readText(other);
    // Without 0x2000000 a null log path is accepted.
    ASSERT_EQ(dmpcnv::RunConvertSystemDump(dumpPath().c_str(), out().c_str(), 0x2, nullptr, nullptr, &code, loader), 0);
    EXPECT_EQ(readText(other), sizeBefore);
    EXPECT_EQ(readText(logPath()), first);
}

TEST(ErrorTexts, EveryCodeHasItsTextInBothLanguages)
{
    EXPECT_STREQ(dmpcnv::GetDmpcnvErrorText(0), "Normal End.\n");
    EXPECT_STREQ(dmpcnv::GetDmpcnvErrorText(7), "Failed to load tar32.dll.\n");
    EXPECT_STREQ(dmpcnv::GetDmpcnvErrorText(22), "Failed to seek the file.\n");
    // 22 is the last code with a text of its own; 23 and -1 fall just outside the range and get
    // the fallback.
    EXPECT_STREQ(dmpcnv::GetDmpcnvErrorText(23), "unkown message.\n");
    EXPECT_STREQ(dmpcnv::GetDmpcnvErrorText(-1), "unkown message.\n");
    EXPECT_STREQ(dmpcnv::GetDmpcnvErrorText(1), dmpcnv::GetDmpcnvErrorText(2));
    // Runs one step past both ends, so the fallback text must differ between the languages too.
    for (int code = -1; code <= 23; ++code) {
        std::string ja = dmpcnv::GetDmpcnvErrorText(code, dmpcnv::Language::Japanese);
        std::string en = dmpcnv::GetDmpcnvErrorText(code, dmpcnv::Language::English);
        EXPECT_NE(ja, en) << code;
        EXPECT_EQ(ja.back(), '\n') << code;
    }
}

TEST(Utilities, HexTextAndLittleEndianStores)
{
    EXPECT_FALSE(dmpcnv::IsHexText("0g", 2));
    EXPECT_TRUE(dmpcnv::IsHexText("Fa", 2));
    uint8_t b[4] = {};
    dmpcnv::PutU32(b, 0x12345678);
    EXPECT_EQ(dmpcnv::HexDump(b, 4), "78563412");
    // Reads from an odd offset: bytes 56 34 in little-endian order give 0x3456.
    EXPECT_EQ(dmpcnv::ByteView(b, 4).u16(1), 0x3456);
    // The high byte AB goes to the first pointer and the low byte CD to the second, leaving 56 34
    // between them untouched.
    dmpcnv::PutU16Split(&b[0], &b[3], 0xABCD);
    EXPECT_EQ(dmpcnv::HexDump(b, 4), "AB5634CD");
}

} // namespace
} // namespace dctest
