/*
 * Describes the TAVEL MH array as constant tables and runs its checks by handing them to the
 * shared drive-slot steps. A request by box counts passes the count limits and a rack dry run
 * before anything is generated. A finished layout is checked in a fixed order, from controller and
 * counts through slots and paths to rack room, and the first nonzero code ends the check. KVC
 * boxes are counted by halves in a layout but as whole boxes in the limits, so the callers divide
 * by two in between. The slot marks kept in m_Marks are read back when the usable and excess slots
 * are reported.
 */
#include "model/const_ctrl_tavelmh.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

// Used both as the controller's size in LAYOUT and as the starting fill in Check_Logical_Data, so
// the two rack calculations agree.
constexpr int CONTROLLER_UNITS = 3;
// Four paths of 10 boxes match the total limit of 40 in CheckBoxCount, and 10 KVQ boxes of 24
// slots reach the path limit of 240 exactly.
constexpr int MAX_BOXES_PER_PATH = 10;

// Row, U, drive slots (a KVC: per half), size class for Get_Enable_RackPoint.
constexpr BoxKind KINDS[] = {
    {BOX_KVQ, 2, 24, 1}, {BOX_KVB, 2, 12, 1}, {BOX_KVC, 4, 24, 0}, {BOX_KVD, 5, 84, 2}, {BOX_KVE, 2, 12, 1},
};
// Never a rack that does not exist: what does not fit stays unplaced.
constexpr DriveSlotLayout LAYOUT{
    .Model = {.CtlRow = CConstCtrl_TAVELMH::CONTROLLER_ROW,
              .CtlUnits = CONTROLLER_UNITS,
              .CtlPlace = {OFF_PATH, OFF_PATH},
              .Kinds = KINDS},
    .Paths = 4,
    .Racks = {.MaxRacks = 10, .MinFirstRack = 3},
    .FirstDrivePlace = {0, 0},
    .Physical = {.FailWhenNoRoom = false},
    .CablesPassController = false,
    .BaseUnitPath = 0,
};

BoxCounts countsOf(int kvq, int kvb, int kvc, int kvd, int kve)
{
    return {.KVQ = kvq, .KVB = kvb, .KVC = kvc, .KVD = kvd, .KVE = kve};
}

// Twelve KVD boxes may end over the array's limit; three KVD boxes fill a path exactly.
constexpr SlotLimitRule ARRAY_RULE{.Limit = 960, .ResultCode = result::ARRAY_SLOTS_OVER, .KvdRunLength = 12};
// Three KVD boxes have 3 x 84 = 252 slots, over the usual 240, hence the separate KvdLimit. Twelve
// have 1008, over the array's 960.
constexpr SlotLimitRule PATH_RULE{
    .Limit = 240, .ResultCode = result::PATH_SLOTS_OVER, .KvdRunLength = 3, .KvdLimit = 252};

} // namespace

const DriveSlotLayout& CConstCtrl_TAVELMH::layout() const
{
    return LAYOUT;
}

// The generator and its dry run place the kinds in this order.
std::vector<KindCount> CConstCtrl_TAVELMH::generationOrder(const BoxCounts& c) const
{
    return {{BOX_KVE, c.KVE}, {BOX_KVD, c.KVD}, {BOX_KVC, c.KVC}, {BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_TAVELMH::CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve)
{
    // A KVC box weighs two, so 20 of them reach the total of 40. With the flag set, 3 KVQ and one
    // KVC give 3 + 2 - 1 = 4. The result therefore depends on m_KVC_a_Flag as well as on the
    // arguments.
    int total = kvq + kvb + 2 * kvc + kvd + kve;
    if (m_KVC_a_Flag == 1) --total; // a half "a" was counted as a whole box
    return countLimits({{kvb, 40, result::TOO_MANY_KVB},
                        {kvq, 40, result::TOO_MANY_KVQ},
                        {kvc, 20, result::TOO_MANY_KVC},
                        {kvd, 12, result::TOO_MANY_KVD},
                        {kve, 40, result::TOO_MANY_KVE}},
                       total, 40, 1);
}

int CConstCtrl_TAVELMH::Check_Enable_Set_Rack(int kvq, int kvb, int kvc, int kvd, int kve)
{
    // The class name is required: the five-count overload hides the base method of the same name,
    // so an unqualified call would not find the one taking BoxCounts.
    return DriveSlotFamily::Check_Enable_Set_Rack(countsOf(kvq, kvb, kvc, kvd, kve));
}

int CConstCtrl_TAVELMH::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(className(), "Check_LP_Data_Base", [&] {
        // Both checks come before generation, so a request that fails either never reaches
        // Create_LP_Data_Base.
        if (int r = CheckBoxCount(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE)) return r;
        if (int r = Check_Enable_Set_Rack(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE)) return r;
        return Create_LP_Data_Base(c);
    });
}

int CConstCtrl_TAVELMH::Create_LP_Data_Base_Normal(int kvq, int kvb, int kvc, int kvd, int kve)
{
    return DriveSlotFamily::Create_LP_Data_Base_Normal(countsOf(kvq, kvb, kvc, kvd, kve));
}

// ---------------------------------------------------------------- checks

int CConstCtrl_TAVELMH::Check_Logical_Data()
{
    return guarded(className(), "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        int count[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), count, LoneHalves::CountAndFlag)) return r;
        if (Check_KVD_after_cnt() != 0) return result::AFTER_KVD_OVER;
        const int r = CheckBoxCount(count[BOX_KVQ], count[BOX_KVB], count[BOX_KVC] / 2, count[BOX_KVD], count[BOX_KVE]);
        // An empty layout gets its own code here, distinct from the one Check_LP_Data_Base returns
        // for a request without boxes.
        if (r == result::NO_DRIVE_BOX) return result::NO_DRIVE_BOX_SET;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        if (int s = Check_Drive_Num_Array_slot()) return s;
        // Only marks and cannot fail, so its result is dropped. It runs before the path checks, so
        // a fault found there still leaves the marks made.
        Check_Logical_Data_Blue();
        if (int s = Check_Logical_Data_Path()) return s;
        if (int s = Check_Drive_Num_Path_slot()) return s;
        return rackFitLogical(shared(), {.StartUnits = CONTROLLER_UNITS});
    });
}

