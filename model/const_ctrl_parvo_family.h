// What the PARVO and SORNA arrays share: the controller box at position 0 of
// rack 0, drive boxes of 2 U and 4 U counted against per-kind limits, a box
// total and a per-path maximum, and no drive-slot limits. Every step of these
// models is written here once; a family or a model changes it only through
// the hooks below, so a SORNA model counts KVG wherever a PARVO step counts KVF.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/const_ctrl_base.h"

namespace model {

struct ParvoLayout {
    int MaxRacks;
    int MinFirstRack; // smallest size of rack 0 (the controller's height)
    int ControllerUnits;
    bool ControllerOnPath; // at logical (0, 0) and counted there; else off the paths at (-2, -2)
    bool NeedsDriveBox;    // a configuration of the controller alone is refused (7, 28)
};

// The limits of one model: the largest box total, weighted count on one path and
// count of each kind.
struct ParvoLimits {
    int BoxTotal, BoxPerPath;
    int KVQ, KVB, KVE, KVF, KVG;
};

class ParvoFamily : public CConstCtrl_Base {
public:
    // The controller box's kind: the current display name of the model's controller row.
    virtual std::string GetModelName() { return controllerName(controllerRow()); }
    virtual int GetMaxBoxTotal() { return limits().BoxTotal; }
    virtual int GetMaxKVQ() { return limits().KVQ; }
    virtual int GetMaxKVB() { return limits().KVB; }
    virtual int GetMaxKVE() { return limits().KVE; }
    virtual int GetMaxKVF() { return limits().KVF; }

    void AddRackDefault() override;
    void Create_LP_Data_Default(std::string serialNo) override;
    void GetRackLimits(int& maxRacks, int& maxSize) override;
    int CheckRackUnitSize(int rackIndex, int size) override;
    int AddRack(int rackNo, int unitSize) override;
    int Create_LP_Data_Base(const BoxCounts& counts) override;
    int Check_LP_Data_Base(const BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Create_Logical_Data() override;
    void Create_Physical_Data() override;
    int GetSelectKindSet(int x, int height, int physical, std::string kind) override;
    int Check_Logical_Data_Phy() override;
    void Set_UnitNameSettings(CUnitNameSettings settings) override;
    int Check_Exist_BaseUnit() override;
    std::string Get_BaseUnit_SerialNo() override;
    int GetENC_CableNum(int path) override;
    int GetENC_CableNum_CTL(int route) override;
    int GetENC_BetweenRack(int path) override;
    int GetENC_SelectDrive_Cable_Rack(int rack, int pos, int) override;
    int GetENC_SelectDrive_Cable_Path(int rack, int pos, int) override;
    int Check_Enable_Set_Path(const BoxCounts& counts) override;
    int Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass) override;
    int Get_SelDrive_CableRack_Sub(int path, int height, int rack) override;
    int Get_SelDrive_CablePath_Sub(int path, int height) override;
    void Backup_BaseUnit(std::vector<ConstData>& array) override;

    // The family's own checks and generator (the counts KVC and KVD are ignored).
    int CheckBoxCount(const BoxCounts& counts);
    int Check_Enable_Set_Rack(const BoxCounts& counts);
    int Check_1Path_Box_Max();
    int Create_LP_Data_Base_Normal(const BoxCounts& counts);

protected:
    // ---- What a family or a model decides ----
    virtual int controllerRow() const = 0;
    virtual const ParvoLayout& layout() const = 0;
    virtual const ParvoLimits& limits() const = 0;
    // The model's drive-box kinds in the order the generator places them.
    virtual std::span<const BoxKind> kinds() const = 0;
    // Paths the generator's cursor and the dealing of boxes run over.
    virtual int cursorPaths() { return GetPathCount(); }
    // Largest count of one kind (GetMaxKVQ ...).
    virtual int maxCount(int boxRow);
    // Weighted box total of the counts, and its limit.
    virtual int boxTotal(const BoxCounts& counts) = 0;
    virtual int maxBoxTotal(const BoxCounts&) { return GetMaxBoxTotal(); }
    // Largest weighted count on one path, with the path's KVF and KVG boxes.
    virtual int pathLimit(int kvf, int kvg) = 0;
    // Weight of a 4 U box (KVF, KVG) on a path; every other box weighs 1.
    virtual int largeBoxPathWeight() const = 0;
    // Weight of the controller box on its path (models with the controller on the path).
    virtual int controllerPathWeight() const { return 0; }
    // Kind set the drive-kind dialog offers for a drive-box cell.
    virtual int driveKindSet() = 0;
    // Path rules of the logical check: balance and gaps.
    virtual int pathRule();
    // Create_Physical_Data ends at the first empty logical place.
    virtual bool stopAtFirstEmpty() const { return false; }
    // Create_Logical_Data passes over a logical place that a record still holds.
    virtual bool skipHeldPlaces() const { return false; }
    // The path and controller cable counts pass over controller records on a path.
    virtual bool cablesPassController() const { return layout().ControllerOnPath; }

    // ---- Helpers ----
    Slot controllerPlace() const;
    // The model as the shared walks of the base see it.
    ModelLayout sharedLayout() const;
    // The counts in the order the generator places the kinds.
    std::vector<KindCount> placingOrder(const BoxCounts& counts) const;
    Slot advance(Slot s) { return nextSlot(s, cursorPaths()); }
    int pathWeight(const BoxKind& k) const { return k.RackUnits == 4 ? largeBoxPathWeight() : 1; }
    bool hasKind(int boxRow) const;
    // The counts of the model's kinds, a 4 U box weighing largeWeight.
    int weightedCount(const BoxCounts& counts, int largeWeight) const;
    static BoxCounts countsOf(const int (&count)[BOX_ROW_COUNT]);
    // Cables of the box at a physical place when the controller stands on path 0:
    // 2 toward each neighbour on its path (in the rack scope: in another rack).
    int onPathSelectCables(int rack, int pos, CableScope scope);
};

} // namespace model
