// tekvorn: the error tables (result codes, sub-errors, exit statuses) and the exit message.
#include "tekvorn/qmr_comm.h"
#include "tekvorn/qmr_texts.h"

#include <cstring>
#include <string>

// Maps a symbol to the exit status of the process. qmr_symbol_status walks the rows until the null
// symbol, so that row must stay last. Several symbols share 131, which is also the status of a
// symbol that has no row.
const QmrErrorSymbolRow qmr_ErrorSymbol[] = {
    {131, "EW_SYSERR"}, {221, "EX_CMDRJE"}, {230, "EW_UNWCMD"}, {243, "EX_ENAMLG"}, {244, "EW_ERANGE"},
    {245, "EW_ENOMEM"}, {249, "EX_INVNAM"}, {252, "EW_UNWOPT"}, {253, "EW_INVARG"}, {131, "EW_INVOPA"},
    {131, "EW_INVOPT"}, {131, "EW_LNGARG"}, {131, "EW_MAXARG"}, {131, "EW_ENFILE"}, {131, "EW_REQCMD"},
    {131, "EW_REQOPT"}, {131, "EW_WEBERR"}, {131, "EW_MAXAPP"}, {131, "EW_COMERR"}, {-1, nullptr},
};

namespace {

// The rows that differ only in their code.
constexpr QmrErrorMsgRow systemError(int code)
{
    return {code, "EW_SYSERR", QMR_T_SYSERR, QMR_T_ADV_SERVICE};
}
constexpr QmrErrorMsgRow webError(int code)
{
    return {code, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_SERVER};
}
constexpr QmrErrorMsgRow seeHelp(int code, const char* symbol, int msg)
{
    return {code, symbol, msg, QMR_T_ADV_HELP};
}
// With no symbol and no message of its own, such a row changes only the advice;
// qmr_OutputExitMessage takes the other two from the row of the result code.
constexpr QmrErrorMsgRow fileStatement(int code)
{
    return {code, nullptr, QMR_T_NONE, QMR_T_ADV_FILE_STATEMENT};
}

} // namespace

// Rows by result code, ended by code -1. The first row doubles as the fallback for a code without
// a row, so it must stay first; its 255 is also the result byte that startHandle sets. A row here
// needs a symbol, because nothing fills a null one in.
const QmrErrorMsgRow qmr_ErrorMsg[] = {
    systemError(255),
    systemError(10),
    {11, "EW_MAXAPP", QMR_T_MAXAPP, QMR_T_ADV_CHECK_APP},
    systemError(12),
    systemError(13),
    {14, "EW_SYSERR", QMR_T_INSTALL_LONG, QMR_T_ADV_INSTALL_240},
    systemError(15),
    systemError(16),
    seeHelp(20, "EW_INVARG", QMR_T_INVARG),
    seeHelp(21, "EW_INVOPA", QMR_T_INVOPA),
    seeHelp(22, "EW_INVOPT", QMR_T_INVOPT),
    seeHelp(23, "EW_LNGARG", QMR_T_LNGARG),
    seeHelp(24, "EW_MAXARG", QMR_T_MAXARG),
    seeHelp(25, "EW_ENFILE", QMR_T_NOFOLDER),
    seeHelp(26, "EW_REQCMD", QMR_T_REQCMD),
    seeHelp(27, "EW_REQOPT", QMR_T_REQOPT),
    seeHelp(28, "EW_UNWCMD", QMR_T_UNWCMD),
    seeHelp(29, "EW_UNWOPT", QMR_T_UNWOPT),
    {30, "EW_INVOPA", QMR_T_REPORT_LONG, QMR_T_ADV_REPORT_PARAM},
    {31, "EW_INVOPA", QMR_T_REPORT_RESERVED, QMR_T_ADV_REPORT_PARAM},
    systemError(40),
    systemError(41),
    webError(50),
    webError(51),
    webError(52),
    webError(53),
    webError(54),
    webError(55),
    webError(56),
    webError(57),
    systemError(60),
    {61, "EW_SYSERR", QMR_T_CFILE_INVALID, QMR_T_ADV_SERVICE},
    {62, "EW_COMERR", QMR_T_CERT_NOT_EFFECTIVE, QMR_T_ADV_LOGIN_AGAIN},
    {63, "EW_COMERR", QMR_T_LOGIN_NEEDED, QMR_T_ADV_LOGIN_AGAIN},
    {64, "EW_SYSERR", QMR_T_FILE_ILLEGAL, QMR_T_ADV_MOVE_CFILE},
    systemError(70),
    systemError(71),
    systemError(72),
    systemError(73),
    systemError(74),
    systemError(75),
    systemError(80),
    {81, "EW_WEBERR", QMR_T_SRV_UNRESOLVED, QMR_T_ADV_SERVER_NAME},
    {82, "EW_WEBERR", QMR_T_SRV_NO_RESPONSE, QMR_T_ADV_SERVER_READY},
    {83, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_NETWORK},
    systemError(84),
    {90, "EW_WEBERR", QMR_T_WEBERR, QMR_T_ADV_PROXY},
    {91, "EW_WEBERR", QMR_T_PROXY_UNRESOLVED, QMR_T_ADV_PROXY_NAME},
    systemError(100),
    {101, "EX_CMDRJE", QMR_T_CMD_REJECTED, QMR_T_NONE},
    systemError(102),
    systemError(110),
    systemError(111),
    systemError(112),
    systemError(120),
    {121, "EW_SYSERR", QMR_T_LOG_INVALID, QMR_T_ADV_SERVICE},
    systemError(122),
    systemError(130),
    systemError(140),
    {-1, nullptr, QMR_T_NONE, QMR_T_NONE},
};

