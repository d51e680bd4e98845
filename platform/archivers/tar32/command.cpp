/*
 * Turns a command line into a TarCommand in two passes: the line is cut into words that remember
 * whether they were quoted, then each word is taken as a folder, an option, key letters or a name.
 * The first name becomes the archive and the rest the members. The member-name checks at the end
 * stand apart from the parser, which stores members as typed.
 */
#include "platform/archivers/tar32/command.h"

namespace tar32 {
namespace {

struct Word {
    std::string text;
    // Kept because the quotes are gone from text: a quoted "xvf" must still count as a name, not
    // as key letters.
    bool quoted;
};

bool splitWords(const std::string& line, std::vector<Word>& words, std::string& error)
{
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                error = "unbalanced quote";
                return false;
            }
            // Two quotes with nothing between give an empty word: after -o it means the current
            // folder, as the first name it is refused later.
            words.push_back({line.substr(i + 1, end - i - 1), true});
            i = end + 1;
            if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                error = "text after a closing quote";
                return false;
            }
            continue;
        }
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        std::string text = line.substr(i, end - i);
        if (text.find('"') != std::string::npos) {
            error = "stray quote in " + text;
            return false;
        }
        words.push_back({text, false});
        i = end;
    }
    return true;
}

// Applies key letters; false for a letter it does not know.
bool applyKeys(const std::string& keys, TarCommand& command, bool& wantsFolder)
{
    // Letters apply in order, so the last of c and x wins. In "-ox" the o only asks for a folder;
    // x still applies and the next word is the folder.
    for (char k : keys) {
        switch (k) {
        case 'c': command.mode = TarCommand::Mode::Create; break;
        case 'x': command.mode = TarCommand::Mode::Extract; break;
        case 'v': command.verbose = true; break;
        case 'f': break; // the archive is the first name in any case
        case 'z':
        case 'Z': command.gzip = true; break;
        case 'o': wantsFolder = true; break;
        default: return false;
        }
    }
    return true;
}

// Needs a c or an x, so "vf" is a name. The letter o is not accepted here, and applyKeys knows all
// the others, which is why its result can be ignored for such a word.
bool isKeyWord(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("cxvfzZ") != std::string::npos) return false;
    return text.find_first_of("cx") != std::string::npos;
}

} // namespace

bool parseTarCommand(const std::string& line, TarCommand& command, std::string& error)
{
    command = TarCommand{};
    std::vector<Word> words;
    if (!splitWords(line, words, error)) return false;
    std::vector<std::string> names;
    bool wantsFolder = false;
    for (const Word& w : words) {
        // Tested first, so the word after -o is the folder even when it starts with a dash.
        if (wantsFolder) {
            command.folder = w.text;
            wantsFolder = false;
            continue;
        }
        if (!w.quoted && w.text.rfind("--", 0) == 0) {
            std::string option = w.text.substr(0, w.text.find('='));
            if (option != "--display-dialog" && option != "--message-loop") {
                error = "unknown option " + w.text;
                return false;
            }
            continue;
        }
        if (!w.quoted && w.text.size() > 1 && w.text[0] == '-') {
            if (!applyKeys(w.text.substr(1), command, wantsFolder)) {
                error = "unknown option " + w.text;
                return false;
            }
            continue;
        }
        // Only before the first name and while no mode is set: in "xvf a.tgz c" the last word is a
        // member.
        if (!w.quoted && names.empty() && command.mode == TarCommand::Mode::None && isKeyWord(w.text)) {
            applyKeys(w.text, command, wantsFolder);
            continue;
        }
        names.push_back(w.text);
    }
    if (wantsFolder) {
        error = "-o without a folder";
        return false;
    }
    if (command.mode == TarCommand::Mode::None) {
        error = "neither -c nor -x";
        return false;
    }
    if (names.empty() || names[0].empty()) {
        error = "no archive name";
        return false;
    }
    command.archive = names[0];
    command.members.assign(names.begin() + 1, names.end());
    return true;
}

std::string safeMemberName(const std::string& name)
{
    std::string n = name;
    for (char& c : n)
        if (c == '\\') c = '/';
    if (n.empty() || n[0] == '/') return {};
    std::string out;
    size_t i = 0;
    // Runs up to and including n.size(), where a trailing slash leaves one last empty part to
    // drop: "a\.\b/" becomes "a/./b/" and then "a/b".
    while (i <= n.size()) {
        size_t end = n.find('/', i);
        if (end == std::string::npos) end = n.size();
        std::string part = n.substr(i, end - i);
        if (part == "..") return {};
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out += part;
        }
        i = end + 1;
    }
    return out;
}

// Needed because safeMemberName returns an empty name for "." as well as for a refused name.
bool namesTheFolderItself(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name[0] == '\\') return false;
    return name.find_first_not_of("./\\") == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace tar32
