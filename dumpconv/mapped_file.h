// Files mapped read-only into memory, and the release of their pages: a
// page of a mapped file that is released leaves the process and is read
// again from the file when it is touched, so a walk over a large image
// keeps only the part it is at.
#pragma once

#include "dumpconv/bytes.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace dmpcnv {

class MappedFile {
public:
    // The first size bytes of the open file fd, or none when it cannot be mapped.
    static std::unique_ptr<MappedFile> map(int fd, size_t size);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    ByteView view() const { return {data_, size_}; }

private:
    MappedFile(const uint8_t* data, size_t size, int fd) : data_(data), size_(size), fd_(fd) {}
    const uint8_t* data_;
    size_t size_;
    int fd_; // the file, kept open so that its bytes can be read from it instead of the pages
};

// The open file and offset whose mapped bytes [data, data + size) are, when
// they all lie in one mapping alive; false otherwise. The descriptor stays
// valid while the mapping does.
bool MappedFileRange(const uint8_t* data, size_t size, int& fd, uint64_t& offset);

// Releases the pages of [data, data + size) that belong to a mapped file;
// other memory is left alone.
void ReleaseMappedPages(const uint8_t* data, size_t size);

// Notes that [data, data + size) was read: the ranges noted are released
// together once they hold 8 MiB or there are more than four apart, so that
// reads one after another through an image (or two of its copies) cost few
// releases and touch each page once.
void NoteMappedRead(const uint8_t* data, size_t size);

} // namespace dmpcnv
