// Generation from counts, the default configurations, and each side derived
// from the other.
#include "model/const_ctrl_base.h"

#include <stdexcept>

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

// Builds box records from counts or defaults, and works out the rack places from the slots or the
// slots from the rack places. Generation replaces whatever records exist with the controller and
// the ordered boxes, moving a slot cursor and a rack position side by side. Its result is meant
// for finishGeneration, which checks and numbers the records or deletes them, so a generation that
// fails half way leaves records for that step to remove. deriveLogical and derivePhysical walk one
// side in order and rewrite the other side's places in the same records.
int CConstCtrl_Base::generateBoxes(const ModelLayout& layout, Slot start, std::span<const KindCount> order,
                                   int cursorPaths)
{
    int spot = 0;
    return guarded(
        className(), "Create_LP_Data_Base_Normal", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            // Read before the deletes, because the new controller record has to carry the old
            // serial number.
            const std::string serial = Get_BaseUnit_SerialNo();
            Delete_Logical_Data();
            Delete_Physical_Data();
            append({.Kind = controllerName(layout.CtlRow),
                    .SerialNo = serial,
                    .L_PathNo = layout.CtlPlace.Path,
                    .L_Height = layout.CtlPlace.Height,
                    .P_RackNo = 0,
                    .P_Height = 0});
            const int paths = cursorPaths > 0 ? cursorPaths : GetPathCount();
            int rack = 0, pos = 1, used = layout.CtlUnits;
            Slot cursor = start;
            // Steps only the slot cursor. pos is raised once per box by the loop below, so both
            // KVC halves get the same rack place: after the controller at 0, a pair in the same
            // rack takes position 1 twice and the next box 2.
            auto placeAtCursor = [&](int row, const char* half) {
                append({.Kind = boxName(row),
                        .KvcHalf = half,
                        .L_PathNo = cursor.Path,
                        .L_Height = cursor.Height,
                        .P_RackNo = rack,
                        .P_Height = pos});
                cursor = nextSlot(cursor, paths);
            };
            for (const KindCount& kc : order) {
                ++spot;
                const BoxKind* k = layout.kind(kc.Row);
                if (!k) throw std::logic_error("generated kind not in the model's table");
                for (int n = 0; n < kc.Count; ++n) {
                    if (Get_Enable_RackPoint(rack, pos, used, k->SizeClass) != 0) return result::RACK_FULL;
                    if (kc.Row == BOX_KVC) {
                        // Two records at neighbouring slots, one rack place.
                        placeAtCursor(kc.Row, HALF_A);
                        placeAtCursor(kc.Row, HALF_B);
                    } else {
                        placeAtCursor(kc.Row, "");
                    }
                    ++pos;
                }
            }
            return 0;
        });
}

// Takes the outcome of the generation step. Unit ids are given only after Check_Logical_Data has
// passed, and a failure in either step deletes both sides, so no partly generated set remains.
int CConstCtrl_Base::finishGeneration(int result, Numbering numbering)
{
    return guarded(className(), "Create_LP_Data_Base", [&] {
        if (result == 0) result = Check_Logical_Data();
        if (result == 0) {
            if (numbering == Numbering::LogicalQz)
                Create_UnitID_for_Logical_QZ();
            else
                Create_UnitID_for_Logical();
            return 0;
        }
        Delete_Logical_Data();
        Delete_Physical_Data();
        return result;
    });
}

// Looks for the controller in rack 0 only and rewrites it at the position found; without one, a
// new record goes in at the front. Fields not named, such as SerialNo and UnitID, start at their
// defaults.
int CConstCtrl_Base::restoreControllerOffPath(const std::string& ctlName)
{
    for (int pos = 0; pos < POSITIONS; ++pos) {
        const int found = Search_Physical_Data(0, pos);
        if (found != -1 && recordAt(found).Kind == ctlName) {
            replaceAt(found,
                      {.Kind = ctlName, .L_PathNo = OFF_PATH, .L_Height = OFF_PATH, .P_RackNo = 0, .P_Height = pos});
            return 0;
        }
    }
    insertAt(0, {.Kind = ctlName, .L_PathNo = OFF_PATH, .L_Height = OFF_PATH, .P_RackNo = 0, .P_Height = 0});
    return 0;
}

