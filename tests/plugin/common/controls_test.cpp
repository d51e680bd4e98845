/*
 * Checks self-drawn buttons, a group box, the language tool and focus movement without a window.
 * Painting goes to a recording canvas whose operations are compared as text, so their order counts
 * as much as coordinates and colours. Check state is set first through Toggle, SetCheck or a
 * group, and the following paint shows it. Focus movement works on a plain list of dialog stops
 * and answers with a control id. The language test changes the global PluginLanguage and sets it
 * to 1 at the end.
 */
#include "plugin/common/controls.h"

#include "platform/core/dialog_surface.h"
#include "plugin/common/library.h"
#include "tests/support/recording_canvas.h"
#include "tests/support/recording_surface.h"

#include <gtest/gtest.h>

using namespace plugin;
using platform::RecordingCanvas;

namespace {

// Uses a new canvas per call, so a listing holds one paint and nothing from earlier ones. The
// three ItemState flags in the calls below are, in order, pressed, focused and disabled.
std::string paint(CCustomButton& b, platform::Rect item, const std::string& text, ItemState s)
{
    RecordingCanvas c;
    b.DrawItem(c, item, text, s);
    return c.listing();
}

} // namespace

TEST(PluginControls, ScaleColorKeepsTheLowEightBits)
{
    // 200 times 1.5 is 300, or 0x12C; the low eight bits are 0x2C, which is 44. The value wraps
    // and is not held at 255.
    EXPECT_EQ(ScaleColor({200, 100, 0}, 1.5), (platform::Rgb{44, 150, 0}));
    EXPECT_EQ(ScaleColor({0xC8, 0xC8, 0xC8}, 1.25), (platform::Rgb{250, 250, 250}));
    // Fractions are cut off, not rounded: 0xFF halved is 127.5 and gives 0x7F, and 0x27 halved is
    // 19.5 and gives 0x13.
    EXPECT_EQ(ScaleColor({0xFF, 0x7F, 0x27}, 0.5), (platform::Rgb{0x7F, 0x3F, 0x13}));
}

TEST(PluginControls, PushButtonByState)
{
    CPushButton b;
    const platform::Rect item{0, 0, 60, 20};
    // The item is split into a strip two pixels high at the top and a body for the remaining 18.
    // The text comes last so that no fill covers it.
    EXPECT_EQ(paint(b, item, "OK", {}), "fill 0,0 60x2 #505050\n"
                                        "fill 0,2 60x18 #404040\n"
                                        "textcolour #C8C8C8\n"
                                        "text 23,3 \"OK\"\n");
    // Pressed halves the strip colour, 0x50 to 0x28, and fills the lower half of the body: 18 / 2
    // is 9 rows, starting at 2 + 9 = 11. The text brightens from 200 to 250 per channel and stays
    // where it was.
    EXPECT_EQ(paint(b, item, "OK", {true, false, false}), "fill 0,0 60x2 #282828\n"
                                                          "fill 0,2 60x18 #404040\n"
                                                          "fill 0,11 60x9 #303030\n"
                                                          "textcolour #FAFAFA\n"
                                                          "text 23,3 \"OK\"\n");
    // The focus marks are drawn after the text, with the brush off so that the rectangles leave it
    // visible. Each lies one pixel inside the last: 60x18, 58x16, then 56x14.
    EXPECT_EQ(paint(b, item, "OK", {false, true, false}), "fill 0,0 60x2 #404040\n"
                                                          "fill 0,2 60x18 #404040\n"
                                                          "textcolour #C8C8C8\n"
                                                          "text 23,3 \"OK\"\n"
                                                          "pen #000000 1 solid\n"
                                                          "brush none\n"
                                                          "rect 0,2 60x18\n"
                                                          "focus 1,3 58x16\n"
                                                          "rect 2,4 56x14\n");
}

