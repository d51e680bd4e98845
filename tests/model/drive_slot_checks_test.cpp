// The logical and physical checks on hand-built configurations, rack limits,
// options, kind sets, and stored places no walk can reach.
#include <gtest/gtest.h>

#include "model/const_ctrl_lumis.h"
#include "model/model_catalogue.h"
#include "model/model_guard.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// Marks a check that a case leaves out. It is negative so that it cannot be taken for one of the
// expected codes, which are 0 or more.
constexpr int kSkip = -1;

// One configuration with the code expected from each of the three checks, where 0 means accepted.
// An empty rackSizes keeps the racks of the model. A record with "-" for a side has no place
// there, which lets a case break one side without touching the other.
struct SideCase {
    const char* name;
    int code;
    int hdd360;
    std::vector<int> rackSizes;
    std::string records;
    int logical;  // Check_Logical_Data
    int physical; // Check_Physical_Data
    int phy;      // Check_Logical_Data_Phy
};

class SideChecks : public ModelTest, public ::testing::WithParamInterface<SideCase> {};

TEST_P(SideChecks, Codes)
{
    const SideCase& c = GetParam();
    // The setting belongs to the model just chosen, so it has to be set after use and before the
    // checks read it.
    use(c.code).m_TAVELS_360HDD = c.hdd360;
    if (!c.rackSizes.empty()) racks(c.rackSizes);
    build(c.records);
    // The three checks run one after another on the same model without a new build, so a change
    // made by an earlier one is seen by the later ones.
    if (c.logical != kSkip) {
        EXPECT_EQ(m().Check_Logical_Data(), c.logical) << layout();
    }
    if (c.physical != kSkip) {
        EXPECT_EQ(m().Check_Physical_Data(), c.physical) << layout();
    }
    if (c.phy != kSkip) {
        EXPECT_EQ(m().Check_Logical_Data_Phy(), c.phy) << layout();
    }
}

// A controller that has only a physical place counts as missing on the logical side: 25 there,
// while the physical side reports the box below it (47) or the second controller (33). Three boxes
// on path 0 beside one on path 1 give 11. For the racks, the controller, one empty position and a
// KVQ need nine units: a rack of 9 fits and one of 8 gives 18. Five units are enough for the
// controller alone.
INSTANTIATE_TEST_SUITE_P(
    Korin, SideChecks,
    ::testing::Values(
        SideCase{"NoController", 4, 0, {}, "KVQ 0,0 0,1", 25, 25, kSkip},
        SideCase{"ControllerAlone", 4, 0, {}, "CTL c 0,0", 28, 28, kSkip},
        SideCase{"BoxBelowController", 4, 0, {}, "KVQ - 0,0; CTL - 0,1", 25, 47, kSkip},
        SideCase{"SecondController", 4, 0, {}, "CTL - 0,0; CTL - 0,1; KVQ - 0,2", 25, 33, kSkip},
        SideCase{"SecondControllerAfterABox", 4, 0, {}, "CTL - 0,0; KVQ - 0,1; CTL - 0,2", kSkip, 33, kSkip},
        SideCase{"MoreOnPath1", 4, 0, {}, "CTL c 0,0; KVQ 1,0 0,1", 8, kSkip, kSkip},
        SideCase{"TwoMoreOnPath0", 4, 0, {}, "CTL c 0,0; KVQ 0,0 -; KVQ 0,1 -; KVQ 0,2 -; KVQ 1,0 -", 11, kSkip, kSkip},
        SideCase{"GapOnPath1", 4, 0, {}, "CTL c 0,0; KVQ 0,0 -; KVQ 1,1 -", 15, kSkip, kSkip},
        SideCase{"MoreOnPath3", 4, 0, {}, "CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 3,0 -", 10, kSkip, kSkip},
        SideCase{"TwoMoreOnPath2",
                 4,
                 0,
                 {},
                 "CTL c 0,0" + column("KVQ", 0, 2) + column("KVQ", 1, 2) + column("KVQ", 2, 2),
                 13,
                 kSkip,
                 kSkip},
        SideCase{"GapOnPath3",
                 4,
                 0,
                 {},
                 "CTL c 0,0" + column("KVQ", 0, 2) + column("KVQ", 1, 2) + column("KVQ", 2, 2) + "; KVQ 3,1 -",
                 17,
                 kSkip,
                 kSkip},
        SideCase{"MissingSecondHalf", 4, 0, {}, "CTL c 0,0; KVC.A 0,0 0,1", 99, kSkip, 0},
        // A lone half is one whole box on both sides, so an accepted side stays accepted once derived.
        SideCase{"LoneHalfStandsAlone", 4, 0, {}, "CTL c 0,0; KVC.a 0,0 0,1", 0, 0, kSkip},
        SideCase{"KvfIsNoKorinBox", 4, 0, {}, "CTL c 0,0; KVF 0,0 0,1", 28, 28, kSkip},
        SideCase{"RackTooSmall", 4, 0, {6}, "CTL c 0,0; KVQ 0,0 0,1", 18, 18, kSkip},
        SideCase{"EmptyPositionTakesRoom", 4, 0, {8}, "CTL c 0,0; KVQ 0,0 0,2", 0, 18, kSkip},
        SideCase{"EmptyPositionFits", 4, 0, {9}, "CTL c 0,0; KVQ 0,0 0,2", 0, 0, kSkip},
        SideCase{"ControllerAloneInFiveUnits", 4, 0, {5, 42}, "CTL c 0,0; KVQ 0,0 1,0", 0, 0, kSkip}),
    [](const auto& info) { return std::string(info.param.name); });

