#include "model/const_ctrl_drive_slot_family.h"

#include "model/model_guard.h"

namespace model {

// ---------------------------------------------------------------- racks and defaults

void DriveSlotFamily::AddRackDefault()
{
    addDefaultRacks(layout().MaxRacks);
}

void DriveSlotFamily::GetRackLimits(int& maxRacks, int& maxSize)
{
    maxRacks = layout().MaxRacks;
    maxSize = kMaxRackSize;
}

int DriveSlotFamily::CheckRackUnitSize(int rackIndex, int size)
{
    return checkRackSize(rackIndex, size, layout().MinFirstRack);
}

int DriveSlotFamily::AddRack(int rackNo, int unitSize)
{
    return addRackUpTo(rackNo, unitSize, layout().MaxRacks);
}

int DriveSlotFamily::Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass)
{
    const auto& units = layout().ClassUnits;
    const int boxUnits = sizeClass >= 0 && sizeClass < static_cast<int>(units.size()) ? units[sizeClass] : units[1];
    return nextRackPoint(rack, pos, used, boxUnits);
}

void DriveSlotFamily::Create_LP_Data_Default(std::string serialNo)
{
    if (shared().offPath())
        createDefaultOffPath(shared(), shared().Kinds, serialNo, layout().DefaultHalves);
    else
        createDefaultOnPath(shared(), serialNo);
}

void DriveSlotFamily::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

// ---------------------------------------------------------------- generation

int DriveSlotFamily::Check_Enable_Set_Rack(const BoxCounts& c)
{
    return rackFitCounts(shared(), generationOrder(c));
}

int DriveSlotFamily::Create_LP_Data_Base_Normal(const BoxCounts& c)
{
    return generateBoxes(shared(), layout().FirstDrivePlace, generationOrder(c));
}

int DriveSlotFamily::Create_LP_Data_Base(const BoxCounts& c)
{
    return finishGeneration(Create_LP_Data_Base_Normal(c), layout().Generated);
}

// ---------------------------------------------------------------- the controller

int DriveSlotFamily::Check_Exist_BaseUnit()
{
    return controllerAt(controller(), shared().CtlPlace);
}

std::string DriveSlotFamily::Get_BaseUnit_SerialNo()
{
    return controllerSerialAt(controller(), shared().CtlPlace);
}

void DriveSlotFamily::Backup_BaseUnit(std::vector<ConstData>& array)
{
    // A controller on a path is backed up by the logical walk with the boxes.
    if (shared().offPath()) backupControllerOffPath(array);
}

// ---------------------------------------------------------------- checks and marks

int DriveSlotFamily::Check_Logical_Data_Path()
{
    // A controller off the paths is a record that stands on none.
    return pathBalance(shared().offPath() ? 1 : 0);
}

void DriveSlotFamily::ClearSelectMark()
{
    if (layout().ClearsMarks) clearOverMarks(GetPathCount());
}

int DriveSlotFamily::GetSelectKindSet(int x, int height, int physical, std::string kind)
{
    const int driveSet = driveKindSet(kind);
    if (physical == 1) return x == 0 ? rack0KindSet(controller(), height, driveSet) : driveSet;
    if (!shared().offPath() && Slot{x, height} == shared().CtlPlace) return 2;
    return driveSet;
}

// ---------------------------------------------------------------- derivations

int DriveSlotFamily::deriveLogicalSide()
{
    if (shared().offPath() && m_CtlOnlyFlag == 1) return restoreControllerOffPath(controller());
    return deriveLogical(shared());
}

int DriveSlotFamily::Create_Logical_Data()
{
    return guarded(className(), "Create_Logical_Data", [&] { return deriveLogicalSide(); });
}

void DriveSlotFamily::Create_Physical_Data()
{
    guarded(className(), "Create_Physical_Data", [&] { derivePhysical(shared(), layout().Physical); });
}

// ---------------------------------------------------------------- cable counts

int DriveSlotFamily::GetENC_CableNum(int path)
{
    return pathCables(path, layout().CablesPassController ? &controller() : nullptr);
}

int DriveSlotFamily::GetENC_CableNum_CTL(int)
{
    return controllerCables({.NotCounted = layout().CablesPassController ? &controller() : nullptr});
}

int DriveSlotFamily::GetENC_BetweenRack(int)
{
    return betweenRackCables();
}

int DriveSlotFamily::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    return selectedBoxCables(rack, pos, controller(), CableScope::Rack, layout().FirstDriveHeight);
}

int DriveSlotFamily::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    return selectedBoxCables(rack, pos, controller(), CableScope::Path, layout().FirstDriveHeight);
}

int DriveSlotFamily::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return rackNeighbourCables(path, height, rack);
}

int DriveSlotFamily::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return pathNeighbourCables(path, height);
}

} // namespace model
