// TAVEL MH: deriving each side from the other, numbering, kind sets, cable counts.
#include <gtest/gtest.h>

#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// The second half of a KVC box shares its first half's place: the next box
// takes the following position, with no gap.
TEST_F(MhTest, SecondHalfTakesNoPositionOfItsOwn)
{
    build("CTL c -; KVC.A 0,0 -; KVC.B 1,0 -; KVQ 2,0 -");
    m.Create_Physical_Data();
    EXPECT_EQ(describe(), "CTL c 0,0; KVC.A 0,0 0,1; KVC.B 1,0 0,1; KVQ 2,0 0,2") << layout();
}

TEST_F(MhTest, PhysicalSideStopsWhereNoRackIsLeft)
{
    racks({5, 1});
    build("CTL c -; KVQ 0,0 -; KVQ 1,0 -; KVB 2,0 -");
    m.Create_Physical_Data();
    EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1; KVQ 1,0 -; KVB 2,0 -") << layout();
}

TEST_F(MhTest, LogicalSideFromThePhysicalLayout)
{
    build("KVQ - 0,1; KVC.B - 0,2; CTL - 0,0; KVC.A - 0,2; KVD - 1,0; KVC.a 3,3 1,1; KVE - 1,2");
    EXPECT_EQ(m.Create_Logical_Data(), 0);
    EXPECT_EQ(describe(),
              "KVQ 0,0 0,1; KVC.B 2,0 0,2; CTL c 0,0; KVC.A 1,0 0,2; KVD 3,0 1,0; KVC.a 3,3 1,1; KVE 0,1 1,2")
        << layout();

    build("CTL - 0,0; KVC.A - 0,1");
    EXPECT_EQ(m.Create_Logical_Data(), 99);
}

TEST_F(MhTest, ControllerOnlyModePutsBackTheControllerAlone)
{
    m.m_CtlOnlyFlag = 1;
    build("KVQ - 0,1; KVB - 1,0");
    EXPECT_EQ(m.Create_Logical_Data(), 0);
    EXPECT_EQ(describe(true), "CTL c 0,0; KVQ - 0,1; KVB - 1,0");

    build("KVQ - 0,0; CTL - 0,2 #05 sn=X; CTL - 0,3");
    EXPECT_EQ(m.Create_Logical_Data(), 0);
    EXPECT_EQ(describe(true), "KVQ - 0,0; CTL c 0,2; CTL - 0,3");
}

TEST_F(MhTest, PhysicalNumberingLeavesTheControllerWithout)
{
    build("CTL c 0,0 #77; KVQ 0,0 0,1; KVC.B 2,0 0,2; KVC.A 1,0 0,2; KVB 3,0 1,0");
    m.m_Marks.path(3).UnitID = "#02";
    m.m_Marks.array().UnitID = "#00";
    m.Create_UnitID_for_Physical();
    EXPECT_EQ(describe(true), "CTL c 0,0; KVQ 0,0 0,1 #00; KVC.B 2,0 0,2 #01; KVC.A 1,0 0,2 #01; KVB 3,0 1,0 #02");
    EXPECT_EQ(m.m_Marks.path(3).PhysiCellId, model::physicalCellId(1, 0));
    EXPECT_EQ(m.m_Marks.array().PhysiCellId, model::physicalCellId(0, 1));
}

TEST_F(MhTest, KindSetsOfTheCells)
{
    const struct {
        const char* start;
        int x, height, physical;
        int result;
    } cases[] = {
        {"KVQ - 0,0; CTL - 0,1; KVB - 0,3", 0, 1, 1, 2},
        {"KVQ - 0,0; CTL - 0,1; KVB - 0,3", 0, 0, 1, 7},
        {"KVQ - 0,0; CTL - 0,1; KVB - 0,3", 0, 3, 1, 7},
        {"KVQ - 0,0; CTL - 0,1; KVB - 0,3", 1, 1, 1, 7},
        {"KVQ - 0,0; CTL - 0,1; KVB - 0,3", 0, 1, 0, 7},
        {"KVQ - 0,0", 0, 0, 1, 7},
        {"KVQ - 0,0", 0, 2, 1, 2},
    };
    for (const auto& c : cases) {
        build(c.start);
        EXPECT_EQ(m.GetSelectKindSet(c.x, c.height, c.physical, ""), c.result)
            << c.start << " at " << c.x << ',' << c.height;
    }
}

