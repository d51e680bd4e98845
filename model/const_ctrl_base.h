// The configuration model: the unit records, racks, marks and options of one
// array, the operations every model shares, and the virtual interface that the
// editor, the views and the wiring dialogs call. One leaf class per model.
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "model/const_data.h"
#include "model/settings.h"
#include "plugin/abi/plugin_abi.h"

namespace model {

// The seven box counts, always in this order; a KVC count counts boxes.
struct BoxCounts {
    int KVQ = 0, KVB = 0, KVC = 0, KVD = 0, KVE = 0, KVF = 0, KVG = 0;
};

// The editor's Create button as the model sees it: it only enables or
// disables it. Not owned; the model never needs a window.
class CreateButton {
public:
    virtual ~CreateButton() = default;
    virtual void enable(bool on) = 0;
};

// One "over" mark: the box at which a drive-slot limit is passed.
struct OverMark {
    Slot Place; // (0, 0) = no mark
    int LogiCellId = 0;
    int PhysiCellId = 0;
    std::string UnitID;
};

// What the checks leave for the views.
struct SlotMarks {
    static constexpr int ARRAY = 0; // Over[0] is the array mark,
    static constexpr int PATHS = 4; // Over[1 + p] the mark of path p
    OverMark Over[1 + PATHS];
    int ArraySlotTotal = 0;
    int ArraySlotOver = 0;
    int ArrayOverPerPath[PATHS] = {};
    int PathUsable[PATHS] = {};
    int PathOver[PATHS] = {};
    Slot HalfA;                 // a KVC half "a"; (0, 0) = none
    int HalfAPartnerCellId = 0; // logical cell where its second half belongs
    int HalfAPhysiCellId = 0;
    std::string HalfAUnitID;

