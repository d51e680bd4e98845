// TAVEL MH: counts, rack fit, the logical and physical checks, their marks.
#include <gtest/gtest.h>

#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// The fixture starts with all ten racks, so adding an eleventh is refused with 1 until the last
// one is deleted. Rack 0 has its own lower limit because the controller takes 3 U there: 2 U gives
// code 2, while another rack may be as small as 1 U. More than 42 U gives code 1.
TEST_F(MhTest, FixedValues)
{
    int racksMax = 0, sizeMax = 0;
    m.GetRackLimits(racksMax, sizeMax);
    EXPECT_EQ(racksMax, 10);
    EXPECT_EQ(sizeMax, 42);
    EXPECT_EQ(m.GetRackCount(), 10);
    EXPECT_EQ(m.GetPathCount(), 4);
    EXPECT_EQ(m.GetBoxKindSet(), 4);
    EXPECT_EQ(m.AddRack(10, 42), 1);
    m.DeleteRack(9);
    EXPECT_EQ(m.AddRack(9, 20), 0);
    EXPECT_EQ(m.CheckRackUnitSize(0, 2), 2);
    EXPECT_EQ(m.CheckRackUnitSize(0, 3), 0);
    EXPECT_EQ(m.CheckRackUnitSize(4, 43), 1);
    EXPECT_EQ(m.CheckRackUnitSize(4, 1), 0);
}

// The five counts stand in the argument order of CheckBoxCount. flag is put into m_KVC_a_Flag
// before the call, and result is the expected code, 0 meaning accepted.
struct CountCase {
    const char* name;
    int kvq, kvb, kvc, kvd, kve;
    int flag;
    int result;
};

class MhCounts : public MhTest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(MhCounts, LimitsInTheirOrder)
{
    const CountCase& c = GetParam();
    m.m_KVC_a_Flag = c.flag;
    EXPECT_EQ(m.CheckBoxCount(c.kvq, c.kvb, c.kvc, c.kvd, c.kve), c.result);
}

