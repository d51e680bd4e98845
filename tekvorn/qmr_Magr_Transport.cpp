// tekvorn: the transport manager: name resolution, connection, proxy tunnel, TLS,
// sending the request texts and reading the reply in chunks.
#include "tekvorn/qmr_net.h"

#include <openssl/err.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Milliseconds to wait, common to all handles. QmrTransMgr_Init copies the value into the handle's
// block, so a change reaches a handle only at its next Init.
std::atomic<int> g_waitms{180 * 1000};

// This manager has a single target, index 0; any other index is refused like a null handle.
bool badTarget(const QmrHandle* hdlp, int targeti)
{
    return hdlp == nullptr || targeti != 0;
}

// A null handle gives -1 without a trace.
int paramError(QmrHandle* hdlp, int targeti)
{
    if (hdlp) QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp=%p targeti=%d", static_cast<void*>(hdlp), targeti);
    return -1;
}

bool viaProxy(const QmrHandle* hdlp)
{
    return (qmr_trans_status(hdlp) & QMR_TRANS_PROXY) != 0;
}

// Resolves host as a stream socket, IPv6 first, then IPv4. The first family
// that resolves is the one used.
addrinfo* resolve(QmrHandle* hdlp, const char* host, const char* service, bool* ipv6)
{
    // Keeps the code of the latest attempt, so when both families fail the trace shows the IPv4
    // one. A list that is returned belongs to the caller, who must call freeaddrinfo.
    int last = 0;
    for (int family : {AF_INET6, AF_INET}) {
        addrinfo hints{};
        hints.ai_family = family;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* list = nullptr;
        last = getaddrinfo(host, service, &hints, &list);
        if (last == 0 && list) {
            *ipv6 = family == AF_INET6;
            return list;
        }
    }
    QMR_TRACE(hdlp, QMR_TR_ERROR, 229, "getaddrinfo() error %d\n", last);
    return nullptr;
}

// Stores the raw address in network order, 16 bytes for IPv6, or 4 bytes with the rest of the
// field zero for IPv4; srvaddrlen tells which.
void keepAddress(QmrHandle* hdlp, const sockaddr* sa)
{
    std::memset(hdlp->srvaddr, 0, sizeof hdlp->srvaddr);
    if (sa->sa_family == AF_INET6) {
        const auto* a6 = reinterpret_cast<const sockaddr_in6*>(sa);
        std::memcpy(hdlp->srvaddr, &a6->sin6_addr, 16);
        hdlp->srvaddrlen = 16;
        std::snprintf(hdlp->srvaddr6text, sizeof hdlp->srvaddr6text, "%s", qmr_ipv6_text(hdlp->srvaddr).c_str());
    } else {
        const auto* a4 = reinterpret_cast<const sockaddr_in*>(sa);
        std::memcpy(hdlp->srvaddr, &a4->sin_addr, 4);
        hdlp->srvaddrlen = 4;
        // Emptied so that the IPv6 text of an earlier connection cannot stay beside an IPv4
        // address.
        hdlp->srvaddr6text[0] = 0;
    }
}

// inet_pton knows no brackets, so a literal such as [::1] must be stripped before it comes here.
bool isIpLiteral(const char* host)
{
    unsigned char buf[16];
    return inet_pton(AF_INET, host, buf) == 1 || inet_pton(AF_INET6, host, buf) == 1;
}

