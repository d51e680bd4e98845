// Build tool: compiles the string files (resources/strings/*.tsv) into one
// sorted C++ table and, with --names, a header of the named ids ("6699 kName"
// in a row's id field). Any malformed line, repeated id or name fails the build.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Origin {
    // Kept with each row so that a later duplicate can report where the first definition stands.
    std::string file;
    int line;
};

struct Text {
    std::string bytes;
    Origin origin;
};

struct Name {
    std::uint32_t id;
    Origin origin;
};

// Ends the process at the first error. Both outputs are written only after every input has been
// read, so a bad row leaves the earlier generated files untouched.
[[noreturn]] void fail(const Origin& at, const std::string& why)
{
    std::cerr << at.file << ":" << at.line << ": error: " << why << "\n";
    std::exit(1);
}

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// "1279", "0x3FFF", "1279|0x4000", "6601+1024".
std::uint32_t parseId(const std::string& expr, const Origin& at)
{
    // Terms are applied strictly left to right, with no precedence between the operators. The
    // total starts at 0 with a pending '+', so the first term is simply added: "1279|0x4000" gives
    // 0x4FF | 0x4000 = 0x44FF, which is 17663.
    std::uint64_t total = 0;
    char op = '+';
    std::size_t pos = 0;
    for (;;) {
        const std::size_t next = expr.find_first_of("|+", pos);
        const std::string term = trim(expr.substr(pos, next == std::string::npos ? std::string::npos : next - pos));
        std::size_t used = 0;
        std::uint64_t v = 0;
        try {
            // Decimal unless "0x": a leading zero does not make it octal.
            const bool hex = term.size() > 2 && term[0] == '0' && (term[1] == 'x' || term[1] == 'X');
            // Throws on an empty or non-numeric term and on one too large for 64 bits; the handler
            // turns each into a located error.
            v = std::stoull(term, &used, hex ? 16 : 10);
        } catch (...) {
            fail(at, "bad message id \"" + expr + "\"");
        }
        // The conversion stops quietly at the first foreign character, so "12ab" is caught by
        // comparing lengths. It also accepts a minus sign and wraps the value, hence the explicit
        // test.
        if (used != term.size() || term.empty() || term[0] == '-') fail(at, "bad message id \"" + expr + "\"");
        total = op == '|' ? (total | v) : (total + v);
        // The limit also keeps real ids apart from the 0xFFFFFFFF placeholder that main writes for
        // an empty table.
        if (total > 0x7FFFFFFF) fail(at, "message id out of range \"" + expr + "\"");
        if (next == std::string::npos) break;
        op = expr[next];
        pos = next + 1;
    }
    return static_cast<std::uint32_t>(total);
}

std::string unescape(const std::string& raw, const Origin& at)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // Steps onto the escaped character; the loop's own increment then moves past it.
        if (++i == raw.size()) fail(at, "text ends in a lone backslash");
        switch (raw[i]) {
        case 't': out += '\t'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default: fail(at, std::string("unknown escape \\") + raw[i]);
        }
    }
    return out;
}

// Decodes each sequence instead of only checking its byte pattern, because overlong forms and
// surrogates look well formed byte by byte.
bool validUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        std::uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        // The last continuation byte would sit at i + extra, so a sequence cut off by the end of
        // the text fails before it is read.
        if (i + extra >= s.size()) return false;
        for (int k = 1; k <= extra; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if ((b & 0xC0) != 0x80) return false;
            cp = cp << 6 | (b & 0x3F);
        }
        // The smallest code point that needs each number of continuation bytes. C0 80 decodes to
        // 0, below the 0x80 required for one extra byte, and is rejected as overlong.
        const std::uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

std::string literal(const std::string& bytes)
{
    std::string out = "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F && c != '?') {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\%03o", c); // octal: never runs on into the next character
            out += esc;
        }
    }
    return out + "\"";
}

bool identifier(const std::string& s)
{
    const auto word = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    // The ban on a leading digit is what lets main tell a name from the last term of a spaced id
    // expression.
    return !s.empty() && !std::isdigit(static_cast<unsigned char>(s[0])) && std::all_of(s.begin(), s.end(), word);
}

// Writes `text` to `path` only on change, so an unchanged file does not rebuild its users.
bool writeIfChanged(const char* path, const std::string& text)
{
    {
        // The inner block closes the reading stream before the same path is opened for truncation.
        // A missing file leaves the stream failed and so counts as changed.
        std::ifstream old(path, std::ios::binary);
        std::ostringstream current;
        current << old.rdbuf();
        if (old && current.str() == text) return true;
    }
    std::ofstream dst(path, std::ios::binary | std::ios::trunc);
    dst << text;
    return static_cast<bool>(dst);
}

} // namespace

