#include "model/const_ctrl_tavelmh.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

using namespace model;

namespace {

constexpr const char* kClass = "CConstCtrl_TAVELMH";
constexpr int kPaths = 4;
constexpr int kMaxRacks = 10;
constexpr int kMinFirstRack = 3;
constexpr int kControllerUnits = 3;
constexpr int kMaxBoxesPerPath = 10;

// Row, U, drive slots (a KVC: per half), size class for Get_Enable_RackPoint.
constexpr BoxKind kKinds[] = {
    {BOX_KVQ, 2, 24, 1}, {BOX_KVB, 2, 12, 1}, {BOX_KVC, 4, 24, 0}, {BOX_KVD, 5, 84, 2}, {BOX_KVE, 2, 12, 1},
};
constexpr ModelLayout kLayout{CConstCtrl_TAVELMH::kControllerRow, kControllerUnits, {kOffPath, kOffPath}, kKinds};

// The generator and its dry run place the kinds in this order.
std::vector<KindCount> generationOrder(int kvq, int kvb, int kvc, int kvd, int kve)
{
    return {{BOX_KVE, kve}, {BOX_KVD, kvd}, {BOX_KVC, kvc}, {BOX_KVQ, kvq}, {BOX_KVB, kvb}};
}

constexpr SlotLimitRule kArrayRule{960, result::kArraySlotsOver, 12, 0, true};   // twelve KVD boxes may end over the limit
constexpr SlotLimitRule kPathRule{240, result::kPathSlotsOver, 3, 252, true};   // three KVD boxes fill a path exactly

} // namespace

const std::string& CConstCtrl_TAVELMH::controller() const
{
    return controllerName(kControllerRow);
}

void CConstCtrl_TAVELMH::AddRackDefault()
{
    addDefaultRacks(kMaxRacks);
}

void CConstCtrl_TAVELMH::Create_LP_Data_Default(std::string serialNo)
{
    createDefaultOffPath(kLayout, kKinds, serialNo, false);
}

void CConstCtrl_TAVELMH::GetRackLimits(int& maxRacks, int& maxSize)
{
    maxRacks = kMaxRacks;
    maxSize = kMaxRackSize;
}

int CConstCtrl_TAVELMH::CheckRackUnitSize(int rackIndex, int size)
{
    return checkRackSize(rackIndex, size, kMinFirstRack);
}

int CConstCtrl_TAVELMH::AddRack(int rackNo, int unitSize)
{
    return addRackUpTo(rackNo, unitSize, kMaxRacks);
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_TAVELMH::CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve)
{
    int total = kvq + kvb + 2 * kvc + kvd + kve;
    if (m_KVC_a_Flag == 1) --total;   // a half "a" was counted as a whole box
    return countLimits({{kvb, 40, result::kTooManyKvb},
                         {kvq, 40, result::kTooManyKvq},
                         {kvc, 20, result::kTooManyKvc},
                         {kvd, 12, result::kTooManyKvd},
                         {kve, 40, result::kTooManyKve}}, total, 40, 1);
}

int CConstCtrl_TAVELMH::Check_Enable_Set_Rack(int kvq, int kvb, int kvc, int kvd, int kve)
{
    return rackFitCounts(kLayout, generationOrder(kvq, kvb, kvc, kvd, kve));
}

int CConstCtrl_TAVELMH::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(kClass, "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE)) return r;
        if (int r = Check_Enable_Set_Rack(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE)) return r;
        return Create_LP_Data_Base(c);
    });
}

int CConstCtrl_TAVELMH::Create_LP_Data_Base(const BoxCounts& c)
{
    return finishGeneration(Create_LP_Data_Base_Normal(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE), false);
}

int CConstCtrl_TAVELMH::Create_LP_Data_Base_Normal(int kvq, int kvb, int kvc, int kvd, int kve)
{
    return generateBoxes(kLayout, {0, 0}, generationOrder(kvq, kvb, kvc, kvd, kve));
}

int CConstCtrl_TAVELMH::Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass)
{
    const int units = sizeClass == 0 ? 4 : sizeClass == 2 ? 5 : 2;
    return nextRackPoint(rack, pos, used, units);
}

// ---------------------------------------------------------------- checks

int CConstCtrl_TAVELMH::Check_Exist_BaseUnit()
{
    return controllerOffPath(controller());
}

