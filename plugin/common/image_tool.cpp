/*
 * Finds embedded PNG pictures by id, decodes them and composes them, with labels, onto a control's
 * own image, which Paint then puts on a window image or a canvas. The transparent colour is read
 * from the PNG's raw chunks and kept beside the decoded pixels, so that DrawImage can leave that
 * colour out. Both Paint overloads read the same state word: its low byte is the blend weight, the
 * next four bits choose a fill below the image and the top four a frame above it. Create can take
 * its size from the image, so drawing has to be set up before it.
 */
#include "plugin/common/image_tool.h"

#include "platform/core/bitmap_font.h"
#include "plugin/common/library.h"

#include <cstring>

namespace plugin {

using platform::Rgb;

namespace {

constexpr std::size_t MIN_PNG_SIZE = 46;
constexpr std::uint8_t SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The signature, the length and type of the header chunk, its 13 data bytes and its checksum: 33,
// where the next chunk starts.
constexpr std::size_t IHDR_END = 8 + 8 + 13 + 4;
constexpr std::size_t COLOUR_TYPE_AT = 25;
constexpr std::uint8_t PALETTE_TYPE = 3;
constexpr Rgb LABEL_FRAME{0x60, 0x60, 0x60};

std::uint32_t be32(const std::uint8_t* p)
{
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// One bit per channel, each fully on or off: 0x0600 gives yellow. 0x0800 sets no channel, so alone
// it asks for a black fill.
Rgb fillColour(std::uint16_t state)
{
    return {static_cast<std::uint8_t>(state & 0x0400 ? 255 : 0), static_cast<std::uint8_t>(state & 0x0200 ? 255 : 0),
            static_cast<std::uint8_t>(state & 0x0100 ? 255 : 0)};
}

Rgb frameColour(std::uint16_t state)
{
    return {static_cast<std::uint8_t>(state & 0x4000 ? 255 : 0), static_cast<std::uint8_t>(state & 0x2000 ? 255 : 0),
            static_cast<std::uint8_t>(state & 0x1000 ? 255 : 0)};
}

} // namespace

// Generated from the picture generator's output.
namespace detail {
extern const PngResource PICTURE_TABLE[];
extern const std::size_t PICTURE_COUNT;
} // namespace detail

// A linear search in which the first entry wins if an id occurs twice. The result points into the
// static table, so the caller does not free it.
const PngResource* findPngResource(int id)
{
    for (std::size_t i = 0; i < detail::PICTURE_COUNT; ++i)
        if (detail::PICTURE_TABLE[i].id == id) return &detail::PICTURE_TABLE[i];
    return nullptr;
}

std::optional<Rgb> pngTransparentColour(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < MIN_PNG_SIZE || std::memcmp(data, SIGNATURE, sizeof SIGNATURE) != 0) return {};
    if (std::memcmp(data + 12, "IHDR", 4) != 0 || data[COLOUR_TYPE_AT] != PALETTE_TYPE) return {};
    const std::uint8_t* palette = nullptr;
    std::size_t paletteSize = 0;
    std::size_t at = IHDR_END;
    while (at + 8 <= size) {
        const std::size_t length = be32(data + at);
        const std::uint8_t* type = data + at + 4;
        // The loop condition guarantees 8 bytes for length and type. Subtracting from what
        // remains, rather than adding to the offset, keeps a huge length from wrapping around; the
        // last 4 bytes are the chunk's checksum.
        if (length > size - at - 8 || size - at - 8 - length < 4) break; // runs past the data
        const std::uint8_t* body = data + at + 8;
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (std::memcmp(type, "PLTE", 4) == 0) {
            palette = body;
            // Three bytes per colour; an incomplete last entry is dropped, so 10 bytes count as 3
            // colours.
            paletteSize = length / 3;
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            if (palette == nullptr) break;
            // Alpha byte i belongs to palette entry i: alphas 255, 0 select entry 1, palette bytes
            // 3 to 5.
            for (std::size_t i = 0; i < length && i < paletteSize; ++i)
                if (body[i] == 0) return Rgb{palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
            break;
        }
        at += 12 + length;
    }
    return {};
}

void CImageTool::LoadPngResource(LoadedImage& image, int id)
{
    const PngResource* res = findPngResource(id);
    if (res == nullptr) throw UserException();
    std::optional<platform::Image> decoded = platform::decodePng(res->data, res->size);
    if (!decoded) throw UserException();
    image.pixels = std::move(*decoded);
    image.transparent = pngTransparentColour(res->data, res->size);
}

void CImageStatic::DrawImage(int id, std::uint32_t transparency, int x, int y)
{
    if (id == 0) return;
    LoadedImage picture;
    LoadPngResource(picture, id);
    if (transparency == IMAGE_OPAQUE) {
        m_Image.copyFrom(picture.pixels, x, y);
        return;
    }
    // An ordinary argument is the key itself as 0xRRGGBB: 0x00FF8000 gives 255, 128, 0. The two
    // special values replace it below.
    Rgb key{static_cast<std::uint8_t>(transparency >> 16), static_cast<std::uint8_t>(transparency >> 8),
            static_cast<std::uint8_t>(transparency)};
    if (transparency == IMAGE_OWN_KEY) {
        if (!picture.transparent) { // no transparent colour: nothing is left out
            m_Image.copyFrom(picture.pixels, x, y);
            return;
        }
        key = *picture.transparent;
    } else if (transparency == IMAGE_TOP_LEFT_KEY && !picture.pixels.empty()) {
        key = picture.pixels.at(0, 0).rgb();
    }
    m_Image.copyKeyed(picture.pixels, x, y, key);
}

void CImageStatic::DrawLabel(const std::string& text, platform::Rect rect, const platform::FontSpec*, unsigned flags,
                             Rgb fill)
{
    if (flags & 0x1) m_Image.fill(rect, fill);
    if (flags & 0x100) m_Image.frame(rect, LABEL_FRAME);
    // Pictures carry the glyphs of the program's own bitmap font.
    platform::drawGlyphs(text, rect.x + 1, rect.y - 1, 1, [this](int px, int py) {
        m_Image.set(px, py, {0, 0, 0, 255});
    });
}

// Only the exact value 255 is a plain copy. State 0x4480 fills with red, blends the image over it
// at 128 and draws a red frame last, so that the image cannot cover it.
void CImageStatic::Paint(platform::Image& window) const
{
    if (m_nState == PLAIN) {
        window.copyFrom(m_Image, 0, 0);
        return;
    }
    const platform::Rect whole{0, 0, m_Image.width(), m_Image.height()};
    if (m_nState & 0x0F00) window.fill(whole, fillColour(m_nState));
    window.blend(m_Image, 0, 0, m_nState & 0xFF);
    if (m_nState >= 0x1000) window.frame(whole, frameColour(m_nState));
}

void CImageStatic::Paint(platform::Canvas& canvas) const
{
    const platform::Point at{m_Rect.x, m_Rect.y};
    if (m_nState == PLAIN) {
        canvas.drawImage(m_Image, at);
        return;
    }
    // The fill and frame take their size from the image, not from m_Rect, which supplies only the
    // position.
    const platform::Rect whole{at.x, at.y, m_Image.width(), m_Image.height()};
    if (m_nState & 0x0F00) canvas.fillRect(whole, fillColour(m_nState));
    canvas.drawImageBlended(m_Image, at, m_nState & 0xFF);
    if (m_nState >= 0x1000) {
        canvas.setPen(frameColour(m_nState), 1);
        canvas.setNoBrush();
        canvas.drawRectangle(whole);
    }
}

void CImageStatic::Create(int left, int top, int right, int bottom, unsigned style, int id)
{
    if (style & 0xE) {
        if (right == -1) right = left + m_Image.width();
        if (bottom == -1) bottom = top + m_Image.height();
    }
    m_Rect = {left, top, right - left, bottom - top};
    m_nId = id;
}

// The right and bottom edges are outside: a control at x 10 with width 32 covers 10 to 41, so
// neighbours that touch never both claim a point.
bool CImageStatic::Contains(platform::Point p) const
{
    return p.x >= m_Rect.x && p.y >= m_Rect.y && p.x < m_Rect.right() && p.y < m_Rect.bottom();
}

} // namespace plugin
