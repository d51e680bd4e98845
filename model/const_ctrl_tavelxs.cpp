/*
 * Applies the box, slot and rack limits of the one-path array and counts its cables. Requested
 * counts pass checkCounts and a dry run of the rack fit before boxes are generated; placed boxes
 * pass the logical and physical checks, which return the first code that is not zero.
 * Check_Drive_Num_Array_slot also leaves the totals in m_Marks for arraySlotCounts to read. The
 * cable functions start from two cables per link and take one off when single() is true.
 */
#include "model/const_ctrl_tavelxs.h"

#include <climits>

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

constexpr int BOX_UNITS = 2; // every unit, the controller box included
// The controller box is one of the ten.
constexpr int MAX_BOXES_ON_PATH = 10;
constexpr Slot CONTROLLER_PLACE{0, 0};

constexpr BoxKind KINDS[] = {{BOX_KVQ, BOX_UNITS, 24, 1}, {BOX_KVB, BOX_UNITS, 12, 1}};
// In physical order up the one path; the controller box, first in rack 0, takes (0, 0).
constexpr DriveSlotLayout LAYOUT{
    .Model = {.CtlRow = CConstCtrl_TAVELXS::CONTROLLER_ROW,
              .CtlUnits = BOX_UNITS,
              .CtlPlace = CONTROLLER_PLACE,
              .Kinds = KINDS},
    .Paths = 1,
    .Racks = {.MaxRacks = 2, .ClassUnits = {BOX_UNITS, BOX_UNITS, BOX_UNITS}},
    .FirstDrivePlace = {0, 1},
    .Physical = {.FailWhenNoRoom = true},
    .BaseUnitPath = CONTROLLER_PLACE.Path,
};

} // namespace

const DriveSlotLayout& CConstCtrl_TAVELXS::layout() const
{
    return LAYOUT;
}

