#pragma once
// The cable-figure dialogs on the screen: the controllers of wiring_dlg.h in
// a template dialog, the view in a canvas panel over control 1017.
#include <memory>

#include "model/const_ctrl_base.h"
#include "platform/core/message_host.h"
#include "platform/wx/canvas_panel.h"
#include "platform/wx/template_dialog.h"
#include "plugin/abi/plugin_abi.h"
#include "wiring/wiring_dlg.h"

namespace wiring {

class WiringDialogWindow : public platform::wx::TemplateDialog {
public:
    // eightPath: template 145 and CWiring8PathDlg, else 108 and CWiringDlg.
    // Messages go to `messages` (null: the running application's host).
    WiringDialogWindow(wxWindow* parent, bool eightPath, model::CConstCtrl_Base* model, int modelCode, int language,
                       const CUnitNameSettings& settings, int dkb, platform::MessageHost* messages = nullptr);
    ~WiringDialogWindow() override;

    CWiringDlgBase& Controller() { return *m_Controller; }
    platform::wx::CanvasPanel* Figure() const { return m_Figure; }

protected:
    void onInitDialog() override;
    void onCommand(int id) override;
    bool onEnter() override { return true; } // Enter does nothing

private:
    // The check boxes, drawn as push buttons, pressed while checked.
    void showCheckBoxes();

    std::unique_ptr<CWiringDlgBase> m_Controller;
    platform::wx::CanvasPanel* m_Figure = nullptr;
};

// The editor's cable-figure command: the dialog of the model code, modal.
// Returns the modal result (-1 when the dialog could not be made).
int RunCableFigure(wxWindow* parent, model::CConstCtrl_Base* model, int modelCode, int language,
                   const CUnitNameSettings& settings, int dkb);

} // namespace wiring
