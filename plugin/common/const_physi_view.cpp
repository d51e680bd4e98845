/*
 * Draws the physical side of the configuration: a column of slots per rack, with a height box
 * above and a caption below. OnInitialUpdate builds the cells and UpdateView fills them from the
 * model, while the smaller text methods refresh single cells after a change. Rack heights are kept
 * here as text, apart from the cells, for at most ten racks. Selecting a drive box also marks the
 * other units of its group, and cellColour ranks these marks below the selection. Drops are
 * decided by the model.
 */
#include "plugin/common/const_physi_view.h"

#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"

namespace plugin {
namespace {

// The three ids of a rack lie 32 apart from those of the next, so their low five bits are 29, 30
// and 31 for every rack. refreshColours compares these bits with the slot count to tell slot cells
// from the rest.
int captionId(int rack)
{
    return 6173 + 32 * rack;
}
int heightBoxId(int rack)
{
    return 6174 + 32 * rack;
}
int unitLabelId(int rack)
{
    return 6175 + 32 * rack;
}

} // namespace

CConstPhysiView::CConstPhysiView(CConstCtrl& model, UnitDragSession& session, int formId)
    : CConstView(model, session, ViewKind::Physical), formId_(formId)
{
    // Each rack reads 42 until setRackHeight or typeRackHeight replaces it.
    heights_.fill("42");
}

void CConstPhysiView::OnInitialUpdate()
{
    const platform::FontSpec label = viewLabelFont(PluginLanguage);
    const platform::FontSpec cellFont = viewCellFont(PluginLanguage, PluginScalePercent);
    shown_ = model().GetShownRackCount();
    grid_.lineWidth = PITCH;
    // The limit of ten matches the heights kept in heights_, which is indexed by rack below.
    for (int r = 0; r < GetRackCount() && r < 10; ++r) {
        const bool shown = r < shown_;
        const int x = LEFT + r * PITCH;
        platform::GridCell box;
        box.id = heightBoxId(r);
        box.rect = rackHeightRect(r);
        box.font = label;
        box.shown = shown;
        box.hittable = false;
        // Taken from heights_, so a height set before the grid was built appears as well.
        box.text = heights_[static_cast<std::size_t>(r)];
        grid_.add(box);
        platform::GridCell u;
        u.id = unitLabelId(r);
        u.rect = {box.rect.right() + 2, box.rect.y, 14, box.rect.h};
        u.text = "U";
        u.font = {label.face, 90};
        u.textColour = TEXT_WHITE;
        u.filled = u.framed = u.hittable = false;
        u.shown = shown;
        grid_.add(u);
        for (int s = 0; s < PHYSICAL_SLOTS; ++s) {
            platform::GridCell c;
            c.id = physicalCellId(r, s);
            // Slots count from the bottom: slot 0 gets the lowest cell and the last slot lies at
            // CELL_TOP. The extra pixel of height lets adjoining cells share a border line.
            c.rect = {x, CELL_TOP + (PHYSICAL_SLOTS - 1 - s) * CELL_H, CELL_W, CELL_H + 1};
            c.font = cellFont;
            c.shown = shown;
            grid_.add(c);
            addCell(c.id);
        }
        platform::GridCell caption;
        caption.id = captionId(r);
        caption.rect = {x, CELL_TOP + PHYSICAL_SLOTS * CELL_H + 6, CELL_W, 16};
        caption.text = loadString(captionId(r));
        caption.font = {label.face, 90};
        caption.textColour = TEXT_WHITE;
        caption.align = platform::GridCell::Align::centre;
        caption.filled = caption.framed = caption.hittable = false;
        caption.shown = shown;
        grid_.add(caption);
    }
    UpdateView();
}

std::string CConstPhysiView::rackHeightText(int rack) const
{
    return rack >= 0 && rack < 10 ? heights_[static_cast<std::size_t>(rack)] : std::string();
}

// Differs from typeRackHeight in calling the onRackHeightShown callback, if one is set; typed text
// does not trigger it.
void CConstPhysiView::setRackHeight(int rack, int height)
{
    typeRackHeight(rack, std::to_string(height));
    if (onRackHeightShown) onRackHeightShown(rack);
}

// Keeps the first two digits and drops everything else: "4a27" becomes "42", and text without
// digits leaves the height empty. The value is stored even when the rack has no box in the grid
// yet.
void CConstPhysiView::typeRackHeight(int rack, const std::string& text)
{
    if (rack < 0 || rack >= 10) return;
    std::string digits;
    for (char ch : text)
        if (ch >= '0' && ch <= '9' && digits.size() < 2) digits += ch;
    heights_[static_cast<std::size_t>(rack)] = digits;
    if (platform::GridCell* box = grid_.find(heightBoxId(rack))) box->text = digits;
    invalidate();
}

platform::Rect CConstPhysiView::rackHeightRect(int rack) const
{
    return {LEFT + rack * PITCH + 32, 6, 26, 18};
}

void CConstPhysiView::ShowCellText(int rack, int slot)
{
    platform::GridCell* c = grid_.find(physicalCellId(rack, slot));
    // The slot is tested besides the cell, because an id formed from a bad slot could belong to
    // another cell, such as a height box.
    if (c == nullptr || slot < 0 || slot >= PHYSICAL_SLOTS) return;
    const CConstData* u = model().FindUnitAtCell(rack, slot);
    c->text = u != nullptr ? model().GetUnitLine(*u) : std::string();
    invalidate();
}

// Blanks the cell without asking the model, so it works even while a unit is still recorded there.
void CConstPhysiView::emptyCellText(int rack, int slot)
{
    if (slot < 0 || slot >= PHYSICAL_SLOTS) return;
    if (platform::GridCell* c = grid_.find(physicalCellId(rack, slot))) c->text.clear();
    invalidate();
}

// Writes the line of the given unit at the unit's own rack and slot without looking it up in the
// model. A unit whose slot is outside the rack, for example negative, is not drawn.
void CConstPhysiView::ShowUnitText(const CConstData& unit)
{
    if (unit.m_Slot < 0 || unit.m_Slot >= PHYSICAL_SLOTS) return;
    if (platform::GridCell* c = grid_.find(physicalCellId(unit.m_Rack, unit.m_Slot)))
        c->text = model().GetUnitLine(unit);
    invalidate();
}

void CConstPhysiView::UpdateView()
{
    // Clears hidden racks as well, so that their old texts do not come back when more racks are
    // shown.
    for (int r = 0; r < GetRackCount() && r < 10; ++r)
        for (int s = 0; s < PHYSICAL_SLOTS; ++s)
            if (platform::GridCell* c = grid_.find(physicalCellId(r, s))) c->text.clear();
    const int shown = model().GetShownRackCount();
    for (int r = 0; r < shown && r < 10; ++r)
        for (int s = 0; s < PHYSICAL_SLOTS; ++s) ShowCellText(r, s);
    invalidate();
}

void CConstPhysiView::SetSelectColor(int cellId)
{
    // Group row 0 follows the selection. Row 1 is emptied together with the drop target, so
    // nothing of an earlier drag stays coloured.
    SetGroupMarks(0, cellId);
    if (cellId != m_nSelectId) m_nSelectId = cellId;
    SetGroupMarks(1, 0);
    m_nDropTargetId = 0;
    invalidate();
}

// Replaces one row of marks with the cells of the units grouped with the drive box at cellId. An
// id of 0, an empty cell or another kind of unit just clears the row; the redraw is requested
// before those exits so that the clearing shows.
void CConstPhysiView::SetGroupMarks(int group, int cellId)
{
    if (group < 0 || group > 1) return;
    for (int& mark : m_GroupMarks[group]) mark = 0;
    invalidate();
    if (cellId == 0) return;
    const CellPlace p = cellPlace(cellId);
    CConstData* u = model().FindUnitAtCell(p.column, p.row);
    if (u == nullptr || !u->isDriveBox()) return;
    UnitGroup members;
    model().CollectGroup(*u, members);
    for (const CConstData* m : members) {
        // The box itself is left out, as it has the selection colour, and so are empty entries and
        // members with a negative link.
        if (m == nullptr || (m->m_Rack == u->m_Rack && m->m_Slot == u->m_Slot) || m->m_Link < 0) continue;
        if (m->m_Path < 0 || m->m_Path >= 8) continue;
        // The path is the index into the row, hence the range 0 to 7 above. Two members on the
        // same path share an entry, and the later one stays.
        m_GroupMarks[group][m->m_Path] = physicalCellId(m->m_Rack, m->m_Slot);
    }
}

// Only turns the two cell ids into rack and slot; whether the drop is allowed, and what moves, is
// up to DropOnCell, whose answer is returned.
bool CConstPhysiView::MoveUnits()
{
    const CellPlace from = cellPlace(session().draggedId);
    const CellPlace to = cellPlace(session().targetId);
    return model().DropOnCell({from.column, static_cast<std::int16_t>(from.row), 0},
                              {to.column, static_cast<std::int16_t>(to.row), 0});
}

// The selection and drop target win over group marks, and these over the plain colours. Mark 0
// means an unused entry. Slots from 21 up have the upper colour.
platform::Rgb CConstPhysiView::cellColour(int id) const
{
    if (id != 0 && (id == m_nSelectId || id == m_nDropTargetId)) return CELL_SELECTED;
    for (const auto& group : m_GroupMarks)
        for (int mark : group)
            if (mark != 0 && mark == id) return CELL_GROUP;
    return (id & 0x1F) > 20 ? CELL_UPPER : CELL_NORMAL;
}

std::string CConstPhysiView::cellText(int id) const
{
    const platform::GridCell* c = grid_.find(id);
    return c != nullptr ? c->text : std::string();
}

int CConstPhysiView::scrollWidth() const
{
    const int n = model().GetShownRackCount();
    if (n <= 4) return 0;
    const int racks = GetRackCount();
    // Takes one pitch off the form width for each hidden rack: with 6 of 8 racks shown, two
    // pitches. With all shown it is the full form width.
    return FORM_WIDTH - (racks - n) * PITCH;
}

bool CConstPhysiView::isShownCell(int id) const
{
    if (id < PHYSICAL_CELL_BASE) return false;
    const CellPlace p = cellPlace(id);
    return p.column < model().GetShownRackCount() && p.column < GetRackCount() && p.row < PHYSICAL_SLOTS;
}

// Answers with the default unless edit mode 2 is on. The right zone moves with the width: at 400,
// x = 325 gives 0 and 326 gives 1. The left zone is tested first and wins in a narrow view.
CConstView::DragOver CConstPhysiView::dragOver(int x, int width) const
{
    if (model().m_nEditMode != 2) return {};
    if (x >= 0 && x <= 74) return {true, -1};
    if (x > width - 75) return {true, 1};
    return {true, 0};
}

void CConstPhysiView::refreshColours()
{
    for (platform::GridCell& c : grid_.cells()) {
        // Height boxes, unit labels and captions keep their own background.
        if ((c.id & 0x1F) < PHYSICAL_SLOTS && c.id >= PHYSICAL_CELL_BASE) c.background = cellColour(c.id);
    }
}

} // namespace plugin
