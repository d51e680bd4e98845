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
        {QmrInMgr_Init, 0, 60},     {QmrMethodMgr_Init, 0, 70}, {QmrMethodMgr_Init, 1, 72},
        {QmrTransMgr_Init, 0, 80},  {QmrContentsMgr_Init, 0, 100}, {QmrOutMgr_Init, 0, 130},
        {QmrOutMgr_Init, 1, 110},   {QmrOutMgr_Init, 3, 140},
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
};

struct Scan {
    int chosen = 0;          // record number 1..10, 0 none
    bool chosenFree = false; // the chosen record was free when scanned
    bool own = false;        // the chosen record is this shell's session for this server
    int firstExpired = 0;
    bool implicitLogout = false;
    bool haveSession = false;
    unsigned char oldrec[QMR_CREC_SIZE] = {};
};

} // namespace

int qmr_qmrtmain(int argc, char** argv, const QmrRunContext& ctx)
{
    Words words(argc, argv);
    qmr_wipe_password_args(argc, argv);
    argc = static_cast<int>(words.text.size());
    argv = words.ptrs.data();

    // 1-2: the handle, the result byte, the installation folder
    auto handle = std::make_unique<QmrHandle>();
    QmrHandle* hdlp = handle.get();
    hdlp->ctx = &ctx;
    hdlp->argc = argc;
    hdlp->argv = argv;
    hdlp->resultc = 255;
    hdlp->japanese = qmr_locale_is_japanese(qmr_ctx_getenv(hdlp, "LC_ALL"), qmr_ctx_getenv(hdlp, "LC_MESSAGES"),
                                            qmr_ctx_getenv(hdlp, "LANG")) ? 1 : 0;
    for (QmrOutTarget& t : hdlp->out) t.desc.fd = -1;
    hdlp->in.desc.fd = -1;
    qmr_gettimestamp(hdlp->starttime, sizeof hdlp->starttime, 1);

    bool reserved = false;
    bool login = false;
    bool logout = false;
    Scan scan;
    QmrExchange& ex = exchangeOf(hdlp);
    QmrReqBlock& req = hdlp->net.req[0];

    if (qmr_GetCurrentPath(hdlp, hdlp->installdir, sizeof hdlp->installdir) != 0) {
        hdlp->resultc = 14;
        goto finish;
    }
    // 3-4
    if (qmr_log_init(hdlp) != 0) goto finish;
    QMR_IN(hdlp);
    // 5-8
    if (qmr_init(hdlp) != 0) {
        hdlp->resultc = 12;
        QMR_MAIN_ERROR(hdlp, 12);
        goto finish;
    }
    if (qmr_getenv(hdlp) != 0) goto finish;
    if (QmrOutMgr_Attach(hdlp, QMR_OUT_SCREEN) != 0) {
        hdlp->resultc = 111;
        QMR_MAIN_ERROR(hdlp, 111);
        goto finish;
    }
    if (qmr_outputlogheader(hdlp, argc, argv) != 0) {
        hdlp->resultc = 15;
        QMR_MAIN_ERROR(hdlp, 15);
        goto finish;
    }
    // 9-12: the session file
    std::snprintf(hdlp->in.desc.path, sizeof hdlp->in.desc.path, "%s%s", hdlp->installdir, QMR_CFILE_NAME);
    std::snprintf(hdlp->out[QMR_OUT_CFILE].desc.path, sizeof hdlp->out[QMR_OUT_CFILE].desc.path, "%s",
                  hdlp->in.desc.path);
    if (QmrInMgr_Attach(hdlp, 0) != 0) {
        hdlp->resultc = 61;
        QMR_MAIN_ERROR(hdlp, 61);
        goto cleanup;
    }
    if (const off_t size = qmr_cfile_size(hdlp); size != 0 && size != QMR_CFILE_SIZE) {
        hdlp->resultc = 64;
        QMR_MAIN_ERROR(hdlp, 64);
        goto cleanup;
    }
    if (Qmr_CfileKeywordCheck(hdlp) != 0) {
        hdlp->resultc = 64;
        QMR_MAIN_ERROR(hdlp, 64);
        goto cleanup;
    }
    // 13-14: the command line, -h
    if (qmr_checkargs(hdlp, static_cast<unsigned>(argc), argv) != 0) goto finish;
    if (hdlp->args.hflag != 0) {
        if (qmr_execspecial(hdlp) != 0) goto finish;
        goto done;
    }
    // 15-16
    login = hasItem(hdlp, QMR_P_LOGIN);
    logout = hasItem(hdlp, QMR_P_LOGOUT);
    scan.haveSession = login;
    std::snprintf(req.servername, sizeof req.servername, "%s", hdlp->args.servername);
    if (QmrMethodMgr_Attach(hdlp, 0) != 0) {
        hdlp->resultc = 71;
        QMR_MAIN_ERROR(hdlp, 71);
        goto cleanup;
    }
    if (QmrMethodMgr_Get(hdlp, 0) != 0) {
        hdlp->resultc = 73;
        QMR_MAIN_ERROR(hdlp, 73);
        goto cleanup;
    }
    {
        // 17-20: choose the record under the file lock. Everything this run writes to the
        // file as a result of the scan (the clear of its expired session, the reservation of
        // the record a login will use) is written before the lock is let go, so a concurrent
        // run never sees a record as free that this run is about to take.
        const long long now = qmr_ctx_now(hdlp);
        if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_CFILE, &hdlp->in.desc, QMR_LOCK, -1) != 0) {
            QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = filelock  failed.");
            goto cleanup;
        }
        bool failed = false;
        bool matched = false;
        for (int n = 1; n <= QMR_CREC_COUNT && !failed; ++n) {
            if (QmrInMgr_Get(hdlp, 0, n - 1) != 0) {
                hdlp->resultc = 73;
                QMR_MAIN_ERROR(hdlp, 73);
                failed = true;
                break;
            }
            const unsigned char* rec = hdlp->in.record;
            const bool expired = qmr_rec::expiry(rec) < now;
            if (qmr_rec::state(rec) == 0) {
                if (qmr_rec::console(rec) == req.consolehandle &&
                    ex.chkIpaddress(hdlp, rec + qmr_rec::SERVER, qmr_rec::SERVER_LEN) == 0) {
                    scan.chosen = n;
                    scan.chosenFree = false;
                    scan.own = true;
                    std::memcpy(scan.oldrec, rec, QMR_CREC_SIZE);
                    if (login) {
                        scan.implicitLogout = true;
                    } else if (expired) {
                        QMR_TRACE(hdlp, QMR_TR_ERROR, 62, "Main Layer error.[code=%d]", 62);
                    } else {
                        std::snprintf(hdlp->porttext, sizeof hdlp->porttext, "%u", qmr_rec::port(rec));
                        hdlp->serialtext[0] = '\0';
                        if (qmr_rec::serial(rec) != -1)
                            std::snprintf(hdlp->serialtext, sizeof hdlp->serialtext, "%d", qmr_rec::serial(rec));
                        scan.haveSession = true;
                    }
                    matched = true;
                    break;
                }
                if (expired && scan.firstExpired == 0) scan.firstExpired = n;
            } else if (scan.chosen == 0) {
                scan.chosen = n;
                scan.chosenFree = true;
                unsigned char addr[32] = {};
                ex.checkHostpresence(hdlp, addr, sizeof addr);
            }
        }
        if (!failed && !matched && login && scan.chosen == 0 && scan.firstExpired != 0) {
            // Reuse the first expired session of any shell. Its session is logged out only on
            // its own server: the connection goes to the current server, and another server's
            // session id must not travel there.
            if (QmrInMgr_Get(hdlp, 0, scan.firstExpired - 1) != 0) {
                hdlp->resultc = 73;
                QMR_MAIN_ERROR(hdlp, 73);
                failed = true;
            } else {
                scan.chosen = scan.firstExpired;
                std::memcpy(scan.oldrec, hdlp->in.record, QMR_CREC_SIZE);
                scan.implicitLogout =
                    ex.chkIpaddress(hdlp, scan.oldrec + qmr_rec::SERVER, qmr_rec::SERVER_LEN) == 0;
            }
        }
        if (!failed && login && scan.chosen == 0) {
            hdlp->resultc = 11;
            QMR_MAIN_ERROR(hdlp, 11);
            failed = true;
        }
        if (!failed && login) {
            if (hdlp->srvaddrlen == 0) {
                unsigned char addr[32] = {};
                ex.checkHostpresence(hdlp, addr, sizeof addr);
            }
            std::snprintf(req.username, sizeof req.username, "%s", "reserved");
            req.sessionid[0] = '\0';
            if (Qmr_CfileUpdateLocked(hdlp, scan.chosen, 0) != 0) {
                hdlp->resultc = 61;
                QMR_MAIN_ERROR(hdlp, 61);
                failed = true;
            } else {
                reserved = true;
            }
        } else if (!failed && !scan.haveSession && scan.own) {
            // This shell's session has expired: it is cleared, the command needs a new login.
            if (Qmr_CfileUpdateLocked(hdlp, scan.chosen, -1) != 0) {
                hdlp->resultc = 61;
                QMR_MAIN_ERROR(hdlp, 61);
                failed = true;
            }
        }
        if (QmrDrvCmd_Flock(hdlp, QMR_LOCK_CFILE, &hdlp->in.desc, QMR_UNLOCK, -1) != 0) {
            QMR_TRACE(hdlp, QMR_TR_TIME, 0, "Current Time = filelock  failed.");
            goto cleanup;
        }
        if (failed) goto cleanup;
    }
    // 21: the old session goes first; its failure does not stop the run.
    if (scan.implicitLogout) {
        unsigned char mine[QMR_CREC_SIZE];
        std::memcpy(mine, hdlp->in.record, QMR_CREC_SIZE);
        std::memcpy(hdlp->in.record, scan.oldrec, QMR_CREC_SIZE);
        hdlp->implicitlogout = 1;
        qmr_logout_command(hdlp);
        hdlp->implicitlogout = 0;
        std::memcpy(hdlp->in.record, mine, QMR_CREC_SIZE);
        QmrMethodMgr_Get(hdlp, 0);
    }
    // 23: the command
    if (scan.haveSession) {
        if (!login) {
            std::memcpy(hdlp->in.record, scan.oldrec, QMR_CREC_SIZE);
            if (QmrMethodMgr_Get(hdlp, 0) != 0) {
                hdlp->resultc = 73;
                QMR_MAIN_ERROR(hdlp, 73);
                goto cleanup;
            }
        }
        if (qmr_command(hdlp, &hdlp->resultc) != 0) goto cleanup;
        const unsigned contents = static_cast<unsigned>(qmr_GetObject_status(hdlp, QMR_OBJ_CONTENTS));
        int mode = 0;
        if (login) {
            const bool ok = (contents & (QMR_CONT_200OK | QMR_CONT_200CONNECT)) != 0 && (contents & QMR_CONT_403) == 0;
            mode = ok ? 0 : -1;
            std::snprintf(req.username, sizeof req.username, "%s", firstValue(hdlp, QMR_P_LOGIN));
        } else if (logout) {
            mode = -1;
        } else {
            std::snprintf(req.username, sizeof req.username, "%s", qmr_rec::user(scan.oldrec).c_str());
        }
        if (mode == 0 && hdlp->srvaddrlen == 0) {
            // The record names the server by the address it resolved to.
            unsigned char addr[32] = {};
            ex.checkHostpresence(hdlp, addr, sizeof addr);
        }
        if (Qmr_CfileUpdate(hdlp, 0, scan.chosen, mode) != 0) {
            hdlp->resultc = 61;
            QMR_MAIN_ERROR(hdlp, 61);
            goto cleanup;
        }
        // A login refused in text/error has written its record in use: step 24 frees it.
        if (!login) reserved = false;
        hdlp->resultc = (contents & QMR_CONT_TEXTERROR) != 0 ? 101 : 0;
    } else {
        hdlp->resultc = logout ? 0 : 63;
        if (hdlp->resultc != 0) QMR_MAIN_ERROR(hdlp, hdlp->resultc);
    }

