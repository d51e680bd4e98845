/*
 * Reads and writes whole files as raw bytes, turning a failure into a std::runtime_error with the
 * path and the system's error text.
 */
#include "tests/support/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "platform/core/file_io.h"

namespace testing_support {

std::string readFile(const std::string& path)
{
    platform::WholeFile file = platform::readWholeFile(path, std::numeric_limits<std::size_t>::max() - 1);
    if (file.status != platform::WholeFile::Status::Read)
        throw std::runtime_error("cannot read " + path + ": " + std::strerror(file.error));
    // A member of a local is not moved by a plain return, so std::move saves a copy.
    return std::move(file.bytes);
}

void writeFile(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    bool ok = fd >= 0 && platform::writeAll(fd, bytes);
    // Saved before close, which may change errno.
    int error = errno;
    // A close error is reported only when the writes succeeded, so the first failure wins.
    if (fd >= 0 && ::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) throw std::runtime_error("cannot write " + path + ": " + std::strerror(error));
}

} // namespace testing_support
