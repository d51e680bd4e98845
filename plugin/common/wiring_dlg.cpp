/*
 * Lays out the cable-figure dialog, counts its cables and steers it from start to close.
 * OnInitDialog records the template's places, fills in the texts, creates the figure and the
 * caption strip, sizes the window to the diagram and writes the counts; only then may OnSize move
 * controls. Button commands change the figure and ask for a repaint, while the figure calls back
 * through WiringDialogLink to set counters and radio checks. The size, place and count
 * calculations are free functions that touch no window.
 */
#include "plugin/common/wiring_dlg.h"

#include "platform/core/format.h"
#include "plugin/common/input_dlgs.h"
#include "plugin/common/library.h"
#include "plugin/common/text_ids.h"
#include "plugin/common/wiring_static.h"

#include <algorithm>
#include <set>

namespace plugin {

namespace {

using platform::ControlKind;
using platform::Rect;
using platform::Size;
namespace ctl = platform::ctl;
namespace dlg = platform::dlg;

// The cells of one count block, as (id, column, row): row 0 the column
// headings, rows 1 and 2 the totals and the rack-to-rack counts.
struct BlockCell {
    int id, column, row;
};
constexpr BlockCell DB_BLOCK[] = {
    {wid::DB_CORNER, 0, 0},       {wid::DB_SELECTED, 1, 0},       {wid::DB_SYSTEM, 2, 0},
    {wid::DB_TOTAL, 0, 1},        {wid::DB_SELECTED_TOTAL, 1, 1}, {wid::DB_SYSTEM_TOTAL, 2, 1},
    {wid::DB_RACK_TO_RACK, 0, 2}, {wid::DB_SELECTED_RACK, 1, 2},  {wid::DB_SYSTEM_RACK, 2, 2},
};
constexpr BlockCell KVN_BLOCK[] = {
    {wid::KVN_CORNER, 0, 0},       {wid::KVN_SELECTED, 1, 0},       {wid::KVN_SYSTEM, 2, 0},
    {wid::KVN_TOTAL, 0, 1},        {wid::KVN_SELECTED_TOTAL, 1, 1}, {wid::KVN_SYSTEM_TOTAL, 2, 1},
    {wid::KVN_RACK_TO_RACK, 0, 2}, {wid::KVN_SELECTED_RACK, 1, 2},  {wid::KVN_SYSTEM_RACK, 2, 2},
};

// Panel geometry in dialog units.
constexpr int PANEL_X = 10, BUTTON_W = 58, ROW_H = 14, ROW_STEP = 17;
constexpr int DB_COLUMN_X = 72, DB_COLUMN_W = 34, KVN_COLUMN_X = 108, KVN_COLUMN_W = 36;
// Column c runs from entry c to entry c + 1, so the three columns need four entries: column 0 is
// 54 wide, columns 1 and 2 are 40 each.
constexpr int GRID_COLUMNS[] = {10, 64, 104, 144}; // left edges and the right edge
constexpr int GRID_HEADING_H = 18, GRID_ROW_H = 10;

// Adds a full-width heading and, below it, the nine cells. With y = 138 the heading stands at 138,
// row 0 at 148 with height 18, row 1 at 166 and row 2 at 176, so the block ends at 186, clear of
// the next one at 196.
void addBlock(std::vector<platform::ControlTemplate>& controls, int heading, const BlockCell (&cells)[9], int y)
{
    controls.push_back({heading, ControlKind::text, {PANEL_X, y, GRID_COLUMNS[3] - PANEL_X, GRID_ROW_H}, 0, ""});
    y += GRID_ROW_H;
    for (const BlockCell& c : cells) {
        const int top = c.row == 0 ? y : y + GRID_HEADING_H + GRID_ROW_H * (c.row - 1);
        const int h = c.row == 0 ? GRID_HEADING_H : GRID_ROW_H;
        const unsigned style = c.column == 0 ? ctl::LEFT : ctl::CENTRE;
        // Only the number cells start with "0"; headings start empty, since their text depends on
        // the language and is set in OnInitDialog.
        controls.push_back({c.id,
                            ControlKind::text,
                            {GRID_COLUMNS[c.column], top, GRID_COLUMNS[c.column + 1] - GRID_COLUMNS[c.column], h},
                            style,
                            c.row == 0 || c.column == 0 ? "" : "0"});
    }
}

bool isDkcButton(int id)
{
    for (int n = 0; n < wid::DKC_COUNT; ++n)
        if (id == wid::dkcButton(n)) return true;
    return false;
}

// "All DKCs" and the DKC buttons: one radio group.
const std::vector<int>& radioIds()
{
    // The six buttons are written out one by one, so a change of DKC_COUNT needs a change here
    // too; checkDkcButton clears just the ids in this list.
    static const std::vector<int> ids{wid::ALL_DKCS,     wid::dkcButton(0), wid::dkcButton(1), wid::dkcButton(2),
                                      wid::dkcButton(3), wid::dkcButton(4), wid::dkcButton(5)};
    return ids;
}

// A start without a view for the model (or without a model).
class NoViewForModel : public std::exception {
public:
    const char* what() const noexcept override { return "no wiring view for the model"; }
};

// The dialog's view over the real wiring view.
class ViewFigure : public WiringFigure {
public:
    ViewFigure(std::unique_ptr<CWiringView> view, CConstCtrl& model, WiringDialogLink& link) : m_View(std::move(view))
    {
        // Model and dialog are bound in the constructor, before CreateViews calls OnInitialUpdate
        // on the figure. Both are passed on by address and have to outlive it.
        m_View->SetModel(&model);
        m_View->SetDialog(&link);
    }
    void OnInitialUpdate() override { m_View->OnInitialUpdate(); }
    Size GetDiagramSize() const override { return m_View->GetDiagramSize(); }
    int GetUsedHeight() const override { return m_View->GetUsedHeight(); }
    int GetKvnCellCount() const override { return m_View->GetKvnCellCount(); }
    int GetShownRackCount() const override { return m_View->GetShownRackCount(); }
    void SelectDkc(int n) override { m_View->SelectDkc(n); }
    void SelectAllDkcs() override { m_View->SelectAllDkcs(); }
    void SetPathVisible(int bit, bool on) override { m_View->GetWiringStatic().SetPathVisible(bit, on); }
    void OnDraw(platform::Canvas& canvas) override { m_View->OnDraw(canvas); }
    void OnLButtonUp(platform::Point p) override { m_View->OnLButtonUp(p); }
    std::string GetToolTipAt(platform::Point p) const override { return m_View->GetToolTipAt(p); }

private:
    std::unique_ptr<CWiringView> m_View;
};

} // namespace

platform::DialogTemplate wiringDlgTemplate()
{
    constexpr unsigned stop = ctl::TAB_STOP;
    platform::DialogTemplate t{8192, {640, 340}, dlg::CAPTION | dlg::SYS_MENU | dlg::RESIZABLE, languageFont(), "", {}};
    auto& c = t.controls;
    c.push_back({wid::GROUP, ControlKind::text, {4, 4, 146, 306}, 0, ""});
    c.push_back({wid::ALL_DKCS, ControlKind::radio, {PANEL_X, 10, BUTTON_W, ROW_H}, stop | ctl::GROUP, ""});
    c.push_back({wid::DB, ControlKind::checkBox, {DB_COLUMN_X, 10, DB_COLUMN_W, ROW_H}, stop, ""});
    c.push_back({wid::KVN, ControlKind::checkBox, {KVN_COLUMN_X, 10, KVN_COLUMN_W, ROW_H}, stop, ""});
    for (int n = 0; n < wid::DKC_COUNT; ++n) {
        // Row 0 of the screen belongs to "All DKCs", hence n + 1: button 0 stands at 27 and button
        // 5 at 112, ending at 126 above the first count block.
        const int y = 10 + ROW_STEP * (n + 1);
        c.push_back({wid::dkcButton(n), ControlKind::radio, {PANEL_X, y, BUTTON_W, ROW_H}, stop, ""});
        c.push_back({wid::dbCounter(n), ControlKind::text, {DB_COLUMN_X, y, DB_COLUMN_W, ROW_H}, ctl::CENTRE, "0"});
        c.push_back({wid::kvnCounter(n), ControlKind::text, {KVN_COLUMN_X, y, KVN_COLUMN_W, ROW_H}, ctl::CENTRE, "0"});
    }
    addBlock(c, wid::DB_HEADING, DB_BLOCK, 138);
    addBlock(c, wid::KVN_HEADING, KVN_BLOCK, 196);
    c.push_back({wid::CLOSE, ControlKind::button, {48, 316, 58, 16}, stop, ""});
    // VIEW and STRIP are hidden placeholders: their rectangles tell where the real view and strip
    // windows go.
    c.push_back({wid::VIEW, ControlKind::text, {154, 4, 482, 318}, ctl::HIDDEN, ""});
    c.push_back({wid::STRIP, ControlKind::text, {154, 324, 482, 10}, ctl::HIDDEN, ""});
    return t;
}

const std::vector<int>& wiringCountBlockIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v{wid::DB_HEADING, wid::KVN_HEADING};
        for (const BlockCell& c : DB_BLOCK) v.push_back(c.id);
        for (const BlockCell& c : KVN_BLOCK) v.push_back(c.id);
        return v;
    }();
    return ids;
}

