/*
 * Connects the window-free button classes to painted wx windows. make() creates a button object
 * for each push button, check box and radio button of the template, and gives its window callbacks
 * for painting and focus moves plus a click handler. The button object holds the check state; the
 * window reads it whenever it paints. Focus moves first translate the window's list of stops into
 * the template's order, which m_Order records as the controls are made.
 */
#include "plugin/common/controls_wx.h"

#include "platform/wx/wx_canvas.h"

#include <wx/dcclient.h>

namespace plugin {

namespace {

FocusKey focusKey(platform::wx::MoveKey key)
{
    using M = platform::wx::MoveKey;
    switch (key) {
    case M::tab: return FocusKey::tab;
    case M::left: return FocusKey::left;
    case M::right: return FocusKey::right;
    case M::up: return FocusKey::up;
    case M::down: return FocusKey::down;
    }
    return FocusKey::other;
}

} // namespace

platform::wx::ButtonLook ButtonSet::look()
{
    platform::wx::ButtonLook look;
    // The callback keeps a plain pointer to this set, so the set must outlive the look and must
    // not be moved.
    look.make = [this](wxWindow* parent, const platform::ControlTemplate& c, const wxPoint& pos, const wxSize& size) {
        return make(parent, c, pos, size);
    };
    return look;
}

wxWindow* ButtonSet::make(wxWindow* parent, const platform::ControlTemplate& c, const wxPoint& pos, const wxSize& size)
{
    using platform::ControlKind;
    // Recorded before the kind is looked at, so that controls which get no button here still count
    // in the tab order and the group limits.
    m_Order.push_back({c.id, c.style});
    auto entry = std::make_unique<Entry>();
    switch (c.kind) {
    case ControlKind::button:
    case ControlKind::defaultButton: entry->button = std::make_unique<CPushButton>(); break;
    case ControlKind::checkBox: entry->button = std::make_unique<CCheckButton>(); break;
    case ControlKind::radio: {
        auto radio = std::make_unique<CAlternateButton>();
        // The first radio button opens a group even without the style, so m_Groups.back() exists
        // below.
        if ((c.style & platform::ctl::GROUP) != 0 || m_Groups.empty())
            m_Groups.push_back(std::make_unique<AlternateGroup>());
        entry->group = m_Groups.back().get();
        entry->group->add(*radio);
        entry->button = std::move(radio);
        break;
    }
    default: return nullptr;
    }
    // The callbacks hold this raw pointer. It stays good when the entry moves into m_Buttons,
    // since only the owning pointer moves, not the Entry itself.
    Entry* e = entry.get();
    platform::wx::ButtonLook look;
    look.paint = [e](platform::Canvas& canvas, platform::Rect item, const std::string& label, bool pressed,
                     bool focused) {
        // The window pointer is set only after the PaintedButton has been constructed with this
        // look, hence the null test.
        const bool disabled = e->window != nullptr && !e->window->IsEnabled();
        e->button->DrawItem(canvas, item, label, {pressed, focused, disabled});
    };
    look.move = [this, e](const std::vector<platform::wx::FocusStop>& stops, std::size_t index,
                          platform::wx::MoveKey key, bool shift) {
        std::size_t self = index;
        const std::vector<DialogStop> controls = dialogStops(stops, self);
        return e->button->MoveFocus(controls, self, focusKey(key), shift);
    };
    auto* w = new platform::wx::PaintedButton(parent, c.id, wxString::FromUTF8(c.text), pos, size, look);
    e->window = w;
    // A click changes the state before the parent hears of it, once.
    w->Bind(wxEVT_BUTTON, [this, e](wxCommandEvent& ev) {
        if (auto* check = dynamic_cast<CCheckButton*>(e->button.get())) check->Toggle();
        // The group reports buttons, not windows, so each changed one is looked up in m_Buttons to
        // repaint its window. Clicking the radio button that is already checked changes nothing.
        if (auto* radio = dynamic_cast<CAlternateButton*>(e->button.get()); radio && e->group != nullptr)
            for (CAlternateButton* changed : e->group->check(*radio))
                for (auto& [id, other] : m_Buttons)
                    if (other->button.get() == changed && other->window != nullptr) other->window->Refresh();
        e->window->Refresh();
        // Lets the event travel on, so a parent handler that calls getCheck sees the new state.
        ev.Skip();
    });
    m_Buttons[c.id] = std::move(entry);
    return w;
}

std::vector<DialogStop> ButtonSet::dialogStops(const std::vector<platform::wx::FocusStop>& stops,
                                               std::size_t& self) const
{
    std::vector<DialogStop> controls;
    // The index is turned into an id and then into a template position. With stops 10 and 12, self
    // = 1 means id 12; in a template of 10, 11, 12 it becomes 2, and 11 stays in the list as not
    // usable.
    const int selfId = self < stops.size() ? stops[self].id : 0;
    self = std::string::npos;
    for (const Control& c : m_Order) {
        if (c.id == selfId) self = controls.size();
        DialogStop s{c.id, false, (c.style & platform::ctl::TAB_STOP) != 0, (c.style & platform::ctl::GROUP) != 0};
        for (const auto& stop : stops)
            if (stop.id == c.id) {
                s.usable = true;
                s.radio = stop.radio;
                s.checked = stop.checked;
            }
        // For our own buttons the kind and state held here replace what the window's stop
        // reported.
        if (const CCustomButton* b = find(c.id)) {
            s.radio = b->kind() == CCustomButton::Kind::radio;
            s.checked = b->GetCheck() != 0;
        }
        controls.push_back(s);
    }
    return controls;
}

CCustomButton* ButtonSet::find(int id) const
{
    const auto it = m_Buttons.find(id);
    return it == m_Buttons.end() ? nullptr : it->second->button.get();
}

void ButtonSet::setCheck(int id, int state)
{
    const auto it = m_Buttons.find(id);
    if (it == m_Buttons.end()) return;
    Entry& e = *it->second;
    // Without a visible window only the state is stored, and a later paint draws it.
    if (e.window == nullptr || !e.window->IsShownOnScreen()) {
        e.button->SetCheck(state, nullptr, {});
        return;
    }
    // Only the indicator is drawn at once; the next paint draws the rest.
    wxClientDC dc(e.window);
    platform::wx::WxCanvas canvas(dc);
    const wxSize s = e.window->GetClientSize();
    e.button->SetCheck(state, &canvas, {0, 0, s.x, s.y});
    e.window->Refresh();
}

int ButtonSet::getCheck(int id) const
{
    const CCustomButton* b = find(id);
    // An unknown id reads as 0, the same as an unchecked button.
    return b != nullptr ? b->GetCheck() : 0;
}

} // namespace plugin
