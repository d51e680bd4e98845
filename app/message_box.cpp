/*
 * Sends a message either to the standard box or to the program's own dialog, and lays that dialog
 * out around its text. route reads the customBox switch on each call; on the own-dialog path it
 * first completes the type and the code, which CMessageDlg turns into an icon and a code line.
 * OnInitDialog works on the controls of Template: it wraps and measures the text, then shifts the
 * other controls by the resulting change in width and height.
 */
#include "app/message_box.h"

#include <algorithm>
#include <cstdio>
#include <functional>

using platform::ControlKind;
using platform::DialogSurface;
using platform::DialogTemplate;
using platform::Rect;
using platform::Rgb;
using platform::StockIcon;

namespace {

// A plain flag, not a count: the latest call wins, however often the other one came before.
bool customBox = true;

} // namespace

void UseStandardMessageBox()
{
    customBox = false;
}

void UseCustomMessageBox()
{
    customBox = true;
}

bool IsCustomMessageBox()
{
    return customBox;
}

namespace msgbox {

// Bits already present win: 1 becomes 0x31 and 4 becomes 0x24, but 0x41 stays 0x41.
unsigned withDefaultIcon(unsigned type)
{
    if ((type & ICON_MASK) != 0) return type;
    switch (type & BUTTON_MASK) {
    case 0:
    case 1: return type | 0x30;
    case 3:
    case 4: return type | 0x20;
    // Sets such as 2 and 5 stay without icon bits, so iconFor later gives them the information
    // icon.
    default: return type;
    }
}

unsigned diagnosticCode(unsigned helpId)
{
    return helpId >= FIRST_CODE_HELP_ID ? helpId : 0;
}

std::string codeLine(unsigned c)
{
    if (c == 0) return {};
    char buf[40];
    // Splits the 32 bits into fields of 4, 4, 8, 4 and 12 bits: 0x12345678 gives "
    // [1.2.34.5.678]", 15 characters, which fits buf with room to spare.
    std::snprintf(buf, sizeof buf, " [%X.%X.%02X.%X.%03X]", c >> 28, (c >> 24) & 0xF, (c >> 16) & 0xFF, (c >> 12) & 0xF,
                  c & 0xFFF);
    return buf;
}

StockIcon iconFor(unsigned type)
{
    switch (type & ICON_MASK) {
    case 0x10: return StockIcon::error;
    case 0x20: return StockIcon::question;
    case 0x30: return StockIcon::warning;
    default: return StockIcon::information;
    }
}

std::vector<StandardButton> standardButtonsFor(unsigned type, int language)
{
    const bool english = language == 1;
    const std::string abort = english ? "Abort" : "\xE4\xB8\xAD\xE6\xAD\xA2";             // 中止
    const std::string retry = english ? "Retry" : "\xE5\x86\x8D\xE8\xA9\xA6\xE8\xA1\x8C"; // 再試行
    const std::string ignore = english ? "Ignore" : "\xE7\x84\xA1\xE8\xA6\x96";           // 無視
    switch (type & BUTTON_MASK) {
    case 1: return {{1, ""}, {2, ""}};
    case 2: return {{3, abort}, {4, retry}, {5, ignore}};
    case 3: return {{6, ""}, {7, ""}, {2, ""}};
    case 4: return {{6, ""}, {7, ""}};
    case 5: return {{4, retry}, {2, ""}};
    // Button values 6 to 15 end here too and get the single button that returns 1.
    default: return {{1, ""}};
    }
}

int route(BoxShowers& showers, const std::string& text, const std::string& caption, unsigned type, unsigned helpId)
{
    // A help value of 0x10000105 reaches the standard box as 0x0105, but the own dialog as the
    // whole code. The standard box also gets the type without a default icon.
    if (!IsCustomMessageBox()) return showers.showStandard(text, caption, type, helpId & 0xFFFF);
    return showers.showOwn(text, caption, withDefaultIcon(type), diagnosticCode(helpId));
}

} // namespace msgbox

int measuredLineWidth(const std::string& line, const platform::TextMeasure& measure)
{
    // An empty line has no last character for back() to return.
    if (line.empty()) return 0;
    const auto chars = platform::utf8Characters(line);
    const std::string& last = chars.back();
    // The halving is an integer division: a line of 100 pixels ending in a 9-pixel character
    // measures 104, one ending in "." measures 101.
    const int lastExtent = last == "." ? 2 : measure(last);
    return measure(line) + lastExtent / 2;
}

CMessageDlg::CMessageDlg(std::string text, std::string caption, unsigned type, unsigned code, int language)
    : m_Text(std::move(text)), m_Caption(std::move(caption)), m_Type(type), m_Code(code), m_Language(language)
{}

