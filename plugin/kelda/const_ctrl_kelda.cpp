/*
 * Configures and checks the drive boxes of five models, driven by one constant table per model.
 * Initialize turns a spec's packed rows into m_DriveBoxInfo, and checkFamilyCounts later walks
 * that same list, so Initialize has to run first. MH4 and MN each pass their own weights to that
 * check, while SN and S1N inherit MN's. The path methods turn a path number into a pair, a
 * controller or the next position.
 */
#include "plugin/kelda/const_ctrl_kelda.h"

#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <stdexcept>

namespace plugin::kelda {

namespace {

// The low byte of a type code is the row of that kind in m_DriveBoxTable.
constexpr unsigned KVF_ROW = TYPE_KVF & 0xFF;

constexpr std::int32_t FOUR_SLOT_CHB_LABELS[] = {0, 0, 1, 2, 3};
constexpr std::int32_t FOUR_PORT_BACK_END[] = {6, 7, 4, 5};
constexpr std::int32_t TWO_U_CHB_LABELS[] = {0, 0, 2};
constexpr std::int32_t TWO_U_BACK_END[] = {1};

// Rows: KVJ of HN; KVH, KVF, KVQ, KVB of the others (MH4 takes twice the KVQ and KVB).
constexpr std::array<std::uint32_t, 4> HN_ROWS = {0x01040208, 0, 0, 0};
constexpr std::array<std::uint32_t, 4> MH4_ROWS = {0x01020207, 0x01080205, 0x01100201, 0x01100200};
constexpr std::array<std::uint32_t, 4> TWO_U_ROWS = {0x01020207, 0x01080205, 0x01080201, 0x01080200};

bool isOff(const std::string* name)
{
    return name != nullptr && *name == "off";
}

} // namespace

//                        code   dom loops box  max cells ports chb  U  title base  rows
const VariantSpec SPEC_HN{MODEL_HN, 1, 8, 1, 0, 8, 4, 4, 4, 0, 6914, HN_ROWS, FOUR_SLOT_CHB_LABELS, FOUR_PORT_BACK_END};
const VariantSpec SPEC_MH4{MODEL_MH4,         2, 4, 5, 50, 8, 4, 4, 4, 0, 6915, MH4_ROWS, FOUR_SLOT_CHB_LABELS,
                           FOUR_PORT_BACK_END};
const VariantSpec SPEC_MN{MODEL_MN, 1, 4, 4, 50, 3, 1, 2, 2, 4, 6917, TWO_U_ROWS, TWO_U_CHB_LABELS, TWO_U_BACK_END};
const VariantSpec SPEC_SN{MODEL_SN, 1, 4, 4, 50, 3, 1, 2, 2, 4, 6917, TWO_U_ROWS, TWO_U_CHB_LABELS, TWO_U_BACK_END};
const VariantSpec SPEC_S1N{MODEL_S1N, 1, 4, 4, 50, 2, 1, 1, 2, 4, 6917, TWO_U_ROWS, TWO_U_CHB_LABELS, TWO_U_BACK_END};

CConstCtrlKELDA::CConstCtrlKELDA(const VariantSpec& spec, LogicalViewFactory logicalView,
                                 PhysicalViewFactory physicalView)
    : CConstCtrl(logicalView, physicalView), spec_(spec)
{}

void CConstCtrlKELDA::Initialize()
{
    // A null anywhere on the way to the value means not overseas, which drops KVH.
    const bool overseas = m_pSettings != nullptr && m_pSettings->m_MarketTable != nullptr &&
                          m_pSettings->m_MarketTable[1].Value != nullptr &&
                          *m_pSettings->m_MarketTable[1].Value == "on";
    m_DriveBoxInfo.clear();
    for (const std::uint32_t value : spec_.driveBoxRows) {
        if (value == 0) break;
        const DriveBoxInfo row{value};
        if (row.type() == TYPE_KVH && !overseas) continue;
        if (GetTypeDisplayName(row.type()) == "off") continue;
        m_DriveBoxInfo.push_back(row);
    }
    // front() below needs at least one row. The throw leaves m_UnitMap as it was.
    if (m_DriveBoxInfo.empty()) throw std::runtime_error("every drive-box kind of the model is switched off");
    const std::uint16_t first = m_DriveBoxInfo.front().type();
    m_UnitMap.clear();
    m_UnitMap[UnitMapKey(0, 0, TYPE_DKC).value] = 1;
    // KVH starts with two boxes because checkFamilyCounts accepts it beside other kinds only at
    // its maximum; any other first kind starts with one.
    m_UnitMap[UnitMapKey(0, 0, first).value] = first == TYPE_KVH ? 2 : 1;
    m_SupportedChb = {1, 2, 4};
}

// With four back-end ports, paths 0 to 7 give pairs 0, 1, 0, 1, 2, 3, 2, 3. The port count is the
// divisor and must not be 0.
std::uint8_t CConstCtrlKELDA::PairFromIndex(int path) const
{
    return static_cast<std::uint8_t>((path / GetBackEndPortCount()) * 2 + (path & 1));
}

std::uint8_t CConstCtrlKELDA::ControllerFromIndex(int path) const
{
    return static_cast<std::uint8_t>((path / 2) % 2);
}

std::uint16_t CConstCtrlKELDA::GetMaxBoxesPerDomain() const
{
    return spec_.maxBoxesPerDomain != 0 ? spec_.maxBoxesPerDomain : CConstCtrl::GetMaxBoxesPerDomain();
}

// Bits 5 and up choose a block of four, the low four bits a pair of slots in it, bit 4 one of the
// two: 17 gives 0 + 2 + 1 = 3, 33 gives 4 + 2 + 0 = 6. Slots stay distinct only while the low four
// bits are 0 or 1; 2 would give 4, the same as 32.
std::uint8_t CConstCtrlKELDA::SlotFromRecord(const CConstData& unit) const
{
    const int p = unit.m_Select[0];
    return static_cast<std::uint8_t>((p / 32) * 4 + (p & 15) * 2 + ((p >> 4) & 1));
}

// Returns 0, or -1 at the first rule broken, so one call reports one problem. Only kinds listed in
// m_DriveBoxInfo are looked up in the map.
int CConstCtrlKELDA::checkFamilyCounts(int pair, const UnitCountMap& map, bool quiet, FamilyCountRule rule)
{
    // The quiet form records a code with a one-based pair and the low 12 bits of line; args serve
    // only the message.
    const auto refuse = [&](int reason, unsigned line, int id, platform::FormatArgs args) {
        if (quiet)
            setErrorCode(6, pair + 1, reason, static_cast<int>(line & 0xFFF));
        else
            ShowMessage(id, STYLE_ERROR, args);
        return -1;
    };
    for (int d = 0; d < GetDomainCount(); ++d) {
        unsigned weighted = 0;
        unsigned kvj = 0;
        unsigned kvh = 0;
        unsigned places = 0; // KVQ, KVB and the weighed KVF
        unsigned kvhMaximum = 0;
        for (const DriveBoxInfo& row : m_DriveBoxInfo) {
            const std::uint16_t t = row.type();
            const unsigned n = countOf(map, UnitMapKey(pair, d, t));
            if (t == TYPE_KVH) kvhMaximum = row.maxCount();
            if (n == 0) continue;
            if (n > row.maxCount()) return refuse(9, t, IDS_TOO_MANY, {GetTypeDisplayName(t)});
            weighted += n * static_cast<unsigned>(GetPartCount(t));
            if (t == TYPE_KVJ)
                kvj += n;
            else if (t == TYPE_KVH)
                kvh += n;
            else if (t == TYPE_KVF)
                places += rule.kvfPlaces * n;
            else
                places += n;
        }
        if (kvj > 0 && kvh + places > 0) return refuse(10, TYPE_KVJ, IDS_NO_MIXING, {GetTypeDisplayName(TYPE_KVJ)});
        // KVH alone may stay below its maximum, but must reach it once KVF, KVQ or KVB joins it in
        // the same domain.
        if (places > 0 && kvh > 0 && kvh < kvhMaximum) return refuse(10, TYPE_KVH, IDS_TWO_KVH_FIRST, {});
        // MH4 counts KVF double up to 16: 3 KVF and 10 KVQ make 6 + 10 = 16 and pass, one more KVQ
        // makes 17 and is refused.
        if (places > rule.placeLimit) return refuse(9, weighted, IDS_TOTAL_TOO_LARGE, {});
    }
    return 0;
}

CConstCtrlKELDAHN::CConstCtrlKELDAHN(LogicalViewFactory logicalView, PhysicalViewFactory physicalView)
    : CConstCtrlKELDA(SPEC_HN, logicalView, physicalView)
{}

CConstCtrlKELDAMH4::CConstCtrlKELDAMH4(LogicalViewFactory logicalView, PhysicalViewFactory physicalView)
    : CConstCtrlKELDA(SPEC_MH4, logicalView, physicalView)
{}

int CConstCtrlKELDAMH4::CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet)
{
    return checkFamilyCounts(pair, map, quiet, {2, 16});
}