const std::vector<int>& wiringCounterIds()
{
    static const std::vector<int> ids = [] {
        std::vector<int> v;
        for (int n = 0; n < wid::DKC_COUNT; ++n) {
            v.push_back(wid::dbCounter(n));
            v.push_back(wid::kvnCounter(n));
        }
        return v;
    }();
    return ids;
}

// Example: diagram 999 x 800, used height 600, dialog 900 x 600 around a view of 700 x 500,
// vertical bar 17. The used height is less than the diagram's, so the bar counts: w = 999 + 17 +
// 200 + 4 = 1220 and h = 600 + 100 + 4 = 704.
Size wiringDialogSize(const WiringSizeInput& in)
{
    const bool vertical = in.usedHeight < in.diagram.h;
    int w = in.diagram.w + (vertical ? in.vScrollWidth : 0) + (in.dialog.w - in.view.w) + 4;
    int shown = in.usedHeight == in.diagram.h ? in.usedHeight - 1 : in.usedHeight;
    // The view is never made lower than it is now; this also overrides the one-pixel cut of the
    // line above.
    if (in.usedHeight < in.view.h) shown = in.view.h;
    int h = shown + (in.dialog.h - in.view.h) + 4;
    // Width goes first because cutting it adds the horizontal bar to the height, which may then
    // exceed the work area itself.
    if (w > in.workArea.w) {
        w = in.workArea.w;
        h += in.hScrollHeight;
    }
    if (h > in.workArea.h) {
        h = in.workArea.h;
        // A cut height brings in a vertical bar. Its width is added only if it wasn't counted at
        // the start, and the sum still stays within the work area.
        if (!vertical) w = std::min(w + in.vScrollWidth, in.workArea.w);
    }
    return {w, h};
}

