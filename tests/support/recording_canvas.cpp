/*
 * Turns each drawing call into one line of text at the end of ops_, without painting anything.
 * Pen, brush, font and clip changes are lines of their own and are not repeated with the shapes
 * they affect, so a listing has to be read in order. The font is also kept in font_, because
 * textExtent hands it to measure; measuring itself records nothing.
 */
#include "tests/support/recording_canvas.h"

#include "platform/core/image.h"

#include <cstdio>

namespace platform {

std::string toString(Rgb c)
{
    // Exactly enough for "#", six hex digits and the closing zero.
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", c.r, c.g, c.b);
    return buf;
}

std::string toString(Rect r)
{
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

std::string describeImage(const Image& image, Point p)
{
    // FNV-1a over the pixels: enough to tell two pictures apart in a listing.
    std::uint32_t h = 2166136261u;
    // Width and height do not enter the hash: a 2x3 and a 3x2 picture with the same pixel sequence
    // share a digest and differ only in the printed size.
    for (Rgba c : image.pixels())
        for (std::uint8_t v : {c.r, c.g, c.b, c.a}) h = (h ^ v) * 16777619u;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08x", h);
    return toString(Rect{p.x, p.y, image.width(), image.height()}) + " @" + buf;
}

namespace {

std::string point(Point p)
{
    return std::to_string(p.x) + "," + std::to_string(p.y);
}

const char* penStyleName(PenStyle s)
{
    switch (s) {
    case PenStyle::solid: return "solid";
    case PenStyle::dot: return "dot";
    case PenStyle::none: return "none";
    }
    // Reached only by a value outside the cases above; without a default label, compilers can warn
    // about a style left out.
    return "?";
}

} // namespace

void RecordingCanvas::setPen(Rgb colour, int width, PenStyle style)
{
    ops_.push_back("pen " + toString(colour) + " " + std::to_string(width) + " " + penStyleName(style));
}

void RecordingCanvas::setBrush(Rgb colour)
{
    ops_.push_back("brush " + toString(colour));
}

void RecordingCanvas::setNoBrush()
{
    ops_.push_back("brush none");
}

void RecordingCanvas::setFont(const FontSpec& font)
{
    font_ = font;
    // The optional parts appear only when set: a bold face "Arial" of 90 tenths gives "font Arial
    // 90 bold".
    ops_.push_back("font " + font.face + " " + std::to_string(font.tenthsOfPoint) +
                   (font.pixelHeight ? " " + std::to_string(font.pixelHeight) + "px" : "") +
                   (font.bold ? " bold" : "") + (font.narrow ? " narrow" : ""));
}

void RecordingCanvas::setTextColour(Rgb colour)
{
    ops_.push_back("textcolour " + toString(colour));
}

void RecordingCanvas::drawLine(Point from, Point to)
{
    ops_.push_back("line " + point(from) + " " + point(to));
}

void RecordingCanvas::drawRectangle(Rect r)
{
    ops_.push_back("rect " + toString(r));
}

void RecordingCanvas::drawEllipse(Rect r)
{
    ops_.push_back("ellipse " + toString(r));
}

void RecordingCanvas::drawPolygon(const std::vector<Point>& points)
{
    std::string s = "polygon";
    for (Point p : points) s += " " + point(p);
    ops_.push_back(s);
}

void RecordingCanvas::fillRect(Rect r, Rgb colour)
{
    ops_.push_back("fill " + toString(r) + " " + toString(colour));
}

void RecordingCanvas::drawFocusRect(Rect r)
{
    ops_.push_back("focus " + toString(r));
}

void RecordingCanvas::drawText(const std::string& text, Point p)
{
    // The text goes in unescaped, so quotes and line breaks inside it show up as they are.
    ops_.push_back("text " + point(p) + " \"" + text + "\"");
}

Size RecordingCanvas::textExtent(const std::string& text)
{
    // A given measure replaces the fixed sizes. Otherwise, with the default 7 by 15, "abc"
    // measures 21 by 15 in whatever font is set.
    if (measure) return measure(text, font_);
    return {static_cast<int>(utf8Length(text)) * charWidth_, lineHeight_};
}

void RecordingCanvas::setClip(Rect r)
{
    ops_.push_back("clip " + toString(r));
}

void RecordingCanvas::resetClip()
{
    ops_.push_back("clip none");
}

namespace {

std::string degrees(double d)
{
    char buf[32];
    // %g drops trailing zeros, so 90.0 is recorded as "90" and 22.5 as "22.5".
    std::snprintf(buf, sizeof buf, "%g", d);
    return buf;
}

} // namespace

void RecordingCanvas::drawArc(Point centre, int radius, double startDegrees, double sweepDegrees)
{
    ops_.push_back("arc " + point(centre) + " r" + std::to_string(radius) + " " + degrees(startDegrees) + " " +
                   degrees(sweepDegrees));
}

void RecordingCanvas::drawRoundRect(Rect r, Size corner)
{
    ops_.push_back("roundrect " + toString(r) + " " + std::to_string(corner.w) + "x" + std::to_string(corner.h));
}

void RecordingCanvas::invertRect(Rect r)
{
    ops_.push_back("invert " + toString(r));
}

void RecordingCanvas::drawImage(const Image& image, Point p)
{
    ops_.push_back("image " + describeImage(image, p));
}

void RecordingCanvas::drawImageKeyed(const Image& image, Point p, Rgb key)
{
    ops_.push_back("image " + describeImage(image, p) + " key " + toString(key));
}

void RecordingCanvas::drawImageBlended(const Image& image, Point p, int alpha)
{
    ops_.push_back("image " + describeImage(image, p) + " blend " + std::to_string(alpha));
}

std::string RecordingCanvas::listing() const
{
    std::string s;
    // The last line ends with a newline too, which an expected text must include; no operations
    // give an empty string.
    for (const auto& op : ops_) {
        s += op;
        s += '\n';
    }
    return s;
}

} // namespace platform
