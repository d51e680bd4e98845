/*
 * Hosts a CConstView in a wx panel and carries events between the two. The constructor installs
 * handlers that pass mouse, key and drop events to the view, and callbacks through which the view
 * asks for repainting, scrolling or a dialog; the destructor cuts those that could outlive the
 * view. addLogicalView and addPhysicalView wrap a view in such a window, which owns it from then
 * on. Frames under one top-level window share a drag session. The last part shows the CHB setting
 * dialog, with CCHBSettingDlg supplying its contents and layout and storing the choice.
 */
#include "plugin/common/config_views_wx.h"

#include <algorithm>
#include <map>
#include <optional>

#include <wx/toplevel.h>

#include "platform/wx/drag_drop.h"
#include "platform/wx/fonts.h"
#include "platform/wx/template_dialog.h"
#include "plugin/common/chb_setting_dlg.h"
#include "plugin/common/const_physi_view.h"
#include "plugin/common/controls.h"
#include "plugin/common/controls_wx.h"
#include "plugin/common/input_dlgs_wx.h"
#include "plugin/common/library.h"
#include "plugin/common/logi_table_view.h"
#include "plugin/common/view_frame_window_wx.h"

namespace plugin {
namespace {

constexpr platform::Rgb DIALOG_BACKGROUND{0x6E, 0x6F, 0x6E};

// Throws std::bad_cast when the frame is not a ViewFrameWindow.
ViewFrameWindow& windowOf(IViewFrame& frame)
{
    return dynamic_cast<ViewFrameWindow&>(frame);
}

// F1 to F12 become 1 to 12, so WXK_F5 gives 5. Zero stands for every other key, which lets callers
// test the result as a condition.
int functionKey(int code)
{
    return code >= WXK_F1 && code <= WXK_F12 ? code - WXK_F1 + 1 : 0;
}

// The keys that move a list's selection.
std::optional<ChbList::Key> listKey(int code)
{
    switch (code) {
    case WXK_UP:
    case WXK_NUMPAD_UP: return ChbList::Key::up;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN: return ChbList::Key::down;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP: return ChbList::Key::pageUp;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: return ChbList::Key::pageDown;
    case WXK_HOME:
    case WXK_NUMPAD_HOME: return ChbList::Key::home;
    case WXK_END:
    case WXK_NUMPAD_END: return ChbList::Key::end;
    default: return std::nullopt;
    }
}

// Every kind of move of a scroll bar.
void onScrollBar(wxScrollBar* bar, const std::function<void(int)>& moved)
{
    // wx sends a separate event type for each kind of move, so one handler is bound to them all.
    // Each binding holds its own copy of `moved`, which may therefore be a temporary of the
    // caller.
    for (const auto& type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN, wxEVT_SCROLL_PAGEUP,
          wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        bar->Bind(type, [moved](wxScrollEvent& e) { moved(e.GetPosition()); });
}

} // namespace

// The native drag of a cell: its id under the cells' format, from the grid.
class ConfigViewWindow::NativeDrag : public ICellDragRunner {
public:
    // Made on the stack for one mouse press in leftDown, so it never outlives the window it refers
    // to.
    explicit NativeDrag(ConfigViewWindow& w) : w_(w) {}
    bool run(int source) override
    {
        return platform::wx::dragFrom(w_.panel_, UNIT_DRAG_FORMAT, unitDragPayload(source), w_.view_.get());
    }

private:
    ConfigViewWindow& w_;
};

ConfigViewWindow::ConfigViewWindow(wxWindow* parent, std::unique_ptr<CConstView> view)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize(), wxBORDER_NONE), view_(std::move(view))
{
    // The view is initialised before anything asks for its grid, rack rectangles or button
    // rectangle. The panel comes next, as the fields, button and scroll bars are made as its
    // children.
    view_->OnInitialUpdate();
    panel_ = new platform::wx::CellGridPanel(this, view_->grid(), wxPoint(0, 0), GetClientSize());
    CConstView& v = *view_;
    panel_->onPaint = [this](platform::Canvas& c) {
        int w = 0, h = 0;
        panel_->GetVirtualSize(&w, &h);
        const wxSize client = panel_->GetClientSize();
        // Set at every paint, because a resize changes it. A 600 by 400 document in an 800 by 300
        // client area gives 800 by 400.
        view_->grid().minimumSize = {std::max(w, client.x), std::max(h, client.y)};
        view_->paint(c);
    };
    panel_->onLeftDown = [this](platform::Point doc) { leftDown(doc); };
    auto dialogClick = [this](platform::Point doc) {
        // In a table view a double click concerns the list alone: a negative row means none was
        // hit, and the cells are not tried.
        if (auto* table = dynamic_cast<CConstLogiTableView*>(view_.get())) {
            const int row = table->chbList().rowAt(doc);
            if (row >= 0) table->onListDoubleClick(row);
            return;
        }
        if (CUnitEdit* cell = view_->cell(view_->grid().hitTest(doc))) cell->OnLButtonDblClk(view_->runUnitDialog);
    };
    panel_->onLeftDouble = dialogClick;
    panel_->onRightDown = [this](platform::Point doc) {
        if (CUnitEdit* cell = view_->cell(view_->grid().hitTest(doc))) cell->OnRButtonDown(view_->runUnitDialog);
    };
    panel_->onKey = [this](int code) { key(code); };
    v.runUnitDialog = [this](const Place& at, CConstData* unit) {
        // The dialog works on a copy, as the caller's place is const.
        Place place = at;
        runUnitSelectDialog(this, view_->model(), place, unit);
    };
    v.onInvalidate = [this] {
        // panel_ is null once destruction has begun. The bars are brought up to date before the
        // repaint, as the view may have changed the list's rows or position.
        if (!panel_) return;
        syncListBars();
        panel_->Refresh();
    };
    v.onScroll = [this](int lines) { panel_->scrollGridLines(lines); };
    v.postToDialog = [this](int fkey) {
        wxWindow* top = wxGetTopLevelParent(this);
        if (top == nullptr) return;
        // The reverse of functionKey: 5 becomes WXK_F5. The event is posted, not sent, so the
        // dialog handles it after the view's current handler has returned; wxPostEvent copies it,
        // so the local one may go out of scope.
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = WXK_F1 + fkey - 1;
        e.SetEventObject(top);
        wxPostEvent(top->GetEventHandler(), e);
    };
    // The site takes the same format that NativeDrag sends, so cells can be dropped here from this
    // or another pane.
    platform::wx::acceptDrops(panel_,
                              platform::drag::DropSite(
                                  UNIT_DRAG_FORMAT, [this](const platform::drag::Drop& d) { return dragOver(d); },
                                  [this](const platform::drag::Drop& d) { return dropped(d); }));

    if (auto* physical = dynamic_cast<CConstPhysiView*>(view_.get())) {
        const wxFont font = platform::wx::makeFont(viewLabelFont(PluginLanguage));
        for (int r = 0; r < physical->GetRackCount() && r < 10; ++r) {
            const platform::Rect f = physical->rackHeightRect(r);
            // The boxes' ids lie 32 apart: 6174 for rack 0, 6206 for rack 1, 6238 for rack 2.
            if (platform::GridCell* box = physical->grid().find(6174 + 32 * r)) {
                if (!box->shown) continue;
                box->shown = false; // a real field takes its place
            }
            // The field begins 10 pixels further left and is 10 wider, so its right edge stays
            // put: x 100 and width 30 become x 90 and width 40, both ending at 130. The panel owns
            // the field as its parent; fields_ only points to it.
            auto* field =
                new platform::wx::DigitField(panel_, wxID_ANY, wxPoint(f.x - 10, f.y), wxSize(f.w + 10, f.h), 2);
            field->SetFont(font);
            // Shown before onChange is set, so filling the field is not taken for typing.
            field->show(physical->rackHeightText(r));
            field->onChange = [physical, r](const std::string& text) { physical->typeRackHeight(r, text); };
            fields_.push_back(field);
        }
        physical->onRackHeightShown = [this, physical](int rack) {
            if (rack >= 0 && rack < static_cast<int>(fields_.size()))
                fields_[static_cast<std::size_t>(rack)]->show(physical->rackHeightText(rack));
        };
    }
    if (auto* table = dynamic_cast<CConstLogiTableView*>(view_.get())) {
        const platform::Rect b = table->settingButtonRect();
        // The owner-drawn push button of the plug-ins' dialogs.
        buttons_ = std::make_unique<ButtonSet>();
        wxWindow* button = buttons_->look().make(
            panel_, {CConstLogiTableView::SETTING_ID, platform::ControlKind::button, {}, 0, table->settingButtonText()},
            wxPoint(b.x, b.y), wxSize(b.w, b.h));
        button->SetFont(platform::wx::makeFont(languageFont()));
        // The command stays in the view: the dialog has no control of that id.
        button->Bind(wxEVT_BUTTON, [table](wxCommandEvent&) { table->onSettingButton(); });
        setting_ = button;
        table->runChbDialog = [this](CCHBSettingDlg& dlg) { return runChbSettingDialog(this, dlg); };
        panel_->onWheel = [this, table](int rotation) {
            // One wheel event moves three rows whatever the size of the rotation; a positive one
            // goes towards the first row.
            table->chbList().scrollRows(rotation > 0 ? -3 : 3);
            syncListBars();
            panel_->Refresh();
        };
        vbar_ = new wxScrollBar(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_VERTICAL);
        hbar_ = new wxScrollBar(panel_, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSB_HORIZONTAL);
        // One thickness serves both bars, the larger of the two: best sizes of 15 and 17 give 17.
        table->chbList().barSize = std::max(vbar_->GetBestSize().x, hbar_->GetBestSize().y);
        onScrollBar(vbar_, [this, table](int at) {
            // The bar counts in rows. std::clamp needs an upper limit no lower than 0, so
            // lastFirstRow must not be negative. No sync is needed, since the bar itself was what
            // moved.
            table->chbList().firstRow = std::clamp(at, 0, table->chbList().lastFirstRow());
            panel_->Refresh();
        });
        onScrollBar(hbar_, [this, table](int at) {
            // This bar counts in pixels of the columns' width, under the same condition on
            // maxScrollX.
            table->chbList().scrollX = std::clamp(at, 0, table->chbList().maxScrollX());
            panel_->Refresh();
        });
        // The list's keys move its selection, never the view; Shift as the key came.
        panel_->Bind(wxEVT_KEY_DOWN, [this, table](wxKeyEvent& e) {
            const std::optional<ChbList::Key> k = listKey(e.GetKeyCode());
            // Other keys are passed on, so function keys still find their handler. A list key
            // stops here even if the list reports no change; otherwise the panel could scroll at
            // the end of the list.
            if (!k) return e.Skip();
            if (table->chbList().key(*k, e.ShiftDown())) {
                syncListBars();
                panel_->Refresh();
            }
        });
        // Scrolled windows in wx act on char events, so the list's keys are eaten here too.
        panel_->Bind(wxEVT_CHAR, [](wxKeyEvent& e) {
            if (!listKey(e.GetKeyCode())) e.Skip();
        });
    }
    // Keys the configuration dialog hands to this pane.
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& e) {
        key(e.GetKeyCode());
        e.Skip();
    });
    // The document size is set first, because the bars are placed relative to the panel's scroll
    // position.
    layout();
    syncListBars();
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        layout();
        e.Skip();
    });
}

