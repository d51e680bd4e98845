// tekvorn: the one trace writer, log lines, the log header and footer.
#include "tekvorn/qmr_comm.h"

#include <cstring>
#include <ctime>
#include <string>

#include <sys/time.h>

namespace {

// Levelled traces: level and destination from TEKVORN_LOG (above 999: into the ring log).
bool levelMade(const QmrHandle* hdlp, int type)
{
    // 1003 means level 3 into the ring log, so 1000 is taken off first; level 3 then passes types
    // 1, 2 and 3 and stops 4 and 5.
    const int level = hdlp->tracelevel > 999 ? hdlp->tracelevel - 1000 : hdlp->tracelevel;
    return type >= 1 && type <= 5 && type <= level;
}

// Each search starts after the text just put in, so a replacement that contains the searched text
// cannot loop for ever.
void replaceAll(std::string& s, const std::string& what, const std::string& with)
{
    if (what.empty()) return;
    for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + with.size()))
        s.replace(at, what.size(), with);
}

// Passwords shorter than this are left to the masking at their source: redacting a one- or
// two-character text everywhere would make every log line unreadable.
constexpr std::size_t REDACT_MIN = 3;

} // namespace

int qmr_snprintf(char* buffer, std::size_t size, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    const int n = std::vsnprintf(buffer, size, format, ap);
    va_end(ap);
    return n;
}

// Hides words by their position after -login, not by their value, so even a password too short for
// qmr_redact is masked. The program name in argv[0] is left out.
std::string qmr_masked_cmdline(int argc, char** argv)
{
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        switch (qmr_login_word_kind(argc, argv, i)) {
        case 1: line += "<user_name>"; break;
        case 2: line += "<password>"; break;
        default: line += argv[i]; break;
        }
    }
    return line;
}

// Rewrites text in place: first the password, then the known session ids, then whatever follows
// the key. The result is never longer than the input, so a caller can pass a fixed buffer without
// its size.
void qmr_redact(const QmrHandle* hdlp, char* text)
{
    if (hdlp == nullptr || text == nullptr) return;
    std::string s = text;
    // A placeholder can be longer than what it replaces: a three-letter password grows the text by
    // seven characters.
    const std::size_t before = s.size();
    // The password: the second word after "-login" on the command line.
    for (int i = 1; i < hdlp->argc; ++i)
        if (qmr_login_word_kind(hdlp->argc, hdlp->argv, i) == 2 && std::strlen(hdlp->argv[i]) >= REDACT_MIN)
            replaceAll(s, hdlp->argv[i], "<password>");
    // Session ids: those the run knows, and whatever follows "GlobalSessionID=".
    const std::string ids[] = {hdlp->net.req[0].sessionid, hdlp->net.contents.sessionid,
                               qmr_rec::sessionid(hdlp->in.record)};
    for (const std::string& id : ids)
        if (id.size() >= REDACT_MIN) replaceAll(s, id, "<session_id>");
    const std::string key = "GlobalSessionID=";
    // Catches ids the run does not know by cutting up to the next &, space or line end:
    // GlobalSessionID=abc&x=1 becomes GlobalSessionID=&x=1. A placeholder set by the loop above is
    // cut as well, since it holds none of those characters.
    for (std::size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + key.size())) {
        const std::size_t from = at + key.size();
        std::size_t to = from;
        while (to < s.size() && s[to] != '&' && s[to] != ' ' && s[to] != '\r' && s[to] != '\n') ++to;
        s.erase(from, to - from);
    }
    if (s.size() > before) s.resize(before); // never longer than the buffer it came in
    std::memcpy(text, s.c_str(), s.size() + 1);
}

// Overwrites whatever is stored. Keeping the first error is up to the caller: clix_trace looks at
// recorded before it calls.
void qmr_setSysErrorInfo(QmrHandle* hdlp, int code, const char* text, const char* source)
{
    if (hdlp == nullptr) return;
    QmrFirstError& e = hdlp->firsterr;
    e.recorded = 1;
    e.code = code;
    std::snprintf(e.msg, sizeof e.msg, "%s", text != nullptr ? text : "");
    std::snprintf(e.source, sizeof e.source, "%s", source != nullptr ? source : "");
    e.time = qmr_ctx_now(hdlp);
}

