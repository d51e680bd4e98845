#include "platform/wx/wx_canvas.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include <pango/pangocairo.h>

#include <wx/bitmap.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/renderer.h>
#include <wx/window.h>

#include "platform/core/image.h"
#include "platform/wx/fonts.h"

namespace platform::wx {

namespace {

// Made once, shared by every canvas: wx objects are reference counted, and
// making them anew for each drawing is most of what a plain paint costs.
const wxPen& penFor(Rgb colour, int width, PenStyle style)
{
    static std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t, int, PenStyle>, wxPen> pens;
    const auto key = std::make_tuple(colour.r, colour.g, colour.b, width, style);
    auto it = pens.find(key);
    if (it == pens.end()) {
        wxPen pen = style == PenStyle::none
                        ? *wxTRANSPARENT_PEN
                        : wxPen(toWx(colour), width, style == PenStyle::dot ? wxPENSTYLE_DOT : wxPENSTYLE_SOLID);
        it = pens.emplace(key, pen).first;
    }
    return it->second;
}

const wxBrush& brushFor(const std::optional<Rgb>& colour)
{
    if (!colour) return *wxTRANSPARENT_BRUSH;
    static std::map<std::tuple<std::uint8_t, std::uint8_t, std::uint8_t>, wxBrush> brushes;
    const auto key = std::make_tuple(colour->r, colour->g, colour->b);
    auto it = brushes.find(key);
    if (it == brushes.end()) it = brushes.emplace(key, wxBrush(toWx(*colour))).first;
    return it->second;
}

std::string fontKey(const FontSpec& f)
{
    return f.face + '\x1f' + std::to_string(f.tenthsOfPoint) + '\x1f' + std::to_string(f.pixelHeight) +
           (f.bold ? "b" : "r") + (f.narrow ? "n" : "");
}

const wxFont& fontFor(const FontSpec& spec)
{
    static std::unordered_map<std::string, wxFont> fonts;
    const std::string key = fontKey(spec);
    auto it = fonts.find(key);
    if (it == fonts.end()) it = fonts.emplace(key, makeFont(spec)).first;
    return it->second;
}

// What a Pango context takes from the Cairo context it is made for: the
// transformation and the font options of the context and of its surface.
std::string cairoStateKey(cairo_t* cr)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_font_options_t* own = cairo_font_options_create();
    cairo_font_options_t* surface = cairo_font_options_create();
    cairo_get_font_options(cr, own);
    cairo_surface_get_font_options(cairo_get_target(cr), surface);
    char key[200];
    std::snprintf(key, sizeof key, "%a %a %a %a %a %a %lx %lx", m.xx, m.yx, m.xy, m.yy, m.x0, m.y0,
                  cairo_font_options_hash(own), cairo_font_options_hash(surface));
    cairo_font_options_destroy(own);
    cairo_font_options_destroy(surface);
    return key;
}

// The text in the font laid out as a layout made for the context would lay
// it out; layouts are kept by that state, font and text, so that a text is
// shaped once, not at each paint.
PangoLayout* layoutFor(cairo_t* cr, const FontSpec& spec, const std::string& text)
{
    static std::unordered_map<std::string, PangoLayout*> layouts;
    std::string key = cairoStateKey(cr) + '\x1e' + fontKey(spec) + '\x1e' + text;
    auto it = layouts.find(key);
    if (it != layouts.end()) return it->second;
    if (layouts.size() > 20000) {
        for (auto& [k, layout] : layouts) g_object_unref(layout);
        layouts.clear();
    }
    PangoLayout* layout = pango_cairo_create_layout(cr);
    pango_layout_set_font_description(layout, fontFor(spec).GetNativeFontInfo()->description);
    pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
    return layouts.emplace(std::move(key), layout).first->second;
}

// Text extents by context kind, font and text; texts are few and repeat.
std::unordered_map<std::string, Size>& extents()
{
    static std::unordered_map<std::string, Size> cache;
    if (cache.size() > 50000) cache.clear();
    return cache;
}

} // namespace

wxDC& WxCanvas::dc()
{
    applyPen();
    applyBrush();
    applyFont();
    applyTextColour();
    penOnDc_.reset();
    brushOnDc_.reset();
    fontOnDc_.reset();
    textOnDc_.reset();
    return dc_;
}

void WxCanvas::usePen(const PenKey& pen)
{
    if (penOnDc_ == pen) return;
    dc_.SetPen(penFor(pen.colour, pen.width, pen.style));
    penOnDc_ = pen;
}

void WxCanvas::useBrush(const BrushKey& brush)
{
    if (brushOnDc_ && *brushOnDc_ == brush) return;
    dc_.SetBrush(brushFor(brush));
    brushOnDc_ = brush;
}

void WxCanvas::applyPen()
{
    if (pen_) usePen(*pen_);
}

void WxCanvas::applyBrush()
{
    if (brush_) useBrush(*brush_);
}

