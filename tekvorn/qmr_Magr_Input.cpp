// tekvorn: the session file: ten records of 624 bytes, the reader, record updates and the
// integrity test. All access goes through the reader's one descriptor.
#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_exchange.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qmr_rec {
namespace {
// Keeps session records as fixed little-endian byte layouts and moves them between memory and
// disk. Small getters and setters work on a raw record, and the file functions pass whole records
// through the handle's shared in.record buffer. Init has to come first, because it prepares the
// descriptor that Attach opens; a descriptor of 0 or less counts as closed. Get takes a record
// index from 0, while the update functions take a number from 1. An update reads the record,
// changes it in memory and writes it back, with Qmr_CfileUpdate holding the file lock around those
// steps.
uint32_t get32(const unsigned char* p)
{
    // The top byte is cast before its shift because 0x80 or more shifted by 24 does not fit a
    // signed int. Bytes 01 02 00 80 give 0x80000201.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
void put32(unsigned char* p, uint32_t v)
{
    // Low byte first whatever the host's byte order: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}
} // namespace

int32_t state(const unsigned char* rec)
{
    // The cast back to signed turns FF FF FF FF into -1, the state that fresh() writes.
    return static_cast<int32_t>(get32(rec + STATE));
}
int32_t console(const unsigned char* rec)
{
    return static_cast<int32_t>(get32(rec + CONSOLE));
}
// Bytes 16-19 are the low half, 20-23 (zero in files written before 2038) the high half.
long long expiry(const unsigned char* rec)
{
    // Both halves are widened first: shifting a 32-bit value by 32 is undefined, and an unsigned
    // low half of 0x80000000 must read as 2147483648, not as a negative time.
    return static_cast<long long>(static_cast<uint64_t>(get32(rec + EXPIRY)) |
                                  static_cast<uint64_t>(get32(rec + EXPIRY + 4)) << 32);
}
uint16_t port(const unsigned char* rec)
{
    return static_cast<uint16_t>(rec[PORT] | rec[PORT + 1] << 8);
}
int32_t serial(const unsigned char* rec)
{
    return static_cast<int32_t>(get32(rec + SERIAL));
}
std::string user(const unsigned char* rec)
{
    return std::string(reinterpret_cast<const char*>(rec + USER),
                       strnlen(reinterpret_cast<const char*>(rec + USER), USER_LEN));
}
std::string sessionid(const unsigned char* rec)
{
    const char* p = reinterpret_cast<const char*>(rec + SESSIONID);
    // An id may fill the whole field with no zero after it, so the length bound is what ends the
    // string.
    return std::string(p, strnlen(p, SESSIONID_LEN));
}
void setState(unsigned char* rec, int32_t v)
{
    put32(rec + STATE, static_cast<uint32_t>(v));
}
void setConsole(unsigned char* rec, int32_t v)
{
    put32(rec + CONSOLE, static_cast<uint32_t>(v));
}
void setExpiry(unsigned char* rec, long long v)
{
    put32(rec + EXPIRY, static_cast<uint32_t>(static_cast<uint64_t>(v)));
    put32(rec + EXPIRY + 4, static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}
void setPort(unsigned char* rec, uint16_t v)
{
    rec[PORT] = static_cast<unsigned char>(v);
    rec[PORT + 1] = static_cast<unsigned char>(v >> 8);
}
void setSerial(unsigned char* rec, int32_t v)
{
    put32(rec + SERIAL, static_cast<uint32_t>(v));
}
void setUser(unsigned char* rec, const char* u)
{
    // Clearing first keeps the tail of a longer, older name from showing behind a shorter one.
    std::memset(rec + USER, 0, USER_LEN);
    // One byte is held back so the stored name ends in a zero.
    std::memcpy(rec + USER, u, strnlen(u, USER_LEN - 1));
}
void setSessionid(unsigned char* rec, const char* id)
{
    std::memset(rec + SESSIONID, 0, SESSIONID_LEN);
    // Unlike the user name, an id of exactly SESSIONID_LEN bytes is stored whole, without a
    // terminator; sessionid() allows for that.
    std::memcpy(rec + SESSIONID, id, strnlen(id, SESSIONID_LEN));
}
void setServer(unsigned char* rec, const unsigned char* bytes, std::size_t len)
{
    std::memset(rec + SERVER, 0, SERVER_LEN);
    // A length equal to SERVER_LEN is cut by one byte as well, so the field's last byte stays
    // zero.
    std::memcpy(rec + SERVER, bytes, len < static_cast<std::size_t>(SERVER_LEN) ? len : SERVER_LEN - 1);
}
// Builds an unused record: zeros, state and serial -1, and the marker that belongs to this
// zero-based index. The marker goes in last because the memset would wipe it.
void fresh(unsigned char* rec, int index)
{
    std::memset(rec, 0, QMR_CREC_SIZE);
    setState(rec, -1);
    setSerial(rec, -1);
    Qmr_CfileKeyword(nullptr, 1, index, rec);
}
} // namespace qmr_rec

namespace {

// The marker of record index i; records 1 and 10 together give KEYWORD.
constexpr unsigned char markerByte(int index, int k)
{
    // The sum is cut to its low eight bits. Index 9 with k 1 gives 75 + 261 + 51 + 2 = 389, stored
    // as 133.
    return static_cast<unsigned char>(0x4B + 0x1D * index + 0x33 * k + (index * k) % 7);
}
// Derived from markerByte, so a change to the formula reaches the writer and the check together.
// The check indexes this array up to MARKER_LEN, so the two lengths must agree.
constexpr unsigned char KEYWORD[7] = {
    static_cast<unsigned char>(markerByte(0, 0) ^ markerByte(9, 0)),
    static_cast<unsigned char>(markerByte(0, 1) ^ markerByte(9, 1)),
    static_cast<unsigned char>(markerByte(0, 2) ^ markerByte(9, 2)),
    static_cast<unsigned char>(markerByte(0, 3) ^ markerByte(9, 3)),
    static_cast<unsigned char>(markerByte(0, 4) ^ markerByte(9, 4)),
    static_cast<unsigned char>(markerByte(0, 5) ^ markerByte(9, 5)),
    static_cast<unsigned char>(markerByte(0, 6) ^ markerByte(9, 6)),
};

bool targetOk(QmrHandle* hdlp, int targeti)
{
    if (hdlp != nullptr && targeti == 0) return true;
    QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp=%p targeti=%d", static_cast<void*>(hdlp), targeti);
    return false;
}

// Reads into the caller's buffer and leaves in.eof alone. A short read counts as failure, and so
// does a record past the end of the file.
bool readRecord(QmrHandle* hdlp, int index, unsigned char* rec)
{
    std::memset(rec, 0, QMR_CREC_SIZE);
    const ssize_t n = pread(hdlp->in.desc.fd, rec, QMR_CREC_SIZE, static_cast<off_t>(index) * QMR_CREC_SIZE);
    return n == QMR_CREC_SIZE;
}

} // namespace

// Returns 0 even when the arguments are refused and nothing is written, so the result does not
// tell whether a marker was set. The handle is unused, which lets fresh() pass null.
int Qmr_CfileKeyword(QmrHandle* hdlp, int mark, int index, unsigned char* record)
{
    (void)hdlp;
    if (mark != 1 || record == nullptr || index < 0 || index >= QMR_CREC_COUNT) return 0;
    for (int k = 0; k < qmr_rec::MARKER_LEN; ++k) record[qmr_rec::MARKER + k] = markerByte(index, k);
    return 0;
}

int QmrInMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti)) return -1;
    char path[sizeof hdlp->in.desc.path];
    // The path is set aside because the reset of the whole block on the next line would erase it.
    std::memcpy(path, hdlp->in.desc.path, sizeof path);
    hdlp->in = QmrInBlock{};
    std::memcpy(hdlp->in.desc.path, path, sizeof path);
    hdlp->in.desc.fd = -1;
    hdlp->in.desc.flags = O_RDWR | O_CREAT;
    hdlp->in.desc.mode = 0600;
    return 0;
}

