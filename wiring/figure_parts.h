#pragma once
// Small drawing helpers the wiring figures share.
#include <string>

#include "platform/core/canvas.h"

namespace wiring::parts {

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

} // namespace wiring::parts
