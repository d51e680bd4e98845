// The TAVEL XS array (model codes 0 and 1): one path, up to 2 racks, the kinds KVQ
// and KVB, every box 2 U, at most 10 boxes on the path with the controller box at
// its bottom, and 120 drive slots per array. With a single controller some cable
// counts are one less.
#pragma once

#include "model/const_ctrl_base.h"

class CConstCtrl_TAVELXS : public CConstCtrl_Base {
public:
    static constexpr int kControllerRow = 0;

    void AddRackDefault() override;
    void Create_LP_Data_Default(std::string serialNo) override;
    void GetRackLimits(int& maxRacks, int& maxSize) override;
    int AddRack(int rackNo, int unitSize) override;
    int Get_Option_Dual() override;
    int GetPathCount() override { return 1; }
    int Create_LP_Data_Base(const model::BoxCounts& counts) override;
    int Check_LP_Data_Base(const model::BoxCounts& counts) override;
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
    int Check_Drive_Num_Array_slot() override;
    void ClearSelectMark() override;
    int Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass) override;

    int Check_1Path_Box_Max();

protected:
    const char* className() const override { return "CConstCtrl_TAVELXS"; }

private:
    const std::string& controller() const { return controllerName(kControllerRow); }
    bool single() const { return m_SD_Control == 0; }
    // KVB, KVQ and their sum against the limits of the drive type: 0, 1, 2 or 4.
    int checkCounts(int kvq, int kvb) const;
    // Cables of the box at a physical place to its neighbours on the path (in
    // another rack than *rack, when given), one less with a single controller.
    int selectDriveCables(int rack, int pos, const int* otherThan);
};