TEST_F(MhTest, ControllerSerialNumberAndBackup)
{
    build("KVQ c 0,0 sn=A; CTL - 0,1 sn=B");
    EXPECT_EQ(m.Get_BaseUnit_SerialNo(), "");
    build("KVQ 0,0 0,1; CTL - 0,2 sn=B");
    EXPECT_EQ(m.Get_BaseUnit_SerialNo(), "B");
    build("KVQ 0,0 0,1; CTL c 0,0 sn=C");
    EXPECT_EQ(m.Get_BaseUnit_SerialNo(), "C");
    std::vector<model::ConstData> backup;
    m.Backup_BaseUnit(backup);
    ASSERT_EQ(backup.size(), 1u);
    EXPECT_EQ(backup[0].SerialNo, "C");
    EXPECT_EQ(backup[0].L_PathNo, -2);
}

class MhCables : public MhTest {
protected:
    // Two racks: the KVC box and the boxes of height 1 stand in rack 1.
    MhCables()
    {
        racks({9, 42});
        build("CTL c 0,0; KVQ 0,0 0,1; KVB 1,0 0,2; KVC.A 2,0 1,0; KVC.B 3,0 1,0; KVE 0,1 1,1; KVQ 1,1 1,2");
    }
};

TEST_F(MhCables, CountsOfTheWholeConfiguration)
{
    EXPECT_EQ(m.GetENC_CableNum(0), 4);
    EXPECT_EQ(m.GetENC_CableNum(1), 4);
    EXPECT_EQ(m.GetENC_CableNum(2), 2);
    EXPECT_EQ(m.GetENC_CableNum(3), 2);
    EXPECT_EQ(m.GetENC_CableNum_CTL(0), 6);
    EXPECT_EQ(m.GetENC_CableNum_CTL(1), 6);
    EXPECT_EQ(m.GetENC_BetweenRack(0), 8);
}

TEST_F(MhCables, CountsOfTheSelectedBox)
{
    const struct {
        int rack, pos;
        int path, rackCables;
    } cases[] = {
        {0, 0, 8, 4},   // the controller: every path starts there; the KVC halves start in rack 1
        {0, 1, 4, 2},   // KVQ at the bottom of path 0, with the KVE of rack 1 above it
        {1, 0, 4, 4},   // the KVC box: both halves, each at the bottom of its path
        {1, 2, 2, 2},   // KVQ of path 1 height 1, over the KVB of rack 0
        {1, 5, 0, 0},   // nothing there
        {-1, -1, 0, 0}, // what the wiring views ask to clear their display
    };
    for (const auto& c : cases) {
        EXPECT_EQ(m.GetENC_SelectDrive_Cable_Path(c.rack, c.pos, 0), c.path) << c.rack << ',' << c.pos << '\n'
                                                                             << layout();
        EXPECT_EQ(m.GetENC_SelectDrive_Cable_Rack(c.rack, c.pos, 0), c.rackCables) << c.rack << ',' << c.pos;
    }
}

// Walking a path ends at its first empty height; the walk across paths at the first empty place.
TEST_F(MhTest, CableWalksEndAtTheFirstEmptyPlace)
{
    build("CTL c 0,0; KVQ 0,0 0,1; KVB 0,2 1,0; KVE 2,0 1,1");
    EXPECT_EQ(m.GetENC_CableNum(0), 2) << layout();
    EXPECT_EQ(m.GetENC_CableNum(2), 2);
    EXPECT_EQ(m.GetENC_CableNum_CTL(0), 1);
    EXPECT_EQ(m.GetENC_BetweenRack(0), 2); // only the KVE: the KVB above the gap is not reached
}

// A record without a physical place is not "the box at (-1, -1)".
TEST_F(MhCables, NegativePlacesGiveNoCables)
{
    m.Set_P_Data_KVC_Array(model_testkit::rec("KVB 2,1 -", kRow));
    EXPECT_EQ(m.GetENC_SelectDrive_Cable_Path(-1, -1, 0), 0);
    EXPECT_EQ(m.GetENC_SelectDrive_Cable_Rack(-1, -1, 0), 0);
    EXPECT_EQ(m.GetENC_SelectDrive_Cable_Path(-1, 3, 0), 0);
}

} // namespace
} // namespace model_test
