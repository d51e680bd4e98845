/*
 * Runs the checks common to the PARVO models and leaves the differences to virtual hooks such as
 * layout(), boxTotal() and pathLimit(). Requested counts go through Check_LP_Data_Base, which
 * tries out the placement in memory; existing records go through Check_Logical_Data, which counts
 * them first. Both end up in CheckBoxCount, so one set of limits governs either way in. The table
 * behind kinds() fixes which boxes count and in what order they are dealt to the paths. The checks
 * stop at the first failure, so their order decides which code is reported.
 */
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
// When several kinds are over their limits, the one listed first here gives the code. This order
// is separate from the generator's order below.
constexpr KindLimit LIMIT_ORDER[] = {{BOX_KVB, result::TOO_MANY_KVB},
                                     {BOX_KVQ, result::TOO_MANY_KVQ},
                                     {BOX_KVE, result::TOO_MANY_KVE},
                                     {BOX_KVF, result::TOO_MANY_KVF},
                                     {BOX_KVG, result::TOO_MANY_KVG}};

// Row, U, drive slots (not counted in these families), size class; generator order.
constexpr BoxKind PARVO_KINDS[] = {
    {BOX_KVE, 2, 0, 1},
    {BOX_KVF, 4, 0, 0},
    {BOX_KVQ, 2, 0, 1},
    {BOX_KVB, 2, 0, 1},
};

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

std::span<const BoxKind> ParvoFamily::kinds() const
{
    return PARVO_KINDS;
}

ModelLayout ParvoFamily::modelLayout() const
{
    // A controller on the path takes the first place of path 0, so drive boxes there begin behind
    // it.
    const Slot ctlPlace = layout().ControllerOnPath ? Slot{0, 0} : Slot{OFF_PATH, OFF_PATH};
    return {controllerRow(), layout().ControllerUnits, ctlPlace, kinds()};
}

std::vector<KindCount> ParvoFamily::generationOrder(const BoxCounts& c) const
{
    std::vector<KindCount> order;
    // Takes its order from kinds(), the same table Check_Enable_Set_Path deals from; the two must
    // agree for that forecast to match the generated paths. Kinds with a count of zero stay in the
    // list.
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
    // The weight goes by rack units and not by size class, and only kinds in kinds() are added; a
    // KVG count, for one, adds nothing with the table above.
    for (const BoxKind& k : kinds()) total += countOf(c, k.Row) * (k.RackUnits == 4 ? largeWeight : 1);
    return total;
}

// A row without a getter yields 0. CheckBoxCount asks only about kinds the model has, so that 0
// does not refuse a foreign kind.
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

// ---------------------------------------------------------------- counts

int ParvoFamily::CheckBoxCount(const BoxCounts& c)
{
    // The limits per kind come before the total, so an excess of one kind is reported by name even
    // if the total is exceeded too.
    for (const KindLimit& l : LIMIT_ORDER)
        if (hasKind(l.Row) && countOf(c, l.Row) > maxCount(l.Row)) return l.Code;
    // KVF and KVG boxes never stand in one array.
    if (hasKind(BOX_KVF) && hasKind(BOX_KVG) && c.KVF != 0 && c.KVG != 0) return result::KVF_WITH_KVG;
    const int total = boxTotal(c);
    if (total > maxBoxTotal(c)) return result::TOO_MANY_BOXES;
    // boxTotal may include the controller, as PARVO S does, and would then never be below 1; the
    // layout flag tells which models this test is meant for.
    if (layout().NeedsDriveBox && total < 1) return result::NO_DRIVE_BOX;
    return 0;
}

int ParvoFamily::Check_Enable_Set_Path(const BoxCounts& c)
{
    int spot = 0;
    return guarded(
        className(), "Check_Enable_Set_Path", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            // The boxes dealt to the paths in turn, as the generator places them.
            const int paths = std::max(cursorPaths(), 1);
            // At least one path is assumed, which keeps onPath[0] valid and the modulo below from
            // dividing by zero.
            std::vector<int> onPath(paths, 0);
            onPath[0] = layout().ControllerOnPath ? controllerPathWeight() : 0;
            int cursor = 0;
            for (const BoxKind& k : kinds()) {
                ++spot;
                // The cursor is not reset between kinds. On two paths, one KVE of weight 1 and
                // then two KVF of weight 2 go to paths 0, 1 and 0, giving loads of 3 and 2.
                for (int n = 0; n < countOf(c, k.Row); ++n) {
                    onPath[cursor] += pathWeight(k);
                    cursor = (cursor + 1) % paths;
                }
            }
            ++spot;
            // Uses the KVF and KVG counts of the whole array, whereas Check_1Path_Box_Max uses
            // those found on each path. For PARVO S1 the limit of 8 becomes 9 with a full set of
            // four KVF boxes: the controller's 1 and four times 2 fit exactly.
            const int limit = pathLimit(c.KVF, c.KVG);
            for (int p = 0; p < paths; ++p)
                if (onPath[p] > limit) {
                    TraceLog(std::string(className()) +
                                 "::Check_Enable_Set_Path, FUNC_NG, return:%d, path_unit_num[%d]:%d, path_unit:%d",
                             {result::PATH_BOXES_OVER, p, onPath[p], limit});
                    return result::PATH_BOXES_OVER;
                }
            return 0;
        });
}

