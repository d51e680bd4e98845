// Steps that several model classes share with their own values: racks, the
// controller off the paths, path balance, the marking drive-slot checks and
// the cable counts. Each traces under the calling model's class name.
#include <algorithm>

#include "model/const_ctrl_base.h"
#include "model/model_guard.h"

namespace model {

void CConstCtrl_Base::AddRackDefault_N(int count)
{
    guarded(ClassName(), "AddRackDefault", [&] {
        for (int r = 0; r < count; ++r) {
            m_RackData.push_back({r, m_MaxRackSize});
            m_DefaultRackData.push_back({r, m_MaxRackSize});
        }
    });
}

int CConstCtrl_Base::AddRack_Max(int rackNo, int unitSize, int maxRacks)
{
    return guarded(ClassName(), "AddRack",
        [&] { return traceValues(" rackno=%d unitsize=%d", rackNo, unitSize); },
        [&] {
            if (GetRackCount() >= maxRacks) return 1;
            m_RackData.push_back({rackNo, unitSize});
            return 0;
        });
}

int CConstCtrl_Base::CheckRackUnitSize_Min(int rackIndex, int size, int minFirstRack) const
{
    if (size > m_MaxRackSize) return 1;
    if (rackIndex == 0 && size < minFirstRack) return 2;
    return 0;
}

int CConstCtrl_Base::Enable_RackPoint(int& rack, int& pos, int& used, int boxUnits) const
{
    int spot = 0;
    return guarded(ClassName(), "Get_Enable_RackPoint", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        while (rack < GetRackCount()) {
            if (used + boxUnits <= GetRackUnitSize(rack)) {
                used += boxUnits;
                return 0;
            }
            ++rack;
            pos = 0;
            used = 0;
        }
        return -1;
    });
}

int CConstCtrl_Base::Exist_BaseUnit_OffPath(const std::string& ctlName) const
{
    return Exist_BaseUnit_At(ctlName, {kOffPath, kOffPath});
}

int CConstCtrl_Base::Exist_BaseUnit_At(const std::string& ctlName, Slot ctlPlace) const
{
    int spot = 0;
    return guarded(ClassName(), "Check_Exist_BaseUnit", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        if (m_ConstData.empty()) return 1;
        spot = 2;
        const int atCtlPlace = FindLogical(ctlPlace);
        if (atCtlPlace != -1) return RecordAt(atCtlPlace).Kind == ctlName ? 0 : 1;
        spot = 3;
        // A second controller is told before a drive box below the first one.
        bool ctlSeen = false, boxBelow = false;
        for (int pos = 0; pos < kPositions; ++pos) {
            const int i = Search_Physical_Data(0, pos);
            if (i == -1) continue;
            if (RecordAt(i).Kind != ctlName) {
                boxBelow = true;
                continue;
            }
            if (ctlSeen) return 33;
            if (boxBelow) return 47;
            ctlSeen = true;
        }
        return ctlSeen ? 0 : 1;
    });
}

std::string CConstCtrl_Base::BaseUnit_SerialNo_OffPath(const std::string& ctlName) const
{
    return BaseUnit_SerialNo_At(ctlName, {kOffPath, kOffPath});
}

std::string CConstCtrl_Base::BaseUnit_SerialNo_At(const std::string& ctlName, Slot ctlPlace) const
{
    int spot = 0;
    return guarded(ClassName(), "Get_BaseUnit_SerialNo", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        const int i = FindLogical(ctlPlace);
        if (i != -1) return RecordAt(i).Kind == ctlName ? RecordAt(i).SerialNo : std::string();
        spot = 2;
        const int j = Search_BaseUnit_By_Physical_Data(ctlName);
        return j != -1 ? RecordAt(j).SerialNo : std::string();
    });
}

void CConstCtrl_Base::Backup_BaseUnit_OffPath(std::vector<ConstData>& array) const
{
    guarded(ClassName(), "Backup_BaseUnit", [&] {
        const int i = Search_Logical_Data(kOffPath, kOffPath);
        if (i != -1) array.push_back(RecordAt(i));
    });
}

