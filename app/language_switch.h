#pragma once
// The language switches of the command line.
#include <string>
#include <vector>

// The language the arguments after the program name choose: 0 Japanese
// (-JAPANESE, -JPN, -J), 1 English (-ENGLISH, -ENG, -E), any case, the last
// one winning; -1 when none does.
int LanguageFromArguments(const std::vector<std::string>& args);
