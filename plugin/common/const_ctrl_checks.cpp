// The rules a configuration obeys: interactive checks show a message, quiet
// ones leave an error-location code in the model.
#include "plugin/common/const_ctrl.h"

#include "platform/core/format.h"
#include "plugin/common/dump_analyze.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"

#include <algorithm>
#include <stdexcept>

namespace plugin {

namespace {

// Checks unit counts, edits, loaded lists and dumps against the configuration's limits, and
// recomputes rack heights before a diagram. For a loaded list, CheckLoadedList indexes the units
// by pair, path and depth and by rack cell, then CheckPlacement verifies the shape, numbers and
// counts of the first pair. A dump goes through separate checks of its controllers and drive
// boxes, and shares CheckUnitCounts with the loaded list; a quiet flag there selects an error code
// instead of a message. Most checks return 0 for success and -1 for failure, but the drop and
// exchange checks return 1 to allow.
template <typename T>
T*& at(std::vector<T*>& v, std::size_t i)
{
    // New places are null, which callers read as free. The returned reference is valid only until
    // the vector grows again.
    if (v.size() <= i) v.resize(i + 1, nullptr);
    return v[i];
}

// The number in a number text after its leading "#".
int numberOf(const std::string& text)
{
    // The first character is dropped without being compared with "#", and an empty text counts as
    // 0.
    return text.empty() ? 0 : readLeadingInt(std::string_view(text).substr(1));
}

} // namespace

// Tests three limits in turn, per type, per domain and in total, and stops at the first one
// exceeded. Types without a row in m_DriveBoxInfo are not counted.
int CConstCtrl::CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet)
{
    const int cap = baseDomainCapacity();
    unsigned total = 0;
    for (int d = 0; d < GetDomainCount(); ++d) {
        unsigned sum = 0;
        for (const DriveBoxInfo& row : m_DriveBoxInfo) {
            unsigned n = countOf(map, UnitMapKey(pair, d, row.type()));
            if (n == 0) continue;
            // This compares boxes, before the doubling below; the smaller of the row's maximum and
            // the domain's capacity applies.
            if (n > std::min<unsigned>(row.maxCount(), cap)) {
                if (quiet)
                    setErrorCode(6, d + 1, 9, row.type() & 0xFFF);
                else
                    ShowMessage(IDS_TOO_MANY, STYLE_ERROR, {GetTypeDisplayName(row.type())});
                return -1;
            }
            // A weighted two-half box takes two places, so 3 of them add 6 to the domain's sum.
            if (isTwoHalfType(row.type()) && IsWeightedType(row.type())) n *= 2;
            sum += n;
        }
        if (sum > static_cast<unsigned>(cap)) {
            if (quiet)
                setErrorCode(6, d + 1, 9, sum & 0xFFF);
            else
                ShowMessage(IDS_TOTAL_TOO_LARGE, STYLE_ERROR);
            return -1;
        }
        total += sum;
    }
    const std::uint16_t limit =
        static_cast<std::uint16_t>(GetMaxBoxesPerDomain() * GetDomainCount() * GetCbxPairCount());
    if (total > limit) {
        if (quiet)
            setErrorCode(6, pair + 1, 9, total & 0xFFF);
        else
            ShowMessage(IDS_TOTAL_TOO_LARGE, STYLE_ERROR);
        return -1;
    }
    return 0;
}

// Returns 0 only for a controller of the highest pair when that pair has no drive boxes. The first
// pair always stays, and removing from the top keeps the pairs free of gaps.
int CConstCtrl::CheckRemoveDkc(const CConstData& unit)
{
    const int pair = pairOf(unit);
    if (pair == 0) return -1;
    for (const auto& u : *m_pUnitList) {
        if (!u) continue;
        if (pairOf(*u) > pair) return -1;
        if (u->isDriveBox() && pairOf(*u) == pair) return -1;
    }
    return 0;
}

