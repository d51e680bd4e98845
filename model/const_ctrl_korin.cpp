#include "model/const_ctrl_korin.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

using namespace model;

namespace {

constexpr int kMaxRacks = 10;
constexpr int kMinFirstRack = 5;   // the controller box alone
constexpr int kControllerUnits = 5;
constexpr int kPathSlotLimit = 288;

// Row, U, drive slots (a KVC: per half), size class; in the generator's order.
constexpr BoxKind kKinds[] = {
    {BOX_KVE, 2, 12, 1}, {BOX_KVC, 4, 24, 0}, {BOX_KVQ, 2, 24, 1}, {BOX_KVB, 2, 12, 1},
};
constexpr ModelLayout kLayout{CConstCtrl_KORIN::kControllerRow, kControllerUnits, {kOffPath, kOffPath}, kKinds};

} // namespace

const ModelLayout& CConstCtrl_KORIN::layout() const
{
    return kLayout;
}

std::vector<KindCount> CConstCtrl_KORIN::generationOrder(const BoxCounts& c) const
{
    return {{BOX_KVE, c.KVE}, {BOX_KVC, c.KVC}, {BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
}

void CConstCtrl_KORIN::AddRackDefault()
{
    addDefaultRacks(kMaxRacks);
}

void CConstCtrl_KORIN::Create_LP_Data_Default(std::string serialNo)
{
    createDefaultOffPath(layout(), layout().Kinds, serialNo, true);
}

void CConstCtrl_KORIN::GetRackLimits(int& maxRacks, int& maxSize)
{
    maxRacks = kMaxRacks;
    maxSize = kMaxRackSize;
}

int CConstCtrl_KORIN::CheckRackUnitSize(int rackIndex, int size)
{
    return checkRackSize(rackIndex, size, kMinFirstRack);
}

int CConstCtrl_KORIN::AddRack(int rackNo, int unitSize)
{
    return addRackUpTo(rackNo, unitSize, kMaxRacks);
}

void CConstCtrl_KORIN::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_KORIN::CheckBoxCount(int kvq, int kvb, int kvc, int, int kve, int)
{
    return countLimits({{kvb, 48, result::kTooManyKvb},
                         {kvq, 48, result::kTooManyKvq},
                         {kvc, 24, result::kTooManyKvc},
                         {kve, 48, result::kTooManyKve}},
                        kvq + kvb + 2 * kvc + kve, 48, 1);
}

int CConstCtrl_KORIN::Check_Enable_Set_Rack(const BoxCounts& c)
{
    return rackFitCounts(layout(), generationOrder(c));
}

int CConstCtrl_KORIN::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(className(), "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE, c.KVF)) return r;
        return Check_Enable_Set_Rack(c);
    });
}

int CConstCtrl_KORIN::Create_LP_Data_Base_Normal(const BoxCounts& c)
{
    return generateBoxes(layout(), {0, 0}, generationOrder(c));
}

int CConstCtrl_KORIN::Create_LP_Data_Base(const BoxCounts& c)
{
    return finishGeneration(Create_LP_Data_Base_Normal(c), qzNumbering());
}

int CConstCtrl_KORIN::Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass)
{
    return nextRackPoint(rack, pos, used, sizeClass == 0 ? 4 : 2);
}

// ---------------------------------------------------------------- checks

int CConstCtrl_KORIN::Check_Exist_BaseUnit()
{
    return controllerOffPath(controller());
}

int CConstCtrl_KORIN::Check_Logical_Data()
{
    return guarded(className(), "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        int n[BOX_ROW_COUNT];
        if (int r = countLogical(layout(), n, false)) return r;
        const int r = CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, 0, n[BOX_KVE], 0);
        if (r != 0) return r == result::kNoDriveBox ? result::kNoDriveBoxSet : r;
        if (int s = Check_Logical_Data_Path()) return s;
        if (int s = Check_Drive_Num_1Path()) return s;
        return rackFitLogical(layout(), kControllerUnits, false);
    });
}

int CConstCtrl_KORIN::Check_Physical_Data()
{
    return physicalCheck(layout(), [&](const int (&n)[BOX_ROW_COUNT]) {
        return CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, 0, n[BOX_KVE], n[BOX_KVF]);
    });
}

int CConstCtrl_KORIN::Check_Logical_Data_Path()
{
    return pathBalance(1);   // the controller stands on no path
}

int CConstCtrl_KORIN::Check_Drive_Num_1Path()
{
    return pathSlotSum(kKinds, kPathSlotLimit);
}

// ---------------------------------------------------------------- derivations

int CConstCtrl_KORIN::deriveLogicalSide()
{
    if (m_CtlOnlyFlag == 1) return restoreControllerOffPath(controller());
    return deriveLogical(layout());
}

int CConstCtrl_KORIN::Create_Logical_Data()
{
    return guarded(className(), "Create_Logical_Data", [&] {
        if (int r = deriveLogicalSide()) return r;
        if (m_CtlOnlyFlag == 1) return 0;
        // A derived side with more than 288 slots on a path is not kept.
        if (int r = Check_Drive_Num_1Path()) {
            Delete_Logical_Data();
            return r;
        }
        return 0;
    });
}

void CConstCtrl_KORIN::Create_Physical_Data()
{
    guarded(className(), "Create_Physical_Data", [&] { derivePhysical(layout(), true); });
}

void CConstCtrl_KORIN::Create_UnitID_for_Physical()
{
    const std::string ctl = controller();
    physicalNumbering(className(), &ctl, 0, true);
}

// ---------------------------------------------------------------- the rest

int CConstCtrl_KORIN::GetSelectKindSet(int x, int height, int physical, std::string)
{
    if (physical != 1 || x != 0) return driveKindSet();
    return rack0KindSet(controller(), height, driveKindSet());
}

std::string CConstCtrl_KORIN::Get_BaseUnit_SerialNo()
{
    return controllerSerialOffPath(controller());
}

void CConstCtrl_KORIN::Backup_BaseUnit(std::vector<ConstData>& array)
{
    backupControllerOffPath(array);
}

int CConstCtrl_KORIN::GetENC_CableNum(int path)
{
    return pathCables(path, &controller());
}

int CConstCtrl_KORIN::GetENC_CableNum_CTL(int)
{
    return controllerCables(&controller());
}

int CConstCtrl_KORIN::GetENC_BetweenRack(int)
{
    return betweenRackCables();
}

int CConstCtrl_KORIN::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    return selectedBoxCables(rack, pos, controller(), true);
}

int CConstCtrl_KORIN::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    return selectedBoxCables(rack, pos, controller(), false);
}

int CConstCtrl_KORIN::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return rackNeighbourCables(path, height, rack);
}

int CConstCtrl_KORIN::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return pathNeighbourCables(path, height);
}
