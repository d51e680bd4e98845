// tekvorn: one run of the tool, from the command line to the exit status.
#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_exchange.h"
#include "tekvorn/qmr_texts.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// ---- the run's surroundings ------------------------------------------------------------

const char* qmr_ctx_getenv(const QmrHandle* hdlp, const char* name)
{
    if (hdlp != nullptr && hdlp->ctx != nullptr && hdlp->ctx->getenv) return hdlp->ctx->getenv(name);
    return std::getenv(name);
}

long long qmr_ctx_now(const QmrHandle* hdlp)
{
    if (hdlp != nullptr && hdlp->ctx != nullptr && hdlp->ctx->now) return hdlp->ctx->now();
    return static_cast<long long>(std::time(nullptr));
}

int qmr_ctx_console(const QmrHandle* hdlp)
{
    if (hdlp != nullptr && hdlp->ctx != nullptr && hdlp->ctx->consoleHandle) return hdlp->ctx->consoleHandle();
    return static_cast<int>(getppid());
}

FILE* qmr_ctx_out(const QmrHandle* hdlp)
{
    return hdlp != nullptr && hdlp->ctx != nullptr && hdlp->ctx->out != nullptr ? hdlp->ctx->out : stdout;
}

FILE* qmr_ctx_err(const QmrHandle* hdlp)
{
    return hdlp != nullptr && hdlp->ctx != nullptr && hdlp->ctx->err != nullptr ? hdlp->ctx->err : stderr;
}

static QmrExchange& exchangeOf(QmrHandle* hdlp)
{
    return hdlp->ctx != nullptr && hdlp->ctx->exchange != nullptr ? *hdlp->ctx->exchange : qmr_web_exchange();
}

// ---- status words ---------------------------------------------------------------------

int qmr_GetObject_status(QmrHandle* hdlp, int n)
{
    if (hdlp == nullptr || n < 0 || n >= QMR_OBJ_COUNT) return -1;
    return static_cast<int>(hdlp->objstatus[n]);
}

int qmr_SetObject_status(QmrHandle* hdlp, int n, unsigned bits)
{
    if (hdlp == nullptr || n < 0 || n >= QMR_OBJ_COUNT) return -1;
    hdlp->objstatus[n] |= bits;
    return static_cast<int>(hdlp->objstatus[n]);
}

// ---- set-up and tear-down -------------------------------------------------------------

int qmr_init(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    std::snprintf(hdlp->porttext, sizeof hdlp->porttext, "%s", QMR_DEFAULT_PORT);
    struct Step {
        int (*fn)(QmrHandle*, int);
        int target;
        int code;
    };
    const Step steps[] = {
        {QmrInMgr_Init, 0, 60},    {QmrMethodMgr_Init, 0, 70},    {QmrMethodMgr_Init, 1, 72},
        {QmrTransMgr_Init, 0, 80}, {QmrContentsMgr_Init, 0, 100}, {QmrOutMgr_Init, 0, 130},
        {QmrOutMgr_Init, 1, 110},  {QmrOutMgr_Init, 3, 140},
    };
    for (const Step& s : steps) {
        if (s.fn(hdlp, s.target) != 0) {
            QMR_MAIN_ERROR(hdlp, s.code);
            QMR_OUT(hdlp, -1);
            return -1;
        }
    }
    QMR_OUT(hdlp, 0);
    return 0;
}

int qmr_exit(QmrHandle* hdlp)
{
    QmrInMgr_Detach(hdlp, 0);
    QmrInMgr_Exit(hdlp, 0);
    for (int t = 0; t < QMR_OUT_COUNT; ++t) QmrOutMgr_Exit(hdlp, t);
    QmrMethodMgr_Exit(hdlp, 0);
    QmrMethodMgr_Exit(hdlp, 1);
    QmrTransMgr_Exit(hdlp, 0);
    QmrContentsMgr_Exit(hdlp, 0);
    return 0;
}

int qmr_command(QmrHandle* hdlp, unsigned char* ret_resultc)
{
    QMR_IN(hdlp);
    QmrReqBlock& req = hdlp->net.req[0];
    req.record = hdlp->in.record;
    // The stored session id travels with the request; a reply that carries one replaces it.
    std::snprintf(req.sessionid, sizeof req.sessionid, "%s", qmr_rec::sessionid(hdlp->in.record).c_str());
    const int ret = exchangeOf(hdlp).exchange(hdlp, ret_resultc) == 0 ? 0 : -1;
    QMR_OUT(hdlp, ret);
    return ret;
}

