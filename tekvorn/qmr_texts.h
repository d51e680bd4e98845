// tekvorn: every text the user sees, in English and Japanese. English unless the locale
// (LC_ALL, then LC_MESSAGES, then LANG) begins with "ja".
#pragma once

struct QmrHandle;

enum QmrTextId : int {
    QMR_T_NONE = -1,
    // command-line verdicts
    QMR_T_ARG_UNKNOWN_CMD = 0,
    QMR_T_ARG_OPTION_ARGS,
    QMR_T_ARG_OPTION_OR_ARGS,
    QMR_T_ARG_NOT_INPUT,
    QMR_T_ARG_OPTION,
    QMR_T_ARG_NO_FOLDER,
    // exit messages
    QMR_T_SYSERR,
    QMR_T_MAXAPP,
    QMR_T_INSTALL_LONG,
    QMR_T_INVARG,
    QMR_T_INVOPA,
    QMR_T_INVOPT,
    QMR_T_LNGARG,
    QMR_T_MAXARG,
    QMR_T_NOFOLDER,
    QMR_T_REQCMD,
    QMR_T_REQOPT,
    QMR_T_UNWCMD,
    QMR_T_UNWOPT,
    QMR_T_REPORT_LONG,
    QMR_T_REPORT_RESERVED,
    QMR_T_WEBERR,
    QMR_T_CFILE_INVALID,
    QMR_T_CERT_NOT_EFFECTIVE,
    QMR_T_LOGIN_NEEDED,
    QMR_T_FILE_ILLEGAL,
    QMR_T_SRV_UNRESOLVED,
    QMR_T_SRV_NO_RESPONSE,
    QMR_T_PROXY_UNRESOLVED,
    QMR_T_CMD_REJECTED,
    QMR_T_LOG_INVALID,
    QMR_T_MEMORY,
    QMR_T_INVALID_ENV,
    // advice
    QMR_T_ADV_SERVICE,
    QMR_T_ADV_CHECK_APP,
    QMR_T_ADV_INSTALL_240,
    QMR_T_ADV_HELP,
    QMR_T_ADV_REPORT_PARAM,
    QMR_T_ADV_SERVER,
    QMR_T_ADV_LOGIN_AGAIN,
    QMR_T_ADV_MOVE_CFILE,
    QMR_T_ADV_SERVER_NAME,
    QMR_T_ADV_SERVER_READY,
    QMR_T_ADV_NETWORK,
    QMR_T_ADV_PROXY,
    QMR_T_ADV_PROXY_NAME,
    QMR_T_ADV_FILE_STATEMENT,
    QMR_T_ADV_FILE_PERMISSION,
    QMR_T_ADV_MOVE_CFILE_LOG,
    QMR_T_ADV_TERMINATE,
    QMR_T_ADV_HTTP_PROXY,
    QMR_T_COUNT
};

// The text in the run's language (English without a handle).
const char* qmr_text(const QmrHandle* hdlp, int id);
const char* qmr_text_lang(int id, bool japanese);
// Does this locale setting choose Japanese? getenv_fn looks a variable up.
bool qmr_locale_is_japanese(const char* lc_all, const char* lc_messages, const char* lang);
// The usage text (two "%s": model text and version text).
const char* qmr_usage_text(bool japanese);