// A shorter form of Check_Logical_Data without the box limits, the path order check and the rack
// fit. The counts are discarded; countLogical is called for its result code alone.
int CConstCtrl_TAVELMH::Check_Logical_Data_Phy()
{
    return guarded(className(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        if (Check_KVD_after_cnt() != 0) return result::AFTER_KVD_OVER;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        int count[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), count, LoneHalves::Count)) return r; // KVC partners
        if (int r = Check_Drive_Num_Array_slot()) return r;
        if (int r = Check_Drive_Num_Path_slot()) return r;
        Check_Logical_Data_Blue();
        return 0;
    });
}

int CConstCtrl_TAVELMH::Check_Physical_Data()
{
    // The shared check does the counting and calls back with the totals per row, which include KVC
    // halves; the lambda applies this model's limits to them.
    return physicalCheck(shared(), [&](const int(&n)[BOX_ROW_COUNT]) {
        return CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, n[BOX_KVD], n[BOX_KVE]);
    });
}

int CConstCtrl_TAVELMH::Check_1Path_Box_Max()
{
    return pathBoxMax(KINDS, MAX_BOXES_PER_PATH);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_Array_slot()
{
    return markArraySlots(KINDS, ARRAY_RULE);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_Path_slot()
{
    return markPathSlots(KINDS, PATH_RULE);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_1Path()
{
    // Picks entries by index, so reordering KINDS would change which kinds are summed. As KVD is
    // left out, the plain limit of 240 applies and not 252.
    static constexpr BoxKind COUNTED[] = {KINDS[0], KINDS[1], KINDS[2]}; // KVQ, KVB, KVC
    return pathSlotSum(COUNTED, PATH_RULE.Limit);
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Blue()
{
    markHalfA();
    return 0;
}

// ---------------------------------------------------------------- numbering

void CConstCtrl_TAVELMH::Create_UnitID_for_Physical()
{
    const std::string ctl = controller();
    // The options hold a pointer to ctl, so the string must stay alive until the call returns.
    physicalNumbering({.Unnumbered = &ctl, .MarkCount = 1 + SlotMarks::PATHS});
}

int CConstCtrl_TAVELMH::recountDriveSlots(const SlotRecount& step, int)
{
    return recountPathThenArray(step);
}

// A path with an array over count shows it; the other paths their own over count,
// which is not usable.
ArraySlotCounts CConstCtrl_TAVELMH::arraySlotCounts() const
{
    // With ArrayOverPerPath {0, 48, 0, 0} and PathOver {12, 60, 0, 0}, Over becomes 12 + 48 = 60,
    // while Usable drops by 12 only. Path 1's own 60 is ignored, so its excess is not counted
    // twice.
    ArraySlotCounts n{m_Marks.ArraySlotTotal, 0};
    for (int p = 0; p < SlotMarks::PATHS; ++p) {
        const int x = m_Marks.ArrayOverPerPath[p];
        n.Over += x != 0 ? x : m_Marks.PathOver[p];
        if (x == 0) n.Usable -= m_Marks.PathOver[p];
    }
    return n;
}

} // namespace model
