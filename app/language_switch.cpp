/*
 * Compares each argument that starts with a dash with two lists of spellings and keeps the latest
 * match.
 */
#include "app/language_switch.h"

#include "platform/core/ascii.h"

int LanguageFromArguments(const std::vector<std::string>& args)
{
    static const char* const japanese[] = {"-JAPANESE", "-JPN", "-J"};
    static const char* const english[] = {"-ENGLISH", "-ENG", "-E"};
    int language = -1;
    for (const auto& arg : args) {
        if (arg.empty() || arg[0] != '-') continue;
        for (const char* s : japanese)
            if (platform::equalsNoCase(arg, s)) language = 0;
        for (const char* s : english)
            if (platform::equalsNoCase(arg, s)) language = 1;
    }
    // For "-J" followed by "-eng" the value goes from -1 to 0 and then to 1.
    return language;
}
