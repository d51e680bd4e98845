#include "model/const_ctrl_parvo_family.h"

#include <algorithm>

#include "model/model_guard.h"
#include "model/trace_log.h"

namespace model {
namespace {

// The per-kind limits in the order they are tested, with their codes.
struct KindLimit {
    int Row;
    int Code;
};
constexpr KindLimit kLimitOrder[] = {{BOX_KVB, 1}, {BOX_KVQ, 2}, {BOX_KVE, 55}, {BOX_KVF, 56}, {BOX_KVG, 68}};

} // namespace

Slot ParvoFamily::ControllerPlace() const
{
    return Layout().ControllerOnPath ? Slot{0, 0} : Slot{kOffPath, kOffPath};
}

bool ParvoFamily::HasKind(int boxRow) const
{
    const auto kinds = Kinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const BoxKind& k) { return k.Row == boxRow; });
}

int ParvoFamily::WeightedCount(const BoxCounts& c, int largeWeight) const
{
    int total = 0;
    for (const BoxKind& k : Kinds()) total += CountOf(c, k.Row) * (k.RackUnits == 4 ? largeWeight : 1);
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
    guarded(ClassName(), "Create_LP_Data_Default", [&] {
        const bool onPath = Layout().ControllerOnPath;
        const Slot place = ControllerPlace();
        std::vector<ConstData> records;
        records.push_back({GetModelName(), onPath ? formatUnitId(0) : "", serialNo, "", place.Path, place.Height, 0, 0});
        if (!onPath) {
            // The first kind of this model the ini file shows; none shown: the controller alone.
            const std::string kind = DefaultKind();
            if (!kind.empty()) records.push_back({kind, formatUnitId(0), "", "", 0, 0, 0, 1});
        }
        for (const ConstData& r : records) {
            m_ConstData.push_back(r);
            m_DefaultConstData.push_back(r);
        }
    });
}

void ParvoFamily::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

// ---------------------------------------------------------------- counts and generation

int ParvoFamily::CheckBoxCount(const BoxCounts& c)
{
    for (const KindLimit& l : kLimitOrder)
        if (HasKind(l.Row) && CountOf(c, l.Row) > MaxCount(l.Row)) return l.Code;
    // KVF and KVG boxes never stand in one array.
    if (HasKind(BOX_KVF) && HasKind(BOX_KVG) && c.KVF != 0 && c.KVG != 0) return 69;
    const int total = BoxTotal(c);
    if (total > MaxBoxTotal(c)) return 4;
    if (Layout().NeedsDriveBox && total < 1) return 7;
    return 0;
}

int ParvoFamily::Check_Enable_Set_Rack(const BoxCounts& c)
{
    return Rack_DryRun(Kinds(), c, Layout().ControllerUnits);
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
            for (int n = 0; n < CountOf(c, k.Row); ++n) {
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
                         {48, p, onPath[p], limit});
                return 48;
            }
        return 0;
    });
}

int ParvoFamily::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(ClassName(), "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c)) return r;
        if (int r = Check_Enable_Set_Rack(c)) return r;
        return Check_Enable_Set_Path(c) == 48 ? 4 : 0;
    });
}

int ParvoFamily::Create_LP_Data_Base(const BoxCounts& c)
{
    return guarded(ClassName(), "Create_LP_Data_Base", [&] {
        int result = Create_LP_Data_Base_Normal(c);
        if (result == 0) result = Check_Logical_Data();
        if (result == 0) {
            Create_UnitID_for_Logical_QZ();
            return 0;
        }
        Delete_Logical_Data();
        Delete_Physical_Data();
        return result;
    });
}

int ParvoFamily::Create_LP_Data_Base_Normal(const BoxCounts& c)
{
    int spot = 0;
    return guarded(ClassName(), "Create_LP_Data_Base_Normal", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        const std::string serial = Get_BaseUnit_SerialNo();
        Delete_Logical_Data();
        Delete_Physical_Data();
        const Slot ctl = ControllerPlace();
        Append({GetModelName(), "", serial, "", ctl.Path, ctl.Height, 0, 0});
        int rack = 0, pos = 1, used = Layout().ControllerUnits;
        Slot cursor = Layout().ControllerOnPath ? Slot{0, 1} : Slot{0, 0};
        for (const BoxKind& k : Kinds()) {
            ++spot;
            for (int n = 0; n < CountOf(c, k.Row); ++n) {
                if (Get_Enable_RackPoint(rack, pos, used, k.SizeClass) != 0) return 18;
                Append({BoxName(k.Row), "", "", "", cursor.Path, cursor.Height, rack, pos});
                ++pos;
                cursor = Advance(cursor);
            }
        }
        return 0;
    });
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

BoxCounts ParvoFamily::CountRecords(bool logical)
{
    BoxCounts c;
    auto count = [&](const ConstData& rec) {
        const BoxKind* k = FindKind(rec, Kinds());
        if (!k) return;
        switch (k->Row) {
        case BOX_KVQ: ++c.KVQ; break;
        case BOX_KVB: ++c.KVB; break;
        case BOX_KVE: ++c.KVE; break;
        case BOX_KVF: ++c.KVF; break;
        case BOX_KVG: ++c.KVG; break;
        default: break;
        }
    };
    if (!logical) {
        for (const ConstData& rec : m_ConstData) count(rec);
        return c;
    }
    const int paths = GetPathCount();
    for (int h = 0; h < kHeights; ++h)
        for (int p = 0; p < paths; ++p)
            if (const int i = Search_Logical_Data(p, h); i != -1) count(RecordAt(i));
    return c;
}