TEST(PluginControls, CheckButtonTickAndDisabledLook)
{
    CCheckButton b;
    // A new button starts unchecked, so one toggle gives the ticked look and the second one below
    // removes it.
    b.Toggle();
    const platform::Rect item{0, 0, 120, 20};
    // The tick runs over the 10 x 10 square's own left, top, right and bottom.
    EXPECT_EQ(paint(b, item, "SVP", {}), "fill 0,0 120x2 #7F3F13\n"
                                         "fill 0,2 120x18 #404040\n"
                                         "fill 3,6 10x10 #606060\n"
                                         "fill 4,7 8x8 #202020\n"
                                         "fill 5,8 6x6 #404040\n"
                                         "pen #FF7F27 1 solid\n"
                                         "line 4,13 6,15\n"
                                         "line 6,15 12,5\n"
                                         "textcolour #C8C8C8\n"
                                         "text 55,3 \"SVP\"\n");
    b.Toggle();
    // Disabled halves the strip once more, 7F3F13 to 3F1F09, and lays a second fill over the body
    // before the indicator is drawn. Without a check there are no pen or line operations.
    EXPECT_EQ(paint(b, item, "SVP", {false, false, true}), "fill 0,0 120x2 #3F1F09\n"
                                                           "fill 0,2 120x18 #404040\n"
                                                           "fill 0,2 120x18 #606060\n"
                                                           "fill 3,6 10x10 #606060\n"
                                                           "fill 4,7 8x8 #202020\n"
                                                           "fill 5,8 6x6 #404040\n"
                                                           "textcolour #828282\n"
                                                           "text 55,3 \"SVP\"\n");
    RecordingCanvas pressed;
    // Draws the indicator without strip, body or text. The button is unchecked, so no tick follows
    // and the last operation is the inner square, which carries the pressed colour.
    b.DrawCheckState(pressed, item, {true, false, false});
    EXPECT_EQ(pressed.ops().back(), "fill 5,8 6x6 #7F3F13");
}

TEST(PluginControls, CheckStateTogglesAndRedrawsOnlyOnChange)
{
    CCheckButton b;
    // 1 toggles to 0 and 0 to 1. The stored 7 goes to 1 and not to 0, so a state other than 1 is
    // treated as unchecked.
    for (const auto& [from, to] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{7, 1}}) {
        RecordingCanvas c;
        b.SetCheck(from, &c, {0, 0, 120, 20});
        b.Toggle();
        EXPECT_EQ(b.GetCheck(), to) << from;
    }
    RecordingCanvas c;
    // The last round of the loop left the state at 1, so this sets what is already there and must
    // not draw.
    b.SetCheck(1, &c, {0, 0, 120, 20});
    EXPECT_TRUE(c.ops().empty()) << "the same state draws nothing";
    b.SetCheck(0, &c, {0, 0, 120, 20});
    // Three operations are the three nested squares; the tick would add a pen and two lines.
    EXPECT_EQ(c.ops().size(), 3u) << "the indicator alone";
}

TEST(PluginControls, AlternateGroupChecksExclusively)
{
    CAlternateButton a, b, c;
    AlternateGroup group;
    for (CAlternateButton* m : {&a, &b, &c}) group.add(*m);
    // The group returns the members whose state changed, in the order they were added, so a caller
    // knows what to redraw. At first that is a alone; moving to c changes a and c; checking c
    // again changes nothing and gives an empty list.
    EXPECT_EQ(group.check(a), (std::vector<CAlternateButton*>{&a}));
    EXPECT_EQ(group.check(c), (std::vector<CAlternateButton*>{&a, &c}));
    EXPECT_EQ(a.GetCheck() + b.GetCheck() + c.GetCheck(), 1);
    EXPECT_EQ(c.GetCheck(), 1);
    EXPECT_TRUE(group.check(c).empty());

    const platform::Rect item{0, 0, 50, 16};
    // The canvas collects three draws in a row: c checked, a unchecked, a pressed. Green goes
    // 0xF0, then half of it, 0x78, then three quarters, 0xB4.
    RecordingCanvas strip;
    c.DrawCheckState(strip, item, {});
    a.DrawCheckState(strip, item, {});
    a.DrawCheckState(strip, item, {true, false, false});
    EXPECT_EQ(strip.listing(), "fill 0,0 50x2 #00F000\nfill 0,0 50x2 #007800\nfill 0,0 50x2 #00B400\n");
}

TEST(PluginControls, GroupBoxFrameAndCornerAccents)
{
    RecordingCanvas c;
    CGroupBox().Paint(c, {0, 0, 40, 20});
    // Lines run on the last pixel inside the box, so a 40 by 20 box ends at 39 and 19. The accents
    // lie one pixel further in, at the top left and the bottom right, which puts the lower corner
    // at 38,18.
    EXPECT_EQ(c.listing(), "fill 0,0 40x20 #646464\n"
                           "pen #000000 1 solid\n"
                           "line 0,0 39,0\n"
                           "line 39,0 39,19\n"
                           "line 39,19 0,19\n"
                           "line 0,19 0,0\n"
                           "pen #525264 1 solid\n"
                           "line 1,5 1,1\n"
                           "line 1,1 10,1\n"
                           "line 30,18 38,18\n"
                           "line 38,18 38,15\n");
}

