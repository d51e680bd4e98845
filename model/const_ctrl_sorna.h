// The SORNA arrays, each built on the PARVO family of its layout: SORNA H
// (8 paths, DKB), SORNA M (4 paths in two groups) and SORNA S (1 path, the
// controller box on it, with the C1DBEXT option on XS). They add the 4 U kind
// KVG, which never stands in one array with KVF.
#pragma once

#include "model/const_ctrl_parvo.h"

namespace model {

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

class CConstCtrl_SORNAH_H : public CConstCtrl_SORNAH {
public:
    static constexpr int kControllerRow = 9;

protected:
    int controllerRow() const override { return kControllerRow; }
    const ParvoLimits& limits() const override;
};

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

class CConstCtrl_SORNAM_M3 : public CConstCtrl_SORNAM {
public:
    static constexpr int kControllerRow = 10;

protected:
    int controllerRow() const override { return kControllerRow; }
    const ParvoLimits& limits() const override;
};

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

protected:
    const char* className() const override { return "CConstCtrl_SORNAS"; }
    int boxTotal(const BoxCounts& c) override { return GetBoxTotal(c.KVQ, c.KVB, c.KVE, c.KVF, c.KVG); }
    int maxBoxTotal(const BoxCounts& c) override { return GetMaxBoxTotal_Mix(c.KVF, c.KVG); }
    int pathLimit(int kvf, int kvg) override { return GetMaxBoxPerPath_Mix(kvf, kvg); }
    int controllerPathWeight() const override { return 0; }
    // limit + 1 when the KVF or the KVG count is at its maximum.
    int mixLimit(int kvf, int kvg, int limit);
};

class CConstCtrl_SORNAS_S2 : public CConstCtrl_SORNAS {
public:
    static constexpr int kControllerRow = 11;
    int GetSelectKindSet_Unit() override { return 10; }
    int GetBoxKindSet() override { return 9; }

protected:
    int controllerRow() const override { return kControllerRow; }
    const ParvoLimits& limits() const override;
};

class CConstCtrl_SORNAS_S1 : public CConstCtrl_SORNAS {
public:
    static constexpr int kControllerRow = 12;
    int GetSelectKindSet_Unit() override { return 10; }
    int GetBoxKindSet() override { return 9; }

protected:
    int controllerRow() const override { return kControllerRow; }
    const ParvoLimits& limits() const override;
};

// No KVE box.
class CConstCtrl_SORNAS_S0 : public CConstCtrl_SORNAS {
public:
    static constexpr int kControllerRow = 13;
    int GetSelectKindSet_Unit() override { return 11; }
    int GetBoxKindSet() override { return 10; }

protected:
    int controllerRow() const override { return kControllerRow; }
    const ParvoLimits& limits() const override;
};

// KVQ and KVB only. The C1DBEXT option raises the KVB and total limits
// (one more with the 3.5-inch base unit) and makes a KVQ box count twice.
class CConstCtrl_SORNAS_XS : public CConstCtrl_SORNAS {
public:
    static constexpr int kControllerRow = 14;

    // 1 while the C1DBEXT option of the current language is exactly "on".
    int Get_Option_C1DBEXT();

    int GetMaxKVB() override { return extendedLimit(); }
    int GetMaxBoxTotal_Mix(int, int) override { return extendedLimit(); }
    int GetMaxBoxPerPath_Mix(int, int) override { return limits().BoxPerPath; }
    int GetBoxTotal(int kvq, int kvb, int kve, int kvf, int kvg) override;
    int GetSelectKindSet_Unit() override { return 1; }
    int GetBoxKindSet() override { return 0; }

protected:
    int controllerRow() const override { return kControllerRow; }
    const ParvoLimits& limits() const override;

private:
    int extendedLimit();
};

} // namespace model

// The leaves by the system's names, for the callers outside the model.
