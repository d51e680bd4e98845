#pragma once
// The shell's texts from the program's string table, in the language stored
// for the message helpers.
#include "app/controls.h"

// The titles of the open and save file dialogs, in the program's language.
std::string openFileTitle();
std::string saveFileTitle();

class StringTableTexts : public TextSource {
public:
    int language() const override;
    std::string load(unsigned id) const override;
};
