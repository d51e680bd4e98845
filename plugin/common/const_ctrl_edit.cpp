// Editing the current configuration for the user interface; each change tells
// the views which cells to redraw.
#include "plugin/common/const_ctrl.h"

#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <algorithm>
#include <stdexcept>

namespace plugin {

namespace {

// Slots a group of this type takes, one per unit (both halves share one).
int groupSlots(const DriveBoxInfo& info)
{
    // A row with group size 0 still counts as one slot, so a range check on slot plus group always
    // covers at least the target cell.
    return std::max(1, static_cast<int>(info.groupSize()));
}

} // namespace

// Works without a physical view, so the edit methods can change the model before a view exists or
// after it was destroyed.
void CConstCtrl::redrawCell(int rack, int slot)
{
    if (m_pPhysiView != nullptr) m_pPhysiView->ShowCellText(rack, slot);
}

void CConstCtrl::updateViews()
{
    if (m_pLogiView != nullptr) m_pLogiView->UpdateView();
    if (m_pPhysiView != nullptr) m_pPhysiView->UpdateView();
}

// Leaves mode 1 (logical) or mode 2 (physical) and takes the selection colour off the view that
// was being edited. The mode is stored as 0 before the host is called, because the host picks its
// area colours from m_nEditMode.
void CConstCtrl::endEditMode()
{
    const int old = m_nEditMode;
    if (old == 1 && m_pLogiView != nullptr) m_pLogiView->SetSelectColor(0);
    if (old == 2 && m_pPhysiView != nullptr) m_pPhysiView->SetSelectColor(0);
    m_nEditMode = 0;
    if (old != 0 && m_pHost != nullptr) m_pHost->repaintIfColoursDiffer();
}

// Tells whether a group of this type fits from the given cell on: 0 if it does, -1 after a message
// if not. It also works out place.upos, the height at which the first unit would stand, which
// InsertUnits takes over through its Place. A type without a drive-box row throws instead of
// giving a message.
int CConstCtrl::CheckCellFit(Place& place, std::uint16_t type)
{
    const std::optional<DriveBoxInfo> info = FindDriveBoxInfo(type);
    if (!info) throw std::invalid_argument("no drive-box row for the type");
    const int g = groupSlots(*info);
    // The last slot is 26: a group of two may start at slot 25, since 25 + 2 is 27, but not at 26.
    if (place.slot < 0 || place.slot + g > SLOT_LIMIT) {
        ShowMessage(IDS_PLACE_UNUSABLE, STYLE_ERROR);
        return -1;
    }
    std::vector<const CConstData*> slots;
    for (const auto& u : *m_pUnitList) {
        if (!u || u->m_Rack != place.rack || u->m_Slot < 0) continue;
        const std::size_t s = static_cast<std::size_t>(u->m_Slot);
        if (slots.size() <= s) slots.resize(s + 1, nullptr);
        // Only the first record of a slot is kept. The halves of a box share a slot, and counting
        // the second one would add the box's height twice.
        if (slots[s] == nullptr) slots[s] = u.get();
    }
    int used = 0;
    bool pendingKvn = false;
    // Walks the rack from slot 0 and adds up heights in used; an empty slot counts as 2. An odd
    // KVN unit leaves pendingKvn set, and the next unit of another type then starts one higher:
    // with used at 5 it starts at 6.
    for (std::size_t s = 0; s < slots.size(); ++s) {
        const int start = used + (pendingKvn ? 1 : 0);
        const CConstData* u = slots[s];
        if (u == nullptr) {
            // The target cell is treated like a unit of another type: it takes the padding after
            // an odd KVN unit, and its start becomes the new unit's position. Other empty slots
            // leave the padding pending.
            if (static_cast<int>(s) == place.slot) {
                place.upos = static_cast<std::int16_t>(start);
                used = start;
                pendingKvn = false;
            }
            used += 2;
        } else if (u->m_Type == TYPE_KVN) {
            pendingKvn = !pendingKvn;
            used += unitHeight(u->m_Type);
        } else {
            used = start + unitHeight(u->m_Type);
            pendingKvn = false;
        }
    }
    const int total = used + (pendingKvn ? 1 : 0);
    // One more than the highest occupied slot, or 0 for an empty rack. It separates a gap inside
    // the stack from a place above it.
    const int count = static_cast<int>(slots.size());
    int required;
    if (place.slot < count) {
        // Each slot the group would cover must be empty; slots from count upward hold nothing and
        // need no test.
        for (int s = place.slot; s < place.slot + g && s < count; ++s) {
            if (slots[s] != nullptr) {
                ShowMessage(IDS_PLACE_UNUSABLE, STYLE_ERROR);
                return -1;
            }
        }
        // The walk has already counted the empty cell as 2, so only the height beyond that is new.
        // A unit of height 3 put into a gap with used at 20 needs 21; a unit of height 2 or less
        // changes nothing and is accepted without a height check.
        const int extra = unitHeight(type) - 2;
        if (extra <= 0) return 0;
        required = used + extra * g;
    } else {
        // Slots skipped above the stack count 2 each: with a total of 10, count 4 and target slot
        // 6, the unit starts at 14.
        place.upos = static_cast<std::int16_t>(total + 2 * (place.slot - count));
        required = place.upos + unitHeight(type) * g;
    }
    if (usableRackHeight(place.rack) < required) {
        ShowMessage(IDS_RACK_TOO_LOW, STYLE_ERROR);
        return -1;
    }
    return 0;
}

// Adds one group of the type at the place and returns 0, or -1 if it is refused. New units are
// built in a local list and join the model's list only after the checks and AddUnits have
// succeeded, so a refusal leaves the configuration as it was.
int CConstCtrl::InsertUnits(const Place& place, int pair, int domain, std::uint16_t type)
{
    RackState rack{place.rack, place.slot, place.upos};
    PathCursor cursor;
    // First box number of the domain within this pair. With a domain start of 0, 8 boxes per
    // domain and 2 domains, pair 1 starts at 16; the loop below then moves it past the boxes
    // already there.
    std::uint16_t counter =
        static_cast<std::uint16_t>(GetDomainStart(domain) + GetMaxBoxesPerDomain() * GetDomainCount() * pair);
    const std::optional<DriveBoxInfo> info = FindDriveBoxInfo(type);
    if (!info) throw std::invalid_argument("no drive-box row for the type");
    const int g = static_cast<int>(info->groupSize());
    if (place.slot < 0 || place.slot + groupSlots(*info) > SLOT_LIMIT) {
        ShowMessage(IDS_PLACE_UNUSABLE, STYLE_ERROR);
        return -1;
    }
    if (unitKind(type) == KIND_DRIVE_BOX) {
        // The map starts with the new group, so CheckUnitCounts judges the counts as they would be
        // after the insertion. Existing boxes of the whole pair are added, a two-half box once
        // through its half 0.
        UnitCountMap counts{{UnitMapKey(pair, domain, type).value, static_cast<std::uint32_t>(g)}};
        for (const auto& q : *m_pUnitList) {
            if (!q || !q->isDriveBox() || pairOf(*q) != pair) continue;
            if (!q->isHalf1()) ++counts[UnitMapKey(pair, GetUnitDomain(*q), q->m_Type).value];
            if (GetUnitDomain(*q) != domain) continue;
            // Finds the last occupied position of the domain, the deepest and among equals the one
            // with the highest path. NextSlotPosition then steps on from there.
            if (q->m_Depth > cursor.depth || (q->m_Depth == cursor.depth && q->m_Path > cursor.path))
                cursor = {q->m_Path, q->m_Depth};
            // A half 1 moves the number on only for weighted types, so a weighted two-half box
            // uses two numbers and another two-half box one.
            if (!(q->isHalf1() && !IsWeightedType(q->m_Type))) ++counter;
        }
        NextSlotPosition(domain, cursor, *m_pUnitList);
        if (CheckInsertExtra(pair, cursor.path, *info) != 0 || CheckUnitCounts(pair, counts, false) != 0) return -1;
    }
    UnitList added;
    if (AddUnits(added, g, type, pair, rack, cursor, counter) != 0) return -1;
    for (auto& unit : added) {
        // The cell is copied first because the move leaves unit empty. The redraw comes after the
        // push, when the list already holds the new unit.
        const int r = unit->m_Rack;
        const int s = unit->m_Slot;
        m_pUnitList->push_back(std::move(unit));
        redrawCell(r, s);
    }
    if (m_pHost != nullptr) m_pHost->UpdateOptionButtons();
    if (GetShownPathCount() == 0 && m_pLogiView != nullptr) m_pLogiView->UpdateView();
    return 0;
}

// Erases the record at a list index, together with its other half if it has one. The records are
// destroyed and later ones move forward, so callers copy what they still need beforehand, and an
// m_Index taken earlier may no longer match.
void CConstCtrl::RemoveUnitAt(int index)
{
    UnitList& list = *m_pUnitList;
    if (index < 0 || index >= static_cast<int>(list.size())) throw std::out_of_range("no unit at the list index");
    const CConstData* unit = list[index].get();
    if (unit != nullptr && unit->m_Link != 0) {
        // The record and its other half, whichever way the link points.
        const long long other = static_cast<long long>(index) + unit->m_Link;
        if (other < 0 || other >= static_cast<long long>(list.size())) throw std::out_of_range("no other half");
        // The higher index goes first so that the lower one stays valid: index 5 with link -1
        // erases 5, then 4.
        const auto high = std::max<long long>(index, other);
        const auto low = std::min<long long>(index, other);
        list.erase(list.begin() + high);
        list.erase(list.begin() + low);
        return;
    }
    list.erase(list.begin() + index);
}

// Removes the unit along with those that belong to it: the controllers of its pair, its drive-box
// group or the run of KVN numbers. The reference may be dead after the switch, so the number is
// copied at the start.
void CConstCtrl::RemoveUnit(CConstData& unit)
{
    const std::uint16_t number = unit.m_Number;
    switch (unit.kind()) {
    case KIND_DKC:
        for (int i = 0; i < GetDkcPerPair(); ++i) {
            // Clearing the lowest bit gives the first controller of the pair: number 3 with two
            // controllers per pair removes 2 and 3. A missing controller is skipped.
            CConstData* c = FindController((number & 0xFFFE) + i);
            if (c == nullptr) continue;
            const int rack = c->m_Rack;
            const int slot = c->m_Slot;
            const int dkc = c->m_Number;
            RemoveUnitAt(c->m_Index);
            redrawCell(rack, slot);
            // The channel kinds belong to the controller number and not to the record, so they
            // have to be cleared separately.
            if (dkc < 6) m_ChbKinds[dkc] = {};
        }
        if (m_pHost != nullptr) m_pHost->UpdateOptionButtons();
        break;
    case KIND_DRIVE_BOX: RemoveDriveBox(unit); break;
    case KIND_KVN:
        for (int i = 0; i < GetKvnCount(); ++i) {
            UnitList& list = *m_pUnitList;
            for (std::size_t k = 0; k < list.size(); ++k) {
                CConstData* u = list[k].get();
                if (u == nullptr || u->kind() != KIND_KVN || u->m_Number != number + i) continue;
                const int rack = u->m_Rack;
                const int slot = u->m_Slot;
                RemoveUnitAt(static_cast<int>(k));
                redrawCell(rack, slot);
                // The erase has shifted the list and destroyed u, so the scan for this number
                // stops and the next number starts again from the front.
                break;
            }
        }
        break;
    default: break;
    }
    if (GetShownPathCount() == 0 && m_pLogiView != nullptr) m_pLogiView->UpdateView();
}

// Removes the box or, when numbering runs across loops, the boxes at the same depth on all loops
// of its row. Pair, depth and path are read first because the loop may destroy the box itself.
void CConstCtrl::RemoveDriveBox(CConstData& box)
{
    const int pair = pairOf(box);
    const int depth = box.m_Depth;
    int first = box.m_Path;
    int paths = 1;
    if (NumbersAcrossLoops()) {
        // Rounds the path down to the first of its row: with 4 loops, path 6 gives 4, and paths 4
        // to 7 are visited.
        first = (box.m_Path / GetLoopCount()) * GetLoopCount();
        paths = GetLoopCount();
    }
    for (int p = first; p < first + paths; ++p) {
        CConstData* u = FindUnitAtPath(pair, p, depth);
        // Searched anew on each pass because a removal shifts the list. A path whose unit already
        // went as the other half of an earlier one finds nothing and is skipped.
        if (u == nullptr) continue;
        const int rack = u->m_Rack;
        const int slot = u->m_Slot;
        const int path = u->m_Path;
        const CConstData* other = otherHalf(*u);
        const bool hasOther = other != nullptr;
        const int otherPath = hasOther ? other->m_Path : 0;
        const int otherDepth = hasOther ? other->m_Depth : 0;
        RemoveUnitAt(u->m_Index);
        redrawCell(rack, slot);
        if (m_pLogiView != nullptr) {
            m_pLogiView->ShowCellText(path, depth);
            if (hasOther) m_pLogiView->ShowCellText(otherPath, otherDepth);
        }
    }
}

// Fills group with the units that have to move together; the pointers stay owned by the unit list.
// Across loops the group is indexed by path and has null entries, otherwise it holds the unit and
// perhaps its other half.
void CConstCtrl::CollectGroup(CConstData& unit, UnitGroup& group)
{
    group.clear();
    if (unit.isDriveBox() && NumbersAcrossLoops()) {
        // With 4 loops and 2 domains there are 8 entries, and those on paths of the other domain
        // stay null. Fixed positions let DropOnCell match two groups entry by entry.
        group.assign(static_cast<std::size_t>(GetLoopCount() * GetDomainCount()), nullptr);
        for (const auto& q : *m_pUnitList) {
            if (!q || !q->isDriveBox() || pairOf(*q) != pairOf(unit) || GetUnitDomain(*q) != GetUnitDomain(unit) ||
                q->m_Depth != unit.m_Depth)
                continue;
            if (q->m_Path < 0 || q->m_Path >= static_cast<int>(group.size()))
                throw std::out_of_range("path outside the group");
            group[q->m_Path] = q.get();
        }
        return;
    }
    group.push_back(&unit);
    if (unit.isDriveBox() && unit.m_Link != 0) {
        CConstData* other = otherHalf(unit);
        if (other == nullptr) throw std::out_of_range("no other half");
        group.push_back(other);
    }
}

bool CConstCtrl::CanMoveGroup(const UnitGroup& group, const Place& from, const Place& to)
{
    const int racks = GetShownRackCount();
    if (group.size() <= 1) {
        // Moves at once, but only into a cell that exists.
        if (to.rack < 0 || to.rack >= racks || to.slot < 0 || to.slot >= SLOT_LIMIT) {
            ShowMessage(IDS_PLACE_UNUSABLE, STYLE_ERROR);
            return false;
        }
        return true;
    }
    for (const CConstData* p : group) {
        if (p == nullptr) continue;
        // All units shift by the same offset: a drag from slot 3 to slot 5 takes a unit at slot 4
        // to slot 6.
        const int r = to.rack + p->m_Rack - from.rack;
        const int s = to.slot + p->m_Slot - from.slot;
        // A slot is 2 high, so a usable height of 42 allows slots 0 to 20.
        bool refused = r < 0 || r >= racks || s < 0 || s >= usableRackHeight(r) / 2;
        if (!refused) {
            const CConstData* there = FindUnitAtCell(r, s);
            // An occupant with the same pair, kind, domain and depth does not block. Across loops
            // it belongs to the moving group and leaves the cell in the same step.
            refused = there != nullptr && !(pairOf(*there) == pairOf(*p) && there->kind() == p->kind() &&
                                            GetUnitDomain(*there) == GetUnitDomain(*p) && there->m_Depth == p->m_Depth);
        }
        if (refused) {
            ShowMessage(IDS_PLACE_UNUSABLE, STYLE_ERROR);
            return false;
        }
    }
    return true;
}

// Changes the stored cells without any check, so CanMoveGroup has to agree first. Half 1 is not
// drawn separately because it shares the cell of half 0.
void CConstCtrl::MoveGroup(const UnitGroup& group, const Place& from, const Place& to)
{
    for (CConstData* p : group) {
        if (p == nullptr) continue;
        p->m_Rack += to.rack - from.rack;
        p->m_Slot = static_cast<std::int16_t>(p->m_Slot + to.slot - from.slot);
        if (!p->isHalf1() && m_pPhysiView != nullptr) m_pPhysiView->ShowUnitText(*p);
    }
}

// Must run before MoveGroup: it empties the cells the units stand in now, and afterwards it would
// wipe the text just drawn.
void CConstCtrl::ClearGroupCells(const UnitGroup& group)
{
    if (m_pPhysiView == nullptr) return;
    for (const CConstData* p : group)
        if (p != nullptr) m_pPhysiView->emptyCellText(p->m_Rack, p->m_Slot);
}

// Moves or exchanges what stands in the two cells and returns whether anything changed. An empty
// source with an occupied target also works: the target's unit then moves to the source.
bool CConstCtrl::DropOnCell(const Place& from, const Place& to)
{
    CConstData* a = FindUnitAtCell(from.rack, from.slot);
    CConstData* b = FindUnitAtCell(to.rack, to.slot);
    if (a == nullptr && b == nullptr) return false;
    // CheckExchange needs two units, so an empty cell is represented by a temporary one with that
    // cell's place and the other unit's type. It never enters the list.
    CConstData standIn;
    const CConstData& other = a != nullptr ? *a : *b;
    const Place& empty = a == nullptr ? from : to;
    standIn.m_Rack = empty.rack;
    standIn.m_Slot = empty.slot;
    standIn.m_Type = other.m_Type;
    standIn.m_TypeName = other.m_TypeName;
    // Here 0 means refused, unlike the other checks in these methods, where 0 means accepted.
    if (CheckExchange(a != nullptr ? *a : standIn, b != nullptr ? *b : standIn) == 0) return false;

    UnitGroup group;
    const auto move = [&](CConstData& unit, const Place& src, const Place& dst) {
        CollectGroup(unit, group);
        if (!CanMoveGroup(group, src, dst)) return false;
        ClearGroupCells(group);
        MoveGroup(group, src, dst);
        return true;
    };
    if (a == nullptr) return move(*b, to, from);
    if (b == nullptr) return move(*a, from, to);
    // Both units belong to one group, so it is shifted as a whole. An exchange would swap each
    // record with itself and change nothing.
    if (NumbersAcrossLoops() && a->isDriveBox() && b->isDriveBox() && pairOf(*a) == pairOf(*b) &&
        GetUnitDomain(*a) == GetUnitDomain(*b) && a->m_Depth == b->m_Depth)
        return move(*a, from, to);

    UnitGroup groupA;
    UnitGroup groupB;
    CollectGroup(*a, groupA);
    CollectGroup(*b, groupB);
    // Only groups of one shape exchange, so every unit keeps a place.
    if (groupA.size() != groupB.size()) return false;
    for (std::size_t i = 0; i < groupA.size(); ++i)
        if ((groupA[i] == nullptr) != (groupB[i] == nullptr)) return false;
    for (std::size_t i = 0; i < groupA.size(); ++i) {
        CConstData* x = groupA[i];
        CConstData* y = groupB[i];
        if (x == nullptr) continue;
        // Only rack, slot and height position change hands; path, depth and number stay with each
        // unit. The cells are filled again at once, so none has to be emptied first.
        std::swap(x->m_Rack, y->m_Rack);
        std::swap(x->m_Slot, y->m_Slot);
        std::swap(x->m_UPos, y->m_UPos);
        if (m_pPhysiView != nullptr) {
            if (!x->isHalf1()) m_pPhysiView->ShowUnitText(*x);
            if (!y->isHalf1()) m_pPhysiView->ShowUnitText(*y);
        }
    }
    return true;
}

// Replaces the configuration by one built from the counts. The new list is complete before the old
// one is dropped, so a failed build returns -1 with nothing changed.
int CConstCtrl::ApplyUnitCounts(const UnitCountMap& map, int pairs)
{
    std::unique_ptr<UnitList> list = BuildDefault(map);
    if (!list) return -1;
    m_pUnitList = std::move(list);
    endEditMode();
    // Clears the channel kinds of controllers beyond the given pairs: one pair of two controllers
    // clears 2 to 5.
    for (int dkc = std::max(0, pairs * GetDkcPerPair()); dkc < 6; ++dkc) m_ChbKinds[dkc] = {};
    if (m_pHost != nullptr) m_pHost->UpdateOptionButtons();
    updateViews();
    return 0;
}

// Brings back the saved base: units, channel kinds, rack heights, edit mode and options. It needs
// m_pBaseList to be set.
void CConstCtrl::ResetToBase()
{
    // A copy, so that later edits leave the base list untouched for the next reset.
    m_pUnitList = CloneUnitList(*m_pBaseList);
    m_ChbKinds = m_BaseChbKinds;
    if (m_pPhysiView != nullptr)
        for (int i = 0; i < GetShownRackCount() && i < RACK_LIMIT; ++i)
            m_pPhysiView->setRackHeight(i, m_nRackHeight[i]);
    endEditMode();
    SetEditMode(m_nBaseEditMode);
    m_b2Ctl = m_bBase2Ctl;
    m_bSvp = m_bBaseSvp;
    // Called after both options are restored, since the host reads them to set its check boxes.
    if (m_pHost != nullptr) m_pHost->UpdateOptionButtons();
    updateViews();
}

// Switches between 0 (none), 1 (logical) and 2 (physical), and takes the selection colour off the
// view that is left. The host is told after the mode is stored, and only on a real change.
void CConstCtrl::SetEditMode(int mode)
{
    const int old = m_nEditMode;
    if ((mode == 0 && old == 1) || (mode == 2 && old == 1)) {
        if (m_pLogiView != nullptr) m_pLogiView->SetSelectColor(0);
    }
    if ((mode == 0 && old == 2) || (mode == 1 && old == 2)) {
        if (m_pPhysiView != nullptr) m_pPhysiView->SetSelectColor(0);
    }
    m_nEditMode = mode;
    if (mode != old && m_pHost != nullptr) m_pHost->repaintIfColoursDiffer();
}

// Without a factory the view stays null, which the dialog's CreateViews treats as an error. When a
// model is being replaced, old is given and the frame is not activated.
void CConstCtrl::CreateLogicalView(IViewFrame& frame, const CConstCtrl* old)
{
    m_pLogiView = m_LogiViewFactory != nullptr ? m_LogiViewFactory(frame, *this) : nullptr;
    if (old == nullptr) frame.activateView();
}

void CConstCtrl::CreatePhysicalView(IViewFrame& frame, const CConstCtrl* old)
{
    m_pPhysiView = m_PhysiViewFactory != nullptr ? m_PhysiViewFactory(frame, *this) : nullptr;
    if (old == nullptr) frame.activateView();
}

} // namespace plugin
