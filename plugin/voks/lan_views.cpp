/*
 * Builds and runs the two LAN panes, the front view of the hub boxes and the rear view of the
 * controllers. Initialisation copies the model's units, orders the copies by rack position, gives
 * each a cell and then overwrites the copy's rack and slot with its place in the pane, which later
 * lookups rely on. A click writes the chosen port or CTL into the copy's selection bytes, makes
 * that copy the model's selected unit and recomputes the shading of both linked panes. Drawing
 * goes from background to cells to captions, with the drawing control's cables and marks last.
 */
#include "plugin/voks/lan_views.h"

#include "plugin/common/const_ctrl.h"
#include "plugin/common/image_tool.h"
#include "plugin/common/library.h"
#include "resources/pictures/picture_geometry.h"

#include <algorithm>

namespace plugin {

using platform::Canvas;
using platform::Point;
using platform::Rect;

namespace {

constexpr int FRONT_PANEL_PICTURE = 8257;
constexpr int CONTROLLER_PICTURE = 8448;
// Base number: the DKC's number is added, so DKC 3 uses picture 8467. The two CTL label bases
// below take the port cell's index, 0 to 7, in the same way.
constexpr int DKC_NUMBER_PICTURE = 8464;
constexpr int CTL0_LABEL_PICTURE = 8480, CTL1_LABEL_PICTURE = 8496;
constexpr int BACK_END_LABEL = 8576, BACK_END_PORT = 8577;
constexpr int PORT2_LABEL = 8592, PORT2_PORT = 8593;
constexpr int CHB_LABEL = 8608, CHB_TYPE1 = 8609, CHB_TYPE2 = 8610;
constexpr unsigned BITMAP_STYLE = 0xE;
constexpr int FRONT_PLACE_STEP = 66, FRONT_BOTTOM = 21;
constexpr int REAR_ENTRY_STEP = 130, REAR_BOTTOM = 15;
constexpr int CELL_LEFT = 4;
constexpr int SHOWN = 255, DIMMED = 80;
constexpr platform::Rgb CAPTION_TEXT{255, 255, 255};

// Port cells of the controller picture: four columns, two rows per CTL.
constexpr int PORT_CELL_X[4] = {42, 95, 183, 236};
// Indexed [ctl][row]. CTL 1 occupies the upper half of the picture and CTL 0 the lower, 64 pixels
// further down.
constexpr int PORT_CELL_Y[2][2] = {{68, 98}, {4, 34}};
constexpr int PORT_CELL_W = 51, PORT_CELL_H = 28;

// Rect holds a width and height, while the tables here give right and bottom edges: 41, 67, 287,
// 127 becomes a 246 by 60 rectangle at (41, 67).
constexpr Rect edges(int left, int top, int right, int bottom)
{
    return {left, top, right - left, bottom - top};
}

// A CTL's rear LAN port where the controller picture has it.
constexpr Rect lanPort(int ctl, int port)
{
    const pictures::Edges e = pictures::CONTROLLER_LAN_PORTS[ctl][port];
    return edges(e.left, e.top, e.right, e.bottom);
}

// Indexed by CTL, in coordinates of the controller picture and not of the pane. The two areas do
// not overlap, so a point falls in one CTL at most.
constexpr RearPortRecord REAR_PORTS[2] = {
    {edges(41, 67, 287, 127), {{lanPort(0, 0), {169, 108}}, {lanPort(0, 1), {169, 116}}}},
    {edges(41, 3, 287, 63), {{lanPort(1, 0), {169, 44}}, {lanPort(1, 1), {169, 52}}}},
};

// Left and top edges count as inside, right and bottom do not, so rectangles that touch never both
// claim a point.
bool inside(Rect r, Point p)
{
    return p.x >= r.x && p.y >= r.y && p.x < r.right() && p.y < r.bottom();
}

// The hub port under a point of the panel, if the point is in the port block.
HubPort portAt(const FrontPanelLayout& layout, Point at)
{
    // The point must be relative to the panel picture. A point in the block but between the ports
    // falls through the loops and also yields a port that is not found.
    if (!inside(layout.block, at)) return {};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 4; ++column)
            if (inside(layout.ports[row][column].rect, at)) return {row, column};
    return {};
}

// Whether a lies higher in the racks than b: a greater rack, or the same rack and a greater slot.
bool higher(const CConstData& a, const CConstData& b)
{
    // Strict on purpose: two units at the same position are not higher than each other, which
    // std::stable_sort requires of its ordering.
    return a.m_Rack > b.m_Rack || (a.m_Rack == b.m_Rack && a.m_Slot > b.m_Slot);
}

// A copy of a unit for a pane, with no choice in its selection bytes.
std::unique_ptr<CConstData> paneCopy(const CConstData& unit)
{
    // The panes rewrite rack, slot and selection bytes, so they work on a copy and the unit in the
    // model's list keeps its real position.
    auto copy = std::make_unique<CConstData>(unit);
    std::fill(std::begin(copy->m_Select), std::end(copy->m_Select), 0);
    return copy;
}

std::string toolTipOf(const CConstCtrl& model, const CConstData& unit)
{
    return model.GetUnitCaption(unit) + "/" + unit.m_BoxCode;
}

const CConstData* selectedUnit(const CConstCtrl& model)
{
    // Null for any other kind of selection, which both shading methods treat as nothing selected.
    // A unit selected by a click is a pane's copy, so comparing addresses identifies its cell.
    return model.m_Selected.kind == SelectedUnit::Kind::Unit ? model.m_Selected.unit : nullptr;
}

platform::Image loadPicture(int id)
{
    LoadedImage image;
    CImageTool::LoadPngResource(image, id);
    // The explicit move matters because a member of a local object is not moved implicitly on
    // return; without it the pixels would be copied.
    return std::move(image.pixels);
}

} // namespace