int CConstCtrl_Base::Path_Balance(int uncounted)
{
    int spot = 0;
    return guarded(ClassName(), "Check_Logical_Data_Path", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        const int paths = std::min(GetPathCount(), SlotMarks::kPaths);
        int onPath[SlotMarks::kPaths] = {};
        for (int p = 0; p < paths; ++p)
            for (int h = 0; h < kHeights; ++h)
                if (Search_Logical_Data(p, h) != -1) ++onPath[p];
        spot = 2;
        for (int p = 0; p + 1 < paths; ++p)
            if (onPath[p] < onPath[p + 1]) return 8 + p;
        for (int p = 0; p + 1 < paths; ++p)
            if (onPath[p + 1] + 1 < onPath[p]) return 11 + p;
        spot = 3;
        const int expected = static_cast<int>(m_ConstData.size()) - uncounted;
        int counted = 0;
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < paths; ++p) {
                if (Search_Logical_Data(p, h) != -1) {
                    ++counted;
                    continue;
                }
                return counted == expected ? 0 : 14 + p;
            }
        return 0;
    });
}

int CConstCtrl_Base::Path_Box_Max(std::span<const BoxKind> kinds, int limit)
{
    int i = 0, j = 0;
    return guarded(ClassName(), "Check_1Path_Box_Max", [&] { return traceValues(" i=%d j=%d", i, j); }, [&] {
        const int paths = GetPathCount();
        for (i = 0; i < paths; ++i) {
            int boxes = 0;
            for (j = 0; j < kHeights; ++j) {
                const int found = Search_Logical_Data(i, j);
                if (found != -1 && FindKind(RecordAt(found), kinds) && ++boxes > limit) return 48;
            }
        }
        return 0;
    });
}

void CConstCtrl_Base::Mark_HalfA()
{
    guarded(ClassName(), "Check_Logical_Data_Blue", [&] {
        m_Marks.HalfA = {};
        m_Marks.HalfAPartnerCellId = 0;
        m_Marks.HalfAPhysiCellId = 0;
        const int paths = GetPathCount();
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < paths; ++p) {
                const int i = Search_Logical_Data(p, h);
                if (i == -1 || !RecordAt(i).IsLoneHalf()) continue;
                m_Marks.HalfA = {p, h};
                const Slot next = nextSlot({p, h}, paths);
                m_Marks.HalfAPartnerCellId = LogiCellId(next.Path, next.Height);
            }
    });
}

namespace {

// One run of a marking check over a sequence of boxes: the box that passes the
// limit is marked, and nothing counted may follow it or a box that fills it exactly.
struct LimitWalk {
    const SlotLimitRule& rule;
    int limit = rule.Limit;
    int sum = 0, boxes = 0, kvdRun = 0;
    bool marked = false, full = false;

    enum class Step { Counted, Marked, Follows, KvdRefused };

    Step add(const BoxKind& k)
    {
        if (marked || full) return Step::Follows;
        const bool kvd = k.Row == BOX_KVD;
        ++boxes;
        if (kvd && kvdRun == boxes - 1) ++kvdRun;
        sum += k.Slots;
        if (sum > limit && kvd) {
            if (rule.KvdRunLength == 0 || boxes != rule.KvdRunLength || kvdRun != boxes) return Step::KvdRefused;
            if (rule.KvdLimit != 0) limit = rule.KvdLimit;
        }
        if (sum > limit) {
            marked = true;
            return Step::Marked;
        }
        if (sum == limit) full = true;
        return Step::Counted;
    }

    // Feeds one box; the check's result when it ends here, else -1.
    template <class Restore, class OnMark>
    int feed(const BoxKind& k, Restore&& restore, OnMark&& onMark)
    {
        switch (add(k)) {
        case Step::Follows:
            return restore();
        case Step::KvdRefused:
            return rule.RestoreOnKvdRefusal ? restore() : rule.ResultCode;
        case Step::Marked:
            onMark();
            break;
        case Step::Counted:
            break;
        }
        return -1;
    }
};

} // namespace

