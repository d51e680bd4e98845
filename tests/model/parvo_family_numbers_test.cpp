// PARVO and SORNA: unit numbering, kind sets, options, rack limits and the
// cable counts of the wiring diagrams.
#include <gtest/gtest.h>

#include "model/const_ctrl_sorna.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// ---------------------------------------------------------------- numbering

struct NumberCase {
    // The name becomes the last part of the test's name, so it has to be unique in the list and
    // may hold only letters and digits.
    const char* name;
    int code;
    ModelSetup options;
    bool physical; // Create_UnitID_for_Physical, else Create_UnitID_for_Logical_QZ
    // Each record reads as kind, logical place (path,height), physical place (rack,unit) and an
    // optional unit number after #. A "-" stands for a side without a place, and "c" for the
    // controller's logical place off the paths.
    std::string config;
    // The same records in the same order after the pass. A record the pass leaves alone must still
    // show the number it came with.
    std::string expected;
};

class Numbering : public ModelTest, public ::testing::WithParamInterface<NumberCase> {};

// Only one of the two numbering passes runs per case, on records that may already carry numbers. A
// difference from the config is therefore the work of that pass alone.
TEST_P(Numbering, GivesTheNumbers)
{
    const NumberCase& c = GetParam();
    use(c.code, c.options);
    build(c.config);
    if (c.physical)
        m().Create_UnitID_for_Physical();
    else
        m().Create_UnitID_for_Logical_QZ();
    EXPECT_EQ(describe(true), c.expected) << layout();
}

// The preset numbers 77 and 90 to 93 show which records a pass touches. Paths 0 and 1 count from
// #00, and paths 4 and 5 from #24. The logical pass of PARVO H without DKB leaves #90 and #92 on
// paths 4 and 5, while the physical passes number those paths even without DKB. The last box has
// no physical place, so the physical passes leave its #93.
const char* kEightPaths = "CTL c 0,0 #77; KVQ 4,0 0,1 #90; KVQ 0,0 0,2 #91; KVQ 5,0 0,3 #92; KVQ 1,0 - #93";
// Path 0 counts from #00 and path 2 from #24, each upwards by height, so (2,1) gets #25 and (0,1)
// gets #01. The last box has no logical place: the logical pass skips it, and the physical pass
// gives it #02, the next number after those of path 0. The physical pass of SORNA M also removes
// the controller's #77, which the logical pass keeps.
const char* kTwoGroups = "CTL c 0,0 #77; KVQ 2,0 0,1; KVQ 0,0 0,2; KVQ 2,1 0,3; KVQ 0,1 0,4; KVQ - 0,5";