int ParvoFamily::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(className(), "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c)) return r;
        if (int r = Check_Enable_Set_Rack(c)) return r;
        // A path overflow is reported as too many boxes, since at this stage the caller has given
        // only counts and no places.
        return Check_Enable_Set_Path(c) == result::PATH_BOXES_OVER ? result::TOO_MANY_BOXES : 0;
    });
}

// ---------------------------------------------------------------- checks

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
                // Reads every height, so boxes beyond a gap still count towards the load.
                for (j = 0; j < HEIGHTS; ++j) {
                    const int found = Search_Logical_Data(i, j);
                    if (found == -1) continue;
                    const ConstData& rec = recordAt(found);
                    // The controller is recognised by model name before the drive-box kinds are
                    // tried. A record that is neither adds no weight.
                    if (rec.Kind == ctl) {
                        sum += controllerPathWeight();
                    } else if (const BoxKind* k = findKind(rec, kinds())) {
                        sum += pathWeight(*k);
                        kvf += k->Row == BOX_KVF;
                        kvg += k->Row == BOX_KVG;
                    }
                }
                // Tested only after the whole path is read, because the limit can rise with the
                // number of KVF boxes on it.
                if (sum > pathLimit(kvf, kvg)) return result::PATH_BOXES_OVER;
            }
            return 0;
        });
}

int ParvoFamily::Check_Logical_Data()
{
    return guarded(className(), "Check_Logical_Data", [&] {
        // The cheap precondition comes first, then counts, path loads, path order and finally rack
        // fit.
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        const ModelLayout shared = modelLayout();
        int count[BOX_ROW_COUNT];
        if (int r = countLogical(shared, count, LoneHalves::Count)) return r;
        const int r = CheckBoxCount(countsOf(count));
        // The same finding has its own code when it comes from placed records instead of requested
        // counts.
        if (r == result::NO_DRIVE_BOX) return result::NO_DRIVE_BOX_SET;
        if (r != 0) return r;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        if (int p = pathRule()) return p;
        // Off the paths the controller fills rack 0 first; on the path the walk meets it.
        return rackFitLogical(shared, {.StartUnits = layout().ControllerOnPath ? 0 : layout().ControllerUnits});
    });
}

// Judges only the controller and the path loads; the count limits and the rack fit are not
// repeated here.
int ParvoFamily::Check_Logical_Data_Phy()
{
    return guarded(className(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        return 0;
    });
}

int ParvoFamily::Check_Physical_Data()
{
    // The counts taken from the physical side pass through the same CheckBoxCount, so both sides
    // obey equal limits.
    return physicalCheck(modelLayout(),
                         [&](const int(&count)[BOX_ROW_COUNT]) { return CheckBoxCount(countsOf(count)); });
}

// ---------------------------------------------------------------- cable counts

int ParvoFamily::selectedCables(int rack, int pos, CableScope scope)
{
    // The neighbour count below suits a single chain that includes the controller; the other
    // layouts use the base form.
    if (!layout().ControllerOnPath) return FamilyBase::selectedCables(rack, pos, scope);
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
            // The selection is a physical place, but cables follow the logical path, so the
            // record's path and height are looked up first.
            const Slot at{recordAt(i).L_PathNo, recordAt(i).L_Height};
            spot = 2;
            int cables = 0;
            // Each neighbour on the path brings two cables. With one neighbour in the same rack
            // and one in another, the path scope gives 4 and the rack scope 2; a box at the end of
            // the chain has one neighbour and gives at most 2.
            for (const int h : {at.Height - 1, at.Height + 1}) {
                const int n = Search_Logical_Data(at.Path, h);
                if (n != -1 && (!rackCount || recordAt(n).P_RackNo != rack)) cables += 2;
            }
            return cables;
        });
}

int ParvoFamily::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    // With the controller on the path, selectedCables has already counted both neighbours itself,
    // so this part and the path variant below contribute nothing.
    return layout().ControllerOnPath ? 0 : FamilyBase::Get_SelDrive_CableRack_Sub(path, height, rack);
}

int ParvoFamily::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return layout().ControllerOnPath ? 0 : FamilyBase::Get_SelDrive_CablePath_Sub(path, height);
}

} // namespace model
