// The three numbering walks and the KVD rule of the base.
#include <gtest/gtest.h>

#include "model/model_guard.h"
#include "tests/model/base_model.h"

namespace model_test {
namespace {

// One row for a numbering walk: start goes to build, and after is compared with describe(true).
// Records keep the order they were built in, so a changed number shows beside its own record. The
// name becomes the test's suffix.
struct NumberingCase {
    const char* name;
    const char* start;
    const char* after; // describe() with unit numbers
};

// Has its own fixture type because the physical walk uses the same row type with a different list
// of cases.
class LogicalNumbering : public BaseModelTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(LogicalNumbering, NumbersInLogicalOrder)
{
    build(GetParam().start);
    m.Create_UnitID_for_Logical();
    EXPECT_EQ(describe(true), GetParam().after) << layout();
}

// The controller keeps #77 and uses up no number. KVC.A and KVC.B at 0,2 share #01, so the
// following KVB gets #02. Numbers follow the second coordinate pair, not the build order: in
// HeightByHeight the record built last, at 0,1, gets #00.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogicalNumbering,
    ::testing::Values(
        NumberingCase{"PairSharesANumber", "CTL c 0,0 #77; KVQ 0,0 0,1; KVC.A 1,0 0,2; KVC.B 2,0 0,2; KVB 3,0 0,3",
                      "CTL c 0,0 #77; KVQ 0,0 0,1 #00; KVC.A 1,0 0,2 #01; KVC.B 2,0 0,2 #01; KVB 3,0 0,3 #02"},
        NumberingCase{"SecondHalfBeforeItsFirst", "KVC.B 0,0 0,1; KVQ 1,0 0,2", "KVC.B 0,0 0,1 #00; KVQ 1,0 0,2 #01"},
        NumberingCase{"HeightByHeight", "KVB 0,1 0,3; KVQ 1,0 0,2; KVE 0,0 0,1",
                      "KVB 0,1 0,3 #02; KVQ 1,0 0,2 #01; KVE 0,0 0,1 #00"},
        NumberingCase{"LoneHalfTakesItsOwn", "KVC.a 0,0 0,1; KVQ 1,0 0,2", "KVC.a 0,0 0,1 #00; KVQ 1,0 0,2 #01"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BaseModelTest, LogicalNumberingRefreshesTheMarkUnitNumbers)
{
    build("KVQ 0,0 0,1; KVB 1,0 0,2");
    // Marks refer to records by the first coordinate pair: 1,0 is the KVB, while no record stands
    // at 2,0.
    m.m_Marks.path(1) = {{1, 0}, 0, 0, "old"};
    m.m_Marks.path(2) = {{2, 0}, 0, 0, "kept"};
    m.m_Marks.array() = {{0, 0}, 0, 0, "gone"};
    m.Create_UnitID_for_Logical();
    EXPECT_EQ(m.m_Marks.path(1).UnitID, "#01");
    EXPECT_EQ(m.m_Marks.path(2).UnitID, "kept");
    // The array mark is blanked even though the KVQ at 0,0 has a number, whereas a path mark
    // without a record keeps its old text.
    EXPECT_EQ(m.m_Marks.array().UnitID, "");
}

// Unlike the plain logical walk, the two halves at 0,1 get #00 and #01 here, and the array mark is
// left alone. The controller still keeps #77.
TEST_F(BaseModelTest, QzNumberingGivesEveryRecordItsOwnNumber)
{
    build("CTL c 0,0 #77; KVC.A 0,0 0,1; KVC.B 1,0 0,1; KVQ 2,0 0,2");
    m.m_Marks.array() = {{0, 0}, 0, 0, "untouched"};
    m.Create_UnitID_for_Logical_QZ();
    EXPECT_EQ(describe(true), "CTL c 0,0 #77; KVC.A 0,0 0,1 #00; KVC.B 1,0 0,1 #01; KVQ 2,0 0,2 #02");
    EXPECT_EQ(m.m_Marks.array().UnitID, "untouched");
}

class PhysicalNumbering : public BaseModelTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(PhysicalNumbering, NumbersPlaceByPlace)
{
    build(GetParam().start);
    m.Create_UnitID_for_Physical();
    EXPECT_EQ(describe(true), GetParam().after) << layout();
}

// Here the controller takes part and gets #00. In the second case the pair at 0,1 shares #01 and
// the KVQ at 1,0 follows with #02, whatever the build order. An earlier number such as #09 is
// overwritten.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhysicalNumbering,
    ::testing::Values(
        NumberingCase{"ControllerIsNumberedToo", "KVQ 0,0 0,1; CTL c 0,0", "KVQ 0,0 0,1 #01; CTL c 0,0 #00"},
        NumberingCase{"PairSharesItsPlaceAndNumber", "KVC.B 1,0 0,1; KVQ 2,0 1,0; KVC.A 0,0 0,1; CTL c 0,0",
                      "KVC.B 1,0 0,1 #01; KVQ 2,0 1,0 #02; KVC.A 0,0 0,1 #01; CTL c 0,0 #00"},
        NumberingCase{"LoneHalfTakesItsOwn", "KVC.a 0,0 0,1; KVQ 1,0 0,2 #09", "KVC.a 0,0 0,1 #00; KVQ 1,0 0,2 #01"}),
    [](const auto& info) { return std::string(info.param.name); });

// The letter's case matters: a lone KVC.A throws, while the lone KVC.a in the cases above simply
// gets its own number.
TEST_F(BaseModelTest, PhysicalNumberingFailsOnAMissingPartner)
{
    build("CTL c 0,0; KVC.A 0,0 0,1");
    EXPECT_THROW(m.Create_UnitID_for_Physical(), model::ModelInternalError);
}

TEST_F(BaseModelTest, PhysicalNumberingPlacesTheArrayAndFirstPathMarks)
{
    build("CTL c 0,0; KVQ 0,0 0,1; KVB 1,0 1,4");
    // All three marks name #01, the number the KVQ at 0,1 receives, so any difference afterwards
    // comes from the kind of mark.
    m.m_Marks.array().UnitID = "#01";
    m.m_Marks.path(1).UnitID = "#01";
    m.m_Marks.path(2).UnitID = "#01";
    m.Create_UnitID_for_Physical();
    EXPECT_EQ(m.m_Marks.array().PhysiCellId, model::physicalCellId(0, 1));
    EXPECT_EQ(m.m_Marks.path(1).PhysiCellId, model::physicalCellId(0, 1));
    // The second path's mark carries the same number, yet its cell stays 0.
    EXPECT_EQ(m.m_Marks.path(2).PhysiCellId, 0);
}

TEST(UnitNumbers, AtLeastTwoDigits)
{
    EXPECT_EQ(model::formatUnitId(0), "#00");
    EXPECT_EQ(model::formatUnitId(7), "#07");
    // Two digits are a minimum, not a limit: longer numbers are not cut.
    EXPECT_EQ(model::formatUnitId(123), "#123");
}

// A layout and the value Check_KVD_after_cnt must return for it: 54 when more than two boxes
// follow the first KVD on a path, otherwise 0.
struct KvdCase {
    const char* name;
    const char* start;
    int result;
};

class KvdRule : public BaseModelTest, public ::testing::WithParamInterface<KvdCase> {};

TEST_P(KvdRule, AtMostTwoBoxesAfterTheFirstKvd)
{
    build(GetParam().start);
    EXPECT_EQ(m.Check_KVD_after_cnt(), GetParam().result) << layout();
}

// Counting is by record, not by distance: boxes at 1,3 and 1,7 after a KVD at 1,0 are just two.
// Further KVDs count as boxes, so three of them after the one at 2,1 give 54. In EachPathOnItsOwn
// only 0,1 and 0,2 follow the KVD on its path, so the boxes at 1,1 and 2,1 add nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, KvdRule,
    ::testing::Values(KvdCase{"ThreeAfter", "KVD 0,0 -; KVQ 0,1 -; KVQ 0,2 -; KVQ 0,3 -", 54},
                      KvdCase{"TwoAfter", "KVD 0,0 -; KVQ 0,1 -; KVQ 0,2 -", 0},
                      KvdCase{"GapsDoNotCount", "KVD 1,0 -; KVQ 1,3 -; KVQ 1,7 -", 0},
                      KvdCase{"LaterKvdsCount", "KVQ 2,0 -; KVD 2,1 -; KVD 2,2 -; KVD 2,3 -; KVD 2,4 -", 54},
                      KvdCase{"BoxesBeforeDoNotCount", "KVQ 3,0 -; KVQ 3,1 -; KVQ 3,2 -; KVD 3,3 -; KVB 3,4 -", 0},
                      KvdCase{"EachPathOnItsOwn", "KVD 0,0 -; KVQ 0,1 -; KVQ 1,1 -; KVQ 2,1 -; KVQ 0,2 -", 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace model_test
