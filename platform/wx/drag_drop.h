#pragma once
// Drag and drop under a named format between windows of this program, over
// platform::drag sessions: a drag from a window once the pointer passes the
// system drag threshold with the left button held, and one drop target per
// window that hands what it is offered to a DropSite.
#include <string>

#include <wx/window.h>

#include "platform/core/drag_session.h"

namespace platform::wx {

// Called from the window's left-button-down handler: waits until the pointer,
// the button still held, passes the system drag threshold, then drags the
// payload under the format (copy only) in a session of the given owner. True
// when a drop target of this program took it; false when the button was
// released first or nothing took it.
bool dragFrom(wxWindow* window, const std::string& format, const std::string& payload, const void* owner);

// Makes the window a drop target for the site's format; the window owns it.
void acceptDrops(wxWindow* window, platform::drag::DropSite site);

} // namespace platform::wx
