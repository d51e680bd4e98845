// TAVEL XS, TAVEL S, KORIN and LUMIS: generation from counts, the default
// configuration, both derivations and numbering.
#include <gtest/gtest.h>

#include "model/model_guard.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

struct LayoutCase {
    const char* name;
    int code;
    int hdd360;
    const char* counts;   // "KIND n ...", kinds not named count 0
    const char* expected; // describe(true) after generation
};

class Generation : public ModelTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(Generation, LayoutOfTheCounts)
{
    const LayoutCase& c = GetParam();
    use(c.code).m_TAVELS_360HDD = c.hdd360;
    ASSERT_EQ(m().Create_LP_Data_Base(model_testkit::counts(c.counts)), 0) << layout();
    EXPECT_EQ(describe(true), c.expected) << layout();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Generation,
    ::testing::Values(
        LayoutCase{"XsUpThePath", 0, 0, "KVQ 2 KVB 1",
                   "CTL 0,0 0,0 #00 sn=SN1; KVQ 0,1 0,1 #01; KVQ 0,2 0,2 #02; KVB 0,3 0,3 #03"},
        // From (0, 1) on, path 0 first; KVD, KVC, KVQ, KVB; the halves share a number.
        LayoutCase{"TavelSAroundTheController", 2, 1, "KVQ 1 KVC 1 KVD 1",
                   "CTL 1,0 0,0 #00 sn=SN1; KVD 0,1 0,1 #01; KVC.A 1,1 0,2 #02; KVC.B 0,2 0,2 #02; KVQ 1,2 0,3 #03"},
        // QZ numbering: each half its own number.
        LayoutCase{"KorinKvcPair", 4, 0, "KVQ 1 KVC 1",
                   "CTL c 0,0 sn=SN1; KVC.A 0,0 0,1 #00; KVC.B 1,0 0,1 #01; KVQ 2,0 0,2 #02"},
        LayoutCase{"KorinKveFirst", 4, 0, "KVQ 1 KVB 1 KVE 1",
                   "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00; KVQ 1,0 0,2 #01; KVB 2,0 0,3 #02"},
        LayoutCase{"LumisKvfAfterKve", 6, 0, "KVQ 1 KVE 1 KVF 1",
                   "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00; KVF 1,0 0,2 #01; KVQ 2,0 0,3 #02"},
        LayoutCase{"LumisHalvesShareANumber", 6, 0, "KVC 1", "CTL c 0,0 sn=SN1; KVC.A 0,0 0,1 #00; KVC.B 1,0 0,1 #00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, DefaultConfigurations)
{
    use(0);
    EXPECT_EQ(describe(true), "CTL 0,0 0,0 #00 sn=SN1");
    use(3);
    EXPECT_EQ(describe(true), "CTL 1,0 0,0 #00 sn=SN1");
    use(4);
    EXPECT_EQ(describe(true), "CTL c 0,0 sn=SN1; KVQ 0,0 0,1 #00");
    // The default is also the snapshot that InitConstData returns to.
    m().Create_LP_Data_Base({3, 0, 0, 0, 0, 0, 0});
    m().InitConstData();
    EXPECT_EQ(describe(true), "CTL c 0,0 sn=SN1; KVQ 0,0 0,1 #00");
}

TEST_F(ModelTest, DefaultBoxIsTheFirstShownKindOfTheModel)
{
    // KVQ and KVB hidden: KORIN and LUMIS start with a KVC pair numbered #00 and #01.
    model_testkit::loadNames({{BOX_KVQ, BOX_KVB}});
    for (int code : {4, 6}) {
        use(code);
        EXPECT_EQ(describe(true), "CTL c 0,0 sn=SN1; KVC.A 0,0 0,1 #00; KVC.B 1,0 0,1 #01") << code;
    }
    // KVC hidden too: LUMIS never starts with the KVD it only judges, but with KVE.
    model_testkit::loadNames({{BOX_KVQ, BOX_KVB, BOX_KVC}});
    use(6);
    EXPECT_EQ(describe(true), "CTL c 0,0 sn=SN1; KVE 0,0 0,1 #00");
    model_testkit::loadNames();
}

TEST_F(ModelTest, DerivedPhysicalSideNeverNamesAMissingRack)
{
    // A logical side the racks cannot hold (the editor checks first): the internal
    // failure, never a rack number that does not exist.
    use(2);
    racks({10});
    build("CTL 1,0 -; KVC.A 0,1 -; KVC.B 1,1 -; KVC.A 0,2 -; KVC.B 1,2 -; KVQ 0,3 -");
    EXPECT_EQ(m().Check_Logical_Data(), 18);
    EXPECT_THROW(m().Create_Physical_Data(), model::ModelInternalError);
    for (const model::ConstData& r : m().records()) EXPECT_LT(r.P_RackNo, 1) << layout();
    // The same in the other models of this group.
    struct Case {
        int code;
        int rack;
        const char* records;
    };
    for (const Case& c :
         {Case{0, 4, "CTL 0,0 -; KVQ 0,1 -; KVQ 0,2 -"}, Case{4, 9, "CTL c -; KVQ 0,0 -; KVQ 1,0 -; KVQ 2,0 -"},
          Case{6, 9, "CTL c -; KVF 0,0 -; KVQ 1,0 -"}}) {
        use(c.code);
        racks({c.rack});
        build(c.records);
        EXPECT_EQ(m().Check_Logical_Data(), 18) << layout();
        EXPECT_THROW(m().Create_Physical_Data(), model::ModelInternalError) << c.code;
        for (const model::ConstData& r : m().records()) EXPECT_LT(r.P_RackNo, 1) << layout();
    }
}

TEST_F(ModelTest, KorinDerivedLogicalSideOverThePathLimitIsNotKept)
{
    // 49 KVQ boxes dealt to the four paths in physical order: path 0 gets 13, 312 slots.
    use(4);
    std::string d = "CTL - 0,0";
    for (int pos = 1; pos <= 20; ++pos) d += "; KVQ - 0," + std::to_string(pos);
    for (int pos = 0; pos < 20; ++pos) d += "; KVQ - 1," + std::to_string(pos);
    for (int pos = 0; pos < 9; ++pos) d += "; KVQ - 2," + std::to_string(pos);
    build(d);
    EXPECT_EQ(m().Create_Logical_Data(), 6);
    for (const model::ConstData& r : m().records()) EXPECT_EQ(r.L_PathNo, -1) << layout();
}

TEST_F(ModelTest, ControllerOnlyModeGivesTheControllerItsPlaceBack)
{
    for (int code : {4, 6}) {
        use(code);
        build("CTL - 0,0 #07 sn=SER; KVQ - 0,1 #00");
        m().m_CtlOnlyFlag = 1;
        EXPECT_EQ(m().Create_Logical_Data(), 0);
        // Serial number and unit number are emptied, as the editor expects.
        EXPECT_EQ(describe(true), "CTL c 0,0; KVQ - 0,1 #00") << code;
        build("KVQ - 0,1");
        EXPECT_EQ(m().Create_Logical_Data(), 0);
        EXPECT_EQ(describe(), "CTL c 0,0; KVQ - 0,1") << code;
    }
}

struct NumberingCase {
    const char* name;
    int code;
    const char* records;
    const char* expected; // describe(true) after Create_UnitID_for_Physical
};

class PhysicalNumbering : public ModelTest, public ::testing::WithParamInterface<NumberingCase> {};

TEST_P(PhysicalNumbering, Numbers)
{
    const NumberingCase& c = GetParam();
    use(c.code);
    build(c.records);
    m().Create_UnitID_for_Physical();
    EXPECT_EQ(describe(true), c.expected) << layout();
}

INSTANTIATE_TEST_SUITE_P(Cases, PhysicalNumbering,
                         ::testing::Values(
                             // KORIN and LUMIS: the controller takes no number; a KVC box two, "A" the lower
                             // one even when the walk meets "B" first.
                             NumberingCase{"KorinPair", 4, "CTL c 0,0 #05; KVC.A 0,0 0,1; KVC.B 1,0 0,1; KVQ 2,0 0,2",
                                           "CTL c 0,0; KVC.A 0,0 0,1 #00; KVC.B 1,0 0,1 #01; KVQ 2,0 0,2 #02"},
                             NumberingCase{"LumisSecondHalfFirst", 6,
                                           "CTL c 0,0; KVC.B 1,0 0,1; KVC.A 0,0 0,1; KVF 2,0 0,2",
                                           "CTL c 0,0; KVC.B 1,0 0,1 #01; KVC.A 0,0 0,1 #00; KVF 2,0 0,2 #02"},
                             NumberingCase{"KorinLoneHalf", 4, "CTL c 0,0; KVC.a 0,0 0,1; KVQ 1,0 0,2",
                                           "CTL c 0,0; KVC.a 0,0 0,1 #00; KVQ 1,0 0,2 #01"},
                             // TAVEL S and XS keep the base form: the controller is #00, halves share.
                             NumberingCase{"TavelSBase", 2, "CTL 1,0 0,0; KVC.A 0,1 0,1; KVC.B 1,1 0,1; KVQ 0,2 0,2",
                                           "CTL 1,0 0,0 #00; KVC.A 0,1 0,1 #01; KVC.B 1,1 0,1 #01; KVQ 0,2 0,2 #02"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ModelTest, KorinPhysicalNumberingWithoutPartnerIsTheInternalFailure)
{
    use(4);
    build("CTL c 0,0; KVC.A 0,0 0,1");
    EXPECT_THROW(m().Create_UnitID_for_Physical(), model::ModelInternalError);
}

} // namespace
} // namespace model_test
