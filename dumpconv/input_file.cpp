/*
 * Reads a dump front to back through one descriptor: Open() comes first, then Read() and
 * SeekForward() move the position, and both report the end through eof. Most failures set the last
 * error and write a log line before returning false.
 */
#include "dumpconv/input_file.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "platform/core/file_io.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace dmpcnv {

DumpInputFile::~DumpInputFile()
{
    if (fd_ >= 0) ::close(fd_);
}

bool DumpInputFile::Open(const std::string& path)
{
    path_ = path;
    WriteDmpcnvLog("Open %s", path.c_str());
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // A directory can be opened for reading, so it is turned away here and joins the failed-open
    // path below.
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode))) {
        ::close(fd_);
        fd_ = -1;
    }
    if (fd_ < 0) {
        DmpcnvSetLastError(kOpenFile);
        WriteDmpcnvLog("!!! Error !!! Failed to open the file.(file=%s)", path.c_str());
        return false;
    }
    // Pipes and devices have no usable size; the maximum value switches off the end check in
    // SeekForward().
    size_ = S_ISREG(st.st_mode) ? uint64_t(st.st_size) : UINT64_MAX;
    return true;
}

bool DumpInputFile::Read(void* out, size_t n, size_t& got, bool& eof)
{
    got = 0;
    eof = false;
    const ssize_t r = platform::readUpTo(fd_, out, n);
    if (r < 0) {
        DmpcnvSetLastError(kReadFile);
        WriteDmpcnvLog("!!! Error !!! Failed to read the file.(file=%s)", path_.c_str());
        return false;
    }
    got = size_t(r);
    // Asking for 16 bytes: 16 give true, 0 give true with eof set, and 5 give false with eof set,
    // as a cut-off item is an error.
    eof = got < n;
    if (got == n) return true;
    if (got == 0) return true; // nothing at the end of the file: the caller decides
    DmpcnvSetLastError(kReadFile);
    WriteDmpcnvLog("!!! Error !!! Failed to read the file.(file=%s,req=%u,read=%u)", path_.c_str(), unsigned(n),
                   unsigned(got));
    return false;
}

bool DumpInputFile::SeekForward(uint64_t n, bool& eof)
{
    eof = false;
    uint64_t position = 0;
    if (!Position(position)) return false;
    // Subtracting avoids overflow for a huge n. In a file of 100 at position 90, n = 10 is a plain
    // seek with eof false, while 11 sets eof.
    if (size_ != UINT64_MAX && (position > size_ || n > size_ - position)) {
        // Skipping past the end: stand at the end, the next read sees it.
        eof = true;
        return ::lseek(fd_, 0, SEEK_END) >= 0;
    }
    if (::lseek(fd_, off_t(n), SEEK_CUR) < 0) {
        DmpcnvSetLastError(kSeekFile);
        WriteDmpcnvLog("!!! Error !!! Failed to seek the file.(file=%s)", path_.c_str());
        return false;
    }
    return true;
}

bool DumpInputFile::Position(uint64_t& position)
{
    off_t p = ::lseek(fd_, 0, SEEK_CUR);
    if (p < 0) {
        DmpcnvSetLastError(kReadFile);
        WriteDmpcnvLog("!!! Error !!! Failed in the acquisition of the file position.");
        return false;
    }
    position = uint64_t(p);
    return true;
}

void DumpInputFile::Close()
{
    if (fd_ < 0) return;
    ::close(fd_);
    // Makes a second Close() do nothing and keeps the destructor from closing the descriptor
    // again.
    fd_ = -1;
    WriteDmpcnvLog("Close %s", path_.c_str());
}

} // namespace dmpcnv
