// A fresh folder under the system's temporary folder, removed with its
// contents when the test ends; path() ends in "/" like the program folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include <stdlib.h>

namespace testing_support {

class TempFolder {
public:
    TempFolder()
    {
        std::string templ = (std::filesystem::temp_directory_path() / "nelk-test-XXXXXX").string();
        if (::mkdtemp(templ.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = templ + "/";
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

    // Writes `text` as the file `name` and returns its path.
    std::string write(const std::string& name, const std::string& text) const
    {
        std::ofstream out(path_ + name, std::ios::binary);
        out << text;
        return path_ + name;
    }

private:
    std::string path_;
};

} // namespace testing_support
