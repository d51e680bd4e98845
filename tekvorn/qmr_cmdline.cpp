// tekvorn: checking the command line against the allowed commands, and the usage of "-h".
#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_texts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include <sys/stat.h>

bool qmr_all_digits(const char* s)
{
    if (*s == '\0') return false;
    for (; *s != 0; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

static int paramType(const char* word)
{
    for (const QmrParamRow* r = qmr_ParamTblr; r->type != -1; ++r)
        if (r->name[0] != '\0' && std::strcmp(r->name, word) == 0) return r->type;
    return -1;
}

static const char* paramName(int type)
{
    for (const QmrParamRow* r = qmr_ParamTblr; r->type != -1; ++r)
        if (r->type == type) return r->name;
    return "";
}

static int paramBit(int type)
{
    for (const QmrParamRow* r = qmr_ParamTblr; r->type != -1; ++r)
        if (r->type == type) return r->bit;
    return 0;
}

int qmr_chk_inchar(QmrHandle* hdlp, const char* word)
{
    (void)hdlp;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p != 0; ++p)
        if (!((*p >= 0x07 && *p <= 0x0D) || (*p >= 0x20 && *p <= 0x7E))) return -1;
    return 0;
}

int qmr_login_word_kind(int argc, char** argv, int i)
{
    if (i >= 1 && i - 1 >= 1 && i < argc && std::strcmp(argv[i - 1], "-login") == 0) return 1;
    if (i >= 2 && i - 2 >= 1 && i < argc && std::strcmp(argv[i - 2], "-login") == 0) return 2;
    return 0;
}

void qmr_wipe_password_args(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && qmr_login_word_kind(argc, argv, i) == 2)
            explicit_bzero(argv[i], std::strlen(argv[i]));
}

namespace {

enum : unsigned {
    F_NOCMD = 1,
    F_BAD = 2,
    F_LONG = 4,
    F_MAXITEM = 8,
    F_NOFOLDER = 0x10,
    F_MISSING = 0x40,
    F_UNKNOWN = 0x80,
    F_NOOPT = 0x100,
};

bool takesValues(int type)
{
    switch (type) {
    case QMR_P_LOGIN:
    case QMR_P_LOGOUT:
    case QMR_P_SERVERNAME:
    case QMR_P_REPORT:
    case QMR_P_REPORT_ID:
    case QMR_P_TARGETFOLDER:
    case QMR_P_LOGNAME: return true;
    default: return false;
    }
}

// How many values an option carries.
int valueCount(int type)
{
    switch (type) {
    case QMR_P_LOGIN: return 2;
    case QMR_P_LOGOUT:
    case QMR_P_FILL: return 0;
    default: return 1;
    }
}

// The commands and the option sets each allows: the options given once, action and object
// included.
constexpr int LOGIN = QMR_B_LOGIN | QMR_B_SERVERNAME;
constexpr int ON_SERVER = QMR_B_ACTION | QMR_B_OBJECT | QMR_B_SERVERNAME;
struct Command {
    int decider;        // the first option type given once
    int action, object; // for an action: the pair
    int sets[4];        // unused places 0
};
constexpr Command COMMANDS[] = {
    {QMR_P_LOGIN, 0, 0, {LOGIN, LOGIN | QMR_B_PORT, LOGIN | QMR_B_SERIAL, LOGIN | QMR_B_PORT | QMR_B_SERIAL}},
    {QMR_P_LOGOUT, 0, 0, {QMR_B_LOGOUT | QMR_B_SERVERNAME}},
    {QMR_P_ACTION, QMR_ACT_ADD, QMR_OBJ_REPORT, {ON_SERVER, ON_SERVER | QMR_B_REPORT}},
    {QMR_P_ACTION, QMR_ACT_GET, QMR_OBJ_REPORTINFO, {ON_SERVER}},
    {QMR_P_ACTION,
     QMR_ACT_DOWNLOAD,
     QMR_OBJ_REPORT,
     {ON_SERVER | QMR_B_REPORT | QMR_B_TARGETFOLDER, ON_SERVER | QMR_B_REPORT_ID | QMR_B_TARGETFOLDER}},
    {QMR_P_ACTION,
     QMR_ACT_DELETE,
     QMR_OBJ_REPORT,
     {ON_SERVER | QMR_B_REPORT, ON_SERVER | QMR_B_REPORT_ID, ON_SERVER | QMR_B_REPORT | QMR_B_FILL,
      ON_SERVER | QMR_B_REPORT_ID | QMR_B_FILL}},
    {QMR_P_ACTION, QMR_ACT_ADD, QMR_OBJ_RELOCATIONLOG, {ON_SERVER, ON_SERVER | QMR_B_LOGNAME}},
    {QMR_P_ACTION, QMR_ACT_GET, QMR_OBJ_RELOCATIONLOGINFO, {ON_SERVER}},
    {QMR_P_ACTION, QMR_ACT_DOWNLOAD, QMR_OBJ_RELOCATIONLOG, {ON_SERVER | QMR_B_TARGETFOLDER | QMR_B_LOGNAME}},
    {QMR_P_ACTION, QMR_ACT_DELETE, QMR_OBJ_RELOCATIONLOG, {ON_SERVER | QMR_B_LOGNAME}},
};

// A word for the error list; the user name and password of "-login" never show.
std::string listed(int argc, char** argv, int i)
{
    switch (qmr_login_word_kind(argc, argv, i)) {
    case 1: return "(<user_name>)";
    case 2: return "(<password>)";
    default: return std::string("(") + (i < argc ? argv[i] : "") + ")";
    }
}

bool hasControl(const char* s)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

// What the check gathers on its way to the verdict.
struct Check {
    unsigned fault = 0;
    std::string wordlist;
    bool commandListed = false; // the one entry for words that are no command
    std::string suffix;
    int hcount = 0;
    int optcnt[QMR_P_COUNT] = {};
    int valcnt[QMR_P_COUNT] = {};