platform::FontSpec lanCaptionFont()
{
    // A scale of zero or less counts as 100, which also keeps the division valid. The size shrinks
    // as the scale grows: 90 at 100 percent, 60 at 150.
    const int scale = PluginScalePercent > 0 ? PluginScalePercent : 100;
    return {PluginLanguage == 1 ? "Courier New" : "MS Gothic", 9000 / scale};
}

// Centres the text over or under the cell with a gap of 2 pixels. With a cell at x 4 that is 300
// wide and a fitted text 100 wide, the text starts at 4 + 200 / 2 = 104.
void drawCellCaption(Canvas& canvas, const CUnitStatic& cell, const std::string& text, bool above,
                     const platform::FontSpec& font)
{
    // The font has to be set before the text is measured, since the height fixes where the
    // caption's room begins.
    canvas.setFont(font);
    const int height = canvas.textExtent(text).h;
    const platform::Rect room{cell.m_Rect.x, above ? cell.m_Rect.y - height - 2 : cell.m_Rect.bottom() + 2,
                              cell.m_Rect.w, height};
    const platform::Size size = canvas.fitText(text, font, room);
    canvas.drawText(text, {cell.m_Rect.x + (cell.m_Rect.w - size.w) / 2, room.y});
}

// The front pane.

CLanFrontView::CLanFrontView(CConstCtrl& model, const LanFigureOptions& options)
    : m_Model(model), m_Options(options), m_Font(lanCaptionFont())
{}

CLanFrontView::~CLanFrontView() = default;

void CLanFrontView::LoadPanelPicture(CUnitStatic& cell)
{
    cell.m_Image = loadPicture(FRONT_PANEL_PICTURE);
}

const FrontPanelLayout& CLanFrontView::GetPanelLayout() const
{
    return frontPanelLayout();
}

std::unique_ptr<CLanFrontStatic> CLanFrontView::CreateFrontStatics()
{
    return std::make_unique<CLanFrontStatic>(m_Model, *this, m_Options);
}

// Places count upwards from the bottom of the form. With a form 400 high and a picture 40 high,
// place 0 has its top at 400 - 40 - 21 = 339 and place 1 at 273.
int CLanFrontView::placeTop(int place, int pictureHeight) const
{
    return m_FormSize.h - FRONT_PLACE_STEP * place - pictureHeight - FRONT_BOTTOM;
}