// Formats the message once, then picks the destination from type and trace level. Errors go to the
// ring log at any level, screen types go straight to the screen without file and line, and the
// levelled types 1 to 5 go out only when the level admits them.
void clix_trace(QmrHandle* hdlp, int type, const char* function, const char* file, int line, int err,
                const char* source, const char* format, ...)
{
    if (hdlp == nullptr) {
        std::fputs("session handle Error. = NULL\n", stdout);
        return;
    }
    if (file == nullptr || format == nullptr) return;
    const bool levelled = levelMade(hdlp, type);
    if (!levelled && type != QMR_TR_ERROR && type != QMR_TR_STDOUT && type != QMR_TR_STDERR) return;

    char msg[1023];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(msg, sizeof msg, format, ap);
    va_end(ap);

    if (type == QMR_TR_STDOUT || type == QMR_TR_STDERR) {
        QmrDrvScr_Write(hdlp, type, msg);
        return;
    }
    qmr_redact(hdlp, msg);

    char fname[512];
    char func[512];
    if (hdlp->logconv != 0) {
        qmr_strtoAscii(file, fname, sizeof fname);
        if (function != nullptr) qmr_strtoAscii(function, func, sizeof func);
    } else {
        std::snprintf(fname, sizeof fname, "%s", file);
        if (function != nullptr) std::snprintf(func, sizeof func, "%s", function);
    }
    char text[1024];
    // Codes 0 to 199 are left out of the line: 122 prints no [ERR=...] part, while 202 and -1 do.
    const bool coded = err < 0 || err > 199;
    if (function != nullptr) {
        if (coded)
            qmr_snprintf(text, sizeof text, "%s(%d) : [ERR=%d] %s %s\n", fname, line, err, func, msg);
        else
            qmr_snprintf(text, sizeof text, "%s(%d) : %s %s\n", fname, line, func, msg);
    } else {
        if (coded)
            qmr_snprintf(text, sizeof text, "%s(%d) : [ERR=%d] %s\n", fname, line, err, msg);
        else
            qmr_snprintf(text, sizeof text, "%s(%d) : %s\n", fname, line, msg);
    }

    if (type == QMR_TR_ERROR) {
        if (hdlp->firsterr.recorded == 0) qmr_setSysErrorInfo(hdlp, err, msg, source);
        QmrDrvLog_Write(hdlp, &hdlp->out[QMR_OUT_RINGLOG].desc, text, std::strlen(text), &hdlp->logq);
        return;
    }
    if (hdlp->tracelevel > 999) {
        QmrDrvLog_Write(hdlp, &hdlp->out[QMR_OUT_RINGLOG].desc, text, std::strlen(text), &hdlp->logq);
    } else {
        QmrDrvScr_Write(hdlp, QMR_TR_STDOUT, text);
    }
}

// Writes one redacted line to the ring log if its handle is set and, when asked and the trace
// level is 1 to 999, to standard output as well. A failed log write does not stop the screen
// write; either failure sets resultc and gives -1.
static int logLine(QmrHandle* hdlp, const char* text, bool toStdout)
{
    int ret = 0;
    char line[1024];
    std::snprintf(line, sizeof line, "%s", text);
    qmr_redact(hdlp, line);
    if (hdlp->out[QMR_OUT_RINGLOG].hdlp != nullptr &&
        QmrDrvLog_Write(hdlp, &hdlp->out[QMR_OUT_RINGLOG].desc, line, std::strlen(line), &hdlp->logq) != 0) {
        hdlp->resultc = 122;
        clix_trace(hdlp, QMR_TR_ERROR, "qmr_headerfooterwrite()", __FILE_NAME__, __LINE__, 122, nullptr,
                   "Main Layer error.[code=%d]", 122);
        ret = -1;
    }
    if (toStdout && hdlp->tracelevel >= 1 && hdlp->tracelevel <= 999) {
        const std::string out = std::string(line) + "\n";
        if (QmrDrvScr_Write(hdlp, QMR_TR_STDOUT, out.c_str()) != 0) {
            // If both writes fail, 112 replaces the 122 set above.
            hdlp->resultc = 112;
            clix_trace(hdlp, QMR_TR_ERROR, "qmr_headerfooterwrite()", __FILE_NAME__, __LINE__, 112, nullptr,
                       "Main Layer error.[code=%d]", 112);
            ret = -1;
        }
    }
    return ret;
}

int qmr_logoutput(QmrHandle* hdlp, int targeti, const char* format, ...)
{
    if (hdlp == nullptr || targeti != QMR_OUT_RINGLOG || format == nullptr) return -1;
    char text[1024];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    return logLine(hdlp, text, true);
}

