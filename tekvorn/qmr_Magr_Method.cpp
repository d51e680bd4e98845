// tekvorn: the request manager: the form body of a command, and the implicit logout.
#include "tekvorn/qmr_net.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cstring>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

// Turns parsed command-line items into the form body of a request, and can log out an older
// session on its own. Create walks the items, looks up a format by action and object, fills in the
// session id and the encoded values, and leaves the body in the handle's request block. Init must
// clear that block first, and Get adds the console, port and serial. The implicit logout swaps the
// handle's arguments for ones built from the stored record, runs the command and puts the
// originals back.
struct UriRow {
    int key1;
    int key2;
    const char* format;
};

// These rows have no object, so key2 is 0. The row with key1 -1 ends the search in qmr_getURI, so
// it has to stay last.
const UriRow qmr_Act_URI_SPConvTblr[] = {
    {QMR_SP_LOGIN, 0, "act=login&user=%s&pass=%s"},
    {QMR_SP_LOGOUT, 0, "act=logout&GlobalSessionID=%s"},
    {-1, -1, nullptr},
};

// The first %s takes the session id and the second, where there is one, a complete "name=value"
// pair that is already encoded.
const UriRow qmr_Act_URI_ConvTblr[] = {
    {QMR_ACT_GET, QMR_OBJ_REPORTINFO, "GlobalSessionID=%s&act=get&obj=reportinfo"},
    {QMR_ACT_ADD, QMR_OBJ_REPORT, "GlobalSessionID=%s&act=add&obj=report&%s"},
    {QMR_ACT_DELETE, QMR_OBJ_REPORT, "GlobalSessionID=%s&act=delete&obj=report&%s"},
    {QMR_ACT_DOWNLOAD, QMR_OBJ_REPORT, "GlobalSessionID=%s&act=download&obj=report&%s"},
    {QMR_ACT_GET, QMR_OBJ_RELOCATIONLOGINFO, "GlobalSessionID=%s&act=get&obj=relocationloginfo"},
    {QMR_ACT_ADD, QMR_OBJ_RELOCATIONLOG, "GlobalSessionID=%s&act=add&obj=relocationlog&%s"},
    {QMR_ACT_DELETE, QMR_OBJ_RELOCATIONLOG, "GlobalSessionID=%s&act=delete&obj=relocationlog&%s"},
    {QMR_ACT_DOWNLOAD, QMR_OBJ_RELOCATIONLOG, "GlobalSessionID=%s&act=download&obj=relocationlog&%s"},
    {-1, -1, nullptr},
};

// Our formats hold only "%s" conversions; fill them in order.
std::string fill(const char* format, std::initializer_list<const char*> values)
{
    std::string out;
    auto it = values.begin();
    for (const char* p = format; *p; ++p) {
        if (p[0] == '%' && p[1] == 's') {
            // Values are copied without being scanned, so a percent escape inside one stays as it
            // is. Too few values leave the conversion empty: deleting a report without a name ends
            // the body in "obj=report&".
            out += it != values.end() ? *it++ : "";
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Holds the format that qmr_getURI last built with a serial. The next such lookup on the same
// thread overwrites it, so a returned pointer must be used before then.
thread_local char g_uri[1024];

} // namespace

int QmrMethodMgr_Init(QmrHandle* hdlp, int targeti)
{
    if (!hdlp || targeti < 0 || targeti >= QMR_REQ_TARGETS) {
        if (hdlp)
            QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.hdlp=%p targeti=%d", static_cast<void*>(hdlp), targeti);
        return -1;
    }
    QMR_IN(hdlp);
    // This clears the record pointer too, so the session record has to be attached after Init.
    std::memset(&hdlp->net.req[targeti], 0, sizeof hdlp->net.req[targeti]);
    hdlp->net.req[targeti].serial = -1;
    QMR_OUT(hdlp, 0);
    return 0;
}

// Only checks its arguments; Detach and Exit reuse it because they have nothing to release.
int QmrMethodMgr_Attach(QmrHandle* hdlp, int targeti)
{
    if (!hdlp || targeti < 0 || targeti >= QMR_REQ_TARGETS) return -1;
    QMR_IN(hdlp);
    QMR_OUT(hdlp, 0);
    return 0;
}

int QmrMethodMgr_Detach(QmrHandle* hdlp, int targeti)
{
    return QmrMethodMgr_Attach(hdlp, targeti);
}
int QmrMethodMgr_Exit(QmrHandle* hdlp, int targeti)
{
    return QmrMethodMgr_Attach(hdlp, targeti);
}

int QmrMethodMgr_Get(QmrHandle* hdlp, int targeti)
{
    if (!hdlp || targeti < 0 || targeti >= QMR_REQ_TARGETS) return -1;
    QMR_IN(hdlp);
    QmrReqBlock& r = hdlp->net.req[targeti];
    int console = qmr_ctx_console(hdlp);
    if (console <= 0) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, 242, "Can't get a console handlebars");
        QMR_OUT(hdlp, -1);
        return -1;
    }
    r.consolehandle = console;
    r.port = static_cast<uint16_t>(std::strtoul(hdlp->porttext, nullptr, 10));
    // Empty text becomes -1, meaning no serial, which is also the value an unused record carries.
    r.serial = hdlp->serialtext[0] ? static_cast<int32_t>(std::strtol(hdlp->serialtext, nullptr, 10)) : -1;
    QMR_OUT(hdlp, 0);
    return 0;
}

