// tekvorn: the four output targets: the session file, the screen, the ring log and the
// downloaded file.
#include "tekvorn/qmr_comm.h"

#include <cstring>

#include <fcntl.h>

namespace {

bool targetOk(QmrHandle* hdlp, int targeti)
{
    if (hdlp != nullptr && targeti >= 0 && targeti < QMR_OUT_COUNT) return true;
    QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp=%p targeti=%d", static_cast<void*>(hdlp), targeti);
    return false;
}

} // namespace

int QmrOutMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti)) return -1;
    QmrOutTarget& t = hdlp->out[targeti];
    char path[sizeof t.desc.path];
    std::memcpy(path, t.desc.path, sizeof path);
    t = QmrOutTarget{};
    std::memcpy(t.desc.path, path, sizeof path);
    t.hdlp = hdlp;
    t.desc.fd = -1;
    switch (targeti) {
    case QMR_OUT_CFILE:
    case QMR_OUT_RINGLOG:
        t.desc.flags = O_RDWR | O_CREAT;
        t.desc.mode = 0600;
        break;
    case QMR_OUT_DOWNLOAD:
        // A download replaces an existing file of that name.
        t.desc.flags = O_RDWR | O_CREAT | O_TRUNC;
        t.desc.mode = 0600;
        break;
    default: break;
    }
    return 0;
}

int QmrOutMgr_Attach(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti)) return -1;
    QmrOutTarget& t = hdlp->out[targeti];
    switch (targeti) {
    case QMR_OUT_CFILE:
        // The session file has one descriptor, the reader's: writing shares it.
        if (hdlp->in.desc.fd <= 0 && QmrInMgr_Attach(hdlp, 0) != 0) return -1;
        t.desc.fd = hdlp->in.desc.fd;
        return 0;
    case QMR_OUT_SCREEN: return 0;
    case QMR_OUT_RINGLOG:
        if (QmrDrvLog_Open(hdlp, &t.desc) != 0) return -1;
        return QmrDrvLog_Close(hdlp, &t.desc);
    default: return QmrDrvFile_Open(hdlp, &t.desc);
    }
}

int QmrOutMgr_Put(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti)) return -1;
    QmrOutTarget& t = hdlp->out[targeti];
    switch (targeti) {
    case QMR_OUT_SCREEN: return 0;
    case QMR_OUT_RINGLOG:
        if (t.data == nullptr) return 0;
        return QmrDrvLog_Write(hdlp, &t.desc, static_cast<const char*>(t.data),
                               std::strlen(static_cast<const char*>(t.data)), &hdlp->logq);
    default:
        if (t.data == nullptr || t.desc.len <= 0) return 0;
        return QmrDrvFile_Write(hdlp, &t.desc, t.data, static_cast<std::size_t>(t.desc.len));
    }
}

int QmrOutMgr_Detach(QmrHandle* hdlp, int targeti)
{
    if (!targetOk(hdlp, targeti)) return -1;
    QmrOutTarget& t = hdlp->out[targeti];
    switch (targeti) {
    case QMR_OUT_CFILE:
        t.desc.fd = -1; // the reader closes it
        return 0;
    case QMR_OUT_SCREEN: return 0;
    case QMR_OUT_RINGLOG: {
        int r = 0;
        if (hdlp->logq.count > 0) r = QmrDrvLog_Write_Buffer(hdlp, &t.desc, &hdlp->logq);
        hdlp->logq.count = 0;
        return r;
    }
    default: {
        const int r = QmrDrvFile_Close(hdlp, &t.desc);
        t.desc.path[0] = '\0';
        return r;
    }
    }
}

int QmrOutMgr_Exit(QmrHandle* hdlp, int targeti)
{
    return targetOk(hdlp, targeti) ? 0 : -1;
}

int QmrOutMgr_fprintf(QmrHandle* hdlp, int targeti, int type, const char* format, const char* text)
{
    if (!targetOk(hdlp, targeti)) return -1;
    if (targeti != QMR_OUT_SCREEN) return 0;
    // The trace writer reports nothing back: a text that could not be written shows in the
    // stream's error state, and a reply the user never got must not count as delivered.
    FILE* stream = type == QMR_TR_STDERR ? qmr_ctx_err(hdlp) : type == QMR_TR_STDOUT ? qmr_ctx_out(hdlp) : nullptr;
    if (stream != nullptr) clearerr(stream);
    clix_trace(hdlp, type, nullptr, __FILE_NAME__, __LINE__, 0, nullptr, format, text);
    return stream != nullptr && ferror(stream) != 0 ? -1 : 0;
}
