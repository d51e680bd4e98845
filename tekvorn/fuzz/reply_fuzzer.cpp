// Feeds arbitrary bytes to a whole run of tekvorn as what the server sends
// back (status line, header lines, body) and as the session file in place
// before the run. The server is a loopback peer of this process that answers
// every connection with the same bytes, over plain HTTP. Whatever it sends,
// the password of the run reaches no output, log or file, a download lands in
// the target folder only, and nothing else appears beside them.
//
// Input: one byte (bits 0-2: the command; bit 3: the debug log on), a 16-bit
// little-endian length and that many bytes of session file (0xFFFF: none;
// every whole record gets the peer's port), then the reply.
#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_netblocks.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Searched for after the run in everything it left behind, so it must be a text that no message
// holds by chance.
constexpr const char* kPassword = "Pw0rdXYZq9";
constexpr long long kNow = 1800000000;
constexpr int kWaitMs = 2000;

// Aborting is what makes the fuzzer keep the input as a crash.
void fault(const std::string& what)
{
    std::fprintf(stderr, "tekvorn reply fuzzer: %s\n", what.c_str());
    std::abort();
}

// A file that cannot be opened reads as empty; a run need not leave a log or a session file.
std::string readAll(const std::string& path)
{
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return bytes;
    char buf[65536];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes.append(buf, static_cast<std::size_t>(n));
    ::close(fd);
    return bytes;
}

// Mode 0600 matters: QmrDrvCertFile_Open refuses a session file that group or others can access.
void writeAll(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fault("cannot write");
    ::close(fd);
}

// Uses lstat so that a symbolic link is removed itself and its target left alone. A path that does
// not exist is no error.
void removeTree(const std::string& path)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return;
    if (S_ISDIR(st.st_mode)) {
        ::chmod(path.c_str(), 0700);
        if (DIR* d = ::opendir(path.c_str())) {
            std::vector<std::string> names;
            while (const dirent* e = ::readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
            ::closedir(d);
            for (const std::string& n : names) removeTree(path + "/" + n);
        }
        ::rmdir(path.c_str());
    } else {
        ::unlink(path.c_str());
    }
}

// The names in a folder, without "." and "..".
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    if (DIR* d = ::opendir(folder.c_str())) {
        while (const dirent* e = ::readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
        ::closedir(d);
    }
    return names;
}

// The peer: answers each connection with the reply, after reading the request
// (its header block and as much body as it names).
class Peer {
public:
    // Binds port 0, so the system picks a free one and getsockname reads it back; port_ stays 0 if
    // a step fails, which the one check after them covers.
    Peer()
    {
        ::signal(SIGPIPE, SIG_IGN);
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof a;
        if (listen_ >= 0 && ::bind(listen_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            ::listen(listen_, 8) == 0 && ::getsockname(listen_, reinterpret_cast<sockaddr*>(&a), &length) == 0)
            port_ = ntohs(a.sin_port);
        if (port_ == 0) fault("no loopback peer");
        if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) fault("no pipe");
    }
    int port() const { return port_; }