// ---- the run --------------------------------------------------------------------------

namespace {

// The run's own trace lines name the run, whichever of its steps writes them.
constexpr const char* RUN = "qmr_qmrtmain";
#define QMR_RUN_TRACE(h, type, err, ...)                                                                               \
    clix_trace((h), (type), RUN, __FILE_NAME__, __LINE__, (err), nullptr, __VA_ARGS__)

void mainErrorAt(QmrHandle* hdlp, int code, int line)
{
    clix_trace(hdlp, QMR_TR_ERROR, RUN, __FILE_NAME__, line, code, nullptr, "Main Layer error.[code=%d]", code);
}

// A step that fails: its result code, traced at error level.
void failAt(QmrHandle* hdlp, int code, int line)
{
    hdlp->resultc = static_cast<unsigned char>(code);
    mainErrorAt(hdlp, code, line);
}

// The trace line names the line of the caller.
#define QMR_RUN_ERROR(h, code) mainErrorAt((h), (code), __LINE__)
#define QMR_RUN_FAIL(h, code) failAt((h), (code), __LINE__)

bool hasItem(const QmrHandle* hdlp, int type)
{
    for (int i = 0; i < hdlp->args.itemcnt; ++i)
        if (hdlp->args.items[i].type == type) return true;
    return false;
}

// The first value of an option, e.g. the user name of "-login".
const char* firstValue(const QmrHandle* hdlp, int type)
{
    for (int i = 0; i < hdlp->args.itemcnt; ++i)
        if (hdlp->args.items[i].type == type && i + 1 < hdlp->args.itemcnt && hdlp->args.items[i + 1].type == type)
            return hdlp->args.items[i + 1].text;
    return "";
}

// Resolves the current server once more, so that its binary address is at hand for a record.
void resolveServer(QmrHandle* hdlp)
{
    unsigned char addr[32] = {};
    exchangeOf(hdlp).checkHostpresence(hdlp, addr, sizeof addr);
}

// Copies of the command-line words: the run works on these, the process's own argument area
// loses the password at once.
struct Words {
    std::vector<std::string> text;
    std::vector<char*> ptrs;
    Words(int argc, char** argv)
    {
        for (int i = 0; i < argc; ++i) text.emplace_back(argv[i] != nullptr ? argv[i] : "");
        for (auto& t : text) ptrs.push_back(t.data());
        ptrs.push_back(nullptr);
    }
    ~Words()
    {
        for (auto& t : text) explicit_bzero(t.data(), t.size());
    }
    Words(const Words&) = delete;
    Words& operator=(const Words&) = delete;
};

// The handle at the start of a run: the result byte 255, the language, nothing open.
void startHandle(QmrHandle* hdlp, const QmrRunContext& ctx, Words& words)
{
    hdlp->ctx = &ctx;
    hdlp->argc = static_cast<int>(words.text.size());
    hdlp->argv = words.ptrs.data();
    hdlp->resultc = 255;
    hdlp->japanese = qmr_locale_is_japanese(qmr_ctx_getenv(hdlp, "LC_ALL"), qmr_ctx_getenv(hdlp, "LC_MESSAGES"),
                                            qmr_ctx_getenv(hdlp, "LANG"))
                         ? 1
                         : 0;
    // Nothing is open yet: a run that ends before its managers are set up closes nothing.
    for (QmrOutTarget& t : hdlp->out) t.desc.fd = -1;
    hdlp->in.desc.fd = -1;
    hdlp->net.trans.sock = -1;
    qmr_gettimestamp(hdlp->starttime, sizeof hdlp->starttime, 1);
}

// The installation folder, the ring log, the managers, the environment, the screen and the
// log header.
bool setUp(QmrHandle* hdlp)
{
    if (qmr_GetCurrentPath(hdlp, hdlp->installdir, sizeof hdlp->installdir) != 0) {
        hdlp->resultc = 14;
        return false;
    }
    if (qmr_log_init(hdlp) != 0) return false;
    QMR_RUN_TRACE(hdlp, QMR_TR_INOUT, 0, "IN.");
    if (qmr_init(hdlp) != 0) {
        QMR_RUN_FAIL(hdlp, 12);
        return false;
    }
    if (qmr_getenv(hdlp) != 0) return false;
    if (QmrOutMgr_Attach(hdlp, QMR_OUT_SCREEN) != 0) {
        QMR_RUN_FAIL(hdlp, 111);
        return false;
    }
    if (qmr_outputlogheader(hdlp, hdlp->argc, hdlp->argv) != 0) {
        QMR_RUN_FAIL(hdlp, 15);
        return false;
    }
    return true;
}

// Opens (or creates) the session file and checks its size and record markers.
bool openSessionFile(QmrHandle* hdlp)
{
    std::snprintf(hdlp->in.desc.path, sizeof hdlp->in.desc.path, "%s%s", hdlp->installdir, QMR_CFILE_NAME);
    std::snprintf(hdlp->out[QMR_OUT_CFILE].desc.path, sizeof hdlp->out[QMR_OUT_CFILE].desc.path, "%s",
                  hdlp->in.desc.path);
    if (QmrInMgr_Attach(hdlp, 0) != 0) {
        QMR_RUN_FAIL(hdlp, 61);
        return false;
    }
    if (const off_t size = qmr_cfile_size(hdlp); size != 0 && size != QMR_CFILE_SIZE) {
        QMR_RUN_FAIL(hdlp, 64);
        return false;
    }
    if (Qmr_CfileKeywordCheck(hdlp) != 0) {
        QMR_RUN_FAIL(hdlp, 64);
        return false;
    }
    return true;
}

void detachTargets(QmrHandle* hdlp)
{
    QmrMethodMgr_Detach(hdlp, 0);
    QmrMethodMgr_Detach(hdlp, 1);
    QmrOutMgr_Detach(hdlp, QMR_OUT_SCREEN);
    QmrOutMgr_Detach(hdlp, QMR_OUT_CFILE);
    QmrOutMgr_Detach(hdlp, QMR_OUT_DOWNLOAD);
}

// Last on every way out of a run: the result traced, the ring-log queue flushed, the
// managers ended.
class RunEnd {
public:
    explicit RunEnd(QmrHandle* hdlp) : hdlp_(hdlp) {}
    ~RunEnd()
    {
        QMR_RUN_TRACE(hdlp_, QMR_TR_INOUT, 0, "OUT.return = %u", static_cast<unsigned>(hdlp_->resultc));
        QmrOutMgr_Detach(hdlp_, QMR_OUT_RINGLOG);
        qmr_exit(hdlp_);
    }
    RunEnd(const RunEnd&) = delete;
    RunEnd& operator=(const RunEnd&) = delete;

private:
    QmrHandle* hdlp_;
};

// The log footer (with the exit message of a failed run) and the reply's status line; a
// successful "-h" skips both.
class Footer {
public:
    explicit Footer(QmrHandle* hdlp) : hdlp_(hdlp) {}
    ~Footer()
    {
        if (skipped_) return;
        qmr_gettimestamp(hdlp_->endtime, sizeof hdlp_->endtime, 1);
        qmr_outputlogfooter(hdlp_);
        qmr_http_responscode_out(hdlp_);
    }
    void skip() { skipped_ = true; }
    Footer(const Footer&) = delete;
    Footer& operator=(const Footer&) = delete;

private:
    QmrHandle* hdlp_;
    bool skipped_ = false;
};

// The command against the server: the choice of its session record, an implicit logout of
// an old session, the exchange and the record update. Leaving it gives a login's record back
// when the login did not succeed, and detaches the targets.
class Session {
public:
    explicit Session(QmrHandle* hdlp)
        : hdlp_(hdlp), ex_(exchangeOf(hdlp)), req_(hdlp->net.req[0]), login_(hasItem(hdlp, QMR_P_LOGIN)),
          logout_(hasItem(hdlp, QMR_P_LOGOUT)), haveSession_(login_)
    {
        std::snprintf(req_.servername, sizeof req_.servername, "%s", hdlp->args.servername);
    }
    ~Session()
    {
        if (hdlp_->resultc != 0 && reserved_ && Qmr_CfileUpdate(hdlp_, 0, chosen_, -1) != 0) QMR_RUN_FAIL(hdlp_, 61);
        detachTargets(hdlp_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The request block: the shell, the port and the serial.
    bool attach()
    {
        if (QmrMethodMgr_Attach(hdlp_, 0) != 0) {
            QMR_RUN_FAIL(hdlp_, 71);
            return false;
        }
        if (QmrMethodMgr_Get(hdlp_, 0) != 0) {
            QMR_RUN_FAIL(hdlp_, 73);
            return false;
        }
        return true;
    }

    // Chooses the record under the file lock. Everything this run writes to the file as a
    // result of the scan (the clear of its expired session, the reservation of the record a
    // login will use) is written before the lock is let go, so a concurrent run never sees a
    // record as free that this run is about to take.
    bool choose()
    {
        const long long now = qmr_ctx_now(hdlp_);
        if (!lock(QMR_LOCK)) return false;
        const bool chosen = scan(now) && reuseExpired() && settle();
        return lock(QMR_UNLOCK) && chosen;
    }

    // The old session goes first; its failure does not stop the run.
    void logOutOld()
    {
        if (!implicitLogout_) return;
        unsigned char mine[QMR_CREC_SIZE];
        std::memcpy(mine, hdlp_->in.record, QMR_CREC_SIZE);
        std::memcpy(hdlp_->in.record, oldrec_, QMR_CREC_SIZE);
        hdlp_->implicitlogout = 1;
        qmr_logout_command(hdlp_);
        hdlp_->implicitlogout = 0;
        std::memcpy(hdlp_->in.record, mine, QMR_CREC_SIZE);
        QmrMethodMgr_Get(hdlp_, 0);
    }

    // The exchange and the record update; without a session only a logout succeeds.
    void runCommand()
    {
        if (!haveSession_) {
            hdlp_->resultc = logout_ ? 0 : 63;
            if (hdlp_->resultc != 0) QMR_RUN_ERROR(hdlp_, hdlp_->resultc);
            return;
        }
        if (!login_) {
            std::memcpy(hdlp_->in.record, oldrec_, QMR_CREC_SIZE);
            if (QmrMethodMgr_Get(hdlp_, 0) != 0) {
                QMR_RUN_FAIL(hdlp_, 73);
                return;
            }
        }
        if (qmr_command(hdlp_, &hdlp_->resultc) != 0) return;
        const unsigned contents = static_cast<unsigned>(qmr_GetObject_status(hdlp_, QMR_OBJ_CONTENTS));
        int mode = 0;
        if (login_) {
            const bool ok = (contents & (QMR_CONT_200OK | QMR_CONT_200CONNECT)) != 0 && (contents & QMR_CONT_403) == 0;
            mode = ok ? 0 : -1;
            std::snprintf(req_.username, sizeof req_.username, "%s", firstValue(hdlp_, QMR_P_LOGIN));
        } else if (logout_) {
            mode = -1;
        } else {
            std::snprintf(req_.username, sizeof req_.username, "%s", qmr_rec::user(oldrec_).c_str());
        }
        // The record names the server by the address it resolved to.
        if (mode == 0 && hdlp_->srvaddrlen == 0) resolveServer(hdlp_);
        if (Qmr_CfileUpdate(hdlp_, 0, chosen_, mode) != 0) {
            QMR_RUN_FAIL(hdlp_, 61);
            return;
        }
        // A login refused with text/error has written its record in use: leaving frees it.
        hdlp_->resultc = (contents & QMR_CONT_TEXTERROR) != 0 ? 101 : 0;
    }

private:
    bool lock(int op)
    {
        if (QmrDrvCmd_Flock(hdlp_, QMR_LOCK_CFILE, &hdlp_->in.desc, op, -1) == 0) return true;
        QMR_RUN_TRACE(hdlp_, QMR_TR_TIME, 0, "Current Time = filelock  failed.");
        return false;
    }

    bool read(int n)
    {
        if (QmrInMgr_Get(hdlp_, 0, n - 1) == 0) return true;
        QMR_RUN_FAIL(hdlp_, 73);
        return false;
    }

    // Records 1 to 10 in order, until this shell's session for this server.
    bool scan(long long now)
    {
        for (int n = 1; n <= QMR_CREC_COUNT; ++n) {
            if (!read(n)) return false;
            const unsigned char* rec = hdlp_->in.record;
            const bool expired = qmr_rec::expiry(rec) < now;
            if (qmr_rec::state(rec) == 0) {
                if (qmr_rec::console(rec) == req_.consolehandle &&
                    ex_.chkIpaddress(hdlp_, rec + qmr_rec::SERVER, qmr_rec::SERVER_LEN) == 0) {
                    takeOwn(n, expired);
                    return true;
                }
                if (expired && firstExpired_ == 0) firstExpired_ = n;
            } else if (chosen_ == 0) {
                chosen_ = n;
                resolveServer(hdlp_);
            }
        }
        return true;
    }

    // The record buffer holds this shell's session for this server, record n.
    void takeOwn(int n, bool expired)
    {
        const unsigned char* rec = hdlp_->in.record;
        chosen_ = n;
        own_ = true;
        std::memcpy(oldrec_, rec, QMR_CREC_SIZE);
        if (login_) {
            implicitLogout_ = true;
        } else if (expired) {
            QMR_RUN_ERROR(hdlp_, 62);
        } else {
            std::snprintf(hdlp_->porttext, sizeof hdlp_->porttext, "%u", qmr_rec::port(rec));
            hdlp_->serialtext[0] = '\0';
            if (qmr_rec::serial(rec) != -1)
                std::snprintf(hdlp_->serialtext, sizeof hdlp_->serialtext, "%d", qmr_rec::serial(rec));
            haveSession_ = true;
        }
    }

    // A login that found no free record reuses the first expired session of any shell. That
    // session is logged out only on its own server: the connection goes to the current server,
    // and another server's session id must not travel there.
    bool reuseExpired()
    {
        if (!login_ || chosen_ != 0 || firstExpired_ == 0) return true;
        if (!read(firstExpired_)) return false;
        chosen_ = firstExpired_;
        std::memcpy(oldrec_, hdlp_->in.record, QMR_CREC_SIZE);
        implicitLogout_ = ex_.chkIpaddress(hdlp_, oldrec_ + qmr_rec::SERVER, qmr_rec::SERVER_LEN) == 0;
        return true;
    }

    // A login reserves its record; this shell's expired session is cleared, so the command
    // needs a new login.
    bool settle()
    {
        if (login_) {
            if (chosen_ == 0) {
                QMR_RUN_FAIL(hdlp_, 11);
                return false;
            }
            if (hdlp_->srvaddrlen == 0) resolveServer(hdlp_);
            std::snprintf(req_.username, sizeof req_.username, "%s", "reserved");
            req_.sessionid[0] = '\0';
            if (Qmr_CfileUpdateLocked(hdlp_, chosen_, 0) != 0) {
                QMR_RUN_FAIL(hdlp_, 61);
                return false;
            }
            reserved_ = true;
        } else if (!haveSession_ && own_ && Qmr_CfileUpdateLocked(hdlp_, chosen_, -1) != 0) {
            QMR_RUN_FAIL(hdlp_, 61);
            return false;
        }
        return true;
    }

    QmrHandle* hdlp_;
    QmrExchange& ex_;
    QmrReqBlock& req_;
    const bool login_;
    const bool logout_;
    bool haveSession_;      // a login needs no stored session
    bool reserved_ = false; // the chosen record is written in use for this login
    int chosen_ = 0;        // record number 1..10, 0 none
    bool own_ = false;      // the chosen record is this shell's session for this server
    int firstExpired_ = 0;
    bool implicitLogout_ = false;
    unsigned char oldrec_[QMR_CREC_SIZE] = {};
};

// The steps of a run; the guards finish it on every way out.
void runSteps(QmrHandle* hdlp)
{
    RunEnd end(hdlp);
    Footer footer(hdlp);
    if (!setUp(hdlp)) return;
    if (!openSessionFile(hdlp)) {
        detachTargets(hdlp);
        return;
    }
    if (qmr_checkargs(hdlp, static_cast<unsigned>(hdlp->argc), hdlp->argv) != 0) return;
    if (hdlp->args.hflag != 0) {
        if (qmr_execspecial(hdlp) == 0) footer.skip();
        return;
    }
    Session session(hdlp);
    if (!session.attach() || !session.choose()) return;
    session.logOutOld();
    session.runCommand();
}

} // namespace

int qmr_qmrtmain(int argc, char** argv, const QmrRunContext& ctx)
{
    Words words(argc, argv);
    qmr_wipe_password_args(argc, argv);
    const auto handle = std::make_unique<QmrHandle>();
    QmrHandle* hdlp = handle.get();
    startHandle(hdlp, ctx, words);
    runSteps(hdlp);
    const int result = hdlp->resultc;
    explicit_bzero(hdlp, sizeof *hdlp);
    return result;
}
