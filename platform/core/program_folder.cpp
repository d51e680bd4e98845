/*
 * Finds the executable through Linux's /proc/self/exe link and falls back to the working folder,
 * "./".
 */
#include "platform/core/program_folder.h"

#include <climits>
#include <unistd.h>

namespace platform {

std::string programFolder()
{
    char buf[PATH_MAX];
    const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "./";
    // readlink() writes no terminator, so the length must come from n.
    std::string path(buf, static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "./" : path.substr(0, slash + 1);
}

} // namespace platform
