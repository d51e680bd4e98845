// tekvorn: the command line, the environment and fixed settings, the error tables.
#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_texts.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

// ---- command-line tables -----------------------------------------------------------------

const QmrParamRow qmr_ParamTblr[] = {
    {QMR_P_HELP, "-h", QMR_B_HELP},
    {QMR_P_LOGIN, "-login", QMR_B_LOGIN},
    {QMR_P_LOGOUT, "-logout", QMR_B_LOGOUT},
    {QMR_P_ACTION, "", QMR_B_ACTION},
    {QMR_P_OBJECT, "", QMR_B_OBJECT},
    {QMR_P_SERVERNAME, "-servername", QMR_B_SERVERNAME},
    {QMR_P_REPORT, "-report", QMR_B_REPORT},
    {QMR_P_REPORT_ID, "-report_id", QMR_B_REPORT_ID},
    {QMR_P_TARGETFOLDER, "-targetfolder", QMR_B_TARGETFOLDER},
    {QMR_P_FILL, "-fill", QMR_B_FILL},
    {QMR_P_PORT, "-port", QMR_B_PORT},
    {QMR_P_SERIAL, "-serial", QMR_B_SERIAL},
    {QMR_P_LOGNAME, "-logname", QMR_B_LOGNAME},
    {-1, nullptr, 0},
};

// The -1 row must stay last: the searches stop on it, and -1 is also what they return for an
// unknown word, so no real action may have that code.
const QmrCodeRow qmr_ActTblr[] = {
    {QMR_ACT_ADD, "add"},       {QMR_ACT_GET, "get"}, {QMR_ACT_DOWNLOAD, "download"},
    {QMR_ACT_DELETE, "delete"}, {-1, nullptr},
};

const QmrCodeRow qmr_ObjTblr[] = {
    {QMR_OBJ_REPORT, "report"},
    {QMR_OBJ_REPORTINFO, "reportinfo"},
    {QMR_OBJ_RELOCATIONLOG, "relocationlog"},
    {QMR_OBJ_RELOCATIONLOGINFO, "relocationloginfo"},
    {-1, nullptr},
};

bool qmr_isavail_name(const QmrCodeRow* table, const char* name)
{
    return qmr_nametotype(table, name) != -1;
}

bool qmr_isavail_type(const QmrCodeRow* table, int code)
{
    for (const QmrCodeRow* r = table; r->code != -1; ++r)
        if (r->code == code) return true;
    return false;
}

// Exact, case-sensitive search from the top. The loop tests the code before it reads the name, so
// the null name of the end row never reaches strcmp.
int qmr_nametotype(const QmrCodeRow* table, const char* name)
{
    for (const QmrCodeRow* r = table; r->code != -1; ++r)
        if (std::strcmp(r->name, name) == 0) return r->code;
    return -1;
}

// Finds the option type for a word such as "-port". Action and object have an empty name in the
// table because they are given as plain words; the first test skips them, so an empty word gives
// -1 and not the action type.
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

// Gives the bit that stands for a type in the option sets of kCommands. An unknown type gives 0,
// which adds nothing to a set.
static int paramBit(int type)
{
    for (const QmrParamRow* r = qmr_ParamTblr; r->type != -1; ++r)
        if (r->type == type) return r->bit;
    return 0;
}

// ---- command line --------------------------------------------------------------------------

int qmr_chk_inchar(QmrHandle* hdlp, const char* word)
{
    (void)hdlp;
    // Tab, line feed and the other bytes from 0x07 to 0x0D pass, as does printable ASCII. Escape
    // (0x1B), DEL and bytes from 0x80 up fail, so a word with UTF-8 letters outside ASCII is
    // refused. An empty word passes.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(word); *p != 0; ++p)
        if (!((*p >= 0x07 && *p <= 0x0D) || (*p >= 0x20 && *p <= 0x7E))) return -1;
    return 0;
}

// Tells from position alone whether word i is the user name (1) or the password (2) of a "-login",
// or neither (0). With "-login" at 1, word 2 gives 1 and word 3 gives 2. The tests of i - 1 and i
// - 2 against 1 keep argv[0], the program name, from counting as an option.
int qmr_login_word_kind(int argc, char** argv, int i)
{
    if (i >= 1 && i - 1 >= 1 && i < argc && std::strcmp(argv[i - 1], "-login") == 0) return 1;
    if (i >= 2 && i - 2 >= 1 && i < argc && std::strcmp(argv[i - 2], "-login") == 0) return 2;
    return 0;
}

