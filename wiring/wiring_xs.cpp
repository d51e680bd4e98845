/*
 * Draws a two-rack cable figure and answers clicks on it. A cell id encodes rack and height, and
 * each query looks the box up in the model afresh by that physical place. Cables come from the
 * logical order: the neighbour one height up the same path is found and turned back into a cell
 * id, with 0 meaning none. The first paint builds the cells; later paints reuse them and lay marks
 * and cables on top. Line mode and selected id steer both cell colours and cable pens.
 */
#include "wiring/wiring_xs.h"

#include "model/settings.h"
#include "model/trace_log.h"
#include "wiring/figure_parts.h"

namespace wiring {

using parts::at;
using parts::blanks;
using platform::Canvas;
using platform::Point;
using platform::Rgb;

namespace {

constexpr int CELLS = 2 * HEIGHTS;
using parts::BLACK;
using parts::WHITE;

int rackOf(int id)
{
    return (id - FIRST_CELL_ID) / HEIGHTS;
}
int heightOf(int id)
{
    return (id - FIRST_CELL_ID) % HEIGHTS;
}
bool inFigure(int id)
{
    return id >= FIRST_CELL_ID && id < FIRST_CELL_ID + CELLS;
}
// Height 0 is at the bottom and each height is 23 pixels further up: height 2 of rack 1 lands at
// (310, 454).
Point cellPos(int id)
{
    return {rackOf(id) == 0 ? 5 : 310, 500 - 23 * heightOf(id)};
}

} // namespace

CWiringXSDlg::CWiringXSDlg(const ViewSetup& setup) : FigureView(setup) {}

void CWiringXSDlg::OnInitialUpdate()
{
    TraceLog("CWiringXSDlg::OnInitialUpdate, FUNC_IN");
    m_PaintFlags = 0;
}

bool CWiringXSDlg::IsController(const model::ConstData& rec) const
{
    return rec.Kind == CtlDispName[0];
}

// Clears rec before the lookup, so nothing from an earlier query survives. False means an id
// outside the figure, no model, or a failed lookup.
bool CWiringXSDlg::Record(int id, model::ConstData& rec) const
{
    if (!inFigure(id) || m_cls_ConstCtrl == nullptr) return false;
    rec = model::ConstData();
    rec.P_RackNo = rackOf(id);
    rec.P_Height = heightOf(id);
    return m_cls_ConstCtrl->Get_Physical_Data(rec);
}

int CWiringXSDlg::SelectJudge(int id) const
{
    model::ConstData rec;
    return Record(id, rec) ? 1 : 0;
}

// Direction 0 looks one logical height up the path, any other value one down.
int CWiringXSDlg::GetCtrlLine(int id, int direction) const
{
    model::ConstData rec;
    if (!Record(id, rec)) return 0;
    model::ConstData next;
    next.L_PathNo = rec.L_PathNo;
    next.L_Height = rec.L_Height + (direction == 0 ? 1 : -1);
    if (next.L_Height < 0 || !m_cls_ConstCtrl->Get_Logical_Data(next)) return 0;
    // A box outside the two racks must be refused, as its id would alias another cell: rack 0,
    // height 21 would give the id of rack 1, height 0.
    if (next.P_RackNo < 0 || next.P_RackNo > 1 || next.P_Height < 0 || next.P_Height >= HEIGHTS) return 0;
    return FIRST_CELL_ID + HEIGHTS * next.P_RackNo + next.P_Height;
}

// Ignores the id and answers for the selected box, which lets ColorSelect test whether a cell is
// one of its two neighbours.
int CWiringXSDlg::SelctCtrlColor(int /*id*/, int direction) const
{
    return GetCtrlLine(m_SelectId, direction);
}

Rgb CWiringXSDlg::ColorSelect(int id) const
{
    if (m_LineMode == MODE_STANDARD || (m_LineMode == MODE_SELECTED && m_SelectId == 0)) return CELL_COLOUR;
    if (m_LineMode == MODE_SELECTED) {
        if (id == m_SelectId) return SELECT_COLOUR;
        return id == SelctCtrlColor(id, 0) || id == SelctCtrlColor(id, 1) ? CELL_COLOUR : FACE_COLOUR;
    }
    // In the remaining modes a cell is highlighted when its box has a neighbour in either
    // direction.
    return GetCtrlLine(id, 0) != 0 || GetCtrlLine(id, 1) != 0 ? CELL_COLOUR : FACE_COLOUR;
}

// Makes a cell for every place, even where the lookup fails. Clearing first keeps a rebuild from
// doubling the cells.
void CWiringXSDlg::CreateStaticRack()
{
    m_Cells.clear();
    for (int id = FIRST_CELL_ID; id < FIRST_CELL_ID + CELLS; ++id) {
        model::ConstData rec;
        Record(id, rec);
        const bool controller = rackOf(id) == 0 && IsController(rec);
        const Point p = cellPos(id);
        m_Cells.push_back(
            {id, {p.x, p.y, 300, 20}, model::PadUnitName(rec.Kind, 0) + blanks(controller ? 2 : 5) + rec.UnitID});
    }
}

void CWiringXSDlg::RewriteTexts()
{
    for (WiringCell& cell : m_Cells) {
        model::ConstData rec;
        // A place without a record keeps the text it has.
        if (!Record(cell.id, rec)) continue;
        const std::string p = model::PadUnitName(rec.Kind, 0);
        const std::string sep = IsController(rec) ? " " : blanks(4);
        const std::string s = rec.SerialNo.empty() ? blanks(8) : rec.SerialNo;
        if (m_DispUnitID == 1)
            cell.text = p + sep + rec.UnitID + (m_DispSerial == 1 ? "/" + s : "");
        else
            cell.text = m_DispSerial == 1 ? p + sep + s : p;
    }
    Invalidate(true);
}

// Squares mark where cables start and circles where they end, so these offsets must move together
// with those in Cable.
void CWiringXSDlg::InOutFigure(Canvas& c) const
{
    c.setPen(BLACK, 1, platform::PenStyle::solid);
    c.setBrush(WHITE);
    for (int id = FIRST_CELL_ID; id < FIRST_CELL_ID + CELLS; ++id) {
        model::ConstData rec;
        if (!Record(id, rec)) continue;
        const Point p = cellPos(id);
        if (rackOf(id) == 0 && IsController(rec)) {
            parts::square(c, at(p, 40, 5));
            if (m_cls_ConstCtrl->Get_SD_Control() != 0) parts::square(c, at(p, 250, 5));
            continue;
        }
        parts::circle(c, at(p, 20, 2));
        parts::square(c, at(p, 45, 2));
        parts::circle(c, at(p, 245, 8));
        parts::square(c, at(p, 270, 8));
    }
}

// Draws up to two cables, one per side. Side 1 is left out for a controller box when
// Get_SD_Control() is 0, matching its missing square.
void CWiringXSDlg::Cable(Canvas& c, int mode, int from, int to) const
{
    model::ConstData rec;
    if (!Record(from, rec)) return;
    const bool controller = rackOf(from) == 0 && IsController(rec);
    const bool racksDiffer = rackOf(from) != rackOf(to);
    if (mode == MODE_RACK_TO_RACK && !racksDiffer) return;
    const Point f = cellPos(from), t = cellPos(to);
    for (int side = 0; side < 2; ++side) {
        if (side == 1 && controller && m_cls_ConstCtrl->Get_SD_Control() == 0) continue;
        bool solid = false;
        switch (mode) {
        case 1: solid = side == 0; break;
        case 2: solid = side == 1; break;
        case 3:
        case MODE_ALL_PATH: solid = true; break;
        case MODE_RACK_TO_RACK: solid = true; break;
        case MODE_SELECTED: solid = m_SelectId != 0 && (m_SelectId == from || m_SelectId == to); break;
        default: break;
        }
        const Point start =
            controller ? at(f, side == 0 ? 40 : 250, 10) : at(f, side == 0 ? 45 : 270, side == 0 ? 7 : 13);
        const Point end = at(t, side == 0 ? 20 : 245, side == 0 ? 7 : 13);
        // The pen index pairs side and solidity: side 1 gives 2 when not solid and 3 when solid.
        const PenSpec pen = cablePen(2 * side + (solid ? 1 : 0));
        c.setPen(pen.colour, pen.width, pen.style);
        c.drawLine(start, end);
    }
}

void CWiringXSDlg::Draw(Canvas& c)
{
    if ((m_PaintFlags & CELLS_BUILT) == 0) {
        Guarded("CreateStaticRack", [&] { CreateStaticRack(); });
        m_PaintFlags |= CELLS_BUILT | DRAW_FIGURE | BUILT_SPARE;
    }
    // Cells go first, otherwise they would cover the marks and cables.
    PaintCells(c, 2);
    if ((m_PaintFlags & DRAW_FIGURE) == 0) return;
    Guarded("InOutFigure", [&] { InOutFigure(c); });
    int mode = m_LineMode;
    if (mode < 0 || mode > 9 || (mode >= 4 && mode <= 6)) mode = MODE_STANDARD;
    // Only upward neighbours are followed, so a link between two boxes is drawn once, from its
    // lower end.
    Guarded("LineCableFigure", [&] {
        if (const int first = GetCtrlLine(FIRST_CELL_ID, 0)) Cable(c, mode, FIRST_CELL_ID, first);
        for (int id = FIRST_CELL_ID + 1; id < FIRST_CELL_ID + CELLS; ++id)
            if (const int next = GetCtrlLine(id, 0)) Cable(c, mode, id, next);
    });
}

bool CWiringXSDlg::ClickAt(Point pt)
{
    TakePendingRepaint();
    for (int h = 0; h < HEIGHTS; ++h) {
        for (int r = 0; r < 2; ++r) {
            const int id = FIRST_CELL_ID + HEIGHTS * r + h;
            const Point p = cellPos(id);
            // Places without a box take no clicks. Edges count as hits, and since cells are 20
            // high at a pitch of 23, no point falls in two.
            if (SelectJudge(id) != 1 || pt.x < p.x || pt.x > p.x + 300 || pt.y < p.y || pt.y > p.y + 20) continue;
            SelectBox(r, h, id);
            return true;
        }
    }
    return false;
}

} // namespace wiring
