// tekvorn: the network half inside: transport manager, web driver, request
// manager and reply handling. The run sees only tekvorn/qmr_exchange.h.
#pragma once

#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_exchange.h"

#include <cstddef>
#include <string>

inline unsigned& qmr_trans_status(QmrHandle* hdlp)
{
    return hdlp->objstatus[QMR_OBJ_TRANSPORT];
}
inline unsigned& qmr_contents_status(QmrHandle* hdlp)
{
    return hdlp->objstatus[QMR_OBJ_CONTENTS];
}
inline unsigned qmr_trans_status(const QmrHandle* hdlp)
{
    return hdlp->objstatus[QMR_OBJ_TRANSPORT];
}

// Copies at most size - 1 bytes of src and ends them with a zero.
void qmr_copytext(char* dst, std::size_t size, const char* src);

// ---- qmr_Driv_Webconect: sockets and TLS ------------------------------------------------

int qmr_sleep(int seconds, int hundredths);
// Waits until fd is readable (forwrite 0) or writable (1) for at most ms
// milliseconds: >0 ready, 0 timed out, -1 failed (239). fd < 0 only sleeps.
int qmr_select(QmrHandle* hdlp, int fd, int forwrite, int ms);
int qmr_socket_blockCtl(QmrHandle* hdlp, int nonblocking);
// Whole buffer or nothing: bytes written, or negative on failure.
int QmrDrvWeb_Write(QmrHandle* hdlp, const char* data, int len);
int QmrDrvWeb_SSL_Write(QmrHandle* hdlp, void* ssl, const char* data, int len);
// Refill the transport's read buffer: bytes now held (>0), 0 at end of data,
// negative on failure.
int QmrDrvWeb_Read(QmrHandle* hdlp);
int QmrDrvWeb_SSL_Read(QmrHandle* hdlp, void* ssl);
// Writes a request text to the debug log, login body masked, session id left out.
void qmr_dump_request(QmrHandle* hdlp, const char* text);
// The masked copy itself (for tests and the reply dump).
std::string qmr_masked_request(const char* text);
// Writes text to the debug log (levels from..5) line by line, empty lines left out,
// long lines in pieces of at most `piece` characters; secrets redacted first.
void qmr_dump_lines(QmrHandle* hdlp, int from, std::string text, std::size_t piece);
inline constexpr const char* QMR_DUMP_START = "===[Start]=====================================";
inline constexpr const char* QMR_DUMP_END = "===[End]  =====================================";

// ---- qmr_Magr_Transport ----------------------------------------------------------------

int QmrTransMgr_Attach(QmrHandle* hdlp, int targeti);
int QmrTransMgr_Create(QmrHandle* hdlp, int targeti);
int QmrTransMgr_Put(QmrHandle* hdlp, int targeti);
int QmrTransMgr_Get(QmrHandle* hdlp, int targeti);
// The body of a download: what the read buffer holds, as it stands (more than one
// chunk at a time), within the reply's length: >0 bytes at *data, 0 end, <0 failure.
int QmrTransMgr_GetBlock(QmrHandle* hdlp, const char** data);
int QmrTransMgr_Detach(QmrHandle* hdlp, int targeti);
int qmr_ssl_connect(QmrHandle* hdlp);
int qmr_get_srvcertl(QmrHandle* hdlp);
int qmr_chk_ipaddress(QmrHandle* hdlp, const unsigned char* address, int len);
int qmr_check_hostpresence(QmrHandle* hdlp, unsigned char* buffer, int len);
// Sixteen address bytes as eight groups of four lower-case hex digits.
std::string qmr_ipv6_text(const unsigned char* a);
// Host and port texts of the Host header and the tunnel request.
void qmr_request_hostport(const QmrHandle* hdlp, char* host, std::size_t hostsize, char* port, std::size_t portsize,
                          bool forTunnel);

// ---- qmr_Magr_Method --------------------------------------------------------------------

int QmrMethodMgr_Create(QmrHandle* hdlp, int targeti);
const char* qmr_getURI(QmrHandle* hdlp, int table, int key1, int key2);
int qmr_encode(QmrHandle* hdlp, char* out, std::size_t outsize, const char* in, std::size_t insize);
int qmr_getdefaultreportname(QmrHandle* hdlp, char* buffer, std::size_t size);
enum : int { QMR_URI_SPECIAL = 0, QMR_URI_COMMAND = 1 };
enum : int { QMR_SP_LOGIN = 1, QMR_SP_LOGOUT = 2 };

// ---- qmr_Magr_Contents ------------------------------------------------------------------

int Qmr_ReciveDatactl(QmrHandle* hdlp, int targeti, unsigned char* ret_resultc);
int QmrContentsMgr_Attach(QmrHandle* hdlp, int targeti);
int QmrContentsMgr_Get(QmrHandle* hdlp, int targeti);
int QmrContentsMgr_Detach(QmrHandle* hdlp, int targeti);
// The last part of a server-supplied name, or "" when it may not be used.
std::string qmr_download_name(const char* received);
int Qmr_DownloadfileAttach(QmrHandle* hdlp, int targeti, const char* contdispos);
