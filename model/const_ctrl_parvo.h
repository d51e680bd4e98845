// The PARVO arrays: PARVO H (8 paths, paths 4 to 7 with the DKB option),
// PARVO M (2 paths) and PARVO S (1 path, the controller box on it).
#pragma once

#include "model/const_ctrl_parvo_family.h"
#include "model/model_catalogue.h"

namespace model {

// The limits of each model; PARVO H's without the DKB option.
inline constexpr ParvoLimits PARVO_H_LIMITS{
    .BoxTotal = 24, .BoxPerPath = 6, .KVQ = 24, .KVB = 24, .KVE = 24, .KVF = 24, .KVG = 0};
inline constexpr ParvoLimits PARVO_M2_LIMITS{
    .BoxTotal = 16, .BoxPerPath = 8, .KVQ = 16, .KVB = 16, .KVE = 16, .KVF = 8, .KVG = 0};
inline constexpr ParvoLimits PARVO_M3_LIMITS{
    .BoxTotal = 24, .BoxPerPath = 12, .KVQ = 24, .KVB = 24, .KVE = 24, .KVF = 12, .KVG = 0};
inline constexpr ParvoLimits PARVO_S0_LIMITS{
    .BoxTotal = 5, .BoxPerPath = 5, .KVQ = 4, .KVB = 4, .KVE = 0, .KVF = 2, .KVG = 0};
inline constexpr ParvoLimits PARVO_S1_LIMITS{
    .BoxTotal = 8, .BoxPerPath = 8, .KVQ = 7, .KVB = 7, .KVE = 7, .KVF = 4, .KVG = 0};

// ---------------------------------------------------------------- PARVO H

// The DKB option opens paths 4 to 7 and doubles the box limits; a 4 U box
// then counts twice in the total.
class CConstCtrl_PARVOH : public ParvoFamily {
public:
    virtual int GetMaxBoxPerPath() { return limits().BoxPerPath; }
    int GetMaxBoxTotal() override { return doubled(limits().BoxTotal); }
    int GetMaxKVQ() override { return doubled(limits().KVQ); }
    int GetMaxKVB() override { return doubled(limits().KVB); }
    int GetMaxKVE() override { return doubled(limits().KVE); }

    int Get_Option_DKB() override;
    int GetPathCount() override { return 8; }
    int GetBoxKindSet() override { return 5; }
    int Check_Logical_Data_Path() override;
    void Create_UnitID_for_Logical_QZ() override;
    void Create_UnitID_for_Physical() override;
    int GetENC_CableNum_CTL(int route) override;

protected:
    const char* className() const override { return "CConstCtrl_PARVOH"; }
    const ParvoLayout& layout() const override;
    int cursorPaths() override { return Get_ONOFF_DKB() == 1 ? 8 : 4; }
    int boxTotal(const BoxCounts& counts) override;
    int pathLimit(int, int) override { return GetMaxBoxPerPath(); }
    int largeBoxPathWeight() const override { return 1; }
    int driveKindSet(const std::string&) override { return 8; }
    int doubled(int limit) { return Get_ONOFF_DKB() == 1 ? 2 * limit : limit; }
};

class CConstCtrl_PARVOH_H : public ParvoModel<CConstCtrl_PARVOH, controller_row::PARVO_H, PARVO_H_LIMITS> {};

// ---------------------------------------------------------------- PARVO M

class CConstCtrl_PARVOM : public ParvoFamily {
public:
    virtual int GetMaxBoxPerPath() { return limits().BoxPerPath; }

    int GetPathCount() override { return 2; }
    int GetBoxKindSet() override { return 5; }
    int Check_Logical_Data_Path() override;
    void Create_UnitID_for_Physical() override;

protected:
    const char* className() const override { return "CConstCtrl_PARVOM"; }
    const ParvoLayout& layout() const override;
    int boxTotal(const BoxCounts& counts) override;
    int pathLimit(int, int) override { return GetMaxBoxPerPath(); }
    int largeBoxPathWeight() const override { return 2; }
    int driveKindSet(const std::string&) override { return 8; }
    bool stopAtFirstEmpty() const override { return true; }
    // A controller record a file puts on a path is no drive box to cable.
    bool cablesPassController() const override { return true; }
};

class CConstCtrl_PARVOM_M2 : public ParvoModel<CConstCtrl_PARVOM, controller_row::PARVO_M2, PARVO_M2_LIMITS> {};

class CConstCtrl_PARVOM_M3 : public ParvoModel<CConstCtrl_PARVOM, controller_row::PARVO_M3, PARVO_M3_LIMITS> {};

// ---------------------------------------------------------------- PARVO S

// The box total and the path count include the controller box.
class CConstCtrl_PARVOS : public ParvoFamily {
public:
    virtual int GetMaxBoxPerPath(int /*kvf*/) { return limits().BoxPerPath; }
    // Kind set of a drive-box cell for the drive-kind dialog.
    virtual int GetSelectKindSet_Unit() { return 0; }

    int GetPathCount() override { return 1; }
    int GetBoxKindSet() override { return 6; }

protected:
    const char* className() const override { return "CConstCtrl_PARVOS"; }
    const ParvoLayout& layout() const override;
    int boxTotal(const BoxCounts& counts) override;
    int pathLimit(int kvf, int) override { return GetMaxBoxPerPath(kvf); }
    int largeBoxPathWeight() const override { return 2; }
    int controllerPathWeight() const override { return 1; }
    int driveKindSet(const std::string&) override { return GetSelectKindSet_Unit(); }
    bool stopAtFirstEmpty() const override { return true; }
};

// No KVE box.
class CConstCtrl_PARVOS_S0 : public ParvoModel<CConstCtrl_PARVOS, controller_row::PARVO_S0, PARVO_S0_LIMITS> {
public:
    int GetSelectKindSet_Unit() override { return 9; }
    int GetBoxKindSet() override { return 7; }
};

class CConstCtrl_PARVOS_S1 : public ParvoModel<CConstCtrl_PARVOS, controller_row::PARVO_S1, PARVO_S1_LIMITS> {
public:
    // A full set of KVF boxes leaves room for one more unit on the path.
    int GetMaxBoxPerPath(int kvf) override { return limits().BoxPerPath + (kvf == GetMaxKVF() ? 1 : 0); }
    int GetSelectKindSet_Unit() override { return 8; }
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