// Members, the view among them, are destroyed before the wxPanel base deletes the child windows.
// For that stretch the panel and fields exist without a view, so their callbacks into it are
// cleared here, along with the view's callbacks into this window.
ConfigViewWindow::~ConfigViewWindow()
{
    view_->onInvalidate = nullptr;
    view_->onScroll = nullptr;
    view_->postToDialog = nullptr;
    if (auto* physical = dynamic_cast<CConstPhysiView*>(view_.get())) physical->onRackHeightShown = nullptr;
    if (auto* table = dynamic_cast<CConstLogiTableView*>(view_.get())) table->runChbDialog = nullptr;
    vbar_ = hbar_ = nullptr;
    for (auto* f : fields_) f->onChange = nullptr;
    // The button goes before the set that paints it.
    if (setting_) setting_->Destroy();
    panel_->onPaint = nullptr;
    // From here on layout, dragOver and dropped return at once.
    panel_ = nullptr;
}

void ConfigViewWindow::layout()
{
    if (!panel_) return;
    panel_->SetSize(GetClientSize());
    platform::Size e = view_->grid().extent();
    // The Setting button lies below the list; the view scrolls down to it.
    if (auto* table = dynamic_cast<CConstLogiTableView*>(view_.get()))
        e.h = std::max(e.h, table->settingButtonRect().bottom() + 12);
    // A negative scroll width means the grid's own width, zero a document one pixel wide, which
    // never needs horizontal scrolling, and a positive value is taken as it is.
    const int sw = view_->scrollWidth();
    panel_->setDocumentSize({sw < 0 ? e.w : sw == 0 ? 1 : sw, e.h});
}

