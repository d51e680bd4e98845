/*
 * Decides whether a set of boxes is allowed on the two-path array, and counts the slots and cables
 * of what is placed. Requested counts go through Check_LP_Data_Base, which generates boxes only
 * after its checks pass; placed boxes go through the logical and physical checks. Zero means
 * accepted, and the first other code ends a check. With hdd360() on, the slot limits come from
 * markRule and are applied by the shared mark functions; with it off, CheckDriveCount and
 * pathSlotsOff add the slots up here. The counts end in m_Marks, which arraySlotCounts reads, so a
 * slot check must run before it.
 */
#include "model/const_ctrl_tavels.h"

#include <climits>

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

constexpr int PATHS = 2;
// Measured in the weights that Check_1Path_Box_Max hands out: a KVD takes four of the ten, a KVC
// two, one for each half.
constexpr int MAX_BOXES_PER_PATH = 10;
// A Slot is {Path, Height}, so this is path 1, height 0. neighbourCables joins it to
// FIRST_DRIVE_PLACE as the link that crosses over to path 0.
constexpr Slot CONTROLLER_PLACE{1, 0};
constexpr Slot FIRST_DRIVE_PLACE{0, 1};

// Row, U, drive slots (a KVC: per half), size class; in the generator's order.
constexpr BoxKind KINDS[] = {
    {BOX_KVD, 5, 84, 2},
    {BOX_KVC, 4, 24, 0},
    {BOX_KVQ, 2, 24, 1},
    {BOX_KVB, 2, 12, 1},
};
// The controller box is met on path 1; the boxes of path 0 start at height 1.
constexpr DriveSlotLayout LAYOUT{
    .Model = {.CtlRow = CConstCtrl_TAVELS::CONTROLLER_ROW, .CtlUnits = 2, .CtlPlace = CONTROLLER_PLACE, .Kinds = KINDS},
    .Paths = PATHS,
    .Racks = {.MaxRacks = 3},
    .FirstDrivePlace = FIRST_DRIVE_PLACE,
    .Physical = {.FailWhenNoRoom = true},
    .FirstDriveHeight = FIRST_DRIVE_PLACE.Height,
    .BaseUnitPath = CONTROLLER_PLACE.Path,
};

} // namespace

const DriveSlotLayout& CConstCtrl_TAVELS::layout() const
{
    return LAYOUT;
}