// A box may go only if nothing in its pair and domain lies deeper, so that no hole opens in the
// fill order CheckPlacement expects.
int CConstCtrl::CheckRemoveDriveBox(const CConstData& box)
{
    const int pair = pairOf(box);
    const int domain = GetUnitDomain(box);
    for (const auto& u : *m_pUnitList) {
        if (!u || !u->isDriveBox() || pairOf(*u) != pair || GetUnitDomain(*u) != domain) continue;
        if (u->m_Depth > box.m_Depth) return -1;
        // At equal depth, a box on a later path also blocks removal unless NumbersAcrossLoops()
        // holds. Second halves, with link -1, are passed over, so a box is not blocked by its own
        // other half on the next path.
        if (!NumbersAcrossLoops() && u->m_Link >= 0 && u->m_Depth == box.m_Depth && u->m_Path > box.m_Path) return -1;
    }
    return 0;
}

// Returns 1 to allow the drop and 0 to refuse it. Neither unit may be at path 0, depth 0; the
// dragged unit is tested first.
int CConstCtrl::CheckLogicalDrop(const CConstData& dragged, const CConstData& target)
{
    for (const CConstData* u : {&dragged, &target}) {
        if (u->m_Path == 0 && u->m_Depth == 0) {
            ShowMessage(u->m_Type == TYPE_DKC ? IDS_DKC_FIXED : IDS_PLACE_UNUSABLE, STYLE_ERROR);
            return 0;
        }
    }
    return 1;
}

// Units may change places only within one kind. Returns 1 to allow it and 0 after a message naming
// both.
int CConstCtrl::CheckExchange(const CConstData& a, const CConstData& b)
{
    if (a.kind() == b.kind()) return 1;
    const auto name = [&](const CConstData& u) { return u.kind() == KIND_DKC ? GetControllerName() : u.m_TypeName; };
    ShowMessage(IDS_NO_EXCHANGE, STYLE_ERROR, {name(a), name(b)});
    return 0;
}

// Files each unit under its logical place and its rack cell, so that a second claim on either
// shows up at once. Failures set an error code with the unit's line and throw UserException. The
// placement holds plain pointers into the list, which must stay unchanged until the checks end.
void CConstCtrl::CheckLoadedList(const std::array<int, 7>& header, UnitList& list)
{
    Placement placement;
    const auto fail = [&](int kind, int column, int reason, int line) {
        setErrorCode(kind, column, reason, line);
        throw UserException();
    };
    for (const auto& entry : list) {
        if (!entry) continue;
        CConstData& unit = *entry;
        const int line = unit.m_Index;
        if (unit.kind() == KIND_DKC || unit.isDriveBox()) {
            auto& modules = placement.modules;
            const std::size_t mi = static_cast<std::size_t>(pairOf(unit));
            if (modules.size() <= mi) modules.resize(mi + 1);
            if (!modules[mi]) modules[mi] = std::make_unique<ModuleInfo>();
            ModuleInfo& module = *modules[mi];
            if (unit.kind() == KIND_DKC) {
                // The remainder is the place within the pair: with two controllers per pair,
                // number 3 belongs to pair 1 at place 1.
                CConstData*& slot = at(module.controllers, unit.m_Number % GetDkcPerPair());
                if (slot != nullptr) fail(5, 11, 5, line);
                if (!unit.m_UnitNo.empty() && numberOf(unit.m_UnitNo) != unit.m_Number) fail(5, 6, 7, line);
                slot = &unit;
            } else {
                // The sign is tested before the casts below, since a negative value cast to size_t
                // would become a huge index.
                if (unit.m_Path < 0) fail(5, 1, 2, line);
                if (unit.m_Depth < 0) fail(5, 2, 2, line);
                const std::size_t p = static_cast<std::size_t>(unit.m_Path);
                if (module.paths.size() <= p) module.paths.resize(p + 1);
                if (!module.paths[p]) module.paths[p] = std::make_unique<PathInfo>();
                CConstData*& place = at(module.paths[p]->units, static_cast<std::size_t>(unit.m_Depth));
                if (place != nullptr) fail(5, 2, 5, line);
                place = &unit;
            }
        } else if (unit.kind() == KIND_KVN) {
            CConstData*& kvn = at(placement.kvns, unit.m_Number);
            if (kvn != nullptr) fail(5, 11, 5, line);
            if (numberOf(unit.m_UnitNo) != unit.m_Number) fail(5, 6, 7, line);
            kvn = &unit;
        }
        // Must come before the cell lookup, which indexes fixed bounds. This case throws
        // out_of_range and sets no error code.
        if (unit.m_Rack < 0 || unit.m_Rack >= RACK_LIMIT || unit.m_Slot < 0 || unit.m_Slot >= SLOT_LIMIT)
            throw std::out_of_range("a loaded unit lies outside the racks");
        CConstData** cell = placement.cells[unit.m_Rack][unit.m_Slot];
        if (cell[0] != nullptr) {
            // Only the second half of the first entry's two-half box may share its cell.
            const CConstData& first = *cell[0];
            if (cell[1] != nullptr || !unit.isDriveBox() || !isTwoHalfType(unit.m_Type) || first.m_Type != unit.m_Type)
                fail(5, 4, 5, line);
            // The second entry in a cell must have link -1: 0 means it is not marked as a half,
            // and 1 would be another first half.
            if (unit.m_Link == 0) fail(5, 10, 6, line);
            if (unit.m_Link == 1) fail(5, 10, 11, line);
            // The halves must stand on consecutive lines, because their links are offsets of one
            // between neighbours.
            if (line != first.m_Index + 1) fail(5, 10, 11, line);
            cell[1] = &unit;
        } else {
            // The first entry of a two-half box must be the first half, with link 1. Its partner
            // is checked when it arrives, and a missing one is caught in checkPlacementStart.
            if (unit.isDriveBox() && isTwoHalfType(unit.m_Type)) {
                if (unit.m_Link == 0) fail(5, 10, 6, line);
                if (unit.m_Link == -1) fail(5, 10, 11, line);
            }
            cell[0] = &unit;
        }
    }
    int result = CheckPlacement(placement);
    // The sixth header value may not be 1 when the list reaches beyond the first pair. The size of
    // modules is the highest pair index plus one.
    if (result == 0 && placement.modules.size() > 1 && header[5] == 1) {
        setErrorCode(3, 6, 6, 1);
        result = -1;
    }
    if (result != 0) throw UserException();
}

