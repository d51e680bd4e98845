/*
 * Lays out the racks as a grid of cells, composes the unit pictures once, and then turns clicks
 * into selection bytes and cell shading. OnInitialUpdate must run first, after SetModel: it
 * creates the drawing control, fills m_Cells and, through DrawController, m_PortTable. Clicks go
 * from OnLButtonUp to HitTestUnit, which reads m_PortTable and writes the choice into the unit,
 * and on to UpdateUnitShading, where shadingFor compares each other cell with that choice.
 * Selection and shading change only cell states, so OnDraw can paint the ready pictures without
 * composing them again.
 */
#include "plugin/common/wiring_view.h"

#include "platform/core/bitmap_font.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace plugin {

using platform::Point;
using platform::Rect;
using platform::Rgb;

namespace {

constexpr Rgb BLACK{0, 0, 0};
constexpr Rgb CHB_TEXT{0xFB, 0xFB, 0xFB};
constexpr Rgb CHB_TEXT_TYPE_4{0xDD, 0xDF, 0xDF};
constexpr int RACK_FRAME_WIDTH = 2;
constexpr unsigned BITMAP_STYLE = 0xE;
// Six DKCs with 32 labels each: 4 slots of 2 parities of 4 ports. GetPortLabel relies on this
// bound to stay inside its six-row tables.
constexpr int LABEL_COUNT = 192;

// Tests for zero or negative extent, so callers can skip a cell or port that has no area.
bool emptyEdges(pictures::Edges e)
{
    return e.right <= e.left || e.bottom <= e.top;
}

Rect toRect(pictures::Edges e, Point at)
{
    return {at.x + e.left, at.y + e.top, e.right - e.left, e.bottom - e.top};
}

// Right and bottom are exclusive: two rectangles sharing an edge never both claim a point, and
// empty edges contain none.
bool inside(pictures::Edges e, Point p)
{
    return p.x >= e.left && p.x < e.right && p.y >= e.top && p.y < e.bottom;
}

} // namespace

CWiringView::CWiringView() = default;
CWiringView::~CWiringView() = default;

bool CWiringView::IsOneDkcSystem() const
{
    return m_pModel->GetDkcPerPair() * m_pModel->GetCbxPairCount() == 1;
}

int CWiringView::chbTypeOf(int dkc, int ctl, int slot) const
{
    // The bounds keep odd unit data from indexing outside the kinds array. The 0 returned instead
    // makes DrawCableMarks draw nothing.
    if (dkc < 0 || dkc >= 6 || ctl < 0 || ctl >= 2 || slot < 0 || slot >= 4) return 0;
    return m_pModel->m_ChbKinds[dkc][ctl][slot];
}

// The rack and slot test here is what lets OnInitialUpdate dereference GetCell without a null
// check. The drawing control decides the remaining limits, so it must already exist.
bool CWiringView::inFigure(const CConstData& unit) const
{
    if (unit.m_Rack < 0 || unit.m_Rack >= GetRackCount() || unit.m_Slot < 0 || unit.m_Slot >= WIRING_SLOTS)
        return false;
    return m_pStatic->fits(unit);
}

