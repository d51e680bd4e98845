/*
 * Opens, accepts and drives TCP sockets limited to the two loopback literals, with TLS on top when
 * an SSL object is set. Listeners are made first, connections are taken from them or dialled to
 * them, and a Conn then holds the descriptor and closes it. Reading, writing and the handshake try
 * the operation first and poll only when it would block, in the direction TLS or the socket needs.
 * They work to a steady-clock deadline and wait in slices of at most 50 ms, so a raised stop flag
 * is noticed soon.
 */
#include "tests/servers/net.h"

#include "tests/servers/loopback.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <stdexcept>

namespace loopback {

bool isLoopbackLiteral(const std::string& host)
{
    return host == "127.0.0.1" || host == "::1";
}

namespace net {
namespace {

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Any other host, "localhost" included, returns false and leaves len unset, so callers must check
// the result before using it.
bool toSockaddr(const std::string& host, uint16_t port, sockaddr_storage& ss, socklen_t& len)
{
    std::memset(&ss, 0, sizeof ss);
    if (host == "127.0.0.1") {
        auto* a = reinterpret_cast<sockaddr_in*>(&ss);
        a->sin_family = AF_INET;
        a->sin_port = htons(port);
        inet_pton(AF_INET, host.c_str(), &a->sin_addr);
        len = sizeof *a;
        return true;
    }
    if (host == "::1") {
        auto* a = reinterpret_cast<sockaddr_in6*>(&ss);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(port);
        inet_pton(AF_INET6, host.c_str(), &a->sin6_addr);
        len = sizeof *a;
        return true;
    }
    return false; // never anything but loopback
}

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as "wait for ever".
int remainingMs(Clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

} // namespace

std::vector<int> listenAll(const std::vector<std::string>& addresses, uint16_t& port)
{
    std::vector<int> fds;
    port = 0;
    for (const std::string& host : addresses) {
        sockaddr_storage ss;
        socklen_t len;
        if (!toSockaddr(host, port, ss, len)) throw std::runtime_error("not a loopback literal: " + host);
        int fd = socket(ss.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        int one = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        if (ss.ss_family == AF_INET6) setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &one, sizeof one);
        if (bind(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0 || listen(fd, 16) != 0) {
            // Saved first because the close calls below may overwrite errno.
            int e = errno;
            ::close(fd);
            for (int f : fds) ::close(f);
            throw std::runtime_error("cannot listen on " + host + ": " + std::strerror(e));
        }
        if (port == 0) {
            sockaddr_storage bound;
            socklen_t blen = sizeof bound;
            getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &blen);
            port = ntohs(bound.ss_family == AF_INET ? reinterpret_cast<sockaddr_in*>(&bound)->sin_port
                                                    : reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
        }
        // A connection can vanish between poll and accept; a blocking listener would then hang
        // past the timeout.
        setNonBlocking(fd);
        fds.push_back(fd);
    }
    return fds;
}

// Takes one connection per call, from the first ready listener in vector order; others stay queued
// for the next call. The caller owns the returned descriptor.
int acceptAny(const std::vector<int>& listeners, int timeoutMs, std::string& peer)
{
    std::vector<pollfd> p;
    for (int fd : listeners) p.push_back({fd, POLLIN, 0});
    if (poll(p.data(), p.size(), timeoutMs) <= 0) return -1;
    for (const pollfd& q : p) {
        if (!(q.revents & POLLIN)) continue;
        sockaddr_storage ss;
        socklen_t len = sizeof ss;
        int fd = accept4(q.fd, reinterpret_cast<sockaddr*>(&ss), &len, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) continue;
        // The name comes from the address family alone, not from the address accept4 filled in.
        peer = ss.ss_family == AF_INET6 ? "::1" : "127.0.0.1";
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return fd;
    }
    return -1;
}

Conn::~Conn()
{
    // close() and reset() leave ssl null and fd at -1, so nothing is released twice here.
    if (ssl) SSL_free(ssl);
    if (fd >= 0) ::close(fd);
}

bool Conn::waitReadable(int timeoutMs)
{
    // Bytes already decrypted sit in the SSL object, where poll cannot see them; without this
    // check the wait could time out with data at hand.
    if (ssl && SSL_pending(ssl) > 0) return true;
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // With timeoutMs at 120 the polls last up to 50, 50 and 20 ms.
        int slice = std::min(remainingMs(deadline), 50);
        int r = poll(&p, 1, slice);
        if (r > 0) return true;
        if (r < 0 && errno != EINTR) return false;
        if ((stop && stop->load()) || remainingMs(deadline) == 0) return false;
    }
}

// Reads before looking at the clock, so data at hand is returned even with a timeout of 0. Over
// TLS, 0 means the peer sent close_notify; a line dropped without one gives -1.
long Conn::read(char* buf, size_t n, int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (ssl) {
            int r = SSL_read(ssl, buf, static_cast<int>(n));
            if (r > 0) return r;
            int e = SSL_get_error(ssl, r);
            if (e == SSL_ERROR_ZERO_RETURN) return 0;
            if (e != SSL_ERROR_WANT_READ && e != SSL_ERROR_WANT_WRITE) return -1;
        } else {
            ssize_t r = ::recv(fd, buf, n, 0);
            if (r >= 0) return r;
            if (errno != EAGAIN && errno != EINTR) return -1;
        }
        // Passing the time left, not timeoutMs, keeps all retries inside one deadline.
        if (!waitReadable(remainingMs(deadline))) return -1;
    }
}

// After false, part of the data may already have been sent; how much is not reported.
bool Conn::writeAll(const char* data, size_t n, int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    size_t done = 0;
    while (done < n) {
        short want = POLLOUT;
        if (ssl) {
            // OpenSSL expects a blocked write to be repeated with the same data and length; done
            // moves only on success, so the retry matches.
            int r = SSL_write(ssl, data + done, static_cast<int>(n - done));
            if (r > 0) {
                done += r;
                continue;
            }
            int e = SSL_get_error(ssl, r);
            if (e == SSL_ERROR_WANT_READ)
                want = POLLIN;
            else if (e != SSL_ERROR_WANT_WRITE)
                return false;
        } else {
            // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
            // that would end the process.
            ssize_t r = ::send(fd, data + done, n - done, MSG_NOSIGNAL);
            if (r >= 0) {
                done += r;
                continue;
            }
            if (errno != EAGAIN && errno != EINTR) return false;
        }
        pollfd p{fd, want, 0};
        if (poll(&p, 1, std::min(remainingMs(deadline), 50)) < 0 && errno != EINTR) return false;
        if ((stop && stop->load()) || remainingMs(deadline) == 0) return false;
    }
    return true;
}

// Needs ssl to be set. SSL_accept resumes where it stopped, so it is simply called again after
// each wait.
bool Conn::handshake(int timeoutMs)
{
    auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        int r = SSL_accept(ssl);
        if (r == 1) return true;
        int e = SSL_get_error(ssl, r);
        short want;
        if (e == SSL_ERROR_WANT_READ)
            want = POLLIN;
        else if (e == SSL_ERROR_WANT_WRITE)
            want = POLLOUT;
        else
            return false;
        pollfd p{fd, want, 0};
        poll(&p, 1, std::min(remainingMs(deadline), 50));
        if ((stop && stop->load()) || remainingMs(deadline) == 0) return false;
    }
}

void Conn::close(bool notify)
{
    if (ssl) {
        if (notify) {
            // Non-blocking: one call queues the alert; flush it within a moment.
            for (int i = 0; i < 20 && SSL_shutdown(ssl) < 0; ++i) {
                // Reached only on a negative result. A 0 means our alert went out, and the peer's
                // answer is not waited for. Twenty rounds of 10 ms cap this at about 200 ms.
                int e = SSL_get_error(ssl, -1);
                if (e != SSL_ERROR_WANT_WRITE && e != SSL_ERROR_WANT_READ) break;
                pollfd p{fd, POLLOUT, 0};
                poll(&p, 1, 10);
            }
        }
        SSL_free(ssl);
        ssl = nullptr;
    }
    if (fd >= 0) {
        ::shutdown(fd, SHUT_WR);
        // Drain what the client still sends so the close is a FIN, not a reset.
        char sink[4096];
        auto deadline = Clock::now() + std::chrono::milliseconds(200);
        while (remainingMs(deadline) > 0) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, remainingMs(deadline)) <= 0) break;
            if (::recv(fd, sink, sizeof sink, 0) <= 0) break;
        }
        ::close(fd);
        fd = -1;
    }
}

void Conn::reset()
{
    if (ssl) {
        SSL_free(ssl);
        ssl = nullptr;
    }
    if (fd >= 0) {
        // Linger on with a time of 0 makes close discard unsent data and send a reset instead of a
        // FIN.
        linger l{1, 0};
        setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
        ::close(fd);
        fd = -1;
    }
}

int connectLoopback(const std::string& host, uint16_t port, int timeoutMs)
{
    sockaddr_storage ss;
    socklen_t len;
    if (!toSockaddr(host, port, ss, len)) return -1;
    int fd = socket(ss.ss_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&ss), len) != 0) {
        if (errno != EINPROGRESS) {
            ::close(fd);
            return -1;
        }
        pollfd p{fd, POLLOUT, 0};
        int err = 0;
        socklen_t elen = sizeof err;
        // The socket turns writable whether the connect succeeded or failed; SO_ERROR tells which,
        // for example ECONNREFUSED when nobody listens.
        if (poll(&p, 1, timeoutMs) <= 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &elen) != 0 || err != 0) {
            ::close(fd);
            return -1;
        }
    }
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return fd;
}

} // namespace net
} // namespace loopback
