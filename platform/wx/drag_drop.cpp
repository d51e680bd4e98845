/*
 * Carries a named data format from one window to another by native drag and drop. On the source
 * side, dragFrom blocks in a nested event loop until the pointer has moved far enough or the
 * button is up, and then runs the native drag inside a session. On the target side, a SiteTarget
 * asks its DropSite whether a position is acceptable and later hands it the bytes. The drag counts
 * as taken only when the native result and the session agree.
 */
#include "platform/wx/drag_drop.h"

#include <cstdlib>
#include <utility>

#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/evtloop.h>
#include <wx/settings.h>
#include <wx/timer.h>

namespace platform::wx {
namespace {

wxDataFormat formatNamed(const std::string& name)
{
    return wxDataFormat(wxString::FromUTF8(name));
}

class SiteTarget : public wxDropTarget {
public:
    // The base class is initialised before site_, so the format is read before site is moved from.
    // The drop target owns the data object.
    explicit SiteTarget(platform::drag::DropSite site)
        : wxDropTarget(new wxCustomDataObject(formatNamed(site.format()))), site_(std::move(site))
    {
        SetDefaultAction(wxDragCopy);
    }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override { return OnDragOver(x, y, def); }
    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override
    {
        // This answer sets the pointer's feedback while dragging, and OnEnter shares it so that
        // the first position is judged the same way.
        return site_.over({x, y}) ? wxDragCopy : wxDragNone;
    }
    // The data decides, in OnData.
    bool OnDrop(wxCoord, wxCoord) override { return true; }
    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult) override
    {
        std::string bytes;
        // If the data cannot be fetched, the site is still called, with empty bytes.
        if (GetData()) {
            const auto* data = static_cast<wxCustomDataObject*>(GetDataObject());
            bytes.assign(static_cast<const char*>(data->GetData()), data->GetSize());
        }
        return site_.drop({x, y}, bytes) ? wxDragCopy : wxDragNone;
    }

private:
    platform::drag::DropSite site_;
};

int threshold(wxWindow* window, wxSystemMetric metric)
{
    const int t = wxSystemSettings::GetMetric(metric, window);
    // The metric is -1 where the platform has no value for it; 4 pixels then serve as the
    // threshold.
    return t > 0 ? t : 4;
}

// Waits, inside the left-button-down handler, for the pointer to pass the
// threshold with the button held, and then runs the native drag.
class DragStart {
public:
    // The strings are kept by reference, which works because the object lives only as long as the
    // call in dragFrom.
    DragStart(wxWindow* window, const std::string& format, const std::string& payload, const void* owner)
        : window_(window), format_(format), payload_(payload), owner_(owner),
          start_(window->ScreenToClient(wxGetMousePosition())), tx_(threshold(window, wxSYS_DRAG_X)),
          ty_(threshold(window, wxSYS_DRAG_Y))
    {}

    bool run()
    {
        // With the button already up there is no release to wait for, so no loop is started.
        if (!wxGetMouseState().LeftIsDown()) return false;
        window_->Bind(wxEVT_MOTION, &DragStart::motion, this);
        window_->Bind(wxEVT_LEFT_UP, &DragStart::up, this);
        window_->Bind(wxEVT_MOUSE_CAPTURE_LOST, &DragStart::lost, this);
        // A release the window never sees still ends the wait.
        poll_.Bind(wxEVT_TIMER, &DragStart::tick, this);
        poll_.Start(50);
        // Blocks here while window events are still dispatched; done ends it. The handlers are
        // unbound afterwards because they point to this object.
        loop_.Run();
        poll_.Stop();
        window_->Unbind(wxEVT_MOTION, &DragStart::motion, this);
        window_->Unbind(wxEVT_LEFT_UP, &DragStart::up, this);
        window_->Unbind(wxEVT_MOUSE_CAPTURE_LOST, &DragStart::lost, this);
        return taken_;
    }

private:
    void done()
    {
        if (loop_.IsRunning()) loop_.Exit(0);
    }
    // The native drag starts inside the motion handler: it needs the mouse event.
    void motion(wxMouseEvent& e)
    {
        e.Skip();
        if (started_ || !loop_.IsRunning()) return;
        if (!e.LeftIsDown()) return done();
        const wxPoint p = e.GetPosition();
        // Either axis is enough, and the distance must exceed the threshold: with 4, a move of 4
        // pixels waits and one of 5 starts the drag.
        if (std::abs(p.x - start_.x) <= tx_ && std::abs(p.y - start_.y) <= ty_) return;
        // From here on up, lost and tick leave the loop alone, so the wait ends only after the
        // native drag has returned and taken_ is set.
        started_ = true;
        poll_.Stop();
        platform::drag::Session session(format_, payload_, owner_);
        const std::string& wire = session.wire();
        wxCustomDataObject data(formatNamed(format_));
        data.SetData(wire.size(), wire.data());
        wxDropSource source(data, window_);
        // The native result says copy once the data was asked for; only the
        // session knows whether the target took it.
        taken_ = source.DoDragDrop(wxDrag_CopyOnly) == wxDragCopy && session.dropped();
        done();
    }
    void up(wxMouseEvent& e)
    {
        e.Skip();
        if (!started_) done();
    }
    void lost(wxMouseCaptureLostEvent&)
    {
        if (!started_) done();
    }
    void tick(wxTimerEvent&)
    {
        if (!started_ && !wxGetMouseState().LeftIsDown()) done();
    }

    wxWindow* window_;
    const std::string& format_;
    const std::string& payload_;
    const void* owner_;
    wxPoint start_;
    int tx_, ty_;
    wxGUIEventLoop loop_;
    wxTimer poll_;
    bool started_ = false;
    bool taken_ = false;
};

} // namespace

bool dragFrom(wxWindow* window, const std::string& format, const std::string& payload, const void* owner)
{
    return DragStart(window, format, payload, owner).run();
}

void acceptDrops(wxWindow* window, platform::drag::DropSite site)
{
    window->SetDropTarget(new SiteTarget(std::move(site)));
}

} // namespace platform::wx