int QmrInMgr_Attach(QmrHandle* hdlp, int targeti)
{
    QMR_IN(hdlp);
    if (!targetOk(hdlp, targeti)) return -1;
    hdlp->in.eof = 0;
    const int r = QmrDrvCertFile_Open(hdlp, &hdlp->in.desc);
    QMR_OUT(hdlp, r);
    return r;
}

// Loads one record into in.record. Returns 0 for a full record and -1 for a bad index, a closed
// file or a partial read.
int QmrInMgr_Get(QmrHandle* hdlp, int targeti, int recordnoi)
{
    if (!targetOk(hdlp, targeti)) return -1;
    if (recordnoi < 0 || recordnoi >= QMR_CREC_COUNT || hdlp->in.desc.fd <= 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 223, "Read line size overflow.");
        return -1;
    }
    std::memset(hdlp->in.record, 0, QMR_CREC_SIZE);
    const ssize_t n =
        pread(hdlp->in.desc.fd, hdlp->in.record, QMR_CREC_SIZE, static_cast<off_t>(recordnoi) * QMR_CREC_SIZE);
    if (n == 0) {
        // End of file also returns 0, with the record left zeroed. A caller has to look at eof to
        // tell a missing record from one that was read.
        hdlp->in.eof = 1;
        return 0;
    }
    if (n != QMR_CREC_SIZE) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 224, "Can not read line.");
        return -1;
    }
    return 0;
}