int CLanFrontView::linkMeetingY() const
{
    // Both places are computed with one picture height, so the result exists even when just one
    // cell is filled. With the tops 339 and 273 it is 306.
    const int h = m_HasCell[0] ? m_Cells[0].m_Image.height() : m_Cells[1].m_Image.height();
    return (placeTop(0, h) + placeTop(1, h)) / 2;
}

void CLanFrontView::OnInitialUpdate()
{
    m_Font = lanCaptionFont();
    // Created before the units are gathered, because the DKC mask and each placed copy are handed
    // to it further down.
    m_pStatic = CreateFrontStatics();
    const std::size_t kvns = std::min<std::size_t>(m_Model.GetKvnCount(), m_Units.size());
    unsigned dkcs = 0;
    for (const auto& unit : *m_Model.m_pUnitList) {
        if (!unit) continue;
        // The mask has one bit per DKC number, so DKCs 0 and 3 give 9. Numbers from 32 up are left
        // out because the shift would be undefined for a 32-bit value.
        if (unit->kind() == KIND_DKC && unit->m_Number < 32) dkcs |= 1u << unit->m_Number;
        // A box numbered past the model's hub boxes has no place in the figure.
        if (unit->m_Type == TYPE_KVN && unit->m_Number < kvns && !m_Units[unit->m_Number])
            m_Units[unit->m_Number] = paneCopy(*unit);
    }
    m_pStatic->SetDkcsPresent(dkcs);
    // The place follows the racks; the drawing control takes the copies by number.
    std::vector<CConstData*> order;
    for (auto& u : m_Units)
        if (u) order.push_back(u.get());
    // Lowest box first, so the lowest gets place 0 at the bottom. This must finish before the loop
    // below overwrites the rack and slot that the comparison reads.
    std::stable_sort(order.begin(), order.end(),
                     [](const CConstData* a, const CConstData* b) { return higher(*b, *a); });
    for (std::size_t j = 0; j < order.size(); ++j) {
        CConstData& copy = *order[j];
        CUnitStatic& cell = m_Cells[j];
        // The picture is loaded first because its height is needed for the cell's top.
        LoadPanelPicture(cell);
        const int place = static_cast<int>(j);
        cell.Create(CELL_LEFT, placeTop(place, cell.m_Image.height()), -1, -1, BITMAP_STYLE, LAN_CELL_ID + place);
        cell.m_pUnit = &copy;
        cell.m_ToolTip = toolTipOf(m_Model, copy);
        m_HasCell[j] = true;
        copy.m_Rack = 0;
        copy.m_Slot = static_cast<std::int16_t>(j);
        m_pStatic->SetUnit(&copy);
    }
    UpdateUnitShading();
}

// Finds a cell through the slot that initialisation stored in the copy. The address check rejects
// a unit that is not this pane's copy, whose slot would be a real rack position.
const CUnitStatic* CLanFrontView::cellOf(const CConstData& box) const
{
    if (box.m_Slot < 0 || box.m_Slot > 1 || !m_HasCell[box.m_Slot]) return nullptr;
    const CUnitStatic& cell = m_Cells[box.m_Slot];
    return cell.m_pUnit == &box ? &cell : nullptr;
}

bool CLanFrontView::isShown(int place) const
{
    // The first test also guards the next line, as a place without a cell has no unit to read. KVN
    // #1 appears only with SVP duplication; other boxes do not depend on the option.
    if (place < 0 || place > 1 || !m_HasCell[place]) return false;
    return m_Cells[place].m_pUnit->m_Number != 1 || m_Options.IsSvpDuplicationChecked();
}

int CLanFrontView::cellAt(Point p) const
{
    // Hidden boxes are skipped, so they take neither clicks nor tool tips although their cells
    // exist.
    for (int j = 0; j < 2; ++j)
        if (isShown(j) && m_Cells[j].Contains(p)) return j;
    return -1;
}

