#pragma once
// Drawing surface of everything we paint ourselves (buttons, cells, marks,
// cables): one interface, painted on a window by the wx layer and recorded
// by a recording canvas in tests (tests/support). Coordinates are pixels, y downwards.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class Image;

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

// Each channel multiplied and truncated, saturating at 255.
Rgb scaled(Rgb c, double factor);

struct Point {
    int x = 0, y = 0;
    friend bool operator==(Point, Point) = default;
};

struct Size {
    int w = 0, h = 0;
    friend bool operator==(Size, Size) = default;
};

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    int right() const { return x + w; }  // one past the last column
    int bottom() const { return y + h; } // one past the last row
    Rect inflated(int d) const { return {x - d, y - d, w + 2 * d, h + 2 * d}; }
    friend bool operator==(Rect, Rect) = default;
};

enum class PenStyle { solid, dot, none };

struct FontSpec {
    std::string face; // the face as the dialogs name it; mapped by fontFaceFor()
    int tenthsOfPoint = 90;
    int pixelHeight = 0; // when not 0, the height in pixels instead of points
    bool bold = false;
    bool narrow = false; // the face's narrow (condensed) form, see narrowFace()
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

enum class TextAlign { left, centre, right };

// A text drawn by fitText(): the room it was given and whether it showed whole
// there (false: even the smallest legible size was too wide, and it is clipped).
struct PlacedText {
    std::string text;
    Rect room;
    bool whole = true;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void setPen(Rgb colour, int width = 1, PenStyle style = PenStyle::solid) = 0;
    virtual void setBrush(Rgb colour) = 0;
    virtual void setNoBrush() = 0;
    virtual void setFont(const FontSpec& font) = 0;
    virtual void setTextColour(Rgb colour) = 0;

    virtual void drawLine(Point from, Point to) = 0;
    // Outline with the pen, inside with the brush (if any).
    virtual void drawRectangle(Rect r) = 0;
    virtual void drawEllipse(Rect r) = 0;
    virtual void drawPolygon(const std::vector<Point>& points) = 0;
    // Fills with a colour, leaving pen and brush as they are.
    virtual void fillRect(Rect r, Rgb colour) = 0;
    // The dotted frame that marks keyboard focus.
    virtual void drawFocusRect(Rect r) = 0;
    // UTF-8 text with its top-left corner at p, transparent background.
    virtual void drawText(const std::string& text, Point p) = 0;
    virtual Size textExtent(const std::string& text) = 0;

    virtual void setClip(Rect r) = 0;
    virtual void resetClip() = 0;

    // An arc of the circle around `centre` with the pen only, from `startDegrees`
    // through `sweepDegrees`; angles count anticlockwise on screen from three
    // o'clock, and a negative sweep runs clockwise.
    virtual void drawArc(Point centre, int radius, double startDegrees, double sweepDegrees) = 0;
    // A rectangle with rounded corners, each corner a quarter of an ellipse of
    // `corner` size; outline with the pen, inside with the brush.
    virtual void drawRoundRect(Rect r, Size corner) = 0;
    // Every pixel of r turned into its complement.
    virtual void invertRect(Rect r) = 0;
    // A picture with its top-left corner at p, as it is.
    virtual void drawImage(const Image& image, Point p) = 0;
    // The same, leaving out every pixel whose colour is `key`.
    virtual void drawImageKeyed(const Image& image, Point p, Rgb key) = 0;
    // The picture laid over what is there with one opacity, 0-255.
    virtual void drawImageBlended(const Image& image, Point p, int alpha) = 0;

    // Text centred in r on one line.
    void drawTextCentred(const std::string& text, Rect r);

    // Sets the font in which the text's widest line (blanks at its end left
    // out) fits the room's width: the font itself, else its narrow face, else
    // that face a step smaller each time down to the smallest legible size.
    // Notes the text in placed() and returns the whole text's extent in the
    // font set.
    Size fitText(const std::string& text, const FontSpec& font, Rect room);
    // One line centred in r, in the font fitText() picks.
    void drawTextCentred(const std::string& text, Rect r, const FontSpec& font);
    // One line in r, `margin` pixels kept free at either side, aligned in the
    // room between them, `top` pixels below r's top (centred when negative),
    // in the font fitText() picks for that room; clipped to r.
    void drawTextFitted(const std::string& text, Rect r, const FontSpec& font, TextAlign align, int margin = 2,
                        int top = -1);

    // Every text fitted since the last clearPlaced(), in drawing order.
    const std::vector<PlacedText>& placed() const { return placed_; }
    std::vector<PlacedText> takePlaced() { return std::move(placed_); }
    void clearPlaced() { placed_.clear(); }

private:
    std::vector<PlacedText> placed_;
};

// Draws nothing: for a pass that only lays a picture out. Texts measure
// charWidth pixels per code point and lineHeight pixels high.
class MeasuringCanvas : public Canvas {
public:
    explicit MeasuringCanvas(int charWidth = 7, int lineHeight = 15) : charWidth_(charWidth), lineHeight_(lineHeight) {}

    void setPen(Rgb, int, PenStyle) override {}
    void setBrush(Rgb) override {}
    void setNoBrush() override {}
    void setFont(const FontSpec&) override {}
    void setTextColour(Rgb) override {}
    void drawLine(Point, Point) override {}
    void drawRectangle(Rect) override {}
    void drawEllipse(Rect) override {}
    void drawPolygon(const std::vector<Point>&) override {}
    void fillRect(Rect, Rgb) override {}
    void drawFocusRect(Rect) override {}
    void drawText(const std::string&, Point) override {}
    Size textExtent(const std::string& text) override;
    void setClip(Rect) override {}
    void resetClip() override {}
    void drawArc(Point, int, double, double) override {}
    void drawRoundRect(Rect, Size) override {}
    void invertRect(Rect) override {}
    void drawImage(const Image&, Point) override {}
    void drawImageKeyed(const Image&, Point, Rgb) override {}
    void drawImageBlended(const Image&, Point, int) override {}

private:
    int charWidth_;
    int lineHeight_;
};

// Number of code points in UTF-8 text.
std::size_t utf8Length(const std::string& text);

} // namespace platform
