/*
 * Runs CDumpAnalyzeVOKS over dump folders written to disk and compares the fields it fills with
 * the bytes that were put in. One case writes raw bytes, so the offsets are checked apart from the
 * fixture; the others start from goodDump() and alter or damage it as needed. Analyze returns 0 or
 * -1, shows a box when it refuses, and removes the dump folder either way, so a dump has to be
 * written again before the next analysis. The last two cases carry a result through the model's
 * checks and BuildFromDump, and one of them on to a CSV file and back.
 */
#include "plugin/voks/dump_analyze_voks.h"

#include "plugin/common/csv_file.h"
#include "plugin/common/entry.h"
#include "tests/fixtures/nelktemp/nelktemp.h"
#include "tests/plugin/voks/voks_bench.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

using namespace plugin;
using plugin::voks::CDumpAnalyzeVOKS;
using plugin_testkit::FakeSettings;
using plugin_testkit::ProgramFolder;
using voks_test::VoksBench;
namespace fixture = nelktemp_fixture;

namespace {

// One text covers a damaged file and a folder that is gone altogether, so the cases can't tell
// from it which file was at fault.
const std::string UNREADABLE = "Dump file loading has failed.";

// A dump with all six DKCs and drive boxes behind each pair. A row is eight positions and a pair
// owns 64, so the three calls fill positions 0-15, 64-71 and 128-135. The chb index is DKC * 8 +
// CTL * 4 + slot: 9 is DKC 1, CTL 0, slot 1, and 47 is DKC 5, CTL 1, slot 3.
fixture::Dump goodDump()
{
    fixture::Dump dump;
    dump.dkcs = {0, 1, 2, 3, 4, 5};
    fixture::addRows(dump, 0, TYPE_KVH, 2);
    fixture::addRows(dump, 1, TYPE_KVK, 1);
    fixture::addRows(dump, 2, TYPE_KVJ, 1);
    dump.serial = 0x12345;
    dump.chb[0] = '6';
    dump.chb[1] = 'C';
    dump.chb[2] = 'I';
    dump.chb[9] = 'X';
    dump.chb[47] = 'D';
    dump.svp = 1;
    return dump;
}

} // namespace

// The pair mode is 2 here without being set in goodDump(), so the fixture's default is pair mode.
// Success must leave no message box behind, and the folder has to go even though nothing failed.
TEST(VoksDumpAnalysis, AGoodDumpGivesEveryFieldAndTheFolderGoes)
{
    ProgramFolder program;
    VoksBench bench;
    fixture::write(program.folder.path(), goodDump());
    CDumpAnalyzeVOKS dump;
    ASSERT_EQ(dump.Analyze(bench.model), 0);
    EXPECT_TRUE(bench.host.boxes.shown.empty());
    EXPECT_TRUE(program.dumpGone());
    EXPECT_EQ(dump.m_pConstCtrl, &bench.model);
    for (int d = 0; d < DUMP_DKC_COUNT; ++d) EXPECT_EQ(dump.m_DkcPresent[d], 1) << d;
    EXPECT_EQ(dump.m_nSerial, 0x12345u);
    EXPECT_EQ(dump.m_nPairMode, 2);
    EXPECT_EQ(dump.m_nSvpMode, 2);
    for (int i = 0; i < DUMP_UNIT_COUNT; ++i) {
        // Positions outside the three filled ranges must read 0, which also catches a row that
        // lands in a neighbouring pair's block of 64.
        const std::uint16_t expected = i < 16                ? TYPE_KVH
                                       : i >= 64 && i < 72   ? TYPE_KVK
                                       : i >= 128 && i < 136 ? TYPE_KVJ
                                                             : 0;
        EXPECT_EQ(dump.m_UnitTypes[i], expected) << "position " << i;
    }
    // The letters come out as small kind numbers: '6' is 1, 'C' is 2, 'I' is 3, 'D' is 4, and an
    // empty slot is 0. 'X' is none of the known letters and gives 5, so an unknown board stays
    // distinct from an empty slot.
    EXPECT_EQ(dump.m_ChbTypes[0][0][0], 1);
    EXPECT_EQ(dump.m_ChbTypes[0][0][1], 2);
    EXPECT_EQ(dump.m_ChbTypes[0][0][2], 3);
    EXPECT_EQ(dump.m_ChbTypes[0][0][3], 0);
    EXPECT_EQ(dump.m_ChbTypes[1][0][1], 5);
    EXPECT_EQ(dump.m_ChbTypes[5][1][3], 4);
    EXPECT_EQ(dump.GetModelDigit(), 5u);
}