void CWiringView::OnInitialUpdate()
{
    if (m_pModel == nullptr) throw std::logic_error("wiring view without a model");
    CConstCtrl& m = *m_pModel;
    // Created before the unit passes below, because inFigure asks it whether a unit fits.
    m_pStatic = CreateWiringStatic();
    m_pStatic->SetModel(m_pModel);
    m_pStatic->SetView(this);
    m_pStatic->SetDialog(m_pLink);
    m.m_Selected = {};
    m_pStatic->SizeModules(m.GetCbxPairCount());
    m_pStatic->CreatePens(-1);

    // A flat grid with one entry for each rack and slot, occupied or not; ten racks of 27 slots
    // give 270 entries. An entry without a unit keeps a null m_pUnit, which the loops over the
    // cells test for.
    m_Cells.assign(static_cast<std::size_t>(GetRackCount()) * WIRING_SLOTS, CUnitStatic{});
    // DrawController writes only the cells that hold a port, so records from an earlier layout
    // would stay clickable without this reset.
    for (auto& ctl : m_PortTable)
        for (auto& r : ctl) r = {};
    m_nKvnCells = 0;

    m_nRacks = m.GetShownRackCount();
    int tallest = 0;
    for (int i = 0; i < m_nRacks; ++i) tallest = std::max(tallest, m.typedRackHeight(i));
    int lastRack = -1;
    const UnitList* list = m.m_pUnitList.get();
    if (list != nullptr) {
        // The first pass only numbers the units and finds the last occupied rack. Placement needs
        // the base line, so it waits for a second pass.
        for (std::size_t i = 0; i < list->size(); ++i) {
            CConstData& u = *(*list)[i];
            u.m_Index = static_cast<std::int32_t>(i);
            const int kind = u.kind();
            if ((kind == KIND_DKC || kind == KIND_DRIVE_BOX || kind == KIND_KVN) && inFigure(u))
                lastRack = std::max(lastRack, static_cast<int>(u.m_Rack));
        }
    }
    // Two height units take 65 pixels and an odd one 33. A tallest rack of 5 gives 65 * 2 + 33 + 5
    // = 168, so the base line is 166. The width never falls below three racks, 999 pixels.
    m_Size = {std::max(3, lastRack + 1) * RACK_PITCH, 65 * (tallest / 2) + 33 * (tallest % 2) + 5};
    m_nBase = m_Size.h - 2;

    int topmost = m_Size.h;
    if (list != nullptr) {
        for (const auto& record : *list) {
            CConstData& u = *record;
            if (!inFigure(u)) continue;
            m_pStatic->AddUnit(u);
            CUnitStatic& cell = *GetCell(u.m_Rack, u.m_Slot);
            // A later unit at the same rack and slot becomes the second half. It is still known to
            // the drawing control, but the picture, position and tooltip remain those of the unit
            // listed first.
            if (cell.m_pUnit != nullptr) {
                cell.m_pUnit2 = &u;
                continue;
            }
            switch (u.kind()) {
            case KIND_DKC:
                cell.m_pUnit = &u;
                DrawController(cell);
                break;
            case KIND_DRIVE_BOX:
                cell.m_pUnit = &u;
                LoadBoxPicture(cell);
                break;
            case KIND_KVN:
                cell.m_pUnit = &u;
                LoadKvnPicture(cell);
                ++m_nKvnCells;
                break;
            // This continues the loop over the units, not just the switch: other kinds get no
            // picture and no position, and their cell stays empty.
            default: continue;
            }
            const int upos = std::max<int>(0, u.m_UPos);
            const int left = RACK_PITCH * u.m_Rack + 2;
            const int top = m_nBase - 65 * (upos / 2) - 32 * (upos % 2) - cell.m_Image.height() - 1;
            // Slots stay below 27, so 256 ids per rack cannot collide; rack 2, slot 5 becomes
            // 0x4205.
            cell.Create(left, top, -1, -1, BITMAP_STYLE, CELL_ID_BASE + 256 * u.m_Rack + u.m_Slot);
            cell.m_ToolTip = m.GetUnitCaption(u) + "/" + u.m_BoxCode;
            topmost = std::min(topmost, top);
        }
    }
    // If no cell was placed, topmost still equals the diagram height and the full height is
    // reported. A height of 168 with topmost 8 gives 162.
    m_nUsedHeight = topmost < m_Size.h ? m_Size.h - topmost + 2 : m_Size.h;
}

pictures::Edges CWiringView::GetBoxPosition(int ctl, int cell) const
{
    if (ctl < 0 || ctl > 1 || cell < 0 || cell > 7) return pictures::NO_CELL;
    return pictures::CONTROLLER_PORT_CELLS[ctl][cell];
}

// Loads the base picture first, then draws the ports onto it. m_PortTable is indexed by CTL and
// cell only, so the controllers share it: kind and number come from model-wide positions, but
// chbType is that of the controller drawn last.
void CWiringView::DrawController(CUnitStatic& cell)
{
    const CConstCtrl& m = *m_pModel;
    LoadControllerPicture(cell);
    const int dkc = cell.m_pUnit->m_Number;
    const std::int32_t* backEnd = m.GetBackEndPortPositions();
    const std::int32_t* lan = m.GetPortPositions2();
    const std::int32_t* chb = m.GetChbLabelOffsets();
    const auto valid = [](int c) { return c >= 0 && c < 8; };
    for (int b = 0; b < std::min<int>(m.GetCtlPerDkc(), 2); ++b) {
        // With m_b2Ctl set, a controller shows only the CTL matching the parity of its DKC number.
        // DKC 3 keeps CTL 1 and has the cells of CTL 0 blanked. HitTestUnit skips the same CTL.
        if (m.m_b2Ctl != 0 && b != (dkc & 1)) {
            for (int c = 0; c < 8; ++c) {
                const pictures::Edges e = GetBoxPosition(b, c);
                if (!emptyEdges(e)) cell.DrawImage(PNG_BLANK_CELL, IMAGE_OPAQUE, e.left, e.top);
            }
            continue;
        }
        for (int i = 0; i < m.GetBackEndPortCount(); ++i) {
            // A missing position table or a position outside 0..7 leaves the port undrawn and
            // unrecorded, so it cannot be clicked either.
            const int c = backEnd != nullptr ? backEnd[i] : -1;
            if (!valid(c)) continue;
            m_PortTable[b][c] = {PORT_KIND_BACK_END, i, 0};
            DrawBackEndPort(cell, b, c);
        }
        for (int i = 0; i < m.GetPortCount2(); ++i) {
            const int c = lan != nullptr ? lan[i] : -1;
            if (!valid(c)) continue;
            m_PortTable[b][c] = {PORT_KIND_LAN, i, 0};
            DrawPort2(cell, b, c);
        }
        for (int i = 0; i < m.GetChbCount(); ++i) {
            // Slot positions start at element 1, because element 0 is the parity offset that
            // GetPortLabel reads.
            const int c = chb != nullptr ? chb[i + 1] : -1;
            if (!valid(c)) continue;
            // Recorded even when the type is 0: no mark is drawn then, but a click on the cell
            // still counts as a port hit.
            m_PortTable[b][c] = {PORT_KIND_CHB, i, chbTypeOf(dkc, b, i)};
            DrawCableMarks(cell, b, c, m_PortTable[b][c]);
        }
    }
}