// A CR or LF in a host or port would start a new header line in the request. The bytes are read as
// unsigned, so those from 0x80 up pass instead of looking negative.
bool hasControlBytes(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

// A connect that gives up after the run's wait limit.
int connectWithin(QmrHandle* hdlp, int fd, const sockaddr* sa, socklen_t len)
{
    // Put into the block before the first step that can fail, so that the caller's closeSocket
    // finds the descriptor on every path.
    hdlp->net.trans.sock = fd;
    if (qmr_socket_blockCtl(hdlp, 1) != 0) return -1;
    int r = connect(fd, sa, len);
    // EINPROGRESS is the normal answer of a non-blocking connect. The socket turns writable on
    // failure as well as on success, so only SO_ERROR tells whether the connection stands.
    if (r != 0 && errno == EINPROGRESS) {
        r = qmr_select(hdlp, fd, 1, hdlp->net.trans.waitms);
        int err = 0;
        socklen_t elen = sizeof err;
        if (r > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &elen) == 0 && err == 0) {
            r = 0;
        } else {
            // The caller traces errno, so a wait that ran out (r is 0) becomes ETIMEDOUT and a
            // refused connection passes on its code from SO_ERROR.
            errno = r == 0 ? ETIMEDOUT : err;
            r = -1;
        }
    }
    if (r != 0) return -1;
    // The socket goes back to blocking mode here; qmr_ssl_connect switches to non-blocking again
    // for its handshake.
    return qmr_socket_blockCtl(hdlp, 0);
}

// The certificate is a reference of its own and is released separately. SSL_set_fd does not hand
// over the descriptor, so the socket stays open. The null pointers make a second call harmless.
void freeTls(QmrTransBlock& t)
{
    if (t.peercert) X509_free(static_cast<X509*>(t.peercert));
    if (t.ssl) SSL_free(static_cast<SSL*>(t.ssl));
    if (t.sslctx) SSL_CTX_free(static_cast<SSL_CTX*>(t.sslctx));
    t.peercert = t.ssl = t.sslctx = nullptr;
}

void closeSocket(QmrTransBlock& t)
{
    if (t.sock >= 0) close(t.sock);
    t.sock = -1;
}

// Takes the next chunk from the refill buffer, refilling it when it is used up:
// >0 bytes copied, 0 end of data, <0 failure.
int takeBytes(QmrHandle* hdlp, char* out, int want)
{
    QmrTransBlock& t = hdlp->net.trans;
    if (t.rpos >= t.rlen) {
        // The end mark counts only once the buffer is used up, so bytes that came together with
        // the end are still handed out.
        if (t.reof) return 0;
        bool plain = t.ssl == nullptr || hdlp->plainhttp;
        int r = plain ? QmrDrvWeb_Read(hdlp) : QmrDrvWeb_SSL_Read(hdlp, t.ssl);
        if (r <= 0) return r;
    }
    // Gives what is there and does not wait for more: with rlen 1000, rpos 900 and want 4096 it
    // copies 100 bytes, and the next call refills.
    int n = std::min(want, t.rlen - t.rpos);
    std::memcpy(out, t.rbuf + t.rpos, static_cast<std::size_t>(n));
    t.rpos += n;
    return n;
}

} // namespace

// Writes all eight groups with leading zeros and no "::", so ::1 becomes seven groups of 0000 and
// then 0001. That is 39 characters.
std::string qmr_ipv6_text(const unsigned char* a)
{
    char text[64];
    std::snprintf(text, sizeof text, "%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x", a[0],
                  a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13], a[14], a[15]);
    return text;
}

void qmr_set_net_wait_ms(int ms)
{
    // Zero or a negative value brings back the default of 180000 ms.
    g_waitms = ms > 0 ? ms : 180 * 1000;
}
int qmr_net_wait_ms()
{
    return g_waitms;
}

// May be repeated, since the old refill buffer is freed first, but rbuf must then be null or come
// from malloc. The memset drops the socket and TLS pointers without releasing them, so
// QmrTransMgr_Exit belongs before a second Init.
int QmrTransMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (badTarget(hdlp, targeti)) return paramError(hdlp, targeti);
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    std::free(t.rbuf);
    std::memset(&t, 0, sizeof t);
    // Zero is a valid descriptor, so the cleared block needs -1 to say that there is no socket.
    t.sock = -1;
    // -1 means no limit on the reply. Zero would mean that the limit is used up, and both read
    // methods would return 0 at once.
    t.getlimit = -1;
    t.waitms = qmr_net_wait_ms();
    t.rbuf = static_cast<unsigned char*>(std::malloc(QMR_REFILL_SIZE + 1));
    if (!t.rbuf) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 226, "memory alloc error\n");
        return -1;
    }
    // A peer that closes while we write must give an error, not end the process.
    std::signal(SIGPIPE, SIG_IGN);
    QMR_OUT(hdlp, 0);
    return 0;
}

