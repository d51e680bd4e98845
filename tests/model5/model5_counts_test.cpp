// PARVO and SORNA: the count check of the drive-box count dialog, per model,
// with and without the options that change the limits.
#include <gtest/gtest.h>

#include "tests/model5/model5_fixture.h"

namespace model5_test {
namespace {

using model::BoxCounts;

constexpr Options kDkb{true, false};
constexpr Options kExt{false, true};

// The name becomes part of the test's name, so it must be unique within its suite and use only
// letters, digits and underscores.
struct CountCase {
    const char* name;
    int code;
    Options options;
    BoxCounts counts;          // KVQ, KVB, KVC, KVD, KVE, KVF, KVG
    std::vector<int> racks;    // empty: the model's default racks
    // 0 accepts the counts. The cases pair 1 with too many KVB, 2 with KVQ, 55 with KVE, 56 with
    // KVF and 68 with KVG, 4 with the total or a path, 7 with no box at all, 18 with racks that
    // lack room, and 69 with KVF and KVG together.
    int expected;              // Check_LP_Data_Base
};

class Counts : public Model5Test, public ::testing::WithParamInterface<CountCase> {};

// One body serves all the suites below. The model has to exist before its racks can be replaced,
// so use comes first.
TEST_P(Counts, CheckBeforeGeneration)
{
    const CountCase& c = GetParam();
    use(c.code, c.options);
    if (!c.racks.empty()) racks(c.racks);
    EXPECT_EQ(m().Check_LP_Data_Base(c.counts), c.expected);
}

// Without DKB, 24 boxes is the limit; with it, 48 KVQ pass. A KVF then weighs two: 24 of them make
// 48 and pass, and one KVE more makes 49 and gives 4. In the rack cases a 4 U KVF cannot use a
// rack of 3, so {6, 3, 4, 4} takes two KVF in its racks of 4, while {6, 3, 3} has room for none.
INSTANTIATE_TEST_SUITE_P(ParvoH, Counts, ::testing::Values(
    CountCase{"Kvq25", 13, {}, {25, 0, 0, 0, 0, 0, 0}, {}, 2},
    CountCase{"KvbTestedFirst", 13, {}, {25, 25, 0, 0, 0, 0, 0}, {}, 1},
    CountCase{"Total25", 13, {}, {24, 1, 0, 0, 0, 0, 0}, {}, 4},
    CountCase{"Kvf25", 13, {}, {0, 0, 0, 0, 0, 25, 0}, {}, 56},
    CountCase{"Kvf24", 13, {}, {0, 0, 0, 0, 0, 24, 0}, {}, 0},
    CountCase{"Kve7", 13, {}, {0, 0, 0, 0, 7, 0, 0}, {}, 0},
    CountCase{"Kve25", 13, {}, {0, 0, 0, 0, 25, 0, 0}, {}, 55},
    CountCase{"Nothing", 13, {}, {0, 0, 0, 0, 0, 0, 0}, {}, 7},
    CountCase{"KvgIsNoParvoKind", 13, {}, {0, 0, 0, 0, 0, 0, 5}, {}, 7},
    CountCase{"DkbKvq48", 13, kDkb, {48, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"DkbKvq49", 13, kDkb, {49, 0, 0, 0, 0, 0, 0}, {}, 2},
    CountCase{"DkbKvq25", 13, kDkb, {25, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"DkbKvf24WeighsTwice", 13, kDkb, {0, 0, 0, 0, 0, 24, 0}, {}, 0},
    CountCase{"DkbKvf24Kve1", 13, kDkb, {0, 0, 0, 0, 1, 24, 0}, {}, 4},
    CountCase{"DkbKvf25", 13, kDkb, {0, 0, 0, 0, 0, 25, 0}, {}, 56},
    CountCase{"OneRackOf10", 13, {}, {3, 0, 0, 0, 0, 0, 0}, {10}, 0},
    CountCase{"OneRackOf10Full", 13, {}, {4, 0, 0, 0, 0, 0, 0}, {10}, 18},
    CountCase{"KvfSkipsSmallRack", 13, {}, {0, 0, 0, 0, 0, 2, 0}, {6, 3, 4, 4}, 0},
    CountCase{"KvfFindsNoRack", 13, {}, {0, 0, 0, 0, 0, 1, 0}, {6, 3, 3}, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// Eight KVF with eight KVQ are 16 boxes, the same number as the 16 KVQ that pass, so their refusal
// with 4 shows that more than the plain box count is tested. Likewise 12 KVF pass on code 12 but
// one KVQ more does not. The last case turns DKB on and still expects 25 KVQ to be refused, where
// code 13 accepts them.
INSTANTIATE_TEST_SUITE_P(ParvoM, Counts, ::testing::Values(
    CountCase{"M2Kvf8", 11, {}, {0, 0, 0, 0, 0, 8, 0}, {}, 0},
    CountCase{"M2Kvf9", 11, {}, {0, 0, 0, 0, 0, 9, 0}, {}, 56},
    CountCase{"M2Kvf8Kvq8PathOver", 11, {}, {8, 0, 0, 0, 0, 8, 0}, {}, 4},
    CountCase{"M2CursorRunsOnBetweenKinds", 11, {}, {0, 0, 0, 0, 1, 7, 0}, {}, 0},
    CountCase{"M2Total17", 11, {}, {16, 1, 0, 0, 0, 0, 0}, {}, 4},
    CountCase{"M2Kvq17", 11, {}, {17, 0, 0, 0, 0, 0, 0}, {}, 2},
    CountCase{"M2Kvq16", 11, {}, {16, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"M2Nothing", 11, {}, {0, 0, 0, 0, 0, 0, 0}, {}, 7},
    CountCase{"M3Kvf12", 12, {}, {0, 0, 0, 0, 0, 12, 0}, {}, 0},
    CountCase{"M3Kvf12Kvq1", 12, {}, {1, 0, 0, 0, 0, 12, 0}, {}, 4},
    CountCase{"M3Kve25", 12, {}, {0, 0, 0, 0, 25, 0, 0}, {}, 55},
    CountCase{"M3DkbNotRead", 12, kDkb, {25, 0, 0, 0, 0, 0, 0}, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// No box at all is valid for these models, unlike the two suites above, which expect 7. The
// controller takes part in the total: on code 9, seven KVQ and one KVB make nine with it and are
// refused. Large boxes tighten the limit, as two KVF and two KVQ fail on code 7 although four KVQ
// pass.
INSTANTIATE_TEST_SUITE_P(ParvoS, Counts, ::testing::Values(
    CountCase{"S0Kvq4", 7, {}, {4, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"S0ControllerCounts", 7, {}, {4, 1, 0, 0, 0, 0, 0}, {}, 4},
    CountCase{"S0Kve1", 8, {}, {0, 0, 0, 0, 1, 0, 0}, {}, 55},
    CountCase{"S0Kvf3", 7, {}, {0, 0, 0, 0, 0, 3, 0}, {}, 56},
    CountCase{"S0NothingIsValid", 7, {}, {0, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"S0Kvf2Kvq2PathOver", 7, {}, {2, 0, 0, 0, 0, 2, 0}, {}, 4},
    CountCase{"S1FullKvfRaisesPathLimit", 9, {}, {0, 0, 0, 0, 0, 4, 0}, {}, 0},
    CountCase{"S1Kvf3Kvq2PathOver", 10, {}, {2, 0, 0, 0, 0, 3, 0}, {}, 4},
    CountCase{"S1Total9", 9, {}, {7, 1, 0, 0, 0, 0, 0}, {}, 4},
    CountCase{"S1SecondRack", 9, {}, {2, 0, 0, 0, 0, 0, 0}, {4, 42}, 0},
    CountCase{"S1NoRackLeft", 9, {}, {2, 0, 0, 0, 0, 0, 0}, {4, 1}, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// These cases fix the order of the checks, since several limits are broken at once: 25 KVF with a
// KVG reports the KVF limit, and 23 KVQ with one KVF and one KVG reports the mix although the
// total is 25 as well. In a single rack of 42, nine KVG of 4 U take 36 units; a tenth would leave
// only 2, and a second rack resolves it.
INSTANTIATE_TEST_SUITE_P(SornaH, Counts, ::testing::Values(
    CountCase{"KvfAndKvgMixed", 14, {}, {0, 0, 0, 0, 0, 1, 1}, {}, 69},
    CountCase{"Kvg24", 14, {}, {0, 0, 0, 0, 0, 0, 24}, {}, 0},
    CountCase{"Kvg25", 14, {}, {0, 0, 0, 0, 0, 0, 25}, {}, 68},
    CountCase{"KvfLimitBeforeMix", 14, {}, {0, 0, 0, 0, 0, 25, 1}, {}, 56},
    CountCase{"MixBeforeTotal", 14, {}, {23, 0, 0, 0, 0, 1, 1}, {}, 69},
    CountCase{"KvgCountsInTotal", 14, {}, {20, 0, 0, 0, 0, 0, 5}, {}, 4},
    CountCase{"Nothing", 14, {}, {0, 0, 0, 0, 0, 0, 0}, {}, 7},
    CountCase{"DkbKvg24", 14, kDkb, {0, 0, 0, 0, 0, 0, 24}, {}, 0},
    CountCase{"DkbKvg24Kvq1", 14, kDkb, {1, 0, 0, 0, 0, 0, 24}, {}, 4},
    CountCase{"OneRackKvg9", 14, {}, {0, 0, 0, 0, 0, 0, 9}, {42}, 0},
    CountCase{"OneRackKvg10", 14, {}, {0, 0, 0, 0, 0, 0, 10}, {42}, 18},
    CountCase{"TwoRacksKvg10", 14, {}, {0, 0, 0, 0, 0, 0, 10}, {42, 42}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The total may reach 36. Nineteen KVG weigh 35, so one KVQ still fits and a second makes 37,
// which gives 4. Twenty weigh exactly 36 and leave no room.
INSTANTIATE_TEST_SUITE_P(SornaM, Counts, ::testing::Values(
    CountCase{"Kvf20Weighs36", 15, {}, {0, 0, 0, 0, 0, 20, 0}, {}, 0},
    CountCase{"Kvf20Kvq1", 15, {}, {1, 0, 0, 0, 0, 20, 0}, {}, 4},
    CountCase{"Kvf21", 15, {}, {0, 0, 0, 0, 0, 21, 0}, {}, 56},
    CountCase{"Kvg21", 15, {}, {0, 0, 0, 0, 0, 0, 21}, {}, 68},
    CountCase{"Mixed", 15, {}, {0, 0, 0, 0, 0, 1, 1}, {}, 69},
    CountCase{"Kvq36", 15, {}, {36, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"Nothing", 15, {}, {0, 0, 0, 0, 0, 0, 0}, {}, 7},
    CountCase{"Kvg20Weighs36", 15, {}, {0, 0, 0, 0, 0, 0, 20}, {}, 0},
    CountCase{"Kvg19Kvq1", 15, {}, {1, 0, 0, 0, 0, 0, 19}, {}, 0},
    CountCase{"Kvg19Kvq2", 15, {}, {2, 0, 0, 0, 0, 0, 19}, {}, 4},
    CountCase{"DkbNotRead", 15, kDkb, {37, 0, 0, 0, 0, 0, 0}, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Codes 16 to 23 differ in their limits, so a case holds for its own code only. On code 22 the ext
// option makes a KVQ count twice: three weigh 6 and pass, and one KVB more makes 7 and gives 4.
// Seven KVB are refused on code 22 but pass on code 23, so the two codes of a pair need separate
// cases. With racks {4, 4} one KVG finds room and a second does not.
INSTANTIATE_TEST_SUITE_P(SornaS, Counts, ::testing::Values(
    CountCase{"S0FullKvfRaisesLimit", 20, {}, {4, 0, 0, 0, 0, 2, 0}, {}, 0},
    CountCase{"S0Kvf1Limit7", 20, {}, {4, 2, 0, 0, 0, 1, 0}, {}, 4},
    CountCase{"S0Kve1", 21, {}, {0, 0, 0, 0, 1, 0, 0}, {}, 55},
    CountCase{"S0Kvg3", 20, {}, {0, 0, 0, 0, 0, 0, 3}, {}, 68},
    CountCase{"S0Mixed", 20, {}, {0, 0, 0, 0, 0, 1, 1}, {}, 69},
    CountCase{"S0MixBeforeTotal", 20, {}, {4, 0, 0, 0, 0, 1, 1}, {}, 69},
    CountCase{"S1FullKvg", 18, {}, {0, 0, 0, 0, 0, 0, 4}, {}, 0},
    CountCase{"S1Kvg3Kvq2", 19, {}, {2, 0, 0, 0, 0, 0, 3}, {}, 4},
    CountCase{"S2Total11", 16, {}, {6, 5, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"S2Total12", 17, {}, {6, 6, 0, 0, 0, 0, 0}, {}, 4},
    CountCase{"S2FullKvf", 16, {}, {0, 0, 0, 0, 0, 6, 0}, {}, 0},
    CountCase{"S2Kve12", 16, {}, {0, 0, 0, 0, 12, 0, 0}, {}, 55},
    CountCase{"S1NothingIsValid", 18, {}, {0, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"S0SmallRacksKvg1", 20, {}, {0, 0, 0, 0, 0, 0, 1}, {4, 4}, 0},
    CountCase{"S0SmallRacksKvg2", 20, {}, {0, 0, 0, 0, 0, 0, 2}, {4, 4}, 18},
    CountCase{"S1SmallRacksKvg2", 18, {}, {0, 0, 0, 0, 0, 0, 2}, {4, 4}, 18},
    CountCase{"S2SmallRacksKvg1", 16, {}, {0, 0, 0, 0, 0, 0, 1}, {4, 4}, 0},
    CountCase{"S2KvbBeyondRacks", 16, {}, {0, 4, 0, 0, 0, 0, 0}, {4, 4}, 18},
    CountCase{"XsKvq3", 22, {}, {3, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"XsTotal4", 22, {}, {2, 2, 0, 0, 0, 0, 0}, {}, 4},
    CountCase{"XsKvf1", 22, {}, {0, 0, 0, 0, 0, 1, 0}, {}, 56},
    CountCase{"XsKvg1", 23, {}, {0, 0, 0, 0, 0, 0, 1}, {}, 68},
    CountCase{"XsKvb4", 23, {}, {0, 4, 0, 0, 0, 0, 0}, {}, 1},
    CountCase{"XsExtKvqCountsTwice", 22, kExt, {3, 0, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"XsExtKvq3Kvb1", 22, kExt, {3, 1, 0, 0, 0, 0, 0}, {}, 4},
    CountCase{"XsExtKvb6", 22, kExt, {0, 6, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"XsExtKvb7", 22, kExt, {0, 7, 0, 0, 0, 0, 0}, {}, 1},
    CountCase{"XsExtBigBaseKvb7", 23, kExt, {0, 7, 0, 0, 0, 0, 0}, {}, 0},
    CountCase{"XsExtKvq4", 23, kExt, {4, 0, 0, 0, 0, 0, 0}, {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The 1.8 weight of a 4 U box in the SORNA M total, truncated after adding 0.9:
// the largest KVQ count that still fits 36 beside k KVF (or KVG) boxes.
TEST_F(Model5Test, SornaMWeightsLargeBoxesOnePointEight)
{
    // The cast to a reference throws std::bad_cast if the factory serves code 15 with another
    // class, which fails the test at once.
    auto& sm = dynamic_cast<CConstCtrl_SORNAM&>(use(15));
    struct Weight { int large, weight; };
    // Five large boxes give 9.0 + 0.9 = 9.9, cut to 9; six give 10.8 + 0.9 = 11.7, cut to 11;
    // nineteen give 34.2 + 0.9 = 35.1, cut to 35.
    for (const Weight w : {Weight{1, 2}, {5, 9}, {6, 11}, {10, 18}, {19, 35}, {20, 36}}) {
        // For six large boxes the room is 25, so 25 KVQ reach 36 exactly and the added KVB makes
        // 37. The accepted case uses KVF and the refused one KVG, so both kinds pass through the
        // weighting.
        const int room = 36 - w.weight;
        EXPECT_EQ(sm.CheckBoxCount({room, 0, 0, 0, 0, w.large, 0}), 0) << w.large;
        EXPECT_EQ(sm.CheckBoxCount({room, 1, 0, 0, 0, 0, w.large}), 4) << w.large;
    }
}

// The DKB option is read at each call: the limits follow it at once.
TEST_F(Model5Test, DkbIsReadAtEachCall)
{
    use(14);
    // Thirty KVQ tell the two states apart, being refused without DKB and accepted with it. The
    // same model object answers all three calls, so a limit fixed when the model was made would
    // fail the second one.
    const BoxCounts kvq30{30, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m().Check_LP_Data_Base(kvq30), 2);
    m().Set_ONOFF_DKB(1);
    EXPECT_EQ(m().Check_LP_Data_Base(kvq30), 0);
    m().InitConstData();   // a reset turns DKB off again
    EXPECT_EQ(m().Check_LP_Data_Base(kvq30), 2);
}

} // namespace
} // namespace model5_test
