/*
 * Builds and checks arrangements of up to three pairs, each with 64 drive-box positions spread
 * over eight paths. Initialize decides which box kinds are offered, and CheckUnitCounts and
 * BuildDefault walk that list, so it has to run first. Both builders create units through
 * AddUnits, carrying one rack state across the pairs but restarting the unit counter and path
 * cursor for each. CheckPlacement recounts a finished arrangement and hands the result to
 * CheckUnitCounts in quiet mode. The dump checks look at raw unit types, in the order
 * BuildFromDump reads them.
 */
#include "plugin/voks/const_ctrl_voks.h"

#include "platform/core/format.h"
#include "plugin/common/dump_analyze.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <algorithm>
#include <stdexcept>

namespace plugin::voks {

namespace {

// Codes 16186 carries for a refused dump arrangement (shown without a code line).
constexpr std::uint32_t ARRANGEMENT_KVB_FIRST = 1;
// A row of eight that starts but is not filled to its end.
constexpr std::uint32_t ARRANGEMENT_PART_ROW = 2;
// A full-width row whose units are not all of one type.
constexpr std::uint32_t ARRANGEMENT_MIXED_ROW = 3;

constexpr int PAIRS = 3;
constexpr int PATHS = 8;
// Eight paths by eight depth rows; also the step between the pairs' first unit numbers: 0, 64 and
// 128.
constexpr int UNITS_PER_PAIR = 64;
// A KVJ-only pair joins the previous pair's rack while that rack uses at most this.
constexpr int SHARED_RACK_LIMIT = 26;

// Packed rows that DriveBoxInfo takes apart. Their order matters: BuildDefault places the kinds in
// it, and CheckUnitCounts reports the first kind over its limit.
constexpr std::uint32_t DRIVE_BOX_ROWS[] = {0x04100209, 0x04200207, 0x08200200, 0x04040208};
// The first entry shifts the CTL parity in labels; the other four are the letters of CHB 0 to 3
// counted from 'A', giving A, B, E and F.
constexpr std::int32_t CHB_LABEL_OFFSETS[] = {0, 0, 1, 4, 5};
constexpr std::int32_t BACK_END_PORT_POSITIONS[] = {7, 3};
constexpr std::int32_t PORT_POSITIONS_2[] = {6, 2};

// Drops the first character and reads the number behind it. The empty case is answered first
// because substr(1) on an empty view throws.
int numberAfterMark(const std::string& text)
{
    return text.empty() ? 0 : readLeadingInt(std::string_view(text).substr(1));
}

// Looks from "from" up to but not including "to", and stops earlier where the dump's unit array
// ends.
bool anyOfType(const CDumpAnalyze& dump, int from, int to, std::uint16_t type)
{
    for (int i = from; i < to && i < DUMP_UNIT_COUNT; ++i)
        if (dump.m_UnitTypes[i] == type) return true;
    return false;
}

} // namespace

CConstCtrlVOKS::CConstCtrlVOKS(LogicalViewFactory logicalView, PhysicalViewFactory physicalView)
    : CConstCtrl(logicalView, physicalView)
{}

// Keeps the drive-box kinds whose display name is not "off", then sets the starting counts for
// pair 0: two DKCs, four boxes of one kind and, unless switched off, two KVN boxes.
void CConstCtrlVOKS::Initialize()
{
    m_DriveBoxInfo.clear();
    for (const std::uint32_t value : DRIVE_BOX_ROWS) {
        const DriveBoxInfo row{value};
        if (GetTypeDisplayName(row.type()) != "off") m_DriveBoxInfo.push_back(row);
    }
    const auto offered = [&](std::uint16_t type) { return FindDriveBoxInfo(type).has_value(); };
    std::uint16_t kind = 0;
    // The first offered kind in this order becomes the default. KVB is not a candidate, as
    // CheckUnitCounts refuses it on its own.
    for (const std::uint16_t candidate : {TYPE_KVH, TYPE_KVK, TYPE_KVJ}) {
        if (offered(candidate)) {
            kind = candidate;
            break;
        }
    }
    if (kind == 0) throw std::runtime_error("every drive-box kind of the model is switched off");
    m_UnitMap.clear();
    m_UnitMap[UnitMapKey(0, 0, TYPE_DKC).value] = 2;
    m_UnitMap[UnitMapKey(0, 0, kind).value] = 4;
    if (GetTypeDisplayName(TYPE_KVN) != "off") m_UnitMap[UnitMapKey(0, 0, TYPE_KVN).value] = 2;
    m_SupportedChb = {1, 2, 3};
}

// Tests one pair's counts and returns 0, or -1 at the first broken rule. A quiet call records an
// error code, any other shows a message. Kinds with count 0 are skipped, so a pair with no boxes
// passes.
int CConstCtrlVOKS::CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet)
{
    const auto refuse = [&](int column, int reason, int line, int id, platform::FormatArgs args) {
        if (quiet)
            setErrorCode(6, column, reason, line & 0xFFF);
        else
            ShowMessage(id, STYLE_ERROR, args);
        return -1;
    };
    unsigned total = 0;
    unsigned kvj = 0;
    unsigned kvb = 0;
    unsigned other = 0;
    for (const DriveBoxInfo& row : m_DriveBoxInfo) {
        const std::uint16_t t = row.type();
        const unsigned n = countOf(map, UnitMapKey(pair, 0, t));
        if (n == 0) continue;
        if (n > row.maxCount()) return refuse(pair + 1, 9, t, IDS_TOO_MANY, {GetTypeDisplayName(t)});
        // The limit applies to parts, not boxes, so a kind with a part count of 2 weighs double
        // here, while the tallies below count boxes.
        total += n * static_cast<unsigned>(GetPartCount(t));
        (t == TYPE_KVJ ? kvj : t == TYPE_KVB ? kvb : other) += n;
    }
    if (total > static_cast<unsigned>(GetMaxBoxesPerDomain() * GetDomainCount()))
        return refuse(pair + 1, 9, static_cast<int>(total), IDS_TOTAL_TOO_LARGE, {});
    if (kvj > 0 && kvb + other > 0)
        return refuse(pair + 1, 10, TYPE_KVJ, IDS_NO_MIXING, {GetTypeDisplayName(TYPE_KVJ)});
    // A pair with both KVJ and KVB has been refused above, so at this point KVB can only be joined
    // by one of the other kinds.
    if (kvb > 0 && kvj + other == 0)
        return refuse(pair + 1, 10, TYPE_KVB, IDS_KVB_ALONE, {GetTypeDisplayName(TYPE_KVB)});
    return 0;
}

