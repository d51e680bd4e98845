/*
 * Paints a scrolled picture through callbacks and turns mouse positions into document coordinates
 * before passing them on. A paint clears the background, calls onPaint and refreshes placed_, the
 * list of fitted texts. showTip reads that list when the pointer moves, so tooltips follow what
 * was last painted.
 */
#include "platform/wx/canvas_panel.h"

#include <algorithm>

#include <wx/dcbuffer.h>

#include "platform/wx/wx_canvas.h"

namespace platform::wx {

CanvasPanel::CanvasPanel(wxWindow* parent, int id, const wxPoint& pos, const wxSize& size)
    : wxScrolledCanvas(parent, id, pos, size, wxHSCROLL | wxVSCROLL | wxWANTS_CHARS)
{
    // wxAutoBufferedPaintDC requires this background style.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CanvasPanel::paint, this);
    // The lambda keeps the handler's address, not its value, so a callback assigned after
    // construction is still found.
    auto mouse = [this](std::function<void(Point)>* handler) {
        return [this, handler](wxMouseEvent& e) {
            if (*handler) (*handler)(toDocument(e.GetPosition()));
            e.Skip();
        };
    };
    Bind(wxEVT_LEFT_DOWN, mouse(&onLeftDown));
    Bind(wxEVT_LEFT_DCLICK, mouse(&onLeftDouble));
    Bind(wxEVT_RIGHT_DOWN, mouse(&onRightDown));
    Bind(wxEVT_MOUSEWHEEL, [this](wxMouseEvent& e) {
        // Without a handler the event is skipped on to the panel's own scrolling; with one, the
        // handler replaces that scrolling.
        if (!onWheel) return e.Skip();
        onWheel(e.GetWheelRotation());
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& e) {
        const Point doc = toDocument(e.GetPosition());
        showTip(doc);
        if (onMotion) onMotion(doc);
        e.Skip();
    });
    Bind(wxEVT_LEFT_UP, mouse(&onLeftUp));
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        if (onKey) onKey(e.GetKeyCode());
        e.Skip();
    });
}

void CanvasPanel::setDocumentSize(Size size)
{
    document_ = size;
    // One scroll unit is about a hundredth of the picture and at least 1 pixel. The unit count
    // rounds up: a width of 1055 gives units of 10 pixels and 106 of them, so the last 5 pixels
    // can be reached.
    const int lineX = std::max(1, size.w / 100), lineY = std::max(1, size.h / 100);
    SetScrollbars(lineX, lineY, (size.w + lineX - 1) / lineX, (size.h + lineY - 1) / lineY);
}

void CanvasPanel::scrollLines(int dx)
{
    int x = 0, y = 0;
    GetViewStart(&x, &y);
    // wx reads -1 as "leave this axis alone", so a negative target is raised to 0.
    Scroll(std::max(0, x + dx), y);
}

Point CanvasPanel::toDocument(const wxPoint& client) const
{
    const wxPoint p = CalcUnscrolledPosition(client);
    return {p.x, p.y};
}

void CanvasPanel::paint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    DoPrepareDC(dc);
    dc.SetBackground(GetBackgroundColour());
    dc.Clear();
    if (!onPaint) return;
    // Only the damaged part is painted: a drag's repaint of two cells costs two cells.
    const wxRect box = GetUpdateRegion().GetBox();
    if (box.IsEmpty()) {
        WxCanvas canvas(dc);
        onPaint(canvas);
        placed_ = canvas.takePlaced();
        return;
    }
    const wxPoint at = CalcUnscrolledPosition(box.GetTopLeft());
    const Rect damaged{at.x, at.y, box.width, box.height};
    WxCanvas canvas(dc, damaged);
    onPaint(canvas);
    // The texts of the damaged part are new; the others stay as last painted.
    const auto inDamage = [&](const PlacedText& t) {
        // Touching edges do not overlap: damage whose right edge is 10 leaves a text starting at
        // 10 alone.
        return t.room.x < damaged.right() && damaged.x < t.room.right() && t.room.y < damaged.bottom() &&
               damaged.y < t.room.bottom();
    };
    std::erase_if(placed_, inDamage);
    // onPaint may place texts outside the damage too. Their earlier entries were kept, so adding
    // them again would list them twice.
    for (PlacedText& t : canvas.takePlaced())
        if (inDamage(t)) placed_.push_back(std::move(t));
}

void CanvasPanel::showTip(Point doc)
{
    std::string tip;
    for (const PlacedText& t : placed_) {
        const Rect& r = t.room;
        // Where rooms overlap, the last text placed wins.
        if (!t.whole && doc.x >= r.x && doc.x < r.right() && doc.y >= r.y && doc.y < r.bottom()) tip = t.text;
    }
    if (tip == tip_) return;
    tip_ = tip;
    if (tip.empty())
        UnsetToolTip();
    else
        SetToolTip(wxString::FromUTF8(tip));
}

} // namespace platform::wx
