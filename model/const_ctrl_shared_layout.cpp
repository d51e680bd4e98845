// Shared steps over a model's kind table: the controller box put back, the kind
// sets of rack 0, the rack checks and packing, and the physical side derived
// from the logical one. Each traces under the calling model's class name.
#include "model/const_ctrl_base.h"
#include "model/model_guard.h"

namespace model {

// A row outside the seven cases gives 0, so Rack_DryRun places no box for such a kind instead of
// failing.
int CConstCtrl_Base::CountOf(const BoxCounts& c, int boxRow)
{
    switch (boxRow) {
    case BOX_KVQ: return c.KVQ;
    case BOX_KVB: return c.KVB;
    case BOX_KVC: return c.KVC;
    case BOX_KVD: return c.KVD;
    case BOX_KVE: return c.KVE;
    case BOX_KVF: return c.KVF;
    case BOX_KVG: return c.KVG;
    default: return 0;
    }
}

// Scans rack 0 from position 0 up and resets the first record of the controller's kind, which
// keeps its position but goes back to empty fields and off the paths. When there is none, a new
// record is inserted at index 0 for position 0.
void CConstCtrl_Base::Controller_Back_OffPath(const std::string& ctlName)
{
    for (int pos = 0; pos < kPositions; ++pos) {
        const int found = Search_Physical_Data(0, pos);
        if (found != -1 && RecordAt(found).Kind == ctlName) {
            ReplaceAt(found, {ctlName, "", "", "", kOffPath, kOffPath, 0, pos});
            return;
        }
    }
    InsertAt(0, {ctlName, "", "", "", kOffPath, kOffPath, 0, 0});
}

// Walks rack 0 upward. The controller's own place gives 2, and a place holding another box gives
// driveSet. An empty place does not end the walk, so it gives driveSet when the rack holds the
// controller and 2 when it does not.
int CConstCtrl_Base::SelectKindSet_Rack0(int position, const std::string& ctlName, int driveSet) const
{
    for (int pos = 0; pos < kPositions; ++pos) {
        const int i = Search_Physical_Data(0, pos);
        if (i == -1) continue;
        if (RecordAt(i).Kind == ctlName) return pos == position ? 2 : driveSet;
        if (pos == position) return driveSet;
    }
    return 2;
}

int CConstCtrl_Base::RackUnitsOf(const ConstData& rec, std::span<const BoxKind> kinds, const std::string& ctlName,
                                 int ctlUnits)
{
    // The controller is tested before the table is searched; a kind that is neither the controller
    // nor in the table counts as 2 U.
    if (rec.Kind == ctlName) return ctlUnits;
    const BoxKind* k = FindKind(rec, kinds);
    return k ? k->RackUnits : 2;
}

int CConstCtrl_Base::Rack_DryRun(std::span<const BoxKind> order, const BoxCounts& counts, int startUnits) const
{
    // Counts the kinds begun, so a trace of SpotCode=3 points at the third entry of order.
    int spot = 0;
    return guarded(ClassName(), "Check_Enable_Set_Rack", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        int rack = 0, pos = 0, used = startUnits;
        for (const BoxKind& k : order) {
            ++spot;
            for (int n = 0; n < CountOf(counts, k.Row); ++n)
                if (Enable_RackPoint(rack, pos, used, k.RackUnits) != 0) return 18;
        }
        return 0;
    });
}

// Fills the racks height by height across the paths and changes no record. The result is 18 when
// the racks run out and 99 when the lookup for a first half's partner finds nothing.
int CConstCtrl_Base::RackFit_Logical(std::span<const BoxKind> kinds, const std::string& ctlName, int ctlUnits,
                                     int startUnits)
{
    const int paths = GetPathCount();
    int rack = 0, used = startUnits;
    for (int h = 0; h < kHeights; ++h)
        for (int p = 0; p < paths; ++p) {
            const int i = Search_Logical_Data(p, h);
            if (i == -1) continue;
            const ConstData& rec = RecordAt(i);
            int units = RackUnitsOf(rec, kinds, ctlName, ctlUnits);
            if (rec.IsKvcHalf() && IsKind(rec, BOX_KVC)) {
                // Both halves of a KVC box stand in one place: the first half takes it.
                if (rec.KvcHalf == kHalfA && FindKind(rec, kinds) && Search_Logical_Data_KVC(p, h, 0) == -1) return 99;
                if (!rec.IsFirstHalf()) units = 0;
            }
            used += units;
            // A box that overflows the rack opens the next one and is its only load so far: 9 U
            // used plus a 4 U box in a 10 U rack gives 13, so the next rack starts at 4. The loop
            // repeats because that rack may be too small even for this box alone.
            while (GetRackUnitSize(rack) < used) {
                if (++rack >= GetRackCount()) return 18;
                used = units;
            }
        }
    return 0;
}