    OverMark& array() { return Over[ARRAY]; }
    OverMark& path(int p) { return Over[1 + p]; }
    // The places and cell ids the views paint; counters and unit numbers stay.
    void clearMarkState();
    // The drive-slot counters (array total and over, per path over, usable and over) to 0.
    void clearCounters();
    // The drive-slot counters of another configuration's marks.
    void copyCounters(const SlotMarks& from);
};

// The usable and over array drive slots the editor shows.
struct ArraySlotCounts {
    int Usable = 0;
    int Over = 0;
};

// How a model treats one drive-box kind.
struct BoxKind {
    int Row;       // DriveBoxRow
    int RackUnits; // height in U (a KVC box: both halves together)
    int Slots;     // drive slots (a KVC: per half record)
    int SizeClass; // class handed to Get_Enable_RackPoint
};

// A drive-slot limit rule for the marking checks. The box that passes the limit
// is marked; no counted box may follow it, nor the box that reaches it exactly.
struct SlotLimitRule {
    int Limit = 0;
    int ResultCode = 0; // 5 (array) or 6 (path)
    // A KVD box passing the limit is accepted only as box number KvdRunLength of an
    // unbroken run of KVD boxes from the start; then the limit becomes KvdLimit
    // (0 = unchanged). KvdRunLength 0: a KVD box never passes.
    int KvdRunLength = 0;
    int KvdLimit = 0;
    bool RestoreOnKvdRefusal = true; // put the kept marks back on a refused KVD
    // A controller box that stands on a path counts controllerSlots (row -1: not counted).
    int ControllerRow = -1;
    int ControllerSlots = 0;
    bool OverPerPath = true;  // the array check keeps its over count under the mark's path
    bool MirrorPath0 = false; // one path: the array check also fills path 0's usable and over
};

// The drive-slot recount of an editor step over the configuration a model holds.
// Clear recounts every model that counts drive slots and clears the selection
// marks after each recount; the check after a load passes over LUMIS (the KVF
// deployment) and clears the marks only after the TAVEL S count with 360HDD off.
struct SlotRecount {
    bool KvfDeployment = true; // LUMIS is recounted
    bool ClearsMarks = true;   // ClearSelectMark after every recount
};
inline constexpr SlotRecount CLEAR_RECOUNT{};
inline constexpr SlotRecount LOAD_RECOUNT{.KvfDeployment = false, .ClearsMarks = false};

// Rack units of a record of a kind the model does not know, in the rack walks.
inline constexpr int OTHER_KIND_UNITS = 2;

// What the walks the models share need to know of a model's layout.
struct ModelLayout {
    int CtlRow;                     // controller row of the name tables
    int CtlUnits;                   // the controller box's height in U
    Slot CtlPlace;                  // its logical place; (-2, -2) when it stands on no path
    std::span<const BoxKind> Kinds; // the kinds the model knows; any other record takes 2 U
    bool offPath() const { return CtlPlace == Slot{OFF_PATH, OFF_PATH}; }
    const BoxKind* kind(int row) const
    {
        for (const BoxKind& k : Kinds)
            if (k.Row == row) return &k;
        return nullptr;
    }
};

// How many boxes of one kind the generator places, in its order.
struct KindCount {
    int Row;
    int Count;
};

// One count limit: a count above Max gives Code.
struct CountLimit {
    int Count;
    int Max;
    int Code;
};

// The numbers of the two halves of a KVC box: one number for both, or a number each
// (the lower on the first half).
enum class KvcNumbers { Shared, Apart };

// The numbering a generated configuration gets.
enum class Numbering { Logical, LogicalQz };

// What the logical count does with a half "a": counts it as two halves, and with
// CountAndFlag also sets the half-"a" flag.
enum class LoneHalves { Count, CountAndFlag };

// Which cables a selected box's count takes: toward every neighbour, or only toward
// neighbours in another rack.
enum class CableScope { Path, Rack };

// The physical numbering walk.
struct NumberingRule {
    const std::string* Unnumbered = nullptr; // records of this kind lose their number ...
    bool KeepUnnumbered = false;             // ... or keep it as it is
    int MarkCount = 0;                       // afterwards the first MarkCount over marks get their cell ids
    KvcNumbers Halves = KvcNumbers::Shared;
    int SecondGroupPath = 0; // not 0: records at that logical path and above count from #24
};

// The logical "QZ" numbering of a group of paths [FirstPath, EndPath) from FirstNumber.
struct PathGroup {
    int FirstPath = 0;
    int EndPath = 0;
    int FirstNumber = 0;
};

// The logical side packed into the racks in logical order.
struct RackFitRule {
    int StartUnits = 0;     // units rack 0 holds before the first box (a controller off the paths)
    bool StopAtGap = false; // the walk ends at the first empty place
};

// Logical places from the physical layout.
struct LogicalDeriveRule {
    int CursorPaths = 0;   // the paths the cursor runs over (0: all)
    bool SkipHeld = false; // pass over every place another record still holds
};

// Physical places from the logical layout.
struct PhysicalDeriveRule {
    bool FailWhenNoRoom = false; // no rack left for a box raises the internal failure; else the rest stays unplaced
    bool EveryPlace = false;     // the walk goes on past empty places (paths of different heights)
};

// The boxes a controller cable count walks: paths [FirstPath, EndPath) (EndPath -1:
// all), up to the first empty place, not counting records of the kind NotCounted.
struct CableWalk {
    const std::string* NotCounted = nullptr;
    int FirstPath = 0;
    int EndPath = -1;
};

class CConstCtrl_Base {
public:
    CConstCtrl_Base();
    virtual ~CConstCtrl_Base();
    CConstCtrl_Base(const CConstCtrl_Base&) = delete;
    CConstCtrl_Base& operator=(const CConstCtrl_Base&) = delete;

    // The default configuration Clear returns to: the editor carries it over when it
    // rebuilds a configuration in a new model object.
    struct DefaultSnapshot {
        std::vector<ConstData> records;
        std::vector<RackData> racks;
    };
    DefaultSnapshot GetDefaultSnapshot() const { return {m_DefaultConstData, m_DefaultRackData}; }
    void SetDefaultSnapshot(DefaultSnapshot snapshot)
    {
        m_DefaultConstData = std::move(snapshot.records);
        m_DefaultRackData = std::move(snapshot.racks);
    }

