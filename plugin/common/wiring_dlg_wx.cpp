/*
 * Puts the cable-figure dialog on wxWidgets: it builds the scrolling view panel and the caption
 * strip when CWiringDlg asks for them, and paints the count cells. Mouse events on the panel go to
 * the figure, while keys and the wheel scroll it; followScroll then shifts the strip to the same
 * horizontal position. The CWiringDlg is made first in the constructor and destroyed after the
 * child windows, which paint from objects it owns.
 */
#include "plugin/common/wiring_dlg_wx.h"

#include "platform/core/text_wrap.h"
#include "platform/wx/canvas_panel.h"
#include "platform/wx/fonts.h"
#include "platform/wx/wx_canvas.h"

#include <wx/dcbuffer.h>
#include <wx/display.h>
#include <wx/settings.h>

#include <algorithm>

namespace plugin {

namespace {

constexpr platform::Rgb VIEW_BACKGROUND{0x80, 0x80, 0x80};
constexpr platform::Rgb CELL_FRAME{0x80, 0x80, 0x80};
constexpr int WHEEL_STEP = 40; // pixels per wheel notch

bool isScrollKey(int code)
{
    switch (code) {
    case WXK_PAGEUP:
    case WXK_PAGEDOWN:
    case WXK_LEFT:
    case WXK_RIGHT:
    case WXK_UP:
    case WXK_DOWN: return true;
    default: return false;
    }
}

// A count cell: the static background, a frame shared with its neighbours,
// the text wrapped to the cell, centred across and, where the dialog says so,
// up and down.
void paintCountCell(platform::Canvas& c, platform::Rect r, const std::string& text, unsigned style, bool centred)
{
    c.fillRect(r, CWiringDlg::STATIC_BACKGROUND);
    c.setPen(CELL_FRAME);
    c.setNoBrush();
    c.drawRectangle(r);
    // The frame is already drawn, so an empty cell still closes the grid.
    if (text.empty()) return;
    c.setFont(languageFont());
    c.setTextColour(CWiringDlg::STATIC_TEXT);
    const auto measure = [&c](const std::string& s) { return c.textExtent(s).w; };
    // Wrapping leaves 4 pixels free across, so that text keeps off the frame.
    const std::vector<std::string> lines = platform::wrapText(text, r.w - 4, measure);
    const int line = c.textExtent("0").h;
    const int height = line * static_cast<int>(lines.size());
    // In a cell 30 high with lines of 13, one line starts (30 - 13) / 2 = 8 below the top and two
    // lines start 2 below it; uncentred text starts 1 below.
    int y = centred ? r.y + (r.h - height) / 2 : r.y + 1;
    for (const std::string& s : lines) {
        const int w = c.textExtent(s).w;
        const int x = (style & platform::ctl::ALIGN_MASK) == platform::ctl::LEFT ? r.x + 3 : r.x + (r.w - w) / 2;
        c.drawText(s, {x, y});
        y += line;
    }
}

} // namespace

// The rack captions: painted from the strip's own origin, moved across by the
// view's horizontal scroll position; it has no scroll bar of its own.
class WiringStripWindow : public wxWindow {
public:
    WiringStripWindow(wxWindow* parent, CWiringSubView& strip, platform::Rect place)
        : wxWindow(parent, wxID_ANY, wxPoint(place.x, place.y), wxSize(place.w, place.h), wxBORDER_NONE), m_Strip(strip)
    {
        // wxAutoBufferedPaintDC requires this style: the paint handler draws the whole background
        // itself.
        SetBackgroundStyle(wxBG_STYLE_PAINT);
        Bind(wxEVT_PAINT, [this](wxPaintEvent&) {
            wxAutoBufferedPaintDC dc(this);
            const wxSize s = GetClientSize();
            platform::wx::WxCanvas outside(dc);
            // Filled before the origin moves, in window coordinates, because the strip's own
            // drawing may end short of the window's right edge. After the shift, an offset of 100
            // puts the band that starts at 333 at x = 233.
            outside.fillRect({0, 0, s.x, s.y}, CWiringDlg::BACKGROUND);
            dc.SetDeviceOrigin(-m_nOffset, 0);
            platform::wx::WxCanvas canvas(dc);
            m_Strip.OnDraw(canvas, s.y);
        });
    }
    void setOffset(int x)
    {
        // followScroll runs on each paint of the view, so an unchanged offset must not cause
        // another repaint of the strip.
        if (x == m_nOffset) return;
        m_nOffset = x;
        Refresh();
    }
    int offset() const { return m_nOffset; }

private:
    CWiringSubView& m_Strip;
    int m_nOffset = 0;
};

WiringDlgWindow::WiringDlgWindow(wxWindow* parent, CConstCtrl& model, WiringDlgMaker make)
    : ControllerShell(parent, wiringDlgTemplate())
{
    // The window passes itself twice, as the control surface and as the windows interface. The
    // model is set right after, since OnInitDialog needs it.
    m_pDlg = make(*this, *this);
    m_pDlg->m_pConstCtrl = &model;
    setPainter(wid::GROUP, [](platform::Canvas& canvas, platform::Rect r) { CGroupBox().Paint(canvas, r); });
    auto cells = wiringCountBlockIds();
    cells.insert(cells.end(), wiringCounterIds().begin(), wiringCounterIds().end());
    const platform::DialogTemplate t = wiringDlgTemplate();
    for (int id : cells) {
        // The cell's alignment comes from the template, so painting and layout share one source;
        // an id not found there is centred.
        const platform::ControlTemplate* c = t.find(id);
        const unsigned style = c != nullptr ? c->style : platform::ctl::CENTRE;
        setPainter(id, [this, id, style](platform::Canvas& canvas, platform::Rect r) {
            paintCountCell(canvas, r, text(id), style, m_pDlg->IsCentredVertically(id));
        });
    }
    // Bound only once m_pDlg exists, because the handler uses it without a check.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& e) {
        const wxSize s = GetClientSize();
        m_pDlg->OnSize({s.x, s.y});
        Refresh();
        e.Skip();
    });
}

