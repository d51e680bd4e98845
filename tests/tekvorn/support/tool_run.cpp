/*
 * Runs the test program as a child process and reads back what it left behind. InstallDir supplies
 * the folder that runTool passes to the child through the environment, and runTool gathers both
 * output streams and the exit status. The ring log readers then split the log file in that folder
 * into fixed lines of 256 bytes and put its rows into the order of writing.
 */
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace tektest {

InstallDir::InstallDir()
{
    std::string tmpl = (fs::temp_directory_path() / "tekvorn-test-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so tmpl holds the real folder name afterwards.
    if (mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl + "/";
    // Never the real installation folder.
    if (path_.rfind("/TEKVORN", 0) == 0) throw std::runtime_error("test folder under /TEKVORN");
}

InstallDir::~InstallDir()
{
    std::error_code ec;
    // Owner permissions come back first, as a folder without them could not be emptied. The
    // error_code overloads keep the destructor from throwing.
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

RunResult runTool(const InstallDir& dir, const std::vector<std::string>& args,
                  const std::map<std::string, std::string>& env, bool closeStdout)
{
    std::vector<std::string> envs;
    envs.push_back("TEKVORN_TEST_INSTALL_DIR=" + dir.path());
    for (const auto& [k, v] : env) envs.push_back(k + "=" + v);
    // The sanitizers must not add output of their own.
    envs.push_back("ASAN_OPTIONS=detect_leaks=0");
    // The pointers refer to strings inside envs, so envs must not grow from here on.
    std::vector<char*> envp;
    for (auto& e : envs) envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<std::string> argvs{TEKVORN_TESTBIN};
    argvs.insert(argvs.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvs) argv.push_back(a.data());
    argv.push_back(nullptr);

    int outp[2], errp[2];
    // Close-on-exec keeps the pipe ends out of the child, apart from the copies that dup2 makes at
    // 1 and 2.
    if (pipe2(outp, O_CLOEXEC) != 0 || pipe2(errp, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    if (closeStdout)
        posix_spawn_file_actions_addclose(&fa, 1);
    else
        posix_spawn_file_actions_adddup2(&fa, outp[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errp[1], 2);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    // The parent must drop its write ends, or its reads would not see end of file when the child
    // exits.
    close(outp[1]);
    close(errp[1]);
    RunResult r;
    if (rc != 0) {
        close(outp[0]);
        close(errp[0]);
        ADD_FAILURE() << "cannot start " << argv[0];
        return r;
    }
    pollfd fds[2] = {{outp[0], POLLIN, 0}, {errp[0], POLLIN, 0}};
    int open = 2;
    char buf[4096];
    while (open > 0) {
        // Waiting on both pipes at once keeps a child from blocking on one full pipe while the
        // parent reads the other.
        if (poll(fds, 2, 30000) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[i].fd);
                // poll skips negative descriptors, so a finished pipe stays in the array.
                fds[i].fd = -1;
                --open;
            } else {
                (i == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            }
        }
    }
    for (auto& f : fds)
        if (f.fd >= 0) close(f.fd);
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& data)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << data;
}

RingLog readRingLog(const std::string& path)
{
    RingLog log;
    const std::string data = readFile(path);
    log.size = data.size();
    log.wellFormed = data.size() % 256 == 0 && !data.empty();
    for (std::size_t at = 0; at + 256 <= data.size(); at += 256) {
        std::string line = data.substr(at, 256);
        if (line[255] != '\n' || line.find('\n') != 255) log.wellFormed = false;
        line.resize(255);
        // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the row becomes
        // empty.
        line.erase(line.find_last_not_of(' ') + 1);
        if (at == 0)
            log.index = line;
        else
            log.rows.push_back(line);
    }
    return log;
}

std::vector<std::string> ringLogLines(const std::string& path)
{
    const RingLog log = readRingLog(path);
    std::vector<std::string> lines;
    if (log.rows.size() < 2) return lines;
    const std::size_t rows = log.rows.size() - 1; // the last line is never written
    std::size_t next = static_cast<std::size_t>(std::atoi(log.index.c_str()));
    if (next < 1 || next > rows) next = 1;
    // Oldest first: from the row to be written next round to the row before it.
    for (std::size_t k = 0; k < rows; ++k) {
        // With 3 rows and next = 3, the rows visited are 2, 0 and 1.
        const std::size_t row = (next - 1 + k) % rows; // 0-based
        if (!log.rows[row].empty()) lines.push_back(log.rows[row]);
    }
    return lines;
}

} // namespace tektest