// PARVO M shows how the two orders differ. The physical pass follows the racks, so the box at
// (1,0) in unit 1 gets #00 before the box at (0,0) in unit 2. The logical pass takes all paths at
// one height before the next height: (0,0), (1,0), then (0,1). Where the controller stands on the
// path it is numbered too and takes #00, so the first drive box gets #01.
INSTANTIATE_TEST_SUITE_P(
    Cases, Numbering,
    ::testing::Values(
        NumberCase{"ParvoHLogicalWithoutDkb",
                   13,
                   {},
                   false,
                   kEightPaths,
                   "CTL c 0,0 #77; KVQ 4,0 0,1 #90; KVQ 0,0 0,2 #00; KVQ 5,0 0,3 #92; KVQ 1,0 - #01"},
        NumberCase{"ParvoHLogicalDkb", 13, kDkb, false, kEightPaths,
                   "CTL c 0,0 #77; KVQ 4,0 0,1 #24; KVQ 0,0 0,2 #00; KVQ 5,0 0,3 #25; KVQ 1,0 - #01"},
        NumberCase{"ParvoHPhysical",
                   13,
                   {},
                   true,
                   kEightPaths,
                   "CTL c 0,0 #77; KVQ 4,0 0,1 #24; KVQ 0,0 0,2 #00; KVQ 5,0 0,3 #25; KVQ 1,0 - #93"},
        NumberCase{"SornaHLogicalDkb", 14, kDkb, false, kEightPaths,
                   "CTL c 0,0 #77; KVQ 4,0 0,1 #24; KVQ 0,0 0,2 #00; KVQ 5,0 0,3 #25; KVQ 1,0 - #01"},
        NumberCase{"SornaHPhysical",
                   14,
                   {},
                   true,
                   kEightPaths,
                   "CTL c 0,0 #77; KVQ 4,0 0,1 #24; KVQ 0,0 0,2 #00; KVQ 5,0 0,3 #25; KVQ 1,0 - #93"},
        NumberCase{"ParvoMPhysicalInRackOrder",
                   11,
                   {},
                   true,
                   "CTL c 0,0 #77; KVQ 1,0 0,1; KVF 0,0 0,2",
                   "CTL c 0,0 #77; KVQ 1,0 0,1 #00; KVF 0,0 0,2 #01"},
        NumberCase{"ParvoMLogical",
                   12,
                   {},
                   false,
                   "CTL c 0,0 #77; KVQ 0,1 0,1; KVF 0,0 0,2; KVQ 1,0 0,3",
                   "CTL c 0,0 #77; KVQ 0,1 0,1 #02; KVF 0,0 0,2 #00; KVQ 1,0 0,3 #01"},
        NumberCase{"SornaMLogicalByGroup",
                   15,
                   {},
                   false,
                   kTwoGroups,
                   "CTL c 0,0 #77; KVQ 2,0 0,1 #24; KVQ 0,0 0,2 #00; KVQ 2,1 0,3 #25; KVQ 0,1 0,4 #01; KVQ - 0,5"},
        NumberCase{"SornaMPhysicalByGroup",
                   15,
                   {},
                   true,
                   kTwoGroups,
                   "CTL c 0,0; KVQ 2,0 0,1 #24; KVQ 0,0 0,2 #00; KVQ 2,1 0,3 #25; KVQ 0,1 0,4 #01; KVQ - 0,5 #02"},
        NumberCase{"ParvoSNumbersTheController",
                   7,
                   {},
                   true,
                   "CTL 0,0 0,0 #77; KVQ 0,1 0,1",
                   "CTL 0,0 0,0 #00; KVQ 0,1 0,1 #01"},
        NumberCase{"ParvoSLogical",
                   9,
                   {},
                   false,
                   "CTL 0,0 0,0 #77; KVQ 0,1 1,0; KVF 0,2 0,1",
                   "CTL 0,0 0,0 #00; KVQ 0,1 1,0 #01; KVF 0,2 0,1 #02"},
        NumberCase{"SornaSPhysical",
                   16,
                   {},
                   true,
                   "CTL 0,0 0,0; KVG 0,2 1,0; KVQ 0,1 0,1",
                   "CTL 0,0 0,0 #00; KVG 0,2 1,0 #02; KVQ 0,1 0,1 #01"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- per model

struct ModelCase {
    int code;
    // minFirstRack is the smallest size accepted for rack 0, in units. The two kind sets are the
    // plain numbers the model returns: boxKindSet for the model as a whole, driveKindSet for a
    // cell that takes a drive box.
    int paths, maxRacks, minFirstRack, boxKindSet, driveKindSet;
};

class PerModel : public ModelTest, public ::testing::WithParamInterface<ModelCase> {};

TEST_P(PerModel, LayoutRacksAndKindSets)
{
    const ModelCase& c = GetParam();
    use(c.code, {.defaults = false});
    m().Create_LP_Data_Default("");
    EXPECT_EQ(m().GetPathCount(), c.paths);
    int maxRacks = 0, maxSize = 0;
    m().GetRackLimits(maxRacks, maxSize);
    EXPECT_EQ(maxRacks, c.maxRacks);
    EXPECT_EQ(maxSize, 42);
    EXPECT_EQ(m().GetRackCount(), c.maxRacks); // the default racks, 42 U each
    EXPECT_EQ(m().GetRackUnitSize(c.maxRacks - 1), 42);
    // The default configuration already has the maximum number of racks, so one more is turned
    // down with 1.
    EXPECT_EQ(m().AddRack(c.maxRacks, 42), 1);
    // The minimum binds rack 0 only. With a minimum of 4, rack 0 accepts 4 and answers 2 for a
    // size of 3, while rack 1 accepts 3. A size above 42 gives 1.
    EXPECT_EQ(m().CheckRackUnitSize(0, c.minFirstRack), 0);
    EXPECT_EQ(m().CheckRackUnitSize(0, c.minFirstRack - 1), 2);
    EXPECT_EQ(m().CheckRackUnitSize(1, c.minFirstRack - 1), 0);
    EXPECT_EQ(m().CheckRackUnitSize(1, 43), 1);
    EXPECT_EQ(m().GetBoxKindSet(), c.boxKindSet);

    // A model with a single path keeps its controller at logical place (0,0); the others keep it
    // off the paths.
    const bool onPath = c.paths == 1;
    // The controller's own cell, a drive box's cell, an empty cell, another rack.
    EXPECT_EQ(m().GetSelectKindSet(0, 0, 1, ""), 2);
    EXPECT_EQ(m().GetSelectKindSet(0, 5, 1, ""), c.driveKindSet);
    EXPECT_EQ(m().GetSelectKindSet(1, 0, 1, ""), c.driveKindSet);
    // With 0 as the third argument the pair is a logical place, with 1 a physical one. Logical
    // (0,0) belongs to the controller only in the single-path models; elsewhere it is the first
    // drive box's place.
    EXPECT_EQ(m().GetSelectKindSet(0, 0, 0, ""), onPath ? 2 : c.driveKindSet);
    EXPECT_EQ(m().GetSelectKindSet(0, 1, 0, ""), c.driveKindSet);
    // Without a controller in rack 0, its empty cells offer the controller.
    build("KVQ - 0,1");
    EXPECT_EQ(m().GetSelectKindSet(0, 0, 1, ""), 2);
    EXPECT_EQ(m().GetSelectKindSet(0, 1, 1, ""), c.driveKindSet);
    EXPECT_EQ(m().GetSelectKindSet(0, 2, 1, ""), 2);
}

// For example, code 13 has 8 paths, at most 10 racks, a first rack of at least 4 units, box kind
// set 5 and drive kind set 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, PerModel,
    ::testing::Values(ModelCase{7, 1, 2, 2, 7, 9}, ModelCase{8, 1, 2, 2, 7, 9}, ModelCase{9, 1, 2, 2, 6, 8},
                      ModelCase{10, 1, 2, 2, 6, 8}, ModelCase{11, 2, 10, 4, 5, 8}, ModelCase{12, 2, 10, 4, 5, 8},
                      ModelCase{13, 8, 10, 4, 5, 8}, ModelCase{14, 8, 10, 4, 8, 10}, ModelCase{15, 4, 10, 4, 8, 10},
                      ModelCase{16, 1, 2, 2, 9, 10}, ModelCase{17, 1, 2, 2, 9, 10}, ModelCase{18, 1, 2, 2, 9, 10},
                      ModelCase{19, 1, 2, 2, 9, 10}, ModelCase{20, 1, 2, 2, 10, 11}, ModelCase{21, 1, 2, 2, 10, 11},
                      ModelCase{22, 1, 2, 2, 0, 1}, ModelCase{23, 1, 2, 2, 0, 1}),
    [](const auto& info) { return "Code" + std::to_string(info.param.code); });

// DKB and C1DBEXT are on only for exactly "on"; only the 8-path models offer DKB.
TEST_F(ModelTest, OptionSwitches)
{
    struct Case {
        const char* value;
        int on;
    };
    for (const Case& c : {Case{"on", 1}, Case{"off", 0}, Case{"ON", 0}, Case{"", 0}}) {
        for (int code : {13, 14, 11, 15, 7, 20}) {
            use(code);
            // Set after use(), so the getter must follow the current option value and not one kept
            // from the setup.
            OptionValue[OPTION_DKB] = c.value;
            EXPECT_EQ(m().Get_Option_DKB(), code == 13 || code == 14 ? c.on : 0) << code << ' ' << c.value;
        }
        // Get_Option_C1DBEXT is called through the concrete class. If code 22 built another class,
        // the reference cast would throw and fail the test.
        auto& xs = dynamic_cast<model::CConstCtrl_SORNAS_XS&>(use(22));
        OptionValue[OPTION_C1DBEXT] = c.value;
        EXPECT_EQ(xs.Get_Option_C1DBEXT(), c.on) << c.value;
    }
}

TEST_F(ModelTest, ControllerSerialFromItsPlace)
{
    use(13);
    // The controller sits in unit 3, so a lookup that tried only unit 0 of the rack would miss it.
    build("CTL c 0,3 sn=A1; KVQ 0,0 0,1");
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "A1");
    build("CTL - 0,3 sn=A2; KVQ - 0,1"); // logical side cleared: found in rack 0
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "A2");
    use(9);
    build("CTL 0,0 0,0 sn=B1");
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "B1");
    // Holding the place is not enough: the record there must be a controller. The one in rack 0 is
    // not used instead, because this model looks at the logical place.
    build("KVQ 0,0 0,1; CTL - 0,0 sn=B2"); // another kind at the controller's place
    EXPECT_EQ(m().Get_BaseUnit_SerialNo(), "");
}

