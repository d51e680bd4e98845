/*
 * Files a model's units into a table by controller pair, path and depth, then turns neighbouring
 * entries into cables on a canvas and counts them. The model, the view and the module table must
 * be set before units are added and painted, since the lookups dereference the model and end
 * points come from the view. OnPaint picks the full drawing or the routine for the selected unit's
 * kind; these work out which ends belong together and pass them to the single-cable routines,
 * which meet in drawCable. The draw mode shared by them picks the thin or thick pens, and one set
 * of four counters serves both count columns, so it is reset and shown in a fixed order. Unit
 * pointers are borrowed, so the units must outlive their entries here.
 */
#include "plugin/common/wiring_static.h"

#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"
#include "plugin/common/wiring_view.h"

#include <algorithm>

namespace plugin {

using platform::Point;
using platform::Rect;
using platform::Rgb;

namespace {

// Cable colours by index 8 x block + column; columns 4-7 of every block are black.
constexpr Rgb CABLE_COLOURS[4][4] = {
    {{0xEE, 0x1B, 0x24}, {0xF7, 0x92, 0x3A}, {0xFF, 0xF1, 0x00}, {0x01, 0x9B, 0x67}},
    {{0x0E, 0xBF, 0xF3}, {0x08, 0x50, 0xA4}, {0x6F, 0x38, 0x96}, {0xFF, 0x00, 0x81}},
    {{0xFF, 0x00, 0x00}, {0xFF, 0x66, 0x00}, {0xFF, 0xFF, 0x00}, {0x00, 0xB0, 0x50}},
    {{0x00, 0xB0, 0xF0}, {0x00, 0x00, 0xFF}, {0x99, 0x33, 0xFF}, {0xFF, 0x33, 0xCC}},
};
constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb LINK_OUTLINE{0xFF, 0x00, 0x00};
constexpr Rgb LABEL_SHADOW{0x6A, 0x6A, 0x00};
constexpr Rgb LABEL_FILL{0xFF, 0xFF, 0xE1};
constexpr Rgb LABEL_FRAME{0x71, 0x46, 0x2F};
constexpr Rgb LABEL_LINE{0xFF, 0xFF, 0xB3};
// In pixels: a label is 25 by 14 and stands 5 away from its port cell. For a cell starting at x =
// 100 a left-hand label starts at 100 - 5 - 25 = 70 and its shadow at 72.
constexpr int LABEL_W = 25, LABEL_H = 14, LABEL_GAP = 5, SHADOW_SHIFT = 2;

Point operator+(Point a, Point b)
{
    return {a.x + b.x, a.y + b.y};
}

// The static's language font: the Japanese face at 9 points, the English one at 10.
platform::FontSpec languageFont()
{
    // Sizes are in tenths of a point, so 90 is 9 points.
    return PluginLanguage == 0 ? platform::FontSpec{"MS Gothic", 90} : platform::FontSpec{"Courier New", 100};
}

} // namespace

// Takes a snapshot: later changes to the value do not reach the unit until storeIn is called. The
// painting code relies on this to build altered selections without touching the model.
SelectionBytes SelectionBytes::of(const CConstData& unit)
{
    return {unit.m_Select[0], unit.m_Select[1], unit.m_Select[2], unit.m_Select[3]};
}

void SelectionBytes::storeIn(CConstData& unit) const
{
    unit.m_Select[0] = port;
    unit.m_Select[1] = flag;
    unit.m_Select[2] = cell;
    unit.m_Select[3] = extra;
}

CWiringStatic::CWiringStatic() = default;
CWiringStatic::~CWiringStatic() = default;

// An index outside 0 to 63 is ignored, and an existing pen at the index is replaced.
void CWiringStatic::setPen(int index, Rgb colour, int width, platform::PenStyle style)
{
    if (index >= 0 && index < PEN_COUNT) m_Pens[index] = WiringPen{colour, width, style};
}

// The fallback also covers indexes outside the table, so callers may pass a computed index without
// checking it first.
WiringPen CWiringStatic::penAt(int index) const
{
    if (index >= 0 && index < PEN_COUNT && m_Pens[index]) return *m_Pens[index];
    return {BLACK, 1, platform::PenStyle::solid};
}

// A width of 0 or less keeps the current pen width but still rebuilds the solid pens. Both halves
// of the table use the same colours, so adding 32 to an index changes the style and width but not
// the colour.
void CWiringStatic::CreatePens(int width)
{
    if (width > 0) m_nPenWidth = width;
    for (int i = 0; i < 32; ++i) {
        const int column = i % 8;
        // Pen 9, for example, is block 1, column 1, and takes {0x08, 0x50, 0xA4}; pen 12 is column
        // 4 and black. The column test also keeps the index inside the four colours stored per
        // block.
        const Rgb colour = column < 4 ? CABLE_COLOURS[i / 8][column] : BLACK;
        if (!m_Pens[i]) setPen(i, colour, 1, platform::PenStyle::dot);
        setPen(32 + i, colour, m_nPenWidth, platform::PenStyle::solid);
    }
}

// Other bit numbers are ignored. The mask matters in DrawControllerCables while no kind of port
// cell is chosen; a chosen kind draws its cables whatever the mask says.
void CWiringStatic::SetPathVisible(int bit, bool on)
{
    if (bit < 0 || bit > 1) return;
    if (on)
        m_nVisible |= 1 << bit;
    else
        m_nVisible &= ~(1 << bit);
}

void CWiringStatic::ResetCounts()
{
    std::fill(std::begin(m_nCounts), std::end(m_nCounts), 0);
}

// Reads the same four counters as ShowSelectionCounts, so it must run straight after the full
// drawing and before the next reset. Without a dialog it does nothing.
void CWiringStatic::ShowSystemCounts()
{
    if (m_pLink == nullptr) return;
    m_pLink->setCounter(COUNT_DB_SYSTEM_TOTAL, m_nCounts[DB_TOTAL]);
    m_pLink->setCounter(COUNT_DB_SYSTEM_RACKS, m_nCounts[DB_RACKS]);
    m_pLink->setCounter(COUNT_KVN_SYSTEM_TOTAL, m_nCounts[KVN_TOTAL]);
    m_pLink->setCounter(COUNT_KVN_SYSTEM_RACKS, m_nCounts[KVN_RACKS]);
}

void CWiringStatic::ShowSelectionCounts()
{
    if (m_pLink == nullptr) return;
    m_pLink->setCounter(COUNT_DB_SELECTED_TOTAL, m_nCounts[DB_TOTAL]);
    m_pLink->setCounter(COUNT_DB_SELECTED_RACKS, m_nCounts[DB_RACKS]);
    m_pLink->setCounter(COUNT_KVN_SELECTED_TOTAL, m_nCounts[KVN_TOTAL]);
    m_pLink->setCounter(COUNT_KVN_SELECTED_RACKS, m_nCounts[KVN_RACKS]);
}

// With two DKCs per pair, DKC 5 gives 5 / 2 = 2. The divisor is held at 1 or more so that a model
// reporting 0 does not divide by zero; the other places that split a DKC number do the same and
// must stay in step with this.
int CWiringStatic::pairOf(const CConstData& unit) const
{
    return unit.m_Number / std::max<int>(1, m_pModel->GetDkcPerPair());
}

bool CWiringStatic::fits(const CConstData& unit) const
{
    const CConstCtrl& m = *m_pModel;
    switch (unit.kind()) {
    case KIND_DKC: return pairOf(unit) < m.GetCbxPairCount();
    case KIND_DRIVE_BOX:
        // Paths are numbered through all domains: 4 loops and 2 domains allow paths 0 to 7. The
        // tests for negative values matter because AddUnit casts path and depth to unsigned and
        // grows its vectors to fit them.
        return pairOf(unit) < m.GetCbxPairCount() && unit.m_Path >= 0 &&
               unit.m_Path < m.GetLoopCount() * m.GetDomainCount() && unit.m_Depth >= 0 &&
               unit.m_Depth < m.GetBoxesPerLoop();
    case KIND_KVN: return unit.m_Number < m.GetKvnCount();
    default: return false;
    }
}

// Drops all filed units, hub boxes included, and leaves null entries; AddUnit makes a module when
// the first unit of its pair arrives. It therefore has to run before the units are added, and a
// negative count is taken as 0.
void CWiringStatic::SizeModules(int pairs)
{
    m_Modules.clear();
    m_Modules.resize(static_cast<std::size_t>(std::max(0, pairs)));
    m_Kvns.clear();
}

// The vectors grow on demand and gaps are filled with null, so readers must test every entry. A
// second unit with the same place replaces the first.
void CWiringStatic::AddUnit(CConstData& unit)
{
    if (!fits(unit)) return;
    if (unit.kind() == KIND_KVN) {
        if (m_Kvns.size() <= unit.m_Number) m_Kvns.resize(unit.m_Number + 1u, nullptr);
        m_Kvns[unit.m_Number] = &unit;
        return;
    }
    const std::size_t pair = static_cast<std::size_t>(pairOf(unit));
    // The table may have been sized for fewer pairs than the model now reports, so passing fits is
    // not enough to index it.
    if (pair >= m_Modules.size()) return;
    if (!m_Modules[pair]) m_Modules[pair] = std::make_unique<ModuleInfo>();
    ModuleInfo& module = *m_Modules[pair];
    if (unit.kind() == KIND_DKC) {
        // The slot is the remainder of the division in pairOf: with two DKCs per pair, DKC 5 goes
        // to slot 1 of pair 2.
        const std::size_t at = unit.m_Number % std::max<int>(1, m_pModel->GetDkcPerPair());
        if (module.controllers.size() <= at) module.controllers.resize(at + 1, nullptr);
        module.controllers[at] = &unit;
        return;
    }
    const std::size_t path = static_cast<std::size_t>(unit.m_Path);
    if (module.paths.size() <= path) module.paths.resize(path + 1);
    if (!module.paths[path]) module.paths[path] = std::make_unique<PathInfo>();
    std::vector<CConstData*>& units = module.paths[path]->units;
    const std::size_t depth = static_cast<std::size_t>(unit.m_Depth);
    if (units.size() <= depth) units.resize(depth + 1, nullptr);
    units[depth] = &unit;
}

// Reverses the split made by AddUnit. The result is null for a negative number, a pair without a
// module or a slot that was not filled.
CConstData* CWiringStatic::findController(int dkc) const
{
    if (dkc < 0) return nullptr;
    const int n = std::max<int>(1, m_pModel->GetDkcPerPair());
    const std::size_t pair = static_cast<std::size_t>(dkc / n);
    if (pair >= m_Modules.size() || !m_Modules[pair]) return nullptr;
    const auto& controllers = m_Modules[pair]->controllers;
    const std::size_t at = static_cast<std::size_t>(dkc % n);
    return at < controllers.size() ? controllers[at] : nullptr;
}

// Negative arguments are rejected before the casts, which DrawBoxCables relies on when it asks for
// depth -1 above the first box of a path.
CConstData* CWiringStatic::boxAt(int pair, int path, int depth) const
{
    if (pair < 0 || path < 0 || depth < 0 || static_cast<std::size_t>(pair) >= m_Modules.size() || !m_Modules[pair])
        return nullptr;
    const auto& paths = m_Modules[pair]->paths;
    if (static_cast<std::size_t>(path) >= paths.size() || !paths[path]) return nullptr;
    const auto& units = paths[path]->units;
    return static_cast<std::size_t>(depth) < units.size() ? units[depth] : nullptr;
}

const CConstData* CWiringStatic::otherHalf(const CConstData& unit) const
{
    if (!isTwoHalfType(unit.m_Type) || m_pView == nullptr) return nullptr;
    return m_pView->OtherHalfOf(unit);
}

// With m_b2Ctl set, DKC 3 has cables on side 1 only and DKC 2 on side 0 only; otherwise both sides
// pass.
bool CWiringStatic::sideCabled(const CConstData& controller, int side) const
{
    return m_pModel->m_b2Ctl == 0 || side == (controller.m_Number & 1);
}

// The one place where cables are counted, so a caller that returns early for a missing end leaves
// the totals matching what was drawn. A cable between different racks counts in both the total and
// the rack counter.
void CWiringStatic::drawCable(platform::Canvas& dc, int penIndex, Point from, Point to, bool kvn, const CConstData& a,
                              const CConstData& b)
{
    const WiringPen pen = penAt(penIndex);
    dc.setPen(pen.colour, pen.width, pen.style);
    dc.drawLine(from, to);
    const bool racksDiffer = a.m_Rack != b.m_Rack;
    ++m_nCounts[kvn ? KVN_TOTAL : DB_TOTAL];
    if (racksDiffer) ++m_nCounts[kvn ? KVN_RACKS : DB_RACKS];
}

void CWiringStatic::DrawBoxCable(platform::Canvas& dc, int side, const CConstData& up, const CConstData& down)
{
    const std::optional<Point> from = m_pView->GetBoxConnectorPoint(up, side, true);
    const std::optional<Point> to = m_pView->GetBoxConnectorPoint(down, side, false);
    if (!from || !to) return;
    // The pen comes from the upper box: in selection mode, side 1, port 1 and CTL 0 give 32 + 8 +
    // 2 + 0 = 42, the solid pen of block 1, column 2.
    drawCable(dc, 32 * m_nDrawMode + 8 * side + 2 * up.m_Port + up.m_Ctl, *from, *to, false, up, down);
}

// The path's first box decides the controller port and the connector, while the controller
// supplies the cell's origin. Nothing is drawn or counted when the side is not cabled or either
// end has no position.
void CWiringStatic::DrawBackEndCable(platform::Canvas& dc, int side, const CConstData& controller,
                                     const CConstData& first)
{
    const CConstCtrl& m = *m_pModel;
    const int port = m.backEndPortOf(first);
    if (!sideCabled(controller, side) || port < 0) return;
    const std::int32_t* positions = m.GetBackEndPortPositions();
    const int cell = positions != nullptr ? positions[port] : -1;
    const pictures::Anchored connector = m_pView->GetPortRect1(first.m_Ctl);
    const std::optional<Point> origin = m_pView->GetCellOrigin(controller);
    const std::optional<Point> to = m_pView->GetBoxConnectorPoint(first, side, false);
    if (cell < 0 || cell > 7 || connector.x < 0 || !origin || !to) return;
    const pictures::Edges e = m_pView->GetBoxPosition(side, cell);
    // Adds three offsets: the controller's origin, the port cell within the controller and the
    // connector within the cell.
    const Point from = *origin + Point{e.left, e.top} + Point{connector.x, connector.y};
    drawCable(dc, 32 * m_nDrawMode + 8 * side + 2 * first.m_Port + first.m_Ctl, from, *to, false, controller, first);
}

void CWiringStatic::DrawPort2Cable(platform::Canvas& dc, int side, const CConstData& controller,
                                   const SelectionBytes& ctlSel, const CConstData& kvn, const SelectionBytes& kvnSel)
{
    const CConstCtrl& m = *m_pModel;
    if (!sideCabled(controller, side)) return;
    const std::int32_t* positions = m.GetPortPositions2();
    const int number = ctlSel.portNumber();
    // The number is checked against the port count before the table is read; a missing table or a
    // number past the end gives -1, which the test below turns away.
    const int cell = positions != nullptr && number < m.GetPortCount2() ? positions[number] : -1;
    const pictures::Anchored connector = m_pView->GetPortRect2(ctlSel.connector());
    const int hubSide = kvnSel.portNumber(), hubPort = kvnSel.connector();
    const std::optional<Point> origin = m_pView->GetCellOrigin(controller);
    const std::optional<Point> hubOrigin = m_pView->GetCellOrigin(kvn);
    // The limits on hubSide and hubPort protect the lookup in the port table below. They also mean
    // that DKC 5 with CTL 1, hub port 1 + 2 * 5 = 11, is the last one that gets a cable.
    if (cell < 0 || cell > 7 || connector.x < 0 || hubSide > 1 || hubPort > 11 || !origin || !hubOrigin) return;
    const pictures::Edges e = m_pView->GetBoxPosition(side, cell);
    const Point from = *origin + Point{e.left, e.top} + Point{connector.x, connector.y};
    const pictures::Anchored& port = m_pView->GetLineRect(hubSide).ports[hubPort];
    const Point to = *hubOrigin + Point{port.x, port.y};
    // LAN cables start at block 2, so they do not share pens with sides 0 and 1 of the drive-box
    // cables. In selection mode, connector 1, CTL 0 and number 1 give 32 + 16 + 8 + 0 + 1 = 57.
    const int pen = 32 * m_nDrawMode + 16 + 8 * ctlSel.connector() + 2 * ctlSel.ctl() + number;
    drawCable(dc, pen, from, to, true, controller, kvn);
}

// Both cells are outlined before any label is drawn, so a label stays on top where they overlap.
// Labels need a chosen connector; with only the port chosen, the outlines are all that appears.
void CWiringStatic::DrawLink(platform::Canvas& dc, const CConstData& a, const SelectionBytes& aSel, const CConstData* b,
                             const SelectionBytes& bSel)
{
    const auto outline = [&](const CConstData& u, const SelectionBytes& s) {
        if (!m_pView->GetCellOrigin(u)) return;
        const Rect r = m_pView->GetPortCellRect(u, s);
        dc.invertRect(r);
        dc.setPen(LINK_OUTLINE, 2);
        dc.setNoBrush();
        dc.drawRectangle(r);
    };
    outline(a, aSel);
    if (b != nullptr) outline(*b, bSel);
    if (!aSel.connectorChosen()) return;

    const auto label = [&](const CConstData& u, const SelectionBytes& s) {
        if (!m_pView->GetCellOrigin(u)) return;
        const Rect cell = m_pView->GetPortCellRect(u, s);
        const Rect connector = m_pView->GetConnectorRect(u, s);
        const bool right = m_pView->GetCableCount(u, s) == 2;
        const Rect box{right ? cell.right() + LABEL_GAP : cell.x - LABEL_GAP - LABEL_W, cell.y, LABEL_W, LABEL_H};
        // The shadow shifts towards the port cell and down, so its sideways direction depends on
        // which side the label is on.
        const Rect shadow{box.x + (right ? -SHADOW_SHIFT : SHADOW_SHIFT), box.y + SHADOW_SHIFT, LABEL_W, LABEL_H};
        dc.fillRect(shadow, LABEL_SHADOW);
        dc.fillRect(box, LABEL_FILL);
        dc.setPen(LABEL_FRAME, 1);
        dc.setNoBrush();
        dc.drawRectangle(box);
        dc.setTextColour(BLACK);
        dc.drawTextCentred(m_pView->GetPortLabel(u.m_Number, s.ctl(), s.portNumber(), s.connector()), box,
                           languageFont());
        // Where the connector lies within the cell that outline has inverted, this second
        // inversion restores its pixels and makes it stand out.
        dc.invertRect(connector);
        dc.setPen(LABEL_LINE, 1);
        // The line runs from the middle of the label's edge nearest the cell to the connector's
        // top corner on that same side.
        const Point from = right ? Point{box.x, box.y + LABEL_H / 2} : Point{box.right() - 1, box.y + LABEL_H / 2};
        const Point to = right ? Point{connector.right() - 1, connector.y} : Point{connector.x, connector.y};
        dc.drawLine(from, to);
    };
    label(a, aSel);
    if (b == nullptr) return;
    const int dkc = b->m_Number, ctl = bSel.ctl(), slot = bSel.portNumber();
    // The range tests come first so that the board table is not read outside its 6 by 2 by 4
    // entries. A partner slot without a board keeps its outline but gets no label.
    const bool hasBoard = dkc < 6 && ctl < 2 && slot < 4 && m_pModel->m_ChbKinds[dkc][ctl][slot] != 0;
    if (hasBoard) label(*b, bSel);
}

void CWiringStatic::DrawAll(platform::Canvas& dc)
{
    const int n = std::max<int>(1, m_pModel->GetDkcPerPair());
    for (const auto& module : m_Modules) {
        if (!module) continue;
        for (const auto& path : module->paths) {
            if (!path) continue;
            // Written as k + 1 < size because size - 1 would wrap round to a huge value for an
            // empty path.
            for (std::size_t k = 0; k + 1 < path->units.size(); ++k) {
                const CConstData* up = path->units[k];
                const CConstData* down = path->units[k + 1];
                if (up == nullptr || down == nullptr) continue;
                DrawBoxCable(dc, 0, *up, *down);
                DrawBoxCable(dc, 1, *up, *down);
            }
        }
        for (const auto& path : module->paths) {
            if (!path || path->units.empty() || path->units[0] == nullptr) continue;
            const CConstData& first = *path->units[0];
            // Paths are filed per pair, not per controller, so the first box's DKC number tells
            // which controller of the pair feeds the path.
            const std::size_t at = first.m_Number % n;
            const CConstData* controller = at < module->controllers.size() ? module->controllers[at] : nullptr;
            if (controller == nullptr) continue;
            DrawBackEndCable(dc, 0, *controller, first);
            DrawBackEndCable(dc, 1, *controller, first);
        }
        for (const CConstData* controller : module->controllers) {
            if (controller == nullptr) continue;
            for (std::size_t k = 0; k < m_Kvns.size(); ++k) {
                if (m_Kvns[k] == nullptr) continue;
                for (int l = 0; l < 2; ++l)
                    for (int c = 0; c < 2; ++c) {
                        // For DKC 2, hub box 0, CTL 1 and connector 1, cs.port is 0x01 and ks.port
                        // is 0x15: hub side 1, port 1 + 2 * 2 = 5. The connector number on the
                        // controller is also the side of the hub box. DrawControllerCables and
                        // DrawPort2Cables use the same pairing and must change together with this.
                        const SelectionBytes cs{static_cast<std::uint8_t>(k << 4 | c), static_cast<std::uint8_t>(l)};
                        const SelectionBytes ks{static_cast<std::uint8_t>(c << 4 | (l + 2 * controller->m_Number))};
                        DrawPort2Cable(dc, l, *controller, cs, *m_Kvns[k], ks);
                    }
            }
        }
    }
}

void CWiringStatic::DrawBoxCables(platform::Canvas& dc, const CConstData& box)
{
    const int n = std::max<int>(1, m_pModel->GetDkcPerPair());
    const int halves = isTwoHalfType(box.m_Type) ? 2 : 1;
    const CConstData* half = &box;
    // The count stops the loop after the second half, since asking that one for its other half
    // could lead back to the first and draw its cables twice.
    for (int h = 0; h < halves && half != nullptr; ++h, half = otherHalf(*half)) {
        const int pair = pairOf(*half);
        if (const CConstData* next = boxAt(pair, half->m_Path, half->m_Depth + 1)) {
            DrawBoxCable(dc, 0, *half, *next);
            DrawBoxCable(dc, 1, *half, *next);
        }
        // The previous box goes in as the upper end, so the cable keeps the pen and direction it
        // has in the full drawing.
        if (const CConstData* previous = boxAt(pair, half->m_Path, half->m_Depth - 1)) {
            DrawBoxCable(dc, 0, *previous, *half);
            DrawBoxCable(dc, 1, *previous, *half);
        }
        if (half->m_Depth == 0) {
            const CConstData* controller = findController(pair * n + half->m_Number % n);
            if (controller != nullptr) {
                DrawBackEndCable(dc, 0, *controller, *half);
                DrawBackEndCable(dc, 1, *controller, *half);
            }
        }
    }
}

// Narrows the cables step by step from the selection bytes: the kind of cell picks the cable
// family, then a chosen port, CTL or connector filters the loops. With no kind chosen, the
// visibility mask decides which families appear.
void CWiringStatic::DrawControllerCables(platform::Canvas& dc, const CConstData& controller)
{
    const CConstCtrl& m = *m_pModel;
    const SelectionBytes sel = SelectionBytes::of(controller);
    const int kind = sel.cellKind();
    const std::size_t pair = static_cast<std::size_t>(pairOf(controller));
    const ModuleInfo* module = pair < m_Modules.size() ? m_Modules[pair].get() : nullptr;

    if (module != nullptr && (kind == PORT_KIND_BACK_END || (kind == PORT_KIND_NONE && (m_nVisible & 1) != 0))) {
        // The starting values mean no filter: any port, both sides (bits 0 and 1) and any path. A
        // flag of 0x21, port chosen on CTL 1, sets sides to 2, so only side 1 is drawn.
        int onlyPort = -1, sides = 3, onlyPath = -1;
        if (sel.portChosen()) {
            onlyPort = sel.portNumber();
            sides = 1 << (sel.ctl() & 1);
        }
        if (sel.connectorChosen()) {
            sides = 1 << (sel.ctl() & 1);
            onlyPath = sel.extra;
        }
        // A path belongs to the whole pair, so boxes of the other controller have to be left out
        // here. A box without a back-end port is refused even when no port is chosen.
        const auto mine = [&](const CConstData* box) {
            if (box == nullptr || box->m_Number != controller.m_Number) return false;
            const int port = m.backEndPortOf(*box);
            return onlyPort >= 0 ? port == onlyPort : port >= 0;
        };
        for (std::size_t p = 0; p < module->paths.size(); ++p) {
            if (!module->paths[p] || (onlyPath >= 0 && static_cast<int>(p) != onlyPath)) continue;
            const auto& units = module->paths[p]->units;
            for (std::size_t k = 0; k + 1 < units.size(); ++k) {
                if (!mine(units[k]) || units[k + 1] == nullptr) continue;
                for (int s = 0; s < 2; ++s)
                    if (sides & (1 << s)) DrawBoxCable(dc, s, *units[k], *units[k + 1]);
            }
            if (!units.empty() && mine(units[0]))
                for (int s = 0; s < 2; ++s)
                    if (sides & (1 << s)) DrawBackEndCable(dc, s, controller, *units[0]);
        }
    }

    if (kind == PORT_KIND_LAN || (kind == PORT_KIND_NONE && (m_nVisible & 2) != 0)) {
        for (int i = 0; i < 2; ++i) {
            if (sel.ctlChosen() && i != sel.ctl()) continue;
            for (std::size_t j = 0; j < m_Kvns.size(); ++j) {
                // For a LAN cell the port number is the hub box number, so it is compared with the
                // index in m_Kvns.
                if (m_Kvns[j] == nullptr || (sel.portChosen() && static_cast<int>(j) != sel.portNumber())) continue;
                for (int k = 0; k < 2; ++k) {
                    if (sel.connectorChosen() && k != sel.connector()) continue;
                    const SelectionBytes cs{static_cast<std::uint8_t>(j << 4 | k), static_cast<std::uint8_t>(i)};
                    const SelectionBytes ks{static_cast<std::uint8_t>(k << 4 | (i + 2 * controller.m_Number))};
                    DrawPort2Cable(dc, i, controller, cs, *m_Kvns[j], ks);
                }
            }
        }
    }

    if (kind == PORT_KIND_CHB) {
        const int n = std::max<int>(1, m.GetDkcPerPair());
        // The partner is the next controller of the pair, wrapping at the end: with n = 2, DKC 5
        // gives 2 * 2 + (1 + 1) % 2 = 4. A controller alone in its pair is its own partner.
        const int partnerDkc =
            n == 1 ? controller.m_Number : static_cast<int>(pair) * n + (controller.m_Number % n + 1) % n;
        const CConstData* partner = partnerDkc == controller.m_Number ? &controller : findController(partnerDkc);
        SelectionBytes partnerSel = sel;
        // The partner port is on the opposite CTL when the controller partners itself, or when
        // m_b2Ctl leaves neighbouring DKCs with opposite CTLs. Only the low nibble changes, so the
        // chosen bits survive: 0x31 becomes 0x30.
        if (m.m_b2Ctl != 0 || n == 1)
            partnerSel.flag = static_cast<std::uint8_t>((sel.flag & 0xF0) | ((sel.ctl() & 1) ^ 1));
        DrawLink(dc, controller, sel, partner, partnerSel);
    }
}

// Works from the hub box back to the controllers, so the selection bytes are read the hub way:
// port number is the side and connector is the hub port.
void CWiringStatic::DrawPort2Cables(platform::Canvas& dc, const CConstData& kvn)
{
    const SelectionBytes sel = SelectionBytes::of(kvn);
    for (const auto& module : m_Modules) {
        if (!module) continue;
        for (const CConstData* controller : module->controllers) {
            if (controller == nullptr) continue;
            for (int c = 0; c < 2; ++c) {
                // Hub port 5 matches only DKC 2 with CTL 1, as 2 * 2 + 1 = 5.
                if (sel.connectorChosen() && sel.connector() != 2 * controller->m_Number + c) continue;
                for (int k = 0; k < 2; ++k) {
                    if (sel.portChosen() && k != sel.portNumber()) continue;
                    const SelectionBytes cs{static_cast<std::uint8_t>(kvn.m_Number << 4 | k),
                                            static_cast<std::uint8_t>(c)};
                    const SelectionBytes ks{static_cast<std::uint8_t>(k << 4 | (c + 2 * controller->m_Number))};
                    DrawPort2Cable(dc, c, *controller, cs, kvn, ks);
                }
            }
        }
    }
}

// With a unit selected the System column is not written and keeps the figures of the last full
// drawing.
void CWiringStatic::OnPaint(platform::Canvas& dc)
{
    const SelectedUnit& selected = m_pModel->m_Selected;
    ResetCounts();
    if (selected.kind == SelectedUnit::Kind::None) {
        m_nDrawMode = 0;
        DrawAll(dc);
        ShowSystemCounts();
    }
    // Clears what the full drawing counted, so that with nothing selected the selection column
    // shows zeros and not the system totals.
    ResetCounts();
    if (selected.kind == SelectedUnit::Kind::Unit && selected.unit != nullptr) {
        m_nDrawMode = 1;
        switch (selected.unit->kind()) {
        case KIND_DRIVE_BOX: DrawBoxCables(dc, *selected.unit); break;
        case KIND_DKC: DrawControllerCables(dc, *selected.unit); break;
        case KIND_KVN: DrawPort2Cables(dc, *selected.unit); break;
        default: break;
        }
    }
    ShowSelectionCounts();
}

} // namespace plugin
