// Count limits and rack fit of the count dialog's check (Check_LP_Data_Base), per
// model code and option; the TAVEL models also generate there.
#include <gtest/gtest.h>

#include "model/const_ctrl_tavels.h"
#include "tests/model4/model4_fixture.h"

namespace model4_test {
namespace {

struct CountCase {
    const char* name;
    int code;
    int hdd360;                 // the TAVEL S 360HDD choice
    std::vector<int> rackSizes; // empty: the default racks
    model::BoxCounts counts;    // KVQ, KVB, KVC, KVD, KVE, KVF, KVG
    int result;
};

class CountLimits : public Model4Test, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountLimits, CheckOfTheCounts)
{
    const CountCase& c = GetParam();
    use(c.code).m_TAVELS_360HDD = c.hdd360;
    if (!c.rackSizes.empty()) racks(c.rackSizes);
    EXPECT_EQ(m().Check_LP_Data_Base(c.counts), c.result) << layout();
    // The TAVEL models generate on success and leave no record on a failure past the counts.
    if (c.code <= 3 && c.result == 0) {
        EXPECT_EQ(m().Check_Logical_Data(), 0) << layout();
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CountLimits, ::testing::Values(
    // TAVEL XS: KVB 8/9, KVQ 4/5, total 8/9 by drive type; 120 slots.
    CountCase{"XsKvqOver", 0, 0, {}, {5, 0, 0, 0, 0, 0, 0}, 2},
    CountCase{"XsKvbOver", 0, 0, {}, {0, 9, 0, 0, 0, 0, 0}, 1},
    CountCase{"XsTotalOver", 0, 0, {}, {4, 5, 0, 0, 0, 0, 0}, 4},
    CountCase{"XsSlotsReachedExactlyThenAnotherBox", 0, 0, {}, {4, 4, 0, 0, 0, 0, 0}, 5},
    CountCase{"XsLastBoxPassesAndIsMarked", 1, 0, {}, {5, 0, 0, 0, 0, 0, 0}, 0},
    CountCase{"XsBoxGoesToRackOne", 0, 0, {2, 2}, {1, 0, 0, 0, 0, 0, 0}, 0},
    CountCase{"XsRacksTooSmall", 0, 0, {2, 2}, {2, 0, 0, 0, 0, 0, 0}, 18},
    CountCase{"XsNothingIsValid", 0, 0, {}, {0, 0, 0, 0, 0, 0, 0}, 0},
    // TAVEL S, 360HDD off: 240 slots, 264/252 for five KVC boxes with the controller alone.
    CountCase{"SFiveKvc264", 2, 0, {}, {0, 0, 5, 0, 0, 0, 0}, 0},
    CountCase{"SFiveKvc252", 3, 0, {}, {0, 0, 5, 0, 0, 0, 0}, 0},
    CountCase{"SFiveKvcAndAKvq", 2, 0, {}, {1, 0, 5, 0, 0, 0, 0}, 5},
    CountCase{"SNineKvq", 2, 0, {}, {9, 0, 0, 0, 0, 0, 0}, 0},
    CountCase{"STenKvq", 2, 0, {}, {10, 0, 0, 0, 0, 0, 0}, 2},
    CountCase{"SSixKvc", 2, 0, {}, {0, 0, 6, 0, 0, 0, 0}, 3},
    CountCase{"SKvbIsTheTotal", 2, 0, {}, {0, 18, 0, 0, 0, 0, 0}, 1},
    CountCase{"STotalOver", 2, 0, {}, {9, 7, 1, 0, 0, 0, 0}, 4},
    CountCase{"SKvdWithTheSettingOff", 2, 0, {}, {0, 0, 0, 1, 0, 0, 0}, 52},
    // TAVEL S, 360HDD on: KVQ 14/15, KVC 7, KVD 4, total 19; 360 slots marked.
    CountCase{"OnFifteenKvqCode2", 2, 1, {}, {15, 0, 0, 0, 0, 0, 0}, 2},
    CountCase{"OnFifteenKvqCode3", 3, 1, {}, {15, 0, 0, 0, 0, 0, 0}, 0},
    CountCase{"OnEightKvc", 2, 1, {}, {0, 0, 8, 0, 0, 0, 0}, 3},
    CountCase{"OnFiveKvd", 2, 1, {}, {0, 0, 0, 5, 0, 0, 0}, 51},
    CountCase{"OnThreeBoxesAfterAKvd", 2, 1, {}, {6, 0, 0, 1, 0, 0, 0}, 54},
    CountCase{"OnRackFit", 2, 1, {5}, {0, 0, 0, 1, 0, 0, 0}, 18},
    CountCase{"OnKvdFitsInFive", 2, 1, {7}, {0, 0, 0, 1, 0, 0, 0}, 0},
    // KORIN: KVB, KVQ, KVE 48, KVC 24, total 48, at least one box.
    CountCase{"KorinKvbFirst", 4, 0, {}, {49, 49, 0, 0, 0, 0, 0}, 1},
    CountCase{"KorinKvq", 4, 0, {}, {49, 0, 0, 0, 0, 0, 0}, 2},
    CountCase{"KorinKvc", 4, 0, {}, {0, 0, 25, 0, 0, 0, 0}, 3},
    CountCase{"KorinKve", 4, 0, {}, {0, 0, 0, 0, 49, 0, 0}, 55},
    CountCase{"KorinKvcCountsTwice", 4, 0, {}, {1, 0, 24, 0, 0, 0, 0}, 4},
    CountCase{"KorinTwentyFourKvc", 4, 0, {}, {0, 0, 24, 0, 0, 0, 0}, 0},
    CountCase{"KorinNothing", 4, 0, {}, {0, 0, 0, 0, 0, 0, 0}, 7},
    CountCase{"KorinKvdAndKvfIgnored", 4, 0, {}, {0, 0, 0, 9, 0, 30, 0}, 7},
    CountCase{"KorinFirstRackOfFive", 4, 0, {5, 42}, {1, 0, 0, 0, 0, 0, 0}, 0},
    CountCase{"KorinOneRackOfSix", 4, 0, {6}, {1, 0, 0, 0, 0, 0, 0}, 18},
    CountCase{"KorinEighteenKvqFit", 4, 0, {42}, {18, 0, 0, 0, 0, 0, 0}, 0},
    CountCase{"KorinNineteenKvqDoNot", 4, 0, {42}, {19, 0, 0, 0, 0, 0, 0}, 18},
    CountCase{"UnknownCodeIsKorin", 99, 0, {}, {49, 0, 0, 0, 0, 0, 0}, 2},
    // LUMIS: KORIN plus KVF 20, counted once in the total, 4 U.
    CountCase{"LumisKvf", 6, 0, {}, {0, 0, 0, 0, 0, 21, 0}, 56},
    CountCase{"LumisKvfInTheTotal", 6, 0, {}, {29, 0, 0, 0, 0, 20, 0}, 4},
    CountCase{"LumisKvc", 6, 0, {}, {0, 0, 24, 0, 0, 0, 0}, 0},
    CountCase{"LumisKvdIgnored", 6, 0, {}, {0, 0, 0, 5, 0, 0, 0}, 7},
    CountCase{"LumisNineKvfFit", 6, 0, {42}, {0, 0, 0, 0, 0, 9, 0}, 0},
    CountCase{"LumisTenKvfDoNot", 6, 0, {42}, {0, 0, 0, 0, 0, 10, 0}, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// The count check of KORIN and LUMIS generates nothing; the TAVEL models' does.
TEST_F(Model4Test, OnlyTheTavelModelsGenerateInTheCountCheck)
{
    for (int code : {4, 6}) {
        use(code);
        const std::string before = describe(true);
        EXPECT_EQ(m().Check_LP_Data_Base({3, 0, 0, 0, 0, 0, 0}), 0);
        EXPECT_EQ(describe(true), before) << code;
    }
    use(2);
    EXPECT_EQ(m().Check_LP_Data_Base({1, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(describe(true), "CTL 1,0 0,0 #00 sn=SN1; KVQ 0,1 0,1 #01");
}

// A refusal after generating leaves no record at all; the dialog restores its backup.
TEST_F(Model4Test, ARefusedGenerationLeavesNothing)
{
    use(0);
    EXPECT_EQ(m().Check_LP_Data_Base({4, 4, 0, 0, 0, 0, 0}), 5);
    EXPECT_EQ(describe(), "");
    use(2).m_TAVELS_360HDD = 1;
    EXPECT_EQ(m().Check_LP_Data_Base({6, 0, 0, 1, 0, 0, 0}), 54);
    EXPECT_EQ(describe(), "");
}

// The half-"a" flag counts one half less in TAVEL S's box total.
TEST_F(Model4Test, TavelSHalfAFlagCountsOneLess)
{
    CConstCtrl_TAVELS s;
    EXPECT_EQ(s.CheckBoxCount(7, 1, 5, 0), 4);
    s.m_KVC_a_Flag = 1;
    EXPECT_EQ(s.CheckBoxCount(7, 1, 5, 0), 0);
}

} // namespace
} // namespace model4_test