// Overwrites the password in the argument memory itself, with explicit_bzero because a plain
// memset could be optimized away. The word reads as empty afterwards, so qmr_checkargs has to copy
// the words into the items before this runs.
void qmr_wipe_password_args(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
        if (argv[i] != nullptr && qmr_login_word_kind(argc, argv, i) == 2)
            explicit_bzero(argv[i], std::strlen(argv[i]));
}

namespace {

// Single bits, so that one command line can gather several faults in Check::fault. Their values
// say nothing about weight: refuse picks the one to report by the order of its own table.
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

// An empty text is no number, and signs and spaces are refused. Callers depend on this, since
// strtoul would otherwise skip leading blanks and accept a minus sign.
bool allDigits(const char* s)
{
    if (*s == '\0') return false;
    for (; *s != 0; ++s)
        if (*s < '0' || *s > '9') return false;
    return true;
}

// After one of these options a plain word is taken as its value even when it is also an action or
// object name: in "-report add" the word "add" is a report value. "-port" and "-serial" take
// values too, but there an action or object name is still recognised as such.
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
    // The default of 1 also serves action and object: their one word counts both as the option and
    // as its value, so each ends with a count of 1 in optcnt and in valcnt.
    switch (type) {
    case QMR_P_LOGIN: return 2;
    case QMR_P_LOGOUT:
    case QMR_P_FILL: return 0;
    default: return 1;
    }
}

// The commands and the option sets each allows: the options given once, action and object
// included.
constexpr int kLogin = QMR_B_LOGIN | QMR_B_SERVERNAME;
// Action, object and "-servername" are part of every allowed set of the action commands, so
// leaving out the server name makes such a command incomplete.
constexpr int kOnServer = QMR_B_ACTION | QMR_B_OBJECT | QMR_B_SERVERNAME;
// One row for each command. The sets are complete combinations, not lists of permitted extras, and
// checkCommand looks for an exact match. A fifth combination for a command needs a larger array.
struct Command {
    int decider;        // the first option type given once
    int action, object; // for an action: the pair
    int sets[4];        // unused places 0
};
// For "delete report -servername s -report r -fill" the bits are kOnServer, report and fill, which
// is the third set of that row. With both "-report" and "-report_id" no set matches and the
// command is refused. A new command needs a row here as well as its words in the action and object
// tables.
constexpr Command kCommands[] = {
    {QMR_P_LOGIN, 0, 0, {kLogin, kLogin | QMR_B_PORT, kLogin | QMR_B_SERIAL, kLogin | QMR_B_PORT | QMR_B_SERIAL}},
    {QMR_P_LOGOUT, 0, 0, {QMR_B_LOGOUT | QMR_B_SERVERNAME}},
    {QMR_P_ACTION, QMR_ACT_ADD, QMR_OBJ_REPORT, {kOnServer, kOnServer | QMR_B_REPORT}},
    {QMR_P_ACTION, QMR_ACT_GET, QMR_OBJ_REPORTINFO, {kOnServer}},
    {QMR_P_ACTION,
     QMR_ACT_DOWNLOAD,
     QMR_OBJ_REPORT,
     {kOnServer | QMR_B_REPORT | QMR_B_TARGETFOLDER, kOnServer | QMR_B_REPORT_ID | QMR_B_TARGETFOLDER}},
    {QMR_P_ACTION,
     QMR_ACT_DELETE,
     QMR_OBJ_REPORT,
     {kOnServer | QMR_B_REPORT, kOnServer | QMR_B_REPORT_ID, kOnServer | QMR_B_REPORT | QMR_B_FILL,
      kOnServer | QMR_B_REPORT_ID | QMR_B_FILL}},
    {QMR_P_ACTION, QMR_ACT_ADD, QMR_OBJ_RELOCATIONLOG, {kOnServer, kOnServer | QMR_B_LOGNAME}},
    {QMR_P_ACTION, QMR_ACT_GET, QMR_OBJ_RELOCATIONLOGINFO, {kOnServer}},
    {QMR_P_ACTION, QMR_ACT_DOWNLOAD, QMR_OBJ_RELOCATIONLOG, {kOnServer | QMR_B_TARGETFOLDER | QMR_B_LOGNAME}},
    {QMR_P_ACTION, QMR_ACT_DELETE, QMR_OBJ_RELOCATIONLOG, {kOnServer | QMR_B_LOGNAME}},
};

// A word for the error list; the user name and password of "-login" never show.
std::string listed(int argc, char** argv, int i)
{
    switch (qmr_login_word_kind(argc, argv, i)) {
    case 1: return "(<user_name>)";
    case 2: return "(<password>)";
    // i may equal argc: when "report" is the only word, noCommand asks for word 2, which does not
    // exist, and the list shows "()".
    default: return std::string("(") + (i < argc ? argv[i] : "") + ")";
    }
}

