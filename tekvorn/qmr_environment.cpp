// tekvorn: the settings of the environment (trace level, proxy, protocol), the ring log's set-up
// and the fixed settings (edition, version, model, installation folder, process id).
#include "tekvorn/qmr_comm.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// Returns a strdup copy, which the caller owns and must release with free. Null means that the
// setting is absent or that no memory was left for the copy.
char* qmr_GetEnvironment(const QmrHandle* hdlp, const char* name)
{
    const char* v = qmr_ctx_getenv(hdlp, name);
    return v != nullptr ? strdup(v) : nullptr;
}

namespace {

// The leading decimal number of a setting; text that is no number counts as 0. Values that
// do not fit a long count as out of range.
long envNumber(const QmrHandle* hdlp, const char* name, bool* set)
{
    char* v = qmr_GetEnvironment(hdlp, name);
    *set = v != nullptr;
    if (v == nullptr) return 0;
    errno = 0;
    long n = std::strtol(v, nullptr, 10);
    // strtol clamps an overflowing number and sets ERANGE, which is why errno is cleared first.
    // LONG_MIN then fails the range tests in qmr_log_init, so the default is used there.
    if (errno == ERANGE) n = LONG_MIN;
    std::free(v);
    return n;
}

// A proxy text for a log line, without any user information ("user:password@").
std::string withoutUserinfo(const std::string& text)
{
    const std::size_t at = text.rfind('@');
    if (at == std::string::npos) return text;
    const std::size_t scheme = text.find("://");
    const std::size_t from = scheme != std::string::npos && scheme < at ? scheme + 3 : 0;
    return text.substr(0, from) + text.substr(at + 1);
}

} // namespace

// When this fails, setUp returns at once and sets no code of its own, so each failing path has to
// store resultc here: 120, 14 or 121.
int qmr_log_init(QmrHandle* hdlp)
{
    bool set = false;
    long v = envNumber(hdlp, "TEKVORN_LOG", &set);
    hdlp->tracelevel = set && v >= 0 && v <= 9999 ? static_cast<int>(v) : 0;
    v = envNumber(hdlp, "TEKVORN_LOG_CONV", &set);
    // Only a value that reads as 0 gives 0, which includes text without a leading number such as
    // "off"; an unset variable gives 1.
    hdlp->logconv = set && v == 0 ? 0 : 1;
    v = envNumber(hdlp, "TEKVORN_LOG_ROW", &set);
    hdlp->logrows = set && v >= 1000 && v <= 65535 ? static_cast<int>(v) : QMR_LOG_ROWS_DEFAULT;

    QMR_IN(hdlp);
    if (QmrOutMgr_Init(hdlp, QMR_OUT_RINGLOG) != 0) {
        hdlp->resultc = 120;
        QMR_MAIN_ERROR(hdlp, 120);
        return -1;
    }
    // The log holds server and user names: the folder is the user's alone.
    std::string folder = std::string(hdlp->installdir) + QMR_LOG_FOLDER;
    struct stat st {};
    // mkdir runs only when lstat fails, so the errno reported below is the one mkdir left. Mode
    // 0700 applies to a folder created here, not to one that already exists.
    if (lstat(folder.c_str(), &st) != 0 && mkdir(folder.c_str(), 0700) != 0) {
        hdlp->resultc = 14;
        qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 0, 9999, "Logfile directory error     : %s (%s)", folder.c_str(),
                           std::strerror(errno));
        return -1;
    }
    QmrOutTarget& t = hdlp->out[QMR_OUT_RINGLOG];
    std::snprintf(t.desc.path, sizeof t.desc.path, "%s%s", hdlp->installdir, QMR_LOG_FILE);
    if (QmrOutMgr_Attach(hdlp, QMR_OUT_RINGLOG) != 0) {
        hdlp->resultc = 121;
        QMR_MAIN_ERROR(hdlp, 121);
        return -1;
    }
    qmr_SetObject_status(hdlp, QMR_OBJ_RINGLOG, QMR_RINGLOG_OPENED);
    QMR_OUT(hdlp, 0);
    return 0;
}

