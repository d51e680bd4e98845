// tekvorn: the web driver: sending and receiving on the server's socket, plain or TLS.
#include "tekvorn/qmr_net.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int RETRY_MS = 20; // pause after a send that would block
constexpr int RETRIES = 5;
constexpr int IDLE_MS = 20; // plain tunnel answer: pause that ends it

// Takes the oldest entry of OpenSSL's error queue and clears the rest, so that old entries do not
// colour the next call's result. With an empty queue the text comes from errno.
void sslErrorText(char* buf, std::size_t size)
{
    unsigned long e = ERR_get_error();
    if (e == 0) {
        std::snprintf(buf, size, "%s", std::strerror(errno));
        return;
    }
    ERR_error_string_n(e, buf, size);
    ERR_clear_error();
}

// The session id after "GlobalSessionID=" up to the next '&' never reaches a log.
void dropSessionId(std::string& text)
{
    const std::string key = "GlobalSessionID=";
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + key.size())) {
        // Example: "GlobalSessionID=abc&x=1" becomes "GlobalSessionID=&x=1". Without a '&'
        // everything to the end of the text goes. The key itself stays, so the search goes on
        // behind it and comes to an end.
        std::size_t from = at + key.size();
        std::size_t to = text.find('&', from);
        text.erase(from, to == std::string::npos ? std::string::npos : to - from);
    }
}

} // namespace

// Copies at most size - 1 bytes and ends them with a zero byte: "abcdef" into 4 bytes gives "abc".
// A size of 0 writes nothing.
void qmr_copytext(char* dst, std::size_t size, const char* src)
{
    if (size == 0) return;
    std::size_t n = strnlen(src, size - 1);
    std::memcpy(dst, src, n);
    dst[n] = 0;
}

int qmr_sleep(int seconds, int hundredths)
{
    // Example: 0 and 150 give 1 second and 50 * 10000000 = 500000000 nanoseconds.
    timespec ts{seconds + hundredths / 100, static_cast<long>(hundredths % 100) * 10000000L};
    // nanosleep leaves the time still to go in ts, so a signal does not lengthen the pause.
    while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
    return 0;
}

// Waits until fd can be read or written: above 0 is ready, 0 timed out, -1 an error. A socket in
// error or hung up counts as ready too; the send or recv that follows reports it. Without a socket
// it only pauses for ms.
int qmr_select(QmrHandle* hdlp, int fd, int forwrite, int ms)
{
    if (fd < 0) {
        qmr_sleep(ms / 1000, (ms % 1000) / 10);
        return 0;
    }
    pollfd p{fd, static_cast<short>(forwrite ? POLLOUT : POLLIN), 0};
    // After a signal the wait starts again with the full ms.
    for (;;) {
        int r = poll(&p, 1, ms);
        if (r > 0) return r;
        if (r == 0) {
            qmr_debuglogoutput(
                hdlp, QMR_OUT_RINGLOG, 1, 5, " %s",
                ("select() timeout:(" + std::to_string(ms / 1000) + " sec " + std::to_string(ms % 1000) + " msec).")
                    .c_str());
            return 0;
        }
        if (errno != EINTR) {
            QMR_TRACE(hdlp, QMR_TR_ERROR, 239, "select error:%d\n", errno);
            return -1;
        }
    }
}

// Changes O_NONBLOCK only and keeps the other status flags; if the socket is already in the wanted
// mode, nothing is set.
int qmr_socket_blockCtl(QmrHandle* hdlp, int nonblocking)
{
    int fd = hdlp->net.trans.sock;
    int flags = fcntl(fd, F_GETFL);
    if (flags < 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 238, "fcntl(GET) errorr:%d", errno);
        return -1;
    }
    int want = nonblocking ? (flags | O_NONBLOCK) : (flags & ~O_NONBLOCK);
    if (want != flags && fcntl(fd, F_SETFL, want) < 0) {
        if (nonblocking)
            QMR_TRACE(hdlp, QMR_TR_ERROR, 238, "fcntl(NONBLOCK) error:%d", errno);
        else
            QMR_TRACE(hdlp, QMR_TR_ERROR, 238, "fcntl(BLOCK) error:%d", errno);
        return -1;
    }
    return 0;
}