    // ---- Virtual interface (base forms in const_ctrl_base.cpp and const_ctrl_numbering.cpp) ----
    virtual void AddRackDefault() {}
    virtual void Create_LP_Data_Default(std::string serialNo);
    virtual void GetRackLimits(int& maxRacks, int& maxSize) = 0;
    virtual int CheckRackUnitSize(int rackIndex, int size);
    virtual int AddRack(int rackNo, int unitSize);
    virtual int Get_Option_Dual() { return 0; }
    virtual int Get_Option_360HDD() { return 0; }
    virtual int Get_Option_DKB() { return 0; }
    virtual int GetPathCount() { return 0; }
    virtual int Create_LP_Data_Base(const BoxCounts& counts) = 0;
    virtual int GetBoxKindSet() { return 0; }
    virtual int Check_LP_Data_Base(const BoxCounts& counts) = 0;
    virtual int Check_Logical_Data() { return 0; }
    virtual int Check_Physical_Data() { return 0; }
    virtual int Create_Logical_Data() { return 0; }
    virtual void Create_Physical_Data() {}
    virtual int GetSelectKindSet(int x, int height, int physical, std::string kind);
    virtual int Check_Logical_Data_Phy() { return 0; }
    virtual void Create_UnitID_for_Logical();
    virtual void Create_UnitID_for_Logical_QZ();
    virtual void Create_UnitID_for_Physical();
    virtual void Set_UnitNameSettings(CUnitNameSettings settings);
    virtual int Check_Exist_BaseUnit() { return 0; }
    virtual std::string Get_BaseUnit_SerialNo() { return std::string(); }
    virtual int GetENC_CableNum(int /*path*/) { return 0; }
    virtual int GetENC_CableNum_CTL(int /*route*/) { return 0; }
    virtual int GetENC_BetweenRack(int /*path*/) { return 0; }
    virtual int GetENC_SelectDrive_Cable_Rack(int /*rack*/, int /*pos*/, int) { return 0; }
    virtual int GetENC_SelectDrive_Cable_Path(int /*rack*/, int /*pos*/, int) { return 0; }
    virtual int Check_Drive_Num_Path_slot() { return 0; }
    virtual int Check_Drive_Num_1Path() { return 0; }
    virtual int Check_Drive_Num_1Path_OFFHDD() { return 0; }
    virtual int Check_Drive_Num_Array_slot() { return 0; }
    virtual int Check_Drive_Num_OFFHDD(int, int, int) { return 0; }
    virtual int Check_Drive_Num_For_Save() { return 0; }
    virtual void ClearSelectMark() {}
    // The drive-slot checks of an editor step (hdd360: the editor's 360HDD choice);
    // the first failing result. A model without drive-slot limits gives 0.
    virtual int recountDriveSlots(const SlotRecount& /*step*/, int /*hdd360*/) { return 0; }
    // The drive-slot counters a configuration starts with: the base unit's slots
    // on its path where the model counts them, every other counter 0.
    virtual void presetSlotCounters() { m_Marks.clearCounters(); }
    // The array drive slots the editor shows, from the counters.
    virtual ArraySlotCounts arraySlotCounts() const { return {}; }
    virtual int Check_KVD_360HDD_Logical() { return 0; }
    virtual int Check_KVD_360HDD() { return 0; }
    virtual int Check_Logical_Data_Path() { return 0; }
    virtual int Search_Logical_Data_KVC(int path, int height, int mode);
    virtual int Check_Enable_Set_Path(const BoxCounts& /*counts*/) { return 0; }
    virtual int Get_Enable_RackPoint(int& /*rack*/, int& /*pos*/, int& /*used*/, int /*sizeClass*/) { return 0; }
    virtual int Get_SelDrive_CableRack_Sub(int /*path*/, int /*height*/, int /*rack*/) { return 0; }
    virtual int Get_SelDrive_CablePath_Sub(int /*path*/, int /*height*/) { return 0; }
    virtual void Backup_BaseUnit(std::vector<ConstData>& /*array*/) {}

    // ---- Lookups: list indexes, -1 = none; the first record in list order wins ----
    int Search_Logical_Data(int path, int height) const;
    int Search_Physical_Data(int rack, int pos) const;
    int Search_Physical_Data_KVC(int rack, int pos, int mode) const;
    int Search_BaseUnit_By_Physical_Data(const std::string& kind) const;
    bool Get_Logical_Data(ConstData& rec) const;
    bool Get_Physical_Data(ConstData& rec) const;
    bool Get_Physical_Data_KVC(ConstData& rec) const;

