// The LUMIS array (model code 6): KORIN with the KVF box (4 U, 60 slots, at most
// 20) and with drive-slot marks: at most 12 boxes per path, 288 slots per path and
// 1152 per array, where the last box of a path or of the array may pass the limit
// and is marked for the views.
#pragma once

#include "model/const_ctrl_korin.h"

namespace model {

class CConstCtrl_LUMIS : public CConstCtrl_KORIN {
public:
    int GetBoxKindSet() override { return 5; }
    int Check_Logical_Data() override;
    int Create_Logical_Data() override;
    int Check_Logical_Data_Phy() override;
    int Check_Drive_Num_Path_slot() override;
    int Check_Drive_Num_1Path() override;
    int Check_Drive_Num_Array_slot() override;
    int recountDriveSlots(const SlotRecount& step, int hdd360) override;
    ArraySlotCounts arraySlotCounts() const override;

    int CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve, int kvf) override;
    int Check_1Path_Box_Max();

protected:
    const char* className() const override { return "CConstCtrl_LUMIS"; }
    const DriveSlotLayout& layout() const override;
    std::vector<KindCount> generationOrder(const BoxCounts& c) const override;
    int driveKindSet(const std::string&) override { return 8; }
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
