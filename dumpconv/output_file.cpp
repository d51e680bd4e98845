#include "dumpconv/output_file.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/util.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace dmpcnv {

DumpOutputFile::~DumpOutputFile() { Close(); }

bool DumpOutputFile::Create(const std::string& folder, const std::string& name) {
    folder_ = folder;
    name_ = name;
    WriteDmpcnvLog("Create %s", name.c_str());
    const std::string path = DmpcnvJoinPath(folder, name);
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        int err = errno;
        DmpcnvSetLastError(kCreateFile);
        WriteDmpcnvLog("!!! Error !!! Failed to create the file.(file=%s,%s)", path.c_str(),
                       DmpcnvErrorFields(err).c_str());
        return false;
    }
    return true;
}

bool DumpOutputFile::fail(int err) {
    DmpcnvSetLastError(kWriteFile);
    WriteDmpcnvLog("!!! Error !!! Failed to write the file.(file=%s,%s)", name_.c_str(),
                   DmpcnvErrorFields(err).c_str());
    return false;
}

bool DumpOutputFile::Write(const uint8_t* data, size_t length) {
    if (fd_ < 0) return fail(EBADF);
    WriteDmpcnvLog("Write %s, WriteSize=0x%08X", name_.c_str(), unsigned(length));
    return put(data, length);
}

bool DumpOutputFile::put(const uint8_t* data, size_t length) {
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(fd_, data + done, length - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : ENOSPC);
        done += size_t(n);
    }
    return true;
}

bool DumpOutputFile::CopyFrom(int from, uint64_t offset, size_t length) {
    if (fd_ < 0) return fail(EBADF);
    WriteDmpcnvLog("Write %s, WriteSize=0x%08X", name_.c_str(), unsigned(length));
    off_t at = off_t(offset);
    size_t done = 0;
    while (done < length) {
        ssize_t n = ::copy_file_range(from, &at, fd_, nullptr, length - done, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) break;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        done += size_t(n);
    }
    // Where the kernel cannot copy between these files: through a small buffer.
    uint8_t chunk[16384];
    while (done < length) {
        ssize_t n = ::pread(from, chunk, std::min(sizeof chunk, length - done), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return fail(n < 0 ? errno : EIO);
        if (!put(chunk, size_t(n))) return false;
        at += n;
        done += size_t(n);
    }
    return true;
}

bool DumpOutputFile::Truncate() {
    if (fd_ < 0) return true;
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        // Not a regular file (a device, a pipe): it cannot start again.
        if (errno != EINVAL && errno != ESPIPE) return fail(errno);
    }
    WriteDmpcnvLog("Rewind %s", name_.c_str());
    return true;
}

bool DumpOutputFile::Close() {
    if (fd_ < 0) return true;
    int r = ::close(fd_);
    int err = errno;
    fd_ = -1;
    WriteDmpcnvLog("Close %s", name_.c_str());
    if (r != 0 && err != EINTR) return fail(err);
    return true;
}

} // namespace dmpcnv
