/*
 * Draws the logical side of the configuration as a grid with one column per path and one row per
 * depth, and exchanges units between its cells. OnInitialUpdate builds the cells for all paths of
 * the form once and shows only those the model counts as shown; UpdateView then copies the texts
 * from the model. The model holds the units, so after ExchangeUnits the grid keeps its old texts
 * until it is refilled. Selection and drop target are just cell ids that cellColour turns into
 * colours.
 */
#include "plugin/common/const_logi_view.h"

#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"

namespace plugin {

// A negative count takes the low byte of the form id: form id 0x108 gives 8 paths.
CConstLogiView::CConstLogiView(CConstCtrl& model, UnitDragSession& session, int formId, int pathCount)
    : CConstView(model, session, ViewKind::Logical), formId_(formId),
      paths_(pathCount < 0 ? (formId & 0xFF) : pathCount)
{}

void CConstLogiView::OnInitialUpdate()
{
    const platform::FontSpec cellFont = viewCellFont(PluginLanguage, PluginScalePercent);
    const int shown = model().GetShownPathCount();
    grid_.lineWidth = PITCH;
    for (int p = 0; p < paths_; ++p) {
        // Path 2 starts at 8 + 2 * 76 = 160.
        const int x = LEFT + p * PITCH;
        for (int d = 0; d < LOGICAL_DEPTHS; ++d) {
            platform::GridCell c;
            c.id = logicalCellId(p, d);
            // The cell is one pixel higher than the row step, 15 against 14, so adjoining cells
            // overlap by a pixel and their borders fall on one line.
            c.rect = {x, CELL_TOP + d * CELL_H, CELL_W, CELL_H + 1};
            c.font = cellFont;
            c.shown = p < shown;
            grid_.add(c);
            addCell(c.id);
        }
        platform::GridCell caption;
        // The number is both the cell id and the text id. Its low five bits are 21 for each path
        // (4373, 4405, ...), just past the depth rows 0 to 20, which keeps captions out of
        // refreshColours.
        caption.id = 4373 + 32 * p;
        caption.rect = {x, CELL_TOP + LOGICAL_DEPTHS * CELL_H + 6, CELL_W, 16};
        caption.text = loadString(caption.id);
        caption.font = {PluginLanguage == 0 ? "MS Gothic" : "Courier New", 90};
        caption.textColour = TEXT_WHITE;
        caption.align = platform::GridCell::Align::centre;
        caption.filled = caption.framed = caption.hittable = false;
        caption.shown = p < shown;
        grid_.add(caption);
    }
    UpdateView();
}

void CConstLogiView::ShowCellText(int path, int depth)
{
    // Checked before the id is formed, since an id computed from a bad path or depth could match
    // another cell.
    if (path < 0 || path >= paths_ || depth < 0 || depth >= LOGICAL_DEPTHS) return;
    platform::GridCell* c = grid_.find(logicalCellId(path, depth));
    if (c == nullptr) return;
    const CConstData* u = model().FindUnitAtPath(0, path, depth);
    c->text = u != nullptr ? model().GetUnitLine(*u) : std::string();
    invalidate();
}

// Only records the selection and ends any drop marking; the colours are worked out later in
// refreshColours. An id of 0 selects nothing.
void CConstLogiView::SetSelectColor(int cellId)
{
    if (cellId != m_nSelectId) m_nSelectId = cellId;
    m_nDropTargetId = 0;
    invalidate();
}

void CConstLogiView::UpdateView()
{
    // Hidden paths are cleared too, so no old text returns when the model shows more paths again.
    for (int p = 0; p < paths_; ++p)
        for (int d = 0; d < LOGICAL_DEPTHS; ++d)
            if (platform::GridCell* c = grid_.find(logicalCellId(p, d))) c->text.clear();
    const int shown = model().GetShownPathCount();
    for (int d = 0; d < LOGICAL_DEPTHS; ++d)
        for (int p = 0; p < shown; ++p) ShowCellText(p, d);
    invalidate();
}

bool CConstLogiView::ExchangeUnits()
{
    const CellPlace from = cellPlace(session().draggedId);
    const CellPlace to = cellPlace(session().targetId);
    CConstData* a = model().FindUnitAtPath(0, from.column, from.row);
    CConstData* b = model().FindUnitAtPath(0, to.column, to.row);
    if (a == nullptr && b == nullptr) return false;
    // A blank unit carrying the cell's position stands in for an empty cell, so moving and
    // exchanging are the same swap. Moving a unit from path 1, depth 4 to an empty path 3, depth 0
    // gives it 3 and 0, and the blank with 1 and 4 is discarded.
    CConstData blankA, blankB;
    blankA.m_Path = from.column;
    blankA.m_Depth = static_cast<std::int16_t>(from.row);
    blankB.m_Path = to.column;
    blankB.m_Depth = static_cast<std::int16_t>(to.row);
    CConstData& x = a != nullptr ? *a : blankA;
    CConstData& y = b != nullptr ? *b : blankB;
    // Both checks come before the swap, so a refused drop leaves the positions as they were. The
    // second applies only if one of the units has type bit 0x200.
    if (model().GetTitleVariant() != 0 && model().CheckLogicalDrop(x, y) == 0) return false;
    if (((x.m_Type & 0x200) != 0 || (y.m_Type & 0x200) != 0) && model().CheckLogicalDropExtra(x, y) == 0) return false;
    std::swap(x.m_Path, y.m_Path);
    std::swap(x.m_Depth, y.m_Depth);
    return true;
}

platform::Rgb CConstLogiView::cellColour(int id) const
{
    return id != 0 && (id == m_nSelectId || id == m_nDropTargetId) ? CELL_SELECTED : CELL_NORMAL;
}

std::string CConstLogiView::cellText(int id) const
{
    const platform::GridCell* c = grid_.find(id);
    return c != nullptr ? c->text : std::string();
}

int CConstLogiView::scrollWidth() const
{
    const int n = model().GetShownPathCount();
    // Tested first, so a form of four paths with all of them shown answers -1 and not 0.
    if (n >= paths_) return -1;
    if (n <= 4) return 0;
    // The width up to the last shown path: with 6 of 8 paths shown, 8 + 608 - 152 = 464.
    return LEFT + paths_ * PITCH - (paths_ - n) * PITCH;
}

bool CConstLogiView::isShownCell(int id) const
{
    if (id < LOGICAL_CELL_BASE || id >= PHYSICAL_CELL_BASE) return false;
    const CellPlace p = cellPlace(id);
    return p.column < model().GetShownPathCount() && p.column < paths_ && p.row < LOGICAL_DEPTHS;
}

// Answers with the default unless edit mode 1 is on. The right limit is fixed at 380 whatever the
// width: x = 74 gives -1, 75 gives 0 and 381 gives 1.
CConstView::DragOver CConstLogiView::dragOver(int x, int /*width*/) const
{
    if (model().m_nEditMode != 1) return {};
    if (x >= 0 && x <= 74) return {true, -1};
    if (x > 380) return {true, 1};
    return {true, 0};
}

void CConstLogiView::refreshColours()
{
    for (platform::GridCell& c : grid_.cells())
        if (c.id >= LOGICAL_CELL_BASE && c.id < PHYSICAL_CELL_BASE && (c.id & 0x1F) < LOGICAL_DEPTHS)
            c.background = cellColour(c.id);
}

} // namespace plugin
