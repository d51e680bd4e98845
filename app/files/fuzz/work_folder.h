// A folder of the fuzzer's own under /tmp, removed when the fuzzer ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace files_fuzz {

class WorkFolder {
public:
    explicit WorkFolder(const std::string& prefix)
    {
        std::string templ = "/tmp/" + prefix + "-XXXXXX";
        if (!mkdtemp(templ.data())) std::abort();
        path_ = templ + "/";
    }
    ~WorkFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace files_fuzz
