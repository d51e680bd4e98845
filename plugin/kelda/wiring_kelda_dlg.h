// The newer family's cable-figure dialog: its view comes from a table by
// model code, and the panel keeps only what one DKC without hub boxes needs.
#pragma once

#include "plugin/common/wiring_dlg.h"

namespace plugin::kelda {

class CWiringKELDADlg : public CWiringDlg {
public:
    CWiringKELDADlg(platform::DialogSurface& surface, WiringDlgWindows& windows) : CWiringDlg(surface, windows) {}

    // The base's title and counts; then the DB and KVN buttons, DKC-1 ... DKC-5
    // with their counters, every KVN counter and the KVN count block are hidden.
    void SetupControls() override;
    const WiringViewRow* GetViewTable() const override;
};

// The controls SetupControls hides.
const std::vector<int>& hiddenWiringControls();

// The variant table's wiring dialog: runs CWiringKELDADlg over the model.
int runWiringKELDADlg(CConstCtrl& model, void* owner);

} // namespace plugin::kelda
