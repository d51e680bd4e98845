// tekvorn: the reply: header lines, their classification, the session id, text output,
// downloads, the status line; and the network exchange that ties the managers together.
#include "tekvorn/qmr_net.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The header block may not outgrow its fifteen slots.
constexpr std::size_t HEAD_MAX = QMR_HEADER_SLOTS * QMR_SLOT_SIZE;
// Downloaded bytes are written in blocks of this size.
constexpr std::size_t WRITE_BLOCK = 1 << 20;
// Larger pieces go to the file as they are.
constexpr std::size_t WRITE_DIRECT = 64 * 1024;

// A pattern looked for in a header line, and the number by which QmrContentsMgr_Get picks the
// action. Id -1 ends the table.
struct HeadRow {
    int id;
    const char* pattern;
};
// Searched from the top for each line, and the first row that takes the line ends the search, so
// the order matters: Content-Type must come before "text/sessionid", which is found on the same
// line.
const HeadRow qmr_Http_HeadBodyTblr[] = {
    {7, "Content-Type:"},   {5, "Content-Length:"}, {8, "Content-Disposition-sn:"},
    {12, "text/sessionid"}, {13, "200 OK"},         {14, "200 Connection established"},
    {15, "403 Forbidden"},  {-1, nullptr},
};

// Always returns -1, so a caller can trace, set its code and leave in one statement. ret may be
// null.
int replyFail(QmrHandle* hdlp, unsigned char* ret, unsigned char code, const char* text)
{
    QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "%s", text);
    if (ret) *ret = code;
    return -1;
}

// The download under way: a temporary file in the target folder, renamed onto
// the final name only when every byte has arrived.
struct Download {
    QmrHandle* hdlp = nullptr;
    std::string finalPath;
    char* block = nullptr;
    std::size_t used = 0;
    // True while the temporary file at desc().path is this object's to close and remove.
    bool open = false;

    QmrDrvDesc& desc() { return hdlp->out[QMR_OUT_DOWNLOAD].desc; }
    bool flush()
    {
        if (used == 0) return true;
        int r = QmrDrvFile_Write(hdlp, &desc(), block, used);
        used = 0;
        return r == 0;
    }
    bool write(const char* data, std::size_t n)
    {
        // Straight to the file only when the block is empty; otherwise these bytes would overtake
        // those waiting in it.
        if (used == 0 && n >= WRITE_DIRECT) return QmrDrvFile_Write(hdlp, &desc(), data, n) == 0;
        while (n > 0) {
            // Example: with 1000000 bytes waiting and 100000 new ones, 48576 fill the block, it is
            // flushed, and 51424 start the next.
            std::size_t take = std::min(n, WRITE_BLOCK - used);
            std::memcpy(block + used, data, take);
            used += take;
            data += take;
            n -= take;
            if (used == WRITE_BLOCK && !flush()) return false;
        }
        return true;
    }
    // Flushes, closes and renames in that order, so the final name is touched only after write and
    // close have both succeeded. On a failure the temporary file is removed and the final name
    // keeps what it had.
    bool finish()
    {
        bool ok = flush();
        ok = QmrDrvFile_Close(hdlp, &desc()) == 0 && ok;
        open = false;
        if (ok && rename(desc().path, finalPath.c_str()) != 0) {
            QMR_TRACE(hdlp, QMR_TR_ERROR, 212, "[%s]write error.(%s)", finalPath.c_str(), std::strerror(errno));
            ok = false;
        }
        if (!ok) unlink(desc().path);
        desc().path[0] = 0;
        return ok;
    }
    // Drops the waiting bytes and removes the temporary file. After finish() open is false, so the
    // destructor's call deletes nothing.
    void abandon()
    {
        if (open) {
            QmrDrvFile_Close(hdlp, &desc());
            unlink(desc().path);
            open = false;
        }
        desc().path[0] = 0;
    }
    ~Download()
    {
        abandon();
        std::free(block);
    }
};

