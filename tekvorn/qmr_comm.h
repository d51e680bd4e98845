// tekvorn: the handle record, its managers and the helpers every file of the tool shares.
// Plain C-style code: every operation takes the handle first and returns 0, or -1 (or a
// small negative number) on failure. The handle is value-initialised (zero) for one run.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include <sys/types.h>

struct QmrHandle;
class QmrExchange;

// ---- fixed values -------------------------------------------------------------------------

inline constexpr int QMR_EDITION = 1;
inline constexpr int QMR_VERSION_NUMBER = 10212;
inline constexpr const char* QMR_DEFAULT_PORT = "5443";
inline constexpr const char* QMR_CFILE_NAME = "tekvorncer";
inline constexpr const char* QMR_LOG_FOLDER = "log";
inline constexpr const char* QMR_LOG_FILE = "log/tekvorn.log";
inline constexpr std::size_t QMR_INSTALL_PATH_MAX = 240; // longer folders are refused (code 14)

inline constexpr int QMR_ITEM_MAX = 10;          // argument items
inline constexpr std::size_t QMR_WORD_MAX = 256; // bytes per command-line word
inline constexpr std::size_t QMR_LINE_MAX = 1024;

inline constexpr int QMR_CREC_COUNT = 10; // session records
inline constexpr int QMR_CREC_SIZE = 624;
inline constexpr int QMR_CFILE_SIZE = QMR_CREC_COUNT * QMR_CREC_SIZE;
inline constexpr int QMR_SESSION_SECONDS = 180; // a session stays valid this long after its last use

inline constexpr int QMR_LOG_LINE = 256; // ring-log line: 255 characters and a newline
inline constexpr int QMR_LOG_QUEUE = 20;
inline constexpr int QMR_LOG_ROWS_DEFAULT = 5000;

// Trace types of clix_trace.
enum : int {
    QMR_TR_NONE = 0,
    QMR_TR_SIZE = 3,    // write sizes
    QMR_TR_TIME = 4,    // time stamps and lock failures
    QMR_TR_INOUT = 5,   // "IN." and "OUT."
    QMR_TR_ERROR = 9,   // error level: always, first error recorded
    QMR_TR_STDOUT = 12, // screen output, the message alone
    QMR_TR_STDERR = 13,
};

// Option types of the command line (qmr_ParamTblr).
enum : int {
    QMR_P_HELP = 0,
    QMR_P_LOGIN = 1,
    QMR_P_LOGOUT = 2,
    QMR_P_ACTION = 3,
    QMR_P_OBJECT = 4,
    QMR_P_SERVERNAME = 5,
    QMR_P_REPORT = 6,
    QMR_P_REPORT_ID = 7,
    QMR_P_TARGETFOLDER = 8,
    QMR_P_FILL = 9,
    QMR_P_PORT = 10,
    QMR_P_SERIAL = 11,
    QMR_P_LOGNAME = 12,
    QMR_P_COUNT = 13,
};
// The bit of each option type in qmr_ParamTblr; a command is the set of the options it gives once.
enum : int {
    QMR_B_HELP = 1 << QMR_P_HELP,
    QMR_B_LOGIN = 1 << QMR_P_LOGIN,
    QMR_B_LOGOUT = 1 << QMR_P_LOGOUT,
    QMR_B_ACTION = 1 << QMR_P_ACTION,
    QMR_B_OBJECT = 1 << QMR_P_OBJECT,
    QMR_B_SERVERNAME = 1 << QMR_P_SERVERNAME,
    QMR_B_REPORT = 1 << QMR_P_REPORT,
    QMR_B_REPORT_ID = 1 << QMR_P_REPORT_ID,
    QMR_B_TARGETFOLDER = 1 << QMR_P_TARGETFOLDER,
    QMR_B_FILL = 1 << QMR_P_FILL,
    QMR_B_PORT = 1 << QMR_P_PORT,
    QMR_B_SERIAL = 1 << QMR_P_SERIAL,
    QMR_B_LOGNAME = 1 << QMR_P_LOGNAME,
};
enum : int { QMR_ACT_ADD = 0x10000, QMR_ACT_GET = 0x20000, QMR_ACT_DOWNLOAD = 0x30000, QMR_ACT_DELETE = 0x40000 };
enum : int { QMR_OBJ_REPORT = 1, QMR_OBJ_REPORTINFO = 2, QMR_OBJ_RELOCATIONLOG = 5, QMR_OBJ_RELOCATIONLOGINFO = 6 };

