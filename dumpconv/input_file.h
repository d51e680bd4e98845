// A dump or image opened for reading: exact reads with an end-of-file flag,
// forward seeks, the 64-bit position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dmpcnv {

class DumpInputFile {
public:
    DumpInputFile() = default;
    ~DumpInputFile();
    DumpInputFile(const DumpInputFile&) = delete;
    DumpInputFile& operator=(const DumpInputFile&) = delete;

    // Logs "Open %s"; failure sets 16.
    bool Open(const std::string& path);
    // Reads exactly n bytes. got tells how many came; eof is set when the
    // file ended before n. A short read sets 17 and logs unless got is 0 at
    // the end of the file, which is left to the caller.
    bool Read(void* out, size_t n, size_t& got, bool& eof);
    // Skips n bytes; a skip past the end of the file sets eof, not an error.
    bool SeekForward(uint64_t n, bool& eof);
    bool Position(uint64_t& position);
    void Close(); // logs "Close %s" when open

    const std::string& path() const { return path_; }
    int fd() const { return fd_; }
    // The size of a regular file when it was opened; UINT64_MAX for others.
    uint64_t size() const { return size_; }

private:
    std::string path_;
    int fd_ = -1;
    uint64_t size_ = 0;
};

} // namespace dmpcnv
