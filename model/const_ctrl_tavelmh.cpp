#include "model/const_ctrl_tavelmh.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

constexpr int kControllerUnits = 3;
constexpr int kMaxBoxesPerPath = 10;

// Row, U, drive slots (a KVC: per half), size class for Get_Enable_RackPoint.
constexpr BoxKind kKinds[] = {
    {BOX_KVQ, 2, 24, 1}, {BOX_KVB, 2, 12, 1}, {BOX_KVC, 4, 24, 0}, {BOX_KVD, 5, 84, 2}, {BOX_KVE, 2, 12, 1},
};
// Never a rack that does not exist: what does not fit stays unplaced.
constexpr DriveSlotLayout kLayout{
    .Model = {.CtlRow = CConstCtrl_TAVELMH::kControllerRow,
              .CtlUnits = kControllerUnits,
              .CtlPlace = {kOffPath, kOffPath},
              .Kinds = kKinds},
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
constexpr SlotLimitRule kArrayRule{.Limit = 960, .ResultCode = result::kArraySlotsOver, .KvdRunLength = 12};
constexpr SlotLimitRule kPathRule{
    .Limit = 240, .ResultCode = result::kPathSlotsOver, .KvdRunLength = 3, .KvdLimit = 252};

} // namespace

const DriveSlotLayout& CConstCtrl_TAVELMH::layout() const
{
    return kLayout;
}

// The generator and its dry run place the kinds in this order.
std::vector<KindCount> CConstCtrl_TAVELMH::generationOrder(const BoxCounts& c) const
{
    return {{BOX_KVE, c.KVE}, {BOX_KVD, c.KVD}, {BOX_KVC, c.KVC}, {BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_TAVELMH::CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve)
{
    int total = kvq + kvb + 2 * kvc + kvd + kve;
    if (m_KVC_a_Flag == 1) --total; // a half "a" was counted as a whole box
    return countLimits({{kvb, 40, result::kTooManyKvb},
                        {kvq, 40, result::kTooManyKvq},
                        {kvc, 20, result::kTooManyKvc},
                        {kvd, 12, result::kTooManyKvd},
                        {kve, 40, result::kTooManyKve}},
                       total, 40, 1);
}

int CConstCtrl_TAVELMH::Check_Enable_Set_Rack(int kvq, int kvb, int kvc, int kvd, int kve)
{
    return DriveSlotFamily::Check_Enable_Set_Rack(countsOf(kvq, kvb, kvc, kvd, kve));
}

int CConstCtrl_TAVELMH::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(className(), "Check_LP_Data_Base", [&] {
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
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        int count[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), count, LoneHalves::CountAndFlag)) return r;
        if (Check_KVD_after_cnt() != 0) return result::kAfterKvdOver;
        const int r = CheckBoxCount(count[BOX_KVQ], count[BOX_KVB], count[BOX_KVC] / 2, count[BOX_KVD], count[BOX_KVE]);
        if (r == result::kNoDriveBox) return result::kNoDriveBoxSet;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
        if (int s = Check_Drive_Num_Array_slot()) return s;
        Check_Logical_Data_Blue();
        if (int s = Check_Logical_Data_Path()) return s;
        if (int s = Check_Drive_Num_Path_slot()) return s;
        return rackFitLogical(shared(), {.StartUnits = kControllerUnits});
    });
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Phy()
{
    return guarded(className(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        if (Check_KVD_after_cnt() != 0) return result::kAfterKvdOver;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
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
    return physicalCheck(shared(), [&](const int(&n)[BOX_ROW_COUNT]) {
        return CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, n[BOX_KVD], n[BOX_KVE]);
    });
}

int CConstCtrl_TAVELMH::Check_1Path_Box_Max()
{
    return pathBoxMax(kKinds, kMaxBoxesPerPath);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_Array_slot()
{
    return markArraySlots(kKinds, kArrayRule);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_Path_slot()
{
    return markPathSlots(kKinds, kPathRule);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_1Path()
{
    static constexpr BoxKind kCounted[] = {kKinds[0], kKinds[1], kKinds[2]}; // KVQ, KVB, KVC
    return pathSlotSum(kCounted, kPathRule.Limit);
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
    ArraySlotCounts n{m_Marks.ArraySlotTotal, 0};
    for (int p = 0; p < SlotMarks::PATHS; ++p) {
        const int x = m_Marks.ArrayOverPerPath[p];
        n.Over += x != 0 ? x : m_Marks.PathOver[p];
        if (x == 0) n.Usable -= m_Marks.PathOver[p];
    }
    return n;
}

} // namespace model