int QmrInMgr_Detach(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti)) return -1;
    int r = 0;
    if (hdlp->in.desc.fd > 0) r = close(hdlp->in.desc.fd) == 0 ? 0 : -1;
    // Cleared even if close fails, so a second Detach cannot close a number that has since been
    // reused.
    hdlp->in.desc.fd = -1;
    return r;
}

int QmrInMgr_Exit(QmrHandle* hdlp, int targeti)
{
    return targetOk(hdlp, targeti) ? 0 : -1;
}

off_t qmr_cfile_size(QmrHandle* hdlp)
{
    struct stat st {};
    if (hdlp == nullptr || hdlp->in.desc.fd <= 0 || fstat(hdlp->in.desc.fd, &st) != 0) return -1;
    return st.st_size;
}

// Takes no lock itself and expects the file to be open. Mode 0 stores the current session from
// request block 0, and mode -1 resets the record to unused.
int Qmr_CfileUpdateLocked(QmrHandle* hdlp, int certifi_recno, int mode)
{
    QMR_IN(hdlp);
    if (certifi_recno < 1 || certifi_recno > QMR_CREC_COUNT || (mode != 0 && mode != -1)) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp=%p certifi_recno=%d", static_cast<void*>(hdlp),
                  certifi_recno);
        return -1;
    }
    QmrReqBlock& req = hdlp->net.req[0];
    if (mode == 0 && req.username[0] == '\0') {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.mode=%d user name not enpty", mode);
        return -1;
    }
    unsigned char* rec = hdlp->in.record;
    // The old record must exist in full. In mode 0, bytes that no setter touches are carried over
    // from it.
    if (!readRecord(hdlp, certifi_recno - 1, rec)) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "Cfile Read  failed. (for read) [3]");
        return -1;
    }
    Qmr_CfileKeyword(hdlp, 1, certifi_recno - 1, rec);
    // Fills console, port and serial in the request block, so it must run before the setters
    // below. Without a console the update stops here with the file unchanged, in mode -1 too.
    if (QmrMethodMgr_Get(hdlp, 0) != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "Window Handle Get  failed.(for update)");
        return -1;
    }
    if (mode == -1) {
        qmr_rec::fresh(rec, certifi_recno - 1);
    } else {
        qmr_rec::setState(rec, 0);
        qmr_rec::setConsole(rec, req.consolehandle);
        // The server field holds a name through a proxy and a binary address otherwise.
        // qmr_logout_command decides by the same status bit how to read it back.
        if ((qmr_GetObject_status(hdlp, QMR_OBJ_TRANSPORT) & QMR_TRANS_PROXY) != 0)
            qmr_rec::setServer(rec, reinterpret_cast<const unsigned char*>(req.servername),
                               strnlen(req.servername, 256));
        else
            qmr_rec::setServer(rec, hdlp->srvaddr, 32);
        qmr_rec::setPort(rec, req.port);
        qmr_rec::setSerial(rec, req.serial);
        qmr_rec::setUser(rec, req.username);
        qmr_rec::setSessionid(rec, req.sessionid);
        qmr_rec::setExpiry(rec, qmr_ctx_now(hdlp) + QMR_SESSION_SECONDS);
    }
    // The output block points straight at in.record, so the next read into that buffer changes
    // what it shows.
    hdlp->out[QMR_OUT_CFILE].data = rec;
    hdlp->out[QMR_OUT_CFILE].desc.len = QMR_CREC_SIZE;
    const ssize_t n =
        pwrite(hdlp->in.desc.fd, rec, QMR_CREC_SIZE, static_cast<off_t>(certifi_recno - 1) * QMR_CREC_SIZE);
    if (n != QMR_CREC_SIZE) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, errno == ENOSPC ? 214 : 212, "Cfile Write  failed.");
        return -1;
    }
    QMR_OUT(hdlp, 0);
    return 0;
}