TEST(VoksDumpAnalysis, BoxFieldsMapToTypesThroughTheInterleavedWords)
{
    // Indexed by the field value. Neighbouring values can share a type, as 5 and 6 both give
    // 0x207. Values without a type, 3 and 12 to 15, come out as 0xFFFF and not as the 0 that marks
    // an empty position.
    const std::uint16_t types[16] = {0,     0x200, 0x201, 0xFFFF, 0x204,  0x207,  0x207,  0x205,
                                     0x209, 0x209, 0x208, 0x208,  0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
    ProgramFolder program;
    VoksBench bench;
    fixture::Dump input = goodDump();
    input.boxes = {};
    // Two rows hold all 16 values a four-bit field can take, with field f at position f, so one
    // analysis covers the whole table.
    for (int f = 0; f < 16; ++f) input.boxes[f] = static_cast<std::uint8_t>(f);
    fixture::write(program.folder.path(), input);
    // Position 1 is word 4: 0x0040 at byte offset 152.
    EXPECT_EQ(fixture::fileBytes(input, fixture::DKCPRP).substr(152, 2), std::string("\x40\x00", 2));
    CDumpAnalyzeVOKS dump;
    ASSERT_EQ(dump.Analyze(bench.model), 0);
    for (int f = 0; f < 16; ++f) EXPECT_EQ(dump.m_UnitTypes[f], types[f]) << "field " << f;
}

TEST(VoksDumpAnalysis, ValuesComeFromTheirByteOffsets)
{
    // Files written byte by byte, without the fixture's layout.
    const auto put16 = [](std::string& bytes, std::size_t at, std::uint16_t v) {
        bytes[at] = static_cast<char>(v & 0xFF);
        bytes[at + 1] = static_cast<char>(v >> 8);
    };
    // DKC d has two bytes at 688 + 2 * d, and the one that counts is the first for an even DKC and
    // the second for an odd one. DKC 5 is therefore at 688 + 10 + 1 = 699, the last byte of the
    // file.
    std::string reseqp(700, '\0');
    reseqp[688] = 1; // DKC 0, first byte
    reseqp[691] = 1; // DKC 1, second byte
    reseqp[692] = 2; // DKC 2: only a 1 counts
    reseqp[699] = 1; // DKC 5, second byte
    std::string dkcprp(7188, '\0');
    // The serial is a little-endian 32-bit value, low half first, so the two words read together
    // as 0x12345678.
    put16(dkcprp, 16, 0x5678);
    put16(dkcprp, 18, 0x1234);
    // Bits outside 6-9 are not part of the type field.
    put16(dkcprp, 144 + 2 * 0, 0xFC3F | 1 << 6); // position 0: word 0, KVB
    // In each group of eight, even positions use words 0 to 3 and odd positions words 4 to 7.
    // Position 9 is the second of group 1, so its word is 8 + 4 = 12. The chosen positions tell
    // this order from a plain one, since only the ends of a group match in both.
    put16(dkcprp, 144 + 2 * 4, 2 << 6);          // position 1: word 4, KVQ
    put16(dkcprp, 144 + 2 * 1, 4 << 6);          // position 2: word 1, KVE
    put16(dkcprp, 144 + 2 * 7, 7 << 6);          // position 7: word 7, KVF
    put16(dkcprp, 144 + 2 * 12, 10 << 6);        // position 9: word 12, KVJ
    put16(dkcprp, 144 + 2 * 191, 8 << 6);        // position 191: word 191, KVK
    // Together the two words make 0x01400020, the value for single mode, expected below as 1. They
    // end at byte 7188, the length of the file.
    put16(dkcprp, 7184, 0x0020);
    put16(dkcprp, 7186, 0x0140);
    // The slots start at byte 16 and follow in DKC, CTL, slot order, so DKC 3, CTL 0, slot 0 is at
    // 16 + 3 * 8 = 40.
    std::string lmcpt(64, '\0');
    lmcpt[16] = '6'; // DKC 0, CTL 0, slot 0
    lmcpt[23] = 'I'; // DKC 0, CTL 1, slot 3
    lmcpt[40] = 'd'; // DKC 3, CTL 0, slot 0: letters are upper case
    lmcpt[63] = 'D'; // DKC 5, CTL 1, slot 3
    std::string svpinfo(9, '\0');
    svpinfo[8] = 2; // only a 1 is a duplex SVP

    ProgramFolder program;
    VoksBench bench;
    const std::string dump = program.folder.path() + "nelktemp/";
    std::filesystem::create_directories(dump + "dkc200/config");
    std::filesystem::create_directories(dump + "dkc200/others");
    testing_support::writeFile(dump + fixture::RESEQP, reseqp);
    testing_support::writeFile(dump + fixture::DKCPRP, dkcprp);
    testing_support::writeFile(dump + fixture::LMCPT, lmcpt);
    testing_support::writeFile(dump + fixture::SVPINFO, svpinfo);
    CDumpAnalyzeVOKS analysis;
    ASSERT_EQ(analysis.Analyze(bench.model), 0);
    const std::uint8_t present[DUMP_DKC_COUNT] = {1, 1, 0, 0, 0, 1};
    for (int d = 0; d < DUMP_DKC_COUNT; ++d) EXPECT_EQ(analysis.m_DkcPresent[d], present[d]) << d;
    EXPECT_EQ(analysis.m_nSerial, 0x12345678u);
    EXPECT_EQ(analysis.m_nPairMode, 1);
    EXPECT_EQ(analysis.m_nSvpMode, 1);
    for (int i = 0; i < DUMP_UNIT_COUNT; ++i) {
        const std::uint16_t expected = i == 0     ? TYPE_KVB
                                       : i == 1   ? TYPE_KVQ
                                       : i == 2   ? TYPE_KVE
                                       : i == 7   ? TYPE_KVF
                                       : i == 9   ? TYPE_KVJ
                                       : i == 191 ? TYPE_KVK
                                                  : 0;
        EXPECT_EQ(analysis.m_UnitTypes[i], expected) << "position " << i;
    }
    // The sum over all 48 slots shows that the slots not checked one by one are 0: a stray kind
    // anywhere would push it above 13.
    int kinds = 0;
    for (int d = 0; d < DUMP_DKC_COUNT; ++d)
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 4; ++s) kinds += analysis.m_ChbTypes[d][c][s];
    EXPECT_EQ(analysis.m_ChbTypes[0][0][0], 1);
    EXPECT_EQ(analysis.m_ChbTypes[0][1][3], 3);
    EXPECT_EQ(analysis.m_ChbTypes[3][0][0], 5);
    EXPECT_EQ(analysis.m_ChbTypes[5][1][3], 4);
    EXPECT_EQ(kinds, 1 + 3 + 5 + 4);
}

