// The management-server double.
#include "tests/servers/loopback.h"
#include "tests/servers/net.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace loopback {
namespace {

// Plays the management server: one background thread accepts a connection, reads one request,
// picks a reply, sends it and closes. A scripted reply goes first, then the test's handler, then
// the built-in protocol answers. Replies can be slowed, cut short or withheld, and large downloads
// are generated from a seed so that their hash can be computed without storing them. The script
// queue, handler and request record are shared with the test's thread under one mutex, and a
// condition variable announces connections that are counted.
constexpr int kIoTimeoutMs = 10000;

// Two digits per byte, high half first: 0x3f becomes "3f".
std::string toHex(const unsigned char* d, unsigned n)
{
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (unsigned i = 0; i < n; ++i) {
        s += digits[d[i] >> 4];
        s += digits[d[i] & 15];
    }
    return s;
}

// Owns one digest context for one hash. hex() finalises it, so it comes once, after the last
// add().
struct Sha256 {
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    Sha256() { EVP_DigestInit_ex(ctx, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(ctx); }
    void add(const void* d, size_t n) { EVP_DigestUpdate(ctx, d, n); }
    std::string hex()
    {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned n = 0;
        EVP_DigestFinal_ex(ctx, md, &n);
        return toHex(md, n);
    }
};

// Returns the offset just past the blank line, or npos while it has not arrived: "GET / HTTP/1.0"
// with its two line ends gives 18.
size_t findHeadEnd(const std::string& raw)
{
    size_t crlf = raw.find("\r\n\r\n");
    return crlf == std::string::npos ? std::string::npos : crlf + 4;
}

long contentLength(const std::string& head)
{
    // The leading line end ties the match to the start of a header line, so "X-Content-Length:"
    // does not count. Without the header the length is 0.
    const char* key = "\r\nContent-Length:";
    size_t at = head.find(key);
    if (at == std::string::npos) return 0;
    return std::strtol(head.c_str() + at + std::strlen(key), nullptr, 10);
}

// The reply's file after what was sent, up to the cut: sendfile on a plain
// line, pieces through TLS. False when the line failed.
bool sendFile(net::Conn& conn, const Reply& reply, uint64_t& sent, uint64_t limit)
{
    // The reply's head has already gone out by now, so a file that cannot be opened shows up to
    // the client as a short body.
    const int file = ::open(reply.bodyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (file < 0) return false;
    bool ok = true;
    // sendfile hands file bytes straight to the socket, which would bypass TLS encryption and
    // leave no room for pauses, so either of those takes the piecewise path. pieceSize plays no
    // part here.
    if (!conn.ssl && reply.pauseMs == 0) {
        off_t offset = 0;
        while (ok && sent < limit) {
            const ssize_t n =
                ::sendfile(conn.fd, file, &offset, static_cast<size_t>(std::min<uint64_t>(limit - sent, 1u << 30)));
            if (n > 0) {
                sent += static_cast<uint64_t>(n);
            } else if (n == 0) {
                // The end of the file before the limit is a normal finish, and ok stays true.
                break;
            } else if (errno == EAGAIN || errno == EINTR) {
                // The socket's send buffer is full; wait for room. sendfile has moved offset past
                // what it sent, so the next call resumes there.
                pollfd p{conn.fd, POLLOUT, 0};
                ok = ::poll(&p, 1, kIoTimeoutMs) > 0;
            } else {
                ok = false;
            }
        }
    } else {
        // At least one byte, since an empty buffer would make read return 0 and look like the end
        // of the file.
        std::vector<char> chunk(std::max<size_t>(reply.pieceSize, 1));
        while (ok && sent < limit) {
            const ssize_t n =
                ::read(file, chunk.data(), static_cast<size_t>(std::min<uint64_t>(chunk.size(), limit - sent)));
            if (n <= 0) break;
            ok = conn.writeAll(chunk.data(), static_cast<size_t>(n), kIoTimeoutMs);
            sent += static_cast<uint64_t>(n);
            if (reply.pauseMs > 0 && ok) std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
        }
    }
    ::close(file);
    return ok;
}

} // namespace

// Bytes left over from an 8-byte block wait in spare_ for the next call, so the stream does not
// depend on how it is divided: 3 bytes and then 5 equal one call for 8. patternSha256Hex() relies
// on this, as it hashes in 64 KiB blocks while serve() sends in pieces of another size.
void Pattern::fill(unsigned char* out, size_t n)
{
    while (n > 0) {
        if (spareLen_ == 0) {
            // splitmix64: fast and the same on every platform.
            uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            z ^= z >> 31;
            std::memcpy(spare_, &z, 8);
            spareLen_ = 8;
        }
        size_t take = std::min(n, spareLen_);
        // The unused bytes sit at the end of spare_: after 3 are taken, spareLen_ is 5 and copying
        // resumes at index 3.
        std::memcpy(out, spare_ + (8 - spareLen_), take);
        spareLen_ -= take;
        out += take;
        n -= take;
    }
}

std::string patternSha256Hex(uint64_t seed, uint64_t size)
{
    Pattern p(seed);
    Sha256 sha;
    std::vector<unsigned char> buf(1 << 16);
    while (size > 0) {
        size_t n = static_cast<size_t>(std::min<uint64_t>(size, buf.size()));
        p.fill(buf.data(), n);
        sha.add(buf.data(), n);
        size -= n;
    }
    return sha.hex();
}

std::string sha256Hex(const std::string& bytes)
{
    Sha256 sha;
    sha.add(bytes.data(), bytes.size());
    return sha.hex();
}

std::string fileSha256Hex(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // An empty result means the file could not be opened; an empty file still gives a 64-digit
    // hash.
    if (!in) return "";
    Sha256 sha;
    std::vector<char> buf(1 << 16);
    while (in) {
        in.read(buf.data(), buf.size());
        // The last read usually comes up short and fails the stream, but gcount() still tells how
        // much arrived: a file of 70000 bytes is added as 65536 and then 4464.
        sha.add(buf.data(), static_cast<size_t>(in.gcount()));
    }
    return sha.hex();
}

std::string percentDecode(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Only a percent sign with two hex digits after it is decoded; anything else is copied as
        // it stands, so "%41%2G" gives "A%2G".
        if (text[i] == '%' && i + 2 < text.size() && isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Fields are split before they are decoded, so an encoded "%26" inside a value does not end it.
// "a=1&b" gives a = "1" and b = ""; empty fields are skipped, and the last of several equal keys
// wins.
std::map<std::string, std::string> parseForm(const std::string& body)
{
    std::map<std::string, std::string> form;
    size_t start = 0;
    while (start <= body.size()) {
        size_t amp = body.find('&', start);
        std::string field = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
        size_t eq = field.find('=');
        if (!field.empty())
            form[percentDecode(field.substr(0, eq))] =
                eq == std::string::npos ? "" : percentDecode(field.substr(eq + 1));
        if (amp == std::string::npos) break;
        start = amp + 1;
    }
    return form;
}

Reply Reply::ok(const std::string& contentType, const std::string& body)
{
    Reply r;
    r.head = "HTTP/1.0 200 OK\r\nContent-Type: " + contentType + "\r\n\r\n";
    r.body = body;
    return r;
}

// Only the head is built here. serve() generates the payload while sending, so a large size costs
// no memory.
Reply Reply::download(const std::string& name, uint64_t size, uint64_t seed)
{
    Reply r;
    r.head = "HTTP/1.0 200 OK\r\nContent-Type: application/octet-stream\r\n"
             "Content-Disposition-sn: attachment; filename=\"" +
             name + "\"\r\nContent-Length: " + std::to_string(size) + "\r\n\r\n";
    r.patternSize = size;
    r.patternSeed = seed;
    return r;
}

Reply Reply::status(const std::string& statusText)
{
    Reply r;
    r.head = "HTTP/1.0 " + statusText + "\r\nContent-Type: text/html\r\n\r\n";
    r.body = "<html>" + statusText + "</html>\n";
    return r;
}

// The TLS context and the listeners must be in place before the thread starts, because run() uses
// them without a lock.
MgmtServer::MgmtServer(ServerOptions options) : options_(std::move(options))
{
    for (const std::string& a : options_.addresses)
        if (!isLoopbackLiteral(a)) throw std::runtime_error("loopback only: " + a);
    if (options_.tls) ctx_ = TestPki::instance().newServerContext(options_.cert);
    listeners_ = net::listenAll(options_.addresses, port_);
    thread_ = std::thread([this] { run(); });
}

MgmtServer::~MgmtServer()
{
    // The thread has to be gone before the context is freed, since serve() creates its TLS
    // sessions from it.
    stop();
    if (ctx_) SSL_CTX_free(ctx_);
}

void MgmtServer::stop()
{
    // Joining comes before closing, so run() never waits on a closed listener. The destructor can
    // repeat the call without effect.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : listeners_) ::close(fd);
    listeners_.clear();
}

void MgmtServer::script(Reply reply)
{
    std::lock_guard<std::mutex> lock(mutex_);
    script_.push_back(std::move(reply));
}

void MgmtServer::setHandler(std::function<Reply(const Request&)> handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

std::vector<Request> MgmtServer::requests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
}

bool MgmtServer::waitConnections(size_t n, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // Connections are counted in done(), mostly after the reply has been sent, so true means that
    // n exchanges have got that far. A timeout returns false.
    return changed_.wait_for(lock, timeout, [&] { return connections_.load() >= n; });
}

Reply MgmtServer::protocolReply(const Request& request) const
{
    auto field = [&](const char* key) {
        auto it = request.form.find(key);
        return it == request.form.end() ? std::string() : it->second;
    };
    if (request.method != "POST" || request.target != "/sanproject/tekvorn") return Reply::status("404 Not Found");
    const std::string act = field("act"), obj = field("obj");
    // Login comes before the session check because the client has no id yet; the actions below
    // need the id that login handed out. Protocol errors travel as 200 replies of type text/error,
    // not as HTTP error statuses.
    if (act == "login") return Reply::ok("text/sessionid", options_.sessionId);
    if (field("GlobalSessionID") != options_.sessionId) return Reply::ok("text/error", "The session is not valid.\n");
    if (act == "logout") return Reply::ok("text/plain", "Logout completed.\n");
    if (act == "get" && obj == "reportinfo")
        return Reply::ok("text/plain", "No.  Name\n1    261221-CreateConfigurationReport\n");
    if (act == "get" && obj == "relocationloginfo") return Reply::ok("text/plain", "No.  Name\n1    relocation-001\n");
    if (act == "add") return Reply::ok("text/plain", "The request was accepted.\n");
    if (act == "delete") return Reply::ok("text/plain", "Deleted.\n");
    if (act == "download") {
        std::string name = obj == "report" ? field("report") : field("logname");
        // Without a name the id is used: report_id 7 yields "report-7.tgz".
        if (name.empty()) name = "report-" + field("report_id");
        return Reply::download(name + ".tgz", 4096);
    }
    return Reply::ok("text/error", "Unknown request.\n");
}

void MgmtServer::run()
{
    auto deadline = std::chrono::steady_clock::now() + options_.lifetime;
    // Connections are served one after another on this thread, so a slow or silent reply holds up
    // the next client.
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        std::string peer;
        int fd = net::acceptAny(listeners_, 50, peer);
        if (fd >= 0) serve(fd, peer);
    }
}

void MgmtServer::serve(int fd, const std::string& peer)
{
    net::Conn conn;
    conn.fd = fd;
    conn.stop = &stop_;
    std::optional<Reply> scripted;
    std::function<Reply(const Request&)> handler;
    {
        // The scripted reply is taken before the handshake, so a client that rejects the
        // certificate still uses one up. The handler is copied so that it runs without the lock
        // and may itself call script() or requests().
        std::lock_guard<std::mutex> lock(mutex_);
        if (!script_.empty()) {
            scripted = std::move(script_.front());
            script_.pop_front();
        }
        handler = handler_;
    }
    // Counts the connection and wakes waitConnections(). A null request means there is none to
    // record, or that it is on record already.
    auto done = [&](Request* request) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (request) requests_.push_back(*request);
            ++connections_;
        }
        changed_.notify_all();
    };
    if (ctx_) {
        conn.ssl = SSL_new(ctx_);
        SSL_set_fd(conn.ssl, fd);
        if (!conn.handshake(kIoTimeoutMs)) {
            conn.reset();
            done(nullptr);
            return;
        }
    }
    if (scripted && scripted->mode == Reply::Mode::CloseBeforeReading) {
        // Only once the request has begun: a reset before the client has finished
        // connecting would be a refusal, not a dropped line.
        conn.waitReadable(kIoTimeoutMs);
        conn.reset();
        done(nullptr);
        return;
    }

