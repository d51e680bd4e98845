/*
 * Brings a model into the state a test starts from, whether the factory made it or the test did.
 * Both ways end in one setup, which writes the process-wide option values and the model's own DKB
 * flag before adding racks and the optional default configuration. Teardown sets both options to
 * "off", so no test inherits them.
 */
#include "tests/model/toolkit/model_fixture.h"

#include <stdexcept>

#include "model/const_ctrl_factory.h"
#include "model/model_catalogue.h"
#include "model/settings.h"

namespace model_test {

void ModelTest::TearDown()
{
    OptionValue[OPTION_DKB] = "off";
    OptionValue[OPTION_C1DBEXT] = "off";
}

model::CConstCtrl_Base& ModelTest::use(int code, ModelSetup setup)
{
    // A code no class of NELK serves gets the fallback model, drawn with its row.
    const model::ModelEntry* entry = model::findModel(code);
    // The fallback entry supplies just the controller row; the factory below still gets the
    // original code.
    if (!entry || !entry->create) entry = model::findModel(model::FALLBACK_MODEL_CODE);
    setUp(CreateConstCtrl(code), entry->controllerRow, setup);
    return *m_;
}

void ModelTest::setUp(std::unique_ptr<model::CConstCtrl_Base> made, int ctlRow, ModelSetup setup)
{
    if (!made) throw std::invalid_argument("no model object");
    m_ = std::move(made);
    row_ = ctlRow;
    OptionValue[OPTION_DKB] = setup.dkb ? "on" : "off";
    OptionValue[OPTION_C1DBEXT] = setup.c1dbext ? "on" : "off";
    m_->Set_ONOFF_DKB(setup.dkb ? 1 : 0);
    m_->Set_UnitNameSettings(CUnitNameSettings());
    m_->AddRackDefault();
    if (setup.defaults) m_->Create_LP_Data_Default("SN1");
}

} // namespace model_test
