/*
 * Starts the tool in a child process with its own installation folder and a controlled
 * environment, and collects its exit status, signal and output. A Tekvorn object keeps its folders
 * across runs, so a session stored by a login is there for the next command, and it deletes them
 * at the end. It also gathers the output of its runs, which everythingSeen() joins with the ring
 * log and session file for leak checks.
 */
#include "tests/tekvorn_net/harness.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace tknet {

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool exists(const std::string& path)
{
    struct stat st;
    // lstat does not follow links, so a symbolic link whose target is gone still counts as
    // existing.
    return lstat(path.c_str(), &st) == 0;
}

std::vector<std::string> listDir(const std::string& path)
{
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path)) names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting lets tests compare the result with a fixed list.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> loginWords(uint16_t port, const std::string& host)
{
    return {"-login", "admin", kPassword, "-servername", host, "-port", std::to_string(port)};
}

std::string expectedPost(const std::string& host, const std::string& body)
{
    // The comparison is byte for byte, so header order and spacing count. A body of "act=login"
    // gives Content-Length: 9.
    return "POST /sanproject/tekvorn HTTP/1.0\r\n"
           "Accept: text/plain, text/error, text/sessionid, application/octet-stream\r\n"
           "Accept-Language: en\r\n"
           "Accept-Encoding: tgz, deflate\r\n"
           "User-Agent: KTB-CLI/01-02-03/12 (uniquely product for KTB)\r\n"
           "Host: " +
           host +
           "\r\n"
           "Connection: Keep-Alive\r\n"
           "Content-Type:application/x-www-form-urlencoded\r\n"
           "Content-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

Tekvorn::Tekvorn()
{
    std::string tmpl = (std::filesystem::temp_directory_path() / "tekvorn-net-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    root_ = tmpl;
    install_ = root_ + "/install/";
    target_ = root_ + "/target";
    if (install_.rfind("/TEKVORN", 0) == 0) throw std::runtime_error("never the real installation folder");
    std::filesystem::create_directories(install_);
    std::filesystem::create_directories(target_);
}

Tekvorn::~Tekvorn()
{
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
}

std::string Tekvorn::ringLog() const
{
    return readFile(install_ + "log/tekvorn.log");
}
std::string Tekvorn::sessionFile() const
{
    return readFile(install_ + "tekvorncer");
}
std::string Tekvorn::everythingSeen() const
{
    return seen_ + ringLog() + sessionFile();
}

RunResult Tekvorn::run(const std::vector<std::string>& words, const std::map<std::string, std::string>& extra)
{
    const std::string outPath = root_ + "/out.txt", errPath = root_ + "/err.txt";
    std::map<std::string, std::string> env = {
        {"PATH", "/usr/bin:/bin"},
        {"SSL_CERT_FILE", loopback::TestPki::instance().caFile()},
        {"SSL_CERT_DIR", loopback::TestPki::instance().emptyDir()},
    };
    // Later writes win: extra overrides baseEnv, which overrides the defaults, and the settings
    // below override all three.
    for (const auto& [k, v] : baseEnv) env[k] = v;
    for (const auto& [k, v] : extra) env[k] = v;

    env["TEKVORN_TEST_INSTALL_DIR"] = install_;
    env["TKNET_WAIT_MS"] = std::to_string(waitMs);
    env["TKNET_CONSOLE"] = std::to_string(console);
    env["TKNET_NOW_OFFSET"] = std::to_string(nowOffset);
    std::vector<std::string> envText;
    for (const auto& [k, v] : env)
        if (!v.empty()) envText.push_back(k + "=" + v);
    // All strings and pointers are built before fork, because the test process may have server
    // threads running and the child should then make only simple system calls until execve.
    std::vector<char*> envp;
    for (std::string& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> args = {TKNET_RUNNER};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    // A fresh process, as a shell starts it: SIGPIPE at its default, nothing inherited
    // from the test's threads.
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork");
    if (pid == 0) {
        int out = open(stdoutPath.empty() ? outPath.c_str() : stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(out, 1);
        dup2(err, 2);
        signal(SIGPIPE, SIG_DFL);
        execve(argv[0], argv.data(), envp.data());
        // Reached when execve fails. _exit skips the exit handlers and stream buffers copied from
        // the parent.
        _exit(126);
    }
    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    // Polling without blocking allows a limit of 60 seconds. A child past it is killed and then
    // reaped, so the result carries SIGKILL in signal and keeps status at -1.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    RunResult r;
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    // A redirected stdout is not read back, since its path may be a device such as /dev/full.
    r.out = stdoutPath.empty() ? readFile(outPath) : std::string();
    r.err = readFile(errPath);
    // The text is added up over runs, so a leak in an early run is still found at the end.
    seen_ += r.out + r.err;
    return r;
}

} // namespace tknet