void ConfigViewWindow::leftDown(platform::Point doc)
{
    if (auto* table = dynamic_cast<CConstLogiTableView*>(view_.get())) {
        ChbList& list = table->chbList();
        // The right and bottom edges are outside, so a list at x 10 with width 100 takes 10 to
        // 109.
        if (doc.x >= list.rect.x && doc.x < list.rect.right() && doc.y >= list.rect.y && doc.y < list.rect.bottom()) {
            // The panel passes on only a point, so Ctrl and Shift are read from the keyboard. A
            // click below the last row still goes to the list, and no drag starts from here.
            list.click(list.rowAt(doc), wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
            syncListBars();
            panel_->SetFocus();
            panel_->Refresh();
            return;
        }
    }
    CUnitEdit* cell = view_->cell(view_->grid().hitTest(doc));
    if (cell == nullptr) return;
    // Focus is taken before the cell acts, so that later keys come to this pane.
    panel_->SetFocus();
    NativeDrag drag(*this);
    cell->OnLButtonDown(drag);
}

bool ConfigViewWindow::dragOver(const platform::drag::Drop& d)
{
    if (!panel_ || !d.session) return false;
    // The drop point is in window coordinates, so it goes through cellAt; the mouse handlers get
    // document points and ask the grid's hitTest.
    const int id = panel_->cellAt(wxPoint(d.at.x, d.at.y));
    if (view_->cell(id) == nullptr) return false;
    return view_->dropTarget().OnDragOver(d, id, panel_->GetClientSize().x);
}

bool ConfigViewWindow::dropped(const platform::drag::Drop& d)
{
    if (!panel_) return false;
    // The cell is looked up again at the point of release, not remembered from dragOver.
    const int id = panel_->cellAt(wxPoint(d.at.x, d.at.y));
    if (view_->cell(id) == nullptr) return false;
    return view_->dropTarget().OnDrop(d, id);
}

void ConfigViewWindow::key(int code)
{
    // Function keys go to the view and end here, whichever kind of view it is.
    if (const int f = functionKey(code)) return view_->handleKey(f);
    auto* table = dynamic_cast<CConstLogiTableView*>(view_.get());
    // Key-down events carry letters as capitals, so 'A' fits with or without Shift.
    if (table && code == 'A' && wxGetKeyState(WXK_CONTROL)) {
        table->chbList().selectAll();
        panel_->Refresh();
    }
}

// The list holds the scroll position and the bars only show it. Code that moves the list by other
// means than the bars calls this afterwards. Without a table view or bars it does nothing.
void ConfigViewWindow::syncListBars()
{
    auto* table = dynamic_cast<CConstLogiTableView*>(view_.get());
    if (!table || !vbar_ || !hbar_) return;
    const ChbList& list = table->chbList();
    const auto place = [this](wxScrollBar* bar, platform::Rect r, int at, int page, int range) {
        // An empty rectangle is how the list says that a bar is not needed.
        if (r.w <= 0 || r.h <= 0) {
            bar->Hide();
            return;
        }
        // The list's rectangles are in document coordinates but child windows are placed in the
        // panel's: with the panel scrolled down 50 pixels, y 200 becomes 150.
        const wxPoint p = panel_->CalcScrolledPosition(wxPoint(r.x, r.y));
        if (bar->GetPosition() != p || bar->GetSize() != wxSize(r.w, r.h)) bar->SetSize(p.x, p.y, r.w, r.h);
        // Only differences are applied, as this runs at every invalidation and setting a bar anew
        // would repaint it each time.
        if (bar->GetThumbPosition() != at || bar->GetThumbSize() != page || bar->GetRange() != range)
            bar->SetScrollbar(at, page, range, page);
        bar->Show();
    };
    // Rows are the unit here and pixels in the next call. With 40 rows and 10 visible, the thumb
    // is 10 long and its last position is 30.
    place(vbar_, list.verticalBarRect(), list.firstRow, list.visibleRows(), static_cast<int>(list.rows.size()));
    place(hbar_, list.horizontalBarRect(), list.scrollX, list.contentRect().w, list.columnsWidth());
}

// Made at the first request and kept for the life of the top-level window, so every frame in that
// window gets the same session. Callers must not hold the reference beyond that window.
UnitDragSession& dragSessionOf(IViewFrame& frame)
{
    static std::map<wxWindow*, std::unique_ptr<UnitDragSession>> sessions;
    wxWindow* top = wxGetTopLevelParent(&windowOf(frame));
    auto& s = sessions[top];
    if (!s) {
        s = std::make_unique<UnitDragSession>();
        if (top != nullptr)
            top->Bind(wxEVT_DESTROY, [top](wxWindowDestroyEvent& e) {
                // Destroy events of child windows travel up to the top window as well; without
                // this test the first child to go would end the session.
                if (e.GetEventObject() == top) sessions.erase(top);
                e.Skip();
            });
    }
    return *s;
}

namespace {
// Puts the view in the frame, seen through the interface the editor asked for.
template <class View>
View* addViewAs(IViewFrame& frame, std::unique_ptr<CConstView> view, const char* refusal)
{
    ViewFrameWindow& f = windowOf(frame);
    // Checked before the window is made: a view of the wrong kind is deleted by its unique_ptr as
    // the exception leaves, and the frame is unchanged.
    auto* seen = dynamic_cast<View*>(view.get());
    if (seen == nullptr) throw std::invalid_argument(refusal);
    // `seen` points into the view now owned by the new window, so it is valid only as long as that
    // window.
    f.addView(seen, new ConfigViewWindow(&f, std::move(view)));
    return seen;
}
} // namespace

ILogicalView* addLogicalView(IViewFrame& frame, std::unique_ptr<CConstView> view)
{
    return addViewAs<ILogicalView>(frame, std::move(view), "not a logical view");
}

IPhysicalView* addPhysicalView(IViewFrame& frame, std::unique_ptr<CConstView> view)
{
    return addViewAs<IPhysicalView>(frame, std::move(view), "not a physical view");
}

// ---- CHB setting dialog ----

namespace {

platform::DialogTemplate chbDlgTemplate()
{
    using platform::ControlKind;
    // The texts are empty and the rectangles provisional; onInitDialog fills in both once the font
    // can be measured. The two report lists are plain text controls that get painters there.
    return {CCHBSettingDlg::DIALOG_ID,
            {135, 124},
            platform::dlg::CAPTION | platform::dlg::SYS_MENU,
            languageFont(),
            "",
            {
                {CCHBSettingDlg::TITLE_ID, ControlKind::text, {15, 4, 105, 12}, platform::ctl::CENTRE, ""},
                {CCHBSettingDlg::ROWS_ID, ControlKind::text, {15, 15, 105, 13}, 0, ""},
                {CCHBSettingDlg::TYPE_ID, ControlKind::text, {15, 40, 105, 10}, 0, ""},
                {CCHBSettingDlg::KINDS_ID, ControlKind::comboBox, {15, 50, 105, 97}, platform::ctl::TAB_STOP, ""},
                {1, ControlKind::defaultButton, {12, 100, 50, 16}, platform::ctl::TAB_STOP, ""},
                {2, ControlKind::button, {73, 100, 50, 16}, platform::ctl::TAB_STOP, ""},
            }};
}

// A base class and not a member, because bases are built in order: the buttons must exist before
// TemplateDialog receives their look, and must outlast it on destruction.
struct ButtonHolder {
    ButtonSet buttons;
};

// A disabled report list drawn in place of a static: headings, rows, grid lines.
void paintReport(platform::Canvas& c, platform::Rect r, const std::vector<ChbList::Column>& cols,
                 const std::vector<std::array<std::string, 2>>& rows, int header, int rowHeight,
                 const platform::FontSpec& font)
{
    c.fillRect(r, {0xF4, 0xF4, 0xF4});
    c.setPen({0xC0, 0xC0, 0xC0});
    c.setNoBrush();
    c.drawRectangle(r);
    int x = r.x;
    for (std::size_t i = 0; i < cols.size(); ++i) {
        const int w = cols[i].width;
        // A hidden column takes no space, so the next one starts at the same x.
        if (w <= 0) continue;
        // Cut at the right edge: in a rectangle ending at 150, a column 91 wide starting at 91
        // gets 59.
        const platform::Rect h{x, r.y, std::min(w, r.right() - x), header};
        c.fillRect(h, {0xE4, 0xE4, 0xE4});
        c.drawRectangle(h);
        c.setTextColour({0x60, 0x60, 0x60});
        // The columns' headings stand left, as their cells, or centred.
        const bool left = cols[i].align == platform::GridCell::Align::left;
        c.drawTextFitted(cols[i].heading, h, font, left ? platform::TextAlign::left : platform::TextAlign::centre,
                         left ? 3 : 1);
        // A row has just two texts, hence the limit on i.
        for (std::size_t k = 0; k < rows.size() && i < 2; ++k) {
            // One pixel higher than the row step, so neighbours share a grid line: with a header
            // of 20 and rows of 15, the first cell's bottom line and the second's top line both
            // fall on 35.
            const platform::Rect cell{x, r.y + header + static_cast<int>(k) * rowHeight, h.w, rowHeight + 1};
            c.drawRectangle(cell);
            c.setTextColour({0x80, 0x80, 0x80});
            c.drawTextFitted(rows[k][i], cell, font, platform::TextAlign::left, 3, 1);
        }
        x += w;
    }
}

class ChbSettingWindow : private ButtonHolder, public platform::wx::TemplateDialog {
public:
    ChbSettingWindow(wxWindow* parent, CCHBSettingDlg& dlg)
        : TemplateDialog(parent, chbDlgTemplate(), buttons.look()), dlg_(dlg)
    {}

protected:
    void onInitDialog() override
    {
        try {
            setBackground(DIALOG_BACKGROUND);
            setCaption(dlg_.title());
            setText(CCHBSettingDlg::TITLE_ID, loadString(CCHBSettingDlg::TITLE_ID));
            setColours(CCHBSettingDlg::TITLE_ID, {0xFF, 0xFF, 0xFF}, DIALOG_BACKGROUND);
            const platform::FontSpec font = languageFont();
            // "Ag" has both a tall letter and a descender, so it measures the full line.
            const int line = textExtent(CCHBSettingDlg::ROWS_ID, "Ag").h;
            // Has to come before the rectangles, rows and kinds are read. A line of 16 gives 18
            // for header and rows; with two rows selected, rowsHeight is 36 and headerHeight 22.
            dlg_.OnInitDialog(PluginScalePercent, line + 2, line + 2);
            setRect(CCHBSettingDlg::ROWS_ID, dlg_.rowsRect);
            setRect(CCHBSettingDlg::TYPE_ID, dlg_.typeRect);
            // A drop-down list keeps its own height; the template's is that of the open list.
            wxWindow* kinds = window(CCHBSettingDlg::KINDS_ID);
            // The old minimum and the cached best size are dropped, so the height is worked out
            // anew.
            kinds->SetMinSize(wxDefaultSize);
            kinds->InvalidateBestSize();
            const int h = kinds->GetBestSize().GetHeight();
            setRect(CCHBSettingDlg::KINDS_ID, {dlg_.kindsRect.x, dlg_.kindsRect.y, dlg_.kindsRect.w, h});
            setRect(1, dlg_.okRect);
            setRect(2, dlg_.cancelRect);
            setText(1, loadString(1));
            setText(2, loadString(2));
            setClientSize(dlg_.clientSize);
            // The font is captured by value because painting happens after this function has
            // returned; the rows are read from dlg_ at each paint.
            setPainter(CCHBSettingDlg::ROWS_ID, [this, font](platform::Canvas& c, platform::Rect r) {
                // The row height is won back from the total, 36 / 2 = 18, with no division when
                // nothing is selected.
                paintReport(c, r, dlg_.rowColumns, dlg_.rows, dlg_.headerHeight,
                            dlg_.rows.empty() ? 0 : dlg_.rowsHeight / static_cast<int>(dlg_.rows.size()), font);
            });
            setPainter(CCHBSettingDlg::TYPE_ID, [this, font](platform::Canvas& c, platform::Rect r) {
                paintReport(c, r, {{"Type", platform::GridCell::Align::left, dlg_.typeColumnWidth}}, {},
                            dlg_.headerHeight, 0, font);
            });
            // Added in the order of `kinds`, because OnOK takes the entry's position as an index
            // into it.
            for (const auto& [name, kind] : dlg_.kinds) addItem(CCHBSettingDlg::KINDS_ID, name, kind);
            if (dlg_.preselected >= 0) select(CCHBSettingDlg::KINDS_ID, dlg_.preselected);
        } catch (...) {
            // An error during the set-up is shown to the user and does not escape into the
            // toolkit's event handling.
            showSystemError();
        }
    }
    void onCommand(int id) override
    {
        if (id == 1) {
            // OnOK refuses when no entry is current, and the dialog then stays open.
            if (dlg_.OnOK(selection(CCHBSettingDlg::KINDS_ID))) endDialog(1);
            return;
        }
        if (id == 2) endDialog(2);
    }
    // Enter is eaten: the dialog ends only through its buttons or its close box.
    bool onEnter() override { return true; }

private:
    CCHBSettingDlg& dlg_;
};

} // namespace

int runChbSettingDialog(wxWindow* parent, CCHBSettingDlg& dlg)
{
    // The window lives only for this call and refers to `dlg`, which stays the caller's. The
    // result is 1 after an accepted OK and 2 after the Cancel button.
    ChbSettingWindow w(parent, dlg);
    return w.runModal();
}

} // namespace plugin
