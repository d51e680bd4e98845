// Every family: a generated configuration, derived from either side, comes back
// as it was, and both checks accept what was derived.
#include <gtest/gtest.h>

#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// One row of the tables below: the model code and setup handed to use(), optional racks, and the
// box counts to generate from. Rows are filled by position, so a new or moved field shifts the
// meaning of each initialiser.
struct RoundTripCase {
    const char* name;
    int code;
    ModelSetup setup;
    int hdd360;             // the TAVEL S editor's 360HDD choice
    std::vector<int> racks; // empty: the model's default racks
    const char* counts;     // model_testkit::counts
};

class RoundTrip : public ModelTest, public ::testing::WithParamInterface<RoundTripCase> {};

// Generates once and keeps the text as the reference, then rebuilds the physical side from the
// logical one, and the logical side from that rebuilt physical one. Each step works on the result
// of the step before, so a box that moves in the first derivation also disturbs the second.
TEST_P(RoundTrip, NothingMoves)
{
    const RoundTripCase& c = GetParam();
    // Set before the generation, so that it and both derivations run under the same choice and the
    // same racks.
    use(c.code, c.setup).m_TAVELS_360HDD = c.hdd360;
    if (!c.racks.empty()) racks(c.racks);
    ASSERT_EQ(m().Create_LP_Data_Base(model_testkit::counts(c.counts)), 0) << layout();
    const std::string generated = describe(true);

    // Deleted first, so that places left over from the generation cannot make the comparison pass.
    m().Delete_Physical_Data();
    m().Create_Physical_Data();
    EXPECT_EQ(describe(true), generated) << layout();
    EXPECT_EQ(m().Check_Physical_Data(), 0) << layout();

    m().Delete_Logical_Data();
    ASSERT_EQ(m().Create_Logical_Data(), 0) << layout();
    EXPECT_EQ(describe(true), generated) << layout();
    // Both logical checks are asked because they differ: on the TAVEL MH they run their steps in
    // different orders, and this one has no path balance.
    EXPECT_EQ(m().Check_Logical_Data_Phy(), 0) << layout();
    EXPECT_EQ(m().Check_Logical_Data(), 0) << layout();
}

// The lambda makes the row's name the test name, so names must be unique within a suite and hold
// no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(TavelXs, RoundTrip,
                         ::testing::Values(RoundTripCase{"SlotsFilledByTheLastBox", 0, {}, 0, {}, "KVQ 1 KVB 6"},
                                           RoundTripCase{"OverTwoRacks", 0, {}, 0, {6, 42}, "KVQ 2 KVB 3"}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(TavelS, RoundTrip,
                         ::testing::Values(RoundTripCase{"KvcBoxes", 2, {}, 0, {}, "KVQ 1 KVB 2 KVC 3"},
                                           RoundTripCase{
                                               "KvdAndKvcOverRacks", 3, {}, 1, {11, 10, 42}, "KVQ 1 KVB 1 KVC 1 KVD 2"},
                                           // Five KVC boxes in 22 U: the second halves take no room of their own.
                                           RoundTripCase{"FiveKvcInOneRack", 2, {}, 0, {22}, "KVC 5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three rows sit on limits of this model: 20 KVC boxes count as 40, and 12 KVD or 40 KVB are the
// most of their kind. In PairsAcrossSmallRacks the controller takes 3 U and a KVC box 4 U, so the
// racks of 7 and 4 U hold one KVC box each and the rack of 8 U holds two.
INSTANTIATE_TEST_SUITE_P(
    TavelMh, RoundTrip,
    ::testing::Values(RoundTripCase{"OnePair", 5, {}, 0, {42}, "KVQ 1 KVC 1"},
                      RoundTripCase{"AllKinds", 5, {}, 0, {9, 6, 42}, "KVQ 2 KVB 2 KVC 1 KVD 2 KVE 1"},
                      RoundTripCase{"TwentyPairs", 5, {}, 0, {42, 42, 42}, "KVC 20"},
                      RoundTripCase{"PairsAcrossSmallRacks", 5, {}, 0, {7, 4, 8, 13, 42}, "KVQ 3 KVB 1 KVC 6"},
                      RoundTripCase{"TwelveKvd", 5, {}, 0, {42, 42}, "KVD 12"},
                      RoundTripCase{"FortyKvb", 5, {}, 0, {42, 42, 42}, "KVB 40"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(KorinLumis, RoundTrip,
                         ::testing::Values(RoundTripCase{"KorinMixed", 4, {}, 0, {}, "KVQ 5 KVB 4 KVC 3 KVE 2"},
                                           // 5 + 9 x 4 = 41 U: a gap after every KVC box would not fit.
                                           RoundTripCase{"KorinNineKvcInOneRack", 4, {}, 0, {42}, "KVC 9"},
                                           RoundTripCase{
                                               "KorinOverRacks", 4, {}, 0, {9, 8, 42}, "KVQ 6 KVB 1 KVC 2 KVE 1"},
                                           RoundTripCase{"LumisMixed", 6, {}, 0, {}, "KVQ 4 KVB 2 KVC 2 KVE 3 KVF 3"},
                                           RoundTripCase{"LumisKvcAndKvfInOneRack", 6, {}, 0, {41}, "KVC 4 KVF 5"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows that name racks begin with a small one, so that boxes can spill into the next; rows with
// empty racks keep the model's defaults.
INSTANTIATE_TEST_SUITE_P(
    ParvoSorna, RoundTrip,
    ::testing::Values(RoundTripCase{"ParvoH", 13, {}, 0, {}, "KVQ 9"},
                      RoundTripCase{"ParvoHDkbSmallRacks", 13, kDkb, 0, {10, 10, 42}, "KVQ 9 KVB 1 KVE 3 KVF 2"},
                      RoundTripCase{"ParvoHFull", 13, {}, 0, {}, "KVQ 8 KVB 8 KVE 4 KVF 4"},
                      RoundTripCase{"ParvoM2", 11, {}, 0, {}, "KVQ 4 KVB 4 KVF 4"},
                      RoundTripCase{"ParvoM3", 12, {}, 0, {9, 42}, "KVQ 4 KVE 2 KVF 3"},
                      RoundTripCase{"ParvoS0", 8, {}, 0, {}, "KVQ 2 KVF 1"},
                      RoundTripCase{"ParvoS1SecondRack", 9, {}, 0, {8, 42}, "KVQ 2 KVE 1 KVF 2"},
                      RoundTripCase{"SornaH", 14, {}, 0, {}, "KVQ 3 KVB 2 KVE 1 KVG 5"},
                      RoundTripCase{"SornaHDkb", 14, kDkb, 0, {12, 42}, "KVQ 6 KVE 1 KVG 3"},
                      RoundTripCase{"SornaM", 15, {}, 0, {}, "KVQ 3 KVB 2 KVE 2 KVG 5"},
                      RoundTripCase{"SornaMKvf", 15, {}, 0, {10, 42}, "KVQ 1 KVF 7"},
                      RoundTripCase{"SornaS2", 16, {}, 0, {10, 42}, "KVQ 2 KVB 1 KVE 2 KVF 3"},
                      RoundTripCase{"SornaS1", 19, {}, 0, {}, "KVG 4"},
                      RoundTripCase{"SornaS0", 21, {}, 0, {}, "KVQ 4 KVF 2"},
                      RoundTripCase{"SornaXs", 22, kExt, 0, {}, "KVQ 3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace model_test
