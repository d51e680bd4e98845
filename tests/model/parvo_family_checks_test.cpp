// PARVO and SORNA: the logical and physical checks on hand-built configurations.
#include <gtest/gtest.h>

#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// Selects which of the model's three checks a case runs. The Phy form keeps the limit on path
// length but not the balance: 3 boxes on path 0 and 1 on path 1 pass it with 0, while the logical
// check answers 11.
enum class Check { Logical, Physical, LogicalPhy };
constexpr Check L = Check::Logical;
constexpr Check P = Check::Physical;
constexpr Check Y = Check::LogicalPhy;

struct CheckCase {
    const char* name;
    int code;
    ModelSetup options;
    std::vector<int> racks; // empty: the default racks
    // Boxes separated by semicolons: the kind, then path and place on the path, then rack and
    // position in the rack. A dash leaves a side out, and c marks a controller off the paths. "KVQ
    // 1,1 -" is a KVQ at place 1 of path 1 without a rack position.
    std::string config;
    Check check;
    // 0 when the configuration passes, otherwise the code of the fault that is reported first.
    // Cases with two faults thereby fix the order of the tests inside a check.
    int expected;
};

class Checks : public ModelTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(Checks, GiveTheirCode)
{
    const CheckCase& c = GetParam();
    use(c.code, c.options);
    // An empty list leaves the default racks alone. The racks are settled before the boxes are
    // added.
    if (!c.racks.empty()) racks(c.racks);
    build(c.config);
    const int result = c.check == L   ? m().Check_Logical_Data()
                       : c.check == P ? m().Check_Physical_Data()
                                      : m().Check_Logical_Data_Phy();
    EXPECT_EQ(result, c.expected) << layout();
}

// Boxes one above the other on one path, "-" for no physical place.
std::string on(const char* kind, int path, int count, int firstHeight = 0)
{
    // Callers join the result straight onto another box, so the text has to bring its own
    // separator. firstHeight is the first place on the path: 1 when the controller holds place 0,
    // or 4 to go above four boxes at 0 to 3.
    return column(kind, path, count, firstHeight);
}

// Zero or a negative number of times gives an empty string. The PARVO H table uses it to put 25
// KVF, one more than the limit of 24, at one and the same position and still expects the count
// code, 56.
std::string repeat(const std::string& text, int times)
{
    std::string out;
    while (times-- > 0) out += text;
    return out;
}

// Rack 0, position 0, but no place on a path, so the boxes of path 0 start at place 0.
const std::string kCtl = "CTL c 0,0"; // off the paths, PARVO H and M, SORNA H and M
// Here the controller also holds place 0 of path 0. The first box belongs at place 1, and starting
// at place 2 is a gap, code 14.
const std::string kCtlOnPath = "CTL 0,0 0,0";

