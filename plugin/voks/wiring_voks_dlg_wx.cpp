/*
 * Runs the enterprise wiring dialog by passing its class to the common runner.
 */
#include "plugin/common/wiring_dlg_wx.h"
#include "plugin/voks/wiring_voks_dlg.h"

namespace plugin::voks {

int runWiringVOKSDlg(CConstCtrl& model, void* owner)
{
    return runWiringDialog(owner, model, makeWiringDlg<CWiringVOKSDlg>);
}

} // namespace plugin::voks
