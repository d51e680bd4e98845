#include "model/const_ctrl_factory.h"

#include "model/model_catalogue.h"

std::unique_ptr<model::CConstCtrl_Base> CreateConstCtrl(int modelCode)
{
    const model::ModelEntry* entry = model::findModel(modelCode);
    if (!entry || !entry->create) entry = model::findModel(model::kFallbackModelCode);
    std::unique_ptr<model::CConstCtrl_Base> model = entry->create();
    if (entry->driveType != model::kNoDriveType) model->Set_BaseUnit_DriveType(entry->driveType);
    return model;
}
