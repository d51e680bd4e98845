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
constexpr KindLimit kLimitOrder[] = {{BOX_KVB, result::kTooManyKvb},
                                     {BOX_KVQ, result::kTooManyKvq},
                                     {BOX_KVE, result::kTooManyKve},
                                     {BOX_KVF, result::kTooManyKvf},
                                     {BOX_KVG, result::kTooManyKvg}};

int countOf(const BoxCounts& c, int row)
{
    switch (row) {
    case BOX_KVQ: return c.KVQ;
    case BOX_KVB: return c.KVB;
    case BOX_KVE: return c.KVE;
    case BOX_KVF: return c.KVF;
    case BOX_KVG: return c.KVG;
    default: return 0; // KVC and KVD are no kinds of these models
    }
}

} // namespace

Slot ParvoFamily::controllerPlace() const
{
    return layout().ControllerOnPath ? Slot{0, 0} : Slot{kOffPath, kOffPath};
}

ModelLayout ParvoFamily::sharedLayout() const
{
    return {controllerRow(), layout().ControllerUnits, controllerPlace(), kinds()};
}

std::vector<KindCount> ParvoFamily::placingOrder(const BoxCounts& c) const
{
    std::vector<KindCount> order;
    for (const BoxKind& k : kinds()) order.push_back({k.Row, countOf(c, k.Row)});
    return order;
}

BoxCounts ParvoFamily::countsOf(const int (&count)[BOX_ROW_COUNT])
{
    BoxCounts c;
    c.KVQ = count[BOX_KVQ];
    c.KVB = count[BOX_KVB];
    c.KVE = count[BOX_KVE];
    c.KVF = count[BOX_KVF];
    c.KVG = count[BOX_KVG];
    return c;
}

bool ParvoFamily::hasKind(int boxRow) const
{
    const auto own = kinds();
    return std::any_of(own.begin(), own.end(), [&](const BoxKind& k) { return k.Row == boxRow; });
}

int ParvoFamily::weightedCount(const BoxCounts& c, int largeWeight) const
{
    int total = 0;
    for (const BoxKind& k : kinds()) total += countOf(c, k.Row) * (k.RackUnits == 4 ? largeWeight : 1);
    return total;
}

int ParvoFamily::maxCount(int boxRow)
{
    switch (boxRow) {
    case BOX_KVQ: return GetMaxKVQ();
    case BOX_KVB: return GetMaxKVB();
    case BOX_KVE: return GetMaxKVE();
    case BOX_KVF: return GetMaxKVF();
    default: return 0;
    }
}

int ParvoFamily::pathRule()
{
    // With the controller on the single path, every record must stand on it without a gap.
    return layout().ControllerOnPath ? pathBalance(0) : Check_Logical_Data_Path();
}

// ---------------------------------------------------------------- racks and defaults

void ParvoFamily::AddRackDefault()
{
    addDefaultRacks(layout().MaxRacks);
}

void ParvoFamily::GetRackLimits(int& maxRacks, int& maxSize)
{
    maxRacks = layout().MaxRacks;
    maxSize = kMaxRackSize;
}

int ParvoFamily::CheckRackUnitSize(int rackIndex, int size)
{
    return checkRackSize(rackIndex, size, layout().MinFirstRack);
}

int ParvoFamily::AddRack(int rackNo, int unitSize)
{
    return addRackUpTo(rackNo, unitSize, layout().MaxRacks);
}

int ParvoFamily::Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass)
{
    return nextRackPoint(rack, pos, used, sizeClass == 0 ? 4 : 2);
}

void ParvoFamily::Create_LP_Data_Default(std::string serialNo)
{
    // The default drive box is the first kind of this model the ini file shows.
    if (layout().ControllerOnPath)
        createDefaultOnPath(sharedLayout(), serialNo);
    else
        createDefaultOffPath(sharedLayout(), kinds(), serialNo, KvcNumbers::Shared);
}

void ParvoFamily::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

// ---------------------------------------------------------------- counts and generation

