/*
 * Draws a push button through a caller-supplied look and turns mouse and Space presses into an
 * ordinary wxEVT_BUTTON. A press only changes how the button is drawn; the event is sent on
 * release, and both input paths end in click(). mouseDown_ tells a press held by the mouse from
 * one held by Space, so the two do not both click, while latched_ affects painting alone. Other
 * keys may move the focus: the look picks a target from the parent's focusable children, which
 * focusStops() lists.
 */
#include "platform/wx/painted_button.h"

#include <optional>

#include <wx/dcbuffer.h>
#include <wx/radiobut.h>

#include "platform/wx/wx_canvas.h"

namespace platform::wx {

PaintedButton::PaintedButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size,
                             ButtonLook look)
    : wxControl(parent, id, pos, size, wxBORDER_NONE | wxWANTS_CHARS), look_(std::move(look))
{
    wxControl::SetLabel(label);
    // wxAutoBufferedPaintDC in onPaint() needs this style: wx then leaves the background alone and
    // the paint handler covers it.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCanFocus(true);
    Bind(wxEVT_PAINT, &PaintedButton::onPaint, this);
    Bind(wxEVT_LEFT_DOWN, &PaintedButton::onMouseDown, this);
    // The second press of a quick pair arrives as a double click, not as wxEVT_LEFT_DOWN; without
    // this binding fast clicking would lose every other click.
    Bind(wxEVT_LEFT_DCLICK, &PaintedButton::onMouseDown, this);
    Bind(wxEVT_LEFT_UP, &PaintedButton::onMouseUp, this);
    Bind(wxEVT_LEAVE_WINDOW, &PaintedButton::onMouseLeave, this);
    // Another window or the window manager took the mouse while it was held
    // down here: no click follows.
    Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) {
        mouseDown_ = pressed_ = false;
        Refresh();
    });
    Bind(wxEVT_KEY_DOWN, &PaintedButton::onKeyDown, this);
    Bind(wxEVT_KEY_UP, &PaintedButton::onKeyUp, this);
    Bind(wxEVT_SET_FOCUS, &PaintedButton::onFocus, this);
    Bind(wxEVT_KILL_FOCUS, &PaintedButton::onFocus, this);
}

void PaintedButton::SetLabel(const wxString& label)
{
    wxControl::SetLabel(label);
    Refresh();
}

void PaintedButton::setLatched(bool latched)
{
    if (latched == latched_) return;
    latched_ = latched;
    Refresh();
}

void PaintedButton::click()
{
    wxCommandEvent e(wxEVT_BUTTON, GetId());
    e.SetEventObject(this);
    // The handlers run before this returns, and an unhandled command event travels up to the
    // parent.
    ProcessWindowEvent(e);
}

void PaintedButton::onPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    WxCanvas canvas(dc);
    dc.SetFont(GetFont());
    const wxSize s = GetClientSize();
    if (look_.paint) look_.paint(canvas, {0, 0, s.x, s.y}, GetLabel().utf8_string(), pressed_ || latched_, HasFocus());
}

void PaintedButton::onMouseDown(wxMouseEvent&)
{
    if (!IsEnabled()) return;
    SetFocus();
    mouseDown_ = pressed_ = true;
    // A double click can come as a second press before any release.
    if (!HasCapture()) CaptureMouse();
    Refresh();
}

void PaintedButton::onMouseUp(wxMouseEvent& e)
{
    if (!mouseDown_) return;
    mouseDown_ = false;
    if (HasCapture()) ReleaseMouse();
    // Only a release over the button counts: with a client area of 80 by 24, x = 79 is inside and
    // x = 80 is outside.
    const bool inside = wxRect(GetClientSize()).Contains(e.GetPosition());
    pressed_ = false;
    Refresh();
    // Last, because the handlers run at once: by now the flags are cleared and the capture is
    // given back.
    if (inside) click();
}

void PaintedButton::onMouseLeave(wxMouseEvent&)
{
    // While the mouse holds the button, leaving changes nothing, since onMouseUp() decides by
    // position. A press held by Space is dropped.
    if (pressed_ && !mouseDown_) {
        pressed_ = false;
        Refresh();
    }
}

namespace {
// The focus move a key asks for, if any.
std::optional<MoveKey> moveKeyOf(int code)
{
    switch (code) {
    case WXK_TAB: return MoveKey::tab;
    case WXK_LEFT: return MoveKey::left;
    case WXK_UP: return MoveKey::up;
    case WXK_RIGHT: return MoveKey::right;
    case WXK_DOWN: return MoveKey::down;
    default: return std::nullopt;
    }
}
} // namespace

void PaintedButton::onKeyDown(wxKeyEvent& e)
{
    if (e.GetKeyCode() == WXK_SPACE) {
        // A held Space repeats its key-down event; the repeats need no repaint.
        if (!pressed_) {
            pressed_ = true;
            Refresh();
        }
        return;
    }
    const std::optional<MoveKey> move = moveKeyOf(e.GetKeyCode());
    if (move && moveFocus(*move, e.ShiftDown())) return;
    e.Skip();
}

void PaintedButton::onKeyUp(wxKeyEvent& e)
{
    // Without pressed_, a Space pressed in another window and released here would click. During a
    // mouse press the click is left to onMouseUp().
    if (e.GetKeyCode() == WXK_SPACE && pressed_ && !mouseDown_) {
        pressed_ = false;
        Refresh();
        click();
        return;
    }
    e.Skip();
}

void PaintedButton::onFocus(wxFocusEvent& e)
{
    // The release of Space would go to the newly focused window, so its press is cancelled here. A
    // mouse press keeps its capture and goes on.
    if (e.GetEventType() == wxEVT_KILL_FOCUS && !mouseDown_) pressed_ = false;
    Refresh();
    e.Skip();
}

// Returns true only when the focus was handed to a listed window; on false onKeyDown() passes the
// key on to the default handling. stops and windows run in parallel, so i serves as this button's
// index in both.
bool PaintedButton::moveFocus(MoveKey key, bool shift)
{
    if (!look_.move) return false;
    std::vector<wxWindow*> windows;
    const auto stops = focusStops(GetParent(), windows);
    for (std::size_t i = 0; i < windows.size(); ++i) {
        if (windows[i] != this) continue;
        const int target = look_.move(stops, i, key, shift);
        if (target == 0) return false;
        for (wxWindow* w : windows)
            if (w->GetId() == target) {
                w->SetFocus();
                return true;
            }
        return false;
    }
    return false;
}

std::vector<FocusStop> focusStops(wxWindow* parent, std::vector<wxWindow*>& windows)
{
    std::vector<FocusStop> stops;
    windows.clear();
    if (!parent) return stops;
    for (wxWindow* w : parent->GetChildren()) {
        if (!w->IsShown() || !w->IsEnabled() || !w->AcceptsFocusFromKeyboard()) continue;
        // A control that is not a radio button counts as starting a group of its own.
        FocusStop s{w->GetId(), false, true, false};
        if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
            s.radio = true;
            s.groupStart = r->HasFlag(wxRB_GROUP);
            s.checked = r->GetValue();
        }
        stops.push_back(s);
        windows.push_back(w);
    }
    return stops;
}

} // namespace platform::wx