// Works from the initial places and not from the current ones, so repeated resizes can't add up
// errors. A client area going from 1000 x 700 to 1100 x 650 gives dx = 100 and dy = -50: the view
// becomes 100 wider and 50 lower, and Close moves up by 50.
WiringPlaces wiringPlacesFor(const WiringPlaces& initial, Size initialClient, Size client)
{
    const int dx = client.w - initialClient.w, dy = client.h - initialClient.h;
    WiringPlaces p = initial;
    p.view.w += dx;
    p.view.h += dy;
    p.strip.y += dy;
    p.strip.w += dx;
    p.group.h += dy;
    p.close.y += dy;
    return p;
}

// Example: one controller of DKC 0, three drive boxes of DKC 0 and 2 KVN cells give KVN[0] = 4 * 2
// = 8 and DB[0] = 3 * 2 = 6. With 2CTL they give 2 * 2 = 4 and 6 - 4 = 2. A single drive box with
// 2CTL gives 2 - 4, held at 0.
DkcCounts countDkcCables(CConstCtrl& model, int kvnCells)
{
    DkcCounts counts;
    if (!model.m_pUnitList) return counts;
    const auto inRange = [](int dkc) { return dkc >= 0 && dkc < wid::DKC_COUNT; };
    // Controllers are collected in a pass of their own because a drive box may come before its
    // controller in the list. Being a set, it makes a second controller of the same DKC leave the
    // DB count alone, though each one adds to KVN.
    std::set<int> controllers;
    int index = 0;
    for (const auto& u : *model.m_pUnitList) {
        u->m_Index = index++;
        if (u->kind() == KIND_DKC) controllers.insert(u->m_Number);
    }
    const bool twoCtl = model.m_b2Ctl != 0;
    for (const auto& u : *model.m_pUnitList) {
        const int dkc = u->m_Number;
        if (!inRange(dkc)) continue;
        if (u->kind() == KIND_DKC) counts.kvn[dkc] += (twoCtl ? 2 : 4) * kvnCells;
        if (u->kind() == KIND_DRIVE_BOX && controllers.count(dkc) != 0) counts.db[dkc] += 2;
    }
    if (twoCtl)
        for (int& db : counts.db)
            if (db > 0) db = std::max(0, db - 4);
    return counts;
}

