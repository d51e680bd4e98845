// The marks the checks leave for the views: unit numbers from logical places,
// physical cell ids from unit numbers, and emptied marks.
#include "model/const_ctrl_base.h"

#include <algorithm>

namespace model {

void SlotMarks::clearCounters()
{
    ArraySlotTotal = ArraySlotOver = 0;
    for (int p = 0; p < PATHS; ++p) ArrayOverPerPath[p] = PathUsable[p] = PathOver[p] = 0;
}

void SlotMarks::copyCounters(const SlotMarks& from)
{
    ArraySlotTotal = from.ArraySlotTotal;
    ArraySlotOver = from.ArraySlotOver;
    for (int p = 0; p < PATHS; ++p) {
        ArrayOverPerPath[p] = from.ArrayOverPerPath[p];
        PathUsable[p] = from.PathUsable[p];
        PathOver[p] = from.PathOver[p];
    }
}

// Drops only where each mark points: the unit ids in Over and HalfAUnitID stay, as do the
// counters. The next Update_Select_UnitID or Update_Select_UnitIDs then empties those ids, because
// it finds a default place.
void SlotMarks::clearMarkState()
{
    for (OverMark& m : Over) {
        m.Place = {};
        m.LogiCellId = 0;
        m.PhysiCellId = 0;
    }
    HalfA = {};
    HalfAPartnerCellId = 0;
    HalfAPhysiCellId = 0;
}

void CConstCtrl_Base::unitIdFromPlace(Slot place, std::string& unitId) const
{
    // A default Slot stands for "no mark", so the id is emptied.
    if (place == Slot{}) {
        unitId.clear();
        return;
    }
    const int i = findLogical(place);
    // A real place with no record on it keeps its earlier id.
    if (i != -1) unitId = recordAt(i).UnitID;
}

int CConstCtrl_Base::physiCellIdOfUnit(const std::string& unitId, int current) const
{
    // The walk does not stop at a hit, so the last matching cell wins when several records share a
    // unit id. Without a match the caller's current cell id comes back unchanged.
    for (int r = 0; r < GetRackCount(); ++r)
        for (int pos = 0; pos < POSITIONS; ++pos) {
            const int i = Search_Physical_Data(r, pos);
            if (i != -1 && recordAt(i).UnitID == unitId) current = physicalCellId(r, pos);
        }
    return current;
}

void CConstCtrl_Base::Update_Select_UnitID()
{
    unitIdFromPlace(m_Marks.HalfA, m_Marks.HalfAUnitID);
}

void CConstCtrl_Base::Update_Select_UnitIDs()
{
    for (OverMark& m : m_Marks.Over) unitIdFromPlace(m.Place, m.UnitID);
}

void CConstCtrl_Base::Update_Select_ControlID()
{
    if (!m_Marks.HalfAUnitID.empty())
        m_Marks.HalfAPhysiCellId = physiCellIdOfUnit(m_Marks.HalfAUnitID, m_Marks.HalfAPhysiCellId);
}

void CConstCtrl_Base::Update_Select_ControlIDs()
{
    updateMarkPhysiCellIds(1 + SlotMarks::PATHS);
}

void CConstCtrl_Base::updateMarkPhysiCellIds(int markCount)
{
    for (int k = 0; k < markCount; ++k) {
        OverMark& m = m_Marks.Over[k];
        if (!m.UnitID.empty()) m.PhysiCellId = physiCellIdOfUnit(m.UnitID, m.PhysiCellId);
    }
}

void CConstCtrl_Base::clearOverMarks(int paths)
{
    // The bound is inclusive, since Over has one entry more than PATHS: paths = 2 resets entries
    // 0, 1 and 2. Unlike clearMarkState, this empties the unit ids too.
    for (int k = 0; k <= std::min(paths, SlotMarks::PATHS); ++k) m_Marks.Over[k] = OverMark{};
}

} // namespace model