std::string qmr_masked_request(const char* text)
{
    std::string copy = text;
    // Everything from the first "act=login" on is replaced, so a user name and password written
    // after it do not reach the copy. The request itself is untouched.
    std::size_t login = copy.find("act=login");
    if (login != std::string::npos) copy = copy.substr(0, login) + "act=login&user=<user_name>&pass=<password>";
    dropSessionId(copy);
    return copy;
}

// Prints text line by line, in pieces of at most piece bytes: with 255, a line of 600 gives 255,
// 255 and 90. Empty lines print nothing. piece must be above 0, or the inner loop would not move.
void qmr_dump_lines(QmrHandle* hdlp, int from, std::string text, std::size_t piece)
{
    // The whole text is redacted before it is split, so a piece's edge cannot divide what is to be
    // hidden.
    qmr_redact(hdlp, text.data());
    text.resize(std::strlen(text.c_str()));
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        for (std::size_t p = at; p < end; p += piece)
            qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, from, 5, "%s", text.substr(p, std::min(piece, end - p)).c_str());
        at = end + 1;
    }
}

void qmr_dump_request(QmrHandle* hdlp, const char* text)
{
    if (hdlp->tracelevel == 0) return; // the dump goes to levels 1 to 5 only
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "%s", QMR_DUMP_START);
    qmr_dump_lines(hdlp, 1, qmr_masked_request(text), 4000);
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "%s", QMR_DUMP_END);
}

// Returns len once every byte is out, or -1. A send that would block is tried again after a wait
// of up to 20 ms; five such waits in a row are allowed, about 100 ms, and any progress starts the
// count again.
int QmrDrvWeb_Write(QmrHandle* hdlp, const char* data, int len)
{
    QmrTransBlock& t = hdlp->net.trans;
    int sent = 0;
    int retries = 0;
    while (sent < len) {
        // MSG_NOSIGNAL: a peer that has gone is an error here, not a signal that ends the run.
        ssize_t n = send(t.sock, data + sent, static_cast<std::size_t>(len - sent), MSG_NOSIGNAL);
        if (n >= 0) {
            sent += static_cast<int>(n);
            retries = 0;
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            if (++retries > RETRIES) {
                // A request sent only in part is a failed request.
                QMR_TRACE(hdlp, QMR_TR_ERROR, 237, "socket send error:%d\n", errno);
                return -1;
            }
            qmr_select(hdlp, t.sock, 1, RETRY_MS);
            continue;
        }
        QMR_TRACE(hdlp, QMR_TR_ERROR, 237, "socket send error:%d\n", errno);
        return -1;
    }
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "send(), ret(size)=%d", sent);
    return sent;
}

// Returns len, -1 when TLS itself failed (234), or -2 when the wait for the socket failed or timed
// out (235).
int QmrDrvWeb_SSL_Write(QmrHandle* hdlp, void* session, const char* data, int len)
{
    SSL* ssl = static_cast<SSL*>(session);
    QmrTransBlock& t = hdlp->net.trans;
    int sent = 0;
    while (sent < len) {
        // After a wait the same bytes and length are offered again, as OpenSSL requires of a
        // repeated SSL_write.
        int n = SSL_write(ssl, data + sent, len - sent);
        if (n > 0) {
            sent += n;
            continue;
        }
        int e = SSL_get_error(ssl, n);
        if (e == SSL_ERROR_WANT_WRITE || e == SSL_ERROR_WANT_READ) {
            // The socket is non-blocking under TLS: wait for it, within the run's limit.
            int r = qmr_select(hdlp, t.sock, e == SSL_ERROR_WANT_WRITE, t.waitms);
            if (r > 0) continue;
            char text[1024];
            sslErrorText(text, sizeof text);
            QMR_TRACE(hdlp, QMR_TR_ERROR, 235, "SSL_get_error:%d(%s)\n", e, text);
            return -2;
        }
        char text[1024];
        sslErrorText(text, sizeof text);
        QMR_TRACE(hdlp, QMR_TR_ERROR, 234, "SSL_get_error:%d(%s)\n", e, text);
        return -1;
    }
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "SSL_write(), ret(size)=%d", sent);
    return sent;
}