TEST_F(ModelTest, BackupKeepsTheControllerOnce)
{
    // One model with the controller off the paths and one with it on the path.
    for (int code : {13, 7}) {
        use(code, {.defaults = false});
        m().Create_LP_Data_Default("S");
        std::vector<model::ConstData> backup;
        EXPECT_EQ(m().Backup_ConstData(backup, 0), 0);
        // Code 13 starts with two records, the controller and one drive box. A controller saved
        // twice would make three.
        EXPECT_EQ(backup.size(), m().records().size()) << code;
        EXPECT_EQ(backup.front().Kind, model_testkit::ctlName(row())) << code;
    }
}

// ---------------------------------------------------------------- cables

// Eight paths with DKB: paths 0, 1, 4 and 5 used; racks 0 and 1.
TEST_F(ModelTest, CablesWithTheControllerOffThePaths)
{
    for (int code : {13, 14}) {
        use(code, kDkb);
        // Path 0 runs from rack 0 into rack 1, path 4 lies wholly in rack 1, and paths 1 and 5
        // stay in rack 0 with the controller.
        build("CTL c 0,0; KVQ 0,0 0,1; KVQ 1,0 0,2; KVQ 0,1 1,0; KVQ 4,0 1,1; KVQ 4,1 1,2; KVQ 5,0 0,3");
        // Two cables per box: path 0 holds two boxes and gives 4, path 1 holds one and gives 2.
        EXPECT_EQ(m().GetENC_CableNum(0), 4) << code;
        EXPECT_EQ(m().GetENC_CableNum(1), 2);
        EXPECT_EQ(m().GetENC_CableNum(2), 0);
        EXPECT_EQ(m().GetENC_CableNum(4), 4);
        // Two for paths 0 and 1 and two for paths 4 and 5. The second boxes on paths 0 and 4 add
        // nothing.
        EXPECT_EQ(m().GetENC_CableNum_CTL(0), 4); // paths 0 to 3, then paths 4 to 7
        // Two links cross from rack 0 to rack 1, (0,0) to (0,1) and the controller to (4,0), with
        // two cables each.
        EXPECT_EQ(m().GetENC_BetweenRack(0), 4);
        // The selected unit is given by its physical cell. The controller feeds four used paths
        // with two cables each; 2 of these 8 leave its rack, those to (4,0).
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(0, 0, 0), 8); // the controller
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Rack(0, 0, 0), 2);
        // Two cables come from the controller below and two go on to (0,1). Only the latter leave
        // the rack.
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(0, 1, 0), 4); // (0, 0)
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Rack(0, 1, 0), 2);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(1, 0, 0), 2); // (0, 1), the top of its path
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Rack(1, 0, 0), 2);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Rack(1, 2, 0), 0); // (4, 1), below it in its rack
        // An empty cell and a cell outside the racks both give 0.
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(5, 5, 0), 0);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(-1, -1, 0), 0);
    }
}

