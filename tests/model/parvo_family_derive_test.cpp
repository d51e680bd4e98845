// PARVO and SORNA: the default configuration, generation from counts, and
// each side derived from the other.
#include <gtest/gtest.h>

#include <set>

#include "model/const_ctrl_sorna.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

using model::BoxCounts;

struct GenerateCase {
    const char* name;
    int code;
    ModelSetup options;
    std::vector<int> racks;
    const char* counts;   // "KIND n ...", kinds not named count 0
    std::string expected; // the records in list order, with unit numbers and serials
};

class Generate : public ModelTest, public ::testing::WithParamInterface<GenerateCase> {};

// Boxes kind by kind, the logical cursor over the paths in turn, the racks bottom up.
TEST_P(Generate, Layout)
{
    const GenerateCase& c = GetParam();
    use(c.code, c.options);
    if (!c.racks.empty()) racks(c.racks);
    ASSERT_EQ(m().Create_LP_Data_Base(model_testkit::counts(c.counts)), 0) << layout();
    EXPECT_EQ(describe(true), c.expected) << layout();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Generate,
    ::testing::Values(
        GenerateCase{"ParvoH9Kvq",
                     13,
                     {},
                     {},
                     "KVQ 9",
                     "CTL c 0,0 sn=SN1; KVQ 0,0 0,1 #00; KVQ 1,0 0,2 #01; KVQ 2,0 0,3 #02; KVQ 3,0 0,4 #03; "
                     "KVQ 0,1 0,5 #04; KVQ 1,1 0,6 #05; KVQ 2,1 0,7 #06; KVQ 3,1 0,8 #07; KVQ 0,2 0,9 #08"},
        GenerateCase{"ParvoH9KvqDkb",
                     13,
                     kDkb,
                     {},
                     "KVQ 9",
                     "CTL c 0,0 sn=SN1; KVQ 0,0 0,1 #00; KVQ 1,0 0,2 #01; KVQ 2,0 0,3 #02; KVQ 3,0 0,4 #03; "
                     "KVQ 4,0 0,5 #24; KVQ 5,0 0,6 #25; KVQ 6,0 0,7 #26; KVQ 7,0 0,8 #27; KVQ 0,1 0,9 #04"},
        GenerateCase{"ParvoHKindOrderAndRacks",
                     13,
                     {},
                     {10, 42},
                     "KVQ 2 KVB 1 KVE 1 KVF 1",
                     "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00; KVF 1,0 0,2 #01; KVQ 2,0 1,0 #02; KVQ 3,0 1,1 #03; "
                     "KVB 0,1 1,2 #04"},
        GenerateCase{
            "ParvoM3Kvq", 11, {}, {}, "KVQ 3", "CTL c 0,0 sn=SN1; KVQ 0,0 0,1 #00; KVQ 1,0 0,2 #01; KVQ 0,1 0,3 #02"},
        GenerateCase{"ParvoS1", 9, {}, {}, "KVQ 2", "CTL 0,0 0,0 #00 sn=SN1; KVQ 0,1 0,1 #01; KVQ 0,2 0,2 #02"},
        GenerateCase{
            "ParvoSSecondRack", 10, {}, {4, 42}, "KVQ 2", "CTL 0,0 0,0 #00 sn=SN1; KVQ 0,1 0,1 #01; KVQ 0,2 1,0 #02"},
        GenerateCase{"SornaH9KveDkb",
                     14,
                     kDkb,
                     {},
                     "KVE 9",
                     "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00; KVE 1,0 0,2 #01; KVE 2,0 0,3 #02; KVE 3,0 0,4 #03; "
                     "KVE 4,0 0,5 #24; KVE 5,0 0,6 #25; KVE 6,0 0,7 #26; KVE 7,0 0,8 #27; KVE 0,1 0,9 #04"},
        GenerateCase{"SornaH9Kve",
                     14,
                     {},
                     {},
                     "KVE 9",
                     "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00; KVE 1,0 0,2 #01; KVE 2,0 0,3 #02; KVE 3,0 0,4 #03; "
                     "KVE 0,1 0,5 #04; KVE 1,1 0,6 #05; KVE 2,1 0,7 #06; KVE 3,1 0,8 #07; KVE 0,2 0,9 #08"},
        GenerateCase{"SornaHKvgAfterKve",
                     14,
                     {},
                     {12, 42},
                     "KVQ 1 KVB 1 KVE 1 KVG 2",
                     "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00; KVG 1,0 0,2 #01; KVG 2,0 1,0 #02; KVQ 3,0 1,1 #03; "
                     "KVB 0,1 1,2 #04"},
        GenerateCase{"SornaMFillOrder",
                     15,
                     {},
                     {},
                     "KVQ 2 KVB 1 KVE 1 KVG 1",
                     "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00; KVG 1,0 0,2 #01; KVQ 2,0 0,3 #24; KVQ 3,0 0,4 #25; "
                     "KVB 0,1 0,5 #02"},
        GenerateCase{"SornaS1", 18, {}, {}, "KVQ 1 KVG 1", "CTL 0,0 0,0 #00 sn=SN1; KVG 0,1 0,1 #01; KVQ 0,2 0,2 #02"},
        GenerateCase{"SornaXsExtended",
                     23,
                     kExt,
                     {},
                     "KVQ 3 KVB 1",
                     "CTL 0,0 0,0 #00 sn=SN1; KVQ 0,1 0,1 #01; KVQ 0,2 0,2 #02; KVQ 0,3 0,3 #03; KVB 0,4 0,4 #04"}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailCase {
    const char* name;
    int code;
    const char* counts; // "KIND n ...", kinds not named count 0
    std::vector<int> racks;
    int expected;
};

class GenerateFails : public ModelTest, public ::testing::WithParamInterface<FailCase> {};

// A generation that fails leaves no unit record; the racks stay.
TEST_P(GenerateFails, LeavesNoRecord)
{
    const FailCase& c = GetParam();
    use(c.code);
    if (!c.racks.empty()) racks(c.racks);
    EXPECT_EQ(m().Create_LP_Data_Base(model_testkit::counts(c.counts)), c.expected);
    EXPECT_EQ(describe(), "") << layout();
    EXPECT_EQ(m().GetRackCount(), c.racks.empty() ? m().racks().size() : c.racks.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, GenerateFails,
                         ::testing::Values(FailCase{"ParvoHNothing", 13, "", {}, 28},
                                           FailCase{"ParvoMNoRack", 11, "KVQ 3", {8}, 18},
                                           FailCase{"SornaSNoRackForKvg", 20, "KVG 2", {4, 4}, 18},
                                           FailCase{"SornaHMixed", 14, "KVF 1 KVG 1", {}, 69}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, OnPathModelGeneratesTheControllerAlone)
{
    use(20);
    EXPECT_EQ(m().Create_LP_Data_Base({}), 0);
    EXPECT_EQ(describe(true), "CTL 0,0 0,0 #00 sn=SN1");
}

// ---------------------------------------------------------------- derivations

TEST_F(ModelTest, PhysicalSideStopsAtTheFirstEmptyPlaceInParvoM)
{
    use(11);
    build("CTL c -; KVQ 0,0 -; KVQ 0,1 1,5");
    m().Create_Physical_Data();
    EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1; KVQ 0,1 1,5") << layout();
}

// Groups of paths may end at different heights: every place is walked.
TEST_F(ModelTest, PhysicalSideWalksEveryPlaceInSornaMAndSornaH)
{
    for (int code : {15, 14}) {
        use(code);
        build("CTL c -; KVQ 0,0 -; KVQ 2,0 -; KVG 3,1 -");
        m().Create_Physical_Data();
        EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1; KVQ 2,0 0,2; KVG 3,1 0,3") << code << layout();
    }
}

TEST_F(ModelTest, PhysicalSidePutsA4UBoxInTheNextRackLargeEnough)
{
    use(14);
    racks({6, 3, 42});
    build("CTL c -; KVG 0,0 -; KVQ 1,0 -");
    m().Create_Physical_Data();
    EXPECT_EQ(describe(), "CTL c 0,0; KVG 0,0 2,0; KVQ 1,0 2,1") << layout();
}

// Never a rack that does not exist: what does not fit stays unplaced.
TEST_F(ModelTest, PhysicalSideLeavesUnplacedWhatNoRackHolds)
{
    use(13);
    racks({6});
    build("CTL c -; KVQ 0,0 -; KVF 1,0 -");
    m().Create_Physical_Data();
    EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1; KVF 1,0 -") << layout();
}

// The controller starts the current height again.
TEST_F(ModelTest, LogicalSideFromRacksInParvoM)
{
    use(11);
    build("CTL - 0,0; KVQ - 0,1; KVF - 0,2; KVQ - 1,0");
    EXPECT_EQ(m().Create_Logical_Data(), 0);
    EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1; KVF 1,0 0,2; KVQ 0,1 1,0") << layout();
}

TEST_F(ModelTest, LogicalSideFromRacksWithTheControllerOnThePath)
{
    use(18);
    m().m_CtlOnlyFlag = 1; // not read where the controller stands on the path
    build("CTL - 0,0; KVG - 0,1; KVQ - 1,0");
    EXPECT_EQ(m().Create_Logical_Data(), 0);
    EXPECT_EQ(describe(), "CTL 0,0 0,0; KVG 0,1 0,1; KVQ 0,2 1,0") << layout();
}

// Turning to logical editing puts back only the controller, without its
// serial number or unit number (kept as the editor expects).
TEST_F(ModelTest, ControllerOnlyMode)
{
    for (int code : {13, 11, 14, 15}) {
        use(code);
        m().m_CtlOnlyFlag = 1;
        build("KVQ - 0,0; CTL - 0,1 #05 sn=SER; KVQ - 0,2");
        EXPECT_EQ(m().Create_Logical_Data(), 0);
        EXPECT_EQ(describe(true), "KVQ - 0,0; CTL c 0,1; KVQ - 0,2") << code;
        build("KVQ - 0,1; CTL - 1,0");
        EXPECT_EQ(m().Create_Logical_Data(), 0);
        EXPECT_EQ(describe(true), "CTL c 0,0; KVQ - 0,1; CTL - 1,0") << code;
    }
}

// SORNA H passes over logical places that other records still hold, for as
// long as they are held, so no place ever carries two records. PARVO H does
// not look, nor does SORNA M, which derives its logical side as PARVO M does.
TEST_F(ModelTest, SornaHPassesOverHeldPlaces)
{
    const std::string config = "CTL - 0,0; KVQ - 0,1; KVB - 0,2; KVE 1,0 1,0; KVF 2,0 1,1";
    use(14);
    build(config);
    EXPECT_EQ(m().Create_Logical_Data(), 0);
    EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1; KVB 3,0 0,2; KVE 0,1 1,0; KVF 1,1 1,1") << layout();

    for (int code : {13, 15}) {
        use(code);
        build(config);
        EXPECT_EQ(m().Create_Logical_Data(), 0);
        EXPECT_EQ(describe(), "CTL c 0,0; KVQ 0,0 0,1; KVB 1,0 0,2; KVE 2,0 1,0; KVF 3,0 1,1") << code << layout();
    }
}

TEST_F(ModelTest, SornaHNeverPutsTwoRecordsOnOnePlace)
{
    use(14, kDkb);
    build("CTL - 0,0; KVQ - 0,1; KVQ 1,0 -; KVQ 2,0 -; KVQ 3,0 -; KVQ - 0,2; KVQ - 0,3");
    EXPECT_EQ(m().Create_Logical_Data(), 0);
    std::set<std::pair<int, int>> places;
    for (const model::ConstData& r : m().records())
        EXPECT_TRUE(places.insert({r.L_PathNo, r.L_Height}).second) << layout();
}

// ---------------------------------------------------------------- defaults

TEST_F(ModelTest, DefaultConfiguration)
{
    struct Case {
        int code;
        const char* expected;
    };
    for (const Case& c : {Case{13, "CTL c 0,0 sn=S; KVQ 0,0 0,1 #00"}, Case{12, "CTL c 0,0 sn=S; KVQ 0,0 0,1 #00"},
                          Case{15, "CTL c 0,0 sn=S; KVQ 0,0 0,1 #00"}, Case{7, "CTL 0,0 0,0 #00 sn=S"},
                          Case{23, "CTL 0,0 0,0 #00 sn=S"}}) {
        use(c.code, {.defaults = false});
        m().Create_LP_Data_Default("S");
        EXPECT_EQ(describe(true), c.expected) << c.code;
        m().Delete_Logical_Data();
        m().Delete_Physical_Data();
        m().InitConstData(); // the reset brings the default back
        EXPECT_EQ(describe(true), c.expected) << c.code;
    }
}

class HiddenKinds : public ModelTest {
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() { model_testkit::loadNames(); }
};

// The default drive box is the first kind of the model that is shown, never a
// kind the model does not use (KVC comes before KVE in the kind order).
TEST_F(HiddenKinds, DefaultBoxIsAKindOfTheModel)
{
    struct Case {
        std::vector<int> hidden;
        int code;
        const char* expected;
    };
    for (const Case& c :
         {Case{{BOX_KVQ, BOX_KVB}, 13, "CTL c 0,0; KVE 0,0 0,1"},
          Case{{BOX_KVQ, BOX_KVB}, 11, "CTL c 0,0; KVE 0,0 0,1"},
          Case{{BOX_KVQ, BOX_KVB}, 14, "CTL c 0,0; KVE 0,0 0,1"},
          Case{{BOX_KVQ, BOX_KVB}, 15, "CTL c 0,0; KVE 0,0 0,1"}, Case{{BOX_KVQ}, 12, "CTL c 0,0; KVB 0,0 0,1"}}) {
        model_testkit::loadNames({c.hidden});
        use(c.code, {.defaults = false});
        m().Create_LP_Data_Default("");
        EXPECT_EQ(describe(), c.expected) << c.code;
        if (auto* sorna = dynamic_cast<model::CConstCtrl_SORNAH*>(&m())) {
            EXPECT_EQ(sorna->GetDefaultKindName(), model_testkit::boxName(BOX_KVE));
        }
    }
}

} // namespace
} // namespace model_test

namespace model_test {
namespace {

// KVC is no kind of these models, but a pair read from a file stays one box on
// both sides: one physical place, two neighbouring logical slots.
TEST_F(ModelTest, KvcPairFromAFileStaysAPair)
{
    use(11);
    build("CTL - 0,0; KVC.A - 0,1; KVC.B - 0,1; KVQ - 0,2");
    EXPECT_EQ(m().Create_Logical_Data(), 0);
    const std::string logical = "CTL c 0,0; KVC.A 0,0 0,1; KVC.B 1,0 0,1; KVQ 0,1 0,2";
    EXPECT_EQ(describe(), logical) << layout();
    m().Delete_Physical_Data();
    m().Create_Physical_Data();
    EXPECT_EQ(describe(), logical) << layout();
    EXPECT_EQ(m().Check_Physical_Data(), 0) << layout();
}

// Without checks the drive-slot counters and marks stay as they are: these
// models have no drive-slot limits.
TEST_F(ModelTest, NoDriveSlotLimits)
{
    for (int code : {13, 15, 9, 22}) {
        use(code, {.defaults = false});
        m().Create_LP_Data_Default("");
        ASSERT_EQ(m().Create_LP_Data_Base({2, 0, 0, 0, 0, 0, 0}), 0);
        EXPECT_EQ(m().Check_Drive_Num_Path_slot(), 0);
        EXPECT_EQ(m().Check_Drive_Num_Array_slot(), 0);
        EXPECT_EQ(m().Check_Drive_Num_1Path(), 0);
        EXPECT_EQ(m().m_Marks.ArraySlotTotal, 0);
        EXPECT_EQ(m().m_Marks.array().Place, model::Slot{});
    }
}

} // namespace
} // namespace model_test
