/*
 * Tests the picture code in three layers: finding the transparent colour in a PNG's chunks,
 * painting CImageStatic controls, and loading the embedded pictures. The chunk tests build their
 * own small PNGs with png and chunk, so each can break one rule. Painting is checked twice, by
 * pixels on an Image and by the calls a RecordingCanvas notes. The embedded pictures are compared
 * byte for byte with what drawPictures makes, and that test also writes a sheet of them all below
 * the test binary directory.
 */
#include "plugin/common/image_tool.h"

#include "platform/core/image.h"
#include "plugin/common/library.h"
#include "resources/pictures/picture_geometry.h"
#include "resources/pictures/pictures.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace plugin;
using platform::Image;
using platform::Rgb;
using platform::Rgba;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Appends the highest byte first, the order PNG uses: 13 becomes 0, 0, 0, 13.
void be32(Bytes& b, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8) b.push_back(static_cast<std::uint8_t>(v >> s));
}

// The length is a parameter of its own so that a case can declare more bytes than the body has.
void chunk(Bytes& b, const char* type, const Bytes& body, std::uint32_t length)
{
    be32(b, length);
    // Takes exactly the four letters of the type and leaves out the string's closing null.
    b.insert(b.end(), type, type + 4);
    b.insert(b.end(), body.begin(), body.end());
    be32(b, 0); // the walk never checks CRCs
}

void chunk(Bytes& b, const char* type, const Bytes& body)
{
    chunk(b, type, body, static_cast<std::uint32_t>(body.size()));
}

// A PNG of this colour type with the chunks after IHDR, then IEND.
Bytes png(std::uint8_t colourType, const std::function<void(Bytes&)>& chunks)
{
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The 13 bytes of IHDR: width 4, height 4, 8 bits a sample, the colour type, then three zeros.
    // No IDAT chunk follows, so these files can be walked but hold no pixels to decode.
    chunk(b, "IHDR", {0, 0, 0, 4, 0, 0, 0, 4, 8, colourType, 0, 0, 0});
    chunks(b);
    chunk(b, "IEND", {});
    return b;
}

// Three RGB entries, so index 0 is 255,0,255, index 1 is 10,20,30 and index 2 is 40,50,60.
const Bytes PALETTE = {255, 0, 255, 10, 20, 30, 40, 50, 60};

} // namespace

