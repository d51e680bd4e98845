/*
 * Checks the message box layer from the inside out: how a help id becomes a code line, how a type
 * gains an icon and buttons, which of two boxes a message is sent to, and how the program's own
 * dialog lays itself out. The routing test swaps the real boxes for recorders that keep what they
 * were given. The layout tests run OnInitDialog() on a recording surface with fixed character
 * widths, so positions can be worked out by hand. Whether the custom or the standard box is in use
 * is state shared between tests, and a test that changes it has to change it back.
 */
#include <gtest/gtest.h>

#include "app/message_box.h"
#include "tests/support/recording_surface.h"

using platform::RecordingSurface;
using platform::Rect;
using platform::StockIcon;

// The eight hex digits are grouped as 1, 1, 2, 1 and 3, so 0x23014001 reads 2.3.01.4.001. Leading
// zeros within a group are kept. An id below 0x10000000 counts as having no diagnostic code and
// gives an empty line.
TEST(MessageBox, CodeLineFromHelpIdsOf0x10000000On)
{
    struct Case {
        unsigned helpId;
        const char* expected;
    } cases[] = {
        {0x23014001, " [2.3.01.4.001]"},
        {0x10000000, " [1.0.00.0.000]"},
        {0x534F524E, " [5.3.4F.5.24E]"},
        {0xFFFFFFFF, " [F.F.FF.F.FFF]"},
        {0x0FFFFFFF, ""},
        {256 | 0x4000, ""},
        {0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(msgbox::codeLine(msgbox::diagnosticCode(c.helpId)), c.expected) << std::hex << c.helpId;
}

// The low digit of the type selects the buttons and the next digit the icon. Types 0 and 1 without
// an icon get the warning, 3 and 4 the question mark. Types 2 and 5 stay as they are, and their
// missing icon is then shown as information. A type that already names an icon is left unchanged.
TEST(MessageBox, TypeDefaultsAndIcons)
{
    struct Case {
        unsigned type;
        unsigned defaulted;
        StockIcon icon;
    } cases[] = {
        {0x00, 0x30, StockIcon::warning},  {0x01, 0x31, StockIcon::warning},     {0x03, 0x23, StockIcon::question},
        {0x04, 0x24, StockIcon::question}, {0x02, 0x02, StockIcon::information}, {0x05, 0x05, StockIcon::information},
        {0x10, 0x10, StockIcon::error},    {0x21, 0x21, StockIcon::question},    {0x40, 0x40, StockIcon::information},
        {0x31, 0x31, StockIcon::warning},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(msgbox::withDefaultIcon(c.type), c.defaulted) << std::hex << c.type;
        EXPECT_EQ(msgbox::iconFor(c.defaulted), c.icon) << std::hex << c.type;
    }
}

// The icon digit plays no part in choosing buttons: 0x21 gives the set of type 1 and 0x24 that of
// type 4. The order of the results is the order of the buttons, so Retry, with result 4, comes
// second for type 2.
TEST(MessageBox, StandardButtonSets)
{
    auto results = [](unsigned type) {
        std::vector<int> r;
        for (const auto& b : msgbox::standardButtonsFor(type, 1)) r.push_back(b.result);
        return r;
    };
    EXPECT_EQ(results(0x10), (std::vector<int>{1}));
    EXPECT_EQ(results(0x21), (std::vector<int>{1, 2}));
    EXPECT_EQ(results(0x02), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(results(0x03), (std::vector<int>{6, 7, 2}));
    EXPECT_EQ(results(0x24), (std::vector<int>{6, 7}));
    EXPECT_EQ(results(0x05), (std::vector<int>{4, 2}));
    EXPECT_EQ(msgbox::standardButtonsFor(0x02, 1)[1].label, "Retry");
    EXPECT_EQ(msgbox::standardButtonsFor(0x02, 0)[1].label, "\xE5\x86\x8D\xE8\xA9\xA6\xE8\xA1\x8C");
}

namespace {

// Records the last box requested. The two functions return different results, 6 and 1, so a test
// can tell from route()'s return value alone which one ran.
struct RecordingShowers : msgbox::BoxShowers {
    std::string last;
    unsigned type = 0, value = 0;
    int showStandard(const std::string& text, const std::string&, unsigned t, unsigned help) override
    {
        last = "standard " + text;
        type = t;
        value = help;
        return 6;
    }
    int showOwn(const std::string& text, const std::string&, unsigned t, unsigned code) override
    {
        last = "own " + text;
        type = t;
        value = code;
        return 1;
    }
};

} // namespace

TEST(MessageBox, SwitchRoutesToOwnDialogOrStandardBox)
{
    RecordingShowers s;
    ASSERT_TRUE(IsCustomMessageBox());
    EXPECT_EQ(msgbox::route(s, "t", "nelk", 0x04, 0x23014001), 1);
    EXPECT_EQ(s.last, "own t");
    EXPECT_EQ(s.type, 0x24u);
    EXPECT_EQ(s.value, 0x23014001u);
    // An id below 0x10000000 reaches the own dialog as code 0, which gives no code line.
    msgbox::route(s, "t", "nelk", 0x10, 256 | 0x4000);
    EXPECT_EQ(s.value, 0u);

    UseStandardMessageBox();
    EXPECT_EQ(msgbox::route(s, "q", "nelk", 0x04, 0x23014001), 6);
    EXPECT_EQ(s.last, "standard q");
    EXPECT_EQ(s.type, 0x04u); // no defaults: the standard box offers the real Yes/No
    // The standard box receives the low 16 bits of the help id: 0x23014001 becomes 0x4001.
    EXPECT_EQ(s.value, 0x4001u);
    // Later tests expect the custom box to be in use, as this one does at its start.
    UseCustomMessageBox();
    EXPECT_TRUE(IsCustomMessageBox());
}

// The addition guards the end of the line with half a character: 7 / 2 gives 3 in whole pixels.
// With a closing full stop it is 2 / 2, so 1. An empty text has no last character and adds
// nothing.
TEST(MessageBox, MeasuredWidthAddsHalfTheLastCharacter)
{
    auto measure = [](const std::string& t) { return static_cast<int>(platform::utf8Length(t)) * 7; };
    EXPECT_EQ(measuredLineWidth("abc", measure), 21 + 3);
    EXPECT_EQ(measuredLineWidth("ab.", measure), 21 + 1); // a last "." counts as 2 pixels
    EXPECT_EQ(measuredLineWidth("", measure), 0);
}

namespace {

// The message dialog laid out on a recording surface: base units 6 x 13, so
// text 529 is 321 pixels wide (45 characters of 7 pixels), OK at x 326.
RecordingSurface laidOut(CMessageDlg& dlg)
{
    RecordingSurface s(CMessageDlg::Template(), {6, 13});
    dlg.OnInitDialog(s);
    return s;
}

} // namespace

// The text measures 24 * 7 + 1 = 169 pixels, 152 less than the 321 available. The box narrows by
// those 152, and the OK button moves left by the same amount to keep its distance from the edge.
TEST(MessageDialog, OneLineTextShrinksTheBoxAndSitsLower)
{
    CMessageDlg dlg("Nelk is already running.", "nelk", 0x10, 0, 1);
    const RecordingSurface s = laidOut(dlg);
    EXPECT_EQ(dlg.LineCount(), 1);
    EXPECT_EQ(dlg.MeasuredWidth(), 24 * 7 + 1);
    EXPECT_EQ(s.rect(CMessageDlg::IDC_TEXT), (Rect{56, 28 + 6, 169, 33}));
    EXPECT_EQ(s.clientSize(), (platform::Size{420 - 152, 169 + 1}));
    EXPECT_EQ(s.rect(1), (Rect{326 - 152, 98, 75, 28})); // OK stays at the right edge
    EXPECT_FALSE(s.isShown(2));
    EXPECT_EQ(s.text(1), "OK");
    EXPECT_EQ(s.caption(), "nelk");
    EXPECT_EQ(s.find(CMessageDlg::IDC_ICON)->icon, StockIcon::error);
    EXPECT_EQ(s.text(CMessageDlg::IDC_CODE), "");
    EXPECT_EQ(s.rect(CMessageDlg::IDC_CODE).y, 86 + 1);
    EXPECT_EQ(s.find(CMessageDlg::IDC_TEXT)->font.face, "Segoe UI");
    EXPECT_EQ(s.background(), (platform::Rgb{150, 160, 150}));
    EXPECT_EQ(s.find(CMessageDlg::IDC_CODE)->textColour, (platform::Rgb{134, 11, 17}));
    EXPECT_TRUE(dlg.EnterPressesOk());
}

// Four words without the trailing space are 39 characters, and a fifth would make 49, more than
// the 45 that fit. The measured 276 pixels leave 45 of the 321 unused, so the box narrows by 45.
// Cancel takes the place that OK has when alone, and OK goes to its left, one button width of 75
// and a gap of 6 away.
TEST(MessageDialog, WrappedTextWithCancelAndCodeLine)
{
    std::string text;
    for (int i = 0; i < 6; ++i) text += "abcdefghi ";
    CMessageDlg dlg(text, "nelk", 0x21, 0x23014001, 1);
    const RecordingSurface s = laidOut(dlg);
    EXPECT_EQ(dlg.LineCount(), 2);
    EXPECT_EQ(dlg.MeasuredWidth(), 39 * 7 + 3); // four words on the first line
    EXPECT_EQ(s.rect(CMessageDlg::IDC_TEXT), (Rect{56, 28, 276, 33}));
    EXPECT_EQ(s.rect(2), (Rect{326 - 45, 98, 75, 28}));          // Cancel at the right
    EXPECT_EQ(s.rect(1), (Rect{326 - 45 - 75 - 6, 98, 75, 28})); // OK to its left
    EXPECT_TRUE(s.isShown(2));
    EXPECT_EQ(s.text(2), "Cancel");
    EXPECT_EQ(s.text(CMessageDlg::IDC_CODE), " [2.3.01.4.001]");
    EXPECT_EQ(s.find(CMessageDlg::IDC_ICON)->icon, StockIcon::question);
    EXPECT_FALSE(dlg.EnterPressesOk());
}

// The 60 characters have no space to break at, so they are split into 40 and 20. The measured
// width can exceed the room because of the added half character, and the box must not widen for
// it.
TEST(MessageDialog, TextWiderThanTheBoxKeepsItsWidth)
{
    // 8-pixel characters: 40 a line, measured 320 + 4, wider than 321.
    const std::string word(60, 'x');
    CMessageDlg dlg(word, "nelk", 0x04, 0, 0);
    RecordingSurface s(CMessageDlg::Template(), {6, 13}, 8, 15);
    dlg.OnInitDialog(s);
    EXPECT_EQ(dlg.LineCount(), 2);
    EXPECT_EQ(dlg.MeasuredWidth(), 324);
    EXPECT_EQ(s.rect(CMessageDlg::IDC_TEXT).w, 321);
    EXPECT_EQ(s.clientSize().w, 420);
    EXPECT_FALSE(s.isShown(2)); // Yes/No shows OK alone
    EXPECT_EQ(s.find(CMessageDlg::IDC_TEXT)->font.face, "\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA");
}

// Growth is 15 pixels for each line beyond the second: five lines add 3 * 15 = 45. The work area
// caps it: 50 lines would need 720 more, but a limit of 400 leaves 400 - 170 = 230. A limit below
// the normal height of 170 allows no growth, yet does not shrink the box either.
TEST(MessageDialog, TextOfMoreLinesGrowsTheBoxUpToTheWorkArea)
{
    // Text 529 holds two lines of 15 pixels (33 high); the template's box
    // is 169 high, code band at 86 and buttons at 98 before their own moves.
    struct Case {
        const char* name;
        int words; // "abcdefghi ": four of them make a line of the 321-pixel text
        int most;  // the tallest client area the work area allows; 0 none
        int lines;
        int textY, textH, clientH, codeY, buttonY;
    } cases[] = {
        {"one line", 2, 0, 1, 28 + 6, 33, 170, 87, 98},
        {"two lines", 8, 0, 2, 28, 33, 170, 87, 98},
        {"five lines", 20, 0, 5, 28, 33 + 45, 170 + 45, 87 + 45, 98 + 45},
        {"five lines, room enough", 20, 215, 5, 28, 33 + 45, 215, 87 + 45, 98 + 45},
        {"longer than the work area", 200, 400, 50, 28, 33 + 230, 400, 87 + 230, 98 + 230},
        {"work area smaller than the box", 20, 100, 5, 28, 33, 170, 87, 98},
    };
    for (const auto& c : cases) {
        std::string text;
        for (int i = 0; i < c.words; ++i) text += "abcdefghi ";
        // Both button layouts must move down alike, with and without Cancel.
        for (unsigned type : {0x10u, 0x21u}) {
            CMessageDlg dlg(text, "nelk", type, 0x23014001, 1);
            // Must come before OnInitDialog(), which laidOut() calls, because the layout is worked
            // out there.
            dlg.LimitClientHeight(c.most);
            const RecordingSurface s = laidOut(dlg);
            const std::string row = std::string(c.name) + (type == 0x21 ? ", OK/Cancel" : ", OK");
            // The count covers the whole text, including lines that do not fit into a capped box.
            EXPECT_EQ(dlg.LineCount(), c.lines) << row;
            const Rect t = s.rect(CMessageDlg::IDC_TEXT);
            EXPECT_EQ(t.y, c.textY) << row;
            EXPECT_EQ(t.h, c.textH) << row;
            EXPECT_EQ(s.clientSize().h, c.clientH) << row;
            EXPECT_EQ(s.rect(CMessageDlg::IDC_CODE).y, c.codeY) << row;
            // The code band moves down with the text but keeps its height.
            EXPECT_EQ(s.rect(CMessageDlg::IDC_CODE).h, 50) << row;
            EXPECT_EQ(s.rect(1).y, c.buttonY) << row;
            if (type == 0x21) {
                EXPECT_EQ(s.rect(2).y, c.buttonY) << row;
            }
            // The icon keeps its place at the top.
            EXPECT_EQ(s.rect(CMessageDlg::IDC_ICON).y, 28) << row;
        }
    }
}