// Returns a table format, with the serial in front if there is one, or null when no row matches
// both keys.
const char* qmr_getURI(QmrHandle* hdlp, int table, int key1, int key2)
{
    const UriRow* rows = table == QMR_URI_SPECIAL ? qmr_Act_URI_SPConvTblr : qmr_Act_URI_ConvTblr;
    for (const UriRow* row = rows; row->key1 != -1; ++row) {
        if (row->key1 != key1 || row->key2 != key2) continue;
        // An implicit logout addresses the old session, so it has to carry that session's serial
        // and not the one of the current command.
        const char* serial = hdlp->implicitlogout ? hdlp->oldserialtext : hdlp->serialtext;
        if (serial[0] == 0) return row->format;
        // The row is passed as a value, so its own %s survives for fill(). Serial "12" with the
        // logout row gives "sn=12&act=logout&GlobalSessionID=%s".
        std::snprintf(g_uri, sizeof g_uri, "sn=%s&%s", serial, row->format);
        return g_uri;
    }
    return nullptr;
}

// Percent-encodes a form value and returns the count of input bytes used, not the output length.
// Each byte may grow to three, hence the required room of 3 * insize: four characters count as 5
// and ask for 15 bytes, of which at most 13 are used.
int qmr_encode(QmrHandle* hdlp, char* out, std::size_t outsize, const char* in, std::size_t insize)
{
    // insize counts the terminating zero: an empty value has nothing to encode.
    if (!out || !in || insize <= 1 || outsize < 3 * insize) {
        if (hdlp)
            QMR_TRACE(hdlp, QMR_TR_ERROR, 225, "ParamError.insize=%d outsize=%d", static_cast<int>(insize),
                      static_cast<int>(outsize));
        return -1;
    }
    static const char* hex = "0123456789ABCDEF";
    std::size_t o = 0, i = 0;
    for (; i < insize && in[i]; ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        // A space passes through unchanged; bytes outside this set are escaped.
        bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == ' ' ||
                    c == '-' || c == '.' || c == '_';
        if (keep) {
            out[o++] = static_cast<char>(c);
        } else {
            out[o++] = '%';
            // The high half of the byte comes first: "&" is 0x26 and becomes "%26".
            out[o++] = hex[c >> 4];
            out[o++] = hex[c & 15];
        }
    }
    out[o] = 0;
    return static_cast<int>(i);
}

int qmr_getdefaultreportname(QmrHandle* hdlp, char* buffer, std::size_t size)
{
    time_t now = static_cast<time_t>(qmr_ctx_now(hdlp));
    tm local{};
    if (!localtime_r(&now, &local)) return -1;
    // The result already includes "report=" and needs no encoding. A tm_year of 131, tm_mon of 2
    // and tm_mday of 5 give "report=310305-CreateConfigurationReport".
    int n = std::snprintf(buffer, size, "report=%02d%02d%02d-CreateConfigurationReport", local.tm_year % 100,
                          local.tm_mon + 1, local.tm_mday);
    // A name cut short by the buffer counts as a failure.
    return n > 0 && static_cast<std::size_t>(n) < size ? 0 : -1;
}

