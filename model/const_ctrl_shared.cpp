// Steps that several model classes share with their own values: racks, the
// controller off the paths, path balance, the marking drive-slot checks and
// the cable counts. Each traces under the calling model's class name.
#include <algorithm>

#include "model/const_ctrl_base.h"
#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

// Both lists get the same racks, numbered 0 to count - 1 and each as large as m_MaxRackSize. The
// racks are appended to whatever the lists already hold, so a second call repeats the numbers; a
// count of zero or less adds nothing.
void CConstCtrl_Base::addDefaultRacks(int count)
{
    guarded(className(), "AddRackDefault", [&] {
        for (int r = 0; r < count; ++r) {
            m_RackData.push_back({r, m_MaxRackSize});
            m_DefaultRackData.push_back({r, m_MaxRackSize});
        }
    });
}

// Returns 0 once the rack is stored and 1 when the rack count has already reached maxRacks; with
// maxRacks 3, the third rack goes in and the fourth is refused. Neither the number nor the size is
// checked here, so the caller has to do that first (see checkRackSize).
int CConstCtrl_Base::addRackUpTo(int rackNo, int unitSize, int maxRacks)
{
    return guarded(className(), "AddRack",
        [&] { return traceValues(" rackno=%d unitsize=%d", rackNo, unitSize); },
        [&] {
            if (GetRackCount() >= maxRacks) return 1;
            m_RackData.push_back({rackNo, unitSize});
            return 0;
        });
}

// 1 means the size is above the model's maximum, 2 that the first rack is below its own minimum;
// the maximum is tested first. Racks after the first have no lower bound here.
int CConstCtrl_Base::checkRackSize(int rackIndex, int size, int minFirstRack) const
{
    if (size > m_MaxRackSize) return 1;
    if (rackIndex == 0 && size < minFirstRack) return 2;
    return 0;
}

// Moves the caller's cursor to the first rack, from the current one on, with room for boxUnits.
// Racks already left are not tried again. With two racks of 8 units, used at 6 and a box of 3, 6 +
// 3 exceeds 8, so the cursor becomes rack 1, pos 0, used 3. On success pos is not advanced past
// the box: that is the caller's step. On -1, rack has run past the last one.
int CConstCtrl_Base::nextRackPoint(int& rack, int& pos, int& used, int boxUnits) const
{
    // Declared outside the lambdas because both capture it by reference: the body moves it on, and
    // the trace text reads the value it holds at that moment. The other methods with a spot, or
    // with loop indexes declared up here, work the same way.
    int spot = 0;
    return guarded(className(), "Get_Enable_RackPoint", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        while (rack < GetRackCount()) {
            // An exact fit is accepted. A box larger than a whole rack fails here even with used
            // at 0, so that rack is passed over empty.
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

// Returns 0 when the controller is where it belongs and 1 when none is found. The logical place is
// asked first; rack 0 is searched from position 0 up when that place holds no record.
int CConstCtrl_Base::controllerAt(const std::string& ctlName, Slot ctlPlace) const
{
    int spot = 0;
    return guarded(className(), "Check_Exist_BaseUnit", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        if (m_ConstData.empty()) return 1;
        spot = 2;
        const int atCtlPlace = findLogical(ctlPlace);
        // A record at the controller's logical place settles the answer alone: another kind there
        // gives 1 even if a controller stands in rack 0.
        if (atCtlPlace != -1) return recordAt(atCtlPlace).Kind == ctlName ? 0 : 1;
        spot = 3;
        bool ctlSeen = false, boxBelow = false;
        for (int pos = 0; pos < kPositions; ++pos) {
            const int i = Search_Physical_Data(0, pos);
            if (i == -1) continue;
            // Boxes after the controller are harmless; one at a lower position is remembered.
            // Another box at position 0 and the controller at 1 ends in kBelowController.
            if (recordAt(i).Kind != ctlName) {
                boxBelow = true;
                continue;
            }
            // Tested before boxBelow, so a second controller in rack 0 gives kNotHere even when
            // other boxes stand between the two.
            if (ctlSeen) return result::kNotHere;
            if (boxBelow) return result::kBelowController;
            ctlSeen = true;
        }
        return ctlSeen ? 0 : 1;
    });
}

// Looks in the same order as controllerAt: logical place first, then the physical data. An empty
// string comes back when no controller is found, and also when another kind holds the logical
// place, in which case the physical search is not tried.
std::string CConstCtrl_Base::controllerSerialAt(const std::string& ctlName, Slot ctlPlace) const
{
    int spot = 0;
    return guarded(className(), "Get_BaseUnit_SerialNo", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        const int i = findLogical(ctlPlace);
        if (i != -1) return recordAt(i).Kind == ctlName ? recordAt(i).SerialNo : std::string();
        spot = 2;
        const int j = Search_BaseUnit_By_Physical_Data(ctlName);
        return j != -1 ? recordAt(j).SerialNo : std::string();
    });
}

// Appends a copy of the record at (kOffPath, kOffPath) to the caller's array. Without such a
// record the array is left as it was, so its size tells the caller whether there was one.
void CConstCtrl_Base::backupControllerOffPath(std::vector<ConstData>& array) const
{
    guarded(className(), "Backup_BaseUnit", [&] {
        const int i = Search_Logical_Data(kOffPath, kOffPath);
        if (i != -1) array.push_back(recordAt(i));
    });
}

// Works in three steps: count the boxes on each path, compare neighbouring paths, then look for a
// gap in slot order. Counts of 3, 2, 2 pass the comparison; 2, 3 gives kPathFewer and 3, 1 gives
// kPathTwoMore, each with the index of the first path of the pair added.
int CConstCtrl_Base::pathBalance(int uncounted)
{
    int spot = 0;
    return guarded(className(), "Check_Logical_Data_Path", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        // onPath has room for SlotMarks::kPaths entries, so the path count is cut to that before
        // it is used as an index.
        const int paths = std::min(GetPathCount(), SlotMarks::kPaths);
        int onPath[SlotMarks::kPaths] = {};
        for (int p = 0; p < paths; ++p)
            for (int h = 0; h < kHeights; ++h)
                if (Search_Logical_Data(p, h) != -1) ++onPath[p];
        // The reserved origin counts as a box on path 0. Otherwise a path 0 holding just the
        // origin beside a path 1 with one box would read as 0 against 1 and be refused as
        // kPathFewer.
        if (reservedOrigin()) ++onPath[0];
        spot = 2;
        for (int p = 0; p + 1 < paths; ++p)
            if (onPath[p] < onPath[p + 1]) return result::kPathFewer + p;
        for (int p = 0; p + 1 < paths; ++p)
            if (onPath[p + 1] + 1 < onPath[p]) return result::kPathTwoMore + p;
        spot = 3;
        // uncounted is the number of records the caller knows the walk below will not meet. If it
        // is wrong, a gapless layout fails with kPathGap, because the totals cannot agree.
        const int expected = static_cast<int>(m_ConstData.size()) - uncounted;
        int counted = 0;
        // The pairwise comparison lets 3, 2, 1 through, since each step down is just one. This
        // walk, height by height, catches it: five boxes are met before the empty slot on path 2,
        // but six are expected, so the result is kPathGap + 2.
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < paths; ++p) {
                if (h == 0 && p == 0 && reservedOrigin()) continue;
                if (Search_Logical_Data(p, h) != -1) {
                    ++counted;
                    continue;
                }
                // The first empty slot decides: either all expected boxes came before it, or
                // something lies beyond it. The total is not compared when no slot is empty.
                return counted == expected ? 0 : result::kPathGap + p;
            }
        return 0;
    });
}

