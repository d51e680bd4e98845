/*
 * Lays out and fills tables of drive-box counts. UpdateView takes from fillKindNames the row of
 * each type byte, tallies the drive boxes in m_pUnitList and writes the totals into the cells that
 * layoutTables created, so both must use the same countId and the layout has to come first.
 */
#include "plugin/kelda/const_kelda_views.h"

#include "platform/core/format.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"

namespace plugin {
namespace {

constexpr int ROWS = 6;

} // namespace

void setKeldaListColumns(ChbList& list)
{
    using Align = platform::GridCell::Align;
    // CBX Pair gets width 0; these models have a single pair.
    list.columns = {{"Priority", Align::right, 70},
                    {"CBX Pair", Align::centre, 0},
                    {"CHB", Align::centre, 75},
                    {"Type", Align::centre, 173}};
}

void CConstLogiKELDAView::layoutTables()
{
    using Align = platform::GridCell::Align;
    addCaption(12566, {6, 10, 114, 12});
    addStatic(12567, {7, 20, 87, 68}, {}, TABLE_FRAME, Align::centre);
    // Rows are 10 high and 11 apart, so the last ends at 21 + 55 + 10 = 86, inside the frame's 88.
    // A seventh row would need a taller frame.
    for (int r = 0; r < ROWS; ++r) {
        const int top = r == 2 || r == 4 ? -1 : 0;
        addStatic(12573 + r, {8, 21 + 11 * r, 37, 10}, {}, TABLE_HEADER, Align::left, 0, top, 0, 0);
        addStatic(countId(r), {46, 21 + 11 * r, 46, 10}, {}, TABLE_VALUE, Align::centre, -1, top, 0, 0);
    }
    list_.rect = platform::dluToPixels(platform::Rect{6, 140, 184, 59}, UNITS);
    settingRect_ = platform::dluToPixels(platform::Rect{92, 204, 43, 14}, UNITS);
}

void CConstLogiKELDAView::layoutListColumns()
{
    setKeldaListColumns(list_);
}

void CConstLogiKELDAView::UpdateView()
{
    CConstCtrl& m = model();
    int rowOf[256];
    fillKindNames(ROWS, rowOf);
    const int modelRows = std::min<int>(ROWS, static_cast<int>(m.m_DriveBoxInfo.size()));
    int counts[ROWS] = {};
    for (const auto& u : *m.m_pUnitList) {
        // Empty entries and drive boxes with a negative link are not counted.
        if (!u || !u->isDriveBox() || u->m_Link < 0) continue;
        // The low type byte always fits the 256 entries; a negative row marks a kind that has no
        // line in the table.
        const int row = rowOf[u->m_Type & 0xFF];
        if (row >= 0) ++counts[row];
    }
    // Lines past the model's kinds are blank, while a listed kind with no boxes shows 0.
    for (int r = 0; r < ROWS; ++r)
        setStaticText(countId(r), r < modelRows ? platform::format("%d", {counts[r]}) : std::string());
    fillSlotRows();
    invalidate();
}

void CConstLogiKELDAMH4View::layoutTables()
{
    using Align = platform::GridCell::Align;
    addCaption(12566, {6, 10, 114, 12});
    addStatic(12567, {7, 20, 182, 89}, {}, TABLE_FRAME, Align::centre);
    addStatic(12572, {8, 21, 37, 21}, loadString(12572), TABLE_HEADER).wrap = true;
    addStatic(12568, {46, 21, 142, 10}, "Number of DB", TABLE_HEADER, Align::centre, -1, 0, -1, 0);
    addStatic(12569, {46, 32, 46, 10}, model().GetDomainCaption(0), TABLE_VALUE, Align::centre, -1, 0, 0, 1);
    addStatic(12570, {93, 32, 46, 10}, model().GetDomainCaption(1), TABLE_VALUE, Align::centre, 0, 0, 1, 1);
    addStatic(12571, {140, 32, 46, 10}, "Total", TABLE_VALUE, Align::centre, 1, 0, 2, 1);
    // Each pair repeats the first and third numbers passed after the alignment for that column's
    // heading above; change them together to keep values and headings in step.
    const int moves[3][2] = {{-1, 0}, {0, 1}, {1, 2}};
    for (int r = 0; r < ROWS; ++r) {
        const int top = r == 2 || r == 4 ? -1 : 0;
        addStatic(12573 + r, {8, 43 + 11 * r, 37, 10}, {}, TABLE_HEADER, Align::left, 0, top, 0, 0);
        for (int c = 0; c < 3; ++c)
            addStatic(countId(c, r), {46 + 47 * c, 43 + 11 * r, 46, 10}, {}, TABLE_VALUE, Align::centre, moves[c][0],
                      top, moves[c][1], 0);
    }
    list_.rect = platform::dluToPixels(platform::Rect{6, 140, 184, 59}, UNITS);
    settingRect_ = platform::dluToPixels(platform::Rect{92, 204, 43, 14}, UNITS);
}

void CConstLogiKELDAMH4View::layoutListColumns()
{
    setKeldaListColumns(list_);
}

void CConstLogiKELDAMH4View::UpdateView()
{
    CConstCtrl& m = model();
    int rowOf[256];
    fillKindNames(ROWS, rowOf);
    const int modelRows = std::min<int>(ROWS, static_cast<int>(m.m_DriveBoxInfo.size()));
    int counts[3][ROWS] = {};
    // Keeps the division below from dividing by 0.
    const int loops = std::max<int>(1, m.GetLoopCount());
    for (const auto& u : *m.m_pUnitList) {
        if (!u || !u->isDriveBox() || u->m_Link < 0) continue;
        const int row = rowOf[u->m_Type & 0xFF];
        // With four loops, path 5 falls in domain 1 and path 8 in domain 2, which is skipped.
        // Division takes -1 to 0, so negative paths need their own test.
        const int domain = u->m_Path / loops;
        // A box outside both domains is counted nowhere.
        if (row < 0 || u->m_Path < 0 || domain > 1) continue;
        ++counts[domain][row];
        ++counts[2][row];
    }
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < ROWS; ++r)
            setStaticText(countId(c, r), r < modelRows ? platform::format("%d", {counts[c][r]}) : std::string());
    fillSlotRows();
    invalidate();
}

void CConstPhysiKELDAView::OnInitialUpdate()
{
    // Has to come before the base call, which then finds both colours equal.
    m_colorActive = m_colorInactive;
    CConstPhysiView::OnInitialUpdate();
}

} // namespace plugin