// Releases everything without a TLS goodbye; QmrTransMgr_Detach sends that and has to run before.
// A second call finds only null pointers and -1.
int QmrTransMgr_Exit(QmrHandle* hdlp, int targeti)
{
    if (badTarget(hdlp, targeti)) return paramError(hdlp, targeti);
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    freeTls(t);
    closeSocket(t);
    std::free(t.rbuf);
    t.rbuf = nullptr;
    QMR_OUT(hdlp, 0);
    return 0;
}

// Returns 0 when connected, -2 when the connect itself failed and -1 for the other failures. A
// previous connection is dropped first, so the call can be repeated on the same handle.
int QmrTransMgr_Attach(QmrHandle* hdlp, int targeti)
{
    if (badTarget(hdlp, targeti)) return paramError(hdlp, targeti);
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    freeTls(t);
    closeSocket(t);
    // Only the choice of a proxy survives. The tunnel mark goes too, so the new connection begins
    // with a CONNECT again.
    qmr_trans_status(hdlp) &= QMR_TRANS_PROXY;
    t.reqcnt = t.reqfirst = t.linecnt = 0;
    std::memset(t.reqs, 0, sizeof t.reqs);
    std::memset(t.lines, 0, sizeof t.lines);
    t.tunnelline[0] = 0;
    t.rlen = t.rpos = t.rshort = t.reof = t.idlecut = 0;
    t.replylen = 0;
    t.getlimit = -1;
    std::snprintf(t.host, sizeof t.host, "%s", hdlp->args.servername);

    const bool proxy = viaProxy(hdlp);
    const char* host = proxy ? hdlp->proxyhost : hdlp->args.servername;
    // The service matters only for the lookup; the port is written into each address by hand
    // further down, on both paths.
    const char* service = proxy ? hdlp->proxyport : nullptr;
    // Checked before the lookup and reported as a name that does not resolve.
    if (hasControlBytes(hdlp->args.servername)) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 229, "getaddrinfo() error %d\n", EAI_NONAME);
        QMR_OUT(hdlp, -1);
        return -1;
    }
    bool ipv6 = false;
    addrinfo* list = resolve(hdlp, host, service, &ipv6);
    if (!list) {
        QMR_OUT(hdlp, -1);
        return -1;
    }
    // With a proxy the family is that of the proxy's address, and a second bit records this.
    if (ipv6) qmr_trans_status(hdlp) |= proxy ? (QMR_TRANS_IPV6 | QMR_TRANS_PROXY_IPV6) : QMR_TRANS_IPV6;
    const uint16_t port = static_cast<uint16_t>(std::strtoul(proxy ? hdlp->proxyport : hdlp->porttext, nullptr, 10));
    int result = -1;
    for (addrinfo* ai = list; ai; ai = ai->ai_next) {
        int fd = socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC, ai->ai_protocol);
        if (fd < 0) continue;
        // The address is copied so that the port can be set without changing the resolver's list;
        // sockaddr_storage has room for either family.
        sockaddr_storage ss{};
        std::memcpy(&ss, ai->ai_addr, ai->ai_addrlen);
        if (ss.ss_family == AF_INET6)
            reinterpret_cast<sockaddr_in6*>(&ss)->sin6_port = htons(port);
        else
            reinterpret_cast<sockaddr_in*>(&ss)->sin_port = htons(port);
        if (connectWithin(hdlp, fd, reinterpret_cast<sockaddr*>(&ss), ai->ai_addrlen) != 0) {
            // The first address that gave a socket decides; the others are not tried.
            QMR_TRACE(hdlp, QMR_TR_ERROR, 229, "connect error:%d\n", errno);
            // Closed after the trace, because close may change errno.
            closeSocket(t);
            result = -2;
            break;
        }
        int one = 1;
        // Sends small requests at once instead of holding them back for an acknowledgement. It
        // only affects speed, so the result is not looked at.
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        // With a proxy this address is the proxy's and must not be kept as the server's.
        if (!proxy) keepAddress(hdlp, reinterpret_cast<sockaddr*>(&ss));
        result = 0;
        break;
    }
    freeaddrinfo(list);
    // Here -1 still means that no address gave a socket; a failed connect is -2 and has its trace
    // already.
    if (result == -1) QMR_TRACE(hdlp, QMR_TR_ERROR, 229, "qmr_http_connect() error \n");
    // With a proxy the line ends at the proxy so far, so TLS has to wait until the tunnel stands.
    // A handshake failure of 231 is returned as -1.
    if (result == 0 && !proxy && !hdlp->plainhttp && qmr_ssl_connect(hdlp) != 0) result = -1;
    QMR_OUT(hdlp, result);
    return result;
}

