/*
 * Paints the icon from back to front, each fill covering part of the one before, so the order of
 * the calls matters.
 */
#include "app/program_icon.h"

using platform::Rect;
using platform::Rgb;

namespace {

// A rectangle on a 16 x 16 grid, scaled to the icon's size.
Rect onGrid(int x, int y, int w, int h, int size)
{
    // Both edges are scaled and then subtracted, so neighbouring rectangles meet without gaps. At
    // size 24, y 9 with height 2 runs from 13 to 16.
    auto at = [size](int units) { return units * size / 16; };
    return {at(x), at(y), at(x + w) - at(x), at(y + h) - at(y)};
}

} // namespace

void DrawProgramIcon(platform::Canvas& c, int size)
{
    const Rgb frame{160, 160, 160};
    const Rgb enclosure{48, 48, 48};
    const Rgb band{117, 96, 94};
    const Rgb slot{200, 200, 200};
    const Rgb lamp{40, 200, 90};
    c.fillRect({0, 0, size, size}, frame);
    c.fillRect(onGrid(1, 1, 14, 14, size), enclosure);
    c.fillRect(onGrid(2, 2, 12, 2, size), band);
    for (int y : {6, 9, 12}) {
        c.fillRect(onGrid(3, y, 8, 2, size), slot);
        c.fillRect(onGrid(12, y, 1, 2, size), lamp);
    }
}
