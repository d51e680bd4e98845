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

// One request (target 0 carries it; target 1 exists for the managers' shape).
struct QmrReqBlock {
    unsigned status;
    unsigned char* record;     // the current record buffer (the chosen or the old session's)
    int32_t consolehandle;     // the shell: parent process id
    char servername[257];
    uint16_t port;
    int32_t serial;            // -1: none
    char sessionid[QMR_SESSIONID_MAX + 1];
    char username[257];
    int reqcnt;
    char body[QMR_BODY_MAX];
};

struct QmrTransBlock {
    unsigned status;
    int sock;
    void* sslctx;
    void* ssl;
    char lines[QMR_HEADER_SLOTS][QMR_SLOT_SIZE]; // received header lines
    int linecnt;
};

struct QmrContentsBlock {
    unsigned status;
    char contenttype[1024];
    char filename[1024];
    char sessionid[QMR_SESSIONID_MAX + 1];
};

struct QmrNetBlocks {
    QmrReqBlock req[QMR_REQ_TARGETS];
    QmrTransBlock trans;
    QmrContentsBlock contents;
};
