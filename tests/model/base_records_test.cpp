// Lookups, KVC pair handling, side deletion, backups, snapshots, racks and marks.
#include <gtest/gtest.h>

#include <limits>

#include "model/model_guard.h"
#include "platform/core/trace.h"
#include "tests/model/base_model.h"

namespace model_test {
namespace {

// Gives a record with nothing but its logical place set. Get_Logical_Data uses it as a query and
// fills in the rest; the logical setters take it as an order to empty the place, because it names
// no kind of box.
model::ConstData emptyAt(int path, int height)
{
    model::ConstData r;
    r.L_PathNo = path;
    r.L_Height = height;
    return r;
}

// The physical twin of emptyAt: only rack and position are set, so Set_Physical_Data removes what
// stands there and adds nothing.
model::ConstData emptyAtRack(int rack, int pos)
{
    model::ConstData r;
    r.P_RackNo = rack;
    r.P_Height = pos;
    return r;
}

TEST_F(BaseModelTest, LookupsTakeTheFirstRecordAtAPlace)
{
    // KVQ and KVB share the logical place (0, 0) and the physical place (0, 1), so the answer 0 in
    // both searches shows that the lowest index wins.
    build("KVQ 0,0 0,1 #01; KVB 0,0 0,1 #02; KVE 1,0 0,2");
    EXPECT_EQ(m.Search_Logical_Data(0, 0), 0);
    EXPECT_EQ(m.Search_Physical_Data(0, 1), 0);
    EXPECT_EQ(m.Search_Logical_Data(3, 0), -1);
    // The query is also the output: on success the whole record found replaces it, so UnitID and
    // P_Height are those of the KVQ. On failure it must stay as it was, which the value "keep"
    // shows below.
    model::ConstData r = emptyAt(0, 0);
    ASSERT_TRUE(m.Get_Logical_Data(r));
    EXPECT_EQ(r.UnitID, "#01");
    EXPECT_EQ(r.P_Height, 1);
    model::ConstData none = emptyAt(2, 2);
    none.UnitID = "keep";
    EXPECT_FALSE(m.Get_Logical_Data(none));
    EXPECT_EQ(none.UnitID, "keep");

    // Only the first record on the place is replaced, and at its own index. The KVB, also stored
    // at (0, 0), stays behind it.
    m.Set_Logical_Data(rec("KVD 0,0 0,5"));
    EXPECT_EQ(describe(), "KVD 0,0 0,5; KVB 0,0 0,1; KVE 1,0 0,2");
}

TEST_F(BaseModelTest, BaseUnitIsSearchedInRackZeroByPlace)
{
    // The controller has index 1 and stands at position 3 of rack 0. The KVB at position 1 is met
    // at a lower place but is of another kind, so it does not end the search.
    build("KVQ 0,0 1,0; CTL c 0,3; KVB 1,0 0,1");
    EXPECT_EQ(m.Search_BaseUnit_By_Physical_Data(model_testkit::ctlName(kCtlRow)), 1);
    // A controller in rack 1 is not found, since only rack 0 is searched.
    build("CTL c 1,0");
    EXPECT_EQ(m.Search_BaseUnit_By_Physical_Data(model_testkit::ctlName(kCtlRow)), -1);
}

// One placing of a KVC box. The result is 0 when the pair was placed, 1 or 2 when it was refused;
// a refused call must leave the list as it started. The text in after follows the order of the
// list, so it also fixes the index at which the new records go in.
struct PairCase {
    const char* name;
    const char* start;
    const char* placed; // the record given to the operation
    int result;
    const char* after;
};

class KvcASet : public BaseModelTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(KvcASet, PlacesAPair)
{
    const PairCase& c = GetParam();
    build(c.start);
    // The record given is the first half; its second half goes to the next slot, which is the next
    // path at the same height or, after the last path, path 0 one height up.
    EXPECT_EQ(m.Set_Logical_KVC_A(rec(c.placed)), c.result) << layout();
    EXPECT_EQ(describe(), c.after) << layout();
}

// With four paths, (3, 0) is followed by (0, 1), while (3, 20) has no next slot and gives 2. A
// different unit in the next slot gives 1 and is kept. A unit on the place itself is replaced: the
// two halves take its index, so in ReplacesAUnitKeepingItsIndex the KVB moves from index 1 to 2.
// An old pair is replaced as a whole.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvcASet,
    ::testing::Values(
        PairCase{"LastSlotOfTheTop", "KVQ 0,0 0,1", "KVC 3,20 0,2", 2, "KVQ 0,0 0,1"},
        PairCase{"NextSlotHoldsAnotherUnit", "KVQ 1,0 0,1", "KVC 0,0 0,2", 1, "KVQ 1,0 0,1"},
        PairCase{"EmptyPlace", "KVQ 3,0 0,1", "KVC 0,0 0,2", 0, "KVQ 3,0 0,1; KVC.A 0,0 0,2; KVC.B 1,0 0,2"},
        PairCase{"WrapsToTheNextHeight", "", "KVC 3,0 0,2", 0, "KVC.A 3,0 0,2; KVC.B 0,1 0,2"},
        PairCase{"ReplacesTheOldPair", "KVC.A 0,0 0,1; KVC.B 1,0 0,1", "KVC 0,0 0,2", 0,
                 "KVC.A 0,0 0,2; KVC.B 1,0 0,2"},
        PairCase{"ReplacesAUnitKeepingItsIndex", "KVQ 0,0 0,1; KVB 2,0 0,2", "KVC 0,0 0,3", 0,
                 "KVC.A 0,0 0,3; KVC.B 1,0 0,3; KVB 2,0 0,2"},
        // A "B" left alone by a move must not stand twice on its place.
        PairCase{"StaleSecondHalfOnAnEmptyPlace", "KVC.B 1,0 0,1", "KVC 0,0 0,2", 0, "KVC.A 0,0 0,2; KVC.B 1,0 0,2"},
        PairCase{"StaleSecondHalfBesideAUnit", "KVQ 0,0 0,1; KVC.B 1,0 0,2", "KVC 0,0 0,3", 0,
                 "KVC.A 0,0 0,3; KVC.B 1,0 0,3"}),
    [](const auto& info) { return std::string(info.param.name); });

class KvcBSet : public BaseModelTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(KvcBSet, PlacesAPairEndingThere)
{
    const PairCase& c = GetParam();
    build(c.start);
    // Here the record given is the second half, so the first half goes to the previous slot.
    EXPECT_EQ(m.Set_Logical_KVC_B(rec(c.placed)), c.result) << layout();
    EXPECT_EQ(describe(), c.after) << layout();
}

// From (0, 1) the previous slot is (3, 0); from (0, 0) there is none, which gives 1. Unlike the
// form for the first half, this one does not refuse when another unit holds the partner's slot: it
// removes that unit. In the last case the place holds the first half of an older pair, so that
// pair's second half at (2, 0) must go as well, or it would be left without a partner.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvcBSet,
    ::testing::Values(
        PairCase{"NoSlotBelowTheFirst", "KVQ 1,0 0,1", "KVC.B 0,0 0,2", 1, "KVQ 1,0 0,1"},
        PairCase{"EmptyPlaces", "", "KVC.B 0,1 0,2", 0, "KVC.A 3,0 0,2; KVC.B 0,1 0,2"},
        PairCase{"UnitsOnBothPlaces", "KVB 0,0 0,1; KVQ 1,0 0,2", "KVC.B 1,0 0,3", 0, "KVC.A 0,0 0,3; KVC.B 1,0 0,3"},
        PairCase{"ReplacesTheOldPair", "KVC.A 0,0 0,1; KVC.B 1,0 0,1", "KVC.B 1,0 0,2", 0,
                 "KVC.A 0,0 0,2; KVC.B 1,0 0,2"},
        // Never two records on one logical place: the previous slot is emptied too.
        PairCase{"EmptyPlaceUnitBelow", "KVQ 0,0 0,1", "KVC.B 1,0 0,2", 0, "KVC.A 0,0 0,2; KVC.B 1,0 0,2"},
        PairCase{"FirstHalfOnThePlaceUnitBelow", "KVQ 0,0 0,1; KVC.A 1,0 0,2; KVC.B 2,0 0,2", "KVC.B 1,0 0,3", 0,
                 "KVC.A 0,0 0,3; KVC.B 1,0 0,3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseModelTest, SetLogicalDataTakesTheWholePair)
{
    // The KVE lands on the second half at (2, 0), yet the first half at (1, 0) goes too, since
    // half a box may not remain. The KVE takes the pair's position in the list, between KVQ and
    // KVB.
    build("KVQ 0,0 0,1; KVC.A 1,0 0,2; KVC.B 2,0 0,2; KVB 3,0 0,3");
    m.Set_Logical_Data(rec("KVE 2,0 0,4"));
    EXPECT_EQ(describe(), "KVQ 0,0 0,1; KVE 2,0 0,4; KVB 3,0 0,3");

    build("KVC.A 0,0 0,1; KVC.B 1,0 0,1; KVQ 2,0 0,2");
    // An empty record removes the pair although it names only one of the two slots.
    m.Set_Logical_Data(emptyAt(1, 0));
    EXPECT_EQ(describe(), "KVQ 2,0 0,2");
    // Emptying a place that holds nothing changes nothing, and a real record for a free place is
    // added at the end.
    m.Set_Logical_Data(emptyAt(3, 3));
    EXPECT_EQ(describe(), "KVQ 2,0 0,2");
    m.Set_Logical_Data(rec("KVB 0,1 0,3"));
    EXPECT_EQ(describe(), "KVQ 2,0 0,2; KVB 0,1 0,3");
}

// A half "a" has no partner on the logical side: the unit in its next slot stays.
TEST_F(BaseModelTest, ReplacingALoneFirstHalfKeepsItsNeighbour)
{
    // The neighbour at (1, 0) is exactly where a second half would stand, so a partner search that
    // went by place alone would remove the KVQ.
    build("KVC.a 0,0 0,1; KVQ 1,0 0,2");
    m.Set_Logical_Data(rec("KVE 0,0 0,3"));
    EXPECT_EQ(describe(), "KVE 0,0 0,3; KVQ 1,0 0,2");

    build("KVC.a 0,0 0,1; KVQ 1,0 0,2");
    m.Set_Logical_Data(emptyAt(0, 0));
    EXPECT_EQ(describe(), "KVQ 1,0 0,2");

    build("KVC.a 0,0 0,1; KVQ 1,0 0,2");
    // For a half "a" the pair removal answers true and removes nothing, neither the half nor its
    // neighbour.
    EXPECT_TRUE(m.Delete_KVC_Pair_for_Logical(0));
    EXPECT_EQ(describe(), "KVC.a 0,0 0,1; KVQ 1,0 0,2");
}

TEST_F(BaseModelTest, PairRemovalOnTheLogicalSide)
{
    build("KVC.A 0,0 0,1; KVC.B 1,0 0,1");
    // The call removes the partner of the record at the index, not the record itself. The A at
    // index 0 goes, so the B moves from 1 to 0 and an index taken before the call no longer points
    // to it.
    EXPECT_FALSE(m.Delete_KVC_Pair_for_Logical(1));
    EXPECT_EQ(describe(), "KVC.B 1,0 0,1");
    // The B now has no partner; this is not an error on the logical side, and the answer is true.
    EXPECT_TRUE(m.Delete_KVC_Pair_for_Logical(0));
    EXPECT_THROW(m.Delete_KVC_Pair_for_Logical(5), std::out_of_range);
}

TEST_F(BaseModelTest, DragAndDropFormTouchesNoPartner)
{
    // This form replaces or removes just the one record on the place. The B at (1, 0) is left
    // alone after its first half is overwritten, where Set_Logical_Data would have taken both.
    build("KVC.A 0,0 0,1; KVC.B 1,0 0,1");
    m.Set_Logical_Data_DaD(rec("KVQ 0,0 0,2"));
    EXPECT_EQ(describe(), "KVQ 0,0 0,2; KVC.B 1,0 0,1");
    m.Set_Logical_Data_DaD(emptyAt(1, 0));
    EXPECT_EQ(describe(), "KVQ 0,0 0,2");
    m.Set_Logical_Data_DaD(rec("KVB 2,0 0,3"));
    EXPECT_EQ(describe(), "KVQ 0,0 0,2; KVB 2,0 0,3");
}

TEST_F(BaseModelTest, LogicalKvcFormChoosesByHalf)
{
    build("");
    // A half "B" is placed as a second half, with the A one slot below at (1, 0). A half "a" is
    // placed as a first half, so at (3, 20) it fails with 2 for want of a next slot.
    EXPECT_EQ(m.Set_Logical_Data_KVC(rec("KVC.B 2,0 0,1")), 0);
    EXPECT_EQ(describe(), "KVC.A 1,0 0,1; KVC.B 2,0 0,1");
    EXPECT_EQ(m.Set_Logical_Data_KVC(rec("KVC.a 3,20 0,2")), 2);
}

TEST_F(BaseModelTest, PhysicalSetters)
{
    // On the physical side both halves of a KVC box share one place, (0, 1) here, while their
    // logical places are two neighbouring slots. One setter call must therefore replace two
    // records.
    build("CTL c 0,0; KVC.A 0,0 0,1; KVC.B 1,0 0,1; KVQ 2,0 0,2");
    m.Set_Physical_Data(rec("KVE - 0,1"));
    EXPECT_EQ(describe(), "CTL c 0,0; KVE - 0,1; KVQ 2,0 0,2");
    m.Set_Physical_Data(emptyAtRack(0, 2));
    EXPECT_EQ(describe(), "CTL c 0,0; KVE - 0,1");
    m.Set_Physical_Data(rec("KVB - 1,0"));
    EXPECT_EQ(describe(), "CTL c 0,0; KVE - 0,1; KVB - 1,0");

    // The record names no half; the setter makes both from it, on the same place and with the same
    // unit number.
    m.Set_Physical_Data_KVC(rec("KVC - 0,1 #03"));
    EXPECT_EQ(describe(true), "CTL c 0,0; KVC.A - 0,1 #03; KVC.B - 0,1 #03; KVB - 1,0");
    // This form takes the unit number of the second half as its own argument: A gets #05 from the
    // record and B gets #06.
    m.Set_Physical_Data_KVC_QZ(rec("KVC - 1,0 #05"), "#06");
    EXPECT_EQ(describe(true), "CTL c 0,0; KVC.A - 0,1 #03; KVC.B - 0,1 #03; KVC.A - 1,0 #05; KVC.B - 1,0 #06");
    // Placing a KVC box over a KVC box must give two records again, not four, and the pair keeps
    // its index.
    m.Set_Physical_Data_KVC(rec("KVC - 0,1 #07"));
    EXPECT_EQ(describe(true), "CTL c 0,0; KVC.A - 0,1 #07; KVC.B - 0,1 #07; KVC.A - 1,0 #05; KVC.B - 1,0 #06");
}

TEST_F(BaseModelTest, PhysicalPartners)
{
    // Index 0 is a lone "a", 1 and 2 are a full pair on position 2, and 3 is an A whose B is
    // missing.
    build("KVC.a 0,0 0,1; KVC.A 1,0 0,2; KVC.B 2,0 0,2; KVC.A 3,0 0,3");
    EXPECT_EQ(m.Search_Physical_Data_KVC(0, 1, 0), -1);
    EXPECT_EQ(m.Search_Physical_Data_KVC(0, 1, 1), -1);
    // The last argument chooses the half looked for and is no index to leave out: with 0 the
    // answer is 2, the B, and with 1 it is 1, the A.
    EXPECT_EQ(m.Search_Physical_Data_KVC(0, 2, 0), 2);
    EXPECT_EQ(m.Search_Physical_Data_KVC(0, 2, 1), 1);

    model::ConstData a = rec("KVC.a 0,0 0,1");
    EXPECT_FALSE(m.Get_Physical_Data_KVC(a));
    // The record goes in as one half and comes back as the other: after the call it is the B, with
    // the B's logical path 2.
    model::ConstData first = rec("KVC.A - 0,2");
    ASSERT_TRUE(m.Get_Physical_Data_KVC(first));
    EXPECT_EQ(first.KvcHalf, "B");
    EXPECT_EQ(first.L_PathNo, 2);
    model::ConstData second = rec("KVC.B - 0,2");
    ASSERT_TRUE(m.Get_Physical_Data_KVC(second));
    EXPECT_EQ(second.KvcHalf, "A");

    m.Delete_KVC_Pair_for_Physical(0); // a half "a" has none: nothing happens
    // An A without its B is an internal error here, whereas the logical pair removal just answers
    // true for a half without partner.
    EXPECT_THROW(m.Delete_KVC_Pair_for_Physical(3), model::ModelInternalError);
    // Index 2 is the B, so the A at index 1 is removed and the B stays.
    m.Delete_KVC_Pair_for_Physical(2);
    EXPECT_EQ(describe(), "KVC.a 0,0 0,1; KVC.B 2,0 0,2; KVC.A 3,0 0,3");
}

TEST_F(BaseModelTest, DeletingOneSideKeepsWhatTheOtherHolds)
{
    // The four records cover each mix: controller and KVQ have both sides, KVB only a logical
    // place, KVE only a physical one. Deleting the logical side removes the KVB, which would have
    // no place left, and keeps the others with their physical places. The controller loses its
    // logical mark "c" as well.
    build("CTL c 0,0; KVQ 0,0 0,1; KVB 1,0 -; KVE - 0,2");
    m.Delete_Logical_Data();
    EXPECT_EQ(describe(), "CTL - 0,0; KVQ - 0,1; KVE - 0,2");
    m.Delete_Physical_Data();
    EXPECT_EQ(describe(), "");

    build("CTL c 0,0; KVQ 0,0 0,1; KVB 1,0 -; KVE - 0,2");
    // Deleting the physical side works the other way round: the KVE goes and the KVB stays.
    m.Delete_Physical_Data();
    EXPECT_EQ(describe(), "CTL c -; KVQ 0,0 -; KVB 1,0 -");
}

TEST_F(BaseModelTest, LoneFirstHalvesAreCompletedOnTheLogicalSide)
{
    // The "a" at (1, 0) becomes an A, and a B is added in the next slot (2, 0) on the same
    // physical place.
    build("KVQ 0,0 0,1; KVC.a 1,0 0,2");
    EXPECT_EQ(m.Check_Logical_Data_KVC_a(), 0);
    EXPECT_EQ(describe(), "KVQ 0,0 0,1; KVC.A 1,0 0,2; KVC.B 2,0 0,2");

    // The half cannot be completed when its next slot is taken, even by a "B", or when it stands
    // in the last slot of all. Each of these gives 99.
    build("KVC.a 0,0 0,1; KVQ 1,0 0,2");
    EXPECT_EQ(m.Check_Logical_Data_KVC_a(), 99);
    build("KVC.a 0,0 0,1; KVC.B 1,0 0,2");
    EXPECT_EQ(m.Check_Logical_Data_KVC_a(), 99);
    build("KVC.a 3,20 0,1");
    EXPECT_EQ(m.Check_Logical_Data_KVC_a(), 99);
}

// One call of Create_Logical_Data_KVC. pathAfter and heightAfter tell where the cursor, the next
// free slot, must stand when the call returns.
struct KvcCreateCase {
    const char* name;
    const char* start;
    int index;
    int result;
    const char* after;
    int pathAfter, heightAfter;
};

class KvcCreate : public BaseModelTest, public ::testing::WithParamInterface<KvcCreateCase> {};

TEST_P(KvcCreate, PlacesBothHalvesFromTheCursor)
{
    const KvcCreateCase& c = GetParam();
    build(c.start);
    // The cursor starts on the last of four paths, so that a pair has to wrap: the halves go to
    // (3, 0) and (0, 1), and the cursor ends at (1, 1).
    int path = 3, height = 0;
    // A copy, not a reference, because the call changes the records while it still reads old.
    const model::ConstData old = m.records()[c.index];
    model::ConstData fresh = old;
    fresh.L_PathNo = path;
    fresh.L_Height = height;
    EXPECT_EQ(m.Create_Logical_Data_KVC(c.index, path, height, fresh, old), c.result);
    EXPECT_EQ(describe(), c.after) << layout();
    EXPECT_EQ(path, c.pathAfter);
    EXPECT_EQ(height, c.heightAfter);
}

// The A takes the lower slot even when the B comes first in the list. A lone "a" keeps its place
// and uses no slot. When the B is missing the code is 99, but the A has already been placed and
// the cursor has moved one slot to (0, 1); when the A is missing, nothing has changed.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvcCreate,
    ::testing::Values(
        KvcCreateCase{"FirstHalfMetFirst", "KVC.A - 0,1; KVC.B - 0,1", 0, 0, "KVC.A 3,0 0,1; KVC.B 0,1 0,1", 1, 1},
        KvcCreateCase{"SecondHalfMetFirst", "KVC.B - 0,1; KVC.A - 0,1", 0, 0, "KVC.B 0,1 0,1; KVC.A 3,0 0,1", 1, 1},
        KvcCreateCase{"LoneHalfStays", "KVC.a 1,1 0,1", 0, 0, "KVC.a 1,1 0,1", 3, 0},
        KvcCreateCase{"MissingSecondHalf", "KVC.A - 0,1", 0, 99, "KVC.A 3,0 0,1", 0, 1},
        KvcCreateCase{"MissingFirstHalf", "KVC.B - 0,1", 0, 99, "KVC.B - 0,1", 3, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseModelTest, BackupInLogicalOrderStartsWithTheController)
{
    // The list order differs from the logical order on purpose. The KVE has no logical place, so
    // three of the four records are backed up.
    build("KVB 1,0 0,2; CTL c 0,0; KVQ 0,0 0,1; KVE - 0,3");
    std::vector<model::ConstData> backup;
    EXPECT_EQ(m.Backup_ConstData(backup, 1), 0);
    ASSERT_EQ(backup.size(), 3u);
    // A controller written "c" is stored with path -2, which no walk over the paths from 0 would
    // meet, so it has to be put in separately.
    EXPECT_EQ(backup[0].L_PathNo, -2);
    EXPECT_EQ(backup[1].Kind, model_testkit::boxName(BOX_KVQ));
    EXPECT_EQ(backup[2].Kind, model_testkit::boxName(BOX_KVB));
    m.Free_BackupConstData(backup);
    EXPECT_TRUE(backup.empty());
}

struct BackupCase {
    const char* name;
    const char* start;
    int result;
    const char* order; // kinds with halves in backup order
};

class PhysicalBackup : public BaseModelTest, public ::testing::WithParamInterface<BackupCase> {};

TEST_P(PhysicalBackup, WalksEveryPlace)
{
    const BackupCase& c = GetParam();
    build(c.start);
    std::vector<model::ConstData> backup;
    EXPECT_EQ(m.Backup_ConstData(backup, 2), c.result);
    BaseModel copy;
    // The backup is copied into a second model in its own order, so that its contents can be
    // compared as text.
    for (const model::ConstData& r : backup) copy.Set_P_Data_KVC_Array(r);
    EXPECT_EQ(model_testkit::describe(copy, kCtlRow), c.order);
}

// The walk goes through rack 0 by position and then rack 1. Halves on one place come together in
// the order of the list, B before A here. A missing partner gives 99, yet the backup still holds
// all the records.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicalBackup,
    ::testing::Values(BackupCase{"PairsTogether", "KVB 1,0 0,2; KVC.B 3,0 0,3; CTL c 0,0; KVC.A 2,0 0,3; KVQ 0,0 1,0",
                                 0, "CTL c 0,0; KVB 1,0 0,2; KVC.B 3,0 0,3; KVC.A 2,0 0,3; KVQ 0,0 1,0"},
                      BackupCase{"FirstHalfWithoutPartner", "CTL c 0,0; KVC.A 0,0 0,1; KVQ 1,0 0,2", 99,
                                 "CTL c 0,0; KVC.A 0,0 0,1; KVQ 1,0 0,2"},
                      // A half "a" stands alone on the physical side, and the walk goes on past it.
                      BackupCase{"LoneHalfIsAUnitOfItsOwn", "CTL c 0,0; KVC.a 0,0 0,1; KVQ 1,0 0,2", 0,
                                 "CTL c 0,0; KVC.a 0,0 0,1; KVQ 1,0 0,2"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseModelTest, SnapshotAndReset)
{
    build("CTL c 0,0; KVQ 0,0 0,1");
    // The snapshot is taken while the KVQ is there; the next build removes it, so only the
    // snapshot can bring it back.
    m.Create_Default_Info();
    build("CTL c 0,0");
    m.Set_SD_Control(0);
    m.Set_ONOFF_HDD(1);
    m.Set_ONOFF_DKB(1);
    // InitConstData restores records and settings but leaves rack sizes alone; those need
    // InitRackData, which sets rack 0 back from 20 to 42.
    m.ModifyRackUnitSize(0, 20);
    m.InitConstData();
    EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1");
    EXPECT_EQ(m.Get_SD_Control(), 1);
    EXPECT_EQ(m.Get_ONOFF_HDD(), 0);
    EXPECT_EQ(m.Get_ONOFF_DKB(), 0);
    EXPECT_EQ(m.GetRackUnitSize(0), 20);
    EXPECT_EQ(m.InitRackData(), 0);
    EXPECT_EQ(m.GetRackUnitSize(0), 42);
}

// A rack list out of step with its numbers is reported, and the default racks come back whole.
TEST_F(BaseModelTest, RackResetNeverLeavesHalfTheList)
{
    // The other racks keep their numbers, so nine racks now run from 0 to 9 with 3 left out.
    m.DeleteRack(3);
    ASSERT_EQ(m.GetRackCount(), 9);
    EXPECT_EQ(m.InitRackData(), 99);
    EXPECT_EQ(m.GetRackCount(), 10);
    for (int r = 0; r < 10; ++r) EXPECT_EQ(m.GetRackUnitSize(r), 42);
}

TEST_F(BaseModelTest, RackOperationsAnswerFalseWhenDone)
{
    EXPECT_EQ(m.GetRackUnitSize(11), -1);
    // True means that no such rack was found; false means done. A caller must not read the answer
    // as success.
    EXPECT_TRUE(m.ModifyRackUnitSize(11, 5));
    EXPECT_TRUE(m.DeleteRack(11));
    EXPECT_FALSE(m.ModifyRackUnitSize(2, 20));
    EXPECT_EQ(m.racks()[2].UnitSize, 20);
    EXPECT_FALSE(m.DeleteRack(2));
    EXPECT_EQ(m.GetRackCount(), 9);
    // Rack 3 does not move down to number 2, so the size asked for by number is -1.
    EXPECT_EQ(m.GetRackUnitSize(2), -1);
    // Code 1 is too large and 2 is too small. The lower limit shown is for rack 0; this model
    // takes even size 0 for rack 1.
    EXPECT_EQ(m.CheckRackUnitSize(0, 43), 1);
    EXPECT_EQ(m.CheckRackUnitSize(0, 1), 2);
    EXPECT_EQ(m.CheckRackUnitSize(1, 0), 0);
}

TEST_F(BaseModelTest, MarkUnitNumbersFollowTheirPlaces)
{
    build("KVQ 0,0 0,1 #00; KVB 1,0 0,2 #01; KVE 1,1 1,3 #02");
    model::SlotMarks& k = m.m_Marks;
    k.array() = {{0, 0}, 0, 0, "#09"};
    // This mark's place holds unit #01, which replaces "old". Mark 2 points to (2, 5), where
    // nothing stands, and keeps its number.
    k.path(1) = {{1, 0}, 0, 0, "old"};
    k.path(2) = {{2, 5}, 0, 0, "#07"};
    k.path(3) = {{1, 1}, 0, 123, ""};
    m.Update_Select_UnitIDs();
    EXPECT_EQ(k.array().UnitID, "");
    EXPECT_EQ(k.path(1).UnitID, "#01");
    EXPECT_EQ(k.path(2).UnitID, "#07");

    k.path(0).UnitID = "";
    k.path(0).PhysiCellId = 77;
    k.path(3).UnitID = "";
    // The cell is looked up by the unit number in the mark, not by its logical place, so the unit
    // numbers must be brought up to date first. For #01 this gives rack 0, position 2.
    m.Update_Select_ControlIDs();
    EXPECT_EQ(k.path(0).PhysiCellId, 77);
    EXPECT_EQ(k.path(1).PhysiCellId, model::physicalCellId(0, 2));

    // The mark of the lone half follows the same two steps: (1, 1) gives #02, and #02 gives rack
    // 1, position 3.
    k.HalfA = {1, 1};
    k.HalfAUnitID = "x";
    m.Update_Select_UnitID();
    EXPECT_EQ(k.HalfAUnitID, "#02");
    m.Update_Select_ControlID();
    EXPECT_EQ(k.HalfAPhysiCellId, model::physicalCellId(1, 3));
    k.HalfA = {};
    m.Update_Select_UnitID();
    EXPECT_EQ(k.HalfAUnitID, "");
}

TEST_F(BaseModelTest, ThePhysicalCellOfAUnitNumberIsItsLastPlace)
{
    // Three records carry #04. The search does not stop at the first, so the KVQ at the end of the
    // list decides the cell.
    build("KVC.A 0,0 0,1 #04; KVC.B 1,0 0,1 #04; KVQ 2,0 1,2 #04");
    m.m_Marks.array().UnitID = "#04";
    m.Update_Select_ControlIDs();
    EXPECT_EQ(m.m_Marks.array().PhysiCellId, model::physicalCellId(1, 2));
}

TEST_F(BaseModelTest, AFailingOperationTracesItsLineAndRethrows)
{
    build("KVQ 0,0 0,1");
    // The capture must exist before the failing call to receive its trace line.
    platform::trace::Capture capture;
    EXPECT_THROW(m.Delete_KVC_Pair_for_Logical(4), std::out_of_range);
    ASSERT_FALSE(capture.lines().empty());
    EXPECT_EQ(capture.lines().front(), "CConstCtrl_Base::Delete_KVC_Pair_for_Logical  exception. SpotCode=1");
}

TEST_F(BaseModelTest, TheCreateButtonIsReachedThroughTheModel)
{
    struct Button : model::CreateButton {
        std::vector<bool> calls;
        void enable(bool on) override { calls.push_back(on); }
    } button;
    m.enableCreateButton(true); // no button set: nothing happens
    // The model holds a plain pointer to a local object, so the button has to be alive whenever
    // enableCreateButton is called.
    m.m_pCreateButton = &button;
    m.enableCreateButton(true);
    m.enableCreateButton(false);
    EXPECT_EQ(button.calls, (std::vector<bool>{true, false}));
}

} // namespace
} // namespace model_test

// Places read from a file may hold any int: stepping from them saturates instead of
// overflowing, and the step stays a place that matches no record.
TEST(SlotSteps, SaturateAtTheEndsOfInt)
{
    using model::Slot;
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    struct Case {
        Slot from;
        bool next;
        Slot expected;
    };
    // With four paths, (3, 5) steps up to (0, 6) and (0, 5) steps down to (3, 4). At the largest
    // height the path still wraps but the height stays, so (3, kMax) gives (0, kMax). A path of
    // kMax counts as past the last one and wraps; a path of kMin cannot go lower and stays.
    const Case cases[] = {
        {{3, 5}, true, {0, 6}},       {{1, 5}, true, {2, 5}},        {{0, 5}, false, {3, 4}},
        {{2, 5}, false, {1, 5}},      {{kMax, 7}, true, {0, 8}},     {{1, kMax}, true, {2, kMax}},
        {{3, kMax}, true, {0, kMax}}, {{0, kMin}, false, {3, kMin}}, {{kMin, 2}, false, {kMin, 2}},
    };
    for (const Case& c : cases) {
        const Slot s = c.next ? model::nextSlot(c.from, 4) : model::previousSlot(c.from, 4);
        EXPECT_EQ(s.Path, c.expected.Path) << c.from.Path << "," << c.from.Height << (c.next ? " next" : " previous");
        EXPECT_EQ(s.Height, c.expected.Height)
            << c.from.Path << "," << c.from.Height << (c.next ? " next" : " previous");
    }
}
