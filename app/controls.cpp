/*
 * Works out keyboard focus moves, paints a push button onto a Canvas, blinks a text and fills
 * dialog controls with text in the stored language. The parts share no state with each other.
 * Painting depends on the item state passed in and the button's colours, while the blink cycle
 * lives in timer ids that OnTimer turns into the next step.
 */
#include "app/controls.h"

using platform::Canvas;
using platform::Rect;
using platform::Rgb;
using platform::scaled;

// Shift reverses Tab only; the arrows keep their direction. An empty list or an index past its end
// gives 0, which also keeps the modulo below from dividing by zero.
int CCustomButton::NextFocus(const std::vector<TabStop>& stops, std::size_t self, Key key, bool shift)
{
    bool forward;
    switch (key) {
    case Key::tab: forward = !shift; break;
    case Key::left:
    case Key::up: forward = false; break;
    case Key::right:
    case Key::down: forward = true; break;
    default: return 0;
    }
    const std::size_t n = stops.size();
    if (n == 0 || self >= n) return 0;
    // Adding n before subtracting keeps the unsigned index from wrapping below zero: with 4 stops,
    // going back from 0 gives (0 + 3) % 4 = 3.
    const std::size_t target = forward ? (self + 1) % n : (self + n - 1) % n;
    if (!stops[target].radio) return stops[target].id;
    // Walk the target's group from the target on, wrapping inside the group.
    std::size_t first = target;
    while (!stops[first].groupStart && first > 0 && stops[first - 1].radio) --first;
    std::size_t last = target;
    while (last + 1 < n && stops[last + 1].radio && !stops[last + 1].groupStart) ++last;
    // With stops 1 to 3 as one group, 2 checked and 3 the target, this looks at 3, wraps to 1,
    // then finds 2.
    for (std::size_t k = 0, i = target; k <= last - first; ++k) {
        if (stops[i].checked) return stops[i].id;
        i = i == last ? first : i + 1;
    }
    return stops[target].id;
}

void CCustomButton::SetCheck(int state, Canvas& canvas, Rect client)
{
    if (state == m_CheckState) return;
    m_CheckState = state;
    DrawCheckState(canvas, client);
}

void CCustomButton::DrawCheckState(Canvas&, Rect) {}

CPushButton::CPushButton() : CColorTool({64, 64, 64}, {200, 200, 200}, {160, 160, 160}) {}

void CPushButton::DrawItem(Canvas& c, Rect r, const std::string& text, ItemState state)
{
    const double bandFactor = state.pressed ? 0.25 : state.focused ? 0.4 : 0.5;
    c.fillRect({r.x, r.y, r.w, 2}, scaled(m_Accent, bandFactor));
    const Rect face{r.x, r.y + 2, r.w, r.h - 2};
    c.fillRect(face, m_Face);
    if (state.pressed) {
        // The darker lower half takes the odd row: a face 21 high keeps 10 plain rows and darkens
        // 11.
        const int top = face.y + face.h / 2;
        c.fillRect({face.x, top, face.w, face.bottom() - top}, scaled(m_Face, 0.75));
    }
    c.setTextColour(state.pressed ? scaled(m_Text, 1.25) : m_Text);
    c.drawTextCentred(text, face);
    if (state.focused) {
        const Rgb black{0, 0, 0};
        c.setPen(black);
        c.setNoBrush();
        c.drawRectangle(face);
        c.drawFocusRect(face.inflated(-1));
        c.drawRectangle(face.inflated(-2));
    }
}

void CBlinkStatic::StartBlink(const std::string& text)
{
    m_Text = text;
    m_Timers.startTimer(1, 0);
}

void CBlinkStatic::StopBlink()
{
    m_Timers.startTimer(3, 0);
}

void CBlinkStatic::OnTimer(int id)
{
    // Ends the fired timer first, so the case below alone decides what runs next.
    m_Timers.killTimer(id);
    switch (id) {
    case 1:
        m_Show(m_Text);
        m_Timers.startTimer(2, 1000);
        break;
    case 2:
        m_Show("");
        m_Timers.startTimer(1, 1000);
        break;
    case 3:
        m_Show("");
        // Either phase may still be pending, and one left alive would carry the cycle on.
        m_Timers.killTimer(1);
        m_Timers.killTimer(2);
        break;
    default: break;
    }
}

CLanguageTool::CLanguageTool(platform::DialogSurface& owner, const TextSource& texts, double japanesePoints,
                             double englishPoints)
    : m_Owner(owner), m_Texts(texts)
{
    const bool english = texts.language() == 1;
    m_Font.face = english ? "Courier New" : "MS Gothic";
    m_Font.tenthsOfPoint = static_cast<int>((english ? englishPoints : japanesePoints) * 10);
}

void CLanguageTool::LoadLangString(std::string& target, unsigned n) const
{
    // Language 1 sets bit 14, so string 5 becomes 0x4005; n must stay below 0x4000 or it would mix
    // with the language bits.
    target = m_Texts.load(n | (static_cast<unsigned>(m_Texts.language()) << 14));
}

bool CLanguageTool::SetItemText(int id, unsigned n, bool takeFocus)
{
    if (!m_Owner.hasControl(id)) return false;
    m_Owner.setFont(id, m_Font);
    std::string text;
    LoadLangString(text, n);
    if (text.empty()) text = m_Texts.load(n);
    m_Owner.setText(id, text);
    if (takeFocus) m_Owner.setFocus(id);
    return true;
}

bool CLanguageTool::SetItemFont(int id)
{
    if (!m_Owner.hasControl(id)) return false;
    m_Owner.setFont(id, m_Font);
    return true;
}