std::vector<KindCount> CConstCtrl_TAVELS::generationOrder(const BoxCounts& c) const
{
    return {{BOX_KVD, c.KVD}, {BOX_KVC, c.KVC}, {BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
}

int CConstCtrl_TAVELS::driveKindSet(const std::string& kind)
{
    return hdd360() || kind == boxName(BOX_KVD) ? 4 : 0;
}

// Reads the option text, while hdd360() reads m_TAVELS_360HDD; the two are separate values and can
// differ. Only the text "off" turns the setting off, so an empty or unknown text counts as on.
bool CConstCtrl_TAVELS::ini360Off() const
{
    return OptionValue[OPTION_360HDD] == "off";
}

int CConstCtrl_TAVELS::Get_Option_360HDD()
{
    return ini360Off() ? 0 : 1;
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_TAVELS::CheckBoxCount(int kvq, int kvb, int kvc, int kvd)
{
    const bool on = hdd360(), type1 = m_BaseUnitDriveType == 1;
    const int total = type1 || on ? 19 : 17;
    const int maxKvq = on ? (type1 ? 15 : 14) : 9;
    const int maxKvc = on ? 7 : 5;
    // A KVC takes two places and a KVD one: 3 KVQ, 2 KVB, 2 KVC and 1 KVD make 3 + 2 + 4 + 1 = 10.
    // The path check weighs a KVD differently, as four.
    int boxes = kvq + kvb + 2 * kvc + kvd;
    if (m_KVC_a_Flag == 1) --boxes; // a half "a" was counted as a whole box
    return countLimits({{kvb, total, result::TOO_MANY_KVB},
                        {kvq, maxKvq, result::TOO_MANY_KVQ},
                        {kvc, maxKvc, result::TOO_MANY_KVC},
                        {kvd, 4, result::TOO_MANY_KVD}},
                       boxes, total, INT_MIN);
}

// Each kind is first held to 240 slots by itself, which means at most 10 KVQ, 20 KVB or 5 KVC; the
// sum is tested after that. Two KVQ and four KVC give 48 + 192 = 240 and pass, and one KVB more
// gives 252 and is refused.
int CConstCtrl_TAVELS::CheckDriveCount(int kvq, int kvb, int kvc)
{
    if (kvq * 24 > 240 || kvb * 12 > 240 || kvc * 48 > 240) return result::ARRAY_SLOTS_OVER;
    int limit = 240;
    // Five KVC boxes beside the controller box alone may hold its slots too.
    const bool controllerOnly = m_BaseUnitDriveType == 0 ? kvq == 1 && kvb == 0 : kvq == 0 && kvb == 1;
    // Five KVC boxes already fill 240 slots, so the limit grows by exactly the controller box: 24
    // for drive type 0, 12 for type 1. Any further drive box makes controllerOnly false and the
    // limit 240 again.
    if (kvc == 5 && controllerOnly) limit = m_BaseUnitDriveType == 0 ? 264 : 252;
    return kvq * 24 + kvb * 12 + kvc * 48 > limit ? result::ARRAY_SLOTS_OVER : 0;
}

int CConstCtrl_TAVELS::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(className(), "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c.KVQ, c.KVB, c.KVC, c.KVD)) return r;
        if (int r = Check_Enable_Set_Rack(c)) return r;
        // With the setting on, the slot limits are not tested here; they are applied to the placed
        // boxes by the logical checks.
        if (!hdd360())
            if (int r = CheckDriveCount(driveKvq(c.KVQ), driveKvb(c.KVB), c.KVC)) return r;
        // Comes last, so counts refused by a check above generate nothing.
        return Create_LP_Data_Base(c);
    });
}

// ---------------------------------------------------------------- checks

int CConstCtrl_TAVELS::Check_Logical_Data()
{
    return guarded(className(), "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        int n[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), n, LoneHalves::CountAndFlag)) return r;
        if (hdd360() && Check_KVD_after_cnt() != 0) return result::AFTER_KVD_OVER;
        // n holds KVC halves, one record each, while the limits are in whole boxes, hence the
        // division by two.
        if (int r = CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, n[BOX_KVD])) return r;
        // Tested after the box limits, so with the setting off five KVD boxes report TOO_MANY_KVD
        // and a single one reports KVD_REFUSED.
        if (n[BOX_KVD] > 0 && !hdd360()) return result::KVD_REFUSED;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        if (hdd360()) {
            if (int r = Check_Drive_Num_Array_slot()) return r;
        } else {
            if (int r = CheckDriveCount(driveKvq(n[BOX_KVQ]), driveKvb(n[BOX_KVB]), n[BOX_KVC] / 2)) return r;
            // Refreshes the array marks and zeroes their over counts. That holds only because
            // CheckDriveCount has just passed, so keep this order.
            Check_Drive_Num_OFFHDD(0, 0, 0);
        }
        Check_Logical_Data_Blue();
        if (int r = Check_Logical_Data_Path()) return r;
        if (hdd360()) {
            if (int r = Check_Drive_Num_Path_slot()) return r;
        } else {
            if (int r = Check_Drive_Num_1Path()) return r;
            Check_Drive_Num_1Path_OFFHDD();
        }
        return rackFitLogical(shared(), {}); // the controller box is met on path 1
    });
}

// A shorter form of Check_Logical_Data: it leaves out the box limits, the KVD refusal,
// Check_Logical_Data_Path and the rack fit, but updates the same slot marks.
int CConstCtrl_TAVELS::Check_Logical_Data_Phy()
{
    return guarded(className(), "Check_Logical_Data_Phy", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        if (hdd360() && Check_KVD_after_cnt() != 0) return result::AFTER_KVD_OVER;
        if (Check_1Path_Box_Max() != 0) return result::PATH_BOXES_OVER;
        int n[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), n, LoneHalves::Count)) return r;
        if (hdd360()) {
            if (int r = Check_Drive_Num_Array_slot()) return r;
            if (int r = Check_Drive_Num_Path_slot()) return r;
        } else {
            if (int r = CheckDriveCount(driveKvq(n[BOX_KVQ]), driveKvb(n[BOX_KVB]), n[BOX_KVC] / 2)) return r;
            Check_Drive_Num_OFFHDD(0, 0, 0);
            if (int r = Check_Drive_Num_1Path()) return r;
            Check_Drive_Num_1Path_OFFHDD();
        }
        return Check_Logical_Data_Blue();
    });
}

int CConstCtrl_TAVELS::Check_Physical_Data()
{
    return physicalCheck(shared(), [&](const int(&n)[BOX_ROW_COUNT]) {
        if (int r = CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, n[BOX_KVD])) return r;
        return n[BOX_KVD] > 0 && !hdd360() ? result::KVD_REFUSED : 0;
    });
}

