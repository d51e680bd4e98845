/*
 * Draws racks as stacks of cells whose height depends on the kind of box, and adapts the shared
 * stacking to two controller models. CreateStaticRackAll has to run first: it fills the position
 * table that the marks, the cable anchors and the click test look up, so a box that did not fit in
 * its rack drops out of them all. The first texts come from FirstText, while later display
 * switches go through RewriteTexts. The two model classes supply the controller's ports, marks and
 * texts, and the second also steps from the selected box to its neighbours along the paths.
 */
#include "wiring/wiring_tavel.h"

#include "model/settings.h"
#include "wiring/figure_parts.h"

namespace wiring {

using parts::at;
using parts::BLACK;
using parts::blanks;
using parts::CELL_WIDTH;
using parts::RACK_PITCH;
using parts::WHITE;
using platform::Canvas;
using platform::Point;
using platform::Rect;

namespace {

constexpr int CELL_GAP = 3;
constexpr int RACK_UNITS = 42;

} // namespace

// ---------------------------------------------------------------- the stacked figures

bool StackedFigure::IsTwoRow(const model::ConstData& rec) const
{
    return rec.Kind == BoxDispName[BOX_KVD];
}

int StackedFigure::Units(const Box& box) const
{
    if (IsController(box.rec)) return ControllerUnits();
    if (IsKvc(box)) return 4;
    return box.kind == JUDGE_KVD ? 5 : 2;
}

// A KVC's 43 pixels are two 20-pixel rows plus the 3-pixel gap between them, so its edges line up
// with two one-row cells in the next rack.
int StackedFigure::CellHeight(const Box& box) const
{
    if (IsController(box.rec)) return ControllerCellHeight();
    if (IsKvc(box)) return 43;
    return box.kind == JUDGE_KVD ? 53 : 20;
}

// A KVC reacts to clicks only down to 40 pixels below its top, slightly less than its drawn 43.
int StackedFigure::ClickHeight(const Box& box) const
{
    return IsKvc(box) ? 40 : CellHeight(box);
}

void StackedFigure::CreateStaticRackAll(int x0, int y0)
{
    // Cleared first because the loop below can stop early, and a slot it no longer reaches must
    // not keep an old position.
    m_StaticPos.fill(std::nullopt);
    m_Cells.clear();
    for (int r = 0; r < GetRackMax(); ++r) {
        int units = 0;
        // Cells grow upwards from here: a 20-pixel cell at height 0 has its top exactly at y0, the
        // next one at y0 - 23, and a taller first cell rises above y0.
        int bottom = y0 + 20;
        for (int h = 0; h < HEIGHTS; ++h) {
            Box box;
            box.rack = r;
            box.height = h;
            // An empty slot keeps the default box, so it still gets a cell and uses 2 units.
            if (std::optional<Box> found = BoxAt(r, h)) box = *found;
            units += Units(box);
            // Exactly 42 units still fit, such as 21 two-unit slots. With 38 used, a 5-unit KVD
            // makes 43, so it and everything above it in that rack get no cell.
            if (units > RACK_UNITS) break;
            const int height = CellHeight(box);
            const Rect rect{x0 + RACK_PITCH * r, bottom - height, CELL_WIDTH, height};
            m_StaticPos[static_cast<std::size_t>(HEIGHTS * r + h)] = Point{rect.x, rect.y};
            bottom = rect.y - CELL_GAP;
            m_Cells.push_back({box.id(), rect, FirstText(box)});
        }
    }
}

void StackedFigure::RewriteTexts()
{
    // Empty slots are skipped and keep the text given at layout.
    for (int r = 0; r < GetRackMax(); ++r)
        for (int h = 0; h < HEIGHTS; ++h)
            if (const std::optional<Box> box = BoxAt(r, h)) RewriteCell(*box);
    Invalidate(true);
}

std::string StackedFigure::SerialColumn(const model::ConstData& rec) const
{
    if (BoxDispName[BOX_KVD] == "off") return rec.SerialNo.empty() ? blanks(8) : rec.SerialNo;
    std::string s = rec.SerialNo;
    // For a serial of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the
    // whole string is erased and then padded to 15. "AB12  " becomes "AB12" plus 11 blanks; longer
    // serials are not cut.
    s.erase(s.find_last_not_of(" \t") + 1);
    if (s.size() < 15) s += blanks(static_cast<int>(15 - s.size()));
    return s;
}

// The gap follows the name only if something comes after it. With both switches on, a slash parts
// the unit ID from the serial; with both off, the bare name is returned.
std::string StackedFigure::Compose(const model::ConstData& rec, int gap) const
{
    const std::string p = model::PadUnitName(rec.Kind, 0);
    if (m_DispUnitID == 1) return p + blanks(gap) + rec.UnitID + (m_DispSerial == 1 ? "/" + SerialColumn(rec) : "");
    return m_DispSerial == 1 ? p + blanks(gap) + SerialColumn(rec) : p;
}

std::string StackedFigure::CellText(const Box& box) const
{
    return IsController(box.rec) ? ControllerText(box.rec) : Compose(box.rec, 4);
}

// Every height has its own table entry here, so the box's height serves directly as the row.
std::optional<Point> StackedFigure::AnchorPos(const Box& box) const
{
    return RowPos(box.rack, box.height);
}

// Each anchor lies 5 pixels below the y of its KVD mark in InOutFigure: squares for out, circles
// for in.
std::optional<Point> StackedFigure::TallAnchor(int side, bool out, bool /*plain*/) const
{
    if (out) return side == 0 ? Point{26, 24} : Point{265, 30};
    return side == 0 ? Point{7, 24} : Point{246, 30};
}

void StackedFigure::InOutFigure(Canvas& c) const
{
    c.setPen(BLACK, 1, platform::PenStyle::solid);
    c.setBrush(WHITE);
    for (int r = 0; r < GetRackMax(); ++r) {
        for (int h = 0; h < HEIGHTS; ++h) {
            const std::optional<Box> box = BoxAt(r, h);
            if (!box) continue;
            const std::optional<Point> p = RowPos(r, h);
            if (!p) continue;
            if (IsController(box->rec)) {
                DrawControllerMarks(c, *p);
            } else if (IsKvc(*box)) {
                parts::kvcMarks(c, *p);
            } else if (box->kind == JUDGE_KVD) {
                parts::circle(c, at(*p, 7, 19));
                parts::circle(c, at(*p, 246, 25));
                parts::square(c, at(*p, 26, 19));
                parts::square(c, at(*p, 265, 25));
                // The ports that are not available.
                c.setBrush(BLACK);
                parts::square(c, at(*p, 45, 19));
                parts::square(c, at(*p, 284, 25));
                // The brush carries over to the next box, so without this reset its marks would be
                // filled black.
                c.setBrush(WHITE);
            } else {
                parts::oneRowMarks(c, *p);
            }
        }
    }
}

bool StackedFigure::ClickAt(Point pt)
{
    TakePendingRepaint();
    for (int r = 0; r < GetRackMax(); ++r) {
        for (int h = 0; h < HEIGHTS; ++h) {
            const std::optional<Box> box = BoxAt(r, h);
            if (!box) continue;
            const std::optional<Point> p = RowPos(r, h);
            // Both edges count as hits. The 3-pixel gap keeps this unambiguous: a one-row cell at
            // y 100 reacts down to 120, and the cell below starts at 123.
            if (!p || pt.x < p->x || pt.x > p->x + CELL_WIDTH || pt.y < p->y || pt.y > p->y + ClickHeight(*box))
                continue;
            SelectBox(r, h, box->id());
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- TAVEL MH

const std::string& CWiringMH10Dlg::GetModelName() const
{
    return CtlDispName[2];
}

// Paths 0 and 1 share the left column of a side, 2 and 3 the right; even paths take the lower row.
// Path 3 on side 1 gives 260, 8, which is 5 below the y of its square.
std::optional<Point> CWiringMH10Dlg::ControllerPort(int side, int path) const
{
    if (path < 0 || path > 3) return std::nullopt;
    return Point{(side == 0 ? 27 : 240) + (path >= 2 ? 20 : 0), path % 2 == 0 ? 22 : 8};
}

void CWiringMH10Dlg::DrawControllerMarks(Canvas& c, Point cell) const
{
    for (int x : {27, 47, 240, 260})
        for (int y : {17, 3}) parts::square(c, at(cell, x, y));
}

// The controller's unit ID is never shown; its display switch only widens the gap before the
// serial from 1 to 5.
std::string CWiringMH10Dlg::ControllerText(const model::ConstData& rec) const
{
    const std::string p = model::PadUnitName(rec.Kind, 0);
    if (m_DispSerial == 0) return p;
    return p + blanks(m_DispUnitID == 1 ? 5 : 1) + SerialColumn(rec);
}

std::string CWiringMH10Dlg::FirstText(const Box& box) const
{
    const std::string p = model::PadUnitName(box.rec.Kind, 0);
    return IsController(box.rec) ? p : p + blanks(4) + box.rec.UnitID;
}

// ---------------------------------------------------------------- TAVEL S

const std::string& CWiringSDlg::GetModelName() const
{
    return CtlDispName[1];
}

std::optional<Point> CWiringSDlg::ControllerPort(int side, int path) const
{
    if (path < 0 || path > 1) return std::nullopt;
    return Point{(side == 0 ? 27 : 242) + 20 * path, 10};
}

void CWiringSDlg::DrawControllerMarks(Canvas& c, Point cell) const
{
    for (int x : {27, 47, 242, 262}) parts::square(c, at(cell, x, 5));
}

std::string CWiringSDlg::ControllerText(const model::ConstData& rec) const
{
    return Compose(rec, 1);
}

std::string CWiringSDlg::FirstText(const Box& box) const
{
    return model::PadUnitName(box.rec.Kind, 0) + blanks(IsController(box.rec) ? 2 : 5) + box.rec.UnitID;
}

// A negative height means a step below the path's start and leads to the first cell; 0 means there
// is no such box.
int CWiringSDlg::CellAt(int path, int height) const
{
    if (height < 0) return FIRST_CELL_ID;
    const std::optional<Box> b = LogicalBox(path, height);
    return b ? b->id() : 0;
}

// The step starts from the current selection, not from the id passed in. Direction 0 goes up a
// path and 1 goes down; 2 and 3 have a target only when a KVC is selected.
int CWiringSDlg::SelctCtrlColor(int /*id*/, int d) const
{
    const std::optional<Box> s = BoxOfId(m_SelectId);
    if (!s) return 0;
    if (IsKvc(*s)) return NeighbourOfKvc(d, s->rec);
    const model::ConstData& r = s->rec;
    const bool controller = IsController(r);
    if (d == 0) return controller ? CellAt(0, 1) : CellAt(r.L_PathNo, r.L_Height + 1);
    if (d != 1) return 0;
    if (controller) return CellAt(1, 1);
    if (r.L_PathNo == 0 && r.L_Height == 1) return CellAt(1, 0);
    return CellAt(r.L_PathNo, r.L_Height - 1);
}

// Directions 0 and 1 move along the first half's path, 2 and 3 along the partner's. A first half
// on path 0 at height 4 pairs with path 1 at height 4; one on path 1 at height 4 pairs with path 0
// at height 5.
int CWiringSDlg::NeighbourOfKvc(int d, model::ConstData rec) const
{
    const auto find = [this](int path, int height, model::ConstData& out) {
        out = model::ConstData();
        out.L_PathNo = path;
        out.L_Height = height;
        return m_cls_ConstCtrl->Get_Logical_Data(out);
    };
    // From the first half: a "B" half steps back to its partner.
    if (rec.KvcHalf == "B") {
        model::ConstData first;
        if (!find(rec.L_PathNo == 0 ? 1 : 0, rec.L_PathNo == 0 ? rec.L_Height - 1 : rec.L_Height, first)) return 0;
        rec = first;
    }
    if (d == 0 || d == 1) return CellAt(rec.L_PathNo, rec.L_Height + (d == 0 ? 1 : -1));
    if (d != 2 && d != 3) return 0;
    const int path = rec.L_PathNo == 0 ? 1 : 0;
    const int height = rec.L_PathNo == 0 ? rec.L_Height : rec.L_Height + 1;
    model::ConstData other;
    // Only the partner's existence matters here; the step itself uses the computed path and
    // height.
    if (!find(path, height, other)) return 0;
    const int next = height + (d == 2 ? 1 : -1);
    // Tested before CellAt, which would turn any negative height into the first cell. Stepping
    // down from height 0 on path 1 therefore gives 0.
    if (next < 0) return path == 0 ? FIRST_CELL_ID : 0;
    return CellAt(path, next);
}

} // namespace wiring
