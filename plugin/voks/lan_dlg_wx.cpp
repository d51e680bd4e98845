/*
 * Gives the window-free dialog its windows: LanDlgWindow is both the surface and the LanDlgWindows
 * that CLanDlg works on, and hands commands, clicks and keys back to it. Each pane is a canvas
 * painting through a view that the controller owns, so the canvases have to go before the
 * controller does. m_Panes finds a canvas by its placeholder's id and owns nothing.
 */
#include "plugin/voks/lan_dlg_wx.h"

#include "platform/wx/fonts.h"
#include "plugin/common/library.h"

#include <wx/utils.h>

namespace plugin {

namespace {

DialogKey lanDialogKey(int code)
{
    if (code >= WXK_F1 && code <= WXK_F12)
        return static_cast<DialogKey>(static_cast<int>(DialogKey::f1) + code - WXK_F1);
    return code == WXK_ESCAPE ? DialogKey::escape : DialogKey::other;
}

} // namespace

// m_Buttons comes from ButtonHolder, the first base, and so exists when TemplateDialog is given
// its look.
LanDlgWindow::LanDlgWindow(wxWindow* owner, CConstCtrl& model)
    : TemplateDialog(owner, lanDlgTemplate(), m_Buttons.look()),
      m_pDlg(std::make_unique<CLanVOKSDlg>(*this, *this, model))
{
    Bind(wxEVT_CHAR_HOOK, &LanDlgWindow::onKey, this);
    Bind(wxEVT_LEFT_UP, [this](wxMouseEvent& e) {
        m_pDlg->OnLButtonUp();
        e.Skip();
    });
}

LanDlgWindow::~LanDlgWindow()
{
    // The panes paint through the views, which go with the controller.
    DestroyChildren();
    m_Panes.clear();
    m_pDlg.reset();
}

platform::wx::CanvasPanel* LanDlgWindow::pane(int placeholderId) const
{
    const auto it = m_Panes.find(placeholderId);
    return it == m_Panes.end() ? nullptr : it->second;
}

// The handlers keep a reference to the view, which must outlive the canvas. The dialog is the
// canvas's parent and deletes it.
bool LanDlgWindow::createPane(int placeholderId, LanPane& view)
{
    const platform::Rect r = rect(placeholderId);
    auto* panel = new platform::wx::CanvasPanel(this, wxID_ANY, wxPoint(r.x, r.y), wxSize(r.w, r.h));
    panel->SetBackgroundColour(platform::wx::toWx(LAN_VIEW_BACKGROUND));
    // The pane is as large as its picture: nothing to scroll.
    panel->ShowScrollbars(wxSHOW_SB_NEVER, wxSHOW_SB_NEVER);
    panel->onPaint = [&view](platform::Canvas& canvas) { view.OnDraw(canvas); };
    // A pane clicked takes the keys: F-keys then route from it.
    panel->onLeftDown = [panel](platform::Point) { panel->SetFocus(); };
    // A changed selection alters both figures, so both are repainted. Exceptions are shown here
    // and do not pass into wxWidgets' event handling.
    panel->onLeftUp = [this, &view](platform::Point p) {
        try {
            if (view.OnLButtonUp(p)) {
                repaintPane(lanid::FRONT_PLACE);
                repaintPane(lanid::REAR_PLACE);
            }
        } catch (...) {
            showSystemError();
        }
    };
    panel->onMotion = [panel, &view](platform::Point p) {
        const wxString tip = wxString::FromUTF8(view.toolTipAt(p));
        // Motion events come often; the tooltip is touched only when its text changes.
        if (tip == panel->GetToolTipText()) return;
        if (tip.empty())
            panel->UnsetToolTip();
        else
            panel->SetToolTip(tip);
    };
    panel->onKey = [panel](int code) {
        if (code == WXK_TAB)
            panel->Navigate(wxGetKeyState(WXK_SHIFT) ? wxNavigationKeyEvent::IsBackward
                                                     : wxNavigationKeyEvent::IsForward);
    };
    m_Panes[placeholderId] = panel;
    return true;
}

void LanDlgWindow::repaintPane(int placeholderId)
{
    if (auto* p = pane(placeholderId)) p->Refresh();
}

void LanDlgWindow::repaint()
{
    Refresh();
    for (auto& [id, p] : m_Panes) p->Refresh();
}

void LanDlgWindow::setCheck(int id, int state)
{
    m_Buttons.setCheck(id, state);
}

int LanDlgWindow::getCheck(int id) const
{
    return m_Buttons.getCheck(id);
}

void LanDlgWindow::onInitDialog()
{
    m_pDlg->OnInitDialog();
}

void LanDlgWindow::onCommand(int id)
{
    m_pDlg->OnCommand(id);
}

void LanDlgWindow::onCloseBox()
{
    m_pDlg->OnClose();
}

void LanDlgWindow::onKey(wxKeyEvent& e)
{
    LanKeyPlace place = LanKeyPlace::dialog;
    // The null tests matter: without focus, a pane not yet made would be null as well and would
    // match.
    const wxWindow* focus = FindFocus();
    if (focus != nullptr && focus == pane(lanid::FRONT_PLACE)) place = LanKeyPlace::front;
    if (focus != nullptr && focus == pane(lanid::REAR_PLACE)) place = LanKeyPlace::rear;
    // Escape stops here and does not reach the default handling; other keys go on to the focused
    // window.
    if (m_pDlg->OnKey(place, lanDialogKey(e.GetKeyCode()))) return;
    e.Skip();
}

// `owner` must hold a wxWindow pointer, since the cast from void cannot check it.
int runLanVOKSDialog(CConstCtrl& model, void* owner)
{
    try {
        LanDlgWindow dlg(static_cast<wxWindow*>(owner), model);
        return dlg.runModal();
    } catch (...) {
        return -1;
    }
}

} // namespace plugin