// The pair mode is 2 for pair, 1 for single and 0 for any other word. The SVP mode is 2 for
// duplex, 1 when svpinfo says otherwise or can't be read, and 0 when the hub boxes are switched
// off. Unlike the other three files, svpinfo may be absent without a refusal or a box.
TEST(VoksDumpAnalysis, PairModeAndSvpMode)
{
    struct Case {
        const char* what;
        std::uint32_t pairMode;
        std::optional<std::uint8_t> svp;
        // Bytes taken off the end of svpinfo. One is enough to lose the flag, which is the last
        // byte read.
        std::size_t svpCut;
        bool kvnOff;
        int expectedPairMode;
        int expectedSvp;
    };
    const Case cases[] = {
        {"pair, duplex", fixture::PAIR_MODE_PAIR, 1, 0, false, 2, 2},
        {"single, no svpinfo", fixture::PAIR_MODE_SINGLE, std::nullopt, 0, false, 1, 1},
        {"other word, byte 0", 0x01400021, 0, 0, false, 0, 1},
        {"svpinfo one byte short counts as missing", fixture::PAIR_MODE_PAIR, 1, 1, false, 2, 1},
        {"hub boxes off: svpinfo not read", fixture::PAIR_MODE_PAIR, 1, 0, true, 2, 0},
    };
    for (const Case& c : cases) {
        ProgramFolder program;
        VoksBench bench([&](FakeSettings& s) {
            if (c.kvnOff) s.setKvnName("off");
        });
        fixture::Dump input = goodDump();
        input.pairMode = c.pairMode;
        input.svp = c.svp;
        if (c.svpCut != 0) input.cut[fixture::SVPINFO] = c.svpCut;
        fixture::write(program.folder.path(), input);
        CDumpAnalyzeVOKS dump;
        ASSERT_EQ(dump.Analyze(bench.model), 0) << c.what;
        EXPECT_EQ(dump.m_nPairMode, c.expectedPairMode) << c.what;
        EXPECT_EQ(dump.m_nSvpMode, c.expectedSvp) << c.what;
        EXPECT_TRUE(bench.host.boxes.shown.empty()) << c.what;
    }
}

