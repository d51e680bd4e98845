// The command line of Tar, split into what it asks for.
#pragma once

#include <string>
#include <vector>

namespace tar32 {

struct TarCommand {
    enum class Mode { None, Create, Extract };
    Mode mode = Mode::None;
    bool gzip = false;
    bool verbose = false;
    std::string archive;
    std::string folder; // -o; empty: the current folder
    std::vector<std::string> members;
};

// Blanks separate words; a word in double quotes is taken whole and never as
// an option. A word with a stray quote, an unknown option or a missing
// archive name is an error.
bool parseTarCommand(const std::string& line, TarCommand& command, std::string& error);

// A member name with "/" separators and no leading "./"; empty when the name
// is absolute or has a ".." part, which no member may have.
std::string safeMemberName(const std::string& name);

// True for a name that stands for the folder itself (".", "./"): no member,
// but nothing unsafe either.
bool namesTheFolderItself(const std::string& name);

} // namespace tar32
