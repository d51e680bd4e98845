// tekvorn: the ring log, a file of fixed 256-byte lines shared by every run.
// Line 0 holds the number of the row to be written next; rows 1..R follow.
#include "tekvorn/qmr_comm.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds one full line: the text, spaces up to 255 bytes, then the line feed, so that every row
// keeps its place at row * 256. Longer text is cut to 255 bytes; text must hold at least len
// bytes.
std::string padded(const char* text, std::size_t len)
{
    std::string row(static_cast<std::size_t>(QMR_LOG_LINE - 1), ' ');
    std::memcpy(row.data(), text, len < row.size() ? len : row.size());
    row += '\n';
    return row;
}

// Writes the whole of data at offset, going on after a short pwrite from the byte reached and
// repeating a call stopped by a signal. False means an error or a call that wrote nothing; part of
// data may then be in the file.
bool writeAt(int fd, const std::string& data, off_t offset)
{
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = pwrite(fd, data.data() + done, data.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Keeps the index within its five digits: even logrows + 1, at most 65536, fits.
bool rowsOk(const QmrHandle* hdlp)
{
    return hdlp->logrows >= 1000 && hdlp->logrows <= 65535;
}

// Length of a valid UTF-8 sequence starting at p (at most n bytes), 0 when invalid or cut.
std::size_t utf8Length(const unsigned char* p, std::size_t n)
{
    std::size_t len = 0;
    if (p[0] < 0x80) return 1;
    if ((p[0] & 0xE0) == 0xC0 && p[0] >= 0xC2)
        len = 2;
    else if ((p[0] & 0xF0) == 0xE0)
        len = 3;
    else if ((p[0] & 0xF8) == 0xF0 && p[0] <= 0xF4)
        len = 4;
    else
        return 0;
    if (len > n) return 0;
    for (std::size_t i = 1; i < len; ++i)
        if ((p[i] & 0xC0) != 0x80) return 0;
    return len;
}

} // namespace

// Example: 300 ASCII bytes become the first 252 of them and three dots. If the 255 kept bytes end
// in two whole two-byte characters, only the last becomes dots, because the one before it starts
// four bytes from the end.
std::string qmr_log_cut(const char* text, std::size_t len)
{
    if (len < QMR_LOG_LINE) return std::string(text, len);
    std::string s(text, QMR_LOG_LINE - 1);
    // Bytes of a character cut at the end become dots, then the last characters (at most
    // three bytes of them) become one dot per byte.
    std::vector<std::size_t> starts;
    std::size_t i = 0;
    while (i < s.size()) {
        const std::size_t l = utf8Length(reinterpret_cast<const unsigned char*>(s.data() + i), s.size() - i);
        if (l == 0) {
            // A cut character leaves at most three of its four bytes, so a bad byte with four or
            // more left is plain bad data: it stays and counts as one character.
            if (s.size() - i < 4) { // a character cut by the limit
                for (std::size_t k = i; k < s.size(); ++k) {
                    s[k] = '.';
                    starts.push_back(k);
                }
                break;
            }
            starts.push_back(i);
            ++i;
            continue;
        }
        starts.push_back(i);
        i += l;
    }
    std::size_t from = s.size();
    for (auto it = starts.rbegin(); it != starts.rend() && s.size() - *it <= 3; ++it) from = *it;
    for (std::size_t k = from; k < s.size(); ++k) s[k] = '.';
    return s;
}

int QmrDrvLog_Open(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    if (hdlp == nullptr || desc == nullptr) return -1;
    if (!rowsOk(hdlp)) return -1;
    // Not through a planted link, and only a file of this user that others cannot write.
    const int fd = open(desc->path, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR,
                  errno == EACCES   ? 202
                  : errno == ENOENT ? 206
                                    : 201,
                  "[%s]open error.(%s)", desc->path, std::strerror(errno));
        return -1;
    }
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file judged is the one used. The mode
    // mask refuses write permission for group or others.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022) != 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 202, "[%s]open error.(%s)", desc->path, "not a private file of this user");
        close(fd);
        return -1;
    }
    desc->fd = fd;
    if (st.st_size == 0) {
        // A new log is laid out under the lock, so a concurrent first run sees it whole.
        if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_RINGLOG, desc, QMR_LOCK, -1) != 0) {
            QmrDrvLog_Close(hdlp, desc);
            return -1;
        }
        bool ok = true;
        // The size is asked again under the lock: another run may have laid out the file and
        // written rows while this one waited.
        if (fstat(fd, &st) == 0 && st.st_size == 0) {
            std::string blank = padded("", 0);
            std::string data = padded("00001", 5);
            data.reserve(static_cast<std::size_t>(hdlp->logrows + 2) * QMR_LOG_LINE);
            for (int r = 0; r <= hdlp->logrows; ++r) data += blank;
            ok = writeAt(fd, data, 0);
        }
        QmrDrvCmd_Flock(hdlp, QMR_LOCK_RINGLOG, desc, QMR_UNLOCK, -1);
        if (!ok) {
            QMR_TRACE(hdlp, QMR_TR_ERROR, 212, "[%s]write error.(%s)", desc->path, std::strerror(errno));
            QmrDrvLog_Close(hdlp, desc);
            return -1;
        }
    }
    return 0;
}

