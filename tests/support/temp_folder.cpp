#include "tests/support/temp_folder.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "tests/support/files.h"

namespace testing_support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix) : folder_(prefix)
{
    if (!folder_.made())
        throw std::runtime_error("cannot make a temporary folder: " + std::string(std::strerror(folder_.error())));
}

std::string TempFolder::write(const std::string& name, const std::string& bytes) const
{
    writeFile(file(name), bytes);
    return file(name);
}

std::vector<std::string> TempFolder::entries() const
{
    std::vector<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(path(), ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        names.push_back(fs::relative(it->path(), path()).string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testing_support
