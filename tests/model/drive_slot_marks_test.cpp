// Drive-slot marks: the box that passes a limit, its counters, and the marks put
// back when a box follows it.
#include <gtest/gtest.h>

#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// "; KIND p,h -" for count boxes at consecutive logical slots from slot first on.
std::string slots(const char* kind, int first, int count, int paths)
{
    std::string d;
    for (int s = first; s < first + count; ++s)
        d += std::string("; ") + kind + ' ' + std::to_string(s % paths) + ',' + std::to_string(s / paths) + " -";
    return d;
}

TEST_F(ModelTest, TavelSArrayMarkOnTheLastBox)
{
    auto& s = use(3);
    s.m_TAVELS_360HDD = 1;
    ASSERT_EQ(s.Check_LP_Data_Base({15, 0, 0, 0, 0, 0, 0}), 0) << layout();
    // 12 (controller) + 14 x 24 = 348 before the last KVQ, 372 after it.
    const model::SlotMarks& marks = s.m_Marks;
    EXPECT_EQ(marks.Over[0].Place, (model::Slot{0, 8}));
    EXPECT_EQ(marks.Over[0].LogiCellId, 3999 + 8 * 2 + 0);
    EXPECT_EQ(marks.ArraySlotTotal, 360);
    EXPECT_EQ(marks.ArraySlotOver, 12);
    EXPECT_EQ(marks.ArrayOverPerPath[0], 12);
    EXPECT_EQ(marks.Over[1].Place, (model::Slot{0, 0})); // no path passes 240
    EXPECT_EQ(marks.PathUsable[0], 192);
    EXPECT_EQ(marks.PathUsable[1], 180);

    // A box after the marked one: 5, and the marks as they were.
    s.m_Marks.Over[0].PhysiCellId = 5123;
    s.Set_Logical_Data(model_testkit::rec("KVB 1,8 -", 1));
    EXPECT_EQ(s.Check_Drive_Num_Array_slot(), 5);
    EXPECT_EQ(marks.Over[0].Place, (model::Slot{0, 8}));
    EXPECT_EQ(marks.Over[0].PhysiCellId, 5123);
    EXPECT_EQ(marks.ArraySlotOver, 12);
    EXPECT_EQ(s.Check_Logical_Data(), 5);
}

TEST_F(ModelTest, TavelSPathMarksTouchOnlyItsTwoPaths)
{
    auto& s = use(2);
    s.m_TAVELS_360HDD = 1;
    // Path 0: 9 KVQ, a KVB (228), a KVQ that ends at 252.
    build("CTL 1,0 0,0" + column("KVQ", 0, 9, 1) + "; KVB 0,10 -; KVQ 0,11 -");
    s.m_Marks.PathUsable[2] = 55;
    s.m_Marks.Over[3].Place = {2, 5};
    EXPECT_EQ(s.Check_Drive_Num_Path_slot(), 0);
    EXPECT_EQ(s.m_Marks.Over[1].Place, (model::Slot{0, 11}));
    EXPECT_EQ(s.m_Marks.Over[1].LogiCellId, 3999 + 22);
    EXPECT_EQ(s.m_Marks.PathUsable[0], 240);
    EXPECT_EQ(s.m_Marks.PathOver[0], 12);
    EXPECT_EQ(s.m_Marks.PathUsable[1], 24); // the controller box alone
    EXPECT_EQ(s.m_Marks.PathUsable[2], 55);
    EXPECT_EQ(s.m_Marks.Over[3].Place, (model::Slot{2, 5}));

    // Path 0 full at exactly 240, then one more box: 6.
    build("CTL 1,0 0,0" + column("KVQ", 0, 10, 1) + "; KVB 0,11 -");
    EXPECT_EQ(s.Check_Drive_Num_Path_slot(), 6);
    EXPECT_EQ(s.m_Marks.Over[1].Place, (model::Slot{0, 11})); // put back

    // Path 1 counts the controller box: 24 + 8 x 24 + 12 = 228, a KVQ ends at 252.
    build("CTL 1,0 0,0" + column("KVQ", 1, 8, 1) + "; KVB 1,9 -; KVQ 1,10 -");
    EXPECT_EQ(s.Check_Drive_Num_Path_slot(), 0);
    EXPECT_EQ(s.m_Marks.Over[2].Place, (model::Slot{1, 10}));
    EXPECT_EQ(s.m_Marks.Over[2].LogiCellId, 4000 + 10 * 2);
    EXPECT_EQ(s.m_Marks.PathUsable[1], 240);
    EXPECT_EQ(s.m_Marks.PathOver[1], 12);
    EXPECT_EQ(s.m_Marks.Over[1].Place, (model::Slot{0, 0}));
    EXPECT_EQ(s.m_Marks.PathUsable[0], 0);
}

