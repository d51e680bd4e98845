/*
 * Places text in rectangles on top of the drawing primitives that a concrete canvas supplies. The
 * overloads that take a font go through fitText, which leaves the chosen font set on the canvas,
 * so the drawText that follows uses the size just measured. Each fitted text is also noted in
 * placed_, which grows until it is taken or cleared.
 */
#include "platform/core/canvas.h"

#include "platform/core/image.h"

#include <algorithm>
#include <cstdio>

namespace platform {

// With factor 1.5 a channel of 200 becomes 300 and is held at 255; with 0.5, 99 becomes 49. A
// negative factor gives 0.
Rgb scaled(Rgb c, double factor)
{
    auto ch = [factor](std::uint8_t v) {
        double x = v * factor;
        return static_cast<std::uint8_t>(std::clamp(static_cast<int>(x), 0, 255));
    };
    return {ch(c.r), ch(c.g), ch(c.b)};
}

void Canvas::drawTextCentred(const std::string& text, Rect r)
{
    const Size s = textExtent(text);
    drawText(text, {r.x + (r.w - s.w) / 2, r.y + (r.h - s.h) / 2});
}

namespace {

// Below these a text is no longer read at a glance.
constexpr int SMALLEST_TENTHS = 60;
constexpr int SMALLEST_PIXELS = 8;

// The extent of the text's widest line, all lines stacked; with `visible`,
// blanks at the ends of lines do not count (they show nothing when cut).
Size blockExtent(Canvas& canvas, const std::string& text, bool visible)
{
    Size s;
    for (std::size_t from = 0;;) {
        const std::size_t end = text.find('\n', from);
        std::string line = text.substr(from, end == std::string::npos ? end : end - from);
        // For a line of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the
        // whole line is erased.
        if (visible) line.erase(line.find_last_not_of(' ') + 1);
        const Size e = canvas.textExtent(line);
        s.w = std::max(s.w, e.w);
        s.h += e.h;
        if (end == std::string::npos) return s;
        from = end + 1;
    }
}

} // namespace

Size Canvas::fitText(const std::string& text, const FontSpec& font, Rect room)
{
    FontSpec f = font;
    const auto fits = [&] {
        setFont(f);
        return blockExtent(*this, text, true).w <= room.w;
    };
    bool whole = fits();
    if (!whole && !f.narrow) {
        f.narrow = true;
        whole = fits();
    }
    // From 90 tenths the sizes tried are 85, 80 and so on to 60; 62 goes straight to 60. A font
    // already at or below the limit is not shrunk.
    while (!whole && (f.pixelHeight > 0 ? f.pixelHeight > SMALLEST_PIXELS : f.tenthsOfPoint > SMALLEST_TENTHS)) {
        if (f.pixelHeight > 0)
            --f.pixelHeight;
        else
            f.tenthsOfPoint = std::max(SMALLEST_TENTHS, f.tenthsOfPoint - 5);
        whole = fits();
    }
    placed_.push_back({text, room, whole});
    // Blanks at line ends count here, so the width returned can exceed the room even when the text
    // was noted as whole.
    return blockExtent(*this, text, false);
}

void Canvas::drawTextCentred(const std::string& text, Rect r, const FontSpec& font)
{
    const Size s = fitText(text, font, r);
    drawText(text, {r.x + (r.w - s.w) / 2, r.y + (r.h - s.h) / 2});
}

void Canvas::drawTextFitted(const std::string& text, Rect r, const FontSpec& font, TextAlign align, int margin, int top)
{
    const Rect room{r.x + margin, r.y, std::max(0, r.w - 2 * margin), r.h};
    const Size s = fitText(text, font, room);
    int x = room.x;
    if (align == TextAlign::centre) x = room.x + (room.w - s.w) / 2;
    if (align == TextAlign::right) x = room.right() - s.w;
    const int y = top >= 0 ? r.y + top : r.y + (r.h - s.h) / 2;
    setClip(r);
    // A text wider than its room would start left of r when centred or right-aligned; the maximum
    // keeps its beginning visible and lets the clip cut the end.
    drawText(text, {std::max(x, r.x), y});
    resetClip();
}

std::size_t utf8Length(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The font plays no part, so shrinking never helps here: a text too wide at first is noted as not
// whole.
Size MeasuringCanvas::textExtent(const std::string& text)
{
    return {static_cast<int>(utf8Length(text)) * charWidth_, lineHeight_};
}

} // namespace platform