int ParvoFamily::CheckBoxCount(const BoxCounts& c)
{
    for (const KindLimit& l : kLimitOrder)
        if (hasKind(l.Row) && countOf(c, l.Row) > maxCount(l.Row)) return l.Code;
    // KVF and KVG boxes never stand in one array.
    if (hasKind(BOX_KVF) && hasKind(BOX_KVG) && c.KVF != 0 && c.KVG != 0) return result::kKvfWithKvg;
    const int total = boxTotal(c);
    if (total > maxBoxTotal(c)) return result::kTooManyBoxes;
    if (layout().NeedsDriveBox && total < 1) return result::kNoDriveBox;
    return 0;
}

int ParvoFamily::Check_Enable_Set_Rack(const BoxCounts& c)
{
    return rackFitCounts(sharedLayout(), placingOrder(c));
}

int ParvoFamily::Check_Enable_Set_Path(const BoxCounts& c)
{
    int spot = 0;
    return guarded(
        className(), "Check_Enable_Set_Path", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            // The boxes dealt to the paths in turn, as the generator places them.
            const int paths = std::max(cursorPaths(), 1);
            std::vector<int> onPath(paths, 0);
            onPath[0] = layout().ControllerOnPath ? controllerPathWeight() : 0;
            int cursor = 0;
            for (const BoxKind& k : kinds()) {
                ++spot;
                for (int n = 0; n < countOf(c, k.Row); ++n) {
                    onPath[cursor] += pathWeight(k);
                    cursor = (cursor + 1) % paths;
                }
            }
            ++spot;
            const int limit = pathLimit(c.KVF, c.KVG);
            for (int p = 0; p < paths; ++p)
                if (onPath[p] > limit) {
                    TraceLog(std::string(className()) +
                                 "::Check_Enable_Set_Path, FUNC_NG, return:%d, path_unit_num[%d]:%d, path_unit:%d",
                             {result::kPathBoxesOver, p, onPath[p], limit});
                    return result::kPathBoxesOver;
                }
            return 0;
        });
}

int ParvoFamily::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(className(), "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c)) return r;
        if (int r = Check_Enable_Set_Rack(c)) return r;
        return Check_Enable_Set_Path(c) == result::kPathBoxesOver ? result::kTooManyBoxes : 0;
    });
}

int ParvoFamily::Create_LP_Data_Base(const BoxCounts& c)
{
    return finishGeneration(Create_LP_Data_Base_Normal(c), Numbering::LogicalQz);
}

int ParvoFamily::Create_LP_Data_Base_Normal(const BoxCounts& c)
{
    // On the path the boxes follow the controller from height 1 up.
    const Slot start = layout().ControllerOnPath ? Slot{0, 1} : Slot{0, 0};
    return generateBoxes(sharedLayout(), start, placingOrder(c), cursorPaths());
}

// ---------------------------------------------------------------- checks

int ParvoFamily::Check_Exist_BaseUnit()
{
    return controllerAt(GetModelName(), controllerPlace());
}

std::string ParvoFamily::Get_BaseUnit_SerialNo()
{
    return controllerSerialAt(GetModelName(), controllerPlace());
}

int ParvoFamily::Check_1Path_Box_Max()
{
    int i = 0, j = 0;
    return guarded(
        className(), "Check_1Path_Box_Max", [&] { return traceValues(" i=%d j=%d", i, j); },
        [&] {
            // The limit of a path may depend on the KVF and KVG boxes found on it.
            const std::string ctl = GetModelName();
            const int paths = GetPathCount();
            for (i = 0; i < paths; ++i) {
                int sum = 0, kvf = 0, kvg = 0;
                for (j = 0; j < kHeights; ++j) {
                    const int found = Search_Logical_Data(i, j);
                    if (found == -1) continue;
                    const ConstData& rec = recordAt(found);
                    if (rec.Kind == ctl) {
                        sum += controllerPathWeight();
                    } else if (const BoxKind* k = findKind(rec, kinds())) {
                        sum += pathWeight(*k);
                        kvf += k->Row == BOX_KVF;
                        kvg += k->Row == BOX_KVG;
                    }
                }
                if (sum > pathLimit(kvf, kvg)) return result::kPathBoxesOver;
            }
            return 0;
        });
}