TEST_F(ModelTest, TavelSKvdPassingTheLimitIsRefusedAtOnce)
{
    auto& s = use(2);
    s.m_TAVELS_360HDD = 1;
    // 24 + 3 x 24 + 3 x 84 = 348; the fourth KVD passes 360.
    build("CTL 1,0 0,0; KVQ 0,1 -; KVQ 1,1 -; KVQ 0,2 -; KVD 1,2 -; KVD 0,3 -; KVD 1,3 -; KVD 0,4 -");
    EXPECT_EQ(s.Check_Drive_Num_Array_slot(), 5);
}

TEST_F(ModelTest, TavelXsArrayMarkFillsPathZerosCounters)
{
    auto& xs = use(1);
    ASSERT_EQ(xs.Check_LP_Data_Base({5, 0, 0, 0, 0, 0, 0}), 0) << layout();
    const model::SlotMarks& marks = xs.m_Marks;
    EXPECT_EQ(marks.Over[0].Place, (model::Slot{0, 5}));
    EXPECT_EQ(marks.Over[0].LogiCellId, 4005);
    EXPECT_EQ(marks.Over[0].UnitID, "#05");
    EXPECT_EQ(marks.ArraySlotTotal, 120);
    EXPECT_EQ(marks.ArraySlotOver, 12); // 132 - 120
    EXPECT_EQ(marks.PathUsable[0], 120);
    EXPECT_EQ(marks.PathOver[0], 12);
    EXPECT_EQ(marks.ArrayOverPerPath[0], 0);

    use(0);
    build("CTL 0,0 0,0; KVQ 0,1 -; KVB 0,2 -");
    EXPECT_EQ(m().Check_Drive_Num_Array_slot(), 0);
    EXPECT_EQ(m().m_Marks.ArraySlotTotal, 60);
    EXPECT_EQ(m().m_Marks.PathUsable[0], 60);
    EXPECT_EQ(m().m_Marks.Over[0].Place, (model::Slot{0, 0}));
}

TEST_F(ModelTest, LumisPathMarkAndItsRestore)
{
    auto& lumis = use(6);
    // 11 KVQ (264), then a KVF: 324, the last box passes 288 and is marked.
    build("CTL c 0,0" + column("KVQ", 0, 11) + "; KVF 0,11 -");
    EXPECT_EQ(lumis.Check_Drive_Num_Path_slot(), 0);
    EXPECT_EQ(lumis.m_Marks.Over[1].Place, (model::Slot{0, 11}));
    EXPECT_EQ(lumis.m_Marks.Over[1].LogiCellId, 4000 + 11 * 4);
    EXPECT_EQ(lumis.m_Marks.PathUsable[0], 288);
    EXPECT_EQ(lumis.m_Marks.PathOver[0], 36);

    // One more box above it: 6, and every path's marks and counters as before the check.
    lumis.m_Marks.Over[2].Place = {1, 3};
    lumis.m_Marks.PathUsable[1] = 99;
    lumis.Set_Logical_Data(model_testkit::rec("KVB 0,12 -", 3));
    EXPECT_EQ(lumis.Check_Drive_Num_Path_slot(), 6);
    EXPECT_EQ(lumis.m_Marks.Over[2].Place, (model::Slot{1, 3}));
    EXPECT_EQ(lumis.m_Marks.Over[2].LogiCellId, 4000 + 3 * 4 + 1);
    EXPECT_EQ(lumis.m_Marks.PathUsable[1], 99);
    EXPECT_EQ(lumis.m_Marks.Over[1].Place, (model::Slot{0, 11}));

    // Exactly 288 is no mark; a thirteenth counted box after it gives 6.
    build("CTL c 0,0" + column("KVQ", 0, 12));
    EXPECT_EQ(lumis.Check_Drive_Num_Path_slot(), 0);
    EXPECT_EQ(lumis.m_Marks.PathUsable[0], 288);
    EXPECT_EQ(lumis.m_Marks.Over[1].Place, (model::Slot{0, 0}));
    build("CTL c 0,0" + column("KVQ", 0, 12) + "; KVE 0,12 -");
    EXPECT_EQ(lumis.Check_Drive_Num_Path_slot(), 6);
}