WiringDlgWindow::~WiringDlgWindow()
{
    // The windows that paint the view and the strip go before them.
    if (m_pPanel != nullptr) {
        m_pPanel->onPaint = nullptr;
        m_pPanel->onLeftUp = nullptr;
        m_pPanel->onMotion = nullptr;
    }
    // Left to the base destructor, the children would go only after m_pDlg was destroyed, and the
    // strip window would hold a reference to a dead strip.
    DestroyChildren();
    m_pPanel = nullptr;
    m_pStrip = nullptr;
    m_pDlg.reset();
}

wxWindow* WiringDlgWindow::stripWindow() const
{
    return m_pStrip;
}

int WiringDlgWindow::stripOffset() const
{
    return m_pStrip != nullptr ? m_pStrip->offset() : 0;
}

void WiringDlgWindow::createViewWindow(WiringFigure& figure, platform::Rect place)
{
    using platform::wx::CanvasPanel;
    // Kept as a plain pointer; the figure belongs to CWiringDlg, and the handlers below use it for
    // as long as the panel lives.
    m_pFigure = &figure;
    m_pPanel = new CanvasPanel(this, wxID_ANY, wxPoint(place.x, place.y), wxSize(place.w, place.h));
    m_pPanel->SetBackgroundColour(platform::wx::toWx(VIEW_BACKGROUND));
    const platform::Size d = figure.GetDiagramSize();
    m_pPanel->setDocumentSize(d);
    // Pixel steps, so that line scrolling by key moves by what it computes,
    // over exactly the diagram.
    m_pPanel->SetScrollRate(1, 1);
    m_pPanel->SetVirtualSize(d.w, d.h);
    m_pPanel->onPaint = [this](platform::Canvas& canvas) {
        m_pFigure->OnDraw(canvas);
        // Painting also covers scrolling by the scroll bars, which has no handler of its own here,
        // so the strip follows in that case too.
        followScroll();
    };
    m_pPanel->onLeftDown = [this](platform::Point) { m_pPanel->SetFocus(); };
    m_pPanel->onLeftUp = [this](platform::Point p) { m_pFigure->OnLButtonUp(p); };
    m_pPanel->onMotion = [this](platform::Point p) {
        const std::string tip = m_pFigure->GetToolTipAt(p);
        // The tip is replaced only when its text changes, not on each mouse move.
        if (tip == m_ToolTip) return;
        m_ToolTip = tip;
        if (tip.empty())
            m_pPanel->UnsetToolTip();
        else
            m_pPanel->SetToolTip(wxString::FromUTF8(tip));
    };
    m_pPanel->onWheel = [this](int rotation) {
        int x = 0, y = 0;
        m_pPanel->GetViewStart(&x, &y);
        // Turning the wheel forward goes up 40 pixels. The lower limit matters beyond tidiness:
        // from y = 39 the result would be -1, which wxWidgets reads as "leave this position
        // alone", so the view would never reach the top.
        m_pPanel->Scroll(x, std::max(0, y - (rotation > 0 ? WHEEL_STEP : -WHEEL_STEP)));
        followScroll();
    };
    m_pPanel->Bind(wxEVT_KEY_DOWN, &WiringDlgWindow::onViewKey, this);
    // The figure stands on its base line: start at the bottom.
    m_pPanel->Scroll(0, d.h);
}

