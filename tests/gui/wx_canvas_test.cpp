// The canvas over a wx memory DC, read back pixel by pixel.
#include "platform/wx/wx_canvas.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "platform/core/image.h"
#include "wx_environment.h"

namespace {

// Registered during static initialisation, so wx is already started when the first test creates a
// bitmap. GoogleTest takes ownership of the object and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new probe::WxEnvironment("gui_wx_canvas_test"));

using platform::Image;
using platform::Point;
using platform::Rect;
using platform::Rgb;
using platform::Rgba;

constexpr int SIZE = 40;
constexpr Rgb GREY{0x80, 0x80, 0x80};

// Paints on a grey square and gives back what landed.
template <class Paint>
wxImage painted(Paint paint)
{
    wxBitmap bitmap(SIZE, SIZE, 24);
    {
        // The inner scope matters: the DC must be destroyed, which releases the bitmap, before the
        // bitmap is converted to an image.
        wxMemoryDC dc(bitmap);
        platform::wx::WxCanvas canvas(dc);
        canvas.fillRect({0, 0, SIZE, SIZE}, GREY);
        paint(canvas);
    }
    return bitmap.ConvertToImage();
}

Rgb at(const wxImage& image, int x, int y)
{
    return {image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)};
}

// Near enough: blending rounds either way.
void expectNear(Rgb got, Rgb want, const char* what)
{
    EXPECT_NEAR(got.r, want.r, 2) << what;
    EXPECT_NEAR(got.g, want.g, 2) << what;
    EXPECT_NEAR(got.b, want.b, 2) << what;
}

TEST(WxCanvas, InvertsARectangleAndNothingElse)
{
    const wxImage image = painted([](platform::Canvas& c) {
        // The fill covers 10 to 19 on both axes and the inversion 5 to 14, so they overlap in 10
        // to 14. There each channel becomes 255 minus itself: 0x10 gives 0xEF.
        c.fillRect({10, 10, 10, 10}, Rgb{0x10, 0x20, 0xF0});
        c.invertRect({5, 5, 10, 10});
    });
    expectNear(at(image, 12, 12), Rgb{0xEF, 0xDF, 0x0F}, "the filled part inverted");
    expectNear(at(image, 6, 6), Rgb{0x7F, 0x7F, 0x7F}, "the grey part inverted");
    expectNear(at(image, 17, 17), Rgb{0x10, 0x20, 0xF0}, "outside the rectangle");
    expectNear(at(image, 2, 2), GREY, "outside the rectangle");
}

TEST(WxCanvas, DrawsPicturesOpaqueKeyedAndBlended)
{
    Image picture(4, 4, Rgba{0xFF, 0x00, 0x00, 255});
    const Rgb key{0xFF, 0x00, 0xFF};
    // Only the corner pixel has the key colour; the probes one pixel further in, such as (3, 3),
    // therefore see plain red.
    picture.set(0, 0, Rgba{key.r, key.g, key.b, 255});
    const wxImage image = painted([&](platform::Canvas& c) {
        c.drawImage(picture, {2, 2});
        c.drawImageKeyed(picture, {12, 2}, key);
        c.drawImageBlended(picture, {22, 2}, 128);
    });
    expectNear(at(image, 2, 2), key, "opaque keeps the key colour");
    expectNear(at(image, 3, 3), Rgb{0xFF, 0, 0}, "opaque");
    expectNear(at(image, 12, 2), GREY, "the key pixel left out");
    expectNear(at(image, 13, 3), Rgb{0xFF, 0, 0}, "keyed");
    // At 128 of 255 about half of each colour remains: red (255 + 128) / 2 is about 0xBF, green
    // and blue 128 / 2 = 0x40.
    expectNear(at(image, 23, 3), Rgb{0xBF, 0x40, 0x40}, "half over grey");
    // Four pixels from x = 22 end at 25, so 26 is the first column past the picture.
    expectNear(at(image, 26, 3), GREY, "beyond the picture");
}

TEST(WxCanvas, ArcsAndRoundRectanglesUseThePen)
{
    const wxImage image = painted([](platform::Canvas& c) {
        c.setPen(Rgb{0, 0, 0xFF}, 1);
        c.setBrush(Rgb{0xFF, 0xFF, 0xFF});
        // The upper half of a circle around (20, 20): its top is drawn, its bottom not.
        c.drawArc({20, 20}, 10, 0, 180);
        c.drawRoundRect({2, 30, 12, 8}, {8, 4});
    });
    bool top = false, bottom = false;
    // The circle's top is at y = 20 - 10 = 10 and its bottom at 30. Two rows either side allow for
    // rounding, and strong blue with little red rules out both the grey ground and the white
    // brush. The rectangle's blue outline ends well left of x = 20.
    for (int y = 8; y <= 12; ++y) top |= at(image, 20, y).b > 0xC0 && at(image, 20, y).r < 0x40;
    for (int y = 28; y <= 32; ++y) bottom |= at(image, 20, y).b > 0xC0 && at(image, 20, y).r < 0x40;
    EXPECT_TRUE(top);
    EXPECT_FALSE(bottom);
    expectNear(at(image, 20, 20), GREY, "an arc fills nothing");
    expectNear(at(image, 8, 34), Rgb{0xFF, 0xFF, 0xFF}, "the round rectangle filled with the brush");
}

} // namespace
