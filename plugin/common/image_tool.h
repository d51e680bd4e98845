// Pictures of the plug-in: PNG resources embedded in the library, their
// transparent colour, and the picture control that paints an image by its
// display state word, without windows.
#pragma once

#include "platform/core/canvas.h"
#include "platform/core/image.h"

#include <cstdint>
#include <optional>
#include <string>

namespace plugin {

struct PngResource {
    int id;
    const std::uint8_t* data;
    std::size_t size;
};
// The library's PNG resource of an id, or null.
const PngResource* findPngResource(int id);

// The colour of the first palette entry with alpha 0 of a palette PNG's tRNS
// chunk (after its PLTE); none for any other PNG. A chunk running past the
// data ends the walk, and tRNS entries past the palette are left out.
std::optional<platform::Rgb> pngTransparentColour(const std::uint8_t* data, std::size_t size);

struct LoadedImage {
    platform::Image pixels;
    std::optional<platform::Rgb> transparent;
};

class CImageTool {
public:
    // Decodes resource `id`; the library's user exception when it is missing
    // or cannot be decoded.
    static void LoadPngResource(LoadedImage& image, int id);
};

// Transparency arguments of DrawImage.
inline constexpr std::uint32_t IMAGE_OPAQUE = 0xFFFFFFFF;       // -1
inline constexpr std::uint32_t IMAGE_OWN_KEY = 0xFEFFFFFF;      // the picture's transparent colour
inline constexpr std::uint32_t IMAGE_TOP_LEFT_KEY = 0xFD000000; // the colour of its top-left pixel

class CImageStatic : public CImageTool {
public:
    static constexpr std::uint16_t PLAIN = 255;

    // Draws a picture onto the control's own image at (x, y); id 0 draws nothing.
    void DrawImage(int id, std::uint32_t transparency, int x, int y);
    // A label on the control's own image: bit 0x1 fills the rectangle, bit
    // 0x100 frames it in #606060; black text from (left + 1, top - 1).
    void DrawLabel(const std::string& text, platform::Rect rect, const platform::FontSpec* font, unsigned flags,
                   platform::Rgb fill);
    // What the control shows over `window`, which holds the owner's background.
    void Paint(platform::Image& window) const;
    // The same on the owner's canvas, the control's top-left corner at m_Rect's.
    void Paint(platform::Canvas& canvas) const;

    // Places the control in its owner, edges as left, top, right, bottom. With a
    // bitmap style (bits 0x2, 0x4 or 0x8), a right edge of -1 becomes left plus
    // the image's width and a bottom of -1 top plus its height; the image is
    // set first.
    void Create(int left, int top, int right, int bottom, unsigned style, int id);
    // Whether a point of the owner lies on the control: the owner gets every
    // click on it, in its own coordinates.
    bool Contains(platform::Point p) const;

    platform::Image m_Image;
    std::uint16_t m_nState = PLAIN;
    platform::Rect m_Rect;
    int m_nId = 0;
};

} // namespace plugin
