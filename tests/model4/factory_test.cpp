// The factory by model code: which class serves a code, and the drive type it is told.
#include <gtest/gtest.h>

#include <typeinfo>

#include "model/const_ctrl_korin.h"
#include "model/const_ctrl_lumis.h"
#include "model/const_ctrl_tavelmh.h"
#include "model/const_ctrl_tavels.h"
#include "model/const_ctrl_tavelxs.h"
#include "tests/model4/model4_fixture.h"

namespace model4_test {
namespace {

struct FactoryCase {
    int code;
    const std::type_info* type;
    int paths;
};

class FactoryRows : public Model4Test, public ::testing::WithParamInterface<FactoryCase> {};

TEST_P(FactoryRows, ClassOfTheCode)
{
    const FactoryCase& c = GetParam();
    const std::unique_ptr<CConstCtrl_Base> model = CreateConstCtrl(c.code);
    ASSERT_TRUE(model);
    const CConstCtrl_Base& object = *model;
    EXPECT_EQ(typeid(object), *c.type) << "code " << c.code;
    EXPECT_EQ(model->GetPathCount(), c.paths);
}

// Codes 7 to 23 fall back to KORIN until their classes exist.
INSTANTIATE_TEST_SUITE_P(Codes, FactoryRows, ::testing::Values(
    FactoryCase{0, &typeid(CConstCtrl_TAVELXS), 1}, FactoryCase{1, &typeid(CConstCtrl_TAVELXS), 1},
    FactoryCase{2, &typeid(CConstCtrl_TAVELS), 2}, FactoryCase{3, &typeid(CConstCtrl_TAVELS), 2},
    FactoryCase{4, &typeid(CConstCtrl_KORIN), 4}, FactoryCase{5, &typeid(CConstCtrl_TAVELMH), 4},
    FactoryCase{6, &typeid(CConstCtrl_LUMIS), 4},
    FactoryCase{-1, &typeid(CConstCtrl_KORIN), 4}, FactoryCase{24, &typeid(CConstCtrl_KORIN), 4},
    FactoryCase{0x100, &typeid(CConstCtrl_KORIN), 4}));

// The second code of a pair is the 3.5-inch base unit: 12 slots, one more KVQ allowed.
TEST_F(Model4Test, SecondCodeOfAPairIsTheThreePointFiveInchBaseUnit)
{
    EXPECT_EQ(use(0).Check_LP_Data_Base({5, 0, 0, 0, 0, 0, 0}), 2);
    EXPECT_EQ(use(1).Check_LP_Data_Base({5, 0, 0, 0, 0, 0, 0}), 0);
    EXPECT_EQ(use(2).Check_LP_Data_Base({0, 18, 0, 0, 0, 0, 0}), 1);
    EXPECT_EQ(use(3).Check_LP_Data_Base({0, 18, 0, 0, 0, 0, 0}), 0);
}

} // namespace
} // namespace model4_test
