/*
 * Draws racks of boxes with the cables of each path, and finds the box under a click. BoxAt turns
 * a place in the model into a box with a kind, and that kind decides how many rows the box takes,
 * where its marks sit and where cables meet it. The first Draw lays out cells and row positions
 * once; later draws paint the cells, then marks and cables over them. Layout, marks, cable anchors
 * and clicks each work out a box's row for themselves, so a change to the row rules must be made
 * in all of them. Derived figures alter the rules through virtual methods.
 */
#include "wiring/wiring_qz.h"

#include <algorithm>
#include <stdexcept>

#include "model/model_catalogue.h"
#include "model/settings.h"
#include "model/trace_log.h"
#include "resources/strings.h"
#include "wiring/figure_parts.h"

namespace wiring {

using platform::Canvas;
using platform::Point;
using platform::Rect;
using platform::Rgb;

namespace {

// A row of 20 and a gap of 3 make the pitch; a two-row cell covers a pitch and one more row, 23 +
// 20 = 43.
constexpr int ROW_PITCH = 23;
constexpr int ONE_ROW = 20;
constexpr int TWO_ROW = 43;

using parts::at;
using parts::BLACK;
using parts::blanks;
using parts::CELL_WIDTH;
using parts::circle;
using parts::RACK_PITCH;
using parts::square;
using parts::WHITE;

} // namespace

CWiringQZDlg::CWiringQZDlg(const ViewSetup& setup) : FigureView(setup) {}

void CWiringQZDlg::OnInitialUpdate()
{
    TraceLog(std::string(ClassName()) + "::OnInitialUpdate, FUNC_IN");
    // With the flags cleared, the next Draw builds the cells anew.
    m_PaintFlags = 0;
    TraceLog(std::string(ClassName()) + "::OnInitialUpdate, FUNC_OUT");
}

const std::string& CWiringQZDlg::GetModelName() const
{
    return CtlDispName[3];
}

bool CWiringQZDlg::IsTwoRow(const model::ConstData& rec) const
{
    return rec.Kind == BoxDispName[BOX_KVF];
}

// ---------------------------------------------------------------- lookups

std::optional<CWiringQZDlg::Box> CWiringQZDlg::BoxAt(int rack, int height) const
{
    // The model is asked just for places inside this figure's racks, so callers may pass any rack
    // or height and get an empty result.
    if (m_cls_ConstCtrl == nullptr || rack < 0 || rack >= GetRackMax() || height < 0 || height >= HEIGHTS)
        return std::nullopt;
    Box b;
    b.rec.P_RackNo = rack;
    b.rec.P_Height = height;
    // The record goes in with rack and height set and comes back filled; false means that nothing
    // stands there.
    if (!m_cls_ConstCtrl->Get_Physical_Data(b.rec)) return std::nullopt;
    b.rack = rack;
    b.height = height;
    // KVC is tested before the two-row kinds. In a figure without KVC pairs such a box falls
    // through to the other tests and becomes an ordinary one.
    if (HasKvcPairs() && b.rec.Kind == BoxDispName[BOX_KVC])
        b.kind = b.rec.IsFirstHalf() ? JUDGE_KVC_FIRST : JUDGE_KVC_SECOND;
    else if (IsTwoRow(b.rec))
        b.kind = JUDGE_KVF;
    else
        b.kind = JUDGE_BOX;
    return b;
}

std::optional<CWiringQZDlg::Box> CWiringQZDlg::BoxOfId(int id) const
{
    // Cell ids run rack by rack: 3001 is rack 0, height 0, and 3001 + HEIGHTS is rack 1, height 0.
    // An id of 0, which the chain methods return for "no box", fails this test, so their results
    // can be passed in unchecked.
    if (id < FIRST_CELL_ID || id >= FIRST_CELL_ID + RACK_COUNT * HEIGHTS) return std::nullopt;
    return BoxAt((id - FIRST_CELL_ID) / HEIGHTS, (id - FIRST_CELL_ID) % HEIGHTS);
}

std::optional<CWiringQZDlg::Box> CWiringQZDlg::LogicalBox(int path, int height) const
{
    if (m_cls_ConstCtrl == nullptr) return std::nullopt;
    model::ConstData rec;
    rec.L_PathNo = path;
    rec.L_Height = height;
    if (!m_cls_ConstCtrl->Get_Logical_Data(rec)) return std::nullopt;
    // The logical record gives just the place; the box is read again by rack and height so that
    // its kind is judged in one spot.
    return BoxAt(rec.P_RackNo, rec.P_Height);
}

std::optional<CWiringQZDlg::Box> CWiringQZDlg::ControllerBox() const
{
    // The controller is looked for in rack 0 alone, from the bottom up.
    for (int h = 0; h < HEIGHTS; ++h) {
        std::optional<Box> b = BoxAt(0, h);
        if (b && IsController(b->rec)) return b;
    }
    return std::nullopt;
}

std::optional<CWiringQZDlg::Box> CWiringQZDlg::FirstBox(const model::ConstData& controller, int path) const
{
    // A controller without a path number has its chains start at logical height 0. One that holds
    // height 0 itself has them start at height 1.
    return LogicalBox(path, controller.L_PathNo < 0 ? 0 : controller.L_Height + 1);
}

int CWiringQZDlg::ControllerHeight() const
{
    const std::optional<Box> c = ControllerBox();
    // Without a controller the height lies above every box, so BoxRowPos treats the whole of rack
    // 0 as standing below it.
    return c ? c->height : HEIGHTS;
}

int CWiringQZDlg::SelectJudge(int id) const
{
    const std::optional<Box> b = BoxOfId(id);
    return b ? b->kind : JUDGE_NONE;
}

int CWiringQZDlg::GetKVCCnt(int id) const
{
    const std::optional<Box> b = BoxOfId(id);
    if (!b) return 0;
    int count = 0;
    // Counts the boxes lower in the same rack that CountsInRowOffset accepts, each of which moves
    // this box up one row. The box itself is not counted.
    for (int h = 0; h < b->height; ++h) {
        const std::optional<Box> below = BoxAt(b->rack, h);
        if (below && CountsInRowOffset(*below)) ++count;
    }
    return count;
}

int CWiringQZDlg::FigureRow(const Box& box) const
{
    if (IsController(box.rec)) return box.height;
    const int row = box.height + GetKVCCnt(box.id());
    // A KVC box is anchored at its upper row, hence the extra 1. Other two-row boxes are anchored
    // at their lower row, and TallAnchor allows for that. With one counted box below, a KVC box at
    // height 4 gives row 6 and an ordinary one row 5.
    return box.kind == JUDGE_KVC_FIRST || box.kind == JUDGE_KVC_SECOND ? row + 1 : row;
}

std::optional<Point> CWiringQZDlg::RowPos(int rack, int row) const
{
    // Empty as well for a row that was never laid out, such as those above the last row of rack 0,
    // and for any row before the cells are built.
    if (rack < 0 || rack >= GetRackMax() || row < 0 || row >= HEIGHTS) return std::nullopt;
    return m_StaticPos[static_cast<std::size_t>(HEIGHTS * rack + row)];
}

std::optional<Point> CWiringQZDlg::BoxRowPos(const Box& box, int row) const
{
    std::optional<Point> p = RowPos(box.rack, row);
    const bool oneRow = box.kind == JUDGE_BOX || box.kind == JUDGE_NONE;
    // Rack 0 is laid out raised by the rack offset to make room for the tall controller cell.
    // One-row boxes below the controller come back down by that amount; two-row boxes and the
    // controller keep the raised place. CreateStaticRackAll moves its cells in the same way, and
    // marks would leave their cells if the two differed.
    if (p && box.rack == 0 && oneRow && !IsController(box.rec) && box.height < ControllerHeight())
        p->y += GetRackOffset();
    return p;
}

// ---------------------------------------------------------------- chains

int CWiringQZDlg::GetCtrlLine(int id, int path, int mode) const
{
    const std::optional<Box> b = BoxOfId(id);
    if (!b) return 0;
    // In this mode the box is its own successor; the cable drawing therefore passes 0.
    if (mode == 1) return id;
    const model::ConstData& r = b->rec;
    std::optional<Box> next;
    const int last = PathCount() - 1;
    if (IsController(r)) {
        next = FirstBox(r, path);
    } else if (r.L_PathNo == path) {
        next = LogicalBox(path, r.L_Height + 1);
    } else if (b->kind == JUDGE_KVC_FIRST || b->kind == JUDGE_KVC_SECOND) {
        int pp = -1, ph = -1;
        // A KVC box serves two neighbouring paths but its record names one. For half A the partner
        // is on the next path at the same height, wrapping from the last path to path 0 one height
        // up. With four paths, A on path 3 at height 2 has its partner on path 0 at height 3, so
        // the next box on path 0 is at height 4. Half B runs the other way. Any other half leaves
        // -1, which matches no path.
        if (r.KvcHalf == "A") {
            pp = r.L_PathNo == last ? 0 : r.L_PathNo + 1;
            ph = r.L_PathNo == last ? r.L_Height + 1 : r.L_Height;
        } else if (r.KvcHalf == "B") {
            pp = r.L_PathNo == 0 ? last : r.L_PathNo - 1;
            ph = r.L_PathNo == 0 ? r.L_Height - 1 : r.L_Height;
        }
        if (pp == path) next = LogicalBox(path, ph + 1);
    }
    // The end of a chain gives 0.
    return next ? next->id() : 0;
}

int CWiringQZDlg::SelectKVCPath(int id, int path) const
{
    const std::optional<Box> b = BoxOfId(id);
    if (!b) return SIDE_NONE;
    // SIDE_NOT_KVC means that the box is no pair, SIDE_NONE that there is no box or that the pair
    // does not touch this path. Callers draw a pair's cable just for SIDE_A and SIDE_B.
    if (b->kind != JUDGE_KVC_FIRST && b->kind != JUDGE_KVC_SECOND) return SIDE_NOT_KVC;
    const model::ConstData& r = b->rec;
    if (r.L_PathNo == path) return r.IsFirstHalf() ? SIDE_A : SIDE_B;
    const int last = PathCount() - 1;
    int pp = r.L_PathNo, ph = r.L_Height;
    if (r.KvcHalf == "A") {
        pp = r.L_PathNo == last ? 0 : r.L_PathNo + 1;
        // The partner is found by the same wrapping rule as in GetCtrlLine. For half "a" the place
        // stays that of the record itself, so no other path can match.
        ph = r.L_PathNo == last ? r.L_Height + 1 : r.L_Height;
    } else if (r.KvcHalf != "a") {
        pp = r.L_PathNo == 0 ? last : r.L_PathNo - 1;
        ph = r.L_PathNo == 0 ? r.L_Height - 1 : r.L_Height;
    }
    model::ConstData partner;
    partner.L_PathNo = pp;
    partner.L_Height = ph;
    if (!m_cls_ConstCtrl->Get_Logical_Data(partner)) return SIDE_NOT_KVC;
    if (partner.L_PathNo != path) return SIDE_NONE;
    return partner.IsFirstHalf() ? SIDE_A : SIDE_B;
}

// ---------------------------------------------------------------- neighbours and colours

int CWiringQZDlg::SelctCtrlColor(int /*id*/, int d) const
{
    // Works from the selected box, not from the id passed in. What d means depends on that box: a
    // path number for the controller, and for an ordinary box 0 for the next box on its path and 1
    // for the one before.
    const std::optional<Box> s = BoxOfId(m_SelectId);
    if (!s) return 0;
    std::optional<Box> n;
    if (IsController(s->rec)) {
        n = FirstBox(s->rec, d);
    } else if (s->kind == JUDGE_KVC_FIRST || s->kind == JUDGE_KVC_SECOND) {
        return SelctCtrlColorKVC(d, s->rec);
    } else if (d == 0) {
        n = LogicalBox(s->rec.L_PathNo, s->rec.L_Height + 1);
    } else if (d == 1) {
        // The box at logical height 0 has no box before it on its path, so its neighbour is the
        // controller.
        n = s->rec.L_Height == 0 ? ControllerBox() : LogicalBox(s->rec.L_PathNo, s->rec.L_Height - 1);
    }
    return n ? n->id() : 0;
}

int CWiringQZDlg::SelctCtrlColorKVC(int d, model::ConstData rec) const
{
    const int last = PathCount() - 1;
    // Goes back to the first half, so that the neighbours come out alike whichever half was
    // selected. The record is passed by value and can be replaced here.
    if (!rec.IsFirstHalf()) {
        model::ConstData first;
        first.L_PathNo = rec.L_PathNo == 0 ? last : rec.L_PathNo - 1;
        first.L_Height = rec.L_PathNo == 0 ? rec.L_Height - 1 : rec.L_Height;
        if (!m_cls_ConstCtrl->Get_Logical_Data(first)) return 0;
        rec = first;
    }
    std::optional<Box> n;
    // 0 and 1 are the next and previous box on the first half's path, 2 and 3 those on the
    // partner's path.
    if (d == 0) {
        n = LogicalBox(rec.L_PathNo, rec.L_Height + 1);
    } else if (d == 1) {
        n = rec.L_Height == 0 ? ControllerBox() : LogicalBox(rec.L_PathNo, rec.L_Height - 1);
    } else if (d == 2 || d == 3) {
        const int pp = rec.L_PathNo == last ? 0 : rec.L_PathNo + 1;
        const int ph = rec.L_PathNo == last ? rec.L_Height + 1 : rec.L_Height;
        model::ConstData partner;
        partner.L_PathNo = pp;
        partner.L_Height = ph;
        if (!m_cls_ConstCtrl->Get_Logical_Data(partner)) return 0;
        // When no wrap took place and the partner is at height 0, the first half is at height 0
        // too, and d = 1 has already given the controller.
        if (d == 2)
            n = LogicalBox(pp, ph + 1);
        else if (ph == 0)
            n = pp == 0 ? ControllerBox() : std::nullopt;
        else
            n = LogicalBox(pp, ph - 1);
    }
    return n ? n->id() : 0;
}

Rgb CWiringQZDlg::ColorSelect(int id) const
{
    if (m_LineMode == MODE_STANDARD) return CELL_COLOUR;
    if (m_LineMode == MODE_SELECTED) {
        // With nothing selected no cell is dimmed.
        if (m_SelectId == 0) return CELL_COLOUR;
        if (id == m_SelectId) return SELECT_COLOUR;
        // At least four rounds, because a KVC box has up to four neighbours even with fewer paths;
        // more with eight paths, where the controller has one first box per path.
        for (int d = 0; d < std::max(4, PathCount()); ++d)
            if (SelctCtrlColor(id, d) == id) return CELL_COLOUR;
        return FACE_COLOUR;
    }
    // In the other modes places without a box take the face colour.
    return SelectJudge(id) != JUDGE_NONE ? CELL_COLOUR : FACE_COLOUR;
}

// ---------------------------------------------------------------- cells

std::string CWiringQZDlg::PairText(const model::ConstData& first, const model::ConstData& partner) const
{
    // Puts half A in front whichever record came first: with "01" as A and "02" as B the text is
    // "01&02" both ways round.
    return partner.KvcHalf == "B" ? first.UnitID + "&" + partner.UnitID : partner.UnitID + "&" + first.UnitID;
}

std::string CWiringQZDlg::ControllerText(const model::ConstData& rec) const
{
    const std::string p = model::PadUnitName(rec.Kind, 0);
    const std::string s = rec.SerialNo.empty() ? blanks(8) : rec.SerialNo;
    // A serial of six characters gets two blanks behind it, which makes it as wide as the 8 blanks
    // that stand for an empty one.
    const bool six = platform::utf8Length(rec.SerialNo) == 6;
    if (m_DispSerial == 0) return p;
    if (m_DispUnitID == 0) return p + " " + s + (six ? blanks(2) : "");
    // The controller's UnitID is not shown; having UnitIDs on just moves the serial from 1 blank
    // to 9 behind the name, or to 10 for the models that widen it.
    if (six) return p + blanks(9) + s + blanks(2);
    if (model::widensControllerSerial(m_ModelCode) && !rec.SerialNo.empty()) return p + blanks(10) + s;
    return p + blanks(9) + s;
}

std::string CWiringQZDlg::CellText(const Box& box) const
{
    const model::ConstData& r = box.rec;
    if (IsController(r)) return ControllerText(r);
    const std::string p = model::PadUnitName(r.Kind, 0);
    const bool kvc = box.kind == JUDGE_KVC_FIRST || box.kind == JUDGE_KVC_SECOND;
    model::ConstData shown = r;
    std::string ids = r.UnitID;
    if (kvc) {
        model::ConstData partner = r;
        // The record passed in is replaced by the partner's. The text then carries both UnitIDs
        // but the partner's serial; if no partner is found, the box's own values stay.
        if (m_cls_ConstCtrl->Get_Physical_Data_KVC(partner)) {
            ids = PairText(r, partner);
            shown = partner;
        }
    }
    const std::string s = shown.SerialNo.empty() ? blanks(8) : shown.SerialNo;
    if (m_DispUnitID == 0) return m_DispSerial == 0 ? p : p + blanks(4) + s;
    if (m_DispSerial == 0) return p + blanks(4) + ids;
    // A pair's two UnitIDs take more room, so the 4 blanks before the slash are left out for it.
    return kvc ? p + blanks(4) + ids + "/" + s : p + blanks(4) + ids + blanks(4) + "/" + s;
}

void CWiringQZDlg::CreateStaticRackAll(int x0, int y0)
{
    // Both tables are rebuilt from nothing, so a second call leaves no old cells behind.
    m_StaticPos.fill(std::nullopt);
    m_Cells.clear();
    const int offset = GetRackOffset();
    for (int r = 0; r < GetRackMax(); ++r) {
        // Row 0 is at the bottom and y falls by 23 per row: from y0 = 500, row 3 of rack 1 is at
        // 431. In rack 0 the offset is taken off as well, so an offset of 22 gives 409.
        const int rows = r == 0 ? GetRack0HeightMax() + 1 : HEIGHTS;
        for (int j = 0; j < rows; ++j)
            m_StaticPos[static_cast<std::size_t>(HEIGHTS * r + j)] =
                Point{x0 + RACK_PITCH * r, y0 - ROW_PITCH * j - (r == 0 ? offset : 0)};
    }
    // The first texts are those of UnitIDs without serials.
    const int unitId = m_DispUnitID, serial = m_DispSerial;
    // CellText reads these two members, so they are set for this pass and put back at the end.
    m_DispUnitID = 1;
    m_DispSerial = 0;
    for (int r = 0; r < GetRackMax(); ++r) {
        // k counts the extra rows taken by two-row boxes so far in this rack; a box at height h
        // sits in row h + k.
        int k = 0;
        bool seen = false;
        for (int h = 0; h < HEIGHTS; ++h) {
            if (r == 0 && h + k > GetRack0HeightMax()) break;
            Box box;
            box.rack = r;
            box.height = h;
            // A place without a box still gets a one-row cell, which keeps the rack's grid
            // complete.
            if (std::optional<Box> found = BoxAt(r, h)) box = *found;
            int height = ONE_ROW;
            if (box.kind == JUDGE_KVC_FIRST || box.kind == JUDGE_KVC_SECOND) {
                model::ConstData partner = box.rec;
                // A KVC box whose partner cannot be read gets no cell and takes no extra row.
                if (!m_cls_ConstCtrl->Get_Physical_Data_KVC(partner)) continue;
                ++k;
                height = TWO_ROW;
            } else if (box.kind == JUDGE_KVF) {
                ++k;
                height = TWO_ROW;
            }
            // k was raised before this, so a two-row box gets its upper row and its cell reaches
            // down over the lower one.
            const std::optional<Point> pos = RowPos(r, h + k);
            if (!pos) break;
            Rect rect{pos->x, pos->y, CELL_WIDTH, height};
            if (IsController(box.rec)) {
                rect.h = ControllerCellHeight();
                // From here on the one-row cells of rack 0 stay at their raised place; those
                // passed earlier were moved down by the offset.
                seen = true;
            } else if (r == 0 && !seen && height == ONE_ROW) {
                rect.y += offset;
            }
            m_Cells.push_back({box.id(), rect, CellText(box)});
        }
    }
    m_DispUnitID = unitId;
    m_DispSerial = serial;
}

void CWiringQZDlg::RewriteTexts()
{
    // Changes just the texts of cells that hold a box. Rectangles and empty cells stay, so
    // switching UnitIDs or serials does not move the figure.
    for (int r = 0; r < GetRackMax(); ++r) {
        int count = 0;
        for (int h = 0; h < HEIGHTS; ++h) {
            const std::optional<Box> box = BoxAt(r, h);
            if (!box) continue;
            if (box->kind == JUDGE_KVC_FIRST || box->kind == JUDGE_KVC_SECOND) {
                model::ConstData partner = box->rec;
                if (!m_cls_ConstCtrl->Get_Physical_Data_KVC(partner)) continue;
                ++count;
            }
            if (h + count > HEIGHTS) break;
            RewriteCell(*box);
        }
    }
    Invalidate(true);
}

void CWiringQZDlg::RewriteCell(const Box& box)
{
    const auto cell =
        std::find_if(m_Cells.begin(), m_Cells.end(), [&](const WiringCell& c) { return c.id == box.id(); });
    // A box can lack a cell, for example when it stands above the last row of rack 0; the miss is
    // logged and the other texts are still rewritten.
    if (cell == m_Cells.end()) {
        TraceLog(std::string(ClassName()) + "::SetStaticWindowText, no cell id=%d", {box.id()});
        return;
    }
    cell->text = CellText(box);
}

platform::Size CWiringQZDlg::Extent() const
{
    int right = 0, bottom = 0;
    for (const WiringCell& c : m_Cells) {
        right = std::max(right, c.rect.right());
        bottom = std::max(bottom, c.rect.bottom());
    }
    // The label of the last rack may reach further right than the cells, so it counts for the
    // width too.
    right = std::max(right, 65 + RACK_PITCH * (GetRackMax() - 1) + RACK_LABEL_SIZE.w);
    return {right + 5, bottom + 5};
}

// ---------------------------------------------------------------- marks

void CWiringQZDlg::DrawControllerMarks(Canvas& c, Point row) const
{
    // Eight squares in two rows; ControllerPort starts its cables 5 below them, 27 + 5 = 32 and 13
    // + 5 = 18.
    for (int x : {30, 50, 240, 260})
        for (int y : {27, 13}) square(c, at(row, x, y));
}

void CWiringQZDlg::InOutFigure(Canvas& c) const
{
    c.setPen(BLACK, 1, platform::PenStyle::solid);
    c.setBrush(WHITE);
    for (int r = 0; r < GetRackMax(); ++r) {
        int k = 0;
        for (int h = 0; h < HEIGHTS; ++h) {
            const std::optional<Box> box = BoxAt(r, h);
            if (!box) continue;
            if (IsController(box->rec)) {
                if (const std::optional<Point> p = RowPos(r, h)) DrawControllerMarks(c, *p);
                continue;
            }
            if (box->kind == JUDGE_KVC_FIRST || box->kind == JUDGE_KVC_SECOND) {
                // Raised before the position is read, as in the cell layout, so the marks are
                // measured from the upper row of the two.
                ++k;
                const std::optional<Point> p = RowPos(r, h + k);
                if (p) parts::kvcMarks(c, *p);
            } else if (box->kind == JUDGE_KVF) {
                ++k;
                const std::optional<Point> p = RowPos(r, h + k);
                if (!p) continue;
                circle(c, at(*p, 20, 12));
                circle(c, at(*p, 245, 18));
                square(c, at(*p, 45, 12));
                square(c, at(*p, 270, 18));
            } else {
                // BoxRowPos and not RowPos, because one-row boxes below the controller are moved
                // down in rack 0.
                if (const std::optional<Point> p = BoxRowPos(*box, h + k)) parts::oneRowMarks(c, *p);
            }
        }
    }
}

// ---------------------------------------------------------------- cables

std::optional<Point> CWiringQZDlg::ControllerPort(int side, int path) const
{
    if (path < 0 || path > 3) return std::nullopt;
    // Even paths start at the lower squares, odd ones at the upper, and paths 2 and 3 lie 20
    // further right. Path 3 on side 1 starts at 260, 18.
    const int x = (side == 0 ? 30 : 240) + (path >= 2 ? 20 : 0);
    return Point{x, path % 2 == 0 ? 32 : 18};
}

int CWiringQZDlg::PenFor(int side, int path, bool solid) const
{
    // Two neighbouring paths share a group of four pens, split by side and then by solid or not.
    // Path 3, side 1, solid gives 4 + 2 + 1 = 7; path 2 gives the same.
    return 4 * (path / 2) + (side == 1 ? 2 : 0) + (solid ? 1 : 0);
}

bool CWiringQZDlg::Solid(int mode, int side, int path, const Box& from, const Box& to) const
{
    // Modes 1 and 2 pick out one side; the selected mode picks the cables with the chosen box at
    // either end, and none while nothing is chosen. Modes without a case here are left to
    // SolidByPath.
    switch (mode) {
    case 1: return side == 0;
    case 2: return side == 1;
    case MODE_ALL_PATH: return true;
    case MODE_RACK_TO_RACK: return from.rack != to.rack;
    case MODE_SELECTED: return m_SelectId != 0 && (m_SelectId == from.id() || m_SelectId == to.id());
    default: return SolidByPath(mode, path);
    }
}

void CWiringQZDlg::Line(Canvas& c, int pen, Point from, Point to) const
{
    const PenSpec p = cablePen(pen);
    c.setPen(p.colour, p.width, p.style);
    c.drawLine(from, to);
}

std::optional<Point> CWiringQZDlg::AnchorPos(const Box& box) const
{
    return BoxRowPos(box, FigureRow(box));
}

std::optional<Point> CWiringQZDlg::TallAnchor(int side, bool out, bool plain) const
{
    // Empty tells the caller to use the one-row points instead; cables to or from a KVC box ask
    // for that.
    if (plain) return std::nullopt;
    // The y values count from the lower row, where these boxes are anchored: -3 is 20 below the
    // top of the upper row, since the rows are 23 apart.
    if (out) return side == 0 ? Point{45, -3} : Point{270, 3};
    return side == 0 ? Point{20, -3} : Point{245, 3};
}

std::optional<Point> CWiringQZDlg::OutAnchor(const Box& box, int side, int path, int kvcSide, bool plain) const
{
    const std::optional<Point> p = AnchorPos(box);
    if (!p) return std::nullopt;
    if (IsController(box.rec)) {
        const std::optional<Point> port = ControllerPort(side, path);
        // No port for this path, so SideCables leaves the cable out.
        if (!port) return std::nullopt;
        return at(*p, port->x, port->y);
    }
    // A pair has half A at the right and half B at the left, so the side found for the path
    // decides before the kind of box does.
    if (kvcSide == SIDE_A) return side == 0 ? at(*p, 258, 23) : at(*p, 286, 23);
    if (kvcSide == SIDE_B) return side == 0 ? at(*p, 18, 17) : at(*p, 46, 17);
    if (box.kind == JUDGE_KVF)
        if (const std::optional<Point> tall = TallAnchor(side, true, plain)) return at(*p, tall->x, tall->y);
    return side == 0 ? at(*p, 45, 7) : at(*p, 270, 13);
}

std::optional<Point> CWiringQZDlg::InAnchor(const Box& box, int side, int kvcSide, bool plain) const
{
    const std::optional<Point> p = AnchorPos(box);
    if (!p) return std::nullopt;
    // There is no case for the controller, because chains lead away from it and a cable ends at a
    // box.
    if (kvcSide == SIDE_A) return side == 0 ? at(*p, 244, 23) : at(*p, 272, 23);
    if (kvcSide == SIDE_B) return side == 0 ? at(*p, 4, 17) : at(*p, 32, 17);
    if (box.kind == JUDGE_KVF)
        if (const std::optional<Point> tall = TallAnchor(side, false, plain)) return at(*p, tall->x, tall->y);
    return side == 0 ? at(*p, 20, 7) : at(*p, 245, 13);
}

void CWiringQZDlg::CableBetween(Canvas& c, int mode, int path, const Box& from, const Box& to) const
{
    SideCables(c, mode, path, {from, SIDE_NOT_KVC}, {to, SIDE_NOT_KVC}, false);
}

void CWiringQZDlg::SideCables(Canvas& c, int mode, int path, CableEnd from, CableEnd to, bool plain) const
{
    for (int side = 0; side < 2; ++side) {
        const std::optional<Point> a = OutAnchor(from.box, side, path, from.kvcSide, plain);
        const std::optional<Point> b = InAnchor(to.box, side, to.kvcSide, plain);
        // A path is drawn as two cables, one per side, and each needs both of its ends; one
        // missing point drops that side alone.
        if (a && b) Line(c, PenFor(side, path, Solid(mode, side, path, from.box, to.box)), *a, *b);
    }
}

void CWiringQZDlg::LineToUnitKVC(Canvas& c, int mode, const Box& from, const Box& to, int path) const
{
    const int s = SelectKVCPath(to.id(), path);
    // The path does not touch this pair, so there is no half to lead the cable to.
    if (s != SIDE_A && s != SIDE_B) return;
    SideCables(c, mode, path, {from, SIDE_NOT_KVC}, {to, s}, true);
}

void CWiringQZDlg::MoveToUnitKVC(Canvas& c, int mode, const Box& from, const Box& to, int path) const
{
    const int s = SelectKVCPath(from.id(), path);
    if (s != SIDE_A && s != SIDE_B) return;
    int t = SIDE_NOT_KVC;
    if (to.kind == JUDGE_KVC_FIRST || to.kind == JUDGE_KVC_SECOND) {
        // Two pairs in a row can carry the same path on different halves, so the side is worked
        // out for each end separately.
        t = SelectKVCPath(to.id(), path);
        if (t != SIDE_A && t != SIDE_B) return;
    }
    SideCables(c, mode, path, {from, s}, {to, t}, true);
}

void CWiringQZDlg::LineCableFigure(Canvas& c, int mode) const
{
    const auto isKvc = [](const Box& b) { return b.kind == JUDGE_KVC_FIRST || b.kind == JUDGE_KVC_SECOND; };
    // The first box of each path hangs on cell 3001.
    if (const std::optional<Box> ctl = BoxOfId(FIRST_CELL_ID)) {
        for (int p = 0; p < PathCount(); ++p) {
            // The 0 asks for the real successor; mode 1 would return the controller itself. At the
            // end of a chain the id is 0 and BoxOfId comes back empty.
            const std::optional<Box> first = BoxOfId(GetCtrlLine(FIRST_CELL_ID, p, 0));
            if (!first) continue;
            if (isKvc(*first))
                LineToUnitKVC(c, mode, *ctl, *first, p);
            else
                CableBetween(c, mode, p, *ctl, *first);
        }
    }
    for (int r = 0; r < GetRackMax(); ++r) {
        for (int h = 0; h < HEIGHTS; ++h) {
            // This cell was dealt with above; taking it again would draw its cables twice.
            if (r == 0 && h == 0) continue;
            const std::optional<Box> box = BoxAt(r, h);
            if (!box) continue;
            // Each box is tried on every path, since a pair lies on two. GetCtrlLine gives 0 for
            // the paths a box is not on, and a cable is drawn from its lower end only.
            for (int p = 0; p < PathCount(); ++p) {
                const std::optional<Box> next = BoxOfId(GetCtrlLine(box->id(), p, 0));
                if (!next) continue;
                if (isKvc(*box))
                    MoveToUnitKVC(c, mode, *box, *next, p);
                else if (isKvc(*next))
                    LineToUnitKVC(c, mode, *box, *next, p);
                else
                    CableBetween(c, mode, p, *box, *next);
            }
        }
    }
}

// ---------------------------------------------------------------- painting and clicks

void CWiringQZDlg::Draw(Canvas& c)
{
    // The layout is made at the first draw and not before, so Extent and the click test have
    // nothing to work with until then.
    if ((m_PaintFlags & CELLS_BUILT) == 0) {
        Guarded("CreateStaticRackAll", [&] { CreateStaticRackAll(5, 500); });
        m_PaintFlags |= CELLS_BUILT | DRAW_FIGURE | BUILT_SPARE;
    }
    // Cells go first, because marks and cables lie on top of them.
    PaintCells(c, GetRackMax());
    if ((m_PaintFlags & DRAW_FIGURE) == 0) return;
    Guarded("InOutFigure", [&] { InOutFigure(c); });
    // A mode outside this figure's range is drawn as the standard one.
    Guarded("LineCableFigure",
            [&] { LineCableFigure(c, m_LineMode < 0 || m_LineMode > MaxMode() ? MODE_STANDARD : m_LineMode); });
}

bool CWiringQZDlg::ClickAt(Point pt)
{
    TakePendingRepaint();
    // Repeats the walk of the layout with the same k, so that the areas tested are those of the
    // painted cells. Places without a box are passed over and cannot be clicked.
    for (int r = 0; r < GetRackMax(); ++r) {
        int k = 0;
        for (int h = 0; h < HEIGHTS; ++h) {
            const std::optional<Box> box = BoxAt(r, h);
            if (!box) continue;
            int bottom = ONE_ROW;
            std::optional<Point> p;
            if (box->kind == JUDGE_KVC_FIRST || box->kind == JUDGE_KVC_SECOND) {
                ++k;
                // Taken straight from RowPos, since the shift below the controller does not apply
                // to two-row boxes.
                p = RowPos(r, h + k);
                bottom = TWO_ROW;
            } else {
                if (box->kind == JUDGE_KVF) {
                    ++k;
                    bottom = 40;
                }
                if (IsController(box->rec)) bottom = ControllerCellHeight();
                p = BoxRowPos(*box, h + k);
            }
            // The left and top edges belong to a box, the right and bottom ones do not. Between
            // two one-row boxes 3 pixels belong to neither, and a click there selects nothing.
            if (!p || pt.x < p->x || pt.x >= p->x + CELL_WIDTH || pt.y < p->y || pt.y >= p->y + bottom) continue;
            SelectBox(r, h, box->id());
            return true;
        }
    }
    return false;
}

} // namespace wiring
