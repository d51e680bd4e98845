// What the TAVEL XS, TAVEL S, TAVEL MH, KORIN and LUMIS arrays share: drive
// boxes counted in drive slots, KVC boxes of two halves, and a controller box
// on a path (TAVEL XS, TAVEL S) or off the paths (TAVEL MH, KORIN, LUMIS). The
// racks, the default configuration, the generator, the derivations, the
// controller lookups and the cable counts are written here once from the
// model's layout; a model adds its counts, its checks and what it does
// differently.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "model/const_ctrl_base.h"

namespace model {

struct DriveSlotLayout {
    ModelLayout Model; // controller row, height and place; the kinds the walks know
    int Paths = 0;
    int MaxRacks = 0;
    int MinFirstRack = 2;                   // smallest size of rack 0
    std::array<int, 3> ClassUnits{4, 2, 5}; // rack units of the size classes 0, 1 and 2 of Get_Enable_RackPoint
    Slot FirstDrivePlace;                   // where the generator puts the first drive box
    Numbering Generated = Numbering::Logical;
    KvcNumbers DefaultHalves = KvcNumbers::Shared; // the numbers of a default KVC pair
    PhysicalDeriveRule Physical;                   // Create_Physical_Data
    bool CablesPassController = true;              // the path and controller cable counts pass over controller records
    int FirstDriveHeight = 0;                      // height of each path's first drive box, which the controller feeds
    bool ClearsMarks = true;                       // ClearSelectMark empties the over marks of every path
};

class DriveSlotFamily : public CConstCtrl_Base {
public:
    void AddRackDefault() override;
    void Create_LP_Data_Default(std::string serialNo) override;
    void GetRackLimits(int& maxRacks, int& maxSize) override;
    int CheckRackUnitSize(int rackIndex, int size) override;
    int AddRack(int rackNo, int unitSize) override;
    int GetPathCount() override { return layout().Paths; }
    int Create_LP_Data_Base(const BoxCounts& counts) override;
    int Create_Logical_Data() override;
    void Create_Physical_Data() override;
    int GetSelectKindSet(int x, int height, int physical, std::string kind) override;
    void Set_UnitNameSettings(CUnitNameSettings settings) override;
    int Check_Exist_BaseUnit() override;
    std::string Get_BaseUnit_SerialNo() override;
    int GetENC_CableNum(int path) override;
    int GetENC_CableNum_CTL(int route) override;
    int GetENC_BetweenRack(int path) override;
    int GetENC_SelectDrive_Cable_Rack(int rack, int pos, int) override;
    int GetENC_SelectDrive_Cable_Path(int rack, int pos, int) override;
    void ClearSelectMark() override;
    int Check_Logical_Data_Path() override;
    int Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass) override;
    int Get_SelDrive_CableRack_Sub(int path, int height, int rack) override;
    int Get_SelDrive_CablePath_Sub(int path, int height) override;
    void Backup_BaseUnit(std::vector<ConstData>& array) override;

    // The generator's dry run over the racks: 0, or 18.
    int Check_Enable_Set_Rack(const BoxCounts& counts);
    // The generator without the check and the numbering: 0, or 18.
    int Create_LP_Data_Base_Normal(const BoxCounts& counts);

protected:
    // ---- What a model decides ----
    virtual const DriveSlotLayout& layout() const = 0;
    // The boxes the generator places, kind by kind in its order.
    virtual std::vector<KindCount> generationOrder(const BoxCounts& counts) const = 0;
    // Kind set the drive-kind dialog offers for a drive-box cell that holds kind.
    virtual int driveKindSet(const std::string& kind) const = 0;

    // ---- Helpers ----
    const ModelLayout& shared() const { return layout().Model; }
    const std::string& controller() const { return controllerName(layout().Model.CtlRow); }
    // The logical side from the physical one; off the paths in controller-only mode,
    // only the controller gets its place back.
    int deriveLogicalSide();
};

} // namespace model