// Stricter than qmr_chk_inchar, which lets tabs and line breaks through. Bytes from 0x80 up are
// not control bytes here.
bool hasControl(const char* s)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(s); *p != 0; ++p)
        if (*p < 0x20 || *p == 0x7F) return true;
    return false;
}

// What the check gathers on its way to the verdict.
struct Check {
    unsigned fault = 0;
    // The words to quote in the message, each in parentheses and joined without a space, such as
    // "(-x)(-y)".
    std::string wordlist;
    bool commandListed = false; // the one entry for words that are no command
    // The name of the first option that broke a rule; refuse adds it only to the message for
    // F_BAD.
    std::string suffix;
    int hcount = 0;
    // How often each type was given, and below how many values it got. Both are indexed by option
    // type, and the later checks compare them with valueCount.
    int optcnt[QMR_P_COUNT] = {};
    int valcnt[QMR_P_COUNT] = {};

    void addSuffix(int type)
    {
        // Only the first option is kept, so when two options break a rule the message names the
        // one whose item comes first.
        if (suffix.empty()) suffix = std::string(" '") + paramName(type) + "'";
    }

    // A word that is no command; the list names word i, once for all such words.
    void noCommand(int argc, char** argv, int i)
    {
        // The fault is set each time, but the list gets one entry, so a run of stray words does
        // not fill the message.
        fault |= F_UNKNOWN;
        if (!commandListed) wordlist += listed(argc, argv, i);
        commandListed = true;
    }
};

void storeItem(QmrArgBlock& a, int type, int code, const char* word)
{
    // There is no bounds check here: firstPass must make sure that itemcnt is below QMR_ITEM_MAX
    // first. A word longer than the text field is cut to fit.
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
        // One trailing backslash is removed, so "out\" is kept as "out". The length test comes
        // before the last character is read, because the value may be empty.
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
    // -1 means that no option or action has been seen yet. From then on it holds the type to which
    // the next plain word belongs.
    int curtype = -1;
    int curcode = 0;
    for (int i = 1; i < n; ++i) {
        const char* w = argv[i];
        const std::size_t len = std::strlen(w);
        // line is built only to measure the whole command line. The 3 leaves room for the
        // separating space and a pair of quotes, whether or not this word needs them.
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

        // With the items full, further words are still checked for length and bytes but no longer
        // stored. "-h" is counted even here, so that a request for help wins over too many words.
        if (a.itemcnt >= QMR_ITEM_MAX) {
            c.fault |= F_MAXITEM;
            if (std::strcmp(w, "-h") == 0) ++c.hcount;
            continue;
        }
        // A leading "-" always makes the word an option, even where a value is due. In "-login u
        // -x" the third word is an unknown option and not a password, though listed still hides
        // it.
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
            // Login and logout are only accepted as the very first word.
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
                // The list names the word standing in the place where this one belongs. For
                // "report add", word 1 is an object whose place is 2, so the message shows
                // "(add)"; the misplaced "add" after it brings no second entry.
                const int place = type == QMR_P_ACTION ? 1 : 2;
                if (i != place) {
                    c.noCommand(n, argv, place);
                    continue;
                }
                curtype = type;
                ++c.optcnt[curtype];
            }
        }
        // A plain word before any option or action has nothing to belong to, as in a line that
        // starts with "foo".
        if (curtype < 0) {
            c.noCommand(n, argv, i);
            continue;
        }
        if (curtype == QMR_P_ACTION)
            curcode = qmr_nametotype(qmr_ActTblr, w);
        else if (curtype == QMR_P_OBJECT)
            curcode = qmr_nametotype(qmr_ObjTblr, w);
        // This test must come before the count goes up. A second value is still stored and
        // counted, and then makes the count wrong in checkOption, but it does not replace the kept
        // one.
        if (c.valcnt[curtype] == 0) keepFirstValue(a, curtype, w);
        ++c.valcnt[curtype];
        // curcode is not reset for other options, so a value of "-servername" may carry the
        // object's code. That does no harm because checkOptions reads the code of action and
        // object items only.
        storeItem(a, curtype, curcode, w);
    }
    return true;
}

