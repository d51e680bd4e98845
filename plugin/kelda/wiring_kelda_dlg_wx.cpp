/*
 * Runs the family's wiring dialog through the common runner, handing it the dialog's maker.
 */
#include "plugin/common/wiring_dlg_wx.h"
#include "plugin/kelda/wiring_kelda_dlg.h"

namespace plugin::kelda {

int runWiringKELDADlg(CConstCtrl& model, void* owner)
{
    return runWiringDialog(owner, model, makeWiringDlg<CWiringKELDADlg>);
}

} // namespace plugin::kelda