// Each type goes through its own virtual loader, so a derived view can replace a single picture.
// The exception for an unknown type leaves OnInitialUpdate with the layout unfinished.
void CWiringView::LoadBoxPicture(CUnitStatic& cell)
{
    switch (cell.m_pUnit->m_Type) {
    case TYPE_KVB: LoadKvbPicture(cell); break;
    case TYPE_KVQ: LoadKvqPicture(cell); break;
    case TYPE_KVE: LoadKvePicture(cell); break;
    case TYPE_KVF: LoadKvfPicture(cell); break;
    case TYPE_KVH: LoadKvhPicture(cell); break;
    case TYPE_KVJ: LoadKvjPicture(cell); break;
    case TYPE_KVK: LoadKvkPicture(cell); break;
    default: throw UserException();
    }
}

namespace {
// Replaces the whole cell image, so it must come before any DrawImage on that cell; earlier
// drawing would be lost.
void loadInto(CUnitStatic& cell, int id)
{
    LoadedImage image;
    CImageTool::LoadPngResource(image, id);
    cell.m_Image = std::move(image.pixels);
}
} // namespace

void CWiringView::LoadKvnPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KVN);
}
void CWiringView::LoadControllerPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_CONTROLLER);
}
void CWiringView::LoadKvbPicture(CUnitStatic& cell)
{
    // The low byte of the type is the offset from the first box picture. GetBoxConnectorPoint uses
    // the same byte to pick the connector geometry.
    loadInto(cell, PNG_KVB + (TYPE_KVB & 0xFF));
}
void CWiringView::LoadKvqPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KVB + (TYPE_KVQ & 0xFF));
}
void CWiringView::LoadKvePicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KVB + (TYPE_KVE & 0xFF));
}
void CWiringView::LoadKvfPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KVB + (TYPE_KVF & 0xFF));
}
void CWiringView::LoadKvhPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KVB + (TYPE_KVH & 0xFF));
}
void CWiringView::LoadKvjPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KVB + (TYPE_KVJ & 0xFF));
}
void CWiringView::LoadKvkPicture(CUnitStatic& cell)
{
    loadInto(cell, PNG_KVB + (TYPE_KVK & 0xFF));
}

void CWiringView::DrawBoxLabels(CUnitStatic& cell, Point position, int picture, int ctl, int cellIndex)
{
    cell.DrawImage(picture, IMAGE_OWN_KEY, position.x, position.y);
    const bool oneDkc = IsOneDkcSystem();
    if (!oneDkc) cell.DrawImage(PNG_DKC_NUMBER + cell.m_pUnit->m_Number, IMAGE_OWN_KEY, position.x, position.y);
    // CTL 1 labels lie 16 above those of CTL 0. Cell 3 of CTL 1 is 8480 + 16 + 3 = 8499, or 8512 +
    // 19 = 8531 in a one-DKC system.
    const int label = (oneDkc ? PNG_ONE_DKC_LABEL : PNG_CELL_LABEL) + (ctl != 0 ? 16 : 0) + cellIndex;
    cell.DrawImage(label, IMAGE_OWN_KEY, position.x, position.y);
}

void CWiringView::DrawBackEndPort(CUnitStatic& cell, int ctl, int index)
{
    const pictures::Edges e = GetBoxPosition(ctl, index);
    // The opaque port picture goes down first; drawn after the labels, it would cover them.
    cell.DrawImage(GetBackEndPortPictureBase() + 1, IMAGE_OPAQUE, e.left, e.top);
    DrawBoxLabels(cell, {e.left, e.top}, GetBackEndPortPictureBase(), ctl, index);
}