// Object status words (qmr_GetObject_status / qmr_SetObject_status).
enum : int {
    QMR_OBJ_CFILE_READER = 0,
    QMR_OBJ_REQUEST0 = 1,
    QMR_OBJ_REQUEST1 = 2,
    QMR_OBJ_TRANSPORT = 5,
    QMR_OBJ_CONTENTS = 6,
    QMR_OBJ_SCREEN = 7,
    QMR_OBJ_RINGLOG = 8,
    QMR_OBJ_CFILE_TARGET = 9,
    QMR_OBJ_DOWNLOAD = 10,
    QMR_OBJ_COUNT = 11,
};
enum : unsigned {
    QMR_TRANS_HEADER_READ = 1,
    QMR_TRANS_PROXY = 2,
    QMR_TRANS_TUNNEL_SENT = 4,
    QMR_TRANS_TLS = 8,
    QMR_TRANS_IPV6 = 0x10,
    QMR_TRANS_PROXY_IPV6 = 0x20,
};
enum : unsigned {
    QMR_CONT_200OK = 1,
    QMR_CONT_200CONNECT = 2,
    QMR_CONT_OCTET = 4,
    QMR_CONT_SESSIONID = 8,
    QMR_CONT_403 = 0x10,
    QMR_CONT_TEXTERROR = 0x20,
};
enum : unsigned { QMR_RINGLOG_OPENED = 1 };

// Output targets of QmrOutMgr.
enum : int { QMR_OUT_CFILE = 0, QMR_OUT_SCREEN = 1, QMR_OUT_RINGLOG = 2, QMR_OUT_DOWNLOAD = 3, QMR_OUT_COUNT = 4 };

// ---- the run's surroundings ------------------------------------------------------------

// What a run takes from outside itself. The released program fixes the installation folder;
// tests give each run its own folder, clock, shell and exchange.
struct QmrRunContext {
    std::string installDir = "/TEKVORN/";           // with a trailing '/'
    std::function<const char*(const char*)> getenv; // empty: the process environment
    std::function<long long()> now;                 // seconds since 1970; empty: time()
    std::function<int()> consoleHandle;             // the shell; empty: the parent process id
    QmrExchange* exchange = nullptr;                // empty: the network exchange
    FILE* out = nullptr;                            // empty: stdout
    FILE* err = nullptr;                            // empty: stderr
};

// ---- the handle record --------------------------------------------------------------------

struct QmrDrvDesc {
    int fd;    // -1 or 0 when closed
    int flags; // open flags (O_RDWR | O_CREAT ...)
    int mode;
    int len; // length of the pending data
    char path[1024];
};

enum : unsigned { QMR_CMD_LOGIN = 1, QMR_CMD_LOGOUT = 2 };

struct QmrArgItem {
    int32_t type; // option type of the word
    int32_t code; // action/object code, or the last one seen before a value
    char text[260];
};

struct QmrArgBlock {
    unsigned cmdflags; // QMR_CMD_LOGIN, QMR_CMD_LOGOUT
    int hflag;
    int itemcnt;
    char servername[QMR_WORD_MAX + 1];
    char targetfolder[QMR_WORD_MAX + 1];
    int fill;
    int action; // the command's action and object codes, 0 when none
    int object;
    QmrArgItem items[QMR_ITEM_MAX];
};

struct QmrLogQueue {
    int count;
    int lastrow; // the row written last, while a flush holds the log
    char lines[QMR_LOG_QUEUE][QMR_LOG_LINE];
};

struct QmrFirstError {
    int recorded;
    int code;
    char msg[1024];
    char source[1024];
    long long time;
};

// The session-file reader. The one descriptor serves reading, record updates and the
// integrity test: a POSIX record lock is dropped when any descriptor of the file closes.
struct QmrInBlock {
    unsigned status;
    QmrDrvDesc desc;
    unsigned char record[QMR_CREC_SIZE];
    int eof;
};

