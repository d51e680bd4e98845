// The unit numbers: logical, logical "QZ" and physical numbering.
#include "model/const_ctrl_base.h"

#include "model/model_guard.h"

namespace model {
namespace {

constexpr const char* BASE = "CConstCtrl_Base";

} // namespace

// Numbers run across all paths at one height before moving up to the next, so with two full paths
// #0 and #1 stand at height 0 and #2 and #3 at height 1.
void CConstCtrl_Base::Create_UnitID_for_Logical()
{
    int spot = 0, path = 0, height = 0;
    guarded(
        BASE, "Create_UnitID_for_Logical",
        [&] { return traceValues(" SpotCode=%d path=%d height=%d", spot, path, height); },
        [&] {
            spot = 1;
            int number = 0, saved = 0;
            const int paths = GetPathCount();
            for (height = 0; height < HEIGHTS; ++height)
                for (path = 0; path < paths; ++path) {
                    const int i = Search_Logical_Data(path, height);
                    if (i == -1) continue;
                    ConstData rec = recordAt(i);
                    // Both halves of a pair carry one number.
                    if (rec.IsKvcHalf() && rec.IsFirstHalf()) {
                        // Remembers the number for the second half. If the pair starts at 3 and
                        // its other half comes next in the walk, both get 3 and the following box
                        // gets 4.
                        saved = number;
                    } else if (rec.IsKvcHalf()) {
                        number = saved;
                    }
                    rec.UnitID = formatUnitId(number);
                    replaceAt(i, rec);
                    ++number;
                }
            spot = 2;
            // The marks hold copies of unit ids, so they are refreshed only once every record has
            // its new number.
            Update_Select_UnitIDs();
        });
}

void CConstCtrl_Base::Create_UnitID_for_Logical_QZ()
{
    logicalNumberingQz(BASE, {.FirstPath = 0, .EndPath = GetPathCount()});
}

// Here each record takes a number of its own, KVC halves included, and the marks are not
// refreshed. EndPath is exclusive, and FirstNumber lets a second group of paths start its own
// range.
void CConstCtrl_Base::logicalNumberingQz(const char* className, const PathGroup& group)
{
    int spot = 0, path = 0, height = 0;
    guarded(
        className, "Create_UnitID_for_Logical_QZ",
        [&] { return traceValues(" SpotCode=%d path=%d height=%d", spot, path, height); },
        [&] {
            spot = 1;
            int number = group.FirstNumber;
            for (height = 0; height < HEIGHTS; ++height)
                for (path = group.FirstPath; path < group.EndPath; ++path) {
                    const int i = Search_Logical_Data(path, height);
                    if (i == -1) continue;
                    ConstData rec = recordAt(i);
                    rec.UnitID = formatUnitId(number++);
                    replaceAt(i, rec);
                }
        });
}

void CConstCtrl_Base::Create_UnitID_for_Physical()
{
    physicalNumbering({.MarkCount = 3});
}

void CConstCtrl_Base::physicalNumbering(const NumberingRule& rule)
{
    int spot = 0, rack = 0, pos = 0;
    const bool halvesApart = rule.Halves == KvcNumbers::Apart;
    guarded(
        className(), "Create_UnitID_for_Physical",
        [&] { return traceValues(" SpotCode=%d rack=%d height=%d", spot, rack, pos); },
        [&] {
            spot = 1;
            // Two independent counters. The second is used only when the rule names a
            // SecondGroupPath, for records whose logical path is at or above it; otherwise the
            // whole array counts on from 0.
            int first = 0, second = 24;
            for (rack = 0; rack < GetRackCount(); ++rack)
                for (pos = 0; pos < POSITIONS; ++pos) {
                    const int i = Search_Physical_Data(rack, pos);
                    if (i == -1) continue;
                    ConstData rec = recordAt(i);
                    if (rule.Unnumbered && rec.Kind == *rule.Unnumbered) {
                        // A record of the unnumbered kind uses up no number. It either keeps the
                        // id it has or gets an empty one.
                        if (rule.KeepUnnumbered) continue;
                        rec.UnitID.clear();
                        replaceAt(i, rec);
                        continue;
                    }
                    // A reference, so the increments below advance the counter of the record's own
                    // group.
                    int& number = rule.SecondGroupPath != 0 && rec.L_PathNo >= rule.SecondGroupPath ? second : first;
                    // A lone half is numbered like a single box; looking for its partner would end
                    // in the exception below.
                    const bool pair = rec.IsKvcHalf() && !rec.IsLoneHalf();
                    // Apart, the "B" half takes the higher number in whichever order the walk meets them.
                    auto numberOf = [&](const ConstData& r) {
                        return formatUnitId(halvesApart && pair && r.KvcHalf == HALF_B ? number + 1 : number);
                    };
                    rec.UnitID = numberOf(rec);
                    replaceAt(i, rec);
                    if (!pair) {
                        ++number;
                        continue;
                    }
                    spot = 2;
                    const int partner = physicalPartnerOf(i);
                    // Leaves the walk midway: records already visited keep their new numbers and
                    // the marks are not updated.
                    if (partner == -1) throw ModelInternalError("KVC half without its partner");
                    ConstData other = recordAt(partner);
                    other.UnitID = numberOf(other);
                    replaceAt(partner, other);
                    // Starting from 6, halves apart get 6 and 7 and the next box 8; halves sharing
                    // a number both get 6 and the next box gets 7.
                    number += halvesApart ? 2 : 1;
                    spot = 1;
                }
            spot = 3;
            // Must follow the numbering, because each mark finds its cell by comparing its unit id
            // with those of the records.
            updateMarkPhysiCellIds(rule.MarkCount);
        });
}

} // namespace model