std::uint16_t CConstCtrlKELDAMH4::AdjustPosition(std::uint16_t counter, const CConstData& unit) const
{
    return unit.m_Type == TYPE_KVJ ? static_cast<std::uint16_t>(unit.m_Path) : counter;
}

std::string CConstCtrlKELDAMH4::GetDomainCaption(int domain) const
{
    return domain == 0 ? "Basic Loop" : "Option Loop";
}

CConstCtrlKELDAMN::CConstCtrlKELDAMN(LogicalViewFactory logicalView, PhysicalViewFactory physicalView)
    : CConstCtrlKELDAMN(SPEC_MN, logicalView, physicalView)
{}

CConstCtrlKELDAMN::CConstCtrlKELDAMN(const VariantSpec& spec, LogicalViewFactory logicalView,
                                     PhysicalViewFactory physicalView)
    : CConstCtrlKELDA(spec, logicalView, physicalView)
{}

int CConstCtrlKELDAMN::CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet)
{
    return checkFamilyCounts(pair, map, quiet, {1, 8});
}

int CConstCtrlKELDAMN::CheckPlacement(const Placement& placement)
{
    const int start = checkPlacementStart(placement);
    // Zero or less is already the final answer; only a positive result goes on to the counts.
    if (start <= 0) return start;
    // The path order is free here, but the counts are not: each box once,
    // under pair 0 and its domain.
    UnitCountMap counts;
    for (const auto& rack : placement.cells)
        for (const auto& cell : rack)
            if (cell[0] != nullptr && cell[0]->isDriveBox())
                ++counts[UnitMapKey(0, GetUnitDomain(*cell[0]), cell[0]->m_Type).value];
    return CheckUnitCounts(0, counts, true) != 0 ? -1 : 0;
}

