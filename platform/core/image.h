// An RGBA image in memory and PNG through libpng: decoding any PNG into it,
// and writing palette PNGs (PLTE, then tRNS with transparent entries) for
// pictures we draw ourselves. Copies are clipped to the target.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/canvas.h"

namespace platform {

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    friend bool operator==(Rgba, Rgba) = default;
    Rgb rgb() const { return {r, g, b}; }
};

class Image {
public:
    Image() = default;
    Image(int width, int height, Rgba fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    Rgba at(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    void set(int x, int y, Rgba c);

    void fill(Rect r, Rgb colour);
    // A one-pixel frame just inside r.
    void frame(Rect r, Rgb colour);
    // `source` at (x, y) as it is.
    void copyFrom(const Image& source, int x, int y);
    // The same, leaving out every pixel whose colour (RGB) is `key`.
    void copyKeyed(const Image& source, int x, int y, Rgb key);
    // `source` over this image with one opacity (0-255) for every pixel.
    void blend(const Image& source, int x, int y, int alpha);

    const std::vector<Rgba>& pixels() const { return pixels_; }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

// Decodes a PNG of any colour type; nothing for data that is not a PNG.
std::optional<Image> decodePng(const std::uint8_t* data, std::size_t size);

// A palette picture: indexes into `palette`; `transparent` entries get alpha 0.
struct PaletteImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<bool> transparent; // by palette index; may be shorter
    std::vector<std::uint8_t> indexes;
};

// The PNG bytes of a palette picture (colour type 3, 8 bits), the same bytes
// for the same picture.
std::string encodePalettePng(const PaletteImage& image);
// The PNG bytes of an RGBA image (for contact sheets and screenshots).
std::string encodeRgbaPng(const Image& image);

} // namespace platform
