#include "model/const_ctrl_tavelmh.h"

#include "model/model_guard.h"

using namespace model;

namespace {

constexpr const char* kClass = "CConstCtrl_TAVELMH";
constexpr int kPaths = 4;
constexpr int kMaxRacks = 10;
constexpr int kMinFirstRack = 3;
constexpr int kControllerUnits = 3;
constexpr int kOtherUnits = 2;       // any kind the model does not know, in the rack checks
constexpr int kMaxBoxesPerPath = 10;

// Row, U, drive slots (a KVC: per half), size class for Get_Enable_RackPoint.
constexpr BoxKind kKinds[] = {
    {BOX_KVQ, 2, 24, 1}, {BOX_KVB, 2, 12, 1}, {BOX_KVC, 4, 24, 0}, {BOX_KVD, 5, 84, 2}, {BOX_KVE, 2, 12, 1},
};
const BoxKind& kindOf(int row)
{
    for (const BoxKind& k : kKinds)
        if (k.Row == row) return k;
    throw std::logic_error("kind not in the TAVEL MH table");
}

// The generator and its dry run place the kinds in this order.
struct Placing {
    int Row;
    int Count;
};

constexpr SlotLimitRule kArrayRule{960, 5, 12, 0, true};   // twelve KVD boxes may end over the limit
constexpr SlotLimitRule kPathRule{240, 6, 3, 252, true};   // three KVD boxes fill a path exactly

} // namespace

const std::string& CConstCtrl_TAVELMH::Controller() const
{
    return ControllerName(kControllerRow);
}

void CConstCtrl_TAVELMH::AddRackDefault()
{
    AddRackDefault_N(kMaxRacks);
}

void CConstCtrl_TAVELMH::Create_LP_Data_Default(std::string serialNo)
{
    guarded(kClass, "Create_LP_Data_Default", [&] {
        std::vector<ConstData> records;
        records.push_back({Controller(), "", serialNo, "", kOffPath, kOffPath, 0, 0});
        // The first kind of this model the ini file shows; never one it does not use.
        const std::string kind = DefaultKindName(kKinds);
        if (kind == BoxName(BOX_KVC)) {
            records.push_back({kind, formatUnitId(0), "", kHalfA, 0, 0, 0, 1});
            records.push_back({kind, formatUnitId(0), "", kHalfB, 1, 0, 0, 1});
        } else if (!kind.empty()) {
            records.push_back({kind, formatUnitId(0), "", "", 0, 0, 0, 1});
        }
        for (const ConstData& r : records) {
            m_ConstData.push_back(r);
            m_DefaultConstData.push_back(r);
        }
    });
}

void CConstCtrl_TAVELMH::GetRackLimits(int& maxRacks, int& maxSize)
{
    maxRacks = kMaxRacks;
    maxSize = kMaxRackSize;
}

int CConstCtrl_TAVELMH::CheckRackUnitSize(int rackIndex, int size)
{
    return CheckRackUnitSize_Min(rackIndex, size, kMinFirstRack);
}

int CConstCtrl_TAVELMH::AddRack(int rackNo, int unitSize)
{
    return AddRack_Max(rackNo, unitSize, kMaxRacks);
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_TAVELMH::CheckBoxCount(int kvq, int kvb, int kvc, int kvd, int kve)
{
    if (kvb > 40) return 1;
    if (kvq > 40) return 2;
    if (kvc > 20) return 3;
    if (kvd > 12) return 51;
    if (kve > 40) return 55;
    int total = kvq + kvb + 2 * kvc + kvd + kve;
    if (m_KVC_a_Flag == 1) --total;   // a half "a" was counted as a whole box
    if (total > 40) return 4;
    if (total <= 0) return 7;
    return 0;
}

int CConstCtrl_TAVELMH::Check_Enable_Set_Rack(int kvq, int kvb, int kvc, int kvd, int kve)
{
    int spot = 0;
    return guarded(kClass, "Check_Enable_Set_Rack", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        const Placing order[] = {{BOX_KVE, kve}, {BOX_KVD, kvd}, {BOX_KVC, kvc}, {BOX_KVQ, kvq}, {BOX_KVB, kvb}};
        int rack = 0, pos = 0, used = kControllerUnits;
        for (const Placing& p : order) {
            ++spot;
            for (int n = 0; n < p.Count; ++n)
                if (Enable_RackPoint(rack, pos, used, kindOf(p.Row).RackUnits) != 0) return 18;
        }
        return 0;
    });
}

