// The cable-figure dialog's shell: template 8192 with the painted buttons and
// count cells, the wiring view as one scrolled canvas painted in one pass, the
// caption strip scrolled across with it, and the keys and tool tips of the view.
#pragma once

#include "platform/wx/template_dialog.h"
#include "plugin/common/const_dlg_wx.h"
#include "plugin/common/wiring_dlg.h"

#include <memory>

namespace platform::wx {
class CanvasPanel;
}

namespace plugin {

class WiringStripWindow;

// Makes a library's wiring dialog over its windows.
using WiringDlgMaker = std::unique_ptr<CWiringDlg> (*)(platform::DialogSurface&, WiringDlgWindows&);
template <class Dlg>
std::unique_ptr<CWiringDlg> makeWiringDlg(platform::DialogSurface& surface, WiringDlgWindows& windows)
{
    return std::make_unique<Dlg>(surface, windows);
}

class WiringDlgWindow : public ControllerShell<CWiringDlg, WiringDlgWindows> {
public:
    WiringDlgWindow(wxWindow* parent, CConstCtrl& model, WiringDlgMaker make);
    ~WiringDlgWindow() override;
    platform::wx::CanvasPanel* viewPanel() const { return m_pPanel; }
    wxWindow* stripWindow() const;
    // The strip's horizontal scroll offset, in pixels.
    int stripOffset() const;

    // WiringDlgWindows
    void createViewWindow(WiringFigure& figure, platform::Rect place) override;
    void createStripWindow(CWiringSubView& strip, platform::Rect place) override;
    void placeViewWindow(platform::Rect place) override;
    void placeStripWindow(platform::Rect place) override;
    void repaintView() override;
    void focusView() override;
    platform::Size windowSize() const override;
    void setWindowSize(platform::Size size) override;
    platform::Size workArea() const override;
    ScrollBarMetrics scrollBarMetrics() const override;

private:
    void onViewKey(wxKeyEvent& e);
    void focusNextAfterView(bool forward);
    void followScroll();

    WiringFigure* m_pFigure = nullptr;
    platform::wx::CanvasPanel* m_pPanel = nullptr;
    WiringStripWindow* m_pStrip = nullptr;
    std::string m_ToolTip;
};

// Runs a wiring dialog modally over `owner` (a wxWindow, or null); what it
// ended with: IDCANCEL, or 3 when it could not start.
int runWiringDialog(void* owner, CConstCtrl& model, WiringDlgMaker make);

} // namespace plugin