// Needs a connected socket in t.sock. Returns 0 or 231; on failure the TLS objects are freed and
// the socket stays open for QmrTransMgr_Exit or the next Attach to close.
int qmr_ssl_connect(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    char text[1024];
    // Takes the oldest entry of the OpenSSL error queue. The format must hold exactly one %s for
    // it.
    auto fail = [&](const char* format) {
        ERR_error_string_n(ERR_get_error(), text, sizeof text);
        QMR_TRACE(hdlp, QMR_TR_ERROR, 231, format, text);
        freeTls(t);
        QMR_OUT(hdlp, 231);
        return 231;
    };
    OPENSSL_init_ssl(OPENSSL_INIT_LOAD_SSL_STRINGS | OPENSSL_INIT_LOAD_CRYPTO_STRINGS, nullptr);
    OPENSSL_init_ssl(0, nullptr);
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (!ctx) return fail("SSL_CTX_new error:(%s)\n");
    // Stored at once, like ssl below, so that freeTls can release it when a later step fails.
    t.sslctx = ctx;
    // The system's trust store (SSL_CERT_FILE / SSL_CERT_DIR name another one).
    SSL_CTX_set_default_verify_paths(ctx);
    // Without a callback of its own, OpenSSL ends the handshake when the certificate chain or the
    // name set below does not verify.
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL* ssl = SSL_new(ctx);
    if (!ssl) return fail("SSL_new error:(%s)\n");
    t.ssl = ssl;
    if (SSL_set_fd(ssl, t.sock) != 1) return fail("SSL_set_fd:(%s).\n");
    RAND_poll();
    if (RAND_status() != 1) return fail("SSL_new error:(%s)\n");

    // The certificate must name the server as the command line gave it.
    std::string name = hdlp->args.servername;
    // A typed [::1] becomes ::1, the form that inet_pton and the certificate check expect.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']') name = name.substr(1, name.size() - 2);
    if (isIpLiteral(name.c_str())) {
        // A literal is compared with the IP entries of the certificate. No server name is sent for
        // it, as that TLS extension carries DNS names only.
        if (X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str()) != 1) return fail("SSL_new error:(%s)\n");
    } else {
        // A wildcard that is only part of a label, such as w*, does not match; a * standing for
        // the whole first label still does.
        SSL_set_hostflags(ssl, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
        if (SSL_set1_host(ssl, name.c_str()) != 1) return fail("SSL_new error:(%s)\n");
        SSL_set_tlsext_host_name(ssl, name.c_str());
    }

    // Non-blocking handshake, bounded by the run's wait limit.
    if (qmr_socket_blockCtl(hdlp, 1) != 0) {
        freeTls(t);
        QMR_OUT(hdlp, 231);
        return 231;
    }
    for (;;) {
        int r = SSL_connect(ssl);
        if (r == 1) break;
        int e = SSL_get_error(ssl, r);
        if (e == SSL_ERROR_WANT_READ || e == SSL_ERROR_WANT_WRITE) {
            // The limit counts anew for each wait. A wait that fails ends the loop the same way as
            // one that runs out, with the same text.
            if (qmr_select(hdlp, t.sock, e == SSL_ERROR_WANT_WRITE, t.waitms) > 0) continue;
            std::snprintf(text, sizeof text, "handshake timed out");
        } else {
            // An empty error queue means that the failure came from the socket, so errno gives the
            // text.
            unsigned long code = ERR_get_error();
            if (code)
                ERR_error_string_n(code, text, sizeof text);
            else
                std::snprintf(text, sizeof text, "%s", std::strerror(errno));
            // The queue only says that verification failed; the verify result adds the reason, for
            // example an expired certificate. It is appended within what is left of text.
            long verify = SSL_get_verify_result(ssl);
            if (verify != X509_V_OK) {
                std::size_t used = std::strlen(text);
                std::snprintf(text + used, sizeof text - used, ": %s", X509_verify_cert_error_string(verify));
            }
        }
        // Leftover entries would mislead the SSL_get_error of a later call on this thread.
        ERR_clear_error();
        QMR_TRACE(hdlp, QMR_TR_ERROR, 231, "SSL_connect:%d(%s)\n", e, text);
        freeTls(t);
        QMR_OUT(hdlp, 231);
        return 231;
    }
    // Set only after a complete handshake; Detach relies on it, since SSL_shutdown must not be
    // called on a failed one.
    qmr_trans_status(hdlp) |= QMR_TRANS_TLS;
    qmr_get_srvcertl(hdlp);
    QMR_OUT(hdlp, 0);
    return 0;
}

