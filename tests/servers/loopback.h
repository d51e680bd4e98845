// Loopback peers for tekvorn's tests and benchmark: a management-server
// double over HTTP or HTTPS and a CONNECT proxy. Both listen only on the
// loopback literals 127.0.0.1 and ::1 with ephemeral ports, record what they
// receive, answer from a script and stop by themselves when their lifetime
// ends. Certificates are made at run time; nothing secret is committed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct ssl_ctx_st SSL_CTX;
typedef struct x509_st X509;
typedef struct evp_pkey_st EVP_PKEY;

namespace loopback {

// Which server certificate a TLS listener presents.
enum class CertKind {
    Good,       // under the test CA, names localhost, 127.0.0.1 and ::1
    WrongName,  // under the test CA, names another host only
    SelfSigned, // names the right host, signed by nobody the client trusts
    Expired,    // under the test CA, right names, validity ended yesterday
};

// A test CA and its server certificates, made once per process into a
// temporary folder (removed at exit). Clients trust it through
// SSL_CERT_FILE=caFile() and SSL_CERT_DIR=emptyDir().
class TestPki {
public:
    static TestPki& instance();
    const std::string& folder() const { return folder_; }
    const std::string& caFile() const { return caFile_; }
    const std::string& emptyDir() const { return emptyDir_; }
    // A server context presenting the certificate of that kind (TLS 1.2+).
    SSL_CTX* newServerContext(CertKind kind) const;
    ~TestPki();

private:
    TestPki();
    struct Leaf {
        X509* cert = nullptr;
        EVP_PKEY* key = nullptr;
    };
    std::string folder_, caFile_, emptyDir_;
    X509* caCert_ = nullptr;
    EVP_PKEY* caKey_ = nullptr;
    std::map<CertKind, Leaf> leaves_;
};

// Deterministic payload of a download: the same seed and size always give
// the same bytes, so the client's file can be checked by its SHA-256
// without keeping the payload.
class Pattern {
public:
    explicit Pattern(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
    void fill(unsigned char* out, size_t n);

private:
    uint64_t state_;
    unsigned char spare_[8]{};
    size_t spareLen_ = 0;
};
std::string patternSha256Hex(uint64_t seed, uint64_t size);
std::string sha256Hex(const std::string& bytes);
std::string fileSha256Hex(const std::string& path);

// One request as received, byte for byte.
struct Request {
    std::string raw;  // everything read from the client
    std::string head; // up to and including the blank line
    std::string body; // Content-Length bytes after the head
    std::string method, target;
    std::map<std::string, std::string> form; // body fields, percent-decoded
    bool complete = false;                   // head and whole body arrived
    std::string peer;                        // "127.0.0.1" or "::1"
};

// One scripted reply.
struct Reply {
    enum class Mode {
        Answer,             // read the request, then send head + body
        CloseBeforeReading, // accept (and shake hands), then drop the line once the request begins
        Silent,             // read the request, never answer, wait for the client to go
    };
    Mode mode = Mode::Answer;
    std::string head;         // status line, header lines and the blank line, as sent
    std::string body;         // body bytes sent after head
    uint64_t patternSize = 0; // then this many Pattern(patternSeed) bytes
    uint64_t patternSeed = 1;
    std::string bodyFile;         // then this file's bytes: with sendfile on a plain line, else read in pieces
    size_t pieceSize = 64 * 1024; // bytes per write
    int pauseMs = 0;              // pause between pieces
    int64_t cutAfter = -1;        // drop the line after this many bytes in all
    bool closeNotify = true;      // TLS: close_notify before closing

    // HTTP/1.0 200 OK with that Content-Type and body, then close.
    static Reply ok(const std::string& contentType, const std::string& body);
    // A download with Content-Disposition-sn and Content-Length.
    static Reply download(const std::string& name, uint64_t size, uint64_t seed = 1);
    static Reply status(const std::string& statusText); // "500 Internal Server Error"
};

struct ServerOptions {
    bool tls = true;
    CertKind cert = CertKind::Good;
    std::vector<std::string> addresses{"127.0.0.1"}; // loopback literals only
    std::chrono::seconds lifetime{60};
    std::string sessionId = "S0123456789abcdefABCDEF012345678"; // 32 characters
};

// The management-server double. Replies come from the script queue when it
// holds one, else from the protocol handler: login answers a session id,
// download serves a pattern file, the other actions answer a short text.
class MgmtServer {
public:
    explicit MgmtServer(ServerOptions options = {});
    ~MgmtServer();
    MgmtServer(const MgmtServer&) = delete;
    MgmtServer& operator=(const MgmtServer&) = delete;

    uint16_t port() const { return port_; }
    const ServerOptions& options() const { return options_; }
    void script(Reply reply); // the next connection gets this reply
    void setHandler(std::function<Reply(const Request&)> handler);
    std::vector<Request> requests() const;
    size_t connections() const { return connections_.load(); }
    // Waits until n requests (or connections without one) were seen.
    bool waitConnections(size_t n, std::chrono::milliseconds timeout) const;
    void stop();

    Reply protocolReply(const Request& request) const;

private:
    void run();
    void serve(int fd, const std::string& peer);

    ServerOptions options_;
    SSL_CTX* ctx_ = nullptr;
    std::vector<int> listeners_;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<size_t> connections_{0};
    mutable std::mutex mutex_;
    mutable std::condition_variable changed_;
    std::deque<Reply> script_;
    std::function<Reply(const Request&)> handler_;
    std::vector<Request> requests_;
    std::thread thread_;
};

struct ProxyOptions {
    std::vector<std::string> addresses{"127.0.0.1"};
    std::chrono::seconds lifetime{60};
    // What the proxy answers a CONNECT it grants, as sent.
    std::string grant = "HTTP/1.0 200 Connection established\r\n\r\n";
    // When set, the proxy answers this instead and closes.
    std::string refusal;
    // Grant, then drop the client at once (a tunnel that dies).
    bool dropAfterGrant = false;
};

// A CONNECT proxy that tunnels only to loopback targets; any other target
// is refused with 403 without being contacted.
class ConnectProxy {
public:
    explicit ConnectProxy(ProxyOptions options = {});
    ~ConnectProxy();
    ConnectProxy(const ConnectProxy&) = delete;
    ConnectProxy& operator=(const ConnectProxy&) = delete;
    uint16_t port() const { return port_; }
    std::vector<std::string> connectRequests() const; // raw CONNECT heads
    void stop();

private:
    void run();
    void tunnel(int client);

    ProxyOptions options_;
    std::vector<int> listeners_;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> connects_;
    std::thread thread_;
};

// Helpers shared by the peers and the tests.
std::string percentDecode(const std::string& text);
std::map<std::string, std::string> parseForm(const std::string& body);
bool isLoopbackLiteral(const std::string& host);

} // namespace loopback