std::vector<KindCount> CConstCtrl_TAVELXS::generationOrder(const BoxCounts& c) const
{
    return {{BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
}

// Only the text "off" gives 0; an empty or unknown text counts as dual.
int CConstCtrl_TAVELXS::Get_Option_Dual()
{
    return OptionValue[OPTION_DUAL] == "off" ? 0 : 1;
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_TAVELXS::checkCounts(int kvq, int kvb) const
{
    // Drive type 0 allows 8 KVB, 4 KVQ and 8 boxes together, and type 1 one more of each. Slots
    // are not looked at: four KVQ and four KVB pass for type 0 with 96 + 48 = 144 slots, and the
    // limit of 120 is left to Check_Drive_Num_Array_slot.
    const int t = m_BaseUnitDriveType;
    return countLimits({{kvb, 8 + t, result::TOO_MANY_KVB}, {kvq, 4 + t, result::TOO_MANY_KVQ}}, kvq + kvb, 8 + t,
                       INT_MIN);
}

int CConstCtrl_TAVELXS::Check_LP_Data_Base(const BoxCounts& c)
{
    if (int r = checkCounts(c.KVQ, c.KVB)) return r;
    // The dry run also packs KVC boxes, at 2 U like every box of this model.
    const KindCount order[] = {{BOX_KVC, c.KVC}, {BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
    // Tries the packing on the counts alone, so boxes that do not fit are refused before any are
    // created.
    if (int r = rackFitCounts(shared(), order)) return r;
    return Create_LP_Data_Base(c);
}

// ---------------------------------------------------------------- checks

int CConstCtrl_TAVELXS::Check_1Path_Box_Max()
{
    return pathBoxMax([&](const ConstData& rec) { return rec.Kind == controller() || findKind(rec, KINDS) ? 1 : 0; },
                      MAX_BOXES_ON_PATH);
}

int CConstCtrl_TAVELXS::Check_Logical_Data()
{
    // Shared by reference with the trace callback: 0 up to the slot check, 1 from the gap test on,
    // so a trace shows which stage was reached.
    int spot = 0;
    return guarded(
        className(), "Check_Logical_Data", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
            if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
            int n[BOX_ROW_COUNT];
            countLogical(shared(), n, LoneHalves::Count);
            if (int r = checkCounts(n[BOX_KVQ], n[BOX_KVB])) return r;
            if (int r = Check_Drive_Num_Array_slot()) return r;
            spot = 1;
            if (int r = pathBalance(0)) return r; // one path: only the gap test
            return rackFitLogical(shared(), {.StopAtGap = true});
        });
}

// Leaves out the box counts, the gap test and the rack fit of Check_Logical_Data, but still
// updates the slot marks.
int CConstCtrl_TAVELXS::Check_Logical_Data_Phy()
{
    return guarded(className(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        return Check_Drive_Num_Array_slot();
    });
}

int CConstCtrl_TAVELXS::Check_Physical_Data()
{
    return physicalCheck(shared(), [&](const int(&n)[BOX_ROW_COUNT]) { return checkCounts(n[BOX_KVQ], n[BOX_KVB]); });
}

// Four KVQ boxes beside a 24-slot controller box give 96 + 24 = 120, which is exactly the limit.
int CConstCtrl_TAVELXS::Check_Drive_Num_Array_slot()
{
    // The controller box counts its slots; the over count stays off the per-path
    // array counters and goes to path 0's counters instead.
    return markArraySlots(KINDS, {.Limit = 120,
                                  .ResultCode = result::ARRAY_SLOTS_OVER,
                                  .ControllerRow = CONTROLLER_ROW,
                                  .ControllerSlots = controllerSlotsOf(m_BaseUnitDriveType),
                                  .OverPerPath = false,
                                  .MirrorPath0 = true});
}

// ---------------------------------------------------------------- cable counts

int CConstCtrl_TAVELXS::GetENC_CableNum(int path)
{
    const int cables = pathCables(path, &controller());
    // With a single controller six cables become five; the zero test keeps an empty path from
    // going to -1.
    return single() && cables != 0 ? cables - 1 : cables;
}

// Cables come in pairs, so half of them is the number of linked boxes. Six cables give 3 on either
// route with two controllers; with a single one, route 1 gives 2 and the other route still 3.
int CConstCtrl_TAVELXS::GetENC_CableNum_CTL(int route)
{
    const int boxes = pathCables(0, &controller()) / 2;
    return route == 1 && single() && boxes != 0 ? boxes - 1 : boxes;
}

int CConstCtrl_TAVELXS::GetENC_BetweenRack(int)
{
    const int cables = betweenRackCables();
    // The controller box stands in rack 0, so a first drive box in another rack means that its
    // link crosses racks. Only then does a single controller save a cable between racks.
    const int first = Search_Logical_Data(0, 1);
    return single() && first != -1 && recordAt(first).P_RackNo != 0 ? cables - 1 : cables;
}

// Serves both selected-box counts: otherThan is null to count every neighbour, or points to a rack
// whose own boxes are left out.
int CConstCtrl_TAVELXS::selectDriveCables(int rack, int pos, const int* otherThan)
{
    int spot = 0;
    return guarded(
        className(), otherThan ? "GetENC_SelectDrive_Cable_Rack" : "GetENC_SelectDrive_Cable_Path",
        [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            if (rack < 0 || pos < 0) return 0; // the views clear their display with (-1, -1)
            spot = 1;
            const int i = Search_Physical_Data(rack, pos);
            if (i == -1) return 0;
            const ConstData rec = recordAt(i);
            // A stored place off the path (a hand-edited file's) has no neighbours.
            if (rec.L_PathNo != 0 || rec.L_Height < 0 || rec.L_Height > MAX_HEIGHT) return 0;
            // The range test above keeps both heights between -1 and 21, so a stored value cannot
            // overflow here.
            const int below = Search_Logical_Data(0, rec.L_Height - 1);
            const int above = Search_Logical_Data(0, rec.L_Height + 1);
            auto counts = [&](int n) { return n != -1 && (!otherThan || recordAt(n).P_RackNo != *otherThan); };
            spot = 2;
            // A box at (0, 1) between the controller box and another box has 2 + 2 = 4 cables when
            // all neighbours count, or 3 with a single controller. A box higher up keeps its four.
            const int cables = (counts(below) ? 2 : 0) + (counts(above) ? 2 : 0);
            // With a single controller the controller box's own link is one cable.
            const bool controllerLink =
                (rec.Kind == controller() && above != -1) || (below != -1 && recordAt(below).Kind == controller());
            return single() && cables != 0 && controllerLink ? cables - 1 : cables;
        });
}

// Passes the box's own rack, so only links that leave that rack are counted.
int CConstCtrl_TAVELXS::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    return selectDriveCables(rack, pos, &rack);
}

int CConstCtrl_TAVELXS::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    return selectDriveCables(rack, pos, nullptr);
}

// One path means one limit, so the array check is the whole recount. The selection mark is cleared
// afterwards, and only for steps that ask for it.
int CConstCtrl_TAVELXS::recountDriveSlots(const SlotRecount& step, int)
{
    const int r = Check_Drive_Num_Array_slot();
    if (step.ClearsMarks) ClearSelectMark();
    return r;
}

// The over count is read from path 0 because the slot check mirrors it there and leaves the
// per-path array counters alone.
ArraySlotCounts CConstCtrl_TAVELXS::arraySlotCounts() const
{
    return {m_Marks.ArraySlotTotal, m_Marks.PathOver[0]};
}

} // namespace model