int main(int argc, char** argv)
{
    // With --names, the header path and the namespace must both be present; input files may be
    // absent, which yields an empty table.
    if (argc < 2 || (argc >= 3 && std::string(argv[2]) == "--names" && argc < 5)) {
        std::cerr << "usage: strgen OUTPUT.cpp [--names OUTPUT.h NAMESPACE] STRINGS.tsv...\n";
        return 2;
    }
    const bool names = argc >= 3 && std::string(argv[2]) == "--names";
    const int first = names ? 5 : 2;
    // An ordered map, so the rows come out sorted by id whatever the order of files and lines.
    std::map<std::uint32_t, Text> table;
    std::map<std::string, Name> named;
    for (int f = first; f < argc; ++f) {
        std::ifstream in(argv[f], std::ios::binary);
        if (!in) fail({argv[f], 0}, "cannot read the file");
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const Origin at{argv[f], number};
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // Removed before the comment test, or a '#' opening the first line would go
            // unrecognised.
            if (number == 1 && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
            if (trim(line).empty() || line[0] == '#') continue;
            // Only the first tab separates; later tabs and surrounding spaces remain part of the
            // text.
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos) fail(at, "expected: ID<TAB>TEXT");
            // "ID" or "ID NAME": the name is for the header of named ids.
            std::string field = trim(line.substr(0, tab));
            std::string name;
            // Only the last word can be a name. "6699 kName" splits, while "6601 + 1024" stays
            // whole because "1024" is no identifier.
            if (const std::size_t space = field.find_last_of(" \t");
                space != std::string::npos && identifier(field.substr(space + 1))) {
                name = field.substr(space + 1);
                field = field.substr(0, space);
            }
            const std::uint32_t id = parseId(field, at);
            const std::string text = unescape(line.substr(tab + 1), at);
            if (!validUtf8(text)) fail(at, "text is not UTF-8");
            // An existing entry is left in place, so on a repeat the iterator still points at the
            // first definition and its origin.
            const auto [it, added] = table.emplace(id, Text{text, at});
            if (!added) {
                std::ostringstream why;
                why << "message id " << id << " (0x" << std::hex << std::uppercase << id << ") is already defined at "
                    << it->second.origin.file << ":" << std::dec << it->second.origin.line;
                fail(at, why.str());
            }
            if (!name.empty()) {
                const auto [was, fresh] = named.emplace(name, Name{id, at});
                if (!fresh)
                    fail(at, "name " + name + " is already given at " + was->second.origin.file + ":" +
                                 std::to_string(was->second.origin.line));
            }
        }
    }

    std::ostringstream out;
    out << "// Generated by strgen from resources/strings/*.tsv; edit those files instead.\n"
        << "#include \"resources/strings.h\"\n\n"
        << "namespace resources::detail {\n\n"
        << "const platform::StringEntry STRING_ENTRIES[] = {\n";
    for (const auto& [id, text] : table) out << "    {" << id << "u, " << literal(text.bytes) << "},\n";
    // C++ allows no empty array, so a placeholder row is written; the count below remains 0.
    if (table.empty()) out << "    {0xFFFFFFFFu, \"\"},\n";
    out << "};\n\nconst std::size_t STRING_ENTRY_COUNT = " << table.size() << ";\n\n} // namespace resources::detail\n";

    if (!writeIfChanged(argv[1], out.str())) return 1;
    if (!names) return 0;

    // Sorted by id, so a name reads beside its neighbours in the table.
    std::map<std::uint32_t, std::string> byId;
    // Ids are unique in the table and a row carries at most one name, so no name is dropped here.
    for (const auto& [name, row] : named) byId.emplace(row.id, name);
    std::ostringstream header;
    header << "// Generated by strgen from the named rows of the string files; edit those files instead.\n"
           << "// Each name stands for its row's id; a caller adds its table's language step.\n"
           << "#pragma once\n\nnamespace " << argv[4] << " {\n\n";
    for (const auto& [id, name] : byId) header << "inline constexpr unsigned " << name << " = " << id << ";\n";
    header << "\n} // namespace " << argv[4] << "\n";
    // The header is written last; a failure here returns 1 with the table already in place.
    return writeIfChanged(argv[3], header.str()) ? 0 : 1;
}
