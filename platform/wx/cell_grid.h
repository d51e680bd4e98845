#pragma once
// A CellGrid on the screen: a canvas panel that paints the grid in one pass,
// finds the cell under the pointer and scrolls by the grid's lines.
#include <functional>

#include "platform/core/cell_grid.h"
#include "platform/wx/canvas_panel.h"

namespace platform::wx {

class CellGridPanel : public CanvasPanel {
public:
    // The grid is not owned; paint() is asked to paint it (and may update it first).
    CellGridPanel(wxWindow* parent, const CellGrid& grid, const wxPoint& pos, const wxSize& size);

    // The id of the cell under a point of the window, or 0.
    int cellAt(const wxPoint& client) const;
    // A cell's rectangle in window coordinates.
    wxRect clientRect(int id) const;
    // Scrolls by whole grid lines, horizontally.
    void scrollGridLines(int lines);
    // Sets the scrollable size: the grid's extent, or the given width when not 0.
    void fitToGrid(int scrollWidth = 0);

private:
    const CellGrid& grid_;
};

} // namespace platform::wx