// Both buttons start on the same rectangle; OnInitDialog either sets them side by side or hides
// button 2.
const DialogTemplate& CMessageDlg::Template()
{
    using namespace platform;
    static const DialogTemplate t{
        IDD,
        {280, 104},
        dlg::CAPTION | dlg::SYS_MENU,
        {"Meiryo UI", 90, 0, false},
        "",
        {
            {IDC_ICON, ControlKind::icon, {14, 17, 18, 17}, 0, ""},
            {IDC_TEXT, ControlKind::text, {37, 17, 214, 20}, ctl::LEFT | ctl::WRAP, ""},
            {IDC_CODE, ControlKind::text, {0, 53, 271, 31}, ctl::LEFT, ""},
            {1, ControlKind::defaultButton, {217, 60, 50, 17}, ctl::TAB_STOP, "OK"},
            {2, ControlKind::button, {217, 60, 50, 17}, ctl::TAB_STOP, ""},
        },
    };
    return t;
}

platform::FontSpec CMessageDlg::FontFor(int language)
{
    return {language == 1 ? "Segoe UI" : "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA", 90, 0, false};
}

int CMessageDlg::growthFor(const std::vector<std::string>& lines, int textHeight, int clientHeight,
                           const std::function<int(const std::string&)>& lineHeightOf) const
{
    int lineHeight = 0;
    for (const auto& line : lines) lineHeight = std::max(lineHeight, lineHeightOf(line));
    // Covers an empty list of lines as well, and keeps the division below from dividing by zero.
    if (lineHeight <= 0) return 0;
    const int held = std::max(1, textHeight / lineHeight);
    const int count = static_cast<int>(lines.size());
    int growth = count > held ? (count - held) * lineHeight : 0;
    // With 15-pixel lines, a 40-pixel text holds 2, so 5 lines ask for 45 pixels. A limit of 300
    // over a client height of 270 cuts that to 30; a box already past the limit gets 0, not a
    // negative growth.
    if (m_MostClientHeight > 0) growth = std::min(growth, std::max(0, m_MostClientHeight - clientHeight));
    return growth;
}

// Meant to run once per surface: it reads the current rectangles and shifts them, so a second pass
// would shift them again.
void CMessageDlg::OnInitDialog(DialogSurface& s)
{
    const platform::FontSpec font = FontFor(m_Language);
    const std::string cancelText =
        m_Language == 1 ? "Cancel" : "\xE3\x82\xAD\xE3\x83\xA3\xE3\x83\xB3\xE3\x82\xBB\xE3\x83\xAB";

    // Set before any measuring, because the extents below are asked of this control.
    s.setFont(IDC_TEXT, font);
    s.setText(IDC_TEXT, m_Text);

    // Shrink the text to its widest wrapped line; the box follows.
    Rect text = s.rect(IDC_TEXT);
    auto measure = [&s](const std::string& t) { return s.textExtent(IDC_TEXT, t).w; };
    const auto lines = platform::wrapText(m_Text, text.w, measure);
    m_Lines = static_cast<int>(lines.size());
    m_Widest = 0;
    for (const auto& line : lines) m_Widest = std::max(m_Widest, measuredLineWidth(line, measure));
    // Zero or negative: the box narrows but does not widen. A 200-pixel text whose widest line is
    // 150 gives -50, which also moves the buttons left.
    int d = 0;
    if (m_Widest < text.w) {
        d = m_Widest - text.w;
        text.w = m_Widest;
    }
    if (m_Lines == 1) text.y += 6;
    const platform::Size client = s.clientSize();
    // The client area gains one pixel even without growth, so the limit is checked against
    // client.h + 1. A blank line is measured as a space to give it a height.
    m_Growth = growthFor(lines, text.h, client.h + 1,
                         [&s](const std::string& line) { return s.textExtent(IDC_TEXT, line.empty() ? " " : line).h; });
    text.h += m_Growth;
    s.setRect(IDC_TEXT, text);
    s.setClientSize({client.w + d, client.h + 1 + m_Growth});

    s.setCaption(m_Caption);
    s.setIcon(IDC_ICON, msgbox::iconFor(m_Type));

    Rect code = s.rect(IDC_CODE);
    code.y += 1 + m_Growth;
    s.setRect(IDC_CODE, code);
    s.setText(IDC_CODE, msgbox::codeLine(m_Code));

    Rect button = s.rect(1);
    button.x += d;
    button.y += m_Growth;
    // Cancel takes the right-hand place and OK moves left by its own width plus a gap of 8/88 of
    // it, rounded down: a 100-pixel button moves 109 pixels. Otherwise OK keeps that place.
    if ((m_Type & msgbox::BUTTON_MASK) == 1) {
        s.setFont(2, font);
        s.setText(2, cancelText);
        s.setRect(2, button);
        button.x -= button.w + static_cast<int>(button.w / 88.0 * 8);
    } else {
        s.show(2, false);
    }
    s.setFont(1, font);
    s.setText(1, "OK");
    s.setRect(1, button);

    const Rgb back{150, 160, 150};
    const Rgb white{255, 255, 255};
    s.setBackground(back);
    s.setColours(IDC_ICON, white, back);
    s.setColours(IDC_TEXT, white, back);
    s.setColours(IDC_CODE, {134, 11, 17}, {110, 111, 110});
    s.setFocus(1);
}