// Each of the three required files is damaged in turn while the rest of the dump stays good, so
// the refusal can only come from that file. The single box shows that the analysis stops there and
// doesn't report again.
TEST(VoksDumpAnalysis, AMissingEmptyOrShortFileIsRefusedOnceAndTheFolderGoes)
{
    for (const std::string& name : {fixture::RESEQP, fixture::DKCPRP, fixture::LMCPT}) {
        const std::size_t size = fixture::fileBytes(goodDump(), name).size();
        // Exactly as long as the last byte read.
        EXPECT_EQ(size, name == fixture::RESEQP ? 700u : name == fixture::DKCPRP ? 7188u : 64u) << name;
        // The first letter selects the damage. An empty file is made by cutting its full size,
        // while "missing" leaves it out of the folder.
        for (const char* how : {"missing", "empty", "one byte short"}) {
            ProgramFolder program;
            VoksBench bench;
            fixture::Dump input = goodDump();
            if (how[0] == 'm') input.missing.push_back(name);
            if (how[0] == 'e') input.cut[name] = size;
            if (how[0] == 'o') input.cut[name] = 1;
            fixture::write(program.folder.path(), input);
            CDumpAnalyzeVOKS dump;
            EXPECT_EQ(dump.Analyze(bench.model), -1) << name << " " << how;
            ASSERT_EQ(bench.host.boxes.shown.size(), 1u) << name << " " << how;
            EXPECT_EQ(bench.lastText(), UNREADABLE);
            EXPECT_EQ(bench.lastHelpId(), 16176u | 0x4000);
            EXPECT_TRUE(program.dumpGone()) << name << " " << how;
        }
    }
}

// The link leads to a complete, valid copy, so the refusal is due to the kind of file and not to
// its content.
TEST(VoksDumpAnalysis, OnlyRegularFilesAreRead)
{
    ProgramFolder program;
    VoksBench bench;
    fixture::write(program.folder.path(), goodDump());
    const std::string reseqp = program.folder.path() + "nelktemp/" + fixture::RESEQP;
    const std::string outside = program.folder.write("reseqp.dat", fixture::fileBytes(goodDump(), fixture::RESEQP));
    ASSERT_EQ(::unlink(reseqp.c_str()), 0);
    ASSERT_EQ(::symlink(outside.c_str(), reseqp.c_str()), 0);
    CDumpAnalyzeVOKS linked;
    EXPECT_EQ(linked.Analyze(bench.model), -1);

    // The refused analysis has already removed the folder, so the dump is written anew before the
    // fifo takes the place of the file.
    fixture::write(program.folder.path(), goodDump());
    ASSERT_EQ(::unlink(reseqp.c_str()), 0);
    ASSERT_EQ(::mkfifo(reseqp.c_str(), 0600), 0);
    CDumpAnalyzeVOKS fifo;
    EXPECT_EQ(fifo.Analyze(bench.model), -1); // never waits for a writer
    EXPECT_EQ(bench.host.boxes.shown.size(), 2u);
}

// Both links use names the analysis doesn't read, so it still succeeds, and what is tested is the
// removal. Following either link would delete kept.dat, which lies outside the dump.
TEST(VoksDumpAnalysis, RemovingTheFolderNeverFollowsALink)
{
    ProgramFolder program;
    VoksBench bench;
    fixture::write(program.folder.path(), goodDump());
    testing_support::TempFolder elsewhere;
    const std::string kept = elsewhere.write("kept.dat", "keep me");
    const std::string dump = program.folder.path() + "nelktemp/";
    ASSERT_EQ(::symlink(kept.c_str(), (dump + "dkc200/file-link").c_str()), 0);
    ASSERT_EQ(::symlink(elsewhere.unslashed().c_str(), (dump + "folder-link").c_str()), 0);
    CDumpAnalyzeVOKS first;
    ASSERT_EQ(first.Analyze(bench.model), 0);
    EXPECT_TRUE(program.dumpGone());
    EXPECT_EQ(testing_support::readFile(kept), "keep me");
    // The folder is gone, so a second analysis fails at its first file.
    CDumpAnalyzeVOKS second;
    EXPECT_EQ(second.Analyze(bench.model), -1);
    EXPECT_EQ(bench.lastText(), UNREADABLE);
}