TEST(PluginControls, LanguageToolFallsBackToTheJapaneseText)
{
    platform::RecordingSurface surface;
    // Text can be set on controls that exist on the surface; 4999 is not created, so its call
    // returns false.
    surface.control(4114);
    surface.control(4115);
    // Must be set before the tool is built, since the constructor picks the font by language.
    PluginLanguage = 1;
    CLanguageTool tool(surface);
    EXPECT_EQ(tool.m_Font, (platform::FontSpec{"Courier New", 90}));
    EXPECT_TRUE(tool.SetItemText(4114));
    // The result is true for a text in the chosen language and also for the fallback, so it does
    // not tell the two apart.
    EXPECT_TRUE(tool.SetItemText(4115));
    EXPECT_FALSE(tool.SetItemText(4999));
    EXPECT_EQ(surface.text(4114), "4.4.1.0");
    EXPECT_EQ(surface.text(4115), "Load");
    // Setting a text also gives the control the tool's font.
    EXPECT_EQ(surface.find(4115)->font, tool.m_Font);
    PluginLanguage = 0;
    EXPECT_EQ(CLanguageTool(surface).m_Font.face, "MS Gothic");
    PluginLanguage = 1;
}

TEST(PluginControls, KeysMoveTheFocusAlongTheTabStops)
{
    // Load, Save, a hidden button, 2CTL, a radio group of three (only the first
    // a tab stop, the second checked), End.
    const std::vector<DialogStop> dialog{
        {10, true, true, true},
        {11, true, true},
        {12, false, true},
        {13, true, true},
        {20, true, true, true, true},
        {21, true, false, false, true, true},
        {22, true, false, false, true},
        {30, true, true, true},
    };
    // Differs from the first list in one flag, so the two Tab rows that start at the check button
    // show what the checked member changes: 21 with it, 20 without.
    std::vector<DialogStop> unchecked = dialog;
    unchecked[5].checked = false;
    // The second stop is hidden and cannot take the focus, which leaves Tab nowhere to go but back
    // to the start.
    std::vector<DialogStop> alone{{10, true, true, true}, {11, false, true}};

    CPushButton push;
    CCheckButton check;
    CAlternateButton radio;
    const struct {
        const CCustomButton* button;
        const std::vector<DialogStop>* controls;
        // An index into the list, while focus below is a control id: self 3 is the control with id
        // 13, and a result of 13 names the same one.
        std::size_t self;
        FocusKey key;
        bool shift;
        // Tab from id 13 reaches the group at 20 and lands on its checked member 21. From inside
        // the group at 21, Tab passes 22 and goes to 30, and Shift+Tab goes back to 13. Arrows
        // stay within a radio group and wrap, so Down from 22 gives 20, but a push or check
        // button's arrows move on to the next stop.
        int focus;
    } cases[] = {
        {&push, &dialog, 0, FocusKey::tab, false, 11},
        {&push, &dialog, 0, FocusKey::tab, true, 30},    // wraps backwards
        {&push, &dialog, 1, FocusKey::right, false, 13}, // over the hidden button
        {&push, &dialog, 1, FocusKey::down, false, 13},
        {&check, &dialog, 3, FocusKey::up, false, 11},
        {&check, &dialog, 3, FocusKey::left, true, 11},    // Shift does not turn arrows
        {&check, &dialog, 3, FocusKey::tab, false, 21},    // onto the group's checked member
        {&check, &unchecked, 3, FocusKey::tab, false, 20}, // none checked: the tab stop itself
        {&push, &dialog, 7, FocusKey::left, false, 21},
        {&push, &dialog, 7, FocusKey::tab, false, 10},
        {&push, &alone, 0, FocusKey::tab, false, 10}, // no other tab stop: it stays
        {&push, &dialog, 0, FocusKey::other, false, 0},
        {&radio, &dialog, 5, FocusKey::tab, false, 30}, // after the group's last member
        {&radio, &dialog, 5, FocusKey::tab, true, 13},  // before its first member
        {&radio, &dialog, 6, FocusKey::tab, false, 30},
        {&radio, &dialog, 4, FocusKey::tab, false, 20},   // the first member moves nothing
        {&radio, &dialog, 5, FocusKey::right, false, 22}, // arrows along the group
        {&radio, &dialog, 6, FocusKey::down, false, 20},  // wrapping inside it
        {&radio, &dialog, 4, FocusKey::left, false, 22},
        {&radio, &dialog, 6, FocusKey::up, false, 21},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.button->MoveFocus(*c.controls, c.self, c.key, c.shift), c.focus)
            << "from " << (*c.controls)[c.self].id << " key " << static_cast<int>(c.key) << " shift " << c.shift;
}