// "-port" and "-serial": a valid number becomes the port or serial text.
bool takeNumber(QmrHandle* hdlp, int type, const char* v)
{
    const std::size_t len = std::strlen(v);
    // Once only digits are left, strtoul cannot meet a sign or a blank. Too large a number gives
    // the highest unsigned long, which the port test also refuses.
    if (!allDigits(v)) return false;
    if (type == QMR_P_PORT) {
        if (len > 16 || std::strtoul(v, nullptr, 10) > 65535) return false;
        // Writing the number anew drops leading zeros: "0080" becomes "80". A serial is copied as
        // it was typed and keeps them.
        std::snprintf(hdlp->porttext, sizeof hdlp->porttext, "%d", static_cast<int>(std::strtoul(v, nullptr, 10)));
        return true;
    }
    // The limit is the largest 32-bit signed integer. Two digit strings of equal length sort as
    // their numbers do, so strcmp is enough at ten digits: "2147483648" sorts after the limit and
    // is refused. Shorter ones are below it.
    if (len > 10 || (len == 10 && std::strcmp(v, "2147483647") > 0)) return false;
    qmr_snprintf(hdlp->serialtext, sizeof hdlp->serialtext, "%s", v);
    return true;
}

// The rules of one option type, at its first item; value is the item after it, if it is a
// value of that option.
void checkOption(QmrHandle* hdlp, Check& c, int t, QmrArgItem* value)
{
    QmrArgBlock& a = hdlp->args;
    // The option must stand exactly once with its exact number of values: "-login u" has one value
    // where two are due, and "-fill x" has one where none is allowed.
    const bool counted = c.optcnt[t] == 1 && c.valcnt[t] == valueCount(t);
    if (!counted) c.fault |= F_BAD;
    // 0 means no action or object was found, so this is true only when both were given.
    const bool actobj = a.action != 0 && a.object != 0;
    // Marks the option as wrong and names it in the message. Passing this test does not yet make
    // the command valid: "-report" with "add relocationlog" passes here, but checkCommand finds no
    // set that contains it.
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
        // The name is shortened in the stored item itself, to 32 bytes, so later readers of the
        // item see the short form. This happens only when the object fits the option. An empty log
        // name counts as missing, an empty report name does not.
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
    // takeNumber is the last test in the chain, so the port or serial text is written only for a
    // single value given with a login.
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
    // The action and object are found in a loop of their own before any option is checked, because
    // the rules in checkOption depend on the pair.
    a.action = 0;
    a.object = 0;
    for (int i = 0; i < a.itemcnt; ++i) {
        // Only the first code counts. In "add foo" the second word is stored as another action
        // item with code -1, and the action stays "add"; the extra value is then caught by the
        // count.
        if (a.items[i].type == QMR_P_ACTION && a.action == 0) a.action = a.items[i].code;
        if (a.items[i].type == QMR_P_OBJECT && a.object == 0) a.object = a.items[i].code;
    }
    bool seen[QMR_P_COUNT] = {};
    for (int i = 0; i < a.itemcnt; ++i) {
        const int t = a.items[i].type;
        // "-h" never gets here: it ends the check after the first pass.
        if (t <= QMR_P_HELP || t >= QMR_P_COUNT || seen[t]) continue;
        // Each type is judged once, with counts that cover the whole line, so a repeated option
        // does not go through the rules again.
        seen[t] = true;
        // The next item is a value if it has the same type. For "-report -report" that is the
        // second option word, but optcnt is then 2 and the option is refused as miscounted.
        QmrArgItem* value = i + 1 < a.itemcnt && a.items[i + 1].type == t ? &a.items[i + 1] : nullptr;
        checkOption(hdlp, c, t, value);
    }
}

// The options given once must form an allowed command; the first of them decides which.
void checkCommand(QmrArgBlock& a, Check& c)
{
    int given = 0;
    int decider = -1;
    // The lowest type given once becomes the decider, so the codes for login, logout and action
    // must stay below those of the other options. If "-servername" had a lower code than the
    // action, action commands would end in F_NOCMD.
    for (int t = QMR_P_LOGIN; t < QMR_P_COUNT; ++t) {
        // A repeated option is left out of the set; checkOption has already marked it as F_BAD,
        // which outweighs the F_MISSING that may follow here.
        if (c.optcnt[t] != 1) continue;
        given |= paramBit(t);
        if (decider == -1) decider = t;
    }
    // A line with only "-servername s" ends here: it has an option but no command.
    if (decider != QMR_P_LOGIN && decider != QMR_P_LOGOUT && decider != QMR_P_ACTION) {
        c.fault |= F_NOCMD;
        return;
    }
    if (decider == QMR_P_LOGIN) a.cmdflags |= QMR_CMD_LOGIN;
    if (decider == QMR_P_LOGOUT) a.cmdflags |= QMR_CMD_LOGOUT;
    const Command* command = nullptr;
    for (const Command& r : kCommands)
        if (r.decider == decider && (decider != QMR_P_ACTION || (r.action == a.action && r.object == a.object)))
            command = &r;
    // Reached for an action whose pair has no row, such as "get report", or whose object is
    // absent.
    if (command == nullptr) {
        c.fault |= F_UNKNOWN;
        return;
    }
    // Too few and too many options both give F_MISSING. "-login u p" without "-servername" yields
    // only the login bit, which is in none of the four login sets. The zero places cannot match,
    // as given holds at least the decider's bit.
    if (std::find(std::begin(command->sets), std::end(command->sets), given) == std::end(command->sets))
        c.fault |= F_MISSING;
}

