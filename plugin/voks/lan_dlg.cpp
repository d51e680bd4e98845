/*
 * Runs the LAN dialog without a window of its own: the surface places and captions the controls,
 * LanDlgWindows makes and repaints the panes. OnInitDialog lays out the controls, widens them and
 * then builds the views, which so get their final pane sizes. Commands, clicks and keys change the
 * model's m_Selected, repaint or close. Both views are handed the dialog as their
 * LanFigureOptions, so a toggled check box changes the figure through refreshPanes alone.
 */
#include "plugin/voks/lan_dlg.h"

#include "plugin/common/const_ctrl.h"
#include "plugin/common/entry.h"
#include "plugin/common/library.h"

#include <algorithm>

namespace plugin {

using platform::ControlKind;
using platform::Rect;
namespace ctl = platform::ctl;
namespace dlg = platform::dlg;

namespace {

constexpr int END_CANCEL = 2;
// The dialog's places in pixels: the panes take their forms' size, so the
// figure is the same in either language's font.
constexpr int MARGIN = 8;
constexpr int HEADING_TOP = 6, HEADING_HEIGHT = 16, HEADING_GAP = 2, SECTION_GAP = 8;
constexpr int BUTTON_HEIGHT = 24, TWO_CTL_WIDTH = 196, SVP_WIDTH = 136, CLOSE_WIDTH = 72, BUTTON_GAP = 6;

constexpr int CAPTIONED[] = {lanid::CLOSE, lanid::TWO_CTL, lanid::SVP, lanid::FRONT_HEADING, lanid::REAR_HEADING};

Rect wider(Rect r, int by)
{
    return {r.x, r.y, r.w + by, r.h};
}

} // namespace

// Texts stay empty until OnInitDialog, and placeControls replaces all seven rectangles with pixel
// places. The two hidden texts only mark where the panes go.
platform::DialogTemplate lanDlgTemplate()
{
    constexpr unsigned stop = ctl::TAB_STOP;
    return {
        lanid::DIALOG,
        {240, 330},
        dlg::CAPTION | dlg::SYS_MENU,
        languageFont(),
        "",
        {
            {lanid::FRONT_HEADING, ControlKind::text, {6, 4, 228, 10}, ctl::CENTRE, ""},
            {lanid::FRONT_PLACE, ControlKind::text, {6, 16, 228, 90}, ctl::HIDDEN, ""},
            {lanid::REAR_HEADING, ControlKind::text, {6, 110, 228, 10}, ctl::CENTRE, ""},
            {lanid::REAR_PLACE, ControlKind::text, {6, 122, 228, 184}, ctl::HIDDEN, ""},
            {lanid::TWO_CTL, ControlKind::checkBox, {6, 310, 110, 14}, stop, ""},
            {lanid::SVP, ControlKind::checkBox, {120, 310, 76, 14}, stop, ""},
            {lanid::CLOSE, ControlKind::button, {196, 310, 40, 14}, stop, ""},
        },
    };
}

// Follows a key to the place that owns it: F1 to F4 belong to the dialog, F5 to F8 to the front
// pane, F9 to F12 to the rear pane. F12 pressed in the front pane moves to the rear and gives
// repaintRear; F2 ends in none wherever it is pressed.
LanKeyAction routeLanKey(LanKeyPlace place, DialogKey key)
{
    if (key == DialogKey::escape) return LanKeyAction::swallow;
    // Counts on DialogKey listing F1 to F12 in a row; a result outside 1 to 12 is no function key.
    const int f = static_cast<int>(key) - static_cast<int>(DialogKey::f1) + 1;
    if (f < 1 || f > 12) return LanKeyAction::none;
    // A key passed on arrives at the next place as it is; at most two hops.
    for (int hop = 0; hop < 3; ++hop) {
        switch (place) {
        case LanKeyPlace::dialog:
            if (f == 1) return LanKeyAction::clearSelection;
            if (f == 4) return LanKeyAction::repaintDialog;
            if (f >= 5 && f <= 8) {
                place = LanKeyPlace::front;
                continue;
            }
            if (f >= 9) {
                place = LanKeyPlace::rear;
                continue;
            }
            return LanKeyAction::none;
        case LanKeyPlace::front:
            if (f <= 4) {
                place = LanKeyPlace::dialog;
                continue;
            }
            if (f == 8) return LanKeyAction::repaintFront;
            if (f >= 9) {
                place = LanKeyPlace::rear;
                continue;
            }
            return LanKeyAction::none;
        case LanKeyPlace::rear:
            if (f <= 4) {
                place = LanKeyPlace::dialog;
                continue;
            }
            if (f <= 8) {
                place = LanKeyPlace::front;
                continue;
            }
            if (f == 12) return LanKeyAction::repaintRear;
            return LanKeyAction::none;
        }
    }
    return LanKeyAction::none;
}

std::unique_ptr<CLanFrontView> createLanFrontView(CConstCtrl& model, const LanFigureOptions& options)
{
    return std::make_unique<CLanFrontView>(model, options);
}

CLanDlg::CLanDlg(platform::DialogSurface& surface, LanDlgWindows& windows, CConstCtrl& model, FrontViewClass frontView,
                 FrontViewClass secondView)
    : m_Surface(surface), m_Windows(windows), m_Model(model), m_FrontViewClass(frontView),
      m_SecondViewClass(secondView), m_Language(surface)
{}

CLanDlg::~CLanDlg()
{
    // The selection points into the panes' copies, which go with the dialog.
    m_Model.m_Selected = {};
}

void CLanDlg::endDialog(int code)
{
    m_nEndCode = code;
    m_Surface.endDialog(code);
}

// Goes by the highest number, not by a count: with 4 DKCs per pair, DKC #5 alone gives 5 / 4 + 1 =
// 2, though pair 0 is empty. Controllers beyond the model's pair count are passed over, and no
// controller gives 0.
int CLanDlg::pairsInUse() const
{
    const int perPair = std::max<int>(m_Model.GetDkcPerPair(), 1);
    int pairs = 0;
    for (const auto& unit : *m_Model.m_pUnitList)
        if (unit && unit->kind() == KIND_DKC && unit->m_Number / perPair < m_Model.GetCbxPairCount())
            pairs = std::max(pairs, unit->m_Number / perPair + 1);
    return pairs;
}

// One and two pairs both widen by one column, three pairs by two; with none the form keeps its own
// width.
int CLanDlg::growth() const
{
    const int p = pairsInUse();
    return p > 0 ? LAN_COLUMN_WIDTH * (p == 1 ? 1 : p - 1) : 0;
}

// Stacks the controls downwards, with y as the running edge, at the width before growth.
// OnInitDialog reads these rectangles back to widen them, so this runs first.
void CLanDlg::placeControls()
{
    const int w = LAN_FRONT_FORM.w;
    int y = HEADING_TOP;
    m_Surface.setRect(lanid::FRONT_HEADING, {MARGIN, y, w, HEADING_HEIGHT});
    y += HEADING_HEIGHT + HEADING_GAP;
    m_Surface.setRect(lanid::FRONT_PLACE, {MARGIN, y, w, LAN_FRONT_FORM.h});
    y += LAN_FRONT_FORM.h + SECTION_GAP;
    m_Surface.setRect(lanid::REAR_HEADING, {MARGIN, y, w, HEADING_HEIGHT});
    y += HEADING_HEIGHT + HEADING_GAP;
    m_Surface.setRect(lanid::REAR_PLACE, {MARGIN, y, LAN_REAR_FORM.w, LAN_REAR_FORM.h});
    y += LAN_REAR_FORM.h + SECTION_GAP;
    m_Surface.setRect(lanid::TWO_CTL, {MARGIN, y, TWO_CTL_WIDTH, BUTTON_HEIGHT});
    m_Surface.setRect(lanid::SVP, {MARGIN + TWO_CTL_WIDTH + BUTTON_GAP, y, SVP_WIDTH, BUTTON_HEIGHT});
    m_Surface.setRect(lanid::CLOSE, {MARGIN + w - CLOSE_WIDTH, y, CLOSE_WIDTH, BUTTON_HEIGHT});
    m_Surface.setClientSize({MARGIN + w + MARGIN, y + BUTTON_HEIGHT + MARGIN});
}

void CLanDlg::OnInitDialog()
{
    try {
        m_Surface.setBackground(BACKGROUND);
        placeControls();
        if (const int g = growth(); g > 0) {
            const platform::Size client = m_Surface.clientSize();
            m_Surface.setClientSize({client.w + g, client.h});
            // Places and headings grow wider, while Close keeps its size and moves with the right
            // margin; the check boxes stay at the left.
            for (int id : {lanid::FRONT_PLACE, lanid::REAR_PLACE, lanid::FRONT_HEADING, lanid::REAR_HEADING})
                m_Surface.setRect(id, wider(m_Surface.rect(id), g));
            Rect close = m_Surface.rect(lanid::CLOSE);
            close.x += g;
            m_Surface.setRect(lanid::CLOSE, close);
        }
        for (int id : CAPTIONED) m_Language.SetItemText(id);
        // The selection is to point into this dialog's panes, which do not exist yet, so it starts
        // empty.
        m_Model.m_Selected = {};
        UpdateTitle();
        CreateViews();
    } catch (...) {
        showSystemError();
        endDialog(RESULT_NOT_STARTED);
    }
}

// The two-controller box is enabled only with exactly one pair in use, and otherwise shows
// unchecked whatever m_b2Ctl holds. The SVP box is the reverse of its flag: an m_bSvp of 0 checks
// it.
void CLanDlg::UpdateTitle()
{
    m_Surface.setCaption(m_Model.GetSeriesName() + loadString(IDS_LAN_TITLE_BASE + m_Model.GetTitleVariant()));
    const bool onePair = pairsInUse() == 1;
    m_Surface.enable(lanid::TWO_CTL, onePair);
    m_Windows.setCheck(lanid::TWO_CTL, onePair && m_Model.m_b2Ctl != 0 ? 1 : 0);
    m_Windows.setCheck(lanid::SVP, m_Model.m_bSvp == 0 ? 1 : 0);
}

// The views get each other and their pane sizes before OnInitialUpdate, and are filled before a
// window can paint through them. A failure is thrown to OnInitDialog, which ends the dialog.
void CLanDlg::CreateViews()
{
    if (m_FrontViewClass == nullptr) throw UserException();
    m_pFrontView = m_FrontViewClass(m_Model, *this);
    m_pRearView = std::make_unique<CLanRearView>(m_Model, *this);
    if (!m_pFrontView) throw UserException();
    m_pFrontView->m_pOtherView = m_pRearView.get();
    m_pRearView->m_pOtherView = m_pFrontView.get();
    const Rect front = m_Surface.rect(lanid::FRONT_PLACE), rear = m_Surface.rect(lanid::REAR_PLACE);
    m_pFrontView->m_PaneSize = {front.w, front.h};
    m_pRearView->m_PaneSize = {rear.w, rear.h};
    m_pFrontView->OnInitialUpdate();
    m_pRearView->OnInitialUpdate();
    if (!m_Windows.createPane(lanid::FRONT_PLACE, *m_pFrontView)) throw UserException();
    if (!m_Windows.createPane(lanid::REAR_PLACE, *m_pRearView)) throw UserException();
}

bool CLanDlg::IsTwoCtlChecked() const
{
    return m_Windows.getCheck(lanid::TWO_CTL) == 1;
}

bool CLanDlg::IsSvpDuplicationChecked() const
{
    return m_Windows.getCheck(lanid::SVP) == 1;
}

// Shading is worked out before the repaint, so that the panes paint the new state. A view not yet
// made is skipped.
void CLanDlg::refreshPanes()
{
    if (m_pFrontView) m_pFrontView->UpdateUnitShading();
    if (m_pRearView) m_pRearView->UpdateUnitShading();
    m_Windows.repaintPane(lanid::FRONT_PLACE);
    m_Windows.repaintPane(lanid::REAR_PLACE);
}

void CLanDlg::OnCommand(int id)
{
    try {
        if (id == lanid::TWO_CTL) OnTwoCtl();
        if (id == lanid::SVP) OnSvpDuplication();
        if (id == lanid::CLOSE) OnClose();
    } catch (...) {
        showSystemError(); // the dialog stays
    }
}

// While the box is checked, a DKC is cabled only at the CTL of its number's parity. A choice of
// the other one, such as CTL 0 on DKC #3, is cleared; the DKC itself stays selected.
void CLanDlg::OnTwoCtl()
{
    const SelectedUnit& s = m_Model.m_Selected;
    if (IsTwoCtlChecked() && s.kind == SelectedUnit::Kind::Unit && s.unit->kind() == KIND_DKC &&
        lansel::hasChosenCtl(*s.unit) && lansel::chosenCtl(*s.unit) != (s.unit->m_Number & 1))
        lansel::clearChoice(*s.unit);
    refreshPanes();
}

// Unchecking takes KVN #1 out of the figure, so a selection that rests on it has to move. s refers
// to the model's own selection, so assigning it changes what both panes draw.
void CLanDlg::OnSvpDuplication()
{
    SelectedUnit& s = m_Model.m_Selected;
    if (!IsSvpDuplicationChecked() && s.kind == SelectedUnit::Kind::Unit) {
        if (s.unit->m_Type == TYPE_KVN && s.unit->m_Number == 1) {
            // KVN #1 is no longer shown: its choice goes to KVN #0, the whole box.
            CConstData* kvn0 = m_pFrontView ? m_pFrontView->m_Units[0].get() : nullptr;
            if (kvn0 != nullptr) {
                lansel::clearChoice(*kvn0);
                s = {SelectedUnit::Kind::Unit, kvn0};
            } else {
                s = {};
            }
        } else if (s.unit->kind() == KIND_DKC && lansel::hasChosenCtl(*s.unit) && lansel::chosenCtl(*s.unit) == 1) {
            lansel::clearChoice(*s.unit);
        }
    }
    refreshPanes();
}

void CLanDlg::ClearSelection()
{
    m_Model.m_Selected = {};
    refreshPanes();
}

void CLanDlg::OnLButtonUp()
{
    ClearSelection();
}

void CLanDlg::OnClose()
{
    endDialog(END_CANCEL);
}

// True comes back for Escape alone; the other keys are let through even after they have done
// something.
bool CLanDlg::OnKey(LanKeyPlace place, DialogKey key)
{
    switch (routeLanKey(place, key)) {
    case LanKeyAction::swallow: return true;
    case LanKeyAction::clearSelection: ClearSelection(); break;
    case LanKeyAction::repaintDialog: m_Windows.repaint(); break;
    case LanKeyAction::repaintFront: m_Windows.repaintPane(lanid::FRONT_PLACE); break;
    case LanKeyAction::repaintRear: m_Windows.repaintPane(lanid::REAR_PLACE); break;
    case LanKeyAction::none: break;
    }
    return false;
}

CLanVOKSDlg::CLanVOKSDlg(platform::DialogSurface& surface, LanDlgWindows& windows, CConstCtrl& model)
    : CLanDlg(surface, windows, model, createLanFrontView, createLanFrontView)
{}

} // namespace plugin
