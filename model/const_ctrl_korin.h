// The KORIN array (model code 4, and every code no other model serves): 4 paths,
// up to 10 racks with a first rack of at least 5 U, the kinds KVQ, KVB, KVC and
// KVE, at most 48 boxes and 288 drive slots per path. It sets no drive-slot marks,
// and its numbering gives each half of a KVC box a number of its own.
#pragma once

#include <vector>

#include "model/const_ctrl_base.h"

class CConstCtrl_KORIN : public CConstCtrl_Base {
public:
    static constexpr int kControllerRow = 3;   // shared with LUMIS

    void AddRackDefault() override;
    void Create_LP_Data_Default(std::string serialNo) override;
    void GetRackLimits(int& maxRacks, int& maxSize) override;
    int CheckRackUnitSize(int rackIndex, int size) override;
    int AddRack(int rackNo, int unitSize) override;
    int GetPathCount() override { return 4; }
    int Create_LP_Data_Base(const model::BoxCounts& counts) override;
    int GetBoxKindSet() override { return 2; }
    int Check_LP_Data_Base(const model::BoxCounts& counts) override;
    int Check_Logical_Data() override;
    int Check_Physical_Data() override;
    int Create_Logical_Data() override;
    void Create_Physical_Data() override;
    int GetSelectKindSet(int x, int height, int physical, std::string kind) override;
    void Create_UnitID_for_Physical() override;
    void Set_UnitNameSettings(CUnitNameSettings settings) override;
    int Check_Exist_BaseUnit() override;
    std::string Get_BaseUnit_SerialNo() override;
    int GetENC_CableNum(int path) override;
    int GetENC_CableNum_CTL(int route) override;
    int GetENC_BetweenRack(int path) override;
    int GetENC_SelectDrive_Cable_Rack(int rack, int pos, int) override;
    int GetENC_SelectDrive_Cable_Path(int rack, int pos, int) override;
    int Check_Drive_Num_1Path() override;
    int Check_Logical_Data_Path() override;
    int Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass) override;
    int Get_SelDrive_CableRack_Sub(int path, int height, int rack) override;
    int Get_SelDrive_CablePath_Sub(int path, int height) override;
    void Backup_BaseUnit(std::vector<ConstData>& array) override;

    // Counts KVQ, KVB, KVC (boxes), KVD, KVE, KVF against the limits: 0, 1-4, 7, 55 (56).
    virtual int CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve, int kvf);
    int Check_Enable_Set_Rack(const model::BoxCounts& counts);
    int Create_LP_Data_Base_Normal(const model::BoxCounts& counts);

protected:
    const char* className() const override { return "CConstCtrl_KORIN"; }
    // The kinds the model generates and counts, in the generator's order.
    virtual const model::ModelLayout& layout() const;
    virtual std::vector<model::KindCount> generationOrder(const model::BoxCounts& c) const;
    virtual int driveKindSet() const { return 6; }
    virtual bool qzNumbering() const { return true; }

    const std::string& controller() const { return controllerName(kControllerRow); }
    // The logical side from the physical one, or only the controller in controller-only mode.
    int deriveLogicalSide();
};
