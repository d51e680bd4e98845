// A fresh folder of the test's own under the system's temporary folder,
// removed with everything in it when the test ends; path() ends in '/' like
// the program folder.
#pragma once

#include <string>
#include <vector>

#include "platform/core/file_io.h"

namespace testing_support {

class TempFolder {
public:
    // Throws when the folder cannot be made.
    explicit TempFolder(const std::string& prefix = "nelk-test-");
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return folder_.path(); }
    std::string file(const std::string& name) const { return folder_.file(name); }
    // The path as a caller may spell a folder: without the trailing '/'.
    std::string unslashed() const { return path().substr(0, path().size() - 1); }
    // Writes `bytes` as the file `name` and returns its path.
    std::string write(const std::string& name, const std::string& bytes) const;
    // The names in the folder, sorted, recursively ("a/b").
    std::vector<std::string> entries() const;

private:
    platform::TempFolder folder_;
};

} // namespace testing_support