// Carries the current download into Qmr_DownloadfileAttach, whose parameters have no place for it.
// Set only around that call, because it points at a local object.
thread_local Download* g_download = nullptr;

// Dumps what the debug log may hold of the reply: headers only for a download,
// no body for a session id.
void dumpReply(QmrHandle* hdlp, const std::string& acc, std::size_t bodyAt, bool failing)
{
    // At trace level 0 only failing replies are dumped, and they go out with from 0 instead of 1.
    if (hdlp->tracelevel == 0 && !failing) return;
    const int from = hdlp->tracelevel == 0 ? 0 : 1;
    const QmrTransBlock& t = hdlp->net.trans;
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, from, 5, "%s", QMR_DUMP_START);
    for (int i = t.reqfirst; i < t.reqcnt; ++i) qmr_dump_lines(hdlp, from, qmr_masked_request(t.reqs[i]), 4000);
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, from, 5, "%s", QMR_DUMP_END);
    std::size_t upto = std::min<std::size_t>(acc.size(), 2047);
    if (qmr_contents_status(hdlp) & (QMR_CONT_SESSIONID | QMR_CONT_OCTET)) upto = std::min(upto, bodyAt);
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, from, 5, "%s", QMR_DUMP_START);
    qmr_dump_lines(hdlp, from, acc.substr(0, upto), 255);
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, from, 5, "%s", QMR_DUMP_END);
}

// Splits the header block off acc. Returns 1 when it is complete (bodyAt set),
// 0 when more bytes are needed, -1 on more lines than the slots hold.
int splitHead(QmrHandle* hdlp, const std::string& acc, bool atEnd, std::size_t& bodyAt)
{
    QmrTransBlock& t = hdlp->net.trans;
    // Each call parses acc again from the start, so the lines of an earlier, incomplete try are
    // dropped.
    t.linecnt = 0;
    // Example: "HTTP/1.1 200 OK\r\nA: b\r\n\r\nxyz" stores two lines and sets bodyAt to 25, where
    // xyz begins.
    std::size_t pos = 0;
    while (pos < acc.size()) {
        std::size_t end = acc.find_first_of("\r\n", pos);
        if (end == std::string::npos) return 0;
        std::size_t next = end + 1;
        if (acc[end] == '\r') {
            if (next >= acc.size() && !atEnd) return 0; // is an LF still to come?
            if (next < acc.size() && acc[next] == '\n') ++next;
        }
        if (end == pos) { // an empty line ends the block
            bodyAt = next;
            return 1;
        }
        // Tested after the empty line, so a block that fills every slot and then ends is still
        // accepted.
        if (t.linecnt == QMR_HEADER_SLOTS) return -1;
        std::size_t len = std::min<std::size_t>(end - pos, QMR_SLOT_SIZE - 1);
        std::memcpy(t.lines[t.linecnt], acc.data() + pos, len);
        t.lines[t.linecnt][len] = 0;
        ++t.linecnt;
        pos = next;
    }
    return 0;
}

// The screen writer takes a trace line at a time: the body goes in pieces that fit one.
int printText(QmrHandle* hdlp, bool toErr, const char* data, std::size_t n)
{
    constexpr std::size_t PIECE = 1000;
    for (std::size_t at = 0; at < n; at += PIECE) {
        std::string text(data + at, std::min(PIECE, n - at));
        if (QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, toErr ? QMR_TR_STDERR : QMR_TR_STDOUT, "%s", text.c_str()) != 0)
            return -1;
    }
    return 0;
}

} // namespace

int QmrContentsMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (!hdlp || targeti != 0) return -1;
    QMR_IN(hdlp);
    std::memset(&hdlp->net.contents, 0, sizeof hdlp->net.contents);
    // -1 stands for a length not named; 0 is a real length, an empty body.
    hdlp->net.contents.contentlength = -1;
    QMR_OUT(hdlp, 0);
    return 0;
}

