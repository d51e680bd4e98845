// The CONNECT proxy.
#include "tests/servers/loopback.h"
#include "tests/servers/net.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace loopback {
namespace {

// Accepts CONNECT clients one at a time on a background thread and relays bytes between each
// client and a loopback target. A client's head is read up to the blank line, put on record, then
// checked; a bad head, a target off the loopback or a scripted refusal ends the exchange there.
// Otherwise the target is connected before the grant goes out, and both directions run in one poll
// loop until a side ends or stop_ is set. The mutex covers the recorded heads, which tests read
// from another thread.
constexpr int kIoTimeoutMs = 10000;

// "CONNECT host:port HTTP/1.0" → host (brackets removed) and port.
bool parseConnect(const std::string& head, std::string& host, uint16_t& port)
{
    // The last colon splits off the port, so an IPv6 address keeps its own colons: "CONNECT
    // [::1]:443 HTTP/1.0" gives host "::1" and port 443.
    if (head.rfind("CONNECT ", 0) != 0) return false;
    size_t end = head.find(' ', 8);
    if (end == std::string::npos) return false;
    std::string authority = head.substr(8, end - 8);
    size_t colon = authority.rfind(':');
    if (colon == std::string::npos) return false;
    host = authority.substr(0, colon);
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // Text that is not a number parses as 0 and is refused with the out-of-range ports.
    long p = std::strtol(authority.c_str() + colon + 1, nullptr, 10);
    if (p <= 0 || p > 65535) return false;
    port = static_cast<uint16_t>(p);
    if (host == "localhost") host = "127.0.0.1";
    // The full IPv6 form a client may write for ::1.
    if (host == "0000:0000:0000:0000:0000:0000:0000:0001") host = "::1";
    return true;
}

} // namespace

// The addresses are checked before a socket is opened, and the thread starts last because run()
// uses listeners_ at once.
ConnectProxy::ConnectProxy(ProxyOptions options) : options_(std::move(options))
{
    for (const std::string& a : options_.addresses)
        if (!isLoopbackLiteral(a)) throw std::runtime_error("loopback only: " + a);
    listeners_ = net::listenAll(options_.addresses, port_);
    thread_ = std::thread([this] { run(); });
}

ConnectProxy::~ConnectProxy()
{
    stop();
}

void ConnectProxy::stop()
{
    // run() reads listeners_ without a lock, so the thread must be joined before the sockets are
    // closed. A second call finds nothing to join or close.
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (int fd : listeners_) ::close(fd);
    listeners_.clear();
}

std::vector<std::string> ConnectProxy::connectRequests() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return connects_;
}

void ConnectProxy::run()
{
    // The deadline is looked at between clients; a tunnel already open is ended by stop_ or by one
    // of its sides.
    auto deadline = std::chrono::steady_clock::now() + options_.lifetime;
    while (!stop_ && std::chrono::steady_clock::now() < deadline) {
        std::string peer;
        int fd = net::acceptAny(listeners_, 50, peer);
        if (fd >= 0) tunnel(fd);
    }
}

void ConnectProxy::tunnel(int client)
{
    net::Conn in;
    in.fd = client;
    in.stop = &stop_;
    std::string head;
    char buf[65536];
    while (head.find("\r\n\r\n") == std::string::npos) {
        long n = in.read(buf, sizeof buf, kIoTimeoutMs);
        if (n <= 0) return;
        head.append(buf, static_cast<size_t>(n));
    }
    size_t end = head.find("\r\n\r\n") + 4;
    std::string early = head.substr(end); // bytes the client sent ahead of the grant
    head.resize(end);
    {
        // Recorded before the checks, so refused requests show up in connectRequests() too.
        std::lock_guard<std::mutex> lock(mutex_);
        connects_.push_back(head);
    }
    std::string host;
    uint16_t port = 0;
    const std::string forbidden = "HTTP/1.0 403 Forbidden\r\n\r\n";
    if (!options_.refusal.empty() || !parseConnect(head, host, port) || !isLoopbackLiteral(host)) {
        const std::string& answer = options_.refusal.empty() ? forbidden : options_.refusal;
        in.writeAll(answer.data(), answer.size(), kIoTimeoutMs);
        in.close(false);
        return;
    }
    net::Conn out;
    out.fd = net::connectLoopback(host, port, kIoTimeoutMs);
    out.stop = &stop_;
    if (out.fd < 0) {
        const std::string bad = "HTTP/1.0 502 Bad Gateway\r\n\r\n";
        in.writeAll(bad.data(), bad.size(), kIoTimeoutMs);
        in.close(false);
        return;
    }
    // The grant must precede any byte from the target, or the client would take tunnel data for
    // the proxy's answer.
    if (!in.writeAll(options_.grant.data(), options_.grant.size(), kIoTimeoutMs)) return;
    if (options_.dropAfterGrant) {
        in.reset();
        return;
    }
    if (!early.empty() && !out.writeAll(early.data(), early.size(), kIoTimeoutMs)) return;

    // Relay both ways; when one side ends, pass the end on and finish.
    while (!stop_) {
        pollfd p[2] = {{in.fd, POLLIN, 0}, {out.fd, POLLIN, 0}};
        // The 100 ms limit lets an idle tunnel notice stop_.
        int r = poll(p, 2, 100);
        if (r < 0) break;
        if (r == 0) continue;
        bool ended = false;
        for (int i = 0; i < 2 && !ended; ++i) {
            // Hang-ups and errors also go on to recv, which then reports the end of that side.
            if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            net::Conn& from = i == 0 ? in : out;
            net::Conn& to = i == 0 ? out : in;
            ssize_t n = ::recv(from.fd, buf, sizeof buf, 0);
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
            if (n <= 0) {
                ended = true;
                break;
            }
            if (!to.writeAll(buf, static_cast<size_t>(n), kIoTimeoutMs)) ended = true;
        }
        if (ended) break;
    }
    out.close(false);
    in.close(false);
}

} // namespace loopback
