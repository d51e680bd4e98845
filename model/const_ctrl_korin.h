// The KORIN array (model code 4, and every code no other model serves): 4 paths,
// up to 10 racks with a first rack of at least 5 U, the kinds KVQ, KVB, KVC and
// KVE, at most 48 boxes and 288 drive slots per path. It sets no drive-slot marks,
// and its numbering gives each half of a KVC box a number of its own.
#pragma once

#include "model/const_ctrl_drive_slot_family.h"
#include "model/model_catalogue.h"

namespace model {

class CConstCtrl_KORIN : public DriveSlotFamily {
public:
    static constexpr int CONTROLLER_ROW = controller_row::QZ;

    int GetBoxKindSet() override { return 2; }
    int Check_LP_Data_Base(const BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Create_Logical_Data() override;
    void Create_UnitID_for_Physical() override;
    int Check_Drive_Num_1Path() override;

    // Counts KVQ, KVB, KVC (boxes), KVD, KVE, KVF against the limits: 0, 1-4, 7, 55 (56).
    virtual int CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve, int kvf);

protected:
    const char* className() const override { return "CConstCtrl_KORIN"; }
    const DriveSlotLayout& layout() const override { return korinLayout(); }
    static const DriveSlotLayout& korinLayout();
    std::vector<KindCount> generationOrder(const BoxCounts& c) const override;
    int driveKindSet(const std::string&) override { return 6; }
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