int QmrContentsMgr_Attach(QmrHandle* hdlp, int targeti)
{
    if (!hdlp || targeti != 0) return -1;
    QMR_IN(hdlp);
    QMR_OUT(hdlp, 0);
    return 0;
}

int QmrContentsMgr_Detach(QmrHandle* hdlp, int targeti)
{
    return QmrContentsMgr_Attach(hdlp, targeti);
}
int QmrContentsMgr_Exit(QmrHandle* hdlp, int targeti)
{
    return QmrContentsMgr_Attach(hdlp, targeti);
}

// Turns the stored header lines into status bits, type, length and file name. Bits are only added,
// so the status must be cleared before each reply, as WebExchange::exchange does. Patterns are
// matched anywhere in a line, with upper and lower case kept apart.
int QmrContentsMgr_Get(QmrHandle* hdlp, int targeti)
{
    if (!hdlp || targeti != 0) return -1;
    QMR_IN(hdlp);
    QmrContentsBlock& c = hdlp->net.contents;
    const QmrTransBlock& t = hdlp->net.trans;
    for (int i = 0; i < t.linecnt; ++i) {
        const char* line = t.lines[i];
        for (const HeadRow* row = qmr_Http_HeadBodyTblr; row->id != -1; ++row) {
            const char* at = std::strstr(line, row->pattern);
            if (!at) continue;
            // Becomes false for a Content-Type that is neither octet-stream nor text/error, so the
            // search goes on and a later row can find text/sessionid in the same line.
            bool taken = true;
            switch (row->id) {
            case 7:
                qmr_copytext(c.contenttype, sizeof c.contenttype, line);
                if (std::strstr(line, "application/octet-stream"))
                    qmr_contents_status(hdlp) |= QMR_CONT_OCTET;
                else if (std::strstr(line, "text/error"))
                    qmr_contents_status(hdlp) |= QMR_CONT_TEXTERROR;
                else
                    taken = false;
                break;
            case 5: {
                const char* p = at + std::strlen(row->pattern);
                while (*p == ' ' || *p == '\t') ++p;
                char* end = nullptr;
                long long n = std::strtoll(p, &end, 10);
                // Without digits, or with a negative number, the length stays as it was:
                // "Content-Length: 120" gives 120, "Content-Length: x" leaves a -1 in place.
                if (end != p && n >= 0) c.contentlength = n;
                break;
            }
            case 8: {
                // The name is everything behind the first '=' of the line, without its quotes:
                // filename="a.zip" gives a.zip. Without a '=' it is empty, and the download is
                // refused later.
                const char* eq = std::strchr(line, '=');
                std::string name;
                for (const char* p = eq ? eq + 1 : ""; *p; ++p)
                    if (*p != '"') name += *p;
                while (!name.empty() && (name.back() == '\r' || name.back() == '\n')) name.pop_back();
                std::snprintf(c.filename, sizeof c.filename, "%s", name.c_str());
                break;
            }
            case 12: qmr_contents_status(hdlp) |= QMR_CONT_SESSIONID; break;
            case 13: qmr_contents_status(hdlp) |= QMR_CONT_200OK; break;
            case 14: qmr_contents_status(hdlp) |= QMR_CONT_200CONNECT; break;
            case 15: qmr_contents_status(hdlp) |= QMR_CONT_403; break;
            }
            if (taken) break;
        }
    }
    QMR_OUT(hdlp, 0);
    return 0;
}

// Gives the bare file name, or "" when it is refused: "out/../report.txt" gives "report.txt",
// while ".." and "dir/" give "".
std::string qmr_download_name(const char* received)
{
    std::string name = received;
    std::size_t cut = name.find_last_of("/\\");
    if (cut != std::string::npos) name = name.substr(cut + 1);
    // A name from the server never leaves the folder, never hides, never replaces a dot file.
    if (name.empty() || name[0] == '.' || name.size() > 255) return "";
    for (unsigned char ch : name)
        if (ch < 0x20 || ch == 0x7F) return "";
    return name;
}

