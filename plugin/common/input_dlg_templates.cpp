/*
 * Builds the templates of the input dialogs in code, in dialog units, with empty captions and
 * texts. Each function lays out its rows downwards at a fixed step, derives the height from the
 * row count where that varies, and passes the list to one helper that appends OK and Cancel.
 * Control ids come mostly from the dialog classes' own id functions and constants, so template and
 * dialog agree on them.
 */
#include "plugin/common/dialog_templates.h"

#include "plugin/common/controls.h"
#include "plugin/common/input_dlgs.h"

namespace plugin {

using platform::ControlKind;
using platform::ControlTemplate;
namespace ctl = platform::ctl;
namespace dlg = platform::dlg;

namespace {

constexpr unsigned STOP = ctl::TAB_STOP;
constexpr int ROW = 16;

platform::DialogTemplate dialog(int id, platform::Size dlu, std::vector<ControlTemplate> controls)
{
    // OK and Cancel centred along the bottom.
    const int y = dlu.h - 22;
    // Two buttons of 56 with a gap of 8 make 120, half of it left of the centre. At width 150 they
    // cover 15 to 71 and 79 to 135.
    const int x = dlu.w / 2 - 60;
    controls.push_back({IDOK, ControlKind::button, {x, y, 56, 16}, STOP, ""});
    controls.push_back({IDCANCEL, ControlKind::button, {x + 64, y, 56, 16}, STOP, ""});
    return {id, dlu, dlg::CAPTION | dlg::SYS_MENU, languageFont(), "", std::move(controls)};
}

} // namespace

platform::DialogTemplate baseDriveDlgTemplate(int id)
{
    // Any id other than 6914 and 6913 gets six rows; only 6915 has a second column, whose captions
    // push the rows down to 22.
    const int rows = id == 6914 ? 1 : id == 6913 ? 4 : 6;
    const int domains = id == 6915 ? 2 : 1;
    const int top = domains == 2 ? 22 : 8;
    std::vector<ControlTemplate> c;
    if (domains == 2) {
        c.push_back({6929, ControlKind::text, {76, 8, 60, 10}, ctl::CENTRE, ""});
        c.push_back({6930, ControlKind::text, {142, 8, 60, 10}, ctl::CENTRE, ""});
    }
    for (int k = 0; k < rows; ++k) {
        // Labels and lists start hidden, so a row stays invisible until it is shown.
        c.push_back({CBaseDriveDlg::labelId(k), ControlKind::text, {10, top + 2 + ROW * k, 62, 10}, ctl::HIDDEN, ""});
        for (int d = 0; d < domains; ++d)
            c.push_back({CBaseDriveDlg::listId(k, d),
                         ControlKind::comboBox,
                         {76 + 66 * d, top + ROW * k, 60, 14},
                         ctl::HIDDEN | STOP,
                         ""});
    }
    const int width = domains == 2 ? 212 : 150;
    // The extra 30 holds the buttons and a gap: four rows from 8 end at 72, the height is 102 and
    // the buttons start at 80.
    return dialog(id, {width, top + ROW * rows + 30}, std::move(c));
}

platform::DialogTemplate baseUnitDlgTemplate()
{
    std::vector<ControlTemplate> c;
    c.push_back({CBaseUnitDlg::PAIR_LABEL, ControlKind::text, {10, 10, 80, 10}, 0, ""});
    c.push_back({CBaseUnitDlg::PAIR_LIST, ControlKind::comboBox, {94, 8, 40, 14}, STOP, ""});
    for (int p = 0; p < CBaseUnitDlg::PAIRS; ++p)
        c.push_back({CBaseUnitDlg::pairCaptionId(p), ControlKind::text, {70 + 54 * p, 30, 50, 10}, ctl::CENTRE, ""});
    for (int k = 0; k < CBaseUnitDlg::ROWS; ++k) {
        c.push_back({CBaseUnitDlg::kindLabelId(k), ControlKind::text, {10, 46 + ROW * k, 56, 10}, 0, ""});
        for (int p = 0; p < CBaseUnitDlg::PAIRS; ++p)
            c.push_back(
                {CBaseUnitDlg::listId(p, k), ControlKind::comboBox, {70 + 54 * p, 44 + ROW * k, 50, 14}, STOP, ""});
    }
    // The width does not follow PAIRS: a third column ends at 228, and a fourth would run past
    // 240.
    return dialog(6912, {240, 44 + ROW * CBaseUnitDlg::ROWS + 30}, std::move(c));
}

platform::DialogTemplate rackSizeDlgTemplate(int id)
{
    // The low byte of the dialog id is the number of racks: 5 gives five rows and a height of 118.
    const int rows = id & 0xFF;
    std::vector<ControlTemplate> c;
    for (int i = 0; i < rows; ++i) {
        c.push_back({CRackSizeDlg::labelId(i), ControlKind::text, {14, 10 + ROW * i, 44, 10}, 0, ""});
        c.push_back({CRackSizeDlg::fieldId(i), ControlKind::edit, {62, 8 + ROW * i, 26, 13}, STOP, ""});
        c.push_back({CRackSizeDlg::unitId(i), ControlKind::text, {92, 10 + ROW * i, 12, 10}, 0, ""});
    }
    return dialog(id, {150, 8 + ROW * rows + 30}, std::move(c));
}

platform::DialogTemplate unitSelectDlgTemplate()
{
    // The pair and domain lists share one rectangle and neither starts hidden, so only one of them
    // may be left visible when the dialog is used.
    std::vector<ControlTemplate> c{
        {CUnitSelectDlg::HEADING, ControlKind::text, {10, 6, 150, 10}, ctl::CENTRE, ""},
        {CUnitSelectDlg::PAIR_LIST, ControlKind::comboBox, {10, 20, 150, 14}, STOP, ""},
        {CUnitSelectDlg::DOMAIN_LIST, ControlKind::comboBox, {10, 20, 150, 14}, STOP, ""},
        {CUnitSelectDlg::KIND_LIST, ControlKind::comboBox, {10, 38, 150, 14}, STOP, ""},
        {CUnitSelectDlg::CODE_HEADING, ControlKind::text, {10, 56, 150, 20}, ctl::CENTRE | ctl::WRAP, ""},
        {CUnitSelectDlg::CODE, ControlKind::edit, {10, 78, 150, 13}, STOP, ""},
    };
    return dialog(7168, {170, 122}, std::move(c));
}

} // namespace plugin
