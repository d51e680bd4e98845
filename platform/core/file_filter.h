#pragma once
// File-dialog filters as the program writes them ("Desc|*.a;*.b|Desc2|*.c|"
// with a closing "|") turned into the wx wildcard form, each pattern also in
// upper case, since GTK's file chooser matches patterns by case.
#include <string>

namespace platform {

std::string fileDialogWildcard(const std::string& filter);

} // namespace platform
