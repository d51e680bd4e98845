// The racks: sizes, changes, and the rack steps the models share with their own
// limits (default racks, adding up to the model's count, size checks, the next
// rack point of a box).
#include "model/const_ctrl_base.h"

#include <algorithm>

#include "model/model_guard.h"

namespace model {

// Matches on the rack number, not on the list index, so the list may stand in another order. An
// unknown number gives -1, a size no box fits into.
int CConstCtrl_Base::GetRackUnitSize(int rackNo) const
{
    for (const RackData& r : m_RackData)
        if (r.RackNo == rackNo) return r.UnitSize;
    return -1;
}

// The result is a failure flag: false once the size is changed, true when no rack has this number.
bool CConstCtrl_Base::ModifyRackUnitSize(int rackNo, int unitSize)
{
    for (RackData& r : m_RackData)
        if (r.RackNo == rackNo) {
            r = {rackNo, unitSize};
            return false;
        }
    return true;
}

bool CConstCtrl_Base::DeleteRack(int rackNo)
{
    const auto it =
        std::find_if(m_RackData.begin(), m_RackData.end(), [&](const RackData& r) { return r.RackNo == rackNo; });
    if (it == m_RackData.end()) return true;
    m_RackData.erase(it);
    return false;
}

// Appends to the current and the default list alike, so a later return to the defaults finds the
// same racks. A second call would add the numbers 0 to count - 1 again.
void CConstCtrl_Base::addDefaultRacks(int count)
{
    guarded(className(), "AddRackDefault", [&] {
        for (int r = 0; r < count; ++r) {
            m_RackData.push_back({r, m_MaxRackSize});
            m_DefaultRackData.push_back({r, m_MaxRackSize});
        }
    });
}

int CConstCtrl_Base::addRackUpTo(int rackNo, int unitSize, int maxRacks)
{
    return guarded(
        className(), "AddRack", [&] { return traceValues(" rackno=%d unitsize=%d", rackNo, unitSize); },
        [&] {
            if (GetRackCount() >= maxRacks) return 1;
            m_RackData.push_back({rackNo, unitSize});
            return 0;
        });
}

int CConstCtrl_Base::checkRackSize(int rackIndex, int size, int minFirstRack) const
{
    if (size > m_MaxRackSize) return 1;
    if (rackIndex == 0 && size < minFirstRack) return 2;
    return 0;
}

// On 0 the box's units are already booked in used, while pos is left for the caller to advance.
// With a rack of 20 units, used 18 and a box of 4, 22 does not fit: the walk goes to the next rack
// with pos 0 and used 0, and leaves used at 4.
int CConstCtrl_Base::nextRackPoint(int& rack, int& pos, int& used, int boxUnits) const
{
    int spot = 0;
    return guarded(
        className(), "Get_Enable_RackPoint", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            while (rack < GetRackCount()) {
                if (used + boxUnits <= GetRackUnitSize(rack)) {
                    used += boxUnits;
                    return 0;
                }
                ++rack;
                pos = 0;
                used = 0;
            }
            return -1;
        });
}

} // namespace model