TEST(VoksDumpAnalysis, AnalysedDumpBuildsAndPassesTheChecks)
{
    ProgramFolder program;
    VoksBench bench;
    fixture::Dump input = goodDump();
    // Clears the unknown board and the one on DKC 5, leaving DKC 0's three boards for the checks.
    input.chb[9] = input.chb[47] = 0;
    fixture::write(program.folder.path(), input);
    CDumpAnalyzeVOKS dump;
    ASSERT_EQ(dump.Analyze(bench.model), 0);
    EXPECT_EQ(bench.model.CheckDumpControllers(dump), 0);
    EXPECT_EQ(bench.model.CheckDumpDriveBoxes(dump), 0);
    auto list = bench.model.BuildFromDump(dump);
    ASSERT_TRUE(list);
    // The model digit 5 followed by the serial in decimal: 0x12345 is 74565.
    EXPECT_EQ(list->front()->m_BoxCode, "574565");
    int line = 3;
    for (auto& u : *list) u->m_Index = line++;
    // Reset so that the code printed on a throw comes from CheckLoadedList and not from an earlier
    // step.
    bench.model.m_dwErrorCode = 0;
    EXPECT_NO_THROW(bench.model.CheckLoadedList({0x100, 0, 0, 0, 0, 0, 0}, *list))
        << std::hex << bench.model.m_dwErrorCode;
}

TEST(VoksDumpAnalysis, ADumpStartSavesAndLoadsBack)
{
    // 2CTL is taken from pair mode only where one CBX pair is in use: with
    // more, the file of the configuration would not load again.
    struct Case {
        const char* what;
        std::vector<int> dkcs;
        std::uint32_t pairMode;
        int twoCtl;
    } cases[] = {
        {"three pairs in pair mode", {0, 1, 2, 3, 4, 5}, fixture::PAIR_MODE_PAIR, 0},
        {"one pair in pair mode", {0, 1}, fixture::PAIR_MODE_PAIR, 1},
        {"three pairs in single mode", {0, 1, 2, 3, 4, 5}, fixture::PAIR_MODE_SINGLE, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgramFolder program;
        VoksBench bench;
        fixture::Dump input = goodDump();
        input.chb[9] = input.chb[47] = 0;
        input.dkcs = c.dkcs;
        input.pairMode = c.pairMode;
        // With DKCs 0 and 1 only, pairs 1 and 2 don't exist, so their boxes from position 64 on
        // are emptied too.
        if (c.dkcs.size() == 2) std::fill(input.boxes.begin() + 64, input.boxes.end(), 0);
        fixture::write(program.folder.path(), input);
        CDumpAnalyzeVOKS dump;
        ASSERT_EQ(dump.Analyze(bench.model), 0);
        ASSERT_EQ(bench.model.CheckDumpControllers(dump), 0) << bench.lastText();
        ASSERT_EQ(bench.model.CheckDumpDriveBoxes(dump), 0) << bench.lastText();
        auto list = bench.model.BuildFromDump(dump);
        ASSERT_TRUE(list);
        // The list is moved into the model here and must not be used through this variable
        // afterwards.
        bench.model.TakeDumpAsBase(dump, std::move(list));
        EXPECT_EQ(bench.model.m_bBase2Ctl, c.twoCtl);
        EXPECT_EQ(bench.model.m_b2Ctl, c.twoCtl);
        EXPECT_EQ(bench.model.m_ChbKinds[0][0][1], 2); // 'C'

        const std::string saved = program.folder.path() + "dump.csv";
        ASSERT_EQ(CCsvFileOperation(bench.model).WriteFile(saved), 0);
        // A fresh model reads the file, so nothing can carry over from the one that wrote it.
        // Saving again and comparing the texts then covers every value the file holds, not just
        // the 2CTL flag.
        VoksBench again;
        EXPECT_EQ(CCsvFileOperation(again.model).ReadFile(saved), 0) << std::hex << again.model.m_dwErrorCode;
        EXPECT_EQ(again.model.m_b2Ctl, c.twoCtl);
        const std::string resaved = program.folder.path() + "again.csv";
        ASSERT_EQ(CCsvFileOperation(again.model).WriteFile(resaved), 0);
        EXPECT_EQ(testing_support::readFile(resaved), testing_support::readFile(saved));
    }
}
