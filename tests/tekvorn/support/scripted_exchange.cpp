/*
 * Plays an exchange from a script: each call records what the handle asked for, then writes the
 * next reply into the handle's transfer state. The two address methods need no network, because
 * they parse the server name as a literal address and fail for a host name.
 */
#include "support/scripted_exchange.h"

#include <arpa/inet.h>
#include <cstring>
#include <unistd.h>

namespace tektest {

namespace {

int literal(const char* host, unsigned char* out)
{
    if (inet_pton(AF_INET6, host, out) == 1) return 16;
    if (inet_pton(AF_INET, host, out) == 1) return 4;
    return 0;
}

} // namespace

int ScriptedExchange::exchange(QmrHandle* hdlp, unsigned char* ret_resultc)
{
    ExchangeCall call;
    call.command = hdlp->args.itemcnt > 0 ? hdlp->args.items[0].text : "";
    // The server is the second of two adjacent items of type QMR_P_SERVERNAME; fewer than two
    // items leave it empty.
    for (int i = 0; i + 1 < hdlp->args.itemcnt; ++i)
        if (hdlp->args.items[i].type == QMR_P_SERVERNAME && hdlp->args.items[i + 1].type == QMR_P_SERVERNAME) {
            call.server = hdlp->args.items[i + 1].text;
            break;
        }
    call.sessionid = hdlp->net.req[0].sessionid;
    const std::size_t n = calls.size();
    calls.push_back(call);
    // With three replies, calls 0 to 2 take their own and call 3 onwards takes index 2; an empty
    // script gives a default reply.
    const ScriptedReply reply =
        replies.empty() ? ScriptedReply{} : replies[n < replies.size() ? n : replies.size() - 1];
    if (reply.delayMs > 0) usleep(static_cast<useconds_t>(reply.delayMs) * 1000);
    // A failing reply returns before the status line, contents bits or session id change.
    if (reply.failCode != 0) {
        *ret_resultc = static_cast<unsigned char>(reply.failCode);
        return -1;
    }
    std::snprintf(hdlp->net.trans.lines[0], sizeof hdlp->net.trans.lines[0], "%s", reply.statusLine.c_str());
    hdlp->net.trans.linecnt = 1;
    qmr_SetObject_status(hdlp, QMR_OBJ_CONTENTS, reply.contents);
    if (!reply.sessionid.empty()) {
        std::snprintf(hdlp->net.req[0].sessionid, sizeof hdlp->net.req[0].sessionid, "%s", reply.sessionid.c_str());
        qmr_SetObject_status(hdlp, QMR_OBJ_CONTENTS, QMR_CONT_SESSIONID);
    }
    return 0;
}

int ScriptedExchange::chkIpaddress(QmrHandle* hdlp, const unsigned char* address, int len)
{
    unsigned char buf[16];
    const int n = literal(hdlp->args.servername, buf);
    if (n == 0) return -1;
    return std::memcmp(buf, address, static_cast<std::size_t>(n < len ? n : len)) == 0 ? 0 : -1;
}

int ScriptedExchange::checkHostpresence(QmrHandle* hdlp, unsigned char* buffer, int len)
{
    unsigned char buf[16];
    const int n = literal(hdlp->args.servername, buf);
    if (n == 0) return -1;
    // The handle gets the whole address, the caller's buffer at most len bytes of it.
    std::memcpy(hdlp->srvaddr, buf, static_cast<std::size_t>(n));
    hdlp->srvaddrlen = n;
    std::memcpy(buffer, buf, static_cast<std::size_t>(n < len ? n : len));
    return 0;
}

} // namespace tektest
