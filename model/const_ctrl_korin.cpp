/*
 * Holds the fixed figures of a model whose controller stands off the paths, and the checks built
 * on them. The shared steps read the figures through the layout table. Entered counts, logical
 * records and physical records all go through one CheckBoxCount, so the same limits hold for each;
 * the logical side must also pass the path check, the slot sum per path and the rack fit. A
 * derived logical side is tested for its slot sum once more before it is kept.
 */
#include "model/const_ctrl_korin.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

// Serves as the controller's height, as the smallest first rack and as the starting units of the
// logical rack fit, so the three change together.
constexpr int CONTROLLER_UNITS = 5;
// Twelve KVQ boxes of 24 slots fill a path, 12 x 24 = 288, and so do 24 KVB boxes of 12.
constexpr int PATH_SLOT_LIMIT = 288;

// Row, U, drive slots (a KVC: per half), size class; in the generator's order.
constexpr BoxKind KINDS[] = {
    {BOX_KVE, 2, 12, 1},
    {BOX_KVC, 4, 24, 0},
    {BOX_KVQ, 2, 24, 1},
    {BOX_KVB, 2, 12, 1},
};
// Each half of a KVC box has a number of its own; a generated configuration is
// numbered by the QZ form. No drive-slot marks.
constexpr DriveSlotLayout LAYOUT{
    .Model = {.CtlRow = CConstCtrl_KORIN::CONTROLLER_ROW,
              .CtlUnits = CONTROLLER_UNITS,
              .CtlPlace = {OFF_PATH, OFF_PATH},
              .Kinds = KINDS},
    .Paths = 4,
    .Racks = {.MaxRacks = 10,
              .MinFirstRack = CONTROLLER_UNITS, // the controller box alone
              .ClassUnits = {4, 2, 2}},
    .FirstDrivePlace = {0, 0},
    .Generated = Numbering::LogicalQz,
    .DefaultHalves = KvcNumbers::Apart,
    .Physical = {.FailWhenNoRoom = true},
    .ClearsMarks = false,
};

} // namespace

const DriveSlotLayout& CConstCtrl_KORIN::korinLayout()
{
    return LAYOUT;
}

std::vector<KindCount> CConstCtrl_KORIN::generationOrder(const BoxCounts& c) const
{
    // Keeps the order of KINDS. The KVD and KVF counts are not passed on, so the generator places
    // none of them.
    return {{BOX_KVE, c.KVE}, {BOX_KVC, c.KVC}, {BOX_KVQ, c.KVQ}, {BOX_KVB, c.KVB}};
}

// ---------------------------------------------------------------- counts and generation

int CConstCtrl_KORIN::CheckBoxCount(int kvq, int kvb, int kvc, int, int kve, int)
{
    // A KVC box counts twice in the total, once per half: 20 KVC and 8 KVQ give 2 x 20 + 8 = 48,
    // which is exactly the limit.
    return countLimits({{kvb, 48, result::TOO_MANY_KVB},
                        {kvq, 48, result::TOO_MANY_KVQ},
                        {kvc, 24, result::TOO_MANY_KVC},
                        {kve, 48, result::TOO_MANY_KVE}},
                       kvq + kvb + 2 * kvc + kve, 48, 1);
}

int CConstCtrl_KORIN::Check_LP_Data_Base(const BoxCounts& c)
{
    return guarded(className(), "Check_LP_Data_Base", [&] {
        if (int r = CheckBoxCount(c.KVQ, c.KVB, c.KVC, c.KVD, c.KVE, c.KVF)) return r;
        return Check_Enable_Set_Rack(c);
    });
}

// ---------------------------------------------------------------- checks

int CConstCtrl_KORIN::Check_Logical_Data()
{
    return guarded(className(), "Check_Logical_Data", [&] {
        if (Check_Exist_BaseUnit() != 0) return result::NO_CONTROLLER;
        int n[BOX_ROW_COUNT];
        if (int r = countLogical(shared(), n, LoneHalves::Count)) return r;
        // The KVC entry counts halves, so it is halved to get boxes: 48 halves are 24 boxes, the
        // most allowed.
        const int r = CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, 0, n[BOX_KVE], 0);
        // A configuration without drive boxes gets a different code here than entered counts do.
        if (r != 0) return r == result::NO_DRIVE_BOX ? result::NO_DRIVE_BOX_SET : r;
        if (int s = Check_Logical_Data_Path()) return s;
        if (int s = Check_Drive_Num_1Path()) return s;
        return rackFitLogical(shared(), {.StartUnits = CONTROLLER_UNITS});
    });
}

int CConstCtrl_KORIN::Check_Physical_Data()
{
    return physicalCheck(shared(), [&](const int(&n)[BOX_ROW_COUNT]) {
        return CheckBoxCount(n[BOX_KVQ], n[BOX_KVB], n[BOX_KVC] / 2, 0, n[BOX_KVE], n[BOX_KVF]);
    });
}

int CConstCtrl_KORIN::Check_Drive_Num_1Path()
{
    // KINDS lists 24 slots per KVC half, so each half adds 24 to the path it stands on.
    return pathSlotSum(KINDS, PATH_SLOT_LIMIT);
}

// ---------------------------------------------------------------- derivations

int CConstCtrl_KORIN::Create_Logical_Data()
{
    return guarded(className(), "Create_Logical_Data", [&] {
        if (int r = deriveLogicalSide()) return r;
        // In this mode only the controller got its place back, so there are no derived drive boxes
        // to sum up.
        if (m_CtlOnlyFlag == 1) return 0;
        // A derived side with more than 288 slots on a path is not kept.
        if (int r = Check_Drive_Num_1Path()) {
            Delete_Logical_Data();
            return r;
        }
        return 0;
    });
}

void CConstCtrl_KORIN::Create_UnitID_for_Physical()
{
    const std::string ctl = controller();
    physicalNumbering({.Unnumbered = &ctl, .Halves = KvcNumbers::Apart});
}

} // namespace model
