/*
 * Keeps a scrolling multi-column list and draws it, with the table's static texts, as cells of a
 * grid. ChbList holds the rows, selection and scroll position and derives its geometry from them
 * on demand; CConstLogiTableView fills the rows and turns them into cells in paintList. The button
 * and a double click both lead to openDialog, which works on the same model and list and then
 * invalidates the view. The itemData of a row links it to the model's entry, and typeMismatch
 * unpacks it again.
 */
#include "plugin/common/logi_table_view.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/format.h"
#include "plugin/common/chb_setting_dlg.h"
#include "plugin/common/const_ctrl.h"
#include "plugin/common/library.h"

namespace plugin {
namespace {

constexpr int LIST_HEADER_IDS = 0x1F000;
constexpr int LIST_CELL_IDS = 0x20000;
constexpr platform::Rgb LIST_BACKGROUND{0xFF, 0xFF, 0xFF};
constexpr platform::Rgb LIST_SELECTED{0x33, 0x66, 0xCC};
constexpr platform::Rgb LIST_HEADING{0xF0, 0xF0, 0xF0};

} // namespace

std::string chbKindText(int kind)
{
    if (kind == 0) return "-";
    if (kind < 0 || kind > 4) return "?";
    return std::string(chbKindName(kind));
}

int ChbList::rowAt(platform::Point p) const
{
    const platform::Rect c = contentRect();
    // Right and bottom edges are exclusive, and the heading, the bars and the space below the last
    // row give -1. With firstRow 5 and rows 16 high, a point 40 pixels below the heading is row 5
    // + 2 = 7.
    if (p.x < c.x || p.x >= c.right() || p.y < c.y + headerHeight || p.y >= c.bottom()) return -1;
    const int row = firstRow + (p.y - c.y - headerHeight) / rowHeight;
    return row < static_cast<int>(rows.size()) ? row : -1;
}

void ChbList::click(int row, bool ctrl, bool shift)
{
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        // A plain click beside the rows clears the selection; current and anchor stay.
        if (!ctrl && !shift) selected.clear();
        return;
    }
    current = row;
    if (shift && anchor >= 0) {
        if (!ctrl) selected.clear();
        // The anchor doesn't move on a Shift click, so the next one spans from the same row: with
        // anchor 2, row 5 selects 2 to 5 and then row 1 selects 1 to 2. Ctrl with Shift adds the
        // range to the selection.
        for (int r = std::min(anchor, row); r <= std::max(anchor, row); ++r) selected.insert(r);
        return;
    }
    anchor = row;
    if (!ctrl) {
        selected = {row};
        return;
    }
    // Toggles the row: erase returns 0 if it wasn't selected, and then it is inserted.
    if (!selected.erase(row)) selected.insert(row);
}

void ChbList::selectAll()
{
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) selected.insert(r);
}

// Works out the target row, clamps it to the list, then updates the selection and scrolls it into
// view. An empty list returns false and changes nothing; without a current row any key goes to the
// first one.
bool ChbList::key(Key k, bool shift)
{
    const int n = static_cast<int>(rows.size());
    if (n == 0) return false;
    const int page = visibleRows();
    const int top = firstRow, bottom = std::min(n, firstRow + page) - 1;
    int to = current;
    if (current < 0) {
        to = 0;
    } else {
        switch (k) {
        case Key::up: to = current - 1; break;
        case Key::down: to = current + 1; break;
        // A page key goes to the edge of the rows shown, and from there a page on.
        case Key::pageUp: to = current > top ? top : current - std::max(1, page - 1); break;
        // With rows 10 to 14 in view and row 12 current, the first press goes to 14 and the next
        // to 18, which scrolls the top to 14, so one row of the old page stays in sight.
        case Key::pageDown: to = current < bottom ? bottom : current + std::max(1, page - 1); break;
        case Key::home: to = 0; break;
        case Key::end: to = n - 1; break;
        }
    }
    to = std::clamp(to, 0, n - 1);
    current = to;
    if (shift && anchor >= 0) {
        selected.clear();
        for (int r = std::min(anchor, to); r <= std::max(anchor, to); ++r) selected.insert(r);
    } else {
        anchor = to;
        selected = {to};
    }
    showRow(to);
    return true;
}

