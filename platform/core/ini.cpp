/*
 * Parses ini text into a list of sections in file order and answers lookups by scanning it. read()
 * hands the whole file to parse(), which files each entry under the latest header; value() adds a
 * default and a length limit to find(). Repeated sections and keys are kept side by side, not
 * merged.
 */
#include "platform/core/ini.h"

#include "platform/core/ascii.h"

#include <fstream>
#include <sstream>

namespace platform {
namespace {

std::string_view trim(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

std::string_view unquote(std::string_view s)
{
    // The size test keeps a lone quote from serving as both its opening and closing mark.
    if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front())
        return s.substr(1, s.size() - 2);
    return s;
}

} // namespace

IniFile IniFile::read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return IniFile{};
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str());
}

IniFile IniFile::parse(std::string_view text)
{
    IniFile ini;
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3); // UTF-8 byte-order mark
    Section* current = nullptr;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = trim(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == ';') continue;
        if (line.front() == '[') {
            const std::size_t close = line.find(']');
            if (close == std::string_view::npos) continue;
            ini.sections_.push_back({std::string(trim(line.substr(1, close - 1))), {}});
            // Adding a section may move the others, so this pointer is renewed with each header.
            current = &ini.sections_.back();
            continue;
        }
        const std::size_t eq = line.find('=');
        // Entries before the first header belong to no section and are dropped.
        if (current == nullptr || eq == std::string_view::npos) continue;
        // The first '=' splits the line, so a=b=c gives key a and value b=c. Trimming before
        // unquoting preserves blanks inside the quotes.
        current->entries.push_back(
            {std::string(trim(line.substr(0, eq))), std::string(unquote(trim(line.substr(eq + 1))))});
    }
    return ini;
}

std::optional<std::string> IniFile::find(std::string_view section, std::string_view key) const
{
    // A matching section without the key does not end the search: later sections of the same name
    // are tried too.
    for (const Section& s : sections_) {
        if (!equalsNoCase(s.name, section)) continue;
        for (const Entry& e : s.entries)
            if (equalsNoCase(e.key, key)) return e.value;
    }
    return std::nullopt;
}

std::string IniFile::value(std::string_view section, std::string_view key, std::string_view fallback,
                           std::size_t capacity) const
{
    std::string v = find(section, key).value_or(std::string(fallback));
    // One byte is kept for a terminator, so capacity 14 allows 13 bytes; 0 is handled apart
    // because the unsigned subtraction would wrap.
    const std::size_t room = capacity == 0 ? 0 : capacity - 1;
    if (v.size() > room) v.resize(room);
    return v;
}

} // namespace platform
