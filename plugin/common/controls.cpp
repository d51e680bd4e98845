/*
 * Paints the dialog buttons and the group box on a Canvas and decides where the focus goes when a
 * key is pressed. Each button is a two-row strip above a body; its colours are the tool's face,
 * text and accent run through ScaleColor according to the item state. Focus moves work on a plain
 * list of DialogStop entries and return a control id, so they need no window. Check state lives in
 * the button, while AlternateGroup keeps one radio checked and leaves the repainting to its
 * caller.
 */
#include "plugin/common/controls.h"

#include "plugin/common/library.h"
#include "plugin/common/texts.h"

namespace plugin {

using platform::Canvas;
using platform::Rect;
using platform::Rgb;

namespace {

constexpr Rgb BUTTON_FACE{0x40, 0x40, 0x40};
constexpr Rgb BUTTON_TEXT{0xC8, 0xC8, 0xC8};
constexpr Rgb BLACK{0, 0, 0};
constexpr int STRIP_ROWS = 2;

Rect stripOf(Rect item)
{
    return {item.x, item.y, item.w, STRIP_ROWS};
}

Rect bodyOf(Rect item)
{
    return {item.x, item.y + STRIP_ROWS, item.w, item.h - STRIP_ROWS};
}

// The face, and when pressed its lower half darker.
void paintBody(Canvas& c, Rect body, Rgb face, bool pressed)
{
    c.fillRect(body, face);
    if (!pressed) return;
    // With an odd height the lower part gets the extra row: a body 21 high keeps 10 rows and
    // darkens 11.
    const int top = body.y + body.h / 2;
    c.fillRect({body.x, top, body.w, body.bottom() - top}, ScaleColor(face, 0.75));
}

void paintText(Canvas& c, Rect body, const std::string& text, Rgb colour)
{
    c.setTextColour(colour);
    c.drawTextCentred(text, body);
}

void paintFocus(Canvas& c, Rect body)
{
    c.setPen(BLACK);
    // Without a brush the rectangles are bare outlines, so the text painted before them stays
    // visible.
    c.setNoBrush();
    c.drawRectangle(body);
    c.drawFocusRect(body.inflated(-1));
    c.drawRectangle(body.inflated(-2));
}

} // namespace

Rgb ScaleColor(Rgb colour, double factor)
{
    // A product above 255 wraps instead of stopping at white: 208 * 1.25 = 260 becomes 4. The
    // button text stays below that, as 200 * 1.25 = 250. Check the product before adding a
    // brighter colour or a larger factor.
    auto ch = [factor](std::uint8_t v) { return static_cast<std::uint8_t>(static_cast<unsigned>(v * factor) & 0xFF); };
    return {ch(colour.r), ch(colour.g), ch(colour.b)};
}

platform::FontSpec languageFont(int tenthsOfPoint)
{
    return {PluginLanguage == 1 ? "Courier New" : "MS Gothic", tenthsOfPoint};
}

bool CLanguageTool::SetItemText(int id, int stringId, const platform::FontSpec* font)
{
    // An unknown control is turned down before its font or text is touched.
    if (m_pOwner == nullptr || !m_pOwner->hasControl(id)) return false;
    if (font != nullptr) m_pOwner->setFont(id, *font);
    std::string text = loadString(stringId);
    if (text.empty()) text = std::string(pluginText(static_cast<std::uint32_t>(stringId)));
    m_pOwner->setText(id, text);
    return true;
}

std::size_t NextTabStop(const std::vector<DialogStop>& controls, std::size_t from, bool back)
{
    const std::size_t n = controls.size();
    for (std::size_t k = 1; k < n; ++k) {
        // Adding n keeps the unsigned index from going below zero: with 5 controls, back from 1, k
        // = 2 gives (1 + 5 - 2) % 5 = 4. The loop stops at n - 1, so from itself is not tested.
        const std::size_t i = back ? (from + n - k) % n : (from + k) % n;
        if (controls[i].usable && controls[i].tabStop) return i;
    }
    return from;
}

std::size_t NextGroupMember(const std::vector<DialogStop>& controls, std::size_t from, bool back)
{
    // A group runs from a control with the group style up to the next one.
    std::size_t first = from;
    while (first > 0 && !controls[first].groupStart) --first;
    // The search starts after from, because a group start at from would otherwise end its own
    // group at once.
    std::size_t end = from + 1;
    while (end < controls.size() && !controls[end].groupStart) ++end;
    const std::size_t m = end - first;
    for (std::size_t k = 1; k < m; ++k) {
        // Offsets count from the group's first control and wrap at its size m: in a group at 3 to
        // 6, going back from 3 gives 3 + (0 + 4 - 1) % 4 = 6.
        const std::size_t i = first + (from - first + (back ? m - k : k)) % m;
        if (controls[i].usable) return i;
    }
    return from;
}

int CCustomButton::MoveFocus(const std::vector<DialogStop>& controls, std::size_t self, FocusKey key, bool shift) const
{
    bool back = false;
    switch (key) {
    case FocusKey::tab: back = shift; break;
    case FocusKey::left:
    case FocusKey::up: back = true; break;
    case FocusKey::right:
    case FocusKey::down: back = false; break;
    default: return 0;
    }
    // This also catches the npos that stands for a control not in the list.
    if (self >= controls.size()) return 0;
    const std::size_t target = NextTabStop(controls, self, back);
    if (!controls[target].radio) return controls[target].id;
    // A radio button hands the focus on to its group's checked member.
    std::size_t i = target;
    // The walk starts with target itself and visits the usable members only, so it comes back to
    // target provided that target is usable. When no member is checked, target takes the focus.
    do {
        if (controls[i].checked) return controls[i].id;
        i = NextGroupMember(controls, i, false);
    } while (i != target);
    return controls[target].id;
}

void CCustomButton::SetCheck(int state, Canvas* canvas, Rect client)
{
    if (state == m_nCheck) return;
    // The state is stored before drawing because DrawCheckState reads m_nCheck.
    m_nCheck = state;
    if (canvas != nullptr) DrawCheckState(*canvas, client, {});
}

// Empty by default, so SetCheck can be called on a button that has no indicator.
void CCustomButton::DrawCheckState(Canvas&, Rect, ItemState) {}

CPushButton::CPushButton() : CColorTool(BUTTON_FACE, BUTTON_TEXT, {0xA0, 0xA0, 0xA0}) {}

void CPushButton::DrawItem(Canvas& c, Rect item, const std::string& text, ItemState s)
{
    // Pressed wins over focused. The accent channels of 160 become 40 when pressed and 80 at rest.
    c.fillRect(stripOf(item), ScaleColor(m_Accent, s.pressed ? 0.25 : s.focused ? 0.4 : 0.5));
    const Rect body = bodyOf(item);
    paintBody(c, body, m_Face, s.pressed);
    paintText(c, body, text, s.pressed ? ScaleColor(m_Text, 1.25) : m_Text);
    if (s.focused) paintFocus(c, body);
}

CCheckButton::CCheckButton() : CColorTool(BUTTON_FACE, BUTTON_TEXT, {0xFF, 0x7F, 0x27}) {}

void CCheckButton::DrawItem(Canvas& c, Rect item, const std::string& text, ItemState s)
{
    c.fillRect(stripOf(item), ScaleColor(m_Accent, s.pressed ? 0.75 : s.disabled ? 0.25 : 0.5));
    const Rect body = bodyOf(item);
    paintBody(c, body, m_Face, s.pressed);
    // The lighter face covers the whole body, so it has to come before the indicator and the text,
    // or it would hide them.
    if (s.disabled) c.fillRect(body, ScaleColor(m_Face, 1.5));
    DrawCheckState(c, item, s);
    const Rgb text_colour = s.pressed ? ScaleColor(m_Text, 1.25) : s.disabled ? ScaleColor(m_Text, 0.65) : m_Text;
    paintText(c, {body.x + 11, body.y, body.w - 11, body.h}, text, text_colour);
    if (s.focused) paintFocus(c, body);
}

void CCheckButton::DrawCheckState(Canvas& c, Rect item, ItemState s)
{
    const int left = item.x + 3;
    const int right = item.x + 13;
    // Centres the 10-pixel box in the body: 12 is the box plus the two strip rows, and the final 2
    // steps over the strip. An item 20 high gives 4 + 2 = 6, so the box fills rows 6 to 15.
    const int top = item.y + ((item.h - 12) >> 1) + 2;
    const int bottom = top + 10;
    c.fillRect({left, top, right - left, bottom - top}, ScaleColor(m_Face, 1.5));
    c.fillRect({left + 1, top + 1, right - left - 2, bottom - top - 2}, ScaleColor(m_Face, 0.5));
    c.fillRect({left + 2, top + 2, right - left - 4, bottom - top - 4}, s.pressed ? ScaleColor(m_Accent, 0.5) : m_Face);
    // Only state 1 gets the tick; any other value leaves the box empty.
    if (m_nCheck != 1) return;
    c.setPen(m_Accent);
    c.drawLine({left + 1, bottom - 3}, {left + 3, bottom - 1});
    c.drawLine({left + 3, bottom - 1}, {right - 1, top - 1});
}

CAlternateButton::CAlternateButton() : CColorTool(BUTTON_FACE, BUTTON_TEXT, {0x00, 0xF0, 0x00}) {}

void CAlternateButton::DrawCheckState(Canvas& c, Rect item, ItemState s)
{
    // A checked button keeps the full accent even while pressed. For the green channel of 240 that
    // is 240 checked, 180 pressed and 120 at rest.
    const Rgb strip = m_nCheck == 1 ? m_Accent : ScaleColor(m_Accent, s.pressed ? 0.75 : 0.5);
    c.fillRect(stripOf(item), strip);
}

int CAlternateButton::MoveFocus(const std::vector<DialogStop>& controls, std::size_t self, FocusKey key,
                                bool shift) const
{
    if (self >= controls.size()) return 0;
    // It wants no arrows: the dialog moves along the group for them.
    if (key == FocusKey::left || key == FocusKey::up || key == FocusKey::right || key == FocusKey::down)
        return controls[NextGroupMember(controls, self, key == FocusKey::left || key == FocusKey::up)].id;
    if (key != FocusKey::tab) return 0;
    std::size_t first = self;
    // Walks forward through the group, wrapping, to find the member that starts it. Arriving back
    // at self means that no other start was met, as when self is the first member, and the focus
    // then stays.
    do first = NextGroupMember(controls, first, false);
    while (first != self && !controls[first].groupStart);
    if (first == self) return controls[self].id;
    // Each search begins at the edge of the group so that its own members are passed over. For a
    // group at 2 to 4, Shift+Tab searches back from 2 and tries 1 first; Tab steps back from 2 to
    // the last usable member, 4, and tries 5 first.
    const std::size_t target = shift ? NextTabStop(controls, first, true)
                                     : NextTabStop(controls, NextGroupMember(controls, first, true), false);
    return controls[target].id;
}

void CAlternateButton::DrawItem(Canvas& c, Rect item, const std::string& text, ItemState s)
{
    // The strip is this button's check indicator, so SetCheck can redraw it alone without touching
    // the body.
    DrawCheckState(c, item, s);
    const Rect body = bodyOf(item);
    paintBody(c, body, m_Face, s.pressed);
    paintText(c, body, text, s.pressed ? ScaleColor(m_Text, 1.25) : m_Text);
    if (s.focused) paintFocus(c, body);
}

std::vector<CAlternateButton*> AlternateGroup::check(CAlternateButton& button)
{
    std::vector<CAlternateButton*> changed;
    for (CAlternateButton* m : m_Members) {
        // Members are matched by address. No canvas is passed, so the states change without
        // drawing and the caller must repaint the returned buttons.
        const int state = m == &button ? 1 : 0;
        if (m->GetCheck() == state) continue;
        m->SetCheck(state, nullptr, {});
        changed.push_back(m);
    }
    return changed;
}

CGroupBox::CGroupBox() : CColorTool({0x64, 0x64, 0x64}, BUTTON_TEXT, {0x36, 0xA5, 0xE7}) {}

void CGroupBox::Paint(Canvas& c, Rect r) const
{
    const int left = r.x, top = r.y, right = r.right(), bottom = r.bottom();
    // The accents run a quarter of each side, one pixel inside the frame: a box of 100 by 40 gets
    // arms reaching 25 across and 10 down from the top left corner, mirrored at the bottom right.
    const int w4 = r.w >> 2, h4 = r.h >> 2;
    c.fillRect(r, m_Face);
    c.setPen(m_FramePen);
    c.drawLine({left, top}, {right - 1, top});
    c.drawLine({right - 1, top}, {right - 1, bottom - 1});
    c.drawLine({right - 1, bottom - 1}, {left, bottom - 1});
    c.drawLine({left, bottom - 1}, {left, top});
    c.setPen(m_AccentPen);
    c.drawLine({left + 1, top + h4}, {left + 1, top + 1});
    c.drawLine({left + 1, top + 1}, {left + w4, top + 1});
    c.drawLine({right - w4, bottom - 2}, {right - 2, bottom - 2});
    c.drawLine({right - 2, bottom - 2}, {right - 2, bottom - h4});
}

} // namespace plugin