TEST_F(ModelTest, LumisKvdPassingThePathLimitLeavesTheMarksCleared)
{
    auto& lumis = use(6);
    build("CTL c 0,0; KVQ 0,0 -; KVQ 0,1 -; KVQ 0,2 -; KVD 0,3 -; KVD 0,4 -; KVD 0,5 -");
    lumis.m_Marks.PathUsable[1] = 99;
    EXPECT_EQ(lumis.Check_Drive_Num_Path_slot(), 6);
    EXPECT_EQ(lumis.m_Marks.PathUsable[1], 0);
    EXPECT_EQ(lumis.m_Marks.PathUsable[0], 0);
}

TEST_F(ModelTest, LumisArrayMark)
{
    auto& lumis = use(6);
    // 19 KVF boxes (1140), then one KVQ (1164): marked, 12 over.
    build("CTL c 0,0" + slots("KVF", 0, 19, 4) + slots("KVQ", 19, 1, 4));
    EXPECT_EQ(lumis.Check_Drive_Num_Array_slot(), 0);
    EXPECT_EQ(lumis.m_Marks.Over[0].Place, (model::Slot{3, 4}));
    EXPECT_EQ(lumis.m_Marks.Over[0].LogiCellId, 4000 + 4 * 4 + 3);
    EXPECT_EQ(lumis.m_Marks.ArraySlotTotal, 1152);
    EXPECT_EQ(lumis.m_Marks.ArraySlotOver, 12);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(lumis.m_Marks.ArrayOverPerPath[p], 0);

    build("CTL c 0,0" + slots("KVF", 0, 19, 4) + slots("KVQ", 19, 2, 4));
    EXPECT_EQ(lumis.Check_Drive_Num_Array_slot(), 5);
    EXPECT_EQ(lumis.m_Marks.Over[0].Place, (model::Slot{3, 4})); // the marks of the check before

    // ClearSelectMark empties the marks and keeps the counters.
    lumis.ClearSelectMark();
    EXPECT_EQ(lumis.m_Marks.Over[0].Place, (model::Slot{0, 0}));
    EXPECT_EQ(lumis.m_Marks.Over[0].LogiCellId, 0);
    EXPECT_EQ(lumis.m_Marks.ArraySlotTotal, 1152);
}

// The recount of Clear and the check after a load: only Clear recounts LUMIS, and
// only Clear empties the marks after every model's recount (a load only after
// TAVEL S with 360HDD off).
TEST_F(ModelTest, RecountOfClearAndOfALoad)
{
    struct Case {
        const char* step;
        model::SlotRecount recount;
        int lumis;      // LUMIS with a box above its path mark
        bool marksStay; // TAVEL XS and TAVEL S with 360HDD on keep their array mark
    };
    const Case cases[] = {{"Clear", model::CLEAR_RECOUNT, 6, false}, {"load", model::LOAD_RECOUNT, 0, true}};
    for (const Case& c : cases) {
        auto& lumis = use(6);
        build("CTL c 0,0" + column("KVQ", 0, 11) + "; KVF 0,11 -; KVB 0,12 -");
        EXPECT_EQ(lumis.recountDriveSlots(c.recount, 0), c.lumis) << c.step;

        auto& xs = use(1);
        ASSERT_EQ(xs.Check_LP_Data_Base({5, 0, 0, 0, 0, 0, 0}), 0) << layout();
        EXPECT_EQ(xs.recountDriveSlots(c.recount, 0), 0) << c.step;
        EXPECT_EQ(xs.m_Marks.Over[0].Place == (model::Slot{0, 5}), c.marksStay) << c.step;

        for (int hdd : {1, 0}) {
            auto& s = use(3);
            s.m_TAVELS_360HDD = 1;
            ASSERT_EQ(s.Check_LP_Data_Base({15, 0, 0, 0, 0, 0, 0}), 0) << layout();
            s.recountDriveSlots(c.recount, hdd);
            EXPECT_EQ(s.m_Marks.Over[0].Place == (model::Slot{0, 8}), hdd == 1 && c.marksStay) << c.step << hdd;
        }
    }
}

TEST_F(ModelTest, KorinSetsNoMarks)
{
    auto& korin = use(4);
    ASSERT_EQ(korin.Create_LP_Data_Base({12, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(korin.m_Marks.ArraySlotTotal, 0);
    EXPECT_EQ(korin.m_Marks.PathUsable[0], 0);
    EXPECT_EQ(korin.Check_Drive_Num_Array_slot(), 0);
    EXPECT_EQ(korin.Check_Drive_Num_Path_slot(), 0);
}

} // namespace
} // namespace model_test
