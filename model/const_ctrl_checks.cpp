// The checks the models share: counts, path balance, boxes and drive slots per
// path, the marking drive-slot checks, and the racks the boxes fill. Each traces
// under the calling model's class name.
#include "model/const_ctrl_base.h"

#include <algorithm>

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {
namespace {

// Rules on box records, checked by walking the slot grid of paths and heights through
// Search_Logical_Data, where -1 means an empty slot, or the rack positions through
// Search_Physical_Data. The checks return 0 when their rule holds and a result code otherwise. The
// two marking checks push the boxes they count through LimitWalk and leave their findings in
// m_Marks, restoring the earlier marks when a box follows the limit. physicalCheck chains the
// controller test, the counts and the rack room, and each stage runs only if the one before it
// passed.
constexpr const char* BASE = "CConstCtrl_Base";

} // namespace

// Counts, path by path, the boxes standing after the first KVD and refuses more than two. Empty
// slots are passed over, and a further KVD counts like any other box: KVD, box, KVD, box gives
// after = 3 and fails.
int CConstCtrl_Base::Check_KVD_after_cnt()
{
    int i = 0, j = 0;
    return guarded(
        BASE, "Check_KVD_after_cnt", [&] { return traceValues(" i=%d j=%d", i, j); },
        [&] {
            const int paths = GetPathCount();
            for (i = 0; i < paths; ++i) {
                bool kvdSeen = false;
                int after = 0;
                for (j = 0; j < HEIGHTS; ++j) {
                    const int found = Search_Logical_Data(i, j);
                    if (found == -1) continue;
                    if (kvdSeen)
                        ++after;
                    else
                        kvdSeen = isKind(recordAt(found), BOX_KVD);
                }
                if (after > 2) return result::AFTER_KVD_OVER;
            }
            return 0;
        });
}

// Requires boxes dealt evenly across the paths. A path may hold as many boxes as the next one or
// one more, so 3, 2, 2 passes, 2, 3 gives PATH_FEWER + 0 and 4, 2 gives PATH_TWO_MORE + 0. The
// uncounted argument is the number of records the final walk will not meet, such as one placed off
// the paths.
int CConstCtrl_Base::pathBalance(int uncounted)
{
    int spot = 0;
    return guarded(
        className(), "Check_Logical_Data_Path", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const int paths = std::min(GetPathCount(), SlotMarks::PATHS);
            int onPath[SlotMarks::PATHS] = {};
            for (int p = 0; p < paths; ++p)
                for (int h = 0; h < HEIGHTS; ++h)
                    if (Search_Logical_Data(p, h) != -1) ++onPath[p];
            // A reserved origin takes up a slot on path 0 and must weigh in the balance, or path 0
            // would look one box short.
            if (reservedOrigin()) ++onPath[0];
            spot = 2;
            for (int p = 0; p + 1 < paths; ++p)
                if (onPath[p] < onPath[p + 1]) return result::PATH_FEWER + p;
            for (int p = 0; p + 1 < paths; ++p)
                if (onPath[p + 1] + 1 < onPath[p]) return result::PATH_TWO_MORE + p;
            spot = 3;
            const int expected = static_cast<int>(m_ConstData.size()) - uncounted;
            int counted = 0;
            // Comparing neighbours does not prove an even deal: 3, 2, 1 passes both loops above.
            // Here six records with no uncounted ones meet their first empty slot at path 2,
            // height 1, after five boxes, so 5 != 6 gives PATH_GAP + 2.
            for (int h = 0; h < HEIGHTS; ++h)
                for (int p = 0; p < paths; ++p) {
                    if (h == 0 && p == 0 && reservedOrigin()) continue;
                    if (Search_Logical_Data(p, h) != -1) {
                        ++counted;
                        continue;
                    }
                    return counted == expected ? 0 : result::PATH_GAP + p;
                }
            return 0;
        });
}

int CConstCtrl_Base::pathBoxMax(std::span<const BoxKind> kinds, int limit)
{
    return pathBoxMax([&](const ConstData& rec) { return findKind(rec, kinds) ? 1 : 0; }, limit);
}

