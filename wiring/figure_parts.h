#pragma once
// Small drawing helpers the wiring figures share.
#include <string>

#include "platform/core/canvas.h"

namespace wiring::parts {

inline constexpr platform::Rgb BLACK{0, 0, 0};
inline constexpr platform::Rgb WHITE{255, 255, 255};
inline constexpr int RACK_PITCH = 305; // from one rack's cells to the next
inline constexpr int CELL_WIDTH = 300;

inline platform::Point at(platform::Point p, int dx, int dy)
{
    return {p.x + dx, p.y + dy};
}
inline std::string blanks(int n)
{
    return std::string(static_cast<std::size_t>(n < 0 ? 0 : n), ' ');
}
// Port marks, 10 x 10 from their top-left corner: OUT squares, IN circles.
inline void square(platform::Canvas& c, platform::Point p)
{
    c.drawRectangle({p.x, p.y, 10, 10});
}
inline void circle(platform::Canvas& c, platform::Point p)
{
    c.drawEllipse({p.x, p.y, 10, 10});
}

// A KVC pair's marks, both halves, from its cell's top-left corner.
inline void kvcMarks(platform::Canvas& c, platform::Point p)
{
    for (int x : {4, 32}) circle(c, at(p, x, 12));
    for (int x : {244, 272}) circle(c, at(p, x, 18));
    for (int x : {18, 46}) square(c, at(p, x, 12));
    for (int x : {258, 286}) square(c, at(p, x, 18));
}
// A one-row box's marks: IN and OUT of each controller side.
inline void oneRowMarks(platform::Canvas& c, platform::Point p)
{
    circle(c, at(p, 20, 2));
    circle(c, at(p, 245, 8));
    square(c, at(p, 45, 2));
    square(c, at(p, 270, 8));
}

} // namespace wiring::parts
