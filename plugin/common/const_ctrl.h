// The plug-in configuration model: one array configuration while the
// configuration dialog is open. The base carries every algorithm; a model class
// answers the constant queries and overrides a few rules.
#pragma once

#include "plugin/common/const_data.h"
#include "plugin/common/views.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CAppSettings;

namespace plugin {

class CDumpAnalyze;

// A cell of the physical view that a dialog or a drop names.
struct Place {
    std::int32_t rack = 0;
    std::int16_t slot = 0;
    std::int16_t upos = 0;
};

// The rack being filled: its index, next free slot and used height.
struct RackState {
    std::int32_t rack = 0;
    std::int16_t slot = 0;
    std::int16_t upos = 0;
};

// The logical place the next drive-box unit takes; path -1 is before the first.
struct PathCursor {
    std::int32_t path = -1;
    std::int16_t depth = -1;
};

// Units that move together; refers to list records, owns none.
using UnitGroup = std::vector<CConstData*>;

// The unit the wiring and LAN figures selected.
struct SelectedUnit {
    enum class Kind { None, Unit, DkcWithoutController };
    Kind kind = Kind::None;
    CConstData* unit = nullptr;
};

using ChbKinds = std::array<std::array<std::array<std::uint8_t, 4>, 2>, 6>; // [dkc][ctl][slot]

// CHB kinds: 0 empty, then these; 5 (unknown) only comes from a dump.
inline constexpr int CHB_KIND_UNKNOWN = 5;
std::string_view chbKindName(int kind);

// Reads a number the way a signed dialog-integer read does: blanks, a sign and
// digits; no digits read 0. Used for rack-height boxes and number texts.
int readLeadingInt(std::string_view text);

class CConstCtrl {
public:
    // The placement snapshot that CheckLoadedList builds and CheckPlacement judges.
    struct PathInfo {
        std::vector<CConstData*> units; // by depth
    };
    struct ModuleInfo {
        std::vector<CConstData*> controllers; // by DKC number within the pair
        std::vector<std::unique_ptr<PathInfo>> paths;
    };
    struct Placement {
        std::vector<std::unique_ptr<ModuleInfo>> modules; // by CBX pair
        std::vector<CConstData*> kvns;                    // by KVN number
        CConstData* cells[RACK_LIMIT][SLOT_LIMIT][2] = {};
    };

    CConstCtrl(LogicalViewFactory logicalView, PhysicalViewFactory physicalView);
    virtual ~CConstCtrl();
    CConstCtrl(const CConstCtrl&) = delete;
    CConstCtrl& operator=(const CConstCtrl&) = delete;