// Gives pathBoxMax a weight for each record. A path with the controller box and two KVD boxes
// weighs 1 + 4 + 4 = 9, which leaves room for one KVQ, KVB or KVC half. A record of an unknown
// kind weighs nothing.
int CConstCtrl_TAVELS::Check_1Path_Box_Max()
{
    return pathBoxMax(
        [&](const ConstData& rec) {
            if (rec.Kind == controller()) return 1;
            const BoxKind* k = findKind(rec, KINDS);
            return !k ? 0 : k->Row == BOX_KVD ? 4 : 1;
        },
        MAX_BOXES_PER_PATH);
}

// Marks lone first halves and cannot fail, which is why Check_Logical_Data drops the result and
// Check_Logical_Data_Phy can end with it.
int CConstCtrl_TAVELS::Check_Logical_Data_Blue()
{
    markHalfA();
    return 0;
}

SlotLimitRule CConstCtrl_TAVELS::markRule(int limit, int code) const
{
    // A KVD that passes the limit is refused at once; the marks stay as the check left them.
    return {.Limit = limit,
            .ResultCode = code,
            .KvdRunLength = 0,
            .RestoreOnKvdRefusal = false,
            .ControllerRow = CONTROLLER_ROW,
            .ControllerSlots = controllerSlots()};
}

// The limit covers both paths and the controller box: four KVD boxes hold 336 slots, so a
// controller box of 24 just reaches 360.
int CConstCtrl_TAVELS::Check_Drive_Num_Array_slot()
{
    return markArraySlots(KINDS, markRule(360, result::ARRAY_SLOTS_OVER));
}

int CConstCtrl_TAVELS::Check_Drive_Num_Path_slot()
{
    return markPathSlots(KINDS, markRule(240, result::PATH_SLOTS_OVER));
}

// Walks the path height by height, and empty heights add nothing. kvcHalves is an output, reset
// here, so callers may reuse one variable. Five KVC halves and a 24-slot controller box return
// 144, with kvcHalves at 5.
int CConstCtrl_TAVELS::pathSlotsOff(int path, int& kvcHalves)
{
    // Picks rows by index, so reordering KINDS or inserting a row changes which kinds are counted.
    static constexpr BoxKind COUNTED[] = {KINDS[1], KINDS[2], KINDS[3]}; // KVC, KVQ, KVB
    int slots = 0;
    kvcHalves = 0;
    for (int h = 0; h < HEIGHTS; ++h) {
        const int i = Search_Logical_Data(path, h);
        if (i == -1) continue;
        if (recordAt(i).Kind == controller()) {
            slots += controllerSlots();
        } else if (const BoxKind* k = findKind(recordAt(i), COUNTED)) {
            slots += k->Slots;
            if (k->Row == BOX_KVC) ++kvcHalves;
        }
    }
    return slots;
}

int CConstCtrl_TAVELS::Check_Drive_Num_1Path()
{
    // Lives outside the guarded body so that the trace callback, which captures it by reference,
    // sees the path the loop had reached.
    int path = 0;
    return guarded(
        className(), "Check_Drive_Num_1Path", [&] { return traceValues(" path=%d height=%d", path, 0); },
        [&] {
            for (path = 0; path < PATHS; ++path) {
                int halves = 0;
                // Must run before the limit is chosen, because it fills halves. Without five
                // halves, a 24-slot controller box and four KVQ reach 24 + 96 = 120 and pass; one
                // KVB more is refused.
                const int slots = pathSlotsOff(path, halves);
                // A path of five KVC halves may hold the controller box's slots too.
                const int limit = halves == 5 ? (m_BaseUnitDriveType == 0 ? 144 : 132) : 120;
                if (slots > limit) return result::PATH_SLOTS_OVER;
            }
            return 0;
        });
}

// Stores the slots counted on each path in PathUsable and tests no limit. The over counts can be
// set to zero because callers run Check_Drive_Num_1Path first and stop when it fails.
int CConstCtrl_TAVELS::Check_Drive_Num_1Path_OFFHDD()
{
    return guarded(className(), "Check_Drive_Num_1Path_OFFHDD", [&] {
        for (int path = 0; path < PATHS; ++path) {
            int halves = 0;
            m_Marks.PathUsable[path] = pathSlotsOff(path, halves);
            m_Marks.PathOver[path] = 0;
        }
        return 0;
    });
}

// The arguments are ignored; the total is counted afresh from both paths. halves is needed only
// for the call, and its value is not used.
int CConstCtrl_TAVELS::Check_Drive_Num_OFFHDD(int, int, int)
{
    return guarded(className(), "Check_Drive_Num_OFFHDD", [&] {
        int halves = 0;
        m_Marks.ArraySlotTotal = pathSlotsOff(0, halves) + pathSlotsOff(1, halves);
        m_Marks.ArraySlotOver = 0;
        m_Marks.ArrayOverPerPath[0] = m_Marks.ArrayOverPerPath[1] = 0;
        return 0;
    });
}