// Returns -1 on failure, 0 when the first pair has no drive boxes to check, and 1 when
// CheckPlacement should go on. It also verifies that both halves of each two-half box are present
// and in order.
int CConstCtrl::checkPlacementStart(const Placement& placement)
{
    if (placement.modules.empty()) {
        setErrorCode(5, 0, 15, TYPE_DKC);
        return -1;
    }
    const ModuleInfo* module = placement.modules[0].get();
    if (module == nullptr || module->paths.empty()) return 0;

    const int loops = GetLoopCount();
    for (int r = 0; r < RACK_LIMIT; ++r) {
        for (int s = 0; s < SLOT_LIMIT; ++s) {
            const CConstData* u = placement.cells[r][s][0];
            if (u == nullptr || !u->isDriveBox() || !isTwoHalfType(u->m_Type)) continue;
            const CConstData* v = placement.cells[r][s][1];
            if (v == nullptr) {
                setErrorCode(5, 0, 11, u->m_Index);
                return -1;
            }
            // Works out where the second half must be, with the same step as NextSlotPosition.
            // With 4 loops, a first half at path 7, depth 0 has first = 4, and next = 8 wraps to
            // path 4, depth 1.
            const int first = (u->m_Path / loops) * loops;
            int next = u->m_Path + 1;
            int depth = u->m_Depth;
            if (next >= first + loops) {
                next = first;
                ++depth;
            }
            if (v->m_Path != next || v->m_Depth != depth) {
                setErrorCode(5, 6, 11, v->m_Index);
                return -1;
            }
            if (u->m_Half != 0) {
                setErrorCode(5, 14, 7, u->m_Index);
                return -1;
            }
            if (v->m_Half != 1) {
                setErrorCode(5, 14, 7, v->m_Index);
                return -1;
            }
        }
    }
    return 1;
}