std::unique_ptr<WiringFigure> makeWiringFigure(WiringViewFactory factory, CConstCtrl& model, WiringDialogLink& link)
{
    std::unique_ptr<CWiringView> view = factory != nullptr ? factory() : nullptr;
    // Covers both a null factory and a factory that returns nothing; inside OnInitDialog the
    // exception ends the dialog with END_FAILED.
    if (!view) throw NoViewForModel();
    return std::make_unique<ViewFigure>(std::move(view), model, link);
}

// The caption strip.

void CWiringSubView::SetView(int rackCount, int diagramWidth)
{
    // Negative input becomes 0, which leaves a strip without captions or width.
    m_nRacks = std::max(0, rackCount);
    m_nWidth = std::max(0, diagramWidth);
}

void CWiringSubView::OnDraw(platform::Canvas& canvas, int height) const
{
    // The fill takes the wider of the diagram and the caption bands: three racks need 999 pixels
    // even if the diagram is narrower.
    canvas.fillRect({0, 0, std::max(m_nWidth, RACK_WIDTH * m_nRacks), height}, CWiringDlg::BACKGROUND);
    canvas.setFont(languageFont());
    canvas.setTextColour({255, 255, 255});
    const std::string caption = loadString(IDS_RACK_CAPTION);
    const int line = canvas.textExtent("0").h;
    // Racks are numbered from 1 but their bands start at 0, so rack 2 is centred between x = 333
    // and 666.
    for (int i = 1; i <= m_nRacks; ++i)
        canvas.drawTextCentred(platform::format(caption, {i}), {RACK_WIDTH * (i - 1), 0, RACK_WIDTH, line},
                               languageFont());
}

// The dialog.

CWiringDlg::CWiringDlg(platform::DialogSurface& surface, WiringDlgWindows& windows, WiringViewFactory viewClass)
    : m_Surface(surface), m_Windows(windows), m_pViewClass(viewClass), m_Language(surface)
{}

CWiringDlg::~CWiringDlg() = default;

void CWiringDlg::endDialog(int code)
{
    m_nEndCode = code;
    m_Surface.endDialog(code);
}

