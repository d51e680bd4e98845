// The enterprise array's model: up to three CBX pairs of two DKCs, eight
// back-end paths per pair filled in full depth rows, two KVN hub boxes.
#pragma once

#include "plugin/abi/plugin_abi.h"
#include "plugin/common/const_ctrl.h"

namespace plugin::voks {

inline constexpr int VOKS_MODEL_CODE = VOKS_MODEL;

// The sizes returned here must agree with the pair, path and unit constants in the source file,
// because the builders and checks there mostly use those constants and not these getters.
class CConstCtrlVOKS : public CConstCtrl {
public:
    explicit CConstCtrlVOKS(LogicalViewFactory logicalView = nullptr, PhysicalViewFactory physicalView = nullptr);

    // Throws std::runtime_error when none of KVH, KVK and KVJ is offered.
    void Initialize() override;
    int CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet) override;
    std::unique_ptr<UnitList> BuildFromDump(const CDumpAnalyze& dump) override;
    std::unique_ptr<UnitList> BuildDefault(const UnitCountMap& map) override;
    // Answers 1 for allowed and 0 for refused, unlike the checks around it, where 0 means success
    // and -1 failure.
    int CheckExchange(const CConstData& a, const CConstData& b) override;
    int CheckPlacement(const Placement& placement) override;
    int CheckDumpControllers(const CDumpAnalyze& dump) override;
    int CheckDumpDriveBoxes(const CDumpAnalyze& dump) override;

    std::uint16_t GetMaxRackCount() const override { return 10; }
    std::uint16_t GetCbxPairCount() const override { return 3; }
    std::uint16_t GetDomainCount() const override { return 1; }
    // Eight loops of eight boxes make the 64 positions of a pair.
    std::uint16_t GetLoopCount() const override { return 8; }
    std::uint16_t GetBoxesPerLoop() const override { return 8; }
    std::uint16_t GetDkcPerPair() const override { return 2; }
    std::uint16_t GetCtlPerDkc() const override { return 2; }
    std::uint16_t GetPortCellCount() const override { return 8; }
    // Matches the two entries behind GetBackEndPortPositions.
    std::uint16_t GetBackEndPortCount() const override { return 2; }
    std::uint16_t GetPortCount2() const override { return 2; }
    // GetChbLabelOffsets holds one letter offset for each CHB after its first entry, so raising
    // this count needs a longer table.
    std::uint16_t GetChbCount() const override { return 4; }
    std::uint16_t GetKvnCount() const override { return 2; }
    std::string GetNoteText() const override { return {}; }
    std::uint16_t GetDkcHeight() const override { return 4; }
    int GetUnitIdDigits() const override { return 3; }
    int GetTitleVariant() const override { return 0; }
    bool AllowsLogicalEdit() const override { return false; }
    // Agrees with CheckPlacement, which expects numbers to run across the eight paths before going
    // deeper.
    bool NumbersAcrossLoops() const override { return true; }
    const std::int32_t* GetChbLabelOffsets() const override;
    const std::int32_t* GetBackEndPortPositions() const override;
    const std::int32_t* GetPortPositions2() const override;
    std::string GetSeriesName() const override;
    std::string GetControllerName() const override { return "DKC"; }

private:
    // Moves to a rack of its own for pair p unless KVJ-only pairs may share one.
    void startPairRack(int pair, bool hasKvj, bool previousKvj, RackState& rack) const;
};

} // namespace plugin::voks
