#include "platform/wx/wx_canvas.h"

#include <algorithm>

#include <wx/bitmap.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/window.h>

#include "platform/core/image.h"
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

namespace {

// The picture as a wx bitmap; alphaOf gives each pixel's opacity, or nothing
// for a bitmap without an alpha channel.
template <class AlphaOf>
wxBitmap toBitmap(const Image& image, AlphaOf alphaOf, bool withAlpha)
{
    const int w = image.width(), h = image.height();
    wxImage out(w, h, false);
    if (withAlpha) out.InitAlpha();
    unsigned char* rgb = out.GetData();
    unsigned char* alpha = withAlpha ? out.GetAlpha() : nullptr;
    std::size_t i = 0;
    for (const Rgba& c : image.pixels()) {
        rgb[3 * i] = c.r;
        rgb[3 * i + 1] = c.g;
        rgb[3 * i + 2] = c.b;
        if (alpha) alpha[i] = alphaOf(c);
        ++i;
    }
    return wxBitmap(out);
}

} // namespace

void WxCanvas::drawArc(Point centre, int radius, double startDegrees, double sweepDegrees)
{
    if (radius <= 0 || sweepDegrees == 0) return;
    double from = startDegrees, to = startDegrees + sweepDegrees;
    if (sweepDegrees < 0) std::swap(from, to);
    const wxBrush brush = dc_.GetBrush();
    dc_.SetBrush(*wxTRANSPARENT_BRUSH);
    dc_.DrawEllipticArc(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius, from, to);
    dc_.SetBrush(brush);
}

void WxCanvas::drawRoundRect(Rect r, Size corner)
{
    // wx rounds every corner as a circle: the smaller half-axis of the ellipse.
    const double radius = std::max(0, std::min(corner.w, corner.h)) / 2.0;
    dc_.DrawRoundedRectangle(r.x, r.y, r.w, r.h, radius);
}

void WxCanvas::invertRect(Rect r)
{
    if (r.w <= 0 || r.h <= 0) return;
    if (wxGraphicsContext* gc = dc_.GetGraphicsContext()) {
        // |white - pixel| is the complement; cairo's difference operator does that.
        const wxCompositionMode mode = gc->GetCompositionMode();
        if (gc->SetCompositionMode(wxCOMPOSITION_DIFF)) {
            gc->SetPen(wxNullPen);
            gc->SetBrush(*wxWHITE_BRUSH);
            gc->DrawRectangle(r.x, r.y, r.w, r.h);
            gc->SetCompositionMode(mode);
            dc_.SetPen(dc_.GetPen());
            dc_.SetBrush(dc_.GetBrush());
            return;
        }
    }
    const wxRasterOperationMode op = dc_.GetLogicalFunction();
    const wxPen pen = dc_.GetPen();
    const wxBrush brush = dc_.GetBrush();
    dc_.SetLogicalFunction(wxINVERT);
    dc_.SetPen(*wxTRANSPARENT_PEN);
    dc_.SetBrush(*wxBLACK_BRUSH);
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
    dc_.SetLogicalFunction(op);
    dc_.SetPen(pen);
    dc_.SetBrush(brush);
}

void WxCanvas::drawImage(const Image& image, Point p)
{
    if (image.empty()) return;
    dc_.DrawBitmap(toBitmap(
                       image, [](const Rgba&) { return 255; }, false),
                   p.x, p.y, false);
}

void WxCanvas::drawImageKeyed(const Image& image, Point p, Rgb key)
{
    if (image.empty()) return;
    const auto alphaOf = [key](const Rgba& c) { return c.rgb() == key ? 0 : 255; };
    dc_.DrawBitmap(toBitmap(image, alphaOf, true), p.x, p.y, true);
}

void WxCanvas::drawImageBlended(const Image& image, Point p, int alpha)
{
    if (image.empty() || alpha <= 0) return;
    const int a = std::min(alpha, 255);
    const auto alphaOf = [a](const Rgba& c) { return c.a * a / 255; };
    dc_.DrawBitmap(toBitmap(image, alphaOf, true), p.x, p.y, true);
}

} // namespace platform::wx