// Runs the slot total alone on the placed boxes, without box limits, path limits or rack fit.
int CConstCtrl_TAVELS::Check_Drive_Num_For_Save()
{
    return guarded(className(), "Check_Drive_Num_For_Save", [&] {
        int n[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), n, LoneHalves::Count)) return r;
        return CheckDriveCount(driveKvq(n[BOX_KVQ]), driveKvb(n[BOX_KVB]), n[BOX_KVC] / 2);
    });
}

// Returns 1 when the option is off but a KVD still stands at a logical slot. Check_KVD_360HDD asks
// the same of every record, so it also finds a KVD without a logical place.
int CConstCtrl_TAVELS::Check_KVD_360HDD_Logical()
{
    if (!ini360Off()) return 0;
    for (int h = 0; h < HEIGHTS; ++h)
        for (int p = 0; p < PATHS; ++p) {
            const int i = Search_Logical_Data(p, h);
            if (i != -1 && isKind(recordAt(i), BOX_KVD)) return 1;
        }
    return 0;
}

int CConstCtrl_TAVELS::Check_KVD_360HDD()
{
    if (!ini360Off()) return 0;
    for (const ConstData& rec : m_ConstData)
        if (isKind(rec, BOX_KVD)) return 1;
    return 0;
}

// ---------------------------------------------------------------- cable counts

// The box below (p, h) and the box above it; the controller box at (1, 0) also
// feeds path 0, so (0, 1) looks down to it. rack: count only neighbours in another rack.
int CConstCtrl_TAVELS::neighbourCables(int path, int height, const int* rack)
{
    // Without this case (0, 1) would look down to (0, 0), which is never used, and lose its link
    // to the controller box.
    const Slot below = Slot{path, height} == FIRST_DRIVE_PLACE ? CONTROLLER_PLACE : Slot{path, height - 1};
    int cables = 0;
    for (const Slot s : {below, Slot{path, height + 1}}) {
        const int i = findLogical(s);
        // An occupied neighbour adds two cables, so (0, 1) between the controller box and a box at
        // (0, 2) has four. With rack given, a neighbour in that same rack adds none.
        if (i != -1 && (!rack || recordAt(i).P_RackNo != *rack)) cables += 2;
    }
    return cables;
}

int CConstCtrl_TAVELS::Get_SelDrive_CablePath_Sub(int path, int height)
{
    return guarded(
        className(), "Get_SelDrive_CablePath_Sub",
        [&] { return traceValues(" SpotCode=%d pathno=%d height=%d", 1, path, height); },
        [&] { return neighbourCables(path, height, nullptr); });
}

int CConstCtrl_TAVELS::Get_SelDrive_CableRack_Sub(int path, int height, int rack)
{
    return guarded(
        className(), "Get_SelDrive_CableRack_Sub",
        [&] { return traceValues(" SpotCode=%d pathno=%d height=%d rackno=%d", 1, path, height, rack); },
        [&] { return neighbourCables(path, height, &rack); });
}

// The hdd360 argument, not the member function of that name, picks the branch. With it off, the
// path limit is tested first and a failure leaves the old slot marks in place; the selection mark
// is cleared either way.
int CConstCtrl_TAVELS::recountDriveSlots(const SlotRecount& step, int hdd360)
{
    if (hdd360 == 1) return recountPathThenArray(step);
    int r = Check_Drive_Num_1Path();
    if (r == 0) r = Check_Drive_Num_1Path_OFFHDD();
    if (r == 0) r = Check_Drive_Num_OFFHDD(0, 0, 0);
    ClearSelectMark();
    return r;
}

// Over: both paths' over counts, unless only a path's array over count is set.
ArraySlotCounts CConstCtrl_TAVELS::arraySlotCounts() const
{
    const int* X = m_Marks.ArrayOverPerPath;
    const int* O = m_Marks.PathOver;
    int over = 0;
    // When a path is over its own limit, the path counts replace the array count and are not added
    // to it. Array counts {12, 0} with path counts {0, 0} give 12; with path counts {24, 0} they
    // give 24.
    if (X[0] == 0 && X[1] == 0) {
        over = O[0] + O[1];
    } else {
        if (X[0] != 0 && O[0] == 0 && O[1] == 0) over = X[0];
        if (X[1] != 0 && O[0] == 0 && O[1] == 0) over = X[1];
        if (X[0] != 0 && O[0] != 0) over = O[0] + O[1];
        if (X[1] != 0 && O[1] != 0) over = O[0] + O[1];
    }
    return {m_Marks.ArraySlotTotal, over};
}

} // namespace model
