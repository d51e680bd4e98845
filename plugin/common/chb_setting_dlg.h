// The CHB setting dialog: the selected rows of a view's CHB list, the kinds
// the model supports, and on OK the chosen kind written to the model's CHB
// kinds (with the mirrored slot) and to the rows' "Type". Window-free; the
// shell shows dialog 7424 from what OnInitDialog lays out.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/canvas.h"
#include "platform/core/dialog_template.h"
#include "plugin/common/logi_table_view.h"

namespace plugin {

class CConstCtrl;

class CCHBSettingDlg {
public:
    static constexpr int DIALOG_ID = 7424;
    static constexpr int TITLE_ID = 7440, ROWS_ID = 7505, TYPE_ID = 7490, KINDS_ID = 7489;

    CCHBSettingDlg(CConstCtrl& model, ChbList& list) : model_(model), list_(list) {}

    // The start, with the header item height and the row label height the
    // shell measured on list 7505, in pixels; s is the display scale.
    void OnInitDialog(int scalePercent, int headerItemHeight, int rowHeight);
    // OK with the drop-down's current entry (-1: none). False: the dialog stays open.
    bool OnOK(int current);

    // What the start laid out.
    std::string title() const;
    std::vector<ChbList::Column> rowColumns; // of 7505
    std::vector<std::array<std::string, 2>> rows;
    std::string rememberedName;
    std::vector<std::pair<std::string, int>> kinds; // drop-down entries: name, kind
    int preselected = -1;
    int headerHeight = 0; // h
    int rowsHeight = 0;   // L
    int typeColumnWidth = 182;
    // Rectangles in pixels of the dialog's client area.
    platform::Rect rowsRect, typeRect, kindsRect, okRect, cancelRect;
    platform::Size clientSize;

    static constexpr platform::BaseUnits UNITS{6, 13};

private:
    CConstCtrl& model_;
    ChbList& list_;
};

} // namespace plugin
