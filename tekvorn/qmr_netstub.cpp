// tekvorn: stand-in for the network half until it lands (see qmr_exchange.h). The network
// half deletes this file and defines these functions in its own files. Until then every
// exchange fails as "Server is no response." and nothing is sent.
#include "tekvorn/qmr_exchange.h"

#include <arpa/inet.h>
#include <cstring>

namespace {

bool targetOk(QmrHandle* hdlp, int targeti, int count)
{
    if (hdlp != nullptr && targeti >= 0 && targeti < count) return true;
    QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp=%p targeti=%d", static_cast<void*>(hdlp), targeti);
    return false;
}

// Only literal addresses resolve here; names wait for the real resolver.
int resolveLiteral(const char* host, unsigned char* out, int* len)
{
    unsigned char buf[16];
    // IPv6 is tried first; dotted IPv4 text is not valid IPv6 text and falls through to the second
    // parse. out and len are written only on success, so a caller has to check the return value
    // before it reads them.
    if (inet_pton(AF_INET6, host, buf) == 1) {
        std::memcpy(out, buf, 16);
        *len = 16;
        return 0;
    }
    if (inet_pton(AF_INET, host, buf) == 1) {
        std::memcpy(out, buf, 4);
        *len = 4;
        return 0;
    }
    return -1;
}

class StubExchange : public QmrExchange {
public:
    int exchange(QmrHandle* hdlp, unsigned char* ret_resultc) override
    {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 229, "qmr_http_connect() error \n");
        *ret_resultc = 82;
        return -1;
    }
    int chkIpaddress(QmrHandle* hdlp, const unsigned char* address, int len) override
    {
        // With the proxy bit set the address field carries the server name as text, so it is
        // compared as a string that ends at its zero, and nothing is resolved.
        if ((qmr_GetObject_status(hdlp, QMR_OBJ_TRANSPORT) & QMR_TRANS_PROXY) != 0)
            return std::strncmp(reinterpret_cast<const char*>(address), hdlp->args.servername,
                                static_cast<std::size_t>(len)) == 0 ? 0 : -1;
        unsigned char buf[16];
        int n = 0;
        if (resolveLiteral(hdlp->args.servername, buf, &n) != 0) return -1;
        // Just the shorter length is compared: an IPv4 result (n 4) against a 16-byte field checks
        // 4 bytes and ignores the other 12.
        return std::memcmp(buf, address, static_cast<std::size_t>(n < len ? n : len)) == 0 ? 0 : -1;
    }
    // Resolves the server name, keeps the whole address and its length in the handle, and copies
    // at most len bytes to buffer. A name that does not parse returns -1 before anything is
    // written.
    int checkHostpresence(QmrHandle* hdlp, unsigned char* buffer, int len) override
    {
        unsigned char buf[16];
        int n = 0;
        if (resolveLiteral(hdlp->args.servername, buf, &n) != 0) return -1;
        std::memcpy(hdlp->srvaddr, buf, static_cast<std::size_t>(n));
        hdlp->srvaddrlen = n;
        std::memcpy(buffer, buf, static_cast<std::size_t>(n < len ? n : len));
        return 0;
    }
};

} // namespace

QmrExchange& qmr_web_exchange()
{
    static StubExchange exchange;
    return exchange;
}

int QmrMethodMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti, QMR_REQ_TARGETS)) return -1;
    hdlp->net.req[targeti] = QmrReqBlock{};
    // Value-initialisation leaves 0, which would count as a real serial number, so "none" has to
    // be set by hand.
    hdlp->net.req[targeti].serial = -1;
    return 0;
}

int QmrMethodMgr_Attach(QmrHandle* hdlp, int targeti) { return targetOk(hdlp, targeti, QMR_REQ_TARGETS) ? 0 : -1; }
int QmrMethodMgr_Detach(QmrHandle* hdlp, int targeti) { return targetOk(hdlp, targeti, QMR_REQ_TARGETS) ? 0 : -1; }
int QmrMethodMgr_Exit(QmrHandle* hdlp, int targeti) { return targetOk(hdlp, targeti, QMR_REQ_TARGETS) ? 0 : -1; }

int QmrMethodMgr_Get(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti, QMR_REQ_TARGETS)) return -1;
    QmrReqBlock& req = hdlp->net.req[targeti];
    req.consolehandle = qmr_ctx_console(hdlp);
    req.port = static_cast<uint16_t>(std::strtoul(hdlp->porttext, nullptr, 10));
    req.serial = hdlp->serialtext[0] != '\0' ? static_cast<int32_t>(std::strtol(hdlp->serialtext, nullptr, 10)) : -1;
    return 0;
}

int QmrTransMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti, 1)) return -1;
    hdlp->net.trans = QmrTransBlock{};
    return 0;
}