int ParvoFamily::Check_Logical_Data()
{
    return guarded(className(), "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        const ModelLayout shared = sharedLayout();
        int count[BOX_ROW_COUNT];
        if (int r = countLogical(shared, count, LoneHalves::Count)) return r;
        const int r = CheckBoxCount(countsOf(count));
        if (r == result::kNoDriveBox) return result::kNoDriveBoxSet;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
        if (int p = pathRule()) return p;
        // Off the paths the controller fills rack 0 first; on the path the walk meets it.
        return rackFitLogical(shared, {.StartUnits = layout().ControllerOnPath ? 0 : layout().ControllerUnits});
    });
}

int ParvoFamily::Check_Logical_Data_Phy()
{
    return guarded(className(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::kNoController;
        if (Check_1Path_Box_Max() != 0) return result::kPathBoxesOver;
        return 0;
    });
}

int ParvoFamily::Check_Physical_Data()
{
    return physicalCheck(sharedLayout(),
                         [&](const int(&count)[BOX_ROW_COUNT]) { return CheckBoxCount(countsOf(count)); });
}

// ---------------------------------------------------------------- derivations

int ParvoFamily::Create_Logical_Data()
{
    return guarded(className(), "Create_Logical_Data", [&] {
        if (!layout().ControllerOnPath && m_CtlOnlyFlag == 1) return restoreControllerOffPath(GetModelName());
        return deriveLogical(sharedLayout(), {.CursorPaths = cursorPaths(), .SkipHeld = skipHeldPlaces()});
    });
}

void ParvoFamily::Create_Physical_Data()
{
    derivePhysical(sharedLayout(), {.FailWhenNoRoom = false, .EveryPlace = !stopAtFirstEmpty()});
}

int ParvoFamily::GetSelectKindSet(int x, int height, int physical, std::string)
{
    if (physical != 0) return x == 0 ? rack0KindSet(GetModelName(), height, driveKindSet()) : driveKindSet();
    if (layout().ControllerOnPath && x == 0 && height == 0) return 2;
    return driveKindSet();
}

void ParvoFamily::Backup_BaseUnit(std::vector<ConstData>& array)
{
    // A controller on the path is backed up by the logical walk with the boxes.
    if (!layout().ControllerOnPath) backupControllerOffPath(array);
}

// ---------------------------------------------------------------- cable counts

int ParvoFamily::onPathSelectCables(int rack, int pos, CableScope scope)
{
    const bool rackCount = scope == CableScope::Rack;
    int spot = 0;
    return guarded(
        className(), rackCount ? "GetENC_SelectDrive_Cable_Rack" : "GetENC_SelectDrive_Cable_Path",
        [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            if (rack < 0 || pos < 0) return 0;
            spot = 1;
            const int i = Search_Physical_Data(rack, pos);
            if (i == -1) return 0;
            const Slot at{recordAt(i).L_PathNo, recordAt(i).L_Height};
            spot = 2;
            int cables = 0;
            for (const int h : {at.Height - 1, at.Height + 1}) {
                const int n = Search_Logical_Data(at.Path, h);
                if (n != -1 && (!rackCount || recordAt(n).P_RackNo != rack)) cables += 2;
            }
            return cables;
        });
}

int ParvoFamily::GetENC_CableNum(int path)
{
    if (!cablesPassController()) return pathCables(path);
    const std::string ctl = GetModelName();
    return pathCables(path, &ctl);
}

int ParvoFamily::GetENC_CableNum_CTL(int)
{
    if (!cablesPassController()) return controllerCables();
    const std::string ctl = GetModelName();
    return controllerCables({.NotCounted = &ctl});
}

int ParvoFamily::GetENC_BetweenRack(int)
{
    return betweenRackCables();
}

int ParvoFamily::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    if (layout().ControllerOnPath) return onPathSelectCables(rack, pos, CableScope::Rack);
    return selectedBoxCables(rack, pos, GetModelName(), CableScope::Rack);
}

int ParvoFamily::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    if (layout().ControllerOnPath) return onPathSelectCables(rack, pos, CableScope::Path);
    return selectedBoxCables(rack, pos, GetModelName(), CableScope::Path);
}

int ParvoFamily::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return layout().ControllerOnPath ? 0 : rackNeighbourCables(path, height, rack);
}

int ParvoFamily::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return layout().ControllerOnPath ? 0 : pathNeighbourCables(path, height);
}

} // namespace model
