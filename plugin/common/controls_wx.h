// The plug-ins' owner-drawn buttons on the screen: painted buttons whose look
// and check state come from the window-free button classes.
#pragma once

#include "platform/wx/painted_button.h"
#include "plugin/common/controls.h"

#include <map>
#include <memory>

namespace plugin {

// The buttons of one dialog by control id.
class ButtonSet {
public:
    // A look that makes every push button a CPushButton, every check box a
    // CCheckButton and every radio button a CAlternateButton of one group per
    // group start.
    platform::wx::ButtonLook look();

    CCustomButton* find(int id) const;
    void setCheck(int id, int state);
    int getCheck(int id) const;

private:
    struct Entry {
        std::unique_ptr<CCustomButton> button;
        wxWindow* window = nullptr;
        AlternateGroup* group = nullptr;
    };
    wxWindow* make(wxWindow* parent, const platform::ControlTemplate& c, const wxPoint& pos, const wxSize& size);
    // The dialog's controls in template order, usable where the window's
    // focusable children hold them; self goes from an index of stops to the
    // place of that control (npos when it is not the template's).
    std::vector<DialogStop> dialogStops(const std::vector<platform::wx::FocusStop>& stops, std::size_t& self) const;

    struct Control {
        int id;
        unsigned style;
    };
    std::vector<Control> m_Order;
    std::map<int, std::unique_ptr<Entry>> m_Buttons;
    std::vector<std::unique_ptr<AlternateGroup>> m_Groups;
};

} // namespace plugin
