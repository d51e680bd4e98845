// The three exports of NELK_KELDA.so: the newer family's library.
#include "plugin/common/config_views_wx.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/kelda/const_kelda_views.h"
#include "plugin/kelda/kelda_app.h"
#include "plugin/kelda/kelda_variants.h"
#include "plugin/kelda/wiring_kelda_dlg.h"

namespace plugin::kelda {

namespace {

// The five variants with their views and wiring dialog.
std::unique_ptr<IConstDialog> createDialog(const DialogStart& start)
{
    return makeWxConstDialog(
        start,
        [](platform::DialogSurface& surface, ConstDlgWindows& windows,
           ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
            return std::make_unique<CConstKELDADlg>(
                surface, windows, io,
                variantTable<createLogicalView<CConstLogiKELDAView>, createPhysicalView<CConstPhysiKELDAView>,
                             createLogicalView<CConstLogiKELDAMH4View>, runWiringKELDADlg>());
        });
}

} // namespace

DialogHook dialogHook()
{
    return wxDialogHook(createDialog);
}

} // namespace plugin::kelda

NELK_PLUGIN_ENTRY_POINTS(plugin::kelda::dialogHook())