// Logs only when the trace level lies within from and to, both included: with 2 and 4, levels 3
// and 1003 log, while 5 returns 0, which is not an error.
int qmr_debuglogoutput(QmrHandle* hdlp, int targeti, int from, int to, const char* format, ...)
{
    if (hdlp == nullptr || format == nullptr) return -1;
    const int level = hdlp->tracelevel > 1000 ? hdlp->tracelevel - 1000 : hdlp->tracelevel;
    if (level < from || level > to) return 0;
    char text[4096];
    va_list ap;
    va_start(ap, format);
    std::vsnprintf(text, sizeof text, format, ap);
    va_end(ap);
    // The finished text goes through %s, so a percent sign in it is not read as a format again.
    // qmr_logoutput cuts it to 1023 characters.
    return qmr_logoutput(hdlp, targeti, "%s", text);
}

// Writes the start line, the version and the masked parameters. A run without arguments or with -h
// anywhere writes none of them and returns 0.
int qmr_outputlogheader(QmrHandle* hdlp, int argc, char** argv)
{
    QMR_IN(hdlp);
    if (argc < 2) {
        QMR_OUT(hdlp, 0);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0) {
            QMR_OUT(hdlp, 0);
            return 0;
        }
    }
    int ret = 0;
    ret |= qmr_logoutput(hdlp, QMR_OUT_RINGLOG, "%s tekvorn [PID:%08x] Start ***********************", hdlp->starttime,
                         static_cast<unsigned>(hdlp->pid));
    ret |= qmr_logoutput(hdlp, QMR_OUT_RINGLOG, "tekvorn version         : %s", hdlp->version);
    const std::string params = "Input parameter         : " + qmr_masked_cmdline(argc, argv);
    // The parameters go to the screen here in full, as logLine would cut them at 1023 characters;
    // the logLine call below passes false so they do not appear twice.
    if (hdlp->tracelevel >= 1 && hdlp->tracelevel <= 999) {
        if (QmrDrvScr_Write(hdlp, QMR_TR_STDOUT, (params + "\n").c_str()) != 0) {
            QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "screen output err.\n");
            ret = -1;
        }
    }
    ret |= logLine(hdlp, params.c_str(), false);
    ret = ret != 0 ? -1 : 0;
    QMR_OUT(hdlp, ret);
    return ret;
}

// The exit message is put out before the end line. The outcome is read once at the start, so a log
// failure here changes resultc and the return value but not the wording.
int qmr_outputlogfooter(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    const bool failed = hdlp->resultc != 0;
    if (failed) qmr_OutputExitMessage(hdlp, hdlp->resultc);
    const int ret = failed ? qmr_logoutput(hdlp, QMR_OUT_RINGLOG, "%s tekvorn [PID:%08x] Error End *******************",
                                           hdlp->endtime, static_cast<unsigned>(hdlp->pid))
                           : qmr_logoutput(hdlp, QMR_OUT_RINGLOG, "%s tekvorn [PID:%08x] Normal End ******************",
                                           hdlp->endtime, static_cast<unsigned>(hdlp->pid));
    QMR_OUT(hdlp, ret);
    return ret;
}

// Needs 20 bytes without milliseconds and 24 with them, the terminating null included; a smaller
// buffer gets a cut text and -1.
int qmr_gettimestamp(char* buffer, std::size_t size, int with_ms)
{
    if (buffer == nullptr || size == 0) return -1;
    struct timeval tv {};
    gettimeofday(&tv, nullptr);
    struct tm tm {};
    const time_t secs = tv.tv_sec;
    if (localtime_r(&secs, &tm) == nullptr) return -1;
    int n = 0;
    if (with_ms != 0)
        n = std::snprintf(buffer, size, "%04d/%02d/%02d %02d:%02d:%02d.%03d", tm.tm_year + 1900, tm.tm_mon + 1,
                          tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(tv.tv_usec / 1000));
    else
        n = std::snprintf(buffer, size, "%04d/%02d/%02d %02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                          tm.tm_hour, tm.tm_min, tm.tm_sec);
    return n > 0 && static_cast<std::size_t>(n) < size ? 0 : -1;
}

// Writes each byte as two lowercase hexadecimal digits, so Ab becomes 4162. text must not be null;
// clix_trace checks function for that before calling.
void qmr_strtoAscii(const char* text, char* buffer, std::size_t size)
{
    if (buffer == nullptr || size == 0) return;
    std::size_t out = 0;
    // A pair is added only if two digits and the null still fit: size 5 takes two bytes of text,
    // and the 512-byte buffers of clix_trace take 255.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0 && out + 2 < size; ++p) {
        std::snprintf(buffer + out, 3, "%02x", *p);
        out += 2;
    }
    buffer[out] = '\0';
}