void ChbList::showRow(int row)
{
    // Scrolls only as far as needed: with 5 visible rows from 0, row 7 moves the top to 3.
    const int page = visibleRows();
    if (row < firstRow) firstRow = row;
    if (row >= firstRow + page) firstRow = row - page + 1;
    firstRow = std::clamp(firstRow, 0, lastFirstRow());
}

// Each bar takes room from the other direction, so the order matters. In a 100 by 100 list with
// bars of 16, a content 110 wide and 90 high first needs only the horizontal bar; that leaves 84
// in height, so the vertical one is added as well.
std::pair<bool, bool> ChbList::bars() const
{
    const int rowsHeight = static_cast<int>(rows.size()) * rowHeight;
    bool vertical = headerHeight + rowsHeight > rect.h;
    const bool horizontal = columnsWidth() > rect.w - (vertical ? barSize : 0);
    if (horizontal && !vertical) vertical = headerHeight + rowsHeight > rect.h - barSize;
    return {vertical, horizontal};
}

bool ChbList::hasVerticalBar() const
{
    return bars().first;
}

bool ChbList::hasHorizontalBar() const
{
    return bars().second;
}

platform::Rect ChbList::contentRect() const
{
    const auto [vertical, horizontal] = bars();
    return {rect.x, rect.y, std::max(0, rect.w - (vertical ? barSize : 0)),
            std::max(0, rect.h - (horizontal ? barSize : 0))};
}

platform::Rect ChbList::verticalBarRect() const
{
    const platform::Rect c = contentRect();
    // Uses the content height, so the bar stops above the horizontal one and leaves the corner
    // free.
    return hasVerticalBar() ? platform::Rect{c.right(), rect.y, barSize, c.h} : platform::Rect{};
}

platform::Rect ChbList::horizontalBarRect() const
{
    const platform::Rect c = contentRect();
    return hasHorizontalBar() ? platform::Rect{rect.x, c.bottom(), c.w, barSize} : platform::Rect{};
}

int ChbList::columnsWidth() const
{
    int w = 0;
    for (const Column& c : columns) w += std::max(0, c.width);
    return w;
}

int ChbList::visibleRows() const
{
    // Counts whole rows only, and at least one, so that paging and scrolling still work in a list
    // too low for a row.
    return std::max(1, (contentRect().h - headerHeight) / rowHeight);
}

int ChbList::lastFirstRow() const
{
    return std::max(0, static_cast<int>(rows.size()) - visibleRows());
}

int ChbList::maxScrollX() const
{
    return std::max(0, columnsWidth() - contentRect().w);
}

void ChbList::scrollRows(int delta)
{
    firstRow = std::clamp(firstRow + delta, 0, lastFirstRow());
}

void ChbList::scrollColumns(int dx)
{
    scrollX = std::clamp(scrollX + dx, 0, maxScrollX());
}

platform::FontSpec CConstLogiTableView::tableFont(int language)
{
    return language == 0 ? platform::FontSpec{"MS Gothic", 108} : platform::FontSpec{"Courier New", 90};
}

CConstLogiTableView::CConstLogiTableView(CConstCtrl& model, UnitDragSession& session, int formId)
    : CConstLogiView(model, session, formId, 0)
{}

void CConstLogiTableView::OnInitialUpdate()
{
    // The font comes first, because addStatic copies it into each cell it makes.
    tableFont_ = tableFont(PluginLanguage);
    layoutTables();
    addCaption(12694, {6, 130, 114, 10});
    layoutListColumns();
    CConstLogiView::OnInitialUpdate();
}

platform::GridCell& CConstLogiTableView::addStatic(int id, platform::Rect dlu, std::string text,
                                                   platform::Rgb background, platform::GridCell::Align align, int dl,
                                                   int dt, int dr, int db)
{
    platform::Rect r = platform::dluToPixels(dlu, UNITS);
    // The offsets move the four edges separately, in pixels after the conversion. With x 10 and
    // width 50, dl 2 and dr -3 give x 12 and width 45, so the right edge goes from 60 to 57.
    r = {r.x + dl, r.y + dt, r.w - dl + dr, r.h - dt + db};
    platform::GridCell c;
    c.id = id;
    c.rect = r;
    c.text = std::move(text);
    c.background = background;
    c.font = tableFont_;
    c.align = align;
    c.hittable = false;
    c.frame = {0xA0, 0xA8, 0xB4};
    return grid_.add(c);
}

