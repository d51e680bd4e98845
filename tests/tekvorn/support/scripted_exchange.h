// Test support: an exchange that answers from a script instead of a server, and records what
// each run asked of it.
#pragma once

#include "tekvorn/qmr_exchange.h"

#include <string>
#include <vector>

namespace tektest {

struct ScriptedReply {
    unsigned contents = QMR_CONT_200OK; // contents status bits the reply sets
    std::string sessionid;              // a session id the reply carries, or none
    int failCode = 0;                   // an exchange that fails with this result code
    std::string statusLine = "HTTP/1.0 200 OK";
    int delayMs = 0; // time the "server" takes
};

struct ExchangeCall {
    std::string command;   // the first item: "-login", "-logout", "get"...
    std::string server;    // the -servername item of the exchange
    std::string sessionid; // the session id the request carries
};

class ScriptedExchange : public QmrExchange {
public:
    std::vector<ScriptedReply> replies; // in order; the last one repeats
    std::vector<ExchangeCall> calls;

    int exchange(QmrHandle* hdlp, unsigned char* ret_resultc) override;
    int chkIpaddress(QmrHandle* hdlp, const unsigned char* address, int len) override;
    int checkHostpresence(QmrHandle* hdlp, unsigned char* buffer, int len) override;
};

} // namespace tektest