// Refills rbuf from its start and sets rlen, reof and rshort. Returns the count, 0 when nothing
// more comes, -1 on an error or timeout. rbuf needs one byte more than QMR_REFILL_SIZE for the
// zero byte at the end.
int QmrDrvWeb_Read(QmrHandle* hdlp)
{
    QmrTransBlock& t = hdlp->net.trans;
    t.rpos = 0;
    t.rlen = 0;
    if (t.idlecut && t.rshort) {
        // The tunnel answer: the proxy keeps the line open, so a short pause ends it.
        if (qmr_socket_blockCtl(hdlp, 1) != 0) return -1;
        int result = 0;
        qmr_select(hdlp, t.sock, 0, IDLE_MS);
        for (int tries = 0;; ++tries) {
            ssize_t n = recv(t.sock, t.rbuf, QMR_REFILL_SIZE, 0);
            if (n >= 0) {
                result = static_cast<int>(n);
                break;
            }
            if (errno == EINTR) continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                QMR_TRACE(hdlp, QMR_TR_ERROR, 236, "socket recv error:%d\n", errno);
                result = -1;
                break;
            }
            if (tries == RETRIES) break; // silence: the answer is complete
            // qmr_sleep counts hundredths of a second: 20 ms is 2.
            qmr_sleep(0, RETRY_MS / 10);
        }
        // Blocking mode comes back before the result is looked at, so a failed recv does not leave
        // the socket non-blocking.
        if (qmr_socket_blockCtl(hdlp, 0) != 0) return -1;
        if (result < 0) return -1;
        t.rlen = result;
        t.rshort = result < QMR_REFILL_SIZE;
        // Silence and a closed line both give 0 here, and both end the answer.
        if (result == 0) t.reof = 1;
        t.rbuf[t.rlen] = 0;
        return result;
    }
    int r = qmr_select(hdlp, t.sock, 0, t.waitms);
    if (r <= 0) return -1;
    ssize_t n;
    do {
        n = recv(t.sock, t.rbuf, QMR_REFILL_SIZE, 0);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 236, "socket recv error:%d\n", errno);
        return -1;
    }
    t.rlen = static_cast<int>(n);
    if (n == 0) t.reof = 1;
    // Whatever else has arrived comes along without waiting.
    while (n > 0 && t.rlen < QMR_REFILL_SIZE) {
        // A failure here only ends the loop: the bytes already in are returned first.
        n = recv(t.sock, t.rbuf + t.rlen, static_cast<std::size_t>(QMR_REFILL_SIZE - t.rlen), MSG_DONTWAIT);
        if (n > 0)
            t.rlen += static_cast<int>(n);
        else if (n == 0)
            t.reof = 1;
    }
    t.rshort = t.rlen < QMR_REFILL_SIZE;
    t.rbuf[t.rlen] = 0;
    return t.rlen;
}

// Returns the bytes read, 0 after the peer's close_notify, -1 on a failure, and -2 when a wait for
// the socket to take data timed out.
int QmrDrvWeb_SSL_Read(QmrHandle* hdlp, void* session)
{
    SSL* ssl = static_cast<SSL*>(session);
    QmrTransBlock& t = hdlp->net.trans;
    t.rpos = 0;
    t.rlen = 0;
    int have = 0;
    for (;;) {
        // What OpenSSL already holds is read before waiting on the socket; once some
        // bytes are in, the refill takes what is there without waiting for more.
        int n = SSL_read(ssl, t.rbuf + have, QMR_REFILL_SIZE - have);
        if (n > 0) {
            have += n;
            if (have < QMR_REFILL_SIZE) continue;
            break;
        }
        int e = SSL_get_error(ssl, n);
        if (e == SSL_ERROR_ZERO_RETURN) {
            t.reof = 1;
            break;
        }
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            if (have > 0) break;
            int r = qmr_select(hdlp, t.sock, e == SSL_ERROR_WANT_WRITE, t.waitms);
            if (r > 0) continue;
            if (r == 0 && e == SSL_ERROR_WANT_WRITE)
                QMR_TRACE(hdlp, QMR_TR_ERROR, 233, "SSL_get_error:%d(%s)\n", e, "want write");
            return r == 0 && e == SSL_ERROR_WANT_WRITE ? -2 : -1;
        }
        if (have > 0) break; // the bytes before the failure first; the failure comes next time
        // Also the end of the line without close_notify: the reply may be cut short.
        char text[1024];
        sslErrorText(text, sizeof text);
        QMR_TRACE(hdlp, QMR_TR_ERROR, 232, "SSL_get_error:%d(%s)\n", e, text);
        return -1;
    }
    t.rlen = have;
    t.rbuf[have] = 0;
    return have;
}