// Visits boxes by rack and position and gives each the slot under the cursor. A failed KVC half
// returns at once, and the records rewritten before it keep their new slots.
int CConstCtrl_Base::deriveLogical(const ModelLayout& layout, const LogicalDeriveRule& rule)
{
    const std::string& ctl = controllerName(layout.CtlRow);
    const int paths = rule.CursorPaths > 0 ? rule.CursorPaths : GetPathCount();
    // Never two records on one place: pass over every place still held.
    auto skip = [&](Slot& cursor) {
        // The height bound ends the search when no free place is left on the grid.
        if (rule.SkipHeld)
            while (cursor.Height <= MAX_HEIGHT && findLogical(cursor) != -1) cursor = nextSlot(cursor, paths);
    };
    // A reserved origin is never given out: the walk starts past it.
    Slot cursor = reservedOrigin() ? nextSlot({0, 0}, paths) : Slot{0, 0};
    for (int r = 0; r < GetRackCount(); ++r)
        for (int pos = 0; pos < POSITIONS; ++pos) {
            const int found = Search_Physical_Data(r, pos);
            if (found == -1) continue;
            const ConstData old = recordAt(found);
            ConstData copy = old;
            if (old.Kind == ctl && layout.offPath()) {
                copy.L_PathNo = copy.L_Height = OFF_PATH;
                replaceAt(found, copy);
                cursor.Path = 0; // the next box starts the current height
                skip(cursor);
                continue;
            }
            copy.L_PathNo = cursor.Path;
            copy.L_Height = cursor.Height;
            if (old.IsKvcHalf()) {
                if (int result = Create_Logical_Data_KVC(found, cursor.Path, cursor.Height, copy, old)) return result;
                skip(cursor);
                continue;
            }
            replaceAt(found, copy);
            cursor = nextSlot(cursor, paths);
            skip(cursor);
        }
    return 0;
}

// Fills racks in height-then-path order. With a rack of 10 units, 8 used and a box of 4, the sum
// 12 does not fit, so the box goes to position 0 of the next rack that can hold it and used
// restarts at 4.
void CConstCtrl_Base::derivePhysical(const ModelLayout& layout, const PhysicalDeriveRule& rule)
{
    int rack = 0, pos = 0, used = 0;
    if (layout.offPath()) {
        // The controller's units are reserved even when no record is found at CtlPlace; position 0
        // then goes to the first box.
        used = layout.CtlUnits;
        const int ctl = findLogical(layout.CtlPlace);
        if (ctl != -1) {
            ConstData copy = recordAt(ctl);
            copy.P_RackNo = 0;
            copy.P_Height = 0;
            replaceAt(ctl, copy);
            pos = 1;
        }
    }
    const int paths = GetPathCount();
    int firstRack = rack, firstPos = pos;
    bool noRoom = false;
    for (int h = 0; h < HEIGHTS; ++h)
        for (int p = 0; p < paths; ++p) {
            if (h == 0 && p == 0 && reservedOrigin()) continue;
            const int i = Search_Logical_Data(p, h);
            if (i == -1) {
                // Without EveryPlace the first empty slot ends the walk, and records beyond it
                // keep the rack places they had.
                if (rule.EveryPlace) continue;
                return;
            }
            ConstData copy = recordAt(i);
            const BoxKind* k = findKind(copy, layout.Kinds);
            // A KVC pair is one box, also where KVC is no kind of the model (a file's).
            const bool kvc = isKind(copy, BOX_KVC) && copy.IsKvcHalf();
            // Tested before the second-half case: otherwise the second half of a pair without room
            // would get the place of an earlier pair. Once set, it holds for all later boxes, also
            // for ones small enough to fit.
            if (noRoom) {
                copy.P_RackNo = copy.P_Height = -1;
                replaceAt(i, copy);
                continue;
            }
            if (kvc && !copy.IsFirstHalf()) {
                // The second half shares its first half's place and takes no units.
                copy.P_RackNo = firstRack;
                copy.P_Height = firstPos;
                replaceAt(i, copy);
                continue;
            }
            const int units = k ? k->RackUnits : OTHER_KIND_UNITS;
            if (used + units > GetRackUnitSize(rack)) {
                // Steps at least once, then passes over racks too small for this box even when
                // empty; the rack count is tested before a rack's size is read.
                do {
                    ++rack;
                } while (rack < GetRackCount() && GetRackUnitSize(rack) < units);
                if (rack >= GetRackCount()) {
                    // Never a rack that does not exist.
                    if (rule.FailWhenNoRoom) throw ModelInternalError("no rack left for a box");
                    noRoom = true;
                    copy.P_RackNo = copy.P_Height = -1;
                    replaceAt(i, copy);
                    continue;
                }
                pos = 0;
                used = units;
            } else {
                used += units;
            }
            // Remembered only after the rack is settled, so the second half follows a first half
            // that moved to a new rack.
            if (kvc) {
                firstRack = rack;
                firstPos = pos;
            }
            copy.P_RackNo = rack;
            copy.P_Height = pos++;
            replaceAt(i, copy);
        }
}

