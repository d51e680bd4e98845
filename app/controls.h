#pragma once
// The dark controls of the start-up dialogs and the language mixin, without
// windows: colours, painting over a Canvas, keyboard moves, the blink cycle
// and texts by language. The wx layer hosts them in painted controls.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/canvas.h"
#include "platform/core/dialog_surface.h"
#include "platform/core/timer.h"

// Where the shell's texts come from: the string table and the language stored
// for the message helpers, read at the time of use.
class TextSource {
public:
    virtual ~TextSource() = default;
    virtual int language() const = 0;                // 0 Japanese, 1 English
    virtual std::string load(unsigned id) const = 0; // empty when missing
};

// The three colours of a custom button.
class CColorTool {
public:
    CColorTool(platform::Rgb face, platform::Rgb text, platform::Rgb accent)
        : m_Face(face), m_Text(text), m_Accent(accent)
    {}
    virtual ~CColorTool() = default;

    platform::Rgb m_Face;
    platform::Rgb m_Text;
    platform::Rgb m_Accent;
};

// One control in the dialog's tab order, as keyboard moves see it.
struct TabStop {
    int id = 0;
    bool radio = false;
    bool groupStart = false; // first control of its group
    bool checked = false;
};

// The owner-drawn button: focus moves by arrows and Tab, a check state of its own.
class CCustomButton {
public:
    enum class Key { tab, left, right, up, down, other };

    virtual ~CCustomButton() = default;

    // The control to focus for a key, from this button at index `self` of the
    // dialog's tab stops; 0 when the key is not a move (default handling).
    // A radio button target lands on its group's checked member, or stays
    // when none is checked.
    static int NextFocus(const std::vector<TabStop>& stops, std::size_t self, Key key, bool shift);

    int GetCheck() const { return m_CheckState; }
    // A new state is stored and drawn; the same state does nothing.
    void SetCheck(int state, platform::Canvas& canvas, platform::Rect client);

    virtual void DrawCheckState(platform::Canvas& canvas, platform::Rect client);

    struct ItemState {
        bool pressed = false;
        bool focused = false;
    };
    virtual void DrawItem(platform::Canvas& canvas, platform::Rect item, const std::string& text, ItemState state) = 0;

protected:
    int m_CheckState = 0;
};

// The grey push button with a thin band at its top.
class CPushButton : public CCustomButton, public CColorTool {
public:
    CPushButton();
    void DrawItem(platform::Canvas& canvas, platform::Rect item, const std::string& text, ItemState state) override;
};

// A static text that blinks once a second until stopped. Timer 1 shows the
// text, timer 2 hides it, timer 3 stops.
class CBlinkStatic {
public:
    using Show = std::function<void(const std::string& text)>;

    CBlinkStatic(platform::TimerHost& timers, Show show) : m_Timers(timers), m_Show(std::move(show)) {}

    void StartBlink(const std::string& text);
    void StopBlink();
    void OnTimer(int id);
    const std::string& Text() const { return m_Text; }

private:
    platform::TimerHost& m_Timers;
    Show m_Show;
    std::string m_Text;
};

// The mixin that gives a dialog its language's font and loads control texts
// by string number and language (English = n | 0x4000).
class CLanguageTool {
public:
    // The font is made once, for the language stored at construction.
    CLanguageTool(platform::DialogSurface& owner, const TextSource& texts, double japanesePoints, double englishPoints);
    virtual ~CLanguageTool() = default;

    void LoadLangString(std::string& target, unsigned n) const;
    // The control's font and text (the Japanese text when the language's one
    // is empty), and the focus when asked; false for a missing control.
    bool SetItemText(int id, unsigned n, bool takeFocus = false);
    bool SetItemFont(int id);
    // The tool's font for a control of another surface the caller holds.
    void SetWndFont(platform::DialogSurface& window, int id) const { window.setFont(id, m_Font); }
    const platform::FontSpec& Font() const { return m_Font; }

protected:
    platform::DialogSurface& m_Owner;
    const TextSource& m_Texts;
    platform::FontSpec m_Font;
};