struct QmrOutTarget {
    unsigned status;
    QmrHandle* hdlp;
    const void* data; // pending data
    QmrDrvDesc desc;
};

#include "tekvorn/qmr_netblocks.h"

struct QmrHandle {
    char installdir[256];
    // settings
    int edition;
    int tracelevel;
    int logconv;
    int logrows;
    int plainhttp;
    char version[32];
    char model[32];
    char starttime[32];
    char endtime[32];
    char proxyhost[257];
    char proxyport[8];
    unsigned char resultc;
    int pid;
    QmrFirstError firsterr;
    // the server's resolved address (4 or 16 bytes) and its IPv6 text
    unsigned char srvaddr[32];
    int srvaddrlen;
    char srvaddr6text[64];
    char porttext[17];
    char serialtext[17];
    // implicit logout of an old session
    int implicitlogout;
    char oldaddrtext[257];
    char oldporttext[17];
    char oldserialtext[17];
    QmrArgBlock args;
    QmrLogQueue logq;
    QmrInBlock in;
    QmrNetBlocks net; // request, transport and contents blocks
    QmrOutTarget out[QMR_OUT_COUNT];
    unsigned objstatus[QMR_OBJ_COUNT];
    // the run
    const QmrRunContext* ctx;
    int argc;
    char** argv;
    int japanese; // user-visible texts in Japanese
};

// ---- qmr_main -----------------------------------------------------------------------------

int qmr_qmrtmain(int argc, char** argv, const QmrRunContext& ctx);
int qmr_init(QmrHandle* hdlp);
int qmr_exit(QmrHandle* hdlp);
int qmr_command(QmrHandle* hdlp, unsigned char* ret_resultc);
int qmr_GetObject_status(QmrHandle* hdlp, int n);
int qmr_SetObject_status(QmrHandle* hdlp, int n, unsigned bits);
// The run's surroundings, with the process's own as defaults.
const char* qmr_ctx_getenv(const QmrHandle* hdlp, const char* name);
long long qmr_ctx_now(const QmrHandle* hdlp);
int qmr_ctx_console(const QmrHandle* hdlp);
FILE* qmr_ctx_out(const QmrHandle* hdlp);
FILE* qmr_ctx_err(const QmrHandle* hdlp);

// ---- qmr_cmdline_tables: the options, actions and objects of the command line ------------

struct QmrParamRow {
    int type;
    const char* name;
    int bit;
};
struct QmrCodeRow {
    int code;
    const char* name;
};
extern const QmrParamRow qmr_ParamTblr[];
extern const QmrCodeRow qmr_ActTblr[];
extern const QmrCodeRow qmr_ObjTblr[];
bool qmr_isavail_name(const QmrCodeRow* table, const char* name);
bool qmr_isavail_type(const QmrCodeRow* table, int code);
int qmr_nametotype(const QmrCodeRow* table, const char* name);

// ---- qmr_cmdline: the check of the command line, the usage ----------------------------------

int qmr_checkargs(QmrHandle* hdlp, unsigned argc, char** argv);
int qmr_execspecial(QmrHandle* hdlp);
int qmr_help_usage(QmrHandle* hdlp);
int qmr_chk_inchar(QmrHandle* hdlp, const char* word);
// Overwrites the password words in the process's argument area once they are copied.
void qmr_wipe_password_args(int argc, char** argv);
// Is argv[i] the user name (1) or the password (2) of a "-login", else 0.
int qmr_login_word_kind(int argc, char** argv, int i);
// Is s one or more decimal digits and nothing else.
bool qmr_all_digits(const char* s);

// ---- qmr_environment: environment settings, the ring log's set-up, fixed settings -----------

char* qmr_GetEnvironment(const QmrHandle* hdlp, const char* name); // heap copy, free()
int qmr_log_init(QmrHandle* hdlp);
int qmr_getenv(QmrHandle* hdlp);
int qmr_getoemtype();
int qmr_getsn(int edition);
int qmr_sntover(char* buffer, std::size_t size, int number, int edition);
int qmr_getmodel(char* buffer, std::size_t size, int edition);
int qmr_GetCurrentPath(const QmrHandle* hdlp, char* buffer, std::size_t size);
int qmr_getpid();

