// Count limits and rack fit of the count dialog's check (Check_LP_Data_Base), per
// model code and option; the TAVEL models also generate there.
#include <gtest/gtest.h>

#include "model/const_ctrl_tavels.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

struct CountCase {
    const char* name;
    int code;
    int hdd360;                 // the TAVEL S 360HDD choice
    std::vector<int> rackSizes; // empty: the default racks
    const char* counts;         // "KIND n ...", kinds not named count 0
    int result;
};

class CountLimits : public ModelTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CountLimits, CheckOfTheCounts)
{
    const CountCase& c = GetParam();
    use(c.code).m_TAVELS_360HDD = c.hdd360;
    if (!c.rackSizes.empty()) racks(c.rackSizes);
    EXPECT_EQ(m().Check_LP_Data_Base(model_testkit::counts(c.counts)), c.result) << layout();
    // The TAVEL models generate on success and leave no record on a failure past the counts.
    if (c.code <= 3 && c.result == 0) {
        EXPECT_EQ(m().Check_Logical_Data(), 0) << layout();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountLimits,
    ::testing::Values(
        // TAVEL XS: KVB 8/9, KVQ 4/5, total 8/9 by drive type; 120 slots.
        CountCase{"XsKvqOver", 0, 0, {}, "KVQ 5", 2}, CountCase{"XsKvbOver", 0, 0, {}, "KVB 9", 1},
        CountCase{"XsTotalOver", 0, 0, {}, "KVQ 4 KVB 5", 4},
        CountCase{"XsSlotsReachedExactlyThenAnotherBox", 0, 0, {}, "KVQ 4 KVB 4", 5},
        CountCase{"XsLastBoxPassesAndIsMarked", 1, 0, {}, "KVQ 5", 0},
        CountCase{"XsBoxGoesToRackOne", 0, 0, {2, 2}, "KVQ 1", 0},
        CountCase{"XsRacksTooSmall", 0, 0, {2, 2}, "KVQ 2", 18}, CountCase{"XsNothingIsValid", 0, 0, {}, "", 0},
        // TAVEL S, 360HDD off: 240 slots, 264/252 for five KVC boxes with the controller alone.
        CountCase{"SFiveKvc264", 2, 0, {}, "KVC 5", 0}, CountCase{"SFiveKvc252", 3, 0, {}, "KVC 5", 0},
        CountCase{"SFiveKvcAndAKvq", 2, 0, {}, "KVQ 1 KVC 5", 5}, CountCase{"SNineKvq", 2, 0, {}, "KVQ 9", 0},
        CountCase{"STenKvq", 2, 0, {}, "KVQ 10", 2}, CountCase{"SSixKvc", 2, 0, {}, "KVC 6", 3},
        CountCase{"SKvbIsTheTotal", 2, 0, {}, "KVB 18", 1}, CountCase{"STotalOver", 2, 0, {}, "KVQ 9 KVB 7 KVC 1", 4},
        CountCase{"SKvdWithTheSettingOff", 2, 0, {}, "KVD 1", 52},
        // TAVEL S, 360HDD on: KVQ 14/15, KVC 7, KVD 4, total 19; 360 slots marked.
        // The setting on lifts the KVB and total limit to 19 and the KVC limit to 7 for both codes.
        CountCase{"OnNineteenKvbCode2", 2, 1, {}, "KVB 19", 0}, CountCase{"OnTwentyKvbCode2", 2, 1, {}, "KVB 20", 1},
        CountCase{"OnTotalNineteenCode2", 2, 1, {}, "KVB 17 KVC 1", 0},
        CountCase{"OnTotalTwentyCode2", 2, 1, {}, "KVB 18 KVC 1", 4},
        CountCase{"OnSevenKvcFillExactly360", 2, 1, {}, "KVC 7", 0}, CountCase{"OnFourKvd", 2, 1, {}, "KVD 4", 0},
        CountCase{"OffSeventeenKvbCode2", 2, 0, {}, "KVB 17", 0},
        CountCase{"OffNineteenKvbCode3", 3, 0, {}, "KVB 19", 0}, CountCase{"OnFifteenKvqCode2", 2, 1, {}, "KVQ 15", 2},
        CountCase{"OnFifteenKvqCode3", 3, 1, {}, "KVQ 15", 0}, CountCase{"OnEightKvc", 2, 1, {}, "KVC 8", 3},
        CountCase{"OnFiveKvd", 2, 1, {}, "KVD 5", 51}, CountCase{"OnThreeBoxesAfterAKvd", 2, 1, {}, "KVQ 6 KVD 1", 54},
        CountCase{"OnRackFit", 2, 1, {5}, "KVD 1", 18}, CountCase{"OnKvdFitsInFive", 2, 1, {7}, "KVD 1", 0},
        // KORIN: KVB, KVQ, KVE 48, KVC 24, total 48, at least one box.
        CountCase{"KorinKvbFirst", 4, 0, {}, "KVQ 49 KVB 49", 1}, CountCase{"KorinKvq", 4, 0, {}, "KVQ 49", 2},
        CountCase{"KorinKvc", 4, 0, {}, "KVC 25", 3}, CountCase{"KorinKve", 4, 0, {}, "KVE 49", 55},
        CountCase{"KorinKvcCountsTwice", 4, 0, {}, "KVQ 1 KVC 24", 4},
        CountCase{"KorinTwentyFourKvc", 4, 0, {}, "KVC 24", 0}, CountCase{"KorinNothing", 4, 0, {}, "", 7},
        CountCase{"KorinKvdAndKvfIgnored", 4, 0, {}, "KVD 9 KVF 30", 7},
        CountCase{"KorinFirstRackOfFive", 4, 0, {5, 42}, "KVQ 1", 0},
        CountCase{"KorinOneRackOfSix", 4, 0, {6}, "KVQ 1", 18},
        CountCase{"KorinEighteenKvqFit", 4, 0, {42}, "KVQ 18", 0},
        CountCase{"KorinNineteenKvqDoNot", 4, 0, {42}, "KVQ 19", 18},
        CountCase{"UnknownCodeIsKorin", 99, 0, {}, "KVQ 49", 2},
        // LUMIS: KORIN plus KVF 20, counted once in the total, 4 U.
        CountCase{"LumisKvf", 6, 0, {}, "KVF 21", 56}, CountCase{"LumisKvfInTheTotal", 6, 0, {}, "KVQ 29 KVF 20", 4},
        CountCase{"LumisKvc", 6, 0, {}, "KVC 24", 0}, CountCase{"LumisKvdIgnored", 6, 0, {}, "KVD 5", 7},
        CountCase{"LumisNineKvfFit", 6, 0, {42}, "KVF 9", 0}, CountCase{"LumisTenKvfDoNot", 6, 0, {42}, "KVF 10", 18}),
    [](const auto& info) { return std::string(info.param.name); });

// The count check of KORIN and LUMIS generates nothing; the TAVEL models' does.
TEST_F(ModelTest, OnlyTheTavelModelsGenerateInTheCountCheck)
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
TEST_F(ModelTest, ARefusedGenerationLeavesNothing)
{
    use(0);
    EXPECT_EQ(m().Check_LP_Data_Base({4, 4, 0, 0, 0, 0, 0}), 5);
    EXPECT_EQ(describe(), "");
    use(2).m_TAVELS_360HDD = 1;
    EXPECT_EQ(m().Check_LP_Data_Base({6, 0, 0, 1, 0, 0, 0}), 54);
    EXPECT_EQ(describe(), "");
}

// The half-"a" flag counts one half less in TAVEL S's box total.
TEST_F(ModelTest, TavelSHalfAFlagCountsOneLess)
{
    model::CConstCtrl_TAVELS s;
    EXPECT_EQ(s.CheckBoxCount(7, 1, 5, 0), 4);
    s.m_KVC_a_Flag = 1;
    EXPECT_EQ(s.CheckBoxCount(7, 1, 5, 0), 0);
}

} // namespace
} // namespace model_test
