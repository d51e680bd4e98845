#include "model/const_ctrl_parvo_family.h"

#include <algorithm>

#include "model/model_guard.h"
#include "model/result_codes.h"
#include "model/trace_log.h"

namespace model {
namespace {

// The per-kind limits in the order they are tested, with their codes.
struct KindLimit {
    int Row;
    int Code;
};
constexpr KindLimit kLimitOrder[] = {{BOX_KVB, result::kTooManyKvb}, {BOX_KVQ, result::kTooManyKvq}, {BOX_KVE, result::kTooManyKve},
                                   {BOX_KVF, result::kTooManyKvf}, {BOX_KVG, result::kTooManyKvg}};

int countOf(const BoxCounts& c, int row)
{
    switch (row) {
    case BOX_KVQ: return c.KVQ;
    case BOX_KVB: return c.KVB;
    case BOX_KVE: return c.KVE;
    case BOX_KVF: return c.KVF;
    case BOX_KVG: return c.KVG;
    default: return 0;   // KVC and KVD are no kinds of these models
    }
}

} // namespace

Slot ParvoFamily::ControllerPlace() const
{
    return Layout().ControllerOnPath ? Slot{0, 0} : Slot{kOffPath, kOffPath};
}

ModelLayout ParvoFamily::SharedLayout() const
{
    return {ControllerRow(), Layout().ControllerUnits, ControllerPlace(), Kinds()};
}

std::vector<KindCount> ParvoFamily::PlacingOrder(const BoxCounts& c) const
{
    std::vector<KindCount> order;
    for (const BoxKind& k : Kinds()) order.push_back({k.Row, countOf(c, k.Row)});
    return order;
}

BoxCounts ParvoFamily::CountsOf(const int (&count)[BOX_ROW_COUNT])
{
    BoxCounts c;
    c.KVQ = count[BOX_KVQ];
    c.KVB = count[BOX_KVB];
    c.KVE = count[BOX_KVE];
    c.KVF = count[BOX_KVF];
    c.KVG = count[BOX_KVG];
    return c;
}

bool ParvoFamily::HasKind(int boxRow) const
{
    const auto kinds = Kinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const BoxKind& k) { return k.Row == boxRow; });
}

int ParvoFamily::WeightedCount(const BoxCounts& c, int largeWeight) const
{
    int total = 0;
    for (const BoxKind& k : Kinds()) total += countOf(c, k.Row) * (k.RackUnits == 4 ? largeWeight : 1);
    return total;
}

int ParvoFamily::MaxCount(int boxRow)
{
    switch (boxRow) {
    case BOX_KVQ: return GetMaxKVQ();
    case BOX_KVB: return GetMaxKVB();
    case BOX_KVE: return GetMaxKVE();
    case BOX_KVF: return GetMaxKVF();
    default: return 0;
    }
}

int ParvoFamily::PathRule()
{
    // With the controller on the single path, every record must stand on it without a gap.
    return Layout().ControllerOnPath ? Path_Balance(0) : Check_Logical_Data_Path();
}

// ---------------------------------------------------------------- racks and defaults

void ParvoFamily::AddRackDefault()
{
    AddRackDefault_N(Layout().MaxRacks);
}

void ParvoFamily::GetRackLimits(int& maxRacks, int& maxSize)
{
    maxRacks = Layout().MaxRacks;
    maxSize = kMaxRackSize;
}

int ParvoFamily::CheckRackUnitSize(int rackIndex, int size)
{
    return CheckRackUnitSize_Min(rackIndex, size, Layout().MinFirstRack);
}

int ParvoFamily::AddRack(int rackNo, int unitSize)
{
    return AddRack_Max(rackNo, unitSize, Layout().MaxRacks);
}

int ParvoFamily::Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass)
{
    return Enable_RackPoint(rack, pos, used, sizeClass == 0 ? 4 : 2);
}

void ParvoFamily::Create_LP_Data_Default(std::string serialNo)
{
    // The default drive box is the first kind of this model the ini file shows.
    if (Layout().ControllerOnPath)
        Create_Default_OnPath(SharedLayout(), serialNo);
    else
        Create_Default_OffPath(SharedLayout(), Kinds(), serialNo, false);
}

void ParvoFamily::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

// ---------------------------------------------------------------- counts and generation