void CLanFrontView::UpdateUnitShading()
{
    const CConstData* s = selectedUnit(m_Model);
    const bool svp = m_Options.IsSvpDuplicationChecked();
    for (int j = 0; j < 2; ++j) {
        if (!m_HasCell[j]) continue;
        CUnitStatic& cell = m_Cells[j];
        const CConstData& k = *cell.m_pUnit;
        int shade = SHOWN;
        if (s == nullptr || s == &k) {
            shade = SHOWN;
        } else if (s->kind() == KIND_DKC) {
            // Without a chosen CTL the DKC decides which boxes stay lit. With one, and with SVP
            // duplication, only the box whose number equals the CTL's does: choosing CTL 1 dims
            // KVN #0.
            if (!lansel::hasChosenCtl(*s))
                shade = IsKvnHidden(k.m_Number, s->m_Number, m_Options) ? DIMMED : SHOWN;
            else
                shade = svp && lansel::chosenCtl(*s) != k.m_Number ? DIMMED : SHOWN;
        } else if (s->m_Type == TYPE_KVN) {
            // Here the other box is the selected one. This box stays lit for a selected link port,
            // is dimmed for a DKC port, and follows the SVP option when no port is chosen.
            if (!lansel::hasHubPort(*s))
                shade = svp ? SHOWN : DIMMED;
            else
                shade = lansel::hasDkcPort(*s) ? DIMMED : SHOWN;
        }
        cell.m_nState = static_cast<std::uint16_t>(shade);
    }
}

void CLanFrontView::OnDraw(Canvas& canvas)
{
    canvas.fillRect({0, 0, m_PaneSize.w, m_PaneSize.h}, m_Background);
    for (int j = 0; j < 2; ++j)
        if (isShown(j)) m_Cells[j].Paint(canvas);
    canvas.setTextColour(CAPTION_TEXT);
    for (int j = 0; j < 2; ++j)
        if (isShown(j))
            drawCellCaption(canvas, m_Cells[j], m_Model.GetUnitCaption(*m_Cells[j].m_pUnit), j == 1, m_Font);
    if (m_pStatic) m_pStatic->Paint(canvas);
}

bool CLanFrontView::OnLButtonUp(Point p)
{
    const int j = cellAt(p);
    if (j < 0) return false;
    CUnitStatic& cell = m_Cells[j];
    CConstData& unit = *cell.m_pUnit;
    // Clearing comes before the port test, so a click on the box outside its ports selects the box
    // as a whole and drops an earlier port.
    lansel::clearChoice(unit);
    const Point at{p.x - cell.m_Rect.x, p.y - cell.m_Rect.y};
    const FrontPanelLayout& layout = GetPanelLayout();
    if (const HubPort port = portAt(layout, at); port.found()) {
        const HubPortEntry& e = layout.ports[port.row][port.column];
        // A port that is not a DKC port leaves the port byte's low nibble as it was. A DKC port in
        // row 1, column 2 serving DKC 3 gives flag 0x71 and port byte 0x23.
        int low = unit.m_Select[lansel::PORT] & 0x0F;
        int flag = 0x60 + port.row;
        if (e.kind == HUB_PORT_DKC) {
            flag |= lansel::CONNECTOR;
            low = e.value & 0x0F;
        }
        unit.m_Select[lansel::PORT] = static_cast<std::uint8_t>(port.column << 4 | low);
        unit.m_Select[lansel::FLAG] = static_cast<std::uint8_t>(flag);
    }
    // The model receives a pointer to a copy this view owns, so the copy must live as long as it
    // is selected.
    m_Model.m_Selected = {SelectedUnit::Kind::Unit, &unit};
    UpdateUnitShading();
    if (m_pOtherView) m_pOtherView->UpdateUnitShading();
    return true;
}

std::string CLanFrontView::toolTipAt(Point p) const
{
    const int j = cellAt(p);
    return j < 0 ? std::string() : m_Cells[j].m_ToolTip;
}

// The rear pane.

CLanRearView::CLanRearView(CConstCtrl& model, const LanFigureOptions& options)
    : m_Model(model), m_Options(options), m_Font(lanCaptionFont())
{}

CLanRearView::~CLanRearView() = default;

Rect CLanRearView::GetBoxPosition(int ctl, int cell) const
{
    // Cells run 0 to 3 in the CTL's upper row and 4 to 7 in the lower. CTL 1, cell 6 is column 2,
    // row 1, at (183, 34). An index out of range gives an empty rectangle.
    if (ctl < 0 || ctl > 1 || cell < 0 || cell > 7) return {};
    return {PORT_CELL_X[cell % 4], PORT_CELL_Y[ctl][cell / 4], PORT_CELL_W, PORT_CELL_H};
}

