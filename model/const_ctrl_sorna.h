// The SORNA arrays, each built on the PARVO family of its layout: SORNA H
// (8 paths, DKB), SORNA M (4 paths in two groups) and SORNA S (1 path, the
// controller box on it, with the C1DBEXT option on XS). They add the 4 U kind
// KVG, which never stands in one array with KVF.
#pragma once

#include "model/const_ctrl_parvo.h"
#include "model/model_catalogue.h"

namespace model {

// The limits of each model: SORNA H's without the DKB option, SORNA S's without
// a full set of KVF or KVG, XS's without the C1DBEXT option.
inline constexpr ParvoLimits SORNA_H_LIMITS{
    .BoxTotal = 24, .BoxPerPath = 6, .KVQ = 24, .KVB = 24, .KVE = 24, .KVF = 24, .KVG = 24};
inline constexpr ParvoLimits SORNA_M3_LIMITS{
    .BoxTotal = 36, .BoxPerPath = 12, .KVQ = 36, .KVB = 36, .KVE = 36, .KVF = 20, .KVG = 20};
inline constexpr ParvoLimits SORNA_S2_LIMITS{
    .BoxTotal = 11, .BoxPerPath = 11, .KVQ = 11, .KVB = 11, .KVE = 11, .KVF = 6, .KVG = 6};
inline constexpr ParvoLimits SORNA_S1_LIMITS{
    .BoxTotal = 7, .BoxPerPath = 7, .KVQ = 7, .KVB = 7, .KVE = 7, .KVF = 4, .KVG = 4};
inline constexpr ParvoLimits SORNA_S0_LIMITS{
    .BoxTotal = 7, .BoxPerPath = 7, .KVQ = 4, .KVB = 4, .KVE = 0, .KVF = 2, .KVG = 2};
inline constexpr ParvoLimits SORNA_XS_LIMITS{
    .BoxTotal = 3, .BoxPerPath = 7, .KVQ = 3, .KVB = 3, .KVE = 0, .KVF = 0, .KVG = 0};

// The SORNA kinds in the order the generator places them: KVE, KVG, KVF, KVQ, KVB.
std::span<const BoxKind> sornaKinds();

// What SORNA adds to a PARVO family: KVG counted, limited and placed wherever
// the PARVO steps count KVF.
template <class Parvo>
class SornaFamily : public Parvo {
public:
    virtual int GetMaxKVG() { return this->limits().KVG; }

protected:
    std::span<const BoxKind> kinds() const override { return sornaKinds(); }
    int maxCount(int boxRow) override { return boxRow == BOX_KVG ? GetMaxKVG() : Parvo::maxCount(boxRow); }
};

// SORNA H and M: the count rows and drive kinds of both families.
template <class Parvo>
class SornaMultiPathFamily : public SornaFamily<Parvo> {
public:
    virtual std::string GetDefaultKindName() { return this->defaultKindName(this->kinds()); }
    virtual int GetSelectKindSet_Unit() { return 10; }

