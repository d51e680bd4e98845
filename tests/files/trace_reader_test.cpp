/*
 * Tests TraceFileReader from the outside: a trace is built in memory, written as one or more
 * pieces, often with bytes altered afterwards, and loaded through the fixture. The result code is
 * compared, and for good traces the content as rendered text. The reader gets its display names
 * from a fake and its unpacking function as an argument, so switched-off names, a missing library
 * and failing removal can be produced at will. After each test the fixture checks that the reader
 * left nothing in the temporary, current or trace folder.
 */
#include "files/trace_reader.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "tests/fixtures/trace/lha.h"
#include "tests/fixtures/trace/trace.h"

namespace {

using namespace fixtures::trace;
using files::TraceContent;
using files::TraceFileReader;
using files::TraceNames;

// Stands in for the display names. Adding a row or kind to the sets, or setting hddOff, makes that
// name "off", which is how the refusal cases switch a model, box kind or option off.
class FakeNames : public TraceNames {
public:
    std::string controllerName(int row) const override
    {
        // Indexed by row, not by model code: the tests see model 0 as row 0, model 3 as row 1 and
        // model 5 as row 2.
        static const char* names[3] = {"TAVEL XS", "TAVEL S", "TAVEL MH"};
        return offRows.count(row) ? "off" : names[row];
    }
    std::string kindName(Kind k) const override
    {
        // Indexed by the Kind value, so the order here must follow the enumeration.
        static const char* names[5] = {"KVB", "KVQ", "KVC", "KVD", "KVE"};
        return offKinds.count(k) ? "off" : names[k];
    }
    std::string option360Hdd() const override { return hddOff ? "off" : "on"; }