    Request request;
    request.peer = peer;
    char buf[16384];
    size_t headEnd = std::string::npos;
    long want = 0;
    for (;;) {
        if (headEnd == std::string::npos) {
            headEnd = findHeadEnd(request.raw);
            if (headEnd != std::string::npos) want = contentLength(request.raw.substr(0, headEnd));
        }
        // Tested before each read, so a request without a body completes without waiting for more
        // data. With a head of 120 bytes and Content-Length 30 it is complete at 150.
        if (headEnd != std::string::npos && request.raw.size() >= headEnd + static_cast<size_t>(want)) {
            request.complete = true;
            break;
        }
        long n = conn.read(buf, sizeof buf, kIoTimeoutMs);
        // A client that stops early leaves complete false, yet what arrived is still recorded and
        // answered.
        if (n <= 0) break;
        request.raw.append(buf, static_cast<size_t>(n));
    }
    if (headEnd != std::string::npos) {
        request.head = request.raw.substr(0, headEnd);
        // Bytes beyond Content-Length stay in raw and are left out of body.
        request.body = request.raw.substr(headEnd, static_cast<size_t>(want));
        size_t sp1 = request.head.find(' ');
        size_t sp2 = request.head.find(' ', sp1 + 1);
        request.method = request.head.substr(0, sp1);
        if (sp1 != std::string::npos && sp2 != std::string::npos)
            request.target = request.head.substr(sp1 + 1, sp2 - sp1 - 1);
        request.form = parseForm(request.body);
    }

