// The enterprise model's cable-figure dialog: the base dialog over the
// enterprise wiring view.
#pragma once

#include "plugin/common/wiring_dlg.h"

namespace plugin::voks {

// The enterprise wiring view: the base view; its shell relays the tool tips
// and swallows Esc.
std::unique_ptr<CWiringView> CreateWiringVOKSView();

class CWiringVOKSDlg : public CWiringDlg {
public:
    CWiringVOKSDlg(platform::DialogSurface& surface, WiringDlgWindows& windows)
        : CWiringDlg(surface, windows, CreateWiringVOKSView)
    {}
};

// The model table's wiring dialog: runs CWiringVOKSDlg over the model.
int runWiringVOKSDlg(CConstCtrl& model, void* owner);

} // namespace plugin::voks
