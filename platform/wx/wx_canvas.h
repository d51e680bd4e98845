#pragma once
// The Canvas over a wx device context.
#include <wx/dc.h>

#include "platform/core/canvas.h"

namespace platform::wx {

class WxCanvas : public Canvas {
public:
    explicit WxCanvas(wxDC& dc) : dc_(dc) { dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT); }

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

    wxDC& dc() { return dc_; }

private:
    wxDC& dc_;
};

} // namespace platform::wx