// Needs g_download set by the caller. The temporary file is created in the target folder itself,
// so that the later rename stays within one folder and needs no copying.
int Qmr_DownloadfileAttach(QmrHandle* hdlp, int targeti, const char* contdispos)
{
    QMR_IN(hdlp);
    Download* d = g_download;
    std::string name = qmr_download_name(contdispos);
    std::string folder = hdlp->args.targetfolder;
    if (!d || targeti != QMR_OUT_DOWNLOAD || name.empty() || folder.empty()) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "QmrOutMgr_Attach  failed.");
        QMR_OUT(hdlp, -1);
        return -1;
    }
    if (folder.back() != '/') folder += '/';
    d->finalPath = folder + name;
    // The 16 bytes kept free are the 15 characters of ".tekvorn-XXXXXX" and the closing zero byte,
    // so folder and temporary name fit uncut.
    if (d->finalPath.size() >= sizeof(QmrDrvDesc::path) - 16) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "QmrOutMgr_Attach  failed.");
        QMR_OUT(hdlp, -1);
        return -1;
    }
    QmrDrvDesc& desc = d->desc();
    std::string tmpl = folder + ".tekvorn-XXXXXX";
    std::snprintf(desc.path, sizeof desc.path, "%s", tmpl.c_str());
    // mkostemp replaces the X's in desc.path to make an unused name and creates the file with mode
    // 0600, so no existing file is opened.
    int fd = mkostemp(desc.path, O_CLOEXEC);
    if (fd < 0) {
        int e = errno;
        int sub = e == ENOENT   ? 206
                  : e == EACCES ? 202
                  : e == EEXIST ? 203
                  : e == EINVAL ? 204
                  : e == EMFILE ? 205
                                : 201;
        QMR_TRACE(hdlp, QMR_TR_ERROR, sub, "[%s]open error.(%s)", d->finalPath.c_str(), std::strerror(e));
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "QmrOutMgr_Attach  failed.");
        desc.path[0] = 0;
        QMR_OUT(hdlp, -1);
        return -1;
    }
    desc.fd = fd;
    desc.flags = O_RDWR | O_CREAT | O_EXCL;
    desc.mode = 0600;
    d->open = true;
    QMR_OUT(hdlp, 0);
    return 0;
}