// Writes the session's and certificate's details to the ring log and keeps the certificate in the
// block. It decides nothing about trust: the handshake has done that already.
int qmr_get_srvcertl(QmrHandle* hdlp)
{
    QmrTransBlock& t = hdlp->net.trans;
    SSL* ssl = static_cast<SSL*>(t.ssl);
    if (!ssl) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp is null. or SSL struct null.");
        return -1;
    }
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "  The OpenSSL version: %09lX.", OpenSSL_version_num());
    const SSL_CIPHER* cipher = SSL_get_current_cipher(ssl);
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "  The encryption algorithm used is %s.",
                       SSL_CIPHER_get_name(cipher));
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "  The SSL protocol used is %s.", SSL_CIPHER_get_version(cipher));
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "   SSL-Session protocol: %s.", SSL_get_version(ssl));
    // This call returns a reference that the block then owns. The previous one is released before
    // it is replaced, and the last one goes in freeTls.
    X509* cert = SSL_get1_peer_certificate(ssl);
    if (t.peercert) X509_free(static_cast<X509*>(t.peercert));
    t.peercert = cert;
    if (cert) {
        char name[1024];
        X509_NAME_oneline(X509_get_subject_name(cert), name, sizeof name);
        qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "   Subject: %s.", name);
        X509_NAME_oneline(X509_get_issuer_name(cert), name, sizeof name);
        qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "   Issuer: %s.", name);
        auto timeText = [](const ASN1_TIME* tm) {
            BIO* bio = BIO_new(BIO_s_mem());
            ASN1_TIME_print(bio, tm);
            char* data = nullptr;
            long n = BIO_get_mem_data(bio, &data);
            // The memory BIO's data has no terminating zero, hence the explicit length, and it
            // must be copied before BIO_free releases it.
            std::string s(data, static_cast<std::size_t>(n));
            BIO_free(bio);
            return s;
        };
        qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "   Effective beginning time limit: %s.",
                           timeText(X509_get0_notBefore(cert)).c_str());
        qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "   Effective end time limit      : %s.",
                           timeText(X509_get0_notAfter(cert)).c_str());
    }
    return 0;
}

