/*
 * Carries a cell drag from mouse press to drop and opens the unit dialog for physical cells.
 * OnLButtonDown records the source cell in the shared session and runs the drag; meanwhile the
 * drop target's OnDragOver and OnDrop check against that source. OnDrop leaves the two cell ids in
 * the session, where OnLButtonDown picks up the target once the drag returns. UserException ends
 * an action quietly, while other exceptions are reported through showSystemError.
 */
#include "plugin/common/unit_cell.h"

#include <cstring>

#include "plugin/common/const_ctrl.h"
#include "plugin/common/const_view.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

namespace plugin {
namespace {} // namespace

std::string unitDragPayload(int cellId)
{
    const std::int32_t id = cellId;
    std::string bytes(sizeof id, '\0');
    // Copies the raw bytes, so the payload is only meaningful on a machine of the same byte order.
    std::memcpy(bytes.data(), &id, sizeof id);
    return bytes;
}

std::optional<int> unitDragId(std::string_view bytes)
{
    std::int32_t id = 0;
    // The length is checked first, so the copy cannot read past a short payload.
    if (bytes.size() != sizeof id) return std::nullopt;
    std::memcpy(&id, bytes.data(), sizeof id);
    return id;
}

bool CDropTarget::OnDragOver(const platform::drag::Drop& drop, int targetId, int viewWidth)
{
    if (drop.session == nullptr || drop.session->format() != UNIT_DRAG_FORMAT) return false;
    // The source cell takes no drop while its own drag runs.
    if (targetId == view_.session().sourceId) return false;
    const CConstView::DragOver answer = view_.dragOver(drop.at.x, viewWidth);
    // Scrolling happens even when the answer refuses the copy, so a drag at the edge can still
    // bring other cells into view.
    if (answer.scroll != 0 && view_.onScroll) view_.onScroll(answer.scroll);
    return answer.copy;
}

bool CDropTarget::OnDrop(const platform::drag::Drop& drop, int targetId)
{
    UnitDragSession& s = view_.session();
    // Cleared before any check, so a refused drop leaves no ids from an earlier one.
    s.draggedId = 0;
    s.targetId = 0;
    // Only this program's drag with its own bytes, from the cell whose drag runs.
    if (drop.session == nullptr || drop.payload == nullptr) return false;
    const std::optional<int> dragged = unitDragId(*drop.payload);
    if (!dragged || *dragged == 0 || *dragged != s.sourceId) return false;
    // From and onto another shown cell of the side being edited.
    if (view_.model().m_nEditMode != view_.editedMode()) return false;
    if (*dragged == targetId || !view_.isShownCell(*dragged) || !view_.isShownCell(targetId)) return false;
    // Set before dropUnits, which takes no arguments. They stay set if it fails, so the result of
    // the drag has to be checked before they are used.
    s.draggedId = *dragged;
    s.targetId = targetId;
    try {
        return view_.dropUnits();
    } catch (const UserException&) {
        return false;
    } catch (...) {
        showSystemError();
        return false;
    }
}

// Switches the edit mode without a question when the opposite side shows nothing: a logical cell
// with no racks shown sets mode 1, a physical cell with no paths shown sets mode 2.
void CUnitEdit::select()
{
    CConstCtrl& m = view_.model();
    if (view_.viewKind() == ViewKind::Logical) {
        if (m.GetShownRackCount() < 1 && m.m_nEditMode != 1) m.SetEditMode(1);
    } else if (m.GetShownPathCount() == 0 && m.m_nEditMode != 2) {
        m.SetEditMode(2);
    }
}

void CUnitEdit::OnLButtonDown(ICellDragRunner& drag)
{
    try {
        CConstCtrl& m = view_.model();
        const bool logical = view_.viewKind() == ViewKind::Logical;
        select();
        if (m.m_nEditMode == view_.editedMode()) {
            view_.SetSelectColor(id_);
        } else {
            // The side not being edited: asked first, and no drag.
            if (ShowMessage(logical ? IDS_INIT_PHYSICAL : IDS_INIT_LOGICAL, STYLE_QUESTION) != 1) return;
            m.OnEditModeChange();
            m.SetEditMode(view_.editedMode());
            if (m.m_pHost != nullptr) m.m_pHost->enableCreate();
            return;
        }
        UnitDragSession& s = view_.session();
        // Must be set before the run: OnDrop accepts only a payload equal to it, and OnDragOver
        // uses it to refuse the source cell.
        s.sourceId = id_;
        bool copied = false;
        try {
            copied = drag.run(id_);
        } catch (...) {
            // Reset on failure too, otherwise the session would still name a running drag.
            s.sourceId = 0;
            throw;
        }
        s.sourceId = 0;
        if (!copied) return;
        if (!logical) view_.markDroppedGroup(s.targetId);
        view_.setDropTarget(s.targetId);
    } catch (const UserException&) {
    } catch (...) {
        showSystemError();
    }
}

void CUnitEdit::OnLButtonDblClk(const UnitDialogRunner& dialog)
{
    try {
        if (view_.viewKind() == ViewKind::Logical) {
            view_.SetSelectColor(id_);
            return;
        }
        select();
        view_.SetSelectColor(id_);
        // Id 6213 is 69 above the physical base 6144, so 69 >> 5 gives column 2 and the low five
        // bits give row 5.
        const CellPlace p = cellPlace(id_);
        const Place place{p.column, static_cast<std::int16_t>(p.row), 0};
        CConstData* unit = view_.model().FindUnitAtCell(p.column, p.row);
        if (dialog) dialog(place, unit);
    } catch (const UserException&) {
    } catch (...) {
        showSystemError();
    }
}

} // namespace plugin