    std::set<int> offRows;
    std::set<Kind> offKinds;
    bool hddOff = false;
};

// Turns the content into one text, so that a single comparison covers the values and order of the
// records and a mismatch shows them whole. A record reads
// kind|serial|half|path,height|rack,height|unit; an empty half shows as "||".
std::string render(const TraceContent& c)
{
    std::ostringstream s;
    s << "model " << c.model << " single " << c.singleControl << " hdd " << c.hdd360 << "\n";
    for (const auto& r : c.records)
        s << r.kind << "|" << r.serialNo << "|" << r.half << "|" << r.lPath << "," << r.lHeight << "|" << r.pRack << ","
          << r.pHeight << "|" << r.unitId << "\n";
    return s.str();
}

std::set<std::string> listing(const std::string& folder)
{
    // Names only: an added, removed or renamed file is noticed, changed bytes are not.
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// Each test writes its trace into a folder of its own, points the system's
// temporary folder at another and works in a third, so that anything the
// reader leaves is seen, and nothing another test program writes at the
// same time is.
class TraceReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        // An unset variable is kept apart from an empty one, so that TearDown can unset it again.
        oldTmp_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("TMPDIR", tmp.path().c_str(), 1);
        oldCwd_ = std::filesystem::current_path();
        std::filesystem::current_path(cwd_.path());
    }
    void TearDown() override
    {
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(tmp.entries().empty()) << "left in the temporary folder: " << tmp.entries().front();
        EXPECT_TRUE(cwd_.entries().empty()) << "left in the current folder: " << cwd_.entries().front();
        // Must happen before the fixture's members are destroyed, since the process is still
        // standing in cwd_.
        std::filesystem::current_path(oldCwd_);
        std::set<std::string> now = listing(folder.path());
        EXPECT_EQ(now, written_) << "the trace's folder changed";
        if (oldTmp_)
            setenv("TMPDIR", oldTmp_->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }

    std::string write(const Trace& t)
    {
        std::vector<std::string> paths = writeTrace(folder.path(), t);
        // The listing is taken after the writing and before the load, so TearDown compares against
        // the folder as the reader found it. A later write replaces the listing.
        written_ = listing(folder.path());
        return paths.front();
    }
    // For tests that add, rename or rewrite files themselves. Without this call TearDown would
    // take the added files for ones the reader left.
    void remember() { written_ = listing(folder.path()); }

    // Makes a new reader for each call, so nothing carries over between loads. A null function
    // stands for a missing LHA library.
    int load(const std::string& path, TraceContent& content, UnlhaFunction unlha = &Unlha)
    {
        TraceFileReader reader(names, unlha);
        return reader.load(path, content);
    }
    int loadWithFileSizeLimit(const std::string& path, rlim_t bytes)
    {
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write fail with an error that the reader has to report. The signal setting and the
        // lowered hard limit stay with the process, so this is for a child process.
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{bytes, bytes};
        setrlimit(RLIMIT_FSIZE, &limit);
        TraceContent c;
        return load(path, c);
    }
    int load(const Trace& t)
    {
        TraceContent c;
        return load(write(t), c);
    }

    TempFolder folder; // the trace
    TempFolder tmp;    // what the reader takes as the system's temporary folder
    FakeNames names;

private:
    std::optional<std::string> oldTmp_;
    TempFolder cwd_; // the current folder while the test runs
    std::filesystem::path oldCwd_;
    std::set<std::string> written_;
};

TEST_F(TraceReaderTest, NewerFormTavelXsFromTwoPiecesWithArchives)
{
    Trace t = xsNewerTrace();
    t.layout.pieces = 2;
    t.layout.lha = true;
    // CHKF must be longer than 0x21287 = 135815 bytes, so at 50000 bytes a chunk it needs at least
    // three blocks. The case thus covers joining chunks, unpacking archives and walking two pieces
    // together.
    t.layout.chunk = 50000;
    TraceContent c;
    ASSERT_EQ(load(write(t), c), files::TRACE_OK);
    EXPECT_EQ(render(c), "model 0 single 1 hdd 0\n"
                         "TAVEL XS|SN123456||0,0|-1,-1|\n"
                         "KVB|" +
                             boxCode15(1) +
                             "||0,1|-1,-1|\n"
                             "KVC|" +
                             boxCode15(2) +
                             "|A|0,2|-1,-1|\n"
                             "KVC|" +
                             boxCode15(2) +
                             "|B|0,3|-1,-1|\n"
                             "KVQ|" +
                             boxCode15(3) + "||0,4|-1,-1|\n");
}

TEST_F(TraceReaderTest, OlderFormTavelSInvertsPathsAndTakesTheSecondControllersSerial)
{
    Trace t = sOlderTrace();
    t.layout.between = "junk";
    TraceContent c;
    ASSERT_EQ(load(write(t), c), files::TRACE_OK);
    // The controller's record is on path 1 and the boxes use both paths, each with heights of its
    // own: path 1 goes 0, 1, 2 while path 0 has just height 1.
    EXPECT_EQ(render(c), "model 3 single 0 hdd 0\n"
                         "TAVEL S|S0000002||1,0|-1,-1|\n"
                         "KVB|KVB00001||1,1|-1,-1|\n"
                         "KVQ|KVQ00002||0,1|-1,-1|\n"
                         "KVB|KVB00003||1,2|-1,-1|\n");
}

TEST_F(TraceReaderTest, OlderFormTavelMhStartsAtUnitZeroAndEndsALoneHalfAsLowerA)
{
    TraceContent c;
    ASSERT_EQ(load(write(mhOlderTrace()), c), files::TRACE_OK);
    // The MH controller has no place among the boxes and gets -2,-2. Boxes fill paths 0 to 3 at
    // height 0 and then start again at path 0, height 1. A full KVC takes two places, here 2,0 and
    // 3,0, and the lone half is marked with a lower-case "a".
    EXPECT_EQ(render(c), "model 5 single 0 hdd 0\n"
                         "TAVEL MH|MH000001||-2,-2|-1,-1|\n"
                         "KVB|KVB00000||0,0|-1,-1|\n"
                         "KVB|KVB00001||1,0|-1,-1|\n"
                         "KVC|KVC00002|A|2,0|-1,-1|\n"
                         "KVC|KVC00002|B|3,0|-1,-1|\n"
                         "KVC|KVC00004|a|0,1|-1,-1|\n");
}

TEST_F(TraceReaderTest, NewerFormTavelMhGivesPathsInRotation)
{
    TraceContent c;
    ASSERT_EQ(load(write(mhNewerTrace()), c), files::TRACE_OK);
    // Four boxes take paths 0 to 3 at height 0, so the fifth lands on 0,1. This trace also has the
    // 360HDD flag set, unlike the older MH trace.
    EXPECT_EQ(render(c), "model 5 single 0 hdd 1\n"
                         "TAVEL MH|MH000009||-2,-2|-1,-1|\n"
                         "KVB|" +
                             boxCode15(4) +
                             "||0,0|-1,-1|\n"
                             "KVQ|" +
                             boxCode15(3) +
                             "||1,0|-1,-1|\n"
                             "KVD|" +
                             boxCode15(2) +
                             "||2,0|-1,-1|\n"
                             "KVE|" +
                             boxCode15(1) +
                             "||3,0|-1,-1|\n"
                             "KVB|" +
                             boxCode15(0) + "||0,1|-1,-1|\n");
}

TEST_F(TraceReaderTest, OlderFormTavelXsTakesController0sByteWhenBothSerialsAgree)
{
    TraceContent c;
    ASSERT_EQ(load(write(xsOlderTrace()), c), files::TRACE_OK);
    // XS has one path, so the height alone counts up: controller 0, KVB 1, and the two halves of
    // the KVC at 2 and 3.
    EXPECT_EQ(render(c), "model 0 single 0 hdd 0\n"
                         "TAVEL XS|XS000003||0,0|-1,-1|\n"
                         "KVB|KVB00001||0,1|-1,-1|\n"
                         "KVC|KVC00002|A|0,2|-1,-1|\n"
                         "KVC|KVC00002|B|0,3|-1,-1|\n");
}

TEST_F(TraceReaderTest, NewerFormTavelSRotatesFromPath1OverAll24Entries)
{
    TraceContent c;
    ASSERT_EQ(load(write(sNewerTrace()), c), files::TRACE_OK);
    // Two paths take turns: the boxes land on 0,1, then 1,1, then 0,2. They begin at height 1, and
    // the controller's record stands at 1,0.
    EXPECT_EQ(render(c), "model 3 single 0 hdd 0\n"
                         "TAVEL S|S0000004||1,0|-1,-1|\n"
                         "KVB|" +
                             boxCode15(1) +
                             "||0,1|-1,-1|\n"
                             "KVQ|" +
                             boxCode15(2) +
                             "||1,1|-1,-1|\n"
                             "KVB|" +
                             boxCode15(3) + "||0,2|-1,-1|\n");
}

// The base unit's drive size gives the model code (3.5-inch when no controller
// is listed); bit 6 of the control byte alone gives the single-controller flag.
TEST_F(TraceReaderTest, ModelCodeAndSingleControllerFlag)
{
    // Each case builds its trace through a function, so a change to one dump cannot reach the next
    // case. Within a family the 3.5-inch code is one above the 2.5-inch code: 0 and 1 for XS, 2
    // and 3 for S.
    const struct {
        const char* what;
        std::function<Trace()> make;
        int model, single;
    } cases[] = {
        {"XS, 2.5-inch", [] { return xsNewerTrace(); }, 0, 1},
        {"XS, 3.5-inch",
         [] {
             Trace t = xsNewerTrace();
             t.dumps.di2o[32] = 21;
             return t;
         },
         1, 1},
        {"XS, no controller listed",
         [] {
             Trace t = xsNewerTrace();
             t.dumps.di2o[32] = 33;
             return t;
         },
         1, 1},
        {"S, 2.5-inch",
         [] {
             Trace t = sOlderTrace();
             t.dumps.bkrt = bkrtDump(Family::kS, {{0, 0, 0, 0x49}, {5, 1, 0, 0xDA}});
             return t;
         },
         2, 0},
        {"S, no controller listed",
         [] {
             Trace t = sOlderTrace();
             t.dumps.bkrt = bkrtDump(Family::kS, {{5, 1, 0, 0xDA}});
             return t;
         },
         3, 0},
        {"control byte with every bit but 6",
         [] {
             Trace t = xsNewerTrace();
             // 0xBF is 1011 1111, every bit except 6, and the second controller's byte 0x40 is bit
             // 6 alone. As both serials are equal the first byte counts, so the flag must be 0.
             t.dumps.chkf = chkfDump("SN123456", "SN123456", 0xBF, 0x40);
             return t;
         },
         0, 0},
    };
    for (const auto& k : cases) {
        TraceContent c;
        ASSERT_EQ(load(write(k.make()), c), files::TRACE_OK) << k.what;
        EXPECT_EQ(c.model, k.model) << k.what;
        EXPECT_EQ(c.singleControl, k.single) << k.what;
    }
}

TEST_F(TraceReaderTest, BytesAfterTheLastBlock)
{
    // Up to four bytes may be left after the last block. A fifth makes the reader look for another
    // block, and then a tail without a complete one is too short, even when it ends in something
    // like a marker.
    const struct {
        std::string tail;
        int expected;
    } cases[] = {{"xxxx", files::TRACE_OK}, {"xxxxx", files::TRACE_SHORT}, {"xxxxMM00", files::TRACE_SHORT}};
    for (const auto& k : cases) {
        const std::string path = write(xsNewerTrace());
        // The piece is written anew in each round, so the tails do not add up.
        writeFile(path, readFile(path) + k.tail);
        TraceContent c;
        EXPECT_EQ(load(path, c), k.expected) << k.tail;
    }
}

TEST_F(TraceReaderTest, VersionTextGivesTheFormAndThe360HddOption)
{
    // The form counts before the minor digit: 3.6 has no 360HDD, 3.7 has it, and 4.0 has it too
    // although its minor digit is lower. The dumps are the same in all five cases, so the version
    // text alone decides.
    const struct {
        char form, minor;
        int hdd;
    } cases[] = {{'2', '9', 0}, {'3', '6', 0}, {'3', '7', 1}, {'4', '0', 1}, {'9', '0', 1}};
    for (const auto& k : cases) {
        Trace t = xsNewerTrace();
        t.header.version = versionText(k.form, k.minor, 'W');
        TraceContent c;
        ASSERT_EQ(load(write(t), c), files::TRACE_OK) << k.form << k.minor;
        EXPECT_EQ(c.hdd360, k.hdd) << k.form << k.minor;
    }
}

TEST_F(TraceReaderTest, ContinuationZeroReadsTheChosenPieceAlone)
{
    Trace t = xsNewerTrace();
    t.layout.pieces = 2;
    // Calls writeTrace directly because write() gives back the first path alone, and the last is
    // needed here.
    std::vector<std::string> paths = writeTrace(folder.path(), t);
    // The last piece chosen: it announces no continuation, so its blocks alone are read.
    TraceContent c;
    int r = load(paths.back(), c);
    remember();
    EXPECT_EQ(r, files::TRACE_SHORT); // no CHKF in the last piece
    // One piece holding everything reads, whatever lies beside it.
    writeFile(folder.file("other.dat"), "unrelated");
    t.layout.pieces = 1;
    // The second piece of the earlier writing is still in the folder beside other.dat. Neither may
    // be read, as the rewritten T0.dat announces no continuation.
    writeTrace(folder.path(), t);
    remember();
    EXPECT_EQ(load(folder.file("T0.dat"), c), files::TRACE_OK);
}

// The folder is walked only when the chosen piece's flag is exactly 1; only a
// last walked piece still at 1 announces a missing piece.
TEST_F(TraceReaderTest, OnlyAContinuationFlagOf1WalksTheFolder)
{
    // With 2 in the first piece it is read alone and the DI2O dump in the second is never found,
    // hence the unpack failure. CheckTraceFile is different: there any non-zero flag means that
    // more pieces follow.
    const struct {
        int firstFlag, lastFlag, expected;
    } cases[] = {{1, 0, files::TRACE_OK},
                 {2, 0, files::TRACE_UNPACK_FAILED},
                 {1, 2, files::TRACE_OK},
                 {1, 1, files::TRACE_REFUSED}};
    for (const auto& k : cases) {
        Trace t = xsNewerTrace(); // the DI2O dump in the second piece
        t.layout.pieces = 2;
        std::vector<std::string> paths = writeTrace(folder.path(), t);
        for (auto [path, flag] : {std::pair{paths[0], k.firstFlag}, std::pair{paths[1], k.lastFlag}}) {
            std::string bytes = readFile(path);
            // Byte 37 of the header is the continuation flag. It is patched in the written file
            // because writeTrace sets the flags from the number of pieces.
            bytes[37] = static_cast<char>(flag);
            writeFile(path, bytes);
        }
        remember();
        TraceContent c;
        EXPECT_EQ(load(paths[0], c), k.expected) << k.firstFlag << " " << k.lastFlag;
    }
}

TEST_F(TraceReaderTest, PiecesAreWalkedInTheOrderOfTheNumbersInTheirNames)
{
    // CHKF's pieces 0, 1 in P1S and 2, 3 in P10; UWWN and DI2O in P2. In name
    // order P10 would come first and its pieces would not be the expected ones.
    Trace t = xsNewerTrace();
    // At 40000 bytes a chunk the CHKF dump needs four blocks, numbered 0 to 3, which is enough to
    // spread it over two files.
    t.layout.pieces = 3;
    t.layout.chunk = 40000;
    std::vector<std::string> paths = writeTrace(folder.path(), t);
    std::filesystem::rename(paths[0], folder.file("P1S.dat"));
    std::filesystem::rename(paths[1], folder.file("P10.dat"));
    std::filesystem::rename(paths[2], folder.file("P2.dat"));
    // The walk goes 1, 2, 10, so P10.dat comes last. The flags are exchanged to fit: P2.dat now
    // announces a continuation and P10.dat ends the trace. CHKF's blocks 2 and 3 then follow the
    // UWWN and DI2O blocks and must still be joined to 0 and 1.
    for (auto [name, flag] : {std::pair{"P2.dat", 1}, std::pair{"P10.dat", 0}}) {
        std::string bytes = readFile(folder.file(name));
        bytes[37] = static_cast<char>(flag);
        writeFile(folder.file(name), bytes);
    }
    remember();
    TraceContent c;
    EXPECT_EQ(load(folder.file("P1S.dat"), c), files::TRACE_OK);
}

TEST(TraceFileNumber, DigitsBeforeTheFirstDot)
{
    // The number is a run of one to four digits right before the first dot, or before the end when
    // there is no dot, with one capital S, C or E allowed after it. "12a3" gives 3, as the letter
    // breaks the run. Five digits, a small s or a double S give 0, the same as no number at all.
    const struct {
        const char* name;
        int number;
    } cases[] = {{"T0.dat", 0},      {"T12.dat", 12},  {"T0012.dat", 12}, {"T12345.dat", 0}, {"trace.dat", 0},
                 {"T7S.dat", 7},     {"T7C.x.dat", 7}, {"T7E.dat", 7},    {"T7s.dat", 0},    {"T7SS.dat", 0},
                 {"9999.dat", 9999}, {"12a3.dat", 3},  {"T3", 3},         {"S.dat", 0}};
    for (const auto& c : cases) EXPECT_EQ(TraceFileReader::fileNumber(c.name), c.number) << c.name;
}

TEST_F(TraceReaderTest, ABlockOfTheKindWithAnUnexpectedNameIsUnpackedAsTheExpectedPiece)
{
    Trace t = xsNewerTrace();
    // Empties the dump so that the piece is written without a usable CHKF, and the block appended
    // below is the one source of the serial number.
    t.dumps.chkf.clear();
    std::vector<std::string> paths = writeTrace(folder.path(), t);
    const Trace ok = xsNewerTrace();
    std::string archive = lh0Archive({{"CHKF100000.dmp", ok.dumps.chkf}});
    // The block's name shares just the leading CHKF with the expected one, and its extension is
    // that of neither a dump nor an archive. The member inside has the expected name, which is
    // what the reader asks the library for.
    std::string bytes = readFile(paths[0]) + block("CHKF-renamed.bin", archive);
    writeFile(paths[0], bytes);
    remember();
    TraceContent c;
    EXPECT_EQ(load(paths[0], c), files::TRACE_OK);
    EXPECT_EQ(c.records.front().serialNo, "SN123456");
}

// Global because the recording function has no object of its own to keep them in. A test clears
// the list before its load.
std::vector<std::string> gCommands;
int recordingUnlha(void* w, const char* cmd, char* out, uint32_t size)
{
    // Copied into a string, since the command text belongs to the caller. The call is then passed
    // on, so the load really unpacks.
    gCommands.push_back(cmd);
    return Unlha(w, cmd, out, size);
}

TEST_F(TraceReaderTest, ArchivesAreUnpackedInThePrivateFolderOnly)
{
    Trace t = xsNewerTrace();
    t.layout.lha = true;
    gCommands.clear();
    TraceContent c;
    ASSERT_EQ(load(write(t), c, &recordingUnlha), files::TRACE_OK);
    ASSERT_EQ(gCommands.size(), 3u); // CHKF, UWWN, DI2O; the older-form dump is empty
    const std::string& cmd = gCommands[0];
    // rfind with position 0 can match at the start alone, so this is a test for a prefix: the
    // archive lies in a folder named nelk-trace-... inside the temporary folder.
    EXPECT_EQ(cmd.rfind("x -f -n1 \"" + tmp.path() + "nelk-trace-", 0), 0u) << cmd;
    // The second quoted path, where the library unpacks to, must lie in the temporary folder too.
    EXPECT_NE(cmd.find("/CHKF100000.lzh\" \"" + tmp.path()), std::string::npos) << cmd;
    // The last 15 characters are a space and the 14 of the member's name, so one named member is
    // asked for and not the whole archive.
    EXPECT_EQ(cmd.substr(cmd.size() - 15), " CHKF100000.dmp") << cmd;
}

// A result for each way a reading can fail; nothing may be left behind.
TEST_F(TraceReaderTest, RefusedTraces)
{
    using files::TraceResult;
    // Each case makes one change to a trace that otherwise loads, so the result belongs to that
    // change. The same lack can give different results: without CHKF the dump counts as empty and
    // too short, without DI2O the unpacking fails.
    const struct {
        const char* what;
        std::function<void(Trace&, FakeNames&)> change;
        int expected;
    } cases[] = {
        {"no FILE_INFO", [](Trace& t, FakeNames&) { t.header.fileInfo = "FILE_INFX"; }, files::TRACE_NO_FILE_INFO},
        {"v[1] not 9", [](Trace& t, FakeNames&) { t.header.version[1] = '8'; }, files::TRACE_UNSUPPORTED},
        {"v[2] below 1", [](Trace& t, FakeNames&) { t.header.version[2] = '0'; }, files::TRACE_UNSUPPORTED},
        {"unknown letter", [](Trace& t, FakeNames&) { t.header.version[7] = 'Q'; }, files::TRACE_UNSUPPORTED},
        {"byte 36", [](Trace& t, FakeNames&) { t.header.reserved36 = 1; }, files::TRACE_NOT_ZERO},
        {"360HDD off",
         [](Trace& t, FakeNames& n) {
             // The option is refused when both sides meet: a version from 3.7 on and the option
             // switched off. The next case, 3.6 with the option off, must still load.
             t.header.version = versionText('3', '7', 'W');
             n.hddOff = true;
         },
         files::TRACE_REFUSED},
        {"360HDD off, version without it",
         [](Trace& t, FakeNames& n) {
             t.header.version = versionText('3', '6', 'W');
             n.hddOff = true;
         },
         files::TRACE_OK},
        {"model off", [](Trace&, FakeNames& n) { n.offRows = {0}; }, files::TRACE_REFUSED},
        {"kind off", [](Trace&, FakeNames& n) { n.offKinds = {TraceNames::KVQ}; }, files::TRACE_REFUSED},
        {"no serial", [](Trace& t, FakeNames&) { t.dumps.chkf = chkfDump("", "", 0, 0); }, files::TRACE_REFUSED},
        {"two serials", [](Trace& t, FakeNames&) { t.dumps.chkf = chkfDump("SN000001", "SN000002", 0, 0); },
         files::TRACE_REFUSED},
        {"unit number not below the count",
         [](Trace& t, FakeNames&) {
             // The second value is the unit number and the third the box-code index. This case and
             // the two after it put one of them out of range at a time; 200 is far beyond the end,
             // where an unchecked index would read outside the table.
             t.dumps.di2o = di2oDump(Family::kXS, {{19, 12, 1}});
         },
         files::TRACE_REFUSED},
        {"unit number 200",
         [](Trace& t, FakeNames&) {
             t.dumps.di2o = di2oDump(Family::kXS, {{19, 200, 1}});
         },
         files::TRACE_REFUSED},
        {"box-code index 200",
         [](Trace& t, FakeNames&) {
             t.dumps.di2o = di2oDump(Family::kXS, {{19, 1, 200}});
         },
         files::TRACE_REFUSED},
        {"bytes between blocks", [](Trace& t, FakeNames&) { t.layout.between = "MMzz junk"; }, files::TRACE_OK},
        {"CHKF too short", [](Trace& t, FakeNames&) { t.dumps.chkf.resize(0x21287); }, files::TRACE_SHORT},
        {"CHKF missing", [](Trace& t, FakeNames&) { t.dumps.chkf.clear(); }, files::TRACE_SHORT},
        {"UWWN too short", [](Trace& t, FakeNames&) { t.dumps.uwwn.resize(15390); }, files::TRACE_SHORT},
        {"DI2O too short", [](Trace& t, FakeNames&) { t.dumps.di2o.resize(200); }, files::TRACE_SHORT},
        {"DI2O missing", [](Trace& t, FakeNames&) { t.dumps.di2o.clear(); }, files::TRACE_UNPACK_FAILED},
    };
    for (const auto& k : cases) {
        Trace t = xsNewerTrace();
        // The change may switch names off in the fixture's own object, which load() uses, so it is
        // copied here and put back at the end of the round.
        FakeNames saved = names;
        k.change(t, names);
        TraceContent c;
        // A value that no trace gives. It must survive a failed load, which shows that the reader
        // fills the caller's content on success only.
        c.model = 99;
        EXPECT_EQ(load(write(t), c), k.expected) << k.what;
        if (k.expected != files::TRACE_OK) {
            EXPECT_EQ(c.model, 99) << k.what << ": content changed on failure";
        }
        names = saved;
    }
}

TEST_F(TraceReaderTest, RefusedOlderFormUnitTables)
{
    const struct {
        const char* what;
        std::vector<OlderUnit> units;
        // The length the dump is cut to, with 0 for leaving it whole. Slots are 0x2880 bytes
        // apart, so 0x2880 * 96 is the start of slot 96, the last one: cut there the slot is
        // missing, and 84 bytes later the cut falls inside its used sub-record.
        std::size_t size;
        int expected;
    } cases[] = {
        {"path above 3", {{0, 0, 0, 0x4A}, {1, 1, 4, 0xDA}}, 0, files::TRACE_REFUSED},
        {"type 0", {{0, 0, 0, 0x4A}, {1, 1, 0, 0x00}}, 0, files::TRACE_REFUSED},
        {"unit number 200", {{0, 0, 0, 0x4A}, {1, 200, 0, 0xDA}}, 0, files::TRACE_REFUSED},
        {"dump ends before the last slot", {{0, 0, 0, 0x4A}}, 0x82E9C0 + 0x144E + 0x2880 * 96, files::TRACE_SHORT},
        {"dump ends inside a used sub-record",
         {{96, 1, 0, 0xDA, true}},
         0x82E9C0 + 0x144E + 0x2880 * 96 + 84,
         files::TRACE_SHORT},
    };
    for (const auto& k : cases) {
        Trace t = sOlderTrace();
        t.dumps.bkrt = bkrtDump(Family::kS, k.units);
        if (k.size) t.dumps.bkrt.resize(k.size);
        EXPECT_EQ(load(t), k.expected) << k.what;
    }
}

TEST_F(TraceReaderTest, MalformedPieces)
{
    // A sound header is put before each broken body, so that the reader gets as far as the block
    // under test.
    const std::string header = pieceHeader(xsNewerTrace().header);
    const std::string dmp = block("CHKF100000.dmp", "abc");
    // The third item of a descriptor is the payload size in hexadecimal. 0xffffffff promises far
    // more than the three bytes present, and the longer number does not even fit in 64 bits; both
    // must end as a short trace. Damage inside an archive is an unpack failure instead.
    const struct {
        const char* what;
        std::string bytes;
        int expected;
    } cases[] = {
        {"shorter than its header", header.substr(0, 63), files::TRACE_SHORT},
        {"five bytes without a marker", header + dmp + "MMzz ", files::TRACE_SHORT},
        {"four trailing bytes", header + std::string(4, 'x'), files::TRACE_SHORT}, // CHKF then empty
        {"descriptor of two items", header + blockWithDescriptor("CHKF100000.dmp 0x0", ""), files::TRACE_SHORT},
        {"descriptor past the end", header + "MMff CHKF", files::TRACE_SHORT},
        {"payload past the end", header + blockWithDescriptor("CHKF100000.dmp 0x0 0xffffffff", "abc"),
         files::TRACE_SHORT},
        {"huge size", header + blockWithDescriptor("CHKF100000.dmp 0x0 0xffffffffffffffffffff", ""),
         files::TRACE_SHORT},
        {"corrupt archive", header + block("CHKF100000.lzh", "not an archive at all"), files::TRACE_UNPACK_FAILED},
        {"archive without the member", header + block("CHKF100000.lzh", lh0Archive({{"CHKF100001.dmp", "x"}})),
         files::TRACE_UNPACK_FAILED},
    };
    for (const auto& k : cases) {
        writeFile(folder.file("T0.dat"), k.bytes);
        // Every case uses the same file name, so the folder keeps a single piece.
        remember();
        TraceContent c;
        EXPECT_EQ(load(folder.file("T0.dat"), c), k.expected) << k.what;
    }
}

TEST_F(TraceReaderTest, WalkedTraceEndingWithAContinuationIsRefused)
{
    Trace t = xsNewerTrace();
    t.layout.pieces = 2;
    std::vector<std::string> paths = writeTrace(folder.path(), t);
    std::string last = readFile(paths[1]);
    // The second piece now announces a third that is not in the folder. All dumps are present, so
    // the refusal comes from the flag alone.
    last[37] = 1;
    writeFile(paths[1], last);
    remember();
    TraceContent c;
    EXPECT_EQ(load(paths[0], c), files::TRACE_REFUSED);
}

TEST_F(TraceReaderTest, WithoutTheLhaLibraryOnlyArchivesFail)
{
    Trace t = xsNewerTrace();
    TraceContent c;
    EXPECT_EQ(load(write(t), c, nullptr), files::TRACE_OK);
    t.layout.lha = true;
    // The same dumps as above, now packed, so the missing library is the only difference between
    // the two loads.
    EXPECT_EQ(load(write(t), c, nullptr), files::TRACE_UNPACK_FAILED);
}

TEST_F(TraceReaderTest, MissingPieceAndFifoPiece)
{
    TraceContent c;
    EXPECT_EQ(load(folder.file("absent.dat"), c), files::TRACE_CANNOT_OPEN);
    ASSERT_EQ(mkfifo(folder.file("pipe.dat").c_str(), 0600), 0);
    remember();
    // Nothing opens the pipe for writing, so a reader that waited for a writer on opening would
    // hang here. It must get as far as positioning in the file and fail there.
    EXPECT_EQ(load(folder.file("pipe.dat"), c), files::TRACE_SEEK_FAILED);
}

// Replaces the archive by a folder, so that removing it fails.
int unremovableUnlha(void*, const char* cmd, char*, uint32_t)
{
    std::string s = cmd;
    // The first quoted text in the command is the path of the archive; the second, the target
    // folder, is not touched.
    std::size_t a = s.find('"') + 1;
    std::string archive = s.substr(a, s.find('"', a) - a);
    unlink(archive.c_str());
    // Gives 0 when the folder is made, which the reader takes for a successful unpacking. It then
    // goes on to remove the archive, and a plain file removal fails on a folder.
    return mkdir(archive.c_str(), 0700);
}

TEST_F(TraceReaderTest, AnArchiveThatCannotBeRemoved)
{
    Trace t = xsNewerTrace();
    t.layout.lha = true;
    TraceContent c;
    // TearDown still wants the temporary folder empty, so the reader has to clear its private
    // folder, with the folder planted in it, after reporting the failure.
    EXPECT_EQ(load(write(t), c, &unremovableUnlha), files::TRACE_CANNOT_REMOVE);
}

// Writes beyond a file-size limit fail: into a temporary archive (10), into an
// assembled dump (5). Run in a child process that takes the limit.
TEST_F(TraceReaderTest, FailedWrites)
{
    GTEST_FLAG_SET(death_test_style, "fast"); // a forked child: no second set of fixture folders
    for (bool lha : {true, false}) {
        Trace t = xsNewerTrace();
        t.layout.lha = lha;
        // Written before the child takes the limit, so that the limit meets the reader's writes
        // and not the fixture's.
        std::string path = write(t);
        // The child hands the reader's result over as its exit code. _Exit runs no destructors or
        // exit handlers, so the child does not clean up folders that the parent still uses. The
        // limit of 65536 bytes is below the more than 135815 that CHKF needs, so the writing must
        // fail.
        EXPECT_EXIT(std::_Exit(loadWithFileSizeLimit(path, 65536)),
                    ::testing::ExitedWithCode(lha ? files::TRACE_WRITE_FAILED : files::TRACE_CANNOT_OPEN), "")
            << (lha ? "archive" : "dump");
    }
}

} // namespace