// ---- qmr_exit_messages: the error tables and the exit message --------------------------------

struct QmrErrorSymbolRow {
    int status;
    const char* symbol;
};
struct QmrErrorMsgRow {
    int code;
    const char* symbol;
    int msg;
    int advice;
}; // text ids, -1 none
extern const QmrErrorSymbolRow qmr_ErrorSymbol[];
extern const QmrErrorMsgRow qmr_ErrorMsg[];
extern const QmrErrorMsgRow qmr_SubErrorMsg[];
int qmr_symbol_status(const char* symbol);
// The exit message of a result code; returns the exit status.
int qmr_OutputExitMessage(QmrHandle* hdlp, int code);

// ---- cliw_lib: trace writer and ring-log lines --------------------------------------------

void clix_trace(QmrHandle* hdlp, int type, const char* function, const char* file, int line, int err,
                const char* source, const char* format, ...) __attribute__((format(printf, 8, 9)));
void qmr_setSysErrorInfo(QmrHandle* hdlp, int code, const char* text, const char* source);
int qmr_logoutput(QmrHandle* hdlp, int targeti, const char* format, ...) __attribute__((format(printf, 3, 4)));
int qmr_debuglogoutput(QmrHandle* hdlp, int targeti, int from, int to, const char* format, ...)
    __attribute__((format(printf, 5, 6)));
int qmr_outputlogheader(QmrHandle* hdlp, int argc, char** argv);
int qmr_outputlogfooter(QmrHandle* hdlp);
int qmr_gettimestamp(char* buffer, std::size_t size, int with_ms);
void qmr_strtoAscii(const char* text, char* buffer, std::size_t size);
// Bounded formatting into a C buffer: the text is cut at the buffer's end, never overflows.
int qmr_snprintf(char* buffer, std::size_t size, const char* format, ...) __attribute__((format(printf, 3, 4)));
// "Input parameter" text: the words joined, the user name and password of "-login" masked.
std::string qmr_masked_cmdline(int argc, char** argv);
// Removes every occurrence of the run's password and session ids from a text bound for a log.
void qmr_redact(const QmrHandle* hdlp, char* text);

#define QMR_TRACE(h, type, err, ...)                                                                                   \
    clix_trace((h), (type), __func__, __FILE_NAME__, __LINE__, (err), nullptr, __VA_ARGS__)
#define QMR_IN(h) QMR_TRACE((h), QMR_TR_INOUT, 0, "IN.")
#define QMR_OUT(h, ret) QMR_TRACE((h), QMR_TR_INOUT, 0, "OUT.ret=%d", static_cast<int>(ret))
#define QMR_MAIN_ERROR(h, code)                                                                                        \
    QMR_TRACE((h), QMR_TR_ERROR, (code), "Main Layer error.[code=%d]", static_cast<int>(code))

// ---- qmr_Driv_Logconect: the ring log -------------------------------------------------------

