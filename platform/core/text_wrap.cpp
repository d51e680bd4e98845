/*
 * Breaks text into display lines, one paragraph at a time. wrapText splits at newlines, and
 * wrapParagraph adds tokens to a line for as long as the measured width allows. A token too wide
 * for a line of its own is split by code point. The caller's measure decides all widths, and the
 * finished lines go into one shared vector in text order.
 */
#include "platform/core/text_wrap.h"

namespace platform {

std::vector<std::string> utf8Characters(const std::string& text)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = 1;
        const auto c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length. A stray continuation byte (0x80 to 0xBF) matches no case
        // and passes as one character, so the loop moves on even in malformed text.
        if (c >= 0xF0)
            n = 4;
        else if (c >= 0xE0)
            n = 3;
        else if (c >= 0xC0)
            n = 2;
        // A sequence cut off by the end of the text is returned short.
        if (i + n > text.size()) n = text.size() - i;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

namespace {

// Characters from U+2E80 on (CJK and full-width forms) break on either side.
bool breaksAround(const std::string& ch)
{
    const auto b0 = static_cast<unsigned char>(ch[0]);
    if (b0 != 0xE2) return b0 > 0xE2;                                   // U+3000 and above (and the 4-byte planes)
    // U+2E80 is E2 BA 80 in UTF-8, so under lead byte E2 the second byte decides.
    return ch.size() >= 2 && static_cast<unsigned char>(ch[1]) >= 0xBA; // U+2E80..U+2FFF
}

// Words, single blanks and single CJK characters.
std::vector<std::string> tokens(const std::string& paragraph)
{
    std::vector<std::string> out;
    std::string word;
    for (const auto& ch : utf8Characters(paragraph)) {
        if (ch == " " || breaksAround(ch)) {
            if (!word.empty()) out.push_back(std::move(word));
            // A moved-from string has no specified content, so it is cleared before reuse.
            word.clear();
            out.push_back(ch);
        } else {
            word += ch;
        }
    }
    if (!word.empty()) out.push_back(word);
    return out;
}

std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

void wrapParagraph(const std::string& paragraph, int width, const TextMeasure& measure, std::vector<std::string>& lines)
{
    std::string line;
    // Trailing blanks do not count towards the width. At width 2, with one unit per character, "ab
    // cd" keeps "ab " as its line until "cd" fails to fit, and then "ab" is stored.
    auto fits = [&](const std::string& s) { return measure(trimRight(s)) <= width; };
    for (const auto& token : tokens(paragraph)) {
        if (fits(line + token)) {
            line += token;
            continue;
        }
        if (token == " ") {
            // A blank at the wrap point ends the line and is dropped.
            lines.push_back(trimRight(line));
            line.clear();
            continue;
        }
        if (!trimRight(line).empty()) {
            lines.push_back(trimRight(line));
            line.clear();
        }
        if (fits(token)) {
            line = token;
            continue;
        }
        // A word wider than the line: break it between characters.
        for (const auto& ch : utf8Characters(token)) {
            // The check for an empty line puts at least one character on each line, even one wider
            // than the width.
            if (!line.empty() && !fits(line + ch)) {
                lines.push_back(line);
                line.clear();
            }
            line += ch;
        }
    }
    // This also runs without tokens, so an empty paragraph yields one empty line.
    lines.push_back(trimRight(line));
}

} // namespace

std::vector<std::string> wrapText(const std::string& text, int width, const TextMeasure& measure)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t nl = text.find('\n', start);
        std::string paragraph = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.pop_back();
        wrapParagraph(paragraph, width, measure, lines);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

} // namespace platform
