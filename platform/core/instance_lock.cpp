#include "platform/core/instance_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

std::string lockPath(const std::string& name, const std::string& folder)
{
    if (!folder.empty()) return folder + (folder.back() == '/' ? "" : "/") + name + ".lock";
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/" + name + ".lock";
    // A shared folder: the user id keeps users apart.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = (tmp && *tmp) ? tmp : "/tmp";
    return base + "/" + name + "-" + std::to_string(getuid()) + ".lock";
}

} // namespace

InstanceLock::InstanceLock(std::string name, std::string folder) : path_(lockPath(name, folder)) {}

InstanceLock::~InstanceLock()
{
    release();
}

InstanceLock::Result InstanceLock::acquire()
{
    if (fd_ >= 0) return Result::acquired;
    // No links followed and the file must be ours: another user's file in a
    // shared folder must not decide whether we may run.
    int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return Result::failed;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        ::close(fd);
        return Result::failed;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int err = errno;
        ::close(fd);
        return err == EWOULDBLOCK ? Result::alreadyHeld : Result::failed;
    }
    fd_ = fd;
    return Result::acquired;
}

void InstanceLock::release()
{
    if (fd_ < 0) return;
    // The file stays: removing it would let a third copy lock a new file
    // while a second one still waits on the old one.
    flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
}

} // namespace platform