int ParvoFamily::Check_1Path_Box_Max()
{
    int i = 0, j = 0;
    return guarded(ClassName(), "Check_1Path_Box_Max", [&] { return traceValues(" i=%d j=%d", i, j); }, [&] {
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
            if (sum > PathLimit(kvf, kvg)) return 48;
        }
        return 0;
    });
}

int ParvoFamily::Check_Logical_Data()
{
    int i = 0, j = 0;
    return guarded(ClassName(), "Check_Logical_Data", [&] { return traceValues(" i=%d j=%d", i, j); }, [&] {
        if (Check_Exist_BaseUnit() != 0) return 25;
        const int r = CheckBoxCount(CountRecords(true));
        if (r == 7) return 28;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return 48;
        if (int p = PathRule()) return p;
        const ParvoLayout& l = Layout();
        return RackFit_Logical(Kinds(), GetModelName(), l.ControllerUnits, l.ControllerOnPath ? 0 : l.ControllerUnits);
    });
}

int ParvoFamily::Check_Logical_Data_Phy()
{
    return guarded(ClassName(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return 25;
        if (Check_1Path_Box_Max() != 0) return 48;
        return 0;
    });
}

int ParvoFamily::Check_Physical_Data()
{
    int spot = 0;
    return guarded(ClassName(), "Check_Physical_Data", [&] { return traceValues(" SpotCode=%d i=%d j=%d", spot, 0, 0); },
        [&] {
            spot = 1;
            const int exist = Check_Exist_BaseUnit();
            if (exist == 33 || exist == 47) return exist;
            if (exist != 0) return 25;
            spot = 2;
            const int r = CheckBoxCount(CountRecords(false));
            if (r == 7) return 28;
            if (r != 0) return r;
            spot = 3;
            return RackFit_Physical(Kinds(), GetModelName(), Layout().ControllerUnits);
        });
}

// ---------------------------------------------------------------- derivations

int ParvoFamily::Create_Logical_Data()
{
    int spot = 0, i = 0, j = 0;
    return guarded(ClassName(), "Create_Logical_Data",
        [&] { return traceValues(" SpotCode=%d i=%d j=%d", spot, i, j); },
        [&] {
            const std::string ctl = GetModelName();
            const bool onPath = Layout().ControllerOnPath;
            if (!onPath && m_CtlOnlyFlag == 1) {
                spot = 1;
                Controller_Back_OffPath(ctl);
                return 0;
            }
            spot = 2;
            Slot cursor;
            for (i = 0; i < GetRackCount(); ++i)
                for (j = 0; j < kPositions; ++j) {
                    const int found = Search_Physical_Data(i, j);
                    if (found == -1) continue;
                    const ConstData old = RecordAt(found);
                    ConstData copy = old;
                    if (!onPath && copy.Kind == ctl) {
                        copy.L_PathNo = copy.L_Height = kOffPath;
                        cursor.Path = -1;   // the next box starts the current height
                        ReplaceAt(found, copy);
                        cursor = Advance(cursor);
                    } else {
                        copy.L_PathNo = cursor.Path;
                        copy.L_Height = cursor.Height;
                        if (old.IsKvcHalf() && IsKind(old, BOX_KVC)) {
                            // Not a kind of these models, but a pair from a file stays a pair.
                            if (int r = Create_Logical_Data_KVC(found, cursor.Path, cursor.Height, copy, old)) return r;
                        } else {
                            ReplaceAt(found, copy);
                            cursor = Advance(cursor);
                        }
                    }
                    // Never two records on one place: pass over every place still held.
                    if (SkipHeldPlaces())
                        while (cursor.Height <= kMaxHeight && FindLogical(cursor) != -1) cursor = Advance(cursor);
                }
            return 0;
        });
}

void ParvoFamily::Create_Physical_Data()
{
    const ParvoLayout& l = Layout();
    Derive_Physical(Kinds(), GetModelName(), l.ControllerUnits, l.ControllerOnPath ? 0 : l.ControllerUnits,
                    StopAtFirstEmpty());
}

int ParvoFamily::GetSelectKindSet(int x, int height, int physical, std::string)
{
    if (physical != 0) return x == 0 ? SelectKindSet_Rack0(height, GetModelName(), DriveKindSet()) : DriveKindSet();
    if (Layout().ControllerOnPath && x == 0 && height == 0) return 2;
    return DriveKindSet();
}

void ParvoFamily::Backup_BaseUnit(std::vector<ConstData>& array)
{
    // A controller on the path is backed up by the logical walk with the boxes.
    if (!Layout().ControllerOnPath) Backup_BaseUnit_OffPath(array);
}

// ---------------------------------------------------------------- cable counts

int ParvoFamily::OnPathCables(int path)
{
    int height = 0;
    return guarded(ClassName(), "GetENC_CableNum", [&] { return traceValues(" pathno=%d height=%d", path, height); },
        [&] {
            const std::string ctl = GetModelName();
            int boxes = 0;
            for (; height < kHeights; ++height) {
                const int i = Search_Logical_Data(path, height);
                if (i == -1) break;
                if (RecordAt(i).Kind != ctl) ++boxes;
            }
            return boxes;
        });
}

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
    return Layout().ControllerOnPath ? 2 * OnPathCables(path) : Cable_Path(path);
}

int ParvoFamily::GetENC_CableNum_CTL(int)
{
    return Layout().ControllerOnPath ? OnPathCables(0) : Cable_Ctl();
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
