// A 5 x 7 pixel font of our own for text drawn into pictures: digits, capital
// letters, '-', '/', '#', '.' and blank. Other characters draw as blank.
#pragma once

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr int GLYPH_WIDTH = 5;
inline constexpr int GLYPH_HEIGHT = 7;
inline constexpr int GLYPH_ADVANCE = 6;

// Row bits of a character, top row first, bit 4 the leftmost pixel.
const std::uint8_t* glyphRows(char c);

// Calls plot(x, y) for every set pixel of `text` at `scale` from (x, y).
template <class Plot>
void drawGlyphs(std::string_view text, int x, int y, int scale, Plot&& plot)
{
    for (char c : text) {
        const std::uint8_t* rows = glyphRows(c);
        for (int row = 0; row < GLYPH_HEIGHT; ++row)
            for (int col = 0; col < GLYPH_WIDTH; ++col)
                if ((rows[row] >> (GLYPH_WIDTH - 1 - col)) & 1)
                    for (int dy = 0; dy < scale; ++dy)
                        for (int dx = 0; dx < scale; ++dx) plot(x + col * scale + dx, y + row * scale + dy);
        x += GLYPH_ADVANCE * scale;
    }
}

inline int glyphTextWidth(std::string_view text, int scale)
{
    return text.empty() ? 0 : (static_cast<int>(text.size()) * GLYPH_ADVANCE - 1) * scale;
}

} // namespace platform