// Gives a box of a listed kind the weight 1 and any other box 0, so the limit is a plain number of
// boxes per path.
int CConstCtrl_Base::pathBoxMax(std::span<const BoxKind> kinds, int limit)
{
    return pathBoxMax([&](const ConstData& rec) { return findKind(rec, kinds) ? 1 : 0; }, limit);
}

// Adds up the weights path by path, starting again from 0 on each, and stops at the first path
// above the limit. A sum equal to the limit passes, and empty heights are passed over rather than
// ending the path.
int CConstCtrl_Base::pathBoxMax(const std::function<int(const ConstData&)>& weight, int limit)
{
    int i = 0, j = 0;
    return guarded(className(), "Check_1Path_Box_Max", [&] { return traceValues(" i=%d j=%d", i, j); }, [&] {
        const int paths = GetPathCount();
        for (i = 0; i < paths; ++i) {
            int boxes = 0;
            for (j = 0; j < kHeights; ++j) {
                const int found = Search_Logical_Data(i, j);
                // The sum grows inside the condition, after the test for -1; the order matters
                // because recordAt must not be given -1.
                if (found != -1 && (boxes += weight(recordAt(found))) > limit) return result::kPathBoxesOver;
            }
        }
        return 0;
    });
}

// Starts from cleared marks, so they stay empty when there is no lone half. The scan does not stop
// at a hit: with several lone halves the last one in slot order is the one marked.
void CConstCtrl_Base::markHalfA()
{
    guarded(className(), "Check_Logical_Data_Blue", [&] {
        m_Marks.HalfA = {};
        m_Marks.HalfAPartnerCellId = 0;
        m_Marks.HalfAPhysiCellId = 0;
        const int paths = GetPathCount();
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < paths; ++p) {
                const int i = Search_Logical_Data(p, h);
                if (i == -1 || !recordAt(i).IsLoneHalf()) continue;
                m_Marks.HalfA = {p, h};
                // The missing half belongs in the slot after this one, so that slot's cell is
                // marked as the partner.
                const Slot next = nextSlot({p, h}, paths);
                m_Marks.HalfAPartnerCellId = logiCellId(next.Path, next.Height);
            }
    });
}

namespace {

// One run of a marking check over a sequence of boxes: the box that passes the
// limit is marked, and nothing counted may follow it or a box that fills it exactly.
struct LimitWalk {
    // Must stay declared before limit, whose initialiser reads it.
    const SlotLimitRule& rule;
    // Starts at the rule's limit but can be replaced by KvdLimit during the walk, so callers read
    // the limit from here and not from the rule.
    int limit = rule.Limit;
    // kvdRun equals boxes for as long as every box so far was a BOX_KVD; the first other kind
    // freezes it.
    int sum = 0, boxes = 0, kvdRun = 0;
    // marked is set by the box that goes past the limit, full by the one that reaches it exactly.
    // Either one ends the room for further boxes.
    bool marked = false, full = false;

    enum class Step { Counted, Marked, Follows, KvdRefused };