int Qmr_CfileUpdate(QmrHandle* hdlp, int targeti, int certifi_recno, int mode)
{
    if (hdlp == nullptr || targeti != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp=%p certifi_recno=%d", static_cast<void*>(hdlp),
                  certifi_recno);
        return -1;
    }
    if (hdlp->in.desc.fd <= 0 && QmrInMgr_Attach(hdlp, 0) != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "Cfile Open  failed. (for read)");
        return -1;
    }
    if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_CFILE, &hdlp->in.desc, QMR_LOCK, -1) != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "filelock  failed.");
        return -1;
    }
    // Unlocking follows whether or not the update worked. A failed unlock turns the result into -1
    // although the record may already be written.
    int r = Qmr_CfileUpdateLocked(hdlp, certifi_recno, mode);
    if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_CFILE, &hdlp->in.desc, QMR_UNLOCK, -1) != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "filelock  failed.");
        r = -1;
    }
    return r;
}

int Qmr_CfileKeywordCheck(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    if (hdlp->in.desc.fd <= 0) {
        QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = fileopen  failed.");
        return -1;
    }
    if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_CFILE, &hdlp->in.desc, QMR_LOCK, -1) != 0) {
        QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = filelock  failed.");
        return -1;
    }
    // Local buffers keep the check from overwriting the record that the handle currently holds.
    unsigned char first[QMR_CREC_SIZE];
    unsigned char last[QMR_CREC_SIZE];
    const bool read = readRecord(hdlp, 0, first) && readRecord(hdlp, QMR_CREC_COUNT - 1, last);
    if (!read) QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = fileread  failed.");
    // The lock is released before a failed read is acted on, so that path does not leave the file
    // locked.
    if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_CFILE, &hdlp->in.desc, QMR_UNLOCK, -1) != 0) {
        QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = fileunlock  failed.");
        return -1;
    }
    if (!read) return -1;
    for (int k = 0; k < qmr_rec::MARKER_LEN; ++k) {
        // Two zeroed records fail at k 0: their XOR is 0, while the expected byte is 0x4B ^ 0x50 =
        // 0x1B.
        if ((first[qmr_rec::MARKER + k] ^ last[qmr_rec::MARKER + k]) != KEYWORD[k]) {
            QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "Cfile Keyword NG");
            return -1;
        }
    }
    QMR_OUT(hdlp, 0);
    return 0;
}