// The limits are 40 KVB, 40 KVQ, 20 KVC, 12 KVD, 40 KVE and 40 in total, where a KVC box counts as
// two. KvbFirst breaks two limits and gets the KVB code. KvcCountsTwice gives 1 + 2 x 20 = 41 and
// fails with 4; the same counts with the flag set give 40 and pass. No box at all is 7 here, while
// generation and the physical check report 28 for it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MhCounts,
    ::testing::Values(CountCase{"KvbFirst", 41, 41, 0, 0, 0, 0, 1}, CountCase{"Kvq", 41, 0, 0, 0, 0, 0, 2},
                      CountCase{"Kvc", 0, 0, 21, 0, 0, 0, 3}, CountCase{"Kvd", 0, 0, 0, 13, 0, 0, 51},
                      CountCase{"Kve", 0, 0, 0, 0, 41, 0, 55}, CountCase{"KvcCountsTwice", 1, 0, 20, 0, 0, 0, 4},
                      CountCase{"Forty", 10, 10, 5, 5, 5, 0, 0},
                      CountCase{"HalfAFlagCountsOneLess", 1, 0, 20, 0, 0, 1, 0},
                      CountCase{"Nothing", 0, 0, 0, 0, 0, 0, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Boxes are packed in a fixed order and the packing never returns to an earlier rack. With the
// controller at 3 U, KVE, KVQ and KVB at 2 U, KVC at 4 U and KVD at 5 U, racks {5, 4} show it: the
// KVC box does not fit in the 2 U left in rack 0 and fills rack 1, so the KVQ box finds no room
// and the result is 18.
TEST_F(MhTest, RackFitOfCounts)
{
    // Packing order KVE, KVD, KVC, KVQ, KVB: each case fits in one order and not in the other.
    const struct {
        std::vector<int> racks;
        int kvq, kvc, kvd, kve;
        int result;
    } order[] = {
        {{5, 5}, 0, 0, 1, 1, 0},  // KVE before KVD
        {{8, 4}, 0, 1, 1, 0, 0},  // KVD before KVC
        {{5, 4}, 1, 1, 0, 0, 18}, // KVC before KVQ
        {{7, 5}, 1, 0, 1, 0, 18}, // KVD before KVQ
    };
    for (const auto& c : order) {
        racks(c.racks);
        EXPECT_EQ(m.Check_Enable_Set_Rack(c.kvq, 0, c.kvc, c.kvd, c.kve), c.result) << c.racks[0] << ',' << c.racks[1];
    }
    racks({3});
    EXPECT_EQ(m.Check_Enable_Set_Rack(1, 0, 0, 0, 0), 18);
    racks({42, 42});
    // 3 + 19 x 2 = 41 U fill rack 0, and 21 more boxes take the 42 U of rack 1, so 40 KVQ just
    // fit. A KVD box is packed first and leaves room for 17 + 21 = 38 of them.
    EXPECT_EQ(m.Check_Enable_Set_Rack(19, 0, 0, 0, 0), 0);
    EXPECT_EQ(m.Check_Enable_Set_Rack(40, 0, 0, 0, 0), 0);
    EXPECT_EQ(m.Check_Enable_Set_Rack(40, 0, 0, 1, 0), 18);
    // The 20th box goes to rack 1, at its first position.
    EXPECT_EQ(m.Create_LP_Data_Base_Normal(20, 0, 0, 0, 0), 0);
    EXPECT_EQ(m.records().back().P_RackNo, 1);
    EXPECT_EQ(m.records().back().P_Height, 0);
}

// The counts are given in the order KVQ, KVB, KVC, KVD, KVE; the last two entries belong to kinds
// this model does not use and add nothing, even as 9. Boxes take paths 0 to 3 in packing order,
// and the two halves of a KVC box get two paths but one position and one unit number. The serial
// number set by the default configuration survives both generations.
TEST_F(MhTest, GenerationFromCounts)
{
    m.Create_LP_Data_Default("SN7");
    EXPECT_EQ(m.Check_LP_Data_Base({1, 0, 1, 0, 0, 0, 0}), 0);
    EXPECT_EQ(describe(true), "CTL c 0,0 sn=SN7; KVC.A 0,0 0,1 #00; KVC.B 1,0 0,1 #00; KVQ 2,0 0,2 #01") << layout();

    EXPECT_EQ(m.Create_LP_Data_Base({1, 1, 0, 1, 1, 9, 9}), 0);
    EXPECT_EQ(describe(true), "CTL c 0,0 sn=SN7; KVE 0,0 0,1 #00; KVD 1,0 0,2 #01; KVQ 2,0 0,3 #02; KVB 3,0 0,4 #03");
}

// Check_LP_Data_Base tests counts and rack fit before it touches the records, so a refusal keeps
// the two records of the default configuration. Create_LP_Data_Base goes ahead without that
// protection and ends with an empty list when it fails.
TEST_F(MhTest, AFailedGenerationLeavesNoRecord)
{
    m.Create_LP_Data_Default("SN7");
    racks({3, 1});
    EXPECT_EQ(m.Check_LP_Data_Base({1, 0, 0, 0, 0, 0, 0}), 18);
    EXPECT_EQ(m.records().size(), 2u);                          // the rack fit refused it before anything changed
    EXPECT_EQ(m.Check_LP_Data_Base({41, 0, 0, 0, 0, 0, 0}), 2); // the counts come first
    EXPECT_EQ(m.records().size(), 2u);
    EXPECT_EQ(m.Create_LP_Data_Base({1, 0, 0, 0, 0, 0, 0}), 18);
    EXPECT_TRUE(m.records().empty());
    racks({42});
    EXPECT_EQ(m.Create_LP_Data_Base({0, 0, 0, 0, 0, 0, 0}), 28);
    EXPECT_TRUE(m.records().empty());
}

// The default drive box is a kind of this model that is shown; never "off",
// never a kind the model does not use.
TEST_F(MhTest, DefaultDriveBoxIsTheFirstShownKindOfTheModel)
{
    // hidden lists the kinds switched off in the display names; expected is the text after the
    // default configuration is created.
    struct Case {
        std::vector<int> hidden;
        const char* expected;
    };
    const Case cases[] = {
        {{}, "CTL c 0,0 sn=S; KVQ 0,0 0,1 #00"},
        {{BOX_KVQ}, "CTL c 0,0 sn=S; KVB 0,0 0,1 #00"},
        {{BOX_KVQ, BOX_KVB}, "CTL c 0,0 sn=S; KVC.A 0,0 0,1 #00; KVC.B 1,0 0,1 #00"},
        {{BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD}, "CTL c 0,0 sn=S; KVE 0,0 0,1 #00"},
    };
    // The names are loaded before each model is constructed, and the model is new each time so
    // that nothing carries over between rows. The expected kinds show the order of choice KVQ,
    // KVB, KVC, KVE once the earlier ones are hidden, with a KVC box created as both halves.
    for (const Case& c : cases) {
        model_testkit::loadNames({c.hidden});
        model::CConstCtrl_TAVELMH fresh;
        fresh.AddRackDefault();
        fresh.Create_LP_Data_Default("S");
        EXPECT_EQ(model_testkit::describe(fresh, kRow, true), c.expected);
        // Resetting the model has to end in the same default, with the serial number kept.
        fresh.InitConstData();
        EXPECT_EQ(model_testkit::describe(fresh, kRow, true), c.expected);
    }
    // Every kind of the model hidden (the names can be set so, though no ini
    // file passes the checks that way): only the controller.
    model_testkit::loadNames();
    for (int row : {BOX_KVQ, BOX_KVB, BOX_KVC, BOX_KVD, BOX_KVE}) BoxDispName[row] = "off";
    model::CConstCtrl_TAVELMH fresh;
    fresh.Create_LP_Data_Default("S");
    EXPECT_EQ(model_testkit::describe(fresh, kRow, true), "CTL c 0,0 sn=S");
    // BoxDispName is shared by the whole test program, so the normal names are put back for the
    // tests that run later.
    model_testkit::loadNames();
}

// exist is the code of Check_Exist_BaseUnit, physical the code Check_Physical_Data gives for the
// same records.
struct ExistCase {
    const char* name;
    const char* start;
    int exist;
    int physical;
};

class MhExist : public MhTest, public ::testing::WithParamInterface<ExistCase> {};

// The physical check passes on the codes 33 and 47 unchanged but turns a missing controller, 1,
// into 25, which is why each row holds two results.
TEST_P(MhExist, ControllerAtTheBottomOfRackZero)
{
    build(GetParam().start);
    EXPECT_EQ(m.Check_Exist_BaseUnit(), GetParam().exist) << layout();
    EXPECT_EQ(m.Check_Physical_Data(), GetParam().physical) << layout();
}

// A controller on the logical controller place is accepted even with its physical place in rack 1
// (OffPathPlaceDecides). Without that logical place it has to stand in rack 0, so NoneInRackZero
// fails with the same physical place.
INSTANTIATE_TEST_SUITE_P(Cases, MhExist,
                         ::testing::Values(ExistCase{"Fine", "CTL - 0,0; KVQ - 0,1", 0, 0},
                                           ExistCase{"OffPathPlaceDecides", "CTL c 1,0; KVQ - 0,1", 0, 0},
                                           ExistCase{"OtherKindOnTheControllerPlace", "KVQ c 0,0", 1, 25},
                                           ExistCase{"BoxBelowTheController", "KVQ - 0,0; CTL - 0,1", 47, 47},
                                           ExistCase{"TwoControllers", "CTL - 0,0; CTL - 0,1; KVQ - 0,2", 33, 33},
                                           ExistCase{"NoneInRackZero", "CTL - 1,0; KVQ - 0,1", 1, 25},
                                           ExistCase{"NoRecords", "", 1, 25}),
                         [](const auto& info) { return std::string(info.param.name); });

// Racks stay as set while build replaces the records, so each part states the sizes it relies on.
TEST_F(MhTest, PhysicalCheckCountsAndRackSizes)
{
    build("CTL - 0,0");
    EXPECT_EQ(m.Check_Physical_Data(), 28);
    // A column of zero boxes adds no record: the KVC box alone is enough to pass the test for
    // boxes.
    build("CTL - 0,0; KVC.A - 0,1; KVC.B - 0,1" + column("KVQ", 0, 0));
    EXPECT_EQ(m.Check_Physical_Data(), 0);
    // An empty position under the highest box still takes 2 U.
    racks({7});
    // 3 U for the controller, 2 U for the empty position and 2 U for the box make 7 U, so 6 U is
    // one too few.
    build("CTL - 0,0; KVQ - 0,2");
    EXPECT_EQ(m.Check_Physical_Data(), 0);
    racks({6});
    EXPECT_EQ(m.Check_Physical_Data(), 18) << layout();
    racks({42, 8});
    // Two KVD boxes need 10 U in a rack of 8 U.
    build("CTL - 0,0; KVD - 1,0; KVD - 1,1");
    EXPECT_EQ(m.Check_Physical_Data(), 18);
    // The counts come before the rack sizes.
    std::string tooMany = "CTL - 0,0";
    // Three racks of 14 give 42 KVQ boxes, over the limit of 40. Rack 1 still has 8 U and rack 2
    // does not exist, so the layout does not fit either, yet the count code 2 is the answer.
    for (int pos = 1; pos <= 14; ++pos)
        tooMany += "; KVQ - 0," + std::to_string(pos) + "; KVQ - 1," + std::to_string(pos) + "; KVQ - 2," +
                   std::to_string(pos);
    build(tooMany);
    EXPECT_EQ(m.Check_Physical_Data(), 2);
}

// start is a std::string because many rows join literals with the text that column() returns.
struct LogicalCase {
    const char* name;
    std::string start;
    int result;
};

class MhLogical : public MhTest, public ::testing::WithParamInterface<LogicalCase> {};

TEST_P(MhLogical, ChecksInTheirOrder)
{
    build(GetParam().start);
    EXPECT_EQ(m.Check_Logical_Data(), GetParam().result) << layout();
}

// The rows together fix the order: controller, boxes present, KVC partners, KVD rule, counts,
// array slots, path balance, path slots. TooManyKvb has 42 KVB boxes with 11 on a path, and the
// count code 1 wins over 48. In ArraySlotsBeforePathBalance 36 KVQ boxes fill 864 slots, the KVD
// box brings 948, the next KVQ passes 960 and one more box follows, giving 5; path 1 is also
// longer than path 0, which alone would give 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, MhLogical,
    ::testing::Values(
        LogicalCase{"Fine", "CTL c 0,0; KVQ 0,0 -; KVB 1,0 -", 0}, LogicalCase{"NoController", "KVQ 0,0 -", 25},
        LogicalCase{"NoBoxes", "CTL c 0,0", 28},
        LogicalCase{"FirstHalfWithoutSecond", "CTL c 0,0; KVC.A 0,0 -; KVQ 2,0 -", 99},
        LogicalCase{"SecondHalfWithoutFirst", "CTL c 0,0; KVQ 0,0 -; KVC.B 1,0 -", 99},
        LogicalCase{"ThreeAfterKvd",
                    "CTL c 0,0; KVD 0,0 -; KVQ 1,0 -; KVQ 2,0 -; KVQ 3,0 -; KVQ 0,1 -; KVQ 0,2 -; KVQ 0,3 -", 54},
        LogicalCase{
            "TooManyKvb",
            "CTL c 0,0" + column("KVB", 0, 11) + column("KVB", 1, 11) + column("KVB", 2, 10) + column("KVB", 3, 10), 1},
        LogicalCase{"MoreOnPathOne", "CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 1,1 -", 8},
        LogicalCase{"MoreOnPathTwoThanOne", "CTL c 0,0; KVQ 0,0 -; KVQ 2,0 -", 9},
        LogicalCase{"TooManyOnOnePath", "CTL c 0,0" + column("KVB", 0, 11), 48},
        // Rows where two steps fail: the earlier step's code is the result.
        LogicalCase{"PartnerBeforeKvdRule",
                    "CTL c 0,0; KVD 0,0 -; KVQ 1,0 -; KVQ 2,0 -; KVQ 3,0 -; KVQ 0,1 -; KVQ 0,2 -;"
                    "KVC.A 0,3 -",
                    99},
        LogicalCase{"KvdRuleBeforeCounts",
                    "CTL c 0,0; KVD 0,0 -" + column("KVB", 0, 10, 1) + column("KVB", 1, 10) + column("KVB", 2, 10) +
                        column("KVB", 3, 10),
                    54},
        LogicalCase{"ArraySlotsBeforePathBalance",
                    "CTL c 0,0" + column("KVQ", 0, 9) + column("KVQ", 1, 9) + column("KVQ", 2, 9) +
                        column("KVQ", 3, 9) + "; KVD 1,9 -; KVQ 2,9 -; KVQ 3,9 -",
                    5},
        LogicalCase{"PathBalanceBeforePathSlots",
                    "CTL c 0,0" + column("KVQ", 0, 9) + column("KVQ", 1, 9) + column("KVQ", 2, 9) +
                        column("KVQ", 3, 9) + "; KVD 1,9 -",
                    8},
        LogicalCase{"PathSlots",
                    "CTL c 0,0" + column("KVQ", 0, 9) + column("KVQ", 1, 9) + column("KVQ", 2, 9) +
                        column("KVQ", 3, 9) + "; KVD 0,9 -",
                    6}),
    [](const auto& info) { return std::string(info.param.name); });

// A half "a" counts as a whole box on both sides: the logical side the logical
// check accepts is accepted once derived, and the same counts are refused on both.
TEST_F(MhTest, HalfAIsCountedAlikeOnBothSides)
{
    // The half "a" stands without a "B" half and is still accepted, and this check sets the flag
    // that the physical checks below rely on.
    build("CTL c -; KVC.a 0,0 -");
    EXPECT_EQ(m.Check_Logical_Data(), 0);
    ASSERT_EQ(m.m_KVC_a_Flag, 1); // stays set: both sides count one half less from now on
    m.Create_Physical_Data();
    EXPECT_EQ(m.Check_Physical_Data(), 0) << layout();

    std::string physical = "CTL - 0,0; KVC.a - 0,1";
    // Twenty boxes go to rack 1 and nineteen to rack 2, which leaves position 19 of rack 2 for the
    // box that tips the total.
    for (int n = 0; n < 39; ++n) physical += "; KVB - " + std::to_string(1 + n / 20) + ',' + std::to_string(n % 20);
    build(physical);
    EXPECT_EQ(m.Check_Physical_Data(), 0) << layout(); // 39 + 2 - 1
    build(physical + "; KVB - 2,19");
    EXPECT_EQ(m.Check_Physical_Data(), 4) << layout(); // 40 + 2 - 1
}

// The check after a derivation runs its steps in its own order.
TEST_F(MhTest, DerivedLogicalSideChecksInTheirOrder)
{
    // 36 KVQ boxes use 864 of 960 slots and 216 of 240 on each path. One KVD box of 84 more stays
    // within the array but breaks its path, and two break the array as well.
    const std::string ninePerPath =
        "CTL c 0,0" + column("KVQ", 0, 9) + column("KVQ", 1, 9) + column("KVQ", 2, 9) + column("KVQ", 3, 9);
    const struct {
        std::string start;
        int result;
    } cases[] = {
        {"KVQ 0,0 -", 25},
        {"CTL c 0,0; KVD 0,0 -; KVQ 0,1 -; KVQ 0,2 -; KVC.A 0,3 -; KVQ 1,0 -", 54}, // before the partners
        {"CTL c 0,0" + column("KVB", 0, 11) + "; KVC.A 1,0 -", 48},                 // before the partners
        {"CTL c 0,0; KVC.B 0,0 -" + column("KVD", 1, 3), 99},
        {ninePerPath + "; KVD 0,9 -; KVD 1,9 -", 5}, // before the path slots
        {ninePerPath + "; KVD 0,9 -", 6},
        {"CTL c 0,0; KVQ 1,0 -", 0}, // no path balance here
    };
    for (const auto& c : cases) {
        build(c.start);
        EXPECT_EQ(m.Check_Logical_Data_Phy(), c.result) << layout();
    }
    // The half "a" is marked here without touching the flag, so a later count is not lowered by
    // this check.
    build("CTL c 0,0; KVQ 0,0 -; KVC.a 1,0 -");
    EXPECT_EQ(m.Check_Logical_Data_Phy(), 0);
    EXPECT_EQ(m.m_Marks.HalfA, (model::Slot{1, 0}));
    EXPECT_EQ(m.m_KVC_a_Flag, 0); // only the logical check sets it
}

// The check packs the logical order into the racks as they are at the time of the call, so
// changing the racks alone changes the answer. A box that does not fit is tried in the next rack:
// the 5 U KVD box passes over the 4 U rack and needs the third one of 5 U.
TEST_F(MhTest, LogicalRackFit)
{
    racks({7});
    build("CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -");
    EXPECT_EQ(m.Check_Logical_Data(), 0);
    build("CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 2,0 -");
    EXPECT_EQ(m.Check_Logical_Data(), 18);
    racks({7, 4});
    EXPECT_EQ(m.Check_Logical_Data(), 0);
    build("CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVD 2,0 -");
    EXPECT_EQ(m.Check_Logical_Data(), 18);
    racks({7, 4, 5});
    EXPECT_EQ(m.Check_Logical_Data(), 0);
}

// A logical cell id is 4000 + 4 x height + path. The partner cell is the slot after the half "a",
// so {1, 0} gives 4002, {3, 0} wraps to height 1 and gives 4004, and {2, 1} gives 4007.
TEST_F(MhTest, HalfAIsMarkedAndCountedAsAWholeBox)
{
    build("CTL c 0,0; KVQ 0,0 0,1 #00; KVC.a 1,0 0,2 #01; KVB 2,0 0,3");
    EXPECT_EQ(m.Check_Logical_Data(), 0) << layout();
    EXPECT_EQ(m.m_KVC_a_Flag, 1);
    EXPECT_EQ(m.m_Marks.HalfA, (model::Slot{1, 0}));
    EXPECT_EQ(m.m_Marks.HalfAPartnerCellId, 4002);
    build("CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVC.a 3,0 -");
    m.Check_Logical_Data_Blue();
    EXPECT_EQ(m.m_Marks.HalfAPartnerCellId, 4004); // the next slot is path 0 of height 1
    // The last half "a" in logical order is marked; the physical cell waits for its unit number.
    build("CTL c 0,0; KVC.a 2,1 -; KVQ 0,0 -; KVC.a 1,0 -");
    // A leftover value, to show that marking anew clears the old physical cell.
    m.m_Marks.HalfAPhysiCellId = 5003;
    m.Check_Logical_Data_Blue();
    EXPECT_EQ(m.m_Marks.HalfA, (model::Slot{2, 1}));
    EXPECT_EQ(m.m_Marks.HalfAPartnerCellId, 4007);
    EXPECT_EQ(m.m_Marks.HalfAPhysiCellId, 0);
}

// The walk ends at a half without its partner: a half "a" after it is not met,
// so the flag (which stays for the object's life) is not set.
TEST_F(MhTest, AMissingPartnerEndsTheWalkBeforeALaterHalfA)
{
    // This part has to come first: the flag is never cleared again, so after the second part it
    // would read 1 whatever the walk did.
    build("CTL c 0,0; KVC.A 0,0 -; KVC.a 1,0 -; KVQ 2,0 -");
    EXPECT_EQ(m.Check_Logical_Data(), 99) << layout();
    EXPECT_EQ(m.m_KVC_a_Flag, 0);
    // Here the half "a" is met before the lone KVC.B ends the walk, so the flag is set even though
    // the check fails.
    build("CTL c 0,0; KVC.a 0,0 -; KVQ 1,0 -; KVC.B 2,0 -");
    EXPECT_EQ(m.Check_Logical_Data(), 99) << layout();
    EXPECT_EQ(m.m_KVC_a_Flag, 1);
}

// Codes 8, 9 and 10 mean that path 1, 2 or 3 holds more boxes than the path before it. Code 11 is
// the opposite case, path 0 running too far ahead: 3, 1, 1, 1 is refused while 3, 3, 2, 2 passes.
// Codes 15 and 16 report a box at height 1 with nothing below it, on paths 1 and 2, where the box
// counts alone look balanced.
TEST_F(MhTest, PathBalance)
{
    const struct {
        const char* start;
        int result;
    } cases[] = {
        {"CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 2,0 -; KVQ 3,0 -; KVQ 0,1 -; KVQ 1,1 -; KVQ 2,1 -; KVQ 3,1 -;"
         "KVQ 0,2 -; KVQ 1,2 -",
         0},
        {"CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 2,0 -; KVQ 3,0 -; KVQ 0,1 -; KVQ 0,2 -", 11},
        {"CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 2,0 -; KVQ 3,0 -; KVQ 1,1 -", 8},
        {"CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 2,0 -; KVQ 2,1 -", 9},
        {"CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 2,0 -; KVQ 3,0 -; KVQ 3,1 -", 10},
        {"CTL c 0,0; KVQ 0,0 -; KVQ 1,1 -", 15},
        {"CTL c 0,0; KVQ 1,0 -", 8},
        {"CTL c 0,0; KVQ 0,0 -; KVQ 1,0 -; KVQ 3,0 -; KVQ 2,1 -", 16},
    };
    for (const auto& c : cases) {
        build(c.start);
        EXPECT_EQ(m.Check_Logical_Data_Path(), c.result) << layout();
    }
}

// Ten boxes are allowed on a path whatever their slots, and a KVC half counts as one of them.
// Eleven KVB boxes use few slots but still give 48.
TEST_F(MhTest, BoxesPerPath)
{
    build("CTL c 0,0" + column("KVQ", 0, 10));
    EXPECT_EQ(m.Check_1Path_Box_Max(), 0);
    build("CTL c 0,0" + column("KVQ", 2, 9) + "; KVC.A 2,9 -");
    EXPECT_EQ(m.Check_1Path_Box_Max(), 0);
    build("CTL c 0,0" + column("KVB", 2, 11));
    EXPECT_EQ(m.Check_1Path_Box_Max(), 48);
}

// Ten KVQ boxes make exactly 240 slots and pass; a KVB box adds 12 and is refused. Four KVD boxes
// would be 336 slots, but this check leaves them out.
TEST_F(MhTest, OnePathSlotsCountOnlyKvqKvbKvc)
{
    build("CTL c 0,0" + column("KVQ", 1, 10));
    EXPECT_EQ(m.Check_Drive_Num_1Path(), 0);
    build("CTL c 0,0" + column("KVQ", 1, 10) + column("KVB", 1, 1, 10));
    EXPECT_EQ(m.Check_Drive_Num_1Path(), 6);
    build("CTL c 0,0" + column("KVD", 1, 4));
    EXPECT_EQ(m.Check_Drive_Num_1Path(), 0);
}

// ---------------------------------------------------------------- drive-slot marks

struct PathSlotCase {
    const char* name;
    std::string start;
    int result;
    int usable, over; // of path 1 afterwards
    model::Slot mark;
};

class MhPathSlots : public MhTest, public ::testing::WithParamInterface<PathSlotCase> {};

// Path 1 is loaded with values no row would compute, so a refusal that overwrote them would show,
// and so would an accepted layout that left them.
TEST_P(MhPathSlots, MarksTheBoxThatPassesTheLimit)
{
    const PathSlotCase& c = GetParam();
    build(c.start);
    // What an earlier check left; a refusal must put it back.
    m.m_Marks.path(1) = {{1, 7}, 0, 5099, "#09"};
    m.m_Marks.PathUsable[1] = 11;
    m.m_Marks.PathOver[1] = 22;
    EXPECT_EQ(m.Check_Drive_Num_Path_slot(), c.result) << layout();
    EXPECT_EQ(m.m_Marks.PathUsable[1], c.usable);
    EXPECT_EQ(m.m_Marks.PathOver[1], c.over);
    EXPECT_EQ(m.m_Marks.path(1).Place, c.mark);
    if (c.result != 0) {
        // The preset id was 0, so a refusal does not simply leave it: the logical cell id is
        // worked out again from the restored place, while the physical one comes back as it was.
        EXPECT_EQ(m.m_Marks.path(1).LogiCellId, model::logicalCellId(1, 7, 4));
        EXPECT_EQ(m.m_Marks.path(1).PhysiCellId, 5099);
    } else if (c.mark == model::Slot{}) {
        EXPECT_EQ(m.m_Marks.path(1).LogiCellId, 0);
    } else {
        EXPECT_EQ(m.m_Marks.path(1).LogiCellId, model::logicalCellId(c.mark.Path, c.mark.Height, 4));
    }
}

// A path has 240 slots, with KVQ at 24, KVB at 12 and KVD at 84. The last box may pass the limit:
// 216 + 12 + 24 = 252 is accepted, 240 usable and 12 over, with that box marked. Any box after the
// limit is reached is refused. KVD boxes differ: three alone give 252 with no mark, but after a
// KVQ box the third is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, MhPathSlots,
    ::testing::Values(
        PathSlotCase{"Below", "CTL c 0,0" + column("KVQ", 1, 9), 0, 216, 0, {}},
        PathSlotCase{"Exactly", "CTL c 0,0" + column("KVQ", 1, 10), 0, 240, 0, {}},
        PathSlotCase{"AfterExactly", "CTL c 0,0" + column("KVQ", 1, 10) + column("KVB", 1, 1, 10), 6, 11, 22, {1, 7}},
        PathSlotCase{"LastBoxPasses",
                     "CTL c 0,0" + column("KVQ", 1, 9) + column("KVB", 1, 1, 9) + column("KVQ", 1, 1, 10),
                     0,
                     240,
                     12,
                     {1, 10}},
        PathSlotCase{"BoxAfterTheMarkedOne",
                     "CTL c 0,0" + column("KVQ", 1, 9) + column("KVB", 1, 1, 9) + column("KVQ", 1, 1, 10) +
                         column("KVB", 1, 1, 11),
                     6,
                     11,
                     22,
                     {1, 7}},
        PathSlotCase{"ThreeKvdFillIt", "CTL c 0,0" + column("KVD", 1, 3), 0, 252, 0, {}},
        PathSlotCase{"KvdAfterAnotherBox", "CTL c 0,0; KVQ 1,0 -" + column("KVD", 1, 3, 1), 6, 11, 22, {1, 7}},
        PathSlotCase{"BoxAfterThreeKvd", "CTL c 0,0" + column("KVD", 1, 3) + "; KVQ 1,3 -", 6, 11, 22, {1, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// A refusal on one path puts back what every path held, the paths already
// walked included.
TEST_F(MhTest, APathRefusalRestoresEveryPath)
{
    build("CTL c 0,0" + column("KVQ", 0, 2) + column("KVQ", 1, 10) + column("KVB", 1, 1, 10));
    // Path 0 would compute 48 usable and 0 over, so 33 and 1 can only be there afterwards if they
    // were put back.
    m.m_Marks.path(0) = {{0, 5}, 0, 5055, "#05"};
    m.m_Marks.PathUsable[0] = 33;
    m.m_Marks.PathOver[0] = 1;
    EXPECT_EQ(m.Check_Drive_Num_Path_slot(), 6) << layout();
    EXPECT_EQ(m.m_Marks.PathUsable[0], 33);
    EXPECT_EQ(m.m_Marks.PathOver[0], 1);
    EXPECT_EQ(m.m_Marks.path(0).Place, (model::Slot{0, 5}));
    EXPECT_EQ(m.m_Marks.path(0).PhysiCellId, 5055);

    // Without the twelfth-slot KVB box path 1 is exactly full, so the results are kept and the old
    // marks of path 0 are emptied.
    build("CTL c 0,0" + column("KVQ", 0, 2) + column("KVQ", 1, 10));
    EXPECT_EQ(m.Check_Drive_Num_Path_slot(), 0);
    EXPECT_EQ(m.m_Marks.PathUsable[0], 48);
    EXPECT_EQ(m.m_Marks.PathOver[0], 0);
    EXPECT_EQ(m.m_Marks.path(0).Place, model::Slot{});
    EXPECT_EQ(m.m_Marks.path(0).PhysiCellId, 0);
}

TEST_F(MhTest, ArraySlotLimit)
{
    // Twelve KVD boxes of 84 slots make 1008, accepted although the array has 960. The twelfth, at
    // path 3 height 2, is marked, and the 48 slots over are booked to its path.
    std::string twelveKvd = "CTL c 0,0";
    for (int p = 0; p < 4; ++p) twelveKvd += column("KVD", p, 3);
    build(twelveKvd);
    EXPECT_EQ(m.Check_Drive_Num_Array_slot(), 0) << layout();
    EXPECT_EQ(m.m_Marks.array().Place, (model::Slot{3, 2}));
    EXPECT_EQ(m.m_Marks.array().LogiCellId, 4011);
    EXPECT_EQ(m.m_Marks.ArraySlotTotal, 960);
    EXPECT_EQ(m.m_Marks.ArraySlotOver, 48);
    EXPECT_EQ(m.m_Marks.ArrayOverPerPath[3], 48);
    EXPECT_EQ(m.Check_Drive_Num_Path_slot(), 0);

    // Forty KVQ boxes fill the array exactly; nothing counted may follow.
    std::string forty = "CTL c 0,0";
    for (int p = 0; p < 4; ++p) forty += column("KVQ", p, 10);
    build(forty);
    EXPECT_EQ(m.Check_Drive_Num_Array_slot(), 0);
    EXPECT_EQ(m.m_Marks.array().Place, model::Slot{});
    EXPECT_EQ(m.m_Marks.ArraySlotTotal, 960);
    EXPECT_EQ(m.m_Marks.ArraySlotOver, 0);
    build(forty + "; KVB 0,10 -");
    // Values the check would not compute, so the comparisons after the refusal prove that they
    // were restored. The logical cell id is again derived from the restored place: {2, 2} gives
    // 4010.
    m.m_Marks.ArraySlotTotal = 5;
    m.m_Marks.ArraySlotOver = 6;
    m.m_Marks.ArrayOverPerPath[2] = 6;
    m.m_Marks.array().Place = {2, 2};
    m.m_Marks.array().PhysiCellId = 5044;
    EXPECT_EQ(m.Check_Drive_Num_Array_slot(), 5);
    EXPECT_EQ(m.m_Marks.ArraySlotTotal, 5);
    EXPECT_EQ(m.m_Marks.ArraySlotOver, 6);
    EXPECT_EQ(m.m_Marks.ArrayOverPerPath[2], 6);
    EXPECT_EQ(m.m_Marks.array().LogiCellId, 4010);
    EXPECT_EQ(m.m_Marks.array().PhysiCellId, 5044);

    // A KVD box passing 960 that is not the twelfth of twelve KVD boxes.
    std::string mixed = "CTL c 0,0";
    // 38 KVQ boxes use 912 slots and the KVD box brings 996. It is the last box, yet it is
    // refused, so the allowance for a KVD box over the limit depends on having twelve of them.
    for (int p = 0; p < 4; ++p) mixed += column("KVQ", p, 9);
    build(mixed + "; KVQ 0,9 -; KVQ 1,9 -; KVD 2,9 -");
    m.m_Marks.ArraySlotTotal = 5;
    EXPECT_EQ(m.Check_Drive_Num_Array_slot(), 5);
    EXPECT_EQ(m.m_Marks.ArraySlotTotal, 5);
}

// The array mark and the path marks share the Over list, which is emptied as a whole. The slot
// figures and the half "a" mark are results of their own and stay.
TEST_F(MhTest, ClearSelectMarkEmptiesTheOverMarks)
{
    m.m_Marks.array() = {{1, 1}, 4005, 5002, "#01"};
    m.m_Marks.path(3) = {{3, 1}, 4007, 5003, "#02"};
    m.m_Marks.PathUsable[3] = 240;
    m.m_Marks.HalfA = {2, 2};
    m.ClearSelectMark();
    for (const model::OverMark& k : m.m_Marks.Over) {
        EXPECT_EQ(k.Place, model::Slot{});
        EXPECT_EQ(k.LogiCellId + k.PhysiCellId, 0);
        EXPECT_TRUE(k.UnitID.empty());
    }
    EXPECT_EQ(m.m_Marks.PathUsable[3], 240);
    EXPECT_EQ(m.m_Marks.HalfA, (model::Slot{2, 2}));
}

} // namespace
} // namespace model_test