    // Virtual operations, in their order.
    virtual void Initialize();
    virtual int CheckUnitExtra(const PathInfo& path);
    virtual int CheckUnitCounts(int pair, const UnitCountMap& map, bool quiet);
    virtual std::unique_ptr<UnitList> BuildFromDump(const CDumpAnalyze& dump);
    virtual std::unique_ptr<UnitList> BuildDefault(const UnitCountMap& map);
    virtual int CheckInsertExtra(int pair, int path, const DriveBoxInfo& info);
    virtual int CheckRemoveDriveBox(const CConstData& unit);
    virtual int CheckRemoveDkc(const CConstData& unit);
    virtual int CheckRemoveKvn(const CConstData& unit);
    virtual int CheckLogicalDrop(const CConstData& dragged, const CConstData& target);
    virtual int CheckLogicalDropExtra(const CConstData& dragged, const CConstData& target);
    virtual int CheckExchange(const CConstData& a, const CConstData& b);
    virtual int CheckPlacement(const Placement& placement);
    virtual std::uint8_t PairFromIndex(int path) const;
    virtual int CheckDumpControllers(const CDumpAnalyze& dump);
    virtual int CheckDumpDriveBoxes(const CDumpAnalyze& dump);
    virtual std::uint8_t ControllerFromIndex(int path) const;
    virtual bool UsesWeightedCount() const;
    virtual bool IsWeightedType(std::uint16_t type) const;
    virtual std::uint16_t GetMaxRackCount() const { return 1; }
    virtual std::uint16_t GetCbxPairCount() const { return 1; }
    virtual std::uint16_t GetDomainCount() const { return 1; }
    virtual std::uint16_t GetMaxBoxesPerDomain() const;
    virtual std::uint16_t GetDomainStart(int domain) const;
    virtual std::uint16_t GetLoopCount() const { return 1; }
    virtual std::uint16_t GetBoxesPerLoop() const { return 12; }
    virtual std::uint16_t GetDkcPerPair() const { return 1; }
    virtual std::uint16_t GetCtlPerDkc() const { return 1; }
    virtual std::uint16_t GetPortCellCount() const { return 1; }
    virtual std::uint16_t GetBackEndPortCount() const { return 1; }
    virtual std::uint16_t GetPortCount2() const { return 1; }
    virtual std::uint16_t GetChbCount() const { return 1; }
    virtual std::uint16_t GetKvnCount() const { return 0; }
    virtual std::string GetNoteText() const { return {}; }
    virtual std::uint16_t GetDkcHeight() const { return 2; }
    virtual int GetUnitIdDigits() const { return 2; }
    virtual int GetTitleVariant() const { return 0; }
    virtual std::uint16_t AdjustPosition(std::uint16_t counter, const CConstData& unit) const;
    virtual bool HasSingleDualOption() const { return false; }
    virtual bool Has360HddOption() const { return false; }
    virtual bool HasDkbOption() const { return false; }
    virtual bool SpareFlag1() const { return false; }
    virtual bool HasRackAddDelete() const { return false; }
    virtual bool AllowsLogicalEdit() const { return true; }
    virtual bool SpareFlag2() const { return true; }
    virtual bool NumbersAcrossLoops() const { return false; }
    virtual const std::int32_t* GetChbLabelOffsets() const { return nullptr; }
    virtual const std::int32_t* GetBackEndPortPositions() const { return nullptr; }
    virtual const std::int32_t* GetPortPositions2() const { return nullptr; }
    virtual std::string GetSeriesName() const;
    virtual std::string GetControllerName() const;
    virtual std::string GetDomainCaption(int domain) const;
    virtual int GetBaseDialogId() const { return 6913; }
    virtual std::uint8_t SlotFromRecord(const CConstData& unit) const;
    virtual bool CanChangeBoxType(const CConstData& unit, std::uint16_t type) const;
    virtual bool IsChbRequired() const { return false; }
    virtual void SpareHook() {}
    virtual void OnEditModeChange() {}
    virtual void AssignUnitNumbers(UnitList& list, std::uint16_t type, RackState& rack, PathCursor& cursor,
                                   std::uint16_t& counter);
    virtual void NextSlotPosition(int domain, PathCursor& cursor, const UnitList& list);

    // Building and numbering.
    int AddUnits(UnitList& list, int count, std::uint16_t type, int baseIndex, RackState& rack, PathCursor& cursor,
                 std::uint16_t& counter);
    void AddControllerUnit(UnitList& list, std::uint16_t type, const RackState& rack, int dkc);
    void AddKvnUnit(UnitList& list, std::uint16_t type, const RackState& rack, int kvn);
    std::string GetTypeDisplayName(std::uint16_t type) const;
    static int GetPartCount(std::uint16_t type);
    std::string GetUnitIdText(const CConstData& unit) const;
    std::string GetUnitCaption(const CConstData& unit) const;
    std::string GetUnitLine(const CConstData& unit) const;
    static std::unique_ptr<UnitList> CloneUnitList(const UnitList& list);
    static void DeleteUnits(UnitList& list);
    static void DestroyUnitList(std::unique_ptr<UnitList>& list);
    std::optional<DriveBoxInfo> FindDriveBoxInfo(std::uint32_t type) const;

    // Checks.
    void CheckLoadedList(const std::array<int, 7>& header, UnitList& list);
    int CheckChbMirror(int dkc, int ctl, int slot) const;
    int CheckBeforeDiagram();
    static int IsAlphanumeric(std::string_view text);

