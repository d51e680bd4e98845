/*
 * Serves reads at any position of a file from one cached block of up to 64 KiB. read() copies what
 * the block holds and calls fill() for a new one whenever the wanted position lies outside it, so
 * neighbouring small reads share one system read.
 */
#include "files/byte_file.h"

#include "platform/core/file_io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace files {

namespace {
constexpr std::size_t CACHE_SIZE = 64 * 1024;
}

ByteFile::~ByteFile()
{
    close();
}

bool ByteFile::open(const std::string& path)
{
    // Opening again drops the earlier file and its cache, so old bytes cannot answer for the new
    // file.
    close();
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    error_ = fd_ < 0 ? errno : 0;
    return fd_ >= 0;
}

void ByteFile::close()
{
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    cacheValid_ = false;
}

// Loads the cache with the bytes from pos on (fewer at the end of the file).
ByteFile::Status ByteFile::fill(std::uint64_t pos)
{
    // Cleared first, so a failed seek leaves no stale block in use.
    cacheValid_ = false;
    if (fd_ < 0 || pos > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max()) ||
        ::lseek(fd_, static_cast<off_t>(pos), SEEK_SET) < 0) {
        error_ = fd_ < 0 ? EBADF : errno;
        return Status::SeekFailed;
    }
    cache_.resize(CACHE_SIZE);
    const ssize_t got = platform::readUpTo(fd_, cache_.data(), CACHE_SIZE);
    // A read error still ends in Ok with an empty cache; read() turns that into Short, and error_
    // keeps the cause.
    if (got < 0) error_ = errno;
    cache_.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    cachePos_ = pos;
    cacheValid_ = true;
    return Status::Ok;
}

ByteFile::Status ByteFile::read(std::uint64_t pos, std::size_t n, std::string& out)
{
    out.clear();
    // With bytes 0 to 65535 cached, ten bytes at 65530 take six from this block and four from the
    // next fill.
    while (out.size() < n) {
        const std::uint64_t at = pos + out.size();
        if (!cacheValid_ || at < cachePos_ || at >= cachePos_ + cache_.size()) {
            Status s = fill(at);
            if (s != Status::Ok) return s;
            if (cache_.empty()) return Status::Short;
        }
        const std::size_t offset = static_cast<std::size_t>(at - cachePos_);
        const std::size_t take = std::min(n - out.size(), cache_.size() - offset);
        out.append(cache_.data() + offset, take);
        if (take == 0) return Status::Short;
    }
    return Status::Ok;
}

ByteFile::Status ByteFile::byte(std::uint64_t pos, unsigned char& out)
{
    std::string one;
    Status s = read(pos, 1, one);
    if (s == Status::Ok) out = static_cast<unsigned char>(one[0]);
    return s;
}

} // namespace files