// Adds up each rack from the top down. Empty places above the topmost box are free, but each gap
// below it costs 2 U: 2 U boxes at positions 0 and 3 need 2 + 2 + 2 + 2 = 8 U.
int CConstCtrl_Base::RackFit_Physical(std::span<const BoxKind> kinds, const std::string& ctlName, int ctlUnits) const
{
    for (int r = 0; r < GetRackCount(); ++r) {
        int units = 0;
        bool occupied = false;
        for (int pos = kPositions - 1; pos >= 0; --pos) {
            const int i = Search_Physical_Data(r, pos);
            if (i == -1) {
                if (occupied) units += 2;
                continue;
            }
            occupied = true;
            units += RackUnitsOf(RecordAt(i), kinds, ctlName, ctlUnits);
        }
        if (units > GetRackUnitSize(r)) return 18;
    }
    return 0;
}

// Writes rack and position into the logical records in the same walk as RackFit_Logical. Racks are
// filled in ascending order and never revisited, so a small box does not go back into room left in
// an earlier rack.
void CConstCtrl_Base::Derive_Physical(std::span<const BoxKind> kinds, const std::string& ctlName, int ctlUnits,
                                      int startUnits, bool stopAtEmpty)
{
    int spot = 0;
    guarded(ClassName(), "Create_Physical_Data", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        int rack = 0, pos = 0, used = startUnits;
        const int ctl = Search_Logical_Data(kOffPath, kOffPath);
        if (ctl != -1) {
            ConstData copy = RecordAt(ctl);
            copy.P_RackNo = 0;
            copy.P_Height = 0;
            ReplaceAt(ctl, copy);
            // The off-path controller holds position 0, so the boxes of rack 0 start at 1. Its
            // units are not added here; startUnits has to include them.
            pos = 1;
        }
        spot = 2;
        const int paths = GetPathCount();
        int firstRack = rack, firstPos = pos;
        bool noRoom = false;
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < paths; ++p) {
                const int i = Search_Logical_Data(p, h);
                if (i == -1) {
                    // Ends the whole walk, not just this height, so records further on keep the
                    // rack and position they had.
                    if (stopAtEmpty) return;
                    continue;
                }
                ConstData copy = RecordAt(i);
                // Tested before the KVC halves, so a second half whose first half found no room is
                // left unplaced too.
                if (noRoom) {
                    // Never a rack that does not exist: what does not fit stays unplaced.
                    copy.P_RackNo = copy.P_Height = -1;
                    ReplaceAt(i, copy);
                    continue;
                }
                const bool kvc = copy.IsKvcHalf() && IsKind(copy, BOX_KVC);
                // Relies on the walk meeting a second half after its own first half and before
                // another KVC first half, since only the latest place is remembered.
                if (kvc && !copy.IsFirstHalf()) {
                    // The second half shares its first half's place and takes no units.
                    copy.P_RackNo = firstRack;
                    copy.P_Height = firstPos;
                    ReplaceAt(i, copy);
                    continue;
                }
                const int units = RackUnitsOf(copy, kinds, ctlName, ctlUnits);
                if (used + units > GetRackUnitSize(rack)) {
                    // Skips racks that could not hold the box even when empty; position and used
                    // units then restart for the rack chosen.
                    do {
                        ++rack;
                    } while (rack < GetRackCount() && GetRackUnitSize(rack) < units);
                    if (rack >= GetRackCount()) {
                        noRoom = true;
                        copy.P_RackNo = copy.P_Height = -1;
                        ReplaceAt(i, copy);
                        continue;
                    }
                    pos = 0;
                    used = units;
                } else {
                    used += units;
                }
                if (kvc) {
                    firstRack = rack;
                    firstPos = pos;
                }
                copy.P_RackNo = rack;
                copy.P_Height = pos++;
                ReplaceAt(i, copy);
            }
    });
}

} // namespace model