// Pair 0 keeps the rack state it is given. A later pair stays in the current rack only if it and
// the pair built before it both have KVJ and the rack position is low enough: 26 still shares, 27
// opens a new rack, where slot and position restart at zero.
void CConstCtrlVOKS::startPairRack(int pair, bool hasKvj, bool previousKvj, RackState& rack) const
{
    if (pair == 0) return;
    if (!hasKvj || !previousKvj || rack.upos > SHARED_RACK_LIMIT) {
        ++rack.rack;
        rack.slot = 0;
        rack.upos = 0;
    }
}

// Places each pair's DKCs, then its KVN boxes, then the drive boxes in list order. If AddUnits
// refuses, the result is null and the units made so far are freed with the list.
std::unique_ptr<UnitList> CConstCtrlVOKS::BuildDefault(const UnitCountMap& map)
{
    auto list = std::make_unique<UnitList>();
    std::vector<std::uint16_t> order = {TYPE_DKC, TYPE_KVN};
    for (const DriveBoxInfo& row : m_DriveBoxInfo) order.push_back(row.type());
    RackState rack;
    bool previousKvj = false;
    for (int p = 0; p < PAIRS; ++p) {
        // Numbers and paths start afresh for each pair; only the rack state and the KVJ flag carry
        // over.
        std::uint16_t counter = static_cast<std::uint16_t>(UNITS_PER_PAIR * p);
        PathCursor cursor{0, 0};
        const bool hasKvj = countOf(map, UnitMapKey(p, 0, TYPE_KVJ)) > 0;
        startPairRack(p, hasKvj, previousKvj, rack);
        previousKvj = hasKvj;
        for (const std::uint16_t type : order) {
            const std::uint32_t n = countOf(map, UnitMapKey(p, 0, type));
            if (n > 0) {
                if (AddUnits(*list, static_cast<int>(n), type, p, rack, cursor, counter) != 0) return nullptr;
            } else if (type == TYPE_KVN && !hasKvj) {
                // The place the KVN boxes would take stays free.
                ++rack.slot;
                rack.upos = static_cast<std::int16_t>(rack.upos + 2);
            }
        }
    }
    return list;
}