// Four boxes on path 0 and none on path 1 give 11 in the full check, but the check of a derived
// side gives 54 for the same records, since it does not compare the paths. A KVF box needs 4 units
// beside the controller's 5, so a rack of 9 holds both and one of 8 does not. The derived check
// answers 0 even then, as it does not look at rack sizes.
INSTANTIATE_TEST_SUITE_P(
    Lumis, SideChecks,
    ::testing::Values(
        SideCase{"ThirteenOnAPath", 6, 0, {}, "CTL c 0,0" + column("KVQ", 0, 13), 48, kSkip, 48},
        SideCase{
            "KvdRuleOnlyWhenDerived", 6, 0, {}, "CTL c 0,0; KVD 0,0 -; KVQ 0,1 -; KVQ 0,2 -; KVQ 0,3 -", 11, kSkip, 54},
        SideCase{"MissingFirstHalfWhenDerived", 6, 0, {}, "CTL c 0,0; KVC.B 1,0 0,1", 99, kSkip, 99},
        SideCase{"KvfTakesFourUnits", 6, 0, {9}, "CTL c 0,0; KVF 0,0 0,1", 0, 0, 0},
        SideCase{"KvfTooHigh", 6, 0, {8}, "CTL c 0,0; KVF 0,0 0,1", 18, 18, 0},
        SideCase{"KvcWhenPresent", 6, 0, {}, "CTL c 0,0; KVC.A 0,0 0,1; KVC.B 1,0 0,1", 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A KVD box is refused with 52 while the 360HDD setting is off, but only by the two full checks.
// With the controller on path 1, three boxes on path 0 alone give 11 and two on path 1 alone give
// 8. In KvcUnitsOncePerPosition the controller's 2 units and the box's 4 just fill a rack of 6;
// counting each half would need 10. In PathOverSlotsOff, path 1 holds the controller and five KVQ
// boxes, 6 x 24 = 144 slots, over the 120 allowed.
INSTANTIATE_TEST_SUITE_P(
    TavelS, SideChecks,
    ::testing::Values(
        SideCase{"DriveBoxBelowController", 2, 0, {}, "KVQ - 0,0; CTL - 0,1", 25, 47, 25},
        SideCase{"SecondControllerAfterABox", 2, 0, {}, "CTL - 0,0; KVQ - 0,1; CTL - 0,2", 25, 33, kSkip},
        SideCase{"KvdWithTheSettingOff", 2, 0, {}, "CTL 1,0 0,0; KVD 0,1 0,1", 52, 52, 0},
        SideCase{"KvdWithTheSettingOn", 2, 1, {}, "CTL 1,0 0,0; KVD 0,1 0,1", 0, 0, 0},
        SideCase{"GapOnPath0", 2, 0, {}, "CTL 1,0 0,0; KVQ 0,1 -; KVQ 1,1 -; KVQ 1,2 -; KVQ 0,3 -", 14, kSkip, kSkip},
        SideCase{"AllOnPath0", 2, 0, {}, "CTL 1,0 0,0; KVQ 0,1 -; KVQ 0,2 -; KVQ 0,3 -", 11, kSkip, kSkip},
        SideCase{"MoreOnPath1", 2, 0, {}, "CTL 1,0 0,0; KVQ 1,1 -; KVQ 1,2 -", 8, kSkip, kSkip},
        SideCase{"KvdWeighsFourPerPath", 2, 1, {}, "CTL 1,0 0,0; KVD 0,1 -; KVD 0,2 -; KVD 0,3 -", 48, kSkip, 48},
        // The order of the steps: KVD refused before the per-path boxes, but only by the full check.
        SideCase{"KvdRefusedBeforeThePathBoxes", 2, 0, {}, "CTL 1,0 0,0; KVD 0,1 -; KVD 0,2 -; KVD 0,3 -", 52, 52, 48},
        // The boxes after a KVD before the counts: five KVD boxes give 54, not 51.
        SideCase{"KvdRuleBeforeTheCounts",
                 2,
                 1,
                 {},
                 "CTL 1,0 0,0; KVD 0,1 -; KVQ 0,2 -; KVQ 0,3 -; KVQ 0,4 -" + column("KVD", 1, 4, 1),
                 54,
                 51,
                 54},
        // The check of a derived side runs no count limits, only the drive slots: 11 x 24 > 240.
        SideCase{"TenKvqCountedOnlyByTheFullChecks",
                 2,
                 0,
                 {},
                 "CTL 1,0 0,0" + column("KVQ", 0, 5, 1) + column("KVQ", 1, 5, 1),
                 2,
                 2,
                 5},
        SideCase{
            "ThreeBoxesAfterAKvd", 2, 1, {}, "CTL 1,0 0,0; KVD 0,1 -; KVQ 0,2 -; KVQ 0,3 -; KVQ 0,4 -", 54, kSkip, 54},
        // A KVC box counts its 4 U once for its one position.
        SideCase{"KvcUnitsOncePerPosition", 2, 0, {6}, "CTL 1,0 0,0; KVC.A 0,1 0,1; KVC.B 1,1 0,1", 0, 0, 0},
        SideCase{"MissingFirstHalf", 2, 0, {}, "CTL 1,0 0,0; KVC.B 1,1 0,1", 99, kSkip, 99},
        // The controller box's 24 slots count on path 1.
        SideCase{"PathOverSlotsOff",
                 2,
                 0,
                 {},
                 "CTL 1,0 0,0" + column("KVB", 0, 5, 1) + column("KVQ", 1, 5, 1),
                 6,
                 kSkip,
                 6}),
    [](const auto& info) { return std::string(info.param.name); });

// The controller counts as a box of the path, so ten KVB boxes make eleven and give 48. Nine stay
// within that limit and meet the next one, code 1. Each position takes two units, an empty one
// included: controller, gap and KVQ need 6, so a rack of 5 gives 18. The derived check does not
// report the gap or the rack.
INSTANTIATE_TEST_SUITE_P(
    TavelXs, SideChecks,
    ::testing::Values(SideCase{"Gap", 0, 0, {}, "CTL 0,0 0,0; KVQ 0,1 -; KVQ 0,3 -", 14, kSkip, 0},
                      SideCase{"ElevenOnThePath", 0, 0, {}, "CTL 0,0 -" + column("KVB", 0, 10, 1), 48, kSkip, 48},
                      SideCase{"KvbOver", 0, 0, {}, "CTL 0,0 -" + column("KVB", 0, 9, 1), 1, kSkip, kSkip},
                      SideCase{"SecondControllerAfterABox", 0, 0, {}, "CTL - 0,0; KVQ - 0,1; CTL - 0,2", 25, 33, kSkip},
                      SideCase{"EveryUnitTwoUnits", 0, 0, {6}, "CTL 0,0 0,0; KVQ 0,1 0,2", 0, 0, 0},
                      SideCase{"EmptyPositionTakesRoom", 0, 0, {5}, "CTL 0,0 0,0; KVQ 0,1 0,2", 0, 18, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, HalfAFlag)
{
    // TAVEL S's logical check sets it; KORIN and LUMIS leave flag and mark alone.
    use(2);
    // The half stands alone at (0, 1) with the next slot free. The configuration is accepted; flag
    // and mark are set by the logical check, so they can be read only after it.
    build("CTL 1,0 0,0; KVC.a 0,1 0,1");
    EXPECT_EQ(m().Check_Logical_Data(), 0) << layout();
    EXPECT_EQ(m().m_KVC_a_Flag, 1);
    EXPECT_EQ(m().m_Marks.HalfA, (model::Slot{0, 1}));
    EXPECT_EQ(m().m_Marks.HalfAPartnerCellId, 4002); // its second half belongs at (1, 1)
    for (int code : {4, 6}) {
        use(code);
        build("CTL c 0,0; KVC.a 0,0 0,1");
        EXPECT_EQ(m().Check_Logical_Data(), 0);
        EXPECT_EQ(m().m_KVC_a_Flag, 0) << code;
        EXPECT_EQ(m().m_Marks.HalfAPartnerCellId, 0) << code;
    }
}

// One load of the paths for the drive slot limit. The records need no physical place for the drive
// boxes, because the limit is about paths.
struct PathSlotCase {
    const char* name;
    int code;
    std::string records;
    int result; // Check_Drive_Num_1Path with the 360HDD setting off
};

class TavelSPathSlots : public ModelTest, public ::testing::WithParamInterface<PathSlotCase> {};

// 120 slots per path, or the controller box's slots more (144 or 132) on a path
// of exactly five KVC halves.
TEST_P(TavelSPathSlots, LimitOfThePath)
{
    const PathSlotCase& c = GetParam();
    use(c.code);
    build(c.records);
    EXPECT_EQ(m().Check_Drive_Num_1Path(), c.result) << layout();
}

// A KVC half or a KVQ fills 24 slots and a KVB 12. Five halves and two KVB boxes make 5 x 24 + 2 x
// 12 = 144, which code 2 allows and code 3, with its limit of 132, refuses. Six halves also make
// 144, but the higher limit needs exactly five, so 120 applies and the code is 6. On path 1 the
// controller adds 24 to its five halves and just reaches 144; one more KVB goes over. The KVD adds
// nothing to five KVQ boxes at 120.
INSTANTIATE_TEST_SUITE_P(
    Cases, TavelSPathSlots,
    ::testing::Values(
        PathSlotCase{"FiveHalvesAnd144Code2", 2, "CTL 1,0 0,0" + column("KVC.A", 0, 5, 1) + column("KVB", 0, 2, 6), 0},
        PathSlotCase{"FiveHalvesAnd144Code3", 3, "CTL 1,0 0,0" + column("KVC.A", 0, 5, 1) + column("KVB", 0, 2, 6), 6},
        PathSlotCase{"FiveHalvesAnd132Code3", 3, "CTL 1,0 0,0" + column("KVC.A", 0, 5, 1) + column("KVB", 0, 1, 6), 0},
        PathSlotCase{"SixHalves", 2, "CTL 1,0 0,0" + column("KVC.A", 0, 6, 1), 6},
        PathSlotCase{"FourHalvesAndTwoKvq", 2, "CTL 1,0 0,0" + column("KVC.A", 0, 4, 1) + column("KVQ", 0, 2, 5), 6},
        PathSlotCase{"ControllerAndFiveHalves", 2, "CTL 1,0 0,0" + column("KVC.B", 1, 5, 1), 0},
        PathSlotCase{"ControllerAndFiveHalvesAndAKvb", 2, "CTL 1,0 0,0" + column("KVC.B", 1, 5, 1) + "; KVB 1,6 -", 6},
        PathSlotCase{"KvdNotCounted", 2, "CTL 1,0 0,0" + column("KVQ", 0, 5, 1) + "; KVD 0,6 -", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, KorinPathSlotLimitIsHard)
{
    use(4);
    // Twelve KVQ boxes of 24 slots make 288, which is still accepted. One KVB more is refused with
    // 6, so the limit itself is allowed.
    build("CTL c 0,0" + column("KVQ", 0, 12));
    EXPECT_EQ(m().Check_Drive_Num_1Path(), 0);
    build("CTL c 0,0" + column("KVQ", 0, 12) + "; KVB 0,12 -");
    EXPECT_EQ(m().Check_Drive_Num_1Path(), 6);
    // No marks: the checks leave the counters alone.
    EXPECT_EQ(m().m_Marks.PathUsable[0], 0);
}

TEST_F(ModelTest, LumisPerPathBoxesLeaveKvfOut)
{
    // Check_1Path_Box_Max is called on the LUMIS class itself. The cast is to a reference, so it
    // throws std::bad_cast if the model chosen were of another class.
    model::CConstCtrl_LUMIS& lumis = dynamic_cast<model::CConstCtrl_LUMIS&>(use(6));
    // Fourteen boxes stand on the path, but the two KVF are left out and the twelve others are
    // allowed. With a KVD in their place the count is thirteen, which gives 48.
    build("CTL c 0,0" + column("KVQ", 0, 12) + column("KVF", 0, 2, 12));
    EXPECT_EQ(lumis.Check_1Path_Box_Max(), 0);
    build("CTL c 0,0" + column("KVQ", 0, 12) + column("KVD", 0, 1, 12));
    EXPECT_EQ(lumis.Check_1Path_Box_Max(), 48);
}

TEST_F(ModelTest, TavelSDriveCountForSave)
{
    // The save check of the setting off: five KVC boxes beside the controller alone.
    use(2);
    // Five pairs fill heights 1 to 5 on both paths. The std::string in the middle is needed
    // because two plain literals cannot be joined with a plus sign.
    build("CTL 1,0 0,0" +
          std::string("; KVC.A 0,1 -; KVC.B 1,1 -; KVC.A 0,2 -; KVC.B 1,2 -; KVC.A 0,3 -; KVC.B 1,3 -") +
          "; KVC.A 0,4 -; KVC.B 1,4 -; KVC.A 0,5 -; KVC.B 1,5 -");
    EXPECT_EQ(m().Check_Drive_Num_For_Save(), 0);
    // The same five pairs with one KVQ added, which takes the count over the limit and gives 5.
    build("CTL 1,0 0,0; KVQ 0,6 -; KVC.A 0,1 -; KVC.B 1,1 -; KVC.A 0,2 -; KVC.B 1,2 -; KVC.A 0,3 -; KVC.B 1,3 -"
          "; KVC.A 0,4 -; KVC.B 1,4 -; KVC.A 0,5 -; KVC.B 1,5 -");
    EXPECT_EQ(m().Check_Drive_Num_For_Save(), 5);
    // A first half whose partner is missing gives 99, so the fault in the pair is reported instead
    // of a count.
    build("CTL 1,0 0,0; KVC.A 0,1 -");
    EXPECT_EQ(m().Check_Drive_Num_For_Save(), 99);
}

// The limits of one model. minFirstRack is the smallest size allowed for rack 0, where the
// controller stands.
struct RackLimitCase {
    int code;
    int maxRacks;
    int minFirstRack;
    int paths;
};

class RackLimits : public ModelTest, public ::testing::WithParamInterface<RackLimitCase> {};

TEST_P(RackLimits, LimitsOfTheModel)
{
    const RackLimitCase& c = GetParam();
    use(c.code);
    int maxRacks = 0, maxSize = 0;
    // Both values come back through the arguments; the zeros before the call are not limits of any
    // model.
    m().GetRackLimits(maxRacks, maxSize);
    EXPECT_EQ(maxRacks, c.maxRacks);
    EXPECT_EQ(maxSize, 42);
    EXPECT_EQ(m().GetRackCount(), c.maxRacks); // the default: the maximum of 42 U racks
    EXPECT_EQ(m().GetRackUnitSize(c.maxRacks - 1), 42);
    EXPECT_EQ(m().GetPathCount(), c.paths);
    // With the default racks the list is already full, so adding one more is refused with 1,
    // although its number is the next in order and its size is allowed.
    EXPECT_EQ(m().AddRack(c.maxRacks, 42), 1);
    // Removing the last rack frees its number, so the next AddRack can use it again without
    // leaving a gap in the numbers.
    m().DeleteRack(c.maxRacks - 1);
    EXPECT_EQ(m().AddRack(c.maxRacks - 1, 20), 0);
    // One unit below the limit is refused for rack 0 and the limit itself is accepted. Rack 1 does
    // not hold the controller, so size 2 is enough for it in every model listed.
    EXPECT_EQ(m().CheckRackUnitSize(0, c.minFirstRack - 1), 2);
    EXPECT_EQ(m().CheckRackUnitSize(0, c.minFirstRack), 0);
    EXPECT_EQ(m().CheckRackUnitSize(1, 2), 0);
    EXPECT_EQ(m().CheckRackUnitSize(1, 43), 1);
}

// The TAVEL models accept a first rack of 2 units, KORIN and LUMIS need 5, in line with the room
// their controllers take in the rack checks.
INSTANTIATE_TEST_SUITE_P(Codes, RackLimits,
                         ::testing::Values(RackLimitCase{0, 2, 2, 1}, RackLimitCase{3, 3, 2, 2},
                                           RackLimitCase{4, 10, 5, 4}, RackLimitCase{6, 10, 5, 4}));

struct OptionCase {
    const char* value;
    int shown;
};

class Options : public ModelTest, public ::testing::WithParamInterface<OptionCase> {
protected:
    // OptionValue is shared by all the tests of the program. Loading the names again keeps a value
    // set here from reaching the tests that run later.
    void TearDown() override { model_testkit::loadNames(); }
};

// DUAL and 360HDD are offered unless the ini value is exactly "off".
TEST_P(Options, NotOffShows)
{
    const OptionCase& c = GetParam();
    // Both options get the same value, so that a model which read the wrong one of the two would
    // still have to hide the option it does not offer.
    OptionValue[OPTION_DUAL] = c.value;
    OptionValue[OPTION_360HDD] = c.value;
    // Code 0 offers only DUAL and code 2 only 360HDD. The option that a model lacks stays 0
    // whatever the ini value says.
    EXPECT_EQ(use(0).Get_Option_Dual(), c.shown);
    EXPECT_EQ(m().Get_Option_360HDD(), 0);
    EXPECT_EQ(use(2).Get_Option_360HDD(), c.shown);
    EXPECT_EQ(m().Get_Option_Dual(), 0);
    // KORIN offers none of the three options, so their sum must be 0 for each value.
    EXPECT_EQ(use(4).Get_Option_Dual() + m().Get_Option_360HDD() + m().Get_Option_DKB(), 0);
}

// The comparison is exact and case counts: "off" hides the options, while "OFF" still shows them.
INSTANTIATE_TEST_SUITE_P(Values, Options,
                         ::testing::Values(OptionCase{"on", 1}, OptionCase{"off", 0}, OptionCase{"ON", 1},
                                           OptionCase{"", 1}, OptionCase{"OFF", 1}));

TEST_F(ModelTest, LoadedKvdWithThe360HddOptionOff)
{
    use(2);
    // The KVD has a physical place only. This separates the two checks: the logical one cannot see
    // it, the other one can.
    build("CTL 1,0 0,0; KVD - 0,1");
    EXPECT_EQ(m().Check_KVD_360HDD_Logical(), 0);
    EXPECT_EQ(m().Check_KVD_360HDD(), 0); // the option is shown: KVD boxes may be loaded
    // The option is changed after the model was chosen, and the checks must follow it at once, so
    // they read the value when they are called.
    OptionValue[OPTION_360HDD] = "off";
    EXPECT_EQ(m().Check_KVD_360HDD_Logical(), 0); // no KVD on the logical side
    EXPECT_EQ(m().Check_KVD_360HDD(), 1);
    // Now the KVD has a logical place only, and the logical check reports it.
    build("CTL 1,0 0,0; KVD 0,1 -");
    EXPECT_EQ(m().Check_KVD_360HDD_Logical(), 1);
    // The option must be put back by hand here, since this fixture does not do it after the test.
    model_testkit::loadNames();
}

// One cell of the dialog and the set of kinds offered for it. With physical 0, x is a path and
// height a logical height; with physical 1, x is a rack and height a position in it.
struct KindSetCase {
    const char* name;
    int code;
    int hdd360;
    std::string records;
    int x, height, physical;
    int kindRow; // kind of the cell as the dialog passes it; -1 = none
    int expected;
};

class KindSets : public ModelTest, public ::testing::WithParamInterface<KindSetCase> {};

TEST_P(KindSets, SetOfTheCell)
{
    const KindSetCase& c = GetParam();
    use(c.code).m_TAVELS_360HDD = c.hdd360;
    build(c.records);
    // A negative row must not be used to look up a name, so it becomes an empty kind, as for a
    // cell without a box.
    const std::string kind = c.kindRow < 0 ? std::string() : model_testkit::boxName(c.kindRow);
    EXPECT_EQ(m().GetSelectKindSet(c.x, c.height, c.physical, kind), c.expected) << layout();
}

// These three names also stand in drive_slot_cables_test.cpp with other records. The unnamed
// namespaces keep each set within its own file.
constexpr const char* kXs = "CTL 0,0 0,0; KVQ 0,1 0,1";
constexpr const char* kS = "CTL 1,0 0,0; KVQ 0,1 0,1";
constexpr const char* kQz = "CTL c 0,0; KVQ 0,0 0,1";

// The controller's cell gives set 2 on either side. Without a controller, the empty position 0 of
// rack 0 gives 2 as well, so that one can be placed there, while a cell holding a box gives the
// box set. In TAVEL S with the setting off, the kind in the cell matters: a KVQ gives 0 but a KVD
// already there gives 4, the same set as with the setting on. In KORIN and LUMIS the logical cell
// (0, 0) is an ordinary box cell, as their controller stands off the paths.
INSTANTIATE_TEST_SUITE_P(
    Cells, KindSets,
    ::testing::Values(
        KindSetCase{"XsControllerCell", 0, 0, kXs, 0, 0, 0, -1, 2},
        KindSetCase{"XsDriveCell", 0, 0, kXs, 0, 3, 0, -1, 1},
        KindSetCase{"XsRack0Controller", 0, 0, kXs, 0, 0, 1, -1, 2},
        KindSetCase{"XsRack0Box", 0, 0, kXs, 0, 1, 1, -1, 1}, KindSetCase{"XsRack1", 0, 0, kXs, 1, 0, 1, -1, 1},
        KindSetCase{"XsNoControllerEmptyCell", 0, 0, "KVQ 0,1 0,1", 0, 0, 1, -1, 2},
        KindSetCase{"XsNoControllerBoxCell", 0, 0, "KVQ 0,1 0,1", 0, 1, 1, -1, 1},
        KindSetCase{"SControllerCell", 2, 0, kS, 1, 0, 0, -1, 2},
        KindSetCase{"SDriveCellOff", 2, 0, kS, 0, 1, 0, BOX_KVQ, 0},
        KindSetCase{"SKvdCellOff", 2, 0, kS, 0, 1, 0, BOX_KVD, 4},
        KindSetCase{"SDriveCellOn", 2, 1, kS, 0, 1, 0, BOX_KVQ, 4},
        KindSetCase{"SRack0Controller", 2, 0, kS, 0, 0, 1, -1, 2}, KindSetCase{"SRack0Box", 2, 1, kS, 0, 1, 1, -1, 4},
        KindSetCase{"SRack2", 2, 0, kS, 2, 0, 1, -1, 0}, KindSetCase{"KorinLogical", 4, 0, kQz, 0, 0, 0, -1, 6},
        KindSetCase{"KorinRack0Controller", 4, 0, kQz, 0, 0, 1, -1, 2},
        KindSetCase{"KorinRack0Box", 4, 0, kQz, 0, 1, 1, -1, 6}, KindSetCase{"KorinRack1", 4, 0, kQz, 1, 0, 1, -1, 6},
        KindSetCase{"KorinNoControllerEmptyCell", 4, 0, "KVQ 0,0 0,1", 0, 0, 1, -1, 2},
        KindSetCase{"LumisLogical", 6, 0, kQz, 0, 0, 0, -1, 8},
        KindSetCase{"LumisRack0Controller", 6, 0, kQz, 0, 0, 1, -1, 2},
        KindSetCase{"LumisRack0Box", 6, 0, kQz, 0, 1, 1, -1, 8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, BoxKindSets)
{
    EXPECT_EQ(use(0).GetBoxKindSet(), 0);
    EXPECT_EQ(use(2).GetBoxKindSet(), 1);
    // Set on the model chosen in the line above; the set must change from 1 to 3 without choosing
    // the model again.
    m().m_TAVELS_360HDD = 1;
    EXPECT_EQ(m().GetBoxKindSet(), 3);
    EXPECT_EQ(use(4).GetBoxKindSet(), 2);
    EXPECT_EQ(use(6).GetBoxKindSet(), 5);
}

TEST_F(ModelTest, ControllerSerialNumber)
{
    use(2);
    // A newly chosen model already has a controller with serial number SN1, so no build is needed
    // first.
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "SN1");
    build("CTL - 0,0 sn=X9; KVQ 0,1 0,1"); // no controller at (1, 0): found in rack 0
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "X9");
    // A KVQ takes both places where a controller is looked for, logical (1, 0) and the bottom of
    // rack 0. Its serial number X9 must not be given as the controller's, so the kind has to be
    // compared as well as the place.
    build("KVQ 1,0 0,0 sn=X9");
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "");
    use(0);
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "SN1");
    use(6);
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "SN1");
    std::vector<model::ConstData> backup;
    // Only the controller is backed up. LUMIS keeps it off the paths, which is why its path is
    // OFF_PATH and not a number from 0.
    m().Backup_BaseUnit(backup);
    ASSERT_EQ(backup.size(), 1u);
    EXPECT_EQ(backup[0].L_PathNo, model::OFF_PATH);
}

// Stored places from a hand-edited file that no walk reaches: every operation
// stays within the lists and gives a code, or the internal failure.
TEST_F(ModelTest, StoredPlacesOutOfRangeAreNeverIndexes)
{
    // Each record breaks a different bound: a path or height past the end, a negative height, a
    // rack that does not exist, a position beyond the rack. The controller and the lone "a" are in
    // order, so the checks do not stop at a missing controller.
    const char* hostile = "CTL c 0,0; KVQ 7,30 9,40; KVC.A 3,-5 -; KVB -1,-1 0,1; KVC.B 25,25 30,3; KVF 2,2 2,99; "
                          "KVD -7,0 -3,-3; KVC.a 0,0 0,2";
    for (int code : {0, 1, 2, 3, 4, 6}) {
        SCOPED_TRACE(code);
        for (int hdd : {0, 1}) {
            use(code).m_TAVELS_360HDD = hdd;
            build(hostile);
            // Only ModelInternalError is accepted as an answer. Any other exception, such as
            // std::out_of_range from a list, leaves the lambda and fails the test.
            auto run = [&](auto&& op) {
                try {
                    op();
                } catch (const model::ModelInternalError&) {}
            };
            run([&] { m().Check_Logical_Data(); });
            run([&] { m().Check_Physical_Data(); });
            run([&] { m().Check_Logical_Data_Phy(); });
            run([&] { m().Check_Drive_Num_Array_slot(); });
            run([&] { m().Check_Drive_Num_Path_slot(); });
            run([&] { m().Check_Drive_Num_1Path(); });
            run([&] { m().Check_Drive_Num_For_Save(); });
            run([&] { m().Check_LP_Data_Base({1, 1, 1, 1, 1, 1, 1}); });
            // The records are built again because the checks before may have changed them, and the
            // cable counts have to meet the bad places as well.
            build(hostile);
            // The loops begin one below the first rack and position, so that -1, the value of a
            // cleared selection, is tried too. They pass the cell on as it is, without a check of
            // their own.
            for (int r = -1; r < 4; ++r)
                for (int pos = -1; pos < 22; ++pos) {
                    run([&] { m().GetENC_SelectDrive_Cable_Path(r, pos, 0); });
                    run([&] { m().GetENC_SelectDrive_Cable_Rack(r, pos, 0); });
                    run([&] { m().GetSelectKindSet(r, pos, 1, ""); });
                }
            // Runs from one before the first path to one past the last path of a four-path model;
            // for the smaller models more of these numbers lie outside.
            for (int p = -1; p < 5; ++p) run([&] { m().GetENC_CableNum(p); });
            run([&] { m().GetENC_CableNum_CTL(1); });
            run([&] { m().GetENC_BetweenRack(0); });
            run([&] { m().Create_UnitID_for_Physical(); });
            run([&] { m().Create_UnitID_for_Logical(); });
            run([&] { m().Create_Physical_Data(); });
            // Create_Physical_Data may have given the records new places, so the hostile ones are
            // put back before the logical side is derived from them.
            build(hostile);
            run([&] { m().Create_Logical_Data(); });
            // Whatever the operations did or gave up on, no record may be left with a rack number
            // of 100 or more.
            for (const model::ConstData& rec : m().records()) EXPECT_LT(rec.P_RackNo, 100) << layout();
        }
    }
}

// A file's records are put in one by one; a KVC half the file stores at a place off
// the paths, even at the ends of int, has no logical partner to take along.
TEST_F(ModelTest, FileRecordsOffThePathsArePutInSafely)
{
    // One code for each model class, so that one, two and four paths are all tried with the same
    // places.
    for (int code : {0, 2, 4, 6}) {
        SCOPED_TRACE(code);
        use(code);
        build("");
        // The records come in twos on one logical place: first a KVC half, then a plain box that
        // replaces it. Replacing a half makes the setter look for its partner, one slot up for an
        // A and one slot down for a B, and from these places that step would pass the ends of int.
        // Each half must go alone, so three of the six records are left, the plain boxes in the
        // order they came.
        for (const char* r : {"KVC.A 0,2147483647 0,1", "KVQ 0,2147483647 0,2", "KVC.B -2147483648,-2147483648 0,3",
                              "KVB -2147483648,-2147483648 0,4", "KVC.A 2147483647,5 0,5", "KVQ 2147483647,5 0,6"})
            m().Set_Logical_Data(model_testkit::rec(r, model::controllerRowOf(code)));
        EXPECT_EQ(describe(), "KVQ 0,2147483647 0,2; KVB -2147483648,-2147483648 0,4; KVQ 2147483647,5 0,6")
            << layout();
    }
}

} // namespace
} // namespace model_test
