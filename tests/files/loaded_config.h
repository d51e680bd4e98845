// Configurations as the editor loads them from a configuration file, for the
// tests of the views and figures: the layout is written as a file by
// CFileOperation, read back and placed in a new model of its code as Load
// places it, and the model's own check of it must pass, so a test never
// shows a layout the model refuses.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/const_ctrl_base.h"

namespace loaded_config {

// The described configuration (model_testkit's description) of the model
// code, with the racks of the given sizes (empty: the model's default racks),
// saved in edit mode 0 with the 360HDD value and loaded again, with the DKB
// option on when asked. Throws std::runtime_error with a rendering of the
// layout when the file or the model's check refuses it.
std::unique_ptr<model::CConstCtrl_Base> loaded(int code, std::string_view description,
                                               const std::vector<int>& racks = {}, int hdd = 0, bool dkb = false);

// The description with the controller record of the model's default
// configuration put first, when it names no controller of its own.
std::string withController(int code, std::string_view description);

} // namespace loaded_config
