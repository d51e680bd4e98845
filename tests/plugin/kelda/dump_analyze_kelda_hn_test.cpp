// The HN variant's dump layout read from a generated "nelktemp".
#include "plugin/kelda/dump_analyze_kelda_hn.h"

#include "tests/fixtures/nelktemp/nelktemp.h"
#include "tests/plugin/common/kit/plugin_testkit.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

using namespace plugin;
using plugin::kelda::CDumpAnalyzeKELDAHN;
using plugin_testkit::Bench;
using plugin_testkit::Column;
using plugin_testkit::ProgramFolder;
namespace fixture = nelktemp_fixture;

namespace {

// The eight chb letters are two groups of four, index = 4 * CTL + slot. 'D' at 0 and '6' at 3 are
// CTL 0, slots 0 and 3; 'C' at 4 and 'I' at 7 are CTL 1, slots 0 and 3.
fixture::Dump hnDump()
{
    fixture::Dump dump;
    dump.layout = fixture::Layout::Hn;
    dump.dkcs = {0};
    for (int i = 0; i < 4; ++i) dump.boxes[i] = fixture::fieldOf(TYPE_KVJ);
    dump.serial = 4242;
    dump.chb[0] = 'D';
    dump.chb[3] = '6';
    dump.chb[4] = 'C';
    dump.chb[7] = 'I';
    return dump;
}

} // namespace

TEST(HnDumpAnalysis, ReadsItsLayoutAndOnlyTheFourBoxWords)
{
    ProgramFolder program;
    Bench bench(Column::Hn);
    fixture::Dump input = hnDump();
    // Words past the four positions lie beyond 152 and are never read.
    for (int i = 4; i < 24; ++i) input.boxes[i] = fixture::fieldOf(TYPE_KVB);
    fixture::write(program.folder.path(), input);
    // Makes sure the KVB words really are in the file. With a file of just 152 bytes the checks
    // below would pass without proving that the rest is ignored.
    ASSERT_GT(fixture::fileBytes(input, fixture::DKCPRP).size(), 152u);
    CDumpAnalyzeKELDAHN dump;
    ASSERT_EQ(dump.Analyze(bench.model), 0);
    EXPECT_TRUE(bench.host.boxes.shown.empty());
    EXPECT_TRUE(program.dumpGone());
    EXPECT_EQ(dump.m_DkcPresent[0], 1);
    for (int d = 1; d < DUMP_DKC_COUNT; ++d) EXPECT_EQ(dump.m_DkcPresent[d], 0);
    // The KVB words written at 4 to 23 must leave no trace: those positions stay 0.
    for (int i = 0; i < DUMP_UNIT_COUNT; ++i) EXPECT_EQ(dump.m_UnitTypes[i], i < 4 ? TYPE_KVJ : 0) << i;
    EXPECT_EQ(dump.m_nSerial, 4242u);
    EXPECT_EQ(dump.m_nPairMode, 0);
    EXPECT_EQ(dump.m_nSvpMode, 0); // no hub boxes: svpinfo.dat is not read
    // The letters arrive as numbers: 'D' is 4, '6' is 1, 'C' is 2 and 'I' is 3, while an unset
    // slot is 0.
    const std::uint8_t ctl0[4] = {4, 0, 0, 1};
    const std::uint8_t ctl1[4] = {2, 0, 0, 3};
    for (int s = 0; s < 4; ++s) {
        EXPECT_EQ(dump.m_ChbTypes[0][0][s], ctl0[s]) << s;
        EXPECT_EQ(dump.m_ChbTypes[0][1][s], ctl1[s]) << s;
    }
    EXPECT_EQ(dump.GetModelDigit(), 4u);
}

TEST(HnDumpAnalysis, FilesOneByteShortAreRefused)
{
    const std::pair<std::string, std::size_t> sizes[] = {
        {fixture::RESEQP, 354}, {fixture::DKCPRP, 152}, {fixture::LMCPT, 36}};
    for (const auto& [name, size] : sizes) {
        EXPECT_EQ(fixture::fileBytes(hnDump(), name).size(), size) << name;
        // Cut 0 is the control. The full size is accepted, so the refusal at cut 1 comes from the
        // one missing byte, and it shows exactly one message.
        for (const std::size_t cut : {std::size_t{0}, std::size_t{1}}) {
            ProgramFolder program;
            Bench bench(Column::Hn);
            fixture::Dump input = hnDump();
            input.svp.reset(); // a dump converted from a system dump
            if (cut != 0) input.cut[name] = cut;
            fixture::write(program.folder.path(), input);
            CDumpAnalyzeKELDAHN dump;
            EXPECT_EQ(dump.Analyze(bench.model), cut == 0 ? 0 : -1) << name << " cut " << cut;
            EXPECT_EQ(bench.host.boxes.shown.size(), cut == 0 ? 0u : 1u) << name << " cut " << cut;
        }
    }
}