void WiringDlgWindow::createStripWindow(CWiringSubView& strip, platform::Rect place)
{
    m_pStrip = new WiringStripWindow(this, strip, place);
    // Gives the new strip the view's present position; it works only if the panel was created
    // first.
    followScroll();
}

void WiringDlgWindow::placeViewWindow(platform::Rect place)
{
    if (m_pPanel != nullptr) m_pPanel->SetSize(place.x, place.y, place.w, place.h);
}

void WiringDlgWindow::placeStripWindow(platform::Rect place)
{
    if (m_pStrip == nullptr) return;
    m_pStrip->SetSize(place.x, place.y, place.w, place.h);
    m_pStrip->Refresh();
}

void WiringDlgWindow::followScroll()
{
    if (m_pPanel == nullptr || m_pStrip == nullptr) return;
    int x = 0, y = 0;
    // The start comes in scroll units, which equal pixels because the scroll rate is 1.
    m_pPanel->GetViewStart(&x, &y);
    m_pStrip->setOffset(x);
}

void WiringDlgWindow::onViewKey(wxKeyEvent& e)
{
    const int code = e.GetKeyCode();
    // Returning without Skip ends the event here, so the panel gives Escape no default handling.
    if (code == WXK_ESCAPE) return;
    if (code == WXK_TAB) {
        focusNextAfterView(!e.ShiftDown());
        return;
    }
    if (!isScrollKey(code)) {
        e.Skip();
        return;
    }
    int x = 0, y = 0;
    m_pPanel->GetViewStart(&x, &y);
    const wxSize virt = m_pPanel->GetVirtualSize();
    const wxSize client = m_pPanel->GetClientSize();
    // The range is how far the view can scroll: 999 virtual over 700 visible gives 299. If
    // everything fits it is 0, and ScrollByKey is told that there is no bar in that direction.
    const platform::Size range{std::max(0, virt.x - client.x), std::max(0, virt.y - client.y)};
    const platform::Point to = ScrollByKey(code, e.AltDown(), {x, y}, range, range.w > 0, range.h > 0);
    m_pPanel->Scroll(to.x, to.y);
    followScroll();
}

void WiringDlgWindow::focusNextAfterView(bool forward)
{
    // The view takes Tab itself; the tab stops are the shown controls in
    // template order, then the view.
    std::vector<wxWindow*> stops;
    // The hidden VIEW and STRIP placeholders drop out here, which leaves Close as the last stop,
    // the one Shift+Tab goes to.
    for (int id : controlIds())
        if (wxWindow* w = window(id); w != nullptr && w->IsShown() && w->IsEnabled()) stops.push_back(w);
    if (stops.empty()) return;
    (forward ? stops.front() : stops.back())->SetFocus();
}

void WiringDlgWindow::repaintView()
{
    if (m_pPanel != nullptr) m_pPanel->Refresh(false);
}

void WiringDlgWindow::focusView()
{
    if (m_pPanel != nullptr) m_pPanel->SetFocus();
}

platform::Size WiringDlgWindow::windowSize() const
{
    const wxSize s = GetSize();
    return {s.x, s.y};
}

void WiringDlgWindow::setWindowSize(platform::Size size)
{
    SetSize(size.w, size.h);
}

platform::Size WiringDlgWindow::workArea() const
{
    int index = wxDisplay::GetFromWindow(this);
    if (index == wxNOT_FOUND) index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    return {area.width, area.height};
}

ScrollBarMetrics WiringDlgWindow::scrollBarMetrics() const
{
    // Overlay bars take no room: a view that needs both bars and still has
    // its whole size as client area has them.
    if (m_pPanel != nullptr) {
        const wxSize size = m_pPanel->GetSize(), client = m_pPanel->GetClientSize(), virt = m_pPanel->GetVirtualSize();
        // A panel of 700 x 500 with a 999 x 800 diagram needs both bars. If its client area is
        // still 700 x 500 they lie over the content; bars beside it would leave less.
        if (virt.x > size.x && virt.y > size.y && client == size) return {0, 0};
    }
    const int v = wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this);
    const int h = wxSystemSettings::GetMetric(wxSYS_HSCROLL_Y, this);
    // GetMetric answers -1 for a metric the platform doesn't have, which would make the dialog too
    // small.
    return {std::max(0, v), std::max(0, h)};
}

// The owner must have been passed as a wxWindow pointer, since the cast from void* can't adjust
// the address of another base. The dialog lives on the stack, so it is gone when the result is
// returned.
int runWiringDialog(void* owner, CConstCtrl& model, WiringDlgMaker make)
{
    WiringDlgWindow dlg(static_cast<wxWindow*>(owner), model, make);
    return dlg.runModal();
}

} // namespace plugin