TEST(PluginImageTool, TransparentColourOfSyntheticPngs)
{
    struct Case {
        const char* what;
        Bytes data;
        std::optional<Rgb> colour;
    };
    const Case cases[] = {
        {"the first alpha-0 entry",
         png(3,
             [](Bytes& b) {
                 chunk(b, "PLTE", PALETTE);
                 // tRNS holds one alpha for each palette index. Indexes 1 and 2 are both 0 and the
                 // lower one wins, which gives 10,20,30.
                 chunk(b, "tRNS", {255, 0, 0});
             }),
         Rgb{10, 20, 30}},
        {"the last PLTE counts",
         png(3,
             [](Bytes& b) {
                 // If the first palette counted, the answer would be 1,2,3.
                 chunk(b, "PLTE", {1, 2, 3});
                 chunk(b, "PLTE", PALETTE);
                 chunk(b, "tRNS", {0});
             }),
         Rgb{255, 0, 255}},
        {"tRNS before PLTE",
         png(3,
             [](Bytes& b) {
                 // The same two chunks give a colour in the other order; here no palette is known
                 // yet when tRNS is reached.
                 chunk(b, "tRNS", {0});
                 chunk(b, "PLTE", PALETTE);
             }),
         std::nullopt},
        {"no entry with alpha 0",
         png(3,
             [](Bytes& b) {
                 chunk(b, "PLTE", PALETTE);
                 // An alpha of 1 is almost clear but does not count, since the match is on exactly
                 // 0.
                 chunk(b, "tRNS", {255, 128, 1});
             }),
         std::nullopt},
        {"a tRNS index past the palette",
         png(3,
             [](Bytes& b) {
                 // The palette has index 0 alone, while the alpha of 0 belongs to index 1.
                 chunk(b, "PLTE", {1, 2, 3});
                 chunk(b, "tRNS", {255, 0});
             }),
         std::nullopt},
        {"a chunk running past the data",
         png(3,
             [](Bytes& b) {
                 // The body is complete but the declared length reaches far beyond the buffer, so
                 // the walk must give up here and not go on to the valid tRNS.
                 chunk(b, "PLTE", PALETTE, 0x7FFFFFF0);
                 chunk(b, "tRNS", {0});
             }),
         std::nullopt},
        {"not a palette PNG",
         png(2,
             [](Bytes& b) {
                 // Colour type 2 stores its colours in the pixels, so even a matching PLTE and
                 // tRNS pair gives no key.
                 chunk(b, "PLTE", PALETTE);
                 chunk(b, "tRNS", {0});
             }),
         std::nullopt},
        {"too short", Bytes{0x89, 'P', 'N', 'G'}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pngTransparentColour(c.data.data(), c.data.size()), c.colour) << c.what;
    EXPECT_EQ(pngTransparentColour(nullptr, 0), std::nullopt);
}

TEST(PluginImageTool, StateWordsPaintOverTheOwnersBackground)
{
    struct Case {
        std::uint16_t state;
        Rgba centre;
        Rgba corner;
    };
    const Rgba owner{0x80, 0x80, 0x80, 255};
    // The low byte is the picture's opacity and the high bits choose a fill or a frame. For 0x0780
    // the opacity is 128, so blue is (255 * 127 + 200 * 128) / 255 = 227. For 80 over the grey
    // 128, red is 128 * 175 / 255 = 87, rounded down.
    const Case cases[] = {
        {255, {0, 0, 200, 255}, {0, 0, 200, 255}},            // painted as it is
        {0x0780, {127, 127, 227, 255}, {127, 127, 227, 255}}, // white under it, half opaque
        {0x40FF, {0, 0, 200, 255}, {255, 0, 0, 255}},         // opaque, red frame
        {0x0800, {0, 0, 0, 255}, {0, 0, 0, 255}},             // black fill, the picture invisible
        {0x8000, owner, {0, 0, 0, 255}},                      // black frame over the owner's colour
        {80, {87, 87, 150, 255}, {87, 87, 150, 255}},         // a faint picture over the owner's colour
    };
    for (const Case& c : cases) {
        CImageStatic control;
        control.m_Image = Image(3, 3, {0, 0, 200, 255});
        control.m_nState = c.state;
        Image window(3, 3, owner);
        control.Paint(window);
        // The frame is one pixel wide, so in a 3x3 picture (1, 1) lies inside it and (0, 0) on it.
        EXPECT_EQ(window.at(1, 1), c.centre) << std::hex << c.state;
        EXPECT_EQ(window.at(0, 0), c.corner) << std::hex << c.state;
    }
}

TEST(PluginImageTool, PlacedControlsPaintOnTheOwnersCanvas)
{
    CImageStatic control;
    control.m_Image = Image(3, 4, {0, 0, 200, 255});
    // The picture has to be set before this call, since the -1 edges are worked out from its size.
    control.Create(10, 20, -1, -1, 0x0E, 0x4001);
    EXPECT_EQ(control.m_Rect, (platform::Rect{10, 20, 3, 4})) << "-1 edges take the picture's size";
    EXPECT_EQ(control.m_nId, 0x4001);
    EXPECT_TRUE(control.Contains({12, 23}));
    // The right edge is outside: x 10 with width 3 covers 10 to 12. Row 23 is the last of the
    // four.
    EXPECT_FALSE(control.Contains({13, 23}));
    CImageStatic text;
    text.Create(1, 2, 30, 12, 0, 0);
    // The third and fourth arguments are edges, not sizes: 30 - 1 = 29 wide and 12 - 2 = 10 high.
    EXPECT_EQ(text.m_Rect, (platform::Rect{1, 2, 29, 10}));

    const std::string picture = platform::describeImage(control.m_Image, {10, 20});
    struct Case {
        std::uint16_t state;
        std::vector<std::string> ops;
    };
    // The order matters: a fill comes before the picture and a frame after it. A plain 255 draws
    // without a blend, while 0x40FF passes its full opacity as blend 255.
    const Case cases[] = {
        {255, {"image " + picture}},
        {80, {"image " + picture + " blend 80"}},
        {0x0780, {"fill 10,20 3x4 #FFFFFF", "image " + picture + " blend 128"}},
        {0x40FF, {"image " + picture + " blend 255", "pen #FF0000 1 solid", "brush none", "rect 10,20 3x4"}},
    };
    for (const Case& c : cases) {
        control.m_nState = c.state;
        platform::RecordingCanvas canvas;
        control.Paint(canvas);
        EXPECT_EQ(canvas.ops(), c.ops) << std::hex << c.state;
    }
}

TEST(PluginImageTool, DrawImageByTransparencyAndLabels)
{
    CImageStatic control;
    control.m_Image = Image(60, 30, {1, 2, 3, 255});
    // Picture id 0 draws nothing and does not throw, unlike the 1234 below.
    control.DrawImage(0, IMAGE_OPAQUE, 0, 0);
    EXPECT_EQ(control.m_Image.at(0, 0), (Rgba{1, 2, 3, 255}));
    control.DrawImage(8464, IMAGE_OWN_KEY, 0, 0); // "DKC0" on the key colour
    EXPECT_EQ(control.m_Image.at(0, 0), (Rgba{1, 2, 3, 255})) << "the key is left out";
    control.DrawImage(8464, IMAGE_OPAQUE, 0, 0);
    EXPECT_EQ(control.m_Image.at(0, 0).rgb(), (Rgb{pictures::KEY_R, pictures::KEY_G, pictures::KEY_B}));
    // The opaque draw left the key colour at (0, 0), so a fresh image is needed to see whether the
    // next draw leaves the pixel alone.
    control.m_Image = Image(60, 30, {1, 2, 3, 255});
    // The key is read from the picture's own corner, which the opaque draw above showed to be the
    // key colour.
    control.DrawImage(8464, IMAGE_TOP_LEFT_KEY, 0, 0);
    EXPECT_EQ(control.m_Image.at(0, 0), (Rgba{1, 2, 3, 255}));
    control.DrawImage(8464, 0x00FFFFFF, 0, 0); // white left out, the key drawn
    EXPECT_EQ(control.m_Image.at(0, 0).rgb(), (Rgb{pictures::KEY_R, pictures::KEY_G, pictures::KEY_B}));
    EXPECT_THROW(control.DrawImage(1234, IMAGE_OPAQUE, 0, 0), UserException);

    CImageStatic label;
    label.m_Image = Image(30, 12, {250, 250, 250, 255});
    label.DrawLabel("7", {2, 2, 20, 10}, nullptr, 0x101, {0x20, 0x40, 0x60});
    // The label's corner has a grey edge, while (10, 8) shows the fill colour given as the last
    // argument.
    EXPECT_EQ(label.m_Image.at(2, 2).rgb(), (Rgb{0x60, 0x60, 0x60}));
    EXPECT_EQ(label.m_Image.at(10, 8).rgb(), (Rgb{0x20, 0x40, 0x60}));
    EXPECT_EQ(label.m_Image.at(3, 1).rgb(), (Rgb{0, 0, 0})) << "the glyph starts at left + 1, top - 1";
}

TEST(PluginPictures, EveryPictureDecodesAtItsSizeAndOverlaysHaveTheirKey)
{
    const auto drawn = pictures::drawPictures();
    ASSERT_EQ(drawn.size(), 73u);
    int sheetHeight = 0;
    // Adds a gap of 4 pixels for each picture, the same step by which y advances below.
    for (const auto& p : drawn) sheetHeight += p.height + 4;
    Image sheet(pictures::PANEL_WIDTH + 8, sheetHeight + 4, {0x80, 0x80, 0x80, 255});
    int y = 4;
    for (const auto& p : drawn) {
        const PngResource* res = findPngResource(p.id);
        // Stops the test here, because res is dereferenced in the next check.
        ASSERT_NE(res, nullptr) << p.id;
        // A change to drawPictures fails here until the embedded copies are made anew.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(res->data), res->size), p.png) << "embedded " << p.id;
        LoadedImage image;
        CImageTool::LoadPngResource(image, p.id);
        EXPECT_EQ(image.pixels.width(), p.width) << p.id;
        EXPECT_EQ(image.pixels.height(), p.height) << p.id;
        if (p.overlay)
            EXPECT_EQ(image.transparent, (Rgb{pictures::KEY_R, pictures::KEY_G, pictures::KEY_B})) << p.id;
        else
            EXPECT_EQ(image.transparent, std::nullopt) << p.id;
        if (p.overlay)
            sheet.copyKeyed(image.pixels, 4, y, *image.transparent);
        else
            sheet.copyFrom(image.pixels, 4, y);
        y += p.height + 4;
    }
    // The pictures must come out in the same order as well as with the same bytes, since they are
    // compared by index.
    const auto again = pictures::drawPictures();
    for (std::size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(again[i].png, drawn[i].png) << "the same bytes twice";

    // An ofstream does not create missing directories, so this has to come first.
    std::filesystem::create_directories(std::string(NELK_TEST_BIN_DIR) + "screens");
    std::ofstream(std::string(NELK_TEST_BIN_DIR) + "screens/plugin_pictures.png", std::ios::binary)
        << platform::encodeRgbaPng(sheet);
}

TEST(PluginPictures, MarksSitAtTheGeometrysPlaces)
{
    LoadedImage port;
    CImageTool::LoadPngResource(port, 8577);
    const auto& a = pictures::BACK_END_CONNECTOR_A;
    // Compares the middle of the connector with a point 4 pixels up and left of its corner, so a
    // mark drawn elsewhere would leave two equal colours.
    EXPECT_NE(port.pixels.at(a.x + a.w / 2, a.y + a.h / 2), port.pixels.at(a.x - 4, a.y - 4))
        << "a connector is drawn at its place";
    LoadedImage hub;
    CImageTool::LoadPngResource(hub, 8257);
    const auto& b = pictures::HUB_FRONT_PORTS;
    // One pixel inside the block against two pixels left of it, on the same row.
    EXPECT_NE(hub.pixels.at(b.x + 1, b.y + 1), hub.pixels.at(b.x - 2, b.y + 1)) << "the port block";
}