    // With a limit of 10 and boxes of 4 slots, 4 and 8 are Counted, 12 is Marked, and a fourth box
    // gives Follows. With a limit of 8 the second box fills it exactly and the third already gives
    // Follows.
    Step add(const BoxKind& k)
    {
        if (marked || full) return Step::Follows;
        const bool kvd = k.Row == BOX_KVD;
        ++boxes;
        if (kvd && kvdRun == boxes - 1) ++kvdRun;
        sum += k.Slots;
        if (sum > limit && kvd) {
            // A BOX_KVD may pass the limit just as box number KvdRunLength of an unbroken run from
            // the first box. With Limit 10, KvdRunLength 3, KvdLimit 12 and 4 slots a box, the
            // third brings the sum to 12, the limit becomes 12, and the box counts as an exact
            // fill. With a KvdLimit of 0 the limit stays and the box is marked instead.
            if (rule.KvdRunLength == 0 || boxes != rule.KvdRunLength || kvdRun != boxes) return Step::KvdRefused;
            if (rule.KvdLimit != 0) limit = rule.KvdLimit;
        }
        // Tested again against a limit that may just have been raised; a run box beyond even
        // KvdLimit is marked like any other.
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
            // Both choices give the rule's result code when restore is the callers' one; they
            // differ in the marks, which either go back to their earlier values or stay as this
            // run left them.
            return rule.RestoreOnKvdRefusal ? restore() : rule.ResultCode;
        case Step::Marked:
            // Marking does not end the check. If no counted box follows, the caller finishes with
            // 0 and the mark stays in place.
            onMark();
            break;
        case Step::Counted:
            break;
        }
        return -1;
    }
};

// The controller box standing on a path, as the marking checks count it.
BoxKind controllerKind(const SlotLimitRule& rule)
{
    // Row -1 keeps the controller out of the KVD run. It still counts as a box, so boxes after it
    // can no longer form a run from the first box.
    return {-1, 0, rule.ControllerSlots, 0};
}

bool isCountedController(const ConstData& rec, const SlotLimitRule& rule)
{
    // A negative ControllerRow means that the controller is not counted; testing it first also
    // keeps it from being used as an index.
    return rule.ControllerRow >= 0 && rec.Kind == CtlDispName[rule.ControllerRow];
}

} // namespace

// Runs one LimitWalk over all paths together, in slot order, and marks the box that passes the
// limit. Returns 0 when nothing is over or when the box over the limit is the last counted one,
// otherwise the rule's code.
int CConstCtrl_Base::markArraySlots(std::span<const BoxKind> kinds, const SlotLimitRule& rule)
{
    return guarded(className(), "Check_Drive_Num_Array_slot", [&] {
        SlotMarks& m = m_Marks;
        // Taken before anything is cleared. restore puts back just the fields this check writes,
        // so marks belonging to other checks are left alone on either way out.
        const SlotMarks kept = m;
        auto restore = [&] {
            m.ArraySlotTotal = kept.ArraySlotTotal;
            m.ArraySlotOver = kept.ArraySlotOver;
            std::copy(std::begin(kept.ArrayOverPerPath), std::end(kept.ArrayOverPerPath), m.ArrayOverPerPath);
            m.array().Place = kept.Over[SlotMarks::kArray].Place;
            m.array().PhysiCellId = kept.Over[SlotMarks::kArray].PhysiCellId;
            // The logical cell id is worked out again from the restored place instead of being
            // copied from kept.
            m.array().LogiCellId = logiCellIdOrZero(m.array().Place);
            if (rule.MirrorPath0) {
                m.PathUsable[0] = kept.PathUsable[0];
                m.PathOver[0] = kept.PathOver[0];
            }
            return rule.ResultCode;
        };
        const int paths = GetPathCount();
        m.ArraySlotTotal = m.ArraySlotOver = 0;
        // Clears the entries of the model's own paths, and no more than the array holds.
        std::fill(m.ArrayOverPerPath, m.ArrayOverPerPath + std::min(paths, SlotMarks::kPaths), 0);
        m.array().Place = {};
        m.array().LogiCellId = m.array().PhysiCellId = 0;
        if (rule.MirrorPath0) m.PathUsable[0] = m.PathOver[0] = 0;

        const BoxKind ctlKind = controllerKind(rule);
        LimitWalk walk{rule};
        for (int h = 0; h < kHeights; ++h)
            for (int p = 0; p < paths; ++p) {
                const int i = Search_Logical_Data(p, h);
                if (i == -1) continue;
                // The controller test comes before the kind table, so its slots come from the
                // rule. k may point at ctlKind, which therefore has to live outside the loops.
                const BoxKind* k = isCountedController(recordAt(i), rule) ? &ctlKind : findKind(recordAt(i), kinds);
                if (!k) continue;
                const int result = walk.feed(*k, restore, [&] {
                    m.array().Place = {p, h};
                    m.array().LogiCellId = logiCellId(p, h);
                    // With a limit of 10 and a sum of 12, the total shown is 10 and the excess 2.
                    m.ArraySlotTotal = walk.limit;
                    m.ArraySlotOver = walk.sum - walk.limit;
                    if (rule.OverPerPath && p < SlotMarks::kPaths) m.ArrayOverPerPath[p] = m.ArraySlotOver;
                    if (rule.MirrorPath0) {
                        m.PathUsable[0] = walk.limit;
                        m.PathOver[0] = m.ArraySlotOver;
                    }
                });
                if (result != -1) return result;
            }
        // Without a mark the total is the slots actually used; with one it is the limit, already
        // set when the box was marked.
        if (!walk.marked) {
            m.ArraySlotTotal = walk.sum;
            if (rule.MirrorPath0) m.PathUsable[0] = walk.sum;
        }
        return 0;
    });
}

