/*
 * Rebuilds a filter string pair by pair: it splits at the bars, expands each pattern list with
 * upper-case twins and joins the pairs again without a closing bar.
 */
#include "platform/core/file_filter.h"

#include <cctype>
#include <vector>

namespace platform {

namespace {

std::vector<std::string> split(const std::string& s, char sep)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : s) {
        if (c == sep) {
            parts.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts.push_back(cur);
    return parts;
}

std::string withUpperCase(const std::string& patterns)
{
    std::string out;
    for (const auto& p : split(patterns, ';')) {
        if (p.empty()) continue;
        std::string upper = p;
        for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out += (out.empty() ? "" : ";") + p;
        // A pattern without lower-case letters is not doubled: "*.a;*.*" becomes "*.a;*.A;*.*".
        if (upper != p) out += ";" + upper;
    }
    return out;
}

} // namespace

std::string fileDialogWildcard(const std::string& filter)
{
    // The closing bar leaves an empty last part, which is dropped; a description left without
    // patterns is then skipped by the loop below.
    auto parts = split(filter, '|');
    while (!parts.empty() && parts.back().empty()) parts.pop_back();
    std::string out;
    for (std::size_t i = 0; i + 1 < parts.size(); i += 2) {
        if (!out.empty()) out += "|";
        out += parts[i] + "|" + withUpperCase(parts[i + 1]);
    }
    return out;
}

} // namespace platform
