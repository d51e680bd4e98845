// The newer family's wiring figures: HN and MH4 over the 4U controller, MN
// and SN over the 2U controller with its three port cells per CTL, S1N over
// its own 2U picture; one DKC, no hub boxes, drive-box counters only.
#pragma once

#include "plugin/common/wiring_static.h"
#include "plugin/common/wiring_view.h"

#include <memory>
#include <string>

namespace plugin {

inline constexpr int PNG_KELDA_CONTROLLER = 13072;
inline constexpr int PNG_TWO_U_CONTROLLER = 13088;
inline constexpr int PNG_S1_CONTROLLER = 13089;
inline constexpr int PNG_TWO_U_LABEL = 13104;    // + cell (CTL 0), + 16 + cell (CTL 1)
inline constexpr int PNG_TWO_U_BACK_END = 13216; // + 1 the port
inline constexpr int PNG_TWO_U_CHB_MARK = 13232; // label; + CHB type the mark

// The drawing control of the family: the eight drive-box colours twice, drive-box counters only.
class CWiringKELDAStatic : public CWiringStatic {
public:
    void CreatePens(int width) override;
    void ShowSystemCounts() override;
    void ShowSelectionCounts() override;
};

// HN and MH4.
class CWiringKELDAView : public CWiringView {
public:
    void LoadControllerPicture(CUnitStatic& cell) override;
    // The family's 128 labels; the 2CTL flag plays no part.
    std::string GetPortLabel(int dkc, int ctl, int slot, int port) const override;
    std::unique_ptr<CWiringStatic> CreateWiringStatic() const override;
};

// MN and SN.
class CWiringKELDA2UView : public CWiringKELDAView {
public:
    pictures::Edges GetBoxPosition(int ctl, int cell) const override;
    void LoadControllerPicture(CUnitStatic& cell) override;
    void DrawBoxLabels(CUnitStatic& cell, platform::Point position, int picture, int ctl, int cellIndex) override;
    void DrawBackEndPort(CUnitStatic& cell, int ctl, int index) override;
    int GetMarkPictureBase() const override { return PNG_TWO_U_CHB_MARK; }
    int GetBackEndPortPictureBase() const override { return PNG_TWO_U_BACK_END; }
    pictures::Anchored GetPortRect1(int connector) const override;
    pictures::Anchored GetPortRect3(int type, int index) const override;
    // CHB label boxes always to the right.
    int GetCableCount(const CConstData&, const SelectionBytes&) const override { return 2; }
};

// S1N.
class CWiringKELDAS1View : public CWiringKELDA2UView {
public:
    void LoadControllerPicture(CUnitStatic& cell) override;
};

std::unique_ptr<CWiringView> CreateWiringKELDAView();
std::unique_ptr<CWiringView> CreateWiringKELDA2UView();
std::unique_ptr<CWiringView> CreateWiringKELDAS1View();

// The same factories where the family's variant table looks for them.
namespace kelda {
using plugin::CreateWiringKELDA2UView;
using plugin::CreateWiringKELDAS1View;
using plugin::CreateWiringKELDAView;
} // namespace kelda

} // namespace plugin
