#pragma once
// A drawn grid of text cells: each cell has an id, a rectangle, a text, colours,
// a font and an alignment; the grid finds the cell under a point and paints
// every shown cell in one pass. Window-free; platform/wx shows it on a
// CellGridPanel.
#include <string>
#include <vector>

#include "platform/core/canvas.h"

namespace platform {

struct GridCell {
    using Align = TextAlign;
    int id = 0;
    Rect rect;
    std::string text;
    Rgb background{0xFF, 0xFF, 0xFF};
    Rgb textColour{0, 0, 0};
    FontSpec font;
    Align align = Align::left;
    bool framed = true;   // a 1-pixel frame inside the rectangle
    bool filled = true;   // false: only the text is drawn
    bool shown = true;    // hidden cells are neither painted nor hit
    bool hittable = true; // false: a label, never under the pointer
    // Like a static control's text: runs from edge to edge, a line too wide
    // breaks after its last fitting word (between characters where a word
    // alone is too wide), and leading empty lines give way when the lines
    // would not fit the height.
    bool wrap = false;
    Rgb frame{0x80, 0x80, 0x80};
    // When not empty, the cell is painted only inside it (a cell of a list
    // scrolled partly out of its window).
    Rect clip;
};

class CellGrid {
public:
    // Adds a cell (or replaces the one with its id) and returns it.
    GridCell& add(GridCell cell);
    // The cell of that id, or null.
    GridCell* find(int id);
    const GridCell* find(int id) const;
    // The id of the topmost shown, hittable cell under the point, or 0.
    int hitTest(Point p) const;
    // Removes every cell whose id lies in [first, last].
    void removeRange(int first, int last);

    // Fills the background, then every shown cell in the order added; a text
    // of several lines ('\n') is stacked and centred as a block. A text that
    // does not wrap is fitted to its cell (Canvas::fitText).
    void paint(Canvas& canvas) const;
    // The smallest size holding every shown cell.
    Size extent() const;

    Rgb background{0x82, 0x83, 0x82};
    // The background is filled at least this large (the window showing the grid).
    Size minimumSize;
    // The width of one scroll line.
    int lineWidth = 10;

    const std::vector<GridCell>& cells() const { return cells_; }
    std::vector<GridCell>& cells() { return cells_; }

private:
    std::vector<GridCell> cells_;
};

} // namespace platform
