// What the PARVO and SORNA arrays share: the controller box at position 0 of
// rack 0, drive boxes of 2 U and 4 U counted against per-kind limits, a box
// total and a per-path maximum, and no drive-slot limits. Every step of these
// models is written here or in FamilyBase once; a family or a model changes it
// only through the hooks below, so a SORNA model counts KVG wherever a PARVO step counts KVF.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "model/const_ctrl_family.h"

namespace model {

struct ParvoLayout {
    RackLimits Racks; // rack 0 at least the controller's height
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

class ParvoFamily : public FamilyBase {
public:
    // The controller box's kind: the current display name of the model's controller row.
    virtual std::string GetModelName() { return controller(); }
    virtual int GetMaxBoxTotal() { return limits().BoxTotal; }
    virtual int GetMaxKVQ() { return limits().KVQ; }
    virtual int GetMaxKVB() { return limits().KVB; }
    virtual int GetMaxKVE() { return limits().KVE; }
    virtual int GetMaxKVF() { return limits().KVF; }

    int Check_LP_Data_Base(const BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Check_Logical_Data_Phy() override;
    int Check_Enable_Set_Path(const BoxCounts& counts) override;
    int Get_SelDrive_CableRack_Sub(int path, int height, int rack) override;
    int Get_SelDrive_CablePath_Sub(int path, int height) override;

    // The family's own checks (the counts KVC and KVD are ignored).
    int CheckBoxCount(const BoxCounts& counts);
    int Check_1Path_Box_Max();

protected:
    // ---- What a family or a model decides ----
    virtual int controllerRow() const = 0;
    virtual const ParvoLayout& layout() const = 0;
    virtual const ParvoLimits& limits() const = 0;
    // The model's drive-box kinds in the order the generator places them: the
    // PARVO kinds KVE, KVF, KVQ and KVB unless a family adds its own.
    virtual std::span<const BoxKind> kinds() const;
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
    // Path rules of the logical check: balance and gaps.
    virtual int pathRule();
    // Create_Physical_Data ends at the first empty logical place.
    virtual bool stopAtFirstEmpty() const { return false; }

    // ---- The family's answers to the hooks of FamilyBase ----
    ModelLayout modelLayout() const override;
    const RackLimits& rackLimits() const override { return layout().Racks; }
    // The counts in the order the generator places the kinds.
    std::vector<KindCount> generationOrder(const BoxCounts& counts) const override;
    // On the path the boxes follow the controller from height 1 up.
    Slot firstDrivePlace() const override { return layout().ControllerOnPath ? Slot{0, 1} : Slot{0, 0}; }
    Numbering generatedNumbering() const override { return Numbering::LogicalQz; }
    PhysicalDeriveRule physicalDeriveRule() const override
    {
        return {.FailWhenNoRoom = false, .EveryPlace = !stopAtFirstEmpty()};
    }
    bool cablesPassController() const override { return layout().ControllerOnPath; }
    // With the controller on path 0, 2 toward each neighbour on its path (in the
    // rack scope: in another rack).
    int selectedCables(int rack, int pos, CableScope scope) override;

    // ---- Helpers ----
    int pathWeight(const BoxKind& k) const { return k.RackUnits == 4 ? largeBoxPathWeight() : 1; }
    bool hasKind(int boxRow) const;
    // The counts of the model's kinds, a 4 U box weighing largeWeight.
    int weightedCount(const BoxCounts& counts, int largeWeight) const;
    static BoxCounts countsOf(const int (&count)[BOX_ROW_COUNT]);
};

// A model of a PARVO or SORNA layer: the layer with the model's controller row
// and limits.
template <class Layer, int CtlRow, const ParvoLimits& Limits>
class ParvoModel : public Layer {
public:
    static constexpr int CONTROLLER_ROW = CtlRow;

protected:
    int controllerRow() const override { return CtlRow; }
    const ParvoLimits& limits() const override { return Limits; }
};

} // namespace model
