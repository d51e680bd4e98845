// The logical views that show tables instead of path cells: a drive-box count
// table, the list of CHB slots with their kinds ("Type" coloured where a slot
// and its mirror disagree), and the Setting button that opens the CHB dialog.
// Window-free; the list is drawn on the view's grid.
#pragma once

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/dialog_template.h"
#include "plugin/common/const_logi_view.h"

namespace plugin {

// A CHB kind as the views show it: "-" empty, the four names, "?" for any other byte.
std::string chbKindText(int kind);

inline constexpr platform::Rgb TABLE_FRAME{0xF1, 0xF7, 0xFC};
inline constexpr platform::Rgb TABLE_HEADER{0xE9, 0xED, 0xF4};
inline constexpr platform::Rgb TABLE_VALUE{0xE9, 0xED, 0xF4};
inline constexpr platform::Rgb CHB_MISMATCH{0xFF, 0xC8, 0xC8};

// The CHB list control (12695): report view, full-row selection, several rows
// selected. Scroll bars stand inside its rectangle where the rows are taller
// or the columns wider than what is left; the keys move the selection as a
// list control's do.
class ChbList {
public:
    struct Column {
        std::string heading;
        platform::GridCell::Align align = platform::GridCell::Align::left;
        int width = 0;
    };
    struct Row {
        std::string text[4]; // priority, DKC, slot label, kind name
        std::uint32_t itemData = 0;
    };
    enum class Key { up, down, pageUp, pageDown, home, end };

    std::vector<Column> columns;
    std::vector<Row> rows;
    std::set<int> selected;
    platform::Rect rect;
    int headerHeight = 18;
    int rowHeight = 16;
    int barSize = 17; // the thickness of a scroll bar; the shell sets the platform's
    int firstRow = 0;
    int scrollX = 0;  // pixels of the columns scrolled out to the left
    int current = -1; // the row the keys move from
    int anchor = -1;  // where a Shift selection starts

    void clear()
    {
        rows.clear();
        selected.clear();
        firstRow = scrollX = 0;
        current = anchor = -1;
    }
    // The row under a point of the view, or -1.
    int rowAt(platform::Point p) const;
    // A click on a row: alone, toggled with Ctrl held, a range from the anchor with Shift.
    void click(int row, bool ctrl, bool shift = false);
    void selectAll();
    std::vector<int> selectedRows() const { return {selected.begin(), selected.end()}; }
    // A key: the current row moves, alone selected or, with Shift, the range
    // from the anchor; the rows scroll to show it. False for a list without rows.
    bool key(Key k, bool shift);
    void scrollRows(int delta);
    void scrollColumns(int dx);
    int visibleRows() const;

    bool hasVerticalBar() const;
    bool hasHorizontalBar() const;
    // Headings and rows: the rectangle less the scroll bars.
    platform::Rect contentRect() const;
    platform::Rect verticalBarRect() const;
    platform::Rect horizontalBarRect() const;
    int columnsWidth() const;
    int lastFirstRow() const;
    int maxScrollX() const;

private:
    // Which bars there are: each may need the other's room.
    std::pair<bool, bool> bars() const;
    void showRow(int row);
};

class CCHBSettingDlg;
// Runs the CHB dialog modally (1 OK, 2 Cancel).
using ChbDialogRunner = std::function<int(CCHBSettingDlg&)>;

class CConstLogiTableView : public CConstLogiView {
public:
    static constexpr int LIST_ID = 12695, SETTING_ID = 12696;
    static constexpr platform::BaseUnits UNITS{6, 13};

    CConstLogiTableView(CConstCtrl& model, UnitDragSession& session, int formId);

    void OnInitialUpdate() override;

    ChbList& chbList() { return list_; }
    const ChbList& chbList() const { return list_; }
    // Whether the row's slot and its mirror hold different kinds.
    bool typeMismatch(int row) const;
    // The background of a list cell, the custom drawing's answer.
    platform::Rgb listCellColour(int row, int column) const;
    // The text of a static control of the form, "" when it has none.
    std::string staticText(int id) const;
    platform::Rect settingButtonRect() const;
    std::string settingButtonText() const;

    void onSettingButton();
    void onListDoubleClick(int row);
    ChbDialogRunner runChbDialog;

    // The table font, by language.
    static platform::FontSpec tableFont(int language);

protected:
    // Lays out the statics of the form; the list and button after them.
    virtual void layoutTables() = 0;
    // Lays out the CHB list's columns.
    virtual void layoutListColumns() = 0;
    void refreshColours() override;

    // A static of the form at a rectangle in dialog units, moved by pixels.
    platform::GridCell& addStatic(int id, platform::Rect dlu, std::string text, platform::Rgb background,
                                  platform::GridCell::Align align = platform::GridCell::Align::left, int dl = 0,
                                  int dt = 0, int dr = 0, int db = 0);
    // A caption of the form: its string in white on the view's colour.
    void addCaption(int id, platform::Rect dlu);
    void setStaticText(int id, std::string text);
    // The kind-name rows: names of the model's rows, the others emptied; the
    // row of each type's low byte in rowOf (-1 when none).
    void fillKindNames(int maxRows, int (&rowOf)[256]);
    void addChbRow(std::string dkc, std::string label, int kind, std::uint32_t itemData);
    // The CHB rows of the newer family: one per slot, item data = the slot.
    void fillSlotRows();
    void paintList();
    void openDialog();

    ChbList list_;
    platform::Rect settingRect_;
    platform::FontSpec tableFont_;
};

} // namespace plugin