// Within a group of paths, a path may hold one box more than the next, but not two more and not
// fewer: 2, 1, 1, 1 passes, 3 and 1 give 11, 1 and 2 give 8. DKB adds paths 4 to 7 as a second
// group, which may be filled alone. Too few is looked for in both groups before too many: 3 and 1
// on paths 0 and 1 with one box on path 5 give 57, not 11. Without DKB, path 5 gives 67 before the
// balance is tested. In a rack of 8, one empty position below a KVQ still fits; two give 18.
INSTANTIATE_TEST_SUITE_P(
    ParvoH, Checks,
    ::testing::Values(
        CheckCase{"OnlyControllerLogical", 13, {}, {}, kCtl, L, 28},
        CheckCase{"OnlyControllerPhysical", 13, {}, {}, kCtl, P, 28},
        CheckCase{"NoController", 13, {}, {}, "KVQ 0,0 0,1", L, 25},
        CheckCase{"ControllerOffPathNeedsNoRackWalk", 13, {}, {}, "CTL c 1,0; KVQ 0,0 0,0", L, 0},
        CheckCase{"BoxBelowController", 13, {}, {}, "KVQ - 0,0; CTL - 0,1", P, 47},
        CheckCase{"TwoControllers", 13, {}, {}, "CTL - 0,0; CTL - 0,1", P, 33},
        CheckCase{"SecondControllerAboveABox", 13, {}, {}, "CTL - 0,0; KVQ - 0,1; CTL - 0,2", P, 33},
        CheckCase{"NoControllerInRack0", 13, {}, {}, "CTL - 1,0; KVQ - 0,0", P, 25},
        CheckCase{"WrongKindAtControllerPlace", 13, {}, {}, "KVQ c 0,0; KVQ 0,0 0,1", L, 25},
        CheckCase{"SevenOnAPath", 13, {}, {}, kCtl + on("KVQ", 0, 7), L, 48},
        CheckCase{"SevenOnAPathPhy", 13, {}, {}, kCtl + on("KVQ", 0, 7), Y, 48},
        CheckCase{"UnbalancedPassesPhy", 13, {}, {}, kCtl + on("KVQ", 0, 3) + on("KVQ", 1, 1), Y, 0},
        CheckCase{"Path5WithoutDkb", 13, {}, {}, kCtl + on("KVQ", 0, 1) + on("KVQ", 5, 1), L, 67},
        CheckCase{"Path5WithoutDkbBeforeBalance", 13, {}, {}, kCtl + on("KVQ", 1, 1) + on("KVQ", 5, 1), L, 67},
        CheckCase{"Balanced2111",
                  13,
                  {},
                  {},
                  kCtl + on("KVQ", 0, 2) + on("KVQ", 1, 1) + on("KVQ", 2, 1) + on("KVQ", 3, 1),
                  L,
                  0},
        CheckCase{"TwoMore", 13, {}, {}, kCtl + on("KVQ", 0, 3) + on("KVQ", 1, 1), L, 11},
        CheckCase{"FewerThanNext", 13, {}, {}, kCtl + on("KVQ", 0, 1) + on("KVQ", 1, 2), L, 8},
        CheckCase{"Path3MoreThanPath2", 13, {}, {}, kCtl + on("KVQ", 0, 1) + on("KVQ", 1, 1) + on("KVQ", 3, 1), L, 10},
        CheckCase{"GapOnPath1", 13, {}, {}, kCtl + "; KVQ 0,0 -; KVQ 0,1 -; KVQ 1,1 -", L, 15},
        CheckCase{"RecordOffTheSideIsNoGap", 13, {}, {}, "CTL c 0,0; KVQ 0,0 0,1; KVQ - 0,2", L, 0},
        CheckCase{"DkbPaths4To7Alone",
                  13,
                  kDkb,
                  {},
                  kCtl + on("KVQ", 4, 1) + on("KVQ", 5, 1) + on("KVQ", 6, 1) + on("KVQ", 7, 1),
                  L,
                  0},
        CheckCase{"DkbFewerTestedAcrossGroupsFirst",
                  13,
                  kDkb,
                  {},
                  kCtl + on("KVQ", 0, 3) + on("KVQ", 1, 1) + on("KVQ", 5, 1),
                  L,
                  57},
        CheckCase{"DkbTwoMoreInSecondGroup", 13, kDkb, {}, kCtl + on("KVQ", 4, 3) + on("KVQ", 5, 1), L, 60},
        CheckCase{
            "DkbFewerInSecondGroup", 13, kDkb, {}, kCtl + on("KVQ", 4, 1) + on("KVQ", 5, 1) + on("KVQ", 6, 2), L, 58},
        CheckCase{"DkbGapOnPath5", 13, kDkb, {}, kCtl + "; KVQ 4,0 -; KVQ 4,1 -; KVQ 5,1 -", L, 64},
        CheckCase{"RackFitKvf", 13, {}, {8}, kCtl + on("KVF", 0, 1), L, 0},
        CheckCase{"RackFitKvfFull", 13, {}, {8}, kCtl + on("KVF", 0, 1) + on("KVQ", 1, 1), L, 18},
        CheckCase{"EmptyPositionBelowCounts", 13, {}, {8}, "CTL c 0,0; KVQ 0,0 0,2", P, 0},
        CheckCase{"TwoEmptyPositionsBelow", 13, {}, {8}, "CTL c 0,0; KVQ 0,0 0,3", P, 18},
        CheckCase{"KvfFourUnitsPhysical", 13, {}, {10}, "CTL c 0,0; KVF 0,0 0,1; KVQ 1,0 0,2", P, 0},
        CheckCase{"KvfFourUnitsPhysicalFull", 13, {}, {10}, "CTL c 0,0; KVF 0,0 0,1; KVF 1,0 0,2", P, 18},
        CheckCase{"UnknownKindTwoUnits", 13, {}, {8}, "CTL c 0,0; KVQ 0,0 0,1; KVD 1,0 0,2", P, 0},
        CheckCase{"TooManyKvfPhysical", 13, {}, {}, kCtl + repeat("; KVF - 1,1", 25), P, 56}),
    [](const auto& info) { return std::string(info.param.name); });

