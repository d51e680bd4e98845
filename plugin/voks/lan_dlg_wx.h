// The LAN dialog's shell: template 10240 with the painted buttons, one
// canvas per pane painted through the pane's view, clicks, keys and tooltips.
#pragma once

#include "platform/wx/canvas_panel.h"
#include "platform/wx/template_dialog.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/voks/lan_dlg.h"

#include <map>
#include <memory>

namespace plugin {

class LanDlgWindow : private ButtonHolder, public platform::wx::TemplateDialog, public LanDlgWindows {
public:
    LanDlgWindow(wxWindow* owner, CConstCtrl& model);
    ~LanDlgWindow() override;

    CLanDlg& controller() { return *m_pDlg; }
    // The canvas over a pane's placeholder, or null.
    platform::wx::CanvasPanel* pane(int placeholderId) const;

    // LanDlgWindows
    bool createPane(int placeholderId, LanPane& pane) override;
    void repaintPane(int placeholderId) override;
    void repaint() override;
    void setCheck(int id, int state) override;
    int getCheck(int id) const override;

protected:
    void onInitDialog() override;
    void onCommand(int id) override;
    void onCloseBox() override;

private:
    void onKey(wxKeyEvent& e);

    std::unique_ptr<CLanDlg> m_pDlg;
    std::map<int, platform::wx::CanvasPanel*> m_Panes;
};

// Runs the enterprise model's LAN dialog over `owner` (the opener's window); -1 when it cannot.
int runLanVOKSDialog(CConstCtrl& model, void* owner);

} // namespace plugin