// Makes two passes over each domain of the first pair: path by path for shape and per-unit fields,
// then in fill order for the numbers. The box counts gathered on the way are checked last.
int CConstCtrl::CheckPlacement(const Placement& placement)
{
    const int start = checkPlacementStart(placement);
    if (start <= 0) return start;
    const ModuleInfo* module = placement.modules[0].get();
    const int loops = GetLoopCount();
    UnitCountMap counts;
    const int pathCount = static_cast<int>(module->paths.size());
    for (int d = 0; d < GetDomainCount(); ++d) {
        const int first = d * loops;
        if (first >= pathCount) break;
        // Each domain that holds a box is checked up to its last used path.
        int end = std::min(first + loops, pathCount);
        while (end > first && !module->paths[end - 1]) --end;
        if (end == first) continue;
        // Packs a place into an error code: domain plus one from bit 8, path from bit 4, and depth
        // in the low four bits. Domain 1, path 5, depth 2 gives 0x250 | 2 = 0x252.
        const auto L = [&](int j) { return (j * 16 | (d + 1) * 256) & 0xFFF; };
        if (!module->paths[first]) {
            setErrorCode(6, 1, 1, L(first));
            return -1;
        }
        // The first path is filled first at every depth, so its length R is the measure for the
        // other paths.
        const int R = static_cast<int>(module->paths[first]->units.size());
        // A second depth may begin only once every path of the domain is in use.
        if (R > 1 && first + loops > end) {
            setErrorCode(6, 1, 1, L(end));
            return -1;
        }
        bool shorter = false;
        for (int j = first; j < end; ++j) {
            const PathInfo* path = module->paths[j].get();
            if (path == nullptr) {
                setErrorCode(6, 1, 1, L(j));
                return -1;
            }
            const int n = static_cast<int>(path->units.size());
            // Later paths hold R or R - 1 units, and after a shorter one no full one may follow:
            // with R = 3, lengths 3, 3, 2, 2 pass and 3, 2, 3 fail. CheckLoadedList grows a path
            // only to store a unit, so the last entry read here is not null.
            if (n > R || n < R - 1 || (n == R && shorter)) {
                setErrorCode(6, 2, 11, path->units[n - 1]->m_Index);
                return -1;
            }
            if (n == R - 1) shorter = true;
            for (int k = 0; k < n; ++k) {
                const CConstData* u = path->units[k];
                // A null entry below the path's end is a hole in depth.
                if (u == nullptr) {
                    setErrorCode(6, 2, 1, (L(j) | k) & 0xFFF);
                    return -1;
                }
                // Port and controller are derived from the path when a unit is built, so stored
                // values must agree with the same derivation.
                if (u->m_Port != PairFromIndex(u->m_Path)) {
                    setErrorCode(5, 12, 7, u->m_Index);
                    return -1;
                }
                if (u->m_Ctl != ControllerFromIndex(u->m_Path)) {
                    setErrorCode(5, 13, 7, u->m_Index);
                    return -1;
                }
                // Only first halves and undivided boxes count, so a two-half box counts once;
                // CheckUnitCounts does any doubling itself.
                if (u->m_Half == 0) ++counts[UnitMapKey(0, d, u->m_Type).value];
            }
            if (CheckUnitExtra(*path) != 0) return -1;
        }
        int expected = GetDomainStart(d);
        // Depth is the outer loop because numbers run across the paths before going deeper.
        // Stopping at the first shorter path is enough, since the first pass has shown that no
        // longer one follows.
        for (int k = 0; k < R; ++k) {
            for (int j = first; j < end; ++j) {
                const std::vector<CConstData*>& units = module->paths[j]->units;
                if (k >= static_cast<int>(units.size()) || units[k] == nullptr) break;
                const CConstData* u = units[k];
                if (numberOf(u->m_UnitNo) != expected) {
                    setErrorCode(5, 6, 7, u->m_Index);
                    return -1;
                }
                // Follows the counter in AssignUnitNumbers: the halves of an unweighted box share
                // a number, so nothing is added after the first. From 0, such a box expects 0
                // twice and the next box 1.
                if (!(u->m_Link == 1 && !IsWeightedType(u->m_Type))) ++expected;
            }
        }
    }
    return CheckUnitCounts(0, counts, true) != 0 ? -1 : 0;
}