void CConstLogiTableView::addCaption(int id, platform::Rect dlu)
{
    platform::GridCell& c = addStatic(id, dlu, loadString(id), VIEW_INACTIVE);
    c.textColour = TEXT_WHITE;
    c.filled = c.framed = false;
}

void CConstLogiTableView::setStaticText(int id, std::string text)
{
    if (platform::GridCell* c = grid_.find(id)) c->text = std::move(text);
}

std::string CConstLogiTableView::staticText(int id) const
{
    const platform::GridCell* c = grid_.find(id);
    return c != nullptr ? c->text : std::string();
}

platform::Rect CConstLogiTableView::settingButtonRect() const
{
    return settingRect_;
}

std::string CConstLogiTableView::settingButtonText() const
{
    return loadString(SETTING_ID);
}

// Writes the kind labels and fills rowOf, which maps the low byte of a type to its row. Types
// without a shown row keep -1, so callers must test for it.
void CConstLogiTableView::fillKindNames(int maxRows, int (&rowOf)[256])
{
    std::fill(std::begin(rowOf), std::end(rowOf), -1);
    const auto& rows = model().m_DriveBoxInfo;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        const std::uint16_t type = rows[static_cast<std::size_t>(i)].type();
        if (i >= maxRows) continue; // kind rows past the form's are not shown
        rowOf[type & 0xFF] = i;
        const int kind = unitKind(type);
        setStaticText(12573 + i, kind == KIND_DRIVE_BOX || kind == KIND_DKC || kind == KIND_KVN
                                     ? model().GetTypeDisplayName(type)
                                     : std::string());
    }
    // Clears the labels left over when the model has fewer kinds than the form has rows.
    for (int i = static_cast<int>(rows.size()); i < maxRows; ++i) setStaticText(12573 + i, {});
}

void CConstLogiTableView::addChbRow(std::string dkc, std::string label, int kind, std::uint32_t itemData)
{
    ChbList::Row row;
    // The row number comes from the list's size before the push, so rows count from 1 in the order
    // they are added.
    row.text[0] = platform::format("%8d", {static_cast<int>(list_.rows.size()) + 1});
    row.text[1] = std::move(dkc);
    row.text[2] = std::move(label);
    row.text[3] = chbKindText(kind);
    row.itemData = itemData;
    list_.rows.push_back(std::move(row));
}

void CConstLogiTableView::fillSlotRows()
{
    list_.clear();
    const std::int32_t* t = model().GetChbLabelOffsets();
    for (int c = 0; c < model().GetChbCount() && c < 4; ++c) {
        const char letter = static_cast<char>('A' + (t != nullptr ? t[1 + c] : -1));
        // An offset of 2 gives "1C/2C". The item data is just c, which typeMismatch reads as
        // indices 0, 0 and c, matching the kind taken here.
        addChbRow({}, platform::format("1%c/2%c", {letter, letter}), model().m_ChbKinds[0][0][c],
                  static_cast<std::uint32_t>(c));
    }
}

bool CConstLogiTableView::typeMismatch(int row) const
{
    if (row < 0 || row >= static_cast<int>(list_.rows.size())) return false;
    // Three indices are packed in the item data: 0x00010203 is 1, 2 and 3.
    const std::uint32_t d = list_.rows[static_cast<std::size_t>(row)].itemData;
    try {
        return model().CheckChbMirror(static_cast<int>(d >> 16), static_cast<int>((d >> 8) & 0xFF),
                                      static_cast<int>(d & 0xFF)) != 0;
    } catch (const std::out_of_range&) {
        // Indices outside the model's range count as no mismatch, so painting goes on.
        return false;
    }
}

platform::Rgb CConstLogiTableView::listCellColour(int row, int column) const
{
    // A mismatch wins over the selection colour, so it stays visible in selected rows.
    if (column == 3 && typeMismatch(row)) return CHB_MISMATCH;
    return list_.selected.count(row) ? LIST_SELECTED : LIST_BACKGROUND;
}

void CConstLogiTableView::onSettingButton()
{
    try {
        if (!list_.selected.empty()) openDialog();
    } catch (const UserException&) {
    } catch (...) {
        showSystemError();
    }
}