void checkFolder(const QmrArgBlock& a, Check& c)
{
    // No folder given is no fault at this point; a command that requires "-targetfolder" is
    // already refused by its option sets.
    if (a.targetfolder[0] == '\0') return;
    struct stat st {};
    // stat follows symbolic links, so a link to a folder is accepted. A path that cannot be
    // examined is reported like one that does not exist.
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
    // The order decides which fault is reported: with F_BAD and F_MISSING both set the code is 22
    // and not 27. Rows with QMR_T_NONE give their code without a message here. A new fault bit
    // needs a row, or it would fall back to code 20.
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
        // The message is passed as an argument and not as the format, because it can contain words
        // from the command line with a "%" in them.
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
        // Only the wish is recorded here; qmr_execspecial prints the usage later.
        hdlp->args.hflag = 1;
        QMR_OUT(hdlp, 0);
        return 0;
    }
    // After an early stop the items and counts cover only part of the line, so the other checks
    // are skipped. When they run, checkOptions comes first, since checkCommand needs the action
    // and object it sets.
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
    // For now this is the number of the error row. qmr_OutputExitMessage replaces it with the exit
    // status.
    hdlp->resultc = static_cast<unsigned char>(code);
    QMR_MAIN_ERROR(hdlp, code);
    QMR_OUT(hdlp, -1);
    return -1;
}