void qmr_request_hostport(const QmrHandle* hdlp, char* host, std::size_t hostsize, char* port, std::size_t portsize,
                          bool forTunnel)
{
    std::string h;
    // An implicit logout names the old address and port in the request; QmrTransMgr_Attach does
    // not look at this flag when it connects.
    if (hdlp->implicitlogout) {
        h = hdlp->oldaddrtext;
        std::snprintf(port, portsize, "%s", hdlp->oldporttext);
    } else {
        // On a direct IPv6 connection the request names the address in its full form, in brackets,
        // rather than the typed name. Through a proxy the server's address was not kept by Attach,
        // so the name stays as typed.
        if (!viaProxy(hdlp) && (qmr_trans_status(hdlp) & QMR_TRANS_IPV6) && hdlp->srvaddrlen == 16)
            h = std::string("[") + hdlp->srvaddr6text + "]";
        else
            h = hdlp->args.servername;
        std::snprintf(port, portsize, "%s", hdlp->porttext);
    }
    // An IPv6 literal in an authority is written in brackets, once.
    unsigned char buf[16];
    // Turns ::1 into [::1] and leaves [::1] alone. Text such as name:80 has a colon too, but
    // inet_pton rejects it and it stays as it is.
    if (h.find(':') != std::string::npos && h.front() != '[' && inet_pton(AF_INET6, h.c_str(), buf) == 1)
        h = "[" + h + "]";
    (void)forTunnel;
    std::snprintf(host, hostsize, "%s", h.c_str());
}

// Builds request texts without sending them. With a proxy the first call writes the CONNECT to
// slot 0 and the next one the POST to slots 1 and 2; without one the POST takes slots 0 and 1. The
// body must stand in net.req[0].body beforehand.
int QmrTransMgr_Create(QmrHandle* hdlp, int targeti)
{
    if (badTarget(hdlp, targeti)) return paramError(hdlp, targeti);
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    char host[300], port[20];
    qmr_request_hostport(hdlp, host, sizeof host, port, sizeof port, true);
    if (hasControlBytes(host) || hasControlBytes(port)) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 230, "req_cnt error %d\n", t.reqcnt);
        QMR_OUT(hdlp, -1);
        return -1;
    }
    // The test of reqcnt lets a second call add the POST even before QmrTransMgr_Put has sent the
    // CONNECT.
    if (viaProxy(hdlp) && !(qmr_trans_status(hdlp) & QMR_TRANS_TUNNEL_SENT) && t.reqcnt == 0) {
        std::snprintf(t.reqs[0], QMR_SLOT_SIZE, "CONNECT %s:%s HTTP/1.0\r\nHost: %s:%s\r\n\r\n", host, port, host,
                      port);
        t.reqcnt = 1;
        // Makes the pass after the tunnel request start at slot 1, so the CONNECT is not sent
        // again.
        t.reqfirst = 1;
        QMR_OUT(hdlp, 0);
        return 0;
    }
    // Header and body take one slot each, so two must be free.
    if (t.reqcnt + 2 > QMR_HEADER_SLOTS) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 230, "req_cnt error %d\n", t.reqcnt);
        QMR_OUT(hdlp, -1);
        return -1;
    }
    const char* body = hdlp->net.req[0].body;
    char agent[128];
    std::snprintf(agent, sizeof agent, "KTB-CLI/%s (uniquely product for KTB)", hdlp->version);
    char path[64];
    std::snprintf(path, sizeof path, "/sanproject/%s", "tekvorn");
    std::snprintf(
        t.reqs[t.reqcnt], QMR_SLOT_SIZE,
        "POST %s HTTP/1.0\r\nAccept: text/plain, text/error, text/sessionid, application/octet-stream\r\n"
        "Accept-Language: en\r\nAccept-Encoding: tgz, deflate\r\nUser-Agent: %s\r\nHost: %s:%s\r\n"
        "Connection: Keep-Alive\r\nContent-Type:application/x-www-form-urlencoded\r\nContent-Length: %d\r\n\r\n",
        path, agent, host, port, static_cast<int>(std::strlen(body)));
    // Content-Length was counted on the whole body, so the body must fit into a slot with its
    // final zero.
    std::snprintf(t.reqs[t.reqcnt + 1], QMR_SLOT_SIZE, "%s", body);
    t.reqcnt += 2;
    QMR_OUT(hdlp, 0);
    return 0;
}