int CConstCtrl_Base::pathBoxMax(const std::function<int(const ConstData&)>& weight, int limit)
{
    int i = 0, j = 0;
    return guarded(
        className(), "Check_1Path_Box_Max", [&] { return traceValues(" i=%d j=%d", i, j); },
        [&] {
            const int paths = GetPathCount();
            for (i = 0; i < paths; ++i) {
                int boxes = 0;
                for (j = 0; j < HEIGHTS; ++j) {
                    const int found = Search_Logical_Data(i, j);
                    if (found != -1 && (boxes += weight(recordAt(found))) > limit) return result::PATH_BOXES_OVER;
                }
            }
            return 0;
        });
}

// Clears the HalfA marks, then records a lone half's slot and the cell after it, the place where
// generation puts a second half. With no lone half the marks stay cleared.
void CConstCtrl_Base::markHalfA()
{
    guarded(className(), "Check_Logical_Data_Blue", [&] {
        m_Marks.HalfA = {};
        m_Marks.HalfAPartnerCellId = 0;
        m_Marks.HalfAPhysiCellId = 0;
        const int paths = GetPathCount();
        for (int h = 0; h < HEIGHTS; ++h)
            for (int p = 0; p < paths; ++p) {
                const int i = Search_Logical_Data(p, h);
                if (i == -1 || !recordAt(i).IsLoneHalf()) continue;
                // The walk does not stop here, so with several lone halves the last one in
                // height-then-path order stays marked.
                m_Marks.HalfA = {p, h};
                const Slot next = nextSlot({p, h}, paths);
                m_Marks.HalfAPartnerCellId = logiCellId(next.Path, next.Height);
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

    // Adds one box and tells what it did to the sum. With a limit of 24, boxes of 10, 10 and 10
    // slots mark the third with sum 30, while 12 and 12 fill the limit exactly; in either case the
    // next box yields Follows.
    Step add(const BoxKind& k)
    {
        if (marked || full) return Step::Follows;
        const bool kvd = k.Row == BOX_KVD;
        ++boxes;
        if (kvd && kvdRun == boxes - 1) ++kvdRun;
        sum += k.Slots;
        if (sum > limit && kvd) {
            // A KVD that passes the limit is let through only as the last of a leading run of
            // exactly KvdRunLength KVDs. With a length of 2, KVD, KVD is accepted, but another box
            // followed by a KVD leaves kvdRun at 0 and is refused.
            if (rule.KvdRunLength == 0 || boxes != rule.KvdRunLength || kvdRun != boxes) return Step::KvdRefused;
            // The replaced limit holds for the rest of the walk, and the sum is tested against it
            // next, so an accepted KVD can still be marked.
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
        case Step::Follows: return restore();
        case Step::KvdRefused: return rule.RestoreOnKvdRefusal ? restore() : rule.ResultCode;
        case Step::Marked: onMark(); break;
        case Step::Counted: break;
        }
        // -1 tells the caller to go on to the next box, also after a mark, which alone is no
        // failure.
        return -1;
    }
};

// The controller box standing on a path, as the marking checks count it.
BoxKind controllerKind(const SlotLimitRule& rule)
{
    // Row -1 keeps the controller from being taken for a KVD, so it also interrupts a leading KVD
    // run.
    return {-1, 0, rule.ControllerSlots, 0};
}

bool isCountedController(const ConstData& rec, const SlotLimitRule& rule)
{
    return rule.ControllerRow >= 0 && rec.Kind == CtlDispName[rule.ControllerRow];
}

} // namespace

// Runs one LimitWalk over the whole grid, height by height, so the paths share a single limit. A
// box passing the limit is marked and the check still returns 0 if no counted box follows: limit
// 24 and sum 30 leave ArraySlotTotal 24 and ArraySlotOver 6.
int CConstCtrl_Base::markArraySlots(std::span<const BoxKind> kinds, const SlotLimitRule& rule)
{
    return guarded(className(), "Check_Drive_Num_Array_slot", [&] {
        SlotMarks& m = m_Marks;
        const SlotMarks kept = m;
        auto restore = [&] {
            m.ArraySlotTotal = kept.ArraySlotTotal;
            m.ArraySlotOver = kept.ArraySlotOver;
            std::copy(std::begin(kept.ArrayOverPerPath), std::end(kept.ArrayOverPerPath), m.ArrayOverPerPath);
            m.array().Place = kept.Over[SlotMarks::ARRAY].Place;
            m.array().PhysiCellId = kept.Over[SlotMarks::ARRAY].PhysiCellId;
            m.array().LogiCellId = logiCellIdOrZero(m.array().Place);
            if (rule.MirrorPath0) {
                m.PathUsable[0] = kept.PathUsable[0];
                m.PathOver[0] = kept.PathOver[0];
            }
            return rule.ResultCode;
        };
        const int paths = GetPathCount();
        m.ArraySlotTotal = m.ArraySlotOver = 0;
        std::fill(m.ArrayOverPerPath, m.ArrayOverPerPath + std::min(paths, SlotMarks::PATHS), 0);
        m.array().Place = {};
        m.array().LogiCellId = m.array().PhysiCellId = 0;
        if (rule.MirrorPath0) m.PathUsable[0] = m.PathOver[0] = 0;

        const BoxKind ctlKind = controllerKind(rule);
        LimitWalk walk{rule};
        for (int h = 0; h < HEIGHTS; ++h)
            for (int p = 0; p < paths; ++p) {
                const int i = Search_Logical_Data(p, h);
                if (i == -1) continue;
                const BoxKind* k = isCountedController(recordAt(i), rule) ? &ctlKind : findKind(recordAt(i), kinds);
                if (!k) continue;
                const int result = walk.feed(*k, restore, [&] {
                    m.array().Place = {p, h};
                    m.array().LogiCellId = logiCellId(p, h);
                    m.ArraySlotTotal = walk.limit;
                    m.ArraySlotOver = walk.sum - walk.limit;
                    if (rule.OverPerPath && p < SlotMarks::PATHS) m.ArrayOverPerPath[p] = m.ArraySlotOver;
                    if (rule.MirrorPath0) {
                        m.PathUsable[0] = walk.limit;
                        m.PathOver[0] = m.ArraySlotOver;
                    }
                });
                if (result != -1) return result;
            }
        if (!walk.marked) {
            m.ArraySlotTotal = walk.sum;
            if (rule.MirrorPath0) m.PathUsable[0] = walk.sum;
        }
        return 0;
    });
}

// Gives each path its own limit and its own marks. A restore triggered on one path covers all the
// paths handled here, including those already finished in this run.
int CConstCtrl_Base::markPathSlots(std::span<const BoxKind> kinds, const SlotLimitRule& rule)
{
    int path = 0, height = 0;
    return guarded(
        className(), "Check_Drive_Num_Path_slot", [&] { return traceValues(" path=%d height=%d", path, height); },
        [&] {
            SlotMarks& m = m_Marks;
            const SlotMarks kept = m;
            // Only the model's own paths: the marks of the others are never touched.
            const int paths = std::min(GetPathCount(), SlotMarks::PATHS);
            auto restore = [&] {
                for (int p = 0; p < paths; ++p) {
                    m.path(p).Place = kept.Over[1 + p].Place;
                    m.path(p).PhysiCellId = kept.Over[1 + p].PhysiCellId;
                    m.path(p).LogiCellId = logiCellIdOrZero(m.path(p).Place);
                    m.PathUsable[p] = kept.PathUsable[p];
                    m.PathOver[p] = kept.PathOver[p];
                }
                return rule.ResultCode;
            };
            for (int p = 0; p < paths; ++p) {
                m.path(p).Place = {};
                m.path(p).LogiCellId = m.path(p).PhysiCellId = 0;
                m.PathUsable[p] = m.PathOver[p] = 0;
            }
            const BoxKind ctlKind = controllerKind(rule);
            for (path = 0; path < paths; ++path) {
                // A new walk per path starts with sum 0 and the rule's own limit, so a limit
                // replaced on one path does not carry over.
                LimitWalk walk{rule};
                for (height = 0; height < HEIGHTS; ++height) {
                    const int i = Search_Logical_Data(path, height);
                    if (i == -1) continue;
                    const BoxKind* k = isCountedController(recordAt(i), rule) ? &ctlKind : findKind(recordAt(i), kinds);
                    if (!k) continue;
                    const int result = walk.feed(*k, restore, [&] {
                        m.path(path).Place = {path, height};
                        m.path(path).LogiCellId = logiCellId(path, height);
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

// Tests the single limits in list order before the totals, so a kind over its maximum is reported
// even when the total is wrong too. Counts equal to a limit pass.
int CConstCtrl_Base::countLimits(std::initializer_list<CountLimit> limits, int total, int maxTotal, int minTotal)
{
    for (const CountLimit& l : limits)
        if (l.Count > l.Max) return l.Code;
    if (total > maxTotal) return result::TOO_MANY_BOXES;
    if (total < minTotal) return result::NO_DRIVE_BOX;
    return 0;
}

int CConstCtrl_Base::rackFitCounts(const ModelLayout& layout, std::span<const KindCount> order)
{
    int spot = 0;
    return guarded(
        className(), "Check_Enable_Set_Rack", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            int rack = 0, pos = 0, used = layout.CtlUnits;
            for (const KindCount& kc : order) {
                ++spot;
                const BoxKind* k = layout.kind(kc.Row);
                const int units = k ? k->RackUnits : OTHER_KIND_UNITS;
                for (int n = 0; n < kc.Count; ++n)
                    if (nextRackPoint(rack, pos, used, units) != 0) return result::RACK_FULL;
            }
            return 0;
        });
}

// Counts the grid's boxes by row; kinds outside the layout are left out. KVC is counted in halves,
// so one pair and one lone half give 1 + 1 + 2 = 4. On OUT_OF_STEP, count holds only what was seen
// so far.
int CConstCtrl_Base::countLogical(const ModelLayout& layout, int (&count)[BOX_ROW_COUNT], LoneHalves loneHalves)
{
    std::fill(std::begin(count), std::end(count), 0);
    const int paths = GetPathCount();
    for (int h = 0; h < HEIGHTS; ++h)
        for (int p = 0; p < paths; ++p) {
            const int i = Search_Logical_Data(p, h);
            const BoxKind* k = i == -1 ? nullptr : findKind(recordAt(i), layout.Kinds);
            if (!k) continue;
            const ConstData& rec = recordAt(i);
            if (k->Row != BOX_KVC) {
                ++count[k->Row];
            } else if (rec.IsLoneHalf()) {
                count[BOX_KVC] += 2; // its second half is not on this side
                if (loneHalves == LoneHalves::CountAndFlag) m_KVC_a_Flag = 1;
            } else {
                if (Search_Logical_Data_KVC(p, h, rec.KvcHalf == HALF_A ? 0 : 1) == -1) return result::OUT_OF_STEP;
                ++count[BOX_KVC];
            }
        }
    return 0;
}

// Goes through the records themselves rather than rack positions, so where a record stands plays
// no part and halves are not matched with each other.
void CConstCtrl_Base::countPhysical(const ModelLayout& layout, int (&count)[BOX_ROW_COUNT]) const
{
    std::fill(std::begin(count), std::end(count), 0);
    for (const ConstData& rec : m_ConstData)
        if (const BoxKind* k = findKind(rec, layout.Kinds)) {
            // A half "a" is a whole box here too: counted as two halves, as the logical
            // walk counts it, so a side the logical check accepted is not refused once
            // derived (one "a" alone would count as no box at all).
            count[k->Row] += k->Row == BOX_KVC && rec.IsLoneHalf() ? 2 : 1;
        }
}

// Fills the racks in height-then-path order from StartUnits. A box is not split: with a rack of 10
// units, 8 used and a box of 4, 12 does not fit, so the next rack starts with used = 4.
int CConstCtrl_Base::rackFitLogical(const ModelLayout& layout, const RackFitRule& rule)
{
    const int paths = GetPathCount();
    int rack = 0, used = rule.StartUnits;
    for (int h = 0; h < HEIGHTS; ++h)
        for (int p = 0; p < paths; ++p) {
            const int i = Search_Logical_Data(p, h);
            if (i == -1) {
                // With StopAtGap the first empty slot ends the check as a fit, whatever stands
                // beyond it.
                if (rule.StopAtGap) return 0;
                continue;
            }
            const ConstData& rec = recordAt(i);
            const BoxKind* k = findKind(rec, layout.Kinds);
            int units = k ? k->RackUnits : OTHER_KIND_UNITS;
            if (isKind(rec, BOX_KVC) && rec.IsKvcHalf()) {
                if (k && rec.KvcHalf == HALF_A && Search_Logical_Data_KVC(p, h, 0) == -1) return result::OUT_OF_STEP;
                if (!rec.IsFirstHalf()) units = 0; // the box was counted at its first half
            }
            used += units;
            // Repeats until a rack can hold the box alone, so racks smaller than the box are
            // passed over.
            while (GetRackUnitSize(rack) < used) {
                if (++rack >= GetRackCount()) return result::RACK_FULL;
                used = units;
            }
        }
    return 0;
}

// Sums each rack by itself, from the highest position down. Empty positions above the highest box
// are free, while each one below it costs OTHER_KIND_UNITS, so the downward order matters.
int CConstCtrl_Base::rackFitPhysical(const ModelLayout& layout)
{
    const std::string& ctl = controllerName(layout.CtlRow);
    for (int r = 0; r < GetRackCount(); ++r) {
        int units = 0;
        bool occupied = false;
        for (int pos = POSITIONS - 1; pos >= 0; --pos) {
            const int i = Search_Physical_Data(r, pos);
            if (i == -1) {
                if (occupied) units += OTHER_KIND_UNITS; // an empty position below a box still takes room
                continue;
            }
            occupied = true;
            const ConstData& rec = recordAt(i);
            const BoxKind* k = findKind(rec, layout.Kinds);
            units += rec.Kind == ctl ? layout.CtlUnits : k ? k->RackUnits : OTHER_KIND_UNITS;
        }
        if (units > GetRackUnitSize(r)) return result::RACK_FULL;
    }
    return 0;
}

int CConstCtrl_Base::physicalCheck(const ModelLayout& layout,
                                   const std::function<int(const int (&)[BOX_ROW_COUNT])>& countCheck)
{
    int spot = 0;
    return guarded(
        className(), "Check_Physical_Data", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            spot = 1;
            const int exist = Check_Exist_BaseUnit();
            if (exist == result::NOT_HERE || exist == result::BELOW_CONTROLLER) return exist;
            if (exist != 0) return result::NO_CONTROLLER;
            spot = 2;
            int count[BOX_ROW_COUNT];
            countPhysical(layout, count);
            if (const int r = countCheck(count)) return r == result::NO_DRIVE_BOX ? result::NO_DRIVE_BOX_SET : r;
            spot = 3;
            return rackFitPhysical(layout);
        });
}

// Sums a whole path before comparing, and leaves m_Marks alone. Unlike the marking check it
// accepts further boxes after an exact fill, as long as the sum stays within limit.
int CConstCtrl_Base::pathSlotSum(std::span<const BoxKind> kinds, int limit)
{
    int path = 0, height = 0;
    return guarded(
        className(), "Check_Drive_Num_1Path", [&] { return traceValues(" path=%d height=%d", path, height); },
        [&] {
            const int paths = GetPathCount();
            for (path = 0; path < paths; ++path) {
                int slots = 0;
                for (height = 0; height < HEIGHTS; ++height) {
                    const int i = Search_Logical_Data(path, height);
                    if (const BoxKind* k = i == -1 ? nullptr : findKind(recordAt(i), kinds)) slots += k->Slots;
                }
                if (slots > limit) return result::PATH_SLOTS_OVER;
            }
            return 0;
        });
}

// The array check runs only after the path check has returned 0, so the path's code wins.
// ClearsMarks wipes the marks on success and failure alike.
int CConstCtrl_Base::recountPathThenArray(const SlotRecount& step)
{
    int r = Check_Drive_Num_Path_slot();
    if (r == 0) r = Check_Drive_Num_Array_slot();
    if (step.ClearsMarks) ClearSelectMark();
    return r;
}

} // namespace model
