// An output file of the converter. Every chunk goes straight to the file, so
// a full disk or an I/O error shows at the write that meets it (code 19), and
// so does a failing close.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dmpcnv {

class DumpOutputFile {
public:
    DumpOutputFile() = default;
    ~DumpOutputFile();
    DumpOutputFile(const DumpOutputFile&) = delete;
    DumpOutputFile& operator=(const DumpOutputFile&) = delete;

    // Creates or replaces folder/name; failure sets 18.
    bool Create(const std::string& folder, const std::string& name);
    bool Write(const uint8_t* data, size_t length);
    // Appends length bytes of the open file `from` at offset, logged as one write.
    bool CopyFrom(int from, uint64_t offset, size_t length);
    // Empties the file and starts it again.
    bool Truncate();
    bool Close();

    const std::string& name() const { return name_; }

private:
    bool fail(int err);
    bool put(const uint8_t* data, size_t length);

    std::string folder_;
    std::string name_;
    int fd_ = -1;
};

} // namespace dmpcnv
