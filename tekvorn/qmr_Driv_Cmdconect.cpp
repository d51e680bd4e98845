// tekvorn: whole-file record locks and the opening (or first creation) of the session file.
#include "tekvorn/qmr_comm.h"

#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int QmrDrvCmd_Flock(QmrHandle* hdlp, int kind, QmrDrvDesc* desc, int op, int n)
{
    if (hdlp == nullptr || desc == nullptr || desc->fd <= 0) return -1;
    off_t size = 0;
    if (kind == QMR_LOCK_CFILE)
        size = QMR_CFILE_SIZE;
    else if (kind == QMR_LOCK_RINGLOG)
        size = static_cast<off_t>(hdlp->logrows) * QMR_LOG_LINE;
    else
        return -1;
    if (op != QMR_LOCK && op != QMR_UNLOCK) return -1;
    if (n > 0) size = n;
    // Blocking, between processes. The callers keep one descriptor per file open while they
    // hold a lock: closing any descriptor of a file drops the process's locks on it.
    struct flock fl {};
    fl.l_type = static_cast<short>(op == QMR_LOCK ? F_WRLCK : F_UNLCK);
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = size;
    int r;
    do {
        r = fcntl(desc->fd, F_SETLKW, &fl);
    } while (r != 0 && errno == EINTR);
    return r;
}

namespace {

bool writeAll(int fd, const unsigned char* data, std::size_t len)
{
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = write(fd, data + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A new file is written whole under a temporary name and linked into place, so no run ever
// sees it half made, and a run that dies while creating it leaves nothing behind.
int createFresh(QmrHandle* hdlp, const char* path)
{
    std::string tmp = std::string(path) + ".XXXXXX";
    const int fd = mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR,
                  errno == EACCES   ? 202
                  : errno == ENOENT ? 206
                                    : 201,
                  "[%s]open error.(%s)", path, std::strerror(errno));
        return -1;
    }
    unsigned char data[QMR_CFILE_SIZE];
    for (int i = 0; i < QMR_CREC_COUNT; ++i) qmr_rec::fresh(data + i * QMR_CREC_SIZE, i);
    bool ok = fchmod(fd, 0600) == 0 && writeAll(fd, data, sizeof data) && fsync(fd) == 0;
    if (!ok)
        QMR_TRACE(hdlp, QMR_TR_ERROR, errno == ENOSPC ? 214 : 212, "[%s]write error.(%s)", path, std::strerror(errno));
    close(fd);
    if (ok && link(tmp.c_str(), path) != 0 && errno != EEXIST) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, errno == EACCES ? 202 : 201, "[%s]open error.(%s)", path, std::strerror(errno));
        ok = false;
    }
    unlink(tmp.c_str());
    return ok ? 0 : -1;
}

} // namespace

int QmrDrvCertFile_Open(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    if (hdlp == nullptr || desc == nullptr) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.Argument pointer NULL.");
        return -1;
    }
    if (desc->fd > 0) return 0;
    struct stat st {};
    if (lstat(desc->path, &st) != 0 && errno == ENOENT) {
        if (qmr_make_parent_folder(hdlp, desc->path) != 0) return -1;
        if (createFresh(hdlp, desc->path) != 0) return -1;
    }
    if (QmrDrvVenderFile_Open(hdlp, desc) != 0) return -1;
    // The file holds session ids: it must be this user's own, readable by nobody else.
    if (fstat(desc->fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 202, "[%s]open error.(%s)", desc->path, "not a private file of this user");
        close(desc->fd);
        desc->fd = -1;
        return -1;
    }
    return 0;
}