int ParvoFamily::CheckBoxCount(const BoxCounts& c)
{
    for (const KindLimit& l : kLimitOrder)
        if (HasKind(l.Row) && countOf(c, l.Row) > MaxCount(l.Row)) return l.Code;
    // KVF and KVG boxes never stand in one array.
    if (HasKind(BOX_KVF) && HasKind(BOX_KVG) && c.KVF != 0 && c.KVG != 0) return result::kKvfWithKvg;
    const int total = BoxTotal(c);
    if (total > MaxBoxTotal(c)) return result::kTooManyBoxes;
    if (Layout().NeedsDriveBox && total < 1) return result::kNoDriveBox;
    return 0;
}

int ParvoFamily::Check_Enable_Set_Rack(const BoxCounts& c)
{
    return Rack_Fit_Counts(SharedLayout(), PlacingOrder(c));
}

int ParvoFamily::Check_Enable_Set_Path(const BoxCounts& c)
{
    int spot = 0;
    return guarded(ClassName(), "Check_Enable_Set_Path", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        // The boxes dealt to the paths in turn, as the generator places them.
        const int paths = std::max(CursorPaths(), 1);
        std::vector<int> onPath(paths, 0);
        onPath[0] = Layout().ControllerOnPath ? ControllerPathWeight() : 0;
        int cursor = 0;
        for (const BoxKind& k : Kinds()) {
            ++spot;
            for (int n = 0; n < countOf(c, k.Row); ++n) {
                onPath[cursor] += PathWeight(k);
                cursor = (cursor + 1) % paths;
            }
        }
        ++spot;
        const int limit = PathLimit(c.KVF, c.KVG);
        for (int p = 0; p < paths; ++p)
            if (onPath[p] > limit) {
                TraceLog(std::string(ClassName()) +
                             "::Check_Enable_Set_Path, FUNC_NG, return:%d, path_unit_num[%d]:%d, path_unit:%d",
                         {result::kPathBoxesOver, p, onPath[p], limit});
                return result::kPathBoxesOver;
            }
        return 0;
    });
}

int ParvoFamily::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(ClassName(), "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c)) return r;
        if (int r = Check_Enable_Set_Rack(c)) return r;
        return Check_Enable_Set_Path(c) == result::kPathBoxesOver ? result::kTooManyBoxes : 0;
    });
}

int ParvoFamily::Create_LP_Data_Base(const BoxCounts& c)
{
    return Finish_Generation(Create_LP_Data_Base_Normal(c), true);
}

int ParvoFamily::Create_LP_Data_Base_Normal(const BoxCounts& c)
{
    // On the path the boxes follow the controller from height 1 up.
    const Slot start = Layout().ControllerOnPath ? Slot{0, 1} : Slot{0, 0};
    return Generate_Boxes(SharedLayout(), start, PlacingOrder(c), CursorPaths());
}

// ---------------------------------------------------------------- checks

int ParvoFamily::Check_Exist_BaseUnit()
{
    return Exist_BaseUnit_At(GetModelName(), ControllerPlace());
}

std::string ParvoFamily::Get_BaseUnit_SerialNo()
{
    return BaseUnit_SerialNo_At(GetModelName(), ControllerPlace());
}

int ParvoFamily::Check_1Path_Box_Max()
{
    int i = 0, j = 0;
    return guarded(ClassName(), "Check_1Path_Box_Max", [&] { return traceValues(" i=%d j=%d", i, j); }, [&] {
        // The limit of a path may depend on the KVF and KVG boxes found on it.
        const std::string ctl = GetModelName();
        const int paths = GetPathCount();
        for (i = 0; i < paths; ++i) {
            int sum = 0, kvf = 0, kvg = 0;
            for (j = 0; j < kHeights; ++j) {
                const int found = Search_Logical_Data(i, j);
                if (found == -1) continue;
                const ConstData& rec = RecordAt(found);
                if (rec.Kind == ctl) {
                    sum += ControllerPathWeight();
                } else if (const BoxKind* k = FindKind(rec, Kinds())) {
                    sum += PathWeight(*k);
                    kvf += k->Row == BOX_KVF;
                    kvg += k->Row == BOX_KVG;
                }
            }
            if (sum > PathLimit(kvf, kvg)) return result::kPathBoxesOver;
        }
        return 0;
    });
}