// Where the controller count stops: PARVO M at the first empty place, SORNA M never.
TEST_F(ModelTest, ControllerCablesOfTheTwoAndFourPathModels)
{
    use(11);
    build("CTL c 0,0; KVQ 0,0 0,1; KVQ 0,1 0,2");
    // The count goes across the paths height by height. (0,0) counts, the empty (1,0) ends it, and
    // (0,1) is never reached.
    EXPECT_EQ(m().GetENC_CableNum_CTL(0), 1);
    EXPECT_EQ(m().GetENC_CableNum(0), 4);
    use(15);
    build("CTL c 0,0; KVQ 0,0 0,1; KVQ 1,0 0,2; KVQ 3,0 0,3; KVG 0,1 0,4");
    // All four boxes count although (2,0) is empty. The selected controller gives 6 instead: two
    // cables for each of the three used paths, as (0,1) hangs on (0,0).
    EXPECT_EQ(m().GetENC_CableNum_CTL(0), 4);
    EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(0, 0, 0), 6);
}

// A controller record that a file puts on a path: PARVO M and SORNA M cable
// only the drive boxes, PARVO H every record up to the first empty place.
TEST_F(ModelTest, ControllerRecordOnAPath)
{
    struct Case {
        int code, path1, ctl;
    };
    // The controller count is 2 for each model, but by different ways. PARVO M and SORNA M count
    // the two drive boxes and pass over the record at (1,0). PARVO H counts (0,0) and that record,
    // then stops at the empty (2,0).
    for (const Case& c : {Case{11, 0, 2}, Case{15, 0, 2}, Case{13, 2, 2}}) {
        use(c.code);
        build("CTL c 0,0; KVQ 0,0 0,1; CTL 1,0 0,2; KVQ 0,1 0,3");
        EXPECT_EQ(m().GetENC_CableNum(0), 4) << c.code;
        EXPECT_EQ(m().GetENC_CableNum(1), c.path1) << c.code;
        EXPECT_EQ(m().GetENC_CableNum_CTL(0), c.ctl) << c.code;
    }
}

