/*
 * Turns the model's unit list into sorted text lines, one per unit. Both listings collect borrowed
 * pointers to the units that qualify, sort those pointers, and put a position prefix before the
 * model's own unit line. The model's list is only read, so its order stays untouched.
 */
#include "plugin/common/stand_in_views.h"

#include "platform/core/format.h"
#include "plugin/common/const_ctrl.h"

#include <algorithm>
#include <tuple>

namespace plugin {

std::vector<std::string> physicalLines(const CConstCtrl& model)
{
    // Null entries and units with a negative rack or slot are left out.
    std::vector<const CConstData*> units;
    for (const auto& u : *model.m_pUnitList)
        if (u && u->m_Rack >= 0 && u->m_Slot >= 0) units.push_back(u.get());
    // A stable sort keeps units with the same rack and slot in the model's order.
    std::stable_sort(units.begin(), units.end(), [](const CConstData* a, const CConstData* b) {
        return std::tie(a->m_Rack, a->m_Slot) < std::tie(b->m_Rack, b->m_Slot);
    });
    std::vector<std::string> lines;
    // The rack is counted from one on screen, the slot is shown as stored: m_Rack 0 with m_Slot 2
    // gives "Rack1 02".
    for (const CConstData* u : units)
        lines.push_back(platform::format("Rack%d %02d  ", {u->m_Rack + 1, static_cast<int>(u->m_Slot)}) +
                        model.GetUnitLine(*u));
    return lines;
}

std::vector<std::string> logicalLines(const CConstCtrl& model)
{
    std::vector<const CConstData*> units;
    for (const auto& u : *model.m_pUnitList)
        if (u && u->isDriveBox()) units.push_back(u.get());
    std::stable_sort(units.begin(), units.end(), [](const CConstData* a, const CConstData* b) {
        return std::tie(a->m_Path, a->m_Depth) < std::tie(b->m_Path, b->m_Depth);
    });
    std::vector<std::string> lines;
    for (const CConstData* u : units)
        lines.push_back(platform::format("Path%02d-%d ", {u->m_Path, static_cast<int>(u->m_Depth)}) +
                        model.GetUnitLine(*u));
    return lines;
}

int standInPathCount(const CConstCtrl& model)
{
    // With 2 pairs, 2 loops and 4 domains this gives 16; a zero factor gives no paths.
    return model.GetCbxPairCount() * model.GetLoopCount() * model.GetDomainCount();
}

} // namespace plugin