void CWiringView::DrawPort2(CUnitStatic& cell, int ctl, int index)
{
    const pictures::Edges e = GetBoxPosition(ctl, index);
    cell.DrawImage(PNG_LAN_PORT + 1, IMAGE_OPAQUE, e.left, e.top);
    DrawBoxLabels(cell, {e.left, e.top}, PNG_LAN_PORT, ctl, index);
}

void CWiringView::DrawCableMarks(CUnitStatic& cell, int ctl, int index, const PortRecord& record)
{
    const int type = record.chbType;
    if (type < 1 || type > 4) return;
    const pictures::Edges e = GetBoxPosition(ctl, index);
    cell.DrawImage(GetMarkPictureBase() + type, IMAGE_OPAQUE, e.left, e.top);
    DrawBoxLabels(cell, {e.left, e.top}, GetMarkPictureBase(), ctl, index);
    const int ports = type == 2 || type == 4 ? 2 : 4;
    // Type 4 keeps its two ports in rectangles 2 and 3, while their labels still count from 0: p =
    // 1 uses rectangle 3 and the label of port 1.
    const int first = type == 4 ? 2 : 0;
    for (int p = 0; p < ports; ++p) {
        pictures::Edges r = GetPortRect3(type, first + p).rect;
        if (emptyEdges(r)) continue;
        // Port rectangles are relative to the port cell; this moves them into the coordinates of
        // the controller picture.
        r = {r.left + e.left, r.top + e.top, r.right + e.left, r.bottom + e.top};
        drawPictureText(cell.m_Image, GetPortLabel(cell.m_pUnit->m_Number, ctl, record.number, p), r,
                        type == 4 ? CHB_TEXT_TYPE_4 : CHB_TEXT, type == 4);
    }
}

void CWiringView::drawPictureText(platform::Image& image, const std::string& text, pictures::Edges r, Rgb colour,
                                  bool clip)
{
    // A text 8 wide in a box from 10 to 30 starts at 10 + (20 - 8) / 2 = 16. A text wider than the
    // box starts left of it, and only clip keeps those pixels out.
    const int x = r.left + (r.right - r.left - platform::glyphTextWidth(text, 1)) / 2;
    const int y = r.top + (r.bottom - r.top - platform::GLYPH_HEIGHT) / 2;
    platform::drawGlyphs(text, x, y, 1, [&](int px, int py) {
        if (clip && !inside(r, {px, py})) return;
        image.set(px, py, {colour.r, colour.g, colour.b, 255});
    });
}

CWiringView::RackGeometry CWiringView::GetRackGeometry(int typeLow) const
{
    // Value-initialised, so a type outside 0..9 yields connectors at offset 0 rather than
    // indeterminate values.
    RackGeometry g{};
    if (typeLow < 0 || typeLow > 9) return g;
    for (int s = 0; s < 2; ++s)
        for (int h = 0; h < 2; ++h) g.at[s][h] = pictures::BOX_CONNECTORS[typeLow][s][h];
    return g;
}

pictures::Anchored CWiringView::GetPortRect1(int connector) const
{
    return connector >= 0 && connector < 2 ? pictures::PORT_CONNECTORS[connector] : pictures::NO_PORT;
}

// Reads the same table as GetPortRect1. HitTestUnit calls this one for LAN ports and the other for
// back-end ports, so an override can move one kind alone.
pictures::Anchored CWiringView::GetPortRect2(int connector) const
{
    return connector >= 0 && connector < 2 ? pictures::PORT_CONNECTORS[connector] : pictures::NO_PORT;
}

pictures::Anchored CWiringView::GetPortRect3(int type, int index) const
{
    if (type < 0 || type > 4 || index < 0 || index > 3) return pictures::NO_PORT;
    return pictures::CHB_PORT_RECTS[type][index];
}

