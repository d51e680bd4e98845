/*
 * Reads and writes whole files through raw descriptors and reports failures through errno or a
 * stored copy of it. ReplacingFile collects data in a temporary file, then flushes, closes and
 * renames it, in that order, so the target's name leads to either the old content or the complete
 * new one. Folder removal works through open folder descriptors rather than rebuilt paths, going
 * down one level per recursive call. Since cleanup calls can overwrite errno, it is saved before
 * them wherever the caller needs it.
 */
#include "platform/core/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace platform {

namespace {

constexpr std::size_t READ_CHUNK = 64 * 1024;
constexpr int NAME_TRIES = 100;
constexpr const char* TEMP_PREFIX = ".nelk-";

// Six characters for a temporary name; getrandom may be missing in a
// sandbox, a counter and the clock keep names apart then (O_EXCL decides).
std::string randomSuffix()
{
    static constexpr char CHARS[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::atomic<unsigned long long> counter{0};
    unsigned long long bits = 0;
    // GRND_NONBLOCK makes the call fail rather than wait while the system's random pool is not
    // ready; a short result counts as failure too.
    if (::getrandom(&bits, sizeof bits, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bits)) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        bits = static_cast<unsigned long long>(now) ^ (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull) ^
               static_cast<unsigned long long>(::getpid());
    }
    std::string s(6, ' ');
    for (char& c : s) {
        // Takes the number apart in base 62, one character per digit.
        c = CHARS[bits % (sizeof CHARS - 1)];
        bits /= sizeof CHARS - 1;
    }
    return s;
}

std::string folderOf(const std::string& path)
{
    const std::size_t cut = path.rfind('/');
    // Keeps the slash, so a name can be appended directly: "a/b.txt" gives "a/", and "b.txt" gives
    // an empty string, meaning the current folder.
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

bool removeContents(int dirFd)
{
    // closedir() also closes the descriptor given to fdopendir(), so the listing gets a duplicate
    // and dirFd stays usable for the calls below.
    const int listFd = ::dup(dirFd);
    if (listFd < 0) return false;
    DIR* dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return false;
    }
    // All names are gathered before anything is deleted, because removing entries during a
    // readdir() pass can change what it returns.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
    }
    ::closedir(dir);
    bool all = true;
    int firstError = 0;
    for (const std::string& name : names) {
        // Without AT_REMOVEDIR this removes files and links but not folders; whatever it refuses
        // is tried as a folder next.
        if (::unlinkat(dirFd, name.c_str(), 0) == 0) continue;
        // O_NOFOLLOW: a link put in place of a folder is not entered.
        const int child = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        bool removed = false;
        if (child >= 0) {
            // The result can be ignored: anything left inside makes the removal of this folder
            // fail, and that is what gets reported.
            removeContents(child);
            ::close(child);
            removed = ::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) == 0;
        }
        // An entry that vanished in the meantime counts as removed. Otherwise the loop goes on to
        // delete as much as it can, keeping the first error for the caller.
        if (!removed && errno != ENOENT) {
            if (all) firstError = errno;
            all = false;
        }
    }
    if (!all) errno = firstError;
    return all;
}

} // namespace