// Appends the controller alone to both lists, the current and the default one, without clearing
// them first.
void CConstCtrl_Base::createDefaultOnPath(const ModelLayout& layout, const std::string& serialNo)
{
    guarded(className(), "Create_LP_Data_Default", [&] {
        const ConstData ctl{.Kind = controllerName(layout.CtlRow),
                            .UnitID = formatUnitId(0),
                            .SerialNo = serialNo,
                            .L_PathNo = layout.CtlPlace.Path,
                            .L_Height = layout.CtlPlace.Height,
                            .P_RackNo = 0,
                            .P_Height = 0};
        m_ConstData.push_back(ctl);
        m_DefaultConstData.push_back(ctl);
    });
}

// Sets up a controller off the paths and at most one box at rack 0, position 1. A KVC box becomes
// two records on paths 0 and 1 sharing that position, numbered 0 and 1 with KvcNumbers::Apart and
// both 0 otherwise. An empty kind name leaves the controller alone.
void CConstCtrl_Base::createDefaultOffPath(const ModelLayout& layout, std::span<const BoxKind> kinds,
                                           const std::string& serialNo, KvcNumbers halves)
{
    guarded(className(), "Create_LP_Data_Default", [&] {
        std::vector<ConstData> records;
        records.push_back({.Kind = controllerName(layout.CtlRow),
                           .SerialNo = serialNo,
                           .L_PathNo = OFF_PATH,
                           .L_Height = OFF_PATH,
                           .P_RackNo = 0,
                           .P_Height = 0});
        // The first kind of this model the ini file shows; never one it does not use.
        const std::string kind = defaultKindName(kinds);
        if (kind == boxName(BOX_KVC)) {
            records.push_back({.Kind = kind,
                               .UnitID = formatUnitId(0),
                               .KvcHalf = HALF_A,
                               .L_PathNo = 0,
                               .L_Height = 0,
                               .P_RackNo = 0,
                               .P_Height = 1});
            records.push_back({.Kind = kind,
                               .UnitID = formatUnitId(halves == KvcNumbers::Apart ? 1 : 0),
                               .KvcHalf = HALF_B,
                               .L_PathNo = 1,
                               .L_Height = 0,
                               .P_RackNo = 0,
                               .P_Height = 1});
        } else if (!kind.empty()) {
            records.push_back(
                {.Kind = kind, .UnitID = formatUnitId(0), .L_PathNo = 0, .L_Height = 0, .P_RackNo = 0, .P_Height = 1});
        }
        for (const ConstData& r : records) {
            m_ConstData.push_back(r);
            m_DefaultConstData.push_back(r);
        }
    });
}

} // namespace model
