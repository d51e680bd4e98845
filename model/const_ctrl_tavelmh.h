// The TAVEL MH array (model code 5): 4 paths, up to 10 racks, the drive-box
// kinds KVQ, KVB, KVC, KVD and KVE, 240 drive slots per path and 960 per array.
#pragma once

#include "model/const_ctrl_base.h"

class CConstCtrl_TAVELMH : public CConstCtrl_Base {
public:
    static constexpr int kControllerRow = 2;

    void AddRackDefault() override;
    void Create_LP_Data_Default(std::string serialNo) override;
    void GetRackLimits(int& maxRacks, int& maxSize) override;
    int CheckRackUnitSize(int rackIndex, int size) override;
    int AddRack(int rackNo, int unitSize) override;
    int GetPathCount() override { return 4; }
    int Create_LP_Data_Base(const model::BoxCounts& counts) override;
    int GetBoxKindSet() override { return 4; }
    int Check_LP_Data_Base(const model::BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Create_Logical_Data() override;
    void Create_Physical_Data() override;
    int GetSelectKindSet(int x, int height, int physical, std::string kind) override;
    int Check_Logical_Data_Phy() override;
    void Create_UnitID_for_Physical() override;
    void Set_UnitNameSettings(CUnitNameSettings settings) override;
    int Check_Exist_BaseUnit() override;
    std::string Get_BaseUnit_SerialNo() override;
    int GetENC_CableNum(int path) override;
    int GetENC_CableNum_CTL(int route) override;
    int GetENC_BetweenRack(int path) override;
    int GetENC_SelectDrive_Cable_Rack(int rack, int pos, int) override;
    int GetENC_SelectDrive_Cable_Path(int rack, int pos, int) override;
    int Check_Drive_Num_Path_slot() override;
    int Check_Drive_Num_1Path() override;
    int Check_Drive_Num_Array_slot() override;
    void ClearSelectMark() override;
    int Check_Logical_Data_Path() override;
    int Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass) override;
    int Get_SelDrive_CableRack_Sub(int path, int height, int rack) override;
    int Get_SelDrive_CablePath_Sub(int path, int height) override;
    void Backup_BaseUnit(std::vector<ConstData>& array) override;

    int CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve);
    int Check_Enable_Set_Rack(int kvq, int kvb, int kvc, int kvd, int kve);
    int Create_LP_Data_Base_Normal(int kvq, int kvb, int kvc, int kvd, int kve);
    int Check_1Path_Box_Max();
    int Check_Logical_Data_Blue();

protected:
    const char* className() const override { return "CConstCtrl_TAVELMH"; }

private:
    const std::string& controller() const;
};