// Lays three pictures on the same spot: the given label, the DKC number and the CTL's cell label.
// The cell's unit must be set beforehand, as its number selects the second one.
void CLanRearView::DrawBoxLabels(CUnitStatic& cell, Point position, int picture, int ctl, int cellIndex)
{
    cell.DrawImage(picture, IMAGE_OWN_KEY, position.x, position.y);
    cell.DrawImage(DKC_NUMBER_PICTURE + cell.m_pUnit->m_Number, IMAGE_OWN_KEY, position.x, position.y);
    cell.DrawImage((ctl == 0 ? CTL0_LABEL_PICTURE : CTL1_LABEL_PICTURE) + cellIndex, IMAGE_OWN_KEY, position.x,
                   position.y);
}

void CLanRearView::DrawBackEndPort(CUnitStatic& cell, int ctl, int cellIndex)
{
    const Rect r = GetBoxPosition(ctl, cellIndex);
    // The opaque port picture goes down first; drawn later it would cover the labels.
    cell.DrawImage(BACK_END_PORT, IMAGE_OPAQUE, r.x, r.y);
    DrawBoxLabels(cell, {r.x, r.y}, BACK_END_LABEL, ctl, cellIndex);
}

void CLanRearView::DrawPort2(CUnitStatic& cell, int ctl, int cellIndex)
{
    const Rect r = GetBoxPosition(ctl, cellIndex);
    cell.DrawImage(PORT2_PORT, IMAGE_OPAQUE, r.x, r.y);
    DrawBoxLabels(cell, {r.x, r.y}, PORT2_LABEL, ctl, cellIndex);
}

void CLanRearView::DrawChbMark(CUnitStatic& cell, int ctl, int cellIndex, int chbType)
{
    // Types 1 and 3 share one picture, type 2 has its own, and type 4 gets labels without a port
    // picture. Other values draw nothing.
    if (chbType < 1 || chbType > 4) return;
    const Rect r = GetBoxPosition(ctl, cellIndex);
    if (chbType != 4) cell.DrawImage(chbType == 2 ? CHB_TYPE2 : CHB_TYPE1, IMAGE_OPAQUE, r.x, r.y);
    DrawBoxLabels(cell, {r.x, r.y}, CHB_LABEL, ctl, cellIndex);
}

void CLanRearView::DrawController(CUnitStatic& cell)
{
    // Loaded once and reused for each controller of the pane.
    if (m_Controller.empty()) m_Controller = loadPicture(CONTROLLER_PICTURE);
    cell.m_Image = m_Controller;
    const int dkc = cell.m_pUnit->m_Number;
    const std::int32_t* backEnd = m_Model.GetBackEndPortPositions();
    const std::int32_t* port2 = m_Model.GetPortPositions2();
    const std::int32_t* chb = m_Model.GetChbLabelOffsets();
    // Capped at two because the port cell table has rows for two CTLs only.
    const int ctls = std::min<int>(m_Model.GetCtlPerDkc(), 2);
    const auto valid = [](std::int32_t c) { return c >= 0 && c <= 7; };
    for (int b = 0; b < ctls; ++b) {
        for (int i = 0; backEnd != nullptr && i < m_Model.GetBackEndPortCount(); ++i)
            if (valid(backEnd[i])) DrawBackEndPort(cell, b, backEnd[i]);
        for (int i = 0; port2 != nullptr && i < m_Model.GetPortCount2(); ++i)
            if (valid(port2[i])) DrawPort2(cell, b, port2[i]);
        // The offsets are read from entry 1 on while the kinds start at 0, so mark i pairs chb[i +
        // 1] with kind i. The DKC limit keeps the index into the kinds table in range.
        for (int i = 0; chb != nullptr && i < std::min<int>(m_Model.GetChbCount(), 4); ++i)
            if (valid(chb[i + 1]) && dkc < 6) DrawChbMark(cell, b, chb[i + 1], m_Model.m_ChbKinds[dkc][b][i]);
    }
}

