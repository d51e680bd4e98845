// An HN configuration built from a generated "nelktemp", the way a start from
// a dump runs: the analysis, the two dump checks, the build.
#include "plugin/kelda/dump_analyze_kelda_hn.h"
#include "tests/fixtures/nelktemp/nelktemp.h"
#include "tests/plugin/kelda/kelda_bench.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace plugin;
using namespace plugin::kelda;
using kelda_test::KeldaBench;
using plugin_testkit::ProgramFolder;
namespace fixture = nelktemp_fixture;

namespace {

// A valid HN dump with one DKC and KVJ words at positions 0 to 2. The cases change one thing in
// it, so a different outcome comes from that change.
fixture::Dump hnDump()
{
    fixture::Dump dump;
    dump.layout = fixture::Layout::Hn;
    dump.dkcs = {0};
    for (int i = 0; i < 3; ++i) dump.boxes[i] = fixture::fieldOf(TYPE_KVJ);
    dump.serial = 4242;
    dump.chb[0] = 'D'; // CTL 0 slot 0
    dump.chb[5] = 'C'; // CTL 1 slot 1
    return dump;
}

// Overwrites one byte of a written dump file.
void poke(const ProgramFolder& program, const std::string& name, std::streamoff offset, char value)
{
    // Opening for both input and output keeps the existing content, so only the one byte changes
    // and the file length, which the analysis checks, stays the same.
    std::fstream file(program.folder.path() + "nelktemp/" + name, std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(offset);
    file.put(value);
}

struct DumpStart {
    int result; // 0 built, -1 refused
    std::string messages;
};

// Runs the steps in their required order: the analysis fills the dump object that both checks and
// the build read. Each step runs only if the one before returned 0, so the first refusal ends the
// start and its message stands alone.
DumpStart startFromDump(KeldaBench& bench)
{
    CDumpAnalyzeKELDAHN dump;
    int result = dump.Analyze(*bench.model);
    if (result == 0) result = bench.model->CheckDumpControllers(dump);
    if (result == 0) result = bench.model->CheckDumpDriveBoxes(dump);
    if (result == 0) {
        bench.model->m_pUnitList = bench.model->BuildFromDump(dump);
        // A null list from the build counts as a refusal, like a failed check.
        if (!bench.model->m_pUnitList) result = -1;
        // The channel kinds are copied here from the analysis, next to the list that BuildFromDump
        // returns. The indexes are DKC 0, two CTLs and four slots.
        for (int c = 0; c < 2; ++c)
            for (int s = 0; s < 4; ++s) bench.model->m_ChbKinds[0][c][s] = dump.m_ChbTypes[0][c][s];
    }
    std::string messages;
    for (const auto& box : bench.host.boxes.shown) messages += box.text + "\n";
    return {result, messages};
}

} // namespace

TEST(HnDumpStart, BuildsTheDumpsConfiguration)
{
    using Change = std::function<void(fixture::Dump&)>;
    using Poke = std::function<void(const ProgramFolder&)>;
    // Each KVJ gives two lines, h0 and h1, on paths of their own. For box i, counted from 0, the U
    // position is 4 + 2i, the number is i and the paths are 2i and 2i + 1: the third box is @8,
    // #02, p4 and p5.
    const char* const threeKvj = "0/1@4 KVJ #00 p0/d0 h0 n0\n0/1@4 KVJ #00 p1/d0 h1 n0\n"
                                 "0/2@6 KVJ #01 p2/d0 h0 n0\n0/2@6 KVJ #01 p3/d0 h1 n0\n"
                                 "0/3@8 KVJ #02 p4/d0 h0 n0\n0/3@8 KVJ #02 p5/d0 h1 n0\n";
    struct Case {
        const char* what;
        Change change;
        Poke poke;
        const char* boxes;
    };
    const Case cases[] = {
        {"from a dump archive", {}, {}, threeKvj},
        {"from a system dump: no svpinfo.dat", [](fixture::Dump& d) { d.svp.reset(); }, {}, threeKvj},
        {"the DKC flag in byte 353",
         {},
         [](const ProgramFolder& p) {
             // Moves the flag from byte 352 to 353, the last byte of the 354 in the file. The DKC
             // must be found from either.
             poke(p, fixture::RESEQP, 352, 0);
             poke(p, fixture::RESEQP, 353, 1);
         },
         threeKvj},
        {"box words from 152 on are never read",
         [](fixture::Dump& d) {
             // Starts at 4 because HN has four box words; position 3 stays empty, so the result is
             // still three KVJ.
             for (int i = 4; i < 24; ++i) d.boxes[i] = fixture::fieldOf(TYPE_KVB);
         },
         {},
         threeKvj},
        {"a fourth KVJ",
         [](fixture::Dump& d) { d.boxes[3] = fixture::fieldOf(TYPE_KVJ); },
         {},
         "0/1@4 KVJ #00 p0/d0 h0 n0\n0/1@4 KVJ #00 p1/d0 h1 n0\n0/2@6 KVJ #01 p2/d0 h0 n0\n"
         "0/2@6 KVJ #01 p3/d0 h1 n0\n0/3@8 KVJ #02 p4/d0 h0 n0\n0/3@8 KVJ #02 p5/d0 h1 n0\n"
         "0/4@10 KVJ #03 p6/d0 h0 n0\n0/4@10 KVJ #03 p7/d0 h1 n0\n"},
    };
    for (const Case& c : cases) {
        ProgramFolder program;
        KeldaBench bench(MODEL_HN);
        fixture::Dump input = hnDump();
        if (c.change) c.change(input);
        fixture::write(program.folder.path(), input);
        // The poke patches the finished file, so it has to come after the write and before the
        // analysis, which removes the dump.
        if (c.poke) c.poke(program);
        const DumpStart start = startFromDump(bench);
        ASSERT_EQ(start.result, 0) << c.what << "\n" << start.messages;
        EXPECT_EQ(start.messages, "") << c.what;
        EXPECT_TRUE(program.dumpGone()) << c.what;
        // The DKC is the first unit of the list. bench.boxes() leaves it out, so it is checked
        // separately.
        const CConstData& dkc = *bench.model->m_pUnitList->front();
        EXPECT_EQ(plugin_testkit::describe(dkc), "0/0@0 DKC ") << c.what;
        // The code is the digit 4 followed by the serial 4242 padded to five digits, 04242.
        EXPECT_EQ(dkc.m_BoxCode, "404242") << c.what;
        EXPECT_EQ(bench.boxes(), c.boxes) << c.what;
        // 'D' at index 0 is kind 4 in CTL 0 slot 0, and 'C' at index 5 is kind 2 in CTL 1 slot 1.
        const std::uint8_t ctl0[4] = {4, 0, 0, 0};
        const std::uint8_t ctl1[4] = {0, 2, 0, 0};
        for (int s = 0; s < 4; ++s) {
            EXPECT_EQ(bench.model->m_ChbKinds[0][0][s], ctl0[s]) << c.what << " slot " << s;
            EXPECT_EQ(bench.model->m_ChbKinds[0][1][s], ctl1[s]) << c.what << " slot " << s;
        }
    }
}

// The messages are compared whole, so each case proves which step refused the dump and that no
// second message followed. A missing file and a short one give the same text.
TEST(HnDumpStart, RefusesShortFilesAndWhatHnDoesNotHave)
{
    const std::string unreadable = "Dump file loading has failed.\n";
    using Change = std::function<void(fixture::Dump&)>;
    struct Case {
        const char* what;
        Change change;
        std::string messages;
    };
    const Case cases[] = {
        {"reseqp.dat one byte short", [](fixture::Dump& d) { d.cut[fixture::RESEQP] = 1; }, unreadable},
        {"dkcprp.dat one byte short", [](fixture::Dump& d) { d.cut[fixture::DKCPRP] = 1; }, unreadable},
        {"lmcpt.dat one byte short", [](fixture::Dump& d) { d.cut[fixture::LMCPT] = 1; }, unreadable},
        {"lmcpt.dat missing", [](fixture::Dump& d) { d.missing = {fixture::LMCPT}; }, unreadable},
        {"no DKC", [](fixture::Dump& d) { d.dkcs.clear(); }, "There is no DKC.\n"},
        {"CHB 8Jw72", [](fixture::Dump& d) { d.chb[6] = 'I'; }, "There is a CHB(8Jw72) of non-support.\n"},
        {"a KVB", [](fixture::Dump& d) { d.boxes[1] = fixture::fieldOf(TYPE_KVB); },
         "There is a drive boxes(KVB) of non-support.\n"},
        {"a KVJ after a gap", [](fixture::Dump& d) { d.boxes[1] = 0; }, "It is not arrangement of drive boxes.\n"},
    };
    for (const Case& c : cases) {
        ProgramFolder program;
        KeldaBench bench(MODEL_HN);
        fixture::Dump input = hnDump();
        // Called without a test for empty, unlike in the test above, so a case added here must
        // supply a change; an empty std::function throws when called.
        c.change(input);
        fixture::write(program.folder.path(), input);
        const DumpStart start = startFromDump(bench);
        EXPECT_EQ(start.result, -1) << c.what;
        EXPECT_EQ(start.messages, c.messages) << c.what;
        // The dump is removed after a refusal too, whether the analysis or a later check turned it
        // down.
        EXPECT_TRUE(program.dumpGone()) << c.what;
    }
}
