// The dump writers: SeqNum order, classification into files, check-dump
// parts, and the file system refusing what they write.
#include "tests/dumpconv/support.h"

#include "dumpconv/data_manager.h"
#include "dumpconv/error.h"

#include <functional>
#include <unistd.h>

namespace dctest {
namespace {

using dumpgen::Dump;
using dumpgen::Record;

// The file must equal expected byte for byte, while lines need only occur somewhere in the log. An
// empty list leaves the order of the bytes as the whole check.
struct SequenceCase {
    const char* what;
    std::vector<uint32_t> seqs; // payload byte = SeqNum, so the order shows
    uint32_t lastAt;            // index of the record with the end marker (or none)
    Bytes expected;
    std::vector<std::string> lines;
};

// Larger than any index in the lists below, so i == c.lastAt is never true and no record gets the
// end marker.
constexpr uint32_t kNone = 99;
// The log names files by this path relative to the output folder, so the same string serves for
// reading the file and for the expected lines.
const std::string kSm = "dkc200/dump/dkcsm05.dmp";

TEST_F(ConverterTest, WritersPutRecordsInSeqNumOrder)
{
    // The first record sets the starting number, which is why 5, 6 needs no 1 to 4. With 1, 3, 2
    // the 3 is held, the 2 fills the gap and the held 3 follows. Repeating the last number is a
    // duplicate and is skipped, but going back, as in 10, 9, starts the file again from nothing.
    // An end marker gives up on the gap: in 1, 2, 4 the 4 is written although 3 never came.
    const SequenceCase cases[] = {
        {"in order", {1, 2, 3}, 2, {1, 2, 3}, {"DataWrite: " + kSm + ", SeqNum=0x00000003, WriteLen=0x00000001"}},
        {"early record waits",
         {1, 3, 2},
         kNone,
         {1, 2, 3},
         {"Pending  : " + kSm + ", SeqNum=0x00000003", "PendingWrite: " + kSm + ", SeqNum=0x00000003"}},
        {"several wait", {1, 4, 3, 2}, kNone, {1, 2, 3, 4}, {}},
        {"duplicate skipped", {5, 6, 6}, kNone, {5, 6}, {"DataSkip : " + kSm + ", SeqNum=0x00000006"}},
        {"restart rewinds", {5, 6, 7, 5}, kNone, {5}, {"Rewind   : " + kSm + ", SeqNum=0x00000005", "Rewind " + kSm}},
        {"restart then goes on", {1, 2, 1, 2, 3}, kNone, {1, 2, 3}, {}},
        {"end marker before a missing record",
         {1, 2, 4},
         2,
         {1, 2, 4},
         {"PendingSkipWrite: " + kSm + ", SeqNum=0x00000004"}},
        {"first 10 then 9 restarts", {10, 9}, kNone, {9}, {"Rewind   : " + kSm + ", SeqNum=0x00000009"}},
        {"a pending duplicate is dropped",
         {1, 3, 3, 2},
         kNone,
         {1, 2, 3},
         {"Destroy  : " + kSm + ", SeqNum=0x00000003"}},
        {"a record after the end replaces the file", {1, 2, 3, 7, 8}, 2, {7, 8}, {}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Several conversions run in one process here, and what one of them leaves in the
        // converter must not reach the next case.
        dmpcnv::resetProcessStateForTest();
        Dump dump(4, 5);
        for (size_t i = 0; i < c.seqs.size(); ++i)
            dump.add(smRecord(c.seqs[i], uint8_t(c.seqs[i]), 1, 5, i == c.lastAt));
        writeDump(dump);
        ASSERT_EQ(convert(0x2), 0);
        EXPECT_EQ(outFile(kSm), c.expected);
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(log(), line)) << line;
    }
}

// Records held until their turn go ahead into the file where their place can
// be foreseen; a place foreseen wrongly, or a restart, must never show.
TEST_F(ConverterTest, ShuffledRecordsComeOutInSeqNumOrder)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> seqs;         // arrival order; an empty list: 1..40 shuffled
        std::map<uint32_t, size_t> lengths; // payload lengths other than 64
        // Gets the records in arrival order. A plain function pointer is enough because none of
        // the lambdas given here captures anything.
        Bytes (*expected)(const std::vector<Record>&);
    };
    // Payloads of the records last written for each SeqNum, in SeqNum order.
    auto lastOfEach = [](const std::vector<Record>& records) {
        // The map sorts by SeqNum, and a later record with the same number replaces the earlier
        // payload.
        std::map<uint32_t, Bytes> bySeq;
        for (const Record& r : records) bySeq[r.seqNum] = r.payload;
        Bytes all;
        for (const auto& [seq, payload] : bySeq) all.insert(all.end(), payload.begin(), payload.end());
        return all;
    };
    // The odd lengths make places reckoned from 64-byte chunks wrong. With 10 bytes in record 17,
    // record 18 belongs at 16 * 64 + 10 = 1034 and not at 17 * 64 = 1088; with 100 bytes in record
    // 3, record 4 belongs at 228 and not at 192.
    const Case cases[] = {
        {"chunks of one length", {}, {}, lastOfEach},
        {"a shorter chunk in the middle", {}, {{17, 10}}, lastOfEach},
        {"a longer chunk early on", {}, {{3, 100}}, lastOfEach},
        {"an empty chunk", {}, {{9, 0}}, lastOfEach},
        {"a restart drops what was placed",
         {1, 4, 3, 1, 2, 3, 4},
         {},
         [](const std::vector<Record>& records) {
             // The second 1 is at index 3. What came before it, the held 4 and 3 included, must be
             // gone, so the file is built from indexes 3 to 6 alone.
             return concat({records[3].payload, records[4].payload, records[5].payload, records[6].payload});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dmpcnv::resetProcessStateForTest();
        std::vector<uint32_t> seqs = c.seqs;
        if (seqs.empty()) {
            // The first first and the end marker last, as a whole image needs.
            std::vector<Record> middle;
            // Just the SeqNums of these records are used after the shuffle; the records themselves
            // are built again below with their real lengths and payloads.
            for (uint32_t s = 2; s < 40; ++s) middle.push_back(smRecord(s, 0));
            dumpgen::shuffle(middle, 3);
            seqs.push_back(1);
            for (const Record& r : middle) seqs.push_back(r.seqNum);
            seqs.push_back(40);
        }
        std::vector<Record> records;
        for (size_t i = 0; i < seqs.size(); ++i) {
            auto length = c.lengths.find(seqs[i]);
            // The end marker goes on record 40 of the shuffled lists. The restart list has none,
            // so its file is finished by the end of the run.
            Record r = smRecord(seqs[i], 0, length == c.lengths.end() ? 64 : length->second, 5,
                                c.seqs.empty() && i + 1 == seqs.size());
            // Filled by arrival index, not by SeqNum. The first bytes 7 * i differ modulo 256 for
            // all 40 records, so a chunk in the wrong place shows, and so does a 3 from before the
            // restart standing in for the one after it.
            for (size_t k = 0; k < r.payload.size(); ++k) r.payload[k] = uint8_t(i * 7 + k);
            records.push_back(r);
        }
        Dump dump(4, 5);
        dump.add(records);
        writeDump(dump);
        ASSERT_EQ(convert(0x2), 0);
        EXPECT_EQ(outFile(kSm), c.expected(records));
        // Nothing else may stay in the dump folder, such as a helper file for the records that had
        // to wait.
        EXPECT_EQ(dumpFiles(), std::vector<std::string>{"dkcsm05.dmp"});
    }
}

TEST_F(ConverterTest, EmptyPayloadsAndResultRecordsWriteNothing)
{
    // With no payload this record still brings dkcsm05.dmp into being, as the file list below
    // shows; what it leaves out is the data.
    Record empty = smRecord(1, 0, 0);
    Record dkcResult = smRecord(1, 0, 4);
    dkcResult.subCode = 145;
    dkcResult.payload = {0xAB, 0xCD, 0, 0};
    // A final report is logged by its errorCode and not by its payload bytes.
    Record finalReport = smRecord(1, 0, 300, 0);
    finalReport.subCode = 127;
    finalReport.errorCode = 0x1234;
    // The 300 bytes of 0xEE come first on purpose: a reader that used its buffer again without
    // clearing it would show EE after the four bytes of the result. The expected line has 4 + 252
    // hex digits, which is 128 bytes.
    writeDump(Dump(1, 5).add(smRecord(2, 0xEE, 300, 1)).add(empty).add(dkcResult).add(finalReport));
    ASSERT_EQ(convert(0x2), 0);
    EXPECT_EQ(dumpFiles(), (std::vector<std::string>{"dkcsm01.dmp", "dkcsm05.dmp"}));
    EXPECT_TRUE(hasLine(log(), "DataWrite(Skip): " + kSm + ", SeqNum=0x00000001"));
    // Bytes past a short payload show as zero, never as the last record's.
    EXPECT_TRUE(hasLine(log(), "Result   : Data=ABCD" + std::string(252, '0')));
    EXPECT_TRUE(hasLine(log(), "Result   : Final Report.(ErrorCode=0x00001234)"));
}

TEST_F(ConverterTest, ResultRecordsOfTheNewerFamilyShow192Bytes)
{
    Record dkcResult = smRecord(1, 0x11, 2);
    dkcResult.subCode = 175;
    // Two payload bytes give 4 hex digits, and 380 zeros fill them up to 384, which is 192 bytes.
    // The first argument of Dump is 4 here and 1 in the test above, where a result shows 128
    // bytes.
    writeDump(Dump(4, 5).add(dkcResult));
    ASSERT_EQ(convert(0x2), 0);
    EXPECT_TRUE(hasLine(log(), "Result   : Data=1111" + std::string(380, '0')));
}

// Builds a 16-byte header with the status in its first four bytes, lowest byte first, and puts the
// archive data behind it. With empty data the payload is the header alone.
Record wev(uint32_t sub, uint32_t seq, uint32_t status, const std::string& data)
{
    Record r;
    r.apid = dumpgen::APID_WEV;
    r.subCode = sub;
    r.seqNum = seq;
    r.payload.assign(16, 0);
    for (int i = 0; i < 4; ++i) r.payload[size_t(i)] = uint8_t(status >> (8 * i));
    r.payload.insert(r.payload.end(), data.begin(), data.end());
    return r;
}

TEST_F(ConverterTest, ManagementModuleArchivesAreThePayloadsPastTheirHeader)
{
    Record result = wev(127, 1, 0, "");
    // Replaces the header built by wev. The logged error code comes from bytes 4 to 7, lowest byte
    // first, so 22 00 00 00 reads as 0x00000022; the 8 bytes are shown filled up with zeros to 16.
    result.payload = {1, 0, 0, 0, 0x22, 0, 0, 0};
    // Sub code 17 feeds wevdump1.tar and 19 feeds wevdump2.tar. The top bit of 0x8000000F does not
    // hide the status 15, and data in a completing record still belongs to the file, hence "def"
    // after "abc". The empty record 2 writes nothing but counts in the sequence, so 3 does not
    // have to wait. For 19, "xyz" and "!" are lost once "new" starts the file again.
    writeDump(Dump(4, 5)
                  .add(wev(17, 1, 1, "abc"))
                  .add(wev(19, 1, 1, "xyz"))
                  .add(wev(17, 2, 1, ""))             // record size 176: nothing
                  .add(wev(17, 3, 0x8000000F, "def")) // status 15: the file is complete
                  .add(wev(19, 2, 15, "!"))
                  .add(wev(19, 1, 1, "new")) // after the end: a new file
                  .add(result));
    ASSERT_EQ(convert(0x1), 0);
    EXPECT_EQ(dumpFiles(), (std::vector<std::string>{"wevdump1.tar", "wevdump2.tar"}));
    const Bytes abcdef{'a', 'b', 'c', 'd', 'e', 'f'};
    EXPECT_EQ(outFile("dkc200/dump/wevdump1.tar"), abcdef);
    EXPECT_EQ(outFile("dkc200/dump/wevdump2.tar"), (Bytes{'n', 'e', 'w'}));
    EXPECT_TRUE(hasLine(log(), "DataWrite(Skip): dkc200/dump/wevdump1.tar, SeqNum=0x00000002"));
    EXPECT_TRUE(hasLine(log(), "Result   : ErrorCode=0x00000022, Data=0100000022000000" + std::string(16, '0')));
}

// One record of every kind, and the flag that selects each file.
TEST_F(ConverterTest, FlagsSelectExactlyTheirFiles)
{
    auto rec = [](uint32_t apid, uint32_t sub, uint32_t a, uint32_t b = 0) {
        Record r = smRecord(1, 0x33, 20, a);
        r.apid = apid;
        r.subCode = sub;
        r.addInfo1 = b;
        return r;
    };
    // The file names carry the additional info in hex: 1 and 2 give dkcpm01_02.dmp, and 0x80000005
    // gives dkcsm05.dmp because its top bit is left out. The records with sub codes 127, 151, 99
    // and 131 must make no file under any flag tried below.
    Dump dump(1, 5);
    dump.add(rec(0x30001, 17, 0))
        .add(rec(0x30001, 19, 0))
        .add(rec(1, 17, 0x80000005))
        .add(rec(2, 37, 1, 2))
        .add(rec(1, 19, 3))
        .add(rec(2, 21, 4))
        .add(rec(1, 23, 6))
        .add(rec(1, 39, 7))
        .add(rec(1, 49, 8, 9))
        .add(rec(1, 41, 0x1234))
        .add(rec(1, 127, 0))
        .add(rec(2, 151, 0))
        .add(rec(1, 99, 0))
        .add(rec(0x30001, 131, 0))
        .add(rec(1, 17, 1))
        .add(rec(1, 17, 0x0e));
    writeDump(dump);
    // 0x1000 picks a subset of what 0x2 picks: dkcsm05.dmp is missing from it. Each list is the
    // whole content of the dump folder, so a flag that lets in a neighbour's file fails as well.
    const std::pair<int, std::vector<std::string>> cases[] = {
        {0x1, {"wevdump1.tar", "wevdump2.tar"}},
        {0x2, {"dkcsm01.dmp", "dkcsm05.dmp", "dkcsm0e.dmp"}},
        {0x4, {"dkcpm01_02.dmp"}},
        {0x8, {"dkclm03.dmp"}},
        {0x10, {"sys04.dmp"}},
        {0x20, {"lcp06.dmp"}},
        {0x40, {"sas07.dmp"}},
        {0x80, {"dkcwchk1-08_09.dmp"}},
        {0x100, {"dkcrapid1234.dmp"}},
        {0x1000, {"dkcsm01.dmp", "dkcsm0e.dmp"}},
        {0x0, {}},
    };
    for (const auto& [flags, files] : cases) {
        SCOPED_TRACE(flags);
        // The same dump is converted for each flag, so files of the previous flag have to go
        // before the folder is listed.
        fs::remove_all(out());
        fs::create_directories(out());
        ASSERT_EQ(convert(flags), 0);
        EXPECT_EQ(dumpFiles(), files);
        EXPECT_EQ(fs::exists(out() + "/dkc200/config"), flags == 0x2) << "only full shared-memory dumps make it";
    }
}

TEST(CheckDumpParts, PartsGetTheirFinalNames)
{
    const std::string p = "dkcwchk1-00_00.dmp_";
    // Parts are grouped by the name before the suffix. A lone part becomes .dmp; of two, the first
    // becomes .dm1 and the second .dmp. A suffix "ff" in small letters goes ahead of the others,
    // so 00 and ff swap roles. Suffixes that are not hex are passed over, and three valid parts of
    // one dump are left alone. Renames are compared in order.
    const std::pair<std::vector<std::string>, std::vector<std::pair<std::string, std::string>>> cases[] = {
        {{p + "00", p + "01"}, {{p + "00", "dkcwchk1-00_00.dm1"}, {p + "01", "dkcwchk1-00_00.dmp"}}},
        {{p + "00", p + "ff"}, {{p + "00", "dkcwchk1-00_00.dmp"}, {p + "ff", "dkcwchk1-00_00.dm1"}}},
        {{p + "0a", p + "FF"}, {{p + "0a", "dkcwchk1-00_00.dm1"}, {p + "FF", "dkcwchk1-00_00.dmp"}}}, // only "f" counts
        {{p + "03"}, {{p + "03", "dkcwchk1-00_00.dmp"}}},
        {{p + "zz"}, {}},
        {{p + "00", p + "zz"}, {{p + "00", "dkcwchk1-00_00.dmp"}}},
        {{p + "zz", p + "0a"}, {{p + "0a", "dkcwchk1-00_00.dmp"}}},
        {{p + "00", p + "01", p + "02"}, {}},
        {{"dkcwchk1-100_00.dmp_01"}, {}},
        {{p + "01", "dkcwchk1-01_00.dmp_02"},
         {{p + "01", "dkcwchk1-00_00.dmp"}, {"dkcwchk1-01_00.dmp_02", "dkcwchk1-01_00.dmp"}}},
    };
    for (const auto& [names, renames] : cases) EXPECT_EQ(dmpcnv::CheckDumpRenames(names), renames) << names[0];
}

TEST_F(ConverterTest, CheckDumpsOfTheNewerFamilyArriveInNamedParts)
{
    auto part = [](uint32_t a, uint32_t suffix, uint8_t fill) {
        Record r = smRecord(1, fill, 3, a);
        r.subCode = 49;
        // The low half gives the second number of the name and the high half the part suffix: 1 <<
        // 16 | 0x02 becomes dkcwchk1-00_02.dmp_01 before the renaming.
        r.addInfo1 = suffix << 16 | 0x02;
        r.last = true;
        return r;
    };
    // Suffix 0x100 makes three digits, which do not count as a part suffix, so that file keeps its
    // name dkcwchk1-02_02.dmp_100.
    writeDump(
        Dump(4, 5).add(part(0, 0x00, 'a')).add(part(0, 0x01, 'b')).add(part(1, 0x03, 'c')).add(part(2, 0x100, 'd')));
    fs::create_directories(out() + "/dkc200/dump");
    // Sits where part 01 will end up. The rename has to replace it, and the check for three b
    // bytes proves that nothing of it is left.
    std::ofstream(out() + "/dkc200/dump/dkcwchk1-00_02.dmp") << "stale";
    ASSERT_EQ(convert(0x80), 0);
    EXPECT_EQ(dumpFiles(), (std::vector<std::string>{"dkcwchk1-00_02.dm1", "dkcwchk1-00_02.dmp", "dkcwchk1-01_02.dmp",
                                                     "dkcwchk1-02_02.dmp_100"}));
    EXPECT_EQ(outFile("dkc200/dump/dkcwchk1-00_02.dmp"), (Bytes{'b', 'b', 'b'}));
    EXPECT_EQ(outFile("dkc200/dump/dkcwchk1-00_02.dm1"), (Bytes{'a', 'a', 'a'}));
}

TEST_F(ConverterTest, FolderAndFileFailuresStopTheRunAndKeepWhatWasWritten)
{
    const std::string dump = out() + "/dkc200/dump";
    struct Case {
        const char* what;
        // Runs after the dump is written and before the conversion, so it spoils just the output
        // side.
        std::function<void()> prepare;
        int code;
        std::string line;
    } cases[] = {
        {"dkc200 is a file", [&] { std::ofstream(out() + "/dkc200") << "x"; }, 10,
         "!!! Error !!! Failed to make the directory.(Non-directory exists)"},
        {"no output folder", [&] { fs::remove_all(out()); }, 10,
         "!!! Error !!! Failed to make the directory.(dir=" + out() +
             "/dkc200,Win32Err=2,errno=2,msg=No such file or directory)"},
        {"a folder where the file goes", [&] { fs::create_directories(dump + "/dkcsm05.dmp"); }, 18,
         "!!! Error !!! Failed to create the file.(file=" + dump +
             "/dkcsm05.dmp,Win32Err=21,errno=21,msg=Is a directory)"},
        {"a full disk",
         [&] {
             fs::create_directories(dump);
             // Opening /dev/full succeeds and writing to it gives ENOSPC, so the write path fails
             // without a disk having to be filled.
             fs::create_symlink("/dev/full", dump + "/dkcsm05.dmp");
         },
         19,
         "!!! Error !!! Failed to write the file.(file=dkc200/dump/dkcsm05.dmp,Win32Err=28,errno=28,msg=No space left "
         "on device)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dmpcnv::resetProcessStateForTest();
        // Record 1 has its own end marker and comes first, so dkcsm01.dmp is complete by the time
        // the second file fails.
        writeDump(Dump(4, 5).add(smRecord(1, 1, 10, 1, true)).add(smRecord(1, 5, 10, 5, true)));
        c.prepare();
        EXPECT_EQ(convert(0x2), -1);
        EXPECT_EQ(code, c.code);
        EXPECT_TRUE(hasLine(log(), c.line)) << c.line;
        // Code 10 comes from making the folders, before there is any file to keep.
        if (c.code >= 18) {
            EXPECT_EQ(outFile("dkc200/dump/dkcsm01.dmp"), Bytes(10, 1)) << "earlier files stay";
        }
        // Removes the link and not the device it points to. Cases that need the folders make them
        // again in prepare.
        fs::remove_all(out());
    }
}

// Pending records are written when their writer goes (at its file's end
// marker, or at the end of the run); a write that fails then fails the run.
TEST_F(ConverterTest, AWriteThatFailsWhenAWriterGoesFailsTheRun)
{
    const std::string dump = out() + "/dkc200/dump";
    // With the end marker the writer goes in the middle of the run, without it at the end. Both
    // ways have to report the failed write.
    const std::pair<const char*, bool> cases[] = {{"at the end of the run", false}, {"at the end marker", true}};
    for (const auto& [what, endMarker] : cases) {
        SCOPED_TRACE(what);
        dmpcnv::resetProcessStateForTest();
        // 1 has no data and writes nothing; 3 waits for 2, which never comes.
        writeDump(
            Dump(4, 5).add(smRecord(1, 0, 0)).add(smRecord(3, 3, 10, 5, endMarker)).add(smRecord(1, 1, 10, 1, true)));
        fs::create_directories(dump);
        // The link is opened without trouble, and record 1 has no bytes to write, so the first
        // write that can fail is the one for the waiting record 3.
        fs::create_symlink("/dev/full", dump + "/dkcsm05.dmp");
        EXPECT_EQ(convert(0x2), -1);
        EXPECT_EQ(code, dmpcnv::kWriteFile);
        EXPECT_TRUE(hasLine(log(), "PendingSkipWrite: " + kSm + ", SeqNum=0x00000003"));
        EXPECT_TRUE(hasLineStarting(log(), "!!! Error !!! Failed to write the file.(file=" + kSm + ","));
        // This record is last in the dump. Its file shows that a writer failing as it goes does
        // not keep the records after it from being written.
        EXPECT_EQ(outFile("dkc200/dump/dkcsm01.dmp"), Bytes(10, 1)) << "the other files are still written";
        fs::remove_all(out());
    }
}

} // namespace
} // namespace dctest
