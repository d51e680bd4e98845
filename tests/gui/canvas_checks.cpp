/*
 * Walks a window's tree depth first, taking each canvas panel before those below it, and derives
 * two checks from that list: the texts painted clipped, and the height each horizontal scroll bar
 * takes. A null window gives empty lists.
 */
#include "canvas_checks.h"

#include "platform/wx/canvas_panel.h"
#include "tests/support/recording_canvas.h"

namespace probe {

std::vector<platform::wx::CanvasPanel*> canvasesOf(wxWindow* top)
{
    std::vector<platform::wx::CanvasPanel*> out;
    if (top == nullptr) return out;
    if (auto* c = dynamic_cast<platform::wx::CanvasPanel*>(top)) out.push_back(c);
    for (wxWindow* child : top->GetChildren()) {
        const auto more = canvasesOf(child);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

std::vector<std::string> cutTexts(wxWindow* top)
{
    std::vector<std::string> out;
    for (platform::wx::CanvasPanel* c : canvasesOf(top))
        for (const platform::PlacedText& t : c->placedTexts())
            if (!t.whole) out.push_back("\"" + t.text + "\" in " + platform::toString(t.room));
    return out;
}

std::vector<int> horizontalBarThicknesses(wxWindow* top)
{
    std::vector<int> out;
    for (platform::wx::CanvasPanel* c : canvasesOf(top)) {
        if (!c->IsShownOnScreen()) continue;
        int vw = 0, vh = 0;
        c->GetVirtualSize(&vw, &vh);
        if (vw <= c->GetSize().x) continue;
        // Outer height less client height: 200 against 185 gives 15, any border included.
        out.push_back(c->GetSize().y - c->GetClientSize().y);
    }
    return out;
}

} // namespace probe
