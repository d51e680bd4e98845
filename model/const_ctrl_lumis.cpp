#include "model/const_ctrl_lumis.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

constexpr int CONTROLLER_UNITS = 5;
constexpr int MAX_BOXES_PER_PATH = 12;

// Row, U, drive slots (a KVC: per half), size class; in the generator's order.
constexpr BoxKind KINDS[] = {
    {BOX_KVE, 2, 12, 1}, {BOX_KVF, 4, 60, 0}, {BOX_KVC, 4, 24, 0}, {BOX_KVQ, 2, 24, 1}, {BOX_KVB, 2, 12, 1},
};

// A KVD box is never generated, but a loaded one is judged by the slot and path rules.
constexpr BoxKind KVD{BOX_KVD, 2, 84, 1};
constexpr BoxKind SLOT_KINDS[] = {KINDS[0], KINDS[1], KINDS[2], KINDS[3], KINDS[4], KVD};
constexpr BoxKind PATH_BOX_KINDS[] = {KINDS[0], KINDS[2], KINDS[3], KINDS[4], KVD}; // KVF does not count

// The last box may pass the limit and is marked; a KVD that passes it is refused
// at once, leaving the marks as the check left them.
constexpr SlotLimitRule ARRAY_RULE{
    .Limit = 1152, .ResultCode = result::ARRAY_SLOTS_OVER, .RestoreOnKvdRefusal = false, .OverPerPath = false};
constexpr SlotLimitRule PATH_RULE{.Limit = 288, .ResultCode = result::PATH_SLOTS_OVER, .RestoreOnKvdRefusal = false};

} // namespace

// KORIN's racks and controller with the LUMIS kinds, numbered by the base form,
// with drive-slot marks.
const DriveSlotLayout& CConstCtrl_LUMIS::layout() const
{
    static const DriveSlotLayout LAYOUT = [] {
        DriveSlotLayout l = korinLayout();
        l.Model.Kinds = KINDS;
        l.Generated = Numbering::Logical;
        l.ClearsMarks = true;
        l.BaseUnitPath = 0;
        return l;
    }();
    return LAYOUT;
}

std::vector<KindCount> CConstCtrl_LUMIS::generationOrder(const BoxCounts& c) const
{
    return {{BOX_KVE, c.KVE}, {BOX_KVF, c.KVF}, {BOX_KVC, c.KVC}, {BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
}

int CConstCtrl_LUMIS::CheckBoxCount(int kvq, int kvb, int kvc, int, int kve, int kvf)
{
    return countLimits({{kvb, 48, result::TOO_MANY_KVB},
                        {kvq, 48, result::TOO_MANY_KVQ},
                        {kvc, 24, result::TOO_MANY_KVC},
                        {kve, 48, result::TOO_MANY_KVE},
                        {kvf, 20, result::TOO_MANY_KVF}},
                       kvq + kvb + 2 * kvc + kve + kvf, 48, 1);
}

int CConstCtrl_LUMIS::Check_1Path_Box_Max()
{
    return pathBoxMax(PATH_BOX_KINDS, MAX_BOXES_PER_PATH);
}

int CConstCtrl_LUMIS::Check_Logical_Data()
{
    return guarded(className(), "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        int n[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), n, LoneHalves::Count)) return r;
        const int r = CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, 0, n[BOX_KVE], n[BOX_KVF]);
        if (r != 0) return r == result::NO_DRIVE_BOX ? result::NO_DRIVE_BOX_SET : r;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        if (int s = Check_Drive_Num_Array_slot()) return s;
        if (int s = Check_Logical_Data_Path()) return s;
        if (int s = Check_Drive_Num_Path_slot()) return s;
        return rackFitLogical(shared(), {.StartUnits = CONTROLLER_UNITS});
    });
}

int CConstCtrl_LUMIS::Check_Logical_Data_Phy()
{
    return guarded(className(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        if (Check_KVD_after_cnt() != 0) return result::AFTER_KVD_OVER;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        int n[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), n, LoneHalves::Count)) return r; // KVC partners
        if (int r = Check_Drive_Num_Array_slot()) return r;
        return Check_Drive_Num_Path_slot();
    });
}

int CConstCtrl_LUMIS::Create_Logical_Data()
{
    // No slot check afterwards: the derived side stays as it is.
    return DriveSlotFamily::Create_Logical_Data();
}

int CConstCtrl_LUMIS::Check_Drive_Num_1Path()
{
    return pathSlotSum(KINDS, PATH_RULE.Limit); // KVD not counted here
}

int CConstCtrl_LUMIS::Check_Drive_Num_Array_slot()
{
    return markArraySlots(SLOT_KINDS, ARRAY_RULE);
}

int CConstCtrl_LUMIS::Check_Drive_Num_Path_slot()
{
    return markPathSlots(SLOT_KINDS, PATH_RULE);
}

int CConstCtrl_LUMIS::recountDriveSlots(const SlotRecount& step, int)
{
    return step.KvfDeployment ? recountPathThenArray(step) : 0;
}

ArraySlotCounts CConstCtrl_LUMIS::arraySlotCounts() const
{
    ArraySlotCounts n;
    for (int p = 0; p < SlotMarks::PATHS; ++p) {
        n.Usable += m_Marks.PathUsable[p];
        n.Over += m_Marks.PathOver[p];
    }
    return n;
}

} // namespace model
