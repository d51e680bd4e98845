/*
 * Writes an output file in order while keeping two marks: position_, where the next sequential
 * write goes, and extent_, the furthest byte written or placed. Write, WritePieces and CopyFrom
 * advance both, Place raises only extent_, and Skip later moves position_ over what was placed. A
 * failed sequential write goes through settle, which takes the position from the descriptor again
 * before fail records and logs the error. Close cuts the file back to position_, so placed bytes
 * that were never passed over do not remain.
 */
#include "dumpconv/output_file.h"

#include "dumpconv/error.h"
#include "dumpconv/log.h"
#include "dumpconv/mapped_file.h"
#include "dumpconv/util.h"
#include "platform/core/file_io.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace dmpcnv {

DumpOutputFile::~DumpOutputFile()
{
    Close();
}

bool DumpOutputFile::Create(const std::string& folder, const std::string& name)
{
    folder_ = folder;
    name_ = name;
    WriteDmpcnvLog("Create %s", name.c_str());
    const std::string path = DmpcnvJoinPath(folder, name);
    // Read access too, where granted: placed bytes may have to move.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    // Taken before the write-only retry, so a file opened that way never counts as regular_ and
    // canPlace() refuses it.
    const bool readable = fd_ >= 0;
    if (fd_ < 0 && errno == EACCES) fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        // Saved at once, since the calls below may change errno.
        int err = errno;
        DmpcnvSetLastError(kCreateFile);
        WriteDmpcnvLog("!!! Error !!! Failed to create the file.(file=%s,%s)", path.c_str(),
                       DmpcnvErrorFields(err).c_str());
        return false;
    }
    struct stat st {};
    regular_ = readable && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode);
    position_ = extent_ = 0;
    return true;
}

bool DumpOutputFile::fail(int err)
{
    DmpcnvSetLastError(kWriteFile);
    WriteDmpcnvLog("!!! Error !!! Failed to write the file.(file=%s,%s)", name_.c_str(),
                   DmpcnvErrorFields(err).c_str());
    return false;
}

bool DumpOutputFile::Write(const uint8_t* data, size_t length)
{
    if (fd_ < 0) return fail(EBADF);
    WriteDmpcnvLog("Write %s, WriteSize=0x%08X", name_.c_str(), unsigned(length));
    return put(data, length);
}

// length is used only for the log line; what is written follows from the pieces. Their memory must
// stay valid until the return, because run holds pointers to it.
bool DumpOutputFile::WritePieces(const FilePiece* pieces, size_t count, size_t length)
{
    if (fd_ < 0) return fail(EBADF);
    WriteDmpcnvLog("Write %s, WriteSize=0x%08X", name_.c_str(), unsigned(length));
    // Pieces of mapped files are read from their file into a buffer of the
    // thread's, so their pages never enter the process (reading them through
    // the mapping faults them in, and the kernel's own copy between files
    // costs more than a read and a write); the rest goes as it is, all of it
    // by writev, one call for a file that fits the buffer.
    constexpr size_t READ_AT_LEAST = 4096;
    constexpr size_t BUFFER = 1u << 20;
    thread_local std::vector<uint8_t> buffer;
    std::vector<FilePiece> run; // what goes in the next writev
    run.reserve(count);
    size_t used = 0; // of the buffer
    for (size_t i = 0; i < count; ++i) {
        int from = -1;
        uint64_t offset = 0;
        if (pieces[i].length < READ_AT_LEAST || !MappedFileRange(pieces[i].data, pieces[i].length, from, offset)) {
            run.push_back(pieces[i]);
            continue;
        }
        // The buffer grows only before its first use and never again, so pointers into it already
        // queued in run stay valid.
        if (buffer.size() < BUFFER) buffer.resize(BUFFER);
        for (size_t done = 0; done < pieces[i].length;) {
            if (used == buffer.size()) {
                // The queued pieces point into the buffer, so they must be written before it is
                // filled again. A mapped piece of 2.5 MiB, starting with an empty buffer, goes out
                // as 1, 1 and 0.5 MiB.
                if (!writeRun(run.data(), run.size())) return false;
                run.clear();
                used = 0;
            }
            const size_t take = std::min(pieces[i].length - done, buffer.size() - used);
            if (!readAt(from, offset + done, buffer.data() + used, take)) return settle(errno);
            run.push_back({buffer.data() + used, take});
            used += take;
            done += take;
        }
    }
    return writeRun(run.data(), run.size());
}