bool writeAll(int fd, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // Without this exit, a write that makes no progress would repeat forever.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

ssize_t readUpTo(int fd, void* data, std::size_t size)
{
    char* p = static_cast<char*>(data);
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::read(fd, p + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        // Bytes already read in this call are not reported: an error always gives -1, never a
        // partial count.
        if (n < 0) return -1;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    return static_cast<ssize_t>(got);
}

int openRegularFile(const std::string& path, int extraFlags)
{
    // Not blocking while it opens: opening a FIFO waits for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | extraFlags);
    if (fd < 0) return -1;
    struct stat st {};
    const bool stated = ::fstat(fd, &st) == 0;
    if (!stated || !S_ISREG(st.st_mode)) {
        // Chosen before close(), which may change errno.
        const int error = !stated ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    // The flag was needed only for opening; later reads should wait for data as usual.
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

WholeFile readWholeFile(const std::string& path, std::size_t maxSize)
{
    WholeFile file;
    const int fd = openRegularFile(path);
    if (fd < 0) {
        file.status = WholeFile::Status::CannotOpen;
        file.error = errno;
        return file;
    }
    // One byte beyond the cap tells a file of exactly maxSize bytes from a longer one.
    for (;;) {
        // With maxSize 10 the first pass asks for 11 bytes: a file of 10 returns 10 and ends the
        // loop as read, while one of 11 exceeds the cap. The subtraction cannot wrap, because a
        // size above maxSize has already left the loop.
        const std::size_t room = maxSize - file.bytes.size() + 1;
        const std::size_t want = room < READ_CHUNK ? room : READ_CHUNK;
        const std::size_t at = file.bytes.size();
        file.bytes.resize(at + want);
        const ssize_t n = readUpTo(fd, file.bytes.data() + at, want);
        if (n < 0) {
            file.status = WholeFile::Status::Failed;
            file.error = errno;
            file.bytes.clear();
            break;
        }
        file.bytes.resize(at + static_cast<std::size_t>(n));
        if (file.bytes.size() > maxSize) {
            file.status = WholeFile::Status::TooLarge;
            file.error = EFBIG;
            file.bytes.clear();
            break;
        }
        // readUpTo() comes back short only at the end of the file. A file that exactly fills a
        // chunk needs one more pass, which reads nothing.
        if (static_cast<std::size_t>(n) < want) break;
    }
    ::close(fd);
    return file;
}

ReplacingFile::ReplacingFile(std::string target, mode_t mode) : target_(std::move(target))
{
    // Named for no part of the target: the target's own name may be as long as names go.
    const std::string base = folderOf(target_) + TEMP_PREFIX;
    for (int i = 0; i < NAME_TRIES; ++i) {
        std::string temp = base + randomSuffix();
        // O_EXCL refuses a name already in use, links included, so no existing file is opened or
        // overwritten; only that refusal leads to another try.
        fd_ = ::open(temp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd_ >= 0) {
            temp_ = std::move(temp);
            return;
        }
        if (errno != EEXIST) break;
    }
    // Must not be zero, since ok() would then report a file that was never created.
    error_ = errno ? errno : EEXIST;
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0) ::close(fd_);
    // Also covers a failed write, flush or rename: the temporary file goes unless commit()
    // succeeded. An empty temp_ means none was created.
    if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

bool ReplacingFile::write(std::string_view data)
{
    // After the first failure nothing more is written, and error_ keeps the original cause.
    if (!ok()) return false;
    if (fd_ < 0) {
        error_ = EBADF;
        return false;
    }
    if (!writeAll(fd_, data)) error_ = errno;
    return ok();
}

void ReplacingFile::fail(int error)
{
    // The first failure wins; a caller passing 0 still marks the file as failed, with EIO.
    if (ok()) error_ = error ? error : EIO;
}

bool ReplacingFile::finish()
{
    // Makes repeated calls harmless: once closed, the answer is true if the file was created and
    // nothing failed. commit() relies on this when finish() was called beforehand.
    if (fd_ < 0 || !ok()) return ok() && !temp_.empty();
    if (::fsync(fd_) != 0) error_ = errno;
    // close() can report a delayed write error, so it counts as well, but it does not replace an
    // error from fsync(). The descriptor is forgotten in both cases, so that the destructor does
    // not close it again.
    if (::close(fd_) != 0 && ok()) error_ = errno;
    fd_ = -1;
    return ok();
}

bool ReplacingFile::commit()
{
    if (committed_) return true;
    if (!finish()) return false;
    // Replacing in one step works because the temporary file lies in the target's own folder;
    // rename() cannot cross filesystems.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        return false;
    }
    committed_ = true;
    // The rename itself reaches the disk with the folder; the new file is in place either way.
    const std::string folder = folderOf(target_);
    const int dirFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

int replaceFile(const std::string& target, std::string_view bytes, mode_t mode)
{
    ReplacingFile file(target, mode);
    if (file.write(bytes) && file.commit()) return 0;
    // On this path the destructor removes the temporary file as the function returns.
    return file.error();
}

TempFolder::TempFolder(const std::string& prefix, std::string base)
{
    if (base.empty()) {
        // The error_code form reports an unusable temporary folder here instead of throwing.
        std::error_code ec;
        base = std::filesystem::temp_directory_path(ec).string();
        if (ec || base.empty()) base = "/tmp";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string templ = base + "/" + prefix + "XXXXXX";
    // mkdtemp() replaces the six X characters in this very buffer, so templ holds the real name
    // afterwards.
    if (!::mkdtemp(templ.data())) {
        error_ = errno;
        return;
    }
    // Set only on success: made() and the destructor both take an empty path to mean that there is
    // no folder to remove.
    path_ = templ + "/";
}

TempFolder::~TempFolder()
{
    if (!path_.empty()) removeTree(path_);
}

bool removeTree(const std::string& folder)
{
    // Without a trailing '/', which would make the system follow a link in the last place.
    std::string path = folder;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // A folder that does not exist counts as removed. A link in its place is refused by O_NOFOLLOW
    // and stays.
    if (fd < 0) return errno == ENOENT;
    const bool contents = removeContents(fd);
    const int err = errno;
    ::close(fd);
    if (::rmdir(path.c_str()) == 0) return contents;
    // The earlier error explains why the folder is not empty, so it is restored over the one from
    // rmdir().
    if (!contents) errno = err;
    return false;
}

} // namespace platform
