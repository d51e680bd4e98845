// Lists the regular files of one folder whose names end in a given extension
// (compared without regard to case), sorted by name.
#pragma once

#include <string>
#include <vector>

namespace platform {

struct FolderListing {
    enum class Status {
        Listed,     // every entry was read
        CannotOpen, // the folder could not be opened at all
        Failed,     // the listing began but an entry could not be read
    };
    Status status = Status::Listed;
    int error = 0;                  // errno of a failure
    std::vector<std::string> names; // file names only, without the folder
};

// Symbolic links count by what they point at; one that points nowhere is skipped.
FolderListing listFiles(const std::string& folder, const std::string& extension);

} // namespace platform
