#pragma once
// The Canvas over a wx device context. Pens, brushes, fonts and text extents
// are made once per program and shared by every canvas; the device context
// is only told of a pen, brush, font or text colour when a drawing needs one
// other than the one it has. Operations wholly outside the damaged rectangle
// (when one is given) are left out.
#include <optional>

#include <wx/brush.h>
#include <wx/dc.h>
#include <wx/pen.h>

#include "platform/core/canvas.h"

namespace platform::wx {

class WxCanvas : public Canvas {
public:
    explicit WxCanvas(wxDC& dc) : dc_(dc) { dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT); }
    // Only what meets `damaged` (the window's update region, in the
    // coordinates drawn in) is painted; the rest may be left out.
    WxCanvas(wxDC& dc, Rect damaged) : WxCanvas(dc) { damaged_ = damaged; }

    void setPen(Rgb colour, int width = 1, PenStyle style = PenStyle::solid) override;
    void setBrush(Rgb colour) override;
    void setNoBrush() override;
    void setFont(const FontSpec& font) override;
    void setTextColour(Rgb colour) override;
    void drawLine(Point from, Point to) override;
    void drawRectangle(Rect r) override;
    void drawEllipse(Rect r) override;
    void drawPolygon(const std::vector<Point>& points) override;
    void fillRect(Rect r, Rgb colour) override;
    void drawFocusRect(Rect r) override;
    void drawText(const std::string& text, Point p) override;
    Size textExtent(const std::string& text) override;
    void setClip(Rect r) override;
    void resetClip() override;
    void drawArc(Point centre, int radius, double startDegrees, double sweepDegrees) override;
    void drawRoundRect(Rect r, Size corner) override;
    void invertRect(Rect r) override;
    void drawImage(const Image& image, Point p) override;
    void drawImageKeyed(const Image& image, Point p, Rgb key) override;
    void drawImageBlended(const Image& image, Point p, int alpha) override;

    // The device context with the pen, brush, font and text colour last set;
    // whatever is then changed on it directly, the canvas sets its own again.
    wxDC& dc();

private:
    struct PenKey {
        Rgb colour;
        int width = 1;
        PenStyle style = PenStyle::solid;
        friend bool operator==(const PenKey&, const PenKey&) = default;
    };
    // A brush colour, or none.
    using BrushKey = std::optional<Rgb>;

    void applyPen();
    void applyBrush();
    void applyFont();
    void applyTextColour();
    // Sets the pen and brush of the context directly, for a drawing of its own.
    void usePen(const PenKey& pen);
    void useBrush(const BrushKey& brush);
    // For a drawing with a pen or brush of its own: the context's pen and
    // brush that the caller never set are put back afterwards.
    struct Keep {
        explicit Keep(WxCanvas& c);
        ~Keep();
        WxCanvas& canvas;
        std::optional<wxPen> pen;
        std::optional<wxBrush> brush;
    };
    // False when r lies wholly outside the damaged rectangle.
    bool touches(Rect r) const;

    wxDC& dc_;
    std::optional<Rect> damaged_;
    // What the caller set, and what the context has (nothing: unknown).
    std::optional<PenKey> pen_, penOnDc_;
    std::optional<BrushKey> brush_, brushOnDc_;
    std::optional<FontSpec> font_, fontOnDc_;
    std::optional<Rgb> text_, textOnDc_;
};

} // namespace platform::wx
