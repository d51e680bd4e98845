/*
 * Checks the platform layer's helpers for text wrapping, dialog units, font names, timers and file
 * filters without opening a window. Text width comes from a function passed to wrapText, here a
 * fixed 7 pixels a character, and time moves only when a test calls advance, so the results depend
 * on neither installed fonts nor the real clock.
 */
#include <gtest/gtest.h>

#include "platform/core/canvas.h"
#include "platform/core/dialog_template.h"
#include "platform/core/font_faces.h"
#include "platform/core/text_wrap.h"
#include "platform/core/timer.h"

using platform::wrapText;

namespace {

// Counts characters and not bytes: a three-byte Japanese character is 7 pixels wide like a Latin
// letter, so a width of 21 holds three of them.
int sevenEach(const std::string& t)
{
    return static_cast<int>(platform::utf8Length(t)) * 7;
}

// Brackets make the break positions and empty lines visible; one empty line gives "[]", while no
// lines at all would give an empty string.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines)
        s += "[" + l + "]";
    return s;
}

} // namespace

TEST(TextWrap, BreaksAtBlanksCjkAndInsideOverlongWords)
{
    struct Case {
        std::string text;
        int width;
        const char* expected;
    } cases[] = {
        {"", 70, "[]"},
        {"short", 70, "[short]"},
        {"one two three", 70, "[one two][three]"},       // 10 characters a line
        {"one two   three", 56, "[one two][three]"},     // blanks at the wrap point go
        {"abcdefghijklmno", 70, "[abcdefghij][klmno]"},  // a word wider than the line
        {"line1\nline2", 700, "[line1][line2]"},
        {"a\r\n\r\nb", 700, "[a][][b]"},
        // Japanese breaks between any two characters: 3 a line.
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88", 21,
         "[\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86][\xE3\x81\x88]"},
        {"Nelk\xE3\x81\xAF\xE6\x97\xA2", 35, "[Nelk\xE3\x81\xAF][\xE6\x97\xA2]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joined(wrapText(c.text, c.width, sevenEach)), c.expected) << c.text;
}

TEST(DialogUnits, ConvertWithBaseUnitsRounded)
{
    // Horizontal values are multiplied by the base width and divided by 4, vertical ones by the
    // base height and divided by 8. So 37 * 6 / 4 = 55.5 becomes 56, and 20 * 13 / 8 = 32.5
    // becomes 33.
    EXPECT_EQ(platform::dluToPixels(platform::Rect{37, 17, 214, 20}, {6, 13}), (platform::Rect{56, 28, 321, 33}));
    EXPECT_EQ(platform::dluToPixels(platform::Size{187, 175}, {7, 16}), (platform::Size{327, 350}));
    // 52 letters 364 pixels wide: 7 on average.
    EXPECT_EQ(platform::baseUnitsFor(364, 16).x, 7);
    EXPECT_EQ(platform::baseUnitsFor(338, 16).x, 7); // 6.5 rounds up
}

TEST(FontFaces, MapToDebianFaces)
{
    EXPECT_EQ(platform::fontFaceFor("MS Gothic"), "IPAGothic");
    EXPECT_EQ(platform::fontFaceFor("ms gothic"), "IPAGothic");
    EXPECT_EQ(platform::fontFaceFor("Courier New"), "Liberation Mono");
    EXPECT_EQ(platform::fontFaceFor("Segoe UI"), "Liberation Sans");
    EXPECT_EQ(platform::fontFaceFor("\xE3\x83\xA1\xE3\x82\xA4\xE3\x83\xAA\xE3\x82\xAA"), "IPAPGothic");
    // A face without a mapping comes back unchanged.
    EXPECT_EQ(platform::fontFaceFor("DejaVu Sans"), "DejaVu Sans");
}

TEST(ManualTimers, RepeatUntilKilledAndRestartOnStart)
{
    platform::ManualTimerHost t;
    std::vector<std::pair<long, int>> fired;
    // The handler sees the clock at each timer's due time, not at the end of the advance, which is
    // why one advance of 300 records 100, 200, 250 and 300.
    t.setHandler([&](int id) { fired.emplace_back(t.now(), id); });
    t.startTimer(1, 100);
    t.startTimer(2, 250);
    t.advance(300);
    EXPECT_EQ(fired, (std::vector<std::pair<long, int>>{{100, 1}, {200, 1}, {250, 2}, {300, 1}}));
    fired.clear();
    t.startTimer(1, 1000); // restarts from now
    t.killTimer(2);
    // Timer 1 was restarted at 300 and is due at 1300, so 1299 is still too early. Timer 2 would
    // have fired at 500 had it not been killed.
    t.advance(999);
    EXPECT_TRUE(fired.empty());
    t.advance(1);
    EXPECT_EQ(fired, (std::vector<std::pair<long, int>>{{1300, 1}}));
}

#include "platform/core/file_filter.h"

TEST(FileFilter, ProgramFiltersBecomeWildcardsWithUpperCasePatterns)
{
    // Only the pattern parts get upper-case twins; the labels stay as they are and the closing
    // bars go. A pattern without letters, such as "*", gets no twin.
    EXPECT_EQ(platform::fileDialogWildcard("Dump Files(*.tgz;*.dmp)|*.tgz;*.dmp|Simple Trace Files(*.dat)|*.dat||"),
              "Dump Files(*.tgz;*.dmp)|*.tgz;*.TGZ;*.dmp;*.DMP|Simple Trace Files(*.dat)|*.dat;*.DAT");
    EXPECT_EQ(platform::fileDialogWildcard("Constitution File(*.csv)|*.csv|"), "Constitution File(*.csv)|*.csv;*.CSV");
    EXPECT_EQ(platform::fileDialogWildcard("All|*|"), "All|*");
    EXPECT_EQ(platform::fileDialogWildcard(""), "");
}