    // Editing.
    int CheckCellFit(Place& place, std::uint16_t type);
    int InsertUnits(const Place& place, int pair, int domain, std::uint16_t type);
    void RemoveUnit(CConstData& unit);
    void RemoveUnitAt(int index);
    void RemoveDriveBox(CConstData& unit);
    bool DropOnCell(const Place& from, const Place& to);
    void CollectGroup(CConstData& unit, UnitGroup& group);
    bool CanMoveGroup(const UnitGroup& group, const Place& from, const Place& to);
    void MoveGroup(const UnitGroup& group, const Place& from, const Place& to);
    void ClearGroupCells(const UnitGroup& group);
    int ApplyUnitCounts(const UnitCountMap& map, int pairs);
    void ResetToBase();
    // A list built from a dump becomes the base with the dump's CHB kinds, 2CTL
    // and SVP flags, and then the current configuration.
    void TakeDumpAsBase(const CDumpAnalyze& dump, std::unique_ptr<UnitList> list);
    void SetEditMode(int mode);
    void CreateLogicalView(IViewFrame& frame, const CConstCtrl* old);
    void CreatePhysicalView(IViewFrame& frame, const CConstCtrl* old);

    // Look-ups: the first match in list order (refreshing list indexes), or null.
    CConstData* FindUnitAtPath(int pair, int path, int depth);
    CConstData* FindUnitAtCell(int rack, int slot);
    CConstData* FindController(int dkc);

    // Small queries.
    ILogicalView* GetLogicalView() const { return m_pLogiView; }
    IPhysicalView* GetPhysicalView() const { return m_pPhysiView; }
    int GetPairsInUse() const;
    int GetShownRackCount() const;
    int GetShownPathCount() const;
    bool HasKvnBox() const;
    int GetUnitDomain(const CConstData& unit) const;
    // The controller's back-end port a drive box hangs on, -1 when it has no
    // such port. With one port per CTL both halves of a box (odd paths carry
    // port byte 1) hang on port 0.
    int backEndPortOf(const CConstData& box) const;

    // Height in U of a unit of this type.
    int unitHeight(std::uint16_t type) const;
    // What rack r's height box says (0 when it holds no number), capped at 54.
    int typedRackHeight(int rack) const;
    int usableRackHeight(int rack) const;

    LogicalViewFactory m_LogiViewFactory;
    ILogicalView* m_pLogiView = nullptr;
    PhysicalViewFactory m_PhysiViewFactory;
    IPhysicalView* m_pPhysiView = nullptr;
    IModelHost* m_pHost = nullptr; // the dialog; null while none is shown
    std::int32_t m_nCtlRow = 0;
    std::int32_t m_nModelCode = 0;
    const CAppSettings* m_pSettings = nullptr;
    std::int32_t m_nEditMode = 0; // 0 none, 1 logical, 2 physical
    std::int32_t m_nBaseEditMode = 0;
    std::unique_ptr<UnitList> m_pUnitList;
    std::unique_ptr<UnitList> m_pBaseList;
    std::int32_t m_nRackHeight[RACK_LIMIT];
    std::vector<DriveBoxInfo> m_DriveBoxInfo;
    UnitCountMap m_UnitMap;
    SelectedUnit m_Selected;
    ChbKinds m_ChbKinds{};
    ChbKinds m_BaseChbKinds{};
    std::vector<std::uint8_t> m_SupportedChb;
    std::uint8_t m_b2Ctl = 0;
    std::uint8_t m_bSvp = 0;
    std::uint8_t m_bBase2Ctl = 0;
    std::uint8_t m_bBaseSvp = 0;
    std::uint32_t m_dwErrorCode = 0;

protected:
    // Sets the last error-location code (a quiet check's failure).
    void setErrorCode(int kind, int column, int reason, int line);
    // What every placement check starts with: a snapshot without modules is
    // refused, one whose first module has no path passes (0), and the halves of
    // each two-half box must stand on neighbouring places, half 0 first. -1
    // (code set) refused, 0 passed, 1 the rest of the check follows.
    int checkPlacementStart(const Placement& placement);
    // w of the capacity formula: 1 when two-half boxes count once in a weighted model.
    int capacityShift() const;
    // Boxes a domain holds by the base formula, whatever GetMaxBoxesPerDomain answers.
    int baseDomainCapacity() const;
    int pairOf(const CConstData& unit) const;
    // The CBX pairs a list uses: one past the highest pair of its controllers.
    int pairsIn(const UnitList& list) const;
    // The other half of a two-half box in the current list, or null.
    CConstData* otherHalf(const CConstData& unit) const;
    // The edit mode ends: the old mode's view loses its selection, the dialog repaints.
    void endEditMode();
    void redrawCell(int rack, int slot);
    void updateViews();
    const std::string& hostName(const std::string* name) const;
};

} // namespace plugin
