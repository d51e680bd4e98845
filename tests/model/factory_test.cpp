// The factory by model code: which class serves a code, and the drive type it is told.
#include <gtest/gtest.h>

#include <typeinfo>

#include "model/const_ctrl_factory.h"
#include "model/const_ctrl_korin.h"
#include "model/const_ctrl_lumis.h"
#include "model/const_ctrl_parvo.h"
#include "model/const_ctrl_sorna.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/const_ctrl_tavels.h"
#include "model/const_ctrl_tavelxs.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {
namespace {

// One row of the table: a model code, the exact class expected for it and its number of paths. The
// type is a pointer because std::type_info cannot be copied; typeid refers to an object that lives
// until the program ends, so the address stays valid.
struct FactoryCase {
    int code;
    const std::type_info* type;
    int paths;
};

class FactoryRows : public ModelTest, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(FactoryRows, ClassOfTheCode)
{
    const FactoryCase& c = GetParam();
    const std::unique_ptr<model::CConstCtrl_Base> model = CreateConstCtrl(c.code);
    // An assertion, not an expectation: a null result has to end the test here, as the next lines
    // dereference the pointer.
    ASSERT_TRUE(model);
    // typeid gives the dynamic type of an object of polymorphic class, so it is applied to the
    // object and not to the smart pointer. The match is exact: a class derived from the expected
    // one would fail.
    const model::CConstCtrl_Base& object = *model;
    EXPECT_EQ(typeid(object), *c.type) << "code " << c.code;
    EXPECT_EQ(model->GetPathCount(), c.paths);
}

// After codes 0 to 23 come -1, 24 and 0x100, which lie outside that range and get KORIN with its 4
// paths instead of a null pointer. Neighbouring codes may share a class, as 7 and 8 do, but 11 and
// 12 differ.
INSTANTIATE_TEST_SUITE_P(
    Codes, FactoryRows,
    ::testing::Values(
        FactoryCase{0, &typeid(model::CConstCtrl_TAVELXS), 1}, FactoryCase{1, &typeid(model::CConstCtrl_TAVELXS), 1},
        FactoryCase{2, &typeid(model::CConstCtrl_TAVELS), 2}, FactoryCase{3, &typeid(model::CConstCtrl_TAVELS), 2},
        FactoryCase{4, &typeid(model::CConstCtrl_KORIN), 4}, FactoryCase{5, &typeid(model::CConstCtrl_TAVELMH), 4},
        FactoryCase{6, &typeid(model::CConstCtrl_LUMIS), 4}, FactoryCase{7, &typeid(model::CConstCtrl_PARVOS_S0), 1},
        FactoryCase{8, &typeid(model::CConstCtrl_PARVOS_S0), 1},
        FactoryCase{9, &typeid(model::CConstCtrl_PARVOS_S1), 1},
        FactoryCase{10, &typeid(model::CConstCtrl_PARVOS_S1), 1},
        FactoryCase{11, &typeid(model::CConstCtrl_PARVOM_M2), 2},
        FactoryCase{12, &typeid(model::CConstCtrl_PARVOM_M3), 2},
        FactoryCase{13, &typeid(model::CConstCtrl_PARVOH_H), 8},
        FactoryCase{14, &typeid(model::CConstCtrl_SORNAH_H), 8},
        FactoryCase{15, &typeid(model::CConstCtrl_SORNAM_M3), 4},
        FactoryCase{16, &typeid(model::CConstCtrl_SORNAS_S2), 1},
        FactoryCase{17, &typeid(model::CConstCtrl_SORNAS_S2), 1},
        FactoryCase{18, &typeid(model::CConstCtrl_SORNAS_S1), 1},
        FactoryCase{19, &typeid(model::CConstCtrl_SORNAS_S1), 1},
        FactoryCase{20, &typeid(model::CConstCtrl_SORNAS_S0), 1},
        FactoryCase{21, &typeid(model::CConstCtrl_SORNAS_S0), 1},
        FactoryCase{22, &typeid(model::CConstCtrl_SORNAS_XS), 1},
        FactoryCase{23, &typeid(model::CConstCtrl_SORNAS_XS), 1}, FactoryCase{-1, &typeid(model::CConstCtrl_KORIN), 4},
        FactoryCase{24, &typeid(model::CConstCtrl_KORIN), 4}, FactoryCase{0x100, &typeid(model::CConstCtrl_KORIN), 4}));

// The second code of a pair is the 3.5-inch base unit: 12 slots, one more KVQ allowed.
TEST_F(ModelTest, SecondCodeOfAPairIsTheThreePointFiveInchBaseUnit)
{
    // The counts start with KVQ, then KVB. 5 KVQ are too many for code 0, which answers 2, and
    // pass with 0 on code 1.
    EXPECT_EQ(use(0).Check_LP_Data_Base({5, 0, 0, 0, 0, 0, 0}), 2);
    EXPECT_EQ(use(1).Check_LP_Data_Base({5, 0, 0, 0, 0, 0, 0}), 0);
    // 18 KVB are over the limit for code 2, which answers 1, and within it for code 3.
    EXPECT_EQ(use(2).Check_LP_Data_Base({0, 18, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(use(3).Check_LP_Data_Base({0, 18, 0, 0, 0, 0, 0}), 0);
    // SORNA XS with the C1DBEXT extension: KVB up to 6 or 7 by drive type.
    EXPECT_EQ(use(22, {.c1dbext = true}).Check_LP_Data_Base({0, 7, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(use(23, {.c1dbext = true}).Check_LP_Data_Base({0, 7, 0, 0, 0, 0, 0}), 0);
    model_testkit::loadNames();
}

} // namespace
} // namespace model_test
