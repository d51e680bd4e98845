// Socket and TLS plumbing shared by the loopback peers (not for tests).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

typedef struct ssl_st SSL;

namespace loopback::net {

// Listening sockets on each loopback literal, all on one ephemeral port.
std::vector<int> listenAll(const std::vector<std::string>& addresses, uint16_t& port);
// Accepts one connection when a listener is ready within timeoutMs; -1 if none.
int acceptAny(const std::vector<int>& listeners, int timeoutMs, std::string& peer);

// A connection, plain or TLS, on a non-blocking socket.
struct Conn {
    int fd = -1;
    SSL* ssl = nullptr;
    const std::atomic<bool>* stop = nullptr;
    ~Conn();
    // >0 bytes read, 0 end of data, -1 error or timeout.
    long read(char* buf, size_t n, int timeoutMs);
    bool writeAll(const char* data, size_t n, int timeoutMs);
    bool handshake(int timeoutMs); // server side
    void close(bool notify);       // TLS: close_notify first when asked
    void reset();                  // drop the line with a TCP reset
    bool waitReadable(int timeoutMs);
};

int connectLoopback(const std::string& host, uint16_t port, int timeoutMs);

} // namespace loopback::net