int QmrDrvLog_Open(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvLog_Close(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvLog_Write(QmrHandle* hdlp, QmrDrvDesc* desc, const char* text, std::size_t len, QmrLogQueue* queue);
int QmrDrvLog_Write_Buffer(QmrHandle* hdlp, QmrDrvDesc* desc, QmrLogQueue* queue);
int QmrDrvLog_Write_Data(QmrHandle* hdlp, QmrDrvDesc* desc, const char* text, int unused);
int QmrDrvLog_IndexRead(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvLog_IndexWrite(QmrHandle* hdlp, QmrDrvDesc* desc, int row);
// A text cut to fit one row: its first 255 bytes, the end made valid UTF-8, then "..." .
std::string qmr_log_cut(const char* text, std::size_t len);

// ---- qmr_Magr_Input / qmr_Driv_Cmdconect: the session file -----------------------------------

// Record fields (little-endian, offsets in the record).
namespace qmr_rec {
inline constexpr int STATE = 0, CONSOLE = 8, EXPIRY = 16, SERVER = 32, SERVER_LEN = 256, PORT = 288, SERIAL = 292,
                     USER = 304, USER_LEN = 256, SESSIONID = 560, SESSIONID_LEN = 32, MARKER = 608, MARKER_LEN = 7;
int32_t state(const unsigned char* rec);
int32_t console(const unsigned char* rec);
long long expiry(const unsigned char* rec); // 64-bit: bytes 16-23
uint16_t port(const unsigned char* rec);
int32_t serial(const unsigned char* rec);
std::string user(const unsigned char* rec);
std::string sessionid(const unsigned char* rec); // up to 32 characters, no terminator needed
void setState(unsigned char* rec, int32_t v);
void setConsole(unsigned char* rec, int32_t v);
void setExpiry(unsigned char* rec, long long v);
void setPort(unsigned char* rec, uint16_t v);
void setSerial(unsigned char* rec, int32_t v);
void setUser(unsigned char* rec, const char* user);
void setSessionid(unsigned char* rec, const char* id);
void setServer(unsigned char* rec, const unsigned char* bytes, std::size_t len);
void fresh(unsigned char* rec, int index); // free record with the marker of record index 0..9
} // namespace qmr_rec

int QmrInMgr_Init(QmrHandle* hdlp, int targeti);
int QmrInMgr_Attach(QmrHandle* hdlp, int targeti);
int QmrInMgr_Get(QmrHandle* hdlp, int targeti, int recordnoi);
int QmrInMgr_Detach(QmrHandle* hdlp, int targeti);
int QmrInMgr_Exit(QmrHandle* hdlp, int targeti);
int QmrDrvCertFile_Open(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvCmd_Flock(QmrHandle* hdlp, int kind, QmrDrvDesc* desc, int op, int n);
enum : int { QMR_LOCK_CFILE = 0, QMR_LOCK_RINGLOG = 2 };
enum : int { QMR_UNLOCK = 0, QMR_LOCK = 1 };
// Writes record certifi_recno (1..10): mode -1 clears it, mode 0 writes it in use.
int Qmr_CfileUpdate(QmrHandle* hdlp, int targeti, int certifi_recno, int mode);
// The same while the caller already holds the file lock.
int Qmr_CfileUpdateLocked(QmrHandle* hdlp, int certifi_recno, int mode);
int Qmr_CfileKeyword(QmrHandle* hdlp, int mark, int index, unsigned char* record);
int Qmr_CfileKeywordCheck(QmrHandle* hdlp);
off_t qmr_cfile_size(QmrHandle* hdlp);

// ---- qmr_Magr_Output, screen and file drivers ------------------------------------------------

int QmrOutMgr_Init(QmrHandle* hdlp, int targeti);
int QmrOutMgr_Attach(QmrHandle* hdlp, int targeti);
int QmrOutMgr_Put(QmrHandle* hdlp, int targeti);
int QmrOutMgr_Detach(QmrHandle* hdlp, int targeti);
int QmrOutMgr_Exit(QmrHandle* hdlp, int targeti);
int QmrOutMgr_fprintf(QmrHandle* hdlp, int targeti, int type, const char* format, const char* text);

int QmrDrvScr_Write(QmrHandle* hdlp, int type, const char* text); // 12 stdout, 13 stderr
int QmrDrvVenderScr_Write(FILE* stream, const char* text);

int QmrDrvFile_Open(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvFile_Close(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvFile_Read(QmrHandle* hdlp, QmrDrvDesc* desc, void* buffer, std::size_t size);
int QmrDrvFile_Write(QmrHandle* hdlp, QmrDrvDesc* desc, const void* data, std::size_t len);
int QmrDrvVenderFile_Open(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvVenderFile_Close(QmrHandle* hdlp, QmrDrvDesc* desc);
int QmrDrvVenderFile_Read(QmrHandle* hdlp, QmrDrvDesc* desc, void* buffer, std::size_t size);
int QmrDrvVenderFile_Write(QmrHandle* hdlp, QmrDrvDesc* desc, const void* data, std::size_t len);
// Creates the folder that holds path (one level, mode 0700); sub-errors 207-209.
int qmr_make_parent_folder(QmrHandle* hdlp, const char* path);