void CWiringDlg::OnInitDialog()
{
    try {
        // Taken before anything is resized: wiringPlacesFor measures every later client size
        // against these places and this client size.
        m_InitialPlaces = {m_Surface.rect(wid::VIEW), m_Surface.rect(wid::STRIP), m_Surface.rect(wid::GROUP),
                           m_Surface.rect(wid::CLOSE)};
        m_InitialClient = m_Surface.clientSize();
        m_Surface.setBackground(BACKGROUND);
        const std::string kvnName = m_pConstCtrl != nullptr ? m_pConstCtrl->GetTypeDisplayName(TYPE_KVN) : "";
        // 1. Buttons.
        for (int id : {wid::CLOSE, wid::ALL_DKCS, wid::DB, wid::KVN}) m_Language.SetItemText(id);
        // Comes after the loop above, which also sets a text for KVN; the model's own type name
        // has to win. The KVN heading below is treated the same way.
        m_Surface.setText(wid::KVN, kvnName);
        for (int n = 0; n < wid::DKC_COUNT; ++n) m_Language.SetItemText(wid::dkcButton(n));
        // 2. Everything shown.
        for (int id : {wid::ALL_DKCS, wid::DB, wid::KVN}) m_Windows.setCheck(id, 1);
        // 3. Counters and count blocks; each cell's right edge goes out by one
        // pixel, so that neighbouring frames share a line.
        for (int id : wiringCounterIds()) {
            m_Surface.setFont(id, m_Language.m_Font);
            m_Surface.setColours(id, STATIC_TEXT, STATIC_BACKGROUND);
        }
        for (int id : wiringCountBlockIds()) {
            m_Language.SetItemText(id);
            m_Surface.setColours(id, STATIC_TEXT, STATIC_BACKGROUND);
            Rect r = m_Surface.rect(id);
            ++r.w;
            m_Surface.setRect(id, r);
        }
        m_Surface.setText(wid::KVN_HEADING, kvnName);
        // 4.-7.
        CreateViews();
        sizeToDiagram();
        SetupControls();
        // setWindowSize can raise size events while the dialog is still being built, and OnSize
        // ignores them until this flag is set. The explicit call that follows then lays everything
        // out once for the final client size.
        m_bLayoutReady = true;
        OnSize(m_Surface.clientSize());
        m_Windows.focusView();
    } catch (...) {
        // Takes failures of every step above, including a missing model or view.
        showSystemError();
        endDialog(END_FAILED);
    }
}

bool CWiringDlg::IsCentredVertically(int id) const
{
    // The selection headings take two lines in English, from the top.
    if (id == wid::DB_SELECTED || id == wid::KVN_SELECTED) return PluginLanguage == 0;
    return true;
}

void CWiringDlg::CreateViews()
{
    if (m_pConstCtrl == nullptr) throw NoViewForModel();
    // A class given to the constructor wins over the table. Otherwise the first row with the
    // model's code is used; the search ends at the row with a null factory, and a null table
    // simply yields no match.
    WiringViewFactory factory = m_pViewClass;
    if (factory == nullptr)
        for (const WiringViewRow* row = GetViewTable(); row != nullptr && row->createView != nullptr; ++row)
            if (row->modelCode == m_pConstCtrl->m_nModelCode) {
                factory = row->createView;
                break;
            }
    if (factory == nullptr) throw NoViewForModel();
    m_pView = CreateFigure(factory);
    if (!m_pView) throw NoViewForModel();
    // The order matters: the window reads the diagram size as it is created, and the strip needs
    // the rack count and width, so the figure has to be initialised before either.
    m_pView->OnInitialUpdate();
    m_Windows.createViewWindow(*m_pView, m_Surface.rect(wid::VIEW));
    m_pSubView = std::make_unique<CWiringSubView>();
    m_pSubView->SetView(m_pView->GetShownRackCount(), m_pView->GetDiagramSize().w);
    m_Windows.createStripWindow(*m_pSubView, m_Surface.rect(wid::STRIP));
}

std::unique_ptr<WiringFigure> CWiringDlg::CreateFigure(WiringViewFactory factory)
{
    return makeWiringFigure(factory, *m_pConstCtrl, *this);
}

void CWiringDlg::sizeToDiagram()
{
    // Needs the figure and its window from CreateViews. The placeholder's rectangle stands for the
    // view, so dialog minus view is the room taken by the panel, strip and borders.
    const Rect view = m_Surface.rect(wid::VIEW);
    const ScrollBarMetrics bars = m_Windows.scrollBarMetrics();
    WiringSizeInput in;
    in.diagram = m_pView->GetDiagramSize();
    in.usedHeight = m_pView->GetUsedHeight();
    in.dialog = m_Windows.windowSize();
    in.view = {view.w, view.h};
    in.workArea = m_Windows.workArea();
    in.vScrollWidth = bars.vScrollWidth;
    in.hScrollHeight = bars.hScrollHeight;
    m_Windows.setWindowSize(wiringDialogSize(in));
}

