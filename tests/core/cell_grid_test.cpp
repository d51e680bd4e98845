// The drawn cell grid: hit testing and the one-pass painting.
#include "platform/core/cell_grid.h"
#include "tests/support/recording_canvas.h"

#include <gtest/gtest.h>

namespace {

using platform::CellGrid;
using platform::GridCell;

// Cell 7 covers x 10 to 29 and y 10 to 19. Cell 8 starts as a copy of it, so it keeps the text and
// background colour, but it is centred, has neither fill nor frame and takes no hits.
CellGrid twoCells()
{
    CellGrid g;
    GridCell a;
    a.id = 7;
    a.rect = {10, 10, 20, 10};
    a.text = "ab";
    a.background = {1, 2, 3};
    g.add(a);
    GridCell label = a;
    label.id = 8;
    label.rect = {10, 25, 30, 10};
    label.hittable = false;
    label.filled = label.framed = false;
    label.align = GridCell::Align::centre;
    g.add(label);
    return g;
}

TEST(CellGrid, HitTestFindsShownHittableCellsOnly)
{
    CellGrid g = twoCells();
    struct Case {
        platform::Point p;
        int id;
    };
    // Left and top edges belong to a cell, right and bottom edges do not: 10 + 20 = 30 is already
    // outside while 29 is inside. The point 15,30 lies on the label, which is not hittable, and 0
    // stands for no cell.
    for (const Case& c : {Case{{10, 10}, 7}, Case{{29, 19}, 7}, Case{{30, 10}, 0}, Case{{10, 20}, 0}, Case{{15, 30}, 0},
                          Case{{9, 15}, 0}}) {
        EXPECT_EQ(g.hitTest(c.p), c.id) << c.p.x << "," << c.p.y;
    }
    // find() gives access to the stored cell, so hiding it here changes what the next hit test
    // sees.
    g.find(7)->shown = false;
    EXPECT_EQ(g.hitTest({15, 15}), 0);
    // The label sets both measures: 10 + 30 = 40 across and 25 + 10 = 35 down.
    EXPECT_EQ(g.extent(), (platform::Size{40, 35}));
}

TEST(CellGrid, PaintsBackgroundThenEachCellInOnePass)
{
    const CellGrid g = twoCells();
    platform::RecordingCanvas canvas(7, 15);
    g.paint(canvas);
    const std::vector<std::string>& ops = canvas.ops();
    ASSERT_GE(ops.size(), 4u);
    // The grid's own background comes first and spans the whole extent; painted later it would
    // cover the cells.
    EXPECT_EQ(ops[0], "fill 0,0 40x35 #828382");
    EXPECT_EQ(ops[1], "fill 10,10 20x10 #010203");
    const std::string listing = canvas.listing();
    // The label is centred: 2 letters of 7 pixels in 30.
    EXPECT_NE(listing.find("text 18,"), std::string::npos) << listing;
    // The left-aligned text of cell 7 starts after a margin of 2 pixels: 10 + 2 = 12.
    EXPECT_NE(listing.find("text 12,"), std::string::npos) << listing;
    // The label did inherit a background colour from cell 7, so only its filled flag keeps this
    // fill away.
    EXPECT_EQ(listing.find("fill 10,25"), std::string::npos) << "an unfilled label";
}

// A cell scrolled partly out of its list keeps its place; only what lies
// inside the clip is painted.
TEST(CellGrid, AClippedCellPaintsOnlyInsideItsClip)
{
    CellGrid g;
    GridCell c;
    c.id = 1;
    c.rect = {0, 10, 40, 10};
    c.text = "ab";
    c.align = GridCell::Align::centre;
    // The clip begins in the middle of the cell, which spans x 0 to 39.
    c.clip = {20, 0, 100, 100};
    g.add(c);
    GridCell empty = c;
    empty.id = 2;
    empty.text.clear();
    g.add(empty);
    platform::RecordingCanvas canvas(7, 10);
    g.paint(canvas);
    // The text is centred in the full cell, not in its visible part: (40 - 14) / 2 = 13, left of
    // the clip's edge at 20. The text's own clip is the overlap of cell and clip, 20,10 20x10. The
    // second cell has no text, so it sets no text clip, and each cell ends by lifting its clip.
    const std::vector<std::string> expected = {
        "clip 20,0 100x100", "fill 0,10 40x10 #FFFFFF", "clip 20,10 20x10",        "text 13,10 \"ab\"",
        "clip none",         "clip 20,0 100x100",       "fill 0,10 40x10 #FFFFFF", "clip none",
    };
    // Keeps just the clip, cell fill and text steps, in order; rfind at position 0 is a test for a
    // prefix.
    std::vector<std::string> cells;
    for (const std::string& op : canvas.ops())
        if (op.rfind("clip", 0) == 0 || op.rfind("fill 0,10", 0) == 0 || op.rfind("text ", 0) == 0) cells.push_back(op);
    EXPECT_EQ(cells, expected) << canvas.listing();
}

TEST(CellGrid, AddingAnIdAgainReplacesTheCell)
{
    CellGrid g = twoCells();
    GridCell again;
    again.id = 7;
    again.rect = {0, 0, 5, 5};
    g.add(again);
    EXPECT_EQ(g.cells().size(), 2u);
    // The point lies in the new rectangle and outside the old one, so the replacement is what gets
    // hit.
    EXPECT_EQ(g.hitTest({2, 2}), 7);
    // Both ends of the range are included: 7 to 8 empties the grid.
    g.removeRange(7, 8);
    EXPECT_TRUE(g.cells().empty());
}

// The texts drawn for one cell, in order, on a canvas of fixed glyph widths.
std::vector<std::string> textsOf(const GridCell& cell, int charWidth)
{
    CellGrid g;
    g.add(cell);
    platform::RecordingCanvas canvas(charWidth, 15);
    g.paint(canvas);
    std::vector<std::string> out;
    for (const std::string& op : canvas.ops())
        if (op.rfind("text ", 0) == 0) out.push_back(op);
    return out;
}

TEST(CellGrid, WrappedTextBreaksLikeAStaticControl)
{
    // At 7 pixels a letter "Drive Box" is 63 wide and breaks, while "Drive" takes 35. At 14 pixels
    // four characters fill the 56 exactly. Two lines need 30 of the 34 pixels, which leaves 2
    // above the first and puts the second at 17. Wrapped lines start at x 0, the unwrapped one
    // after the margin of 2.
    struct Case {
        const char* what;
        std::string text;
        int charWidth;
        bool wrap;
        std::vector<std::string> texts;
    };
    // A 56 x 34 cell holds two lines of 15 pixels.
    const Case cases[] = {
        {"words too wide break after the last that fits; the leading break gives way",
         "\nDrive Box",
         7,
         true,
         {"text 0,2 \"Drive\"", "text 0,17 \"Box\""}},
        {"a word alone too wide breaks between characters",
         "\nドライブ筐体",
         14,
         true,
         {"text 0,2 \"ドライブ\"", "text 0,17 \"筐体\""}},
        {"a text that fits keeps its leading break", "\nKVB", 7, true, {"text 0,17 \"KVB\""}},
        {"without wrapping the line is only clipped", "\nDrive Box", 7, false, {"text 2,17 \"Drive Box\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GridCell cell;
        cell.id = 1;
        cell.rect = {0, 0, 56, 34};
        cell.text = c.text;
        cell.wrap = c.wrap;
        EXPECT_EQ(textsOf(cell, c.charWidth), c.texts);
    }
}

// Glyphs 7 pixels wide at 9 points (12 pixels), 5 in the narrow face, in
// proportion to the size.
platform::Size measured(const std::string& text, const platform::FontSpec& f)
{
    // A height of 12 pixels gives 90 tenths of a point and 11 gives 82, as the division drops the
    // half. Widths are cut down to whole pixels as well.
    const int tenths = f.pixelHeight > 0 ? f.pixelHeight * 15 / 2 : f.tenthsOfPoint;
    return {static_cast<int>(platform::utf8Length(text)) * (f.narrow ? 5 : 7) * tenths / 90, 15};
}

TEST(CellGrid, TextsTooWideTakeTheNarrowFaceThenSmallerSizesNeverCut)
{
    // "KVB-0001" is 8 * 7 = 56 wide and just fits. Nine letters need 63, but 45 in the narrow
    // face. Twelve need 60 there and 12 * 5 * 85 / 90 = 56 at 8.5 points. Eighteen still need 60
    // at 6 points, so that text is clipped.
    struct Case {
        const char* what;
        std::string text;
        platform::FontSpec font;
        std::string fontSet; // the last font the text was drawn in
        bool whole;
    };
    // A 60-pixel cell leaves 56 pixels between its margins.
    const Case cases[] = {
        {"a text that fits keeps its font", "KVB-0001", {"Courier New", 90}, "font Courier New 90", true},
        {"blanks at the end show nothing and do not count",
         "KVB-0001    ",
         {"Courier New", 90},
         "font Courier New 90",
         true},
        {"too wide: the narrow face", "KVB-00011", {"Courier New", 90}, "font Courier New 90 narrow", true},
        {"still too wide: smaller in the narrow face",
         "KVB-00011223",
         {"Courier New", 90},
         "font Courier New 85 narrow",
         true},
        {"pixel heights shrink by pixels", "KVB-00011223", {"Arial", 0, 12}, "font Arial 0 11px narrow", true},
        {"nothing legible fits: the smallest size, clipped",
         "KVB-0001-0001-0001",
         {"Courier New", 90},
         "font Courier New 60 narrow",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CellGrid g;
        GridCell cell;
        cell.id = 1;
        cell.rect = {0, 0, 60, 20};
        cell.text = c.text;
        cell.font = c.font;
        g.add(cell);
        platform::RecordingCanvas canvas;
        // Widths now depend on the font asked for; with fixed widths a change of face or size
        // would gain nothing.
        canvas.measure = measured;
        g.paint(canvas);
        std::string font;
        for (const std::string& op : canvas.ops())
            if (op.rfind("font ", 0) == 0) font = op;
        EXPECT_EQ(font, c.fontSet);
        ASSERT_EQ(canvas.placed().size(), 1u);
        EXPECT_EQ(canvas.placed()[0].whole, c.whole);
        EXPECT_EQ(canvas.placed()[0].room, (platform::Rect{2, 0, 56, 20}));
        // The clip to the cell is set even for a text that fits.
        EXPECT_NE(canvas.listing().find("clip 0,0 60x20"), std::string::npos);
    }
}

} // namespace
