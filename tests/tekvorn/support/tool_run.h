// Test support for tekvorn: a temporary installation folder, runs of the test build of the
// program in a clean environment, readers for the ring log and the session file.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace tektest {

// A fresh installation folder under the system's temporary folder, removed afterwards.
class InstallDir {
public:
    InstallDir();
    ~InstallDir();
    InstallDir(const InstallDir&) = delete;
    InstallDir& operator=(const InstallDir&) = delete;
    const std::string& path() const { return path_; } // with a trailing '/'
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

struct RunResult {
    int status = -1; // exit status, or -1 when the process did not exit normally
    std::string out;
    std::string err;
};

// Runs the test build of tekvorn with exactly these environment variables (plus its
// installation folder), stdin from /dev/null; with closeStdout, standard output closed.
RunResult runTool(const InstallDir& dir, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env = {}, bool closeStdout = false);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& data);

// The ring log: its index line and its rows (trailing spaces removed).
struct RingLog {
    std::string index;
    std::vector<std::string> rows;
    std::size_t size = 0;
    bool wellFormed = false; // every line 255 characters and a newline
};
RingLog readRingLog(const std::string& path);

// Every row text of the ring log in the order they were written (oldest first).
std::vector<std::string> ringLogLines(const std::string& path);

} // namespace tektest