// Returns 0 with the body ready, 1 if the command needs a session and the record holds no id, and
// -1 on error.
int QmrMethodMgr_Create(QmrHandle* hdlp, int targeti)
{
    if (!hdlp || targeti < 0 || targeti >= QMR_REQ_TARGETS) return -1;
    QMR_IN(hdlp);
    QmrReqBlock& r = hdlp->net.req[targeti];
    auto fail = [&](const char* text) {
        QMR_TRACE(hdlp, QMR_TR_ERROR, -1, "%s", text);
        QMR_OUT(hdlp, -1);
        return -1;
    };
    const char* format = nullptr;
    bool login = false, logout = false;
    int action = 0, object = 0;
    std::string user, pass, part, logpart;
    bool hasPart = false, hasLogPart = false;
    int seen[QMR_P_COUNT] = {};
    for (int i = 0; i < hdlp->args.itemcnt && i < QMR_ITEM_MAX; ++i) {
        const QmrArgItem& item = hdlp->args.items[i];
        // Counts the items of one type: 0 is the option word, 1 its first value and 2 its second.
        // For a login those values are the user and the password.
        int nth = item.type >= 0 && item.type < QMR_P_COUNT ? seen[item.type]++ : 0;
        switch (item.type) {
        case QMR_P_LOGIN:
            login = true;
            format = qmr_getURI(hdlp, QMR_URI_SPECIAL, QMR_SP_LOGIN, 0);
            if (!format) return fail("Not found request format.");
            if (nth == 1) user = item.text;
            if (nth == 2) pass = item.text;
            break;
        case QMR_P_LOGOUT:
            logout = true;
            format = qmr_getURI(hdlp, QMR_URI_SPECIAL, QMR_SP_LOGOUT, 0);
            break;
        case QMR_P_ACTION: action = item.code; break;
        case QMR_P_OBJECT:
            object = item.code;
            // The lookup uses the action collected so far, so the action item must come before the
            // object item.
            format = qmr_getURI(hdlp, QMR_URI_COMMAND, action, object);
            if (!format) return fail("Not found request format.");
            break;
        case QMR_P_SERVERNAME:
            if (nth == 1) qmr_copytext(r.servername, sizeof r.servername, item.text);
            break;
        case QMR_P_REPORT:
        case QMR_P_REPORT_ID:
        case QMR_P_LOGNAME: {
            if (nth == 0) break; // the option word itself
            // The value is cut to 255 bytes, and with its terminator that makes 256 * 3 = 768,
            // exactly the room qmr_encode asks for.
            char encoded[768];
            std::string value(item.text, strnlen(item.text, 255));
            // An empty value is refused by qmr_encode, so an option followed by an empty name
            // fails the whole command.
            if (qmr_encode(hdlp, encoded, sizeof encoded, value.c_str(), value.size() + 1) < 0)
                return fail(item.type == QMR_P_REPORT_ID ? "Encode error report id." : "Encode error file name.");
            if (item.type == QMR_P_LOGNAME) {
                logpart = std::string("logname=") + encoded;
                hasLogPart = true;
            } else {
                // Report name and report id share one slot, so the later of the two wins.
                part = std::string(item.type == QMR_P_REPORT ? "report=" : "report_id=") + encoded;
                hasPart = true;
            }
            break;
        }
        default: break;
        }
    }
    if (!format) return fail("Not found request format.");

    std::string sid = r.record ? qmr_rec::sessionid(r.record) : std::string();
    // A login is let through without an id because it is the request that obtains one.
    if (!login && sid.empty()) {
        QMR_OUT(hdlp, 1);
        return 1;
    }
    std::snprintf(r.sessionid, sizeof r.sessionid, "%s", sid.c_str());

    std::string body;
    if (login) {
        // Encoded like every other form value: "&", "=", "%" or "+" in a password must not
        // change the form.
        char euser[768], epass[768];
        if (qmr_encode(hdlp, euser, sizeof euser, user.c_str(), std::min<std::size_t>(user.size(), 255) + 1) < 0 ||
            qmr_encode(hdlp, epass, sizeof epass, pass.c_str(), std::min<std::size_t>(pass.size(), 255) + 1) < 0)
            return fail("Encode error user name.");
        body = fill(format, {euser, epass});
        // A plain memset on a buffer that is not read again may be removed by the compiler;
        // OPENSSL_cleanse is not.
        OPENSSL_cleanse(epass, sizeof epass);
        OPENSSL_cleanse(pass.data(), pass.size());
        // Kept unencoded, because Qmr_CfileUpdateLocked stores this name in the session record and
        // refuses an empty one.
        std::snprintf(r.username, sizeof r.username, "%s", user.c_str());
    } else if (logout) {
        body = fill(format, {r.sessionid});
    } else if (object == QMR_OBJ_REPORT || object == QMR_OBJ_REPORTINFO) {
        // Adding or downloading without a name falls back to a dated default. A delete gets none,
        // so it never names a report the user did not give.
        if (object == QMR_OBJ_REPORT && !hasPart && (action == QMR_ACT_ADD || action == QMR_ACT_DOWNLOAD)) {
            char name[128];
            if (qmr_getdefaultreportname(hdlp, name, sizeof name) != 0) return fail("Not found request format.");
            part = name;
            hasPart = true;
        }
        body = hasPart ? fill(format, {r.sessionid, part.c_str()}) : fill(format, {r.sessionid});
        if (action == QMR_ACT_DELETE && hasPart && hdlp->args.fill) body += "&fill=";
    } else if (object == QMR_OBJ_RELOCATIONLOGINFO) {
        body = fill(format, {r.sessionid});
    } else if (object == QMR_OBJ_RELOCATIONLOG) {
        // Without a log name the field is still sent, with an empty value.
        if (!hasLogPart) logpart = "logname=";
        body = fill(format, {r.sessionid, logpart.c_str()});
    } else {
        return fail("Not found request format.");
    }
    // A body that does not fit is refused, never cut: a cut form is another request.
    if (body.size() >= sizeof r.body) return fail("Not found request format.");
    std::memcpy(r.body, body.c_str(), body.size() + 1);
    // Set after the body is complete; the error returns above leave the count as it was.
    r.reqcnt = 1;
    QMR_OUT(hdlp, 0);
    return 0;
}