// Reads one reply: the header block, its classification, then the body as a file, a session id or
// text. A result of 0 means the reply was read as far as needed, not that it was a success:
// WebExchange::exchange judges that. On -1 after the first check, ret holds the reason.
int Qmr_ReciveDatactl(QmrHandle* hdlp, int targeti, unsigned char* ret)
{
    if (!hdlp || targeti != 0) return -1;
    QMR_IN(hdlp);
    QmrTransBlock& t = hdlp->net.trans;
    QmrContentsBlock& c = hdlp->net.contents;
    const bool tunnel = t.tunnelpass;
    qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 1, 5, "%s", t.ssl && !hdlp->plainhttp ? "SSL_read()" : "recv()");

    // 1. The first chunk; 2. the header block, read whole however it is cut.
    t.getlimit = -1;
    std::string acc;
    int n = QmrTransMgr_Get(hdlp, 0);
    char stamp[32];
    qmr_gettimestamp(stamp, sizeof stamp, 1);
    QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = %s (Respons Data accomplished)", stamp);
    // An empty first chunk is a failure too: a reply has at least a status line.
    if (n <= 0) return replyFail(hdlp, ret, 50, "Read Data failed.");
    acc.append(t.reply, static_cast<std::size_t>(n));
    std::size_t bodyAt = 0;
    bool atEnd = false;
    for (;;) {
        int r = splitHead(hdlp, acc, atEnd, bodyAt);
        if (r == 1) break;
        if (r < 0) return replyFail(hdlp, ret, 51, "respons message counter overflow err.\n");
        // The size counts only while the block is incomplete, so a first chunk with a long body
        // behind its headers passes.
        if (atEnd || acc.size() > HEAD_MAX) return replyFail(hdlp, ret, 51, "respons message counter overflow err.\n");
        n = QmrTransMgr_Get(hdlp, 0);
        if (n < 0) return replyFail(hdlp, ret, 50, "Read Data failed.");
        // No return yet: splitHead gets one more try, in which a CR as the last byte is accepted
        // as a line end.
        if (n == 0) atEnd = true;
        acc.append(t.reply, static_cast<std::size_t>(n));
    }
    qmr_trans_status(hdlp) |= QMR_TRANS_HEADER_READ;
    if (QmrContentsMgr_Attach(hdlp, 0) != 0) return replyFail(hdlp, ret, 52, "Contents Data attach err.\n");
    if (QmrContentsMgr_Get(hdlp, 0) != 0) return replyFail(hdlp, ret, 53, "Contents Data Get err.\n");
    const unsigned status = qmr_contents_status(hdlp);
    const bool failing = !(status & (QMR_CONT_200OK | QMR_CONT_200CONNECT)) || (status & QMR_CONT_TEXTERROR);
    dumpReply(hdlp, acc, bodyAt, failing);
    if (tunnel) {
        QMR_OUT(hdlp, 0);
        return 0; // the tunnel's answer has no body
    }

    // The body: what followed the header block, then further chunks up to the
    // reply's length, or to its end when it names none.
    std::string first = acc.substr(bodyAt);
    // Bytes still to come, or -1 when the reply names no length. Example: length 500 with 120 body
    // bytes read along with the headers leaves 380.
    long long left = -1;
    if (c.contentlength >= 0) {
        if (static_cast<long long>(first.size()) > c.contentlength)
            first.resize(static_cast<std::size_t>(c.contentlength));
        left = c.contentlength - static_cast<long long>(first.size());
    }
    // Gets the next body bytes into t.reply; 0 is the end. The limit is set before each read so
    // that nothing past the named length is asked for; with left at -1 the end of the stream
    // decides.
    auto nextChunk = [&]() -> int {
        if (left == 0) return 0;
        t.getlimit = left;
        int got = QmrTransMgr_Get(hdlp, 0);
        if (got > 0 && left > 0) left -= got;
        return got;
    };

    int result = 0;
    // Only a successful reply is saved: a failed run never replaces a file of the folder.
    const bool success = (status & QMR_CONT_200OK) != 0 && (status & QMR_CONT_403) == 0;
    if ((status & QMR_CONT_OCTET) && !success) {
        // nothing to save, nothing to print
    } else if (status & QMR_CONT_OCTET) {
        // Each return below destroys this object, which closes and removes the temporary file
        // unless finish() has run.
        Download download;
        download.hdlp = hdlp;
        download.block = static_cast<char*>(std::malloc(WRITE_BLOCK));
        // Without memory for the block the pointer stays null, Qmr_DownloadfileAttach refuses, and
        // ret becomes 54.
        g_download = download.block ? &download : nullptr;
        int attached = Qmr_DownloadfileAttach(hdlp, QMR_OUT_DOWNLOAD, c.filename);
        // Cleared before the result is looked at, so no return leaves it pointing at a destroyed
        // object.
        g_download = nullptr;
        if (attached != 0) return replyFail(hdlp, ret, 54, "binfile attach err.\n");
        if (!download.write(first.data(), first.size())) return replyFail(hdlp, ret, 55, "binfile write err.\n");
        t.getlimit = left;
        for (;;) {
            const char* data = nullptr;
            int got = QmrTransMgr_GetBlock(hdlp, &data);
            if (got < 0) return replyFail(hdlp, ret, 57, "Read Data failed.");
            if (got == 0) break;
            if (left > 0) left -= got;
            if (!download.write(data, static_cast<std::size_t>(got)))
                return replyFail(hdlp, ret, 55, "binfile write err.\n");
        }
        // A reply that ends before its length is a broken download.
        if (left > 0) return replyFail(hdlp, ret, 57, "Read Data failed.");
        if (!download.finish()) return replyFail(hdlp, ret, 55, "binfile write err.\n");
        QmrContentsMgr_Detach(hdlp, 0);
    } else if (status & QMR_CONT_SESSIONID) {
        // The id ends at the first line end; at most 32 characters of it are kept.
        std::string body = first;
        while (body.size() < QMR_SESSIONID_MAX && body.find_first_of("\r\n") == std::string::npos) {
            int got = nextChunk();
            if (got < 0) return replyFail(hdlp, ret, 50, "Read Data failed.");
            if (got == 0) break;
            body.append(t.reply, static_cast<std::size_t>(got));
        }
        // The length 3 is given because the zero byte is one of the ends searched for and would
        // otherwise close the string.
        std::size_t end = body.find_first_of(std::string("\r\n\0", 3));
        if (end != std::string::npos) body.resize(end);
        if (body.size() > QMR_SESSIONID_MAX) body.resize(QMR_SESSIONID_MAX);
        std::snprintf(c.sessionid, sizeof c.sessionid, "%s", body.c_str());
        std::snprintf(hdlp->net.req[0].sessionid, sizeof hdlp->net.req[0].sessionid, "%s", c.sessionid);
    } else if ((status & QMR_CONT_200OK) && !hdlp->implicitlogout) {
        const bool toErr = (status & QMR_CONT_TEXTERROR) != 0;
        // The body bytes that came with the headers go out first, to keep the order. Text printed
        // before a later read fails stays printed.
        if (!first.empty() && printText(hdlp, toErr, first.data(), first.size()) != 0)
            return replyFail(hdlp, ret, 56, "screen output err.\n");
        for (;;) {
            int got = nextChunk();
            if (got < 0) return replyFail(hdlp, ret, 50, "Read Data failed.");
            if (got == 0) break;
            if (printText(hdlp, toErr, t.reply, static_cast<std::size_t>(got)) != 0)
                return replyFail(hdlp, ret, 56, "screen output err.\n");
        }
    }
    QMR_OUT(hdlp, result);
    return result;
}

