// Building unit lists: stacking into racks, logical places and numbers.
#include "plugin/common/const_ctrl.h"

#include "platform/core/format.h"
#include "plugin/common/dump_analyze.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <algorithm>
#include <stdexcept>

namespace plugin {

namespace {} // namespace

// Turns unit counts or a dump into an ordered unit list, giving each unit a rack place and a
// number. BuildDefault and BuildFromDump place controllers first, then drive boxes domain by
// domain, through AddUnits. One RackState runs through a whole build, so units stack on from call
// to call, while the path cursor and the counter are set anew per domain. AddUnits returns -1
// after a message when the shown racks run out; units already added stay in the list, and both
// builders then drop it and return null.
int CConstCtrl::AddUnits(UnitList& list, int count, std::uint16_t type, int baseIndex, RackState& rack,
                         PathCursor& cursor, std::uint16_t& counter)
{
    const std::optional<DriveBoxInfo> info = FindDriveBoxInfo(type);
    if (!info) throw std::invalid_argument("no drive-box row for the type");
    // At least 1, because the loop below takes j modulo the group size.
    const int group = std::max<int>(1, static_cast<int>(info->groupSize()));
    const int rackLimit = GetShownRackCount();
    // A builder may have moved on to a rack that is not shown.
    if (count > 0 && rack.rack >= rackLimit) {
        ShowMessage(IDS_OUT_OF_RACKS, STYLE_ERROR);
        return -1;
    }
    int height = usableRackHeight(rack.rack);
    int remaining = count;
    for (int j = 0; j < count; ++j) {
        const int u = unitHeight(type);
        if (j % group == 0) {
            // A group never straddles two racks, and never passes the last slot.
            const int members = std::min(group, remaining);
            const int need = u * members;
            while (height < rack.upos + need || rack.slot + members > SLOT_LIMIT) {
                ++rack.rack;
                rack.slot = 0;
                rack.upos = 0;
                if (rack.rack >= rackLimit) {
                    ShowMessage(IDS_OUT_OF_RACKS, STYLE_ERROR);
                    return -1;
                }
                height = usableRackHeight(rack.rack);
            }
        }
        switch (unitKind(type)) {
        // Controller numbers run on across pairs: with two per pair, baseIndex 1 and j 0 give
        // number 2.
        case KIND_DKC: AddControllerUnit(list, type, rack, GetDkcPerPair() * baseIndex + j); break;
        case KIND_DRIVE_BOX: AssignUnitNumbers(list, type, rack, cursor, counter); break;
        default: AddKvnUnit(list, type, rack, j); break;
        }
        // One step per unit, even for a two-half box: AssignUnitNumbers adds both its halves at
        // the same slot and height.
        ++rack.slot;
        rack.upos = static_cast<std::int16_t>(rack.upos + u);
        --remaining;
    }
    return 0;
}

namespace {

// A controller or hub box at the rack state's place, off the paths.
std::unique_ptr<CConstData> newBoxUnit(std::uint16_t type, const RackState& rack, int number, std::string typeName)
{
    auto unit = std::make_unique<CConstData>();
    unit->m_Type = type;
    unit->m_Number = static_cast<std::uint16_t>(number);
    unit->m_Rack = rack.rack;
    unit->m_Slot = rack.slot;
    unit->m_UPos = rack.upos;
    unit->m_TypeName = std::move(typeName);
    unit->m_Path = -2;
    unit->m_Depth = -2;
    return unit;
}

} // namespace

void CConstCtrl::AddControllerUnit(UnitList& list, std::uint16_t type, const RackState& rack, int dkc)
{
    auto unit = newBoxUnit(type, rack, dkc, GetTypeDisplayName(type));
    // The number text is shown only where there can be more than one controller. A lone one gets
    // just zeros when a title variant is set, or no text at all, which CheckLoadedList accepts for
    // controllers.
    if (GetDkcPerPair() * GetCbxPairCount() > 1)
        unit->m_UnitNo = platform::format("#%d", {dkc});
    else if (GetTitleVariant() != 0)
        unit->m_UnitNo = platform::format("#%0*d", {GetUnitIdDigits(), 0});
    list.push_back(std::move(unit));
}

void CConstCtrl::AddKvnUnit(UnitList& list, std::uint16_t type, const RackState& rack, int kvn)
{
    auto unit = newBoxUnit(type, rack, kvn, GetTypeDisplayName(type));
    unit->m_UnitNo = platform::format("#%d", {kvn});
    list.push_back(std::move(unit));
}

void CConstCtrl::AssignUnitNumbers(UnitList& list, std::uint16_t type, RackState& rack, PathCursor& cursor,
                                   std::uint16_t& counter)
{
    const int parts = isTwoHalfType(type) ? 2 : 1;
    int domain = 0;
    // The domain follows from the counter, so callers must set the counter to the domain's start
    // first. With a first start of 0 and 8 boxes per domain, counter 9 gives domain 1.
    if (GetDomainCount() > 1 && GetMaxBoxesPerDomain() != 0)
        domain = (counter - GetDomainStart(0)) / GetMaxBoxesPerDomain();
    for (int half = 0; half < parts; ++half) {
        auto unit = std::make_unique<CConstData>();
        unit->m_Type = type;
        const std::uint16_t rel = static_cast<std::uint16_t>(counter - GetDomainStart(0));
        const std::uint16_t cap = static_cast<std::uint16_t>(GetMaxBoxesPerDomain() * GetDomainCount());
        const std::uint16_t n = GetDkcPerPair();
        // The high part is the pair's first controller and the low part alternates within the
        // pair. With cap 16 and n 2, rel 19 gives 2 * 1 | 1 = 3. The zero tests guard the division
        // and the remainder.
        unit->m_Number = static_cast<std::uint16_t>((cap != 0 ? n * (rel / cap) : 0) | (n != 0 ? rel % n : 0));
        unit->m_Rack = rack.rack;
        unit->m_Slot = rack.slot;
        unit->m_UPos = rack.upos;
        unit->m_Path = cursor.path;
        unit->m_Depth = cursor.depth;
        unit->m_Half = static_cast<std::uint8_t>(half);
        unit->m_Ctl = ControllerFromIndex(cursor.path);
        unit->m_Port = PairFromIndex(cursor.path);
        // The link is the list offset to the other half, +1 or -1, and 0 for an undivided box. It
        // holds only while the two halves stay neighbours in the list.
        unit->m_Link = parts == 2 ? (half == 0 ? 1 : -1) : 0;
        unit->m_TypeName = GetTypeDisplayName(type);
        unit->m_UnitNo =
            platform::format("#%0*d", {GetUnitIdDigits(), static_cast<int>(AdjustPosition(counter, *unit))});
        list.push_back(std::move(unit));
        // The cursor moves after each half, so a box's halves take consecutive places, as
        // checkPlacementStart demands.
        NextSlotPosition(domain, cursor, list);
        // A weighted type uses up one number per half; the halves of other two-half types share
        // one, so the counter then moves only after the last half.
        if (half == parts - 1 || IsWeightedType(type)) ++counter;
    }
}

void CConstCtrl::NextSlotPosition(int domain, PathCursor& cursor, const UnitList&)
{
    // Places fill across the domain's paths first and then one level deeper. With 4 loops, domain
    // 1 runs over paths 4 to 7 at depth 0 and goes on at path 4, depth 1.
    const int first = GetLoopCount() * domain;
    if (cursor.path < 0) {
        cursor.path = first;
        cursor.depth = 0;
        return;
    }
    ++cursor.path;
    if (cursor.path >= first + GetLoopCount()) {
        ++cursor.depth;
        cursor.path = first;
    }
}

std::unique_ptr<UnitList> CConstCtrl::BuildDefault(const UnitCountMap& map)
{
    auto list = std::make_unique<UnitList>();
    RackState rack;
    PathCursor cursor;
    std::uint16_t counter = 0;
    const std::uint32_t controllers = countOf(map, UnitMapKey(0, 0, TYPE_DKC));
    if (controllers == 0) throw std::invalid_argument("the default counts have no controller");
    if (AddUnits(*list, static_cast<int>(controllers), TYPE_DKC, 0, rack, cursor, counter) != 0) return nullptr;
    for (int d = 0; d < GetDomainCount(); ++d) {
        // AddUnits derives domain and number from the counter, and the place from the cursor, so
        // both must be reset before the domain's first box. The rack state is left alone, so the
        // boxes stack on.
        counter = GetDomainStart(d);
        cursor = {GetLoopCount() * d, 0};
        for (const DriveBoxInfo& row : m_DriveBoxInfo) {
            // The table's row order sets the order of the boxes, and a count for a type without a
            // row is not read.
            const std::uint32_t n = countOf(map, UnitMapKey(0, d, row.type()));
            if (n > 0 && AddUnits(*list, static_cast<int>(n), row.type(), 0, rack, cursor, counter) != 0)
                return nullptr;
        }
    }
    return list;
}

std::unique_ptr<UnitList> CConstCtrl::BuildFromDump(const CDumpAnalyze& dump)
{
    auto list = std::make_unique<UnitList>();
    RackState rack;
    PathCursor cursor;
    std::uint16_t counter = 0;
    if (AddUnits(*list, 1, TYPE_DKC, 0, rack, cursor, counter) != 0) return nullptr;
    // The controller was added just before, so it is the front unit. The serial is padded to five
    // digits: model digit 3 and serial 123 give "300123".
    list->front()->m_BoxCode =
        platform::format("%lu%0.5lu", {dump.GetModelDigit(), static_cast<unsigned long>(dump.m_nSerial)});
    const int capacity = baseDomainCapacity();
    for (int d = 0; d < GetDomainCount(); ++d) {
        counter = GetDomainStart(d);
        cursor = {GetLoopCount() * d, 0};
        for (int k = 0; k < capacity && counter < DUMP_UNIT_COUNT; ++k) {
            // AddUnits advances the counter, by two for a weighted two-half type, which steps over
            // the dump entry of its second half. The first empty entry ends the domain.
            const std::uint16_t type = dump.m_UnitTypes[counter];
            if (type == 0) break;
            if (AddUnits(*list, 1, type, 0, rack, cursor, counter) != 0) return nullptr;
        }
    }
    return list;
}

void CConstCtrl::TakeDumpAsBase(const CDumpAnalyze& dump, std::unique_ptr<UnitList> list)
{
    // Takes ownership of the list, which must not be null because pairsIn dereferences it below;
    // BuildFromDump can return null, so callers must test for that first.
    m_pBaseList = std::move(list);
    for (int dkc = 0; dkc < DUMP_DKC_COUNT; ++dkc)
        for (int ctl = 0; ctl < 2; ++ctl)
            for (int slot = 0; slot < 4; ++slot) m_BaseChbKinds[dkc][ctl][slot] = dump.m_ChbTypes[dkc][ctl][slot];
    // 2CTL is a configuration of one CBX pair: its button is off with more pairs
    // in use and a file of more pairs with it does not load, so a dump of more
    // pairs in pair mode does not take it.
    m_bBase2Ctl = dump.m_nPairMode == 2 && pairsIn(*m_pBaseList) < 2 ? 1 : 0;
    m_bBaseSvp = dump.m_nSvpMode == 1 ? 1 : 0;
    // Comes last, after the base list, the CHB kinds and both flags have been replaced together.
    ResetToBase();
}

} // namespace plugin
