// A diagram frame of the configuration dialog: it holds the windows of the
// views made in it and shows the active one over its whole client area.
#pragma once

#include "plugin/common/const_dlg.h"

#include <map>

#include <wx/panel.h>

namespace plugin {

class ViewFrameWindow : public wxPanel, public DiagramFrame {
public:
    ViewFrameWindow(wxWindow* parent, const wxRect& rect, platform::Rgb background);

    // A view window made in this frame; the frame destroys it with itself.
    void addView(const void* view, wxWindow* window);
    void activateView() override;
    void destroyView(const void* view) override;
    void recalcLayout() override;
    // The window of the newest view, or null.
    wxWindow* activeWindow() const { return m_pActive; }

private:
    std::map<const void*, wxWindow*> m_Views;
    wxWindow* m_pActive = nullptr;
    wxWindow* m_pNewest = nullptr;
};

} // namespace plugin