void CConstLogiTableView::onListDoubleClick(int row)
{
    try {
        if (row != -1) openDialog();
    } catch (const UserException&) {
    } catch (...) {
        showSystemError();
    }
}

void CConstLogiTableView::openDialog()
{
    CCHBSettingDlg dlg(model(), list_);
    // The hook may be unset, and then the view is only invalidated. The dialog object is local, so
    // the hook must be done with it on return.
    if (runChbDialog) runChbDialog(dlg);
    invalidate();
}

void CConstLogiTableView::refreshColours()
{
    CConstLogiView::refreshColours();
    paintList();
}

void CConstLogiTableView::paintList()
{
    // Removes the list's cells from the previous pass, so repeated painting doesn't pile them up.
    // The frame, headings and rows all take their ids from this range.
    grid_.removeRange(LIST_HEADER_IDS, LIST_CELL_IDS + 0xFFFF);
    // Rows, columns or size may have changed since the last scroll, so both positions are brought
    // back into range before anything is placed.
    list_.firstRow = std::clamp(list_.firstRow, 0, list_.lastFirstRow());
    list_.scrollX = std::clamp(list_.scrollX, 0, list_.maxScrollX());
    const platform::Rect area = list_.contentRect();
    platform::GridCell frame;
    frame.id = LIST_HEADER_IDS + 0xFF;
    frame.rect = list_.rect;
    frame.background = LIST_BACKGROUND;
    frame.hittable = false;
    grid_.add(frame);
    // Columns keep their widths; what lies outside the list is clipped away.
    const auto place = [&](platform::GridCell& cell, int x, int y, int w, int h) {
        cell.rect = {x, y, w, h};
        cell.clip = area;
        cell.hittable = false;
        // Tells whether the cell overlaps the list horizontally; columns scrolled wholly out of
        // sight are not added.
        return x < area.right() && x + w > area.x;
    };
    int x = area.x - list_.scrollX;
    for (int c = 0; c < static_cast<int>(list_.columns.size()) && c < 4; ++c) {
        const ChbList::Column& col = list_.columns[static_cast<std::size_t>(c)];
        platform::GridCell h;
        h.id = LIST_HEADER_IDS + c;
        h.text = col.heading;
        h.background = LIST_HEADING;
        h.font = tableFont_;
        h.align = platform::GridCell::Align::centre;
        // A heading ends at the list's right edge: the heading of a column
        // reaching past it shows whole in the part in sight, as its cells
        // are reached by the scroll bar.
        const int w = std::min(col.width, area.right() - x);
        if (col.width > 0 && w > 0 && place(h, x, area.y, w, list_.headerHeight)) grid_.add(h);
        x += std::max(0, col.width);
    }
    // One row more than fits whole, so that a row cut off at the bottom is drawn too; the clip
    // trims it.
    const int last = std::min<int>(static_cast<int>(list_.rows.size()), list_.firstRow + list_.visibleRows() + 1);
    for (int r = list_.firstRow; r < last; ++r) {
        int cx = area.x - list_.scrollX;
        const int y = area.y + list_.headerHeight + (r - list_.firstRow) * list_.rowHeight;
        for (int c = 0; c < static_cast<int>(list_.columns.size()) && c < 4; ++c) {
            const ChbList::Column& col = list_.columns[static_cast<std::size_t>(c)];
            platform::GridCell cell;
            // Four ids per row, so row 2, column 3 is LIST_CELL_IDS + 11.
            cell.id = LIST_CELL_IDS + r * 4 + c;
            cell.text = list_.rows[static_cast<std::size_t>(r)].text[c];
            cell.background = listCellColour(r, c);
            cell.textColour =
                list_.selected.count(r) && cell.background == LIST_SELECTED ? TEXT_WHITE : platform::Rgb{};
            cell.font = tableFont_;
            cell.align = col.align;
            cell.frame = {0xD0, 0xD0, 0xD0};
            // One pixel higher than the row spacing, so the frames of neighbouring rows meet on
            // the same line.
            if (col.width > 0 && place(cell, cx, y, col.width, list_.rowHeight + 1)) grid_.add(cell);
            // Advances even past a column that wasn't added, which keeps the later cells under
            // their headings.
            cx += std::max(0, col.width);
        }
    }
}

} // namespace plugin