    void addSuffix(int type)
    {
        if (suffix.empty()) suffix = std::string(" '") + paramName(type) + "'";
    }

    // A word that is no command; the list names word i, once for all such words.
    void noCommand(int argc, char** argv, int i)
    {
        fault |= F_UNKNOWN;
        if (!commandListed) wordlist += listed(argc, argv, i);
        commandListed = true;
    }
};

void storeItem(QmrArgBlock& a, int type, int code, const char* word)
{
    QmrArgItem& it = a.items[a.itemcnt++];
    it.type = type;
    it.code = code;
    std::snprintf(it.text, sizeof it.text, "%s", word);
}

// The first value of "-servername" and of "-targetfolder" is kept apart.
void keepFirstValue(QmrArgBlock& a, int type, const char* word)
{
    if (type == QMR_P_SERVERNAME) std::snprintf(a.servername, sizeof a.servername, "%s", word);
    if (type == QMR_P_TARGETFOLDER) {
        std::snprintf(a.targetfolder, sizeof a.targetfolder, "%s", word);
        const std::size_t fl = std::strlen(a.targetfolder);
        const bool drive = fl == 3 && a.targetfolder[1] == ':' && a.targetfolder[2] == '/';
        if (!drive && fl > 0 && a.targetfolder[fl - 1] == '\\') a.targetfolder[fl - 1] = '\0';
    }
}

// Stores the words as items. Returns false when a word too long, or one with a byte not
// allowed, ends the check at once.
bool firstPass(QmrHandle* hdlp, int n, char** argv, Check& c)
{
    QmrArgBlock& a = hdlp->args;
    std::string line;
    int curtype = -1;
    int curcode = 0;
    for (int i = 1; i < n; ++i) {
        const char* w = argv[i];
        const std::size_t len = std::strlen(w);
        if (len > QMR_WORD_MAX || len + line.size() + 3 > QMR_LINE_MAX) {
            c.fault |= F_LONG;
            return false;
        }
        // A folder may hold any bytes.
        const bool folderValue = i > 1 && std::strcmp(argv[i - 1], "-targetfolder") == 0;
        if (!folderValue && qmr_chk_inchar(hdlp, w) != 0) {
            c.fault |= F_BAD;
            return false;
        }
        if (!line.empty()) line += ' ';
        const bool quoted = std::strchr(w, ' ') != nullptr;
        if (quoted) line += '"';
        line += w;
        if (quoted) line += '"';

        if (a.itemcnt >= QMR_ITEM_MAX) {
            c.fault |= F_MAXITEM;
            if (std::strcmp(w, "-h") == 0) ++c.hcount;
            continue;
        }
        if (w[0] == '-') {
            const int t = paramType(w);
            if (t == -1) {
                c.fault |= F_NOOPT;
                c.wordlist += listed(n, argv, i);
                continue;
            }
            storeItem(a, t, 0, w);
            ++c.optcnt[t];
            curtype = t;
            if ((t == QMR_P_LOGIN || t == QMR_P_LOGOUT) && i != 1) c.fault |= F_BAD;
            if (t == QMR_P_FILL) a.fill = 1;
            if (t == QMR_P_HELP) ++c.hcount;
            continue;
        }
        if (!takesValues(curtype)) {
            // The action is the first word, the object the second.
            const int type = qmr_isavail_name(qmr_ActTblr, w)   ? QMR_P_ACTION
                             : qmr_isavail_name(qmr_ObjTblr, w) ? QMR_P_OBJECT
                                                                : -1;
            if (type != -1) {
                const int place = type == QMR_P_ACTION ? 1 : 2;
                if (i != place) {
                    c.noCommand(n, argv, place);
                    continue;
                }
                curtype = type;
                ++c.optcnt[curtype];
            }
        }
        if (curtype < 0) {
            c.noCommand(n, argv, i);
            continue;
        }
        if (curtype == QMR_P_ACTION)
            curcode = qmr_nametotype(qmr_ActTblr, w);
        else if (curtype == QMR_P_OBJECT)
            curcode = qmr_nametotype(qmr_ObjTblr, w);
        if (c.valcnt[curtype] == 0) keepFirstValue(a, curtype, w);
        ++c.valcnt[curtype];
        storeItem(a, curtype, curcode, w);
    }
    return true;
}

// "-port" and "-serial": a valid number becomes the port or serial text.
bool takeNumber(QmrHandle* hdlp, int type, const char* v)
{
    const std::size_t len = std::strlen(v);
    if (!qmr_all_digits(v)) return false;
    if (type == QMR_P_PORT) {
        if (len > 16 || std::strtoul(v, nullptr, 10) > 65535) return false;
        std::snprintf(hdlp->porttext, sizeof hdlp->porttext, "%d", static_cast<int>(std::strtoul(v, nullptr, 10)));
        return true;
    }
    if (len > 10 || (len == 10 && std::strcmp(v, "2147483647") > 0)) return false;
    qmr_snprintf(hdlp->serialtext, sizeof hdlp->serialtext, "%s", v);
    return true;
}

// The rules of one option type, at its first item; value is the item after it, if it is a
// value of that option.
void checkOption(QmrHandle* hdlp, Check& c, int t, QmrArgItem* value)
{
    QmrArgBlock& a = hdlp->args;
    const bool counted = c.optcnt[t] == 1 && c.valcnt[t] == valueCount(t);
    if (!counted) c.fault |= F_BAD;
    const bool actobj = a.action != 0 && a.object != 0;
    const auto onlyIf = [&](bool allowed) {
        if (allowed) return;
        c.fault |= F_BAD;
        c.addSuffix(t);
    };
    switch (t) {
    case QMR_P_FILL: onlyIf(a.action == QMR_ACT_DELETE && a.object == QMR_OBJ_REPORT); break;
    case QMR_P_SERVERNAME:
        // The name goes into request lines as it stands: no control bytes.
        if (counted && value != nullptr) onlyIf(!hasControl(value->text));
        break;
    case QMR_P_REPORT:
    case QMR_P_LOGNAME: {
        const bool report = t == QMR_P_REPORT;
        if (value != nullptr && c.valcnt[t] >= 1 && a.object == (report ? QMR_OBJ_REPORT : QMR_OBJ_RELOCATIONLOG)) {
            if (!report && value->text[0] == '\0') c.fault |= F_MISSING;
            if (std::strlen(value->text) > 32) value->text[32] = '\0';
        }
        const int info = report ? QMR_OBJ_REPORTINFO : QMR_OBJ_RELOCATIONLOGINFO;
        onlyIf(actobj && !(a.action == QMR_ACT_GET && a.object == info));
        break;
    }
    case QMR_P_REPORT_ID: onlyIf(actobj && !(a.action == QMR_ACT_GET && a.object == QMR_OBJ_REPORTINFO)); break;
    case QMR_P_TARGETFOLDER:
        onlyIf(a.action == QMR_ACT_DOWNLOAD && (a.object == QMR_OBJ_REPORT || a.object == QMR_OBJ_RELOCATIONLOG));
        break;
    case QMR_P_PORT:
    case QMR_P_SERIAL:
        // Only with a login; any fault so far names this option.
        if (!counted || a.items[0].type != QMR_P_LOGIN || value == nullptr || !takeNumber(hdlp, t, value->text))
            c.fault |= F_BAD;
        if (c.fault != 0) c.addSuffix(t);
        break;
    default: break;
    }
}

// Each option type at its first item (the items of one option stand together).
void checkOptions(QmrHandle* hdlp, Check& c)
{
    QmrArgBlock& a = hdlp->args;
    a.action = 0;
    a.object = 0;
    for (int i = 0; i < a.itemcnt; ++i) {
        if (a.items[i].type == QMR_P_ACTION && a.action == 0) a.action = a.items[i].code;
        if (a.items[i].type == QMR_P_OBJECT && a.object == 0) a.object = a.items[i].code;
    }
    bool seen[QMR_P_COUNT] = {};
    for (int i = 0; i < a.itemcnt; ++i) {
        const int t = a.items[i].type;
        // "-h" never gets here: it ends the check after the first pass.
        if (t <= QMR_P_HELP || t >= QMR_P_COUNT || seen[t]) continue;
        seen[t] = true;
        QmrArgItem* value = i + 1 < a.itemcnt && a.items[i + 1].type == t ? &a.items[i + 1] : nullptr;
        checkOption(hdlp, c, t, value);
    }
}

// The options given once must form an allowed command; the first of them decides which.
void checkCommand(QmrArgBlock& a, Check& c)
{
    int given = 0;
    int decider = -1;
    for (int t = QMR_P_LOGIN; t < QMR_P_COUNT; ++t) {
        if (c.optcnt[t] != 1) continue;
        given |= paramBit(t);
        if (decider == -1) decider = t;
    }
    if (decider != QMR_P_LOGIN && decider != QMR_P_LOGOUT && decider != QMR_P_ACTION) {
        c.fault |= F_NOCMD;
        return;
    }
    if (decider == QMR_P_LOGIN) a.cmdflags |= QMR_CMD_LOGIN;
    if (decider == QMR_P_LOGOUT) a.cmdflags |= QMR_CMD_LOGOUT;
    const Command* command = nullptr;
    for (const Command& r : COMMANDS)
        if (r.decider == decider && (decider != QMR_P_ACTION || (r.action == a.action && r.object == a.object)))
            command = &r;
    if (command == nullptr) {
        c.fault |= F_UNKNOWN;
        return;
    }
    if (std::find(std::begin(command->sets), std::end(command->sets), given) == std::end(command->sets))
        c.fault |= F_MISSING;
}

void checkFolder(const QmrArgBlock& a, Check& c)
{
    if (a.targetfolder[0] == '\0') return;
    struct stat st {};
    if (stat(a.targetfolder, &st) != 0 || !S_ISDIR(st.st_mode)) {
        c.fault |= F_NOFOLDER;
        c.wordlist += std::string("(") + a.targetfolder + ")";
    }
}

// The result code of the first fault in order of weight, with its message on stderr.
int refuse(QmrHandle* hdlp, const Check& c)
{
    struct Verdict {
        unsigned bit;
        int code;
        int text;
    };
    const Verdict verdicts[] = {
        {F_LONG, 23, QMR_T_NONE},
        {F_MAXITEM, 24, QMR_T_NONE},
        {F_UNKNOWN, 28, QMR_T_ARG_UNKNOWN_CMD},
        {F_NOOPT, 29, QMR_T_ARG_OPTION_ARGS},
        {F_BAD, 22, QMR_T_ARG_OPTION_OR_ARGS},
        {F_MISSING, 27, QMR_T_ARG_NOT_INPUT},
        {F_NOCMD, 20, QMR_T_ARG_OPTION},
        {F_NOFOLDER, 25, QMR_T_ARG_NO_FOLDER},
    };
    Verdict verdict{0, 20, QMR_T_NONE};
    for (const Verdict& v : verdicts) {
        if ((c.fault & v.bit) != 0) {
            verdict = v;
            break;
        }
    }
    if (verdict.text != QMR_T_NONE) {
        std::string msg = qmr_text(hdlp, verdict.text);
        if (verdict.bit == F_BAD) msg += c.suffix;
        if (!c.wordlist.empty()) msg += " '" + c.wordlist + "'";
        msg = "tekvorn: " + msg + "\n";
        QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, QMR_TR_STDERR, "%s", msg.c_str());
    }
    return verdict.code;
}

} // namespace