    int GetBoxKindSet() override { return 8; }

protected:
    int driveKindSet(const std::string&) override { return GetSelectKindSet_Unit(); }
};

// ---------------------------------------------------------------- SORNA H

class CConstCtrl_SORNAH : public SornaMultiPathFamily<CConstCtrl_PARVOH> {
protected:
    const char* className() const override { return "CConstCtrl_SORNAH"; }
    bool skipHeldPlaces() const override { return true; }
};

class CConstCtrl_SORNAH_H : public ParvoModel<CConstCtrl_SORNAH, controller_row::SORNA_H, SORNA_H_LIMITS> {};

// ---------------------------------------------------------------- SORNA M

// Paths 0 and 1 and paths 2 and 3 form two groups: balanced within a group,
// numbered from #00 and from #24. A 4 U box weighs 1.8 boxes in the total.
class CConstCtrl_SORNAM : public SornaMultiPathFamily<CConstCtrl_PARVOM> {
public:
    int GetPathCount() override { return 4; }
    int Check_Logical_Data_Path() override;
    void Create_UnitID_for_Logical_QZ() override;
    void Create_UnitID_for_Physical() override;
    int GetENC_CableNum_CTL(int route) override;

protected:
    const char* className() const override { return "CConstCtrl_SORNAM"; }
    int boxTotal(const BoxCounts& counts) override;
    bool stopAtFirstEmpty() const override { return false; }
};

class CConstCtrl_SORNAM_M3 : public ParvoModel<CConstCtrl_SORNAM, controller_row::SORNA_M3, SORNA_M3_LIMITS> {};

// ---------------------------------------------------------------- SORNA S

// The controller box is not counted. The total and path limits rise by one
// when the KVF or the KVG count reaches its maximum; the PARVO S limits are unused.
class CConstCtrl_SORNAS : public SornaFamily<CConstCtrl_PARVOS> {
public:
    virtual int GetMaxBoxTotal_Mix(int kvf, int kvg) { return mixLimit(kvf, kvg, limits().BoxTotal); }
    virtual int GetMaxBoxPerPath_Mix(int kvf, int kvg) { return mixLimit(kvf, kvg, limits().BoxPerPath); }
    virtual int GetBoxTotal(int kvq, int kvb, int kve, int kvf, int kvg);

    int GetMaxBoxTotal() override { return 0; }
    int GetMaxBoxPerPath(int) override { return 0; }
    // The kind sets of SORNA S2 and S1; S0 and XS have their own.
    int GetSelectKindSet_Unit() override { return 10; }
    int GetBoxKindSet() override { return 9; }

protected:
    const char* className() const override { return "CConstCtrl_SORNAS"; }
    int boxTotal(const BoxCounts& c) override { return GetBoxTotal(c.KVQ, c.KVB, c.KVE, c.KVF, c.KVG); }
    int maxBoxTotal(const BoxCounts& c) override { return GetMaxBoxTotal_Mix(c.KVF, c.KVG); }
    int pathLimit(int kvf, int kvg) override { return GetMaxBoxPerPath_Mix(kvf, kvg); }
    int controllerPathWeight() const override { return 0; }
    // limit + 1 when the KVF or the KVG count is at its maximum.
    int mixLimit(int kvf, int kvg, int limit);
};

class CConstCtrl_SORNAS_S2 : public ParvoModel<CConstCtrl_SORNAS, controller_row::SORNA_S2, SORNA_S2_LIMITS> {};
class CConstCtrl_SORNAS_S1 : public ParvoModel<CConstCtrl_SORNAS, controller_row::SORNA_S1, SORNA_S1_LIMITS> {};

// No KVE box.
class CConstCtrl_SORNAS_S0 : public ParvoModel<CConstCtrl_SORNAS, controller_row::SORNA_S0, SORNA_S0_LIMITS> {
public:
    int GetSelectKindSet_Unit() override { return 11; }
    int GetBoxKindSet() override { return 10; }
};

// KVQ and KVB only. The C1DBEXT option raises the KVB and total limits
// (one more with the 3.5-inch base unit) and makes a KVQ box count twice.
class CConstCtrl_SORNAS_XS : public ParvoModel<CConstCtrl_SORNAS, controller_row::SORNA_XS, SORNA_XS_LIMITS> {
public:
    // 1 while the C1DBEXT option of the current language is exactly "on".
    int Get_Option_C1DBEXT();

    int GetMaxKVB() override { return extendedLimit(); }
    int GetMaxBoxTotal_Mix(int, int) override { return extendedLimit(); }
    int GetMaxBoxPerPath_Mix(int, int) override { return limits().BoxPerPath; }
    int GetBoxTotal(int kvq, int kvb, int kve, int kvf, int kvg) override;
    int GetSelectKindSet_Unit() override { return 1; }
    int GetBoxKindSet() override { return 0; }

private:
    int extendedLimit();
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