int QmrTransMgr_Put(QmrHandle* hdlp, int targeti)
{
    if (badTarget(hdlp, targeti)) return paramError(hdlp, targeti);
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    if (t.reqcnt == 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 230, "req_cnt error %d\n", t.reqcnt);
        QMR_OUT(hdlp, -1);
        return -1;
    }
    const bool proxy = viaProxy(hdlp);
    // With a proxy the first Put sends slot 0 alone and the next one sends from reqfirst up to
    // reqcnt. Without a proxy everything goes in one pass.
    const bool tunnelPass = proxy && !(qmr_trans_status(hdlp) & QMR_TRANS_TUNNEL_SENT);
    int first = tunnelPass ? 0 : t.reqfirst;
    int last = tunnelPass ? 1 : t.reqcnt;
    // Header and body are joined so that they go to the driver in one write.
    std::string joined;
    for (int i = first; i < last; ++i) joined += t.reqs[i];
    char stamp[32];
    qmr_gettimestamp(stamp, sizeof stamp, 1);
    QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = %s (Request Data write!).", stamp);
    // The CONNECT goes out unencrypted because no TLS object exists yet at that point.
    const bool plain = t.ssl == nullptr || hdlp->plainhttp;
    int n = plain ? QmrDrvWeb_Write(hdlp, joined.data(), static_cast<int>(joined.size()))
                  : QmrDrvWeb_SSL_Write(hdlp, t.ssl, joined.data(), static_cast<int>(joined.size()));
    if (n >= 0) qmr_dump_request(hdlp, joined.c_str());
    if (n < 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 230, "QmrDrvWeb_SSL_Write() error %d\n", n);
        QMR_OUT(hdlp, -1);
        return -1;
    }
    // Says that the CONNECT went out, not that the proxy agreed to it.
    if (proxy) qmr_trans_status(hdlp) |= QMR_TRANS_TUNNEL_SENT;
    // The answer to the tunnel request ends after a short pause; the server's reply at its end.
    t.tunnelpass = tunnelPass;
    t.idlecut = tunnelPass && plain;
    // Drops what is left of an earlier reply; otherwise the next read would take it for the answer
    // to this request, or stop at the old end mark.
    t.rlen = t.rpos = t.rshort = t.reof = 0;
    QMR_TRACE(hdlp, QMR_TR_SIZE, 0, "QmrTransMgr_Put, write size:%d\n", n);
    QMR_OUT(hdlp, 0);
    return 0;
}

// Returns the number of bytes now in t.reply, 0 at the end or when the limit is used up, and -1 on
// failure. The buffer needs room for QMR_BUF_SIZE bytes and a zero. Binary data may hold zeros
// itself, so replylen gives the length.
int QmrTransMgr_Get(QmrHandle* hdlp, int targeti)
{
    if (badTarget(hdlp, targeti)) return paramError(hdlp, targeti);
    QmrTransBlock& t = hdlp->net.trans;
    int want = QMR_BUF_SIZE;
    if (t.getlimit >= 0 && t.getlimit < want) want = static_cast<int>(t.getlimit);
    // What one refill brought, at most one chunk: waiting to fill the chunk would wait
    // for the end of the line, which a reply with a length does not need.
    int have = want > 0 ? takeBytes(hdlp, t.reply, want) : 0;
    if (have < 0) {
        t.replylen = 0;
        t.reply[0] = 0;
        return -1;
    }
    t.reply[have] = 0;
    t.replylen = have;
    // Counts down what is still due: a limit of 5000 after a chunk of 4000 leaves 1000. The -1 for
    // no limit stays untouched.
    if (t.getlimit >= 0) t.getlimit -= have;
    return have;
}