    // ---- Changes ----
    void Set_Logical_Data(ConstData rec);
    void Set_Logical_Data_DaD(ConstData rec);
    int Set_Logical_Data_KVC(ConstData rec);
    int Set_Logical_KVC_A(ConstData rec);
    int Set_Logical_KVC_B(ConstData rec);
    void Set_Physical_Data(ConstData rec);
    void Set_Physical_Data_KVC(ConstData rec);
    void Set_Physical_Data_KVC_QZ(ConstData rec, std::string secondUnitId);
    void Set_P_Data_KVC_Array(ConstData rec);
    bool Delete_KVC_Pair_for_Logical(int index); // false = removed, true = nothing there
    void Delete_KVC_Pair_for_Physical(int index);
    void Delete_Logical_Data();
    void Delete_Physical_Data();
    int Check_Logical_Data_KVC_a();
    int Create_Logical_Data_KVC(int index, int& path, int& height, ConstData newRec, ConstData oldRec);

    // ---- Backups and snapshots ----
    int Backup_ConstData(std::vector<ConstData>& array, int editMode);
    void Free_BackupConstData(std::vector<ConstData>& array);
    void Create_Default_Info();
    void InitConstData();
    int InitRackData();

    // ---- racks (ModifyRackUnitSize and DeleteRack: false = done, true = no such rack) ----
    int GetRackCount() const { return static_cast<int>(m_RackData.size()); }
    int GetRackUnitSize(int rackNo) const;
    bool ModifyRackUnitSize(int rackNo, int unitSize);
    bool DeleteRack(int rackNo);

    // ---- Options ----
    int Get_SD_Control() const { return m_SD_Control; }
    void Set_SD_Control(int v) { m_SD_Control = v; }
    int Get_ONOFF_HDD() const { return m_ONOFF_HDD; }
    void Set_ONOFF_HDD(int v) { m_ONOFF_HDD = v; }
    int Get_ONOFF_DKB() const { return m_ONOFF_DKB; }
    void Set_ONOFF_DKB(int v) { m_ONOFF_DKB = v; }
    void Set_BaseUnit_DriveType(int type) { m_BaseUnitDriveType = type; }
    void Set_UnitNameSettings_Base(CUnitNameSettings settings);

    // ---- Marks: unit numbers from logical places, physical cell ids from unit numbers ----
    void Update_Select_UnitID();
    void Update_Select_UnitIDs();
    void Update_Select_ControlID();
    void Update_Select_ControlIDs();

    // Boxes after the first KVD of a path: more than 2 on any path gives 54.
    int Check_KVD_after_cnt();

    // Enables or disables the editor's Create button, when one is set.
    void enableCreateButton(bool on) const;

    // Read-only views of the lists (for reports and tests).
    const std::vector<ConstData>& records() const { return m_ConstData; }
    const std::vector<RackData>& racks() const { return m_RackData; }

    // ---- State read and written by the editor, the views and the cells ----
    int m_CtlOnlyFlag = 0;   // Create_Logical_Data only puts the controller back
    int m_TAVELS_360HDD = 0; // the TAVEL S editor's 360HDD choice
    int m_DKB_Copy = 0;      // the 8-path editor's DKB choice
    SlotMarks m_Marks;
    int m_KVC_a_Flag = 0; // a half "a" was met; cleared only by the editor
    CreateButton* m_pCreateButton = nullptr;

protected:
    // Name in the trace lines of the operations a family shares.
    virtual const char* className() const { return "CConstCtrl_Base"; }
    // Logical cell id of a place as the model's views number their cells.
    virtual int logiCellId(int path, int height);
    // A model whose logical (0, 0) is never used (TAVEL S): the walks pass over it.
    virtual bool reservedOrigin() const { return false; }

    int logiCellIdOrZero(Slot place); // 0 for the "no mark" place (0, 0)
    const ConstData& recordAt(int index) const { return m_ConstData.at(index); }
    void replaceAt(int index, const ConstData& rec) { m_ConstData.at(index) = rec; }
    void removeAt(int index);
    void insertAt(int index, const ConstData& rec);
    void append(const ConstData& rec) { m_ConstData.push_back(rec); }
    int findLogical(Slot s) const { return Search_Logical_Data(s.Path, s.Height); }

