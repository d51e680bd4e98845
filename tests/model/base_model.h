// A model over nothing but the base behaviour: 4 paths, up to 10 racks, the
// controller of row 2 off the paths. Tests of the base operations use it.
#pragma once

#include <gtest/gtest.h>

#include "model/const_ctrl_base.h"
#include "tests/model/toolkit/model_fixture.h"

namespace model_test {

inline constexpr int kCtlRow = 2;

class BaseModel : public model::CConstCtrl_Base {
public:
    explicit BaseModel(int paths = 4) : paths_(paths) { addDefaultRacks(10); }
    void GetRackLimits(int& maxRacks, int& maxSize) override { maxRacks = 10, maxSize = 42; }
    int AddRack(int rackNo, int unitSize) override { return addRackUpTo(rackNo, unitSize, 10); }
    int GetPathCount() override { return paths_; }
    int Create_LP_Data_Base(const model::BoxCounts&) override { return 0; }
    int Check_LP_Data_Base(const model::BoxCounts&) override { return 0; }
    void Backup_BaseUnit(std::vector<model::ConstData>& array) override { backupControllerOffPath(array); }

private:
    int paths_;
};

// The fixture over a BaseModel, as m.
class BaseModelTest : public ModelTest {
protected:
    BaseModelTest() : m(adopt(std::make_unique<BaseModel>(), kCtlRow)) {}

    BaseModel& m;
};

} // namespace model_test
