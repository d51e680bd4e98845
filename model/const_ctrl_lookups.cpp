// Lookups of the records by logical and physical place, of KVC partners and of
// the controller box by its kind; copies of the records found.
#include "model/const_ctrl_base.h"

#include "model/model_guard.h"

namespace model {

namespace {

constexpr const char* BASE = "CConstCtrl_Base";

// Partner search at one place: "A" is taken in mode 1, "a" never, any other
// half in mode 0. The record the search starts from is never its own partner.
bool takenAsPartner(const ConstData& rec, int mode)
{
    // Mode 1 goes from a second half to its "A", mode 0 from an "A" to its second half. Only the
    // half mark is tested, so the callers must match the place themselves.
    if (rec.KvcHalf == HALF_A) return mode == 1;
    if (rec.KvcHalf == HALF_LONE_A) return false;
    return mode == 0;
}

} // namespace

int CConstCtrl_Base::firstAt(bool logical, int a, int b) const
{
    // The loop advances this variable itself, so the trace text can name the record the search had
    // reached.
    int element = 0;
    return guarded(
        BASE, logical ? "Search_Logical_Data" : "Search_Physical_Data",
        [&] {
            return traceValues(logical ? " path=%d height=%d datacount=%d element=%d"
                                       : " rack=%d height=%d datacount=%d element=%d",
                               a, b, static_cast<int>(m_ConstData.size()), element);
        },
        [&] {
            for (; element < static_cast<int>(m_ConstData.size()); ++element) {
                const ConstData& rec = m_ConstData[element];
                // The first match wins: of two records at one place, only the one earlier in
                // m_ConstData is found.
                if (logical ? rec.AtLogical(a, b) : rec.AtPhysical(a, b)) return element;
            }
            return -1;
        });
}

int CConstCtrl_Base::Search_Logical_Data(int path, int height) const
{
    return firstAt(true, path, height);
}

int CConstCtrl_Base::Search_Physical_Data(int rack, int pos) const
{
    return firstAt(false, rack, pos);
}

int CConstCtrl_Base::Search_Logical_Data_KVC(int path, int height, int mode)
{
    int element = 0;
    return guarded(
        BASE, "Search_Logical_Data_KVC",
        [&] { return traceValues(" pathno=%d height=%d mode=%d element=%d", path, height, mode, element); },
        [&] {
            const int paths = GetPathCount();
            // On the logical side the halves stand in neighbouring slots, so the search moves one
            // slot on for mode 0 and one back for mode 1. The step depends on the model's path
            // count; GetPathCount() is not const, and so neither is this method.
            const Slot s = mode == 0 ? nextSlot({path, height}, paths) : previousSlot({path, height}, paths);
            for (; element < static_cast<int>(m_ConstData.size()); ++element) {
                const ConstData& rec = m_ConstData[element];
                if (rec.AtLogical(s.Path, s.Height) && takenAsPartner(rec, mode)) return element;
            }
            return -1;
        });
}

int CConstCtrl_Base::Search_Physical_Data_KVC(int rack, int pos, int mode) const
{
    // No record has index -1, so nothing is excluded and the mode alone must keep the starting
    // half out.
    return physicalPartner(rack, pos, mode, -1);
}

// Both halves of a KVC box share one physical place, so unlike the logical search this one stays
// at the given rack and position.
int CConstCtrl_Base::physicalPartner(int rack, int pos, int mode, int exclude) const
{
    int element = 0;
    return guarded(
        BASE, "Search_Physical_Data_KVC",
        [&] { return traceValues(" rackno=%d height=%d mode=%d element=%d", rack, pos, mode, element); },
        [&] {
            for (; element < static_cast<int>(m_ConstData.size()); ++element) {
                const ConstData& rec = m_ConstData[element];
                if (element != exclude && rec.AtPhysical(rack, pos) && takenAsPartner(rec, mode)) return element;
            }
            return -1;
        });
}

int CConstCtrl_Base::physicalPartnerOf(int index) const
{
    const ConstData& rec = recordAt(index);
    // Only a "B" searches for an "A"; other marks use mode 0. Excluding index matters there,
    // because a record marked neither "A" nor "a" would otherwise find itself.
    return physicalPartner(rec.P_RackNo, rec.P_Height, rec.KvcHalf == HALF_B ? 1 : 0, index);
}

int CConstCtrl_Base::Search_BaseUnit_By_Physical_Data(const std::string& kind) const
{
    int pos = 0;
    return guarded(
        BASE, "Search_BaseUnit_By_Physical_Data",
        [&] { return traceValues(" datacount=%d element=%d", static_cast<int>(m_ConstData.size()), pos); },
        [&] {
            // Goes up rack 0 and looks at one record per position, so the controller at the lowest
            // position is returned. Unlike controllerAt, it does not mind a drive box beneath it
            // or a second controller.
            for (; pos < POSITIONS; ++pos) {
                const int i = Search_Physical_Data(0, pos);
                if (i != -1 && m_ConstData[i].Kind == kind) return i;
            }
            return -1;
        });
}

// rec is both key and result: its place on the chosen side goes in, and the whole record comes
// out. When nothing stands there, rec is left unchanged.
bool CConstCtrl_Base::copyFirstAt(bool logical, ConstData& rec) const
{
    return guarded(BASE, logical ? "Get_Logical_Data" : "Get_Physical_Data", [&] {
        const int i = logical ? Search_Logical_Data(rec.L_PathNo, rec.L_Height)
                              : Search_Physical_Data(rec.P_RackNo, rec.P_Height);
        if (i == -1) return false;
        rec = m_ConstData[i]; // the place matched, so every field is the record's
        return true;
    });
}

bool CConstCtrl_Base::Get_Logical_Data(ConstData& rec) const
{
    return copyFirstAt(true, rec);
}

bool CConstCtrl_Base::Get_Physical_Data(ConstData& rec) const
{
    return copyFirstAt(false, rec);
}

bool CConstCtrl_Base::Get_Physical_Data_KVC(ConstData& rec) const
{
    int element = -1;
    return guarded(
        BASE, "Get_Physical_Data_KVC", [&] { return traceValues(" element=%d", element); },
        [&] {
            // A lone half has no partner, so it is turned away before the search.
            if (rec.IsLoneHalf()) return false;
            // An "A" at rack 0, position 10 searches there in mode 0 and is replaced by its second
            // half. Every other mark searches for an "A", whereas physicalPartnerOf does so only
            // for a "B".
            element = Search_Physical_Data_KVC(rec.P_RackNo, rec.P_Height, rec.KvcHalf == HALF_A ? 0 : 1);
            if (element == -1) return false;
            rec = m_ConstData[element];
            return true;
        });
}

} // namespace model