const RearPortRecord& CLanRearView::GetPortRect(int ctl) const
{
    // The mask keeps the index within the two records, so an even number gives CTL 0's record and
    // an odd one CTL 1's.
    return REAR_PORTS[ctl & 1];
}

std::unique_ptr<CLanRearStatic> CLanRearView::CreateRearStatics()
{
    return std::make_unique<CLanRearStatic>(m_Model, *this, m_Options);
}

const FrontPanelLayout& CLanRearView::panelLayout() const
{
    // Taking the linked front pane's layout keeps both panes agreed on where the hub ports are;
    // the shared layout serves when no pane is linked.
    return m_pOtherView != nullptr ? m_pOtherView->GetPanelLayout() : frontPanelLayout();
}

void CLanRearView::OnInitialUpdate()
{
    m_Font = lanCaptionFont();
    m_pStatic = CreateRearStatics();
    // At least 1, since it divides the DKC numbers below. With 2 per pair, DKC 5 is entry 1 of
    // pair 2.
    const int perPair = std::max<int>(m_Model.GetDkcPerPair(), 1);
    const int pairs = std::min<int>(m_Model.GetCbxPairCount(), static_cast<int>(m_Units.size()));
    for (const auto& unit : *m_Model.m_pUnitList) {
        if (!unit || unit->kind() != KIND_DKC) continue;
        const int pair = unit->m_Number / perPair, entry = unit->m_Number % perPair;
        // A controller of a pair past the model's has no place in the figure.
        if (pair >= pairs || entry > 1 || m_Units[pair][entry]) continue;
        m_Units[pair][entry] = paneCopy(*unit);
    }
    m_nColumns = 0;
    for (int p = 0; p < pairs; ++p) {
        auto& column = m_Units[p];
        // Within a pair the lower copy comes first.
        if (!column[0] || (column[1] && higher(*column[0], *column[1]))) std::swap(column[0], column[1]);
        // Counts up to the last pair that has a controller; an empty pair before it still keeps a
        // column.
        if (column[0]) m_nColumns = p + 1;
    }
    // One pass: each pair column is exchanged with the first earlier one that lies higher.
    for (int p = 1; p < m_nColumns; ++p) {
        if (!m_Units[p][0]) continue;
        for (int q = 0; q < p; ++q)
            if (m_Units[q][0] && higher(*m_Units[q][0], *m_Units[p][0])) {
                std::swap(m_Units[q], m_Units[p]);
                break;
            }
    }
    for (int j = 0; j < m_nColumns; ++j)
        for (int k = 0; k < 2; ++k) {
            if (!m_Units[j][k]) continue;
            CConstData& copy = *m_Units[j][k];
            CUnitStatic& cell = m_Cells[j][k];
            // The unit is set before the picture is composed, because the marks depend on its
            // number, and the picture before the top, which needs its height.
            cell.m_pUnit = &copy;
            DrawController(cell);
            const int top = m_FormSize.h - REAR_ENTRY_STEP * k - cell.m_Image.height() - REAR_BOTTOM;
            // Entry 0 stands at the bottom and entry 1 is 130 pixels higher. The cell number is
            // unique per position: column 2, entry 1 adds 513.
            cell.Create(LAN_COLUMN_WIDTH * j + CELL_LEFT, top, -1, -1, BITMAP_STYLE, LAN_CELL_ID + 256 * j + k);
            cell.m_ToolTip = toolTipOf(m_Model, copy);
            m_HasCell[j][k] = true;
            // From here on rack and slot mean column and entry, the indices cellOf reads back. The
            // ordering above needed the real values, so this cannot move earlier.
            copy.m_Rack = j;
            copy.m_Slot = static_cast<std::int16_t>(k);
            m_pStatic->SetUnit(&copy);
        }
    UpdateUnitShading();
}

const CUnitStatic* CLanRearView::cellOf(const CConstData& controller) const
{
    const int j = controller.m_Rack, k = controller.m_Slot;
    if (j < 0 || j > 2 || k < 0 || k > 1 || !m_HasCell[j][k]) return nullptr;
    return m_Cells[j][k].m_pUnit == &controller ? &m_Cells[j][k] : nullptr;
}