std::string CWiringView::GetPortLabel(int dkc, int ctl, int slot, int port) const
{
    const std::int32_t* offsets = m_pModel->GetChbLabelOffsets();
    // An odd DKC under m_b2Ctl shows only CTL 1, yet its labels are counted as those of CTL 0.
    const int own = m_pModel->m_b2Ctl != 0 && (dkc & 1) != 0 ? 0 : ctl;
    // The remainder of a negative sum is negative in C++; adding 2 and reducing again keeps parity
    // at 0 or 1.
    const int parity = ((own + (offsets != nullptr ? offsets[0] : 0)) % 2 + 2) % 2;
    // DKC 1, CTL 1, slot 2, port 3 with offset 0 and m_b2Ctl clear gives 32 + 16 + 4 + 3 = 55.
    // That splits into d = 1, s = 2, par = 1, p = 3, so the label is "8F".
    const int index = 32 * dkc + 8 * slot + 4 * parity + port;
    if (dkc < 0 || slot < 0 || port < 0 || index < 0 || index >= LABEL_COUNT) return {};
    static const char* const DIGITS[6] = {"1357", "2468", "1357", "2468", "9BDF", "ACEG"};
    static const char* const LETTERS[6] = {"ABCDEFGH", "ABCDEFGH", "JKLMNPQR", "JKLMNPQR", "ABCDEFGH", "ABCDEFGH"};
    const int d = index / 32, s = (index / 8) % 4, par = (index / 4) % 2, p = index % 4;
    return {DIGITS[d][p], LETTERS[d][2 * s + par]};
}

const pictures::HubSide& CWiringView::GetLineRect(int side) const
{
    return pictures::HUB_LINE[side != 0 ? 1 : 0];
}

std::unique_ptr<CWiringStatic> CWiringView::CreateWiringStatic() const
{
    return std::make_unique<CWiringStatic>();
}

int CWiringView::GetCableCount(const CConstData&, const SelectionBytes& sel) const
{
    // The low bit of sel.cell is the parity of the cell index, since HitTestUnit packs the kind in
    // steps of 16.
    return 1 + (sel.cell & 1);
}

const CUnitStatic* CWiringView::GetCell(int rack, int slot) const
{
    if (rack < 0 || slot < 0 || rack >= GetRackCount() || slot >= WIRING_SLOTS) return nullptr;
    const std::size_t at = static_cast<std::size_t>(rack) * WIRING_SLOTS + slot;
    // The size check also covers calls before OnInitialUpdate, when the grid is still empty.
    return at < m_Cells.size() ? &m_Cells[at] : nullptr;
}

CUnitStatic* CWiringView::GetCell(int rack, int slot)
{
    return const_cast<CUnitStatic*>(static_cast<const CWiringView&>(*this).GetCell(rack, slot));
}

const CUnitStatic* CWiringView::FindCell(const CConstData& unit) const
{
    const CUnitStatic* cell = GetCell(unit.m_Rack, unit.m_Slot);
    // Matches by address, not by number or content, so a copy of a unit is not found.
    if (cell == nullptr || (cell->m_pUnit != &unit && cell->m_pUnit2 != &unit)) return nullptr;
    return cell;
}

const CConstData* CWiringView::OtherHalfOf(const CConstData& unit) const
{
    const CUnitStatic* cell = FindCell(unit);
    if (cell == nullptr) return nullptr;
    return cell->m_pUnit == &unit ? cell->m_pUnit2 : cell->m_pUnit;
}

std::optional<Point> CWiringView::GetCellOrigin(const CConstData& unit) const
{
    const CUnitStatic* cell = FindCell(unit);
    if (cell == nullptr) return std::nullopt;
    return Point{cell->m_Rect.x, cell->m_Rect.y};
}

Rect CWiringView::GetPortCellRect(const CConstData& unit, const SelectionBytes& sel) const
{
    // A unit without a cell is treated as lying at the origin; use GetCellOrigin to tell the two
    // cases apart.
    const Point at = GetCellOrigin(unit).value_or(Point{});
    return toRect(GetBoxPosition(sel.ctl(), sel.cellIndex()), at);
}

Rect CWiringView::GetConnectorRect(const CConstData& unit, const SelectionBytes& sel) const
{
    const Rect cell = GetPortCellRect(unit, sel);
    // sel.extra is read as a CHB type here, so the selection must be on a CHB port. For a back-end
    // connector HitTestUnit stores the result of SlotFromRecord in that byte.
    return toRect(GetPortRect3(sel.extra, sel.connector()).rect, {cell.x, cell.y});
}

std::optional<Point> CWiringView::GetBoxConnectorPoint(const CConstData& unit, int side, bool out) const
{
    const std::optional<Point> at = GetCellOrigin(unit);
    if (!at || side < 0 || side > 1 || unit.m_Half > 1) return std::nullopt;
    const pictures::BoxConnector c = GetRackGeometry(unit.m_Type & 0xFF).at[side][unit.m_Half];
    return out ? Point{at->x + c.outX, at->y + c.outY} : Point{at->x + c.inX, at->y + c.inY};
}

void CWiringView::repaint()
{
    if (m_pLink != nullptr) m_pLink->repaintView();
}

