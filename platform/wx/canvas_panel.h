#pragma once
// A scrolled panel that a controller paints in one pass through WxCanvas, in
// document coordinates, and that reports the mouse and keys in the same
// coordinates. Cells, marks and cables are painted by the controller, never
// by native child widgets.
#include <functional>
#include <string>
#include <vector>

#include <wx/scrolwin.h>

#include "platform/core/canvas.h"

namespace platform::wx {

class CanvasPanel : public wxScrolledCanvas {
public:
    CanvasPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size);

    // The size of the picture; the panel scrolls where it is larger than the window.
    void setDocumentSize(Size size);
    // Scrolls by whole lines (a tenth of a tenth of the picture), horizontally.
    void scrollLines(int dx);
    // A point of the window in document coordinates.
    Point toDocument(const wxPoint& client) const;
    // The texts the last paint fitted, in document coordinates; a text that
    // did not show whole is the tooltip over its room.
    const std::vector<PlacedText>& placedTexts() const { return placed_; }

    std::function<void(Canvas&)> onPaint;
    std::function<void(Point)> onLeftDown;
    std::function<void(Point)> onLeftDouble;
    std::function<void(Point)> onRightDown;
    std::function<void(int rotation)> onWheel;
    std::function<void(Point)> onMotion;
    std::function<void(Point)> onLeftUp;
    std::function<void(int keyCode)> onKey;

private:
    void paint(wxPaintEvent&);
    void showTip(Point doc);
    Size document_;
    std::vector<PlacedText> placed_;
    std::string tip_;
};

} // namespace platform::wx
