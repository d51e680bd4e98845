/*
 * Supplies the base model's default answers, display texts, unit look-ups and small calculations
 * that the larger algorithms build on. Model classes override the constant queries, and the
 * formulas here call those queries virtually, so one override of a count changes capacities, pair
 * numbers and slots together. Look-ups walk m_pUnitList, which owns its records, and hand out
 * plain pointers that last only as long as the record stays in the list. Display names come from
 * the tables behind m_pSettings, and without settings they are empty. Rack and path counts and
 * rack heights depend on the attached views and have a fallback for when there is none.
 */
#include "plugin/common/const_ctrl.h"

#include "platform/core/format.h"
#include "plugin/common/library.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace plugin {

namespace {

// Lives as long as the program, so hostName can return a reference even when a table has no name.
const std::string EMPTY;
constexpr std::uint32_t NEWER_FAMILY_BITS = 0xF00000;

} // namespace

std::string_view chbKindName(int kind)
{
    switch (kind) {
    case 1: return "6TN48W";
    case 2: return "8PV52K";
    case 3: return "8Jw72";
    case 4: return "8PV52D";
    default: return {};
    }
}

// The value is capped at INT_MAX after every digit, so a long run of digits cannot overflow.
// Reading stops at the first other character: " 42U" gives 42, and a lone "-" gives 0.
int readLeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i] - '0'), INT_MAX);
    return static_cast<int>(negative ? -value : value);
}

CConstCtrl::CConstCtrl(LogicalViewFactory logicalView, PhysicalViewFactory physicalView)
    : m_LogiViewFactory(logicalView), m_PhysiViewFactory(physicalView), m_pUnitList(std::make_unique<UnitList>()),
      m_pBaseList(std::make_unique<UnitList>())
{
    // The array has no initializer in the class, so its heights would be indeterminate without
    // this fill.
    std::fill(std::begin(m_nRackHeight), std::end(m_nRackHeight), DEFAULT_RACK_HEIGHT);
}

CConstCtrl::~CConstCtrl() = default;

void CConstCtrl::Initialize() {}

int CConstCtrl::CheckUnitExtra(const PathInfo&)
{
    return 0;
}

int CConstCtrl::CheckInsertExtra(int, int, const DriveBoxInfo&)
{
    return 0;
}

// The base answers -1 where the neighbouring hooks answer 0, so removal is refused unless a model
// overrides this.
int CConstCtrl::CheckRemoveKvn(const CConstData&)
{
    return -1;
}

int CConstCtrl::CheckLogicalDropExtra(const CConstData&, const CConstData&)
{
    return 0;
}

// A pair covers two runs of GetDkcPerPair() indexes, one per controller. With 2 DKCs per pair,
// index 5 gives pair 5 / 4 = 1, and ControllerFromIndex gives (5 / 2) % 2 = 0.
std::uint8_t CConstCtrl::PairFromIndex(int path) const
{
    return static_cast<std::uint8_t>(path / (2 * GetDkcPerPair()));
}

std::uint8_t CConstCtrl::ControllerFromIndex(int path) const
{
    return static_cast<std::uint8_t>((path / GetDkcPerPair()) % 2);
}

bool CConstCtrl::UsesWeightedCount() const
{
    return (static_cast<std::uint32_t>(m_nModelCode) & NEWER_FAMILY_BITS) == 0;
}

bool CConstCtrl::IsWeightedType(std::uint16_t) const
{
    return (static_cast<std::uint32_t>(m_nModelCode) & NEWER_FAMILY_BITS) == 0;
}

// In the base both queries test the same model bits, so the shift is 0. It becomes 1 only when an
// override keeps the weighted count but excludes type 0x20A.
int CConstCtrl::capacityShift() const
{
    return UsesWeightedCount() && !IsWeightedType(0x20A) ? 1 : 0;
}

int CConstCtrl::baseDomainCapacity() const
{
    // The shift halves the loops before the multiplication: 4 loops of 12 boxes hold 48, or 24
    // with a shift of 1.
    return (GetLoopCount() >> capacityShift()) * GetBoxesPerLoop();
}

std::uint16_t CConstCtrl::GetMaxBoxesPerDomain() const
{
    return static_cast<std::uint16_t>(baseDomainCapacity());
}

std::uint16_t CConstCtrl::GetDomainStart(int domain) const
{
    // A nonzero title variant moves each start up by one whole domain: with 48 boxes per domain,
    // domain 1 starts at 96 instead of 48.
    const int d = GetMaxBoxesPerDomain() * domain;
    return static_cast<std::uint16_t>(GetTitleVariant() != 0 ? d + GetMaxBoxesPerDomain() : d);
}

std::uint16_t CConstCtrl::AdjustPosition(std::uint16_t counter, const CConstData&) const
{
    return counter;
}

const std::string& CConstCtrl::hostName(const std::string* name) const
{
    return name != nullptr ? *name : EMPTY;
}

std::string CConstCtrl::GetSeriesName() const
{
    return GetTypeDisplayName(TYPE_DKC);
}

std::string CConstCtrl::GetControllerName() const
{
    return GetTypeDisplayName(TYPE_DKC);
}

