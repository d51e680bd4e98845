#include "platform/wx/worker_run.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "platform/wx/application.h"

namespace platform::wx {

void dispatchPendingEvents()
{
    // User input is dispatched too: the disabled main window refuses it.
    if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
        loop->YieldFor(wxEVT_CATEGORY_ALL);
    else if (wxTheApp)
        wxTheApp->Yield(true);
}

int WxWorkerRunner::run(const std::function<int()>& body)
{
    // The main window is given back enabled however the run ends.
    struct Disabled {
        explicit Disabled(wxWindow* w) : window(w != nullptr && w->IsEnabled() ? w : nullptr)
        {
            if (window) window->Disable();
        }
        ~Disabled()
        {
            if (window) window->Enable();
        }
        wxWindow* window;
    } disabled(Application::mainWindow());
    wxBusyCursor wait;
    return runWorker(body, dispatchPendingEvents);
}

} // namespace platform::wx
