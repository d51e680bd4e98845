#pragma once
// The number typed into a count or size edit: a signed number at the start of
// the text; anything else reads as 0.
#include <charconv>
#include <string>

namespace editor {

inline int readEditNumber(const std::string& text)
{
    int v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

} // namespace editor