int CConstCtrl_TAVELMH::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(kClass, "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE)) return r;
        if (int r = Check_Enable_Set_Rack(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE)) return r;
        return Create_LP_Data_Base(c);
    });
}

int CConstCtrl_TAVELMH::Create_LP_Data_Base(const BoxCounts& c)
{
    return guarded(kClass, "Create_LP_Data_Base", [&] {
        int result = Create_LP_Data_Base_Normal(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE);
        if (result == 0) result = Check_Logical_Data();
        if (result == 0) {
            Create_UnitID_for_Logical();
            return 0;
        }
        Delete_Logical_Data();
        Delete_Physical_Data();
        return result;
    });
}

int CConstCtrl_TAVELMH::Create_LP_Data_Base_Normal(int kvq, int kvb, int kvc, int kvd, int kve)
{
    int spot = 0;
    return guarded(kClass, "Create_LP_Data_Base_Normal", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        const std::string serial = Get_BaseUnit_SerialNo();
        Delete_Logical_Data();
        Delete_Physical_Data();
        spot = 2;
        Append({Controller(), "", serial, "", kOffPath, kOffPath, 0, 0});
        int rack = 0, pos = 1, used = kControllerUnits;
        Slot cursor;
        auto placeAtCursor = [&](const std::string& kind, const char* half) {
            Append({kind, "", "", half, cursor.Path, cursor.Height, rack, pos});
            cursor = nextSlot(cursor, kPaths);
        };
        spot = 3;
        const Placing order[] = {{BOX_KVE, kve}, {BOX_KVD, kvd}, {BOX_KVC, kvc}, {BOX_KVQ, kvq}, {BOX_KVB, kvb}};
        for (const Placing& p : order) {
            const BoxKind& k = kindOf(p.Row);
            for (int n = 0; n < p.Count; ++n) {
                if (Get_Enable_RackPoint(rack, pos, used, k.SizeClass) != 0) return 18;
                if (p.Row == BOX_KVC) {
                    placeAtCursor(BoxName(p.Row), kHalfA);
                    placeAtCursor(BoxName(p.Row), kHalfB);
                } else {
                    placeAtCursor(BoxName(p.Row), "");
                }
                ++pos;
            }
        }
        return 0;
    });
}

int CConstCtrl_TAVELMH::Get_Enable_RackPoint(int& rack, int& pos, int& used, int sizeClass)
{
    const int units = sizeClass == 0 ? 4 : sizeClass == 2 ? 5 : 2;
    return Enable_RackPoint(rack, pos, used, units);
}

// ---------------------------------------------------------------- checks

int CConstCtrl_TAVELMH::Check_Exist_BaseUnit()
{
    return Exist_BaseUnit_OffPath(Controller());
}

bool CConstCtrl_TAVELMH::HasLogicalPartner(int path, int height)
{
    const ConstData& rec = RecordAt(Search_Logical_Data(path, height));
    if (!IsKind(rec, BOX_KVC) || rec.IsLoneHalf()) return true;
    return Search_Logical_Data_KVC(path, height, rec.KvcHalf == kHalfA ? 0 : 1) != -1;
}

int CConstCtrl_TAVELMH::CheckLogicalPartners()
{
    for (int h = 0; h < kHeights; ++h)
        for (int p = 0; p < kPaths; ++p)
            if (Search_Logical_Data(p, h) != -1 && !HasLogicalPartner(p, h)) return 99;
    return 0;
}

