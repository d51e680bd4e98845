// The program folder: the folder of the running executable, ending in "/".
// Everything the program ships or writes at run time is found relative to it.
#pragma once

#include <string>

namespace platform {

std::string programFolder();

} // namespace platform