int qmr_getenv(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    if (char* proxy = qmr_GetEnvironment(hdlp, "HTTP_PROXY"); proxy != nullptr) {
        const std::string value = proxy;
        std::free(proxy);
        std::size_t at = value.find("http://");
        if (at == std::string::npos) at = value.find("HTTP://");
        std::string fault;
        std::string host;
        std::string port = "80";
        if (at == std::string::npos) {
            fault = "proxy name is invalid '" + withoutUserinfo(value) + "'.";
        } else {
            const std::string rest = value.substr(at + 7);
            const std::size_t colon = rest.find(':');
            // "proxy:8080" gives host "proxy" and port "8080". Without a colon the host is all of
            // rest and the port stays "80"; anything from a second colon on is dropped.
            host = rest.substr(0, colon);
            if (colon != std::string::npos) {
                const std::size_t colon2 = rest.find(':', colon + 1);
                port = rest.substr(colon + 1, colon2 == std::string::npos ? std::string::npos : colon2 - colon - 1);
            }
            // A value with user information ("user:password@") splits its secret into the
            // host and port parts: the fault then names the value without it.
            const bool userinfo = rest.find('@') != std::string::npos;
            if (host.size() > 256)
                fault = "proxy name is invalid '" + (userinfo ? withoutUserinfo(value) : host) + "'.";
            else if (port.size() > 6 || !qmr_all_digits(port.c_str()) ||
                     std::strtoul(port.c_str(), nullptr, 10) > 65535)
                fault = userinfo ? "proxy name is invalid '" + withoutUserinfo(value) + "'."
                                 : "proxy name port no is invalid '" + port + "'.";
        }
        if (!fault.empty()) {
            QMR_TRACE(hdlp, QMR_TR_ERROR, 240, "%s", fault.c_str());
            hdlp->resultc = 16;
            QMR_OUT(hdlp, -1);
            return -1;
        }
        std::snprintf(hdlp->proxyhost, sizeof hdlp->proxyhost, "%s", host.c_str());
        std::snprintf(hdlp->proxyport, sizeof hdlp->proxyport, "%s", port.c_str());
        qmr_SetObject_status(hdlp, QMR_OBJ_TRANSPORT, QMR_TRANS_PROXY);
    }
    const char* proto = qmr_ctx_getenv(hdlp, "TEKVORN_PROTOCOL");
    hdlp->plainhttp = proto != nullptr && std::strcmp(proto, "HTTP") == 0 ? 1 : 0;

    hdlp->edition = qmr_getoemtype();
    const int number = qmr_getsn(hdlp->edition);
    hdlp->pid = qmr_getpid();
    // The tests run from left to right: an edition other than 1 has number -1, which ends the
    // chain before a version is formatted.
    if (hdlp->edition == 0 || number < 0 ||
        qmr_sntover(hdlp->version, sizeof hdlp->version, number, hdlp->edition) <= 0 || hdlp->pid == 0 ||
        qmr_getmodel(hdlp->model, sizeof hdlp->model, hdlp->edition) != 0) {
        hdlp->resultc = 16;
        QMR_MAIN_ERROR(hdlp, 16);
        QMR_OUT(hdlp, -1);
        return -1;
    }
    QMR_OUT(hdlp, 0);
    return 0;
}

int qmr_getoemtype()
{
    return QMR_EDITION;
}

int qmr_getsn(int edition)
{
    return edition == 1 ? QMR_VERSION_NUMBER : -1;
}

int qmr_sntover(char* buffer, std::size_t size, int number, int edition)
{
    (void)edition;
    if (buffer == nullptr || size < 9 || number < 0 || number > 999999) return -1;
    // 12345 is cut into 01, 23 and 45 and becomes "01-23-03/45": 11 characters, so the buffer
    // needs 12 bytes.
    const int n = std::snprintf(buffer, size, "%02d%s%02d%s%02d/%02d", number / 10000, "-", number / 100 % 100, "-", 3,
                                number % 100);
    // A buffer of 9 to 11 bytes passes the size check above but truncates the text; it is then
    // emptied, so no partial version remains.
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

int qmr_getmodel(char* buffer, std::size_t size, int edition)
{
    if (buffer == nullptr || edition != 1) return -1;
    return std::snprintf(buffer, size, "%s%s", "TEKVORN", "/Linux") < static_cast<int>(size) ? 0 : -1;
}

int qmr_GetCurrentPath(const QmrHandle* hdlp, char* buffer, std::size_t size)
{
    // One branch is a temporary, so the conditional yields a temporary string in either case;
    // binding it to the reference keeps it alive until the method returns.
    const std::string& dir = hdlp->ctx != nullptr ? hdlp->ctx->installDir : std::string("/TEKVORN/");
    if (dir.size() > QMR_INSTALL_PATH_MAX || dir.size() + 1 > size) return -1;
    std::snprintf(buffer, size, "%s", dir.c_str());
    return 0;
}

int qmr_getpid()
{
    return static_cast<int>(getpid());
}
