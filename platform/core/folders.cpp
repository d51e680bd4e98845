/*
 * Reads a folder entry by entry, keeps matching names whose target is a regular file, and sorts
 * them at the end. A failure midway stops the reading, but the names found so far are still sorted
 * and returned with the error status.
 */
#include "platform/core/folders.h"

#include "platform/core/ascii.h"
#include "platform/core/paths.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>

namespace platform {

FolderListing listFiles(const std::string& folder, const std::string& extension)
{
    FolderListing out;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) {
        out.status = FolderListing::Status::CannotOpen;
        out.error = errno;
        return out;
    }
    for (;;) {
        // readdir() returns null both at the end and on an error, and only errno tells them apart.
        // It is cleared on every pass because stat() below may have left a value.
        errno = 0;
        const dirent* e = ::readdir(dir);
        if (e == nullptr) {
            if (errno != 0) {
                out.status = FolderListing::Status::Failed;
                out.error = errno;
            }
            break;
        }
        const std::string name = e->d_name;
        if (name == "." || name == ".." || !endsWithNoCase(name, extension)) continue;
        struct stat st {};
        if (::stat(entryPath(folder, name).c_str(), &st) != 0) {
            if (errno == ENOENT) continue; // gone since it was listed, or a dangling link
            out.status = FolderListing::Status::Failed;
            out.error = errno;
            break;
        }
        if (S_ISREG(st.st_mode)) out.names.push_back(name);
    }
    ::closedir(dir);
    // Names that differ only in case compare equal, so their order among themselves is not fixed.
    std::sort(out.names.begin(), out.names.end(),
              [](const std::string& a, const std::string& b) { return toLowerAscii(a) < toLowerAscii(b); });
    return out;
}

} // namespace platform
