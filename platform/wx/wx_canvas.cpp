#include "platform/wx/wx_canvas.h"

#include <wx/renderer.h>
#include <wx/window.h>

#include "platform/wx/fonts.h"

namespace platform::wx {

void WxCanvas::setPen(Rgb colour, int width, PenStyle style)
{
    if (style == PenStyle::none) {
        dc_.SetPen(*wxTRANSPARENT_PEN);
        return;
    }
    dc_.SetPen(wxPen(toWx(colour), width, style == PenStyle::dot ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID));
}

void WxCanvas::setBrush(Rgb colour)
{
    dc_.SetBrush(wxBrush(toWx(colour)));
}

void WxCanvas::setNoBrush()
{
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
}

void WxCanvas::setFont(const FontSpec& font)
{
    dc_.SetFont(makeFont(font));
}

void WxCanvas::setTextColour(Rgb colour)
{
    dc_.SetTextForeground(toWx(colour));
}

void WxCanvas::drawLine(Point a, Point b)
{
    dc_.DrawLine(a.x, a.y, b.x, b.y);
}

void WxCanvas::drawRectangle(Rect r)
{
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
}

void WxCanvas::drawEllipse(Rect r)
{
    dc_.DrawEllipse(r.x, r.y, r.w, r.h);
}

void WxCanvas::drawPolygon(const std::vector<Point>& points)
{
    std::vector<wxPoint> pts;
    pts.reserve(points.size());
    for (Point p : points) pts.emplace_back(p.x, p.y);
    dc_.DrawPolygon(static_cast<int>(pts.size()), pts.data());
}

void WxCanvas::fillRect(Rect r, Rgb colour)
{
    const wxPen pen = dc_.GetPen();
    const wxBrush brush = dc_.GetBrush();
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(wxBrush(toWx(colour)));
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
    dc_.SetPen(pen);
    dc_.SetBrush(brush);
}

void WxCanvas::drawFocusRect(Rect r)
{
    if (wxWindow* w = dc_.GetWindow()) {
        wxRendererNative::Get().DrawFocusRect(w, dc_, wxRect(r.x, r.y, r.w, r.h));
        return;
    }
    const wxPen pen = dc_.GetPen();
    const wxBrush brush = dc_.GetBrush();
    dc_.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
    dc_.SetPen(pen);
    dc_.SetBrush(brush);
}

void WxCanvas::drawText(const std::string& text, Point p)
{
    dc_.DrawText(wxString::FromUTF8(text), p.x, p.y);
}

Size WxCanvas::textExtent(const std::string& text)
{
    wxCoord w = 0, h = 0;
    dc_.GetTextExtent(wxString::FromUTF8(text), &w, &h);
    if (h == 0) h = dc_.GetCharHeight();
    return {w, h};
}

void WxCanvas::setClip(Rect r)
{
    dc_.DestroyClippingRegion();
    dc_.SetClippingRegion(r.x, r.y, r.w, r.h);
}

void WxCanvas::resetClip()
{
    dc_.DestroyClippingRegion();
}

} // namespace platform::wx