// Writes all pieces despite short writes; next and skip remember where to resume.
bool DumpOutputFile::writeRun(const FilePiece* pieces, size_t count)
{
    size_t next = 0, skip = 0; // the piece to go on with and how much of it went
    while (next < count) {
        // Empty and finished pieces are passed over here, so the list below has at least one entry
        // and a writev result of 0 means no progress.
        if (pieces[next].length == skip) {
            ++next;
            skip = 0;
            continue;
        }
        // 1024 entries is the most Linux takes in one writev; further pieces wait for the next
        // round.
        iovec list[1024];
        size_t n = 0;
        for (size_t i = next; i < count && n < std::size(list); ++i) {
            const size_t from = i == next ? skip : 0;
            if (pieces[i].length > from)
                list[n++] = {const_cast<uint8_t*>(pieces[i].data) + from, pieces[i].length - from};
        }
        const ssize_t wrote = ::writev(fd_, list, int(n));
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return settle(wrote < 0 ? errno : EIO);
        position_ += uint64_t(wrote);
        extent_ = std::max(extent_, position_);
        // With pieces of 100 and 50 bytes and 120 written, next becomes 1 and skip 20, so the next
        // call sends the last 30 bytes.
        for (size_t left = size_t(wrote); left > 0;) {
            const size_t take = std::min(left, pieces[next].length - skip);
            skip += take;
            left -= take;
            if (skip == pieces[next].length) {
                ++next;
                skip = 0;
            }
        }
    }
    return true;
}

bool DumpOutputFile::readAt(int from, uint64_t offset, uint8_t* to, size_t length)
{
    for (size_t done = 0; done < length;) {
        const ssize_t n = ::pread(from, to + done, length - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // pread leaves errno alone at the end of a file, and the caller passes errno on.
            if (n == 0) errno = EIO; // the file ended early
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool DumpOutputFile::put(const uint8_t* data, size_t length)
{
    if (platform::writeAll(fd_, data, length)) {
        position_ += length;
        extent_ = std::max(extent_, position_);
        return true;
    }
    // Part of the data may have gone out before the failure, so the position cannot simply stay as
    // it was.
    return settle(errno);
}

bool DumpOutputFile::CopyFrom(int from, uint64_t offset, size_t length)
{
    if (fd_ < 0) return fail(EBADF);
    WriteDmpcnvLog("Write %s, WriteSize=0x%08X", name_.c_str(), unsigned(length));
    if (DmpcnvCopyBytes(from, offset, fd_, length)) {
        position_ += length;
        extent_ = std::max(extent_, position_);
        return true;
    }
    return settle(errno);
}

bool DumpOutputFile::settle(int err)
{
    // Wherever a failed write stopped, the position is the file's own.
    off_t at = ::lseek(fd_, 0, SEEK_CUR);
    // On a pipe lseek fails and the counted position is kept.
    if (at >= 0) position_ = uint64_t(at);
    extent_ = std::max(extent_, position_);
    return fail(err);
}

bool DumpOutputFile::Place(uint64_t offset, ByteView data)
{
    // Bytes before the position are already written in sequence and must not be overwritten.
    if (!canPlace() || offset < position_) return false;
    size_t done = 0;
    while (done < data.size()) {
        // pwrite leaves the descriptor's own offset alone, so sequential writes go on from
        // position_.
        ssize_t n = ::pwrite(fd_, data.data() + done, data.size() - done, off_t(offset + done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += size_t(n);
    }
    extent_ = std::max(extent_, offset + done);
    return true;
}

// The caller must have placed these bytes already; this is not checked.
bool DumpOutputFile::Skip(size_t length)
{
    if (fd_ < 0) return fail(EBADF);
    WriteDmpcnvLog("Write %s, WriteSize=0x%08X", name_.c_str(), unsigned(length));
    // The descriptor has to move along with position_, because Write and CopyFrom continue from
    // its offset.
    if (::lseek(fd_, off_t(position_ + length), SEEK_SET) < 0) return fail(errno);
    position_ += length;
    return true;
}

bool DumpOutputFile::Truncate()
{
    if (fd_ < 0) return true;
    if (::ftruncate(fd_, 0) != 0 || ::lseek(fd_, 0, SEEK_SET) != 0) {
        // Not a regular file (a device, a pipe): it cannot start again.
        if (errno != EINVAL && errno != ESPIPE) return fail(errno);
    }
    position_ = extent_ = 0;
    WriteDmpcnvLog("Rewind %s", name_.c_str());
    return true;
}

// Closing twice is harmless: the second call finds no descriptor and returns true. The first error
// is the one reported, and the descriptor is closed even when the cut fails.
bool DumpOutputFile::Close()
{
    if (fd_ < 0) return true;
    int err = 0;
    // Placed bytes whose turn never came.
    if (extent_ > position_ && ::ftruncate(fd_, off_t(position_)) != 0) err = errno;
    if (::close(fd_) != 0 && errno != EINTR && err == 0) err = errno;
    // Cleared even after a failed close, so the number, which the system may hand out again, is
    // not closed twice.
    fd_ = -1;
    WriteDmpcnvLog("Close %s", name_.c_str());
    return err == 0 || fail(err);
}

} // namespace dmpcnv
