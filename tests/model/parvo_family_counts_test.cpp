// PARVO and SORNA: the count check of the drive-box count dialog, per model,
// with and without the options that change the limits.
#include <gtest/gtest.h>

#include "model/const_ctrl_sorna.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

using model::BoxCounts;

struct CountCase {
    // Becomes part of the test's name, so it has to be unique within its table and made of
    // letters, digits and underscores. Tables may repeat a name, as with Nothing, because each has
    // its own prefix.
    const char* name;
    int code;
    ModelSetup options;
    const char* counts;     // "KIND n ...", kinds not named count 0
    std::vector<int> racks; // empty: the model's default racks
    // 0 for counts the model accepts, otherwise the code of the limit that is reported first.
    int expected;           // Check_LP_Data_Base
};

class Counts : public ModelTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(Counts, CheckBeforeGeneration)
{
    const CountCase& c = GetParam();
    use(c.code, c.options);
    if (!c.racks.empty()) racks(c.racks);
    // No boxes have been built at this point: the answer comes from the counts, the options and
    // the racks.
    EXPECT_EQ(m().Check_LP_Data_Base(model_testkit::counts(c.counts)), c.expected);
}

// Limits per kind come before the total: 25 KVQ with 25 KVB give 1, for KVB, and 24 KVQ with 1 KVB
// give 4. DKB raises the total from 24 to 48 but leaves KVF at 24, and a KVF then counts as two:
// 24 KVF make 48 and pass, one KVE more makes 49 and gives 4. With racks of 6, 3, 4 and 4, two KVF
// pass over the first two racks; 6, 3 and 3 have room for none, code 18. KVG is ignored here, so 5
// KVG give 7 like no boxes at all.
INSTANTIATE_TEST_SUITE_P(
    ParvoH, Counts,
    ::testing::Values(
        CountCase{"Kvq25", 13, {}, "KVQ 25", {}, 2}, CountCase{"KvbTestedFirst", 13, {}, "KVQ 25 KVB 25", {}, 1},
        CountCase{"Total25", 13, {}, "KVQ 24 KVB 1", {}, 4}, CountCase{"Kvf25", 13, {}, "KVF 25", {}, 56},
        CountCase{"Kvf24", 13, {}, "KVF 24", {}, 0}, CountCase{"Kve7", 13, {}, "KVE 7", {}, 0},
        CountCase{"Kve25", 13, {}, "KVE 25", {}, 55}, CountCase{"Nothing", 13, {}, "", {}, 7},
        CountCase{"KvgIsNoParvoKind", 13, {}, "KVG 5", {}, 7}, CountCase{"DkbKvq48", 13, kDkb, "KVQ 48", {}, 0},
        CountCase{"DkbKvq49", 13, kDkb, "KVQ 49", {}, 2}, CountCase{"DkbKvq25", 13, kDkb, "KVQ 25", {}, 0},
        CountCase{"DkbKvf24WeighsTwice", 13, kDkb, "KVF 24", {}, 0},
        CountCase{"DkbKvf24Kve1", 13, kDkb, "KVE 1 KVF 24", {}, 4}, CountCase{"DkbKvf25", 13, kDkb, "KVF 25", {}, 56},
        CountCase{"OneRackOf10", 13, {}, "KVQ 3", {10}, 0}, CountCase{"OneRackOf10Full", 13, {}, "KVQ 4", {10}, 18},
        CountCase{"KvfSkipsSmallRack", 13, {}, "KVF 2", {6, 3, 4, 4}, 0},
        CountCase{"KvfFindsNoRack", 13, {}, "KVF 1", {6, 3, 3}, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// Boxes go to the two paths in turn, and the turn carries on from one kind to the next. On M2,
// where a path takes a weight of 8, the KVE goes to path 0 and the 7 KVF start on path 1: path 1
// gets 4, weight 8, and path 0 gets 3, weight 1 + 6 = 7. Starting again at path 0 would give it 1
// + 8 = 9 and fail.
INSTANTIATE_TEST_SUITE_P(
    ParvoM, Counts,
    ::testing::Values(CountCase{"M2Kvf8", 11, {}, "KVF 8", {}, 0}, CountCase{"M2Kvf9", 11, {}, "KVF 9", {}, 56},
                      CountCase{"M2Kvf8Kvq8PathOver", 11, {}, "KVQ 8 KVF 8", {}, 4},
                      CountCase{"M2CursorRunsOnBetweenKinds", 11, {}, "KVE 1 KVF 7", {}, 0},
                      CountCase{"M2Total17", 11, {}, "KVQ 16 KVB 1", {}, 4},
                      CountCase{"M2Kvq17", 11, {}, "KVQ 17", {}, 2}, CountCase{"M2Kvq16", 11, {}, "KVQ 16", {}, 0},
                      CountCase{"M2Nothing", 11, {}, "", {}, 7}, CountCase{"M3Kvf12", 12, {}, "KVF 12", {}, 0},
                      CountCase{"M3Kvf12Kvq1", 12, {}, "KVQ 1 KVF 12", {}, 4},
                      CountCase{"M3Kve25", 12, {}, "KVE 25", {}, 55},
                      CountCase{"M3DkbNotRead", 12, kDkb, "KVQ 25", {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// No boxes at all is valid on these models. The controller takes one place of the total: on S0, 4
// KVQ make 5 with it and pass, and one KVB more gives 4. On S1, 7 KVQ and 1 KVB make 9 and give 4,
// while 4 KVF reach 9 by weight and pass.
INSTANTIATE_TEST_SUITE_P(ParvoS, Counts,
                         ::testing::Values(CountCase{"S0Kvq4", 7, {}, "KVQ 4", {}, 0},
                                           CountCase{"S0ControllerCounts", 7, {}, "KVQ 4 KVB 1", {}, 4},
                                           CountCase{"S0Kve1", 8, {}, "KVE 1", {}, 55},
                                           CountCase{"S0Kvf3", 7, {}, "KVF 3", {}, 56},
                                           CountCase{"S0NothingIsValid", 7, {}, "", {}, 0},
                                           CountCase{"S0Kvf2Kvq2PathOver", 7, {}, "KVQ 2 KVF 2", {}, 4},
                                           CountCase{"S1FullKvfRaisesPathLimit", 9, {}, "KVF 4", {}, 0},
                                           CountCase{"S1Kvf3Kvq2PathOver", 10, {}, "KVQ 2 KVF 3", {}, 4},
                                           CountCase{"S1Total9", 9, {}, "KVQ 7 KVB 1", {}, 4},
                                           CountCase{"S1SecondRack", 9, {}, "KVQ 2", {4, 42}, 0},
                                           CountCase{"S1NoRackLeft", 9, {}, "KVQ 2", {4, 1}, 18}),
                         [](const auto& info) { return std::string(info.param.name); });

// Mixing KVF and KVG is tested after the KVF limit and before the total: 25 KVF with 1 KVG give
// 56, but 23 KVQ, 1 KVF and 1 KVG, 25 boxes in all, give 69 and not 4. With DKB a KVG counts as
// two, so 24 fill the 48 and one KVQ more gives 4. A rack of 42 holds the controller and nine KVG,
// 36 units; the tenth needs a second rack.
INSTANTIATE_TEST_SUITE_P(SornaH, Counts,
                         ::testing::Values(CountCase{"KvfAndKvgMixed", 14, {}, "KVF 1 KVG 1", {}, 69},
                                           CountCase{"Kvg24", 14, {}, "KVG 24", {}, 0},
                                           CountCase{"Kvg25", 14, {}, "KVG 25", {}, 68},
                                           CountCase{"KvfLimitBeforeMix", 14, {}, "KVF 25 KVG 1", {}, 56},
                                           CountCase{"MixBeforeTotal", 14, {}, "KVQ 23 KVF 1 KVG 1", {}, 69},
                                           CountCase{"KvgCountsInTotal", 14, {}, "KVQ 20 KVG 5", {}, 4},
                                           CountCase{"Nothing", 14, {}, "", {}, 7},
                                           CountCase{"DkbKvg24", 14, kDkb, "KVG 24", {}, 0},
                                           CountCase{"DkbKvg24Kvq1", 14, kDkb, "KVQ 1 KVG 24", {}, 4},
                                           CountCase{"OneRackKvg9", 14, {}, "KVG 9", {42}, 0},
                                           CountCase{"OneRackKvg10", 14, {}, "KVG 10", {42}, 18},
                                           CountCase{"TwoRacksKvg10", 14, {}, "KVG 10", {42, 42}, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The total may weigh 36. 19 KVG weigh 35, so one KVQ fits beside them and a second gives 4. 21
// KVF or KVG break the limit of their own kind, 56 or 68. DKB changes nothing: 37 KVQ still give
// 2.
INSTANTIATE_TEST_SUITE_P(
    SornaM, Counts,
    ::testing::Values(CountCase{"Kvf20Weighs36", 15, {}, "KVF 20", {}, 0},
                      CountCase{"Kvf20Kvq1", 15, {}, "KVQ 1 KVF 20", {}, 4},
                      CountCase{"Kvf21", 15, {}, "KVF 21", {}, 56}, CountCase{"Kvg21", 15, {}, "KVG 21", {}, 68},
                      CountCase{"Mixed", 15, {}, "KVF 1 KVG 1", {}, 69}, CountCase{"Kvq36", 15, {}, "KVQ 36", {}, 0},
                      CountCase{"Nothing", 15, {}, "", {}, 7}, CountCase{"Kvg20Weighs36", 15, {}, "KVG 20", {}, 0},
                      CountCase{"Kvg19Kvq1", 15, {}, "KVQ 1 KVG 19", {}, 0},
                      CountCase{"Kvg19Kvq2", 15, {}, "KVQ 2 KVG 19", {}, 4},
                      CountCase{"DkbNotRead", 15, kDkb, "KVQ 37", {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The full number of large boxes raises the limit by one. On S0, 2 KVF and 4 KVQ weigh 8 and pass,
// while 1 KVF with 6 small boxes also weighs 8 and gives 4. On S2, 11 small boxes pass and 12 do
// not, yet 6 KVF, weight 12, do. On XS with the extension a KVQ counts twice: 3 make 6 and pass,
// and one KVB more makes 7 and gives 4.
INSTANTIATE_TEST_SUITE_P(
    SornaS, Counts,
    ::testing::Values(
        CountCase{"S0FullKvfRaisesLimit", 20, {}, "KVQ 4 KVF 2", {}, 0},
        CountCase{"S0Kvf1Limit7", 20, {}, "KVQ 4 KVB 2 KVF 1", {}, 4}, CountCase{"S0Kve1", 21, {}, "KVE 1", {}, 55},
        CountCase{"S0Kvg3", 20, {}, "KVG 3", {}, 68}, CountCase{"S0Mixed", 20, {}, "KVF 1 KVG 1", {}, 69},
        CountCase{"S0MixBeforeTotal", 20, {}, "KVQ 4 KVF 1 KVG 1", {}, 69},
        CountCase{"S1FullKvg", 18, {}, "KVG 4", {}, 0}, CountCase{"S1Kvg3Kvq2", 19, {}, "KVQ 2 KVG 3", {}, 4},
        CountCase{"S2Total11", 16, {}, "KVQ 6 KVB 5", {}, 0}, CountCase{"S2Total12", 17, {}, "KVQ 6 KVB 6", {}, 4},
        CountCase{"S2FullKvf", 16, {}, "KVF 6", {}, 0}, CountCase{"S2Kve12", 16, {}, "KVE 12", {}, 55},
        CountCase{"S1NothingIsValid", 18, {}, "", {}, 0}, CountCase{"S0SmallRacksKvg1", 20, {}, "KVG 1", {4, 4}, 0},
        CountCase{"S0SmallRacksKvg2", 20, {}, "KVG 2", {4, 4}, 18},
        CountCase{"S1SmallRacksKvg2", 18, {}, "KVG 2", {4, 4}, 18},
        CountCase{"S2SmallRacksKvg1", 16, {}, "KVG 1", {4, 4}, 0},
        CountCase{"S2KvbBeyondRacks", 16, {}, "KVB 4", {4, 4}, 18}, CountCase{"XsKvq3", 22, {}, "KVQ 3", {}, 0},
        CountCase{"XsTotal4", 22, {}, "KVQ 2 KVB 2", {}, 4}, CountCase{"XsKvf1", 22, {}, "KVF 1", {}, 56},
        CountCase{"XsKvg1", 23, {}, "KVG 1", {}, 68}, CountCase{"XsKvb4", 23, {}, "KVB 4", {}, 1},
        CountCase{"XsExtKvqCountsTwice", 22, kExt, "KVQ 3", {}, 0},
        CountCase{"XsExtKvq3Kvb1", 22, kExt, "KVQ 3 KVB 1", {}, 4}, CountCase{"XsExtKvb6", 22, kExt, "KVB 6", {}, 0},
        CountCase{"XsExtKvb7", 22, kExt, "KVB 7", {}, 1}, CountCase{"XsExtBigBaseKvb7", 23, kExt, "KVB 7", {}, 0},
        CountCase{"XsExtKvq4", 23, kExt, "KVQ 4", {}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// The 1.8 weight of a 4 U box in the SORNA M total, truncated after adding 0.9:
// the largest KVQ count that still fits 36 beside k KVF (or KVG) boxes.
TEST_F(ModelTest, SornaMWeightsLargeBoxesOnePointEight)
{
    // CheckBoxCount is called through the SORNA M class, so the model is cast. A failed cast to a
    // reference throws std::bad_cast, which fails the test if code 15 yields another class.
    auto& sm = dynamic_cast<model::CConstCtrl_SORNAM&>(use(15));
    struct Weight {
        int large, weight;
    };
    // 5 boxes give 1.8 * 5 + 0.9 = 9.9, cut to 9; 6 give 11.7, cut to 11; 20 give 36.9, cut to 36.
    // Without the 0.9, 6 boxes would be cut from 10.8 to 10.
    for (const Weight w : {Weight{1, 2}, {5, 9}, {6, 11}, {10, 18}, {19, 35}, {20, 36}}) {
        const int room = 36 - w.weight;
        EXPECT_EQ(sm.CheckBoxCount({room, 0, 0, 0, 0, w.large, 0}), 0) << w.large;
        // The same room with one KVB more comes to 37 and is refused. The large boxes are KVG this
        // time, in the last place of the list, and have to weigh the same as KVF.
        EXPECT_EQ(sm.CheckBoxCount({room, 1, 0, 0, 0, 0, w.large}), 4) << w.large;
    }
}

// The DKB option is read at each call: the limits follow it at once.
TEST_F(ModelTest, DkbIsReadAtEachCall)
{
    use(14);
    // 30 KVQ lie between the two limits, 24 without DKB and 48 with it, so the answer shows which
    // one is in force.
    const BoxCounts kvq30{30, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(m().Check_LP_Data_Base(kvq30), 2);
    m().Set_ONOFF_DKB(1);
    EXPECT_EQ(m().Check_LP_Data_Base(kvq30), 0);
    m().InitConstData(); // a reset turns DKB off again
    EXPECT_EQ(m().Check_LP_Data_Base(kvq30), 2);
}

} // namespace
} // namespace model_test
