// Runs tekvorn against the loopback peers: each run is a child process with a
// clean environment, its own installation folder and captured output.
#pragma once

#include "tests/servers/loopback.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace tknet {

// Every test logs in with this password; no log, output or file may show it.
inline const char* kPassword = "Pw0rdXYZq9";

struct RunResult {
    int status = -1; // exit status, -1 when the child did not exit
    int signal = 0;  // the signal that ended it, 0 when it exited
    std::string out, err;
};

class Tekvorn {
public:
    Tekvorn();
    ~Tekvorn();
    Tekvorn(const Tekvorn&) = delete;
    Tekvorn& operator=(const Tekvorn&) = delete;

    // One run with the words after the program name. env adds to (or, with an
    // empty value, leaves out of) the clean environment: PATH, SSL_CERT_FILE
    // and SSL_CERT_DIR naming the test CA.
    RunResult run(const std::vector<std::string>& words, const std::map<std::string, std::string>& env = {});

    int waitMs = 3000;                          // the run's longest wait for a peer
    int console = 4242;                         // the shell the run belongs to
    long long nowOffset = 0;                    // seconds added to the clock
    std::string stdoutPath;                     // where the run's stdout goes; empty: captured
    std::map<std::string, std::string> baseEnv; // added to every run

    const std::string& installDir() const { return install_; }
    const std::string& targetDir() const { return target_; }
    std::string ringLog() const;     // the whole ring-log file
    std::string sessionFile() const; // the whole session file
    // Everything a secret must never reach: outputs of every run, the ring log, the session file.
    std::string everythingSeen() const;

private:
    std::string root_, install_, target_;
    std::string seen_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes);
bool exists(const std::string& path);
std::vector<std::string> listDir(const std::string& path);

// The login words for a server on 127.0.0.1 (or host) at port.
std::vector<std::string> loginWords(uint16_t port, const std::string& host = "127.0.0.1");

// The exact POST the tool sends: head and body.
std::string expectedPost(const std::string& host, const std::string& body);

} // namespace tknet
