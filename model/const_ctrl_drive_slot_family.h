// What the TAVEL XS, TAVEL S, TAVEL MH, KORIN and LUMIS arrays share: drive
// boxes counted in drive slots, KVC boxes of two halves, and a controller box
// on a path (TAVEL XS, TAVEL S) or off the paths (TAVEL MH, KORIN, LUMIS). The
// steps of FamilyBase read the model's layout; a model adds its counts, its
// checks and what it does differently.
#pragma once

#include <string>
#include <vector>

#include "model/const_ctrl_family.h"

namespace model {

struct DriveSlotLayout {
    ModelLayout Model; // controller row, height and place; the kinds the walks know
    int Paths = 0;
    RackLimits Racks;
    Slot FirstDrivePlace; // where the generator puts the first drive box
    Numbering Generated = Numbering::Logical;
    KvcNumbers DefaultHalves = KvcNumbers::Shared; // the numbers of a default KVC pair
    PhysicalDeriveRule Physical;                   // Create_Physical_Data
    bool CablesPassController = true;              // the path and controller cable counts pass over controller records
    int FirstDriveHeight = 0;                      // height of each path's first drive box, which the controller feeds
    bool ClearsMarks = true;                       // ClearSelectMark empties the over marks of every path
    int BaseUnitPath = -1; // the path whose counters start with the base unit's drive slots; -1: none
};

class DriveSlotFamily : public FamilyBase {
public:
    int GetPathCount() override { return layout().Paths; }
    void ClearSelectMark() override;
    void presetSlotCounters() override;
    int Check_Logical_Data_Path() override;

protected:
    // ---- What a model decides ----
    virtual const DriveSlotLayout& layout() const = 0;

    ModelLayout modelLayout() const override { return layout().Model; }
    const RackLimits& rackLimits() const override { return layout().Racks; }
    Slot firstDrivePlace() const override { return layout().FirstDrivePlace; }
    Numbering generatedNumbering() const override { return layout().Generated; }
    KvcNumbers defaultHalves() const override { return layout().DefaultHalves; }
    PhysicalDeriveRule physicalDeriveRule() const override { return layout().Physical; }
    bool cablesPassController() const override { return layout().CablesPassController; }
    int firstDriveHeight() const override { return layout().FirstDriveHeight; }

    // ---- Helpers ----
    const ModelLayout& shared() const { return layout().Model; }
};

} // namespace model
