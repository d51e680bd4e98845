// The TAVEL MH array (model code 5): 4 paths, up to 10 racks, the drive-box
// kinds KVQ, KVB, KVC, KVD and KVE, 240 drive slots per path and 960 per array.
#pragma once

#include "model/const_ctrl_drive_slot_family.h"
#include "model/model_catalogue.h"

namespace model {

class CConstCtrl_TAVELMH : public DriveSlotFamily {
public:
    static constexpr int CONTROLLER_ROW = controller_row::TAVEL_MH;

    int GetBoxKindSet() override { return 4; }
    int Check_LP_Data_Base(const BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Check_Logical_Data_Phy() override;
    void Create_UnitID_for_Physical() override;
    int Check_Drive_Num_Path_slot() override;
    int Check_Drive_Num_1Path() override;
    int Check_Drive_Num_Array_slot() override;
    int recountDriveSlots(const SlotRecount& step, int hdd360) override;
    ArraySlotCounts arraySlotCounts() const override;

    int CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve);
    int Check_Enable_Set_Rack(int kvq, int kvb, int kvc, int kvd, int kve);
    int Create_LP_Data_Base_Normal(int kvq, int kvb, int kvc, int kvd, int kve);
    int Check_1Path_Box_Max();
    int Check_Logical_Data_Blue();

protected:
    const char* className() const override { return "CConstCtrl_TAVELMH"; }
    const DriveSlotLayout& layout() const override;
    std::vector<KindCount> generationOrder(const BoxCounts& counts) const override;
    int driveKindSet(const std::string&) override { return 7; }
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
