// tekvorn: what the run asks of the network half.
//
// The run (command line, environment, the session file and the choice of its record, ring
// log and trace, error tables and exit status, the output targets and the file driver) never
// touches a socket. It calls qmr_command, which hands the exchange to the QmrExchange of the
// run's context: the network one in the released program, a scripted one in tests. The network
// half (name resolution, connection, proxy tunnel, TLS, the request texts and bodies, the reply,
// its classification, text output and downloads) defines everything declared below.
// What the run guarantees before an exchange: the argument items are checked and stored
// (hdlp->args), the request block holds the shell, port and serial (QmrMethodMgr_Get), its
// server name (-servername) and the session id of the record; hdlp->implicitlogout is 1 while
// an old session is logged out. What it reads afterwards: the contents status bits, the
// request block's session id, hdlp->srvaddr/srvaddrlen (the address a record stores), the
// received header lines (for qmr_http_responscode_out) and *ret_resultc.
#pragma once

#include "tekvorn/qmr_comm.h"

class QmrExchange {
public:
    virtual ~QmrExchange() = default;

    // One exchange, after qmr_command has pointed hdlp->net.req[0].record at the record buffer
    // (the chosen record, or the old session's for an implicit logout): build the request from
    // the argument items and that record, connect, send, read and handle the reply. On the way
    // it sets the contents status bits (object 6: 200 OK, 200 Connection established, 403,
    // text/error, session id), stores a received session id in hdlp->net.req[0].sessionid,
    // fills hdlp->net.trans.lines with the received header lines, prints text replies and
    // writes downloads. Returns 0, or -1 with the result code stored in *ret_resultc
    // (63, 73, 74, 81-84, 90, 91, 50-57, 102).
    virtual int exchange(QmrHandle* hdlp, unsigned char* ret_resultc) = 0;

    // Is the current server (-servername, or the proxy rule) the one stored in a record's
    // server field? 0 yes, -1 no or unresolvable.
    virtual int chkIpaddress(QmrHandle* hdlp, const unsigned char* address, int len) = 0;

    // Resolves the current server and copies its binary address (4 or 16 bytes) into buffer;
    // also sets hdlp->srvaddr / srvaddrlen, which a record written in use stores.
    virtual int checkHostpresence(QmrHandle* hdlp, unsigned char* buffer, int len) = 0;
};

// The network exchange of the released program.
QmrExchange& qmr_web_exchange();

// Managers of the network half that the run sets up, uses and tears down.
int QmrMethodMgr_Init(QmrHandle* hdlp, int targeti);
int QmrMethodMgr_Attach(QmrHandle* hdlp, int targeti);
// Console handle := the run's shell, port := the port text, serial := the serial text or -1.
int QmrMethodMgr_Get(QmrHandle* hdlp, int targeti);
int QmrMethodMgr_Detach(QmrHandle* hdlp, int targeti);
int QmrMethodMgr_Exit(QmrHandle* hdlp, int targeti);
int QmrTransMgr_Init(QmrHandle* hdlp, int targeti);
int QmrTransMgr_Exit(QmrHandle* hdlp, int targeti);
int QmrContentsMgr_Init(QmrHandle* hdlp, int targeti);
int QmrContentsMgr_Exit(QmrHandle* hdlp, int targeti);

// Logs the old session in hdlp->in.record out: swaps the argument items for a logout of the
// old server (old address, port and serial texts), runs qmr_command and gives the items back.
// The run calls it only when the old record's server is the current server.
int qmr_logout_command(QmrHandle* hdlp);

// At the end of the run: a received status line other than 200 goes to stderr.
int qmr_http_responscode_out(QmrHandle* hdlp);
