// The TAVEL S array (model codes 2 and 3): 2 paths, up to 3 racks, the kinds KVQ,
// KVB, KVC and, with the 360HDD setting on, KVD. The controller box is itself a
// drive enclosure at logical (1, 0); logical (0, 0) is never used. The editor's
// 360HDD choice picks one of two sets of limits.
#pragma once

#include "model/const_ctrl_drive_slot_family.h"
#include "model/model_catalogue.h"

namespace model {

class CConstCtrl_TAVELS : public DriveSlotFamily {
public:
    static constexpr int CONTROLLER_ROW = controller_row::TAVEL_S;

    int Get_Option_360HDD() override;
    int GetBoxKindSet() override { return hdd360() ? 3 : 1; }
    int Check_LP_Data_Base(const BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Check_Logical_Data_Phy() override;
    int Check_Drive_Num_Path_slot() override;
    int Check_Drive_Num_1Path() override;
    int Check_Drive_Num_1Path_OFFHDD() override;
    int Check_Drive_Num_Array_slot() override;
    int Check_Drive_Num_OFFHDD(int, int, int) override;
    int Check_Drive_Num_For_Save() override;
    int recountDriveSlots(const SlotRecount& step, int hdd360) override;
    ArraySlotCounts arraySlotCounts() const override;
    int Check_KVD_360HDD_Logical() override;
    int Check_KVD_360HDD() override;
    int Get_SelDrive_CableRack_Sub(int path, int height, int rack) override;
    int Get_SelDrive_CablePath_Sub(int path, int height) override;

    int Check_1Path_Box_Max();
    int Check_Logical_Data_Blue();
    // KVQ, KVB, KVC (boxes), KVD against the limits of the 360HDD setting: 0, 1-4, 51.
    int CheckBoxCount(int kvq, int kvb, int kvc, int kvd);
    // The drive slots with the 360HDD setting off (counts with the controller box as
    // one box of its drive kind): 0 or 5.
    int CheckDriveCount(int kvq, int kvb, int kvc);

protected:
    const char* className() const override { return "CConstCtrl_TAVELS"; }
    // The height-0 cell spans both paths: ids run 3999 + height x 2 + path.
    int logiCellId(int path, int height) override { return 3999 + height * 2 + path; }
    bool reservedOrigin() const override { return true; }
    const DriveSlotLayout& layout() const override;
    std::vector<KindCount> generationOrder(const BoxCounts& counts) const override;
    // 4 offers KVD too: with the setting on, or for the cell that already holds one.
    int driveKindSet(const std::string& kind) override;

private:
    bool hdd360() const { return m_TAVELS_360HDD == 1; }
    int controllerSlots() const { return controllerSlotsOf(m_BaseUnitDriveType); }
    // The controller box counts as one box of its drive kind.
    int driveKvq(int kvq) const { return kvq + (m_BaseUnitDriveType == 0 ? 1 : 0); }
    int driveKvb(int kvb) const { return kvb + (m_BaseUnitDriveType == 1 ? 1 : 0); }
    SlotLimitRule markRule(int limit, int code) const;
    // Drive slots of a path with the setting off (KVD not counted), and its KVC halves.
    int pathSlotsOff(int path, int& kvcHalves);
    int neighbourCables(int path, int height, const int* rack);
    bool ini360Off() const;
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