// One path with the controller at its foot: the controller is the unit at (0, 0).
TEST_F(ModelTest, CablesWithTheControllerOnThePath)
{
    for (int code : {9, 18}) {
        use(code);
        build("CTL 0,0 0,0; KVQ 0,1 0,1; KVF 0,2 1,0; KVQ 0,3 1,1");
        // Three drive boxes with two cables each; the controller at the foot adds none of its own.
        EXPECT_EQ(m().GetENC_CableNum(0), 6) << code;
        EXPECT_EQ(m().GetENC_CableNum_CTL(0), 3);
        // Only the link from (0,1) to (0,2) changes racks.
        EXPECT_EQ(m().GetENC_BetweenRack(0), 2);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(0, 0, 0), 2);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Rack(0, 0, 0), 0);
        // The box at (0,2) has a neighbour below and one above, so 4 cables. Only the lower link
        // crosses racks, which gives 2 for the rack count.
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(1, 0, 0), 4);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Rack(1, 0, 0), 2);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(1, 1, 0), 2);
        EXPECT_EQ(m().GetENC_SelectDrive_Cable_Path(1, 5, 0), 0);
        EXPECT_EQ(m().Get_SelDrive_CablePath_Sub(0, 1), 0);
        EXPECT_EQ(m().Get_SelDrive_CableRack_Sub(0, 1, 1), 0);
    }
}

} // namespace
} // namespace model_test
