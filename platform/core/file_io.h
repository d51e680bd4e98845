#pragma once
// Whole reads and writes on descriptors, files replaced in one step, a private
// temporary folder, and a whole-file read with a size cap.
#include <sys/types.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Writes every byte, retrying interrupted and short writes. False with errno
// set when a write fails (EIO when the system writes nothing and says nothing).
bool writeAll(int fd, const void* data, std::size_t size);
inline bool writeAll(int fd, std::string_view data)
{
    return writeAll(fd, data.data(), data.size());
}

// Reads up to size bytes, retrying interrupted and short reads: fewer only at
// the end of the file. The count read, or -1 with errno set.
ssize_t readUpTo(int fd, void* data, std::size_t size);

// Opens a file to read only when it is a regular file: a FIFO, a device or a
// socket named like one would block the reader or never end, so they are
// refused at once. The descriptor (blocking, close-on-exec), or -1 with errno
// set: EISDIR for a folder, EINVAL for anything else that is no regular file.
// extraFlags are added to the open flags (O_NOFOLLOW).
int openRegularFile(const std::string& path, int extraFlags = 0);

struct WholeFile {
    enum class Status {
        Read,       // bytes holds the whole file
        CannotOpen, // the file could not be opened, or is no regular file
        TooLarge,   // the file holds more than the cap
        Failed,     // a read failed
    };
    Status status = Status::Read;
    int error = 0; // errno of a failure (EFBIG when too large)
    std::string bytes;
};

// Reads a whole regular file of at most maxSize bytes; the cap holds for files
// whose size the system does not know in advance too.
WholeFile readWholeFile(const std::string& path, std::size_t maxSize);

// A file written beside its target and renamed over it by commit(). Until
// then, and on every failure, the previous file stays as it was; a file not
// committed is removed. The new file gets `mode` less the umask, applied by
// the kernel as for any new file (no process-wide umask() call). The temporary
// name is short (a fixed prefix and a few random characters), so that a target
// of the longest legal name can be written.
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target, mode_t mode = 0666);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // False once creating or any write has failed; error() says why.
    bool ok() const { return error_ == 0; }
    int error() const { return error_; }
    int fd() const { return fd_; }
    const std::string& target() const { return target_; }
    const std::string& tempPath() const { return temp_; }

    bool write(std::string_view data);
    // Notes a failure of a writer that uses fd() directly.
    void fail(int error);
    // Flushes to the disk and closes the file; commit() does this first.
    bool finish();
    // Renames the finished file over the target.
    bool commit();

private:
    std::string target_;
    std::string temp_;
    int fd_ = -1;
    int error_ = 0;
    bool committed_ = false;
};

// Replaces the file at target with bytes in one step: 0, or the errno of the
// failure, in which case the previous file is untouched.
int replaceFile(const std::string& target, std::string_view bytes, mode_t mode = 0666);

// A folder only this user may enter, made under `base` (empty: the system's
// temporary folder) and named prefix plus six random characters. It is
// removed with everything in it when the object goes, following no link.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix, std::string base = {});
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    bool made() const { return !path_.empty(); }
    int error() const { return error_; }
    // Ends in '/'; empty when the folder could not be made.
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
    int error_ = 0;
};

// Removes a folder and everything in it. Links inside are removed, never
// followed, so nothing outside the folder is touched. False with errno set
// when something could not be removed.
bool removeTree(const std::string& folder);

} // namespace platform