// Rows for the first recorded error of a run, which refine the row of the result code. A null
// symbol or QMR_T_NONE as message means "take it from the main row"; the advice has no such
// fallback, so a row without one prints none.
const QmrErrorMsgRow qmr_SubErrorMsg[] = {
    fileStatement(201),
    {202, nullptr, QMR_T_NONE, QMR_T_ADV_FILE_PERMISSION},
    fileStatement(203),
    fileStatement(204),
    fileStatement(205),
    {206, nullptr, QMR_T_FILE_ILLEGAL, QMR_T_ADV_MOVE_CFILE_LOG},
    fileStatement(207),
    fileStatement(208),
    fileStatement(209),
    fileStatement(210),
    fileStatement(211),
    fileStatement(212),
    fileStatement(213),
    fileStatement(214),
    fileStatement(215),
    fileStatement(216),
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

// The symbol must not be null, since it goes straight to strcmp.
int qmr_symbol_status(const char* symbol)
{
    for (const QmrErrorSymbolRow* r = qmr_ErrorSymbol; r->symbol != nullptr; ++r)
        if (std::strcmp(r->symbol, symbol) == 0) return r->status;
    return 131;
}

// Turns a result code into the exit status, prints the texts on the way and stores the status in
// resultc. The code is lost by that: 101 becomes 221, for which qmr_ErrorMsg has no row, so a
// second call with the new resultc would report EW_SYSERR. Call it once per run, with the code
// still intact.
int qmr_OutputExitMessage(QmrHandle* hdlp, int code)
{
    QMR_IN(hdlp);
    const QmrErrorMsgRow* main = &qmr_ErrorMsg[0];
    for (const QmrErrorMsgRow* r = qmr_ErrorMsg; r->code != -1; ++r)
        if (r->code == code) main = r;
    const QmrErrorMsgRow* row = main;
    // The second number of the ring-log line: the sub-error if it has a row, otherwise the result
    // code. Code 61 with first error 201 is logged as "(131-201)".
    int detail = code;
    if (hdlp->firsterr.recorded != 0) {
        for (const QmrErrorMsgRow* r = qmr_SubErrorMsg; r->code != -1; ++r) {
            if (r->code == hdlp->firsterr.code) {
                row = r;
                detail = r->code;
            }
        }
    }
    // For code 61 with first error 201, message and symbol come from row 61 (QMR_T_CFILE_INVALID,
    // EW_SYSERR) and the advice from row 201.
    const int msg = row->msg != QMR_T_NONE ? row->msg : main->msg;
    const char* symbol = row->symbol != nullptr ? row->symbol : main->symbol;
    const int advice = row->advice;
    const int status = qmr_symbol_status(symbol);

    if (advice != QMR_T_NONE) {
        const std::string line = std::string("tekvorn: ") + qmr_text(hdlp, advice) + "\n";
        QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, QMR_TR_STDERR, "%s", line.c_str());
    }
    const std::string line = std::string("tekvorn: [") + symbol + "] " + qmr_text(hdlp, msg) + "\n";
    // The finished line is passed as an argument, not as the format, so a percent sign in a text
    // is printed as it stands.
    QmrOutMgr_fprintf(hdlp, QMR_OUT_SCREEN, QMR_TR_STDERR, "%s", line.c_str());
    // The ring log is shared by every user of the installation: it stays in English.
    qmr_logoutput(hdlp, QMR_OUT_RINGLOG, "tekvorn: (%d-%d) [%s] %.200s", status, detail, symbol,
                  qmr_text_lang(msg, false));
    // The statuses in qmr_ErrorSymbol lie between 131 and 253, so they fit the result byte; a new
    // one must stay within 255.
    hdlp->resultc = static_cast<unsigned char>(status);
    QMR_OUT(hdlp, status);
    return status;
}
