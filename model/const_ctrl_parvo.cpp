/*
 * Supplies what sets the PARVO models apart, through overrides that the shared checks in
 * ParvoFamily call: the rack layout, the weighted box total, the path rule and the numbering. For
 * PARVO H much depends on Get_ONOFF_DKB, which decides whether paths 4 to 7 may hold boxes,
 * whether they get logical QZ numbers and how much a 4 U box counts. PARVO M works with a single
 * group of paths, and PARVO S has its controller on the path and counts it as a box.
 */
#include "model/const_ctrl_parvo.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

// Size class 0 is a 4 U box, every other a 2 U box.
constexpr ParvoLayout OFF_PATH_LAYOUT{.Racks = {.MaxRacks = 10, .MinFirstRack = 4, .ClassUnits = {4, 2, 2}},
                                      .ControllerUnits = 4,
                                      .ControllerOnPath = false,
                                      .NeedsDriveBox = true};
// An array with nothing but its controller passes here, as no drive box is required.
constexpr ParvoLayout ON_PATH_LAYOUT{.Racks = {.MaxRacks = 2, .MinFirstRack = 2, .ClassUnits = {4, 2, 2}},
                                     .ControllerUnits = 2,
                                     .ControllerOnPath = true,
                                     .NeedsDriveBox = false};

// Paths 4 to 7 are numbered from #24 on.
constexpr int SECOND_GROUP_NUMBER = 24;

} // namespace

// ---------------------------------------------------------------- PARVO H

const ParvoLayout& CConstCtrl_PARVOH::layout() const
{
    return OFF_PATH_LAYOUT;
}

int CConstCtrl_PARVOH::Get_Option_DKB()
{
    // Only the exact text "on" switches the option on; any other value gives 0.
    return OptionValue[OPTION_DKB] == "on" ? 1 : 0;
}

// With the DKB option a 4 U box counts twice.
int CConstCtrl_PARVOH::boxTotal(const BoxCounts& c)
{
    // Three KVF and two KVB boxes make 8 with the option and 5 without.
    return weightedCount(c, Get_ONOFF_DKB() == 1 ? 2 : 1);
}

// Two groups of paths, 0 to 3 and 4 to 7, each balanced and without gaps;
// paths 3 and 4 are not compared.
int CConstCtrl_PARVOH::Check_Logical_Data_Path()
{
    int spot = 0;
    return guarded(
        className(), "Check_Logical_Data_Path", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            struct Group {
                int First, Fewer, More, Gap;
            };
            // Each code is the first of a run: the index of the path within its group is added to
            // it, so the codes of a run must stay consecutive.
            static constexpr Group GROUPS[] = {
                {0, result::PATH_FEWER, result::PATH_TWO_MORE, result::PATH_GAP},
                {4, result::SECOND_GROUP_FEWER, result::SECOND_GROUP_TWO_MORE, result::SECOND_GROUP_GAP},
            };
            constexpr int GROUP_PATHS = 4;
            spot = 1;
            int onPath[8] = {};
            for (int p = 0; p < 8; ++p)
                for (int h = 0; h < HEIGHTS; ++h)
                    if (Search_Logical_Data(p, h) != -1) {
                        // Without the option, a single box on paths 4 to 7 is refused before any
                        // balance is judged.
                        if (p > 3 && Get_ONOFF_DKB() != 1) return result::SECOND_GROUP_CLOSED;
                        ++onPath[p];
                    }
            spot = 2;
            // Both groups are tested for a fuller later path before either is tested for a
            // difference of two. Counts of 3, 3, 2, 2 pass; 2, 3 fails here with Fewer + 0, and 4,
            // 2 fails in the next loop with More + 0.
            for (const Group& g : GROUPS)
                for (int k = 0; k + 1 < GROUP_PATHS; ++k)
                    if (onPath[g.First + k] < onPath[g.First + k + 1]) return g.Fewer + k;
            for (const Group& g : GROUPS)
                for (int k = 0; k + 1 < GROUP_PATHS; ++k)
                    if (onPath[g.First + k] > onPath[g.First + k + 1] + 1) return g.More + k;
            spot = 3;
            // Walks the group height by height; the first empty place may come only after all its
            // boxes. With six boxes, four at height 0 and two at height 1 on the first two paths,
            // path 2 is empty when counted is 6, so it passes. Had path 0 its second box at height
            // 2, its empty place at height 1 would be met at 4 and give Gap + 0. An empty group
            // passes.
            for (const Group& g : GROUPS) {
                int expected = 0;
                for (int k = 0; k < GROUP_PATHS; ++k) expected += onPath[g.First + k];
                int counted = 0;
                for (int h = 0; h < HEIGHTS; ++h)
                    for (int k = 0; k < GROUP_PATHS; ++k) {
                        if (Search_Logical_Data(g.First + k, h) != -1)
                            ++counted;
                        else if (counted != expected)
                            return g.Gap + k;
                    }
            }
            return 0;
        });
}

void CConstCtrl_PARVOH::Create_UnitID_for_Logical_QZ()
{
    logicalNumberingQz(className(), {.FirstPath = 0, .EndPath = 4});
    // The second group starts at 24 however few boxes the first one holds. physicalNumbering has
    // the same 24 as a literal, so changing one means changing the other.
    if (Get_ONOFF_DKB() == 1)
        logicalNumberingQz(className(), {.FirstPath = 4, .EndPath = 8, .FirstNumber = SECOND_GROUP_NUMBER});
}

void CConstCtrl_PARVOH::Create_UnitID_for_Physical()
{
    const std::string ctl = GetModelName();
    // The controller's record keeps its unit id and takes no number. The rule points at the local
    // string, which lives until the call returns.
    physicalNumbering({.Unnumbered = &ctl, .KeepUnnumbered = true, .SecondGroupPath = 4});
}

// Paths 0 to 3, then paths 4 to 7, each up to its first empty place.
int CConstCtrl_PARVOH::GetENC_CableNum_CTL(int)
{
    return controllerCables({.FirstPath = 0, .EndPath = 4}) + controllerCables({.FirstPath = 4, .EndPath = 8});
}

// ---------------------------------------------------------------- PARVO M

const ParvoLayout& CConstCtrl_PARVOM::layout() const
{
    return OFF_PATH_LAYOUT;
}

int CConstCtrl_PARVOM::boxTotal(const BoxCounts& c)
{
    return weightedCount(c, 1);
}

// Records off the paths, the controller's aside, show as a gap.
int CConstCtrl_PARVOM::Check_Logical_Data_Path()
{
    return pathBalance(1);
}

void CConstCtrl_PARVOM::Create_UnitID_for_Physical()
{
    const std::string ctl = GetModelName();
    physicalNumbering({.Unnumbered = &ctl, .KeepUnnumbered = true});
}

// ---------------------------------------------------------------- PARVO S

const ParvoLayout& CConstCtrl_PARVOS::layout() const
{
    return ON_PATH_LAYOUT;
}

int CConstCtrl_PARVOS::boxTotal(const BoxCounts& c)
{
    // Four drive boxes therefore total 5, the BoxTotal in PARVO_S0_LIMITS.
    return 1 + weightedCount(c, 1); // the controller box is one of the array's boxes
}

} // namespace model
