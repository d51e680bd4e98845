// Whole-file reads and writes for tests; either throws when the file cannot
// be read or written, so a fixture never goes on with half a file.
#pragma once

#include <string>

namespace testing_support {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);

} // namespace testing_support
