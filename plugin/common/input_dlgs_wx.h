// The shells of the input dialogs: each builds its template with the painted
// buttons and forwards OK, Cancel, the close box and list changes.
#pragma once

#include "plugin/common/const_ctrl.h"

class wxWindow;

namespace plugin {

// Each runs its dialog modally over `parent`; the button it ended with.
int runBaseDriveDialog(wxWindow* parent, CConstCtrl& model, int templateId);
int runBaseUnitDialog(wxWindow* parent, CConstCtrl& model, int pairCount);
int runRackSizeDialog(wxWindow* parent, CConstCtrl& model, int templateId);
int runUnitSelectDialog(wxWindow* parent, CConstCtrl& model, Place& place, CConstData* unit);

} // namespace plugin