// Rebuilds the units pair by pair from a dump. It relies on the row rules of CheckDumpDriveBoxes
// and returns null as soon as AddUnits refuses.
std::unique_ptr<UnitList> CConstCtrlVOKS::BuildFromDump(const CDumpAnalyze& dump)
{
    auto list = std::make_unique<UnitList>();
    RackState rack;
    bool previousKvj = false;
    for (int p = 0; p < PAIRS; ++p) {
        // An absent pair is skipped before anything changes, so previousKvj and the rack state
        // still describe the last pair that was built.
        if (dump.m_DkcPresent[2 * p] == 0 && dump.m_DkcPresent[2 * p + 1] == 0) continue;
        const int start = UNITS_PER_PAIR * p;
        const int end = start + UNITS_PER_PAIR;
        std::uint16_t counter = static_cast<std::uint16_t>(start);
        PathCursor cursor{0, 0};
        const int controllers = dump.m_nPairMode != 0 ? GetDkcPerPair() : 1;
        const bool hasKvj = anyOfType(dump, start, end, TYPE_KVJ);
        startPairRack(p, hasKvj, previousKvj, rack);
        previousKvj = hasKvj;

        // Remembers where this pair's controllers begin, so the box code below reaches them and
        // not the units of earlier pairs.
        const std::size_t first = list->size();
        if (AddUnits(*list, controllers, TYPE_DKC, p, rack, cursor, counter) != 0) return nullptr;
        // The serial is padded to five digits: model digit 3 and serial 123 give "300123".
        const std::string code =
            platform::format("%lu%0.5lu", {dump.GetModelDigit(), static_cast<unsigned long>(dump.m_nSerial)});
        for (std::size_t i = first; i < list->size(); ++i) (*list)[i]->m_BoxCode = code;

        // Without hub boxes pair 0 keeps their place free, as a default build does.
        if (p == 0 && HasKvnBox()) {
            if (AddUnits(*list, 2, TYPE_KVN, 0, rack, cursor, counter) != 0) return nullptr;
        } else if (!hasKvj) {
            ++rack.slot;
            rack.upos = static_cast<std::int16_t>(rack.upos + 2);
        }

        // Each pass takes at most one row of eight entries and ends at the first free one. The
        // counter is both the next unit number and the index into the dump, so the loop depends on
        // AddUnits moving it on.
        while (counter < end && dump.m_UnitTypes[counter] != 0) {
            int run = 0;
            while (run < PATHS && counter + run < end && dump.m_UnitTypes[counter + run] != 0) ++run;
            // The first entry speaks for the whole run, which holds because CheckDumpDriveBoxes
            // refuses mixed rows.
            const std::uint16_t type = dump.m_UnitTypes[counter];
            // A two-half box takes two entries, so a full row makes four such boxes, or eight of
            // another type; a lone entry of a two-half type makes none.
            const int boxes = isTwoHalfType(type) ? run / 2 : run;
            // A row that adds nothing would never end.
            if (boxes == 0) break;
            if (AddUnits(*list, boxes, type, p, rack, cursor, counter) != 0) return nullptr;
        }
    }
    return list;
}