void WxCanvas::applyFont()
{
    if (!font_ || fontOnDc_ == font_) return;
    dc_.SetFont(fontFor(*font_));
    fontOnDc_ = font_;
}

void WxCanvas::applyTextColour()
{
    if (!text_ || textOnDc_ == text_) return;
    dc_.SetTextForeground(toWx(*text_));
    textOnDc_ = text_;
}

bool WxCanvas::touches(Rect r) const
{
    if (!damaged_) return true;
    const Rect& d = *damaged_;
    return r.x < d.right() && d.x < r.right() && r.y < d.bottom() && d.y < r.bottom();
}

void WxCanvas::setPen(Rgb colour, int width, PenStyle style)
{
    pen_ = PenKey{style == PenStyle::none ? Rgb{} : colour, style == PenStyle::none ? 1 : width, style};
}

void WxCanvas::setBrush(Rgb colour)
{
    brush_ = BrushKey{colour};
}

void WxCanvas::setNoBrush()
{
    brush_ = BrushKey{};
}

void WxCanvas::setFont(const FontSpec& font)
{
    font_ = font;
}

void WxCanvas::setTextColour(Rgb colour)
{
    text_ = colour;
}

namespace {

// The rectangle from a to b, both included, widened by a pen of width w.
Rect spanned(Point a, Point b, int w)
{
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    return Rect{x0, y0, std::abs(a.x - b.x) + 1, std::abs(a.y - b.y) + 1}.inflated(w);
}

} // namespace

void WxCanvas::drawLine(Point a, Point b)
{
    if (!touches(spanned(a, b, pen_ ? pen_->width : 1))) return;
    applyPen();
    dc_.DrawLine(a.x, a.y, b.x, b.y);
}

void WxCanvas::drawRectangle(Rect r)
{
    if (!touches(r.inflated(pen_ ? pen_->width : 1))) return;
    applyPen();
    applyBrush();
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
}

void WxCanvas::drawEllipse(Rect r)
{
    if (!touches(r.inflated(pen_ ? pen_->width : 1))) return;
    applyPen();
    applyBrush();
    dc_.DrawEllipse(r.x, r.y, r.w, r.h);
}

void WxCanvas::drawPolygon(const std::vector<Point>& points)
{
    if (points.empty()) return;
    Rect box = spanned(points.front(), points.front(), pen_ ? pen_->width : 1);
    std::vector<wxPoint> pts;
    pts.reserve(points.size());
    for (Point p : points) {
        pts.emplace_back(p.x, p.y);
        const Rect b = spanned(p, p, pen_ ? pen_->width : 1);
        const int right = std::max(box.right(), b.right()), bottom = std::max(box.bottom(), b.bottom());
        box.x = std::min(box.x, b.x);
        box.y = std::min(box.y, b.y);
        box.w = right - box.x;
        box.h = bottom - box.y;
    }
    if (!touches(box)) return;
    applyPen();
    applyBrush();
    dc_.DrawPolygon(static_cast<int>(pts.size()), pts.data());
}

WxCanvas::Keep::Keep(WxCanvas& c)
    : canvas(c), pen(c.pen_ ? std::nullopt : std::optional<wxPen>(c.dc_.GetPen())),
      brush(c.brush_ ? std::nullopt : std::optional<wxBrush>(c.dc_.GetBrush()))
{}

WxCanvas::Keep::~Keep()
{
    if (pen) {
        canvas.dc_.SetPen(*pen);
        canvas.penOnDc_.reset();
    }
    if (brush) {
        canvas.dc_.SetBrush(*brush);
        canvas.brushOnDc_.reset();
    }
}

void WxCanvas::fillRect(Rect r, Rgb colour)
{
    if (!touches(r)) return;
    // The caller's pen and brush stay set: the context takes them again when
    // a drawing needs them.
    const Keep keep(*this);
    usePen(PenKey{Rgb{}, 1, PenStyle::none});
    useBrush(BrushKey{colour});
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
}

void WxCanvas::drawFocusRect(Rect r)
{
    if (!touches(r.inflated(1))) return;
    if (wxWindow* w = dc_.GetWindow()) {
        wxRendererNative::Get().DrawFocusRect(w, dc_, wxRect(r.x, r.y, r.w, r.h));
        penOnDc_.reset();
        brushOnDc_.reset();
        return;
    }
    const Keep keep(*this);
    usePen(PenKey{Rgb{}, 1, PenStyle::dot});
    useBrush(BrushKey{});
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
}