int qmr_checkargs(QmrHandle* hdlp, unsigned argc, char** argv)
{
    QMR_IN(hdlp);
    Check c;
    const bool complete = firstPass(hdlp, static_cast<int>(argc), argv, c);
    // "-h" brings the usage whatever else is wrong, unless a word ended the check at once.
    if (complete && c.hcount > 0) {
        hdlp->args.hflag = 1;
        QMR_OUT(hdlp, 0);
        return 0;
    }
    if (complete) {
        checkOptions(hdlp, c);
        checkCommand(hdlp->args, c);
        checkFolder(hdlp->args, c);
    }
    if (c.fault == 0) {
        QMR_OUT(hdlp, 0);
        return 0;
    }
    const int code = refuse(hdlp, c);
    hdlp->resultc = static_cast<unsigned char>(code);
    QMR_MAIN_ERROR(hdlp, code);
    QMR_OUT(hdlp, -1);
    return -1;
}

int qmr_help_usage(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    FILE* out = qmr_ctx_out(hdlp);
    const int r =
        std::fprintf(out, qmr_usage_text(hdlp->japanese != 0), hdlp->model, hdlp->version) < 0 || std::fflush(out) != 0
            ? -1
            : 0;
    QMR_OUT(hdlp, r);
    return r;
}

int qmr_execspecial(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    int r = 0;
    if (hdlp->args.hflag != 0) {
        if (qmr_help_usage(hdlp) == 0) {
            hdlp->resultc = 0;
        } else {
            hdlp->resultc = 40;
            QMR_MAIN_ERROR(hdlp, 40);
            r = -1;
        }
    }
    QMR_OUT(hdlp, r);
    return r;
}