    // reply_ and stop_ are set before the thread exists, so serve can read reply_ without a lock.
    // Each start needs its finish before the next start.
    void start(std::string reply)
    {
        reply_ = std::move(reply);
        stop_ = false;
        thread_ = std::thread([this] { serve(); });
    }
    // The order counts: stop_ first, then the byte that ends the poll, then the join. The byte is
    // drained because a leftover one would keep the poll of the next run returning at once.
    void finish()
    {
        stop_ = true;
        const char one = 1;
        if (::write(wake_[1], &one, 1) != 1) fault("cannot wake the peer");
        thread_.join();
        char drained;
        while (::read(wake_[0], &drained, 1) == 1) {}
    }

private:
    void serve()
    {
        while (!stop_) {
            pollfd p[2] = {{listen_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
            // Woken by the pipe alone, the loop goes back to check stop_; a connection waiting at
            // the same moment is still answered first.
            if (::poll(p, 2, -1) <= 0 || (p[0].revents & POLLIN) == 0) continue;
            const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd < 0) continue;
            readRequest(fd);
            std::size_t at = 0;
            while (at < reply_.size()) {
                const ssize_t n = ::send(fd, reply_.data() + at, reply_.size() - at, MSG_NOSIGNAL);
                if (n <= 0) break;
                at += static_cast<std::size_t>(n);
            }
            ::shutdown(fd, SHUT_WR);
            // Closing a socket with unread input can reset the connection and lose the reply on
            // its way, so what the client still sends is read until it closes or is silent for
            // kWaitMs.
            char buf[4096];
            pollfd q{fd, POLLIN, 0};
            while (::poll(&q, 1, kWaitMs) > 0 && ::recv(fd, buf, sizeof buf, 0) > 0) {}
            ::close(fd);
        }
    }
    // want stays at npos, larger than any size, until the end of the header block is seen. Silence
    // for kWaitMs or a closed connection ends the read early, and serve then replies all the same.
    static void readRequest(int fd)
    {
        std::string got;
        std::size_t want = std::string::npos;
        char buf[4096];
        while (got.size() < want) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, kWaitMs) <= 0) return;
            const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
            if (n <= 0) return;
            got.append(buf, static_cast<std::size_t>(n));
            const std::size_t end = got.find("\r\n\r\n");
            if (want == std::string::npos && end != std::string::npos) {
                // With the header end found at offset 100 and a Content-Length of 20, want becomes
                // 124; 15 is the length of the header name with its colon. A match after the
                // header end belongs to the body and is ignored.
                const std::size_t length = got.find("Content-Length:");
                want = end + 4 +
                       (length != std::string::npos && length < end ? std::strtoul(&got[length + 15], nullptr, 10) : 0);
            }
        }
    }

    int listen_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1}; // ends the wait for a connection
    std::string reply_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// The working folder and the peer, shared by all inputs of a process. The destructor removes the
// folder at a normal exit; after an abort it stays behind.
struct Bench {
    Bench()
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string name = (tmp && *tmp ? std::string(tmp) : std::string("/tmp")) + "/nelk-fuzz-tekvorn-XXXXXX";
        if (!::mkdtemp(name.data())) fault("no working folder");
        root = name;
        install = root + "/install/";
        target = root + "/target";
        qmr_set_net_wait_ms(kWaitMs);
    }
    ~Bench() { removeTree(root); }
    std::string root, install, target;
    Peer peer;
};

Bench& bench()
{
    static Bench b;
    return b;
}

// Turns the three command bits into a command line without the program name; 7 takes the default
// case.
std::vector<std::string> commandOf(int which, const Bench& b)
{
    const std::string port = std::to_string(b.peer.port());
    std::vector<std::string> words;
    switch (which) {
    case 0: words = {"-login", "admin", kPassword}; break;
    case 1: words = {"-logout"}; break;
    case 2: words = {"get", "reportinfo"}; break;
    case 3: words = {"get", "relocationloginfo"}; break;
    case 4: words = {"download", "report", "-report", "r1", "-targetfolder", b.target}; break;
    case 5: words = {"download", "relocationlog", "-logname", "L1", "-targetfolder", b.target}; break;
    case 6: words = {"add", "report"}; break;
    default: words = {"delete", "report", "-report", "r1"}; break;
    }
    words.push_back("-servername");
    words.push_back("127.0.0.1");
    // The other commands take the port from the session.
    if (which == 0) {
        words.push_back("-port");
        words.push_back(port);
    }
    return words;
}

bool holds(const std::string& text, const char* what)
{
    return text.find(what) != std::string::npos;
}

} // namespace