// Writes the status of a failed reply to standard error without the protocol: "HTTP/1.1 404 Not
// Found" gives "404 Not Found". Only the first line with "HTTP/" is looked at; a 200 prints
// nothing.
int qmr_http_responscode_out(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    const QmrTransBlock& t = hdlp->net.trans;
    for (int i = 0; i < t.linecnt; ++i) {
        const char* line = t.lines[i];
        if (!std::strstr(line, "HTTP/")) continue;
        if (!std::strstr(line, "200 OK") && !std::strstr(line, "200 Connection established")) {
            const char* sp = std::strchr(line, ' ');
            std::string text = std::string(sp ? sp + 1 : "") + "\n";
            QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, QMR_TR_STDERR, "%s", text.c_str());
        }
        break;
    }
    QMR_OUT(hdlp, 0);
    return 0;
}

// ---- the exchange ---------------------------------------------------------------------------

namespace {

// Joins the method, transport and contents managers behind the QmrExchange interface; the two
// checks only forward. It has no fields of its own: the state of a run is in its handle.
class WebExchange : public QmrExchange {
public:
    int exchange(QmrHandle* hdlp, unsigned char* ret) override;
    int chkIpaddress(QmrHandle* hdlp, const unsigned char* address, int len) override
    {
        return qmr_chk_ipaddress(hdlp, address, len);
    }
    int checkHostpresence(QmrHandle* hdlp, unsigned char* buffer, int len) override
    {
        return qmr_check_hostpresence(hdlp, buffer, len);
    }
};

// Runs one command: the method manager prepares it, the transport is attached, then request and
// reply follow. Through a proxy the tunnel request goes first, then TLS if wanted, then the
// command. Returns 0, or -1 with the reason in ret, which must not be null.
int WebExchange::exchange(QmrHandle* hdlp, unsigned char* ret)
{
    QmrTransBlock& t = hdlp->net.trans;
    QmrContentsBlock& c = hdlp->net.contents;
    const bool proxy = (qmr_trans_status(hdlp) & QMR_TRANS_PROXY) != 0;
    // A handle used before still holds the last reply's bits and id; a left-over id would pass for
    // the answer to a login.
    qmr_contents_status(hdlp) = 0;
    c.contentlength = -1;
    c.filename[0] = c.contenttype[0] = c.sessionid[0] = 0;

    int r = QmrMethodMgr_Create(hdlp, 0);
    if (r == 1) return *ret = 63, -1;
    if (r != 0) return *ret = 74, -1;
    if (QmrMethodMgr_Get(hdlp, 0) != 0) return *ret = 73, -1;
    r = QmrTransMgr_Attach(hdlp, 0);
    if (r != 0) {
        *ret = r == -2 ? 82 : proxy ? 91 : 81;
        QmrTransMgr_Detach(hdlp, 0);
        return -1;
    }
    // One request and its reply. With a proxy it runs twice, for the tunnel and for the command.
    // When Qmr_ReciveDatactl fails here, it has already set ret.
    auto pass = [&]() -> int {
        if (QmrTransMgr_Create(hdlp, 0) != 0 || QmrTransMgr_Put(hdlp, 0) != 0) return *ret = 83, -1;
        return Qmr_ReciveDatactl(hdlp, 0, ret);
    };
    int result = pass();
    if (result == 0 && proxy) {
        if (!(qmr_contents_status(hdlp) & QMR_CONT_200CONNECT)) {
            QMR_TRACE(hdlp, QMR_TR_ERROR, 241, "Main Layer error.[code=%d]", 90);
            *ret = 90;
            result = -1;
        } else {
            // The tunnel's answer is not the server's: it neither counts as the reply
            // nor uses up the reply's header lines; the status line is kept for the log.
            std::snprintf(t.tunnelline, sizeof t.tunnelline, "%s", t.linecnt > 0 ? t.lines[0] : "");
            t.linecnt = 0;
            qmr_contents_status(hdlp) = 0;
            // TLS to the server can start only here, once the tunnel stands: before that the other
            // end is the proxy. Plain HTTP and a connection already in TLS skip it.
            if (!hdlp->plainhttp && !(qmr_trans_status(hdlp) & QMR_TRANS_TLS) && qmr_ssl_connect(hdlp) != 0) {
                *ret = 90;
                result = -1;
            } else {
                result = pass();
            }
        }
    }
    if (result == 0) {
        // A reply that is no success is a failed command, whatever it carried;
        // a refusal in text/error keeps its own code (the run's 101).
        bool login = false;
        for (int i = 0; i < hdlp->args.itemcnt; ++i) login = login || hdlp->args.items[i].type == QMR_P_LOGIN;
        if (!(qmr_contents_status(hdlp) & QMR_CONT_TEXTERROR)) {
            if (!(qmr_contents_status(hdlp) & QMR_CONT_200OK) || (qmr_contents_status(hdlp) & QMR_CONT_403)) {
                QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "Server reply is not a success.");
                *ret = 50;
                result = -1;
            } else if (login && c.sessionid[0] == 0) {
                QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "Login reply without a session id.");
                *ret = 50;
                result = -1;
            }
        }
    }
    // Both detach calls run whatever the result so far, but their codes 102 and 84 are set only
    // when nothing failed earlier, so the first reason is kept.
    if (QmrContentsMgr_Detach(hdlp, 0) != 0 && result == 0) *ret = 102, result = -1;
    if (QmrTransMgr_Detach(hdlp, 0) != 0 && result == 0) *ret = 84, result = -1;
    return result;
}

} // namespace

QmrExchange& qmr_web_exchange()
{
    // One object, made at the first call and shared by the callers, who do not own it.
    static WebExchange exchange;
    return exchange;
}