// Logs out the session held in in.record, which must be loaded before the call. Returns 0 on
// success and -1 if the address is empty or the command fails.
int qmr_logout_command(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    const unsigned char* rec = hdlp->in.record;
    // A full copy, since the items are overwritten below and the user's own command still has to
    // run with them.
    QmrArgBlock saved = hdlp->args;
    int result = 0;

    // The old session's address text: the stored name through a proxy, else the
    // stored binary address (IPv4: four bytes and zeros, IPv6: sixteen).
    std::string addr;
    if (qmr_GetObject_status(hdlp, QMR_OBJ_TRANSPORT) & QMR_TRANS_PROXY) {
        addr.assign(reinterpret_cast<const char*>(rec + qmr_rec::SERVER),
                    strnlen(reinterpret_cast<const char*>(rec + qmr_rec::SERVER), qmr_rec::SERVER_LEN));
    } else {
        const unsigned char* a = rec + qmr_rec::SERVER;
        bool v4 = true;
        for (int i = 4; i < 32; ++i) v4 = v4 && a[i] == 0;
        bool empty = true;
        for (int i = 0; i < 16; ++i) empty = empty && a[i] == 0;
        char text[64];
        // Tested before the IPv4 case, because an address of zeros passes that test as well and
        // would be written as a real one.
        if (empty) {
            addr.clear();
        } else if (v4) {
            std::snprintf(text, sizeof text, "%u.%u.%u.%u", a[0], a[1], a[2], a[3]);
            addr = text;
        } else {
            // Brackets keep the colons of an IPv6 address apart from the one that introduces a
            // port.
            addr = '[';
            addr += qmr_ipv6_text(a);
            addr += ']';
        }
    }
    if (addr.empty()) {
        // An address that cannot be written: nothing is sent.
        hdlp->resultc = 64;
        result = -1;
    } else {
        std::memset(&hdlp->args.items, 0, sizeof hdlp->args.items);
        // Imitates a typed command: the logout option, then the servername option and its value.
        // Create skips the option word and takes the second servername item as the address.
        hdlp->args.itemcnt = 3;
        hdlp->args.items[0].type = QMR_P_LOGOUT;
        std::snprintf(hdlp->args.items[0].text, sizeof hdlp->args.items[0].text, "-logout");
        hdlp->args.items[1].type = QMR_P_SERVERNAME;
        std::snprintf(hdlp->args.items[1].text, sizeof hdlp->args.items[1].text, "-servername");
        hdlp->args.items[2].type = QMR_P_SERVERNAME;
        std::snprintf(hdlp->args.items[2].text, sizeof hdlp->args.items[2].text, "%s", addr.c_str());
        std::snprintf(hdlp->oldaddrtext, sizeof hdlp->oldaddrtext, "%s", addr.c_str());
        std::snprintf(hdlp->oldporttext, sizeof hdlp->oldporttext, "%u", qmr_rec::port(rec));
        int32_t serial = qmr_rec::serial(rec);
        if (serial != -1)
            std::snprintf(hdlp->oldserialtext, sizeof hdlp->oldserialtext, "%u", static_cast<unsigned>(serial));
        else
            hdlp->oldserialtext[0] = 0;
        // Must be set before qmr_command runs, since qmr_getURI picks the old serial by this flag.
        hdlp->implicitlogout = 1;
        unsigned char code = 0;
        if (qmr_command(hdlp, &code) != 0) {
            hdlp->resultc = code; // stands until the command sets the run's own code
            QMR_MAIN_ERROR(hdlp, code);
            result = -1;
        }
    }
    // Back to the command line, on every path.
    hdlp->args = saved;
    hdlp->implicitlogout = 0;
    // Reset so that the contents status left by the logout does not carry over into the command
    // that follows.
    hdlp->objstatus[QMR_OBJ_CONTENTS] = 0;
    QMR_OUT(hdlp, result);
    return result;
}
