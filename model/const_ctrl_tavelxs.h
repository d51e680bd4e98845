// The TAVEL XS array (model codes 0 and 1): one path, up to 2 racks, the kinds KVQ
// and KVB, every box 2 U, at most 10 boxes on the path with the controller box at
// its bottom, and 120 drive slots per array. With a single controller some cable
// counts are one less.
#pragma once

#include "model/const_ctrl_drive_slot_family.h"
#include "model/model_catalogue.h"

namespace model {

class CConstCtrl_TAVELXS : public DriveSlotFamily {
public:
    static constexpr int CONTROLLER_ROW = controller_row::TAVEL_XS;

    int Get_Option_Dual() override;
    int Check_LP_Data_Base(const BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Check_Logical_Data_Phy() override;
    int GetENC_CableNum(int path) override;
    int GetENC_CableNum_CTL(int route) override;
    int GetENC_BetweenRack(int path) override;
    int GetENC_SelectDrive_Cable_Rack(int rack, int pos, int) override;
    int GetENC_SelectDrive_Cable_Path(int rack, int pos, int) override;
    int Check_Drive_Num_Array_slot() override;
    int recountDriveSlots(const SlotRecount& step, int hdd360) override;
    ArraySlotCounts arraySlotCounts() const override;
    // The one path's gap test runs inside Check_Logical_Data, and the selected-box
    // counts walk the path themselves: these keep the base forms.
    int Check_Logical_Data_Path() override { return 0; }
    int Get_SelDrive_CableRack_Sub(int, int, int) override { return 0; }
    int Get_SelDrive_CablePath_Sub(int, int) override { return 0; }

    int Check_1Path_Box_Max();

protected:
    const char* className() const override { return "CConstCtrl_TAVELXS"; }
    const DriveSlotLayout& layout() const override;
    std::vector<KindCount> generationOrder(const BoxCounts& counts) const override;
    int driveKindSet(const std::string&) override { return 1; }

private:
    bool single() const { return m_SD_Control == 0; }
    // KVB, KVQ and their sum against the limits of the drive type: 0, 1, 2 or 4.
    int checkCounts(int kvq, int kvb) const;
    // Cables of the box at a physical place to its neighbours on the path (in
    // another rack than *rack, when given), one less with a single controller.
    int selectDriveCables(int rack, int pos, const int* otherThan);
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
