// Cable counts of the wiring dialogs: one fixture per layout (controller off the
// paths, on path 1 of two, at the bottom of the one path with one or two controllers).
#include <gtest/gtest.h>

#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// Chooses the cable method that a case calls, so that all the layouts can share one test body.
enum class Count { Path, Ctl, BetweenRack, SelectPath, SelectRack };

// One expected cable count. For Path and Ctl only a is read, for BetweenRack neither; SelectPath
// and SelectRack take a as the rack and b as the position of the selected unit.
struct CableCase {
    const char* name;
    int code;
    int dual; // single/dual control
    const char* records;
    Count count;
    int a, b; // path or route; or rack and position
    int expected;
};

class Cables : public ModelTest, public ::testing::WithParamInterface<CableCase> {};

TEST_P(Cables, Count)
{
    const CableCase& c = GetParam();
    // The model must be chosen first, because the controller's place differs between models. The
    // control setting decides how many cables run to the first box on a single path.
    use(c.code).Set_SD_Control(c.dual);
    build(c.records);
    // Starts at a value that no case expects, so a Count without a branch would fail instead of
    // passing as 0.
    int got = -1;
    switch (c.count) {
    case Count::Path: got = m().GetENC_CableNum(c.a); break;
    case Count::Ctl: got = m().GetENC_CableNum_CTL(c.a); break;
    case Count::BetweenRack: got = m().GetENC_BetweenRack(0); break;
    case Count::SelectPath: got = m().GetENC_SelectDrive_Cable_Path(c.a, c.b, 0); break;
    case Count::SelectRack: got = m().GetENC_SelectDrive_Cable_Rack(c.a, c.b, 0); break;
    }
    EXPECT_EQ(got, c.expected) << layout();
}

// Four paths, the controller off them; a KVC box at paths 1 and 2 of height 0.
constexpr const char* kQz =
    "CTL c 0,0; KVQ 0,0 0,1; KVC.A 1,0 0,2; KVC.B 2,0 0,2; KVQ 3,0 1,0; KVB 0,1 1,1; KVQ 1,1 1,2";
// Two paths, the controller at (1, 0); a gap at (0, 3).
constexpr const char* kS = "CTL 1,0 0,0; KVQ 0,1 0,1; KVQ 1,1 0,2; KVQ 0,2 1,0; KVB 1,2 1,1; KVQ 0,4 1,2";
// Both halves share position 1 of rack 0 but lie on different paths, so selecting that one
// position has to count the cables of two paths.
constexpr const char* kSKvc = "CTL 1,0 0,0; KVC.A 0,1 0,1; KVC.B 1,1 0,1; KVQ 0,2 0,2";
// One path, the controller at its bottom.
constexpr const char* kXs = "CTL 0,0 0,0; KVQ 0,1 0,1; KVB 0,2 1,0; KVB 0,3 1,1";
// The only drive box stands in the other rack, so the cable from the controller is the one that
// crosses.
constexpr const char* kXsOne = "CTL 0,0 0,0; KVQ 0,1 1,0";