int QmrTransMgr_Exit(QmrHandle* hdlp, int targeti) { return targetOk(hdlp, targeti, 1) ? 0 : -1; }

int QmrContentsMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti, 1)) return -1;
    hdlp->net.contents = QmrContentsBlock{};
    return 0;
}

int QmrContentsMgr_Exit(QmrHandle* hdlp, int targeti) { return targetOk(hdlp, targeti, 1) ? 0 : -1; }

// Logs out the session held in hdlp->in.record by running a made-up "-logout -servername" command
// line through qmr_command. The handle's own arguments are saved first and put back at the end.
// Returns 0, or -1 with the code in hdlp->resultc.
int qmr_logout_command(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    const int savedcnt = hdlp->args.itemcnt;
    QmrArgItem saved[QMR_ITEM_MAX];
    std::memcpy(saved, hdlp->args.items, sizeof saved);

    const unsigned char* rec = hdlp->in.record;
    char addr[257] = {};
    int ret = 0;
    if ((qmr_GetObject_status(hdlp, QMR_OBJ_TRANSPORT) & QMR_TRANS_PROXY) != 0) {
        // 256 bytes go into a zero-filled array of 257, so the text is terminated even when the
        // field is full.
        std::memcpy(addr, rec + qmr_rec::SERVER, 256);
    } else {
        const unsigned char* a = rec + qmr_rec::SERVER;
        bool rest = false, any = false;
        // The 16 address bytes decide the form: all zero means there is no server to log out from,
        // zeros from byte 4 on mean an IPv4 address in the first four, and anything else is
        // written as bracketed IPv6.
        for (int i = 0; i < 16; ++i) any = any || a[i] != 0;
        for (int i = 4; i < 16; ++i) rest = rest || a[i] != 0;
        if (!any) ret = -1;
        else if (!rest) std::snprintf(addr, sizeof addr, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
        else
            std::snprintf(addr, sizeof addr,
                          "[%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x:%02x%02x]", a[0],
                          a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9], a[10], a[11], a[12], a[13],
                          a[14], a[15]);
    }
    if (ret != 0) {
        hdlp->resultc = 64;
        QMR_MAIN_ERROR(hdlp, 64);
    } else {
        std::snprintf(hdlp->oldaddrtext, sizeof hdlp->oldaddrtext, "%s", addr);
        std::snprintf(hdlp->oldporttext, sizeof hdlp->oldporttext, "%u", qmr_rec::port(rec));
        // Cleared first, so a record without a serial (-1) does not keep the text of an earlier
        // one.
        hdlp->oldserialtext[0] = '\0';
        if (qmr_rec::serial(rec) != -1)
            std::snprintf(hdlp->oldserialtext, sizeof hdlp->oldserialtext, "%u",
                          static_cast<unsigned>(qmr_rec::serial(rec)));
        QmrArgItem items[3] = {{QMR_P_LOGOUT, 0, "-logout"}, {QMR_P_SERVERNAME, 0, "-servername"}, {QMR_P_SERVERNAME, 0, ""}};
        std::snprintf(items[2].text, sizeof items[2].text, "%s", addr);
        std::memcpy(hdlp->args.items, items, sizeof items);
        hdlp->args.itemcnt = 3;
        unsigned char code = 0;
        if (qmr_command(hdlp, &code) != 0) {
            hdlp->resultc = code;
            QMR_MAIN_ERROR(hdlp, code);
            ret = -1;
        }
    }
    // Reached after a failure too: the caller must go on with its own arguments, not with the
    // three logout items.
    std::memcpy(hdlp->args.items, saved, sizeof saved);
    hdlp->args.itemcnt = savedcnt;
    hdlp->objstatus[QMR_OBJ_CONTENTS] = 0;
    hdlp->implicitlogout = 0;
    QMR_OUT(hdlp, ret);
    return ret;
}

int qmr_http_responscode_out(QmrHandle* hdlp)
{
    const QmrTransBlock& t = hdlp->net.trans;
    for (int i = 0; i < t.linecnt && i < QMR_HEADER_SLOTS; ++i) {
        if (std::strstr(t.lines[i], "HTTP/") == nullptr) continue;
        const char* sp = std::strchr(t.lines[i], ' ');
        // The text after the first space is what gets shown: "HTTP/1.1 404 Not Found" prints "404
        // Not Found", while the two 200 forms print nothing.
        if (sp != nullptr && std::strstr(sp, "200 OK") == nullptr && std::strstr(sp, "200 Connection established") == nullptr) {
            std::string text = std::string(sp + 1) + "\n";
            QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, QMR_TR_STDERR, "%s", text.c_str());
        }
        break;
    }
    return 0;
}