int CConstCtrl::CheckDumpControllers(const CDumpAnalyze& dump)
{
    const int n = std::min<int>(GetDkcPerPair() * GetCbxPairCount(), DUMP_DKC_COUNT);
    int present = 0;
    int last = 0;
    for (int i = 0; i < n; ++i) {
        if (dump.m_DkcPresent[i] == 0) continue;
        ++present;
        last = i + 1;
    }
    if (present == 0) {
        ShowMessage(IDS_NO_DKC, STYLE_ERROR);
        return -1;
    }
    // The count equals the last used position only without gaps: controllers 0, 1 and 3 give 3
    // against 4 and are refused. The remainder refuses a half-filled pair.
    if (present != last || present % GetDkcPerPair() != 0) {
        ShowMessage(IDS_BAD_CBX, STYLE_ERROR);
        return -1;
    }
    // The limits 2 and 4 keep the indexes inside the dump's CHB table even if the model reports
    // more.
    const int ctls = std::min<int>(GetCtlPerDkc(), 2);
    const int slots = std::min<int>(GetChbCount(), 4);
    for (int i = 0; i < n; ++i) {
        for (int c = 0; c < ctls; ++c) {
            for (int s = 0; s < slots; ++s) {
                const int kind = dump.m_ChbTypes[i][c][s];
                if (kind == 0) continue;
                // Tested before the supported list, so that an unknown kind gets its own message.
                if (kind == CHB_KIND_UNKNOWN) {
                    ShowMessage(IDS_UNKNOWN_CHB, STYLE_ERROR);
                    return -1;
                }
                if (std::find(m_SupportedChb.begin(), m_SupportedChb.end(), kind) == m_SupportedChb.end()) {
                    ShowMessage(IDS_UNSUPPORTED_CHB, STYLE_ERROR, {chbKindName(kind)});
                    return -1;
                }
            }
        }
    }
    return 0;
}

int CConstCtrl::CheckDumpDriveBoxes(const CDumpAnalyze& dump)
{
    const int cap = baseDomainCapacity();
    for (int p = 0; p < GetCbxPairCount(); ++p) {
        bool present = false;
        for (int i = 0; i < GetDkcPerPair(); ++i) {
            const int dkc = p * GetDkcPerPair() + i;
            if (dkc < DUMP_DKC_COUNT && dump.m_DkcPresent[dkc] != 0) present = true;
        }
        if (!present) continue;
        UnitCountMap counts;
        for (int d = 0; d < GetDomainCount(); ++d) {
            // Each pair's entries follow those of the pair before. With domain starts 0 and 8, 8
            // boxes per domain and 2 domains, pair 1, domain 1 starts at 8 + 16 = 24.
            const int base = GetDomainStart(d) + GetMaxBoxesPerDomain() * GetDomainCount() * p;
            bool gap = false;
            for (int k = 0; k < cap && base + k < DUMP_UNIT_COUNT; ++k) {
                const std::uint16_t type = dump.m_UnitTypes[base + k];
                if (type == 0) {
                    gap = true;
                    continue;
                }
                // Empty entries are allowed only after the domain's last box; BuildFromDump stops
                // at the first empty one and would miss boxes behind it.
                if (gap) {
                    ShowMessage(IDS_BAD_ARRANGEMENT, STYLE_ERROR);
                    return -1;
                }
                if (type == TYPE_UNKNOWN) {
                    ShowMessage(IDS_UNKNOWN_BOX, STYLE_ERROR);
                    return -1;
                }
                const bool hasRow = std::any_of(m_DriveBoxInfo.begin(), m_DriveBoxInfo.end(),
                                                [&](const DriveBoxInfo& row) { return row.type() == type; });
                if (!hasRow) {
                    const std::string name = GetTypeDisplayName(type);
                    ShowMessage(IDS_UNSUPPORTED_BOX, STYLE_ERROR,
                                {name == "off" ? std::string() : platform::format("(%s)", {name})});
                    return -1;
                }
                // A weighted two-half box fills two neighbouring entries, exactly one of which has
                // an odd k. Skipping that one counts the box once, and CheckUnitCounts then
                // doubles it.
                if (k % 2 == 1 && isTwoHalfType(type) && IsWeightedType(type)) continue;
                ++counts[UnitMapKey(p, d, type).value];
            }
        }
        if (CheckUnitCounts(p, counts, false) != 0) return -1;
    }
    return 0;
}