int CConstCtrl_Base::Mark_Array_Slot(std::span<const BoxKind> kinds, const SlotLimitRule& rule)
{
    return guarded(ClassName(), "Check_Drive_Num_Array_slot", [&] {
        SlotMarks& m = m_Marks;
        const SlotMarks kept = m;
        auto restore = [&] {
            m.ArraySlotTotal = kept.ArraySlotTotal;
            m.ArraySlotOver = kept.ArraySlotOver;
            std::copy(std::begin(kept.ArrayOverPerPath), std::end(kept.ArrayOverPerPath), m.ArrayOverPerPath);
            m.Array().Place = kept.Over[SlotMarks::kArray].Place;
            m.Array().PhysiCellId = kept.Over[SlotMarks::kArray].PhysiCellId;
            m.Array().LogiCellId = LogiCellIdOrZero(m.Array().Place);
            return rule.ResultCode;
        };
        m.ArraySlotTotal = m.ArraySlotOver = 0;
        std::fill(std::begin(m.ArrayOverPerPath), std::end(m.ArrayOverPerPath), 0);
        m.Array().Place = {};
        m.Array().LogiCellId = m.Array().PhysiCellId = 0;

        const int paths = GetPathCount();
        LimitWalk walk{rule};
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < paths; ++p) {
                const int i = Search_Logical_Data(p, h);
                const BoxKind* k = i == -1 ? nullptr : FindKind(RecordAt(i), kinds);
                if (!k) continue;
                const int result = walk.feed(*k, restore, [&] {
                    m.Array().Place = {p, h};
                    m.Array().LogiCellId = LogiCellId(p, h);
                    m.ArraySlotTotal = walk.limit;
                    m.ArraySlotOver = walk.sum - walk.limit;
                    if (p < SlotMarks::kPaths) m.ArrayOverPerPath[p] = m.ArraySlotOver;
                });
                if (result != -1) return result;
            }
        if (!walk.marked) m.ArraySlotTotal = walk.sum;
        return 0;
    });
}

int CConstCtrl_Base::Mark_Path_Slot(std::span<const BoxKind> kinds, const SlotLimitRule& rule)
{
    int path = 0, height = 0;
    return guarded(ClassName(), "Check_Drive_Num_Path_slot",
        [&] { return traceValues(" path=%d height=%d", path, height); },
        [&] {
            SlotMarks& m = m_Marks;
            const SlotMarks kept = m;
            const int paths = std::min(GetPathCount(), SlotMarks::kPaths);
            auto restore = [&] {
                for (int p = 0; p < SlotMarks::kPaths; ++p) {
                    m.Path(p).Place = kept.Over[1 + p].Place;
                    m.Path(p).PhysiCellId = kept.Over[1 + p].PhysiCellId;
                    m.Path(p).LogiCellId = LogiCellIdOrZero(m.Path(p).Place);
                    m.PathUsable[p] = kept.PathUsable[p];
                    m.PathOver[p] = kept.PathOver[p];
                }
                return rule.ResultCode;
            };
            for (int p = 0; p < SlotMarks::kPaths; ++p) {
                m.Path(p).Place = {};
                m.Path(p).LogiCellId = m.Path(p).PhysiCellId = 0;
                m.PathUsable[p] = m.PathOver[p] = 0;
            }
            for (path = 0; path < paths; ++path) {
                LimitWalk walk{rule};
                for (height = 0; height < kHeights; ++height) {
                    const int i = Search_Logical_Data(path, height);
                    const BoxKind* k = i == -1 ? nullptr : FindKind(RecordAt(i), kinds);
                    if (!k) continue;
                    const int result = walk.feed(*k, restore, [&] {
                        m.Path(path).Place = {path, height};
                        m.Path(path).LogiCellId = LogiCellId(path, height);
                        m.PathUsable[path] = walk.limit;
                        m.PathOver[path] = walk.sum - walk.limit;
                    });
                    if (result != -1) return result;
                }
                if (!walk.marked) m.PathUsable[path] = walk.sum;
            }
            return 0;
        });
}

// ---------------------------------------------------------------- cable counts
// Walking a path means heights 0, 1, 2 ... up to the first empty height.

int CConstCtrl_Base::Cable_Path(int path)
{
    int height = 0;
    return guarded(ClassName(), "GetENC_CableNum", [&] { return traceValues(" pathno=%d path=%d", path, height); }, [&] {
        while (height < kHeights && Search_Logical_Data(path, height) != -1) ++height;
        return 2 * height;
    });
}

