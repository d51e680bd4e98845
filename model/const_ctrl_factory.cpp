/*
 * Creates the model object for a model code; an unknown code, or an entry without a creator, is
 * served by the fallback entry.
 */
#include "model/const_ctrl_factory.h"

#include "model/model_catalogue.h"

std::unique_ptr<model::CConstCtrl_Base> CreateConstCtrl(int modelCode)
{
    const model::ModelEntry* entry = model::findModel(modelCode);
    if (!entry || !entry->create) entry = model::findModel(model::FALLBACK_MODEL_CODE);
    std::unique_ptr<model::CConstCtrl_Base> model = entry->create();
    if (entry->driveType != model::NO_DRIVE_TYPE) model->Set_BaseUnit_DriveType(entry->driveType);
    return model;
}
