// Downloads of 64 MiB and 512 MiB from one loopback server, over HTTP and HTTPS,
// with tekvorn, with curl and with a plain reading client (the raw loopback
// copy: the limit of any client) in one run, each round rotating which goes
// first. The server sends the bytes from a file (sendfile on a plain line), so
// the client's work is what differs. Rows for the bench table: the median over
// the rounds of the per-round ratios of throughput (tekvorn against curl and
// against the raw copy) and of CPU time (tekvorn against curl).
//
// usage: download_bench RUNNER RESULTS [rounds, at least 5]
#include "bench/results.h"
#include "tests/servers/loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A status of 0 is the only one main accepts. -1 stands for a child that did not exit by itself,
// and main's tekvorn and curl runs set -2 when the stored file has the wrong hash.
struct Sample {
    double seconds = 0;
    double cpu = 0; // user + system of the client process
    int status = -1;
};

// The child's wall time since start, its CPU time and its exit status.
Sample waitFor(pid_t pid, std::chrono::steady_clock::time_point start)
{
    int status = 0;
    rusage ru{};
    // wait4 reports the usage of this one child, where getrusage(RUSAGE_CHILDREN) would add up
    // every child waited for so far.
    wait4(pid, &status, 0, &ru);
    Sample s;
    s.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Each timeval is whole seconds plus microseconds: 1 s and 250000 us add 1.25.
    s.cpu = ru.ru_utime.tv_sec + ru.ru_utime.tv_usec / 1e6 + ru.ru_stime.tv_sec + ru.ru_stime.tv_usec / 1e6;
    s.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return s;
}

// Runs one client to its end. args[0] must be a full path, since execve does not search PATH, and
// env is the client's whole environment: nothing is inherited from the benchmark.
Sample runClient(const std::vector<std::string>& args, const std::vector<std::string>& env)
{
    // execve takes pointers to writable characters, so it gets copies. argv and envp point into a
    // and e, which must not change after the loops below.
    std::vector<std::string> a = args, e = env;
    std::vector<char*> argv, envp;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    for (auto& s : e) envp.push_back(s.data());
    envp.push_back(nullptr);
    // The clock starts before fork, so the time a user waits for process start and exit counts
    // too.
    auto start = std::chrono::steady_clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        // Standard output is dropped, while standard error stays open to show a client's own
        // messages.
        dup2(null, 1);
        execve(argv[0], argv.data(), envp.data());
        // Reached only when execve fails. _exit leaves the stdio buffers copied from the parent
        // unflushed, and 126 comes back as the sample's status.
        _exit(126);
    }
    return waitFor(pid, start);
}

// The raw loopback copy: a child process that sends the request and reads the
// reply into one buffer until the server closes, keeping nothing, or writing
// each piece read to the file `keep` when one is named (what no client that
// stores the download can beat); its status is 0 when at least `least` bytes came.
Sample rawCopy(uint16_t port, const std::string& request, uint64_t least, const std::string& keep = {})
{
    auto start = std::chrono::steady_clock::now();
    // The child runs on without an exec, so its time holds no program loading. Each step that can
    // fail has its own exit code, which main prints.
    pid_t pid = fork();
    if (pid == 0) {
        int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) _exit(3);
        // MSG_NOSIGNAL turns a closed connection into an error return instead of a SIGPIPE, so the
        // child still reports 4. A partly sent request counts as a failure.
        if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) _exit(4);
        const int out = keep.empty() ? -1 : open(keep.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (!keep.empty() && out < 0) _exit(7);
        static char buf[256 * 1024];
        uint64_t got = 0;
        // A read of 0 is the server closing the line, the only end of the reply this loop knows;
        // it does not parse Content-Length.
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
            if (n < 0) _exit(5);
            if (out >= 0 && write(out, buf, static_cast<std::size_t>(n)) != n) _exit(8);
            got += static_cast<uint64_t>(n);
        }
        if (out >= 0 && close(out) != 0) _exit(8);
        // got counts the reply's headers as well as its body, so it is compared as a lower bound
        // and not for equality.
        _exit(got >= least ? 0 : 6);
    }
    return waitFor(pid, start);
}