void CLanRearView::UpdateUnitShading()
{
    const CConstData* s = selectedUnit(m_Model);
    const bool svp = m_Options.IsSvpDuplicationChecked(), twoCtl = m_Options.IsTwoCtlChecked();
    const int columns = std::min(GetPairColumnCount(), static_cast<int>(m_Cells.size()));
    for (int j = 0; j < columns; ++j)
        for (int k = 0; k < 2; ++k) {
            if (!m_HasCell[j][k]) continue;
            CUnitStatic& cell = m_Cells[j][k];
            const CConstData& d = *cell.m_pUnit;
            int shade = SHOWN;
            if (s == nullptr) {
                shade = SHOWN;
            } else if (s->kind() == KIND_DKC) {
                // Only the selected controller stays lit; the other one of its pair is dimmed too.
                shade = s == &d ? SHOWN : DIMMED;
            } else if (s->m_Type == TYPE_KVN) {
                const int n = s->m_Number;
                // Without SVP duplication only KVN #0 serves controllers. With it each box serves
                // all of them, unless 2CBX-2CTL splits them by parity: KVN #1 then serves DKC 3
                // but not DKC 2.
                const bool served = svp ? !(twoCtl && (d.m_Number & 1) != n) : n == 0;
                if (!lansel::hasHubPort(*s))
                    shade = served ? SHOWN : DIMMED;
                else if (lansel::hasDkcPort(*s))
                    shade = d.m_Number == lansel::chosenPortDkc(*s) && served ? SHOWN : DIMMED;
                else
                    shade = DIMMED; // a hub link serves no DKC
            }
            cell.m_nState = static_cast<std::uint16_t>(shade);
        }
}

void CLanRearView::OnDraw(Canvas& canvas)
{
    canvas.fillRect({0, 0, m_PaneSize.w, m_PaneSize.h}, m_Background);
    for (int j = 0; j < m_nColumns; ++j)
        for (int k = 0; k < 2; ++k)
            if (m_HasCell[j][k]) m_Cells[j][k].Paint(canvas);
    canvas.setTextColour(CAPTION_TEXT);
    for (int j = 0; j < m_nColumns; ++j)
        for (int k = 0; k < 2; ++k)
            if (m_HasCell[j][k])
                drawCellCaption(canvas, m_Cells[j][k], m_Model.GetUnitCaption(*m_Cells[j][k].m_pUnit), k == 1, m_Font);
    if (m_pStatic) m_pStatic->Paint(canvas);
}

bool CLanRearView::OnLButtonUp(Point p)
{
    for (int j = 0; j < m_nColumns; ++j)
        for (int k = 0; k < 2; ++k) {
            CUnitStatic& cell = m_Cells[j][k];
            if (!m_HasCell[j][k] || !cell.Contains(p)) continue;
            CConstData& unit = *cell.m_pUnit;
            lansel::clearChoice(unit);
            const Point at{p.x - cell.m_Rect.x, p.y - cell.m_Rect.y};
            // The flag becomes 0x40 or 0x41 for the CTL hit. A CTL without a cable cannot be
            // chosen; a click on it selects the controller alone.
            for (int i = 0; i < std::min<int>(m_Model.GetCtlPerDkc(), 2); ++i)
                if (IsCtlCabled(unit.m_Number, i, m_Options) && inside(GetPortRect(i).area, at)) {
                    unit.m_Select[lansel::FLAG] = static_cast<std::uint8_t>(lansel::CTL + i);
                    break;
                }
            m_Model.m_Selected = {SelectedUnit::Kind::Unit, &unit};
            UpdateUnitShading();
            if (m_pOtherView) m_pOtherView->UpdateUnitShading();
            return true;
        }
    return false;
}

std::string CLanRearView::toolTipAt(Point p) const
{
    for (int j = 0; j < m_nColumns; ++j)
        for (int k = 0; k < 2; ++k)
            if (m_HasCell[j][k] && m_Cells[j][k].Contains(p)) return m_Cells[j][k].m_ToolTip;
    return {};
}

} // namespace plugin
