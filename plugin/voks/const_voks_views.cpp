/*
 * Lays out and fills a table of drive-box counts, four kinds by three pairs, and a list of CHBs.
 * layoutTables creates the count cells and UpdateView finds them again through countId, so the
 * layout has to exist first. UpdateView works out all its figures afresh from the model's unit
 * list, CHB kinds and 2CTL flag, then asks for a redraw.
 */
#include "plugin/voks/const_voks_views.h"

#include "platform/core/format.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"

namespace plugin {
namespace {

constexpr int ROWS = 4;
constexpr int PAIRS = 3;

} // namespace

void CConstLogiVOKSView::layoutTables()
{
    using Align = platform::GridCell::Align;
    addCaption(12566, {6, 10, 114, 12});
    addStatic(12567, {7, 20, 182, 66}, {}, TABLE_FRAME, Align::centre);
    // The resource text is used only at 100 percent scale; other scales take the fixed text.
    addStatic(12572, {8, 21, 37, 21}, PluginScalePercent == 100 ? loadString(12572) : "Drive Box", TABLE_HEADER).wrap =
        true;
    addStatic(12568, {46, 21, 142, 10}, "CBX Pair", TABLE_HEADER, Align::centre, -1, 0, -1, 0);
    addStatic(12569, {46, 32, 46, 10}, "DKC-0/1", TABLE_VALUE, Align::centre, -1, 0, 0, 1);
    addStatic(12570, {93, 32, 46, 10}, "DKC-2/3", TABLE_VALUE, Align::centre, 0, 0, 1, 1);
    addStatic(12571, {140, 32, 46, 10}, "DKC-4/5", TABLE_VALUE, Align::centre, 1, 0, 2, 1);
    for (int r = 0; r < ROWS; ++r) {
        const int top = r == 2 ? -1 : 0;
        addStatic(12573 + r, {8, 43 + 11 * r, 37, 10}, {}, TABLE_HEADER, Align::left, 0, top, 0, 0);
        // The same values as in the three DKC headings above, as are the left edges 46, 93 and
        // 140, so the columns line up with them.
        const int moves[PAIRS][2] = {{-1, 0}, {0, 1}, {1, 2}};
        for (int p = 0; p < PAIRS; ++p)
            addStatic(countId(p, r), {46 + 47 * p, 43 + 11 * r, 46, 10}, {}, TABLE_VALUE, Align::centre, moves[p][0],
                      top, moves[p][1], 0);
    }
    list_.rect = platform::dluToPixels(platform::Rect{6, 140, 182, 185}, UNITS);
    settingRect_ = platform::dluToPixels(platform::Rect{134, 330, 43, 14}, UNITS);
}

// Away from 100 percent the widths grow in whole steps of ten percent: 125 counts as 12 steps,
// giving 84 for the first three columns and 87 for Type.
void CConstLogiVOKSView::layoutListColumns()
{
    using Align = platform::GridCell::Align;
    const int s = PluginScalePercent;
    list_.columns = {{"Priority", Align::right, (s / 10) * 7},
                     {"CBX Pair", Align::centre, s == 100 ? 75 : (s / 10) * 7},
                     {"CHB", Align::centre, s == 100 ? 75 : (s / 10) * 7},
                     {"Type", Align::centre, s == 100 ? 78 : ((s / 10) * 73) / 10}};
}

void CConstLogiVOKSView::UpdateView()
{
    CConstCtrl& m = model();
    int rowOf[256];
    fillKindNames(ROWS, rowOf);
    // Rows past the model's own kinds are left blank below, not shown as 0.
    const int modelRows = std::min<int>(ROWS, static_cast<int>(m.m_DriveBoxInfo.size()));

    int counts[PAIRS][ROWS] = {};
    int pairsInUse = 0;
    // At least 1, so the division below can never be by zero.
    const int perPair = std::max<int>(1, m.GetDkcPerPair());
    for (const auto& u : *m.m_pUnitList) {
        if (!u) continue;
        // With two DKCs per pair, number 3 belongs to pair 1.
        const int pair = u->m_Number / perPair;
        if (u->isDriveBox() && u->m_Link >= 0) {
            // The low byte keeps the index inside the 256 entries; a kind with a negative row is
            // not counted.
            const int row = rowOf[u->m_Type & 0xFF];
            // A box whose pair lies outside the table is counted nowhere.
            if (row >= 0 && pair >= 0 && pair < PAIRS) ++counts[pair][row];
        } else if (u->kind() == KIND_DKC) {
            // The highest pair with a DKC sets the length, so a gap below it is still listed.
            pairsInUse = std::max(pairsInUse, pair + 1);
        }
    }
    for (int p = 0; p < PAIRS; ++p)
        for (int r = 0; r < ROWS; ++r)
            setStaticText(countId(p, r), r < modelRows ? platform::format("%d", {counts[p][r]}) : std::string());

    list_.clear();
    // Only pairs the CHB kinds have room for.
    pairsInUse = std::min({pairsInUse, static_cast<int>(m.GetCbxPairCount()), PAIRS});
    const std::int32_t* t = m.GetChbLabelOffsets();
    const int o = t != nullptr ? t[0] : 0;
    const bool twoCtl = m.m_b2Ctl != 0;
    // CHB is the outer loop and pair the inner one, so the list goes through all pairs before the
    // next CTL or CHB. The limit of 4 keeps the letter lookup inside the offset table.
    for (int c = 0; c < m.GetChbCount() && c < 4; ++c) {
        const char letter = static_cast<char>('A' + (t != nullptr ? t[1 + c] : -1));
        for (int ctl = 0; ctl < m.GetCtlPerDkc(); ++ctl) {
            for (int p = 0; p < pairsInUse; ++p) {
                const int a = (ctl + o) & 1;
                // The partner port is on the same CTL of the other DKC, but on the opposite CTL
                // with 2CTL or a single DKC per pair.
                const int b = twoCtl || m.GetDkcPerPair() == 1 ? a ^ 1 : a;
                const int d = 2 * p;
                // One row stands for both DKCs, with the kind read from the first: pair 1, CTL 0
                // and letter A give "21A/31A" when the offset is 0.
                if (!twoCtl) {
                    addChbRow(platform::format("DKC-%d/%d", {d, d + 1}),
                              platform::format("%d%d%c/%d%d%c", {d, a + 1, letter, d + 1, b + 1, letter}),
                              m.m_ChbKinds[d][a][c], static_cast<std::uint32_t>(d << 16 | a << 8 | c));
                } else if (a == 0) {
                    // With 2CTL each DKC gets its own row, written only on the pass where a is 0:
                    // pair 0 with letter A gives "01A" and "12A". The last value packs DKC, CTL
                    // and CHB, here 0x10100 for the second row of CHB 0.
                    for (const auto& [dkc, ctlOf] : {std::pair{d, a}, std::pair{d + 1, b}})
                        addChbRow(platform::format("DKC-%d", {dkc}),
                                  platform::format("%d%d%c", {dkc, ctlOf + 1, letter}), m.m_ChbKinds[dkc][ctlOf][c],
                                  static_cast<std::uint32_t>(dkc << 16 | ctlOf << 8 | c));
                }
            }
        }
    }
    invalidate();
}

} // namespace plugin
