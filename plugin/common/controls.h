// The plug-ins' control library without windows: colours, the owner-drawn
// buttons and the group box painted over a Canvas, the language mixin and
// the check and radio rules. The wx layer hosts them in its windows.
#pragma once

#include "platform/core/canvas.h"
#include "platform/core/dialog_surface.h"

#include <string>
#include <vector>

namespace plugin {

// Each channel multiplied and truncated; only its low 8 bits remain.
platform::Rgb ScaleColor(platform::Rgb colour, double factor);

// The font of every plug-in dialog: 9 points of the language's face.
platform::FontSpec languageFont(int tenthsOfPoint = 90);

// Gives a dialog's controls their font and their text in the current language.
class CLanguageTool {
public:
    explicit CLanguageTool(platform::DialogSurface& owner) : m_pOwner(&owner), m_Font(languageFont()) {}
    virtual ~CLanguageTool() = default;

    // Font (none when null) and the text of string `stringId`, the plain id's
    // text when the language's one is empty; false when there is no such control.
    bool SetItemText(int id, int stringId, const platform::FontSpec* font);
    bool SetItemText(int id) { return SetItemText(id, id, &m_Font); }

    platform::DialogSurface* m_pOwner;
    platform::FontSpec m_Font;
};

class CColorTool {
public:
    CColorTool(platform::Rgb face, platform::Rgb text, platform::Rgb accent)
        : m_Face(face), m_Text(text), m_Accent(accent)
    {}

    platform::Rgb m_Face;
    platform::Rgb m_Text;
    platform::Rgb m_Accent;
};

// The item state of a draw request.
struct ItemState {
    bool pressed = false;
    bool focused = false;
    bool disabled = false;
};

// A control of a dialog, in tab order, as a button's focus moves see it.
struct DialogStop {
    int id = 0;
    bool usable = false; // shown and enabled
    bool tabStop = false;
    bool groupStart = false; // the first control of its group
    bool radio = false;      // answers as a radio button
    bool checked = false;
};

enum class FocusKey { tab, left, right, up, down, other };

// The next (back: previous) usable tab stop after `from`, wrapping; `from`
// itself when there is no other.
std::size_t NextTabStop(const std::vector<DialogStop>& controls, std::size_t from, bool back);
// The next (previous) usable member of `from`'s group, wrapping inside it.
std::size_t NextGroupMember(const std::vector<DialogStop>& controls, std::size_t from, bool back);

class CCustomButton {
public:
    virtual ~CCustomButton() = default;

    // The id of the control that takes the focus for a key pressed on this
    // button, the one at `self` of the dialog's controls: Tab (Shift+Tab
    // backwards), Left/Up backwards, Right/Down forwards to the next tab stop,
    // on a radio button the checked member of its group. 0: not a move key.
    virtual int MoveFocus(const std::vector<DialogStop>& controls, std::size_t self, FocusKey key, bool shift) const;

    int GetCheck() const { return m_nCheck; }
    // Stores the state; when it changed the indicator is drawn at once on the
    // client rectangle with an empty item state.
    void SetCheck(int state, platform::Canvas* canvas, platform::Rect client);

    virtual void DrawCheckState(platform::Canvas& canvas, platform::Rect item, ItemState state);
    virtual void DrawItem(platform::Canvas& canvas, platform::Rect item, const std::string& text, ItemState state) = 0;

    // What a click or Space does: a push button only reports it; a check
    // button toggles; a radio button checks itself (its group unchecks the rest).
    enum class Kind { push, check, radio };
    virtual Kind kind() const { return Kind::push; }

protected:
    int m_nCheck = 0;
};

class CPushButton : public CCustomButton, public CColorTool {
public:
    CPushButton();
    void DrawItem(platform::Canvas& canvas, platform::Rect item, const std::string& text, ItemState state) override;
};

class CCheckButton : public CCustomButton, public CColorTool {
public:
    CCheckButton();
    void DrawItem(platform::Canvas& canvas, platform::Rect item, const std::string& text, ItemState state) override;
    void DrawCheckState(platform::Canvas& canvas, platform::Rect item, ItemState state) override;
    Kind kind() const override { return Kind::check; }
    // Space or a release inside: 1 becomes 0, anything else 1.
    void Toggle() { m_nCheck = m_nCheck == 1 ? 0 : 1; }
};

class CAlternateButton : public CCustomButton, public CColorTool {
public:
    CAlternateButton();
    void DrawItem(platform::Canvas& canvas, platform::Rect item, const std::string& text, ItemState state) override;
    void DrawCheckState(platform::Canvas& canvas, platform::Rect item, ItemState state) override;
    Kind kind() const override { return Kind::radio; }
    // Tab and Shift+Tab leave the group: to the tab stop after its last member
    // or before its first; on the group's first member they move nothing.
    // Arrows go to the next or previous member of the group, wrapping.
    int MoveFocus(const std::vector<DialogStop>& controls, std::size_t self, FocusKey key, bool shift) const override;
};

// Radio buttons of one group: checking one unchecks every other member.
class AlternateGroup {
public:
    void add(CAlternateButton& button) { m_Members.push_back(&button); }
    // Checks `button` exclusively; the members whose state changed, in group order.
    std::vector<CAlternateButton*> check(CAlternateButton& button);
    const std::vector<CAlternateButton*>& members() const { return m_Members; }

private:
    std::vector<CAlternateButton*> m_Members;
};

// A frame with corner accents and no caption.
class CGroupBox : public CColorTool {
public:
    CGroupBox();
    void Paint(platform::Canvas& canvas, platform::Rect client) const;

    platform::Rgb m_AccentPen{0x52, 0x52, 0x64};
    platform::Rgb m_SecondPen{0x4E, 0x4E, 0x4E}; // made, never drawn
    platform::Rgb m_FramePen{0, 0, 0};
};

} // namespace plugin
