// tekvorn: the command-line tables (options, actions, objects) and their lookups.
#include "tekvorn/qmr_comm.h"

#include <cstring>

// Translates command-line words to numeric codes and checks which words and codes exist. Each
// table ends in a row with code -1 and a null name, where the searches stop before the null could
// reach strcmp, so a new row goes ahead of it. As -1 is also the answer for an unknown word, no
// real row may use it.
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

// The match is exact and case-sensitive: "add" finds its row in the action table, "Add" gives -1.
// name must not be null.
int qmr_nametotype(const QmrCodeRow* table, const char* name)
{
    for (const QmrCodeRow* r = table; r->code != -1; ++r)
        if (std::strcmp(r->name, name) == 0) return r->code;
    return -1;
}
