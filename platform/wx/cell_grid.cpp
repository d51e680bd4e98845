/*
 * Connects a grid to the scrolled panel by converting between window and document coordinates. It
 * keeps a reference, so the grid must outlive the panel.
 */
#include "platform/wx/cell_grid.h"

#include <algorithm>

namespace platform::wx {

CellGridPanel::CellGridPanel(wxWindow* parent, const CellGrid& grid, const wxPoint& pos, const wxSize& size)
    : CanvasPanel(parent, wxID_ANY, pos, size), grid_(grid)
{}

int CellGridPanel::cellAt(const wxPoint& client) const
{
    return grid_.hitTest(toDocument(client));
}

wxRect CellGridPanel::clientRect(int id) const
{
    const GridCell* c = grid_.find(id);
    // An unknown id gives an empty rectangle.
    if (c == nullptr) return {};
    const wxPoint p = CalcScrolledPosition(wxPoint(c->rect.x, c->rect.y));
    return {p.x, p.y, c->rect.w, c->rect.h};
}

void CellGridPanel::scrollGridLines(int lines)
{
    int ux = 1, uy = 1;
    GetScrollPixelsPerUnit(&ux, &uy);
    // Converts grid lines to scroll units: a lineWidth of 80 at 10 pixels a unit moves 8 units per
    // line, and never less than one.
    scrollLines(lines * std::max(1, grid_.lineWidth / std::max(1, ux)));
}

void CellGridPanel::fitToGrid(int scrollWidth)
{
    const Size e = grid_.extent();
    setDocumentSize({scrollWidth > 0 ? scrollWidth : e.w, e.h});
}

} // namespace platform::wx