// Each link between neighbours is two cables. The KVQ at (0, 0) has the controller below and a KVB
// above, which makes 4. The KVC box has the controller below both halves and a box above its first
// half only: three links, 6 cables. Between the racks cross the links from (0, 0) to (0, 1), from
// (1, 0) to (1, 1) and from the controller to (3, 0), again 6. An empty place or a cleared
// selection gives 0.
INSTANTIATE_TEST_SUITE_P(OffPath, Cables,
                         ::testing::Values(CableCase{"Path0", 4, 1, kQz, Count::Path, 0, 0, 4},
                                           CableCase{"Path2", 4, 1, kQz, Count::Path, 2, 0, 2},
                                           CableCase{"CtlUpToTheFirstGap", 4, 1, kQz, Count::Ctl, 0, 0, 6},
                                           CableCase{"BetweenRacks", 4, 1, kQz, Count::BetweenRack, 0, 0, 6},
                                           CableCase{"ControllerFeedsEveryPath", 4, 1, kQz, Count::SelectPath, 0, 0, 8},
                                           CableCase{"BoxAtHeight0", 4, 1, kQz, Count::SelectPath, 0, 1, 4},
                                           CableCase{"KvcBoxBothHalves", 4, 1, kQz, Count::SelectPath, 0, 2, 6},
                                           CableCase{"TopBox", 6, 1, kQz, Count::SelectPath, 1, 1, 2},
                                           CableCase{"EmptyPlace", 4, 1, kQz, Count::SelectPath, 0, 9, 0},
                                           CableCase{"ClearedSelection", 4, 1, kQz, Count::SelectPath, -1, -1, 0},
                                           CableCase{"ControllerRackCables", 4, 1, kQz, Count::SelectRack, 0, 0, 2},
                                           CableCase{"KvcRackCables", 6, 1, kQz, Count::SelectRack, 0, 2, 2},
                                           CableCase{"FirstBoxInAnotherRack", 4, 1, kQz, Count::SelectRack, 1, 0, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Path 0 has boxes at heights 1 and 2, so 4 cables; the box at height 4 lies beyond the gap and is
// not counted. Selected by itself it has no neighbour and gives 0, while the box at height 2 keeps
// only its link downward. The controller at (1, 0) feeds height 1 of both paths, so the first box
// of path 0 hangs on it too. Its rack count is 0 because both of those boxes stand in its own
// rack.
INSTANTIATE_TEST_SUITE_P(TavelS, Cables,
                         ::testing::Values(CableCase{"Path0StopsAtTheGap", 2, 1, kS, Count::Path, 0, 0, 4},
                                           CableCase{"Path1WithoutTheController", 2, 1, kS, Count::Path, 1, 0, 4},
                                           CableCase{"Ctl", 3, 1, kS, Count::Ctl, 0, 0, 4},
                                           CableCase{"BetweenRacks", 2, 1, kS, Count::BetweenRack, 0, 0, 4},
                                           CableCase{"ControllerFeedsHeight1", 2, 1, kS, Count::SelectPath, 0, 0, 4},
                                           CableCase{"FirstBoxOfPath0HangsOnTheController", 2, 1, kS, Count::SelectPath,
                                                     0, 1, 4},
                                           CableCase{"BelowAGap", 2, 1, kS, Count::SelectPath, 1, 0, 2},
                                           CableCase{"Alone", 2, 1, kS, Count::SelectPath, 1, 2, 0},
                                           CableCase{"KvcBox", 2, 1, kSKvc, Count::SelectPath, 0, 1, 6},
                                           CableCase{"ControllerRack", 2, 1, kS, Count::SelectRack, 0, 0, 0},
                                           CableCase{"RackAboveAndBelow", 2, 1, kS, Count::SelectRack, 0, 1, 2},
                                           CableCase{"RackOne", 2, 1, kS, Count::SelectRack, 1, 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// With dual control each link is two cables, so three boxes give 6. With single control the link
// from the controller to the first box is one cable and the later links stay at two: 1 + 2 + 2 =
// 5. The two routes share these as 3 and 2. The box above the controller therefore has 1 + 2 = 3,
// and the top box has 2. With one box in the other rack, the single cable is also the whole count
// between racks.
INSTANTIATE_TEST_SUITE_P(
    TavelXs, Cables,
    ::testing::Values(CableCase{"DualPath", 0, 1, kXs, Count::Path, 0, 0, 6},
                      CableCase{"SinglePath", 0, 0, kXs, Count::Path, 0, 0, 5},
                      CableCase{"DualRoute1", 0, 1, kXs, Count::Ctl, 1, 0, 3},
                      CableCase{"SingleRoute0", 0, 0, kXs, Count::Ctl, 0, 0, 3},
                      CableCase{"SingleRoute1", 1, 0, kXs, Count::Ctl, 1, 0, 2},
                      CableCase{"DualBetweenRacks", 0, 1, kXs, Count::BetweenRack, 0, 0, 2},
                      CableCase{"SingleFirstBoxInRack0", 0, 0, kXs, Count::BetweenRack, 0, 0, 2},
                      CableCase{"SingleFirstBoxInRack1", 0, 0, kXsOne, Count::BetweenRack, 0, 0, 1},
                      CableCase{"SingleOneBox", 0, 0, kXsOne, Count::Path, 0, 0, 1},
                      CableCase{"DualController", 0, 1, kXs, Count::SelectPath, 0, 0, 2},
                      CableCase{"SingleController", 0, 0, kXs, Count::SelectPath, 0, 0, 1},
                      CableCase{"SingleBoxAboveTheController", 0, 0, kXs, Count::SelectPath, 0, 1, 3},
                      CableCase{"SingleTopBox", 0, 0, kXs, Count::SelectPath, 1, 1, 2},
                      CableCase{"DualRackOfTheSecondBox", 0, 1, kXs, Count::SelectRack, 0, 1, 2},
                      CableCase{"SingleRackOfTheSecondBox", 0, 0, kXs, Count::SelectRack, 0, 1, 1},
                      CableCase{"SingleRackOfTheThirdBox", 0, 0, kXs, Count::SelectRack, 1, 0, 2},
                      CableCase{"SingleControllerRackNone", 0, 0, kXs, Count::SelectRack, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A box whose stored logical place lies off the paths (a hand-edited file can hold
// any number there) has no neighbours to cable to; nothing is computed past the
// ends of int.
TEST_F(ModelTest, BoxOffThePathsHasNoCables)
{
    // The heights at both ends of int would overflow if one were added or taken away without a
    // check. The last box has an ordinary height but a path that no model has.
    const char* boxes[] = {"KVQ 0,2147483647 0,1",    "KVQ 0,-2147483648 0,1",
                           "KVC.A 2147483647,3 0,1",  "KVC.B -2147483648,-2147483648 0,1",
                           "KVC.a 1,-2147483648 0,1", "KVQ 7,2 0,1"};
    for (int code : {0, 1, 2, 3, 4, 6})
        for (int dual : {0, 1})
            for (const char* box : boxes) {
                // Names the model and the box in a failure message, since one test runs through
                // all the combinations.
                SCOPED_TRACE(std::to_string(code) + " " + box);
                use(code).Set_SD_Control(dual);
                // Each model gets its controller where it expects it, so that the bad place of the
                // box is the only thing out of order.
                const char* ctl = code <= 1 ? "CTL 0,0 0,0" : code <= 3 ? "CTL 1,0 0,0" : "CTL c 0,0";
                // This KVQ stands at the height just below the largest int, directly under the
                // first box of the list. Even with such a neighbour on record, a box beyond the
                // paths must count no cables.
                build(std::string(ctl) + "; KVQ 0,2147483646 1,0; " + box);
                EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(0, 1, 0), 0) << layout();
                EXPECT_EQ(m().GetENC_SelectDrive_Cable_Rack(0, 1, 0), 0) << layout();
            }
}

} // namespace
} // namespace model_test
