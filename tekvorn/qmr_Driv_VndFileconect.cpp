// tekvorn: opening, reading, writing and closing files, with system errors turned into the
// tool's sub-error codes (201-216). Files are never opened through a symbolic link.
#include "tekvorn/qmr_comm.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool descOk(QmrHandle* hdlp, const QmrDrvDesc* desc)
{
    if (hdlp != nullptr && desc != nullptr) return true;
    QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.Error : Argument pointer NULL.\n");
    return false;
}

// Example: a path that is itself a symbolic link fails with ELOOP under O_NOFOLLOW, which is none
// of these cases and gives 201.
int openError(int e)
{
    switch (e) {
    case ENOENT: return 206;
    case EACCES: return 202;
    case EEXIST: return 203;
    case EINVAL: return 204;
    case EMFILE: return 205;
    default: return 201;
    }
}

int writeError(int e)
{
    switch (e) {
    case EBADF: return 213;
    case ENOSPC: return 214;
    case EINVAL: return 215;
    default: return 212;
    }
}

} // namespace

// Makes only the last folder of the path: for "a/b/c.txt" it creates "a/b", and without "a" it
// fails with 209. A path without a folder, or directly under the root, needs nothing. Whatever
// already stands at the folder's name counts as present, even a plain file; the open that follows
// then reports it.
int qmr_make_parent_folder(QmrHandle* hdlp, const char* path)
{
    std::string folder = path;
    const std::size_t slash = folder.rfind('/');
    if (slash == std::string::npos || slash == 0) return 0;
    folder.resize(slash);
    struct stat st {};
    if (lstat(folder.c_str(), &st) == 0) return 0;
    if (mkdir(folder.c_str(), 0700) == 0) return 0;
    // Kept at once, since later calls may change errno.
    const int e = errno;
    QMR_TRACE(hdlp, QMR_TR_ERROR,
              e == ENOENT   ? 209
              : e == EEXIST ? 208
                            : 207,
              "[%s]open error.(%s)", folder.c_str(), std::strerror(e));
    return -1;
}

int QmrDrvVenderFile_Open(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    if (!descOk(hdlp, desc)) return -1;
    int flags = desc->flags;
    if ((flags & O_CREAT) != 0) {
        if (qmr_make_parent_folder(hdlp, desc->path) != 0) return -1;
        struct stat st {};
        // O_CREAT is dropped when the name exists in any form, even as a link to nothing, so
        // desc->mode matters only for a file created here.
        if (lstat(desc->path, &st) == 0) flags &= ~O_CREAT;
    }
    const int fd = open(desc->path, flags | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(desc->mode));
    if (fd < 0) {
        const int e = errno;
        QMR_TRACE(hdlp, QMR_TR_ERROR, openError(e), "[%s]open error.(%s)", desc->path, std::strerror(e));
        return -1;
    }
    desc->fd = fd;
    return 0;
}

int QmrDrvVenderFile_Close(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    if (!descOk(hdlp, desc)) return -1;
    if (desc->fd <= 0) return 0;
    const int r = close(desc->fd);
    // Forgotten before the result is looked at: the number may soon belong to another file, and a
    // second call must not close that one.
    desc->fd = -1;
    if (r != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 210, "[%s]close error.(%s)", desc->path, std::strerror(errno));
        return -1;
    }
    return 0;
}

// Returns the bytes read, 0 at the end of the file, -1 for arguments it refuses and -2 when the
// system call failed. One read may give fewer bytes than asked for.
int QmrDrvVenderFile_Read(QmrHandle* hdlp, QmrDrvDesc* desc, void* buffer, std::size_t size)
{
    if (!descOk(hdlp, desc) || buffer == nullptr) return -1;
    if (size > 1024) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 211, "[%s]read error.(size = %d)", desc->path, static_cast<int>(size));
        return -1;
    }
    ssize_t n;
    do {
        n = read(desc->fd, buffer, size);
    } while (n < 0 && errno == EINTR);
    if (n < 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 211, "[%s]read error.(size = %d)", desc->path, static_cast<int>(size));
        return -2;
    }
    // Only an empty read is ended with a zero byte; after other reads the caller must go by the
    // count.
    if (n == 0 && size > 0) static_cast<char*>(buffer)[0] = '\0';
    return static_cast<int>(n);
}

// Returns the bytes written, or -1 on an error. Example: if write gives 60 of 100 bytes and then
// 0, error 216 is traced and 60 returned, which QmrDrvFile_Write turns into -1.
int QmrDrvVenderFile_Write(QmrHandle* hdlp, QmrDrvDesc* desc, const void* data, std::size_t len)
{
    if (!descOk(hdlp, desc) || data == nullptr) return -1;
    if (len > static_cast<std::size_t>(INT_MAX)) len = INT_MAX;
    std::size_t done = 0;
    while (done < len) {
        const ssize_t n = write(desc->fd, static_cast<const char*>(data) + done, len - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            QMR_TRACE(hdlp, QMR_TR_ERROR, writeError(e), "[%s]write error.(%s)", desc->path, std::strerror(e));
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done < len)
        QMR_TRACE(hdlp, QMR_TR_ERROR, 216, "[%s]write size error.(write ap = %d, write size = %d)", desc->path,
                  static_cast<int>(len), static_cast<int>(done));
    return static_cast<int>(done);
}
