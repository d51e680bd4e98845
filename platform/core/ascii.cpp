/*
 * Compares and lowercases text byte by byte, folding only A to Z, so the locale plays no part.
 */
#include "platform/core/ascii.h"

namespace platform {
namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
    // The size test must come first: for a shorter text the subtraction would wrap and substr
    // would throw std::out_of_range.
    return text.size() >= suffix.size() && equalsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

std::string toLowerAscii(std::string_view text)
{
    std::string out(text);
    for (char& c : out) c = lower(c);
    return out;
}

} // namespace platform