int CConstCtrl_TAVELMH::Check_Logical_Data()
{
    int i = 0, j = 0;
    return guarded(kClass, "Check_Logical_Data", [&] { return traceValues(" i=%d j=%d", i, j); }, [&] {
        if (Check_Exist_BaseUnit() != 0) return 25;
        int count[BOX_ROW_COUNT] = {};
        for (j = 0; j < kHeights; ++j)
            for (i = 0; i < kPaths; ++i) {
                const int found = Search_Logical_Data(i, j);
                if (found == -1) continue;
                // A missing partner ends the walk before the boxes after it are
                // counted, so a half "a" beyond it sets no flag.
                if (!HasLogicalPartner(i, j)) return 99;
                const BoxKind* k = FindKind(RecordAt(found), kKinds);
                if (!k) continue;
                if (k->Row == BOX_KVC && RecordAt(found).IsLoneHalf()) {
                    count[BOX_KVC] += 2;   // its second half is missing on this side
                    m_KVC_a_Flag = 1;
                } else {
                    ++count[k->Row];
                }
            }
        if (Check_KVD_after_cnt() != 0) return 54;
        const int r = CheckBoxCount(count[BOX_KVQ], count[BOX_KVB], count[BOX_KVC] / 2, count[BOX_KVD], count[BOX_KVE]);
        if (r == 7) return 28;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return 48;
        if (int s = Check_Drive_Num_Array_slot()) return s;
        Check_Logical_Data_Blue();
        if (int s = Check_Logical_Data_Path()) return s;
        if (int s = Check_Drive_Num_Path_slot()) return s;
        return CheckRackFitLogical();
    });
}