// Two paths under the same balance rule. A KVF weighs two on its path, so on M2 four KVF and one
// KVQ come to 9 and give 48 although they are five boxes; M3 takes six KVF, weight 12, on each
// path. Unlike on PARVO H, a record with a rack position but no path place is reported, here with
// 15.
INSTANTIATE_TEST_SUITE_P(
    ParvoM, Checks,
    ::testing::Values(CheckCase{"OnlyController", 11, {}, {}, kCtl, L, 28},
                      CheckCase{"Balanced22", 11, {}, {}, kCtl + on("KVQ", 0, 2) + on("KVQ", 1, 2), L, 0},
                      CheckCase{"Balanced21", 12, {}, {}, kCtl + on("KVQ", 0, 2) + on("KVQ", 1, 1), L, 0},
                      CheckCase{"FewerThanNext", 11, {}, {}, kCtl + on("KVQ", 0, 1) + on("KVQ", 1, 2), L, 8},
                      CheckCase{"TwoMore", 11, {}, {}, kCtl + on("KVQ", 0, 3) + on("KVQ", 1, 1), L, 11},
                      CheckCase{"TwoMoreBeforeGap", 11, {}, {}, kCtl + on("KVQ", 0, 2), L, 11},
                      CheckCase{"RecordOffTheSideIsAGap", 11, {}, {}, "CTL c 0,0; KVQ 0,0 0,1; KVQ - 0,2", L, 15},
                      CheckCase{"KvfWeighsTwoOnAPath", 11, {}, {}, kCtl + on("KVF", 0, 4) + on("KVQ", 0, 1, 4), L, 48},
                      CheckCase{"M3KvfOnAPath", 12, {}, {}, kCtl + on("KVF", 0, 6) + on("KVF", 1, 6), L, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The single path includes the controller, so a controller alone is valid and adds 1 to the
// weight. On S1, 4 KVF make 1 + 8 = 9 and pass, because the full number of KVF raises the limit; 3
// KVF and 2 KVQ make 1 + 6 + 2 = 9 as well but give 48. In the racks the controller takes 2 units:
// with one KVQ it fills a rack of 4, and a second KVQ gives 18. A KVF that no longer fits goes to
// the next rack if 4 units are free there.
INSTANTIATE_TEST_SUITE_P(
    ParvoS, Checks,
    ::testing::Values(
        CheckCase{"OnlyControllerLogical", 7, {}, {}, kCtlOnPath, L, 0},
        CheckCase{"OnlyControllerPhysical", 9, {}, {}, kCtlOnPath, P, 0},
        CheckCase{"Gap", 7, {}, {}, kCtlOnPath + "; KVQ 0,2 0,1", L, 14},
        CheckCase{"RecordOffTheSideIsAGap", 9, {}, {}, kCtlOnPath + "; KVQ - 0,1", L, 14},
        CheckCase{"BoxAtControllerPlace", 7, {}, {}, "KVQ 0,0 0,1; CTL 0,1 0,0", L, 25},
        CheckCase{"TwoControllers", 9, {}, {}, "CTL - 0,0; CTL - 0,1", P, 33},
        CheckCase{"ControllerAboveBox", 9, {}, {}, "KVQ - 0,0; CTL - 0,1", P, 47},
        CheckCase{"SecondRack", 9, {}, {4, 42}, kCtlOnPath + "; KVQ 0,1 0,1; KVF 0,2 1,0", L, 0},
        CheckCase{"NoRackForKvf", 9, {}, {4, 2}, kCtlOnPath + "; KVQ 0,1 0,1; KVF 0,2 1,0", L, 18},
        CheckCase{"RackFitMeetsTheControllerOnThePath", 7, {}, {4}, kCtlOnPath + "; KVQ 0,1 0,1", L, 0},
        CheckCase{"RackFitFullWithTheController", 7, {}, {4}, kCtlOnPath + on("KVQ", 0, 2, 1), L, 18},
        CheckCase{"S0ControllerOnThePath", 7, {}, {}, kCtlOnPath + on("KVF", 0, 2, 1) + on("KVQ", 0, 1, 3), L, 48},
        CheckCase{"S1FullKvfOnThePath", 9, {}, {}, kCtlOnPath + on("KVF", 0, 4, 1), L, 0},
        CheckCase{"S1Kvf3Kvq2OnThePath", 9, {}, {}, kCtlOnPath + on("KVF", 0, 3, 1) + on("KVQ", 0, 2, 4), L, 48},
        CheckCase{"S0TotalWithController", 8, {}, {}, kCtlOnPath + on("KVQ", 0, 4, 1) + on("KVB", 0, 1, 5), L, 4},
        CheckCase{"ControllerTwoUnits", 7, {}, {4}, "CTL 0,0 0,0; KVQ 0,1 0,1", P, 0},
        CheckCase{"ControllerTwoUnitsGap", 7, {}, {5}, "CTL 0,0 0,0; KVQ 0,1 0,2", P, 18}),
    [](const auto& info) { return std::string(info.param.name); });

// A SORNA step that dropped KVG would see no drive box (28) or too few units.
INSTANTIATE_TEST_SUITE_P(
    SornaH, Checks,
    ::testing::Values(CheckCase{"KvgAloneLogical", 14, {}, {}, kCtl + on("KVG", 0, 1), L, 0},
                      CheckCase{"KvgAlonePhysical", 14, {}, {}, "CTL c 0,0; KVG 0,0 0,1", P, 0},
                      CheckCase{"OnlyController", 14, {}, {}, kCtl, P, 28},
                      CheckCase{"Mixed", 14, {}, {}, kCtl + on("KVF", 0, 1) + on("KVG", 1, 1), L, 69},
                      CheckCase{"MixedPhysical", 14, {}, {}, "CTL c 0,0; KVF - 0,1; KVG - 0,2", P, 69},
                      CheckCase{"SevenKvgOnAPath", 14, {}, {}, kCtl + on("KVG", 0, 7), L, 48},
                      CheckCase{"SevenKvgOnAPathPhy", 14, {}, {}, kCtl + on("KVG", 0, 7), Y, 48},
                      CheckCase{"KvgFourUnitsLogical", 14, {}, {8}, kCtl + on("KVG", 0, 1) + on("KVQ", 1, 1), L, 18},
                      CheckCase{"KvgFourUnitsPhysical", 14, {}, {8}, "CTL c 0,0; KVG 0,0 0,1; KVQ 1,0 0,2", P, 18},
                      CheckCase{"Path6WithoutDkb", 14, {}, {}, kCtl + on("KVG", 0, 1) + on("KVG", 6, 1), L, 67},
                      CheckCase{"DkbGapOnPath4", 14, kDkb, {}, kCtl + "; KVQ 4,1 -", L, 63},
                      CheckCase{"RecordOffTheSideIsNoGap", 14, kDkb, {}, "CTL c 0,0; KVQ 0,0 0,1; KVQ - 0,2", L, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Paths 0 and 1 form one group, 2 and 3 another, and they are balanced separately: 1, 1, 2, 2
// passes although path 1 holds fewer than path 2. The first group is finished before the second:
// 3, 1, 0, 1 gives 11, not the 10 that 1, 1, 1, 2 gives for path 2 being below path 3. A path
// takes six KVG and a seventh gives 48. KVF and KVG may not be combined, not even on different
// paths, code 69.
INSTANTIATE_TEST_SUITE_P(
    SornaM, Checks,
    ::testing::Values(
        CheckCase{"OnlyController", 15, {}, {}, kCtl, L, 28},
        CheckCase{"KvgAlone", 15, {}, {}, kCtl + on("KVG", 0, 1), L, 0},
        CheckCase{"Balanced1122",
                  15,
                  {},
                  {},
                  kCtl + on("KVQ", 0, 1) + on("KVQ", 1, 1) + on("KVQ", 2, 2) + on("KVQ", 3, 2),
                  L,
                  0},
        CheckCase{"TwoMoreInFirstGroup", 15, {}, {}, kCtl + on("KVQ", 0, 2) + on("KVQ", 2, 1) + on("KVQ", 3, 1), L, 11},
        CheckCase{"FewerInSecondGroup",
                  15,
                  {},
                  {},
                  kCtl + on("KVQ", 0, 1) + on("KVQ", 1, 1) + on("KVQ", 2, 1) + on("KVQ", 3, 2),
                  L,
                  10},
        CheckCase{"TwoMoreInSecondGroup", 15, {}, {}, kCtl + on("KVQ", 2, 2), L, 13},
        CheckCase{"GroupsTestedInTurn", 15, {}, {}, kCtl + on("KVQ", 0, 3) + on("KVQ", 1, 1) + on("KVQ", 3, 1), L, 11},
        CheckCase{"GapOnPath2", 15, {}, {}, kCtl + "; KVQ 2,1 -", L, 16},
        CheckCase{"RecordOffTheSideIsNoGap", 15, {}, {}, "CTL c 0,0; KVQ 0,0 0,1; KVQ - 0,2", L, 0},
        CheckCase{"SixKvgOnAPath", 15, {}, {}, kCtl + on("KVG", 0, 6) + on("KVG", 1, 6), L, 0},
        CheckCase{"SevenKvgOnAPath", 15, {}, {}, kCtl + on("KVG", 0, 7) + on("KVG", 1, 6), L, 48},
        CheckCase{"Mixed", 15, {}, {}, kCtl + on("KVF", 0, 1) + on("KVG", 1, 1), L, 69}),
    [](const auto& info) { return std::string(info.param.name); });

// On S1, 3 KVG and 2 KVQ weigh 8 and give 4 in the logical and the physical check alike, so both
// have to count KVG. With two racks of 4 the controller leaves 2 units in rack 0. A KVG placed
// there by hand fails the physical check with 18, while the logical check finds room for it in
// rack 1; a second KVG has no room left. XS takes 3 KVQ but no KVF, where one already gives 56.
INSTANTIATE_TEST_SUITE_P(
    SornaS, Checks,
    ::testing::Values(
        CheckCase{"OnlyControllerLogical", 20, {}, {}, kCtlOnPath, L, 0},
        CheckCase{"OnlyControllerPhysical", 22, {}, {}, kCtlOnPath, P, 0},
        CheckCase{
            "ControllerNotOnThePathCount", 20, {}, {}, kCtlOnPath + on("KVF", 0, 2, 1) + on("KVQ", 0, 4, 3), L, 0},
        CheckCase{"KvgCountedInTotal", 18, {}, {}, kCtlOnPath + on("KVG", 0, 3, 1) + on("KVQ", 0, 2, 4), L, 4},
        CheckCase{"KvgCountedPhysical",
                  18,
                  {},
                  {},
                  kCtlOnPath + "; KVG - 0,1; KVG - 0,2; KVG - 0,3; KVQ - 0,4; KVQ - 0,5",
                  P,
                  4},
        CheckCase{"Gap", 16, {}, {}, kCtlOnPath + "; KVQ 0,2 0,1", L, 14},
        CheckCase{"KvgFourUnits", 20, {}, {4, 4}, "CTL 0,0 0,0; KVG 0,1 0,1", P, 18},
        CheckCase{"KvgFourUnitsLogical", 20, {}, {4, 4}, kCtlOnPath + on("KVG", 0, 2, 1), L, 18},
        CheckCase{"KvgNextRack", 20, {}, {4, 4}, kCtlOnPath + on("KVG", 0, 1, 1), L, 0},
        CheckCase{"RackFitMeetsTheControllerOnThePath", 18, {}, {4}, kCtlOnPath + on("KVQ", 0, 1, 1), L, 0},
        CheckCase{"XsKvq3", 22, {}, {}, kCtlOnPath + on("KVQ", 0, 3, 1), L, 0},
        CheckCase{"XsTotal4", 22, {}, {}, kCtlOnPath + on("KVQ", 0, 2, 1) + on("KVB", 0, 2, 3), L, 4},
        CheckCase{"XsKvf", 23, {}, {}, kCtlOnPath + on("KVF", 0, 1, 1), L, 56}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace model_test