int QmrDrvLog_Close(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    if (hdlp == nullptr || desc == nullptr) return -1;
    if (desc->fd <= 0) return 0;
    const int r = close(desc->fd);
    desc->fd = -1;
    return r == 0 ? 0 : -1;
}

// Queues one line, cut to the row size, and writes the queue out when this line fills the last
// slot. The queue is emptied after that even when the writing failed, so those lines are not tried
// again.
int QmrDrvLog_Write(QmrHandle* hdlp, QmrDrvDesc* desc, const char* text, std::size_t len, QmrLogQueue* queue)
{
    if (hdlp == nullptr || desc == nullptr || text == nullptr || queue == nullptr) return -1;
    // A full queue is being written: a line traced meanwhile (an error of that flush) has no
    // slot left and must not start another flush.
    if (queue->count >= QMR_LOG_QUEUE) return -1;
    const std::string line = qmr_log_cut(text, len);
    std::snprintf(queue->lines[queue->count], sizeof queue->lines[0], "%s", line.c_str());
    ++queue->count;
    if (queue->count >= QMR_LOG_QUEUE) {
        const int r = QmrDrvLog_Write_Buffer(hdlp, desc, queue);
        queue->count = 0;
        return r;
    }
    return 0;
}

// Opens the file, takes the lock, reads the index, writes the queued lines in order, then unlocks
// and closes. While the ring log is not marked open it returns 0 and writes nothing. queue->count
// stays as it is: emptying the queue is up to the caller.
int QmrDrvLog_Write_Buffer(QmrHandle* hdlp, QmrDrvDesc* desc, QmrLogQueue* queue)
{
    if (hdlp == nullptr || desc == nullptr || queue == nullptr) return -1;
    if ((qmr_GetObject_status(hdlp, QMR_OBJ_RINGLOG) & QMR_RINGLOG_OPENED) == 0) return 0;
    if (QmrDrvLog_Open(hdlp, desc) != 0) return -1;
    int ret = 0;
    if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_RINGLOG, desc, QMR_LOCK, -1) != 0) {
        QmrDrvLog_Close(hdlp, desc);
        return -1;
    }
    // The row is read again under the lock, since other runs may have written after this one's
    // last flush.
    hdlp->logq.lastrow = QmrDrvLog_IndexRead(hdlp, desc);
    for (int i = 0; i < queue->count; ++i) {
        if (QmrDrvLog_Write_Data(hdlp, desc, queue->lines[i], 0) != 0) {
            ret = -1;
            break;
        }
    }
    if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_RINGLOG, desc, QMR_UNLOCK, -1) != 0) ret = -1;
    if (QmrDrvLog_Close(hdlp, desc) != 0) ret = -1;
    return ret;
}

int QmrDrvLog_IndexRead(QmrHandle* hdlp, QmrDrvDesc* desc)
{
    if (hdlp == nullptr || desc == nullptr || desc->fd <= 0) return 0;
    char buf[258] = {};
    const ssize_t n = pread(desc->fd, buf, 257, 0);
    if (n <= 0) return 0;
    long value = 0;
    std::size_t i = 0;
    for (; i < static_cast<std::size_t>(n) && buf[i] >= '0' && buf[i] <= '9' && i < 6; ++i)
        value = value * 10 + (buf[i] - '0');
    if (i == 0 || (i < static_cast<std::size_t>(n) && buf[i] != ' ') || value > hdlp->logrows) value = 0;
    return value <= 1 ? 0 : static_cast<int>(value - 1);
}

int QmrDrvLog_IndexWrite(QmrHandle* hdlp, QmrDrvDesc* desc, int row)
{
    if (hdlp == nullptr || desc == nullptr || desc->fd <= 0) return -1;
    char index[16];
    const int n = std::snprintf(index, sizeof index, "%05u", static_cast<unsigned>(row));
    return writeAt(desc->fd, padded(index, static_cast<std::size_t>(n)), 0) ? 0 : -1;
}

// Example with 1000 rows: after row 1000 the index says 01001, which QmrDrvLog_IndexRead takes as
// 0, so the next line goes to row 1 over what stood there.
int QmrDrvLog_Write_Data(QmrHandle* hdlp, QmrDrvDesc* desc, const char* text, int unused)
{
    (void)unused;
    if (hdlp == nullptr || desc == nullptr || text == nullptr || desc->fd <= 0) return -1;
    int next = hdlp->logq.lastrow + 1;
    if (next < 1 || next > hdlp->logrows) next = 1;
    if (QmrDrvLog_IndexWrite(hdlp, desc, next + 1) != 0) return -1;
    const std::size_t len = std::strcspn(text, "\r\n");
    if (!writeAt(desc->fd, padded(text, len), static_cast<off_t>(next) * QMR_LOG_LINE)) return -1;
    hdlp->logq.lastrow = next;
    return 0;
}
