/*
 * Draws into a row-major pixel array and converts pictures to and from PNG bytes in memory through
 * libpng. The drawing methods write through set(), which drops pixels outside the target, so
 * positions may lie partly or wholly outside it. Fills, copies and blends store alpha 255; other
 * alphas come in through the constructor, set() and decodePng(). RGBA pictures use libpng's
 * simplified png_image calls, while palette pictures are written row by row with their own PLTE
 * and tRNS data.
 */
#include "platform/core/image.h"

#include <png.h>

#include <algorithm>
#include <cstring>

namespace platform {

// The sizes are declared before pixels_, so they are already clamped when the array length is
// computed from them; a negative size gives an empty image.
Image::Image(int width, int height, Rgba fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * height_, fill)
{}

void Image::set(int x, int y, Rgba c)
{
    // The copies rely on this test for their clipping: without it, x = -1 would land in the row
    // above or before the array.
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    pixels_[static_cast<std::size_t>(y) * width_ + x] = c;
}

void Image::fill(Rect r, Rgb colour)
{
    // Clipping the loop bounds as well as each pixel keeps a huge rectangle from costing more than
    // the image's own area.
    for (int y = std::max(r.y, 0); y < std::min(r.bottom(), height_); ++y)
        for (int x = std::max(r.x, 0); x < std::min(r.right(), width_); ++x)
            set(x, y, {colour.r, colour.g, colour.b, 255});
}

void Image::frame(Rect r, Rgb colour)
{
    // Without this test a rectangle of height 0 would still get its one-pixel top line.
    if (r.w <= 0 || r.h <= 0) return;
    fill({r.x, r.y, r.w, 1}, colour);
    // bottom() and right() are exclusive, hence the minus 1: y = 2 with h = 5 puts the lines in
    // rows 2 and 6.
    fill({r.x, r.bottom() - 1, r.w, 1}, colour);
    fill({r.x, r.y, 1, r.h}, colour);
    fill({r.right() - 1, r.y, 1, r.h}, colour);
}

void Image::copyFrom(const Image& source, int x, int y)
{
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            Rgba p = source.at(sx, sy);
            // The source's alpha is dropped, so even a fully transparent pixel is copied as its
            // plain colour.
            p.a = 255;
            set(x + sx, y + sy, p);
        }
}

void Image::copyKeyed(const Image& source, int x, int y, Rgb key)
{
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            Rgba p = source.at(sx, sy);
            if (p.rgb() == key) continue;
            p.a = 255;
            set(x + sx, y + sy, p);
        }
}

void Image::blend(const Image& source, int x, int y, int alpha)
{
    // With a in 0-255 the two weights add up to 255, so mix() cannot leave the byte range.
    const int a = std::clamp(alpha, 0, 255);
    for (int sy = 0; sy < source.height(); ++sy)
        for (int sx = 0; sx < source.width(); ++sx) {
            const int tx = x + sx, ty = y + sy;
            // at() has no bounds check, so clipping must happen before the target pixel is read;
            // the test in set() would come too late.
            if (tx < 0 || ty < 0 || tx >= width_ || ty >= height_) continue;
            const Rgba s = source.at(sx, sy);
            const Rgba d = at(tx, ty);
            // A weighted mean, rounded down: 200 over 100 with a = 128 gives (25600 + 12700) / 255
            // = 150.
            auto mix = [a](int src, int dst) { return static_cast<std::uint8_t>((src * a + dst * (255 - a)) / 255); };
            set(tx, ty, {mix(s.r, d.r), mix(s.g, d.g), mix(s.b, d.b), 255});
        }
}

std::optional<Image> decodePng(const std::uint8_t* data, std::size_t size)
{
    png_image png;
    // libpng requires a zeroed structure with its version filled in before reading begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) return std::nullopt;
    // Must be set between begin and finish: it makes libpng convert every colour type to four
    // bytes per pixel, and PNG_IMAGE_SIZE below depends on it.
    png.format = PNG_FORMAT_RGBA;
    Image image(static_cast<int>(png.width), static_cast<int>(png.height));
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // Rows are packed without padding (row stride 0 above), so in an image 10 wide, pixel
            // (3, 2) starts at byte (2 * 10 + 3) * 4 = 92.
            const std::uint8_t* p = &buffer[(static_cast<std::size_t>(y) * image.width() + x) * 4];
            image.set(x, y, {p[0], p[1], p[2], p[3]});
        }
    return image;
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// Memory output needs no flush, but a null callback would make libpng install its default one,
// which takes the io pointer for a FILE.
void noFlush(png_structp) {}

} // namespace

std::string encodePalettePng(const PaletteImage& image)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return out;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info != nullptr ? &info : nullptr);
        return {};
    }
    png_set_write_fn(png, &out, appendBytes, noFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    for (const Rgb& c : image.palette) palette.push_back({c.r, c.g, c.b});
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    std::vector<png_byte> alpha;
    // Flags beyond the palette are ignored, and palette entries without a flag stay opaque.
    for (std::size_t i = 0; i < image.transparent.size() && i < palette.size(); ++i)
        alpha.push_back(image.transparent[i] ? 0 : 255);
    while (!alpha.empty() && alpha.back() == 255) alpha.pop_back();
    // Entries missing from tRNS count as opaque, so trailing 255s were dropped: flags 0, 1, 0
    // leave 255, 0. With no transparent entry the chunk is left out.
    if (!alpha.empty()) png_set_tRNS(png, info, alpha.data(), static_cast<int>(alpha.size()), nullptr);
    png_write_info(png, info);
    // Each row is read straight from indexes, which must hold at least width * height entries.
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, const_cast<png_bytep>(&image.indexes[static_cast<std::size_t>(y) * image.width]));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::string encodeRgbaPng(const Image& image)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width());
    png.height = static_cast<png_uint_32>(image.height());
    png.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> buffer;
    for (const Rgba& p : image.pixels()) buffer.insert(buffer.end(), {p.r, p.g, p.b, p.a});
    png_alloc_size_t size = 0;
    // With a null buffer this call only computes the size; the second call encodes into a string
    // of that size.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, buffer.data(), 0, nullptr)) return {};
    std::string out(size, '\0');
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, buffer.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

} // namespace platform