    Reply reply = scripted ? *scripted : handler ? handler(request) : protocolReply(request);
    if (reply.mode == Reply::Mode::Silent) {
        // Recorded before the wait, so a test can see the request while its client still hangs.
        done(&request);
        // Hold the line until the client gives up or the server stops.
        while (!stop_) {
            // Further data from the client is read and dropped; a read that returns nothing ends
            // the hold.
            if (conn.waitReadable(100) && conn.read(buf, sizeof buf, 100) <= 0) break;
        }
        conn.close(false);
        return;
    }

    // The request is on record before the reply leaves: a client that has its
    // answer may look at once.
    {
        std::lock_guard<std::mutex> lock(mutex_);
        requests_.push_back(request);
    }
    // Head, body and pattern as one stream, in pieces, honouring the cut.
    uint64_t sent = 0;
    // A negative cut means no limit, while 0 drops the line before the first byte of the reply.
    const uint64_t limit = reply.cutAfter < 0 ? UINT64_MAX : static_cast<uint64_t>(reply.cutAfter);
    bool ok = true;
    auto push = [&](const char* data, size_t n) {
        while (ok && n > 0 && sent < limit) {
            // The smallest of what is left, the piece size and the room before the cut: with
            // pieces of 64 and a cut at 100, a 200-byte prefix goes out as 64 and then 36.
            size_t take = static_cast<size_t>(std::min<uint64_t>({n, reply.pieceSize, limit - sent}));
            ok = conn.writeAll(data, take, kIoTimeoutMs);
            sent += take;
            data += take;
            n -= take;
            if (reply.pauseMs > 0 && ok) std::this_thread::sleep_for(std::chrono::milliseconds(reply.pauseMs));
        }
    };
    // Head and body are joined so that the cut counts from the first byte of the status line and
    // can fall inside the head.
    std::string prefix = reply.head + reply.body;
    push(prefix.data(), prefix.size());
    if (reply.patternSize > 0) {
        Pattern pattern(reply.patternSeed);
        // Chunks match the piece size, so push() sends each in one write with one pause, unless
        // the cut shortens it.
        std::vector<unsigned char> chunk(std::max<size_t>(reply.pieceSize, 1));
        uint64_t left = reply.patternSize;
        while (ok && left > 0 && sent < limit) {
            size_t n = static_cast<size_t>(std::min<uint64_t>(left, chunk.size()));
            pattern.fill(chunk.data(), n);
            push(reinterpret_cast<const char*>(chunk.data()), n);
            left -= n;
        }
    }
    if (!reply.bodyFile.empty() && ok) ok = sendFile(conn, reply, sent, limit);
    // Null because the request was recorded above; passing it again would list it twice.
    done(nullptr);
    // A cut reply ends like a server that died: no close_notify.
    conn.close(reply.closeNotify && !(reply.cutAfter >= 0 && sent >= limit));
}

} // namespace loopback