int qmr_help_usage(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    FILE* out = qmr_ctx_out(hdlp);
    // The usage text is itself the format, with the model and version as its arguments, so the
    // texts of both languages must take them in this order. qmr_getenv fills both fields. The
    // flush brings out write errors that buffered output would hide until later.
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
    // 0 means either that the usage was printed or that there was nothing special to do; a caller
    // tells the two apart by args.hflag.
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

// ---- environment and fixed settings ---------------------------------------------------------

char* qmr_GetEnvironment(const QmrHandle* hdlp, const char* name)
{
    const char* v = qmr_ctx_getenv(hdlp, name);
    // The caller owns the copy and releases it with free. Null stands for a variable that is not
    // set, and also for a failed strdup.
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
    // strtol sets errno only on failure and never clears it, so an old ERANGE would otherwise
    // spoil a good number.
    errno = 0;
    long n = std::strtol(v, nullptr, 10);
    // LONG_MIN lies outside every range that qmr_log_init accepts, so an oversized value ends in
    // the default.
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

int qmr_log_init(QmrHandle* hdlp)
{
    bool set = false;
    long v = envNumber(hdlp, "TEKVORN_LOG", &set);
    // An unset, negative or too large level gives 0.
    hdlp->tracelevel = set && v >= 0 && v <= 9999 ? static_cast<int>(v) : 0;
    v = envNumber(hdlp, "TEKVORN_LOG_CONV", &set);
    // Conversion stays on unless the setting counts as 0. Text without a number counts as 0 too,
    // so "off" turns it off, while "1" or an oversized number leaves it on.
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
    // An existing entry is left as it is; mode 0700 applies only to a folder made here.
    if (lstat(folder.c_str(), &st) != 0 && mkdir(folder.c_str(), 0700) != 0) {
        // The message below reads the errno left by mkdir, so no call that could change it may
        // come in between.
        hdlp->resultc = 14;
        qmr_debuglogoutput(hdlp, QMR_OUT_RINGLOG, 0, 9999, "Logfile directory error     : %s (%s)", folder.c_str(),
                           std::strerror(errno));
        return -1;
    }
    QmrOutTarget& t = hdlp->out[QMR_OUT_RINGLOG];
    // The path must be in place before the attach, which is told only the handle and the target's
    // index.
    std::snprintf(t.desc.path, sizeof t.desc.path, "%s%s", hdlp->installdir, QMR_LOG_FILE);
    if (QmrOutMgr_Attach(hdlp, QMR_OUT_RINGLOG) != 0) {
        hdlp->resultc = 121;
        QMR_MAIN_ERROR(hdlp, 121);
        return -1;
    }
    // The log is marked as open only after the attach succeeded; the error returns above leave the
    // status unchanged.
    qmr_SetObject_status(hdlp, QMR_OBJ_RINGLOG, QMR_RINGLOG_OPENED);
    QMR_OUT(hdlp, 0);
    return 0;
}

int qmr_getenv(QmrHandle* hdlp)
{
    QMR_IN(hdlp);
    if (char* proxy = qmr_GetEnvironment(hdlp, "HTTP_PROXY"); proxy != nullptr) {
        // Copied and freed at once, so none of the later returns has to release it.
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
            host = rest.substr(0, colon);
            if (colon != std::string::npos) {
                const std::size_t colon2 = rest.find(':', colon + 1);
                // The port ends at a second colon, and whatever follows that is ignored.
                port = rest.substr(colon + 1, colon2 == std::string::npos ? std::string::npos : colon2 - colon - 1);
            }
            // A value with user information ("user:password@") splits its secret into the
            // host and port parts: the fault then names the value without it.
            const bool userinfo = rest.find('@') != std::string::npos;
            if (host.size() > 256)
                fault = "proxy name is invalid '" + (userinfo ? withoutUserinfo(value) : host) + "'.";
            else if (port.size() > 6 || !allDigits(port.c_str()) || std::strtoul(port.c_str(), nullptr, 10) > 65535)
                fault = userinfo ? "proxy name is invalid '" + withoutUserinfo(value) + "'."
                                 : "proxy name port no is invalid '" + port + "'.";
        }
        if (!fault.empty()) {
            // 240 is the row of qmr_SubErrorMsg with the advice about HTTP_PROXY, while 16 is a
            // general system error in qmr_ErrorMsg.
            QMR_TRACE(hdlp, QMR_TR_ERROR, 240, "%s", fault.c_str());
            hdlp->resultc = 16;
            QMR_OUT(hdlp, -1);
            return -1;
        }
        // The handle gets the proxy only after both parts have passed. Without HTTP_PROXY these
        // fields and the transport status are left alone.
        std::snprintf(hdlp->proxyhost, sizeof hdlp->proxyhost, "%s", host.c_str());
        std::snprintf(hdlp->proxyport, sizeof hdlp->proxyport, "%s", port.c_str());
        qmr_SetObject_status(hdlp, QMR_OBJ_TRANSPORT, QMR_TRANS_PROXY);
    }
    const char* proto = qmr_ctx_getenv(hdlp, "TEKVORN_PROTOCOL");
    // Only the exact text "HTTP" switches to plain HTTP; "http" or any other value does not.
    hdlp->plainhttp = proto != nullptr && std::strcmp(proto, "HTTP") == 0 ? 1 : 0;

    hdlp->edition = qmr_getoemtype();
    const int number = qmr_getsn(hdlp->edition);
    hdlp->pid = qmr_getpid();
    // The order counts: the number is tested before qmr_sntover formats it, and the model is
    // filled last. Any failure ends in the same code 16.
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
    // The upper limit keeps each part at two digits. 10203 is split into 01, 02 and 03 and gives
    // "01-02-03/03", the third pair being the fixed 3.
    if (buffer == nullptr || size < 9 || number < 0 || number > 999999) return -1;
    const int n = std::snprintf(buffer, size, "%02d%s%02d%s%02d/%02d", number / 10000, "-", number / 100 % 100, "-", 3,
                                number % 100);
    // The full text has 11 characters and needs 12 bytes, so a size from 9 to 11 passes the first
    // test and is caught here. The buffer is emptied so that no shortened version remains.
    if (n < 0 || static_cast<std::size_t>(n) >= size) {
        buffer[0] = '\0';
        return -1;
    }
    return n;
}

int qmr_getmodel(char* buffer, std::size_t size, int edition)
{
    if (buffer == nullptr || edition != 1) return -1;
    // snprintf returns the length it wanted to write, so a result equal to size already means a
    // cut text: "TEKVORN/Linux" has 13 characters and needs 14 bytes.
    return std::snprintf(buffer, size, "%s%s", "TEKVORN", "/Linux") < static_cast<int>(size) ? 0 : -1;
}

int qmr_GetCurrentPath(const QmrHandle* hdlp, char* buffer, std::size_t size)
{
    // The two arms of the choice give a temporary string, which the const reference keeps alive
    // until the function returns.
    const std::string& dir = hdlp->ctx != nullptr ? hdlp->ctx->installDir : std::string("/TEKVORN/");
    // A path that does not fit is refused and never shortened, since a cut path would name another
    // folder. The 1 is for the closing zero.
    if (dir.size() > QMR_INSTALL_PATH_MAX || dir.size() + 1 > size) return -1;
    std::snprintf(buffer, size, "%s", dir.c_str());
    return 0;
}

int qmr_getpid()
{
    return static_cast<int>(getpid());
}

// ---- error tables and the exit message -------------------------------------------------------

const QmrErrorSymbolRow qmr_ErrorSymbol[] = {
    {131, "EW_SYSERR"}, {221, "EX_CMDRJE"}, {230, "EW_UNWCMD"}, {243, "EX_ENAMLG"}, {244, "EW_ERANGE"},
    {245, "EW_ENOMEM"}, {249, "EX_INVNAM"}, {252, "EW_UNWOPT"}, {253, "EW_INVARG"}, {131, "EW_INVOPA"},
    {131, "EW_INVOPT"}, {131, "EW_LNGARG"}, {131, "EW_MAXARG"}, {131, "EW_ENFILE"}, {131, "EW_REQCMD"},
    {131, "EW_REQOPT"}, {131, "EW_WEBERR"}, {131, "EW_MAXAPP"}, {131, "EW_COMERR"}, {-1, nullptr},
};

// Rows for errors that differ only in their code: the user sees the same symbol, text and advice,
// and the code itself appears in the log. The macros are undefined again after the table.
#define SYS(code)                                                                                                      \
    {                                                                                                                  \
        code, "EW_SYSERR", QMR_T_SYSERR, QMR_T_ADV_SERVICE                                                             \
    }
#define WEB(code)                                                                                                      \
    {                                                                                                                  \
        code, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_SERVER                                                              \
    }
#define HELP(code, sym, msg)                                                                                           \
    {                                                                                                                  \
        code, sym, msg, QMR_T_ADV_HELP                                                                                 \
    }
// The row for 255 must stay first, because qmr_OutputExitMessage uses the first row for a code it
// does not find. The -1 row ends the search.
const QmrErrorMsgRow qmr_ErrorMsg[] = {
    SYS(255),
    SYS(10),
    {11, "EW_MAXAPP", QMR_T_MAXAPP, QMR_T_ADV_CHECK_APP},
    SYS(12),
    SYS(13),
    {14, "EW_SYSERR", QMR_T_INSTALL_LONG, QMR_T_ADV_INSTALL_240},
    SYS(15),
    SYS(16),
    HELP(20, "EW_INVARG", QMR_T_INVARG),
    HELP(21, "EW_INVOPA", QMR_T_INVOPA),
    HELP(22, "EW_INVOPT", QMR_T_INVOPT),
    HELP(23, "EW_LNGARG", QMR_T_LNGARG),
    HELP(24, "EW_MAXARG", QMR_T_MAXARG),
    HELP(25, "EW_ENFILE", QMR_T_NOFOLDER),
    HELP(26, "EW_REQCMD", QMR_T_REQCMD),
    HELP(27, "EW_REQOPT", QMR_T_REQOPT),
    HELP(28, "EW_UNWCMD", QMR_T_UNWCMD),
    HELP(29, "EW_UNWOPT", QMR_T_UNWOPT),
    {30, "EW_INVOPA", QMR_T_REPORT_LONG, QMR_T_ADV_REPORT_PARAM},
    {31, "EW_INVOPA", QMR_T_REPORT_RESERVED, QMR_T_ADV_REPORT_PARAM},
    SYS(40),
    SYS(41),
    WEB(50),
    WEB(51),
    WEB(52),
    WEB(53),
    WEB(54),
    WEB(55),
    WEB(56),
    WEB(57),
    SYS(60),
    {61, "EW_SYSERR", QMR_T_CFILE_INVALID, QMR_T_ADV_SERVICE},
    {62, "EW_COMERR", QMR_T_CERT_NOT_EFFECTIVE, QMR_T_ADV_LOGIN_AGAIN},
    {63, "EW_COMERR", QMR_T_LOGIN_NEEDED, QMR_T_ADV_LOGIN_AGAIN},
    {64, "EW_SYSERR", QMR_T_FILE_ILLEGAL, QMR_T_ADV_MOVE_CFILE},
    SYS(70),
    SYS(71),
    SYS(72),
    SYS(73),
    SYS(74),
    SYS(75),
    SYS(80),
    {81, "EW_WEBERR", QMR_T_SRV_UNRESOLVED, QMR_T_ADV_SERVER_NAME},
    {82, "EW_WEBERR", QMR_T_SRV_NO_RESPONSE, QMR_T_ADV_SERVER_READY},
    {83, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_NETWORK},
    SYS(84),
    {90, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_PROXY},
    {91, "EW_WEBERR", QMR_T_PROXY_UNRESOLVED, QMR_T_ADV_PROXY_NAME},
    SYS(100),
    {101, "EX_CMDRJE", QMR_T_CMD_REJECTED, QMR_T_NONE},
    SYS(102),
    SYS(110),
    SYS(111),
    SYS(112),
    SYS(120),
    {121, "EW_SYSERR", QMR_T_LOG_INVALID, QMR_T_ADV_SERVICE},
    SYS(122),
    SYS(130),
    SYS(140),
    {-1, nullptr, QMR_T_NONE, QMR_T_NONE},
};
#undef SYS
#undef WEB
#undef HELP

#define FILESTMT(code)                                                                                                 \
    {                                                                                                                  \
        code, nullptr, QMR_T_NONE, QMR_T_ADV_FILE_STATEMENT                                                            \
    }
// Details for the first recorded error. A null symbol or QMR_T_NONE as message means that the row
// of the main error supplies it; the advice is taken from here.
const QmrErrorMsgRow qmr_SubErrorMsg[] = {
    FILESTMT(201),
    {202, nullptr, QMR_T_NONE, QMR_T_ADV_FILE_PERMISSION},
    FILESTMT(203),
    FILESTMT(204),
    FILESTMT(205),
    {206, nullptr, QMR_T_FILE_ILLEGAL, QMR_T_ADV_MOVE_CFILE_LOG},
    FILESTMT(207),
    FILESTMT(208),
    FILESTMT(209),
    FILESTMT(210),
    FILESTMT(211),
    FILESTMT(212),
    FILESTMT(213),
    FILESTMT(214),
    FILESTMT(215),
    FILESTMT(216),
    {225, "EW_SYSERR", QMR_T_SYSERR, QMR_T_ADV_SERVICE},
    {226, "EW_ENOMEM", QMR_T_MEMORY, QMR_T_ADV_TERMINATE},
    {231, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_PROXY},
    {236, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_SERVER},
    {237, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_SERVER},
    {238, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_NETWORK},
    {239, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_NETWORK},
    {240, "EW_UNWOPT", QMR_T_INVALID_ENV, QMR_T_ADV_HTTP_PROXY},
    {241, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_SERVER},
    {242, "EW_SYSERR", QMR_T_SYSERR, QMR_T_ADV_SERVICE},
    {-1, nullptr, QMR_T_NONE, QMR_T_NONE},
};
#undef FILESTMT

// Gives the exit status for a symbol. This loop ends at the null symbol, not at a code. Many
// symbols share 131, which is also the answer for an unknown one, so a symbol missing from the
// table goes unnoticed.
int qmr_symbol_status(const char* symbol)
{
    for (const QmrErrorSymbolRow* r = qmr_ErrorSymbol; r->symbol != nullptr; ++r)
        if (std::strcmp(r->symbol, symbol) == 0) return r->status;
    return 131;
}

int qmr_OutputExitMessage(QmrHandle* hdlp, int code)
{
    QMR_IN(hdlp);
    const QmrErrorMsgRow* main = &qmr_ErrorMsg[0];
    for (const QmrErrorMsgRow* r = qmr_ErrorMsg; r->code != -1; ++r)
        if (r->code == code) main = r;
    const QmrErrorMsgRow* row = main;
    int detail = code;
    // The first error recorded is usually nearer to the cause than the final code, so its row is
    // preferred when it has one. For code 41 with a first error of 226 the symbol is EW_ENOMEM,
    // the status 245 and the detail 226.
    if (hdlp->firsterr.recorded != 0) {
        for (const QmrErrorMsgRow* r = qmr_SubErrorMsg; r->code != -1; ++r) {
            if (r->code == hdlp->firsterr.code) {
                row = r;
                detail = r->code;
            }
        }
    }
    // Fills the gaps of a detail row from the main row. For code 14 with a first error of 202, the
    // message and EW_SYSERR come from row 14 and the advice about file permission from row 202.
    const int msg = row->msg != QMR_T_NONE ? row->msg : main->msg;
    const char* symbol = row->symbol != nullptr ? row->symbol : main->symbol;
    const int advice = row->advice;
    const int status = qmr_symbol_status(symbol);

    // The advice is printed before the line with the symbol. A row such as 101 has none, and then
    // only the symbol line appears.
    if (advice != QMR_T_NONE) {
        const std::string line = std::string("tekvorn: ") + qmr_text(hdlp, advice) + "\n";
        QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, QMR_TR_STDERR, "%s", line.c_str());
    }
    const std::string line = std::string("tekvorn: [") + symbol + "] " + qmr_text(hdlp, msg) + "\n";
    QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, QMR_TR_STDERR, "%s", line.c_str());
    // The ring log is shared by every user of the installation: it stays in English.
    qmr_logoutput(hdlp, QMR_OUT_RINGLOG, "tekvorn: (%d-%d) [%s] %.200s", status, detail, symbol,
                  qmr_text_lang(msg, false));
    // This replaces the error code with the exit status. The statuses in qmr_ErrorSymbol go up to
    // 253, so the cast to a byte loses nothing.
    hdlp->resultc = static_cast<unsigned char>(status);
    QMR_OUT(hdlp, status);
    return status;
}
