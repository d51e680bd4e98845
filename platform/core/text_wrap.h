#pragma once
// Word wrap as a multi-line edit control does it: lines break at blanks, at
// every CJK character, and inside a word only when the word alone is wider
// than the line. Line breaks in the text ("\n", "\r\n") are kept.
#include <functional>
#include <string>
#include <vector>

namespace platform {

using TextMeasure = std::function<int(const std::string& text)>;

// The lines of text wrapped at width pixels; blanks at a wrap point are
// dropped. An empty text gives one empty line.
std::vector<std::string> wrapText(const std::string& text, int width, const TextMeasure& measure);

// The code points of UTF-8 text, each as its own string.
std::vector<std::string> utf8Characters(const std::string& text);

} // namespace platform