void CWiringView::OnDraw(platform::Canvas& canvas)
{
    canvas.fillRect({0, 0, m_Size.w, m_Size.h}, WIRING_BACKGROUND);
    canvas.setPen(BLACK, RACK_FRAME_WIDTH);
    canvas.setNoBrush();
    for (int i = 0; i < m_nRacks; ++i) {
        const int h = m_pModel->typedRackHeight(i);
        if (h <= 0) continue;
        const int bottom = m_nBase + 1;
        const int top = bottom - 65 * (h / 2) - (h % 2 != 0 ? 37 : 4);
        canvas.drawRectangle({RACK_PITCH * i, top, RACK_PITCH, bottom - top});
    }
    // Cells go over the rack frames, and the drawing control paints last so that its output lies
    // on top of the pictures.
    for (const CUnitStatic& cell : m_Cells)
        if (cell.m_pUnit != nullptr) cell.Paint(canvas);
    if (m_pStatic) m_pStatic->OnPaint(canvas);
}

std::string CWiringView::GetToolTipAt(Point p) const
{
    for (const CUnitStatic& cell : m_Cells)
        if (cell.m_pUnit != nullptr && cell.Contains(p)) return cell.m_ToolTip;
    return {};
}

// Takes a point relative to the cell's corner and packs the result into the unit's selection
// bytes. The return value reports controller ports only; a hit on a KVN leaves it false.
bool CWiringView::HitTestUnit(CConstData& unit, Point local)
{
    const CConstCtrl& m = *m_pModel;
    SelectionBytes sel = SelectionBytes::of(unit);
    // The high nibbles of the previous choice are dropped up front, so a click beside the ports
    // clears it.
    sel.cell &= 0x0F;
    sel.flag &= 0x0F;
    bool portHit = false;
    if (unit.m_Type == TYPE_DKC) {
        const int dkc = unit.m_Number;
        for (int i = 0; i < std::min<int>(m.GetCtlPerDkc(), 2) && !portHit; ++i) {
            if (m.m_b2Ctl != 0 && i != (dkc & 1)) continue;
            for (int j = 0; j < std::min<int>(m.GetPortCellCount(), 8); ++j) {
                const pictures::Edges cellEdges = GetBoxPosition(i, j);
                const PortRecord& record = m_PortTable[i][j];
                if (record.kind == PORT_KIND_NONE || !inside(cellEdges, local)) continue;
                portHit = true;
                sel.cell = static_cast<std::uint8_t>(record.kind * 16 + j);
                sel.flag = static_cast<std::uint8_t>(0x60 + i);
                // The port number goes in the high nibble and the connector in the low one: port
                // 2, connector 1 is 0x21. Until a connector is hit, the old low nibble stays.
                sel.port = static_cast<std::uint8_t>((record.number << 4) | (sel.port & 0x0F));
                const Point in{local.x - cellEdges.left, local.y - cellEdges.top};
                for (int k = 0; k < 4; ++k) {
                    int connector = k;
                    if (record.kind == PORT_KIND_BACK_END || record.kind == PORT_KIND_LAN) {
                        if (k > 1) break;
                        const pictures::Anchored r =
                            record.kind == PORT_KIND_BACK_END ? GetPortRect1(k) : GetPortRect2(k);
                        if (!inside(r.rect, in)) continue;
                    } else {
                        // Asked again for this DKC, because the chbType in the shared table may
                        // belong to another controller.
                        const int type = chbTypeOf(dkc, i, record.number);
                        if (!inside(GetPortRect3(type, k).rect, in)) continue;
                        // Folds rectangles 2 and 3 of type 4 back to connectors 0 and 1, the
                        // numbering DrawCableMarks uses for the labels.
                        connector = type == 2 || type == 4 ? (k & 1) : k;
                        sel.extra = static_cast<std::uint8_t>(type);
                    }
                    sel.port = static_cast<std::uint8_t>((sel.port & 0xF0) | connector);
                    sel.flag |= 0x10;
                    if (record.kind == PORT_KIND_BACK_END) {
                        // SlotFromRecord gets the unit, not sel, so the new bytes must be stored
                        // first. Its result is kept in extra, which shadingFor compares with the
                        // paths of the drive boxes.
                        sel.storeIn(unit);
                        sel.extra = m.SlotFromRecord(unit);
                    }
                    break;
                }
                break;
            }
        }
    } else if (unit.m_Type == TYPE_KVN) {
        for (int i = 0; i < 2; ++i) {
            const pictures::HubSide& side = GetLineRect(i);
            if (!inside(side.rect, local)) continue;
            sel.port = static_cast<std::uint8_t>((i << 4) | (sel.port & 0x0F));
            sel.flag |= 0x20;
            for (int j = 0; j < 12; ++j) {
                // Unlike controller connectors, these rectangles are relative to the whole
                // picture, not to the side. Side 1, port 11 becomes 0x1B; a hit beside the ports
                // sets only the 0x20 flag.
                if (!inside(side.ports[j].rect, local)) continue;
                sel.port = static_cast<std::uint8_t>((i << 4) | j);
                sel.flag |= 0x10;
                break;
            }
            break;
        }
    }
    sel.storeIn(unit);
    return portHit;
}

