#pragma once
// The message-box operation and NELK's own message dialog, without windows:
// the switch between the own dialog and the standard box, the type defaults,
// the diagnostic code line and the dialog's layout arithmetic.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/dialog_surface.h"
#include "platform/core/dialog_template.h"
#include "platform/core/text_wrap.h"

// The box switch: on (NELK's own dialog) at start.
void UseStandardMessageBox();
void UseCustomMessageBox();
bool IsCustomMessageBox();

namespace msgbox {

inline constexpr unsigned BUTTON_MASK = 0x0F;
inline constexpr unsigned ICON_MASK = 0xF0;
inline constexpr unsigned FIRST_CODE_HELP_ID = 0x10000000;

// Icon bits for a type without any: OK and OK/Cancel get the exclamation,
// Yes/No/Cancel and Yes/No the question; other button sets none.
unsigned withDefaultIcon(unsigned type);

// The code of the code line: the help-prompt value from 0x10000000 on, else 0.
unsigned diagnosticCode(unsigned helpId);

// " [%X.%X.%02X.%X.%03X]" of the code; empty for 0.
std::string codeLine(unsigned code);

platform::StockIcon iconFor(unsigned type);

// How the standard box offers a button set: up to three buttons, each with
// the button code it returns.
struct StandardButton {
    int result;
    std::string label; // empty: the toolkit's own label
};
// Labels the toolkit has no stock button for are in the given language.
std::vector<StandardButton> standardButtonsFor(unsigned type, int language);

// Where a call of the message-box operation goes.
class BoxShowers {
public:
    virtual ~BoxShowers() = default;
    virtual int showStandard(const std::string& text, const std::string& caption, unsigned type,
                             unsigned helpContext) = 0;
    virtual int showOwn(const std::string& text, const std::string& caption, unsigned type, unsigned code) = 0;
};

// The message-box operation: the standard box while the switch is off (with
// the low 16 bits of the help value), else the own dialog with the type
// defaults and the code.
int route(BoxShowers& showers, const std::string& text, const std::string& caption, unsigned type, unsigned helpId);

} // namespace msgbox

// NELK's own message dialog, resource 512, as its controller.
class CMessageDlg {
public:
    enum : int { IDD = 512, IDC_ICON = 528, IDC_TEXT = 529, IDC_CODE = 543 };

    CMessageDlg(std::string text, std::string caption, unsigned type, unsigned code, int language);

    static const platform::DialogTemplate& Template();

    // The tallest client area the box may take (the work area less the
    // window's frame); 0: no limit.
    void LimitClientHeight(int most) { m_MostClientHeight = most; }

    // Fonts, texts, measuring, shrinking, growing, icon, code line and buttons.
    // A text that wraps to more lines than text 529 holds grows the text and
    // the box by the extra lines, up to the limit; the code band and the
    // buttons move down with it.
    void OnInitDialog(platform::DialogSurface& surface);
    // Enter presses OK only when OK is the box's only button.
    bool EnterPressesOk() const { return (m_Type & msgbox::BUTTON_MASK) == 0; }

    const std::string& Text() const { return m_Text; }
    unsigned Type() const { return m_Type; }
    // The widest wrapped line as measured in OnInitDialog, and the line count.
    int MeasuredWidth() const { return m_Widest; }
    int LineCount() const { return m_Lines; }
    // The pixels text 529 and the box grew by.
    int Growth() const { return m_Growth; }

    static platform::FontSpec FontFor(int language);

private:
    int growthFor(const std::vector<std::string>& lines, int textHeight, int clientHeight,
                  const std::function<int(const std::string&)>& lineHeightOf) const;

    std::string m_Text;
    std::string m_Caption;
    unsigned m_Type;
    unsigned m_Code;
    int m_Language;
    int m_Widest = 0;
    int m_Lines = 0;
    int m_Growth = 0;
    int m_MostClientHeight = 0;
};

// The width the dialog measures for one wrapped line: its extent plus half
// the extent of its last character (a last "." counts as 2 pixels).
int measuredLineWidth(const std::string& line, const platform::TextMeasure& measure);
