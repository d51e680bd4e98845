/*
 * Checks the in-memory image, its PNG coding, the small bitmap font and the canvas that records
 * drawing calls as text. Images are a few pixels in size, so each expected colour can be worked
 * out by hand. The recording test relies on a digest of the pixels in each record to tell pictures
 * apart.
 */
#include "platform/core/image.h"

#include "platform/core/bitmap_font.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

using platform::Image;
using platform::Rgb;
using platform::Rgba;

namespace {

// Encodes and decodes again, so a test sees the palette image as plain RGBA pixels; the result is
// empty when decoding fails.
std::optional<Image> roundTrip(const platform::PaletteImage& p)
{
    const std::string png = platform::encodePalettePng(p);
    return platform::decodePng(reinterpret_cast<const std::uint8_t*>(png.data()), png.size());
}

} // namespace

TEST(CoreImage, PalettePngsDecodeWithTheirTransparentEntries)
{
    // The last list holds palette indices row by row: 0 1 2, then 2 1 0. Only entry 0 is flagged
    // transparent; entries past the end of the flag list are opaque.
    const platform::PaletteImage p{3, 2, {{255, 0, 255}, {10, 20, 30}, {200, 100, 50}}, {true}, {0, 1, 2, 2, 1, 0}};
    const auto image = roundTrip(p);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->at(0, 0), (Rgba{255, 0, 255, 0}));
    EXPECT_EQ(image->at(1, 0), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(image->at(0, 1), (Rgba{200, 100, 50, 255}));
    EXPECT_EQ(platform::encodePalettePng(p), platform::encodePalettePng(p));
    const std::uint8_t junk[] = {1, 2, 3, 4};
    EXPECT_FALSE(platform::decodePng(junk, sizeof junk));
}

TEST(CoreImage, CopiesKeysBlendsFillsAndFrames)
{
    Image source(2, 1);
    source.set(0, 0, {255, 0, 255, 255});
    source.set(1, 0, {100, 100, 100, 255});
    Image target(4, 2, {0, 0, 0, 255});
    target.copyKeyed(source, 1, 0, {255, 0, 255});
    EXPECT_EQ(target.at(1, 0), (Rgba{0, 0, 0, 255})) << "the key is left out";
    EXPECT_EQ(target.at(2, 0), (Rgba{100, 100, 100, 255}));
    // Source column 0 lands on x = 3, the last column of the target; column 1 would land on x = 4
    // and is cut off. This copy has no key, so the magenta pixel is written.
    target.copyFrom(source, 3, 1); // clipped at the edge
    EXPECT_EQ(target.at(3, 1), (Rgba{255, 0, 255, 255}));

    Image back(1, 1, {0, 0, 200, 255});
    Image white(1, 1, {255, 255, 255, 255});
    back.blend(white, 0, 0, 0x80);
    // Opacity 0x80 is 128 of 255. Blue goes from 200 towards 255: 200 + 55 * 128 / 255 is 227.6,
    // and the fraction is dropped.
    EXPECT_EQ(back.at(0, 0), (Rgba{128, 128, 227, 255}));

    Image framed(4, 3, {9, 9, 9, 255});
    framed.frame({0, 0, 4, 3}, {255, 0, 0});
    EXPECT_EQ(framed.at(0, 0).rgb(), (Rgb{255, 0, 0}));
    // The rectangle is 4 by 3, so (3, 2) is its last pixel: the frame lies inside the rectangle,
    // not around it.
    EXPECT_EQ(framed.at(3, 2).rgb(), (Rgb{255, 0, 0}));
    EXPECT_EQ(framed.at(1, 1).rgb(), (Rgb{9, 9, 9}));
}

TEST(CoreImage, GlyphsOfTheBitmapFont)
{
    int pixels = 0;
    platform::drawGlyphs("1", 0, 0, 1, [&](int, int) { ++pixels; });
    EXPECT_EQ(pixels, 10);
    EXPECT_EQ(platform::glyphTextWidth("DKC0", 1), 23);
    pixels = 0;
    platform::drawGlyphs("a~", 0, 0, 1, [&](int, int) { ++pixels; });
    EXPECT_EQ(pixels, 0) << "characters outside the font draw blank";
}

TEST(CoreImage, RecordedPicturesAreToldApartByTheirPixels)
{
    Image a(3, 2, Rgba{1, 2, 3, 255});
    Image b = a;
    platform::RecordingCanvas c;
    c.drawImage(a, {5, 6});
    c.drawImageKeyed(b, {5, 6}, Rgb{0xFF, 0, 0xFF});
    // Changed only after the keyed draw was recorded, so the first two records share a digest and
    // the third has its own.
    b.set(2, 1, Rgba{1, 2, 4, 255});
    c.drawImageBlended(b, {0, 0}, 80);
    ASSERT_EQ(c.ops().size(), 3u);
    const std::string digestA = c.ops()[0].substr(c.ops()[0].find('@'));
    EXPECT_EQ(c.ops()[0], "image 5,6 3x2 " + digestA);
    EXPECT_EQ(c.ops()[1], "image 5,6 3x2 " + digestA + " key #FF00FF");
    EXPECT_NE(c.ops()[2].find(" blend 80"), std::string::npos);
    EXPECT_EQ(c.ops()[2].find(digestA), std::string::npos) << "one pixel differs";
}