void WxCanvas::drawText(const std::string& text, Point p)
{
    if (damaged_) {
        const Size s = textExtent(text);
        if (!touches(Rect{p.x, p.y, s.w, s.h}.inflated(2))) return;
    }
    wxGraphicsContext* gc = dc_.GetGraphicsContext();
    if (gc && font_ && text_ && !text.empty() &&
        g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
        // Drawn as the graphics context draws text (a Pango layout shown on its
        // Cairo context, in the text colour), but laid out once, not at each
        // paint, and without the device context measuring it once more.
        if (auto* cr = static_cast<cairo_t*>(gc->GetNativeContext())) {
            PangoLayout* layout = layoutFor(cr, *font_, text);
            cairo_save(cr);
            cairo_set_source_rgba(cr, text_->r / 255.0, text_->g / 255.0, text_->b / 255.0, 1.0);
            cairo_move_to(cr, p.x, p.y);
            pango_cairo_show_layout(cr, layout);
            cairo_restore(cr);
            return;
        }
    }
    applyFont();
    applyTextColour();
    dc_.DrawText(wxString::FromUTF8(text), p.x, p.y);
}

Size WxCanvas::textExtent(const std::string& text)
{
    std::string key = (dc_.GetWindow() ? "w\x1e" : "m\x1e") + (font_ ? fontKey(*font_) : std::string()) + '\x1e' + text;
    auto& cache = extents();
    if (font_) {
        auto it = cache.find(key);
        if (it != cache.end()) return it->second;
    }
    applyFont();
    wxCoord w = 0, h = 0;
    dc_.GetTextExtent(wxString::FromUTF8(text), &w, &h);
    if (h == 0) h = dc_.GetCharHeight();
    // Without a font of the canvas's own the context's font is unknown here: not kept.
    if (font_) cache.emplace(std::move(key), Size{w, h});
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
    if (!touches(Rect{centre.x - radius, centre.y - radius, 2 * radius, 2 * radius}.inflated(pen_ ? pen_->width : 1)))
        return;
    double from = startDegrees, to = startDegrees + sweepDegrees;
    if (sweepDegrees < 0) std::swap(from, to);
    const Keep keep(*this);
    applyPen();
    useBrush(BrushKey{});
    dc_.DrawEllipticArc(centre.x - radius, centre.y - radius, 2 * radius, 2 * radius, from, to);
}

void WxCanvas::drawRoundRect(Rect r, Size corner)
{
    // wx rounds every corner as a circle: the smaller half-axis of the ellipse.
    const double radius = std::max(0, std::min(corner.w, corner.h)) / 2.0;
    if (!touches(r.inflated(pen_ ? pen_->width : 1))) return;
    applyPen();
    applyBrush();
    dc_.DrawRoundedRectangle(r.x, r.y, r.w, r.h, radius);
}

void WxCanvas::invertRect(Rect r)
{
    if (r.w <= 0 || r.h <= 0 || !touches(r)) return;
    if (wxGraphicsContext* gc = dc_.GetGraphicsContext()) {
        // |white - pixel| is the complement; cairo's difference operator does that.
        const wxCompositionMode mode = gc->GetCompositionMode();
        if (gc->SetCompositionMode(wxCOMPOSITION_DIFF)) {
            gc->SetPen(wxNullPen);
            gc->SetBrush(*wxWHITE_BRUSH);
            gc->DrawRectangle(r.x, r.y, r.w, r.h);
            gc->SetCompositionMode(mode);
            // The context's pen and brush were replaced behind the DC's back.
            penOnDc_.reset();
            brushOnDc_.reset();
            dc_.SetPen(dc_.GetPen());
            dc_.SetBrush(dc_.GetBrush());
            return;
        }
    }
    const wxRasterOperationMode op = dc_.GetLogicalFunction();
    dc_.SetLogicalFunction(wxINVERT);
    const Keep keep(*this);
    usePen(PenKey{Rgb{}, 1, PenStyle::none});
    useBrush(BrushKey{Rgb{}});
    dc_.DrawRectangle(r.x, r.y, r.w, r.h);
    dc_.SetLogicalFunction(op);
}

void WxCanvas::drawImage(const Image& image, Point p)
{
    if (image.empty() || !touches({p.x, p.y, image.width(), image.height()})) return;
    dc_.DrawBitmap(toBitmap(
                       image, [](const Rgba&) { return 255; }, false),
                   p.x, p.y, false);
}

void WxCanvas::drawImageKeyed(const Image& image, Point p, Rgb key)
{
    if (image.empty() || !touches({p.x, p.y, image.width(), image.height()})) return;
    const auto alphaOf = [key](const Rgba& c) { return c.rgb() == key ? 0 : 255; };
    dc_.DrawBitmap(toBitmap(image, alphaOf, true), p.x, p.y, true);
}

void WxCanvas::drawImageBlended(const Image& image, Point p, int alpha)
{
    if (image.empty() || alpha <= 0 || !touches({p.x, p.y, image.width(), image.height()})) return;
    const int a = std::min(alpha, 255);
    const auto alphaOf = [a](const Rgba& c) { return c.a * a / 255; };
    dc_.DrawBitmap(toBitmap(image, alphaOf, true), p.x, p.y, true);
}

} // namespace platform::wx
