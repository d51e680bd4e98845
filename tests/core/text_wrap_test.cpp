/*
 * Checks line wrapping with a made-up text measure, so that no real font is needed. Each case
 * gives a text, a width and the expected lines written in brackets.
 */
#include <gtest/gtest.h>

#include "platform/core/canvas.h"
#include "platform/core/text_wrap.h"

using platform::wrapText;

namespace {

// Counts characters, not bytes, at 7 units each: a width of 70 holds ten characters, also in
// Japanese text.
int sevenEach(const std::string& t)
{
    return static_cast<int>(platform::utf8Length(t)) * 7;
}

// The brackets make empty lines and stray blanks at line ends visible.
std::string joined(const std::vector<std::string>& lines)
{
    std::string s;
    for (const auto& l : lines) s += "[" + l + "]";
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
        {"one two three", 70, "[one two][three]"},      // 10 characters a line
        {"one two   three", 56, "[one two][three]"},    // blanks at the wrap point go
        {"abcdefghijklmno", 70, "[abcdefghij][klmno]"}, // a word wider than the line
        {"line1\nline2", 700, "[line1][line2]"},
        {"a\r\n\r\nb", 700, "[a][][b]"},
        // Japanese breaks between any two characters: 3 a line.
        {"\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86\xE3\x81\x88", 21,
         "[\xE3\x81\x82\xE3\x81\x84\xE3\x81\x86][\xE3\x81\x88]"},
        {"Nelk\xE3\x81\xAF\xE6\x97\xA2", 35, "[Nelk\xE3\x81\xAF][\xE6\x97\xA2]"},
    };
    // In the last case "Nelk" and one Japanese character fill 5 * 7 = 35 units exactly, so the
    // next character starts a new line.
    for (const auto& c : cases) EXPECT_EQ(joined(wrapText(c.text, c.width, sevenEach)), c.expected) << c.text;
}
