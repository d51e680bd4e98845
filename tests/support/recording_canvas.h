// A canvas for tests that records what is drawn as a short listing.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/canvas.h"

namespace platform {

// Records every operation as one line of text ("fill 0,0 10x2 #282828"),
// so tests compare a picture as a short listing. Text is measured as
// charWidth pixels per code point and lineHeight pixels high, or by `measure`
// in the font last set when that is given.
class RecordingCanvas : public Canvas {
public:
    explicit RecordingCanvas(int charWidth = 7, int lineHeight = 15) : charWidth_(charWidth), lineHeight_(lineHeight) {}

    void setPen(Rgb colour, int width, PenStyle style) override;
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
    // Pictures are recorded by place, size and a digest of their pixels.
    void drawImage(const Image& image, Point p) override;
    void drawImageKeyed(const Image& image, Point p, Rgb key) override;
    void drawImageBlended(const Image& image, Point p, int alpha) override;

    const std::vector<std::string>& ops() const { return ops_; }
    // The operations joined by newlines.
    std::string listing() const;
    void clear() { ops_.clear(); }

    std::function<Size(const std::string& text, const FontSpec& font)> measure;

private:
    std::vector<std::string> ops_;
    FontSpec font_;
    int charWidth_;
    int lineHeight_;
};

std::string toString(Rgb c);  // "#RRGGBB"
std::string toString(Rect r); // "x,y wxh"
// "x,y wxh @digest": where a picture goes and which one it is.
std::string describeImage(const Image& image, Point p);

} // namespace platform
