// What the painted canvases of a window show a user: the texts they could not
// fit, and whether their scroll bars stand at full size.
#pragma once

#include <string>
#include <vector>

#include <wx/window.h>

namespace platform::wx {
class CanvasPanel;
}

namespace probe {

// Every canvas panel in the window's tree, the window itself included.
std::vector<platform::wx::CanvasPanel*> canvasesOf(wxWindow* top);
// The texts the window's canvases last painted clipped because not even the
// smallest legible size fitted, each as "text" in x,y wxh.
std::vector<std::string> cutTexts(wxWindow* top);
// The canvases wider than their window, each with the pixels its horizontal
// scroll bar takes from it (0 for a bar that only overlays the picture).
std::vector<int> horizontalBarThicknesses(wxWindow* top);

} // namespace probe