void CWiringView::OnLButtonUp(Point p)
{
    for (CUnitStatic& cell : m_Cells) {
        if (cell.m_pUnit == nullptr || !cell.Contains(p)) continue;
        CConstData& unit = *cell.m_pUnit;
        // The selection bytes must be written before the shading, which reads them. Only the
        // cell's first unit is selected; shadingFor finds a second half through OtherHalfOf. A
        // click outside the cells changes nothing.
        const bool portHit = HitTestUnit(unit, {p.x - cell.m_Rect.x, p.y - cell.m_Rect.y});
        m_pModel->m_Selected = {SelectedUnit::Kind::Unit, &unit};
        UpdateUnitShading(unit, portHit);
        return;
    }
}

std::uint16_t CWiringView::shadingFor(const CConstData& x, const CConstData& u) const
{
    const CConstCtrl& m = *m_pModel;
    const SelectionBytes sel = SelectionBytes::of(u);
    // At least 1, because pairOf divides by it. With two DKCs per pair, DKCs 2 and 3 both fall in
    // pair 1.
    const int n = std::max<int>(1, m.GetDkcPerPair());
    const auto pairOf = [n](const CConstData& unit) { return unit.m_Number / n; };
    const CConstData* x2 = OtherHalfOf(x);
    const CConstData* u2 = OtherHalfOf(u);
    const auto eitherX = [&](auto&& test) { return test(x) || (x2 != nullptr && test(*x2)); };
    switch (x.kind()) {
    case KIND_DKC:
        // Only a box at depth 0 lights the controllers of its pair; for a deeper box they fall
        // through to dimmed.
        if (u.isDriveBox() && u.m_Depth == 0) return pairOf(x) == pairOf(u) ? SHADE_NORMAL : SHADE_DIMMED;
        if (u.kind() == KIND_DKC && sel.cellKind() == PORT_KIND_CHB)
            return pairOf(x) == pairOf(u) ? SHADE_NORMAL : SHADE_DIMMED;
        // Two neighbouring hub ports belong to one DKC: port 5 gives 5 >> 1 = 2. With no connector
        // chosen, the controllers all stay normal.
        if (u.kind() == KIND_KVN)
            return !sel.connectorChosen() || ((sel.port >> 1) & 7) == x.m_Number ? SHADE_NORMAL : SHADE_DIMMED;
        return SHADE_DIMMED;
    case KIND_DRIVE_BOX:
        if (u.kind() == KIND_KVN || pairOf(x) != pairOf(u)) return SHADE_DIMMED;
        if (u.isDriveBox()) {
            const auto onPath = [&](const CConstData& a) {
                return a.m_Path == u.m_Path || (u2 != nullptr && a.m_Path == u2->m_Path);
            };
            // Lights the direct neighbours along a path, one depth up or down. Either half of
            // either box may supply the matching path.
            if (std::abs(x.m_Depth - u.m_Depth) == 1 && eitherX(onPath)) return SHADE_NORMAL;
            if (x.m_Depth == u.m_Depth && m.GetUnitDomain(x) == m.GetUnitDomain(u)) return SHADE_SAME_DEPTH;
            return SHADE_DIMMED;
        }
        if (u.kind() == KIND_DKC) {
            // The choice narrows in steps: a connector lights the boxes on its path, a back-end
            // port cell those on that port, and no port at all those of the DKC. LAN and CHB ports
            // reach the final return and dim the boxes.
            if (sel.cellKind() == PORT_KIND_BACK_END && sel.connectorChosen())
                return eitherX([&](const CConstData& a) { return a.m_Path == sel.extra; }) ? SHADE_NORMAL
                                                                                           : SHADE_DIMMED;
            if (sel.cellKind() == PORT_KIND_BACK_END)
                return eitherX([&](const CConstData& a) {
                    return a.m_Number == u.m_Number && m.backEndPortOf(a) == sel.portNumber();
                })
                           ? SHADE_NORMAL
                           : SHADE_DIMMED;
            if (sel.cellKind() == PORT_KIND_NONE)
                return eitherX([&](const CConstData& a) { return a.m_Number == u.m_Number; }) ? SHADE_NORMAL
                                                                                              : SHADE_DIMMED;
        }
        return SHADE_DIMMED;
    case KIND_KVN:
        // LAN port n lights only KVN n, and other port kinds dim the hubs; a controller with no
        // port chosen lights them all.
        if (u.kind() == KIND_DKC && sel.cellKind() != PORT_KIND_NONE)
            return sel.cellKind() == PORT_KIND_LAN && sel.portNumber() == x.m_Number ? SHADE_NORMAL : SHADE_DIMMED;
        if (u.kind() == KIND_DKC) return SHADE_NORMAL;
        return SHADE_DIMMED;
    default: return SHADE_DIMMED;
    }
}