// Returns 1 if the two units may change places and 0 after showing a message. Drive boxes may
// differ in type as long as their part counts agree; other units need only be of the same kind.
int CConstCtrlVOKS::CheckExchange(const CConstData& a, const CConstData& b)
{
    const auto name = [&](const CConstData& u) { return u.kind() == KIND_DKC ? GetControllerName() : u.m_TypeName; };
    if (a.kind() != b.kind()) {
        ShowMessage(IDS_NOT_SAME_KIND, STYLE_ERROR, {name(a)});
        return 0;
    }
    if (a.isDriveBox() && GetPartCount(a.m_Type) != GetPartCount(b.m_Type)) {
        ShowMessage(IDS_NO_EXCHANGE, STYLE_ERROR, {name(a), name(b)});
        return 0;
    }
    return 1;
}

// Stops at the first broken rule with an error code and -1, showing no message itself. It checks
// each pair's controllers and its path grid, then the halves in the rack cells, then the hub
// boxes.
int CConstCtrlVOKS::CheckPlacement(const Placement& placement)
{
    const auto fail = [&](int kind, int column, int reason, int line) {
        setErrorCode(kind, column, reason, line);
        return -1;
    };
    if (placement.modules.empty()) return fail(5, 0, 15, TYPE_DKC);
    for (std::size_t i = 0; i < placement.modules.size(); ++i) {
        const int pair = static_cast<int>(i);
        const int firstDkc = 2 * pair;
        const ModuleInfo* module = placement.modules[i].get();
        if (module == nullptr) return fail(5, 0, 15, TYPE_DKC + firstDkc);
        for (int k = 0; k < 2; ++k) {
            if (static_cast<int>(module->controllers.size()) <= k || module->controllers[k] == nullptr)
                return fail(5, 0, 15, TYPE_DKC + firstDkc + k);
        }
        const auto& paths = module->paths;
        // A pair without paths has no drive boxes to check, but its two controllers were still
        // demanded above.
        if (paths.empty()) continue;
        // Packs the pair, counted from 1, above the path and leaves the low four bits for the
        // depth: second pair, path 3 gives 0x230, and depth 2 makes it 0x232.
        const auto L = [&](int x) { return (x * 16 | (pair + 1) * 256) & 0xFFF; };
        if (paths.size() < PATHS) return fail(6, 1, 1, L(static_cast<int>(paths.size())));
        std::size_t depth = 0;
        for (int t = 0; t < PATHS; ++t) {
            if (!paths[t]) return fail(6, 1, 1, L(t));
            // The longest path sets the depth, so a shorter one fails below as a missing unit;
            // this is what forces full rows.
            depth = std::max(depth, paths[t]->units.size());
        }
        // The unit number expected next. It runs over all eight paths before going one row deeper:
        // second pair, row 2, path 3 must be 64 + 16 + 3 = 83.
        int n = UNITS_PER_PAIR * pair;
        UnitCountMap counts;
        for (std::size_t m = 0; m < depth; ++m) {
            std::uint16_t rowType = 0;
            for (int l = 0; l < PATHS; ++l) {
                const auto& units = paths[l]->units;
                if (units.size() < m + 1 || units[m] == nullptr)
                    return fail(6, 2, 1, (L(l) | static_cast<int>(m)) & 0xFFF);
                const CConstData& u = *units[m];
                const int line = u.m_Index;
                if (l == 0) {
                    rowType = u.m_Type;
                    if (m == 0 && rowType == TYPE_KVB) return fail(6, 2, 11, line);
                } else if (u.m_Type != rowType) {
                    return fail(6, 9, 11, line);
                }
                // The halves of a box lie on neighbouring paths, the first on the even and the
                // second on the odd one.
                const int half = isTwoHalfType(u.m_Type) && l % 2 == 1 ? 1 : 0;
                if (u.m_Half != half) return fail(5, 14, 7, line);
                if (u.m_Port != PairFromIndex(u.m_Path)) return fail(5, 12, 7, line);
                if (u.m_Ctl != ControllerFromIndex(u.m_Path)) return fail(5, 13, 7, line);
                // Even numbers belong to the pair's first DKC and odd ones to its second: 83 gives
                // 1 | 2 * 1 = 3.
                if (u.m_Number != ((n % 2) | 2 * (n / UNITS_PER_PAIR))) return fail(5, 11, 7, line);
                if (numberAfterMark(u.m_UnitNo) != n) return fail(5, 6, 7, line);
                ++n;
                // Counted at the first half only, so a two-half box adds one.
                if (u.m_Half == 0) ++counts[UnitMapKey(pair, 0, u.m_Type).value];
            }
        }
        // The quiet call has already recorded the error code.
        if (CheckUnitCounts(pair, counts, true) != 0) return -1;
    }
    // Every two-half box in a rack needs its other half in the second cell of the same slot, from
    // the same pair, at the same depth and on the next path.
    for (int r = 0; r < RACK_LIMIT; ++r) {
        for (int s = 0; s < SLOT_LIMIT; ++s) {
            const CConstData* u = placement.cells[r][s][0];
            if (u == nullptr || !u->isDriveBox() || !isTwoHalfType(u->m_Type)) continue;
            const CConstData* v = placement.cells[r][s][1];
            if (v == nullptr) return fail(5, 0, 11, u->m_Index);
            if (pairOf(*v) != pairOf(*u)) return fail(5, 4, 5, v->m_Index);
            if (v->m_Depth != u->m_Depth || v->m_Path != u->m_Path + 1) return fail(5, 6, 11, v->m_Index);
        }
    }
    // Hub boxes are demanded only where the host shows them.
    if (HasKvnBox()) {
        for (int i = 0; i < 2; ++i) {
            if (static_cast<int>(placement.kvns.size()) <= i || placement.kvns[i] == nullptr)
                return fail(5, 0, 15, TYPE_KVN + i);
        }
    }
    return 0;
}