    // ---- kinds (exact comparison with the current display names) ----
    static bool isKind(const ConstData& rec, int boxRow);
    static const std::string& boxName(int boxRow);
    static const std::string& controllerName(int ctlRow);
    static const BoxKind* findKind(const ConstData& rec, std::span<const BoxKind> kinds);
    // First kind of the model that is shown, in the order KVQ, KVB, KVC, KVD, KVE,
    // KVF, KVG; empty when the model shows none.
    static std::string defaultKindName(std::span<const BoxKind> kinds);

    // ---- Shared steps of the model classes, each with the model's own values ----
    void addDefaultRacks(int count);
    int addRackUpTo(int rackNo, int unitSize, int maxRacks);
    int checkRackSize(int rackIndex, int size, int minFirstRack) const;
    // Next rack point for a box of boxUnits: 0, or -1 when no rack has room.
    int nextRackPoint(int& rack, int& pos, int& used, int boxUnits) const;
    // The controller at its logical place ctlPlace, else alone at the bottom of rack 0.
    int controllerAt(const std::string& ctlName, Slot ctlPlace) const;
    std::string controllerSerialAt(const std::string& ctlName, Slot ctlPlace) const;
    // Models whose controller stands off the paths at (-2, -2):
    int controllerOffPath(const std::string& ctlName) const { return controllerAt(ctlName, {OFF_PATH, OFF_PATH}); }
    std::string controllerSerialOffPath(const std::string& ctlName) const
    {
        return controllerSerialAt(ctlName, {OFF_PATH, OFF_PATH});
    }
    void backupControllerOffPath(std::vector<ConstData>& array) const;
    // Path balance of up to 4 paths: 8.. (fewer than the next path), 11.. (two more),
    // 14 + path (a gap); uncounted = records that stand on no path. A reserved origin
    // counts as a record of path 0 and is passed over by the gap walk.
    int pathBalance(int uncounted);
    // Boxes per path of the given kinds (a KVC half counts one): limit passed gives 48.
    int pathBoxMax(std::span<const BoxKind> kinds, int limit);
    // The same with a weight per record (0 = not counted).
    int pathBoxMax(const std::function<int(const ConstData&)>& weight, int limit);
    // Sets the half-"a" mark from the last half "a" in logical order.
    void markHalfA();
    // Marking drive-slot checks over the logical side (array) and per path.
    int markArraySlots(std::span<const BoxKind> kinds, const SlotLimitRule& rule);
    int markPathSlots(std::span<const BoxKind> kinds, const SlotLimitRule& rule);
    // Cable counts of the models whose controller stands off the paths; the path walks
    // also serve the models with the controller on a path, which is then not counted
    // (notCounted), and pass over a reserved origin. firstHeight: the height of each
    // path's first drive box, which the controller box feeds.
    int pathCables(int path, const std::string* notCounted = nullptr);
    int controllerCables(const CableWalk& walk = {});
    int betweenRackCables();
    int pathNeighbourCables(int path, int height);
    int rackNeighbourCables(int path, int height, int rack);
    int selectedBoxCables(int rack, int pos, const std::string& ctlName, CableScope scope, int firstHeight = 0);