// One input is one run: split the bytes, rebuild the folders, start the peer, run the command in
// this process, stop the peer, then check what was left behind. A broken rule ends in fault.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3) return 0;
    Bench& b = bench();
    const int command = data[0] & 7;
    const bool debugLog = (data[0] & 8) != 0;
    std::size_t sessionLength = static_cast<std::size_t>(data[1] | data[2] << 8);
    const bool session = sessionLength != 0xFFFF;
    // A length beyond the input is cut to what is there: with 10 bytes of input, a length of 100
    // leaves 7 for the session file and none for the reply. 0xFFFF gives no session file and all 7
    // to the reply.
    if (!session || sessionLength > size - 3) sessionLength = session ? size - 3 : 0;
    const std::string sessionFile(reinterpret_cast<const char*>(data) + 3, sessionLength);
    const std::string reply(reinterpret_cast<const char*>(data) + 3 + sessionLength, size - 3 - sessionLength);

    // Both folders start empty, so whatever is found in them later comes from this input.
    removeTree(b.install);
    removeTree(b.target);
    if (::mkdir(b.install.c_str(), 0700) != 0 || ::mkdir(b.target.c_str(), 0700) != 0) fault("cannot make folders");
    if (session) {
        // Every record names this process's peer: a session never leads to
        // another port of the machine.
        std::string file = sessionFile;
        for (std::size_t at = 0; at + QMR_CREC_SIZE <= file.size(); at += QMR_CREC_SIZE)
            qmr_rec::setPort(reinterpret_cast<unsigned char*>(file.data() + at), static_cast<uint16_t>(b.peer.port()));
        writeAll(b.install + QMR_CFILE_NAME, file);
    }

    std::vector<std::string> words = commandOf(command, b);
    words.insert(words.begin(), "tekvorn");
    // argv points into words, so words must not change from here on; the closing null is not
    // counted in argc.
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    QmrRunContext ctx;
    ctx.installDir = b.install;
    // Names other than these three read as unset, whatever the real environment holds. HTTP
    // matches the peer, which speaks no TLS.
    ctx.getenv = [debugLog](const char* name) -> const char* {
        if (std::strcmp(name, "TEKVORN_PROTOCOL") == 0) return "HTTP";
        if (std::strcmp(name, "TEKVORN_LOG_ROW") == 0) return "1000";
        if (std::strcmp(name, "TEKVORN_LOG") == 0) return debugLog ? "9" : nullptr;
        return nullptr;
    };
    ctx.now = [] { return kNow; };
    ctx.consoleHandle = [] { return 4242; };
    // open_memstream settles these pointers and lengths at fclose, so they are read only after it
    // and then freed by hand.
    char* outText = nullptr;
    char* errText = nullptr;
    std::size_t outLength = 0, errLength = 0;
    ctx.out = ::open_memstream(&outText, &outLength);
    ctx.err = ::open_memstream(&errText, &errLength);
    b.peer.start(reply);
    qmr_qmrtmain(static_cast<int>(words.size()), argv.data(), ctx);
    b.peer.finish();
    std::fclose(ctx.out);
    std::fclose(ctx.err);
    const std::string seen = std::string(outText, outLength) + std::string(errText, errLength) +
                             readAll(b.install + QMR_LOG_FILE) + readAll(b.install + QMR_CFILE_NAME);
    std::free(outText);
    std::free(errText);

    // A reply may carry the password itself; tekvorn may then show what it received.
    if (!holds(reply, kPassword) && !holds(sessionFile, kPassword) && holds(seen, kPassword))
        fault("the password reached an output, the log or the session file");
    for (const std::string& name : namesIn(b.root))
        if (name != "install" && name != "target") fault("landed beside the folders: " + name);
    for (const std::string& name : namesIn(b.install))
        if (name != QMR_CFILE_NAME && name != QMR_LOG_FOLDER) fault("landed in the installation folder: " + name);
    const std::vector<std::string> downloads = namesIn(b.target);
    // A download command names one report or log, so a reply must not be able to produce a second
    // file.
    if (downloads.size() > 1) fault("more than one download");
    for (const std::string& name : downloads) {
        // lstat does not follow links, so a symbolic link left as a download fails the check even
        // if it points to a plain file.
        struct stat st {};
        if (name[0] == '.') fault("a hidden or temporary file left in the target folder: " + name);
        if (::lstat((b.target + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
            fault("a download that is no plain file: " + name);
    }
    return 0;
}
