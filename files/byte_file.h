// Read-only access to a file at 64-bit positions. Every read of a trace piece
// or an assembled dump goes through here, so a position beyond the end is
// always seen as a short read, never as a read past a buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

class ByteFile {
public:
    enum class Status { Ok, SeekFailed, Short };

    ByteFile() = default;
    ~ByteFile();
    ByteFile(const ByteFile&) = delete;
    ByteFile& operator=(const ByteFile&) = delete;

    // Opens without blocking (a FIFO named like a piece must not hang the reader).
    bool open(const std::string& path);
    void close();
    bool isOpen() const { return fd_ >= 0; }
    int error() const { return error_; } // errno of the last failure

    // Exactly n bytes at pos into out; on Short, out holds what was there.
    Status read(std::uint64_t pos, std::size_t n, std::string& out);
    // One byte at pos.
    Status byte(std::uint64_t pos, unsigned char& out);

private:
    Status fill(std::uint64_t pos);

    int fd_ = -1;
    int error_ = 0;
    std::vector<char> cache_;
    std::uint64_t cachePos_ = 0;
    bool cacheValid_ = false;
};

} // namespace files