    // ---- Walks the model classes share, with the model's own layout ----
    // The first count above its maximum gives its code; then total above maxTotal 4,
    // total below minTotal 7.
    static int countLimits(std::initializer_list<CountLimit> limits, int total, int maxTotal, int minTotal);
    // Dry run of the generator's rack packing: 0, or 18 when the racks run out.
    int rackFitCounts(const ModelLayout& layout, std::span<const KindCount> order);
    // Replaces the configuration by the controller and the boxes in order: logical
    // places from start on over cursorPaths paths (0: all), racks through
    // Get_Enable_RackPoint; 0, or 18.
    int generateBoxes(const ModelLayout& layout, Slot start, std::span<const KindCount> order, int cursorPaths = 0);
    // After generating: Check_Logical_Data and the logical numbering (QZ or base);
    // any failure leaves no record at all.
    int finishGeneration(int result, Numbering numbering);
    // Counts the records of each kind in logical order; 99 when a KVC half lacks its partner.
    int countLogical(const ModelLayout& layout, int (&count)[BOX_ROW_COUNT], LoneHalves loneHalves);
    void countPhysical(const ModelLayout& layout, int (&count)[BOX_ROW_COUNT]) const;
    // The logical side packed into the racks in logical order: 0, 18, or 99.
    int rackFitLogical(const ModelLayout& layout, const RackFitRule& rule);
    // Each rack from its highest occupied position down: 0, or 18.
    int rackFitPhysical(const ModelLayout& layout);
    // Check_Physical_Data: the controller (33, 47, any other failure 25), the counts of
    // the whole list through countCheck (7 becomes 28), then the rack sums.
    int physicalCheck(const ModelLayout& layout, const std::function<int(const int (&)[BOX_ROW_COUNT])>& countCheck);
    // The path check, then, when it passes, the array check; the marks cleared
    // after it when the step says so.
    int recountPathThenArray(const SlotRecount& step);
    // Drive slots of the given kinds per path above limit: 6.
    int pathSlotSum(std::span<const BoxKind> kinds, int limit);
    // Controller-only mode of the off-path models: the controller gets (-2, -2) back.
    int restoreControllerOffPath(const std::string& ctlName);
    // Logical places from the physical layout: 0, or 99 for a KVC half without partner.
    int deriveLogical(const ModelLayout& layout, const LogicalDeriveRule& rule = {});
    // Physical places from the logical layout, up to the first empty place unless the
    // rule says every place; the second half of a KVC box always shares its first
    // half's place.
    void derivePhysical(const ModelLayout& layout, const PhysicalDeriveRule& rule);
    // Kind set of a cell of rack 0: 2 for the controller's cell, or the empty cell of a
    // missing controller; driveSet otherwise.
    int rack0KindSet(const std::string& ctlName, int pos, int driveSet);
    // Empties the array mark and the marks of the first paths.
    void clearOverMarks(int paths);
    // Default configuration of the models whose controller stands on a path: the
    // controller alone, #00, into the current and default records.
    void createDefaultOnPath(const ModelLayout& layout, const std::string& serialNo);
    // Default configuration of the off-path models: the controller, and one box of the
    // first shown kind of kinds at (0, 0) (a KVC pair at (0, 0) and (1, 0), numbered as
    // halves says); into the current and default records.
    void createDefaultOffPath(const ModelLayout& layout, std::span<const BoxKind> kinds, const std::string& serialNo,
                              KvcNumbers halves);

    std::vector<ConstData> m_ConstData;
    std::vector<ConstData> m_DefaultConstData;
    std::vector<RackData> m_RackData;
    std::vector<RackData> m_DefaultRackData;
    int m_MaxRackSize = MAX_RACK_SIZE;
    int m_SD_Control = 1;
    int m_ONOFF_HDD = 0;
    int m_ONOFF_DKB = 0;
    int m_BaseUnitDriveType = 0;
    CUnitNameSettings m_UnitNameSettings;

    // "#%02d" numbers in physical order, traced under the model's class name.
    void physicalNumbering(const NumberingRule& rule);
    // "#%02d" numbers in logical order over one group of paths.
    void logicalNumberingQz(const char* className, const PathGroup& group);
    void updateMarkPhysiCellIds(int markCount);

private:
    int firstAt(bool logical, int a, int b) const;
    bool copyFirstAt(bool logical, ConstData& rec) const;
    int physicalPartner(int rack, int pos, int mode, int exclude) const;
    int physicalPartnerOf(int index) const; // the other half at the record's physical place
    void removeLogicalPartnerOf(int& found, Slot place);
    void clearLogicalPlace(Slot place); // every record there, with its KVC partner
    void placePhysicalPair(ConstData rec, const std::string& secondUnitId);
    void deleteSide(bool logical);
    void unitIdFromPlace(Slot place, std::string& unitId) const;
    int physiCellIdOfUnit(const std::string& unitId, int current) const;
};

} // namespace model

// The base by the system's name, for the callers outside the model.