int CConstCtrl_Base::Cable_Ctl(int firstPath, int endPath)
{
    int path = 0, height = 0;
    return guarded(ClassName(), "GetENC_CableNum_CTL", [&] { return traceValues(" pathno=%d height=%d", path, height); }, [&] {
        const int paths = endPath < 0 ? GetPathCount() : endPath;
        int boxes = 0;
        for (height = 0; height < kHeights; ++height)
            for (path = firstPath; path < paths; ++path) {
                if (Search_Logical_Data(path, height) == -1) return boxes;
                ++boxes;
            }
        return boxes;
    });
}

int CConstCtrl_Base::Cable_BetweenRack()
{
    int path = 0, height = 0;
    return guarded(ClassName(), "GetENC_BetweenRack", [&] { return traceValues(" pathno=%d height=%d", path, height); }, [&] {
        const int paths = GetPathCount();
        int changes = 0;
        for (path = 0; path < paths; ++path) {
            int previousRack = 0;
            for (height = 0; height < kHeights; ++height) {
                const int i = Search_Logical_Data(path, height);
                if (i == -1) break;
                if (RecordAt(i).P_RackNo != previousRack) ++changes;
                previousRack = RecordAt(i).P_RackNo;
            }
        }
        return 2 * changes;
    });
}

int CConstCtrl_Base::Cable_PathSub(int path, int height)
{
    int spot = 0;
    return guarded(ClassName(), "Get_SelDrive_CablePath_Sub",
        [&] { return traceValues(" SpotCode=%d pathno=%d height=%d", spot, path, height); },
        [&] {
            spot = 1;
            // At height 0 the cable comes from the controller box.
            int cables = height == 0 || Search_Logical_Data(path, height - 1) != -1 ? 2 : 0;
            spot = 2;
            if (Search_Logical_Data(path, height + 1) != -1) cables += 2;
            return cables;
        });
}

int CConstCtrl_Base::Cable_RackSub(int path, int height, int rack)
{
    int spot = 0;
    return guarded(ClassName(), "Get_SelDrive_CableRack_Sub",
        [&] { return traceValues(" SpotCode=%d pathno=%d height=%d rackno=%d", spot, path, height, rack); },
        [&] {
            spot = 1;
            int cables = 0;
            if (height == 0) {
                if (rack != 0) cables = 2;
            } else {
                const int below = Search_Logical_Data(path, height - 1);
                if (below != -1 && RecordAt(below).P_RackNo != rack) cables = 2;
            }
            spot = 2;
            const int above = Search_Logical_Data(path, height + 1);
            if (above != -1 && RecordAt(above).P_RackNo != rack) cables += 2;
            return cables;
        });
}

int CConstCtrl_Base::Cable_SelectDrive(int rack, int pos, const std::string& ctlName, bool rackCount)
{
    int spot = 0;
    return guarded(ClassName(), rackCount ? "GetENC_SelectDrive_Cable_Rack" : "GetENC_SelectDrive_Cable_Path",
        [&] { return traceValues(" SpotCode=%d rackno=%d height=%d", spot, rack, pos); },
        [&] {
            // The wiring views ask with (-1, -1) to clear their display: no box there.
            if (rack < 0 || pos < 0) return 0;
            spot = 1;
            const int i = Search_Physical_Data(rack, pos);
            if (i == -1) return 0;
            const ConstData rec = RecordAt(i);
            auto sub = [&](int p, int h) {
                return rackCount ? Get_SelDrive_CableRack_Sub(p, h, rack) : Get_SelDrive_CablePath_Sub(p, h);
            };
            spot = 2;
            if (rec.Kind == ctlName) {
                int cables = 0;
                for (int p = 0; p < GetPathCount(); ++p) {
                    const int first = Search_Logical_Data(p, 0);
                    if (first != -1 && (!rackCount || RecordAt(first).P_RackNo != rack)) cables += 2;
                }
                return cables;
            }
            spot = 3;
            int cables = sub(rec.L_PathNo, rec.L_Height);
            if (rec.IsKvcHalf()) {
                const Slot own{rec.L_PathNo, rec.L_Height};
                const Slot partner = rec.IsFirstHalf() ? nextSlot(own, GetPathCount()) : previousSlot(own, GetPathCount());
                cables += sub(partner.Path, partner.Height);
            }
            return cables;
        });
}

} // namespace model