void CWiringDlg::SetupControls()
{
    CConstCtrl& m = *m_pConstCtrl;
    m_Surface.setCaption(m.GetSeriesName() + loadString(IDS_WIRING_TITLE_BASE + m.GetTitleVariant()));
    const DkcCounts counts = countDkcCables(m, m_pView ? m_pView->GetKvnCellCount() : 0);
    // Writes all twelve counters, zeros included, so a second call leaves no old number behind.
    for (int n = 0; n < wid::DKC_COUNT; ++n) {
        m_Surface.setText(wid::dbCounter(n), std::to_string(counts.db[n]));
        m_Surface.setText(wid::kvnCounter(n), std::to_string(counts.kvn[n]));
    }
}

// The ids tested here don't overlap, so at most one handler runs; other ids do nothing.
void CWiringDlg::OnCommand(int id)
{
    if (id == wid::ALL_DKCS) OnAllDkcs();
    if (isDkcButton(id)) OnDkc(id);
    if (id == wid::DB || id == wid::KVN) OnPathButton(id);
    if (id == wid::CLOSE || id == IDCANCEL) OnClose();
}

void CWiringDlg::OnAllDkcs()
{
    guarded([this] {
        if (!m_pView) return;
        // The model's selection is reset before the figure is told to select everything, so the
        // repaint starts from a model with nothing selected.
        m_pConstCtrl->m_Selected = {};
        m_pView->SelectAllDkcs();
        m_Windows.repaintView();
    });
}

void CWiringDlg::OnDkc(int id)
{
    guarded([this, id] {
        if (!m_pView) return;
        // The button number is read back from the id, which must be one of dkcButton's: 8976 is
        // 0x2310, its low byte 16, and 16 / 16 - 1 = 0; 9056 is 0x2360, giving 96 / 16 - 1 = 5.
        m_pView->SelectDkc((id & 0xFF) / 16 - 1);
        m_Windows.repaintView();
    });
}

void CWiringDlg::OnPathButton(int id)
{
    guarded([this, id] {
        if (!m_pView) return;
        // DB is path bit 0 and KVN bit 1. The new state is read from the check box, so the box
        // must have toggled before this command arrives.
        m_pView->SetPathVisible(id == wid::DB ? 0 : 1, m_Windows.getCheck(id) != 0);
        m_Windows.repaintView();
    });
}

void CWiringDlg::OnClose()
{
    endDialog(IDCANCEL);
}

void CWiringDlg::OnSize(Size client)
{
    guarded([this, client] {
        if (!m_bLayoutReady) return;
        const WiringPlaces p = wiringPlacesFor(m_InitialPlaces, m_InitialClient, client);
        // The hidden placeholders move along with the real windows, so that their rectangles keep
        // telling where the view and strip are.
        m_Surface.setRect(wid::VIEW, p.view);
        m_Surface.setRect(wid::STRIP, p.strip);
        m_Surface.setRect(wid::GROUP, p.group);
        m_Surface.setRect(wid::CLOSE, p.close);
        m_Windows.placeViewWindow(p.view);
        m_Windows.placeStripWindow(p.strip);
    });
}

void CWiringDlg::setCounter(int staticId, int value)
{
    const std::string text = std::to_string(value);
    // An unchanged number isn't written again, which spares the control a needless update.
    if (m_Surface.text(staticId) != text) m_Surface.setText(staticId, text);
}

void CWiringDlg::checkDkcButton(int buttonId)
{
    // The group is cleared by hand before the new button is checked, so two can't stay on when the
    // figure changes the selection itself. Passing 0 leaves the whole group unchecked.
    for (int id : radioIds())
        if (m_Windows.getCheck(id) != 0) m_Windows.setCheck(id, 0);
    if (buttonId != 0) m_Windows.setCheck(buttonId, 1);
}

void CWiringDlg::repaintView()
{
    m_Windows.repaintView();
}

} // namespace plugin