int ParvoFamily::Check_Logical_Data()
{
    return guarded(ClassName(), "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        const ModelLayout layout = SharedLayout();
        int count[BOX_ROW_COUNT];
        if (int r = Count_Logical(layout, count, false)) return r;
        const int r = CheckBoxCount(CountsOf(count));
        if (r == result::kNoDriveBox) return result::kNoDriveBoxSet;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
        if (int p = PathRule()) return p;
        // Off the paths the controller fills rack 0 first; on the path the walk meets it.
        return Rack_Fit_Logical(layout, Layout().ControllerOnPath ? 0 : Layout().ControllerUnits, false);
    });
}

int ParvoFamily::Check_Logical_Data_Phy()
{
    return guarded(ClassName(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
        return 0;
    });
}

int ParvoFamily::Check_Physical_Data()
{
    return Physical_Check(SharedLayout(), [&](const int (&count)[BOX_ROW_COUNT]) {
        return CheckBoxCount(CountsOf(count));
    });
}

// ---------------------------------------------------------------- derivations

int ParvoFamily::Create_Logical_Data()
{
    return guarded(ClassName(), "Create_Logical_Data", [&] {
        if (!Layout().ControllerOnPath && m_CtlOnlyFlag == 1) return Restore_Controller_OffPath(GetModelName());
        return Derive_Logical(SharedLayout(), CursorPaths(), SkipHeldPlaces());
    });
}

void ParvoFamily::Create_Physical_Data()
{
    Derive_Physical(SharedLayout(), false, !StopAtFirstEmpty());
}

int ParvoFamily::GetSelectKindSet(int x, int height, int physical, std::string)
{
    if (physical != 0) return x == 0 ? SelectKindSet_Rack0(GetModelName(), height, DriveKindSet()) : DriveKindSet();
    if (Layout().ControllerOnPath && x == 0 && height == 0) return 2;
    return DriveKindSet();
}

void ParvoFamily::Backup_BaseUnit(std::vector<ConstData>& array)
{
    // A controller on the path is backed up by the logical walk with the boxes.
    if (!Layout().ControllerOnPath) Backup_BaseUnit_OffPath(array);
}

// ---------------------------------------------------------------- cable counts

int ParvoFamily::OnPathSelectCables(int rack, int pos, bool rackCount)
{
    int spot = 0;
    return guarded(ClassName(), rackCount ? "GetENC_SelectDrive_Cable_Rack" : "GetENC_SelectDrive_Cable_Path",
        [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            if (rack < 0 || pos < 0) return 0;
            spot = 1;
            const int i = Search_Physical_Data(rack, pos);
            if (i == -1) return 0;
            const Slot at{RecordAt(i).L_PathNo, RecordAt(i).L_Height};
            spot = 2;
            int cables = 0;
            for (const int h : {at.Height - 1, at.Height + 1}) {
                const int n = Search_Logical_Data(at.Path, h);
                if (n != -1 && (!rackCount || RecordAt(n).P_RackNo != rack)) cables += 2;
            }
            return cables;
        });
}

int ParvoFamily::GetENC_CableNum(int path)
{
    if (!CablesPassController()) return Cable_Path(path);
    const std::string ctl = GetModelName();
    return Cable_Path(path, &ctl);
}

int ParvoFamily::GetENC_CableNum_CTL(int)
{
    if (!CablesPassController()) return Cable_Ctl();
    const std::string ctl = GetModelName();
    return Cable_Ctl(&ctl);
}

int ParvoFamily::GetENC_BetweenRack(int)
{
    return Cable_BetweenRack();
}

int ParvoFamily::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    if (Layout().ControllerOnPath) return OnPathSelectCables(rack, pos, true);
    return Cable_SelectDrive(rack, pos, GetModelName(), true);
}

int ParvoFamily::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    if (Layout().ControllerOnPath) return OnPathSelectCables(rack, pos, false);
    return Cable_SelectDrive(rack, pos, GetModelName(), false);
}

int ParvoFamily::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return Layout().ControllerOnPath ? 0 : Cable_RackSub(path, height, rack);
}

int ParvoFamily::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return Layout().ControllerOnPath ? 0 : Cable_PathSub(path, height);
}

} // namespace model
