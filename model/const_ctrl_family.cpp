/*
 * Carries out the steps that the model families share by handing a model's own data to the walks
 * of the base class. The virtual hooks supply the layout, rack limits, box order, cursor paths and
 * numbering. The dry run and the real generation take the same ordered kind list, and numbering
 * comes after placement. Backup, default creation and derivation first ask whether the controller
 * stands off the paths, because such a controller is handled apart from the boxes.
 */
#include "model/const_ctrl_family.h"

#include "model/model_guard.h"

namespace model {

// ---------------------------------------------------------------- racks and defaults

void FamilyBase::AddRackDefault()
{
    addDefaultRacks(rackLimits().MaxRacks);
}

void FamilyBase::GetRackLimits(int& maxRacks, int& maxSize)
{
    maxRacks = rackLimits().MaxRacks;
    maxSize = MAX_RACK_SIZE;
}

int FamilyBase::CheckRackUnitSize(int rackIndex, int size)
{
    return checkRackSize(rackIndex, size, rackLimits().MinFirstRack);
}

int FamilyBase::AddRack(int rackNo, int unitSize)
{
    return addRackUpTo(rackNo, unitSize, rackLimits().MaxRacks);
}

int FamilyBase::Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass)
{
    const auto& units = rackLimits().ClassUnits;
    // A size class outside 0 to 2 gets the units of class 1, so the index stays inside the array.
    // With the default {4, 2, 5}, class 2 gives 5 units, while -1 or 3 gives 2.
    const int boxUnits = sizeClass >= 0 && sizeClass < static_cast<int>(units.size()) ? units[sizeClass] : units[1];
    return nextRackPoint(rack, pos, used, boxUnits);
}

void FamilyBase::Create_LP_Data_Default(std::string serialNo)
{
    // The default drive box is the first kind of the model the ini file shows.
    const ModelLayout model = modelLayout();
    // Only the off-path branch asks defaultHalves() how to number a KVC pair.
    if (model.offPath())
        createDefaultOffPath(model, model.Kinds, serialNo, defaultHalves());
    else
        createDefaultOnPath(model, serialNo);
}

void FamilyBase::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

// ---------------------------------------------------------------- generation

int FamilyBase::Check_Enable_Set_Rack(const BoxCounts& c)
{
    return rackFitCounts(modelLayout(), generationOrder(c));
}

int FamilyBase::Create_LP_Data_Base_Normal(const BoxCounts& c)
{
    return generateBoxes(modelLayout(), firstDrivePlace(), generationOrder(c), cursorPaths());
}

int FamilyBase::Create_LP_Data_Base(const BoxCounts& c)
{
    return finishGeneration(Create_LP_Data_Base_Normal(c), generatedNumbering());
}

// ---------------------------------------------------------------- the controller

int FamilyBase::Check_Exist_BaseUnit()
{
    return controllerAt(controller(), modelLayout().CtlPlace);
}

std::string FamilyBase::Get_BaseUnit_SerialNo()
{
    return controllerSerialAt(controller(), modelLayout().CtlPlace);
}

void FamilyBase::Backup_BaseUnit(std::vector<ConstData>& array)
{
    // A controller on a path is backed up by the logical walk with the boxes.
    if (modelLayout().offPath()) backupControllerOffPath(array);
}

int FamilyBase::GetSelectKindSet(int x, int height, int physical, std::string kind)
{
    const int driveSet = driveKindSet(kind);
    // On the physical side x is a rack, and only rack 0 can offer the controller; on the logical
    // side x is a path.
    if (physical != 0) return x == 0 ? rack0KindSet(controller(), height, driveSet) : driveSet;
    const ModelLayout model = modelLayout();
    if (!model.offPath() && Slot{x, height} == model.CtlPlace) return 2;
    return driveSet;
}

// ---------------------------------------------------------------- derivations

int FamilyBase::deriveLogicalSide()
{
    const ModelLayout model = modelLayout();
    // The controller-only flag counts here only for a controller off the paths; with one on a path
    // the full derivation runs even when the flag is 1.
    if (model.offPath() && m_CtlOnlyFlag == 1) return restoreControllerOffPath(controller());
    return deriveLogical(model, {.CursorPaths = cursorPaths(), .SkipHeld = skipHeldPlaces()});
}

int FamilyBase::Create_Logical_Data()
{
    // The work sits in deriveLogicalSide() so that an override can call it inside its own guard
    // and add steps, as CConstCtrl_KORIN does.
    return guarded(className(), "Create_Logical_Data", [&] { return deriveLogicalSide(); });
}

void FamilyBase::Create_Physical_Data()
{
    guarded(className(), "Create_Physical_Data", [&] { derivePhysical(modelLayout(), physicalDeriveRule()); });
}

// ---------------------------------------------------------------- cable counts

int FamilyBase::GetENC_CableNum(int path)
{
    // controller() returns a reference to the stored display name, so the address stays valid
    // through the call. A null pointer names no record to pass over.
    return pathCables(path, cablesPassController() ? &controller() : nullptr);
}

int FamilyBase::GetENC_CableNum_CTL(int)
{
    return controllerCables({.NotCounted = cablesPassController() ? &controller() : nullptr});
}

int FamilyBase::GetENC_BetweenRack(int)
{
    return betweenRackCables();
}

int FamilyBase::selectedCables(int rack, int pos, CableScope scope)
{
    return selectedBoxCables(rack, pos, controller(), scope, firstDriveHeight());
}

int FamilyBase::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    return selectedCables(rack, pos, CableScope::Rack);
}

int FamilyBase::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    return selectedCables(rack, pos, CableScope::Path);
}

int FamilyBase::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return rackNeighbourCables(path, height, rack);
}

int FamilyBase::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return pathNeighbourCables(path, height);
}

} // namespace model