// The logical side packed into the racks in logical order, the controller first.
int CConstCtrl_TAVELMH::CheckRackFitLogical()
{
    int rack = 0, used = kControllerUnits;
    for (int h = 0; h < kHeights; ++h)
        for (int p = 0; p < kPaths; ++p) {
            const int i = Search_Logical_Data(p, h);
            if (i == -1) continue;
            const ConstData& rec = RecordAt(i);
            int units = kOtherUnits;
            if (IsKind(rec, BOX_KVC)) {
                if (rec.KvcHalf == kHalfA && Search_Logical_Data_KVC(p, h, 0) == -1) return 99;
                units = rec.IsFirstHalf() ? kindOf(BOX_KVC).RackUnits : 0;
            } else if (const BoxKind* k = FindKind(rec, kKinds)) {
                units = k->RackUnits;
            }
            used += units;
            while (GetRackUnitSize(rack) < used) {
                if (++rack >= GetRackCount()) return 18;
                used = units;
            }
        }
    return 0;
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Phy()
{
    int i = 0, j = 0;
    return guarded(kClass, "Check_Logical_Data_Phy", [&] { return traceValues(" i=%d j=%d", i, j); }, [&] {
        if (Check_Exist_BaseUnit() != 0) return 25;
        if (Check_KVD_after_cnt() != 0) return 54;
        if (Check_1Path_Box_Max() != 0) return 48;
        if (int r = CheckLogicalPartners()) return r;
        if (int r = Check_Drive_Num_Array_slot()) return r;
        if (int r = Check_Drive_Num_Path_slot()) return r;
        Check_Logical_Data_Blue();
        return 0;
    });
}

int CConstCtrl_TAVELMH::Check_Physical_Data()
{
    int spot = 0, i = 0, j = 0;
    return guarded(kClass, "Check_Physical_Data",
        [&] { return traceValues(" SpotCode=%d i=%d j=%d", spot, i, j); },
        [&] {
            spot = 1;
            const int exist = Check_Exist_BaseUnit();
            if (exist == 33 || exist == 47) return exist;
            if (exist != 0) return 25;
            spot = 2;
            int count[BOX_ROW_COUNT] = {};
            for (const ConstData& rec : m_ConstData)
                if (const BoxKind* k = FindKind(rec, kKinds)) {
                    // A half "a" is a whole box here too: counted as two halves, as the
                    // logical check counts it, so a side the logical check accepted is
                    // not refused once derived (one "a" alone would give 28).
                    count[k->Row] += k->Row == BOX_KVC && rec.IsLoneHalf() ? 2 : 1;
                }
            const int r = CheckBoxCount(count[BOX_KVQ], count[BOX_KVB], count[BOX_KVC] / 2, count[BOX_KVD], count[BOX_KVE]);
            if (r == 7) return 28;
            if (r != 0) return r;
            spot = 3;
            return CheckRackFitPhysical();
        });
}

// Each rack from its highest occupied position down: an empty position below
// it still takes 2 U.
int CConstCtrl_TAVELMH::CheckRackFitPhysical()
{
    for (int r = 0; r < GetRackCount(); ++r) {
        int units = 0;
        bool occupied = false;
        for (int pos = kPositions - 1; pos >= 0; --pos) {
            const int i = Search_Physical_Data(r, pos);
            if (i == -1) {
                if (occupied) units += kOtherUnits;
                continue;
            }
            occupied = true;
            const ConstData& rec = RecordAt(i);
            const BoxKind* k = FindKind(rec, kKinds);
            units += rec.Kind == Controller() ? kControllerUnits : k ? k->RackUnits : kOtherUnits;
        }
        if (units > GetRackUnitSize(r)) return 18;
    }
    return 0;
}

int CConstCtrl_TAVELMH::Check_1Path_Box_Max()
{
    return Path_Box_Max(kKinds, kMaxBoxesPerPath);
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Path()
{
    return Path_Balance(1);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_Array_slot()
{
    return Mark_Array_Slot(kKinds, kArrayRule);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_Path_slot()
{
    return Mark_Path_Slot(kKinds, kPathRule);
}

int CConstCtrl_TAVELMH::Check_Drive_Num_1Path()
{
    int path = 0, height = 0;
    return guarded(kClass, "Check_Drive_Num_1Path", [&] { return traceValues(" path=%d height=%d", path, height); }, [&] {
        static constexpr BoxKind kCounted[] = {kKinds[0], kKinds[1], kKinds[2]};   // KVQ, KVB, KVC
        for (path = 0; path < kPaths; ++path) {
            int slots = 0;
            for (height = 0; height < kHeights; ++height) {
                const int i = Search_Logical_Data(path, height);
                if (const BoxKind* k = i == -1 ? nullptr : FindKind(RecordAt(i), kCounted)) slots += k->Slots;
            }
            if (slots > kPathRule.Limit) return 6;
        }
        return 0;
    });
}

int CConstCtrl_TAVELMH::Check_Logical_Data_Blue()
{
    Mark_HalfA();
    return 0;
}

void CConstCtrl_TAVELMH::ClearSelectMark()
{
    for (OverMark& m : m_Marks.Over) m = OverMark{};
}

// ---------------------------------------------------------------- derivations

int CConstCtrl_TAVELMH::Create_Logical_Data()
{
    int spot = 0, i = 0, j = 0;
    return guarded(kClass, "Create_Logical_Data",
        [&] { return traceValues(" SpotCode=%d i=%d j=%d", spot, i, j); },
        [&] {
            if (m_CtlOnlyFlag == 1) {
                // Turning to logical editing: only the controller gets its place back.
                spot = 1;
                for (j = 0; j < kPositions; ++j) {
                    const int found = Search_Physical_Data(0, j);
                    if (found != -1 && RecordAt(found).Kind == Controller()) {
                        ReplaceAt(found, {Controller(), "", "", "", kOffPath, kOffPath, 0, j});
                        return 0;
                    }
                }
                InsertAt(0, {Controller(), "", "", "", kOffPath, kOffPath, 0, 0});
                return 0;
            }
            spot = 2;
            int path = 0, height = 0;
            for (i = 0; i < GetRackCount(); ++i)
                for (j = 0; j < kPositions; ++j) {
                    const int found = Search_Physical_Data(i, j);
                    if (found == -1) continue;
                    const ConstData old = RecordAt(found);
                    ConstData copy = old;
                    if (old.Kind == Controller()) {
                        copy.L_PathNo = copy.L_Height = kOffPath;
                        ReplaceAt(found, copy);
                        path = 0;   // the next box starts the current height
                        continue;
                    }
                    copy.L_PathNo = path;
                    copy.L_Height = height;
                    if (old.IsKvcHalf()) {
                        if (int r = Create_Logical_Data_KVC(found, path, height, copy, old)) return r;
                        continue;
                    }
                    ReplaceAt(found, copy);
                    const Slot next = nextSlot({path, height}, kPaths);
                    path = next.Path;
                    height = next.Height;
                }
            return 0;
        });
}

void CConstCtrl_TAVELMH::Create_Physical_Data()
{
    int spot = 0;
    guarded(kClass, "Create_Physical_Data", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        int rack = 0, pos = 0, used = kControllerUnits;
        const int ctl = Search_Logical_Data(kOffPath, kOffPath);
        if (ctl != -1) {
            ConstData copy = RecordAt(ctl);
            copy.P_RackNo = 0;
            copy.P_Height = 0;
            ReplaceAt(ctl, copy);
            pos = 1;
        }
        spot = 2;
        int firstRack = rack, firstPos = pos;
        bool noRoom = false;
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < kPaths; ++p) {
                const int i = Search_Logical_Data(p, h);
                if (i == -1) return;
                ConstData copy = RecordAt(i);
                if (noRoom) {
                    // Never a rack that does not exist: what does not fit stays unplaced.
                    copy.P_RackNo = copy.P_Height = -1;
                    ReplaceAt(i, copy);
                    continue;
                }
                if (copy.IsKvcHalf() && !copy.IsFirstHalf()) {
                    // The second half shares its first half's place and takes no units.
                    copy.P_RackNo = firstRack;
                    copy.P_Height = firstPos;
                    ReplaceAt(i, copy);
                    continue;
                }
                const BoxKind* k = FindKind(copy, kKinds);
                const int units = copy.IsKvcHalf() ? kindOf(BOX_KVC).RackUnits : k && k->Row == BOX_KVD ? k->RackUnits : kOtherUnits;
                if (used + units > GetRackUnitSize(rack)) {
                    do {
                        ++rack;
                    } while (rack < GetRackCount() && GetRackUnitSize(rack) < units);
                    if (rack >= GetRackCount()) {
                        noRoom = true;
                        copy.P_RackNo = copy.P_Height = -1;
                        ReplaceAt(i, copy);
                        continue;
                    }
                    pos = 0;
                    used = units;
                } else {
                    used += units;
                }
                if (copy.IsKvcHalf()) {
                    firstRack = rack;
                    firstPos = pos;
                }
                copy.P_RackNo = rack;
                copy.P_Height = pos++;
                ReplaceAt(i, copy);
            }
    });
}

void CConstCtrl_TAVELMH::Create_UnitID_for_Physical()
{
    const std::string ctl = Controller();
    Physical_Numbering(kClass, &ctl, 1 + SlotMarks::kPaths);
}

// ---------------------------------------------------------------- the rest

int CConstCtrl_TAVELMH::GetSelectKindSet(int x, int height, int physical, std::string)
{
    if (physical != 1 || x != 0) return 7;
    for (int pos = 0; pos < kPositions; ++pos) {
        const int i = Search_Physical_Data(0, pos);
        if (i == -1) continue;
        if (RecordAt(i).Kind == Controller()) return pos == height ? 2 : 7;
        if (pos == height) return 7;
    }
    return 2;
}

void CConstCtrl_TAVELMH::Set_UnitNameSettings(CUnitNameSettings settings)
{
    m_UnitNameSettings = std::move(settings);
}

std::string CConstCtrl_TAVELMH::Get_BaseUnit_SerialNo()
{
    return BaseUnit_SerialNo_OffPath(Controller());
}

void CConstCtrl_TAVELMH::Backup_BaseUnit(std::vector<ConstData>& array)
{
    Backup_BaseUnit_OffPath(array);
}

int CConstCtrl_TAVELMH::GetENC_CableNum(int path)
{
    return Cable_Path(path);
}

int CConstCtrl_TAVELMH::GetENC_CableNum_CTL(int)
{
    return Cable_Ctl();
}

int CConstCtrl_TAVELMH::GetENC_BetweenRack(int)
{
    return Cable_BetweenRack();
}

int CConstCtrl_TAVELMH::GetENC_SelectDrive_Cable_Rack(int rack, int pos, int)
{
    return Cable_SelectDrive(rack, pos, Controller(), true);
}

int CConstCtrl_TAVELMH::GetENC_SelectDrive_Cable_Path(int rack, int pos, int)
{
    return Cable_SelectDrive(rack, pos, Controller(), false);
}

int CConstCtrl_TAVELMH::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return Cable_RackSub(path, height, rack);
}

int CConstCtrl_TAVELMH::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return Cable_PathSub(path, height);
}