int CConstCtrl_TAVELMH::Check_Logical_Data()
{
    return guarded(kClass, "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        int count[BOX_ROW_COUNT];
        if (int r = countLogical(kLayout, count, true)) return r;
        if (Check_KVD_after_cnt() != 0) return result::kAfterKvdOver;
        const int r = CheckBoxCount(count[BOX_KVQ], count[BOX_KVB], count[BOX_KVC] / 2, count[BOX_KVD], count[BOX_KVE]);
        if (r == result::kNoDriveBox) return result::kNoDriveBoxSet;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
        if (int s = Check_Drive_Num_Array_slot()) return s;
        Check_Logical_Data_Blue();
        if (int s = Check_Logical_Data_Path()) return s;
        if (int s = Check_Drive_Num_Path_slot()) return s;
        return rackFitLogical(kLayout, kControllerUnits, false);
    });
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Phy()
{
    return guarded(kClass, "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        if (Check_KVD_after_cnt() != 0) return result::kAfterKvdOver;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
        int count[BOX_ROW_COUNT];
        if (int r = countLogical(kLayout, count, false)) return r;   // KVC partners
        if (int r = Check_Drive_Num_Array_slot()) return r;
        if (int r = Check_Drive_Num_Path_slot()) return r;
        Check_Logical_Data_Blue();
        return 0;
    });
}

int CConstCtrl_TAVELMH::Check_Physical_Data()
{
    return physicalCheck(kLayout, [&](const int (&n)[BOX_ROW_COUNT]) {
        return CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, n[BOX_KVD], n[BOX_KVE]);
    });
}

int CConstCtrl_TAVELMH::Check_1Path_Box_Max()
{
    return pathBoxMax(kKinds, kMaxBoxesPerPath);
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Path()
{
    return pathBalance(1);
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
    static constexpr BoxKind kCounted[] = {kKinds[0], kKinds[1], kKinds[2]};   // KVQ, KVB, KVC
    return pathSlotSum(kCounted, kPathRule.Limit);
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Blue()
{
    markHalfA();
    return 0;
}

void CConstCtrl_TAVELMH::ClearSelectMark()
{
    clearOverMarks(kPaths);
}

// ---------------------------------------------------------------- derivations

int CConstCtrl_TAVELMH::Create_Logical_Data()
{
    return guarded(kClass, "Create_Logical_Data", [&] {
        // Turning to logical editing: only the controller gets its place back.
        if (m_CtlOnlyFlag == 1) return restoreControllerOffPath(controller());
        return deriveLogical(kLayout);
    });
}

void CConstCtrl_TAVELMH::Create_Physical_Data()
{
    // Never a rack that does not exist: what does not fit stays unplaced.
    guarded(kClass, "Create_Physical_Data", [&] { derivePhysical(kLayout, false); });
}

void CConstCtrl_TAVELMH::Create_UnitID_for_Physical()
{
    const std::string ctl = controller();
    physicalNumbering(kClass, &ctl, 1 + SlotMarks::kPaths);
}

// ---------------------------------------------------------------- the rest

int CConstCtrl_TAVELMH::GetSelectKindSet(int x, int height, int physical, std::string)
{
    if (physical != 1 || x != 0) return 7;
    return rack0KindSet(controller(), height, 7);
}

void CConstCtrl_TAVELMH::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

std::string CConstCtrl_TAVELMH::Get_BaseUnit_SerialNo()
{
    return controllerSerialOffPath(controller());
}

void CConstCtrl_TAVELMH::Backup_BaseUnit(std::vector<ConstData>& array)
{
    backupControllerOffPath(array);
}

int CConstCtrl_TAVELMH::GetENC_CableNum(int path)
{
    return pathCables(path);
}

int CConstCtrl_TAVELMH::GetENC_CableNum_CTL(int)
{
    return controllerCables();
}

int CConstCtrl_TAVELMH::GetENC_BetweenRack(int)
{
    return betweenRackCables();
}

int CConstCtrl_TAVELMH::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    return selectedBoxCables(rack, pos, controller(), true);
}

int CConstCtrl_TAVELMH::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    return selectedBoxCables(rack, pos, controller(), false);
}

int CConstCtrl_TAVELMH::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return rackNeighbourCables(path, height, rack);
}

int CConstCtrl_TAVELMH::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return pathNeighbourCables(path, height);
}
