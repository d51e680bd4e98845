/*
 * Supplies the SORNA kind table and the rules in which SORNA M and SORNA S differ from the PARVO
 * families they extend. The header's classes override PARVO hooks such as boxTotal and kinds, and
 * the bodies here give the weights, limits and numbering behind them. SORNA M treats its four
 * paths as two separate groups when checking and numbering. SORNA S weighs a 4 U box as two and
 * adjusts its limits to the counts, and XS changes both again through the C1DBEXT option.
 */
#include "model/const_ctrl_sorna.h"

#include "model/model_guard.h"
#include "model/result_codes.h"

namespace model {

namespace {

constexpr BoxKind SORNA_KINDS[] = {
    {BOX_KVE, 2, 0, 1}, {BOX_KVG, 4, 0, 0}, {BOX_KVF, 4, 0, 0}, {BOX_KVQ, 2, 0, 1}, {BOX_KVB, 2, 0, 1},
};

// The second path group is numbered from #24 on.
constexpr int SECOND_GROUP_NUMBER = 24;

} // namespace

std::span<const BoxKind> sornaKinds()
{
    return SORNA_KINDS;
}

// ---------------------------------------------------------------- SORNA H

// ---------------------------------------------------------------- SORNA M

// A KVF or KVG box weighs 1.8 boxes, rounded: 1 -> 2, 5 -> 9, 20 -> 36.
int CConstCtrl_SORNAM::boxTotal(const BoxCounts& c)
{
    // Adding 0.9 before the cast rounds any fraction up: 3 boxes give 5.4 and count as 6. KVF and
    // KVG are summed first, so rounding happens once.
    return c.KVQ + c.KVB + c.KVE + static_cast<int>((c.KVF + c.KVG) * 1.8 + 0.9);
}

int CConstCtrl_SORNAM::Check_Logical_Data_Path()
{
    int spot = 0;
    return guarded(
        className(), "Check_Logical_Data_Path", [&] { return traceValues(" SpotCode=%d", spot); },
        [&] {
            constexpr int PATHS = 4;
            int onPath[PATHS] = {};
            for (int p = 0; p < PATHS; ++p)
                for (int h = 0; h < HEIGHTS; ++h)
                    if (Search_Logical_Data(p, h) != -1) ++onPath[p];
            // Paths 1 and 2 belong to different groups and are not compared.
            struct Pair {
                int First, Fewer, More;
            };
            static constexpr Pair PAIRS[] = {
                {0, result::PATH_FEWER, result::PATH_TWO_MORE},
                {2, result::PATH_FEWER + 2, result::PATH_TWO_MORE + 2},
            };
            // Within a pair the first path must hold as many units as the second or exactly one
            // more.
            for (const Pair& g : PAIRS) {
                if (onPath[g.First] < onPath[g.First + 1]) return g.Fewer;
                if (onPath[g.First] > onPath[g.First + 1] + 1) return g.More;
            }
            spot = 1;
            for (int p = 0; p < PATHS; ++p) {
                // Counts the unbroken run from height 0. With heights 0, 1 and 3 taken, the run is
                // 2 but the path holds 3, so the gap is reported.
                int firstEmpty = 0;
                while (firstEmpty < HEIGHTS && Search_Logical_Data(p, firstEmpty) != -1) ++firstEmpty;
                if (firstEmpty < onPath[p]) return result::PATH_GAP + p; // a unit stands above a gap
            }
            return 0;
        });
}

// Each group is numbered by its own call. With at most 12 boxes per path on M3, the first group
// needs 24 numbers, #00 to #23, and stays clear of the second.
void CConstCtrl_SORNAM::Create_UnitID_for_Logical_QZ()
{
    logicalNumberingQz(className(), {.FirstPath = 0, .EndPath = 2});
    logicalNumberingQz(className(), {.FirstPath = 2, .EndPath = 4, .FirstNumber = SECOND_GROUP_NUMBER});
}

void CConstCtrl_SORNAM::Create_UnitID_for_Physical()
{
    const std::string ctl = GetModelName();
    physicalNumbering({.Unnumbered = &ctl, .SecondGroupPath = 2});
}

// Every unit on the grid, not only up to the first empty place.
int CConstCtrl_SORNAM::GetENC_CableNum_CTL(int)
{
    const std::string ctl = GetModelName();
    int boxes = 0;
    for (int h = 0; h < HEIGHTS; ++h)
        for (int p = 0; p < GetPathCount(); ++p)
            if (const int i = Search_Logical_Data(p, h); i != -1 && recordAt(i).Kind != ctl) ++boxes;
    return boxes;
}

// ---------------------------------------------------------------- SORNA S

int CConstCtrl_SORNAS::GetBoxTotal(int kvq, int kvb, int kve, int kvf, int kvg)
{
    return kvq + kvb + kve + 2 * (kvf + kvg);
}

int CConstCtrl_SORNAS::mixLimit(int kvf, int kvg, int limit)
{
    // On S2, 6 KVG boxes weigh 12, one over the plain limit of 11, and this raise lets them in. XS
    // overrides both callers, because its KVG maximum of 0 would match a count of 0 and raise the
    // limit every time.
    return kvf == GetMaxKVF() || kvg == GetMaxKVG() ? limit + 1 : limit;
}

int CConstCtrl_SORNAS_XS::Get_Option_C1DBEXT()
{
    return OptionValue[OPTION_C1DBEXT] == "on" ? 1 : 0;
}

int CConstCtrl_SORNAS_XS::extendedLimit()
{
    // Serves as both the KVB and the total limit of XS, which works without the option because
    // both are 3 in SORNA_XS_LIMITS. With it the result is 6 or 7.
    return Get_Option_C1DBEXT() == 1 ? 6 + (m_BaseUnitDriveType != 0 ? 1 : 0) : limits().KVB;
}

int CConstCtrl_SORNAS_XS::GetBoxTotal(int kvq, int kvb, int kve, int kvf, int kvg)
{
    if (Get_Option_C1DBEXT() == 1) kvq *= 2; // an extended KVQ box counts twice
    return CConstCtrl_SORNAS::GetBoxTotal(kvq, kvb, kve, kvf, kvg);
}

} // namespace model