int CConstCtrlVOKS::CheckDumpControllers(const CDumpAnalyze& dump)
{
    if (dump.m_nPairMode == 0) {
        ShowMessage(IDS_SINGLE_CBX, STYLE_ERROR);
        return -1;
    }
    return CConstCtrl::CheckDumpControllers(dump);
}

// After the base checks, reads each pair as rows of eight. A free entry at the start of a row ends
// the pair, one further along is refused: 8 units and then a free entry pass, 12 fail with code 2.
int CConstCtrlVOKS::CheckDumpDriveBoxes(const CDumpAnalyze& dump)
{
    if (CConstCtrl::CheckDumpDriveBoxes(dump) != 0) return -1;
    const auto refuse = [](std::uint32_t code) {
        ShowMessageWithCode(IDS_BAD_ARRANGEMENT, STYLE_ERROR, code);
        return -1;
    };
    // Every pair is walked, present or not.
    for (int p = 0; p < PAIRS; ++p) {
        int idx = UNITS_PER_PAIR * p;
        // The same rule as in CheckPlacement: KVB may follow in later rows but not open a pair.
        if (dump.m_UnitTypes[idx] == TYPE_KVB) return refuse(ARRANGEMENT_KVB_FIRST);
        bool ended = false;
        for (int r = 0; r < PATHS && !ended; ++r) {
            std::uint16_t previous = 0;
            for (int b = 0; b < PATHS; ++b, ++idx) {
                const std::uint16_t t = dump.m_UnitTypes[idx];
                if (t == 0) {
                    if (b > 0) return refuse(ARRANGEMENT_PART_ROW);
                    ended = true;
                    break;
                }
                if (b > 0 && t != previous) return refuse(ARRANGEMENT_MIXED_ROW);
                previous = t;
            }
        }
    }
    return 0;
}

const std::int32_t* CConstCtrlVOKS::GetChbLabelOffsets() const
{
    return CHB_LABEL_OFFSETS;
}

const std::int32_t* CConstCtrlVOKS::GetBackEndPortPositions() const
{
    return BACK_END_PORT_POSITIONS;
}

const std::int32_t* CConstCtrlVOKS::GetPortPositions2() const
{
    return PORT_POSITIONS_2;
}

// The model's own settings decide the language when there are any, otherwise the plugin-wide one
// does; 0 selects the Japanese ending.
std::string CConstCtrlVOKS::GetSeriesName() const
{
    const int language = m_pSettings != nullptr ? m_pSettings->m_Language : PluginLanguage;
    return GetTypeDisplayName(TYPE_DKC) + (language != 0 ? " series" : "シリーズ");
}

} // namespace plugin::voks
