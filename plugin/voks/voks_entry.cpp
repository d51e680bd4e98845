// The three exports of NELK_VOKS.so: the enterprise model's library.
#include "plugin/common/config_views_wx.h"
#include "plugin/common/const_dlg.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/entry.h"
#include "plugin/voks/const_ctrl_voks.h"
#include "plugin/voks/const_voks_views.h"
#include "plugin/voks/dump_analyze_voks.h"
#include "plugin/voks/lan_dlg_wx.h"
#include "plugin/voks/wiring_voks_dlg.h"

namespace plugin::voks {

namespace {

// The enterprise model with its views.
std::unique_ptr<CConstCtrl> createModel()
{
    // The model receives the two view factories as functions; no view is built here.
    return std::make_unique<CConstCtrlVOKS>(createLogicalView<CConstLogiVOKSView>,
                                            createPhysicalView<CConstPhysiVOKSView>);
}

std::unique_ptr<CDumpAnalyze> createAnalyzer()
{
    return std::make_unique<CDumpAnalyzeVOKS>();
}

} // namespace

// The enterprise model's configuration dialog: one row, 0x100.
class CConstVOKSDlg : public CConstDlg {
public:
    using CConstDlg::CConstDlg;

    const ModelTableRow* GetModelTable() const override
    {
        // The table is static because the caller gets a bare pointer that must outlive this call.
        // No length goes with it, so the zero row marks the end; a new model's row belongs before
        // it.
        static const ModelTableRow table[] = {
            {VOKS_MODEL_CODE, createModel, runWiringVOKSDlg, runLanVOKSDialog, createAnalyzer},
            {0, nullptr, nullptr, nullptr, nullptr},
        };
        return table;
    }

    void OnInitDialog() override
    {
        // Set ahead of the base initialisation, so whatever that reads from m_colorEdit is already
        // the normal colour.
        m_colorEdit = m_colorNormal;
        CConstDlg::OnInitDialog();
        // Hidden after the base initialisation, so that nothing it does to these three controls
        // can show them again.
        for (int id : {cid::CREATE, cid::LOGI_EDIT, cid::PHYS_EDIT}) m_Surface.show(id, false);
    }
};

std::unique_ptr<IConstDialog> createDialog(const DialogStart& start)
{
    // The lambda only picks the dialog class; the surface, windows and configuration access are
    // handed to it.
    return makeWxConstDialog(start,
                             [](platform::DialogSurface& surface, ConstDlgWindows& windows,
                                ConfigurationIo& io) -> std::unique_ptr<CConstDlg> {
                                 return std::make_unique<CConstVOKSDlg>(surface, windows, io);
                             });
}

DialogHook dialogHook()
{
    return wxDialogHook(createDialog);
}

} // namespace plugin::voks

// The macro stands at global scope, hence the fully qualified name.
NELK_PLUGIN_ENTRY_POINTS(plugin::voks::dialogHook())