void CWiringView::UpdateUnitShading(CConstData& unit, bool portHit)
{
    for (CUnitStatic& cell : m_Cells) {
        if (cell.m_pUnit == nullptr) continue;
        if (cell.m_pUnit == &unit)
            cell.m_nState = unit.isDriveBox() ? SHADE_CLICKED : SHADE_NORMAL;
        else
            cell.m_nState = shadingFor(*cell.m_pUnit, unit);
    }
    repaint();
    if (m_pLink != nullptr)
        m_pLink->checkDkcButton(unit.kind() == KIND_DKC && !portHit ? BUTTON_DKC_0 + 16 * unit.m_Number : 0);
}

void CWiringView::SelectDkc(int n)
{
    CConstData* controller = m_pStatic->findController(n);
    const CConstData* chosen = controller;
    if (controller != nullptr) {
        m_pModel->m_Selected = {SelectedUnit::Kind::Unit, controller};
        controller->m_Select[2] &= 0x0F;
        controller->m_Select[1] &= 0x0F;
    } else {
        m_pModel->m_Selected = {SelectedUnit::Kind::DkcWithoutController, nullptr};
        m_StandIn = CConstData{};
        m_StandIn.m_Type = TYPE_DKC;
        m_StandIn.m_Number = MISSING_DKC;
        chosen = &m_StandIn;
    }
    for (CUnitStatic& cell : m_Cells) {
        const CConstData* x = cell.m_pUnit;
        if (x == nullptr) continue;
        switch (x->kind()) {
        case KIND_DKC: cell.m_nState = x == chosen ? SHADE_NORMAL : SHADE_DIMMED; break;
        case KIND_KVN: cell.m_nState = controller != nullptr ? SHADE_NORMAL : SHADE_DIMMED; break;
        case KIND_DRIVE_BOX: {
            const CConstData* x2 = cell.m_pUnit2;
            // A shared box stays lit if either of its halves belongs to the DKC.
            const bool mine = x->m_Number == chosen->m_Number || (x2 != nullptr && x2->m_Number == chosen->m_Number);
            cell.m_nState = mine ? SHADE_NORMAL : SHADE_DIMMED;
            break;
        }
        default: cell.m_nState = SHADE_DIMMED; break;
        }
    }
    repaint();
}

void CWiringView::SelectAllDkcs()
{
    m_pModel->m_Selected = {};
    for (CUnitStatic& cell : m_Cells) cell.m_nState = SHADE_NORMAL;
    repaint();
}

std::unique_ptr<CWiringView> CreateWiringView()
{
    return std::make_unique<CWiringView>();
}

platform::Point ScrollByKey(int keyCode, bool alt, Point position, platform::Size range, bool hasHorizontal,
                            bool hasVertical)
{
    // A range of 500 gives a page of 50 and a line of 5. The floor of 10 for short ranges keeps
    // the line step at 1 instead of rounding to 0.
    const auto page = [](int r) { return r < 110 ? 10 : r / 10; };
    const int pageX = page(range.w), pageY = page(range.h);
    int dx = 0, dy = 0;
    switch (keyCode) {
    // The conditional picks the variable to assign, so Alt turns paging sideways. The arrow keys
    // ignore Alt.
    case KEY_PAGE_UP: (alt ? dx : dy) = -(alt ? pageX : pageY); break;
    case KEY_PAGE_DOWN: (alt ? dx : dy) = alt ? pageX : pageY; break;
    case KEY_LEFT: dx = -(pageX / 10); break;
    case KEY_RIGHT: dx = pageX / 10; break;
    case KEY_UP: dy = -(pageY / 10); break;
    case KEY_DOWN: dy = pageY / 10; break;
    default: break;
    }
    Point next = position;
    // std::clamp needs its upper bound not below the lower, hence the max for a negative range. An
    // axis that does not move is returned unchanged, even if it lies outside the range.
    if (hasHorizontal && dx != 0) next.x = std::clamp(position.x + dx, 0, std::max(0, range.w));
    if (hasVertical && dy != 0) next.y = std::clamp(position.y + dy, 0, std::max(0, range.h));
    return next;
}

} // namespace plugin