// Returns -1 only when the slot and its partner slot both hold a CHB and the kinds differ; an
// empty side passes. Indexes out of range throw.
int CConstCtrl::CheckChbMirror(int dkc, int ctl, int slot) const
{
    if (dkc < 0 || dkc >= 6 || ctl < 0 || ctl >= 2 || slot < 0 || slot >= 4) throw std::out_of_range("no such CHB");
    const int a = m_ChbKinds[dkc][ctl][slot];
    if (a == 0) return 0;
    const int otherDkc = GetDkcPerPair() != 1 ? dkc ^ 1 : dkc;
    // With two controllers per pair, dkc 2, ctl 0 is compared with dkc 3, ctl 0, or with dkc 3,
    // ctl 1 when m_b2Ctl is set. With one per pair, the partner is the other ctl of the same dkc.
    const int otherCtl = m_b2Ctl != 0 || GetDkcPerPair() == 1 ? ctl ^ 1 : ctl;
    const int b = m_ChbKinds[otherDkc][otherCtl][slot];
    return b != 0 && b != a ? -1 : 0;
}

// Recomputes m_UPos for the units in the shown racks from their slot order and checks that each
// stack fits. Positions are written as it goes, so a failure leaves those already set changed.
int CConstCtrl::CheckBeforeDiagram()
{
    UnitList& list = *m_pUnitList;
    for (int r = 0; r < GetShownRackCount(); ++r) {
        const int height = typedRackHeight(r);
        if (height > RACK_HEIGHT_LIMIT) {
            ShowMessage(IDS_RACK_TOO_LARGE, STYLE_ERROR, {RACK_HEIGHT_LIMIT});
            return -1;
        }
        // The first unit of each slot, in list order, up to the highest used slot.
        std::vector<std::size_t> slots;
        constexpr std::size_t NONE = static_cast<std::size_t>(-1);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const CConstData* u = list[i].get();
            if (u == nullptr || u->m_Rack != r || u->m_Slot < 0) continue;
            const std::size_t s = static_cast<std::size_t>(u->m_Slot);
            if (slots.size() <= s) slots.resize(s + 1, NONE);
            if (slots[s] == NONE) slots[s] = i;
        }
        int used = 0;
        bool pendingKvn = false;
        for (const std::size_t i : slots) {
            if (i == NONE) {
                // An empty slot below a used one still takes up a height of 2.
                used += 2;
                continue;
            }
            CConstData& u = *list[i];
            if (u.m_Type == TYPE_KVN) {
                // The flag is set after an odd number of KVN units. A different unit that follows
                // starts one higher, while after a pair of them no extra height is added.
                pendingKvn = !pendingKvn;
            } else if (pendingKvn) {
                ++used;
                pendingKvn = false;
            }
            u.m_UPos = static_cast<std::int16_t>(used);
            // Only the first list entry of a slot is visited, so the other half is reached through
            // the link and given the same position. The range test covers a link that points
            // outside the list.
            if (u.m_Link != 0) {
                const long long other = static_cast<long long>(i) + u.m_Link;
                if (other >= 0 && other < static_cast<long long>(list.size()) && list[other])
                    list[other]->m_UPos = static_cast<std::int16_t>(used);
            }
            used += unitHeight(u.m_Type);
            if (height < used) {
                ShowMessage(IDS_RACK_TOO_LOW, STYLE_ERROR);
                return -1;
            }
        }
    }
    // The mirror relation works both ways, so with two controllers per pair the even numbers cover
    // the odd ones too.
    for (int dkc = 0; dkc < 6; dkc += 2)
        for (int ctl = 0; ctl < 2; ++ctl)
            for (int slot = 0; slot < 4; ++slot)
                if (CheckChbMirror(dkc, ctl, slot) != 0) {
                    ShowMessage(IDS_CHB_MISMATCH, STYLE_ERROR);
                    return -1;
                }
    // Reached only when every check has passed; a failure returns earlier, without this call.
    endEditMode();
    return 0;
}

// Returns 0 when all characters are ASCII letters or digits and -1 otherwise, so the result must
// not be used as a truth value. Empty text passes.
int CConstCtrl::IsAlphanumeric(std::string_view text)
{
    for (const char c : text) {
        const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!ok) return -1;
    }
    return 0;
}

} // namespace plugin