// Like QmrTransMgr_Get but without the copy: the pointer leads into the refill buffer, holds only
// until the next read and has no final zero. Both methods advance the same position and limit, so
// they can follow each other. At 0 or below, *data is not set.
int QmrTransMgr_GetBlock(QmrHandle* hdlp, const char** data)
{
    QmrTransBlock& t = hdlp->net.trans;
    if (t.getlimit == 0) return 0;
    if (t.rpos >= t.rlen) {
        if (t.reof) return 0;
        bool plain = t.ssl == nullptr || hdlp->plainhttp;
        int r = plain ? QmrDrvWeb_Read(hdlp) : QmrDrvWeb_SSL_Read(hdlp, t.ssl);
        if (r <= 0) return r;
    }
    long long n = t.rlen - t.rpos;
    // With 500 bytes in the buffer and a limit of 200 it gives 200; the other 300 stay unread and
    // the next call returns 0.
    if (t.getlimit >= 0 && t.getlimit < n) n = t.getlimit;
    *data = reinterpret_cast<const char*>(t.rbuf + t.rpos);
    t.rpos += static_cast<int>(n);
    if (t.getlimit >= 0) t.getlimit -= n;
    return static_cast<int>(n);
}

// Ends TLS only. The socket stays open until QmrTransMgr_Exit or the next Attach.
int QmrTransMgr_Detach(QmrHandle* hdlp, int targeti)
{
    if (badTarget(hdlp, targeti)) return paramError(hdlp, targeti);
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    // The flag is tested here, so it must not be cleared before the shutdown.
    if (t.ssl && (qmr_trans_status(hdlp) & QMR_TRANS_TLS)) {
        // One close_notify is enough; the peer closes the line anyway.
        SSL_shutdown(static_cast<SSL*>(t.ssl));
        ERR_clear_error();
    }
    freeTls(t);
    qmr_trans_status(hdlp) &= ~QMR_TRANS_TLS;
    QMR_OUT(hdlp, 0);
    return 0;
}

// Looks the server up without connecting and keeps its first address in the handle. It asks for
// the server's own name even when a proxy is set.
int qmr_check_hostpresence(QmrHandle* hdlp, unsigned char* buffer, int len)
{
    bool ipv6 = false;
    addrinfo* list = resolve(hdlp, hdlp->args.servername, nullptr, &ipv6);
    if (!list) return -1;
    if (ipv6) qmr_trans_status(hdlp) |= QMR_TRANS_IPV6;
    keepAddress(hdlp, list->ai_addr);
    freeaddrinfo(list);
    // The buffer is optional. With len 16 an IPv4 address fills 4 bytes and zeros follow; a
    // shorter buffer gets only as many bytes as it holds.
    if (buffer && len > 0) {
        std::memset(buffer, 0, static_cast<std::size_t>(len));
        std::memcpy(buffer, hdlp->srvaddr, static_cast<std::size_t>(std::min(len, hdlp->srvaddrlen)));
    }
    return 0;
}

// Returns 0 when the stored address belongs to the server and -1 when it differs or the name does
// not resolve. The lookup is made afresh and its first address is the one compared.
int qmr_chk_ipaddress(QmrHandle* hdlp, const unsigned char* address, int len)
{
    if (viaProxy(hdlp)) {
        // Through a proxy a record holds the server's name as typed.
        return std::strncmp(hdlp->args.servername, reinterpret_cast<const char*>(address),
                            static_cast<std::size_t>(std::min(len, 256))) == 0
                   ? 0
                   : -1;
    }
    bool ipv6 = false;
    addrinfo* list = resolve(hdlp, hdlp->args.servername, nullptr, &ipv6);
    if (!list) return -1;
    if (ipv6) qmr_trans_status(hdlp) |= QMR_TRANS_IPV6;
    unsigned char bytes[16] = {}; // an IPv4 address is followed by zeros, as stored
    int n = 16;
    if (list->ai_family == AF_INET6) {
        std::memcpy(bytes, &reinterpret_cast<sockaddr_in6*>(list->ai_addr)->sin6_addr, 16);
    } else {
        std::memcpy(bytes, &reinterpret_cast<sockaddr_in*>(list->ai_addr)->sin_addr, 4);
    }
    freeaddrinfo(list);
    // With len 16 the zeros after an IPv4 address are compared too, so a stored IPv6 address with
    // the same first 4 bytes does not match; with len 4 only those 4 bytes count.
    n = std::min(n, len);
    return std::memcmp(bytes, address, static_cast<std::size_t>(n)) == 0 ? 0 : -1;
}