// The inherited formula divides by the port count, which is 1 here, so path 3 would give 7; this
// gives 1.
std::uint8_t CConstCtrlKELDAMN::PairFromIndex(int path) const
{
    return static_cast<std::uint8_t>(path & 1);
}

// The note is dropped only if KVF is named "off"; missing settings, table or name keep it.
std::string CConstCtrlKELDAMN::GetNoteText() const
{
    if (m_pSettings != nullptr && m_pSettings->m_DriveBoxTable != nullptr &&
        isOff(m_pSettings->m_DriveBoxTable[KVF_ROW].DispName))
        return {};
    return loadString(IDS_KVF_NOTE);
}

void CConstCtrlKELDAMN::NextSlotPositionAt(int domain, PathCursor& cursor)
{
    // The qualified call bypasses the override below, which would otherwise call back into this
    // method without end.
    CConstCtrl::NextSlotPosition(domain, cursor, *m_pUnitList);
}

// After a one-unit first box, path 0 steps to 1 and then 2, and path 2 steps to 3 and then wraps
// to 0. When the first step already wraps to 0, no second one follows, so path 0 of the new depth
// is not skipped.
void CConstCtrlKELDAMN::NextSlotPosition(int domain, PathCursor& cursor, const UnitList& list)
{
    NextSlotPositionAt(domain, cursor);
    const CConstData* first = nullptr;
    for (const auto& unit : list) {
        if (unit && unit->m_Number / GetDkcPerPair() == 0 && unit->m_Path == 0 && unit->m_Depth == 0) {
            first = unit.get();
            break;
        }
    }
    if (first == nullptr) first = FindUnitAtPath(0, 0, 0);
    // A one-unit first box leaves every second path free.
    if (cursor.path > 0 && first != nullptr && first->isDriveBox() && !isTwoHalfType(first->m_Type))
        NextSlotPositionAt(domain, cursor);
}

CConstCtrlKELDASN::CConstCtrlKELDASN(LogicalViewFactory logicalView, PhysicalViewFactory physicalView)
    : CConstCtrlKELDASN(SPEC_SN, logicalView, physicalView)
{}

CConstCtrlKELDASN::CConstCtrlKELDASN(const VariantSpec& spec, LogicalViewFactory logicalView,
                                     PhysicalViewFactory physicalView)
    : CConstCtrlKELDAMN(spec, logicalView, physicalView)
{}

// S1N adds no rule of its own; it differs from SN by its spec alone.
CConstCtrlKELDAS1N::CConstCtrlKELDAS1N(LogicalViewFactory logicalView, PhysicalViewFactory physicalView)
    : CConstCtrlKELDASN(SPEC_S1N, logicalView, physicalView)
{}

} // namespace plugin::kelda
