#pragma once
// A push button that we paint ourselves (GTK cannot owner-draw its native
// buttons): it takes the keyboard focus, presses on a click or Space, and
// sends the ordinary button event to its parent.
#include <functional>
#include <string>
#include <vector>

#include <wx/control.h>

#include "platform/core/canvas.h"
#include "platform/core/dialog_template.h"

namespace platform::wx {

// One control of the parent's tab order, as a key move sees it.
struct FocusStop {
    int id;
    bool radio;
    bool groupStart;
    bool checked;
};

enum class MoveKey { tab, left, right, up, down };

struct ButtonLook {
    // Paints the whole button into item.
    std::function<void(Canvas&, Rect item, const std::string& label, bool pressed, bool focused)> paint;
    // The id of the control to focus for a key, from index self of stops;
    // 0 leaves the key to the default handling.
    std::function<int(const std::vector<FocusStop>& stops, std::size_t self, MoveKey key, bool shift)> move;
    // Makes the window of a control itself; null leaves it to the dialog.
    std::function<wxWindow*(wxWindow* parent, const ControlTemplate& control, const wxPoint& pos, const wxSize& size)>
        make;
};

class PaintedButton : public wxControl {
public:
    PaintedButton(wxWindow* parent, int id, const wxString& label, const wxPoint& pos, const wxSize& size,
                  ButtonLook look);

    bool AcceptsFocus() const override { return IsShown() && IsEnabled(); }
    bool AcceptsFocusFromKeyboard() const override { return AcceptsFocus(); }
    void SetLabel(const wxString& label) override;
    bool isPressed() const { return pressed_; }
    // A check box drawn as a push button stays pressed while latched.
    void setLatched(bool latched);
    bool isLatched() const { return latched_; }
    // Sends the click as if the user had pressed the button.
    void click();

private:
    void onPaint(wxPaintEvent&);
    void onMouseDown(wxMouseEvent&);
    void onMouseUp(wxMouseEvent&);
    void onMouseLeave(wxMouseEvent&);
    void onKeyDown(wxKeyEvent&);
    void onKeyUp(wxKeyEvent&);
    void onFocus(wxFocusEvent&);
    bool moveFocus(MoveKey key, bool shift);

    ButtonLook look_;
    bool pressed_ = false;
    bool latched_ = false;
    bool mouseDown_ = false;
};

// The focusable children of a window in tab order, as FocusStops; windows
// holds the matching children.
std::vector<FocusStop> focusStops(wxWindow* parent, std::vector<wxWindow*>& windows);

} // namespace platform::wx
