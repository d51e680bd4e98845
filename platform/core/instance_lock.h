#pragma once
// One running copy per user: an exclusive lock on a file in the user's runtime
// folder. The kernel drops the lock when the process ends, however it ends.
#include <string>

namespace platform {

class InstanceLock {
public:
    enum class Result { acquired, alreadyHeld, failed };

    // name: the lock's name, also the lock file's name; folder: where the lock
    // file lives (empty: $XDG_RUNTIME_DIR, else the system's temporary folder
    // with the user id in the file name).
    explicit InstanceLock(std::string name, std::string folder = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    Result acquire();
    void release();
    bool held() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

} // namespace platform
