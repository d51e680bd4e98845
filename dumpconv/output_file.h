// An output file of the converter. Every chunk goes straight to the file, so
// a full disk or an I/O error shows at the write that meets it (code 19), and
// so does a failing close.
#pragma once

#include "dumpconv/bytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace dmpcnv {

// Consecutive bytes of a file.
struct FilePiece {
    const uint8_t* data;
    size_t length;
};

class DumpOutputFile {
public:
    DumpOutputFile() = default;
    ~DumpOutputFile();
    DumpOutputFile(const DumpOutputFile&) = delete;
    DumpOutputFile& operator=(const DumpOutputFile&) = delete;

    // Creates or replaces folder/name; failure sets 18.
    bool Create(const std::string& folder, const std::string& name);
    bool Write(const uint8_t* data, size_t length);
    // The pieces one after another, length bytes in all, logged as one write
    // and written with as few calls as the system takes.
    bool WritePieces(const FilePiece* pieces, size_t count, size_t length);
    // Appends length bytes of the open file `from` at offset, logged as one write.
    bool CopyFrom(int from, uint64_t offset, size_t length);
    // Empties the file and starts it again.
    bool Truncate();
    // Cuts what was placed past the position and closes the file.
    bool Close();

    const std::string& name() const { return name_; }
    int fd() const { return fd_; }

    // Bytes may also be placed ahead of the position, where they will belong,
    // and passed over once the position reaches them.
    uint64_t position() const { return position_; }
    bool canPlace() const { return fd_ >= 0 && regular_; }
    // Writes data at offset without moving the position or logging; false
    // (nothing set) when it could not.
    bool Place(uint64_t offset, ByteView data);
    // Moves the position over length placed bytes, logged as a write.
    bool Skip(size_t length);

private:
    bool fail(int err);
    bool put(const uint8_t* data, size_t length);
    bool writeRun(const FilePiece* pieces, size_t count); // by writev
    // length bytes of the open file from at offset; false with errno set.
    static bool readAt(int from, uint64_t offset, uint8_t* to, size_t length);
    bool settle(int err); // after a failed write: fail(err), the position resynchronised

    std::string folder_;
    std::string name_;
    int fd_ = -1;
    bool regular_ = false;
    uint64_t position_ = 0;
    uint64_t extent_ = 0; // the end of what was written or placed
};

} // namespace dmpcnv
