// The newer family's five model classes. Each variant is one CBX pair of one
// DKC with two CTLs; the variants differ in paths, boxes per path, drive-box
// kinds, count rules and port layout. What differs only in data is a
// VariantSpec; the classes add the rules.
#pragma once

#include "plugin/abi/plugin_abi.h"
#include "plugin/common/const_ctrl.h"

#include <array>
#include <cstdint>
#include <string>

namespace plugin::kelda {

inline constexpr int MODEL_HN = KELDA_HN;
inline constexpr int MODEL_MN = KELDA_MN;
inline constexpr int MODEL_SN = KELDA_SN;
inline constexpr int MODEL_S1N = KELDA_S1_N;
inline constexpr int MODEL_MH4 = KELDA_MH4;

// The constant answers of one variant.
struct VariantSpec {
    int modelCode;
    std::uint16_t domainCount;
    std::uint16_t loopCount;
    std::uint16_t boxesPerLoop;
    std::uint16_t maxBoxesPerDomain; // 0: the base formula
    std::uint16_t portCellCount;
    std::uint16_t backEndPortCount;
    std::uint16_t chbCount;
    std::uint16_t dkcHeight;
    int titleVariant;
    int baseDialogId;
    std::array<std::uint32_t, 4> driveBoxRows; // DriveBoxInfo values in row order; 0 ends
    const std::int32_t* chbLabelOffsets;
    const std::int32_t* backEndPortPositions;
};

extern const VariantSpec SPEC_HN;
extern const VariantSpec SPEC_MN;
extern const VariantSpec SPEC_SN;
extern const VariantSpec SPEC_S1N;
extern const VariantSpec SPEC_MH4;

// What the five variants share: the constants of their spec and the
// family's common rules.
class CConstCtrlKELDA : public CConstCtrl {
public:
    explicit CConstCtrlKELDA(const VariantSpec& spec, LogicalViewFactory logicalView = nullptr,
                             PhysicalViewFactory physicalView = nullptr);

    // Drive-box rows whose kinds are not "off" (KVH only while OVERSEAS is
    // "on"), the defaults of the base dialog and the CHB kinds 1, 2 and 4.
    void Initialize() override;
    std::uint8_t PairFromIndex(int path) const override;
    std::uint8_t ControllerFromIndex(int path) const override;
    bool UsesWeightedCount() const override { return true; }
    std::uint16_t GetMaxRackCount() const override { return 5; }
    std::uint16_t GetCbxPairCount() const override { return 1; }
    std::uint16_t GetDomainCount() const override { return spec_.domainCount; }
    std::uint16_t GetMaxBoxesPerDomain() const override;
    std::uint16_t GetLoopCount() const override { return spec_.loopCount; }
    std::uint16_t GetBoxesPerLoop() const override { return spec_.boxesPerLoop; }
    std::uint16_t GetDkcPerPair() const override { return 1; }
    std::uint16_t GetCtlPerDkc() const override { return 2; }
    std::uint16_t GetPortCellCount() const override { return spec_.portCellCount; }
    std::uint16_t GetBackEndPortCount() const override { return spec_.backEndPortCount; }
    std::uint16_t GetPortCount2() const override { return 0; }
    std::uint16_t GetChbCount() const override { return spec_.chbCount; }
    std::uint16_t GetKvnCount() const override { return 0; }
    std::uint16_t GetDkcHeight() const override { return spec_.dkcHeight; }
    int GetUnitIdDigits() const override { return 2; }
    int GetTitleVariant() const override { return spec_.titleVariant; }
    bool AllowsLogicalEdit() const override { return false; }
    const std::int32_t* GetChbLabelOffsets() const override { return spec_.chbLabelOffsets; }
    const std::int32_t* GetBackEndPortPositions() const override { return spec_.backEndPortPositions; }
    int GetBaseDialogId() const override { return spec_.baseDialogId; }
    std::uint8_t SlotFromRecord(const CConstData& unit) const override;

    const VariantSpec& spec() const { return spec_; }

protected:
    // The count rules of MH4 and the MN variants: per domain, the places that
    // KVQ, KVB and KVF take (KVF weighing kvfPlaces each) may not pass
    // placeLimit, and KVH mixed with them must be two boxes.
    struct FamilyCountRule {
        unsigned kvfPlaces;
        unsigned placeLimit;
    };
    int checkFamilyCounts(int pair, const UnitCountMap& map, bool quiet, FamilyCountRule rule);

private:
    const VariantSpec& spec_;
};

class CConstCtrlKELDAHN : public CConstCtrlKELDA {
public:
    explicit CConstCtrlKELDAHN(LogicalViewFactory logicalView = nullptr, PhysicalViewFactory physicalView = nullptr);
};

// Two domains of four paths: the basic loop numbered from #00 and the option
// loop from #50.
class CConstCtrlKELDAMH4 : public CConstCtrlKELDA {
public:
    explicit CConstCtrlKELDAMH4(LogicalViewFactory logicalView = nullptr, PhysicalViewFactory physicalView = nullptr);

    int CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet) override;
    bool IsWeightedType(std::uint16_t type) const override { return type != TYPE_KVJ; }
    std::uint16_t AdjustPosition(std::uint16_t counter, const CConstData& unit) const override;
    std::string GetDomainCaption(int domain) const override;
};

// One domain of four paths numbered from #50; after a one-unit first box the
// boxes take every second path.
class CConstCtrlKELDAMN : public CConstCtrlKELDA {
public:
    explicit CConstCtrlKELDAMN(LogicalViewFactory logicalView = nullptr, PhysicalViewFactory physicalView = nullptr);

    int CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet) override;
    int CheckPlacement(const Placement& placement) override;
    std::uint8_t PairFromIndex(int path) const override;
    bool IsWeightedType(std::uint16_t) const override { return true; }
    std::string GetNoteText() const override;
    void NextSlotPosition(int domain, PathCursor& cursor, const UnitList& list) override;

    // The base step alone: the next path, wrapping to the next depth.
    void NextSlotPositionAt(int domain, PathCursor& cursor);

protected:
    CConstCtrlKELDAMN(const VariantSpec& spec, LogicalViewFactory logicalView, PhysicalViewFactory physicalView);
};

class CConstCtrlKELDASN : public CConstCtrlKELDAMN {
public:
    explicit CConstCtrlKELDASN(LogicalViewFactory logicalView = nullptr, PhysicalViewFactory physicalView = nullptr);

protected:
    CConstCtrlKELDASN(const VariantSpec& spec, LogicalViewFactory logicalView, PhysicalViewFactory physicalView);
};

// SN with two port cells and one CHB slot.
class CConstCtrlKELDAS1N : public CConstCtrlKELDASN {
public:
    explicit CConstCtrlKELDAS1N(LogicalViewFactory logicalView = nullptr, PhysicalViewFactory physicalView = nullptr);
};

} // namespace plugin::kelda
