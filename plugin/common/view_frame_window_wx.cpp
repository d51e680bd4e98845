/*
 * Keeps one window per view, keyed by the view's address, and fills the frame with the active one.
 * addView leaves its window hidden as the newest; activateView makes that one active, and
 * recalcLayout, also run on a resize, sizes and shows it.
 */
#include "plugin/common/view_frame_window_wx.h"

#include "platform/wx/fonts.h"

namespace plugin {

ViewFrameWindow::ViewFrameWindow(wxWindow* parent, const wxRect& rect, platform::Rgb background)
    : wxPanel(parent, wxID_ANY, rect.GetPosition(), rect.GetSize(), wxBORDER_NONE)
{
    SetBackgroundColour(platform::wx::toWx(background));
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        recalcLayout();
        e.Skip();
    });
}

void ViewFrameWindow::addView(const void* view, wxWindow* window)
{
    m_Views[view] = window;
    m_pNewest = window;
    window->Hide();
}

void ViewFrameWindow::activateView()
{
    m_pActive = m_pNewest;
    recalcLayout();
}

void ViewFrameWindow::destroyView(const void* view)
{
    const auto it = m_Views.find(view);
    if (it == m_Views.end()) return;
    wxWindow* w = it->second;
    m_Views.erase(it);
    // Both pointers are cleared before the delete, so that a later layout can't reach the
    // destroyed window.
    if (m_pActive == w) m_pActive = nullptr;
    if (m_pNewest == w) m_pNewest = nullptr;
    delete w;
}

void ViewFrameWindow::recalcLayout()
{
    // The remaining view takes over once the one it replaces is gone.
    if (m_pActive == nullptr && m_Views.size() == 1) m_pActive = m_Views.begin()->second;
    if (m_pActive == nullptr) return;
    m_pActive->SetSize(GetClientSize());
    m_pActive->Show();
}

} // namespace plugin
