// What the two family layers, DriveSlotFamily and ParvoFamily, share: a fixed
// number of racks with a smallest first rack, a controller box on a path or off
// the paths, a generator that places a model's kinds in its order, and the cable
// counts over the controller's place. The racks, the default configuration, the
// generator, the derivations, the controller lookups, the backup and the cable
// counts are written here once; a family says through the hooks below how it
// differs.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/const_ctrl_base.h"

namespace model {

// The racks of one model.
struct RackLimits {
    int MaxRacks = 0;
    int MinFirstRack = 2;                   // smallest size of rack 0
    std::array<int, 3> ClassUnits{4, 2, 5}; // rack units of the size classes 0, 1 and 2 of Get_Enable_RackPoint
};

class FamilyBase : public CConstCtrl_Base {
public:
    void AddRackDefault() override;
    void Create_LP_Data_Default(std::string serialNo) override;
    void GetRackLimits(int& maxRacks, int& maxSize) override;
    int CheckRackUnitSize(int rackIndex, int size) override;
    int AddRack(int rackNo, int unitSize) override;
    int Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass) override;
    int Create_LP_Data_Base(const BoxCounts& counts) override;
    int Create_Logical_Data() override;
    void Create_Physical_Data() override;
    int GetSelectKindSet(int x, int height, int physical, std::string kind) override;
    void Set_UnitNameSettings(CUnitNameSettings settings) override;
    int Check_Exist_BaseUnit() override;
    std::string Get_BaseUnit_SerialNo() override;
    void Backup_BaseUnit(std::vector<ConstData>& array) override;
    int GetENC_CableNum(int path) override;
    int GetENC_CableNum_CTL(int route) override;
    int GetENC_BetweenRack(int path) override;
    int GetENC_SelectDrive_Cable_Rack(int rack, int pos, int) override;
    int GetENC_SelectDrive_Cable_Path(int rack, int pos, int) override;
    int Get_SelDrive_CableRack_Sub(int path, int height, int rack) override;
    int Get_SelDrive_CablePath_Sub(int path, int height) override;

    // The generator's dry run over the racks: 0, or 18.
    int Check_Enable_Set_Rack(const BoxCounts& counts);
    // The generator without the check and the numbering: 0, or 18.
    int Create_LP_Data_Base_Normal(const BoxCounts& counts);

protected:
    // ---- What a family or a model decides ----
    // The model as the shared walks of the base see it.
    virtual ModelLayout modelLayout() const = 0;
    virtual const RackLimits& rackLimits() const = 0;
    // The boxes the generator places, kind by kind in its order, from firstDrivePlace() on.
    virtual std::vector<KindCount> generationOrder(const BoxCounts& counts) const = 0;
    virtual Slot firstDrivePlace() const = 0;
    // The numbering a generated configuration gets.
    virtual Numbering generatedNumbering() const = 0;
    // The numbers of the two halves of a default KVC box.
    virtual KvcNumbers defaultHalves() const { return KvcNumbers::Shared; }
    // Paths the generator's cursor and the logical derivation run over.
    virtual int cursorPaths() { return GetPathCount(); }
    // Create_Logical_Data passes over a logical place that a record still holds.
    virtual bool skipHeldPlaces() const { return false; }
    // How Create_Physical_Data places the boxes.
    virtual PhysicalDeriveRule physicalDeriveRule() const = 0;
    // Kind set the drive-kind dialog offers for a drive-box cell that holds kind.
    virtual int driveKindSet(const std::string& kind) = 0;
    // The path and controller cable counts pass over controller records on a path.
    virtual bool cablesPassController() const = 0;
    // Height of each path's first drive box, which the controller box feeds.
    virtual int firstDriveHeight() const { return 0; }
    // Cables of the box at a physical place, toward every neighbour or only
    // toward neighbours in another rack.
    virtual int selectedCables(int rack, int pos, CableScope scope);

    // ---- Helpers ----
    const std::string& controller() const { return controllerName(modelLayout().CtlRow); }
    // The logical side from the physical one; off the paths in controller-only mode,
    // only the controller gets its place back.
    int deriveLogicalSide();
};

} // namespace model