std::string CConstCtrl::GetDomainCaption(int) const
{
    return {};
}

std::uint8_t CConstCtrl::SlotFromRecord(const CConstData& unit) const
{
    const int n = GetDkcPerPair();
    const int p = unit.m_Select[0];
    // The low four bits of the select byte count steps of n, the high four steps of 2n, and the
    // unit's number within its pair is added. With n = 2, select 0x11 and number 3 this is 2 + 4 +
    // 1 = 7.
    return static_cast<std::uint8_t>(n * (p & 15) + 2 * n * (p >> 4) + unit.m_Number % n);
}

bool CConstCtrl::CanChangeBoxType(const CConstData&, std::uint16_t) const
{
    return false;
}

// Text operations.

std::string CConstCtrl::GetTypeDisplayName(std::uint16_t type) const
{
    if (m_pSettings == nullptr) return {};
    // The low byte of the type is the table row for drive boxes. A DKC ignores it and uses
    // m_nCtlRow, so its name follows the chosen model.
    const unsigned row = type & 0xFF;
    switch (unitKind(type)) {
    case KIND_DRIVE_BOX:
        if (row < 10 && m_pSettings->m_DriveBoxTable != nullptr)
            return hostName(m_pSettings->m_DriveBoxTable[row].DispName);
        return {};
    case KIND_DKC:
        if (m_nCtlRow >= 0 && m_nCtlRow < 21 && m_pSettings->m_CtlTable != nullptr)
            return hostName(m_pSettings->m_CtlTable[m_nCtlRow].DispName);
        return {};
    case KIND_KVN:
        if (row == 0 && m_pSettings->m_KvnTable != nullptr) return hostName(m_pSettings->m_KvnTable[0].DispName);
        return {};
    default: return {};
    }
}

int CConstCtrl::GetPartCount(std::uint16_t type)
{
    if (unitKind(type) != KIND_DRIVE_BOX) return -1;
    return isTwoHalfType(type) ? 2 : 1;
}

int CConstCtrl::unitHeight(std::uint16_t type) const
{
    switch (type) {
    case TYPE_DKC: return GetDkcHeight();
    case TYPE_KVD: return 5;
    case TYPE_KVC:
    case TYPE_KVF:
    case TYPE_KVG: return 4;
    case TYPE_KVN: return 1;
    default: return 2;
    }
}

// m_Link is an offset from the unit's own list position: a unit at index 7 with link -1 pairs with
// index 6. The unit is found by address, so a copy held in another list gets null. Inserting or
// removing records between two halves breaks the offset.
CConstData* CConstCtrl::otherHalf(const CConstData& unit) const
{
    if (unit.m_Link == 0) return nullptr;
    const UnitList& list = *m_pUnitList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() != &unit) continue;
        const long long other = static_cast<long long>(i) + unit.m_Link;
        if (other < 0 || other >= static_cast<long long>(list.size())) return nullptr;
        return list[static_cast<std::size_t>(other)].get();
    }
    return nullptr;
}

std::string CConstCtrl::GetUnitIdText(const CConstData& unit) const
{
    std::string text = unit.m_UnitNo;
    if (isTwoHalfType(unit.m_Type)) {
        const CConstData* other = otherHalf(unit);
        // Halves with different numbers show both, as in "04&05"; equal numbers show once.
        if (other != nullptr && other->m_UnitNo != unit.m_UnitNo) text += platform::format("&%s", {other->m_UnitNo});
    }
    return text;
}

std::string CConstCtrl::GetUnitCaption(const CConstData& unit) const
{
    std::string text = unit.kind() == KIND_DKC ? GetControllerName() : unit.m_TypeName;
    const std::string id = GetUnitIdText(unit);
    if (!id.empty()) text += platform::format(" %s", {id});
    return text;
}

std::string CConstCtrl::GetUnitLine(const CConstData& unit) const
{
    std::string text;
    if (unit.isDriveBox()) {
        // Both layouts fill 15 characters before the slash (5 + 1 + 9 here, 11 + 1 + 3 below), so
        // the box codes line up while the texts fit.
        text = platform::format("%-*s", {5, unit.m_TypeName}) + platform::format(" %*s", {9, GetUnitIdText(unit)});
    } else {
        const std::string name = unit.kind() == KIND_DKC ? GetControllerName() : unit.m_TypeName;
        text = platform::format("%-*s", {11, name}) + platform::format(" %*s", {3, GetUnitIdText(unit)});
    }
    return text + platform::format("/%-8s", {unit.m_BoxCode});
}

// List operations.

std::unique_ptr<UnitList> CConstCtrl::CloneUnitList(const UnitList& list)
{
    auto copy = std::make_unique<UnitList>();
    copy->reserve(list.size());
    // Null entries are kept so that every record keeps its position, which the relative m_Link
    // offsets need.
    for (const auto& unit : list) copy->push_back(unit ? std::make_unique<CConstData>(*unit) : nullptr);
    return copy;
}

void CConstCtrl::DeleteUnits(UnitList& list)
{
    // The list owns its records, so this frees them; pointers still held in a UnitGroup or in
    // m_Selected dangle afterwards.
    list.clear();
}