// The same check as markArraySlots, with a separate walk for each path, so several paths may each
// have a marked box. A failure on a later path also takes back the marks already set on earlier
// ones.
int CConstCtrl_Base::markPathSlots(std::span<const BoxKind> kinds, const SlotLimitRule& rule)
{
    int path = 0, height = 0;
    return guarded(className(), "Check_Drive_Num_Path_slot",
        [&] { return traceValues(" path=%d height=%d", path, height); },
        [&] {
            SlotMarks& m = m_Marks;
            const SlotMarks kept = m;
            // Only the model's own paths: the marks of the others are never touched.
            const int paths = std::min(GetPathCount(), SlotMarks::kPaths);
            auto restore = [&] {
                for (int p = 0; p < paths; ++p) {
                    // In Over, the mark of path p is at index 1 + p.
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
                // A fresh walk per path: a limit raised by a KVD run, or a full path, must not
                // carry over to the next one.
                LimitWalk walk{rule};
                for (height = 0; height < kHeights; ++height) {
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
                // A path with no box over the limit shows the slots it uses, which is 0 for an
                // empty path.
                if (!walk.marked) m.PathUsable[path] = walk.sum;
            }
            return 0;
        });
}

// ---------------------------------------------------------------- cable counts
// Walking a path means heights 0, 1, 2 ... up to the first empty height (a
// reserved origin passed over).

int CConstCtrl_Base::pathCables(int path, const std::string* notCounted)
{
    // Two cables per counted box. Boxes of the notCounted kind do not end the walk, they just add
    // nothing: three boxes of which one is not counted give 4. A null notCounted counts them all.
    int height = 0;
    return guarded(className(), "GetENC_CableNum", [&] { return traceValues(" pathno=%d path=%d", path, height); }, [&] {
        int boxes = 0;
        // Starting at 1 keeps a reserved origin, which may hold no record, from ending the walk
        // before the first box.
        for (height = path == 0 && reservedOrigin() ? 1 : 0; height < kHeights; ++height) {
            const int i = Search_Logical_Data(path, height);
            if (i == -1) break;
            if (!notCounted || recordAt(i).Kind != *notCounted) ++boxes;
        }
        return 2 * boxes;
    });
}

// Goes across the paths height by height, unlike pathCables, and the first empty slot on any path
// ends the whole count. The result is the number of boxes, not doubled.
int CConstCtrl_Base::controllerCables(const CableWalk& walk)
{
    int path = 0, height = 0;
    return guarded(className(), "GetENC_CableNum_CTL", [&] { return traceValues(" pathno=%d height=%d", path, height); }, [&] {
        // A negative EndPath means all of the model's paths; otherwise it is the first path no
        // longer walked.
        const int paths = walk.EndPath < 0 ? GetPathCount() : walk.EndPath;
        int boxes = 0;
        for (height = 0; height < kHeights; ++height)
            for (path = walk.FirstPath; path < paths; ++path) {
                if (height == 0 && path == 0 && reservedOrigin()) continue;
                const int i = Search_Logical_Data(path, height);
                if (i == -1) return boxes;
                if (!walk.NotCounted || recordAt(i).Kind != *walk.NotCounted) ++boxes;
            }
        return boxes;
    });
}

// Two cables for each change of rack along a path. Boxes in racks 0, 0, 1, 1 have one change and
// give 2.
int CConstCtrl_Base::betweenRackCables()
{
    int path = 0, height = 0;
    return guarded(className(), "GetENC_BetweenRack", [&] { return traceValues(" pathno=%d height=%d", path, height); }, [&] {
        const int paths = GetPathCount();
        int changes = 0;
        for (path = 0; path < paths; ++path) {
            // Each path starts from rack 0, so a path whose first box stands in rack 1 already
            // counts one change.
            int previousRack = 0;
            for (height = path == 0 && reservedOrigin() ? 1 : 0; height < kHeights; ++height) {
                const int i = Search_Logical_Data(path, height);
                if (i == -1) break;
                if (recordAt(i).P_RackNo != previousRack) ++changes;
                previousRack = recordAt(i).P_RackNo;
            }
        }
        return 2 * changes;
    });
}

// Two cables for the neighbour below and two for the one above, so the result is 0, 2 or 4. The
// slot itself is not checked for a box; the caller has to know that there is one.
int CConstCtrl_Base::pathNeighbourCables(int path, int height)
{
    int spot = 0;
    return guarded(className(), "Get_SelDrive_CablePath_Sub",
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

// Counts a neighbour when it stands in another rack than the given one. A box in rack 1 with one
// below it in rack 0 and one above it in rack 2 gives 4.
int CConstCtrl_Base::rackNeighbourCables(int path, int height, int rack)
{
    int spot = 0;
    return guarded(className(), "Get_SelDrive_CableRack_Sub",
        [&] { return traceValues(" SpotCode=%d pathno=%d height=%d rackno=%d", spot, path, height, rack); },
        [&] {
            spot = 1;
            int cables = 0;
            if (height == 0) {
                // At height 0 the controller takes the place of the box below, and it is taken to
                // stand in rack 0.
                if (rack != 0) cables = 2;
            } else {
                const int below = Search_Logical_Data(path, height - 1);
                if (below != -1 && recordAt(below).P_RackNo != rack) cables = 2;
            }
            spot = 2;
            const int above = Search_Logical_Data(path, height + 1);
            if (above != -1 && recordAt(above).P_RackNo != rack) cables += 2;
            return cables;
        });
}

// Counts the cables of the box at one rack position, in three cases: the controller, a single box,
// and a KVC half, which adds its partner's neighbours. An empty position gives 0.
int CConstCtrl_Base::selectedBoxCables(int rack, int pos, const std::string& ctlName, CableScope scope, int firstHeight)
{
    const bool rackCount = scope == CableScope::Rack;
    int spot = 0;
    return guarded(className(), rackCount ? "GetENC_SelectDrive_Cable_Rack" : "GetENC_SelectDrive_Cable_Path",
        [&] { return traceValues(" SpotCode=%d rackno=%d height=%d", spot, rack, pos); },
        [&] {
            // The wiring views ask with (-1, -1) to clear their display: no box there.
            if (rack < 0 || pos < 0) return 0;
            spot = 1;
            const int i = Search_Physical_Data(rack, pos);
            if (i == -1) return 0;
            const ConstData rec = recordAt(i);
            auto sub = [&](int p, int h) {
                return rackCount ? Get_SelDrive_CableRack_Sub(p, h, rack) : Get_SelDrive_CablePath_Sub(p, h);
            };
            spot = 2;
            if (rec.Kind == ctlName) {
                int cables = 0;
                // The controller has two cables to each path that has a box at firstHeight. In the
                // rack scope a path counts just when that box stands in another rack than the
                // selected one.
                for (int p = 0; p < GetPathCount(); ++p) {
                    const int first = Search_Logical_Data(p, firstHeight);
                    if (first != -1 && (!rackCount || recordAt(first).P_RackNo != rack)) cables += 2;
                }
                return cables;
            }
            spot = 3;
            // A stored place off the paths (a hand-edited file's) has no neighbours.
            if (rec.L_PathNo < 0 || rec.L_PathNo >= GetPathCount() || rec.L_Height < 0 || rec.L_Height > kMaxHeight)
                return 0;
            int cables = sub(rec.L_PathNo, rec.L_Height);
            if (rec.IsKvcHalf()) {
                const Slot own{rec.L_PathNo, rec.L_Height};
                // Both halves share one rack position, so selecting it has to cover both slots.
                // With boxes above and below both halves, the path scope gives 4 + 4 = 8.
                const Slot partner = rec.IsFirstHalf() ? nextSlot(own, GetPathCount()) : previousSlot(own, GetPathCount());
                cables += sub(partner.Path, partner.Height);
            }
            return cables;
        });
}

// ---------------------------------------------------------------- counts, racks, generation, derivation

namespace {

constexpr int kOtherKindUnits = 2;   // a record of a kind the model does not know, in the rack checks

// Returns null for a row that the layout does not list. rackFitCounts then falls back on
// kOtherKindUnits, while generateBoxes refuses to go on.
const BoxKind* layoutKind(const ModelLayout& layout, int row)
{
    for (const BoxKind& k : layout.Kinds)
        if (k.Row == row) return &k;
    return nullptr;
}

} // namespace

// The order of the limits decides which code is reported when several are exceeded, and all of
// them come before the totals. A count equal to its maximum passes.
int CConstCtrl_Base::countLimits(std::initializer_list<CountLimit> limits, int total, int maxTotal, int minTotal)
{
    for (const CountLimit& l : limits)
        if (l.Count > l.Max) return l.Code;
    if (total > maxTotal) return result::kTooManyBoxes;
    if (total < minTotal) return result::kNoDriveBox;
    return 0;
}

// Tries out the filling of the racks from counts alone, touching no record. With 4 controller
// units, racks of 10 and boxes of 3, two boxes fill rack 0 exactly (4 + 3 + 3) and the third opens
// rack 1.
int CConstCtrl_Base::rackFitCounts(const ModelLayout& layout, std::span<const KindCount> order)
{
    int spot = 0;
    return guarded(className(), "Check_Enable_Set_Rack", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        // The controller's units are taken from rack 0 in advance. pos is not used for the result;
        // it is here because nextRackPoint resets it.
        int rack = 0, pos = 0, used = layout.CtlUnits;
        for (const KindCount& kc : order) {
            ++spot;
            const BoxKind* k = layoutKind(layout, kc.Row);
            const int units = k ? k->RackUnits : kOtherKindUnits;
            for (int n = 0; n < kc.Count; ++n)
                if (nextRackPoint(rack, pos, used, units) != 0) return result::kRackFull;
        }
        return 0;
    });
}

// Replaces all boxes: the controller goes to rack 0, position 0, and the boxes follow in the given
// order, with one cursor over the slots and one over the racks. When the racks run out, the
// records placed so far remain, and finishGeneration deletes them once it is given that result.
int CConstCtrl_Base::generateBoxes(const ModelLayout& layout, Slot start, std::span<const KindCount> order,
                                    int cursorPaths)
{
    int spot = 0;
    return guarded(className(), "Create_LP_Data_Base_Normal", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        // Has to be read before the deletions below, since the serial number comes from the
        // records they remove.
        const std::string serial = Get_BaseUnit_SerialNo();
        Delete_Logical_Data();
        Delete_Physical_Data();
        append({.Kind = controllerName(layout.CtlRow),
                .SerialNo = serial,
                .L_PathNo = layout.CtlPlace.Path,
                .L_Height = layout.CtlPlace.Height,
                .P_RackNo = 0,
                .P_Height = 0});
        // A positive cursorPaths sets how many paths the boxes are spread over, in place of the
        // model's own count.
        const int paths = cursorPaths > 0 ? cursorPaths : GetPathCount();
        // Position 0 is the controller's, so the first box goes to 1.
        int rack = 0, pos = 1, used = layout.CtlUnits;
        Slot cursor = start;
        auto placeAtCursor = [&](int row, const char* half) {
            append({.Kind = boxName(row),
                    .KvcHalf = half,
                    .L_PathNo = cursor.Path,
                    .L_Height = cursor.Height,
                    .P_RackNo = rack,
                    .P_Height = pos});
            cursor = nextSlot(cursor, paths);
        };
        for (const KindCount& kc : order) {
            ++spot;
            const BoxKind* k = layoutKind(layout, kc.Row);
            if (!k) throw std::logic_error("generated kind not in the model's table");
            for (int n = 0; n < kc.Count; ++n) {
                if (Get_Enable_RackPoint(rack, pos, used, k->SizeClass) != 0) return result::kRackFull;
                if (kc.Row == BOX_KVC) {
                    // Two records at neighbouring slots, one rack place.
                    placeAtCursor(kc.Row, kHalfA);
                    placeAtCursor(kc.Row, kHalfB);
                } else {
                    placeAtCursor(kc.Row, "");
                }
                // Advanced once per box, after both halves of a KVC are written; that is how the
                // two records get the same rack position.
                ++pos;
            }
        }
        return 0;
    });
}

// Last step after a generation, taking its result. A failed generation skips the logical check,
// and any failure deletes both sets of places, so no half-built layout is left. Unit ids are given
// out just once the check has passed.
int CConstCtrl_Base::finishGeneration(int result, Numbering numbering)
{
    return guarded(className(), "Create_LP_Data_Base", [&] {
        if (result == 0) result = Check_Logical_Data();
        if (result == 0) {
            if (numbering == Numbering::LogicalQz)
                Create_UnitID_for_Logical_QZ();
            else
                Create_UnitID_for_Logical();
            return 0;
        }
        Delete_Logical_Data();
        Delete_Physical_Data();
        return result;
    });
}

// Fills count by walking the slots; what count held before is discarded. A KVC pair adds 1 for
// each half, so a complete box counts 2, and a lone half is given the same 2.
int CConstCtrl_Base::countLogical(const ModelLayout& layout, int (&count)[BOX_ROW_COUNT], LoneHalves loneHalves)
{
    std::fill(std::begin(count), std::end(count), 0);
    const int paths = GetPathCount();
    for (int h = 0; h < kHeights; ++h)
        for (int p = 0; p < paths; ++p) {
            const int i = Search_Logical_Data(p, h);
            const BoxKind* k = i == -1 ? nullptr : findKind(recordAt(i), layout.Kinds);
            if (!k) continue;
            const ConstData& rec = recordAt(i);
            if (k->Row != BOX_KVC) {
                ++count[k->Row];
            } else if (rec.IsLoneHalf()) {
                count[BOX_KVC] += 2;   // its second half is not on this side
                // Set here but not reset, so the flag from an earlier count stays until something
                // else clears it.
                if (loneHalves == LoneHalves::CountAndFlag) m_KVC_a_Flag = 1;
            } else {
                // Each half of a pair must find its partner on the logical side. The walk stops at
                // the first that does not, and count is then incomplete.
                if (Search_Logical_Data_KVC(p, h, rec.KvcHalf == kHalfA ? 0 : 1) == -1) return result::kOutOfStep;
                ++count[BOX_KVC];
            }
        }
    return 0;
}

// Goes over the records rather than the rack positions, so boxes without a rack place (-1) are
// counted too. Kinds outside the layout are left out.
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

// Adds up the units in slot order and moves to the next rack when one is full, without changing
// any record. With StartUnits 4, racks of 10 and three boxes of 3, the sum goes 7, 10, then 3 in
// rack 1.
int CConstCtrl_Base::rackFitLogical(const ModelLayout& layout, const RackFitRule& rule)
{
    const int paths = GetPathCount();
    int rack = 0, used = rule.StartUnits;
    for (int h = 0; h < kHeights; ++h)
        for (int p = 0; p < paths; ++p) {
            const int i = Search_Logical_Data(p, h);
            if (i == -1) {
                // With StopAtGap the check ends well at the first empty slot, and boxes beyond it
                // are not measured.
                if (rule.StopAtGap) return 0;
                continue;
            }
            const ConstData& rec = recordAt(i);
            const BoxKind* k = findKind(rec, layout.Kinds);
            int units = k ? k->RackUnits : kOtherKindUnits;
            if (isKind(rec, BOX_KVC) && rec.IsKvcHalf()) {
                if (k && rec.KvcHalf == kHalfA && Search_Logical_Data_KVC(p, h, 0) == -1) return result::kOutOfStep;
                if (!rec.IsFirstHalf()) units = 0;   // the box was counted at its first half
            }
            used += units;
            // A loop and not a single step, because the next rack may itself be too small for the
            // box; each rack tried starts again with just this box's units.
            while (GetRackUnitSize(rack) < used) {
                if (++rack >= GetRackCount()) return result::kRackFull;
                used = units;
            }
        }
    return 0;
}

// Measures each rack from the positions as they stand, rather than filling racks itself as
// rackFitLogical does.
int CConstCtrl_Base::rackFitPhysical(const ModelLayout& layout)
{
    const std::string& ctl = controllerName(layout.CtlRow);
    for (int r = 0; r < GetRackCount(); ++r) {
        int units = 0;
        bool occupied = false;
        // Runs from the top down so that empty positions above the highest box cost nothing, while
        // those below it do. Boxes of 3 units at positions 0 and 2 with 1 empty take 3 + 2 + 3 =
        // 8.
        for (int pos = kPositions - 1; pos >= 0; --pos) {
            const int i = Search_Physical_Data(r, pos);
            if (i == -1) {
                if (occupied) units += kOtherKindUnits;   // an empty position below a box still takes room
                continue;
            }
            occupied = true;
            const ConstData& rec = recordAt(i);
            const BoxKind* k = findKind(rec, layout.Kinds);
            // The controller is compared first, as its units come from the layout itself and not
            // from the kind table.
            units += rec.Kind == ctl ? layout.CtlUnits : k ? k->RackUnits : kOtherKindUnits;
        }
        if (units > GetRackUnitSize(r)) return result::kRackFull;
    }
    return 0;
}

// Checks the controller, then the counts, then the rack room, and reports the first thing wrong.
// countCheck gets the physical counts and returns 0 or its own code.
int CConstCtrl_Base::physicalCheck(const ModelLayout& layout,
                                    const std::function<int(const int (&)[BOX_ROW_COUNT])>& countCheck)
{
    int spot = 0;
    return guarded(className(), "Check_Physical_Data", [&] { return traceValues(" SpotCode=%d", spot); }, [&] {
        spot = 1;
        const int exist = Check_Exist_BaseUnit();
        if (exist == result::kNotHere || exist == result::kBelowController) return exist;
        // The other two codes go out as they are; any further nonzero answer, such as 1 for a
        // controller that was not found, becomes kNoController.
        if (exist != 0) return result::kNoController;
        spot = 2;
        int count[BOX_ROW_COUNT];
        countPhysical(layout, count);
        // An empty layout has its own code on the physical side, so kNoDriveBox is exchanged and
        // the other codes pass through.
        if (const int r = countCheck(count)) return r == result::kNoDriveBox ? result::kNoDriveBoxSet : r;
        spot = 3;
        return rackFitPhysical(layout);
    });
}

// Adds the slots of the listed kinds over a whole path before comparing, so gaps and the order of
// boxes make no difference. A path exactly at the limit passes.
int CConstCtrl_Base::pathSlotSum(std::span<const BoxKind> kinds, int limit)
{
    int path = 0, height = 0;
    return guarded(className(), "Check_Drive_Num_1Path", [&] { return traceValues(" path=%d height=%d", path, height); }, [&] {
        const int paths = GetPathCount();
        for (path = 0; path < paths; ++path) {
            int slots = 0;
            for (height = 0; height < kHeights; ++height) {
                const int i = Search_Logical_Data(path, height);
                if (const BoxKind* k = i == -1 ? nullptr : findKind(recordAt(i), kinds)) slots += k->Slots;
            }
            if (slots > limit) return result::kPathSlotsOver;
        }
        return 0;
    });
}

// Puts the controller back off the paths. One found in rack 0 is replaced by a new record that
// takes over just its kind and position; if rack 0 has none, one is inserted at index 0 with
// position 0. The result is 0 either way.
int CConstCtrl_Base::restoreControllerOffPath(const std::string& ctlName)
{
    for (int pos = 0; pos < kPositions; ++pos) {
        const int found = Search_Physical_Data(0, pos);
        if (found != -1 && recordAt(found).Kind == ctlName) {
            replaceAt(found, {.Kind = ctlName, .L_PathNo = kOffPath, .L_Height = kOffPath, .P_RackNo = 0, .P_Height = pos});
            return 0;
        }
    }
    insertAt(0, {.Kind = ctlName, .L_PathNo = kOffPath, .L_Height = kOffPath, .P_RackNo = 0, .P_Height = 0});
    return 0;
}

// Gives each box a logical place by walking the racks from position 0 up and handing out slots in
// turn. A failure on a KVC stops the walk with the earlier records already rewritten.
int CConstCtrl_Base::deriveLogical(const ModelLayout& layout, const LogicalDeriveRule& rule)
{
    const std::string& ctl = controllerName(layout.CtlRow);
    const int paths = rule.CursorPaths > 0 ? rule.CursorPaths : GetPathCount();
    // Never two records on one place: pass over every place still held.
    auto skip = [&](Slot& cursor) {
        // The bound on the height ends the search once no free slot is left; without it a full
        // layout would keep the loop looking beyond the last height.
        if (rule.SkipHeld)
            while (cursor.Height <= kMaxHeight && findLogical(cursor) != -1) cursor = nextSlot(cursor, paths);
    };
    // A reserved origin is never given out: the walk starts past it.
    Slot cursor = reservedOrigin() ? nextSlot({0, 0}, paths) : Slot{0, 0};
    for (int r = 0; r < GetRackCount(); ++r)
        for (int pos = 0; pos < kPositions; ++pos) {
            const int found = Search_Physical_Data(r, pos);
            if (found == -1) continue;
            // old keeps the record as it was while copy takes the new place;
            // Create_Logical_Data_KVC needs both.
            const ConstData old = recordAt(found);
            ConstData copy = old;
            if (old.Kind == ctl && layout.offPath()) {
                copy.L_PathNo = copy.L_Height = kOffPath;
                replaceAt(found, copy);
                cursor.Path = 0;   // the next box starts the current height
                skip(cursor);
                continue;
            }
            copy.L_PathNo = cursor.Path;
            copy.L_Height = cursor.Height;
            if (old.IsKvcHalf()) {
                // This branch has no nextSlot call of its own: the cursor's path and height go to
                // Create_Logical_Data_KVC, and the walk continues from what they hold afterwards.
                if (int result = Create_Logical_Data_KVC(found, cursor.Path, cursor.Height, copy, old)) return result;
                skip(cursor);
                continue;
            }
            replaceAt(found, copy);
            cursor = nextSlot(cursor, paths);
            skip(cursor);
        }
    return 0;
}

// The reverse of deriveLogical: walks the slots in order and packs the boxes into the racks one
// after another, rewriting just the rack places. With 4 controller units, racks of 10 and three
// boxes of 3, the places are rack 0 at 1 and 2, then rack 1 at 0.
void CConstCtrl_Base::derivePhysical(const ModelLayout& layout, const PhysicalDeriveRule& rule)
{
    int rack = 0, pos = 0, used = 0;
    if (layout.offPath()) {
        // The controller's units are reserved in rack 0 even when no controller record is found;
        // position 0 is kept for it just when there is one.
        used = layout.CtlUnits;
        const int ctl = findLogical(layout.CtlPlace);
        if (ctl != -1) {
            ConstData copy = recordAt(ctl);
            copy.P_RackNo = 0;
            copy.P_Height = 0;
            replaceAt(ctl, copy);
            pos = 1;
        }
    }
    const int paths = GetPathCount();
    // Remember where the first half of a KVC went, for the second half that the walk meets later.
    int firstRack = rack, firstPos = pos;
    bool noRoom = false;
    for (int h = 0; h < kHeights; ++h)
        for (int p = 0; p < paths; ++p) {
            if (h == 0 && p == 0 && reservedOrigin()) continue;
            const int i = Search_Logical_Data(p, h);
            if (i == -1) {
                // Without EveryPlace the first empty slot ends the work, and records beyond it
                // keep the rack places they had.
                if (rule.EveryPlace) continue;
                return;
            }
            ConstData copy = recordAt(i);
            const BoxKind* k = findKind(copy, layout.Kinds);
            // A KVC pair is one box, also where KVC is no kind of the model (a file's).
            const bool kvc = isKind(copy, BOX_KVC) && copy.IsKvcHalf();
            // Once one box has found no room, all later ones lose their place too, even a smaller
            // one that might fit, so the racks stay in slot order.
            if (noRoom) {
                copy.P_RackNo = copy.P_Height = -1;
                replaceAt(i, copy);
                continue;
            }
            if (kvc && !copy.IsFirstHalf()) {
                // The second half shares its first half's place and takes no units.
                copy.P_RackNo = firstRack;
                copy.P_Height = firstPos;
                replaceAt(i, copy);
                continue;
            }
            const int units = k ? k->RackUnits : kOtherKindUnits;
            if (used + units > GetRackUnitSize(rack)) {
                // Leaves the full rack at least once, then passes over racks too small for this
                // box even when empty. The count is tested first so that no size is read for a
                // rack past the end.
                do {
                    ++rack;
                } while (rack < GetRackCount() && GetRackUnitSize(rack) < units);
                if (rack >= GetRackCount()) {
                    // Never a rack that does not exist.
                    if (rule.FailWhenNoRoom) throw ModelInternalError("no rack left for a box");
                    noRoom = true;
                    copy.P_RackNo = copy.P_Height = -1;
                    replaceAt(i, copy);
                    continue;
                }
                pos = 0;
                used = units;
            } else {
                used += units;
            }
            // Stored before pos moves on, so that the second half gets this same position.
            if (kvc) {
                firstRack = rack;
                firstPos = pos;
            }
            copy.P_RackNo = rack;
            copy.P_Height = pos++;
            replaceAt(i, copy);
        }
}

// Says which kinds the cell at pos in rack 0 may take, by looking upward from position 0: 2 when
// the controller stands there or rack 0 has none, otherwise driveSet. A cell below the controller,
// empty or not, gives driveSet, and so does one holding another box.
int CConstCtrl_Base::rack0KindSet(const std::string& ctlName, int pos, int driveSet)
{
    for (int p = 0; p < kPositions; ++p) {
        const int i = Search_Physical_Data(0, p);
        if (i == -1) continue;
        if (recordAt(i).Kind == ctlName) return p == pos ? 2 : driveSet;
        if (p == pos) return driveSet;
    }
    return 2;   // no controller in rack 0: the cell may take it
}

// The controller stands on a path here, so it takes unit id 0 itself. The same record goes into
// the current and the default list, which are added to and not cleared.
void CConstCtrl_Base::createDefaultOnPath(const ModelLayout& layout, const std::string& serialNo)
{
    guarded(className(), "Create_LP_Data_Default", [&] {
        const ConstData ctl{.Kind = controllerName(layout.CtlRow),
                            .UnitID = formatUnitId(0),
                            .SerialNo = serialNo,
                            .L_PathNo = layout.CtlPlace.Path,
                            .L_Height = layout.CtlPlace.Height,
                            .P_RackNo = 0,
                            .P_Height = 0};
        m_ConstData.push_back(ctl);
        m_DefaultConstData.push_back(ctl);
    });
}

// The controller gets no unit id here, as it is off the paths; ids start at 0 with the first drive
// box, which goes to position 1 above it. When the model has no default kind, the controller
// stands alone.
void CConstCtrl_Base::createDefaultOffPath(const ModelLayout& layout, std::span<const BoxKind> kinds,
                                             const std::string& serialNo, KvcNumbers halves)
{
    guarded(className(), "Create_LP_Data_Default", [&] {
        // Collected here first and appended at the end, so that a failure while the records are
        // being built leaves both lists unchanged.
        std::vector<ConstData> records;
        records.push_back({.Kind = controllerName(layout.CtlRow),
                           .SerialNo = serialNo,
                           .L_PathNo = kOffPath,
                           .L_Height = kOffPath,
                           .P_RackNo = 0,
                           .P_Height = 0});
        // The first kind of this model the ini file shows; never one it does not use.
        const std::string kind = defaultKindName(kinds);
        if (kind == boxName(BOX_KVC)) {
            records.push_back(
                {.Kind = kind, .UnitID = formatUnitId(0), .KvcHalf = kHalfA, .L_PathNo = 0, .L_Height = 0, .P_RackNo = 0, .P_Height = 1});
            records.push_back({.Kind = kind,
                               .UnitID = formatUnitId(halves == KvcNumbers::Apart ? 1 : 0),
                               .KvcHalf = kHalfB,
                               .L_PathNo = 1,
                               .L_Height = 0,
                               .P_RackNo = 0,
                               .P_Height = 1});
        } else if (!kind.empty()) {
            records.push_back({.Kind = kind, .UnitID = formatUnitId(0), .L_PathNo = 0, .L_Height = 0, .P_RackNo = 0, .P_Height = 1});
        }
        for (const ConstData& r : records) {
            m_ConstData.push_back(r);
            m_DefaultConstData.push_back(r);
        }
    });
}

void CConstCtrl_Base::clearOverMarks(int paths)
{
    // The bound is inclusive because Over has one entry ahead of the paths: for 2 paths, entries
    // 0, 1 and 2 are reset. The usable and over counts kept outside Over are not touched.
    for (int k = 0; k <= std::min(paths, SlotMarks::kPaths); ++k) m_Marks.Over[k] = OverMark{};
}

} // namespace model