cleanup:
    // 24: a login that did not succeed gives its record back.
    if (hdlp->resultc != 0 && reserved && login) {
        if (Qmr_CfileUpdate(hdlp, 0, scan.chosen, -1) != 0) {
            hdlp->resultc = 61;
            QMR_MAIN_ERROR(hdlp, 61);
        }
    }
    QmrMethodMgr_Detach(hdlp, 0);
    QmrMethodMgr_Detach(hdlp, 1);
    QmrOutMgr_Detach(hdlp, QMR_OUT_SCREEN);
    QmrOutMgr_Detach(hdlp, QMR_OUT_CFILE);
    QmrOutMgr_Detach(hdlp, QMR_OUT_DOWNLOAD);

finish:
    // 25-26
    qmr_gettimestamp(hdlp->endtime, sizeof hdlp->endtime, 1);
    qmr_outputlogfooter(hdlp);
    qmr_http_responscode_out(hdlp);

done:
    // 27
    QMR_TRACE(hdlp, QMR_TR_INOUT, 0, "OUT.return = %u", static_cast<unsigned>(hdlp->resultc));
    QmrOutMgr_Detach(hdlp, QMR_OUT_RINGLOG);
    qmr_exit(hdlp);
    const int result = hdlp->resultc;
    explicit_bzero(hdlp, sizeof *hdlp);
    return result;
}