// Writes the download's bytes into a file once; false when it could not.
bool writePattern(const std::string& path, uint64_t seed, uint64_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    loopback::Pattern pattern(seed);
    std::vector<unsigned char> chunk(1 << 20);
    bool ok = true;
    for (uint64_t left = size; ok && left > 0;) {
        // The last piece may be shorter than the 1 MiB chunk; a size of 64 MiB takes 64 full ones.
        const std::size_t n = static_cast<std::size_t>(std::min<uint64_t>(left, chunk.size()));
        pattern.fill(chunk.data(), n);
        ok = std::fwrite(chunk.data(), 1, n, f) == n;
        left -= n;
    }
    // fclose stands first so that the file is closed even after a failed write, and its own result
    // catches an error in flushing the last bytes.
    return std::fclose(f) == 0 && ok;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

// Returns 2 when the setup fails, 1 when a login, a round or the writing of the rows fails, else
// 0. A missed goal shows in the rows but does not change the exit status.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s RUNNER RESULTS [rounds]\n", argv[0]);
        return 2;
    }
    const std::string runner = argv[1];
    // Built ahead of the checks below, so that a run stopped by one of them has already removed
    // the rows of an older run.
    bench::Results results(argv[2], "tekvorn");
    // Fewer than 5 rounds are raised to 5, and so is text that atoi reads as 0.
    const int rounds = std::max(5, argc > 3 ? std::atoi(argv[3]) : 5);
    const std::string curl = "/usr/bin/curl";
    if (access(curl.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "curl is missing (tools/setup-debian.sh bench installs it)\n");
        return 2;
    }
    std::string tmpl = (std::filesystem::temp_directory_path() / "tekvorn-bench-XXXXXX").string();
    // mkdtemp replaces the X's in tmpl itself, so root may be derived from it only after this
    // call.
    if (!mkdtemp(tmpl.data())) return 2;
    const std::string root = tmpl, install = root + "/install/", target = root + "/target";
    std::filesystem::create_directories(install);
    std::filesystem::create_directories(target);
    const auto& pki = loopback::TestPki::instance();

    // The vector sets the order of the runs, small size first; the map, which would sort r512
    // before r64, only serves the handler's lookup.
    const std::vector<std::pair<std::string, uint64_t>> order = {{"r64", 64ull << 20}, {"r512", 512ull << 20}};
    const std::map<std::string, uint64_t> sizes(order.begin(), order.end());
    const auto bodyFile = [&root](const std::string& report) { return root + "/" + report + ".served"; };
    // The bodies are on disk before the first timed run, so no round pays for making them. The
    // seed 3 must match the one used for the expected hash.
    for (const auto& [report, size] : order)
        if (!writePattern(bodyFile(report), 3, size)) {
            std::fprintf(stderr, "could not write %s\n", bodyFile(report).c_str());
            return 2;
        }
    struct Proto {
        const char* name;
        bool tls;
        std::unique_ptr<loopback::MgmtServer> server;
    };
    std::vector<Proto> protos;
    // HTTP has to stay at index 0: the raw copies take their port from protos[0].
    protos.push_back({"HTTP", false, nullptr});
    protos.push_back({"HTTPS", true, nullptr});
    for (Proto& p : protos) {
        loopback::ServerOptions o;
        o.tls = p.tls;
        o.lifetime = std::chrono::seconds(1800);
        p.server = std::make_unique<loopback::MgmtServer>(o);
        loopback::MgmtServer* server = p.server.get();
        // The handler keeps references to sizes and bodyFile. Both are declared before protos and
        // so outlive the servers that call it.
        server->setHandler([server, &sizes, &bodyFile](const loopback::Request& req) {
            auto act = req.form.find("act");
            auto report = req.form.find("report");
            if (act != req.form.end() && act->second == "download" && report != req.form.end() &&
                sizes.count(report->second)) {
                // The reply is set up for the report's name and size, then pointed at the prepared
                // file in place of a generated pattern.
                loopback::Reply r = loopback::Reply::download(report->second + ".bin", sizes.at(report->second), 3);
                r.patternSize = 0;
                r.bodyFile = bodyFile(report->second);
                r.pieceSize = 256 * 1024;
                return r;
            }
            // Whatever is not a download of a known report, the login included, gets the server's
            // standard answer.
            return server->protocolReply(req);
        });
    }

    auto toolEnv = [&](const Proto& p, int console) {
        std::vector<std::string> env = {"PATH=/usr/bin:/bin", "SSL_CERT_FILE=" + pki.caFile(),
                                        "SSL_CERT_DIR=" + pki.emptyDir(), "TEKVORN_TEST_INSTALL_DIR=" + install,
                                        "TKNET_CONSOLE=" + std::to_string(console)};
        if (!p.tls) env.push_back("TEKVORN_PROTOCOL=HTTP");
        return env;
    };
    // One session per protocol, each its own shell, kept alive by every tekvorn run.
    for (std::size_t i = 0; i < protos.size(); ++i) {
        // The console number ties a login to its downloads: 7000 for HTTP and 7001 for HTTPS,
        // repeated in the tekvorn runs below. The port is given here only.
        Sample login = runClient({runner, "-login", "bench", "Bench0pw", "-servername", "127.0.0.1", "-port",
                                  std::to_string(protos[i].server->port())},
                                 toolEnv(protos[i], 7000 + static_cast<int>(i)));
        if (login.status != 0) {
            std::fprintf(stderr, "login over %s failed (%d)\n", protos[i].name, login.status);
            return 1;
        }
    }

    bool allOk = true;
    for (const auto& [report, size] : order) {
        const std::string want = loopback::patternSha256Hex(3, size);
        for (std::size_t i = 0; i < protos.size(); ++i) {
            const Proto& p = protos[i];
            const std::string url = std::string(p.tls ? "https" : "http") +
                                    "://127.0.0.1:" + std::to_string(p.server->port()) + "/sanproject/tekvorn";
            // The servers above keep the default session id, so curl and the raw copy can send it
            // without a login.
            const std::string sid = loopback::ServerOptions{}.sessionId;
            auto tekvorn = [&](int round) {
                Sample a = runClient({runner, "download", "report", "-report", report, "-targetfolder", target,
                                      "-servername", "127.0.0.1"},
                                     toolEnv(p, 7000 + static_cast<int>(i)));
                const std::string file = target + "/" + report + ".bin";
                // Only round 0 is hashed, after the sample is taken, so the check adds nothing to
                // the measured time.
                if (a.status == 0 && round == 0 && loopback::fileSha256Hex(file) != want) a.status = -2;
                // Removing the file makes each round create it anew instead of overwriting an old
                // one.
                std::filesystem::remove(file);
                return a;
            };
            auto curlRun = [&](int round) {
                const std::string file = target + "/curl.bin";
                // The form fields are those of the raw request below, so both ask the handler for
                // the same body.
                Sample b = runClient({curl, "--http1.0", "-sS", "-o", file, "--cacert", pki.caFile(), "--data",
                                      "GlobalSessionID=" + sid + "&act=download&obj=report&report=" + report, url},
                                     {"PATH=/usr/bin:/bin"});
                if (b.status == 0 && round == 0 && loopback::fileSha256Hex(file) != want) b.status = -2;
                std::filesystem::remove(file);
                return b;
            };
            // The raw copy always runs over the plain line: the limit of any client.
            const std::string form = "GlobalSessionID=" + sid + "&act=download&obj=report&report=" + report;
            const std::string request = "POST /sanproject/tekvorn HTTP/1.0\r\nHost: 127.0.0.1\r\n"
                                        "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                        std::to_string(form.size()) + "\r\n\r\n" + form;
            const uint16_t plainPort = protos[0].server->port();
            // Nothing is stored here, so the byte count is the only check on this run.
            auto rawRun = [&](int) { return rawCopy(plainPort, request, size); };
            auto rawFileRun = [&](int) {
                const std::string file = target + "/raw.bin";
                Sample d = rawCopy(plainPort, request, size, file);
                std::filesystem::remove(file);
                return d;
            };
            // A good round adds one value to each list, so the size of throughput counts the good
            // rounds for all five.
            std::vector<double> throughput, cpu, raw, rawFile, storing;
            Sample tk{}, cu{}, rw{}, rf{};
            for (int round = 0; round < rounds; ++round) {
                // Round 0 runs tekvorn, curl, raw copy, raw copy into a file; round 1 starts with
                // curl and ends with tekvorn.
                Sample a, b, c, d;
                // Each of the four goes first in turn.
                for (int k = 0; k < 4; ++k) switch ((round + k) % 4) {
                    case 0: a = tekvorn(round); break;
                    case 1: b = curlRun(round); break;
                    case 2: c = rawRun(round); break;
                    default: d = rawFileRun(round);
                    }
                // One failure drops the whole round, because each ratio pairs runs of the same
                // round. The other rounds still run, but the exit status will be 1.
                if (a.status != 0 || b.status != 0 || c.status != 0 || d.status != 0) {
                    std::fprintf(stderr, "%s %s: download failed (tekvorn %d, curl %d, raw copy %d, into a file %d)\n",
                                 p.name, report.c_str(), a.status, b.status, c.status, d.status);
                    allOk = false;
                    continue;
                }
                // The sizes are equal, so the throughput ratio is the inverse ratio of the times:
                // curl 0.5 s and tekvorn 0.4 s give 1.25, and above 1 tekvorn is faster.
                throughput.push_back(b.seconds / a.seconds);
                raw.push_back(c.seconds / a.seconds);
                rawFile.push_back(d.seconds / a.seconds);
                storing.push_back(c.seconds / d.seconds);
                rf.seconds += d.seconds;
                // CPU time is divided the other way round, so here a value below 1 favours
                // tekvorn.
                cpu.push_back(a.cpu / b.cpu);
                tk.seconds += a.seconds;
                tk.cpu += a.cpu;
                cu.seconds += b.seconds;
                cu.cpu += b.cpu;
                rw.seconds += c.seconds;
            }
            if (throughput.empty()) continue;
            const double n = static_cast<double>(throughput.size());
            // All the MiB of the good rounds together: 5 rounds of 64 MiB make 320, and 2 s in
            // total would print as 160 MB/s. This mean weighs slow rounds more than the median
            // ratio does, so the two can differ.
            const double mb = static_cast<double>(size) * n / (1 << 20);
            const std::string name = std::string(p.name) + ", " + std::to_string(size >> 20) + " MiB download";
            char detail[400];
            std::snprintf(detail, sizeof detail, "tekvorn %.0f MB/s, curl %.0f MB/s (mean); median of %d rounds",
                          mb / tk.seconds, mb / cu.seconds, int(n));
            results.row(name, "throughput vs curl", median(throughput), ">= 1.0", detail);
            // A client must store what it downloads: the raw copy into a file bounds it.
            const std::string miss = p.tls ? std::string() : bench::Results::miss(median(raw), 0.8, false);
            // On the plain line a median of 0.6 adds "short of the goal by 0.20 (25 %)" and the
            // note on the bound; over TLS miss is empty and neither appears.
            std::snprintf(detail, sizeof detail,
                          "tekvorn %.0f MB/s, plain-line raw copy %.0f MB/s (mean); median of %d rounds%s%s%s",
                          mb / tk.seconds, mb / rw.seconds, int(n), miss.empty() ? "" : "; ", miss.c_str(),
                          miss.empty() ? ""
                                       : "; bound: a client that stores the bytes reaches at most the raw "
                                         "copy into a file, below");
            results.row(name, "throughput vs raw copy", median(raw), p.tls ? "(TLS: no goal)" : ">= 0.8", detail);
            std::snprintf(detail, sizeof detail, "raw copy into a file %.0f MB/s, raw copy %.0f MB/s (mean)",
                          mb / rf.seconds, mb / rw.seconds);
            results.row(name, "raw copy into a file vs raw copy", median(storing), "(the bound of any storing client)",
                        detail);
            std::snprintf(detail, sizeof detail,
                          "tekvorn %.0f MB/s, plain-line raw copy into a file %.0f MB/s (mean); median of %d rounds",
                          mb / tk.seconds, mb / rf.seconds, int(n));
            results.row(name, "throughput vs raw copy into a file", median(rawFile), "(the floor of storing)", detail);
            std::snprintf(detail, sizeof detail, "tekvorn %.3f s, curl %.3f s (mean); median of %d rounds", tk.cpu / n,
                          cu.cpu / n, int(n));
            results.row(name, "CPU vs curl", median(cpu), "<= 1.0", detail);
        }
    }
    // With an error code, a failed clean-up does not throw and so cannot stop the rows from being
    // written.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    // close() comes first so that the rows of the good cases are written even when allOk is false.
    return results.close() && allOk ? 0 : 1;
}
