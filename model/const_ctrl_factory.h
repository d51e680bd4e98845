// The model object of a model code, as the configuration editor creates it.
#pragma once

#include <memory>

#include "model/const_ctrl_base.h"

// The two codes of a 2.5-inch/3.5-inch pair share one class, which is told the base
// unit's drive type (0 for the first code, 1 for the second). A code no model
// serves gets the KORIN model.
std::unique_ptr<model::CConstCtrl_Base> CreateConstCtrl(int modelCode);