void CConstCtrl::DestroyUnitList(std::unique_ptr<UnitList>& list)
{
    list.reset();
}

std::optional<DriveBoxInfo> CConstCtrl::FindDriveBoxInfo(std::uint32_t type) const
{
    // Only the low 16 bits are compared. Controllers and KVN units get a row made from the model's
    // counts, ahead of the search in m_DriveBoxInfo.
    const std::uint16_t code = type & 0xFFFF;
    if (code == TYPE_DKC) return DriveBoxInfo::make(TYPE_DKC, GetDkcPerPair(), GetDkcPerPair());
    if (code == TYPE_KVN) return DriveBoxInfo::make(TYPE_KVN, GetKvnCount(), GetKvnCount());
    for (const DriveBoxInfo& row : m_DriveBoxInfo)
        if (row.type() == code) return row;
    return std::nullopt;
}

// Look-ups.

CConstData* CConstCtrl::FindUnitAtPath(int pair, int path, int depth)
{
    UnitList& list = *m_pUnitList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        CConstData* unit = list[i].get();
        if (unit == nullptr) continue;
        // The scan stops at the match, so records after it keep their earlier m_Index; only a miss
        // refreshes the whole list.
        unit->m_Index = static_cast<std::int32_t>(i);
        if (pairOf(*unit) == pair && unit->m_Path == path && unit->m_Depth == depth) return unit;
    }
    return nullptr;
}

CConstData* CConstCtrl::FindUnitAtCell(int rack, int slot)
{
    UnitList& list = *m_pUnitList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        CConstData* unit = list[i].get();
        if (unit == nullptr) continue;
        unit->m_Index = static_cast<std::int32_t>(i);
        if (unit->m_Rack == rack && unit->m_Slot == slot) return unit;
    }
    return nullptr;
}

CConstData* CConstCtrl::FindController(int dkc)
{
    UnitList& list = *m_pUnitList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        CConstData* unit = list[i].get();
        if (unit == nullptr) continue;
        unit->m_Index = static_cast<std::int32_t>(i);
        // The number runs across all pairs, as pairOf expects: with 2 DKCs per pair, number 3
        // belongs to pair 1.
        if (unit->kind() == KIND_DKC && unit->m_Number == dkc) return unit;
    }
    return nullptr;
}

// Small queries.

int CConstCtrl::pairOf(const CConstData& unit) const
{
    return unit.m_Number / GetDkcPerPair();
}

int CConstCtrl::GetPairsInUse() const
{
    return pairsIn(*m_pUnitList);
}

// Gaps count as used: a lone controller in pair 2 gives 3. Drive boxes without a controller add
// nothing, and an empty list gives 0.
int CConstCtrl::pairsIn(const UnitList& list) const
{
    int pairs = 0;
    for (const auto& unit : list)
        if (unit && unit->kind() == KIND_DKC) pairs = std::max(pairs, pairOf(*unit) + 1);
    return pairs;
}

int CConstCtrl::GetShownRackCount() const
{
    // Without a view the model's maximum stands in, whereas GetShownPathCount falls back to 0.
    const int racks = m_pPhysiView != nullptr ? m_pPhysiView->GetRackCount() : GetMaxRackCount();
    return std::min<int>(GetMaxRackCount(), racks);
}

int CConstCtrl::GetShownPathCount() const
{
    const int paths = GetCbxPairCount() * GetLoopCount() * GetDomainCount();
    const int shown = m_pLogiView != nullptr ? m_pLogiView->GetPathCount() : 0;
    return std::min(paths, shown);
}

bool CConstCtrl::HasKvnBox() const
{
    if (GetKvnCount() == 0) return false;
    if (m_pSettings == nullptr || m_pSettings->m_KvnTable == nullptr) return false;
    // The comparison is exact, so only the lower-case text "off" hides the box.
    return hostName(m_pSettings->m_KvnTable[0].DispName) != "off";
}

int CConstCtrl::GetUnitDomain(const CConstData& unit) const
{
    return unit.m_Path / GetLoopCount();
}

int CConstCtrl::backEndPortOf(const CConstData& box) const
{
    const int ports = GetBackEndPortCount();
    if (ports == 1) return 0;
    return box.m_Port < ports ? box.m_Port : -1;
}

int CConstCtrl::typedRackHeight(int rack) const
{
    // A rack past the last one has no box and holds nothing.
    if (rack < 0 || rack >= RACK_LIMIT) return 0;
    // Text in the view's height box wins over the stored height, so checks see what the user has
    // typed even before it reaches m_nRackHeight.
    if (m_pPhysiView != nullptr) return readLeadingInt(m_pPhysiView->rackHeightText(rack));
    return m_nRackHeight[rack];
}

int CConstCtrl::usableRackHeight(int rack) const
{
    return std::min(typedRackHeight(rack), RACK_HEIGHT_LIMIT);
}

void CConstCtrl::setErrorCode(int kind, int column, int reason, int line)
{
    m_dwErrorCode = MakeErrorCode(kind, column, reason, line);
}

} // namespace plugin
