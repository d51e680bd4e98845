// tekvorn: the request, transport and contents blocks of the handle (the network half).
// Value-initialised with the handle; keep every member default-constructible.
#pragma once

#include <cstdint>

inline constexpr int QMR_REQ_TARGETS = 2;
inline constexpr int QMR_BODY_MAX = 2048;
inline constexpr int QMR_HEADER_SLOTS = 15;
inline constexpr int QMR_SLOT_SIZE = 2048;
inline constexpr int QMR_BUF_SIZE = 4096;
inline constexpr int QMR_SESSIONID_MAX = 32;
// The socket is read in larger blocks than one reply chunk; a Get still hands
// out at most QMR_BUF_SIZE bytes.
inline constexpr int QMR_REFILL_SIZE = 256 * 1024;

// One request (target 0 carries it; target 1 exists for the managers' shape).
struct QmrReqBlock {
    unsigned status;
    unsigned char* record; // the current record buffer (the chosen or the old session's)
    int32_t consolehandle; // the shell: parent process id
    char servername[257];
    uint16_t port;
    int32_t serial; // -1: none
    char sessionid[QMR_SESSIONID_MAX + 1];
    char username[257];
    int reqcnt;
    char body[QMR_BODY_MAX];
};

// The transport's and the contents' status words are objects 5 and 6 of the handle.
struct QmrTransBlock {
    int sock;       // -1: none
    void* sslctx;   // SSL_CTX*
    void* ssl;      // SSL*
    void* peercert; // X509*
    char host[257]; // the server host text
    // request texts: the tunnel request, the POST head, the body
    char reqs[QMR_HEADER_SLOTS][QMR_SLOT_SIZE];
    int reqcnt;
    int reqfirst;                                // first text after the tunnel request
    char lines[QMR_HEADER_SLOTS][QMR_SLOT_SIZE]; // received header lines
    int linecnt;
    char tunnelline[QMR_SLOT_SIZE]; // the proxy's status line, kept apart from the reply's
    // refill buffer (heap, QMR_REFILL_SIZE + 1) and its read state
    unsigned char* rbuf;
    int rlen;
    int rpos;
    int rshort;     // the last refill came back short
    int reof;       // end of data seen
    int tunnelpass; // the reply being read answers the tunnel request
    int idlecut;    // plain: end the reply after a short pause (the tunnel answer)
    // reply buffer, filled by QmrTransMgr_Get
    char reply[QMR_BUF_SIZE + 1];
    int replylen;
    long long getlimit; // most bytes the next Get may take; < 0 none
    int waitms;         // longest wait for the peer (connect, handshake, data)
};

struct QmrContentsBlock {
    char contenttype[1024];
    char filename[1024];
    char sessionid[QMR_SESSIONID_MAX + 1];
    long long contentlength; // -1: no Content-Length line
};

struct QmrNetBlocks {
    QmrReqBlock req[QMR_REQ_TARGETS];
    QmrTransBlock trans;
    QmrContentsBlock contents;
};

// Longest wait for the peer, in milliseconds (180 s unless a test shortens it
// before the run starts). Affects runs started after the call.
void qmr_set_net_wait_ms(int ms);
int qmr_net_wait_ms();
